/*
 * Tests the two entries that the report preview's popup menu adds for the financial result report:
 * a comparison with earlier dates appended after the report's pages, and a reconciliation summary
 * printed under the detail block of an analytic run. The fixture creates a bank account with two
 * credits and two receivable titles, then opens the report form. `visualiza` clicks the preview
 * button with a modal hook that plays the user: it answers the dates dialog through `dialogo`,
 * copies the opening pages into `shown`, runs `act` and closes the preview. Tests then inspect
 * pages through `textos`. They also expect `errors`, which collects every exception raised to the
 * application, to stay empty.
 */
#include "src/report/ReportFixture.h"

#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/reporting/PageViewer.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/Report.h"
#include "src/forms/DateEdit.h"
#include "src/forms/TF_Preview.h"
#include "src/report/TF_ComparativoDatas.h"
#include "src/report/TF_RResultadoFinanceiro.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <variant>

using namespace fin080;
using korva::app::Application;
using korva::reporting::Page;
using korva::reporting::PageList;
using korva::reporting::TextCommand;

namespace {

// Builds expected amounts with the library's format settings and the pattern #,0.00, so separators
// follow those settings rather than being written into the test.
QString money(double v) { return korva::app::FormatSettings::library().formatFloat(QStringLiteral("#,0.00"), v); }

// Captions matched exactly by `action`, including the ellipsis character; a caption changed in the
// preview must be changed here too.
const QString kComparar = QStringLiteral("Comparar com datas anteriores…");
const QString kConciliar = QStringLiteral("Conciliar o bloco analítico");

// One text drawn on a report page. `top` orders texts that share a page. `element` names the
// report element that drew it, for when the text alone is ambiguous.
struct Texto {
    int page;
    double top;
    QString text;
    QString element;
};

// Flattens all pages, in order, into their text commands; std::get_if skips every other kind of
// command held in the variant.
std::vector<Texto> textos(const PageList& pages) {
    std::vector<Texto> out;
    for (const Page& p : pages)
        for (const auto& c : p.commands())
            if (const auto* t = std::get_if<TextCommand>(&c)) out.push_back({p.number(), t->box.top(), t->text, t->element});
    return out;
}

// Returns a pointer to the first match or null. The pointer is only good while `all` lives, so
// tests that keep the result first hold the vector in a named variable.
const Texto* find(const std::vector<Texto>& all, const std::function<bool(const Texto&)>& match) {
    for (const Texto& t : all)
        if (match(t)) return &t;
    return nullptr;
}

// The report form in the host's order (library loaded, DBSync done by the fixture),
// on a company with a bank account that moved in April and in June, and two
// receivable titles.
class PreviewAcoesTest : public fin080::test::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // Each exception raised to the application becomes a message in `errors`, which every test
        // expects to be empty.
        Application::setOnException([this](QObject*, const std::exception& e) { errors << korva::app::messageOf(e); });
        add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}});
        add("KORVA_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 1}});
        movimento(1, 400, day(-60));  // 29/04/2024
        // The second credit, five days before the base date, lifts the balance from 400 to 1.400
        // inside the last month, a change the comparison test checks.
        movimento(2, 1000, day(-5));
        add("KORVA_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1}, {"RAZAO_SOCIAL", "Zeta Mercearia"}});
        // The two titles add up to 150, the total the reconciliation summary must show.
        add("KORVA_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"NUMERO_TITULO", "T-1"}, {"VALOR", 100.0}});
        add("KORVA_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 2}, {"NUMERO_TITULO", "T-2"}, {"VALOR", 50.0}});
        form = TF_Print_Form5::create<TF_RResultadoFinanceiro>();
        form->show();
        QApplication::setActiveWindow(form);
        // The report date is the fixture's base date, so both credits fall before it and count.
        form->edtDataBase->setDate(base());
    }
    void TearDown() override {
        // Deletes the form, then clears each static hook a test may have set, so no hook keeps
        // references to this test's locals for the next one.
        delete form;
        korva::app::Form::setModalHook({});
        korva::reporting::PrinterDevice::setSetup({});
        Application::setOnException({});
        ReportTest::TearDown();
    }
    void movimento(int id, double valor, double data) {
        add("KORVA_FIN.MOVIMENTO_BANCARIO", {{"SEQUENCIAL_MOVIMENTO_BANCARIO", id}, {"SEQUENCIAL_CONTA_CORRENTE", 1},
                                             {"TIPO_MOVIMENTO", "C"}, {"VALOR", valor}, {"DATA", data}});
    }

    // A "&Visualiza" request: the preview makes its pages, `act` runs on it (the
    // dates dialog, when it shows, runs `dialogo`), and the preview closes.
    void visualiza(const std::function<void(TF_Preview&)>& act = {},
                   const std::function<void(TF_ComparativoDatas&)>& dialogo = {}) {
        // Captured by reference in the hook, so it is valid only for modal forms that open during
        // the click below; each call replaces the hook.
        int previews = 0;
        korva::app::Form::setModalHook([&](korva::app::Form& f) {
            // The dates dialog is counted in `dialogs` and answered by `dialogo`. It is closed
            // here if the answer left it open, so the modal run ends even when no answer is given.
            if (auto* d = qobject_cast<TF_ComparativoDatas*>(&f)) {
                ++dialogs;
                if (dialogo) dialogo(*d);
                if (d->isVisible()) d->close();
                return;
            }
            // Any other modal form must be the preview. ASSERT_NE only leaves the hook, so the
            // check on `previews` after the click also catches a wrong form.
            auto* preview = qobject_cast<TF_Preview*>(&f);
            ASSERT_NE(preview, nullptr);
            ++previews;
            preview->NumEdit1Enter(preview);
            // `shown` is left empty when the viewer has no page list.
            shown = preview->ppViewer1->pages() ? *preview->ppViewer1->pages() : PageList{};
            if (act) act(*preview);
            // Closing the preview ends its modal run, which lets the click return.
            f.close();
        });
        // The whole request, including the dialog and the preview, runs inside this click through
        // the modal hook.
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        EXPECT_EQ(previews, 1);
    }
    // Finds a popup entry by its caption; if none matches, it records a failure and returns null.
    static QAction* action(TF_Preview& p, const QString& text) {
        for (QAction* a : p.PopupMenu1->actions())
            if (a->text() == text) return a;
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }
    // Option 1 is the analytic run; `grupo` is the index of the detail group in the filter combo.
    void analitico(int grupo) {
        form->setOpcao(1);
        form->cmbOpcaoFiltro->setCurrentIndex(grupo);
    }

    TF_RResultadoFinanceiro* form = nullptr;
    PageList shown;  // the pages of the preview when it opened
    // Dates dialogs opened during the whole test, summed over every visualiza call.
    int dialogs = 0;
    QStringList errors;
};

TEST_F(PreviewAcoesTest, TheComparisonEndsThePreviewAndLeavesWithIt) {
    int own = 0;
    PageList compared;
    int page = 0;
    QTemporaryDir dir;
    int printedPages = 0;
    // Printing goes to a PDF file in a temporary directory, so the print button needs no printer
    // attached.
    korva::reporting::PrinterDevice::setSetup([&](QPrinter& printer, bool) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        return true;
    });
    visualiza(
        [&](TF_Preview& p) {
            // The page count of the report alone, before any comparison.
            own = p.ppViewer1->pageCount();
            ASSERT_GT(own, 0);
            EXPECT_FALSE(find(textos(shown), [](const Texto& t) { return t.text == "Comparativo"; }));
            const QList<QAction*> menu = p.PopupMenu1->actions();
            // The comparison entry must sit above the exit entry.
            EXPECT_LT(menu.indexOf(action(p, kComparar)), menu.indexOf(p.Sair1));
            // Opens the dates dialog, which the second lambda answers through the modal hook, and
            // returns once the comparison pages are in the viewer.
            action(p, kComparar)->trigger();
            compared = *p.ppViewer1->pages();
            page = p.ppViewer1->absolutePageNo();
            // The print button prints what is shown, the comparison included.
            auto counting = QObject::connect(form->ppRelatorio, &korva::reporting::Report::progress, form,
                                             [&](qint64, int pages) { printedPages = std::max(printedPages, pages); });
            p.B_Imprime->click();
            QObject::disconnect(counting);
        },
        [](TF_ComparativoDatas& d) {
            // The three month-ends ticked already, and one more typed.
            d.edtOutraData->setFocus();
            // The typed digits become 15/01/2024; with the three month-ends and the base date that
            // makes the five dates checked below.
            QTest::keyClicks(d.edtOutraData, "15012024");
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
        });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(dialogs, 1);
    ASSERT_GT(int(compared.size()), own);
    EXPECT_EQ(page, own + 1) << "the preview shows the first page of the comparison";
    // The print job covered the comparison too: its page count equals the whole page list.
    EXPECT_EQ(printedPages, int(compared.size()));

    const auto all = textos(compared);
    const Texto* titulo = find(all, [](const Texto& t) { return t.text == "Comparativo"; });
    ASSERT_TRUE(titulo);
    EXPECT_EQ(titulo->page, own + 1);
    // Each date is printed on a comparison page, that is, a page after the report's own.
    for (const char* data : {"15/01/2024", "31/03/2024", "30/04/2024", "31/05/2024", "28/06/2024"})
        EXPECT_TRUE(find(all, [&](const Texto& t) { return t.page > own && t.text == QLatin1String(data); })) << data;
    EXPECT_TRUE(find(all, [](const Texto& t) { return t.text == "Datas: 15/01/2024 a 28/06/2024 (5 datas)"; }));
    // The balance on each date: nothing before April, 400 until June, 1.400 on the base date.
    auto linha = [&](const QString& valor) {
        return find(all, [&](const Texto& t) { return t.page > own && t.text == valor; }) != nullptr;
    };
    EXPECT_TRUE(linha(money(400)));
    EXPECT_TRUE(linha(money(1400)));
    // On the last date the balance goes from 400 to 1.400, a change of 1.000. Since 1.000 / 400 =
    // 2.5, it prints as +250.0% with one decimal.
    const QString variacao = money(1000) + QStringLiteral(" (+") +
                             korva::app::FormatSettings::library().formatFloat(QStringLiteral("0.0"), 250) + QStringLiteral("%)");
    EXPECT_TRUE(find(all, [&](const Texto& t) { return t.text == variacao; })) << "on 31/05: " << variacao.toStdString();

    // Closed, the preview takes the comparison with it: the next request prints the report alone.
    EXPECT_EQ(form->ppRelatorio->appendix(), nullptr);
    // A plain request: `dialogs` stays at 1, so the dates dialog did not open again.
    visualiza();
    EXPECT_EQ(int(shown.size()), own);
    EXPECT_FALSE(find(textos(shown), [](const Texto& t) { return t.text == "Comparativo"; }));
    EXPECT_EQ(dialogs, 1);
}

TEST_F(PreviewAcoesTest, CancellingTheDatesChangesNothing) {
    // Compared by identity: equal pointers mean the viewer still holds the very same page list.
    std::shared_ptr<const PageList> before, after;
    visualiza(
        [&](TF_Preview& p) {
            before = p.ppViewer1->pages();
            action(p, kComparar)->trigger();
            after = p.ppViewer1->pages();
            // Cancelling leaves the preview open on its original pages.
            EXPECT_TRUE(p.isVisible());
        },
        [](TF_ComparativoDatas& d) { QTest::mouseClick(d.btnCancelar, Qt::LeftButton); });
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(before, after) << "the pages were not made again";
    EXPECT_EQ(form->ppRelatorio->appendix(), nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PreviewAcoesTest, TheReconciliationPrintsUnderTheDetailBlockOfAnAnalyticRun) {
    analitico(2);  // "Títulos a Receber"
    std::vector<Texto> with, without;
    int page = 0;
    visualiza([&](TF_Preview& p) {
        QAction* conciliar = action(p, kConciliar);
        // The entry starts unchecked; triggering it twice turns the reconciliation on, then off
        // again.
        ASSERT_TRUE(conciliar->isEnabled());
        EXPECT_TRUE(conciliar->isCheckable());
        EXPECT_FALSE(conciliar->isChecked());
        conciliar->trigger();
        with = textos(*p.ppViewer1->pages());
        page = p.ppViewer1->absolutePageNo();
        conciliar->trigger();
        without = textos(*p.ppViewer1->pages());
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    const Texto* resumo = find(with, [](const Texto& t) { return t.element == "ppLblConciliacaoResumo1"; });
    ASSERT_TRUE(resumo);
    // 150 is the fixture's two titles, 100 + 50.
    EXPECT_EQ(resumo->text.toStdString(), ("Resumo (Títulos a Receber): " + money(150)).toStdString());
    EXPECT_EQ(page, resumo->page) << "the preview shows the reconciliation";
    const Texto* diferenca = find(with, [](const Texto& t) { return t.element == "ppLblConciliacaoDiferenca1"; });
    ASSERT_TRUE(diferenca);
    EXPECT_EQ(diferenca->text.toStdString(), ("Diferença: " + money(0)).toStdString());
    // Under the block: after its last line.
    const Texto* ultimo = find(with, [](const Texto& t) { return t.text == "T-2"; });
    ASSERT_TRUE(ultimo);
    // "Under" means a later page, or the same page with a larger top.
    EXPECT_TRUE(resumo->page > ultimo->page || (resumo->page == ultimo->page && resumo->top > ultimo->top));

    auto conciliacao = [](const Texto& t) { return t.element.startsWith("ppLblConciliacao"); };
    // Once unticked in the same preview, the reconciliation labels are gone; they were not there
    // when the preview opened either.
    EXPECT_FALSE(find(without, conciliacao)) << "unticked, the block is as designed";
    EXPECT_FALSE(find(textos(shown), conciliacao));
    // Ticked and left so: the next request prints without it.
    visualiza([&](TF_Preview& p) { action(p, kConciliar)->trigger(); });
    visualiza();
    EXPECT_FALSE(find(textos(shown), conciliacao));
}

TEST_F(PreviewAcoesTest, TheReconciliationIsForAnalyticRunsWithADetailBlockOfAmounts) {
    struct Case {
        const char* name;
        int opcao;
        int grupo;
        bool enabled;
    };
    // Synthetic runs (option 0) and analytic runs without a group disable the reconciliation;
    // groups 1, 5 and 11 enable it. The comparison is enabled in every case.
    const Case cases[] = {
        {"synthetic", 0, -1, false},
        {"analytic without a group", 1, -1, false},
        {"banks", 1, 1, true},
        {"product stock", 1, 5, true},
        {"credits", 1, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->setOpcao(c.opcao);
        form->cmbOpcaoFiltro->setCurrentIndex(c.grupo);
        visualiza([&](TF_Preview& p) {
            EXPECT_EQ(action(p, kConciliar)->isEnabled(), c.enabled);
            EXPECT_TRUE(action(p, kComparar)->isEnabled());
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

}  // namespace
