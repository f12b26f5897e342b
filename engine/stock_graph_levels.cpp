// The text export of a chart's bars and the computed support and resistance
// levels that go into its tool file: from a text file of prices with today's
// scanner statistics, or from the chart's own highs and lows.
#include <algorithm>
#include <string>
#include <vector>

#include "database/event_records.h"
#include "database/text_utils.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {

namespace {

constexpr TColor kSupportColor = clGreen;
constexpr TColor kResistanceColor = clRed;
constexpr TColor kAutoLevelColor = clGray;
constexpr std::int32_t kComputedLevel = 2;    // the level kind of computed levels

// A computed level of the chart's tool file: both dates 0, the price twice, level
// kind 2 in both offsets, dotted. Refused by the store when it is there already.
bool AppendLevel(const SecurityRecord& security, double price, TColor color, char period, char slot) {
    return AppendTool(kComputedLevel, kComputedLevel, color, 0, 0, price, price, 0, "", "DOT", security, 0, 0,
                      period, slot, 0);
}

// The format of every price of an export, by the last close.
const char* ExportPriceFormat(double lastClose) {
    if (lastClose > 10000) return "%.0f";
    if (lastClose < 10) return "%.4f";
    return "%.2f";
}

}  // namespace

Status TStockGraph::ExportToText(const std::string& FileName, std::uint8_t WithTime, std::uint8_t TitleLine,
                                 std::uint8_t LastDayOnly) const {
    std::vector<std::string> lines;
    if (TitleLine) lines.push_back(Security.Name.str() + "\t" + Security.Symbol.str() + "\t" + IntToStr(Security.Number));
    const std::int32_t count = std::min(Count, kMaxChartBars);
    const char* format = ExportPriceFormat(Close[Slot(count)]);
    const auto prices = [&](std::int32_t i) {
        return FormatNumber(format, Open[Slot(i)]) + "\t" + FormatNumber(format, High[Slot(i)]) + "\t" +
               FormatNumber(format, Low[Slot(i)]) + "\t" + FormatNumber(format, Close[Slot(i)]) + "\t" +
               IntToStr(Volume[Slot(i)]);
    };

    if (Intraday == 1) {
        lines.push_back("Date\tTime\tOpen\tHigh\tLow\tClose\tVolume");
        const int lastDay = DatePart(Dates[Slot(count)]);
        for (std::int32_t i = 1; i <= count; ++i) {
            if (LastDayOnly && DatePart(Dates[Slot(i)]) != lastDay) continue;
            std::string time = FormatDateTime(kLongTimeFormat, Dates[Slot(i)]);
            time = time.substr(0, time.find(' '));
            lines.push_back(DateObject(i).GetDisplayText(false) + "\t" + time + "\t" + prices(i));
        }
    } else {
        std::string header = "Date\tOpen\tHigh\tLow\tClose\tVolume\tTrendPower";
        if (FileName.find("1083484") != std::string::npos) header += "(In K NIS)";
        lines.push_back(header);
        const std::int32_t first = std::max(FirstVisibleBar, 1), last = std::min(LastVisibleBar, count);
        for (std::int32_t i = first; i <= last; ++i) {
            PivotLevelSet pivots{};
            lines.push_back(DateObject(i).GetDisplayText(WithTime != 0) + "\t" + prices(i) + "\t" +
                            IntToStr(ComputeTrendPower(i, pivots)));
        }
    }
    return WriteTextLines(FileName, lines);
}

int TStockGraph::LoadSupportResistance(const std::string& FileName, char PeriodChar, char ToolSlot,
                                       std::uint8_t OnlyCrossed) const {
    if (FileSize(FileName) <= 0) return 0;
    const auto lines = ReadTextLines(FileName);
    if (!lines) return 0;
    const double previous = Close[Slot(Count - 1)];
    const double last = Close[Slot(Count)];
    int added = 0;
    for (const std::string& line : *lines) {
        // A line that holds no number is no level.
        const double level = ParseNumber(line);
        if (level == 0) continue;
        if (level <= last) {
            if (OnlyCrossed == 1 && !(level > previous)) continue;
            added += AppendLevel(Security, level, kSupportColor, PeriodChar, ToolSlot) ? 1 : 0;
        } else {
            if (OnlyCrossed == 1 && !(level < previous)) continue;
            added += AppendLevel(Security, level, kResistanceColor, PeriodChar, ToolSlot) ? 1 : 0;
        }
    }
    DayStatsRecord stats{};
    if (FindDayStats(Now(), Security.Group, Security.Number, stats)) {
        // 0 means the scanner found no such level.
        if (stats.Resistance != 0)
            added += AppendLevel(Security, stats.Resistance, kResistanceColor, PeriodChar, ToolSlot) ? 1 : 0;
        if (stats.Support != 0)
            added += AppendLevel(Security, stats.Support, kSupportColor, PeriodChar, ToolSlot) ? 1 : 0;
    }
    return added;
}

bool TStockGraph::IsLocalLow(std::int32_t b) const {
    if (b < 20 || b + 5 > Count) return false;
    for (std::int32_t j = b - 19; j <= b + 5; ++j)
        if (Low[Slot(j)] < Low[Slot(b)]) return false;
    return true;
}

bool TStockGraph::IsLocalHigh(std::int32_t b) const {
    if (b < 20 || b + 5 > Count) return false;
    for (std::int32_t j = b - 19; j <= b + 5; ++j)
        if (High[Slot(j)] > High[Slot(b)]) return false;
    return true;
}

int TStockGraph::AddAutoLevels(char PeriodChar, char ToolSlot) const {
    const std::int32_t count = std::min(Count, kMaxChartBars);
    double highest = 0, lowest = 0;
    std::int32_t highBar = 0, lowBar = 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        if (highest == 0 || High[Slot(i)] > highest) {
            highest = High[Slot(i)];
            highBar = i;
        }
        // A bar without a low (damaged data) takes no part.
        if (Low[Slot(i)] != 0 && (lowest == 0 || Low[Slot(i)] < lowest)) {
            lowest = Low[Slot(i)];
            lowBar = i;
        }
    }
    int added = 0;
    const auto add = [&](double price) {
        added += AppendLevel(Security, price, kAutoLevelColor, PeriodChar, ToolSlot) ? 1 : 0;
    };
    if (highBar > 5 && highBar + 5 < count) add(highest);
    if (lowBar > 5 && lowBar + 5 < count) add(lowest);
    if (count >= 53) {
        for (std::int32_t b = count - 52; b <= count; ++b) {
            if (IsLocalLow(b) && Low[Slot(b)] != lowest) add(Low[Slot(b)]);
            if (IsLocalHigh(b) && High[Slot(b)] != highest) add(High[Slot(b)]);
        }
    }
    return added;
}

}  // namespace kvt
