#include "src/host/TDataModule_Library.h"

#include "hostdb/HostConnection.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/data/Database.h"
#include "platform/data/TempQuery.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/i18n/Localizer.h"
#include "platform/i18n/QtTranslation.h"

#include <QDir>
#include <QFileInfo>

namespace fin080 {

using korva::data::TempQuery;

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner), cxLocalizer(korva::i18n::Localizer::instance()) {
    setObjectName("DataModule_Library");
    siLangDispatcher_Main = new korva::i18n::LanguageDispatcher({"Portuguese", "Spanish", "English"}, this);
    siLangDispatcher_Main->setObjectName("siLangDispatcher_Main");
    qtTranslation = new korva::i18n::QtTranslation(siLangDispatcher_Main, this);
    Database1 = new korva::data::Database(QStringLiteral("Data_Base"), this);
    Database1->setObjectName("Database1");
    try {
        settings_ = InstallationSettings::load();
    } catch (const korva::app::Exception& e) {
        settingsError_ = e.message();  // reported when the library tries to connect by itself
    }
    Database1->setParams(designTimeParams(settings_));
    Database1->setConnector([this](const korva::data::Database& db) { return connectOwn(db); });
    Database1->setAfterConnect([this](korva::data::Database& db) { Database1AfterConnect(db); });
    Database1->setDisconnector([](const korva::data::DatabaseHandle& handle) { hostdb::HostConnection::closeHandle(handle); });
    DataModuleCreate(this);
}

TDataModule_Library::~TDataModule_Library() {
    delete Database1;  // releases the host's handle without closing it
    Database1 = nullptr;
    cxLocalizer.setActive(false);
}

QStringList TDataModule_Library::designTimeParams(const InstallationSettings& s) {
    return {QStringLiteral("SERVER NAME=") + s.serverName,
            QStringLiteral("NET PROTOCOL=TNS"),
            QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),
            QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("SQLQRYMODE=SERVER"),
            QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),
            QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),
            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE DIR="),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),
            QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),
            QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),
            QStringLiteral("USER NAME=") + s.userName,
            QStringLiteral("PASSWORD=") + s.password,
            QStringLiteral("DEFAULT COMPANY=1")};
}

QString TDataModule_Library::localizerPath() {
    // The process's executable, not the library.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString dir = QFileInfo(exe.symLinkTarget()).absolutePath();
    return QDir(dir).filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate(QObject*) {
    const QString path = localizerPath();
    if (!QFileInfo::exists(path)) return;  // the controls keep their built-in texts
    cxLocalizer.loadFromFile(path);
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
}

korva::data::DatabaseHandle TDataModule_Library::connectOwn(const korva::data::Database& db) {
    if (!settingsError_.isEmpty()) throw korva::app::Exception(settingsError_);
    auto value = [&db](const char* name, const QString& fallback) {
        const QString v = db.paramValue(QString::fromLatin1(name));
        return v.isEmpty() ? fallback : v;
    };
    const QString server = value("SERVER NAME", settings_.serverName);
    if (server.isEmpty())
        throw korva::app::Exception(QStringLiteral("O servidor do banco de dados não está configurado (SERVER NAME)."));
    return hostdb::HostConnection::openWithLogin(server, value("USER NAME", settings_.userName),
                                                 value("PASSWORD", settings_.password))
        .release();
}

void TDataModule_Library::Database1AfterConnect(korva::data::Database& sender) {
    if (settings_.rolePassword.isEmpty())
        throw korva::app::Exception(QStringLiteral(
            "A senha do papel KORVA_USER não está configurada (KORVA_ROLE_PASSWORD ou %1).").arg(InstallationSettings::settingsPath()));
    TempQuery q;
    QString quoted = settings_.rolePassword;
    quoted.replace(u'"', QStringLiteral("\"\""));
    q->setSqlText(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY \"%1\"").arg(quoted));
    q->execSql();
    q->setSqlText(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    q->execSql();
    q->setSqlText(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
    const auto company = korva::app::FormatSettings::library().tryStrToFloat(sender.paramValue(QStringLiteral("DEFAULT COMPANY")));
    q->paramByName("empresa").setAsFloat(company.value_or(1.0));
    q->execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    TempQuery q;
    q->setSqlText(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
    q->paramByName("empresa").setAsFloat(codigo_empresa);
    q->execSql();
}

}  // namespace fin080
