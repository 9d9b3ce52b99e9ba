#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace korva::data {

// An Oracle statement rewritten into what one engine runs.
struct Translation {
    enum Kind {
        Statement,           // one statement (SELECT or DML)
        Block,               // BEGIN ... END; split into statements run in order
        SetRole,             // SET ROLE r IDENTIFIED BY p, as a call of SET_ROLE
        TransactionControl,  // COMMIT / ROLLBACK: nothing to do while autocommitting
    };
    Kind kind = Statement;
    std::vector<QByteArray> statements;  // the engine's texts (UTF-8), in order
    // PostgreSQL: the bind names behind $1, $2, ... of each statement (SQLite keeps the names in the text).
    std::vector<QStringList> parameters;
    // False when the text carries a secret (SET ROLE): never cached, never shown.
    bool cacheable = true;
    // SET ROLE, for engines that check it outside SQL.
    QString role;
    std::optional<QString> password;
};

// Rewrites Oracle SQL, as the library writes it, into SQLite or PostgreSQL
// SQL: one tokenizer and a few token rewrites, no full parser, with a target
// per engine where the engines differ. What it does not understand fails with
// a DatabaseError naming the construct.
class OracleDialect {
public:
    enum class Target { SQLite, PostgreSQL };

    // Tells whether the connection has a function of this name (upper case,
    // e.g. "KORVA.PKG_KORVA.GET_EMPRESA"); used for dotted names written
    // without parentheses.
    using FunctionLookup = std::function<bool(const QString& upperName)>;
    // What the translation asks of the connection's objects.
    struct Catalog {
        FunctionLookup isFunction;
        // A schema-qualified name ("KORVA.CLAUSULA_IN") of a session-private
        // table: PostgreSQL keeps those among the session's temporary tables.
        std::function<bool(const QString& upperName)> isSessionTable;
    };

    static Translation translate(const QString& oracleSql, const FunctionLookup& isFunction);
    static Translation translate(const QString& oracleSql, Target target, const Catalog& catalog);

    // PostgreSQL: the schema of the dialect's own functions and operators (PgDialect).
    static constexpr const char* kPgSchema = "ORA";
    // PostgreSQL: a package function SCHEMA.PACKAGE.FUNCTION is SCHEMA.PACKAGE$FUNCTION.
    static constexpr char kPgPackageSeparator = '$';

    // The host's schemas; a name qualified by one of them is one flat SQLite name.
    static const QStringList& schemas();
    // The SQLite function that || chains become.
    static constexpr const char* kConcatFunction = "ORA_CONCAT";
    // The SQLite function every divisor goes through: zero is refused (ORA-01476).
    static constexpr const char* kDivisorFunction = "ORA_DIVISOR";
};

}  // namespace korva::data
