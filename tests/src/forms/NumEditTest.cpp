/*
 * Tests fin080::TNumEdit, a numeric line edit. It filters typed keys by the decimal and thousand
 * separators in FormatSettings::library(), paints a formatted number while unfocused and checks a
 * min and max range when focus leaves. SetUp saves the library settings and switches to pt_BR
 * separators, then installs a desktop that counts beeps and an exception hook that collects
 * messages, and gives the edit focus. Refused keys and failed range checks beep, so `beeps` counts
 * refusals. TearDown restores the saved settings and clears both hooks. Two parameterized suites
 * drive key filtering and range checks.
 */
#include "platform/app/Application.h"
#include "platform/app/Desktop.h"
#include "platform/app/Exception.h"
#include "platform/app/Form.h"
#include "platform/app/FormatSettings.h"
#include "src/forms/NumEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using fin080::TNumEdit;
using korva::app::FormatSettings;

namespace {

class CountingDesktop : public korva::app::Desktop {
public:
    explicit CountingDesktop(int& beeps) : beeps_(beeps) {}
    void beep() override { ++beeps_; }

private:
    int& beeps_;
};

class Window : public korva::app::Form {
public:
    Window() {
        auto* layout = new QVBoxLayout(this);
        edit = new TNumEdit(this);
        // The text check in TextReadsAsANumber compares against this same name.
        edit->setObjectName(QStringLiteral("NumEdit1"));
        // A known width; one test narrows it to 40 to show that typed text is limited by what
        // fits.
        edit->setFixedWidth(160);
        other = new QLineEdit(this);
        layout->addWidget(edit);
        layout->addWidget(other);
    }
    TNumEdit* edit;
    QLineEdit* other;
};

struct Separators {
    char16_t decimal, thousand;
    const char* name;
};
// pt_BR uses a comma for decimals and a full stop for thousands; C swaps the two.
const Separators kPtBR{u',', u'.', "pt_BR"};
const Separators kC{u'.', u',', "C"};

class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are saved by value before the separators change, so TearDown can restore
        // them for the tests that follow.
        saved_ = FormatSettings::library();
        useSeparators(kPtBR);
        korva::app::Desktop::setInstance(std::make_unique<CountingDesktop>(beeps));
        korva::app::Application::setOnException([this](QObject*, const std::exception& e) { errors << korva::app::messageOf(e); });
        window.show();
        QApplication::setActiveWindow(&window);
        edit()->setFocus();
        // Lets focus-in handling run before the assertion checks it.
        QCoreApplication::processEvents();
        ASSERT_TRUE(edit()->hasFocus());
    }
    void TearDown() override {
        window.hide();
        FormatSettings::library() = saved_;
        korva::app::Desktop::setInstance(nullptr);
        korva::app::Application::setOnException({});
    }
    // Writes directly into the shared library settings; the painting test shows the edit reading
    // the new separators without being told.
    static void useSeparators(const Separators& s) {
        FormatSettings::library().decimalSeparator = QChar(s.decimal);
        FormatSettings::library().thousandSeparator = QChar(s.thousand);
    }
    TNumEdit* edit() { return window.edit; }
    // The text as the user left it, with the caret at `caret` and nothing selected.
    void start(const QString& text, int caret) {
        edit()->setText(text);
        edit()->setCursorPosition(caret);
    }

    FormatSettings saved_;
    int beeps = 0;
    QStringList errors;
    Window window;
};

// The state before the key (separators, text, caret and allowed decimals), the key pressed, and
// the expected text, caret and beep count, with `why` printed on failure.
struct KeyCase {
    const Separators* separators;
    const char* text;
    int caret;
    int decimals;
    char key;
    const char* expected;
    int expectedCaret;
    int beeps;
    const char* why;
};

class NumEditKeys : public NumEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NumEditKeys, TypedCharacterGoesThroughTheFilter) {
    const KeyCase& k = GetParam();
    // Separators and decimals are set before start(), so the starting text is placed under the
    // case's own settings.
    useSeparators(*k.separators);
    edit()->setDecimals(k.decimals);
    start(QString::fromUtf8(k.text), k.caret);

    QTest::keyClick(edit(), k.key);

    EXPECT_EQ(edit()->text().toStdString(), k.expected) << k.why;
    EXPECT_EQ(edit()->cursorPosition(), k.expectedCaret) << k.why;
    EXPECT_EQ(beeps, k.beeps) << k.why;
}

