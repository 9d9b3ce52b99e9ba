/*
 * Tests the DatabaseRoutines helpers against a library synchronised with a test host database. The
 * helpers covered are company name and logo lookups, the session company, the server clock, and
 * writing and deleting keyed values in KORVA.CLAUSULA_IN. SetUp syncs, so every test starts
 * connected. addCompany inserts company rows, and clausula reads the list back through the host
 * handle. Several tests switch the library's FormatSettings to comma decimals and restore a saved
 * copy. Two tests detach the handle and install a connector that throws, which shows whether a
 * path asks nothing of the database or absorbs its failure.
 */
#include "src/LibraryFixture.h"

#include "hostdb/HostDbFixture.h"

#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"
#include "src/host/DatabaseRoutines.h"

#include <QBuffer>
#include <QImage>

using namespace fin080;
using korva::app::Exception;

namespace {

class DatabaseRoutinesTest : public fin080::test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        sync();
    }
    void addCompany(int code, const QString& name) {
        // The name is spliced between single quotes, so the names passed here contain no quote.
        exec(QStringLiteral("INSERT INTO \"KORVA_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (%1, '%2')").arg(code).arg(name));
    }
    QList<QVariantList> clausula() {
        // ORDER BY rowid gives insertion order, so r[i] is the i-th GravaClausulaIn call; columns
        // are 0 CHAVE, 1 NUMERO, 2 DATA, 3 CARACTER.
        return hostdb::test::rows(hostHandle(), "SELECT CHAVE, NUMERO, DATA, CARACTER FROM \"KORVA.CLAUSULA_IN\" ORDER BY rowid");
    }
};

TEST_F(DatabaseRoutinesTest, NomeEmpresaCapitalisesPlainLettersOnly) {
    addCompany(1, "indústria de calçados são joão ltda");
    // Only unaccented letters are upper-cased: "indústria" becomes "INDúSTRIA". Code 99 matches no
    // row and yields an empty string rather than an exception.
    EXPECT_EQ(DatabaseRoutines::NomeEmpresa(1), "INDúSTRIA DE CALçADOS SãO JOãO LTDA");
    EXPECT_EQ(DatabaseRoutines::NomeEmpresa(99), "");
}

TEST_F(DatabaseRoutinesTest, NomeEmpresaOfAllCompaniesAsksNothing) {
    database().detachHandle();
    // Any attempt to reach the database now throws, so both results below must come without a
    // query.
    database().setConnector([](const korva::data::Database&) -> sqlite3* { throw Exception("no query expected"); });
    EXPECT_EQ(DatabaseRoutines::NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(DatabaseRoutines::NomeEmpresa(-5), "<Todas>");
}

TEST_F(DatabaseRoutinesTest, EmpresaAtualIsTheSessionCompany) {
    const Variant v = DatabaseRoutines::EmpresaAtual();
    EXPECT_EQ(v.type(), Variant::varInteger);
    // The fixture's session company is 1, returned as an integer Variant.
    EXPECT_EQ(v.toInt(), 1);
    exec("SELECT \"KORVA.PKG_KORVA.SET_EMPRESA\"(NULL)");
    // With the session company set to NULL, the routine returns 0 rather than a null Variant.
    EXPECT_EQ(DatabaseRoutines::EmpresaAtual().toInt(), 0) << "no company reads as 0";
}

TEST_F(DatabaseRoutinesTest, DataHoraServidorIsTheServersClockNotTheWorkstations) {
    const double real = korva::app::OleDate::fromDateTime(QDateTime::currentDateTime());
    // OLE dates count days, so 0.5 is twelve hours. The result must still fall within one minute
    // (1/1440 day) of the real time, so it cannot come from the local clock.
    korva::app::Clock::setSource([real] { return real - 0.5; });  // twelve hours behind
    EXPECT_NEAR(DatabaseRoutines::DataHoraServidor(), real, 1.0 / 1440);
}

TEST_F(DatabaseRoutinesTest, GravaClausulaInChoosesTheColumnByKind) {
    // Deleting a key that has no rows must not throw.
    DatabaseRoutines::ApagaClausulaIn(1);
    // Text kinds (string, ustring) go to CARACTER with NUMERO null. Numeric kinds (real, integer,
    // byte) go to NUMERO with CARACTER null.
    DatabaseRoutines::GravaClausulaIn(1, Variant::string("X"));
    DatabaseRoutines::GravaClausulaIn(1, Variant::ustring("Y"));
    DatabaseRoutines::GravaClausulaIn(2, Variant::real(12.5));
    DatabaseRoutines::GravaClausulaIn(2, Variant::integer(7));
    DatabaseRoutines::GravaClausulaIn(2, Variant::byte(255));
    const auto r = clausula();
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0][3].toString(), "X");
    EXPECT_TRUE(r[0][1].isNull());
    EXPECT_EQ(r[1][3].toString(), "Y");
    EXPECT_EQ(r[2][1].toDouble(), 12.5);
    EXPECT_TRUE(r[2][3].isNull());
    EXPECT_EQ(r[3][1].toDouble(), 7.0);
    EXPECT_EQ(r[4][1].toDouble(), 255.0);
    // Two rows of key 1 go and three of key 2 stay: 5 - 2 = 3.
    DatabaseRoutines::ApagaClausulaIn(1);
    EXPECT_EQ(clausula().size(), 3) << "only key 1 is deleted";
}

