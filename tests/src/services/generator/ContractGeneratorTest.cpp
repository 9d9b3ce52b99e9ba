#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Result {
    int exitCode;
    QString errors;
    QString output;
};

Result generate(const QByteArray& contract) {
    QTemporaryDir dir;
    QFile in(dir.filePath("t.contract"));
    in.open(QIODevice::WriteOnly);
    in.write(contract);
    in.close();
    QProcess p;
    p.start(QStringLiteral(KORVA_CONTRACT_GEN), {in.fileName(), dir.filePath("t.cpp")});
    p.waitForFinished();
    QFile out(dir.filePath("t.cpp"));
    out.open(QIODevice::ReadOnly);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()), QString::fromUtf8(out.readAll())};
}

const QByteArray kBase =
    "unit T\ntwins all\nresultns dc:SGT.WebService\n"
    "interface I {00000000-0000-0000-0000-000000000001}\n  namespace set:service\n  encoding utf-8\n"
    "  action {ns}I/%operationName%\n  style document\n  methodinfo cargo\n"
    "op Op RetornoOfboolean2\n  in p Pessoa2\n"
    "record Pessoa2 ns=dc:X elements=1\n  Nome string opt nil\n"
    "result RetornoOfboolean2 boolean\n";

}  // namespace

TEST(ContractGenerator, GeneratesTablesOfAConsistentContract) {
    const Result r = generate(kBase);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.output.contains("{\"Pessoa\", \"Pessoa\", {NsKind::DataContract, \"X\"}"));  // element twin
    EXPECT_TRUE(r.output.contains("\"OpResult\""));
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
    for (const auto& c : cases) {
        const Result r = generate(kBase + c.add);
        EXPECT_NE(r.exitCode, 0) << c.add;
        EXPECT_TRUE(r.errors.contains(QLatin1String(c.message))) << r.errors.toStdString();
        EXPECT_TRUE(r.output.isEmpty()) << "a refused contract left an output file";
    }
}
