/*
 * Tests the financial result report form, its entry points and its file export against a seeded
 * host database. ReportFormTest creates and shows the form in SetUp, gathers reported exceptions
 * into `errors`, and offers helpers that read report elements, list the classification letters
 * stored for key 1, add price tables and run a preview through the modal hook. The parameterised
 * fixtures repeat the form tests on both database engines. ReportEntryTest moves the workstation
 * clock against the server's to exercise the clock check shared by the modal window and the file
 * export. ReportRunTest gathers the text a preview drew so that two runs can be compared across a
 * commit made by another session.
 */
#include "src/report/ReportFixture.h"

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/DataGrid.h"
#include "platform/app/Exception.h"
#include "platform/app/OleDate.h"
#include "platform/app/OutputFile.h"
#include "platform/data/Query.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/reporting/CheckBox.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/RecordingDevice.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SubReport.h"
#include "src/forms/DBLookupComboBox.h"
#include "src/forms/DateEdit.h"
#include "src/forms/NumEdit.h"
#include "src/forms/TF_Preview.h"
#include "src/lookup/TF_PesquisaGlobal5.h"
#include "src/report/ResultadoFinanceiroArquivo.h"
#include "src/report/ResultadoFinanceiroEntry.h"
#include "src/report/TF_RResultadoFinanceiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace fin080;
using korva::app::Application;

namespace {

class ReportFormTest : public fin080::test::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // When the base SetUp skipped the test, no form is created, and TearDown checks for that.
        if (IsSkipped()) return;
        Application::setOnException([this](QObject*, const std::exception& e) { errors << korva::app::messageOf(e); });
        form = TF_Print_Form5::create<TF_RResultadoFinanceiro>();
        form->show();
        // Activating the window lets focus set by later tests, and their key clicks, reach the
        // form's widgets.
        QApplication::setActiveWindow(form);
    }
    void TearDown() override {
        if (!form) return;
        delete form;
        korva::app::Form::setModalHook({});
        korva::reporting::PrinterDevice::setSetup({});
        ReportTest::TearDown();
    }
    // Reads back the letters saved for key 1, in order, so a test can see what each classification
    // click wrote.
    QStringList letters() {
        QStringList out;
        for (const auto& row : hostRows(QStringLiteral("SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY 1")))
            out << row[0].toString();
        return out;
    }
    // Runs a request with the "&Visualiza" button; the preview generates its pages
    // (as entering its page field does) and is closed.
    void visualiza() {
        // The hook runs for every modal form: only the preview is measured, and each form is
        // closed so the button click returns.
        korva::app::Form::setModalHook([this](korva::app::Form& f) {
            if (auto* preview = qobject_cast<TF_Preview*>(&f)) {
                preview->NumEdit1Enter(preview);
                // Counts 0 when the report holds no page list.
                pages = form->ppRelatorio->pages() ? int(form->ppRelatorio->pages()->size()) : 0;
            }
            f.close();
        });
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    }
    QString caption(const char* name) {
        return form->ppRelatorio->element<korva::reporting::Label>(QLatin1String(name)).caption();
    }
    bool checked(const char* name) { return form->ppRelatorio->element<korva::reporting::CheckBox>(QLatin1String(name)).checked(); }
    bool visible(const char* name) { return form->ppRelatorio->findElement(QLatin1String(name))->visible(); }
    // Tables default to uncancelled; passing 1 as the last argument makes one that the lookup and
    // the typed number both skip.
    void tabela(int seq, const char* numero, const char* descricao, int empresa, int cancelado = 0) {
        add("KORVA_VEN.TABELA_PRECO", {{"SEQUENCIAL_TABELA_PRECO", seq}, {"NUMERO_TABELA", numero}, {"DESCRICAO", descricao},
                                       {"CODIGO_EMPRESA", empresa}, {"CANCELADO", cancelado}});
    }

    TF_RResultadoFinanceiro* form = nullptr;
    QStringList errors;
    int pages = 0;
};

