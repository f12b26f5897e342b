#pragma once
// A window's identifier: its hint. A chart window sets it to the name of its
// security when it loads a chart; the chart commands, the layout writer and the
// arrangement commands address MDI children by it, and pass over children whose
// hint is empty (portfolio, scanner, comparison, options).
#include <QMdiSubWindow>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <string>

namespace kvt {

inline constexpr const char* kWindowHintProperty = "Hint";

inline void SetWindowHint(QWidget* window, const std::string& hint) {
    if (window) window->setProperty(kWindowHintProperty, QString::fromStdString(hint));
}

inline std::string WindowHint(const QWidget* window) {
    if (!window) return std::string();
    const std::string own = window->property(kWindowHintProperty).toString().toStdString();
    if (!own.empty()) return own;
    // An MDI child carries the hint on the widget it shows.
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(window)) return WindowHint(sub->widget());
    return std::string();
}

}  // namespace kvt
