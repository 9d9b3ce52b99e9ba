// Hostile statements through `korva-host sql`, as a user or a script would send
// them: each gives the same rows as its harmless twin, or a typed ORA- error,
// never a crash and never a change to the data.

#include "support/ProcessRun.h"
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Result = korva::test::ProcessOutcome;

Result korvaHost(const QStringList& args) {
    return korva::test::runProcess(QStringLiteral(KORVA_HOST_PROGRAM), args, {"KORVA_ROLE_PASSWORD=papel-teste"}, 120000);
}

QByteArray repeated(const QByteArray& piece, int times) {
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

QByteArray nested(const QByteArray& open, const QByteArray& inner, const QByteArray& close, int depth) {
    return repeated(open, depth) + inner + repeated(close, depth);
}

// Once SQLite stopped reading at the NUL: every row deleted, every amount zeroed.
QByteArray withNul(const char* before, const char* after) { return QByteArray(before) + '\0' + QByteArray(after); }

struct Hostile {
    const char* name;
    QByteArray script;  // the statement as its bytes, run with -f
    QByteArray twin;    // the harmless statement whose output it must give; empty: an error is due
    const char* error;  // the error it must give (start of the message after "korva-host sql: ")
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

const char* const kFixture = R"(
INSERT INTO korva.mensagem_erro (codigo, mensagem) VALUES ('ORA-00942', 'Tabela inexistente');
INSERT INTO korva.mensagem_erro (codigo, mensagem) VALUES ('ORA-01476', 'Divisão por zero');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, nome, saldo_inicial) VALUES (1, 1, 'Caixa', 10.5);
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, nome, saldo_inicial) VALUES (2, 1, 'Banco', 3000);
)";

class HostileSql : public ::testing::TestWithParam<Hostile> {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        db_ = dir_->filePath(QStringLiteral("host.db"));
        ASSERT_EQ(korvaHost({QStringLiteral("init-db"), db_}).status, 0);
        const Result loaded = korvaHost({QStringLiteral("sql"), db_, QStringLiteral("-f"), script(kFixture)});
        ASSERT_EQ(loaded.status, 0) << loaded.err.toStdString();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString script(const QByteArray& bytes) {
        const QString path = dir_->filePath(QStringLiteral("script.sql"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    static Result sql(const QByteArray& bytes) { return korvaHost({QStringLiteral("sql"), db_, QStringLiteral("-f"), script(bytes)}); }
    // Everything the statements could touch.
    static QString state() {
        return sql("SELECT codigo, mensagem FROM korva.mensagem_erro ORDER BY codigo;\n"
                   "SELECT sequencial_conta_corrente, nome, saldo_inicial FROM korva_fin.conta_corrente ORDER BY 1;\n")
            .out;
    }
    static QTemporaryDir* dir_;
    static QString db_;
};

QTemporaryDir* HostileSql::dir_ = nullptr;
QString HostileSql::db_;

TEST_P(HostileSql, GivesItsTwinsRowsOrATypedErrorAndChangesNothing) {
    const Hostile& h = GetParam();
    const QString before = state();
    ASSERT_FALSE(before.isEmpty());
    const Result r = sql(h.script);
    if (h.error) {
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("korva-host sql: statement 1 (line 1) failed: ") + QString::fromUtf8(h.error)))
            << r.err.toStdString();
    } else {
        const Result twin = sql(h.twin);
        ASSERT_EQ(twin.status, 0) << twin.err.toStdString();
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, twin.out);
    }
    EXPECT_EQ(state(), before);
}

const QByteArray kMegabyte = repeated("x", 1024 * 1024);

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileSql,
    ::testing::Values(
        Hostile{"NulCutsADelete", withNul("delete from korva.mensagem_erro", " where codigo = 'NOPE'"), {},
                "ORA-00911: invalid character"},
        Hostile{"NulCutsAnUpdate", withNul("update korva_fin.conta_corrente set saldo_inicial = 0", " where nome = 'NOPE'"), {},
                "ORA-00911: invalid character"},
        Hostile{"Quotes", "select 'O''Brien \"x\"; delete from korva.mensagem_erro; --' t from dual",
                "select t from (select 'O''Brien \"x\"; delete from korva.mensagem_erro; --' t from dual)", nullptr},
        Hostile{"MegabyteText", "select length('" + kMegabyte + "') n from dual", "select 1048576 n from dual", nullptr},
        Hostile{"InvalidUtf8", "select 'a\xff\xfe\xc3(b' t from dual", "select 'a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd(b' t from dual",
                nullptr},
        Hostile{"NanText", "select to_number('nan') from dual", {}, "ORA-01722: invalid number"},
        Hostile{"InfinityIntoAHostFunction", "select korva_fin.saldo_anterior(1, 1e308 * 10) s from dual", {},
                "ORA-01426: numeric overflow"},
        Hostile{"NanCompanyIntoAProcedure", "begin korva.pkg_korva.set_empresa('nan'); end;", {}, "ORA-01722: invalid number"},
        Hostile{"NanDateIntoAHostFunction", "select korva_fin.saldo_anterior(1, 'nan') s from dual", {}, "ORA-01861"},
        Hostile{"FarDate", "select to_char(1e300, 'DD/MM/YYYY') d from dual", {}, "ORA-01841"},
        Hostile{"FarDateIntoAHostFunction", "select korva_fin.saldo_anterior(1, 1e300) s from dual", {}, "ORA-01841"},
        Hostile{"DeepParentheses", "select " + nested("(", "1", ")", 14000) + " n from dual", {},
                "ORA-03001: unimplemented feature: expressions nested deeper than 100 levels"},
        Hostile{"DeepCase", "select " + nested("case when 1 = 1 then ", "1", " end", 1600) + " n from dual", {},
                "ORA-03001: unimplemented feature: expressions nested deeper than 100 levels"},
        Hostile{"LongConcatenation", "select length(" + repeated("'ab' || ", 50000) + "'') n from dual", "select 100000 n from dual",
                nullptr},
        Hostile{"SumOverflow", "select sum(1e300) s from dual", {}, "ORA-01426: numeric overflow"},
        Hostile{"DivisionByZero", "update korva_fin.conta_corrente set saldo_inicial = saldo_inicial / 0", {},
                "ORA-01476: divisor is equal to zero"},
        Hostile{"AggregateMisuse", "select count(*) from dual where count(*) > 0", {}, "ORA-00934: group function is not allowed here"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileSql, AFarDateInTheFileIsRefusedWhenPrintedNotShownEmpty) {
    const QString before = state();
    ASSERT_EQ(sql("insert into korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data, valor)"
                  " values (99, 1, 1e300, 1)")
                  .status,
              0);
    const Result r = sql("select data from korva_fin.movimento_bancario where sequencial_movimento_bancario = 99");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ORA-01841"))) << r.err.toStdString();
    ASSERT_EQ(sql("delete korva_fin.movimento_bancario where sequencial_movimento_bancario = 99").status, 0);
    EXPECT_EQ(state(), before);
}

}  // namespace
