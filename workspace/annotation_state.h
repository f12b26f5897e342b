#pragma once
// The annotation the palette leaves for the next click on a chart: a mark or a text
// box with its colour and text, and the buy or sell entry mark that chart command
// 11 stores. Written by the annotation palette (and the chart's sell-timing button),
// read and cleared by the chart windows' mouse handlers, read by the comparison
// window. GUI thread only.
#include <cstdint>
#include <string>

#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

// 0 none; 1, 2 the pointers; 3, 4 the arrows down and up; 5 a text box; 6 the
// buy/sell entry mark; 7, 8 the arrows left and right; 9 the dot; 10 the sell-timing
// marks.
inline std::uint8_t AnnotationKind = 0;
inline constexpr std::uint8_t kAnnotationTextBox = 5;
inline constexpr std::uint8_t kAnnotationBuySell = 6;
inline constexpr std::uint8_t kAnnotationSellTiming = 10;
// 1 while the annotation of AnnotationKind waits for its click on a chart.
inline std::uint8_t AnnotationArmed = 0;
inline TColor AnnotationColor = clBlack;
// The text box's lines, each ended by a carriage return (UTF-8).
inline std::string AnnotationText;
// The text box's line count and the length of its longest line.
inline std::uint8_t AnnotationLines = 0;
inline std::uint8_t AnnotationChars = 0;

// The buy or sell mark the active chart stores on command 11: its date, side (1 buy,
// 2 sell) and price (0: the chart's last close).
inline TDateTime BuySellDate = 0;
inline std::uint8_t BuySellSide = 0;
inline double BuySellPrice = 0;

}  // namespace kvt
