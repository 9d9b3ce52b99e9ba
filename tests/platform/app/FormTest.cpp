/*
 * Tests Form: showModal driven by a hook that stands in for the user, exit handlers that run when
 * focus leaves a control, refusal through FocusExitGate, clearActiveControl, and key preview.
 * TwoEdits is a form with two line edits that counts formShow calls and records the keys it
 * previews. The fixture collects every error routed to the application handler, so a test can tell
 * an error reported there from one thrown back to its caller.
 */
#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/FocusExitGate.h"
#include "platform/app/Form.h"
#include "platform/app/MessageBox.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SilentAbort.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korva::app;

namespace {

class TwoEdits : public Form {
public:
    TwoEdits() {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    QLineEdit* first;
    QLineEdit* second;
    std::vector<int> previewKeys;
    // When set, previewKeyPress returns true for Return and false for every other key.
    bool swallowEnter = false;
    int shows = 0;

protected:
    void formShow() override { ++shows; }
    bool previewKeyPress(QKeyEvent* e) override {
        previewKeys.push_back(e->key());
        return swallowEnter && e->key() == Qt::Key_Return;
    }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::setOnException([this](QObject*, const std::exception& e) { errors << messageOf(e); });
    }
    void TearDown() override {
        Application::setOnException({});
        Form::setModalHook({});
    }
    // Focus moves only register in an active window, so the form is shown, made active and pending
    // events processed before any test moves focus.
    static void activate(Form& f) {
        f.show();
        QApplication::setActiveWindow(&f);
        QCoreApplication::processEvents();
    }
    QStringList errors;
};

TEST_F(FormTest, ModalResultEndsTheModalLoop) {
    TwoEdits form;
    // The hook sets the result in place of a user; showModal returns it, hides the form and calls
    // formShow once.
    Form::setModalHook([](Form& f) { f.setModalResult(mrOk); });
    EXPECT_EQ(form.showModal(), mrOk);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.shows, 1);
}

TEST_F(FormTest, CloseBoxCountsAsCancel) {
    TwoEdits form;
    // Closing the window without a result makes showModal return mrCancel.
    Form::setModalHook([](Form& f) { f.close(); });
    EXPECT_EQ(form.showModal(), mrCancel);
}

TEST_F(FormTest, ExitHandlerRunsWhenTheFocusMovesOn) {
    TwoEdits form;
    int exits = 0;
    form.setExitHandler(form.first, [&] { ++exits; });
    activate(form);
    form.first->setFocus();
    form.second->setFocus();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(QApplication::focusWidget(), form.second);
}

TEST_F(FormTest, FailingExitHandlerKeepsTheFocusAndReachesTheHandler) {
    TwoEdits form;
    form.setExitHandler(form.first, [] { throw Exception("Valor inválido"); });
    activate(form);
    form.first->setFocus();
    // The thrown message reaches the application handler, and focus goes back to the first edit.
    form.second->setFocus();
    EXPECT_EQ(errors, QStringList{"Valor inválido"});
    EXPECT_EQ(QApplication::focusWidget(), form.first);
}

TEST_F(FormTest, ClearingTheActiveControlRunsItsExitAndPropagatesFailure) {
    TwoEdits form;
    int exits = 0;
    form.setExitHandler(form.first, [&] { ++exits; });
    form.setExitHandler(form.second, [] { throw Exception("no"); });
    activate(form);
    form.first->setFocus();
    // A programmatic clear runs the focused control's exit handler and leaves no active control;
    // when that handler throws, the exception goes to the caller.
    form.clearActiveControl();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(form.activeControl(), nullptr);
    form.second->setFocus();
    EXPECT_THROW(form.clearActiveControl(), Exception);
    EXPECT_TRUE(errors.isEmpty()) << "a programmatic exit reports to its caller, not the handler";
}

class RefusingEdit : public QLineEdit, public FocusExitGate {
public:
    using QLineEdit::QLineEdit;
    bool allow = false;
    // Consulted before focus leaves the control; false keeps the focus there and skips its exit
    // handler.
    bool allowFocusExit() override { return allow; }
};

TEST_F(FormTest, ControlThatRefusesToLeaveKeepsTheFocus) {
    TwoEdits form;
    auto* gate = new RefusingEdit(&form);
    form.layout()->addWidget(gate);
    int exits = 0;
    form.setExitHandler(gate, [&] { ++exits; });
    activate(form);
    gate->setFocus();
    form.second->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), gate);
    EXPECT_EQ(exits, 0);
    // Clearing a control that refuses to leave throws SilentAbort.
    EXPECT_THROW(form.clearActiveControl(), SilentAbort);
    gate->allow = true;
    form.second->setFocus();
    // Once leaving is allowed, the same focus move runs the exit handler.
    EXPECT_EQ(exits, 1);
}

TEST_F(FormTest, KeyPreviewSeesKeysBeforeTheFocusedControl) {
    TwoEdits form;
    form.setKeyPreview(true);
    activate(form);
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_A);
    form.swallowEnter = true;
    QTest::keyClick(form.first, Qt::Key_Return);
    // The preview saw both keys, and the edit's text is only "a".
    EXPECT_EQ(form.previewKeys, (std::vector<int>{Qt::Key_A, Qt::Key_Return}));
    EXPECT_EQ(form.first->text(), "a");
}

}  // namespace
