// Renders a long columnar listing to PDF through the report engine and compares it
// with a bare QPdfWriter loop that draws the same strings at the same places. The
// listing runs twice through the engine: as the main report's detail lines, and as
// a sub-report in the summary band whose heading repeats on every page (as the
// report's detail blocks print). Prints pages per second, the ratio engine/bare of
// each (target <= 1.5) and the peak resident memory (target < 300 MB).

#include "bench/common/ThreadCpuTime.h"
#include "platform/app/FormatSettings.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Line.h"
#include "platform/reporting/PdfDevice.h"
#include "platform/reporting/Pipeline.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SubReport.h"
#include "platform/reporting/SystemVariable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace korva::reporting;

namespace {

constexpr double kMargin = 10;
constexpr double kHeader = 16, kDetail = 4, kFooter = 6;
constexpr int kRowsPerPage = int((297 - 2 * kMargin - kHeader - kFooter) / kDetail);

struct Column {
    const char* caption;
    const char* field;
    FieldType type;
    double left, width;
    Align align;
    const char* mask;
};
const Column kColumns[] = {
    {"Código", "CODIGO", FieldType::Integer, 0, 18, Align::Right, ""},
    {"Razão Social", "NOME", FieldType::Text, 21, 80, Align::Left, ""},
    {"Emissão", "EMISSAO", FieldType::Date, 103, 20, Align::Left, "dd/mm/yyyy"},
    {"Qtde", "QTDE", FieldType::Float, 125, 25, Align::Right, "#,0.000;-#,0.000"},
    {"Valor", "VALOR", FieldType::Float, 152, 38, Align::Right, "#,0.00;(#,0.00)"},
};

// The record of row `i`, made on the fly so neither side pays for storing it.
constexpr int kGroupColumn = 5;  // the same for every row: the sub-report's one group
QVariant cell(int row, int column) {
    switch (column) {
    case kGroupColumn: return QStringLiteral("Títulos a Receber");
    case 0: return 1000 + row;
    case 1: return QStringLiteral("Cliente número %1 Comércio e Indústria Ltda").arg(row);
    case 2: return 45000.0 + row % 365;
    case 3: return (row % 97) * 1.125;
    default: return (row % 2 ? -1 : 1) * (row * 13.37 + 0.005);
    }
}

class ListingPipeline : public Pipeline {
public:
    explicit ListingPipeline(int rows) : rows_(rows) {}
    void first() override { row_ = 0; }
    void next() override { ++row_; }
    bool eof() const override { return row_ >= rows_; }
    QVariant value(const QString& field) const override { return cell(row_, indexOf(field)); }
    FieldType fieldType(const QString& field) const override {
        const int i = indexOf(field);
        return i == kGroupColumn ? FieldType::Text : kColumns[i].type;
    }

private:
    static int indexOf(const QString& field) {
        for (int i = 0; i < 5; ++i)
            if (field == QLatin1String(kColumns[i].field)) return i;
        return kGroupColumn;
    }
    int rows_;
    int row_ = 0;
};

void define(Report& report, Pipeline& pipeline) {
    report.setPipeline(&pipeline);
    report.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));
    report.setDocumentName(QStringLiteral("Listagem"));
    Band& header = report.header();
    header.setHeight(kHeader);
    header.add<Label>("title", QStringLiteral("Listagem de Títulos"), Place::rightTo(190, 1), reportFont(14, Bold));
    for (const Column& c : kColumns)
        header.add<Label>(c.field, QString::fromUtf8(c.caption), Place::box(c.left, 10, c.width, 4, c.align), reportFont(8, Bold));
    header.add<Line>("rule", Line::horizontal(0, 15, 190), 0.75);
    Band& detail = report.detail();
    detail.setHeight(kDetail);
    for (const Column& c : kColumns)
        detail.add<DBText>(c.field, c.field, Place::box(c.left, 0, c.width, kDetail, c.align), reportFont(8), c.mask);
    Band& footer = report.footer();
    footer.setHeight(kFooter);
    footer.add<Line>("footRule", Line::horizontal(0, 0, 190), 0.75);
    footer.add<Label>("pageCaption", QStringLiteral("Página:"), Place::at(165, 1.5), reportFont(8, Bold));
    footer.add<SystemVariable>("page", SystemVariable::PageNumber, Place::at(180, 1.5), reportFont(8, Bold));
}

