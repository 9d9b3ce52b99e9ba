/*
 * Runs each SQL statement of the financial result report directly on the host tables, on both
 * database engines, and checks its columns against amounts worked out by hand. Tests insert rows
 * through small helpers that set a table's key and the fields a case needs. They bind parameters
 * the way the report form does, through `Opcoes` for the position and long-term statements and
 * `Detalhe` for the detail groups. `abre` reads every row into a map keyed by column name.
 * Table-driven tests clear the tables a case touches before rebuilding its rows, so no case sees
 * another's data.
 */
#include "src/report/ReportFixture.h"

#include "platform/data/Field.h"
#include "platform/data/TempQuery.h"
#include "src/report/ResultadoFinanceiroSql.h"

#include <functional>

using namespace fin080;
using korva::data::Query;

namespace {

// Amounts to a tenth of a thousandth of a cent: a cent off, a rounding or a
// truncation in the wrong place shows.
#define EXPECT_MONEY(actual, expected) EXPECT_NEAR((actual).toDouble(), (expected), 1e-6)

using Row = QVariantMap;

// The position query's parameters, bound as the report form binds them.
struct Opcoes {
    // 0 asks for all companies, as the "all companies" cases bind it.
    double empresa = 1;
    int dataBase = 0;  // days after the fixture's base date
    // Flags take 0 or 1. `dias` is the long-term limit: with a limit of 30, a title due 30 days
    // after the base date stays, and one due 31 days after is cut.
    double longoPrazo = 0, pagar = 0, receber = 0, dias = 0;
    // `custo` picks the stock valuation: 0 product cost, 1 average cost, 2 the price table named
    // by `tabela`, 3 or any other value the last entry. `materiais` 1 adds material stock to the
    // position.
    double custo = 0, tabela = 0, materiais = 1;

    Opcoes& comEmpresa(double e) { empresa = e; return *this; }
    // Turns the long-term cut on with its limit. The receivables flag comes before the payables
    // flag, the reverse of the field order above.
    Opcoes& comLongoPrazo(double d, double receberFlag, double pagarFlag) {
        longoPrazo = 1;
        dias = d;
        receber = receberFlag;
        pagar = pagarFlag;
        return *this;
    }
    Opcoes& comCusto(double c, double t = 0) { custo = c; tabela = t; return *this; }
    Opcoes& semMateriais() { materiais = 0; return *this; }
};

// The detail queries' parameters (taken from the position's bound values).
struct Detalhe {
    double empresa = 1;
    // Selects the listing. In grupo1: 2 receivable titles, 3 receivable cheques, 4 supplier
    // advances, 7 and 8 supplier titles, 9 cheques to clear, 10 customer advances, 11 credits to
    // classify. In grupo2: 5 products, 6 materials. In grupo3: 0 cash, 1 banks.
    double indice = 0;
    // grupo1 and grupo3 are tried with orders 0 and 1, grupo2 with 0 to 4. Any other value leaves
    // the order open, so tests sort the result before comparing.
    double ordem = 0;
    double custo = 0, tabela = 0;
    // 1 also lists stock whose quantity nets to zero; negative quantities are never listed.
    qint64 imprimeSaldoZero = 0;
};

// The TEST_P cases below are instantiated by KORVA_ON_BOTH_ENGINES at the end of the file.
class ResultadoFinanceiroSqlTest : public hostdb::test::OnEngines<fin080::test::ReportTest> {
protected:
    // Sets the statement, lets `bind` fill its parameters, opens it and copies each row into a
    // map. When `columns` is given it receives the field names in result order, which the maps
    // cannot keep.
    QList<Row> abre(const QStringList& sql, const std::function<void(Query&)>& bind, QStringList* columns = nullptr) {
        korva::data::TempQuery q;
        q->setSql(sql);
        bind(*q);
        q->open();
        if (columns) {
            columns->clear();
            for (int i = 0; i < q->fieldCount(); ++i) *columns << q->field(i).fieldName();
        }
        QList<Row> rows;
        for (; !q->eof(); q->next()) {
            Row r;
            for (int i = 0; i < q->fieldCount(); ++i) r.insert(q->field(i).fieldName(), q->field(i).value());
            rows << r;
        }
        return rows;
    }

    // The position and long-term statements share these six parameters. The base date is bound as
    // an offset from the fixture's date.
    void bindPosicao(Query& q, const Opcoes& o) {
        q.paramByName("CODIGO_EMPRESA").setAsFloat(o.empresa);
        q.paramByName("DATA_BASE").setAsDate(day(o.dataBase));
        q.paramByName("LONGO_PRAZO").setAsFloat(o.longoPrazo);
        q.paramByName("LONGO_PRAZO_TITULO_PAGAR").setAsFloat(o.pagar);
        q.paramByName("LONGO_PRAZO_TITULO_RECEBER").setAsFloat(o.receber);
        q.paramByName("DIAS_LONGO_PRAZO").setAsFloat(o.dias);
    }

    // The position must return exactly one row. With none, value(0) is an empty map whose columns
    // read as null, so only the size check reports it.
    Row posicao(const Opcoes& o = {}) {
        const QList<Row> rows = abre(ResultadoFinanceiroSql::relatorio(), [&](Query& q) {
            bindPosicao(q, o);
            q.paramByName("CUSTO").setAsFloat(o.custo);
            q.paramByName("TABELA_PRECO_ESTOQUE").setAsFloat(o.tabela);
            q.paramByName("P_MATERIAIS").setAsFloat(o.materiais);
        });
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }

    // The same parameters as the position, plus the balance carried over from it.
    Row longoPrazo(const Opcoes& o, double transportado) {
        const QList<Row> rows = abre(ResultadoFinanceiroSql::subRelatorio(), [&](Query& q) {
            bindPosicao(q, o);
            q.paramByName("VALOR_TRANSPORTADO").setAsFloat(transportado);
        });
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }

    // Detail statements are always bound at the fixture's base date itself.
    void bindDetalhe(Query& q, const Detalhe& d) {
        q.paramByName("DATA_BASE").setAsDate(base());
        q.paramByName("CODIGO_EMPRESA").setAsFloat(d.empresa);
        q.paramByName("INDICE_FILTRO").setAsFloat(d.indice);
        q.paramByName("ORDEM").setAsFloat(d.ordem);
    }

    QList<Row> documentos(const Detalhe& d) {
        return abre(ResultadoFinanceiroSql::grupo1(), [&](Query& q) { bindDetalhe(q, d); });
    }

    QList<Row> estoque(const Detalhe& d) {
        return abre(ResultadoFinanceiroSql::grupo2(), [&](Query& q) {
            bindDetalhe(q, d);
            q.paramByName("CUSTO").setAsFloat(d.custo);
            q.paramByName("TABELA_PRECO_ESTOQUE").setAsFloat(d.tabela);
            q.paramByName("IMPRIME_SALDO_ZERO").setAsInteger(d.imprimeSaldoZero);
        });
    }

    QList<Row> contas(const Detalhe& d) {
        return abre(ResultadoFinanceiroSql::grupo3(), [&](Query& q) { bindDetalhe(q, d); });
    }

    // One column of every row as text, in result order, for comparing orders and sets.
    static QStringList coluna(const QList<Row>& rows, const char* name) {
        QStringList out;
        for (const Row& r : rows) out << r.value(QLatin1String(name)).toString();
        return out;
    }

    // ---- rows of the host tables ----

    void conta(int id, const QVariantMap& extra = {}) {
        // Extra fields go in first and the key last, so `extra` cannot change the key.
        QVariantMap v = extra;
        v.insert("SEQUENCIAL_CONTA_CORRENTE", id);
        add("KORVA_FIN.CONTA_CORRENTE", v);
    }
    void movimento(int id, int conta, const char* tipo, double valor, int dia, const QVariantMap& extra = {}) {
        QVariantMap v = extra;
        v.insert("SEQUENCIAL_MOVIMENTO_BANCARIO", id);
        v.insert("SEQUENCIAL_CONTA_CORRENTE", conta);
        v.insert("TIPO_MOVIMENTO", tipo);
        v.insert("VALOR", valor);
        // A DATA given in `extra` wins over `dia`, which lets a case set a time of day.
        if (!v.contains("DATA")) v.insert("DATA", day(dia));
        add("KORVA_FIN.MOVIMENTO_BANCARIO", v);
    }
    void tituloReceber(int id, double valor, const QVariantMap& extra = {}) {
        QVariantMap v = extra;
        v.insert("SEQUENCIAL_TITULO_RECEBER", id);
        v.insert("VALOR", valor);
        add("KORVA_FIN.TITULO_RECEBER", v);
    }
    // `movimento` links the receipt to a bank movement and stays null unless given.
    void recebimento(int id, int titulo, double valor, int dia, const QVariant& movimento = {}) {
        add("KORVA_FIN.RECEBIMENTO_TITULO", {{"ID_RECEBIMENTO_TITULO", id}, {"SEQUENCIAL_TITULO_RECEBER", titulo},
                                             {"SEQUENCIAL_MOVIMENTO_BANCARIO", movimento}, {"DATA", day(dia)},
                                             {"VALOR_LIQUIDO", valor}});
    }
    void notaSaida(int nota, int titulo, const char* situacao) {
        add("KORVA_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", nota}, {"SITUACAO", situacao}});
        // Ties an outgoing note of the given situation to a receivable title.
        add("KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", titulo}, {"SEQUENCIAL_NOTA_SAIDA", nota}});
    }
    void cheque(int id, double valor, const QVariantMap& extra = {}) {
        QVariantMap v = extra;
        v.insert("SEQUENCIAL_CHEQUE_PRE", id);
        v.insert("VALOR", valor);
        add("KORVA_FIN.CHEQUE_PRE", v);
    }
    void deposito(int cheque, double valor, int dia, const QVariant& movimento = {}) {
        add("KORVA_FIN.MOVIMENTO_CHEQUE_PRE", {{"SEQUENCIAL_CHEQUE_PRE", cheque}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", movimento},
                                               {"DATA", day(dia)}, {"VALOR_LIQUIDO", valor}});
    }
    void fornecedor(int id, const char* tipo, const char* nome = "Fornecedor") {
        add("KORVA_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", id}, {"TIPO_FORNECEDOR", tipo}, {"RAZAO_SOCIAL", nome}});
    }
    void tituloPagar(int id, double valor, const QVariantMap& extra = {}) {
        QVariantMap v = extra;
        v.insert("SEQUENCIAL_TITULO_PAGAR", id);
        v.insert("VALOR", valor);
        add("KORVA_FIN.TITULO_PAGAR", v);
    }
    void pagamento(int titulo, double valor, int dia) {
        add("KORVA_FIN.PAGAMENTO_TITULO", {{"SEQUENCIAL_TITULO_PAGAR", titulo}, {"DATA", day(dia)}, {"VALOR", valor}});
    }
    void adiantamento(int id, int titulo, double valor, const QVariant& ressarcido = {}) {
        // `ressarcido` stays null unless given.
        add("KORVA_FIN.ADIANTAMENTO_FORNECEDOR", {{"ID_ADIANTAMENTO_FORNECEDOR", id}, {"SEQUENCIAL_TITULO_PAGAR", titulo},
                                                  {"VALOR_ADIANTAMENTO", valor}, {"VALOR_RESSARCIDO", ressarcido}});
    }
    void vencimentoNota(int titulo, double pago) {
        add("KORVA_MAT.VENCIMENTOS_NOTA", {{"SEQUENCIAL_TITULO_PAGAR", titulo}, {"VALOR_PAGO", pago}});
    }
    void credito(int id, int movimento, const char* tipo, double valor, const QVariantMap& extra = {}) {
        QVariantMap v = extra;
        v.insert("ID_CREDITO_INDEFINIDO", id);
        v.insert("SEQUENCIAL_MOVIMENTO_BANCARIO", movimento);
        v.insert("TIPO", tipo);
        v.insert("VALOR", valor);
        add("KORVA_FIN.CREDITO_INDEFINIDO", v);
    }
    void cliente(int id, const char* nome) { add("KORVA_FIN.CLIENTE", {{"CODIGO_CLIENTE", id}, {"RAZAO_SOCIAL", nome}}); }
    void almoxarifado(int id, int empresa, const char* nome = "Almoxarifado Central") {
        add("KORVA_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", id}, {"CODIGO_EMPRESA", empresa}, {"NOME", nome}});
    }
    void material(int id, const QVariantMap& extra = {}) {
        QVariantMap v = extra;
        v.insert("CODIGO_MATERIAL", id);
        add("KORVA_MAT.MATERIAL", v);
    }
    void produto(int seq, int material, const QVariantMap& extra = {}) {
        QVariantMap v = extra;
        v.insert("SEQUENCIAL_PRODUTO", seq);
        v.insert("CODIGO_MATERIAL", material);
        // Product codes default to 10000 plus the sequence, so products stay distinct unless a
        // case sets its own code.
        if (!v.contains("CODIGO_PRODUTO")) v.insert("CODIGO_PRODUTO", QString::number(10000 + seq));
        add("KORVA_VEN.PRODUTO", v);
    }
    // A balance of stock: weight (QUANTIDADE_ATUAL) and second quantity (QUANTIDADE_ATUAL2).
    void saldo(int material, int almox, double peso, double segunda, int dia = -2) {
        add("KORVA_MAT.SALDO_ESTOQUE", {{"CODIGO_MATERIAL", material}, {"CODIGO_ALMOXARIFADO", almox}, {"DATA_SALDO", day(dia)},
                                        {"QUANTIDADE_ATUAL", peso}, {"QUANTIDADE_ATUAL2", segunda}});
    }
    void estoqueMaterial(int material, int almox) {
        add("KORVA_MAT.ESTOQUE", {{"CODIGO_MATERIAL", material}, {"CODIGO_ALMOXARIFADO", almox}});
    }
    // Costs, prices and entries default to dates before the base date; cases pass a later day to
    // show that it is ignored.
    void custoMedio(int material, int empresa, double custo, int dia = -5) {
        add("KORVA_MAT.CUSTO_MEDIO_MATERIAL",
            {{"CODIGO_MATERIAL", material}, {"CODIGO_EMPRESA", empresa}, {"DATA", day(dia)}, {"CUSTO", custo}});
    }
    void custoProduto(int produto, int almox, double custo, int dia = -10) {
        add("KORVA_PCP.CUSTO_PRODUTO",
            {{"SEQUENCIAL_PRODUTO", produto}, {"CODIGO_ALMOXARIFADO", almox}, {"DATA", day(dia)}, {"CUSTO", custo}});
    }
    void ultimaEntrada(int material, double valor, int dia = -1) {
        add("KORVA_MAT.ENTRADA_MATERIAL", {{"CODIGO_MATERIAL", material}, {"DATA_ENTRADA", day(dia)}, {"VALOR_UNITARIO", valor}});
    }
    void tabelaPreco(int seq, const char* numero, const char* descricao) {
        add("KORVA_VEN.TABELA_PRECO", {{"SEQUENCIAL_TABELA_PRECO", seq}, {"NUMERO_TABELA", numero}, {"DESCRICAO", descricao},
                                       {"CODIGO_EMPRESA", 1}, {"CANCELADO", 0}});
    }
    void preco(int tabela, int produto, double valor, int dia = -20) {
        add("KORVA_VEN.PRECO_ITEM",
            {{"SEQUENCIAL_TABELA_PRECO", tabela}, {"SEQUENCIAL_PRODUTO", produto}, {"DATA_VIGENCIA", day(dia)}, {"PRECO", valor}});
    }
    void familia(int id, const char* nome) { add("KORVA_MAT.FAMILIA", {{"CODIGO_FAMILIA", id}, {"NOME", nome}}); }
    void grupo(int id, int familia, const char* nome) {
        add("KORVA_MAT.GRUPO", {{"CODIGO_GRUPO", id}, {"CODIGO_FAMILIA", familia}, {"NOME", nome}});
    }
    void linha(int seq, const char* codigo, const char* descricao) {
        add("KORVA_VEN.LINHA", {{"SEQUENCIAL_LINHA", seq}, {"CODIGO_LINHA", codigo}, {"DESCRICAO", descricao}});
    }
};

