#pragma once

#include "src/lookup/LookupDialog.h"

#include <QVariant>

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace korva::app {
class DataGrid;
class SpeedButton;
}

namespace fin080 {

class SearchPanel;

// The predecessor of TF_PesquisaGlobal5: the same wrapped statement, search and
// sort, but a search never confirms by itself, a ROWID column is listed and
// offered like any other, and there is no initial order.
class TF_PesquisaGlobal2 : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    // The value of column ResultField (1-based) of the confirmed row, or a null
    // QVariant when the user cancels (or confirms an empty list).
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    static const QStringList& operators();  // "Contendo", "Iniciado", "Finalizado", "=", ...

    SearchPanel* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    korva::app::SpeedButton* B_Pesquisa;
    korva::app::DataGrid* DBGrid1;
    QAction* Localizar1;  // PopupMenu2, the search panel's menu: Enter

    // Declared for the callers of the family; this dialog does not read them.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    void B_PesquisaClick(QObject* sender);
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();

protected:
    void formShow() override;
    bool previewKeyPress(QKeyEvent* event) override;
    void runSearch(QObject* sender) override { B_PesquisaClick(sender); }

private:
    void reopen();

    int resultField_ = 1;
};

}  // namespace fin080
