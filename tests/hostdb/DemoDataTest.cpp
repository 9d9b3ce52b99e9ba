/*
 * Checks that the demo data generator fills a fresh in-memory host database in a way that is
 * repeatable and covers every case the report treats differently. DemoDb builds the database:
 * tables first, then generated rows for a seed, then indexes. checksums() then reduces each table
 * to one SHA-256 digest. The first test compares those digests across seeds. The second runs a
 * list of count queries against seed 1 and requires each to reach a minimum, then checks that
 * every stored company logo decodes as a PNG.
 */
#include "HostDbFixture.h"

#include "hostdb/DayCount.h"
#include "hostdb/DemoData.h"

#include <QCryptographicHash>
#include <QImage>
#include <QMap>

namespace hostdb::test {
namespace {

// Owns one in-memory database for its lifetime, filled from a single seed; the constructor steps
// must run in the shown order, since indexes are created only after DemoData::generate has
// inserted the rows.
struct DemoDb {
    explicit DemoDb(std::uint64_t seed) {
        // ":memory:" gives each DemoDb its own private database, so two instances built from the
        // same seed share no rows and can be compared.
        sqlite3_open(":memory:", &db);
        Schema::createTables(db);
        DemoData::Options o;
        o.seed = seed;
        // A fixed password keeps the options identical between runs; the resulting hashes still
        // differ, which is why checksums() skips them.
        o.userPassword = QStringLiteral("senha-demo");
        DemoData::generate(db, o);
        Schema::createIndexes(db);
    }
    // For a temporary such as DemoDb(7).checksums(), the database is closed at the end of the full
    // expression, after checksums() has returned its map.
    ~DemoDb() { sqlite3_close(db); }

