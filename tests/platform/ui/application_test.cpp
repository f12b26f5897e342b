// The application's configuration: no display name behind every caption, the
// program's own icon on its windows, Qt's own texts in the program's language, and
// dates with the day first.
#include "platform/ui/application.h"
#include "platform/ui/date_edit.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "tests/support/date_typing.h"

namespace kvt {
namespace {

TEST(Application, CaptionsStayTheWindowsOwnTexts) {
    // The platform appends a display name, once one is set, to every window caption.
    ConfigureApplication("Velcarta");
    EXPECT_EQ(QCoreApplication::applicationName(), "Velcarta");
    // Without a display name of its own, the display name follows the name.
    QCoreApplication::setApplicationName("Probe");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Probe");
    QCoreApplication::setApplicationName("Velcarta");
}

TEST(Application, WindowsCarryTheProgramsIcon) {
    ConfigureApplication("Velcarta");
    QWidget window;
    const QImage shown = window.windowIcon().pixmap(32, 32).toImage();
    const QImage own = ProgramIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), own.convertToFormat(QImage::Format_ARGB32));
    // The tile's colour, not a picture of the toolkit.
    EXPECT_EQ(own.pixelColor(16, 30).rgb(), QColor(0x2D, 0x52, 0x6F).rgb());
}

TEST(DateEdit, ShowsTheDayFirstInBothDirections) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction);
        QGuiApplication::setLayoutDirection(direction);
        DateEdit edit;
        edit.setDate(QDate(2021, 12, 3));
        EXPECT_EQ(edit.text(), "03/12/2021");
        edit.setDate(QDate(2020, 1, 31));
        EXPECT_EQ(edit.text(), "31/01/2020");
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(DateEdit, ShowsTheDayFirstInAHebrewWindowOfAnEnglishProgram) {
    // The program runs in English; the scanner, the portfolio and the other Hebrew
    // windows stay right to left, and so do their date boxes, whose text still reads
    // left to right with the day at the left.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QWidget hebrew;
    hebrew.setLayoutDirection(Qt::RightToLeft);
    auto* edit = new DateEdit;
    edit->setDate(QDate(2026, 12, 10));
    EXPECT_EQ(edit->text(), "10/12/2026");
    auto* column = new QVBoxLayout(&hebrew);
    column->addWidget(edit);
    hebrew.resize(300, 60);
    hebrew.show();
    ASSERT_TRUE(edit->isRightToLeft());
    EXPECT_EQ(edit->text(), "10/12/2026");
    auto* text = edit->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isLeftToRight());
    // The day stands left of the year on the screen.
    const QPoint day = test::DayPoint(text);
    int yearX = -1;
    for (int x = 0; x < text->width() && yearX < 0; ++x)
        if (text->cursorPositionAt(QPoint(x, day.y())) == 7) yearX = x;
    EXPECT_LT(day.x(), yearX);
    // Moved to a left-to-right window, the same.
    QWidget english;
    edit->setParent(&english);
    ASSERT_FALSE(edit->isRightToLeft());
    EXPECT_EQ(edit->text(), "10/12/2026");
    // However narrow its place, the whole date shows.
    EXPECT_GE(edit->minimumWidth(), edit->fontMetrics().horizontalAdvance(QStringLiteral("28/12/2026")) + 10);
    EXPECT_GE(edit->minimumWidth(), edit->sizeHint().width());
}

TEST(DateEdit, ReadsOnlyWholeDaysMonthsAndYears) {
    struct Case {
        const char* text;
        QDate date;
    };
    const Case cases[] = {
        {"01/06/2026", QDate(2026, 6, 1)}, {"1/6/2026", QDate(2026, 6, 1)},  {"29/02/2024", QDate(2024, 2, 29)},
        {"31/02/2026", QDate()},           {"29/02/2026", QDate()},          {"00/01/2026", QDate()},
        {"15/13/2026", QDate()},           {"15/11/26", QDate()},            {"2026/11/08", QDate()},
        {"15/11/2026/", QDate()},          {"", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateEdit::DateOfText(QString::fromLatin1(c.text)), c.date);
    }
}

// The arrow keys step the part of the date the cursor stands in; the calendar sets
// the date; a half-typed date gives way to the date held when the box is left.
TEST(DateEdit, ArrowsCalendarAndLeavingTheBox) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* edit = new DateEdit;
    auto* other = new QLineEdit;
    column->addWidget(edit);
    column->addWidget(other);
    ASSERT_TRUE(test::ActivateWindow(&window));
    auto* text = edit->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    edit->setDate(QDate(2026, 1, 31));
    QTest::mouseClick(text, Qt::LeftButton, {}, test::DayPoint(text));
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(text->selectedText(), "31");
    test::PressKey(Qt::Key_Up);
    EXPECT_EQ(edit->date(), QDate(2026, 2, 1));
    test::PressKey(Qt::Key_Down);
    EXPECT_EQ(edit->date(), QDate(2026, 1, 31));
    // The month: one to its right.
    text->setCursorPosition(4);
    test::PressKey(Qt::Key_Up);
    EXPECT_EQ(edit->date(), QDate(2026, 2, 28));
    EXPECT_EQ(text->selectedText(), "02");
    // The year.
    text->setCursorPosition(8);
    test::PressKey(Qt::Key_Down);
    EXPECT_EQ(edit->date(), QDate(2025, 2, 28));

    edit->calendarWidget()->setSelectedDate(QDate(2024, 2, 29));
    EXPECT_EQ(edit->date(), QDate(2024, 2, 29));
    EXPECT_EQ(edit->text(), "29/02/2024");

    // Typed halfway, then Tab: the date stays, and shows again.
    QTest::mouseClick(text, Qt::LeftButton, {}, test::DayPoint(text));
    test::PressKey(Qt::Key_A, Qt::ControlModifier);
    test::TypeText("15/11");
    EXPECT_EQ(edit->text(), "15/11");
    test::PressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(edit->date(), QDate(2024, 2, 29));
    EXPECT_EQ(edit->text(), "29/02/2024");
    // Typed whole, then Tab: taken.
    QTest::mouseClick(text, Qt::LeftButton, {}, test::DayPoint(text));
    test::PressKey(Qt::Key_A, Qt::ControlModifier);
    test::TypeText("15/11/2026");
    test::PressKey(Qt::Key_Tab);
    EXPECT_EQ(edit->date(), QDate(2026, 11, 15));
    // A key that makes no date is refused as it is typed.
    QTest::mouseClick(text, Qt::LeftButton, {}, test::DayPoint(text));
    test::TypeText("x7");
    EXPECT_EQ(edit->text(), "7/11/2026");
    // Dots and dashes separate the parts as the slash does.
    test::PressKey(Qt::Key_A, Qt::ControlModifier);
    test::TypeText("1.6-2026");
    EXPECT_EQ(edit->text(), "1/6/2026");
    test::PressKey(Qt::Key_Return);
    EXPECT_EQ(edit->date(), QDate(2026, 6, 1));
    EXPECT_EQ(edit->text(), "01/06/2026");
}

