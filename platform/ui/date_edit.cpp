#include "platform/ui/date_edit.h"

#include <QDateTimeEdit>
#include <QGuiApplication>
#include <cmath>

namespace kvt {

void ShowDayMonthYear(QDateTimeEdit* edit) {
    edit->setDisplayFormat(QGuiApplication::isRightToLeft() ? QStringLiteral("yyyy/MM/dd")
                                                            : QStringLiteral("dd/MM/yyyy"));
}

namespace {
const QDate kDayZero(1899, 12, 30);
}

QDate ToQDate(TDateTime date) { return kDayZero.addDays(static_cast<qint64>(std::floor(date))); }

TDateTime FromQDate(const QDate& date) { return static_cast<TDateTime>(kDayZero.daysTo(date)); }

}  // namespace kvt
