#include "platform/ui/canvas.h"

#include <QHash>
#include <QPaintDevice>
#include <QStaticText>
#include <QTextOption>
#include <QTransform>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/ui/qt_color.h"

namespace kvt {

namespace {

// Coordinates beyond this are cut off before they reach the rasterizer, whose
// fixed-point arithmetic does not reach much further; no device is this large.
constexpr int kCoordLimit = 1 << 20;

int Clamp(int v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (std::tolower(ca) != std::tolower(cb)) return false;
    }
    return true;
}

// Cuts a segment with far-off ends to the coordinate limit (Liang-Barsky). False
// when nothing of it lies inside.
bool ClipFarSegment(QPoint& a, QPoint& b) {
    // Compared by range, not by size: the size of the least int has no int.
    auto far = [](QPoint p) {
        return p.x() > kCoordLimit || p.x() < -kCoordLimit || p.y() > kCoordLimit || p.y() < -kCoordLimit;
    };
    if (!far(a) && !far(b)) return true;
    const double x0 = a.x(), y0 = a.y();
    const double dx = static_cast<double>(b.x()) - x0, dy = static_cast<double>(b.y()) - y0;
    double t0 = 0, t1 = 1;
    const double lim = kCoordLimit;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 + lim, lim - x0, y0 + lim, lim - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    const QPoint na(static_cast<int>(std::lround(x0 + t0 * dx)), static_cast<int>(std::lround(y0 + t0 * dy)));
    const QPoint nb(static_cast<int>(std::lround(x0 + t1 * dx)), static_cast<int>(std::lround(y0 + t1 * dy)));
    a = na;
    b = nb;
    return true;
}

void Order(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

}  // namespace

// ---- pen, brush, font ----

void CanvasPen::SetColor(TColor color) {
    if (color_ == color) return;
    color_ = color;
    ++version_;
}

void CanvasPen::SetWidth(int width) {
    if (width_ == width) return;
    width_ = width;
    ++version_;
}

void CanvasPen::SetStyle(PenStyle style) {
    if (style_ == style) return;
    style_ = style;
    ++version_;
}

void CanvasBrush::SetColor(TColor color) {
    if (color_ == color && style_ == BrushStyle::Solid) return;
    color_ = color;
    style_ = BrushStyle::Solid;
    ++version_;
}

void CanvasBrush::SetStyle(BrushStyle style) {
    if (style_ == style) return;
    style_ = style;
    ++version_;
}

void CanvasFont::SetName(std::string_view name) {
    if (name_ == name) return;
    name_.assign(name);
    ++version_;
}

void CanvasFont::SetSize(int points) {
    points = std::max(points, 1);
    if (size_ == points) return;
    size_ = points;
    ++version_;
}

void CanvasFont::SetBold(bool on) {
    if (bold_ == on) return;
    bold_ = on;
    ++version_;
}

void CanvasFont::SetItalic(bool on) {
    if (italic_ == on) return;
    italic_ = on;
    ++version_;
}

void CanvasFont::SetUnderline(bool on) {
    if (underline_ == on) return;
    underline_ = on;
    ++version_;
}

QString MapFontFamily(std::string_view name) {
    if (EqualNoCase(name, "Arial")) return QStringLiteral("Liberation Sans");
    if (EqualNoCase(name, "Times New Roman")) return QStringLiteral("Liberation Serif");
    if (EqualNoCase(name, "Courier New")) return QStringLiteral("Liberation Mono");
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

int PointsToPixels(int points, int dpi) {
    const long long n = static_cast<long long>(points) * dpi;
    const long long px = n >= 0 ? (n + 36) / 72 : -((-n + 36) / 72);
    return static_cast<int>(px);
}

// ---- font cache ----

// A text laid out in a font once: charts write the same labels again and again
// (scale values, level prices, the tools' captions), and laying a text out costs
// far more than drawing its glyphs.
struct CanvasText {
    QStaticText layout;
    int width = 0;
};

struct CanvasFontEntry {
    std::string name;
    int pixels;
    unsigned style;
    QFont font;
    QFontMetrics metrics;
    mutable QHash<QString, CanvasText> texts{};

    // Enough for every label of a few charts; past it the cache starts again.
    static constexpr qsizetype kMaxTexts = 4096;

    const CanvasText& Text(const QString& text) const {
        if (const auto it = texts.constFind(text); it != texts.constEnd()) return *it;
        if (texts.size() >= kMaxTexts) texts.clear();
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.prepare(QTransform(), font);
        return *texts.insert(text, CanvasText{layout, metrics.horizontalAdvance(text)});
    }
};

namespace {

// Fonts are built once per thread and kept for the program's life: building a
// font and its metrics costs far more than the text drawn with it. The cache is
// never destroyed, so no font outlives the toolkit at exit.
std::vector<std::unique_ptr<CanvasFontEntry>>& FontCache() {
    thread_local auto* cache = new std::vector<std::unique_ptr<CanvasFontEntry>>();
    return *cache;
}

}  // namespace

// ---- canvas ----

Canvas::Canvas(QImage& image, int dpi) : Canvas(static_cast<QPaintDevice&>(image), dpi) {}

Canvas::Canvas(QPaintDevice& device, int dpi) : dpi_(dpi > 0 ? dpi : 96) {
    if (device.devType() == QInternal::Image) image_ = static_cast<QImage*>(&device);
    width_ = device.width();
    height_ = device.height();
    SetWriteBounds(QRect(0, 0, width_, height_));
    if (width_ <= 0 || height_ <= 0 || !painter_.begin(&device)) return;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.setLayoutDirection(Qt::LeftToRight);
    if (image_) {
        const QImage::Format f = image_->format();
        if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied) {
            bits_ = image_->bits();  // the painter has detached the image already
            bytesPerLine_ = image_->bytesPerLine();
        }
    }
    gapPen_.setWidth(1);
    gapPen_.setCosmetic(true);
    gapPen_.setCapStyle(Qt::FlatCap);
    textPen_.setWidth(1);
    textPen_.setCosmetic(true);
    textPen_.setColor(ToQColor(textColor_));
}

Canvas::~Canvas() {
    if (painter_.isActive()) painter_.end();
}

void Canvas::SetClipRect(const QRect& rect) {
    if (!painter_.isActive()) return;
    clip_ = rect.normalized();
    if (clip_.isEmpty()) {
        clip_ = QRect();
        painter_.setClipping(false);
        SetWriteBounds(QRect(0, 0, width_, height_));
        return;
    }
    // The painter cuts what it draws at the clip, the direct writes at their bounds:
    // a cut chart costs what a whole one does.
    painter_.setClipRect(clip_);
    SetWriteBounds(clip_.intersected(QRect(0, 0, width_, height_)));
}

void Canvas::SetWriteBounds(const QRect& bounds) {
    if (bounds.isEmpty()) {
        left_ = top_ = 0;
        right_ = bottom_ = -1;
        return;
    }
    left_ = bounds.left();
    top_ = bounds.top();
    right_ = bounds.right();
    bottom_ = bounds.bottom();
}

QPainter& Canvas::Painter() {
    // Whatever is set on the painter (a clip, a transform) must hold for every
    // later pixel too, so nothing is written past it any more.
    bits_ = nullptr;
    painterPen_ = PainterPen::Unknown;
    painterBrush_ = PainterBrush::Unknown;
    painterFontSet_ = false;
    return painter_;
}

namespace {

// The pen patterns, in pixels: on, off, on, off...
const QList<qreal>* PatternOf(PenStyle style) {
    static const QList<qreal> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
        case PenStyle::Dash: return &dash;
        case PenStyle::Dot: return &dot;
        case PenStyle::DashDot: return &dashDot;
        case PenStyle::DashDotDot: return &dashDotDot;
        default: return nullptr;
    }
}

}  // namespace

