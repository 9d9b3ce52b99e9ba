#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <memory>

class QTranslator;

namespace korva::i18n {

class LanguageDispatcher;

// Qt's own texts (the print, file and other standard dialogs) in the language the
// dispatcher selects: the Qt translation of that language, for the workstation's
// country where it speaks that language, is installed in the application.
class QtTranslation : public QObject {
    Q_OBJECT
public:
    // Follows every language switch of the dispatcher.
    explicit QtTranslation(LanguageDispatcher* dispatcher, QObject* parent = nullptr);
    ~QtTranslation() override;

    // Loads and installs the translation for a language name of the dispatcher
    // ("Portuguese", "Spanish", "English"); English, Qt's own, needs none.
    void apply(const QString& language);
    // The file installed now, empty when none.
    QString installedFile() const;

    // The locale whose translation serves the language: the workstation's when it
    // speaks that language, else the language's usual one (Portuguese of Brazil).
    static QLocale localeFor(const QString& language, const QLocale& workstation = QLocale::system());

private:
    std::unique_ptr<QTranslator> translator_;
};

}  // namespace korva::i18n
