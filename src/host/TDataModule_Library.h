#pragma once

#include "platform/data/DatabaseHandle.h"
#include "src/host/InstallationSettings.h"

#include <QObject>
#include <QString>

namespace korva::data {
class Database;
}
namespace korva::i18n {
class LanguageDispatcher;
class Localizer;
class QtTranslation;
}

namespace fin080 {

// The one shared non-visual container: the library's connection Database1
// ("Data_Base"), the language dispatcher with Qt's own translations, and the
// localizer of the built-in control texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    korva::i18n::LanguageDispatcher* siLangDispatcher_Main;
    // Qt's standard dialogs (print, file) in the dispatcher's language.
    korva::i18n::QtTranslation* qtTranslation;
    korva::data::Database* Database1;
    korva::i18n::Localizer& cxLocalizer;

    // Selects the working company of the database session.
    void SetEmpresa(double codigo_empresa);

    void DataModuleCreate(QObject* sender);
    void Database1AfterConnect(korva::data::Database& sender);

    // The design-time parameter list, with the installation's connection identity.
    static QStringList designTimeParams(const InstallationSettings& settings);
    // Where the localizer file is looked for: beside the running host executable.
    static QString localizerPath();

private:
    // The library's own session: SERVER NAME is a database file or a server's URL.
    korva::data::DatabaseHandle connectOwn(const korva::data::Database& database);

    InstallationSettings settings_;
    QString settingsError_;
};

}  // namespace fin080
