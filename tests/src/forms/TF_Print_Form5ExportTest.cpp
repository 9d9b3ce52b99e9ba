/*
 * Exercises the form's spreadsheet and PDF export routines on files in the fixture's folder, then
 * reads each written workbook back cell by cell. Each case first sets the fixture's answer to the
 * final question. It then calls one export method and checks the recorded message requests, the
 * desktop stub, the folder's file names and the file contents. check compares a list of expected
 * cells against a sheet that was read back, so most cases state their whole expected grid as data.
 * Any fault hook installed on the output file is cleared before the next export, so the fault
 * cannot reach a later call.
 */
#include "src/forms/ExportFixture.h"

#include "platform/app/Exception.h"
#include "platform/app/WaitCursor.h"
#include "platform/spreadsheet/Workbook.h"
#include "src/forms/QuerySheetWriter.h"
#include "src/forms/TF_Print_Form5.h"

#include <cerrno>
#include <cstring>

using namespace fin080;
using namespace fin080::test;
using korva::app::MsgIcon;
using korva::test::readXlsx;
using korva::test::XlsxCell;
using korva::test::XlsxSheet;

namespace {

class PrintFormExportTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // A new form is built through create and adopted by the unique_ptr, so each case starts
        // from a fresh form.
        form.reset(TF_Print_Form5::create<TF_Print_Form5>());
    }
    void TearDown() override {
        // Released before the base fixture tears down, which reverses the order used in SetUp.
        form.reset();
        ExportTest::TearDown();
    }
    std::unique_ptr<TF_Print_Form5> form;
};

// What one cell should read back as.
struct Expect {
    int row, col;
    const char* type;  // "n", "s", "d"; null: no cell
    QVariant value;
    // Only the date cells in these cases set a format; every other expected cell must read back as
    // General.
    const char* format = "General";
};

// For each expectation, a null type requires the cell to be absent. Otherwise the cell must exist
// with the given type and format, and its value must match.
void check(const XlsxSheet& sheet, const std::vector<Expect>& cells) {
    for (const Expect& e : cells) {
        const XlsxCell* c = sheet.at(e.row, e.col);
        const std::string where = "row " + std::to_string(e.row) + " col " + std::to_string(e.col);
        if (!e.type) {
            EXPECT_EQ(c, nullptr) << where << " holds " << (c ? c->value.toString().toStdString() : "");
            continue;
        }
        // ASSERT_NE returns from this helper only, not from the test. A missing cell stops the
        // remaining expectations in the list while the test goes on.
        ASSERT_NE(c, nullptr) << where;
        EXPECT_EQ(c->type, e.type) << where;
        EXPECT_EQ(c->format, e.format) << where;
        // Only an expectation built from a double gets the 1e-9 tolerance, so numeric expectations
        // are written as 3.0 rather than 3. Any other value is compared through its text.
        if (e.value.typeId() == QMetaType::Double) EXPECT_NEAR(c->value.toDouble(), e.value.toDouble(), 1e-9) << where;
        else EXPECT_EQ(c->value.toString(), e.value.toString()) << where;
    }
}

