#pragma once

#include "src/forms/TF_Single_Form5.h"


namespace korva::app {
class DataGrid;
}

namespace fin080 {

// A consultation window: adds a search button and sorting of a query grid by
// clicking a column title.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    QWidget* ToolButton1;
    korva::app::SpeedButton* B_Localiza;
    korva::app::SpeedButton* b_detalhe;
    korva::app::SpeedButton* b_imprime;
    korva::app::SpeedButton* b_grafico;

    // Takes the focus from the control being edited so its exit handling runs first.
    virtual void B_LocalizaClick(QObject* Sender);
    // Re-sorts the grid's query by the clicked column (the grid's model must be a QueryModel).
    void CliqueTitulo(korva::app::DataGrid* grid, int column);
};

}  // namespace fin080
