// Times the financial position statement (qryRelatorio) on the demo data:
//  1. the seconds of one run for all companies (0) and for the first company,
//     on the demo base date, bound as the report form binds it;
//  2. that run through Query and the Oracle dialect, with the host functions,
//     against the same logic hand-written in plain SQLite SQL (correlated
//     subqueries over the same indexes, no host functions) on the raw C API
//     and a connection of its own with SQLite's built-in functions only
//     (target: at most 1.3x);
//  3. how the time grows from the smallest scale to the largest (target: at
//     most 11x from scale 10 to 100, i.e. linear in the data);
//  4. the wall seconds of a whole headless report of the session company, written to
//     PDF by `korva-host report` (load, window, queries, layout, PDF).
//
// Usage: fin080_report_sql_bench [--scales 10,100] [--runs N] [--dir DIR] [--db FILE] [--keep] [--plan]
//   --scales  demo scales to generate (a quick run: --scales 1,2)
//   --runs    timed runs per measurement, best one kept (default 3)
//   --dir     where the generated files go; they are deleted afterwards
//   --db      measure an existing host database file instead (kept)
//   --keep    keep the generated files (for --db runs later)
//   --plan    print SQLite's query plan of both statements
//
// Times are CPU seconds of this thread (the machine may be busy with other work).

#include "bench/common/DemoSession.h"
#include "bench/common/ThreadCpuTime.h"
#include "hostdb/DayCount.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostConnection.h"
#include "hostdb/InitDb.h"
#include "platform/app/Exception.h"
#include "platform/data/ConnectionContext.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "src/report/ResultadoFinanceiroComparativo.h"
#include "src/report/ResultadoFinanceiroSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <time.h>
#include <vector>

