// The Gann spiral: the order and colours of its cells, the picture it paints, and
// the panel's edits and buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <set>

#include "database/color_themes.h"
#include "database/typed_numbers.h"
#include "main/control_form.h"
#include "main/gann_spiral.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// The tests take one spiral cell to be 35 by 25 pixels, with its x and y as the upper left corner,
// so the centre cell starts at pixel (240, 170).
constexpr int kW = 480, kH = 340;  // the panel's picture
constexpr int kCx = kW / 2, kCy = kH / 2;

// A spiral of size n has n * n cells, and ring k ends at index (2k + 1)² - 1 on the lower left
// diagonal: ring 1 at index 8, ring 6 at 168 for size 13. The next ring starts one cell further
// left, so index 9 stands two columns left and one row down.
TEST(GannSpiralCells, WindsClockwiseFromTheCentre) {
    const std::vector<GannCell> cells = GannSpiralCells(100, 1, 13, kW, kH);
    ASSERT_EQ(cells.size(), 169u);
    // Cells on the centre row or column are red and those on a diagonal navy, both in size 9; the
    // rest, such as index 9, are black in size 8. A value is start + index * step, so the last is
    // 100 + 168 = 268.
    const struct {
        size_t index;
        int x, y;
        std::int64_t value;
        TColor color;
        int size;
    } expected[] = {
        {0, kCx, kCy, 100, clRed, 9},            // the centre
        {1, kCx - 35, kCy, 101, clRed, 9},       // to its left, on the centre row
        {2, kCx - 35, kCy - 25, 102, clNavy, 9}, // above that, on the diagonal
        {3, kCx, kCy - 25, 103, clRed, 9},       // the centre column
        {4, kCx + 35, kCy - 25, 104, clNavy, 9},
        {5, kCx + 35, kCy, 105, clRed, 9},
        {6, kCx + 35, kCy + 25, 106, clNavy, 9},
        {7, kCx, kCy + 25, 107, clRed, 9},
        {8, kCx - 35, kCy + 25, 108, clNavy, 9},
        {9, kCx - 70, kCy + 25, 109, clBlack, 8},
        {10, kCx - 70, kCy, 110, clRed, 9},
        {168, kCx - 6 * 35, kCy + 6 * 25, 268, clNavy, 9},  // the last corner
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        const GannCell& c = cells[e.index];
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.value, e.value);
        EXPECT_EQ(c.color, e.color);
        EXPECT_EQ(c.fontSize, e.size);
    }
}

TEST(GannSpiralCells, SizesAndSteps) {
    EXPECT_TRUE(GannSpiralCells(100, 1, 0, kW, kH).empty());
    const auto one = GannSpiralCells(7, 1, 1, kW, kH);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].color, clRed);
    // The sign of the size is dropped: -3 gives the same nine cells as 3.
    EXPECT_EQ(GannSpiralCells(1, 1, -3, kW, kH).size(), 9u);
    // An even size stops partway round a ring, here after four cells: 100, 98, 96, 94.
    const auto down = GannSpiralCells(100, -2, 2, kW, kH);
    ASSERT_EQ(down.size(), 4u);
    EXPECT_EQ(down[1].value, 98);
    EXPECT_EQ(down[3].value, 94);
    // Values run past 32 bits without wrapping.
    const auto wide = GannSpiralCells(2147483000, 2147483000, 2, kW, kH);
    // The last value is 8589932000. The int64 operand keeps the expected product itself from
    // overflowing an int.
    EXPECT_EQ(wide[3].value, 4 * std::int64_t{2147483000});
}

class GannSpiralPanel : public testing::Test {
protected:
    // The colours found in a rectangle of the panel's picture.
    std::set<QRgb> Colours(const QRect& r) const {
        // Alpha is masked off here and in Rgb(), so the two compare equal on colour alone. The
        // rectangle is clipped to the picture, and one wholly outside it gives an empty set.
        std::set<QRgb> out;
        const QImage& image = form.GanPicture;
        for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
                out.insert(image.pixel(x, y) & 0xFFFFFF);
        return out;
    }
    // Columns count to the right and rows downwards from the centre cell, so Cell(-1, -1) starts
    // at (205, 145).
    static QRect Cell(int column, int row) { return QRect(kCx + 35 * column, kCy + 25 * row, 35, 25); }
    static QRgb Rgb(TColor c) { return ToQColor(c).rgb() & 0xFFFFFF; }
    QRgb Background() const { return Rgb(ChartColors[1]); }
    // The press goes straight to the edit and is handled before sendEvent returns, so a caller can
    // check the text at once.
    void Press(QLineEdit* edit) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), edit->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    }

    // Members are built in this order and destroyed in reverse: the form comes up after the folder
    // scope and the dialog script and is gone before either ends.
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    TControlForm form;
};

