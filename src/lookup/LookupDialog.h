#pragma once

#include "platform/app/Form.h"
#include "src/lookup/pgStyle.h"

#include <QVariant>
#include <functional>
#include <initializer_list>

class QAction;
class QVBoxLayout;

namespace korva::app {
class SpeedButton;
}
namespace korva::data {
class Query;
class QueryModel;
}

namespace fin080 {

class ToolbarStrip;

// What the lookup dialogs share: the window "Pesquisa " with its toolbar
// ("&OK", "&Cancela", optionally "&Localizar", the hidden "&Tabela"), the query
// on Data_Base with the model that feeds the list, and the context menu
// PopupMenu1 (search F3, "OK" Enter, "Cancela" Esc).
class LookupDialog : public korva::app::Form {
    Q_OBJECT
public:
    ~LookupDialog() override;

    ToolbarStrip* Panel_ToolBar;
    korva::app::SpeedButton* B_OK;
    korva::app::SpeedButton* B_Cancela;
    korva::app::SpeedButton* B_Localiza = nullptr;  // only where the toolbar runs the search
    korva::app::SpeedButton* B_Tabela;
    korva::data::Query* Query;
    korva::data::QueryModel* DataSource1;
    QAction* Pesquisar1;  // the search, F3
    QAction* OK1;         // Enter
    QAction* Cancela1;    // Esc

    void B_OKClick(QObject* sender);
    void B_CancelaClick(QObject* sender);

protected:
    enum ToolbarSearch { NoToolbarSearch, WithToolbarSearch };
    // searchCaption: the caption of the search item of PopupMenu1.
    LookupDialog(const QString& name, int width, int height, ToolbarSearch search, const QString& searchCaption,
                 QWidget* parent);

    // The window's layout below the toolbar.
    QVBoxLayout* body() const { return body_; }
    // PopupMenu1 becomes the context menu of these widgets; its F3 and Esc act
    // anywhere in the window (Enter is left to each dialog's key handling).
    void usePopupMenu1(std::initializer_list<QWidget*> widgets);
    // The search word's own menu (PopupMenu2): one action, `caption`, that searches
    // and then puts the focus on `results`.
    QAction* addSearchAction(const QString& caption, QWidget* menuOwner, QWidget* results, std::function<void(QObject*)> search);

    // Column `field` (1-based) of a row of the list with its database type, a
    // ROWID as its text. Throws when the column does not exist.
    QVariant rowResult(int row, int field) const;

    // What the toolbar's "&Localizar" and the menu's search item run.
    virtual void runSearch(QObject* sender) = 0;

private:
    QVBoxLayout* body_;
};

}  // namespace fin080
