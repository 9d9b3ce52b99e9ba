#include "platform/app/Application.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widgets need an application object; tests run under the library's own one
// (the notify() that routes exceptions), always headless.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    korva::app::Application::ensureQtApplication();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    korva::app::Application::freeOwned();
    korva::app::Application::destroyQtApplication();
    return rc;
}
