/*
 * Forwards each desktop action to Qt: the clipboard, a save-mode QFileDialog, QDesktopServices for
 * opening files, QProcess::startDetached and QApplication::beep. One process-wide instance lives
 * in a function-local static that instance() fills lazily and setInstance replaces.
 */
#include "platform/app/Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>

namespace korva::app {
namespace {
// Created on first use; because instance() fills it when empty, setInstance(nullptr) makes the
// next instance() call build a fresh real Desktop.
std::unique_ptr<Desktop>& current() {
    static std::unique_ptr<Desktop> d;
    return d;
}
}  // namespace

void Desktop::setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
QString Desktop::clipboardText() { return QGuiApplication::clipboard()->text(); }

QString Desktop::saveFileName(const QString& title, const QString& defaultSuffix, const QString& initialPath) {
    QFileDialog dialog(nullptr, title, initialPath);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // Cancelling, or accepting with no file selected, both give an empty QString.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

bool Desktop::openInUserProgram(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool Desktop::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

void Desktop::beep() { QApplication::beep(); }

Desktop& Desktop::instance() {
    auto& d = current();
    if (!d) d = std::make_unique<Desktop>();
    return *d;
}

// The previous instance is destroyed here, so references obtained earlier from instance() must not
// be used afterwards.
void Desktop::setInstance(std::unique_ptr<Desktop> desktop) { current() = std::move(desktop); }

}  // namespace korva::app
