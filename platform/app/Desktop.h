#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace korva::app {

// The clipboard, the save-file dialog, "open this file in the user's program",
// starting a program and the system beep, behind one interface so tests can replace them.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void setClipboardText(const QString& text);
    virtual QString clipboardText();
    // Returns the chosen path, or empty when the user cancelled.
    virtual QString saveFileName(const QString& title, const QString& defaultSuffix, const QString& initialPath);
    virtual bool openInUserProgram(const QString& path);
    // Starts a program that outlives the call; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments);
    virtual void beep();

    static Desktop& instance();
    // Tests install a double; nullptr restores the real desktop.
    static void setInstance(std::unique_ptr<Desktop> desktop);
};

}  // namespace korva::app
