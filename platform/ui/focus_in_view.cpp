#include "platform/ui/focus_in_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QRadioButton>
#include <QRect>
#include <QRegion>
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

bool CoveredByWindows(const QWidget* control) {
    // The part of the control its parents show, and the windows stacked over it, both
    // in the coordinates of the parent reached so far.
    QRect inWindow = control->rect();
    QPoint offset;
    QRegion covers;
    for (const QWidget* w = control; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent) break;
        inWindow = inWindow.translated(w->pos()).intersected(parent->rect());
        if (inWindow.isEmpty()) return false;
        offset += w->pos();
        covers.translate(w->pos());
        // A parent's children come in their stacking order, the lowest first.
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType()) continue;
            const auto* above = static_cast<const QWidget*>(siblings[i]);
            if (above->windowType() == Qt::SubWindow && !above->isHidden() && above->geometry().intersects(inWindow))
                covers += above->geometry();
        }
    }
    if (covers.isEmpty()) return false;
    // Of that, the part that shows the control: the focus of a link is seen on its
    // text, not on the blank end of its cell.
    const QRect shown = ShownPart(control).translated(offset) & inWindow;
    if (shown.isEmpty()) return false;
    // The focus shows on a piece of it one line of the control's text high and as
    // wide (all of it where it is smaller): room for a letter with the focus frame or
    // the caret beside it. A strip lower or narrower than that (a seam between two
    // windows, the edge a row of tiles leaves) shows at most a corner of the frame,
    // and the user cannot tell which control has the focus.
    const int line = control->fontMetrics().height();
    const QSize piece(std::min(line, shown.width()), std::min(line, shown.height()));
    // Where the piece's top left corner can lie with the piece inside the shown part,
    // less where a window would lie over some of it.
    const QSize reach = piece - QSize(1, 1);
    QRegion corners(QRect(shown.topLeft(), shown.size() - reach));
    for (const QRect& cover : covers)
        corners -= QRect(cover.topLeft() - QPoint(reach.width(), reach.height()), cover.size() + reach);
    return corners.isEmpty();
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
