#pragma once
#include <QWidget>

namespace kvt {

// The about box.
class TAboutBox : public QWidget {
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

inline TAboutBox* AboutBox = nullptr;

}  // namespace kvt
