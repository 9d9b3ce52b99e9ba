/*
 * Lays the report's position on several dates side by side. calcula reruns the report's position
 * statement once per earlier date through a temporary query and reads one row per date into a
 * column, with the report's own date last. Every column holds its figures in the order of
 * linhas(), and coluna, json and deJson all rely on that order. deJson rebuilds only the columns,
 * so variations are always recomputed from them.
 */
#include "src/report/ResultadoFinanceiroComparativo.h"

#include "platform/app/Exception.h"
#include "platform/app/OleDate.h"
#include "platform/data/Query.h"
#include "platform/data/TempQuery.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace fin080 {

const std::vector<ResultadoFinanceiroComparativo::Linha>& ResultadoFinanceiroComparativo::linhas() {
    // This order is the order of every Coluna's valores and of the snapshot's rows; each campo
    // must be a column of the position statement, since coluna reads it by name.
    static const std::vector<Linha> l = {
        {"SALDO_CAIXA", QStringLiteral("Caixa")},
        {"SALDO_BANCO", QStringLiteral("Bancos")},
        {"SALDO_TITULO_RECEBER", QStringLiteral("Títulos a Receber")},
        {"SALDO_CHEQUE_PRE", QStringLiteral("Cheques a Receber")},
        {"SALDO_ADIANTAMENTO_FORNECEDOR", QStringLiteral("Adiantamento Fornecedores")},
        {"SALDO_ESTOQUE_PRODUTO", QStringLiteral("Estoque Produtos")},
        {"SALDO_ESTOQUE_MATERIAL", QStringLiteral("Estoque Materiais")},
        {"SALDO_ESTOQUES", QStringLiteral("Estoques")},
        {"SALDO_ATIVO", QStringLiteral("Ativo")},
        {"SALDO_FORNECEDOR_MP", QStringLiteral("Fornecedores MP")},
        {"SALDO_FORNECEDOR_DIVERSOS", QStringLiteral("Fornecedores Diversos")},
        {"SALDO_CHEQUE_COMPENSAR", QStringLiteral("Cheques a Compensar")},
        {"SALDO_ADIANTAMENTO_CLIENTE", QStringLiteral("Adiantamento Clientes")},
        {"SALDO_CREDITO_CLASSIFICAR", QStringLiteral("Credito a Classificar")},
        {"SALDO_PASSIVO", QStringLiteral("Passivo")},
        {"SALDO_DISPONIBILIDADE", QStringLiteral("Disponibilidade")},
    };
    return l;
}

namespace {

// Reads the query's first row, one float per entry of linhas(), so valores[i] belongs to
// linhas()[i].
ResultadoFinanceiroComparativo::Coluna coluna(korva::data::Query& q, double data) {
    ResultadoFinanceiroComparativo::Coluna c;
    c.data = data;
    q.first();
    for (const auto& l : ResultadoFinanceiroComparativo::linhas())
        c.valores.push_back(q.fieldByName(QLatin1String(l.campo)).asFloat());
    return c;
}

}  // namespace

ResultadoFinanceiroComparativo ResultadoFinanceiroComparativo::calcula(korva::data::Query& posicao, std::vector<double> datas) {
    const double base = posicao.paramByName(QStringLiteral("DATA_BASE")).asFloat();
    // Sorting and dropping duplicates make the columns ascending and apply the limit to distinct
    // dates: {d3, d1, d1} becomes {d1, d3}.
    std::sort(datas.begin(), datas.end());
    datas.erase(std::unique(datas.begin(), datas.end()), datas.end());
    if (datas.size() > size_t(kMaximoDatas))
        throw korva::app::Exception(QStringLiteral("Compare com até %1 datas anteriores.").arg(kMaximoDatas));
    ResultadoFinanceiroComparativo r;
    korva::data::TempQuery q(posicao.databaseName());
    q->setSql(posicao.sql());
    // Dates are checked in ascending order, so a date not before the base throws after the earlier
    // ones have already run, and the partial result is discarded.
    for (double data : datas) {
        if (data >= base)
            throw korva::app::Exception(QStringLiteral("A data %1 não é anterior à data base.")
                                            .arg(korva::app::OleDate::toDateTime(data).date().toString(QStringLiteral("dd/MM/yyyy"))));
        // The same statement with the same parameters, on another date.
        for (int i = 0; i < posicao.paramCount(); ++i) {
            const korva::data::Param& p = posicao.param(i);
            q->paramByName(p.name()).setValue(p.value(), p.type());
        }
        // DATA_BASE was copied with the other parameters and is replaced here, so only the date
        // differs from the report's run.
        q->paramByName(QStringLiteral("DATA_BASE")).setAsDate(data);
        // Closing first makes open run the statement again with the new date instead of keeping
        // the previous rows.
        q->close();
        q->open();
        r.colunas_.push_back(coluna(*q, data));
    }
    // The report's statement is not rerun: its row, on its own DATA_BASE, becomes the last column.
    r.colunas_.push_back(coluna(posicao, base));
    return r;
}

