#pragma once

struct sqlite3;

namespace korva::data {

// The Oracle functions SQLite lacks or has with other rules, registered on a
// connection: NVL, DECODE, TRUNC, ROUND, TO_CHAR, TO_NUMBER, TO_DATE, SUBSTR,
// UPPER, LOWER, LENGTH, MOD, CONCAT and the || chain function. Every one treats
// the empty text as NULL, as Oracle does, and writes numbers as Oracle does.
class DialectFunctions {
public:
    // Returns the SQLite result code of the first registration that failed.
    static int install(sqlite3* db);
    // Whether the functions are already on the connection (whoever installed them).
    static bool installed(sqlite3* db);
    // Takes the functions off again: a connection that outlives this code
    // (the host's) must keep no pointer into it.
    static void uninstall(sqlite3* db);
};

}  // namespace korva::data
