#pragma once
#include <QWidget>

namespace kvt {

// The annotation palette.
class TToolsForm : public QWidget {
public:
    explicit TToolsForm(QWidget* parent = nullptr);

    // False while the window has no contents yet: it is created hidden and stays
    // so until the annotation palette is built.
    static constexpr bool IsBuilt() { return false; }
};

inline TToolsForm* ToolsForm = nullptr;

}  // namespace kvt
