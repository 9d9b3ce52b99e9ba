#include "platform/app/MessageBox.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/i18n/Translator.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using korva::app::MessageBox;
using korva::app::MessageTexts;
using namespace korva::i18n;

namespace {

struct FormWithButton {
    QWidget form;
    QPushButton* button = new QPushButton("&Sair", &form);
};

TEST(LanguageDispatcherTest, SwitchingTheLanguageRecaptionsEveryRegisteredForm) {
    LanguageDispatcher dispatcher({"Portuguese", "Spanish", "English"});
    FormWithButton a, b;
    Translator ta(&a.form, &dispatcher), tb(&b.form, &dispatcher);
    ta.addProperty(a.button, "text", {"&Sair", "&Salir", "E&xit"});
    ta.addProperty(a.button, "toolTip", {"Fechar a janela", "Cierre la ventana", "Close the window"});
    tb.addProperty(&b.form, "windowTitle", {"Relatorio", "Reporte", "Report"});
    b.button->setFont(QFont("Courier"));

    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(dispatcher.language(), "Spanish");
    EXPECT_EQ(a.button->text(), "&Salir");
    EXPECT_EQ(a.button->toolTip(), "Cierre la ventana");
    EXPECT_EQ(b.form.windowTitle(), "Reporte");
    EXPECT_EQ(b.button->font().family(), "Courier");  // only entered properties change

    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(a.button->text(), "E&xit");
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(a.button->text(), "&Sair");
}

TEST(LanguageDispatcherTest, OutOfRangeLanguageSelectsTheFirst) {
    LanguageDispatcher dispatcher({"Portuguese", "Spanish", "English"});
    for (int bad : {0, -1, 4, 99}) {
        dispatcher.setActiveLanguage(2);
        dispatcher.setActiveLanguage(bad);
        EXPECT_EQ(dispatcher.activeLanguage(), 1) << bad;
    }
}

TEST(LanguageDispatcherTest, FreedTranslatorsAreForgottenAndNewFormsStartTranslated) {
    LanguageDispatcher dispatcher({"Portuguese", "Spanish", "English"});
    {
        FormWithButton gone;
        Translator t(&gone.form, &dispatcher);
        t.addProperty(gone.button, "text", {"&Sair", "&Salir", "E&xit"});
    }
    dispatcher.setActiveLanguage(3);  // must not touch the freed form

    FormWithButton late;
    Translator t(&late.form, &dispatcher);
    t.addProperty(late.button, "text", {"&Sair", "&Salir", "E&xit"});
    EXPECT_EQ(late.button->text(), "E&xit");
}

// A form fills its table first and is linked to the dispatcher afterwards: the
// link applies the active language, dialog words included.
TEST(LanguageDispatcherTest, ATableLinkedLaterShowsTheActiveLanguageAtOnce) {
    LanguageDispatcher dispatcher({"Portuguese", "Spanish", "English"});
    dispatcher.setActiveLanguage(2);
    MessageBox::setTexts(MessageTexts{});
    FormWithButton form;
    Translator t(&form.form);
    t.addProperty(form.button, "text", {"&Sair", "&Salir", "E&xit"});
    t.addProperty(&form.form, "windowTitle", {"Relatorio", "Reporte", "Report"});
    MessageTexts spanish;
    spanish.warning = "Advertencia";
    t.setMessageTexts({MessageTexts{}, spanish, MessageTexts{}});
    EXPECT_EQ(form.button->text(), "&Sair") << "nothing applied before the link";
    t.setDispatcher(&dispatcher);
    EXPECT_EQ(form.button->text(), "&Salir");
    EXPECT_EQ(form.form.windowTitle(), "Reporte");
    EXPECT_EQ(MessageBox::texts().warning, "Advertencia");
    // A later entry for the same property (a derived form's own caption) replaces the first.
    form.form.setWindowTitle("Resultado Financeiro");
    t.addProperty(&form.form, "windowTitle", {"Resultado Financeiro"});
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(form.button->text(), "E&xit");
    EXPECT_EQ(form.form.windowTitle(), "Resultado Financeiro");
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(MessageBox::texts().warning, "Warning");
}

TEST(LanguageDispatcherTest, MessageDialogWordsFollowTheLanguage) {
    LanguageDispatcher dispatcher({"Portuguese", "Spanish", "English"});
    QObject owner;
    Translator t(&owner, &dispatcher);
    MessageTexts spanish;
    spanish.warning = "Advertencia";
    spanish.yes = "&Sí";
    t.setMessageTexts({MessageTexts{}, spanish, MessageTexts{}});
    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(MessageBox::texts().warning, "Advertencia");
    EXPECT_EQ(MessageBox::texts().yes, "&Sí");
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(MessageBox::texts().warning, "Warning");
}

}  // namespace
