#include "main/exp_form.h"

namespace kvt {

TExpForm::TExpForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("חלון לבחירת גרפים"));
}

}  // namespace kvt
