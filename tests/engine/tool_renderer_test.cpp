// The stored tools drawn on a chart and the analysis painters: what is drawn where,
// what is left out (levels at the scale's ends, a vertical line at the from date,
// a Gann box drawn leftwards), the retracement's levels, the ruler's label, the
// theme's colours, and damaged files.
#include "engine/tool_renderer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "engine/aggregation.h"
#include "engine/analysis_painters.h"
#include "engine/canvas_primitives.h"
#include "engine/tool_hit_test.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "tests/engine/tool_chart_support.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/tool_files.h"

namespace kvt {
namespace {

using fixtures::ToolFields;
using test::BarDate;

constexpr TColor kToolRed = 0x0000FF;

int BarXOf(int k) { return static_cast<int>(SafeRound(9.5 * k)); }
int YOf(double price) { return static_cast<int>(SafeRound(500 - 2.5 * price)); }

TColor At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return MakeTColor(qRed(p), qGreen(p), qBlue(p));
}

int CountInRow(const QImage& image, int y, TColor color) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) n += At(image, x, y) == color;
    return n;
}

int CountInColumn(const QImage& image, int x, TColor color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) n += At(image, x, y) == color;
    return n;
}

class ToolRenderer : public testing::Test {
protected:
    void SetUp() override {
        SetThemeColors(0);
        Settings.ColorTheme = 0;
    }
    void TearDown() override { SetThemeColors(0); }