// The form on both engines.
class ReportFormOnEngines : public hostdb::test::OnEngines<ReportFormTest> {};
// Instantiates the parameterised tests once per database engine.
KORVA_ON_BOTH_ENGINES(ReportFormOnEngines);

TEST_P(ReportFormOnEngines, ShowingTheFormSetsItsDefaults) {
    EXPECT_EQ(form->cmbEmpresa->keyValue().toInt(), 1) << "the host's current company";
    EXPECT_EQ(form->cmbEmpresa->itemText(0), "( 00) <Todas>");
    EXPECT_EQ(form->cmbEmpresa->currentText(), "( 01) Alfa Alimentos Ltda.");
    // Today is truncated to the day, since the date edit holds no time.
    const double today = korva::app::OleDate::truncDay(korva::app::OleDate::fromDateTime(QDateTime::currentDateTime()));
    EXPECT_EQ(form->edtDataBase->date(), today) << "the server's date";
    EXPECT_EQ(form->opcao(), 0);
    // 490 is the synthetic option's height; the analytic option gives 552, as checked further
    // down.
    EXPECT_EQ(form->height(), 490);
    EXPECT_FALSE(form->gbOrdenar->isVisible());
    EXPECT_FALSE(form->edtLongoPrazo->isEnabled());
    EXPECT_FALSE(form->pnlTabelaDePreco->isVisible());
    EXPECT_EQ(letters(), (QStringList{"X", "Y", "Z"}));
}

