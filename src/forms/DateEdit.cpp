#include "src/forms/DateEdit.h"

#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"

namespace fin080 {

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
}

std::optional<double> DateEdit::date() const {
    return korva::app::FormatSettings::library().tryStrToDate(text());
}

void DateEdit::setDate(double dayCount) {
    setText(korva::app::FormatSettings::library().dateToStr(korva::app::OleDate::truncDay(dayCount)));
}

void DateEdit::clearDate() { setText(QString()); }

}  // namespace fin080
