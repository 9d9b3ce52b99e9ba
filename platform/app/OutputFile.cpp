#include "platform/app/OutputFile.h"

#include "platform/app/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::app {
namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}

OutputFile::FaultHook& faultHook() {
    static OutputFile::FaultHook hook;
    return hook;
}

// The errno the seam asks the step to fail with, or 0.
int injected(OutputFile::Step step) {
    std::lock_guard lock(hookMutex());
    return faultHook() ? faultHook()(step) : 0;
}

struct ProtectedFile {
    QString path;
    int count = 0;
};

std::mutex& protectedMutex() {
    static std::mutex m;
    return m;
}

std::vector<ProtectedFile>& protectedFiles() {
    static std::vector<ProtectedFile> files;
    return files;
}

QString absolute(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Whether the path (with its status, when it exists) is a protected file or one of its journals.
bool isProtected(const QString& path, const struct stat* status) {
    std::lock_guard lock(protectedMutex());
    for (const ProtectedFile& p : protectedFiles()) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString name = p.path + QLatin1String(suffix);
            if (name == path) return true;
            struct stat other {};
            if (status && ::stat(QFile::encodeName(name).constData(), &other) == 0 && other.st_dev == status->st_dev &&
                other.st_ino == status->st_ino)
                return true;
        }
    }
    return false;
}

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString randomName(const QString& directory, const QString& base) {
    return QStringLiteral("%1/.%2.tmp-%3").arg(directory, base).arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// The name by which an open file can be reached again (also one that has no name).
QString procPath(int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); }

// Holds back the signals that end a program (Ctrl+C, kill) while a file gets its
// name and takes its place, so that an interrupted run never leaves it half there.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
        held_ = pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
    }
    ~SignalsHeld() {
        if (held_) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_{};
    bool held_ = false;
};

}  // namespace

// What a writer such as QPdfWriter writes through. A failed write answers -1
// and is kept for commit().
class OutputFile::Sink : public QIODevice {
public:
    explicit Sink(OutputFile& file) : file_(file) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        try {
            file_.write(QByteArray::fromRawData(data, qsizetype(size)));
            return size;
        } catch (const Exception&) {
            return -1;
        }
    }

private:
    OutputFile& file_;
};

void OutputFile::setFaultHook(FaultHook hook) {
    std::lock_guard lock(hookMutex());
    faultHook() = std::move(hook);
}

void OutputFile::protect(const QString& path) {
    if (path.isEmpty()) return;
    const QString name = absolute(path);
    std::lock_guard lock(protectedMutex());
    for (ProtectedFile& p : protectedFiles()) {
        if (p.path == name) {
            ++p.count;
            return;
        }
    }
    protectedFiles().push_back({name, 1});
}

void OutputFile::unprotect(const QString& path) {
    if (path.isEmpty()) return;
    const QString name = absolute(path);
    std::lock_guard lock(protectedMutex());
    auto& files = protectedFiles();
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it->path != name) continue;
        if (--it->count == 0) files.erase(it);
        return;
    }
}

OutputFile::OutputFile(QString target) : target_(std::move(target)) {}

OutputFile::~OutputFile() { discard(); }

void OutputFile::fail(const QString& what, int error) {
    throw Exception(QStringLiteral("%1 '%2': %3").arg(what, target_, reason(error)));
}

void OutputFile::resolve() {
    if (target_.isEmpty()) throw Exception(QStringLiteral("No file name was given"));
    if (target_ == QLatin1String("-")) {
        kind_ = Kind::StandardOutput;
        return;
    }
    struct stat status {};
    if (::stat(QFile::encodeName(target_).constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) fail(QStringLiteral("Cannot create the file"), EISDIR);
        destination_ = absolute(target_);
        if (isProtected(destination_, &status))
            throw Exception(QStringLiteral("'%1' is a database in use; it is not written over").arg(target_));
        kind_ = S_ISREG(status.st_mode) ? Kind::Replace : Kind::Special;
        return;
    }
    if (errno != ENOENT) fail(QStringLiteral("Cannot create the file"), errno);
    destination_ = QFileInfo(target_).absoluteFilePath();
    if (isProtected(destination_, nullptr))
        throw Exception(QStringLiteral("'%1' is a database in use; it is not written over").arg(target_));
    kind_ = Kind::Replace;
}

