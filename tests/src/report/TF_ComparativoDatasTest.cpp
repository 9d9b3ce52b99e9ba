/*
 * Drives the date-comparison dialog through the modal hook: each test runs a callback while the
 * dialog is shown, clicks or types into it, and then checks the list of dates the static escolhe
 * call returns. The static month-end helper is checked on its own against four base dates. Dialog
 * messages are read from the fixture's `messages`, and exceptions reported through the application
 * hook are gathered into `errors`, so a test can assert that none occurred. TearDown clears both
 * hooks before the base teardown, so no callback that captured this test outlives it.
 */
#include "src/report/ReportFixture.h"

#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"
#include "src/forms/DateEdit.h"
#include "src/report/TF_ComparativoDatas.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace fin080;
using korva::app::Application;
using korva::app::OleDate;

namespace {

// Gives the OleDate double that the dialog works in, so each case can be written as year, month,
// day.
double ymd(int y, int m, int d) { return OleDate::fromYmd(y, m, d); }

// Formats each date with the library's date settings, giving texts such as 31/05/2024 that compare
// directly with the list items.
QStringList texts(const std::vector<double>& dates) {
    QStringList out;
    for (double d : dates) out << korva::app::FormatSettings::library().dateToStr(d);
    return out;
}

class TF_ComparativoDatasTest : public fin080::test::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        Application::setOnException([this](QObject*, const std::exception& e) { errors << korva::app::messageOf(e); });
    }
    void TearDown() override {
        korva::app::Form::setModalHook({});
        Application::setOnException({});
        ReportTest::TearDown();
    }

    // The dialog for base date 28/06/2024; `act` runs while it shows (it then closes
    // unless `act` ended it).
    std::optional<std::vector<double>> escolhe(const std::function<void(TF_ComparativoDatas&)>& act) {
        // Counts the showings; the check after the call expects exactly one per escolhe.
        int shown = 0;
        // The hook runs in place of the modal loop, so escolhe returns once `act` finishes and the
        // dialog is closed.
        korva::app::Form::setModalHook([&](korva::app::Form& f) {
            // A reference dynamic_cast throws std::bad_cast if some other form is shown, so `act`
            // never runs on the wrong form.
            auto& d = dynamic_cast<TF_ComparativoDatas&>(f);
            ++shown;
            act(d);
            if (d.isVisible()) d.close();
        });
        // An empty optional means the dialog ended without a choice, as on Cancel or Escape.
        auto chosen = TF_ComparativoDatas::escolhe(base());
        EXPECT_EQ(shown, 1);
        return chosen;
    }
    // Sets the check state directly, without a click.
    static void tick(TF_ComparativoDatas& d, int row, bool on) {
        d.lstDatas->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Focusing and selecting all first makes the typed digits replace whatever the field held;
    // digits go in without separators, e.g. 15042024 for 15/04/2024.
    static void typeDate(TF_ComparativoDatas& d, const QString& text) {
        d.edtOutraData->setFocus();
        d.edtOutraData->selectAll();
        QTest::keyClicks(d.edtOutraData, text);
    }

    QStringList errors;
};

TEST_F(TF_ComparativoDatasTest, MonthEndsBeforeTheBaseDate) {
    struct Case {
        double base;
        double first, last;  // of the twelve, ascending
    };
    // Worked case: for 01/03/2024 the last month end before it is 29/02/2024, a leap day, and
    // twelve month ends back from there begins at 31/03/2023.
    const Case cases[] = {
        {ymd(2024, 6, 28), ymd(2023, 6, 30), ymd(2024, 5, 31)},
        {ymd(2024, 6, 30), ymd(2023, 6, 30), ymd(2024, 5, 31)},  // a month-end itself is not before itself
        {ymd(2024, 3, 1), ymd(2023, 3, 31), ymd(2024, 2, 29)},
        {ymd(2024, 1, 15), ymd(2023, 1, 31), ymd(2023, 12, 31)},
    };
    for (const Case& c : cases) {
        const std::vector<double> meses = TF_ComparativoDatas::fimDeMes(c.base);
        ASSERT_EQ(meses.size(), 12u);
        EXPECT_EQ(meses.front(), c.first) << texts({c.base}).join("").toStdString();
        EXPECT_EQ(meses.back(), c.last) << texts({c.base}).join("").toStdString();
        EXPECT_TRUE(std::is_sorted(meses.begin(), meses.end()));
    }
}