void Canvas::SyncPen() {
    if (Pen.version_ == penVersion_) return;
    penVersion_ = Pen.version_;
    const int width = std::max(Pen.width_, 1);
    PenStyle style = Pen.style_;
    penClear_ = style == PenStyle::Clear;
    // A patterned pen wider than one pixel draws solid; the chart's wide lines are
    // drawn without gaps.
    if (width > 1 && !penClear_) style = PenStyle::Solid;
    penDashed_ = !penClear_ && style != PenStyle::Solid;
    penStyle_ = style;
    penWidth_ = width;
    penOffset_ = width % 2 == 1 && width > 1 ? 0.5 : 0.0;
    const Rgb rgb = TColorToRgb(Pen.color_);
    penRgb_ = qRgb(rgb.r, rgb.g, rgb.b);
    patternPeriod_ = 1;
    if (const QList<qreal>* pattern = PatternOf(style)) {
        int i = 0;
        for (qsizetype k = 0; k < pattern->size(); ++k)
            for (int j = 0; j < static_cast<int>((*pattern)[k]); ++j)
                patternOn_[static_cast<std::size_t>(i++)] = k % 2 == 0;
        patternPeriod_ = i;
    }
    qpenStale_ = true;
    if (painterPen_ == PainterPen::Line) painterPen_ = PainterPen::Unknown;
}

