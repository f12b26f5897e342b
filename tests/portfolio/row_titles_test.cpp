// The security names in a list's title column: cut at their end, whole as tooltip.
#include "portfolio/row_titles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableWidget>
#include <QToolTip>

namespace kvt {
namespace {

const QString kLongName = QString::fromUtf8("7| עזריאלי קבוצה");

TEST(RowTitles, ANameThatFitsShowsWhole) {
    const QFontMetrics metrics(QApplication::font());
    EXPECT_EQ(EndElidedTitle(kLongName, metrics, metrics.horizontalAdvance(kLongName)), kLongName);
}

TEST(RowTitles, ALongNameKeepsItsStartAndEndsInAnEllipsis) {
    const QFontMetrics metrics(QApplication::font());
    for (int width : {metrics.horizontalAdvance(kLongName) - 1, metrics.horizontalAdvance(kLongName) / 2, 40}) {
        SCOPED_TRACE(width);
        const QString shown = EndElidedTitle(kLongName, metrics, width);
        ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_TRUE(kLongName.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
    }
    // No room at all: the ellipsis alone.
    EXPECT_EQ(EndElidedTitle(kLongName, metrics, 1), QString(QChar(0x2026)));
}

// A row's title is its name and its record's number; a name too long for the column
// is cut at its end and keeps the number whole, whatever its direction and the marks
// around the title; a column too narrow for the number shows the ellipsis alone,
// never part of the number.
TEST(RowTitles, ALongNameKeepsItsNumber) {
    const QFontMetrics metrics(QApplication::font());
    const QString lrm(QChar(0x200E));
    const struct Case {
        const char* what;
        QString title, name, number;
    } cases[] = {
        {"a name abroad", QStringLiteral("Lyxor Euro Stoxx 50 |13"), QStringLiteral("Lyxor Euro Stoxx 50"),
         QStringLiteral(" |13")},
        {"a Hebrew name", QString::fromUtf8("עזריאלי קבוצה |7"), QString::fromUtf8("עזריאלי קבוצה"), QStringLiteral(" |7")},
        {"between marks", lrm + QStringLiteral("Xtrackers DAX |13") + lrm, lrm + QStringLiteral("Xtrackers DAX"),
         QStringLiteral(" |13") + lrm},
    };
    const QString ellipsis(QChar(0x2026));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int numberWidth = metrics.horizontalAdvance(ellipsis + c.number);
        for (int width : {metrics.horizontalAdvance(c.title) - 1, metrics.horizontalAdvance(c.title) / 2,
                          numberWidth + metrics.horizontalAdvance(QStringLiteral("Xt"))}) {
            SCOPED_TRACE(width);
            const QString shown = EndElidedTitle(c.title, metrics, width);
            ASSERT_TRUE(shown.endsWith(ellipsis + c.number)) << shown.toStdString();
            EXPECT_TRUE(c.name.startsWith(shown.chopped(c.number.size() + 1))) << shown.toStdString();
            EXPECT_LE(metrics.horizontalAdvance(shown), width);
        }
        // The marks around the title, which take no room, aside.
        const auto unmarked = [&](QString text) { return text.remove(lrm); };
        EXPECT_EQ(unmarked(EndElidedTitle(c.title, metrics, numberWidth)), unmarked(ellipsis + c.number));
        EXPECT_EQ(EndElidedTitle(c.title, metrics, numberWidth - 1), ellipsis);
    }
}

TEST(RowTitles, TheWholeNameIsTheTitlesTooltip) {
    QTableWidget grid(2, 2);
    grid.setLayoutDirection(Qt::LeftToRight);
    grid.setVerticalHeaderLabels({kLongName, "TEVA"});
    grid.verticalHeader()->setFixedWidth(40);
    ElideRowTitlesAtEnd(&grid);
    grid.show();
    QApplication::processEvents();
    QWidget* titles = grid.verticalHeader()->viewport();
    const QPoint at(10, grid.verticalHeader()->sectionViewportPosition(0) + 5);
    QHelpEvent tip(QEvent::ToolTip, at, titles->mapToGlobal(at));
    QApplication::sendEvent(titles, &tip);
    EXPECT_EQ(QToolTip::text(), kLongName);
    QToolTip::hideText();
    // The grid still paints with its titles cut at their end.
    EXPECT_FALSE(grid.grab().isNull());
}

}  // namespace
}  // namespace kvt
