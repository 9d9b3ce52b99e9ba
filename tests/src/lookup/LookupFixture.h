#pragma once

#include "src/LibraryFixture.h"
#include "support/Screenshot.h"

#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/Form.h"
#include "platform/data/QueryModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fin080::test {

// The library synchronised with a host database holding a few price tables
// (one cancelled, one without a description); errors that reach the
// application-wide handler are collected instead of shown.
class LookupFixture : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        sync();
        exec("INSERT INTO \"KORVA_VEN.TABELA_PRECO\" (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA, CANCELADO) VALUES "
             "(1, '10', 'Varejo Sul', 1, 0), (2, '20', 'Atacado', 1, 0), (3, '30', 'Varejo Norte', 1, 0),"
             "(4, '40', 'Loja D''Ávila', 1, 0), (5, '50', 'Cancelada', 1, 1), (6, '60', NULL, 1, 0),"
             "(7, '70', 'Antiga', 1, 1)");
        korva::app::Application::setOnException([this](QObject*, const std::exception& e) { errors << korva::app::messageOf(e); });
    }
    void TearDown() override {
        korva::app::Form::setModalHook({});
        korva::app::Application::setOnException({});
        LibraryTest::TearDown();
    }

    // Runs `call`, which shows a dialog of type D modally; `act` works on the
    // shown dialog and must end it. A dialog that ends while being shown never
    // reaches `act`.
    template <class D, class Call>
    auto withDialog(std::function<void(D&)> act, Call&& call) {
        korva::app::Form::setModalHook([act](korva::app::Form& f) {
            auto& d = static_cast<D&>(f);
            QApplication::setActiveWindow(&d);
            act(d);
            if (d.modalResult() == 0) {
                ADD_FAILURE() << "the dialog was left open";
                d.B_CancelaClick(nullptr);
            }
        });
        return call();
    }

    // Types the word into the dialog's search word and presses the key there.
    template <class D>
    static void type(D& d, const QString& word, Qt::Key key = Qt::Key_Return) {
        d.Word_Search->setFocus();
        d.Word_Search->setText(word);
        QTest::keyClick(d.Word_Search, key);
    }

    static void picture(QWidget& dialog, const char* file) { korva::test::picture(dialog, file); }

    // Every value of a column of the list, as shown.
    static QStringList column(korva::data::QueryModel& model, int c) {
        model.fetchAll();
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) out << model.rowText(r, c);
        return out;
    }

    QStringList errors;
};

}  // namespace fin080::test
