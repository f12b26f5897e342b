// The quick drawing of a plain item-view cell: every cell it takes comes out pixel
// for pixel as the application's style draws it (Hebrew its own way), and it
// leaves every other cell to the style.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/plain_item.h"

namespace kvt {
namespace {

// Each cell is a row of data that becomes a style option and is then painted twice on equal white
// canvases, once by the widget's own style and once by the quick painter. Comparing the two images
// pixel by pixel tells whether they agree. One test expects the painter to take its cells and
// match the style, the other expects it to refuse and leave the canvas untouched. The table views
// are never shown: they lend their style, font and palette, and must outlive the options, which
// hold a pointer to them.
constexpr QSize kCanvas(160, 40);

// A row may stop after name and text, the defaults then giving an ordinary left-aligned cell.
struct Cell {
    const char* name;
    std::string text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // The default cell lies well inside the 160 by 40 canvas, so paint that spills over its edges
    // shows in the comparison too.
    QRect rect{10, 5, 120, 20};
    // Runs last in Option, so it can override whatever was set there. It may stay empty: Option
    // tests it first, as calling an empty std::function throws.
    std::function<void(QStyleOptionViewItem&)> change;
};

// Takes the view's palette and state through initFrom, then sets the cell's own values. The order
// matters, as initFrom also writes the rectangle, direction and font metrics.
QStyleOptionViewItem Option(const QTableView& view, const Cell& c) {
    QStyleOptionViewItem o;
    o.initFrom(&view);
    o.widget = &view;
    // A view that was never shown is not in the active window, so initFrom leaves State_Active
    // out. Setting both flags gives every cell the same start, from which the inactive and
    // disabled cases take one away.
    o.state |= QStyle::State_Enabled | QStyle::State_Active;
    o.rect = c.rect;
    o.text = QString::fromStdString(c.text);
    o.font = view.font();
    o.fontMetrics = QFontMetrics(o.font);
    o.displayAlignment = c.alignment;
    o.direction = c.direction;
    o.features = o.text.isEmpty() ? QStyleOptionViewItem::None : QStyleOptionViewItem::HasDisplay;
    if (c.change) c.change(o);
    return o;
}

// A new QImage holds uninitialised pixels, so without the fill two images could differ where
// nothing was painted.
QImage Blank() {
    QImage image(kCanvas, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage ByTheStyle(const QStyleOptionViewItem& o) {
    QImage image = Blank();
    QPainter p(&image);
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, &p, o.widget);
    return image;
}

// What the quick drawing made, and whether it took the cell.
std::pair<QImage, bool> Quickly(PlainItemPainter& painter, const QStyleOptionViewItem& o) {
    QImage image = Blank();
    QPainter p(&image);
    const bool took = painter.Paint(&p, o);
    // The pair copies the image while p is still in scope, so the painting has to end first.
    p.end();
    return {image, took};
}

// Uses a new painter, so nothing kept from an earlier cell can affect the result.
std::pair<QImage, bool> Quickly(const QStyleOptionViewItem& o) {
    PlainItemPainter painter;
    return Quickly(painter, o);
}

TEST(PlainItem, DrawsWhatTheStyleDraws) {
    QTableView view;
    view.resize(300, 200);
    QFont bold = view.font();
    bold.setBold(true);
    const std::vector<Cell> cells = {
        {"figure", "1,957.43"},
        {"right", "-3.5%", Qt::AlignRight | Qt::AlignVCenter},
        {"centred", "12/05/2024", Qt::AlignCenter},
        {"top", "10:35", Qt::AlignLeft | Qt::AlignTop, Qt::LeftToRight, {10, 2, 120, 34}},
        {"bottom", "AVWA", Qt::AlignRight | Qt::AlignBottom, Qt::LeftToRight, {10, 2, 120, 34}},
        {"number in a right-to-left view", "-1.55", Qt::AlignLeft | Qt::AlignVCenter, Qt::RightToLeft},
        {"latin in a right-to-left view", "TEVA", Qt::AlignLeft | Qt::AlignVCenter, Qt::RightToLeft},
        {"latin and figures in a right-to-left view", "AB 12 (CD) 3.5%", Qt::AlignRight | Qt::AlignVCenter, Qt::RightToLeft},
        {"hebrew", "פועלים", Qt::AlignLeft | Qt::AlignVCenter, Qt::RightToLeft},
        {"hebrew in a left-to-right view", "בנק לאומי", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight},
        {"hebrew and figures", "מניה 12.5", Qt::AlignRight | Qt::AlignVCenter, Qt::RightToLeft},
        {"hebrew, latin and figures", "מדד ת\"א 35 (TA35)", Qt::AlignRight | Qt::AlignVCenter, Qt::RightToLeft},
        {"punctuation written first", ":בחר תיק לצפייה", Qt::AlignRight | Qt::AlignVCenter, Qt::RightToLeft},
        {"a right-to-left mark", "\u200f12.5", Qt::AlignRight | Qt::AlignVCenter, Qt::RightToLeft},
        {"empty", ""},
        {"taller than the row", "Tall", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 8}},
        {"selected", "Selected", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [](QStyleOptionViewItem& o) { o.state |= QStyle::State_Selected; }},
        {"selected, window inactive", "Inactive", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [](QStyleOptionViewItem& o) { o.state = (o.state | QStyle::State_Selected) & ~QStyle::State_Active; }},
        {"disabled", "Disabled", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [](QStyleOptionViewItem& o) { o.state &= ~QStyle::State_Enabled; }},
        {"own colours", "Coloured", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [](QStyleOptionViewItem& o) {
             // A model's background and foreground colours reach a style option in these same two
             // places.
             o.backgroundBrush = QColor(255, 255, 128);
             o.palette.setColor(QPalette::Text, QColor(200, 0, 0));
         }},
        {"bold", "Bold 123", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [&](QStyleOptionViewItem& o) { o.font = bold; }},
        {"alternate row", "Alternate", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [](QStyleOptionViewItem& o) { o.features |= QStyleOptionViewItem::Alternate; }},
    };
    // The selection as wide as the cell, or (where the style says so) as the text;
    // every text drawn again lower down and to the side from the layout kept.
    PlainItemPainter painter;
    // One painter serves both passes, so in the second it meets texts it has already drawn, now
    // with the other selection width.
    for (const bool wholeCell : {true, false})
        for (const Cell& c : cells) {
            const std::string name = std::string(c.name) + (wholeCell ? "" : ", selection as wide as the text");
            QStyleOptionViewItem o = Option(view, c);
            o.showDecorationSelected = wholeCell;
            const auto [quick, took] = Quickly(painter, o);
            // Checked apart from the image, because a cell with nothing to show could match the
            // style even if the painter had refused it.
            EXPECT_TRUE(took) << name;
            EXPECT_EQ(quick, ByTheStyle(o)) << name;
            // The moved cells still fit the canvas: the tall ones, 34 pixels high from y 2, now
            // start at y 5 and end within its 40 rows.
            o.rect.translate(17, 3);
            EXPECT_EQ(Quickly(painter, o).first, ByTheStyle(o)) << name << ", drawn again";
        }
    // A text that just fits its room is drawn whole, as the style draws it.
    Cell fitting{"fitting", "1,234,567.89"};
    // The room the style keeps free on each side of the text. With a metric of 2 the margin is 3,
    // and the cell below becomes 7 pixels wider than the text's advance: two margins and one spare
    // pixel.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    fitting.rect.setWidth(QFontMetrics(view.font()).horizontalAdvance(QString::fromStdString(fitting.text)) + 2 * margin + 1);
    const QStyleOptionViewItem o = Option(view, fitting);
    const auto [quick, took] = Quickly(o);
    EXPECT_TRUE(took);
    EXPECT_EQ(quick, ByTheStyle(o));
}

TEST(PlainItem, LeavesEveryOtherCellToTheStyle) {
    QTableView view;
    QTableView styled;
    // A style sheet gives this view a style of its own. The last case swaps only the widget
    // pointer, so its refusal can come from nothing else in the option.
    styled.setStyleSheet("QTableView::item { color: red; }");
    // Each cell departs from a plain one in a single respect. U+2028 is Unicode's line separator,
    // which breaks a line without a newline character.
    const std::vector<Cell> cells = {
        {"too wide (the style elides it)", "A headline far too long for its narrow cell", Qt::AlignLeft | Qt::AlignVCenter,
         Qt::LeftToRight, {10, 5, 60, 20}},
        {"two lines", "first\nsecond"},
        {"lines apart", "first\u2028second"},
        {"wrapped", "wrapped", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [](QStyleOptionViewItem& o) { o.features |= QStyleOptionViewItem::WrapText; }},
        {"tick box", "ticked", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [](QStyleOptionViewItem& o) {
             o.features |= QStyleOptionViewItem::HasCheckIndicator;
             o.checkState = Qt::Checked;
         }},
        {"picture", "pictured", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [](QStyleOptionViewItem& o) { o.features |= QStyleOptionViewItem::HasDecoration; }},
        {"focus", "focused", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [](QStyleOptionViewItem& o) { o.state |= QStyle::State_HasFocus; }},
        {"editing", "edited", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [](QStyleOptionViewItem& o) { o.state |= QStyle::State_Editing; }},
        {"a style sheet's", "styled", Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {10, 5, 120, 20},
         [&](QStyleOptionViewItem& o) { o.widget = &styled; }},
    };
    for (const Cell& c : cells) {
        const auto [quick, took] = Quickly(Option(view, c));
        EXPECT_FALSE(took) << c.name;
        // A refusal must come before the first pixel is painted, or the style would draw the cell
        // over leftovers.
        EXPECT_EQ(quick, Blank()) << c.name;
    }
}

}  // namespace
}  // namespace kvt
