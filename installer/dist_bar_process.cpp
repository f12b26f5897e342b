/*
 * Steps the busy bar through its lighting patterns, each a small class that decides which bars are
 * lit next. MakeAnimateProcess picks the class for a kind, Reset puts it at its start, and Step
 * then runs DoStep once per call. The patterns reach the bar only through its public calls and
 * keep just their own position and direction between steps. Reset has to come before the first
 * Step, because patterns that begin at the last bar learn its number there.
 */
#include "installer/dist_bar_process.h"

namespace kvt {
namespace {

// One lit bar running along: from bar 0 up (apToLeft) or from the last bar down
// (apToRight), starting again at the end.
class TDBAProcessRun : public TDistractBarAnimateProcess {
public:
    TDBAProcessRun(TDistractBar& bar, bool fromLast) : TDistractBarAnimateProcess(bar), fromLast_(fromLast) {}
    void Reset() override { position_ = Start(); }

protected:
    void DoStep() override {
        // The range is checked before lighting, not after moving, so a bar count lowered between
        // two steps also sends the run back to its start.
        if (position_ < 0 || position_ > LastBar()) position_ = Start();
        LightOnly(position_);
        position_ += fromLast_ ? -1 : 1;
    }

private:
    int Start() const { return fromLast_ ? LastBar() : 0; }
    bool fromLast_;
    int position_ = 0;
};

// One lit bar running up and back down. With 10 bars the order is 0, 1 .. 9, 8 .. 0, 1 and so on.
class TDBAProcessBounce : public TDistractBarAnimateProcess {
public:
    using TDistractBarAnimateProcess::TDistractBarAnimateProcess;
    void Reset() override {
        position_ = 0;
        rising_ = true;
    }

protected:
    void DoStep() override {
        if (rising_ && position_ > LastBar()) {
            // The position has already run one past the end, and the last bar was lit in the step
            // before. Turning at LastBar() - 1 keeps the end bar from being lit twice in a row: 10
            // becomes 8, not 9.
            position_ = LastBar() - 1;
            rising_ = false;
        } else if (!rising_ && position_ < 0) {
            position_ = 1;
            rising_ = true;
        }
        LightOnly(position_);
        position_ += rising_ ? 1 : -1;
    }

private:
    int position_ = 0;
    bool rising_ = true;
};

// Two lit bars running in opposite directions, each starting again at its own end. With 10 bars
// the pairs are 0 and 9, 1 and 8, and so on; with an odd count both meet on the middle bar.
class TDBAProcessDouble : public TDistractBarAnimateProcess {
public:
    using TDistractBarAnimateProcess::TDistractBarAnimateProcess;
    void Reset() override {
        first_ = 0;
        second_ = LastBar();
    }

protected:
    void DoStep() override {
        if (first_ > LastBar()) first_ = 0;
        if (second_ < 0) second_ = LastBar();
        bar_.ClearBars();
        bar_.SetBarEnabled(first_++, true);
        bar_.SetBarEnabled(second_--, true);
    }

private:
    int first_ = 0, second_ = 0;
};

class TDBAProcessRandom : public TDistractBarAnimateProcess {
public:
    using TDistractBarAnimateProcess::TDistractBarAnimateProcess;
    void Reset() override { random_.seed(std::random_device{}()); }

protected:
    void DoStep() override {
        // The mask holds 32 bits, so bars past the 32nd get no bit here. The shift is done in 64
        // bits because shifting a 32-bit value by 32 is undefined. Ten bars give top = 1023, and a
        // draw of 0 leaves the bar dark.
        const int bits = bar_.BarCount() < 32 ? bar_.BarCount() : 32;
        const std::uint64_t top = (std::uint64_t{1} << bits) - 1;
        bar_.SetEnableMask(static_cast<std::uint32_t>(std::uniform_int_distribution<std::uint64_t>(0, top)(random_)));
    }

private:
    std::mt19937 random_;
};

// Lights the bars one by one, from bar 0 up (apFillLeft) or from the last bar down
// (apFillRight), then darkens them in the same order, and again.
class TDBAProcessFill : public TDistractBarAnimateProcess {
public:
    TDBAProcessFill(TDistractBar& bar, bool fromLast) : TDistractBarAnimateProcess(bar), fromLast_(fromLast) {}
    void Reset() override {
        lighting_ = true;
        position_ = Start();
        // The steps change one bar at a time and never clear the rest, so the first lighting pass
        // needs a dark bar to start from.
        bar_.ClearBars();
    }

protected:
    void DoStep() override {
        bar_.SetBarEnabled(position_, lighting_);
        position_ += fromLast_ ? -1 : 1;
        if (position_ < 0 || position_ > LastBar()) {
            position_ = Start();
            // The flag flips only after a full pass, so 10 bars take 20 steps for one cycle of
            // lighting and darkening.
            lighting_ = !lighting_;
        }
    }

private:
    int Start() const { return fromLast_ ? LastBar() : 0; }
    bool fromLast_;
    int position_ = 0;
    bool lighting_ = true;
};

// Lighting up, darkening down, lighting down, darkening up, and again.
class TDBAProcessFillBounce : public TDistractBarAnimateProcess {
public:
    using TDistractBarAnimateProcess::TDistractBarAnimateProcess;
    void Reset() override {
        lighting_ = true;
        position_ = 0;
        rising_ = true;
        bar_.ClearBars();
    }

protected:
    void DoStep() override {
        bar_.SetBarEnabled(position_, lighting_);
        position_ += rising_ ? 1 : -1;
        if (position_ >= 0 && position_ <= LastBar()) return;
        // At an end the flag flips and the next pass starts: from the last bar
        // down after lighting up or darkening down, else from bar 0 up.
        const bool falling = lighting_ == rising_;
        position_ = falling ? LastBar() : 0;
        rising_ = !falling;
        lighting_ = !lighting_;
    }

private:
    int position_ = 0;
    bool lighting_ = true;
    bool rising_ = true;
};

}  // namespace

void TDistractBarAnimateProcess::Step() {
    // Most patterns clear the bar and then light it again; the update counter keeps the dark state
    // in between from being painted.
    bar_.BeginUpdate();
    DoStep();
    bar_.EndUpdate();
}

// The pattern holds a reference to the bar, so the bar must outlive it. The new pattern is
// returned without a Reset.
std::unique_ptr<TDistractBarAnimateProcess> MakeAnimateProcess(TDBAnimProcessType kind, TDistractBar& bar) {
    switch (kind) {
        case TDBAnimProcessType::apNone: return nullptr;
        case TDBAnimProcessType::apToLeft: return std::make_unique<TDBAProcessRun>(bar, false);
        case TDBAnimProcessType::apToRight: return std::make_unique<TDBAProcessRun>(bar, true);
        case TDBAnimProcessType::apBounce: return std::make_unique<TDBAProcessBounce>(bar);
        case TDBAnimProcessType::apDouble: return std::make_unique<TDBAProcessDouble>(bar);
        case TDBAnimProcessType::apRandom: return std::make_unique<TDBAProcessRandom>(bar);
        case TDBAnimProcessType::apFillLeft: return std::make_unique<TDBAProcessFill>(bar, false);
        case TDBAnimProcessType::apFillRight: return std::make_unique<TDBAProcessFill>(bar, true);
        case TDBAnimProcessType::apFillBounce: return std::make_unique<TDBAProcessFillBounce>(bar);
    }
    return nullptr;
}

}  // namespace kvt
