#pragma once

#include "platform/reporting/TextElement.h"

namespace korva::reporting {

// The sum of a field over the records printed so far: in a group's header or footer
// it restarts with every group, elsewhere it runs over the whole report.
class DBCalc : public TextElement {
public:
    DBCalc(QString name, QString field, const Place& place, const QFont& font = reportFont(10), QString displayFormat = {});

    const QString& field() const { return field_; }
    const QString& displayFormat() const { return displayFormat_; }

    QString text(const LayoutContext& context) const override;
    void collectFields(QStringList& fields) const override;

private:
    QString field_;
    QString displayFormat_;
};

}  // namespace korva::reporting