TEST_F(DatabaseRoutinesTest, GravaClausulaInWritesNumbersWithTheWorkstationsDecimalComma) {
    korva::app::FormatSettings& fs = korva::app::FormatSettings::library();
    const korva::app::FormatSettings saved = fs;
    // With these separators the workstation's text of 12.5 is "12,5". The column must still hold
    // the double 12.5.
    fs.decimalSeparator = u',';
    fs.thousandSeparator = u'.';
    DatabaseRoutines::GravaClausulaIn(3, Variant::real(12.5));
    DatabaseRoutines::GravaClausulaIn(3, Variant::real(-0.25));
    // Restored before the ASSERT below, which returns early on failure, so later tests never
    // inherit the comma settings.
    fs = saved;
    const auto r = clausula();
    ASSERT_EQ(r.size(), 2);
    // Double, not String, shows the column holds a real rather than the formatted text.
    EXPECT_EQ(r[0][1].typeId(), QMetaType::Double);
    EXPECT_EQ(r[0][1].toDouble(), 12.5);
    EXPECT_EQ(r[1][1].toDouble(), -0.25);
    EXPECT_THROW(exec("INSERT INTO \"KORVA.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (3, '1,2,3')"), std::runtime_error);
    EXPECT_THROW(exec("INSERT INTO \"KORVA.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (3, 'X')"), std::runtime_error);
    EXPECT_EQ(clausula().size(), 2) << "a refused value writes nothing";
}

// The text reaches the column as the column's type, so that a list read through
// an IN subquery matches values of that type.
TEST_F(DatabaseRoutinesTest, GravaClausulaInStoresDatesAndSinglesAsTheColumnsType) {
    korva::app::FormatSettings& fs = korva::app::FormatSettings::library();
    const korva::app::FormatSettings saved = fs;
    fs.decimalSeparator = u',';
    fs.thousandSeparator = u'.';
    const double marco = korva::app::OleDate::fromDate(QDate(2023, 3, 15));
    const double comHora = korva::app::OleDate::fromDateTime(QDateTime(QDate(2023, 3, 16), QTime(14, 30, 0)));
    DatabaseRoutines::GravaClausulaIn(4, Variant::date(marco));
    DatabaseRoutines::GravaClausulaIn(4, Variant::date(comHora));
    DatabaseRoutines::GravaClausulaIn(5, Variant::single(0.1f));
    DatabaseRoutines::GravaClausulaIn(5, Variant::single(-1234.5f));
    fs = saved;
    const auto r = clausula();
    ASSERT_EQ(r.size(), 4);
    // A date without a time comes back exactly. The one with 14:30 is allowed 1e-9 day, about 86
    // microseconds.
    EXPECT_EQ(r[0][2].toDouble(), marco) << r[0][2].toString().toStdString();
    EXPECT_NEAR(r[1][2].toDouble(), comHora, 1e-9);
    // 0.1f widened to double would be about 0.10000000149, so equality with 0.1 shows the stored
    // value is 0.1 itself.
    EXPECT_EQ(r[2][1].toDouble(), 0.1) << "a single keeps its own precision";
    EXPECT_EQ(r[3][1].toDouble(), -1234.5);
    // These queries go through the library's connection, in the form its queries use. Each counts
    // 1 only if the stored value equals a real date or the literal 0.1.
    EXPECT_EQ(libraryValue("SELECT COUNT(*) FROM DUAL WHERE TO_DATE('2023-03-15', 'YYYY-MM-DD') IN "
                           "(SELECT CI.DATA FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 4)").toInt(), 1);
    EXPECT_EQ(libraryValue("SELECT COUNT(*) FROM DUAL WHERE 0.1 IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)").toInt(), 1);
    // The database refuses a text that is no date of its format, and writes nothing.
    for (const char* bad : {"31/02/2026", "15/12/26", "2023-03-15", "hoje", "15/03/2023 25:00:00"})
        EXPECT_THROW(exec(QStringLiteral("INSERT INTO \"KORVA.CLAUSULA_IN\" (CHAVE, DATA) VALUES (6, '%1')").arg(QLatin1String(bad))),
                     std::runtime_error) << bad;
    // Still the four rows written above.
    EXPECT_EQ(clausula().size(), 4);
}

