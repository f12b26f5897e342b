#pragma once
// A bar whose controls keep their own sizes and stand one after the other from the
// leading edge (the right in a right-to-left window); on a narrow screen the
// controls that do not fit whole are left out instead of forcing the window wider.
#include <QWidget>
#include <vector>

namespace kvt {

class ClipRow : public QWidget {
public:
    explicit ClipRow(QWidget* parent = nullptr, int gap = 4, int margin = 2);

    // Appends a child control; hidden controls take no place.
    void Add(QWidget* control);
    // Places the controls again (after a control changed its size).
    void Arrange();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<QWidget*> controls_;
    int gap_;
    int margin_;
};

}  // namespace kvt
