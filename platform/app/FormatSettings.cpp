/*
 * Converts numbers and dates to and from text using the instance's separators and formats. Numbers
 * pass through DecimalText so rounding acts on decimal digits; formatFloat splits a mask into
 * sections, parses the chosen one into a MaskSection and render builds the text from the rounded
 * digits. The parsing functions accept only a strict form and return nullopt otherwise, and the
 * throwing variants wrap them. Dates go through OleDate; formatDateTime reads runs of repeated
 * letters, and tryStrToDate takes its field order and separator from shortDateFormat.
 */
#include "platform/app/FormatSettings.h"

#include "platform/app/DecimalText.h"
#include "platform/app/Exception.h"
#include "platform/app/OleDate.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace korva::app {
namespace {

// minInteger counts '0' before the point, maxDecimals every digit placeholder after it,
// minDecimals the position of the last '0' after it; hasDigits stays false for a section of
// literals only.
struct MaskSection {
    QString prefix, suffix;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool hasDigits = false;
};

// Splits a mask on ';' outside quoted text.
QStringList sections(const QString& mask) {
    // Starts with one empty section, so an empty mask yields one section and a trailing ';' yields
    // an empty last one.
    QStringList out{QString()};
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            // Quote characters stay in the section text so parseSection can still recognise quoted
            // literals.
            out.last() += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out.last() += c;
        } else if (c == u';') {
            out << QString();
        } else {
            out.last() += c;
        }
    }
    return out;
}

// The first run of placeholders is the number; literals before it form the prefix, everything
// after it the suffix, including later placeholders. Example "#,0.0#": grouping on, minInteger 1,
// minDecimals 1, maxDecimals 2.
MaskSection parseSection(const QString& s) {
    MaskSection m;
    QChar quote;
    bool inNumber = false, afterNumber = false, afterPoint = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            else (afterNumber ? m.suffix : m.prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            // A quote ends the number part, so its text and everything after it go to the suffix.
            if (inNumber) { inNumber = false; afterNumber = true; }
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#' || c == u'.' || c == u',';
        if (placeholder && !afterNumber) {
            inNumber = true;
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                // A ',' after the point does not turn on grouping.
                if (!afterPoint) m.grouping = true;
            } else {
                m.hasDigits = true;
                if (afterPoint) {
                    ++m.maxDecimals;
                    // "0.#0" gives minDecimals 2 and maxDecimals 2, since only the last '0'
                    // position counts.
                    if (c == u'0') m.minDecimals = m.maxDecimals;
                } else if (c == u'0') {
                    ++m.minInteger;
                }
            }
            continue;
        }
        if (inNumber) { inNumber = false; afterNumber = true; }
        (afterNumber ? m.suffix : m.prefix) += c;
    }
    return m;
}

QString group(const QString& digits, QChar separator) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // Separators go where a multiple of three digits remains: "1234567" (n 7) gets one before
        // index 1 and one before index 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

QString render(const MaskSection& m, const DecimalText& value, const FormatSettings& fs) {
    if (!m.hasDigits) return m.prefix + m.suffix;
    QString integer = QString::fromStdString(value.integerDigits());
    // A mask without a '0' before the point drops a lone zero: "#.00" shows 0.5 as ".50".
    if (integer == u"0" && m.minInteger == 0) integer.clear();
    while (integer.size() < m.minInteger) integer.prepend(u'0');
    if (m.grouping) integer = group(integer, fs.thousandSeparator);
    // The value was already rounded to maxDecimals, so the fraction never exceeds it and is only
    // padded up to minDecimals.
    QString fraction = QString::fromStdString(value.fractionDigits());
    while (fraction.size() < m.minDecimals) fraction += u'0';
    QString out = m.prefix + integer;
    if (!fraction.isEmpty()) out += fs.decimalSeparator + fraction;
    return out + m.suffix;
}

}  // namespace

