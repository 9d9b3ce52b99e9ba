#include "platform/data/DialectFunctions.h"

#include "platform/app/Exception.h"
#include "platform/data/Decimal.h"
#include "platform/data/ExactSum.h"
#include "platform/data/OracleDialect.h"
#include "platform/data/OracleFormat.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace korva::data {
namespace {

using Args = sqlite3_value**;

// Thrown inside a function to end it with an error already set.
struct Failed {};

[[noreturn]] void fail(sqlite3_context* ctx, const char* message) {
    sqlite3_result_error(ctx, message, -1);
    throw Failed{};
}

// Runs a function body; any exception becomes an error of the statement.
template <typename F>
void guarded(sqlite3_context* ctx, F&& body) {
    try {
        body();
    } catch (const Failed&) {
    } catch (const app::Exception& e) {
        sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "unknown error in a function", -1);
    }
}

// Oracle has no empty text: '' behaves as NULL everywhere.
bool nullish(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool anyNullish(int argc, Args argv) {
    for (int i = 0; i < argc; ++i)
        if (nullish(argv[i])) return true;
    return false;
}

bool numeric(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

void appendText(std::string& out, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(v));
        out.append(buf, r.ptr);
        break;
    }
    case SQLITE_FLOAT:
        out += oracleNumberText(sqlite3_value_double(v)).toStdString();
        break;
    case SQLITE_TEXT:
        out.append(reinterpret_cast<const char*>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v)));
        break;
    case SQLITE_BLOB: {
        // Oracle writes RAW data as hexadecimal digits.
        static const char hex[] = "0123456789ABCDEF";
        const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        for (int i = 0; i < n; ++i) {
            out += hex[p[i] >> 4];
            out += hex[p[i] & 15];
        }
        break;
    }
    default:
        break;
    }
}

std::string textOf(sqlite3_value* v) {
    std::string s;
    appendText(s, v);
    return s;
}

QString qtextOf(sqlite3_value* v) { return QString::fromStdString(textOf(v)); }

double numberOf(sqlite3_context* ctx, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_double(v);
    case SQLITE_FLOAT: {
        // SQLite's arithmetic overflows to infinity; Oracle's NUMBER refuses.
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d)) fail(ctx, "ORA-01426: numeric overflow");
        return d;
    }
    case SQLITE_TEXT: {
        const std::optional<double> d = OracleFormat::parseNumber(QString::fromStdString(textOf(v)));
        if (!d) fail(ctx, "ORA-01722: invalid number");
        return *d;
    }
    default:
        fail(ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
    }
}

int digitsOf(sqlite3_context* ctx, sqlite3_value* v) {
    const double d = std::trunc(numberOf(ctx, v));
    return int(std::clamp(d, -1000.0, 1000.0));
}

void resultText(sqlite3_context* ctx, const std::string& s) {
    if (s.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, const QString& s) { resultText(ctx, s.toStdString()); }

// Whole numbers come back as integers, like Oracle's NUMBER prints them.
void resultNumber(sqlite3_context* ctx, double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) sqlite3_result_int64(ctx, sqlite3_int64(d));
    else sqlite3_result_double(ctx, d);
}

// Index of the byte where the code point `chars` starts (UTF-8).
int byteOfChar(const unsigned char* p, int bytes, int chars) {
    int i = 0;
    while (i < bytes && chars > 0) {
        ++i;
        while (i < bytes && (p[i] & 0xC0) == 0x80) ++i;
        --chars;
    }
    return i;
}

int charCount(const unsigned char* p, int bytes) {
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        if ((p[i] & 0xC0) != 0x80) ++n;
    return n;
}

// ---- functions ------------------------------------------------------------------

void fnNvl(sqlite3_context* ctx, int, Args argv) { sqlite3_result_value(ctx, nullish(argv[0]) ? argv[1] : argv[0]); }

// DECODE compares as the first search value's type: numbers as numbers (at
// Oracle's 15 significant digits), everything else as text. NULL matches NULL.
bool decodeMatches(sqlite3_context* ctx, sqlite3_value* expr, sqlite3_value* search, bool numericCompare) {
    const bool en = nullish(expr), sn = nullish(search);
    if (en || sn) return en && sn;
    if (numericCompare) {
        if (sqlite3_value_type(expr) == SQLITE_INTEGER && sqlite3_value_type(search) == SQLITE_INTEGER)
            return sqlite3_value_int64(expr) == sqlite3_value_int64(search);
        const double a = numberOf(ctx, expr), b = numberOf(ctx, search);
        return a == b || oracleNumberText(a) == oracleNumberText(b);
    }
    if (sqlite3_value_type(expr) == SQLITE_TEXT && sqlite3_value_type(search) == SQLITE_TEXT) {
        const int n = sqlite3_value_bytes(expr);
        return n == sqlite3_value_bytes(search) && std::memcmp(sqlite3_value_text(expr), sqlite3_value_text(search), size_t(n)) == 0;
    }
    return textOf(expr) == textOf(search);
}

