#pragma once
// Tab walks a window's controls in the order its reader meets them: from the top
// down, and along a row from right to left in a right-to-left window (from left to
// right in a left-to-right one); a panel of controls (a group, a page, a row of
// buttons) is walked whole where it stands among the controls beside it. The order
// comes from the places the controls are shown at, so a window whose parts wrap,
// move or appear keeps it, and no window writes its order by hand. And Tab stops
// only where the focus shows: a list without a row has nowhere to show it.
#include <QWidget>

class QAbstractItemView;
class QShowEvent;

namespace kvt {

// Sets the Tab order of the form's shown controls by their places, in the direction
// of the form.
void OrderTabsByPlace(QWidget* form);

// A form whose Tab walks its controls in reading order: they are ordered when it
// shows and before each Tab, as they stand where the user sees them then.
class ReadingOrderForm : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
};

// The list takes the focus (as its focus rule says) only while its model holds a
// row at its top level: empty, Tab and clicks pass it by.
void StopOnlyWhenFilled(QAbstractItemView* list);

}  // namespace kvt
