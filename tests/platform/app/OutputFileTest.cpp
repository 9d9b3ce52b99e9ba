#include "platform/app/OutputFile.h"

#include "platform/app/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using korva::app::Exception;
using korva::app::OutputFile;
using Step = OutputFile::Step;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Fails the given step with the given errno every time it comes.
struct Fault {
    Fault(Step step, int error) {
        OutputFile::setFaultHook([step, error](Step s) { return s == step ? error : 0; });
    }
    ~Fault() { OutputFile::setFaultHook({}); }
};

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Every name in the folder, hidden ones too: a temporary left behind shows here.
    QStringList names() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir_;
};

// More than one buffer, so that writing flushes along the way.
const QByteArray kPayload = QByteArray(200 * 1024, 'p') + "fim";

TEST_F(OutputFileTest, WritesANewFileAndReplacesAnOldOneWithItsPermissions) {
    const QString target = path("saida.pdf");
    {
        OutputFile out(target);
        out.open();
        out.write(kPayload);
        out.commit();
    }
    EXPECT_EQ(contents(target), kPayload);
    EXPECT_EQ(names(), QStringList{"saida.pdf"});

    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    OutputFile again(target);
    again.open();
    again.device()->write("segunda");
    again.commit();
    EXPECT_EQ(contents(target), "segunda");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(names(), QStringList{"saida.pdf"});
}

TEST_F(OutputFileTest, ALinkedTargetIsReplacedWhereItPointsAndTheLinkStays) {
    const QString real = path("real.json"), link = path("atalho.json");
    put(real, "antigo");
    ASSERT_TRUE(QFile::link(real, link));
    OutputFile out(link);
    out.open();
    out.write("novo");
    out.commit();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), "novo");
}

struct StepCase {
    Step step;
    int error;
    const char* name;
};

class FailingStep : public OutputFileTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FailingStep, LeavesNoFileAndTheOldOneUntouched) {
    const auto [step, error, name] = GetParam();
    for (const bool old : {false, true}) {
        const QString target = path("relatorio.pdf");
        QFile::remove(target);
        if (old) put(target, "versao anterior");
        Fault fault(step, error);
        try {
            OutputFile out(target);
            out.open();
            out.device()->write(kPayload);  // the device takes the failure silently, as QPdfWriter does
            out.commit();
            ADD_FAILURE() << name << ": committed";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(target)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLocal8Bit(std::strerror(error)))) << e.message().toStdString();
        }
        EXPECT_EQ(names(), old ? QStringList{"relatorio.pdf"} : QStringList{}) << name;
        if (old) {
            EXPECT_EQ(contents(target), "versao anterior") << name;
        }
    }
}

TEST_F(OutputFileTest, AFileWrittenByNameFailsWholeAtEveryStep) {
    const QString target = path("planilha.xlsx");
    put(target, "versao anterior");
    for (const Step step : {Step::Open, Step::Sync, Step::Close, Step::Rename}) {
        Fault fault(step, EIO);
        try {
            OutputFile out(target);
            const QString staging = out.openStaging();
            put(staging, kPayload);  // as a library that writes by name does
            out.commit();
            ADD_FAILURE() << "committed at step " << int(step);
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(target)) << e.message().toStdString();
        }
        EXPECT_EQ(names(), QStringList{"planilha.xlsx"}) << int(step);
        EXPECT_EQ(contents(target), "versao anterior") << int(step);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingStep,
                         ::testing::Values(StepCase{Step::Open, EACCES, "open"}, StepCase{Step::Write, EIO, "write"},
                                           StepCase{Step::Flush, ENOSPC, "flush"}, StepCase{Step::Sync, EIO, "sync"},
                                           StepCase{Step::Close, EDQUOT, "close"}, StepCase{Step::Rename, EXDEV, "rename"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputFileTest, AFileWrittenByNameIsCommittedInPlace) {
    const QString target = path("planilha.xlsx");
    OutputFile out(target);
    const QString staging = out.openStaging();
    // On the target's own file system (a file without a name there, reached through /proc).
    struct stat staged {}, folder {};
    ASSERT_EQ(::stat(QFile::encodeName(staging).constData(), &staged), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), &folder), 0);
    EXPECT_EQ(staged.st_dev, folder.st_dev) << "beside the target";
    EXPECT_EQ(names(), QStringList{}) << "nothing named before the commit";
    put(staging, kPayload);
    out.commit();
    EXPECT_EQ(contents(target), kPayload);
    EXPECT_EQ(names(), QStringList{"planilha.xlsx"});
}

