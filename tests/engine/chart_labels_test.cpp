// The labels of a painted price chart, read back from the canvas as it wrote them:
// at every size a chart window's tiles give its image, in every period and with the
// scale on either side, each label stands whole inside its pane (the price labels
// beside the plot, the dates below the volume band, inside the image) and no two
// touch. And a low image gives its bars the rows they are owed: the volume band and
// then the date axis give way.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "engine/candle_marks.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_drawing.h"
#include "engine/chart_flags.h"
#include "engine/indicator_settings.h"
#include "engine/label_space.h"
#include "engine/overlay_painters.h"
#include "engine/stock_graph.h"
#include "engine/tool_hit_test.h"
#include "engine/tool_renderer.h"
#include "engine/tool_store.h"
#include "platform/sys/date_time.h"
#include "platform/ui/canvas.h"
#include "tests/engine/chart_panes.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/tool_files.h"

namespace kvt {
namespace {

using test::ChartPanes;
using test::MakeSeries;
using test::PanesOf;

struct Period {
    const char* name;
    int bars;
    double daysApart;
    bool intraday;
};

// The series of a period: a year of days, five years of weeks, twenty of months,
// thirty of quarters, a short month of days and four days of five-minute bars.
std::unique_ptr<TStockGraph> SeriesOf(const Period& p) {
    std::vector<double> closes(static_cast<std::size_t>(p.bars));
    // Prices of five digits: the widest labels of the scale.
    for (int i = 0; i < p.bars; ++i) closes[static_cast<std::size_t>(i)] = 12000 + (i % 37) * 110 + i * 3;
    auto g = MakeSeries(closes, EncodeDate(2019, 7, 1), p.daysApart);
    for (int i = 1; i <= g->Count; ++i) {
        g->Low[i] = g->Close[i] - 150;
        g->High[i] = g->Close[i] + 170;
        // Bodies of both colours and sizes, for the candle patterns.
        g->Open[i] = g->Close[i] + (i % 3 == 0 ? 120 : i % 3 == 1 ? -40 : -130);
        g->Volume[i] = 250'000 + (i % 11) * 31'000;
    }
    if (p.intraday) {
        g->Intraday = 1;
        // Four trading days of 80 five-minute bars from 10:00.
        for (int i = 1; i <= g->Count; ++i)
            g->Dates[i] = EncodeDate(2024, 3, 3 + (i - 1) / 80) + (600 + ((i - 1) % 80) * 5) / 1440.0;
    }
    g->Period = p.intraday ? "DAYS" : p.name;
    g->Security.Group = 2;
    g->Security.Number = 604611;
    g->GraphKind = "CANDLES";
    g->GridCount = 9;
    g->GridLines = 1;
    g->ShowVolumes = 1;
    return g;
}

// A period, an image size and a scale side, as a test case is named.
std::string CaseName(const Period& p, QSize size, std::uint8_t side) {
    return std::string(p.name) + (p.intraday ? " intraday " : " ") + std::to_string(p.bars) + " bars, " +
           std::to_string(size.width()) + "x" + std::to_string(size.height()) +
           (side == 1 ? ", scale left" : ", scale right");
}

// The width of a space in the font a text was written in.
int BlankOf(const CanvasTextRecord& t) {
    QImage scratch(8, 8, QImage::Format_RGB32);
    Canvas canvas(scratch);
    return BlankWidth(canvas, t.FontSize, t.FontName);
}

// Each of the texts the user wrote (the records from first on) as it stands alone on
// the chart painted last.
std::vector<UserText> AloneOnTheChart(const TStockGraph& g, const std::vector<ChartToolRecord>& records,
                                      std::size_t first) {
    std::vector<UserText> alone;
    for (std::size_t n = first; n < records.size(); ++n)
        alone.push_back(ShownUserTexts(g, std::span(records).subspan(n, 1)).front());
    return alone;
}

// Text i, standing alone, meets another text standing alone (a pixel apart at least,
// side by side a blank): where it stands on the chart one of them gave way.
bool MeetsAnother(const std::vector<UserText>& alone, std::size_t i) {
    LabelSpace others;
    for (std::size_t j = 0; j < alone.size(); ++j)
        if (j != i && alone[j].Shown) others.Reserve(alone[j].Box);
    QImage scratch(8, 8, QImage::Format_RGB32);
    Canvas canvas(scratch);
    return others.Meeting(alone[i].Box, kLeastLabelGap, BlankWidth(canvas, alone[i].Size, "ARIAL")) != nullptr;
}

// The pixels of a text's letters as it is written alone on a plain ground, by their
// place in its cell, with their colours.
std::vector<std::pair<QPoint, QRgb>> LetterPixels(const CanvasTextRecord& t) {
    QImage alone(t.Cell.size(), QImage::Format_RGB32);
    const TColor ground = MakeTColor(1, 2, 3);
    {
        Canvas canvas(alone);
        canvas.Brush.SetColor(ground);
        canvas.FillRect(0, 0, alone.width(), alone.height());
        canvas.Brush.SetStyle(BrushStyle::Clear);
        DrawTextAt(canvas, 0, 0, t.FontSize, t.Color, t.Text.toStdString(), t.FontName);
    }
    std::vector<std::pair<QPoint, QRgb>> letters;
    const QRgb plain = alone.pixel(0, 0);
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (alone.pixel(x, y) != plain) letters.push_back({QPoint(x, y), alone.pixel(x, y)});
    return letters;
}

class ChartLabels : public testing::Test {
protected:
    void SetUp() override {
        Settings.LastPriceLine = 1;
        Settings.LastRangeLine = 1;
    }
    void TearDown() override { CanvasTextLog = nullptr; }

    // Paints the chart on an image of the size, as a chart window builds it (the
    // plot 35 pixels narrower and 15 lower than the image), and returns the texts.
    static std::vector<CanvasTextRecord> Paint(TStockGraph& g, QImage& image) {
        g.PlotWidth = image.width() - 35;
        g.PlotHeight = image.height() - 15;
        g.FullWidth = image.width();
        std::vector<CanvasTextRecord> all;
        Canvas canvas(image);
        FillBackground(canvas, 0, 0, image.width(), image.height());
        CanvasTextLog = &all;
        g.Paint(canvas, 1, 0, 0, 1);
        CanvasTextLog = nullptr;
        // The last-price boxes are written twice, under the bars and over them.
        return test::WrittenOnce(all);
    }

