#pragma once
// A bar whose controls keep their own sizes and stand one after the other from the
// leading edge (the right in a right-to-left window); on a narrow screen the
// controls that do not fit whole go on to a further line, as many as the bar may
// take, and beyond those are left out instead of forcing the window wider.
#include <QWidget>
#include <functional>
#include <vector>

namespace kvt {

class ClipRow : public QWidget {
public:
    explicit ClipRow(QWidget* parent = nullptr, int gap = 4, int margin = 2);

    // Appends a child control; hidden controls take no place.
    void Add(QWidget* control);
    // Places the controls again (after a control changed its size).
    void Arrange();
    // The lines the bar may take, each lineHeight high (one line: the bar's height).
    void SetMaxLines(int lines, int lineHeight);
    // The bar took more or fewer lines.
    std::function<void()> OnLinesChanged;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<QWidget*> controls_;
    int gap_;
    int margin_;
    int maxLines_ = 1;
    int lineHeight_ = 0;
    int lines_ = 1;
};

}  // namespace kvt
