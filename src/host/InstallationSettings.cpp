#include "src/host/InstallationSettings.h"

#include "platform/app/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <dlfcn.h>
#include <unistd.h>

namespace fin080 {
namespace {

QString libraryDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&InstallationSettings::settingsPath), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

void takeEnvironment(QString& value, const char* name) {
    if (qEnvironmentVariableIsSet(name)) value = qEnvironmentVariable(name);
}

}  // namespace

QString InstallationSettings::settingsPath() {
    if (qEnvironmentVariableIsSet("KORVA_FIN080_SETTINGS")) return qEnvironmentVariable("KORVA_FIN080_SETTINGS");
    return QDir(libraryDirectory()).filePath(QStringLiteral("fin080.ini"));
}

InstallationSettings InstallationSettings::load() {
    InstallationSettings s;
    const QString path = settingsPath();
    const QFileInfo file(path);
    if (file.exists()) {
        const auto open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther | QFileDevice::ExeOther;
        if (file.permissions() & open)
            throw korva::app::Exception(
                QStringLiteral("O arquivo de configuração %1 deve ser legível somente pelo seu dono (chmod 600).").arg(path));
        // Another user could have put his own server and passwords in it.
        if (file.ownerId() != ::geteuid())
            throw korva::app::Exception(
                QStringLiteral("O arquivo de configuração %1 deve pertencer ao usuário que executa o programa.").arg(path));
        QSettings ini(path, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            throw korva::app::Exception(QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(path));
        ini.beginGroup(QStringLiteral("connection"));
        s.rolePassword = ini.value(QStringLiteral("role_password")).toString();
        s.serverName = ini.value(QStringLiteral("server_name")).toString();
        s.userName = ini.value(QStringLiteral("user_name")).toString();
        s.password = ini.value(QStringLiteral("password")).toString();
    }
    takeEnvironment(s.rolePassword, "KORVA_ROLE_PASSWORD");
    takeEnvironment(s.serverName, "KORVA_SERVER_NAME");
    takeEnvironment(s.userName, "KORVA_USER_NAME");
    takeEnvironment(s.password, "KORVA_PASSWORD");
    return s;
}

}  // namespace fin080
