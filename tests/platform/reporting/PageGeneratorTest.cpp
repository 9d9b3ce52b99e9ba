// How the body of a report is cut into pages: a detail list running over several
// pages repeats its heading, a total never stands alone, and long lists cost the
// same per line however long they are.

#include "platform/app/FormatSettings.h"
#include "platform/reporting/DBCalc.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Line.h"
#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/RecordingDevice.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SubReport.h"
#include "platform/reporting/SystemVariable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>

// Bytes the program asks of operator new while counting is on.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long long> gAllocated{0};
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocated.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace korva::reporting;

namespace {

constexpr double kMargin = 6.35;
constexpr double kHeader = 12, kFooter = 5;
constexpr double kBlockTop = 20;  // the list's place in the summary band
constexpr double kHeading = 10, kRow = 4, kTotal = 5;
constexpr double kTolerance = 0.01;

TextCommand asText(const RecordingDevice::Item& item) { return std::get<TextCommand>(item.command); }

// A report whose summary holds one list: a heading with column titles (a group
// header), one line per row and a total (the group footer), under a page header and
// above a page footer.
struct ListReport {
    MemoryPipeline rows = MemoryPipeline({{"TITULO", FieldType::Text}, {"N", FieldType::Integer}, {"VALOR", FieldType::Float}});
    Report report;
    Group* group;

    explicit ListReport(int count, bool reprint = true, double blockTop = kBlockTop) {
        for (int i = 1; i <= count; ++i) rows.addRow({"Títulos a Receber", i, 1.0});
        report.header().setHeight(kHeader);
        report.header().add<Label>("pageTitle", "Relatório", Place::at(0, 2));
        report.footer().setHeight(kFooter);
        report.footer().add<SystemVariable>("page", SystemVariable::PageNumber, Place::at(190, 1));
        report.summary().setHeight(30);
        report.summary().setGrowsWithContent(true);
        report.summary().add<Label>("above", "Posição", Place::at(0, 2));

        auto& block = report.summary().add<SubReport>("block", 5, blockTop, 180);
        Report& list = block.report();
        list.setPipeline(&rows);
        group = &list.addGroup("TITULO");
        group->setReprintOnNewPage(reprint);
        Band& heading = group->header();
        heading.setHeight(kHeading);
        heading.add<DBText>("heading", "TITULO", Place::at(2, 0.3), reportFont(10, Bold));
        heading.add<Label>("colNumber", "Número", Place::rightTo(30, 6));
        heading.add<Label>("colValue", "Valor", Place::rightTo(120, 6));
        heading.add<Line>("headingRule", Line::horizontal(0, 9.8, 180));
        Band& detail = list.detail();
        detail.setHeight(kRow);
        detail.add<DBText>("number", "N", Place::rightTo(30, 0));
        Band& total = group->footer();
        total.setHeight(kTotal);
        total.add<Label>("total", "Total", Place::at(2, 0.8), reportFont(8, Bold));
        total.add<DBCalc>("sum", "VALOR", Place::rightTo(120, 0.8), reportFont(8, Bold), "0");
    }

    RecordingDevice print() {
        RecordingDevice out;
        report.printTo(out);
        return out;
    }
};

// Page numbers with the texts each page shows, by element.
std::map<int, std::vector<TextCommand>> byPage(const RecordingDevice& out, const QString& element) {
    std::map<int, std::vector<TextCommand>> pages;
    for (const auto& item : out.byElement(element)) pages[item.page].push_back(asText(item));
    return pages;
}

constexpr double kBodyTop = kMargin + kHeader;
constexpr double kLimit = 297 - kMargin - kFooter;
// Lines that fit on a page that starts with the repeated heading.
constexpr int kRowsPerContinuedPage = int((kLimit - kBodyTop - kHeading) / kRow + 1e-9);
// Lines of the first page: the list starts at kBlockTop in the summary band.
constexpr int kRowsOnFirstPage = int((kLimit - kBodyTop - kBlockTop - kHeading) / kRow + 1e-9);

TEST(PageGeneratorTest, AListOverThreePagesRepeatsItsHeadingAndColumnTitlesUnderThePageHeader) {
    const int count = kRowsOnFirstPage + kRowsPerContinuedPage + 5;
    ListReport list(count);
    RecordingDevice out = list.print();
    ASSERT_EQ(out.pageCount(), 3) << out.dump().toStdString();

    const auto headings = byPage(out, "heading");
    const auto numbers = byPage(out, "number");
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(headings.count(page), 1u);
        ASSERT_EQ(headings.at(page).size(), 1u);
        EXPECT_EQ(headings.at(page)[0].text, "Títulos a Receber");
        for (const char* column : {"colNumber", "colValue"}) {
            const auto titles = byPage(out, column);
            ASSERT_EQ(titles.count(page), 1u) << column;
            EXPECT_NEAR(titles.at(page)[0].box.top() - headings.at(page)[0].box.top(), 6 - 0.3, kTolerance);
        }
        if (page > 1) {
            // Right under the page header, and the first line right under it.
            EXPECT_NEAR(headings.at(page)[0].box.top(), kBodyTop + 0.3, kTolerance);
            EXPECT_NEAR(numbers.at(page).front().box.top(), kBodyTop + kHeading, kTolerance);
        }
        EXPECT_NO_THROW(out.text("Relatório", page));
    }
    // Every line once, in order, pages filled as far as they go.
    EXPECT_EQ(int(numbers.at(1).size()), kRowsOnFirstPage);
    EXPECT_EQ(int(numbers.at(2).size()), kRowsPerContinuedPage);
    EXPECT_EQ(int(numbers.at(3).size()), 5);
    EXPECT_EQ(numbers.at(2).front().text, QString::number(kRowsOnFirstPage + 1));
    // The total once, after the last line, with the sum of all.
    const auto totals = out.byElement("sum");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0].page, 3);
    EXPECT_EQ(asText(totals[0]).text, QString::number(count));
    // The repeated heading takes nothing from the page footer.
    for (const auto& item : out.items()) EXPECT_LE(commandTop(item.command), 297 - kMargin) << out.dump().toStdString();
}

