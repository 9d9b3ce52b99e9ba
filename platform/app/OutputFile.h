#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace korva::app {

// The one way the library writes a file: complete or not at all. A regular
// file, or a new name, is written under a temporary name beside the target and
// renamed into place only when every step (write, flush, sync, close, rename)
// succeeded; on any failure the target is as it was (absent, or the old file)
// and nothing is left behind. Other targets are never replaced: "-" is standard
// output, and an existing device, FIFO or socket is written to where it is.
// The files of an open database are refused.
//
// Either write through device() (or write()) after open(), or let a library
// that writes a file by its name write to the path openStaging() gives; then
// commit(). Every failure throws Exception naming the file and the reason.
class OutputFile {
public:
    // The steps that can fail, for the fault seam.
    enum class Step { Open, Write, Flush, Sync, Close, Rename };
    // Returns an errno value to fail the step with, or 0 to let it run. For tests.
    using FaultHook = std::function<int(Step)>;
    static void setFaultHook(FaultHook hook);

    // Files nobody may write over while they are in use (a database, with its
    // journals). Counted: each protect() is undone by one unprotect().
    static void protect(const QString& path);
    static void unprotect(const QString& path);

    explicit OutputFile(QString target);
    ~OutputFile();  // discards whatever was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const QString& target() const { return target_; }

    // Starts writing through device() / write().
    void open();
    // Open for writing until commit() or discard(). A failed write is kept and
    // fails commit() (a writer such as QPdfWriter does not check its writes).
    QIODevice* device();
    void write(const QByteArray& bytes);

    // Instead of open(): a new, empty file for a library that writes by name;
    // commit() takes what it holds.
    QString openStaging();

    // Puts the written file in place. Throws on any failure.
    void commit();
    // Drops what was written; the target stays as it was.
    void discard();

private:
    class Sink;
    enum class Kind { Replace, Special, StandardOutput };

    void resolve();
    void createTemporary(const QString& directory);
    void giveName();
    void reopenStaging(int& fd);
    void flushBuffer();
    void copyStaging();
    void finish();
    [[noreturn]] void fail(const QString& what, int error);
    void check(Step step, int result);

    QString target_;
    Kind kind_ = Kind::Replace;
    QString destination_;  // the file renamed over (symbolic links resolved)
    QString temporary_;    // the file being written, or the staging file, while it has a name
    int fd_ = -1;
    int staged_ = -1;      // the staging file while it is copied to a special target
    bool unnamed_ = false; // fd_ is a file without a name yet
    bool staging_ = false;
    bool opened_ = false;
    int writeError_ = 0;
    QByteArray buffer_;
    std::unique_ptr<Sink> sink_;
};

}  // namespace korva::app
