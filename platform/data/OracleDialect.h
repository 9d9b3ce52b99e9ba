#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace korva::data {

// An Oracle statement rewritten into what SQLite runs.
struct Translation {
    enum Kind {
        Statement,           // one statement (SELECT or DML)
        Block,               // BEGIN ... END; split into statements run in order
        SetRole,             // SET ROLE r IDENTIFIED BY p, as a call of SET_ROLE
        TransactionControl,  // COMMIT / ROLLBACK: nothing to do while autocommitting
    };
    Kind kind = Statement;
    std::vector<QByteArray> statements;  // SQLite texts (UTF-8), in order
    // False when the text carries a secret (SET ROLE): never cached, never shown.
    bool cacheable = true;
};

// Rewrites Oracle SQL, as the library writes it, into SQLite SQL: a tokenizer
// and a few token rewrites, no full parser. What it does not understand fails
// with a DatabaseError naming the construct.
class OracleDialect {
public:
    // Tells whether the connection has a function of this name (upper case,
    // e.g. "KORVA.PKG_KORVA.GET_EMPRESA"); used for dotted names written
    // without parentheses.
    using FunctionLookup = std::function<bool(const QString& upperName)>;

    static Translation translate(const QString& oracleSql, const FunctionLookup& isFunction);

    // The host's schemas; a name qualified by one of them is one flat SQLite name.
    static const QStringList& schemas();
    // The SQLite function that || chains become.
    static constexpr const char* kConcatFunction = "ORA_CONCAT";
    // The SQLite function every divisor goes through: zero is refused (ORA-01476).
    static constexpr const char* kDivisorFunction = "ORA_DIVISOR";
};

}  // namespace korva::data
