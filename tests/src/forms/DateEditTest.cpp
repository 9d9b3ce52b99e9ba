/*
 * Tests fin080::DateEdit inside a minimal Form, where leaving the field with Tab validates what
 * was typed. A refused date is reported through the application's exception hook, focus stays in
 * the field and the form's exit handler does not run; a valid or empty date lets focus move on.
 * SetUp routes exceptions into `errors` and activates the window. TearDown clears the hook and
 * turns the shared localizer off, so a language chosen in one test does not reach the next.
 */
#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/Form.h"
#include "platform/app/OleDate.h"
#include "platform/i18n/Localizer.h"
#include "src/forms/DateEdit.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using fin080::DateEdit;

namespace {

class Window : public korva::app::Form {
public:
    Window() {
        auto* layout = new QVBoxLayout(this);
        edit = new DateEdit(this);
        other = new QLineEdit(this);
        layout->addWidget(edit);
        layout->addWidget(other);
        // Counts runs of the form's exit handling for the edit; it stays 0 while dates are
        // refused.
        setExitHandler(edit, [this] { ++exits; });
    }
    DateEdit* edit;
    QLineEdit* other;
    int exits = 0;
};

class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        korva::app::Application::setOnException([this](QObject*, const std::exception& e) { errors << korva::app::messageOf(e); });
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override {
        korva::app::Application::setOnException({});
        korva::i18n::Localizer::instance().setActive(false);
    }
    // Types into the field as a user does, then leaves it with Tab.
    void typeAndLeave(const QString& digits) {
        // Select-all plus Delete empties the field, and Home puts the caret at the start, so the
        // digits fill the field from its first position. For example, "31022026" is reported as
        // 31/02/2026.
        window.edit->setFocus();
        window.edit->selectAll();
        QTest::keyClick(window.edit, Qt::Key_Delete);
        window.edit->home(false);
        QTest::keyClicks(window.edit, digits);
        QTest::keyClick(window.edit, Qt::Key_Tab);
    }
    Window window;
    QStringList errors;
};

// Each entry pairs the typed digits with the full expected message. A six-digit entry is refused
// with its two-digit year shown, and 99999999 is refused rather than rolled over; the leap day
// 29/02/2024 is then accepted and runs the exit handler once.
TEST_F(DateEditTest, AnImpossibleOrIncompleteDateKeepsTheFocusAndSaysWhatWasTyped) {
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {{"31022026", "Data inválida: 31/02/2026"}, {"151226", "Data inválida: 15/12/26"}, {"99999999", "Data inválida: 99/99/9999"}};
    for (const auto& r : refused) {
        errors.clear();
        typeAndLeave(QString::fromLatin1(r.typed));
        EXPECT_EQ(errors, QStringList{QString::fromUtf8(r.message)}) << r.typed;
        EXPECT_EQ(QApplication::focusWidget(), window.edit) << r.typed;
        // date() reads false while no date is held.
        EXPECT_FALSE(window.edit->date()) << r.typed;
    }
    EXPECT_EQ(window.exits, 0) << "the exit handling does not run for a refused date";

    errors.clear();
    typeAndLeave(QStringLiteral("29022024"));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), window.other);
    EXPECT_EQ(window.edit->date(), korva::app::OleDate::fromDate(QDate(2024, 2, 29)));
    EXPECT_EQ(window.exits, 1);
}

TEST_F(DateEditTest, AnEmptyFieldMayBeLeft) {
    typeAndLeave(QString());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(window.edit->isEmpty());
    EXPECT_FALSE(window.edit->date());
    EXPECT_EQ(QApplication::focusWidget(), window.other);
}

// The localizer file beside the host translates the platform's own words, its second language being the one used.
TEST_F(DateEditTest, TheMessageTakesItsWordsFromTheLocalizer) {
    QTemporaryDir dir;
    QFile file(dir.filePath("traducaodevexpress.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file has two sections, English at index 0 and Espanol at 1; the quotes around the
    // Espanol value do not appear in the expected message.
    file.write("[English]\ncxSDateError=Invalid Date\n[Espanol]\ncxSDateError=\"Fecha no válida\"\n");
    file.close();
    auto& localizer = korva::i18n::Localizer::instance();
    localizer.loadFromFile(file.fileName());
    localizer.setLanguageIndex(1);
    // The file is loaded and the language index chosen before the localizer is switched on.
    localizer.setActive(true);
    typeAndLeave(QStringLiteral("31022026"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Fecha no válida: 31/02/2026")});
}

}  // namespace
