/*
 * Paints a button with a frame, a glyph and a caption, and turns mouse, keyboard and shortcut
 * input into clicks. Qt's mouse events pass to MouseDown, MouseMove and MouseUp, which keep the
 * press state: pressLatch_ marks a press in progress, tracking_ lets moves change the look,
 * pressedLook_ is what painting shows, and clickArmed_ decides whether a release clicks.
 * RebuildImageList cuts the glyph into cells and adds a gray and a disabled picture at the end;
 * GlyphImageIndex picks one of them for the current state when PaintFace draws.
 */
#include "platform/ui/transparent_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>

#include "platform/sys/tcolor.h"
#include "platform/ui/display_text.h"
#include "platform/ui/keyboard_click.h"
#include "platform/ui/qt_color.h"

namespace kvt {
namespace {

// The system colours of a classic light desktop, as the frames use them.
QColor Face() { return ToQColor(clBtnFace); }
QColor Highlight() { return ToQColor(static_cast<TColor>(0x80000014)); }
QColor Shadow() { return ToQColor(static_cast<TColor>(0x80000010)); }
QColor DarkShadow() { return ToQColor(static_cast<TColor>(0x80000015)); }
const QColor kBlack(0, 0, 0);

// A rectangle by its edges, right and bottom exclusive, as the frames are given.
struct Edges {
    int left, top, right, bottom;
};

// Draws the top and left edges of r in top and the bottom and right edges in
// bottom, width pixels thick, and shrinks r by that width.
void Bevel(QPainter& p, Edges& r, const QColor& top, const QColor& bottom, int width) {
    // Right and bottom are exclusive, so the last column is right - 1. With r at 0, 0, 40, 40 and
    // width 2, the rings lie at 0 and 39, then at 1 and 38, and r ends as 2, 2, 38, 38.
    int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    for (int i = 0; i < width; ++i) {
        if (rr >= l && b >= t) {
            p.fillRect(QRect(l, t, 1, std::max(0, b - t)), top);       // left, down to b - 1
            p.fillRect(QRect(l, t, std::max(0, rr - l), 1), top);      // top, up to rr - 1
            p.fillRect(QRect(rr, t, 1, std::max(0, b - t)), bottom);   // right, down to b - 1
            p.fillRect(QRect(l, b, rr - l + 1, 1), bottom);            // bottom, the whole row
        }
        ++l, ++t, --rr, --b;
    }
    r = {r.left + width, r.top + width, r.right - width, r.bottom - width};
}

// A rectangle outline from (l, t) to (r, b) exclusive, pen width thick, filled with fill.
void Rectangle(QPainter& p, int l, int t, int r, int b, const QColor& pen, int width, const QColor& fill) {
    p.fillRect(QRect(l, t, r - l, b - t), fill);
    for (int i = 0; i < width; ++i) {
        // Each pass draws a ring one pixel further in. A pen of 8 on a 10 by 10 rectangle stops
        // after five rings, when the edges would cross.
        const int x0 = l + i, y0 = t + i, x1 = r - 1 - i, y1 = b - 1 - i;
        if (x1 < x0 || y1 < y0) break;
        p.fillRect(QRect(x0, y0, x1 - x0 + 1, 1), pen);
        p.fillRect(QRect(x0, y1, x1 - x0 + 1, 1), pen);
        p.fillRect(QRect(x0, y0, 1, y1 - y0 + 1), pen);
        p.fillRect(QRect(x1, y0, 1, y1 - y0 + 1), pen);
    }
}

// An alpha channel alone does not count: a picture whose pixels are all opaque returns false, so
// Masked still applies its colour key to it.
bool HasTransparentPixels(const QImage& image) {
    if (!image.hasAlphaChannel()) return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) < 255) return true;
    }
    return false;
}

