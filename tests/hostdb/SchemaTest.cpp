/*
 * Tests Schema on private in-memory SQLite databases: that the date columns are named and typed
 * alike, that create either builds everything or leaves the database as it was, what
 * isHostDatabase reports, and that createSessionObjects puts the session objects in the
 * connection's temp schema only. MemoryDb owns one connection for the length of a test.
 */
#include "HostDbFixture.h"

#include "platform/app/DatabaseError.h"

namespace hostdb::test {
namespace {

struct MemoryDb {
    // ":memory:" gives each MemoryDb its own empty database, gone when the connection closes.
    MemoryDb() { sqlite3_open(":memory:", &db); }
    ~MemoryDb() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

TEST(SchemaTest, DateColumnsAreDeclaredDate) {
    MemoryDb m;
    Schema::create(m.db);
    for (const TableDef& t : Schema::tables()) {
        // Session tables are not made by create, so they have no columns to check here.
        if (t.session) continue;
        for (const QVariantList& col : rows(m.db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(QLatin1String(t.name)))) {
            const QString name = col[1].toString(), type = col[2].toString();
            // Both directions hold: a name starting with DATA must be declared DATE, and a DATE
            // column must have such a name.
            EXPECT_EQ(name.startsWith(QLatin1String("DATA")), type == QLatin1String("DATE"))
                << t.name << "." << name.toStdString() << " " << type.toStdString();
        }
    }
}

TEST(SchemaTest, CreateIsAllOrNothing) {
    MemoryDb m;
    EXPECT_FALSE(Schema::isHostDatabase(m.db));
    // A table in the way under a name Schema uses makes create throw DatabaseError and leave only
    // that one table, with isHostDatabase still false.
    exec(m.db, QStringLiteral("CREATE TABLE \"KORVA_PCP.ORDEM_PRODUCAO\" (X)"));
    EXPECT_THROW(Schema::create(m.db), korva::app::DatabaseError);
    EXPECT_EQ(value(m.db, "SELECT COUNT(*) FROM sqlite_master"), QVariant(qint64(1)));
    EXPECT_FALSE(Schema::isHostDatabase(m.db));

    MemoryDb fresh;
    Schema::create(fresh.db);
    EXPECT_TRUE(Schema::isHostDatabase(fresh.db));
}

TEST(SchemaTest, SessionObjectsLiveInTheConnectionOnly) {
    MemoryDb m;
    Schema::create(m.db);
    Schema::createSessionObjects(m.db, QStringLiteral("KORVA"));
    for (const TableDef& t : Schema::tables()) {
        const QString name = QLatin1String(t.name);
        // Each non-session object appears once in main and never in temp; each session object the
        // reverse.
        EXPECT_EQ(value(m.db, QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE name = '%1'").arg(name)),
                  QVariant(qint64(t.session ? 0 : 1))) << t.name;
        EXPECT_EQ(value(m.db, QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master WHERE name = '%1'").arg(name)),
                  QVariant(qint64(t.session ? 1 : 0))) << t.name;
    }
    EXPECT_EQ(value(m.db, "SELECT type FROM temp.sqlite_master WHERE name = 'KORVA.EMPRESAS_PERMITIDAS'"),
              QVariant(QStringLiteral("view")));
}

}  // namespace
}  // namespace hostdb::test
