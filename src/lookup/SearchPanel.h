#pragma once

#include "src/lookup/LookupStatement.h"

#include <QWidget>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;

namespace korva::data {
class Query;
}

namespace fin080 {

// The search row of the lookup dialogs (Panel1): the search column, the
// operator, the word, and below them the case options.
class SearchPanel : public QWidget {
    Q_OBJECT
public:
    SearchPanel(QWidget* parent, const QStringList& operators);

    QComboBox* ComboBox1;  // search column
    QComboBox* ComboBox2;  // operator
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;

    // Puts a control of the dialog's own in the second row, at the right under
    // the word; the case options keep the room under the column and the operator.
    void addUnderWord(QWidget* control);

    SearchCase searchCase() const;
    // The result's column names, in order, as the search columns.
    void fillColumns(korva::data::Query& query);
    // Replaces the condition of the query with the one chosen here.
    void applyTo(korva::data::Query& query) const;

private:
    QGridLayout* grid_;
    QHBoxLayout* caseRow_;
};

}  // namespace fin080
