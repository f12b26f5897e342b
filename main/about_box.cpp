#include "main/about_box.h"

namespace kvt {

TAboutBox::TAboutBox(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setWindowTitle(QStringLiteral("About"));
}

}  // namespace kvt
