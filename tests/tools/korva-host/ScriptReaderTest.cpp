#include "tools/korva-host/ScriptReader.h"

#include <gtest/gtest.h>

namespace korva::host {
namespace {

struct Case {
    const char* name;
    const char* script;
    std::vector<std::pair<const char*, int>> expected;  // text, first line
};

const Case kCases[] = {
    {"semicolons at line ends", "SELECT 1 FROM DUAL;\nSELECT 2\n  FROM DUAL;\n",
     {{"SELECT 1 FROM DUAL", 1}, {"SELECT 2\n  FROM DUAL", 2}}},
    {"slash lines", "SELECT 1 FROM DUAL\n/\n\n  /  \nSELECT 2 FROM DUAL\n/\n", {{"SELECT 1 FROM DUAL", 1}, {"SELECT 2 FROM DUAL", 5}}},
    {"last statement without terminator", "SELECT 1 FROM DUAL;\nSELECT 2 FROM DUAL", {{"SELECT 1 FROM DUAL", 1}, {"SELECT 2 FROM DUAL", 2}}},
    {"semicolon inside a line does not split", "SELECT 'a;b' X, 1 FROM DUAL; -- fim;\n",
     {{"SELECT 'a;b' X, 1 FROM DUAL", 1}}},
    {"semicolon ending a string line", "INSERT INTO T VALUES ('linha;\ncontinua');\n", {{"INSERT INTO T VALUES ('linha;\ncontinua')", 1}}},
    {"semicolon in a block comment", "SELECT 1 /* ;\n; */ FROM DUAL;\n", {{"SELECT 1 /* ;\n; */ FROM DUAL", 1}}},
    {"quoted identifier", "SELECT 1 \"A;\nB;\" FROM DUAL;\n", {{"SELECT 1 \"A;\nB;\" FROM DUAL", 1}}},
    {"block keeps its semicolons", "BEGIN\n  KORVA.SET_NLS_PARAMETERS;\n  KORVA.PKG_KORVA.SET_EMPRESA(1);\nEND;\nSELECT 1 FROM DUAL;",
     {{"BEGIN\n  KORVA.SET_NLS_PARAMETERS;\n  KORVA.PKG_KORVA.SET_EMPRESA(1);\nEND;", 1}, {"SELECT 1 FROM DUAL", 5}}},
    {"block ended by slash", "begin x; end;\n/\nbegin\n y;\nend;\n/\n", {{"begin x; end;", 1}, {"begin\n y;\nend;", 3}}},
    {"comments and blanks only", "-- nada\n\n/* nada */\n;\n/\n", {}},
    {"leading comment kept, line of the code", "-- conta\nSELECT COUNT(*) FROM T;\n", {{"-- conta\nSELECT COUNT(*) FROM T", 2}}},
    {"windows line ends", "SELECT 1 FROM DUAL;\r\nSELECT 2 FROM DUAL;\r\n", {{"SELECT 1 FROM DUAL", 1}, {"SELECT 2 FROM DUAL", 2}}},
};

TEST(ScriptReaderTest, SplitsScriptsAsSqlPlusUsersWriteThem) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto got = ScriptReader::split(QString::fromUtf8(c.script));
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text.toStdString(), c.expected[i].first);
            EXPECT_EQ(got[i].line, c.expected[i].second);
        }
    }
}

}  // namespace
}  // namespace korva::host