    void Write(const std::vector<ToolFields>& records, const std::string& tail = {}) {
        ASSERT_TRUE(fixtures::WriteToolFile(ToolFileName(share, 'D', 0), records, tail));
    }
    // Draws the tool file on fresh images; the oscillator image is 1100 wide.
    std::array<double, 3> Draw(DateRange range = test::WholeChart(), int oscHeight = 100) {
        price = QImage(1200, 600, QImage::Format_RGB32);
        osc = QImage(1100, 100, QImage::Format_RGB32);
        Canvas p(price), o(osc);
        FillBackground(p, 0, 0, 1200, 600);
        FillBackground(o, 0, 0, 1100, 100);
        StoredToolsRequest request;
        request.Security = share;
        request.FromDate = range.From;
        request.RightBoundDate = range.Until;
        request.WindowWidth = 1200;
        request.WindowHeight = 600;
        request.OscillatorHeight = oscHeight;
        request.WidthDifference = 100;
        return DrawStoredTools(*graph, p, o, request);
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    test::EngineStateScope state;
    const SecurityRecord share = test::MakeSecurity(2, 123);
    std::unique_ptr<TStockGraph> graph = test::ToolChart();
    QImage price, osc;
};

ToolFields Level(double at, TColor color = kToolRed) {
    ToolFields f;
    f.Price1 = f.Price2 = at;
    f.Color = color;
    return f;
}

ToolFields Vertical(int bar, TColor color = kToolRed) {
    ToolFields f;
    f.Date1 = f.Date2 = BarDate(bar);
    f.Color = color;
    return f;
}

TEST_F(ToolRenderer, LevelsInsideTheScaleOnly) {
    Write({Level(100), Level(0), Level(200), Level(250)});
    Draw();
    EXPECT_GT(CountInRow(price, YOf(100), kToolRed), 900);
    EXPECT_EQ(CountInRow(price, YOf(0), kToolRed), 0);
    EXPECT_EQ(CountInRow(price, YOf(200), kToolRed), 0);
    EXPECT_EQ(CountInRow(price, 1, kToolRed), 0);
}

TEST_F(ToolRenderer, VerticalLinesInsideTheDatesOnBothImages) {
    Write({Vertical(10), Vertical(11), Vertical(90)});
    const DateRange range{BarDate(10), BarDate(90)};
    Draw(range);
    EXPECT_EQ(CountInColumn(price, BarXOf(10), kToolRed), 0);  // at the from date
    EXPECT_EQ(CountInColumn(price, BarXOf(90), kToolRed), 0);  // at the until date
    // Down through the plot to its bottom line (at 504: nine bands of 500 / 9 pixels,
    // each sum rounded), not over the dates below it.
    EXPECT_EQ(CountInColumn(price, BarXOf(11), kToolRed), 504);
    EXPECT_GE(CountInColumn(osc, BarXOf(11) - 50, kToolRed), 99);  // the oscillator image is 100 narrower
    // With the oscillator pane hidden, only the price image.
    Draw(range, 0);
    EXPECT_EQ(CountInColumn(price, BarXOf(11), kToolRed), 504);
    for (int x = 0; x < osc.width(); ++x) EXPECT_EQ(CountInColumn(osc, x, kToolRed), 0);
}

// Tools at the price pane's edges on a chart with its scale on the left and a volume
// band: a line that starts before the visible range and ends below the pane's
// bottom, labels that would hang over the pane's edges. The line is cut at the
// plot's edges, nothing of it over the scale or in the band; a level's price with
// no room in the pane is left out whole, a text the user wrote is moved inside it,
// and everything written stands whole inside it.
TEST_F(ToolRenderer, ToolsStayInsideThePricePane) {
    graph->ScalePosition = 1;
    graph->ShowVolumes = 1;
    graph->LayoutBars();
    const int plotLeft = graph->PlotLeft;  // 50: five percent of the plot
    // The pane's bottom line: nine bands of 402.4 / 9 pixels, each sum rounded.
    const int paneBottom = 405;
    ASSERT_EQ(plotLeft, 50);
    ToolFields line;
    line.Date1 = BarDate(1) - 40;  // before the visible range
    line.Date2 = BarDate(70);
    line.Price1 = 150;
    line.Price2 = -30;  // below the scale: into the volume band
    line.Color = kToolRed;
    ToolFields tagged = Level(0);
    tagged.Date1 = BarDate(30);
    tagged.Date2 = BarDate(31);
    tagged.Price1 = tagged.Price2 = 2;  // its text would hang below the pane
    tagged.Tag = "Low";
    tagged.Color = clGreen;
    ToolFields inside = tagged;
    inside.Date1 = BarDate(40);
    inside.Date2 = BarDate(41);
    inside.Price1 = inside.Price2 = 120;
    inside.Tag = "Mid";
    Write({line, Level(1.5, clBlue), Level(199, clBlue), tagged, inside});
    std::vector<CanvasTextRecord> texts;
    CanvasTextLog = &texts;
    Draw(test::WholeChart());
    CanvasTextLog = nullptr;

    int inPlot = 0, outside = 0;
    for (int y = 0; y < price.height(); ++y)
        for (int x = 0; x < price.width(); ++x) {
            if (At(price, x, y) != kToolRed) continue;
            if (x > plotLeft && y < paneBottom)
                ++inPlot;
            else
                ++outside;
        }
    EXPECT_GT(inPlot, 400);
    EXPECT_EQ(outside, 0) << "pixels of the line left of the plot or below the price pane";

    const QRect plot(QPoint(plotLeft + 1, 0), QPoint(price.width() - 1, paneBottom - 1));
    std::vector<std::string> written;
    for (const CanvasTextRecord& t : texts) {
        written.push_back(t.Text.toStdString());
        EXPECT_TRUE(plot.contains(t.Cell)) << t.Text.toStdString() << " at " << t.Cell.y();
    }
    // The level near the top and both labels are written; the level's price at the bottom not.
    EXPECT_NE(std::find(written.begin(), written.end(), "Mid"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "199.00"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "Low"), written.end());
    EXPECT_EQ(std::find(written.begin(), written.end(), "1.5000"), written.end());
}

TEST_F(ToolRenderer, PercentRulerLabels) {
    // 100 -> 110 over 20 bars; the same drawn right to left.
    AppendTool(0, 0, clBlack, BarDate(20), BarDate(40), 100, 110, 0, "P%", "", share, 0, 0, 'D', 0, 0);
    AppendTool(0, 0, clBlack, BarDate(40), BarDate(20), 110, 100, 0, "P%", "", share, 0, 0, 'D', 0, 0);
    const std::vector<ChartToolRecord> rulers = ReadToolFile(share, 'D', 0);
    ASSERT_EQ(rulers.size(), 2u);
    EXPECT_EQ(PercentRulerLabel(*graph, rulers[0]), "10.00%, 21");
    EXPECT_EQ(PercentRulerLabel(*graph, rulers[1]), "-9.09%, 21");
    graph->PriceScale = 1;  // a percent scale measures in points
    EXPECT_EQ(PercentRulerLabel(*graph, rulers[0]), "10.00%, 21");
}

TEST_F(ToolRenderer, RetracementLevelsByTheTag) {
    const QPoint p1(100, YOf(100)), p2(300, YOf(150)), p3(400, YOf(120));
    const auto count = [&](const char* tag, QPoint third) {
        return FibonacciLevelLines(1200, *graph, p1, p2, tag, third).size();
    };
    EXPECT_EQ(count("FIB1000", {}), 3u);
    EXPECT_EQ(count("FIB0100", {}), 12u);
    EXPECT_EQ(count("FIB1100", {}), 15u);
    // The extensions need the third point.
    EXPECT_EQ(count("FIB1010", {}), 3u);
    EXPECT_EQ(count("FIB1010", p3), 7u);
    EXPECT_EQ(count("FIB0001", p3), 7u);
    EXPECT_EQ(count("FIB1111", p3), 26u);
    Settings.FibFullLevels = 0;
    EXPECT_EQ(count("", p3), 3u);
    Settings.FibFullLevels = 1;
    EXPECT_EQ(count("", p3), 26u);
    // Two points at one height: no levels.
    EXPECT_TRUE(FibonacciLevelLines(1200, *graph, p1, QPoint(300, p1.y()), "FIB1111", p3).empty());

    const auto lines = FibonacciLevelLines(1200, *graph, p1, p2, "FIB1010", p3);
    EXPECT_EQ(lines[1].Label, "50.0%");
    EXPECT_EQ(lines[1].Y, YOf(125));
    EXPECT_EQ(lines[1].X, 200);  // on the line from point 1 to point 2
    EXPECT_EQ(lines[1].LabelX, 280);
    EXPECT_EQ(lines[1].Right, 1140);  // the price scale on the right: 95 % of the width
    EXPECT_EQ(lines[3].Label, "E: 38.2%");
    EXPECT_EQ(lines[3].X, 400);
    EXPECT_EQ(lines[3].Y, static_cast<int>(SafeRound(YOf(120) + 0.382 * (YOf(150) - YOf(100)))));
    graph->ScalePosition = 1;
    EXPECT_EQ(FibonacciLevelLines(1200, *graph, p1, p2, "FIB1000")[0].Right, 1200);
    // Near the right edge the labels go to the left.
    EXPECT_EQ(FibonacciLevelLines(1200, *graph, p1, QPoint(1150, p2.y()), "FIB1000")[1].LabelX, 625 - 80);
}

TEST_F(ToolRenderer, RetracementOnALogarithmicScale) {
    graph = test::ToolChart("DAYS", 2);
    const QPoint p1(100, graph->PriceToY(100)), p2(300, graph->PriceToY(400));
    Settings.FibLogScale = 0;
    const auto byPrice = FibonacciLevelLines(1200, *graph, p1, p2, "FIB1000");
    // Halfway between the prices.
    EXPECT_EQ(byPrice[1].Y, graph->PriceToY((graph->YToPrice(p1.y()) + graph->YToPrice(p2.y())) / 2));
    Settings.FibLogScale = 1;
    const auto onScreen = FibonacciLevelLines(1200, *graph, p1, p2, "FIB1000");
    EXPECT_EQ(onScreen[1].Y, static_cast<int>(SafeRound((p1.y() + p2.y()) / 2.0)));
    EXPECT_NE(onScreen[1].Y, byPrice[1].Y);
}

TEST_F(ToolRenderer, RetracementOutputsAndDrawing) {
    ToolFields fib;
    fib.Kind = 20, fib.Tag = "FIB1010", fib.Color = kToolRed;
    fib.Date1 = BarDate(20), fib.Price1 = 100, fib.Date2 = BarDate(40), fib.Price2 = 150;
    fib.Extra1 = BarDate(50), fib.Extra2 = 120;
    Write({fib});
    const auto prices = Draw();
    EXPECT_EQ(prices, (std::array<double, 3>{100, 150, 120}));
    // The 50 % level runs from the line to the right end.
    EXPECT_EQ(At(price, 600, YOf(125)), kToolRed);
    fib.Extra1 = fib.Extra2 = 0;
    fib.Tag = "FIB1000";
    Write({fib});
    EXPECT_EQ(Draw(), (std::array<double, 3>{100, 150, 150}));
    Write({});
    EXPECT_EQ(Draw(), (std::array<double, 3>{}));
}

TEST_F(ToolRenderer, GannBoxDrawnLeftwardsDrawsNothing) {
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage before = image.copy();
    {
        Canvas c(image);
        DrawGannBox(c, *graph, QPoint(200, 100), QPoint(150, 200), 0, 0, 1);
    }
    EXPECT_EQ(image, before);
    {
        Canvas c(image);
        DrawGannBox(c, *graph, QPoint(150, 100), QPoint(250, 200), 0, 0, 1);
    }
    EXPECT_NE(image, before);
    EXPECT_EQ(At(image, 200, 150), MakeTColor(255, 127, 192));  // the middle lines are pink
}

TEST_F(ToolRenderer, ToolColoursFollowTheTheme) {
    Settings.ColorTheme = 3;
    SetThemeColors(3);
    Write({Level(100, clBlack)});
    Draw();
    EXPECT_GT(CountInRow(price, YOf(100), clWhite), 900);
    Settings.ColorTheme = 0;
    SetThemeColors(0);
    Write({Level(100, clWhite)});
    Draw();
    EXPECT_GT(CountInRow(price, YOf(100), clBlack), 900);
}

TEST_F(ToolRenderer, DrawingLeavesTheLineWidthAsItWas) {
    Settings.LineWidth = 1;
    ToolFields thin;
    thin.Date1 = BarDate(20), thin.Price1 = 100, thin.Date2 = BarDate(40), thin.Price2 = 150;
    thin.Text = "THIN", thin.Color = kToolRed;
    ToolFields dashed = thin;
    dashed.Text = "DASH";
    dashed.Price1 = 60;
    ToolFields mark;
    mark.Kind = 15, mark.Date1 = mark.Date2 = BarDate(30), mark.Price1 = 100, mark.Price2 = 95;
    Write({thin, dashed, mark});
    Draw();
    EXPECT_EQ(Settings.LineWidth, 1);
}

TEST_F(ToolRenderer, NoteFrameAndLines) {
    ToolFields note;
    note.Kind = 100, note.Date1 = BarDate(20), note.Price1 = 150, note.Color = kToolRed;
    note.Text = "first!\rsecond\rnot shown";
    Write({note});
    Draw();
    const int x = BarXOf(20), y = YOf(150);
    // Font size 8: 6 characters at most, so w = 6 x 4 + 50; two lines of 15 pixels.
    EXPECT_EQ(At(price, x - 5, y - 2), kToolRed);
    EXPECT_EQ(At(price, x + 74 + 5, y + 10), kToolRed);
    EXPECT_EQ(At(price, x + 20, y + 30 + 2), kToolRed);
    EXPECT_NE(At(price, x + 20, y + 45 + 2), kToolRed);
}

// A text the user wrote is drawn whole and caught exactly when its point (its date
// on the time axis, its price on the scale) lies in the price pane as shown. Where
// it would cross the pane's edge it is moved in whole: at the newest bar (past the
// plot's right end), at the lowest low (below the pane's bottom line), at the
// highest high (over the image's top) and on the first bar beside a scale on the
// left. On the first bar as a click dates it (a pixel left of a daily bar, between
// the scale and a weekly one) it stands too. A text whose point lies outside the
// pane (left of the first bar by the scale, at a bar after the last in view, above
// the scale) is neither drawn nor caught, not even where the pane's edge would hold
// it. The tools are drawn over the range the chart window gives them, from its first
// bar in view, or one that starts before the first bar (a range of calendar dates).
// A weekly or monthly bar is dated on the last trading day of its period: a text
// dated on the first trading day of the first bar's period (a week from Sunday to
// Thursday, a month) stands at that bar, the first of the chart or the first in view
// after others, and one of the week before does not. A share abroad's week runs from
// Monday: a text of its Monday stands at the first bar, one of the Sunday before does
// not; a quarter's and a year's first day stand at their first bar.
TEST_F(ToolRenderer, UserTextsStandWholeInsideThePaneExactlyWhenThePaneShowsTheirPoint) {
    struct Place {
        const char* name;
        std::uint8_t scaleSide;
        double daysApart;     // 7 for a weekly chart
        int lastBar;          // the last bar in view
        // The point, on the chart laid out: a date and a price.
        std::function<double(const TStockGraph&)> date;
        double price;
        bool shown;
        double rangeFrom = 0;  // the range's first date; 0: the first bar's
        const char* period = "DAYS";
        int firstBar = 1;                 // the first bar in view
        std::function<double(int)> stamp = nullptr;  // the date of bar k; none: daysApart from kToolDay
        bool atFirstBar = false;          // drawn and caught at the first bar in view
        std::uint8_t weekStart = 5;       // 6: weeks from Monday to Friday (a share abroad)
    };
    // Weeks from Sunday to Thursday, each dated on its Thursday from 4 January 2024;
    // months dated on their last day from January 2024.
    const auto thursdays = [](int k) { return EncodeDate(2024, 1, 4) + 7.0 * (k - 1); };
    const auto monthEnds = [](int k) {
        const int month = (k - 1) % 12 + 1, year = 2024 + (k - 1) / 12;
        return EncodeDate(year, month, DaysInMonth(year, month));
    };
    // A share abroad's weeks, from Monday to Friday, each dated on its Friday from 5
    // January 2024; quarters and years dated on their last day from 2024.
    const auto fridays = [](int k) { return EncodeDate(2024, 1, 5) + 7.0 * (k - 1); };
    const auto quarterEnds = [](int k) {
        const int month = (k - 1) % 4 * 3 + 3, year = 2024 + (k - 1) / 4;
        return EncodeDate(year, month, DaysInMonth(year, month));
    };
    const auto yearEnds = [](int k) { return EncodeDate(2024 + k - 1, 12, 31); };
    const auto on = [](int year, int month, int day) {
        return [=](const TStockGraph&) { return EncodeDate(year, month, day); };
    };
    const auto bar = [](int k) { return [k](const TStockGraph&) { return BarDate(k); }; };
    // The date a click on the price image gives a text: at the bar nearest it.
    const auto clickedAt = [](int dx) {
        return [dx](const TStockGraph& g) { return g.NearestBarDate(g.FirstVisibleX() + dx); };
    };
    const auto besideScale = [](const TStockGraph& g) {
        return g.NearestBarDate((g.PlotLeft + g.FirstVisibleX()) / 2);
    };
    const Place places[] = {
        {"newest bar", 2, 1, 100, bar(100), 110, true},
        {"lowest low", 2, 1, 100, bar(50), 2, true},
        {"highest high", 2, 1, 100, bar(50), 200, true},
        {"next to the scale", 1, 1, 100, bar(1), 100, true},
        {"on the first bar as a click dates it, daily", 2, 1, 100, clickedAt(-2), 150, true},
        {"on the first bar as a click dates it, weekly", 1, 7, 100, besideScale, 150, true},
        {"before the first bar, next to the scale", 1, 1, 100,
         [](const TStockGraph&) { return BarDate(1) - 3; }, 100, false, BarDate(1) - 5},
        {"after the last bar in view", 2, 1, 80, bar(90), 110, false},
        {"above the scale", 2, 1, 100, bar(50), 400, false},
        {"on the Sunday of the first week", 2, 7, 100, on(2023, 12, 31), 150, true, 0, "WEEKS", 1, thursdays, true},
        {"on the Sunday of the first week in view", 2, 7, 100, on(2024, 3, 10), 150, true, 0, "WEEKS", 11,
         thursdays, true},
        {"on the last day of the week before the first in view", 2, 7, 100, on(2024, 3, 7), 150, false, 0, "WEEKS",
         11, thursdays},
        {"on the first day of the first month", 2, 30, 100, on(2024, 1, 1), 150, true, 0, "MONTHS", 1, monthEnds,
         true},
        {"on the first trading day of the first month in view", 2, 30, 100, on(2024, 11, 3), 150, true, 0, "MONTHS",
         11, monthEnds, true},
        {"on the Monday of a share abroad's first week", 2, 7, 100, on(2024, 1, 1), 150, true, 0, "WEEKS", 1, fridays,
         true, WeekStartFor(3, 0)},
        {"on the Sunday before a share abroad's first week", 2, 7, 100, on(2023, 12, 31), 150, false, 0, "WEEKS", 1,
         fridays, false, WeekStartFor(3, 0)},
        {"on the first day of the first quarter", 2, 91, 100, on(2024, 1, 1), 150, true, 0, "QUATERS", 1, quarterEnds,
         true},
        {"on the first day of the first year", 2, 365, 100, on(2024, 1, 1), 150, true, 0, "YEARS", 1, yearEnds, true},
    };
    for (const Place& place : places) {
        for (const bool note : {false, true}) {
            SCOPED_TRACE(std::string(place.name) + (note ? ", note" : ", label"));
            graph = test::ToolChart(place.period, 0, place.daysApart);
            if (place.stamp)
                for (int k = 1; k <= graph->Count; ++k) graph->Dates[k] = place.stamp(k);
            graph->ScalePosition = place.scaleSide;
            graph->WeekStart = place.weekStart;
            graph->FirstVisibleBar = place.firstBar;
            graph->LastVisibleBar = place.lastBar;
            graph->LayoutBars();
            const DateRange range{place.rangeFrom != 0 ? place.rangeFrom : graph->FirstVisibleDate(),
                                  graph->LastVisibleDate()};
            ToolFields text;
            text.Date1 = text.Date2 = place.date(*graph);
            text.Price1 = text.Price2 = place.price;
            text.Color = kToolRed;
            if (note) {
                text.Kind = 100;
                text.Text = "Support zone\rbuy below\r";
            } else {
                text.Tag = "Resistance";
            }
            Write({text});
            std::vector<CanvasTextRecord> texts;
            CanvasTextLog = &texts;
            Draw(range);
            CanvasTextLog = nullptr;

            const PaneRect pane = graph->PricePlot(price.width());
            const QRect plot(pane.Left, pane.Top, pane.Width(), pane.Height());
            if (!place.shown) {
                EXPECT_TRUE(texts.empty()) << texts.front().Text.toStdString() << " at " << texts.front().Cell.x()
                                           << "," << texts.front().Cell.y();
                int red = 0;
                for (int y = 0; y < price.height(); ++y) red += CountInRow(price, y, kToolRed);
                EXPECT_EQ(red, 0);
                // Nor where the pane's edge would hold it, just inside the edge its point lies past.
                const int x = graph->DateToX(text.Date1), y = graph->PriceToY(text.Price1);
                const int cx = x < pane.Left ? pane.Left + 3 : x >= pane.Right ? pane.Right - 4 : x + 3;
                const int cy = y < pane.Top ? pane.Top + 3 : y >= pane.Bottom ? pane.Bottom - 4 : y + 3;
                EXPECT_EQ(FindToolAtPoint(cx, cy, share, 'D', 0, range, *graph, false), ToolHit{})
                    << "at " << cx << "," << cy;
                continue;
            }
            ASSERT_EQ(texts.size(), note ? 2u : 1u) << "every line written";
            QRect drawn;
            for (const CanvasTextRecord& t : texts) {
                EXPECT_TRUE(plot.contains(t.Cell)) << t.Text.toStdString() << " at " << t.Cell.x() << "," << t.Cell.y();
                drawn = drawn.united(t.Cell);
            }
            for (int y = 0; y < price.height(); ++y)
                for (int x = 0; x < price.width(); ++x) {
                    if (!plot.contains(x, y)) {
                        ASSERT_NE(At(price, x, y), kToolRed) << x << "," << y;
                    }
                }
            const ToolHit hit = FindToolAtPoint(drawn.center().x(), drawn.center().y(), share, 'D', 0, range, *graph,
                                                false);
            EXPECT_EQ(hit, (ToolHit{note ? kHitTextNote : kHitTextLabel, 1}));
            // A label's cell starts at its point; a note's frame 5 pixels left of it.
            if (place.atFirstBar) {
                if (note) {
                    EXPECT_EQ(At(price, graph->FirstVisibleX() - 5, graph->PriceToY(place.price) + 5), kToolRed);
                } else {
                    EXPECT_EQ(drawn.left(), graph->FirstVisibleX());
                }
            }
            // Beside what is drawn nothing is caught.
            EXPECT_EQ(FindToolAtPoint(drawn.center().x(), drawn.bottom() + 12, share, 'D', 0, range, *graph, false),
                      ToolHit{});
        }
    }
}

TEST_F(ToolRenderer, DamagedFilesDrawWithoutHarm) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<ToolFields> records;
    const TColor odd = MakeTColor(1, 2, 3);
    records.push_back(Level(nan, odd));  // skipped, not drawn at some price
    records.push_back(Level(inf, odd));
    ToolFields f;
    f.Date1 = BarDate(20), f.Price1 = 100, f.Date2 = 1e300, f.Price2 = 150;
    for (std::uint8_t kind = 0; kind <= 101; ++kind) {
        f.Kind = kind;
        records.push_back(f);
    }
    f.Kind = 255;
    records.push_back(f);
    f.Date2 = BarDate(40), f.Offset1 = std::numeric_limits<std::int32_t>::min(), f.Offset2 = 999;
    for (std::uint8_t kind = 0; kind <= 101; ++kind) {
        f.Kind = kind;
        f.Tag = kind == 20 ? "FIB1111" : kind == 0 ? "P%" : "";
        f.Extra1 = kind == 20 ? BarDate(60) : 1e9;
        f.Extra2 = kind == 20 ? 1e9 : -1e9;
        records.push_back(f);
    }
    ToolFields note;
    note.Kind = 100, note.Date1 = BarDate(20), note.Price1 = 150, note.TextLength = 255, note.Text = "\r\r\r";
    records.push_back(note);
    ToolFields zeroMark;
    zeroMark.Kind = 14, zeroMark.Date1 = zeroMark.Date2 = BarDate(30), zeroMark.Price1 = 5, zeroMark.Offset1 = 0;
    records.push_back(zeroMark);
    zeroMark.Kind = 15, zeroMark.Price1 = 0, zeroMark.Price2 = 5;
    records.push_back(zeroMark);
    ToolFields gann;
    gann.Kind = 23, gann.Date1 = gann.Date2 = BarDate(50), gann.Price1 = gann.Price2 = 150, gann.Tag = "1e308";
    gann.Text = "1";
    records.push_back(gann);
    gann.Kind = 33, gann.Extra1 = 150, gann.Extra2 = BarDate(55), gann.Date2 = BarDate(50) + 1e-9;
    records.push_back(gann);
    Write(records, "torn tail");
    const std::uint8_t width = Settings.LineWidth;
    Draw();
    for (int y = 0; y < price.height(); ++y) EXPECT_LT(CountInRow(price, y, odd), 100) << y;
    EXPECT_EQ(Settings.LineWidth, width);
}

