#pragma once
#include <QWidget>

namespace kvt {

// The waiting box shown while data load.
class TWaitingForm : public QWidget {
public:
    explicit TWaitingForm(QWidget* parent = nullptr);
};

inline TWaitingForm* WaitingForm = nullptr;

}  // namespace kvt