// Worked cases: in "12345" with the caret at 2, ',' gives "12,34", since the separator goes in at
// the caret and the tail is cut to 2 decimals. In "12,34" with the caret at 3, '9' gives "12,93",
// pushing the last decimal out. Minus on "12,50" with the caret at 2 gives "-12,50" with the caret
// at 3, keeping it on the same digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumEditKeys,
    ::testing::Values(
        KeyCase{&kPtBR, "12", 2, 2, '.', "12,", 3, 0, "a full stop types the decimal comma"},
        KeyCase{&kPtBR, "12", 2, 2, ',', "12,", 3, 0, "the comma itself"},
        KeyCase{&kC, "12", 2, 2, ',', "12.", 3, 0, "a comma types the decimal point"},
        KeyCase{&kPtBR, "12,3", 0, 2, ',', "12,3", 3, 0, "a second separator only moves behind the first"},
        KeyCase{&kC, "12.3", 1, 2, '.', "12.3", 3, 0, "a second separator only moves behind the first"},
        KeyCase{&kPtBR, "12345", 2, 2, ',', "12,34", 3, 0, "digits beyond the decimals are cut"},
        KeyCase{&kPtBR, "12", 2, 0, ',', "12", 2, 1, "no decimals: the separator is refused"},
        KeyCase{&kPtBR, "12", 2, 0, '.', "12", 2, 1, "no decimals: the full stop too"},
        KeyCase{&kPtBR, "12,34", 3, 2, '9', "12,93", 4, 0, "a digit among full decimals pushes the last out"},
        KeyCase{&kPtBR, "12,34", 5, 2, '9', "12,34", 5, 1, "at the end of full decimals digits are refused"},
        KeyCase{&kPtBR, "12,3", 4, 2, '9', "12,39", 5, 0, "a free decimal place takes the digit"},
        KeyCase{&kPtBR, "12,34", 1, 2, '7', "172,34", 2, 0, "the integer part has no limit"},
        KeyCase{&kPtBR, "12,50", 2, 2, '-', "-12,50", 3, 0, "minus on a positive value: sign in front, caret on its digit"},
        KeyCase{&kPtBR, "-12,50", 3, 2, '-', "12,50", 2, 0, "minus on a negative value removes the sign"},
        KeyCase{&kPtBR, "-12,50", 0, 2, '-', "12,50", 0, 0, "the caret cannot go before the start"},
        KeyCase{&kPtBR, "0,00", 2, 2, '-', "0,00", 2, 0, "minus on zero does nothing"},
        KeyCase{&kPtBR, "-12,50", 0, 2, '5', "-12,50", 0, 1, "nothing may be typed before the minus"},
        KeyCase{&kPtBR, "12", 2, 2, 'a', "12", 2, 1, "letters are refused"},
        KeyCase{&kPtBR, "12", 2, 2, ' ', "12", 2, 1, "blanks are refused"}));

// With the whole text selected, '-' replaces the selection instead of toggling the sign, and
// nothing beeps.
TEST_F(NumEditTest, MinusWithTheWholeTextSelectedReplacesIt) {
    start(QStringLiteral("12,50"), 0);
    edit()->selectAll();
    QTest::keyClick(edit(), '-');
    EXPECT_EQ(edit()->text(), "-");
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditTest, EditingKeysNeverDropADigit) {
    // Backspace at the end of full decimals works.
    start(QStringLiteral("12,34"), 5);
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(edit()->text(), "12,3");
    // Among full decimals, backspace deletes the digit before the caret and nothing else.
    start(QStringLiteral("12,34"), 4);
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(edit()->text(), "12,4");
    // Copying leaves the text alone.
    start(QStringLiteral("12,34"), 4);
    QTest::keyClick(edit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), "12,34");
    EXPECT_EQ(beeps, 0);
}

// With 0 decimals, Ctrl+A, typing over the selection, Ctrl+Z, cut and paste all work; the paste
// brings back the "12" that was cut.
TEST_F(NumEditTest, EditingShortcutsWorkAndNeverBeep) {
    edit()->setDecimals(0);
    start(QStringLiteral("12"), 2);
    QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit()->selectedText(), "12") << "Ctrl+A selects the whole number";
    QTest::keyClick(edit(), '3');
    EXPECT_EQ(edit()->text(), "3");
    QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), "12") << "Ctrl+Z undoes the typing";
    QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), "");
    QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), "12");
    EXPECT_EQ(beeps, 0);
}

