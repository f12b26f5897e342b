#pragma once
// The drawing surface of the charts: a pen, a brush and a font with the rules of
// the Windows canvas the charts were designed on, over QPainter. Pixel positions
// in the painters are given in those rules, so they hold here:
//   - nothing is antialiased, text included;
//   - a one-pixel line leaves out its end pixel (LineTo draws up to, not onto,
//     the point); wider lines have round ends and cover both points;
//   - Rectangle, FillRect, FrameRect and Ellipse leave out the right column and
//     the bottom row of the rectangle they are given;
//   - text is placed by the top-left corner of its cell (ascent included) and
//     its cell is first filled with the brush colour unless the brush is clear;
//   - the gaps of a dashed or dotted line are filled with the brush colour unless
//     the brush is clear; a dashed or dotted pen wider than one pixel draws solid;
//   - font sizes are points at the canvas's DPI (96 for images, whatever the
//     screen), "Arial" is Liberation Sans (same metrics, has Hebrew);
//   - text is laid out with a left-to-right base direction (callers arrange mixed
//     Hebrew and Latin runs themselves);
//   - colours are TColor values ($00BBGGRR or a system colour), converted here.
// The canvas keeps one painter open on its device for its whole life. Pen, brush
// and font changes are applied lazily, only when something is drawn and only when
// they changed; fonts are cached per thread; on a 32-bit image lines, rectangle
// fills and pixels are written straight into the image. A chart of a few
// thousand calls so costs a few milliseconds.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/tcolor.h"

namespace kvt {

// Pens up to this width are drawn by the canvas itself on 32-bit images.
inline constexpr int kMaxStampWidth = 8;

// What Pixel returns for a point outside the canvas or a device that cannot be read.
inline constexpr TColor clInvalid = static_cast<TColor>(0xFFFFFFFF);

enum class PenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class BrushStyle : std::uint8_t { Solid, Clear };

class Canvas;
struct CanvasFontEntry;  // a cached font with its metrics

// A text as a canvas wrote it: the image it went on (null for another device), the
// cell it took (its brush-filled box: the text's width by the font's height), the
// text and the font's name, size (points) and colour it was written in.
struct CanvasTextRecord {
    const QImage* Image = nullptr;
    QRect Cell;
    QString Text;
    std::string FontName;
    int FontSize = 0;
    TColor Color = 0;
};
// While set, every canvas appends each text it writes here, so that a test can
// read back where a painting put its labels. GUI thread only.
inline std::vector<CanvasTextRecord>* CanvasTextLog = nullptr;
// While set, every canvas counts here each text it measures, so that a test can
// tell how much work a painting did. GUI thread only.
inline std::int64_t* CanvasMeasureCount = nullptr;

class CanvasPen {
public:
    TColor Color() const { return color_; }
    int Width() const { return width_; }
    PenStyle Style() const { return style_; }
    void SetColor(TColor color);
    // Widths below 1 draw one pixel wide.
    void SetWidth(int width);
    void SetStyle(PenStyle style);

private:
    friend class Canvas;
    TColor color_ = clBlack;
    int width_ = 1;
    PenStyle style_ = PenStyle::Solid;
    std::uint32_t version_ = 1;
};

class CanvasBrush {
public:
    TColor Color() const { return color_; }
    BrushStyle Style() const { return style_; }
    // Giving a clear brush a colour makes it solid: the painters set a colour and
    // expect it filled.
    void SetColor(TColor color);
    void SetStyle(BrushStyle style);

private:
    friend class Canvas;
    TColor color_ = clWhite;
    BrushStyle style_ = BrushStyle::Solid;
    std::uint32_t version_ = 1;
};

class CanvasFont {
public:
    const std::string& Name() const { return name_; }
    int Size() const { return size_; }  // points
    TColor Color() const { return color_; }
    bool Bold() const { return bold_; }
    bool Italic() const { return italic_; }
    bool Underline() const { return underline_; }
    void SetName(std::string_view name);
    // Sizes below 1 point are taken as 1.
    void SetSize(int points);
    void SetColor(TColor color) { color_ = color; }
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);

private:
    friend class Canvas;
    std::string name_ = "Arial";
    int size_ = 8;
    TColor color_ = clBlack;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    std::uint32_t version_ = 1;
};

// The family that stands for a font name the settings and painters use: "Arial" is Liberation
// Sans, "Times New Roman" Liberation Serif, "Courier New" Liberation Mono (names
// compared without regard to case); other names are passed on as they are.
QString MapFontFamily(std::string_view name);

// A font size in points as pixels at dpi, rounded to the nearest (halves away
// from zero), the size the chart layouts count with: 8 points at 96 DPI are 11 pixels.
int PointsToPixels(int points, int dpi);

class Canvas {
public:
    // Paints on an image (read back by Pixel) or any other device (a printer);
    // dpi turns font points into device pixels.
    explicit Canvas(QImage& image, int dpi = 96);
    explicit Canvas(QPaintDevice& device, int dpi);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CanvasPen Pen;      // black, 1 pixel, solid
    CanvasBrush Brush;  // white, solid
    CanvasFont Font;    // "Arial", 8 points, black

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Dpi() const { return dpi_; }
    // The image painted on, or null for another device.
    QImage* Image() const { return image_; }

    // ---- lines (pen) ----
    void MoveTo(int x, int y);
    // From the pen position to (x, y), leaving out (x, y) when one pixel wide; the
    // pen position becomes (x, y).
    void LineTo(int x, int y);
    QPoint PenPos() const { return penPos_; }
    // Lines through the points; the last point is left out as by LineTo. The pen
    // position does not change.
    void Polyline(std::span<const QPoint> points);

