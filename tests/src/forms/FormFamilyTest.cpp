/*
 * Tests behaviour shared by forms derived from TF_Consult_Form5, using Consulta, a subclass with
 * two line edits, a memo and a DataGrid over a QueryModel and Query. Enter moves focus from an
 * edit, breaks a line in a memo and steps through grid columns with wrap-around. Esc runs
 * B_SairClick. CliqueTitulo rewrites the query text with marker comment lines and an ORDER BY,
 * then reopens it. SetUp seeds three companies whose name order differs from their code order, so
 * each sort shows in the first row.
 */
#include "src/LibraryFixture.h"

#include "platform/app/DataGrid.h"
#include "platform/app/Exception.h"
#include "platform/data/Query.h"
#include "platform/data/QueryModel.h"
#include "src/forms/TF_Consult_Form5.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace fin080;

namespace {

// A consultation window with two edits, a memo and a grid over a query.
class Consulta : public TF_Consult_Form5 {
public:
    Consulta() {
        auto* body = new QWidget(this);
        body->setGeometry(0, 40, 398, 170);
        auto* layout = new QVBoxLayout(body);
        first = new QLineEdit(body);
        second = new QLineEdit(body);
        memo = new QPlainTextEdit(body);
        grid = new korva::app::DataGrid(body);
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(memo),
                           static_cast<QWidget*>(grid)})
            layout->addWidget(w);
        query = new korva::data::Query(this);
        model = new korva::data::QueryModel(this);
        model->setQuery(query);
        grid->setModel(model);
    }
    // Counts the call and then runs the base behaviour, so the Esc test can check both the count
    // and the hidden form.
    void B_SairClick(QObject* sender) override {
        ++exits;
        TF_Consult_Form5::B_SairClick(sender);
    }
    QLineEdit* first;
    QLineEdit* second;
    QPlainTextEdit* memo;
    korva::app::DataGrid* grid;
    korva::data::Query* query;
    korva::data::QueryModel* model;
    int exits = 0;
};

class FormFamilyTest : public fin080::test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        sync();
        // Codes 1 to 3 hold Beta, Alfa and Gama, so a sort by name puts Alfa first and a sort by
        // code puts Beta first.
        exec("INSERT INTO \"KORVA_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Beta'), (2, 'Alfa'), (3, 'Gama')");
        form.show();
        QApplication::setActiveWindow(&form);
    }
    Consulta form;
};

TEST_F(FormFamilyTest, EnterMovesOnInEditsWrapsInGridsAndBreaksLinesInMemos) {
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.second);
    // Enter inserts nothing into a line edit; it only moves the focus.
    EXPECT_EQ(form.first->text(), "");

    form.memo->setFocus();
    form.memo->setPlainText("a");
    form.memo->moveCursor(QTextCursor::End);
    QTest::keyClick(form.memo, Qt::Key_Return);
    EXPECT_EQ(form.memo->toPlainText(), "a\n");
    EXPECT_EQ(QApplication::focusWidget(), form.memo);

    form.query->setSqlText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA");
    form.query->open();
    form.grid->setFocus();
    form.grid->setSelectedColumn(0);
    QTest::keyClick(form.grid, Qt::Key_Return);
    EXPECT_EQ(form.grid->selectedColumn(), 1);
    QTest::keyClick(form.grid, Qt::Key_Return);
    EXPECT_EQ(form.grid->selectedColumn(), 0) << "from the last column back to the first";
}

TEST_F(FormFamilyTest, EscDoesWhatTheExitButtonDoes) {
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Escape);
    EXPECT_EQ(form.exits, 1);
    EXPECT_FALSE(form.isVisible());
}

// The first click appends the two marker lines and an ORDER BY on the quoted alias. Later clicks
// replace only the last line, so after two clicks on column 0 the text still has 4 lines and sorts
// by code.
TEST_F(FormFamilyTest, TitleClickSortsByStatementMarkersWithoutPilingUp) {
    form.query->setSqlText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIS.EMPRESA");
    form.query->open();
    form.CliqueTitulo(form.grid, 1);
    EXPECT_EQ(form.query->sql(), (QStringList{"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIS.EMPRESA",
                                              "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"Razão Social\""}));
    EXPECT_EQ(form.model->rowText(0, 1), "Alfa");
    form.CliqueTitulo(form.grid, 0);
    form.CliqueTitulo(form.grid, 0);
    EXPECT_EQ(form.query->lineCount(), 4);
    EXPECT_EQ(form.query->line(3), "ORDER BY \"CODIGO_EMPRESA\"");
    EXPECT_EQ(form.model->rowText(0, 1), "Beta");
}

// The ORDER BY uses the field name RAZAO_SOCIAL even though the header shows the display name, and
// the query is open again afterwards.
TEST_F(FormFamilyTest, TitleClickSortsByTheFieldNameNotItsDisplayLabel) {
    form.query->setSqlText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA");
    form.query->open();
    form.query->field(1).setDisplayName("Nome do cliente");
    ASSERT_EQ(form.model->headerData(1, Qt::Horizontal).toString(), "Nome do cliente");
    form.CliqueTitulo(form.grid, 1);
    EXPECT_EQ(form.query->line(form.query->lineCount() - 1), "ORDER BY \"RAZAO_SOCIAL\"");
    EXPECT_TRUE(form.query->active());
    EXPECT_EQ(form.model->rowText(0, 1), "Alfa");
}

TEST_F(FormFamilyTest, SortFailureKeepsTheNewLinesAndRestoresTheCursor) {
    // A computed column without an alias cannot be named in ORDER BY.
    form.query->setSqlText("SELECT CODIGO_EMPRESA + 1 FROM KORVA_FIS.EMPRESA");
    form.query->open();
    const QString title = form.model->headerData(0, Qt::Horizontal).toString();
    // The reopened statement fails and throws Exception. The ORDER BY built from the header text
    // stays, the query is left closed and the override cursor is removed even on this path.
    EXPECT_THROW(form.CliqueTitulo(form.grid, 0), korva::app::Exception);
    EXPECT_EQ(form.query->line(form.query->lineCount() - 1), "ORDER BY \"" + title + "\"");
    EXPECT_FALSE(form.query->active());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
