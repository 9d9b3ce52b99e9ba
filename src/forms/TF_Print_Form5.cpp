#include "src/forms/TF_Print_Form5.h"

#include "platform/app/Application.h"
#include "platform/app/MessageBox.h"
#include "platform/app/SilentAbort.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/i18n/Translator.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/Report.h"
#include "src/forms/EnterKey.h"
#include "src/forms/ReportProgress.h"
#include "src/forms/TF_Preview.h"
#include "src/forms/ToolbarStrip.h"
#include "src/host/Globals.h"
#include "src/host/TDataModule_Library.h"

#include <QPrintDialog>
#include <QPrinter>

namespace fin080 {

TF_Preview* F_Preview = nullptr;

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : korva::app::Form(parent) {
    setObjectName("F_Print_Form5");
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(481, 199);
    setKeyPreview(true);

    Panel_ToolBar = new ToolbarStrip(this);
    B_Visualiza = Panel_ToolBar->addButton("B_Visualiza", QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = Panel_ToolBar->addButton("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    B_Exportar = Panel_ToolBar->addButton("B_Exportar", QStringLiteral("E&xportar"), QStringLiteral("Exportar"));
    B_Envia = Panel_ToolBar->addButton("B_Envia", QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"));
    B_Sair = Panel_ToolBar->addButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    ToolButton1 = Panel_ToolBar->addDivider("ToolButton1");
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);
    B_Visualiza->setOnClick([this](QObject* s) { B_VisualizaClick(s); });
    B_Imprime->setOnClick([this](QObject* s) { B_ImprimeClick(s); });
    B_Sair->setOnClick([this](QObject* s) { B_SairClick(s); });

    siLang_F_Print_Form5 = new korva::i18n::Translator(this);
    siLang_F_Print_Form5->setObjectName("siLang_F_Print_Form5");
    buildTranslations();
    centerOnScreen();
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::buildTranslations() {
    korva::i18n::Translator& t = *siLang_F_Print_Form5;
    t.addProperty(this, "windowTitle", {"Relatorio", "Reporte", "Report"});
    t.addProperty(B_Visualiza, "text", {"&Visualiza", "&Ver", "&View"});
    t.addProperty(B_Imprime, "text", {"&Imprime", "&Imprime", "&Print"});
    t.addProperty(B_Envia, "text", {"&Envia", "&Envia", "&Send"});
    t.addProperty(B_Sair, "text", {"&Sair", "&Salir", "E&xit"});
    t.addProperty(B_Visualiza, "toolTip", {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"});
    t.addProperty(B_Imprime, "toolTip", {"Imprimir o relatório", "Imprimir el informe", "Print the report"});
    t.addProperty(B_Envia, "toolTip", {"Enviar E-mail", "Enviar correo", "Send E-mail"});
    t.addProperty(B_Sair, "toolTip", {"Fechar a janela", "Cierre la ventana", "Close the window"});
    korva::app::MessageTexts spanish;
    spanish.warning = QStringLiteral("Advertencia");
    spanish.error = QStringLiteral("Error");
    spanish.information = QStringLiteral("Información");
    spanish.confirm = QStringLiteral("Confirmar");
    spanish.yes = QStringLiteral("&Sí");
    spanish.no = QStringLiteral("&No");
    spanish.ok = QStringLiteral("OK");
    spanish.cancel = QStringLiteral("Cancelar");
    t.setMessageTexts({korva::app::MessageTexts{}, spanish, korva::app::MessageTexts{}});
    if (DataModule_Library) t.setDispatcher(DataModule_Library->siLangDispatcher_Main);
}

void TF_Print_Form5::FormCreate(QObject*) {
    korva::app::Application::processMessages();
    EventoVisualizaFilho = B_Visualiza->onClick();
    EventoImprimeFilho = B_Imprime->onClick();
    B_Visualiza->setOnClick([this](QObject* s) { ExecutaVisualiza(s); });
    B_Imprime->setOnClick([this](QObject* s) { ExecutaImprime(s); });
    BotaoClicado = false;
}

void TF_Print_Form5::ExecutaVisualiza(QObject* Sender) { executa(EventoVisualizaFilho, Sender); }
void TF_Print_Form5::ExecutaImprime(QObject* Sender) { executa(EventoImprimeFilho, Sender); }

void TF_Print_Form5::executa(const korva::app::SpeedButton::Handler& handler, QObject* Sender) {
    // The control being edited runs its exit handling first; its failure ends the click.
    clearActiveControl();
    // A second click while a report is prepared or printed is ignored.
    if (BotaoClicado) throw korva::app::SilentAbort();
    BotaoClicado = true;
    try {
        if (handler) handler(Sender);
    } catch (...) {
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

void TF_Print_Form5::Preview(QObject*, korva::reporting::Report& Report) {
    auto* preview = new TF_Preview();
    korva::app::Application::own(preview);
    F_Preview = preview;
    try {
        preview->Execute(Report);
    } catch (...) {
        preview->release();
        throw;
    }
    preview->release();
}

void TF_Print_Form5::Print(QObject*, korva::reporting::Report& Report) {
    ReportProgress progress(Report, this);
    Report.print();
}

// The printer chosen here prints every later report, as the system's printer set-up does.
void TF_Print_Form5::B_ConfiguraClick(QObject*) {
    QPrinter printer;
    if (!korva::reporting::PrinterDevice::printerName().isEmpty()) printer.setPrinterName(korva::reporting::PrinterDevice::printerName());
    QPrintDialog PrintDialog1(&printer, this);
    PrintDialog1.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (PrintDialog1.exec() == QDialog::Accepted) korva::reporting::PrinterDevice::setPrinterName(printer.printerName());
}

void TF_Print_Form5::B_SairClick(QObject*) { close(); }
void TF_Print_Form5::ToolButton6Click(QObject*) { close(); }

bool TF_Print_Form5::previewKeyPress(QKeyEvent* event) { return EnterKey::handle(*this, event); }

}  // namespace fin080
