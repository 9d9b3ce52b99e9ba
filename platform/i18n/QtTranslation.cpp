/*
 * Installs Qt's "qtbase" translation in the application for the language the dispatcher selects,
 * keeping at most one QTranslator at a time. The constructor connects to languageChanged so that
 * every switch calls apply with the dispatcher's language name. apply drops the previous
 * translator before it tries to load a new one.
 */
#include "platform/i18n/QtTranslation.h"

#include "platform/i18n/LanguageDispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korva::i18n {
namespace {

// Names are matched without regard to case; any other name, the empty one included, counts as
// English.
QLocale::Language languageOf(const QString& name) {
    if (name.compare(QLatin1String("Portuguese"), Qt::CaseInsensitive) == 0) return QLocale::Portuguese;
    if (name.compare(QLatin1String("Spanish"), Qt::CaseInsensitive) == 0) return QLocale::Spanish;
    return QLocale::English;
}

}  // namespace

QtTranslation::QtTranslation(LanguageDispatcher* dispatcher, QObject* parent) : QObject(parent) {
    connect(dispatcher, &LanguageDispatcher::languageChanged, this, [this, dispatcher] { apply(dispatcher->language()); });
}

QtTranslation::~QtTranslation() = default;  // a translator takes itself out of the application

QLocale QtTranslation::localeFor(const QString& language, const QLocale& workstation) {
    const QLocale::Language wanted = languageOf(language);
    // "Portuguese" on a pt_PT workstation returns that locale; on an en_US workstation it returns
    // pt_BR.
    if (workstation.language() == wanted) return workstation;
    switch (wanted) {
    case QLocale::Portuguese: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    case QLocale::Spanish: return QLocale(QLocale::Spanish, QLocale::Spain);
    default: return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}

void QtTranslation::apply(const QString& language) {
    // Destroying the old translator takes it out of the application, so two translations never
    // stack. For English, or without an application object, none is left installed.
    translator_.reset();
    if (languageOf(language) == QLocale::English || !QCoreApplication::instance()) return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // The workstation's variant first (pt_PT on a Portuguese workstation), else the usual one.
    bool loaded = translator->load(localeFor(language), QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    // QLocale::c() never speaks the wanted language, so this retry loads the language's usual
    // country variant.
    if (!loaded) loaded = translator->load(localeFor(language, QLocale::c()), QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    if (!loaded) return;  // not installed: the dialogs stay in English
    // The translator is installed before ownership moves into translator_; the moved pointer still
    // refers to the same object.
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
}

QString QtTranslation::installedFile() const { return translator_ ? translator_->filePath() : QString(); }

}  // namespace korva::i18n
