#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace fin080 {

// A value with the platform's variant type code, as the database routines take
// and return them (2 small integer, 3 integer, 4 single, 5 double, 6 currency,
// 7 date, 8 OLE string, 11 Boolean, 17 byte, 20 64-bit integer, 256 string,
// 258 Unicode string; 0 empty, 1 null).
class Variant {
public:
    enum Type : int {
        varEmpty = 0, varNull = 1, varSmallint = 2, varInteger = 3, varSingle = 4, varDouble = 5,
        varCurrency = 6, varDate = 7, varOleStr = 8, varBoolean = 11, varByte = 17, varInt64 = 20,
        varString = 256, varUString = 258,
    };

    Variant() = default;
    static Variant empty() { return {}; }
    static Variant null() { return Variant(varNull, QVariant()); }
    static Variant smallint(std::int16_t v) { return Variant(varSmallint, int(v)); }
    static Variant integer(std::int32_t v) { return Variant(varInteger, v); }
    static Variant single(float v) { return Variant(varSingle, double(v)); }
    static Variant real(double v) { return Variant(varDouble, v); }
    static Variant currency(double v) { return Variant(varCurrency, v); }
    static Variant date(double dayCount) { return Variant(varDate, dayCount); }
    static Variant byte(std::uint8_t v) { return Variant(varByte, int(v)); }
    static Variant int64(std::int64_t v) { return Variant(varInt64, qint64(v)); }
    static Variant boolean(bool v) { return Variant(varBoolean, v); }
    static Variant oleStr(const QString& v) { return Variant(varOleStr, v); }
    static Variant string(const QString& v) { return Variant(varString, v); }
    static Variant ustring(const QString& v) { return Variant(varUString, v); }

    int type() const { return type_; }
    const QVariant& value() const { return value_; }
    bool isNull() const { return type_ == varNull || type_ == varEmpty; }
    int toInt() const { return value_.toInt(); }
    double toDouble() const { return value_.toDouble(); }
    // The platform's variant-to-text conversion, with the library's format settings.
    QString toText() const;

private:
    Variant(int type, QVariant value) : type_(type), value_(std::move(value)) {}
    int type_ = varEmpty;
    QVariant value_;
};

}  // namespace fin080
