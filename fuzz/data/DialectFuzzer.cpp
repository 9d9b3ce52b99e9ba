// libFuzzer target: one input is one statement as the library would hand it to
// the data layer. It goes through the Oracle dialect's translation, then through
// a query on a host database in memory (schema, host functions, a few rows):
// prepare, bind, run and read every field. A database error with its ORA code
// is a fine answer; a crash, a sanitizer report, an exception of any other
// kind, an error without a code or a hang is a finding.

#include "hostdb/HostFunctions.h"
#include "hostdb/Schema.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/Database.h"
#include "platform/data/OracleDialect.h"
#include "platform/data/TempQuery.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Enough for any statement of the report, and a bound on the work per input.
constexpr int kMaxProgressCalls = 2000;  // of 1000 virtual-machine steps each
constexpr int kMaxRowsRead = 200;

int progressCalls = 0;

int stopLongRuns(void*) { return ++progressCalls > kMaxProgressCalls ? 1 : 0; }

// No file of any kind: the database lives in memory and may attach nothing.
int authorize(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

void execOrDie(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "fuzzer setup failed: %s\n%s\n", error ? error : "?", sql);
        std::abort();
    }
}

struct Host {
    sqlite3* db = nullptr;
    std::unique_ptr<korva::data::Database> database;

    Host() {
        if (sqlite3_open_v2("/fuzz.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "memdb") != SQLITE_OK) std::abort();
        sqlite3_set_authorizer(db, authorize, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000000);
        sqlite3_progress_handler(db, 1000, stopLongRuns, nullptr);
        hostdb::Schema::create(db);
        execOrDie(db, R"(
            INSERT INTO "KORVA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Alfa Alimentos Ltda.'), (2, 'Beta');
            INSERT INTO "KORVA.USUARIO_EMPRESA" (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1), ('KORVA', 2);
            INSERT INTO "KORVA.MENSAGEM_ERRO" (CODIGO, MENSAGEM) VALUES ('ORA-00942', 'Tabela inexistente');
            INSERT INTO "KORVA_FIN.CONTA_CORRENTE" (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, CONTA_CAIXA,
                ATIVA, NUMERO_CONTA, DIGITO, NOME, SALDO_INICIAL)
              VALUES (1, 1, 1, 1, 'S', 10, NULL, 'Caixa', 10.5), (2, 1, 1, 0, 'S', 5501, '7', 'Banco', -1234.25);
            INSERT INTO "KORVA_FIN.MOVIMENTO_BANCARIO" (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA,
                TIPO_MOVIMENTO, VALOR) VALUES (1, 1, 45000, 'C', 100), (2, 1, 45001.5, 'D', 0.1), (3, 2, 45002, 'C', 1e15);
            INSERT INTO "KORVA_FIN.TITULO_RECEBER" (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, NUMERO_TITULO,
                DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (1, 1, 1, 'T-1', 45000, 45030, 250.75), (2, 2, 1, 'T-2', 45010, NULL, 3);
        )");
        hostdb::Schema::createSessionObjects(db, QStringLiteral("KORVA"));
        hostdb::HostFunctions::install(db, QStringLiteral("KORVA"));
        database = std::make_unique<korva::data::Database>(QStringLiteral("Data_Base"));
        database->attachHandle(db);
    }
    ~Host() {
        database.reset();
        hostdb::HostFunctions::release(db);
        sqlite3_close_v2(db);
    }
};

Host* host = nullptr;

// Every bind variable gets a value; its kind follows its name, so that the
// corpus can reach each of them.
void bindAll(korva::data::Query& q) {
    for (int i = 0; i < q.paramCount(); ++i) {
        korva::data::Param& p = q.param(i);
        const QString& name = p.name();
        if (name.startsWith(u'D')) p.setAsDate(45292.5);
        else if (name.startsWith(u'N') || name.at(0).isDigit()) p.setAsFloat(-12.5);
        else if (name.startsWith(u'I')) p.setAsInteger(7);
        else p.setAsString(QStringLiteral("Ação'\""));
    }
}

void readRow(korva::data::Query& q) {
    for (int i = 0; i < q.fieldCount(); ++i) {
        const korva::data::Field& f = q.field(i);
        f.asString();
        f.value();
        if (f.kind() == korva::data::Field::Date) f.asDateTime();
        else if (f.kind() != korva::data::Field::Text && f.kind() != korva::data::Field::Blob) f.asLargeInt();
    }
}

void run(const QString& sql) {
    korva::data::TempQuery q;
    q->setSqlText(sql);
    bindAll(*q);
    static const QRegularExpression rows(QStringLiteral("^\\s*(\\(\\s*)*(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (rows.match(sql).hasMatch()) {
        q->open();
        for (int n = 0; !q->eof() && n < kMaxRowsRead; ++n, q->next()) readRow(*q);
    } else {
        q->execSql();
    }
}

// Every error of the database reaches the user with an Oracle code; the only
// other text is the client library's own "Error creating cursor handle".
void checkCode(const korva::app::DatabaseError& e) {
    if (e.message().startsWith(QLatin1String("ORA-")) || e.message() == QLatin1String("Error creating cursor handle")) return;
    std::fprintf(stderr, "database error without an ORA code: %s\n", e.message().toUtf8().constData());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    host = new Host;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        korva::data::OracleDialect::translate(sql, [](const QString& name) { return name.startsWith(QLatin1String("KORVA")); });
    } catch (const korva::app::DatabaseError& e) {
        checkCode(e);
    }
    // The server's target too: the same refusals, never a crash or a runaway translation.
    try {
        const korva::data::OracleDialect::Catalog catalog{[](const QString& name) { return name.startsWith(QLatin1String("KORVA")); },
                                                          [](const QString& name) { return name.endsWith(QLatin1String("CLAUSULA_IN")); }};
        korva::data::OracleDialect::translate(sql, korva::data::OracleDialect::Target::PostgreSQL, catalog);
    } catch (const korva::app::DatabaseError& e) {
        checkCode(e);
    }

    // Whatever the statement changes is undone before the next one.
    progressCalls = 0;
    execOrDie(host->db, "SAVEPOINT fuzz");
    try {
        run(sql);
    } catch (const korva::app::DatabaseError& e) {
        checkCode(e);
    } catch (const korva::app::Exception&) {
        // The data layer's own refusals (a closed dataset, a missing parameter).
    }
    if (sqlite3_get_autocommit(host->db)) {
        // The statement ended the transaction (COMMIT, ROLLBACK): start from a fresh database.
        delete host;
        host = new Host;
    } else {
        execOrDie(host->db, "ROLLBACK TO fuzz; RELEASE fuzz");
    }
    return 0;
}