TEST(ClipSegmentX, ClipsAlongTheLine) {
    const struct {
        int x1, y1, x2, y2, bound;
        int want, wx1, wy1, wx2, wy2;
    } cases[] = {
        {10, 10, 10, 50, 5, 0, 10, 10, 10, 50},     // vertical: nothing
        {0, 0, 100, 100, 200, 0, 0, 0, 100, 100},   // inside
        {0, 0, 100, 100, 50, 2, 0, 0, 50, 50},      // the second point moved
        {100, 0, 0, 100, 50, 1, 50, 50, 0, 100},    // the first point moved
        {80, 0, 100, 100, 50, 1, 50, -150, 50, -150},  // both
    };
    for (const auto& c : cases) {
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.x2) + " at " + std::to_string(c.bound));
        EXPECT_EQ(ClipSegmentX(x1, y1, x2, y2, c.bound), c.want);
        EXPECT_EQ(x1, c.wx1);
        EXPECT_EQ(y1, c.wy1);
        EXPECT_EQ(x2, c.wx2);
        EXPECT_EQ(y2, c.wy2);
    }
}

TEST_F(ToolRenderer, MeasureBoxFramesRisesGreenAndFallsRed) {
    QImage image(800, 600, QImage::Format_RGB32);
    const auto frame = [&](double start, double end) {
        image.fill(Qt::white);
        Canvas c(image);
        MeasureBox box;
        box.ImageWidth = 800, box.ImageHeight = 600;
        box.StartPrice = start, box.EndPrice = end, box.PriceUnit = 2;
        box.StartBar = 10, box.EndBar = 30, box.StartDate = BarDate(10), box.EndDate = BarDate(30);
        box.X1 = 100, box.Y1 = 300, box.X2 = 300, box.Y2 = end > start ? 200 : 400;
        box.PeriodName = "DAYS";
        DrawMeasureBox(c, box);
    };
    const auto any = [&](TColor color) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(image, x, y) == color) return true;
        return false;
    };
    frame(100, 110);
    EXPECT_TRUE(any(MakeTColor(0, 128, 0)));
    frame(110, 100);
    EXPECT_TRUE(any(MakeTColor(255, 0, 0)));
}

}  // namespace
}  // namespace kvt
