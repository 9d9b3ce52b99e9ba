#pragma once

// A real in-memory SQLite connection standing in for the host's, with stub
// host functions, attached to a Database named "Data_Base"; and the same
// tables and stubs on the test cluster's PostgreSQL, for the cases that run on
// both engines.

#include "PgTestServer.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/Connection.h"
#include "platform/data/Database.h"
#include "platform/data/PgDialect.h"
#include "platform/data/Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korva::data::test {

// Session state of the stub host functions.
struct HostStub {
    QString user = QStringLiteral("TESTE");
    double sysdate = 45292.5;  // 2024-01-01 12:00
    QVariant empresa;          // KORVA.PKG_KORVA.GET_EMPRESA
    int nlsCalls = 0;
    QString roleEnabled;
};

inline void execRaw(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        ADD_FAILURE() << "raw SQL failed: " << (err ? err : "?") << "\n" << sql;
        sqlite3_free(err);
    }
}

inline HostStub* stubOf(sqlite3_context* c) { return static_cast<HostStub*>(sqlite3_user_data(c)); }

inline void registerHostStubs(sqlite3* db, HostStub* stub) {
    auto reg = [&](const char* name, int args, void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
        ASSERT_EQ(sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | SQLITE_DIRECTONLY, stub, fn, nullptr, nullptr, nullptr),
                  SQLITE_OK);
    };
    reg("USER", 0, [](sqlite3_context* c, int, sqlite3_value**) {
        const QByteArray u = stubOf(c)->user.toUtf8();
        sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    });
    reg("SYSDATE", 0, [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_double(c, stubOf(c)->sysdate); });
    reg("SET_ROLE", 2, [](sqlite3_context* c, int, sqlite3_value** v) {
        const char* pwd = reinterpret_cast<const char*>(sqlite3_value_text(v[1]));
        if (!pwd || std::string(pwd) != "Segredo'1") {
            sqlite3_result_error(c, "ORA-01979: missing or invalid password for role 'KORVA_USER'", -1);
            return;
        }
        stubOf(c)->roleEnabled = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v[0])));
        sqlite3_result_null(c);
    });
    reg("KORVA.PKG_KORVA.GET_EMPRESA", 0, [](sqlite3_context* c, int, sqlite3_value**) {
        const QVariant& e = stubOf(c)->empresa;
        if (e.isNull()) sqlite3_result_null(c);
        else sqlite3_result_double(c, e.toDouble());
    });
    reg("KORVA.PKG_KORVA.SET_EMPRESA", 1, [](sqlite3_context* c, int, sqlite3_value** v) {
        stubOf(c)->empresa = sqlite3_value_type(v[0]) == SQLITE_NULL ? QVariant() : QVariant(sqlite3_value_double(v[0]));
        sqlite3_result_null(c);
    });
    reg("KORVA.SET_NLS_PARAMETERS", 0, [](sqlite3_context* c, int, sqlite3_value**) {
        ++stubOf(c)->nlsCalls;
        sqlite3_result_null(c);
    });
    reg("KORVA_FIN.SALDO_ANTERIOR", 2, [](sqlite3_context* c, int, sqlite3_value** v) {
        if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) return sqlite3_result_null(c);
        sqlite3_result_double(c, sqlite3_value_double(v[0]) * 100 + sqlite3_value_double(v[1]));
    });
    reg("KORVA_FIS.PKG_FALHA.FALHA", 0, [](sqlite3_context* c, int, sqlite3_value**) {
        sqlite3_result_error(c, "ORA-20001: Falha de teste", -1);
    });
}

