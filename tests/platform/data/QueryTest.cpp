#include "platform/data/Query.h"

#include "DataTestSupport.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/ConnectionContext.h"
#include "platform/data/TempQuery.h"

#include <QDate>
#include <gtest/gtest.h>

namespace korva::data::test {
namespace {

class QueryTest : public HostDatabaseTest {};

TEST_F(QueryTest, OneValuePerNameForEveryOccurrenceInAnyCase) {
    onBothEngines([&] {
        Query q;
        q.setSql({QStringLiteral("SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE"),
                  QStringLiteral(" WHERE CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, CODIGO_EMPRESA, :codigo_empresa)"),
                  QStringLiteral("   AND (:Ativa IS NULL OR ATIVA = :ATIVA)"), QStringLiteral(" ORDER BY NOME")});
        EXPECT_EQ(q.paramCount(), 2);
        q.paramByName(QStringLiteral("Codigo_Empresa")).setAsFloat(1);
        q.open();
        EXPECT_EQ(rowsOf(q), (QStringList{"Banco do Brasil", "Caixa Geral"})) << "an unbound :ATIVA is NULL";
        q.close();
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(0);
        q.paramByName(QStringLiteral("ativa")).setAsString(QStringLiteral("N"));
        q.open();
        EXPECT_EQ(rowsOf(q), QStringList{"Itaú"});
    });
}

TEST_F(QueryTest, ValuesAreTypedAndNeverBecomeStatementText) {
    onBothEngines([&] {
        Query q;
        // The engine's own name of the bound type: an integer stays an integer.
        q.setSqlText(QStringLiteral("SELECT :F, :F + 1, :f || '', :T, :I, %1(:I), :D, TO_CHAR(:D, 'dd/mm/yyyy'), :E, :N FROM DUAL")
                         .arg(onPg() ? QStringLiteral("PG_TYPEOF") : QStringLiteral("TYPEOF")));
        q.paramByName(QStringLiteral("F")).setAsFloat(2.5);
        q.paramByName(QStringLiteral("T")).setAsString(QStringLiteral("O'Brien'); DELETE KORVA.CLAUSULA_IN; --"));
        q.paramByName(QStringLiteral("I")).setAsInteger(7);
        q.paramByName(QStringLiteral("D")).setValue(QDate(2024, 1, 1), ParamType::Date);
        q.paramByName(QStringLiteral("E")).setAsString(QString());  // Oracle binds '' as NULL
        q.paramByName(QStringLiteral("N")).setAsFloat(1);
        q.paramByName(QStringLiteral("N")).clear();
        q.open();
        EXPECT_EQ(rowsOf(q), QStringList{onPg() ? "2.5|3.5|2.5|O'Brien'); DELETE KORVA.CLAUSULA_IN; --|7|bigint|2024-01-01|01/01/2024|<null>|<null>"
                                                : "2.5|3.5|2.5|O'Brien'); DELETE KORVA.CLAUSULA_IN; --|7|integer|45292|01/01/2024|<null>|<null>"});
    });
}

TEST_F(QueryTest, ParamSetters) {
    Param p(QStringLiteral("X"));
    p.setValue(QDateTime(QDate(1899, 12, 29), QTime(6, 0)), ParamType::Date);
    EXPECT_DOUBLE_EQ(p.asFloat(), -1.25);
    p.setValue(QStringLiteral("12"), ParamType::Integer);
    EXPECT_EQ(p.type(), ParamType::Integer);
    EXPECT_EQ(p.asInteger(), 12);
    p.setValue(QVariant(3.5));
    EXPECT_EQ(p.type(), ParamType::Float);
    p.setValue(QVariant(), ParamType::String);
    EXPECT_TRUE(p.isNull());
    EXPECT_THROW(p.setValue(QStringLiteral("doze"), ParamType::Float), app::Exception);
    EXPECT_TRUE(p.isNull()) << "a refused value leaves NULL, not half a value";
}

TEST_F(QueryTest, BindingANameTheStatementLacksFails) {
    Query q;
    q.setSqlText(QStringLiteral("SELECT :A FROM DUAL WHERE ':B' = ':B'"));
    EXPECT_THROW(q.paramByName(QStringLiteral("B")), app::Exception);
    EXPECT_EQ(q.findParam(QStringLiteral("b")), nullptr);
    EXPECT_NE(q.findParam(QStringLiteral("a")), nullptr);
}

TEST_F(QueryTest, ParamsSurviveEditsForNamesStillThere) {
    onBothEngines([&] {
        Query q;
        q.setSqlText(QStringLiteral("SELECT :A, :B FROM DUAL"));
        q.paramByName(QStringLiteral("A")).setAsInteger(1);
        q.paramByName(QStringLiteral("B")).setAsInteger(2);
        q.deleteLine(0);
        q.addLine(QStringLiteral("SELECT :A, :C"));
        q.addLine(QStringLiteral("FROM DUAL"));
        EXPECT_EQ(q.findParam(QStringLiteral("B")), nullptr);
        EXPECT_TRUE(q.paramByName(QStringLiteral("C")).isNull());
        q.open();
        EXPECT_EQ(rowsOf(q), QStringList{"1|<null>"});
    });
}

TEST_F(QueryTest, NumericParameterNames) {
    onBothEngines([&] {
        Query q;
        q.setSqlText(QStringLiteral("select UPPER(:1) mensagem from dual"));
        q.paramByName(QStringLiteral("1")).setAsString(QStringLiteral("ora-00942"));
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("mensagem")).asString(), QStringLiteral("ORA-00942"));
    });
}

