#include "HostDbFixture.h"

#include "hostdb/DayCount.h"
#include "hostdb/HostFunctions.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace hostdb::test {
namespace {

class HostFunctionsTest : public HostDbTest {
protected:
    void SetUp() override {
        HostDbTest::SetUp();
        conn_.emplace(open());
        db_ = conn_->handle();
    }
    void run(const QString& sql) { exec(db_, sql); }
    QVariant call(const QString& expr) { return value(db_, QStringLiteral("SELECT ") + expr); }

    std::optional<HostConnection> conn_;
    sqlite3* db_ = nullptr;
};

QString fill(QString text, const QString& a, const QString& b, const QString& d, const QString& v = QString()) {
    return text.replace(QLatin1String("{a}"), a).replace(QLatin1String("{b}"), b).replace(QLatin1String("{d}"), d).replace(QLatin1String("{v}"), v);
}

// Functions returning the value of the latest row on or before a date.
struct LatestCase {
    const char* name;
    const char* insert;  // {a}, {b}: keys; {d}: date; {v}: value
    const char* call;
    bool twoKeys;
    QVariant noRow;
};

const LatestCase kLatest[] = {
    {"CUSTO_PRODUTO",
     "INSERT INTO \"KORVA_PCP.CUSTO_PRODUTO\" (SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, DATA, CUSTO) VALUES ({a}, {b}, {d}, {v})",
     "\"KORVA_PCP.PKG_CUSTO_PRODUTO.CUSTO_PRODUTO\"({a}, {d}, {b})", true, QVariant()},
    {"CUSTO_MEDIO",
     "INSERT INTO \"KORVA_MAT.CUSTO_MEDIO_MATERIAL\" (CODIGO_MATERIAL, CODIGO_EMPRESA, DATA, CUSTO) VALUES ({a}, {b}, {d}, {v})",
     "\"KORVA_MAT.CUSTO_MEDIO\"({a}, {d}, {b})", true, QVariant()},
    {"PRECO_CALCULADO_DATA",
     "INSERT INTO \"KORVA_VEN.PRECO_ITEM\" (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, DATA_VIGENCIA, PRECO) VALUES ({a}, {b}, {d}, {v})",
     "\"KORVA_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA\"({a}, {b}, {d})", true, QVariant()},
    {"F_VALOR_ULTIMA_ENTRADA",
     "INSERT INTO \"KORVA_MAT.ENTRADA_MATERIAL\" (CODIGO_MATERIAL, DATA_ENTRADA, VALOR_UNITARIO) VALUES ({a}, {d}, {v})",
     "\"KORVA_MAT.F_VALOR_ULTIMA_ENTRADA\"({a}, {d})", false, QVariant()},
    {"ESTOQUE_ATUAL_ALMOXARIFADO",
     "INSERT INTO \"KORVA_MAT.SALDO_ESTOQUE\" (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, DATA_SALDO, QUANTIDADE_ATUAL) VALUES ({a}, {b}, {d}, {v})",
     "\"KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO\"({a}, {b}, {d})", true, QVariant(qint64(0))},
};

TEST_F(HostFunctionsTest, LatestRowOnOrBeforeTheDateTiesToTheLastRow) {
    for (const LatestCase& c : kLatest) {
        SCOPED_TRACE(c.name);
        const QString ins = QString::fromUtf8(c.insert);
        auto add = [&](int a, int b, double d, double v) {
            run(fill(ins, QString::number(a), QString::number(b), QString::number(d), QString::number(v)));
        };
        add(10, 20, 45100, 1.5);
        add(10, 20, 45200, 2.5);
        add(10, 20, 45200, 3.5);  // same day, inserted later: wins the tie
        add(11, 20, 45150, 9);    // other first key
        if (c.twoKeys) add(10, 21, 45150, 9);
        auto at = [&](const QString& a, const QString& b, const QString& d) {
            return call(fill(QString::fromUtf8(c.call), a, b, d));
        };
        const QString a = QStringLiteral("10"), b = QStringLiteral("20");
        EXPECT_EQ(at(a, b, QStringLiteral("45099.9")), c.noRow) << "before the first row";
        EXPECT_EQ(at(a, b, QStringLiteral("45100")), QVariant(1.5)) << "on the row's date";
        EXPECT_EQ(at(a, b, QStringLiteral("45150.5")), QVariant(1.5)) << "between two dates";
        EXPECT_EQ(at(a, b, QStringLiteral("45200")), QVariant(3.5)) << "tie";
        EXPECT_EQ(at(a, b, QStringLiteral("46000")), QVariant(3.5)) << "long after";
        EXPECT_EQ(at(QStringLiteral("12"), b, QStringLiteral("46000")), c.noRow) << "unknown key";
        EXPECT_EQ(at(QStringLiteral("'10'"), b, QStringLiteral("45100")), QVariant(1.5)) << "numeric text";
        EXPECT_FALSE(at(QStringLiteral("NULL"), b, QStringLiteral("46000")).isValid());
        EXPECT_FALSE(at(a, b, QStringLiteral("NULL")).isValid());
        if (c.twoKeys) {
            EXPECT_FALSE(at(a, QStringLiteral("NULL"), QStringLiteral("46000")).isValid());
        }
    }
}

// Open amounts: the amount minus the settlements up to the date, exactly.
struct OpenAmountCase {
    const char* function;
    const char* document;    // {a}: key, {v}: amount
    const char* settlement;  // {a}: key, {d}: date, {v}: amount
    const char* table;
    const char* key;
};

const OpenAmountCase kOpenAmounts[] = {
    {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO",
     "INSERT INTO \"KORVA_FIN.TITULO_RECEBER\" (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES ({a}, {v})",
     "INSERT INTO \"KORVA_FIN.RECEBIMENTO_TITULO\" (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_LIQUIDO)"
     " VALUES ((SELECT COUNT(*) + 1 FROM \"KORVA_FIN.RECEBIMENTO_TITULO\"), {a}, {d}, {v})",
     "\"KORVA_FIN.TITULO_RECEBER\"", "SEQUENCIAL_TITULO_RECEBER"},
    {"KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO",
     "INSERT INTO \"KORVA_FIN.CHEQUE_PRE\" (SEQUENCIAL_CHEQUE_PRE, VALOR) VALUES ({a}, {v})",
     "INSERT INTO \"KORVA_FIN.MOVIMENTO_CHEQUE_PRE\" (SEQUENCIAL_CHEQUE_PRE, DATA, VALOR_LIQUIDO) VALUES ({a}, {d}, {v})",
     "\"KORVA_FIN.CHEQUE_PRE\"", "SEQUENCIAL_CHEQUE_PRE"},
    {"KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO",
     "INSERT INTO \"KORVA_FIN.TITULO_PAGAR\" (SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES ({a}, {v})",
     "INSERT INTO \"KORVA_FIN.PAGAMENTO_TITULO\" (SEQUENCIAL_TITULO_PAGAR, DATA, VALOR) VALUES ({a}, {d}, {v})",
     "\"KORVA_FIN.TITULO_PAGAR\"", "SEQUENCIAL_TITULO_PAGAR"},
};

TEST_F(HostFunctionsTest, OpenAmountsAreExactAndCountSettlementsUpToTheDate) {
    for (const OpenAmountCase& c : kOpenAmounts) {
        SCOPED_TRACE(c.function);
        auto doc = [&](int key, const char* amount) {
            run(fill(QString::fromUtf8(c.document), QString::number(key), {}, {}, QLatin1String(amount)));
        };
        auto pay = [&](int key, double day, const char* amount) {
            run(fill(QString::fromUtf8(c.settlement), QString::number(key), {}, QString::number(day, 'f', 4),
                     QLatin1String(amount)));
        };
        doc(1, "0.3");
        pay(1, 45100, "0.1");
        pay(1, 45101.5, "0.2");
        pay(1, 45300, "0.5");  // more than was left: the open amount goes negative
        doc(2, "100");         // never settled
        doc(3, "NULL");
        pay(3, 45000, "1");
        doc(4, "7.25");
        pay(4, 45000, "NULL");  // a settlement without amount counts as nothing
        doc(5, "1.1234567");    // more than four decimals
        pay(5, 45000, "0.1");
        pay(5, 45000, "0.2");
        doc(6, "0.7");
        pay(6, 45000, "0.1000001");
        pay(6, 45000, "0.5999999");
        auto open = [&](const QString& key, const QString& day) {
            return call(QStringLiteral("\"%1\"(%2, %3)").arg(QLatin1String(c.function), key, day));
        };
        EXPECT_EQ(open("1", "45099"), QVariant(0.3));
        EXPECT_EQ(open("1", "45100"), QVariant(0.2));
        EXPECT_EQ(open("1", "45101"), QVariant(0.2)) << "a settlement later that day is not yet in";
        EXPECT_EQ(open("1", "45101.5"), QVariant(0.0)) << "0.3 - 0.1 - 0.2 is exactly zero";
        EXPECT_EQ(open("1", "45400"), QVariant(-0.5));
        EXPECT_EQ(open("2", "45400"), QVariant(100.0));
        EXPECT_FALSE(open("3", "45400").isValid()) << "no amount";
        EXPECT_EQ(open("4", "45400"), QVariant(7.25));
        EXPECT_EQ(open("5", "45400"), QVariant(0.8234567)) << "a double sum gives 0.8234566999999999";
        EXPECT_EQ(open("6", "45400"), QVariant(0.0));
        EXPECT_FALSE(open("99", "45400").isValid()) << "no such document";
        EXPECT_FALSE(open("NULL", "45400").isValid());
        EXPECT_FALSE(open("1", "NULL").isValid());
    }
}

// A statement that walks many documents in key order reads their open amounts
// in runs; the results must be those of one call per statement, and a run
// must not outlive the statement execution that loaded it.
TEST_F(HostFunctionsTest, OpenAmountsInBulkMatchSingleCallsAndNeverGoStale) {
    for (const OpenAmountCase& c : kOpenAmounts) {
        SCOPED_TRACE(c.function);
        run("BEGIN");
        for (int k = 1; k <= 400; ++k) {
            if (k % 7 == 0) continue;  // gaps in the keys
            const QString amount = k % 50 == 0 ? QStringLiteral("NULL") : QString::number(k * 1.01 + 0.3, 'f', 2);
            run(fill(QString::fromUtf8(c.document), QString::number(k), {}, {}, amount));
            for (int p = 0; p < k % 4; ++p)
                run(fill(QString::fromUtf8(c.settlement), QString::number(k), {}, QString::number(45100 + 50 * p),
                         p == 1 ? QStringLiteral("0.123456789") : QStringLiteral("0.1")));
        }
        run("COMMIT");
        const QString f = QString::fromUtf8(c.function);
        const QString bulk = QStringLiteral(
            "WITH RECURSIVE N(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM N WHERE K < 420)"
            " SELECT K, \"%1\"(K, ?1) FROM N").arg(f);
        for (double date : {45099.0, 45150.0, 45500.0}) {
            Statement q(db_, bulk.toUtf8().constData());
            q.bind(1, date);
            int rows = 0;
            while (q.step()) {
                ++rows;
                const QVariant got = q.isNull(1) ? QVariant() : QVariant(q.real(1));
                const QVariant single = call(QStringLiteral("\"%1\"(%2, %3)").arg(f).arg(q.integer(0)).arg(date));
                ASSERT_EQ(got, single) << "key " << q.integer(0) << " on " << date;
            }
            EXPECT_EQ(rows, 420);
        }
        // The same prepared statement run again sees a settlement added in between.
        Statement sum(db_, QStringLiteral("SELECT SUM(\"%1\"(K, 45500)) FROM (SELECT %2 K FROM %3)")
                               .arg(f, QLatin1String(c.key), QLatin1String(c.table)).toUtf8().constData());
        ASSERT_TRUE(sum.step());
        const double before = sum.real(0);
        sum.reset();
        run(fill(QString::fromUtf8(c.settlement), QStringLiteral("8"), {}, QStringLiteral("45200"), QStringLiteral("1.25")));
        ASSERT_TRUE(sum.step());
        EXPECT_DOUBLE_EQ(sum.real(0), before - 1.25);
        // A date that changes from row to row is served call by call.
        EXPECT_EQ(value(db_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"%2\"(%3, 45000 + %3) IS NOT NULL")
                                 .arg(QLatin1String(c.table), f, QLatin1String(c.key))),
                  QVariant(qint64(336)));
    }
}

