#include "platform/ui/focus_in_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QRadioButton>
#include <QRect>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace kvt {
namespace {

// The focus rule a control had before it was cut off, kept on the control.
constexpr const char* kCutFocusPolicy = "kvtCutFocusPolicy";

}  // namespace

QRect RectInWindow(const QWidget* control) {
    QRect rect = control->rect();
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent) break;
        rect = rect.translated(w->pos()).intersected(parent->rect());
        if (rect.isEmpty()) return QRect();
    }
    return rect;
}

namespace {

// Where a label's text or picture stands inside it, as the label lays them out.
QRect LabelContents(const QLabel& label) {
    const int margin = label.margin();
    const QRect inside = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    const QPixmap picture = label.pixmap();
    if (!picture.isNull())
        return QStyle::alignedRect(label.layoutDirection(), label.alignment(),
                                   picture.deviceIndependentSize().toSize(), inside) &
               inside;
    const QString text = label.text();
    // A label without text (a swatch painted whole) or with markup, which lays its
    // text out as a document: all of its inside.
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (text.isEmpty() || rich) return inside;
    // A text's left and right follow its own direction, not the label's: a Hebrew
    // text aligned to the left of a left-to-right label stands at its right end.
    const Qt::Alignment align =
        QStyle::visualAlignment(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, label.alignment());
    const int flags = static_cast<int>(align) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    return label.fontMetrics().boundingRect(inside, flags, text) & inside;
}

// A check box's or radio button's mark with its text, as its style places them.
QRect MarkAndText(const QAbstractButton& button, QStyle::SubElement element) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return button.style()->subElementRect(element, &option, &button) & button.rect();
}

}  // namespace

QRect ShownPart(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) return LabelContents(*label);
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) return MarkAndText(*box, QStyle::SE_CheckBoxClickRect);
    if (const auto* radio = qobject_cast<const QRadioButton*>(control))
        return MarkAndText(*radio, QStyle::SE_RadioButtonClickRect);
    return control->rect();
}

namespace {

// The room a page that scrolls to a control keeps between it and the view's edge
// (QScrollArea::ensureWidgetVisible's).
constexpr int kScrollRoom = 50;

// How far a page scrolled to show a control moves it along one axis: the control
// lies at [start, start + length) of a view [0, view), its page at [pageStart,
// pageStart + page). The page moves the least that brings the control with room
// beside it into the view (its middle to the view's middle where the two do not
// fit), and no further than its own edge comes to the view's (a page no larger than
// its view does not scroll).
int ScrollAlong(int start, int length, int view, int pageStart, int page) {
    if (page <= view) return 0;
    int move = 0;
    if (length + 2 * kScrollRoom > view)
        move = (view - length) / 2 - start;
    else if (start + length + kScrollRoom > view)
        move = view - (start + length + kScrollRoom);
    else if (start - kScrollRoom < 0)
        move = kScrollRoom - start;
    return std::clamp(move, view - page - pageStart, -pageStart);
}

// How far a page that scrolls (the widget of a QScrollArea, shown in its view) moves
// what it holds when Tab gives the focus to a control of it at `control` (in the
// view's coordinates, ScrollPagesToShow); nothing where the control lies in the view
// already.
QPoint PageScrolledTo(const QWidget* page, const QWidget* view, const QRect& control) {
    const auto* area = qobject_cast<const QScrollArea*>(view->parentWidget());
    if (!area || area->viewport() != view || area->widget() != page || view->rect().contains(control)) return {};
    const QRect at = page->geometry();
    return {ScrollAlong(control.left(), control.width(), view->width(), at.left(), at.width()),
            ScrollAlong(control.top(), control.height(), view->height(), at.top(), at.height())};
}

}  // namespace

