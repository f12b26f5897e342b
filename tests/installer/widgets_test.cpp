// The installer's widgets: the picture button's faces and the curved panel's
// gradient, shape and picture events.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QtTest/QTest>

#include "installer/circle_panel.h"
#include "installer/ds_button.h"

namespace kvt {
namespace {

// Drives the picture button and the curved panel, partly with simulated mouse events and partly
// through the functions that work out their look. For the gradient, the band count feeds the band
// thickness, and a finished bitmap is then sampled to show that bands and colours meet at the
// right pixels. The panel's shape is tested as a region, point by point, and its picture by
// comparing the rectangle, the clicks and the painted pixel.
TEST(DsButton, PressedAndReleasedItKeepsItsColourFace) {
    TdsButton button;
    EXPECT_EQ(button.size(), QSize(103, 21));
    EXPECT_EQ(button.Caption(), "dsButton");
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    button.show();
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.ButtonState(), TdsButtonState::bsDown);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The release leaves the button highlighted; in this test it goes back to bsUp only when the
    // state is set by hand.
    EXPECT_EQ(button.ButtonState(), TdsButtonState::bsHighlight);
    EXPECT_EQ(clicks, 1);
    // Released outside: no click, and still the colour face.
    button.MouseDown();
    button.MouseUp(false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.ButtonState(), TdsButtonState::bsHighlight);
    button.SetButtonState(TdsButtonState::bsUp);
    EXPECT_EQ(button.ButtonState(), TdsButtonState::bsUp);
}

TEST(DsButton, ColourFaces) {
    TdsButton button;
    // A new button shows the aqua face while its colour reads none.
    EXPECT_EQ(button.ButtonColor(), TdsButtonColor::bcNone);
    EXPECT_EQ(button.ColorPictureName(), "BtnAqua");
    // The colour already reads bcNone, so setting it again changes nothing and the aqua face
    // stays. After red the same call is a real change, and only then does BtnNone appear.
    button.SetButtonColor(TdsButtonColor::bcNone);
    EXPECT_EQ(button.ColorPictureName(), "BtnAqua");
    button.SetButtonColor(TdsButtonColor::bcRed);
    EXPECT_EQ(button.ColorPictureName(), "BtnRed");
    button.SetButtonColor(TdsButtonColor::bcNone);
    EXPECT_EQ(button.ColorPictureName(), "BtnNone");
}

TEST(CirclePanel, GradientBands) {
    // A size of 0 takes the whole extent: the width for left and right styles, the height for top
    // and bottom. The two-sided styles use half of it, so 400 gives 200 bands. In the first row
    // 167 bands of 6 pixels span 1002, just enough to cover 1000. In the last row the size of 50
    // replaces the width.
    const struct {
        TCircleGradientStyle style;
        int size, w, h;
        int bands, thickness;
    } cases[] = {
        {TCircleGradientStyle::cgsLeft, 0, 1000, 30, 167, 6},
        {TCircleGradientStyle::cgsLeft, 0, 150, 30, 150, 1},
        {TCircleGradientStyle::cgsTop, 0, 150, 30, 30, 1},
        {TCircleGradientStyle::cgsLeftRight, 0, 400, 30, 200, 1},
        {TCircleGradientStyle::cgsTopBottom, 0, 10, 100, 50, 1},
        {TCircleGradientStyle::cgsRight, 50, 1000, 30, 50, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style) * 1000 + c.w);
        TCircleGradient g;
        g.Style = c.style;
        g.Size = c.size;
        const int n = GradientBandCount(g, c.w, c.h);
        EXPECT_EQ(n, c.bands);
        EXPECT_EQ(GradientBandThickness(g, c.w, c.h, n), c.thickness);
    }
    // Both ends are exact and the middle band lies halfway, with 127.5 rounded up to 128.
    const auto colors = GradientBandColors(MakeTColor(0, 0, 0), MakeTColor(255, 100, 10), 3);
    EXPECT_EQ(colors, (std::vector<TColor>{MakeTColor(0, 0, 0), MakeTColor(128, 50, 5), MakeTColor(255, 100, 10)}));

    // Laid out: band k of a 1000-pixel panel covers x = 6k .. 6k + 5.
    TCircleGradient g;
    g.ColorStart = MakeTColor(0, 0, 0);
    // 167 bands have 166 steps between them, so an end value of 166 makes the blue of band k
    // exactly k.
    g.ColorEnd = MakeTColor(0, 0, 166);
    g.Enabled = true;
    const QImage image = BuildGradientBitmap(g, clWhite, 1000, 4);
    EXPECT_EQ(image.pixelColor(5, 1), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(6, 1), QColor(0, 0, 1));
    // The last band starts at 996 and is cut off by the image edge after 4 of its 6 pixels.
    EXPECT_EQ(image.pixelColor(6 * 166, 1), QColor(0, 0, 166));
    EXPECT_EQ(image.pixelColor(999, 1), QColor(0, 0, 166));
}

TEST(CirclePanel, ClippedToQuarterEllipseCorners) {
    TCirclePanelCorners corners;
    const QRegion shape = PanelRegion(TCornersType::ctCorners, corners, 396, 29);
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    // The shape ends at x = 394, so this point is missing because of the rounded corner, not
    // because of the narrower width.
    EXPECT_FALSE(shape.contains(QPoint(394, 0)));
    EXPECT_FALSE(shape.contains(QPoint(0, 27)));
    EXPECT_TRUE(shape.contains(QPoint(10, 10)));
    EXPECT_TRUE(shape.contains(QPoint(200, 0)));
    EXPECT_TRUE(shape.contains(QPoint(0, 14)));
    EXPECT_FALSE(shape.contains(QPoint(395, 14)));  // the shape is w - 1 wide
    EXPECT_FALSE(shape.contains(QPoint(200, 28)));  // and h - 1 high
    // One corner turned off is square.
    corners.TopLeft.Enabled = false;
    EXPECT_TRUE(PanelRegion(TCornersType::ctCorners, corners, 396, 29).contains(QPoint(0, 0)));
    EXPECT_FALSE(PanelRegion(TCornersType::ctCorners, corners, 396, 29).contains(QPoint(394, 0)));
    // The default type takes the full rectangle, including the last column and row that the
    // cornered shape leaves out.
    EXPECT_TRUE(PanelRegion(TCornersType::ctDefault, corners, 396, 29).contains(QPoint(395, 28)));
}

TEST(CirclePanel, AClickOnThePictureGoesToItsOwnEvent) {
    TCirclePanel panel;
    panel.resize(200, 60);
    TCirclePanelImage image;
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image.Images = {picture};
    image.ImageIndex = 0;
    image.Position = TCircleImagePosition::cipTopRight;
    panel.SetImage(image);
    // 5 pixels are kept free at the right and 4 at the top, so the picture covers x 179 to 194 and
    // y 4 to 19. The point clicked first, 185 and 10, is inside it; 100 and 30 is not.
    EXPECT_EQ(panel.ImageRect(), QRect(200 - 5 - 16, 4, 16, 16));
    int clicks = 0, imageClicks = 0;
    panel.OnClick = [&] { ++clicks; };
    panel.OnImageClick = [&] { ++imageClicks; };
    panel.show();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(185, 10));
    EXPECT_EQ(imageClicks, 1);
    // A click on the picture reaches one handler only, so the panel's own count must still be 0.
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_EQ(clicks, 1);
    // The picture is painted where its rectangle says.
    EXPECT_EQ(panel.Render().pixelColor(185, 10), QColor(Qt::red));
}

}  // namespace
}  // namespace kvt
