#include "hostdb/HostFunctions.h"

#include "hostdb/DayCount.h"
#include "hostdb/Passwords.h"
#include "hostdb/Statement.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/Decimal.h"
#include "platform/data/ExactSum.h"
#include "platform/data/OracleFormat.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

namespace hostdb {
namespace {

using korva::app::DatabaseError;
using korva::data::Decimal;

// Statements the functions run, each prepared once per connection.
enum StatementId {
    SaldoAnterior,
    ValorAbertoReceber,
    ValorAbertoCheque,
    ValorAbertoPagar,
    FaixaReceber,
    FaixaCheque,
    FaixaPagar,
    Ressarcimento,
    CustoProduto,
    CustoMedio,
    PrecoItem,
    UltimaEntrada,
    EstoqueAtual,
    OpAbertaEmpresa,
    OpAbertaTodas,
    NotaAbertaEmpresa,
    NotaAbertaTodas,
    Permissao,
    MensagemErro,
    GravaInconsistencia,
    ZeraInconsistencia,
    SenhaPapel,
    StatementCount
};

// Main-schema names are qualified so that a session object of the same name
// can never stand in for a host table. The open amounts read the document's
// amount from a (key, amount) index, sparing a visit to the table.
const char* const kSql[StatementCount] = {
    // SaldoAnterior (conta, data)
    "SELECT C.SALDO_INICIAL, M.TIPO_MOVIMENTO, M.VALOR FROM main.\"KORVA_FIN.CONTA_CORRENTE\" C"
    " INDEXED BY \"KORVA_FIN.IX_CONTA_CORRENTE_SALDO_INICIAL\""
    " LEFT JOIN main.\"KORVA_FIN.MOVIMENTO_BANCARIO\" M"
    " ON M.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE AND M.DATA < ?2"
    " WHERE C.SEQUENCIAL_CONTA_CORRENTE = ?1",
    // ValorAbertoReceber (titulo, data)
    "SELECT T.VALOR, R.VALOR_LIQUIDO FROM main.\"KORVA_FIN.TITULO_RECEBER\" T"
    " INDEXED BY \"KORVA_FIN.IX_TITULO_RECEBER_VALOR\""
    " LEFT JOIN main.\"KORVA_FIN.RECEBIMENTO_TITULO\" R"
    " ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.DATA <= ?2"
    " WHERE T.SEQUENCIAL_TITULO_RECEBER = ?1",
    // ValorAbertoCheque (cheque, data)
    "SELECT C.VALOR, M.VALOR_LIQUIDO FROM main.\"KORVA_FIN.CHEQUE_PRE\" C"
    " INDEXED BY \"KORVA_FIN.IX_CHEQUE_PRE_VALOR\""
    " LEFT JOIN main.\"KORVA_FIN.MOVIMENTO_CHEQUE_PRE\" M"
    " ON M.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE AND M.DATA <= ?2"
    " WHERE C.SEQUENCIAL_CHEQUE_PRE = ?1",
    // ValorAbertoPagar (titulo, data)
    "SELECT T.VALOR, P.VALOR FROM main.\"KORVA_FIN.TITULO_PAGAR\" T"
    " INDEXED BY \"KORVA_FIN.IX_TITULO_PAGAR_VALOR\""
    " LEFT JOIN main.\"KORVA_FIN.PAGAMENTO_TITULO\" P"
    " ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND P.DATA <= ?2"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = ?1",
    // FaixaReceber (first key, key after the last, data): open amounts of a run of titles
    "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, R.VALOR_LIQUIDO FROM main.\"KORVA_FIN.TITULO_RECEBER\" T"
    " INDEXED BY \"KORVA_FIN.IX_TITULO_RECEBER_VALOR\""
    " LEFT JOIN main.\"KORVA_FIN.RECEBIMENTO_TITULO\" R"
    " ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.DATA <= ?3"
    " WHERE T.SEQUENCIAL_TITULO_RECEBER >= ?1 AND T.SEQUENCIAL_TITULO_RECEBER < ?2"
    " ORDER BY T.SEQUENCIAL_TITULO_RECEBER",
    // FaixaCheque
    "SELECT C.SEQUENCIAL_CHEQUE_PRE, C.VALOR, M.VALOR_LIQUIDO FROM main.\"KORVA_FIN.CHEQUE_PRE\" C"
    " INDEXED BY \"KORVA_FIN.IX_CHEQUE_PRE_VALOR\""
    " LEFT JOIN main.\"KORVA_FIN.MOVIMENTO_CHEQUE_PRE\" M"
    " ON M.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE AND M.DATA <= ?3"
    " WHERE C.SEQUENCIAL_CHEQUE_PRE >= ?1 AND C.SEQUENCIAL_CHEQUE_PRE < ?2"
    " ORDER BY C.SEQUENCIAL_CHEQUE_PRE",
    // FaixaPagar
    "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.VALOR, P.VALOR FROM main.\"KORVA_FIN.TITULO_PAGAR\" T"
    " INDEXED BY \"KORVA_FIN.IX_TITULO_PAGAR_VALOR\""
    " LEFT JOIN main.\"KORVA_FIN.PAGAMENTO_TITULO\" P"
    " ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND P.DATA <= ?3"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR >= ?1 AND T.SEQUENCIAL_TITULO_PAGAR < ?2"
    " ORDER BY T.SEQUENCIAL_TITULO_PAGAR",
    // Ressarcimento (adiantamento)
    "SELECT VALOR_RESSARCIDO FROM main.\"KORVA_FIN.ADIANTAMENTO_FORNECEDOR\" WHERE ID_ADIANTAMENTO_FORNECEDOR = ?1",
    // CustoProduto (produto, data, almoxarifado)
    "SELECT CUSTO FROM main.\"KORVA_PCP.CUSTO_PRODUTO\""
    " WHERE SEQUENCIAL_PRODUTO = ?1 AND CODIGO_ALMOXARIFADO = ?3 AND DATA <= ?2"
    " ORDER BY DATA DESC, ROWID DESC LIMIT 1",
    // CustoMedio (material, data, empresa)
    "SELECT CUSTO FROM main.\"KORVA_MAT.CUSTO_MEDIO_MATERIAL\""
    " WHERE CODIGO_MATERIAL = ?1 AND CODIGO_EMPRESA = ?3 AND DATA <= ?2"
    " ORDER BY DATA DESC, ROWID DESC LIMIT 1",
    // PrecoItem (tabela, produto, data)
    "SELECT PRECO FROM main.\"KORVA_VEN.PRECO_ITEM\""
    " WHERE SEQUENCIAL_TABELA_PRECO = ?1 AND SEQUENCIAL_PRODUTO = ?2 AND DATA_VIGENCIA <= ?3"
    " ORDER BY DATA_VIGENCIA DESC, ROWID DESC LIMIT 1",
    // UltimaEntrada (material, data)
    "SELECT VALOR_UNITARIO FROM main.\"KORVA_MAT.ENTRADA_MATERIAL\""
    " WHERE CODIGO_MATERIAL = ?1 AND DATA_ENTRADA <= ?2"
    " ORDER BY DATA_ENTRADA DESC, ROWID DESC LIMIT 1",
    // EstoqueAtual (material, almoxarifado, data)
    "SELECT QUANTIDADE_ATUAL FROM main.\"KORVA_MAT.SALDO_ESTOQUE\""
    " WHERE CODIGO_MATERIAL = ?1 AND CODIGO_ALMOXARIFADO = ?2 AND DATA_SALDO <= ?3"
    " ORDER BY DATA_SALDO DESC, ROWID DESC LIMIT 1",
    // OpAbertaEmpresa (empresa, data)
    "SELECT NUMERO_OP FROM main.\"KORVA_PCP.ORDEM_PRODUCAO\""
    " WHERE CODIGO_EMPRESA = ?1 AND DATA_ABERTURA <= ?2 AND (DATA_ENCERRAMENTO IS NULL OR DATA_ENCERRAMENTO > ?2)"
    " ORDER BY NUMERO_OP",
    // OpAbertaTodas (data)
    "SELECT NUMERO_OP FROM main.\"KORVA_PCP.ORDEM_PRODUCAO\""
    " WHERE DATA_ABERTURA <= ?2 AND (DATA_ENCERRAMENTO IS NULL OR DATA_ENCERRAMENTO > ?2)"
    " ORDER BY NUMERO_OP",
    // NotaAbertaEmpresa (empresa, data)
    "SELECT NUMERO_NOTA FROM main.\"KORVA_MAT.NOTA_ENTRADA\""
    " WHERE CODIGO_EMPRESA = ?1 AND SITUACAO = 'A' AND DATA_ENTRADA <= ?2 ORDER BY NUMERO_NOTA",
    // NotaAbertaTodas (data)
    "SELECT NUMERO_NOTA FROM main.\"KORVA_MAT.NOTA_ENTRADA\""
    " WHERE SITUACAO = 'A' AND DATA_ENTRADA <= ?2 ORDER BY NUMERO_NOTA",
    // Permissao (usuario, empresa)
    "SELECT 1 FROM main.\"KORVA.USUARIO_EMPRESA\" WHERE USUARIO = ?1 AND CODIGO_EMPRESA = ?2 LIMIT 1",
    // MensagemErro (codigo)
    "SELECT MENSAGEM FROM main.\"KORVA.MENSAGEM_ERRO\" WHERE CODIGO = ?1 ORDER BY ROWID LIMIT 1",
    // GravaInconsistencia
    "INSERT INTO main.\"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO\""
    " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
    " SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO"
    " FROM temp.\"KORVA_FIS.INCONSISTENCIA_PENDENTE\" ORDER BY ROWID",
    // ZeraInconsistencia
    "DELETE FROM temp.\"KORVA_FIS.INCONSISTENCIA_PENDENTE\"",
    // SenhaPapel (papel)
    "SELECT SENHA_HASH FROM main.\"KORVA.PAPEL\" WHERE PAPEL = ?1",
};

struct State;

std::mutex registryMutex;
std::unordered_map<sqlite3*, State*>& registry() {
    static std::unordered_map<sqlite3*, State*> map;
    return map;
}

struct State {
    sqlite3* db = nullptr;
    QString user;
    std::optional<double> empresa;
    QString role;
    bool nlsSet = false;
    std::array<Statement, StatementCount> statements;
    std::array<bool, StatementCount> used{};

