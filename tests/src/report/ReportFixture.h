/*
 * Builds a fixture over the host database for report tests. SetUp prepares the connection, inserts
 * four companies and the material classification letters, and each case then calls add with only
 * the columns its rule needs. add merges those values over a per-table default row, looks up each
 * column's declared type in the schema to pick the parameter type, and binds everything as
 * numbered parameters of one INSERT. Dates are day counts around base(), so day(n) is n days from
 * it. clear empties tables between table-driven cases, and the defaults map is built once and
 * shared by every test in the process.
 */
#pragma once

#include "hostdb/DayCount.h"
#include "hostdb/Statement.h"
#include "src/LibraryFixture.h"
#include "src/host/DatabaseRoutines.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace fin080::test {

// The host database behind the report, row by row: every table has defaults,
// so a case names only the columns its rule is about. Companies 1 "Alfa" and
// 2 "Beta" are the session user's, 3 "Gama" is not; 4 "Delta" has no data.
class ReportTest : public LibraryTest {
protected:
    // base is the day count of one fixed date, and every date in the fixture and the tests is an
    // offset from it, so results never depend on the clock; day(-5) is base() - 5.
    static double base() { return hostdb::dayCount(QDate(2024, 6, 28)); }
    static double day(int offset) { return base() + offset; }

    void SetUp() override {
        LibraryTest::SetUp();
        // When the base fixture skipped the test there is no database to fill, so the rest of the
        // setup must not run.
        if (IsSkipped()) return;
        sync();
        // A throw-away file: no need to wait for the disk. Write-ahead logging as
        // init-db leaves it: a run reads its snapshot while others write.
        if (!onServer()) exec(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = WAL"));
        const char* const names[] = {"Alfa Alimentos Ltda.", "Beta Laticínios S.A.", "Gama Distribuidora Ltda.",
                                     "Delta Agropecuária Ltda."};
        // Code 1 takes names[0] and code 4 takes names[3]; KORVA_FIS.EMPRESA has no entry in
        // defaults, so only the code and RAZAO_SOCIAL are inserted.
        for (int code = 1; code <= 4; ++code)
            add("KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", code}, {"RAZAO_SOCIAL", QString::fromUtf8(names[code - 1])}});
        // Cases that filter by classification see X, Y and Z selected unless they call
        // classificacao again.
        classificacao({"X", "Y", "Z"});
    }

    // Inserts one row: the table's defaults overridden by values, typed by the column.
    void add(const QString& table, const QVariantMap& values) {
        // A table missing from defaults yields an empty map, so the row is only the given values;
        // a given value replaces the default of the same key.
        QVariantMap row = defaults().value(table).toMap();
        for (auto it = values.begin(); it != values.end(); ++it) row.insert(it.key(), it.value());
        // ASSERT_NE returns from add on an unknown table, so no SQL is built and no row is
        // inserted.
        const hostdb::TableDef* def = hostdb::Schema::table(table);
        ASSERT_NE(def, nullptr) << table.toStdString();
        QStringList cols, marks;
        std::vector<hostdb::test::Arg> args;
        for (auto it = row.begin(); it != row.end(); ++it) {
            // Parameters are named C1, C2 and so on in column order; QVariantMap iterates its keys
            // sorted, which keeps cols, marks and args paired.
            const QString mark = QStringLiteral("C%1").arg(args.size() + 1);
            cols << it.key();
            marks << u':' + mark;
            // A column the schema does not list keeps NUMBER; names are matched without regard to
            // case.
            QByteArray type = "NUMBER";
            for (const hostdb::ColumnDef& c : def->columns)
                if (it.key().compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) type = c.type;
            // The declared column type wins, and only a numeric column looks at the value: 1 binds
            // as Integer and 1000.0 as Float, while day(n) in a DATE column binds as Date.
            korva::data::ParamType t = korva::data::ParamType::Float;
            if (type == "DATE") t = korva::data::ParamType::Date;
            else if (type == "VARCHAR2") t = korva::data::ParamType::String;
            else if (type == "BLOB") t = korva::data::ParamType::Blob;
            else if (it.value().typeId() == QMetaType::Int || it.value().typeId() == QMetaType::LongLong) t = korva::data::ParamType::Integer;
            args.push_back({mark, it.value(), t});
        }
        // For KORVA_FIN.AGENCIA given only SEQUENCIAL_AGENCIA this becomes INSERT INTO
        // KORVA_FIN.AGENCIA (CODIGO_AGENCIA,CODIGO_BANCO,NOME,SEQUENCIAL_AGENCIA) VALUES
        // (:C1,:C2,:C3,:C4).
        hostExec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u',')), args);
    }

    // Empties tables between the cases of a table-driven test.
    void clear(const QStringList& tables) {
        // One DELETE per table, run in the order the tables are given.
        for (const QString& t : tables) hostExec(QStringLiteral("DELETE %1").arg(t));
    }

    // The material classifications under key 1, written as the form writes them.
    void classificacao(const QStringList& letters) {
        // Clearing key 1 first makes the call replace the stored letters rather than add to them;
        // an empty list leaves none.
        DatabaseRoutines::ApagaClausulaIn(1);
        for (const QString& l : letters) DatabaseRoutines::GravaClausulaIn(1, Variant::string(l));
    }

