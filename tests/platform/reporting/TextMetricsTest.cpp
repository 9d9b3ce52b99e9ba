/*
 * Tests the text measurements used to lay out reports: how widths scale with the font's size and
 * weight, how wrap splits text into lines that fit a width, and how fit cuts text down to its
 * longest fitting start.
 */
#include "platform/reporting/TextElement.h"
#include "platform/reporting/TextMetrics.h"

#include <gtest/gtest.h>

using namespace korva::reporting;

namespace {

TEST(TextMetricsTest, WidthsScaleWithThePointSizeAndDependOnTheFaceOnly) {
    const QString text = QStringLiteral("Resultado Financeiro");
    const double at10 = TextMetrics::width(reportFont(10), text);
    EXPECT_GT(at10, 20);
    EXPECT_LT(at10, 50);
    EXPECT_NEAR(TextMetrics::width(reportFont(20), text), 2 * at10, 0.01 * at10);  // sizes round to whole pixels at 1200 dpi
    EXPECT_GT(TextMetrics::width(reportFont(10, Bold), text), at10);
    // 10 points converted to millimetres (times 25.4 / 72), then times the face's 1.15 spacing.
    EXPECT_NEAR(TextMetrics::lineHeight(reportFont(10)), 10 * 25.4 / 72 * 1.15, 0.2);  // Arial's line spacing
}

TEST(TextMetricsTest, WrapBreaksAtBlanksAndKeepsLineBreaks) {
    const QFont font = reportFont(8);
    const QString text = QStringLiteral("alfa beta gama delta épsilon zeta eta teta\r\niota capa\n\nlambda\n");
    // The extra 0.1 lets exactly "alfa beta gama" fit on the first line, so each later line must
    // also break at a blank.
    const double width = TextMetrics::width(font, QStringLiteral("alfa beta gama")) + 0.1;

    const QStringList lines = TextMetrics::wrap(font, text, width);

    // "\r\n" counts as one break, "\n\n" gives one empty line, and the final "\n" adds no empty
    // line after "lambda".
    EXPECT_EQ(lines, QStringList({"alfa beta gama", "delta épsilon", "zeta eta teta", "iota capa", "", "lambda"}));
}

TEST(TextMetricsTest, AWordWiderThanTheLineIsCutBetweenCharacters) {
    const QFont font = reportFont(8);
    // Five figures fit on a line, so "0123456789012" is cut after every fifth character and "34"
    // then starts a line of its own.
    const double width = TextMetrics::width(font, QStringLiteral("01234")) + 0.01;  // figures are all as wide

    const QStringList lines = TextMetrics::wrap(font, QStringLiteral("0123456789012 34"), width);

    EXPECT_EQ(lines, QStringList({"01234", "56789", "012", "34"}));
    EXPECT_TRUE(TextMetrics::wrap(font, QString(), width).isEmpty());
}

TEST(TextMetricsTest, FitKeepsTheLongestStartThatFits) {
    const QFont font = reportFont(8);
    for (const QString& text : {QStringLiteral("Razão Social do Cliente Ltda"), QStringLiteral("Zoë – Ωmega Ltda")}) {
        const double full = TextMetrics::width(font, text);
        EXPECT_EQ(TextMetrics::fit(font, text, full + 0.01), text);
        const QString cut = TextMetrics::fit(font, text, full / 2);
        EXPECT_TRUE(text.startsWith(cut));
        EXPECT_LE(TextMetrics::width(font, cut), full / 2);
        // One more character must overflow, which shows the cut is the longest start that fits
        // rather than just some start that fits.
        EXPECT_GT(TextMetrics::width(font, text.left(cut.size() + 1)), full / 2);
        EXPECT_EQ(TextMetrics::fit(font, text, 0), QString());
    }
}

}  // namespace
