#pragma once

// A real in-memory SQLite connection standing in for the host's, with stub
// host functions, attached to a Database named "Data_Base".

#include "platform/data/Database.h"
#include "platform/data/Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <sqlite3.h>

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
};

}  // namespace korva::data::test
