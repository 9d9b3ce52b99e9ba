#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

#include "src/services/MappingList.h"

namespace korva::services {

// Turns one data-set row into the boleto API's JSON object by a mapping list.
// Each field is read from the row by its column name (lists keyed by the API
// field read the column of that name) and written as its TJSONTipoCampo says:
// text as a string, numbers as numbers, money with two decimals, Booleans as
// true/false, dates as "yyyy-MM-dd" and date-times as "yyyy-MM-ddTHH:mm:ss".
// A null or missing value leaves the field out; an entry no column feeds is
// skipped. A value that does not fit its type throws std::invalid_argument and
// nothing is returned.
class BoletoJsonWriter {
public:
    using Row = std::function<QVariant(const QString& field)>;

    static QByteArray write(const MappingList& list, const Row& row);
    // One value in JSON as the type says; throws std::invalid_argument when it does not fit.
    static QByteArray jsonValue(const QVariant& value, TJSONTipoCampo type, const QString& field);
};

}  // namespace korva::services
