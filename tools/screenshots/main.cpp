// Takes the pictures of the library's windows shown in docs/: the report window
// (synthetic and analytic), a preview page, its find bar and the comparison over
// earlier dates chosen from its context menu, the lookup dialog
// and the error dialog, over the demo database. Run it under Xvfb (scripts/screenshots.sh).
//
// It plays the host: its own session on the database, the library loaded with
// dlopen, DBSync and the report export. The windows the export opens are then
// worked through Qt alone, by the names and captions of their controls, as a
// user works them; nothing here knows the library's classes.

#include "platform/app/Exception.h"
#include "platform/data/DatabaseHandle.h"
#include "tools/korva-host/HostSession.h"
#include "tools/korva-host/LibraryHost.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

QString g_out;
int g_failures = 0;

void fail(const QString& what) {
    std::fprintf(stderr, "korva-screenshots: %s\n", qPrintable(what));
    ++g_failures;
}

void save(QWidget& w, const char* name) {
    QApplication::processEvents();
    const QString path = QDir(g_out).filePath(QString::fromLatin1(name));
    if (!w.grab().save(path)) fail(QStringLiteral("cannot write %1").arg(path));
    else std::printf("%s\n", qPrintable(path));
}

// The visible window of that object name, or nullptr.
QWidget* window(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name)) return w;
    return nullptr;
}

template <class T>
T* control(QWidget& window, const char* name) {
    T* c = window.findChild<T*>(QString::fromLatin1(name));
    if (!c) throw korva::app::Exception(QStringLiteral("%1 has no control %2").arg(window.objectName(), QLatin1String(name)));
    return c;
}

// The button whose caption reads `text` (a radio item, say).
QAbstractButton* button(QWidget& window, const QString& text) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->text() == text) return b;
    throw korva::app::Exception(QStringLiteral("%1 has no button %2").arg(window.objectName(), text));
}

// The action of the window (its context menu's, say) whose caption reads `text`.
QAction* action(QWidget& window, const QString& text) {
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == text) return a;
    throw korva::app::Exception(QStringLiteral("%1 has no action %2").arg(window.objectName(), text));
}

// A key pressed in the window, where its focus is.
void key(QWidget& window, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QKeyEvent release(QEvent::KeyRelease, k, modifiers);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// Runs `step` on the window once it is up, inside whatever (modal) loop shows it.
void whenShown(const char* name, std::function<void(QWidget&)> step) {
    auto* timer = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* w = window(name);
        if (!w && waited->elapsed() < 20000) return;
        timer->stop();
        timer->deleteLater();
        delete waited;
        if (!w) {
            fail(QStringLiteral("the window %1 never showed").arg(QLatin1String(name)));
            return;
        }
        try {
            step(*w);
        } catch (const std::exception& e) {
            fail(korva::app::messageOf(e));
            w->close();
        }
    });
    timer->start(50);
}

// Lets the event loop run until `done` holds (a window generating its pages, say).
void waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void hostExec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) fail(QString::fromUtf8(error ? error : "?"));
    sqlite3_free(error);
}

