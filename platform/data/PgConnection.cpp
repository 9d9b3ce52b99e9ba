#include "platform/data/PgConnection.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/ErrorMapping.h"
#include "platform/data/OracleDialect.h"
#include "platform/data/PgCursor.h"
#include "platform/data/PgDialect.h"

#include <QUrl>
#include <libpq-fe.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <unordered_map>

namespace korva::data {
namespace {

QByteArray firstWord(const QByteArray& sql) {
    int i = 0;
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\n' || sql[i] == '\t' || sql[i] == '\r')) ++i;
    int j = i;
    while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j]))) ++j;
    return sql.mid(i, j - i).toUpper();
}

// Transaction control of the statement's own: never under a savepoint of ours.
bool controlsTransaction(const QByteArray& word) {
    return word == "SAVEPOINT" || word == "ROLLBACK" || word == "COMMIT" || word == "RELEASE" || word == "BEGIN" || word == "END" ||
           word == "START" || word == "ABORT";
}

void discard(pg_conn* conn, const char* sql) { PQclear(PQexec(conn, sql)); }

// The names of a search path ("$user", public, "x") as PostgreSQL reads them.
QStringList pathNames(const QString& path) {
    QStringList names;
    for (QString part : path.split(u',')) {
        part = part.trimmed();
        if (part.startsWith(u'"') && part.endsWith(u'"') && part.size() >= 2) names << part.mid(1, part.size() - 2);
        else names << part.toLower();
    }
    return names;
}

// The settings changed on attach, per session, with how many of this code's
// Connections work on it: the last one to leave puts them back.
struct Attached {
    int count = 0;
    std::vector<std::pair<QByteArray, QByteArray>> restore;
};
std::mutex attachedMutex;
std::unordered_map<pg_conn*, Attached>& attached() {
    static std::unordered_map<pg_conn*, Attached> map;
    return map;
}

}  // namespace

bool PgConnection::isUrl(const QString& target) {
    return target.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           target.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString PgConnection::withoutPassword(const QString& url) {
    QUrl u(url);
    if (!u.isValid()) return QStringLiteral("postgresql://...");
    u.setPassword(QString());
    return u.toString();
}

pg_conn* PgConnection::connect(const QString& url) {
    if (!isUrl(url)) throw app::DatabaseError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    const QByteArray target = url.toUtf8();
    const char* keywords[] = {"dbname", "client_encoding", "application_name", "connect_timeout", nullptr};
    const char* values[] = {target.constData(), "UTF8", "korva", "15", nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (conn && PQstatus(conn) == CONNECTION_OK) return conn;
    const QString why = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("out of memory");
    PQfinish(conn);
    const QString where = withoutPassword(url);
    if (why.contains(QLatin1String("password")) || why.contains(QLatin1String("authentication")))
        throw app::DatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied (%1)").arg(where));
    if (why.contains(QLatin1String("does not exist")))
        throw app::DatabaseError(QStringLiteral("ORA-12514: TNS:listener does not currently know of service requested (%1)").arg(where));
    if (why.contains(QLatin1String("refused")) || why.contains(QLatin1String("could not connect")) || why.contains(QLatin1String("timeout")))
        throw app::DatabaseError(QStringLiteral("ORA-12541: TNS:no listener (%1)").arg(where));
    throw app::DatabaseError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)").arg(where));
}

PgConnection::PgConnection(pg_conn* conn) : Connection(DatabaseHandle(conn)), conn_(conn) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) throw app::DatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE"));
    {
        std::lock_guard lock(attachedMutex);
        if (attached()[conn_].count++ > 0) return;  // set up by another of ours already
    }
    try {
        if (PgDialect::installedVersion(conn_) < PgDialect::kVersion)
            throw app::DatabaseError(QStringLiteral(
                "ORA-00942: table or view does not exist (the database lacks the Oracle dialect's schema ORA: create the host objects "
                "with korva-host init-db)"));
        setSession();
    } catch (...) {
        std::lock_guard lock(attachedMutex);
        attached().erase(conn_);
        throw;
    }
    std::lock_guard lock(attachedMutex);
    attached()[conn_].restore = std::move(restore_);
}

PgConnection::~PgConnection() {
    {
        std::lock_guard lock(attachedMutex);
        auto it = attached().find(conn_);
        if (it == attached().end()) return;
        if (--it->second.count > 0) return;
        restore_ = std::move(it->second.restore);
        attached().erase(it);
    }
    restoreSession();
}

