#include "platform/data/SqlTokenizer.h"

#include "platform/app/DatabaseError.h"

#include <gtest/gtest.h>

namespace korva::data {
namespace {

TEST(SqlTokenizer, KnowsStringsQuotedNamesCommentsBindsAndNumbers) {
    const QString sql = QStringLiteral("SELECT 'it''s :x', \"A \"\"b\"\"\", :Nome, .5e3 -- :c\n/* :d */ FROM t WHERE a||b<>:1");
    const auto tokens = SqlTokenizer::tokenize(sql);
    QString joined;
    QStringList significant;
    for (const SqlToken& t : tokens) {
        joined += t.text;
        if (!t.isTrivia()) significant << t.text;
    }
    EXPECT_EQ(joined, sql) << "tokens give the text back";
    EXPECT_EQ(significant, (QStringList{"SELECT", "'it''s :x'", ",", "\"A \"\"b\"\"\"", ",", ":Nome", ",", ".5e3", "FROM", "t",
                                        "WHERE", "a", "||", "b", "<>", ":1"}));
    EXPECT_EQ(tokens[2].stringValue(), QStringLiteral("it's :x"));
    EXPECT_EQ(tokens[5].identifier(), QStringLiteral("A \"b\""));
}

TEST(SqlTokenizer, BindNamesOncePerNameWithoutRegardToCase) {
    EXPECT_EQ(SqlTokenizer::bindNames(QStringLiteral("select :a, :A, :1 from x where y = ':z' -- :w\n and t := 1")),
              (QStringList{"A", "1"}));
}

TEST(SqlTokenizer, UnterminatedPiecesAreErrors) {
    EXPECT_THROW(SqlTokenizer::tokenize(QStringLiteral("select 'x")), app::DatabaseError);
    EXPECT_THROW(SqlTokenizer::tokenize(QStringLiteral("select \"x")), app::DatabaseError);
    EXPECT_THROW(SqlTokenizer::tokenize(QStringLiteral("select /* x")), app::DatabaseError);
}

TEST(SqlTokenizer, Quoting) {
    EXPECT_EQ(SqlTokenizer::quoteString(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(SqlTokenizer::quoteIdentifier(QStringLiteral("Nome \"X\"")), QStringLiteral("\"Nome \"\"X\"\"\""));
}

}  // namespace
}  // namespace korva::data