// The same listing as a sub-report in the summary band: the page header keeps the
// title, the column titles move to the heading of the sub-report's group, repeated
// on every page, so a page holds the same lines as the main-body listing.
void defineSubReport(Report& report, Pipeline& pipeline) {
    report.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));
    report.setDocumentName(QStringLiteral("Listagem"));
    Band& header = report.header();
    header.setHeight(9);
    header.add<Label>("title", QStringLiteral("Listagem de Títulos"), Place::rightTo(190, 1), reportFont(14, Bold));
    Band& summary = report.summary();
    summary.setGrowsWithContent(true);
    auto& block = summary.add<SubReport>("listing", 0, 0, 190);
    Report& list = block.report();
    list.setPipeline(&pipeline);
    Group& group = list.addGroup("GRUPO");
    group.setReprintOnNewPage(true);
    Band& heading = group.header();
    heading.setHeight(kHeader - 9);
    for (const Column& c : kColumns)
        heading.add<Label>(c.field, QString::fromUtf8(c.caption), Place::box(c.left, 1, c.width, 4, c.align), reportFont(8, Bold));
    heading.add<Line>("rule", Line::horizontal(0, 6, 190), 0.75);
    Band& detail = list.detail();
    detail.setHeight(kDetail);
    for (const Column& c : kColumns)
        detail.add<DBText>(c.field, c.field, Place::box(c.left, 0, c.width, kDetail, c.align), reportFont(8), c.mask);
    Band& footer = report.footer();
    footer.setHeight(kFooter);
    footer.add<Line>("footRule", Line::horizontal(0, 0, 190), 0.75);
    footer.add<Label>("pageCaption", QStringLiteral("Página:"), Place::at(165, 1.5), reportFont(8, Bold));
    footer.add<SystemVariable>("page", SystemVariable::PageNumber, Place::at(180, 1.5), reportFont(8, Bold));
}

// The same listing drawn by hand: no engine, no page cache.
void bare(const QString& path, int pages) {
    const auto& fs = korva::app::FormatSettings::library();
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
    const double s = 1200 / 25.4;
    auto at = [s](double x, double y, double w, double h) { return QRectF(x * s, y * s, w * s, h * s); };
    auto flags = [](Align a) {
        return int((a == Align::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip);
    };
    const QFont title = reportFont(14, Bold), bold = reportFont(8, Bold), plain = reportFont(8);
    const QFontMetricsF titleMetrics(title, &writer);
    const QString titleText = QStringLiteral("Listagem de Títulos");
    QPainter p(&writer);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen rule(Qt::black, 0.75 * 25.4 / 72 * s, Qt::SolidLine, Qt::FlatCap);
    int row = 0;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) writer.newPage();
        const double top = kMargin;
        p.setFont(title);
        p.setPen(Qt::black);
        const double titleWidth = titleMetrics.horizontalAdvance(titleText) / s;
        p.drawText(at(kMargin + 190 - titleWidth, top + 1, titleWidth, 0), flags(Align::Right), titleText);
        p.setFont(bold);
        for (const Column& c : kColumns) p.drawText(at(kMargin + c.left, top + 10, c.width, 4), flags(c.align), QString::fromUtf8(c.caption));
        p.setPen(rule);
        p.drawLine(QLineF(kMargin * s, (top + 15) * s, (kMargin + 190) * s, (top + 15) * s));
        p.setFont(plain);
        p.setPen(Qt::black);
        double y = top + kHeader;
        for (int r = 0; r < kRowsPerPage; ++r, ++row, y += kDetail) {
            for (int c = 0; c < 5; ++c) {
                const Column& col = kColumns[c];
                const QVariant v = cell(row, c);
                QString text;
                switch (col.type) {
                case FieldType::Integer: text = QString::number(v.toLongLong()); break;
                case FieldType::Date: text = fs.formatDateTime(QString::fromUtf8(col.mask), v.toDouble()); break;
                case FieldType::Float: text = fs.formatFloat(QString::fromUtf8(col.mask), v.toDouble()); break;
                default: text = v.toString();
                }
                p.drawText(at(kMargin + col.left, y, col.width, kDetail), flags(col.align), text);
            }
        }
        const double foot = 297 - kMargin - kFooter;
        p.setPen(rule);
        p.drawLine(QLineF(kMargin * s, foot * s, (kMargin + 190) * s, foot * s));
        p.setPen(Qt::black);
        p.setFont(bold);
        p.drawText(at(kMargin + 165, foot + 1.5, 0, 0), flags(Align::Left), QStringLiteral("Página:"));
        p.drawText(at(kMargin + 180, foot + 1.5, 0, 0), flags(Align::Left), QString::number(page));
    }
    p.end();
}

