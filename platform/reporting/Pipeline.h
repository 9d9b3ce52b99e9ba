#pragma once

#include <QString>
#include <QVariant>

namespace korva::reporting {

// How a field's value is to be read and shown (dates are day counts since 1899-12-30).
enum class FieldType { Text, Integer, Float, Date, Boolean, Blob };

// A source of records for a report, read forward from the first record. The engine
// depends on this interface only, never on where the records come from.
class Pipeline {
public:
    virtual ~Pipeline() = default;

    // Moves to the first record (running the source again when it needs to).
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // Value of a field of the current record; a null QVariant stands for NULL.
    // A field the source does not have is an error (korva::app::Exception).
    virtual QVariant value(const QString& field) const = 0;
    virtual FieldType fieldType(const QString& field) const = 0;

    // Typed reads of the current record; NULL reads as empty text, 0 or false.
    QString asString(const QString& field) const;
    double asFloat(const QString& field) const;
    bool asBoolean(const QString& field) const;
};

}  // namespace korva::reporting
