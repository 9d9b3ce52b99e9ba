#include "platform/data/PgCursor.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/Decimal.h"
#include "platform/data/ErrorMapping.h"
#include "platform/data/OracleFormat.h"
#include "platform/data/Param.h"

#include <libpq-fe.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace korva::data {
namespace {

// PostgreSQL's type identifiers (pg_type.oid) the cursor tells apart.
enum PgType : unsigned {
    Bool = 16, Bytea = 17, Char = 18, Name = 19, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, ObjectId = 26,
    Float4 = 700, Float8 = 701, Unknown = 705, Bpchar = 1042, Varchar = 1043, Date = 1082, Timestamp = 1114,
    TimestampTz = 1184, Numeric = 1700,
};

bool isQuery(const QByteArray& sql) {
    int i = 0;
    const int n = int(sql.size());
    for (;;) {
        while (i < n && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '(')) ++i;
        if (i + 1 < n && sql[i] == '-' && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
        } else if (i + 1 < n && sql[i] == '/' && sql[i + 1] == '*') {
            const int end = int(sql.indexOf("*/", i + 2));
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    int j = i;
    while (j < n && std::isalpha(static_cast<unsigned char>(sql[j]))) ++j;
    const QByteArray word = sql.mid(i, j - i).toUpper();
    return word == "SELECT" || word == "WITH" || word == "VALUES" || word == "TABLE";
}

QByteArray dateText(double dayCount) {
    const OracleFormat::DateParts p = OracleFormat::dateParts(dayCount);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    return QByteArray(buf);
}

// "2024-06-28 14:30:00[.123456][+00][ BC]" or "2024-06-28" as a day count.
double dayCountOf(const char* text) {
    const QByteArray t(text);
    if (t == "infinity") return std::numeric_limits<double>::infinity();
    if (t == "-infinity") return -std::numeric_limits<double>::infinity();
    OracleFormat::DateParts p;
    double fraction = 0;
    int consumed = 0;
    if (std::sscanf(text, "%d-%d-%d%n", &p.year, &p.month, &p.day, &consumed) != 3) return std::nan("");
    if (t.endsWith(" BC")) p.year = 1 - p.year;
    p.hour = p.minute = p.second = 0;
    if (text[consumed] == ' ') {
        int more = 0;
        if (std::sscanf(text + consumed, " %d:%d:%d%n", &p.hour, &p.minute, &p.second, &more) == 3 && text[consumed + more] == '.')
            fraction = std::atof(text + consumed + more);
    }
    return OracleFormat::dayCount(p) + fraction / 86400.0;
}

bool integral(const char* text, qint64& out) {
    // "12", "-3", "5.000": whole numbers within 64 bits.
    const char* p = text;
    if (*p == '-' || *p == '+') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == digits || p - digits > 18) return false;
    if (*p == '.') {
        for (const char* q = p + 1; *q; ++q)
            if (*q != '0') return false;
    } else if (*p) {
        return false;
    }
    out = std::strtoll(text, nullptr, 10);
    return true;
}

double numberOf(const char* text) {
    if (std::strcmp(text, "NaN") == 0) return std::nan("");
    if (std::strcmp(text, "Infinity") == 0) return std::numeric_limits<double>::infinity();
    if (std::strcmp(text, "-Infinity") == 0) return -std::numeric_limits<double>::infinity();
    return QByteArray(text).toDouble();
}

}  // namespace

PgCursor::PgCursor(PgConnection& connection, QByteArray sql, QStringList parameters, Connection::Use use)
    : connection_(connection), sql_(std::move(sql)), parameters_(std::move(parameters)), use_(use), query_(isQuery(sql_)) {}

PgCursor::~PgCursor() {
    closeServerCursor();
    PQclear(result_);
}

bool PgCursor::returnsRows() const {
    if (use_ == Connection::Use::Run && result_) return PQnfields(result_) > 0;
    return query_;
}

void PgCursor::bind(const ParamLookup& lookup) {
    params_ = PgConnection::Params();
    for (const QString& name : std::as_const(parameters_)) {
        const Param* p = lookup(name);
        const QVariant value = p ? p->boundValue() : QVariant();
        unsigned type = 0;
        QByteArray bytes;
        int format = 0;
        switch (p ? p->type() : ParamType::Unknown) {
        case ParamType::Integer:
            type = Int8;
            if (!value.isNull()) bytes = QByteArray::number(value.toLongLong());
            break;
        case ParamType::Float:
            type = Numeric;
            if (!value.isNull()) bytes = oracleNumberText(value.toDouble()).toLatin1();
            break;
        case ParamType::Date:
            type = Timestamp;
            if (!value.isNull()) bytes = dateText(value.toDouble());
            break;
        case ParamType::Blob:
            type = Bytea;
            format = 1;
            if (!value.isNull()) bytes = value.toByteArray();
            break;
        default:
            // Typed by where it stands, as Oracle converts a text to the column's type.
            if (!value.isNull()) {
                bytes = value.toString().toUtf8();
                // The server's text cannot hold a NUL: refused, never cut short.
                if (bytes.contains('\0')) throw app::DatabaseError(QStringLiteral("ORA-00911: invalid character (a NUL in a bound text)"));
            }
        }
        params_.types.push_back(type);
        params_.values.push_back(bytes);
        params_.nulls.push_back(value.isNull());
        params_.formats.push_back(format);
    }
}

