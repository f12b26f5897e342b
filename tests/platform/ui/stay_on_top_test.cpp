// Asking a window to stay on top leaves it as it stands: a shown window is not
// hidden and shown again (which would place it anew and run what waits for it to
// hide), and its window and the widget both carry the request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/ui/stay_on_top.h"

namespace kvt {
namespace {

// The hide and show events the program sends a window.
class ShownOrHidden : public QObject {
public:
    std::vector<std::string> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Show) seen.push_back(event->type() == QEvent::Hide ? "hidden" : "shown");
        return false;
    }
};

TEST(StayOnTop, AShownWindowStaysShownWhereItIs) {
    QWidget owner;
    owner.show();
    for (const bool onTop : {true, false}) {
        SCOPED_TRACE(onTop);
        QWidget window(&owner, Qt::Tool);
        window.setGeometry(120, 90, 300, 200);
        window.setWindowFlag(Qt::WindowStaysOnTopHint, !onTop);
        window.show();
        QApplication::processEvents();
        const QRect place = window.geometry();
        ShownOrHidden log;
        window.installEventFilter(&log);
        SetStaysOnTop(&window, onTop);
        QApplication::processEvents();
        EXPECT_EQ(log.seen, std::vector<std::string>{});
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.geometry(), place);
        EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        ASSERT_TRUE(window.windowHandle());
        EXPECT_EQ(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        // Asked again, nothing changes.
        SetStaysOnTop(&window, onTop);
        EXPECT_EQ(log.seen, std::vector<std::string>{});
        window.removeEventFilter(&log);
    }
}

TEST(StayOnTop, AWindowNotShownYetTakesTheRequestToItsFirstShow) {
    QWidget window(nullptr, Qt::Tool);
    SetStaysOnTop(&window, true);
    EXPECT_FALSE(window.isVisible());
    window.show();
    QApplication::processEvents();
    ASSERT_TRUE(window.windowHandle());
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace kvt
