#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace korva::reporting {
class Device;
class Pipeline;
class RecordingPipeline;
class Report;
}  // namespace korva::reporting

namespace fin080 {

// A snapshot of a run of the financial result report: everything it printed (the
// run's description, every element's state as the print-time step left it, every
// record of every pipeline, the print time, the comparison), kept in a JSON file
// so that the very same report can be printed again without the database.
class ResultadoFinanceiroInstantaneo {
public:
    // From now until destroyed, the report's pipelines (its own and its
    // sub-reports') keep a copy of what a run reads.
    explicit ResultadoFinanceiroInstantaneo(korva::reporting::Report& ppRelatorio);
    ~ResultadoFinanceiroInstantaneo();
    ResultadoFinanceiroInstantaneo(const ResultadoFinanceiroInstantaneo&) = delete;
    ResultadoFinanceiroInstantaneo& operator=(const ResultadoFinanceiroInstantaneo&) = delete;

    // The last run: `run` describes it (as the JSON output's "run"), `impresso` is
    // its print time, `comparativo` the comparison it printed (empty: none).
    QJsonObject json(const QJsonObject& run, double impresso, const QJsonObject& comparativo) const;

    // Reads a snapshot file; anything that does not read as one throws
    // app::Exception saying what is wrong with it.
    static QJsonObject le(const QString& arquivo);
    // Prints the snapshot again as a PDF: the same pages, with "Reimpressão" and the
    // time `agora` in the footer.
    static void reimprime(const QJsonObject& instantaneo, const QString& arquivo, double agora);
    // The same, on any device.
    static void reimprime(const QJsonObject& instantaneo, korva::reporting::Device& device, double agora);

private:
    korva::reporting::Report& report_;
    struct Gravado {
        QString nome;  // "ppRelatorio" or the sub-report's name
        korva::reporting::Report* report;
        korva::reporting::Pipeline* original;
        std::unique_ptr<korva::reporting::RecordingPipeline> gravador;
    };
    std::vector<Gravado> gravados_;
};

}  // namespace fin080
