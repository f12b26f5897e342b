/*
 * Draws a panel into an off-screen image and clips the widget to its shape. Two things derived
 * from the panel's state are cached: the gradient bitmap and the window mask. Setters whose values
 * affect them rebuild them before asking for a repaint, and a resize rebuilds both. Painting
 * layers background, picture, curved bevel parts, straight bevel parts and caption in that order,
 * so later layers cover earlier ones. Mouse handlers use the same rectangle that places the
 * picture to decide whether an event belongs to the picture or to the panel.
 */
#include "installer/circle_panel.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/ui/qt_color.h"

namespace kvt {
namespace {

bool Horizontal(TCircleGradientStyle s) {
    return s == TCircleGradientStyle::cgsLeft || s == TCircleGradientStyle::cgsRight ||
           s == TCircleGradientStyle::cgsLeftRight;
}

bool Mirrored(TCircleGradientStyle s) {
    return s == TCircleGradientStyle::cgsLeftRight || s == TCircleGradientStyle::cgsTopBottom;
}

// The width, height or half of them, by the style.
int NaturalExtent(TCircleGradientStyle s, int w, int h) {
    const int e = Horizontal(s) ? w : h;
    return Mirrored(s) ? e / 2 : e;
}

}  // namespace

// An extent of 200 or less passes unchanged. For 500 the divisor is 500 / 200 + 1 = 3, giving 500
// / 3 + 1 = 167 bands; 399 gives 399 / 2 + 1 = 200, so the result stays within MaxBands. A Size
// above 1 goes through the same cap.
int GradientBandCount(const TCircleGradient& g, int w, int h) {
    int n = g.Size > 1 ? g.Size : NaturalExtent(g.Style, w, h);
    if (n > MaxBands) n = n / (n / MaxBands + 1) + 1;
    return n;
}

std::vector<TColor> GradientBandColors(TColor start, TColor end, int n) {
    std::vector<TColor> bands;
    if (n <= 0) return bands;
    const Rgb a = TColorToRgb(start), b = TColorToRgb(end);
    auto channel = [n](int from, int to, int k) {
        // A single band has no span to interpolate over, and n - 1 would divide by zero.
        if (n == 1) return from;
        // The difference is signed, so a channel can fall as well as rise. From 0 to 255 over 3
        // bands, the middle one is 127.5, which becomes 128: nearbyint sends ties to the even
        // number in the default rounding mode.
        return from + static_cast<int>(std::nearbyint(static_cast<double>(to - from) * k / (n - 1)));
    };
    for (int k = 0; k < n; ++k)
        bands.push_back(MakeTColor(channel(a.r, b.r, k), channel(a.g, b.g, k), channel(a.b, b.b, k)));
    return bands;
}

// Fewer than two bands yield 0, which BuildGradientBitmap takes as "no bands". A width of 500 with
// 167 bands gives 500 / 166 = 3 pixels each, 501 in all, so rounding down still covers the width.
int GradientBandThickness(const TCircleGradient& g, int w, int h, int n) {
    if (n < 2) return 0;
    const int extent = g.Size >= 2 ? g.Size : NaturalExtent(g.Style, w, h);
    return extent / (n - 1);
}

QImage BuildGradientBitmap(const TCircleGradient& g, TColor color, int w, int h) {
    if (!g.Enabled || w <= 0 || h <= 0) return {};
    QImage image(w, h, QImage::Format_RGB32);
    // The bands need not reach across the panel: a Size of 50 makes 50 bands of one pixel, and the
    // rest keeps this colour.
    image.fill(ToQColor(color));
    const int n = GradientBandCount(g, w, h);
    const int t = GradientBandThickness(g, w, h, n);
    if (t <= 0) return image;
    const std::vector<TColor> colors = GradientBandColors(g.ColorStart, g.ColorEnd, n);
    QPainter p(&image);
    // Band 0 carries the start colour and lies at the edge the style names, with later bands
    // stepping inwards. The two mirrored styles paint each band from both edges, so the end colour
    // meets in the middle.
    for (int k = 0; k < n; ++k) {
        const QColor c = ToQColor(colors[k]);
        switch (g.Style) {
            case TCircleGradientStyle::cgsLeft: p.fillRect(k * t, 0, t, h, c); break;
            case TCircleGradientStyle::cgsRight: p.fillRect(w - (k + 1) * t, 0, t, h, c); break;
            case TCircleGradientStyle::cgsTop: p.fillRect(0, k * t, w, t, c); break;
            case TCircleGradientStyle::cgsBottom: p.fillRect(0, h - (k + 1) * t, w, t, c); break;
            case TCircleGradientStyle::cgsLeftRight:
                p.fillRect(k * t, 0, t, h, c);
                p.fillRect(w - (k + 1) * t, 0, t, h, c);
                break;
            case TCircleGradientStyle::cgsTopBottom:
                p.fillRect(0, k * t, w, t, c);
                p.fillRect(0, h - (k + 1) * t, w, t, c);
                break;
        }
    }
    return image;
}

// The default and ellipse shapes use the full w by h. The cornered shape starts as a rectangle and
// loses, at each enabled corner, the part of a small square that falls outside an ellipse.
QRegion PanelRegion(TCornersType type, const TCirclePanelCorners& corners, int w, int h) {
    if (type == TCornersType::ctDefault) return QRegion(0, 0, w, h);
    if (type == TCornersType::ctEllipse) return QRegion(0, 0, w, h, QRegion::Ellipse);
    // A rectangle of w - 1 by h - 1 whose enabled corners are quarter ellipses.
    const int right = w - 1, bottom = h - 1;
    QRegion region(0, 0, right, bottom);
    auto cut = [&](const TCirclePanelCorner& c, bool atRight, bool atBottom) {
        if (!c.Enabled || c.X <= 0 || c.Y <= 0) return;
        const int sx = atRight ? right - c.X : 0, sy = atBottom ? bottom - c.Y : 0;
        // The ellipse is twice the corner's size, so just one quarter of it overlaps the square.
        // For a width of 185 and X of 10 at the right, right is 184, the square starts at 174 and
        // the ellipse at 164, which puts its centre on the square's inner edge.
        const int ex = atRight ? right - 2 * c.X : 0, ey = atBottom ? bottom - 2 * c.Y : 0;
        const QRegion square(sx, sy, c.X, c.Y);
        const QRegion ellipse(ex, ey, 2 * c.X, 2 * c.Y, QRegion::Ellipse);
        region -= square.subtracted(ellipse);
    };
    cut(corners.TopLeft, false, false);
    cut(corners.TopRight, true, false);
    cut(corners.BottomLeft, false, true);
    cut(corners.BottomRight, true, true);
    return region;
}

TCirclePanel::TCirclePanel(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and OnImageMouseMove
    // would miss plain hovering.
    setMouseTracking(true);
    resize(185, 41);
}

void TCirclePanel::UpdateRegion() {
    setMask(PanelRegion(cornersType_, corners_, width(), height()));
}

void TCirclePanel::RebuildGradient() {
    gradientBitmap_ = BuildGradientBitmap(gradient_, color_, width(), height());
}

void TCirclePanel::SetCornersType(TCornersType value) {
    if (cornersType_ == value) return;
    cornersType_ = value;
    RebuildGradient();
    UpdateRegion();
    update();
}

void TCirclePanel::SetCorners(const TCirclePanelCorners& value) {
    if (corners_ == value) return;
    corners_ = value;
    RebuildGradient();
    UpdateRegion();
    update();
}

// TCirclePanelImage has no equality operator, so there is no early return here and each call
// repaints. Neither cached item depends on the picture.
void TCirclePanel::SetImage(const TCirclePanelImage& value) {
    image_ = value;
    update();
}

void TCirclePanel::SetBorderColors(TColor top, TColor bottom) {
    borderTop_ = top;
    borderBottom_ = bottom;
    update();
}

// The mask is left alone because the shape does not depend on the gradient.
void TCirclePanel::SetGradient(const TCircleGradient& value) {
    if (gradient_ == value) return;
    gradient_ = value;
    RebuildGradient();
    update();
}

void TCirclePanel::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    // The panel colour is the base fill of the gradient bitmap, so a cached bitmap would go on
    // showing the old colour.
    RebuildGradient();
    update();
}

