// Looks for texts in a long preview: the pages of a 2,000-page listing of
// receivables (a customer, its title, dates and amount on each line) as the viewer
// keeps them, searched the way the preview's find bar searches. Prints, for each
// text, its hits, the time to the first hit (searching from the first page, and
// from the middle one) and the time to every hit, in CPU time of the searching
// thread (the median of the runs). Targets: first hit <= 100 ms, all hits <= 2 s.
//
//   korva_find_bench [--pages N] [--runs R]

#include "bench/common/ThreadCpuTime.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Line.h"
#include "platform/reporting/Pipeline.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SystemVariable.h"
#include "platform/reporting/TextFinder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

using namespace korva::reporting;

namespace {

constexpr double kMargin = 10, kHeader = 16, kDetail = 4, kFooter = 6;
constexpr int kRowsPerPage = int((297 - 2 * kMargin - kHeader - kFooter) / kDetail);

// Customer names as a ledger holds them: accents, capitals, company suffixes.
const char* const kFirst[] = {"Açaí", "João", "José", "Conceição", "Padaria", "Mercado", "Distribuidora", "Comércio",
                              "Transportes", "Laticínios", "Farmácia", "Indústria", "Agropecuária", "Cerâmica", "Açougue"};
const char* const kSecond[] = {"São Jorge", "do Norte", "Brasília", "Irmãos Araújo", "Pão de Mel", "Três Corações",
                               "Guaraná", "Ribeirão", "Paraná", "Itajaí", "Maringá", "Goiânia", "Belém"};
const char* const kSuffix[] = {"Ltda.", "S.A.", "ME", "EIRELI", "& Filhos Ltda."};
// Who appears once in the whole listing, on its last page.
constexpr const char* kRare = "Cooperativa Agroindustrial Nhandú";

struct Column {
    const char* caption;
    const char* field;
    FieldType type;
    double left, width;
    Align align;
    const char* mask;
};
const Column kColumns[] = {
    {"Cliente", "CODIGO", FieldType::Integer, 0, 14, Align::Right, ""},
    {"Razão Social", "NOME", FieldType::Text, 17, 78, Align::Left, ""},
    {"Título", "TITULO", FieldType::Text, 97, 22, Align::Left, ""},
    {"Emissão", "EMISSAO", FieldType::Date, 121, 18, Align::Left, "dd/mm/yyyy"},
    {"Vencimento", "VENCIMENTO", FieldType::Date, 141, 18, Align::Left, "dd/mm/yyyy"},
    {"Valor", "VALOR", FieldType::Float, 160, 30, Align::Right, "#,0.00;(#,0.00)"},
};
constexpr int kColumnCount = int(std::size(kColumns));

class Receivables : public Pipeline {
public:
    explicit Receivables(int rows) : rows_(rows) {}
    void first() override { row_ = 0; }
    void next() override { ++row_; }
    bool eof() const override { return row_ >= rows_; }
    FieldType fieldType(const QString& field) const override { return kColumns[indexOf(field)].type; }
    QVariant value(const QString& field) const override {
        const int customer = (row_ * 7919) % 4999;  // the same customers come back across the pages
        switch (indexOf(field)) {
        case 0: return 1000 + customer;
        case 1:
            if (row_ == rows_ - 1) return QString::fromUtf8(kRare);
            return QStringLiteral("%1 %2 %3")
                .arg(QString::fromUtf8(kFirst[customer % std::size(kFirst)]), QString::fromUtf8(kSecond[customer % std::size(kSecond)]),
                     QString::fromUtf8(kSuffix[customer % std::size(kSuffix)]));
        case 2: return QStringLiteral("NF %1/%2").arg(20000 + row_).arg(row_ % 6 + 1);
        case 3: return 45000.0 + row_ % 365;
        case 4: return 45030.0 + row_ % 365;
        default: return (row_ % 5 ? 1 : -1) * (row_ * 13.37 + 0.005);
        }
    }

private:
    static int indexOf(const QString& field) {
        for (int i = 0; i < kColumnCount; ++i)
            if (field == QLatin1String(kColumns[i].field)) return i;
        return 0;
    }
    int rows_;
    int row_ = 0;
};

void define(Report& report, Pipeline& pipeline) {
    report.setPipeline(&pipeline);
    report.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));
    Band& header = report.header();
    header.setHeight(kHeader);
    header.add<Label>("title", QStringLiteral("Títulos a Receber"), Place::rightTo(190, 1), reportFont(14, Bold));
    for (const Column& c : kColumns)
        header.add<Label>(c.field, QString::fromUtf8(c.caption), Place::box(c.left, 10, c.width, 4, c.align), reportFont(8, Bold));
    header.add<Line>("rule", Line::horizontal(0, 15, 190), 0.75);
    Band& detail = report.detail();
    detail.setHeight(kDetail);
    for (const Column& c : kColumns)
        detail.add<DBText>(c.field, c.field, Place::box(c.left, 0, c.width, kDetail, c.align), reportFont(8), c.mask);
    Band& footer = report.footer();
    footer.setHeight(kFooter);
    footer.add<Label>("pageCaption", QStringLiteral("Página:"), Place::at(165, 1.5), reportFont(8, Bold));
    footer.add<SystemVariable>("page", SystemVariable::PageNumber, Place::at(180, 1.5), reportFont(8, Bold));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of this thread's CPU time that `f` takes (other work on a shared
