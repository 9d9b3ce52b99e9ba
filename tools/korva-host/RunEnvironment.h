#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korva::host {

// What the host settles before Qt starts, for the commands that load the library:
// the regional settings the library's formats follow, and a private runtime folder
// for Qt when the session has none.
class RunEnvironment {
public:
    // Takes "--locale NAME" out of `args`. Regional settings: NAME (pt_BR, es_ES,
    // en_US, ...), else the environment's own, else, where the environment names
    // none (C, POSIX), pt_BR, the home locale of the report's users. Throws
    // app::Exception for a name that is no locale.
    static QString takeLocale(QStringList& args);
    // Sets the regional categories (numbers, dates, money) for the run: `name` of
    // takeLocale (empty: the rule above).
    static void applyLocale(const QString& name);
    // The locale the environment names, or empty for none (C, POSIX).
    static QString environmentLocale();

    // A report run allocates and frees page-sized buffers (the PDF writer's content
    // streams, the database's sort and cache memory) thousands of times: the heap
    // keeps them for reuse instead of mapping fresh memory from the system for each,
    // which costs a page fault per 4 KB touched (about a tenth of a long run's CPU).
    static void keepHeapForReuse();

    // Gives Qt a runtime folder of this run's own (mode 0700) when XDG_RUNTIME_DIR
    // is not set, instead of letting it warn; the folder goes with the object.
    RunEnvironment();
    ~RunEnvironment();
    RunEnvironment(const RunEnvironment&) = delete;
    RunEnvironment& operator=(const RunEnvironment&) = delete;

private:
    QByteArray runtimeDir_;
};

}  // namespace korva::host
