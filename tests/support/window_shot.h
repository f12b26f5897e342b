#pragma once
// Saves a window's picture into the folder named by KVT_SHOT_DIR (nothing when it
// is unset), after the pending paint events ran; and compares two pictures of a
// window's part.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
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

// How many pixels of two pictures of one size differ in colour (their alpha aside).
inline int PixelsApart(const QImage& a, const QImage& b) {
    const QImage left = a.convertToFormat(QImage::Format_RGB32), right = b.convertToFormat(QImage::Format_RGB32);
    int apart = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            if ((left.pixel(x, y) & 0xFFFFFF) != (right.pixel(x, y) & 0xFFFFFF)) ++apart;
    return apart;
}

}  // namespace kvt::test
