#include "platform/data/Database.h"

#include "DataTestSupport.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/ConnectionContext.h"
#include "platform/data/TempQuery.h"

#include <gtest/gtest.h>

namespace korva::data::test {
namespace {

TEST(DatabaseRegistry, FoundByNameWithoutRegardToCase) {
    EXPECT_EQ(Database::find(QStringLiteral("Data_Base")), nullptr);
    {
        Database db(QStringLiteral("Data_Base"));
        EXPECT_EQ(Database::find(QStringLiteral("data_base")), &db);
        EXPECT_EQ(Database::find(QStringLiteral("DATA_BASE")), &db);
        EXPECT_THROW(Database(QStringLiteral("DATA_base")), app::Exception);
        Database other(QStringLiteral("Outra"));
        EXPECT_EQ(Database::find(QStringLiteral("outra")), &other);
    }
    EXPECT_EQ(Database::find(QStringLiteral("Data_Base")), nullptr) << "unregistered on destruction";
}

TEST(DatabaseParams, ReadByNameAndReplacedOnlyWhileNotConnected) {
    HostStub stub;
    sqlite3* host = openHostConnection(&stub);
    {
        Database db(QStringLiteral("Data_Base"));
        db.setParams({QStringLiteral("LANGUAGE=2"), QStringLiteral("DEFAULT COMPANY=3"), QStringLiteral("EMPTY="),
                      QStringLiteral("USER NAME=ABC=D")});
        EXPECT_EQ(db.paramValue(QStringLiteral("language")), QStringLiteral("2"));
        EXPECT_EQ(db.paramValue(QStringLiteral("Default Company")), QStringLiteral("3"));
        EXPECT_EQ(db.paramValue(QStringLiteral("USER NAME")), QStringLiteral("ABC=D"));
        EXPECT_EQ(db.paramValue(QStringLiteral("EMPTY")), QString());
        EXPECT_EQ(db.paramValue(QStringLiteral("MISSING")), QString());

        db.attachHandle(host);
        EXPECT_THROW(db.setParams({}), app::Exception);
        EXPECT_EQ(db.params().size(), 4) << "a refused replacement changes nothing";
        db.detachHandle();
        db.setParams({});
        EXPECT_TRUE(db.params().isEmpty());
    }
    EXPECT_EQ(sqlite3_close(host), SQLITE_OK);
}

class AttachTest : public HostDatabaseTest {};

TEST_F(AttachTest, DetachNeverClosesTheHostsConnection) {
    TempQuery q;
    q->setSqlText(QStringLiteral("SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE"));
    q->open();
    EXPECT_TRUE(database_->connected());
    EXPECT_FALSE(database_->ownsConnection());
    EXPECT_EQ(database_->dataSetCount(), 1);

    database_->detachHandle();
    EXPECT_FALSE(q->active()) << "detaching closes the datasets";
    EXPECT_FALSE(database_->connected());
    EXPECT_EQ(database_->dataSetCount(), 0);
    // The host's connection still works, with no statement of ours left on it.
    EXPECT_TRUE(sqlite3_get_autocommit(host_));
    EXPECT_EQ(sqlite3_next_stmt(host_, nullptr), nullptr);
    execRaw(host_, "DELETE FROM \"KORVA.CLAUSULA_IN\"");

    database_->attachHandle(host_);
    q->open();
    EXPECT_TRUE(q->active());
    database_.reset();  // the fixture then closes the host's handle and checks nothing is left
    EXPECT_FALSE(q->active());
}

TEST_F(AttachTest, CloseDataSetsClosesOnlyThisDatabasesQueries) {
    HostStub otherStub;
    sqlite3* otherHost = openHostConnection(&otherStub);
    {
        Database other(QStringLiteral("Outra"));
        other.attachHandle(otherHost);
        Query a, b, c;
        for (Query* q : {&a, &b, &c}) q->setSqlText(QStringLiteral("SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE"));
        c.setDatabaseName(QStringLiteral("Outra"));
        a.open();
        b.open();
        c.open();
        database_->closeDataSets();
        EXPECT_FALSE(a.active());
        EXPECT_FALSE(b.active());
        EXPECT_TRUE(c.active());
        EXPECT_TRUE(database_->connected()) << "closing the datasets keeps the connection";
        a.open();
        EXPECT_TRUE(a.active());
    }
    EXPECT_EQ(sqlite3_close(otherHost), SQLITE_OK);
}

// The host's connection outlives the library: after a detach nothing of ours is
// left on it (no context, no statements, none of the functions we installed).
TEST_F(AttachTest, DetachingLeavesNothingOfOursOnTheHostsConnection) {
    ASSERT_NE(ConnectionContext::find(host_), nullptr);
    auto hasFunction = [this](const char* name) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(host_, "SELECT 1 FROM pragma_function_list WHERE name = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        const bool found = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        return found;
    };
    EXPECT_TRUE(hasFunction("nvl"));
    database_->detachHandle();
    EXPECT_EQ(ConnectionContext::find(host_), nullptr);
    EXPECT_FALSE(hasFunction("nvl"));
    EXPECT_EQ(sqlite3_next_stmt(host_, nullptr), nullptr) << "no statement of ours stays prepared";
    database_->attachHandle(host_);
    EXPECT_NE(ConnectionContext::find(host_), nullptr);
    EXPECT_TRUE(hasFunction("nvl"));
}

// ---- own connect -------------------------------------------------------------

struct OwnConnection {
    HostStub stub;
    int opened = 0;
    bool closed = false;  // set when SQLite frees the connection
    sqlite3* last = nullptr;

