#include "main/waiting_form.h"

namespace kvt {

TWaitingForm::TWaitingForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("טעינת נתונים"));
}

}  // namespace kvt
