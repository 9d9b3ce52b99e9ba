#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace korva::data {

class Cursor;
class Query;

// A column of an open Query, read from its current row. NULL reads as 0 or
// the empty text; without a current row (closed, or past the last row) every
// field reads NULL.
class Field {
public:
    enum Kind { Text, Integer, Float, Date, Blob };
    using DateFormatter = QString (*)(double dayCount);

    const QString& fieldName() const { return name_; }  // as the database reports it
    const QString& displayName() const { return displayName_; }
    void setDisplayName(const QString& name) { displayName_ = name; }
    int index() const { return index_; }
    // From the declared type of the source column when the database tells it,
    // else from the current value; a column named ROWID is Text.
    Kind kind() const;
    // The kind the source column declares; none for an expression or an untyped column.
    std::optional<Kind> declaredKind() const { return declared_; }

    bool isNull() const;
    QString asString() const;  // numbers as Oracle writes them, dates through the date formatter
    double asFloat() const;    // Throws Exception for text that is no number
    qint64 asLargeInt() const;
    int asInteger() const;
    double asDateTime() const;  // day count
    QByteArray asBytes() const;
    QVariant value() const;     // null QVariant for NULL; dates as day counts (double)

    // Dates as text; the application installs its own short date format.
    static void setDateFormatter(DateFormatter formatter);  // nullptr: ISO again
    // Numbers of float fields as the screens show them (the workstation's
    // separators); nullptr: as Oracle writes them.
    using NumberFormatter = QString (*)(double value);
    static void setNumberFormatter(NumberFormatter formatter);
    static QString isoDate(double dayCount);                 // "2024-03-05" or "2024-03-05 14:30:00"
    static QString formatValue(const QVariant& value, Kind kind);

private:
    friend class Query;
    Field(const Query* query, int index, QString name, std::optional<Kind> declared);
    const Cursor* row() const;  // the cursor positioned on a row, or nullptr
    int storage() const;        // Cursor::Type of the current value

    const Query* query_;
    int index_;
    QString name_;
    QString displayName_;
    std::optional<Kind> declared_;
    mutable Kind lastKind_ = Text;
};

}  // namespace korva::data
