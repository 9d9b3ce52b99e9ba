/*
 * Tests PDF export end to end by running the external pdfinfo, pdftotext and qpdf tools on the
 * files written. A shared Listing builds a 150-row report with a header title, right-aligned
 * amounts that show negatives in parentheses, and a page-number footer. The fixture switches the
 * library number format to comma decimals and dot thousands and restores it afterwards. The tests
 * check page count and size, title and document information, where text lands, refusal of a
 * malformed trailer, keeping an earlier file when a run fails, and errors for paths that cannot be
 * written.
 */
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/PdfDevice.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SystemVariable.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korva::reporting;

namespace {

// PDF user space has 72 points to the inch and an inch is 25.4 mm, so this is about 2.835 points
// per millimetre.
constexpr double kPointsPerMm = 72 / 25.4;

// Returns the program's standard output. On a 30-second timeout or a nonzero exit it returns a
// marker holding standard error instead of throwing, so the contains() checks fail and their
// messages show why.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<%1 failed: %2>").arg(program, p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A three-page listing with a right-aligned amount column and page numbers.
struct Listing {
    MemoryPipeline data{{{"NOME", FieldType::Text}, {"VALOR", FieldType::Float}}};
    Report report;
    Listing() {
        // Amounts run from -100.25 down to -15037.5 (150 × -100.25), so the last row prints
        // "(15.037,50)" through the negative section of the format.
        for (int i = 1; i <= 150; ++i) data.addRow({QStringLiteral("Cliente %1").arg(i), -i * 100.25});
        report.setPipeline(&data);
        report.setDocumentName(QStringLiteral("Listagem"));
        report.header().setHeight(10);
        report.header().add<Label>("title", QStringLiteral("Relação de Títulos"), Place::rightTo(193.4, 2), reportFont(14, Bold));
        report.detail().setHeight(5);
        report.detail().add<DBText>("name", "NOME", Place::at(2, 0), reportFont(8));
        // The section after the semicolon formats negative values, wrapping them in parentheses
        // without a minus sign.
        report.detail().add<DBText>("value", "VALOR", Place::rightTo(183.4, 0), reportFont(8), "#,0.00;(#,0.00)");
        report.footer().setHeight(5);
        report.footer().add<Label>("pageCaption", QStringLiteral("Página:"), Place::at(181.8, 1.1), reportFont(8, Bold));
        report.footer().add<SystemVariable>("page", SystemVariable::PageNumber, Place::at(194.5, 1.1), reportFont(8, Bold));
    }
};

class PdfDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole settings object is saved before the separators change, so TearDown can put
        // back what other tests expect.
        saved_ = korva::app::FormatSettings::library();
        korva::app::FormatSettings::library().decimalSeparator = u',';
        korva::app::FormatSettings::library().thousandSeparator = u'.';
        // An assertion in SetUp stops the test when the temporary directory could not be created.
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { korva::app::FormatSettings::library() = saved_; }
    QString path(const QString& name) const { return dir_.filePath(name); }

    korva::app::FormatSettings saved_;
    QTemporaryDir dir_;
};

TEST_F(PdfDeviceTest, WritesEveryPageWithTheTextsWhereTheLayoutPutThem) {
    Listing listing;
    const QString file = path(QStringLiteral("listagem.pdf"));
    listing.report.setDeviceType(DeviceType::Pdf);
    listing.report.setTextFileName(file);
    listing.report.print();

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    // The usable height is 297 - 2 × 6.35 = 284.3 mm. Less the 10 mm header and 5 mm footer that
    // leaves 269.3 mm, which holds 53 five-millimetre rows, so the 150 rows fill 53 + 53 + 44 rows
    // on three pages.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    // Without a file title, the document name becomes the PDF title.
    EXPECT_TRUE(info.contains(QStringLiteral("Listagem"))) << info.toStdString();
    // A title of its own replaces the document name.
    listing.report.setFileTitle(QStringLiteral("Relação de Títulos"));
    // A second run to the same file name replaces the first file.
    listing.report.print();
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {file}).contains(QRegularExpression(QStringLiteral("Title:\\s+Relação de Títulos\\n"))));

    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Relação de Títulos"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente 150"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(15.037,50)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Página: 3"))) << text.toStdString();

    // The right-aligned amount ends at its position: 6.35 mm margin + 183.4 mm.
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    // Captures the xMax attribute of the word holding the last amount; the dot and the parentheses
    // are escaped so they match literally.
    const QRegularExpression word(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>\\(15\\.037,50\\)<"));
    const auto match = word.match(boxes);
    ASSERT_TRUE(match.hasMatch()) << boxes.left(2000).toStdString();
    // xMax is in points, so it is converted back to millimetres and must be within 0.3 mm of
    // 189.75.
    EXPECT_NEAR(match.captured(1).toDouble() / kPointsPerMm, 6.35 + 183.4, 0.3);
}