    // The labels of a drawing pass: every one as the image shows it (LabelsOf), each
    // text written once (a two-line label's lines apart), and those each of its steps
    // wrote, as it wrote them.
    struct PassLabels {
        std::vector<CanvasTextRecord> All, Written, Legends, CandleNames, ToolLabels, AlertLabels;
    };

    // Paints the chart as a chart window's drawing pass does: the series (the texts
    // the user wrote among the stored tools taking their places first), Bollinger
    // bands and averages, candle names, the stored tools of the chart and the two
    // alert levels, and at last the picture's texts over all of it. userTexts join
    // the tools in the chart's tool file (without chartTools they are all of it).
    static PassLabels PaintWithEverything(TStockGraph& g, QImage& image,
                                          const std::vector<fixtures::ToolFields>& userTexts = {},
                                          bool chartTools = true) {
        g.PlotWidth = image.width() - 35;
        g.PlotHeight = image.height() - 15;
        g.FullWidth = image.width();
        // The tools over the visible bars (which painting leaves as they are): the
        // lowest and the highest close, the last.
        const int first = g.FirstVisibleBar, last = g.LastVisibleBar;
        int low = first, high = first;
        for (int i = first; i <= last; ++i) {
            if (g.Close[i] < g.Close[low]) low = i;
            if (g.Close[i] > g.Close[high]) high = i;
        }
        const double span = g.Close[high] - g.Close[low];
        std::vector<fixtures::ToolFields> tools(5);
        tools[0].Date1 = g.Dates[first + 1], tools[0].Date2 = g.Dates[last];
        tools[0].Price1 = g.Close[high] + span, tools[0].Price2 = g.Close[low] - span;
        tools[0].Color = clRed;
        tools[1].Price1 = tools[1].Price2 = g.Close[last];
        tools[1].Color = clBlue;
        tools[2].Kind = 20;
        tools[2].Date1 = g.Dates[std::min(low, high)], tools[2].Date2 = g.Dates[std::max(low, high)];
        tools[2].Price1 = g.Close[std::min(low, high)], tools[2].Price2 = g.Close[std::max(low, high)];
        tools[2].Tag = "FIB1111";
        tools[3].Kind = 27, tools[3].Date1 = g.Dates[first + (last - first) / 2];
        tools[3].Date2 = g.Dates[first + (last - first) / 2 + std::max(2, (last - first) / 12)];
        tools[3].Price1 = tools[3].Price2 = g.Close[low];
        tools[4].Date1 = g.Dates[first + 1], tools[4].Date2 = g.Dates[last - 1];
        tools[4].Price1 = g.Close[first + 1], tools[4].Price2 = g.Close[last - 1];
        tools[4].Tag = "P%";
        if (!chartTools) tools.clear();
        tools.insert(tools.end(), userTexts.begin(), userTexts.end());
        EXPECT_TRUE(fixtures::WriteToolFile(ToolFileName(g.Security, 'D', 0), tools));
        StoredToolsRequest tool;
        tool.Security = g.Security;
        tool.FromDate = g.FirstVisibleDate() - 1;
        tool.RightBoundDate = g.LastVisibleDate() + 1;
        tool.WindowWidth = image.width();
        tool.WindowHeight = image.height();
        StoredTools stored = ReadStoredTools(tool);

        std::vector<CanvasTextRecord> all;
        QImage oscillatorImage(image.width(), 100, QImage::Format_RGB32);
        Canvas canvas(image);
        Canvas oscillator(oscillatorImage);
        FillBackground(canvas, 0, 0, image.width(), image.height());
        CanvasTextLog = &all;
        PassLabels pass;
        // What a step wrote on the price image.
        const auto step = [&](std::vector<CanvasTextRecord>& out, const auto& draw) {
            const std::size_t from = all.size();
            draw();
            for (std::size_t n = from; n < all.size(); ++n)
                if (all[n].Image == &image) out.push_back(all[n]);
        };
        g.Paint(canvas, 1, 0, 0, 1, [&](Canvas& c) { PlaceUserTexts(g, c, stored); });

        ChartIndicatorSet set;
        set.Bol = set.Ma1 = set.Ema1 = set.Ma2 = 1;
        set.BolDays = 20, set.BolDevi = 2, set.Ma1Days = 5, set.Ema1Days = 8, set.Ma2Days = 13;
        ChartDrawingRequest request;
        request.PaneHeight = 100;
        request.FontSize = Settings.FontSize;
        request.DoubleBollinger = true;
        request.LayOutPanes = [&oscillator]() -> Canvas& { return oscillator; };
        step(pass.Legends, [&] { DrawChartIndicators(g, canvas, set, request); });
        step(pass.CandleNames, [&] { DrawCandleMarks(g, canvas, g.FirstVisibleDate(), g.LastVisibleDate()); });
        step(pass.ToolLabels, [&] { DrawStoredTools(g, canvas, oscillator, tool, stored); });
        // Two alert levels 9 pixels apart, at the lowest close.
        const double alert = g.Close[low];
        const AlertLevel alerts[] = {{alert, true}, {g.YToPrice(g.PriceToY(alert) - 9), false}};
        step(pass.AlertLabels, [&] { DrawAlertLevels(g, canvas, alerts, Settings.FontSize - 1); });
        WriteLabelsOnTop(canvas, g.Labels);
        CanvasTextLog = nullptr;
        pass.All = test::LabelsOf(all, &image);
        pass.Written = test::WrittenOnce(all, &image);
        return pass;
    }

