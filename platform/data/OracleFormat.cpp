#include "platform/data/OracleFormat.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/Decimal.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <vector>

namespace korva::data {
namespace {

[[noreturn]] void fail(const char* message) { throw app::DatabaseError(QString::fromLatin1(message)); }

const char* const kYearOutOfRange = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

const long long kEpoch = daysFromCivil(1899, 12, 30);

int daysInMonth(int y, int m) { return QDate(y, m, 1).daysInMonth(); }

// ---- date masks ---------------------------------------------------------------

struct DateElement {
    enum Kind { Literal, Year4, Year3, Year2, Year1, RoundYear4, RoundYear2, Month, Day, Hour24, Hour12, Minute, Second, FillMode };
    Kind kind;
    QString text;  // Literal
};

std::vector<DateElement> parseDateMask(const QString& mask) {
    static const struct {
        const char* name;
        DateElement::Kind kind;
    } names[] = {{"HH24", DateElement::Hour24}, {"HH12", DateElement::Hour12}, {"YYYY", DateElement::Year4},
                 {"RRRR", DateElement::RoundYear4}, {"YYY", DateElement::Year3}, {"HH", DateElement::Hour12},
                 {"MM", DateElement::Month},       {"DD", DateElement::Day},         {"MI", DateElement::Minute},
                 {"SS", DateElement::Second},      {"YY", DateElement::Year2},      {"RR", DateElement::RoundYear2},
                 {"FM", DateElement::FillMode},    {"Y", DateElement::Year1}};
    std::vector<DateElement> out;
    int i = 0;
    const int n = int(mask.size());
    while (i < n) {
        const QChar c = mask[i];
        if (c == u'"') {
            const int close = int(mask.indexOf(u'"', i + 1));
            if (close < 0) fail("ORA-01821: date format not recognized");
            out.push_back({DateElement::Literal, mask.mid(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            out.push_back({DateElement::Literal, QString(c)});
            ++i;
            continue;
        }
        bool found = false;
        for (const auto& e : names) {
            const int len = int(qstrlen(e.name));
            if (mask.mid(i, len).compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
                out.push_back({e.kind, QString()});
                i += len;
                found = true;
                break;
            }
        }
        if (!found) fail("ORA-01821: date format not recognized");
    }
    return out;
}

QString padded(int value, int width, bool fill) {
    const QString s = QString::number(value);
    return fill ? s : s.rightJustified(width, u'0');
}

// ---- number masks -------------------------------------------------------------

struct NumberMask {
    bool fillMode = false;
    QString body;  // the mask without FM
    int intDigits = 0, fracDigits = 0;
    int firstZero = -1;  // index among the integer digit positions of the first '0'
    bool hasPoint = false;
};

std::optional<NumberMask> parseNumberMask(const QString& mask) {
    NumberMask m;
    QString body = mask;
    if (body.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        m.fillMode = true;
        body = body.mid(2);
    }
    m.body = body;
    bool anyDigit = false;
    for (QChar c : body) {
        const char16_t u = c.unicode();
        if (u == u'9' || u == u'0') {
            anyDigit = true;
            if (m.hasPoint) {
                ++m.fracDigits;
            } else {
                if (u == u'0' && m.firstZero < 0) m.firstZero = m.intDigits;
                ++m.intDigits;
            }
        } else if (u == u'.' || u == u'D' || u == u'd') {
            if (m.hasPoint) return std::nullopt;
            m.hasPoint = true;
        } else if (u == u',' || u == u'G' || u == u'g') {
            if (m.hasPoint) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit) return std::nullopt;
    return m;
}

}  // namespace

double OracleFormat::dayCount(const DateParts& p) {
    const long long days = daysFromCivil(p.year, unsigned(p.month), unsigned(p.day)) - kEpoch;
    const double time = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
    // Before 1899-12-30 the time still counts forward from the day's start.
    return days >= 0 ? double(days) + time : double(days) - time;
}

double OracleFormat::checkedDate(double dayCount) {
    dateParts(dayCount);
    return dayCount;
}

OracleFormat::DateParts OracleFormat::dateParts(double dayCount) {
    // Years 1 to 9999 lie within about 3.7 million days of 1899; the bound keeps
    // the conversions below defined, the year check gives the exact edges.
    if (!std::isfinite(dayCount) || std::fabs(dayCount) > 4.0e6) fail(kYearOutOfRange);
    double whole = std::trunc(dayCount);
    long long seconds = std::llround(std::fabs(dayCount - whole) * 86400.0);
    long long day = (long long)whole;
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    DateParts p;
    civilFromDays(day + kEpoch, p.year, p.month, p.day);
    p.hour = int(seconds / 3600);
    p.minute = int(seconds / 60 % 60);
    p.second = int(seconds % 60);
    if (p.year < 1 || p.year > 9999) fail(kYearOutOfRange);
    return p;
}

std::optional<double> OracleFormat::parseNumber(QStringView text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    if (p == end) return std::nullopt;
    // Grammar: [+-] (digits [. digits] | . digits) [e [+-] digits]
    const char* s = p;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    const char* digitsStart = s;
    int digits = 0;
    while (s < end && *s >= '0' && *s <= '9') { ++s; ++digits; }
    if (s < end && *s == '.') {
        ++s;
        while (s < end && *s >= '0' && *s <= '9') { ++s; ++digits; }
    }
    if (digits == 0) return std::nullopt;
    if (s < end && (*s == 'e' || *s == 'E')) {
        const char* e = s + 1;
        if (e < end && (*e == '+' || *e == '-')) ++e;
        if (e == end || *e < '0' || *e > '9') return std::nullopt;
        while (e < end && *e >= '0' && *e <= '9') ++e;
        s = e;
    }
    if (s != end) return std::nullopt;
    // from_chars takes no '+' and no leading '.', and ignores the C locale.
    std::string normal(digitsStart, end);
    if (normal[0] == '.') normal.insert(normal.begin(), '0');
    double value = 0;
    const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        return std::nullopt;
    }
    if (res.ec != std::errc() || res.ptr != normal.data() + normal.size()) return std::nullopt;
    return negative ? -value : value;
}

bool OracleFormat::isNumberMask(const QString& mask) {
    // Date masks never hold the digits 9 and 0 outside quoted text.
    bool quoted = false;
    for (QChar c : mask) {
        if (c == u'"') quoted = !quoted;
        else if (!quoted && (c == u'9' || c == u'0')) return true;
    }
    return false;
}

QString OracleFormat::formatNumber(double value, const QString& mask) {
    const std::optional<NumberMask> parsed = parseNumberMask(mask);
    if (!parsed) fail("ORA-01481: invalid number format model");
    const NumberMask& m = *parsed;
    const int width = int(m.body.size()) + 1;  // one position for the sign
    if (!std::isfinite(value)) return QString(width, u'#');
    const double rounded = oracleRound(value, m.fracDigits);
    const bool negative = rounded < 0;
    const QString plain = oracleNumberText(std::fabs(rounded));
    if (plain.contains(u'E')) return QString(width, u'#');
    const int point = int(plain.indexOf(u'.'));
    QString intPart = point >= 0 ? plain.left(point) : plain;
    QString fracPart = point >= 0 ? plain.mid(point + 1) : QString();
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    fracPart = fracPart.leftJustified(m.fracDigits, u'0', true);
    const bool zeroInt = intPart == QLatin1String("0");
    if (!zeroInt && intPart.size() > m.intDigits) return QString(width, u'#');

    int pointPos = -1;
    for (int i = 0; i < m.body.size(); ++i) {
        const QChar c = m.body[i];
        if (c == u'.' || c == u'D' || c == u'd') {
            pointPos = i;
            break;
        }
    }
    const QString intBody = pointPos >= 0 ? m.body.left(pointPos) : m.body;
    const QString fracBody = pointPos >= 0 ? m.body.mid(pointPos + 1) : QString();
    // A zero integer part shows no digit before the point, and a lone 0 without one.
    const int shown = zeroInt ? (pointPos >= 0 ? 0 : 1) : int(intPart.size());
    const int firstShown = m.intDigits - shown;
    QString body;
    bool printed = false;
    int k = 0;  // integer digit position, from the left
    for (QChar c : intBody) {
        if (c == u'9' || c == u'0') {
            if (k >= firstShown) {
                body += intPart[int(intPart.size()) - m.intDigits + k];
                printed = true;
            } else if (m.firstZero >= 0 && k >= m.firstZero) {
                body += u'0';
                printed = true;
            } else {
                body += u' ';
            }
            ++k;
        } else {  // group separator, shown only after a digit
            body += printed ? QChar(u',') : QChar(u' ');
        }
    }
    if (pointPos >= 0) {
        body += u'.';
        int f = 0;
        for (QChar c : fracBody)
            if (c == u'9' || c == u'0') body += fracPart[f++];
    }
    if (m.fillMode) {
        // FM: no padding, and trailing zeros in 9 positions go.
        QString trimmed = body.trimmed();
        for (int f = int(fracBody.size()) - 1; f >= 0 && fracBody[f] == u'9' && trimmed.endsWith(u'0'); --f) trimmed.chop(1);
        return (negative ? QStringLiteral("-") : QString()) + trimmed;
    }
    // The sign takes the position just left of the first printed character.
    int first = 0;
    while (first < body.size() && body[first] == u' ') ++first;
    return QString(first, u' ') + (negative ? u'-' : u' ') + body.mid(first);
}

QString OracleFormat::formatDate(double dayCount, const QString& mask) {
    const DateParts p = dateParts(dayCount);
    QString out;
    bool fill = false;
    for (const DateElement& e : parseDateMask(mask)) {
        switch (e.kind) {
        case DateElement::Literal: out += e.text; break;
        case DateElement::FillMode: fill = !fill; break;
        case DateElement::Year4:
        case DateElement::RoundYear4: out += padded(p.year, 4, fill); break;
        case DateElement::Year3: out += padded(p.year % 1000, 3, fill); break;
        case DateElement::Year2:
        case DateElement::RoundYear2: out += padded(p.year % 100, 2, fill); break;
        case DateElement::Year1: out += QString::number(p.year % 10); break;
        case DateElement::Month: out += padded(p.month, 2, fill); break;
        case DateElement::Day: out += padded(p.day, 2, fill); break;
        case DateElement::Hour24: out += padded(p.hour, 2, fill); break;
        case DateElement::Hour12: out += padded(p.hour % 12 == 0 ? 12 : p.hour % 12, 2, fill); break;
        case DateElement::Minute: out += padded(p.minute, 2, fill); break;
        case DateElement::Second: out += padded(p.second, 2, fill); break;
        }
    }
    return out;
}

double OracleFormat::parseDate(const QString& text, const QString& mask) {
    const QDate today = QDate::currentDate();
    DateParts p;
    p.year = today.year();
    p.month = today.month();
    p.day = 1;
    int i = 0;
    const int n = int(text.size());
    auto skipSpaces = [&] { while (i < n && text[i].isSpace()) ++i; };
    auto number = [&](int maxDigits) {
        skipSpaces();
        int value = 0, count = 0;
        while (i < n && count < maxDigits && text[i] >= u'0' && text[i] <= u'9') {
            value = value * 10 + (text[i].unicode() - '0');
            ++i;
            ++count;
        }
        if (count == 0) fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        return value;
    };
    for (const DateElement& e : parseDateMask(mask)) {
        // Like Oracle, elements past the end of the text keep their defaults.
        skipSpaces();
        if (i >= n) break;
        switch (e.kind) {
        case DateElement::Literal:
            if (e.text.size() == 1 && !e.text[0].isLetterOrNumber()) {
                // Punctuation matches any punctuation, or none.
                if (i < n && !text[i].isLetterOrNumber()) ++i;
            } else {
                skipSpaces();
                if (text.mid(i, e.text.size()).compare(e.text, Qt::CaseInsensitive) != 0)
                    fail("ORA-01861: literal does not match format string");
                i += int(e.text.size());
            }
            break;
        case DateElement::FillMode: break;
        case DateElement::Year4:
        case DateElement::RoundYear4: p.year = number(4); break;
        case DateElement::Year3: p.year = today.year() / 1000 * 1000 + number(3); break;
        case DateElement::Year2: p.year = today.year() / 100 * 100 + number(2); break;
        case DateElement::RoundYear2: {
            const int yy = number(2);
            p.year = (yy < 50 ? 2000 : 1900) + yy;
            break;
        }
        case DateElement::Year1: p.year = today.year() / 10 * 10 + number(1); break;
        case DateElement::Month: p.month = number(2); break;
        case DateElement::Day: p.day = number(2); break;
        case DateElement::Hour24: p.hour = number(2); break;
        case DateElement::Hour12: p.hour = number(2) % 12; break;
        case DateElement::Minute: p.minute = number(2); break;
        case DateElement::Second: p.second = number(2); break;
        }
    }
    skipSpaces();
    if (i < n) fail("ORA-01830: date format picture ends before converting entire input string");
    if (p.year < 1 || p.year > 9999) fail(kYearOutOfRange);
    if (p.month < 1 || p.month > 12) fail("ORA-01843: not a valid month");
    if (p.day < 1 || p.day > daysInMonth(p.year, p.month)) fail("ORA-01847: day of month must be between 1 and last day of month");
    if (p.hour > 23) fail("ORA-01850: hour must be between 0 and 23");
    if (p.minute > 59) fail("ORA-01851: minutes must be between 0 and 59");
    if (p.second > 59) fail("ORA-01852: seconds must be between 0 and 59");
    return dayCount(p);
}

double OracleFormat::truncDate(double value, const QString& unit) {
    const QString u = unit.trimmed().toUpper();
    DateParts p = dateParts(value);
    if (u == QLatin1String("DD") || u == QLatin1String("DDD") || u == QLatin1String("J")) {
        p.hour = p.minute = p.second = 0;
    } else if (u == QLatin1String("MM") || u == QLatin1String("MON") || u == QLatin1String("MONTH")) {
        p.day = 1;
        p.hour = p.minute = p.second = 0;
    } else if (u == QLatin1String("YYYY") || u == QLatin1String("YEAR") || u == QLatin1String("YYY") ||
               u == QLatin1String("YY") || u == QLatin1String("Y") || u == QLatin1String("SYYYY")) {
        p.month = p.day = 1;
        p.hour = p.minute = p.second = 0;
    } else if (u == QLatin1String("HH") || u == QLatin1String("HH24") || u == QLatin1String("HH12")) {
        p.minute = p.second = 0;
    } else if (u == QLatin1String("MI")) {
        p.second = 0;
    } else {
        fail("ORA-01898: too many precision specifiers");
    }
    return dayCount(p);
}

}  // namespace korva::data
