#pragma once
// The picture button of the wizard's button bar: one of three 103 by 21 faces by
// its state, the caption centred on the face. Pressing shows the down face,
// releasing the colour face, and nothing brings back the up face but code. The
// keyboard reaches it with Tab (a click leaves the focus where it was), a dotted
// frame shows it, and Space, Return or Enter click it.
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace kvt {

enum class TdsButtonState { bsUp, bsHighlight, bsDown };
enum class TdsButtonColor { bcNone, bcAqua, bcBlack, bcBlue, bcGold, bcGreen, bcLime, bcMaroon, bcNavy, bcPurple, bcRed };

// The picture name of a colour: "BtnNone", "BtnAqua", ...
std::string ButtonColorPictureName(TdsButtonColor color);

class TdsButton : public QWidget {
public:
    explicit TdsButton(QWidget* parent = nullptr);

    TdsButtonState ButtonState() const { return state_; }
    void SetButtonState(TdsButtonState value);
    TdsButtonColor ButtonColor() const { return color_; }
    void SetButtonColor(TdsButtonColor value);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& value);
    // The name of the colour face now loaded.
    const std::string& ColorPictureName() const { return colorPictureName_; }

    std::function<void()> OnClick;

    // The toolkit's mouse events call these; tests may too.
    void MouseDown();
    void MouseUp(bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void LoadColorPicture(const std::string& name);

    TdsButtonState state_ = TdsButtonState::bsUp;
    TdsButtonColor color_ = TdsButtonColor::bcNone;
    QString caption_ = "dsButton";
    QImage up_, down_, colorFace_;
    std::string colorPictureName_;
    bool pressed_ = false;
};

}  // namespace kvt
