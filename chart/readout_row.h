#pragma once
// The read-outs of the chart window's bottom strip: labels that stand one after the
// other from the leading edge, each as wide as its text, along the upper row of the
// strip and on along its lower row (the last row of controls) after the controls
// there. A label that finds no
// room for its whole text is left out (it stands outside the strip) until the
// window is wider; none is ever cut. The labels are placed again whenever one of
// their texts changes.
#include <QWidget>

namespace kvt {

class ReadoutRow : public QWidget {
public:
    ReadoutRow(QWidget* parent, int rowHeight);

    // The lower row's top and the pixels that the controls take at its leading edge.
    void SetLowerRow(int top, int start);
    // Places the labels again.
    void Arrange();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int rowHeight_;
    int lowerRowTop_;
    int lowerRowStart_ = 0;
};

}  // namespace kvt