    // A digest of every row of every table, user hashes left out (their salts are random).
    QMap<QString, QByteArray> checksums() const {
        // Keyed by table name; two maps are equal only when they hold the same tables with the
        // same digests.
        QMap<QString, QByteArray> out;
        for (const TableDef& t : Schema::tables()) {
            // Tables flagged as session are left out, so they never appear in the map and never
            // affect the comparison.
            if (t.session) continue;
            QCryptographicHash h(QCryptographicHash::Sha256);
            // ORDER BY ROWID makes the digest depend on insertion order too, so the same seed must
            // insert the same rows in the same order.
            for (const QVariantList& row : rows(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY ROWID").arg(QLatin1String(t.name))))
                for (const QVariant& v : row) {
                    // The check applies to any string column that starts with "pbkdf2-", not only
                    // to the user table.
                    if (v.typeId() == QMetaType::QString && v.toString().startsWith(QLatin1String("pbkdf2-"))) continue;
                    // Each value adds its bytes, a '|' and its type id, so the integer 5 and the
                    // text "5" hash differently; an invalid variant (SQL NULL) adds the literal
                    // "NULL".
                    h.addData(v.isValid() ? v.toByteArray() + '|' + QByteArray::number(v.typeId()) : QByteArray("NULL"));
                }
            // h.result() finalises the digest for this table; the hash object is local, so each
            // table starts from an empty state.
            out[QLatin1String(t.name)] = h.result();
        }
        return out;
    }
    sqlite3* db = nullptr;
};

// Equality covers the whole map, but with seed 8 only the receivable-title digest is required to
// differ.
TEST(DemoDataTest, SameSeedGivesTheSameDataAndAnotherSeedOther) {
    const auto a = DemoDb(7).checksums();
    EXPECT_EQ(a, DemoDb(7).checksums());
    const auto c = DemoDb(8).checksums();
    EXPECT_NE(a[QStringLiteral("KORVA_FIN.TITULO_RECEBER")], c[QStringLiteral("KORVA_FIN.TITULO_RECEBER")]);
}

// The data must hold every situation the report treats differently.
TEST(DemoDataTest, ScaleOneHoldsEverySituationTheReportDistinguishes) {
    // Seed 1 gives the default-scale data; the minimums below are tuned to it.
    DemoDb demo(1);
    // The base date becomes a day number; b is its decimal text, spliced into the SQL so that date
    // columns are compared as plain numbers.
    const double base = dayCount(DemoData::baseDate());
    const QString b = QString::number(base);
    // Each case pairs a label for the failure message with a query that yields a single count and
    // the least acceptable value for that count.
    const struct {
        const char* what;
        QString sql;
        qint64 atLeast;
    } cases[] = {
        {"receivable titles", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_RECEBER\"", 10000},
        {"open titles", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_RECEBER\" WHERE SITUACAO = 'A' AND DATA_BAIXA IS NULL", 100},
        {"partly paid titles", "SELECT COUNT(DISTINCT T.SEQUENCIAL_TITULO_RECEBER) FROM \"KORVA_FIN.TITULO_RECEBER\" T"
                               " JOIN \"KORVA_FIN.RECEBIMENTO_TITULO\" R USING (SEQUENCIAL_TITULO_RECEBER) WHERE T.SITUACAO = 'A'", 50},
        {"settled before the base", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_RECEBER\" WHERE DATA_BAIXA < " + b, 100},
        {"settled on the base", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_RECEBER\" WHERE DATA_BAIXA = " + b, 1},
        {"settled after the base", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_RECEBER\" WHERE DATA_BAIXA > " + b, 10},
        {"cancelled titles", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_RECEBER\" WHERE SITUACAO = 'C'", 10},
        {"titles issued after the base", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_RECEBER\" WHERE DATA_EMISSAO > " + b, 10},
        {"titles of cancelled or returned notes",
         "SELECT COUNT(*) FROM \"KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER\" R JOIN \"KORVA_MAT.NOTA_SAIDA\" N"
         " USING (SEQUENCIAL_NOTA_SAIDA) WHERE N.SITUACAO IN ('C', 'R')", 10},
        {"inactive cash accounts", "SELECT COUNT(*) FROM \"KORVA_FIN.CONTA_CORRENTE\" WHERE CONTA_CAIXA = 1 AND ATIVA = 'N'", 1},
        {"inactive bank accounts", "SELECT COUNT(*) FROM \"KORVA_FIN.CONTA_CORRENTE\" WHERE CONTA_CAIXA = 0 AND ATIVA = 'N'", 1},
        {"accounts without agency", "SELECT COUNT(*) FROM \"KORVA_FIN.CONTA_CORRENTE\" WHERE SEQUENCIAL_AGENCIA IS NULL", 1},
        {"cheques settled on the base", "SELECT COUNT(*) FROM \"KORVA_FIN.CHEQUE_PRE\" WHERE DATA_BAIXA = " + b, 1},
        {"open cheques", "SELECT COUNT(*) FROM \"KORVA_FIN.CHEQUE_PRE\" WHERE DATA_BAIXA IS NULL", 50},
        {"payables of raw-material suppliers", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_PAGAR\" T JOIN \"KORVA_MAT.FORNECEDOR\" F"
                                               " USING (CODIGO_FORNECEDOR) WHERE F.TIPO_FORNECEDOR = 'P'", 100},
        {"payables of other suppliers", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_PAGAR\" T JOIN \"KORVA_MAT.FORNECEDOR\" F"
                                        " USING (CODIGO_FORNECEDOR) WHERE F.TIPO_FORNECEDOR = 'M'", 100},
        {"rejected payables", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_PAGAR\" WHERE SITUACAO_APROVACAO = 'R'", 10},
        {"amounts with a third decimal", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_PAGAR\" WHERE ROUND(VALOR * 100) <> VALOR * 100", 10},
        {"partly paid payables", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_PAGAR\" T WHERE T.DATA_BAIXA IS NULL AND EXISTS"
                                 " (SELECT 1 FROM \"KORVA_FIN.PAGAMENTO_TITULO\" P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)", 20},
        {"overpaid payables", "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_PAGAR\" T WHERE T.VALOR < (SELECT SUM(P.VALOR)"
                              " FROM \"KORVA_FIN.PAGAMENTO_TITULO\" P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)", 1},
        {"supplier advances", "SELECT COUNT(*) FROM \"KORVA_FIN.ADIANTAMENTO_FORNECEDOR\"", 50},
        {"advances with refunds", "SELECT COUNT(*) FROM \"KORVA_FIN.ADIANTAMENTO_FORNECEDOR\" WHERE VALOR_RESSARCIDO > 0", 5},
        {"advance compensations", "SELECT COUNT(*) FROM \"KORVA_MAT.VENCIMENTOS_NOTA\"", 30},
        {"cleared issued cheques", "SELECT COUNT(*) FROM \"KORVA_FIN.MOVIMENTO_BANCARIO\" M JOIN \"KORVA_FIN.CONCILIACAO\" C"
                                   " USING (SEQUENCIAL_MOVIMENTO_BANCARIO) WHERE M.CODIGO_ESPECIE_MOVIMENTO = 'CHE'", 50},
        {"uncleared issued cheques", "SELECT COUNT(*) FROM \"KORVA_FIN.MOVIMENTO_BANCARIO\" WHERE CODIGO_ESPECIE_MOVIMENTO = 'CHE'"
                                     " AND SITUACAO <> 'C'", 30},
        {"reversed issued cheques", "SELECT COUNT(*) FROM \"KORVA_FIN.ESTORNO_PAGAMENTO\"", 3},
        {"customer advances", "SELECT COUNT(*) FROM \"KORVA_FIN.CREDITO_INDEFINIDO\" WHERE TIPO = 'A'", 20},
        {"credits to classify", "SELECT COUNT(*) FROM \"KORVA_FIN.CREDITO_INDEFINIDO\" WHERE TIPO = 'I'", 20},
        {"credits without customer", "SELECT COUNT(*) FROM \"KORVA_FIN.CREDITO_INDEFINIDO\" WHERE CODIGO_CLIENTE IS NULL", 5},
        {"reversed credits", "SELECT COUNT(*) FROM \"KORVA_FIN.CREDITO_INDEFINIDO\" WHERE USUARIO_ESTORNO IS NOT NULL", 3},
        {"credits identified by titles", "SELECT COUNT(*) FROM \"KORVA_FIN.CREDITO_IDENTIFICADO\"", 20},
        {"credits settled by cheques", "SELECT COUNT(*) FROM \"KORVA_FIN.MOVIMENTO_CHEQUE_PRE\" C JOIN \"KORVA_FIN.CREDITO_INDEFINIDO\" I"
                                       " USING (SEQUENCIAL_MOVIMENTO_BANCARIO)", 5},
        {"returned credits", "SELECT COUNT(*) FROM \"KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO\"", 5},
        {"materials of each class", "SELECT MIN(N) FROM (SELECT COUNT(*) N FROM \"KORVA_MAT.MATERIAL\" WHERE TIPO_MATERIAL = 'M' GROUP BY XYZ)"
                                    " HAVING COUNT(*) = 3", 20},
        {"products in KG", "SELECT COUNT(*) FROM \"KORVA_MAT.MATERIAL\" WHERE TIPO_MATERIAL = 'P' AND CODIGO_UNIDADE_MEDIDA = 'KG'", 10},
        {"KG balances without weight", "SELECT COUNT(*) FROM \"KORVA_MAT.SALDO_ESTOQUE\" S JOIN \"KORVA_MAT.MATERIAL\" M USING (CODIGO_MATERIAL)"
                                       " WHERE M.CODIGO_UNIDADE_MEDIDA = 'KG' AND S.QUANTIDADE_ATUAL = 0 AND S.QUANTIDADE_ATUAL2 <> 0", 1},
        {"zero balances", "SELECT COUNT(*) FROM \"KORVA_MAT.SALDO_ESTOQUE\" WHERE QUANTIDADE_ATUAL = 0 AND QUANTIDADE_ATUAL2 = 0", 10},
        {"negative balances", "SELECT COUNT(*) FROM \"KORVA_MAT.SALDO_ESTOQUE\" WHERE QUANTIDADE_ATUAL2 < 0", 10},
        {"balances in several warehouses", "SELECT COUNT(*) FROM (SELECT CODIGO_MATERIAL FROM \"KORVA_MAT.ESTOQUE\""
                                           " GROUP BY CODIGO_MATERIAL HAVING COUNT(*) > 1)", 50},
        {"balances on several dates", "SELECT COUNT(*) FROM (SELECT 1 FROM \"KORVA_MAT.SALDO_ESTOQUE\""
                                      " GROUP BY CODIGO_MATERIAL, CODIGO_ALMOXARIFADO HAVING COUNT(DISTINCT DATA_SALDO) > 2)", 50},
        {"product costs", "SELECT COUNT(*) FROM \"KORVA_PCP.CUSTO_PRODUTO\"", 100},
        {"average costs", "SELECT COUNT(*) FROM \"KORVA_MAT.CUSTO_MEDIO_MATERIAL\"", 100},
        {"last entries", "SELECT COUNT(*) FROM \"KORVA_MAT.ENTRADA_MATERIAL\"", 100},
        {"prices", "SELECT COUNT(*) FROM \"KORVA_VEN.PRECO_ITEM\"", 100},
        {"cancelled price tables", "SELECT COUNT(*) FROM \"KORVA_VEN.TABELA_PRECO\" WHERE CANCELADO = 1", 1},
        {"open production orders", "SELECT COUNT(*) FROM \"KORVA_PCP.ORDEM_PRODUCAO\" WHERE DATA_ABERTURA <= " + b +
                                       " AND (DATA_ENCERRAMENTO IS NULL OR DATA_ENCERRAMENTO > " + b + ")", 5},
        {"open entry notes", "SELECT COUNT(*) FROM \"KORVA_MAT.NOTA_ENTRADA\" WHERE SITUACAO = 'A' AND DATA_ENTRADA <= " + b, 5},
        {"companies", "SELECT COUNT(*) FROM \"KORVA_FIS.EMPRESA\" WHERE RAZAO_SOCIAL LIKE '%í%' OR RAZAO_SOCIAL LIKE '%ê%'"
                      " OR RAZAO_SOCIAL LIKE '%ç%' OR RAZAO_SOCIAL LIKE '%ã%'", 3},
        {"companies without logo", "SELECT COUNT(*) FROM \"KORVA_FIS.EMPRESA\" WHERE LOGOTIPO IS NULL", 1},
        {"users with companies", "SELECT COUNT(DISTINCT USUARIO) FROM \"KORVA.USUARIO_EMPRESA\"", 3},
        {"error texts", "SELECT COUNT(*) FROM \"KORVA.MENSAGEM_ERRO\" WHERE MENSAGEM LIKE '%ã%' OR MENSAGEM LIKE '%á%'", 3},
    };
    // Every case must return at least its minimum. A query whose result is NULL or has no row
    // converts to 0 and fails. For example, "materials of each class" returns no row unless all
    // three XYZ groups of TIPO_MATERIAL 'M' exist, so a missing class fails the case just as a
    // small count would.
    for (const auto& c : cases) {
        const QVariant n = value(demo.db, c.sql);
        EXPECT_GE(n.toLongLong(), c.atLeast) << c.what << ": " << c.sql.toStdString();
    }

    // Checks the logos themselves: the count cases above only show that at least one company has
    // no logo.
    const auto logos = rows(demo.db, "SELECT LOGOTIPO FROM \"KORVA_FIS.EMPRESA\" WHERE LOGOTIPO IS NOT NULL");
    // Without this, an empty result would let the loop pass without checking any image.
    ASSERT_FALSE(logos.isEmpty());
    for (const QVariantList& logo : logos) {
        QImage image;
        // Decoding is forced to PNG, so a logo stored in another image format fails here.
        EXPECT_TRUE(image.loadFromData(logo[0].toByteArray(), "PNG"));
        EXPECT_FALSE(image.isNull());
    }
}

}  // namespace
}  // namespace hostdb::test
