// Takes the pictures of the library's windows shown in docs/: the report window
// (synthetic and analytic), a preview page, the four lookup dialogs and the
// error dialog, over the demo database. Run it under Xvfb (scripts/screenshots.sh).

#include "hostdb/HostConnection.h"
#include "platform/app/Application.h"
#include "platform/app/DatabaseError.h"
#include "platform/app/Form.h"
#include "src/forms/DBLookupComboBox.h"
#include "src/forms/DateEdit.h"
#include "src/forms/TF_Preview.h"
#include "src/host/Globals.h"
#include "src/host/Library.h"
#include "platform/app/SpeedButton.h"
#include "platform/app/TableView.h"
#include "platform/data/Query.h"
#include "src/lookup/TF_PesquisaGlobal.h"
#include "src/lookup/TF_PesquisaGlobal2.h"
#include "src/lookup/TF_PesquisaGlobal5.h"
#include "src/lookup/TF_PesquisaGlobal5Report.h"
#include "src/report/TF_RResultadoFinanceiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

using namespace fin080;

namespace {

QString g_out;

void save(QWidget& w, const char* name) {
    QApplication::processEvents();
    const QString path = QDir(g_out).filePath(QString::fromLatin1(name));
    if (!w.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: korva-screenshots DEMO.db OUTPUT_FOLDER\n");
        return 1;
    }
    g_out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_out);
    hostdb::HostConnection host = hostdb::HostConnection::open(QString::fromLocal8Bit(argv[1]), QStringLiteral("KORVA"));
    sqlite3_exec(host.handle(), "SELECT \"KORVA.PKG_KORVA.SET_EMPRESA\"(1)", nullptr, nullptr, nullptr);
    Library::startUp();
    Library::DBSync(const_cast<korva::data::DatabaseHandle*>(&host.databaseHandle()));

    auto* form = TF_Print_Form5::create<TF_RResultadoFinanceiro>();
    form->show();
    form->edtDataBase->setText(QStringLiteral("28/06/2024"));
    save(*form, "resultado-financeiro-sintetico.png");

    // The preview of the synthetic report, rendered.
    korva::app::Form::setModalHook([](korva::app::Form& f) {
        if (auto* preview = qobject_cast<TF_Preview*>(&f)) {
            preview->resize(1000, 1150);
            preview->NumEdit1Enter(preview);
            save(*preview, "visualizacao.png");
        }
        f.close();
    });
    form->B_Visualiza->click();

    form->setOpcao(1);
    form->cmbOpcaoFiltro->setCurrentIndex(2);
    save(*form, "resultado-financeiro-analitico.png");

    // The lookup dialog over the price tables of every company, after a search.
    form->cmbEmpresa->setKeyValue(0);
    form->setValorizacao(2);
    korva::app::Form::setModalHook([](korva::app::Form& f) {
        auto& lookup = static_cast<TF_PesquisaGlobal5&>(f);
        lookup.resize(640, 420);
        lookup.ComboBox1->setCurrentIndex(1);
        lookup.Word_Search->setText(QStringLiteral("a"));
        try {
            lookup.B_LocalizaClick(nullptr);
        } catch (...) {
        }
        save(lookup, "pesquisa.png");
        f.close();
    });
    form->btnTabelaPrecoClick(form->btnTabelaPreco);

    // The first-generation lookup over the customers, searched by a word.
    F_PesquisaGlobal->Query->setSqlText(QStringLiteral(
        "SELECT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIN.CLIENTE "
        "WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch ORDER BY RAZAO_SOCIAL"));
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    korva::app::Form::setModalHook([](korva::app::Form& f) {
        auto& lookup = static_cast<TF_PesquisaGlobal&>(f);
        lookup.Word_Search->setText(QStringLiteral("com"));
        lookup.B_PesquisaClick(nullptr);
        save(lookup, "pesquisa-global.png");
        f.close();
    });
    F_PesquisaGlobal->Open();

    // Its successor over the materials, after a search.
    korva::app::Form::setModalHook([](korva::app::Form& f) {
        auto& lookup = static_cast<TF_PesquisaGlobal2&>(f);
        lookup.Word_Search->setText(QStringLiteral("a"));
        lookup.B_PesquisaClick(nullptr);
        save(lookup, "pesquisa-global2.png");
        f.close();
    });
    F_PesquisaGlobal2->Open(QStringLiteral("SELECT CODIGO_MATERIAL \"Código\", NOME \"Material\", TIPO_MATERIAL \"Tipo\", "
                                           "XYZ \"Classificação\" FROM KORVA_MAT.MATERIAL ORDER BY NOME"),
                            1, 2, 1, pgWordSearch);

    // The multi-select lookup over the bank accounts, active and inactive, a few checked.
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = QStringLiteral(
        "SELECT 0 SEL, SEQUENCIAL_CONTA_CORRENTE \"Código\", NOME \"Conta\", NUMERO_CONTA \"Número\", "
        "CODIGO_EMPRESA \"Empresa\", DECODE(ATIVA, 'S', 1, 0) ATIVO FROM KORVA_FIN.CONTA_CORRENTE");
    F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
    korva::app::Form::setModalHook([](korva::app::Form& f) {
        auto& lookup = static_cast<TF_PesquisaGlobal5Report&>(f);
        lookup.chkInativos->click();
        lookup.b_SelecionarTodos->click();
        QAbstractItemModel* m = lookup.cxGrid1DBTableView1->model();
        for (int row : {1, 3}) m->setData(m->index(row, TF_PesquisaGlobal5Report::grdColunSelecionado), Qt::Unchecked, Qt::CheckStateRole);
        lookup.cxGrid1DBTableView1->setCurrentSourceRow(4);
        lookup.cxGrid1DBTableView1->setFocus();
        save(lookup, "pesquisa-multipla.png");
        f.close();
    });
    F_PesquisaGlobal5Report->Open();

    // The error dialog with a translated database error.
    korva::app::Form::setModalHook([](korva::app::Form& f) {
        save(f, "erro.png");
        f.close();
    });
    korva::app::Application::handleException(nullptr, std::make_exception_ptr(korva::app::DatabaseError(
                                                             QStringLiteral("ORA-00942: table or view does not exist"))));
    delete form;
    Library::LibExit();
    return 0;
}
