#pragma once

#include "hostdb/HostConnection.h"
#include "hostdb/Passwords.h"
#include "hostdb/Schema.h"
#include "hostdb/Statement.h"

#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace hostdb::test {

// Cheap hashes keep the fixtures fast; the iteration count travels in the hash.
constexpr int kFastIterations = 1000;

inline QString toQ(const std::string& s) { return QString::fromStdString(s); }

// Runs sql on db and returns every row as a list of values (NULL as an invalid QVariant).
inline QList<QVariantList> rows(sqlite3* db, const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    Statement q(db, utf8.constData());
    QList<QVariantList> out;
    while (q.step()) {
        QVariantList row;
        const int n = sqlite3_column_count(q.handle());
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(q.handle(), i)) {
            case SQLITE_NULL: row << QVariant(); break;
            case SQLITE_INTEGER: row << QVariant(qint64(q.integer(i))); break;
            case SQLITE_FLOAT: row << QVariant(q.real(i)); break;
            case SQLITE_BLOB: row << QVariant(q.blob(i)); break;
            default: row << QVariant(q.text(i)); break;
            }
        }
        out << row;
    }
    return out;
}

// The first column of the only row.
inline QVariant value(sqlite3* db, const QString& sql) {
    const auto r = rows(db, sql);
    if (r.size() != 1 || r[0].isEmpty()) throw std::runtime_error("expected one row: " + sql.toStdString());
    return r[0][0];
}

// The error message of running sql, or empty when it succeeds.
inline QString errorOf(sqlite3* db, const QString& sql) {
    try {
        rows(db, sql);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// A host database file with the schema, role KORVA_USER (password "segredo-papel")
// and two users: KORVA (companies 1, 2) and ANA (company 2), password "senha".
class HostDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("host.db"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &db), SQLITE_OK);
        Schema::create(db);
        const QString role = Passwords::hash(QStringLiteral("segredo-papel"), kFastIterations);
        const QString user = Passwords::hash(QStringLiteral("senha"), kFastIterations);
        exec(db, QStringLiteral("INSERT INTO \"KORVA.PAPEL\" VALUES ('KORVA_USER', '%1');"
                                "INSERT INTO \"KORVA.USUARIO\" VALUES ('KORVA', '%2'), ('ANA', '%2');"
                                "INSERT INTO \"KORVA.USUARIO_EMPRESA\" VALUES ('KORVA', 1), ('KORVA', 2), ('ANA', 2);")
                     .arg(role, user));
        ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    }

    HostConnection open(const QString& user = QStringLiteral("KORVA")) { return HostConnection::open(path_, user); }

    QTemporaryDir dir_;
    QString path_;
};

}  // namespace hostdb::test
