#pragma once

#include "platform/reporting/TextElement.h"

namespace korva::reporting {

// A value of the print run: its date and time, or the number of the page.
class SystemVariable : public TextElement {
public:
    enum Variable {
        PrintDateTime,  // "dd/mm/yyyy hh:nn" unless a format is given
        PrintDate,      // the library's short date format
        PrintTime,      // "hh:nn:ss"
        PageNumber,
    };
    SystemVariable(QString name, Variable variable, const Place& place, const QFont& font = reportFont(10),
                   QString format = {});

    Variable variable() const { return variable_; }
    QString text(const LayoutContext& context) const override;

private:
    Variable variable_;
    QString format_;
};

}  // namespace korva::reporting
