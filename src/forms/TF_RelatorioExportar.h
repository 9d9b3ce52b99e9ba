#pragma once

#include "src/forms/TF_Consult_Form5.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace korva::data {
class Query;
}
namespace korva::reporting {
class Report;
}

namespace fin080 {

class TF_Print_Form5;

// The export dialog: a format ("Excel" or "PDF") and a path; "&Salvar" writes the
// query's rows as a workbook, or the report as PDF, through a hidden report form
// that the dialog owns for its lifetime.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QLabel* Label1;
    QComboBox* cxComboFormaExportar;
    QLabel* Label11;
    QLineEdit* caminho;
    korva::app::SpeedButton* b_arquivo;

    korva::data::Query* Q_Registro = nullptr;
    korva::reporting::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void b_arquivoClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender) override;
};

extern TF_RelatorioExportar* F_RelatorioExportar;
// The hidden report form whose export operations the open dialog uses.
extern TF_Print_Form5* F_Print_Form5;

}  // namespace fin080