TEST_F(QueryTest, StatementLinesAndChangesClose) {
    onBothEngines([&] {
        Query q;
        q.addLine(QStringLiteral("SELECT NOME"));
        q.addLine(QStringLiteral("FROM KORVA_FIN.CONTA_CORRENTE"));
        q.insertLine(1, QStringLiteral(", DIGITO"));
        EXPECT_EQ(q.sqlText(), QStringLiteral("SELECT NOME\n, DIGITO\nFROM KORVA_FIN.CONTA_CORRENTE"));
        EXPECT_EQ(q.lineCount(), 3);
        EXPECT_EQ(q.line(1), QStringLiteral(", DIGITO"));
        q.open();
        EXPECT_TRUE(q.active());
        q.addLine(QStringLiteral("ORDER BY NOME"));
        EXPECT_FALSE(q.active()) << "changing the statement closes the query";
        EXPECT_THROW(q.deleteLine(7), app::Exception);
        q.clearSql();
        EXPECT_EQ(q.lineCount(), 0);
    });
}

TEST_F(QueryTest, FieldsByNameAndKind) {
    onBothEngines([&] {
        Query q;
        q.setSqlText(QStringLiteral("SELECT C.ROWID, C.NOME, C.DATA_ABERTURA, C.SALDO_INICIAL, COUNT(*) OVER () N, SYSDATE \"Data\", "
                                    "E.LOGOTIPO, NULL VAZIO FROM KORVA_FIN.CONTA_CORRENTE C JOIN KORVA_FIS.EMPRESA E ON "
                                    "E.CODIGO_EMPRESA = C.CODIGO_EMPRESA WHERE C.SEQUENCIAL_CONTA_CORRENTE = 2"));
        q.open();
        ASSERT_EQ(q.fieldCount(), 8);
        EXPECT_EQ(q.field(5).fieldName(), QStringLiteral("Data")) << "a quoted alias keeps its case";
        EXPECT_EQ(q.field(1).fieldName(), QStringLiteral("NOME"));
        EXPECT_EQ(&q.fieldByName(QStringLiteral("nome")), &q.field(1));
        EXPECT_EQ(q.findField(QStringLiteral("NAO_HA")), nullptr);
        try {
            q.fieldByName(QStringLiteral("NAO_HA"));
            FAIL();
        } catch (const app::Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Field 'NAO_HA' not found"));
        }
        // SQLite tells a date only by the column's declared type; PostgreSQL by every value's.
        const Field::Kind kinds[] = {Field::Text, Field::Text, Field::Date, Field::Float, Field::Integer,
                                     onPg() ? Field::Date : Field::Float, Field::Blob, Field::Text};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(q.field(i).kind(), kinds[i]) << q.field(i).fieldName().toStdString();

        EXPECT_EQ(q.field(0).value(), QVariant(onPg() ? QStringLiteral("(0,2)") : QStringLiteral("2")));
        EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_ABERTURA")).asString(), QStringLiteral("2023-06-23 06:00:00"));
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("DATA_ABERTURA")).asDateTime(), 45100.25);
        EXPECT_EQ(q.fieldByName(QStringLiteral("SALDO_INICIAL")).asString(), QStringLiteral("0"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 1);
        EXPECT_EQ(q.fieldByName(QStringLiteral("LOGOTIPO")).asBytes(), QByteArray("\x89PNG"));
        const Field& empty = q.fieldByName(QStringLiteral("VAZIO"));
        EXPECT_TRUE(empty.isNull());
        EXPECT_EQ(empty.asFloat(), 0.0);
        EXPECT_EQ(empty.asInteger(), 0);
        EXPECT_EQ(empty.asString(), QString());
        EXPECT_FALSE(empty.value().isValid());
        EXPECT_THROW(q.fieldByName(QStringLiteral("NOME")).asFloat(), app::Exception);

        Field::setDateFormatter([](double d) { return QStringLiteral("dia ") + QString::number(d, 'f', 2); });
        EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_ABERTURA")).asString(), QStringLiteral("dia 45100.25"));
        Field::setDateFormatter(nullptr);
        EXPECT_EQ(q.fieldByName(QStringLiteral("Data")).asDateTime(), 45292.5);

        q.field(1).setDisplayName(QStringLiteral("Nome da conta"));
        q.close();
        q.open();
        EXPECT_EQ(q.field(1).displayName(), QStringLiteral("Nome da conta")) << "reopening the same columns keeps the fields";
    });
}

