/*
 * Tests snapshots of the financial result report. A run's pages are captured into JSON by
 * ResultadoFinanceiroInstantaneo, written to a file, read back with le and reprinted with
 * reimprime, without the form or the database. The fixture adds ninety receivables for one client
 * so the block spans pages, and the reprint must match the original drawing for drawing, except
 * for the reprint notes. le must refuse malformed files with an Exception whose message names both
 * the file and the problem.
 */
#include "src/report/ReportFixture.h"

#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/reporting/RecordingDevice.h"
#include "platform/reporting/Report.h"
#include "src/forms/DateEdit.h"
#include "src/report/ResultadoFinanceiroComparativo.h"
#include "src/report/ResultadoFinanceiroComparativoLayout.h"
#include "src/report/ResultadoFinanceiroConciliacao.h"
#include "src/report/ResultadoFinanceiroInstantaneo.h"
#include "src/report/TF_RResultadoFinanceiro.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace fin080;
using korva::reporting::RecordingDevice;

namespace {

// What a page holds, one line per drawing, minus the given elements.
QStringList lines(const RecordingDevice& out, const QStringList& without) {
    // dump gives one line per drawing ending in [element], and lines of the named elements are
    // dropped so that two dumps can be compared without the notes.
    QStringList kept;
    for (const QString& line : out.dump().split(u'\n', Qt::SkipEmptyParts)) {
        bool skip = false;
        for (const QString& e : without) skip = skip || line.endsWith(QStringLiteral("[%1]").arg(e));
        if (!skip) kept << line;
    }
    return kept;
}

class InstantaneoTest : public fin080::test::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        add("KORVA_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}});
        add("KORVA_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 1}, {"SALDO_INICIAL", 1000.0}});
        // The name has non-ASCII letters, and the reprint has to reproduce them like any other
        // text.
        add("KORVA_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1}, {"RAZAO_SOCIAL", "Açaí do Norte Ltda."}});
        // Enough titles for the block to run over a page.
        for (int i = 1; i <= 90; ++i)
            add("KORVA_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", i}, {"NUMERO_TITULO", QStringLiteral("T-%1").arg(i)},
                                             {"DATA_EMISSAO", day(-i)}, {"VALOR", 100.0 + i / 8.0}});
    }
};

// The reprint is the run's very pages: every text, line and box in its place,
// the same emission time, only the note "Reimpressão" added to the footers.
TEST_F(InstantaneoTest, TheReprintIsTheOriginalPlusItsNote) {
    std::unique_ptr<TF_RResultadoFinanceiro> form(TF_Print_Form5::create<TF_RResultadoFinanceiro>());
    form->FormShow(form.get());
    form->edtDataBase->setDate(base());
    form->setOpcao(1);
    form->cmbOpcaoFiltro->setCurrentIndex(2);
    form->setSaida(TF_RResultadoFinanceiro::Saida::Nenhuma, {});
    std::optional<ResultadoFinanceiroComparativo> comparativo;
    ResultadoFinanceiroComparativoLayout::anexa(*form, {day(-60), day(-30)},
                                                [&](const ResultadoFinanceiroComparativo& c) { comparativo = c; });
    // The reconciliation step is hooked into the print, so its output is among the pages the
    // snapshot holds.
    form->ppRelatorio->setPrintStep(QStringLiteral("conciliacao"), [&] { ResultadoFinanceiroConciliacao::imprime(*form); });

    // The print time is fixed at 0.4 of a day after base before printing, so the emission time on
    // the pages is known and the reprint has to keep it.
    const double impresso = base() + 0.4;
    ResultadoFinanceiroInstantaneo instantaneo(*form->ppRelatorio);
    form->ppRelatorio->setPrintDateTime(impresso);
    form->B_Imprime->click();
    RecordingDevice original;
    form->ppRelatorio->printTo(original);
    ASSERT_GE(original.text(QStringLiteral("Comparativo")).page, 3) << "the block and the comparison run over pages";
    const QJsonObject run{{"note", "a run"}};
    const QJsonObject json = instantaneo.json(run, impresso, comparativo->json());
    form.reset();  // nothing of the database or the form is needed any more

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.json"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(json).toJson());
    }
    // The reprint time, 3.75 days after base, differs from the print time, so the note's time can
    // be told apart from the emission time.
    const double agora = base() + 3.75;
    RecordingDevice reprint;
    ResultadoFinanceiroInstantaneo::reimprime(ResultadoFinanceiroInstantaneo::le(file), reprint, agora);

    const QStringList notes{QStringLiteral("ppLblReimpressao"), QStringLiteral("ppLblReimpressaoComparativo")};
    EXPECT_EQ(reprint.pageCount(), original.pageCount());
    // With the notes removed, the two dumps must be identical line for line, which pins every
    // text, line and box and the emission time.
    EXPECT_EQ(lines(reprint, notes), lines(original, notes));
    EXPECT_TRUE(original.byElement(notes[0]).empty() && original.byElement(notes[1]).empty()) << "no note on the original";
    const QString note = QStringLiteral("Reimpressão: %1")
                             .arg(korva::app::FormatSettings::library().formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), agora));
    for (const QString& e : notes) {
        const auto items = reprint.byElement(e);
        ASSERT_FALSE(items.empty()) << e.toStdString();
        for (const auto& item : items) EXPECT_EQ(std::get<korva::reporting::TextCommand>(item.command).text, note);
    }
    // Each page carries exactly one note, either the report's or the comparison's, so the two
    // counts add up to the page count.
    int pages = 0;
    for (const QString& e : notes) pages += int(reprint.byElement(e).size());
    EXPECT_EQ(pages, reprint.pageCount()) << "a note on every page";
}

// A file that is not a snapshot is refused with what is wrong with it.
TEST(InstantaneoLeituraTest, WhatDoesNotReadAsASnapshotIsRefused) {
    QTemporaryDir dir;
    struct Case {
        const char* content;
        const char* says;
    };
    // Each content is refused at one point: no JSON object, another format, an unknown version, or
    // one of printed, elements and the ppRelatorio pipeline missing.
    const Case cases[] = {
        {"", "não é um instantâneo"},
        {"not json", "não é um instantâneo"},
        {"[1, 2]", "não é um instantâneo"},
        {R"({"format": "something-else", "version": 1})", "não é um instantâneo"},
        {R"({"format": "fin080-snapshot", "version": 99})", "versão"},
        {R"({"format": "fin080-snapshot", "version": 1, "elements": [], "pipelines": {"ppRelatorio": {}}})", "falta a hora da impressão"},
        {R"({"format": "fin080-snapshot", "version": 1, "printed": 45000, "pipelines": {"ppRelatorio": {}}})", "faltam os elementos"},
        {R"({"format": "fin080-snapshot", "version": 1, "printed": 45000, "elements": []})", "faltam os registros do relatório"},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("s.json"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        try {
            ResultadoFinanceiroInstantaneo::le(file);
            ADD_FAILURE() << "taken: " << c.content;
        } catch (const korva::app::Exception& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
            // The message must also name the file it refused.
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
        }
    }
    // A file that does not exist is refused with the same exception type.
    EXPECT_THROW(ResultadoFinanceiroInstantaneo::le(dir.filePath(QStringLiteral("missing.json"))), korva::app::Exception);
}

}  // namespace
