#include "platform/ui/arrow_steps.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <functional>
#include <utility>

#include "platform/ui/event_hook.h"

namespace kvt {

namespace {

bool IsArrow(const QKeyEvent* key) { return key->key() == Qt::Key_Up || key->key() == Qt::Key_Down; }

// Hands a widget's key presses to fn; true from fn eats the key.
EventHook* KeyHook(QObject* owner, std::function<bool(QKeyEvent*)> fn) {
    return new EventHook(owner, [fn = std::move(fn)](QEvent* event) {
        return event->type() == QEvent::KeyPress && fn(static_cast<QKeyEvent*>(event));
    });
}

}  // namespace

void StepWithoutChoosing(QComboBox* box, std::uint8_t& stepping) {
    box->installEventFilter(KeyHook(box, [box, &stepping](QKeyEvent* key) {
        if (!IsArrow(key)) return false;
        if (key->modifiers() & Qt::AltModifier) {
            box->showPopup();
            return true;
        }
        // The box steps as it would; the step it tells, and only that one, chooses
        // nothing.
        stepping = 1;
        static_cast<QObject*>(box)->event(key);
        stepping = 0;
        return true;
    }));
    // Alt with an arrow closes the dropped list as it opened it.
    box->view()->installEventFilter(KeyHook(box->view(), [box](QKeyEvent* key) {
        if (!IsArrow(key) || !(key->modifiers() & Qt::AltModifier)) return false;
        box->hidePopup();
        return true;
    }));
}

}  // namespace kvt
