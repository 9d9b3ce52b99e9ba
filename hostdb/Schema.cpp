/*
 * Describes the host database's tables once, as TableDef records, and turns them into SQLite DDL.
 * Each table is named by its whole qualified name in double quotes, so "KORVA_FIN.CONTA_CORRENTE"
 * is one table of the main database; declared types are kept as written. The file is marked with
 * application_id and user_version inside the same transaction as the tables. Session tables become
 * temporary objects per connection through createSessionObjects, together with a view of permitted
 * companies, triggers that convert text keys in the key-list table, and a write-protected copy of
 * the session user. Tables and indexes can be created apart, so rows can be loaded between the
 * two.
 */
#include "hostdb/Schema.h"

#include "hostdb/Statement.h"

#include <QStringList>

#include <sqlite3.h>

namespace hostdb {
namespace {

// The type names each ColumnDef carries; on SQLite they are written into the DDL unchanged.
constexpr const char* N = "NUMBER";
constexpr const char* V = "VARCHAR2";
constexpr const char* D = "DATE";
constexpr const char* B = "BLOB";

// One column list shared by the pending and the stored inconsistency tables keeps the two
// identical.
const std::vector<ColumnDef> kInconsistencia = {
    {"CODIGO_EMPRESA", N}, {"DATA", D}, {"CHAVE", N}, {"ESPECIE", V}, {"DOCUMENTO", V}, {"DESCRICAO_ERRO", V}};

// Indexes cover every key the report statements join or filter on, and the
// (key, date) pairs the host functions search, so each call is one index seek;
// (key, amount) indexes let the open-amount functions skip the table itself.
std::vector<TableDef> makeTables() {
    // Each entry gives the name, the columns, the primary-key column or nullptr, the indexes, and
    // a trailing true for a session table. Each index lists its columns, then unique, then an
    // optional fixed name. Fixed names must stay distinct within a schema, since PostgreSQL
    // indexes share their schema's namespace with its tables.
    return {
        // Session and company
        {"KORVA.KORVA_SESSION", {{"NAME", V}, {"N_VALUE", N}, {"C_VALUE", V}}, nullptr, {{{"NAME"}}}, true},
        {"KORVA.CLAUSULA_IN", {{"CHAVE", N}, {"NUMERO", N}, {"DATA", D}, {"CARACTER", V}}, nullptr,
         {{{"CHAVE"}}}, true},
        {"KORVA_FIS.INCONSISTENCIA_PENDENTE", kInconsistencia, nullptr, {}, true},
        // Session user behind KORVA.EMPRESAS_PERMITIDAS (views cannot call host functions).
        {"KORVA.SESSAO_USUARIO", {{"USUARIO", V}}, nullptr, {}, true},
        {"KORVA.USUARIO", {{"USUARIO", V}, {"SENHA_HASH", V}}, "USUARIO", {}},
        {"KORVA.USUARIO_EMPRESA", {{"USUARIO", V}, {"CODIGO_EMPRESA", N}}, nullptr,
         {{{"USUARIO", "CODIGO_EMPRESA"}, true}}},
        // Database roles; the password only as a salted hash.
        {"KORVA.PAPEL", {{"PAPEL", V}, {"SENHA_HASH", V}}, "PAPEL", {}},
        // CODIGO holds the code as it appears in messages, e.g. "ORA-00001".
        {"KORVA.MENSAGEM_ERRO", {{"CODIGO", V}, {"MENSAGEM", V}}, nullptr, {{{"CODIGO"}}}},
        {"KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", N}, {"RAZAO_SOCIAL", V}, {"LOGOTIPO", B}}, "CODIGO_EMPRESA", {}},
        {"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO", kInconsistencia, nullptr, {{{"DATA", "ESPECIE"}}}},

