#pragma once

#include "src/lookup/LookupDialog.h"

#include <QVariant>
#include <QVariantList>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace korva::app {
class DataGrid;
class SpeedButton;
}

namespace fin080 {

// The first lookup dialog of the family. The caller prepares the dialog's
// query itself; for a word search its statement declares the text parameter
// WordSearch, which the dialog fills with the typed word and wildcards.
class TF_PesquisaGlobal : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // Shows the caller's query. On OK: column ResultField (1-based) of the
    // current row, and every column of that row kept for GetResults; on cancel
    // a null QVariant, GetResults keeping the previous row.
    QVariant Open();
    // Column `index` (1-based) of the last confirmed row.
    QVariant GetResults(int index) const;

    // Sorts a grid over a query by the clicked column, editing the statement's
    // first "where" and "order by"; successive clicks on one column alternate
    // ascending and descending. A statement that no longer opens is put back
    // after the message "Erro no filtro!".
    static void OrdenaPorTitulo(korva::app::DataGrid* grid, int column);

    QWidget* Panel1;
    korva::app::SpeedButton* B_Pesquisa;
    QLabel* Label1;  // "Modo de Pesquisa:"
    QLineEdit* Word_Search;
    QRadioButton* RadioButton1;  // "Conteúdo"
    QRadioButton* RadioButton2;  // "Iniciado por"
    QRadioButton* RadioButton3;  // "Finalizado por"
    korva::app::DataGrid* DBGrid1;
    QAction* Localizar1;  // PopupMenu2, the search panel's menu: Enter

    int ResultField = 1;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;  // not used

    void B_PesquisaClick(QObject* sender);
    void DBGrid1TitleClick(int column) { OrdenaPorTitulo(DBGrid1, column); }
    void DBGrid1DblClick();

protected:
    void formShow() override;
    bool previewKeyPress(QKeyEvent* event) override;
    void runSearch(QObject* sender) override { B_PesquisaClick(sender); }

private:
    void setWordParameter();
    void reopen();

    QVariantList Results;
};

}  // namespace fin080
