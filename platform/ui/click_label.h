#pragma once
// A label that reports clicks, double clicks and presses: the main window's links,
// ticker labels, colour swatches and the "U" label, and the annotation palette's
// colour swatches.
#include <QLabel>
#include <QMouseEvent>
#include <functional>

class QKeyEvent;
class QPaintEvent;

namespace kvt {

class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(Qt::MouseButton)> OnMouseDown;

    // The keyboard reaches the label with Tab (a click leaves the focus where it was),
    // shows it with a dotted frame, and Space, Return or Enter run OnClick (OnDblClick
    // where it answers only a double click), as on a flat button; off by default.
    void SetTabStop(bool on) { setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus); }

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
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void PaintTextByTheStyle();

    // The text and focus rule last painted through the style.
    QString styledText_;
    Qt::FocusPolicy styledPolicy_ = Qt::NoFocus;
};

}  // namespace kvt
