#pragma once
// A row of controls that wraps: the items stand one after the other from the
// leading edge (the right in a right-to-left window), each at its own size, and an
// item that does not fit on the line starts a new line. On a narrow window the row
// grows taller instead of squeezing its controls or making the window wider.
#include <QLayout>
#include <QList>

namespace kvt {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 4, int lineSpacing = 2);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    // Puts a control before the item at index (at the end when index is out of range).
    void InsertWidget(int index, QWidget* widget);
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in rect (only measures when place is false); returns the
    // height used.
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    int spacing_;
    int lineSpacing_;
};

}  // namespace kvt