void PgConnection::setSession() {
    if (QByteArray(PQparameterStatus(conn_, "client_encoding")) != "UTF8") {
        restore_.emplace_back("client_encoding", PQparameterStatus(conn_, "client_encoding"));
        if (PQsetClientEncoding(conn_, "UTF8") != 0) throw ErrorMapping::pgError(nullptr, conn_);
    }
    PGresult* r = run("SELECT current_setting('search_path'), current_setting('DateStyle'), "
                      "current_setting('standard_conforming_strings'), current_setting('bytea_output')");
    const QString path = QString::fromUtf8(PQgetvalue(r, 0, 0));
    const QByteArray dateStyle = PQgetvalue(r, 0, 1), conforming = PQgetvalue(r, 0, 2), bytea = PQgetvalue(r, 0, 3);
    PQclear(r);
    std::vector<std::pair<QByteArray, QByteArray>> wanted;
    // The dialect's operators (date plus days) are found through the search path.
    if (!pathNames(path).contains(QStringLiteral("ora")))
        wanted.emplace_back("search_path", (path.trimmed().isEmpty() ? QStringLiteral("ora") : path + QStringLiteral(", ora")).toUtf8());
    if (!dateStyle.startsWith("ISO")) wanted.emplace_back("DateStyle", "ISO, YMD");
    if (conforming != "on") wanted.emplace_back("standard_conforming_strings", "on");
    if (bytea != "hex") wanted.emplace_back("bytea_output", "hex");
    const QByteArray old[] = {path.toUtf8(), dateStyle, conforming, bytea};
    for (const auto& [name, value] : wanted) {
        Params p;
        p.types = {25, 25};
        p.values = {name, value};
        p.nulls = {false, false};
        p.formats = {0, 0};
        PQclear(run("SELECT set_config($1, $2, false)", &p));
        const int which = name == "search_path" ? 0 : name == "DateStyle" ? 1 : name == "standard_conforming_strings" ? 2 : 3;
        restore_.emplace_back(name, old[which]);
    }
}

void PgConnection::restoreSession() {
    if (PQstatus(conn_) != CONNECTION_OK) return;
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) {
        try {
            if (it->first == "client_encoding") {
                PQsetClientEncoding(conn_, it->second.constData());
                continue;
            }
            Params p;
            p.types = {25, 25};
            p.values = {it->first, it->second};
            p.nulls = {false, false};
            p.formats = {0, 0};
            PQclear(run("SELECT set_config($1, $2, false)", &p));
        } catch (const std::exception&) {
            // A connection in a failed transaction keeps our settings until it ends.
        }
    }
    restore_.clear();
}

QByteArray PgConnection::cursorName() {
    // The host and a plug-in may each carry this code and share the session, and
    // several Connections of one copy may work on it: numbered across them all.
    static const QByteArray copy = QByteArray::number(quintptr(&cursorNameMarker()), 36);
    static std::atomic<quint64> serial{0};
    return "ora_cursor_" + copy + '_' + QByteArray::number(++serial);
}

const int& PgConnection::cursorNameMarker() {
    static const int marker = 0;
    return marker;
}

void PgConnection::loadCatalog() {
    QSet<QString> functions, tables;
    PGresult* r = run(
        "SELECT upper(n.nspname) || '.' || upper(replace(p.proname, '$', '.')) FROM pg_proc p "
        "JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema', 'ora') AND n.nspname NOT LIKE 'pg\\_%'");
    for (int i = 0; i < PQntuples(r); ++i) functions.insert(QString::fromUtf8(PQgetvalue(r, i, 0)));
    PQclear(r);
    r = run("SELECT upper(c.relname) FROM pg_class c WHERE c.relnamespace = pg_my_temp_schema() "
            "AND c.relkind IN ('r', 'v', 'p') AND c.relname LIKE '%.%'");
    for (int i = 0; i < PQntuples(r); ++i) tables.insert(QString::fromUtf8(PQgetvalue(r, i, 0)));
    PQclear(r);
    functions_ = std::move(functions);
    sessionTables_ = std::move(tables);
}

bool PgConnection::hasFunction(const QString& upperName) {
    if (!functions_) loadCatalog();
    return functions_->contains(upperName.toUpper());
}

bool PgConnection::isSessionTable(const QString& upperName) {
    if (!functions_) loadCatalog();
    return sessionTables_.contains(upperName.toUpper());
}

void PgConnection::refreshCatalog() {
    functions_.reset();
    sessionTables_.clear();
    translations_.clear();
}

std::shared_ptr<const Translation> PgConnection::translate(const QString& oracleSql) {
    if (auto it = translations_.constFind(oracleSql); it != translations_.cend()) return *it;
    const OracleDialect::Catalog catalog{[this](const QString& name) { return hasFunction(name); },
                                         [this](const QString& name) { return isSessionTable(name); }};
    auto t = std::make_shared<const Translation>(OracleDialect::translate(oracleSql, OracleDialect::Target::PostgreSQL, catalog));
    if (t->cacheable) {
        if (translations_.size() >= kMaxTranslations) translations_.clear();
        translations_.insert(oracleSql, t);
    }
    return t;
}