namespace {

// Twelve components, one per column of kPlainSql's SELECT list in its order (B, CX, TR, CH, AF,
// EP, EM, FO.MP, FO.DIV, CC, CR.I, CR.A). libraryRun reads the library's result by these names,
// while plainRun reads the plain result by position. So the name at index i must be the column at
// position i, or agree compares unlike figures.
constexpr int kComponents = 12;
// These names serve twice: as the field names looked up in the library's opened query, and as the
// labels in agree's mismatch lines.
const char* const kComponentNames[kComponents] = {
    "SALDO_BANCO",           "SALDO_CAIXA",           "SALDO_TITULO_RECEBER",      "SALDO_CHEQUE_PRE",
    "SALDO_ADIANTAMENTO_FORNECEDOR", "SALDO_ESTOQUE_PRODUTO", "SALDO_ESTOQUE_MATERIAL", "SALDO_FORNECEDOR_MP",
    "SALDO_FORNECEDOR_DIVERSOS", "SALDO_CHEQUE_COMPENSAR", "SALDO_CREDITO_CLASSIFICAR", "SALDO_ADIANTAMENTO_CLIENTE"};
using Components = std::array<double, kComponents>;

// The same computation in plain SQLite SQL: each host function becomes the
// correlated subquery it stands for, DECODE and NVL become CASE and IFNULL.
// ?1 company (0: all), ?2 base date, ?3 valuation, ?4 price table, ?5 materials.
const char* const kPlainSql = R"SQL(
SELECT B.V, CX.V, TR.V, CH.V, AF.V, EP.V, EM.V, FO.MP, FO.DIV, CC.V, CR.I, CR.A
  FROM (SELECT IFNULL(SUM(IFNULL(C.SALDO_INICIAL, 0)
                 + IFNULL((SELECT SUM(CASE M.TIPO_MOVIMENTO WHEN 'C' THEN M.VALOR WHEN 'D' THEN -M.VALOR ELSE 0 END)
                             FROM "KORVA_FIN.MOVIMENTO_BANCARIO" M
                            WHERE M.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE AND M.DATA < ?2 + 1), 0)), 0) V
          FROM "KORVA_FIN.CONTA_CORRENTE" C
         WHERE C.CONTA_CAIXA = 0 AND C.ATIVA = 'S' AND (?1 = 0 OR C.CODIGO_EMPRESA = ?1)) B,
       (SELECT IFNULL(SUM(IFNULL(C.SALDO_INICIAL, 0)
                 + IFNULL((SELECT SUM(CASE M.TIPO_MOVIMENTO WHEN 'C' THEN M.VALOR WHEN 'D' THEN -M.VALOR ELSE 0 END)
                             FROM "KORVA_FIN.MOVIMENTO_BANCARIO" M
                            WHERE M.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE AND M.DATA < ?2 + 1), 0)), 0) V
          FROM "KORVA_FIN.CONTA_CORRENTE" C
         WHERE C.CONTA_CAIXA = 1 AND C.ATIVA = 'S' AND (?1 = 0 OR C.CODIGO_EMPRESA = ?1)) CX,
       (SELECT IFNULL(SUM(T.VALOR - IFNULL((SELECT SUM(R.VALOR_LIQUIDO) FROM "KORVA_FIN.RECEBIMENTO_TITULO" R
                                             WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                               AND R.DATA <= ?2), 0)), 0) V
          FROM "KORVA_FIN.TITULO_RECEBER" T
         WHERE T.SITUACAO <> 'C'
           AND NOT EXISTS (SELECT 1 FROM "KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER" RT
                             JOIN "KORVA_MAT.NOTA_SAIDA" NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA
                            WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND NS.SITUACAO IN ('C', 'R'))
           AND (T.DATA_BAIXA IS NULL OR T.DATA_BAIXA > ?2)
           AND T.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM "KORVA.EMPRESAS_PERMITIDAS" X)
           AND T.DATA_EMISSAO <= ?2
           AND (?1 = 0 OR T.CODIGO_EMPRESA = ?1)) TR,
       (SELECT IFNULL(SUM(H.VALOR - IFNULL((SELECT SUM(M.VALOR_LIQUIDO) FROM "KORVA_FIN.MOVIMENTO_CHEQUE_PRE" M
                                             WHERE M.SEQUENCIAL_CHEQUE_PRE = H.SEQUENCIAL_CHEQUE_PRE
                                               AND M.DATA <= ?2), 0)), 0) V
          FROM "KORVA_FIN.CHEQUE_PRE" H
         WHERE (H.DATA_BAIXA IS NULL OR H.DATA_BAIXA >= ?2)
           AND H.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM "KORVA.EMPRESAS_PERMITIDAS" X)
           AND (?1 = 0 OR H.CODIGO_EMPRESA = ?1)) CH,
       (SELECT IFNULL(SUM(AD.VALOR_ADIANTAMENTO), 0) V
          FROM (SELECT AF.VALOR_ADIANTAMENTO, TP.DATA_BAIXA,
                       IFNULL(SUM(VN.VALOR_PAGO), 0) + IFNULL(AF.VALOR_RESSARCIDO, 0) VALOR_COMPENSADO
                  FROM "KORVA_FIN.TITULO_PAGAR" TP
                  JOIN "KORVA_FIN.ADIANTAMENTO_FORNECEDOR" AF ON AF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
                  LEFT JOIN "KORVA_MAT.VENCIMENTOS_NOTA" VN ON VN.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR
                 WHERE TP.ORIGEM = 'A'
                   AND TP.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM "KORVA.EMPRESAS_PERMITIDAS" X)
                   AND TP.SITUACAO_APROVACAO <> 'R'
                   AND (?1 = 0 OR TP.CODIGO_EMPRESA = ?1)
                   AND TP.DATA_EMISSAO <= ?2
                 GROUP BY AF.ID_ADIANTAMENTO_FORNECEDOR, TP.SEQUENCIAL_TITULO_PAGAR, AF.VALOR_ADIANTAMENTO, TP.DATA_BAIXA) AD
         WHERE ROUND(IFNULL(AD.VALOR_ADIANTAMENTO, 0) - IFNULL(AD.VALOR_COMPENSADO, 0), 6) <> 0
            OR AD.DATA_BAIXA IS NULL OR AD.DATA_BAIXA >= ?2) AF,
       (SELECT IFNULL(SUM(ROUND(CASE WHEN E.PESO = 0 OR IFNULL(E.CODIGO_UNIDADE_MEDIDA, ' ') <> 'KG' THEN E.PL_PC ELSE E.PESO END
                                * E.VALOR_UNITARIO, 2)), 0) V
          FROM (SELECT S.QUANTIDADE_ATUAL PESO, S.QUANTIDADE_ATUAL2 PL_PC, U.CODIGO_UNIDADE_MEDIDA,
                       ROUND(IFNULL(CASE ?3
                         WHEN 0 THEN (SELECT X.CUSTO FROM "KORVA_PCP.CUSTO_PRODUTO" X
                                       WHERE X.SEQUENCIAL_PRODUTO = U.SEQUENCIAL_PRODUTO AND X.CODIGO_ALMOXARIFADO = U.CODIGO_ALMOXARIFADO
                                         AND X.DATA <= ?2 ORDER BY X.DATA DESC, X.ROWID DESC LIMIT 1)
                         WHEN 1 THEN (SELECT X.CUSTO FROM "KORVA_MAT.CUSTO_MEDIO_MATERIAL" X
                                       WHERE X.CODIGO_MATERIAL = U.CODIGO_MATERIAL AND X.CODIGO_EMPRESA = U.CODIGO_EMPRESA
                                         AND X.DATA <= ?2 ORDER BY X.DATA DESC, X.ROWID DESC LIMIT 1)
                         WHEN 2 THEN (SELECT X.PRECO FROM "KORVA_VEN.PRECO_ITEM" X
                                       WHERE X.SEQUENCIAL_TABELA_PRECO = ?4 AND X.SEQUENCIAL_PRODUTO = U.SEQUENCIAL_PRODUTO
                                         AND X.DATA_VIGENCIA <= ?2 ORDER BY X.DATA_VIGENCIA DESC, X.ROWID DESC LIMIT 1)
                         ELSE (SELECT X.VALOR_UNITARIO FROM "KORVA_MAT.ENTRADA_MATERIAL" X
                                WHERE X.CODIGO_MATERIAL = U.CODIGO_MATERIAL AND X.DATA_ENTRADA <= ?2
                                ORDER BY X.DATA_ENTRADA DESC, X.ROWID DESC LIMIT 1)
                       END, 0), 2) VALOR_UNITARIO
                  FROM (SELECT S.CODIGO_ALMOXARIFADO, S.CODIGO_MATERIAL, A.CODIGO_EMPRESA, M.CODIGO_UNIDADE_MEDIDA,
                               P.SEQUENCIAL_PRODUTO, MAX(S.DATA_SALDO) DATA_SALDO
                          FROM "KORVA_MAT.SALDO_ESTOQUE" S
                          JOIN "KORVA_MAT.MATERIAL" M ON M.CODIGO_MATERIAL = S.CODIGO_MATERIAL
                          JOIN "KORVA_MAT.ALMOXARIFADO" A ON A.CODIGO_ALMOXARIFADO = S.CODIGO_ALMOXARIFADO
                          JOIN "KORVA_VEN.PRODUTO" P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL
                         WHERE P.PRINCIPAL = 1 AND S.DATA_SALDO <= ?2 AND (?1 = 0 OR A.CODIGO_EMPRESA = ?1)
                         GROUP BY S.CODIGO_ALMOXARIFADO, S.CODIGO_MATERIAL, A.CODIGO_EMPRESA, M.CODIGO_UNIDADE_MEDIDA,
                                  P.SEQUENCIAL_PRODUTO) U
                  JOIN "KORVA_MAT.SALDO_ESTOQUE" S ON S.CODIGO_MATERIAL = U.CODIGO_MATERIAL
                   AND S.CODIGO_ALMOXARIFADO = U.CODIGO_ALMOXARIFADO AND S.DATA_SALDO = U.DATA_SALDO) E
         WHERE NOT (E.PL_PC = 0 AND E.PESO = 0)) EP,
       (SELECT IFNULL(ROUND(SUM(ROUND(ROUND((SELECT X.CUSTO FROM "KORVA_MAT.CUSTO_MEDIO_MATERIAL" X
                                               WHERE X.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND X.CODIGO_EMPRESA = A.CODIGO_EMPRESA
                                                 AND X.DATA <= ?2 ORDER BY X.DATA DESC, X.ROWID DESC LIMIT 1), 3)
                                     * IFNULL((SELECT X.QUANTIDADE_ATUAL FROM "KORVA_MAT.SALDO_ESTOQUE" X
                                                WHERE X.CODIGO_MATERIAL = M.CODIGO_MATERIAL
                                                  AND X.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO AND X.DATA_SALDO <= ?2
                                                ORDER BY X.DATA_SALDO DESC, X.ROWID DESC LIMIT 1), 0), 2)), 2), 0) V
          FROM "KORVA_MAT.MATERIAL" M
          JOIN "KORVA_MAT.ESTOQUE" E ON E.CODIGO_MATERIAL = M.CODIGO_MATERIAL
          JOIN "KORVA_MAT.ALMOXARIFADO" A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO
         WHERE M.APLICACAO_DIRETA <> 1 AND M.TIPO_MATERIAL = 'M' AND ?5 = 1
           AND M.XYZ IN (SELECT CI.CARACTER FROM "KORVA.CLAUSULA_IN" CI WHERE CI.CHAVE = 1)
           AND (?1 = 0 OR A.CODIGO_EMPRESA = ?1)) EM,
       (SELECT IFNULL(SUM(CASE T.TIPO_FORNECEDOR WHEN 'P' THEN CAST(ROUND(T.VALOR * 100, 6) AS INTEGER) / 100.0 ELSE 0 END), 0) MP,
               IFNULL(SUM(CASE T.TIPO_FORNECEDOR WHEN 'M' THEN CAST(ROUND(T.VALOR * 100, 6) AS INTEGER) / 100.0 ELSE 0 END), 0) DIV
          FROM (SELECT FR.TIPO_FORNECEDOR, TP.DATA_BAIXA,
                       ROUND(TP.VALOR - IFNULL((SELECT SUM(P.VALOR) FROM "KORVA_FIN.PAGAMENTO_TITULO" P
                                                 WHERE P.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
                                                   AND P.DATA <= ?2), 0), 9) VALOR
                  FROM "KORVA_FIN.TITULO_PAGAR" TP
                  JOIN "KORVA_MAT.FORNECEDOR" FR ON FR.CODIGO_FORNECEDOR = TP.CODIGO_FORNECEDOR
                 WHERE (TP.DATA_BAIXA IS NULL OR TP.DATA_BAIXA > ?2)
                   AND TP.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM "KORVA.EMPRESAS_PERMITIDAS" X)
                   AND TP.SITUACAO_APROVACAO <> 'R'
                   AND TP.SEQUENCIAL_TITULO_PAGAR > 0
                   AND TP.DATA_EMISSAO <= ?2
                   AND (?1 = 0 OR TP.CODIGO_EMPRESA = ?1)
                 LIMIT -1) T
         WHERE (T.VALOR = 0 AND (T.DATA_BAIXA > ?2 OR T.DATA_BAIXA IS NULL)) OR T.VALOR > 0) FO,
       (SELECT IFNULL(SUM(MB.VALOR), 0) V
          FROM "KORVA_FIN.MOVIMENTO_BANCARIO" MB
         WHERE MB.CODIGO_ESPECIE_MOVIMENTO = 'CHE'
           AND EXISTS (SELECT 1 FROM "KORVA_FIN.CONTA_CORRENTE" C
                        WHERE C.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE
                          AND C.ATIVA = 'S' AND (?1 = 0 OR C.CODIGO_EMPRESA = ?1))
           AND (MB.SITUACAO <> 'C' OR (MB.SITUACAO = 'C' AND NOT EXISTS (SELECT 1 FROM "KORVA_FIN.CONCILIACAO" CO
                 WHERE CO.SEQUENCIAL_MOVIMENTO_BANCARIO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO AND CO.DATA_CONCILIACAO <= ?2)))
           AND NOT EXISTS (SELECT 1 FROM "KORVA_FIN.ESTORNO_PAGAMENTO" EP
                 WHERE EP.ID_MOVIMENTO_ESTORNADO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO AND EP.DATA <= ?2)) CC,
       (SELECT IFNULL(SUM(CASE P.TIPO WHEN 'I' THEN P.PENDENTE ELSE 0 END), 0) I,
               IFNULL(SUM(CASE P.TIPO WHEN 'A' THEN P.PENDENTE ELSE 0 END), 0) A
          FROM (SELECT CI.TIPO,
                       CI.VALOR - (IFNULL((SELECT SUM(MCP.VALOR_LIQUIDO) FROM "KORVA_FIN.MOVIMENTO_CHEQUE_PRE" MCP
                                            WHERE MCP.SEQUENCIAL_MOVIMENTO_BANCARIO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO), 0)
                                 + IFNULL((SELECT SUM(RC.VALOR_LIQUIDO) FROM "KORVA_FIN.RECEBIMENTO_TITULO" RC
                                             JOIN "KORVA_FIN.CREDITO_IDENTIFICADO" CID ON CID.ID_RECEBIMENTO_TITULO = RC.ID_RECEBIMENTO_TITULO
                                            WHERE RC.SEQUENCIAL_MOVIMENTO_BANCARIO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO), 0)
                                 + IFNULL((SELECT SUM(MBD.VALOR) FROM "KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO" CD
                                             JOIN "KORVA_FIN.MOVIMENTO_BANCARIO" MBD ON MBD.SEQUENCIAL_MOVIMENTO_BANCARIO = CD.SEQUENCIAL_MOVIMENTO_BANCARIO
                                            WHERE CD.ID_CREDITO_INDEFINIDO = CI.ID_CREDITO_INDEFINIDO), 0)) PENDENTE
                  FROM "KORVA_FIN.CONTA_CORRENTE" C
                  JOIN "KORVA_FIN.MOVIMENTO_BANCARIO" MB ON MB.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE
                  JOIN "KORVA_FIN.CREDITO_INDEFINIDO" CI ON CI.SEQUENCIAL_MOVIMENTO_BANCARIO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO
                 WHERE (?1 = 0 OR C.CODIGO_EMPRESA = ?1)
                   AND ((CI.DATA_IDENTIFICACAO IS NULL AND CI.USUARIO_ESTORNO IS NULL) OR CI.DATA_IDENTIFICACAO <= ?2)
                 LIMIT -1) P) CR
)SQL";

