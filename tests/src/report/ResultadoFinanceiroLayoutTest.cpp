#include "src/report/ResultadoFinanceiroLayout.h"

#include "platform/app/Clock.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"
#include "platform/reporting/CheckBox.h"
#include "platform/reporting/Image.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/RecordingDevice.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SubReport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korva::reporting;
using fin080::ResultadoFinanceiroLayout;

namespace {

constexpr double kMargin = 6.35;
constexpr double kSummaryTop = kMargin + 50.5;          // the header does not grow
constexpr double kFooterTop = 297 - kMargin - 4.8;
constexpr double kTolerance = 0.01;

using Item = RecordingDevice::Item;

TextCommand asText(const Item& item) { return std::get<TextCommand>(item.command); }
double left(const TextCommand& t) { return RecordingDevice::textLeft(t); }
double right(const TextCommand& t) { return RecordingDevice::textRight(t); }
double centre(const TextCommand& t) { return (left(t) + right(t)) / 2; }

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The pipelines of one request: the position row, the long-term row, a few rows of
// each detail block and the two notes.
struct Request {
    MemoryPipeline relatorio{{
        {"SALDO_BANCO", FieldType::Float},
        {"SALDO_CAIXA", FieldType::Float},
        {"SALDO_TITULO_RECEBER", FieldType::Float},
        {"SALDO_CHEQUE_PRE", FieldType::Float},
        {"SALDO_ADIANTAMENTO_FORNECEDOR", FieldType::Float},
        {"SALDO_ESTOQUE_PRODUTO", FieldType::Float},
        {"SALDO_ESTOQUE_MATERIAL", FieldType::Float},
        {"SALDO_FORNECEDOR_MP", FieldType::Float},
        {"SALDO_FORNECEDOR_DIVERSOS", FieldType::Float},
        {"SALDO_CHEQUE_COMPENSAR", FieldType::Float},
        {"SALDO_CREDITO_CLASSIFICAR", FieldType::Float},
        {"SALDO_ADIANTAMENTO_CLIENTE", FieldType::Float},
        {"SALDO_ESTOQUES", FieldType::Float},
        {"SALDO_ATIVO", FieldType::Float},
        {"SALDO_PASSIVO", FieldType::Float},
        {"SALDO_DISPONIBILIDADE", FieldType::Float},
        {"P_USUARIO", FieldType::Text},
        {"DESCRICAO_DISPONILIDADE", FieldType::Text},
        {"CHK_LONGO_PRAZO_TITULO_RECEBER", FieldType::Text},
        {"CHK_LONGO_PRAZO_TITULO_PAGAR", FieldType::Text},
        {"DESCRICAO_VALORIZACAO_ESTOQUE", FieldType::Text},
    }};
    MemoryPipeline subRelatorio{{
        {"SALDO_DISPONIBILIDADE", FieldType::Float},
        {"SALDO_TITULO_RECEBER", FieldType::Float},
        {"SALDO_FORNECEDOR_MP", FieldType::Float},
        {"SALDO_FORNECEDOR_DIVERSOS", FieldType::Float},
        {"SALDO_ATIVO", FieldType::Float},
        {"SALDO_PASSIVO", FieldType::Float},
        {"SALDO_DISPONIBILIDADE_LONGO", FieldType::Float},
        {"DESCRICAO_DISPONILIDADE", FieldType::Text},
        {"CHK_LONGO_PRAZO_TITULO_RECEBER", FieldType::Text},
        {"CHK_LONGO_PRAZO_TITULO_PAGAR", FieldType::Text},
    }};
    MemoryPipeline grupo1{{
        {"DATA_EMISSAO", FieldType::Date},
        {"CODIGO", FieldType::Integer},
        {"RAZAO_SOCIAL", FieldType::Text},
        {"DOCUMENTO", FieldType::Text},
        {"VALOR", FieldType::Float},
        {"DESCRICAO_FILTRO", FieldType::Text},
    }};
    MemoryPipeline grupo2{{
        {"CODIGO_PRODUTO", FieldType::Integer},
        {"DESCRICAO_PRODUTO", FieldType::Text},
        {"CODIGO_GRUPO", FieldType::Integer},
        {"DESCRICAO_GRUPO", FieldType::Text},
        {"CODIGO_FAMILIA", FieldType::Integer},
        {"DESCRICAO_FAMILIA", FieldType::Text},
        {"CODIGO_LINHA", FieldType::Text},
        {"DESCRICAO_LINHA", FieldType::Text},
        {"CODIGO_UNIDADE_MEDIDA", FieldType::Text},
        {"VALOR_UNITARIO", FieldType::Float},
        {"QUANTIDADE", FieldType::Float},
        {"SALDO_ESTOQUE_PRODUTO", FieldType::Float},
        {"DESCRICAO_FILTRO", FieldType::Text},
    }};
    MemoryPipeline grupo3{{
        {"SEQUENCIAL_CONTA_CORRENTE", FieldType::Integer},
        {"SEQUENCIAL_AGENCIA", FieldType::Integer},
        {"CODIGO_BANCO", FieldType::Integer},
        {"NOME_BANCO", FieldType::Text},
        {"CODIGO_AGENCIA", FieldType::Text},
        {"NUMERO_CONTA", FieldType::Text},
        {"NOME", FieldType::Text},
        {"SALDO_BANCO", FieldType::Float},
        {"DESCRICAO_FILTRO", FieldType::Text},
    }};
    MemoryPipeline grupo4{{{"RETORNO_OP", FieldType::Text}, {"RETORNO_NOTA_ENTRADA", FieldType::Text}}};
    Report report;

