// Statements and bound values that once crashed, hung or silently changed data,
// and the inputs fuzzing found: each gives a typed ORA- error with nothing
// changed, or the same rows as its harmless twin.

#include "DataTestSupport.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/OracleDialect.h"
#include "platform/data/TempQuery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korva::data::test {
namespace {

QString repeated(const QString& piece, int times) {
    QString out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

QString nested(const QString& open, const QString& inner, const QString& close, int depth) {
    return repeated(open, depth) + inner + repeated(close, depth);
}

// A statement text with a NUL in it (QString keeps it; SQLite would stop there).
QString withNul(const char* before, const char* after) {
    return QString::fromUtf8(before) + QChar(0) + QString::fromUtf8(after);
}

class HostileInputTest : public HostDatabaseTest {
protected:
    void SetUp() override {
        HostDatabaseTest::SetUp();
        execRaw(host_, R"(INSERT INTO "KORVA.CLAUSULA_IN" (CHAVE, NUMERO, CARACTER) VALUES (1, 10.5, 'X'), (1, 20, 'Y'), (2, 30, 'Z'))");
    }
    // Everything the statements could change, as text.
    QStringList state() {
        return rows(QStringLiteral("SELECT CHAVE, NUMERO, DATA, CARACTER FROM KORVA.CLAUSULA_IN ORDER BY ROWID")) +
               rows(QStringLiteral("SELECT NOME, SALDO_INICIAL FROM KORVA_FIN.CONTA_CORRENTE ORDER BY ROWID"));
    }
    // The error of running sql (open for a SELECT, execute otherwise), or "" when it ran.
    QString errorOf(const QString& sql) {
        TempQuery q;
        q->setSqlText(sql);
        try {
            if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
                q->open();
                rowsOf(*q);
            } else {
                q->execSql();
            }
        } catch (const app::DatabaseError& e) {
            return e.message();
        }
        return QString();
    }
};

struct Refusal {
    const char* name;
    QString sql;
    const char* error;  // the message starts with this
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refusals : public HostileInputTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, GiveATypedErrorAndChangeNothing) {
    const QStringList before = state();
    const QString error = errorOf(GetParam().sql);
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(GetParam().error))) << "got: " << error.toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(sqlite3_get_autocommit(host_)) << "a transaction stayed open";
}