// SQLITE_ROW and SQLITE_DONE count as success along with SQLITE_OK, so the same check can wrap
// step results as well as prepare and bind. Any other code throws with the connection's latest
// error text, which is why the handle comes with the code.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

using korva::bench::bestThreadCpuSeconds;

// The two values the position statement varies between runs: the company code (0 selects every
// company through the (?1 = 0 OR ...) tests) and the base date as a day count. Both are doubles
// because both paths bind them as doubles.
struct Binding {
    double empresa = 0;
    double dataBase = 0;
};

// The one place the library's Query gets its parameters. libraryRun and the comparison setup in
// measureFile both use it, so the timed statement and the statement the comparison reruns are
// bound alike.
void bind(korva::data::Query& q, const Binding& b) { korva::bench::bindPosition(q, b.empresa, b.dataBase); }

// Each call builds, binds, opens and closes a new Query. The cost of opening it through the
// dialect is therefore inside every timed run, unlike plainRun, which reuses one prepared
// statement. Each component is read by name and taken as a float.
Components libraryRun(const Binding& b) {
    korva::data::Query q;
    bind(q, b);
    q.open();
    Components c{};
    for (int i = 0; i < kComponents; ++i) c[size_t(i)] = q.fieldByName(QLatin1String(kComponentNames[i])).asFloat();
    q.close();
    return c;
}

