// The chart's drawing routines, read back from the pixels they paint: line widths
// from the settings and the thick-line flag, marks, arrows, boxes and the
// measurement box's geometry.
#include "engine/canvas_primitives.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "database/color_themes.h"
#include "database/settings_record.h"

namespace kvt {
namespace {

// Must match the white that SetUp fills the image with, or untouched pixels would count as ink.
constexpr TColor kPaper = clWhite;

// Rebuilds the colour from its three channels and drops alpha, so the result compares directly
// with the cl constants and ChartColors. The point must lie inside the image.
TColor At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return MakeTColor(qRed(p), qGreen(p), qBlue(p));
}

bool Ink(const QImage& image, int x, int y) { return At(image, x, y) != kPaper; }

struct Box {
    // Starts inside out, so the first pixel found sets all four sides. If none is found, left
    // stays greater than right.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
};

// Where the pixels of one colour (any but paper when color is kPaper) lie.
Box InkBox(const QImage& image, TColor color = kPaper) {
    Box b;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const TColor c = At(image, x, y);
            // Colours must match exactly, so a blended shade at the edge of a letter is not
            // counted when a colour is given.
            if (color == kPaper ? c != kPaper : c == color) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
        }
    return b;
}

// The drawing routines read the global Settings, ChartColors and ThickLineFlag. Each test
// therefore starts from fixed values and a white image, and the globals are put back afterwards.
class CanvasPrimitives : public testing::Test {
protected:
    void SetUp() override {
        // Saved before anything changes, because TearDown also runs when the theme check below
        // fails and would otherwise restore empty values.
        savedSettings_ = Settings;
        savedColors_ = ChartColors;
        Settings.LineWidth = 1;
        Settings.FontSize = 8;
        ThickLineFlag = 0;
        // Comes after the save, since it overwrites ChartColors.
        ASSERT_TRUE(SetThemeColors(0));
        image_ = QImage(300, 200, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the fill is needed before any reading.
        image_.fill(Qt::white);
    }
    void TearDown() override {
        Settings = savedSettings_;
        ChartColors = savedColors_;
        // The flag is not saved like the other two; it is set to 0 before and after each test.
        ThickLineFlag = 0;
    }

    QImage image_;

private:
    SettingsRecord savedSettings_{};
    std::array<TColor, 13> savedColors_{};
};

TEST_F(CanvasPrimitives, DrawLineWidthFollowsTheSettingThickFlagAndPenStyle) {
    struct Case {
        // The last number is the expected height in pixels. A solid line takes the setting plus
        // one when the flag is on, so 3 with the flag gives 4, while a patterned line stays at 1.
        int lineWidth, thick, style, thickness;
    };
    const Case cases[] = {
        {1, 0, 0, 1}, {2, 0, 0, 2}, {3, 0, 0, 3}, {3, 1, 0, 4}, {1, 1, 0, 2},
        // A patterned line keeps its pattern one pixel wide when the setting is wide.
        {3, 0, 1, 1}, {3, 0, 2, 1}, {3, 1, 1, 1}, {2, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.lineWidth << " thick " << c.thick << " style " << c.style);
        // A fresh copy for each case, so rows painted by a wider line do not remain for the next
        // count.
        QImage image = image_.copy();
        Settings.LineWidth = static_cast<std::uint8_t>(c.lineWidth);
        ThickLineFlag = static_cast<std::uint8_t>(c.thick);
        {
            Canvas canvas(image);
            SetPenStyle(canvas, c.style);
            DrawLine(canvas, 10, 50, 200, 50, clBlue);
            EXPECT_EQ(static_cast<int>(canvas.Pen.Style()), c.style);  // left as the caller set it
        }
        int rows = 0;
        // Column 12 is painted in all three styles: the line starts at 10 and the first dot covers
        // 10-12. A column further right could fall in a gap and count zero.
        for (int y = 0; y < image.height(); ++y) rows += At(image, 12, y) == clBlue;
        EXPECT_EQ(rows, c.thickness);
        // Dashes are 18 pixels on and 6 off, dots 3 and 3, from the line's start.
        const int gap = c.style == 1 ? 10 + 20 : c.style == 2 ? 10 + 4 : -1;
        if (gap >= 0) {
            EXPECT_FALSE(Ink(image, gap, 50));
        } else {
            // The same column that is empty in a dashed line is painted in a solid one.
            EXPECT_TRUE(Ink(image, 10 + 20, 50));
        }
    }
}

TEST_F(CanvasPrimitives, DrawLineLeavesOutItsEndPixel) {
    {
        Canvas canvas(image_);
        DrawLine(canvas, 10, 10, 40, 10, clBlack);
        // Drawn upwards, to show that the pixel left out is the end point and not the larger
        // coordinate: y 40 is painted and y 10 is not.
        DrawLine(canvas, 60, 40, 60, 10, clBlack);
    }
    EXPECT_TRUE(Ink(image_, 10, 10));
    EXPECT_TRUE(Ink(image_, 39, 10));
    EXPECT_FALSE(Ink(image_, 40, 10));
    EXPECT_TRUE(Ink(image_, 60, 40));
    EXPECT_TRUE(Ink(image_, 60, 11));
    EXPECT_FALSE(Ink(image_, 60, 10));
}

TEST_F(CanvasPrimitives, DrawSquareMarkFillsSixColumnsBySevenRows) {
    Canvas canvas(image_);
    canvas.Brush.SetColor(clGreen);
    DrawSquareMark(canvas, 50, 60, clRed);
    EXPECT_EQ(canvas.Brush.Color(), clGreen);
    const Box b = InkBox(image_);
    // The mark is not symmetric across: from x 50 it reaches 3 columns left and 2 right, 47-52.
    // Down the rows it reaches 3 each way from y 60, 57-63.
    EXPECT_EQ(b.left, 47);
    EXPECT_EQ(b.right, 52);
    EXPECT_EQ(b.top, 57);
    EXPECT_EQ(b.bottom, 63);
    EXPECT_EQ(At(image_, 50, 60), clRed);
}

TEST_F(CanvasPrimitives, DrawCircleIsAnOutlineAndLeavesTheBrushClear) {
    Canvas canvas(image_);
    // A strong brush colour beforehand, so that a filled circle would show at the centre checked
    // below.
    canvas.Brush.SetColor(clRed);
    DrawCircle(canvas, 50, 50, 10, clBlue);
    // Unlike the square mark, the circle does not put the brush back. A caller that fills
    // something next must set its brush again.
    EXPECT_EQ(canvas.Brush.Style(), BrushStyle::Clear);
    EXPECT_EQ(canvas.Pen.Width(), 1);
    EXPECT_EQ(At(image_, 50, 50), kPaper);
    const Box b = InkBox(image_, clBlue);
    EXPECT_EQ(b.left, 40);
    // The circle fits a box from centre - 10 up to but not including centre + 10, so the last
    // column is 59 and not 60.
    EXPECT_EQ(b.right, 59);
    EXPECT_EQ(b.top, 40);
    EXPECT_EQ(b.bottom, 59);
}

TEST_F(CanvasPrimitives, FillBackgroundTakesTheChartBackground) {
    // A colour unlike paper, set after SetUp, shows that the routine reads the entry when it is
    // called. TearDown restores it.
    ChartColors[1] = MakeTColor(10, 20, 30);
    Canvas canvas(image_);
    FillBackground(canvas, 0, 0, 100, 50);
    EXPECT_EQ(At(image_, 0, 0), ChartColors[1]);
    EXPECT_EQ(At(image_, 99, 49), ChartColors[1]);
    // Right and bottom are exclusive: a fill from 0 to 100 ends at column 99.
    EXPECT_EQ(At(image_, 100, 49), kPaper);
    EXPECT_EQ(canvas.Brush.Color(), ChartColors[1]);
}

TEST_F(CanvasPrimitives, DrawFilledBoxFillsAndWritesInsideItsCorner) {
    Canvas canvas(image_);
    canvas.Brush.SetColor(clGreen);
    DrawFilledBox(canvas, 20, 30, 120, 50, "1,234.50", clBlack, clRed);
    // The caller's brush survives, although the box itself is filled in red; the font does not,
    // and stays at Arial in the settings' size.
    EXPECT_EQ(canvas.Brush.Color(), clGreen);
    EXPECT_EQ(canvas.Font.Name(), "Arial");
    EXPECT_EQ(canvas.Font.Size(), 8);
    EXPECT_EQ(At(image_, 20, 30), clRed);
    EXPECT_EQ(At(image_, 119, 49), clRed);
    EXPECT_EQ(At(image_, 120, 49), kPaper);
    const Box text = InkBox(image_, clBlack);
    // The text keeps at least 2 pixels from the left edge at 20 and 1 from the top edge at 30.
    EXPECT_GE(text.left, 22);
    EXPECT_GE(text.top, 31);
    EXPECT_LT(text.bottom, 50);
}

TEST_F(CanvasPrimitives, DrawTextAtWritesBelowAndRightOfThePoint) {
    for (int size : {7, 8, 12, 14}) {
        SCOPED_TRACE(size);
        QImage image = image_.copy();
        Canvas canvas(image);
        canvas.Brush.SetStyle(BrushStyle::Clear);
        // Mixes a capital, a descender and Hebrew letters, so the limits below must hold for both
        // scripts. The point is the top left of the text, not its baseline.
        DrawTextAt(canvas, 40, 60, size, clBlue, "Ag מחזור", "Arial");
        EXPECT_EQ(canvas.Font.Size(), size);
        EXPECT_EQ(canvas.Font.Color(), clBlue);
        const Box b = InkBox(image, clBlue);
        EXPECT_GE(b.top, 60);
        EXPECT_GE(b.left, 40);
        // TextHeight measures the font that DrawTextAt left on the canvas, so it has to be asked
        // after the call.
        EXPECT_LT(b.bottom, 60 + canvas.TextHeight());
    }
}

TEST_F(CanvasPrimitives, DrawTriangleIsAnOutline) {
    Canvas canvas(image_);
    canvas.Brush.SetColor(clGreen);
    // A wide pen set beforehand must not thicken the outline; the rows just above and below the
    // bottom edge are checked for that.
    canvas.Pen.SetWidth(3);
    DrawTriangle(canvas, 20, 60, 50, 10, 80, 60, clRed);
    EXPECT_EQ(canvas.Brush.Color(), clGreen);
    for (auto [x, y] : {std::pair{20, 60}, std::pair{50, 10}, std::pair{80, 60}}) EXPECT_EQ(At(image_, x, y), clRed);
    EXPECT_EQ(At(image_, 50, 60), clRed);   // bottom edge
    EXPECT_EQ(At(image_, 50, 59), kPaper);  // one pixel wide
    EXPECT_EQ(At(image_, 50, 61), kPaper);
    EXPECT_EQ(At(image_, 50, 40), kPaper);  // inside, not filled
}

TEST_F(CanvasPrimitives, DrawArrowFillsItsHeadAndDrawsTheStemAtX2AndTheColumnBeside) {
    struct Case {
        const char* name;
        // The stem is a signed length from y1. Screen y grows downwards, so an arrow pointing up
        // has a positive stem, 30 + 30 = 60, and one pointing down a negative one, 100 - 30 = 70.
        int x1, y1, x2, y2, x3, y3, stem;
        int stemEnd;  // y1 + stem
    };
    const Case cases[] = {
        {"up", 45, 30, 50, 20, 55, 30, 30, 60},
        {"down", 45, 100, 50, 110, 55, 100, -30, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = image_.copy();
        {
            Canvas canvas(image);
            canvas.Brush.SetColor(clGreen);
            canvas.Pen.SetWidth(1);
            DrawArrow(canvas, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.stem, clRed);
            EXPECT_EQ(canvas.Brush.Color(), clGreen);
            EXPECT_EQ(canvas.Pen.Width(), 1);
        }
        // Halfway between base and tip, so row 25 for the up arrow and row 105 for the down arrow,
        // both clear of the stem.
        EXPECT_EQ(At(image, 50, (c.y1 + c.y2) / 2), clRed);  // head filled
        // The middle of the stem, row 45 or 85, where columns 50 and 51 are painted while 47 and
        // 53 are still paper.
        const int mid = (c.y1 + c.stemEnd) / 2;
        EXPECT_EQ(At(image, 50, mid), clRed);
        EXPECT_EQ(At(image, 51, mid), clRed);
        EXPECT_EQ(At(image, 53, mid), kPaper);
        EXPECT_EQ(At(image, 47, mid), kPaper);
        // The stem ends at y1 + stem (its round end reaches one pixel further).
        const int beyond = c.stem > 0 ? c.stemEnd + 2 : c.stemEnd - 2;
        EXPECT_EQ(At(image, 50, beyond), kPaper);
        // One pixel inside the end must be painted and two pixels past it must not. The pixel
        // between is left open for the round end: for the up arrow, 59 is red and 62 is paper.
        EXPECT_EQ(At(image, 50, c.stem > 0 ? c.stemEnd - 1 : c.stemEnd + 1), clRed);
    }
}

TEST_F(CanvasPrimitives, DrawInfoBoxGeometryFollowsTheFontSizeSetting) {
    struct Case {
        int fontSize;
        int extraWidth, step;  // frame width = widest + extraWidth, line step
        int canvasFontSize;    // the font the canvas has before the box
        // An empty string stands for an absent line and measures as zero, so it cannot widen the
        // frame.
        std::array<const char*, 4> lines;
        const char* direction;
    };
    const Case cases[] = {
        {7, 10, 15, 8, {"Change: 12.50%", "Bars: 40", "Days: 58", "Price: 1,234.5"}, "DOWN"},
        {8, 10, 15, 8, {"Change: 12.50%", "Bars: 40", "Days: 58", "Price: 1,234.5"}, "UP"},
        {12, 0, 18, 8, {"Change: 12.50%", "Bars: 40", "Days: 58", "Price: 1,234.5"}, "DOWN"},
        {14, 0, 20, 8, {"Change: 12.50%", "Bars: 40", "Days: 58", "Price: 1,234.5"}, "UP"},
        // Only the lines present count.
        {8, 10, 15, 8, {"Change: 12.50%", "Bars: 40", "", ""}, "DOWN"},
        {8, 10, 15, 8, {"12%", "4", "A much longer third line", ""}, "DOWN"},
        // Measured in the canvas's font, not the box's own.
        {8, 10, 15, 20, {"Change: 12.50%", "Bars: 40", "", ""}, "DOWN"},
    };
    const TColor frame = clRed;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fontSize << " " << c.lines[0] << " " << c.lines[2] << " "
                                        << c.direction << " canvas font " << c.canvasFontSize);
        Settings.FontSize = static_cast<std::uint8_t>(c.fontSize);
        QImage image = image_.copy();
        const int x = 150, y = 100;
        int widest = 0;
        {
            Canvas canvas(image);
            canvas.Font.SetSize(c.canvasFontSize);
            // Measured before the box is drawn, while the canvas still has the caller's font. The
            // case with canvas font 20 fails if the box measures after choosing its own font.
            for (const char* line : c.lines) widest = std::max(widest, canvas.TextWidth(line));
            DrawInfoBox(canvas, x, y, 99, frame, c.lines[0], c.lines[1], c.lines[2], c.lines[3], c.direction,
                        "Arial");
            EXPECT_EQ(canvas.Brush.Color(), ChartColors[1]);
        }
        const int f = widest + c.extraWidth, h = c.step;
        // Whole-number halving, as the expected edges depend on it. With a widest line of 80 and
        // 10 extra, f is 90, left is 105, and the frame runs from column 103 to 204.
        const int left = x - f / 2;
        const bool down = std::string(c.direction) == "DOWN";
        const Box b = InkBox(image, frame);
        EXPECT_EQ(b.left, left - 2);
        EXPECT_EQ(b.right, left + f + 10 - 1);
        // Four line steps are kept even when lines are empty. With a step of 15, DOWN spans rows
        // 99-159 and UP rows 40-100, so the point's own row is inside the frame either way.
        EXPECT_EQ(b.top, down ? y - 1 : y - 4 * h);
        EXPECT_EQ(b.bottom, down ? y + 4 * h - 1 : y);
        // A one-pixel frame.
        EXPECT_EQ(At(image, left - 1, (b.top + b.bottom) / 2), kPaper);
        // The texts, in the measurement colour, start at the first line's row.
        const Box text = InkBox(image, ChartColors[9]);
        // The first line's row starts at y for DOWN and four steps higher for UP, so with a step
        // of 15 the topmost text pixel lies in rows 100-114 or 40-54.
        EXPECT_GE(text.top, down ? y : y - 4 * h);
        EXPECT_LT(text.top, (down ? y : y - 4 * h) + h);
        EXPECT_GE(text.left, left + 5);
    }
}

}  // namespace
}  // namespace kvt