// Every kind reaches its column as that column's type on every engine, so that a
// list read through an IN subquery matches: a server takes no number or date from
// the workstation's text of it.
class ClausulaInEnginesTest : public hostdb::test::OnEngines<DatabaseRoutinesTest> {};

// Runs once per engine (see KORVA_ON_BOTH_ENGINES). 1234.5 also exercises the thousands separator:
// its comma-style text would be "1.234,5".
TEST_P(ClausulaInEnginesTest, EachKindIsFoundThroughAnInSubquery) {
    korva::app::FormatSettings& fs = korva::app::FormatSettings::library();
    const korva::app::FormatSettings saved = fs;
    fs.decimalSeparator = u',';
    fs.thousandSeparator = u'.';
    const double marco = korva::app::OleDate::fromDate(QDate(2023, 3, 15));
    // Empties key 8 first so the final count of five holds.
    DatabaseRoutines::ApagaClausulaIn(8);
    DatabaseRoutines::GravaClausulaIn(8, Variant::real(1234.5));
    DatabaseRoutines::GravaClausulaIn(8, Variant::integer(7));
    DatabaseRoutines::GravaClausulaIn(8, Variant::single(0.1f));
    DatabaseRoutines::GravaClausulaIn(8, Variant::date(marco));
    DatabaseRoutines::GravaClausulaIn(8, Variant::string("X"));
    fs = saved;
    const struct {
        const char* value;
        const char* column;
    } cases[] = {{"1234.5", "NUMERO"}, {"7", "NUMERO"}, {"0.1", "NUMERO"}, {"TO_DATE('2023-03-15', 'YYYY-MM-DD')", "DATA"}, {"'X'", "CARACTER"}};
    for (const auto& c : cases)
        EXPECT_EQ(libraryValue(QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE %1 IN (SELECT CI.%2 FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 8)")
                                   .arg(QLatin1String(c.value), QLatin1String(c.column)))
                      .toInt(),
                  1)
            << c.value;
    // Five writes give five rows, none merged or dropped.
    EXPECT_EQ(libraryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 8")).toInt(), 5);
}

KORVA_ON_BOTH_ENGINES(ClausulaInEnginesTest);

TEST_F(DatabaseRoutinesTest, GravaClausulaInRefusesOtherKindsBeforeWriting) {
    // int64 and oleStr are refused although integer and string are accepted. Each refused kind
    // raises the same message.
    for (const Variant& v : {Variant::boolean(true), Variant::int64(5), Variant::oleStr("X"), Variant::empty(), Variant::null()}) {
        try {
            DatabaseRoutines::GravaClausulaIn(1, v);
            ADD_FAILURE() << "type " << v.type() << " accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Tipo de dado inválido!");
        }
    }
    // The empty table shows the kind is checked before any insert.
    EXPECT_TRUE(clausula().isEmpty());
}

TEST_F(DatabaseRoutinesTest, LogotipoEmpresaNeverRaises) {
    // A missing row, a NULL picture and bytes that are no image all give nullptr instead of
    // raising.
    EXPECT_EQ(DatabaseRoutines::LogotipoEmpresa(), nullptr) << "no company row";
    addCompany(1, "Empresa");
    EXPECT_EQ(DatabaseRoutines::LogotipoEmpresa(), nullptr) << "null picture";
    exec("UPDATE \"KORVA_FIS.EMPRESA\" SET LOGOTIPO = x'00010203'");
    EXPECT_EQ(DatabaseRoutines::LogotipoEmpresa(), nullptr) << "unreadable picture";

    // A real 8x4 PNG is built in memory and bound as a blob through a prepared statement.
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the buffer goes.
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(hostHandle(), "UPDATE \"KORVA_FIS.EMPRESA\" SET LOGOTIPO = ?", -1, &stmt, nullptr);
    sqlite3_bind_blob(stmt, 1, png.constData(), int(png.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    const auto image = DatabaseRoutines::LogotipoEmpresa();
    ASSERT_NE(image, nullptr);
    // The decoded image keeps its 8x4 size.
    EXPECT_EQ(image->size(), QSize(8, 4));

    database().detachHandle();
    // Even when opening the database throws, the routine returns nullptr.
    database().setConnector([](const korva::data::Database&) -> sqlite3* { throw Exception("offline"); });
    EXPECT_EQ(DatabaseRoutines::LogotipoEmpresa(), nullptr) << "a database error";
}

}  // namespace
