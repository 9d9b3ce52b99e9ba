#include "tools/korva-host/RunEnvironment.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/app/Exception.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cstdlib>

namespace korva::host {

QString RunEnvironment::takeLocale(QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--locale"));
    if (at < 0) return {};
    if (at + 1 >= args.size()) throw app::Exception(QStringLiteral("--locale needs a value (pt_BR, es_ES, en_US, ...)"));
    const QString name = args[at + 1];
    args.remove(at, 2);
    const QString language = name.section(u'.', 0, 0).section(u'@', 0, 0);
    if (language.isEmpty() || QLocale(language).language() == QLocale::C)
        throw app::Exception(QStringLiteral("--locale: '%1' is not a locale (pt_BR, es_ES, en_US, ...)").arg(name));
    return name;
}

QString RunEnvironment::environmentLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty()) continue;
        if (value == QLatin1String("C") || value.startsWith(QLatin1String("C.")) || value == QLatin1String("POSIX")) return {};
        return value;
    }
    return {};
}

void RunEnvironment::applyLocale(const QString& name) {
    QString chosen = name.isEmpty() ? environmentLocale() : name;
    if (chosen.isEmpty()) chosen = QStringLiteral("pt_BR");
    if (!chosen.contains(u'.')) chosen += QStringLiteral(".UTF-8");
    // Numbers, dates and money only: messages stay in the language the user's
    // environment speaks. LC_ALL would override the rest, so its value moves to
    // the categories it stood for.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        for (const char* category : {"LC_MESSAGES", "LC_CTYPE", "LC_COLLATE"}) qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    for (const char* category : {"LC_NUMERIC", "LC_TIME", "LC_MONETARY"}) qputenv(category, chosen.toLocal8Bit());
}

RunEnvironment::RunEnvironment() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/korva-host-runtime-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;  // Qt then says what it does instead
    runtimeDir_ = pattern;
    qputenv("XDG_RUNTIME_DIR", runtimeDir_);
}

RunEnvironment::~RunEnvironment() {
    if (runtimeDir_.isEmpty()) return;
    QDir(QFile::decodeName(runtimeDir_)).removeRecursively();
}

void RunEnvironment::keepHeapForReuse() {
#ifdef __GLIBC__
    // Up to 64 MB from the heap, and the heap grown in steps of as much: touched
    // once, the memory is reused rather than returned and mapped again.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
#endif
}

}  // namespace korva::host
