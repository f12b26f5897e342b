#pragma once
// Date edits show "dd/MM/yyyy" in both languages, the day first, as dates are
// written in either. Qt lays the sections of a date edit out in reverse order when
// the edit itself is right to left (a Hebrew window, in either language of the
// program); the pattern is then handed over reversed, so that the day still comes
// first, and it follows the edit when its direction changes.
#include <QDate>

#include "platform/sys/date_time.h"

class QDateTimeEdit;

namespace kvt {

// Sets the day-month-year pattern for the edit's direction, now and whenever the
// direction changes, and keeps the edit at least as wide as its text needs.
void ShowDayMonthYear(QDateTimeEdit* edit);

// The whole day of a TDateTime as a date edit holds it, and back (day number).
QDate ToQDate(TDateTime date);
TDateTime FromQDate(const QDate& date);

}  // namespace kvt
