/*
 * Tests the reconciliation of a detail block against its summary figure. First
 * Conciliacao::concilia is tested on its own, fed lines and figures directly, then full report
 * runs over payables and cash accounts are read from the JSON file and from a reprinted snapshot.
 * concilia returns the detail total, the summary value and their difference, plus a reason:
 * truncation to the cent, the long-term cut, both joined with "; ", or a flag when no rule
 * accounts for the gap. The fixture's payables sum to 350.517 untruncated and 350.5 truncated, and
 * one of them falls due after 30 days.
 */
#include "src/report/ReportFixture.h"

#include "platform/app/FormatSettings.h"
#include "platform/reporting/RecordingDevice.h"
#include "src/forms/DateEdit.h"
#include "src/report/ResultadoFinanceiroArquivo.h"
#include "src/report/ResultadoFinanceiroConciliacao.h"
#include "src/report/ResultadoFinanceiroInstantaneo.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

using namespace fin080;
using Conciliacao = ResultadoFinanceiroConciliacao;

namespace {

// Expected reasons, compared exactly with what concilia and the report write.
const char* const kTruncamento = "o resumo trunca cada título no centavo e o detalhe não";
const char* const kCorte = "corte de longo prazo: os títulos após o limite estão no bloco Longo Prazo";

// The rules on their own: the detail's lines, the summary's figure and the
// long-term block's, and what the difference is put down to.
TEST(ConciliacaoRegrasTest, TheDifferenceIsPutDownToItsRuleOrFlagged) {
    struct Case {
        const char* name;
        std::vector<double> detalhe;
        double resumo;
        std::optional<double> longoPrazo;
        double diferenca;
        QString motivo;
        bool semRegra;
    };
    const QString ambos = QString::fromUtf8(kCorte) + QStringLiteral("; ") + QString::fromUtf8(kTruncamento);
    // A long-term block equal to the gap is the cut, and what is left after the cut may still be
    // truncation: 350.517 - 300 = 50.517 = 50.5 + 0.017. Truncation goes toward zero for debts, so
    // -10.009 - 5.5 against -15.50 leaves -0.009. A long-term block of 20 does not match 50.5, so
    // that gap is flagged.
    const Case cases[] = {
        {"agree", {100, 200.5}, 300.5, std::nullopt, 0, {}, false},
        {"agree within half a cent", {10.004}, 10.00, std::nullopt, 0.004, {}, false},
        // 10.009 + 20.008 + 30.007 = 60.024; the summary takes 10.00 + 20.00 + 30.00.
        {"truncation", {10.009, 20.008, 30.007}, 60.00, std::nullopt, 0.024, QString::fromUtf8(kTruncamento), false},
        {"truncation of debts", {-10.009, -5.5}, -15.50, std::nullopt, -0.009, QString::fromUtf8(kTruncamento), false},
        {"long-term cut", {100, 200, 50.5}, 300, 50.5, 50.5, QString::fromUtf8(kCorte), false},
        {"long-term cut and truncation", {100.009, 200.008, 50.5}, 300.00, 50.5, 50.517, ambos, false},
        {"long-term block unrelated", {100, 200, 50.5}, 300, 20.0, 50.5, QStringLiteral("diferença sem regra conhecida"), true},
        {"no rule", {100, 200}, 250, std::nullopt, 50, QStringLiteral("diferença sem regra conhecida"), true},
        {"a figure with no lines", {}, 5, std::nullopt, -5, QStringLiteral("diferença sem regra conhecida"), true},
        {"nothing at all", {}, 0, std::nullopt, 0, {}, false},
    };
    for (const Case& c : cases) {
        const auto r = Conciliacao::concilia(QStringLiteral("Bloco"), c.detalhe, c.resumo, c.longoPrazo);
        EXPECT_NEAR(r.diferenca, c.diferenca, 1e-9) << c.name;
        // In every case difference is detail total minus summary, so a summary above its lines, as
        // 0 against 5, gives a negative value.
        EXPECT_NEAR(r.totalDetalhe - r.valorResumo, r.diferenca, 1e-9) << c.name;
        EXPECT_EQ(r.motivo, c.motivo) << c.name;
        EXPECT_EQ(r.semRegra, c.semRegra) << c.name;
    }
}

class ConciliacaoTest : public fin080::test::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}});
        add("KORVA_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 1}, {"TIPO_FORNECEDOR", "P"}});
        // Two titles due within the month, one after the 30-day limit.
        const std::tuple<int, double, int> titulos[] = {{1, 100.009, 12}, {2, 200.008, 12}, {3, 50.5, 160}};
        // Two titles fall due at day(12) and one at day(160); with a 30-day long-term limit only
        // the third, 50.5, leaves the summary.
        for (const auto& [seq, valor, vence] : titulos)
            add("KORVA_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", seq}, {"NUMERO_TITULO", QStringLiteral("NF %1").arg(seq)},
                                          {"VALOR", valor}, {"DATA_VENCIMENTO", day(vence)}});
    }
    // conciliar asks the run to write the reconciliation for the block chosen by analitico;
    // longoPrazo stays unset unless given.
    ResultadoFinanceiroArquivo::Opcoes opcoes(int grupo, std::optional<int> longoPrazo = std::nullopt) {
        ResultadoFinanceiroArquivo::Opcoes o;
        o.empresa = 1;
        o.data = base();
        o.analitico = grupo;
        o.longoPrazo = longoPrazo;
        o.conciliar = true;
        return o;
    }
    // Returns only the reconciliation object, which is empty if the run failed or wrote none.
    QJsonObject reconciliation(const ResultadoFinanceiroArquivo::Opcoes& o) {
        const QString out = dir.filePath(QStringLiteral("r.json"));
        QString message;
        EXPECT_EQ(ResultadoFinanceiroArquivo::executa(o, out, &message), ResultadoFinanceiroArquivo::Ok) << message.toStdString();
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object()["reconciliation"].toObject();
    }
    QTemporaryDir dir;
};

