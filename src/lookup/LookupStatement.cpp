#include "src/lookup/LookupStatement.h"

#include "platform/data/Query.h"
#include "platform/data/QueryModel.h"

#include <algorithm>

namespace fin080 {

namespace {
const QString kParam = QStringLiteral("PALAVRA");
}

const QString& LookupStatement::whereMarker() {
    static const QString marker = QStringLiteral("/* Clausula WHERE */");
    return marker;
}

const QString& LookupStatement::orderMarker() {
    static const QString marker = QStringLiteral("/* Clausula ORDER BY */");
    return marker;
}

QString LookupStatement::quotedIdentifier(QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

int LookupStatement::lastLineWith(const korva::data::Query& query, const QString& marker) {
    int found = -1;
    for (int i = 0; i < query.lineCount(); ++i)
        if (query.line(i).contains(marker)) found = i;
    return found;
}

void LookupStatement::setCondition(korva::data::Query& query, const QString& column, SearchCase mode, const QString& op,
                                   const QString& word) {
    int where = lastLineWith(query, whereMarker());
    const int order = lastLineWith(query, orderMarker());
    if (where >= 0 && order > where) {
        // The previous condition goes; the ORDER BY lines below stay.
        for (int i = order - 1; i >= where; --i) query.deleteLine(i);
    }
    if (where < 0) where = order >= 0 ? order : query.lineCount();

    const QString quoted = quotedIdentifier(column);
    QString expression, value;
    switch (mode) {
    case SearchCase::Upper:
        expression = QStringLiteral("UPPER(%1)").arg(quoted);
        value = word.toUpper();
        break;
    case SearchCase::Lower:
        expression = QStringLiteral("LOWER(%1)").arg(quoted);
        value = word.toLower();
        break;
    case SearchCase::Identical:
        expression = quoted;
        value = word;
        break;
    }
    value = value.trimmed();
    QString predicate = QStringLiteral("LIKE :") + kParam;
    if (op == u"Iniciado") value = value + u'%';
    else if (op == u"Finalizado") value = u'%' + value;
    else if (op == u"Contendo") value = u'%' + value + u'%';
    else predicate = op + QStringLiteral(" :") + kParam;

    query.insertLine(where, whereMarker());
    query.insertLine(where + 1, QStringLiteral("WHERE %1 %2").arg(expression, predicate));
    query.paramByName(kParam).setAsString(value);
}

void LookupStatement::setOrder(korva::data::Query& query, const QString& field) {
    const int order = lastLineWith(query, orderMarker());
    if (order >= 0)
        while (query.lineCount() > order) query.deleteLine(query.lineCount() - 1);
    query.addLine(orderMarker());
    query.addLine(QStringLiteral("ORDER BY ") + quotedIdentifier(field));
}

int LookupStatement::countUpTo(korva::data::QueryModel& model, int limit) {
    while (model.rowCount() < limit && model.canFetchMore({})) model.fetchMore({});
    return std::min(model.rowCount(), limit);
}

}  // namespace fin080
