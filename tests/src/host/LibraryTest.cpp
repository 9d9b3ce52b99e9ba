/*
 * Tests the library's life cycle as the host drives it. DBSync turns the host's session rows into
 * database parameters and an active language. startUp creates six hidden objects, and LibExit
 * frees them and releases the host's handle without closing it. handshake adds session rows, sync
 * runs DBSync, and database and hostValue look at each side. Every test that calls LibExit calls
 * Library::startUp afterwards, because TearDown frees live instances.
 */
#include "src/LibraryFixture.h"

#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/data/Query.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "src/errors/TF_Erro.h"
#include "src/lookup/TF_PesquisaGlobal.h"
#include "src/lookup/TF_PesquisaGlobal2.h"
#include "src/lookup/TF_PesquisaGlobal5.h"
#include "src/lookup/TF_PesquisaGlobal5Report.h"

#include <QCoreApplication>

using namespace fin080;
using fin080::test::LibraryTest;

namespace {

int language() { return DataModule_Library->siLangDispatcher_Main->activeLanguage(); }

TEST_F(LibraryTest, EmptyHandshakeLeavesAnEmptyListAndPortuguese) {
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(3);
    // Before any sync the parameters are the design-time list, which holds DEFAULT COMPANY=1.
    EXPECT_TRUE(database().paramValue("DEFAULT COMPANY") == "1") << "design-time list before DBSync";
    sync();
    EXPECT_TRUE(database().params().isEmpty());
    // With no session rows, the language resets to 1 instead of keeping the 3 set above.
    EXPECT_EQ(language(), 1);
    EXPECT_TRUE(database().connected());
}

TEST_F(LibraryTest, LanguageParameterSelectsTheLanguage) {
    struct Case {
        const char* value;
        int expected;
    };
    // Only "2" and "3" select a language; non-numeric, empty and fractional text all fall back to
    // 1.
    for (const Case& c : {Case{"2", 2}, Case{"3", 3}, Case{"x", 1}, Case{"", 1}, Case{"2.5", 1}}) {
        handshake("*BDE*LANGUAGE", 1, c.value);
        sync();
        EXPECT_EQ(language(), c.expected) << c.value;
    }
}

// The print and file dialogs are Qt's: their words come from Qt's translation of the host's language.
TEST_F(LibraryTest, QtsOwnDialogsSpeakTheHostsLanguage) {
    struct Case {
        const char* language;
        const char* save;
    };
    for (const Case& c : {Case{"2", "Guardar"}, Case{"1", "Salvar"}, Case{"3", "Save"}}) {
        handshake("*BDE*LANGUAGE", 1, c.language);
        sync();
        // Each language value loads the Qt translation whose word for "Save" is listed.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), QString::fromUtf8(c.save)) << c.language;
    }
    Library::LibExit();
    // After LibExit, Qt falls back to the untranslated source text.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), "Save") << "the library takes its translation away";
    Library::startUp();
}

TEST_F(LibraryTest, HandshakeRowsBecomeParametersInOrderAndAreConsumed) {
    handshake("*BDE*SERVER NAME", 2, "korva");
    handshake("*BDE*LANGUAGE", 1, "2");
    handshake("*BDE*USER NAME", 3, "ABC");
    handshake("*BDE*A*BDE*B", 4, "twice");
    handshake("X*BDE*", 5, "not ours");
    handshake("USER*BDE*", 6, "not ours");
    handshake("*bde*lower", 7, "not ours");
    sync();
    // Only names beginning with the upper-case marker are taken, and every marker in the name is
    // removed: "*BDE*A*BDE*B" becomes "AB". Order follows the numeric column (1, 2, 3, 4), not
    // insertion order.
    EXPECT_EQ(database().params(), (QStringList{"LANGUAGE=2", "SERVER NAME=korva", "USER NAME=ABC", "AB=twice"}));
    EXPECT_EQ(hostValue("SELECT COUNT(*) FROM \"KORVA.KORVA_SESSION\" WHERE NAME LIKE '*BDE*%'").toInt(), 0);
    // The four taken rows are deleted; the three that did not match stay.
    EXPECT_EQ(hostValue("SELECT COUNT(*) FROM \"KORVA.KORVA_SESSION\"").toInt(), 3) << "other rows stay";
    // The rows were consumed, so a second read returns an empty string.
    EXPECT_EQ(Library::ParametrosSessaoBDE(), QString()) << "a second read finds nothing";
}

TEST_F(LibraryTest, RepeatedSyncClosesOpenDataSetsAndKeepsTheHostConnection) {
    sync();
    korva::data::Query q;
    q.setSqlText("SELECT CODIGO_EMPRESA FROM KORVA.USUARIO_EMPRESA");
    q.open();
    ASSERT_TRUE(q.active());
    sync();
    // A second DBSync closes a query opened after the first.
    EXPECT_FALSE(q.active());
    Library::LibExit();
    Library::startUp();  // TearDown frees the new instance
    // Rows still readable through the host after LibExit show its handle was not closed.
    EXPECT_EQ(hostValue("SELECT COUNT(*) FROM \"KORVA.USUARIO_EMPRESA\"").toInt(), 3) << "the host's handle is still open";
}

TEST_F(LibraryTest, FailingHandshakeReadKeepsTheConnectionAndTheLanguage) {
    handshake("*BDE*LANGUAGE", 1, "3");
    sync();
    sqlite3* bare = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &bare), SQLITE_OK);
    korva::data::DatabaseHandle bareHandle(bare);
    try {
        Library::DBSync(&bareHandle);
        FAIL() << "a database without the session table must fail";
    } catch (const korva::app::Exception& e) {
        // The error is reported with an ORA-00942 prefix.
        EXPECT_TRUE(e.message().startsWith("ORA-00942")) << e.message().toStdString();
    }
    // The new handle is adopted even though reading it failed, while parameters and language keep
    // the previous sync's values.
    EXPECT_EQ(database().handle(), bare);
    EXPECT_EQ(database().params(), QStringList{"LANGUAGE=3"});
    EXPECT_EQ(language(), 3);
    // Detached before sqlite3_close so the library holds no pointer to the closed connection.
    database().detachHandle();
    sqlite3_close(bare);
}

