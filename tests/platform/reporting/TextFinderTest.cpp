#include "platform/reporting/DBText.h"
#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/RecordingDevice.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/TextFinder.h"

#include <gtest/gtest.h>

using namespace korva::reporting;

namespace {

// A customer list of three pages (four lines a page), recorded as the viewer would
// keep it. The name is laid out before the code, to the right of it: reading order
// is not drawing order.
class TextFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* const names[] = {
            "Açaí do Norte Ltda.",   "JOÃO DA SILVA",        "Comércio de Cereais",  "Joao Batista & Filhos",
            "Padaria São João",      "Lojas Açaí",           "Mercado 1\u00a0234",   "Jose\u0301 Ferreira",  // NBSP, decomposed é
            "Transportes Ágil",      "AAAA",                 "Caçamba Coração",      "Joaquim Ltda.",
        };
        int code = 1;
        for (const char* name : names) data_.addRow({QStringLiteral("C%1").arg(code++), QString::fromUtf8(name)});
        report_.setPipeline(&data_);
        report_.setMargins(QMarginsF(0, 0, 0, 0));
        report_.detail().setHeight(297.0 / 4);
        report_.detail().add<DBText>("nome", "NOME", Place::at(40, 10, 120));
        report_.detail().add<DBText>("codigo", "CODIGO", Place::at(5, 10, 30));
        report_.footer().setHeight(0);
        report_.printTo(recorder_);
        ASSERT_EQ(recorder_.pageCount(), 3);
        pages_ = std::make_shared<const PageList>(recorder_.pages());
    }

    // What a hit covers of its text, and the page it is on (1-based).
    QString covered(const TextFinder::Hit& hit) const {
        const auto& text = std::get<TextCommand>((*pages_)[size_t(hit.page)].commands()[size_t(hit.command)]);
        return QStringLiteral("p%1 %2").arg(hit.page + 1).arg(text.text.mid(hit.start, hit.length));
    }
    QStringList all(TextFinder& finder, const QString& text) const {
        QStringList out;
        for (const TextFinder::Hit& hit : finder.findAll(text)) out << covered(hit);
        return out;
    }

    MemoryPipeline data_{{{"CODIGO", FieldType::Text}, {"NOME", FieldType::Text}}};
    Report report_;
    RecordingDevice recorder_;
    std::shared_ptr<const PageList> pages_;
};

TEST_F(TextFinderTest, FindsRegardlessOfCaseAndAccentsAcrossPages) {
    TextFinder finder(pages_);
    const struct {
        const char* text;
        QStringList hits;
    } cases[] = {
        {"acai", {"p1 Açaí", "p2 Açaí"}},
        {"AÇAÍ", {"p1 Açaí", "p2 Açaí"}},
        {"joão", {"p1 JOÃO", "p1 Joao", "p2 João"}},
        {"joa", {"p1 JOÃ", "p1 Joa", "p2 Joã", "p3 Joa"}},
        {"comercio de", {"p1 Comércio de"}},
        {"coracao", {"p3 Coração"}},
        {"josé", {"p2 Jose\u0301"}},  // the accent written apart is part of the hit
        {"1 234", {"p2 1\u00a0234"}},  // any space matches a blank
        {"aa", {"p3 AA", "p3 AA"}},    // hits do not overlap
        {"c1", {"p1 C1", "p3 C1", "p3 C1", "p3 C1"}},
        {"ltda", {"p1 Ltda", "p3 Ltda"}},
        {"Ltda. C", {}},  // a name and the next line's code are two texts
        {"C2 JOÃO", {}},  // nor are a code and its name one text
        {"x", {}},
        {"", {}},
        {"\u0301", {}},  // nothing left to look for
    };
    for (const auto& c : cases) EXPECT_EQ(all(finder, QString::fromUtf8(c.text)), c.hits) << c.text;
}

TEST_F(TextFinderTest, HitsComeInReadingOrderWithTheirPlaceInTheText) {
    TextFinder finder(pages_);
    const std::vector<TextFinder::Hit> hits = finder.findAll(QStringLiteral("c1"));
    ASSERT_EQ(hits.size(), 4u);
    // On page 3 line 1 the code "C9" has no hit; "C10", "C11", "C12" each at the start of the line's first text.
    EXPECT_EQ(hits[0].page, 0);
    EXPECT_EQ(hits[0].text, 0) << "the code, left of the name, is read first though drawn after it";
    for (const TextFinder::Hit& hit : hits) {
        EXPECT_EQ(hit.start, 0);
        EXPECT_EQ(hit.length, 2);
        EXPECT_EQ(std::get<TextCommand>((*pages_)[size_t(hit.page)].commands()[size_t(hit.command)]).element, "codigo");
    }
    const std::vector<TextFinder::Hit> inside = finder.findAll(QStringLiteral("sao joao"));
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].start, 8);  // "Padaria São João"
    EXPECT_EQ(inside[0].length, 8);
}

TEST_F(TextFinderTest, FirstHitFromAPositionGoesRoundToTheFirstPage) {
    TextFinder finder(pages_);
    const struct {
        TextFinder::Position from;
        const char* expected;
    } cases[] = {
        {{0, 0, 0}, "p1 Açaí"},
        {{0, 1, 1}, "p2 Açaí"},  // past the first one: the one on page 2
        {{1, 0, 0}, "p2 Açaí"},
        {{2, 0, 0}, "p1 Açaí"},  // nothing on page 3: round to page 1
        {{1, 7, 5}, "p1 Açaí"},  // past the last one of page 2
        {{9, 0, 0}, "p1 Açaí"},  // a page beyond the last is the last one
    };
    for (const auto& c : cases) {
        const std::optional<TextFinder::Hit> hit = finder.findFirst(QStringLiteral("acai"), c.from);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(covered(*hit), QString::fromUtf8(c.expected)) << c.from.page << "," << c.from.text << "," << c.from.start;
    }
    EXPECT_FALSE(finder.findFirst(QStringLiteral("zzz"), {1, 0, 0}).has_value());
    EXPECT_FALSE(TextFinder(std::make_shared<const PageList>()).findFirst(QStringLiteral("a"), {0, 0, 0}).has_value());
}

TEST_F(TextFinderTest, FoldingDropsCaseAccentsAndOddSpaces) {
    EXPECT_EQ(TextFinder::fold(QStringLiteral("Açaí ÂNGULO Ñandú Œuvre")), QStringLiteral("acai angulo nandu œuvre"));
    EXPECT_EQ(TextFinder::fold(QString::fromUtf8("e\u0301\u00a0\t\u2009x")), QStringLiteral("e   x"));
    EXPECT_EQ(TextFinder::fold(QStringLiteral("ÅNGSTRÖM ß")), QStringLiteral("angstrom ß"));
}

}  // namespace
