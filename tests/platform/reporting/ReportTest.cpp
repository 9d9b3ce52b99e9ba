/*
 * Tests the report layout engine by printing into a RecordingDevice and checking the draw commands
 * it records. The tests cover text alignment and clipping, stretching memos, groups and totals,
 * sub-reports that shift and break across pages, page breaks, headers and footers, check marks,
 * lookup by name, visibility, regions, drawing elements, value formats, status messages and
 * failures. Positions are in millimetres, with the 6.35 mm page margin added to each design
 * coordinate, and are compared within 0.01 mm. The fixture switches the library format to comma
 * decimals and dot thousands and resets the clock source after each test.
 */
#include "platform/app/Clock.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"
#include "platform/reporting/CheckBox.h"
#include "platform/reporting/DBCalc.h"
#include "platform/reporting/DBMemo.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/Image.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Line.h"
#include "platform/reporting/Memo.h"
#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/RecordingDevice.h"
#include "platform/reporting/Region.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/Shape.h"
#include "platform/reporting/SubReport.h"
#include "platform/reporting/SystemVariable.h"
#include "platform/reporting/TextMetrics.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace korva::reporting;
using korva::app::FormatSettings;

namespace {

// The page margin added to every design coordinate in the expected positions.
constexpr double kMargin = 6.35;
constexpr double kTolerance = 0.01;

// std::get throws if the item holds another kind of command, so a test that finds the wrong kind
// of item fails.
TextCommand asText(const RecordingDevice::Item& item) { return std::get<TextCommand>(item.command); }

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = FormatSettings::library();
        FormatSettings::library().decimalSeparator = u',';
        FormatSettings::library().thousandSeparator = u'.';
    }
    void TearDown() override {
        FormatSettings::library() = saved_;
        korva::app::Clock::setSource({});
    }

    // Builds a two-column pipeline from (group, value) pairs; an empty list gives a pipeline with
    // no rows.
    static MemoryPipeline amounts(std::initializer_list<std::pair<const char*, double>> rows) {
        MemoryPipeline p({{"GRUPO", FieldType::Text}, {"VALOR", FieldType::Float}});
        for (const auto& [group, value] : rows) p.addRow({QString::fromUtf8(group), value});
        return p;
    }

    // The device is returned so its recorded items outlive the run.
    RecordingDevice print(Report& report) {
        RecordingDevice device;
        report.printTo(device);
        return device;
    }

    FormatSettings saved_;
};

TEST_F(ReportTest, TextsEndStartOrCentreAtTheirPosition) {
    Report report;
    MemoryPipeline data = amounts({{"A", -1234.5}});
    report.setPipeline(&data);
    Band& summary = report.summary();
    summary.setHeight(20);
    // rightTo makes the text end at 90.2 mm; its top is 1.2 mm into the band.
    summary.add<DBText>("right", "VALOR", Place::rightTo(90.2, 21.2 - 20), reportFont(10), "#,0.00;(#,0.00)");
    summary.add<Label>("left", "Caixa", Place::at(22.0, 2));
    // The box spans 183.1 to 197.7 mm, so the text is centred on 183.1 + 14.6 / 2 = 190.4.
    summary.add<Label>("centre", "FIN080", Place::box(183.1, 5, 14.6, 5.0, Align::Center), reportFont(9, Bold));
    // The right edge of this box is 54.2 + 36 = 90.2, the same x as the rightTo above.
    summary.add<DBText>("boxed", "VALOR", Place::box(54.2, 8, 36.0, 4, Align::Right), reportFont(10), "#,0.00;-#,0.00");

    RecordingDevice out = print(report);

    const TextCommand right = asText(out.text("(1.234,50)"));
    EXPECT_NEAR(RecordingDevice::textRight(right), kMargin + 90.2, kTolerance);
    // A start more than 10 mm before the end shows that the text grows leftward from its position.
    EXPECT_LT(RecordingDevice::textLeft(right), kMargin + 90.2 - 10);
    const TextCommand left = asText(out.text("Caixa"));
    EXPECT_NEAR(RecordingDevice::textLeft(left), kMargin + 22.0, kTolerance);
    const TextCommand centre = asText(out.text("FIN080"));
    EXPECT_NEAR((RecordingDevice::textLeft(centre) + RecordingDevice::textRight(centre)) / 2, kMargin + 183.1 + 7.3, kTolerance);
    const TextCommand boxed = asText(out.text("-1.234,50"));
    EXPECT_NEAR(RecordingDevice::textRight(boxed), kMargin + 90.2, kTolerance);
}

