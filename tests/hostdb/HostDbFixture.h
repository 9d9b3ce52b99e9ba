#pragma once

#include "PgTestServer.h"
#include "hostdb/HostConnection.h"
#include "hostdb/Passwords.h"
#include "hostdb/PgSchema.h"
#include "hostdb/Schema.h"
#include "hostdb/Statement.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/PgDialect.h"
#include "platform/data/Query.h"

#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace hostdb::test {

// Cheap hashes keep the fixtures fast; the iteration count travels in the hash.
constexpr int kFastIterations = 1000;

inline QString toQ(const std::string& s) { return QString::fromStdString(s); }

// Runs sql on db and returns every row as a list of values (NULL as an invalid QVariant).
inline QList<QVariantList> rows(sqlite3* db, const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    Statement q(db, utf8.constData());
    QList<QVariantList> out;
    while (q.step()) {
        QVariantList row;
        const int n = sqlite3_column_count(q.handle());
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(q.handle(), i)) {
            case SQLITE_NULL: row << QVariant(); break;
            case SQLITE_INTEGER: row << QVariant(qint64(q.integer(i))); break;
            case SQLITE_FLOAT: row << QVariant(q.real(i)); break;
            case SQLITE_BLOB: row << QVariant(q.blob(i)); break;
            default: row << QVariant(q.text(i)); break;
            }
        }
        out << row;
    }
    return out;
}

// The first column of the only row.
inline QVariant value(sqlite3* db, const QString& sql) {
    const auto r = rows(db, sql);
    if (r.size() != 1 || r[0].isEmpty()) throw std::runtime_error("expected one row: " + sql.toStdString());
    return r[0][0];
}

