#include "src/errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include "platform/app/DataGrid.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/SpeedButton.h"
#include "platform/data/Query.h"
#include "platform/data/QueryModel.h"
#include "platform/reporting/DBMemo.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Line.h"
#include "platform/reporting/QueryPipeline.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SystemVariable.h"
#include "src/forms/ToolbarStrip.h"
#include "src/host/DatabaseRoutines.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QVBoxLayout>

namespace fin080 {

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// Grid columns in order: field and title.
const std::pair<const char*, const char*> kColumns[] = {
    {"CODIGO_EMPRESA", "Empresa"}, {"DATA", "Data"},           {"CHAVE", "Chave"},
    {"ESPECIE", "Espécie"},        {"DOCUMENTO", "Documento"}, {"DESCRICAO", "Descrição"},
};
const int kWidths[] = {76, 74, 69, 126, 146, 0};

// Shows the query's columns under the grid's own titles, in the grid's order.
class GridColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString field = sourceModel()->headerData(section, orientation, role).toString();
            for (const auto& [name, title] : kColumns)
                if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return QString::fromUtf8(title);
        }
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent) : TF_Single_Form5(parent) {
    F_ProcessarContabilizacaoInconsistencia = this;
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setClientSize(885, 560);

    ToolButton1 = Panel_ToolBar->addDivider("ToolButton1");
    B_Imprime = Panel_ToolBar->addButton("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    B_Imprime->setOnClick([this](QObject* s) { B_ImprimeClick(s); });

    Q_Inconsistencia = new korva::data::Query(this);
    Q_Inconsistencia->setObjectName("Q_Inconsistencia");
    Q_Inconsistencia->setSql({QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) DESCRICAO"),
                              QStringLiteral("  from KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO i"),
                              QStringLiteral(" order by i.data, i.especie")});
    DS_Inconsistencia = new korva::data::QueryModel(this);
    DS_Inconsistencia->setObjectName("DS_Inconsistencia");
    DS_Inconsistencia->setQuery(Q_Inconsistencia);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    cxGrid1 = new korva::app::DataGrid(body);
    cxGrid1->setObjectName("cxGrid1");
    auto* columns = new GridColumns(this);
    columns->setSourceModel(DS_Inconsistencia);
    cxGrid1->setModel(columns);
    cxGrid1Footer = new QLabel(body);
    cxGrid1Footer->setObjectName("cxGrid1Footer");
    cxGrid1Footer->setContentsMargins(6, 2, 6, 2);
    column->addWidget(cxGrid1, 1);
    column->addWidget(cxGrid1Footer);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, ToolbarStrip::kHeight, 0, 0);
    layout->addWidget(body);
    connect(DS_Inconsistencia, &QAbstractItemModel::modelReset, this, [this] { refreshFooter(); });

    Relatorio = new korva::reporting::Report(this);
    Relatorio->setObjectName("Relatorio");
    Q_Relatorio = std::make_unique<korva::reporting::QueryPipeline>(Q_Inconsistencia);
    buildReport();

    Q_Inconsistencia->open();  // active from creation
    FormCreate(this);
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // Freeing the query resets the grid's model: the footer must not be refreshed half-way.
    disconnect(DS_Inconsistencia, nullptr, this, nullptr);
    if (F_ProcessarContabilizacaoInconsistencia == this) F_ProcessarContabilizacaoInconsistencia = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* sender) {
    TF_Single_Form5::FormCreate(sender);
    sEmpresaContabil = DatabaseRoutines::NomeEmpresa(DatabaseRoutines::EmpresaAtual().toDouble());
    const auto& fs = korva::app::FormatSettings::library();
    sPeriodoContabil = fs.dateToStr(DatabaseRoutines::DataHoraServidor()) + QStringLiteral(" a ") +
                       fs.dateToStr(DatabaseRoutines::DataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* sender) { TF_Single_Form5::FormShow(sender); }

void TF_ProcessarContabilizacaoInconsistencia::refreshFooter() {
    for (int c = 0; c < DS_Inconsistencia->columnCount(); ++c) {
        const QString field = DS_Inconsistencia->headerData(c, Qt::Horizontal).toString();
        int order = -1;
        for (int k = 0; k < int(std::size(kColumns)); ++k)
            if (field.compare(QLatin1String(kColumns[k].first), Qt::CaseInsensitive) == 0) order = k;
        cxGrid1->setColumnHidden(c, order < 0);
        if (order >= 0) {
            cxGrid1->horizontalHeader()->moveSection(cxGrid1->horizontalHeader()->visualIndex(c), order);
            if (kWidths[order] > 0) cxGrid1->setColumnWidth(c, kWidths[order]);
        }
    }
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1Footer->setText(footerText());
}

QString TF_ProcessarContabilizacaoInconsistencia::footerText() const {
    while (DS_Inconsistencia->canFetchMore({})) DS_Inconsistencia->fetchMore({});
    const int column = DS_Inconsistencia->columnOf(QStringLiteral("CODIGO_EMPRESA"));
    int count = 0;
    for (int r = 0; column >= 0 && r < DS_Inconsistencia->rowCount(); ++r)
        if (!DS_Inconsistencia->rowValue(r, column).isNull()) ++count;
    return korva::app::FormatSettings::library().formatFloat(QStringLiteral("Total:,0"), count);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    Relatorio->setDeviceType(korva::reporting::DeviceType::Printer);
    Relatorio->print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    Relatorio->element<korva::reporting::Label>(QStringLiteral("pplbEmpresa")).setCaption(sEmpresaContabil);
    Relatorio->element<korva::reporting::Label>(QStringLiteral("pplbPeriodo")).setCaption(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::buildReport() {
    using namespace korva::reporting;
    Report& r = *Relatorio;
    r.setPageSize(QSizeF(210.079, 296.863));
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 19.05));
    r.setDeviceType(DeviceType::Screen);
    r.setPipeline(Q_Relatorio.get());
    r.setBeforePrint([this] { RelatorioBeforePrint(); });
    const double width = r.printableWidth();

    Band& header = r.header();
    header.setHeight(28);
    header.add<Label>("ppLabel1", QStringLiteral("Relação Inconsistências Contabilização"), Place::rightTo(width, 0.5),
                      reportFont(14, Bold));
    header.add<Line>("ppLine1", Line::horizontal(0, 7.5, width));
    header.add<Label>("ppLabel2", QStringLiteral("Empresa:"), Place::at(0, 9), reportFont(9, Italic));
    header.add<Label>("pplbEmpresa", QStringLiteral("-"), Place::at(17, 9), reportFont(9, Italic));
    header.add<Label>("ppLabel3", QStringLiteral("Período:"), Place::at(0, 13.5), reportFont(9, Italic));
    header.add<Label>("pplbPeriodo", QStringLiteral("-"), Place::at(17, 13.5), reportFont(9, Italic));
    header.add<Line>("ppLine2", Line::horizontal(0, 19, width));
    const QFont headingFont = reportFont(8);
    header.add<Label>("ppLabel4", QStringLiteral("Empresa"), Place::rightTo(14, 21.5), headingFont);
    header.add<Label>("ppLabel5", QStringLiteral("Data"), Place::at(17, 21.5), headingFont);
    header.add<Label>("ppLabel6", QStringLiteral("Chave"), Place::rightTo(52, 21.5), headingFont);
    header.add<Label>("ppLabel7", QStringLiteral("Espécie"), Place::at(55, 21.5), headingFont);
    header.add<Label>("ppLabel8", QStringLiteral("Documento"), Place::at(92, 21.5), headingFont);
    header.add<Label>("ppLabel9", QStringLiteral("Descrição"), Place::at(127, 21.5), headingFont);
    header.add<Line>("ppLine3", Line::horizontal(0, 26, width));

    Band& detail = r.detail();
    detail.setHeight(4.2);
    detail.setGrowsWithContent(true);
    const QFont rowFont = reportFont(8);
    detail.add<DBText>("ppDBText1", "CODIGO_EMPRESA", Place::rightTo(14, 0.4, 14, 3.4), rowFont);
    detail.add<DBText>("ppDBText2", "DATA", Place::at(17, 0.4, 20, 3.4), rowFont, QStringLiteral("dd/mm/yyyy"));
    detail.add<DBText>("ppDBText3", "CHAVE", Place::rightTo(52, 0.4, 14, 3.4), rowFont);
    detail.add<DBText>("ppDBText4", "ESPECIE", Place::at(55, 0.4, 35, 3.4), rowFont);
    detail.add<DBText>("ppDBText5", "DOCUMENTO", Place::at(92, 0.4, 33, 3.4), rowFont);
    auto& description = detail.add<DBMemo>("ppDBMemo1", "DESCRICAO_ERRO", Place::at(127, 0.4, width - 127, 3.4), rowFont);
    description.setStretch(true);

    Band& footer = r.footer();
    footer.setHeight(6);
    const QFont footerFont = reportFont(9);
    footer.add<Line>("ppLine4", Line::horizontal(0, 0.5, width));
    footer.add<Label>("ppLabel10", QStringLiteral("Korva - Sistemas Corporativos - RB"), Place::at(0, 1.5), footerFont);
    footer.add<Label>("ppLabel11", QStringLiteral("Emissão:"), Place::at(110, 1.5), footerFont);
    footer.add<SystemVariable>("ppSystemVariable1", SystemVariable::PrintDate, Place::at(125, 1.5), footerFont);
    footer.add<Label>("ppLabel12", QStringLiteral("Pag.:"), Place::rightTo(width - 10, 1.5), footerFont);
    footer.add<SystemVariable>("ppSystemVariable2", SystemVariable::PageNumber, Place::rightTo(width, 1.5), footerFont);
}

}  // namespace fin080
