#pragma once
// Scopes for the program-wide drawing state that a painter changes for a while:
// the settings' line width, the thick-line flag, a canvas's pen style, brush and
// font. Each puts back what it found, also when the painter leaves early. Also the
// painters' pixel rounding. GUI thread only.
#include <algorithm>
#include <cstdint>
#include <string>

#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"

namespace kvt {

// rnd(x) and trunc(x) of a pixel value, kept within a million pixels so that a far
// value never overflows the painters' integer arithmetic.
inline int Rnd(double value) { return static_cast<int>(SafeRound(value, -1'000'000, 1'000'000, 0)); }
inline int Trunc(double value) { return static_cast<int>(SafeTrunc(value, -1'000'000, 1'000'000, 0)); }

// The settings' line width for the length of one drawing step.
class LineWidthScope {
public:
    explicit LineWidthScope(int width) : saved_(Settings.LineWidth) {
        Settings.LineWidth = static_cast<std::uint8_t>(std::clamp(width, 1, 255));
    }
    ~LineWidthScope() { Settings.LineWidth = saved_; }
    LineWidthScope(const LineWidthScope&) = delete;
    LineWidthScope& operator=(const LineWidthScope&) = delete;

private:
    std::uint8_t saved_;
};

// ThickLineFlag set (or cleared) for the length of one drawing step.
class ThickLineScope {
public:
    explicit ThickLineScope(bool on = true) : saved_(ThickLineFlag) { ThickLineFlag = on ? 1 : 0; }
    ~ThickLineScope() { ThickLineFlag = saved_; }
    ThickLineScope(const ThickLineScope&) = delete;
    ThickLineScope& operator=(const ThickLineScope&) = delete;

private:
    std::uint8_t saved_;
};

// A pen style (SetPenStyle's 0 solid, 1 dash, 2 dot) for one drawing step.
class PenStyleScope {
public:
    PenStyleScope(Canvas& canvas, int style) : canvas_(canvas), saved_(canvas.Pen.Style()) {
        SetPenStyle(canvas, style);
    }
    ~PenStyleScope() { canvas_.Pen.SetStyle(saved_); }
    PenStyleScope(const PenStyleScope&) = delete;
    PenStyleScope& operator=(const PenStyleScope&) = delete;

private:
    Canvas& canvas_;
    PenStyle saved_;
};

// The canvas's brush put back as it was.
class BrushScope {
public:
    explicit BrushScope(Canvas& canvas)
        : canvas_(canvas), color_(canvas.Brush.Color()), style_(canvas.Brush.Style()) {}
    ~BrushScope() {
        canvas_.Brush.SetColor(color_);
        canvas_.Brush.SetStyle(style_);
    }
    BrushScope(const BrushScope&) = delete;
    BrushScope& operator=(const BrushScope&) = delete;

private:
    Canvas& canvas_;
    TColor color_;
    BrushStyle style_;
};

// The canvas's font (name, size and colour) put back as it was.
class FontScope {
public:
    explicit FontScope(Canvas& canvas)
        : canvas_(canvas), name_(canvas.Font.Name()), size_(canvas.Font.Size()), color_(canvas.Font.Color()) {}
    ~FontScope() {
        canvas_.Font.SetName(name_);
        canvas_.Font.SetSize(size_);
        canvas_.Font.SetColor(color_);
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    Canvas& canvas_;
    std::string name_;
    int size_;
    TColor color_;
};

}  // namespace kvt