// The toolkit's pen, built only when the toolkit draws (shapes, other devices).
void Canvas::BuildLinePen() {
    if (!qpenStale_) return;
    qpenStale_ = false;
    QPen pen(QColor::fromRgb(penRgb_));
    if (penWidth_ == 1) {
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    } else {
        pen.setWidth(penWidth_);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    if (const QList<qreal>* pattern = PatternOf(penStyle_)) pen.setDashPattern(*pattern);
    linePen_ = pen;
}

void Canvas::SyncBrush() {
    if (Brush.version_ == brushVersion_) return;
    brushVersion_ = Brush.version_;
    const Rgb rgb = TColorToRgb(Brush.color_);
    brushRgb_ = qRgb(rgb.r, rgb.g, rgb.b);
    brushColor_ = QColor::fromRgb(brushRgb_);
    qbrushStale_ = true;
    if (painterBrush_ == PainterBrush::Brush) painterBrush_ = PainterBrush::Unknown;
    if (painterPen_ == PainterPen::Gap) painterPen_ = PainterPen::Unknown;
}

void Canvas::SyncFont() {
    if (Font.version_ == fontVersion_ && font_) return;
    fontVersion_ = Font.version_;
    const int pixels = PointsToPixels(Font.size_, dpi_);
    const unsigned style = (Font.bold_ ? 1u : 0u) | (Font.italic_ ? 2u : 0u) | (Font.underline_ ? 4u : 0u);
    auto& cache = FontCache();
    for (const auto& entry : cache) {
        if (entry->pixels == pixels && entry->style == style && entry->name == Font.name_) {
            if (font_ != entry.get()) painterFontSet_ = false;
            font_ = entry.get();
            return;
        }
    }
    QFont font(MapFontFamily(Font.name_));
    font.setPixelSize(std::max(pixels, 1));
    font.setBold(Font.bold_);
    font.setItalic(Font.italic_);
    font.setUnderline(Font.underline_);
    // Crisp, fully hinted glyphs on whole pixels, without kerning: the chart's
    // label positions are counted with those widths.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    QFontMetrics metrics(font);
    cache.push_back(std::make_unique<CanvasFontEntry>(CanvasFontEntry{Font.name_, pixels, style, font, metrics}));
    font_ = cache.back().get();
    painterFontSet_ = false;
}

void Canvas::UsePen(PainterPen which) {
    if (painterPen_ == which) return;
    switch (which) {
        case PainterPen::Line:
            BuildLinePen();
            painter_.setPen(linePen_);
            break;
        case PainterPen::Gap:
            gapPen_.setColor(brushColor_);
            painter_.setPen(gapPen_);
            break;
        case PainterPen::None: painter_.setPen(Qt::NoPen); break;
        default: return;
    }
    painterPen_ = which;
}

void Canvas::UseShapeBrush(bool fill) {
    const PainterBrush want = fill && Brush.style_ == BrushStyle::Solid ? PainterBrush::Brush : PainterBrush::None;
    if (painterBrush_ == want) return;
    if (want == PainterBrush::Brush) {
        if (qbrushStale_) {
            shapeBrush_ = QBrush(brushColor_);
            qbrushStale_ = false;
        }
        painter_.setBrush(shapeBrush_);
    } else
        painter_.setBrush(Qt::NoBrush);
    painterBrush_ = want;
}

// Outline and inside of a shape. A patterned outline over a solid brush is drawn
// twice: first solid in the brush colour (its gaps), then the pattern.
template <class DrawFn>
void Canvas::DrawShape(bool fill, DrawFn&& draw) {
    SyncPen();
    SyncBrush();
    if (Dashed()) {
        UsePen(PainterPen::Gap);
        UseShapeBrush(fill);
        draw();
        UseShapeBrush(false);
        UsePen(PainterPen::Line);
        draw();
        return;
    }
    UsePen(penClear_ ? PainterPen::None : PainterPen::Line);
    UseShapeBrush(fill);
    draw();
}

// ---- lines ----

void Canvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

void Canvas::LineTo(int x, int y) {
    const QPoint from = penPos_;
    penPos_ = QPoint(x, y);
    StrokeSegment(from, penPos_);
}

void Canvas::StrokeSegment(QPoint from, QPoint to) {
    if (!painter_.isActive()) return;
    SyncPen();
    if (penClear_) return;
    if (!ClipFarSegment(from, to)) return;
    if (penWidth_ == 1) {
        if (from == to) return;  // a one-pixel line without length paints nothing
        SyncBrush();
        if (bits_) {
            DirectLine(from, to);
            return;
        }
        // The rasterizer leaves out whichever end lies further right (or down);
        // the end to leave out is the one the line goes to. A line drawn left- or
        // upwards is slid one step back along itself, which moves the left-out
        // pixel from its start to its end (to within a rounding at the ends).
        const int dx = to.x() - from.x(), dy = to.y() - from.y();
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        QLineF line(from, to);
        if (xMajor ? dx < 0 : dy < 0) {
            const double major = xMajor ? std::abs(dx) : std::abs(dy);
            const double sx = -dx / major, sy = -dy / major;
            line = QLineF(from.x() + sx, from.y() + sy, to.x() + sx, to.y() + sy);
        }
        if (Dashed()) {
            UsePen(PainterPen::Gap);
            painter_.drawLine(line);
        }
        UsePen(PainterPen::Line);
        painter_.drawLine(line);
        return;
    }
    if (bits_ && penWidth_ <= kMaxStampWidth) {
        DirectWideLine(from, to);
        return;
    }
    UsePen(PainterPen::Line);
    const double o = penOffset_;
    painter_.drawLine(QLineF(from.x() + o, from.y() + o, to.x() + o, to.y() + o));
}

namespace {

// floor(n / d) for d > 0.
long long FloorDiv(long long n, long long d) {
    long long q = n / d;
    if (n % d != 0 && n < 0) --q;
    return q;
}

// The pixels a round pen end covers: a disc as wide as the pen, centred on a
// pixel for odd widths and on a pixel corner for even ones. For each offset k
// across (from -(width / 2)), the first and last offset along.
struct Stamp {
    int first = 0;
    std::array<std::pair<int, int>, kMaxStampWidth> extent{};
};

const Stamp& StampFor(int width) {
    static const auto stamps = [] {
        std::array<Stamp, kMaxStampWidth + 1> all{};
        for (int w = 1; w <= kMaxStampWidth; ++w) {
            Stamp& s = all[static_cast<std::size_t>(w)];
            s.first = -(w / 2);
            const double centre = w % 2 == 0 ? 0.5 : 0.0, r2 = w * w / 4.0;
            for (int k = 0; k < w; ++k) {
                const double a = s.first + k + centre;
                int lo = 0, hi = -1;
                for (int j = 0; j < w; ++j) {
                    const double b = s.first + j + centre;
                    if (a * a + b * b < r2 || w == 1) {
                        if (hi < lo) lo = s.first + j;
                        hi = s.first + j;
                    }
                }
                s.extent[static_cast<std::size_t>(k)] = {lo, hi};
            }
        }
        return all;
    }();
    return stamps[static_cast<std::size_t>(width)];
}

}  // namespace

void Canvas::FillRow(int y, int x0, int x1, QRgb color) {
    if (y < top_ || y > bottom_) return;
    x0 = std::max(x0, left_);
    x1 = std::min(x1, right_);
    if (x0 > x1) return;
    std::fill_n(reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_) + x0, x1 - x0 + 1, color);
}

