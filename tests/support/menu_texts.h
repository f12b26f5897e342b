#pragma once
// The texts a window's menus show in Hebrew: every shown item of its menu bar, its
// menus and its pop-up menus (a sub-menu's title is its item in the menu above),
// as "menu / item: text". What the English program must not show.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

#include "platform/ui/display_text.h"

namespace kvt::test {

inline std::vector<std::string> HebrewMenuTexts(const QWidget& window) {
    std::vector<std::string> out;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!qobject_cast<const QMenu*>(w) && !qobject_cast<const QMenuBar*>(w)) continue;
        for (const QAction* a : w->actions())
            if (a->isVisible() && !a->isSeparator() && HasHebrew(a->text()))
                out.push_back(w->objectName().toStdString() + " / " + a->objectName().toStdString() + ": " +
                              a->text().toStdString());
    }
    return out;
}

}  // namespace kvt::test
