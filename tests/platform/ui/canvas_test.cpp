// The canvas keeps the pixel rules the charts were laid out in: end pixels,
// rectangle edges, line widths and patterns, text cells, fonts and colours.
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace kvt {
namespace {

// Paper() fills its images with this colour, and ink is whatever differs from it, so anything
// drawn in white counts as not drawn.
constexpr TColor kPaper = clWhite;

QImage Paper(int w = 60, int h = 40) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TColor At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    // Going through the separate channels keeps the tests independent of how a TColor packs them,
    // and drops the alpha value.
    return MakeTColor(qRed(p), qGreen(p), qBlue(p));
}

bool Ink(const QImage& image, int x, int y) { return At(image, x, y) != kPaper; }

// Rows (or columns) inked across the line at one position along it.
int Thickness(const QImage& image, int along, bool horizontal) {
    int n = 0;
    const int across = horizontal ? image.height() : image.width();
    // The count runs down column "along" for a horizontal line and across row "along" for a
    // vertical one. It takes in all ink found there, so the position must be one that no other
    // shape crosses.
    for (int i = 0; i < across; ++i) n += horizontal ? Ink(image, along, i) : Ink(image, i, along);
    return n;
}

// The first row holding a pixel other than paper, or -1.
int FirstInkRow(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Ink(image, x, y)) return y;
    return -1;
}

TEST(Canvas, OnePixelLineLeavesOutItsEndPixel) {
    struct Case {
        const char* name;
        // The pixel before the end is the last one the line should paint. Checking it as well as
        // the end catches a line that stops one pixel early.
        QPoint from, to, beforeEnd;
    };
    const Case cases[] = {
        {"right", {5, 10}, {20, 10}, {19, 10}},
        {"left", {20, 10}, {5, 10}, {6, 10}},
        {"down", {8, 2}, {8, 30}, {8, 29}},
        {"up", {8, 30}, {8, 2}, {8, 3}},
        {"diagonal", {2, 2}, {22, 22}, {21, 21}},
    };
    // On an image, and on a device the canvas cannot write into directly.
    for (bool onPixmap : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (onPixmap ? " pixmap" : " image"));
            QImage image = Paper();
            QPixmap pixmap(image.size());
            pixmap.fill(Qt::white);
            {
                std::unique_ptr<Canvas> canvas =
                    onPixmap ? std::make_unique<Canvas>(pixmap, 96) : std::make_unique<Canvas>(image);
                canvas->MoveTo(c.from.x(), c.from.y());
                canvas->LineTo(c.to.x(), c.to.y());
                // The pen moves to the end point although that pixel stays unpainted, which lets
                // the next line start there.
                EXPECT_EQ(canvas->PenPos(), c.to);
            }
            if (onPixmap) image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(Ink(image, c.from.x(), c.from.y()));
            EXPECT_TRUE(Ink(image, c.beforeEnd.x(), c.beforeEnd.y()));
            EXPECT_FALSE(Ink(image, c.to.x(), c.to.y()));
        }
    }
}

TEST(Canvas, LineDrawnBackwardsPaintsTheSamePixels) {
    // Slopes matter here. From (2, 2) to (40, 21) the line falls 19 rows over 38 columns, so at
    // every odd step it lies exactly between two rows, and a tie rule that depended on the
    // direction would pick different pixels.
    const std::array<std::pair<QPoint, QPoint>, 6> cases{{
        {{3, 4}, {50, 11}}, {{3, 4}, {17, 33}}, {{5, 30}, {52, 2}}, {{2, 2}, {40, 21}}, {{10, 10}, {40, 10}},
        {{7, 3}, {13, 36}},
    }};
    for (auto [a, b] : cases) {
        SCOPED_TRACE(testing::Message() << a.x() << "," << a.y() << " " << b.x() << "," << b.y());
        QImage forward = Paper(), backward = Paper();
        {
            Canvas canvas(forward);
            canvas.MoveTo(a.x(), a.y());
            canvas.LineTo(b.x(), b.y());
        }
        {
            Canvas canvas(backward);
            canvas.MoveTo(b.x(), b.y());
            canvas.LineTo(a.x(), a.y());
        }
        EXPECT_TRUE(Ink(forward, a.x(), a.y()));
        EXPECT_TRUE(Ink(backward, b.x(), b.y()));
        // Apart from the two ends, the same pixels.
        forward.setPixel(a, qRgb(255, 255, 255));
        // The forward line painted a and left out b, and the backward one did the reverse. With
        // both starts blanked, neither image holds either end.
        backward.setPixel(b, qRgb(255, 255, 255));
        EXPECT_EQ(forward, backward);
    }
}