void Canvas::FillColumn(int x, int y0, int y1, QRgb color) {
    if (x < left_ || x > right_) return;
    y0 = std::max(y0, top_);
    y1 = std::min(y1, bottom_);
    for (int y = y0; y <= y1; ++y) reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x] = color;
}

// Walks the pixels of the line from `from` to `to` (the end included or not),
// giving each pixel and its distance from `from` along the major axis. The minor
// coordinate of each pixel is the line's exact value rounded (halves down), taken
// from the end with the smaller major coordinate, so that a line covers the same
// pixels in either direction. Only pixels within margin of the write bounds are walked.
template <class PlotFn>
void Canvas::WalkLine(QPoint from, QPoint to, bool withEnd, int margin, PlotFn&& plot) const {
    const long long dx = static_cast<long long>(to.x()) - from.x(), dy = static_cast<long long>(to.y()) - from.y();
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long majorDelta = xMajor ? dx : dy;
    const long long length = std::llabs(majorDelta);
    const int step = majorDelta > 0 ? 1 : -1;
    const int a = xMajor ? from.x() : from.y();
    const int last = (xMajor ? to.x() : to.y()) - (withEnd ? 0 : step);
    if (!withEnd && length == 0) return;
    const int lo = std::max(std::min(a, last), (xMajor ? left_ : top_) - margin);
    const int hi = std::min(std::max(a, last), (xMajor ? right_ : bottom_) + margin);
    const QPoint& p = majorDelta > 0 ? from : to;  // the end with the smaller major coordinate
    const long long pMajor = xMajor ? p.x() : p.y();
    const long long pMinor = xMajor ? p.y() : p.x();
    const long long minorDelta = (xMajor ? dy : dx) * (majorDelta > 0 ? 1 : -1);
    const int minorLo = (xMajor ? top_ : left_) - margin, minorHi = (xMajor ? bottom_ : right_) + margin;
    for (int m = lo; m <= hi; ++m) {
        const long long n = minorDelta == 0 ? 0 : FloorDiv(2 * (m - pMajor) * minorDelta + length - 1, 2 * length);
        const long long minor = pMinor + n;
        if (minor < minorLo || minor > minorHi) continue;
        const int x = xMajor ? m : static_cast<int>(minor);
        const int y = xMajor ? static_cast<int>(minor) : m;
        plot(x, y, std::llabs(static_cast<long long>(m) - a));
    }
}

