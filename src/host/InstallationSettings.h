#pragma once

#include <QString>

namespace fin080 {

// Settings of the installation used when the library opens a connection of its
// own: the role password and the connection identity. They come from the
// environment (KORVA_ROLE_PASSWORD, KORVA_SERVER_NAME, KORVA_USER_NAME,
// KORVA_PASSWORD) or from the settings file "fin080.ini" beside the library (or
// the file KORVA_FIN080_SETTINGS names), which must be readable by its owner
// only. The environment wins. Values are never logged or shown.
class InstallationSettings {
public:
    QString rolePassword;
    QString serverName;
    QString userName;
    QString password;

    // Reads the settings; a settings file with group or other permissions is refused.
    static InstallationSettings load();
    // The settings file looked for (whether or not it exists).
    static QString settingsPath();
};

}  // namespace fin080