    test::EngineStateScope state_;
    test::PaintingStateScope painting_;
};

// Price images of the tiles the arrangements make from 1024 x 768 to 1920 x 1080
// (eight or nine charts side by side down to 49 pixels wide, one above the other
// down to 20 high, three or two columns of two rows), and of a whole window.
TEST_F(ChartLabels, StandWholeInsideTheirPanesAndApart) {
    const Period periods[] = {{"DAYS", 260, 1, false},       {"DAYS", 22, 1, false},
                              {"WEEKS", 260, 7, false},      {"MONTHS", 240, 30.44, false},
                              {"QUATERS", 120, 91.3, false}, {"YEARS", 30, 365.25, false},
                              {"DAYS", 320, 1, true}};
    const QSize sizes[] = {{49, 353},  {57, 360},  {79, 375},  {90, 380},  {141, 572}, {164, 174},
                           {251, 174}, {254, 187}, {386, 187}, {439, 284}, {663, 322}, {512, 20},
                           {512, 23},  {781, 23},  {781, 26},  {1335, 54}, {1335, 67}, {900, 600}};
    int painted = 0;
    for (const Period& period : periods) {
        for (const QSize& size : sizes) {
            for (const std::uint8_t side : {std::uint8_t{1}, std::uint8_t{2}}) {
                SCOPED_TRACE(CaseName(period, size, side));
                auto g = SeriesOf(period);
                g->ScalePosition = side;
                QImage image(size, QImage::Format_RGB32);
                const std::vector<CanvasTextRecord> texts = Paint(*g, image);
                const ChartPanes panes = PanesOf(*g, image);
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    const QRect& a = texts[i].Cell;
                    const std::string text = texts[i].Text.toStdString();
                    EXPECT_TRUE(panes.priceColumn.contains(a) || panes.volumeBand.contains(a) ||
                                panes.dateAxis.contains(a))
                        << "'" << text << "' at " << a.x() << "," << a.y() << " " << a.width() << "x" << a.height()
                        << ", plot from " << g->PlotLeft << " to " << g->PlotRight << ", price pane to "
                        << g->PricePaneHeight() << ", volumes to " << g->VolumeBottom;
                    // A price label beside the plot, the volume labels in their band.
                    if (panes.volumeBand.contains(a) && !panes.volumeColumn.contains(a)) {
                        EXPECT_TRUE(text.find(',') != std::string::npos || text.size() <= 3) << text;
                    }
                    for (std::size_t j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(a.adjusted(-1, -1, 1, 1).intersects(texts[j].Cell))
                            << "'" << text << "' touches '" << texts[j].Text.toStdString() << "'";
                }
                painted += texts.empty() ? 0 : 1;
            }
        }
    }
    EXPECT_GT(painted, 150);
}

// What a label says is there whenever the image holds it: a roomy chart keeps its
// grid labels and one date label a month, a narrow one the years at least.
TEST_F(ChartLabels, RoomyChartsKeepTheirLabels) {
    const struct {
        int width, height;
        int leastGridLabels, leastDates;
    } cases[] = {{900, 600, 6, 8}, {340, 175, 3, 3}, {128, 640, 6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto g = SeriesOf({"DAYS", 260, 1, false});
        g->ScalePosition = 1;
        QImage image(c.width, c.height, QImage::Format_RGB32);
        const std::vector<CanvasTextRecord> texts = Paint(*g, image);
        int grid = 0, dates = 0;
        for (const CanvasTextRecord& t : texts) {
            if (t.Cell.bottom() < g->PricePaneHeight() && t.Cell.right() < g->PlotLeft) ++grid;
            if (t.Cell.top() > g->VolumeBottom) ++dates;
        }
        EXPECT_GE(grid, c.leastGridLabels);
        EXPECT_GE(dates, c.leastDates);
        // The plot starts right of the widest price label.
        for (const CanvasTextRecord& t : texts) {
            if (t.Cell.bottom() < g->PricePaneHeight()) {
                EXPECT_LT(t.Cell.right(), g->PlotLeft) << t.Text.toStdString();
            }
        }
    }
}

// A low image: the bars keep the rows they are owed; the volume band narrows, then
// goes, and the rows under the pane with it, and then the date axis.
TEST_F(ChartLabels, LowImageGivesTheBarsTheirRows) {
    const struct {
        int height, least;
        bool band;
        int plotHeight;
        double pane;
    } cases[] = {
        {600, 290, true, 585, 468},   // room for everything: the usual 80 % split
        {200, 160, true, 185, 160},   // the band narrows to 25 rows
        {160, 139, false, 145, 142},  // a band of 6 rows would show nothing: it goes
        {160, 143, false, 145, 143},  // and the frame rows under the pane
        {139, 127, false, 128, 127},  // the date axis keeps 11 rows
        {30, 22, false, 23, 22},      // and here 7
        {25, 22, false, 23, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.least));
        GraphCreateArgs args;
        args.Width = 700;
        args.Height = c.height;
        args.LeastPricePane = c.least;
        args.Display.ShowVolumes = 1;
        auto g = TStockGraph::Create(SecurityRecord{}, args);
        EXPECT_EQ(g->ChartHeight(), c.plotHeight);
        EXPECT_EQ(g->VolumeBandShown(), c.band);
        EXPECT_EQ(g->PricePaneHeight(), c.pane);
        if (c.band) {
            EXPECT_GE(g->VolumeBandHeight(), kLeastVolumeBand);
        }
    }

    // Painted: the bars fill the rows, no date is written where there is no room.
    auto g = SeriesOf({"DAYS", 260, 1, false});
    g->LeastPricePane = 22;
    QImage image(1000, 25, QImage::Format_RGB32);
    g->PlotWidth = 965;
    g->PlotHeight = 23;
    g->FullWidth = 1000;
    std::vector<CanvasTextRecord> texts;
    Canvas canvas(image);
    FillBackground(canvas, 0, 0, 1000, 25);
    CanvasTextLog = &texts;
    g->Paint(canvas, 1, 0, 0, 1);
    CanvasTextLog = nullptr;
    EXPECT_FALSE(g->VolumeBandShown());
    for (const CanvasTextRecord& t : texts) EXPECT_LE(t.Cell.bottom(), g->PriceBottom()) << t.Text.toStdString();
    int top = image.height(), bottom = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = g->PlotLeft + 1; x < g->PlotRight; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qGreen(p) > 100 && qRed(p) < 60 && qBlue(p) < 60) top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_GE(bottom - top + 1, 18) << "the candles span " << top << " to " << bottom;
}

// What a chart window paints over its series, on a range where it would cross the
// price pane: Bollinger bands (twice, the second at 1.5 times the deviation) and
// averages, candle names, stored tools (a line from above the range to below it, a
// level at the last close with its price, a Fibonacci retracement with its levels'
// labels, cycles with their spacing texts, a percent ruler) and the two alert levels
// 9 pixels apart. At every tile size, period and scale side nothing of it lands
// outside the price pane (every pixel there is the bare chart's), and the texts of
// the whole image stand apart (side by side a blank apart), each whole inside its
// pane, with letters that nothing drawn after them crosses; a cycle's two texts of a
// spacing stand both or neither. Then the same chart with the texts a trader writes
// where a candle name, a legend, an alert's price and a tool's own label stood (text
// labels and notes by turns): each text is drawn whole inside the pane (a pane
// smaller than a text leaves it out whole), and the chart's labels give way to them,
// apart from them and from each other.
TEST_F(ChartLabels, EverythingOfThePricePaneStaysInItAndApart) {
    const Period periods[] = {{"DAYS", 260, 1, false}, {"WEEKS", 260, 7, false}, {"DAYS", 22, 1, false},
                              {"DAYS", 320, 1, true}};
    const QSize sizes[] = {{49, 353},  {57, 360},  {79, 375},  {90, 380},  {141, 572}, {164, 174},
                           {251, 174}, {254, 187}, {386, 187}, {439, 284}, {663, 322}, {512, 23},
                           {781, 26},  {1335, 67}, {900, 600}};
    // The user's texts, by the label they are written over.
    const char* const kLabels[] = {"Support", "Buy zone", "Resistance", "Target"};
    const char* const kNotes[] = {"Support zone\rbuy\r", "Watch\rthe gap up\r", "Stop loss\rtrail it\r",
                                  "Fib zone\rhold\r"};
    test::TempFolder folder;
    test::DataFolderScope dataFolder(folder.path());
    int painted = 0, outsideChecked = 0, userTextsDrawn = 0;
    std::array<int, 4> writtenOver{};
    for (const Period& period : periods) {
        for (const QSize& size : sizes) {
            for (const std::uint8_t side : {std::uint8_t{1}, std::uint8_t{2}}) {
                SCOPED_TRACE(CaseName(period, size, side));
                auto bare = SeriesOf(period);
                bare->ScalePosition = side;
                QImage plain(size, QImage::Format_RGB32);
                Paint(*bare, plain);

                auto g = SeriesOf(period);
                g->ScalePosition = side;
                QImage image(size, QImage::Format_RGB32);
                const PassLabels pass = PaintWithEverything(*g, image);
                ASSERT_EQ(g->PlotLeft, bare->PlotLeft);
                const ChartPanes panes = PanesOf(*g, image);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        if (panes.pricePlot.contains(x, y)) continue;
                        ++outsideChecked;
                        if (image.pixel(x, y) != plain.pixel(x, y)) {
                            ADD_FAILURE() << "pixel " << x << "," << y << " outside the price pane (" << g->PlotLeft
                                          << "-" << g->PlotRight << ", to " << g->PriceBottom() << ")";
                            y = image.height();
                            break;
                        }
                    }
                // Each text whole inside a pane and apart from the others (the user's
                // texts from the chart's and from each other), side by side a blank of
                // the wider font at least; but two the user wrote may meet where one
                // is written at its own point over the other (mayMeet).
                const auto expectApart = [&](const std::vector<CanvasTextRecord>& texts,
                                             const std::function<bool(const QRect&, const QRect&)>& mayMeet = {}) {
                    std::vector<int> blanks;
                    for (const CanvasTextRecord& t : texts) blanks.push_back(BlankOf(t));
                    for (std::size_t i = 0; i < texts.size(); ++i) {
                        const QRect& a = texts[i].Cell;
                        const std::string text = texts[i].Text.toStdString();
                        EXPECT_TRUE(panes.pricePlot.contains(a) || panes.priceColumn.contains(a) ||
                                    panes.volumeBand.contains(a) || panes.dateAxis.contains(a))
                            << "'" << text << "' at " << a.x() << "," << a.y() << " " << a.width() << "x"
                            << a.height();
                        for (std::size_t j = i + 1; j < texts.size(); ++j) {
                            if (mayMeet && mayMeet(a, texts[j].Cell)) continue;
                            EXPECT_FALSE(a.adjusted(-1, -1, 1, 1).intersects(texts[j].Cell))
                                << "'" << text << "' at " << a.x() << "," << a.y() << " touches '"
                                << texts[j].Text.toStdString() << "' at " << texts[j].Cell.x() << ","
                                << texts[j].Cell.y();
                            const QRect& b = texts[j].Cell;
                            if (a.top() <= b.bottom() && b.top() <= a.bottom()) {
                                const int between = std::max(b.left() - a.right(), a.left() - b.right()) - 1;
                                EXPECT_GE(between, std::max(blanks[i], blanks[j]))
                                    << "'" << text << "' at " << a.x() << "," << a.y() << " runs into '"
                                    << texts[j].Text.toStdString() << "' at " << b.x() << "," << b.y();
                            }
                        }
                    }
                };
                // Every letter of a text inside the price pane as the text alone writes
                // it: nothing drawn after it (bars, boxes, lines, marks) crosses it.
                const auto expectWholeLetters = [&](const QImage& picture, const std::vector<CanvasTextRecord>& texts,
                                                    const std::function<bool(const QRect&)>& underAnother = {}) {
                    for (const CanvasTextRecord& t : texts) {
                        if (!panes.pricePlot.contains(t.Cell) || (underAnother && underAnother(t.Cell))) continue;
                        int crossed = 0;
                        for (const auto& [at, ink] : LetterPixels(t))
                            crossed += picture.pixel(t.Cell.topLeft() + at) != ink ? 1 : 0;
                        EXPECT_EQ(crossed, 0) << "'" << t.Text.toStdString() << "' at " << t.Cell.x() << ","
                                              << t.Cell.y();
                    }
                };
                // A cycle's two texts of a spacing (its trading units above, its calendar
                // days 15 pixels lower) are written both or neither.
                const auto expectCyclePairs = [&](const std::vector<CanvasTextRecord>& texts) {
                    const auto has = [](const CanvasTextRecord& t, const char* what) {
                        return t.Text.toStdString().find(what) != std::string::npos;
                    };
                    for (const CanvasTextRecord& t : texts) {
                        const bool units = has(t, " Trd. Units");
                        if (!units && !has(t, " Cal. Days")) continue;
                        const QPoint partner = t.Cell.topLeft() + QPoint(0, units ? 15 : -15);
                        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const CanvasTextRecord& u) {
                            return u.Cell.topLeft() == partner && has(u, units ? " Cal. Days" : " Trd. Units");
                        })) << "'" << t.Text.toStdString() << "' at " << t.Cell.x() << "," << t.Cell.y()
                            << " without its pair";
                    }
                };
                expectApart(pass.All);
                expectWholeLetters(image, pass.Written);
                expectCyclePairs(pass.Written);
                painted += pass.All.empty() ? 0 : 1;

