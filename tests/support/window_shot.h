#pragma once
// Saves a window's picture into the folder named by KVT_SHOT_DIR (nothing when it
// is unset), after the pending paint events ran.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace kvt::test {

// part: the rectangle of the window to save; the whole window when empty.
inline void SaveWindowShot(QWidget& window, const char* name, const QRect& part = QRect()) {
    const QByteArray folder = qgetenv("KVT_SHOT_DIR");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    EXPECT_TRUE(window.grab(part.isEmpty() ? QRect(QPoint(0, 0), QSize(-1, -1)) : part)
                    .save(QString::fromLocal8Bit(folder) + "/" + name));
}

}  // namespace kvt::test
