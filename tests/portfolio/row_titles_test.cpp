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