TEST(Canvas, ConsecutiveLinesJoinWithoutGaps) {
    QImage image = Paper();
    {
        Canvas canvas(image);
        canvas.MoveTo(5, 5);
        canvas.LineTo(15, 5);
        canvas.LineTo(15, 15);
    }
    // The corner (15, 5) is left out by the first line as its end and painted by the second as its
    // start. Only the end of the last line stays blank.
    for (int x = 5; x <= 15; ++x) EXPECT_TRUE(Ink(image, x, 5)) << x;
    for (int y = 5; y < 15; ++y) EXPECT_TRUE(Ink(image, 15, y)) << y;
    EXPECT_FALSE(Ink(image, 15, 15));
}

TEST(Canvas, WideLinesAreAsWideAsThePen) {
    for (int width : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(width);
        QImage image = Paper();
        {
            Canvas canvas(image);
            canvas.Pen.SetWidth(width);
            canvas.MoveTo(10, 20);
            canvas.LineTo(40, 20);
            canvas.MoveTo(50, 5);
            canvas.LineTo(50, 35);
        }
        // Each line is measured where the other doesn't reach: column 25 misses the vertical line
        // at 50, and row 30 misses the horizontal line at row 20.
        EXPECT_EQ(Thickness(image, 25, true), width);
        EXPECT_EQ(Thickness(image, 30, false), width);
        // Centred on the line: the middle row always inked.
        EXPECT_TRUE(Ink(image, 25, 20));
    }
}