TEST_F(GannSpiralPanel, TheGannItemShowsTheDefaultSpiral) {
    form.M_Tools_Gan_G3Click();
    // isHidden() reads the panel's own flag; isVisible() would also depend on the main window
    // being shown, which this fixture does not do.
    EXPECT_FALSE(form.GanPanel->isHidden());
    EXPECT_TRUE(form.GanPanel->isEnabled());
    ASSERT_EQ(form.GanPicture.size(), QSize(kW, kH));
    EXPECT_FALSE(form.GanImage->pixmap().isNull());
    // 100 red at the centre, 101 red to its left, 102 navy above that, black further out.
    EXPECT_TRUE(Colours(Cell(0, 0)).contains(Rgb(clRed)));
    EXPECT_TRUE(Colours(Cell(-1, 0)).contains(Rgb(clRed)));
    EXPECT_TRUE(Colours(Cell(-1, -1)).contains(Rgb(clNavy)));
    EXPECT_FALSE(Colours(Cell(-1, -1)).contains(Rgb(clRed)));
    EXPECT_TRUE(Colours(Cell(-2, 1)).contains(Rgb(clBlack)));
    // Equality with a set of one colour means that every pixel of the corner is background.
    EXPECT_EQ(Colours(QRect(0, 0, 5, 5)), std::set<QRgb>{Background()});
}

TEST_F(GannSpiralPanel, SizesOneZeroAndNegative) {
    form.DrawGannSpiral(100, 1, 1);
    EXPECT_TRUE(Colours(Cell(0, 0)).contains(Rgb(clRed)));
    // Only the one value: nothing but the background outside the centre cell.
    std::set<QRgb> outside;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (!Cell(0, 0).contains(x, y)) outside.insert(form.GanPicture.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(outside, std::set<QRgb>{Background()});

    // Size 0 must also wipe the cell left by the draw before it, not merely add nothing.
    form.DrawGannSpiral(100, 1, 0);
    EXPECT_EQ(Colours(QRect(0, 0, kW, kH)), std::set<QRgb>{Background()});

    form.DrawGannSpiral(1, 1, 3);
    // The copy owns its pixels, so the next draw cannot change what it is compared with.
    const QImage three = form.GanPicture.copy();
    form.DrawGannSpiral(1, 1, -3);
    EXPECT_EQ(form.GanPicture, three);
}

TEST_F(GannSpiralPanel, DrawButtonConvertsTheEditsAndRefusesWhatItCannotDraw) {
    form.GanStartEdit->setText("500");
    form.GanStepEdit->setText("-5");
    form.GanSquareSizeEdit->setText("5");
    TTransparentButton* draw = form.findChild<TTransparentButton*>("GanSpiraleBut");
    ASSERT_NE(draw, nullptr);
    draw->OnClick();
    // This picture is the reference for the refusals below: each must leave it untouched, pixel
    // for pixel.
    const QImage drawn = form.GanPicture.copy();
    EXPECT_TRUE(Colours(Cell(0, 0)).contains(Rgb(clRed)));
    EXPECT_TRUE(script.messages().empty());

    // The limit applies to the size without its sign, so 200 and -200 are both refused. The step
    // must be a whole number.
    const struct {
        const char* size;
        const char* step;
        std::string message;
    } refused[] = {
        {"200", "1", kGannSpiralTooLargeMessage},
        {"-200", "1", kGannSpiralTooLargeMessage},
        {"abc", "1", NotANumberText("abc")},
        {"1,5,,", "1", NotANumberText("1,5,,")},
        // The size is read first.
        {"x", "y", NotANumberText("x")},
        {"5", "1.5", NotANumberText("1.5")},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.size);
        // Clearing the recorded calls lets the check below demand exactly one message for each
        // refusal.
        script.calls.clear();
        form.GanSquareSizeEdit->setText(r.size);
        form.GanStepEdit->setText(r.step);
        draw->OnClick();
        EXPECT_EQ(script.messages(), std::vector<std::string>{r.message});
        EXPECT_EQ(form.GanPicture, drawn);
    }
    // 199 is still drawn.
    script.calls.clear();
    // Size 199 makes 39601 cells reaching 99 * 35 = 3465 pixels from the centre, far past the
    // picture's edges, and still has to draw without a message.
    form.GanSquareSizeEdit->setText("199");
    form.GanStepEdit->setText("1");
    draw->OnClick();
    EXPECT_TRUE(script.messages().empty());
    EXPECT_NE(form.GanPicture, drawn);
}

TEST_F(GannSpiralPanel, EditsClearOnAClickAndHideHidesThePanel) {
    for (QLineEdit* edit : {form.GanStartEdit, form.GanStepEdit, form.GanSquareSizeEdit}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // The edit must hold text beforehand, or finding it empty after the press would prove
        // nothing.
        ASSERT_FALSE(edit->text().isEmpty());
        Press(edit);
        EXPECT_TRUE(edit->text().isEmpty());
    }
    // The panel is opened first so that the Hide button has a state to undo; hiding also disables
    // the panel, as opening enables it.
    form.M_Tools_Gan_G3Click();
    form.findChild<TTransparentButton*>("GanHideBut")->OnClick();
    EXPECT_TRUE(form.GanPanel->isHidden());
    EXPECT_FALSE(form.GanPanel->isEnabled());
}

}  // namespace
}  // namespace kvt