void OutputFile::createTemporary(const QString& directory) {
    // Beside the target, so that the rename stays on one file system.
    QString base = kind_ == Kind::Replace ? QFileInfo(destination_).fileName() : QStringLiteral("korva-output");
    base.truncate(200);
    struct stat existing {};
    const bool replacing = kind_ == Kind::Replace && ::stat(QFile::encodeName(destination_).constData(), &existing) == 0;
    int error = injected(Step::Open);
    // A file without a name until it is complete: a run that is killed (Ctrl+C)
    // leaves nothing behind. File systems without unnamed files get a hidden name.
    if (error == 0) {
        const int fd = ::open(QFile::encodeName(directory).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            unnamed_ = true;
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = errno;
        } else {
            error = EEXIST;
            for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
                const QString name = randomName(directory, base);
                const int named = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (named < 0) {
                    error = errno;
                    continue;
                }
                fd_ = named;
                temporary_ = name;
                error = 0;
            }
        }
    }
    if (error != 0) fail(QStringLiteral("Cannot create the file"), error);
    if (replacing) {
        // The new file takes the place of the old one: same permissions and, where allowed, owner.
        if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0 && ::fchown(fd_, uid_t(-1), existing.st_gid) != 0) {
            // Another owner needs privileges; the file is then the writer's own.
        }
        if (::fchmod(fd_, existing.st_mode & 07777) != 0) fail(QStringLiteral("Cannot create the file"), errno);
    }
}

void OutputFile::giveName() {
    // Under a hidden name first: a new file must not take the target's place before
    // it is whole, and the target may exist.
    const QString directory = QFileInfo(destination_).absolutePath();
    QString base = QFileInfo(destination_).fileName();
    base.truncate(200);
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        const QString name = randomName(directory, base);
        const QByteArray encoded = QFile::encodeName(name);
        error = 0;
        if (::linkat(AT_FDCWD, QFile::encodeName(procPath(fd_)).constData(), AT_FDCWD, encoded.constData(), AT_SYMLINK_FOLLOW) != 0 &&
            ::linkat(fd_, "", AT_FDCWD, encoded.constData(), AT_EMPTY_PATH) != 0)
            error = errno;
        if (error == 0) temporary_ = name;
    }
    if (error != 0) fail(QStringLiteral("Cannot write the file"), error);
    unnamed_ = false;
}

void OutputFile::open() {
    discard();
    try {
        resolve();
        switch (kind_) {
        case Kind::Replace: createTemporary(QFileInfo(destination_).absolutePath()); break;
        case Kind::Special: {
            // Written where it is, never replaced: a device, a FIFO, a terminal.
            if (const int error = injected(Step::Open)) fail(QStringLiteral("Cannot create the file"), error);
            const int fd = ::open(QFile::encodeName(target_).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) fail(QStringLiteral("Cannot create the file"), errno);
            fd_ = fd;
            break;
        }
        case Kind::StandardOutput:
            if (const int error = injected(Step::Open)) fail(QStringLiteral("Cannot create the file"), error);
            fd_ = STDOUT_FILENO;
            break;
        }
    } catch (...) {
        discard();
        throw;
    }
    opened_ = true;
    // One device for the object's life: a writer may hold on to it past commit().
    if (!sink_) sink_ = std::make_unique<Sink>(*this);
    sink_->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QString OutputFile::openStaging() {
    discard();
    try {
        resolve();
        createTemporary(kind_ == Kind::Replace ? QFileInfo(destination_).absolutePath() : QDir::tempPath());
        // The library opens the file by a name; a nameless one is reached through /proc.
        // Ours stays open: it is what gets the name, or what is copied, at commit.
    } catch (...) {
        discard();
        throw;
    }
    opened_ = true;
    staging_ = true;
    return unnamed_ ? procPath(fd_) : temporary_;
}

QIODevice* OutputFile::device() {
    if (!opened_ || staging_) throw Exception(QStringLiteral("The file '%1' is not open for writing").arg(target_));
    return sink_.get();
}

void OutputFile::write(const QByteArray& bytes) {
    if (!opened_ || staging_) throw Exception(QStringLiteral("The file '%1' is not open for writing").arg(target_));
    if (writeError_) fail(QStringLiteral("Cannot write the file"), writeError_);
    if (const int error = injected(Step::Write)) {
        writeError_ = error;
        fail(QStringLiteral("Cannot write the file"), error);
    }
    buffer_.append(bytes);
    if (buffer_.size() >= kBufferSize) flushBuffer();
}

void OutputFile::flushBuffer() {
    const char* p = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        int error = injected(Step::Flush);
        ssize_t written = -1;
        if (error == 0) {
            written = ::write(fd_, p, size_t(left));
            if (written < 0) error = errno;
            else if (written == 0) error = ENOSPC;
        }
        if (error == EINTR) continue;
        if (error != 0) {
            writeError_ = error;
            buffer_.clear();
            fail(QStringLiteral("Cannot write the file"), error);
        }
        p += written;
        left -= qsizetype(written);
    }
    buffer_.clear();
}