TEST(Canvas, DashedAndDottedPensFollowTheOriginalPatterns) {
    struct Case {
        PenStyle style;
        int on, off;
    };
    for (const Case& c : {Case{PenStyle::Dash, 18, 6}, Case{PenStyle::Dot, 3, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        QImage image = Paper(100, 10);
        {
            Canvas canvas(image);
            // A solid brush would paint the gaps in its own colour, and the check below needs them
            // to stay paper.
            canvas.Brush.SetStyle(BrushStyle::Clear);
            canvas.Pen.SetStyle(c.style);
            canvas.MoveTo(0, 5);
            canvas.LineTo(100, 5);
        }
        // Covers two periods from the start of the line. For the dash, columns 0-17 are inked,
        // 18-23 are a gap, and column 24 begins the next dash.
        for (int x = 0; x < 2 * (c.on + c.off); ++x)
            EXPECT_EQ(Ink(image, x, 5), x % (c.on + c.off) < c.on) << x;
    }
}

TEST(Canvas, PatternGapsTakeTheBrushColourUnlessTheBrushIsClear) {
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        QImage image = Paper(60, 10);
        {
            Canvas canvas(image);
            canvas.Brush.SetColor(clRed);
            // The style has to be set after the colour, because giving a brush a colour makes it
            // solid again.
            if (clear) canvas.Brush.SetStyle(BrushStyle::Clear);
            canvas.Pen.SetStyle(PenStyle::Dash);
            canvas.MoveTo(0, 5);
            canvas.LineTo(60, 5);
        }
        EXPECT_EQ(At(image, 5, 5), clBlack);
        // Column 20 lies in the first gap, 18-23, and column 5 above lies in the first dash.
        EXPECT_EQ(At(image, 20, 5), clear ? kPaper : clRed);
    }
}

TEST(Canvas, PatternedPenWiderThanOnePixelDrawsSolid) {
    QImage image = Paper(60, 10);
    {
        Canvas canvas(image);
        canvas.Pen.SetStyle(PenStyle::Dash);
        canvas.Pen.SetWidth(2);
        canvas.MoveTo(0, 5);
        canvas.LineTo(50, 5);
    }
    // A one-pixel dash would leave columns 18-23 blank. The check leaves out both ends of the
    // line, columns 0 and 50.
    for (int x = 1; x < 50; ++x) EXPECT_TRUE(Ink(image, x, 5)) << x;
}

TEST(Canvas, ClearPenDrawsNoLine) {
    QImage image = Paper();
    {
        Canvas canvas(image);
        canvas.Pen.SetStyle(PenStyle::Clear);
        canvas.MoveTo(0, 5);
        canvas.LineTo(50, 5);
        // A clear pen still moves, so a line drawn later with a visible pen starts from the right
        // place.
        EXPECT_EQ(canvas.PenPos(), QPoint(50, 5));
    }
    EXPECT_EQ(FirstInkRow(image), -1);
}

// The pixels a shape covers, for shapes given the rectangle (10, 5)-(20, 12).
struct Box {
    int left, top, right, bottom;  // inclusive
};

Box InkBox(const QImage& image) {
    // The limits start inverted so that the first inked pixel sets all four. An image without ink
    // keeps them inverted and matches no expected box.
    Box b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Ink(image, x, y)) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TEST(Canvas, ShapesLeaveOutTheRightColumnAndBottomRow) {
    struct Case {
        const char* name;
        void (*draw)(Canvas&);
        Box expected;
    };
    const Case cases[] = {
        {"Rectangle", [](Canvas& c) { c.Rectangle(10, 5, 20, 12); }, {10, 5, 19, 11}},
        {"Rectangle, corners swapped", [](Canvas& c) { c.Rectangle(20, 12, 10, 5); }, {10, 5, 19, 11}},
        {"FillRect", [](Canvas& c) { c.FillRect(10, 5, 20, 12); }, {10, 5, 19, 11}},
        {"FrameRect", [](Canvas& c) { c.FrameRect(10, 5, 20, 12); }, {10, 5, 19, 11}},
        {"Ellipse", [](Canvas& c) { c.Ellipse(10, 5, 20, 12); }, {10, 5, 19, 11}},
        {"Rectangle, clear pen", [](Canvas& c) {
             // Without an outline the fill stops one column and one row earlier still: the corner
             // (20, 12) gives a last pixel of (18, 10), not (19, 11).
             c.Pen.SetStyle(PenStyle::Clear);
             c.Rectangle(10, 5, 20, 12);
         }, {10, 5, 18, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Paper();
        {
            Canvas canvas(image);
            // FillRect and FrameRect paint with the brush, so it needs a colour that counts as
            // ink.
            canvas.Brush.SetColor(clRed);
            c.draw(canvas);
        }
        const Box b = InkBox(image);
        EXPECT_EQ(b.left, c.expected.left);
        EXPECT_EQ(b.top, c.expected.top);
        EXPECT_EQ(b.right, c.expected.right);
        EXPECT_EQ(b.bottom, c.expected.bottom);
    }
}

TEST(Canvas, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    QImage image = Paper();
    {
        Canvas canvas(image);
        canvas.Pen.SetColor(clBlue);
        canvas.Brush.SetColor(clRed);
        canvas.Rectangle(10, 5, 20, 12);
    }
    // The outline lies within the shape's own box, on columns 10 and 19 and rows 5 and 11, and the
    // brush fills only what is inside it.
    EXPECT_EQ(At(image, 10, 8), clBlue);
    EXPECT_EQ(At(image, 19, 8), clBlue);
    EXPECT_EQ(At(image, 15, 5), clBlue);
    EXPECT_EQ(At(image, 15, 11), clBlue);
    EXPECT_EQ(At(image, 15, 8), clRed);
}

TEST(Canvas, FrameRectIsOnePixelInsideTheRectangle) {
    QImage image = Paper();
    {
        Canvas canvas(image);
        // The frame takes its colour from the brush, not from the pen as Rectangle's outline does.
        canvas.Brush.SetColor(clGreen);
        canvas.FrameRect(10, 5, 20, 12);
    }
    EXPECT_EQ(At(image, 10, 8), clGreen);
    EXPECT_EQ(At(image, 19, 8), clGreen);
    EXPECT_EQ(At(image, 15, 11), clGreen);
    EXPECT_FALSE(Ink(image, 15, 8));
}

TEST(Canvas, ClearBrushFillsNothingAndTakingAColourMakesItSolid) {
    QImage image = Paper();
    {
        Canvas canvas(image);
        canvas.Brush.SetStyle(BrushStyle::Clear);
        canvas.FillRect(0, 0, 10, 10);
        // A clear brush empties the inside only. The outline still comes from the pen, which is
        // why column 20 is inked and column 25 is not.
        canvas.Rectangle(20, 5, 30, 15);
        EXPECT_FALSE(Ink(image, 5, 5));
        EXPECT_TRUE(Ink(image, 20, 10));
        EXPECT_FALSE(Ink(image, 25, 10));
        canvas.Brush.SetColor(clRed);
        EXPECT_EQ(canvas.Brush.Style(), BrushStyle::Solid);
        canvas.FillRect(0, 0, 10, 10);
    }
    EXPECT_EQ(At(image, 5, 5), clRed);
}

TEST(Canvas, PolylineLeavesOutItsLastPointAndPolygonIsClosed) {
    QImage image = Paper();
    {
        Canvas canvas(image);
        // Like a single line, the open polyline leaves its last point (12, 12) blank, so the last
        // pixel painted is (12, 11).
        const std::array<QPoint, 3> open{QPoint(2, 2), QPoint(12, 2), QPoint(12, 12)};
        canvas.Polyline(open);
        // The closing edge runs back from (50, 22) to (30, 2) at 45 degrees and so passes through
        // (40, 12). The polygon paints all its corners, since each edge starts where the one
        // before it ended.
        const std::array<QPoint, 3> closed{QPoint(30, 2), QPoint(50, 2), QPoint(50, 22)};
        canvas.Brush.SetColor(clRed);
        canvas.Polygon(closed);
    }
    EXPECT_TRUE(Ink(image, 12, 2));
    EXPECT_TRUE(Ink(image, 12, 11));
    EXPECT_FALSE(Ink(image, 12, 12));
    EXPECT_TRUE(Ink(image, 30, 2));
    EXPECT_TRUE(Ink(image, 50, 22));
    EXPECT_TRUE(Ink(image, 40, 12));  // on the closing edge
    EXPECT_EQ(At(image, 45, 6), clRed);
}

TEST(Canvas, FarCoordinatesAreClipped) {
    QImage image = Paper();
    {
        Canvas canvas(image);
        // The two ends are 4,000,000,000 apart, more than a 32-bit integer holds, so a length
        // computed in int would overflow. The INT_MIN to INT_MAX shapes below push this to the
        // limit.
        canvas.MoveTo(-2000000000, 5);
        canvas.LineTo(2000000000, 5);
        canvas.Pen.SetWidth(3);
        canvas.MoveTo(20, INT_MIN);
        canvas.LineTo(20, INT_MAX);
        canvas.Rectangle(INT_MIN, 30, INT_MAX, 35);
        canvas.Brush.SetColor(clRed);
        canvas.FillRect(INT_MIN, 37, INT_MAX, INT_MAX);
    }
    EXPECT_TRUE(Ink(image, 0, 5));
    EXPECT_TRUE(Ink(image, 59, 5));
    // Row 10 is crossed only by the wide vertical line. The line at row 5 and the rectangle from
    // row 30 stay clear of it.
    EXPECT_EQ(Thickness(image, 10, false), 3);
    EXPECT_TRUE(Ink(image, 5, 30));
    // Row 39 is the last of the image, so a fill that runs on to INT_MAX must reach it.
    EXPECT_TRUE(Ink(image, 5, 39));
}

TEST(Canvas, PixelsReadAndWriteTColors) {
    QImage image = Paper();
    Canvas canvas(image);
    canvas.SetPixel(3, 4, MakeTColor(10, 20, 30));
    canvas.SetPixel(5, 4, clBtnFace);
    canvas.SetPixel(-1, 4, clBlack);  // outside: nothing
    EXPECT_EQ(canvas.Pixel(3, 4), MakeTColor(10, 20, 30));
    // The named colour reads back as the plain grey that was painted, not as its own constant.
    EXPECT_EQ(canvas.Pixel(5, 4), MakeTColor(240, 240, 240));
    EXPECT_EQ(canvas.Pixel(6, 4), clWhite);
    // Column 60 is one past the last, and reading outside the image gives a marker colour instead
    // of a pixel.
    EXPECT_EQ(canvas.Pixel(60, 0), clInvalid);
    EXPECT_EQ(canvas.Pixel(0, -1), clInvalid);
    // Pixels and painted shapes share the image.
    canvas.Brush.SetColor(clRed);
    canvas.FillRect(0, 0, 2, 2);
    EXPECT_EQ(canvas.Pixel(1, 1), clRed);
}

TEST(Canvas, PointsArePixelsAt96Dpi) {
    const std::array<std::pair<int, int>, 6> cases{{{7, 9}, {8, 11}, {10, 13}, {11, 15}, {12, 16}, {14, 19}}};
    for (auto [points, pixels] : cases) {
        SCOPED_TRACE(points);
        // A point is 1/72 inch, so pixels are points * dpi / 72, rounded to the nearest: 7 * 96 /
        // 72 = 9.33 gives 9, and 8 * 96 / 72 = 10.67 gives 11. At 300 dpi, 10 points are 41.67, so
        // 42.
        EXPECT_EQ(PointsToPixels(points, 96), pixels);
    }
    EXPECT_EQ(PointsToPixels(10, 300), 42);
}

TEST(Canvas, ArialIsLiberationSans) {
    EXPECT_EQ(MapFontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(MapFontFamily("arial"), "Liberation Sans");
    EXPECT_EQ(MapFontFamily("Courier New"), "Liberation Mono");
    QImage a = Paper(120, 30), b = Paper(120, 30);
    for (auto [image, name] : {std::pair{&a, "Arial"}, std::pair{&b, "Liberation Sans"}}) {
        Canvas canvas(*image);
        canvas.Font.SetName(name);
        canvas.Font.SetSize(12);
        canvas.TextOut(2, 2, "Price 1,234.50");
    }
    EXPECT_EQ(a, b);
    // Two blank images would also be equal, so this makes sure that text was drawn at all.
    EXPECT_NE(FirstInkRow(a), -1);
}

TEST(Canvas, TextIsPlacedByTheTopLeftOfItsCell) {
    for (int size : {7, 8, 12, 14}) {
        SCOPED_TRACE(size);
        QImage image = Paper(120, 60);
        int height = 0, width = 0;
        {
            Canvas canvas(image);
            // A solid brush would fill the cell, and the box measured below would then be that of
            // the cell, not of the letters.
            canvas.Brush.SetStyle(BrushStyle::Clear);
            canvas.Font.SetSize(size);
            height = canvas.TextHeight();
            // The text has capitals, ascenders and descenders, so its ink spans nearly the full
            // range of heights that the cell must hold.
            width = canvas.TextWidth("Hpbdgy");
            canvas.TextOut(10, 20, "Hpbdgy");
        }
        const Box b = InkBox(image);
        EXPECT_GE(b.top, 20);
        EXPECT_LE(b.top, 20 + height / 3);  // the capitals start near the top of the cell
        EXPECT_LT(b.bottom, 20 + height);
        EXPECT_GE(b.left, 10);
        EXPECT_LE(b.right, 10 + width);
    }
}

TEST(Canvas, TextCellTakesTheBrushColourUnlessTheBrushIsClear) {
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        QImage image = Paper(120, 40);
        int height = 0;
        {
            Canvas canvas(image);
            canvas.Brush.SetColor(clRed);
            if (clear) canvas.Brush.SetStyle(BrushStyle::Clear);
            canvas.Font.SetColor(clBlue);
            height = canvas.TextHeight();
            canvas.TextOut(10, 10, "i i");
        }
        // The cell covers rows 10 to 10 + height - 1. Its bottom left pixel is free of letter ink
        // and so shows the background. The next row down and the column to the left must be
        // untouched.
        EXPECT_EQ(At(image, 10, 10 + height - 1), clear ? kPaper : clRed);  // cell corner
        EXPECT_EQ(At(image, 10, 10 + height), kPaper);
        EXPECT_FALSE(Ink(image, 9, 12));
    }
}

// A clip cuts lines, fills and pixels at its edges; a text whose cell does not lie
// wholly inside it is left out whole. Cleared, the whole image is drawn on again.
// The text log holds what was written and where.
TEST(Canvas, ClipCutsShapesAndLeavesOutTextsThatDoNotFit) {
    QImage image = Paper(120, 60);
    std::vector<CanvasTextRecord> log;
    // The log is a global pointer to a local vector, so it has to be set back to null before the
    // vector goes away.
    CanvasTextLog = &log;
    int height = 0, width = 0;
    {
        Canvas canvas(image);
        canvas.SetClipRect(QRect(20, 10, 60, 30));  // columns 20-79, rows 10-39
        canvas.Pen.SetColor(clRed);
        canvas.MoveTo(0, 20);
        canvas.LineTo(119, 20);
        canvas.MoveTo(30, 0);
        canvas.LineTo(30, 59);
        canvas.MoveTo(0, 59);
        canvas.LineTo(119, 0);
        canvas.Pen.SetWidth(3);
        canvas.MoveTo(50, 0);
        canvas.LineTo(50, 59);
        canvas.Brush.SetColor(clBlue);
        canvas.FillRect(70, 30, 110, 55);
        canvas.SetPixel(5, 5, clGreen);
        height = canvas.TextHeight();
        width = canvas.TextWidth("Ab");
        canvas.TextOut(22, 12, "Ab");               // inside
        canvas.TextOut(75, 12, "Ab");               // runs past the right edge
        // The cell's last row would be (40 - height + 1) + height - 1 = 40, and the clip ends at
        // row 39.
        canvas.TextOut(22, 40 - height + 1, "Ab");  // one row too low
        // A null rectangle removes the clip.
        canvas.SetClipRect(QRect());
        canvas.Pen.SetWidth(1);
        // The pen is still red from the clipped drawing, so this line is red too, and the scan for
        // red outside the clip has to skip row 50.
        canvas.MoveTo(0, 50);
        canvas.LineTo(119, 50);
    }
    CanvasTextLog = nullptr;
    EXPECT_EQ(At(image, 19, 20), kPaper);
    EXPECT_EQ(At(image, 20, 20), clRed);
    EXPECT_EQ(At(image, 79, 20), clRed);
    EXPECT_EQ(At(image, 80, 20), kPaper);
    EXPECT_EQ(At(image, 30, 9), kPaper);
    EXPECT_EQ(At(image, 30, 10), clRed);
    EXPECT_EQ(At(image, 30, 39), clRed);
    EXPECT_EQ(At(image, 30, 40), kPaper);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (At(image, x, y) == clRed && y != 50) {
                EXPECT_TRUE(x >= 20 && x < 80 && y >= 10 && y < 40) << x << "," << y;
            }
    EXPECT_EQ(At(image, 50, 9), kPaper);
    EXPECT_EQ(At(image, 50, 10), clRed);
    EXPECT_EQ(At(image, 50, 40), kPaper);
    // The fill was asked for columns 70-109 and rows 30-54. The clip cuts it to 70-79 and 30-39,
    // which makes (79, 39) its last pixel.
    EXPECT_EQ(At(image, 79, 39), clBlue);
    EXPECT_EQ(At(image, 80, 39), kPaper);
    EXPECT_EQ(At(image, 5, 5), kPaper);
    EXPECT_EQ(At(image, 0, 50), clRed);  // drawn after the clip was cleared
    // Three texts were written under the clip, but only the one drawn is logged.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Cell, QRect(22, 12, width, height));
    EXPECT_EQ(log[0].Text, QStringLiteral("Ab"));
    EXPECT_EQ(log[0].Image, &image);
    // Nothing of the text left out (its rows are below the line at row 20).
    for (int y = 40 - height; y < 40; ++y)
        for (int x = 20; x < 40; ++x) EXPECT_FALSE(Ink(image, x, y) && At(image, x, y) != clRed) << x << "," << y;
}

// A clip changes nothing inside it: the lines of every direction, width and
// pattern, the fills and the pixels put there exactly the pixels the uncut canvas
// puts, and nothing lands outside it.
TEST(Canvas, ClipKeepsThePixelsInsideAsDrawnWhole) {
    const QRect clip(23, 11, 57, 31);
    const auto draw = [](Canvas& c) {
        c.Brush.SetColor(clYellow);
        // Every point lies outside the clip, so a line that crosses it is cut at both sides. Its
        // slope and pattern must still count from the true start. The dashed line of width 1 along
        // row 30 starts at column 1, so the clip's first column, 23, is step 22 and falls in a gap
        // (18-23). A pattern restarted at the edge would put a dash there.
        const std::array<QPoint, 10> ends{{{0, 0}, {119, 59}, {119, 3}, {2, 57}, {50, 0},
                                           {51, 59}, {0, 30}, {119, 31}, {37, 59}, {95, 0}}};
        for (const PenStyle style : {PenStyle::Solid, PenStyle::Dot, PenStyle::Dash}) {
            for (int width = 1; width <= 3; ++width) {
                c.Pen.SetStyle(style);
                c.Pen.SetWidth(width);
                c.Pen.SetColor(width == 1 ? clRed : width == 2 ? clBlue : clGreen);
                for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
                    // The shift by the pen width keeps the passes from lying exactly on top of
                    // each other, so narrower lines stay visible beside wider ones.
                    c.MoveTo(ends[i].x() + width, ends[i].y());
                    c.LineTo(ends[i + 1].x(), ends[i + 1].y() - width);
                }
            }
        }
        c.FillRect(70, 30, 110, 55);
        for (int k = 0; k < 60; k += 3) c.SetPixel(k * 2, k, clLime);
    };
    QImage whole = Paper(120, 60), cut = Paper(120, 60);
    {
        Canvas canvas(whole);
        draw(canvas);
    }
    {
        Canvas canvas(cut);
        canvas.SetClipRect(clip);
        draw(canvas);
    }
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            if (clip.contains(x, y)) {
                EXPECT_EQ(At(cut, x, y), At(whole, x, y)) << x << "," << y;
                inked += Ink(whole, x, y) ? 1 : 0;
            } else {
                EXPECT_EQ(At(cut, x, y), kPaper) << x << "," << y;
            }
        }
    // Two empty images would agree everywhere, so enough ink must have been drawn inside the clip
    // for the comparison to mean something.
    EXPECT_GT(inked, 300);
}

TEST(Canvas, FontColourSizeAndStyleApplyWithoutAntialiasing) {
    QImage small = Paper(200, 40), big = Paper(200, 40), bold = Paper(200, 40);
    int smallWidth = 0, bigWidth = 0, boldWidth = 0;
    {
        Canvas canvas(small);
        canvas.Font.SetColor(clRed);
        smallWidth = canvas.TextWidth("Volume");
        canvas.TextOut(0, 0, "Volume");
    }
    {
        Canvas canvas(big);
        canvas.Font.SetSize(14);
        bigWidth = canvas.TextWidth("Volume");
        canvas.TextOut(0, 0, "Volume");
    }
    {
        Canvas canvas(bold);
        canvas.Font.SetBold(true);
        boldWidth = canvas.TextWidth("Volume");
        canvas.TextOut(0, 0, "Volume");
    }
    // No size or weight was set for the small text, so this also shows that the default is below
    // 14 points and not bold.
    EXPECT_GT(bigWidth, smallWidth);
    EXPECT_GT(boldWidth, smallWidth);
    EXPECT_NE(small, bold);
    // Glyphs are not antialiased: every pixel is paper or the font colour.
    int red = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const TColor c = At(small, x, y);
            // Smoothed edges would blend red into white and give shades that are neither. The
            // first such pixel ends the test, which avoids a message for each one.
            ASSERT_TRUE(c == kPaper || c == clRed) << x << "," << y;
            red += c == clRed;
        }
    EXPECT_GT(red, 20);
}