    // Prepared on first use, then reset and reused.
    Statement& statement(StatementId id) {
        Statement& s = statements[id];
        if (!s.valid()) s = Statement(db, kSql[id], true);
        used[id] = true;
        return s;
    }

    // After every call, so that no statement keeps a read open, even after an error.
    void resetUsed() {
        for (int i = 0; i < StatementCount; ++i)
            if (used[i]) {
                if (statements[i].valid()) statements[i].reset();
                used[i] = false;
            }
    }

    void release() {
        for (Statement& s : statements) s = Statement();
    }

    ~State() {
        // Destroyed with the connection, which finalizes every statement first.
        for (Statement& s : statements) s.abandon();
        std::lock_guard lock(registryMutex);
        auto it = registry().find(db);
        if (it != registry().end() && it->second == this) registry().erase(it);
    }
};

State* stateOf(sqlite3* db) {
    std::lock_guard lock(registryMutex);
    auto it = registry().find(db);
    return it == registry().end() ? nullptr : it->second;
}

// One call of a function: typed access to the arguments and the result.
class Call {
public:
    Call(sqlite3_context* ctx, int argc, sqlite3_value** argv) : ctx_(ctx), argc_(argc), argv_(argv) {}

    bool anyNull() const {
        for (int i = 0; i < argc_; ++i)
            if (sqlite3_value_type(argv_[i]) == SQLITE_NULL) return true;
        return false;
    }
    bool isNull(int i) const { return sqlite3_value_type(argv_[i]) == SQLITE_NULL; }

