/*
 * An event filter on a window and its labels turns a left-button drag into moves of the window.
 * The press notes how far the pointer is from the frame's corner, each move keeps that distance,
 * and the release ends the drag.
 */
#include "main/window_drag.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace kvt {
namespace {

class BackgroundDrag : public QObject {
public:
    explicit BackgroundDrag(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        // Covers the labels that exist now, at any depth; one added later gets no filter.
        for (QLabel* label : window->findChildren<QLabel*>()) label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::LeftButton) return false;
                dragging_ = true;
                // Global positions are used because local ones shift as the window moves. Pointer
                // (510, 320) on a frame at (500, 300) gives (10, 20).
                grab_ = mouse->globalPosition().toPoint() - window_->frameGeometry().topLeft();
                return true;
            }
            case QEvent::MouseMove: {
                if (!dragging_) return false;
                auto* mouse = static_cast<QMouseEvent*>(event);
                window_->move(mouse->globalPosition().toPoint() - grab_);
                return true;
            }
            case QEvent::MouseButtonRelease:
                if (!dragging_) return false;
                dragging_ = false;
                return true;
            default:
                return false;
        }
    }

private:
    QWidget* window_;
    bool dragging_ = false;
    QPoint grab_;
};

}  // namespace

void MoveByBackgroundDrag(QWidget* window) {
    // The window owns the filter, which is deleted with it.
    if (window) new BackgroundDrag(window);
}

}  // namespace kvt
