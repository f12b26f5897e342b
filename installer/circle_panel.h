#pragma once
// A panel with curved corners (or an ellipse), a gradient background, bevels, a
// caption and an optional picture at a corner or tiled. The folder dialog's button
// bar is one. The window is clipped to the panel's shape.
#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "platform/sys/tcolor.h"

namespace kvt {

inline constexpr TColor clBtnShadow = static_cast<TColor>(0x80000010);
inline constexpr TColor clBtnHighlight = static_cast<TColor>(0x80000014);

enum class TCornersType { ctDefault, ctCorners, ctEllipse };
enum class TCircleImagePosition { cipTopLeft, cipTopRight, cipBottomRight, cipBottomLeft, cipTile };
enum class TCircleGradientStyle { cgsLeft, cgsRight, cgsTop, cgsBottom, cgsLeftRight, cgsTopBottom };
enum class TPanelBevel { bvNone, bvLowered, bvRaised };

struct TCirclePanelCorner {
    int X = 10, Y = 10;
    bool Enabled = true;
    bool operator==(const TCirclePanelCorner&) const = default;
};
// TopLeft, TopRight, BottomLeft, BottomRight.
struct TCirclePanelCorners {
    TCirclePanelCorner TopLeft, TopRight, BottomLeft, BottomRight;
    bool operator==(const TCirclePanelCorners&) const = default;
};

struct TCirclePanelImage {
    std::vector<QImage> Images;  // the image list, all pictures of one size
    int ImageIndex = -1;
    int X = 5, Y = 4;
    bool Enabled = true;
    bool Visible = true;
    TCircleImagePosition Position = TCircleImagePosition::cipTopLeft;
};

inline constexpr int MaxBands = 200;

struct TCircleGradient {
    TColor ColorStart = clBtnShadow;
    TColor ColorEnd = clBtnFace;
    TCircleGradientStyle Style = TCircleGradientStyle::cgsLeft;
    int Size = 0;
    bool Enabled = false;
    bool operator==(const TCircleGradient&) const = default;
};

// The number of gradient bands for a panel of w by h: the width (left, right),
// the height (top, bottom) or half of them; a Size above 1 replaces it; above 200
// it becomes n div (n div 200 + 1) + 1.
int GradientBandCount(const TCircleGradient& g, int w, int h);
// Band k of n: each channel start + (end - start) x k / (n - 1), rounded to the nearest.
std::vector<TColor> GradientBandColors(TColor start, TColor end, int n);
// The thickness of one band: the extent (Size when 2 or more, else the width,
// height or half of them) div (n - 1).
int GradientBandThickness(const TCircleGradient& g, int w, int h, int n);
// The background with its bands laid (filled with color first).
QImage BuildGradientBitmap(const TCircleGradient& g, TColor color, int w, int h);
// The window's shape.
QRegion PanelRegion(TCornersType type, const TCirclePanelCorners& corners, int w, int h);

class TCirclePanel : public QWidget {
public:
    explicit TCirclePanel(QWidget* parent = nullptr);

    TCornersType CornersType() const { return cornersType_; }
    void SetCornersType(TCornersType value);
    const TCirclePanelCorners& Corners() const { return corners_; }
    void SetCorners(const TCirclePanelCorners& value);
    const TCirclePanelImage& Image() const { return image_; }
    void SetImage(const TCirclePanelImage& value);
    TColor BorderTopColor() const { return borderTop_; }
    TColor BorderBottomColor() const { return borderBottom_; }
    void SetBorderColors(TColor top, TColor bottom);
    const TCircleGradient& Gradient() const { return gradient_; }
    void SetGradient(const TCircleGradient& value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    void SetBevels(TPanelBevel outer, TPanelBevel inner, int bevelWidth, int borderWidth);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& value, Qt::Alignment alignment = Qt::AlignCenter);

    // The picture's rectangle; empty when none is drawn or it is tiled.
    QRect ImageRect() const;
    bool ImageHitTest(QPoint point) const;

    // Events taken instead of the usual ones when the pointer is on the picture.
    std::function<void()> OnClick, OnImageClick;
    std::function<void(QPoint)> OnImageMouseDown, OnImageMouseMove, OnImageMouseUp;
    std::function<void()> OnMouseEnter, OnMouseLeave;

    // The whole panel as it paints now (before clipping to its shape).
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateRegion();
    void RebuildGradient();
    void PaintBackground(QPainter& p) const;
    void PaintImage(QPainter& p) const;
    void PaintCorners(QPainter& p) const;
    void PaintBorders(QPainter& p) const;
    void PaintCaption(QPainter& p) const;
    // The bevels, outer then inner, with their two colours.
    void PaintBevel(QPainter& p, TPanelBevel bevel, int inset, bool edges) const;

    TCornersType cornersType_ = TCornersType::ctCorners;
    TCirclePanelCorners corners_;
    TCirclePanelImage image_;
    TColor borderTop_ = clBtnHighlight, borderBottom_ = clBtnShadow;
    TCircleGradient gradient_;
    TColor color_ = clBtnFace;
    TPanelBevel bevelOuter_ = TPanelBevel::bvRaised, bevelInner_ = TPanelBevel::bvNone;
    int bevelWidth_ = 1, borderWidth_ = 0;
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    QImage gradientBitmap_;
    bool pressedOnImage_ = false;
};

}  // namespace kvt
