#pragma once
// A widget that shows one picture of a chart window (the price image or the
// oscillator image). The window paints into Picture with the chart canvas and
// calls update(); paintEvent only draws the cached picture. Mouse events go to
// the window through the callbacks.
#include <QImage>
#include <QWidget>
#include <functional>

namespace kvt {

class ChartImageView : public QWidget {
public:
    explicit ChartImageView(QWidget* parent = nullptr);

    // The picture shown, drawn at the widget's top-left corner.
    QImage Picture;
    // Replaces the picture by a blank one of the given size (at least 1 x 1), in
    // the 32-bit format the canvas writes directly.
    void NewPicture(int width, int height);

    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Copies the pixels of source into target, reusing target's memory when it holds a
// picture of the same size and format (a chart's clean copy is taken on every
// redraw); otherwise target becomes a copy of its own.
void CopyPixels(const QImage& source, QImage& target);

}  // namespace kvt
