#pragma once

#include "src/lookup/LookupDialog.h"

#include <QVariant>

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace korva::app {
class DataGrid;
}

namespace fin080 {

class SearchPanel;

// The shared search-and-pick dialog over any SELECT statement: lists its rows,
// narrows them by a word on a chosen column, re-sorts by a clicked title, and
// returns one column of the confirmed row.
class TF_PesquisaGlobal5 : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // The value of column ResultField (1-based) of the confirmed row, or a null
    // QVariant when the user cancels (or confirms an empty list).
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    static const QStringList& operators();  // "Iniciado", "Finalizado", "Contendo", "=", ...

    SearchPanel* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    korva::app::DataGrid* DBGrid1;
    QAction* Localizar1;  // the search word's own menu: Enter

    int tag() const { return tag_; }

    void B_LocalizaClick(QObject* sender);
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();
    void QueryAfterOpen();
    void Word_SearchChange();

protected:
    void formShow() override;
    bool previewKeyPress(QKeyEvent* event) override;
    void runSearch(QObject* sender) override { B_LocalizaClick(sender); }

private:
    void reopen();

    int tag_ = 0;
    int resultField_ = 1;
};

}  // namespace fin080