TEST_F(ReportTest, ATextColumnStopsAtItsBoxButAnAmountIsNeverCut) {
    Report report;
    MemoryPipeline data({{"RAZAO_SOCIAL", FieldType::Text}, {"VALOR", FieldType::Float}});
    data.addRow({QStringLiteral("Comércio de Materiais de Construção Irmãos Albuquerque e Filhos Ltda"), 123456789.5});
    report.setPipeline(&data);
    report.detail().setHeight(4);
    // The third value gives the column a width of 72.8 mm, so the name ends before 122.5 mm.
    report.detail().add<DBText>("name", "RAZAO_SOCIAL", Place::at(49.7, 0, 72.8), reportFont(8));
    // The box is only 10 mm wide, yet the amount prints whole and still ends at its right edge,
    // 160 mm.
    report.detail().add<DBText>("value", "VALOR", Place::box(150, 0, 10, 4, Align::Right), reportFont(8), "#,0.00;-#,0.00");

    RecordingDevice out = print(report);

    const TextCommand name = asText(out.byElement("name").at(0));
    EXPECT_TRUE(name.text.startsWith(QStringLiteral("Comércio de Materiais")));
    EXPECT_LT(name.text.size(), 68);
    EXPECT_LE(RecordingDevice::textRight(name), kMargin + 49.7 + 72.8);
    EXPECT_GT(RecordingDevice::textRight(name), kMargin + 49.7 + 72.8 - 3);  // cut at the edge, not before
    const TextCommand value = asText(out.byElement("value").at(0));
    EXPECT_EQ(value.text, "123.456.789,50");
    EXPECT_NEAR(RecordingDevice::textRight(value), kMargin + 160, kTolerance);
}

TEST_F(ReportTest, AStretchingMemoPushesItsBandAndWhatFollows) {
    Report report;
    MemoryPipeline data({{"TEXTO", FieldType::Text}});
    const QString longText = QStringLiteral("uma descrição longa o bastante para ocupar várias linhas do memo estreito");
    data.addRow({longText});
    data.addRow({QStringLiteral("curta")});
    report.setPipeline(&data);
    report.detail().setHeight(5);
    // The band can grow, so a stretched memo moves every band below it down.
    report.detail().setGrowsWithContent(true);
    auto& memo = report.detail().add<DBMemo>("memo", "TEXTO", Place::at(10, 1, 30, 4), reportFont(8));
    // Stretch lets the memo print every wrapped line instead of only those its 4 mm box holds.
    memo.setStretch(true);
    report.summary().add<Label>("after", "fim", Place::at(0, 0));

    RecordingDevice out = print(report);

    const QFont font = reportFont(8);
    const double line = TextMetrics::lineHeight(font);
    const int lines = int(TextMetrics::wrap(font, longText, 30).size());
    ASSERT_GE(lines, 3);
    const auto memoLines = out.byElement("memo");
    // The long text's wrapped lines plus one line for "curta".
    ASSERT_EQ(int(memoLines.size()), lines + 1);
    for (const auto& item : memoLines) EXPECT_LE(TextMetrics::width(font, asText(item).text), 30 + kTolerance);

    const double firstTop = kMargin + 1;
    const double secondBand = kMargin + 1 + lines * line;  // the band ends where the memo does
    EXPECT_NEAR(asText(memoLines.front()).box.top(), firstTop, kTolerance);
    // "curta" sits 1 mm into its band, the memo's design offset.
    EXPECT_NEAR(asText(out.text("curta")).box.top(), secondBand + 1, kTolerance);
    EXPECT_NEAR(asText(out.text("fim")).box.top(), secondBand + 5, kTolerance);  // "curta" fits the design height
}

// The box is 0.1 mm taller than two lines, so exactly two lines fit and the rest is dropped.
TEST_F(ReportTest, AMemoThatDoesNotStretchPrintsOnlyTheLinesItsBoxHolds) {
    Report report;
    report.detail().setHeight(10);
    const QFont font = reportFont(8);
    const double line = TextMetrics::lineHeight(font);
    report.detail().add<Memo>("memo", QStringLiteral("um dois três quatro cinco seis sete oito nove dez onze doze"),
                              Place::at(0, 0, 15, 2 * line + 0.1), font);

    RecordingDevice out = print(report);

    EXPECT_EQ(out.byElement("memo").size(), 2u);
}

