#pragma once

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace korva::test {

// The README's pictures of the windows no export of the library opens come from
// their tests: with KORVA_SCREENSHOTS_DIR set (scripts/screenshots.sh, under
// Xvfb), a test saves the window it shows there; otherwise nothing happens.
inline void picture(QWidget& window, const char* file) {
    const QString dir = qEnvironmentVariable("KORVA_SCREENSHOTS_DIR");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QDir(dir).filePath(QLatin1String(file)))) << file;
}

}  // namespace korva::test