                // The texts over the first of each kind of label inside the pane.
                const std::vector<CanvasTextRecord>* const over[] = {&pass.CandleNames, &pass.Legends,
                                                                     &pass.AlertLabels, &pass.ToolLabels};
                std::vector<fixtures::ToolFields> written;
                std::vector<std::vector<std::string>> lines;
                for (std::size_t k = 0; k < std::size(over); ++k) {
                    const auto at = std::find_if(over[k]->begin(), over[k]->end(), [&](const CanvasTextRecord& t) {
                        return panes.pricePlot.contains(t.Cell);
                    });
                    if (at == over[k]->end()) continue;
                    ++writtenOver[k];
                    fixtures::ToolFields text;
                    text.Color = clBlue;
                    // A text is dated as a click there dates it: at the bar in view nearest
                    // the click (a level's price stands left of the first).
                    const auto dateAt = [&](int x) { return g->NearestBarDate(x); };
                    if ((k + side) % 2 == 0) {
                        // A note's frame starts 5 pixels left of its point and 2 above.
                        text.Kind = 100;
                        text.Text = kNotes[k];
                        text.Date1 = dateAt(at->Cell.x() + 5);
                        text.Price1 = g->YToPrice(at->Cell.y() + 2);
                        lines.push_back(NoteDisplayLines(text.Text));
                    } else {
                        text.Tag = kLabels[k];
                        text.Date1 = dateAt(at->Cell.x());
                        text.Price1 = g->YToPrice(at->Cell.y());
                        lines.push_back({text.Tag});
                    }
                    written.push_back(text);
                }
                if (written.empty()) continue;
                auto again = SeriesOf(period);
                again->ScalePosition = side;
                QImage withTexts(size, QImage::Format_RGB32);
                const PassLabels second = PaintWithEverything(*again, withTexts, written);
                // Each text as it stands alone on this chart: where it would meet
                // another one there, one of them gives way.
                const std::vector<ChartToolRecord> records = ReadToolFile(again->Security, 'D', 0);
                ASSERT_EQ(records.size(), 5 + written.size());
                const std::vector<UserText> alone = AloneOnTheChart(*again, records, 5);
                const bool roomy = panes.pricePlot.width() >= 160 && panes.pricePlot.height() >= 100;
                // The cells of the user's texts as drawn, and those written at their own
                // points (where one may stand over another).
                std::vector<QRect> userCells, atOwnPoints;
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const std::vector<std::string>& text = lines[i];
                    std::size_t drawn = 0;
                    for (const std::string& line : text)
                        for (const CanvasTextRecord& t : second.ToolLabels)
                            if (t.Text.toStdString() == line) {
                                EXPECT_TRUE(panes.pricePlot.contains(t.Cell)) << line;
                                ++drawn;
                                userCells.push_back(t.Cell);
                                for (const UserText::Line& own : alone[i].Lines)
                                    if (alone[i].Shown && alone[i].MovedX == 0 && alone[i].MovedY == 0 &&
                                        own.Text == line && QPoint(own.X, own.Y) == t.Cell.topLeft())
                                        atOwnPoints.push_back(t.Cell);
                            }
                    EXPECT_TRUE(drawn == 0 || drawn == text.size()) << "'" << text.front() << "' drawn in part";
                    if (roomy && drawn == 0) {
                        EXPECT_TRUE(MeetsAnother(alone, i)) << "'" << text.front() << "' left out of a roomy pane";
                    }
                    userTextsDrawn += drawn == text.size() ? 1 : 0;
                }
                const auto isUser = [&](const QRect& r) {
                    return std::find(userCells.begin(), userCells.end(), r) != userCells.end();
                };
                const auto atOwnPoint = [&](const QRect& r) {
                    return std::find(atOwnPoints.begin(), atOwnPoints.end(), r) != atOwnPoints.end();
                };
                const auto writtenOverEachOther = [&](const QRect& a, const QRect& b) {
                    return isUser(a) && isUser(b) && (atOwnPoint(a) || atOwnPoint(b));
                };
                expectApart(second.All, writtenOverEachOther);
                // A text of the user's under or over another is crossed by it.
                expectWholeLetters(withTexts, second.Written, [&](const QRect& r) {
                    return isUser(r) && std::any_of(userCells.begin(), userCells.end(), [&](const QRect& other) {
                               return other != r && other.intersects(r);
                           });
                });
                expectCyclePairs(second.Written);
            }
        }
    }
    EXPECT_GT(painted, 100);
    EXPECT_GT(outsideChecked, 1'000'000);
    for (const int n : writtenOver) EXPECT_GT(n, 20) << "charts with a text over that kind of label";
    EXPECT_GT(userTextsDrawn, 150);
}

