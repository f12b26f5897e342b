#include "portfolio/real_time_form.h"

namespace kvt {

TRealTimeForm::TRealTimeForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Tool) {
    setWindowTitle(QStringLiteral("נתונים בזמן אמת"));
}

// The quote window fills this in; until then a security handed over changes nothing.
void TRealTimeForm::Set_Nr(const std::string&, const std::string&, std::uint8_t, std::int32_t, std::int32_t) {}

}  // namespace kvt
