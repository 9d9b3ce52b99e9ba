/*
 * Tests the application-wide exception handler that the library installs. A database error passed
 * to Application::handleException either opens the TF_Erro dialog with a translation from
 * KORVA.MENSAGEM_ERRO, or, when the text holds the upper-case CTB_ONLINE tag, opens the accounting
 * inconsistency list built from the pending rows. SetUp seeds one company and one translation and
 * calls sync(). It then swaps in a desktop that captures clipboard text, and a modal hook that
 * records each shown form's object name, runs the test's onShow callback and closes the form.
 * TearDown removes the hook and the desktop before the base teardown runs.
 */
#include "src/LibraryFixture.h"

#include "platform/app/Application.h"
#include "platform/app/DataGrid.h"
#include "platform/app/DatabaseError.h"
#include "platform/app/Desktop.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/ModalResult.h"
#include "platform/app/OleDate.h"
#include "platform/data/Query.h"
#include "platform/reporting/RecordingDevice.h"
#include "platform/reporting/Report.h"
#include "src/errors/TF_Erro.h"
#include "src/errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace fin080;
using korva::app::Application;

namespace {

class FakeDesktop : public korva::app::Desktop {
public:
    // Keeps a pointer to the fixture's clipboard string, so that string must outlive the fake;
    // each setClipboardText replaces the whole value rather than appending to it.
    explicit FakeDesktop(QString* clipboard) : clipboard_(clipboard) {}
    void setClipboardText(const QString& text) override { *clipboard_ = text; }

private:
    QString* clipboard_;
};

class ErrorHandlerTest : public fin080::test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        exec("INSERT INTO \"KORVA_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'indústria são joão')");
        exec("INSERT INTO \"KORVA.MENSAGEM_ERRO\" (CODIGO, MENSAGEM) VALUES "
             "('ORA-00942', 'A tabela não foi encontrada.' || char(10) || 'Procure o suporte.')");
        sync();  // installs the handler
        korva::app::Desktop::setInstance(std::make_unique<FakeDesktop>(&clipboard));
        // The hook stands in for the modal loop. If onShow left modalResult at 0, the hook closes
        // the form so the handler can return; a test that ends the dialog itself keeps its own
        // result, such as the mrOk checked in the first test.
        korva::app::Form::setModalHook([this](korva::app::Form& f) {
            shown << f.objectName();
            if (onShow) onShow(f);
            if (f.modalResult() == 0) f.close();
        });
    }
    void TearDown() override {
        // Hooks are cleared before the base teardown, so no later test runs with a hook that
        // captures this fixture.
        korva::app::Form::setModalHook({});
        korva::app::Desktop::setInstance(nullptr);
        LibraryTest::TearDown();
    }
    // Takes the same route as an uncaught database error: a null sender and a DatabaseError
    // carrying exactly the given text.
    void raise(const QString& message) {
        Application::handleException(nullptr, std::make_exception_ptr(korva::app::DatabaseError(message)));
    }
    // Inserts rows 1 to rows for company 1, where row i gets 45000+i, i and document 'DOC'+i;
    // pending(3), for example, makes DOC1 to DOC3.
    void pending(int rows) {
        for (int i = 1; i <= rows; ++i)
            exec(QStringLiteral("INSERT INTO \"KORVA_FIS.INCONSISTENCIA_PENDENTE\" VALUES (1, 45000 + %1, %1, 'NF', 'DOC%1', 'Conta sem contrapartida')")
                     .arg(i));
    }
    // Used to prove that the accounting path empties its tables; the table name is quoted, so the
    // dotted schema name stays one identifier.
    int count(const char* table) { return hostValue(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }

    // Object names in the order the modal hook saw them; an empty list means no form was shown
    // modally.
    QStringList shown;
    QString clipboard;
    std::function<void(korva::app::Form&)> onShow;
};

// The memo shows the translation with char(10) turned into a newline, sMensagemTecnica keeps the
// raw message, and the copy action writes both under two headed blocks with CRLF line ends. Enter
// in the memo then ends the dialog with mrOk.
TEST_F(ErrorHandlerTest, OrdinaryErrorIsTranslatedAndItsTechnicalTextCopied) {
    QString memo;
    onShow = [&](korva::app::Form& f) {
        auto& dialog = static_cast<TF_Erro&>(f);
        memo = dialog.Memo1->toPlainText();
        dialog.Copiarinformaestcnicas1Click(nullptr);
        QApplication::setActiveWindow(&dialog);
        dialog.Memo1->setFocus();
        QTest::keyClick(dialog.Memo1, Qt::Key_Return);  // Enter closes, as "Fechar"
    };
    raise("ORA-00942: table or view does not exist");
    EXPECT_EQ(shown, QStringList{"F_Erro"});
    EXPECT_EQ(memo, "A tabela não foi encontrada.\nProcure o suporte.");
    EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-00942: table or view does not exist");
    EXPECT_EQ(clipboard,
              "****** Mensagem Exibida ******\r\n"
              "A tabela não foi encontrada.\r\nProcure o suporte.\r\n"
              "\r\n"
              "****** Mensagem Técnica ******\r\n"
              "ORA-00942: table or view does not exist\r\n");
    EXPECT_EQ(F_Erro->modalResult(), korva::app::mrOk);
}