TEST_P(ReportFormOnEngines, ValidationMessagesStopTheRequest) {
    struct Case {
        std::function<void(TF_RResultadoFinanceiro&)> set;
        const char* message;
    };
    const Case cases[] = {
        {[](TF_RResultadoFinanceiro& f) { f.edtDataBase->clearDate(); }, "Atenção: É necessário informar a Data Base. Por favor verifique."},
        {[](TF_RResultadoFinanceiro& f) { f.ckbLongoPrazo->setChecked(true); },
         "Atenção: Os Dias informados para Longo Prazo deverá ser maior que zero (0). Por Favor verifique."},
        {[](TF_RResultadoFinanceiro& f) {
             f.setOpcao(1);
             f.cmbOpcaoFiltro->setCurrentIndex(6);
             f.chkEstoqueMateriais->setChecked(false);
         },
         "Atenção: Para a opção Analítico e Estoque de Materiais, é necessario que o grupo \"Estoque Materiais\" esteja marcado. "
         "Por favor verifique."},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh form so settings from the previous case do not carry over.
        delete form;
        form = TF_Print_Form5::create<TF_RResultadoFinanceiro>();
        form->show();
        messages.clear();
        c.set(*form);
        visualiza();
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
        // An inactive query proves validation stopped the request before anything was opened.
        EXPECT_FALSE(form->qryRelatorio->active()) << "nothing was opened";
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST_P(ReportFormOnEngines, ProductStockAnalyticNeedsNoMaterials) {
    form->setOpcao(1);
    // Index 5, unlike index 6 in the validation cases, passes with materials unticked.
    form->cmbOpcaoFiltro->setCurrentIndex(5);
    form->chkEstoqueMateriais->setChecked(false);
    visualiza();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(form->qryRelatorio->active());
    EXPECT_EQ(caption("ppLblLinha"), "Linha");
}

TEST_P(ReportFormOnEngines, LongTermOptionsKeepOneAccountKindTicked) {
    form->ckbLongoPrazo->setChecked(true);
    EXPECT_TRUE(form->edtLongoPrazo->isEnabled());
    EXPECT_TRUE(form->ckbContasPagar->isChecked());
    EXPECT_TRUE(form->ckbContasReceber->isChecked());
    form->ckbContasPagar->setChecked(false);
    form->ckbContasReceber->setChecked(false);
    // Unticking the second kind would leave none ticked, so the form ticks the other one again.
    EXPECT_TRUE(form->ckbContasPagar->isChecked()) << "unticking the last one ticks the other";
    EXPECT_FALSE(form->ckbContasReceber->isChecked());
    form->edtLongoPrazo->setValue(30);
    // Unticking long term resets the days to 0 and unticks and disables the account kinds.
    form->ckbLongoPrazo->setChecked(false);
    EXPECT_EQ(form->edtLongoPrazo->text(), "0");
    EXPECT_FALSE(form->ckbContasPagar->isChecked());
    EXPECT_FALSE(form->ckbContasPagar->isEnabled());
}

TEST_P(ReportFormOnEngines, ClassificationNeverEmptiesAndIsWrittenAtEachClick) {
    // Each click writes the letters at once, so the table is read right after every change.
    form->cb_ClassificacaoX->setChecked(false);
    EXPECT_EQ(letters(), (QStringList{"Y", "Z"}));
    form->cb_ClassificacaoY->setChecked(false);
    EXPECT_EQ(letters(), (QStringList{"Z"}));
    form->cb_ClassificacaoZ->setChecked(false);
    EXPECT_TRUE(form->cb_ClassificacaoY->isChecked()) << "the last Z unticked ticks Y";
    EXPECT_EQ(letters(), (QStringList{"Y"}));
    form->cb_ClassificacaoX->setChecked(true);
    form->cb_ClassificacaoY->setChecked(false);
    EXPECT_EQ(letters(), (QStringList{"X"}));
    form->cb_ClassificacaoX->setChecked(false);
    EXPECT_TRUE(form->cb_ClassificacaoZ->isChecked()) << "the last X unticked ticks Z";
    EXPECT_EQ(letters(), (QStringList{"Z"}));
    form->chkEstoqueMateriais->setChecked(false);
    EXPECT_FALSE(form->cb_ClassificacaoZ->isEnabled());
    EXPECT_TRUE(form->cb_ClassificacaoZ->isChecked()) << "disabling keeps the ticks";
}

TEST_P(ReportFormOnEngines, OptionSwitchesHeightAndOrderingLists) {
    // Switching three times checks that the height toggles between the two values without
    // drifting.
    for (int i = 0; i < 3; ++i) {
        form->setOpcao(1);
        EXPECT_EQ(form->height(), 552);
        EXPECT_TRUE(form->gbOrdenar->isVisible());
        form->setOpcao(0);
        EXPECT_EQ(form->height(), 490);
    }
    form->setOpcao(1);
    EXPECT_EQ(form->cmbOrdenar->count(), 0) << "no group selected, no ordering";
    form->cmbOpcaoFiltro->setCurrentIndex(5);
    EXPECT_EQ(form->cmbOrdenar->count(), 5);
    form->cmbOrdenar->setCurrentIndex(3);
    form->cmbOpcaoFiltro->setFocus();
    form->cmbOrdenar->setFocus();  // leaving the group list refills the ordering list
    // The refill resets the choice to the first entry, even though index 3 had been picked.
    EXPECT_EQ(form->cmbOrdenar->currentIndex(), 0);
    EXPECT_EQ(form->cmbOrdenar->currentText(), "Código, Descrição");
}

TEST_P(ReportFormOnEngines, AnalyticWithoutGroupPrintsTheSummaryOnly) {
    form->setOpcao(1);
    visualiza();
    EXPECT_TRUE(form->qryRelatorio->active());
    EXPECT_EQ(pages, 1);
    // No detail query is open, which matches the four group subreports being hidden.
    EXPECT_EQ(form->detalheAberto(), nullptr);
    for (const char* block : {"ppSubRelatorioGrupo1", "ppSubRelatorioGrupo2", "ppSubRelatorioGrupo3", "ppSubRelatorioGrupo4"})
        EXPECT_FALSE(visible(block)) << block;
}

TEST_P(ReportFormOnEngines, BeforePrintFillsTheHeaderFromTheForm) {
    // Key 0 is the "<Todas>" entry, so the header reads 0 - <Todas>.
    form->cmbEmpresa->setKeyValue(0);
    form->chkEstoqueMateriais->setChecked(false);
    visualiza();
    EXPECT_EQ(caption("ppEmpresa"), "0 - <Todas>");
    EXPECT_EQ(caption("ppData"), form->edtDataBase->text());
    EXPECT_EQ(caption("ppPrazo"), "0 dias");
    EXPECT_EQ(caption("ppOrdenado"), "Nenhum");
    EXPECT_EQ(caption("ppValorizacao"), "Custo Produto");
    EXPECT_EQ(caption("ppOpcao"), "Sintético");
    for (const char* box : {"chkX", "chkY", "chkZ", "CKMateriais"}) EXPECT_FALSE(checked(box)) << box;
    for (const char* footnote : {"ppLblClassificacao", "CHX", "CHY", "CHZ"}) EXPECT_FALSE(visible(footnote)) << footnote;
    EXPECT_FALSE(visible("ppSubReport1")) << "no long-term block";
    EXPECT_TRUE(visible("ppSubRelatorioGrupo4")) << "the notes in the synthetic option";
    // In the synthetic option the open detail is group 4's query, the one behind its visible
    // subreport.
    EXPECT_EQ(form->detalheAberto(), form->qrySubRelatorioGrupo4);

    form->chkEstoqueMateriais->setChecked(true);
    form->ckbLongoPrazo->setChecked(true);
    form->edtLongoPrazo->setValue(2);
    form->setOpcao(1);
    form->cmbOpcaoFiltro->setCurrentIndex(6);
    visualiza();
    EXPECT_EQ(caption("ppPrazo"), "2 dias");
    EXPECT_TRUE(checked("chkX") && checked("CHX") && checked("CKMateriais") && checked("ckContasPagar"));
    EXPECT_TRUE(visible("ppSubReport1"));
    EXPECT_TRUE(visible("ppSubRelatorioGrupo2"));
    EXPECT_EQ(caption("ppLblLinha"), "Almoxarifado");
    EXPECT_TRUE(form->qrySubRelatorio->active()) << "opened after the position query";
}

TEST_P(ReportFormOnEngines, PrintButtonPrintsOnceThroughThePrinter) {
    QTemporaryDir dir;
    int jobs = 0;
    // The setup hook counts jobs and points the printer at a PDF in the temporary directory;
    // returning true lets the print go ahead.
    korva::reporting::PrinterDevice::setSetup([&](QPrinter& printer, bool) {
        ++jobs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        return true;
    });
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(jobs, 1);
    EXPECT_TRUE(QFileInfo(dir.filePath("printed.pdf")).size() > 0);
    // The file title carries the report's name, while the document name stays "Report".
    EXPECT_EQ(form->ppRelatorio->fileTitle(), "Resultado Financeiro") << "a file printed takes the report's name";
    EXPECT_EQ(form->ppRelatorio->documentName(), "Report");
}

TEST_P(ReportFormOnEngines, PriceTableLookupAndTypedNumber) {
    tabela(11, "10", "Varejo", 1);
    tabela(12, "20", "Atacado", 2);
    tabela(13, "10", "Varejo Beta", 2);
    tabela(14, "30", "Antiga", 1, 1);
    form->setValorizacao(2);
    EXPECT_TRUE(form->pnlTabelaDePreco->isVisible());

    // Cancelling the dialog changes nothing.
    form->edtTabelaPreco->setText("99");
    // Closing every modal form makes the lookup end without a choice.
    korva::app::Form::setModalHook([](korva::app::Form& f) { f.close(); });
    form->btnTabelaPrecoClick(form->btnTabelaPreco);
    EXPECT_EQ(form->edtTabelaPreco->text(), "99");
    EXPECT_EQ(form->SequencialTabelaPreco.toInt(), 0);

    // With "<Todas>" every company's uncancelled table is listed, with its company.
    form->cmbEmpresa->setKeyValue(0);
    QStringList columns;
    int rows = 0;
    korva::app::Form::setModalHook([&](korva::app::Form& f) {
        // The static_cast relies on the lookup being the only modal form this click shows.
        auto& lookup = static_cast<TF_PesquisaGlobal5&>(f);
        for (int i = 0; i < lookup.ComboBox1->count(); ++i) columns << lookup.ComboBox1->itemText(i);
        rows = lookup.DBGrid1->model()->rowCount();
        // Column 1 is Descrição, and the lowercase "atacado" finds "Atacado", table 12.
        lookup.ComboBox1->setCurrentIndex(1);
        lookup.Word_Search->setText("atacado");
        lookup.B_LocalizaClick(nullptr);
    });
    form->btnTabelaPrecoClick(form->btnTabelaPreco);
    EXPECT_EQ(columns, (QStringList{"Número Tabela", "Descrição", "Código Empresa"}));
    // Three rows: tables 11, 12 and 13; table 14 is cancelled and left out.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(form->edtTabelaPreco->text(), "20");
    EXPECT_EQ(form->SequencialTabelaPreco.toInt(), 12);
    EXPECT_EQ(form->txtTabelaPreco->text(), "Atacado");

    // A typed number resolves by company; one of no uncancelled table gives key 0 and no text.
    form->cmbEmpresa->setKeyValue(2);
    form->edtTabelaPreco->setText("10");
    // The exit handler looks up the number within company 2, so "10" resolves to table 13, not to
    // table 11 of company 1.
    form->edtTabelaPrecoExit(form->edtTabelaPreco);
    EXPECT_EQ(form->SequencialTabelaPreco.toInt(), 13);
    form->edtTabelaPreco->setText("30");
    // "30" exists only as the cancelled table 14, so nothing resolves.
    form->edtTabelaPrecoExit(form->edtTabelaPreco);
    EXPECT_EQ(form->SequencialTabelaPreco.toInt(), 0);
    EXPECT_EQ(form->txtTabelaPreco->text(), "");
    EXPECT_EQ(form->edtTabelaPreco->text(), "30") << "the edit keeps what was typed";
    EXPECT_TRUE(messages.isEmpty());

    // Leaving price-table valuation hides the panel and clears the typed number.
    form->setValorizacao(1);
    EXPECT_FALSE(form->pnlTabelaDePreco->isVisible());
    EXPECT_EQ(form->edtTabelaPreco->text(), "");
}

// An impossible base date is refused where it was typed, not reported as missing.
TEST_F(ReportFormTest, AnImpossibleBaseDateStopsTheRequestWithItsOwnMessage) {
    form->edtDataBase->setFocus();
    form->edtDataBase->selectAll();
    // Delete on the selected text empties the field, and home moves the cursor to its start before
    // the digits go in.
    QTest::keyClick(form->edtDataBase, Qt::Key_Delete);
    form->edtDataBase->home(false);
    // 31/02/2026 is well formed but no such day exists.
    QTest::keyClicks(form->edtDataBase, "31022026");
    visualiza();
    // The bad date comes as a reported exception, not as the missing-date message.
    EXPECT_EQ(errors, QStringList{"Data inválida: 31/02/2026"});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_FALSE(form->qryRelatorio->active());
    // Focus goes back to the field that holds the bad date.
    EXPECT_EQ(QApplication::focusWidget(), form->edtDataBase);
}

TEST_F(ReportFormTest, F3InThePriceTableOpensTheLookupOnce) {
    tabela(11, "10", "Varejo", 1);
    form->setValorizacao(2);
    form->edtTabelaPreco->setFocus();
    int opened = 0;
    korva::app::Form::setModalHook([&](korva::app::Form& f) {
        if (qobject_cast<TF_PesquisaGlobal5*>(&f)) ++opened;
        f.close();
    });
    // F3 in the price table field opens the lookup exactly once.
    QTest::keyClick(form->edtTabelaPreco, Qt::Key_F3);
    EXPECT_EQ(opened, 1);
    // Keys of the other controls open nothing.
    form->edtDataBase->setFocus();
    QTest::keyClick(form->edtDataBase, Qt::Key_F3);
    EXPECT_EQ(opened, 1);
}

// The form grows to its final size after it is first placed; a user on a small
// screen must still see all of it, the analytic height included.
TEST_F(ReportFormTest, TheWindowStaysInsideTheScreensAvailableArea) {
    delete form;
    form = TF_Print_Form5::create<TF_RResultadoFinanceiro>();
    const QRect area(0, 0, 1366, 768 - 40);  // a 1366 x 768 screen with a panel along the bottom
    form->setAvailableArea(area);
    form->show();
    // Centred at the size the show handler gave it (synthetic, 490 high).
    EXPECT_NEAR(form->frameGeometry().center().y(), area.center().y(), 1);
    // Alternating the options checks that both heights stay inside the area after every switch.
    for (int opcao : {0, 1, 0, 1}) {
        form->setOpcao(opcao);
        const QRect frame = form->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << opcao << ": " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
    // Centred on the final size, not on the base's first one.
    form->setOpcao(0);
    EXPECT_NEAR(form->frameGeometry().center().x(), area.center().x(), 1);
}

TEST_F(ReportFormTest, AFormCreatedUnderAnotherLanguageShowsIt) {
    delete form;
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(3);
    form = TF_Print_Form5::create<TF_RResultadoFinanceiro>();
    // The live form's captions follow the active language, while the window title stays the
    // report's name.
    EXPECT_EQ(form->B_Visualiza->text(), "&View");
    EXPECT_EQ(form->B_Sair->toolTip(), "Close the window");
    EXPECT_EQ(form->windowTitle(), "Resultado Financeiro") << "the report keeps its own name";
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(2);
    EXPECT_EQ(form->B_Visualiza->text(), "&Ver");
    EXPECT_EQ(form->windowTitle(), "Resultado Financeiro");
    // Language 1 is set again so tests run after this one start from it.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
}

class ReportEntryTest : public fin080::test::ReportTest {
protected:
    void TearDown() override {
        korva::app::Form::setModalHook({});
        korva::app::Clock::setSource({});
        ReportTest::TearDown();
    }
    // Sets the workstation clock `hours` away from the server's.
    void offset(double seconds) {
        // The server time is read once; the source returns it plus the offset in days, so 3*3600-2
        // seconds adds 10798/86400, just under 0.125.
        const double server = DatabaseRoutines::DataHoraServidor();
        korva::app::Clock::setSource([server, seconds] { return server + seconds / 86400.0; });
    }
};

TEST_F(ReportEntryTest, ModalFormOpensOnlyWithinThreeHours) {
    int shown = 0;
    korva::app::Form::setModalHook([&](korva::app::Form& f) {
        ++shown;
        f.close();
    });
    offset(3 * 3600 - 2);  // the clock check is strict; a second of slack for the two readings
    ResultadoFinanceiroEntry::Ex_F_RResultadoFinanceiro(true);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(messages.isEmpty());
    offset(-(3 * 3600 + 2));
    QPointer<TF_RResultadoFinanceiro> refused;
    ResultadoFinanceiroEntry::Ex_F_RResultadoFinanceiro(true);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(messages, QStringList{"Data/hora do servidor é muito diferente do computador local."});
    // 0.125 of a day is three hours: exactly three hours passes, and a hair over diverges.
    EXPECT_TRUE(ResultadoFinanceiroEntry::relogiosDivergem(1.0, 1.0 + 0.125 + 1e-9));
    EXPECT_FALSE(ResultadoFinanceiroEntry::relogiosDivergem(1.0, 1.125));
}

// The file export refuses on the same clock check as the modal window, and writes nothing.
TEST_F(ReportEntryTest, FileExportKeepsTheClockCheck) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("posicao.json"));
    QString message;
    offset(3 * 3600 + 2);
    // A refusal gives Recusado and a message, and creates no file.
    EXPECT_EQ(ResultadoFinanceiroArquivo::executa({}, out, &message), ResultadoFinanceiroArquivo::Recusado);
    EXPECT_EQ(message, "Data/hora do servidor é muito diferente do computador local.");
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(messages.isEmpty()) << "no dialog in a headless run";

    offset(3 * 3600 - 2);
    message.clear();
    EXPECT_EQ(ResultadoFinanceiroArquivo::executa({}, out, &message), ResultadoFinanceiroArquivo::Ok) << message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(out));
}

