#pragma once
// Dates typed into a window's date box as a user types them: a click in the box's
// text, then keys to the widget that holds the keyboard focus, then Return. A
// program that includes it links Qt6::Test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QString>
#include <QtTest/QTest>
#include <string>

#include "tests/support/keyboard.h"

namespace kvt::test {

// How the user reaches the date: the whole text selected (Ctrl+A) and the whole
// date typed, or a click on the day and only the day's digits typed over it.
enum class DateEntry { WholeText, DayClicked };

// A date as the boxes show it, for readable comparisons.
inline std::string DayMonthYear(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}

inline const char* EntryName(DateEntry entry) { return entry == DateEntry::WholeText ? "whole text" : "day clicked"; }

struct TypedDate {
    const char* Text;  // as typed, day/month/year
    QDate Date;        // the date it names; invalid when the calendar has no such day
};

// A day at the start of a month, one in the middle, a leap day and a day February
// does not have.
inline const TypedDate kTypedDates[] = {
    {"01/06/2026", QDate(2026, 6, 1)},
    {"15/11/2026", QDate(2026, 11, 15)},
    {"29/02/2024", QDate(2024, 2, 29)},
    {"31/02/2026", QDate()},
};

// The date a box holds before the case is typed: the typed month and year (so that
// the day typed over the day completes the date), another day.
inline QDate DateBefore(const TypedDate& typed) {
    const QString text = QString::fromLatin1(typed.Text);
    const int day = text.left(2).toInt() == 10 ? 20 : 10;
    return QDate(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), day);
}

// The point of the box's text that a click on the day falls on.
inline QPoint DayPoint(QLineEdit* text) {
    const int y = text->height() / 2;
    for (int x = 0; x < text->width(); ++x)
        if (text->cursorPositionAt(QPoint(x, y)) == 1) return QPoint(x, y);
    ADD_FAILURE() << "no place of the day in the box's text";
    return QPoint(0, y);
}

// Opens the box's calendar as the user does, by a click on its arrow (at the end of
// the box away from where its text begins), and gives the calendar.
inline QCalendarWidget* OpenCalendar(QDateEdit* box) {
    const QPoint arrow(box->isRightToLeft() ? 4 : box->width() - 4, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow);
    return box->calendarWidget();
}

// Types the case into the box of an active window as the entry says, then Return.
inline void TypeDate(QDateEdit* box, const TypedDate& typed, DateEntry entry) {
    auto* text = box->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton, {}, DayPoint(text));
    ASSERT_EQ(QApplication::focusWidget(), box);
    if (entry == DateEntry::WholeText) {
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(QString::fromLatin1(typed.Text));
    } else {
        TypeText(QString::fromLatin1(typed.Text).left(2));
    }
    PressKey(Qt::Key_Return);
}

}  // namespace kvt::test
