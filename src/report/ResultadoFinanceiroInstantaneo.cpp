/*
 * Keeps what a run of the financial result report read and showed, and prints it again without the
 * database. The constructor puts a recording pipeline in front of the pipeline of the report and
 * of each sub-report, so the run must happen while the object lives. json then turns the recorded
 * fields and rows, every element's state and the caller's run description into one object. le
 * checks that a file has this shape, and reimprime rebuilds the layout on memory pipelines filled
 * from the records, restores the elements and prints.
 */
#include "src/report/ResultadoFinanceiroInstantaneo.h"

#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"
#include "platform/reporting/CheckBox.h"
#include "platform/reporting/Image.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/PdfDevice.h"
#include "platform/reporting/RecordingPipeline.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SubReport.h"
#include "src/report/ResultadoFinanceiroComparativo.h"
#include "src/report/ResultadoFinanceiroComparativoLayout.h"
#include "src/report/ResultadoFinanceiroLayout.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <map>

namespace fin080 {
namespace {

using namespace korva::reporting;

constexpr int kVersao = 1;
const QString kFormato = QStringLiteral("fin080-snapshot");
const QString kRelatorio = QStringLiteral("ppRelatorio");

// Type names are indexed by FieldType's value. tipoDoNome returns FieldType(i) for the i-th name,
// so this order must stay that of the enum, and nomeDoTipo indexes it directly.
const char* const kTipos[] = {"text", "integer", "float", "date", "boolean", "blob"};

QString nomeDoTipo(FieldType t) { return QLatin1String(kTipos[int(t)]); }

std::optional<FieldType> tipoDoNome(const QString& nome) {
    for (int i = 0; i < 6; ++i)
        if (nome == QLatin1String(kTipos[i])) return FieldType(i);
    return std::nullopt;
}

// Numbers and dates become JSON numbers, blobs become base64 text, and null stays null. deJson
// reverses each case by the field's recorded type, with integers coming back through a double.
QJsonValue paraJson(const QVariant& v, FieldType t) {
    if (v.isNull()) return QJsonValue::Null;
    switch (t) {
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Date: return v.toDouble();
    case FieldType::Boolean: return v.toBool();
    case FieldType::Blob: return QString::fromLatin1(v.toByteArray().toBase64());
    case FieldType::Text: break;
    }
    return v.toString();
}

QVariant deJson(const QJsonValue& v, FieldType t) {
    if (v.isNull()) return QVariant();
    switch (t) {
    case FieldType::Integer: return qlonglong(v.toDouble());
    case FieldType::Float:
    case FieldType::Date: return v.toDouble();
    case FieldType::Boolean: return v.toBool();
    case FieldType::Blob: return QByteArray::fromBase64(v.toString().toLatin1());
    case FieldType::Text: break;
    }
    return v.toString();
}

QString png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Every snapshot error is an app::Exception, and the file's name leads the message when it is
// known.
[[noreturn]] void invalido(const QString& porque, const QString& arquivo = {}) {
    if (arquivo.isEmpty()) throw korva::app::Exception(QStringLiteral("Não é um instantâneo do Resultado Financeiro: %1.").arg(porque));
    throw korva::app::Exception(QStringLiteral("%1 não é um instantâneo do Resultado Financeiro: %2.").arg(arquivo, porque));
}

}  // namespace

ResultadoFinanceiroInstantaneo::ResultadoFinanceiroInstantaneo(Report& ppRelatorio) : report_(ppRelatorio) {
    // A report with no pipeline has nothing to record and is skipped. The original pipeline is
    // kept in Gravado so the destructor can put it back.
    auto grava = [this](const QString& nome, Report& r) {
        if (!r.pipeline()) return;
        Gravado g{nome, &r, r.pipeline(), std::make_unique<RecordingPipeline>(r.pipeline())};
        r.setPipeline(g.gravador.get());
        gravados_.push_back(std::move(g));
    };
    grava(kRelatorio, ppRelatorio);
    ppRelatorio.forEachElement([&](Element& e) {
        // Sub-reports are keyed by their own names, which reimprime uses to give each block its
        // records back.
        if (auto* sub = dynamic_cast<SubReport*>(&e)) grava(sub->name(), sub->report());
    });
}

ResultadoFinanceiroInstantaneo::~ResultadoFinanceiroInstantaneo() {
    // The destructor body puts each report's original pipeline back before gravados_, and the
    // recorders with it, is destroyed, so no report is left pointing at a recorder.
    for (Gravado& g : gravados_) g.report->setPipeline(g.original);
}

QJsonObject ResultadoFinanceiroInstantaneo::json(const QJsonObject& run, double impresso, const QJsonObject& comparativo) const {
    QJsonArray elementos;
    report_.forEachElement([&](Element& e) {
        // Every element keeps its name and visibility. Labels also keep caption and colour, check
        // boxes their state, and images a base64 PNG or null, which is exactly what reimprime
        // restores.
        QJsonObject o{{"name", e.name()}, {"visible", e.visible()}};
        if (auto* label = dynamic_cast<Label*>(&e)) {
            o.insert("caption", label->caption());
            o.insert("color", label->color().name());
        } else if (auto* check = dynamic_cast<CheckBox*>(&e)) {
            o.insert("checked", check->checked());
        } else if (auto* image = dynamic_cast<Image*>(&e)) {
            o.insert("picture", image->picture().isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(png(image->picture())));
        }
        elementos.append(o);
    });
    QJsonObject pipelines;
    for (const Gravado& g : gravados_) {
        QJsonArray campos, linhas;
        for (const auto& f : g.gravador->fields()) campos.append(QJsonObject{{"name", f.name}, {"type", nomeDoTipo(f.type)}});
        for (const QVariantList& row : g.gravador->rows()) {
            QJsonArray valores;
            // Each value is encoded by its column's recorded type, so a row is an array in the
            // order of the fields.
            for (qsizetype i = 0; i < row.size(); ++i) valores.append(paraJson(row[i], g.gravador->fields()[size_t(i)].type));
            linhas.append(valores);
        }
        pipelines.insert(g.nome, QJsonObject{{"fields", campos}, {"rows", linhas}});
    }
    // An empty comparison is written as null, which reimprime reads as no appendix.
    return QJsonObject{{"format", kFormato},
                       {"version", kVersao},
                       {"run", run},
                       {"printed", impresso},
                       {"elements", elementos},
                       {"pipelines", pipelines},
                       {"comparison", comparativo.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(comparativo)}};
}

QJsonObject ResultadoFinanceiroInstantaneo::le(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw korva::app::Exception(QStringLiteral("Não foi possível ler o instantâneo %1: %2").arg(arquivo, f.errorString()));
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &erro);
    // The checks run in order and stop at the first failure: readable, a JSON object, the format
    // tag, version 1 (a missing version reads as 0), a numeric print time, an element array, and
    // records for the main report. Run and comparison are not checked here.
    if (!doc.isObject()) invalido(erro.error == QJsonParseError::NoError ? QStringLiteral("não é um objeto JSON")
                                                      : QStringLiteral("não é um objeto JSON (%1)").arg(erro.errorString()),
                 arquivo);
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("format")).toString() != kFormato) invalido(QStringLiteral("não diz \"format\": \"%1\"").arg(kFormato), arquivo);
    if (o.value(QLatin1String("version")).toInt() != kVersao)
        invalido(QStringLiteral("a versão %1 não é a que esta biblioteca lê (%2)").arg(o.value(QLatin1String("version")).toInt()).arg(kVersao), arquivo);
    if (!o.value(QLatin1String("printed")).isDouble()) invalido(QStringLiteral("falta a hora da impressão"), arquivo);
    if (!o.value(QLatin1String("elements")).isArray()) invalido(QStringLiteral("faltam os elementos"), arquivo);
    if (!o.value(QLatin1String("pipelines")).toObject().contains(kRelatorio)) invalido(QStringLiteral("faltam os registros do relatório"), arquivo);
    return o;
}

