#pragma once

#include "platform/app/Form.h"

#include <QVariant>

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace korva::app {
class DataGrid;
class SpeedButton;
}
namespace korva::data {
class Query;
class QueryModel;
}

namespace fin080 {

class ToolbarStrip;

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The shared search-and-pick dialog over any SELECT statement: lists its rows,
// narrows them by a word on a chosen column, re-sorts by a clicked title, and
// returns one column of the confirmed row.
class TF_PesquisaGlobal5 : public korva::app::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // The value of column ResultField (1-based) of the confirmed row, or a null
    // QVariant when the user cancels (or confirms an empty list).
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    static const QStringList& operators();  // "Iniciado", "Finalizado", "Contendo", "=", ...

    ToolbarStrip* Panel_ToolBar;
    korva::app::SpeedButton* B_OK;
    korva::app::SpeedButton* B_Cancela;
    korva::app::SpeedButton* B_Localiza;
    korva::app::SpeedButton* B_Tabela;
    QWidget* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    korva::app::DataGrid* DBGrid1;
    korva::data::QueryModel* DataSource1;
    korva::data::Query* Query;
    QAction* Pesquisar1;  // "&Localizar", F3
    QAction* OK1;
    QAction* Cancela1;  // Esc
    QAction* Localizar1;  // the search word's own menu: Enter

    int tag() const { return tag_; }

    void B_OKClick(QObject* sender);
    void B_CancelaClick(QObject* sender);
    void B_LocalizaClick(QObject* sender);
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();
    void QueryAfterOpen();
    void Word_SearchChange();

protected:
    void formShow() override;
    bool previewKeyPress(QKeyEvent* event) override;

private:
    void reopen();
    int lastLineWith(const QString& marker) const;

    int tag_ = 0;
    int resultField_ = 1;
};

}  // namespace fin080