// Worked readings: in "1,2,3" the first comma is the decimal and the later ones are skipped,
// giving 1.23. "- 7" reads -7, but "7-" reads 7, and "-", an empty text and the edit's own object
// name all read 0.
TEST_F(NumEditTest, TextReadsAsANumberSkippingWhatIsNoDigit) {
    struct {
        const char* text;
        double value;
    } cases[] = {{"1234,5", 1234.5}, {"-1.234,5", -1234.5}, {"-", 0}, {"", 0}, {"abc", 0},
                 {"1,2,3", 1.23}, {"- 7", -7},  {"7-", 7},    {"NumEdit1", 0}};
    for (const auto& c : cases) {
        edit()->setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(edit()->Value(), c.value) << c.text;
    }
    edit()->setText(QString(400, u'9'));  // pasted, too large for a number
    // A run of 400 nines cannot be read as a number, so Value() throws instead of returning.
    EXPECT_THROW(edit()->Value(), korva::app::Exception);
}

// While unfocused, the number is painted with thousand separators and padded to 2 decimals, so
// "1234,5" shows as "1.234,50". Focusing rewrites the text itself to the plain "1234,50", with all
// of it selected.
TEST_F(NumEditTest, UnfocusedItPaintsTheNumberWithSeparatorsAndFocusedItEditsPlainText) {
    edit()->setText(QStringLiteral("1234,5"));
    window.other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit()->paintedText(), "1.234,50");
    edit()->setShowSeparator(false);
    EXPECT_EQ(edit()->paintedText(), "1234,50");
    edit()->setShowSeparator(true);
    useSeparators(kC);
    EXPECT_EQ(edit()->paintedText(), "12,345.00");  // "1234,5" read with a decimal point is 12345
    useSeparators(kPtBR);

    edit()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit()->text(), "1234,50");
    EXPECT_EQ(edit()->selectedText(), "1234,50");

    // What it paints unfocused is really on screen.
    window.other->setFocus();
    QCoreApplication::processEvents();
    // Comparing two grabs proves that what paintedText reports is really drawn: switching
    // separators off changes the pixels.
    const QImage unfocused = edit()->grab().toImage();
    edit()->setShowSeparator(false);
    EXPECT_NE(edit()->grab().toImage(), unfocused);
}

// The click that takes focus from elsewhere selects the whole number; a second click in the
// now-focused box only places the caret.
TEST_F(NumEditTest, TheClickThatBringsTheFocusSelectsTheWholeNumber) {
    edit()->setValue(42.5);
    window.other->setFocus();
    QCoreApplication::processEvents();
    QTest::mouseClick(edit(), Qt::LeftButton, {}, QPoint(10, edit()->height() / 2));
    EXPECT_TRUE(edit()->hasFocus());
    EXPECT_EQ(edit()->selectedText(), "42,50");
    QTest::mouseClick(edit(), Qt::LeftButton, {}, QPoint(10, edit()->height() / 2));
    EXPECT_FALSE(edit()->hasSelectedText());  // a click in the focused box just places the caret
}