TEST_F(HostFunctionsTest, SaldoAnteriorAddsCreditsAndSubtractsDebitsBeforeTheDate) {
    run("INSERT INTO \"KORVA_FIN.CONTA_CORRENTE\" (SEQUENCIAL_CONTA_CORRENTE, SALDO_INICIAL) VALUES (1, 100.1), (2, NULL);"
        "INSERT INTO \"KORVA_FIN.MOVIMENTO_BANCARIO\" (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA,"
        " TIPO_MOVIMENTO, VALOR) VALUES (1, 1, 45100, 'C', 0.1), (2, 1, 45100, 'D', 0.2), (3, 1, 45200.25, 'C', 50),"
        " (4, 1, 45050, 'X', 1000), (5, 2, 45000, 'C', 3), (6, 1, 45060, 'C', NULL);");
    const struct {
        const char* args;
        QVariant expected;
    } cases[] = {
        {"1, 45100", QVariant(100.1)},   // movements of the day itself are not yet in
        {"1, 45101", QVariant(100.0)},   // 100.1 + 0.1 - 0.2, exactly
        {"1, 45200.25", QVariant(100.0)},
        {"1, 45201", QVariant(150.0)},
        {"2, 46000", QVariant(3.0)},     // no opening balance counts as zero
        {"3, 46000", QVariant()},        // no such account
        {"NULL, 46000", QVariant()},
        {"1, NULL", QVariant()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(QStringLiteral("\"KORVA_FIN.SALDO_ANTERIOR\"(%1)").arg(QLatin1String(c.args))), c.expected) << c.args;
}

TEST_F(HostFunctionsTest, ValorRessarcimentoIsZeroWithoutRefund) {
    run("INSERT INTO \"KORVA_FIN.ADIANTAMENTO_FORNECEDOR\" (ID_ADIANTAMENTO_FORNECEDOR, VALOR_RESSARCIDO)"
        " VALUES (1, 12.5), (2, NULL);");
    const QString f = QStringLiteral("\"KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO\"(%1)");
    EXPECT_EQ(call(f.arg(1)), QVariant(12.5));
    EXPECT_EQ(call(f.arg(2)), QVariant(qint64(0)));
    EXPECT_EQ(call(f.arg(3)), QVariant(qint64(0)));
    EXPECT_FALSE(call(f.arg(QStringLiteral("NULL"))).isValid());
}

TEST_F(HostFunctionsTest, OpenOrdersAndEntryNotesAreListedInAscendingOrder) {
    run("INSERT INTO \"KORVA_PCP.ORDEM_PRODUCAO\" VALUES"
        " (1, 10, 45100, NULL), (1, 7, 45050, 45200), (1, 12, 45300, NULL), (2, 3, 45000, NULL), (1, 2, 45000, 45090);"
        "INSERT INTO \"KORVA_MAT.NOTA_ENTRADA\" VALUES"
        " (1, 501, 45100, 'A'), (1, 90, 45000, 'A'), (1, 300, 45000, 'F'), (2, 77, 45150, 'A'), (1, 600, 45300, 'A');");
    const QString op = QStringLiteral("\"KORVA_MAT.RETORNA_OP_ABERTA\"(%1, %2)");
    const QString nota = QStringLiteral("\"KORVA_MAT.RETORNA_NOTA_ENTRADA_ABERTA\"(%1, %2)");
    const struct {
        QString expr;
        QVariant expected;
    } cases[] = {
        {op.arg(1).arg(45150), QStringLiteral("Ordens de produção em aberto: 7, 10")},
        {op.arg(0).arg(45150), QStringLiteral("Ordens de produção em aberto: 3, 7, 10")},
        {op.arg(1).arg(45200), QStringLiteral("Ordens de produção em aberto: 10")},  // closed that day
        {op.arg(1).arg(45060), QStringLiteral("Ordens de produção em aberto: 2, 7")},
        {op.arg(1).arg(44000), QVariant()},
        {op.arg(3).arg(45150), QVariant()},
        {op.arg(QStringLiteral("NULL")).arg(45150), QVariant()},
        {nota.arg(1).arg(45150), QStringLiteral("Notas de entrada em aberto: 90, 501")},
        {nota.arg(0).arg(45150), QStringLiteral("Notas de entrada em aberto: 77, 90, 501")},
        {nota.arg(1).arg(45000), QStringLiteral("Notas de entrada em aberto: 90")},
        {nota.arg(2).arg(45100), QVariant()},
        {nota.arg(1).arg(QStringLiteral("NULL")), QVariant()},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.expr), c.expected) << c.expr.toStdString();
}

