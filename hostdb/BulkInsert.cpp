#include "hostdb/BulkInsert.h"

#include "hostdb/Schema.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/Decimal.h"
#include "platform/data/ErrorMapping.h"
#include "platform/data/OracleFormat.h"

#include <QHash>
#include <QStringList>
#include <libpq-fe.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace hostdb {
namespace {

constexpr qsizetype kBatchBytes = 4 << 20;

// The COPY batches held per connection, per table.
std::mutex batchesMutex;
std::map<pg_conn*, std::map<QByteArray, QByteArray>>& batches() {
    static std::map<pg_conn*, std::map<QByteArray, QByteArray>> map;
    return map;
}

QByteArray copyTarget(const TableDef& t) {
    QStringList cols;
    for (const ColumnDef& c : t.columns) cols << QString::fromLatin1(c.name).toLower();
    return QStringLiteral("COPY %1 (%2) FROM STDIN").arg(QString::fromLatin1(t.name).toLower(), cols.join(u',')).toUtf8();
}

void send(pg_conn* conn, const QByteArray& command, const QByteArray& rows) {
    PGresult* r = PQexec(conn, command.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN) {
        const korva::app::DatabaseError error = korva::data::ErrorMapping::pgError(r, conn);
        PQclear(r);
        throw error;
    }
    PQclear(r);
    const bool sent = PQputCopyData(conn, rows.constData(), int(rows.size())) == 1 && PQputCopyEnd(conn, nullptr) == 1;
    r = PQgetResult(conn);
    const bool ok = sent && PQresultStatus(r) == PGRES_COMMAND_OK;
    const korva::app::DatabaseError error = korva::data::ErrorMapping::pgError(r, conn);
    PQclear(r);
    while ((r = PQgetResult(conn))) PQclear(r);
    if (!ok) throw error;
}

QByteArray escaped(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

BulkInsert::BulkInsert(const korva::data::DatabaseHandle& db, const char* table) : db_(db), table_(Schema::table(QLatin1String(table))) {
    if (!table_) throw korva::app::DatabaseError(QStringLiteral("unknown table %1").arg(QLatin1String(table)));
    columns_ = int(table_->columns.size());
    if (db.engine == korva::data::Engine::PostgreSQL) return;
    QStringList cols, marks;
    for (const ColumnDef& c : table_->columns) {
        cols << QLatin1String(c.name);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(QLatin1String(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    statement_ = Statement(db.sqlite(), sql.constData(), true);
}

void BulkInsert::field(const QByteArray& text) {
    if (i_ > 0) line_ += '\t';
    line_ += text;
    ++i_;
}

BulkInsert& BulkInsert::operator<<(std::int64_t v) {
    if (statement_.valid()) statement_.bind(++i_, v);
    else field(QByteArray::number(qlonglong(v)));
    return *this;
}

BulkInsert& BulkInsert::operator<<(double v) {
    if (statement_.valid()) {
        statement_.bind(++i_, v);
        return *this;
    }
    // A DATE column takes the day count as a timestamp; a NUMBER the double at
    // the 15 digits it holds, so the server keeps the decimal value.
    if (qstrcmp(table_->columns[size_t(i_)].type, "DATE") == 0) {
        const korva::data::OracleFormat::DateParts p = korva::data::OracleFormat::dateParts(v);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
        field(buf);
    } else {
        field(korva::data::oracleNumberText(v).toLatin1());
    }
    return *this;
}

BulkInsert& BulkInsert::operator<<(Null) {
    if (statement_.valid()) statement_.bindNull(++i_);
    else field("\\N");
    return *this;
}

BulkInsert& BulkInsert::operator<<(const QString& v) {
    if (statement_.valid()) statement_.bind(++i_, v);
    else if (v.isNull()) field("\\N");
    else field(escaped(v.toUtf8()));
    return *this;
}

BulkInsert& BulkInsert::operator<<(const QByteArray& v) {
    if (statement_.valid()) statement_.bind(++i_, v);
    else if (v.isNull()) field("\\N");
    else field("\\\\x" + v.toHex());  // bytea in hex, its backslash escaped for COPY
    return *this;
}

BulkInsert& BulkInsert::operator<<(const std::optional<double>& v) { return v ? *this << *v : *this << Null{}; }

void BulkInsert::row() {
    Q_ASSERT(i_ == columns_);
    i_ = 0;
    if (statement_.valid()) {
        statement_.run();
        statement_.reset();
        return;
    }
    line_ += '\n';
    pg_conn* conn = db_.postgres();
    QByteArray full;
    {
        std::lock_guard lock(batchesMutex);
        QByteArray& batch = batches()[conn][QByteArray(table_->name)];
        batch += line_;
        if (batch.size() >= kBatchBytes) full = std::exchange(batch, QByteArray());
    }
    line_.clear();
    if (!full.isEmpty()) send(conn, copyTarget(*table_), full);
}

void BulkInsert::flush(const korva::data::DatabaseHandle& db) {
    pg_conn* conn = db.postgres();
    if (!conn) return;
    std::map<QByteArray, QByteArray> pending;
    {
        std::lock_guard lock(batchesMutex);
        auto it = batches().find(conn);
        if (it == batches().end()) return;
        pending = std::move(it->second);
        batches().erase(it);
    }
    for (const auto& [table, rows] : pending)
        if (!rows.isEmpty()) send(conn, copyTarget(*Schema::table(QString::fromUtf8(table))), rows);
}

void BulkInsert::discard(const korva::data::DatabaseHandle& db) {
    std::lock_guard lock(batchesMutex);
    batches().erase(db.postgres());
}

}  // namespace hostdb