void fnDecode(sqlite3_context* ctx, int argc, Args argv) {
    guarded(ctx, [&] {
        if (argc < 3) fail(ctx, "ORA-00938: not enough arguments for function");
        bool numericCompare = false;
        for (int k = 1; k + 1 < argc; k += 2) {
            if (!nullish(argv[k])) {
                numericCompare = numeric(argv[k]);
                break;
            }
        }
        if (numericCompare && !numeric(argv[0]) && !nullish(argv[0])) numberOf(ctx, argv[0]);  // ORA-01722 when not a number
        int k = 1;
        for (; k + 1 < argc; k += 2) {
            if (decodeMatches(ctx, argv[0], argv[k], numericCompare)) {
                sqlite3_result_value(ctx, argv[k + 1]);
                return;
            }
        }
        if (k < argc) sqlite3_result_value(ctx, argv[k]);
        else sqlite3_result_null(ctx);
    });
}

void roundOrTrunc(sqlite3_context* ctx, int argc, Args argv, bool round) {
    guarded(ctx, [&] {
        if (anyNullish(argc, argv)) return sqlite3_result_null(ctx);
        if (argc == 2 && sqlite3_value_type(argv[1]) == SQLITE_TEXT &&
            !OracleFormat::parseNumber(QString::fromStdString(textOf(argv[1])))) {
            const double date = numberOf(ctx, argv[0]);
            const QString unit = qtextOf(argv[1]).trimmed().toUpper();
            if (!round) return sqlite3_result_double(ctx, OracleFormat::truncDate(date, unit));
            if (unit == QLatin1String("DD") || unit == QLatin1String("DDD") || unit == QLatin1String("J"))
                return resultNumber(ctx, oracleRound(date, 0));
            fail(ctx, "ORA-03001: unimplemented feature: ROUND of a date to this unit");
        }
        const int digits = argc == 2 ? digitsOf(ctx, argv[1]) : 0;
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && digits >= 0) return sqlite3_result_value(ctx, argv[0]);
        const double x = numberOf(ctx, argv[0]);
        const double r = round ? oracleRound(x, digits) : oracleTrunc(x, digits);
        if (digits <= 0) resultNumber(ctx, r);
        else sqlite3_result_double(ctx, r);
    });
}

void fnTrunc(sqlite3_context* ctx, int argc, Args argv) { roundOrTrunc(ctx, argc, argv, false); }
void fnRound(sqlite3_context* ctx, int argc, Args argv) { roundOrTrunc(ctx, argc, argv, true); }

void fnToChar(sqlite3_context* ctx, int argc, Args argv) {
    guarded(ctx, [&] {
        if (anyNullish(argc, argv)) return sqlite3_result_null(ctx);
        if (argc == 1) {
            if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
            return resultText(ctx, textOf(argv[0]));
        }
        const QString mask = qtextOf(argv[1]);
        const double x = numberOf(ctx, argv[0]);
        resultText(ctx, OracleFormat::isNumberMask(mask) ? OracleFormat::formatNumber(x, mask) : OracleFormat::formatDate(x, mask));
    });
}

void fnToNumber(sqlite3_context* ctx, int argc, Args argv) {
    guarded(ctx, [&] {
        if (anyNullish(argc, argv)) return sqlite3_result_null(ctx);
        if (numeric(argv[0])) return sqlite3_result_value(ctx, argv[0]);
        QString text = qtextOf(argv[0]);
        if (argc == 2) {
            const QString mask = qtextOf(argv[1]);
            if (mask.contains(u',') || mask.contains(u'G', Qt::CaseInsensitive)) text.remove(u',');
        }
        const std::optional<double> d = OracleFormat::parseNumber(text);
        if (!d) fail(ctx, "ORA-01722: invalid number");
        resultNumber(ctx, *d);
    });
}

void fnToDate(sqlite3_context* ctx, int argc, Args argv) {
    guarded(ctx, [&] {
        if (anyNullish(argc, argv)) return sqlite3_result_null(ctx);
        if (numeric(argv[0])) return sqlite3_result_value(ctx, argv[0]);  // already a date
        const QString text = qtextOf(argv[0]).trimmed();
        QString mask;
        if (argc == 2) mask = qtextOf(argv[1]);
        else mask = text.size() > 10 ? QStringLiteral("YYYY-MM-DD HH24:MI:SS") : QStringLiteral("YYYY-MM-DD");
        sqlite3_result_double(ctx, OracleFormat::parseDate(text, mask));
    });
}

