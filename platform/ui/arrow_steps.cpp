#include "platform/ui/arrow_steps.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <functional>
#include <utility>

namespace kvt {

namespace {

class KeyHook : public QObject {
public:
    KeyHook(QObject* owner, std::function<bool(QKeyEvent*)> fn) : QObject(owner), fn_(std::move(fn)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::KeyPress && fn_(static_cast<QKeyEvent*>(event));
    }

private:
    std::function<bool(QKeyEvent*)> fn_;
};

bool IsArrow(const QKeyEvent* key) { return key->key() == Qt::Key_Up || key->key() == Qt::Key_Down; }

}  // namespace

void StepWithoutChoosing(QComboBox* box, std::uint8_t& stepping) {
    box->installEventFilter(new KeyHook(box, [box, &stepping](QKeyEvent* key) {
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
    box->view()->installEventFilter(new KeyHook(box->view(), [box](QKeyEvent* key) {
        if (!IsArrow(key) || !(key->modifiers() & Qt::AltModifier)) return false;
        box->hidePopup();
        return true;
    }));
}

}  // namespace kvt