void TCirclePanel::SetBevels(TPanelBevel outer, TPanelBevel inner, int bevelWidth, int borderWidth) {
    bevelOuter_ = outer;
    bevelInner_ = inner;
    bevelWidth_ = bevelWidth;
    borderWidth_ = borderWidth;
    update();
}

void TCirclePanel::SetCaption(const QString& value, Qt::Alignment alignment) {
    caption_ = value;
    alignment_ = alignment;
    update();
}

// Both the bitmap and the mask are built for one exact size. Qt schedules the repaint after a
// resize itself.
void TCirclePanel::resizeEvent(QResizeEvent*) {
    RebuildGradient();
    UpdateRegion();
}

// X and Y are distances from the corner that Position names. In a panel 185 wide, a picture 16
// wide with X of 5 at the top right starts at 185 - 5 - 16 = 164, leaving 5 pixels beyond it. An
// index outside the list gives an empty rectangle.
QRect TCirclePanel::ImageRect() const {
    const auto& im = image_;
    if (!im.Visible || im.ImageIndex < 0 || im.ImageIndex >= static_cast<int>(im.Images.size())) return {};
    if (im.Position == TCircleImagePosition::cipTile) return {};
    const QSize s = im.Images[im.ImageIndex].size();
    switch (im.Position) {
        case TCircleImagePosition::cipTopLeft: return QRect(QPoint(im.X, im.Y), s);
        case TCircleImagePosition::cipTopRight: return QRect(QPoint(width() - im.X - s.width(), im.Y), s);
        case TCircleImagePosition::cipBottomRight:
            return QRect(QPoint(width() - im.X - s.width(), height() - im.Y - s.height()), s);
        case TCircleImagePosition::cipBottomLeft: return QRect(QPoint(im.X, height() - im.Y - s.height()), s);
        case TCircleImagePosition::cipTile: break;
    }
    return {};
}

