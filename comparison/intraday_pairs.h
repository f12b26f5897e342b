#pragma once
// The intraday comparison of synthetic pairs: today's tick files of the Tel Aviv 35
// index and the shekel-dollar rate against their synthetic and implied series, two
// lines over a time axis from 08:00 to now on one value scale. GUI thread only.
#include <QImage>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

inline constexpr int kMaxIntradayPoints = 2500;
// The left edge of the plot; the value labels stand left of it.
inline constexpr int kIntradayPlotLeft = 30;

struct IntradayPoint {
    std::int32_t Minute = 0;
    double Value = 0;
};

struct InDay_Item {
    std::string Name;
    std::int32_t Code = 0;
    std::vector<IntradayPoint> Points;  // at most kMaxIntradayPoints
    std::int32_t Count = 0;
};

// The items keep their codes, names and points from one window to the next; a new
// window sets the count to 0.
inline std::array<InDay_Item, 11> InDayItems{};  // 1-based
inline std::int32_t InDayItemCount = 0;

// One pair of the picker's synthetic list.
struct SyntheticPair {
    const char* ListItem;
    std::int32_t Code1;
    const char* Caption1;
    const char* Name1;
    std::int32_t Code2;
    const char* Caption2;
    const char* Name2;
};
const std::array<SyntheticPair, 4>& SyntheticPairs();
// The pair of a list item's text, nullptr for another text.
const SyntheticPair* FindSyntheticPair(const std::string& listItem);

// "Database/IndayV/<yyyymmdd>.<extension>" of a series code, "" for another code.
std::string IntradaySeriesFile(std::int32_t code, TDateTime today);

// What one read leaves for the labels and the scale.
struct IntradayReadState {
    double Min = 1000000;
    double Max = -1;
    double LastPrice = 0;
    double LastValue = 0;
};

enum class IntradayReadOutcome { Missing, BadHeader, Read };
// Reads one tick file into the item's points: a missing file keeps the points; a
// header that is not (-1, file size) gives no point; at most 2,500 points; prices
// of a file with the extension ".1221" are multiplied by 100 first.
IntradayReadOutcome ReadIntradaySeries(std::vector<IntradayPoint>& points, std::int32_t& count,
                                       const std::string& fileName, IntradayReadState& state);

// The time axis: x of a minute of the day at the current time (minutes after
// midnight), or nullopt-like -1 when the axis has no width (now at or before 08:00).
struct IntradayAxis {
    int Width = 0;
    int Height = 0;
    double Scale = 0;  // 0: no time axis can be laid out
    int XOfMinute(std::int32_t minute) const;
    int YOfValue(double value, double min, double max) const;
};
IntradayAxis MakeIntradayAxis(int width, int height, std::int32_t nowMinute);

// The lines of the value grid and their labels.
struct GridLine {
    double Value = 0;
    std::string Label;
};
std::vector<GridLine> IntradayGridLines(double max, double min);

// The two labels of an item: price and change texts ("נתון", "חסר" without points).
struct IntradayLabels {
    std::string Change;
    std::string Price;
};
IntradayLabels IntradayItemLabels(std::int32_t count, double lastValue, double lastPrice);

// Draws the items in use on the image. checked[n] tells whether item n's check box
// is checked; labels[n] receives each loaded item's texts. ta35Change is the Tel Aviv
// 35 change of the day from the ticker values.
void DrawIntradayComparison(QImage& image, TDateTime now, const std::array<bool, 11>& checked,
                            std::array<IntradayLabels, 11>& labels, double ta35Change);

}  // namespace kvt