// The texts a trader wrote at bars next to each other, on a chart arranged one of
// eight above the other (a price pane of 18 rows), one of four (260 rows) and alone
// (405 rows): labels over one another at the first bars, by the highest high, the
// lowest low and the newest bar, and two notes; and, in the full pane, three labels
// at nearby bars with a note clicked among them. Each text the pane shows whole at
// its own point is written there, or a line (its own height and the pixel that keeps
// two texts apart) above or below it where that stands apart from the texts written
// before it; where no room lies that near it is written at its point all the same,
// over another. A text the pane's edge moves in stands within a line of where the
// edge puts it, apart from every other, or is left out. Every text is written whole
// inside the pane and caught where it is written, and one that meets no other text
// where the user put it stands there exactly.
TEST_F(ChartLabels, UserTextsAtNearbyBarsStandNearTheirPointsAndAreCaughtWhereWritten) {
    enum class Set { Nearby, Cluster };
    const struct {
        QSize size;
        int paneHeight;
        Set set;
        bool roomy;       // every text the pane shows whole at its point is written
        bool atOwnPoint;  // every text is written at its own point exactly
    } tiles[] = {{{1024, 38}, 18, Set::Nearby, false, false},
                 {{512, 344}, 260, Set::Nearby, true, false},
                 {{1024, 516}, 405, Set::Cluster, true, true}};
    for (const auto& tile : tiles) {
        SCOPED_TRACE(std::to_string(tile.size.width()) + "x" + std::to_string(tile.size.height()));
        test::TempFolder folder;
        test::DataFolderScope dataFolder(folder.path());
        auto g = SeriesOf({"DAYS", 60, 1, false});
        g->ScalePosition = 2;
        // The bars the texts stand at: the first three, the highest high, the lowest
        // low, the newest.
        const int first = g->FirstVisibleBar, last = g->LastVisibleBar;
        int low = first, high = first;
        for (int i = first; i <= last; ++i) {
            if (g->Low[i] < g->Low[low]) low = i;
            if (g->High[i] > g->High[high]) high = i;
        }
        const auto label = [&](const char* tag, int bar, double price) {
            fixtures::ToolFields t;
            t.Tag = tag, t.Date1 = g->Dates[bar], t.Price1 = price, t.Color = clBlue;
            return t;
        };
        const auto note = [&](const char* text, int bar, double price) {
            fixtures::ToolFields t;
            t.Kind = 100, t.Text = text, t.Date1 = g->Dates[bar], t.Price1 = price, t.Color = clBlue;
            return t;
        };
        std::vector<fixtures::ToolFields> texts;
        if (tile.set == Set::Nearby) {
            texts = {
                label("FIRST", first, g->Close[first]),
                label("SUN28", first + 1, g->Close[first + 1]),
                label("WFIRST", first, g->Close[first] - 20),
                label("TT", first + 2, g->Close[first + 2] + 40),
                label("HIGHEST", high, g->High[high]),
                label("NE", high + 1, g->High[high] - 30),
                label("LOWLOW", low, g->Low[low]),
                label("AFTER", last, g->Close[last]),
                label("NEXT", last - 1, g->Close[last - 1] + 10),
                // Two apart from every other where the user put them.
                label("MID", first + 15, (g->Low[low] + g->High[high]) / 2),
                label("QUIET", last - 15, g->Low[low] + (g->High[high] - g->Low[low]) / 4),
                note("Support zone\rbuy below\r", first + 3, g->Close[first + 3]),
                note("Watch\rthe gap\r", high - 1, g->High[high]),
            };
        } else {
            // The chart's scale, a label's height and the middle of the pane.
            QImage unmarked(tile.size, QImage::Format_RGB32);
            Paint(*g, unmarked);
            QImage scratch(8, 8, QImage::Format_RGB32);
            Canvas measure(scratch);
            const int line = TextCellAt(measure, 0, 0, Settings.FontSize + 2, "TOP1", "ARIAL").Height();
            const PaneRect pane = g->PricePlot(tile.size.width());
            const int y = (pane.Top + pane.Bottom) / 2, bar = first + 30;
            const auto at = [&](int dy) { return g->YToPrice(y + dy); };
            // Three labels a line and a little apart on three bars, and a note the user
            // clicked among them, too close to both sides for room a line away.
            texts = {
                label("BUY 12800", bar, at(0)),
                label("TOP1", bar + 1, at(-line - 3)),
                label("GAP", bar + 2, at(line + 3)),
                note("Stop\r", bar + 2, at(2)),
            };
        }
        QImage image(tile.size, QImage::Format_RGB32);
        const PassLabels pass = PaintWithEverything(*g, image, texts, false);
        const ChartPanes panes = PanesOf(*g, image);
        ASSERT_NEAR(panes.pricePlot.height(), tile.paneHeight, 2);

        // The texts written, by the record they belong to.
        const std::vector<ChartToolRecord> records = ReadToolFile(g->Security, 'D', 0);
        ASSERT_EQ(records.size(), texts.size());
        struct Written {
            std::size_t record;
            CanvasTextRecord text;
        };
        std::vector<Written> written;
        std::vector<std::size_t> linesOf(texts.size());
        for (const CanvasTextRecord& t : pass.ToolLabels) {
            const std::string line = t.Text.toStdString();
            for (std::size_t n = 0; n < records.size(); ++n) {
                const std::vector<std::string> lines =
                    records[n].Kind == kToolTextNote ? NoteDisplayLines(DecodeNoteText(records[n]))
                                                     : std::vector<std::string>{records[n].Tag.str()};
                if (std::find(lines.begin(), lines.end(), line) == lines.end()) continue;
                written.push_back({n, t});
                ++linesOf[n];
                break;
            }
        }
        // Each text as it stands alone: at its own point, or where the pane's edge
        // moved it in.
        const std::vector<UserText> alone = AloneOnTheChart(*g, records, 0);
        // What each text covers as the chart shows it (a note's frame with its lines).
        const std::vector<UserText> shown = ShownUserTexts(*g, records);
        const auto meets = [&](const Written& a, const Written& b) {
            const QRect& cell = a.text.Cell;
            const QRect& other = b.text.Cell;
            if (cell.adjusted(-1, -1, 1, 1).intersects(other)) return true;
            const int between = std::max(other.left() - cell.right(), cell.left() - other.right()) - 1;
            return cell.top() <= other.bottom() && other.top() <= cell.bottom() &&
                   between < std::max(BlankOf(a.text), BlankOf(b.text));
        };
        const DateRange range{g->FirstVisibleDate() - 1, g->LastVisibleDate() + 1};
        for (std::size_t i = 0; i < written.size(); ++i) {
            const Written& a = written[i];
            const QRect& cell = a.text.Cell;
            const std::string name = a.text.Text.toStdString();
            const UserText& own = alone[a.record];
            EXPECT_TRUE(panes.pricePlot.contains(cell)) << "'" << name << "' at " << cell.x() << "," << cell.y();
            // Written where its point (or the pane's edge) puts it, or a line above or below.
            ASSERT_TRUE(own.Shown) << "'" << name << "' written, its point not shown";
            const UserText::Line* ownLine = nullptr;
            for (const UserText::Line& l : own.Lines)
                if (l.Text == name) ownLine = &l;
            ASSERT_NE(ownLine, nullptr) << name;
            const int dy = cell.y() - ownLine->Y;
            EXPECT_EQ(cell.x(), ownLine->X) << "'" << name << "' in its column";
            EXPECT_LE(std::abs(dy), own.Box.Height() + kLeastLabelGap)
                << "'" << name << "' at " << cell.x() << "," << cell.y() << ", its point's place " << ownLine->X << ","
                << ownLine->Y;
            if (tile.atOwnPoint) {
                EXPECT_EQ(dy, 0) << "'" << name << "' at its own point";
            }
            // A text moved away from its own point, by the layout or by the pane's edge,
            // meets no other; one written over another stands at its own point.
            const bool moved = dy != 0 || own.MovedX != 0 || own.MovedY != 0;
            for (std::size_t j = 0; j < written.size(); ++j) {
                const Written& b = written[j];
                if (b.record == a.record || !meets(a, b)) continue;
                EXPECT_FALSE(moved) << "'" << name << "' at " << cell.x() << "," << cell.y() << ", moved, meets '"
                                    << b.text.Text.toStdString() << "' at " << b.text.Cell.x() << ","
                                    << b.text.Cell.y();
            }
            // Caught where it is written: at a pixel of it that no other text covers.
            std::optional<QPoint> ownPixel;
            for (int y = cell.top(); y <= cell.bottom() && !ownPixel; ++y)
                for (int x = cell.left(); x <= cell.right() && !ownPixel; ++x) {
                    bool covered = false;
                    for (std::size_t n = 0; n < shown.size(); ++n) {
                        const PaneRect& b = shown[n].Box;
                        covered = covered || (n != a.record && shown[n].Shown && b.Left <= x && x < b.Right &&
                                              b.Top <= y && y < b.Bottom);
                    }
                    if (!covered) ownPixel = QPoint(x, y);
                }
            if (!ownPixel) continue;
            const bool isNote = records[a.record].Kind == kToolTextNote;
            EXPECT_EQ(FindToolAtPoint(ownPixel->x(), ownPixel->y(), g->Security, 'D', 0, range, *g, false),
                      (ToolHit{isNote ? kHitTextNote : kHitTextLabel, static_cast<int>(a.record) + 1}))
                << "'" << name << "' caught where it is written, at " << ownPixel->x() << "," << ownPixel->y();
        }
        std::size_t whole = 0, atTheirPoints = 0;
        for (std::size_t n = 0; n < texts.size(); ++n) {
            SCOPED_TRACE(records[n].Kind == kToolTextNote ? DecodeNoteText(records[n]) : records[n].Tag.str());
            const std::size_t lines = records[n].Kind == kToolTextNote ? NoteDisplayLines(DecodeNoteText(records[n])).size() : 1;
            EXPECT_TRUE(linesOf[n] == 0 || linesOf[n] == lines) << "written in part";
            whole += linesOf[n] == lines ? 1 : 0;
            if (!tile.roomy) continue;
            const bool atItsPoint = alone[n].Shown && alone[n].MovedX == 0 && alone[n].MovedY == 0;
            if (atItsPoint) {
                EXPECT_EQ(linesOf[n], lines) << "left out, though the pane shows it whole at its point";
            }
            // Where the user put it, when it meets no other text there.
            if (!atItsPoint || MeetsAnother(alone, n)) continue;
            for (const Written& w : written)
                if (w.record == n && w.text.Text.toStdString() == alone[n].Lines.front().Text) {
                    EXPECT_EQ(w.text.Cell.topLeft(), QPoint(alone[n].Lines.front().X, alone[n].Lines.front().Y));
                    ++atTheirPoints;
                }
        }
        // In the roomy pane all but the three the pane's bottom edge moves into the
        // texts at the first bars, which stand there at their own points.
        EXPECT_GE(whole, tile.roomy ? texts.size() - 3 : 3u) << "texts written";
        if (tile.roomy && tile.set == Set::Nearby) {
            EXPECT_GE(atTheirPoints, 2u);
        }
        if (tile.atOwnPoint) {
            EXPECT_EQ(whole, texts.size());
        }
    }
}