// Works on a statement prepared once by measureFile, so preparing is outside the timing. The reset
// before binding clears any state a previous run left behind, for example when it threw before its
// final reset.
Components plainRun(sqlite3_stmt* stmt, const Binding& b) {
    sqlite3* db = sqlite3_db_handle(stmt);
    sqlite3_reset(stmt);
    check(db, sqlite3_bind_double(stmt, 1, b.empresa));
    check(db, sqlite3_bind_double(stmt, 2, b.dataBase));
    // Fixed parameters. Valuation 0 picks the KORVA_PCP.CUSTO_PRODUTO branch of the stock CASE,
    // the price table is 0, and materials 1 enables the EM subquery through its ?5 = 1 test.
    check(db, sqlite3_bind_double(stmt, 3, 0));
    check(db, sqlite3_bind_double(stmt, 4, 0));
    check(db, sqlite3_bind_double(stmt, 5, 1));
    // Every component is a single-row aggregate cross-joined with the others, so one step must
    // give SQLITE_ROW. SQLITE_DONE or an error both throw here.
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
    Components c{};
    for (int i = 0; i < kComponents; ++i) c[size_t(i)] = sqlite3_column_double(stmt, i);
    // Reset after the columns are read, so the statement is not left active between timed runs.
    sqlite3_reset(stmt);
    return c;
}

