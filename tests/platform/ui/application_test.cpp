// The application's configuration: no display name behind every caption, the
// program's own icon on its windows, and dates with the day first.
#include "platform/ui/application.h"
#include "platform/ui/date_edit.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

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
        QDateEdit edit(QDate(2021, 12, 3));
        ShowDayMonthYear(&edit);
        EXPECT_EQ(edit.text(), "03/12/2021");
        edit.setDate(QDate(2020, 1, 31));
        EXPECT_EQ(edit.text(), "31/01/2020");
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
}  // namespace kvt
