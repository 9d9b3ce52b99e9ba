#include "platform/data/OracleDialect.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/SqlTokenizer.h"

#include <QSet>

namespace korva::data {
namespace {

using Tokens = std::vector<SqlToken>;

[[noreturn]] void unsupported(const QString& what) {
    throw app::DatabaseError(QStringLiteral("ORA-03001: unimplemented feature: ") + what);
}

[[noreturn]] void invalid(const QString& detail) {
    throw app::DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement (") + detail + u')');
}

SqlToken make(SqlToken::Type type, const QString& text) { return SqlToken{type, text, -1}; }

// Words that never start an operand of an arithmetic or || expression.
const QSet<QString>& keywords() {
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (const char* w : {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "AS", "IS", "IN", "LIKE", "BETWEEN",
                              "ESCAPE", "WHEN", "THEN", "ELSE", "END", "ON", "JOIN", "LEFT", "RIGHT", "INNER", "OUTER",
                              "FULL", "CROSS", "NATURAL", "USING", "GROUP", "BY", "ORDER", "HAVING", "UNION", "ALL",
                              "INTERSECT", "EXCEPT", "MINUS", "DISTINCT", "UNIQUE", "ASC", "DESC", "NULLS", "FIRST",
                              "LAST", "INTO", "VALUES", "SET", "UPDATE", "DELETE", "INSERT", "EXISTS", "ANY", "SOME",
                              "WITH", "OVER", "PARTITION", "LIMIT", "OFFSET", "FETCH", "FOR", "PRIOR", "COLLATE"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return set;
}

bool isKeyword(const SqlToken& t) { return t.type == SqlToken::Word && keywords().contains(t.text.toUpper()); }

// Indices of the significant (non-blank, non-comment) tokens.
std::vector<int> significant(const Tokens& tokens) {
    std::vector<int> out;
    for (int i = 0; i < int(tokens.size()); ++i)
        if (!tokens[i].isTrivia()) out.push_back(i);
    return out;
}

Tokens slice(const Tokens& tokens, int from, int to) {
    return Tokens(tokens.begin() + from, tokens.begin() + to);
}

// ---- tree of parenthesised groups --------------------------------------------

struct Node {
    SqlToken token;  // a leaf, or the "(" of a group
    bool group = false;
    std::vector<Node> children;
    SqlToken close;
    bool trivia() const { return !group && token.isTrivia(); }
};
using Seq = std::vector<Node>;

Seq buildTree(const Tokens& tokens) {
    std::vector<Seq> stack(1);
    std::vector<Node> opens;
    for (const SqlToken& t : tokens) {
        if (t.isOp("(")) {
            Node g;
            g.group = true;
            g.token = t;
            opens.push_back(g);
            stack.emplace_back();
        } else if (t.isOp(")")) {
            if (opens.empty()) throw app::DatabaseError(QStringLiteral("ORA-00933: SQL command not properly ended"));
            Node g = std::move(opens.back());
            opens.pop_back();
            g.children = std::move(stack.back());
            stack.pop_back();
            g.close = t;
            stack.back().push_back(std::move(g));
        } else {
            Node leaf;
            leaf.token = t;
            stack.back().push_back(std::move(leaf));
        }
    }
    if (!opens.empty()) throw app::DatabaseError(QStringLiteral("ORA-00907: missing right parenthesis"));
    return std::move(stack.front());
}

int nextSig(const Seq& seq, int i) {
    while (i < int(seq.size()) && seq[i].trivia()) ++i;
    return i;
}

int nextSigBack(const Seq& seq, int i) {
    --i;
    while (i > 0 && seq[i].trivia()) --i;
    return i < 0 ? 0 : i;
}

bool leafOp(const Seq& seq, int i, const char* op) { return i < int(seq.size()) && !seq[i].group && seq[i].token.isOp(op); }
bool leafWord(const Seq& seq, int i, const char* w) { return i < int(seq.size()) && !seq[i].group && seq[i].token.isWord(w); }

// ORDER BY items get Oracle's null placement: last when ascending, first when descending.
void orderNullsLikeOracle(Seq& seq) {
    for (Node& n : seq)
        if (n.group) orderNullsLikeOracle(n.children);
    for (int i = 0; i < int(seq.size()); ++i) {
        if (!leafWord(seq, i, "ORDER")) continue;
        const int by = nextSig(seq, i + 1);
        if (!leafWord(seq, by, "BY")) continue;
        int itemStart = by + 1;
        int j = itemStart;
        auto finish = [&](int end) {  // item is [itemStart, end)
            int last = -1;
            bool hasNulls = false;
            for (int k = itemStart; k < end; ++k) {
                if (seq[k].trivia()) continue;
                last = k;
                if (!seq[k].group && seq[k].token.isWord("NULLS")) hasNulls = true;
            }
            if (last < 0 || hasNulls) return 0;
            const bool desc = !seq[last].group && seq[last].token.isWord("DESC");
            Node add;
            add.token = make(SqlToken::Raw, desc ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
            seq.insert(seq.begin() + last + 1, add);
            return 1;
        };
        for (;;) {
            if (j >= int(seq.size())) {
                finish(j);
                break;
            }
            const Node& n = seq[j];
            if (!n.group && n.token.isOp(",")) {
                j += finish(j) + 1;
                itemStart = j;
                continue;
            }
            if (!n.group && n.token.type == SqlToken::Word) {
                static const QSet<QString> stop = {QStringLiteral("LIMIT"), QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
                                                   QStringLiteral("FOR"), QStringLiteral("UNION"), QStringLiteral("INTERSECT"),
                                                   QStringLiteral("EXCEPT"), QStringLiteral("MINUS")};
                if (stop.contains(n.token.text.toUpper())) {
                    finish(j);
                    break;
                }
            }
            ++j;
        }
        i = j;
    }
}

// ---- || chains -------------------------------------------------------------------

QString emitSeq(const Seq& seq);

QString emitNode(const Node& n) {
    if (!n.group) return n.token.text;
    return n.token.text + emitSeq(n.children) + n.close.text;
}

int matchingEnd(const Seq& seq, int caseAt);

// Emits nodes; the inside of a CASE ... END is an expression sequence of its own.
QString emitRange(const Seq& seq, int from, int to) {
    QString out;
    for (int i = from; i < to; ++i) {
        if (leafWord(seq, i, "CASE")) {
            const int end = matchingEnd(seq, i);
            if (end > i && end < to) {
                out += seq[i].token.text + emitSeq(Seq(seq.begin() + i + 1, seq.begin() + end)) + seq[end].token.text;
                i = end;
                continue;
            }
        }
        out += emitNode(seq[i]);
    }
    return out;
}

int matchingEnd(const Seq& seq, int caseAt) {
    int depth = 0;
    for (int k = caseAt; k < int(seq.size()); ++k) {
        if (leafWord(seq, k, "CASE")) ++depth;
        else if (leafWord(seq, k, "END") && --depth == 0) return k;
    }
    return -1;
}

// Operand parsing: returns the index past the operand, or -1.
int parsePrimary(const Seq& seq, int i) {
    if (i >= int(seq.size())) return -1;
    const Node& n = seq[i];
    if (n.group) return i + 1;
    const SqlToken& t = n.token;
    switch (t.type) {
    case SqlToken::Number:
    case SqlToken::String:
    case SqlToken::Bind:
    case SqlToken::Raw:
        return i + 1;
    case SqlToken::Word:
        if (t.isWord("NULL")) return i + 1;
        if (t.isWord("CASE")) {
            const int end = matchingEnd(seq, i);
            return end < 0 ? -1 : end + 1;
        }
        if (isKeyword(t)) return -1;
        [[fallthrough]];
    case SqlToken::Quoted: {
        int end = i + 1;
        for (;;) {
            const int dot = nextSig(seq, end);
            if (!leafOp(seq, dot, ".")) break;
            const int part = nextSig(seq, dot + 1);
            if (part >= int(seq.size()) || seq[part].group) break;
            const SqlToken& p = seq[part].token;
            if (p.type != SqlToken::Word && p.type != SqlToken::Quoted && !p.isOp("*")) break;
            end = part + 1;
        }
        const int call = nextSig(seq, end);
        if (call < int(seq.size()) && seq[call].group) end = call + 1;
        return end;
    }
    default:
        return -1;
    }
}

int parseUnary(const Seq& seq, int i) {
    while (leafOp(seq, i, "+") || leafOp(seq, i, "-")) i = nextSig(seq, i + 1);
    return parsePrimary(seq, i);
}

int parseTerm(const Seq& seq, int i) {
    int end = parseUnary(seq, i);
    while (end >= 0) {
        const int op = nextSig(seq, end);
        if (!leafOp(seq, op, "*") && !leafOp(seq, op, "/")) break;
        const int next = parseUnary(seq, nextSig(seq, op + 1));
        if (next < 0) break;
        end = next;
    }
    return end;
}

struct Term {
    QString op;  // operator before the term; empty for the first
    int from, to;
};

QString concatCall(const QStringList& args) {
    constexpr int kMaxArgs = 100;  // SQLite allows at most 127 arguments
    if (args.size() > kMaxArgs) {
        QStringList head = args.mid(0, kMaxArgs);
        QStringList rest{concatCall(head)};
        rest += args.mid(kMaxArgs);
        return concatCall(rest);
    }
    return QLatin1String(OracleDialect::kConcatFunction) + u'(' + args.join(QStringLiteral(", ")) + u')';
}

QString emitSeq(const Seq& seq) {
    QString out;
    int i = 0;
    const int n = int(seq.size());
    while (i < n) {
        if (seq[i].trivia()) {
            out += emitNode(seq[i++]);
            continue;
        }
        std::vector<Term> terms;
        int end = parseTerm(seq, i);
        if (end < 0) {
            // A || whose left operand is not understood would run with SQLite's NULL rules.
            if (leafOp(seq, i, "||")) unsupported(QStringLiteral("|| after ") + (i > 0 ? emitNode(seq[nextSigBack(seq, i)]).trimmed() : QString()));
            out += emitNode(seq[i++]);
            continue;
        }
        terms.push_back({QString(), i, end});
        bool chain = false;
        for (;;) {
            const int op = nextSig(seq, end);
            if (!leafOp(seq, op, "+") && !leafOp(seq, op, "-") && !leafOp(seq, op, "||")) break;
            const int from = nextSig(seq, op + 1);
            const int next = parseTerm(seq, from);
            if (next < 0) break;
            terms.push_back({seq[op].token.text, from, next});
            chain = chain || seq[op].token.text == QLatin1String("||");
            end = next;
        }
        if (!chain) {
            out += emitRange(seq, i, end);
            i = end;
            continue;
        }
        // || has the precedence of + and -, left-associative.
        QString acc = emitRange(seq, terms[0].from, terms[0].to);
        QStringList pending;
        for (size_t k = 1; k < terms.size(); ++k) {
            const QString t = emitRange(seq, terms[k].from, terms[k].to);
            if (terms[k].op == QLatin1String("||")) {
                if (pending.isEmpty()) pending << acc;
                pending << t;
            } else {
                if (!pending.isEmpty()) {
                    acc = concatCall(pending);
                    pending.clear();
                }
                acc += u' ' + terms[k].op + u' ' + t;
            }
        }
        if (!pending.isEmpty()) acc = concatCall(pending);
        out += acc;
        i = end;
    }
    return out;
}

// ---- token rewrites --------------------------------------------------------------

void checkSupported(const Tokens& tokens, const std::vector<int>& sig) {
    auto at = [&](size_t k) -> const SqlToken* { return k < sig.size() ? &tokens[sig[k]] : nullptr; };
    for (size_t k = 0; k < sig.size(); ++k) {
        const SqlToken& t = tokens[sig[k]];
        const SqlToken* next = at(k + 1);
        const bool afterDot = k > 0 && at(k - 1)->isOp(".");
        if (t.isOp("(") && next && next->isOp("+") && at(k + 2) && at(k + 2)->isOp(")"))
            unsupported(QStringLiteral("outer join operator (+)"));
        if (t.isOp(":=")) unsupported(QStringLiteral("PL/SQL assignment :="));
        if (t.isOp("=>")) unsupported(QStringLiteral("named argument =>"));
        if (t.isOp("@")) unsupported(QStringLiteral("database link @"));
        if (t.isOp("?") || t.isOp("$")) unsupported(QStringLiteral("positional parameter ") + t.text);
        if (t.type == SqlToken::Bind) {
            for (QChar c : t.bindName())
                if (c == u'$' || c == u'#' || c.unicode() > 127) unsupported(QStringLiteral("bind variable name ") + t.text);
        }
        if (t.type != SqlToken::Word || afterDot) continue;
        const QString w = t.text.toUpper();
        if (w == QLatin1String("CONNECT") && next && next->isWord("BY")) unsupported(QStringLiteral("CONNECT BY"));
        if (w == QLatin1String("ROWNUM")) unsupported(QStringLiteral("ROWNUM"));
        if ((w == QLatin1String("DATE") || w == QLatin1String("TIMESTAMP") || w == QLatin1String("INTERVAL")) && next &&
            next->type == SqlToken::String)
            unsupported(w + QStringLiteral(" literal"));
        if (w == QLatin1String("CURRENT_DATE") || w == QLatin1String("CURRENT_TIMESTAMP") ||
            w == QLatin1String("LOCALTIMESTAMP") || w == QLatin1String("SYSTIMESTAMP") || w == QLatin1String("CURRENT_TIME"))
            unsupported(w);
        if ((w == QLatin1String("Q") || w == QLatin1String("N") || w == QLatin1String("NQ")) && next &&
            next->type == SqlToken::String && next->position == t.position + t.text.size())
            unsupported(QStringLiteral("string literal prefix ") + t.text);
    }
}

class Rewriter {
public:
    explicit Rewriter(const OracleDialect::FunctionLookup& isFunction) : isFunction_(isFunction) {}

    QString rewrite(Tokens tokens) {
        const std::vector<int> sig = significant(tokens);
        checkSupported(tokens, sig);
        // Oracle's DELETE may leave out FROM.
        if (sig.size() >= 2 && tokens[sig[0]].isWord("DELETE") && !tokens[sig[1]].isWord("FROM")) {
            tokens.insert(tokens.begin() + sig[0] + 1, {make(SqlToken::Space, QStringLiteral(" ")), make(SqlToken::Word, QStringLiteral("FROM"))});
        }
        Tokens out = rewriteTokens(tokens);
        Seq tree = buildTree(out);
        orderNullsLikeOracle(tree);
        return emitSeq(tree);
    }

private:
    // Index of the next significant token at or after i.
    static int sigFrom(const Tokens& t, int i) {
        while (i < int(t.size()) && t[i].isTrivia()) ++i;
        return i;
    }
    static int sigBefore(const Tokens& t, int i) {
        --i;
        while (i >= 0 && t[i].isTrivia()) --i;
        return i;
    }

    Tokens rewriteTokens(const Tokens& in) {
        Tokens out;
        const int n = int(in.size());
        for (int i = 0; i < n; ++i) {
            const SqlToken& t = in[i];
            const int prev = sigBefore(in, i);
            const bool afterDot = prev >= 0 && in[prev].isOp(".");
            if ((t.type == SqlToken::Word || t.type == SqlToken::Quoted) && !afterDot) {
                const int consumed = qualifiedName(in, i, out);
                if (consumed > 0) {
                    i += consumed - 1;
                    continue;
                }
            }
            switch (t.type) {
            case SqlToken::Word: {
                const QString w = t.text.toUpper();
                const int next = sigFrom(in, i + 1);
                const bool beforeDotOrCall = next < n && (in[next].isOp(".") || in[next].isOp("("));
                if (!afterDot && !beforeDotOrCall && (w == QLatin1String("USER") || w == QLatin1String("SYSDATE"))) {
                    out.push_back(make(SqlToken::Word, w));
                    out.push_back(make(SqlToken::Op, QStringLiteral("(")));
                    out.push_back(make(SqlToken::Op, QStringLiteral(")")));
                } else if (!afterDot && !beforeDotOrCall && w == QLatin1String("DUAL")) {
                    out.push_back(make(SqlToken::Raw, QStringLiteral("(SELECT 'X' AS DUMMY)")));
                } else if (!afterDot && w == QLatin1String("MINUS")) {
                    out.push_back(make(SqlToken::Word, QStringLiteral("EXCEPT")));
                } else {
                    out.push_back(make(SqlToken::Word, w));
                }
                break;
            }
            case SqlToken::String:
                // Oracle has no empty string: '' is NULL.
                out.push_back(t.text == QLatin1String("''") ? make(SqlToken::Word, QStringLiteral("NULL")) : t);
                break;
            case SqlToken::Bind:
                out.push_back(make(SqlToken::Bind, u':' + t.bindName().toUpper()));
                break;
            case SqlToken::Op:
                if (t.isOp("/")) {
                    // Oracle divides exactly; SQLite would truncate integer / integer.
                    out.push_back(make(SqlToken::Op, QStringLiteral("*")));
                    out.push_back(make(SqlToken::Space, QStringLiteral(" ")));
                    out.push_back(make(SqlToken::Number, QStringLiteral("1.0")));
                    out.push_back(make(SqlToken::Space, QStringLiteral(" ")));
                }
                out.push_back(t);
                break;
            default:
                out.push_back(t);
            }
        }
        return out;
    }

    // A name qualified by a host schema starting at i: writes its translation to
    // out and returns the number of tokens consumed, or 0 when it is no such name.
    int qualifiedName(const Tokens& in, int i, Tokens& out) {
        const int n = int(in.size());
        if (!OracleDialect::schemas().contains(in[i].identifier())) return 0;
        QStringList parts{in[i].identifier()};
        int last = i;
        std::vector<int> partIndex{i};
        for (;;) {
            const int dot = sigFrom(in, last + 1);
            if (dot >= n || !in[dot].isOp(".")) break;
            const int p = sigFrom(in, dot + 1);
            if (p >= n || (in[p].type != SqlToken::Word && in[p].type != SqlToken::Quoted)) break;
            parts << in[p].identifier();
            partIndex.push_back(p);
            last = p;
        }
        if (parts.size() < 2) return 0;
        const int next = sigFrom(in, last + 1);
        const bool call = next < n && in[next].isOp("(");
        const int prev = sigBefore(in, i);
        const bool tableContext = prev >= 0 && in[prev].isWord("INTO");
        const int consumed = last - i + 1;
        auto quoted = [](const QStringList& p) { return make(SqlToken::Quoted, SqlTokenizer::quoteIdentifier(p.join(u'.'))); };
        if (parts.size() > 3) unsupported(QStringLiteral("name with more than three parts ") + parts.join(u'.'));
        const QString full = parts.join(u'.');
        if (call && !tableContext) {
            out.push_back(quoted(parts));
            return consumed;
        }
        if (!tableContext && isFunction_(full)) {
            out.push_back(quoted(parts));
            out.push_back(make(SqlToken::Op, QStringLiteral("(")));
            out.push_back(make(SqlToken::Op, QStringLiteral(")")));
            return consumed;
        }
        if (parts.size() == 3) {
            // SCHEMA.TABLE.COLUMN
            out.push_back(quoted(parts.mid(0, 2)));
            out.push_back(make(SqlToken::Op, QStringLiteral(".")));
            const SqlToken& column = in[partIndex[2]];
            out.push_back(column.type == SqlToken::Quoted ? column : make(SqlToken::Word, column.text.toUpper()));
            return consumed;
        }
        out.push_back(quoted(parts));
        return consumed;
    }

    const OracleDialect::FunctionLookup& isFunction_;
};

QByteArray rewriteToUtf8(Rewriter& r, const Tokens& tokens) { return r.rewrite(tokens).toUtf8(); }

Translation translateSetRole(const Tokens& tokens, const std::vector<int>& sig) {
    // SET ROLE name [IDENTIFIED BY password] [;] -- the text never goes into a message.
    size_t count = sig.size();
    if (count > 0 && tokens[sig[count - 1]].isOp(";")) --count;
    auto bad = [] { invalid(QStringLiteral("SET ROLE")); };
    if (count != 3 && count != 6) bad();
    const SqlToken& role = tokens[sig[2]];
    if (role.type != SqlToken::Word && role.type != SqlToken::Quoted) bad();
    QString password;
    bool hasPassword = false;
    if (count == 6) {
        if (!tokens[sig[3]].isWord("IDENTIFIED") || !tokens[sig[4]].isWord("BY")) bad();
        const SqlToken& p = tokens[sig[5]];
        if (p.type == SqlToken::Word) password = p.text;
        else if (p.type == SqlToken::Quoted) password = p.identifier();
        else bad();
        hasPassword = true;
    }
    Translation t;
    t.kind = Translation::SetRole;
    t.cacheable = false;
    t.statements.push_back((QStringLiteral("SELECT SET_ROLE(") + SqlTokenizer::quoteString(role.identifier()) + QStringLiteral(", ") +
                            (hasPassword ? SqlTokenizer::quoteString(password) : QStringLiteral("NULL")) + u')')
                               .toUtf8());
    return t;
}

Translation translateBlock(const Tokens& tokens, const std::vector<int>& sig, Rewriter& rewriter) {
    size_t count = sig.size();
    if (count > 0 && tokens[sig[count - 1]].isOp(";")) --count;
    if (count < 2 || !tokens[sig[count - 1]].isWord("END")) invalid(QStringLiteral("block without END"));
    const int bodyFrom = sig[0] + 1, bodyTo = sig[count - 1];
    Translation t;
    t.kind = Translation::Block;
    int pieceFrom = bodyFrom;
    int depth = 0;
    auto piece = [&](int from, int to) {
        Tokens part = slice(tokens, from, to);
        const std::vector<int> ps = significant(part);
        if (ps.empty()) unsupported(QStringLiteral("empty statement in a block"));
        const SqlToken& head = part[ps[0]];
        if (head.isWord("NULL") && ps.size() == 1) return;  // PL/SQL no-op
        static const QSet<QString> dml = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
        static const QSet<QString> plsql = {
            QStringLiteral("BEGIN"),  QStringLiteral("DECLARE"), QStringLiteral("IF"),       QStringLiteral("LOOP"),
            QStringLiteral("FOR"),    QStringLiteral("WHILE"),   QStringLiteral("EXECUTE"),  QStringLiteral("RAISE"),
            QStringLiteral("RETURN"), QStringLiteral("EXIT"),    QStringLiteral("GOTO"),     QStringLiteral("COMMIT"),
            QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("OPEN"), QStringLiteral("FETCH"),
            QStringLiteral("CLOSE"),  QStringLiteral("CASE"),    QStringLiteral("SELECT"),   QStringLiteral("MERGE"),
            QStringLiteral("WITH"),   QStringLiteral("NULL"),    QStringLiteral("EXCEPTION"), QStringLiteral("ELSE"),
            QStringLiteral("ELSIF"),  QStringLiteral("END")};
        const QString word = head.type == SqlToken::Word ? head.text.toUpper() : QString();
        if (dml.contains(word)) {
            t.statements.push_back(rewriteToUtf8(rewriter, part));
            return;
        }
        if (plsql.contains(word)) unsupported(QStringLiteral("PL/SQL statement ") + word + QStringLiteral(" in a block"));
        if (head.type != SqlToken::Word && head.type != SqlToken::Quoted) invalid(QStringLiteral("near \"") + head.text + u'"');
        // A procedure call: a (dotted) name, optionally with its argument list.
        QStringList parts{head.identifier()};
        size_t k = 1;
        while (k + 1 < ps.size() && part[ps[k]].isOp(".") &&
               (part[ps[k + 1]].type == SqlToken::Word || part[ps[k + 1]].type == SqlToken::Quoted)) {
            parts << part[ps[k + 1]].identifier();
            k += 2;
        }
        Tokens call{make(SqlToken::Raw, QStringLiteral("SELECT ")),
                    make(SqlToken::Quoted, SqlTokenizer::quoteIdentifier(parts.join(u'.')))};
        if (k == ps.size()) {
            call.push_back(make(SqlToken::Op, QStringLiteral("(")));
            call.push_back(make(SqlToken::Op, QStringLiteral(")")));
        } else {
            if (!part[ps[k]].isOp("(") || !part[ps.back()].isOp(")"))
                unsupported(QStringLiteral("PL/SQL statement starting with ") + parts.join(u'.'));
            // The argument list must be one parenthesised group ending the statement.
            int level = 0;
            for (size_t m = k; m < ps.size(); ++m) {
                if (part[ps[m]].isOp("(")) ++level;
                else if (part[ps[m]].isOp(")") && --level == 0 && m + 1 != ps.size())
                    unsupported(QStringLiteral("PL/SQL statement starting with ") + parts.join(u'.'));
            }
            const Tokens args = slice(part, ps[k], int(part.size()));
            call.insert(call.end(), args.begin(), args.end());
        }
        t.statements.push_back(rewriteToUtf8(rewriter, call));
    };
    for (int i = bodyFrom; i < bodyTo; ++i) {
        const SqlToken& tok = tokens[i];
        if (tok.isOp("(")) ++depth;
        else if (tok.isOp(")")) --depth;
        else if (tok.isOp(";") && depth == 0) {
            piece(pieceFrom, i);
            pieceFrom = i + 1;
        }
    }
    if (!significant(slice(tokens, pieceFrom, bodyTo)).empty())
        invalid(QStringLiteral("missing ; before END"));
    return t;
}

}  // namespace

const QStringList& OracleDialect::schemas() {
    static const QStringList list = {QStringLiteral("KORVA"), QStringLiteral("KORVA_FIN"), QStringLiteral("KORVA_MAT"),
                                     QStringLiteral("KORVA_VEN"), QStringLiteral("KORVA_FIS"), QStringLiteral("KORVA_PCP")};
    return list;
}

Translation OracleDialect::translate(const QString& oracleSql, const FunctionLookup& isFunction) {
    const Tokens tokens = SqlTokenizer::tokenize(oracleSql);
    const std::vector<int> sig = significant(tokens);
    if (sig.empty()) invalid(QStringLiteral("empty statement"));
    Rewriter rewriter(isFunction);
    const SqlToken& head = tokens[sig[0]];
    if (head.isWord("SET") && sig.size() > 1 && tokens[sig[1]].isWord("ROLE")) return translateSetRole(tokens, sig);
    if (head.isWord("DECLARE")) unsupported(QStringLiteral("PL/SQL DECLARE section"));
    if (head.isWord("END")) invalid(QStringLiteral("END without BEGIN"));
    checkSupported(tokens, sig);
    if (head.isWord("BEGIN")) return translateBlock(tokens, sig, rewriter);
    if (head.isWord("COMMIT") || head.isWord("ROLLBACK")) {
        const bool work = sig.size() >= 2 && tokens[sig[1]].isWord("WORK");
        size_t expected = work ? 2 : 1;
        if (sig.size() > expected && tokens[sig[expected]].isOp(";")) ++expected;
        if (sig.size() != expected) unsupported(head.text.toUpper() + QStringLiteral(" with options"));
        Translation t;
        t.kind = Translation::TransactionControl;
        t.statements.push_back(head.text.toUpper().toUtf8());
        return t;
    }
    // One statement; a trailing ';' is tolerated, a second statement is not.
    int end = int(tokens.size());
    if (tokens[sig.back()].isOp(";")) end = sig.back();
    for (int i : sig) {
        if (i < end && tokens[i].isOp(";")) throw app::DatabaseError(QStringLiteral("ORA-00911: invalid character"));
    }
    Translation t;
    t.statements.push_back(rewriteToUtf8(rewriter, slice(tokens, 0, end)));
    return t;
}

}  // namespace korva::data