// Prints EXPLAIN QUERY PLAN rows indented by their parent chain. Column 0 is the row's id, column
// 1 its parent's id and column 3 the detail text. A row whose parent has not been seen gets depth
// 0. For example, id 2 with parent 0 prints at depth 0, and then id 5 with parent 2 prints at
// depth 1, behind two spaces.
void printPlan(sqlite3* db, const QByteArray& sql, const char* title) {
    std::printf("\n-- query plan: %s\n", title);
    sqlite3_stmt* stmt = nullptr;
    check(db, sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).constData(), -1, &stmt, nullptr));
    std::map<int, int> depth;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const int id = sqlite3_column_int(stmt, 0), parent = sqlite3_column_int(stmt, 1);
        // depth.count is tested before depth[parent] is read, because reading an unseen key
        // through operator[] would silently insert it with depth 0.
        depth[id] = depth.count(parent) ? depth[parent] + 1 : 0;
        std::printf("%*s%s\n", 2 * depth[id], "", reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    }
    sqlite3_finalize(stmt);
}

// A plain SQLite connection to the file, with the host session's cache settings
// and the two session objects the statement reads: the user's companies and
// the classification list X, Y, Z.
sqlite3* openPlain(const QString& path) {
    sqlite3* db = nullptr;
    // READWRITE without CREATE, so the file must already exist. NOMUTEX is used because only this
    // thread touches the connection. On failure SQLite may still return a handle holding the error
    // text, which is read before the handle is closed; a null handle is taken as out of memory.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const std::string error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw std::runtime_error(error);
    }
    // A negative cache_size is in KiB, so -65536 asks for 64 MiB of page cache; mmap_size allows
    // up to 1 GiB of memory mapping. The view, table and index are TEMP, so they exist only on
    // this connection and the database file itself is not changed.
    const char* setup =
        "PRAGMA cache_size = -65536; PRAGMA mmap_size = 1073741824;"
        "CREATE TEMP VIEW \"KORVA.EMPRESAS_PERMITIDAS\" AS"
        "  SELECT CODIGO_EMPRESA FROM main.\"KORVA.USUARIO_EMPRESA\" WHERE USUARIO = 'KORVA';"
        "CREATE TEMP TABLE \"KORVA.CLAUSULA_IN\" (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2);"
        "CREATE INDEX temp.\"KORVA.IX_CLAUSULA_IN_1\" ON \"KORVA.CLAUSULA_IN\" (CHAVE);"
        "INSERT INTO \"KORVA.CLAUSULA_IN\" (CHAVE, CARACTER) VALUES (1, 'X'), (1, 'Y'), (1, 'Z');";
    char* error = nullptr;
    // sqlite3_exec runs the setup statements in order and stops at the first failure. Its error
    // text is allocated by SQLite and freed with sqlite3_free, and the connection is closed before
    // throwing so no handle outlives the failure.
    if (sqlite3_exec(db, setup, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "setup failed";
        sqlite3_free(error);
        sqlite3_close_v2(db);
        throw std::runtime_error(message);
    }
    return db;
}

