#pragma once

#include "platform/reporting/DBText.h"

namespace korva::reporting {

// A text field wrapped at word boundaries to the width of its box.
class DBMemo : public DBText {
public:
    DBMemo(QString name, QString field, const Place& place, const QFont& font = reportFont(10))
        : DBText(std::move(name), std::move(field), place, font) {
        setWordWrap(true);
    }
};

}  // namespace korva::reporting