double ResultadoFinanceiroComparativo::variacao(size_t linha, size_t c) const {
    // The last column minus column c: 150 now against 100 earlier gives 50.
    return colunas_.back().valores[linha] - colunas_[c].valores[linha];
}

std::optional<double> ResultadoFinanceiroComparativo::percentual(size_t linha, size_t c) const {
    const double antes = colunas_[c].valores[linha];
    // Below half a cent the earlier value counts as zero and no percent is given. Dividing by its
    // size keeps the sign of the change: from -100 to -50 gives +50%.
    if (std::abs(antes) < 0.005) return std::nullopt;
    return variacao(linha, c) / std::abs(antes) * 100;
}

QJsonObject ResultadoFinanceiroComparativo::json() const {
    auto iso = [](double d) { return korva::app::OleDate::toDateTime(d).date().toString(Qt::ISODate); };
    QJsonArray datas;
    for (const Coluna& c : colunas_) datas.append(iso(c.data));
    QJsonArray rows;
    const auto& l = linhas();
    for (size_t i = 0; i < l.size(); ++i) {
        QJsonArray valores, variacoes;
        for (const Coluna& c : colunas_) valores.append(c.valores[i]);
        // Every column but the last gets a variation, since the last is the date it is measured
        // from.
        for (size_t c = 0; c + 1 < colunas_.size(); ++c) {
            const auto pct = percentual(i, c);
            variacoes.append(QJsonObject{{"date", iso(colunas_[c].data)},
                                         {"amount", variacao(i, c)},
                                         {"percent", pct ? QJsonValue(*pct) : QJsonValue(QJsonValue::Null)}});
        }
        rows.append(QJsonObject{{"caption", l[i].rotulo}, {"field", QLatin1String(l[i].campo)}, {"values", valores}, {"variation", variacoes}});
    }
    return QJsonObject{{"dates", datas}, {"rows", rows}};
}

ResultadoFinanceiroComparativo ResultadoFinanceiroComparativo::deJson(const QJsonObject& json) {
    ResultadoFinanceiroComparativo r;
    const QJsonArray datas = json.value(QLatin1String("dates")).toArray();
    const QJsonArray rows = json.value(QLatin1String("rows")).toArray();
    // Rows are matched to linhas() by position, not by "field"; captions and variations in the
    // snapshot are not read.
    if (datas.isEmpty() || rows.size() != qsizetype(linhas().size()))
        throw korva::app::Exception(QStringLiteral("O comparativo do instantâneo está incompleto."));
    for (qsizetype c = 0; c < datas.size(); ++c) {
        const QDate d = QDate::fromString(datas[c].toString(), Qt::ISODate);
        if (!d.isValid()) throw korva::app::Exception(QStringLiteral("O comparativo do instantâneo tem uma data inválida."));
        Coluna col;
        col.data = korva::app::OleDate::fromDate(d);
        for (const QJsonValue& row : rows) {
            const QJsonArray valores = row.toObject().value(QLatin1String("values")).toArray();
            // Each row needs one numeric value per date; otherwise the whole snapshot is refused.
            if (valores.size() != datas.size() || !valores[c].isDouble())
                throw korva::app::Exception(QStringLiteral("O comparativo do instantâneo está incompleto."));
            col.valores.push_back(valores[c].toDouble());
        }
        r.colunas_.push_back(std::move(col));
    }
    return r;
}

}  // namespace fin080
