#include "src/report/ResultadoFinanceiroArquivo.h"

#include "platform/app/Clock.h"
#include "platform/app/DecimalText.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/MessageBox.h"
#include "platform/app/ModalResult.h"
#include "platform/app/OleDate.h"
#include "platform/app/OutputFile.h"
#include "platform/app/SilentAbort.h"
#include "platform/data/Query.h"
#include "platform/data/ReadSnapshot.h"
#include "platform/data/TempQuery.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Report.h"
#include "src/errors/TF_Erro.h"
#include "src/forms/DBLookupComboBox.h"
#include "src/forms/DateEdit.h"
#include "src/forms/NumEdit.h"
#include "platform/data/Database.h"
#include "platform/reporting/CheckBox.h"
#include "src/host/DatabaseRoutines.h"
#include "src/host/Globals.h"
#include "src/host/TDataModule_Library.h"
#include "src/report/ResultadoFinanceiroComparativo.h"
#include "src/report/ResultadoFinanceiroComparativoLayout.h"
#include "src/report/ResultadoFinanceiroConciliacao.h"
#include "src/report/ResultadoFinanceiroEntry.h"
#include "src/report/ResultadoFinanceiroInstantaneo.h"
#include "src/report/ResultadoFinanceiroPlanilha.h"
#include "src/report/TF_RResultadoFinanceiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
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

ResultadoFinanceiroArquivo::Progresso& progresso() {
    static ResultadoFinanceiroArquivo::Progresso p;
    return p;
}

