#pragma once

#include <QString>

namespace korva::services {

// JSON type in which a mapped value is written.
enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One mapping of the boleto API: which data-set column feeds which JSON field, as what type.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString& nomeColunaDataSet, const QString& nomeColunaAPI, TJSONTipoCampo tipoDoCampoJSON);
    ~TDeDadosParaJSON();
    TDeDadosParaJSON(const TDeDadosParaJSON&) = delete;
    TDeDadosParaJSON& operator=(const TDeDadosParaJSON&) = delete;

    const QString& NomeColunaDataSet() const { return nomeColunaDataSet_; }
    const QString& NomeColunaAPI() const { return nomeColunaAPI_; }
    TJSONTipoCampo TipoDoCampoJSON() const { return tipoDoCampoJSON_; }

    void SetNomeColunaDataSet(const QString& value) { nomeColunaDataSet_ = value; }
    void SetNomeColunaAPI(const QString& value) { nomeColunaAPI_ = value; }
    void SetTipoDoCampoJSON(TJSONTipoCampo value) { tipoDoCampoJSON_ = value; }

    // Mapping objects alive in the process, so tests can see that unloading freed them all.
    static long liveCount();

private:
    QString nomeColunaDataSet_;
    QString nomeColunaAPI_;
    TJSONTipoCampo tipoDoCampoJSON_;
};

}  // namespace korva::services
