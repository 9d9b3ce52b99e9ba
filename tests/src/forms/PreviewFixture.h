#pragma once

#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/Form.h"
#include "platform/reporting/PageViewer.h"
#include "platform/reporting/Report.h"
#include "src/forms/TF_Preview.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fin080::test {

// A test that shows reports in the preview window: errors that reach the
// application-wide handler are kept, not shown.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        korva::app::Application::setOnException([this](QObject*, const std::exception& e) { errors << korva::app::messageOf(e); });
    }
    void TearDown() override {
        korva::app::Application::setOnException({});
        korva::app::Form::setModalHook({});
    }

    // Shows the preview of `report` modally; `act` runs once the pages are on screen,
    // then the window closes (unless `act` closed it).
    void preview(korva::reporting::Report& report, const std::function<void(TF_Preview&)>& act) {
        TF_Preview window;
        bool acted = false;
        korva::app::Form::setModalHook([&](korva::app::Form& form) {
            auto& p = static_cast<TF_Preview&>(form);
            (void)QTest::qWaitFor([&] { return p.ppViewer1->pageCount() > 0 || !errors.isEmpty(); }, 5000);
            acted = true;
            act(p);
            if (p.isVisible()) p.close();
        });
        window.Execute(report);
        EXPECT_TRUE(acted);
        EXPECT_FALSE(window.isVisible());
    }

    // A key into whatever has the focus, as the user types it.
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(k), mods);
    }
    static void type(const QString& text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
    }

    QStringList errors;
};

}  // namespace fin080::test
