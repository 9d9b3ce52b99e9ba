#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace fin080 {

// The report rendered without a window: the very same form is created hidden,
// its controls are set as a user would set them, and the same request runs;
// the result goes to a PDF file, a workbook or, as data, to a JSON file.
class ResultadoFinanceiroArquivo {
public:
    struct Opcoes {
        std::optional<int> empresa;       // default: the session's company
        std::optional<double> data;       // default: the server's date
        std::optional<int> longoPrazo;    // days; none: the option off
        bool contasPagar = true;
        bool contasReceber = true;
        int valorizacao = 0;
        QString tabelaPreco;              // NUMERO_TABELA for valuation 2
        bool materiais = true;
        QString classificacoes = QStringLiteral("XYZ");
        std::optional<int> analitico;     // group index; none: synthetic
        int ordem = 0;
        bool saldoZero = false;
        QString formato;                  // "pdf", "json" or "xlsx"; empty: by the file's extension
    };
    enum Resultado { Ok = 0, Erro = 1, Recusado = 2 };

    // Reads the options of the JSON object ("empresa", "data" as YYYY-MM-DD, "longoPrazo", ...).
    static Opcoes opcoes(const QJsonObject& json);
    // Writes the report to `arquivo` (.pdf, .xlsx, else JSON, unless formato says);
    // "-" is standard output. Refusals of the window
    // (its validation messages, the clock check) give Recusado with the message.
    static Resultado executa(const Opcoes& opcoes, const QString& arquivo, QString* mensagem);
};

}  // namespace fin080
