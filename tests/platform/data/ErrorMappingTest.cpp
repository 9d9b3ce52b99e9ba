#include "platform/data/ErrorMapping.h"

#include "DataTestSupport.h"

#include <gtest/gtest.h>

namespace korva::data::test {
namespace {

TEST(ErrorMapping, SqliteMessagesReadLikeOracles) {
    const struct {
        const char* sqlite;
        const char* oracle;
    } cases[] = {
        {"no such table: KORVA_FIN.NAO_HA", "ORA-00942: table or view does not exist"},
        {"no such column: NOME_X", "ORA-00904: \"NOME_X\": invalid identifier"},
        {"no such function: KORVA_FIN.NAO_HA", "ORA-00904: \"KORVA_FIN.NAO_HA\": invalid identifier"},
        {"table KORVA.CLAUSULA_IN has no column named XX", "ORA-00904: \"XX\": invalid identifier"},
        {"near \"FROM\": syntax error", "ORA-00900: invalid SQL statement (near \"FROM\": syntax error)"},
        {"incomplete input", "ORA-00900: invalid SQL statement (incomplete input)"},
        {"wrong number of arguments to function NVL()", "ORA-00909: invalid number of arguments"},
        {"ambiguous column name: NOME", "ORA-00918: column ambiguously defined"},
        {"UNIQUE constraint failed: T.ID", "ORA-00001: unique constraint (T.ID) violated"},
        {"NOT NULL constraint failed: T.ID", "ORA-01400: cannot insert NULL into (T.ID)"},
        {"database is locked", "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"},
        {"ORA-20001: Título não encontrado", "ORA-20001: Título não encontrado"},
        {"ORA-01979: missing or invalid password for role 'KORVA_USER'", "ORA-01979: missing or invalid password for role 'KORVA_USER'"},
        {"disk I/O error", "ORA-27072: File I/O error (disk I/O error)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorMapping::oracleMessage(QString::fromUtf8(c.sqlite)), QString::fromUtf8(c.oracle)) << c.sqlite;
}

struct Statement {
    const char* sql;
    const char* message;
};

void PrintTo(const Statement& s, std::ostream* os) { *os << s.sql; }

class StatementErrors : public HostDatabaseTest, public ::testing::WithParamInterface<Statement> {};

TEST_P(StatementErrors, ReachTheCallerAsOracleErrors) {
    Query q;
    q.setSqlText(QString::fromUtf8(GetParam().sql));
    try {
        q.open();
        FAIL() << "no error";
    } catch (const app::DatabaseError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
    EXPECT_FALSE(q.active());
}

INSTANTIATE_TEST_SUITE_P(
    Mapped, StatementErrors,
    ::testing::Values(Statement{"SELECT * FROM KORVA_FIN.NAO_EXISTE", "ORA-00942: table or view does not exist"},
                      Statement{"SELECT NAO_EXISTE FROM DUAL", "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
                      Statement{"SELECT korva_fin.nao_existe(1) FROM DUAL", "ORA-00904: \"KORVA_FIN.NAO_EXISTE\": invalid identifier"},
                      Statement{"SELECT FROM DUAL", "ORA-00900: invalid SQL statement (near \"FROM\": syntax error)"},
                      Statement{"SELECT KORVA_FIS.PKG_FALHA.FALHA FROM DUAL", "ORA-20001: Falha de teste"},
                      Statement{"SELECT 1 FROM KORVA_FIN.CONTA_CORRENTE A, KORVA_FIN.CONTA_CORRENTE B WHERE NOME = 'x'",
                                "ORA-00918: column ambiguously defined"}));

}  // namespace
}  // namespace korva::data::test