// The cell with the pixels of its transparent colour (the bottom-left pixel, as
// the toolkit the program was written for took it) made see-through. A picture
// that carries its own transparency keeps it instead.
QImage Masked(const QImage& cell) {
    QImage out = cell.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull() || out.height() == 0 || out.width() == 0 || HasTransparentPixels(out)) return out;
    // Every pixel of this colour is cleared, also those inside the drawing that do not touch the
    // corner.
    const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
    return out;
}

// True when the mouse button is the one that clicks.
bool IsLeft(Qt::MouseButton b) { return b == Qt::LeftButton; }

}  // namespace

// Replaceable, so a caller can run the menu its own way. The default blocks until the menu closes,
// and MouseDown ends the press as soon as this returns.
std::function<void(QMenu*, QPoint)> TTransparentButton::PopupRunner = [](QMenu* menu, QPoint at) {
    menu->exec(at);
};

QImage GrayGlyph(const QImage& cell) {
    QImage out = cell.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int level = (11 * qRed(line[x]) + 59 * qGreen(line[x]) + 30 * qBlue(line[x])) / 100;
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    return out;
}

// Makes an embossed picture in two passes: the dark pixels are drawn in the highlight colour one
// pixel to the right and down, then in the shadow colour at their own place.
QImage DisabledGlyph(const QImage& cell) {
    const QImage src = cell.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width(), h = src.height();
    QImage out(w, h, QImage::Format_RGB32);
    if (w == 0 || h == 0) return out;
    const QRgb topLeft = src.pixel(0, 0) | 0xFF000000u;
    const QRgb white = qRgb(255, 255, 255);
    // Two colours: dark where the picture differs from its background.
    std::vector<bool> dark(static_cast<size_t>(w) * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = src.pixel(x, y);
            const QRgb c = p | 0xFF000000u;
            // A see-through pixel is background, as the top-left colour is.
            dark[static_cast<size_t>(y) * w + x] = qAlpha(p) >= 128 && !(c == white || c == topLeft);
        }
    // The result has no alpha of its own. Masked makes this background see-through afterwards when
    // the bottom-left pixel still has the face colour.
    out.fill(Face());
    const QRgb hi = Highlight().rgb(), sh = Shadow().rgb();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dark[static_cast<size_t>(y) * w + x] && x + 1 < w && y + 1 < h) out.setPixel(x + 1, y + 1, hi);
    // This pass runs after the whole highlight pass, so the shadow wins wherever the two overlap.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dark[static_cast<size_t>(y) * w + x]) out.setPixel(x, y, sh);
    return out;
}

// Finds the character after the first single ampersand. A doubled one stands for itself and is
// skipped as a pair, so "A&&B &Open" gives O. An ampersand at the very end has nothing after it
// and is ignored; without an accelerator the result is a null QChar.
QChar AcceleratorOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1];
    }
    return QChar();
}

TTransparentButton::TTransparentButton(QWidget* parent) : QWidget(parent) {
    // No background of its own: the parent shows through where nothing is painted.
    setAttribute(Qt::WA_NoSystemBackground, false);
    setAutoFillBackground(false);
    // Moves then arrive without a button held too, so OnMouseMove also fires while the pointer
    // only hovers.
    setMouseTracking(true);
    resize(40, 40);
}

TTransparentButton::~TTransparentButton() = default;

void TTransparentButton::SetAutoGray(bool value) {
    if (autoGray_ == value) return;
    autoGray_ = value;
    update();
}

void TTransparentButton::SetBorderWidth(int value) {
    // A negative width would make Bevel grow the rectangle it has to shrink.
    value = std::max(0, value);
    if (borderWidth_ == value) return;
    borderWidth_ = value;
    update();
}

void TTransparentButton::SetCaption(const QString& value) {
    if (caption_ == value) return;
    caption_ = value;
    // Comes after caption_ is set, because the accelerator is read from it.
    UpdateShortcut();
    update();
}