QJsonArray rows(Query& q) {
    QJsonArray list;
    for (q.first(); !q.eof(); q.next()) {
        list.append(row(q));
        if (progresso() && list.size() % 1000 == 0) progresso()(list.size(), 0);
    }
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

using Recusa = ResultadoFinanceiroArquivo::Recusa;

void aplica(TF_RResultadoFinanceiro& f, const ResultadoFinanceiroArquivo::Opcoes& o) {
    if (o.empresa) {
        // Only a company of the window's list: the user's permitted ones, and 0 for all.
        f.cmbEmpresa->setKeyValue(*o.empresa);
        if (f.cmbEmpresa->keyValue().isNull() || f.cmbEmpresa->keyValue().toInt() != *o.empresa)
            throw Recusa(QStringLiteral("A empresa %1 não está entre as empresas que o usuário pode escolher.").arg(*o.empresa));
    }
    if (o.data) f.edtDataBase->setDate(*o.data);
    if (o.longoPrazo) {
        setChecked(f.ckbLongoPrazo, true);
        f.edtLongoPrazo->setValue(*o.longoPrazo);
        setChecked(f.ckbContasPagar, o.contasPagar);
        setChecked(f.ckbContasReceber, o.contasReceber);
    }
    f.setValorizacao(o.valorizacao);
    if (!o.tabelaPreco.isEmpty()) {
        if (o.valorizacao != 2)
            throw Recusa(QStringLiteral("A tabela de preço vale só para a valorização 2 (Tabela Preço Estoque)."));
        f.edtTabelaPreco->setText(o.tabelaPreco);
        f.edtTabelaPrecoExit(f.edtTabelaPreco);
        // The window clears a number it does not find; without a window that would
        // print a report priced by no table.
        if (f.SequencialTabelaPreco.toDouble() == 0)
        {
            const int empresa = f.cmbEmpresa->keyValue().toInt();
            throw Recusa(QStringLiteral("A tabela de preço %1 não existe, ou está cancelada, %2.")
                             .arg(o.tabelaPreco, empresa == 0 ? QStringLiteral("em todas as empresas")
                                                              : QStringLiteral("na empresa %1").arg(empresa)));
        }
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
        if (o.ordem) {
            const int count = f.cmbOrdenar->count();
            if (*o.ordem < 0 || *o.ordem >= count)
                throw Recusa(QStringLiteral("A ordenação %1 não existe para \"%2\": use 0 a %3.")
                                 .arg(*o.ordem)
                                 .arg(f.cmbOpcaoFiltro->currentText())
                                 .arg(count - 1));
            f.cmbOrdenar->setCurrentIndex(*o.ordem);
        }
    } else if (o.ordem) {
        throw Recusa(QStringLiteral("A ordenação vale só para a opção analítica."));
    }
    setChecked(f.chkImprimirSaldoIgualZero, o.saldoZero);
}

// Where the run read its data: the server the host named, without a password.
QString bancoDeDados() {
    if (!DataModule_Library) return {};
    for (const QString& p : DataModule_Library->Database1->params()) {
        if (!p.startsWith(QLatin1String("SERVER NAME="), Qt::CaseInsensitive)) continue;
        const QString server = p.mid(int(qstrlen("SERVER NAME=")));
        QUrl url(server);
        if (url.isValid() && url.scheme().size() > 1 && !url.password().isEmpty()) {
            url.setPassword(QString());
            return url.toString();
        }
        return server;
    }
    return {};
}

// The run as the report's header prints it, for the PDF's document information
// and the JSON's "run".
struct Descricao {
    QString titulo, assunto, usuario;
    QJsonObject opcoes;
};

Descricao descricao(TF_RResultadoFinanceiro& f) {
    const korva::reporting::Report& r = *f.ppRelatorio;
    auto caption = [&r](const char* name) { return r.element<korva::reporting::Label>(QLatin1String(name)).caption(); };
    QStringList classes;
    for (const char* letra : {"X", "Y", "Z"})
        if (r.element<korva::reporting::CheckBox>(QStringLiteral("chk") + QLatin1String(letra)).checked()) classes << QLatin1String(letra);
    const QString classificacao = classes.isEmpty() ? QStringLiteral("nenhuma") : classes.join(QStringLiteral(", "));
    Descricao d;
    d.titulo = QStringLiteral("Resultado Financeiro — %1 — %2").arg(caption("ppEmpresa"), caption("ppData"));
    d.assunto = QStringLiteral("Valorização: %1; Classificação: %2; Prazo acima de: %3; Opção: %4; Ordenado por: %5")
                    .arg(caption("ppValorizacao"), classificacao, caption("ppPrazo"), caption("ppOpcao"), caption("ppOrdenado"));
    // The user the position statement reads (its P_USUARIO), asked for alone: once the
    // pages are done, going back to that statement's row would run it all again.
    korva::data::TempQuery usuario(f.qryRelatorio->databaseName());
    usuario->setSql({QStringLiteral("SELECT USER FROM DUAL")});
    usuario->open();
    d.usuario = usuario->field(0).asString();
    d.opcoes = QJsonObject{{"empresa", caption("ppEmpresa")},
                           {"data", caption("ppData")},
                           {"valorizacao", caption("ppValorizacao")},
                           {"classificacao", classificacao},
                           {"prazo", caption("ppPrazo")},
                           {"contasPagar", r.element<korva::reporting::CheckBox>(QStringLiteral("ckContasPagar")).checked()},
                           {"contasReceber", r.element<korva::reporting::CheckBox>(QStringLiteral("ckContasReceber")).checked()},
                           {"materiais", r.element<korva::reporting::CheckBox>(QStringLiteral("CKMateriais")).checked()},
                           {"saldoZero", r.element<korva::reporting::CheckBox>(QStringLiteral("ckImprimirSaldoIgualZero")).checked()},
                           {"opcao", caption("ppOpcao")},
                           {"ordenado", caption("ppOrdenado")}};
    return d;
}

const QString& versao() {
    static const QString v = QStringLiteral("FIN080 " FIN080_VERSION);
    return v;
}

QJsonObject corrida(const Descricao& d, const QDateTime& emitido) {
    return QJsonObject{{"title", d.titulo},
                       {"subject", d.assunto},
                       {"options", d.opcoes},
                       {"user", d.usuario},
                       {"version", versao()},
                       {"time", emitido.toOffsetFromUtc(emitido.offsetFromUtc()).toString(Qt::ISODate)},
                       {"database", bancoDeDados()}};
}

}  // namespace

void ResultadoFinanceiroArquivo::setProgresso(Progresso p) { progresso() = std::move(p); }