// Narrow tiles (eight or nine charts side by side from 1024 to 1920 pixels): the
// scale is written in a form that fits beside the bars, several prices of it.
TEST_F(ChartLabels, NarrowTilesShowAPriceScale) {
    const struct {
        double base;  // the closes run from here over about a third of it
        const char* what;
    } prices[] = {{12000, "five digits"}, {1500, "four digits"}, {9.5, "below ten"}, {2.5e6, "millions"}};
    const QSize sizes[] = {{49, 353}, {57, 360}, {65, 360}, {79, 375}, {90, 380}, {98, 380}};
    for (const auto& price : prices) {
        for (const QSize& size : sizes) {
            for (const std::uint8_t side : {std::uint8_t{1}, std::uint8_t{2}}) {
                SCOPED_TRACE(std::string(price.what) + ", " + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()) + (side == 1 ? ", scale left" : ", scale right"));
                auto g = SeriesOf({"DAYS", 260, 1, false});
                const double scale = price.base / 12000;
                for (int i = 1; i <= g->Count; ++i) {
                    g->Close[i] *= scale, g->Open[i] *= scale, g->Low[i] *= scale, g->High[i] *= scale;
                }
                g->ScalePosition = side;
                QImage image(size, QImage::Format_RGB32);
                const std::vector<CanvasTextRecord> texts = Paint(*g, image);
                const ChartPanes panes = PanesOf(*g, image);
                int grid = 0;
                for (const CanvasTextRecord& t : texts)
                    if (panes.priceColumn.contains(t.Cell)) ++grid;
                EXPECT_GE(grid, 3) << "labels beside the plot " << g->PlotLeft << "-" << g->PlotRight;
            }
        }
    }
}