    // ---- shapes (outline with the pen, inside with the brush) ----
    // Covers left..right-1, top..bottom-1; with a clear pen only the inside is
    // filled, which is one pixel less each way. Corners may come in either order.
    void Rectangle(int left, int top, int right, int bottom);
    // The ellipse inside the same rectangle as Rectangle's.
    void Ellipse(int left, int top, int right, int bottom);
    // Closed, the inside filled by the even-odd rule.
    void Polygon(std::span<const QPoint> points);
    // A wedge of the ellipse inside the same rectangle as Ellipse's: from the radial
    // through (x1, y1) counter-clockwise to the radial through (x2, y2), outlined
    // with the pen and filled with the brush; the same direction twice gives the
    // whole ellipse.
    void Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);

    // ---- brush only ----
    // Fills left..right-1, top..bottom-1 with the brush colour (nothing when clear).
    void FillRect(int left, int top, int right, int bottom);
    // A one-pixel frame just inside the rectangle, in the brush colour.
    void FrameRect(int left, int top, int right, int bottom);

    // ---- text (font; the brush fills the cell) ----
    // Text is UTF-8.
    void TextOut(int x, int y, std::string_view text);
    void TextOut(int x, int y, const QString& text);
    void TextOut(int x, int y, const char* text) { TextOut(x, y, std::string_view(text)); }
    void TextOut(int x, int y, const std::string& text) { TextOut(x, y, std::string_view(text)); }
    int TextWidth(std::string_view text);
    int TextWidth(const QString& text);
    int TextWidth(const char* text) { return TextWidth(std::string_view(text)); }
    int TextWidth(const std::string& text) { return TextWidth(std::string_view(text)); }
    // The cell height of the current font (ascent + descent), as for any text.
    int TextHeight(std::string_view text = {});
    int FontAscent();

    // ---- pixels and images ----
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    void Draw(int x, int y, const QImage& image);
    // The image scaled into left..right-1, top..bottom-1 (no smoothing).
    void StretchDraw(int left, int top, int right, int bottom, const QImage& image);
    // The source rectangle of an image into the destination rectangle, scaled when
    // their sizes differ.
    void CopyRect(int left, int top, int right, int bottom, const QImage& source, int sourceLeft,
                  int sourceTop, int sourceRight, int sourceBottom);

    // ---- clipping ----
    // Until cleared (an empty rectangle), lines, shapes, fills and pixels are cut at
    // the rectangle, and a text whose cell does not lie wholly inside it is left
    // out whole: a label is read whole or not at all. What the canvas writes
    // straight into an image is bounded by the clip, so a clip costs nothing.
    void SetClipRect(const QRect& rect);
    QRect ClipRect() const { return clip_; }

    // The painter underneath, for what the canvas does not cover (clipping,
    // printing). The canvas sets its pen, brush and font again before its next
    // drawing.
    QPainter& Painter();

private:
    enum class PainterPen : std::uint8_t { Unknown, Line, Gap, Text, None };
    enum class PainterBrush : std::uint8_t { Unknown, Brush, None };
    void Begin(QPaintDevice& device);
    void SyncPen();
    void SyncBrush();
    void SyncFont();
    void UsePen(PainterPen which);
    void UseShapeBrush(bool fill);
    bool Dashed() const { return penDashed_ && Brush.style_ == BrushStyle::Solid; }
    void StrokeSegment(QPoint from, QPoint to);
    void DirectLine(QPoint from, QPoint to);
    void DirectWideLine(QPoint from, QPoint to);
    template <class PlotFn>
    void WalkLine(QPoint from, QPoint to, bool withEnd, int margin, PlotFn&& plot) const;
    // The pixels the direct writes may touch: the image, cut at the clip.
    void SetWriteBounds(const QRect& bounds);
    bool Writable(int x, int y) const { return x >= left_ && x <= right_ && y >= top_ && y <= bottom_; }
    void FillRow(int y, int x0, int x1, QRgb color);
    void FillColumn(int x, int y0, int y1, QRgb color);
    void DashedColumn(int x, int y0, int y1, QRgb ink, bool gaps, QRgb gap);
    void BuildLinePen();
    template <class Draw>
    void DrawShape(bool fill, Draw&& draw);

    QPainter painter_;
    QImage* image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int dpi_ = 96;
    // Direct access to a 32-bit image, until the painter is handed out.
    std::uint8_t* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    QRect clip_;
    // The bounds of the direct writes, inclusive (empty when right_ < left_).
    int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;

    QPoint penPos_;

    // The pen as applied: a cosmetic pen for one pixel, a round-ended one wider.
    std::uint32_t penVersion_ = 0;
    QPen linePen_;
    QPen gapPen_;
    int penWidth_ = 1;
    double penOffset_ = 0;  // odd widths are centred on the pixel
    bool penClear_ = false;
    bool penDashed_ = false;
    PenStyle penStyle_ = PenStyle::Solid;  // as drawn
    QRgb penRgb_ = 0;
    bool qpenStale_ = true;
    std::array<bool, 24> patternOn_{};
    int patternPeriod_ = 1;
    std::uint32_t brushVersion_ = 0;
    QRgb brushRgb_ = 0;
    QColor brushColor_;
    QBrush shapeBrush_;
    bool qbrushStale_ = true;
    PainterPen painterPen_ = PainterPen::Unknown;
    PainterBrush painterBrush_ = PainterBrush::Unknown;

    std::uint32_t fontVersion_ = 0;
    const CanvasFontEntry* font_ = nullptr;
    bool painterFontSet_ = false;
    QPen textPen_;
    TColor textColor_ = clBlack;

    std::vector<QPointF> scratch_;
};

}  // namespace kvt