        // Finance
        {"KORVA_FIN.AGENCIA",
         {{"SEQUENCIAL_AGENCIA", N}, {"CODIGO_BANCO", N}, {"NOME", V}, {"CODIGO_AGENCIA", V}},
         "SEQUENCIAL_AGENCIA", {}},
        {"KORVA_FIN.CONTA_CORRENTE",
         {{"SEQUENCIAL_CONTA_CORRENTE", N}, {"SEQUENCIAL_AGENCIA", N}, {"CODIGO_EMPRESA", N}, {"CONTA_CAIXA", N},
          {"ATIVA", V}, {"NUMERO_CONTA", N}, {"DIGITO", V}, {"NOME", V}, {"SALDO_INICIAL", N}},
         "SEQUENCIAL_CONTA_CORRENTE",
         {{{"CODIGO_EMPRESA", "CONTA_CAIXA"}}, {{"SEQUENCIAL_AGENCIA"}}, {{"SEQUENCIAL_CONTA_CORRENTE", "SALDO_INICIAL"}, false, "IX_CONTA_CORRENTE_SALDO_INICIAL"}}},
        {"KORVA_FIN.MOVIMENTO_BANCARIO",
         {{"SEQUENCIAL_MOVIMENTO_BANCARIO", N}, {"SEQUENCIAL_CONTA_CORRENTE", N}, {"DATA", D},
          {"TIPO_MOVIMENTO", V}, {"VALOR", N}, {"CODIGO_ESPECIE_MOVIMENTO", V}, {"SITUACAO", V},
          {"NOMINAL", V}, {"DOCUMENTO", V}, {"COMPLEMENTO", V}},
         "SEQUENCIAL_MOVIMENTO_BANCARIO",
         {{{"SEQUENCIAL_CONTA_CORRENTE", "DATA", "TIPO_MOVIMENTO", "VALOR"}}, {{"CODIGO_ESPECIE_MOVIMENTO"}}}},
        {"KORVA_FIN.CONCILIACAO", {{"SEQUENCIAL_MOVIMENTO_BANCARIO", N}, {"DATA_CONCILIACAO", D}}, nullptr,
         {{{"SEQUENCIAL_MOVIMENTO_BANCARIO", "DATA_CONCILIACAO"}}}},
        {"KORVA_FIN.ESTORNO_PAGAMENTO", {{"ID_MOVIMENTO_ESTORNADO", N}, {"DATA", D}}, nullptr,
         {{{"ID_MOVIMENTO_ESTORNADO", "DATA"}}}},
        {"KORVA_FIN.CLIENTE", {{"CODIGO_CLIENTE", N}, {"RAZAO_SOCIAL", V}}, "CODIGO_CLIENTE", {}},
        {"KORVA_FIN.TITULO_RECEBER",
         {{"SEQUENCIAL_TITULO_RECEBER", N}, {"CODIGO_EMPRESA", N}, {"CODIGO_CLIENTE", N}, {"NUMERO_TITULO", V},
          {"SITUACAO", V}, {"DATA_EMISSAO", D}, {"DATA_VENCIMENTO", D}, {"DATA_BAIXA", D}, {"VALOR", N}},
         "SEQUENCIAL_TITULO_RECEBER",
         {{{"CODIGO_EMPRESA", "DATA_EMISSAO"}}, {{"CODIGO_CLIENTE"}}, {{"SEQUENCIAL_TITULO_RECEBER", "VALOR"}, false, "IX_TITULO_RECEBER_VALOR"}}},
        {"KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", N}, {"SEQUENCIAL_NOTA_SAIDA", N}},
         nullptr, {{{"SEQUENCIAL_TITULO_RECEBER", "SEQUENCIAL_NOTA_SAIDA"}}, {{"SEQUENCIAL_NOTA_SAIDA"}}}},
        {"KORVA_FIN.RECEBIMENTO_TITULO",
         {{"ID_RECEBIMENTO_TITULO", N}, {"SEQUENCIAL_TITULO_RECEBER", N}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", N},
          {"DATA", D}, {"VALOR_LIQUIDO", N}},
         "ID_RECEBIMENTO_TITULO",
         {{{"SEQUENCIAL_TITULO_RECEBER", "DATA", "VALOR_LIQUIDO"}}, {{"SEQUENCIAL_MOVIMENTO_BANCARIO"}}}},
        {"KORVA_FIN.CHEQUE_PRE",
         {{"SEQUENCIAL_CHEQUE_PRE", N}, {"CODIGO_EMPRESA", N}, {"CODIGO_CLIENTE", N}, {"NUMERO_CHEQUE", N},
          {"DATA_CRIACAO", D}, {"DATA_BAIXA", D}, {"VALOR", N}},
         "SEQUENCIAL_CHEQUE_PRE", {{{"CODIGO_EMPRESA"}}, {{"CODIGO_CLIENTE"}}, {{"SEQUENCIAL_CHEQUE_PRE", "VALOR"}, false, "IX_CHEQUE_PRE_VALOR"}}},
        {"KORVA_FIN.MOVIMENTO_CHEQUE_PRE",
         {{"SEQUENCIAL_CHEQUE_PRE", N}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", N}, {"DATA", D}, {"VALOR_LIQUIDO", N}},
         nullptr, {{{"SEQUENCIAL_CHEQUE_PRE", "DATA", "VALOR_LIQUIDO"}}, {{"SEQUENCIAL_MOVIMENTO_BANCARIO"}}}},
        {"KORVA_FIN.TITULO_PAGAR",
         {{"SEQUENCIAL_TITULO_PAGAR", N}, {"CODIGO_EMPRESA", N}, {"CODIGO_FORNECEDOR", N}, {"NUMERO_TITULO", V},
          {"ORIGEM", V}, {"SITUACAO_APROVACAO", V}, {"DATA_EMISSAO", D}, {"DATA_VENCIMENTO", D},
          {"DATA_BAIXA", D}, {"VALOR", N}},
         "SEQUENCIAL_TITULO_PAGAR",
         {{{"CODIGO_EMPRESA", "DATA_EMISSAO"}}, {{"CODIGO_FORNECEDOR"}}, {{"ORIGEM"}}, {{"SEQUENCIAL_TITULO_PAGAR", "VALOR"}, false, "IX_TITULO_PAGAR_VALOR"}}},
        {"KORVA_FIN.PAGAMENTO_TITULO", {{"SEQUENCIAL_TITULO_PAGAR", N}, {"DATA", D}, {"VALOR", N}}, nullptr,
         {{{"SEQUENCIAL_TITULO_PAGAR", "DATA", "VALOR"}}}},
        {"KORVA_FIN.ADIANTAMENTO_FORNECEDOR",
         {{"ID_ADIANTAMENTO_FORNECEDOR", N}, {"SEQUENCIAL_TITULO_PAGAR", N}, {"VALOR_ADIANTAMENTO", N},
          {"VALOR_RESSARCIDO", N}},
         "ID_ADIANTAMENTO_FORNECEDOR", {{{"SEQUENCIAL_TITULO_PAGAR"}}}},
        {"KORVA_FIN.CREDITO_INDEFINIDO",
         {{"ID_CREDITO_INDEFINIDO", N}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", N}, {"CODIGO_CLIENTE", N}, {"TIPO", V},
          {"VALOR", N}, {"DATA_IDENTIFICACAO", D}, {"USUARIO_ESTORNO", V}},
         "ID_CREDITO_INDEFINIDO", {{{"SEQUENCIAL_MOVIMENTO_BANCARIO"}}, {{"CODIGO_CLIENTE"}}}},
        {"KORVA_FIN.CREDITO_IDENTIFICADO", {{"ID_RECEBIMENTO_TITULO", N}, {"ID_CREDITO_INDEFINIDO", N}}, nullptr,
         {{{"ID_RECEBIMENTO_TITULO"}}, {{"ID_CREDITO_INDEFINIDO"}}}},
        {"KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO",
         {{"ID_CREDITO_INDEFINIDO", N}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", N}}, nullptr,
         {{{"ID_CREDITO_INDEFINIDO"}}, {{"SEQUENCIAL_MOVIMENTO_BANCARIO"}}}},

        // Materials
        {"KORVA_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", N}, {"SITUACAO", V}}, "SEQUENCIAL_NOTA_SAIDA", {}},
        {"KORVA_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", N}, {"RAZAO_SOCIAL", V}, {"TIPO_FORNECEDOR", V}},
         "CODIGO_FORNECEDOR", {}},
        {"KORVA_MAT.VENCIMENTOS_NOTA", {{"SEQUENCIAL_TITULO_PAGAR", N}, {"VALOR_PAGO", N}}, nullptr,
         {{{"SEQUENCIAL_TITULO_PAGAR"}}}},
        {"KORVA_MAT.FAMILIA", {{"CODIGO_FAMILIA", N}, {"NOME", V}}, "CODIGO_FAMILIA", {}},
        {"KORVA_MAT.GRUPO", {{"CODIGO_GRUPO", N}, {"CODIGO_FAMILIA", N}, {"NOME", V}}, "CODIGO_GRUPO",
         {{{"CODIGO_FAMILIA"}}}},
        {"KORVA_MAT.MATERIAL",
         {{"CODIGO_MATERIAL", N}, {"NOME", V}, {"CODIGO_UNIDADE_MEDIDA", V}, {"TIPO_MATERIAL", V},
          {"APLICACAO_DIRETA", N}, {"XYZ", V}, {"CODIGO_GRUPO", N}, {"CODIGO_FAMILIA", N}},
         "CODIGO_MATERIAL", {{{"TIPO_MATERIAL", "XYZ"}}, {{"CODIGO_GRUPO"}}}},
        {"KORVA_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", N}, {"CODIGO_EMPRESA", N}, {"NOME", V}},
         "CODIGO_ALMOXARIFADO", {{{"CODIGO_EMPRESA"}}}},
        {"KORVA_MAT.ESTOQUE", {{"CODIGO_MATERIAL", N}, {"CODIGO_ALMOXARIFADO", N}}, nullptr,
         {{{"CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO"}, true}, {{"CODIGO_ALMOXARIFADO"}}}},
        {"KORVA_MAT.SALDO_ESTOQUE",
         {{"CODIGO_MATERIAL", N}, {"CODIGO_ALMOXARIFADO", N}, {"DATA_SALDO", D}, {"QUANTIDADE_ATUAL", N},
          {"QUANTIDADE_ATUAL2", N}},
         nullptr, {{{"CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "DATA_SALDO"}}, {{"CODIGO_ALMOXARIFADO"}}}},
        {"KORVA_MAT.CUSTO_MEDIO_MATERIAL",
         {{"CODIGO_MATERIAL", N}, {"CODIGO_EMPRESA", N}, {"DATA", D}, {"CUSTO", N}}, nullptr,
         {{{"CODIGO_MATERIAL", "CODIGO_EMPRESA", "DATA"}}}},
        {"KORVA_MAT.ENTRADA_MATERIAL", {{"CODIGO_MATERIAL", N}, {"DATA_ENTRADA", D}, {"VALOR_UNITARIO", N}},
         nullptr, {{{"CODIGO_MATERIAL", "DATA_ENTRADA"}}}},
        {"KORVA_MAT.NOTA_ENTRADA",
         {{"CODIGO_EMPRESA", N}, {"NUMERO_NOTA", N}, {"DATA_ENTRADA", D}, {"SITUACAO", V}}, nullptr,
         {{{"CODIGO_EMPRESA", "SITUACAO", "DATA_ENTRADA"}}, {{"SITUACAO", "DATA_ENTRADA"}}}},

        // Sales
        {"KORVA_VEN.LINHA", {{"SEQUENCIAL_LINHA", N}, {"CODIGO_LINHA", V}, {"DESCRICAO", V}}, "SEQUENCIAL_LINHA",
         {}},
        {"KORVA_VEN.PRODUTO",
         {{"SEQUENCIAL_PRODUTO", N}, {"CODIGO_PRODUTO", V}, {"CODIGO_MATERIAL", N}, {"DESCRICAO", V},
          {"PRINCIPAL", N}, {"SEQUENCIAL_LINHA", N}},
         "SEQUENCIAL_PRODUTO", {{{"CODIGO_MATERIAL"}}, {{"SEQUENCIAL_LINHA"}}}},
        {"KORVA_VEN.TABELA_PRECO",
         {{"SEQUENCIAL_TABELA_PRECO", N}, {"NUMERO_TABELA", V}, {"DESCRICAO", V}, {"CODIGO_EMPRESA", N},
          {"CANCELADO", N}},
         "SEQUENCIAL_TABELA_PRECO", {}},
        {"KORVA_VEN.PRECO_ITEM",
         {{"SEQUENCIAL_TABELA_PRECO", N}, {"SEQUENCIAL_PRODUTO", N}, {"DATA_VIGENCIA", D}, {"PRECO", N}}, nullptr,
         {{{"SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_PRODUTO", "DATA_VIGENCIA"}}}},

        // Production
        {"KORVA_PCP.CUSTO_PRODUTO",
         {{"SEQUENCIAL_PRODUTO", N}, {"CODIGO_ALMOXARIFADO", N}, {"DATA", D}, {"CUSTO", N}}, nullptr,
         {{{"SEQUENCIAL_PRODUTO", "CODIGO_ALMOXARIFADO", "DATA"}}}},
        {"KORVA_PCP.ORDEM_PRODUCAO",
         {{"CODIGO_EMPRESA", N}, {"NUMERO_OP", N}, {"DATA_ABERTURA", D}, {"DATA_ENCERRAMENTO", D}}, nullptr,
         {{{"CODIGO_EMPRESA", "DATA_ABERTURA"}}, {{"DATA_ABERTURA"}}}},
    };
}

// Double quotes keep the dot inside one identifier; no name in makeTables contains a quote
// character, so none is escaped.
QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

}  // namespace

const std::vector<TableDef>& Schema::tables() {
    // Built on the first call only, so references into the vector stay valid for the rest of the
    // program.
    static const std::vector<TableDef> all = makeTables();
    return all;
}

const TableDef* Schema::table(const QString& name) {
    // A linear, case-insensitive match on the whole qualified name: "korva_fin.conta_corrente"
    // finds its table, while a bare "conta_corrente" or an unknown name gives nullptr.
    for (const TableDef& t : tables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString Schema::createTableSql(const TableDef& t, bool temp) {
    QStringList cols;
    for (const ColumnDef& c : t.columns) {
        // SQLite derives column affinity from the declared name: VARCHAR2 contains CHAR and gets
        // TEXT, BLOB gets BLOB, and NUMBER and DATE get NUMERIC.
        QString col = QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
        if (t.primaryKey && qstrcmp(t.primaryKey, c.name) == 0) col += QStringLiteral(" NOT NULL PRIMARY KEY");
        cols << col;
    }
    // The name carries no database prefix; for a temporary table, the TEMP keyword alone places it
    // in the temp database.
    return QStringLiteral("CREATE %1TABLE %2 (%3);\n")
        .arg(temp ? QStringLiteral("TEMP ") : QString(), quoted(QLatin1String(t.name)), cols.join(QStringLiteral(", ")));
}

namespace {

QString createIndexesSql(const TableDef& t, bool temp) {
    QString sql;
    const QString table = QLatin1String(t.name);
    const QString schema = table.section(QLatin1Char('.'), 0, 0);
    const QString bare = table.section(QLatin1Char('.'), 1);
    int n = 0;
    for (const IndexDef& ix : t.indexes) {
        QStringList cols;
        for (const char* c : ix.columns) cols << QLatin1String(c);
        ++n;
        // The second, unnamed index of KORVA_FIN.CONTA_CORRENTE becomes
        // "KORVA_FIN.IX_CONTA_CORRENTE_2", and its named one becomes
        // "KORVA_FIN.IX_CONTA_CORRENTE_SALDO_INICIAL". The schema and dot are part of the quoted
        // name, not a database qualifier.
        const QString name = ix.name ? QStringLiteral("%1.%2").arg(schema, QLatin1String(ix.name))
                                     : QStringLiteral("%1.IX_%2_%3").arg(schema, bare).arg(n);
        // For a session table, the temp. prefix puts the index in the temp database, where its
        // table lives. SQLite takes the indexed table as unqualified and looks for it in the
        // index's own database.
        sql += QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5);\n")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                        temp ? QStringLiteral("temp.") : QString(), quoted(name), quoted(table),
                        cols.join(QStringLiteral(", ")));
    }
    return sql;
}

}  // namespace

namespace {

// BEGIN, the body and COMMIT go as one script. If any statement fails, a transaction still open is
// rolled back, so nothing of the batch remains. When BEGIN itself failed, autocommit is still on
// and no ROLLBACK is sent. A transaction already open on db makes BEGIN fail.
void runInTransaction(sqlite3* db, const QString& body) {
    try {
        exec(db, QStringLiteral("BEGIN;\n") + body + QStringLiteral("COMMIT;\n"));
    } catch (...) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

namespace {

QString tablesSql() {
    QString sql;
    for (const TableDef& t : Schema::tables())
        if (!t.session) sql += Schema::createTableSql(t, false);
    // The marks are set in the same transaction as the tables, so a file carries them only once
    // every table exists.
    return sql + QStringLiteral("PRAGMA application_id = %1;\nPRAGMA user_version = %2;\n")
                     .arg(Schema::kApplicationId)
                     .arg(Schema::kVersion);
}

QString indexesSql() {
    QString sql;
    for (const TableDef& t : Schema::tables())
        if (!t.session) sql += createIndexesSql(t, false);
    return sql;
}

}  // namespace

void Schema::createTables(sqlite3* db) { runInTransaction(db, tablesSql()); }
void Schema::createIndexes(sqlite3* db) { runInTransaction(db, indexesSql()); }
// Tables and indexes in one transaction, for a file that gets its rows afterwards.
void Schema::create(sqlite3* db) { runInTransaction(db, tablesSql() + indexesSql()); }

void Schema::createSessionObjects(sqlite3* db, const QString& user) {
    // A savepoint works whether or not a transaction is already open, so on failure only this
    // call's objects are undone.
    QString sql = QStringLiteral("SAVEPOINT korva_session;\n");
    for (const TableDef& t : tables()) {
        if (!t.session) continue;
        sql += createTableSql(t, true);
        sql += createIndexesSql(t, true);
    }
    // The view reads the session user from a table the session cannot change.
    sql += QStringLiteral(
        "CREATE TEMP VIEW \"KORVA.EMPRESAS_PERMITIDAS\" AS\n"
        "  SELECT UE.CODIGO_EMPRESA FROM main.\"KORVA.USUARIO_EMPRESA\" UE\n"
        "  WHERE UE.USUARIO = (SELECT S.USUARIO FROM temp.\"KORVA.SESSAO_USUARIO\" S);\n");
    // A number sent as text reaches the key list written with the session's decimal
    // comma ("12,5"); the database converts it as an Oracle session with those
    // settings would, and refuses what is no number.
    QString digitsRemoved = QStringLiteral("NEW.NUMERO");
    // Ten nested REPLACE calls, one per digit, give NUMERO with every digit stripped, so '12,5'
    // leaves ','.
    for (int d = 0; d <= 9; ++d) digitsRemoved = QStringLiteral("REPLACE(%1, '%2', '')").arg(digitsRemoved).arg(d);
    // The row is refused when stripping removed nothing (no digit at all), or when the remainder,
    // with its comma read as a point, is not empty, a point, or a sign with or without a point.
    // '12,5' leaves ',' and is stored as the real 12.5; 'abc' and '1,2,3' are refused. The insert
    // stores the text first, and the UPDATE then rewrites that row by rowid.
    sql += QStringLiteral(
               "CREATE TEMP TRIGGER \"KORVA.CLAUSULA_IN_NUMERO\" AFTER INSERT ON \"KORVA.CLAUSULA_IN\"\n"
               "WHEN typeof(NEW.NUMERO) = 'text' BEGIN\n"
               "  SELECT RAISE(ABORT, 'ORA-01722: invalid number')\n"
               "   WHERE length(%1) = length(NEW.NUMERO) OR REPLACE(%1, ',', '.') NOT IN ('', '.', '-', '-.', '+', '+.');\n"
               "  UPDATE \"KORVA.CLAUSULA_IN\" SET NUMERO = CAST(REPLACE(NEW.NUMERO, ',', '.') AS REAL) WHERE rowid = NEW.rowid;\n"
               "END;\n")
               .arg(digitsRemoved);
    // A date sent as text arrives in the session's date format, "dd/mm/yyyy" with
    // an optional " hh:mi:ss"; it becomes the day count every DATE column holds.
    // An impossible date (31/02) or another format is refused as Oracle refuses it.
    const QString iso = QStringLiteral(
        "substr(NEW.DATA, 7, 4) || '-' || substr(NEW.DATA, 4, 2) || '-' || substr(NEW.DATA, 1, 2)"
        " || CASE WHEN length(NEW.DATA) > 10 THEN ' ' || substr(NEW.DATA, 12) ELSE ' 00:00:00' END");
    // The shape is checked first, then existence: '31/02/yyyy' becomes 'yyyy-02-31 00:00:00',
    // which julianday shifts into March, so the strftime text differs and the row is refused. A
    // month of 13 makes julianday NULL, and IS NOT counts that as a difference too. The stored
    // value is days since 1899-12-30, so '31/12/1899' becomes 1 and a time of 12:00:00 adds 0.5.
    sql += QStringLiteral(
               "CREATE TEMP TRIGGER \"KORVA.CLAUSULA_IN_DATA\" AFTER INSERT ON \"KORVA.CLAUSULA_IN\"\n"
               "WHEN typeof(NEW.DATA) = 'text' BEGIN\n"
               "  SELECT RAISE(ABORT, 'ORA-01861: literal does not match format string')\n"
               "   WHERE NOT (NEW.DATA GLOB '[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]'\n"
               "           OR NEW.DATA GLOB '[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]');\n"
               "  SELECT RAISE(ABORT, 'ORA-01839: date not valid for month specified')\n"
               "   WHERE strftime('%Y-%m-%d %H:%M:%S', julianday(%1)) IS NOT %1;\n"
               "  UPDATE \"KORVA.CLAUSULA_IN\" SET DATA = julianday(%1) - julianday('1899-12-30') WHERE rowid = NEW.rowid;\n"
               "END;\n")
               .arg(iso);
    try {
        exec(db, sql);
        // The user is bound as a parameter, and the row goes in before the guard triggers exist,
        // since those abort every insert.
        Statement insert(db, "INSERT INTO temp.\"KORVA.SESSAO_USUARIO\" (USUARIO) VALUES (?1)");
        insert.bind(1, user);
        insert.run();
        QString guard;
        // From here on, every insert, update or delete on the session user aborts, so the view
        // keeps the user set here for the connection's life.
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            guard += QStringLiteral(
                         "CREATE TEMP TRIGGER \"KORVA.SESSAO_USUARIO_%1\" BEFORE %1 ON \"KORVA.SESSAO_USUARIO\"\n"
                         "BEGIN SELECT RAISE(ABORT, 'ORA-01031: insufficient privileges'); END;\n")
                         .arg(QLatin1String(op));
        exec(db, guard + QStringLiteral("RELEASE korva_session;\n"));
    } catch (...) {
        // ROLLBACK TO followed by RELEASE undoes this call's objects and leaves an enclosing
        // transaction open. When autocommit is already back on, nothing is left to undo.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK TO korva_session; RELEASE korva_session;", nullptr, nullptr, nullptr);
        throw;
    }
}

bool Schema::isHostDatabase(sqlite3* db) {
    try {
        Statement app(db, "PRAGMA application_id");
        Statement version(db, "PRAGMA user_version");
        return app.step() && app.integer(0) == kApplicationId && version.step() && version.integer(0) == kVersion;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace hostdb