// A patterned one-pixel column from y0 towards y1 (y1 left out), the pattern
// counted from y0; gaps in the gap colour, or left alone.
void Canvas::DashedColumn(int x, int y0, int y1, QRgb ink, bool gaps, QRgb gap) {
    if (x < left_ || x > right_ || y0 == y1) return;
    const int step = y1 > y0 ? 1 : -1;
    const int last = y1 - step;
    const int lo = std::max(std::min(y0, last), top_), hi = std::min(std::max(y0, last), bottom_);
    if (lo > hi) return;
    // The pattern position of the first pixel walked (the end nearer the top).
    const long long startAlong = std::llabs(static_cast<long long>(lo) - y0);
    int index = static_cast<int>(startAlong % patternPeriod_);
    const int move = step > 0 ? 1 : patternPeriod_ - 1;  // along grows downwards, or shrinks
    for (int y = lo; y <= hi; ++y) {
        if (patternOn_[static_cast<std::size_t>(index)])
            reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x] = ink;
        else if (gaps)
            reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x] = gap;
        index += move;
        if (index >= patternPeriod_) index -= patternPeriod_;
    }
}

// A one-pixel line written straight into the image, leaving out `to`. Patterns
// count from `from`.
void Canvas::DirectLine(QPoint from, QPoint to) {
    const QRgb ink = penRgb_;
    if (!penDashed_) {
        if (from.y() == to.y()) {
            const int step = to.x() > from.x() ? 1 : -1;
            FillRow(from.y(), std::min(from.x(), to.x() - step), std::max(from.x(), to.x() - step), ink);
            return;
        }
        if (from.x() == to.x()) {
            const int step = to.y() > from.y() ? 1 : -1;
            FillColumn(from.x(), std::min(from.y(), to.y() - step), std::max(from.y(), to.y() - step), ink);
            return;
        }
    }
    const bool gaps = penDashed_ && Brush.style_ == BrushStyle::Solid;
    const QRgb gap = brushRgb_;
    if (from.x() == to.x()) {
        // A patterned vertical line (grid and tool lines over the chart's height):
        // the pattern counted on along the column, without a division per pixel.
        DashedColumn(from.x(), from.y(), to.y(), ink, gaps, gap);
        return;
    }
    WalkLine(from, to, false, 0, [&](int x, int y, long long along) {
        if (!Writable(x, y)) return;
        QRgb color = ink;
        if (penDashed_ && !patternOn_[static_cast<std::size_t>(along % patternPeriod_)]) {
            if (!gaps) return;
            color = gap;
        }
        reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x] = color;
    });
}