void OutputFile::copyStaging() {
    // Only for a target that is not replaced: what the library wrote goes there.
    QByteArray chunk(kBufferSize, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(staged_, chunk.data(), size_t(chunk.size()), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(QStringLiteral("Cannot write the file"), errno);
        if (n == 0) break;
        at += n;
        buffer_.append(chunk.constData(), qsizetype(n));
        flushBuffer();
    }
}

void OutputFile::reopenStaging(int& fd) {
    // A library may have replaced the named file it was given: take what the name holds now.
    ::close(fd);
    fd = ::open(QFile::encodeName(temporary_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(QStringLiteral("Cannot write the file"), errno);
}

void OutputFile::finish() {
    if (kind_ != Kind::Replace) {
        if (staging_) {
            staged_ = std::exchange(fd_, -1);
            if (!unnamed_) reopenStaging(staged_);
            if (kind_ == Kind::StandardOutput) {
                fd_ = STDOUT_FILENO;
            } else {
                fd_ = ::open(QFile::encodeName(target_).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
                if (fd_ < 0) fail(QStringLiteral("Cannot write the file"), errno);
            }
            copyStaging();
        } else {
            flushBuffer();
        }
        if (kind_ == Kind::Special) {
            const int fd = fd_;
            fd_ = -1;
            int error = injected(Step::Close);
            if (::close(fd) != 0 && errno != EINTR && error == 0) error = errno;
            if (error != 0) fail(QStringLiteral("Cannot write the file"), error);
        } else {
            fd_ = -1;  // standard output stays open
        }
        if (!temporary_.isEmpty()) ::unlink(QFile::encodeName(temporary_).constData());
        temporary_.clear();
        return;
    }

    if (!staging_) flushBuffer();
    else if (!unnamed_) reopenStaging(fd_);
    // On disk before it takes the old file's place: a crash leaves one or the other, whole.
    int error = injected(Step::Sync);
    if (error == 0 && ::fsync(fd_) != 0) error = errno;
    if (error != 0) fail(QStringLiteral("Cannot write the file"), error);

    const SignalsHeld held;
    if (unnamed_) giveName();
    const int fd = fd_;
    fd_ = -1;
    error = injected(Step::Close);
    if (::close(fd) != 0 && errno != EINTR && error == 0) error = errno;
    if (error != 0) fail(QStringLiteral("Cannot write the file"), error);

    error = injected(Step::Rename);
    if (error == 0 && ::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(destination_).constData()) != 0)
        error = errno;
    if (error != 0) fail(QStringLiteral("Cannot write the file"), error);
    temporary_.clear();
    // The new name itself on disk; a file system that cannot sync a folder still has the file.
    const int dir = ::open(QFile::encodeName(QFileInfo(destination_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void OutputFile::commit() {
    if (!opened_) throw Exception(QStringLiteral("The file '%1' is not open for writing").arg(target_));
    try {
        if (!staging_ && writeError_) fail(QStringLiteral("Cannot write the file"), writeError_);
        finish();
    } catch (...) {
        discard();
        throw;
    }
    discard();
}

void OutputFile::discard() {
    if (sink_) sink_->close();
    if (fd_ >= 0 && fd_ != STDOUT_FILENO) ::close(fd_);
    fd_ = -1;
    if (staged_ >= 0) ::close(staged_);
    staged_ = -1;
    unnamed_ = false;
    if (!temporary_.isEmpty()) ::unlink(QFile::encodeName(temporary_).constData());
    temporary_.clear();
    buffer_.clear();
    writeError_ = 0;
    opened_ = false;
    staging_ = false;
}

}  // namespace korva::app
