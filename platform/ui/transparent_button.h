#pragma once
// The flat push button that the program's windows place instead of the toolkit's
// buttons. It paints itself on its parent's surface (without a background when
// transparent, so the parent shows through), with a frame in one of seven styles,
// an optional glyph cut from a strip of up to four pictures, and a caption placed
// around the glyph. It can stay pressed (Down), light up under the mouse, show its
// glyph grey until the mouse comes over it, pop up a menu when pressed and be
// dragged around its parent. Windows drive it only through OnClick.
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;
class QShortcut;

namespace kvt {

enum class TFrameStyle { fsRegular, fsIndent, fsExplorer, fsNone, fsLight, fsDark, fsMono };
enum class TTextAlign {
    ttaTopLeft,
    ttaTop,
    ttaTopRight,
    ttaRight,
    ttaBottomRight,
    ttaBottom,
    ttaBottomLeft,
    ttaLeft,
    ttaCenter
};

class TTransparentButton : public QWidget {
public:
    explicit TTransparentButton(QWidget* parent = nullptr);
    ~TTransparentButton() override;

    // ---- Properties (setters repaint when the value changes) ----
    bool AutoGray() const { return autoGray_; }
    void SetAutoGray(bool value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& value);
    bool Down() const { return down_; }
    void SetDown(bool value);
    TFrameStyle FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(TFrameStyle value);
    // The glyph is copied; a strip whose width is a whole multiple of its height
    // sets NumGlyphs (to 1 when that would exceed 4).
    const QImage& Glyph() const { return glyph_; }
    void SetGlyph(const QImage& value);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);  // 1..4
    QMenu* PopUpMenu() const { return popUpMenu_; }
    void SetPopUpMenu(QMenu* menu);  // cleared by itself when the menu is destroyed
    bool ShowPressed() const { return showPressed_; }
    void SetShowPressed(bool value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    TTextAlign TextAlign() const { return textAlign_; }
    void SetTextAlign(TTextAlign value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool Movable() const { return movable_; }
    void SetMovable(bool value) { movable_ = value; }
    // The keyboard reaches the button with Tab (a mouse click leaves the focus where
    // it was), and Space, Return or Enter click it; off by default, as on toolbars.
    void SetTabStop(bool on);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }

    // ---- Events ----
    std::function<void()> OnClick;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> OnMouseDown;
    std::function<void(Qt::KeyboardModifiers, QPoint)> OnMouseMove;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> OnMouseUp;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseExit;

    // ---- Look state, as painting reads it ----
    bool PressedLook() const { return pressedLook_; }
    bool Tracking() const { return tracking_; }
    bool MouseInside() const { return mouseInside_; }
    // The image list: the NumGlyphs cells, then the grey copy of the first cell
    // (count - 2) and its disabled copy (count - 1); empty without a glyph.
    int ImageCount() const { return static_cast<int>(images_.size()); }
    const QImage& Image(int index) const;
    // The index in the image list that the next paint draws (-1: no glyph).
    int GlyphImageIndex() const;

    // ---- Handlers (the toolkit's events call these; tests may too) ----
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point);
    void MouseMove(Qt::KeyboardModifiers modifiers, QPoint point);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point);
    void MouseEnter();
    void MouseLeave();
    // The accelerator: true (and a click) when key is the caption's "&" character
    // and the button is enabled.
    bool DialogChar(QChar key);
    void Click();

    // Runs a pop-up menu at a screen point and returns when it has closed; tests
    // replace it so that nothing blocks.
    static std::function<void(QMenu*, QPoint)> PopupRunner;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Paints the face, glyph and caption; the part that shows the glyph and caption.
    QRect PaintFace(QPainter& p);
    void RebuildImageList();
    void UpdateShortcut();

    bool autoGray_ = true;
    int borderWidth_ = 1;
    QString caption_;
    bool down_ = false;
    TFrameStyle frameStyle_ = TFrameStyle::fsExplorer;
    QImage glyph_;
    int numGlyphs_ = 1;
    QPointer<QMenu> popUpMenu_;
    bool showPressed_ = true;
    int spacing_ = 2;
    TTextAlign textAlign_ = TTextAlign::ttaCenter;
    bool transparent_ = true;
    bool wordWrap_ = false;
    bool movable_ = false;

    std::vector<QImage> images_;
    bool pressedLook_ = false;
    bool tracking_ = false;
    bool pressLatch_ = false;
    bool mouseInside_ = false;
    bool clickArmed_ = false;  // the left button went down here and may click on release
    QPoint dragStart_;
    QShortcut* shortcut_ = nullptr;
};

// The grey copy of a glyph cell: every pixel becomes the grey of level
// (11 x red + 59 x green + 30 x blue) div 100.
QImage GrayGlyph(const QImage& cell);
// The disabled copy: white pixels and those of the top-left colour become the
// top-left colour, every other pixel black; then embossed on the button face
// (highlight one pixel right and down, shadow in place).
QImage DisabledGlyph(const QImage& cell);
// The character after the first single "&" of a caption ("&&" is a literal "&");
// a null character when there is none.
QChar AcceleratorOf(const QString& caption);

}  // namespace kvt