TEST_F(QueryTest, NavigationAndEmptiness) {
    onBothEngines([&] {
        Query q;
        q.setSqlText(QStringLiteral("SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE WHERE CODIGO_EMPRESA = :E ORDER BY NOME"));
        EXPECT_THROW(q.next(), app::Exception);
        q.paramByName(QStringLiteral("E")).setAsInteger(1);
        q.open();
        EXPECT_FALSE(q.isEmpty());
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Banco do Brasil"));
        q.next();
        q.next();
        EXPECT_TRUE(q.eof());
        EXPECT_EQ(q.recNo(), 2);
        EXPECT_TRUE(q.fieldByName(QStringLiteral("NOME")).isNull()) << "past the last row nothing is current";
        q.next();
        EXPECT_TRUE(q.eof());
        q.first();
        EXPECT_FALSE(q.eof());
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Banco do Brasil"));
        q.close();
        q.paramByName(QStringLiteral("E")).setAsInteger(9);
        q.open();
        EXPECT_TRUE(q.isEmpty());
        EXPECT_TRUE(q.eof());
    });
}

TEST_F(QueryTest, AfterOpenFiresOnEverySuccessfulOpen) {
    onBothEngines([&] {
        Query q;
        int calls = 0;
        QString firstRow;
        q.setAfterOpen([&](Query& self) {
            ++calls;
            firstRow = self.field(0).asString();
        });
        int opened = 0;
        QObject::connect(&q, &Query::opened, [&] { ++opened; });
        q.setSqlText(QStringLiteral("SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE ORDER BY NOME"));
        q.open();
        q.open();  // already open: nothing happens
        q.close();
        q.open();
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(opened, 2);
        EXPECT_EQ(firstRow, QStringLiteral("Banco do Brasil"));
        q.setSqlText(QStringLiteral("SELECT NAO_HA FROM DUAL"));
        EXPECT_THROW(q.open(), app::DatabaseError);
        EXPECT_EQ(calls, 2);
        EXPECT_FALSE(q.active());
    });
}

TEST_F(QueryTest, OpenRefusesStatementsWithoutRowsAndRunsNothing) {
    onBothEngines([&] {
        execSql(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE) VALUES (1)"));
        Query q;
        q.setSqlText(QStringLiteral("DELETE KORVA.CLAUSULA_IN"));
        EXPECT_THROW(q.open(), app::DatabaseError);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")), QStringList{"1"});
        q.execSql();
        EXPECT_EQ(q.rowsAffected(), 1);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")), QStringList{"0"});
    });
}

