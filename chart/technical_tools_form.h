#pragma once
#include <QWidget>

namespace kvt {

// The technical-tools palette.
class TTechnicalToolsForm : public QWidget {
public:
    explicit TTechnicalToolsForm(QWidget* parent = nullptr);

    // False while the window has no contents yet: it is created hidden and stays
    // so until the technical-tools palette is built.
    static constexpr bool IsBuilt() { return false; }
};

inline TTechnicalToolsForm* TechnicalToolsForm = nullptr;

}  // namespace kvt
