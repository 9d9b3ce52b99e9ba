#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <utility>

namespace korva::app {

using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

// The library's application object. When the process has no QApplication (a
// host that is not a Qt program) the library creates one whose notify() routes
// every exception escaping an event handler to the one installable handler;
// inside a Qt host the same routing happens at each of our handler invocations
// (guard), so no exception ever crosses Qt's event loop.
class Application {
public:
    // Creates the QApplication if the process has none; returns true if it did.
    static bool ensureQtApplication();
    static bool ownsQtApplication();
    // Deletes the QApplication the library created (at unload), if any.
    static void destroyQtApplication();

    static void setOnException(ExceptionHandler handler);
    static bool hasOnException();
    // Routes an exception: the silent abort is ignored; otherwise the installed
    // handler, or without one the default that shows the message. An exception
    // raised by the handler itself is shown by the default, so nothing is lost.
    static void handleException(QObject* sender, std::exception_ptr error);
    static void showException(const std::exception& error);

    // Runs one of our event handlers with the routing above.
    template <class F>
    static void guard(QObject* sender, F&& handler) noexcept {
        try {
            std::forward<F>(handler)();
        } catch (...) {
            handleException(sender, std::current_exception());
        }
    }

    // Objects owned by the application object; freed in creation order by freeOwned().
    static void own(QObject* object);
    static void freeOwned();
    // What the application object owns now, in creation order.
    static QList<QObject*> owned();

    // Lets the application handle pending window messages.
    static void processMessages();
};

}  // namespace korva::app