TEST_F(QueryTest, ExecSqlRunsASelectToItsEnd) {
    onBothEngines([&] {
        Query q;
        q.setSqlText(QStringLiteral("SELECT KORVA.SET_NLS_PARAMETERS FROM KORVA_FIN.CONTA_CORRENTE"));
        q.execSql();
        EXPECT_EQ(nlsCalls(), 3);
        EXPECT_FALSE(q.active());
    });
}

// Counts its calls, so a test can see how many rows SQLite produced.
void countingIdentity(sqlite3_context* c, int, sqlite3_value** v) {
    ++*static_cast<int*>(sqlite3_user_data(c));
    sqlite3_result_value(c, v[0]);
}

TEST_F(QueryTest, RowsAreFetchedLazily) {
    int calls = 0;
    ASSERT_EQ(sqlite3_create_function_v2(host_, "COUNTED", 1, SQLITE_UTF8, &calls, countingIdentity, nullptr, nullptr, nullptr), SQLITE_OK);
    Query q;
    q.setSqlText(QStringLiteral("WITH RECURSIVE R(N) AS (SELECT 1 FROM DUAL UNION ALL SELECT N + 1 FROM R WHERE N < 1000000) "
                                "SELECT COUNTED(N) N FROM R"));
    q.open();
    EXPECT_EQ(calls, 1) << "the first row must arrive before the rest is produced";
    EXPECT_EQ(q.field(0).asInteger(), 1);
    q.next();
    q.next();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(q.field(0).asInteger(), 3);
    q.close();
    EXPECT_EQ(calls, 3);
}

TEST_F(QueryTest, PreparedStatementsAreReusedPerConnection) {
    ConnectionContext* context = ConnectionContext::find(host_);
    ASSERT_NE(context, nullptr);
    const QString sql = QStringLiteral("SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE WHERE CODIGO_EMPRESA = :E");
    Query a, b;
    a.setSqlText(sql);
    b.setSqlText(sql);
    a.paramByName(QStringLiteral("E")).setAsInteger(1);
    b.paramByName(QStringLiteral("E")).setAsInteger(2);
    a.open();
    const int prepared = context->preparedCount();
    a.close();
    a.open();
    EXPECT_EQ(context->preparedCount(), prepared) << "the same text reopened reuses its statement";
    b.open();  // a holds the statement: b gets one of its own
    EXPECT_EQ(context->preparedCount(), prepared + 1);
    EXPECT_EQ(rowsOf(a).size(), 2);
    EXPECT_EQ(rowsOf(b), QStringList{"Itaú"});
    a.close();
    b.close();
    EXPECT_EQ(context->idleCount(), 1);

    for (int i = 0; i < ConnectionContext::kMaxIdleStatements + 10; ++i) {
        TempQuery t;
        t->setSqlText(QStringLiteral("SELECT %1 FROM DUAL").arg(i));
        t->open();
    }
    EXPECT_LE(context->idleCount(), ConnectionContext::kMaxIdleStatements);
}

TEST_F(QueryTest, UnknownDatabaseName) {
    Query q;
    q.setDatabaseName(QStringLiteral("Outra_Base"));
    q.setSqlText(QStringLiteral("SELECT 1 FROM DUAL"));
    try {
        q.open();
        FAIL();
    } catch (const app::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unknown database: Outra_Base"));
    }
    TempQuery t(QStringLiteral("data_base"));
    t->setSqlText(QStringLiteral("SELECT 1 FROM DUAL"));
    t->open();
    EXPECT_TRUE(t->active()) << "database names match without regard to case";
}

