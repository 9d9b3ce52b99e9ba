#pragma once

#include "platform/app/Form.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace korva::reporting {
class PageViewer;
class Report;
}  // namespace korva::reporting

namespace fin080 {

class TNumEdit;

// The full-screen window in which a report is shown before printing: the page
// viewer, a toolbar with close, print, paging (with a page-number field) and zoom,
// and a status line. The report is generated the first time the page field gets
// the focus in each showing.
class TF_Preview : public korva::app::Form {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    // Attaches the report (device type "Screen") to the viewer and shows the window
    // modally; returns when it closes. The caller releases the window.
    void Execute(korva::reporting::Report& report);

    korva::reporting::PageViewer* ppViewer1;
    QFrame* Panel1;
    QLabel* L_Status;
    QFrame* ToolBar1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QFrame* ToolButton7;
    QFrame* Panel4;
    QFrame* Panel2;
    QLabel* Label2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    TNumEdit* NumEdit1;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QFrame* Panel3;
    QLabel* Label3;
    QComboBox* AdrockComboBox1;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Sair1;

    void B_SairClick(QObject* sender);
    void B_ImprimeClick(QObject* sender);
    void SpeedButton1Click(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void SpeedButton3Click(QObject* sender);
    void SpeedButton4Click(QObject* sender);
    void SpeedButton5Click(QObject* sender);
    void SpeedButton6Click(QObject* sender);
    void NumEdit1Enter(QObject* sender);
    void NumEdit1Exit(QObject* sender);
    void NumEdit1KeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void AdrockComboBox1Change(QObject* sender);
    void ppViewer1PageChange(QObject* sender);
    void ppViewer1StatusChange(QObject* sender);
    void Imprime1Click(QObject* sender);
    void Irparapgina1Click(QObject* sender);
    void Zoom1Click(QObject* sender);
    void Sair1Click(QObject* sender);

protected:
    void formShow() override;
    bool previewKeyPress(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildToolBar(QWidget* bar);
    void gotoTypedPage();
    // The page field takes as many digits as the report has pages.
    void fitPageField();

    bool Executed = false;
};

}  // namespace fin080
