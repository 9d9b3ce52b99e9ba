#include "src/forms/DateEdit.h"

#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"
#include "platform/i18n/Localizer.h"

namespace fin080 {

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
}

std::optional<double> DateEdit::date() const {
    // Every position of the mask filled: a two-digit year is no date of this field.
    if (!hasAcceptableInput()) return std::nullopt;
    return korva::app::FormatSettings::library().tryStrToDate(text());
}

void DateEdit::setDate(double dayCount) {
    setText(korva::app::FormatSettings::library().dateToStr(korva::app::OleDate::truncDay(dayCount)));
}

void DateEdit::clearDate() { setText(QString()); }

bool DateEdit::isEmpty() const {
    for (QChar c : text())
        if (c.isDigit()) return false;
    return true;
}

bool DateEdit::allowFocusExit() {
    if (isEmpty() || date()) return true;
    const QString message = korva::i18n::Localizer::instance().text(QStringLiteral("cxSDateError"), QStringLiteral("Data inválida"));
    // Reported as the platform's date edit reports it: an error for the application-wide handler.
    korva::app::Application::handleException(
        this, std::make_exception_ptr(korva::app::Exception(message + QStringLiteral(": ") + text())));
    selectAll();
    return false;
}

}  // namespace fin080
