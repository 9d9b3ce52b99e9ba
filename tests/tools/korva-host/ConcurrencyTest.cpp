// Many sessions on one database file at once, as on a busy workstation: twenty
// report runs read while four scripts write. Every run must succeed and every
// script must be applied whole; no one may give up on a busy database.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kReaders = 20;
constexpr int kWriters = 4;
constexpr int kRowsPerWriter = 300;

std::unique_ptr<QProcess> start(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_ROLE_PASSWORD"), QStringLiteral("papel-teste"));
    env.insert(QStringLiteral("KORVA_USER_PASSWORD"), QStringLiteral("usuario-teste"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(KORVA_HOST_PROGRAM), args);
    return p;
}

int finish(QProcess& p, QString* err) {
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        *err = QStringLiteral("timed out");
        return -1;
    }
    *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(Concurrency, TwentyReportsAndFourWritersOnOneFileAllSucceed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString db = dir.filePath(QStringLiteral("host.db"));
    {
        auto init = start({QStringLiteral("init-db"), db, QStringLiteral("--demo"), QStringLiteral("--scale"), QStringLiteral("1")});
        QString err;
        ASSERT_EQ(finish(*init, &err), 0) << err.toStdString();
    }

    // Each writer inserts its rows and keeps rewriting one of them, in one script.
    QStringList scripts;
    for (int w = 0; w < kWriters; ++w) {
        QString text;
        for (int n = 0; n < kRowsPerWriter; ++n) {
            text += QStringLiteral("INSERT INTO korva.mensagem_erro (codigo, mensagem) VALUES ('W%1-%2', 'escrita %2');\n").arg(w).arg(n);
            text += QStringLiteral("UPDATE korva.mensagem_erro SET mensagem = 'ultima %2' WHERE codigo = 'W%1-0';\n").arg(w).arg(n);
        }
        const QString path = dir.filePath(QStringLiteral("writer%1.sql").arg(w));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        scripts << path;
    }

    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> readers, writers;
    for (int r = 0; r < kReaders; ++r) {
        readers.push_back(start({QStringLiteral("report"), db, QStringLiteral("--out"), dir.filePath(QStringLiteral("r%1.json").arg(r)),
                                 QStringLiteral("--date"), QStringLiteral("2024-06-28")}));
        if (r % (kReaders / kWriters) == 0 && int(writers.size()) < kWriters)
            writers.push_back(start({QStringLiteral("sql"), db, QStringLiteral("-f"), scripts[int(writers.size())]}));
    }
    int failures = 0;
    for (auto& p : readers) {
        QString err;
        const int status = finish(*p, &err);
        failures += status != 0;
        EXPECT_EQ(status, 0) << "report: " << err.toStdString();
    }
    for (auto& p : writers) {
        QString err;
        const int status = finish(*p, &err);
        failures += status != 0;
        EXPECT_EQ(status, 0) << "writer: " << err.toStdString();
    }
    std::printf("%d report runs and %d writers on one file: %d failed, %.1f s\n", kReaders, kWriters, failures,
                clock.elapsed() / 1000.0);

    for (int r = 0; r < kReaders; ++r) {
        QFile f(dir.filePath(QStringLiteral("r%1.json").arg(r)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r;
        EXPECT_TRUE(QJsonDocument::fromJson(f.readAll()).object().contains(QStringLiteral("position"))) << r;
    }
    auto count = start({QStringLiteral("sql"), db,
                        QStringLiteral("SELECT COUNT(*) N, SUM(CASE WHEN MENSAGEM LIKE 'ultima %' THEN 1 ELSE 0 END) U"
                                       " FROM korva.mensagem_erro WHERE codigo LIKE 'W%'")});
    QString err;
    ASSERT_EQ(finish(*count, &err), 0) << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(count->readAllStandardOutput()),
              QStringLiteral("N\tU\n%1\t%2\n").arg(kWriters * kRowsPerWriter).arg(kWriters));
}

}  // namespace
