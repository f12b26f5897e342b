/*
 * Draws a row or column of bars, lit or dark by a bit mask, with a caption spread one character to
 * a bar. While animation is on, a timer drives two independent steps: a process object built for
 * this bar, and the movement of the caption. Setters ask for a repaint through a counter that
 * BeginUpdate and EndUpdate raise and lower, so the changes of one tick lead to a single repaint.
 * Painting goes through an off-screen image.
 */
#include "installer/dist_bar.h"

#include <QFont>
#include <algorithm>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "installer/dist_bar_process.h"
#include "platform/ui/qt_color.h"

namespace kvt {

int BlendChannel(int a, int b, float f) {
    const int d = static_cast<int>(static_cast<float>(std::abs(a - b)) * f);
    return (a < b ? a + d : a - d) & 0xFF;
}

TColor BlendColor(TColor color, TColor end, float f) {
    const Rgb a = TColorToRgb(color), b = TColorToRgb(end);
    return MakeTColor(BlendChannel(a.r, b.r, f), BlendChannel(a.g, b.g, f), BlendChannel(a.b, b.b, f));
}

// Division leaves spare pixels, which are split between the two ends. A length of 150 with 10 bars
// and a spacing of 2 gives bars of (150 - 18) / 10 = 13 and an offset of (150 - 130 - 18) / 2 = 1.
BarLayout ComputeBarLayout(int length, int count, int spacing) {
    if (count <= 0) return {};
    BarLayout l;
    l.size = (length - (count - 1) * spacing) / count;
    l.offset = (length - count * l.size - (count - 1) * spacing) / 2;
    return l;
}

TDistractBar::TDistractBar(QWidget* parent) : QWidget(parent) {
    resize(150, 20);
    QFont font("Liberation Sans");
    font.setPointSize(10);
    setFont(font);
    // Opaque: the bar paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&AnimTimer, &QTimer::timeout, this, [this] { Animate(); });
}

TDistractBar::~TDistractBar() {
    // A count above zero keeps Changed from asking for repaints during teardown. The process was
    // given a reference to this bar, so it is released here, while the bar's members still exist.
    updateCount_ = 1;
    AnimTimer.stop();
    current_.reset();
}

void TDistractBar::Changed() {
    if (updateCount_ <= 0) update();
}

void TDistractBar::SetAnimated(bool value) {
    if (animated_ == value) return;
    // ResetProcess reads this flag, so it is set first: turning on builds a new process, and
    // turning off only discards the old one.
    animated_ = value;
    if (value) {
        ResetProcess();
        AnimTimer.start(interval_);
    } else {
        AnimTimer.stop();
        ResetProcess();
    }
}

void TDistractBar::SetCaption(const QString& value) {
    caption_ = value;
    Changed();
}

void TDistractBar::SetBarSpacing(int value) {
    if (value < 0) throw std::invalid_argument("Invalid width");
    barSpacing_ = value;
    Changed();
}

void TDistractBar::SetBarCount(int value) {
    // The count is a divisor in the layout and in the colour blend, so zero is refused before
    // anything is stored.
    if (value <= 0) throw std::invalid_argument("Invalid count");
    barCount_ = value;
    RestartProcess();
    Changed();
}

void TDistractBar::SetEnableMask(std::uint32_t value) {
    enableMask_ = value;
    Changed();
}

void TDistractBar::SetInterval(int value) {
    // With the timer stopped the value is just kept, and the next SetAnimated(true) starts with
    // it.
    interval_ = value;
    if (AnimTimer.isActive()) AnimTimer.setInterval(value);
}

void TDistractBar::SetProcess(TDBAnimProcessType value) {
    if (process_ == value) return;
    process_ = value;
    ResetProcess();
}

void TDistractBar::SetTextSkip(int value) {
    if (value < 0) throw std::invalid_argument("Invalid value");
    textSkip_ = value;
    Changed();
}

void TDistractBar::SetTextAnim(TDBTextAnimType value) {
    if (textAnim_ == value) return;
    textAnim_ = value;
    textForward_ = true;
    textSkip_ = 0;
}

void TDistractBar::SetBarBorderWidth(int value) {
    if (value <= 0) throw std::invalid_argument("Invalid width");
    barBorderWidth_ = value;
    Changed();
}

// The value is the number of ticks passed over between steps: 0 steps on each tick, 2 on every
// third.
void TDistractBar::SetAnimProcessSkip(int value) {
    if (value < 0) throw std::invalid_argument("Invalid value");
    animProcessSkip_ = value;
}

void TDistractBar::SetAnimTextSkip(int value) {
    if (value < 0) throw std::invalid_argument("Invalid value");
    animTextSkip_ = value;
}

void TDistractBar::SetBarEnabled(int bar, bool lit) {
    // The mask has 32 bits; bars beyond them stay dark.
    if (bar < 0 || bar >= barCount_ || bar >= 32) return;
    const std::uint32_t bit = std::uint32_t{1} << bar;
    SetEnableMask(lit ? (enableMask_ | bit) : (enableMask_ & ~bit));
}

bool TDistractBar::IsBarOn(int bar) const {
    // Checked before the shift, because shifting a 32-bit value by 32 or more is undefined in C++.
    // Mask bits at or above the bar count are ignored.
    if (bar < 0 || bar >= barCount_ || bar >= 32) return false;
    return (enableMask_ >> bar) & 1u;
}

// Calls nest: painting resumes only when each BeginUpdate has been matched by an EndUpdate, and
// the last one requests the repaint.
void TDistractBar::BeginUpdate() {
    if (updateCount_ < 0) updateCount_ = 0;
    ++updateCount_;
}

void TDistractBar::EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
    if (updateCount_ == 0) update();
}