// library and plain are the best CPU seconds of one run through each path. The value arrays are
// written by every timed run, so they hold the last run's figures, which agree compares.
struct CompanyResult {
    double library = 0, plain = 0;
    Components libraryValues{}, plainValues{};
    double comparison = 0;  // CPU seconds of the comparison over twelve earlier dates
};

// byCompany is keyed by the bound company code, so report prints the companies in ascending code
// order. If the session's first company were 0, both passes would fill the same entry.
struct ScaleResult {
    double generateSeconds = 0;
    double pdfSeconds = -1;  // -1: not measured
    int pdfPages = 0;
    double megabytes = 0;
    std::map<double, CompanyResult> byCompany;
    // Uses the same -1 convention as pdfSeconds; report's difference line needs both values to be
    // measured.
    double pdfComparisonSeconds = -1;
};

// The twelve month-ends before the base date.
std::vector<QDate> twelveMonthEnds() {
    std::vector<QDate> dates;
    QDate d = hostdb::DemoData::baseDate();
    // Adding minus the day of the month lands on the last day of the month before. For example, 15
    // March steps back 15 days to the end of February, and from there 28 (or 29) days back gives
    // 31 January. The twelve dates therefore descend, and none equals the base date, even when the
    // base date is itself a month end.
    for (int i = 0; i < 12; ++i) {
        d = d.addDays(-d.day());
        dates.push_back(d);
    }
    return dates;
}

// Runs the position measurements on one file. There are two connections: the host connection,
// which the library's Query uses through the attached Database, and a plain one for kPlainSql.
ScaleResult measureFile(const QString& path, int runs, bool plan) {
    ScaleResult r;
    // 1048576 bytes to a megabyte, so the size column is in MiB.
    r.megabytes = QFileInfo(path).size() / 1048576.0;
    hostdb::HostConnection conn = hostdb::HostConnection::open(path, QStringLiteral("KORVA"));
    sqlite3* db = conn.handle();
    korva::data::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(db);
    // Called after the handle is attached and before any Query is opened; it returns the company
    // used for the per-company pass.
    const double firstCompany = korva::bench::prepareReportSession();
    // The plain statement runs on a connection of its own, with SQLite's own
    // functions only (the host session replaces SUM by an exact one).
    sqlite3* raw = openPlain(path);
    // Closes the plain connection on every exit, including a throw from prepare. sqlite3_close_v2
    // defers the real close while statements are unfinalized, which is why plainStmt is finalized
    // on both paths below.
    struct CloseRaw {
        sqlite3* db;
        ~CloseRaw() { sqlite3_close_v2(db); }
    } closeRaw{raw};
    sqlite3_stmt* plainStmt = nullptr;
    // Prepared once, outside any timed run; plainRun only resets and rebinds it.
    check(raw, sqlite3_prepare_v2(raw, kPlainSql, -1, &plainStmt, nullptr));
    if (plan) {
        // Installs the dialect context on the host handle so the report's SQL lines can be
        // translated. Only the first translated statement is planned.
        auto& context = korva::data::ConnectionContext::install(db);
        const QByteArray translated = context.translate(fin080::ResultadoFinanceiroSql::relatorio().join(u'\n'))->statements.front();
        printPlan(db, translated, "qryRelatorio through the dialect");
        printPlan(raw, kPlainSql, "plain SQL");
    }
    // The same day count goes to both paths as parameter 2.
    const double dataBase = hostdb::dayCount(hostdb::DemoData::baseDate());
    try {
        // Two passes: every company (0), then the first company.
        for (double empresa : {0.0, firstCompany}) {
            CompanyResult& c = r.byCompany[empresa];
            const Binding b{empresa, dataBase};
            // The lambdas keep each run's figures, so the values agree checks come from the same
            // runs that were timed.
            c.library = bestThreadCpuSeconds(runs, [&] { c.libraryValues = libraryRun(b); });
            c.plain = bestThreadCpuSeconds(runs, [&] { c.plainValues = plainRun(plainStmt, b); });
            // The comparison page: the report's opened statement run again per earlier date.
            korva::data::Query q;
            bind(q, b);
            q.open();
            std::vector<double> dates;
            for (const QDate& d : twelveMonthEnds()) dates.push_back(hostdb::dayCount(d));
            c.comparison = bestThreadCpuSeconds(runs, [&] { fin080::ResultadoFinanceiroComparativo::calcula(q, dates); });
        }
    } catch (...) {
        sqlite3_finalize(plainStmt);
        throw;
    }
    sqlite3_finalize(plainStmt);
    // Detaches the host handle while conn, declared before database, still exists; the two are
    // destroyed in reverse order on return.
    database.detachHandle();
    return r;
}