// A line wider than one pixel written straight into the image: the pen's round
// end stamped along the line, both ends included.
void Canvas::DirectWideLine(QPoint from, QPoint to) {
    if (from == to) return;
    const Stamp& s = StampFor(penWidth_);
    const QRgb ink = penRgb_;
    if (from.y() == to.y() || from.x() == to.x()) {
        const bool horizontal = from.y() == to.y();
        const int a = horizontal ? std::min(from.x(), to.x()) : std::min(from.y(), to.y());
        const int b = horizontal ? std::max(from.x(), to.x()) : std::max(from.y(), to.y());
        for (int k = 0; k < penWidth_; ++k) {
            const auto [lo, hi] = s.extent[static_cast<std::size_t>(k)];
            if (horizontal)
                FillRow(from.y() + s.first + k, a + lo, b + hi, ink);
            else
                FillColumn(from.x() + s.first + k, a + lo, b + hi, ink);
        }
        return;
    }
    WalkLine(from, to, true, penWidth_, [&](int x, int y, long long) {
        for (int k = 0; k < penWidth_; ++k) {
            const auto [lo, hi] = s.extent[static_cast<std::size_t>(k)];
            FillColumn(x + s.first + k, y + lo, y + hi, ink);
        }
    });
}

void Canvas::Polyline(std::span<const QPoint> points) {
    if (!painter_.isActive() || points.size() < 2) return;
    SyncPen();
    if (penClear_) return;
    const auto n = static_cast<int>(points.size());
    if (penWidth_ == 1) {
        for (std::size_t i = 1; i < points.size(); ++i) StrokeSegment(points[i - 1], points[i]);
        return;
    }
    scratch_.clear();
    for (const QPoint& p : points) scratch_.emplace_back(p.x() + penOffset_, p.y() + penOffset_);
    UsePen(PainterPen::Line);
    painter_.drawPolyline(scratch_.data(), n);
}

// ---- shapes ----

void Canvas::Rectangle(int left, int top, int right, int bottom) {
    if (!painter_.isActive()) return;
    Order(left, right);
    Order(top, bottom);
    left = Clamp(left), right = Clamp(right), top = Clamp(top), bottom = Clamp(bottom);
    SyncPen();
    SyncBrush();
    if (penClear_) {
        // Without an outline the fill is one pixel less each way, as the chart's
        // boxes are measured.
        if (Brush.style_ == BrushStyle::Solid && right - left > 1 && bottom - top > 1)
            painter_.fillRect(QRect(left, top, right - left - 1, bottom - top - 1), brushColor_);
        return;
    }
    if (right - left < 1 || bottom - top < 1) return;
    if (penWidth_ == 1) {
        const QRect r(left, top, right - left - 1, bottom - top - 1);
        DrawShape(true, [&] { painter_.drawRect(r); });
    } else {
        const double o = penOffset_;
        const QRectF r(left + o, top + o, right - left - 1, bottom - top - 1);
        DrawShape(true, [&] { painter_.drawRect(r); });
    }
}

