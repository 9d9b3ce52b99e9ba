#pragma once

#include "src/forms/TF_Print_Form5.h"

#include <QVariant>
#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace korva::data {
class Query;
class QueryModel;
}
namespace korva::reporting {
class QueryPipeline;
class Report;
}

namespace fin080 {

class DBLookupComboBox;
class DateEdit;
class TNumEdit;


// The financial result report: a company's financial position on a base date.
// The window holds the options; a request validates them, binds and opens the
// position query and previews or prints ppRelatorio.
class TF_RResultadoFinanceiro : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RResultadoFinanceiro(QWidget* parent = nullptr);
    ~TF_RResultadoFinanceiro() override;

    QLabel* lblEmpresa;
    DBLookupComboBox* cmbEmpresa;
    QLabel* lblDataBase;
    DateEdit* edtDataBase;
    QCheckBox* chkImprimirSaldoIgualZero;
    QGroupBox* rdgValorizacaoEstoqueProdutoAcabado;
    QButtonGroup* rdgValorizacao;
    QWidget* pnlTabelaDePreco;
    QLabel* lblTabelaPreco;
    QLineEdit* edtTabelaPreco;
    QToolButton* btnTabelaPreco;
    QLabel* txtTabelaPreco;
    QCheckBox* chkEstoqueMateriais;
    QGroupBox* gb_EstoqueMaterial;
    QLabel* Label1;
    QCheckBox* cb_ClassificacaoX;
    QCheckBox* cb_ClassificacaoY;
    QCheckBox* cb_ClassificacaoZ;
    QWidget* pnlLongoPrazo;
    QCheckBox* ckbLongoPrazo;
    TNumEdit* edtLongoPrazo;
    QLabel* lblDias;
    QGroupBox* grbLongoPrazo;
    QCheckBox* ckbContasPagar;
    QCheckBox* ckbContasReceber;
    QGroupBox* gbOpcao;
    QButtonGroup* rdgOpcaoFiltro;
    QComboBox* cmbOpcaoFiltro;
    QGroupBox* gbOrdenar;
    QComboBox* cmbOrdenar;

    korva::data::Query* qryEmpresa;
    korva::data::QueryModel* dsEmpresa;
    korva::data::Query* qryRelatorio;
    korva::data::Query* qrySubRelatorio;
    korva::data::Query* qrySubRelatorioGrupo1;
    korva::data::Query* qrySubRelatorioGrupo2;
    korva::data::Query* qrySubRelatorioGrupo3;
    korva::data::Query* qrySubRelatorioGrupo4;
    korva::reporting::Report* ppRelatorio;

    // The key of the chosen sales price table; 0 means none.
    QVariant SequencialTabelaPreco;

    static const QStringList& gruposFiltro();        // the items of cmbOpcaoFiltro
    static QStringList listaOrdenacao(int grupo);   // the ordering list of a group

    void FormShow(QObject* Sender) override;
    void B_VisualizaClick(QObject* Sender) override;
    void btnTabelaPrecoClick(QObject* Sender);
    void edtTabelaPrecoKeyDown(QObject* Sender, int key);
    void edtTabelaPrecoExit(QObject* Sender);
    void rdgValorizacaoEstoqueProdutoAcabadoPropertiesChange(QObject* Sender);
    void ckbLongoPrazoClick(QObject* Sender);
    void ckbContasPagarClick(QObject* Sender);
    void ckbContasReceberClick(QObject* Sender);
    void rdgOpcaoFiltroPropertiesChange(QObject* Sender);
    void cmbOpcaoFiltroChange(QObject* Sender);
    void cb_ClassificacaoXClick(QObject* Sender);
    void cb_ClassificacaoYClick(QObject* Sender);
    void cb_ClassificacaoZClick(QObject* Sender);
    void chkEstoqueMateriaisClick(QObject* Sender);
    void PreviewAbrindo(TF_Preview& preview, korva::reporting::Report& Report) override;
    void PreviewFechado(korva::reporting::Report& Report) override;
    void qryRelatorioAfterOpen();
    void ppRelatorioBeforePrint();

    int valorizacao() const;  // item index of the valuation radio group
    int opcao() const;        // 0 "Sintético", 1 "Analítico", -1 none
    void setValorizacao(int index);
    void setOpcao(int index);
    // The query the print run chose for the detail block, or nullptr.
    korva::data::Query* detalheAberto() const { return detail_; }

    // The request's output: the preview (B_Visualiza), the printer (B_Imprime),
    // or, for headless use, a PDF file or nothing (the caller reads the queries).
    enum class Saida { Padrao, Pdf, Nenhuma };
    void setSaida(Saida saida, const QString& arquivo = QString());

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void GravaClassificacaoXYZ();
    void classificacaoClick(QCheckBox* clicked, QCheckBox* ticksInstead);
    void openDetail(korva::data::Query* query, bool withStockParams);

    std::array<QString, 3> classificacoes_;
    std::vector<std::unique_ptr<korva::reporting::QueryPipeline>> pipelines_;
    korva::data::Query* detail_ = nullptr;
    Saida saida_ = Saida::Padrao;
    QString arquivo_;
};

extern TF_RResultadoFinanceiro* F_RResultadoFinanceiro;

}  // namespace fin080
