// The application's configuration: no display name behind every caption, the
// program's own icon on its windows, Qt's own texts in the program's language, and
// dates with the day first.
#include "platform/ui/application.h"
#include "platform/ui/date_edit.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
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

TEST(DateEdit, ShowsTheDayFirstInAHebrewWindowOfAnEnglishProgram) {
    // The program runs in English; the scanner, the portfolio and the other Hebrew
    // windows stay right to left, and so do their date edits.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QWidget hebrew;
    hebrew.setLayoutDirection(Qt::RightToLeft);
    auto* edit = new QDateEdit(QDate(2026, 12, 10));
    ShowDayMonthYear(edit);
    EXPECT_EQ(edit->text(), "10/12/2026");
    // Placed in the window, the edit turns right to left and keeps the day first.
    auto* column = new QVBoxLayout(&hebrew);
    column->addWidget(edit);
    ASSERT_TRUE(edit->isRightToLeft());
    EXPECT_EQ(edit->text(), "10/12/2026");
    // Moved to a left-to-right window, the same.
    QWidget english;
    edit->setParent(&english);
    ASSERT_FALSE(edit->isRightToLeft());
    EXPECT_EQ(edit->text(), "10/12/2026");
    // However narrow its place, the whole date shows.
    EXPECT_GE(edit->minimumWidth(), edit->fontMetrics().horizontalAdvance(QStringLiteral("28/12/2026")) + 10);
    EXPECT_GE(edit->minimumWidth(), edit->sizeHint().width());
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
