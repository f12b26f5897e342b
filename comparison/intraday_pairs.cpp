/*
 * Draws the day's trades of the checked intraday items on one chart and supplies the synthetic
 * pairs offered in the picker. DrawIntradayComparison first reads the checked series, and while it
 * does so a single IntradayReadState collects the lowest and highest value of them all. Only then
 * does it draw the grid and the lines, so that the series share one vertical scale. IntradayAxis
 * maps minutes and values to pixels for each drawing step. The items live in the global
 * InDayItems, whose slots are used from 1.
 */
#include "comparison/intraday_pairs.h"

#include <algorithm>
#include <cmath>

#include "comparison/comparison_slots.h"
#include "database/dates.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/ui/canvas.h"

namespace kvt {

// ListItem doubles as the lookup key of FindSyntheticPair, so it has to be unique. Each code used
// here also needs a case in IntradaySeriesFile, otherwise its series gets no file name and is left
// out of the chart.
const std::array<SyntheticPair, 4>& SyntheticPairs() {
    static const std::array<SyntheticPair, 4> pairs{{
        {"ת\"א 35 סינטטי", 2501, "ת\"א 25", "ת\"א 35", 2502, "ת\"א 25 סינטטי", "ת\"א 35 סינטטי"},
        {"ת\"א 35 גלום", 2501, "ת\"א 25", "ת\"א 35", 2503, "ת\"א 25 גלום", "ת\"א 35 גלום"},
        {"שקל-דולר רציף מול סינטטי", 1221, "שקל-דולר", "שקל-דולר", 1222, "שקל-דולר סינטטי", "שקל-דולר סינטטי"},
        {"שקל-דולר רציף מול גלום", 1221, "שקל-דולר", "שקל-דולר", 1223, "שקל-דולר גלום", "שקל-דולר גלום"},
    }};
    return pairs;
}

// The result points into the static table, so it stays valid for the whole run and must not be
// freed. A text that matches no entry gives nullptr.
const SyntheticPair* FindSyntheticPair(const std::string& listItem) {
    for (const SyntheticPair& p : SyntheticPairs())
        if (listItem == p.ListItem) return &p;
    return nullptr;
}

// Builds a path relative to DataFolder: code 2502 gives the day's text followed by ".60000010". An
// unknown code gives an empty string, which DrawIntradayComparison takes as a sign to skip the
// item.
std::string IntradaySeriesFile(std::int32_t code, TDateTime today) {
    const char* extension = nullptr;
    switch (code) {
        case 2501: extension = ".1334"; break;
        case 2502: extension = ".60000010"; break;
        case 2503: extension = ".60000011"; break;
        case 1221: extension = ".1221"; break;
        case 1222: extension = ".60000012"; break;
        case 1223: extension = ".60000013"; break;
        default: return {};
    }
    return "Database/IndayV/" + DateToYmd(today) + extension;
}

// Min and Max in the state carry over from one series to the next, while the last price and value
// belong to this series alone. A missing file leaves points and count untouched, so the caller has
// to clear them; a bad header clears them here.
IntradayReadOutcome ReadIntradaySeries(std::vector<IntradayPoint>& points, std::int32_t& count,
                                       const std::string& fileName, IntradayReadState& state) {
    // Reset before any check can return, so that a failed read does not hand the previous series'
    // price to this item.
    state.LastPrice = 0;
    state.LastValue = 0;
    const std::int64_t size = FileSize(fileName);
    if (size < 0 || !FileExists(fileName)) return IntradayReadOutcome::Missing;
    // The header and at most 2,500 trades; the rest of the file is not read.
    const auto records = ReadRecordRange<TickRecord>(fileName, 0, kMaxIntradayPoints + 1);
    // The header is marked by minute -1 and holds the file's own size in Price. A file cut short
    // or extended since that size was stored is therefore rejected as a whole.
    if (records.empty() || records[0].Minute != -1 || records[0].Price != size) {
        points.clear();
        count = 0;
        return IntradayReadOutcome::BadHeader;
    }
    // Only the extension marks the dollar file, never a folder of that name.
    const std::string name = fileName.substr(fileName.find_last_of('/') + 1);
    const bool dollar = name.size() >= 5 && name.compare(name.size() - 5, 5, ".1221") == 0;
    points.clear();
    points.reserve(records.size() - 1);
    double lastPrice = 0;
    for (std::size_t i = 1; i < records.size(); ++i) {
        double price = records[i].Price;
        // Prices in the dollar file are scaled up by 100 before the common division by 10000: a
        // raw 372 becomes 3.72 there but 0.0372 in any other file.
        if (dollar) price *= 100;
        IntradayPoint p{records[i].Minute, price / 10000};
        // The range only ever widens, which is how several series come to share one scale.
        state.Min = std::min(state.Min, p.Value);
        state.Max = std::max(state.Max, p.Value);
        points.push_back(p);
        lastPrice = price / 10000;
    }
    count = static_cast<std::int32_t>(points.size());
    if (count > 0) {
        state.LastPrice = lastPrice;
        state.LastValue = points.back().Value;
    }
    return IntradayReadOutcome::Read;
}

// Minutes count from midnight and the axis starts at 480, which is 08:00. The halving is integer
// division, so 600 and 601 both give 60 steps and share one x; Scale is in pixels per two minutes
// to match.
int IntradayAxis::XOfMinute(std::int32_t minute) const {
    return static_cast<int>(SafeRound(((minute - 480) / 2) * Scale)) + kIntradayPlotLeft;
}

// The lowest 20 pixels are kept for the hour labels. Pixel rows grow downwards, so min lands at h
// and max at 0: with Height 220, min 1 and max 3, the value 2.5 gives 200 - 150 = 50.
int IntradayAxis::YOfValue(double value, double min, double max) const {
    const int h = Height - 20;
    // An empty range would divide by zero, so its values go on the base line.
    if (max <= min) return h;
    return h - static_cast<int>(SafeRound((value - min) / (max - min) * h));
}

// Stretches the time from 08:00 until now over the full plot width, so the chart gets denser as
// the day goes on. At 18:00 there are 600 minutes; a plot 600 pixels wide gives 600 / 600 * 2 = 2
// pixels per two minutes, and 10:00 lies 120 pixels in.
IntradayAxis MakeIntradayAxis(int width, int height, std::int32_t nowMinute) {
    IntradayAxis axis;
    axis.Width = width;
    axis.Height = height;
    const int minutes = nowMinute - 480;
    // At 08:00 or earlier there is no span to lay the day out over.
    axis.Scale = minutes > 0 ? static_cast<double>(width - kIntradayPlotLeft) / minutes * 2 : 0;
    return axis;
}

// Picks the step by the size of the range: 0.2 while everything lies within one either side of
// zero, whole numbers once either end reaches 2, and 0.5 in between. The fixed sets may include
// lines outside the range; DrawGrid leaves those out.
std::vector<GridLine> IntradayGridLines(double max, double min) {
    std::vector<GridLine> lines;
    if (max < 1 && min > -1) {
        static const char* kLabels[] = {"1.0%",  "0.8%",  "0.6%",  "0.4%",  "0.2%", "0",
                                        "-0.2%", "-0.4%", "-0.6%", "-0.8%", "-1.0%"};
        for (int i = 0; i <= 10; ++i) lines.push_back({1.0 - 0.2 * i, kLabels[i]});
        // Sets the middle line to exactly zero, whatever rounding the multiplication by 0.2
        // brings.
        lines[5].Value = 0;
    } else if (max >= 2 || min <= -2) {
        const double range = max - min;
        const std::int64_t from = SafeRound(min), until = SafeRound(max);
        // A range too wide to hold lines is left without them.
        if (until - from > 100000) return lines;
        for (std::int64_t v = from; v <= until; ++v) {
            // Wide ranges are thinned out to keep the labels apart. From -3.2 to 9.4 the range is
            // 12.6, so only even values are taken: -2, 0, 2, 4, 6 and 8. From 20 upwards only
            // multiples of 5 remain.
            const bool take = range >= 20 ? v % 5 == 0 : range > 10 ? v % 2 == 0 : true;
            if (take) lines.push_back({static_cast<double>(v), IntToStr(v)});
        }
    } else {
        static const char* kLabels[] = {"2.0%", "1.5%", "1.0%", "0.5%", "0", "-0.5%", "-1.0%", "-1.5%", "-2.0%"};
        for (int i = 0; i <= 8; ++i) lines.push_back({2.0 - 0.5 * i, kLabels[i]});
    }
    return lines;
}

// Small prices need more decimals to show a change: 3.7215 keeps four, while 2013.5 becomes
// "2013.50". Without points both labels carry the Hebrew words for missing data.
IntradayLabels IntradayItemLabels(std::int32_t count, double lastValue, double lastPrice) {
    if (count <= 0) return {"חסר", "נתון"};
    return {FormatFixed(lastValue, 2) + "%", FormatFixed(lastPrice, lastPrice > 10 ? 2 : 4)};
}

namespace {

void DrawTimeAxis(Canvas& canvas, const IntradayAxis& axis) {
    const int w = axis.Width, h = axis.Height;
    FillBackground(canvas, 0, 0, w, h);
    // The width in the global Settings is raised only while the axes are drawn, so it must be
    // restored before leaving; an early return added here would keep 2 for later drawing.
    const std::uint8_t saved = Settings.LineWidth;
    Settings.LineWidth = 2;
    canvas.Pen.SetWidth(2);
    canvas.Pen.SetStyle(PenStyle::Dot);
    canvas.Pen.SetColor(clBlack);
    canvas.MoveTo(28, 2);
    canvas.LineTo(28, h - 20);
    canvas.MoveTo(28, h - 20);
    canvas.LineTo(w - 2, h - 20);
    canvas.Pen.SetWidth(1);
    canvas.Pen.SetStyle(PenStyle::Dash);
    // Scale is 0 up to 08:00, when all the hours would fall on one x, so they are left out.
    if (axis.Scale > 0) {
        canvas.Font.SetName("Arial");
        canvas.Font.SetSize(8);
        canvas.Font.SetColor(clNavy);
        canvas.Brush.SetStyle(BrushStyle::Clear);
        // One line every two hours from 10:00 to 22:00. The axis ends at the present minute, so
        // the lines of later hours fall beyond the right edge of the image.
        for (int minute = 600; minute <= 22 * 60; minute += 120) {
            const int x = axis.XOfMinute(minute);
            canvas.Pen.SetColor(clSilver);
            canvas.MoveTo(x, 2);
            canvas.LineTo(x, h - 20);
            canvas.TextOut(x - 13, h - 15, IntToStr(minute / 60) + ":00");
        }
    }
    canvas.Pen.SetStyle(PenStyle::Solid);
    Settings.LineWidth = saved;
}

void DrawGrid(Canvas& canvas, const IntradayAxis& axis, double max, double min) {
    canvas.Pen.SetStyle(PenStyle::Dash);
    canvas.Pen.SetWidth(1);
    canvas.Font.SetName("Arial");
    canvas.Font.SetSize(7);
    canvas.Font.SetColor(clNavy);
    canvas.Brush.SetStyle(BrushStyle::Clear);
    for (const GridLine& line : IntradayGridLines(max, min)) {
        // Lines exactly on or beyond the limits are dropped, which also removes the unused part of
        // the fixed label sets.
        if (!(line.Value > min && line.Value < max)) continue;
        const int y = axis.YOfValue(line.Value, min, max);
        canvas.Pen.SetColor(clSilver);
        canvas.MoveTo(kIntradayPlotLeft, y);
        canvas.LineTo(axis.Width - 2, y);
        canvas.TextOut(2, y - 4, line.Label);
    }
    canvas.Pen.SetStyle(PenStyle::Solid);
}

// Joins the points in stored order with straight lines. The caller passes the shared min and max
// so that the line fits the grid already drawn.
void DrawSeries(Canvas& canvas, const IntradayAxis& axis, const InDay_Item& item, TColor color, double max,
                double min) {
    canvas.Pen.SetWidth(1);
    canvas.Pen.SetColor(color);
    bool first = true;
    // The counter starts from 1-based numbering, so i = 2 reads Points[1]. Checking the vector's
    // size as well as Count guards the access if the two disagree.
    for (std::int32_t i = 2; i <= item.Count && i <= static_cast<std::int32_t>(item.Points.size()); ++i) {
        const IntradayPoint& p = item.Points[static_cast<std::size_t>(i - 1)];
        // Trades before 08:00 would lie left of the plot area.
        if (p.Minute < 480) continue;
        const int x = axis.XOfMinute(p.Minute);
        const int y = axis.YOfValue(p.Value, min, max);
        // The pixel makes a series with a single drawable point visible, since a line needs two.
        canvas.SetPixel(x, y, color);
        if (first) {
            canvas.MoveTo(x, y);
            first = false;
        } else {
            canvas.LineTo(x, y);
        }
    }
}

}  // namespace

// Works in two passes: the first reads the files and fills the labels, the second draws. Labels
// are set before the early return, so they are updated even when no lines can be drawn. Entries of
// unchecked items are left as they were.
void DrawIntradayComparison(QImage& image, TDateTime now, const std::array<bool, 11>& checked,
                            std::array<IntradayLabels, 11>& labels, double ta35Change) {
    Canvas canvas(image);
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(now, hour, minute, second, msec);
    const IntradayAxis axis = MakeIntradayAxis(image.width(), image.height(), hour * 60 + minute);
    DrawTimeAxis(canvas, axis);

    // One state for the whole loop; creating it per item would lose the common range.
    IntradayReadState state;
    for (int n = 1; n <= InDayItemCount && n <= 10; ++n) {
        InDay_Item& item = InDayItems[static_cast<std::size_t>(n)];
        if (item.Code == 0 || !checked[static_cast<std::size_t>(n)]) continue;
        const std::string file = IntradaySeriesFile(item.Code, now);
        if (file.empty()) continue;
        const IntradayReadOutcome outcome = ReadIntradaySeries(item.Points, item.Count, DataFolder + file, state);
        // A missing file shows the item as missing rather than yesterday's line.
        if (outcome == IntradayReadOutcome::Missing) {
            item.Points.clear();
            item.Count = 0;
        }
        const double value = item.Code == 2501 ? ta35Change : 0;
        labels[static_cast<std::size_t>(n)] = IntradayItemLabels(item.Count, value, state.LastPrice);
    }
    // Leaves a margin of a tenth of a percent around positive prices: a high of 4 becomes 4.004
    // and a low of 3.7 becomes 3.6963, which keeps the line off the edges.
    const double max = state.Max * 1.001, min = state.Min * 0.999;
    // No points, or a flat line, leave only the axes and the grid.
    if (axis.Scale <= 0 || !(max > min)) return;
    DrawGrid(canvas, axis, max, min);
    for (int n = 1; n <= 10; ++n) {
        const InDay_Item& item = InDayItems[static_cast<std::size_t>(n)];
        if (item.Count <= 0 || !checked[static_cast<std::size_t>(n)]) continue;
        // The colour follows the slot number, so an item keeps its colour when others are
        // unchecked.
        DrawSeries(canvas, axis, item, SlotColor(n, Settings.ColorTheme), max, min);
    }
}

}  // namespace kvt
