#pragma once
// The Tab stops of a window as a user meets them: Tab pressed from a control until
// the focus comes back to it, and for each stop whether it shows that it holds the
// focus (a frame, a caret, a marked cell): its picture with the focus differs from
// its picture without. A stop that shows nothing (a frame around a page of
// controls) leaves the user not knowing where the keys go. And whether the walk
// keeps the reading order of its window and reaches every control a click does. A
// program that includes it links Qt6::Test.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/click_label.h"
#include "platform/ui/focus_in_view.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/keyboard.h"

namespace kvt::test {

struct TabStop {
    QPointer<QWidget> widget;  // null once the stop was deleted
    bool shows = false;  // its picture with the focus differs from its picture without
};

struct TabWalk {
    std::vector<TabStop> stops;  // start first, then each stop in order
    bool round = false;          // the walk came back to start
};

// The stops from start on, up to start again (or limit presses). The window must be
// active, with start able to take the focus. Each stop's picture is taken with the
// focus and with no control of the window holding it (a control inside the stop,
// the next one say, would change the picture of a frame around it).
inline TabWalk WalkTabStops(QWidget* start, int limit = 300) {
    TabWalk walk;
    start->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QPointer<QWidget> held = QApplication::focusWidget();
    for (int i = 0; i < limit && held; ++i) {
        const QImage focused = held->grab().toImage();
        held->clearFocus();
        QApplication::processEvents();
        walk.stops.push_back({held, held->grab().toImage() != focused});
        held->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // A control that moves the focus inside itself (the parts of a date) is one stop.
        QWidget* next = held;
        for (; i < limit && next == held; ++i) {
            PressKey(Qt::Key_Tab);
            QApplication::processEvents();
            next = QApplication::focusWidget();
        }
        if (next == start) {
            walk.round = true;
            break;
        }
        held = next;
    }
    return walk;
}

// A control without a name is told by its text or by its nearest named panel.
inline std::string Describe(const QWidget* w) {
    std::string out = std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "' (" +
                      std::to_string(w->width()) + "x" + std::to_string(w->height()) + ")";
    if (!w->objectName().isEmpty()) return out;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        return out + " \"" + b->text().toStdString() + "\"";
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) return out + " in '" + p->objectName().toStdString() + "'";
    return out;
}

// Where the step from stop a to stop b goes against the reading order, for a
// failure's message; empty when it keeps it. The step is judged where the two part
// ways: the parts of the innermost panel that holds both, one holding each, must
// stand in reading order, the next on the same line further along it (to the left
// in a right-to-left form, to the right in a left-to-right one) or on a line below.
inline std::string StepAgainstReadingOrder(const QWidget* a, const QWidget* b, bool rightToLeft) {
    if (a == b || a->isAncestorOf(b) || b->isAncestorOf(a)) return {};
    // The ancestor of w whose parent is `panel` (w itself when that is its parent).
    const auto partOf = [](const QWidget* w, const QWidget* panel) {
        while (w && w->parentWidget() != panel) w = w->parentWidget();
        return w;
    };
    const QWidget* panel = a->parentWidget();
    while (panel && !panel->isAncestorOf(b)) panel = panel->parentWidget();
    const QRect pa = partOf(a, panel)->geometry(), pb = partOf(b, panel)->geometry();
    // A control laid over a panel (an edit on a box's last line) reads with it.
    if (pa.contains(pb)) return {};
    // On one line when their tops lie within half the lower one's height, or when one
    // stands centred beside the other (a short link between tall buttons).
    const bool sameLine = std::abs(pb.top() - pa.top()) <= std::min(pa.height(), pb.height()) / 2 ||
                          std::abs((2 * pb.top() + pb.height()) - (2 * pa.top() + pa.height())) <= 2;
    const bool along = rightToLeft ? pb.center().x() < pa.center().x() : pb.center().x() > pa.center().x();
    if (sameLine ? along : pb.top() > pa.top()) return {};
    return Describe(a) + " -> " + Describe(b) + (sameLine ? ": back along the line" : ": up");
}

