#pragma once
// The lighting patterns of the busy bar. Each pattern keeps its own position and
// lights the bar's bars one step at a time; Reset puts it at its start.
#include <memory>
#include <random>

#include "installer/dist_bar.h"

namespace kvt {

class TDistractBarAnimateProcess {
public:
    explicit TDistractBarAnimateProcess(TDistractBar& bar) : bar_(bar) {}
    virtual ~TDistractBarAnimateProcess() = default;
    // Back to the pattern's first step; a pattern that keeps no position has nothing to reset.
    virtual void Reset() {}
    // One step, painted once (inside BeginUpdate / EndUpdate).
    void Step();
    // Darkens every bar.
    void Stop() { bar_.ClearBars(); }

protected:
    virtual void DoStep() = 0;
    int LastBar() const { return bar_.BarCount() - 1; }
    void LightOnly(int bar) {
        bar_.ClearBars();
        bar_.SetBarEnabled(bar, true);
    }

    TDistractBar& bar_;
};

// The pattern of a kind; none for apNone.
std::unique_ptr<TDistractBarAnimateProcess> MakeAnimateProcess(TDBAnimProcessType kind, TDistractBar& bar);

}  // namespace kvt
