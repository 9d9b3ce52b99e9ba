#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace korva::i18n {

class Translator;

// Selects the language of every registered translator at once (1 Portuguese,
// 2 Spanish, 3 English by default).
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LanguageDispatcher(QStringList languages, QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    const QStringList& languages() const { return languages_; }
    int activeLanguage() const { return active_; }
    QString language() const { return languages_.value(active_ - 1); }
    // A value outside 1..count selects the first language.
    void setActiveLanguage(int language);

    void registerTranslator(Translator* translator);
    void unregisterTranslator(Translator* translator);

signals:
    void languageChanged(int language);

private:
    QStringList languages_;
    int active_ = 1;
    std::vector<QPointer<Translator>> translators_;
};

}  // namespace korva::i18n
