/*
 * Builds and frees the five mapping lists that BoletoJsonWriter::write uses to produce boleto
 * JSON. The title list is keyed by data-set column, and each entry names both its column and its
 * API field. The print list holds one column. The cedente, account and agreement lists are keyed
 * by API field, and their entries carry only a JSON type, so write reads a row column with the
 * same name as the key. release frees the objects through each list's freeObjects and drops the
 * lists, and the destructor calls it.
 */
#include "src/services/BoletoMappings.h"

namespace korva::services {
namespace {

// Lists keyed by the API field: the object carries only the JSON type.
void addByKey(MappingList& list, const QString& apiField, TJSONTipoCampo type) {
    // Both names are empty, so write falls back to the key for the API field and for the column
    // name.
    list.add(apiField, std::make_unique<TDeDadosParaJSON>(QString(), QString(), type));
}

}  // namespace

// Calls release so the lists' objects are freed through freeObjects even if the owner never calls
// release itself.
BoletoMappings::~BoletoMappings() { release(); }

// Each call assigns new lists to all five members; nothing is read from the lists that were there
// before.
void BoletoMappings::build() {
    // Keyed by the data-set column; an entry no column feeds gets an empty key.
    auto addTitulo = [this](const QString& column, const QString& apiField, TJSONTipoCampo type) {
        camposTitulo_->add(column, std::make_unique<TDeDadosParaJSON>(column, apiField, type));
    };
    camposTitulo_ = std::make_unique<MappingList>();
    // Because write emits fields in list order, the key order of the title JSON follows the order
    // of these calls.
    addTitulo(QStringLiteral("LOCAL_PAGAMENTO"), QStringLiteral("TituloLocalPagamento"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("CONTA_CORRENTE_DEFAULT"), QStringLiteral("CedenteContaNumero"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("DIGITO_CONTA_CORRENTE_DEFAULT"), QStringLiteral("CedenteContaNumeroDV"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("ID_ESPECIE_COBRANCA"), QStringLiteral("CedenteConvenioNumero"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("CODIGO_BANCO"), QStringLiteral("CedenteContaCodigoBanco"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("CNPJ_CLIENTE"), QStringLiteral("SacadoCPFCNPJ"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("EMAIL_FINANCEIRO"), QStringLiteral("SacadoEmail"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("ENDERECO_NUMERO_PLUGBOLETO"), QStringLiteral("SacadoEnderecoNumero"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("BAIRRO"), QStringLiteral("SacadoEnderecoBairro"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("CEP"), QStringLiteral("SacadoEnderecoCep"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("CIDADE"), QStringLiteral("SacadoEnderecoCidade"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("COMPLEMENTO_CEDENTE"), QStringLiteral("SacadoEnderecoComplemento"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("ENDERECO"), QStringLiteral("SacadoEnderecoLogradouro"), TJSONTipoCampo::tpString);
    // Here the column carries the API field's own name, so the row must supply a column called
    // exactly that.
    addTitulo(QStringLiteral("SacadoEnderecoPais"), QStringLiteral("SacadoEnderecoPais"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("UF"), QStringLiteral("SacadoEnderecoUf"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("NOME_CLIENTE"), QStringLiteral("SacadoNome"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("SacadoTelefone"), QStringLiteral("SacadoTelefone"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("SacadoCelular"), QStringLiteral("SacadoCelular"), TJSONTipoCampo::tpString);
    // Typed tpString, so the value goes out as its toString text in quotes and not through
    // dateTimeOf; the row must already hold the text the API expects.
    addTitulo(QStringLiteral("DATA_EMISSAO"), QStringLiteral("TituloDataEmissao"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("TituloDataVencimento"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral("TituloNossoNumero"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("NUMERO_TITULO"), QStringLiteral("TituloNumeroDocumento"), TJSONTipoCampo::tpString);
    // The one money field in this list: 12.5 is written as 12.50, unquoted.
    addTitulo(QStringLiteral("VALOR"), QStringLiteral("TituloValor"), TJSONTipoCampo::tpMoney);
    addTitulo(QStringLiteral("ACEITE_COBRANCA"), QStringLiteral("TituloAceite"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("TituloDocEspecie"), QStringLiteral("TituloDocEspecie"), TJSONTipoCampo::tpString);
    // No column feeds this entry, so it only holds a place in the list and never reaches the JSON.
    addTitulo(QString(), QStringLiteral("TituloCodDesconto"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("DATA_DESCONTO"), QStringLiteral("TituloDataDesconto"), TJSONTipoCampo::tpString);
    // Typed tpString, so a numeric discount is written as quoted text and not as a JSON number.
    addTitulo(QStringLiteral("DESCONTO"), QStringLiteral("TituloValorDescontoTaxa"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloCodDesconto2"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloDataDesconto2"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloValorDescontoTaxa2"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloCodigoJuros"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloDataJuros"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloValorJuros"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("TituloCodigoMulta"), QStringLiteral("TituloCodigoMulta"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("TituloDataMulta"), QStringLiteral("TituloDataMulta"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("MULTA"), QStringLiteral("TituloValorMultaTaxa"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("TituloCodProtesto"), QStringLiteral("TituloCodProtesto"), TJSONTipoCampo::tpString);
    addTitulo(QStringLiteral("DIAS_PROTESTO"), QStringLiteral("TituloPrazoProtesto"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloCodBaixaDevolucao"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloPrazoBaixa"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloSacadorAvalista"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloSacadorAvalistaEndereco"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloSacadorAvalistaCidade"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloSacadorAvalistaCEP"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloSacadorAvalistaUF"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloInscricaoSacadorAvalista"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloEmissaoBoleto"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloCategoria"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloPostagemBoleto"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloCodEmissaoBloqueto"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloOutrosAcrescimos"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloInformacoesAdicionais"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloInstrucoes"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloParcela"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloVariacaoCarteira"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloCodigoReferencia"), TJSONTipoCampo::tpString);
    addTitulo(QString(), QStringLiteral("TituloTipoCobranca"), TJSONTipoCampo::tpString);

    // The print list has a single tpInteger field: a row value of 2 is written as 2, and 2.5 makes
    // write throw.
    camposImpressao_ = std::make_unique<MappingList>();
    camposImpressao_->add(QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"), std::make_unique<TDeDadosParaJSON>(QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"), QStringLiteral("TipoImpressao"), TJSONTipoCampo::tpInteger));

    // The cedente, account and agreement lists are keyed by API field. Each row column must be
    // named after the key, and the value is written under that same name.
    camposCedente_ = std::make_unique<MappingList>();
    addByKey(*camposCedente_, QStringLiteral("CedenteRazaoSocial"), TJSONTipoCampo::tpString);
    addByKey(*camposCedente_, QStringLiteral("CedenteNomeFantasia"), TJSONTipoCampo::tpString);
    addByKey(*camposCedente_, QStringLiteral("CedenteCPFCNPJ"), TJSONTipoCampo::tpString);
    addByKey(*camposCedente_, QStringLiteral("CedenteEnderecoLogradouro"), TJSONTipoCampo::tpString);
    addByKey(*camposCedente_, QStringLiteral("CedenteEnderecoNumero"), TJSONTipoCampo::tpString);
    addByKey(*camposCedente_, QStringLiteral("CedenteEnderecoComplemento"), TJSONTipoCampo::tpString);
    addByKey(*camposCedente_, QStringLiteral("CedenteEnderecoBairro"), TJSONTipoCampo::tpString);
    addByKey(*camposCedente_, QStringLiteral("CedenteEnderecoCEP"), TJSONTipoCampo::tpString);
    addByKey(*camposCedente_, QStringLiteral("CedenteEnderecoCidadeIBGE"), TJSONTipoCampo::tpString);
    addByKey(*camposCedente_, QStringLiteral("CedenteTelefone"), TJSONTipoCampo::tpString);
    addByKey(*camposCedente_, QStringLiteral("CedenteEmail"), TJSONTipoCampo::tpString);

    camposConta_ = std::make_unique<MappingList>();
    addByKey(*camposConta_, QStringLiteral("ContaCodigoBanco"), TJSONTipoCampo::tpString);
    addByKey(*camposConta_, QStringLiteral("ContaAgencia"), TJSONTipoCampo::tpString);
    addByKey(*camposConta_, QStringLiteral("ContaAgenciaDV"), TJSONTipoCampo::tpString);
    addByKey(*camposConta_, QStringLiteral("ContaNumero"), TJSONTipoCampo::tpString);
    addByKey(*camposConta_, QStringLiteral("ContaNumeroDV"), TJSONTipoCampo::tpString);
    addByKey(*camposConta_, QStringLiteral("ContaTipo"), TJSONTipoCampo::tpString);
    addByKey(*camposConta_, QStringLiteral("ContaCodigoBeneficiario"), TJSONTipoCampo::tpString);
    addByKey(*camposConta_, QStringLiteral("ContaCodigoEmpresa"), TJSONTipoCampo::tpString);
    // tpBoolean fields accept a Bool, the numbers 0 and 1, or the text S, N, TRUE, FALSE, 1 or 0.
    addByKey(*camposConta_, QStringLiteral("ContaValidacaoAtiva"), TJSONTipoCampo::tpBoolean);
    addByKey(*camposConta_, QStringLiteral("ContaImpressaoAtualizada"), TJSONTipoCampo::tpBoolean);

    camposConvenio_ = std::make_unique<MappingList>();
    addByKey(*camposConvenio_, QStringLiteral("ConvenioNumero"), TJSONTipoCampo::tpString);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioDescricao"), TJSONTipoCampo::tpString);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioCarteira"), TJSONTipoCampo::tpString);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioEspecie"), TJSONTipoCampo::tpString);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioPadraoCNAB"), TJSONTipoCampo::tpString);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioReiniciarDiariamente"), TJSONTipoCampo::tpBoolean);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioNumeroRemessa"), TJSONTipoCampo::tpString);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioUtilizaVan"), TJSONTipoCampo::tpBoolean);
    // tpInteger, so a fractional value makes the whole write call throw and no JSON is produced.
    addByKey(*camposConvenio_, QStringLiteral("Conta"), TJSONTipoCampo::tpInteger);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioDensidaDeRemessa"), TJSONTipoCampo::tpInteger);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioApiId"), TJSONTipoCampo::tpString);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioApiKey"), TJSONTipoCampo::tpString);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioApiSecret"), TJSONTipoCampo::tpString);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioEstacao"), TJSONTipoCampo::tpString);
    addByKey(*camposConvenio_, QStringLiteral("ConvenioNossoNumeroBanco"), TJSONTipoCampo::tpBoolean);
}

// Returns the sum of the freeObjects results over the lists that exist. A second call finds every
// member empty and returns 0.
int BoletoMappings::release() {
    int freed = 0;
    // Pointers to the members let the loop clear each member in place, not a copy of it.
    for (auto* list : {&camposTitulo_, &camposImpressao_, &camposCedente_, &camposConta_, &camposConvenio_}) {
        if (!*list) continue;
        freed += (*list)->freeObjects();
        std::unique_ptr<MappingList> dying = std::move(*list);  // the variable is cleared before the list goes
        // Destroys the list at once. After the loop every member is null, so build must run again
        // before any list is used.
        dying.reset();
    }
    return freed;
}

}  // namespace korva::services
