#pragma once
#include <QWidget>

namespace kvt {

// The real-time quote and news window; it stays on top of the main window.
class TRealTimeForm : public QWidget {
public:
    explicit TRealTimeForm(QWidget* parent = nullptr);
};

inline TRealTimeForm* RealTimeForm = nullptr;

}  // namespace kvt