// Holds the button down from code. The pressed look and the tracking follow the flag, and MouseUp
// leaves both alone while down_ is set.
void TTransparentButton::SetDown(bool value) {
    if (down_ == value) return;
    down_ = value;
    pressedLook_ = value;
    tracking_ = value;
    repaint();
}

void TTransparentButton::SetFrameStyle(TFrameStyle value) {
    if (frameStyle_ == value) return;
    frameStyle_ = value;
    update();
}

void TTransparentButton::SetGlyph(const QImage& value) {
    glyph_ = value.copy();
    update();
    if (glyph_.height() <= 0) return;
    if (glyph_.width() % glyph_.height() == 0) {
        // A width that is a whole multiple of the height is read as a row of square cells: 64 by
        // 16 gives 4. A 100 by 20 picture would give 5 and counts as one cell instead. When the
        // width is no multiple, numGlyphs_ stays as it was set.
        const int n = glyph_.width() / glyph_.height();
        numGlyphs_ = n > 4 || n < 1 ? 1 : n;
    }
    RebuildImageList();
}

void TTransparentButton::SetNumGlyphs(int value) {
    value = std::clamp(value, 1, 4);
    if (numGlyphs_ == value) return;
    numGlyphs_ = value;
    // The cells are cut again, so that painting never asks for a cell the list lacks.
    if (glyph_.height() > 0) RebuildImageList();
    update();
}

void TTransparentButton::SetPopUpMenu(QMenu* menu) { popUpMenu_ = menu; }

void TTransparentButton::SetShowPressed(bool value) {
    if (showPressed_ == value) return;
    showPressed_ = value;
    update();
}

void TTransparentButton::SetSpacing(int value) {
    if (spacing_ == value) return;
    spacing_ = value;
    update();
}

void TTransparentButton::SetTextAlign(TTextAlign value) {
    if (textAlign_ == value) return;
    textAlign_ = value;
    update();
}

void TTransparentButton::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    update();
}

void TTransparentButton::SetWordWrap(bool value) {
    if (wordWrap_ == value) return;
    wordWrap_ = value;
    update();
}

// An index outside the list gives a shared null image. A reference into the list holds only until
// RebuildImageList runs again.
const QImage& TTransparentButton::Image(int index) const {
    static const QImage empty;
    return index >= 0 && index < ImageCount() ? images_[static_cast<size_t>(index)] : empty;
}

void TTransparentButton::RebuildImageList() {
    if (glyph_.isNull() || glyph_.width() == 0 || glyph_.height() == 0) return;
    images_.clear();
    // A 32 by 16 glyph with two cells gives cells 16 wide and a list of four: the cells at 0 and
    // 1, the gray picture at 2 and the disabled one at 3. GlyphImageIndex counts back from the end
    // to find the last two.
    const int cellWidth = std::max(1, glyph_.width() / numGlyphs_);
    const int cellHeight = glyph_.height();
    for (int i = 0; i < numGlyphs_; ++i) {
        const QImage cell = glyph_.copy(i * cellWidth, 0, cellWidth, cellHeight);
        images_.push_back(Masked(cell));
    }
    // Both extra pictures are made from the unmasked first cell and masked afterwards, so each
    // takes its key from its own recoloured bottom-left pixel.
    const QImage first = glyph_.copy(0, 0, cellWidth, cellHeight);
    images_.push_back(Masked(GrayGlyph(first)));
    images_.push_back(Masked(DisabledGlyph(first)));
    update();
}

int TTransparentButton::GlyphImageIndex() const {
    if (images_.empty()) return -1;
    const int count = ImageCount();
    const bool enabled = isEnabled();
    int index = 0;
    if (numGlyphs_ == 2) {
        index = enabled ? 0 : 1;
    } else if (numGlyphs_ >= 3) {
        if (!enabled)
            index = 1;
        else if (pressedLook_)
            index = 2;
    }
    // These two tests override the choice above, and the later one wins. With one cell the list
    // has three entries: an Explorer button with autoGray_ shows 1 while the mouse is outside, but
    // a disabled one shows 2.
    if (frameStyle_ == TFrameStyle::fsExplorer && autoGray_ && !mouseInside_) index = count - 2;
    if (!enabled && numGlyphs_ == 1) index = count - 1;
    return index;
}

void TTransparentButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect shown = PaintFace(p);
    // A button the keyboard reached shows it, around its glyph and caption.
    PaintFocusFrame(p, *this, shown);
}

// Paints from back to front: background and outer frame, the raised or pressed bevel, the glyph,
// then the caption. Returns the area of glyph and caption, which paintEvent hands to the focus
// frame; it is a null rectangle when neither is drawn.
QRect TTransparentButton::PaintFace(QPainter& p) {
    const int W = width(), H = height();
    const int bw = borderWidth_;
    // Moves glyph and caption one pixel right and down together, and only when the pressed look is
    // to be shown.
    const bool pressedShift = pressedLook_ && showPressed_;

    // Background and outer frame.
    switch (frameStyle_) {
        case TFrameStyle::fsRegular:
            if (!transparent_) {
                Rectangle(p, 1, 1, W, H, kBlack, bw, Face());
            } else {
                Edges r{1, 1, W, H};
                Bevel(p, r, kBlack, kBlack, bw);
            }
            break;
        case TFrameStyle::fsIndent: {
            if (!transparent_) {
                Rectangle(p, 0, 0, W - 1, H - 1, Shadow(), bw, Face());
            } else {
                Edges r{0, 0, W - 1, H - 1};
                Bevel(p, r, Shadow(), Shadow(), bw);
            }
            // The same outline again, one pixel right and down and in the light colour. Drawn
            // second, it covers the dark one where they cross and leaves an engraved line.
            Edges r{1, 1, W, H};
            Bevel(p, r, Highlight(), Highlight(), bw);
            break;
        }
        default:
            if (!transparent_) p.fillRect(rect(), Face());
            break;
    }

    // The pressed or raised frame.
    Edges r{0, 0, W, H};  // (1, 1, W - 1, H - 1) grown by one pixel on each side
    if (pressedLook_) {
        if (frameStyle_ != TFrameStyle::fsNone) {
            switch (frameStyle_) {
                case TFrameStyle::fsRegular:
                case TFrameStyle::fsIndent:
                    if (showPressed_) {
                        // Bevel shrinks r, so the second call draws inside the first. At a width
                        // of 40 and a border of 1, the outer ring lies at 0 and 39, the inner one
                        // at 1 and 38.
                        Bevel(p, r, kBlack, Highlight(), bw);
                        Bevel(p, r, Shadow(), Face(), bw);
                    }
                    break;
                case TFrameStyle::fsExplorer:
                    if (mouseInside_ || down_) {
                        // With showPressed_ off the frame keeps its raised colours during a press.
                        if (showPressed_)
                            Bevel(p, r, Shadow(), Highlight(), bw);
                        else
                            Bevel(p, r, Highlight(), Shadow(), bw);
                    }
                    break;
                case TFrameStyle::fsLight:
                    // Light, dark and mono frames are one pixel thick whatever borderWidth_ says.
                    if (showPressed_) Bevel(p, r, Shadow(), Highlight(), 1);
                    break;
                case TFrameStyle::fsDark:
                    if (showPressed_) Bevel(p, r, DarkShadow(), Face(), 1);
                    break;
                case TFrameStyle::fsMono:
                    if (showPressed_) Bevel(p, r, DarkShadow(), Highlight(), 1);
                    break;
                default:
                    break;
            }
        }
    } else {
        switch (frameStyle_) {
            case TFrameStyle::fsRegular:
                // The light colour is at the top and left here and at the bottom and right when
                // pressed, which turns the raised look into a sunken one.
                Bevel(p, r, Highlight(), kBlack, bw);
                Bevel(p, r, Face(), Shadow(), bw);
                break;
            case TFrameStyle::fsIndent:
                Bevel(p, r, Shadow(), Highlight(), bw);
                break;
            case TFrameStyle::fsExplorer:
                if (mouseInside_) Bevel(p, r, Highlight(), Shadow(), bw);
                break;
            case TFrameStyle::fsLight:
                Bevel(p, r, Highlight(), Shadow(), 1);
                break;
            case TFrameStyle::fsDark:
                Bevel(p, r, Face(), DarkShadow(), 1);
                break;
            case TFrameStyle::fsMono:
                Bevel(p, r, Highlight(), DarkShadow(), 1);
                break;
            case TFrameStyle::fsNone:
                break;
        }
    }

    // Glyph and caption. The glyph sits on the side opposite the caption.
    int gw = numGlyphs_ > 0 ? glyph_.width() / numGlyphs_ : 0;
    if (gw == 0) gw = glyph_.width();
    const int gh = glyph_.height();
    int glyphTop = 0, glyphLeft = 0;
    // The caption is later placed from glyphTop. With a height of 40, a glyph 16 high and spacing
    // 4, ttaBottom puts the glyph at 4 and the text at 24; ttaTop puts the glyph at 20 and a text
    // 13 high at 3.
    switch (textAlign_) {
        case TTextAlign::ttaBottomRight:
        case TTextAlign::ttaBottom:
        case TTextAlign::ttaBottomLeft: glyphTop = spacing_; break;
        case TTextAlign::ttaRight:
        case TTextAlign::ttaLeft:
        case TTextAlign::ttaCenter: glyphTop = (H - gh) / 2; break;
        default: glyphTop = H - gh - spacing_; break;
    }
    switch (textAlign_) {
        case TTextAlign::ttaLeft: glyphLeft = W - gw - spacing_; break;
        case TTextAlign::ttaRight: glyphLeft = spacing_; break;
        default: glyphLeft = (W - gw) / 2; break;
    }
    QRect drawn;
    const int index = GlyphImageIndex();
    if (index >= 0) {
        const QImage& image = images_[static_cast<size_t>(index)];
        const QPoint at(glyphLeft + (pressedShift ? 1 : 0), glyphTop + (pressedShift ? 1 : 0));
        // The see-through pixels then show the face colour even where the glyph overlaps the
        // frame.
        if (!transparent_) p.fillRect(QRect(at, image.size()), Face());
        p.drawImage(at, image);
        drawn = QRect(at, image.size());
    }

    if (caption_.isEmpty()) return drawn;
    const QString shown = PaintedText(caption_);
    p.setFont(font());
    const QFontMetrics fm(font());
    int flags = Qt::TextShowMnemonic | Qt::AlignHCenter | Qt::AlignVCenter;
    // Wrapped text is measured within the button's width, unwrapped text in a box meant to be too
    // wide to limit it. Only the size is used; the position comes from textAlign_.
    QRect measured = wordWrap_ ? fm.boundingRect(QRect(0, 0, W, 10000), flags | Qt::TextWordWrap, shown)
                               : fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::TextShowMnemonic, shown);
    const int tw = measured.width(), th = measured.height();
    const int glyphBottom = glyphTop + gh;
    int dx = 0, dy = 0;
    switch (textAlign_) {
        case TTextAlign::ttaTopLeft: dx = spacing_, dy = glyphTop - th - spacing_; break;
        case TTextAlign::ttaTop: dx = W / 2 - tw / 2, dy = glyphTop - th - spacing_; break;
        case TTextAlign::ttaTopRight: dx = W - tw - spacing_, dy = glyphTop - th - spacing_; break;
        case TTextAlign::ttaRight: dx = W - tw - spacing_, dy = H / 2 - th / 2; break;
        case TTextAlign::ttaBottomRight: dx = W - tw - spacing_, dy = glyphBottom + spacing_; break;
        case TTextAlign::ttaBottom: dx = W / 2 - tw / 2, dy = glyphBottom + spacing_; break;
        case TTextAlign::ttaBottomLeft: dx = spacing_, dy = glyphBottom + spacing_; break;
        case TTextAlign::ttaLeft: dx = spacing_, dy = H / 2 - th / 2; break;
        // The glyph is centred as well, so the caption is painted over it.
        case TTextAlign::ttaCenter: dx = W / 2 - tw / 2, dy = H / 2 - th / 2; break;
    }
    if (pressedShift) ++dx, ++dy;
    const QRect textRect(dx, dy, tw, th);
    if (wordWrap_) flags |= Qt::TextWordWrap;
    // A caption larger than its rectangle is drawn whole instead of being cut at its edges.
    flags |= Qt::TextDontClip;
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        p.drawText(textRect, flags, shown);
    } else {
        // A disabled caption is embossed as DisabledGlyph does it: the light copy first, one pixel
        // off, then the dark text over it.
        p.setPen(Highlight());
        p.drawText(textRect.translated(1, 1), flags, shown);
        p.setPen(Shadow());
        p.drawText(textRect, flags, shown);
    }
    // A null rectangle adds nothing to the union, so without a glyph the result is the text alone.
    return drawn | textRect;
}

