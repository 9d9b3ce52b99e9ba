/*
 * Tests the application's host functions on a host database, run as Oracle-style SQL through the
 * data layer and as plain SQLite calls. HostFunctionsOnEngines runs every TEST_P once on SQLite
 * and once on PostgreSQL. Each test opens a session in SetUp, inserts rows with bound arguments,
 * then checks the function results at chosen day-count dates, often from tables of cases walked in
 * a loop. HostFunctionsTest works on the raw sqlite3 handle of the same kind of connection. It
 * calls the functions by their quoted names and checks bulk reads against single calls, calls from
 * stored views and triggers, error mapping, clean closing and query plans.
 */
#include "HostDbFixture.h"

#include "hostdb/DayCount.h"
#include "hostdb/HostFunctions.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace hostdb::test {
namespace {

// ---- on both engines: Oracle SQL through the data layer ----------------------

class HostFunctionsOnEngines : public OnEngines<HostDbTest> {
protected:
    // The base SetUp can skip the test when no PostgreSQL server is configured. It then returns
    // early and leaves target_ unset, so the session is opened only when the test really runs.
    void SetUp() override {
        OnEngines<HostDbTest>::SetUp();
        if (IsSkipped()) return;
        // conn_ is an optional because the connection can exist only after the base SetUp has
        // built the file or reset the server database.
        conn_.emplace(open());
    }
    // Closes the session at the end of each test. When the test was skipped, conn_ is empty and
    // reset does nothing.
    void TearDown() override { conn_.reset(); }
    const HostConnection& conn() const { return *conn_; }
    // Wraps the expression as "SELECT <expression> V FROM DUAL" and returns its one value. For
    // example, call("USER") runs "SELECT USER V FROM DUAL"; a result other than exactly one row
    // throws.
    QVariant call(const QString& expression, const std::vector<Arg>& args = {}) {
        return one(conn(), QStringLiteral("SELECT ") + expression + QStringLiteral(" V FROM DUAL"), args);
    }
    std::optional<HostConnection> conn_;
};
// Instantiates each TEST_P of the fixture twice, with the suffixes SQLite and PostgreSQL taken
// from engineTestName.
KORVA_ON_BOTH_ENGINES(HostFunctionsOnEngines);

// Functions returning the value of the latest row on or before a date.
struct LatestCase {
    const char* name;
    // Column order differs from function to function, so rows are written through named
    // placeholders rather than by position.
    const char* insert;  // :A, :B keys; :D date; :V value
    // Argument order also differs: CUSTO_PRODUTO takes (A, D, B) while PRECO_CALCULADO_DATA takes
    // (A, B, D).
    const char* call;    // :A, :B, :D
    // When false, neither statement names :B, and named() drops the B argument for them.
    bool twoKeys;
    // Expected result when no row qualifies: NULL for most functions, 0.0 for the stock balance.
    QVariant noRow;
};

const LatestCase kLatest[] = {
    {"CUSTO_PRODUTO", "INSERT INTO KORVA_PCP.CUSTO_PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, DATA, CUSTO) VALUES (:A, :B, :D, :V)",
     "KORVA_PCP.PKG_CUSTO_PRODUTO.CUSTO_PRODUTO(:A, :D, :B)", true, QVariant()},
    {"CUSTO_MEDIO", "INSERT INTO KORVA_MAT.CUSTO_MEDIO_MATERIAL (CODIGO_MATERIAL, CODIGO_EMPRESA, DATA, CUSTO) VALUES (:A, :B, :D, :V)",
     "KORVA_MAT.CUSTO_MEDIO(:A, :D, :B)", true, QVariant()},
    {"PRECO_CALCULADO_DATA",
     "INSERT INTO KORVA_VEN.PRECO_ITEM (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, DATA_VIGENCIA, PRECO) VALUES (:A, :B, :D, :V)",
     "KORVA_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA(:A, :B, :D)", true, QVariant()},
    {"F_VALOR_ULTIMA_ENTRADA", "INSERT INTO KORVA_MAT.ENTRADA_MATERIAL (CODIGO_MATERIAL, DATA_ENTRADA, VALOR_UNITARIO) VALUES (:A, :D, :V)",
     "KORVA_MAT.F_VALOR_ULTIMA_ENTRADA(:A, :D)", false, QVariant()},
    {"ESTOQUE_ATUAL_ALMOXARIFADO",
     "INSERT INTO KORVA_MAT.SALDO_ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, DATA_SALDO, QUANTIDADE_ATUAL) VALUES (:A, :B, :D, :V)",
     "KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(:A, :B, :D)", true, QVariant(0.0)},
};

// The arguments a statement names, of those given.
std::vector<Arg> named(const QString& sql, const std::vector<Arg>& args) {
    // Keeps an argument only if ":NAME" occurs in the SQL, so one list of A, B, D and V serves
    // statements with and without a second key.
    std::vector<Arg> out;
    for (const Arg& a : args)
        if (sql.contains(u':' + a.name)) out.push_back(a);
    return out;
}

TEST_P(HostFunctionsOnEngines, LatestRowOnOrBeforeTheDateTiesToTheLastRow) {
    for (const LatestCase& c : kLatest) {
        SCOPED_TRACE(c.name);
        const QString ins = QString::fromUtf8(c.insert), fn = QString::fromUtf8(c.call);
        // Inserts one row with keys a and b, date d and value v, giving only the arguments the
        // insert statement names.
        auto add = [&](double a, double b, double d, double v) {
            run(conn(), ins, named(ins, {num("A", a), num("B", b), date("D", d), num("V", v)}));
        };
        // Rows for key 10/20 fall on days 45100 and 45200. Day 45200 gets two rows, so the tie
        // rule is exercised.
        add(10, 20, 45100, 1.5);
        add(10, 20, 45200, 2.5);
        add(10, 20, 45200, 3.5);  // same day, stored later: wins the tie
        // Rows under other keys carry value 9. Any lookup that leaked across keys would show 9
        // instead of the expected 1.5 or 3.5.
        add(11, 20, 45150, 9);    // other first key
        if (c.twoKeys) add(10, 21, 45150, 9);
        auto at = [&](const Arg& a, const Arg& b, const Arg& d) { return call(fn, named(fn, {a, b, d})); };
        const Arg a = num("A", 10), b = num("B", 20);
        // 45099.9 lies just before the first row at 45100, so the function must give the no-row
        // result.
        EXPECT_EQ(at(a, b, date("D", 45099.9)), c.noRow) << "before the first row";
        EXPECT_EQ(at(a, b, date("D", 45100)), QVariant(1.5)) << "on the row's date";
        // 45150.5 lies between 45100 and 45200, so the earlier row's 1.5 applies.
        EXPECT_EQ(at(a, b, date("D", 45150.5)), QVariant(1.5)) << "between two dates";
        EXPECT_EQ(at(a, b, date("D", 45200)), QVariant(3.5)) << "tie";
        EXPECT_EQ(at(a, b, date("D", 46000)), QVariant(3.5)) << "long after";
        // Key 12 has no rows at all, which yields the same result as a date before every row.
        EXPECT_EQ(at(num("A", 12), b, date("D", 46000)), c.noRow) << "unknown key";
        // The key is bound as the text "10" and must still match the numeric key 10.
        EXPECT_EQ(at(text("A", QStringLiteral("10")), b, date("D", 45100)), QVariant(1.5)) << "numeric text";
        // A NULL argument gives NULL even for the stock function, whose no-row result is 0.0.
        EXPECT_FALSE(at(null("A"), b, date("D", 46000)).isValid());
        EXPECT_FALSE(at(a, b, null("D", korva::data::ParamType::Date)).isValid());
        if (c.twoKeys) EXPECT_FALSE(at(a, null("B"), date("D", 46000)).isValid());
    }
}

// Open amounts: the amount minus the settlements up to the date, exactly.
struct OpenAmountCase {
    const char* function;
    const char* document;    // :K key, :V amount
    // Only the receivable settlement names :N, since its table needs its own id; named() drops N
    // for the others.
    const char* settlement;  // :K key, :D date, :V amount, :N a number of its own
    // The table and key column let the final check sum the function over every document of the
    // table.
    const char* table;
    const char* key;
};

const OpenAmountCase kOpenAmounts[] = {
    {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (:K, :V)",
     "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_LIQUIDO)"
     " VALUES (:N, :K, :D, :V)",
     "KORVA_FIN.TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER"},
    {"KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO", "INSERT INTO KORVA_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, VALOR) VALUES (:K, :V)",
     "INSERT INTO KORVA_FIN.MOVIMENTO_CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, DATA, VALOR_LIQUIDO) VALUES (:K, :D, :V)",
     "KORVA_FIN.CHEQUE_PRE", "SEQUENCIAL_CHEQUE_PRE"},
    {"KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (:K, :V)",
     "INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_TITULO_PAGAR, DATA, VALOR) VALUES (:K, :D, :V)",
     "KORVA_FIN.TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR"},
};

// The amount is bound as decimal text, so the engine stores exactly 0.1 rather than the nearest
// double. A null pointer binds a NULL number.
Arg amount(const char* value) {
    return value ? text("V", QString::fromLatin1(value)) : null("V");  // as the decimal text: exactly that number
}

TEST_P(HostFunctionsOnEngines, OpenAmountsAreExactAndCountSettlementsUpToTheDate) {
    for (const OpenAmountCase& c : kOpenAmounts) {
        SCOPED_TRACE(c.function);
        const QString document = QString::fromUtf8(c.document), settlement = QString::fromUtf8(c.settlement);
        // Gives each settlement its own :N, counting from 1 inside each case.
        int serial = 0;
        auto doc = [&](int key, const char* value) { run(conn(), document, {num("K", key), amount(value)}); };
        auto pay = [&](int key, double day, const char* value) {
            run(conn(), settlement, named(settlement, {num("K", key), date("D", day), amount(value), num("N", ++serial)}));
        };
        // At day 45400 the six documents are open for -0.5, 100, NULL, 7.25, 0.8234567 (1.1234567
        // - 0.3) and 0 (0.7 - 0.7). Taking NULL as 0, they sum to the 107.5734567 checked at the
        // end.
        doc(1, "0.3");
        pay(1, 45100, "0.1");
        pay(1, 45101.5, "0.2");
        pay(1, 45300, "0.5");  // more than was left: the open amount goes negative
        doc(2, "100");         // never settled
        doc(3, nullptr);
        pay(3, 45000, "1");
        doc(4, "7.25");
        pay(4, 45000, nullptr);  // a settlement without amount counts as nothing
        doc(5, "1.1234567");     // more than four decimals
        pay(5, 45000, "0.1");
        pay(5, 45000, "0.2");
        doc(6, "0.7");
        pay(6, 45000, "0.1000001");
        pay(6, 45000, "0.5999999");
        // Every function takes the document key and the date, in that order.
        const QString fn = QString::fromLatin1(c.function) + QStringLiteral("(:K, :D)");
        auto open = [&](const Arg& key, const Arg& day) { return call(fn, {key, day}); };
        EXPECT_EQ(open(num("K", 1), date("D", 45099)), QVariant(0.3));
        // The settlement on day 45100 already counts on that same date: 0.3 - 0.1 = 0.2.
        EXPECT_EQ(open(num("K", 1), date("D", 45100)), QVariant(0.2));
        EXPECT_EQ(open(num("K", 1), date("D", 45101)), QVariant(0.2)) << "a settlement later that day is not yet in";
        EXPECT_EQ(open(num("K", 1), date("D", 45101.5)), QVariant(0.0)) << "0.3 - 0.1 - 0.2 is exactly zero";
        EXPECT_EQ(open(num("K", 1), date("D", 45400)), QVariant(-0.5));
        EXPECT_EQ(open(num("K", 2), date("D", 45400)), QVariant(100.0));
        EXPECT_FALSE(open(num("K", 3), date("D", 45400)).isValid()) << "no amount";
        EXPECT_EQ(open(num("K", 4), date("D", 45400)), QVariant(7.25));
        // Subtracting exactly: 1.1234567 - 0.1 - 0.2 must come out as 0.8234567, not a value off
        // in the last digits.
        EXPECT_EQ(open(num("K", 5), date("D", 45400)), QVariant(0.8234567)) << "a double sum gives 0.8234566999999999";
        EXPECT_EQ(open(num("K", 6), date("D", 45400)), QVariant(0.0));
        EXPECT_FALSE(open(num("K", 99), date("D", 45400)).isValid()) << "no such document";
        // A NULL key or date gives NULL rather than a number.
        EXPECT_FALSE(open(null("K"), date("D", 45400)).isValid());
        EXPECT_FALSE(open(num("K", 1), null("D", korva::data::ParamType::Date)).isValid());
        // Summed over every document, as the report sums them.
        EXPECT_EQ(one(conn(), QStringLiteral("SELECT SUM(NVL(%1(%2, :D), 0)) S FROM %3")
                                  .arg(QLatin1String(c.function), QLatin1String(c.key), QLatin1String(c.table)),
                      {date("D", 45400)}),
                  QVariant(107.5734567));
    }
}

TEST_P(HostFunctionsOnEngines, SaldoAnteriorAddsCreditsAndSubtractsDebitsBeforeTheDate) {
    // Account 1 opens with 100.1. Account 2 has no opening balance.
    run(conn(), QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SALDO_INICIAL) VALUES (1, 100.1)"));
    run(conn(), QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SALDO_INICIAL) VALUES (2, NULL)"));
    const QString movement = QStringLiteral(
        "INSERT INTO KORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA, TIPO_MOVIMENTO, VALOR)"
        " VALUES (:N, :C, :D, :T, :V)");
    // Movement 4 has type X, which is neither credit nor debit. Movement 6 has no amount. The
    // expected balances show that neither one changes the result.
    const struct {
        int n, account;
        double day;
        const char* tipo;
        const char* value;
    } movements[] = {{1, 1, 45100, "C", "0.1"}, {2, 1, 45100, "D", "0.2"}, {3, 1, 45200.25, "C", "50"},
                     {4, 1, 45050, "X", "1000"}, {5, 2, 45000, "C", "3"},   {6, 1, 45060, "C", nullptr}};
    for (const auto& m : movements)
        run(conn(), movement, {num("N", m.n), num("C", m.account), date("D", m.day), text("T", QLatin1String(m.tipo)), amount(m.value)});
    // Only movements strictly before the date count. On day 45100 the two movements of that day
    // are left out. On 45101 they give 100.1 + 0.1 - 0.2 = 100.0. The credit of 50 at 45200.25
    // comes in only after that exact instant, giving 150.0 on 45201.
    const struct {
        Arg account, day;
        QVariant expected;
    } cases[] = {
        {num("C", 1), date("D", 45100), QVariant(100.1)},  // movements of the day itself are not yet in
        {num("C", 1), date("D", 45101), QVariant(100.0)},  // 100.1 + 0.1 - 0.2, exactly
        {num("C", 1), date("D", 45200.25), QVariant(100.0)},
        {num("C", 1), date("D", 45201), QVariant(150.0)},
        {num("C", 2), date("D", 46000), QVariant(3.0)},    // no opening balance counts as zero
        {num("C", 3), date("D", 46000), QVariant()},       // no such account
        {null("C"), date("D", 46000), QVariant()},
        {num("C", 1), null("D", korva::data::ParamType::Date), QVariant()},
    };
    // The account and day values go into the failure message, so a failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(call(QStringLiteral("KORVA_FIN.SALDO_ANTERIOR(:C, :D)"), {c.account, c.day}), c.expected)
            << c.account.value.toString().toStdString() << " " << c.day.value.toString().toStdString();
}

TEST_P(HostFunctionsOnEngines, ValorRessarcimentoIsZeroWithoutRefund) {
    run(conn(), QStringLiteral("INSERT INTO KORVA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, VALOR_RESSARCIDO) VALUES (1, 12.5)"));
    run(conn(), QStringLiteral("INSERT INTO KORVA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, VALOR_RESSARCIDO) VALUES (2, NULL)"));
    // The key is spliced in as a literal rather than bound. This lets the last call pass the SQL
    // keyword NULL itself.
    const QString f = QStringLiteral("KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(%1)");
    EXPECT_EQ(call(f.arg(1)), QVariant(12.5));
    // A stored NULL refund and a missing advance (key 3) both give 0.0. Only a NULL argument gives
    // NULL.
    EXPECT_EQ(call(f.arg(2)), QVariant(0.0));
    EXPECT_EQ(call(f.arg(3)), QVariant(0.0));
    EXPECT_FALSE(call(f.arg(QStringLiteral("NULL"))).isValid());
}

TEST_P(HostFunctionsOnEngines, OpenOrdersAndEntryNotesAreListedInAscendingOrder) {
    const QString order = QStringLiteral("INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (CODIGO_EMPRESA, NUMERO_OP, DATA_ABERTURA, DATA_ENCERRAMENTO)"
                                         " VALUES (:E, :N, :A, :F)");
    // Company 1 has orders 10 (open), 7 (closed on 45200), 12 (opened on 45300) and 2 (closed on
    // 45090); company 2 has order 3. Worked example for 45150: 7 and 10 are open, 2 is already
    // closed and 12 is not yet opened.
    const struct {
        int empresa, numero;
        double abertura;
        std::optional<double> encerramento;
    } orders[] = {{1, 10, 45100, {}}, {1, 7, 45050, 45200}, {1, 12, 45300, {}}, {2, 3, 45000, {}}, {1, 2, 45000, 45090}};
    for (const auto& o : orders)
        run(conn(), order, {num("E", o.empresa), num("N", o.numero), date("A", o.abertura),
                            o.encerramento ? date("F", *o.encerramento) : null("F", korva::data::ParamType::Date)});
    const QString note = QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (CODIGO_EMPRESA, NUMERO_NOTA, DATA_ENTRADA, SITUACAO)"
                                        " VALUES (:E, :N, :D, :S)");
    // Only situation A counts as open: note 300 has situation F and never appears. Note 600 lies
    // after every date asked.
    const struct {
        int empresa, numero;
        double entrada;
        const char* situacao;
    } notes[] = {{1, 501, 45100, "A"}, {1, 90, 45000, "A"}, {1, 300, 45000, "F"}, {2, 77, 45150, "A"}, {1, 600, 45300, "A"}};
    for (const auto& n : notes)
        run(conn(), note, {num("E", n.empresa), num("N", n.numero), date("D", n.entrada), text("S", QLatin1String(n.situacao))});
    const QString op = QStringLiteral("KORVA_MAT.RETORNA_OP_ABERTA(:E, :D)");
    const QString nota = QStringLiteral("KORVA_MAT.RETORNA_NOTA_ENTRADA_ABERTA(:E, :D)");
    // Company 0 takes every company: order 3 of company 2 joins as "3, 7, 10". The list is sorted
    // by number, not by company. Notes 90 and 501 show the sort is numeric, since as text 501
    // would sort before 90. An order closed on the date itself no longer counts. No match gives
    // NULL rather than an empty message.
    const struct {
        QString expr;
        Arg empresa, day;
        QVariant expected;
    } cases[] = {
        {op, num("E", 1), date("D", 45150), QStringLiteral("Ordens de produção em aberto: 7, 10")},
        {op, num("E", 0), date("D", 45150), QStringLiteral("Ordens de produção em aberto: 3, 7, 10")},
        {op, num("E", 1), date("D", 45200), QStringLiteral("Ordens de produção em aberto: 10")},  // closed that day
        {op, num("E", 1), date("D", 45060), QStringLiteral("Ordens de produção em aberto: 2, 7")},
        {op, num("E", 1), date("D", 44000), QVariant()},
        {op, num("E", 3), date("D", 45150), QVariant()},
        {op, null("E"), date("D", 45150), QVariant()},
        {nota, num("E", 1), date("D", 45150), QStringLiteral("Notas de entrada em aberto: 90, 501")},
        {nota, num("E", 0), date("D", 45150), QStringLiteral("Notas de entrada em aberto: 77, 90, 501")},
        {nota, num("E", 1), date("D", 45000), QStringLiteral("Notas de entrada em aberto: 90")},
        {nota, num("E", 2), date("D", 45100), QVariant()},
        {nota, num("E", 1), null("D", korva::data::ParamType::Date), QVariant()},
    };
    // Each failure message names the expression, so a failure shows which of the two functions it
    // came from.
    for (const auto& c : cases) EXPECT_EQ(call(c.expr, {c.empresa, c.day}), c.expected) << c.expr.toStdString();
}