TEST_F(PrintFormExportTest, Excel2WritesEachKindOfColumnCellByCell) {
    // Renaming field 0 shows that the header row is taken from display names.
    query->field(0).setDisplayName(QStringLiteral("Nome do Cliente"));
    answer = korva::app::mrNo;
    const QString target = path("consulta.xlsx");
    form->exportar_excel2(query.get(), target);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, kConcluida);
    EXPECT_EQ(requests[0].title, ".:: Processo Concluído ::.");
    EXPECT_EQ(requests[0].icon, MsgIcon::Question);
    EXPECT_EQ(requests[0].buttons, korva::app::mbYesNo);
    EXPECT_TRUE(desktop.opened.isEmpty()) << "No leaves the file unopened";
    EXPECT_EQ(names(), QStringList{"consulta.xlsx"});

    const auto sheets = readXlsx(target);
    // The written workbook holds the data sheet plus a second, empty sheet.
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Relatório"));
    EXPECT_EQ(sheets[1].name, "Sheet2");
    EXPECT_TRUE(sheets[1].cells.isEmpty());
    const XlsxSheet& s = sheets[0];
    // One header row plus three data rows.
    EXPECT_EQ(s.rows(), 4);
    const double dia = 45471;  // 28/06/2024
    // The time 14:30:15 is 52215 seconds, and 52215 / 86400 ≈ 0.6043 of a day. That fraction is
    // added to the day serial to give a date-time cell.
    const double hora = (14 * 3600 + 30 * 60 + 15) / 86400.0;
    check(s, {
                 // display names, in field order
                 {0, 0, "s", "Nome do Cliente"}, {0, 1, "s", "VALOR"}, {0, 2, "s", "QTDE"}, {0, 3, "s", "EMISSAO"},
                 {0, 4, "s", "OBS"}, {0, 5, "s", "DOBRO"}, {0, 6, "s", "MARCA"}, {0, 7, "s", "TARDIO"}, {0, 8, "s", "VAZIO"},
                 // every kind with a value
                 {1, 0, "s", "Alfa Alimentos Ltda."}, {1, 1, "n", 1234.56}, {1, 2, "n", 3.0}, {1, 3, "d", dia, "dd/mm/yyyy"},
                 {1, 4, "s", "primeira"}, {1, 5, "n", 2469.12}, {1, 6, "s", "x"},
                 // a computed column's first value is null: its kind comes from the first that is not
                 {1, 7, "n", 0.0}, {1, 8, nullptr, {}},
                 {2, 0, "s", "Beta"}, {2, 1, "n", -0.5}, {2, 2, "n", 0.0}, {2, 3, "d", dia + hora, "dd/mm/yyyy hh:mm:ss"},
                 {2, 4, "s", "05/03/2024"}, {2, 5, "n", -1.0}, {2, 6, nullptr, {}}, {2, 7, "n", 0.0}, {2, 8, nullptr, {}},
                 // nulls read as their accessors give them: 0, date-time 0, empty text
                 {3, 0, "s", "Gama"}, {3, 1, "n", 0.0}, {3, 2, "n", 7.0}, {3, 4, "s", "12"}, {3, 5, "n", 0.0},
                 {3, 6, "s", "x"}, {3, 7, "n", 7.0}, {3, 8, nullptr, {}},
             });
    // Row 3's date is null, yet it is still written as a date cell in the date-only format,
    // holding serial 0.
    ASSERT_NE(s.at(3, 3), nullptr);
    EXPECT_EQ(s.at(3, 3)->format, "dd/mm/yyyy") << "a null date stays a date cell";
    EXPECT_EQ(s.at(3, 3)->value.toDouble(), 0);
    // QTDE's 3 is stored with the integer flag, not as 3.0.
    EXPECT_TRUE(s.at(1, 2)->integer) << "integers are written as integers";
    EXPECT_TRUE(s.widths.isEmpty()) << "no widths are set";
}