// The ink of one text, moved so that its cell starts at the left edge.
QImage TextImage(const QString& text) {
    QImage image = Paper(80, 30);
    Canvas canvas(image);
    canvas.Font.SetSize(14);
    canvas.TextOut(0, 0, text);
    return image;
}

TEST(Canvas, HebrewLettersAreGlyphsNotBoxes) {
    const QImage alef = TextImage(QString::fromUtf8("א"));
    const QImage bet = TextImage(QString::fromUtf8("ב"));
    const QImage shin = TextImage(QString::fromUtf8("ש"));
    // A code point no font has, drawn as the missing-glyph box.
    const QImage missing = TextImage(QString(QChar(0xE000)));
    EXPECT_NE(FirstInkRow(alef), -1);
    // A font without Hebrew would draw the same box for each letter. The letters must therefore
    // differ from one another as well as from the box.
    EXPECT_NE(alef, bet);
    EXPECT_NE(bet, shin);
    EXPECT_NE(alef, missing);
    EXPECT_NE(bet, missing);
}

TEST(Canvas, HebrewRunsReadRightToLeftInsideALeftToRightLine) {
    // "אב" shows bet on the left, alef to its right.
    QImage word = Paper(80, 30), parts = Paper(80, 30);
    {
        Canvas canvas(word);
        canvas.Font.SetSize(14);
        canvas.TextOut(0, 0, "אב");
    }
    {
        Canvas canvas(parts);
        canvas.Font.SetSize(14);
        // The second cell must not paint over ink of the first letter that reaches past its
        // measured width.
        canvas.Brush.SetStyle(BrushStyle::Clear);
        canvas.TextOut(0, 0, "ב");
        // The word is put together by hand from left to right, bet first and alef at bet's width.
        // Equal images then show both the order of the letters and their spacing.
        canvas.TextOut(canvas.TextWidth("ב"), 0, "א");
    }
    EXPECT_EQ(word, parts);
    // A Latin word before a Hebrew one stays on the left.
    QImage mixed = Paper(120, 30);
    int latinWidth = 0;
    {
        Canvas canvas(mixed);
        canvas.Font.SetSize(14);
        // Measured with the trailing blank, so the comparison below covers every column up to
        // where the Hebrew word begins.
        latinWidth = canvas.TextWidth("AB ");
        canvas.TextOut(0, 0, "AB אב");
    }
    QImage latin = Paper(120, 30);
    {
        Canvas canvas(latin);
        canvas.Font.SetSize(14);
        canvas.TextOut(0, 0, "AB ");
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < latinWidth; ++x) ASSERT_EQ(At(mixed, x, y), At(latin, x, y)) << x << "," << y;
}

