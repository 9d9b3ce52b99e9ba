#include "platform/data/OracleDialect.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/SqlTokenizer.h"

#include <QHash>
#include <QSet>

#include <unordered_map>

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

// Statements nested deeper than this (parentheses and CASE together) are refused
// before anything recurses over them; SQLite's own parser gives up near here too.
constexpr int kMaxNesting = 100;

[[noreturn]] void nestedTooDeep() {
    unsupported(QStringLiteral("expressions nested deeper than %1 levels").arg(kMaxNesting));
}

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
            if (int(opens.size()) >= kMaxNesting) nestedTooDeep();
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

bool leafOp(const Seq& seq, int i, const char* op) { return i < int(seq.size()) && !seq[i].group && seq[i].token.isOp(op); }
bool leafWord(const Seq& seq, int i, const char* w) { return i < int(seq.size()) && !seq[i].group && seq[i].token.isWord(w); }

int nextSig(const Seq& seq, int i, int to) {
    while (i < to && seq[i].trivia()) ++i;
    return i;
}

// ORDER BY items get Oracle's null placement: last when ascending, first when descending.
void orderNullsLikeOracle(Seq& seq) {
    for (Node& n : seq)
        if (n.group) orderNullsLikeOracle(n.children);
    const int n = int(seq.size());
    std::vector<std::pair<int, bool>> additions;  // after which node, descending
    for (int i = 0; i < n; ++i) {
        if (!leafWord(seq, i, "ORDER")) continue;
        const int by = nextSig(seq, i + 1, n);
        if (!leafWord(seq, by, "BY")) continue;
        int itemStart = by + 1;
        auto finish = [&](int end) {  // item is [itemStart, end)
            int last = -1;
            bool hasNulls = false;
            for (int k = itemStart; k < end; ++k) {
                if (seq[k].trivia()) continue;
                last = k;
                if (!seq[k].group && seq[k].token.isWord("NULLS")) hasNulls = true;
            }
            if (last >= 0 && !hasNulls) additions.emplace_back(last, !seq[last].group && seq[last].token.isWord("DESC"));
        };
        int j = itemStart;
        for (;; ++j) {
            if (j >= n) {
                finish(j);
                break;
            }
            const Node& node = seq[j];
            if (!node.group && node.token.isOp(",")) {
                finish(j);
                itemStart = j + 1;
                continue;
            }
            if (!node.group && node.token.type == SqlToken::Word) {
                static const QSet<QString> stop = {QStringLiteral("LIMIT"), QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
                                                   QStringLiteral("FOR"), QStringLiteral("UNION"), QStringLiteral("INTERSECT"),
                                                   QStringLiteral("EXCEPT"), QStringLiteral("MINUS")};
                if (stop.contains(node.token.text.toUpper())) {
                    finish(j);
                    break;
                }
            }
        }
        i = j;
    }
    if (additions.empty()) return;
    // One pass, so that a long ORDER BY costs no more than its length.
    Seq out;
    out.reserve(seq.size() + additions.size());
    size_t next = 0;
    for (int k = 0; k < n; ++k) {
        out.push_back(std::move(seq[k]));
        if (next < additions.size() && additions[next].first == k) {
            Node add;
            add.token = make(SqlToken::Raw, additions[next].second ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
            out.push_back(std::move(add));
            ++next;
        }
    }
    seq = std::move(out);
}

// ---- emitting: || chains and checked divisors ------------------------------------

QString functionCall(const char* name, const QStringList& args) {
    return QLatin1String(name) + u'(' + args.join(QStringLiteral(", ")) + u')';
}

using Target = OracleDialect::Target;

// The dialect's PostgreSQL functions, in their schema.
QString pgFunction(const char* name) { return QLatin1String(OracleDialect::kPgSchema) + u'.' + QLatin1String(name); }

// One concatenation of any number of operands. SQLite takes at most 127
// arguments and PostgreSQL 100, so long chains become a shallow tree of calls.
// PostgreSQL's function takes text: each operand is first written as Oracle
// writes it (ORA.TXT).
QString concatCall(QStringList args, Target target) {
    constexpr int kMaxArgs = 100;
    const bool pg = target == Target::PostgreSQL;
    const QByteArray name = pg ? pgFunction("CONCAT").toLatin1() : QByteArray(OracleDialect::kConcatFunction);
    if (pg)
        for (QString& a : args) a = pgFunction("TXT") + u'(' + a + u')';
    while (args.size() > kMaxArgs) {
        QStringList calls;
        for (qsizetype k = 0; k < args.size(); k += kMaxArgs) calls << functionCall(name.constData(), args.mid(k, kMaxArgs));
        args = std::move(calls);
    }
    return functionCall(name.constData(), args);
}

struct Term {
    QString op;  // operator before the term; empty for the first
    int from, to;
};

// Writes the tree back as text. Every node is visited once; the parse helpers
// work on a span [from, to) of one sequence, where each CASE already knows its END.
class Emitter {
public:
    explicit Emitter(Target target) : target_(target) {}

    QString text(const Seq& seq) {
        QString out;
        emitSeq(seq, 0, int(seq.size()), out);
        return out;
    }

private:
    struct Span {
        const Seq& seq;
        const std::vector<int>& caseEnd;
        int to;

        int nextSig(int i) const { return korva::data::nextSig(seq, i, to); }
        bool op(int i, const char* o) const { return i < to && leafOp(seq, i, o); }
        bool word(int i, const char* w) const { return i < to && leafWord(seq, i, w); }
        // The END of the CASE at caseAt inside the span, or -1.
        int matchingEnd(int caseAt) const {
            const int end = caseEnd[size_t(caseAt)];
            return end < to ? end : -1;
        }
    };

    Span span(const Seq& seq, int to) { return Span{seq, caseEnds(seq), to}; }

    // Where each CASE of the sequence ends (the index of its END), -1 when it does not.
    const std::vector<int>& caseEnds(const Seq& seq) {
        if (auto it = caseEnds_.find(&seq); it != caseEnds_.end()) return it->second;
        std::vector<int> ends(seq.size(), -1);
        std::vector<int> open;
        for (int k = 0; k < int(seq.size()); ++k) {
            if (leafWord(seq, k, "CASE")) {
                open.push_back(k);
            } else if (leafWord(seq, k, "END") && !open.empty()) {
                ends[size_t(open.back())] = k;
                open.pop_back();
            }
        }
        return caseEnds_.emplace(&seq, std::move(ends)).first->second;
    }

    void enter() {
        if (++depth_ > kMaxNesting) nestedTooDeep();
    }

    void emitNode(const Node& n, QString& out) {
        if (!n.group) {
            out += n.token.text;
            return;
        }
        enter();
        out += n.token.text;
        emitSeq(n.children, 0, int(n.children.size()), out);
        out += n.close.text;
        --depth_;
    }

    // Operand parsing: returns the index past the operand, or -1.
    static int parsePrimary(const Span& s, int i) {
        if (i >= s.to) return -1;
        const Node& n = s.seq[i];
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
                const int end = s.matchingEnd(i);
                return end < 0 ? -1 : end + 1;
            }
            if (isKeyword(t)) return -1;
            [[fallthrough]];
        case SqlToken::Quoted: {
            int end = i + 1;
            for (;;) {
                const int dot = s.nextSig(end);
                if (!s.op(dot, ".")) break;
                const int part = s.nextSig(dot + 1);
                if (part >= s.to || s.seq[part].group) break;
                const SqlToken& p = s.seq[part].token;
                if (p.type != SqlToken::Word && p.type != SqlToken::Quoted && !p.isOp("*")) break;
                end = part + 1;
            }
            const int call = s.nextSig(end);
            if (call < s.to && s.seq[call].group) end = call + 1;
            return end;
        }
        default:
            return -1;
        }
    }

    static int parseUnary(const Span& s, int i) {
        while (s.op(i, "+") || s.op(i, "-")) i = s.nextSig(i + 1);
        return parsePrimary(s, i);
    }

    static int parseTerm(const Span& s, int i) {
        int end = parseUnary(s, i);
        while (end >= 0) {
            const int op = s.nextSig(end);
            if (!s.op(op, "*") && !s.op(op, "/")) break;
            const int next = parseUnary(s, s.nextSig(op + 1));
            if (next < 0) break;
            end = next;
        }
        return end;
    }

    // The top-level comma-separated arguments of a call's group, as spans of its children.
    static std::vector<std::pair<int, int>> arguments(const Node& group) {
        std::vector<std::pair<int, int>> args;
        int from = 0;
        const int n = int(group.children.size());
        for (int k = 0; k < n; ++k) {
            if (leafOp(group.children, k, ",")) {
                args.emplace_back(from, k);
                from = k + 1;
            }
        }
        if (n > 0) args.emplace_back(from, n);
        return args;
    }

    // PostgreSQL: DECODE(e, s1, r1, ..., d) as a CASE, which evaluates only the
    // result it picks. Values match as Oracle writes them, NULL matching NULL
    // (ORA.DKEY); CONCAT(a, b) as the || of its operands.
    bool emitPgCall(const Span& s, int i, int to, QString& out, int& last) {
        if (target_ != Target::PostgreSQL) return false;
        const bool decode = s.word(i, "DECODE"), concat = s.word(i, "CONCAT"), nvl = s.word(i, "NVL");
        if (!decode && !concat && !nvl) return false;
        const int call = s.nextSig(i + 1);
        if (call >= to || !s.seq[call].group) return false;
        const Node& group = s.seq[call];
        const auto args = arguments(group);
        auto arg = [&](size_t k) {
            QString text;
            emitSeq(group.children, args[k].first, args[k].second, text);
            return text;
        };
        enter();
        if (concat || nvl) {
            if (args.size() != 2) throw app::DatabaseError(QStringLiteral("ORA-00909: invalid number of arguments"));
            out += concat ? concatCall({arg(0), arg(1)}, target_) : QStringLiteral("COALESCE(") + arg(0) + QStringLiteral(", ") + arg(1) + u')';
        } else {
            if (args.size() < 3) throw app::DatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"));
            // Against a number the value is read as a number first (ORA-01722 when it is none).
            bool numeric = false;
            for (size_t k = 1; k + 1 < args.size(); k += 2) {
                const int first = nextSig(group.children, args[k].first, args[k].second);
                if (leafWord(group.children, first, "NULL")) continue;
                int at = first;
                while (leafOp(group.children, at, "-") || leafOp(group.children, at, "+"))
                    at = nextSig(group.children, at + 1, args[k].second);
                numeric = at < args[k].second && !group.children[at].group && group.children[at].token.type == SqlToken::Number;
                break;
            }
            const QString key = pgFunction("DKEY");
            out += QStringLiteral("(CASE ") + key + u'(' + (numeric ? pgFunction("NUM") + u'(' + arg(0) + u')' : arg(0)) + u')';
            size_t k = 1;
            for (; k + 1 < args.size(); k += 2)
                out += QStringLiteral(" WHEN ") + key + u'(' + arg(k) + QStringLiteral(") THEN ") + arg(k + 1);
            if (k < args.size()) out += QStringLiteral(" ELSE ") + arg(k);
            out += QStringLiteral(" END)");
        }
        --depth_;
        last = call;
        return true;
    }

    // Emits nodes [from, to) of the span: the inside of a CASE ... END is an
    // expression sequence of its own, and a divisor is checked for zero.
    void emitRange(const Span& s, int from, int to, QString& out) {
        for (int i = from; i < to; ++i) {
            if (int last = 0; emitPgCall(s, i, to, out, last)) {
                i = last;
                continue;
            }
            if (s.word(i, "CASE")) {
                const int end = s.matchingEnd(i);
                if (end > i && end < to) {
                    enter();
                    out += s.seq[i].token.text;
                    emitSeq(s.seq, i + 1, end, out);
                    out += s.seq[end].token.text;
                    --depth_;
                    i = end;
                    continue;
                }
            }
            if (s.op(i, "/")) {
                const Span divisor{s.seq, s.caseEnd, to};
                const int first = divisor.nextSig(i + 1);
                const int end = parseUnary(divisor, first);
                if (end > first) {
                    // Oracle refuses a division by zero, where SQLite would give NULL.
                    out += s.seq[i].token.text;
                    for (int k = i + 1; k < first; ++k) emitNode(s.seq[k], out);
                    out += (target_ == Target::PostgreSQL ? pgFunction("DIVISOR") : QLatin1String(OracleDialect::kDivisorFunction)) + u'(';
                    emitRange(s, first, end, out);
                    out += u')';
                    i = end - 1;
                    continue;
                }
            }
            emitNode(s.seq[i], out);
        }
    }

    QString emitted(const Span& s, int from, int to) {
        QString text;
        emitRange(s, from, to, text);
        return text;
    }

    void emitSeq(const Seq& seq, int from, int to, QString& out) {
        const Span s = span(seq, to);
        int i = from;
        while (i < to) {
            if (seq[i].trivia()) {
                emitNode(seq[i++], out);
                continue;
            }
            int end = parseTerm(s, i);
            if (end < 0) {
                // A || whose left operand is not understood would run with SQLite's NULL rules.
                if (s.op(i, "||")) {
                    int before = i - 1;
                    while (before > from && seq[before].trivia()) --before;
                    QString left;
                    if (before >= from) emitNode(seq[before], left);
                    unsupported(QStringLiteral("|| after ") + left.trimmed());
                }
                emitNode(seq[i++], out);
                continue;
            }
            std::vector<Term> terms{{QString(), i, end}};
            bool chain = false;
            for (;;) {
                const int op = s.nextSig(end);
                if (!s.op(op, "+") && !s.op(op, "-") && !s.op(op, "||")) break;
                const int next = s.nextSig(op + 1);
                const int nextEnd = parseTerm(s, next);
                if (nextEnd < 0) break;
                terms.push_back({seq[op].token.text, next, nextEnd});
                chain = chain || seq[op].token.text == QLatin1String("||");
                end = nextEnd;
            }
            if (!chain) {
                emitRange(s, i, end, out);
                i = end;
                continue;
            }
            // || has the precedence of + and -, left-associative.
            QString acc = emitted(s, terms[0].from, terms[0].to);
            QStringList pending;
            for (size_t k = 1; k < terms.size(); ++k) {
                QString t = emitted(s, terms[k].from, terms[k].to);
                if (terms[k].op == QLatin1String("||")) {
                    if (pending.isEmpty()) pending << acc;
                    pending << std::move(t);
                } else {
                    if (!pending.isEmpty()) {
                        acc = concatCall(std::move(pending), target_);
                        pending.clear();
                    }
                    acc += u' ' + terms[k].op + u' ' + t;
                }
            }
            if (!pending.isEmpty()) acc = concatCall(std::move(pending), target_);
            out += acc;
            i = end;
        }
    }

    Target target_;
    std::unordered_map<const Seq*, std::vector<int>> caseEnds_;
    int depth_ = 0;
};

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
    Rewriter(Target target, const OracleDialect::Catalog& catalog)
        : target_(target), pg_(target == Target::PostgreSQL), catalog_(catalog) {}

    // The bind names of the last statement rewritten for PostgreSQL, in the order of $1, $2, ...
    const QStringList& parameters() const { return binds_; }

    QString rewrite(Tokens tokens) {
        binds_.clear();
        const std::vector<int> sig = significant(tokens);
        checkSupported(tokens, sig);
        // Oracle's DELETE may leave out FROM.
        if (sig.size() >= 2 && tokens[sig[0]].isWord("DELETE") && !tokens[sig[1]].isWord("FROM")) {
            tokens.insert(tokens.begin() + sig[0] + 1, {make(SqlToken::Space, QStringLiteral(" ")), make(SqlToken::Word, QStringLiteral("FROM"))});
        }
        Tokens out = rewriteTokens(tokens);
        Seq tree = buildTree(out);
        orderNullsLikeOracle(tree);
        if (pg_) nameSubqueries(tree);
        return Emitter(target_).text(tree);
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
                if (pg_ && pgWord(in, i, w, afterDot, beforeDotOrCall, out)) break;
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
                out.push_back(pg_ ? pgBind(t.bindName().toUpper()) : make(SqlToken::Bind, u':' + t.bindName().toUpper()));
                break;
            case SqlToken::Quoted:
                out.push_back(pg_ ? pgName(t.identifier()) : t);
                break;
            case SqlToken::Op:
                if (t.isOp("/") && !pg_) {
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
        if (pg_) {
            pgQualifiedName(parts, call && !tableContext, !call && !tableContext && catalog_.isFunction && catalog_.isFunction(full),
                            partIndex.size() == 3 ? &in[partIndex[2]] : nullptr, out);
            return consumed;
        }
        if (call && !tableContext) {
            out.push_back(quoted(parts));
            return consumed;
        }
        if (!tableContext && catalog_.isFunction(full)) {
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

    // ---- PostgreSQL ----

    void push(Tokens& out, std::initializer_list<std::pair<SqlToken::Type, const char*>> tokens) {
        for (const auto& [type, text] : tokens) out.push_back(make(type, QString::fromLatin1(text)));
    }

    // ORA.NAME( ... as tokens, so that the call reads as one operand.
    void pushPgCall(Tokens& out, const char* name) {
        out.push_back(make(SqlToken::Word, QLatin1String(OracleDialect::kPgSchema)));
        out.push_back(make(SqlToken::Op, QStringLiteral(".")));
        out.push_back(make(SqlToken::Word, QLatin1String(name)));
    }

    static bool pgReserved(const QString& name) {
        static const QSet<QString> words = [] {
            QSet<QString> w;
            for (const char* k : {"ALL", "ANALYSE", "ANALYZE", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC", "BOTH", "CASE", "CAST",
                                  "CHECK", "COLLATE", "COLUMN", "CONSTRAINT", "CREATE", "CURRENT_CATALOG", "CURRENT_DATE",
                                  "CURRENT_ROLE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT", "DEFERRABLE",
                                  "DESC", "DISTINCT", "DO", "ELSE", "END", "EXCEPT", "FALSE", "FETCH", "FOR", "FOREIGN", "FROM",
                                  "GRANT", "GROUP", "HAVING", "IN", "INITIALLY", "INTERSECT", "INTO", "LATERAL", "LEADING", "LIMIT",
                                  "LOCALTIME", "LOCALTIMESTAMP", "NOT", "NULL", "OFFSET", "ON", "ONLY", "OR", "ORDER", "PLACING",
                                  "PRIMARY", "REFERENCES", "RETURNING", "SELECT", "SESSION_USER", "SOME", "SYMMETRIC", "TABLE",
                                  "THEN", "TO", "TRAILING", "TRUE", "UNION", "UNIQUE", "USER", "USING", "VARIADIC", "WHEN", "WHERE",
                                  "WINDOW", "WITH"})
                w.insert(QString::fromLatin1(k));
            return w;
        }();
        return words.contains(name);
    }

    // PostgreSQL folds unquoted names to lower case where Oracle folds them to
    // capitals, and the host's objects have lower-case names there: a name in
    // capitals goes unquoted (a reserved word quoted in lower case), any other
    // keeps its quotes and its case.
    static SqlToken pgName(const QString& identifier) {
        bool plain = !identifier.isEmpty() && !identifier.front().isDigit() && identifier.front() != u'$';
        for (QChar c : identifier)
            if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$')) plain = false;
        if (!plain) return make(SqlToken::Quoted, SqlTokenizer::quoteIdentifier(identifier));
        if (pgReserved(identifier)) return make(SqlToken::Quoted, SqlTokenizer::quoteIdentifier(identifier.toLower()));
        return make(SqlToken::Word, identifier);
    }

    SqlToken pgBind(const QString& name) {
        qsizetype k = binds_.indexOf(name);
        if (k < 0) {
            binds_ << name;
            k = binds_.size() - 1;
        }
        return make(SqlToken::Bind, u'$' + QString::number(k + 1));
    }

    // Words PostgreSQL spells otherwise; true when written to out.
    bool pgWord(const Tokens& in, int i, const QString& w, bool afterDot, bool beforeDotOrCall, Tokens& out) {
        const int next = sigFrom(in, i + 1);
        const bool call = next < int(in.size()) && in[next].isOp("(");
        if (afterDot) {
            if (w != QLatin1String("ROWID")) return false;
            // alias.ROWID: the row's address as text.
            while (!out.empty() && out.back().isTrivia()) out.pop_back();
            if (out.empty() || !out.back().isOp(".")) return false;
            out.pop_back();
            while (!out.empty() && out.back().isTrivia()) out.pop_back();
            if (out.empty()) return false;
            const SqlToken qualifier = out.back();
            out.pop_back();
            pushPgCall(out, "ROWID");
            out.push_back(make(SqlToken::Op, QStringLiteral("(")));
            out.push_back(qualifier);
            push(out, {{SqlToken::Op, "."}, {SqlToken::Word, "CTID"}, {SqlToken::Op, ")"}});
            return true;
        }
        // Oracle's type names, as CAST and the column definitions use them.
        static const QHash<QString, QString> types = {{QStringLiteral("NUMBER"), QStringLiteral("NUMERIC")},
                                                      {QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR")},
                                                      {QStringLiteral("NVARCHAR2"), QStringLiteral("VARCHAR")},
                                                      {QStringLiteral("CLOB"), QStringLiteral("TEXT")},
                                                      {QStringLiteral("BLOB"), QStringLiteral("BYTEA")},
                                                      {QStringLiteral("RAW"), QStringLiteral("BYTEA")}};
        if (const auto type = types.constFind(w); type != types.cend()) {
            out.push_back(make(SqlToken::Word, *type));
            return true;
        }
        if (w == QLatin1String("DATE")) {
            // CAST(x AS DATE), or a column "name DATE": Oracle's DATE holds the time of day.
            const int before = sigBefore(in, i);
            if (before >= 0 && (in[before].isWord("AS") || in[before].type == SqlToken::Quoted ||
                                (in[before].type == SqlToken::Word && !isKeyword(in[before])))) {
                out.push_back(make(SqlToken::Raw, QStringLiteral("TIMESTAMP(0)")));
                return true;
            }
        }
        if (call) {
            static const QSet<QString> own = {QStringLiteral("TRUNC"),     QStringLiteral("ROUND"),   QStringLiteral("TO_CHAR"),
                                              QStringLiteral("TO_NUMBER"), QStringLiteral("TO_DATE"), QStringLiteral("SUBSTR"),
                                              QStringLiteral("LENGTH"),    QStringLiteral("MOD"),     QStringLiteral("UPPER"),
                                              QStringLiteral("LOWER")};
            if (own.contains(w)) {
                pushPgCall(out, w.toLatin1().constData());
                return true;
            }
            return false;
        }
        if (beforeDotOrCall) return false;
        if (w == QLatin1String("USER") || w == QLatin1String("SYSDATE")) {
            pushPgCall(out, w == QLatin1String("USER") ? "USERNAME" : "SYSDATE");
            push(out, {{SqlToken::Op, "("}, {SqlToken::Op, ")"}});
            return true;
        }
        if (w == QLatin1String("ROWID")) {
            pushPgCall(out, "ROWID");
            push(out, {{SqlToken::Op, "("}, {SqlToken::Word, "CTID"}, {SqlToken::Op, ")"}});
            return true;
        }
        if (w == QLatin1String("DUAL")) {
            // A subquery in FROM needs a name there, unless one follows.
            const bool named = next < int(in.size()) &&
                               ((in[next].type == SqlToken::Word && (!isKeyword(in[next]) || in[next].isWord("AS"))) ||
                                in[next].type == SqlToken::Quoted);
            out.push_back(make(SqlToken::Raw, named ? QStringLiteral("(SELECT 'X'::VARCHAR AS DUMMY)")
                                                    : QStringLiteral("(SELECT 'X'::VARCHAR AS DUMMY) DUAL")));
            return true;
        }
        return false;
    }

    // A name qualified by a host schema: tables and functions lower-case in
    // their schemas, a package's function SCHEMA.PACKAGE$FUNCTION, a
    // session-private table among the session's temporary ones.
    void pgQualifiedName(const QStringList& parts, bool call, bool bareFunction, const SqlToken* column, Tokens& out) {
        auto dot = [&] { out.push_back(make(SqlToken::Op, QStringLiteral("."))); };
        if (call || bareFunction) {
            out.push_back(pgName(parts[0]));
            dot();
            out.push_back(pgName(parts.size() == 3 ? parts[1] + QLatin1Char(OracleDialect::kPgPackageSeparator) + parts[2] : parts[1]));
            if (bareFunction) push(out, {{SqlToken::Op, "("}, {SqlToken::Op, ")"}});
            return;
        }
        const QString table = parts[0] + u'.' + parts[1];
        const bool rowid = column && column->type == SqlToken::Word && column->isWord("ROWID");
        if (rowid) {
            pushPgCall(out, "ROWID");
            out.push_back(make(SqlToken::Op, QStringLiteral("(")));
        }
        if (catalog_.isSessionTable && catalog_.isSessionTable(table)) {
            out.push_back(make(SqlToken::Word, QStringLiteral("PG_TEMP")));
            dot();
            out.push_back(make(SqlToken::Quoted, SqlTokenizer::quoteIdentifier(table.toLower())));
        } else {
            out.push_back(pgName(parts[0]));
            dot();
            out.push_back(pgName(parts[1]));
        }
        if (column) {
            dot();
            if (rowid) push(out, {{SqlToken::Word, "CTID"}, {SqlToken::Op, ")"}});
            else out.push_back(column->type == SqlToken::Quoted ? pgName(column->identifier()) : make(SqlToken::Word, column->text.toUpper()));
        }
    }

    // PostgreSQL 15 wants a name for every subquery in FROM; Oracle does not.
    void nameSubqueries(Seq& seq) {
        for (Node& n : seq)
            if (n.group) nameSubqueries(n.children);
        static const QSet<QString> endsFrom = {QStringLiteral("WHERE"),  QStringLiteral("GROUP"),     QStringLiteral("ORDER"),
                                               QStringLiteral("HAVING"), QStringLiteral("UNION"),     QStringLiteral("INTERSECT"),
                                               QStringLiteral("EXCEPT"), QStringLiteral("MINUS"),     QStringLiteral("CONNECT"),
                                               QStringLiteral("START"),  QStringLiteral("LIMIT"),     QStringLiteral("FETCH"),
                                               QStringLiteral("FOR"),    QStringLiteral("OFFSET"),    QStringLiteral("WINDOW")};
        bool inFrom = false;
        int prev = -1;
        std::vector<int> unnamed;
        const int n = int(seq.size());
        for (int k = 0; k < n; ++k) {
            const Node& node = seq[k];
            if (node.trivia()) continue;
            if (!node.group && node.token.type == SqlToken::Word) {
                const QString w = node.token.text.toUpper();
                if (w == QLatin1String("FROM") || w == QLatin1String("JOIN")) inFrom = true;
                else if (endsFrom.contains(w)) inFrom = false;
            }
            if (node.group && inFrom && prev >= 0 &&
                (leafWord(seq, prev, "FROM") || leafWord(seq, prev, "JOIN") || leafOp(seq, prev, ","))) {
                const int after = nextSig(seq, k + 1, n);
                const bool named = after < n && !seq[after].group &&
                                   ((seq[after].token.type == SqlToken::Word &&
                                     (!isKeyword(seq[after].token) || seq[after].token.isWord("AS"))) ||
                                    seq[after].token.type == SqlToken::Quoted);
                const int first = nextSig(node.children, 0, int(node.children.size()));
                const bool subquery = leafWord(node.children, first, "SELECT") || leafWord(node.children, first, "WITH");
                if (subquery && !named) unnamed.push_back(k);
            }
            prev = k;
        }
        if (unnamed.empty()) return;
        Seq out;
        out.reserve(seq.size() + unnamed.size());
        size_t next = 0;
        for (int k = 0; k < n; ++k) {
            out.push_back(std::move(seq[k]));
            if (next < unnamed.size() && unnamed[next] == k) {
                Node alias;
                alias.token = make(SqlToken::Raw, QStringLiteral(" ORA_SUBQUERY_%1").arg(++subqueries_));
                out.push_back(std::move(alias));
                ++next;
            }
        }
        seq = std::move(out);
    }

    Target target_;
    bool pg_;
    const OracleDialect::Catalog& catalog_;
    QStringList binds_;
    int subqueries_ = 0;
};

void addStatement(Translation& t, Rewriter& r, const Tokens& tokens) {
    t.statements.push_back(r.rewrite(tokens).toUtf8());
    t.parameters.push_back(r.parameters());
}

Translation translateSetRole(const Tokens& tokens, const std::vector<int>& sig, Target target) {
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
    t.role = role.identifier();
    if (hasPassword) t.password = password;
    // PostgreSQL has no function of the application to check it: the connection does.
    if (target == Target::PostgreSQL) return t;
    t.statements.push_back((QStringLiteral("SELECT SET_ROLE(") + SqlTokenizer::quoteString(role.identifier()) + QStringLiteral(", ") +
                            (hasPassword ? SqlTokenizer::quoteString(password) : QStringLiteral("NULL")) + u')')
                               .toUtf8());
    return t;
}

Translation translateBlock(const Tokens& tokens, const std::vector<int>& sig, Rewriter& rewriter, Target target) {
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
            addStatement(t, rewriter, part);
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
        Tokens call{make(SqlToken::Raw, QStringLiteral("SELECT "))};
        if (target == Target::PostgreSQL) {
            // The name as written: the rewriter finds the function of a host schema.
            for (size_t m = 0; m < k; ++m) call.push_back(part[ps[m]]);
        } else {
            call.push_back(make(SqlToken::Quoted, SqlTokenizer::quoteIdentifier(parts.join(u'.'))));
        }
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
        addStatement(t, rewriter, call);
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
    return translate(oracleSql, Target::SQLite, Catalog{isFunction, {}});
}

Translation OracleDialect::translate(const QString& oracleSql, Target target, const Catalog& catalog) {
    // SQLite would stop reading at a NUL and run only the text before it.
    if (oracleSql.contains(QChar(0))) throw app::DatabaseError(QStringLiteral("ORA-00911: invalid character"));
    const Tokens tokens = SqlTokenizer::tokenize(oracleSql);
    const std::vector<int> sig = significant(tokens);
    if (sig.empty()) invalid(QStringLiteral("empty statement"));
    Rewriter rewriter(target, catalog);
    const SqlToken& head = tokens[sig[0]];
    if (head.isWord("SET") && sig.size() > 1 && tokens[sig[1]].isWord("ROLE")) return translateSetRole(tokens, sig, target);
    if (head.isWord("DECLARE")) unsupported(QStringLiteral("PL/SQL DECLARE section"));
    if (head.isWord("END")) invalid(QStringLiteral("END without BEGIN"));
    checkSupported(tokens, sig);
    if (head.isWord("BEGIN")) return translateBlock(tokens, sig, rewriter, target);
    if (target == Target::PostgreSQL && !head.isOp("(")) {
        // The server's own commands (COPY, SET, SHOW, DISCARD, DO, ...) are no Oracle SQL: they never reach it.
        static const QSet<QString> oracle = {QStringLiteral("SELECT"),   QStringLiteral("WITH"),   QStringLiteral("INSERT"),
                                             QStringLiteral("UPDATE"),   QStringLiteral("DELETE"), QStringLiteral("CREATE"),
                                             QStringLiteral("ALTER"),    QStringLiteral("DROP"),   QStringLiteral("TRUNCATE"),
                                             QStringLiteral("COMMENT"),  QStringLiteral("GRANT"),  QStringLiteral("REVOKE"),
                                             QStringLiteral("LOCK"),     QStringLiteral("SAVEPOINT"), QStringLiteral("COMMIT"),
                                             QStringLiteral("ROLLBACK")};
        if (head.type != SqlToken::Word || !oracle.contains(head.text.toUpper()))
            invalid(QStringLiteral("near \"") + head.text + u'"');
    }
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
    addStatement(t, rewriter, slice(tokens, 0, end));
    return t;
}

}  // namespace korva::data
