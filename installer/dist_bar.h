#pragma once
// The busy bar: a row of bars lit in a moving pattern, shown while work of unknown
// length goes on. A timer on the GUI thread steps the pattern every Interval
// milliseconds; long work on the GUI thread lets it run by processing its events
// now and then (the installer does so after each unpacked file). Nothing else
// touches the bar, so it needs no locks.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sys/tcolor.h"

namespace kvt {

enum class TDBAnimProcessType { apNone, apToLeft, apToRight, apBounce, apDouble, apRandom, apFillLeft, apFillRight, apFillBounce };
enum class TDBTextAnimType { taNone, taToLeft, taToRight, taBounce };
enum TDBShowOption : std::uint8_t {
    doDrawLine = 1,
    doDrawText = 2,
    doColorOnUseEnd = 4,
    doColorOffUseEnd = 8,
    doLineUseEnd = 16,
    doFontUseEnd = 32,
    doBar3d = 64,
};
using TDBShowOptions = std::uint8_t;
enum class TDBOrientation { boHorizontal, boVertical };

class TDistractBarAnimateProcess;

// a + d when a < b, else a - d, with d = |a - b| x f truncated; kept to 8 bits.
int BlendChannel(int a, int b, float f);
// BlendChannel over red, green and blue.
TColor BlendColor(TColor color, TColor end, float f);

// Where the bars stand along the bar direction.
struct BarLayout {
    int size = 0;    // each bar's length
    int offset = 0;  // the first bar's start
    int start(int bar, int spacing) const { return offset + bar * (size + spacing); }
};
// For a length L: size = (L - (count - 1) x spacing) div count, offset = (L - count x
// size - (count - 1) x spacing) div 2.
BarLayout ComputeBarLayout(int length, int count, int spacing);

class TDistractBar : public QWidget {
public:
    explicit TDistractBar(QWidget* parent = nullptr);
    ~TDistractBar() override;

    // ---- Properties; the refusals throw std::invalid_argument with the text ----
    bool Animated() const { return animated_; }
    void SetAnimated(bool value);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& value);
    int BarSpacing() const { return barSpacing_; }
    void SetBarSpacing(int value);  // below 0: "Invalid width"
    int BarCount() const { return barCount_; }
    void SetBarCount(int value);  // 0 or below: "Invalid count"
    TColor BackGroundColor = clBtnFace;
    TColor BarColorOn = 65280, BarColorOnEnd = 65280;
    TColor BarColorOff = 32768, BarColorOffEnd = 32768;
    TColor LineColor = 0, LineColorEnd = 0;
    TColor FontColorEnd = 0;
    std::uint32_t EnableMask() const { return enableMask_; }
    void SetEnableMask(std::uint32_t value);
    int Interval() const { return interval_; }
    void SetInterval(int value);
    TDBAnimProcessType Process() const { return process_; }
    void SetProcess(TDBAnimProcessType value);
    int TextSkip() const { return textSkip_; }
    void SetTextSkip(int value);  // below 0: "Invalid value"
    TDBTextAnimType TextAnim() const { return textAnim_; }
    void SetTextAnim(TDBTextAnimType value);
    int BarBorderWidth() const { return barBorderWidth_; }
    void SetBarBorderWidth(int value);  // 0 or below: "Invalid width"
    TDBShowOptions Options = doDrawLine | doDrawText;
    TDBOrientation Orientation = TDBOrientation::boHorizontal;
    int AnimProcessSkip() const { return animProcessSkip_; }
    void SetAnimProcessSkip(int value);  // below 0: "Invalid value"
    int AnimTextSkip() const { return animTextSkip_; }
    void SetAnimTextSkip(int value);  // below 0: "Invalid value"
    std::function<void()> OnAnimate;

    // ---- Operations ----
    void SetBarEnabled(int bar, bool lit);  // ignored outside 0 .. last bar
    bool IsBarOn(int bar) const;
    void ClearBars() { SetEnableMask(0); }
    void BeginUpdate();
    void EndUpdate();  // repaints when the counter comes back to 0
    bool Updating() const { return updateCount_ > 0; }
    // One tick of the timer: the pattern and the caption move (by their skips).
    void Animate();
    // The caption's character (1-based) standing on a bar; 0 for none.
    int CaptionCharOnBar(int bar) const;
    // The whole bar as it paints now.
    QImage Render() const;

    QTimer AnimTimer;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ResetProcess();
    void RestartProcess();
    void StepText();
    void Changed();

    bool animated_ = false;
    QString caption_;
    int barSpacing_ = 3;
    int barCount_ = 10;
    std::uint32_t enableMask_ = 0;
    int interval_ = 100;
    TDBAnimProcessType process_ = TDBAnimProcessType::apNone;
    int textSkip_ = 0;
    TDBTextAnimType textAnim_ = TDBTextAnimType::taNone;
    int barBorderWidth_ = 1;
    int animProcessSkip_ = 0;
    int animTextSkip_ = 0;
    int updateCount_ = 0;
    int processTicks_ = 0;
    int textTicks_ = 0;
    bool textForward_ = true;
    std::unique_ptr<TDistractBarAnimateProcess> current_;
};

}  // namespace kvt