// machine does not count), the median of `runs`.
double timed(int runs, const std::function<void()>& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const double t0 = korva::bench::threadCpuSeconds();
        f();
        ms.push_back((korva::bench::threadCpuSeconds() - t0) * 1e3);
    }
    return median(ms);
}

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int pages = 2000, runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--pages")) pages = args[i + 1].toInt();
        if (args[i] == QLatin1String("--runs")) runs = std::max(1, args[i + 1].toInt());
    }

    Receivables pipeline(pages * kRowsPerPage);
    Report report;
    define(report, pipeline);
    QElapsedTimer made;
    made.start();
    report.printToDevices();  // kept as the preview keeps them
    const std::shared_ptr<const PageList> kept = report.pages();
    qsizetype texts = 0, characters = 0;
    for (const Page& page : *kept)
        for (const DrawCommand& c : page.commands())
            if (const auto* t = std::get_if<TextCommand>(&c)) {
                ++texts;
                characters += t->text.size();
            }
    std::printf("preview: %d pages, %lld texts, %.1f M characters (made in %.1f s, %.0f MB)\n", int(kept->size()),
                (long long)texts, characters / 1e6, made.nsecsElapsed() / 1e9, peakKb() / 1024.0);
    std::printf("%-40s %9s %12s %12s %12s\n", "text looked for", "hits", "1st (p.1)", "1st (middle)", "all");

    bool met = true;
    const int middle = int(kept->size()) / 2;
    for (const char* query : {"acai", "JOAO", "irmaos araujo ltda", "nf 20400/", "ltda", "a", "cooperativa agroindustrial nhandu",
                              "nowhere in it"}) {
        const QString text = QString::fromUtf8(query);
        size_t hits = 0;
        const double firstFromStart = timed(runs, [&] { TextFinder(kept).findFirst(text, {0, 0, 0}); });
        const double firstFromMiddle = timed(runs, [&] { TextFinder(kept).findFirst(text, {middle, 0, 0}); });
        const double all = timed(runs, [&] { hits = TextFinder(kept).findAll(text).size(); });
        std::printf("%-40s %9zu %9.1f ms %9.1f ms %9.1f ms\n", qPrintable(QLatin1Char('"') + text + QLatin1Char('"')), hits,
                    firstFromStart, firstFromMiddle, all);
        met = met && std::max(firstFromStart, firstFromMiddle) <= 100 && all <= 2000;
    }
    std::printf("targets: first hit <= 100 ms, all hits <= 2000 ms: %s\n", met ? "met" : "NOT MET");
    std::printf("peak memory: %.0f MB\n", peakKb() / 1024.0);
    return 0;
}
