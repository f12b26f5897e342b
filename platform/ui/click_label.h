#pragma once
// A label that reports clicks, double clicks and presses: the main window's links,
// ticker labels, colour swatches and the "U" label, and the annotation palette's
// colour swatches.
#include <QLabel>
#include <QMouseEvent>
#include <functional>

namespace kvt {

class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(Qt::MouseButton)> OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (OnMouseDown) OnMouseDown(event->button());
        QLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
        QLabel::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
        QLabel::mouseDoubleClickEvent(event);
    }
};

}  // namespace kvt