void takePictures(QWidget& form, sqlite3* host) {
    // Xvfb runs no window manager: the window is made the active one, as a click on it would.
    QApplication::setActiveWindow(&form);
    auto* data = control<QLineEdit>(form, "edtDataBase");
    data->setText(QStringLiteral("28/06/2024"));
    save(form, "resultado-financeiro-sintetico.png");

    // The synthetic report in the preview, its first page rendered.
    whenShown("F_Preview", [](QWidget& preview) {
        // Without a window manager the preview cannot be maximised: it is enlarged as a user would.
        preview.resize(1000, 1150);
        auto* status = control<QLabel>(preview, "L_Status");
        waitFor([status] { return status->text().startsWith(QStringLiteral("Página")); });
        save(preview, "visualizacao.png");
        // Ctrl+F, a word typed into the find bar: its hits marked on the page, the first one current.
        QApplication::setActiveWindow(&preview);
        key(preview, Qt::Key_F, Qt::ControlModifier);
        auto* find = control<QLineEdit>(preview, "Edit_Localizar");
        if (!find->isVisible()) throw korva::app::Exception(QStringLiteral("Ctrl+F opened no find bar"));
        find->setText(QStringLiteral("receber"));
        save(preview, "visualizacao-localizar.png");
        key(preview, Qt::Key_Escape);
        // The context menu's "Comparar com datas anteriores…": the last six month-ends
        // ticked in its dialog, the preview then on the first page "Comparativo".
        whenShown("F_ComparativoDatas", [](QWidget& dialog) {
            auto* datas = control<QListWidget>(dialog, "lstDatas");
            for (int i = 0; i < 6 && i < datas->count(); ++i) datas->item(i)->setCheckState(Qt::Checked);
            control<QAbstractButton>(dialog, "btnOK")->click();
        });
        action(preview, QStringLiteral("Comparar com datas anteriores…"))->trigger();
        waitFor([status] { return status->text().startsWith(QStringLiteral("Página")); });
        save(preview, "comparativo.png");
        preview.close();
    });
    control<QAbstractButton>(form, "B_Visualiza")->click();

    button(form, QStringLiteral("Analítico"))->click();
    control<QComboBox>(form, "cmbOpcaoFiltro")->setCurrentIndex(2);
    save(form, "resultado-financeiro-analitico.png");

    // The lookup dialog over the price tables of every company, after a search.
    auto* empresa = control<QComboBox>(form, "cmbEmpresa");
    empresa->setCurrentIndex(empresa->findText(QStringLiteral("<Todas>")));
    button(form, QStringLiteral("Tabela Preço Estoque"))->click();
    whenShown("F_PesquisaGlobal5", [](QWidget& lookup) {
        lookup.resize(640, 420);
        control<QComboBox>(lookup, "ComboBox1")->setCurrentIndex(1);
        control<QLineEdit>(lookup, "Word_Search")->setText(QStringLiteral("a"));
        control<QAbstractButton>(lookup, "B_Localiza")->click();
        save(lookup, "pesquisa.png");
        lookup.close();
    });
    control<QAbstractButton>(form, "btnTabelaPreco")->click();

    // The error dialog: the host's price tables are out of reach for a moment (a
    // view of the host's own session over a table that is not there), and a typed
    // table number is looked up when the field is left.
    hostExec(host, "CREATE TEMP VIEW \"KORVA_VEN.TABELA_PRECO\" AS SELECT * FROM \"KORVA_VEN.TABELA_PRECO_AUSENTE\"");
    whenShown("F_Erro", [](QWidget& erro) {
        save(erro, "erro.png");
        erro.close();
    });
    QApplication::setActiveWindow(&form);
    auto* tabela = control<QLineEdit>(form, "edtTabelaPreco");
    tabela->setFocus();
    tabela->setText(QStringLiteral("1"));
    data->setFocus();
    hostExec(host, "DROP VIEW temp.\"KORVA_VEN.TABELA_PRECO\"");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: korva-screenshots DEMO.db OUTPUT_FOLDER\n");
        return 1;
    }
    g_out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_out);
    try {
        korva::host::HostSession::Options options;
        options.file = QString::fromLocal8Bit(argv[1]);
        options.company = 1;
        korva::host::HostSession session(options);
        session.writeConnectionParameters(options);
        korva::host::LibraryHost library;
        library.DBSync(session.handle());
        // The error dialog's picture plays with the session's own objects: a file's session.
        sqlite3* host = korva::data::DatabaseHandle::from(session.handle()).sqlite();
        if (!host) throw korva::app::Exception(QStringLiteral("the pictures are taken over a database file"));
        whenShown("F_RResultadoFinanceiro", [host](QWidget& form) {
            takePictures(form, host);
            form.close();
        });
        library.Ex_F_RResultadoFinanceiro(true);
    } catch (const std::exception& e) {
        fail(korva::app::messageOf(e));
    }
    return g_failures == 0 ? 0 : 1;
}