// Every step of writing the file can fail (a full disk fails the flush or the
// close); the export then says so and leaves the target as it was.
TEST_F(ReportEntryTest, FileExportFailsWholeAtEveryStep) {
    using Step = korva::app::OutputFile::Step;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    offset(0);
    // Both output formats go through every failure step.
    for (const QString name : {QStringLiteral("posicao.pdf"), QStringLiteral("posicao.json")}) {
        const QString out = dir.filePath(name);
        for (const Step step : {Step::Open, Step::Write, Step::Flush, Step::Sync, Step::Close, Step::Rename}) {
            {
                // Old content is written first so each run can check that the failed export left
                // it untouched.
                QFile old(out);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
                old.write("anterior");
            }
            // The hook fails only the chosen step with ENOSPC; every other step gets 0.
            korva::app::OutputFile::setFaultHook([step](Step s) { return s == step ? ENOSPC : 0; });
            QString message;
            const auto result = ResultadoFinanceiroArquivo::executa({}, out, &message);
            // The hook is cleared right after the call, so an assertion that returns early leaves
            // no fault for later runs.
            korva::app::OutputFile::setFaultHook({});
            EXPECT_EQ(result, ResultadoFinanceiroArquivo::Erro) << name.toStdString() << " step " << int(step);
            EXPECT_TRUE(message.contains(out) && message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
                << message.toStdString();
            QFile kept(out);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), "anterior") << name.toStdString() << " step " << int(step);
            // Hidden files are listed too, so a leftover temporary of either kind is caught.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name}) << "a temporary was left behind";
        }
        QString message;
        // With no fault the export succeeds and replaces the old content: a PDF begins with %PDF
        // and the JSON with {.
        EXPECT_EQ(ResultadoFinanceiroArquivo::executa({}, out, &message), ResultadoFinanceiroArquivo::Ok) << message.toStdString();
        QFile written(out);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith(name.endsWith(QLatin1String(".pdf")) ? "%PDF" : "{")) << name.toStdString();
        // Removing the file leaves the directory holding only the next name, as the entry-list
        // check expects.
        QFile::remove(out);
    }
}

