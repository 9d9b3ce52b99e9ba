/*
 * Tests BoletoJsonWriter at two levels. jsonValue turns one QVariant into a JSON literal according
 * to the TJSONTipoCampo it is given, and throws std::invalid_argument when the value cannot be
 * read as that type. write walks a MappingList built by BoletoMappings and asks a Row callback for
 * each entry's field. Rows come from rowOf, so a field that is absent or null reads as an invalid
 * QVariant, and write leaves such fields out of the object.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

#include "src/services/BoletoJsonWriter.h"
#include "src/services/BoletoMappings.h"

using namespace korva::services;

namespace {

// Wraps a fixed map as a Row. The lambda copies the hash, so the Row stays valid after the
// caller's temporary is gone. QHash::value hands back an invalid QVariant for any field not
// listed.
BoletoJsonWriter::Row rowOf(const QHash<QString, QVariant>& values) {
    return [values](const QString& field) { return values.value(field); };
}

}  // namespace

TEST(BoletoJsonWriter, WritesEachValueAsItsTypeSays) {
    // Each case pairs an input with the exact bytes expected. Money is written with two decimals
    // (7 gives 7.00) and rounds 1.005 up to 1.01 even though a double holds it just under 1.005. A
    // comma is taken as the decimal mark (10,456 gives 10.46). In 45000.75 the fraction is the
    // time: .75 of 24 hours is 18:00, which tpDate drops.
    const struct { QVariant value; TJSONTipoCampo type; const char* json; } cases[] = {
        {QStringLiteral("Rua \"A\"\n"), TJSONTipoCampo::tpString, R"("Rua \"A\"\n")"},
        {1234.5, TJSONTipoCampo::tpMoney, "1234.50"},
        {1.005, TJSONTipoCampo::tpMoney, "1.01"},
        {QStringLiteral("10,456"), TJSONTipoCampo::tpMoney, "10.46"},
        {7, TJSONTipoCampo::tpMoney, "7.00"},
        {0.1 + 0.2, TJSONTipoCampo::tpNumeric, "0.3"},
        {QStringLiteral("42"), TJSONTipoCampo::tpInteger, "42"},
        {true, TJSONTipoCampo::tpBoolean, "true"},
        {QStringLiteral("N"), TJSONTipoCampo::tpBoolean, "false"},
        {0, TJSONTipoCampo::tpBoolean, "false"},
        {QDate(2024, 3, 5), TJSONTipoCampo::tpDate, R"("2024-03-05")"},
        {45000.75, TJSONTipoCampo::tpDate, R"("2023-03-15")"},
        {45000.75, TJSONTipoCampo::tpDateTime, R"("2023-03-15T18:00:00")"},
        {QStringLiteral("05/03/2024"), TJSONTipoCampo::tpDate, R"("2024-03-05")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoletoJsonWriter::jsonValue(c.value, c.type, QStringLiteral("F")), QByteArray(c.json)) << c.json;
}

TEST(BoletoJsonWriter, RefusesValuesThatDoNotFit) {
    // Each value cannot be read as its type: text that is not a number, a fraction given as an
    // integer, a boolean form not accepted (2 fails although 0 passes), a February 31st, and NaN.
    const struct { QVariant value; TJSONTipoCampo type; } cases[] = {
        {QStringLiteral("abc"), TJSONTipoCampo::tpMoney},  {QStringLiteral("1.5"), TJSONTipoCampo::tpInteger},
        {QStringLiteral("talvez"), TJSONTipoCampo::tpBoolean}, {2, TJSONTipoCampo::tpBoolean},
        {QStringLiteral("31/02/2024"), TJSONTipoCampo::tpDate}, {std::nan(""), TJSONTipoCampo::tpNumeric},
    };
    for (const auto& c : cases)
        EXPECT_THROW(BoletoJsonWriter::jsonValue(c.value, c.type, QStringLiteral("F")), std::invalid_argument)
            << c.value.toString().toStdString();
}

TEST(BoletoJsonWriter, WritesARowByTheTituloList) {
    BoletoMappings m;
    m.build();
    // DATA_VENCIMENTO is typed tpString in the titulo list, so its date text passes through
    // unchanged. CEP is null, so four keys remain.
    const QByteArray json = BoletoJsonWriter::write(*m.CamposTitulo(), rowOf({
        {"VALOR", 1500.5},
        {"NOME_CLIENTE", QStringLiteral("José da Silva")},
        {"COMPLEMENTO_CEDENTE", QStringLiteral("Sala 2")},
        {"DATA_VENCIMENTO", QStringLiteral("10/05/2024")},
        {"CEP", QVariant()},  // null: left out
    }));
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(json, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    EXPECT_EQ(o.size(), 4);
    // Checked on the raw bytes because parsing would turn 1500.50 into the double 1500.5 and hide
    // the trailing zero.
    EXPECT_TRUE(json.contains("\"TituloValor\":1500.50"));
    EXPECT_EQ(o.value("SacadoNome").toString(), QStringLiteral("José da Silva"));
    EXPECT_EQ(o.value("SacadoEnderecoComplemento").toString(), QLatin1String("Sala 2"));
    EXPECT_EQ(o.value("TituloDataVencimento").toString(), QLatin1String("10/05/2024"));  // typed as text
}

TEST(BoletoJsonWriter, ListsKeyedByTheApiFieldReadTheFieldOfThatName) {
    BoletoMappings m;
    m.build();
    // In this list the key is the API field itself, so the row is asked for ConvenioNumero rather
    // than a dataset column. The other twelve fields read as null and are left out. "S" is
    // accepted as true.
    const QByteArray json = BoletoJsonWriter::write(*m.CamposConvenio(), rowOf({
        {"ConvenioNumero", QStringLiteral("123")},
        {"ConvenioUtilizaVan", QStringLiteral("S")},
        {"Conta", 9},
    }));
    EXPECT_EQ(json, QByteArray(R"({"ConvenioNumero":"123","ConvenioUtilizaVan":true,"Conta":9})"));
    // A value that fails its type aborts the whole write with the same exception jsonValue throws.
    EXPECT_THROW(BoletoJsonWriter::write(*m.CamposConvenio(), rowOf({{"Conta", QStringLiteral("x")}})),
                 std::invalid_argument);
}
