/*
 * Reads one text table per language from a sectioned file into a single process-wide instance.
 * loadFromFile replaces everything loaded before. setLanguageIndex and setActive choose the table
 * that text() reads, and text() falls back to the caller's built-in text.
 */
#include "platform/i18n/Localizer.h"

#include "platform/app/Exception.h"

#include <QFile>
#include <QTextStream>

namespace korva::i18n {

void Localizer::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw app::Exception(QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2").arg(path, file.errorString()));
    languages_.clear();
    texts_.clear();
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Blank lines and lines starting with ';' are skipped.
        if (line.isEmpty() || line.startsWith(u';')) continue;
        // A bracketed line opens a new table, so languages_[i] names texts_[i].
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            languages_ << line.mid(1, line.size() - 2).trimmed();
            texts_.append(QHash<QString, QString>());
            continue;
        }
        const int eq = line.indexOf(u'=');
        // A line with no '=', with an empty key, or before the first section is dropped. `OK =
        // "Confirm"` stores key OK with value Confirm.
        if (eq <= 0 || texts_.isEmpty()) continue;
        QString value = line.mid(eq + 1).trimmed();
        // Only one pair of enclosing double quotes is stripped; inner quotes stay.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) value = value.mid(1, value.size() - 2);
        texts_.last().insert(line.left(eq).trimmed(), value);
    }
    if (file.error() != QFileDevice::NoError)
        throw app::Exception(QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2").arg(path, file.errorString()));
}

void Localizer::setLanguageIndex(int index) { index_ = index; }

QString Localizer::text(const QString& name, const QString& builtIn) const {
    // The default index -1 and any index beyond the tables give the built-in text, and so does a
    // name missing from the selected table.
    if (!active_ || index_ < 0 || index_ >= texts_.size()) return builtIn;
    return texts_[index_].value(name, builtIn);
}

Localizer& Localizer::instance() {
    static Localizer localizer;
    return localizer;
}

}  // namespace korva::i18n
