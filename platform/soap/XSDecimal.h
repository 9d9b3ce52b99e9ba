#pragma once

#include <QString>
#include <cstdint>

namespace korva::soap {

// Exact xs:decimal of any precision, held as its canonical digits ("-12.5", "0", "0.05").
class XSDecimal {
public:
    XSDecimal() = default;  // 0
    // Lexical xs:decimal ("+1.50", "-.5", "12"); throws SoapError on anything else.
    static XSDecimal fromString(const QString& text);
    static XSDecimal fromInt(std::int64_t value);
    // The double read at 15 significant digits, all a double holds exactly (0.1 stays 0.1).
    static XSDecimal fromDouble(double value);

    QString toString() const;
    double toDouble() const;
    // Rounded to the given fractional digits, half away from zero.
    XSDecimal rounded(int places) const;
    // Text with exactly the given fractional digits (rounded), e.g. "1234.50".
    QString toFixed(int places) const;

    bool isZero() const { return integer_ == QLatin1String("0") && fraction_.isEmpty(); }
    bool operator==(const XSDecimal& o) const = default;

private:
    bool negative_ = false;
    QString integer_ = QStringLiteral("0");  // no leading zeros
    QString fraction_;                       // no trailing zeros
};

}  // namespace korva::soap
