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
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/keyboard.h"

namespace kvt::test {

struct TabStop {
    QWidget* widget = nullptr;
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
    QWidget* held = QApplication::focusWidget();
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

// "class 'name' (width x height)" of a stop, for a failure's message.
inline std::string Describe(const QWidget* w) {
    return std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "' (" +
           std::to_string(w->width()) + "x" + std::to_string(w->height()) + ")";
}

// Where a walk of the form's stops goes against the reading order, for a failure's
// message. Each step from a stop to the next (but the one back round to the start)
// is judged where the two part ways: the parts of the innermost panel that holds
// both, one holding each, must stand in reading order, the next on the same line
// further along it (to the left in a right-to-left form, to the right in a
// left-to-right one) or on a line below. And a panel is walked whole: its stops
// come one after the other.
inline std::vector<std::string> ReadingOrderBreaks(const QWidget* form, const std::vector<TabStop>& stops,
                                                   bool rightToLeft) {
    std::vector<std::string> breaks;
    // The ancestor of w whose parent is `panel` (w itself when that is its parent).
    const auto partOf = [](const QWidget* w, const QWidget* panel) {
        while (w && w->parentWidget() != panel) w = w->parentWidget();
        return w;
    };
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const QWidget* a = stops[i].widget;
        const QWidget* b = stops[i + 1].widget;
        if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
        const QWidget* panel = a->parentWidget();
        while (panel && !panel->isAncestorOf(b)) panel = panel->parentWidget();
        const QRect pa = partOf(a, panel)->geometry(), pb = partOf(b, panel)->geometry();
        // A control laid over a panel (an edit on a box's last line) reads with it.
        if (pa.contains(pb)) continue;
        // On one line when their tops lie within half the lower one's height.
        const bool sameLine = std::abs(pb.top() - pa.top()) <= std::min(pa.height(), pb.height()) / 2;
        const bool along = rightToLeft ? pb.center().x() < pa.center().x() : pb.center().x() > pa.center().x();
        if (sameLine ? !along : pb.top() <= pa.top())
            breaks.push_back(Describe(a) + " -> " + Describe(b) + (sameLine ? ": back along the line" : ": up"));
    }
    std::map<const QWidget*, std::vector<std::size_t>> inPanel;
    for (std::size_t i = 0; i < stops.size(); ++i)
        for (const QWidget* p = stops[i].widget->parentWidget(); p && p != form; p = p->parentWidget())
            inPanel[p].push_back(i);
    for (const auto& [panel, at] : inPanel)
        if (at.back() - at.front() + 1 != at.size()) breaks.push_back(Describe(panel) + ": walked in pieces");
    return breaks;
}

// The controls of the form that the user can click (buttons, boxes, edits, lists,
// tabs, and what `also` names) and that no stop of the walk holds or is held by.
inline std::vector<std::string> ClickableControlsNotReached(const QWidget* form, const std::vector<TabStop>& stops,
                                                            const std::vector<const QWidget*>& also = {}) {
    std::vector<std::string> missed;
    for (const QWidget* w : form->findChildren<const QWidget*>()) {
        const bool clickable = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
                               qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
                               qobject_cast<const QTabBar*>(w) ||
                               std::find(also.begin(), also.end(), w) != also.end();
        if (!clickable || !w->isVisible() || !w->isEnabled() || w->window() != form->window()) continue;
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

}  // namespace kvt::test
