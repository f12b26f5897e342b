#include "platform/ui/closed_box_wheel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace kvt {

namespace {

// The combo box that a widget is or lies in (its text field), within its window: a
// box's dropped list is a window of its own, which the wheel still scrolls.
QComboBox* BoxOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* box = qobject_cast<QComboBox*>(w)) return box;
        if (w->isWindow()) break;
    }
    return nullptr;
}

class ClosedBoxWheel : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Nor does the wheel take the keyboard to a box (Qt's own focus policy for
        // boxes): a search box that empties itself when entered would lose the text
        // it showed to a notch.
        if (event->type() == QEvent::Polish) {
            if (auto* box = qobject_cast<QComboBox*>(watched); box && box->focusPolicy() == Qt::WheelFocus)
                box->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
        QComboBox* box = BoxOf(static_cast<QWidget*>(watched));
        if (!box || (box->view() && box->view()->isVisible())) return false;
        // Left unaccepted, the application hands the wheel on to the widget that
        // holds this one, up to the page.
        event->ignore();
        return true;
    }
};

}  // namespace

void InstallClosedBoxWheelRule() {
    auto* app = QCoreApplication::instance();
    constexpr const char* kName = "ClosedBoxWheelRule";
    if (!app || app->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
    auto* rule = new ClosedBoxWheel(app);
    rule->setObjectName(kName);
    app->installEventFilter(rule);
}

}  // namespace kvt
