#pragma once

#include <QString>
#include <QStringList>

namespace korva::data {
class Query;
class QueryModel;
}

namespace fin080 {

// How the search word meets the column: both upper-cased, both lower-cased, or as typed.
enum class SearchCase { Upper, Lower, Identical };

// The statement editing the lookup dialogs share. The caller's statement is
// wrapped into separate lines with two marker lines below it; a search puts its
// condition between the markers and a sort puts its order below the second.
// When a marker occurs on several lines the last one counts.
class LookupStatement {
public:
    static const QString& whereMarker();  // "/* Clausula WHERE */"
    static const QString& orderMarker();  // "/* Clausula ORDER BY */"
    static QString quotedIdentifier(QString name);

    // Index of the last line holding the marker, -1 when none does.
    static int lastLineWith(const korva::data::Query& query, const QString& marker);

    // Replaces the previous condition with WHERE on the column (a name from
    // the result) and the operator's predicate ("Iniciado", "Finalizado",
    // "Contendo" or a comparison) against the word, trimmed after the case is
    // applied. The word is bound as a parameter and never becomes statement text.
    static void setCondition(korva::data::Query& query, const QString& column, SearchCase mode, const QString& op,
                             const QString& word);
    // Replaces the marker line and everything below it with the marker and an
    // ORDER BY on the field.
    static void setOrder(korva::data::Query& query, const QString& field);

    // Rows of the model's open result, read until limit rows are known.
    static int countUpTo(korva::data::QueryModel& model, int limit);
};

}  // namespace fin080