// SUBSTR counts characters from 1; position 0 counts as 1 and a negative one
// from the end; nothing left is NULL.
void fnSubstr(sqlite3_context* ctx, int argc, Args argv) {
    guarded(ctx, [&] {
        if (anyNullish(argc, argv)) return sqlite3_result_null(ctx);
        const double posD = std::trunc(numberOf(ctx, argv[1]));
        double lenD = -1;
        if (argc == 3) {
            lenD = std::trunc(numberOf(ctx, argv[2]));
            if (lenD < 1) return sqlite3_result_null(ctx);
        }
        const bool blob = sqlite3_value_type(argv[0]) == SQLITE_BLOB;
        const std::string s = blob ? std::string(static_cast<const char*>(sqlite3_value_blob(argv[0])), size_t(sqlite3_value_bytes(argv[0])))
                                   : textOf(argv[0]);
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const int bytes = int(s.size());
        const long long chars = blob ? bytes : charCount(p, bytes);
        long long start = posD == 0 ? 1 : posD > 0 ? (long long)std::min(posD, 1e15) : chars + (long long)std::max(posD, -1e15) + 1;
        if (start < 1 || start > chars) return sqlite3_result_null(ctx);
        long long last = chars;
        if (lenD > 0) last = std::min<long long>(chars, start - 1 + (long long)std::min(lenD, 1e15));
        if (blob) return sqlite3_result_blob(ctx, p + start - 1, int(last - start + 1), SQLITE_TRANSIENT);
        const int from = byteOfChar(p, bytes, int(start - 1));
        const int to = byteOfChar(p, bytes, int(last));
        resultText(ctx, s.substr(size_t(from), size_t(to - from)));
    });
}

void changeCase(sqlite3_context* ctx, sqlite3_value* v, bool upper) {
    guarded(ctx, [&] {
        if (nullish(v)) return sqlite3_result_null(ctx);
        std::string s = textOf(v);
        bool ascii = true;
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
        if (ascii) {
            for (char& c : s) {
                if (upper && c >= 'a' && c <= 'z') c = char(c - 32);
                else if (!upper && c >= 'A' && c <= 'Z') c = char(c + 32);
            }
            return resultText(ctx, s);
        }
        const QString q = QString::fromStdString(s);
        resultText(ctx, upper ? q.toUpper() : q.toLower());
    });
}

void fnUpper(sqlite3_context* ctx, int, Args argv) { changeCase(ctx, argv[0], true); }
void fnLower(sqlite3_context* ctx, int, Args argv) { changeCase(ctx, argv[0], false); }

void fnLength(sqlite3_context* ctx, int, Args argv) {
    guarded(ctx, [&] {
        sqlite3_value* v = argv[0];
        if (nullish(v)) return sqlite3_result_null(ctx);
        if (sqlite3_value_type(v) == SQLITE_BLOB) return sqlite3_result_int(ctx, sqlite3_value_bytes(v));
        const std::string s = textOf(v);
        sqlite3_result_int(ctx, charCount(reinterpret_cast<const unsigned char*>(s.data()), int(s.size())));
    });
}

void fnConcat(sqlite3_context* ctx, int argc, Args argv) {
    guarded(ctx, [&] {
        std::string out;
        for (int i = 0; i < argc; ++i)
            if (!nullish(argv[i])) appendText(out, argv[i]);
        resultText(ctx, out);
    });
}

// Every divisor passes through here: Oracle refuses a division by zero where
// SQLite would give NULL. Anything else comes back unchanged.
void fnDivisor(sqlite3_context* ctx, int, Args argv) {
    guarded(ctx, [&] {
        sqlite3_value* v = argv[0];
        bool zero = false;
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: zero = sqlite3_value_int64(v) == 0; break;
        case SQLITE_FLOAT: zero = sqlite3_value_double(v) == 0; break;
        case SQLITE_TEXT: zero = !nullish(v) && numberOf(ctx, v) == 0; break;
        default: break;
        }
        if (zero) fail(ctx, "ORA-01476: divisor is equal to zero");
        sqlite3_result_value(ctx, v);
    });
}