TEST_F(ReportTest, GroupFooterSumsItsGroupAndTheSummarySumsAll) {
    Report report;
    MemoryPipeline data = amounts({{"A", 1.5}, {"A", 2.25}, {"B", 10}, {"C", -0.5}});
    report.setPipeline(&data);
    Group& group = report.addGroup("GRUPO");
    group.header().setHeight(5);
    group.header().add<DBText>("heading", "GRUPO", Place::at(0, 0), reportFont(10, Bold));
    group.footer().setHeight(5);
    group.footer().add<Label>("total", "Total", Place::rightTo(12, 0), reportFont(8, Bold));
    group.footer().add<DBCalc>("sum", "VALOR", Place::rightTo(183.4, 0), reportFont(8, Bold), "#,0.00;-#,0.00");
    report.detail().setHeight(4);
    report.detail().add<DBText>("value", "VALOR", Place::rightTo(183.4, 0), reportFont(8), "#,0.00;-#,0.00");
    report.summary().setHeight(5);
    report.summary().add<DBCalc>("grand", "VALOR", Place::rightTo(183.4, 0), reportFont(8), "#,0.00");

    RecordingDevice out = print(report);

    std::vector<QString> order;
    for (const auto& item : out.texts()) order.push_back(asText(item).text);
    // For each group the order is its header, its details, then the footer label and sum. A is 1.5
    // + 2.25 = 3.75, and the summary adds every row to 13.25.
    const std::vector<QString> expected{"A", "1,50", "2,25", "Total", "3,75", "B", "10,00", "Total", "10,00",
                                        "C", "-0,50", "Total", "-0,50", "13,25"};
    EXPECT_EQ(order, expected);
    // Each band follows the one before it.
    EXPECT_NEAR(asText(out.byElement("sum")[0]).box.top(), kMargin + 5 + 4 + 4, kTolerance);
}

TEST_F(ReportTest, AnEmptyPipelinePrintsNoGroupsDetailsOrTotals) {
    Report report;
    MemoryPipeline data = amounts({});
    report.setPipeline(&data);
    Group& group = report.addGroup("GRUPO");
    group.header().setHeight(5);
    group.header().add<Label>("heading", "Cabeçalho", Place::at(0, 0));
    group.footer().setHeight(5);
    group.footer().add<DBCalc>("sum", "VALOR", Place::at(0, 0));
    report.detail().setHeight(4);
    report.detail().add<DBText>("value", "VALOR", Place::at(0, 0));
    report.summary().add<Label>("end", "fim", Place::at(0, 0));

    RecordingDevice out = print(report);

    // With no rows, neither the group bands nor the detail print, and only the summary's label
    // remains.
    ASSERT_EQ(out.texts().size(), 1u);
    EXPECT_EQ(asText(out.texts()[0]).text, "fim");
}

// Two sub-reports in a growing summary: a at 10 mm and b at 20 mm, each 5 mm high in the design,
// with b set to shift relative to a.
struct SubReportFixture {
    MemoryPipeline first = MemoryPipeline({{"N", FieldType::Integer}});
    MemoryPipeline second = MemoryPipeline({{"N", FieldType::Integer}});
    Report report;
    SubReport* a;
    SubReport* b;

    SubReportFixture(int firstRows, int secondRows) {
        for (int i = 1; i <= firstRows; ++i) first.addRow({i});
        for (int i = 1; i <= secondRows; ++i) second.addRow({100 + i});
        report.summary().setHeight(50);
        report.summary().setGrowsWithContent(true);
        a = &report.summary().add<SubReport>("a", 0, 10, report.printableWidth(), 5);
        a->report().setPipeline(&first);
        a->report().detail().setHeight(4);
        a->report().detail().add<DBText>("aValue", "N", Place::at(2, 0));
        b = &report.summary().add<SubReport>("b", 0, 20, report.printableWidth(), 5);
        b->report().setPipeline(&second);
        b->report().title().setHeight(3);
        b->report().title().add<Label>("bTitle", "Bloco B", Place::at(0, 0));
        b->report().detail().setHeight(4);
        b->report().detail().add<DBText>("bValue", "N", Place::at(2, 0));
        // b follows a, keeping the 5 mm design gap between a's bottom at 15 and b's top at 20.
        b->setShiftRelativeTo(a);
    }
};