    Request() {
        relatorio.addRow({2345.67, 1500.0, 10000.01, 300.3, -40.4, 98765.43, 0.0, 7000.07, 800.08, 90.09, 11.11, 22.22,
                          98765.43, 112870.04, 7923.57, -1234.5, QStringLiteral("KORVA"), u("(Até 30 dias*)"),
                          QStringLiteral("*"), QStringLiteral("*"), u("Custo Médio Ponderado")});
        subRelatorio.addRow({-1234.5, 3000.0, 1500.0, 765.5, 1765.5, 2265.5, -500.0, u("(mais que 30 dias*)"),
                             QStringLiteral("*"), QStringLiteral("*")});
        ResultadoFinanceiroLayout::build(report, {&relatorio, &subRelatorio, &grupo1, &grupo2, &grupo3, &grupo4});
    }

    void addDocument(QDate issued, int code, const char* name, const char* document, double value) {
        grupo1.addRow({korva::app::OleDate::fromDate(issued), code, u(name), u(document), value, u("Títulos à Receber")});
    }

    // What the form's print-time step decides: the long-term block, and at most one
    // detail block (0: none).
    void show(bool longTerm, int detailBlock) {
        report.element<SubReport>(QStringLiteral("ppSubReport1")).setVisible(longTerm);
        for (int n = 1; n <= 4; ++n)
            report.element<SubReport>(QStringLiteral("ppSubRelatorioGrupo%1").arg(n)).setVisible(n == detailBlock);
    }

    RecordingDevice print() {
        RecordingDevice device;
        report.printTo(device);
        return device;
    }
};

class ResultadoFinanceiroLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = korva::app::FormatSettings::library();
        korva::app::FormatSettings::library().decimalSeparator = u',';
        korva::app::FormatSettings::library().thousandSeparator = u'.';
        korva::app::Clock::setSource([] { return korva::app::OleDate::fromYmd(2024, 6, 28, 14, 5); });
    }
    void TearDown() override {
        korva::app::FormatSettings::library() = saved_;
        korva::app::Clock::setSource({});
    }

    // The one text an element printed.
    static TextCommand only(const RecordingDevice& out, const QString& element) {
        const auto items = out.byElement(element);
        if (items.size() != 1) throw korva::app::Exception(QStringLiteral("%1 printed %2 items").arg(element).arg(items.size()));
        return asText(items.front());
    }

    korva::app::FormatSettings saved_;
};

TEST_F(ResultadoFinanceiroLayoutTest, TheFormFindsEveryElementItFillsByName) {
    Request r;
    for (const char* name : {"ppLabel12", "ppEmpresa", "ppData", "ppValorizacao", "ppPrazo", "ppOpcao", "ppOrdenado",
                             "ppLblClassificacao", "ppLblCHX", "ppLblCHY", "ppLblCHZ", "ppLblLinha"})
        EXPECT_NO_THROW(r.report.element<Label>(u(name))) << name;
    for (const char* name : {"chkX", "chkY", "chkZ", "ckImprimirSaldoIgualZero", "CKMateriais", "ckContasPagar",
                             "ckContasReceber", "CHX", "CHY", "CHZ"})
        EXPECT_NO_THROW(r.report.element<CheckBox>(u(name))) << name;
    for (const char* name : {"ppSubReport1", "ppSubRelatorioGrupo1", "ppSubRelatorioGrupo2", "ppSubRelatorioGrupo3",
                             "ppSubRelatorioGrupo4"})
        EXPECT_NO_THROW(r.report.element<SubReport>(u(name))) << name;
    EXPECT_NO_THROW(r.report.element<Image>(QStringLiteral("ppImgLogo")));

    // The values of the request are the form's to fill; the fixed captions are set.
    for (const char* name : {"ppEmpresa", "ppData", "ppValorizacao", "ppPrazo", "ppOpcao", "ppOrdenado"})
        EXPECT_TRUE(r.report.element<Label>(u(name)).caption().isEmpty()) << name;
    EXPECT_EQ(r.report.element<Label>(QStringLiteral("ppLabel12")).caption(), "Resultado Financeiro");
    EXPECT_EQ(r.report.element<Label>(QStringLiteral("ppLblClassificacao")).caption(), u("*** Estoques por Classificação:"));
    EXPECT_EQ(r.report.element<Label>(QStringLiteral("ppLblLinha")).caption(), "Linha");

    EXPECT_EQ(r.report.documentName(), "Report");
    EXPECT_EQ(r.report.deviceType(), DeviceType::Screen);
    EXPECT_THROW(ResultadoFinanceiroLayout::build(r.report, {}), korva::app::Exception);
}

