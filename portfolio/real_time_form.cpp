#include "portfolio/real_time_form.h"

namespace kvt {

TRealTimeForm::TRealTimeForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Tool) {
    setWindowTitle(QStringLiteral("נתונים בזמן אמת"));
}

}  // namespace kvt
