#pragma once

#include <QLineEdit>
#include <optional>

namespace fin080 {

// A date field with masked input and no time part ("dd/mm/yyyy" with the
// library's settings). An empty or incomplete field holds no date.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    std::optional<double> date() const;  // day count, or none
    void setDate(double dayCount);
    void clearDate();
};

}  // namespace fin080
