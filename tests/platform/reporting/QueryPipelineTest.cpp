/*
 * Tests the pipeline that feeds a report from a data Query. The Query runs against an in-memory
 * SQLite database, which is attached under the name the Query looks it up by. Two rows are
 * inserted, with dates stored as OLE date numbers. The report prints number, date, amount and
 * instalment count for each row, plus the amount total in its summary. printed() records a run and
 * keeps only the text commands, so the output can be compared in order.
 */
#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/reporting/DBCalc.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/QueryPipeline.h"
#include "platform/reporting/RecordingDevice.h"
#include "platform/reporting/Report.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace korva::reporting;
using korva::app::FormatSettings;

namespace {

class QueryPipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = FormatSettings::library();
        FormatSettings::library().decimalSeparator = u',';
        FormatSettings::library().thousandSeparator = u'.';
        // The wrapper and the query both use this handle, so TearDown closes the query and
        // destroys the wrapper before closing the handle.
        ASSERT_EQ(sqlite3_open(":memory:", &host_), SQLITE_OK);
        const QByteArray sql = QStringLiteral(
            "CREATE TABLE TITULO (NUMERO VARCHAR2(10), EMISSAO DATE, VALOR NUMBER, PARCELAS INTEGER);"
            "INSERT INTO TITULO VALUES ('T-1', %1, 1500.5, 2);"
            "INSERT INTO TITULO VALUES ('T-2', %2, -20, 1);")
            .arg(korva::app::OleDate::fromYmd(2024, 3, 5)).arg(korva::app::OleDate::fromYmd(2024, 4, 1)).toUtf8();
        ASSERT_EQ(sqlite3_exec(host_, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        database_ = std::make_unique<korva::data::Database>(QStringLiteral("Report_Pipeline_Test"));
        database_->attachHandle(host_);
        query_.setDatabaseName(QStringLiteral("Report_Pipeline_Test"));
        // The :minimo parameter filters the rows and is looked up below as MINIMO.
        query_.setSqlText(QStringLiteral("SELECT numero, emissao, valor, parcelas FROM titulo WHERE valor > :minimo ORDER BY numero"));

        report_.setPipeline(&pipeline_);
        report_.detail().setHeight(5);
        report_.detail().add<DBText>("numero", "NUMERO", Place::at(0, 0));
        report_.detail().add<DBText>("emissao", "EMISSAO", Place::at(30, 0), reportFont(8), "dd/mm/yyyy");
        report_.detail().add<DBText>("valor", "VALOR", Place::rightTo(100, 0), reportFont(8), "#,0.00;-#,0.00");
        // The field is named "parcelas" in lower case and still resolves against the upper-case
        // column.
        report_.detail().add<DBText>("parcelas", "parcelas", Place::rightTo(120, 0));
        report_.summary().setHeight(5);
        // DBCalc adds VALOR over every row printed: 1500.5 + (-20) = 1480.5, which prints as
        // "1.480,50".
        report_.summary().add<DBCalc>("total", "VALOR", Place::rightTo(100, 0), reportFont(8), "#,0.00;-#,0.00");
    }
    void TearDown() override {
        query_.close();
        database_.reset();
        sqlite3_close(host_);
        FormatSettings::library() = saved_;
    }
    QStringList printed() {
        RecordingDevice out;
        report_.printTo(out);
        QStringList texts;
        for (const auto& item : out.texts()) texts << std::get<TextCommand>(item.command).text;
        return texts;
    }

    FormatSettings saved_;
    sqlite3* host_ = nullptr;
    std::unique_ptr<korva::data::Database> database_;
    korva::data::Query query_;
    QueryPipeline pipeline_{&query_};
    Report report_;
};

TEST_F(QueryPipelineTest, PrintsTheRowsOfTheOpenQueryWithTheirTypes) {
    // A minimum of -100 lets both rows through.
    query_.paramByName(QStringLiteral("MINIMO")).setAsFloat(-100);
    query_.open();
    EXPECT_EQ(printed(), QStringList({"T-1", "05/03/2024", "1.500,50", "2", "T-2", "01/04/2024", "-20,00", "1", "1.480,50"}));
    // Every print run reads the query again from its first row.
    EXPECT_EQ(printed().size(), 9);
}

TEST_F(QueryPipelineTest, AClosedOrEmptyQueryHasNoRecords) {
    // With the query closed there are no detail rows, but the summary still prints a zero total.
    EXPECT_EQ(printed(), QStringList({"0,00"}));
    // No amount exceeds 1e9, so the opened query is empty and prints like the closed one.
    query_.paramByName(QStringLiteral("MINIMO")).setAsFloat(1e9);
    query_.open();
    EXPECT_EQ(printed(), QStringList({"0,00"}));
}

}  // namespace