// The old process is stopped before its replacement is built. Both tick counters start again, so
// the first step comes after a full wait.
void TDistractBar::ResetProcess() {
    if (current_) {
        current_->Stop();
        current_.reset();
    }
    processTicks_ = 0;
    textTicks_ = 0;
    if (animated_ && process_ != TDBAnimProcessType::apNone) {
        current_ = MakeAnimateProcess(process_, *this);
        current_->Reset();
    }
}

void TDistractBar::RestartProcess() {
    if (current_) current_->Reset();
}

// Process and caption have separate counters and so can move at different rates. OnAnimate runs
// after EndUpdate, so changes made in it are no longer held back by this tick.
void TDistractBar::Animate() {
    if (!animated_) return;
    BeginUpdate();
    if (++processTicks_ > animProcessSkip_) {
        if (current_) current_->Step();
        processTicks_ = 0;
    }
    if (++textTicks_ > animTextSkip_) {
        if (textAnim_ != TDBTextAnimType::taNone) StepText();
        textTicks_ = 0;
    }
    EndUpdate();
    if (OnAnimate) OnAnimate();
}

// textSkip_ is the bar that holds the caption's first character. The first two movements wrap it
// round between 0 and the last bar.
void TDistractBar::StepText() {
    const int last = barCount_ - 1;
    switch (textAnim_) {
        case TDBTextAnimType::taNone: break;
        case TDBTextAnimType::taToLeft:
            if (++textSkip_ > last) textSkip_ = 0;
            break;
        case TDBTextAnimType::taToRight:
            if (--textSkip_ < 0) textSkip_ = last;
            break;
        case TDBTextAnimType::taBounce:
            if (textForward_) {
                ++textSkip_;
                // The caption has passed the last bar. With 3 characters on 10 bars, 7 is the
                // furthest start; the step to 8 turns it back to 6, so the end position is not
                // shown twice. The lower end turns the same way, from 0 to 1.
                if (caption_.size() + textSkip_ > barCount_) {
                    textSkip_ = std::max<int>(0, barCount_ - static_cast<int>(caption_.size()) - 1);
                    textForward_ = false;
                }
            } else if (--textSkip_ < 0) {
                textSkip_ = 1;
                textForward_ = true;
            }
            break;
    }
}

// Returns a position counted from 1, or 0 for a bar without a character. With 10 bars and a skip
// of 8, bars 8 and 9 show characters 1 and 2, and bar 0 gives -7 + 10 = 3, so the caption wraps
// round.
int TDistractBar::CaptionCharOnBar(int bar) const {
    int k = bar - textSkip_ + 1;
    if (k <= 0) k += barCount_;
    return k >= 1 && k <= caption_.size() ? k : 0;
}

QImage TDistractBar::Render() const {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(ToQColor(BackGroundColor));
    QPainter p(&image);
    const bool horizontal = Orientation == TDBOrientation::boHorizontal;
    const int along = horizontal ? width() : height();
    const BarLayout layout = ComputeBarLayout(along, barCount_, barSpacing_);
    for (int i = 0; i < barCount_; ++i) {
        const int start = layout.start(i, barSpacing_);
        QRect r = horizontal ? QRect(start, 0, layout.size, height()) : QRect(0, start, width(), layout.size);
        // Makes room for the shadow inside the bar's own slot, so it does not spill into the
        // spacing.
        if (Options & doBar3d) r.adjust(0, 0, -barBorderWidth_, -barBorderWidth_);
        // The last bar gets exactly 1 and thus the full end colour. The first of 10 bars gets 0.1,
        // so it is already slightly blended.
        const float f = static_cast<float>(i + 1) / static_cast<float>(barCount_);
        const bool lit = IsBarOn(i);
        TColor fill = lit ? BarColorOn : BarColorOff;
        const TColor end = lit ? BarColorOnEnd : BarColorOffEnd;
        if ((Options & (lit ? doColorOnUseEnd : doColorOffUseEnd)) && end != fill) fill = BlendColor(fill, end, f);
        p.fillRect(r, ToQColor(fill));
        if (Options & doDrawLine) {
            const TColor line = (Options & doLineUseEnd) ? BlendColor(LineColor, LineColorEnd, f) : LineColor;
            // A GDI frame: the rectangle's outline inside its right and bottom edges.
            p.setPen(ToQColor(line));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (Options & doDrawText) {
            if (const int k = CaptionCharOnBar(i)) {
                const QColor fontColor = palette().color(QPalette::WindowText);
                const TColor own = FromQColor(fontColor);
                p.setPen((Options & doFontUseEnd) ? ToQColor(BlendColor(own, FontColorEnd, f)) : fontColor);
                p.setFont(font());
                p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption_.mid(k - 1, 1));
            }
        }
        if (Options & doBar3d) {
            const int w = barBorderWidth_;
            // The shadow is two strips shifted by the border width. A slot of 13 by 20 with a
            // border of 2 leaves a bar of 11 by 18; the lower strip starts at (2, 18) and the
            // right one at (11, 2), and together they reach the slot's far corner.
            p.fillRect(QRect(r.left() + w, r.bottom() + 1, r.width(), w), Qt::black);
            p.fillRect(QRect(r.right() + 1, r.top() + w, w, r.height()), Qt::black);
        }
    }
    return image;
}

void TDistractBar::paintEvent(QPaintEvent*) {
    // Nothing is drawn while updates are held; the closing EndUpdate requests a new paint.
    if (updateCount_ > 0) return;
    QPainter p(this);
    p.drawImage(0, 0, Render());
}

}  // namespace kvt