void ResultadoFinanceiroInstantaneo::reimprime(const QJsonObject& s, const QString& arquivo, double agora) {
    PdfDevice pdf(arquivo);
    reimprime(s, pdf, agora);
}

void ResultadoFinanceiroInstantaneo::reimprime(const QJsonObject& s, Device& device, double agora) {
    // The records, each pipeline with its fields and types as they were read.
    std::map<QString, std::unique_ptr<MemoryPipeline>> pipelines;
    const QJsonObject gravadas = s.value(QLatin1String("pipelines")).toObject();
    // A field of unknown type, or a row of another length, throws rather than printing shifted
    // columns.
    for (auto it = gravadas.begin(); it != gravadas.end(); ++it) {
        std::vector<MemoryPipeline::Field> campos;
        for (const QJsonValue& c : it->toObject().value(QLatin1String("fields")).toArray()) {
            const auto tipo = tipoDoNome(c.toObject().value(QLatin1String("type")).toString());
            if (!tipo) invalido(QStringLiteral("um campo de %1 tem um tipo desconhecido").arg(it.key()));
            campos.push_back({c.toObject().value(QLatin1String("name")).toString(), *tipo});
        }
        auto p = std::make_unique<MemoryPipeline>(campos);
        for (const QJsonValue& linha : it->toObject().value(QLatin1String("rows")).toArray()) {
            const QJsonArray valores = linha.toArray();
            if (valores.size() != qsizetype(campos.size())) invalido(QStringLiteral("um registro de %1 não tem todos os campos").arg(it.key()));
            QVariantList row;
            for (qsizetype i = 0; i < valores.size(); ++i) row << deJson(valores[i], campos[size_t(i)].type);
            p->addRow(row);
        }
        pipelines[it.key()] = std::move(p);
    }
    // A block whose records are absent from the snapshot gets no pipeline.
    auto pipeline = [&](const char* nome) -> Pipeline* {
        auto it = pipelines.find(QLatin1String(nome));
        return it == pipelines.end() ? nullptr : it->second.get();
    };

    Report report;
    ResultadoFinanceiroLayout::build(report, {pipeline("ppRelatorio"), pipeline("ppSubReport1"), pipeline("ppSubRelatorioGrupo1"),
                                              pipeline("ppSubRelatorioGrupo2"), pipeline("ppSubRelatorioGrupo3"),
                                              pipeline("ppSubRelatorioGrupo4")});
    // Every element as the run's print-time step left it.
    for (const QJsonValue& v : s.value(QLatin1String("elements")).toArray()) {
        const QJsonObject o = v.toObject();
        Element* e = report.findElement(o.value(QLatin1String("name")).toString());
        if (!e) invalido(QStringLiteral("o elemento %1 não existe neste relatório").arg(o.value(QLatin1String("name")).toString()));
        // Elements are restored by name: one the layout no longer builds throws, and a missing
        // visible flag means visible.
        e->setVisible(o.value(QLatin1String("visible")).toBool(true));
        if (auto* label = dynamic_cast<Label*>(e)) {
            label->setCaption(o.value(QLatin1String("caption")).toString());
            if (o.contains(QLatin1String("color"))) label->setColor(QColor(o.value(QLatin1String("color")).toString()));
        } else if (auto* check = dynamic_cast<CheckBox*>(e)) {
            check->setChecked(o.value(QLatin1String("checked")).toBool());
        } else if (auto* image = dynamic_cast<Image*>(e)) {
            const QJsonValue picture = o.value(QLatin1String("picture"));
            if (picture.isString()) image->setPicture(QImage::fromData(QByteArray::fromBase64(picture.toString().toLatin1()), "PNG"));
            else image->clear();
        }
    }
    const double impresso = s.value(QLatin1String("printed")).toDouble();
    // The footer's Emissão keeps the original print time; agora goes only to the reprint note and
    // the PDF's creation date.
    report.setPrintDateTime(impresso);
    const QString quando = korva::app::FormatSettings::library().formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), agora);
    auto& nota = report.element<Label>(QStringLiteral("ppLblReimpressao"));
    nota.setCaption(QStringLiteral("Reimpressão: ") + quando);
    nota.setVisible(true);

    const QJsonObject run = s.value(QLatin1String("run")).toObject();
    std::unique_ptr<ResultadoFinanceiroComparativoLayout> apendice;
    // This must follow the restoring of elements, because the appendix's company line is read from
    // ppEmpresa's restored caption.
    if (s.value(QLatin1String("comparison")).isObject()) {
        const auto dados = ResultadoFinanceiroComparativo::deJson(s.value(QLatin1String("comparison")).toObject());
        // Headed as the run headed it: the company line it printed, the user of its records.
        QString usuario;
        if (Pipeline* p = pipeline("ppRelatorio")) {
            p->first();
            // The user is the first main record's P_USUARIO, as the footer prints it; with no
            // records it stays empty.
            if (!p->eof()) usuario = p->value(QStringLiteral("P_USUARIO")).toString();
        }
        apendice = std::make_unique<ResultadoFinanceiroComparativoLayout>(dados, report.element<Label>(QStringLiteral("ppEmpresa")).caption(),
                                                                          usuario);
        auto& notaApendice = apendice->relatorio().element<Label>(QStringLiteral("ppLblReimpressaoComparativo"));
        notaApendice.setCaption(nota.caption());
        notaApendice.setVisible(true);
        report.setAppendix(&apendice->relatorio());
    }
    // Title, subject, author and creator come from the run description; the creation time is the
    // reprint time.
    report.setPdfInfo([&run, agora] {
        PdfDocumentInfo info;
        info.title = run.value(QLatin1String("title")).toString();
        info.subject = run.value(QLatin1String("subject")).toString();
        info.author = run.value(QLatin1String("user")).toString();
        info.creator = run.value(QLatin1String("version")).toString();
        const QDateTime t = korva::app::OleDate::toDateTime(agora);
        info.created = t;
        return info;
    });
    report.printTo(device);
}

}  // namespace fin080