// A price beyond any the chart's group holds in the high (a turnover read as a
// price) or a negative low: on a linear and a logarithmic scale the painter
// measures no more labels than its pane has rows, and still writes its scale.
TEST_F(ChartLabels, FarPricesMeasureNoMoreLabelsThanThePaneHasRows) {
    const struct {
        double high, low;
    } ranges[] = {{1e6, 120}, {1e10, 120}, {1e24, 120}, {150, -5}, {1e10, -5}};
    for (const auto& range : ranges) {
        for (const std::uint8_t scale : {std::uint8_t{0}, std::uint8_t{2}}) {
            SCOPED_TRACE(std::to_string(range.high) + " / " + std::to_string(range.low) +
                         (scale == 2 ? " logarithmic" : " linear"));
            auto g = SeriesOf({"DAYS", 260, 1, false});
            g->GraphKind = "BARS";
            g->PriceScale = scale;
            g->High[200] = range.high;
            g->Low[201] = range.low;
            g->Close[201] = std::max(g->Close[201], range.low);
            QImage image(700, 400, QImage::Format_RGB32);
            std::int64_t measured = 0;
            CanvasMeasureCount = &measured;
            const std::vector<CanvasTextRecord> texts = Paint(*g, image);
            CanvasMeasureCount = nullptr;
            EXPECT_GT(measured, 0);
            EXPECT_LE(measured, static_cast<std::int64_t>(g->PricePaneHeight()));
            const ChartPanes panes = PanesOf(*g, image);
            const auto inColumn = std::count_if(texts.begin(), texts.end(), [&](const CanvasTextRecord& t) {
                return panes.priceColumn.contains(t.Cell);
            });
            // On the logarithmic scale the grid's even steps crowd at the top.
            EXPECT_GE(inColumn, scale == 2 ? 1 : 2) << "the scale's labels";
        }
    }
}