// RECEBIMENTO_TITULO is also in the movement list because receipts can point at a bank movement.
const QStringList kTabelasReceber = {"KORVA_FIN.TITULO_RECEBER", "KORVA_FIN.RECEBIMENTO_TITULO", "KORVA_MAT.NOTA_SAIDA",
                                     "KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER"};
const QStringList kTabelasPagar = {"KORVA_FIN.TITULO_PAGAR", "KORVA_FIN.PAGAMENTO_TITULO", "KORVA_FIN.ADIANTAMENTO_FORNECEDOR",
                                   "KORVA_MAT.VENCIMENTOS_NOTA"};
const QStringList kTabelasEstoque = {"KORVA_MAT.MATERIAL", "KORVA_VEN.PRODUTO", "KORVA_MAT.SALDO_ESTOQUE", "KORVA_MAT.ESTOQUE",
                                     "KORVA_MAT.CUSTO_MEDIO_MATERIAL", "KORVA_PCP.CUSTO_PRODUTO", "KORVA_MAT.ENTRADA_MATERIAL",
                                     "KORVA_VEN.PRECO_ITEM"};
const QStringList kTabelasMovimento = {"KORVA_FIN.MOVIMENTO_BANCARIO", "KORVA_FIN.CONCILIACAO", "KORVA_FIN.ESTORNO_PAGAMENTO",
                                       "KORVA_FIN.CREDITO_INDEFINIDO", "KORVA_FIN.MOVIMENTO_CHEQUE_PRE",
                                       "KORVA_FIN.RECEBIMENTO_TITULO", "KORVA_FIN.CREDITO_IDENTIFICADO",
                                       "KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO"};

// ---- the statements' shape -------------------------------------------------------

