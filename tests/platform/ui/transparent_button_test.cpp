// The flat button every window uses: glyph strips, the grey and disabled copies,
// the mouse cases and the accelerator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/transparent_button.h"

namespace kvt {
namespace {

// A strip of pictures on a white background with one coloured pixel per cell, so
// that the transparent colour (bottom-left, white) keys out the background only.
QImage Strip(int w, int h, QRgb mark = qRgb(100, 50, 200)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 1; x < w; x += h) image.setPixel(x, 1, mark);
    return image;
}

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void Enter(QWidget* w) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &event);
}

void Leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

TEST(TransparentButton, GlyphStripSetsTheNumberOfCells) {
    const struct {
        int w, h, numBefore, numAfter, cellWidth;
    } cases[] = {
        {64, 16, 1, 4, 16},   // four cells of 16 x 16
        {32, 16, 1, 2, 16},
        {16, 16, 3, 1, 16},   // a single square picture
        {100, 16, 2, 2, 50},  // not a whole multiple: NumGlyphs stays
        {80, 16, 3, 1, 80},   // five cells' worth is more than four: one cell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TTransparentButton b;
        b.SetNumGlyphs(c.numBefore);
        b.SetGlyph(Strip(c.w, c.h));
        EXPECT_EQ(b.NumGlyphs(), c.numAfter);
        // The cells, then the grey copy and the disabled copy of the first cell.
        ASSERT_EQ(b.ImageCount(), c.numAfter + 2);
        for (int i = 0; i < b.ImageCount(); ++i) EXPECT_EQ(b.Image(i).size(), QSize(c.cellWidth, c.h));
    }
}

