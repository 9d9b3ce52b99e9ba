#include "platform/data/SqlTokenizer.h"

#include "platform/app/DatabaseError.h"

#include <QSet>

namespace korva::data {
namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

QString SqlToken::identifier() const {
    if (type == Quoted) return text.mid(1, text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return text.toUpper();
}

QString SqlToken::stringValue() const {
    return text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
}

std::vector<SqlToken> SqlTokenizer::tokenize(const QString& sql) {
    std::vector<SqlToken> out;
    const int n = int(sql.size());
    int i = 0;
    auto push = [&](SqlToken::Type type, int start, int end) {
        out.push_back(SqlToken{type, sql.mid(start, end - start), start});
    };
    while (i < n) {
        const int start = i;
        const QChar c = sql[i];
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace()) ++i;
            push(SqlToken::Space, start, i);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
            push(SqlToken::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int close = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (close < 0) throw app::DatabaseError(QStringLiteral("ORA-01742: comment not properly terminated"));
            i = close + 2;
            push(SqlToken::Comment, start, i);
        } else if (c == u'\'' || c == u'"') {
            ++i;
            for (;;) {
                if (i >= n) {
                    throw app::DatabaseError(c == u'\'' ? QStringLiteral("ORA-01756: quoted string not properly terminated")
                                                       : QStringLiteral("ORA-01740: missing double quote in identifier"));
                }
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == u'\'' ? SqlToken::String : SqlToken::Quoted, start, i);
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(sql[i + 1]))) {
            while (i < n && isDigit(sql[i])) ++i;
            if (i < n && sql[i] == u'.') {
                ++i;
                while (i < n && isDigit(sql[i])) ++i;
            }
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                int j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-')) ++j;
                if (j < n && isDigit(sql[j])) {
                    i = j;
                    while (i < n && isDigit(sql[i])) ++i;
                }
            }
            push(SqlToken::Number, start, i);
        } else if (c == u':' && i + 1 < n && isWordPart(sql[i + 1])) {
            ++i;
            while (i < n && isWordPart(sql[i])) ++i;
            push(SqlToken::Bind, start, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(sql[i])) ++i;
            push(SqlToken::Word, start, i);
        } else {
            static const char* const pairs[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>"};
            int len = 1;
            for (const char* p : pairs) {
                if (i + 1 < n && c == QLatin1Char(p[0]) && sql[i + 1] == QLatin1Char(p[1])) { len = 2; break; }
            }
            i += len;
            push(SqlToken::Op, start, i);
        }
    }
    return out;
}

QStringList SqlTokenizer::bindNames(const QString& sql) {
    QStringList names;
    QSet<QString> seen;
    for (const SqlToken& t : tokenize(sql)) {
        if (t.type != SqlToken::Bind) continue;
        const QString name = t.bindName().toUpper();
        if (!seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    return names;
}

QString SqlTokenizer::quoteString(const QString& value) {
    return u'\'' + QString(value).replace(QLatin1String("'"), QLatin1String("''")) + u'\'';
}

QString SqlTokenizer::quoteIdentifier(const QString& name) {
    return u'"' + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
}

}  // namespace korva::data
