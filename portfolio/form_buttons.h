#pragma once
// The picture buttons of the portfolio and real-time windows: a tool button with a
// hint and a standard icon whose click runs its handler through the one wrapper (a
// failure shows its message and the window goes on).
#include <QStyle>
#include <functional>

#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

inline std::function<void()> GuardedHandler(std::function<void()> fn) {
    return [fn = std::move(fn)] { RunHandler(fn); };
}

inline TTransparentButton* MakeToolButton(QWidget* parent, const char* name, const char* hint,
                                          QStyle::StandardPixmap icon, std::function<void()> onClick) {
    auto* b = new TTransparentButton(parent);
    b->setObjectName(name);
    b->setToolTip(QString::fromUtf8(hint));
    b->setFixedSize(30, 28);
    b->SetGlyph(parent->style()->standardIcon(icon).pixmap(18, 18).toImage());
    b->OnClick = GuardedHandler(std::move(onClick));
    return b;
}

}  // namespace kvt
