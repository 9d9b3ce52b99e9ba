#include "platform/app/Application.h"

#include "platform/app/Exception.h"
#include "platform/app/MessageBox.h"
#include "platform/app/SilentAbort.h"

#include <QApplication>
#include <QCoreApplication>
#include <vector>

namespace korva::app {
namespace {

class LibraryQApplication : public QApplication {
public:
    LibraryQApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            Application::handleException(receiver, std::current_exception());
            return false;
        }
    }
};

struct State {
    LibraryQApplication* created = nullptr;
    ExceptionHandler handler;
    std::vector<QPointer<QObject>> owned;
};

State& state() {
    static State s;
    return s;
}

int g_argc = 1;
char g_arg0[] = "libfin080";
char* g_argv[] = {g_arg0, nullptr};

}  // namespace

bool Application::ensureQtApplication() {
    if (QCoreApplication::instance()) return false;
    state().created = new LibraryQApplication(g_argc, g_argv);
    return true;
}

bool Application::ownsQtApplication() { return state().created != nullptr; }

void Application::destroyQtApplication() {
    delete state().created;
    state().created = nullptr;
}

void Application::setOnException(ExceptionHandler handler) { state().handler = std::move(handler); }

bool Application::hasOnException() { return bool(state().handler); }

void Application::showException(const std::exception& error) {
    MessageBox::show({messageOf(error), QStringLiteral("Erro"), MsgIcon::Error, mbOK});
}

void Application::handleException(QObject* sender, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return;
    } catch (const std::exception& e) {
        const ExceptionHandler handler = state().handler;  // the handler may replace itself
        if (!handler) {
            showException(e);
            return;
        }
        try {
            handler(sender, e);
        } catch (const SilentAbort&) {
        } catch (const std::exception& second) {
            showException(second);
        } catch (...) {
            showException(Exception(QStringLiteral("Unknown error")));
        }
    } catch (...) {
        showException(Exception(QStringLiteral("Unknown error")));
    }
}

void Application::own(QObject* object) {
    auto& owned = state().owned;
    std::erase_if(owned, [](const QPointer<QObject>& p) { return p.isNull(); });
    owned.emplace_back(object);
}

void Application::freeOwned() {
    auto owned = std::move(state().owned);
    state().owned.clear();
    for (auto& p : owned) delete p.data();
}

QList<QObject*> Application::owned() {
    QList<QObject*> list;
    for (const QPointer<QObject>& p : state().owned)
        if (p) list << p.data();
    return list;
}

void Application::processMessages() { QCoreApplication::processEvents(); }

}  // namespace korva::app