// Opens a fresh in-memory database with the stubs and a few host tables.
inline sqlite3* openHostConnection(HostStub* stub) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    registerHostStubs(db, stub);
    execRaw(db, R"(
        CREATE TABLE "KORVA_FIN.CONTA_CORRENTE" (SEQUENCIAL_CONTA_CORRENTE NUMBER, CODIGO_EMPRESA NUMBER,
            NOME VARCHAR2(60), DIGITO VARCHAR2(2), ATIVA VARCHAR2(1), DATA_ABERTURA DATE, SALDO_INICIAL NUMBER);
        INSERT INTO "KORVA_FIN.CONTA_CORRENTE" VALUES (1, 1, 'Caixa Geral', NULL, 'S', 45000, 10.5);
        INSERT INTO "KORVA_FIN.CONTA_CORRENTE" VALUES (2, 1, 'Banco do Brasil', '7', 'S', 45100.25, 0);
        INSERT INTO "KORVA_FIN.CONTA_CORRENTE" VALUES (3, 2, 'Itaú', 'X', 'N', NULL, NULL);
        CREATE TABLE "KORVA.CLAUSULA_IN" (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100));
        CREATE TABLE "KORVA.KORVA_SESSION" (NAME VARCHAR2(100), N_VALUE NUMBER, C_VALUE VARCHAR2(200));
        CREATE TABLE "KORVA_FIS.EMPRESA" (CODIGO_EMPRESA NUMBER, RAZAO_SOCIAL VARCHAR2(100), LOGOTIPO BLOB);
        INSERT INTO "KORVA_FIS.EMPRESA" VALUES (1, 'Comércio Ação Ltda', x'89504E47');
        INSERT INTO "KORVA_FIS.EMPRESA" VALUES (2, 'outra empresa', NULL);
    )");
    return db;
}

// The same host tables and stubs on PostgreSQL: one database for the test
// program, its rows put back before every test, one session per test.
class PgHost {
public:
    // The database of this program, created on first use; empty without a cluster.
    static const QString& databaseUrl() {
        static const QString url = [] {
            if (!korva::test::PgTestServer::available()) return QString();
            const QString u = korva::test::PgTestServer::createDatabase(QStringLiteral("data"));
            PGconn* conn = korva::test::PgTestServer::connect(u);
            korva::test::PgTestServer::exec(conn, PgDialect::installSql() + QString::fromUtf8(kObjects));
            PQfinish(conn);
            return u;
        }();
        return url;
    }

    // A session on the database with the rows of the SQLite fixture; nullptr without a cluster.
    static PGconn* open() {
        if (databaseUrl().isEmpty()) return nullptr;
        PGconn* conn = korva::test::PgTestServer::connect(databaseUrl());
        korva::test::PgTestServer::exec(conn, QString::fromUtf8(kRows) +
                                                   QStringLiteral("SELECT set_config('%1', 'TESTE', false);").arg(QLatin1String(PgDialect::kUserSetting)));
        return conn;
    }

    // The SET ROLE check of the stubs: the password is "Segredo'1".
    static void installRoleCheck(QString* enabled) {
        Connection::setRoleCheck([enabled](Connection&, const QString& role, const std::optional<QString>& password) {
            if (!password || *password != QStringLiteral("Segredo'1"))
                throw app::DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role 'KORVA_USER'"));
            *enabled = role.toUpper();
        });
    }

private:
    static constexpr const char* kObjects = R"SQL(
CREATE SCHEMA korva; CREATE SCHEMA korva_fin; CREATE SCHEMA korva_fis;
CREATE TABLE korva_fin.conta_corrente (sequencial_conta_corrente numeric, codigo_empresa numeric, nome varchar(60),
    digito varchar(2), ativa varchar(1), data_abertura timestamp(0), saldo_inicial numeric);
CREATE TABLE korva.clausula_in (chave numeric, numero numeric, data timestamp(0), caracter varchar(100));
CREATE TABLE korva.korva_session (name varchar(100), n_value numeric, c_value varchar(200));
CREATE TABLE korva_fis.empresa (codigo_empresa numeric, razao_social varchar(100), logotipo bytea);
CREATE OR REPLACE FUNCTION ora.sysdate() RETURNS timestamp LANGUAGE sql AS $$SELECT timestamp '2024-01-01 12:00:00'$$;
CREATE FUNCTION korva.pkg_korva$get_empresa() RETURNS numeric LANGUAGE sql AS
  $$SELECT nullif(current_setting('korva.empresa', true), '')::numeric$$;
CREATE FUNCTION korva.pkg_korva$set_empresa(e numeric) RETURNS void LANGUAGE sql AS
  $$SELECT set_config('korva.empresa', coalesce(e::text, ''), false)$$;
CREATE FUNCTION korva.set_nls_parameters() RETURNS void LANGUAGE sql AS
  $$SELECT set_config('teste.nls', (coalesce(nullif(current_setting('teste.nls', true), ''), '0')::int + 1)::text, false)$$;
CREATE FUNCTION korva_fin.saldo_anterior(a numeric, b numeric) RETURNS numeric LANGUAGE sql AS 'SELECT a * 100 + b';
CREATE FUNCTION korva_fin.saldo_anterior(a numeric, b timestamp) RETURNS numeric LANGUAGE sql AS
  $$SELECT a * 100 + extract(epoch FROM b - timestamp '1899-12-30') / 86400$$;
CREATE FUNCTION korva_fis.pkg_falha$falha() RETURNS void LANGUAGE plpgsql AS
  $$BEGIN RAISE EXCEPTION 'ORA-20001: Falha de teste'; END$$;
)SQL";
    static constexpr const char* kRows = R"SQL(
