/*
 * Checks that BoletoMappings::build fills five MappingLists of TDeDadosParaJSON entries and that
 * release frees them. Titulo and impressao entries use a dataset column as key and carry the API
 * name and JSON type. The cedente, conta and convenio lists are keyed by the API field, and their
 * objects carry only the type. TDeDadosParaJSON::liveCount is a process-wide count, so each test
 * compares against the value it read first. MappingList::setFreeHook runs as each entry is freed,
 * and a test that installs one must reset it afterwards, which FreeHookGuard does.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <stdexcept>

#include "src/services/BoletoMappings.h"

using namespace korva::services;

namespace {

// Clears the static hook on scope exit, including when an ASSERT ends the test early, so the
// throwing hook does not outlive this test.
struct FreeHookGuard {
    ~FreeHookGuard() { MappingList::setFreeHook({}); }
};

}  // namespace

TEST(BoletoMappings, BuildsTheFiveListsWithEveryEntryInOrder) {
    BoletoMappings m;
    m.build();
    // 58 + 1 + 11 + 10 + 15 = 95 entries, the number both release tests expect.
    EXPECT_EQ(m.CamposTitulo()->count(), 58);
    EXPECT_EQ(m.CamposImpressao()->count(), 1);
    EXPECT_EQ(m.CamposCedente()->count(), 11);
    EXPECT_EQ(m.CamposConta()->count(), 10);
    EXPECT_EQ(m.CamposConvenio()->count(), 15);

    const MappingList& t = *m.CamposTitulo();
    // Sample titulo entries by index. The key must equal the object's dataset column, and the API
    // name and type must match.
    const struct { int i; const char* key; const char* api; TJSONTipoCampo type; } titulo[] = {
        {0, "LOCAL_PAGAMENTO", "TituloLocalPagamento", TJSONTipoCampo::tpString},
        {3, "ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", TJSONTipoCampo::tpString},
        {11, "COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", TJSONTipoCampo::tpString},
        {13, "SacadoEnderecoPais", "SacadoEnderecoPais", TJSONTipoCampo::tpString},
        {18, "DATA_EMISSAO", "TituloDataEmissao", TJSONTipoCampo::tpString},
        {22, "VALOR", "TituloValor", TJSONTipoCampo::tpMoney},
        {25, "", "TituloCodDesconto", TJSONTipoCampo::tpString},
        {38, "DIAS_PROTESTO", "TituloPrazoProtesto", TJSONTipoCampo::tpString},
        {57, "", "TituloTipoCobranca", TJSONTipoCampo::tpString},
    };
    for (const auto& e : titulo) {
        SCOPED_TRACE(e.api);
        EXPECT_EQ(t.key(e.i), QLatin1String(e.key));
        EXPECT_EQ(t.object(e.i)->NomeColunaDataSet(), QLatin1String(e.key));
        EXPECT_EQ(t.object(e.i)->NomeColunaAPI(), QLatin1String(e.api));
        EXPECT_EQ(t.object(e.i)->TipoDoCampoJSON(), e.type);
    }
    int emptyKeys = 0, money = 0;
    for (int i = 0; i < t.count(); ++i) {
        // An entry counts only when the key and the object's column are both empty, so a key out
        // of step with its column would change the 26.
        emptyKeys += t.key(i).isEmpty() && t.object(i)->NomeColunaDataSet().isEmpty();
        money += t.object(i)->TipoDoCampoJSON() == TJSONTipoCampo::tpMoney;
    }
    EXPECT_EQ(emptyKeys, 26);
    EXPECT_EQ(money, 1);
    EXPECT_EQ(t.indexOf(QString()), 25);  // the first empty key: TituloCodDesconto
    EXPECT_EQ(t.indexOf(QStringLiteral("NAO_EXISTE")), -1);

    const MappingList& impressao = *m.CamposImpressao();
    EXPECT_EQ(impressao.key(0), QLatin1String("TIPO_IMPRESSAO_PLUGBOLETO"));
    EXPECT_EQ(impressao.object(0)->NomeColunaAPI(), QLatin1String("TipoImpressao"));
    EXPECT_EQ(impressao.object(0)->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);

    // Keyed by the API field: the object carries only the type.
    const struct { const MappingList* list; int i; const char* key; TJSONTipoCampo type; } keyed[] = {
        {m.CamposCedente(), 0, "CedenteRazaoSocial", TJSONTipoCampo::tpString},
        {m.CamposCedente(), 10, "CedenteEmail", TJSONTipoCampo::tpString},
        {m.CamposConta(), 8, "ContaValidacaoAtiva", TJSONTipoCampo::tpBoolean},
        {m.CamposConvenio(), 8, "Conta", TJSONTipoCampo::tpInteger},
        {m.CamposConvenio(), 9, "ConvenioDensidaDeRemessa", TJSONTipoCampo::tpInteger},
        {m.CamposConvenio(), 14, "ConvenioNossoNumeroBanco", TJSONTipoCampo::tpBoolean},
    };
    // For keyed lists the API name lives in the key, and the object's two name fields stay empty.
    for (const auto& e : keyed) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(e.list->key(e.i), QLatin1String(e.key));
        EXPECT_TRUE(e.list->object(e.i)->NomeColunaDataSet().isEmpty());
        EXPECT_TRUE(e.list->object(e.i)->NomeColunaAPI().isEmpty());
        EXPECT_EQ(e.list->object(e.i)->TipoDoCampoJSON(), e.type);
    }
}

TEST(BoletoMappings, ReleaseFreesAllNinetyFiveObjectsAndTheLists) {
    const long before = TDeDadosParaJSON::liveCount();
    BoletoMappings m;
    m.build();
    EXPECT_EQ(TDeDadosParaJSON::liveCount(), before + 95);
    // release returns the number of entries it freed and leaves each list pointer null.
    EXPECT_EQ(m.release(), 95);
    EXPECT_EQ(TDeDadosParaJSON::liveCount(), before);
    EXPECT_EQ(m.CamposTitulo(), nullptr);
    EXPECT_EQ(m.CamposConvenio(), nullptr);
    EXPECT_EQ(m.release(), 0);  // lists never (or no longer) created are skipped
}

TEST(BoletoMappings, AFailingEntryDoesNotStopTheOthersFromBeingFreed) {
    FreeHookGuard guard;
    const long before = TDeDadosParaJSON::liveCount();
    QStringList order;
    // The hook records every entry it sees and throws for one titulo entry and for the single
    // impressao entry. release must still count and free all 95.
    MappingList::setFreeHook([&](const TDeDadosParaJSON& m) {
        order << m.NomeColunaAPI();
        if (m.NomeColunaAPI() == QLatin1String("TituloValor") || m.NomeColunaAPI() == QLatin1String("TipoImpressao"))
            throw std::runtime_error("free failed");
    });
    BoletoMappings m;
    m.build();
    EXPECT_EQ(m.release(), 95);
    EXPECT_EQ(TDeDadosParaJSON::liveCount(), before);
    ASSERT_EQ(order.size(), 95);
    EXPECT_EQ(order.front(), QLatin1String("TituloLocalPagamento"));  // entry order, list by list
    // Index 58 is the first entry after the 58 titulo entries (0 to 57), so the impressao list is
    // freed right after titulo even though an entry before it threw.
    EXPECT_EQ(order[58], QLatin1String("TipoImpressao"));
}
