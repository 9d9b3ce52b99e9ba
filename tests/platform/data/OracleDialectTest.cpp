#include "platform/data/OracleDialect.h"

#include "DataTestSupport.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/TempQuery.h"

#include <gtest/gtest.h>

namespace korva::data::test {
namespace {

struct Case {
    const char* sql;
    QStringList expected;  // rows, columns joined by '|'
    // Where PostgreSQL rightly differs: it knows dates from numbers, and a
    // ROWID is the row's address there.
    std::optional<QStringList> postgres = std::nullopt;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.sql; }

class DialectRows : public HostDatabaseTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DialectRows, ReturnsOracleResultsOnBothEngines) {
    const Case& c = GetParam();
    onBothEngines([&] {
        try {
            EXPECT_EQ(rows(QString::fromUtf8(c.sql)), onPg() && c.postgres ? *c.postgres : c.expected);
        } catch (const app::Exception& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
}

const QString N = QStringLiteral("<null>");

INSTANTIATE_TEST_SUITE_P(
    EmptyTextIsNull, DialectRows,
    ::testing::Values(
        Case{"SELECT '' FROM DUAL", {N}},
        Case{"SELECT NVL('', 'x') FROM DUAL", {"x"}},
        Case{"SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE WHERE DIGITO = ''", {"0"}},
        Case{"SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE WHERE DIGITO IS NULL", {"1"}},
        Case{"SELECT NVL(SALDO_INICIAL, 0) FROM KORVA_FIN.CONTA_CORRENTE ORDER BY 1", {"0", "0", "10.5"}}));

INSTANTIATE_TEST_SUITE_P(
    Concatenation, DialectRows,
    ::testing::Values(
        Case{"SELECT 'a' || '' || 'b' FROM DUAL", {"ab"}},
        Case{"SELECT '' || NULL FROM DUAL", {N}},
        Case{"SELECT 'Total: ' || 30 || ' / ' || 2.5 || ' / ' || 0.5 || ' / ' || -0.25 FROM DUAL", {"Total: 30 / 2.5 / .5 / -.25"}},
        Case{"SELECT 'x' || 10 / 4 FROM DUAL", {"x2.5"}},        // / binds tighter
        Case{"SELECT 1 + 2 || 3 FROM DUAL", {"33"}},             // same level as +, from the left
        Case{"SELECT 'a' || NVL(NULL, 'b') || DECODE(1, 1, 'c') FROM DUAL", {"abc"}},
        Case{"SELECT '(' || TO_CHAR(5,'09') || ') ' || 'Empresa' FROM DUAL", {"( 05) Empresa"}},
        Case{"SELECT NOME || ' - ' || DIGITO FROM KORVA_FIN.CONTA_CORRENTE ORDER BY 1",
             {"Banco do Brasil - 7", "Caixa Geral - ", "Itaú - X"}},
        Case{"SELECT CASE WHEN 1 = 1 THEN 'a' || 'b' ELSE 'c' END || '!' FROM DUAL", {"ab!"}},
        Case{"SELECT CASE WHEN NULL || 'x' = 'x' THEN 'a' || NULL || CASE 1 WHEN 1 THEN NULL || 'b' END END FROM DUAL", {"ab"}},
        Case{"SELECT COUNT(*) FROM DUAL WHERE 'a' || NULL = 'a' AND 'b' || 'c' IN ('bc')", {"1"}},
        Case{"SELECT (('p' || 1) || (2 || 'q')) FROM DUAL", {"p12q"}},
        Case{"SELECT CONCAT('a', NULL) FROM DUAL", {"a"}}));

INSTANTIATE_TEST_SUITE_P(
    Decode, DialectRows,
    ::testing::Values(
        Case{"SELECT DECODE(NULL, NULL, 'nulo', 'outro') FROM DUAL", {"nulo"}},
        Case{"SELECT DECODE(2, 1, 'um', 2, 'dois', 'outro') FROM DUAL", {"dois"}},
        Case{"SELECT DECODE(3, 1, 'um', 2, 'dois') FROM DUAL", {N}},
        Case{"SELECT DECODE(3, 1, 'um', 'outro') FROM DUAL", {"outro"}},
        Case{"SELECT DECODE(0.1 + 0.2, 0.3, 'igual', 'diferente') FROM DUAL", {"igual"}},
        Case{"SELECT DECODE('1', 1, 'numero', 'texto') FROM DUAL", {"numero"}},
        Case{"SELECT DECODE(1, '1.0', 'igual', 'diferente') FROM DUAL", {"diferente"}},  // compared as text
        Case{"SELECT DECODE(1.0, 1, 'igual') FROM DUAL", {"igual"}},
        Case{"SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE WHERE CODIGO_EMPRESA = DECODE(0, 0, CODIGO_EMPRESA, 0) ORDER BY 1",
             {"Banco do Brasil", "Caixa Geral", "Itaú"}}));

INSTANTIATE_TEST_SUITE_P(
    NamesAndPseudoColumns, DialectRows,
    ::testing::Values(
        Case{"select nome from korva_fin.conta_corrente where sequencial_conta_corrente = 1", {"Caixa Geral"}},
        Case{"SELECT Korva_Fin.Saldo_Anterior(2, 5) FROM DUAL", {"205"}},
        Case{"select korva.pkg_korva.Get_Empresa EMPRESA from dual", {N}},
        Case{"SELECT korva_fin.conta_corrente.nome FROM korva_fin.conta_corrente WHERE "
             "korva_fin.conta_corrente.sequencial_conta_corrente = 2",
             {"Banco do Brasil"}},
        Case{"SELECT \"KORVA_FIN\".\"CONTA_CORRENTE\".NOME FROM \"KORVA_FIN\".\"CONTA_CORRENTE\" WHERE ROWID = "
             "(SELECT C.ROWID FROM KORVA_FIN.CONTA_CORRENTE C WHERE C.SEQUENCIAL_CONTA_CORRENTE = 3)",
             {"Itaú"}},
        Case{"SELECT DUMMY FROM DUAL", {"X"}},
        Case{"SELECT COUNT(*) FROM DUAL D WHERE D.DUMMY = 'X'", {"1"}},
        Case{"SELECT USER FROM DUAL", {"TESTE"}},
        Case{"SELECT SYSDATE + 1, TRUNC(SYSDATE) FROM DUAL", {"45293.5|45292"}, QStringList{"2024-01-02 12:00:00|2024-01-01"}},
        Case{"SELECT TO_CHAR(SYSDATE, 'dd/mm/yyyy hh24:mi:ss') FROM DUAL", {"01/01/2024 12:00:00"}},
        Case{"SELECT ROWID, NOME FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 2", {"2|Banco do Brasil"},
             QStringList{"(0,2)|Banco do Brasil"}},
        Case{"SELECT /*PRG#9144*/ 1 -- comentário\nFROM DUAL", {"1"}}));

INSTANTIATE_TEST_SUITE_P(
    Clauses, DialectRows,
    ::testing::Values(
        Case{"SELECT 7 / 2, 10 / 4 * 2, -7 / 2 FROM DUAL", {"3.5|5|-3.5"}},
        Case{"SELECT DIGITO FROM KORVA_FIN.CONTA_CORRENTE ORDER BY DIGITO", {"7", "X", N}},
        Case{"SELECT DIGITO FROM KORVA_FIN.CONTA_CORRENTE ORDER BY DIGITO DESC", {N, "X", "7"}},
        Case{"SELECT * FROM (SELECT DIGITO, NOME FROM KORVA_FIN.CONTA_CORRENTE) ORDER BY 1 ASC, NOME", {"7|Banco do Brasil", "X|Itaú", "<null>|Caixa Geral"}},
        Case{"SELECT 1 FROM DUAL MINUS SELECT 1 FROM DUAL", {}},
        Case{"SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE WHERE NOME LIKE 'caixa%'", {"0"}},
        Case{"SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE WHERE NOME LIKE 'Caixa%'", {"1"}},
        Case{"SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE WHERE DATA_ABERTURA + 100 < TO_DATE('2023-06-24', 'YYYY-MM-DD')", {"1"}},
        Case{"SELECT E.RAZAO_SOCIAL, C.NOME FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_FIN.CONTA_CORRENTE C "
             "ON C.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND C.ATIVA = 'N' ORDER BY 1",
             {"Comércio Ação Ltda|<null>", "outra empresa|Itaú"}},
        Case{"SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE WHERE DIGITO IN (SELECT CI.CARACTER FROM KORVA.CLAUSULA_IN CI "
             "WHERE CI.CHAVE = 1)",
             {}},
        Case{"SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE;", {"Caixa Geral", "Banco do Brasil", "Itaú"}}));

// The report's statements use these shapes (caption suffix, company list).
INSTANTIATE_TEST_SUITE_P(
    ReportShapes, DialectRows,
    ::testing::Values(
        Case{"SELECT DECODE(NVL(1, 0), 0, '', DECODE(30, 1, '(Até 1 dia*)', '(Até ' || 30 || ' dias*)')) FROM DUAL",
             {"(Até 30 dias*)"}},
        Case{"SELECT DECODE(NVL(NULL, 0), 0, '', '*') FROM DUAL", {N}},
        Case{"SELECT /*PRG#9144*/ * FROM( SELECT CODIGO_EMPRESA, '(' || TO_CHAR(E.CODIGO_EMPRESA,'09') || ') ' || RAZAO_SOCIAL "
             "EMPRESA, RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA E UNION SELECT 0, '(' || TO_CHAR(0,'09') || ') ' || '<Todas>', "
             "'<Todas>' FROM DUAL ) ORDER BY RAZAO_SOCIAL",
             {"0|( 00) <Todas>|<Todas>", "1|( 01) Comércio Ação Ltda|Comércio Ação Ltda", "2|( 02) outra empresa|outra empresa"}},
        Case{"SELECT 'Tabela Preço ' || NULL || ' -  ' || NULL FROM DUAL", {"Tabela Preço  -  "}}));

// ---- statements that change data ----------------------------------------------

class DialectExec : public HostDatabaseTest {
protected:
    void exec(const QString& sql) { execSql(sql); }
    int clausulaRows() { return rows(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")).front().toInt(); }
    void fillClausula() {
        for (const char* row : {"1, 'X'", "1, 'Y'", "2, 'Z'"})
            exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (%1)").arg(QLatin1String(row)));
    }
    bool inTransaction() { return database_->connection().inTransaction(); }
};

TEST_F(DialectExec, DeleteWithoutFrom) {
    onBothEngines([&] {
        fillClausula();
        exec(QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = 1"));
        EXPECT_EQ(clausulaRows(), 1);
        exec(QStringLiteral("delete korva.clausula_in"));
        EXPECT_EQ(clausulaRows(), 0);
    });
}

TEST_F(DialectExec, InsertIntoQualifiedTableWithColumnList) {
    onBothEngines([&] {
        exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( 1 , 'X' )"));
        EXPECT_EQ(rows(QStringLiteral("SELECT CHAVE, CARACTER FROM KORVA.CLAUSULA_IN")), QStringList{"1|X"});
    });
}

TEST_F(DialectExec, BlocksRunProceduresAndDmlInOrder) {
    onBothEngines([&] {
        fillClausula();
        exec(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
        EXPECT_EQ(nlsCalls(), 1);
        exec(QStringLiteral("BEGIN  KORVA.SET_NLS_PARAMETERS;  DELETE KORVA.CLAUSULA_IN;END;"));
        EXPECT_EQ(nlsCalls(), 2);
        EXPECT_EQ(clausulaRows(), 0);
        exec(QStringLiteral("BEGIN NULL; END;"));

        TempQuery q;
        q->setSqlText(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
        q->paramByName(QStringLiteral("EMPRESA")).setAsFloat(3);
        q->execSql();
        if (!onPg()) EXPECT_EQ(stub_.empresa, QVariant(3.0));
        EXPECT_EQ(value(QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA")), QStringLiteral("3"));
    });
}

TEST_F(DialectExec, FailingBlockLeavesNothingBehind) {
    onBothEngines([&] {
        fillClausula();
        try {
            exec(QStringLiteral("BEGIN DELETE KORVA.CLAUSULA_IN; KORVA_FIS.PKG_FALHA.FALHA; END;"));
            FAIL() << "the block should fail";
        } catch (const app::DatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("ORA-20001: Falha de teste"));
        }
        EXPECT_EQ(clausulaRows(), 3);
        EXPECT_FALSE(inTransaction()) << "no transaction may stay open";
    });
}

TEST_F(DialectExec, FailingBlockInsideATransactionUndoesOnlyItself) {
    onBothEngines([&] {
        fillClausula();
        exec(QStringLiteral("SAVEPOINT ANTES"));  // opens a transaction on both engines
        exec(QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = 2"));
        EXPECT_THROW(exec(QStringLiteral("BEGIN DELETE KORVA.CLAUSULA_IN; KORVA_FIS.PKG_FALHA.FALHA; END;")), app::DatabaseError);
        EXPECT_THROW(exec(QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = 1 / 0")), app::DatabaseError);
        EXPECT_TRUE(inTransaction());
        EXPECT_EQ(clausulaRows(), 2) << "the transaction goes on with what came before the failures";
        exec(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(clausulaRows(), 3);
    });
}

TEST_F(DialectExec, SetRoleCallsSetRoleAndNeverShowsThePassword) {
    onBothEngines([&] {
        exec(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY \"Segredo'1\""));
        EXPECT_EQ(roleEnabled(), QStringLiteral("KORVA_USER"));
        for (const char* sql : {"SET ROLE korva_user IDENTIFIED BY Errada7", "SET ROLE KORVA_USER IDENTIFIED Errada7",
                                "SET ROLE KORVA_USER IDENTIFIED BY 'Errada7'"}) {
            try {
                exec(QString::fromUtf8(sql));
                ADD_FAILURE() << sql;
            } catch (const app::DatabaseError& e) {
                EXPECT_FALSE(e.message().contains(QStringLiteral("Errada7"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-0"))) << e.message().toStdString();
            }
        }
    });
}

TEST_F(DialectExec, CommitAndRollbackWhileAutocommittingDoNothing) {
    onBothEngines([&] {
        exec(QStringLiteral("COMMIT"));
        exec(QStringLiteral("ROLLBACK WORK"));
        EXPECT_FALSE(inTransaction());
    });
}

// ---- what the dialect refuses ----------------------------------------------------

struct Refused {
    const char* sql;
    const char* message;  // the error starts with this
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.sql; }

class DialectRefuses : public HostDatabaseTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(DialectRefuses, WithAClearErrorOnBothEngines) {
    onBothEngines([&] {
        TempQuery q;
        q->setSqlText(QString::fromUtf8(GetParam().sql));
        try {
            if (q->sqlText().startsWith(QLatin1String("SELECT"))) q->open();
            else q->execSql();
            ADD_FAILURE() << "accepted";
        } catch (const app::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(GetParam().message))) << e.message().toStdString();
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Constructs, DialectRefuses,
    ::testing::Values(
        Refused{"SELECT 1 FROM KORVA_FIN.CONTA_CORRENTE A, KORVA_FIS.EMPRESA B WHERE A.CODIGO_EMPRESA = B.CODIGO_EMPRESA(+)",
                "ORA-03001: unimplemented feature: outer join operator (+)"},
        Refused{"SELECT ROWNUM FROM DUAL", "ORA-03001: unimplemented feature: ROWNUM"},
        Refused{"SELECT 1 FROM DUAL CONNECT BY LEVEL < 3", "ORA-03001: unimplemented feature: CONNECT BY"},
        Refused{"SELECT DATE '2024-01-01' FROM DUAL", "ORA-03001: unimplemented feature: DATE literal"},
        Refused{"SELECT CURRENT_DATE FROM DUAL", "ORA-03001: unimplemented feature: CURRENT_DATE"},
        Refused{"SELECT q'[texto]' FROM DUAL", "ORA-03001: unimplemented feature: string literal prefix"},
        Refused{"SELECT 1 FROM KORVA_FIS.EMPRESA@REMOTO", "ORA-03001: unimplemented feature: database link"},
        Refused{"SELECT ? FROM DUAL", "ORA-03001: unimplemented feature: positional parameter"},
        Refused{"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL", "ORA-00911: invalid character"},
        Refused{"SELECT PRIOR || 'x' FROM DUAL", "ORA-03001: unimplemented feature: ||"},
        Refused{"DECLARE X NUMBER; BEGIN NULL; END;", "ORA-03001: unimplemented feature: PL/SQL DECLARE"},
        Refused{"BEGIN X := 1; END;", "ORA-03001: unimplemented feature: PL/SQL assignment"},
        Refused{"BEGIN IF 1 = 1 THEN NULL; END IF; END;", "ORA-03001: unimplemented feature: PL/SQL statement IF"},
        Refused{"BEGIN KORVA.SET_NLS_PARAMETERS END;", "ORA-00900: invalid SQL statement (missing ; before END)"},
        Refused{"BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1) + 1; END;", "ORA-03001: unimplemented feature: PL/SQL statement starting with"},
        Refused{"BEGIN KORVA.SET_NLS_PARAMETERS;", "ORA-00900: invalid SQL statement"},
        Refused{"SELECT 1 FROM DUAL WHERE (1 = 1", "ORA-00907: missing right parenthesis"},
        Refused{"SELECT 'abc FROM DUAL", "ORA-01756: quoted string not properly terminated"},
        Refused{"SELECT \"NOME FROM DUAL", "ORA-01740"},
        Refused{"SELECT 1 /* sem fim FROM DUAL", "ORA-01742"},
        Refused{"SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE ORDER BY \"NAO_EXISTE\"", "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
        Refused{"   ", "ORA-00900: invalid SQL statement"}));

// ---- the rewriting itself ----------------------------------------------------------

QString translated(const QString& sql) {
    const Translation t = OracleDialect::translate(sql, [](const QString& name) { return name == QLatin1String("KORVA.PKG_KORVA.GET_EMPRESA"); });
    QStringList parts;
    for (const QByteArray& s : t.statements) parts << QString::fromUtf8(s);
    return parts.join(QStringLiteral(" ;; "));
}

TEST(OracleDialectTranslate, BindVariablesBecomeUpperCaseNamedParameters) {
    EXPECT_EQ(translated(QStringLiteral("select :Empresa, :empresa, :1 from x where y = ':nao'")),
              QStringLiteral("SELECT :EMPRESA, :EMPRESA, :1 FROM X WHERE Y = ':nao'"));
}

TEST(OracleDialectTranslate, DottedNamesByWhatTheyName) {
    EXPECT_EQ(translated(QStringLiteral("SELECT x FROM korva_fin.conta_corrente WHERE c = korva.pkg_korva.get_empresa")),
              QStringLiteral("SELECT X FROM \"KORVA_FIN.CONTA_CORRENTE\" WHERE C = \"KORVA.PKG_KORVA.GET_EMPRESA\"()"));
    EXPECT_EQ(translated(QStringLiteral("SELECT korva_mat.retorna_op_aberta(:codigo_empresa,:data) retorno_op FROM t")),
              QStringLiteral("SELECT \"KORVA_MAT.RETORNA_OP_ABERTA\"(:CODIGO_EMPRESA,:DATA) RETORNO_OP FROM T"));
    EXPECT_EQ(translated(QStringLiteral("SELECT other.t.c, \"Mixed\" FROM other.t")),
              QStringLiteral("SELECT OTHER.T.C, \"Mixed\" FROM OTHER.T"));
}

TEST(OracleDialectTranslate, BlocksSplitIntoCalls) {
    EXPECT_EQ(translated(QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                                        "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;")),
              QStringLiteral("SELECT \"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"() ;;   DELETE FROM "
                             "\"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO\""));
}

TEST(OracleDialectTranslate, SetRoleQuotesItsLiteralsAndIsNeverCached) {
    const Translation t = OracleDialect::translate(QStringLiteral("SET ROLE korva_user IDENTIFIED BY \"a'b\";"), {});
    EXPECT_EQ(t.kind, Translation::SetRole);
    EXPECT_FALSE(t.cacheable);
    ASSERT_EQ(t.statements.size(), 1u);
    EXPECT_EQ(t.statements.front(), QByteArray("SELECT SET_ROLE('KORVA_USER', 'a''b')"));
}

TEST(OracleDialectTranslate, LongConcatenationChainsStayWithinSqliteArgumentLimit) {
    QStringList parts;
    for (int i = 0; i < 250; ++i) parts << QStringLiteral("'%1'").arg(i % 10);
    const QString sql = translated(QStringLiteral("SELECT ") + parts.join(QStringLiteral(" || ")) + QStringLiteral(" FROM T"));
    // Calls of 100, 100 and 50 operands under one call of the three: shallow, whatever the length.
    EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT ORA_CONCAT(ORA_CONCAT('0', '1'"))) << sql.left(80).toStdString();
    EXPECT_EQ(sql.count(QStringLiteral("ORA_CONCAT(")), 4) << sql.toStdString();
    EXPECT_TRUE(sql.endsWith(QStringLiteral("'9')) FROM T"))) << sql.right(80).toStdString();
}

TEST_F(DialectExec, LongConcatenationRuns) {
    QStringList parts;
    for (int i = 0; i < 250; ++i) parts << QString::number(i % 10);
    QString expected;
    for (int i = 0; i < 250; ++i) expected += QString::number(i % 10);
    onBothEngines([&] { EXPECT_EQ(value(parts.join(QStringLiteral(" || "))), expected); });
}

}  // namespace
}  // namespace korva::data::test
