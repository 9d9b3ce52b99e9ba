#include "src/lookup/LookupDialog.h"

#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SpeedButton.h"
#include "platform/data/Query.h"
#include "platform/data/QueryModel.h"
#include "src/forms/ToolbarStrip.h"

#include <QAction>
#include <QVBoxLayout>

namespace fin080 {

using korva::app::Application;

LookupDialog::LookupDialog(const QString& name, int width, int height, ToolbarSearch search, const QString& searchCaption,
                           QWidget* parent)
    : korva::app::Form(parent) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pesquisa "));
    setClientSize(width, height);

    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);

    Panel_ToolBar = new ToolbarStrip(this);
    Panel_ToolBar->buttonRow()->setObjectName("ToolBar2");
    B_OK = Panel_ToolBar->addButton("B_OK", QStringLiteral("&OK"), QString());
    B_Cancela = Panel_ToolBar->addButton("B_Cancela", QStringLiteral("&Cancela"), QString());
    if (search == WithToolbarSearch) {
        Panel_ToolBar->addDivider("ToolButton2");
        Panel_ToolBar->addPanel("Panel2", 1);
        B_Localiza = Panel_ToolBar->addButton("B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
        B_Localiza->setEnabled(false);
        B_Localiza->setOnClick([this](QObject* s) { runSearch(s); });
    }
    B_Tabela = Panel_ToolBar->addButton("B_Tabela", QStringLiteral("&Tabela"), QString());
    B_Tabela->setVisible(false);
    B_OK->setOnClick([this](QObject* s) { B_OKClick(s); });
    B_Cancela->setOnClick([this](QObject* s) { B_CancelaClick(s); });
    body_->addWidget(Panel_ToolBar);

    Query = new korva::data::Query(this);
    Query->setObjectName("Query");
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1 = new korva::data::QueryModel(this);
    DataSource1->setObjectName("DataSource1");
    DataSource1->setQuery(Query);

    Pesquisar1 = new QAction(searchCaption, this);
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = new QAction(QStringLiteral("OK\tEnter"), this);
    Cancela1 = new QAction(QStringLiteral("Cancela"), this);
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(Pesquisar1, &QAction::triggered, this, [this] { Application::guard(Pesquisar1, [this] { runSearch(Pesquisar1); }); });
    connect(OK1, &QAction::triggered, this, [this] { B_OKClick(OK1); });
    connect(Cancela1, &QAction::triggered, this, [this] { B_CancelaClick(Cancela1); });
}

LookupDialog::~LookupDialog() = default;

void LookupDialog::usePopupMenu1(std::initializer_list<QWidget*> widgets) {
    Pesquisar1->setShortcutContext(Qt::WindowShortcut);
    Cancela1->setShortcutContext(Qt::WindowShortcut);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    for (QWidget* w : widgets) {
        w->addActions({Pesquisar1, separator, OK1, Cancela1});
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

QAction* LookupDialog::addSearchAction(const QString& caption, QWidget* menuOwner, QWidget* results,
                                       std::function<void(QObject*)> search) {
    auto* action = new QAction(caption, this);
    connect(action, &QAction::triggered, this, [action, results, search = std::move(search)] {
        korva::app::Application::guard(action, [&] {
            search(action);
            results->setFocus();
        });
    });
    menuOwner->addAction(action);
    menuOwner->setContextMenuPolicy(Qt::ActionsContextMenu);
    return action;
}

QVariant LookupDialog::rowResult(int row, int field) const {
    if (field < 1 || field > DataSource1->columnCount()) throw korva::app::Exception(QStringLiteral("Field index out of range"));
    QVariant value = DataSource1->rowValue(row, field - 1);
    const QString name = DataSource1->headerData(field - 1, Qt::Horizontal).toString();
    if (name.toUpper() == u"ROWID" && !value.isNull()) value = value.toString();
    return value;
}

void LookupDialog::B_OKClick(QObject*) { setModalResult(korva::app::mrOk); }
void LookupDialog::B_CancelaClick(QObject*) { setModalResult(korva::app::mrCancel); }

}  // namespace fin080
