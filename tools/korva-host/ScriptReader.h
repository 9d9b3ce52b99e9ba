#pragma once

#include <QString>
#include <vector>

namespace korva::host {

struct ScriptStatement {
    QString text;
    int line = 0;  // line of the script where its code starts, from 1
};

// Splits a script into statements, as SQL*Plus users write them: a line holding
// a single "/" ends a statement, and so does ";" at the end of a line. An
// anonymous block (BEGIN ... END;) keeps its inner ";" and ends at "END;" or "/".
// Quotes and comments are respected.
class ScriptReader {
public:
    static std::vector<ScriptStatement> split(const QString& script);
};

}  // namespace korva::host
