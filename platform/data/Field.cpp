#include "platform/data/Field.h"

#include "platform/app/DatabaseError.h"
#include "platform/app/Exception.h"
#include "platform/data/Decimal.h"
#include "platform/data/OracleFormat.h"
#include "platform/data/Query.h"

#include <sqlite3.h>

#include <cmath>

namespace korva::data {
namespace {

Field::DateFormatter dateFormatter = nullptr;
Field::NumberFormatter numberFormatter = nullptr;

QString numberText(double value) { return numberFormatter ? numberFormatter(value) : oracleNumberText(value); }

Field::Kind kindOfStorage(int storage, Field::Kind fallback) {
    switch (storage) {
    case SQLITE_INTEGER: return Field::Integer;
    case SQLITE_FLOAT: return Field::Float;
    case SQLITE_TEXT: return Field::Text;
    case SQLITE_BLOB: return Field::Blob;
    default: return fallback;
    }
}

// SQLite's arithmetic overflows to infinity; Oracle's NUMBER refuses.
double finite(double value) {
    if (!std::isfinite(value)) throw app::DatabaseError(QStringLiteral("ORA-01426: numeric overflow"));
    return value;
}

qint64 wholeNumber(double value) {
    const double rounded = std::nearbyint(finite(value));  // banker's, as Delphi's Round
    if (rounded < -9.2e18 || rounded > 9.2e18) throw app::DatabaseError(QStringLiteral("ORA-01426: numeric overflow"));
    return qint64(rounded);
}

double numberFromText(const QString& text) {
    const std::optional<double> d = OracleFormat::parseNumber(text);
    if (!d) throw app::Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *d;
}

}  // namespace

Field::Field(const Query* query, int index, QString name, std::optional<Kind> declared)
    : query_(query), index_(index), name_(std::move(name)), displayName_(name_), declared_(declared) {}

sqlite3_stmt* Field::row() const { return query_->currentRow(); }

int Field::storage() const {
    sqlite3_stmt* stmt = row();
    return stmt ? sqlite3_column_type(stmt, index_) : SQLITE_NULL;
}

Field::Kind Field::kind() const {
    if (declared_) return *declared_;
    lastKind_ = kindOfStorage(storage(), lastKind_);
    return lastKind_;
}

bool Field::isNull() const { return storage() == SQLITE_NULL; }

QString Field::asString() const {
    sqlite3_stmt* stmt = row();
    const int type = storage();
    switch (type) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER:
        if (kind() == Date) return formatValue(double(sqlite3_column_int64(stmt, index_)), Date);
        return QString::number(sqlite3_column_int64(stmt, index_));
    case SQLITE_FLOAT:
        if (kind() == Date) return formatValue(sqlite3_column_double(stmt, index_), Date);
        return numberText(finite(sqlite3_column_double(stmt, index_)));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index_)), sqlite3_column_bytes(stmt, index_));
    default:
        return QString::fromUtf8(asBytes());
    }
}

double Field::asFloat() const {
    sqlite3_stmt* stmt = row();
    switch (storage()) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return sqlite3_column_double(stmt, index_);
    case SQLITE_FLOAT: return finite(sqlite3_column_double(stmt, index_));
    default: return numberFromText(asString());
    }
}

qint64 Field::asLargeInt() const {
    sqlite3_stmt* stmt = row();
    switch (storage()) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return sqlite3_column_int64(stmt, index_);
    case SQLITE_FLOAT: return wholeNumber(sqlite3_column_double(stmt, index_));
    default: return wholeNumber(numberFromText(asString()));
    }
}

int Field::asInteger() const { return int(asLargeInt()); }

double Field::asDateTime() const {
    if (storage() == SQLITE_TEXT) {
        const QString text = asString().trimmed();
        return OracleFormat::parseDate(text, text.size() > 10 ? QStringLiteral("YYYY-MM-DD HH24:MI:SS") : QStringLiteral("YYYY-MM-DD"));
    }
    if (isNull()) return 0;
    return OracleFormat::checkedDate(asFloat());
}

QByteArray Field::asBytes() const {
    sqlite3_stmt* stmt = row();
    switch (storage()) {
    case SQLITE_NULL: return QByteArray();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, index_)), sqlite3_column_bytes(stmt, index_));
    default: return asString().toUtf8();
    }
}

QVariant Field::value() const {
    sqlite3_stmt* stmt = row();
    switch (storage()) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER:
        if (kind() == Text) return asString();  // ROWID
        if (kind() == Date) return double(sqlite3_column_int64(stmt, index_));
        return qlonglong(sqlite3_column_int64(stmt, index_));
    case SQLITE_FLOAT:
        if (kind() == Text) return asString();
        return sqlite3_column_double(stmt, index_);
    case SQLITE_TEXT: return asString();
    default: return asBytes();
    }
}

void Field::setDateFormatter(DateFormatter formatter) { dateFormatter = formatter; }
void Field::setNumberFormatter(NumberFormatter formatter) { numberFormatter = formatter; }

QString Field::isoDate(double dayCount) {
    const OracleFormat::DateParts p = OracleFormat::dateParts(dayCount);
    QString text = QStringLiteral("%1-%2-%3").arg(p.year, 4, 10, QLatin1Char('0')).arg(p.month, 2, 10, QLatin1Char('0')).arg(p.day, 2, 10, QLatin1Char('0'));
    if (p.hour || p.minute || p.second)
        text += QStringLiteral(" %1:%2:%3").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0')).arg(p.second, 2, 10, QLatin1Char('0'));
    return text;
}

QString Field::formatValue(const QVariant& value, Kind kind) {
    if (value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
        if (kind == Date) {
            const double date = OracleFormat::checkedDate(value.toDouble());
            return dateFormatter ? dateFormatter(date) : isoDate(date);
        }
        return numberText(value.toDouble());
    case QMetaType::LongLong:
        if (kind == Date) return formatValue(value.toDouble(), Date);
        return value.toString();
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    default: return value.toString();
    }
}

}  // namespace korva::data
