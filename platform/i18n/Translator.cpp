#include "platform/i18n/Translator.h"

#include "platform/i18n/LanguageDispatcher.h"

#include <QVariant>

namespace korva::i18n {

Translator::Translator(QObject* owner, LanguageDispatcher* dispatcher) : QObject(owner) { setDispatcher(dispatcher); }

Translator::~Translator() {
    if (dispatcher_) dispatcher_->unregisterTranslator(this);
}

void Translator::setDispatcher(LanguageDispatcher* dispatcher) {
    if (dispatcher_ == dispatcher) return;
    if (dispatcher_) dispatcher_->unregisterTranslator(this);
    dispatcher_ = dispatcher;
    if (!dispatcher_) return;
    dispatcher_->registerTranslator(this);
    // A form linked while another language is active shows that language at once.
    apply(dispatcher_->activeLanguage());
}

void Translator::addProperty(QObject* target, const char* property, const QStringList& textsByLanguage) {
    // A derived form's entry for the same property replaces the inherited one.
    std::erase_if(entries_, [&](const Entry& e) { return e.target == target && e.property == property; });
    entries_.push_back({target, property, textsByLanguage});
    // A form created while another language is active starts in that language.
    if (dispatcher_ && dispatcher_->activeLanguage() != 1) {
        const QString text = textsByLanguage.value(dispatcher_->activeLanguage() - 1);
        if (!text.isEmpty() && target) target->setProperty(property, text);
    }
}

void Translator::setMessageTexts(std::vector<app::MessageTexts> textsByLanguage) {
    messageTexts_ = std::move(textsByLanguage);
}

void Translator::apply(int language) {
    for (const Entry& e : entries_) {
        const QString text = e.texts.value(language - 1);
        if (e.target && !text.isEmpty()) e.target->setProperty(e.property.constData(), text);
    }
    if (language >= 1 && language <= int(messageTexts_.size())) app::MessageBox::setTexts(messageTexts_[language - 1]);
}

}  // namespace korva::i18n
