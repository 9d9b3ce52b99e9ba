#include "src/forms/TF_Print_Form5.h"

#include "platform/app/Application.h"
#include "platform/app/Desktop.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/MessageBox.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SilentAbort.h"
#include "platform/app/WaitCursor.h"
#include "platform/data/Query.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/i18n/Translator.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/Report.h"
#include "platform/spreadsheet/Workbook.h"
#include "src/forms/EnterKey.h"
#include "src/forms/QuerySheetWriter.h"
#include "src/forms/TF_Preview.h"
#include "src/forms/TF_RelatorioExportar.h"
#include "src/forms/ToolbarStrip.h"
#include "src/host/Globals.h"
#include "src/host/TDataModule_Library.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace fin080 {

TF_Preview* F_Preview = nullptr;

namespace {

using korva::app::MessageBox;
using korva::app::MsgIcon;

const QString kExportado = QStringLiteral("Relatório exportado com sucesso");

// Whether an existing file may be replaced; true when there is none.
bool podeSobrescrever(const QString& caminho) {
    if (!QFileInfo::exists(caminho)) return true;
    return MessageBox::show({QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"), QString(),
                             MsgIcon::Warning, korva::app::mbYesNo}) == korva::app::mrYes;
}

}  // namespace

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

    XLS = std::make_unique<korva::spreadsheet::Workbook>();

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

// ----- export

void TF_Print_Form5::exportar_relatorio(korva::data::Query* Q_Registro, korva::reporting::Report* ppRelatorio,
                                        int NumeroTotalColunas) {
    auto* dialog = new TF_RelatorioExportar();
    F_RelatorioExportar = dialog;
    dialog->FormCreate(dialog);
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = ppRelatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    try {
        dialog->showModal();
    } catch (...) {
        dialog->release();
        throw;
    }
    dialog->release();
}

void TF_Print_Form5::exportar_excel2(korva::data::Query* Q_Registro, const QString& caminho) {
    try {
        // Every export by this form appends one more (empty) sheet, as its writer always has.
        XLS->setFileName(caminho);
        XLS->addSheet();
        XLS->renameSheet(0, QStringLiteral("Relatório"));
        if (!Q_Registro) throw korva::app::Exception(QStringLiteral("No query to export"));
        XLS->setConstantMemory(true);
        XLS->begin();
        QuerySheetWriter::write(*Q_Registro, XLS->sheet(0));
        XLS->save();
        if (MessageBox::show({QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                              QStringLiteral(".:: Processo Concluído ::."), MsgIcon::Question, korva::app::mbYesNo}) ==
            korva::app::mrYes)
            AbrePlanilha(caminho);
    } catch (const std::exception&) {
        XLS->discard();
        MessageBox::show({QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."),
                          QString(), MsgIcon::Information, korva::app::mbOK});
    }
}

void TF_Print_Form5::exportar_pdf(korva::reporting::Report* ppRelatorio, const QString& caminho) {
    if (!ppRelatorio) throw korva::app::Exception(QStringLiteral("No report to export"));
    if (!podeSobrescrever(caminho)) return;
    ppRelatorio->setDeviceType(korva::reporting::DeviceType::Pdf);
    ppRelatorio->setTextFileName(caminho);
    ppRelatorio->setShowPrintDialog(false);
    ppRelatorio->print();
    MessageBox::show({kExportado, QString(), MsgIcon::Information, korva::app::mbOK});
}

void TF_Print_Form5::exportar_excel(korva::data::Query* Q_Registro, const QString& caminho, int NumeroTotalColunas) {
    if (!Q_Registro) throw korva::app::Exception(QStringLiteral("No query to export"));
    if (!podeSobrescrever(caminho)) return;
    korva::spreadsheet::Workbook book;
    book.setFileName(caminho);
    book.begin();
    korva::spreadsheet::Worksheet& sheet = book.sheet(0);
    korva::data::Query& q = *Q_Registro;

    q.first();
    const int colunas = std::clamp(NumeroTotalColunas == 0 ? q.fieldCount() : NumeroTotalColunas, 0, q.fieldCount());
    const korva::app::FormatSettings& fs = korva::app::FormatSettings::library();
    constexpr double kLarguraPadrao = 8.43;  // a new sheet's column width
    std::vector<double> larguras(size_t(colunas), kLarguraPadrao);
    {
        korva::app::WaitCursor wait(Qt::BusyCursor);
        for (int linha = 1; !q.eof(); q.next(), ++linha) {
            // The titles come with the first row: an empty query has none.
            for (int c = 0; c < colunas && linha == 1; ++c) {
                const QString nome = q.field(c).displayName();
                sheet.writeText(0, c, nome);
                if (larguras[size_t(c)] < nome.size()) larguras[size_t(c)] = nome.size() + 3;
            }
            for (int c = 0; c < colunas; ++c) {
                korva::data::Field& field = q.field(c);
                double& largura = larguras[size_t(c)];
                const QString texto = field.asString();
                if (!field.isNull() && largura < texto.size()) largura = texto.size() + 5;
                // As the text reads: a number, else a date, else the text itself.
                if (const std::optional<double> numero = fs.tryStrToFloat(texto)) {
                    sheet.writeNumber(linha, c, *numero);
                } else if (!field.isNull() && field.kind() == korva::data::Field::Date) {
                    sheet.writeDateTime(linha, c, field.asDateTime());
                } else if (const std::optional<double> data = fs.tryStrToDate(texto)) {
                    sheet.writeDateTime(linha, c, *data);
                } else if (!texto.isEmpty()) {
                    sheet.writeText(linha, c, texto);
                }
            }
        }
        for (int c = 0; c < colunas; ++c)
            if (larguras[size_t(c)] != kLarguraPadrao) sheet.setColumnWidth(c, larguras[size_t(c)]);
        book.save();
    }
    MessageBox::show({kExportado, QString(), MsgIcon::Information, korva::app::mbOK});
}

void TF_Print_Form5::AbrePlanilha(const QString& fileName) {
    if (AbreExcel(fileName) || AbreOpenOffice(fileName)) return;
    MessageBox::show({QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes "
                                     "softwares estão instalado!"),
                      QStringLiteral(".:: Advertência ::."), MsgIcon::Warning, korva::app::mbOK});
}

// The program the user's desktop opens workbooks with.
bool TF_Print_Form5::AbreExcel(const QString& fileName) {
    return korva::app::Desktop::instance().openInUserProgram(QFileInfo(fileName).absoluteFilePath());
}

// The office suite itself, for a desktop that knows no program for workbooks.
bool TF_Print_Form5::AbreOpenOffice(const QString& fileName) {
    return korva::app::Desktop::instance().startProgram(QStringLiteral("soffice"),
                                                        {QStringLiteral("--calc"), QFileInfo(fileName).absoluteFilePath()});
}

bool TF_Print_Form5::previewKeyPress(QKeyEvent* event) { return EnterKey::handle(*this, event); }

}  // namespace fin080
