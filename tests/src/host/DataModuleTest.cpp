/*
 * Checks how the library opens its own database connection from installation settings, how those
 * settings load from a file and the environment, and the optional localizer file. OwnConnectTest
 * fills the KORVA_* variables, points the settings file at an absent path, opens a host connection
 * and starts the library. Every case therefore begins with a library able to connect by itself.
 * Derived fixtures change the role password before that start, or after it followed by a restart.
 * Each connection case runs on both engines, and teardown unsets every variable SetUp set.
 */
#include "src/LibraryFixture.h"

#include "platform/app/Exception.h"
#include "platform/i18n/Localizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace fin080;

namespace {

// The library opening a connection of its own, with the installation settings
// taken from the environment: SERVER NAME a file or a server's URL.
class OwnConnectTest : public hostdb::test::OnEngines<fin080::test::LibraryTest> {
protected:
    void SetUp() override {
        hostdb::test::HostDbTest::SetUp();
        // A skipped engine returns before any variable is set.
        if (IsSkipped()) return;
        // The settings file does not exist, so every value comes from the environment.
        qputenv("KORVA_FIN080_SETTINGS", dir_.filePath("absent.ini").toUtf8());
        qputenv("KORVA_SERVER_NAME", target_.toUtf8());
        qputenv("KORVA_USER_NAME", "KORVA");
        qputenv("KORVA_PASSWORD", "senha");
        qputenv("KORVA_ROLE_PASSWORD", rolePassword);
        // The host connection is opened before the library starts.
        host_ = std::make_unique<hostdb::HostConnection>(open());
        Library::startUp();
    }
    void TearDown() override {
        // The library is torn down before the variables it read are unset.
        LibraryTest::TearDown();
        for (const char* name : {"KORVA_FIN080_SETTINGS", "KORVA_SERVER_NAME", "KORVA_USER_NAME", "KORVA_PASSWORD", "KORVA_ROLE_PASSWORD"})
            qunsetenv(name);
    }
    // Runs a trivial query through the library and returns the exception's message, or an empty
    // string when it connects.
    QString connectError() {
        try {
            libraryValue("SELECT 1 FROM DUAL");
        } catch (const korva::app::Exception& e) {
            return e.message();
        }
        return {};
    }
    // Derived fixtures replace this before SetUp runs.
    QByteArray rolePassword = "segredo-papel";
};

TEST_P(OwnConnectTest, DefaultCompanySelectsTheSessionCompany) {
    struct Case {
        const char* line;  // the DEFAULT COMPANY line, or none
        int expected;
    };
    // No line selects 1, a value of 3 selects 3, and an empty or non-numeric value falls back to
    // 1.
    for (const Case& c : {Case{nullptr, 1}, Case{"DEFAULT COMPANY=3", 3}, Case{"DEFAULT COMPANY=", 1}, Case{"DEFAULT COMPANY=abc", 1}}) {
        // Closing makes the next query reconnect with the new parameters.
        database().close();
        QStringList params = TDataModule_Library::designTimeParams(InstallationSettings::load());
        params.removeLast();  // the design-time DEFAULT COMPANY=1
        if (c.line) params << c.line;
        database().setParams(params);
        EXPECT_EQ(libraryValue("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL").toInt(), c.expected) << (c.line ? c.line : "none");
        // The library made its own connection, as user KORVA.
        EXPECT_TRUE(database().ownsConnection());
        EXPECT_EQ(libraryValue("SELECT USER FROM DUAL").toString(), "KORVA");
    }
}

TEST_P(OwnConnectTest, AttachingTheHostsHandleRunsNoAfterConnect) {
    // The host selects company 2 in its own session.
    hostExec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;"));
    sync();
    EXPECT_FALSE(database().ownsConnection());
    // Still 2, so attaching the host's handle ran no step that selects a default company.
    EXPECT_EQ(libraryValue("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL").toInt(), 2);
}

TEST_P(OwnConnectTest, SetEmpresaSelectsTheWorkingCompany) {
    sync();
    DataModule_Library->SetEmpresa(7);
    // The company set through the library is seen by the host's query, and it comes back as the
    // double 7.0.
    EXPECT_EQ(hostRows(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")), (QList<QVariantList>{{7.0}}));
}

class WrongRolePasswordTest : public OwnConnectTest {
protected:
    void SetUp() override {
        // A wrong role password that contains a double quote, set before the base SetUp reads it.
        rolePassword = "palpite\"errado";
        OwnConnectTest::SetUp();
    }
};

TEST_P(WrongRolePasswordTest, OwnConnectIsRefusedAndLeavesNoConnection) {
    const QString error = connectError();
    EXPECT_EQ(error, "ORA-01979: missing or invalid password for role 'KORVA_USER'");
    // The error does not echo the wrong password.
    EXPECT_FALSE(error.contains("palpite"));
    EXPECT_FALSE(database().connected());
}

class MissingRolePasswordTest : public OwnConnectTest {
protected:
    void SetUp() override {
        rolePassword.clear();
        OwnConnectTest::SetUp();
        if (IsSkipped()) return;
        qunsetenv("KORVA_ROLE_PASSWORD");
        // Unsetting after startUp is not enough, so the library is restarted and reloads its
        // settings without the variable.
        Library::LibExit();
        Library::startUp();
    }
};

TEST_P(MissingRolePasswordTest, OwnConnectFailsWithAClearError) {
    EXPECT_TRUE(connectError().contains("KORVA_ROLE_PASSWORD")) << connectError().toStdString();
    EXPECT_FALSE(database().connected());
}

TEST_P(OwnConnectTest, WrongUserPasswordIsRefused) {
    database().close();
    QStringList params = database().params();
    // Only the PASSWORD= entry is replaced.
    params.replaceInStrings(QRegularExpression("^PASSWORD=.*"), "PASSWORD=outra");
    database().setParams(params);
    EXPECT_EQ(connectError(), "ORA-01017: invalid username/password; logon denied");
}

KORVA_ON_BOTH_ENGINES(OwnConnectTest);
KORVA_ON_BOTH_ENGINES(WrongRolePasswordTest);
KORVA_ON_BOTH_ENGINES(MissingRolePasswordTest);

TEST(InstallationSettingsTest, FileReadableByOthersIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fin080.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[connection]\nrole_password=do-arquivo\nserver_name=/srv/korva.db\n");
    file.close();
    qputenv("KORVA_FIN080_SETTINGS", path.toUtf8());
    // Adding read access for others makes load throw.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_THROW(InstallationSettings::load(), korva::app::Exception);
    // Owner read and write only is accepted.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const InstallationSettings s = InstallationSettings::load();
    EXPECT_EQ(s.rolePassword, "do-arquivo");
    EXPECT_EQ(s.serverName, "/srv/korva.db");
    qputenv("KORVA_ROLE_PASSWORD", "do-ambiente");
    // A role password in the environment overrides the file's value.
    EXPECT_EQ(InstallationSettings::load().rolePassword, "do-ambiente") << "the environment wins";
    qunsetenv("KORVA_ROLE_PASSWORD");
    qunsetenv("KORVA_FIN080_SETTINGS");
}

TEST(InstallationSettingsTest, FileOfAnotherUserIsRefused) {
    // Handing the file to another user needs root, so the test skips otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    QTemporaryDir dir;
    const QString path = dir.filePath("fin080.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[connection]\nrole_password=de-outro\nserver_name=/srv/outro.db\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Gives the file to a different user and group.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    qputenv("KORVA_FIN080_SETTINGS", path.toUtf8());
    try {
        InstallationSettings::load();
        // Reached only if load returned for a file the current user does not own.
        ADD_FAILURE() << "a file owned by another user was read";
    } catch (const korva::app::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("deve pertencer ao usuário"))) << e.message().toStdString();
    }
    qunsetenv("KORVA_FIN080_SETTINGS");
}

// The localizer file lives beside the running executable; this program runs from
// a folder of its own, so no other test sees the file.
TEST(LocalizerFileTest, OptionalFileBesideTheExecutable) {
    const QString path = TDataModule_Library::localizerPath();
    // The path must lie in the executable's folder.
    ASSERT_EQ(QFileInfo(path).absolutePath(), QCoreApplication::applicationDirPath());
    QFile::remove(path);
    {
        TDataModule_Library module;
        // With no file present, the localizer stays inactive.
        EXPECT_FALSE(module.cxLocalizer.active());
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file holds two language sections.
        file.write("[English]\ncxSDatePopupToday=\"Today\"\n[Portuguese (Brazil)]\ncxSDatePopupToday=\"Hoje\"\n");
    }
    {
        TDataModule_Library module;
        EXPECT_TRUE(module.cxLocalizer.active());
        EXPECT_EQ(module.cxLocalizer.text("cxSDatePopupToday", "Today"), "Hoje") << "the second language of the file";
        // A key missing from the file falls back to the given default.
        EXPECT_EQ(module.cxLocalizer.text("cxSDatePopupClear", "Clear"), "Clear");
    }
    QFile::remove(path);
    QDir().mkpath(path);  // exists but cannot be read as a file
    // A folder at the path makes the module's constructor throw.
    EXPECT_THROW(TDataModule_Library module, korva::app::Exception);
    QDir().rmdir(path);
}

}  // namespace
