#include "platform/data/ConnectionContext.h"

#include "DataTestSupport.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/TempQuery.h"

#include <gtest/gtest.h>

namespace korva::data::test {
namespace {

TEST(ConnectionContext, LivesAsLongAsItsConnection) {
    for (int round = 0; round < 3; ++round) {
        // Fresh connections may reuse a freed address: each must get the dialect anew.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        EXPECT_EQ(ConnectionContext::find(db), nullptr);
        ConnectionContext& context = ConnectionContext::install(db);
        EXPECT_EQ(ConnectionContext::find(db), &context);
        EXPECT_EQ(&ConnectionContext::install(db), &context);
        EXPECT_TRUE(context.hasFunction(QStringLiteral("nvl")));
        EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
        EXPECT_EQ(ConnectionContext::find(db), nullptr);
    }
}

TEST_F(HostDatabaseTest, FunctionsRegisteredLaterAreSeenAfterARefresh) {
    ConnectionContext& context = ConnectionContext::install(host_);
    EXPECT_TRUE(context.hasFunction(QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA")));
    EXPECT_FALSE(context.hasFunction(QStringLiteral("KORVA.NOVA")));
    sqlite3_create_function_v2(host_, "KORVA.NOVA", 0, SQLITE_UTF8, nullptr,
                               [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 42); }, nullptr, nullptr, nullptr);
    context.refreshCatalog();
    EXPECT_EQ(value(QStringLiteral("KORVA.NOVA")), QStringLiteral("42"));
}

TEST_F(HostDatabaseTest, TranslationsAreCachedButNotThoseWithSecrets) {
    ConnectionContext& context = ConnectionContext::install(host_);
    const QString sql = QStringLiteral("SELECT 1 FROM DUAL");
    EXPECT_EQ(context.translate(sql), context.translate(sql));
    const QString role = QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY x");
    EXPECT_NE(context.translate(role), context.translate(role));
}

TEST_F(HostDatabaseTest, OnlyOneStatementPerText) {
    ConnectionContext& context = ConnectionContext::install(host_);
    EXPECT_THROW(context.acquire("SELECT 1; SELECT 2", true), app::DatabaseError);
    sqlite3_stmt* stmt = context.acquire("SELECT 1 -- trailing comment", true);
    context.release(stmt, true);
}

// The dialect needs a case-sensitive LIKE and no double-quoted strings; a
// connection it only visits gets its own settings back when it leaves.
TEST(ConnectionContext, LeavesTheConnectionsSettingsAsItFoundThem) {
    auto run = [](sqlite3* db, const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return QStringLiteral("error");
        const QString result = sqlite3_step(stmt) == SQLITE_ROW ? QString::number(sqlite3_column_int(stmt, 0)) : QStringLiteral("no row");
        sqlite3_finalize(stmt);
        return result;
    };
    const char* like = "SELECT 'abc' LIKE 'ABC'";
    const char* dqs = "SELECT 1 WHERE 'x' = \"x\"";
    for (const bool hostSetsThemItself : {false, true}) {
        SCOPED_TRACE(hostSetsThemItself ? "the host's own settings" : "SQLite's defaults");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        if (hostSetsThemItself) {
            sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
            sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        }
        const QString likeBefore = run(db, like), dqsBefore = run(db, dqs);
        ConnectionContext::install(db);
        EXPECT_EQ(run(db, like), "0") << "case-sensitive while in use";
        EXPECT_EQ(run(db, dqs), "error") << "a double-quoted name is never a string while in use";
        ConnectionContext::uninstall(db);
        EXPECT_EQ(run(db, like), likeBefore);
        EXPECT_EQ(run(db, dqs), dqsBefore);
        EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
    }
}

}  // namespace
}  // namespace korva::data::test
