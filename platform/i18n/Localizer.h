#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace korva::i18n {

// Texts of the library's built-in controls, translatable by a localizer file: one
// [section] per language in file order, each holding name=text lines. Without a
// file the built-in texts stay. The controls that stand for the original's
// component suite ask it for their own words by the suite's names (the date
// edit's "cxSDateError"); the toolbar and message-box words are the language
// dispatcher's, and Qt's standard dialogs take Qt's own translation.
class Localizer {
public:
    // Reads the file; throws korva::app::Exception when it exists but cannot be read.
    void loadFromFile(const QString& path);
    const QStringList& languages() const { return languages_; }
    // Selects a language by its zero-based position in the file.
    void setLanguageIndex(int index);
    int languageIndex() const { return index_; }
    void setActive(bool active) { active_ = active; }
    bool active() const { return active_; }
    // The translated text, or the built-in one when inactive or not translated.
    QString text(const QString& name, const QString& builtIn) const;

    static Localizer& instance();

private:
    QStringList languages_;
    QList<QHash<QString, QString>> texts_;
    int index_ = -1;
    bool active_ = false;
};

}  // namespace korva::i18n
