#pragma once

#include "platform/app/Form.h"
#include "platform/app/SpeedButton.h"

#include <memory>


namespace korva::data {
class Query;
}
namespace korva::i18n {
class Translator;
}
namespace korva::reporting {
class Report;
}
namespace korva::spreadsheet {
class Workbook;
}

namespace fin080 {

class ToolbarStrip;
class TF_Preview;

// Base of every report form: the toolbar ("&Visualiza", "&Imprime", "&Sair"),
// its translations, the guarded dispatch of the two report buttons, the preview
// call, the printer set-up, and the export of a query to a workbook or of a
// report to PDF.
class TF_Print_Form5 : public korva::app::Form {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    // Creates a report form and runs its creation handler once its layout has
    // bound its handlers, as the form resource does.
    template <class T, class... Args>
    static T* create(Args&&... args) {
        auto* form = new T(std::forward<Args>(args)...);
        form->FormCreate(form);
        return form;
    }

    ToolbarStrip* Panel_ToolBar;
    korva::app::SpeedButton* B_Visualiza;
    korva::app::SpeedButton* B_Imprime;
    korva::app::SpeedButton* B_Exportar;
    korva::app::SpeedButton* B_Envia;
    korva::app::SpeedButton* B_Sair;
    QWidget* ToolButton1;
    korva::i18n::Translator* siLang_F_Print_Form5;
    // The workbook the spreadsheet export writes; each export appends one empty sheet.
    std::unique_ptr<korva::spreadsheet::Workbook> XLS;

    // Named after the export's parameters; the library itself never reads them.
    korva::data::Query* MainTable = nullptr;
    korva::reporting::Report* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender) {}
    // Hooks of the two report buttons; a derived report overrides and calls these first.
    virtual void B_VisualizaClick(QObject* Sender) {}
    virtual void B_ImprimeClick(QObject* Sender) {}
    // Shows the report in a preview window of its own, released afterwards.
    void Preview(QObject* Sender, korva::reporting::Report& Report);
    void B_ConfiguraClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void ToolButton6Click(QObject* Sender);

    // The export dialog for a query's rows (as a workbook) and a report (as PDF).
    void exportar_relatorio(korva::data::Query* Q_Registro, korva::reporting::Report* ppRelatorio, int NumeroTotalColunas);
    // The query's rows as a workbook at caminho, sheet "Relatório"; then offers to open it.
    // Any failure shows a message and leaves no file (an older one stays as it was).
    void exportar_excel2(korva::data::Query* Q_Registro, const QString& caminho);
    // The report rendered to a PDF file, after asking before it replaces one.
    void exportar_pdf(korva::reporting::Report* ppRelatorio, const QString& caminho);
    // The query's rows as a workbook of one sheet with column widths fitted to the
    // texts, each cell a number, a date or a text as its text reads; failures reach
    // the application-wide handler.
    void exportar_excel(korva::data::Query* Q_Registro, const QString& caminho, int NumeroTotalColunas);

    bool botaoClicado() const { return BotaoClicado; }

protected:
    void formShow() override { FormShow(this); }
    bool previewKeyPress(QKeyEvent* event) override;

private:
    void ExecutaVisualiza(QObject* Sender);
    void ExecutaImprime(QObject* Sender);
    void executa(const korva::app::SpeedButton::Handler& handler, QObject* Sender);
    void buildTranslations();
    // Opens a written workbook in the user's spreadsheet program, or warns.
    void AbrePlanilha(const QString& fileName);
    bool AbreExcel(const QString& fileName);
    bool AbreOpenOffice(const QString& fileName);

    bool BotaoClicado = false;
    korva::app::SpeedButton::Handler EventoVisualizaFilho;
    korva::app::SpeedButton::Handler EventoImprimeFilho;
};

extern TF_Preview* F_Preview;

}  // namespace fin080
