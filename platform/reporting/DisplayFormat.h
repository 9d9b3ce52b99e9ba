#pragma once

#include "platform/reporting/Pipeline.h"

#include <QString>
#include <QVariant>

namespace korva::reporting {

// Text of a field value under a display mask: numbers through the library's
// FormatFloat masks ("#,0.00;(#,0.00)"), dates through its date format letters
// ("dd/mm/yyyy hh:nn"); NULL prints as nothing.
class DisplayFormat {
public:
    static QString format(const QVariant& value, FieldType type, const QString& mask);
};

}  // namespace korva::reporting
