/*
 * Gives every ordinary window its frame: a placeholder title, a fixed-size border with only a
 * title, system menu and close box, an 8-point font, a 398×210 client area and a toolbar strip
 * with a separator.
 */
#include "src/forms/TF_Global_Form5.h"

#include "src/forms/ToolbarStrip.h"

namespace fin080 {

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : korva::app::Form(parent) {
    setObjectName("F_Global_Form5");
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setClientSize(398, 210);
    Panel_ToolBar = new ToolbarStrip(this);
    Panel_Separator_1 = Panel_ToolBar->addPanel("Panel_Separator_1", 1);
    // Centring comes last, once the client size is known.
    centerOnScreen();
}

}  // namespace fin080