private:
    // A function-local static, built on first use and shared by every test; the day() values in it
    // are stable because base() is a constant date.
    static const QVariantMap& defaults() {
        static const QVariantMap map = [] {
            // A null QVariant puts the column into the INSERT with a NULL value instead of leaving
            // it out.
            const QVariant null;
            QVariantMap m;
            m["KORVA_FIN.AGENCIA"] = QVariantMap{{"CODIGO_BANCO", 1}, {"NOME", "Banco do Brasil S.A."}, {"CODIGO_AGENCIA", "1234-5"}};
            // Rows default to company 1, one of the session user's companies, so a case names
            // CODIGO_EMPRESA only to test another company.
            m["KORVA_FIN.CONTA_CORRENTE"] =
                QVariantMap{{"SEQUENCIAL_AGENCIA", 1}, {"CODIGO_EMPRESA", 1}, {"CONTA_CAIXA", 0}, {"ATIVA", "S"},
                            {"NUMERO_CONTA", 12345}, {"DIGITO", null}, {"NOME", "Conta Movimento"}, {"SALDO_INICIAL", 0}};
            m["KORVA_FIN.MOVIMENTO_BANCARIO"] =
                QVariantMap{{"SEQUENCIAL_CONTA_CORRENTE", 1}, {"DATA", day(-5)}, {"TIPO_MOVIMENTO", "C"},
                            {"CODIGO_ESPECIE_MOVIMENTO", "DEP"}, {"SITUACAO", "N"}, {"NOMINAL", null},
                            {"DOCUMENTO", "1000"}, {"COMPLEMENTO", null}};
            m["KORVA_FIN.CLIENTE"] = QVariantMap{{"RAZAO_SOCIAL", "Cliente"}};
            // By default a title is issued ten days before base and due five days after it, with
            // DATA_BAIXA null.
            m["KORVA_FIN.TITULO_RECEBER"] =
                QVariantMap{{"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 1}, {"NUMERO_TITULO", "T-1"}, {"SITUACAO", "A"},
                            {"DATA_EMISSAO", day(-10)}, {"DATA_VENCIMENTO", day(5)}, {"DATA_BAIXA", null}};
            m["KORVA_FIN.CHEQUE_PRE"] = QVariantMap{{"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 1}, {"NUMERO_CHEQUE", 4711},
                                                    {"DATA_CRIACAO", day(-10)}, {"DATA_BAIXA", null}};
            m["KORVA_FIN.TITULO_PAGAR"] =
                QVariantMap{{"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", 1}, {"NUMERO_TITULO", "NF 1"}, {"ORIGEM", "N"},
                            {"SITUACAO_APROVACAO", "A"}, {"DATA_EMISSAO", day(-10)}, {"DATA_VENCIMENTO", day(5)},
                            {"DATA_BAIXA", null}};
            m["KORVA_MAT.FORNECEDOR"] = QVariantMap{{"RAZAO_SOCIAL", "Fornecedor"}, {"TIPO_FORNECEDOR", "M"}};
            m["KORVA_FIN.CREDITO_INDEFINIDO"] =
                QVariantMap{{"CODIGO_CLIENTE", 1}, {"TIPO", "I"}, {"DATA_IDENTIFICACAO", null}, {"USUARIO_ESTORNO", null}};
            m["KORVA_MAT.MATERIAL"] = QVariantMap{{"NOME", "Material"}, {"CODIGO_UNIDADE_MEDIDA", "UN"}, {"TIPO_MATERIAL", "M"},
                                                  {"APLICACAO_DIRETA", 0}, {"XYZ", "X"}, {"CODIGO_GRUPO", 11},
                                                  {"CODIGO_FAMILIA", 1}};
            m["KORVA_MAT.ALMOXARIFADO"] = QVariantMap{{"CODIGO_EMPRESA", 1}, {"NOME", "Almoxarifado Central"}};
            m["KORVA_MAT.SALDO_ESTOQUE"] = QVariantMap{{"DATA_SALDO", day(-2)}};
            m["KORVA_VEN.PRODUTO"] = QVariantMap{{"PRINCIPAL", 1}, {"SEQUENCIAL_LINHA", 1}};
            return m;
        }();
        return map;
    }
};

}  // namespace fin080::test