ResultadoFinanceiroArquivo::Opcoes ResultadoFinanceiroArquivo::opcoes(const QJsonObject& json) {
    Opcoes o;
    auto number = [&json](const char* key) -> std::optional<int> {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return std::nullopt;
        if (!v.isDouble()) throw Recusa(QStringLiteral("Opção inválida: %1").arg(QLatin1String(key)));
        return v.toInt();
    };
    auto flag = [&json](const char* key, bool fallback) {
        const QJsonValue v = json.value(QLatin1String(key));
        return v.isBool() ? v.toBool() : fallback;
    };
    o.empresa = number("empresa");
    if (json.contains(QLatin1String("data"))) {
        const QDate d = QDate::fromString(json.value(QLatin1String("data")).toString(), Qt::ISODate);
        if (!d.isValid())
            throw Recusa(QStringLiteral("Data inválida: %1 (use AAAA-MM-DD).").arg(json.value(QLatin1String("data")).toString()));
        o.data = korva::app::OleDate::fromDate(d);
    }
    o.longoPrazo = number("longoPrazo");
    o.contasPagar = flag("contasPagar", true);
    o.contasReceber = flag("contasReceber", true);
    o.valorizacao = number("valorizacao").value_or(0);
    if (o.valorizacao < 0 || o.valorizacao > 3) throw Recusa(QStringLiteral("Valorização inválida: use 0, 1, 2 ou 3."));
    o.tabelaPreco = json.value(QLatin1String("tabelaPreco")).toString();
    o.materiais = flag("materiais", true);
    if (json.contains(QLatin1String("classificacoes"))) o.classificacoes = json.value(QLatin1String("classificacoes")).toString();
    if (o.classificacoes.isEmpty() || o.classificacoes.contains(QRegularExpression(QStringLiteral("[^XYZxyz]"))))
        throw Recusa(QStringLiteral("Classificações inválidas: use letras X, Y e Z."));
    o.analitico = number("analitico");
    if (o.analitico && (*o.analitico < 0 || *o.analitico >= TF_RResultadoFinanceiro::gruposFiltro().size()))
        throw Recusa(QStringLiteral("Grupo inválido: use 0 a %1.").arg(TF_RResultadoFinanceiro::gruposFiltro().size() - 1));
    o.ordem = number("ordem");
    o.saldoZero = flag("saldoZero", false);
    o.formato = json.value(QLatin1String("formato")).toString().toLower();
    if (!o.formato.isEmpty() && o.formato != QLatin1String("pdf") && o.formato != QLatin1String("json") &&
        o.formato != QLatin1String("xlsx"))
        throw Recusa(QStringLiteral("Formato inválido: use pdf, json ou xlsx."));
    for (const QJsonValue& v : json.value(QLatin1String("comparar")).toArray()) {
        const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        if (!d.isValid()) throw Recusa(QStringLiteral("Data de comparação inválida: %1 (use AAAA-MM-DD).").arg(v.toString()));
        o.comparar.push_back(korva::app::OleDate::fromDate(d));
    }
    std::sort(o.comparar.begin(), o.comparar.end());
    o.comparar.erase(std::unique(o.comparar.begin(), o.comparar.end()), o.comparar.end());
    if (o.comparar.size() > size_t(ResultadoFinanceiroComparativo::kMaximoDatas))
        throw Recusa(QStringLiteral("Compare com até %1 datas anteriores.").arg(ResultadoFinanceiroComparativo::kMaximoDatas));
    o.conciliar = flag("conciliar", false);
    if (o.conciliar && !o.analitico) throw Recusa(QStringLiteral("A conciliação vale só para a opção analítica."));
    o.instantaneo = json.value(QLatin1String("instantaneo")).toString();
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
        // The run's own time, as its footer prints it ("Emissão").
        const QDateTime emitido = korva::app::OleDate::toDateTime(korva::app::Clock::now());
        MessageCapture capture(&ultima);
        std::unique_ptr<TF_RResultadoFinanceiro> form(TF_Print_Form5::create<TF_RResultadoFinanceiro>());
        form->FormShow(form.get());
        aplica(*form, opcoes);
        QString formato = opcoes.formato;
        if (formato.isEmpty())
            formato = arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)    ? QStringLiteral("pdf")
                      : arquivo.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? QStringLiteral("xlsx")
                                                                                       : QStringLiteral("json");
        const bool pdf = formato == QLatin1String("pdf");
        form->setSaida(pdf ? TF_RResultadoFinanceiro::Saida::Pdf : TF_RResultadoFinanceiro::Saida::Nenhuma, arquivo);
        // Asked for once the pages are done: the header then holds what the run printed.
        form->ppRelatorio->setPdfInfo([&form, &emitido] {
            const Descricao d = descricao(*form);
            korva::reporting::PdfDocumentInfo info;
            info.title = d.titulo;
            info.subject = d.assunto;
            info.author = d.usuario;
            info.creator = versao();
            info.created = emitido;
            return info;
        });
        QObject::connect(form->ppRelatorio, &korva::reporting::Report::progress, form.get(), [](qint64 linhas, int paginas) {
            if (progresso()) progresso()(linhas, paginas);
        });
        // Comparison dates are earlier than the report's own.
        const double base = form->edtDataBase->date().value_or(0);
        for (double d : opcoes.comparar)
            if (d >= base)
                throw Recusa(QStringLiteral("A data de comparação %1 não é anterior à data base %2.")
                                 .arg(korva::app::FormatSettings::library().dateToStr(d), form->edtDataBase->text()));
        if (!opcoes.instantaneo.isEmpty() && !pdf)
            throw Recusa(QStringLiteral("O instantâneo guarda um relatório impresso: escreva o relatório em PDF."));
        if ((!opcoes.comparar.empty() || opcoes.conciliar) && formato == QLatin1String("xlsx"))
            throw Recusa(QStringLiteral("A comparação e a conciliação saem no PDF ou no JSON, não na planilha."));

        // What the run adds around the report: they run once the print-time step has
        // opened the queries, at the start of the print run.
        std::optional<ResultadoFinanceiroComparativo> comparativo;
        if (!opcoes.comparar.empty() && pdf)
            ResultadoFinanceiroComparativoLayout::anexa(*form, opcoes.comparar,
                                                        [&comparativo](const ResultadoFinanceiroComparativo& c) { comparativo = c; });
        if (opcoes.conciliar && pdf)
            form->ppRelatorio->setPrintStep(QStringLiteral("conciliacao"), [&] { ResultadoFinanceiroConciliacao::imprime(*form); });
        std::unique_ptr<ResultadoFinanceiroInstantaneo> instantaneo;
        const double impresso = korva::app::Clock::now();
        if (!opcoes.instantaneo.isEmpty()) {
            instantaneo = std::make_unique<ResultadoFinanceiroInstantaneo>(*form->ppRelatorio);
            form->ppRelatorio->setPrintDateTime(impresso);
        }
        // The run and the data written from it read one state of the database.
        const korva::data::ReadSnapshot snapshot(form->qryRelatorio->databaseName());
        form->B_Imprime->click();
        if (instantaneo) {
            const Descricao d = descricao(*form);
            korva::app::OutputFile out(opcoes.instantaneo);
            out.open();
            out.write(QJsonDocument(instantaneo->json(corrida(d, emitido), impresso, comparativo ? comparativo->json() : QJsonObject()))
                          .toJson(QJsonDocument::Compact));
            out.commit();
        }
        ResultadoFinanceiroComparativoLayout::anexa(*form, {});
        if (formato == QLatin1String("xlsx")) {
            form->ppRelatorioBeforePrint();
            ResultadoFinanceiroPlanilha::escreve(*form, arquivo);
        } else if (!pdf) {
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
            const Descricao d = descricao(*form);
            data.insert(QStringLiteral("run"), corrida(d, emitido));
            data.insert(QStringLiteral("comparison"), opcoes.comparar.empty()
                                                          ? QJsonValue(QJsonValue::Null)
                                                          : QJsonValue(ResultadoFinanceiroComparativo::calcula(*form->qryRelatorio, opcoes.comparar).json()));
            std::optional<ResultadoFinanceiroConciliacao::Resultado> conciliacao;
            if (opcoes.conciliar) conciliacao = ResultadoFinanceiroConciliacao::doFormulario(*form);
            data.insert(QStringLiteral("reconciliation"),
                        conciliacao ? QJsonValue(ResultadoFinanceiroConciliacao::json(*conciliacao)) : QJsonValue(QJsonValue::Null));
            korva::app::OutputFile out(arquivo);  // every step checked; nothing at the target on failure
            out.open();
            out.write(QJsonDocument(data).toJson());
            out.commit();
        }
        return Ok;
    } catch (const korva::app::SilentAbort&) {
        *mensagem = ultima;
        return Recusado;
    } catch (const Recusa& e) {
        *mensagem = e.message();
        return Recusado;
    } catch (const std::exception& e) {
        // What the error dialog would show, and the technical text after it.
        *mensagem = TF_Erro::mensagemCompleta(korva::app::messageOf(e));
        return Erro;
    }
}

ResultadoFinanceiroArquivo::Resultado ResultadoFinanceiroArquivo::reimprime(const QString& instantaneo, const QString& arquivo,
                                                                            QString* mensagem) {
    QJsonObject lido;
    try {
        if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && arquivo != QLatin1String("-"))
            throw Recusa(QStringLiteral("A reimpressão escreve um PDF: dê um arquivo .pdf."));
        lido = ResultadoFinanceiroInstantaneo::le(instantaneo);
    } catch (const std::exception& e) {
        *mensagem = korva::app::messageOf(e);
        return Recusado;
    }
    try {
        ResultadoFinanceiroInstantaneo::reimprime(lido, arquivo, korva::app::Clock::now());
        return Ok;
    } catch (const std::exception& e) {
        *mensagem = korva::app::messageOf(e);
        return Erro;
    }
}

}  // namespace fin080