TEST_F(QueryTest, LookupStatementLayoutWithBoundSearchWord) {
    onBothEngines([&] {
        // The lookup dialogs wrap the caller's statement and add a WHERE and an ORDER BY.
        Query q;
        q.setSql({QStringLiteral("SELECT * FROM ("),
                  QStringLiteral("SELECT /*PRG#9144*/ ROWID, NOME \"Nome Conta\", SEQUENCIAL_CONTA_CORRENTE \"Código\" FROM "
                                 "KORVA_FIN.CONTA_CORRENTE"),
                  QStringLiteral(")"), QStringLiteral("/* Clausula WHERE */"), QStringLiteral("WHERE UPPER(\"Nome Conta\") LIKE :P"),
                  QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"Código\" DESC")});
        q.paramByName(QStringLiteral("P")).setAsString(QStringLiteral("%A%"));
        q.open();
        EXPECT_EQ(q.field(1).fieldName(), QStringLiteral("Nome Conta"));
        const QStringList expected = onPg() ? QStringList{"(0,3)|Itaú|3", "(0,2)|Banco do Brasil|2", "(0,1)|Caixa Geral|1"}
                                            : QStringList{"3|Itaú|3", "2|Banco do Brasil|2", "1|Caixa Geral|1"};
        EXPECT_EQ(rowsOf(q), expected);
        q.close();
        q.paramByName(QStringLiteral("P")).setAsString(QStringLiteral("%'%"));
        q.open();
        EXPECT_TRUE(q.isEmpty());
    });
}

}  // namespace
}  // namespace korva::data::test

namespace korva::data::test {
namespace {

TEST_F(QueryTest, ReportShapedStatement) {
    onBothEngines([&] {
        // Nested single-row sources cross-joined, host functions per row, the
        // company filter idiom, date arithmetic on a bound date and the caption.
        Query q;
        q.setSql({QStringLiteral("SELECT /*PRG#9144*/ X.SALDO_BANCO, X.SALDO_CAIXA, X.SALDO_BANCO + X.SALDO_CAIXA SALDO_ATIVO,"),
                  QStringLiteral("       USER P_USUARIO,"),
                  QStringLiteral("       DECODE(NVL(:LONGO_PRAZO, 0), 0, '', DECODE(:DIAS, 1, '(Até 1 dia*)', '(Até ' || :DIAS || ' dias*)')) DESCRICAO"),
                  QStringLiteral("  FROM (SELECT B.SALDO_BANCO, C.SALDO_CAIXA"),
                  QStringLiteral("          FROM (SELECT NVL(SUM(NVL(KORVA_FIN.SALDO_ANTERIOR(C.SEQUENCIAL_CONTA_CORRENTE, :DATA_BASE + 1), 0)), 0) SALDO_BANCO"),
                  QStringLiteral("                  FROM KORVA_FIN.CONTA_CORRENTE C"),
                  QStringLiteral("                 WHERE C.DIGITO IS NOT NULL AND C.ATIVA = 'S'"),
                  QStringLiteral("                   AND C.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, C.CODIGO_EMPRESA, :CODIGO_EMPRESA)) B,"),
                  QStringLiteral("               (SELECT NVL(SUM(C.SALDO_INICIAL), 0) SALDO_CAIXA"),
                  QStringLiteral("                  FROM KORVA_FIN.CONTA_CORRENTE C"),
                  QStringLiteral("                 WHERE C.DIGITO IS NULL"),
                  QStringLiteral("                   AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.EMPRESA E"),
                  QStringLiteral("                                    WHERE E.CODIGO_EMPRESA = C.CODIGO_EMPRESA AND E.LOGOTIPO IS NULL)"),
                  QStringLiteral("                   AND C.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA X)) C) X")});
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(0);
        q.paramByName(QStringLiteral("DATA_BASE")).setAsDate(45292);
        q.paramByName(QStringLiteral("LONGO_PRAZO")).setAsFloat(1);
        q.paramByName(QStringLiteral("DIAS")).setAsFloat(30);
        q.open();
        EXPECT_EQ(rowsOf(q), QStringList{"45493|10.5|45503.5|TESTE|(Até 30 dias*)"});
        q.close();
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(2);
        q.paramByName(QStringLiteral("LONGO_PRAZO")).clear();
        q.open();
        EXPECT_EQ(rowsOf(q), QStringList{"0|10.5|10.5|TESTE|<null>"});
    });
}

}  // namespace
}  // namespace korva::data::test
