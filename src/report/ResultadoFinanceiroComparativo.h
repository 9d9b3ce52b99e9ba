#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

namespace korva::data {
class Query;
}

namespace fin080 {

// The position on several base dates side by side: each figure of the summary
// (assets, liabilities, their totals, the available balance) for every date, the
// earlier ones from the report's own position statement run once per date, and
// the variation of the report's date against each earlier one.
class ResultadoFinanceiroComparativo {
public:
    static constexpr int kMaximoDatas = 12;  // earlier dates

    struct Linha {
        const char* campo;  // the position statement's column
        QString rotulo;     // as the summary prints it
    };
    // The summary's figures in print order.
    static const std::vector<Linha>& linhas();

    struct Coluna {
        double data = 0;              // day count
        std::vector<double> valores;  // one per linha
    };

    // The columns of the earlier dates (ascending) and the report's own date last.
    // `posicao` is the report's opened position statement: its row is the last
    // column, and it runs again, with its own parameters, for every earlier date.
    static ResultadoFinanceiroComparativo calcula(korva::data::Query& posicao, std::vector<double> datasAnteriores);
    // Rebuilt from json() (a snapshot).
    static ResultadoFinanceiroComparativo deJson(const QJsonObject& json);

    const std::vector<Coluna>& colunas() const { return colunas_; }
    // The variation of the last date against the earlier date `coluna`: amount, and
    // percent of the earlier value's size (none when that is zero).
    double variacao(size_t linha, size_t coluna) const;
    std::optional<double> percentual(size_t linha, size_t coluna) const;

    // {"dates": [...], "rows": [{"caption", "field", "values", "variation": [{"date", "amount", "percent"}]}]}
    QJsonObject json() const;

private:
    std::vector<Coluna> colunas_;
};

}  // namespace fin080
