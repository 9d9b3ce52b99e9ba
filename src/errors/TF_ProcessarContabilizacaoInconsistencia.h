#pragma once

#include "src/forms/TF_Single_Form5.h"

#include <memory>

class QLabel;

namespace korva::app {
class DataGrid;
class SpeedButton;
}
namespace korva::data {
class Query;
class QueryModel;
}
namespace korva::reporting {
class QueryPipeline;
class Report;
}

namespace fin080 {

// The accounting inconsistencies recorded by the host's online accounting, in a
// grid with a count in its footer, printable as a report.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QWidget* ToolButton1;
    korva::app::SpeedButton* B_Imprime;
    korva::app::DataGrid* cxGrid1;
    QLabel* cxGrid1Footer;
    korva::data::QueryModel* DS_Inconsistencia;
    korva::data::Query* Q_Inconsistencia;
    korva::reporting::Report* Relatorio;
    std::unique_ptr<korva::reporting::QueryPipeline> Q_Relatorio;

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void B_ImprimeClick(QObject* sender);
    void RelatorioBeforePrint();

    // The footer's text: the count of CODIGO_EMPRESA with "Total:,0".
    QString footerText() const;

private:
    void buildReport();
    void refreshFooter();
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

}  // namespace fin080