// The error message of running sql, or empty when it succeeds.
inline QString errorOf(sqlite3* db, const QString& sql) {
    try {
        rows(db, sql);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// ---- Oracle SQL on a session, through the data layer, on either engine ------

// A bound value: a number, a text, a date (day count) or NULL of a type.
struct Arg {
    QString name;
    QVariant value;
    korva::data::ParamType type;
};
inline Arg num(const char* name, double v) { return {QString::fromLatin1(name), v, korva::data::ParamType::Float}; }
inline Arg text(const char* name, const QString& v) { return {QString::fromLatin1(name), v, korva::data::ParamType::String}; }
inline Arg date(const char* name, double dayCount) { return {QString::fromLatin1(name), dayCount, korva::data::ParamType::Date}; }
inline Arg null(const char* name, korva::data::ParamType type = korva::data::ParamType::Float) {
    return {QString::fromLatin1(name), QVariant(), type};
}

// Every row; numbers come as doubles on both engines, NULL as an invalid QVariant.
inline QList<QVariantList> query(const HostConnection& c, const QString& sql, const std::vector<Arg>& args = {}) {
    static int serial = 0;
    korva::data::Database database(QStringLiteral("HOSTDB_TEST_%1").arg(++serial));
    database.attachHandle(c.databaseHandle());
    korva::data::Query q;
    q.setDatabaseName(database.databaseName());
    q.setSqlText(sql);
    for (const Arg& a : args) q.paramByName(a.name).setValue(a.value, a.type);
    QList<QVariantList> out;
    if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
        q.execSql();
        return out;
    }
    q.open();
    for (; !q.eof(); q.next()) {
        QVariantList row;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const korva::data::Field& f = q.field(i);
            if (f.isNull()) row << QVariant();
            else if (f.kind() == korva::data::Field::Integer || f.kind() == korva::data::Field::Float) row << f.asFloat();
            else if (f.kind() == korva::data::Field::Date) row << f.asDateTime();
            else row << f.value();
        }
        out << row;
    }
    return out;
}
inline void run(const HostConnection& c, const QString& sql, const std::vector<Arg>& args = {}) { query(c, sql, args); }
// The first column of the only row.
inline QVariant one(const HostConnection& c, const QString& sql, const std::vector<Arg>& args = {}) {
    const auto r = query(c, sql, args);
    if (r.size() != 1 || r[0].isEmpty()) throw std::runtime_error("expected one row: " + sql.toStdString());
    return r[0][0];
}
// The error message of running sql, or empty when it succeeds.
inline QString failure(const HostConnection& c, const QString& sql, const std::vector<Arg>& args = {}) {
    try {
        query(c, sql, args);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// ---- host databases ---------------------------------------------------------

inline const char* engineName(korva::data::Engine e) { return e == korva::data::Engine::PostgreSQL ? "PostgreSQL" : "SQLite"; }

// The server's host database of this test program: the objects once, the rows
// emptied before every test.
class PgHostDatabase {
public:
    static const QString& url() {
        static const QString u = [] {
            const QString url = korva::test::PgTestServer::createDatabase(QStringLiteral("host"));
            PGconn* conn = korva::test::PgTestServer::connect(url);
            korva::test::PgTestServer::exec(conn, korva::data::PgDialect::installSql() + PgSchema::tablesSql() +
                                                      PgSchema::indexesSql() + PgSchema::viewsSql() + PgSchema::markSql());
            PQfinish(conn);
            return url;
        }();
        return u;
    }
    static void reset(const QString& role, const QString& user) {
        QStringList tables;
        for (const TableDef& t : Schema::tables())
            if (!t.session) tables << QString::fromLatin1(t.name).toLower();
        PGconn* conn = korva::test::PgTestServer::connect(url());
        korva::test::PgTestServer::exec(conn, QStringLiteral("TRUNCATE %1;"
                                                             "INSERT INTO korva.papel VALUES ('KORVA_USER', '%2');"
                                                             "INSERT INTO korva.usuario VALUES ('KORVA', '%3'), ('ANA', '%3');"
                                                             "INSERT INTO korva.usuario_empresa VALUES ('KORVA', 1), ('KORVA', 2), ('ANA', 2);")
                                                  .arg(tables.join(QStringLiteral(", ")), role, user));
        PQfinish(conn);
    }
};

// A host database with the schema, role KORVA_USER (password "segredo-papel")
// and two users: KORVA (companies 1, 2) and ANA (company 2), password "senha".
// A file (path_) unless the test runs on the server (OnEngines below).
class HostDbTest : public ::testing::Test {
protected:
    virtual korva::data::Engine engine() const { return korva::data::Engine::SQLite; }
    bool onServer() const { return engine() == korva::data::Engine::PostgreSQL; }

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("host.db"));
        const QString role = Passwords::hash(QStringLiteral("segredo-papel"), kFastIterations);
        const QString user = Passwords::hash(QStringLiteral("senha"), kFastIterations);
        if (onServer()) {
            if (!korva::test::PgTestServer::available()) GTEST_SKIP() << "PostgreSQL: KORVA_TEST_PG_URL is not set";
            PgHostDatabase::reset(role, user);
            target_ = PgHostDatabase::url();
            return;
        }
        target_ = path_;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &db), SQLITE_OK);
        Schema::create(db);
        exec(db, QStringLiteral("INSERT INTO \"KORVA.PAPEL\" VALUES ('KORVA_USER', '%1');"
                                "INSERT INTO \"KORVA.USUARIO\" VALUES ('KORVA', '%2'), ('ANA', '%2');"
                                "INSERT INTO \"KORVA.USUARIO_EMPRESA\" VALUES ('KORVA', 1), ('KORVA', 2), ('ANA', 2);")
                     .arg(role, user));
        ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    }

    HostConnection open(const QString& user = QStringLiteral("KORVA")) { return HostConnection::open(target_, user); }

    QTemporaryDir dir_;
    QString path_;    // the file, on SQLite
    QString target_;  // the file or the server's URL
};

// A host-database fixture run once per engine: TEST_P(OnEngines<Fixture>, ...).
template <class Base>
class OnEngines : public Base, public ::testing::WithParamInterface<korva::data::Engine> {
protected:
    korva::data::Engine engine() const override { return this->GetParam(); }
};

inline std::string engineTestName(const ::testing::TestParamInfo<korva::data::Engine>& info) { return engineName(info.param); }

#define KORVA_ON_BOTH_ENGINES(Fixture)                                                                                                 \
    INSTANTIATE_TEST_SUITE_P(Engines, Fixture, ::testing::Values(korva::data::Engine::SQLite, korva::data::Engine::PostgreSQL), \
                             hostdb::test::engineTestName)

}  // namespace hostdb::test