TEST_F(HostFunctionsTest, MensagemErroTranslatesTheFirstCodeOrStripsIt) {
    run("INSERT INTO \"KORVA.MENSAGEM_ERRO\" VALUES ('ORA-00001', 'Registro já cadastrado.'),"
        " ('ORA-20001', 'Período contábil encerrado.');");
    const struct {
        QString text;
        QVariant expected;
    } cases[] = {
        {"ORA-00001: unique constraint (KORVA.PK) violated", QStringLiteral("Registro já cadastrado.")},
        {"General SQL error.\nORA-20001: periodo\nORA-06512: at line 1", QStringLiteral("Período contábil encerrado.")},
        {"ORA-20005: Título já baixado.", QStringLiteral("Título já baixado.")},
        {"ORA-20005: a\nORA-00001: b", QStringLiteral("a\nORA-00001: b")},  // the first code decides
        {"Erro ORA-20005: não traduzido", QStringLiteral("Erro ORA-20005: não traduzido")},
        {"Field 'X' not found", QStringLiteral("Field 'X' not found")},
        {"", QVariant()},  // NULL text
    };
    Statement q(db_, "SELECT \"KORVA.PKG_ERRO.MENSAGEM_ERRO\"(?1)");
    for (const auto& c : cases) {
        q.reset();
        q.bind(1, c.text.isEmpty() ? QString() : c.text);
        ASSERT_TRUE(q.step());
        EXPECT_EQ(q.isNull(0) ? QVariant() : QVariant(q.text(0)), c.expected) << c.text.toStdString();
    }
}

