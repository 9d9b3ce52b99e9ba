#include "src/lookup/TF_PesquisaGlobal.h"

#include "platform/app/Application.h"
#include "platform/app/DataGrid.h"
#include "platform/app/MessageBox.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SilentAbort.h"
#include "platform/app/SpeedButton.h"
#include "platform/app/WaitCursor.h"
#include "platform/data/Param.h"
#include "platform/data/Query.h"
#include "platform/data/QueryModel.h"
#include "src/lookup/LookupStatement.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

namespace fin080 {

using korva::app::Application;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : LookupDialog("F_PesquisaGlobal", 426, 336, NoToolbarSearch, QStringLiteral("&Pesquisar"), parent) {
    setKeyPreview(true);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName("Label1");
    auto* modes = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton3->setObjectName("RadioButton3");
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) {
        QFont italic = r->font();
        italic.setItalic(true);
        r->setFont(italic);
        modes->addWidget(r);
    }
    modes->addStretch(1);
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName("Word_Search");
    Word_Search->setFixedWidth(311);
    B_Pesquisa = new korva::app::SpeedButton(QStringLiteral("&Pesquisar"), QString(), Panel1);
    B_Pesquisa->setObjectName("B_Pesquisa");
    B_Pesquisa->setFixedWidth(81);
    B_Pesquisa->setOnClick([this](QObject* s) { B_PesquisaClick(s); });
    modes->setSpacing(4);
    grid->addWidget(Label1, 0, 0);
    grid->addLayout(modes, 0, 1, 1, 2);
    grid->addWidget(Word_Search, 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(B_Pesquisa, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    body()->addWidget(Panel1);

    DBGrid1 = new korva::app::DataGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(DataSource1);
    body()->addWidget(DBGrid1, 1);

    connect(DBGrid1, &korva::app::DataGrid::titleClicked, this,
            [this](int column) { Application::guard(DBGrid1, [&] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &korva::app::DataGrid::rowDoubleClicked, this,
            [this](int) { Application::guard(DBGrid1, [&] { DBGrid1DblClick(); }); });

    usePopupMenu1({DBGrid1});
    Localizar1 = addSearchAction(QStringLiteral("&Localizar\tEnter"), Panel1, DBGrid1, [this](QObject* s) { B_PesquisaClick(s); });

    setTabOrder(Word_Search, DBGrid1);
    centerOnScreen();
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

QVariant TF_PesquisaGlobal::Open() {
    const int result = showModal();
    QVariant value;
    try {
        if (result == korva::app::mrOk) {
            const int row = DBGrid1->currentRow();
            if (row >= 0 && row < DataSource1->rowCount()) {
                QVariantList all;
                for (int c = 1; c <= DataSource1->columnCount(); ++c) all << rowResult(row, c);
                value = rowResult(row, ResultField);
                Results = all;
            }
        }
    } catch (...) {
        Query->close();
        throw;
    }
    Query->close();
    return value;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const { return Results.value(index - 1); }

void TF_PesquisaGlobal::setWordParameter() {
    const QString word = Word_Search->text().toUpper().trimmed();
    QString pattern;
    if (RadioButton1->isChecked()) pattern = u'%' + word + u'%';
    else if (RadioButton2->isChecked()) pattern = word + u'%';
    else pattern = u'%' + word;
    Query->paramByName(QStringLiteral("WordSearch")).setAsString(pattern);
}

void TF_PesquisaGlobal::formShow() {
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        setWordParameter();
    } else {
        DBGrid1->setFocus();
    }
    reopen();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*) {
    setWordParameter();
    reopen();
}

void TF_PesquisaGlobal::reopen() {
    korva::app::WaitCursor wait;
    Query->close();
    Query->open();
    DBGrid1->resizeColumnsToContents();
    if (DataSource1->rowCount() > 0) DBGrid1->setCurrentRow(0);
}

void TF_PesquisaGlobal::DBGrid1DblClick() { B_OKClick(DBGrid1); }

bool TF_PesquisaGlobal::previewKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    QWidget* focus = activeControl();
    if (focus && Panel1->isAncestorOf(focus)) {
        if (!WordSearch) return true;
        B_PesquisaClick(focus);
        DBGrid1->setFocus();
    } else if (focus == DBGrid1) {
        B_OKClick(DBGrid1);
    } else {
        return false;
    }
    return true;
}

void TF_PesquisaGlobal::OrdenaPorTitulo(korva::app::DataGrid* grid, int column) {
    korva::app::WaitCursor wait;
    auto* model = grid ? qobject_cast<korva::data::QueryModel*>(grid->model()) : nullptr;
    korva::data::Query* query = model ? model->query() : nullptr;
    if (!query) return;

    const QStringList oldLines = query->sql();
    const QString text = oldLines.join(u'\n') + u'\n';
    std::vector<korva::data::Param> kept;
    for (int i = 0; i < query->paramCount(); ++i) kept.push_back(query->param(i));

    const qsizetype where = text.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const qsizetype order = text.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    const qsizetype end = text.size() - 1;  // less the final line break
    // Copy(s, from, count) that yields nothing for a count below one.
    auto copy = [&text](qsizetype from, qsizetype to) { return to > from ? text.mid(from, to - from) : QString(); };
    const QString head = where >= 0 ? text.left(where) : order >= 0 ? text.left(order) : text;
    const QString condition = where >= 0 ? copy(where + 6, order >= 0 ? order : end) : QString();
    const QString orderPart = order >= 0 ? copy(order + 9, end) : QString();

    QString statement = head;
    if (!condition.isEmpty()) statement += QStringLiteral(" where ") + condition.trimmed();
    const QString name = LookupStatement::quotedIdentifier(query->field(column).fieldName());
    const bool descending = text.contains(QStringLiteral(" order by ") + name + QStringLiteral(" ASC /* ORDER ASC */"));
    if (orderPart != name)
        statement += QStringLiteral(" order by ") + name +
                     (descending ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */"));

    auto restoreParams = [&] {
        for (const korva::data::Param& p : kept)
            if (korva::data::Param* now = query->findParam(p.name())) *now = p;
    };
    query->setSql({statement});
    restoreParams();
    try {
        query->close();
        query->open();
    } catch (const std::exception&) {
        korva::app::MessageBox::show({QStringLiteral("Erro no filtro!"), QString(), korva::app::MsgIcon::Error, korva::app::mbOK});
        query->setSql(oldLines);
        restoreParams();
        query->open();
        throw korva::app::SilentAbort();
    }
}

}  // namespace fin080