TEST_F(ReportTest, ASubReportPlacedBelowAnotherFollowsItWhenThatOnePrints) {
    SubReportFixture f(6, 2);
    RecordingDevice shifted = print(f.report);
    // a: 6 lines of 4 mm from 10; b keeps the design gap of 5 mm below a's end.
    EXPECT_NEAR(asText(shifted.text("6")).box.top(), kMargin + 10 + 5 * 4, kTolerance);
    EXPECT_NEAR(asText(shifted.text("Bloco B")).box.top(), kMargin + 10 + 6 * 4 + 5, kTolerance);
    EXPECT_NEAR(asText(shifted.text("101")).box.top(), kMargin + 10 + 6 * 4 + 5 + 3, kTolerance);

    // While a is hidden, b stays at its design position of 20 mm.
    f.a->setVisible(false);
    RecordingDevice fixed = print(f.report);
    EXPECT_TRUE(fixed.byElement("aValue").empty());
    EXPECT_NEAR(asText(fixed.text("Bloco B")).box.top(), kMargin + 20, kTolerance);

    f.a->setVisible(true);
    // With no shift, b keeps its design position even though a's lines run over it.
    f.b->setShiftRelativeTo(nullptr);
    RecordingDevice overlapping = print(f.report);
    EXPECT_NEAR(asText(overlapping.text("Bloco B")).box.top(), kMargin + 20, kTolerance);
}

TEST_F(ReportTest, ALongSubReportBreaksBetweenItsLinesAcrossPages) {
    SubReportFixture f(150, 3);
    f.report.header().setHeight(12);
    f.report.header().add<Label>("title", "Relatório", Place::at(0, 2));
    f.report.footer().setHeight(5);
    f.report.footer().add<Label>("pageCaption", "Página:", Place::at(170, 1));
    f.report.footer().add<SystemVariable>("page", SystemVariable::PageNumber, Place::at(190, 1));

    RecordingDevice out = print(f.report);

    const double bodyTop = kMargin + 12;
    const double limit = 297 - kMargin - 5;
    // The 4 mm lines of a that fit between a's top (18.35 + 10) and the footer limit at 285.65:
    // 257.3 / 4 gives 64.
    const int perFirstPage = int((limit - bodyTop - 10) / 4);
    ASSERT_EQ(out.pageCount(), 3);
    const auto pageNumbers = out.byElement("page");
    ASSERT_EQ(pageNumbers.size(), 3u);
    for (int page = 1; page <= out.pageCount(); ++page) {
        EXPECT_NO_THROW(out.text("Relatório", page)) << page;
        const auto number = pageNumbers[size_t(page - 1)];
        EXPECT_EQ(number.page, page);
        EXPECT_EQ(asText(number).text, QString::number(page));
        // The page number sits 1 mm into the footer, which starts at the limit.
        EXPECT_NEAR(asText(number).box.top(), limit + 1, kTolerance);
    }
    EXPECT_EQ(out.text(QString::number(perFirstPage)).page, 1);
    const auto next = out.text(QString::number(perFirstPage + 1));
    EXPECT_EQ(next.page, 2);
    EXPECT_NEAR(asText(next).box.top(), bodyTop, kTolerance);  // continues right under the header
    for (const auto& item : out.items()) {
        // The top of every recorded command, text or drawing, must lie above the bottom margin at
        // 290.65 mm.
        const double bottom = std::visit([](const auto& c) { return commandTop(DrawCommand(c)); }, item.command);
        EXPECT_LT(bottom, 297 - kMargin) << out.dump().toStdString();
    }
    // b still follows a, on the last page.
    EXPECT_EQ(out.text("Bloco B").page, 3);
}

