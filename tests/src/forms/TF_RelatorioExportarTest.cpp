/*
 * Tests the export dialog that exportar_relatorio shows modally. The dialog is caught in the modal
 * hook and its widgets are driven while it is up. run installs the hook and calls
 * exportar_relatorio with the fixture's query and report and a count of 7. It closes the dialog
 * once act returns. save picks a format by combo index, types a path and presses the save button.
 * Cases then check the fixture's recorded messages, the folder's file names and the files read
 * back.
 */
#include "src/forms/ExportFixture.h"

#include "src/forms/TF_Print_Form5.h"
#include "src/forms/TF_RelatorioExportar.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace fin080;
using namespace fin080::test;
using korva::test::readXlsx;

namespace {

// The dialog as exportar_relatorio opens it; each case acts on it while it is shown.
class ExportDialogTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        owner.reset(TF_Print_Form5::create<TF_Print_Form5>());
    }
    void TearDown() override {
        owner.reset();
        ExportTest::TearDown();
    }
    // Opens the dialog modally and runs `act` on it once shown; the dialog is closed afterwards.
    void run(const std::function<void(TF_RelatorioExportar&)>& act) {
        // act is captured by reference, which holds because the hook only runs inside
        // exportar_relatorio below.
        korva::app::Form::setModalHook([&](korva::app::Form& f) {
            auto* dialog = qobject_cast<TF_RelatorioExportar*>(&f);
            if (!dialog) return;  // a message box of ours is no form
            // Cleared before act runs, so the hook serves this one dialog only.
            korva::app::Form::setModalHook({});
            act(*dialog);
            // Closing ends the modal run, and exportar_relatorio returns.
            dialog->close();
        });
        owner->exportar_relatorio(query.get(), report.get(), 7);
    }
    void save(TF_RelatorioExportar& d, int format, const QString& where) {
        // Index 0 selects Excel and index 1 selects PDF, as the combo's items show.
        d.cxComboFormaExportar->setCurrentIndex(format);
        d.caminho->setText(where);
        d.B_Localiza->click();
    }
    std::unique_ptr<TF_Print_Form5> owner;
};