// Where a walk of the form's stops, from its first stop on, goes against the
// reading order, for a failure's message: each step but the one back round to the
// start (StepAgainstReadingOrder), and a panel walked in pieces (a panel is walked
// whole: its stops come one after the other).
inline std::vector<std::string> ReadingOrderBreaks(const QWidget* form, const std::vector<TabStop>& stops,
                                                   bool rightToLeft) {
    std::vector<std::string> breaks;
    for (std::size_t i = 0; i + 1 < stops.size(); ++i)
        if (std::string b = StepAgainstReadingOrder(stops[i].widget, stops[i + 1].widget, rightToLeft); !b.empty())
            breaks.push_back(std::move(b));
    std::map<const QWidget*, std::vector<std::size_t>> inPanel;
    for (std::size_t i = 0; i < stops.size(); ++i)
        for (const QWidget* p = stops[i].widget->parentWidget(); p && p != form; p = p->parentWidget())
            inPanel[p].push_back(i);
    for (const auto& [panel, at] : inPanel)
        if (at.back() - at.front() + 1 != at.size()) breaks.push_back(Describe(panel) + ": walked in pieces");
    return breaks;
}

// The same for a walk round the form from any stop: a walk in reading order goes
// back up once, from the last stop to the first, so it is judged from the stop
// after its first step back (after its first step against the order where none
// goes up).
inline std::vector<std::string> ReadingOrderBreaksRound(const QWidget* form, std::vector<TabStop> stops,
                                                        bool rightToLeft) {
    const std::size_t n = stops.size();
    std::size_t first = n;
    for (std::size_t i = 0; i < n && first == n; ++i)
        if (StepAgainstReadingOrder(stops[i].widget, stops[(i + 1) % n].widget, rightToLeft).ends_with(": up"))
            first = (i + 1) % n;
    for (std::size_t i = 0; i < n && first == n; ++i)
        if (!StepAgainstReadingOrder(stops[i].widget, stops[(i + 1) % n].widget, rightToLeft).empty())
            first = (i + 1) % n;
    if (first < n) std::rotate(stops.begin(), stops.begin() + static_cast<std::ptrdiff_t>(first), stops.end());
    return ReadingOrderBreaks(form, stops, rightToLeft);
}

// Whether the user can click w to use it: a button, a box, an edit, a list with
// rows, tabs, a date, a slider, and the program's flat buttons and labels that
// answer a click (a label a double click too).
inline bool TakesAClick(const QWidget* w) {
    // A list or grid without a row: nothing in it to click.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
        return !view->model() || view->model()->rowCount(view->rootIndex()) > 0;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return true;
    if (qobject_cast<const QAbstractSlider*>(w)) return !qobject_cast<const QScrollBar*>(w);
    if (const auto* b = dynamic_cast<const TTransparentButton*>(w)) return b->OnClick || b->PopUpMenu();
    // A label that answers a click or a double click: a link, a swatch, a ticker's item.
    if (const auto* l = dynamic_cast<const ClickLabel*>(w)) return l->OnClick || l->OnDblClick;
    return false;
}

// The controls of the form that the user can click (TakesAClick, and those in `also`:
// a window's own kind of button), shown and enabled in the form's window, that no
// stop of the walk holds or is held by, but those in `elsewhere` (reached another
// way) and Qt's own parts of a frame (named "qt_...": a dock's float and close
// buttons).
inline std::vector<std::string> ClickableControlsNotReached(const QWidget* form, const std::vector<TabStop>& stops,
                                                            const std::set<const QWidget*>& elsewhere = {},
                                                            const std::set<const QWidget*>& also = {}) {
    std::vector<std::string> missed;
    for (const QWidget* w : form->findChildren<const QWidget*>()) {
        if (!(TakesAClick(w) || also.count(w)) || !w->isVisible() || !w->isEnabled() || w->window() != form->window()) continue;
        // No pixel of it in the window (cut off below its edge), or out of sight (windows
        // of an MDI area over it, its window moved out of the area's view): no click
        // reaches it, or none that shows where it went.
        if (RectInWindow(w).isEmpty() || OutOfSight(w, PageScroll::ToTheControl)) continue;
        if (w->objectName().startsWith(QStringLiteral("qt_"))) continue;
        if (std::any_of(elsewhere.begin(), elsewhere.end(), [w](const QWidget* e) { return e == w || e->isAncestorOf(w); }))
            continue;
        // Of a group of exclusive choices Tab reaches the one chosen, the arrows the others.
        const auto* choice = qobject_cast<const QAbstractButton*>(w);
        const auto sameChoices = [choice](const QWidget* s) {
            const auto* other = qobject_cast<const QAbstractButton*>(s);
            if (!choice || !other || !other->isCheckable()) return false;
            if (choice->group()) return other->group() == choice->group();
            return choice->autoExclusive() && other->autoExclusive() && other->parentWidget() == choice->parentWidget();
        };
        const bool reached = std::any_of(stops.begin(), stops.end(), [&](const TabStop& s) {
            return s.widget == w || w->isAncestorOf(s.widget) || s.widget->isAncestorOf(w) || sameChoices(s.widget);
        });
        if (!reached) missed.push_back(Describe(w));
    }
    return missed;
}