// Changing decimals rewrites the text from the value: 1.5 shows as "1,50", then "1,500", then "2"
// with 0 decimals, and -2.345 shows as "-2". Value, Decimals and Alignment are also reachable as
// named properties.
TEST_F(NumEditTest, DecimalsAndValueRewriteTheText) {
    edit()->setValue(1.5);
    EXPECT_EQ(edit()->text(), "1,50");
    edit()->setDecimals(3);
    EXPECT_EQ(edit()->text(), "1,500");
    edit()->setDecimals(0);
    EXPECT_EQ(edit()->text(), "2");
    edit()->setProperty("Value", -2.345);
    EXPECT_EQ(edit()->text(), "-2");
    EXPECT_EQ(edit()->property("Decimals").toInt(), 0);
    edit()->setProperty("Alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter)));
    EXPECT_EQ(edit()->Alignment(), Qt::AlignHCenter);
    EXPECT_EQ(edit()->selectedText(), edit()->text());  // focused: all selected again
}

// At width 40 the edit keeps at least 2 and fewer than 20 of the typed digits, always as a prefix
// of what was typed.
TEST_F(NumEditTest, ABoxTakesNoMoreTextThanItsWidthShows) {
    edit()->setFixedWidth(40);
    edit()->setDecimals(0);
    edit()->clear();
    QTest::keyClicks(edit(), QStringLiteral("12345678901234567890"));
    const QString kept = edit()->text();
    EXPECT_GE(kept.size(), 2);
    EXPECT_LT(kept.size(), 20);
    EXPECT_TRUE(QStringLiteral("12345678901234567890").startsWith(kept));
}

struct RangeCase {
    double min, max, value;
    bool passes;
};

class NumEditRange : public NumEditTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(NumEditRange, RangeCheck) {
    const RangeCase& r = GetParam();
    edit()->setMinValue(r.min);
    edit()->setMaxValue(r.max);
    edit()->setValue(r.value);
    // A refused exit must beep exactly once; a passing one must not beep.
    EXPECT_EQ(edit()->allowFocusExit(), r.passes) << r.min << ".." << r.max << " " << r.value;
    EXPECT_EQ(beeps, r.passes ? 0 : 1);
}

// With both ends at 0 even -1e9 passes. With min 5 and max 0, both 5 and 0 are refused.
INSTANTIATE_TEST_SUITE_P(Cases, NumEditRange,
                         ::testing::Values(RangeCase{0, 100, -1, false}, RangeCase{0, 100, 100.01, false},
                                           RangeCase{0, 100, 0, true}, RangeCase{0, 100, 100, true},
                                           RangeCase{1, 10, 11, false}, RangeCase{1, 10, 1, true},
                                           RangeCase{5, 0, 5, false},  // the upper end still counts as 0
                                           RangeCase{5, 0, 0, false}, RangeCase{0, 0, -1e9, true}));

// Out of range, the focus stays, the text is fully selected, the exit handler is skipped and one
// beep sounds. Once OnOutOfRange is set, it is called instead of the beep. A value inside the
// range then lets focus leave and runs the exit handler once.
TEST_F(NumEditTest, OutOfRangeKeepsTheFocusAndSkipsTheExitHandler) {
    int exits = 0;
    window.setExitHandler(edit(), [&] { ++exits; });
    edit()->setMinValue(1);
    edit()->setMaxValue(10);
    edit()->setValue(11);

    window.other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit()->hasFocus());
    EXPECT_EQ(edit()->selectedText(), "11,00");
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(beeps, 1);

    int called = 0;
    edit()->OnOutOfRange = [&](TNumEdit& sender) {
        EXPECT_EQ(&sender, edit());
        ++called;
    };
    window.other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit()->hasFocus());
    EXPECT_EQ(called, 1);
    EXPECT_EQ(beeps, 1);  // the event instead of the beep

    edit()->setValue(10);
    window.other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.other->hasFocus());
    EXPECT_EQ(exits, 1);
}

// OnKeyDown sees every key, Home included, and setting it to 0 consumes the key, so '5' is never
// typed. OnKeyPress can change the character, so 'x' arrives as '7' and passes the filter, leaving
// "127" with the caret at 0 after Home.
TEST_F(NumEditTest, KeyHandlersSeeKeysFirst) {
    start(QStringLiteral("12"), 2);
    std::vector<int> downs;
    edit()->OnKeyDown = [&](TNumEdit&, int& key, Qt::KeyboardModifiers) {
        downs.push_back(key);
        if (key == Qt::Key_5) key = 0;  // consumed
    };
    edit()->OnKeyPress = [&](TNumEdit&, QChar& key) {
        if (key == u'x') key = u'7';
    };
    QTest::keyClick(edit(), '5');
    QTest::keyClick(edit(), 'x');
    QTest::keyClick(edit(), Qt::Key_Home);
    EXPECT_EQ(edit()->text(), "127");
    EXPECT_EQ(edit()->cursorPosition(), 0);
    EXPECT_EQ(downs, (std::vector<int>{Qt::Key_5, Qt::Key_X, Qt::Key_Home}));
    EXPECT_EQ(beeps, 0);
}

// A key typed into text too long to read reports one exception through the application hook, and
// the text keeps its 400 characters, so the key is not inserted.
TEST_F(NumEditTest, AnUnreadableTextGoesToTheApplicationHandler) {
    edit()->setText(QString(400, u'9'));
    QTest::keyClick(edit(), '1');
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(edit()->text().size(), 400);
}

}  // namespace
