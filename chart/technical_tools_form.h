#pragma once
#include <QWidget>

namespace kvt {

// The technical-tools palette.
class TTechnicalToolsForm : public QWidget {
public:
    explicit TTechnicalToolsForm(QWidget* parent = nullptr);
};

inline TTechnicalToolsForm* TechnicalToolsForm = nullptr;

}  // namespace kvt