TEST_F(ResultadoFinanceiroLayoutTest, HeaderPrintsTitleOptionsChecksAndReportCode) {
    Request r;
    r.show(false, 0);
    r.report.element<Label>(QStringLiteral("ppEmpresa")).setCaption(QStringLiteral("1 - Alfa Alimentos Ltda."));
    r.report.element<Label>(QStringLiteral("ppPrazo")).setCaption(QStringLiteral("0 dias"));
    r.report.element<CheckBox>(QStringLiteral("chkY")).setChecked(true);
    r.report.element<CheckBox>(QStringLiteral("ckContasPagar")).setChecked(true);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    r.report.element<Image>(QStringLiteral("ppImgLogo")).setPicture(logo);

    const RecordingDevice out = r.print();

    struct Case {
        const char* text;
        Align anchor;
        double x;  // where the anchor is, from the left margin
        double top;
    };
    const Case cases[] = {
        {"Resultado Financeiro", Align::Right, 193.4, 11.9},
        {"Empresa:", Align::Right, 20.9, 20.4},
        {"1 - Alfa Alimentos Ltda.", Align::Left, 22.0, 20.4},
        {"Valorização:", Align::Right, 20.9, 28.6},
        {"Prazo acima de:", Align::Right, 20.9, 37.0},
        {"0 dias", Align::Left, 22.0, 37.0},
        {"Ordenado por:", Align::Right, 20.9, 45.5},
        {"Imprimir Saldo Igual a Zero", Align::Left, 150.3, 20.4},
        {"Contas a Receber", Align::Left, 150.3, 32.3},
        {"FIN080", Align::Center, 183.1 + 14.6 / 2, 45.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextCommand t = asText(out.text(u(c.text), 1));
        const double at = c.anchor == Align::Right ? right(t) : c.anchor == Align::Left ? left(t) : centre(t);
        EXPECT_NEAR(at, kMargin + c.x, kTolerance);
        EXPECT_NEAR(t.box.top(), kMargin + c.top, 0.3);  // centred texts sit a little lower
    }
    EXPECT_EQ(only(out, "ppLabel12").font.pointSizeF(), 14);
    EXPECT_TRUE(only(out, "ppLabel12").font.bold());
    EXPECT_TRUE(only(out, "ppCapEmpresa").font.italic());

    // The code box: a grey fill holding "FIN080" inside it, in 9 pt bold.
    const auto box = std::get<BoxCommand>(out.byElement("ppShpFIN080").at(0).command);
    EXPECT_EQ(box.fill, QColor(215, 215, 215));
    EXPECT_EQ(box.frameWidthPt, 0);
    EXPECT_NEAR(box.rect.left(), kMargin + 183.1, kTolerance);
    EXPECT_NEAR(box.rect.top(), kMargin + 45.0, kTolerance);
    const TextCommand code = only(out, "ppLblFIN080");
    EXPECT_GE(code.box.top(), box.rect.top());
    EXPECT_LE(code.box.bottom(), box.rect.bottom() + kTolerance);
    EXPECT_TRUE(code.font.bold());

    // Check marks at their places, each followed by its letter or caption.
    struct Mark {
        const char* name;
        double left, top;
        bool ticked;
        const char* caption;
    };
    const Mark marks[] = {
        {"chkX", 22.0, 32.5, false, "ppLblX"}, {"chkY", 30.7, 32.5, true, "ppLblY"}, {"chkZ", 39.7, 32.5, false, "ppLblZ"},
        {"ckContasPagar", 146.8, 28.3, true, "ppLblContasPagar"},
        {"CKMateriais", 146.8, 24.3, false, "ppLblMateriais"},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.name);
        const auto check = std::get<CheckMarkCommand>(out.byElement(u(m.name)).at(0).command);
        EXPECT_NEAR(check.rect.left(), kMargin + m.left, kTolerance);
        EXPECT_NEAR(check.rect.top(), kMargin + m.top, kTolerance);
        EXPECT_EQ(check.checked, m.ticked);
        const TextCommand caption = only(out, u(m.caption));
        EXPECT_GT(left(caption), check.rect.right());
        EXPECT_LT(left(caption), check.rect.right() + 1.5);
    }

    const auto picture = std::get<PictureCommand>(out.byElement("ppImgLogo").at(0).command);
    EXPECT_EQ(picture.rect, QRectF(kMargin, kMargin + 0.3, 37.6, 18.3));
}