TEST_F(HostFunctionsTest, GravaCopiesPendingInconsistenciesAndZeraClearsThem) {
    run("INSERT INTO \"KORVA_FIS.INCONSISTENCIA_PENDENTE\" VALUES (1, 45100, 7, 'NF', '123', 'Conta sem plano'),"
        " (2, 45101, 8, 'DUP', '9/1', 'Histórico ausente');");
    call(QStringLiteral("\"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()"));
    const auto copied = rows(db_, "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO"
                                  " FROM main.\"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO\" ORDER BY CHAVE");
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[1][5], QVariant(QStringLiteral("Histórico ausente")));
    EXPECT_EQ(value(db_, "SELECT COUNT(*) FROM \"KORVA_FIS.INCONSISTENCIA_PENDENTE\""), QVariant(qint64(2)));

    call(QStringLiteral("\"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"()"));
    EXPECT_EQ(value(db_, "SELECT COUNT(*) FROM \"KORVA_FIS.INCONSISTENCIA_PENDENTE\""), QVariant(qint64(0)));
    EXPECT_EQ(value(db_, "SELECT COUNT(*) FROM \"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO\""), QVariant(qint64(2)));
}

TEST_F(HostFunctionsTest, SessionCompanyUserAndPermissions) {
    EXPECT_FALSE(call("\"KORVA.PKG_KORVA.GET_EMPRESA\"()").isValid()) << "NULL until set";
    EXPECT_FALSE(call("\"KORVA.PKG_KORVA.SET_EMPRESA\"(3)").isValid()) << "procedures return NULL";
    EXPECT_EQ(call("\"KORVA.PKG_KORVA.GET_EMPRESA\"()"), QVariant(qint64(3)));
    EXPECT_FALSE(call("\"KORVA.SET_NLS_PARAMETERS\"()").isValid());

    EXPECT_EQ(call("USER()"), QVariant(QStringLiteral("KORVA")));
    EXPECT_EQ(call("\"KORVA.PERMISSAO_EMPRESA\"(2)"), QVariant(qint64(1)));
    EXPECT_EQ(call("\"KORVA.PERMISSAO_EMPRESA\"(3)"), QVariant(qint64(0)));
    EXPECT_FALSE(call("\"KORVA.PERMISSAO_EMPRESA\"(NULL)").isValid());
    const auto permitted = rows(db_, "SELECT CODIGO_EMPRESA FROM \"KORVA.EMPRESAS_PERMITIDAS\" ORDER BY 1");
    EXPECT_EQ(permitted, (QList<QVariantList>{{qint64(1)}, {qint64(2)}}));

    // The session user behind the view cannot be changed from SQL.
    EXPECT_TRUE(errorOf(db_, "UPDATE \"KORVA.SESSAO_USUARIO\" SET USUARIO = 'ANA'").startsWith("ORA-01031"));
    EXPECT_TRUE(errorOf(db_, "DELETE FROM \"KORVA.SESSAO_USUARIO\"").startsWith("ORA-01031"));
    EXPECT_TRUE(errorOf(db_, "INSERT INTO \"KORVA.SESSAO_USUARIO\" VALUES ('ANA')").startsWith("ORA-01031"));
    EXPECT_EQ(rows(db_, "SELECT CODIGO_EMPRESA FROM \"KORVA.EMPRESAS_PERMITIDAS\"").size(), 2);
}

TEST_F(HostFunctionsTest, SysdateIsTheServerClockAsADayCount) {
    const double before = dayCount(QDateTime::currentDateTime());
    const double now = call("SYSDATE()").toDouble();
    const double after = dayCount(QDateTime::currentDateTime());
    EXPECT_GE(now, before - 1e-6);
    EXPECT_LE(now, after + 1e-6);
}

TEST_F(HostFunctionsTest, SetRoleChecksThePasswordAgainstTheStoredHash) {
    EXPECT_TRUE(HostFunctions::enabledRole(db_).isEmpty());
    EXPECT_EQ(errorOf(db_, "SELECT SET_ROLE('KORVA_USER', 'errada')"),
              QStringLiteral("ORA-01979: missing or invalid password for role 'KORVA_USER'"));
    EXPECT_EQ(errorOf(db_, "SELECT SET_ROLE('KORVA_USER', NULL)"),
              QStringLiteral("ORA-01979: missing or invalid password for role 'KORVA_USER'"));
    EXPECT_TRUE(HostFunctions::enabledRole(db_).isEmpty());
    EXPECT_EQ(errorOf(db_, "SELECT SET_ROLE('OUTRO', 'segredo-papel')"),
              QStringLiteral("ORA-01919: role 'OUTRO' does not exist"));
    EXPECT_FALSE(call("SET_ROLE('korva_user', 'segredo-papel')").isValid());
    EXPECT_EQ(HostFunctions::enabledRole(db_), QStringLiteral("KORVA_USER"));
}

// Views and triggers stored in the file must not run host functions.
TEST_F(HostFunctionsTest, FunctionsCannotBeCalledFromStoredViewsOrTriggers) {
    run("CREATE VIEW V_SALDO AS SELECT \"KORVA_FIN.SALDO_ANTERIOR\"(1, 1) AS S;"
        "CREATE TABLE T_GATILHO (X);"
        "CREATE TRIGGER TR_GATILHO AFTER INSERT ON T_GATILHO BEGIN SELECT \"KORVA.PKG_KORVA.SET_EMPRESA\"(NEW.X); END;");
    EXPECT_TRUE(errorOf(db_, "SELECT * FROM V_SALDO").contains("unsafe use of"));
    EXPECT_TRUE(errorOf(db_, "INSERT INTO T_GATILHO VALUES (5)").contains("unsafe use of"));
    EXPECT_FALSE(call("\"KORVA.PKG_KORVA.GET_EMPRESA\"()").isValid());
}

TEST_F(HostFunctionsTest, FailuresInsideAFunctionBecomeStatementErrors) {
    EXPECT_EQ(errorOf(db_, "SELECT \"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO\"('abc', 45000)"),
              QStringLiteral("ORA-01722: invalid number"));
    EXPECT_EQ(errorOf(db_, "SELECT \"KORVA_MAT.CUSTO_MEDIO\"(1, X'00', 1)"),
              QStringLiteral("ORA-01861: literal does not match format string"));
    // A table the function needs has gone: the statement fails, the session goes on.
    run("DROP TABLE main.\"KORVA_FIN.TITULO_RECEBER\";");
    EXPECT_TRUE(errorOf(db_, "SELECT \"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO\"(1, 45000)").startsWith("ORA-00942"));
    EXPECT_EQ(call("\"KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO\"(1, 45000)"), QVariant());
    // No statement was left running: the connection still closes cleanly.
    HostFunctions::release(db_);
    EXPECT_EQ(sqlite3_close(conn_->release()), SQLITE_OK);
    conn_.reset();
}

TEST_F(HostFunctionsTest, EveryLookupIsAnIndexSeek) {
    for (const QString& sql : HostFunctions::statementTexts()) {
        if (!sql.startsWith(QLatin1String("SELECT"))) continue;
        SCOPED_TRACE(sql.toStdString());
        for (const QVariantList& step : rows(db_, QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            const QString detail = step.last().toString();
            EXPECT_FALSE(detail.startsWith(QLatin1String("SCAN")) && !detail.contains(QLatin1String("CONSTANT ROW")))
                << detail.toStdString();
            // Only the lists of numbers sort; "latest row" comes straight from the index.
            if (!sql.contains(QLatin1String("ORDER BY NUMERO"))) {
                EXPECT_FALSE(detail.contains(QLatin1String("TEMP B-TREE"))) << detail.toStdString();
            }
        }
    }
}

// Two sessions on one file: everything session-private stays private.
TEST_F(HostFunctionsTest, SessionsDoNotSeeEachOthersPrivateObjects) {
    HostConnection other = open(QStringLiteral("ana"));
    sqlite3* b = other.handle();
    run("INSERT INTO \"KORVA.KORVA_SESSION\" VALUES ('*BDE*LANGUAGE', 1, '2');"
        "INSERT INTO \"KORVA.CLAUSULA_IN\" (CHAVE, CARACTER) VALUES (1, 'X');"
        "INSERT INTO \"KORVA_FIS.INCONSISTENCIA_PENDENTE\" (CODIGO_EMPRESA, CHAVE) VALUES (1, 5);");
    call("\"KORVA.PKG_KORVA.SET_EMPRESA\"(1)");
    for (const char* table : {"KORVA.KORVA_SESSION", "KORVA.CLAUSULA_IN", "KORVA_FIS.INCONSISTENCIA_PENDENTE"}) {
        EXPECT_EQ(value(b, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))), QVariant(qint64(0))) << table;
        EXPECT_EQ(value(db_, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))), QVariant(qint64(1))) << table;
    }
    EXPECT_FALSE(value(b, "SELECT \"KORVA.PKG_KORVA.GET_EMPRESA\"()").isValid());
    EXPECT_EQ(value(b, "SELECT USER()"), QVariant(QStringLiteral("ANA")));
    EXPECT_EQ(rows(b, "SELECT CODIGO_EMPRESA FROM \"KORVA.EMPRESAS_PERMITIDAS\""), (QList<QVariantList>{{qint64(2)}}));
    EXPECT_EQ(value(b, "SELECT \"KORVA.PERMISSAO_EMPRESA\"(1)"), QVariant(qint64(0)));
    // Procedures act on their own session only.
    value(b, "SELECT \"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"()");
    EXPECT_EQ(value(db_, "SELECT COUNT(*) FROM \"KORVA_FIS.INCONSISTENCIA_PENDENTE\""), QVariant(qint64(1)));
}

}  // namespace
}  // namespace hostdb::test