TRUNCATE korva_fin.conta_corrente, korva.clausula_in, korva.korva_session, korva_fis.empresa;
INSERT INTO korva_fin.conta_corrente VALUES (1, 1, 'Caixa Geral', NULL, 'S', '2023-03-15 00:00:00', 10.5);
INSERT INTO korva_fin.conta_corrente VALUES (2, 1, 'Banco do Brasil', '7', 'S', '2023-06-23 06:00:00', 0);
INSERT INTO korva_fin.conta_corrente VALUES (3, 2, 'Itaú', 'X', 'N', NULL, NULL);
INSERT INTO korva_fis.empresa VALUES (1, 'Comércio Ação Ltda', '\x89504E47'::bytea);
INSERT INTO korva_fis.empresa VALUES (2, 'outra empresa', NULL);
)SQL";
};

// A host connection attached to Data_Base for the length of a test.
class HostDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = openHostConnection(&stub_);
        database_ = std::make_unique<Database>(QStringLiteral("Data_Base"));
        database_->attachHandle(host_);
    }
    void TearDown() override {
        database_.reset();
        EXPECT_EQ(sqlite3_close(host_), SQLITE_OK) << "the data layer left statements on the host's connection";
        if (pg_) PQfinish(pg_);
        pg_ = nullptr;
        Connection::setRoleCheck({});
    }

    // Runs body on SQLite, then again on PostgreSQL (a fresh session with the
    // same rows) when the test cluster is there. The engine in use is engine_.
    void onBothEngines(const std::function<void()>& body) {
        engine_ = Engine::SQLite;
        {
            SCOPED_TRACE("SQLite");
            body();
        }
        database_->attachHandle(DatabaseHandle());
        pg_ = PgHost::open();
        if (pg_) {
            PgHost::installRoleCheck(&pgRole_);
            database_->attachHandle(DatabaseHandle(pg_));
            engine_ = Engine::PostgreSQL;
            {
                SCOPED_TRACE("PostgreSQL");
                body();
            }
            database_->attachHandle(DatabaseHandle());
            PQfinish(pg_);
            pg_ = nullptr;
        }
        engine_ = Engine::SQLite;
        database_->attachHandle(host_);
    }
    bool onPg() const { return engine_ == Engine::PostgreSQL; }

    // The stubs' session state, on the engine in use.
    int nlsCalls() {
        return onPg() ? korva::test::PgTestServer::value(pg_, QStringLiteral("SELECT current_setting('teste.nls', true)")).toInt()
                      : stub_.nlsCalls;
    }
    QString roleEnabled() const { return onPg() ? pgRole_ : stub_.roleEnabled; }
    // Oracle SQL through the data layer.
    void execSql(const QString& sql) {
        Query q;
        q.setSqlText(sql);
        q.execSql();
    }

    // Rows of a SELECT, each row its columns as Field::asString() joined by '|'.
    QStringList rows(const QString& sql) {
        Query q;
        q.setSqlText(sql);
        q.open();
        return rowsOf(q);
    }
    static QStringList rowsOf(Query& q) {
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList cols;
            for (int i = 0; i < q.fieldCount(); ++i) cols << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
            out << cols.join(u'|');
        }
        return out;
    }
    // The one value of a one-row, one-column SELECT.
    QString value(const QString& expression) {
        const QStringList r = rows(QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM DUAL"));
        return r.size() == 1 ? r.front() : QStringLiteral("<%1 rows>").arg(r.size());
    }

    HostStub stub_;
    sqlite3* host_ = nullptr;
    std::unique_ptr<Database> database_;
    Engine engine_ = Engine::SQLite;
    PGconn* pg_ = nullptr;
    QString pgRole_;
};

}  // namespace korva::data::test