// The first value of a computed column may come long after the rows the writer holds back.
TEST_F(PrintFormExportTest, Excel2FindsAColumnsKindFarAhead) {
    // Row r holds N = r, so TARDIO's first value sits at N = total - 9 = kLookAhead + 91. That is
    // well past the rows the writer holds back.
    const int total = QuerySheetWriter::kLookAhead + 100;
    exec(QStringLiteral("CREATE TABLE \"KORVA.T_LONGA\" (N INTEGER)"));
    exec(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                        "INSERT INTO \"KORVA.T_LONGA\" SELECT n FROM c").arg(total));
    korva::data::Query longa;
    // TARDIO stays null until N exceeds total - 10, and TEXTO is non-null only in the last row.
    longa.setSqlText(QStringLiteral("SELECT N, CASE WHEN N > %1 THEN N * 1.5 END TARDIO, CASE WHEN N = %2 THEN 'fim' END TEXTO\n"
                                    "  FROM KORVA.T_LONGA ORDER BY N")
                         .arg(total - 10)
                         .arg(total));
    longa.open();
    answer = korva::app::mrNo;
    form->exportar_excel2(&longa, path("longa.xlsx"));
    ASSERT_EQ(messages, QStringList{kConcluida});
    const XlsxSheet s = readXlsx(path("longa.xlsx"))[0];
    // The sheet holds the header plus one row per generated N.
    EXPECT_EQ(s.rows(), total + 1);
    // Row total - 10 holds N = total - 10, which fails N > total - 10, so it is the last null. All
    // three checked rows come before any value, yet they already read as numeric 0.
    for (int row : {1, QuerySheetWriter::kLookAhead, total - 10}) {
        ASSERT_NE(s.at(row, 1), nullptr) << row;
        EXPECT_EQ(s.at(row, 1)->type, "n") << row;
        EXPECT_EQ(s.at(row, 1)->value.toDouble(), 0) << row;
        EXPECT_EQ(s.at(row, 0)->value.toInt(), row) << "rows in order";
        EXPECT_EQ(s.at(row, 2), nullptr) << "a text column's nulls stay empty";
    }
    // The last row holds N = total, so its value is total * 1.5.
    EXPECT_DOUBLE_EQ(s.at(total, 1)->value.toDouble(), total * 1.5);
    EXPECT_EQ(s.at(total, 2)->value.toString(), "fim");
}

// Run twice on one file: the second export asks nothing before replacing it, and with Yes it opens
// the file through the desktop stub.
TEST_F(PrintFormExportTest, Excel2AgainOverwritesWithoutAskingAndAppendsASheet) {
    const QString target = path("consulta.xlsx");
    answer = korva::app::mrNo;
    form->exportar_excel2(query.get(), target);
    answer = korva::app::mrYes;  // view it this time
    form->exportar_excel2(query.get(), target);
    EXPECT_EQ(messages, (QStringList{kConcluida, kConcluida})) << "no question before overwriting";
    EXPECT_EQ(desktop.opened, QStringList{target});
    // The desktop's open worked, so no program was launched.
    EXPECT_TRUE(desktop.started.isEmpty());
    const auto sheets = readXlsx(target);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Relatório"));
    EXPECT_EQ(sheets[1].name, "Sheet2");
    EXPECT_EQ(sheets[2].name, "Sheet3");
    // The data sheet keeps its four rows while a third sheet is added.
    EXPECT_EQ(sheets[0].rows(), 4);
    EXPECT_EQ(names(), QStringList{"consulta.xlsx"});
}

TEST_F(PrintFormExportTest, OpeningFallsBackToTheOfficeSuiteThenWarns) {
    const QString target = path("ver.xlsx");
    answer = korva::app::mrYes;
    // When opening the file fails, the export falls back to launching the office suite's
    // spreadsheet command on the path.
    desktop.openWorks = false;
    form->exportar_excel2(query.get(), target);
    EXPECT_EQ(desktop.started, QStringList{"soffice --calc " + target});
    EXPECT_EQ(messages, QStringList{kConcluida});

    // Once the launch fails as well, a warning follows the completion question.
    desktop.startWorks = false;
    requests.clear();
    form->exportar_excel2(query.get(), target);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].text, QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                               "Verifique se algum destes softwares estão instalado!"));
    EXPECT_EQ(requests[1].title, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(requests[1].icon, MsgIcon::Warning);
    // The export itself stands even though nothing could open it.
    EXPECT_EQ(readXlsx(target)[0].rows(), 4) << "the exported file remains";
}

