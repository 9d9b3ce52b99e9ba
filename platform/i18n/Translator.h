#pragma once

#include "platform/app/MessageBox.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>
#include <vector>

namespace korva::i18n {

class LanguageDispatcher;

// The translation table of one form: for each translated property of one of
// its objects, a text per language in the dispatcher's column order. Only the
// properties entered here are ever touched (fonts, SQL and the like never are).
class Translator : public QObject {
    Q_OBJECT
public:
    explicit Translator(QObject* owner, LanguageDispatcher* dispatcher = nullptr);
    ~Translator() override;

    // Enters (or replaces) the texts of one property; applied at once when linked to a dispatcher.
    void addProperty(QObject* target, const char* property, const QStringList& textsByLanguage);
    // Standard dialog words per language, applied with the rest.
    void setMessageTexts(std::vector<app::MessageTexts> textsByLanguage);
    // Links the table to a dispatcher and applies its active language.
    void setDispatcher(LanguageDispatcher* dispatcher);
    LanguageDispatcher* dispatcher() const { return dispatcher_; }

    // Applies column `language` (1-based); a missing or empty text leaves the property as it is.
    void apply(int language);

private:
    struct Entry {
        QPointer<QObject> target;
        QByteArray property;
        QStringList texts;
    };
    std::vector<Entry> entries_;
    std::vector<app::MessageTexts> messageTexts_;
    QPointer<LanguageDispatcher> dispatcher_;
};

}  // namespace korva::i18n
