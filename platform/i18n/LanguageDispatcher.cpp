/*
 * Keeps a 1-based active language and weak pointers to the registered translators. Setting the
 * language prunes destroyed translators, applies the index to each one that is left and then emits
 * languageChanged. On destruction each live translator is unlinked so that it no longer points
 * back at the dispatcher.
 */
#include "platform/i18n/LanguageDispatcher.h"

#include "platform/i18n/Translator.h"

namespace korva::i18n {

LanguageDispatcher::LanguageDispatcher(QStringList languages, QObject* parent)
    : QObject(parent), languages_(std::move(languages)) {}

LanguageDispatcher::~LanguageDispatcher() {
    for (auto& t : translators_)
        if (t) t->setDispatcher(nullptr);
}

void LanguageDispatcher::setActiveLanguage(int language) {
    // With three languages, both 0 and 4 select language 1.
    if (language < 1 || language > languages_.size()) language = 1;
    active_ = language;
    std::erase_if(translators_, [](const QPointer<Translator>& t) { return t.isNull(); });
    const auto translators = translators_;  // a translator may unregister while applying
    for (auto& t : translators)
        if (t) t->apply(active_);
    emit languageChanged(active_);
}

void LanguageDispatcher::registerTranslator(Translator* translator) {
    // Registering the same translator twice keeps a single entry.
    for (auto& t : translators_)
        if (t == translator) return;
    translators_.emplace_back(translator);
}

void LanguageDispatcher::unregisterTranslator(Translator* translator) {
    std::erase_if(translators_, [translator](const QPointer<Translator>& t) { return t.isNull() || t == translator; });
}

}  // namespace korva::i18n