std::unique_ptr<Cursor> PgConnection::prepare(const Translation& translation, size_t index, Use use) {
    const QStringList parameters = index < translation.parameters.size() ? translation.parameters[index] : QStringList();
    return std::make_unique<PgCursor>(*this, translation.statements.at(index), parameters, use);
}

bool PgConnection::inTransaction() {
    const PGTransactionStatusType status = PQtransactionStatus(conn_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void PgConnection::exec(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        const app::DatabaseError error = ErrorMapping::pgError(r, conn_);
        PQclear(r);
        throw error;
    }
    PQclear(r);
}

pg_result* PgConnection::guarded(const QByteArray& word, const std::function<pg_result*()>& statement) {
    if (PQstatus(conn_) != CONNECTION_OK) throw ErrorMapping::pgError(nullptr, conn_);
    // As on Oracle (and SQLite), a savepoint opens the transaction it belongs to.
    if (word == "SAVEPOINT" && !inTransaction()) exec("BEGIN");
    const bool guard = inTransaction() && !controlsTransaction(word);
    if (guard) exec("SAVEPOINT ora_statement");
    PGresult* r = statement();
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        if (guard && inTransaction()) discard(conn_, "RELEASE ora_statement");
        return r;
    }
    const app::DatabaseError error = ErrorMapping::pgError(r, conn_);
    PQclear(r);
    if (guard && inTransaction()) {
        // Like Oracle, a failing statement undoes itself and leaves the transaction going.
        discard(conn_, "ROLLBACK TO ora_statement");
        discard(conn_, "RELEASE ora_statement");
    }
    throw error;
}

pg_result* PgConnection::run(const QByteArray& sql, const Params* params) {
    return guarded(firstWord(sql), [&]() -> PGresult* {
        std::vector<const char*> values;
        std::vector<int> lengths;
        const int n = params ? int(params->values.size()) : 0;
        for (int i = 0; i < n; ++i) {
            values.push_back(params->nulls[size_t(i)] ? nullptr : params->values[size_t(i)].constData());
            lengths.push_back(int(params->values[size_t(i)].size()));
        }
        return PQexecParams(conn_, sql.constData(), n, n ? params->types.data() : nullptr, n ? values.data() : nullptr,
                            n ? lengths.data() : nullptr, n ? params->formats.data() : nullptr, 0);
    });
}

void PgConnection::inferTypes(const QByteArray& sql, Params& params) {
    const int n = int(params.types.size());
    auto describe = [&]() -> PGresult* {
        PGresult* r = PQprepare(conn_, "", sql.constData(), n, params.types.data());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) return r;
        PQclear(r);
        return PQdescribePrepared(conn_, "");
    };
    PGresult* r = nullptr;
    try {
        r = guarded(firstWord(sql), describe);
    } catch (const app::DatabaseError& e) {
        // "could not determine data type of parameter": what stands alone is a text.
        if (!e.message().contains(QLatin1String("could not determine data type"))) throw;
        for (unsigned& t : params.types)
            if (t == 0) t = 25;
        return;
    }
    for (int i = 0; i < n && i < PQnparams(r); ++i)
        if (params.types[size_t(i)] == 0) params.types[size_t(i)] = PQparamtype(r, i);
    PQclear(r);
}

void PgConnection::atomically(const std::function<void()>& body) {
    if (inTransaction()) {
        exec("SAVEPOINT ora_block");
        try {
            body();
        } catch (...) {
            discard(conn_, "ROLLBACK TO ora_block");
            discard(conn_, "RELEASE ora_block");
            throw;
        }
        exec("RELEASE ora_block");
        return;
    }
    exec("BEGIN");
    try {
        body();
    } catch (...) {
        discard(conn_, "ROLLBACK");
        throw;
    }
    exec("COMMIT");
}

void PgConnection::setRole(const Translation& translation) {
    const RoleCheck& check = roleCheck();
    if (!check) throw app::DatabaseError(QStringLiteral("ORA-01919: role '%1' does not exist").arg(translation.role.toUpper()));
    check(*this, translation.role, translation.password);
}

void PgConnection::begin() { exec("BEGIN"); }

void PgConnection::beginReadOnly() { exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }

void PgConnection::commit() { exec("COMMIT"); }

void PgConnection::rollback() {
    if (inTransaction()) exec("ROLLBACK");
}

}  // namespace korva::data