FormatSettings FormatSettings::fromSystemLocale() {
    FormatSettings fs;
    const QLocale locale = QLocale::system();
    const QString dp = locale.decimalPoint(), gs = locale.groupSeparator();
    // Only single-character separators replace the defaults; if both end up equal, the thousands
    // separator becomes whichever of '.' and ',' the decimal one is not.
    if (dp.size() == 1) fs.decimalSeparator = dp[0];
    if (gs.size() == 1) fs.thousandSeparator = gs[0];
    if (fs.thousandSeparator == fs.decimalSeparator)
        fs.thousandSeparator = fs.decimalSeparator == u',' ? u'.' : u',';
    return fs;
}

FormatSettings& FormatSettings::library() {
    // Built from the locale on first call; callers share and may change this one object through
    // the reference.
    static FormatSettings settings = fromSystemLocale();
    return settings;
}

QString FormatSettings::formatFloat(const QString& mask, double value) const {
    if (mask.isEmpty()) return floatToStr(value);
    const QStringList parts = sections(mask);
    const MaskSection positive = parseSection(parts[0]);
    const bool hasNegative = parts.size() > 1 && !parts[1].isEmpty();
    const bool hasZero = parts.size() > 2 && !parts[2].isEmpty();

    MaskSection section = positive;
    // A negative section is used only when present and non-empty; rounding then uses that
    // section's maxDecimals on the absolute value. Example "#,0.00;(#,0.00)" with -1234.567 gives
    // "(1,234.57)".
    if (value < 0 && hasNegative) section = parseSection(parts[1]);
    DecimalText digits = DecimalText::of(std::fabs(value)).rounded(section.maxDecimals);
    if (digits.isZero()) {
        // A value that rounds to zero shows as zero, never "-0,00".
        section = hasZero ? parseSection(parts[2]) : positive;
        digits = DecimalText{};
        return render(section, digits, *this);
    }
    QString text = render(section, digits, *this);
    // Without a negative section the minus goes before the prefix.
    if (value < 0 && !hasNegative) text.prepend(u'-');
    return text;
}

QString FormatSettings::fixed(double value, int decimals) const {
    const DecimalText d = DecimalText::of(value).rounded(decimals);
    QString text = QString::fromStdString(d.plain(decimals, '.'));
    // plain always uses '.', which is swapped for decimalSeparator only when there is a fraction;
    // fixed(1234.5, 2) with ',' gives "1234,50".
    if (decimals > 0) text.replace(u'.', decimalSeparator);
    return text;
}

QString FormatSettings::number(double value, int decimals) const {
    const DecimalText d = DecimalText::of(value).rounded(decimals);
    QString text = group(QString::fromStdString(d.integerDigits()), thousandSeparator);
    QString fraction = QString::fromStdString(d.fractionDigits());
    while (fraction.size() < decimals) fraction += u'0';
    if (!fraction.isEmpty()) text += decimalSeparator + fraction;
    // The sign is dropped when the value rounds to zero, so -0.001 at two decimals shows "0.00".
    if (d.negative() && !d.isZero()) text.prepend(u'-');
    return text;
}

QString FormatSettings::floatToStr(double value) const {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const DecimalText d = DecimalText::of(value);
    // Scientific form from exponent 15 upward or below -15: 1.5e20 has digits "15" and exponent 20
    // and prints "1.5E20", 1e20 prints "1E20".
    if (!d.isZero() && (d.exponent() >= DecimalText::kSignificant || d.exponent() < -DecimalText::kSignificant)) {
        const std::string& digits = d.digits();
        QString text = QString::fromStdString(digits.substr(0, 1));
        if (digits.size() > 1) text += decimalSeparator + QString::fromStdString(digits.substr(1));
        text += QStringLiteral("E%1").arg(d.exponent());
        return d.negative() ? u'-' + text : text;
    }
    QString text = QString::fromStdString(d.plain(0, '.'));
    text.replace(u'.', decimalSeparator);
    return text;
}