TEST_F(ReportTest, DetailBandsThatDoNotFitMoveToTheNextPage) {
    Report report;
    MemoryPipeline data({{"N", FieldType::Integer}});
    for (int i = 1; i <= 100; ++i) data.addRow({i});
    report.setPipeline(&data);
    report.detail().setHeight(10);
    report.detail().add<DBText>("n", "N", Place::at(0, 0));

    RecordingDevice out = print(report);

    const int perPage = int((297 - 2 * kMargin) / 10);  // 28
    // Rounding up the division puts 100 rows at 28 a page on 4 pages.
    EXPECT_EQ(out.pageCount(), (100 + perPage - 1) / perPage);
    EXPECT_EQ(out.text(QString::number(perPage)).page, 1);
    EXPECT_EQ(out.text(QString::number(perPage + 1)).page, 2);
    // The first row that did not fit starts page 2 at the top margin.
    EXPECT_NEAR(asText(out.text(QString::number(perPage + 1))).box.top(), kMargin, kTolerance);
}

TEST_F(ReportTest, PageHeaderAndFooterShowFieldsOnEveryPage) {
    Report report;
    MemoryPipeline data({{"N", FieldType::Integer}, {"USUARIO", FieldType::Text}});
    // At 6 mm header and 6 mm footer, a page holds (284.3 - 12) / 10 = 27 ten-millimetre rows, so
    // 40 rows take two pages.
    for (int i = 1; i <= 40; ++i) data.addRow({i, "KORVA"});
    report.setPipeline(&data);
    report.header().setHeight(6);
    report.header().add<DBText>("first", "N", Place::at(0, 0));
    report.footer().setHeight(6);
    report.footer().add<DBText>("user", "USUARIO", Place::at(0, 0));
    report.detail().setHeight(10);

    RecordingDevice out = print(report);
    ASSERT_EQ(out.pageCount(), 2);
    const auto users = out.byElement("user");
    ASSERT_EQ(users.size(), 2u) << "the last page's footer prints too";
    for (const auto& u : users) EXPECT_EQ(asText(u).text, "KORVA");
    const auto headers = out.byElement("first");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(asText(headers[0]).text, "1") << "the header shows the record the page starts with";
}

TEST_F(ReportTest, CheckMarksPrintTheirStateAsTheyAreSetBeforePrinting) {
    Report report;
    report.header().setHeight(40);
    report.header().add<CheckBox>("chkX", QRectF(22.0, 32.5, 2.6, 2.6));
    report.header().add<CheckBox>("chkY", QRectF(30.7, 32.5, 2.6, 2.6));
    bool tickX = true;
    report.setBeforePrint([&] {
        report.element<CheckBox>("chkX").setChecked(tickX);
        // "CHKY" finds chkY, so lookup by name ignores case.
        report.element<CheckBox>("CHKY").setChecked(!tickX);
    });

    RecordingDevice first = print(report);
    const auto x = std::get<CheckMarkCommand>(first.byElement("chkX").at(0).command);
    const auto y = std::get<CheckMarkCommand>(first.byElement("chkY").at(0).command);
    EXPECT_TRUE(x.checked);
    EXPECT_FALSE(y.checked);
    EXPECT_NEAR(x.rect.left(), kMargin + 22.0, kTolerance);
    EXPECT_NEAR(x.rect.top(), kMargin + 32.5, kTolerance);

    tickX = false;  // every print run runs the before-print step again
    RecordingDevice second = print(report);
    EXPECT_FALSE(std::get<CheckMarkCommand>(second.byElement("chkX").at(0).command).checked);
    EXPECT_TRUE(std::get<CheckMarkCommand>(second.byElement("chkY").at(0).command).checked);
}

TEST_F(ReportTest, ElementsAreFoundByNameThroughRegionsAndSubReports) {
    Report report;
    auto& region = report.summary().add<Region>("region", QRectF(0, 0, 197.3, 90));
    region.add<Label>("ppEmpresa", "-", Place::at(22, 20.4));
    auto& sub = report.summary().add<SubReport>("ppSubReport1", 0, 92.6, 197.3);
    sub.report().summary().add<Label>("ppLongo", "Longo Prazo", Place::at(0, 2.9));

    // Lookup reaches into a region, ignores case and returns the very element the region holds.
    EXPECT_EQ(&report.element<Label>("PPEMPRESA"), region.elements().find("ppEmpresa"));
    EXPECT_EQ(report.element<Label>("ppLongo").caption(), "Longo Prazo");
    EXPECT_EQ(report.findElement("nothing"), nullptr);
    // findElement returns null for an unknown name, while element throws, both for an unknown name
    // and for a name whose element has another type.
    EXPECT_THROW(report.element<Label>("nothing"), korva::app::Exception);
    EXPECT_THROW(report.element<CheckBox>("ppEmpresa"), korva::app::Exception);
}