    // A NUMBER argument; numeric text converts as Oracle does, other text is refused.
    std::optional<double> number(int i, const char* error = "ORA-01722: invalid number") const {
        switch (sqlite3_value_type(argv_[i])) {
        case SQLITE_NULL: return std::nullopt;
        case SQLITE_INTEGER: return double(sqlite3_value_int64(argv_[i]));
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(argv_[i]);
            if (!std::isfinite(v)) throw DatabaseError(QStringLiteral("ORA-01426: numeric overflow"));
            return v;
        }
        case SQLITE_TEXT:
            // Oracle's own reading: no "nan", no "inf", nothing out of range.
            if (const std::optional<double> v = korva::data::OracleFormat::parseNumber(text(i))) return v;
            break;
        default: break;
        }
        throw DatabaseError(QString::fromLatin1(error));
    }
    // A DATE argument: a day count within Oracle's years 1 to 9999.
    std::optional<double> date(int i) const {
        const std::optional<double> d = number(i, "ORA-01861: literal does not match format string");
        if (d) korva::data::OracleFormat::checkedDate(*d);
        return d;
    }
    QString text(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv_[i]));
        return p ? QString::fromUtf8(p, sqlite3_value_bytes(argv_[i])) : QString();
    }

    void null() { sqlite3_result_null(ctx_); }
    void result(double v) { sqlite3_result_double(ctx_, v); }
    void result(std::int64_t v) { sqlite3_result_int64(ctx_, v); }
    void result(const QString& v) {
        if (v.isNull()) return null();
        const QByteArray utf8 = v.toUtf8();
        sqlite3_result_text(ctx_, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void* auxdata(int i) const { return sqlite3_get_auxdata(ctx_, i); }
    // SQLite owns p from here on and may free it at once.
    void setAuxdata(int i, void* p, void (*destroy)(void*)) { sqlite3_set_auxdata(ctx_, i, p, destroy); }
    // The value of column col of the statement's current row, as it is stored.
    void column(const Statement& s, int col) { sqlite3_result_value(ctx_, sqlite3_column_value(s.handle(), col)); }

private:
    sqlite3_context* ctx_;
    int argc_;
    sqlite3_value** argv_;
};

using Body = void (*)(State&, Call&);

struct Function {
    const char* name;
    int argc;
    Body body;
};

// Open amounts of a run of consecutive documents, kept for the rest of one
// execution of the calling statement (SQLite's auxiliary data of a constant
// date argument, dropped when the statement is reset). A statement that sums
// the open amount over many documents in key order then reads them in runs,
// one range scan per run, instead of one statement execution per document.
class OpenAmountRun {
public:
    static constexpr int kFirstSpan = 64;
    static constexpr int kMaxSpan = 4096;
    static constexpr std::int64_t kMaxGap = 16;  // keys this close count as sequential
    static constexpr int kCooldown = 1024;       // calls served singly after a poor run

    explicit OpenAmountRun(double date) : date_(date) {}
    double date() const { return date_; }

    // The document's open amount when it lies in the loaded run.
    bool find(std::int64_t key, std::optional<double>& value) {
        if (!loaded_ || key < lo_ || key >= hi_) return false;
        ++hits_;
        last_ = key;
        const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
        value = (it != keys_.end() && *it == key) ? values_[size_t(it - keys_.begin())] : std::nullopt;
        return true;
    }

    // Whether to load a run starting at key: only while the calls walk the keys upwards.
    bool wantsRun(std::int64_t key) {
        if (loaded_) {
            // A run that served few of its documents was not worth loading.
            if (hits_ * 4 < std::int64_t(keys_.size())) {
                cooldown_ = kCooldown;
                span_ = kFirstSpan;
            } else {
                span_ = std::min(span_ * 2, kMaxSpan);
            }
            loaded_ = false;
        }
        const bool sequential = last_ && key > *last_ && key - *last_ <= kMaxGap;
        last_ = key;
        if (cooldown_ > 0) {
            --cooldown_;
            return false;
        }
        return sequential;
    }

    // Loads the documents with keys in [key, key + span) from the range statement
    // (columns: key, amount, one settlement or NULL; rows in key order).
    void load(Statement& q, std::int64_t key) {
        keys_.clear();
        values_.clear();
        lo_ = key;
        hi_ = key + span_;
        q.bind(1, lo_).bind(2, hi_).bind(3, date_);
        std::optional<std::int64_t> current;
        korva::data::ExactSum open;
        bool amountNull = false;
        auto flush = [&] {
            if (!current) return;
            keys_.push_back(*current);
            values_.push_back(amountNull ? std::nullopt : std::optional<double>(open.value()));
        };
        while (q.step()) {
            // Only whole-number keys can equal the integer keys asked for.
            if (sqlite3_column_type(q.handle(), 0) != SQLITE_INTEGER) continue;
            const std::int64_t k = q.integer(0);
            if (k != current) {
                flush();
                current = k;
                open = korva::data::ExactSum();
                amountNull = q.isNull(1);
                if (!amountNull) open.add(q.real(1));
            }
            if (!q.isNull(2)) open.subtract(q.real(2));
        }
        flush();
        loaded_ = true;
        hits_ = 0;
    }

private:
    double date_;
    bool loaded_ = false;
    std::int64_t lo_ = 0, hi_ = 0;
    std::vector<std::int64_t> keys_;
    std::vector<std::optional<double>> values_;
    std::optional<std::int64_t> last_;
    std::int64_t hits_ = 0;
    int span_ = kFirstSpan;
    int cooldown_ = 0;
};

void deleteRun(void* p) { delete static_cast<OpenAmountRun*>(p); }

// Amount of the document minus the sum of its settlements up to the date
// (single: column 0 the amount, repeated on each row; column 1 one settlement).
void openAmount(State& s, Call& c, StatementId single, StatementId range) {
    if (c.anyNull()) return c.null();
    const double key = *c.number(0);
    const double date = *c.date(1);
    const bool wholeKey = key >= -9.0e15 && key <= 9.0e15 && key == double(std::int64_t(key));
    if (wholeKey) {
        // The run lives on the date argument, which SQLite keeps only while it is constant.
        auto* run = static_cast<OpenAmountRun*>(c.auxdata(1));
        std::unique_ptr<OpenAmountRun> fresh;
        if (!run || run->date() != date) {
            fresh = std::make_unique<OpenAmountRun>(date);
            run = fresh.get();
        }
        std::optional<double> value;
        bool found = run->find(std::int64_t(key), value);
        if (!found && run->wantsRun(std::int64_t(key))) {
            run->load(s.statement(range), std::int64_t(key));
            found = run->find(std::int64_t(key), value);
        }
        if (fresh) c.setAuxdata(1, fresh.release(), deleteRun);
        if (found) return value ? c.result(*value) : c.null();
    }
    Statement& q = s.statement(single);
    q.bindKey(1, key).bind(2, date);
    if (!q.step() || q.isNull(0)) return c.null();
    korva::data::ExactSum open;
    open.add(q.real(0));
    do {
        if (!q.isNull(1)) open.subtract(q.real(1));
    } while (q.step());
    c.result(open.value());
}

// First column of the first row, or fallback when there is none.
template <typename Bind>
void latest(State& s, Call& c, StatementId id, Bind bind, std::optional<std::int64_t> fallback = std::nullopt) {
    if (c.anyNull()) return c.null();
    Statement& q = s.statement(id);
    bind(q);
    if (q.step()) {
        c.column(q, 0);
    } else if (fallback) {
        c.result(*fallback);
    } else {
        c.null();
    }
}

QString numberText(const Statement& q, int col) {
    if (sqlite3_column_type(q.handle(), col) == SQLITE_TEXT) return q.text(col);
    return korva::data::oracleNumberText(q.real(col));
}

// "<prefix>n1, n2, ..." of the numbers the statement lists, or NULL when none.
void numberList(State& s, Call& c, StatementId byCompany, StatementId all, const QString& prefix) {
    if (c.anyNull()) return c.null();
    const double empresa = *c.number(0);
    Statement& q = s.statement(empresa == 0 ? all : byCompany);
    if (empresa != 0) q.bindKey(1, empresa);
    q.bind(2, *c.date(1));
    QStringList numbers;
    while (q.step())
        if (!q.isNull(0)) numbers << numberText(q, 0);
    if (numbers.isEmpty()) return c.null();
    c.result(prefix + numbers.join(QStringLiteral(", ")));
}

const QRegularExpression& oraCode() {
    static const QRegularExpression re(QStringLiteral("ORA-\\d{5}"));
    return re;
}

const Function kFunctions[] = {
    {"KORVA_FIN.SALDO_ANTERIOR", 2,
     [](State& s, Call& c) {
         if (c.anyNull()) return c.null();
         Statement& q = s.statement(SaldoAnterior);
         q.bindKey(1, *c.number(0)).bind(2, *c.date(1));
         if (!q.step()) return c.null();
         korva::data::ExactSum balance;
         if (!q.isNull(0)) balance.add(q.real(0));
         do {
             if (q.isNull(2)) continue;
             const QString tipo = q.text(1);
             if (tipo == QLatin1String("C")) balance.add(q.real(2));
             else if (tipo == QLatin1String("D")) balance.subtract(q.real(2));
         } while (q.step());
         c.result(balance.value());
     }},
    {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", 2,
     [](State& s, Call& c) { openAmount(s, c, ValorAbertoReceber, FaixaReceber); }},
    {"KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO", 2,
     [](State& s, Call& c) { openAmount(s, c, ValorAbertoCheque, FaixaCheque); }},
    {"KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", 2,
     [](State& s, Call& c) { openAmount(s, c, ValorAbertoPagar, FaixaPagar); }},
    {"KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO", 1,
     [](State& s, Call& c) {
         if (c.anyNull()) return c.null();
         Statement& q = s.statement(Ressarcimento);
         q.bindKey(1, *c.number(0));
         if (q.step() && !q.isNull(0)) c.column(q, 0);
         else c.result(std::int64_t(0));
     }},
    {"KORVA_PCP.PKG_CUSTO_PRODUTO.CUSTO_PRODUTO", 3,
     [](State& s, Call& c) {
         latest(s, c, CustoProduto, [&](Statement& q) {
             q.bindKey(1, *c.number(0)).bind(2, *c.date(1)).bindKey(3, *c.number(2));
         });
     }},
    {"KORVA_MAT.CUSTO_MEDIO", 3,
     [](State& s, Call& c) {
         latest(s, c, CustoMedio, [&](Statement& q) {
             q.bindKey(1, *c.number(0)).bind(2, *c.date(1)).bindKey(3, *c.number(2));
         });
     }},
    {"KORVA_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA", 3,
     [](State& s, Call& c) {
         latest(s, c, PrecoItem, [&](Statement& q) {
             q.bindKey(1, *c.number(0)).bindKey(2, *c.number(1)).bind(3, *c.date(2));
         });
     }},
    {"KORVA_MAT.F_VALOR_ULTIMA_ENTRADA", 2,
     [](State& s, Call& c) {
         latest(s, c, UltimaEntrada, [&](Statement& q) { q.bindKey(1, *c.number(0)).bind(2, *c.date(1)); });
     }},
    {"KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO", 3,
     [](State& s, Call& c) {
         latest(
             s, c, EstoqueAtual,
             [&](Statement& q) { q.bindKey(1, *c.number(0)).bindKey(2, *c.number(1)).bind(3, *c.date(2)); },
             std::int64_t(0));
     }},
    {"KORVA_MAT.RETORNA_OP_ABERTA", 2,
     [](State& s, Call& c) {
         numberList(s, c, OpAbertaEmpresa, OpAbertaTodas, QStringLiteral("Ordens de produção em aberto: "));
     }},
    {"KORVA_MAT.RETORNA_NOTA_ENTRADA_ABERTA", 2,
     [](State& s, Call& c) {
         numberList(s, c, NotaAbertaEmpresa, NotaAbertaTodas, QStringLiteral("Notas de entrada em aberto: "));
     }},
    {"KORVA.PERMISSAO_EMPRESA", 1,
     [](State& s, Call& c) {
         if (c.anyNull()) return c.null();
         Statement& q = s.statement(Permissao);
         q.bind(1, s.user).bindKey(2, *c.number(0));
         c.result(std::int64_t(q.step() ? 1 : 0));
     }},
    {"KORVA.PKG_KORVA.SET_EMPRESA", 1,
     [](State& s, Call& c) {
         s.empresa = c.number(0);
         c.null();
     }},
    {"KORVA.PKG_KORVA.GET_EMPRESA", 0,
     [](State& s, Call& c) {
         if (!s.empresa) return c.null();
         const double v = *s.empresa;
         if (std::fabs(v) < 9.0e15 && v == std::trunc(v)) return c.result(std::int64_t(v));
         c.result(v);
     }},
    {"KORVA.SET_NLS_PARAMETERS", 0,
     [](State& s, Call& c) {
         // Dates and numbers already travel as numbers; nothing else to set.
         s.nlsSet = true;
         c.null();
     }},
    {"KORVA.PKG_ERRO.MENSAGEM_ERRO", 1,
     [](State& s, Call& c) {
         if (c.anyNull()) return c.null();
         const QString text = c.text(0);
         const QRegularExpressionMatch m = oraCode().match(text);
         if (!m.hasMatch()) return c.result(text);
         Statement& q = s.statement(MensagemErro);
         q.bind(1, m.captured(0));
         if (q.step()) {
             c.column(q, 0);
             return;
         }
         if (m.capturedStart(0) == 0 && text.mid(9, 1) == QLatin1String(":")) {
             QString rest = text.mid(10);
             if (rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
             return c.result(rest);
         }
         c.result(text);
     }},
    {"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0,
     [](State& s, Call& c) {
         s.statement(GravaInconsistencia).run();
         c.null();
     }},
    {"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0,
     [](State& s, Call& c) {
         s.statement(ZeraInconsistencia).run();
         c.null();
     }},
    {"USER", 0, [](State& s, Call& c) { c.result(s.user); }},
    {"SYSDATE", 0, [](State&, Call& c) { c.result(dayCount(QDateTime::currentDateTime())); }},
    {"SET_ROLE", 2,
     [](State& s, Call& c) {
         const QString role = c.text(0).toUpper();
         Statement& q = s.statement(SenhaPapel);
         q.bind(1, role);
         if (c.isNull(0) || !q.step()) {
             throw DatabaseError(QStringLiteral("ORA-01919: role '%1' does not exist").arg(role));
         }
         const QString stored = q.text(0);
         if (c.isNull(1) || !Passwords::verify(c.text(1), stored))
             throw DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
         s.role = role;
         c.null();
     }},
};

struct Holder {
    std::shared_ptr<State> state;
    const Function* function;
};

void invoke(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* h = static_cast<Holder*>(sqlite3_user_data(ctx));
    Call call(ctx, argc, argv);
    try {
        h->function->body(*h->state, call);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        // Any failure is an error of the calling statement, in Oracle's form.
        QString message = korva::app::messageOf(e);
        if (!message.startsWith(QLatin1String("ORA-")))
            message = QStringLiteral("ORA-20000: %1: %2").arg(QLatin1String(h->function->name), message);
        const QByteArray utf8 = message.toUtf8();
        sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
    } catch (...) {
        const QByteArray utf8 = QStringLiteral("ORA-20000: %1: unknown error").arg(QLatin1String(h->function->name)).toUtf8();
        sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
    }
    h->state->resetUsed();
}

void destroyHolder(void* p) { delete static_cast<Holder*>(p); }

}  // namespace

void HostFunctions::install(sqlite3* db, const QString& user) {
    if (installed(db)) throw DatabaseError(QStringLiteral("host functions are already installed on this connection"));
    auto state = std::make_shared<State>();
    state->db = db;
    state->user = user;
    {
        std::lock_guard lock(registryMutex);
        registry()[db] = state.get();
    }
    for (const Function& f : kFunctions) {
        auto* holder = new Holder{state, &f};
        // On failure SQLite calls destroyHolder itself.
        const int rc = sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8 | SQLITE_DIRECTONLY, holder,
                                                  invoke, nullptr, nullptr, destroyHolder);
        if (rc != SQLITE_OK) throw DatabaseError(errorText(db));
    }
}

void HostFunctions::release(sqlite3* db) {
    if (State* s = stateOf(db)) s->release();
}

QStringList HostFunctions::statementTexts() {
    QStringList out;
    for (const char* sql : kSql) out << QString::fromUtf8(sql);
    return out;
}

bool HostFunctions::installed(sqlite3* db) { return stateOf(db) != nullptr; }

QString HostFunctions::sessionUser(sqlite3* db) {
    State* s = stateOf(db);
    return s ? s->user : QString();
}

QString HostFunctions::enabledRole(sqlite3* db) {
    State* s = stateOf(db);
    return s ? s->role : QString();
}

}  // namespace hostdb