// Return enters the typed date and ends there: the dialog's default button is not
// pressed, while Return in the dialog's other fields still presses it.
TEST(DateEdit, ReturnTakesTheDateAndPressesNoDefaultButton) {
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* edit = new DateEdit;
    auto* name = new QLineEdit;
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    column->addWidget(edit);
    column->addWidget(name);
    column->addWidget(ok);
    int pressed = 0;
    int finished = 0;
    QObject::connect(ok, &QPushButton::clicked, [&pressed] { ++pressed; });
    QObject::connect(edit, &QDateEdit::editingFinished, [&finished] { ++finished; });
    ASSERT_TRUE(test::ActivateWindow(&dialog));
    auto* text = edit->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    edit->setDate(QDate(2026, 1, 31));
    const struct {
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QDate date;
    } cases[] = {
        {"15/12/2026", Qt::Key_Return, Qt::NoModifier, QDate(2026, 12, 15)},
        {"1.6.2026", Qt::Key_Enter, Qt::KeypadModifier, QDate(2026, 6, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int finishedBefore = finished;
        QTest::mouseClick(text, Qt::LeftButton, {}, test::DayPoint(text));
        test::PressKey(Qt::Key_A, Qt::ControlModifier);
        test::TypeText(QString::fromLatin1(c.typed));
        test::PressKey(c.key, c.modifiers);
        EXPECT_EQ(edit->date(), c.date);
        EXPECT_EQ(edit->text(), c.date.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(finished, finishedBefore + 1);
        EXPECT_EQ(pressed, 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
    name->setFocus();
    test::PressKey(Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
}

// The calendar a date box opens speaks the program's language, whatever the
// locale the program runs under: Hebrew names and the week from Sunday in Hebrew;
// English names and the week as that locale begins it in English.
TEST(DateEdit, TheCalendarSpeaksTheProgramsLanguage) {
    // The program's locale and language as they were, whatever way the test ends.
    struct Restore {
        QLocale started;
        ~Restore() {
            SetCalendarLanguage(false);
            QLocale::setDefault(started);
        }
    } restore;
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QLocale israeli(QLocale::Hebrew, QLocale::Israel);
    const struct {
        const char* name;
        bool hebrew;      // the program's language
        QLocale program;  // the locale the program runs under
        Qt::DayOfWeek first;
        const char* month;     // December's name
        const char* firstDay;  // the first column's heading
    } cases[] = {
        {"Hebrew, C locale", true, QLocale::c(), Qt::Sunday, "דצמבר", "יום א׳"},
        {"Hebrew, British locale", true, british, Qt::Sunday, "דצמבר", "יום א׳"},
        {"English, British locale", false, british, Qt::Monday, "December", "Mon"},
        {"English, American locale", false, american, Qt::Sunday, "December", "Sun"},
        {"English, Israeli locale", false, israeli, Qt::Sunday, "December", "Sun"},
        {"English, C locale", false, QLocale::c(), Qt::Monday, "December", "Mon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(c.program);
        SetCalendarLanguage(c.hebrew);
        QWidget window;
        window.setLayoutDirection(Qt::LeftToRight);
        auto* column = new QVBoxLayout(&window);
        auto* edit = new DateEdit;
        column->addWidget(edit);
        ASSERT_TRUE(test::ActivateWindow(&window));
        edit->setDate(QDate(2026, 12, 15));
        QCalendarWidget* calendar = test::OpenCalendar(edit);
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_EQ(calendar->firstDayOfWeek(), c.first);
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text().toStdString(), c.month);
        // The headings' row: the first column that names a day.
        auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        QString heading;
        for (int col = 0; col < days->model()->columnCount() && heading.isEmpty(); ++col)
            heading = days->model()->data(days->model()->index(0, col)).toString();
        EXPECT_EQ(heading.toStdString(), c.firstDay);
        calendar->window()->close();
    }
}

TEST(Application, QtsOwnTextsFollowTheProgramsLanguage) {
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    ASSERT_TRUE(LoadQtTranslations(true));
    EXPECT_NE(cancel(), "Cancel");
    EXPECT_NE(lookIn(), "Look in:");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\p{Hebrew}")).match(cancel()).hasMatch());
    ASSERT_TRUE(LoadQtTranslations(false));
    EXPECT_EQ(cancel(), "Cancel");
    EXPECT_EQ(lookIn(), "Look in:");
}

}  // namespace
}  // namespace kvt