// A disabled picture is still drawn, in grey, but takes no hits. A tiled or hidden one has an
// empty rectangle, which contains no point, so its events go to the panel.
bool TCirclePanel::ImageHitTest(QPoint point) const {
    return image_.Enabled && ImageRect().contains(point);
}

void TCirclePanel::PaintBackground(QPainter& p) const {
    p.fillRect(rect(), ToQColor(color_));
    if (gradient_.Enabled && !gradientBitmap_.isNull()) p.drawImage(0, 0, gradientBitmap_);
}

void TCirclePanel::PaintImage(QPainter& p) const {
    const auto& im = image_;
    if (!im.Visible || im.ImageIndex < 0 || im.ImageIndex >= static_cast<int>(im.Images.size())) return;
    QImage picture = im.Images[im.ImageIndex];
    if (!im.Enabled) picture = picture.convertToFormat(QImage::Format_Grayscale8);
    if (im.Position == TCircleImagePosition::cipTile) {
        for (int y = 0; y < height(); y += picture.height())
            for (int x = 0; x < width(); x += picture.width()) p.drawImage(x, y, picture);
        return;
    }
    p.drawImage(ImageRect().topLeft(), picture);
}

// Draws one half of a bevel per call: the curved parts when edges is false, the straight ones when
// it is true. A raised bevel uses the top colour for the upper and left sides and the bottom
// colour for the others; a lowered one swaps them. inset moves the whole outline inwards.
void TCirclePanel::PaintBevel(QPainter& p, TPanelBevel bevel, int inset, bool edges) const {
    if (bevel == TPanelBevel::bvNone || bevelWidth_ <= 0) return;
    const QColor first = ToQColor(bevel == TPanelBevel::bvRaised ? borderTop_ : borderBottom_);
    const QColor second = ToQColor(bevel == TPanelBevel::bvRaised ? borderBottom_ : borderTop_);
    // The pen runs half a bevel width inside the edge, within the w - 1 by h - 1 shape.
    const double half = bevelWidth_ / 2.0;
    // A pen is centred on its path, hence the half width. With a bevel of 1, no inset and a width
    // of 185, the path runs from 0.5 to 183.5 and the stroke ends at 184, the limit of the
    // cornered region.
    const double left = inset + half, top = inset + half;
    const double right = width() - 2 - inset - half + 1, bottom = height() - 2 - inset - half + 1;
    QPen pen(first, bevelWidth_, Qt::SolidLine, Qt::FlatCap);
    if (cornersType_ == TCornersType::ctEllipse) {
        // An ellipse has no straight part, so it is drawn once, in the pass for curves.
        if (edges) return;
        const QRectF box(left, top, right - left, bottom - top);
        p.setPen(pen);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. This half
        // runs from 45 to 225 degrees, the upper left; the next covers the lower right.
        p.drawArc(box, 45 * 16, 180 * 16);
        pen.setColor(second);
        p.setPen(pen);
        p.drawArc(box, 225 * 16, 180 * 16);
        return;
    }
    const bool curved = cornersType_ == TCornersType::ctCorners;
    // The lines stop short by the corner's radius so that they meet the arcs. Without a curve the
    // radius is 0 and the lines run right into the corner.
    auto rx = [&](const TCirclePanelCorner& c) { return curved && c.Enabled ? c.X : 0; };
    auto ry = [&](const TCirclePanelCorner& c) { return curved && c.Enabled ? c.Y : 0; };
    const auto& tl = corners_.TopLeft;
    const auto& tr = corners_.TopRight;
    const auto& bl = corners_.BottomLeft;
    const auto& br = corners_.BottomRight;
    if (edges) {
        p.setPen(pen);
        p.drawLine(QPointF(left, top + ry(tl)), QPointF(left, bottom - ry(bl)));
        p.drawLine(QPointF(left + rx(tl), top), QPointF(right - rx(tr), top));
        pen.setColor(second);
        p.setPen(pen);
        p.drawLine(QPointF(right, top + ry(tr)), QPointF(right, bottom - ry(br)));
        p.drawLine(QPointF(left + rx(bl), bottom), QPointF(right - rx(br), bottom));
        return;
    }
    if (!curved) return;
    auto arc = [&](const TCirclePanelCorner& c, double x, double y, int startDegrees, const QColor& colour) {
        if (!c.Enabled) return;
        pen.setColor(colour);
        p.setPen(pen);
        p.drawArc(QRectF(x, y, 2.0 * c.X, 2.0 * c.Y), startDegrees * 16, 90 * 16);
    };
    // Start angles of 90, 0, 180 and 270 select the quarter that faces each corner. Each box is
    // two radii wide and high, placed so that its outer sides lie on the bevel's path.
    arc(tl, left, top, 90, first);
    arc(tr, right - 2.0 * tr.X, top, 0, first);
    arc(bl, left, bottom - 2.0 * bl.Y, 180, second);
    arc(br, right - 2.0 * br.X, bottom - 2.0 * br.Y, 270, second);
}

