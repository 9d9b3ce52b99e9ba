#pragma once

#include "platform/app/Exception.h"

#include <QJsonObject>
#include <QString>
#include <functional>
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
        std::optional<int> ordem;         // index in the group's ordering list; none: its first
        bool saldoZero = false;
        QString formato;                  // "pdf", "json" or "xlsx"; empty: by the file's extension
    };
    enum Resultado { Ok = 0, Erro = 1, Recusado = 2 };
    // A request the report does not take (an option out of its lists, a date that
    // is not one): nothing runs, nothing is written.
    class Recusa : public korva::app::Exception {
    public:
        using Exception::Exception;
    };
    // Hears how a run goes on: the rows printed (or written) and the pages made so far.
    using Progresso = std::function<void(qint64 linhas, int paginas)>;
    static void setProgresso(Progresso progresso);

    // Reads the options of the JSON object ("empresa", "data" as YYYY-MM-DD, "longoPrazo", ...);
    // a value that is none of the report's throws Recusa.
    static Opcoes opcoes(const QJsonObject& json);
    // Writes the report to `arquivo` (.pdf, .xlsx, else JSON, unless formato says);
    // "-" is standard output. Refusals of the window
    // (its validation messages, the clock check) and options the window's lists do
    // not offer (a company, a group, an ordering, a price table) give Recusado with
    // the message. The PDF's document information and the JSON's "run" describe the run.
    static Resultado executa(const Opcoes& opcoes, const QString& arquivo, QString* mensagem);
};

}  // namespace fin080
