#pragma once
#include <QWidget>

namespace kvt {

// The chart chooser.
class TExpForm : public QWidget {
public:
    explicit TExpForm(QWidget* parent = nullptr);
};

inline TExpForm* ExpForm = nullptr;

}  // namespace kvt
