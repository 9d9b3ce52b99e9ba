/*
 * Drives a report form built on TF_Print_Form5 through real clicks, key presses and language
 * changes under the Qt test framework. Relatorio sends both buttons to one handler, which records
 * each sender and then runs an optional during callback inside the click. That callback lets cases
 * click again or throw while the handler is running. The fixture collects every escaped exception
 * as a message through the application-wide handler, shows and activates the form, and clears the
 * modal hook on teardown so one case's interception cannot reach the next.
 */
#include "src/LibraryFixture.h"

#include "platform/app/Application.h"
#include "platform/app/DatabaseError.h"
#include "platform/app/Exception.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Report.h"
#include "src/forms/TF_Preview.h"
#include "src/forms/TF_Print_Form5.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace fin080;
using korva::app::Application;

namespace {

// A report form as the financial result report builds it: one handler for both buttons.
class Relatorio : public TF_Print_Form5 {
public:
    Relatorio() {
        edit = new QLineEdit(this);
        edit->setGeometry(10, 60, 100, 20);
        other = new QLineEdit(this);
        other->setGeometry(10, 90, 100, 20);
        // B_Imprime is routed into the same override, so a click on either button arrives there
        // with its own sender.
        B_Imprime->setOnClick([this](QObject* s) { B_VisualizaClick(s); });
        // Leaving edit while it holds ruim throws, and that must stop the click that moved the
        // focus.
        setExitHandler(edit, [this] {
            if (edit->text() == "ruim") throw korva::app::Exception("Valor inválido");
        });
        report.header().setHeight(10);
        report.header().add<korva::reporting::Label>("ppLabel1", "Relatório de teste", korva::reporting::Place::at(0, 0));
    }
    void B_VisualizaClick(QObject* sender) override {
        // The base handler runs first, then the sender is recorded, then during runs, so a
        // throwing during comes after both.
        TF_Print_Form5::B_VisualizaClick(sender);
        senders.push_back(sender);
        if (during) during();
    }
    QLineEdit* edit;
    QLineEdit* other;
    std::vector<QObject*> senders;
    std::function<void()> during;
    korva::reporting::Report report;
};

class PrintFormTest : public fin080::test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        sync();
        // Exceptions that escape a handler are collected as message texts instead of showing a
        // dialog.
        Application::setOnException([this](QObject*, const std::exception& e) { messages << korva::app::messageOf(e); });
        form = TF_Print_Form5::create<Relatorio>();
        form->show();
        // The focus and accelerator cases need the form to be the active window.
        QApplication::setActiveWindow(form);
    }
    void TearDown() override {
        delete form;
        korva::app::Form::setModalHook({});
        LibraryTest::TearDown();
    }
    Relatorio* form = nullptr;
};

TEST_F(PrintFormTest, SecondClickWhileARequestRunsIsIgnored) {
    // The nested click fires while the first click is still inside the handler.
    form->during = [this] { QTest::mouseClick(form->B_Imprime, Qt::LeftButton); };
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    ASSERT_EQ(form->senders.size(), 1u);
    EXPECT_EQ(form->senders[0], form->B_Imprime) << "the handler still sees which button";
    EXPECT_TRUE(messages.isEmpty()) << "no message for the refused click";
    // The busy state is cleared once the handler returns.
    EXPECT_FALSE(form->botaoClicado());
}

TEST_F(PrintFormTest, AFailingHandlerLeavesTheButtonsUsable) {
    form->during = [] { throw korva::app::DatabaseError("ORA-00942: table or view does not exist"); };
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1) << "the error reached the application-wide handler";
    form->during = nullptr;
    // This click is handled, so the busy state was reset even though the previous handler threw.
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(form->senders.size(), 2u);
}

TEST_F(PrintFormTest, RejectedExitOfTheEditedControlPreparesNoReport) {
    form->edit->setFocus();
    form->edit->setText("ruim");
    // The click takes focus out of edit, and its exit handler throws before the report handler
    // runs.
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(form->senders.empty());
    EXPECT_EQ(messages, QStringList{"Valor inválido"});
    form->edit->setText("bom");
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(form->senders.size(), 1u);
}

TEST_F(PrintFormTest, AcceleratorsReachTheButtons) {
    form->other->setFocus();
    // A mnemonic animates the click: it lands a moment later.
    QTest::keyClick(form, Qt::Key_V, Qt::AltModifier);
    // A 250 ms wait lets the animated click fire before the next key.
    QTest::qWait(250);
    QTest::keyClick(form, Qt::Key_I, Qt::AltModifier);
    QTest::qWait(250);
    ASSERT_EQ(form->senders.size(), 2u);
    EXPECT_EQ(form->senders[0], form->B_Visualiza);
    EXPECT_EQ(form->senders[1], form->B_Imprime);
    // Alt+S reaches B_Sair, which closes the form.
    QTest::keyClick(form, Qt::Key_S, Qt::AltModifier);
    QTest::qWait(250);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(PrintFormTest, EnterMovesToTheNextControl) {
    form->other->setFocus();
    // Return in other moves the focus to edit.
    QTest::keyClick(form->other, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->edit);
}

TEST_F(PrintFormTest, ButtonsFollowTheLanguage) {
    // Switches to language index 2, whose texts here are Spanish.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(2);
    EXPECT_EQ(form->B_Visualiza->text(), "&Ver");
    EXPECT_EQ(form->B_Imprime->text(), "&Imprime");
    EXPECT_EQ(form->B_Sair->text(), "&Salir");
    EXPECT_EQ(form->B_Sair->toolTip(), "Cierre la ventana");
    EXPECT_EQ(form->windowTitle(), "Reporte");
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(3);
    EXPECT_EQ(form->B_Sair->text(), "E&xit");
    EXPECT_EQ(form->B_Imprime->toolTip(), "Print the report");
    // The export and send buttons stay hidden.
    EXPECT_FALSE(form->B_Exportar->isVisible());
    EXPECT_FALSE(form->B_Envia->isVisible());
}

TEST_F(PrintFormTest, AFormCreatedUnderAnotherLanguageStartsInIt) {
    delete form;
    form = nullptr;
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(2);
    // Resetting the message texts to their defaults shows that creating a form also applies the
    // active language to them.
    korva::app::MessageBox::setTexts(korva::app::MessageTexts{});
    form = TF_Print_Form5::create<Relatorio>();
    EXPECT_EQ(form->B_Visualiza->text(), "&Ver");
    EXPECT_EQ(form->B_Sair->text(), "&Salir");
    EXPECT_EQ(form->B_Visualiza->toolTip(), "Vea el informe en video");
    EXPECT_EQ(form->windowTitle(), "Reporte");
    EXPECT_EQ(korva::app::MessageBox::texts().warning, "Advertencia");
    EXPECT_EQ(korva::app::MessageBox::texts().yes, "&Sí");
    // Switches back to language 1 so later cases start in it.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
}

TEST_F(PrintFormTest, PreviewShowsTheReportAndReleasesTheWindow) {
    QPointer<TF_Preview> shown;
    // The hook records the preview form and closes it, so Preview returns.
    korva::app::Form::setModalHook([&](korva::app::Form& f) {
        shown = qobject_cast<TF_Preview*>(&f);
        f.close();
    });
    form->report.setDeviceType(korva::reporting::DeviceType::Screen);
    form->Preview(form, form->report);
    ASSERT_FALSE(shown.isNull());
    // Flushing deferred deletes lets the QPointer show whether the preview window was deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "no preview window outlives its preview";
}

}  // namespace