void Canvas::Ellipse(int left, int top, int right, int bottom) {
    if (!painter_.isActive()) return;
    Order(left, right);
    Order(top, bottom);
    left = Clamp(left), right = Clamp(right), top = Clamp(top), bottom = Clamp(bottom);
    if (right - left < 1 || bottom - top < 1) return;
    SyncPen();
    if (penWidth_ == 1 || penClear_) {
        const QRect r(left, top, right - left - 1, bottom - top - 1);
        DrawShape(true, [&] { painter_.drawEllipse(r); });
    } else {
        const double o = penOffset_;
        const QRectF r(left + o, top + o, right - left - 1, bottom - top - 1);
        DrawShape(true, [&] { painter_.drawEllipse(r); });
    }
}

void Canvas::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    if (!painter_.isActive()) return;
    Order(left, right);
    Order(top, bottom);
    // The radials start at the centre of the rectangle as given.
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    // Angles as the painter counts them: from three o'clock, counter-clockwise on
    // the screen (whose y grows downwards).
    const auto angle = [&](int x, int y) { return std::atan2(cy - y, x - cx) * 180.0 / M_PI; };
    const double start = angle(x1, y1);
    double span = angle(x2, y2) - start;
    while (span <= 1e-9) span += 360.0;
    left = Clamp(left), right = Clamp(right), top = Clamp(top), bottom = Clamp(bottom);
    if (right - left < 1 || bottom - top < 1) return;
    SyncPen();
    const int a = static_cast<int>(std::lround(start * 16)), n = static_cast<int>(std::lround(span * 16));
    if (penWidth_ == 1 || penClear_) {
        const QRect r(left, top, right - left - 1, bottom - top - 1);
        DrawShape(true, [&] { painter_.drawPie(r, a, n); });
    } else {
        const double o = penOffset_;
        const QRectF r(left + o, top + o, right - left - 1, bottom - top - 1);
        DrawShape(true, [&] { painter_.drawPie(r, a, n); });
    }
}

