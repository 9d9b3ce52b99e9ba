#pragma once

#include "platform/app/Form.h"

#include <functional>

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

class PreviewFindBar;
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

    // An action of the report shown, in the context menu before "Sair"; its handler
    // (if any) runs guarded when it is triggered. The window itself knows nothing of
    // what it does.
    QAction* addReportAction(const QString& caption, std::function<void()> handler);
    // Makes the pages again (the report changed while shown), with the progress and
    // cancel of the first generation; nothing while pages are being made.
    void regenera();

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
    // Under the toolbar while the user looks for a text in the report.
    PreviewFindBar* Panel_Localizar;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Localizar1;
    QAction* Sair1;
    QAction* SeparadorSair;  // the report's actions go before it
    // F3 and Shift+F3: the next and the previous hit of the text looked for.
    QAction* LocalizarProxima1;
    QAction* LocalizarAnterior1;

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
    void Localizar1Click(QObject* sender);
    void LocalizarProxima1Click(QObject* sender);
    void LocalizarAnterior1Click(QObject* sender);
    void Sair1Click(QObject* sender);

protected:
    void formShow() override;
    bool previewKeyPress(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar(QWidget* bar);
    void gera();
    void gotoTypedPage();
    // The page field takes as many digits as the report has pages.
    void fitPageField();
    // Esc takes the find bar away before it closes the window.
    bool escClosesFindBar(QObject* watched, QEvent* event) const;

    bool Executed = false;
    bool Generating = false;  // the pages are being made
    bool HasReportActions = false;
};

}  // namespace fin080