TEST_F(ReportTest, HiddenElementsAndBandsPrintNothing) {
    Report report;
    report.summary().setHeight(10);
    // The region is drawn with a 0.75 pt frame.
    auto& region = report.summary().add<Region>("region", QRectF(0, 0, 100, 10), 0.75);
    region.add<Label>("inside", "dentro", Place::at(1, 1));
    report.summary().add<Label>("outside", "fora", Place::at(120, 1));
    report.footer().setHeight(5);
    report.footer().add<Label>("foot", "rodapé", Place::at(0, 0));

    // Hiding the region hides the label inside it, and hiding the footer band hides its label,
    // leaving only "fora".
    region.setVisible(false);
    report.footer().setVisible(false);
    RecordingDevice out = print(report);

    ASSERT_EQ(out.items().size(), 1u) << out.dump().toStdString();
    EXPECT_EQ(asText(out.items()[0]).text, "fora");
}

TEST_F(ReportTest, RegionsPlaceTheirElementsFromTheirCornerAndDrawUnderThem) {
    Report report;
    report.summary().setHeight(100);
    auto& region = report.summary().add<Region>("region", QRectF(5, 40, 100, 20), 0.75, QColor(240, 240, 240));
    region.add<Label>("inside", "dentro", Place::at(1, 2));

    RecordingDevice out = print(report);

    // The region's box comes before its label, so it is drawn underneath.
    ASSERT_EQ(out.items().size(), 2u);
    const auto box = std::get<BoxCommand>(out.items()[0].command);
    EXPECT_EQ(box.rect, QRectF(kMargin + 5, kMargin + 40, 100, 20));
    EXPECT_EQ(box.fill, QColor(240, 240, 240));
    // The label's (1, 2) is measured from the region's corner (5, 40), giving 6 and 42 plus the
    // margin.
    EXPECT_EQ(asText(out.items()[1]).box.topLeft(), QPointF(kMargin + 6, kMargin + 42));
}

TEST_F(ReportTest, DrawingElementsKeepTheirGeometryInMillimetres) {
    Report report;
    report.header().setHeight(50.5);
    report.header().add<Line>("rule", Line::horizontal(0, 18.8, 197.4), 0.75);
    report.header().add<Shape>("code", QRectF(183.1, 45.0, 14.6, 5.0), 0, QColor(215, 215, 215));
    auto& logo = report.header().add<Image>("ppImgLogo", QRectF(0, 0.3, 37.6, 18.3));
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    logo.setPicture(picture);

    RecordingDevice out = print(report);

    const auto rule = std::get<LineCommand>(out.byElement("rule").at(0).command);
    // The rule spans x 0 to 197.4 at y 18.8, each point shifted by the margin.
    EXPECT_EQ(rule.line, QLineF(kMargin, kMargin + 18.8, kMargin + 197.4, kMargin + 18.8));
    EXPECT_DOUBLE_EQ(rule.widthPt, 0.75);
    const auto code = std::get<BoxCommand>(out.byElement("code").at(0).command);
    // A frame width of 0 leaves only the fill.
    EXPECT_EQ(code.frameWidthPt, 0);
    EXPECT_EQ(code.fill, QColor(215, 215, 215));
    const auto pic = std::get<PictureCommand>(out.byElement("ppImgLogo").at(0).command);
    EXPECT_EQ(pic.rect, QRectF(kMargin, kMargin + 0.3, 37.6, 18.3));

    logo.clear();  // no logo: nothing prints in its place
    EXPECT_TRUE(print(report).byElement("ppImgLogo").empty());
}