TEST_F(ReportEntryTest, FileExportNeverWritesOverTheOpenDatabase) {
    offset(0);
    // Keeps the database file's bytes from before the exports, to compare once they have been
    // refused.
    const QByteArray before = [&] {
        QFile f(path_);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Both the database file and its -wal file are refused as targets.
    for (const QString& target : {path_, path_ + QStringLiteral("-wal")}) {
        for (const char* format : {"pdf", "json"}) {
            ResultadoFinanceiroArquivo::Opcoes opcoes;
            opcoes.formato = QString::fromLatin1(format);
            QString message;
            EXPECT_EQ(ResultadoFinanceiroArquivo::executa(opcoes, target, &message), ResultadoFinanceiroArquivo::Erro);
            EXPECT_TRUE(message.contains(QStringLiteral("database in use"))) << message.toStdString();
        }
    }
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().left(16), before.left(16));
    // The row count still reads 4, so the database stays readable with its rows intact.
    EXPECT_EQ(hostValue(QStringLiteral("SELECT COUNT(*) FROM \"KORVA_FIS.EMPRESA\"")).toInt(), 4);
}

// A headless caller gets the message the error dialog would show, then the technical text.
TEST_F(ReportEntryTest, FileExportErrorsCarryTheTranslatedMessage) {
    // A translation is stored for the error code, and the dropped table makes the export's query
    // fail with that code.
    exec("INSERT INTO \"KORVA.MENSAGEM_ERRO\" (CODIGO, MENSAGEM) VALUES ('ORA-00942', 'Tabela ou visão inexistente.')");
    exec("DROP TABLE \"KORVA_FIN.CHEQUE_PRE\"");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString message;
    offset(0);
    EXPECT_EQ(ResultadoFinanceiroArquivo::executa({}, dir.filePath(QStringLiteral("posicao.json")), &message),
              ResultadoFinanceiroArquivo::Erro);
    // The first line holds the translated message and the second the technical text, which starts
    // with the code.
    const QStringList lines = message.split(u'\n');
    ASSERT_GE(lines.size(), 2) << message.toStdString();
    EXPECT_EQ(lines[0], "Tabela ou visão inexistente.");
    EXPECT_TRUE(lines[1].startsWith("ORA-00942")) << message.toStdString();
}