TEST(PageGeneratorTest, WithoutReprintAContinuedPageStartsWithTheNextLine) {
    ListReport list(kRowsOnFirstPage + 3, false);
    RecordingDevice out = list.print();
    ASSERT_EQ(out.pageCount(), 2);
    EXPECT_EQ(byPage(out, "heading").count(2), 0u);
    EXPECT_NEAR(byPage(out, "number").at(2).front().box.top(), kBodyTop, kTolerance);
}

// Around the places where the first page fills up: wherever the list ends, the total
// shares its page with at least the last line, and the heading with the first line.
TEST(PageGeneratorTest, NoPageEndsWithAHeadingOrStartsWithATotal) {
    struct Case {
        int rows;
        double blockTop;
    };
    std::vector<Case> cases;
    for (int rows = kRowsOnFirstPage - 2; rows <= kRowsOnFirstPage + 2; ++rows) cases.push_back({rows, kBlockTop});
    // The heading itself fits at the bottom of the first page, its first line does not.
    const double bottomRoom = kLimit - kBodyTop;
    cases.push_back({3, bottomRoom - kHeading - kRow / 2});
    cases.push_back({1, bottomRoom - kHeading - kRow - kTotal / 2});  // the only line fits, its total not
    cases.push_back({2, bottomRoom - kHeading - 2 * kRow - kTotal / 2});  // both lines fit, the total not

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows at " << c.blockTop);
        ListReport list(c.rows, true, c.blockTop);
        RecordingDevice out = list.print();
        const auto totals = out.byElement("total");
        ASSERT_EQ(totals.size(), 1u);
        const auto numbers = byPage(out, "number");
        ASSERT_TRUE(numbers.count(totals[0].page)) << out.dump().toStdString();
        EXPECT_EQ(numbers.at(totals[0].page).back().text, QString::number(c.rows));
        for (const auto& [page, headings] : byPage(out, "heading")) {
            ASSERT_TRUE(numbers.count(page)) << "page " << page << " ends with the heading\n" << out.dump().toStdString();
            EXPECT_GT(numbers.at(page).front().box.top(), headings.front().box.top());
        }
        int seen = 0;
        for (const auto& [page, lines] : numbers) seen += int(lines.size());
        EXPECT_EQ(seen, c.rows);
    }
}

// A device that keeps no page, as the PDF file does.
class Discard : public Device {
public:
    bool keepsPages() const override { return false; }
    void addPage(const Page&) override { ++pages; }
    void endJob(const Report&, const std::shared_ptr<const PageList>&) override {}
    int pages = 0;
};

TEST(PageGeneratorTest, AListTenTimesLongerTakesTenTimesTheMemoryTraffic) {
    auto measure = [](int rows, int& pages) {
        ListReport list(rows);
        Discard device;
        gAllocated = 0;
        gCounting = true;
        list.report.printTo(device);
        gCounting = false;
        pages = device.pages;
        return double(gAllocated.load());
    };
    int smallPages = 0, largePages = 0;
    const double small = measure(1000, smallPages);
    const double large = measure(10000, largePages);
    EXPECT_GT(largePages, 9 * smallPages);
    // A list laid out whole and then cut, or copied per page, grows with the square.
    EXPECT_LT(large / small, 11.0) << small << " bytes for 1,000 lines, " << large << " for 10,000";
}

}  // namespace
