// The screenshot tool plays the host: it loads the library and drives it through
// the C exports only, and takes its pictures over a demo database.
#include "support/ProcessRun.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Outcome = korva::test::ProcessOutcome;

Outcome run(const QString& program, const QStringList& args) {
    return korva::test::runProcess(program, args,
                                   {"KORVA_ROLE_PASSWORD=papel-teste", "KORVA_USER_PASSWORD=usuario-teste", "QT_QPA_PLATFORM=offscreen"});
}

TEST(ScreenshotsTest, TakesEveryPictureThroughTheExports) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    const Outcome init = run(QStringLiteral(KORVA_HOST_PROGRAM), {"init-db", db, "--demo", "--scale", "1"});
    ASSERT_EQ(init.status, 0) << init.err.toStdString();
    const QString out = dir.filePath(QStringLiteral("docs"));
    const Outcome shots = run(QStringLiteral(KORVA_SCREENSHOTS_PROGRAM), {db, out});
    EXPECT_EQ(shots.status, 0) << shots.err.toStdString();
    for (const char* name : {"resultado-financeiro-sintetico.png", "resultado-financeiro-analitico.png", "visualizacao.png",
                             "pesquisa.png", "erro.png"})
        EXPECT_GT(QFileInfo(QDir(out).filePath(QLatin1String(name))).size(), 1000) << name;
}

TEST(ScreenshotsTest, CarriesNoneOfTheLibrarysCode) {
    const Outcome symbols = run(QStringLiteral("nm"), {"--demangle", "--defined-only", QStringLiteral(KORVA_SCREENSHOTS_PROGRAM)});
    ASSERT_EQ(symbols.status, 0) << symbols.err.toStdString();
    EXPECT_FALSE(symbols.out.contains(QStringLiteral("fin080::"))) << "the tool knows the library only by its exports";
}

}  // namespace