// Starts a press with whichever button comes first. While the latch is set a second button is
// ignored, so one press is followed by one release.
void TTransparentButton::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point) {
    if (!isEnabled() || pressLatch_) return;
    pressLatch_ = true;
    if (OnMouseDown) OnMouseDown(button, modifiers, point);
    if (movable_) dragStart_ = point;
    if (rect().contains(point)) {
        tracking_ = true;
        pressedLook_ = true;
        repaint();
    }
    if (popUpMenu_) {
        // The release goes to the menu, so this press never clicks.
        clickArmed_ = false;
        PopupRunner(popUpMenu_, mapToGlobal(QPoint(0, height())));
        // Ends the press here once the menu is done. This clears the latch, so a release event
        // that still arrives finds no press and is ignored by MouseUp.
        MouseUp(button, modifiers, point);
    }
}

void TTransparentButton::MouseMove(Qt::KeyboardModifiers modifiers, QPoint point) {
    if (OnMouseMove) OnMouseMove(modifiers, point);
    if (!tracking_) return;
    if (movable_ && pressLatch_) {
        // Points are relative to the button. With the drag begun at 5, 5 and the pointer now at 8,
        // 5, the button moves 3 to the right, which brings the pointer back to 5, 5 within it.
        move(pos() + (point - dragStart_));
        point = dragStart_;  // after the move the pointer is where the drag began
    }
    // Sliding off a held button raises it and sliding back presses it again, because tracking_
    // stays set until the release.
    const bool inside = rect().contains(point);
    if (inside != pressedLook_) {
        pressedLook_ = inside;
        repaint();
    }
}