// Title, subject, author and creator describe the run; they are asked for once the
// pages are done, so they can say what the print run filled in.
TEST_F(PdfDeviceTest, TheDocumentInformationDescribesTheRun) {
    Listing listing;
    const QString file = path(QStringLiteral("descrito.pdf"));
    QString filledIn;
    // The before-print step sets filledIn during the run, and the info callback reads it
    // afterwards. The subject therefore shows a value the run filled in.
    listing.report.setBeforePrint([&] { filledIn = QStringLiteral("Opção: Analítico"); });
    listing.report.setPdfInfo([&] {
        PdfDocumentInfo info;
        info.title = QStringLiteral("Resultado Financeiro — 1 - Korva — 28/06/2024");
        info.subject = filledIn;
        info.author = QStringLiteral("KORVA");
        info.creator = QStringLiteral("FIN080 1.0");
        // The offset is given in seconds: -3 × 3600 is three hours behind UTC, which pdfinfo shows
        // as -03.
        info.created = QDateTime(QDate(2024, 6, 28), QTime(14, 5), Qt::OffsetFromUTC, -3 * 3600);
        return info;
    });
    listing.report.setDeviceType(DeviceType::Pdf);
    listing.report.setTextFileName(file);
    listing.report.print();

    // -isodates makes pdfinfo print the creation date with its offset, so the offset can be
    // matched.
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), file});
    for (const char* line : {"Title:\\s+Resultado Financeiro — 1 - Korva — 28/06/2024\\n", "Subject:\\s+Opção: Analítico\\n",
                             "Author:\\s+KORVA\\n", "Creator:\\s+FIN080 1.0\\n", "CreationDate:\\s+2024-06-28T14:05:00-03",
                             "Pages:\\s+3\\n"})
        EXPECT_TRUE(info.contains(QRegularExpression(QString::fromUtf8(line)))) << line << "\n" << info.toStdString();
    // Still one sound file: the pages and their text are as they were.
    EXPECT_TRUE(run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}).contains(QStringLiteral("No syntax or stream encoding errors")));
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).contains(QStringLiteral("Cliente 150")));
}

TEST(PdfDocumentInfoTest, AnEndThatIsNoTrailerIsRefused) {
    PdfDocumentInfo info;
    info.title = QStringLiteral("x");
    // update refuses each of these tails with an Exception: an empty one, a bare header, a trailer
    // with no /Info entry, and one whose startxref exceeds the 1000 passed in.
    for (const char* tail : {"", "%PDF-1.4\n", "trailer\n<<\n/Size 5\n/Root 2 0 R\n>>\nstartxref\n100\n%%EOF\n",
                             "trailer\n<<\n/Size 5\n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n9999\n%%EOF\n"})
        EXPECT_THROW(info.update(QByteArray(tail), 1000), korva::app::Exception) << tail;
}

TEST_F(PdfDeviceTest, AFailedRunLeavesTheFileThatWasThere) {
    const QString file = path(QStringLiteral("relatorio.pdf"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    Listing listing;
    // The before-print step throws, so the run fails before any page is written.
    listing.report.setBeforePrint([] { throw korva::app::Exception("ORA-00942: table or view does not exist"); });
    PdfDevice pdf(file);
    EXPECT_THROW(listing.report.printTo(pdf), korva::app::Exception);

    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The earlier bytes are untouched, so a failed run must not have written over the target.
    EXPECT_EQ(kept.readAll(), "earlier export");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"relatorio.pdf"}));  // no temporary left behind

    // An empty function clears the failing step, so the same device object now succeeds and
    // replaces the file with a PDF.
    listing.report.setBeforePrint({});
    listing.report.printTo(pdf);
    kept.close();
    // The file is reopened so the read sees the contents written by the second run.
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().startsWith("%PDF"));
}

TEST_F(PdfDeviceTest, APathThatCannotBeWrittenIsAClearError) {
    Listing listing;
    // Two paths are tried: an empty name, and a file in a directory that does not exist.
    for (const QString& bad : {QString(), path(QStringLiteral("missing/dir/out.pdf"))}) {
        PdfDevice pdf(bad);
        try {
            listing.report.printTo(pdf);
            // ADD_FAILURE records the error but goes on, so the second path is still tried.
            ADD_FAILURE() << "wrote " << bad.toStdString();
        } catch (const korva::app::Exception& e) {
            EXPECT_FALSE(e.message().isEmpty());
            if (!bad.isEmpty()) {
                // For a named path, the message must include the path, so the user sees which file
                // could not be written.
                EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
            }
        }
    }
}

}  // namespace