bool OutOfSight(const QWidget* control, PageScroll scroll) {
    // What the parents show of the control, where the control's own rectangle stands,
    // and the windows stacked over it, all in the coordinates of the parent reached so
    // far.
    QRect seen = control->rect();
    QRect whole = control->rect();
    QRegion covers;
    for (const QWidget* w = control; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent) break;
        QPoint move = w->pos();
        if (scroll == PageScroll::ToTheControl) move += PageScrolledTo(w, parent, whole.translated(w->pos()));
        seen = seen.translated(move) & parent->rect();
        // Nothing of it inside a parent: a window moved out of the area's view, a
        // control beyond its panel's edge.
        if (seen.isEmpty()) return true;
        whole.translate(move);
        covers.translate(move);
        // A parent's children come in their stacking order, the lowest first.
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType()) continue;
            const auto* above = static_cast<const QWidget*>(siblings[i]);
            if (above->windowType() == Qt::SubWindow && !above->isHidden() && above->geometry().intersects(seen))
                covers += above->geometry();
        }
    }
    // All of it in sight: what shows it too.
    if (covers.isEmpty() && seen == whole) return false;
    // Of that, the part that shows the control: the focus of a link is seen on its
    // text, not on the blank end of its cell.
    const QRect shown = ShownPart(control).translated(whole.topLeft());
    const QRect inSight = shown & seen;
    // The focus shows on a piece of it one line of the control's text high and as
    // wide (all of it where it is smaller): room for a letter with the focus frame or
    // the caret beside it. A strip lower or narrower than that (a seam between two
    // windows, the edge a row of tiles leaves, the last strip of a window at the
    // area's edge) shows at most a corner of the frame, and the user cannot tell which
    // control has the focus.
    const int line = control->fontMetrics().height();
    const QSize piece(std::min(line, shown.width()), std::min(line, shown.height()));
    if (inSight.isEmpty() || inSight.width() < piece.width() || inSight.height() < piece.height()) return true;
    if (covers.isEmpty()) return false;
    // Where the piece's top left corner can lie with the piece inside what is in
    // sight, less where a window would lie over some of it.
    const QSize reach = piece - QSize(1, 1);
    QRegion corners(QRect(inSight.topLeft(), inSight.size() - reach));
    for (const QRect& cover : covers)
        corners -= QRect(cover.topLeft() - QPoint(reach.width(), reach.height()), cover.size() + reach);
    return corners.isEmpty();
}

void ScrollPagesToShow(QWidget* control) {
    QRect whole = control->rect();
    for (QWidget* w = control; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (const QPoint move = PageScrolledTo(w, parent, whole.translated(w->pos())); !move.isNull()) {
            // The bars move the page at once. A right-to-left area shows the right end
            // of its page at the start of its bar: the page moves with the bar there.
            auto* area = static_cast<QScrollArea*>(parent->parentWidget());
            QScrollBar* across = area->horizontalScrollBar();
            QScrollBar* down = area->verticalScrollBar();
            across->setValue(across->value() + (area->isRightToLeft() ? move.x() : -move.x()));
            down->setValue(down->value() - move.y());
        }
        whole.translate(w->pos());
    }
}

bool KeptOutOfReach(const QWidget* control) { return control->property(kCutFocusPolicy).isValid(); }

void KeepFocusInView(QWidget* window) {
    if (!window) return;
    // Controls inside panels take their places from the panels' layouts.
    for (QLayout* layout : window->findChildren<QLayout*>())
        if (layout->parentWidget() && layout->parentWidget()->window() == window) layout->activate();
    QWidget* focused = window->focusWidget();
    bool focusCut = false;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window) continue;
        const bool inView = !RectInWindow(control).isEmpty();
        const QVariant kept = control->property(kCutFocusPolicy);
        if (!inView && !kept.isValid() && control->focusPolicy() != Qt::NoFocus) {
            control->setProperty(kCutFocusPolicy, static_cast<int>(control->focusPolicy()));
            control->setFocusPolicy(Qt::NoFocus);
            if (control == focused) focusCut = true;
        } else if (inView && kept.isValid()) {
            control->setFocusPolicy(static_cast<Qt::FocusPolicy>(kept.toInt()));
            control->setProperty(kCutFocusPolicy, QVariant());
        }
    }
    if (!focusCut) return;
    focused->clearFocus();
    // The first control in view, in the window's Tab order, takes the focus.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace kvt