TEST_F(ResultadoFinanceiroLayoutTest, PositionAmountsEndAtTheirColumnsWithNegativesInParentheses) {
    Request r;
    r.show(false, 0);
    const RecordingDevice out = r.print();

    struct Case {
        const char* element;
        const char* text;
        double right;
        double top;
        double points;
        bool bold;
    };
    const Case cases[] = {
        {"ppDBSaldoCaixa", "1.500,00", 90.2, 21.2, 10, false},
        {"ppDBSaldoBanco", "2.345,67", 90.2, 26.7, 10, false},
        {"ppDBSaldoTituloReceber", "10.000,01", 90.2, 32.5, 10, false},
        {"ppDBSaldoChequePre", "300,30", 90.2, 38.1, 10, false},
        {"ppDBSaldoAdiantamentoFornecedor", "(40,40)", 90.2, 43.4, 10, false},
        {"ppDBSaldoEstoqueProduto", "98.765,43", 85.7, 50.5, 9, false},
        {"ppDBSaldoEstoqueMaterial", "0,00", 85.7, 55.0, 9, false},
        {"ppDBSaldoEstoques", "98.765,43", 90.2, 60.3, 10, false},
        {"ppDBSaldoAtivo", "112.870,04", 90.2, 69.1, 10, true},
        {"ppDBSaldoFornecedorMP", "7.000,07", 188.9, 21.2, 10, false},
        {"ppDBSaldoFornecedorDiversos", "800,08", 188.9, 26.7, 10, false},
        {"ppDBSaldoChequeCompensar", "90,09", 188.9, 32.5, 10, false},
        {"ppDBSaldoAdiantamentoCliente", "22,22", 188.9, 38.1, 10, false},
        {"ppDBSaldoCreditoClassificar", "11,11", 188.9, 43.7, 10, false},
        {"ppDBSaldoPassivo", "7.923,57", 188.9, 69.1, 10, true},
        {"ppDBSaldoDisponibilidade", "(1.234,50)", 188.9, 76.7, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const TextCommand t = only(out, u(c.element));
        EXPECT_EQ(t.text, u(c.text));
        EXPECT_NEAR(right(t), kMargin + c.right, kTolerance);
        EXPECT_NEAR(t.box.top(), kSummaryTop + c.top, kTolerance);
        EXPECT_EQ(t.font.pointSizeF(), c.points);
        EXPECT_EQ(t.font.bold(), c.bold);
    }

    // Captions end at their column; "Estoques" stands beside the assets total.
    struct Caption {
        const char* text;
        double right;
        double top;
    };
    const Caption captions[] = {
        {"Caixa", 51.3, 21.2},           {"Adiantamento Fornecedores", 51.3, 43.4}, {"Estoque Produtos", 51.3, 50.5},
        {"Estoques", 51.3, 71.7},        {"Fornecedores MP", 150.0, 21.2},          {"Credito a Classificar", 150.0, 43.7},
    };
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.text);
        const TextCommand t = asText(out.text(u(c.text)));
        EXPECT_NEAR(right(t), kMargin + c.right, kTolerance);
        EXPECT_NEAR(t.box.top(), kSummaryTop + c.top, kTolerance);
        EXPECT_LT(right(t), left(only(out, c.right < 100 ? "ppDBSaldoAtivo" : "ppDBSaldoPassivo")));
    }
    EXPECT_NEAR(left(only(out, "ppLblValorizacaoMarca")), kMargin + 87.8, kTolerance);
    EXPECT_GT(left(only(out, "ppLblValorizacaoMarca")), right(only(out, "ppDBSaldoEstoqueProduto")));
    EXPECT_EQ(only(out, "ppDBDescricaoValorizacao").text, u("Custo Médio Ponderado"));
    EXPECT_NEAR(left(only(out, "ppDBDescricaoValorizacao")), kMargin + 37.8, kTolerance);
    EXPECT_LT(right(only(out, "ppLblValorizadoPor")), kMargin + 37.8);
    EXPECT_LT(right(only(out, "ppLblClassificacao")), kMargin + 47.1);
}

TEST_F(ResultadoFinanceiroLayoutTest, TheAvailableBalanceTitleAndValueSitOnTheirLinesOverTheGreyStrip) {
    Request r;
    r.show(false, 0);
    const RecordingDevice out = r.print();

    const TextCommand title = only(out, "ppLblTitulo");
    EXPECT_EQ(title.text, "Disponibilidade");
    EXPECT_NEAR(title.box.top(), kSummaryTop + 2.4, kTolerance);
    EXPECT_TRUE(title.font.bold() && title.font.italic());
    const TextCommand suffix = only(out, "ppDBDescricaoDisponibilidade");
    EXPECT_EQ(suffix.text, u("(Até 30 dias*)"));
    EXPECT_NEAR(left(suffix), kMargin + 28.3, kTolerance);
    EXPECT_LT(right(title), left(suffix));

    // The strip spans the page width from 75.9, 5.8 high, and is drawn under the value.
    const auto items = out.items();
    size_t stripAt = 0, valueAt = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const QString element = std::visit([](const auto& c) { return c.element; }, items[i].command);
        if (element == "ppShpFaixa") stripAt = i;
        if (element == "ppDBSaldoDisponibilidade") valueAt = i;
    }
    const auto strip = std::get<BoxCommand>(items[stripAt].command);
    EXPECT_EQ(strip.fill, QColor(240, 240, 240));
    EXPECT_EQ(strip.rect, QRectF(kMargin, kSummaryTop + 75.9, 197.3, 5.8));
    EXPECT_LT(stripAt, valueAt);
    const TextCommand value = asText(items[valueAt]);
    EXPECT_GE(value.box.top(), strip.rect.top());
    EXPECT_LE(value.box.bottom(), strip.rect.bottom());

    // The frame and its halves.
    const auto frame = std::get<BoxCommand>(out.byElement("ppShpQuadro").at(0).command);
    EXPECT_EQ(frame.rect, QRectF(kMargin, kSummaryTop + 7.1, 197.3, 81.8 - 7.1));
    const auto divider = std::get<LineCommand>(out.byElement("ppLineMeio").at(0).command);
    EXPECT_NEAR(divider.line.x1(), kMargin + 98.7, kTolerance);
    EXPECT_NEAR(centre(only(out, "ppLblAtivo")), kMargin + 98.7 / 2, kTolerance);
    EXPECT_NEAR(centre(only(out, "ppLblPassivo")), kMargin + (98.7 + 197.3) / 2, kTolerance);
}

