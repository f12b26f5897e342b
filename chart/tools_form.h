#pragma once
#include <QWidget>

namespace kvt {

// The annotation palette.
class TToolsForm : public QWidget {
public:
    explicit TToolsForm(QWidget* parent = nullptr);
};

inline TToolsForm* ToolsForm = nullptr;

}  // namespace kvt