void Canvas::Polygon(std::span<const QPoint> points) {
    if (!painter_.isActive() || points.size() < 2) return;
    const auto n = static_cast<int>(points.size());
    SyncPen();
    if (penClear_) {
        DrawShape(true, [&] { painter_.drawPolygon(points.data(), n, Qt::OddEvenFill); });
        return;
    }
    if (penWidth_ == 1) {
        // The inside first, then the edges as lines from vertex to vertex, so that
        // every vertex is painted as a one-pixel outline paints it.
        SyncBrush();
        if (Brush.style_ == BrushStyle::Solid) {
            UsePen(PainterPen::None);
            UseShapeBrush(true);
            painter_.drawPolygon(points.data(), n, Qt::OddEvenFill);
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            StrokeSegment(points[i], points[(i + 1) % points.size()]);
        return;
    }
    scratch_.clear();
    for (const QPoint& p : points) scratch_.emplace_back(p.x() + penOffset_, p.y() + penOffset_);
    DrawShape(true, [&] { painter_.drawPolygon(scratch_.data(), n, Qt::OddEvenFill); });
}

// ---- brush only ----

void Canvas::FillRect(int left, int top, int right, int bottom) {
    if (!painter_.isActive() || Brush.style_ == BrushStyle::Clear) return;
    Order(left, right);
    Order(top, bottom);
    left = std::max(left, -1), top = std::max(top, -1);
    right = std::min(right, width_ + 1), bottom = std::min(bottom, height_ + 1);
    if (right <= left || bottom <= top) return;
    SyncBrush();
    if (bits_) {
        for (int y = top; y < bottom; ++y) FillRow(y, left, right - 1, brushRgb_);
        return;
    }
    painter_.fillRect(QRect(left, top, right - left, bottom - top), brushColor_);
}

void Canvas::FrameRect(int left, int top, int right, int bottom) {
    if (!painter_.isActive() || Brush.style_ == BrushStyle::Clear) return;
    Order(left, right);
    Order(top, bottom);
    left = Clamp(left), right = Clamp(right), top = Clamp(top), bottom = Clamp(bottom);
    if (right <= left || bottom <= top) return;
    SyncBrush();
    const int w = right - left, h = bottom - top;
    painter_.fillRect(QRect(left, top, w, 1), brushColor_);
    painter_.fillRect(QRect(left, bottom - 1, w, 1), brushColor_);
    painter_.fillRect(QRect(left, top, 1, h), brushColor_);
    painter_.fillRect(QRect(right - 1, top, 1, h), brushColor_);
}

// ---- text ----

void Canvas::TextOut(int x, int y, std::string_view text) {
    if (text.empty()) return;
    TextOut(x, y, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void Canvas::TextOut(int x, int y, const QString& text) {
    if (!painter_.isActive() || text.isEmpty()) return;
    SyncFont();
    const QFontMetrics& fm = font_->metrics;
    const CanvasText& laid = font_->Text(text);
    const QRect cell(x, y, laid.width, fm.height());
    if (!clip_.isNull() && !clip_.contains(cell)) return;
    if (CanvasTextLog) CanvasTextLog->push_back({image_, cell, text, Font.name_, Font.size_, Font.color_});
    if (Brush.style_ == BrushStyle::Solid) {
        SyncBrush();
        painter_.fillRect(cell, brushColor_);
    }
    if (!painterFontSet_) {
        painter_.setFont(font_->font);
        painterFontSet_ = true;
    }
    if (painterPen_ != PainterPen::Text || textColor_ != Font.color_) {
        if (textColor_ != Font.color_) {
            textColor_ = Font.color_;
            textPen_.setColor(ToQColor(textColor_));
        }
        painter_.setPen(textPen_);
        painterPen_ = PainterPen::Text;
    }
    painter_.drawStaticText(QPoint(x, y), laid.layout);
}

int Canvas::TextWidth(std::string_view text) {
    if (text.empty()) return 0;
    return TextWidth(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int Canvas::TextWidth(const QString& text) {
    if (CanvasMeasureCount) ++*CanvasMeasureCount;
    SyncFont();
    return font_->Text(text).width;
}

int Canvas::TextHeight(std::string_view) {
    SyncFont();
    return font_->metrics.height();
}

int Canvas::FontAscent() {
    SyncFont();
    return font_->metrics.ascent();
}

// ---- pixels and images ----

TColor Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clInvalid;
    if (bits_) {
        QRgb p = reinterpret_cast<const QRgb*>(bits_ + y * bytesPerLine_)[x];
        if (image_->format() == QImage::Format_ARGB32_Premultiplied) p = qUnpremultiply(p);
        return MakeTColor(qRed(p), qGreen(p), qBlue(p));
    }
    if (image_) {
        const QRgb p = image_->pixel(x, y);
        return MakeTColor(qRed(p), qGreen(p), qBlue(p));
    }
    return clInvalid;
}

void Canvas::SetPixel(int x, int y, TColor color) {
    if (!painter_.isActive() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (bits_) {
        if (!Writable(x, y)) return;
        const Rgb rgb = TColorToRgb(color);
        reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x] = qRgb(rgb.r, rgb.g, rgb.b);
        return;
    }
    painter_.fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void Canvas::Draw(int x, int y, const QImage& image) {
    if (!painter_.isActive() || image.isNull()) return;
    painter_.drawImage(QPoint(x, y), image);
}

void Canvas::StretchDraw(int left, int top, int right, int bottom, const QImage& image) {
    if (!painter_.isActive() || image.isNull() || right <= left || bottom <= top) return;
    painter_.drawImage(QRect(left, top, right - left, bottom - top), image);
}

void Canvas::CopyRect(int left, int top, int right, int bottom, const QImage& source, int sourceLeft,
                      int sourceTop, int sourceRight, int sourceBottom) {
    if (!painter_.isActive() || source.isNull() || right <= left || bottom <= top || sourceRight <= sourceLeft ||
        sourceBottom <= sourceTop)
        return;
    painter_.drawImage(QRect(left, top, right - left, bottom - top), source,
                       QRect(sourceLeft, sourceTop, sourceRight - sourceLeft, sourceBottom - sourceTop));
}

}  // namespace kvt