void TTransparentButton::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point) {
    if (!isEnabled() || !pressLatch_) return;
    // Cleared before the test of down_, so a button held down from code still accepts the next
    // press.
    pressLatch_ = false;
    if (down_) return;
    tracking_ = false;
    pressedLook_ = false;
    repaint();
    // Called after the repaint, so the handler finds the button already raised; a button held by
    // down_ does not get here.
    if (OnMouseUp) OnMouseUp(button, modifiers, point);
}

void TTransparentButton::MouseEnter() {
    // A disabled button does not note the pointer, so mouseInside_ stays false until the mouse
    // enters again.
    if (!isEnabled()) return;
    mouseInside_ = true;
    if (OnMouseEnter) OnMouseEnter();
    // Only the Explorer style draws differently with the mouse inside, so the others need no
    // repaint.
    if (frameStyle_ == TFrameStyle::fsExplorer) repaint();
}

void TTransparentButton::MouseLeave() {
    if (!isEnabled()) return;
    mouseInside_ = false;
    if (OnMouseExit) OnMouseExit();
    if (frameStyle_ == TFrameStyle::fsExplorer) repaint();
}

// Clicks when key is the caption's accelerator, upper or lower case alike, and returns true only
// then, which tells the caller that the key was used.
bool TTransparentButton::DialogChar(QChar key) {
    const QChar accel = AcceleratorOf(caption_);
    if (accel.isNull() || !isEnabled() || accel.toUpper() != key.toUpper()) return false;
    Click();
    return true;
}

