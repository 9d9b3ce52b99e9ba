#pragma once

#include "platform/app/FocusExitGate.h"

#include <QLineEdit>
#include <optional>

namespace fin080 {

// A date field with masked input and no time part ("dd/mm/yyyy" with the
// library's settings). An empty field holds no date; a field that holds an
// impossible or incomplete date ("31/02/2026", "15/12/26") keeps the focus when
// the user leaves it, with a message naming what was typed (its words from the
// localizer, "cxSDateError"), as the platform's date edit does.
class DateEdit : public QLineEdit, public korva::app::FocusExitGate {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    std::optional<double> date() const;  // day count, or none (empty, incomplete or impossible)
    void setDate(double dayCount);
    void clearDate();
    // True when nothing but the mask is left.
    bool isEmpty() const;

    bool allowFocusExit() override;
};

}  // namespace fin080