TEST(Canvas, DrawsAndCopiesImages) {
    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(QColor(255, 0, 0));
    // One odd pixel in the bottom right corner shows whether an image was drawn whole, turned or
    // shifted.
    source.setPixel(3, 3, qRgb(0, 0, 255));
    QImage image = Paper();
    {
        Canvas canvas(image);
        canvas.Draw(10, 10, source);
        // Four pixels stretched to eight make each source pixel a 2 x 2 block, so blue fills (26,
        // 16) to (27, 17). That (25, 15) stays pure red shows that colours aren't blended.
        canvas.StretchDraw(20, 10, 28, 18, source);
        // Both rectangles leave out their right and bottom edges, so this copies the single blue
        // pixel (3, 3) to (40, 10).
        canvas.CopyRect(40, 10, 41, 11, source, 3, 3, 4, 4);
    }
    EXPECT_EQ(At(image, 10, 10), clRed);
    EXPECT_EQ(At(image, 13, 13), clBlue);
    EXPECT_EQ(At(image, 14, 14), kPaper);
    EXPECT_EQ(At(image, 27, 17), clBlue);
    EXPECT_EQ(At(image, 26, 16), clBlue);
    EXPECT_EQ(At(image, 25, 15), clRed);
    EXPECT_EQ(At(image, 28, 18), kPaper);
    EXPECT_EQ(At(image, 40, 10), clBlue);
    EXPECT_EQ(At(image, 41, 10), kPaper);
}