TEST_F(ExportDialogTest, OpensWithItsLayoutAndReleasesItsHiddenForm) {
    QPointer<TF_Print_Form5> hidden;
    QPointer<TF_RelatorioExportar> shown;
    run([&](TF_RelatorioExportar& d) {
        shown = &d;
        // The global pointer names the dialog while it is shown.
        EXPECT_EQ(F_RelatorioExportar, &d);
        EXPECT_EQ(d.windowTitle(), "Exportar");
        EXPECT_EQ(d.size(), QSize(489, 168));
        EXPECT_EQ(d.B_Localiza->text(), "&Salvar");
        EXPECT_EQ(d.B_Localiza->toolTip(), "Salvar");
        EXPECT_TRUE(d.B_Sair->isVisible());
        EXPECT_TRUE(d.B_Localiza->isVisible());
        EXPECT_FALSE(d.b_detalhe->isVisible());
        EXPECT_FALSE(d.b_imprime->isVisible());
        EXPECT_EQ(d.Label1->text(), "Formato");
        EXPECT_EQ(d.Label11->text(), "Caminho");
        EXPECT_EQ(d.cxComboFormaExportar->count(), 2);
        EXPECT_EQ(d.cxComboFormaExportar->itemText(0), "Excel");
        EXPECT_EQ(d.cxComboFormaExportar->itemText(1), "PDF");
        EXPECT_EQ(d.cxComboFormaExportar->currentIndex(), 0) << "Excel is selected on show";
        EXPECT_EQ(d.cxComboFormaExportar->width(), 219);
        EXPECT_EQ(d.caminho->width(), 331);
        EXPECT_EQ(d.b_arquivo->size(), QSize(20, 22));
        EXPECT_EQ(d.Q_Registro, query.get());
        EXPECT_EQ(d.ppRelatorio, report.get());
        EXPECT_EQ(d.NumeroTotalColunas, 7);
        // F_Print_Form5 points to a second, hidden form, not to owner.
        hidden = F_Print_Form5;
        ASSERT_FALSE(hidden.isNull());
        EXPECT_NE(hidden.data(), owner.get());
        EXPECT_FALSE(hidden->isVisible()) << "never shown";
    });
    // The dialog goes first; it releases its hidden form as it goes.
    for (int i = 0; i < 2; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Two flushes of deferred deletes are made, so a deletion posted while the dialog itself is
    // being deleted also runs.
    EXPECT_TRUE(shown.isNull()) << "the dialog is released when it closes";
    EXPECT_TRUE(hidden.isNull()) << "and its hidden form with it";
    // The global pointer is reset once that form is gone.
    EXPECT_EQ(F_Print_Form5, nullptr);
}

TEST_F(ExportDialogTest, AnEmptyPathIsRefusedAndTheFocusGoesToIt) {
    run([&](TF_RelatorioExportar& d) {
        QApplication::setActiveWindow(&d);
        d.cxComboFormaExportar->setFocus();
        // Both formats refuse both a null path and a path of spaces only.
        for (int format : {0, 1}) {
            for (const QString& empty : {QString(), QStringLiteral("   ")}) {
                requests.clear();
                save(d, format, empty);
                ASSERT_EQ(requests.size(), 1u);
                EXPECT_EQ(requests[0].text, QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
                EXPECT_EQ(requests[0].icon, korva::app::MsgIcon::Information);
                // The refusal moves the focus to the path field.
                EXPECT_EQ(d.activeControl(), d.caminho);
            }
        }
        EXPECT_TRUE(d.isVisible());
    });
    // No refused attempt created a file.
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(ExportDialogTest, SavesTheRowsAsAWorkbookAndStaysOpen) {
    answer = korva::app::mrNo;
    run([&](TF_RelatorioExportar& d) {
        save(d, 0, path("dados"));  // no extension: the path as typed, an Excel workbook all the same
        // A second save to the same path asks nothing before replacing the file.
        save(d, 0, path("dados"));
        EXPECT_TRUE(d.isVisible());
        // Set only for the picture, after both saves.
        d.caminho->setText(QStringLiteral("/home/ana/relatorios/titulos-a-receber.xlsx"));
        korva::test::picture(d, "exportar.png");
    });
    // One completion question per save, each answered No.
    EXPECT_EQ(messages, (QStringList{kConcluida, kConcluida}));
    EXPECT_EQ(names(), QStringList{"dados"});
    const auto sheets = readXlsx(path("dados"));
    ASSERT_EQ(sheets.size(), 3u) << "each export of the dialog's form appends a sheet";
    EXPECT_EQ(sheets[0].name, QStringLiteral("Relatório"));
    EXPECT_EQ(sheets[0].at(0, 0)->value.toString(), "NOME");
    EXPECT_EQ(sheets[0].rows(), 4);
    EXPECT_EQ(sheets[0].at(1, 0)->value.toString(), "Alfa Alimentos Ltda.");
}

TEST_F(ExportDialogTest, PdfAlwaysAppendsItsExtension) {
    // The save-dialog stub returns this path when asked.
    desktop.saveAnswer = path("escolhido.xlsx");
    run([&](TF_RelatorioExportar& d) {
        // relatorio becomes relatorio.pdf, and outro.pdf becomes outro.pdf.pdf.
        save(d, 1, path("relatorio"));
        save(d, 1, path("outro.pdf"));
        // The save dialog's choice replaces the path, whatever the format.
        d.caminho->setText(path("antes"));
        d.b_arquivo->click();
        // The request carries the xlsx filter and the current path, even with PDF selected.
        EXPECT_EQ(desktop.saveRequests, QStringList{"xlsx|" + path("antes")});
        EXPECT_EQ(d.caminho->text(), path("escolhido.xlsx"));
        // Exports to escolhido.xlsx.pdf.
        d.B_Localiza->click();
        // Cancelled: the path stays.
        desktop.saveAnswer.clear();
        d.b_arquivo->click();
        EXPECT_EQ(d.caminho->text(), path("escolhido.xlsx"));
        // Again to the same PDF: asked first.
        answer = korva::app::mrNo;
        // That file now exists, so the replace question comes first and No keeps the file.
        d.B_Localiza->click();
    });
    EXPECT_EQ(names(), (QStringList{"escolhido.xlsx.pdf", "outro.pdf.pdf", "relatorio.pdf"}));
    for (const QString& name : names()) EXPECT_TRUE(contents(path(name)).startsWith("%PDF")) << name.toStdString();
    // The three successes come first, then the question that was answered No.
    EXPECT_EQ(messages, (QStringList{kExportado, kExportado, kExportado, kSobrescrever}));
}

}  // namespace