TEST_P(HostFunctionsOnEngines, MensagemErroTranslatesTheFirstCodeOrStripsIt) {
    run(conn(), QStringLiteral("INSERT INTO KORVA.MENSAGEM_ERRO (CODIGO, MENSAGEM) VALUES ('ORA-00001', 'Registro já cadastrado.')"));
    run(conn(), QStringLiteral("INSERT INTO KORVA.MENSAGEM_ERRO (CODIGO, MENSAGEM) VALUES ('ORA-20001', 'Período contábil encerrado.')"));
    // The code is read only where a line starts with ORA-. If the code is in MENSAGEM_ERRO, its
    // message replaces the whole text. If not, only the "ORA-nnnnn: " prefix is stripped and the
    // rest is kept, even when a later line holds a known code. A code in mid-line leaves the text
    // unchanged, and the empty text reaches the function as NULL.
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
    for (const auto& c : cases)
        EXPECT_EQ(call(QStringLiteral("korva.pkg_erro.mensagem_erro(:T)"), {text("T", c.text)}), c.expected) << c.text.toStdString();
}

TEST_P(HostFunctionsOnEngines, GravaCopiesPendingInconsistenciesAndZeraClearsThem) {
    const QString pending = QStringLiteral(
        "INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
        " VALUES (:E, :D, :C, :S, :N, :T)");
    // Two pending rows of different companies and days, copied by the procedure below.
    run(conn(), pending, {num("E", 1), date("D", 45100), num("C", 7), text("S", "NF"), text("N", "123"), text("T", "Conta sem plano")});
    run(conn(), pending, {num("E", 2), date("D", 45101), num("C", 8), text("S", "DUP"), text("N", "9/1"), text("T", "Histórico ausente")});
    // The procedure runs as an anonymous PL/SQL block through the same run helper.
    run(conn(), QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    const auto copied = query(conn(), QStringLiteral("SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO"
                                                     " FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY CHAVE"));
    ASSERT_EQ(copied.size(), 2);
    // Rows come ordered by CHAVE, so index 1 is the key-8 row; the number columns come back as
    // doubles.
    EXPECT_EQ(copied[1], (QVariantList{2.0, 45101.0, 8.0, QStringLiteral("DUP"), QStringLiteral("9/1"), QStringLiteral("Histórico ausente")}));
    // Copying leaves the pending rows in place.
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE")), QVariant(2.0));

    // Clearing empties only the pending table; the copies made before remain.
    run(conn(), QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; END;"));
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE")), QVariant(0.0));
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")), QVariant(2.0));
}

TEST_P(HostFunctionsOnEngines, SessionCompanyUserAndPermissions) {
    // The session company is NULL until SET_EMPRESA is called.
    EXPECT_FALSE(call(QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA")).isValid()) << "NULL until set";
    // The session company can be set to 3 although user KORVA is linked only to companies 1 and 2.
    // Permission is checked separately, as the next calls show.
    run(conn(), QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); KORVA.SET_NLS_PARAMETERS; END;"));
    EXPECT_EQ(call(QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA")), QVariant(3.0));
    EXPECT_EQ(call(QStringLiteral("USER")), QVariant(QStringLiteral("KORVA")));
    // The fixture links KORVA to companies 1 and 2, so company 2 gives 1 and company 3 gives 0.
    EXPECT_EQ(call(QStringLiteral("KORVA.PERMISSAO_EMPRESA(2)")), QVariant(1.0));
    EXPECT_EQ(call(QStringLiteral("KORVA.PERMISSAO_EMPRESA(3)")), QVariant(0.0));
    EXPECT_FALSE(call(QStringLiteral("KORVA.PERMISSAO_EMPRESA(NULL)")).isValid());
    EXPECT_EQ(query(conn(), QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS ORDER BY 1")),
              (QList<QVariantList>{{1.0}, {2.0}}));
    // A text that is not a number fails with ORA-01722, whatever wording follows the code.
    EXPECT_TRUE(failure(conn(), QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA('nan'); END;")).startsWith(QLatin1String("ORA-01722")));
}

TEST_P(HostFunctionsOnEngines, SysdateIsTheServerClock) {
    // dayCount turns a date-time into a fractional day count, the same unit SYSDATE returns. The
    // server reading is checked against local readings taken just before and just after.
    const double before = dayCount(QDateTime::currentDateTime());
    const double now = call(QStringLiteral("SYSDATE")).toDouble();
    const double after = dayCount(QDateTime::currentDateTime());
    // The server's clock is read to the second.
    EXPECT_GE(now, before - 1.5 / 86400);
    EXPECT_LE(now, after + 1.5 / 86400);
}

TEST_P(HostFunctionsOnEngines, SetRoleChecksThePasswordAgainstTheStoredHash) {
    // No role is enabled on a fresh session.
    EXPECT_TRUE(HostConnection::enabledRole(conn().databaseHandle()).isEmpty());
    // A wrong password and a missing password fail with the same error and leave the role
    // disabled.
    EXPECT_EQ(failure(conn(), QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY errada")),
              QStringLiteral("ORA-01979: missing or invalid password for role 'KORVA_USER'"));
    EXPECT_EQ(failure(conn(), QStringLiteral("SET ROLE KORVA_USER")),
              QStringLiteral("ORA-01979: missing or invalid password for role 'KORVA_USER'"));
    EXPECT_TRUE(HostConnection::enabledRole(conn().databaseHandle()).isEmpty());
    // An unknown role is reported as missing, even when given the right password.
    EXPECT_EQ(failure(conn(), QStringLiteral("SET ROLE OUTRO IDENTIFIED BY \"segredo-papel\"")),
              QStringLiteral("ORA-01919: role 'OUTRO' does not exist"));
    // The role name is matched without regard to case. The quoted password is checked against the
    // hash the fixture stored for KORVA_USER, and the enabled role is reported in upper case.
    EXPECT_TRUE(failure(conn(), QStringLiteral("SET ROLE korva_user IDENTIFIED BY \"segredo-papel\"")).isEmpty());
    EXPECT_EQ(HostConnection::enabledRole(conn().databaseHandle()), QStringLiteral("KORVA_USER"));
}

// Two sessions on one database: everything session-private stays private.
TEST_P(HostFunctionsOnEngines, SessionsDoNotSeeEachOthersPrivateObjects) {
    // The second session belongs to ANA and is opened with the name in lower case; USER later
    // reports it as ANA.
    HostConnection other = open(QStringLiteral("ana"));
    // One row is written into each session-private table, and the session company is set, on the
    // first session only.
    run(conn(), QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES ('*BDE*LANGUAGE', 1, '2')"));
    run(conn(), QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (1, 'X')"));
    run(conn(), QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, CHAVE) VALUES (1, 5)"));
    run(conn(), QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
    // For each table, the other session counts zero rows while the writing session counts its one
    // row.
    for (const char* table : {"KORVA.KORVA_SESSION", "KORVA.CLAUSULA_IN", "KORVA_FIS.INCONSISTENCIA_PENDENTE"}) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table));
        EXPECT_EQ(one(other, count), QVariant(0.0)) << table;
        EXPECT_EQ(one(conn(), count), QVariant(1.0)) << table;
    }
    EXPECT_FALSE(one(other, QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")).isValid());
    EXPECT_EQ(one(other, QStringLiteral("SELECT USER FROM DUAL")), QVariant(QStringLiteral("ANA")));
    // ANA is linked only to company 2, so the view shows only that company for her session.
    EXPECT_EQ(query(other, QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS")), (QList<QVariantList>{{2.0}}));
    EXPECT_EQ(one(other, QStringLiteral("SELECT KORVA.PERMISSAO_EMPRESA(1) FROM DUAL")), QVariant(0.0));
    // Procedures act on their own session only.
    run(other, QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;"));
    // ZERA_INCONSISTENCIA ran on ANA's session, yet the first session's pending row is still
    // there.
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE")), QVariant(1.0));
}

// ---- SQLite: the functions of the application on the file's connection --------

class HostFunctionsTest : public HostDbTest {
protected:
    // This fixture always runs on SQLite and never skips. db_ is the connection's own sqlite3
    // handle, on which the host functions are called directly.
    void SetUp() override {
        HostDbTest::SetUp();
        conn_.emplace(open());
        db_ = conn_->handle();
    }
    void run(const QString& sql) { exec(db_, sql); }
    // Plain SQLite needs no FROM DUAL. Integers come back as qint64 here, not as doubles.
    QVariant call(const QString& expr) { return value(db_, QStringLiteral("SELECT ") + expr); }

    std::optional<HostConnection> conn_;
    sqlite3* db_ = nullptr;
};

// Replaces the {a}, {b}, {d} and {v} markers with ready SQL literals. Markers the text lacks are
// left alone, and any marker without a value becomes empty.
QString fill(QString text, const QString& a, const QString& b, const QString& d, const QString& v = QString()) {
    return text.replace(QLatin1String("{a}"), a).replace(QLatin1String("{b}"), b).replace(QLatin1String("{d}"), d).replace(QLatin1String("{v}"), v);
}

struct SqliteOpenAmountCase {
    const char* function;
    const char* document;    // {a}: key, {v}: amount
    const char* settlement;  // {a}: key, {d}: date, {v}: amount
    const char* table;
    const char* key;
};

// On SQLite a schema-qualified table is one quoted identifier. The receivable settlement makes its
// own id as one more than the rows already present.
const SqliteOpenAmountCase kSqliteOpenAmounts[] = {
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

// A statement that walks many documents in key order reads their open amounts
// in runs; the results must be those of one call per statement, and a run
// must not outlive the statement execution that loaded it.
TEST_F(HostFunctionsTest, OpenAmountsInBulkMatchSingleCallsAndNeverGoStale) {
    // Each function gets its own documents and settlements, stacked on those of the cases before,
    // since the tables differ.
    for (const SqliteOpenAmountCase& c : kSqliteOpenAmounts) {
        SCOPED_TRACE(c.function);
        // Wrapping the several hundred inserts in one transaction keeps the fixture fast.
        run("BEGIN");
        for (int k = 1; k <= 400; ++k) {
            if (k % 7 == 0) continue;  // gaps in the keys
            // Keys 1 to 400 without the multiples of 7 leave 343 documents. Of these, 7 have a
            // NULL amount (350 is skipped), which gives the 336 non-NULL results counted at the
            // end. Amounts are k * 1.01 + 0.3 to two decimals; for example, key 3 gets 3.33.
            const QString amount = k % 50 == 0 ? QStringLiteral("NULL") : QString::number(k * 1.01 + 0.3, 'f', 2);
            run(fill(QString::fromUtf8(c.document), QString::number(k), {}, {}, amount));
            // Key k gets k % 4 settlements on days 45100, 45150 and 45200. The second one is
            // 0.123456789 and the others are 0.1.
            for (int p = 0; p < k % 4; ++p)
                run(fill(QString::fromUtf8(c.settlement), QString::number(k), {}, QString::number(45100 + 50 * p),
                         p == 1 ? QStringLiteral("0.123456789") : QStringLiteral("0.1")));
        }
        run("COMMIT");
        const QString f = QString::fromUtf8(c.function);
        // Keys run to 420, past the last document at 400, so missing keys and gaps both reach the
        // function. Every row shares the one bound date ?1.
        const QString bulk = QStringLiteral(
            "WITH RECURSIVE N(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM N WHERE K < 420)"
            " SELECT K, \"%1\"(K, ?1) FROM N").arg(f);
        // 45099 comes before every settlement, 45150 includes the first two settlements and 45500
        // includes all of them.
        for (double date : {45099.0, 45150.0, 45500.0}) {
            Statement q(db_, bulk.toUtf8().constData());
            q.bind(1, date);
            int rows = 0;
            while (q.step()) {
                ++rows;
                // A NULL result becomes an invalid QVariant, matching what value() returns for
                // NULL.
                const QVariant got = q.isNull(1) ? QVariant() : QVariant(q.real(1));
                // The single call runs as a separate statement while the bulk statement is still
                // stepping. Each row must still match it exactly.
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
        // Resetting the statement and inserting a settlement for key 8 before stepping again
        // checks that values read by the first execution are not reused. Key 8 has a non-NULL
        // amount, so the sum must drop by exactly 1.25.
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






TEST_F(HostFunctionsTest, SessionCompanyUserAndPermissions) {
    // Procedures are called like functions in a SELECT and return NULL, yet setting the company
    // still takes effect.
    EXPECT_FALSE(call("\"KORVA.PKG_KORVA.GET_EMPRESA\"()").isValid()) << "NULL until set";
    EXPECT_FALSE(call("\"KORVA.PKG_KORVA.SET_EMPRESA\"(3)").isValid()) << "procedures return NULL";
    EXPECT_EQ(call("\"KORVA.PKG_KORVA.GET_EMPRESA\"()"), QVariant(qint64(3)));
    EXPECT_FALSE(call("\"KORVA.SET_NLS_PARAMETERS\"()").isValid());

    EXPECT_EQ(call("USER()"), QVariant(QStringLiteral("KORVA")));
    EXPECT_EQ(call("\"KORVA.PERMISSAO_EMPRESA\"(2)"), QVariant(qint64(1)));
    EXPECT_EQ(call("\"KORVA.PERMISSAO_EMPRESA\"(3)"), QVariant(qint64(0)));
    EXPECT_FALSE(call("\"KORVA.PERMISSAO_EMPRESA\"(NULL)").isValid());
    const auto permitted = rows(db_, "SELECT CODIGO_EMPRESA FROM \"KORVA.EMPRESAS_PERMITIDAS\" ORDER BY 1");
    // Rows read straight from SQLite keep integers as qint64.
    EXPECT_EQ(permitted, (QList<QVariantList>{{qint64(1)}, {qint64(2)}}));

    // The session user behind the view cannot be changed from SQL.
    EXPECT_TRUE(errorOf(db_, "UPDATE \"KORVA.SESSAO_USUARIO\" SET USUARIO = 'ANA'").startsWith("ORA-01031"));
    // Updating, deleting and inserting through the session-user view all fail with ORA-01031.
    EXPECT_TRUE(errorOf(db_, "DELETE FROM \"KORVA.SESSAO_USUARIO\"").startsWith("ORA-01031"));
    EXPECT_TRUE(errorOf(db_, "INSERT INTO \"KORVA.SESSAO_USUARIO\" VALUES ('ANA')").startsWith("ORA-01031"));
    // The failed writes left the session user unchanged, so KORVA still has both companies.
    EXPECT_EQ(rows(db_, "SELECT CODIGO_EMPRESA FROM \"KORVA.EMPRESAS_PERMITIDAS\"").size(), 2);
}



// Views and triggers stored in the file must not run host functions.
TEST_F(HostFunctionsTest, FunctionsCannotBeCalledFromStoredViewsOrTriggers) {
    // The view and the trigger are stored in the file and call host functions from inside it.
    run("CREATE VIEW V_SALDO AS SELECT \"KORVA_FIN.SALDO_ANTERIOR\"(1, 1) AS S;"
        "CREATE TABLE T_GATILHO (X);"
        "CREATE TRIGGER TR_GATILHO AFTER INSERT ON T_GATILHO BEGIN SELECT \"KORVA.PKG_KORVA.SET_EMPRESA\"(NEW.X); END;");
    // SQLite refuses the call with the "unsafe use of" error the test matches, both when the view
    // is read and when the trigger fires.
    EXPECT_TRUE(errorOf(db_, "SELECT * FROM V_SALDO").contains("unsafe use of"));
    EXPECT_TRUE(errorOf(db_, "INSERT INTO T_GATILHO VALUES (5)").contains("unsafe use of"));
    // Because the trigger's call was refused, the session company was never set.
    EXPECT_FALSE(call("\"KORVA.PKG_KORVA.GET_EMPRESA\"()").isValid());
}

TEST_F(HostFunctionsTest, FailuresInsideAFunctionBecomeStatementErrors) {
    // A key that is not a number gives ORA-01722. A blob where a date belongs gives ORA-01861.
    EXPECT_EQ(errorOf(db_, "SELECT \"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO\"('abc', 45000)"),
              QStringLiteral("ORA-01722: invalid number"));
    EXPECT_EQ(errorOf(db_, "SELECT \"KORVA_MAT.CUSTO_MEDIO\"(1, X'00', 1)"),
              QStringLiteral("ORA-01861: literal does not match format string"));
    // A table the function needs has gone: the statement fails, the session goes on.
    run("DROP TABLE main.\"KORVA_FIN.TITULO_RECEBER\";");
    // With its table dropped, the receivable function fails with ORA-00942.
    EXPECT_TRUE(errorOf(db_, "SELECT \"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO\"(1, 45000)").startsWith("ORA-00942"));
    // Another function on the same connection still works; it returns NULL because there is no
    // payable document 1.
    EXPECT_EQ(call("\"KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO\"(1, 45000)"), QVariant());
    // No statement was left running: the connection still closes cleanly.
    HostFunctions::release(db_);
    // The connection hands its handle over, so the test closes it directly. sqlite3_close returns
    // SQLITE_OK only when no prepared statement is still open on the handle.
    EXPECT_EQ(sqlite3_close(conn_->release().sqlite()), SQLITE_OK);
    // Empties the optional now that the handle it held has been closed.
    conn_.reset();
}

TEST_F(HostFunctionsTest, EveryLookupIsAnIndexSeek) {
    for (const QString& sql : HostFunctions::statementTexts()) {
        // Only queries have a plan to inspect; other statement texts are skipped.
        if (!sql.startsWith(QLatin1String("SELECT"))) continue;
        SCOPED_TRACE(sql.toStdString());
        for (const QVariantList& step : rows(db_, QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            // The last column of an EXPLAIN QUERY PLAN row is the step's description.
            const QString detail = step.last().toString();
            // A step starting with SCAN reads a whole table, which is allowed only for the
            // constant row of a FROM-less query.
            EXPECT_FALSE(detail.startsWith(QLatin1String("SCAN")) && !detail.contains(QLatin1String("CONSTANT ROW")))
                << detail.toStdString();
            // Only the lists of numbers sort; "latest row" comes straight from the index.
            if (!sql.contains(QLatin1String("ORDER BY NUMERO"))) {
                // TEMP B-TREE means SQLite sorts on its own, which no statement except the number
                // lists may need.
                EXPECT_FALSE(detail.contains(QLatin1String("TEMP B-TREE"))) << detail.toStdString();
            }
        }
    }
}


}  // namespace
}  // namespace hostdb::test
