#pragma once
#include <QWidget>

namespace kvt {

// The data update window.
class TUpdateForm : public QWidget {
public:
    explicit TUpdateForm(QWidget* parent = nullptr);
};

inline TUpdateForm* UpdateForm = nullptr;

}  // namespace kvt
