// The window-fit check of a word-wrapped label measures the text as the label draws
// it: a right-to-left line whose last letter stands beyond the label's edge is cut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "tests/main/window_fit.h"

namespace kvt::test {
namespace {

const char* const kNote = "מספר שורות כותרת בקובץ. כלומר באיזו שורה מסתיימת הכותרת ולאחריה מתחילים נתוני הניירות.";

// The widths between 120 and 420 px at which the check finds the label's text cut.
std::vector<int> CutWidths(int margin) {
    QLabel label(QString::fromUtf8(kNote));
    label.setLayoutDirection(Qt::RightToLeft);
    label.setWordWrap(true);
    label.setMargin(margin);
    std::vector<int> cut;
    for (int width = 120; width <= 420; ++width) {
        label.resize(width, label.heightForWidth(width));
        const QRect shown(QPoint(0, 0), label.size());
        if (const std::optional<TextRoom> room = LabelRoom(&label, shown); room && room->needed > room->room)
            cut.push_back(width);
        else if (!shown.contains(WrappedLabelInk(&label)))
            ADD_FAILURE() << "ink outside a label found whole at width " << width;
    }
    return cut;
}

TEST(WrappedLabelFit, RightToLeftLineBeyondTheEdgeIsFoundCut) {
    // Some widths break a line after a word whose last letter the label then draws
    // past its left edge.
    EXPECT_FALSE(CutWidths(0).empty());
}

TEST(WrappedLabelFit, MarginOfASpaceKeepsEveryLineInside) {
    QLabel probe;
    EXPECT_EQ(CutWidths(probe.fontMetrics().horizontalAdvance(QLatin1Char(' '))), std::vector<int>{});
}

TEST(WrappedLabelFit, InkLiesInsideTheTextRectangle) {
    QLabel label(QString::fromUtf8("short"));
    label.setWordWrap(true);
    label.resize(200, 40);
    const QRect ink = WrappedLabelInk(&label);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(label.contentsRect().contains(ink));
}

}  // namespace
}  // namespace kvt::test