TEST_F(TF_ComparativoDatasTest, OffersTwelveMonthEndsWithTheLastThreeTicked) {
    const auto chosen = escolhe([&](TF_ComparativoDatas& d) {
        EXPECT_EQ(d.windowTitle(), "Comparar com datas anteriores");
        ASSERT_EQ(d.lstDatas->count(), 12);
        EXPECT_EQ(d.lstDatas->item(0)->text(), "31/05/2024") << "the nearest first";
        EXPECT_EQ(d.lstDatas->item(11)->text(), "30/06/2023");
        // Only rows 0 to 2, the three nearest month ends, start ticked.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(d.lstDatas->item(i)->checkState() == Qt::Checked, i < 3) << i;
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen);
    // The list shows the nearest first, but the result comes back in ascending order.
    EXPECT_EQ(texts(*chosen), (QStringList{"31/03/2024", "30/04/2024", "31/05/2024"})) << "ascending";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(TF_ComparativoDatasTest, AnotherEarlierDateJoinsTheListInItsPlace) {
    const auto chosen = escolhe([&](TF_ComparativoDatas& d) {
        // The list runs nearest first, so 15/04/2024 falls after 31/05 and 30/04 and before 31/03,
        // which puts it at row 2.
        typeDate(d, "15042024");
        QTest::mouseClick(d.btnIncluir, Qt::LeftButton);
        ASSERT_EQ(d.lstDatas->count(), 13);
        EXPECT_EQ(d.lstDatas->item(2)->text(), "15/04/2024");
        EXPECT_EQ(d.lstDatas->item(2)->checkState(), Qt::Checked);
        EXPECT_TRUE(d.edtOutraData->isEmpty());
        // Typed again: the same date is only ticked.
        tick(d, 2, false);
        typeDate(d, "15042024");
        QTest::mouseClick(d.btnIncluir, Qt::LeftButton);
        EXPECT_EQ(d.lstDatas->count(), 13);
        EXPECT_EQ(d.lstDatas->item(2)->checkState(), Qt::Checked);
        // A date left in the field counts on OK.
        typeDate(d, "01012020");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen);
    // 01/01/2020 is neither a month end nor among the twelve offered, yet it joins the result;
    // 31/03 stays from the default ticks and 15/04 from its inclusion.
    EXPECT_EQ(texts(*chosen), (QStringList{"01/01/2020", "31/03/2024", "15/04/2024", "30/04/2024", "31/05/2024"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(TF_ComparativoDatasTest, RefusalsKeepTheDialogOpen) {
    struct Case {
        const char* name;
        std::function<void(TF_ComparativoDatas&)> set;
        // A pointer to member lets each case pick its button; it is applied to the dialog as
        // d.*c.button.
        QPushButton* TF_ComparativoDatas::*button;
        const char* message;
    };
    const Case cases[] = {
        {"the base date itself", [](TF_ComparativoDatas& d) { typeDate(d, "28062024"); }, &TF_ComparativoDatas::btnIncluir,
         "Atenção: A data 28/06/2024 não é anterior à data base 28/06/2024. Por favor verifique."},
        {"a later date on OK", [](TF_ComparativoDatas& d) { typeDate(d, "01072024"); }, &TF_ComparativoDatas::btnOK,
         "Atenção: A data 01/07/2024 não é anterior à data base 28/06/2024. Por favor verifique."},
        {"none ticked",
         [](TF_ComparativoDatas& d) {
             for (int i = 0; i < 3; ++i) tick(d, i, false);
         },
         &TF_ComparativoDatas::btnOK, "Atenção: Escolha ao menos uma data para comparar. Por favor verifique."},
        {"thirteen ticked",
         [](TF_ComparativoDatas& d) {
             // Twelve ticked plus the typed date make thirteen, one over the limit, so the message
             // counts 13.
             for (int i = 0; i < 12; ++i) tick(d, i, true);
             typeDate(d, "15012023");
         },
         &TF_ComparativoDatas::btnOK, "Atenção: Compare com até 12 datas anteriores (13 escolhidas). Por favor verifique."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so each case expects only its own message.
        messages.clear();
        const auto chosen = escolhe([&](TF_ComparativoDatas& d) {
            c.set(d);
            QTest::mouseClick(d.*c.button, Qt::LeftButton);
            EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
            EXPECT_TRUE(d.isVisible()) << "the dialog stays";
            // A modal result of 0 shows the refused click did not end the dialog; Cancel then
            // closes it.
            EXPECT_EQ(d.modalResult(), 0);
            QTest::mouseClick(d.btnCancelar, Qt::LeftButton);
        });
        EXPECT_FALSE(chosen) << "cancelled afterwards";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(TF_ComparativoDatasTest, CancelAndEscChooseNothing) {
    EXPECT_FALSE(escolhe([](TF_ComparativoDatas& d) { QTest::mouseClick(d.btnCancelar, Qt::LeftButton); }));
    EXPECT_FALSE(escolhe([](TF_ComparativoDatas& d) {
        d.lstDatas->setFocus();
        QTest::keyClick(d.lstDatas, Qt::Key_Escape);
    }));
    // Enter in the list is OK; in the date field it includes the date.
    const auto chosen = escolhe([](TF_ComparativoDatas& d) {
        typeDate(d, "10052024");
        // Return in the date field includes the date and the dialog stays; Return in the list then
        // acts as OK, so 10/05 joins the three default ticks.
        QTest::keyClick(d.edtOutraData, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        d.lstDatas->setFocus();
        QTest::keyClick(d.lstDatas, Qt::Key_Return);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(texts(*chosen), (QStringList{"31/03/2024", "30/04/2024", "10/05/2024", "31/05/2024"}));
}

}  // namespace