TEST(Canvas, NullImagePaintsNothing) {
    QImage image;
    Canvas canvas(image);
    canvas.LineTo(5, 5);
    canvas.FillRect(0, 0, 5, 5);
    canvas.TextOut(0, 0, "x");
    canvas.SetPixel(0, 0, clRed);
    EXPECT_EQ(canvas.Pixel(0, 0), clInvalid);
    // Text can be measured without an image to draw on, so a layout can be worked out first.
    EXPECT_GT(canvas.TextWidth("x"), 0);
}

TEST(Canvas, PieRunsCounterClockwiseFromTheFirstRadial) {
    QImage image = Paper(100, 100);
    Canvas c(image);
    c.Brush.SetColor(clRed);
    // From the top radial counter-clockwise to the left one: the upper-left quarter.
    c.Pie(0, 0, 100, 100, 50, 0, 0, 50);
    EXPECT_EQ(At(image, 30, 30), clRed);
    EXPECT_EQ(At(image, 70, 30), kPaper);
    EXPECT_EQ(At(image, 30, 70), kPaper);
    EXPECT_EQ(At(image, 70, 70), kPaper);
    bool radial = false;  // the outline along the first radial
    // The middle of a 100-pixel box falls between columns 49 and 50, so the test accepts the
    // radial in any of the columns around it.
    for (int x = 48; x <= 51; ++x) radial = radial || At(image, x, 10) == clBlack;
    EXPECT_TRUE(radial);
    // The same radial twice: the whole ellipse.
    c.Brush.SetColor(clBlue);
    c.Pie(0, 0, 100, 100, 100, 50, 100, 50);
    // This pixel was paper after the first pie, so blue here comes from the second one. Equal
    // radials mean a full turn, not an empty slice.
    EXPECT_EQ(At(image, 30, 70), clBlue);
    EXPECT_EQ(At(image, 70, 30), clBlue);
    EXPECT_EQ(At(image, 2, 2), kPaper);  // outside the ellipse
}

}  // namespace
}  // namespace kvt
