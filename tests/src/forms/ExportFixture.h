/*
 * Shared fixture for the export tests, built on LibraryTest. SetUp syncs the library, checks the
 * temporary folder and installs a message-box responder that records each request and replies from
 * queued answers. It also installs a fake desktop that logs opens, program starts and save-dialog
 * requests, and builds KORVA.T_EXPORTA with three rows, an open query over it and a report with
 * one header label. TearDown releases the query and report, clears every hook, and flushes
 * deferred deletions before the base teardown. The closing constants hold the exact message texts
 * the exports show.
 */
#pragma once

#include "platform/app/Application.h"
#include "platform/app/Desktop.h"
#include "platform/app/Form.h"
#include "platform/app/MessageBox.h"
#include "platform/app/ModalResult.h"
#include "platform/app/OleDate.h"
#include "platform/app/OutputFile.h"
#include "platform/data/Query.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Report.h"
#include "src/LibraryFixture.h"
#include "support/XlsxReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <memory>

namespace fin080::test {

// What the user's desktop was asked to do; opening and starting programs succeed as told.
struct DesktopLog {
    QStringList opened;
    QStringList started;
    // The values the fake returns from openInUserProgram and startProgram, so a test can make
    // either one fail.
    bool openWorks = true;
    bool startWorks = true;
    QString saveAnswer;  // the save dialog's choice; empty: cancelled
    // One entry per save dialog, written as "defaultSuffix|initialPath".
    QStringList saveRequests;
};

class FakeDesktop : public korva::app::Desktop {
public:
    explicit FakeDesktop(DesktopLog& log) : log_(log) {}
    bool openInUserProgram(const QString& path) override {
        log_.opened << path;
        return log_.openWorks;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        // The program and its arguments are joined with single spaces, so starting prog with a and
        // b logs "prog a b".
        log_.started << (QStringList{program} + arguments).join(u' ');
        return log_.startWorks;
    }
    // The first argument is not recorded.
    QString saveFileName(const QString&, const QString& defaultSuffix, const QString& initialPath) override {
        log_.saveRequests << defaultSuffix + u'|' + initialPath;
        return log_.saveAnswer;
    }

private:
    DesktopLog& log_;
};

// A small table behind the exports: each kind of column, nulls in each, and
// computed columns whose type nothing declares.
class ExportTest : public LibraryTest {
protected:
    // Returns the OleDate serial for the given moment; the time parts default to midnight.
    static double date(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return korva::app::OleDate::fromYmd(y, m, d, h, n, s); }

    void SetUp() override {
        LibraryTest::SetUp();
        sync();
        ASSERT_TRUE(dir.isValid());
        // Every request is kept whole in `requests` and its text in `messages`. Queued answers are
        // used front first, and once the deque is empty each further request gets `answer`.
        korva::app::MessageBox::setResponder([this](const korva::app::MessageRequest& r) {
            requests.push_back(r);
            messages << r.text;
            if (answers.empty()) return answer;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        korva::app::Desktop::setInstance(std::make_unique<FakeDesktop>(desktop));
        exec(QStringLiteral("CREATE TABLE \"KORVA.T_EXPORTA\" (NOME VARCHAR2(40), VALOR NUMBER, QTDE INTEGER, EMISSAO DATE, OBS VARCHAR2(20))"));
        // The rows mix values and nulls: Beta has no QTDE, Gama has no VALOR or EMISSAO, and the
        // OBS texts "05/03/2024" and "12" look like a date and a number. Beta's serial is written
        // in fixed notation with ten decimals, because the default formatting keeps too few digits
        // to hold the time of day.
        exec(QStringLiteral("INSERT INTO \"KORVA.T_EXPORTA\" VALUES ('Alfa Alimentos Ltda.', 1234.56, 3, %1, 'primeira')").arg(date(2024, 6, 28)));
        exec(QStringLiteral("INSERT INTO \"KORVA.T_EXPORTA\" VALUES ('Beta', -0.5, NULL, %1, '05/03/2024')").arg(date(2024, 6, 28, 14, 30, 15), 0, 'f', 10));
        exec(QStringLiteral("INSERT INTO \"KORVA.T_EXPORTA\" VALUES ('Gama', NULL, 7, NULL, '12')"));
        query = std::make_unique<korva::data::Query>();
        // DOBRO is null where VALOR is, and MARCA is null where QTDE is. TARDIO is null for Alfa
        // (QTDE=3) and Beta (no QTDE) and 7 for Gama, so with ORDER BY NOME its only value is in
        // the last row. VAZIO is always null, which leaves its type undeclared.
        query->setSqlText(QStringLiteral(
            "SELECT NOME, VALOR, QTDE, EMISSAO, OBS, VALOR * 2 DOBRO, CASE WHEN QTDE IS NULL THEN NULL ELSE 'x' END MARCA,\n"
            "       CASE WHEN QTDE = 3 THEN NULL ELSE QTDE END TARDIO, NULL VAZIO\n"
            "  FROM KORVA.T_EXPORTA ORDER BY NOME"));
        query->open();

        report = std::make_unique<korva::reporting::Report>();
        // A header 10 high holding one label named ppLabel1 at the origin gives report exports a
        // known title.
        report->header().setHeight(10);
        report->header().add<korva::reporting::Label>(QStringLiteral("ppLabel1"), QStringLiteral("Relatório de teste"),
                                                      korva::reporting::Place::at(0, 0));
    }

    void TearDown() override {
        // The query and report go first; then each hook that SetUp or a test installed is cleared.
        // Posted deletions are flushed so forms released with deleteLater are gone before the base
        // fixture tears down.
        query.reset();
        report.reset();
        korva::app::Form::setModalHook({});
        korva::app::OutputFile::setFaultHook({});
        korva::app::Desktop::setInstance(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibraryTest::TearDown();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Every name in the folder, hidden ones too: a temporary left behind shows here.
    QStringList names() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Returns an empty array when the file cannot be opened, so a missing file reads the same as
    // an empty one.
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Truncate replaces any existing content. An assertion failure here ends only this helper, not
    // the calling test.
    static void put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir dir;
    std::unique_ptr<korva::data::Query> query;
    std::unique_ptr<korva::reporting::Report> report;
    std::vector<korva::app::MessageRequest> requests;
    std::deque<int> answers;  // answered in turn; then `answer`
    DesktopLog desktop;
};

// These texts include "\r\n" and the space before it, so comparisons must match them character for
// character.
inline const QString kConcluida = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
inline const QString kErroArquivo =
    QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
inline const QString kSobrescrever = QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
inline const QString kExportado = QStringLiteral("Relatório exportado com sucesso");

}  // namespace fin080::test
