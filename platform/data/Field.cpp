#include "platform/data/Field.h"

#include "platform/app/DatabaseError.h"
#include "platform/app/Exception.h"
#include "platform/data/Cursor.h"
#include "platform/data/Decimal.h"
#include "platform/data/OracleFormat.h"
#include "platform/data/Query.h"

#include <cmath>

namespace korva::data {
namespace {

Field::DateFormatter dateFormatter = nullptr;
Field::NumberFormatter numberFormatter = nullptr;

QString numberText(double value) { return numberFormatter ? numberFormatter(value) : oracleNumberText(value); }

constexpr int kNull = int(Cursor::Type::Null);
constexpr int kInteger = int(Cursor::Type::Integer);
constexpr int kFloat = int(Cursor::Type::Float);
constexpr int kText = int(Cursor::Type::Text);
constexpr int kBlob = int(Cursor::Type::Blob);

Field::Kind kindOfStorage(int storage, Field::Kind fallback) {
    switch (storage) {
    case kInteger: return Field::Integer;
    case kFloat: return Field::Float;
    case kText: return Field::Text;
    case kBlob: return Field::Blob;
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

const Cursor* Field::row() const { return query_->currentRow(); }

int Field::storage() const {
    const Cursor* cursor = row();
    return cursor ? int(cursor->type(index_)) : kNull;
}

Field::Kind Field::kind() const {
    if (declared_) return *declared_;
    lastKind_ = kindOfStorage(storage(), lastKind_);
    return lastKind_;
}

bool Field::isNull() const { return storage() == kNull; }

QString Field::asString() const {
    const Cursor* stmt = row();
    const int type = storage();
    switch (type) {
    case kNull: return QString();
    case kInteger:
        if (kind() == Date) return formatValue(double(stmt->integer(index_)), Date);
        return QString::number(stmt->integer(index_));
    case kFloat:
        if (kind() == Date) return formatValue(stmt->real(index_), Date);
        return numberText(finite(stmt->real(index_)));
    case kText:
        return stmt->text(index_);
    default:
        return QString::fromUtf8(asBytes());
    }
}

double Field::asFloat() const {
    const Cursor* stmt = row();
    switch (storage()) {
    case kNull: return 0;
    case kInteger: return stmt->real(index_);
    case kFloat: return finite(stmt->real(index_));
    default: return numberFromText(asString());
    }
}

qint64 Field::asLargeInt() const {
    const Cursor* stmt = row();
    switch (storage()) {
    case kNull: return 0;
    case kInteger: return stmt->integer(index_);
    case kFloat: return wholeNumber(stmt->real(index_));
    default: return wholeNumber(numberFromText(asString()));
    }
}

int Field::asInteger() const { return int(asLargeInt()); }

double Field::asDateTime() const {
    if (storage() == kText) {
        const QString text = asString().trimmed();
        return OracleFormat::parseDate(text, text.size() > 10 ? QStringLiteral("YYYY-MM-DD HH24:MI:SS") : QStringLiteral("YYYY-MM-DD"));
    }
    if (isNull()) return 0;
    return OracleFormat::checkedDate(asFloat());
}

QByteArray Field::asBytes() const {
    const Cursor* stmt = row();
    switch (storage()) {
    case kNull: return QByteArray();
    case kBlob:
        return stmt->bytes(index_);
    default: return asString().toUtf8();
    }
}

QVariant Field::value() const {
    const Cursor* stmt = row();
    switch (storage()) {
    case kNull: return QVariant();
    case kInteger:
        if (kind() == Text) return asString();  // ROWID
        if (kind() == Date) return double(stmt->integer(index_));
        return qlonglong(stmt->integer(index_));
    case kFloat:
        if (kind() == Text) return asString();
        return stmt->real(index_);
    case kText: return asString();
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