// One whole report as the host runs it, in a process of its own; wall seconds.
void measurePdf(const QString& path, ScaleResult& r, bool comparison = false) {
    // The PDF goes next to the database file, is read back to be checked, and is deleted whether
    // or not the check passes.
    const QString pdf = path + QStringLiteral(".pdf");
    QProcess host;
    // ForwardedErrorChannel passes the host's stderr through to this process's stderr, while its
    // stdout stays in QProcess and is never read.
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform is added only when the variable is absent, so a value set by the
    // caller is kept.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    // The clock starts before the process starts, so the wall seconds include process start-up and
    // loading as well as the report itself.
    const auto t0 = std::chrono::steady_clock::now();
    QStringList args{QStringLiteral("report"), path, QStringLiteral("--out"), pdf, QStringLiteral("--date"),
                     hostdb::DemoData::baseDate().toString(Qt::ISODate)};
    // The comparison run adds the twelve month ends, joined by commas, as --compare-date.
    if (comparison) {
        QStringList dates;
        for (const QDate& d : twelveMonthEnds()) dates << d.toString(Qt::ISODate);
        args << QStringLiteral("--compare-date") << dates.join(u',');
    }
    host.start(QStringLiteral(KORVA_HOST_PATH), args);
    // -1 waits with no timeout, however large the scale.
    const bool finished = host.waitForFinished(-1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    QFile file(pdf);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    file.close();
    QFile::remove(pdf);
    // A missing or empty PDF fails the %PDF test too, so a host that exits 0 without writing the
    // file still counts as a failure.
    if (!finished || host.exitStatus() != QProcess::NormalExit || host.exitCode() != 0 || !bytes.startsWith("%PDF"))
        throw std::runtime_error("korva-host report failed on " + path.toStdString());
    // The comparison run records only its seconds; the page count stays the one from the plain
    // run.
    if (comparison) {
        r.pdfComparisonSeconds = seconds;
        return;
    }
    r.pdfSeconds = seconds;
    // Counts page objects by the "/Type /Page" key followed by a line break. This leaves out the
    // page-tree node, whose type is /Pages. A page written with a space or another delimiter after
    // the key would not be counted.
    r.pdfPages = int(bytes.count("/Type /Page\n")) + int(bytes.count("/Type /Page\r"));
}

ScaleResult measureScale(const QString& dir, int scale, int runs, bool plan, bool keep) {
    // The process id and the scale in the name keep concurrent benchmarks and the different scales
    // from overwriting one another's files.
    const QString path =
        QStringLiteral("%1/fin080-report-bench-%2-%3.db").arg(dir).arg(QCoreApplication::applicationPid()).arg(scale);
    // The file goes whatever happens; scale 100 takes over half a gigabyte.
    struct Remove {
        QString path;
        bool keep;
        // Also removes the WAL, shared-memory and rollback-journal companions a SQLite file can
        // leave, unless --keep asked to keep them.
        ~Remove() {
            if (keep) return;
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
        }
    } remove{path, keep};
    const hostdb::InitDb::Options o = korva::bench::demoOptions(scale);
    const auto t0 = std::chrono::steady_clock::now();
    hostdb::InitDb::create(path, o);
    // Generation is timed apart from the measurements and printed at once, with a flush, so
    // progress shows during long scales.
    const double generated = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("scale %d: generated in %.1f s%s\n", scale, generated,
                keep ? qPrintable(QStringLiteral(", kept as ") + path) : "");
    std::fflush(stdout);
    // measureFile returns a fresh ScaleResult, so generateSeconds is filled in only afterwards.
    // The plain PDF run must come before the comparison run, because report subtracts pdfSeconds
    // from pdfComparisonSeconds.
    ScaleResult r = measureFile(path, runs, plan);
    measurePdf(path, r);
    measurePdf(path, r, true);
    r.generateSeconds = generated;
    return r;
}

// Both computations must agree, or the comparison means nothing.
bool agree(const Components& a, const Components& b) {
    // Compares every component rather than stopping at the first difference, so one call prints
    // all mismatches.
    bool ok = true;
    for (int i = 0; i < kComponents; ++i) {
        // 0.005 is half a cent at two decimals. For example, library 100.004 against plain 100.000
        // passes, and 100.006 against 100.000 is printed as a mismatch.
        if (std::fabs(a[size_t(i)] - b[size_t(i)]) > 0.005) {
            std::printf("  MISMATCH %s: library %.4f, plain %.4f\n", kComponentNames[i], a[size_t(i)], b[size_t(i)]);
            ok = false;
        }
    }
    return ok;
}

void report(const QString& label, const ScaleResult& r) {
    for (const auto& [empresa, c] : r.byCompany) {
        // The ratio column is library seconds over plain seconds. For example, 0.65 s against 0.50
        // s prints 1.30x, exactly the target in main's summary.
        std::printf("%-10s %8.0f %8.0f %12.3f %12.3f %8.2fx\n", label.toUtf8().constData(), r.megabytes, empresa, c.library,
                    c.plain, c.library / c.plain);
        agree(c.libraryValues, c.plainValues);
    }
    if (r.pdfSeconds >= 0)
        std::printf("%-10s full headless PDF of the session company: %.2f s wall (%d pages)\n", label.toUtf8().constData(),
                    r.pdfSeconds, r.pdfPages);
    // The comparison time is divided by one library run of the same company, giving the cost in
    // position queries. Twelve dates at one query each would be 12, hence the target.
    for (const auto& [empresa, c] : r.byCompany)
        std::printf("%-10s comparison over 12 earlier dates, company %.0f: %.3f s = %.2f position queries (target <= 12)\n",
                    label.toUtf8().constData(), empresa, c.comparison, c.comparison / c.library);
    // Printed only when both PDF runs were measured. The difference is the wall time the twelve
    // comparison dates add to the same report.
    if (r.pdfComparisonSeconds >= 0 && r.pdfSeconds >= 0)
        std::printf("%-10s the same PDF with --compare-date (12 dates): %.2f s wall, +%.2f s\n", label.toUtf8().constData(),
                    r.pdfComparisonSeconds, r.pdfComparisonSeconds - r.pdfSeconds);
}

}  // namespace

