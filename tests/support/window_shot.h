#pragma once
// Saves a window's picture into the folder named by KVT_SHOT_DIR (nothing when it
// is unset), after the pending paint events ran.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace kvt::test {

inline void SaveWindowShot(QWidget& window, const char* name) {
    const QByteArray folder = qgetenv("KVT_SHOT_DIR");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QString::fromLocal8Bit(folder) + "/" + name));
}

}  // namespace kvt::test