TEST_F(ResultadoFinanceiroLayoutTest, LongTermMarksPrintWhereTheRowSetsThem) {
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked);
        Request r;
        r.relatorio.clear();
        const QString mark = marked ? QStringLiteral("*") : QString();
        r.relatorio.addRow({1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2.0, 7.0, 5.0, 2.0,
                            QStringLiteral("KORVA"), QString(), mark, mark, QString()});
        r.show(false, 0);
        const RecordingDevice out = r.print();

        struct Case {
            const char* element;
            double centre;
            double top;
        };
        for (const Case& c : {Case{"ppDBChkFornecedorMP", 190.2, 21.2}, Case{"ppDBChkFornecedorDiversos", 190.5, 26.7},
                              Case{"ppDBChkTituloReceber", 91.3, 32.5}}) {
            SCOPED_TRACE(c.element);
            const auto items = out.byElement(u(c.element));
            ASSERT_EQ(items.size(), marked ? 1u : 0u);
            if (!marked) continue;
            EXPECT_EQ(asText(items[0]).text, "*");
            EXPECT_NEAR(centre(asText(items[0])), kMargin + c.centre, kTolerance);
            EXPECT_NEAR(asText(items[0]).box.top(), kSummaryTop + c.top, kTolerance);
        }
    }
}