// The suppliers' block lists each title truncated as the summary does; with the
// long-term option the title due later leaves the summary for the long-term block.
TEST_F(ConciliacaoTest, TheSuppliersBlockAgainstItsSummaryFigure) {
    // Without the long-term option the summary holds all three titles truncated, 350.5, which
    // matches the detail: no difference and an empty reason.
    QJsonObject r = reconciliation(opcoes(7));
    EXPECT_EQ(r["block"].toString(), "Fornecedores MP");
    EXPECT_DOUBLE_EQ(r["detailTotal"].toDouble(), 350.5);
    EXPECT_DOUBLE_EQ(r["summaryFigure"].toDouble(), 350.5);
    EXPECT_EQ(r["difference"].toDouble(), 0);
    EXPECT_EQ(r["reason"].toString(), "");

    // With a 30-day limit the title due at day(160) leaves the summary: 350.5 - 300 = 50.5, put
    // down to the cut and not flagged.
    r = reconciliation(opcoes(7, 30));
    EXPECT_DOUBLE_EQ(r["summaryFigure"].toDouble(), 300);
    EXPECT_NEAR(r["difference"].toDouble(), 50.5, 1e-9);
    EXPECT_EQ(r["reason"].toString(), QString::fromUtf8(kCorte));
    EXPECT_FALSE(r["flagged"].toBool());
}

// A cash account with no agency is in the summary's cash but not in the block,
// which lists accounts by their agency: no rule explains that, so it is flagged.
TEST_F(ConciliacaoTest, ADifferenceNoRuleExplainsIsFlagged) {
    // Account 1 keeps the default agency 1, which exists, while account 2 points at agency 99,
    // which has no row. Both count in the summary's 100, but only the first counts in the detail's
    // 75.
    add("KORVA_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 1}, {"CONTA_CAIXA", 1}, {"NOME", "Caixa Loja"}, {"SALDO_INICIAL", 75.0}});
    add("KORVA_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 2}, {"CONTA_CAIXA", 1}, {"SEQUENCIAL_AGENCIA", 99},
                                     {"NOME", "Caixa Sem Agência"}, {"SALDO_INICIAL", 25.0}});
    const QJsonObject r = reconciliation(opcoes(0));
    EXPECT_DOUBLE_EQ(r["summaryFigure"].toDouble(), 100);
    EXPECT_DOUBLE_EQ(r["detailTotal"].toDouble(), 75);
    EXPECT_TRUE(r["flagged"].toBool());
    EXPECT_EQ(r["reason"].toString(), "diferença sem regra conhecida");
}

// Printed, the reconciliation sits under the detail block's total; the other
// blocks' regions stay hidden, and a run without the option prints none.
TEST_F(ConciliacaoTest, ThePrintedBlockEndsInItsReconciliation) {
    // Runs to a PDF while writing the snapshot to s.json, then reprints the snapshot onto a
    // recording device, so the checks read the pages as reprinted.
    auto printed = [&](ResultadoFinanceiroArquivo::Opcoes o) {
        o.instantaneo = dir.filePath(QStringLiteral("s.json"));
        QString message;
        EXPECT_EQ(ResultadoFinanceiroArquivo::executa(o, dir.filePath(QStringLiteral("r.pdf")), &message), ResultadoFinanceiroArquivo::Ok)
            << message.toStdString();
        auto out = std::make_unique<korva::reporting::RecordingDevice>();
        ResultadoFinanceiroInstantaneo::reimprime(ResultadoFinanceiroInstantaneo::le(o.instantaneo), *out, base());
        return out;
    };
    // Amounts are formatted as the report formats them, through the library's format settings.
    auto money = [](double v) { return korva::app::FormatSettings::library().formatFloat(QStringLiteral("#,0.00"), v); };
    const auto out = printed(opcoes(7, 30));
    const auto total = out->text(QStringLiteral("Resumo (Fornecedores MP): ") + money(300));
    const auto diferenca = out->text(QStringLiteral("Diferença: ") + money(50.5));
    const auto motivo = out->text(QStringLiteral("Motivo: ") + QString::fromUtf8(kCorte));
    // A smaller top is higher on the page: the block total 350.5 sits above the summary line, the
    // difference shares that line, and the reason sits below it.
    EXPECT_EQ(total.page, motivo.page);
    const auto& t = std::get<korva::reporting::TextCommand>(total.command);
    EXPECT_EQ(t.box.top(), std::get<korva::reporting::TextCommand>(diferenca.command).box.top()) << "one line";
    EXPECT_LT(t.box.top(), std::get<korva::reporting::TextCommand>(motivo.command).box.top()) << "the reason under it";
    EXPECT_LT(std::get<korva::reporting::TextCommand>(out->text(money(350.5)).command).box.top(), t.box.top())
        << "under the block's total";

    // With conciliar off, no text starting with Diferença is drawn on any page.
    ResultadoFinanceiroArquivo::Opcoes plain = opcoes(7, 30);
    plain.conciliar = false;
    const auto without = printed(plain);
    for (const auto& item : without->texts())
        EXPECT_FALSE(std::get<korva::reporting::TextCommand>(item.command).text.startsWith(QStringLiteral("Diferença")));
}

}  // namespace
