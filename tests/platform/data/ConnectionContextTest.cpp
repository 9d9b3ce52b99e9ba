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

}  // namespace
}  // namespace korva::data::test