void PgCursor::execute() {
    // A value typed by where it stands (a text, as Oracle converts it to the
    // column's type) is typed by the server before it reads rows through a cursor.
    for (unsigned t : params_.types)
        if (t == 0) {
            connection_.inferTypes(sql_, params_);
            break;
        }
    if (use_ == Connection::Use::Rows) {
        cursorName_ = connection_.cursorName();
        PQclear(connection_.run("DECLARE " + cursorName_ + " NO SCROLL CURSOR WITH HOLD FOR " + sql_, &params_));
        declared_ = true;
        exhausted_ = false;
        fetch();
    } else {
        result_ = connection_.run(sql_, &params_);
        row_ = -1;
        const char* tuples = PQcmdTuples(result_);
        changes_ = tuples && *tuples ? std::atoll(tuples) : 0;
    }
    executed_ = true;
}

void PgCursor::fetch() {
    pg_result* batch = connection_.run("FETCH FORWARD " + QByteArray::number(kBatch) + " FROM " + cursorName_);
    PQclear(result_);
    result_ = batch;
    row_ = -1;
    if (PQntuples(result_) < kBatch) exhausted_ = true;
}

bool PgCursor::step() {
    if (!executed_) execute();
    ++row_;
    if (row_ < PQntuples(result_)) return true;
    if (use_ == Connection::Use::Run || exhausted_) {
        row_ = PQntuples(result_);
        return false;
    }
    fetch();
    ++row_;
    return row_ < PQntuples(result_);
}

void PgCursor::closeServerCursor() {
    if (!declared_) return;
    declared_ = false;
    try {
        PQclear(connection_.run("CLOSE " + cursorName_));
    } catch (const std::exception&) {
        // Gone with a transaction that was rolled back.
    }
}

void PgCursor::rewind() {
    closeServerCursor();
    executed_ = false;
    row_ = -1;
}

int PgCursor::columnCount() const { return result_ ? PQnfields(result_) : 0; }

QString PgCursor::columnName(int column) const {
    // PostgreSQL folds the names Oracle folds to capitals into lower case.
    const QString name = QString::fromUtf8(PQfname(result_, column));
    return name == name.toLower() ? name.toUpper() : name;
}

unsigned PgCursor::typeOf(int column) const { return PQftype(result_, column); }

std::optional<Field::Kind> PgCursor::declaredKind(int column) const {
    switch (typeOf(column)) {
    case Date:
    case Timestamp:
    case TimestampTz: return Field::Date;
    case Int2:
    case Int4:
    case Int8:
    case ObjectId: return Field::Integer;
    case Numeric:
    case Float4:
    case Float8: return Field::Float;
    case Text:
    case Varchar:
    case Bpchar:
    case Char:
    case Name: return Field::Text;
    case Bytea: return Field::Blob;
    default: return std::nullopt;
    }
}

const char* PgCursor::value(int column) const { return PQgetvalue(result_, row_, column); }

Cursor::Type PgCursor::type(int column) const {
    if (PQgetisnull(result_, row_, column)) return Type::Null;
    switch (typeOf(column)) {
    case Bool:
    case Int2:
    case Int4:
    case Int8:
    case ObjectId: return Type::Integer;
    case Numeric: {
        qint64 whole = 0;
        return integral(value(column), whole) ? Type::Integer : Type::Float;
    }
    case Float4:
    case Float8:
    case Date:
    case Timestamp:
    case TimestampTz: return Type::Float;
    case Bytea: return Type::Blob;
    default: return Type::Text;
    }
}

qint64 PgCursor::integer(int column) const {
    const char* v = value(column);
    switch (typeOf(column)) {
    case Bool: return v[0] == 't' ? 1 : 0;
    case Int2:
    case Int4:
    case Int8:
    case ObjectId: return std::strtoll(v, nullptr, 10);
    default: {
        qint64 whole = 0;
        if (integral(v, whole)) return whole;
        return qint64(real(column));
    }
    }
}

double PgCursor::real(int column) const {
    const char* v = value(column);
    switch (typeOf(column)) {
    case Bool: return v[0] == 't' ? 1 : 0;
    case Date:
    case Timestamp:
    case TimestampTz: return dayCountOf(v);
    default: return numberOf(v);
    }
}

QString PgCursor::text(int column) const {
    return QString::fromUtf8(value(column), PQgetlength(result_, row_, column));
}

QByteArray PgCursor::bytes(int column) const {
    if (typeOf(column) != Bytea) return text(column).toUtf8();
    size_t length = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value(column)), &length);
    if (!raw) throw app::DatabaseError(QStringLiteral("ORA-04030: out of process memory"));
    const QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(length));
    PQfreemem(raw);
    return out;
}

}  // namespace korva::data
