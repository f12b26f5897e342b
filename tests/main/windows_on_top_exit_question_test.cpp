// The exit question asked while a window of the program that stands above the main
// window is open (the real-time window, a tool window of it; the waiting box, kept
// on top): it opens above that window with the focus, and a click on its "כן" ends
// the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

#include "main/control_form.h"
#include "main/waiting_form.h"
#include "portfolio/real_time_form.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// A press and a release of the left button in the middle of the button.
void Click(QAbstractButton& button) {
    const QPointF at = QRectF(button.rect()).center();
    const QPointF global = button.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QApplication::sendEvent(&button, &release);
}

// The button of the box that reads `text` (its shortcut mark aside).
QAbstractButton* ButtonReading(const QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text().remove(QLatin1Char('&')) == text) return button;
    return nullptr;
}

TEST(ExitQuestion, OpensAboveAWindowKeptOnTopAndItsYesEndsTheProgram) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>(TControlForm&)> open;
        bool keptOnTop;
    } cases[] = {
        {"the real-time window", [](TControlForm& f) { return std::make_unique<TRealTimeForm>(&f); }, false},
        {"the waiting box", [](TControlForm& f) { return std::make_unique<TWaitingForm>(&f); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::DataFolderScope scope{folder.path()};
        TControlForm form;
        form.show();
        const std::unique_ptr<QWidget> window = c.open(form);
        window->show();
        ASSERT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.keptOnTop);
        // The user closes the main window.
        form.activateWindow();
        QApplication::processEvents();

        bool answered = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(modal);
            QAbstractButton* yes = box ? ButtonReading(*box, QStringLiteral("כן")) : nullptr;
            if (!yes) {
                ADD_FAILURE() << "no question with a Yes button";
                if (modal) modal->close();
                return;
            }
            // Once on screen, above the window (kept on top itself where that window is)
            // and with the focus.
            QApplication::processEvents();
            EXPECT_EQ(box->text().toStdString(), "האם הנך בטוח שברצונך לסגור את Velcarta ?");
            EXPECT_EQ(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.keptOnTop);
            EXPECT_TRUE(box->windowHandle() &&
                        box->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint) == c.keptOnTop);
            EXPECT_EQ(QApplication::activeWindow(), box);
            answered = true;
            Click(*yes);
        });
        EXPECT_TRUE(form.close());
        EXPECT_TRUE(answered);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(window->isVisible());
    }
}

}  // namespace
}  // namespace kvt
