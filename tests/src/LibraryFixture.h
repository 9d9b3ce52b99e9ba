#pragma once

#include "hostdb/HostDbFixture.h"
#include "platform/app/Clock.h"
#include "platform/app/MessageBox.h"
#include "platform/data/Database.h"
#include "platform/data/TempQuery.h"
#include "src/host/Globals.h"
#include "src/host/Library.h"
#include "src/host/TDataModule_Library.h"

#include <QVariant>

namespace fin080::test {

// A host database file, the host's own session on it (user KORVA, company 1),
// and the library started and synchronised with that session in-process.
class LibraryTest : public hostdb::test::HostDbTest {
protected:
    void SetUp() override {
        HostDbTest::SetUp();
        if (IsSkipped()) return;
        host_ = std::make_unique<hostdb::HostConnection>(open());
        hostExec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
        korva::app::MessageBox::setResponder([this](const korva::app::MessageRequest& r) {
            messages << r.text;
            return answer;
        });
        Library::startUp();
    }

    void TearDown() override {
        if (!host_) return;
        Library::LibExit();
        korva::app::MessageBox::setResponder({});
        korva::app::Clock::setSource({});
        host_.reset();
    }

    sqlite3* hostHandle() const { return host_->handle(); }
    // What the host hands the library at DBSync.
    void* hostDatabaseHandle() const { return const_cast<korva::data::DatabaseHandle*>(&host_->databaseHandle()); }
    korva::data::Database& database() const { return *DataModule_Library->Database1; }

    // Oracle SQL on the host's own session, on either engine.
    void hostExec(const QString& sql, const std::vector<hostdb::test::Arg>& args = {}) { hostdb::test::run(*host_, sql, args); }
    QList<QVariantList> hostRows(const QString& sql, const std::vector<hostdb::test::Arg>& args = {}) {
        return hostdb::test::query(*host_, sql, args);
    }

    // Runs SQLite statements on the host's own session (a file).
    void exec(const QString& sql) {
        char* error = nullptr;
        if (sqlite3_exec(hostHandle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }
    QVariant hostValue(const QString& sql) { return hostdb::test::value(hostHandle(), sql); }

    void handshake(const QString& name, int order, const QString& value) {
        exec(QStringLiteral("INSERT INTO \"KORVA.KORVA_SESSION\" (NAME, N_VALUE, C_VALUE) VALUES ('%1', %2, '%3')")
                 .arg(name)
                 .arg(order)
                 .arg(value));
    }
    void sync() { Library::DBSync(hostDatabaseHandle()); }

    // One value through the library's own data layer.
    QVariant libraryValue(const QString& sql) {
        korva::data::TempQuery q;
        q->setSqlText(sql);
        q->open();
        return q->eof() ? QVariant() : q->field(0).value();
    }

    std::unique_ptr<hostdb::HostConnection> host_;
    QStringList messages;
    int answer = 1;
};

}  // namespace fin080::test