// Reads the options. An unknown option, or a valued option given without its value, prints the
// usage and exits with 1. Exceptions from any measurement are also reported with exit code 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList scalesText = {QStringLiteral("10"), QStringLiteral("100")};
    QString dir = QDir::tempPath();
    QString dbFile;
    int runs = 3;
    bool plan = false;
    bool keep = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--scales") && i + 1 < args.size()) scalesText = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--dir") && i + 1 < args.size()) dir = args[++i];
        else if (args[i] == QLatin1String("--db") && i + 1 < args.size()) dbFile = args[++i];
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--plan")) plan = true;
        else if (args[i] == QLatin1String("--keep")) keep = true;
        else {
            std::fprintf(stderr,
                         "usage: fin080_report_sql_bench [--scales 10,100] [--runs N] [--dir DIR] [--db FILE] [--keep] [--plan]\n");
            return 1;
        }
    }
    try {
        std::printf("(CPU seconds of one run of the position query, best of %d; base date %s)\n", runs,
                    hostdb::DemoData::baseDate().toString(Qt::ISODate).toUtf8().constData());
        // With --db, an existing file is measured: nothing is generated, the file is kept, and
        // there is no growth line because there is only one data set.
        if (!dbFile.isEmpty()) {
            ScaleResult r = measureFile(dbFile, runs, plan);
            measurePdf(dbFile, r);
            measurePdf(dbFile, r, true);
            std::printf("%-10s %8s %8s %12s %12s %9s\n", "data", "MB", "company", "library s", "plain s", "ratio");
            report(QFileInfo(dbFile).fileName(), r);
            return 0;
        }
        std::vector<int> scales;
        // Scales are parsed, raised to at least 1, sorted and deduplicated. For example,
        // "100,10,10,x" becomes 1, 10, 100, since "x" reads as 0 and is raised to 1.
        for (const QString& s : scalesText) scales.push_back(std::max(1, s.toInt()));
        std::sort(scales.begin(), scales.end());
        scales.erase(std::unique(scales.begin(), scales.end()), scales.end());
        std::map<int, ScaleResult> results;
        // The plan is printed only for the largest scale, so it appears once, on the most data.
        for (int scale : scales) results[scale] = measureScale(dir, scale, runs, plan && scale == scales.back(), keep);

        std::printf("\n%-10s %8s %8s %12s %12s %9s\n", "scale", "MB", "company", "library s", "plain s", "ratio");
        for (const auto& [scale, r] : results) report(QString::number(scale), r);
        std::printf("\nlibrary / plain SQL (target <= 1.3x):");
        for (const auto& [scale, r] : results)
            for (const auto& [empresa, c] : r.byCompany)
                std::printf(" scale %d company %.0f %.2fx;", scale, empresa, c.library / c.plain);
        std::printf("\n");
        if (results.size() > 1) {
            // Since the map is ordered by scale, the first and last entries are the smallest and
            // the largest scale.
            const auto& [small, rs] = *results.begin();
            const auto& [large, rl] = *results.rbegin();
            // The data factor uses integer division and the target is 1.1 times the scale ratio,
            // rounded. For example, 10 -> 100 prints data x10 and a target of 11x; 3 -> 10 prints
            // data x3 but a target of 4x (from 3.67).
            std::printf("growth scale %d -> %d (data x%d, target <= %dx):", small, large, large / small,
                        int(std::lround(large * 1.1 / small)));
            // For each company measured at the largest scale, the time is divided by the same
            // company's time at the smallest scale, separately for the library and the plain path.
            for (const auto& [empresa, c] : rl.byCompany) {
                const CompanyResult& s = rs.byCompany.at(empresa);
                std::printf(" company %.0f library %.2fx, plain %.2fx;", empresa, c.library / s.library, c.plain / s.plain);
            }
            std::printf("\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fin080_report_sql_bench: %s\n", korva::app::messageOf(e).toUtf8().constData());
        return 1;
    }
    return 0;
}
