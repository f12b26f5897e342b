#include "platform/ui/area_switch_keys.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace kvt {
namespace {

// Watches the program's keys; the keys that step through the area's windows, met
// outside them, go on to the area's current window, where the area takes them.
class AreaSwitchKeys : public QObject {
public:
    explicit AreaSwitchKeys(QMdiArea* area) : QObject(area), area_(area) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->key() == Qt::Key_Control;
        const bool step = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                          key->modifiers().testFlag(Qt::ControlModifier);
        if (!control && !step) return false;
        // Once, where the key arrives first (it is then passed to the parents).
        auto* at = qobject_cast<QWidget*>(watched);
        if (!at || !area_ || (QApplication::focusWidget() ? at != QApplication::focusWidget() : !at->isWindow()))
            return false;
        if (!InAreaWindow(at) || InAreaChild(at)) return false;
        QMdiSubWindow* current = area_->currentSubWindow();
        if (!current && !area_->subWindowList().isEmpty()) current = area_->subWindowList().constFirst();
        if (!current) return false;
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(current, &copy);
        // Ctrl itself goes on to the control that has the keyboard too.
        return step;
    }

private:
    // In the window that holds the area, or in a panel docked in it (floating too).
    bool InAreaWindow(const QWidget* w) const {
        const QWidget* window = w->window();
        if (window == area_->window()) return true;
        return qobject_cast<const QDockWidget*>(window) && window->parentWidget() &&
               window->parentWidget()->window() == area_->window();
    }
    // Inside one of the area's own windows, where the area takes the keys itself.
    bool InAreaChild(const QWidget* w) const {
        for (; w; w = w->parentWidget()) {
            if (w->isWindow()) return false;
            if (const auto* child = qobject_cast<const QMdiSubWindow*>(w)) return child->mdiArea() == area_;
        }
        return false;
    }

    QPointer<QMdiArea> area_;
};

}  // namespace

void SwitchAreaWindowsFromItsWindow(QMdiArea* area) {
    if (area) new AreaSwitchKeys(area);
}

}  // namespace kvt
