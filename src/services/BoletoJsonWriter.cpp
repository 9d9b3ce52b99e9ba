/*
 * Turns one row of values into a compact JSON object, following a mapping list. write walks the
 * list in order, works out each entry's API field and source column, fetches the value through the
 * Row callback and hands it to jsonValue, which renders it by its TJSONTipoCampo. decimalOf and
 * dateTimeOf bring numbers and dates to one form first. Every rejected value, including errors
 * raised by the decimal type, ends in refuse, so callers only have to catch std::invalid_argument.
 */
#include "src/services/BoletoJsonWriter.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonValue>
#include <QJsonArray>
#include <cmath>
#include <stdexcept>

#include "platform/soap/SoapError.h"
#include "platform/soap/XSDateTime.h"
#include "platform/soap/XSDecimal.h"

namespace korva::services {
namespace {

// Builds the message from the field name and the value's text. Because it is [[noreturn]], the
// helpers that end in a call to refuse need no return statement after it.
[[noreturn]] void refuse(const QString& field, const QVariant& value, const char* what) {
    throw std::invalid_argument(QStringLiteral("Field %1: \"%2\" is not %3")
                                    .arg(field, value.toString(), QLatin1String(what))
                                    .toStdString());
}

// Any quotes, backslashes and control characters in s come out escaped the way QJsonDocument
// writes them.
QByteArray jsonString(const QString& s) {
    // A one-element array lets QJsonDocument do the escaping.
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    // Strips the surrounding brackets. For s = a"b the document is ["a\"b"], 8 bytes long, and
    // mid(1, 6) leaves "a\"b" with its quotes.
    return a.mid(1, a.size() - 2);
}

// Checks only the stored type. A string such as "12" is not a number here and goes down the text
// paths. Bool is not listed, so tpBoolean tests for Bool on its own.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// Exact decimal of a value: numbers at 15 significant digits, text as written
// (with a decimal comma accepted).
soap::XSDecimal decimalOf(const QVariant& v, const QString& field) {
    try {
        // Floating values go through fromDouble, and NaN or infinity is refused first. Integer
        // types take the path below, where their decimal text is already exact.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d)) refuse(field, v, "a number");
            return soap::XSDecimal::fromDouble(d);
        }
        if (isNumber(v)) return soap::XSDecimal::fromString(v.toString());
        QString t = v.toString().trimmed();
        // The comma becomes a point only when there is no point: "12,50" turns into "12.50", but
        // "1.234,50" is passed on unchanged.
        if (t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
        return soap::XSDecimal::fromString(t);
    } catch (const soap::SoapError&) {
        refuse(field, v, "a number");
    }
}

// Date and date-time values are used directly (a QDate at the start of its day), numbers are read
// as day counts, and only text is parsed.
QDateTime dateTimeOf(const QVariant& v, const QString& field) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    if (isNumber(v)) {  // the system's day counts since 30 December 1899
        const auto dt = soap::XSDateTime::fromDayCount(v.toDouble());
        return QDateTime(dt.date(), dt.time());
    }
    const QString t = v.toString().trimmed();
    // For each format a date-time parse is tried and then a date-only parse; the first valid
    // result wins, so the ISO forms take precedence over the day-first forms.
    for (const char* format : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid()) return dt;
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) return d.startOfDay();
    }
    refuse(field, v, "a date");
}

}  // namespace

QByteArray BoletoJsonWriter::jsonValue(const QVariant& value, TJSONTipoCampo type, const QString& field) {
    switch (type) {
    case TJSONTipoCampo::tpString: return jsonString(value.toString());
    case TJSONTipoCampo::tpNumeric: return decimalOf(value, field).toString().toUtf8();
    case TJSONTipoCampo::tpInteger: {
        const soap::XSDecimal d = decimalOf(value, field);
        // A value with a fraction is refused: "3.5" fails here while "3" passes.
        if (d.rounded(0) != d) refuse(field, value, "an integer");
        return d.toString().toUtf8();
    }
    case TJSONTipoCampo::tpMoney: return decimalOf(value, field).toFixed(2).toUtf8();
    case TJSONTipoCampo::tpBoolean: {
        // Numbers count only when they are exactly 0 or 1. Text is trimmed and upper-cased, so " s
        // " and "true" are both accepted; anything else is refused.
        if (value.typeId() == QMetaType::Bool) return value.toBool() ? "true" : "false";
        if (isNumber(value)) {
            const double d = value.toDouble();
            if (d == 0 || d == 1) return d == 1 ? "true" : "false";
            refuse(field, value, "a Boolean");
        }
        const QString t = value.toString().trimmed().toUpper();
        if (t == QLatin1String("TRUE") || t == QLatin1String("S") || t == QLatin1String("1")) return "true";
        if (t == QLatin1String("FALSE") || t == QLatin1String("N") || t == QLatin1String("0")) return "false";
        refuse(field, value, "a Boolean");
    }
    // Any time part is dropped and only the date is written.
    case TJSONTipoCampo::tpDate: return jsonString(dateTimeOf(value, field).date().toString(QStringLiteral("yyyy-MM-dd")));
    case TJSONTipoCampo::tpDateTime:
        return jsonString(dateTimeOf(value, field).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    }
    // Reached only when type holds a value outside the cases above.
    refuse(field, value, "of a known type");
}

// Fields come out in list order. A comma goes in front of every field after the first one written,
// so skipped entries leave no stray separators.
QByteArray BoletoJsonWriter::write(const MappingList& list, const Row& row) {
    QByteArray out = "{";
    bool first = true;
    for (int i = 0; i < list.count(); ++i) {
        const TDeDadosParaJSON* m = list.object(i);
        if (!m) continue;
        // With no API name on the object, the list key serves as the field name.
        const QString apiField = m->NomeColunaAPI().isEmpty() ? list.key(i) : m->NomeColunaAPI();
        // Lists keyed by the API field carry no column: the column has the field's name.
        const QString column = !m->NomeColunaDataSet().isEmpty() ? m->NomeColunaDataSet()
                               : m->NomeColunaAPI().isEmpty()      ? list.key(i)
                                                                   : QString();
        // A title entry added with an empty column has an API name but no column, so it lands here
        // and is never written.
        if (column.isEmpty() || apiField.isEmpty()) continue;
        const QVariant value = row(column);
        // A null or missing value drops the field rather than writing JSON null.
        if (!value.isValid() || value.isNull()) continue;
        // The column name is what error messages report, so a failure names the data-set column
        // and not the API field.
        const QByteArray json = jsonValue(value, m->TipoDoCampoJSON(), column);
        if (!first) out += ',';
        first = false;
        out += jsonString(apiField) + ':' + json;
    }
    out += '}';
    return out;
}

}  // namespace korva::services