// Lays the listing out without drawing it (what the engine adds before painting).
class Discard : public Device {
public:
    void addPage(const Page&) override { ++pages; }
    bool keepsPages() const override { return false; }
    void endJob(const Report&, const std::shared_ptr<const PageList>&) override {}
    int pages = 0;
};

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int pages = 2000;
    QString out = QDir::tempPath();
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--pages")) pages = args[i + 1].toInt();
        if (args[i] == QLatin1String("--out")) out = args[i + 1];
    }
    korva::app::FormatSettings::library().decimalSeparator = u',';
    korva::app::FormatSettings::library().thousandSeparator = u'.';
    const QString enginePath = QDir(out).filePath(QStringLiteral("korva_listing_engine.pdf"));
    const QString barePath = QDir(out).filePath(QStringLiteral("korva_listing_bare.pdf"));

    const long before = peakKb();
    QElapsedTimer timer;
    double engineWall = 0, engineCpu = 0;
    {
        ListingPipeline pipeline(pages * kRowsPerPage);
        Report report;
        define(report, pipeline);
        timer.start();
        const double cpu = korva::bench::threadCpuSeconds();
        PdfDevice pdf(enginePath);
        report.printTo(pdf);
        engineCpu = korva::bench::threadCpuSeconds() - cpu;
        engineWall = timer.nsecsElapsed() / 1e9;
    }
    const long enginePeak = peakKb();

    double layoutCpu = 0;
    {
        ListingPipeline pipeline(pages * kRowsPerPage);
        Report report;
        define(report, pipeline);
        Discard discard;
        const double cpu = korva::bench::threadCpuSeconds();
        report.printTo(discard);
        layoutCpu = korva::bench::threadCpuSeconds() - cpu;
        if (discard.pages != pages) {
            std::fprintf(stderr, "expected %d pages, the engine made %d\n", pages, discard.pages);
            return 1;
        }
    }

    // The same rows through a sub-report whose heading repeats on every page.
    double subCpu = 0, subWall = 0;
    int subPages = 0;
    const QString subPath = QDir(out).filePath(QStringLiteral("korva_listing_subreport.pdf"));
    {
        ListingPipeline pipeline(pages * kRowsPerPage);
        Report report;
        defineSubReport(report, pipeline);
        Discard discard;
        report.printTo(discard);
        subPages = discard.pages;
        timer.start();
        const double cpu = korva::bench::threadCpuSeconds();
        PdfDevice pdf(subPath);
        report.printTo(pdf);
        subCpu = korva::bench::threadCpuSeconds() - cpu;
        subWall = timer.nsecsElapsed() / 1e9;
    }
    const long subPeak = peakKb();

    timer.start();
    double bareCpu = korva::bench::threadCpuSeconds();
    bare(barePath, pages);
    bareCpu = korva::bench::threadCpuSeconds() - bareCpu;
    const double bareWall = timer.nsecsElapsed() / 1e9;

    std::printf("listing: %d pages, %d rows, %d texts a page\n", pages, pages * kRowsPerPage, kRowsPerPage * 5 + 4);
    std::printf("engine:  %.2f s CPU (%.2f s wall)  %.0f pages/s CPU  (%lld KB PDF; layout alone %.2f s CPU)\n", engineCpu,
                engineWall, pages / engineCpu, QFile(enginePath).size() / 1024, layoutCpu);
    std::printf("bare:    %.2f s CPU (%.2f s wall)  %.0f pages/s CPU  (%lld KB PDF)\n", bareCpu, bareWall, pages / bareCpu,
                QFile(barePath).size() / 1024);
    std::printf("ratio engine/bare: %.2f CPU, %.2f wall (target <= 1.5)\n", engineCpu / bareCpu, engineWall / bareWall);
    std::printf("sub-report: %d pages, %.2f s CPU (%.2f s wall)  %.0f pages/s CPU  (%lld KB PDF)\n", subPages, subCpu, subWall,
                subPages / subCpu, QFile(subPath).size() / 1024);
    std::printf("ratio sub-report/bare per page: %.2f CPU (target <= 1.5)\n", (subCpu / subPages) / (bareCpu / pages));
    std::printf("peak memory: %.1f MB (before the run %.1f MB; target < 300 MB)\n", enginePeak / 1024.0, before / 1024.0);
    std::printf("peak memory after the sub-report: %.1f MB (target < 300 MB)\n", subPeak / 1024.0);
    QFile::remove(subPath);
    QFile::remove(enginePath);
    QFile::remove(barePath);
    return 0;
}
