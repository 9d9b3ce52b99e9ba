/*
 * Tests the comparative part of the financial result report through both of its outputs: the JSON
 * file written by ResultadoFinanceiroArquivo::executa, and the pages the form prints once
 * ResultadoFinanceiroComparativoLayout::anexa is attached. The fixture gives company 1 a bank
 * account, three deposits, two receivables and one payable on different days, so the figures
 * differ from one date to the next. The JSON cases run the report into a temporary directory and
 * parse the result. The printed case records the form's output on a RecordingDevice and finds
 * elements by name, colour and page. Refusals are checked both through executa's status and
 * through opcoes throwing Recusa.
 */
#include "src/report/ReportFixture.h"

#include "platform/app/OleDate.h"
#include "platform/reporting/RecordingDevice.h"
#include "platform/reporting/Report.h"
#include "src/forms/DateEdit.h"
#include "src/report/ResultadoFinanceiroArquivo.h"
#include "src/report/ResultadoFinanceiroComparativo.h"
#include "src/report/ResultadoFinanceiroComparativoLayout.h"
#include "src/report/TF_RResultadoFinanceiro.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>

using namespace fin080;
using korva::reporting::RecordingDevice;

namespace {

// A company whose position moves over the month: bank deposits, a receivable
// issued, another received, a payable issued, each on its own day.
class ComparativoTest : public fin080::test::ReportTest {
protected:
    // Each compared date sees a different set of rows: deposits at -40, -20 and -3, receivables
    // issued at -35 and -15, and the payable at -25.
    void SetUp() override {
        ReportTest::SetUp();
        add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}});
        // SALDO_INICIAL is the bank balance before any deposit; with all three deposits it reaches
        // 1000 + 500 + 250.25 + 99.99 = 1850.24.
        add("KORVA_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 1}, {"SALDO_INICIAL", 1000.0}});
        const std::pair<int, double> depositos[] = {{-40, 500.0}, {-20, 250.25}, {-3, 99.99}};
        int seq = 1;
        for (const auto& [dia, valor] : depositos)
            add("KORVA_FIN.MOVIMENTO_BANCARIO", {{"SEQUENCIAL_MOVIMENTO_BANCARIO", seq++}, {"DATA", day(dia)}, {"VALOR", valor}});
        add("KORVA_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1}});
        add("KORVA_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"DATA_EMISSAO", day(-35)}, {"VALOR", 800.0}});
        add("KORVA_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 2}, {"NUMERO_TITULO", "T-2"}, {"DATA_EMISSAO", day(-15)},
                                         {"VALOR", 1200.0}});
        add("KORVA_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 1}});
        add("KORVA_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 1}, {"DATA_EMISSAO", day(-25)}, {"VALOR", 640.5}});
    }

    // Each call overwrites r.json. A failed run is reported with executa's message, but the file
    // is still read, so the later expectations fail on an empty object instead of stopping the
    // test.
    QJsonObject json(ResultadoFinanceiroArquivo::Opcoes o) {
        const QString out = dir.filePath(QStringLiteral("r.json"));
        QString message;
        EXPECT_EQ(ResultadoFinanceiroArquivo::executa(o, out, &message), ResultadoFinanceiroArquivo::Ok) << message.toStdString();
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Company 1 at a single date with no comparison dates: the stand-alone run each comparative
    // column is checked against.
    static ResultadoFinanceiroArquivo::Opcoes at(double date) {
        ResultadoFinanceiroArquivo::Opcoes o;
        o.empresa = 1;
        o.data = date;
        return o;
    }

    // Created fresh for each test and removed with the fixture; every run writes into it.
    QTemporaryDir dir;
};

// Each column is the report at that date, run on its own.
TEST_F(ComparativoTest, EachDateHoldsTheFiguresOfItsOwnRun) {
    const std::vector<double> earlier = {day(-30), day(-45), day(-10)};  // out of order on purpose
    ResultadoFinanceiroArquivo::Opcoes o = at(base());
    o.comparar = earlier;
    // One run at base with three earlier dates must list four dates, sorted ascending, with base
    // last.
    const QJsonObject comparison = json(o)["comparison"].toObject();
    const QJsonArray dates = comparison["dates"].toArray();
    ASSERT_EQ(dates.size(), 4);
    const std::vector<double> ordered = {day(-45), day(-30), day(-10), base()};
    const QJsonArray rows = comparison["rows"].toArray();
    // There is one row per entry of ResultadoFinanceiroComparativo::linhas(), whatever the data.
    ASSERT_EQ(rows.size(), qsizetype(ResultadoFinanceiroComparativo::linhas().size()));
    for (size_t c = 0; c < ordered.size(); ++c) {
        EXPECT_EQ(dates[qsizetype(c)].toString(), korva::app::OleDate::toDate(ordered[c]).toString(Qt::ISODate));
        // A separate run at that date alone; its position object is keyed by the same field names
        // the rows carry, so column c of every row must equal it.
        const QJsonObject position = json(at(ordered[c]))["position"].toObject();
        for (const QJsonValue& row : rows) {
            const QString field = row["field"].toString();
            EXPECT_DOUBLE_EQ(row["values"][qsizetype(c)].toDouble(), position[field].toDouble()) << field.toStdString() << " on " << c;
        }
    }
    // The variation is the last date's figure less each earlier one, and its share of it.
    for (const QJsonValue& row : rows) {
        const QJsonArray v = row["values"].toArray();
        const QJsonArray variation = row["variation"].toArray();
        // Three earlier dates give three variations, each measured against index 3, which is base.
        ASSERT_EQ(variation.size(), 3);
        for (qsizetype c = 0; c < 3; ++c) {
            EXPECT_NEAR(variation[c]["amount"].toDouble(), v[3].toDouble() - v[c].toDouble(), 1e-9);
            // A zero earlier figure has no share, so percent is null. Otherwise the share is taken
            // over the absolute earlier value, so a move from -200 to -100 is +50%, not -50%.
            if (v[c].toDouble() == 0) EXPECT_TRUE(variation[c]["percent"].isNull()) << row["field"].toString().toStdString();
            else EXPECT_NEAR(variation[c]["percent"].toDouble(), (v[3].toDouble() - v[c].toDouble()) / std::abs(v[c].toDouble()) * 100, 1e-9);
        }
    }
    // The bank's balance did move: the columns are not one run repeated.
    const QJsonObject banco = rows[1].toObject();
    // The checks below read this row by position, so row 1 must be SALDO_BANCO.
    EXPECT_EQ(banco["field"].toString(), "SALDO_BANCO");
    // At day(-45) no deposit has been made yet, so the balance is the initial 1000; at base all
    // three deposits are in, giving 1850.24.
    EXPECT_DOUBLE_EQ(banco["values"][0].toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(banco["values"][3].toDouble(), 1850.24);
}

TEST_F(ComparativoTest, DatesTheReportDoesNotTakeAreRefused) {
    struct Case {
        std::vector<double> datas;
        const char* message;
    };
    // day(-1) to day(-13) are all earlier dates, so only their count, one over twelve, can be
    // refused.
    std::vector<double> thirteen;
    for (int i = 1; i <= 13; ++i) thirteen.push_back(day(-i));
    // Any date that is not before base is refused, and the message names that date: day(-5)
    // passes, so the first case fails on base itself and the second on day(3).
    const Case cases[] = {
        {{day(-5), base()}, "A data de comparação 28/06/2024 não é anterior à data base 28/06/2024."},
        {{day(3)}, "A data de comparação 01/07/2024 não é anterior à data base 28/06/2024."},
    };
    for (const Case& c : cases) {
        ResultadoFinanceiroArquivo::Opcoes o = at(base());
        o.comparar = c.datas;
        const QString out = dir.filePath(QStringLiteral("refused.pdf"));
        QString message;
        EXPECT_EQ(ResultadoFinanceiroArquivo::executa(o, out, &message), ResultadoFinanceiroArquivo::Recusado);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        // A refused run leaves no output file behind.
        EXPECT_FALSE(QFile::exists(out));
    }
    QJsonArray many;
    for (double d : thirteen) many.append(korva::app::OleDate::toDate(d).toString(Qt::ISODate));
    // The count is checked when options are read from JSON, so opcoes throws Recusa instead of
    // returning; reaching ADD_FAILURE means thirteen dates were accepted.
    try {
        ResultadoFinanceiroArquivo::opcoes(QJsonObject{{"comparar", many}});
        ADD_FAILURE() << "thirteen dates taken";
    } catch (const ResultadoFinanceiroArquivo::Recusa& e) {
        EXPECT_EQ(e.message(), "Compare com até 12 datas anteriores.");
    }
    // Dropping one date leaves twelve, which is accepted.
    many.removeLast();
    EXPECT_EQ(ResultadoFinanceiroArquivo::opcoes(QJsonObject{{"comparar", many}}).comparar.size(), 12u);
}

// The pages "Comparativo" follow the report's, numbered on from it: the chart has a
// pair of bars (assets, liabilities) and a point of the available balance per
// date, the tables a column per date.
TEST_F(ComparativoTest, ThePagesAfterTheReportChartEveryDate) {
    std::unique_ptr<TF_RResultadoFinanceiro> form(TF_Print_Form5::create<TF_RResultadoFinanceiro>());
    form->FormShow(form.get());
    form->edtDataBase->setDate(base());
    form->setSaida(TF_RResultadoFinanceiro::Saida::Nenhuma, {});
    std::optional<ResultadoFinanceiroComparativo> dados;
    const std::vector<double> earlier = {day(-90), day(-60), day(-45), day(-30), day(-10)};
    // anexa adds the comparative pages to the form's report and passes the computed comparison to
    // the callback; ASSERT_TRUE(dados) below checks that the callback ran.
    ResultadoFinanceiroComparativoLayout::anexa(*form, earlier, [&](const ResultadoFinanceiroComparativo& c) { dados = c; });
    form->B_Imprime->click();
    RecordingDevice out;
    form->ppRelatorio->printTo(out);
    ASSERT_TRUE(dados);

    // text finds the drawing that carries this caption; its page is where the comparison starts,
    // and it must come after at least one page of the report.
    const int first = out.text(QStringLiteral("Comparativo")).page;
    EXPECT_GT(first, 1) << "after the report's own pages";
    // Every comparison page-number element shows the page it is drawn on, so numbering continues
    // from the report rather than starting again at 1.
    for (const RecordingDevice::Item& item : out.byElement(QStringLiteral("ppSysPaginaComparativo")))
        EXPECT_EQ(std::get<korva::reporting::TextCommand>(item.command).text, QString::number(item.page)) << "page numbers go on";

    // Boxes by colour: a bar per date and the legend's swatch; a mark per point.
    std::map<QRgb, int> boxes;
    QStringList captions;
    for (const RecordingDevice::Item& item : out.byElement(QStringLiteral("ppChartComparativo"))) {
        EXPECT_EQ(item.page, first);
        if (const auto* box = std::get_if<korva::reporting::BoxCommand>(&item.command)) {
            // Only filled boxes are counted; boxes without a fill colour are ignored.
            if (box->fill.isValid()) ++boxes[box->fill.rgb()];
        } else if (const auto* text = std::get_if<korva::reporting::TextCommand>(&item.command)) {
            captions << text->text;
        }
    }
    // Five earlier dates plus base make six: six bars per series plus one legend swatch each,
    // while the available balance has exactly six filled marks of its colour.
    EXPECT_EQ(boxes[QColor(70, 110, 170).rgb()], 6 + 1) << "assets";
    EXPECT_EQ(boxes[QColor(200, 120, 60).rgb()], 6 + 1) << "liabilities";
    EXPECT_EQ(boxes[QColor(30, 140, 60).rgb()], 6) << "available balance";
    for (const char* legend : {"Ativo", "Passivo", "Disponibilidade"}) EXPECT_TRUE(captions.contains(QLatin1String(legend))) << legend;
    // One short date per column under the chart, from day(-90) up to base.
    for (const char* date : {"30/03/24", "29/04/24", "14/05/24", "29/05/24", "18/06/24", "28/06/24"})
        EXPECT_TRUE(captions.contains(QLatin1String(date))) << date << " under the chart";

    // Six dates: two blocks of four columns at most, each date over its column.
    for (const char* block : {"Saldos nas datas (1 de 2)", "Saldos nas datas (2 de 2)"})
        EXPECT_GE(out.text(QString::fromUtf8(block)).page, first) << block;
    // The full base date must appear at least twice from the comparison's first page on.
    int titles = 0;
    for (const RecordingDevice::Item& item : out.texts())
        if (item.page >= first && std::get<korva::reporting::TextCommand>(item.command).text == QLatin1String("28/06/2024")) ++titles;
    EXPECT_GE(titles, 2) << "the report's date heads the values and the variations";

    // Detached, the next run is the report alone.
    ResultadoFinanceiroComparativoLayout::anexa(*form, {});
    RecordingDevice plain;
    form->ppRelatorio->printTo(plain);
    EXPECT_EQ(plain.pageCount(), first - 1);
    EXPECT_THROW(plain.text(QStringLiteral("Comparativo")), std::exception);
}

}  // namespace