// With no row in KORVA.MENSAGEM_ERRO, the shown text is the raw message with its "ORA-01403: "
// prefix removed.
TEST_F(ErrorHandlerTest, UntranslatedErrorLosesOnlyItsCode) {
    QString memo;
    onShow = [&](korva::app::Form& f) { memo = static_cast<TF_Erro&>(f).Memo1->toPlainText(); };
    raise("ORA-01403: no data found");
    EXPECT_EQ(memo, "no data found");
}

// With three pending rows, the tag opens only the list. The grid holds three rows, the footer
// reads "Total:3", and page 1 of the report header carries the company name and today's date as
// both ends of the period.
TEST_F(ErrorHandlerTest, AccountingErrorListsTheInconsistenciesAndCleansUp) {
    pending(3);
    QString footer;
    int rows = -1;
    QStringList header;
    onShow = [&](korva::app::Form& f) {
        auto& list = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        footer = list.cxGrid1Footer->text();
        rows = list.cxGrid1->model()->rowCount();
        korva::reporting::RecordingDevice recording;
        list.Relatorio->printTo(recording);
        for (const auto& item : recording.texts(1)) header << std::get<korva::reporting::TextCommand>(item.command).text;
    };
    // The tag is found even after the error code and before further text.
    raise("ORA-20999: CTB_ONLINE: lançamento sem conta");
    EXPECT_EQ(shown, QStringList{"F_ProcessarContabilizacaoInconsistencia"}) << "no error dialog";
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(footer, "Total:3");
    const QString today = korva::app::FormatSettings::library().dateToStr(korva::app::OleDate::fromDate(QDate::currentDate()));
    // The asserted header upper-cases only the unaccented letters of 'indústria são joão'.
    EXPECT_TRUE(header.contains("INDúSTRIA SãO JOãO")) << header.join('|').toStdString();
    EXPECT_TRUE(header.contains(today + " a " + today)) << header.join('|').toStdString();
    // After the list closes, both the pending table and INCONSISTENCIA_CONTABILIZACAO are empty.
    EXPECT_EQ(count("KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    EXPECT_EQ(count("KORVA_FIS.INCONSISTENCIA_PENDENTE"), 0);
    EXPECT_TRUE(F_Erro->sMensagemTecnica.isEmpty()) << "the accounting path leaves the technical text alone";
    // Flushing deferred deletions makes the list's release take effect, after which the global
    // form pointer must read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr) << "the list was released";
}

// With no pending rows the list is still created and released, but it is never shown and no
// message text is recorded.
TEST_F(ErrorHandlerTest, AccountingErrorWithoutInconsistenciesShowsNothing) {
    raise("CTB_ONLINE");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr) << "the list was created and released";
}

// The tag match is case-sensitive: lower-case "ctb_online" takes the dialog path and the pending
// row stays in place.
TEST_F(ErrorHandlerTest, LowerCaseTagTakesTheOrdinaryPath) {
    pending(1);
    raise("ORA-20999: ctb_online falhou");
    EXPECT_EQ(shown, QStringList{"F_Erro"});
    EXPECT_EQ(count("KORVA_FIS.INCONSISTENCIA_PENDENTE"), 1);
}

// Detaching the handle and installing a connector that throws makes the translation lookup itself
// fail. The handler then shows that new error as a message instead of the dialog, and it keeps
// working for later errors.
TEST_F(ErrorHandlerTest, FailingTranslationIsStillShownAndTheApplicationGoesOn) {
    database().detachHandle();
    database().setConnector([](const korva::data::Database&) -> sqlite3* { throw korva::app::DatabaseError("ORA-12541: TNS:no listener"); });
    raise("ORA-00942: table or view does not exist");
    EXPECT_TRUE(shown.isEmpty()) << "the dialog is not shown";
    EXPECT_EQ(messages, QStringList{"ORA-12541: TNS:no listener"}) << "the new error reaches the user";
    raise("CTB_ONLINE");  // grava fails: no list, no clean-up, the error shown
    // Each failing raise adds exactly one message, so two raises leave two entries.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(shown.isEmpty());
}

}  // namespace