INSTANTIATE_TEST_SUITE_P(
    Statements, Refusals,
    ::testing::Values(
        // A NUL once cut the statement there: every row deleted, every amount zeroed.
        Refusal{"NulInDelete", withNul("DELETE FROM KORVA.CLAUSULA_IN", " WHERE CARACTER = 'NOPE'"), "ORA-00911: invalid character"},
        Refusal{"NulInUpdate", withNul("UPDATE KORVA_FIN.CONTA_CORRENTE SET SALDO_INICIAL = 0", " WHERE NOME = 'NOPE'"),
                "ORA-00911: invalid character"},
        Refusal{"NulInsideAString", withNul("DELETE FROM KORVA.CLAUSULA_IN WHERE CARACTER = 'a", "b'"), "ORA-00911: invalid character"},
        // Deep nesting once overflowed the translator's stack (exit 139) or took half a minute.
        Refusal{"FourteenThousandParentheses", QStringLiteral("SELECT ") + nested("(", "1", ")", 14000) + QStringLiteral(" FROM DUAL"),
                "ORA-03001: unimplemented feature: expressions nested deeper than 100 levels"},
        Refusal{"UnbalancedDeepParentheses", QStringLiteral("SELECT ") + repeated(QStringLiteral("("), 50000) + QStringLiteral(" FROM DUAL"),
                "ORA-03001: unimplemented feature: expressions nested deeper than 100 levels"},
        Refusal{"DeepCase", QStringLiteral("SELECT ") + nested("CASE WHEN 1 = 1 THEN ", "1", " END", 1600) + QStringLiteral(" FROM DUAL"),
                "ORA-03001: unimplemented feature: expressions nested deeper than 100 levels"},
        Refusal{"NestingSqliteCannotParse", QStringLiteral("SELECT ") + nested("(", "1", ")", 99) + QStringLiteral(" FROM DUAL"),
                "ORA-03001: unimplemented feature"},
        Refusal{"DeepNestingInsideAnUpdate",
                QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET SALDO_INICIAL = ") + nested("(", "0", ")", 5000),
                "ORA-03001: unimplemented feature"},
        // Day counts outside Oracle's years once printed garbage (signed overflow).
        Refusal{"FormatOfAFarDate", QStringLiteral("SELECT TO_CHAR(1e300, 'DD/MM/YYYY') FROM DUAL"), "ORA-01841"},
        Refusal{"FormatOfANegativeFarDate", QStringLiteral("SELECT TO_CHAR(-1e300, 'DD/MM/YYYY') FROM DUAL"), "ORA-01841"},
        Refusal{"FormatOfYearTenThousand", QStringLiteral("SELECT TO_CHAR(2958466, 'YYYY') FROM DUAL"), "ORA-01841"},
        Refusal{"FormatBeforeYearOne", QStringLiteral("SELECT TO_CHAR(-693595, 'YYYY') FROM DUAL"), "ORA-01841"},
        Refusal{"TruncOfAFarDate", QStringLiteral("SELECT TRUNC(1e300, 'MM') FROM DUAL"), "ORA-01841"},
        // Texts that only C's strtod reads as numbers.
        Refusal{"NanText", QStringLiteral("SELECT TO_NUMBER('nan') FROM DUAL"), "ORA-01722: invalid number"},
        Refusal{"InfText", QStringLiteral("SELECT TO_NUMBER('inf') FROM DUAL"), "ORA-01722: invalid number"},
        Refusal{"InfinityTextInArithmetic", QStringLiteral("SELECT ROUND('-Infinity', 2) FROM DUAL"), "ORA-01722: invalid number"},
        // Overflow and division by zero: Oracle's errors, never an exception through SQLite or a NULL.
        Refusal{"SumOverflow", QStringLiteral("SELECT SUM(1e300) FROM DUAL"), "ORA-01426: numeric overflow"},
        Refusal{"SumOfInfinity", QStringLiteral("SELECT SUM(1e308 * 10) FROM DUAL"), "ORA-01426: numeric overflow"},
        Refusal{"ProductOverflow", QStringLiteral("SELECT 1e308 * 10 FROM DUAL"), "ORA-01426: numeric overflow"},
        Refusal{"OverflowIntoAFunction", QStringLiteral("SELECT ROUND(1e308 * 10, 2) FROM DUAL"), "ORA-01426: numeric overflow"},
        Refusal{"DivisionByZero", QStringLiteral("SELECT 1/0 FROM DUAL"), "ORA-01476: divisor is equal to zero"},
        Refusal{"DivisionByAZeroExpression", QStringLiteral("SELECT 10 / (2 - 2) FROM DUAL"), "ORA-01476: divisor is equal to zero"},
        Refusal{"DivisionByZeroText", QStringLiteral("SELECT 10 / '0' FROM DUAL"), "ORA-01476: divisor is equal to zero"},
        Refusal{"DivisionByAZeroColumn",
                QStringLiteral("UPDATE KORVA.CLAUSULA_IN SET NUMERO = NUMERO / (CHAVE - 1) WHERE CHAVE >= 1"),
                "ORA-01476: divisor is equal to zero"},
        // SQLite's own words once reached the user without a code.
        Refusal{"AggregateMisuse", QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE COUNT(*) > 0"),
                "ORA-00934: group function is not allowed here"},
        Refusal{"TooManyValues", QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE) VALUES (1, 2)"), "ORA-00913: too many values"},
        Refusal{"NotEnoughValues", QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1)"),
                "ORA-00947: not enough values"},
        Refusal{"OrderByOutOfRange", QStringLiteral("SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE ORDER BY 3"), "ORA-01785"},
        Refusal{"SubqueryColumns", QStringLiteral("SELECT (SELECT 1, 2 FROM DUAL) FROM DUAL"), "ORA-00913: too many values"},
        Refusal{"NoTables", QStringLiteral("SELECT * FROM DUAL WHERE 1 = (SELECT *)"), "ORA-00903: invalid table name"}));

TEST_F(HostileInputTest, FarDatesStoredInTheFileAreRefusedWhenRead) {
    // Once printed as empty; Oracle could never have stored them.
    execRaw(host_, R"(UPDATE "KORVA_FIN.CONTA_CORRENTE" SET DATA_ABERTURA = 1e300 WHERE ROWID = 1;
                      UPDATE "KORVA_FIN.CONTA_CORRENTE" SET DATA_ABERTURA = 1e308 * 10 WHERE ROWID = 2)");
    EXPECT_TRUE(errorOf(QStringLiteral("SELECT DATA_ABERTURA FROM KORVA_FIN.CONTA_CORRENTE WHERE ROWID = 1")).startsWith("ORA-01841"));
    EXPECT_TRUE(errorOf(QStringLiteral("SELECT DATA_ABERTURA FROM KORVA_FIN.CONTA_CORRENTE WHERE ROWID = 2")).startsWith("ORA-01841"));
    EXPECT_EQ(value(QStringLiteral("TO_CHAR(2958465.5, 'DD/MM/YYYY HH24:MI')")), QStringLiteral("31/12/9999 12:00"));
    EXPECT_EQ(value(QStringLiteral("TO_CHAR(-693593, 'DD/MM/YYYY')")), QStringLiteral("01/01/0001"));
}