// MOD keeps the dividend's sign and gives the dividend back for a zero divisor.
void fnMod(sqlite3_context* ctx, int, Args argv) {
    guarded(ctx, [&] {
        if (anyNullish(2, argv)) return sqlite3_result_null(ctx);
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
            const sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
            if (b == 0) return sqlite3_result_int64(ctx, a);
            if (b == -1) return sqlite3_result_int64(ctx, 0);
            return sqlite3_result_int64(ctx, a % b);
        }
        const double a = numberOf(ctx, argv[0]), b = numberOf(ctx, argv[1]);
        if (b == 0) return resultNumber(ctx, a);
        if (std::fabs(a) < 1e25 && std::fabs(b) < 1e25) return resultNumber(ctx, (Decimal::fromDouble(a) % Decimal::fromDouble(b)).toDouble());
        resultNumber(ctx, std::fmod(a, b));
    });
}

// SUM as Oracle's NUMBER gives it: amounts add up exactly (0.1 + 0.2 is 0.3), so
// comparisons and totals of sums do not drift. Integers alone stay integers.
struct SumState {
    ExactSum sum;
    std::int64_t integer = 0;
    bool any = false;
    bool allInteger = true;
};

SumState* sumState(sqlite3_context* ctx, bool create) {
    auto** slot = static_cast<SumState**>(sqlite3_aggregate_context(ctx, create ? int(sizeof(SumState*)) : 0));
    if (!slot) return nullptr;
    if (!*slot && create) *slot = new SumState;
    return *slot;
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        SumState* s = sumState(ctx, true);
        if (!s) return sqlite3_result_error_nomem(ctx);
        sqlite3_value* v = argv[0];
        int type = sqlite3_value_numeric_type(v);
        if (type == SQLITE_NULL) return;
        s->any = true;
        if (type == SQLITE_INTEGER && s->allInteger) {
            const std::int64_t i = sqlite3_value_int64(v);
            if (!__builtin_add_overflow(s->integer, i, &s->integer)) {
                s->sum.add(double(i));
                return;
            }
            s->allInteger = false;
            s->sum.add(double(i));
            return;
        }
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) type = SQLITE_FLOAT;  // text that is no number counts as 0, as in SQLite
        s->allInteger = s->allInteger && type == SQLITE_INTEGER;
        s->sum.add(sqlite3_value_double(v));
    });
}

void sumFinal(sqlite3_context* ctx) {
    SumState* s = sumState(ctx, false);
    guarded(ctx, [&] {
        if (!s || !s->any) return sqlite3_result_null(ctx);
        if (s->allInteger) return sqlite3_result_int64(ctx, s->integer);
        const double total = s->sum.value();
        // Oracle's NUMBER ends below 10^126.
        if (!std::isfinite(total) || std::fabs(total) >= 1e126) fail(ctx, "ORA-01426: numeric overflow");
        sqlite3_result_double(ctx, total);
    });
    delete s;
}

// Its presence tells that a connection already has the dialect.
void fnSentinel(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 1); }

struct Registration {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const Registration kFunctions[] = {
    {"NVL", 2, fnNvl},
    {"DECODE", -1, fnDecode},
    {"TRUNC", 1, fnTrunc},
    {"TRUNC", 2, fnTrunc},
    {"ROUND", 1, fnRound},
    {"ROUND", 2, fnRound},
    {"TO_CHAR", 1, fnToChar},
    {"TO_CHAR", 2, fnToChar},
    {"TO_NUMBER", 1, fnToNumber},
    {"TO_NUMBER", 2, fnToNumber},
    {"TO_DATE", 1, fnToDate},
    {"TO_DATE", 2, fnToDate},
    {"SUBSTR", 2, fnSubstr},
    {"SUBSTR", 3, fnSubstr},
    {"UPPER", 1, fnUpper},
    {"LOWER", 1, fnLower},
    {"LENGTH", 1, fnLength},
    {"MOD", 2, fnMod},
    {"CONCAT", 2, fnConcat},
    {OracleDialect::kConcatFunction, -1, fnConcat},
    {OracleDialect::kDivisorFunction, 1, fnDivisor},
    {"ORA_DIALECT_FUNCTIONS", 0, fnSentinel},
};

}  // namespace

int DialectFunctions::install(sqlite3* db) {
    // Innocuous: views and triggers may use them even with an untrusted schema.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Registration& r : kFunctions) {
        const int rc = sqlite3_create_function_v2(db, r.name, r.args, flags, nullptr, r.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return sqlite3_create_function_v2(db, "SUM", 1, flags, nullptr, nullptr, sumStep, sumFinal, nullptr);
}

bool DialectFunctions::installed(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_function_list WHERE name = 'ora_dialect_functions'", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

void DialectFunctions::uninstall(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Registration& r : kFunctions)
        sqlite3_create_function_v2(db, r.name, r.args, flags, nullptr, nullptr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "SUM", 1, flags, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace korva::data
