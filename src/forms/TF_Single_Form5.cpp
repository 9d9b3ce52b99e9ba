#include "src/forms/TF_Single_Form5.h"

#include "platform/app/Application.h"
#include "platform/app/SpeedButton.h"
#include "src/forms/EnterKey.h"
#include "src/forms/ToolbarStrip.h"

#include <QAction>

namespace fin080 {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setKeyPreview(true);

    B_Sair = Panel_ToolBar->addButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    B_Sair->setOnClick([this](QObject* sender) { B_SairClick(sender); });

    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName("Sair1");
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    connect(Sair1, &QAction::triggered, this, [this] { korva::app::Application::guard(Sair1, [this] { Sair1Click(Sair1); }); });
    addAction(Sair1);
    setContextMenuPolicy(Qt::ActionsContextMenu);  // PopupMenu3
}

TF_Single_Form5::~TF_Single_Form5() = default;

void TF_Single_Form5::FormCreate(QObject*) { korva::app::Application::processMessages(); }

void TF_Single_Form5::B_SairClick(QObject*) { close(); }

// Esc does exactly what the exit button does, including a derived form's own handler.
void TF_Single_Form5::Sair1Click(QObject*) { B_Sair->click(); }

bool TF_Single_Form5::previewKeyPress(QKeyEvent* event) { return EnterKey::handle(*this, event); }

}  // namespace fin080
