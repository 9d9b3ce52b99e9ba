#include "src/forms/TF_RelatorioExportar.h"

#include "platform/app/Application.h"
#include "platform/app/Desktop.h"
#include "platform/app/MessageBox.h"
#include "platform/app/SpeedButton.h"
#include "src/forms/TF_Print_Form5.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace fin080 {

TF_RelatorioExportar* F_RelatorioExportar = nullptr;
TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

QLabel* rightAligned(QWidget* parent, const char* name, const QString& caption, int right, int top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(right - 80, top, 80, 21);
    return label;
}

}  // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent) {
    setObjectName("F_RelatorioExportar");
    setWindowTitle(QStringLiteral("Exportar"));
    setClientSize(489, 168);

    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    Label1 = rightAligned(this, "Label1", QStringLiteral("Formato"), 66, 62);
    cxComboFormaExportar = new QComboBox(this);
    cxComboFormaExportar->setObjectName("cxComboFormaExportar");
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setGeometry(72, 62, 219, 21);

    Label11 = rightAligned(this, "Label11", QStringLiteral("Caminho"), 66, 96);
    caminho = new QLineEdit(this);
    caminho->setObjectName("caminho");
    caminho->setGeometry(72, 96, 331, 21);
    b_arquivo = new korva::app::SpeedButton(QString(), QString(), this);
    b_arquivo->setObjectName("b_arquivo");
    b_arquivo->setAutoRaise(true);
    b_arquivo->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setGeometry(405, 95, 20, 22);
    b_arquivo->setOnClick([this](QObject* s) { b_arquivoClick(s); });

    setTabOrder(cxComboFormaExportar, caminho);
}

TF_RelatorioExportar::~TF_RelatorioExportar() {
    FormDestroy(this);
    if (F_RelatorioExportar == this) F_RelatorioExportar = nullptr;
}

void TF_RelatorioExportar::FormCreate(QObject* Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    // Never shown: only its export operations and its workbook are used.
    F_Print_Form5 = TF_Print_Form5::create<TF_Print_Form5>();
    korva::app::Application::own(F_Print_Form5);
}

void TF_RelatorioExportar::FormShow(QObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject* Sender) {
    TF_Consult_Form5::FormDestroy(Sender);
    if (F_Print_Form5) {
        F_Print_Form5->release();
        F_Print_Form5 = nullptr;
    }
}

void TF_RelatorioExportar::b_arquivoClick(QObject*) {
    const QString chosen = korva::app::Desktop::instance().saveFileName(QString(), QStringLiteral("xlsx"), caminho->text());
    if (!chosen.isEmpty()) caminho->setText(chosen);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->text().trimmed().isEmpty()) {
        korva::app::MessageBox::show({QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                                      QString(), korva::app::MsgIcon::Information, korva::app::mbOK});
        setActiveControl(caminho);
        return;
    }
    // The format's extension is added to the path as typed, whatever it ends in.
    if (cxComboFormaExportar->currentIndex() != 0)
        F_Print_Form5->exportar_pdf(ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    else
        F_Print_Form5->exportar_excel2(Q_Registro, caminho->text());
}

}  // namespace fin080
