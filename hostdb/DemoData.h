#pragma once

#include "platform/data/DatabaseHandle.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

struct sqlite3;

namespace hostdb {

// Deterministic demonstration data: several companies with banks, accounts,
// receivables, cheques, payables, advances, issued cheques, unidentified
// credits, stock, costs, prices, production orders and users. The same seed
// and scale give the same file contents. Scale 1 is a small company with over
// 10,000 receivable titles; every volume grows linearly with the scale.
class DemoData {
public:
    struct Options {
        int scale = 1;
        std::uint64_t seed = 1;
        QString userPassword;  // given to every demo user (stored hashed)
    };

    // The fixed date the data is laid around.
    static QDate baseDate() { return QDate(2024, 6, 28); }
    static QStringList users();  // demo user names
    static constexpr int kTitlesPerScale = 10500;

    // Fills the tables of a database created by Schema::createTables (SQLite,
    // in a transaction of its own) or by PgSchema (PostgreSQL, in the caller's
    // transaction); the caller adds the indexes afterwards.
    static void generate(const korva::data::DatabaseHandle& target, const Options& options);
};

}  // namespace hostdb
