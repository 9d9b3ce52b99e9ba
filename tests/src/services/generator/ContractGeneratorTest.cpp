/*
 * Runs the contract generator executable, whose path comes from the KORVA_CONTRACT_GEN macro, on
 * small contracts written to a temporary directory. Each run returns its exit code, its error
 * output and the generated C++ text. Most tests add lines to one base contract holding an
 * interface, an operation, a record and a result. They check string pool offsets in the output,
 * that the tables before the unit header hold no addresses, and how name bytes are escaped. The
 * last test checks that inconsistent contracts are refused with a message and leave no output
 * file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Result {
    // output stays empty when the generator wrote no file, because the open fails and readAll then
    // yields nothing.
    int exitCode;
    QString errors;
    QString output;
};

Result generate(const QByteArray& contract) {
    // The directory and its files are removed when this function returns, so the output is read
    // here first.
    QTemporaryDir dir;
    QFile in(dir.filePath("t.contract"));
    in.open(QIODevice::WriteOnly);
    in.write(contract);
    in.close();
    QProcess p;
    p.start(QStringLiteral(KORVA_CONTRACT_GEN), {in.fileName(), dir.filePath("t.cpp")});
    // waitForFinished uses Qt's default 30-second limit.
    p.waitForFinished();
    QFile out(dir.filePath("t.cpp"));
    out.open(QIODevice::ReadOnly);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()), QString::fromUtf8(out.readAll())};
}

// Tests append declarations after the final result line, so each addition must be valid, or
// deliberately invalid, against these names.
const QByteArray kBase =
    "unit T\ntwins all\nresultns dc:SGT.WebService\n"
    "interface I {00000000-0000-0000-0000-000000000001}\n  namespace set:service\n  encoding utf-8\n"
    "  action {ns}I/%operationName%\n  style document\n  methodinfo cargo\n"
    "op Op RetornoOfboolean2\n  in p Pessoa2\n"
    "record Pessoa2 ns=dc:X elements=1\n  Nome string opt nil\n"
    "result RetornoOfboolean2 boolean\n";

// Offset of a text in the generated pool, from its line `"text\0"  // offset`; -1 when absent.
int textOffset(const QString& output, const QString& text) {
    // The text is regex-escaped so its characters match literally; a pool line such as "Pessoa\0"
    // // 12 yields 12.
    const QRegularExpression line(QStringLiteral("\"%1\\\\0\"  // (\\d+)\n").arg(QRegularExpression::escape(text)));
    const auto m = line.match(output);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

TEST(ContractGenerator, GeneratesTablesOfAConsistentContract) {
    const Result r = generate(kBase);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const int pessoa = textOffset(r.output, QStringLiteral("Pessoa"));
    const int x = textOffset(r.output, QStringLiteral("X"));
    // A -1 result means the text is absent, and these asserts stop the test before the offsets are
    // used in the expected row.
    ASSERT_GT(pessoa, 0);
    ASSERT_GT(x, 0);
    // The element twin follows its type class (index 0), shares its members and points back to it.
    EXPECT_TRUE(r.output.contains(QStringLiteral("{%1, %1, {NsKind::DataContract, %2}, 0, 1, 0},  // Pessoa\n").arg(pessoa).arg(x)))
        << r.output.toStdString();
    // The operation named Op must lead to a pooled text "OpResult".
    EXPECT_GT(textOffset(r.output, QStringLiteral("OpResult")), 0);
}

TEST(ContractGenerator, TablesHoldNoAddressesOnlyTheUnitHeaderDoes) {
    // The added enum, array and alias make every table kind appear in the output.
    const Result r = generate(kBase + "enum E values=2 : A B\narray ArrayOfPessoa Pessoa2\nalias Texto string\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const qsizetype header = r.output.indexOf(QLatin1String("const korva::soap::PackedUnit T = {"));
    ASSERT_GT(header, 0);
    // Everything before the PackedUnit header counts as tables.
    const QString tables = r.output.left(header);
    // Tables must refer to names and entries by pool offsets and indices, so no address-of sign,
    // null pointer or char pointer may appear.
    for (const char* address : {"&", "nullptr", "const char*"}) EXPECT_FALSE(tables.contains(QLatin1String(address))) << address;
    EXPECT_FALSE(tables.contains(QRegularExpression(QStringLiteral("\\b[A-Z] \\+ \\d"))));  // a table + offset
}

TEST(ContractGenerator, KeepsEveryByteOfANameInThePool) {
    // One member name holds multi-byte UTF-8 and another holds a quote and a backslash, which must
    // also be escaped.
    const Result r = generate(kBase + "record Cotacao2\n  Descri\xc3\xa7\xc3\xa3o string opt\n  Aspas\"\\ string opt\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    // Bytes outside plain ASCII as octal escapes, which never swallow the next character.
    EXPECT_TRUE(r.output.contains(QLatin1String("\"Descri\\303\\247\\303\\243o\\0\""))) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QLatin1String("\"Aspas\\\"\\\\\\0\""))) << r.output.toStdString();
}

TEST(ContractGenerator, RefusesInconsistentContracts) {
    const struct { const char* add; const char* message; } cases[] = {
        {"op Outro Nada\n", "unknown type Nada"},
        {"record Carga2 elements=2\n  A int opt\n", "declares 2 elements"},
        {"record Pessoa3 element=Pessoa\n", "duplicate class name Pessoa"},
        {"enum E values=3 : A B\n", "lists 2 values"},
        {"record R2\n  A int opt items=x\n", "item name on a non-array"},
        {"op Op2 RetornoOfboolean2\n  in x int nullable\n", "only decimal, date-time and Boolean"},
        {"record R2\n  A int sometimes\n", "bad member flag"},
    };
    // Each case adds a single bad declaration to the valid base, so the expected message can only
    // come from that addition.
    for (const auto& c : cases) {
        const Result r = generate(kBase + c.add);
        EXPECT_NE(r.exitCode, 0) << c.add;
        EXPECT_TRUE(r.errors.contains(QLatin1String(c.message))) << r.errors.toStdString();
        // A refused contract must not leave a partial generated file.
        EXPECT_TRUE(r.output.isEmpty()) << "a refused contract left an output file";
    }
}
