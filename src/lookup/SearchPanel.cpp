#include "src/lookup/SearchPanel.h"

#include "platform/data/Query.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace fin080 {

SearchPanel::SearchPanel(QWidget* parent, const QStringList& operators) : QWidget(parent) {
    setObjectName("Panel1");
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(6, 3, 6, 3);
    grid_->setHorizontalSpacing(4);
    grid_->setVerticalSpacing(2);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setFixedWidth(145);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setFixedWidth(81);
    ComboBox2->addItems(operators);
    Word_Search = new QLineEdit(this);
    Word_Search->setObjectName("Word_Search");
    Word_Search->setFixedWidth(196);
    grid_->addWidget(ComboBox1, 0, 0);
    grid_->addWidget(ComboBox2, 0, 1);
    grid_->addWidget(Word_Search, 0, 2);
    grid_->setColumnStretch(3, 1);
    caseRow_ = new QHBoxLayout;
    caseRow_->setSpacing(6);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), this);
    RadioMaiuscula->setObjectName("RadioMaiuscula");
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), this);
    RadioMinuscula->setObjectName("RadioMinuscula");
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), this);
    RadioIdentico->setObjectName("RadioIdentico");
    caseRow_->addWidget(RadioMaiuscula);
    caseRow_->addWidget(RadioMinuscula);
    caseRow_->addWidget(RadioIdentico);
    caseRow_->addStretch(1);
    grid_->addLayout(caseRow_, 1, 0, 1, 4);
}

void SearchPanel::addUnderWord(QWidget* control) {
    grid_->removeItem(caseRow_);
    grid_->addLayout(caseRow_, 1, 0, 1, 2);
    grid_->addWidget(control, 1, 2, Qt::AlignRight);
}

SearchCase SearchPanel::searchCase() const {
    if (RadioMaiuscula->isChecked()) return SearchCase::Upper;
    if (RadioMinuscula->isChecked()) return SearchCase::Lower;
    return SearchCase::Identical;
}

void SearchPanel::fillColumns(korva::data::Query& query) {
    ComboBox1->clear();
    for (int i = 0; i < query.fieldCount(); ++i) ComboBox1->addItem(query.field(i).fieldName());
}

void SearchPanel::applyTo(korva::data::Query& query) const {
    LookupStatement::setCondition(query, ComboBox1->currentText(), searchCase(), ComboBox2->currentText(), Word_Search->text());
}

}  // namespace fin080