void TCirclePanel::PaintCorners(QPainter& p) const {
    PaintBevel(p, bevelOuter_, 0, false);
    PaintBevel(p, bevelInner_, bevelWidth_ + borderWidth_, false);
}

void TCirclePanel::PaintBorders(QPainter& p) const {
    PaintBevel(p, bevelOuter_, 0, true);
    if (cornersType_ == TCornersType::ctDefault && borderWidth_ > 0) {
        // The frame between the bevels, in the panel's colour.
        const int in = bevelOuter_ == TPanelBevel::bvNone ? 0 : bevelWidth_;
        QPen pen(ToQColor(color_), borderWidth_);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        // Without this the rectangle could be filled and hide the background and picture already
        // painted.
        p.setBrush(Qt::NoBrush);
        const double half = borderWidth_ / 2.0;
        p.drawRect(QRectF(in + half, in + half, width() - 2 * in - borderWidth_, height() - 2 * in - borderWidth_));
    }
    PaintBevel(p, bevelInner_, bevelWidth_ + borderWidth_, true);
}

void TCirclePanel::PaintCaption(QPainter& p) const {
    if (caption_.isEmpty()) return;
    const int in = borderWidth_ + bevelWidth_;
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // Vertical centring is added to the given alignment, so a caller passing just Qt::AlignLeft
    // still gets text in the middle of the height.
    p.drawText(rect().adjusted(in, in, -in, -in), static_cast<int>(alignment_ | Qt::AlignVCenter), caption_);
}

QImage TCirclePanel::Render() const {
    // The new image holds undefined pixels until PaintBackground fills it, so that step has to
    // come first.
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    PaintBackground(p);
    PaintImage(p);
    PaintCorners(p);
    PaintBorders(p);
    PaintCaption(p);
    return image;
}

void TCirclePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Render());
}

void TCirclePanel::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    // Remembered until the release, which needs to know where the press began. It is set for any
    // button.
    pressedOnImage_ = ImageHitTest(pt);
    if (pressedOnImage_ && OnImageMouseDown) OnImageMouseDown(pt);
    QWidget::mousePressEvent(event);
}

void TCirclePanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (ImageHitTest(pt) && OnImageMouseMove) OnImageMouseMove(pt);
    QWidget::mouseMoveEvent(event);
}

// OnImageMouseUp fires for any button released on the picture, wherever the press began, and comes
// before a click. A click needs the left button released inside the panel; it counts as a picture
// click only if the press was on the picture too. Otherwise, or when OnImageClick is empty, it
// goes to OnClick.
void TCirclePanel::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    const bool onImage = ImageHitTest(pt);
    if (onImage && OnImageMouseUp) OnImageMouseUp(pt);
    if (event->button() == Qt::LeftButton && rect().contains(pt)) {
        // A click on the picture goes to OnImageClick when that is set.
        if (onImage && pressedOnImage_ && OnImageClick)
            OnImageClick();
        else if (OnClick)
            OnClick();
    }
    pressedOnImage_ = false;
    QWidget::mouseReleaseEvent(event);
}

void TCirclePanel::enterEvent(QEnterEvent* event) {
    if (OnMouseEnter) OnMouseEnter();
    QWidget::enterEvent(event);
}

void TCirclePanel::leaveEvent(QEvent* event) {
    if (OnMouseLeave) OnMouseLeave();
    QWidget::leaveEvent(event);
}

}  // namespace kvt
