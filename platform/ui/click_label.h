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
    void SetTabStop(bool on);

    // A label that answers a click or takes the focus keeps the frame's room beside its
    // text (kFocusFrameRoom on each side), so that the frame never crosses the text;
    // its sizes count that room from the moment it answers.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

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
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void PaintTextByTheStyle();
    // The frame's room the label keeps beyond its margins, as a width and a height;
    // none when it answers nothing and takes no focus.
    QSize MissingFrameRoom() const;
    // Gives the label's margins the room it keeps.
    void KeepFrameRoom();

    // The text and focus rule last painted through the style.
    QString styledText_;
    Qt::FocusPolicy styledPolicy_ = Qt::NoFocus;
};

}  // namespace kvt
