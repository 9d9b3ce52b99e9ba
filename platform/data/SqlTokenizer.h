#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace korva::data {

// One lexical piece of an Oracle SQL text. `text` is the exact source text
// (quotes included), so joining the texts of all tokens gives the input back.
struct SqlToken {
    enum Type {
        Space,    // blanks and line breaks
        Comment,  // -- line comment or /* block comment */
        Word,     // unquoted identifier or keyword
        Quoted,   // "double-quoted identifier"
        String,   // 'string literal'
        Number,   // 12, 1.5, .5, 1e3
        Bind,     // :NAME or :1
        Op,       // punctuation and operators: ( ) , . ; + - * / || = <> != <= >= < > :=
        Raw,      // already translated text, emitted unchanged (produced by rewrites only)
    };
    Type type = Space;
    QString text;
    int position = 0;  // offset in the source text

    bool isTrivia() const { return type == Space || type == Comment; }
    bool isOp(const char* op) const { return type == Op && text == QLatin1String(op); }
    // Unquoted word compared without regard to case.
    bool isWord(const char* word) const { return type == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }
    // Identifier as the database sees it: unquoted upper-cased, quoted without its quotes.
    QString identifier() const;
    // Value of a string literal without its quotes.
    QString stringValue() const;
    // Name of a bind variable without the colon.
    QString bindName() const { return text.mid(1); }
};

// Splits Oracle SQL into tokens. Throws korva::app::DatabaseError for an
// unterminated string, quoted identifier or comment.
class SqlTokenizer {
public:
    static std::vector<SqlToken> tokenize(const QString& sql);
    // Names of the bind variables in order of first occurrence, upper-cased,
    // each once ("select :a, :A, :1" gives A, 1).
    static QStringList bindNames(const QString& sql);
    // Text of a string literal with the quotes doubled as SQL needs.
    static QString quoteString(const QString& value);
    // A double-quoted identifier (inner quotes doubled).
    static QString quoteIdentifier(const QString& name);
};

}  // namespace korva::data