// A stop of the form where a walk may start: the first shown, enabled control of its
// focus chain that takes the focus by Tab; none when it has none.
inline QWidget* FirstTabStop(QWidget* form) {
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (form->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isVisible() && w->isEnabled())
            return w;
    return nullptr;
}

// Everything a Tab walk round the form (its window active) finds against the rules,
// each as a line for a failure's message: a walk that does not come back round or
// leaves the form, a stop that shows nothing, a step against the reading order, a
// control that takes a click (TakesAClick, or named in `also`) and that Tab does not
// reach (but those in `elsewhere`).
inline std::vector<std::string> TabWalkFindings(QWidget* form, bool rightToLeft,
                                                const std::set<const QWidget*>& elsewhere = {},
                                                const std::set<const QWidget*>& also = {}) {
    QWidget* start = FirstTabStop(form);
    if (!start) return {"no Tab stop"};
    // The window shows where the focus is once the keyboard has moved it.
    start->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Tab);
    TabWalk walk = WalkTabStops(start);
    std::vector<std::string> out;
    const auto gone = std::remove_if(walk.stops.begin(), walk.stops.end(), [](const TabStop& s) { return !s.widget; });
    if (gone != walk.stops.end()) out.push_back("a stop deleted while the focus passed");
    walk.stops.erase(gone, walk.stops.end());
    if (!walk.round) out.push_back("the walk from " + Describe(start) + " does not come back round");
    for (const TabStop& stop : walk.stops) {
        if (!form->isAncestorOf(stop.widget)) out.push_back(Describe(stop.widget) + " outside the window");
        else if (!stop.shows) {
            std::string rows;
            if (const auto* v = qobject_cast<const QAbstractItemView*>(stop.widget.data()); v && v->model())
                rows = " (" + std::to_string(v->model()->rowCount(v->rootIndex())) + " rows, current row " +
                       std::to_string(v->currentIndex().row()) + ")";
            out.push_back(Describe(stop.widget) + rows + " shows nothing");
        }
    }
    for (std::string& b : ReadingOrderBreaksRound(form, walk.stops, rightToLeft)) out.push_back(std::move(b));
    for (std::string& m : ClickableControlsNotReached(form, walk.stops, elsewhere, also)) out.push_back(m + " not reached");
    return out;
}

// Whether the arrow keys walk a bar of controls (a toolbar, one Tab stop) to each of
// its controls that take a click, each showing the focus, for a failure's message:
// from the bar's control that Tab stops at, Down is pressed until the focus comes
// back to it. The bar's window must be active.
inline std::vector<std::string> ArrowWalkFindings(QWidget* bar) {
    std::vector<const QWidget*> items;
    QWidget* start = nullptr;
    for (QWidget* w : bar->findChildren<QWidget*>()) {
        if (!TakesAClick(w) || !w->isVisible() || !w->isEnabled()) continue;
        items.push_back(w);
        if (w->focusPolicy() & Qt::TabFocus) {
            if (start) return {Describe(bar) + ": more than one Tab stop"};
            start = w;
        }
    }
    if (!start) return {Describe(bar) + ": no Tab stop"};
    start->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    std::vector<std::string> out;
    std::set<const QWidget*> met;
    for (std::size_t i = 0; i <= items.size(); ++i) {
        QWidget* held = QApplication::focusWidget();
        if (!held || !bar->isAncestorOf(held)) {
            out.push_back(Describe(bar) + ": the arrows leave the bar");
            break;
        }
        met.insert(held);
        PressKey(Qt::Key_Down);
        QApplication::processEvents();
        if (QApplication::focusWidget() == start) break;
    }
    for (const QWidget* w : items)
        if (!met.count(w)) out.push_back(Describe(w) + " not reached by the arrows");
    return out;
}

}  // namespace kvt::test