TEST_F(ResultadoFinanceiroLayoutTest, DetailBlocksListRowsWithMinusSignsUnderTheirHeadingAndTotalTheAmount) {
    struct Case {
        int block;
        const char* heading;
        const char* amountElement;
        double amountRight;
        const char* negative;  // the negative row's amount
        const char* total;
    };
    const Case cases[] = {
        {1, "Títulos à Receber", "ppDBValor", 183.4, "-250,75", "1.259,25"},
        {2, "Estoque Produtos", "ppDBValorEstoque", 197.1, "-12,50", "2.487,50"},
        {3, "Banco", "ppDBValorConta", 196.6, "-1.000,00", "-999,99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        Request r;
        r.addDocument(QDate(2024, 6, 15), 12, "Alfa Alimentos Ltda.", "NF 1001", 1500.0);
        r.addDocument(QDate(2024, 6, 16), 7, "Beta", "NF 1002", -250.75);
        r.addDocument(QDate(2024, 6, 17), 31, "Gama", "NF 1003", 10.0);
        r.grupo2.addRow({1001, u("Queijo Prato"), 1, u("Laticínios"), 2, u("Queijos"), QStringLiteral("7"), u("Linha Fria"),
                         QStringLiteral("KG"), 25.0, 100.0, 2500.0, u("Estoque Produtos")});
        r.grupo2.addRow({1002, u("Manteiga"), 1, u("Laticínios"), 3, u("Manteigas"), QStringLiteral("7"), u("Linha Fria"),
                         QStringLiteral("KG"), -12.5, 1.0, -12.5, u("Estoque Produtos")});
        r.grupo3.addRow({6, 2, 1, u("Banco do Brasil"), QStringLiteral("3344"), QStringLiteral("1122"), u("Conta Aplicação"),
                         0.01, QStringLiteral("Banco")});
        r.grupo3.addRow({5, 2, 341, u("Banco Itaú"), QStringLiteral("0123"), QStringLiteral("45678 - 9"), u("Conta Movimento"),
                         -1000.0, QStringLiteral("Banco")});
        r.show(false, c.block);
        const RecordingDevice out = r.print();
        const double blockTop = kSummaryTop + 101.6;

        const TextCommand heading = only(out, QStringLiteral("ppDBDescricaoFiltro%1").arg(c.block));
        EXPECT_EQ(heading.text, u(c.heading));
        EXPECT_NEAR(left(heading), kMargin + 2.4, kTolerance);
        EXPECT_NEAR(heading.box.top(), blockTop + 0.3 + 0.3, kTolerance);  // under the 0.3 title band
        EXPECT_TRUE(heading.font.bold());

        const auto amounts = out.byElement(u(c.amountElement));
        ASSERT_GE(amounts.size(), 2u);
        const double firstLine = blockTop + 0.3 + 10.3;
        for (size_t i = 0; i < amounts.size(); ++i) {
            const TextCommand t = asText(amounts[i]);
            EXPECT_NEAR(right(t), kMargin + c.amountRight, kTolerance);
            EXPECT_NEAR(t.box.top(), firstLine + 3.4 * double(i), kTolerance);
            EXPECT_EQ(t.font.pointSizeF(), 8);
        }
        EXPECT_EQ(asText(amounts[1]).text, u(c.negative));

        const TextCommand total = only(out, QStringLiteral("ppLblTotalGrupo%1").arg(c.block));
        EXPECT_EQ(total.text, "Total");
        EXPECT_NEAR(right(total), kMargin + 12.0, kTolerance);
        const TextCommand sum = only(out, QStringLiteral("ppDBCalcGrupo%1").arg(c.block));
        EXPECT_EQ(sum.text, u(c.total));
        EXPECT_NEAR(right(sum), kMargin + c.amountRight, kTolerance);
        EXPECT_TRUE(sum.font.bold());
        EXPECT_GT(sum.box.top(), asText(amounts.back()).box.bottom() - kTolerance);

        // Only the chosen block prints.
        for (int other = 1; other <= 3; ++other)
            if (other != c.block) {
                EXPECT_TRUE(out.byElement(QStringLiteral("ppDBCalcGrupo%1").arg(other)).empty());
            }
    }
}

TEST_F(ResultadoFinanceiroLayoutTest, ColumnsOfTheDocumentAndStockBlocksStandAtTheirPlaces) {
    Request r;
    r.addDocument(QDate(2024, 6, 5), 12, "Comércio de Materiais de Construção Irmãos Albuquerque e Filhos Ltda", "NF 1001",
                  1500.0);
    r.show(false, 1);
    RecordingDevice out = r.print();

    EXPECT_EQ(only(out, "ppDBDataEmissao").text, "05/06/2024");
    EXPECT_NEAR(right(only(out, "ppDBDataEmissao")), kMargin + 28.0, kTolerance);
    EXPECT_NEAR(right(only(out, "ppLblDataEmissao")), kMargin + 28.0, kTolerance);
    EXPECT_NEAR(only(out, "ppLblDataEmissao").box.top(), kSummaryTop + 101.6 + 0.3 + 6.9, kTolerance);
    EXPECT_NEAR(right(only(out, "ppDBCodigo")), kMargin + 47.1, kTolerance);
    const TextCommand name = only(out, "ppDBRazaoSocial");
    EXPECT_NEAR(left(name), kMargin + 49.7, kTolerance);
    EXPECT_LE(right(name), kMargin + 49.7 + 72.8);  // a long name stops at its column
    EXPECT_NEAR(left(only(out, "ppDBDocumento")), kMargin + 129.9, kTolerance);
    EXPECT_NEAR(right(only(out, "ppLblValor")), kMargin + 183.4, kTolerance);

    // The stock block's line column heading is the form's to set.
    r.grupo2.addRow({1001, u("Queijo Prato"), 1, u("Laticínios"), 2, u("Queijos"), QStringLiteral("3"), u("Depósito Central"),
                     QStringLiteral("KG"), 25.0, 1234.5, 30862.5, u("Estoque Materiais")});
    r.report.element<Label>(QStringLiteral("ppLblLinha")).setCaption(QStringLiteral("Almoxarifado"));
    r.show(false, 2);
    out = r.print();
    EXPECT_EQ(only(out, "ppLblLinha").text, "Almoxarifado");
    EXPECT_NEAR(left(only(out, "ppLblLinha")), kMargin + 51.3, kTolerance);
    EXPECT_NEAR(left(only(out, "ppDBDescricaoLinha")), kMargin + 51.3, kTolerance);
    EXPECT_EQ(only(out, "ppDBQuantidade").text, "1.234,500");
    EXPECT_NEAR(right(only(out, "ppDBQuantidade")), kMargin + 159.3, kTolerance);
    EXPECT_EQ(only(out, "ppDBValorUnitario").text, "25,00");
    EXPECT_NEAR(right(only(out, "ppDBValorUnitario")), kMargin + 173.6, kTolerance);
    EXPECT_NEAR(right(only(out, "ppDBCodigoProduto")), kMargin + 91.0, kTolerance);
    EXPECT_NEAR(left(only(out, "ppDBUnidade")), kMargin + 127.3, kTolerance);
}

TEST_F(ResultadoFinanceiroLayoutTest, AnEmptyDetailBlockPrintsNeitherHeadingNorTotal) {
    Request r;
    r.show(false, 1);
    const RecordingDevice out = r.print();
    EXPECT_TRUE(out.byElement("ppDBDescricaoFiltro1").empty());
    EXPECT_TRUE(out.byElement("ppLblTotalGrupo1").empty());
    EXPECT_TRUE(out.byElement("ppDBCalcGrupo1").empty());
    EXPECT_EQ(out.pageCount(), 1);
}

TEST_F(ResultadoFinanceiroLayoutTest, TheLongTermBlockPrintsWhenShownAndTheBlocksBelowMoveUnderIt) {
    for (const int block : {1, 4}) {
        SCOPED_TRACE(block);
        Request r;
        r.addDocument(QDate(2024, 6, 15), 12, "Alfa", "NF 1001", 1500.0);
        r.grupo4.addRow({u("OP 10 aberta"), u("NF 200 aberta")});
        const QString first = block == 1 ? QStringLiteral("ppDBDescricaoFiltro1") : QStringLiteral("ppDBMemoRetornoOP");
        const double firstOffset = block == 1 ? 0.3 + 0.3 : 2.9 + 1.3;  // title band, then the element's own top

        r.show(false, block);
        RecordingDevice out = r.print();
        EXPECT_TRUE(out.byElement("ppLblTituloLP").empty());
        EXPECT_NEAR(only(out, first).box.top(), kSummaryTop + 101.6 + firstOffset, kTolerance);

        r.show(true, block);
        out = r.print();
        const double longTermTop = kSummaryTop + 92.6;
        const TextCommand title = only(out, "ppLblTituloLP");
        EXPECT_EQ(title.text, "Longo Prazo");
        EXPECT_NEAR(title.box.top(), longTermTop + 2.9, kTolerance);
        EXPECT_NEAR(left(only(out, "ppDBDescricaoDisponibilidadeLP")), kMargin + 23.5, kTolerance);
        EXPECT_LT(right(title), left(only(out, "ppDBDescricaoDisponibilidadeLP")));

        struct Case {
            const char* element;
            const char* text;
            double right;
            double top;
        };
        for (const Case& c : {Case{"ppDBSaldoDisponibilidadeLP", "(1.234,50)", 90.2, 21.2},
                              Case{"ppDBSaldoTituloReceberLP", "3.000,00", 90.2, 26.7},
                              Case{"ppDBSaldoAtivoLP", "1.765,50", 90.2, 36.2},
                              Case{"ppDBSaldoFornecedorMPLP", "1.500,00", 188.9, 21.2},
                              Case{"ppDBSaldoFornecedorDiversosLP", "765,50", 188.9, 26.7},
                              Case{"ppDBSaldoPassivoLP", "2.265,50", 188.9, 36.2},
                              Case{"ppDBSaldoDisponibilidadeLongoLP", "(500,00)", 188.9, 45.5}}) {
            SCOPED_TRACE(c.element);
            const TextCommand t = only(out, u(c.element));
            EXPECT_EQ(t.text, u(c.text));
            EXPECT_NEAR(right(t), kMargin + c.right, kTolerance);
            EXPECT_NEAR(t.box.top(), longTermTop + c.top, kTolerance);
        }
        EXPECT_NEAR(centre(only(out, "ppDBChkTituloReceberLP")), kMargin + 91.3, kTolerance);
        EXPECT_NEAR(centre(only(out, "ppDBChkFornecedorDiversosLP")), kMargin + 190.2, kTolerance);
        const auto strip = std::get<BoxCommand>(out.byElement("ppShpFaixaLP").at(0).command);
        EXPECT_EQ(strip.rect, QRectF(kMargin, longTermTop + 44.7, 197.3, 5.8));

        // Below the long-term block, close under its frame, never over it.
        const auto frame = std::get<BoxCommand>(out.byElement("ppShpQuadroLP").at(0).command);
        const double top = only(out, first).box.top();
        EXPECT_GT(top, frame.rect.bottom());
        EXPECT_LT(top, frame.rect.bottom() + 8);
    }
}

TEST_F(ResultadoFinanceiroLayoutTest, LongNotesWrapInsideTheirColumnAndPushTheSecondNoteDown) {
    Request r;
    QString longNote;
    for (int op = 1; op <= 40; ++op) longNote += QStringLiteral("OP %1 aberta desde 0%2/06/2024; ").arg(op).arg(op % 9 + 1);
    r.grupo4.addRow({longNote, u("Nota de entrada 555 em aberto")});
    r.show(false, 4);
    const RecordingDevice out = r.print();

    const auto ops = out.byElement("ppDBMemoRetornoOP");
    ASSERT_GE(ops.size(), 4u);  // more lines than the 7.4 mm box holds
    const double top = kSummaryTop + 101.6 + 2.9;
    EXPECT_NEAR(asText(ops.front()).box.top(), top + 1.3, kTolerance);
    QString joined;
    for (size_t i = 0; i < ops.size(); ++i) {
        const TextCommand line = asText(ops[i]);
        EXPECT_NEAR(left(line), kMargin + 4.2, kTolerance);
        EXPECT_LE(right(line), kMargin + 4.2 + 189.2 + kTolerance);
        EXPECT_TRUE(line.font.italic());
        EXPECT_EQ(line.font.pointSizeF(), 8);
        if (i > 0) {
            EXPECT_GT(line.box.top(), asText(ops[i - 1]).box.top());
        }
        joined += (i ? QStringLiteral(" ") : QString()) + line.text;
    }
    EXPECT_EQ(joined.simplified(), longNote.simplified());  // nothing lost at the breaks

    const TextCommand second = only(out, "ppDBMemoRetornoNotaEntrada");
    EXPECT_EQ(second.text, u("Nota de entrada 555 em aberto"));
    EXPECT_GE(second.box.top(), asText(ops.back()).box.bottom() - kTolerance);

    // Short notes keep their design places.
    Request shortNotes;
    shortNotes.grupo4.addRow({u("OP 1 aberta"), u("NF 2 aberta")});
    shortNotes.show(false, 4);
    const RecordingDevice small = shortNotes.print();
    EXPECT_NEAR(only(small, "ppDBMemoRetornoNotaEntrada").box.top(), top + 10.1, kTolerance);
}

TEST_F(ResultadoFinanceiroLayoutTest, EveryPageRepeatsHeaderAndFooterWithUserDateAndPageNumber) {
    Request r;
    for (int i = 0; i < 120; ++i) r.addDocument(QDate(2024, 6, 1).addDays(i % 28), i, "Cliente", "NF", 10.0 + i);
    r.show(true, 1);
    const RecordingDevice out = r.print();
    ASSERT_GE(out.pageCount(), 2);

    for (int page = 1; page <= out.pageCount(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_NO_THROW(out.text(QStringLiteral("Resultado Financeiro"), page));
        struct Case {
            const char* text;
            double left;
        };
        const QString pageNumber = QString::number(page);
        for (const Case& c : {Case{"TALVOREN Software", 0.5}, Case{"Usuário:", 53.2}, Case{"KORVA", 67.2},
                              Case{"Emissão:", 121.4}, Case{"28/06/2024 14:05", 136.3}, Case{"Página:", 181.8}}) {
            SCOPED_TRACE(c.text);
            const TextCommand t = asText(out.text(u(c.text), page));
            EXPECT_NEAR(left(t), kMargin + c.left, kTolerance);
            EXPECT_NEAR(t.box.top(), kFooterTop + 1.1, kTolerance);
            EXPECT_TRUE(t.font.bold());
            EXPECT_EQ(t.font.pointSizeF(), 8);
        }
        const auto numbers = out.byElement("ppSysPagina");
        const auto it = std::find_if(numbers.begin(), numbers.end(), [&](const Item& i) { return i.page == page; });
        ASSERT_NE(it, numbers.end());
        EXPECT_EQ(asText(*it).text, pageNumber);
        EXPECT_NEAR(left(asText(*it)), kMargin + 194.5, kTolerance);
        // Every page of the list says what it lists and what its columns are.
        for (const char* element : {"ppDBDescricaoFiltro1", "ppLblDataEmissao", "ppLblRazaoSocial", "ppLblValor"}) {
            const auto shown = out.byElement(u(element));
            EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [&](const Item& i) { return i.page == page; }), 1) << element;
        }
        if (page > 1) {
            const auto headings = out.byElement("ppDBDescricaoFiltro1");
            EXPECT_NEAR(asText(headings[size_t(page - 1)]).box.top(), kSummaryTop + 0.3, kTolerance);
        }
    }
    // The list runs on without losing a row, its total on the last page.
    EXPECT_EQ(out.byElement("ppDBValor").size(), 120u);
    EXPECT_EQ(out.byElement("ppDBCalcGrupo1").at(0).page, out.pageCount());
    EXPECT_EQ(only(out, "ppDBCalcGrupo1").text, "8.340,00");
}

TEST_F(ResultadoFinanceiroLayoutTest, APdfOfTheReportShowsItsCaptions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("resultado.pdf"));
    Request r;
    r.addDocument(QDate(2024, 6, 15), 12, "Alfa Alimentos Ltda.", "NF 1001", -250.75);
    r.show(true, 1);
    r.report.element<Label>(QStringLiteral("ppEmpresa")).setCaption(QStringLiteral("1 - Alfa Alimentos Ltda."));
    r.report.setDeviceType(DeviceType::Pdf);
    r.report.setTextFileName(file);
    r.report.print();

    auto run = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QStringLiteral("A4"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Report"))) << info.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const char* caption : {"Resultado Financeiro", "FIN080", "1 - Alfa Alimentos Ltda.", "Disponibilidade",
                                "Títulos a Receber", "Credito a Classificar", "(1.234,50)", "** Estoques valorizado por:",
                                "Longo Prazo", "Títulos à Receber", "-250,75", "Total", "TALVOREN Software", "Usuário:",
                                "KORVA", "28/06/2024 14:05", "Página:"})
        EXPECT_TRUE(text.contains(u(caption))) << caption << "\n" << text.toStdString();
}

}  // namespace