TEST_F(HostileInputTest, LongInputsTranslateAndRunWithoutRecursion) {
    // A 100,000-operand || chain once took up to 24 s to translate.
    QStringList terms;
    for (int i = 0; i < 100000; ++i) terms << QStringLiteral("'%1'").arg(i % 10);
    const QString chain = value(terms.join(QStringLiteral(" || ")));
    EXPECT_EQ(chain.size(), 100000);
    EXPECT_TRUE(chain.startsWith(QStringLiteral("0123456789012")));
    // Nesting just within the limit still translates; sums of huge amounts stay finite.
    const Translation t = OracleDialect::translate(QStringLiteral("SELECT ") + nested("(", "1", ")", 100) + QStringLiteral(" FROM DUAL"), {});
    EXPECT_EQ(t.statements.size(), 1u);
    EXPECT_EQ(value(QStringLiteral("(SELECT SUM(V) FROM (SELECT 9e25 V FROM DUAL UNION ALL SELECT 9e25 FROM DUAL UNION ALL "
                                   "SELECT 9e25 FROM DUAL))")),
              QStringLiteral("270000000000000000000000000"));
    EXPECT_EQ(value(QStringLiteral("10 / NULL")), QStringLiteral("<null>"));
    EXPECT_EQ(value(QStringLiteral("7 / 2")), QStringLiteral("3.5"));
}

// ---- values bound through the library's parameters ---------------------------------

struct BoundValue {
    const char* name;
    std::function<void(Param&)> bind;
    const char* error;  // nullptr: the value comes back as bound
    QString expected;   // what reading it back gives
};

void PrintTo(const BoundValue& b, std::ostream* os) { *os << b.name; }

class Binds : public HostileInputTest, public ::testing::WithParamInterface<BoundValue> {};

TEST_P(Binds, StoreTheValueAsGivenOrRefuseIt) {
    const BoundValue& c = GetParam();
    const QStringList before = state();
    TempQuery insert;
    insert->setSqlText(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (9, :N, :D, :C)"));
    for (const char* name : {"N", "D", "C"}) insert->paramByName(QLatin1String(name)).clear();
    c.bind(insert->paramByName(QString::fromUtf8(c.name).left(1)));
    try {
        insert->execSql();
        if (c.error) ADD_FAILURE() << "accepted";
    } catch (const app::DatabaseError& e) {
        if (!c.error) FAIL() << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.error))) << e.message().toStdString();
        EXPECT_EQ(state(), before);
        return;
    }
    TempQuery read;
    read->setSqlText(QStringLiteral("SELECT NUMERO, DATA, CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9"));
    read->open();
    ASSERT_FALSE(read->eof());
    const int column = QByteArray("NDC").indexOf(c.name[0]);
    EXPECT_EQ(read->field(column).asString(), c.expected);
}

const QString kMegabyte = repeated(QStringLiteral("Ação 'x' \"y\" ; -- "), 1024 * 1024 / 20);
const QString kInvalidUtf8 = QString::fromUtf8(QByteArray("\xC3\x28 \xFF\xFE \xED\xA0\x80 fim", 13));

INSTANTIATE_TEST_SUITE_P(
    Values, Binds,
    ::testing::Values(
        BoundValue{"C_nul", [](Param& p) { p.setAsString(withNul("antes", "depois")); }, nullptr, withNul("antes", "depois")},
        BoundValue{"C_quotes", [](Param& p) { p.setAsString(QStringLiteral("O'Brien\"; DELETE FROM KORVA.CLAUSULA_IN; --")); }, nullptr,
                   QStringLiteral("O'Brien\"; DELETE FROM KORVA.CLAUSULA_IN; --")},
        BoundValue{"C_megabyte", [](Param& p) { p.setAsString(kMegabyte); }, nullptr, kMegabyte},
        BoundValue{"C_invalidUtf8", [](Param& p) { p.setAsString(kInvalidUtf8); }, nullptr, kInvalidUtf8},
        BoundValue{"N_nan", [](Param& p) { p.setAsFloat(std::numeric_limits<double>::quiet_NaN()); }, "ORA-01722: invalid number", {}},
        BoundValue{"N_infinity", [](Param& p) { p.setAsFloat(std::numeric_limits<double>::infinity()); }, "ORA-01426: numeric overflow", {}},
        BoundValue{"N_minusInfinity", [](Param& p) { p.setAsFloat(-std::numeric_limits<double>::infinity()); }, "ORA-01426", {}},
        BoundValue{"N_largest", [](Param& p) { p.setAsFloat(1e125); }, nullptr, QStringLiteral("1E+125")},
        BoundValue{"D_far", [](Param& p) { p.setAsDate(1e300); }, "ORA-01841", {}},
        BoundValue{"D_nan", [](Param& p) { p.setAsDate(std::numeric_limits<double>::quiet_NaN()); }, "ORA-01841", {}},
        BoundValue{"D_yearTenThousand", [](Param& p) { p.setAsDate(2958466); }, "ORA-01841", {}},
        BoundValue{"D_lastDay", [](Param& p) { p.setAsDate(2958465); }, nullptr, QStringLiteral("9999-12-31")}));

}  // namespace
}  // namespace korva::data::test
