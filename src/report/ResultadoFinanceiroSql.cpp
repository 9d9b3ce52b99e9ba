/*
 * Builds the SQL of each dataset of the financial result report, each returned as a list of text
 * lines. The datasets are the company choice, the summary position, the long-term block, and four
 * detail blocks whose rows :INDICE_FILTRO selects. The summary and the detail blocks are assembled
 * from the same fragment builders in the anonymous namespace, so a detail row passes the same
 * filters as the amount it explains, except where a comment points out a difference. Every
 * parameter reaches the statements as a bind variable, above all :DATA_BASE and :CODIGO_EMPRESA;
 * .arg only inserts fixed text and column names from this file.
 */
#include "src/report/ResultadoFinanceiroSql.h"

namespace fin080 {
namespace {

// Notes on running these statements on the substitute database:
// - DECODE evaluates every argument there, so a choice between values that
//   call a host function or a correlated subquery is written as CASE.
// - SUM is exact there, but + and - between amounts work on binary doubles
//   (200.1 + 300.2 is not 500.3); where such a result is compared, it is first
//   rounded at the sixth decimal, which gives back the decimal value Oracle's
//   NUMBER holds.
// - The open-amount functions read a run of documents at a time when called in
//   key order; the sources that call them once per document are ordered by
//   the document's key, which also keeps each call to one per document.
// - Every listing ends its ORDER BY with the line's own key, so that lines equal
//   in the chosen ordering come in the same order on every engine and every run.

// c = DECODE(:CODIGO_EMPRESA, 0, c, :CODIGO_EMPRESA): with 0 every company passes.
QString empresa(const QString& column) {
    // With a nonzero :CODIGO_EMPRESA this becomes column = :CODIGO_EMPRESA; with 0 it becomes
    // column = column, which holds for any non-null value. A row whose column is null fails both
    // ways.
    return QStringLiteral("%1 = DECODE(:CODIGO_EMPRESA, 0, %1, :CODIGO_EMPRESA)").arg(column);
}

// This filter is applied only where a builder adds it; there, a company code of 0 still keeps only
// the companies listed in KORVA.EMPRESAS_PERMITIDAS.
QString permitidas(const QString& column) {
    return QStringLiteral("%1 IN (SELECT X.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS X)").arg(column);
}

// Long-term cut on a due date: f = 0, or f = 1 and the date is within the limit.
QString corteLongoPrazo(const QString& flag, const QString& vencimento) {
    // A null day count becomes 0, so the limit is the base date itself. With 30 days and flag 1,
    // due dates up to base date + 30 pass; with flag 0 every title passes. A title with no due
    // date passes only with flag 0.
    return QStringLiteral("(%1 = 0 OR (%1 = 1 AND %2 <= :DATA_BASE + NVL(:DIAS_LONGO_PRAZO, 0)))").arg(flag, vencimento);
}

// What lies beyond the limit: the long-term block's share.
QString alemLongoPrazo(const QString& flag, const QString& vencimento) {
    // This is the complement of corteLongoPrazo for flag 1: strictly past the same limit, so no
    // title is counted twice. With flag 0 nothing passes, and the long-term sums fall to 0 through
    // their NVLs.
    return QStringLiteral("%1 = 1 AND %2 > :DATA_BASE + NVL(:DIAS_LONGO_PRAZO, 0)").arg(flag, vencimento);
}

// Titles linked to a cancelled or returned outgoing note are out.
QString semNotaCanceladaOuDevolvida(const QString& titulo) {
    // The subquery is correlated on the title column passed in; a title with several links is out
    // if any one of them points at a note in situation 'C' or 'R'.
    return QStringLiteral(
               "NOT EXISTS (SELECT 1 FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT "
               "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA "
               "WHERE RT.SEQUENCIAL_TITULO_RECEBER = %1 AND NS.SITUACAO IN ('C', 'R'))")
        .arg(titulo);
}

// Per supplier advance: the compensated amount (paid instalments plus the refund).
QString adiantamentos(const QString& extraColumns, const QString& extraJoin, const QString& extraGroup) {
    // The extra columns are passed twice, once to the select list and once to the GROUP BY, so the
    // result stays one row per advance. The LEFT JOIN keeps advances with no paid instalments, and
    // NVL turns their empty SUM into 0 before the refund is added. Example: an advance of 1000
    // with instalments of 600 and a refund of 400 compensates 1000. It then counts only while its
    // title is unsettled or was settled on or after the base date.
    return QStringLiteral(
               "SELECT AF.ID_ADIANTAMENTO_FORNECEDOR, TP.SEQUENCIAL_TITULO_PAGAR, AF.VALOR_ADIANTAMENTO, TP.DATA_BAIXA%1,\n"
               "       ROUND(NVL(SUM(VN.VALOR_PAGO), 0)\n"
               "             + KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(AF.ID_ADIANTAMENTO_FORNECEDOR), 6) VALOR_COMPENSADO\n"
               "  FROM KORVA_FIN.TITULO_PAGAR TP\n"
               "  JOIN KORVA_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR\n"
               "  LEFT JOIN KORVA_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR%2\n"
               " WHERE TP.ORIGEM = 'A'\n"
               "   AND %3\n"
               "   AND TP.SITUACAO_APROVACAO <> 'R'\n"
               "   AND %4\n"
               "   AND TP.DATA_EMISSAO <= :DATA_BASE\n"
               " GROUP BY AF.ID_ADIANTAMENTO_FORNECEDOR, TP.SEQUENCIAL_TITULO_PAGAR, AF.VALOR_ADIANTAMENTO, TP.DATA_BAIXA%5")
        .arg(extraColumns, extraJoin, permitidas("TP.CODIGO_EMPRESA"), empresa("TP.CODIGO_EMPRESA"), extraGroup);
}

// An advance counts while it is not fully compensated or its title was not settled before the base date.
const char* const kAdiantamentoEmAberto =
    "(NVL(AD.VALOR_ADIANTAMENTO, 0) <> NVL(AD.VALOR_COMPENSADO, 0) OR AD.DATA_BAIXA IS NULL OR AD.DATA_BAIXA >= :DATA_BASE)";

// Open payable titles with their supplier and open amount on the base date.
QString titulosPagar(const QString& extraColumns, const QString& corte) {
    // The open-amount function runs once per title in the select list, in key order. Titles with a
    // key of 0 or less, and titles refused in approval ('R'), are never included. A title settled
    // on the base date itself is out. The caller's cut restricts due dates in the summary and the
    // long-term block, and restricts the filter index in grupo1.
    return QStringLiteral(
               "SELECT FR.TIPO_FORNECEDOR, TP.DATA_BAIXA%1,\n"
               "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(TP.SEQUENCIAL_TITULO_PAGAR, :DATA_BASE) VALOR\n"
               "  FROM KORVA_FIN.TITULO_PAGAR TP\n"
               "  JOIN KORVA_MAT.FORNECEDOR FR ON FR.CODIGO_FORNECEDOR = TP.CODIGO_FORNECEDOR\n"
               " WHERE (TP.DATA_BAIXA IS NULL OR TP.DATA_BAIXA > :DATA_BASE)\n"
               "   AND %2\n"
               "   AND TP.SITUACAO_APROVACAO <> 'R'\n"
               "   AND TP.SEQUENCIAL_TITULO_PAGAR > 0\n"
               "   AND %3\n"
               "   AND TP.DATA_EMISSAO <= :DATA_BASE\n"
               "   AND %4\n"
               " ORDER BY TP.SEQUENCIAL_TITULO_PAGAR")
        .arg(extraColumns, permitidas("TP.CODIGO_EMPRESA"), corte, empresa("TP.CODIGO_EMPRESA"));
}

// Titles with a zero open amount count while unsettled; negative ones never.
const char* const kTituloPagarEmAberto = "((TP.VALOR = 0 AND (TP.DATA_BAIXA > :DATA_BASE OR TP.DATA_BAIXA IS NULL)) OR TP.VALOR > 0)";

// The open payables of both supplier types, summed over titulosPagar. The rule
// on the open amount stands inside the sums: as a WHERE on the inline view,
// SQLite would copy it into the view and call the open-amount function again
// for every title.
QString somaFornecedores(const QString& titulos, const QString& valor) {
    // The result is one row, aliased FO in the caller's FROM list. TP is the inline view here, so
    // kTituloPagarEmAberto reads that view's VALOR and DATA_BAIXA. Example: type 'P' titles with
    // open amounts 100.005 and 0 (unsettled) give 100.00 under TRUNC(TP.VALOR, 2), and a 'P' title
    // of -5 adds nothing. A supplier type other than 'P' or 'M' falls into neither column.
    return QStringLiteral(
               "(SELECT NVL(SUM(CASE WHEN TP.TIPO_FORNECEDOR = 'P' AND %1 THEN %2 ELSE 0 END), 0) SALDO_FORNECEDOR_MP,\n"
               "        NVL(SUM(CASE WHEN TP.TIPO_FORNECEDOR = 'M' AND %1 THEN %2 ELSE 0 END), 0) SALDO_FORNECEDOR_DIVERSOS\n"
               "   FROM (\n%3) TP) FO")
        .arg(QLatin1String(kTituloPagarEmAberto), valor, titulos);
}

// Open receivable titles on the base date.
QString titulosReceber(const QString& columns, const QString& join, const QString& baixa, const QString& corte) {
    // The caller supplies the whole select list, any join, the settlement rule and the cut. The
    // summary and the long-term block drop a title settled on the base date; grupo1 keeps it.
    // Cancelled titles ('C') are always out. Ordering by the title key makes the open-amount
    // function run in key order, as the notes above require.
    return QStringLiteral(
               "SELECT %1\n"
               "  FROM KORVA_FIN.TITULO_RECEBER TR%2\n"
               " WHERE TR.SITUACAO <> 'C'\n"
               "   AND %3\n"
               "   AND %4\n"
               "   AND %5\n"
               "   AND %6\n"
               "   AND TR.DATA_EMISSAO <= :DATA_BASE\n"
               "   AND %7\n"
               " ORDER BY TR.SEQUENCIAL_TITULO_RECEBER")
        .arg(columns, join, semNotaCanceladaOuDevolvida("TR.SEQUENCIAL_TITULO_RECEBER"), baixa,
             permitidas("TR.CODIGO_EMPRESA"), corte, empresa("TR.CODIGO_EMPRESA"));
}

// A null open amount becomes 0, so it adds nothing to the sums and lists as 0 in grupo1.
const char* const kValorAbertoReceber =
    "NVL(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE), 0) VALOR";

// Issued cheques not yet cleared nor reversed on the base date. The cheque
// species is rare among the movements, so the search starts from it.
QString chequesCompensar(const QString& columns) {
    // A cheque in situation 'C' still counts while its conciliation is dated after the base date,
    // so the position is the one on that date. A null situation fails both tests and is left out,
    // as is a cheque reversed on or before the base date. Only active accounts ('S') pass. With no
    // GROUP BY, the caller's columns can be aggregates (the summary) or row columns (grupo1).
    return QStringLiteral(
               "SELECT %1\n"
               "  FROM KORVA_FIN.MOVIMENTO_BANCARIO MB\n"
               " WHERE MB.CODIGO_ESPECIE_MOVIMENTO = 'CHE'\n"
               "   AND EXISTS (SELECT 1 FROM KORVA_FIN.CONTA_CORRENTE CC\n"
               "                WHERE CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
               "                  AND CC.ATIVA = 'S'\n"
               "                  AND %2)\n"
               "   AND (MB.SITUACAO <> 'C' OR (MB.SITUACAO = 'C' AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.CONCILIACAO CO\n"
               "        WHERE CO.SEQUENCIAL_MOVIMENTO_BANCARIO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO AND CO.DATA_CONCILIACAO <= :DATA_BASE)))\n"
               "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.ESTORNO_PAGAMENTO EP\n"
               "        WHERE EP.ID_MOVIMENTO_ESTORNADO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO AND EP.DATA <= :DATA_BASE)")
        .arg(columns, empresa("CC.CODIGO_EMPRESA"));
}

// Unidentified credits with what is still pending of them.
QString creditos(const QString& extraColumns, const QString& extraJoin) {
    // PENDENTE is the credit's value less three amounts, each 0 when there is none: pre-dated
    // cheque movements on the same bank movement, receipts on it tied to an identified credit, and
    // refunds of this credit. Example: a credit of 500 with one receipt of 300 leaves 200. A
    // credit is kept while it is neither identified nor reversed, or when it was identified on or
    // before the base date.
    return QStringLiteral(
               "SELECT CI.TIPO%1,\n"
               "       ROUND(CI.VALOR - (NVL((SELECT SUM(MCP.VALOR_LIQUIDO) FROM KORVA_FIN.MOVIMENTO_CHEQUE_PRE MCP\n"
               "                               WHERE MCP.SEQUENCIAL_MOVIMENTO_BANCARIO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO), 0)\n"
               "                       + NVL((SELECT SUM(RC.VALOR_LIQUIDO) FROM KORVA_FIN.RECEBIMENTO_TITULO RC\n"
               "                                JOIN KORVA_FIN.CREDITO_IDENTIFICADO CID ON CID.ID_RECEBIMENTO_TITULO = RC.ID_RECEBIMENTO_TITULO\n"
               "                               WHERE RC.SEQUENCIAL_MOVIMENTO_BANCARIO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO), 0)\n"
               "                       + NVL((SELECT SUM(MBD.VALOR) FROM KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO CD\n"
               "                                JOIN KORVA_FIN.MOVIMENTO_BANCARIO MBD ON MBD.SEQUENCIAL_MOVIMENTO_BANCARIO = CD.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
               "                               WHERE CD.ID_CREDITO_INDEFINIDO = CI.ID_CREDITO_INDEFINIDO), 0)), 6) PENDENTE\n"
               "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
               "  JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_CONTA_CORRENTE = CC.SEQUENCIAL_CONTA_CORRENTE\n"
               "  JOIN KORVA_FIN.CREDITO_INDEFINIDO CI ON CI.SEQUENCIAL_MOVIMENTO_BANCARIO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO%2\n"
               " WHERE %3\n"
               "   AND ((CI.DATA_IDENTIFICACAO IS NULL AND CI.USUARIO_ESTORNO IS NULL) OR CI.DATA_IDENTIFICACAO <= :DATA_BASE)")
        .arg(extraColumns, extraJoin, empresa("CC.CODIGO_EMPRESA"));
}

// Latest stock balance per warehouse and main product, valued by :CUSTO, one line per warehouse.
QString linhasEstoqueProduto(const QString& extraColumns, const QString& extraJoins, const QString& extraConditions,
                             const QString& extraGroup) {
    // The inner view finds the latest balance date up to the base date for each warehouse,
    // material, company, unit and main product, plus the caller's extra columns, which extraGroup
    // must repeat. Joining SALDO_ESTOQUE back on that date takes that day's balance. The unit
    // value comes from the source :CUSTO selects: 0 product cost, 1 weighted average, 2 the price
    // table :TABELA_PRECO_ESTOQUE, anything else the last entry. A null becomes 0, and the value
    // is rounded to 2 places.
    return QStringLiteral(
               "SELECT U.*, S.QUANTIDADE_ATUAL PESO, S.QUANTIDADE_ATUAL2 PL_PC,\n"
               "       ROUND(NVL(CASE :CUSTO\n"
               "                   WHEN 0 THEN KORVA_PCP.PKG_CUSTO_PRODUTO.CUSTO_PRODUTO(U.SEQUENCIAL_PRODUTO, :DATA_BASE, U.CODIGO_ALMOXARIFADO)\n"
               "                   WHEN 1 THEN KORVA_MAT.CUSTO_MEDIO(U.CODIGO_MATERIAL, :DATA_BASE, U.CODIGO_EMPRESA)\n"
               "                   WHEN 2 THEN KORVA_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA(:TABELA_PRECO_ESTOQUE, U.SEQUENCIAL_PRODUTO, :DATA_BASE)\n"
               "                   ELSE KORVA_MAT.F_VALOR_ULTIMA_ENTRADA(U.CODIGO_MATERIAL, :DATA_BASE)\n"
               "                 END, 0), 2) VALOR_UNITARIO\n"
               "  FROM (SELECT S.CODIGO_ALMOXARIFADO, S.CODIGO_MATERIAL, A.CODIGO_EMPRESA, M.CODIGO_UNIDADE_MEDIDA,\n"
               "               P.SEQUENCIAL_PRODUTO%1, MAX(S.DATA_SALDO) DATA_SALDO\n"
               "          FROM KORVA_MAT.SALDO_ESTOQUE S\n"
               "          JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = S.CODIGO_MATERIAL\n"
               "          JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = S.CODIGO_ALMOXARIFADO\n"
               "          JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL%2\n"
               "         WHERE P.PRINCIPAL = 1\n"
               "           AND S.DATA_SALDO <= :DATA_BASE\n"
               "           AND %3%4\n"
               "         GROUP BY S.CODIGO_ALMOXARIFADO, S.CODIGO_MATERIAL, A.CODIGO_EMPRESA, M.CODIGO_UNIDADE_MEDIDA,\n"
               "                  P.SEQUENCIAL_PRODUTO%5) U\n"
               "  JOIN KORVA_MAT.SALDO_ESTOQUE S ON S.CODIGO_MATERIAL = U.CODIGO_MATERIAL\n"
               "   AND S.CODIGO_ALMOXARIFADO = U.CODIGO_ALMOXARIFADO AND S.DATA_SALDO = U.DATA_SALDO")
        .arg(extraColumns, extraJoins, empresa("A.CODIGO_EMPRESA"), extraConditions, extraGroup);
}

// Weight for products kept in kilograms, the second quantity otherwise.
const char* const kQuantidade =
    "CASE WHEN E.PESO = 0 OR NVL(E.CODIGO_UNIDADE_MEDIDA, ' ') <> 'KG' THEN E.PL_PC ELSE E.PESO END";

// Materials kept in stock, of the classifications listed under key 1.
QString materiais(const QString& extraJoins, const QString& extraConditions) {
    // This fragment is only the FROM and WHERE part, so the caller writes its own select list and
    // any GROUP BY in front of it. The caller's joins follow the warehouse join, its conditions
    // follow the type test, and the company filter always closes the clause. Materials of direct
    // application (1) and types other than 'M' are out.
    return QStringLiteral(
               "  FROM KORVA_MAT.MATERIAL M\n"
               "  JOIN KORVA_MAT.ESTOQUE E ON E.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
               "  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO%1\n"
               " WHERE M.APLICACAO_DIRETA <> 1\n"
               "   AND M.TIPO_MATERIAL = 'M'%2\n"
               "   AND M.XYZ IN (SELECT CI.CARACTER FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)\n"
               "   AND %3")
        .arg(extraJoins, extraConditions, empresa("A.CODIGO_EMPRESA"));
}

// The split is on '\n' only, so every line break in a fragment becomes a list boundary; an empty
// text gives one empty element.
QStringList lines(const QString& text) { return text.split(u'\n'); }

}  // namespace

QStringList ResultadoFinanceiroSql::empresas() {
    // Adds a row 0 '<Todas>' to the permitted companies; empresa() reads 0 as every company. UNION
    // drops duplicate rows, and the outer query sorts all rows by RAZAO_SOCIAL.
    return lines(QStringLiteral(
        "SELECT /*PRG#9144*/ * FROM(\n"
        "SELECT E.CODIGO_EMPRESA, '(' || TO_CHAR(E.CODIGO_EMPRESA,'09') || ') ' || E.RAZAO_SOCIAL EMPRESA, E.RAZAO_SOCIAL\n"
        "  FROM KORVA_FIS.EMPRESA E\n"
        " WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
        "UNION\n"
        "SELECT 0 CODIGO_EMPRESA, '(' || TO_CHAR(0,'09') || ') ' || '<Todas>' EMPRESA, '<Todas>' RAZAO_SOCIAL\n"
        "  FROM DUAL\n"
        ") ORDER BY RAZAO_SOCIAL"));
}

// The result is one row holding every balance of the position. Each source is a one-row subquery
// in the FROM list with no join condition, so their cross product is exactly one row. Each sum is
// wrapped in NVL, so an empty source gives 0 rather than null, which would make SALDO_ATIVO or
// SALDO_PASSIVO null.
QStringList ResultadoFinanceiroSql::relatorio() {
    // This template is filled twice: %1 the column, %2 the CONTA_CAIXA value (0 for banks, 1 for
    // cash), %3 the company filter, %4 the alias. Each active account's balance is read as of the
    // day after the base date.
    const QString banco = QStringLiteral(
                              "(SELECT NVL(SUM(NVL(KORVA_FIN.SALDO_ANTERIOR(C.SEQUENCIAL_CONTA_CORRENTE, :DATA_BASE + 1), 0)), 0) %1\n"
                              "   FROM KORVA_FIN.CONTA_CORRENTE C\n"
                              "  WHERE C.CONTA_CAIXA = %2\n"
                              "    AND C.ATIVA = 'S'\n"
                              "    AND %3) %4");
    // The outer levels derive the totals. Assets are banks, cash, receivables, pre-dated cheques,
    // supplier advances and both stocks. Liabilities are both supplier kinds, cheques to clear,
    // credits to classify and customer advances. The availability is assets minus liabilities;
    // example: assets 1000 and liabilities 1200 give -200. The valuation label is a CASE, as the
    // notes require for a branch with a subquery.
    QString sql = QStringLiteral(
        "SELECT /*PRG#9144*/ SALDO_BANCO, SALDO_CAIXA, SALDO_TITULO_RECEBER, SALDO_CHEQUE_PRE, SALDO_ADIANTAMENTO_FORNECEDOR,\n"
        "       SALDO_ESTOQUE_PRODUTO, SALDO_ESTOQUE_MATERIAL, SALDO_FORNECEDOR_MP, SALDO_FORNECEDOR_DIVERSOS,\n"
        "       SALDO_CHEQUE_COMPENSAR, SALDO_CREDITO_CLASSIFICAR, SALDO_ADIANTAMENTO_CLIENTE,\n"
        "       SALDO_ESTOQUES, SALDO_ATIVO, SALDO_PASSIVO,\n"
        "       SALDO_ATIVO - SALDO_PASSIVO SALDO_DISPONIBILIDADE,\n"
        "       USER P_USUARIO,\n"
        "       DECODE(NVL(:LONGO_PRAZO, 0), 0, '', DECODE(:DIAS_LONGO_PRAZO, 1, '(Até 1 dia*)', '(Até ' || :DIAS_LONGO_PRAZO || ' dias*)')) DESCRICAO_DISPONILIDADE,\n"
        "       DECODE(NVL(:LONGO_PRAZO_TITULO_RECEBER, 0), 0, '', '*') CHK_LONGO_PRAZO_TITULO_RECEBER,\n"
        "       DECODE(NVL(:LONGO_PRAZO_TITULO_PAGAR, 0), 0, '', '*') CHK_LONGO_PRAZO_TITULO_PAGAR,\n"
        "       CASE :CUSTO\n"
        "         WHEN 0 THEN 'Custo Produto'\n"
        "         WHEN 1 THEN 'Custo Médio Ponderado'\n"
        "         WHEN 2 THEN 'Tabela Preço ' || (SELECT TP.NUMERO_TABELA || ' -  ' || TP.DESCRICAO FROM KORVA_VEN.TABELA_PRECO TP\n"
        "                                          WHERE TP.SEQUENCIAL_TABELA_PRECO = :TABELA_PRECO_ESTOQUE)\n"
        "         ELSE 'Última Entrada'\n"
        "       END DESCRICAO_VALORIZACAO_ESTOQUE\n"
        "  FROM (SELECT S.*,\n"
        "               S.SALDO_ESTOQUE_PRODUTO + S.SALDO_ESTOQUE_MATERIAL SALDO_ESTOQUES,\n"
        "               S.SALDO_BANCO + S.SALDO_CAIXA + S.SALDO_TITULO_RECEBER + S.SALDO_CHEQUE_PRE + S.SALDO_ADIANTAMENTO_FORNECEDOR\n"
        "                 + S.SALDO_ESTOQUE_PRODUTO + S.SALDO_ESTOQUE_MATERIAL SALDO_ATIVO,\n"
        "               S.SALDO_FORNECEDOR_MP + S.SALDO_FORNECEDOR_DIVERSOS + S.SALDO_CHEQUE_COMPENSAR + S.SALDO_CREDITO_CLASSIFICAR\n"
        "                 + S.SALDO_ADIANTAMENTO_CLIENTE SALDO_PASSIVO\n"
        "          FROM (SELECT B.SALDO_BANCO, CX.SALDO_CAIXA, TR.SALDO_TITULO_RECEBER, CH.SALDO_CHEQUE_PRE,\n"
        "                       AF.SALDO_ADIANTAMENTO_FORNECEDOR, EP.SALDO_ESTOQUE_PRODUTO, EM.SALDO_ESTOQUE_MATERIAL,\n"
        "                       FO.SALDO_FORNECEDOR_MP, FO.SALDO_FORNECEDOR_DIVERSOS, CC.SALDO_CHEQUE_COMPENSAR,\n"
        "                       CR.SALDO_CREDITO_CLASSIFICAR, CR.SALDO_ADIANTAMENTO_CLIENTE\n"
        "                  FROM ");
    // CONTA_CAIXA 0 gives the bank balance and 1 gives the cash balance, with the same company
    // filter in both.
    sql += banco.arg("SALDO_BANCO", "0", empresa("C.CODIGO_EMPRESA"), "B") + ",\n";
    sql += banco.arg("SALDO_CAIXA", "1", empresa("C.CODIGO_EMPRESA"), "CX") + ",\n";
    // Receivables on the summary cut: a title settled on the base date is out, and flag-1 titles
    // due past the limit are left to subRelatorio.
    sql += QStringLiteral("(SELECT NVL(SUM(R.VALOR), 0) SALDO_TITULO_RECEBER FROM (\n%1) R) TR,\n")
               .arg(titulosReceber(kValorAbertoReceber, "", "(TR.DATA_BAIXA IS NULL OR TR.DATA_BAIXA > :DATA_BASE)",
                                   corteLongoPrazo(":LONGO_PRAZO_TITULO_RECEBER", "TR.DATA_VENCIMENTO")));
    // Unlike the receivables, a pre-dated cheque settled on the base date itself still counts
    // (>=). Its open amount is read per cheque, and nulls become 0.
    sql += QStringLiteral(
               "(SELECT NVL(SUM(NVL(KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(CH.SEQUENCIAL_CHEQUE_PRE, :DATA_BASE), 0)), 0) SALDO_CHEQUE_PRE\n"
               "   FROM KORVA_FIN.CHEQUE_PRE CH\n"
               "  WHERE (CH.DATA_BAIXA IS NULL OR CH.DATA_BAIXA >= :DATA_BASE)\n"
               "    AND %1\n"
               "    AND %2) CH,\n")
               .arg(permitidas("CH.CODIGO_EMPRESA"), empresa("CH.CODIGO_EMPRESA"));
    // The full advance value is summed, not the part left uncompensated, for every advance
    // kAdiantamentoEmAberto keeps; the empty arguments leave adiantamentos with only its base
    // columns.
    sql += QStringLiteral("(SELECT NVL(SUM(AD.VALOR_ADIANTAMENTO), 0) SALDO_ADIANTAMENTO_FORNECEDOR FROM (\n%1) AD\n  WHERE %2) AF,\n")
               .arg(adiantamentos("", "", ""), kAdiantamentoEmAberto);
    // Each warehouse line is quantity times unit value, rounded to 2 places before summing; lines
    // where both quantities are 0 are dropped. The quantity is the weight only for unit 'KG' with
    // a nonzero weight. Example: unit 'UN' with weight 8 and second quantity 20 at 3.45 gives
    // 69.00.
    sql += QStringLiteral(
               "(SELECT NVL(SUM(ROUND(%1 * E.VALOR_UNITARIO, 2)), 0) SALDO_ESTOQUE_PRODUTO FROM (\n%2) E\n"
               "  WHERE NOT (E.PL_PC = 0 AND E.PESO = 0)) EP,\n")
               .arg(kQuantidade, linhasEstoqueProduto("", "", "", ""));
    // Average cost is rounded to 3 places, multiplied by the warehouse stock and rounded to 2 per
    // line, and the sum is rounded to 2 again. Example: 1.2345 becomes 1.235, and times 10 gives
    // 12.35. A :P_MATERIAIS other than 1 leaves no rows, so the NVL yields 0.
    sql += QStringLiteral(
               "(SELECT NVL(ROUND(SUM(ROUND(ROUND(KORVA_MAT.CUSTO_MEDIO(M.CODIGO_MATERIAL, :DATA_BASE, A.CODIGO_EMPRESA), 3)\n"
               "          * KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, :DATA_BASE), 2)), 2), 0) SALDO_ESTOQUE_MATERIAL\n"
               "%1) EM,\n")
               .arg(materiais("", "\n   AND :P_MATERIAIS = 1"));
    // Truncated, not rounded, title by title.
    sql += somaFornecedores(titulosPagar("", corteLongoPrazo(":LONGO_PRAZO_TITULO_PAGAR", "TP.DATA_VENCIMENTO")),
                            "TRUNC(TP.VALOR, 2)") +
           ",\n";
    // An aggregate with no GROUP BY gives exactly one row even when no cheque matches.
    sql += QStringLiteral("(%1) CC,\n").arg(chequesCompensar("NVL(SUM(MB.VALOR), 0) SALDO_CHEQUE_COMPENSAR"));
    // Type 'I' goes to credits to classify and type 'A' to customer advances; a negative pending
    // amount is summed here as it is, while grupo1 lists only positive ones.
    sql += QStringLiteral(
               "(SELECT NVL(SUM(CASE WHEN P.TIPO = 'I' THEN P.PENDENTE ELSE 0 END), 0) SALDO_CREDITO_CLASSIFICAR,\n"
               "        NVL(SUM(CASE WHEN P.TIPO = 'A' THEN P.PENDENTE ELSE 0 END), 0) SALDO_ADIANTAMENTO_CLIENTE\n"
               "   FROM (\n%1) P) CR\n")
               .arg(creditos("", ""));
    // This closes the FROM list and the two derived-table levels opened in the head text.
    sql += QStringLiteral("       ) S\n       )");
    return lines(sql);
}

// The long-term block is one row of what lies beyond the limit. Its availability is
// :VALOR_TRANSPORTADO (null becomes 0); receivables past the limit add to assets and both supplier
// kinds make up liabilities. Example: 500 carried over, 300 receivable and suppliers of 200 and
// 100 give 800 - 300 = 500.
QStringList ResultadoFinanceiroSql::subRelatorio() {
    QString sql = QStringLiteral(
        "SELECT /*PRG#9144*/ SALDO_DISPONIBILIDADE, SALDO_TITULO_RECEBER, SALDO_FORNECEDOR_MP, SALDO_FORNECEDOR_DIVERSOS,\n"
        "       SALDO_ATIVO, SALDO_PASSIVO,\n"
        "       SALDO_ATIVO - SALDO_PASSIVO SALDO_DISPONIBILIDADE_LONGO,\n"
        "       DECODE(NVL(:LONGO_PRAZO, 0), 0, '', DECODE(:DIAS_LONGO_PRAZO, 1, '(mais que 1 dia*)', '(mais que ' || :DIAS_LONGO_PRAZO || ' dias*)')) DESCRICAO_DISPONILIDADE,\n"
        "       DECODE(NVL(:LONGO_PRAZO_TITULO_RECEBER, 0), 0, '', '*') CHK_LONGO_PRAZO_TITULO_RECEBER,\n"
        "       DECODE(NVL(:LONGO_PRAZO_TITULO_PAGAR, 0), 0, '', '*') CHK_LONGO_PRAZO_TITULO_PAGAR\n"
        "  FROM (SELECT S.*,\n"
        "               S.SALDO_DISPONIBILIDADE + S.SALDO_TITULO_RECEBER SALDO_ATIVO,\n"
        "               S.SALDO_FORNECEDOR_MP + S.SALDO_FORNECEDOR_DIVERSOS SALDO_PASSIVO\n"
        "          FROM (SELECT D.SALDO_DISPONIBILIDADE, TR.SALDO_TITULO_RECEBER, FO.SALDO_FORNECEDOR_MP, FO.SALDO_FORNECEDOR_DIVERSOS\n"
        "                  FROM (SELECT NVL(:VALOR_TRANSPORTADO, 0) SALDO_DISPONIBILIDADE FROM DUAL) D,\n");
    // The same receivable source and settlement rule as the summary, with the complementary cut: a
    // flag-1 title lands in at most one of the two, and a title with no due date lands in neither.
    sql += QStringLiteral("(SELECT NVL(SUM(R.VALOR), 0) SALDO_TITULO_RECEBER FROM (\n%1) R) TR,\n")
               .arg(titulosReceber(kValorAbertoReceber, "", "(TR.DATA_BAIXA IS NULL OR TR.DATA_BAIXA > :DATA_BASE)",
                                   alemLongoPrazo(":LONGO_PRAZO_TITULO_RECEBER", "TR.DATA_VENCIMENTO")));
    // Beyond the limit the open amounts are summed as they are, not truncated.
    sql += somaFornecedores(titulosPagar("", alemLongoPrazo(":LONGO_PRAZO_TITULO_PAGAR", "TP.DATA_VENCIMENTO")), "TP.VALOR") +
           "\n";
    sql += QStringLiteral("       ) S\n       )");
    return lines(sql);
}

// This detail block serves :INDICE_FILTRO 2, 3, 4, 7, 8, 9, 10 and 11. Each UNION ALL branch tests
// the index, so only the chosen source yields rows. Every branch returns the same five columns in
// order: date, code, name, document and amount. Any other index leaves DESCRICAO_FILTRO null.
QStringList ResultadoFinanceiroSql::grupo1() {
    QString sql = QStringLiteral(
        "SELECT /*PRG#9144*/ D.DATA_EMISSAO, D.CODIGO, D.RAZAO_SOCIAL, D.DOCUMENTO, D.VALOR,\n"
        "       DECODE(:INDICE_FILTRO, 2, 'Títulos à Receber', 3, 'Cheque à Receber', 4, 'Adiantamento de Fornecedores',\n"
        "              7, 'Fornecedores MP', 8, 'Fornecedores Diversos', 9, 'Cheques a Compensar',\n"
        "              10, 'Adiantamento Clientes', 11, 'Crédito à Classificar') DESCRICAO_FILTRO\n"
        "  FROM (\n");
    // Titles settled on the base date are listed here, though the summary leaves them out.
    sql += QStringLiteral("SELECT R.DATA_EMISSAO, R.CODIGO, R.RAZAO_SOCIAL, R.DOCUMENTO, R.VALOR FROM (\n%1) R\n")
               .arg(titulosReceber(QStringLiteral("TR.DATA_EMISSAO, TR.CODIGO_CLIENTE CODIGO, CL.RAZAO_SOCIAL, "
                                                  "TR.NUMERO_TITULO DOCUMENTO,\n       ") +
                                       kValorAbertoReceber,
                                   "\n  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE",
                                   "(TR.DATA_BAIXA IS NULL OR TR.DATA_BAIXA >= :DATA_BASE)", ":INDICE_FILTRO = 2"));
    // The same conditions as SALDO_CHEQUE_PRE. The creation date stands in the date column and the
    // cheque number, made text, in the document column. The inner join to CLIENTE lists only
    // cheques whose customer is found there.
    sql += QStringLiteral(
               "UNION ALL\n"
               "SELECT CH.DATA_CRIACAO, CH.CODIGO_CLIENTE, CL.RAZAO_SOCIAL, TO_CHAR(CH.NUMERO_CHEQUE),\n"
               "       NVL(KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(CH.SEQUENCIAL_CHEQUE_PRE, :DATA_BASE), 0)\n"
               "  FROM KORVA_FIN.CHEQUE_PRE CH\n"
               "  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = CH.CODIGO_CLIENTE\n"
               " WHERE :INDICE_FILTRO = 3\n"
               "   AND (CH.DATA_BAIXA IS NULL OR CH.DATA_BAIXA >= :DATA_BASE)\n"
               "   AND %1\n"
               "   AND %2\n")
               .arg(permitidas("CH.CODIGO_EMPRESA"), empresa("CH.CODIGO_EMPRESA"));
    // The full advance value is listed, as the summary sums it, under the same open-advance rule;
    // the supplier columns are also grouped by, which keeps one row per advance.
    sql += QStringLiteral(
               "UNION ALL\n"
               "SELECT AD.DATA_EMISSAO, AD.CODIGO_FORNECEDOR, AD.RAZAO_SOCIAL, AD.NUMERO_TITULO, AD.VALOR_ADIANTAMENTO\n"
               "  FROM (\n%1) AD\n"
               " WHERE :INDICE_FILTRO = 4\n"
               "   AND %2\n")
               .arg(adiantamentos(", TP.DATA_EMISSAO, TP.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, TP.NUMERO_TITULO",
                                  "\n  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = TP.CODIGO_FORNECEDOR",
                                  ", TP.DATA_EMISSAO, TP.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, TP.NUMERO_TITULO"),
                    kAdiantamentoEmAberto);
    // Index 7 lists type 'P' titles and 8 lists type 'M', truncated to 2 places like the summary.
    // The IN (7, 8) cut keeps out all titles for any other index. No long-term cut applies here,
    // so titles past the limit are listed too.
    sql += QStringLiteral(
               "UNION ALL\n"
               "SELECT TP.DATA_EMISSAO, TP.CODIGO_FORNECEDOR, TP.RAZAO_SOCIAL, TP.NUMERO_TITULO, TRUNC(TP.VALOR, 2)\n"
               "  FROM (\n%1) TP\n"
               " WHERE %2\n"
               "   AND ((TP.TIPO_FORNECEDOR = 'M' AND :INDICE_FILTRO = 8) OR (TP.TIPO_FORNECEDOR = 'P' AND :INDICE_FILTRO = 7))\n")
               .arg(titulosPagar(", TP.DATA_EMISSAO, TP.CODIGO_FORNECEDOR, FR.RAZAO_SOCIAL, TP.NUMERO_TITULO",
                                 ":INDICE_FILTRO IN (7, 8)"),
                    kTituloPagarEmAberto);
    // The cheque source already ends with a condition, so the index test is appended as one more
    // AND; NULL fills the code column.
    sql += QStringLiteral("UNION ALL\n%1\n   AND :INDICE_FILTRO = 9\n")
               .arg(chequesCompensar("MB.DATA, NULL, MB.NOMINAL, MB.DOCUMENTO, MB.VALOR"));
    // Unlike the summary, only credits with something still pending, and only those of a known customer.
    sql += QStringLiteral(
               "UNION ALL\n"
               "SELECT P.DATA_EMISSAO, P.CODIGO, P.RAZAO_SOCIAL, P.DOCUMENTO, NVL(P.PENDENTE, 0)\n"
               "  FROM (\n%1) P\n"
               " WHERE P.PENDENTE > 0\n"
               "   AND ((P.TIPO = 'A' AND :INDICE_FILTRO = 10) OR (P.TIPO = 'I' AND :INDICE_FILTRO = 11))\n")
               .arg(creditos(", MB.DATA DATA_EMISSAO, CI.CODIGO_CLIENTE CODIGO, NVL(CL.RAZAO_SOCIAL, MB.COMPLEMENTO) RAZAO_SOCIAL,\n"
                             "       MB.DOCUMENTO",
                             "\n  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = CI.CODIGO_CLIENTE"));
    // Each CASE is null when its :ORDEM does not apply, so only the chosen order's keys count: 0
    // sorts by date then code, 1 by date then name. Document and value always come last, and they
    // are the only keys for any other :ORDEM.
    sql += QStringLiteral(
        "       ) D\n"
        " ORDER BY CASE WHEN :ORDEM = 0 THEN D.DATA_EMISSAO END,\n"
        "          CASE WHEN :ORDEM = 0 THEN D.CODIGO END,\n"
        "          CASE WHEN :ORDEM = 1 THEN D.DATA_EMISSAO END,\n"
        "          CASE WHEN :ORDEM = 1 THEN D.RAZAO_SOCIAL END,\n"
        "          D.DOCUMENTO, D.VALOR");
    return lines(sql);
}

// Index 5 lists products summed over warehouses; their balance adds the same rounded warehouse
// lines as SALDO_ESTOQUE_PRODUTO, and their unit value is the average of the warehouse values.
// Index 6 lists one row per material and warehouse, with no :P_MATERIAIS test. Zero quantities
// appear only with :IMPRIME_SALDO_ZERO 1; negative quantities, or any other parameter value, give
// nothing.
QStringList ResultadoFinanceiroSql::grupo2() {
    // The ORDER BY keys are: :ORDEM 0 code then description; 1 and 2 line, then code or
    // description; 3 description then group; 4 group then code. Code then line always close the
    // order.
    QString sql = QStringLiteral(
        "SELECT /*PRG#9144*/ G.*, DECODE(:INDICE_FILTRO, 5, 'Estoque Produtos', 6, 'Estoque Materiais') DESCRICAO_FILTRO\n"
        "  FROM (\n");
    // Products: the warehouse lines of the summary, grouped per product.
    sql += QStringLiteral(
               "SELECT TO_NUMBER(E.CODIGO_PRODUTO) CODIGO_PRODUTO, E.DESCRICAO_PRODUTO, E.CODIGO_GRUPO, E.DESCRICAO_GRUPO,\n"
               "       E.CODIGO_FAMILIA, E.DESCRICAO_FAMILIA, E.CODIGO_LINHA, E.DESCRICAO_LINHA, E.CODIGO_UNIDADE_MEDIDA,\n"
               "       AVG(E.VALOR_UNITARIO) VALOR_UNITARIO, SUM(%1) QUANTIDADE,\n"
               "       SUM(ROUND(%1 * E.VALOR_UNITARIO, 2)) SALDO_ESTOQUE_PRODUTO\n"
               "  FROM (\n%2) E\n"
               " WHERE :INDICE_FILTRO = 5\n"
               "   AND NOT (E.PL_PC = 0 AND E.PESO = 0)\n"
               " GROUP BY E.CODIGO_PRODUTO, E.DESCRICAO_PRODUTO, E.CODIGO_GRUPO, E.DESCRICAO_GRUPO, E.CODIGO_FAMILIA,\n"
               "          E.DESCRICAO_FAMILIA, E.CODIGO_LINHA, E.DESCRICAO_LINHA, E.CODIGO_UNIDADE_MEDIDA\n")
               .arg(kQuantidade,
                    linhasEstoqueProduto(
                        ", P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, G.CODIGO_GRUPO, G.NOME DESCRICAO_GRUPO,\n"
                        "               F.CODIGO_FAMILIA, F.NOME DESCRICAO_FAMILIA, L.CODIGO_LINHA, L.DESCRICAO DESCRICAO_LINHA",
                        "\n          JOIN KORVA_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA"
                        "\n          JOIN KORVA_MAT.GRUPO G ON G.CODIGO_GRUPO = M.CODIGO_GRUPO"
                        "\n          JOIN KORVA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND F.CODIGO_FAMILIA = M.CODIGO_FAMILIA",
                        "\n           AND M.TIPO_MATERIAL = 'P'",
                        ", P.CODIGO_PRODUTO, P.DESCRICAO, G.CODIGO_GRUPO, G.NOME, F.CODIGO_FAMILIA, F.NOME, L.CODIGO_LINHA, L.DESCRICAO"));
    // Materials: one line per material and warehouse, the warehouse in the line columns.
    sql += QStringLiteral(
               "UNION ALL\n"
               "SELECT M.CODIGO_MATERIAL, M.NOME, G.CODIGO_GRUPO, G.NOME, F.CODIGO_FAMILIA, F.NOME,\n"
               "       TO_CHAR(A.CODIGO_ALMOXARIFADO), A.NOME, M.CODIGO_UNIDADE_MEDIDA,\n"
               "       AVG(ROUND(KORVA_MAT.CUSTO_MEDIO(M.CODIGO_MATERIAL, :DATA_BASE, A.CODIGO_EMPRESA), 3)),\n"
               "       SUM(KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, :DATA_BASE)),\n"
               "       ROUND(SUM(ROUND(KORVA_MAT.CUSTO_MEDIO(M.CODIGO_MATERIAL, :DATA_BASE, A.CODIGO_EMPRESA), 3)\n"
               "                 * KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, :DATA_BASE)), 2)\n"
               "%1\n"
               " GROUP BY M.CODIGO_MATERIAL, M.NOME, G.CODIGO_GRUPO, G.NOME, F.CODIGO_FAMILIA, F.NOME, A.CODIGO_ALMOXARIFADO, A.NOME,\n"
               "          M.CODIGO_UNIDADE_MEDIDA\n")
               .arg(materiais("\n  JOIN KORVA_MAT.GRUPO G ON G.CODIGO_GRUPO = M.CODIGO_GRUPO"
                              "\n  JOIN KORVA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND F.CODIGO_FAMILIA = M.CODIGO_FAMILIA",
                              "\n   AND :INDICE_FILTRO = 6"));
    // Zero quantities only on request; negative ones never.
    sql += QStringLiteral(
        "       ) G\n"
        " WHERE ((:IMPRIME_SALDO_ZERO = 0 AND G.QUANTIDADE > 0) OR (:IMPRIME_SALDO_ZERO = 1 AND G.QUANTIDADE >= 0))\n"
        " ORDER BY CASE WHEN :ORDEM = 0 THEN G.CODIGO_PRODUTO END,\n"
        "          CASE WHEN :ORDEM = 0 THEN G.DESCRICAO_PRODUTO END,\n"
        "          CASE WHEN :ORDEM IN (1, 2) THEN G.DESCRICAO_LINHA END,\n"
        "          CASE WHEN :ORDEM = 1 THEN G.CODIGO_PRODUTO END,\n"
        "          CASE WHEN :ORDEM = 2 THEN G.DESCRICAO_PRODUTO END,\n"
        "          CASE WHEN :ORDEM = 3 THEN G.DESCRICAO_PRODUTO END,\n"
        "          CASE WHEN :ORDEM = 3 THEN G.DESCRICAO_GRUPO END,\n"
        "          CASE WHEN :ORDEM = 4 THEN G.DESCRICAO_GRUPO END,\n"
        "          CASE WHEN :ORDEM = 4 THEN G.CODIGO_PRODUTO END,\n"
        "          G.CODIGO_PRODUTO, G.CODIGO_LINHA");
    return lines(sql);
}

// One template filled twice: :INDICE_FILTRO 1 lists bank accounts (CONTA_CAIXA 0) and 0 lists cash
// accounts (CONTA_CAIXA 1). Each balance is read as of the day after the base date, as in the
// summary.
QStringList ResultadoFinanceiroSql::grupo3() {
    // The account number shows its digit after ' - ' only when there is one; grouping by the
    // account key keeps one balance per account.
    const QString conta = QStringLiteral(
        "SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.SEQUENCIAL_AGENCIA, A.CODIGO_BANCO, A.NOME NOME_BANCO, A.CODIGO_AGENCIA,\n"
        "       DECODE(C.DIGITO, NULL, TO_CHAR(C.NUMERO_CONTA), C.NUMERO_CONTA || ' - ' || C.DIGITO) NUMERO_CONTA, C.NOME,\n"
        "       SUM(NVL(KORVA_FIN.SALDO_ANTERIOR(C.SEQUENCIAL_CONTA_CORRENTE, :DATA_BASE + 1), 0)) SALDO_BANCO\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE C\n"
        "  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        " WHERE :INDICE_FILTRO = %1\n"
        "   AND C.CONTA_CAIXA = %2\n"
        "   AND C.ATIVA = 'S'\n"
        "   AND %3\n"
        " GROUP BY C.SEQUENCIAL_CONTA_CORRENTE, C.SEQUENCIAL_AGENCIA, A.CODIGO_BANCO, A.NOME, A.CODIGO_AGENCIA,\n"
        "          C.NUMERO_CONTA, C.DIGITO, C.NOME\n");
    QString sql = QStringLiteral(
        "SELECT /*PRG#9144*/ CT.*, DECODE(:INDICE_FILTRO, 0, 'Caixa', 1, 'Banco') DESCRICAO_FILTRO\n"
        "  FROM (\n");
    sql += conta.arg("1", "0", empresa("C.CODIGO_EMPRESA"));
    sql += QStringLiteral("UNION ALL\n");
    sql += conta.arg("0", "1", empresa("C.CODIGO_EMPRESA"));
    // :ORDEM 0 sorts by bank code then name, 1 by name then code; the account key always closes
    // the order.
    sql += QStringLiteral(
        "       ) CT\n"
        " ORDER BY CASE WHEN :ORDEM = 0 THEN CT.CODIGO_BANCO END,\n"
        "          CASE WHEN :ORDEM = 0 THEN CT.NOME_BANCO END,\n"
        "          CASE WHEN :ORDEM = 1 THEN CT.NOME_BANCO END,\n"
        "          CASE WHEN :ORDEM = 1 THEN CT.CODIGO_BANCO END,\n"
        "          CT.SEQUENCIAL_CONTA_CORRENTE");
    return lines(sql);
}

QStringList ResultadoFinanceiroSql::grupo4() {
    // The list is written line by line and binds :codigo_empresa and :data in lower case,
    // returning in one row from DUAL what retorna_op_aberta and retorna_nota_entrada_aberta give.
    return {QStringLiteral("SELECT /*PRG#9144*/ korva_mat.retorna_op_aberta(:codigo_empresa,:data) retorno_op,"),
            QStringLiteral("       korva_mat.retorna_nota_entrada_aberta(:codigo_empresa,:data) retorno_nota_entrada"),
            QStringLiteral("  FROM DUAL")};
}

}  // namespace fin080
