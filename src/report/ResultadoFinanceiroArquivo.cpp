#include "src/report/ResultadoFinanceiroArquivo.h"

#include "platform/app/Clock.h"
#include "platform/app/DecimalText.h"
#include "platform/app/Exception.h"
#include "platform/app/MessageBox.h"
#include "platform/app/ModalResult.h"
#include "platform/app/OleDate.h"
#include "platform/app/OutputFile.h"
#include "platform/app/SilentAbort.h"
#include "platform/data/Query.h"
#include "platform/data/ReadSnapshot.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Report.h"
#include "src/forms/DBLookupComboBox.h"
#include "src/forms/DateEdit.h"
#include "src/forms/NumEdit.h"
#include "src/host/DatabaseRoutines.h"
#include "src/report/ResultadoFinanceiroEntry.h"
#include "src/report/TF_RResultadoFinanceiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QRegularExpression>
#include <memory>

namespace fin080 {
namespace {

using korva::data::Field;
using korva::data::Query;

QJsonValue jsonValue(const Field& field) {
    if (field.isNull()) return QJsonValue::Null;
    switch (field.kind()) {
    case Field::Integer:
    case Field::Float:
        // The decimal value the number holds (15 significant digits), not the
        // binary remainder of a double sum: 0.3, not 0.30000000000000004.
        return korva::app::DecimalText::of(field.asFloat()).toDouble();
    case Field::Date: {
        const double d = field.asDateTime();
        const QDateTime dt = korva::app::OleDate::toDateTime(d);
        return d == korva::app::OleDate::truncDay(d) ? dt.date().toString(Qt::ISODate) : dt.toString(Qt::ISODate);
    }
    case Field::Blob: return QString::fromLatin1(field.asBytes().toBase64());
    default: return field.asString();
    }
}

QJsonObject row(Query& q) {
    QJsonObject o;
    for (int i = 0; i < q.fieldCount(); ++i) o.insert(q.field(i).fieldName(), jsonValue(q.field(i)));
    return o;
}

QJsonArray rows(Query& q) {
    QJsonArray list;
    for (q.first(); !q.eof(); q.next()) list.append(row(q));
    return list;
}

// The form's texts go to the caller instead of a message box.
class MessageCapture {
public:
    explicit MessageCapture(QString* last) {
        korva::app::MessageBox::setResponder([last](const korva::app::MessageRequest& r) {
            *last = r.text;
            return int(korva::app::mrOk);
        });
    }
    ~MessageCapture() { korva::app::MessageBox::setResponder({}); }
};

void setChecked(QCheckBox* box, bool on) { box->setChecked(on); }

void aplica(TF_RResultadoFinanceiro& f, const ResultadoFinanceiroArquivo::Opcoes& o) {
    if (o.empresa) f.cmbEmpresa->setKeyValue(*o.empresa);
    if (o.data) f.edtDataBase->setDate(*o.data);
    if (o.longoPrazo) {
        setChecked(f.ckbLongoPrazo, true);
        f.edtLongoPrazo->setValue(*o.longoPrazo);
        setChecked(f.ckbContasPagar, o.contasPagar);
        setChecked(f.ckbContasReceber, o.contasReceber);
    }
    f.setValorizacao(o.valorizacao);
    if (o.valorizacao == 2 && !o.tabelaPreco.isEmpty()) {
        f.edtTabelaPreco->setText(o.tabelaPreco);
        f.edtTabelaPrecoExit(f.edtTabelaPreco);
    }
    setChecked(f.chkEstoqueMateriais, o.materiais);
    // Tick the wanted letters first, so that the set never passes through "none".
    const std::pair<QChar, QCheckBox*> letras[] = {{u'X', f.cb_ClassificacaoX}, {u'Y', f.cb_ClassificacaoY}, {u'Z', f.cb_ClassificacaoZ}};
    for (const auto& [letra, box] : letras)
        if (o.classificacoes.contains(letra, Qt::CaseInsensitive)) setChecked(box, true);
    for (const auto& [letra, box] : letras)
        if (!o.classificacoes.contains(letra, Qt::CaseInsensitive)) setChecked(box, false);
    if (o.analitico) {
        f.setOpcao(1);
        f.cmbOpcaoFiltro->setCurrentIndex(*o.analitico);
        f.cmbOrdenar->setCurrentIndex(o.ordem);
    }
    setChecked(f.chkImprimirSaldoIgualZero, o.saldoZero);
}

}  // namespace

ResultadoFinanceiroArquivo::Opcoes ResultadoFinanceiroArquivo::opcoes(const QJsonObject& json) {
    Opcoes o;
    auto number = [&json](const char* key) -> std::optional<int> {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return std::nullopt;
        if (!v.isDouble()) throw korva::app::Exception(QStringLiteral("Opção inválida: %1").arg(QLatin1String(key)));
        return v.toInt();
    };
    auto flag = [&json](const char* key, bool fallback) {
        const QJsonValue v = json.value(QLatin1String(key));
        return v.isBool() ? v.toBool() : fallback;
    };
    o.empresa = number("empresa");
    if (json.contains(QLatin1String("data"))) {
        const QDate d = QDate::fromString(json.value(QLatin1String("data")).toString(), Qt::ISODate);
        if (!d.isValid()) throw korva::app::Exception(QStringLiteral("Data inválida: use AAAA-MM-DD."));
        o.data = korva::app::OleDate::fromDate(d);
    }
    o.longoPrazo = number("longoPrazo");
    o.contasPagar = flag("contasPagar", true);
    o.contasReceber = flag("contasReceber", true);
    o.valorizacao = number("valorizacao").value_or(0);
    if (o.valorizacao < 0 || o.valorizacao > 3) throw korva::app::Exception(QStringLiteral("Valorização inválida: use 0, 1, 2 ou 3."));
    o.tabelaPreco = json.value(QLatin1String("tabelaPreco")).toString();
    o.materiais = flag("materiais", true);
    if (json.contains(QLatin1String("classificacoes"))) o.classificacoes = json.value(QLatin1String("classificacoes")).toString();
    if (o.classificacoes.isEmpty() || o.classificacoes.contains(QRegularExpression(QStringLiteral("[^XYZxyz]"))))
        throw korva::app::Exception(QStringLiteral("Classificações inválidas: use letras X, Y e Z."));
    o.analitico = number("analitico");
    if (o.analitico && (*o.analitico < 0 || *o.analitico >= TF_RResultadoFinanceiro::gruposFiltro().size()))
        throw korva::app::Exception(QStringLiteral("Grupo inválido: use 0 a 11."));
    o.ordem = number("ordem").value_or(0);
    o.saldoZero = flag("saldoZero", false);
    o.formato = json.value(QLatin1String("formato")).toString().toLower();
    if (!o.formato.isEmpty() && o.formato != QLatin1String("pdf") && o.formato != QLatin1String("json"))
        throw korva::app::Exception(QStringLiteral("Formato inválido: use pdf ou json."));
    return o;
}

ResultadoFinanceiroArquivo::Resultado ResultadoFinanceiroArquivo::executa(const Opcoes& opcoes, const QString& arquivo,
                                                                          QString* mensagem) {
    QString ultima;
    try {
        if (ResultadoFinanceiroEntry::relogiosDivergem(DatabaseRoutines::DataHoraServidor(), korva::app::Clock::now())) {
            *mensagem = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
            return Recusado;
        }
        MessageCapture capture(&ultima);
        std::unique_ptr<TF_RResultadoFinanceiro> form(TF_Print_Form5::create<TF_RResultadoFinanceiro>());
        form->FormShow(form.get());
        aplica(*form, opcoes);
        const bool pdf = opcoes.formato.isEmpty() ? arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                                                  : opcoes.formato == QLatin1String("pdf");
        form->setSaida(pdf ? TF_RResultadoFinanceiro::Saida::Pdf : TF_RResultadoFinanceiro::Saida::Nenhuma, arquivo);
        // The run and the data written from it read one state of the database.
        const korva::data::ReadSnapshot snapshot(form->qryRelatorio->databaseName());
        form->B_Imprime->click();
        if (!pdf) {
            form->ppRelatorioBeforePrint();
            QJsonObject data;
            form->qryRelatorio->first();
            data.insert(QStringLiteral("position"), row(*form->qryRelatorio));
            data.insert(QStringLiteral("longTerm"), form->ckbLongoPrazo->isChecked() && form->qrySubRelatorio->active()
                                                        ? QJsonValue(row(*form->qrySubRelatorio))
                                                        : QJsonValue::Null);
            if (Query* detail = form->detalheAberto())
                data.insert(QStringLiteral("detail"), QJsonObject{{"query", detail->objectName()}, {"rows", rows(*detail)}});
            else
                data.insert(QStringLiteral("detail"), QJsonValue::Null);
            QJsonObject header;
            for (const char* name : {"ppEmpresa", "ppData", "ppValorizacao", "ppPrazo", "ppOpcao", "ppOrdenado"})
                header.insert(QLatin1String(name), form->ppRelatorio->element<korva::reporting::Label>(QLatin1String(name)).caption());
            data.insert(QStringLiteral("header"), header);
            korva::app::OutputFile out(arquivo);  // every step checked; nothing at the target on failure
            out.open();
            out.write(QJsonDocument(data).toJson());
            out.commit();
        }
        return Ok;
    } catch (const korva::app::SilentAbort&) {
        *mensagem = ultima;
        return Recusado;
    } catch (const std::exception& e) {
        *mensagem = korva::app::messageOf(e);
        return Erro;
    }
}

}  // namespace fin080