TEST(LabelSpace, PlacesInsideThePaneAndApart) {
    LabelSpace space;
    const PaneRect pane{0, 0, 100, 50};
    EXPECT_TRUE(space.Place(PaneRect::Sized(0, 0, 20, 10), pane));
    EXPECT_FALSE(space.Place(PaneRect::Sized(20, 0, 20, 10), pane)) << "sharing an edge";
    EXPECT_TRUE(space.Place(PaneRect::Sized(21, 0, 20, 10), pane));
    EXPECT_FALSE(space.Place(PaneRect::Sized(90, 20, 20, 10), pane)) << "past the pane";
    EXPECT_FALSE(space.Place(PaneRect::Sized(10, 5, 5, 5), pane)) << "over a label";
    EXPECT_FALSE(space.Place(PaneRect::Sized(44, 0, 20, 10), pane, 4)) << "within the wider gap";
    EXPECT_TRUE(space.Place(PaneRect::Sized(45, 0, 20, 10), pane, 4));
    EXPECT_FALSE(space.Place(PaneRect{}, pane)) << "an empty label";
    EXPECT_EQ(space.Placed().size(), 3u);
    // Side by side, the wider of two labels' blanks between them; one above the
    // other, a pixel.
    EXPECT_TRUE(space.Place(PaneRect::Sized(0, 30, 20, 10), pane, kLeastLabelGap, {}, 3));
    EXPECT_FALSE(space.Place(PaneRect::Sized(22, 30, 20, 10), pane)) << "within the other's blank";
    EXPECT_FALSE(space.Place(PaneRect::Sized(24, 32, 20, 10), pane, kLeastLabelGap, {}, 5)) << "within its own";
    EXPECT_TRUE(space.Place(PaneRect::Sized(23, 30, 20, 10), pane));
    EXPECT_TRUE(space.Place(PaneRect::Sized(0, 41, 20, 9), pane, kLeastLabelGap, {}, 3)) << "a row lower";
}

// The texts the user wrote are reserved in a pass of their own: one may lie over
// another of the same pass (written over it where he put it), and each takes its
// own earlier place again; one over a label of an earlier pass is not clear, and
// every label placed after them keeps clear of them all.
TEST(LabelSpace, ReservedTextsMayLieOverEachOtherButNotOverEarlierLabels) {
    LabelSpace space;
    const PaneRect pane{0, 0, 200, 100};
    space.BeginPass();
    EXPECT_TRUE(space.Reserve(PaneRect::Sized(10, 10, 40, 15), "ONE"));
    EXPECT_TRUE(space.Reserve(PaneRect::Sized(20, 12, 40, 15), "TWO")) << "over a text of its own pass";
    EXPECT_FALSE(space.Place(PaneRect::Sized(55, 20, 20, 10), pane)) << "a label over the second";
    space.BeginPass();
    EXPECT_TRUE(space.Again(PaneRect::Sized(20, 12, 40, 15), "TWO"));
    EXPECT_FALSE(space.Again(PaneRect::Sized(20, 13, 40, 15), "TWO"));
    EXPECT_TRUE(space.Reserve(PaneRect::Sized(20, 12, 40, 15), "TWO")) << "its earlier place";
    EXPECT_FALSE(space.Reserve(PaneRect::Sized(45, 20, 40, 15), "THREE")) << "over the first, of an earlier pass";
}

}  // namespace
}  // namespace kvt