TEST_F(ReportTest, FieldsAndSystemVariablesUseTheLibraryFormats) {
    // A fixed clock makes the print-date variables predictable; TearDown resets the source.
    korva::app::Clock::setSource([] { return korva::app::OleDate::fromYmd(2024, 3, 5, 14, 7, 30); });
    Report report;
    MemoryPipeline data({{"DATA", FieldType::Date}, {"QTDE", FieldType::Float}, {"CODIGO", FieldType::Integer},
                         {"NOME", FieldType::Text}});
    // The empty QVariant is a NULL name.
    data.addRow({korva::app::OleDate::fromYmd(2023, 12, 31), 1234.5678, 42, QVariant()});
    report.setPipeline(&data);
    Band& d = report.detail();
    d.setHeight(5);
    d.add<DBText>("date", "DATA", Place::at(0, 0), reportFont(8), "dd/mm/yyyy");
    // Three decimals round 1234.5678 to "1.234,568".
    d.add<DBText>("qty", "QTDE", Place::at(30, 0), reportFont(8), "#,0.000;-#,0.000");
    d.add<DBText>("code", "CODIGO", Place::at(60, 0), reportFont(8));
    d.add<DBText>("name", "NOME", Place::at(90, 0), reportFont(8));
    d.add<SystemVariable>("printed", SystemVariable::PrintDateTime, Place::at(120, 0), reportFont(8));
    d.add<SystemVariable>("day", SystemVariable::PrintDate, Place::at(160, 0), reportFont(8));

    RecordingDevice out = print(report);

    EXPECT_NO_THROW(out.text("31/12/2023"));
    EXPECT_NO_THROW(out.text("1.234,568"));
    EXPECT_NO_THROW(out.text("42"));
    // The date-time variable prints hours and minutes and drops the seconds.
    EXPECT_NO_THROW(out.text("05/03/2024 14:07"));
    EXPECT_NO_THROW(out.text("05/03/2024"));
    EXPECT_TRUE(out.byElement("name").empty());  // NULL prints nothing
}

TEST_F(ReportTest, StatusTellsWhichPageIsBeingGenerated) {
    Report report;
    MemoryPipeline data({{"N", FieldType::Integer}});
    for (int i = 0; i < 60; ++i) data.addRow({i});
    report.setPipeline(&data);
    report.detail().setHeight(10);
    report.detail().add<DBText>("n", "N", Place::at(0, 0));
    QSignalSpy status(&report, &Report::statusChanged);

    RecordingDevice out = print(report);

    ASSERT_EQ(out.pageCount(), 3);
    QStringList texts;
    for (const auto& args : status) texts << args.at(0).toString();
    // One message for each page, then an empty status when the run ends.
    EXPECT_EQ(texts, QStringList({"Gerando página 1...", "Gerando página 2...", "Gerando página 3...", ""}));
    EXPECT_EQ(report.pages()->size(), 3u);
}

// A pipeline that fails at a given record, as a query can.
class FailingPipeline : public MemoryPipeline {
public:
    explicit FailingPipeline(int failAt) : MemoryPipeline({{"N", FieldType::Integer}}), failAt_(failAt) {
        for (int i = 0; i < 100; ++i) addRow({i});
    }
    // Counts reads and throws on the failAt-th call before the base class advances. first() resets
    // the count, so each run starts afresh.
    void next() override {
        if (++read_ == failAt_) throw korva::app::Exception("ORA-01013: user requested cancel of current operation");
        MemoryPipeline::next();
    }
    void first() override {
        read_ = 0;
        MemoryPipeline::first();
    }

private:
    int failAt_;
    int read_ = 0;
};

TEST_F(ReportTest, AFailingRunReachesTheCallerAndHandsOverWhatWasLaidOut) {
    Report report;
    // next throws on its 60th call, after 60 rows have been read: 28 + 28 + 4 rows, touching three
    // pages.
    FailingPipeline data(60);
    report.setPipeline(&data);
    report.detail().setHeight(10);
    report.detail().add<DBText>("n", "N", Place::at(0, 0));

    RecordingDevice out;
    EXPECT_THROW(report.printTo(out), korva::app::Exception);
    // No job completes, yet the partial pages reach the device. The report keeps no pages and
    // clears its status.
    EXPECT_EQ(out.jobs(), 0);
    EXPECT_EQ(out.pageCount(), 3);  // the partial pages
    EXPECT_EQ(report.pages(), nullptr);
    EXPECT_TRUE(report.statusText().isEmpty());
}

TEST_F(ReportTest, AFieldThePipelineDoesNotHaveIsAnError) {
    Report report;
    MemoryPipeline data = amounts({{"A", 1}});
    report.setPipeline(&data);
    report.detail().add<DBText>("missing", "SALDO_CAIXA", Place::at(0, 0));
    RecordingDevice out;
    try {
        report.printTo(out);
        FAIL() << "printed";
    } catch (const korva::app::Exception& e) {
        // The message names the field exactly as the element asked for it.
        EXPECT_EQ(e.message(), "Field 'SALDO_CAIXA' not found");
    }
}

}  // namespace
