#include "update/update_form.h"

namespace kvt {

TUpdateForm::TUpdateForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("מסך עדכון נתונים"));
}

}  // namespace kvt
