#pragma once

#include "src/forms/TF_Global_Form5.h"

class QAction;
class QMenu;

namespace korva::app {
class SpeedButton;
}

namespace fin080 {

// A sizeable window with an exit button, Esc to leave and Enter to move on.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    korva::app::SpeedButton* B_Sair;
    QAction* Sair1;  // the item of PopupMenu3, shortcut Esc

    virtual void B_SairClick(QObject* sender);
    void Sair1Click(QObject* sender);
    // Derived forms call these first from their own handlers.
    virtual void FormCreate(QObject* sender);
    virtual void FormShow(QObject* sender) {}
    virtual void FormDestroy(QObject* sender) {}

protected:
    void formShow() override { FormShow(this); }
    bool previewKeyPress(QKeyEvent* event) override;
};

}  // namespace fin080
