#pragma once

#include "platform/reporting/Label.h"

namespace korva::reporting {

// Fixed text wrapped at word boundaries to the width of its box.
class Memo : public Label {
public:
    Memo(QString name, QString text, const Place& place, const QFont& font = reportFont(10))
        : Label(std::move(name), std::move(text), place, font) {
        setWordWrap(true);
    }
};

}  // namespace korva::reporting