TEST_F(OutputFileTest, DiscardingOrDestroyingKeepsTheOldFile) {
    const QString target = path("dados.json");
    put(target, "antigo");
    {
        OutputFile out(target);
        out.open();
        out.write(kPayload);
    }
    OutputFile staged(target);
    put(staged.openStaging(), "novo");
    staged.discard();
    EXPECT_EQ(contents(target), "antigo");
    EXPECT_EQ(names(), QStringList{"dados.json"});
}

TEST_F(OutputFileTest, SpecialFilesAreWrittenToAndNeverReplaced) {
    // A FIFO: the bytes reach its reader and the FIFO stays a FIFO.
    const QString fifo = path("canal");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly)) received = f.readAll();
    });
    {
        OutputFile out(fifo);
        out.open();
        out.write(kPayload);
        out.commit();
    }
    reader.join();
    EXPECT_EQ(received, kPayload);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A device: /dev/null takes it, /dev/full refuses with the device's error.
    OutputFile null(QStringLiteral("/dev/null"));
    null.open();
    null.write(kPayload);
    null.commit();
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        OutputFile full(QStringLiteral("/dev/full"));
        full.open();
        full.device()->write(kPayload);
        EXPECT_THROW(full.commit(), Exception);
        ASSERT_EQ(::stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
    }
    EXPECT_EQ(names(), QStringList{"canal"}) << "nothing beside the FIFO";
}

TEST_F(OutputFileTest, DashIsStandardOutput) {
    // Standard output goes to a file for the length of the test.
    const QString captured = path("stdout.txt");
    fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int fd = ::open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    {
        OutputFile out(QStringLiteral("-"));
        out.open();
        out.write(kPayload);
        out.commit();
        OutputFile staged(QStringLiteral("-"));
        put(staged.openStaging(), "e mais");
        staged.commit();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    EXPECT_EQ(contents(captured), kPayload + "e mais");
    EXPECT_FALSE(QFileInfo::exists(path("-")));
}

TEST_F(OutputFileTest, AProtectedFileAndItsJournalsAreRefused) {
    const QString database = path("host.db");
    put(database, "SQLite format 3");
    put(database + "-wal", "wal");
    const QString link = path("outro-nome.db");
    ASSERT_TRUE(QFile::link(database, link));
    OutputFile::protect(database);
    for (const QString& target : {database, database + "-wal", database + "-shm", link}) {
        OutputFile out(target);
        try {
            out.open();
            ADD_FAILURE() << "opened " << target.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("database in use"))) << e.message().toStdString();
        }
        EXPECT_THROW(out.openStaging(), Exception);
    }
    OutputFile::unprotect(database);
    EXPECT_EQ(contents(database), "SQLite format 3");
    OutputFile out(database);
    EXPECT_NO_THROW(out.open()) << "free again once no longer in use";
}

TEST_F(OutputFileTest, BadTargetsAreClearErrors) {
    for (const QString& bad : {QString(), dir_.path(), path("nao-ha/pasta/x.pdf")}) {
        OutputFile out(bad);
        EXPECT_THROW(out.open(), Exception) << bad.toStdString();
    }
    OutputFile notOpen(path("x.json"));
    EXPECT_THROW(notOpen.commit(), Exception);
    EXPECT_EQ(names(), QStringList{});
}

}  // namespace