// Whatever fails, one message, no question, and the folder as it was.
TEST_F(PrintFormExportTest, Excel2FailuresShowTheMessageAndLeaveNoFile) {
    // After each case the old file keeps its text and stays the only name in the folder. So a
    // failed write leaves neither changed data nor any other file.
    const QString old = path("anterior.xlsx");
    put(old, "planilha anterior");
    // The existing folder used as a target must stay empty after the attempt.
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta"));
    korva::data::Query closed;
    // Never opened, for the closed-query case.
    closed.setSqlText(QStringLiteral("SELECT 1 N FROM DUAL"));

    struct Case {
        const char* name;
        QString target;
        korva::data::Query* q;
        // The step at which the hook reports ENOSPC. It is empty for cases that fail without a
        // fault.
        std::optional<korva::app::OutputFile::Step> fault;
    };
    const Case cases[] = {
        {"missing folder", path("nao-existe/x.xlsx"), query.get(), {}},
        {"a folder", path("pasta"), query.get(), {}},
        {"closed query", old, &closed, {}},
        {"no query", old, nullptr, {}},
        {"open", old, query.get(), korva::app::OutputFile::Step::Open},
        {"full disk", old, query.get(), korva::app::OutputFile::Step::Sync},
        {"close", old, query.get(), korva::app::OutputFile::Step::Close},
        {"rename", old, query.get(), korva::app::OutputFile::Step::Rename},
    };
    for (const Case& c : cases) {
        requests.clear();
        // The hook fails only the chosen step with ENOSPC and returns 0 for every other step.
        if (c.fault) korva::app::OutputFile::setFaultHook([step = *c.fault](auto s) { return s == step ? ENOSPC : 0; });
        form->exportar_excel2(c.q, c.target);
        // Cleared straight after the call, so the next case and the final export run without a
        // fault.
        korva::app::OutputFile::setFaultHook({});
        // Each failure shows exactly one message, with the Information icon and an OK button only,
        // and no completion question.
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].text, kErroArquivo) << c.name;
        EXPECT_EQ(requests[0].icon, MsgIcon::Information) << c.name;
        EXPECT_EQ(requests[0].buttons, korva::app::mbOK) << c.name;
        EXPECT_EQ(contents(old), "planilha anterior") << c.name;
        EXPECT_EQ(names(), QStringList{"anterior.xlsx"}) << c.name;
        EXPECT_TRUE(QDir(path("pasta")).isEmpty()) << c.name;
    }
    // The form is still usable afterwards.
    requests.clear();
    answer = korva::app::mrNo;
    // Exporting over the untouched old file still succeeds and replaces it with the four-row
    // workbook.
    form->exportar_excel2(query.get(), old);
    EXPECT_EQ(messages.last(), kConcluida);
    EXPECT_EQ(readXlsx(old)[0].rows(), 4);
}

TEST_F(PrintFormExportTest, PdfAsksBeforeReplacingAFile) {
    const QString target = path("relatorio.pdf");
    // The file does not exist yet, so no question comes before the success message.
    form->exportar_pdf(report.get(), target);
    EXPECT_EQ(messages, QStringList{kExportado});
    EXPECT_EQ(requests[0].icon, MsgIcon::Information);
    EXPECT_TRUE(contents(target).startsWith("%PDF"));
    // The report is left set to the PDF device, with its print dialog off.
    EXPECT_EQ(report->deviceType(), korva::reporting::DeviceType::Pdf);
    EXPECT_FALSE(report->showPrintDialog());

    put(target, "anterior");
    requests.clear();
    messages.clear();
    // Answering No to the replace question keeps the existing file's text.
    answer = korva::app::mrNo;
    form->exportar_pdf(report.get(), target);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, kSobrescrever);
    EXPECT_EQ(requests[0].icon, MsgIcon::Warning);
    EXPECT_EQ(requests[0].buttons, korva::app::mbYesNo);
    EXPECT_EQ(contents(target), "anterior");

    answer = korva::app::mrYes;
    form->exportar_pdf(report.get(), target);
    // messages gathers every text shown: the question from the No round, the question again, then
    // the success message.
    EXPECT_EQ(messages, (QStringList{kSobrescrever, kSobrescrever, kExportado}));
    EXPECT_TRUE(contents(target).startsWith("%PDF"));
    EXPECT_EQ(names(), QStringList{"relatorio.pdf"});

    // A failure of the report reaches the caller (the application-wide handler).
    EXPECT_THROW(form->exportar_pdf(report.get(), path("nao-existe/r.pdf")), std::exception);
}