std::optional<double> FormatSettings::tryStrToFloat(const QString& text) const {
    const QString t = text.trimmed();
    QString ascii;
    int i = 0;
    const int n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ascii += t[i++];
    int digits = 0;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') { ascii += t[i++]; ++digits; }
    if (i < n && t[i] == decimalSeparator) {
        ascii += u'.';
        ++i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') { ascii += t[i++]; ++digits; }
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ascii += u'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) ascii += t[i++];
        int expDigits = 0;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') { ascii += t[i++]; ++expDigits; }
        if (expDigits == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    bool ok = false;
    const double v = ascii.toDouble(&ok);
    // Overflowing input such as "1e400" is refused rather than returned as infinity.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

double FormatSettings::strToFloat(const QString& text) const {
    if (auto v = tryStrToFloat(text)) return *v;
    throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

std::optional<int> FormatSettings::tryStrToInt(const QString& text) const {
    bool ok = false;
    // Whatever QString::toInt accepts in base 10 after trimming; values outside int range fail.
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

QString FormatSettings::formatDateTime(const QString& format, double dateTime) const {
    const QDateTime dt = OleDate::toDateTime(dateTime);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    const int n = format.size();
    for (int i = 0; i < n;) {
        const QChar c = format[i];
        if (c == u'\'' || c == u'"') {
            const int end = format.indexOf(c, i + 1);
            // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
            // format.
            out += format.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        int run = 1;
        while (i + run < n && format[i + run].toLower() == lower) ++run;
        auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
        switch (lower.unicode()) {
        case 'd':
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += pad(d.day(), 2);
            else if (run == 3) out += QLocale::system().dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += QLocale::system().dayName(d.dayOfWeek(), QLocale::LongFormat);
            break;
        case 'm':
            if (run == 1) out += QString::number(d.month());
            else if (run == 2) out += pad(d.month(), 2);
            else if (run == 3) out += QLocale::system().monthName(d.month(), QLocale::ShortFormat);
            else out += QLocale::system().monthName(d.month(), QLocale::LongFormat);
            break;
        case 'y':
            // One or two 'y' give a two-digit year, three or more a four-digit year.
            out += run <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
            break;
        case 'h':
            out += run == 1 ? QString::number(t.hour()) : pad(t.hour(), 2);
            break;
        case 'n':
            out += run == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            break;
        case 's':
            out += run == 1 ? QString::number(t.second()) : pad(t.second(), 2);
            break;
        default:
            // Any other character is copied as many times as it repeats.
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

QString FormatSettings::dateToStr(double date) const { return formatDateTime(shortDateFormat, date); }

QString FormatSettings::dateTimeToStr(double dateTime) const {
    QString text = dateToStr(dateTime);
    // The time is appended only when there is a fractional day.
    if (dateTime != OleDate::truncDay(dateTime)) text += u' ' + formatDateTime(longTimeFormat, dateTime);
    return text;
}

std::optional<double> FormatSettings::tryStrToDate(const QString& text) const {
    // Field order and separator come from the short date format ("dd/mm/yyyy").
    QString order;
    QChar separator = u'/';
    for (QChar c : shortDateFormat) {
        const QChar l = c.toLower();
        if (l == u'd' || l == u'm' || l == u'y') {
            // Each letter counts once, in order of first appearance: "dd/mm/yyyy" gives "dmy"; the
            // separator is the last non-alphanumeric character.
            if (!order.contains(l)) order += l;
        } else if (!c.isLetterOrNumber()) {
            separator = c;
        }
    }
    if (order.size() != 3) return std::nullopt;
    const QStringList parts = text.trimmed().split(separator);
    if (parts.size() != 3) return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        const QString p = parts[k].trimmed();
        const int v = p.toInt(&ok);
        if (!ok || p.isEmpty() || p.size() > 4) return std::nullopt;
        if (order[k] == u'd') day = v;
        else if (order[k] == u'm') month = v;
        else year = p.size() <= 2 ? 2000 + v - (v >= 50 ? 100 : 0) : v;
    }
    const QDate d(year, month, day);
    // QDate refuses impossible fields such as month 13 or day 31 in a 30-day month.
    if (!d.isValid()) return std::nullopt;
    return OleDate::fromDate(d);
}

double FormatSettings::strToDate(const QString& text) const {
    if (auto v = tryStrToDate(text)) return *v;
    throw Exception(QStringLiteral("'%1' is not a valid date").arg(text));
}

}  // namespace korva::app