TEST_F(ReportEntryTest, ModelessFormsSkipTheClockAndStayAlive) {
    // Ten hours is far past the three-hour limit, yet the modeless path shows no refusal.
    offset(10 * 3600);
    ResultadoFinanceiroEntry::Ex_F_RResultadoFinanceiro(false);
    // The global pointer holds the form the latest call created.
    QPointer<TF_RResultadoFinanceiro> first = F_RResultadoFinanceiro;
    ResultadoFinanceiroEntry::Ex_F_RResultadoFinanceiro(false);
    QPointer<TF_RResultadoFinanceiro> second = F_RResultadoFinanceiro;
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(first && second);
    // Each modeless call creates its own form and both stay shown.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    first->close();
    // Closing only hides the form, so both are deleted here.
    EXPECT_FALSE(first.isNull()) << "closing hides a modeless form";
    delete first;
    delete second;
}

// ---- one run, one state of the database ----------------------------------------

class ReportRunTest : public hostdb::test::OnEngines<ReportFormTest> {
protected:
    // Runs the analytic receivables list through the preview: what it printed.
    QStringList run() {
        QStringList printed;
        korva::app::Form::setModalHook([&](korva::app::Form& f) {
            if (auto* preview = qobject_cast<TF_Preview*>(&f)) {
                preview->NumEdit1Enter(preview);
                for (const korva::reporting::Page& p : *form->ppRelatorio->pages())
                    for (const korva::reporting::DrawCommand& c : p.commands())
                        if (const auto* t = std::get_if<korva::reporting::TextCommand>(&c)) printed << t->text;
            }
            f.close();
        });
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        return printed;
    }
};
KORVA_ON_BOTH_ENGINES(ReportRunTest);

