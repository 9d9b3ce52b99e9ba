#pragma once

#include "platform/reporting/TextElement.h"

namespace korva::reporting {

// The value of a field of its report's pipeline, under an optional display mask.
class DBText : public TextElement {
public:
    DBText(QString name, QString field, const Place& place, const QFont& font = reportFont(10), QString displayFormat = {});

    const QString& field() const { return field_; }
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& mask) { displayFormat_ = mask; }

    QString text(const LayoutContext& context) const override;
    void collectFields(QStringList& fields) const override;

private:
    QString field_;
    QString displayFormat_;
};

}  // namespace korva::reporting