// exportar_excel takes a column count, infers each cell's type from its text, sets column widths,
// writes a single sheet and ends with the exported message.
TEST_F(PrintFormExportTest, ExcelFitsWidthsAndTypesEachCellByItsText) {
    const QString target = path("automacao.xlsx");
    // A count of 5 limits the export to the first five fields.
    form->exportar_excel(query.get(), target, 5);
    EXPECT_EQ(messages, QStringList{kExportado});
    // Every wait cursor pushed during the export has been popped.
    EXPECT_EQ(korva::app::WaitCursor::depth(), 0);
    const auto sheets = readXlsx(target);
    ASSERT_EQ(sheets.size(), 1u);
    const XlsxSheet& s = sheets[0];
    const double dia = 45471;
    check(s, {
                 {0, 0, "s", "NOME"}, {0, 4, "s", "OBS"}, {0, 5, nullptr, {}},  // five columns asked for
                 {1, 0, "s", "Alfa Alimentos Ltda."}, {1, 1, "n", 1234.56}, {1, 2, "n", 3.0}, {1, 3, "d", dia, "dd/mm/yyyy"},
                 {1, 4, "s", "primeira"},
                 {2, 2, nullptr, {}},  // a null is an empty cell
                 {2, 3, "d", dia + (14 * 3600 + 30 * 60 + 15) / 86400.0, "dd/mm/yyyy hh:mm:ss"},
                 {2, 4, "d", 45356.0, "dd/mm/yyyy"},  // a text that reads as a date
                 {3, 1, nullptr, {}}, {3, 3, nullptr, {}},
                 {3, 4, "n", 12.0},  // a text that reads as a number
             });
    // Widths start at a new sheet's 8.43: a longer name widens to its length + 3, a longer value to its length + 5.
    EXPECT_NEAR(s.widths.value(0), 25, korva::test::kWidthTolerance);  // "Alfa Alimentos Ltda."
    // Column 0's longest value has 20 characters, giving 20 + 5 = 25. Column 1 gets no width entry
    // at all.
    EXPECT_FALSE(s.widths.contains(1));
    // 19 characters + 5 = 24.
    EXPECT_NEAR(s.widths.value(3), 24, korva::test::kWidthTolerance);  // "28/06/2024 14:30:15"
    // 10 characters + 5 = 15. This is the OBS text that exportar_excel2 writes verbatim, read here
    // as a date.
    EXPECT_NEAR(s.widths.value(4), 15, korva::test::kWidthTolerance);  // "05/03/2024"

    // Every field when no count is given; the question before replacing.
    messages.clear();
    answer = korva::app::mrNo;
    // A count of 0 exports every field, and because the file exists the question comes first.
    form->exportar_excel(query.get(), target, 0);
    EXPECT_EQ(messages, QStringList{kSobrescrever});
    // Answered No, the file still holds the five-column export.
    EXPECT_EQ(readXlsx(target)[0].at(0, 5), nullptr) << "answered No: unchanged";
    answer = korva::app::mrYes;
    form->exportar_excel(query.get(), target, 0);
    // Answered Yes, all nine columns are written, ending with VAZIO.
    EXPECT_EQ(readXlsx(target)[0].at(0, 8)->value.toString(), "VAZIO");

    // An empty query: no header, an empty sheet.
    korva::data::Query empty;
    empty.setSqlText(QStringLiteral("SELECT NOME FROM KORVA.T_EXPORTA WHERE 1 = 0"));
    // The condition 1 = 0 yields no rows.
    empty.open();
    form->exportar_excel(&empty, path("vazia.xlsx"), 0);
    EXPECT_TRUE(readXlsx(path("vazia.xlsx"))[0].cells.isEmpty());

    // A failure reaches the caller with the cursor restored.
    korva::app::OutputFile::setFaultHook([](auto s) { return s == korva::app::OutputFile::Step::Rename ? ENOSPC : 0; });
    // A failure at the final rename step propagates as an exception instead of a message.
    EXPECT_THROW(form->exportar_excel(query.get(), path("falha.xlsx"), 0), korva::app::Exception);
    EXPECT_EQ(korva::app::WaitCursor::depth(), 0);
    // The failed target is not left behind.
    EXPECT_FALSE(QFile::exists(path("falha.xlsx")));
}

}  // namespace