TEST(TransparentButton, GreyCopyWeighsRedElevenAndBlueThirty) {
    const struct {
        QRgb in;
        int level;
    } cases[] = {
        {qRgb(100, 50, 200), (1100 + 2950 + 6000) / 100},  // 100
        {qRgb(255, 0, 0), 28},                             // 2805 / 100, truncated
        {qRgb(0, 0, 255), 76},
        {qRgb(0, 255, 0), 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        QImage cell(2, 2, QImage::Format_RGB32);
        cell.fill(c.in);
        EXPECT_EQ(GrayGlyph(cell).pixel(1, 1), qRgb(c.level, c.level, c.level));
    }
    // In the button's list the grey copy is second from the end, keyed like the cells.
    TTransparentButton b;
    b.SetGlyph(Strip(16, 16));
    const QImage gray = b.Image(b.ImageCount() - 2);
    EXPECT_EQ(gray.pixel(1, 1), qRgb(100, 100, 100));
    EXPECT_EQ(qAlpha(gray.pixel(5, 5)), 0);  // the white background is see-through
}

TEST(TransparentButton, DisabledCopyIsEmbossedOnTheButtonFace) {
    QImage cell(4, 4, QImage::Format_RGB32);
    cell.fill(Qt::white);
    cell.setPixel(1, 1, qRgb(10, 10, 10));
    const QImage d = DisabledGlyph(cell);
    EXPECT_EQ(d.pixel(1, 1), qRgb(160, 160, 160));  // shadow in place
    EXPECT_EQ(d.pixel(2, 2), qRgb(255, 255, 255));  // highlight one pixel right and down
    EXPECT_EQ(d.pixel(3, 0), qRgb(240, 240, 240));  // the rest is button face
}

TEST(TransparentButton, CellShownFollowsEnabledPressedAndMouse) {
    TTransparentButton b;
    b.SetGlyph(Strip(48, 16));  // three cells
    b.SetFrameStyle(TFrameStyle::fsRegular);
    EXPECT_EQ(b.GlyphImageIndex(), 0);
    Send(&b, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(b.GlyphImageIndex(), 2);  // enabled and pressed
    Send(&b, QEvent::MouseButtonRelease, QPoint(5, 5));
    b.setEnabled(false);
    EXPECT_EQ(b.GlyphImageIndex(), 1);

    // An explorer-style button with AutoGray shows the grey copy until the mouse enters.
    TTransparentButton e;
    e.SetGlyph(Strip(16, 16));
    EXPECT_EQ(e.GlyphImageIndex(), e.ImageCount() - 2);
    Enter(&e);
    EXPECT_TRUE(e.MouseInside());
    EXPECT_EQ(e.GlyphImageIndex(), 0);
    Leave(&e);
    EXPECT_EQ(e.GlyphImageIndex(), e.ImageCount() - 2);
    // A disabled single-cell button shows the disabled copy.
    e.setEnabled(false);
    EXPECT_EQ(e.GlyphImageIndex(), e.ImageCount() - 1);
}

TEST(TransparentButton, PressLeaveAndReleaseOutsideDoesNotClick) {
    TTransparentButton b;
    int clicks = 0, ups = 0;
    b.OnClick = [&] { ++clicks; };
    b.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++ups; };
    Send(&b, QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_TRUE(b.PressedLook());
    Send(&b, QEvent::MouseMove, QPoint(100, 100));
    EXPECT_FALSE(b.PressedLook());  // the look follows the pointer
    Send(&b, QEvent::MouseMove, QPoint(20, 20));
    EXPECT_TRUE(b.PressedLook());
    Send(&b, QEvent::MouseMove, QPoint(-5, 10));
    Send(&b, QEvent::MouseButtonRelease, QPoint(-5, 10));
    EXPECT_FALSE(b.PressedLook());
    EXPECT_FALSE(b.Tracking());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ups, 1);

    Send(&b, QEvent::MouseButtonPress, QPoint(10, 10));
    Send(&b, QEvent::MouseButtonRelease, QPoint(12, 12));
    EXPECT_EQ(clicks, 1);
    // A double click counts as a second press, so two clicks in all.
    Send(&b, QEvent::MouseButtonDblClick, QPoint(10, 10));
    Send(&b, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_EQ(clicks, 2);
}

TEST(TransparentButton, DownStaysPressedUntilSetBack) {
    TTransparentButton b;
    int ups = 0;
    b.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++ups; };
    b.SetDown(true);
    EXPECT_TRUE(b.PressedLook());
    Send(&b, QEvent::MouseButtonPress, QPoint(10, 10));
    Send(&b, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_TRUE(b.PressedLook());
    EXPECT_EQ(ups, 0);  // a Down button stops before the mouse-up event
    b.SetDown(false);
    EXPECT_FALSE(b.PressedLook());
    EXPECT_FALSE(b.Tracking());
}

TEST(TransparentButton, DisabledButtonIgnoresTheMouseAndClearsItsFlags) {
    TTransparentButton b;
    int downs = 0;
    b.OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++downs; };
    Enter(&b);
    Send(&b, QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_EQ(downs, 1);
    b.setEnabled(false);
    EXPECT_FALSE(b.PressedLook());
    EXPECT_FALSE(b.MouseInside());
    Send(&b, QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_EQ(downs, 1);
}

TEST(TransparentButton, PopUpMenuRunsOnPressThenTheButtonIsReleased) {
    TTransparentButton b;
    QMenu menu;
    b.SetPopUpMenu(&menu);
    int clicks = 0, ups = 0;
    bool pressedWhileOpen = false;
    b.OnClick = [&] { ++clicks; };
    b.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++ups; };
    const auto saved = TTransparentButton::PopupRunner;
    QPoint shownAt;
    TTransparentButton::PopupRunner = [&](QMenu* m, QPoint at) {
        EXPECT_EQ(m, &menu);
        shownAt = at;
        pressedWhileOpen = b.PressedLook();
    };
    Send(&b, QEvent::MouseButtonPress, QPoint(10, 10));
    Send(&b, QEvent::MouseButtonRelease, QPoint(10, 10));
    TTransparentButton::PopupRunner = saved;
    EXPECT_TRUE(pressedWhileOpen);
    EXPECT_EQ(shownAt, b.mapToGlobal(QPoint(0, b.height())));  // below the bottom-left corner
    EXPECT_FALSE(b.PressedLook());
    EXPECT_EQ(ups, 1);    // the mouse-up step ran once, after the menu closed
    EXPECT_EQ(clicks, 0);  // the release belonged to the menu
}

TEST(TransparentButton, AcceleratorClicksAnEnabledButton) {
    const struct {
        const char* caption;
        QChar key;
        bool clicks;
    } cases[] = {
        {"&Open", u'O', true}, {"&Open", u'o', true}, {"&Open", u'p', false},
        {"Fish && &Chips", u'C', true}, {"Fish && Chips", u'&', false}, {"No accelerator", u'N', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        TTransparentButton b;
        b.SetCaption(QString::fromUtf8(c.caption));
        int clicks = 0;
        b.OnClick = [&] { ++clicks; };
        EXPECT_EQ(b.DialogChar(c.key), c.clicks);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        b.setEnabled(false);
        EXPECT_FALSE(b.DialogChar(c.key));
    }
}

TEST(TransparentButton, ExplorerFrameShowsOnlyUnderTheMouse) {
    TTransparentButton b;
    b.resize(20, 20);
    b.SetTransparent(false);  // the face fills the background, so every pixel is known
    const QRgb face = qRgb(240, 240, 240);
    QImage out = b.grab().toImage();
    EXPECT_EQ(out.pixel(0, 0), face);
    Enter(&b);
    out = b.grab().toImage();
    EXPECT_EQ(out.pixel(0, 0), qRgb(255, 255, 255));    // highlight on the top and left edges
    EXPECT_EQ(out.pixel(19, 19), qRgb(160, 160, 160));  // shadow on the bottom and right edges
    EXPECT_EQ(out.pixel(10, 10), face);
    Send(&b, QEvent::MouseButtonPress, QPoint(10, 10));
    out = b.grab().toImage();
    EXPECT_EQ(out.pixel(0, 0), qRgb(160, 160, 160));  // pressed: shadow on top
}

}  // namespace
}  // namespace kvt
