#include "platform/app/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace korva::app {
namespace {
int g_depth = 0;
}

WaitCursor::WaitCursor(Qt::CursorShape shape) {
    ++g_depth;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setOverrideCursor(QCursor(shape));
}

WaitCursor::~WaitCursor() {
    --g_depth;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::restoreOverrideCursor();
}

int WaitCursor::depth() { return g_depth; }

}  // namespace korva::app
