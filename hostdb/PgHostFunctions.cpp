/*
 * Holds the host's PostgreSQL functions as one script of CREATE OR REPLACE statements, which sql()
 * returns with the company setting's name filled in. Most are SQL functions that wrap a scalar
 * subquery, so a key that matches no row gives NULL rather than no row. They cover balances and
 * open amounts summed up to a date, the latest dated cost, price or entry, lists of open orders
 * and notes, and the user's company check. PL/pgSQL covers setting the company, mapping an error
 * text to a stored message, and copying or clearing the session's pending inconsistencies, read
 * from its temporary table at call time.
 */
#include "hostdb/PgHostFunctions.h"

namespace hostdb {
namespace {

// "Latest row": the greatest date on or before the given one, ties to the row
// stored last. A function whose key matches nothing gives NULL, and so does
// any NULL argument.
const char* const kSql = R"SQL(
CREATE OR REPLACE FUNCTION korva_fin.saldo_anterior(numeric, timestamp) RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT (SELECT coalesce(c.saldo_inicial, 0)
               + coalesce((SELECT sum(CASE m.tipo_movimento WHEN 'C' THEN m.valor WHEN 'D' THEN -m.valor ELSE 0 END)
                             FROM korva_fin.movimento_bancario m
                            WHERE m.sequencial_conta_corrente = c.sequencial_conta_corrente AND m.data < $2), 0)
          FROM korva_fin.conta_corrente c
         WHERE c.sequencial_conta_corrente = $1 AND $2 IS NOT NULL)
$$;

CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber$valor_aberto(numeric, timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT (SELECT t.valor - coalesce((SELECT sum(r.valor_liquido) FROM korva_fin.recebimento_titulo r
                                    WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber AND r.data <= $2), 0)
          FROM korva_fin.titulo_receber t
         WHERE t.sequencial_titulo_receber = $1 AND $2 IS NOT NULL)
$$;

CREATE OR REPLACE FUNCTION korva_fin.pkg_cheque_pre$valor_aberto(numeric, timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT (SELECT c.valor - coalesce((SELECT sum(m.valor_liquido) FROM korva_fin.movimento_cheque_pre m
                                    WHERE m.sequencial_cheque_pre = c.sequencial_cheque_pre AND m.data <= $2), 0)
          FROM korva_fin.cheque_pre c
         WHERE c.sequencial_cheque_pre = $1 AND $2 IS NOT NULL)
$$;

CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar$valor_aberto(numeric, timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT (SELECT t.valor - coalesce((SELECT sum(p.valor) FROM korva_fin.pagamento_titulo p
                                    WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND p.data <= $2), 0)
          FROM korva_fin.titulo_pagar t
         WHERE t.sequencial_titulo_pagar = $1 AND $2 IS NOT NULL)
$$;

CREATE OR REPLACE FUNCTION korva_fin.pkg_adiantamento_fornecedor$valor_ressarcimento(numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT CASE WHEN $1 IS NULL THEN NULL
            ELSE coalesce((SELECT a.valor_ressarcido FROM korva_fin.adiantamento_fornecedor a
                            WHERE a.id_adiantamento_fornecedor = $1), 0) END
$$;

CREATE OR REPLACE FUNCTION korva_pcp.pkg_custo_produto$custo_produto(numeric, timestamp, numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT (SELECT c.custo FROM korva_pcp.custo_produto c
         WHERE c.sequencial_produto = $1 AND c.codigo_almoxarifado = $3 AND c.data <= $2
         ORDER BY c.data DESC, c.ctid DESC LIMIT 1)
$$;

CREATE OR REPLACE FUNCTION korva_mat.custo_medio(numeric, timestamp, numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT (SELECT c.custo FROM korva_mat.custo_medio_material c
         WHERE c.codigo_material = $1 AND c.codigo_empresa = $3 AND c.data <= $2
         ORDER BY c.data DESC, c.ctid DESC LIMIT 1)
$$;

CREATE OR REPLACE FUNCTION korva_ven.pkg_ajuste_preco_item$preco_calculado_data(numeric, numeric, timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT (SELECT p.preco FROM korva_ven.preco_item p
         WHERE p.sequencial_tabela_preco = $1 AND p.sequencial_produto = $2 AND p.data_vigencia <= $3
         ORDER BY p.data_vigencia DESC, p.ctid DESC LIMIT 1)
$$;

CREATE OR REPLACE FUNCTION korva_mat.f_valor_ultima_entrada(numeric, timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT (SELECT e.valor_unitario FROM korva_mat.entrada_material e
         WHERE e.codigo_material = $1 AND e.data_entrada <= $2
         ORDER BY e.data_entrada DESC, e.ctid DESC LIMIT 1)
$$;

CREATE OR REPLACE FUNCTION korva_mat.estoque_atual_almoxarifado(numeric, numeric, timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT CASE WHEN $1 IS NULL OR $2 IS NULL OR $3 IS NULL THEN NULL
            ELSE coalesce((SELECT s.quantidade_atual FROM korva_mat.saldo_estoque s
                            WHERE s.codigo_material = $1 AND s.codigo_almoxarifado = $2 AND s.data_saldo <= $3
                            ORDER BY s.data_saldo DESC, s.ctid DESC LIMIT 1), 0) END
$$;

CREATE OR REPLACE FUNCTION korva_mat.retorna_op_aberta(numeric, timestamp) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT 'Ordens de produção em aberto: ' || string_agg(ora.txt(o.numero_op), ', ' ORDER BY o.numero_op)
  FROM korva_pcp.ordem_producao o
 WHERE ($1 = 0 OR o.codigo_empresa = $1) AND o.data_abertura <= $2
   AND (o.data_encerramento IS NULL OR o.data_encerramento > $2) AND o.numero_op IS NOT NULL
$$;

CREATE OR REPLACE FUNCTION korva_mat.retorna_nota_entrada_aberta(numeric, timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT 'Notas de entrada em aberto: ' || string_agg(ora.txt(n.numero_nota), ', ' ORDER BY n.numero_nota)
  FROM korva_mat.nota_entrada n
 WHERE ($1 = 0 OR n.codigo_empresa = $1) AND n.situacao = 'A' AND n.data_entrada <= $2 AND n.numero_nota IS NOT NULL
$$;

CREATE OR REPLACE FUNCTION korva.permissao_empresa(numeric) RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
SELECT CASE WHEN $1 IS NULL THEN NULL
            WHEN EXISTS (SELECT 1 FROM korva.usuario_empresa u WHERE u.usuario = ora.username() AND u.codigo_empresa = $1) THEN 1
            ELSE 0 END
$$;

CREATE OR REPLACE FUNCTION korva.pkg_korva$set_empresa(empresa numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF empresa = 'NaN'::numeric THEN RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22P02'; END IF;
  IF empresa IN ('Infinity'::numeric, '-Infinity'::numeric) THEN
    RAISE EXCEPTION 'ORA-01426: numeric overflow' USING ERRCODE = '22003';
  END IF;
  PERFORM set_config('@COMPANY@', coalesce(empresa::text, ''), false);
END $$;

CREATE OR REPLACE FUNCTION korva.pkg_korva$get_empresa() RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS
$$SELECT nullif(current_setting('@COMPANY@', true), '')::numeric$$;

-- Dates and numbers already travel as dates and numbers; nothing else to set.
CREATE OR REPLACE FUNCTION korva.set_nls_parameters() RETURNS void LANGUAGE sql AS
$$SELECT set_config('korva.nls', 'S', false)$$;

CREATE OR REPLACE FUNCTION korva.pkg_erro$mensagem_erro(texto text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  code text := substring(texto FROM 'ORA-[0-9]{5}');
  message text;
  rest text;
BEGIN
  IF texto IS NULL THEN RETURN NULL; END IF;
  IF code IS NULL THEN RETURN texto; END IF;
  SELECT m.mensagem INTO message FROM korva.mensagem_erro m WHERE m.codigo = code ORDER BY m.ctid LIMIT 1;
  IF FOUND THEN RETURN message; END IF;
  IF left(texto, 9) = code AND substr(texto, 10, 1) = ':' THEN
    rest := substr(texto, 11);
    IF left(rest, 1) = ' ' THEN rest := substr(rest, 2); END IF;
    RETURN rest;
  END IF;
  RETURN texto;
END $$;

-- The session's pending inconsistencies live among its temporary tables.
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil$grava_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO korva_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
    FROM pg_temp."korva_fis.inconsistencia_pendente" p ORDER BY p.ctid;
END $$;

CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil$zera_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM pg_temp."korva_fis.inconsistencia_pendente";
END $$;
)SQL";

}  // namespace

// @COMPANY@ appears only in the two company functions, so both always read and write the setting
// that kCompanySetting names. set_empresa refuses NaN and the infinities, and stores NULL as an
// empty text for the rest of the session; get_empresa turns an empty or never-set value back into
// NULL. The opening balance counts movements strictly before the date, while open amounts subtract
// payments up to and including it. The open-order and open-note lists treat company 0 as every
// company, and give NULL when nothing is open.
QString PgHostFunctions::sql() {
    return QString::fromUtf8(kSql).replace(QLatin1String("@COMPANY@"), QLatin1String(kCompanySetting));
}

}  // namespace hostdb