    Database::Connector connector() {
        return [this](const Database&) {
            sqlite3* db = openHostConnection(&stub);
            sqlite3_create_function_v2(db, "CLOSE_PROBE", 0, SQLITE_UTF8, this, [](sqlite3_context*, int, sqlite3_value**) {},
                                       nullptr, nullptr, [](void* p) { static_cast<OwnConnection*>(p)->closed = true; });
            ++opened;
            closed = false;
            last = db;
            return db;
        };
    }
};

TEST(DatabaseOwnConnect, ConnectsWhenAQueryNeedsItAndRunsAfterConnectThen) {
    OwnConnection own;
    Database db(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("DEFAULT COMPANY=3")});
    db.setConnector(own.connector());
    int afterConnect = 0;
    db.setAfterConnect([&](Database& sender) {
        ++afterConnect;
        // The data module's handler: queries on the same database while it connects.
        TempQuery q;
        q->setSqlText(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
        q->execSql();
        q->setSqlText(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
        q->paramByName(QStringLiteral("empresa")).setAsFloat(sender.paramValue(QStringLiteral("DEFAULT COMPANY")).toDouble());
        q->execSql();
    });
    EXPECT_FALSE(db.connected());

    TempQuery q;
    q->setSqlText(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"));
    q->open();
    EXPECT_EQ(q->fieldByName(QStringLiteral("EMPRESA")).asInteger(), 3);
    EXPECT_EQ(own.opened, 1);
    EXPECT_EQ(afterConnect, 1);
    EXPECT_EQ(own.stub.nlsCalls, 1);
    EXPECT_TRUE(db.ownsConnection());

    q->close();
    q->open();
    EXPECT_EQ(own.opened, 1) << "one connect serves every query";

    db.close();
    EXPECT_FALSE(q->active());
    EXPECT_TRUE(own.closed) << "an own connection is closed by close()";
    q->open();
    EXPECT_EQ(own.opened, 2);
    EXPECT_EQ(afterConnect, 2);
}

TEST(DatabaseOwnConnect, AttachingAHandleNeverRunsAfterConnect) {
    HostStub stub;
    sqlite3* host = openHostConnection(&stub);
    {
        Database db(QStringLiteral("Data_Base"));
        int afterConnect = 0;
        db.setAfterConnect([&](Database&) { ++afterConnect; });
        db.attachHandle(host);
        TempQuery q;
        q->setSqlText(QStringLiteral("SELECT 1 FROM DUAL"));
        q->open();
        EXPECT_EQ(afterConnect, 0);
    }
    EXPECT_EQ(sqlite3_close(host), SQLITE_OK);
}

TEST(DatabaseOwnConnect, FailingAfterConnectClosesTheNewConnection) {
    OwnConnection own;
    Database db(QStringLiteral("Data_Base"));
    db.setConnector(own.connector());
    db.setAfterConnect([](Database&) {
        TempQuery q;
        q->setSqlText(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY errada"));
        q->execSql();
    });
    TempQuery q;
    q->setSqlText(QStringLiteral("SELECT 1 FROM DUAL"));
    try {
        q->open();
        FAIL();
    } catch (const app::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ORA-01979: missing or invalid password for role 'KORVA_USER'"));
    }
    EXPECT_FALSE(db.connected());
    EXPECT_TRUE(own.closed);
    EXPECT_FALSE(q->active());
}

TEST(DatabaseOwnConnect, WithoutConnectorOrHandleQueriesFailClearly) {
    Database db(QStringLiteral("Data_Base"));
    TempQuery q;
    q->setSqlText(QStringLiteral("SELECT 1 FROM DUAL"));
    try {
        q->open();
        FAIL();
    } catch (const app::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Database 'Data_Base' has no connection"));
    }
    db.setConnector([](const Database&) -> sqlite3* { throw app::DatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied")); });
    EXPECT_THROW(q->open(), app::DatabaseError);
    EXPECT_FALSE(db.connected());
}

TEST(DatabaseOwnConnect, DestructionClosesTheOwnConnection) {
    OwnConnection own;
    {
        Database db(QStringLiteral("Data_Base"));
        db.setConnector(own.connector());
        TempQuery q;
        q->setSqlText(QStringLiteral("SELECT 1 FROM DUAL"));
        q->open();
        EXPECT_FALSE(own.closed);
    }
    EXPECT_TRUE(own.closed);
}

TEST(DatabaseOwnConnect, AttachingReplacesTheOwnConnection) {
    OwnConnection own;
    HostStub stub;
    sqlite3* host = openHostConnection(&stub);
    {
        Database db(QStringLiteral("Data_Base"));
        db.setConnector(own.connector());
        db.open();
        EXPECT_TRUE(db.ownsConnection());
        db.attachHandle(host);
        EXPECT_TRUE(own.closed);
        EXPECT_FALSE(db.ownsConnection());
        EXPECT_EQ(db.handle(), host);
    }
    EXPECT_EQ(sqlite3_close(host), SQLITE_OK);
}

}  // namespace
}  // namespace korva::data::test