// Another session commits a title after the run read its summary and before it
// reads the detail: neither shows it, so the two agree; the next run has it.
TEST_P(ReportRunTest, ARunDoesNotSeeATitleCommittedBetweenItsSummaryAndItsDetail) {
    add("KORVA_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1}, {"RAZAO_SOCIAL", "Cliente Um"}});
    add("KORVA_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"NUMERO_TITULO", "T-ANTES"}, {"VALOR", 100.0}});
    form->cmbEmpresa->setKeyValue(1);
    form->edtDataBase->setDate(base());
    form->setOpcao(1);
    form->cmbOpcaoFiltro->setCurrentIndex(2);

    hostdb::HostConnection other = open();
    int commits = 0;
    double receivables = -1;  // the summary's, as the run read it
    // The handler runs each time the summary query opens; only the first opening commits the extra
    // title through the other connection.
    QObject::connect(form->qryRelatorio, &korva::data::Query::opened, [&] {
        receivables = form->qryRelatorio->fieldByName(QStringLiteral("SALDO_TITULO_RECEBER")).asFloat();
        if (commits++ > 0) return;
        hostdb::test::run(other,
                          QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                                         " NUMERO_TITULO, SITUACAO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR)"
                                         " VALUES (2, 1, 1, 'T-DEPOIS', 'A', :EMISSAO, :VENCIMENTO, 50)"),
                          {hostdb::test::date("EMISSAO", day(-3)), hostdb::test::date("VENCIMENTO", day(5))});
    });
    QStringList printed = run();
    // Only one commit happens, as the first run opens the summary once.
    ASSERT_EQ(commits, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The summary of 100 holds T-ANTES alone.
    EXPECT_EQ(receivables, 100.0);
    EXPECT_TRUE(printed.contains(QStringLiteral("T-ANTES")));
    EXPECT_FALSE(printed.contains(QStringLiteral("T-DEPOIS"))) << "the detail saw a title its summary did not";

    printed = run();
    // The second run sees 150, the first title's 100 plus the committed 50.
    EXPECT_EQ(receivables, 150.0);
    EXPECT_TRUE(printed.contains(QStringLiteral("T-DEPOIS")));
}

}  // namespace
