#pragma once
// Hands the events of one widget to a function; true from the function eats the
// event. Owned by the widget it watches.
#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

namespace kvt {

class EventHook : public QObject {
public:
    EventHook(QObject* owner, std::function<bool(QEvent*)> fn) : QObject(owner), fn_(std::move(fn)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override { return fn_(event); }

private:
    std::function<bool(QEvent*)> fn_;
};

}  // namespace kvt
