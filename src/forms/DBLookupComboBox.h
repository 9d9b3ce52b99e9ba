#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVariant>
#include <vector>

namespace korva::data {
class QueryModel;
}

namespace fin080 {

// A drop-down list fed by the rows of a query: it shows one column and its
// value is another (the key); the row of the selected key is the current row.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setListSource(korva::data::QueryModel* source, const QString& keyField, const QString& listField);
    QVariant keyValue() const;  // null when nothing is selected
    void setKeyValue(const QVariant& key);
    // A column of the current row (null when nothing is selected).
    QVariant currentRowValue(const QString& field) const;

private:
    void reload();
    QPointer<korva::data::QueryModel> source_;
    QString keyField_, listField_;
    std::vector<QVariant> keys_;
};

}  // namespace fin080
