#include "platform/data/DialectFunctions.h"

#include "DataTestSupport.h"
#include "platform/app/DatabaseError.h"

#include <gtest/gtest.h>

namespace korva::data::test {
namespace {

struct Call {
    const char* expression;  // selected from DUAL
    const char* expected;    // Field::asString(); "<null>" for NULL
    // Where PostgreSQL rightly differs: a date there is a date, not its day count.
    const char* postgres = nullptr;
};

void PrintTo(const Call& c, std::ostream* os) { *os << c.expression; }

class FunctionValues : public HostDatabaseTest, public ::testing::WithParamInterface<Call> {};

TEST_P(FunctionValues, AsOracleOnBothEngines) {
    onBothEngines([&] {
        const Call& c = GetParam();
        try {
            EXPECT_EQ(value(QString::fromUtf8(c.expression)), QString::fromUtf8(onPg() && c.postgres ? c.postgres : c.expected));
        } catch (const app::Exception& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Trunc, FunctionValues,
    ::testing::Values(Call{"TRUNC(12.35, 2)", "12.35"}, Call{"TRUNC(4.35 * 100)", "435"}, Call{"TRUNC(12.349, 2)", "12.34"},
                      Call{"TRUNC(-1.5)", "-1"}, Call{"TRUNC(1234.5, -2)", "1200"}, Call{"TRUNC(7)", "7"},
                      Call{"TRUNC(NULL)", "<null>"}, Call{"TRUNC('2.9')", "2"}, Call{"TRUNC(45292.75)", "45292"},
                      Call{"TRUNC(0.1 + 0.2, 1)", ".3"}, Call{"TRUNC(-0.000001, 2)", "0"},
                      Call{"TO_CHAR(TRUNC(TO_DATE('2024-03-15 10:30:00', 'YYYY-MM-DD HH24:MI:SS'), 'MM'), 'DD/MM/YYYY HH24:MI')", "01/03/2024 00:00"},
                      Call{"TO_CHAR(TRUNC(TO_DATE('2024-03-15 10:30:00', 'YYYY-MM-DD HH24:MI:SS'), 'yyyy'), 'DD/MM/YYYY')", "01/01/2024"},
                      Call{"TRUNC(TO_DATE('1899-12-29 06:00:00', 'YYYY-MM-DD HH24:MI:SS'))", "-1", "1899-12-29"}));

INSTANTIATE_TEST_SUITE_P(
    Round, FunctionValues,
    ::testing::Values(Call{"ROUND(2.675, 2)", "2.68"}, Call{"ROUND(1.005, 2)", "1.01"}, Call{"ROUND(-2.5)", "-3"},
                      Call{"ROUND(2.5)", "3"}, Call{"ROUND(0.5)", "1"}, Call{"ROUND(1234.5678, -2)", "1200"},
                      Call{"ROUND(12)", "12"}, Call{"ROUND(NULL, 2)", "<null>"}, Call{"ROUND(12.3456, 2)", "12.35"},
                      Call{"ROUND(-0.125, 2)", "-.13"}, Call{"ROUND(99.995, 2)", "100"},
                      Call{"ROUND(ROUND(0.1 * 3, 3) * 7, 2)", "2.1"}));

INSTANTIATE_TEST_SUITE_P(
    ToChar, FunctionValues,
    ::testing::Values(Call{"TO_CHAR(5, '09')", " 05"}, Call{"TO_CHAR(12, '09')", " 12"}, Call{"TO_CHAR(123, '09')", "###"},
                      Call{"TO_CHAR(0, '09')", " 00"}, Call{"TO_CHAR(-5, '09')", "-05"}, Call{"TO_CHAR(-5, '999')", "  -5"},
                      Call{"TO_CHAR(0, '999')", "   0"}, Call{"TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
                      Call{"TO_CHAR(5, '9,999')", "     5"}, Call{"TO_CHAR(0.5, '990.99')", "   0.50"},
                      Call{"TO_CHAR(0.5, '999.99')", "    .50"}, Call{"TO_CHAR(2.675, '9.99')", " 2.68"},
                      Call{"TO_CHAR(1.5, 'FM999.99')", "1.5"}, Call{"TO_CHAR(-7, 'FM000')", "-007"},
                      Call{"TO_CHAR(30)", "30"}, Call{"TO_CHAR(2.50)", "2.5"}, Call{"TO_CHAR(0.5)", ".5"},
                      Call{"TO_CHAR(-0.25)", "-.25"}, Call{"TO_CHAR(1e21)", "1000000000000000000000"},
                      Call{"TO_CHAR('abc')", "abc"}, Call{"TO_CHAR(NULL)", "<null>"}, Call{"TO_CHAR(1, NULL)", "<null>"},
                      Call{"TO_CHAR(45292.5, 'dd/mm/yyyy')", "01/01/2024"},
                      Call{"TO_CHAR(45292.5, 'DD/MM/YYYY HH24:MI:SS')", "01/01/2024 12:00:00"},
                      Call{"TO_CHAR(45292.75, 'hh:mi \"h\" yy')", "06:00 h 24"},
                      Call{"TO_CHAR(45292 + 1/86400, 'HH24:MI:SS')", "00:00:01"},
                      Call{"TO_CHAR(45322, 'FMDD/MM/YYYY')", "31/1/2024"}));

INSTANTIATE_TEST_SUITE_P(
    Conversions, FunctionValues,
    ::testing::Values(Call{"TO_NUMBER('12.50')", "12.5"}, Call{"TO_NUMBER(' -3 ')", "-3"}, Call{"TO_NUMBER('.5')", ".5"},
                      Call{"TO_NUMBER('1,234.5', '9,999.9')", "1234.5"}, Call{"TO_NUMBER('')", "<null>"},
                      Call{"TO_NUMBER(7)", "7"}, Call{"TO_NUMBER('1e3')", "1000"},
                      Call{"TO_DATE('2024-01-01', 'YYYY-MM-DD')", "45292", "2024-01-01"},
                      Call{"TO_DATE('2024-01-01 12:00:00', 'YYYY-MM-DD HH24:MI:SS')", "45292.5", "2024-01-01 12:00:00"},
                      Call{"TO_DATE('2024-01-01', 'YYYY-MM-DD HH24:MI:SS')", "45292", "2024-01-01"},
                      Call{"TO_DATE('1899-12-30', 'YYYY-MM-DD')", "0", "1899-12-30"},
                      Call{"TO_DATE('1899-12-29 06:00:00', 'YYYY-MM-DD HH24:MI:SS')", "-1.25", "1899-12-29 06:00:00"},
                      Call{"TO_DATE('31/01/2024', 'dd/mm/yyyy')", "45322", "2024-01-31"}, Call{"TO_DATE(NULL, 'YYYY-MM-DD')", "<null>"},
                      Call{"TO_DATE('2024-01-01')", "45292", "2024-01-01"}));

INSTANTIATE_TEST_SUITE_P(
    Text, FunctionValues,
    ::testing::Values(Call{"SUBSTR('abcdef', 0, 2)", "ab"}, Call{"SUBSTR('abcdef', 1, 2)", "ab"}, Call{"SUBSTR('abcdef', -2)", "ef"},
                      Call{"SUBSTR('abcdef', -3, 2)", "de"}, Call{"SUBSTR('abcdef', 7)", "<null>"},
                      Call{"SUBSTR('abcdef', 2, 0)", "<null>"}, Call{"SUBSTR('abc', -5)", "<null>"},
                      Call{"SUBSTR('ação', 2, 2)", "çã"}, Call{"SUBSTR(12345, 2, 3)", "234"},
                      Call{"SUBSTR('abcdef', 2.9, 2.9)", "bc"}, Call{"UPPER('ação é útil')", "AÇÃO É ÚTIL"},
                      Call{"LOWER('ÇÃO Abc')", "ção abc"}, Call{"UPPER(12.50)", "12.5"}, Call{"UPPER('')", "<null>"},
                      Call{"LENGTH('ação')", "4"}, Call{"LENGTH('')", "<null>"}, Call{"LENGTH(12.50)", "4"},
                      Call{"NVL(NULL, 0)", "0"}, Call{"NVL(5, 0)", "5"}, Call{"MOD(-7, 3)", "-1"}, Call{"MOD(7, 0)", "7"},
                      Call{"MOD(1.1, 0.1)", "0"}, Call{"MOD(10.5, 3)", "1.5"}));

struct Failing {
    const char* expression;
    const char* message;
};

void PrintTo(const Failing& c, std::ostream* os) { *os << c.expression; }

class FunctionErrors : public HostDatabaseTest, public ::testing::WithParamInterface<Failing> {};

TEST_P(FunctionErrors, RaiseOracleErrorsOnBothEngines) {
    onBothEngines([&] {
        try {
            value(QString::fromUtf8(GetParam().expression));
            ADD_FAILURE() << "no error";
        } catch (const app::DatabaseError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Refused, FunctionErrors,
    ::testing::Values(Failing{"TO_NUMBER('abc')", "ORA-01722: invalid number"}, Failing{"ROUND('1,5', 1)", "ORA-01722: invalid number"},
                      Failing{"DECODE('x', 1, 'um')", "ORA-01722: invalid number"},
                      Failing{"TO_DATE('2024-02-30', 'YYYY-MM-DD')", "ORA-01847: day of month must be between 1 and last day of month"},
                      Failing{"TO_DATE('2024-13-01', 'YYYY-MM-DD')", "ORA-01843: not a valid month"},
                      Failing{"TO_DATE('2024-01-01 25:00:00', 'YYYY-MM-DD HH24:MI:SS')", "ORA-01850: hour must be between 0 and 23"},
                      Failing{"TO_DATE('2024-01-01x', 'YYYY-MM-DD')", "ORA-01830: date format picture ends before converting entire input string"},
                      Failing{"TO_DATE('ab-01-01', 'YYYY-MM-DD')", "ORA-01858: a non-numeric character was found where a numeric was expected"},
                      Failing{"TO_CHAR(SYSDATE, 'Month')", "ORA-01821: date format not recognized"},
                      Failing{"TO_CHAR(5, '09X')", "ORA-01481: invalid number format model"},
                      Failing{"TRUNC(SYSDATE, 'Q')", "ORA-01898: too many precision specifiers"},
                      Failing{"DECODE(1, 2)", "ORA-00938: not enough arguments for function"},
                      Failing{"NVL(1)", "ORA-00909: invalid number of arguments"}));

// SUM adds amounts exactly, as Oracle's NUMBER does; integers alone stay integers.
INSTANTIATE_TEST_SUITE_P(
    Sum, FunctionValues,
    ::testing::Values(Call{"(SELECT SUM(V) FROM (SELECT 0.1 V UNION ALL SELECT 0.2)) - 0.3", "0"},
                      Call{"CASE WHEN (SELECT SUM(V) FROM (SELECT 0.1 V UNION ALL SELECT 0.2)) = 0.3 THEN 'igual' END", "igual"},
                      Call{"(SELECT SUM(V) FROM (SELECT 8953370.7 V UNION ALL SELECT 0.05))", "8953370.75"},
                      Call{"(SELECT SUM(V) FROM (SELECT 1.0000001 V UNION ALL SELECT 2.0000002))", "3.0000003"},
                      Call{"(SELECT SUM(V) FROM (SELECT 7 V UNION ALL SELECT 3))", "10"},
                      Call{"(SELECT SUM(V) FROM (SELECT NULL V UNION ALL SELECT 2.5))", "2.5"},
                      Call{"(SELECT SUM(V) FROM (SELECT CAST(NULL AS NUMBER) V))", "<null>"},
                      Call{"(SELECT SUM(V) FROM (SELECT 1 V) WHERE V = 2)", "<null>"}));

TEST_F(HostDatabaseTest, DialectFunctionsWorkInViewsOfAnUntrustedSchema) {
    int old = 0;
    sqlite3_db_config(host_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &old);
    execRaw(host_, R"(CREATE VIEW "KORVA.V_CONTA" AS SELECT NVL(DIGITO, '-') D, ROUND(SALDO_INICIAL, 0) S FROM "KORVA_FIN.CONTA_CORRENTE")");
    EXPECT_EQ(rows(QStringLiteral("SELECT D, S FROM KORVA.V_CONTA ORDER BY D")), (QStringList{"-|11", "7|0", "X|<null>"}));
}

}  // namespace
}  // namespace korva::data::test
