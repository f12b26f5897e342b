#include "platform/ui/date_edit.h"

#include <QDateTimeEdit>
#include <QGuiApplication>

namespace kvt {

void ShowDayMonthYear(QDateTimeEdit* edit) {
    edit->setDisplayFormat(QGuiApplication::isRightToLeft() ? QStringLiteral("yyyy/MM/dd")
                                                            : QStringLiteral("dd/MM/yyyy"));
}

}  // namespace kvt