TEST_P(ResultadoFinanceiroSqlTest, ColumnsAreTheOnesTheReportReadsInItsOrder) {
    struct Case {
        const char* name;
        QStringList sql;
        std::function<void(Query&)> bind;
        QStringList columns;
    };
    // The detail groups do not all declare these three parameters, so each is bound only where
    // findParam finds it.
    const auto detalhe = [this](Query& q) {
        bindDetalhe(q, {});
        for (const char* p : {"CUSTO", "TABELA_PRECO_ESTOQUE", "IMPRIME_SALDO_ZERO"})
            if (auto* param = q.findParam(p)) param->setAsFloat(0);
    };
    const Case cases[] = {
        {"qryEmpresa", ResultadoFinanceiroSql::empresas(), [](Query&) {}, {"CODIGO_EMPRESA", "EMPRESA", "RAZAO_SOCIAL"}},
        {"qryRelatorio", ResultadoFinanceiroSql::relatorio(),
         [this](Query& q) {
             bindPosicao(q, {});
             for (const char* p : {"CUSTO", "TABELA_PRECO_ESTOQUE", "P_MATERIAIS"}) q.paramByName(p).setAsFloat(0);
         },
         {"SALDO_BANCO", "SALDO_CAIXA", "SALDO_TITULO_RECEBER", "SALDO_CHEQUE_PRE", "SALDO_ADIANTAMENTO_FORNECEDOR",
          "SALDO_ESTOQUE_PRODUTO", "SALDO_ESTOQUE_MATERIAL", "SALDO_FORNECEDOR_MP", "SALDO_FORNECEDOR_DIVERSOS",
          "SALDO_CHEQUE_COMPENSAR", "SALDO_CREDITO_CLASSIFICAR", "SALDO_ADIANTAMENTO_CLIENTE", "SALDO_ESTOQUES", "SALDO_ATIVO",
          "SALDO_PASSIVO", "SALDO_DISPONIBILIDADE", "P_USUARIO", "DESCRICAO_DISPONILIDADE", "CHK_LONGO_PRAZO_TITULO_RECEBER",
          "CHK_LONGO_PRAZO_TITULO_PAGAR", "DESCRICAO_VALORIZACAO_ESTOQUE"}},
        {"qrySubRelatorio", ResultadoFinanceiroSql::subRelatorio(),
         [this](Query& q) {
             bindPosicao(q, {});
             q.paramByName("VALOR_TRANSPORTADO").setAsFloat(0);
         },
         {"SALDO_DISPONIBILIDADE", "SALDO_TITULO_RECEBER", "SALDO_FORNECEDOR_MP", "SALDO_FORNECEDOR_DIVERSOS", "SALDO_ATIVO",
          "SALDO_PASSIVO", "SALDO_DISPONIBILIDADE_LONGO", "DESCRICAO_DISPONILIDADE", "CHK_LONGO_PRAZO_TITULO_RECEBER",
          "CHK_LONGO_PRAZO_TITULO_PAGAR"}},
        {"qrySubRelatorioGrupo1", ResultadoFinanceiroSql::grupo1(), detalhe,
         {"DATA_EMISSAO", "CODIGO", "RAZAO_SOCIAL", "DOCUMENTO", "VALOR", "DESCRICAO_FILTRO"}},
        {"qrySubRelatorioGrupo2", ResultadoFinanceiroSql::grupo2(), detalhe,
         {"CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "CODIGO_GRUPO", "DESCRICAO_GRUPO", "CODIGO_FAMILIA", "DESCRICAO_FAMILIA",
          "CODIGO_LINHA", "DESCRICAO_LINHA", "CODIGO_UNIDADE_MEDIDA", "VALOR_UNITARIO", "QUANTIDADE", "SALDO_ESTOQUE_PRODUTO",
          "DESCRICAO_FILTRO"}},
        {"qrySubRelatorioGrupo3", ResultadoFinanceiroSql::grupo3(), detalhe,
         {"SEQUENCIAL_CONTA_CORRENTE", "SEQUENCIAL_AGENCIA", "CODIGO_BANCO", "NOME_BANCO", "CODIGO_AGENCIA", "NUMERO_CONTA", "NOME",
          "SALDO_BANCO", "DESCRICAO_FILTRO"}},
        {"qrySubRelatorioGrupo4", ResultadoFinanceiroSql::grupo4(),
         [this](Query& q) {
             q.paramByName("codigo_empresa").setAsFloat(1);
             q.paramByName("data").setAsDate(base());
         },
         {"RETORNO_OP", "RETORNO_NOTA_ENTRADA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every statement begins with the same SELECT tag.
        EXPECT_TRUE(c.sql.first().startsWith("SELECT /*PRG#9144*/ ")) << c.sql.first().toStdString();
        QStringList columns;
        // Opened with neutral parameters only to read the column names and their order.
        abre(c.sql, c.bind, &columns);
        EXPECT_EQ(columns, c.columns);
    }
}

// ---- qryRelatorio: the twelve components -------------------------------------------

TEST_P(ResultadoFinanceiroSqlTest, BanksAndCashAreTheActiveAccountsAtTheEndOfTheBaseDay) {
    add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}});
    conta(1, {{"SALDO_INICIAL", 1000.0}});
    movimento(1, 1, "C", 200.10, 0);
    movimento(2, 1, "D", 50.05, -3);
    movimento(3, 1, "C", 0.35, 0, {{"DATA", day(0) + 0.75}});  // the afternoon of the base day
    movimento(4, 1, "C", 999.0, 1);
    conta(2, {{"ATIVA", "N"}, {"SALDO_INICIAL", 500.0}});
    conta(3, {{"CONTA_CAIXA", 1}, {"SALDO_INICIAL", 300.25}});
    movimento(5, 3, "D", 0.25, -1);
    conta(4, {{"CODIGO_EMPRESA", 2}, {"SALDO_INICIAL", 70.0}});
    conta(5, {{"CODIGO_EMPRESA", 3}, {"SALDO_INICIAL", 11.0}});  // a company the user may not see
    conta(6, {{"SEQUENCIAL_AGENCIA", QVariant()}, {"SALDO_INICIAL", 5.0}});  // no agency: counted here

    struct Case {
        double empresa, banco, caixa;
    };
    // Company 1 banks: account 1 is 1000 + 200.10 − 50.05 + 0.35 = 1150.40; the next day's 999 is
    // left out. Account 6 without an agency adds 5, giving 1155.40, while inactive account 2 is
    // out. Cash: 300.25 − 0.25 = 300.00. Company 0 adds 70 and 11, giving 1236.40, so under all
    // companies the banks include company 3.
    for (const Case& c : {Case{1, 1155.40, 300.00}, Case{2, 70.00, 0}, Case{3, 11.00, 0}, Case{0, 1236.40, 300.00}}) {
        SCOPED_TRACE(c.empresa);
        const Row r = posicao(Opcoes().comEmpresa(c.empresa));
        EXPECT_MONEY(r["SALDO_BANCO"], c.banco);
        EXPECT_MONEY(r["SALDO_CAIXA"], c.caixa);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, ReceivableTitlesCountTheirOpenAmountUnderEveryCondition) {
    struct Case {
        const char* name;
        QVariantMap titulo;
        std::function<void()> more;
        Opcoes opcoes;
        double expected;
    };
    const auto none = [] {};
    // Receipts on or before the base date come off: 100 − 30.10 = 69.90, and the next day's 10.00
    // stays. A title counts 0 if it is cancelled, settled on or before the base date, issued after
    // it, tied to any cancelled or returned note, of another company, or of a company not
    // permitted even when chosen. With receivables cut at 30 days, one due on day 30 counts, one
    // due on day 31 does not, and overdue titles stay.
    const Case cases[] = {
        {"open", {}, none, {}, 100.00},
        {"receipts up to the base date deducted, later ones not", {},
         [this] {
             recebimento(1, 1, 30.10, 0);
             recebimento(2, 1, 10.00, 1);
         },
         {}, 69.90},
        {"cancelled", {{"SITUACAO", "C"}}, none, {}, 0},
        {"settled on the base date", {{"DATA_BAIXA", day(0)}}, none, {}, 0},
        {"settled the day before", {{"DATA_BAIXA", day(-1)}}, none, {}, 0},
        {"settled after the base date: open on it", {{"DATA_BAIXA", day(1)}}, [this] { recebimento(1, 1, 100.00, 1); }, {},
         100.00},
        {"issued on the base date", {{"DATA_EMISSAO", day(0)}}, none, {}, 100.00},
        {"issued after the base date", {{"DATA_EMISSAO", day(1)}}, none, {}, 0},
        {"note cancelled", {}, [this] { notaSaida(1, 1, "C"); }, {}, 0},
        {"note returned", {}, [this] { notaSaida(1, 1, "R"); }, {}, 0},
        {"note in force", {}, [this] { notaSaida(1, 1, "N"); }, {}, 100.00},
        {"one of two notes cancelled", {},
         [this] {
             notaSaida(1, 1, "N");
             notaSaida(2, 1, "C");
         },
         {}, 0},
        {"other company", {{"CODIGO_EMPRESA", 2}}, none, {}, 0},
        {"other company, all companies", {{"CODIGO_EMPRESA", 2}}, none, Opcoes().comEmpresa(0), 100.00},
        {"company not permitted, all companies", {{"CODIGO_EMPRESA", 3}}, none, Opcoes().comEmpresa(0), 0},
        {"company not permitted, chosen", {{"CODIGO_EMPRESA", 3}}, none, Opcoes().comEmpresa(3), 0},
        {"due on the long-term limit", {{"DATA_VENCIMENTO", day(30)}}, none, Opcoes().comLongoPrazo(30, 1, 1), 100.00},
        {"due a day after the limit", {{"DATA_VENCIMENTO", day(31)}}, none, Opcoes().comLongoPrazo(30, 1, 1), 0},
        {"due after the limit, receivables not cut", {{"DATA_VENCIMENTO", day(31)}}, none, Opcoes().comLongoPrazo(30, 0, 1),
         100.00},
        {"overdue, long term on", {{"DATA_VENCIMENTO", day(-40)}}, none, Opcoes().comLongoPrazo(30, 1, 0), 100.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(kTabelasReceber);
        // Each case rebuilds title 1 at 100 with its own fields, so the expected figure is that
        // title's open amount.
        tituloReceber(1, 100.00, c.titulo);
        c.more();
        EXPECT_MONEY(posicao(c.opcoes)["SALDO_TITULO_RECEBER"], c.expected);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, ReceivableChequesCountOnTheirSettlementDayWithoutIssueDateOrLongTermCut) {
    struct Case {
        const char* name;
        QVariantMap cheque;
        bool deposits;
        Opcoes opcoes;
        double expected;
    };
    // Deposits on or before the base date come off: 80 − 30 = 50, and the next day's 5 stays.
    // Unlike titles, a cheque settled on the base date still counts, as does one created after it,
    // and the long-term cut never touches cheques.
    const Case cases[] = {
        {"open", {}, false, {}, 80.00},
        {"deposits up to the base date deducted", {}, true, {}, 50.00},
        {"settled on the base date", {{"DATA_BAIXA", day(0)}}, false, {}, 80.00},
        {"settled the day before", {{"DATA_BAIXA", day(-1)}}, false, {}, 0},
        {"created after the base date", {{"DATA_CRIACAO", day(5)}}, false, {}, 80.00},
        {"long term on", {}, false, Opcoes().comLongoPrazo(1, 1, 1), 80.00},
        {"other company", {{"CODIGO_EMPRESA", 2}}, false, {}, 0},
        {"other company, all companies", {{"CODIGO_EMPRESA", 2}}, false, Opcoes().comEmpresa(0), 80.00},
        {"company not permitted, all companies", {{"CODIGO_EMPRESA", 3}}, false, Opcoes().comEmpresa(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear({"KORVA_FIN.CHEQUE_PRE", "KORVA_FIN.MOVIMENTO_CHEQUE_PRE"});
        cheque(1, 80.00, c.cheque);
        if (c.deposits) {
            deposito(1, 30.00, 0);
            deposito(1, 5.00, 1);
        }
        EXPECT_MONEY(posicao(c.opcoes)["SALDO_CHEQUE_PRE"], c.expected);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, SupplierAdvancesAreKeptByTheirRuleAndSummedWhole) {
    fornecedor(1, "M");
    struct Case {
        const char* name;
        double valor;
        QVariantMap titulo;
        std::vector<double> parcelas;
        QVariant ressarcido;
        Opcoes opcoes;
        double expected;
    };
    // An advance counts whole, 500, unless its title was settled before the base date and the note
    // instalments plus the refund cover it to the cent: 200 + 300, 50.10 + 50.20 = 100.30, or
    // 200.10 + 300.20 = 500.30. Settled on the base date, or only partly covered, it still counts
    // 500.
    const Case cases[] = {
        {"not compensated", 500, {}, {}, {}, {}, 500},
        {"compensated, settled the day before", 500, {{"DATA_BAIXA", day(-1)}}, {200, 300}, {}, {}, 0},
        {"compensated, settled on the base date", 500, {{"DATA_BAIXA", day(0)}}, {200, 300}, {}, {}, 500},
        {"compensated, not settled", 500, {}, {200, 300}, {}, {}, 500},
        {"compensated with a refund", 500, {{"DATA_BAIXA", day(-1)}}, {200}, 300.0, {}, 0},
        {"partly compensated: the whole advance", 500, {{"DATA_BAIXA", day(-1)}}, {200}, {}, {}, 500},
        {"compensated to the cent by instalments", 100.30, {{"DATA_BAIXA", day(-1)}}, {50.10, 50.20}, {}, {}, 0},
        {"compensated to the cent with a refund", 500.30, {{"DATA_BAIXA", day(-1)}}, {200.10}, 300.20, {}, 0},
        {"not an advance", 500, {{"ORIGEM", "N"}}, {}, {}, {}, 0},
        {"refused", 500, {{"SITUACAO_APROVACAO", "R"}}, {}, {}, {}, 0},
        {"issued after the base date", 500, {{"DATA_EMISSAO", day(1)}}, {}, {}, {}, 0},
        {"other company", 500, {{"CODIGO_EMPRESA", 2}}, {}, {}, {}, 0},
        {"other company, all companies", 500, {{"CODIGO_EMPRESA", 2}}, {}, {}, Opcoes().comEmpresa(0), 500},
        {"company not permitted, all companies", 500, {{"CODIGO_EMPRESA", 3}}, {}, {}, Opcoes().comEmpresa(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(kTabelasPagar);
        QVariantMap titulo = c.titulo;
        // A title of origin A unless the case sets another.
        if (!titulo.contains("ORIGEM")) titulo.insert("ORIGEM", "A");
        tituloPagar(1, c.valor, titulo);
        pagamento(1, c.valor, -10);  // paid out at once
        adiantamento(1, 1, c.valor, c.ressarcido);
        // Each instalment becomes a note maturity paid with that amount against title 1.
        for (double p : c.parcelas) vencimentoNota(1, p);
        EXPECT_MONEY(posicao(c.opcoes)["SALDO_ADIANTAMENTO_FORNECEDOR"], c.expected);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, ProductStockIsValuedByTheChosenValuationRoundedToTheCent) {
    almoxarifado(1, 1);
    material(1, {{"TIPO_MATERIAL", "P"}});
    produto(7, 1);
    saldo(1, 1, 3, 3);
    custoProduto(7, 1, 10.555);
    custoProduto(7, 1, 99.0, 1);
    custoProduto(7, 2, 88.0);  // another warehouse
    custoMedio(1, 1, 2.004, -3);
    custoMedio(1, 2, 50.0, -3);  // another company
    tabelaPreco(5, "10", "Varejo");
    preco(5, 7, 4.445);
    preco(6, 7, 77.0);
    ultimaEntrada(1, 1.115);
    ultimaEntrada(1, 50.0, 2);

    struct Case {
        const char* name;
        double custo, tabela, expected;
    };
    // Three units, with the unit value rounded before multiplying: 10.555 → 10.56 and 3 × 10.56 =
    // 31.68, where 3 × 10.555 = 31.665 would give 31.67. Average 2.004 → 2.00 gives 6.00, table
    // 5's 4.445 → 4.45 gives 13.35, and last entry 1.115 → 1.12 gives 3.36. Later costs and
    // entries, warehouse 2, company 2 and table 6 are all left out.
    const Case cases[] = {
        {"product cost 10.555 -> 10.56", 0, 0, 31.68},
        {"average cost of the warehouse's company", 1, 0, 6.00},
        {"price table 4.445 -> 4.45", 2, 5, 13.35},
        {"no price table chosen", 2, 0, 0},
        {"last entry 1.115 -> 1.12", 3, 0, 3.36},
        {"any other value: last entry", 7, 0, 3.36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_MONEY(posicao(Opcoes().comCusto(c.custo, c.tabela))["SALDO_ESTOQUE_PRODUTO"], c.expected);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, ProductStockQuantityIsWeightInKilogramsElseTheSecondQuantity) {
    almoxarifado(1, 1);
    almoxarifado(2, 1, "Expedição");
    almoxarifado(3, 2);
    almoxarifado(4, 3);
    struct Case {
        const char* name;
        QVariantMap material;
        QVariantMap produto;
        std::function<void()> saldos;
        double empresa;
        double expected;  // at 2.00 a unit
    };
    // At 2.00 a unit: KG products take the weight unless it is 0, so 2.5 kg gives 5.00 and 0 kg
    // falls back to the second quantity 4, giving 8.00. Other units take the second quantity. Each
    // line is rounded: 0.333 × 2 = 0.666 → 0.67. Only the newest balance on or before the base
    // date counts, so 7 gives 14.00. Every warehouse of the company adds up, 3 + 4.
    const Case cases[] = {
        {"kilograms: the weight", {{"CODIGO_UNIDADE_MEDIDA", "KG"}}, {}, [this] { saldo(1, 1, 2.5, 10); }, 1, 5.00},
        {"kilograms without weight: the second quantity", {{"CODIGO_UNIDADE_MEDIDA", "KG"}}, {}, [this] { saldo(1, 1, 0, 4); }, 1,
         8.00},
        {"units: the second quantity", {}, {}, [this] { saldo(1, 1, 3, 6); }, 1, 12.00},
        {"line rounded to the cent", {{"CODIGO_UNIDADE_MEDIDA", "KG"}}, {}, [this] { saldo(1, 1, 0.333, 1); }, 1, 0.67},
        {"the latest balance on or before the base date", {}, {},
         [this] {
             saldo(1, 1, 5, 5, -10);
             saldo(1, 1, 7, 7, 0);
             saldo(1, 1, 100, 100, 1);
         },
         1, 14.00},
        {"negative quantity counts", {}, {}, [this] { saldo(1, 1, -3, -3); }, 1, -6.00},
        {"empty line", {}, {}, [this] { saldo(1, 1, 0, 0); }, 1, 0},
        {"each warehouse", {}, {},
         [this] {
             saldo(1, 1, 3, 3);
             saldo(1, 2, 4, 4);
         },
         1, 14.00},
        {"not the main product", {}, {{"PRINCIPAL", 0}}, [this] { saldo(1, 1, 3, 3); }, 1, 0},
        {"any material type", {{"TIPO_MATERIAL", "M"}}, {}, [this] { saldo(1, 1, 3, 3); }, 1, 6.00},
        {"warehouse of another company", {}, {}, [this] { saldo(1, 3, 3, 3); }, 1, 0},
        {"all companies, permitted or not", {}, {},
         [this] {
             saldo(1, 3, 3, 3);
             saldo(1, 4, 4, 4);
         },
         0, 14.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(kTabelasEstoque);
        QVariantMap m = c.material;
        if (!m.contains("TIPO_MATERIAL")) m.insert("TIPO_MATERIAL", "P");
        material(1, m);
        produto(7, 1, c.produto);
        ultimaEntrada(1, 2.00);
        c.saldos();
        // comCusto(3) values every line at the last entry, 2.00.
        EXPECT_MONEY(posicao(Opcoes().comEmpresa(c.empresa).comCusto(3))["SALDO_ESTOQUE_PRODUTO"], c.expected);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, MaterialStockRoundsTheCostToThreeThenEachLineAndTheTotalToTwo) {
    almoxarifado(1, 1);
    almoxarifado(2, 1, "Expedição");
    almoxarifado(3, 2);
    struct Case {
        const char* name;
        QVariantMap material;
        std::function<void()> more;
        Opcoes opcoes;
        QStringList letras;
        double expected;
    };
    // The letters passed to `classificacao` decide which XYZ classes count; an empty list counts
    // nothing.
    const QStringList xyz = {"X", "Y", "Z"};
    const auto none = [] {};
    const Case cases[] = {
        // 1.2346 -> 1.235; 1.235 x 1 -> 1.24 (1.23 without rounding the cost first)
        {"one line", {}, none, {}, xyz, 1.24},
        // 1.24 + 1.24 (2.47 when the lines are not rounded)
        {"two warehouses", {},
         [this] {
             estoqueMaterial(1, 2);
             saldo(1, 2, 1, 0, -1);
         },
         {}, xyz, 2.48},
        {"negative stock counts", {}, [this] { saldo(1, 1, -2, 0, 0); }, {}, xyz, -2.47},
        {"latest cost on or before the base date", {}, [this] { custoMedio(1, 1, 9.99, 1); }, {}, xyz, 1.24},
        {"no balance: nothing", {}, [this] { clear({"KORVA_MAT.SALDO_ESTOQUE"}); }, {}, xyz, 0},
        {"cost of the warehouse's company", {},
         [this] {
             estoqueMaterial(1, 3);
             saldo(1, 3, 2, 0, -1);
             custoMedio(1, 2, 5.0);
         },
         Opcoes().comEmpresa(0), xyz, 11.24},
        {"direct application", {{"APLICACAO_DIRETA", 1}}, none, {}, xyz, 0},
        {"product, not material", {{"TIPO_MATERIAL", "P"}}, none, {}, xyz, 0},
        {"classification not chosen", {{"XYZ", "Y"}}, none, {}, {"X", "Z"}, 0},
        {"classification chosen", {{"XYZ", "Y"}}, none, {}, {"Y"}, 1.24},
        {"materials not included", {}, none, Opcoes().semMateriais(), xyz, 0},
        {"no classification listed", {}, none, {}, {}, 0},
        {"warehouse of another company", {}, [this] { clear({"KORVA_MAT.ESTOQUE"}); estoqueMaterial(1, 3); saldo(1, 3, 1, 0, -1); },
         {}, xyz, 0},
    };
    // The day-0 balance of −2 replaces the base row: −2 × 1.235 = −2.47. In the company-2
    // warehouse, 2 × 5.00 = 10.00 uses that company's cost, and with the base line's 1.24 gives
    // 11.24.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(kTabelasEstoque);
        material(1, c.material);
        estoqueMaterial(1, 1);
        custoMedio(1, 1, 1.2346);
        // The base row: one unit of weight at an average cost of 1.2346, with the second quantity
        // at 0; for materials only the first quantity is valued.
        saldo(1, 1, 1, 0, -1);
        c.more();
        classificacao(c.letras);
        EXPECT_MONEY(posicao(c.opcoes)["SALDO_ESTOQUE_MATERIAL"], c.expected);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, SuppliersSumOpenTitlesTruncatedTitleByTitle) {
    fornecedor(1, "P");
    fornecedor(2, "M");
    fornecedor(3, "X");
    struct Case {
        const char* name;
        std::function<void()> titulos;
        Opcoes opcoes;
        double mp, diversos;
    };
    // Type P goes to MP, M to the other suppliers, X to neither. Each title is truncated to the
    // cent before summing: 12.349 → 12.34, and two titles of 0.006 give 0 + 0, where summing first
    // would give 0.01. A negative open amount is left out: 50 − 55 = −5 drops, leaving the other
    // title's 20. The long-term cut applies only with the payables flag: 30 stays, and the 40 due
    // on day 31 goes.
    const Case cases[] = {
        {"12.349 counts 12.34", [this] { tituloPagar(1, 12.349, {{"CODIGO_FORNECEDOR", 1}}); }, {}, 12.34, 0},
        {"payments up to the base date deducted",
         [this] {
             tituloPagar(1, 100, {{"CODIGO_FORNECEDOR", 2}});
             pagamento(1, 40, 0);
             pagamento(1, 10, 1);
         },
         {}, 0, 60},
        {"truncated before summing",
         [this] {
             tituloPagar(1, 0.006, {{"CODIGO_FORNECEDOR", 1}});
             tituloPagar(2, 0.006, {{"CODIGO_FORNECEDOR", 1}});
         },
         {}, 0, 0},
        {"overpaid: negative open amount out",
         [this] {
             tituloPagar(1, 50, {{"CODIGO_FORNECEDOR", 2}});
             pagamento(1, 55, -1);
             tituloPagar(2, 20, {{"CODIGO_FORNECEDOR", 2}});
         },
         {}, 0, 20},
        {"settled on the base date", [this] { tituloPagar(1, 30, {{"CODIGO_FORNECEDOR", 2}, {"DATA_BAIXA", day(0)}}); }, {}, 0, 0},
        {"settled after the base date: open on it",
         [this] {
             tituloPagar(1, 30, {{"CODIGO_FORNECEDOR", 2}, {"DATA_BAIXA", day(1)}});
             pagamento(1, 30, 1);
         },
         {}, 0, 30},
        {"refused", [this] { tituloPagar(1, 30, {{"CODIGO_FORNECEDOR", 2}, {"SITUACAO_APROVACAO", "R"}}); }, {}, 0, 0},
        {"key 0", [this] { tituloPagar(0, 30, {{"CODIGO_FORNECEDOR", 2}}); }, {}, 0, 0},
        {"issued after the base date", [this] { tituloPagar(1, 30, {{"CODIGO_FORNECEDOR", 2}, {"DATA_EMISSAO", day(1)}}); }, {}, 0,
         0},
        {"other supplier type", [this] { tituloPagar(1, 30, {{"CODIGO_FORNECEDOR", 3}}); }, {}, 0, 0},
        {"all companies, permitted only",
         [this] {
             tituloPagar(1, 30, {{"CODIGO_FORNECEDOR", 2}, {"CODIGO_EMPRESA", 2}});
             tituloPagar(2, 40, {{"CODIGO_FORNECEDOR", 2}, {"CODIGO_EMPRESA", 3}});
         },
         Opcoes().comEmpresa(0), 0, 30},
        {"long-term cut at the limit",
         [this] {
             tituloPagar(1, 30, {{"CODIGO_FORNECEDOR", 1}, {"DATA_VENCIMENTO", day(30)}});
             tituloPagar(2, 40, {{"CODIGO_FORNECEDOR", 1}, {"DATA_VENCIMENTO", day(31)}});
         },
         Opcoes().comLongoPrazo(30, 0, 1), 30, 0},
        {"payables not cut",
         [this] {
             tituloPagar(1, 30, {{"CODIGO_FORNECEDOR", 1}, {"DATA_VENCIMENTO", day(30)}});
             tituloPagar(2, 40, {{"CODIGO_FORNECEDOR", 1}, {"DATA_VENCIMENTO", day(31)}});
         },
         Opcoes().comLongoPrazo(30, 1, 0), 70, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(kTabelasPagar);
        c.titulos();
        const Row r = posicao(c.opcoes);
        EXPECT_MONEY(r["SALDO_FORNECEDOR_MP"], c.mp);
        EXPECT_MONEY(r["SALDO_FORNECEDOR_DIVERSOS"], c.diversos);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, ChequesToClearAreIssuedChequesNotClearedNorReversedOnTheBaseDate) {
    conta(1);
    conta(2, {{"ATIVA", "N"}});
    conta(3, {{"CODIGO_EMPRESA", 3}});
    struct Case {
        const char* name;
        QVariantMap movimento;
        std::function<void()> more;
        Opcoes opcoes;
        double expected;
    };
    const auto none = [] {};
    // Returns a case step that conciliates movement 1 on the given day; `estornado` likewise
    // reverses it.
    const auto conciliado = [this](int dia) {
        return [this, dia] { add("KORVA_FIN.CONCILIACAO", {{"SEQUENCIAL_MOVIMENTO_BANCARIO", 1}, {"DATA_CONCILIACAO", day(dia)}}); };
    };
    const auto estornado = [this](int dia) {
        return [this, dia] { add("KORVA_FIN.ESTORNO_PAGAMENTO", {{"ID_MOVIMENTO_ESTORNADO", 1}, {"DATA", day(dia)}}); };
    };
    // A cheque debit counts 150 until it is both cleared (situation C) and conciliated on or
    // before the base date, or reversed on or before it. A conciliation alone does not take it
    // out, and the movement's own date plays no part. Inactive accounts, other species and other
    // companies count 0; company 0 includes company 3.
    const Case cases[] = {
        {"open", {}, none, {}, 150},
        {"cleared, conciliated on the base date", {{"SITUACAO", "C"}}, conciliado(0), {}, 0},
        {"cleared, conciliated after the base date", {{"SITUACAO", "C"}}, conciliado(1), {}, 150},
        {"cleared without conciliation", {{"SITUACAO", "C"}}, none, {}, 150},
        {"conciliation of a cheque not cleared", {}, conciliado(-1), {}, 150},
        {"reversed on the base date", {}, estornado(0), {}, 0},
        {"reversed after the base date", {}, estornado(1), {}, 150},
        {"account inactive", {{"SEQUENCIAL_CONTA_CORRENTE", 2}}, none, {}, 0},
        {"not a cheque", {{"CODIGO_ESPECIE_MOVIMENTO", "DEP"}}, none, {}, 0},
        {"dated after the base date", {{"DATA", day(10)}}, none, {}, 150},
        {"other company", {{"SEQUENCIAL_CONTA_CORRENTE", 3}}, none, {}, 0},
        {"all companies, permitted or not", {{"SEQUENCIAL_CONTA_CORRENTE", 3}}, none, Opcoes().comEmpresa(0), 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(kTabelasMovimento);
        QVariantMap m = c.movimento;
        if (!m.contains("CODIGO_ESPECIE_MOVIMENTO")) m.insert("CODIGO_ESPECIE_MOVIMENTO", "CHE");
        if (!m.contains("SITUACAO")) m.insert("SITUACAO", "A");
        // Taken out of the extra fields and passed as the account; 0 when the case sets none,
        // which means account 1.
        const int account = m.take("SEQUENCIAL_CONTA_CORRENTE").toInt();
        movimento(1, account ? account : 1, "D", 150, -20, m);
        c.more();
        EXPECT_MONEY(posicao(c.opcoes)["SALDO_CHEQUE_COMPENSAR"], c.expected);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, UnidentifiedCreditsArePendingAfterTheThreeDeductions) {
    conta(1);
    conta(3, {{"CODIGO_EMPRESA", 3}});
    struct Case {
        const char* name;
        const char* tipo;
        QVariantMap credito;
        std::function<void()> more;
        Opcoes opcoes;
        double expected;
    };
    const auto none = [] {};
    const auto chequeDeduzido = [this] { deposito(9, 100, 5, 1); };  // no date condition
    const auto tituloDeduzido = [this] {
        recebimento(1, 1, 50, -1, 1);
        add("KORVA_FIN.CREDITO_IDENTIFICADO", {{"ID_RECEBIMENTO_TITULO", 1}, {"ID_CREDITO_INDEFINIDO", 1}});
        recebimento(2, 1, 20, -1, 1);  // a receipt of the same movement not identified from the credit
    };
    const auto devolvido = [this] {
        movimento(2, 1, "D", 25, 3);
        add("KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO", {{"ID_CREDITO_INDEFINIDO", 1}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", 2}});
    };
    // From 500 come off the cheques deposited through the movement (100, dated five days on), the
    // receipts identified from the credit (50), and the returns (25), giving 400, 450 and 475, or
    // 325 for all three. The unlinked receipt of 20 stays. A larger deduction is summed as it is:
    // 500 − 500 − 30 = −30. A credit identified after the base date counts 0.
    const Case cases[] = {
        {"customer advance", "A", {}, none, {}, 500},
        {"credit to classify", "I", {}, none, {}, 500},
        {"cheques of the movement deducted", "I", {}, chequeDeduzido, {}, 400},
        {"identified receipts of the movement deducted", "I", {}, tituloDeduzido, {}, 450},
        {"returns deducted", "I", {}, devolvido, {}, 475},
        {"all three",
         "A",
         {},
         [=] {
             chequeDeduzido();
             tituloDeduzido();
             devolvido();
         },
         {},
         325},
        {"more deducted than credited: summed as it is", "I", {},
         [this] {
             deposito(9, 500, -1, 1);
             recebimento(1, 1, 30, -1, 1);
             add("KORVA_FIN.CREDITO_IDENTIFICADO", {{"ID_RECEBIMENTO_TITULO", 1}, {"ID_CREDITO_INDEFINIDO", 1}});
         },
         {}, -30},
        {"reversed", "I", {{"USUARIO_ESTORNO", "ANA"}}, none, {}, 0},
        {"identified on the base date", "I", {{"DATA_IDENTIFICACAO", day(0)}}, none, {}, 500},
        {"identified after the base date", "I", {{"DATA_IDENTIFICACAO", day(1)}}, none, {}, 0},
        {"identified, then reversed", "I", {{"DATA_IDENTIFICACAO", day(-1)}, {"USUARIO_ESTORNO", "ANA"}}, none, {}, 500},
        {"without a customer", "I", {{"CODIGO_CLIENTE", QVariant()}}, none, {}, 500},
        {"other company", "I", {}, [this] { hostExec(QStringLiteral("UPDATE KORVA_FIN.MOVIMENTO_BANCARIO SET SEQUENCIAL_CONTA_CORRENTE = 3")); },
         {}, 0},
        {"all companies, permitted or not", "I", {},
         [this] { hostExec(QStringLiteral("UPDATE KORVA_FIN.MOVIMENTO_BANCARIO SET SEQUENCIAL_CONTA_CORRENTE = 3")); }, Opcoes().comEmpresa(0), 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(kTabelasMovimento);
        movimento(1, 1, "C", 500, -10, {{"CODIGO_ESPECIE_MOVIMENTO", "CRI"}});
        credito(1, 1, c.tipo, 500, c.credito);
        c.more();
        const Row r = posicao(c.opcoes);
        // Type A credits land in customer advances and any other type in credits to classify; the
        // other column must stay 0.
        const bool adiantamento = QLatin1String(c.tipo) == QLatin1String("A");
        EXPECT_MONEY(r["SALDO_ADIANTAMENTO_CLIENTE"], adiantamento ? c.expected : 0);
        EXPECT_MONEY(r["SALDO_CREDITO_CLASSIFICAR"], adiantamento ? 0 : c.expected);
    }
}

// ---- qryRelatorio: totals and texts ----------------------------------------------

TEST_P(ResultadoFinanceiroSqlTest, TotalsAddTheComponentsUp) {
    add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}});
    conta(1, {{"SALDO_INICIAL", 1000.0}});                      // banks 1000
    conta(2, {{"CONTA_CAIXA", 1}, {"SALDO_INICIAL", 10.0}});    // cash 10
    tituloReceber(1, 200);                                       // receivables 200
    cheque(1, 30);                                               // cheques 30
    fornecedor(1, "P");
    fornecedor(2, "M");
    tituloPagar(1, 300, {{"CODIGO_FORNECEDOR", 1}});             // MP 300
    tituloPagar(2, 45, {{"CODIGO_FORNECEDOR", 2}});              // other suppliers 45
    // Title 3 is an advance settled after the base date and paid in full: it counts as an advance
    // of 7 and leaves no open amount for the suppliers.
    tituloPagar(3, 7, {{"CODIGO_FORNECEDOR", 2}, {"ORIGEM", "A"}, {"DATA_BAIXA", day(5)}});
    pagamento(3, 7, -5);
    adiantamento(1, 3, 7);                                       // advances 7
    almoxarifado(1, 1);
    material(1, {{"TIPO_MATERIAL", "P"}});
    produto(1, 1);
    saldo(1, 1, 4, 4);
    custoProduto(1, 1, 2.5);                                     // products 10
    material(2);
    estoqueMaterial(2, 1);
    custoMedio(2, 1, 3);
    saldo(2, 1, 2, 0);                                           // materials 6
    movimento(10, 1, "D", 20, -3, {{"CODIGO_ESPECIE_MOVIMENTO", "CHE"}});  // to clear 20 (banks -20)
    movimento(11, 1, "C", 8, -3);                                // banks +8
    credito(1, 11, "I", 8);                                      // to classify 8
    movimento(12, 1, "C", 4, -3);                                // banks +4
    credito(2, 12, "A", 4);                                      // customer advances 4

    // Banks: 1000 − 20 + 8 + 4 = 992. Stocks: 4 × 2.50 + 2 × 3.00 = 16. Assets: 992 + 10 + 200 +
    // 30 + 7 + 16 = 1255. Liabilities: 300 + 45 + the 20 cheque + credits of 8 and 4 = 377.
    // Available balance: 1255 − 377 = 878.
    const Row r = posicao();
    EXPECT_MONEY(r["SALDO_BANCO"], 992);
    EXPECT_MONEY(r["SALDO_ESTOQUES"], 16);
    EXPECT_MONEY(r["SALDO_ATIVO"], 992 + 10 + 200 + 30 + 7 + 10 + 6);
    EXPECT_MONEY(r["SALDO_PASSIVO"], 300 + 45 + 20 + 8 + 4);
    EXPECT_MONEY(r["SALDO_DISPONIBILIDADE"], 1255 - 377);
}

TEST_P(ResultadoFinanceiroSqlTest, ACompanyWithoutDataGivesOneRowOfZeros) {
    add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}});
    conta(1, {{"SALDO_INICIAL", 1000.0}});
    tituloReceber(1, 200);
    // Company 2 owns none of the rows, yet the position still returns one row.
    const Row r = posicao(Opcoes().comEmpresa(2));
    for (const char* column :
         {"SALDO_BANCO", "SALDO_CAIXA", "SALDO_TITULO_RECEBER", "SALDO_CHEQUE_PRE", "SALDO_ADIANTAMENTO_FORNECEDOR",
          "SALDO_ESTOQUE_PRODUTO", "SALDO_ESTOQUE_MATERIAL", "SALDO_FORNECEDOR_MP", "SALDO_FORNECEDOR_DIVERSOS",
          "SALDO_CHEQUE_COMPENSAR", "SALDO_CREDITO_CLASSIFICAR", "SALDO_ADIANTAMENTO_CLIENTE", "SALDO_ESTOQUES", "SALDO_ATIVO",
          "SALDO_PASSIVO", "SALDO_DISPONIBILIDADE"}) {
        SCOPED_TRACE(column);
        // Null is ruled out first, because reading a null as a double would also give 0.
        ASSERT_FALSE(r[column].isNull());
        EXPECT_EQ(r[column].toDouble(), 0.0);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, TextsOfTheLongTermOptionAndTheStockValuation) {
    tabelaPreco(5, "10", "Varejo");
    struct Case {
        const char* name;
        Opcoes opcoes;
        QVariant disponibilidade, receber, pagar, valorizacao;
    };
    const QVariant null;
    // The long-term text shows the limit in days, singular for 1. Each flag column holds "*" when
    // that side is cut and null otherwise. With no price table chosen, the valuation keeps only
    // the prefix "Tabela Preço " with its trailing space.
    const Case cases[] = {
        {"no long term, product cost", {}, null, null, null, "Custo Produto"},
        {"1 day, both cut, average cost", Opcoes().comLongoPrazo(1, 1, 1).comCusto(1), "(Até 1 dia*)", "*", "*",
         "Custo Médio Ponderado"},
        {"30 days, receivables cut, price table", Opcoes().comLongoPrazo(30, 1, 0).comCusto(2, 5), "(Até 30 dias*)", "*", null,
         "Tabela Preço 10 -  Varejo"},
        {"payables cut, no price table", Opcoes().comLongoPrazo(30, 0, 1).comCusto(2, 0), "(Até 30 dias*)", null, "*",
         "Tabela Preço "},
        {"last entry", Opcoes().comCusto(3), null, null, null, "Última Entrada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row r = posicao(c.opcoes);
        EXPECT_EQ(r["DESCRICAO_DISPONILIDADE"], c.disponibilidade);
        EXPECT_EQ(r["CHK_LONGO_PRAZO_TITULO_RECEBER"], c.receber);
        EXPECT_EQ(r["CHK_LONGO_PRAZO_TITULO_PAGAR"], c.pagar);
        EXPECT_EQ(r["DESCRICAO_VALORIZACAO_ESTOQUE"], c.valorizacao);
        EXPECT_EQ(r["P_USUARIO"], QVariant("KORVA"));
    }
}

// ---- qrySubRelatorio -------------------------------------------------------------------

TEST_P(ResultadoFinanceiroSqlTest, LongTermBlockCarriesTheBalanceAndTakesWhatLiesBeyondTheLimit) {
    add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}});
    conta(1, {{"SALDO_INICIAL", 1234.57}});
    tituloReceber(1, 100, {{"DATA_VENCIMENTO", day(30)}});
    tituloReceber(2, 40.10, {{"DATA_VENCIMENTO", day(31)}});
    tituloReceber(3, 9, {{"DATA_VENCIMENTO", day(31)}, {"DATA_BAIXA", day(0)}});  // settled: neither block
    fornecedor(1, "P");
    fornecedor(2, "M");
    tituloPagar(1, 12.349, {{"CODIGO_FORNECEDOR", 1}, {"DATA_VENCIMENTO", day(31)}});
    tituloPagar(2, 7.5, {{"CODIGO_FORNECEDOR", 2}, {"DATA_VENCIMENTO", day(45)}});
    tituloPagar(3, 1.019, {{"CODIGO_FORNECEDOR", 2}, {"DATA_VENCIMENTO", day(30)}});
    tituloPagar(4, 5, {{"CODIGO_FORNECEDOR", 2}, {"DATA_VENCIMENTO", day(60)}});
    pagamento(4, 6, -1);  // overpaid: out here too

    struct Case {
        const char* name;
        Opcoes opcoes;
        double receber, mp, diversos;  // of the long-term block
        double receberCurto, mpCurto, diversosCurto;
    };
    // With a 30-day limit, the receivable of 100 due on day 30 is short term and the 40.10 due on
    // day 31 is long term; title 3, settled on the base date, is in neither. Payables due after
    // the limit go long untruncated (12.349 and 7.5). The 1.019 due on day 30 stays short as 1.01,
    // and overpaid title 4 is out of both. When payables are not cut, the short block holds 12.34
    // and 7.5 + 1.01 = 8.51.
    const Case cases[] = {
        {"both cut", Opcoes().comLongoPrazo(30, 1, 1), 40.10, 12.349, 7.5, 100, 0, 1.01},
        {"payables only", Opcoes().comLongoPrazo(30, 0, 1), 0, 12.349, 7.5, 140.10, 0, 1.01},
        {"receivables only", Opcoes().comLongoPrazo(30, 1, 0), 40.10, 0, 0, 100, 12.34, 8.51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row p = posicao(c.opcoes);
        EXPECT_MONEY(p["SALDO_TITULO_RECEBER"], c.receberCurto);
        EXPECT_MONEY(p["SALDO_FORNECEDOR_DIVERSOS"], c.diversosCurto);
        // The position's available balance becomes the long-term statement's carried balance.
        const double transportado = p["SALDO_DISPONIBILIDADE"].toDouble();
        EXPECT_MONEY(p["SALDO_FORNECEDOR_MP"], c.mpCurto);
        // With both sides cut: 1234.57 + 100 − 0 − 1.01 = 1333.56.
        EXPECT_MONEY(p["SALDO_DISPONIBILIDADE"], 1234.57 + c.receberCurto - c.mpCurto - c.diversosCurto);

        const Row l = longoPrazo(c.opcoes, transportado);
        // Passed through unchanged, so it is compared exactly.
        EXPECT_EQ(l["SALDO_DISPONIBILIDADE"].toDouble(), transportado);
        EXPECT_MONEY(l["SALDO_TITULO_RECEBER"], c.receber);
        EXPECT_MONEY(l["SALDO_FORNECEDOR_MP"], c.mp);
        EXPECT_MONEY(l["SALDO_FORNECEDOR_DIVERSOS"], c.diversos);
        EXPECT_MONEY(l["SALDO_ATIVO"], transportado + c.receber);
        EXPECT_MONEY(l["SALDO_PASSIVO"], c.mp + c.diversos);
        // With both sides cut: 1333.56 + 40.10 − 12.349 − 7.5 = 1353.811; the untruncated 12.349
        // shows at this precision.
        EXPECT_MONEY(l["SALDO_DISPONIBILIDADE_LONGO"], transportado + c.receber - c.mp - c.diversos);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, LongTermBlockTexts) {
    struct Case {
        Opcoes opcoes;
        QVariant disponibilidade, receber, pagar;
    };
    const QVariant null;
    // The long-term block reads "mais que" where the position reads "Até"; the flag columns behave
    // as in the position.
    const Case cases[] = {
        {{}, null, null, null},
        {Opcoes().comLongoPrazo(1, 1, 1), "(mais que 1 dia*)", "*", "*"},
        {Opcoes().comLongoPrazo(30, 0, 1), "(mais que 30 dias*)", null, "*"},
        {Opcoes().comLongoPrazo(90, 1, 0), "(mais que 90 dias*)", "*", null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcoes.dias);
        const Row l = longoPrazo(c.opcoes, 0);
        EXPECT_EQ(l["DESCRICAO_DISPONILIDADE"], c.disponibilidade);
        EXPECT_EQ(l["CHK_LONGO_PRAZO_TITULO_RECEBER"], c.receber);
        EXPECT_EQ(l["CHK_LONGO_PRAZO_TITULO_PAGAR"], c.pagar);
    }
}

// ---- qrySubRelatorioGrupo1: documents ------------------------------------------------

TEST_P(ResultadoFinanceiroSqlTest, ReceivableTitlesAreListedIncludingThoseSettledOnTheBaseDate) {
    cliente(1, "Zeta Mercearia");
    cliente(2, "Alfa Padaria");
    cliente(3, "Meio Empório");
    tituloReceber(1, 100, {{"CODIGO_CLIENTE", 2}, {"NUMERO_TITULO", "A"}, {"DATA_EMISSAO", day(-5)}});
    tituloReceber(2, 50, {{"CODIGO_CLIENTE", 1}, {"NUMERO_TITULO", "B"}, {"DATA_EMISSAO", day(-5)}});
    recebimento(1, 2, 20, -1);
    tituloReceber(3, 30, {{"CODIGO_CLIENTE", 3}, {"NUMERO_TITULO", "C"}, {"DATA_EMISSAO", day(-8)}, {"DATA_BAIXA", day(0)}});
    tituloReceber(4, 10, {{"CODIGO_CLIENTE", 3}, {"NUMERO_TITULO", "D"}, {"DATA_EMISSAO", day(-1)}, {"DATA_VENCIMENTO", day(90)}});
    tituloReceber(5, 1, {{"NUMERO_TITULO", "cancelled"}, {"SITUACAO", "C"}});
    tituloReceber(6, 1, {{"NUMERO_TITULO", "settled before"}, {"DATA_BAIXA", day(-1)}});
    tituloReceber(7, 1, {{"NUMERO_TITULO", "returned note"}});
    notaSaida(1, 7, "R");
    tituloReceber(8, 1, {{"NUMERO_TITULO", "not permitted"}, {"CODIGO_EMPRESA", 3}});
    tituloReceber(9, 1, {{"NUMERO_TITULO", "issued after"}, {"DATA_EMISSAO", day(1)}});

    // Order 0 sorts by issue date, then by customer code, so B of customer 1 comes before A of
    // customer 2 on day −5. Order 1 breaks that tie by name, Alfa before Zeta. C, settled on the
    // base date, is listed. Titles that are cancelled, settled before, tied to a returned note, of
    // a company not permitted, or issued after are all left out.
    const QList<Row> porCodigo = documentos({1, 2, 0});
    EXPECT_EQ(coluna(porCodigo, "DOCUMENTO"), (QStringList{"C", "B", "A", "D"}));
    EXPECT_EQ(coluna(documentos({1, 2, 1}), "DOCUMENTO"), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(coluna(documentos({0, 2, 0}), "DOCUMENTO"), (QStringList{"C", "B", "A", "D"})) << "permitted companies only";
    QStringList semOrdem = coluna(documentos({1, 2, 5}), "DOCUMENTO");
    semOrdem.sort();
    EXPECT_EQ(semOrdem, (QStringList{"A", "B", "C", "D"}));

    ASSERT_EQ(porCodigo.size(), 4);
    const Row& b = porCodigo[1];
    EXPECT_EQ(b["DATA_EMISSAO"].toDouble(), day(-5));
    EXPECT_EQ(b["CODIGO"].toInt(), 1);
    EXPECT_EQ(b["RAZAO_SOCIAL"].toString(), "Zeta Mercearia");
    // 50 less the 20 received the day before.
    EXPECT_MONEY(b["VALOR"], 30);
    EXPECT_MONEY(porCodigo[0]["VALOR"], 30) << "settled on the base date, open on it";
    EXPECT_EQ(b["DESCRICAO_FILTRO"].toString(), "Títulos à Receber");
}

TEST_P(ResultadoFinanceiroSqlTest, ReceivableChequesAreListedByCreationDate) {
    cliente(1, "Zeta Mercearia");
    cliente(2, "Alfa Padaria");
    cheque(1, 80, {{"CODIGO_CLIENTE", 1}, {"NUMERO_CHEQUE", 123456}, {"DATA_CRIACAO", day(-3)}});
    deposito(1, 30, -1);
    cheque(2, 20, {{"CODIGO_CLIENTE", 2}, {"NUMERO_CHEQUE", 654321}, {"DATA_CRIACAO", day(-3)}, {"DATA_BAIXA", day(0)}});
    cheque(3, 10, {{"CODIGO_CLIENTE", 2}, {"NUMERO_CHEQUE", 111}, {"DATA_CRIACAO", day(-3)}, {"DATA_BAIXA", day(-1)}});

    // Cheques 1 and 2 share a creation date, so order 1 puts Alfa's first. Cheque 3, settled the
    // day before, is out; cheque 2, settled on the base date, stays.
    const QList<Row> rows = documentos({1, 3, 1});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(coluna(rows, "DOCUMENTO"), (QStringList{"654321", "123456"})) << "Alfa before Zeta";
    EXPECT_EQ(rows[1]["DATA_EMISSAO"].toDouble(), day(-3));
    EXPECT_EQ(rows[1]["CODIGO"].toInt(), 1);
    // 80 less the 30 deposited the day before.
    EXPECT_MONEY(rows[1]["VALOR"], 50);
    EXPECT_EQ(rows[1]["DESCRICAO_FILTRO"].toString(), "Cheque à Receber");
}

TEST_P(ResultadoFinanceiroSqlTest, SupplierAdvancesAreListedWhole) {
    fornecedor(4, "M", "Transportadora Ipê");
    tituloPagar(1, 500, {{"CODIGO_FORNECEDOR", 4}, {"ORIGEM", "A"}, {"NUMERO_TITULO", "AD 1"}, {"DATA_EMISSAO", day(-7)}});
    adiantamento(1, 1, 500);
    vencimentoNota(1, 200);
    tituloPagar(2, 300, {{"CODIGO_FORNECEDOR", 4}, {"ORIGEM", "A"}, {"NUMERO_TITULO", "AD 2"}, {"DATA_BAIXA", day(-1)}});
    adiantamento(2, 2, 300);
    vencimentoNota(2, 300);  // compensated and settled: out

    // AD 1, covered for 200 of 500 and not settled, lists the whole 500. AD 2, covered and
    // settled, is out.
    const QList<Row> rows = documentos({1, 4, 0});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["DOCUMENTO"].toString(), "AD 1");
    EXPECT_EQ(rows[0]["DATA_EMISSAO"].toDouble(), day(-7));
    EXPECT_EQ(rows[0]["CODIGO"].toInt(), 4);
    EXPECT_EQ(rows[0]["RAZAO_SOCIAL"].toString(), "Transportadora Ipê");
    EXPECT_MONEY(rows[0]["VALOR"], 500);
    EXPECT_EQ(rows[0]["DESCRICAO_FILTRO"].toString(), "Adiantamento de Fornecedores");
}

TEST_P(ResultadoFinanceiroSqlTest, SupplierTitlesAreListedByTypeTruncatedAndWithoutTheLongTermCut) {
    fornecedor(1, "P", "Moinho Paraná");
    fornecedor(2, "M", "Gráfica Açores");
    tituloPagar(1, 12.349, {{"CODIGO_FORNECEDOR", 1}, {"NUMERO_TITULO", "P1"}, {"DATA_VENCIMENTO", day(200)}});
    tituloPagar(2, 30, {{"CODIGO_FORNECEDOR", 1}, {"NUMERO_TITULO", "P2 paid, unsettled"}, {"DATA_EMISSAO", day(-20)}});
    pagamento(2, 30, -2);
    tituloPagar(3, 30, {{"CODIGO_FORNECEDOR", 1}, {"NUMERO_TITULO", "P3 overpaid"}});
    pagamento(3, 31, -2);
    tituloPagar(4, 30, {{"CODIGO_FORNECEDOR", 1}, {"NUMERO_TITULO", "P4 settled"}, {"DATA_BAIXA", day(-1)}});
    tituloPagar(5, 8, {{"CODIGO_FORNECEDOR", 2}, {"NUMERO_TITULO", "M1"}});

    // P1, due 200 days on, is listed, because detail lists take no long-term parameters. P2, paid
    // in full but not settled, lists 0. P3, overpaid, and P4, settled the day before, are out. P2,
    // issued 20 days before, comes first.
    const QList<Row> mp = documentos({1, 7, 0});
    EXPECT_EQ(coluna(mp, "DOCUMENTO"), (QStringList{"P2 paid, unsettled", "P1"}));
    ASSERT_EQ(mp.size(), 2);
    EXPECT_MONEY(mp[0]["VALOR"], 0);
    // 12.349 truncated to the cent.
    EXPECT_MONEY(mp[1]["VALOR"], 12.34);
    EXPECT_EQ(mp[1]["RAZAO_SOCIAL"].toString(), "Moinho Paraná");
    EXPECT_EQ(mp[1]["DESCRICAO_FILTRO"].toString(), "Fornecedores MP");

    const QList<Row> diversos = documentos({1, 8, 0});
    EXPECT_EQ(coluna(diversos, "DOCUMENTO"), (QStringList{"M1"}));
    EXPECT_EQ(coluna(diversos, "DESCRICAO_FILTRO"), (QStringList{"Fornecedores Diversos"}));
}

TEST_P(ResultadoFinanceiroSqlTest, ChequesToClearAreListedWithoutCode) {
    conta(1);
    movimento(1, 1, "D", 150, -4,
              {{"CODIGO_ESPECIE_MOVIMENTO", "CHE"}, {"SITUACAO", "A"}, {"NOMINAL", "Frigorífico Goiás"}, {"DOCUMENTO", "900123"}});
    movimento(2, 1, "D", 90, -9, {{"CODIGO_ESPECIE_MOVIMENTO", "CHE"}, {"SITUACAO", "C"}, {"NOMINAL", "Cleared"}});
    add("KORVA_FIN.CONCILIACAO", {{"SEQUENCIAL_MOVIMENTO_BANCARIO", 2}, {"DATA_CONCILIACAO", day(-1)}});

    // A cheque to clear has no code: CODIGO is null, the name is the payee, and the date and
    // document are the movement's. Movement 2, cleared and conciliated the day before, is out.
    const QList<Row> rows = documentos({1, 9, 0});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["DATA_EMISSAO"].toDouble(), day(-4));
    EXPECT_TRUE(rows[0]["CODIGO"].isNull());
    EXPECT_EQ(rows[0]["RAZAO_SOCIAL"].toString(), "Frigorífico Goiás");
    EXPECT_EQ(rows[0]["DOCUMENTO"].toString(), "900123");
    EXPECT_MONEY(rows[0]["VALOR"], 150);
    EXPECT_EQ(rows[0]["DESCRICAO_FILTRO"].toString(), "Cheques a Compensar");
}

TEST_P(ResultadoFinanceiroSqlTest, CreditsAreListedOnlyWithACustomerAndSomethingPending) {
    conta(1);
    cliente(1, "Cantina Três Irmãos");
    struct Credito {
        int id;
        const char* tipo;
        double valor;
        QVariant cliente;
    };
    // 3: fully returned; 4: no customer; 5: 120.20 less 100.10 and 20.10, nothing pending
    for (const Credito& c : {Credito{1, "A", 500, 1}, Credito{2, "I", 70, 1}, Credito{3, "A", 60, 1}, Credito{4, "A", 40, {}},
                             Credito{5, "A", 120.20, 1}}) {
        // The id doubles as credit id, movement id and days before the base date, so credit 1 is
        // dated the day before.
        movimento(c.id, 1, "C", c.valor, -c.id, {{"CODIGO_ESPECIE_MOVIMENTO", "CRI"}, {"DOCUMENTO", QString::number(c.id)}});
        credito(c.id, c.id, c.tipo, c.valor, {{"CODIGO_CLIENTE", c.cliente}});
    }
    movimento(10, 1, "D", 60, -1);
    add("KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO", {{"ID_CREDITO_INDEFINIDO", 3}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", 10}});
    deposito(9, 100.10, -1, 5);
    movimento(11, 1, "D", 20.10, -1);
    add("KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO", {{"ID_CREDITO_INDEFINIDO", 5}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", 11}});

    // Only credit 1 is a listed advance; credit 4 has no customer and is not listed.
    const QList<Row> adiantamentos = documentos({1, 10, 0});
    EXPECT_EQ(coluna(adiantamentos, "DOCUMENTO"), (QStringList{"1"}));
    ASSERT_EQ(adiantamentos.size(), 1);
    EXPECT_EQ(adiantamentos[0]["DATA_EMISSAO"].toDouble(), day(-1));
    EXPECT_EQ(adiantamentos[0]["CODIGO"].toInt(), 1);
    EXPECT_EQ(adiantamentos[0]["RAZAO_SOCIAL"].toString(), "Cantina Três Irmãos");
    EXPECT_MONEY(adiantamentos[0]["VALOR"], 500);
    EXPECT_EQ(adiantamentos[0]["DESCRICAO_FILTRO"].toString(), "Adiantamento Clientes");

    const QList<Row> classificar = documentos({1, 11, 0});
    EXPECT_EQ(coluna(classificar, "DOCUMENTO"), (QStringList{"2"}));
    EXPECT_EQ(coluna(classificar, "DESCRICAO_FILTRO"), (QStringList{"Crédito à Classificar"}));

    const Row r = posicao();
    // 500 + 40 = 540: credits 3 and 5 net to nothing, and credit 4 counts even without a customer.
    EXPECT_MONEY(r["SALDO_ADIANTAMENTO_CLIENTE"], 500 + 0 + 40 + 0) << "the summary counts the credit without customer";
}

TEST_P(ResultadoFinanceiroSqlTest, GroupsWithoutDocumentsListNothing) {
    conta(1);
    tituloReceber(1, 100);
    cheque(1, 10);
    movimento(1, 1, "D", 150, -4, {{"CODIGO_ESPECIE_MOVIMENTO", "CHE"}});
    // None of these indices is a grupo1 listing, so nothing is listed even though titles, cheques
    // and a cheque movement exist.
    for (double indice : {0.0, 1.0, 5.0, 6.0, 12.0, -1.0}) {
        SCOPED_TRACE(indice);
        EXPECT_TRUE(documentos({1, indice, 0}).isEmpty());
    }
}

// ---- qrySubRelatorioGrupo2: stock lines --------------------------------------------

class EstoqueTest : public ResultadoFinanceiroSqlTest {
protected:
    void SetUp() override {
        ResultadoFinanceiroSqlTest::SetUp();
        // A skipped engine gets no rows.
        if (IsSkipped()) return;
        almoxarifado(1, 1, "Almoxarifado Central");
        almoxarifado(2, 1, "Expedição");
        almoxarifado(3, 1, "Matéria-Prima");
        familia(1, "Laticínios");
        grupo(11, 1, "Básico");
        grupo(12, 1, "Especial");
        linha(1, "L01", "Laticínios");
        linha(2, "L02", "Bebidas");
    }
    // A product of one material, at 2.00 a unit (last entry).
    void produtoEm(int id, const char* codigo, const char* descricao, int linhaSeq, int grupo, const char* unidade = "UN") {
        // Material and product share the id; the group ties the product to family 1.
        material(id, {{"TIPO_MATERIAL", "P"}, {"CODIGO_GRUPO", grupo}, {"CODIGO_UNIDADE_MEDIDA", unidade}});
        produto(id, id, {{"CODIGO_PRODUTO", codigo}, {"DESCRICAO", descricao}, {"SEQUENCIAL_LINHA", linhaSeq}});
        ultimaEntrada(id, 2.00);
    }
};

TEST_P(EstoqueTest, ProductsAreListedInEachOrderOfTheForm) {
    produtoEm(1, "9", "Queijo", 1, 11);
    produtoEm(2, "10", "Iogurte", 2, 12);
    produtoEm(3, "11", "Bolo", 1, 11);
    for (int id : {1, 2, 3}) saldo(id, 1, 1, 1);

    // The three products differ in code, description, line and group, so the orders come out
    // different. Order 0 reads the code as a number, putting 9 before 10; order 3 sorts by
    // description (Bolo, Iogurte, Queijo).
    const QStringList ordens[] = {{"9", "10", "11"}, {"10", "9", "11"}, {"10", "11", "9"}, {"11", "10", "9"}, {"9", "11", "10"}};
    for (int ordem = 0; ordem < 5; ++ordem) {
        SCOPED_TRACE(ordem);
        Detalhe d{1, 5, double(ordem)};
        d.custo = 3;
        EXPECT_EQ(coluna(estoque(d), "CODIGO_PRODUTO"), ordens[ordem]);
    }
    Detalhe d{1, 5, 9};
    d.custo = 3;
    QStringList semOrdem = coluna(estoque(d), "CODIGO_PRODUTO");
    semOrdem.sort();
    // Order 9 is none of the five, so the rows are compared as a set.
    EXPECT_EQ(semOrdem, (QStringList{"10", "11", "9"}));

    d.ordem = 0;
    const Row bolo = estoque(d).value(2);
    // The code comes back as a number, not text.
    EXPECT_EQ(bolo["CODIGO_PRODUTO"].toDouble(), 11.0) << "a number";
    EXPECT_EQ(bolo["DESCRICAO_PRODUTO"].toString(), "Bolo");
    EXPECT_EQ(bolo["CODIGO_GRUPO"].toInt(), 11);
    EXPECT_EQ(bolo["DESCRICAO_GRUPO"].toString(), "Básico");
    EXPECT_EQ(bolo["CODIGO_FAMILIA"].toInt(), 1);
    EXPECT_EQ(bolo["DESCRICAO_FAMILIA"].toString(), "Laticínios");
    EXPECT_EQ(bolo["CODIGO_LINHA"].toString(), "L01");
    EXPECT_EQ(bolo["DESCRICAO_LINHA"].toString(), "Laticínios");
    EXPECT_EQ(bolo["CODIGO_UNIDADE_MEDIDA"].toString(), "UN");
    EXPECT_EQ(bolo["DESCRICAO_FILTRO"].toString(), "Estoque Produtos");
}

TEST_P(EstoqueTest, AProductSumsItsWarehousesWithThePlainAverageUnitValue) {
    produtoEm(1, "9", "Queijo", 1, 11);
    saldo(1, 1, 3, 3);
    saldo(1, 2, 5, 5);
    custoProduto(1, 1, 2.00);
    custoProduto(1, 2, 4.00);
    material(2, {{"TIPO_MATERIAL", "M"}, {"CODIGO_GRUPO", 11}});  // a main product of a material: summary only
    produto(2, 2);
    saldo(2, 1, 3, 3);
    custoProduto(2, 1, 1.00);

    // Queijo holds 3 units at 2.00 and 5 at 4.00. Its unit value is the plain mean (2 + 4) / 2 =
    // 3.00, not the weighted 26 / 8 = 3.25, while its value sums the warehouses, 6 + 20 = 26.
    // Material 2, of type M, is not listed, but the position adds its 3 × 1.00, giving 29.
    const QList<Row> rows = estoque({1, 5, 0});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_MONEY(rows[0]["VALOR_UNITARIO"], 3.00) << "not weighted (3.25)";
    EXPECT_EQ(rows[0]["QUANTIDADE"].toDouble(), 8.0);
    EXPECT_MONEY(rows[0]["SALDO_ESTOQUE_PRODUTO"], 26.00);
    EXPECT_MONEY(posicao()["SALDO_ESTOQUE_PRODUTO"], 29.00);
}

TEST_P(EstoqueTest, ZeroQuantitiesOnlyOnRequestNegativeOnesNever) {
    produtoEm(1, "1", "Positivo", 1, 11);
    saldo(1, 1, 3, 3);
    produtoEm(2, "2", "Zero", 1, 11);
    saldo(2, 1, 2, 2);
    saldo(2, 2, -2, -2);
    produtoEm(3, "3", "Negativo", 1, 11);
    saldo(3, 1, -3, -3);
    produtoEm(4, "4", "Vazio", 1, 11);  // its only line is dropped
    saldo(4, 1, 0, 0);
    produtoEm(5, "5", "Zero em quilos", 1, 11, "KG");  // 0.1 + 0.2 - 0.3
    saldo(5, 1, 0.1, 1);
    saldo(5, 2, 0.2, 1);
    saldo(5, 3, -0.3, 1);

    // Without the flag only product 1 shows. Product 2 nets 2 − 2 = 0, 3 is negative, 4 has a
    // single zero line, and 5 sums to zero. With the flag, 2 and 5 appear and 3 still does not;
    // 4's only line is dropped, so it has no row.
    Detalhe d{1, 5, 0};
    d.custo = 3;
    EXPECT_EQ(coluna(estoque(d), "CODIGO_PRODUTO"), (QStringList{"1"}));
    d.imprimeSaldoZero = 1;
    const QList<Row> rows = estoque(d);
    EXPECT_EQ(coluna(rows, "CODIGO_PRODUTO"), (QStringList{"1", "2", "5"}));
    ASSERT_EQ(rows.size(), 3);
    // 0.1 + 0.2 − 0.3 is not exactly zero in binary floating point, yet the listed quantity must
    // be exactly 0.0.
    EXPECT_EQ(rows[2]["QUANTIDADE"].toDouble(), 0.0);
}

TEST_P(EstoqueTest, MaterialsAreListedPerWarehouseInTheLineColumns) {
    material(20, {{"NOME", "Embalagem Plástica"}, {"CODIGO_GRUPO", 12}, {"CODIGO_UNIDADE_MEDIDA", "PC"}});
    estoqueMaterial(20, 1);
    estoqueMaterial(20, 2);
    custoMedio(20, 1, 1.2346);
    saldo(20, 1, 3, 0, -1);
    saldo(20, 2, 0, 0, -1);
    material(21, {{"NOME", "Rótulo"}, {"XYZ", "Z"}});
    estoqueMaterial(21, 1);
    saldo(21, 1, 3, 0, -1);
    produtoEm(1, "9", "Queijo", 1, 11);
    saldo(1, 1, 1, 1);
    classificacao({"X"});

    // Materials list one row per warehouse, with the warehouse code and name in the line columns.
    // The cost 1.2346 → 1.235, and × 3 = 3.705 → 3.71. Material 21 (class Z) is filtered out by
    // the X-only classification, and the product is not a material. Warehouse 2's zero line shows
    // only with the flag.
    Detalhe d{1, 6, 0};
    const QList<Row> rows = estoque(d);
    ASSERT_EQ(rows.size(), 1);
    const Row& r = rows[0];
    EXPECT_EQ(r["CODIGO_PRODUTO"].toInt(), 20);
    EXPECT_EQ(r["DESCRICAO_PRODUTO"].toString(), "Embalagem Plástica");
    EXPECT_EQ(r["CODIGO_GRUPO"].toInt(), 12);
    EXPECT_EQ(r["DESCRICAO_GRUPO"].toString(), "Especial");
    EXPECT_EQ(r["DESCRICAO_FAMILIA"].toString(), "Laticínios");
    EXPECT_EQ(r["CODIGO_LINHA"].toString(), "1");
    EXPECT_EQ(r["DESCRICAO_LINHA"].toString(), "Almoxarifado Central");
    EXPECT_EQ(r["CODIGO_UNIDADE_MEDIDA"].toString(), "PC");
    EXPECT_MONEY(r["VALOR_UNITARIO"], 1.235);
    EXPECT_EQ(r["QUANTIDADE"].toDouble(), 3.0);
    EXPECT_MONEY(r["SALDO_ESTOQUE_PRODUTO"], 3.71);
    EXPECT_EQ(r["DESCRICAO_FILTRO"].toString(), "Estoque Materiais");

    d.imprimeSaldoZero = 1;
    QStringList almoxarifados = coluna(estoque(d), "DESCRICAO_LINHA");
    almoxarifados.sort();
    EXPECT_EQ(almoxarifados, (QStringList{"Almoxarifado Central", "Expedição"}));
}

// ---- qrySubRelatorioGrupo3: accounts -----------------------------------------------

TEST_P(ResultadoFinanceiroSqlTest, AccountsAreListedWithTheirBankAndBalance) {
    add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}, {"CODIGO_BANCO", 341}, {"NOME", "Meio Banco"}, {"CODIGO_AGENCIA", "0341-1"}});
    add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 2}, {"CODIGO_BANCO", 1}, {"NOME", "Zeta Banco"}});
    add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 3}, {"CODIGO_BANCO", 237}, {"NOME", "Alfa Banco"}});
    add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 4}, {"CODIGO_BANCO", 104}, {"NOME", "Caixa Federal"}});
    conta(1, {{"SEQUENCIAL_AGENCIA", 1}, {"NUMERO_CONTA", 12345}, {"DIGITO", "6"}, {"NOME", "Movimento"}, {"SALDO_INICIAL", 100.0}});
    movimento(1, 1, "D", 0.50, 0);
    movimento(2, 1, "C", 9, 1);
    conta(2, {{"SEQUENCIAL_AGENCIA", 2}, {"NUMERO_CONTA", 777}});
    conta(3, {{"SEQUENCIAL_AGENCIA", 3}, {"NUMERO_CONTA", 55}});
    conta(4, {{"SEQUENCIAL_AGENCIA", QVariant()}});             // no agency
    conta(5, {{"SEQUENCIAL_AGENCIA", 1}, {"ATIVA", "N"}});       // inactive
    conta(6, {{"SEQUENCIAL_AGENCIA", 2}, {"CONTA_CAIXA", 1}, {"NUMERO_CONTA", 1}, {"SALDO_INICIAL", 42.0}});
    conta(7, {{"SEQUENCIAL_AGENCIA", 4}, {"CODIGO_EMPRESA", 2}});

    // The banks of company 1 are accounts 1 to 3. Account 4 (no agency, though the position's bank
    // sum counts such accounts), 5 (inactive), 6 (cash) and 7 (company 2) are out. Order 0 follows
    // the bank code (1, 237, 341); order 1 follows the bank name (Alfa, Meio, Zeta). Company 0
    // adds account 7, bank 104.
    const QList<Row> porCodigo = contas({1, 1, 0});
    EXPECT_EQ(coluna(porCodigo, "SEQUENCIAL_CONTA_CORRENTE"), (QStringList{"2", "3", "1"}));
    EXPECT_EQ(coluna(contas({1, 1, 1}), "SEQUENCIAL_CONTA_CORRENTE"), (QStringList{"3", "1", "2"}));
    QStringList todas = coluna(contas({0, 1, 0}), "SEQUENCIAL_CONTA_CORRENTE");
    EXPECT_EQ(todas, (QStringList{"2", "7", "3", "1"}));

    ASSERT_EQ(porCodigo.size(), 3);
    const Row& r = porCodigo[2];
    EXPECT_EQ(r["SEQUENCIAL_AGENCIA"].toInt(), 1);
    EXPECT_EQ(r["CODIGO_BANCO"].toInt(), 341);
    EXPECT_EQ(r["NOME_BANCO"].toString(), "Meio Banco");
    EXPECT_EQ(r["CODIGO_AGENCIA"].toString(), "0341-1");
    // Number and digit are joined by " - "; without a digit only the number shows, as 777 below.
    EXPECT_EQ(r["NUMERO_CONTA"].toString(), "12345 - 6");
    EXPECT_EQ(r["NOME"].toString(), "Movimento");
    // 100 − 0.50; the 9 of the next day is left out.
    EXPECT_MONEY(r["SALDO_BANCO"], 99.50);
    EXPECT_EQ(r["DESCRICAO_FILTRO"].toString(), "Banco");
    EXPECT_EQ(porCodigo[0]["NUMERO_CONTA"].toString(), "777");

    // Index 0 lists cash accounts only, and index 2 lists nothing.
    const QList<Row> caixa = contas({1, 0, 0});
    ASSERT_EQ(caixa.size(), 1);
    EXPECT_EQ(caixa[0]["SEQUENCIAL_CONTA_CORRENTE"].toInt(), 6);
    EXPECT_MONEY(caixa[0]["SALDO_BANCO"], 42);
    EXPECT_EQ(caixa[0]["DESCRICAO_FILTRO"].toString(), "Caixa");
    EXPECT_TRUE(contas({1, 2, 0}).isEmpty());
}

// ---- qrySubRelatorioGrupo4: notes, and qryEmpresa -------------------------------------

TEST_P(ResultadoFinanceiroSqlTest, NotesNameOpenOrdersAndEntryNotes) {
    for (const QVariantList& o : {QVariantList{1, 1002, -10, QVariant()}, QVariantList{1, 1001, -20, QVariant()},
                                  QVariantList{1, 1003, -5, -1}, QVariantList{2, 2001, 3, QVariant()}}) {
        add("KORVA_PCP.ORDEM_PRODUCAO", {{"CODIGO_EMPRESA", o[0]}, {"NUMERO_OP", o[1]}, {"DATA_ABERTURA", day(o[2].toInt())},
                                         {"DATA_ENCERRAMENTO", o[3].isNull() ? QVariant() : QVariant(day(o[3].toInt()))}});
    }
    add("KORVA_MAT.NOTA_ENTRADA", {{"CODIGO_EMPRESA", 1}, {"NUMERO_NOTA", 5001}, {"DATA_ENTRADA", day(-3)}, {"SITUACAO", "A"}});
    add("KORVA_MAT.NOTA_ENTRADA", {{"CODIGO_EMPRESA", 1}, {"NUMERO_NOTA", 5002}, {"DATA_ENTRADA", day(-3)}, {"SITUACAO", "F"}});
    struct Case {
        double empresa;
        QVariant op, nota;
    };
    // 1001 and 1002, opened before the base date and never closed, are listed in ascending order.
    // 1003, closed the day before, is out, and so is 2001, opened three days on, which leaves
    // company 2 with null texts. Entry notes in situation A are listed and those in F are not.
    const Case cases[] = {
        {1, "Ordens de produção em aberto: 1001, 1002", "Notas de entrada em aberto: 5001"},
        {2, QVariant(), QVariant()},
        {0, "Ordens de produção em aberto: 1001, 1002", "Notas de entrada em aberto: 5001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empresa);
        const QList<Row> rows = abre(ResultadoFinanceiroSql::grupo4(), [&](Query& q) {
            // This statement's parameters use lower-case names.
            q.paramByName("codigo_empresa").setAsFloat(c.empresa);
            q.paramByName("data").setAsDate(base());
        });
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["RETORNO_OP"], c.op);
        EXPECT_EQ(rows[0]["RETORNO_NOTA_ENTRADA"], c.nota);
    }
}

TEST_P(ResultadoFinanceiroSqlTest, CompanyListShowsAllCompaniesFirstThenThePermittedOnes) {
    add("KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", 12}, {"RAZAO_SOCIAL", "Ômega Comércio Ltda."}});
    add("KORVA.USUARIO_EMPRESA", {{"USUARIO", "KORVA"}, {"CODIGO_EMPRESA", 12}});
    const QList<Row> rows = abre(ResultadoFinanceiroSql::empresas(), [](Query&) {});
    // Companies 1 and 2 are not added here, so they come from the fixture. The first row, code 0,
    // stands for all companies; codes print as two digits inside brackets.
    EXPECT_EQ(coluna(rows, "EMPRESA"),
              (QStringList{"( 00) <Todas>", "( 01) Alfa Alimentos Ltda.", "( 02) Beta Laticínios S.A.", "( 12) Ômega Comércio Ltda."}));
    EXPECT_EQ(coluna(rows, "CODIGO_EMPRESA"), (QStringList{"0", "1", "2", "12"}));
    EXPECT_EQ(coluna(rows, "RAZAO_SOCIAL").first(), "<Todas>");
}

// Every case of both classes runs once per engine.
KORVA_ON_BOTH_ENGINES(ResultadoFinanceiroSqlTest);
KORVA_ON_BOTH_ENGINES(EstoqueTest);

}  // namespace