TEST_F(LibraryTest, StartUpCreatesSixHiddenObjectsInOrderAndLibExitFreesThemReferenceFirst) {
    const QStringList order{"F_PesquisaGlobal", "F_PesquisaGlobal2",  "F_PesquisaGlobal5",
                            "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"};
    QStringList created;
    // Application::owned lists objects in creation order; filtering by name keeps that order.
    for (QObject* o : korva::app::Application::owned())
        if (order.contains(o->objectName())) created << o->objectName();
    EXPECT_EQ(created, order) << "owned by the application object, in creation order";
    for (QWidget* w : std::initializer_list<QWidget*>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();

    // Each object finds its global reference already cleared when it is freed.
    QStringList freed;
    // global is captured by reference, so the lambda reads the pointer at destruction time. A name
    // without the suffix means the global was already null.
    auto watch = [&freed](QObject* object, auto*& global) {
        QObject::connect(object, &QObject::destroyed, [&freed, &global, name = object->objectName()] {
            freed << (global ? name + " (still referenced)" : name);
        });
    };
    watch(F_PesquisaGlobal, F_PesquisaGlobal);
    watch(F_PesquisaGlobal2, F_PesquisaGlobal2);
    watch(F_PesquisaGlobal5, F_PesquisaGlobal5);
    watch(F_PesquisaGlobal5Report, F_PesquisaGlobal5Report);
    watch(F_Erro, F_Erro);
    watch(DataModule_Library, DataModule_Library);
    Library::LibExit();
    // Objects are freed in creation order, each after its global was cleared.
    EXPECT_EQ(freed, order);
    Library::startUp();  // TearDown frees the new instances
}

TEST_F(LibraryTest, LibExitFreesTheModuleAndReleasesTheHandleOnly) {
    sync();
    // QPointer turns null when the module is deleted, which shows LibExit freed it.
    QPointer<QObject> module(DataModule_Library);
    Library::LibExit();
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_TRUE(module.isNull());
    EXPECT_EQ(korva::data::Database::find("Data_Base"), nullptr);
    EXPECT_EQ(hostValue("SELECT 1").toInt(), 1);
    Library::startUp();
}

}  // namespace