void TTransparentButton::Click() {
    if (OnClick) OnClick();
}

// TabFocus takes the focus from the keyboard only, so a mouse click leaves it where it was.
void TTransparentButton::SetTabStop(bool on) { setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus); }

void TTransparentButton::keyPressEvent(QKeyEvent* event) {
    // A button the keyboard reached clicks on Space, Return or Enter, as a push button
    // does, or pops up its menu below it as a press of the mouse does.
    if (IsClickKey(*event) && hasFocus() && isEnabled()) {
        // A repeated key is accepted but does nothing, so holding it down clicks once.
        if (!event->isAutoRepeat()) {
            if (popUpMenu_)
                PopupRunner(popUpMenu_, mapToGlobal(QPoint(0, height())));
            else
                Click();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TTransparentButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The focus frame is part of paintEvent, so gaining or losing the focus needs a new painting.
    update();
}

void TTransparentButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TTransparentButton::UpdateShortcut() {
    const QChar accel = AcceleratorOf(caption_);
    if (accel.isNull()) {
        // Without an accelerator the shortcut object goes, so the old key no longer reaches this
        // button.
        delete shortcut_;
        shortcut_ = nullptr;
        return;
    }
    if (!shortcut_) {
        shortcut_ = new QShortcut(this);
        // Works while the button's window is active, even when another widget in it has the focus.
        shortcut_->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut_, &QShortcut::activated, this, [this] {
            // The caption is read when the key is pressed, so this one connection stays right
            // after later caption changes.
            DialogChar(AcceleratorOf(caption_));
        });
    }
    shortcut_->setKey(QKeySequence::mnemonic(caption_));
}

void TTransparentButton::mousePressEvent(QMouseEvent* event) {
    // Arms the click before MouseDown runs, because MouseDown sets the latch tested here and
    // disarms the click again when a menu opens.
    if (IsLeft(event->button()) && isEnabled() && !pressLatch_) clickArmed_ = true;
    MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TTransparentButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click counts as a second press (and so a second click).
    mousePressEvent(event);
}

void TTransparentButton::mouseMoveEvent(QMouseEvent* event) {
    MouseMove(event->modifiers(), event->position().toPoint());
}

void TTransparentButton::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Decided before MouseUp, whose handler may move or disable the button. A click needs a left
    // press that was armed and a left release inside the button.
    const bool click = clickArmed_ && IsLeft(event->button()) && rect().contains(point) && isEnabled();
    if (IsLeft(event->button())) clickArmed_ = false;
    MouseUp(event->button(), event->modifiers(), point);
    // Comes last, so OnClick runs after OnMouseUp, with the press already ended.
    if (click) Click();
}

void TTransparentButton::enterEvent(QEnterEvent*) { MouseEnter(); }

void TTransparentButton::leaveEvent(QEvent*) { MouseLeave(); }

void TTransparentButton::changeEvent(QEvent* event) {
    // Disabling drops any press in progress. MouseUp ignores a disabled button, so without this
    // the latch would stay set and block the next press after enabling.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        pressedLook_ = false;
        tracking_ = false;
        pressLatch_ = false;
        mouseInside_ = false;
        clickArmed_ = false;
        repaint();
    } else if (event->type() == QEvent::EnabledChange) {
        repaint();
    }
    QWidget::changeEvent(event);
}

}  // namespace kvt
