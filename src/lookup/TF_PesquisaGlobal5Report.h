#pragma once

#include "platform/app/TableView.h"
#include "src/lookup/LookupDialog.h"
#include "src/lookup/TParametrosPesquisa.h"

#include <QStringList>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace korva::app {
class SpeedButton;
}

namespace fin080 {

class SearchPanel;

// The lookup dialog for report parameters that take a list of keys: check
// boxes to pick several rows, and a filter on an active flag of the rows. The
// caller fills parametrosPesquisa before every call; the record is reset after
// each. Check marks live only in the rows the dialog holds and are never
// written to the database.
class TF_PesquisaGlobal5Report : public LookupDialog {
    Q_OBJECT
public:
    // The grid's columns: the check column, nine data columns, the hidden active flag.
    enum GridColumn { grdColunSelecionado = 0, firstDataColumn = 1, dataColumns = 9, grdAtivo = 10 };

    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    // On OK a new list, owned by the caller: the result column of every checked
    // row (multi-select; a list of one row gives that row whether checked or
    // not) or of the current row, as text. On cancel or failure: no list.
    std::optional<QStringList> Open();

    TParametrosPesquisa parametrosPesquisa;

    SearchPanel* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QWidget* cxGrid1;
    korva::app::TableView* cxGrid1DBTableView1;
    QWidget* pnlMultiplasSelecao;
    korva::app::SpeedButton* b_SelecionarTodos;
    korva::app::SpeedButton* b_DesmarcarTodos;
    korva::app::SpeedButton* b_InverterSelecao;
    QAction* Localizar1;  // the search word's own menu: Enter

    int tag() const { return tag_; }
    // The active-flag column of the current call; empty when there is none.
    const QString& campoAtivo() const { return campoAtivo_; }

    void LimpaParametros();
    // The caller's statement wrapped with the marker lines, opened.
    void MontaConsulta();
    void B_LocalizaClick(QObject* sender);
    void b_SelecionarTodosClick(QObject* sender);
    void b_DesmarcarTodosClick(QObject* sender);
    void b_InverterSelecaoClick(QObject* sender);
    void cxGrid1DBTableView1DblClick();
    void cxGrid1DBTableView1CustomDrawCell(int row, bool selected, korva::app::TableView::CellStyle& style);
    void Word_SearchChange();

    // Whether the row (in the query's order) is checked.
    bool selecionado(int row) const;

protected:
    void formShow() override;
    bool previewKeyPress(QKeyEvent* event) override;
    void runSearch(QObject* sender) override { B_LocalizaClick(sender); }

private:
    enum class Mark { All, None, Invert };
    void mark(Mark how);
    void reopen();
    void bindGrid();
    QStringList result();
    bool filterShown() const { return !campoAtivo_.isEmpty(); }

    int tag_ = 0;
    bool multi_ = false;
    QString campoAtivo_;
};

}  // namespace fin080
