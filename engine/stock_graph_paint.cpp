// Painting the price chart of a series: the pane frames, the price grid with its
// labels, period lines and date labels, the bars as OHLC bars, a closing line or
// candles, the volume pane, Elder impulse colours, dividend marks, the last-range
// and last-price lines and the site stamp; and the day cursor and the candle
// window of the candlestick recogniser.
//
// Paint leaves the layout and the scale in the object for every later painter of
// the same chart. Lines go through DrawLine, so they take the settings' line
// width; where a step needs another width it sets the setting for that step only.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "engine/candle_window.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_flags.h"
#include "engine/paint_scopes.h"
#include "engine/price_chart_rules.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"

namespace kvt {

namespace {

constexpr TColor kDarkGreen = 49664;

// Labels beside the panes sit on the background: their cells, and the gaps of
// dotted lines, take the background colour.
void UseBackgroundBrush(Canvas& canvas) { canvas.Brush.SetColor(ChartColors[1]); }

// Text over the bars leaves what lies under its cell. One inside the price pane is
// kept in the space, to be written again over what is drawn after it.
void DrawClearText(Canvas& canvas, int x, int y, int size, TColor color, std::string_view text,
                   LabelSpace* space = nullptr) {
    BrushScope brush(canvas);
    canvas.Brush.SetStyle(BrushStyle::Clear);
    WriteLabel(canvas, space, x, y, size, color, text, "Arial");
}

// A line across the plot, one pixel wide while the comparison window paints.
void DrawGuideLine(Canvas& canvas, int x1, int y1, int x2, int y2, TColor color) {
    if (ComparisonPainting == 1) {
        LineWidthScope width(1);
        DrawLine(canvas, x1, y1, x2, y2, color);
    } else {
        DrawLine(canvas, x1, y1, x2, y2, color);
    }
}

// The cell a text takes in "Arial" at a size, written at (x, y).
PaneRect TextCell(Canvas& canvas, int x, int y, int size, std::string_view text) {
    return TextCellAt(canvas, x, y, size, text, "Arial");
}

// Dates keep a blank's width between them, so that "Feb Mar" does not read "FebMar".
constexpr int kDateLabelGap = 4;

// The label of a grid line at y: its text, font size and top.
struct GridLabel {
    std::string Text;
    int Size = 8;
    int Top = 0;
};

// The font size of the scale's labels and boxes: a point smaller in the compact
// form of a narrow chart.
int ScaleLabelSize(ScaleLabelForm form) { return Settings.FontSize - (form == ScaleLabelForm::Compact ? 1 : 0); }

GridLabel WholeGridLabel(double price, int y, ScaleLabelForm form) {
    GridLabel label{GridLabelText(price, false, form), ScaleLabelSize(form), y - 7};
    if (label.Text.size() > 6) label.Size -= 1, label.Top = y - 5;
    if (Settings.FontSize == 12) label.Top -= 5;
    return label;
}

GridLabel FractionalGridLabel(double price, int y, ScaleLabelForm form) {
    GridLabel label{GridLabelText(price, true, form), ScaleLabelSize(form), y - 7};
    if (label.Text.size() >= 5 && form != ScaleLabelForm::Compact) label.Size -= 1, label.Top = y - 5;
    return label;
}

GridLabel GridLabelAt(const GridStep& step, double price, int y, ScaleLabelForm form) {
    return step.Fractional() ? FractionalGridLabel(price, y, form) : WholeGridLabel(price, y, form);
}

// The box of a last-range or last-price mark at the label column, as large as its
// text, its top at the price's y, moved into the column (pane) where it would run
// past it: the rule that keeps a text the user wrote inside its pane.
PaneRect LastMarkBox(Canvas& canvas, const TStockGraph& g, double price, bool isClose, const PaneRect* pane) {
    const PaneRect text =
        TextCell(canvas, 0, 0, ScaleLabelSize(g.ScaleForm), LastPriceText(price, isClose, g.ScaleForm));
    const PaneRect box = PaneRect::Sized(g.LabelX, g.PriceToY(price), text.Width() + 4, text.Height() + 2);
    return pane ? KeepInside(box, *pane) : box;
}

// A box as placed: drawn only when it found room.
struct LastBox {
    bool Shown = false;
    PaneRect Box;
};

// One last-range or last-price mark: a dotted grey line across the plot and, when it
// found room, its box at the label column.
void DrawLastMark(Canvas& canvas, const TStockGraph& g, double price, bool isClose, bool withLine, const LastBox& box,
                  TColor textColor, TColor fillColor) {
    const int y = g.PriceToY(price);
    if (withLine) {
        UseBackgroundBrush(canvas);
        SetPenStyle(canvas, 2);
        DrawLine(canvas, g.PlotLeft, y, g.PlotRight, y, clGray);
        SetPenStyle(canvas, 0);
    }
    if (box.Shown)
        DrawFilledBox(canvas, box.Box.Left, box.Box.Top, box.Box.Right, box.Box.Bottom,
                      LastPriceText(price, isClose, g.ScaleForm), textColor, fillColor, ScaleLabelSize(g.ScaleForm));
}

// The y of the bars' prices, with the rules for prices the scale cannot place.
struct BarYs {
    int Close = 0, High = 0, Low = 0, Open = 0;
};

void DrawOhlcBar(Canvas& canvas, const TStockGraph& g, int x, const BarYs& y, bool openPresent, const BarWidths& w,
                 bool yearMark, std::uint8_t elderCode) {
    const int t = w.BarTick;
    TColor tickColor = ChartColors[3];
    const bool elder = g.ElderBars == 1;
    if (elder) {
        TColor color = clBlue;
        if (elderCode == 1) color = Settings.ColorTheme == 3 ? clLime : clGreen;
        if (elderCode == 2) color = clRed;
        DrawLine(canvas, x, y.Low, x, y.High, color);
        DrawLine(canvas, x - 1, y.Low, x - 1, y.High, color);
        tickColor = color;
    } else {
        // The period line is cut around a bar that stands on it.
        if (yearMark) DrawLine(canvas, x, y.Low + 10, x, y.High - 10, ChartColors[1]);
        if (t == 1) {
            DrawLine(canvas, x, y.Low, x, y.High, ChartColors[2]);
        } else {
            BrushScope brush(canvas);
            DrawFilledBox(canvas, x - t, std::min(y.Low, y.High), x + t, std::max(y.Low, y.High), "",
                          ChartColors[9], ChartColors[2]);
        }
    }

    if (t == 1) {
        DrawPixel(canvas, x, y.Close, tickColor);
        DrawPixel(canvas, x + 1, y.Close, tickColor);
        DrawPixel(canvas, x, y.Close + 1, tickColor);
        DrawPixel(canvas, x + 1, y.Close + 1, tickColor);
    } else {
        DrawLine(canvas, x, y.Close, x + 2 * t, y.Close, tickColor);
        DrawLine(canvas, x, y.Close + 1, x + 2 * t, y.Close + 1, tickColor);
    }
    if (Settings.FontSize == 12) DrawPixel(canvas, x + 1, y.Close - 1, tickColor);

    if (!openPresent) return;
    DrawPixel(canvas, x - 1, y.Open, clBlue);
    if (Settings.LineWidth == 2 || Settings.LineWidth == 3 || elder) DrawPixel(canvas, x - 2, y.Open, clBlue);
    if (t > 1) {
        DrawLine(canvas, x, y.Open, x - 2 * t, y.Open, tickColor);
        DrawLine(canvas, x, y.Open + 1, x - 2 * t, y.Open + 1, tickColor);
    }
}

void DrawCandle(Canvas& canvas, const TStockGraph& g, int x, const BarYs& y, bool rising, TColor color,
                const BarWidths& w, bool yearMark) {
    if (yearMark) DrawLine(canvas, x, y.Low + 10, x, y.High - 10, ChartColors[1]);
    const int top = std::min(y.Open, y.Close), bottom = std::max(y.Open, y.Close);
    const int half = w.CandleBody;

    if (half <= 1) {
        if (rising) {
            DrawLine(canvas, x - 1, y.Close, x + 1, y.Close, color);
            DrawLine(canvas, x + 1, y.Close, x + 1, y.Open, color);
            DrawLine(canvas, x + 1, y.Open, x - 1, y.Open, color);
            DrawLine(canvas, x - 1, y.Open, x - 1, y.Close, color);
        } else {
            for (int dx = -1; dx <= 1; ++dx) DrawLine(canvas, x + dx, y.Open, x + dx, y.Close, color);
        }
        if (y.Open == y.Close) DrawLine(canvas, x - 1, y.Close, x + 2, y.Close, color);
        DrawLine(canvas, x, y.High, x, top, color);
        DrawLine(canvas, x, bottom, x, y.Low, color);
        return;
    }

    LineWidthScope lineWidth(w.CandleLine);
    const bool filled = !rising || (Settings.FullCandles != 0 && g.GraphKind == "CANDLES");
    if (filled) {
        {
            BrushScope brush(canvas);
            canvas.Pen.SetWidth(w.CandleLine);
            canvas.Pen.SetColor(color);
            canvas.Brush.SetColor(color);
            canvas.Rectangle(x - half, top, x + half + 1, bottom);
        }
        // A wick that ends on the body still shows two pixels beyond it.
        int wickTop = y.High, wickBottom = y.Low;
        if (wickTop == top) wickTop -= 2;
        if (wickBottom == bottom) wickBottom += 2;
        DrawLine(canvas, x, wickBottom, x, wickTop, color);
    } else {
        DrawLine(canvas, x - half, y.Close, x + half, y.Close, color);
        DrawLine(canvas, x + half, y.Close, x + half, y.Open, color);
        DrawLine(canvas, x + half, y.Open, x - half, y.Open, color);
        DrawLine(canvas, x - half, y.Open, x - half, y.Close, color);
        DrawLine(canvas, x, y.Close, x, y.High, color);
        DrawLine(canvas, x, y.Open, x, y.Low, color);
    }
    if (y.Open == y.Close) DrawLine(canvas, x - half, y.Close, x + half, y.Close, color);
}

}  // namespace

void TStockGraph::DecideVolumePane() {
    // A volume that stays the same over the last six bars is not real data.
    const std::int64_t lastVolume = Volume[Slot(Count)];
    bool constant = Count >= 1 && lastVolume != 0;
    for (std::int32_t j = 1; j <= 5 && constant; ++j) constant = Volume[Slot(Count - j)] == lastVolume;
    if (constant) ShowVolumes = 0;
    if (ShowVolumes == 1) {
        bool any = false;
        const std::int32_t last = std::min(LastVisibleBar, kMaxChartBars);
        for (std::int32_t i = std::max(1, FirstVisibleBar); i <= last && !any; ++i) any = Volume[Slot(i)] != 0;
        if (!any) ShowVolumes = 0;
    }
}

void TStockGraph::PreparePlot(Canvas& canvas) {
    // The image painted is as wide as the canvas when nobody said otherwise.
    LayoutBars(FullWidth > 0 ? FullWidth : canvas.Width());
    const int paneBottom = PriceBottom();
    SetPenStyle(canvas, 0);
    DrawLine(canvas, PlotLeft, paneBottom, PlotRight, paneBottom, ChartColors[6]);
    int lastBottom = paneBottom;
    if (VolumeBandShown()) {
        if (GridLines == 1) {
            const int middle = Rnd(VolumeBandMiddle());
            DrawLine(canvas, PlotLeft, middle, PlotRight, middle, ChartColors[7]);
        }
        DrawLine(canvas, PlotLeft, PlotHeight, PlotRight, PlotHeight, ChartColors[6]);
        DrawLine(canvas, PlotLeft, PlotHeight + 1, PlotRight, PlotHeight + 1, ChartColors[6]);
        lastBottom = PlotHeight + 1;
    }
    VolumeBottom = PlotHeight;
    DrawLine(canvas, PlotLeft, 1, PlotLeft, lastBottom, ChartColors[6]);
}

std::string TStockGraph::DrawnKind() const {
    const std::string chosen = ElderBars == 1 ? "BARS" : GraphKind;
    if (chosen != "BARS") return chosen;
    const std::int32_t first = std::max(1, FirstVisibleBar);
    const std::int32_t last = std::min({LastVisibleBar, Count, kMaxChartBars});
    std::int32_t flat = 0;
    for (std::int32_t i = first; i <= last; ++i) {
        const std::size_t s = Slot(i);
        if (Low[s] == Close[s] && Close[s] == High[s]) ++flat;
    }
    // A series of closes only is drawn as a line.
    return MostlyFlat(flat, std::max(0, last - first + 1)) ? "CLOSING" : chosen;
}

void TStockGraph::RepairCandleOpens() {
    if ((GraphKind != "CANDLES" && GraphKind != "CANDLES4") || ElderBars == 1) return;
    const bool aside = PercentApplied == 1;
    BarArray<double>& open = aside ? SavedOpen : Open;
    const BarArray<double>& close = aside ? SavedClose : Close;
    const BarArray<double>& low = aside ? SavedLow : Low;
    const BarArray<double>& high = aside ? SavedHigh : High;
    const std::int32_t last = std::min(Count, kMaxChartBars);
    for (std::int32_t i = 1; i <= last; ++i) {
        const std::size_t s = Slot(i);
        if (i >= 2 && open[s] == 0) open[s] = close[Slot(i - 1)];
        if (low[s] != 0 && open[s] < low[s]) open[s] = low[s];
        if (high[s] != 0 && open[s] > high[s]) open[s] = high[s];
    }
}

std::size_t TStockGraph::GridRows() const { return static_cast<std::size_t>(std::max(1.0, PricePaneHeight())); }

std::int32_t TStockGraph::MeasureScaleLabels(Canvas& canvas) {
    ScaleForm = ScaleLabelForm::Full;
    if (PriceMin == 0 && PriceMax == 0) return 0;
    const GridStep gridStep = ChooseGridStep(PriceMin, PriceMax, GridCount);
    const double h = PricePaneHeight();
    // Only the lines that get a label (well inside the pane).
    std::vector<double> labelled;
    for (const double price : GridPrices(gridStep, PriceMin, PriceMax, GridRows())) {
        const int y = PriceToY(price);
        if (y > 10 && y < h - 10) labelled.push_back(price);
    }
    std::vector<std::pair<double, bool>> marks;
    if (ComparisonMode != 1 && ScanResultsView == 0) {
        const std::size_t last = Slot(LastVisibleBar);
        if (Settings.LastRangeLine != 0) marks.insert(marks.end(), {{High[last], false}, {Low[last], false}});
        if (Settings.LastPriceLine != 0) marks.emplace_back(Close[last], true);
    }
    // The first form whose widest label has room beside the plot; the shortest when
    // none has.
    const std::int32_t room = ScaleLabelRoom(FullWidth > 0 ? FullWidth : canvas.Width());
    int widest = 0;
    for (const ScaleLabelForm form : {ScaleLabelForm::Full, ScaleLabelForm::Plain, ScaleLabelForm::Compact}) {
        ScaleForm = form;
        widest = 0;
        for (const double price : labelled) {
            const GridLabel label = GridLabelAt(gridStep, price, 0, form);
            widest = std::max(widest, TextCell(canvas, 0, 0, label.Size, label.Text).Width());
        }
        for (const auto& [price, isClose] : marks)
            widest = std::max(widest, LastMarkBox(canvas, *this, price, isClose, nullptr).Width());
        if (widest <= room) break;
    }
    return widest;
}

double TStockGraph::Paint(Canvas& canvas, std::uint8_t dateLabels, double minMargin, double maxMargin,
                          std::uint8_t withVolumes, const std::function<void(Canvas&)>& firstLabels) {
    UseBackgroundBrush(canvas);
    // The scale comes first: the plot keeps its price labels' room beside it.
    // The percent form always starts at the current first visible bar.
    if (PercentApplied == 1) RestorePrices();
    if (PriceScale == 1) ConvertToPercent();
    if (ComparisonMode != 1) ComputeScaleRange(withVolumes, maxMargin, minMargin);
    DecideVolumePane();
    ScaleLabelWidth = MeasureScaleLabels(canvas);
    PreparePlot(canvas);
    SetPenStyle(canvas, 0);
    if (PriceMin == 0 && PriceMax == 0) return Close[Slot(LastVisibleBar)];

    const std::int32_t first = std::max(1, FirstVisibleBar);
    const std::int32_t last = std::min({LastVisibleBar, Count, kMaxChartBars});
    const std::int32_t visible = std::max(0, last - first + 1);
    const double h = PricePaneHeight();
    const std::uint8_t theme = Settings.ColorTheme;

    // Every label takes its place in its pane, the most important first; one that
    // has no room there, or would touch one placed before, is left out. The painters
    // that follow on the same image place theirs in the same space.
    Labels = LabelSpace{};
    if (firstLabels) firstLabels(canvas);
    LabelSpace& labels = Labels;
    const int imageWidth = canvas.Width(), imageHeight = canvas.Height();
    const PaneRect priceColumn = PriceColumn(imageWidth);

    // ---- style choice ----
    const std::string kind = DrawnKind();
    std::array<std::uint8_t, kBarSlots> impulse{};
    if (ElderBars == 1) ComputeImpulseCodes(Close, std::min(Count, kMaxChartBars), FirstVisibleBar, impulse);

    // ---- date label step ----
    int step = 1, countdown = 1, previousMonth = 0;
    if (Intraday == 0) {
        int y = 0, d = 0;
        DecodeDate(Dates[Slot(FirstVisibleBar > 1 ? FirstVisibleBar - 1 : 1)], y, previousMonth, d);
        step = DateLabelStep(Dates[Slot(last)] - Dates[Slot(first)], Period);
        countdown = step;
    }
    int lastDayLabelX = 0;

    // ---- last-range and last-price boxes: the close's first, then the high's and the low's ----
    const bool lastMarks = ComparisonMode != 1 && ScanResultsView == 0;
    const std::size_t lastSlot = Slot(LastVisibleBar);
    // Labels side by side keep a blank of their font between them.
    const int scaleBlank = BlankWidth(canvas, ScaleLabelSize(ScaleForm), "Arial");
    const auto placeBox = [&](double price, bool isClose) {
        const PaneRect box = LastMarkBox(canvas, *this, price, isClose, &priceColumn);
        return LastBox{labels.Place(box, priceColumn, kLeastLabelGap, {}, scaleBlank), box};
    };
    LastBox closeBox, highBox, lowBox;
    if (lastMarks && Settings.LastPriceLine != 0) closeBox = placeBox(Close[lastSlot], true);
    if (lastMarks && Settings.LastRangeLine != 0) {
        highBox = placeBox(High[lastSlot], false);
        lowBox = placeBox(Low[lastSlot], false);
    }

    // ---- horizontal grid ----
    const GridStep gridStep = ChooseGridStep(PriceMin, PriceMax, GridCount);
    struct GridRow {
        int Y;
        GridLabel Label;
        bool Shown;
    };
    std::vector<GridRow> grid;
    for (const double price : GridPrices(gridStep, PriceMin, PriceMax, GridRows())) {
        const int y = PriceToY(price);
        if (!(y > 10 && y < h - 10)) continue;
        GridRow row{y, GridLabelAt(gridStep, price, y, ScaleForm), false};
        row.Shown = labels.Place(TextCell(canvas, LabelX, row.Label.Top, row.Label.Size, row.Label.Text), priceColumn,
                                 kLeastLabelGap, {}, scaleBlank);
        grid.push_back(std::move(row));
    }
    UseBackgroundBrush(canvas);
    if (!gridStep.Fractional()) {
        for (const GridRow& row : grid) {
            if (row.Shown)
                DrawTextAt(canvas, LabelX, row.Label.Top, row.Label.Size, ChartColors[9], row.Label.Text, "Arial");
            if (GridLines == 1) DrawGuideLine(canvas, PlotLeft, row.Y, PlotRight, row.Y, ChartColors[7]);
        }
    }

    // ---- last-range and last-price lines, under the bars ----
    if (lastMarks) {
        if (Settings.LastRangeLine != 0) {
            DrawLastMark(canvas, *this, High[lastSlot], false, true, highBox, ChartColors[9], ChartColors[7]);
            DrawLastMark(canvas, *this, Low[lastSlot], false, true, lowBox, ChartColors[9], ChartColors[7]);
        }
        if (Settings.LastPriceLine != 0) {
            if (theme == 3)
                DrawLastMark(canvas, *this, Close[lastSlot], true, true, closeBox, clBlack, clWhite);
            else
                DrawLastMark(canvas, *this, Close[lastSlot], true, true, closeBox, ChartColors[9], clOrange);
        }
    }

    if (gridStep.Fractional()) {
        UseBackgroundBrush(canvas);
        const int right = Rnd(PlotRight * 1.05);
        for (const GridRow& row : grid) {
            if (row.Shown)
                DrawTextAt(canvas, LabelX, row.Label.Top, row.Label.Size, ChartColors[9], row.Label.Text, "Arial");
            if (GridLines == 1) DrawLine(canvas, PlotLeft, row.Y, right, row.Y, ChartColors[7]);
        }
    }

    // ---- the volume labels: the highest volume, then half of it ----
    struct VolumeLabel {
        int Top = 0;
        std::string Text;
        PaneRect Cell;
    };
    std::vector<VolumeLabel> volumeLabels;
    if (Settings.FontSize != 12 && Settings.VolumeLabelMode > 2 && VolumeBandShown() && PlotWidth >= 280) {
        const int size = Settings.FontSize - 1;
        const int blank = BlankWidth(canvas, size, "Arial");
        const PaneRect band{0, PriceBottom() + 1, imageWidth, VolumeBottom};
        const std::pair<int, std::string> wanted[] = {
            {Rnd(h + 5), FormatThousands(IntToStr(VolumeMax))},
            {Rnd(VolumeBandMiddle() - 5), FormatThousands(IntToStr(SafeRound(VolumeMax * 0.5, INT64_MIN, INT64_MAX)))}};
        for (const auto& [top, text] : wanted) {
            // Written over the band from the scale's side; a long number keeps within the image.
            PaneRect cell = TextCell(canvas, LabelX - 1, top, size, text);
            if (cell.Right > imageWidth) cell = TextCell(canvas, imageWidth - cell.Width(), top, size, text);
            if (labels.Place(cell, band, kLeastLabelGap, {}, blank)) volumeLabels.push_back({top, text, cell});
        }
    }

    // ---- the bars ----
    const BarWidths widths = ChooseBarWidths(BarSpacing, Settings.NoAutoWidth != 0);
    CandleBodyWidth = widths.CandleBody;
    const bool boundsDiffer = PriceMax != PriceMin;
    const bool logScale = PriceScale == 2;
    // A price the scale can place: positive on the logarithmic scale, non-zero otherwise.
    auto placeable = [&](double price) { return logScale ? price > 0 : price != 0; };
    const bool volumes = VolumeMax != VolumeMin && VolumeMax != 0 && VolumeBandShown();
    const double volumeBand = VolumeBandHeight();
    const bool dividendMarks = ShowDividendMarks == 1 && (Security.Group == 2 || Security.Group == 5);
    const int dividendBlank = dividendMarks ? BlankWidth(canvas, 7, "Arial") : 0;
    bool anyPeriodMark = false;
    int y = 0, previousX = 0, previousY = 0;

    // The date labels, written once the bars are: years before months, months before
    // the days of a short chart.
    struct DateLabel {
        int Rank;
        int X;
        int Top;
        std::string Text;
    };
    std::vector<DateLabel> dateTexts;
    const int periodLabelTop = PeriodLabelTop(VolumeBottom, PlotHeight, Settings.LineWidth);
    const int dayLabelTop = DayLabelTop(VolumeBottom, PlotHeight);
    const PaneRect pricePlot = PricePlot(imageWidth);

    for (std::int32_t k = 1; k <= visible; ++k) {
        const std::int32_t i = first + k - 1;
        const std::size_t s = Slot(i);
        const int x = VisibleX[Slot(k)];
        if (boundsDiffer && (!logScale || Close[s] > 0)) y = PriceToY(Close[s]);
        PeriodMark[s] = 0;
        bool yearMark = false;

        if (Intraday == 0) {
            int year = 0, month = 0, day = 0;
            DecodeDate(Dates[s], year, month, day);
            if (month != previousMonth && Period != "QUATERS" && Period != "YEARS") {
                --countdown;
                previousMonth = month;
                // Every year start is labelled.
                if (month == 1 && step < 6) countdown = 0;
            }
            if (dateLabels == 1 && Period == "DAYS" && visible < 30 && (k == 1 || k == visible))
                dateTexts.push_back({2, x - 8, periodLabelTop, DayMonthText(Dates[s])});
            const bool mark = countdown == 0 ||
                              (Period == "WEEKS" && step == 24 && month == 1 && !anyPeriodMark) ||
                              (Period == "MONTHS" && step == 12 && month == 1) ||
                              (Period == "YEARS" && year % 3 == 0) || (Period == "QUATERS" && month == 3);
            if (mark) {
                yearMark = month == 1;
                PeriodMark[s] = 1;
                anyPeriodMark = true;
                if (dateLabels == 1) {
                    DrawGuideLine(canvas, x, 0, x, VolumeBottom, month == 1 ? ChartColors[8] : ChartColors[10]);
                    const std::string text = PeriodMarkText(year, month, step);
                    dateTexts.push_back({month == 1 || step > 6 ? 0 : 1, x, periodLabelTop, text});
                }
                countdown = step;
            }
        } else if (i > 1 && x - lastDayLabelX > 80 && DatePart(Dates[s]) != DatePart(Dates[Slot(i - 1)])) {
            DrawLine(canvas, x, 0, x, VolumeBottom, ChartColors[10]);
            dateTexts.push_back({1, x, dayLabelTop, DayMonthText(Dates[s])});
            lastDayLabelX = x;
            PeriodMark[s] = 1;
        }

        if (volumes && !IsExtremeVolume(i, first, last)) {
            const bool excluded = IsExcludedVolumeBar(i);
            const double share = excluded ? 1.0
                                          : static_cast<double>(Volume[s] - VolumeMin) /
                                                static_cast<double>(VolumeMax - VolumeMin);
            const int top = Rnd(VolumeBottom - share * volumeBand);
            const TColor color = (i == 1 || Close[s] >= Close[Slot(i - 1)]) ? clGreen : clRed;
            const int half = widths.CandleBody;
            if (half < 3) {
                DrawLine(canvas, x, top, x, VolumeBottom, color);
            } else {
                BrushScope brush(canvas);
                DrawFilledBox(canvas, x - half, top, x + half, VolumeBottom, "", ChartColors[9], color);
            }
            if (excluded) {
                BrushScope brush(canvas);
                for (int r = 3; r >= 1; --r) DrawCircle(canvas, x, top, r, ChartColors[6]);
            }
        }

        if (kind == "CLOSING" && boundsDiffer) {
            if (k >= 2) {
                LineWidthScope lineWidth(widths.ClosingLine);
                DrawLine(canvas, previousX, previousY, x, y, ChartColors[2]);
            }
        } else if (kind == "BARS" && boundsDiffer) {
            BarYs ys{y, y, y, y};
            if (placeable(High[s])) ys.High = PriceToY(High[s]);
            if (placeable(Low[s])) ys.Low = PriceToY(Low[s]);
            const bool openPresent = Open[s] != 0 && placeable(Open[s]);
            if (openPresent) ys.Open = PriceToY(Open[s]);
            DrawOhlcBar(canvas, *this, x, ys, openPresent, widths, yearMark, impulse[s]);
        } else if ((kind == "CANDLES" || kind == "CANDLES4") && boundsDiffer) {
            BarYs ys{y, y, y, y};
            if (placeable(High[s])) ys.High = PriceToY(High[s]);
            if (placeable(Low[s])) ys.Low = PriceToY(Low[s]);
            if (placeable(Open[s])) ys.Open = PriceToY(Open[s]);
            const bool rising = Close[s] >= Open[s];
            TColor color;
            if (kind == "CANDLES") {
                color = rising ? (theme == 3 ? kDarkGreen : theme == 4 ? clLime : clGreen) : clRed;
            } else {
                color = Close[s] >= Close[Slot(i - 1)] ? (theme >= 3 ? clSilver : clBlack) : clRed;
            }
            DrawCandle(canvas, *this, x, ys, rising, color, widths, yearMark);
        }

        if (dividendMarks && Dividend[s] != 0) {
            DrawLine(canvas, x, y + 20, x - 5, y + 32, clOrange);
            DrawLine(canvas, x, y + 20, x + 5, y + 32, clOrange);
            DrawLine(canvas, x, y + 20, x, y + 50, clOrange);
            // The factor under its arrow, over the bars, where the price pane holds it.
            const std::string text = FormatNumber("%1.5f", Dividend[s] / 100000);
            if (labels.Place(TextCell(canvas, x - 15, y + 53, 7, text), pricePlot, kLeastLabelGap, {}, dividendBlank))
                DrawClearText(canvas, x - 15, y + 53, 7, ChartColors[9], text, &labels);
        }
        previousX = x;
        previousY = y;
    }

    // ---- the date labels ----
    if (!dateTexts.empty()) {
        const PaneRect axis = DateAxis(imageWidth, imageHeight);
        // Where they cannot all stand, the newest of a rank are kept before the oldest.
        std::stable_sort(dateTexts.begin(), dateTexts.end(), [](const DateLabel& a, const DateLabel& b) {
            return a.Rank != b.Rank ? a.Rank < b.Rank : a.X > b.X;
        });
        UseBackgroundBrush(canvas);
        const int blank = BlankWidth(canvas, Settings.FontSize, "Arial");
        for (const DateLabel& label : dateTexts) {
            PaneRect cell = TextCell(canvas, label.X, label.Top, Settings.FontSize, label.Text);
            // Inside the axis: below the band's bottom lines and above the image's edge.
            const int top = std::max(axis.Top, std::min(cell.Top, axis.Bottom - cell.Height()));
            cell = PaneRect::Sized(cell.Left, top, cell.Width(), cell.Height());
            // Dates keep a blank's width apart: "Feb Mar", not "FebMar".
            if (labels.Place(cell, axis, kDateLabelGap, {}, blank))
                DrawTextAt(canvas, cell.Left, cell.Top, Settings.FontSize, ChartColors[9], label.Text, "Arial");
        }
    }

    // ---- over the bars ----
    if (SiteStamp == 1) DrawSiteStamp(canvas, labels);
    for (const VolumeLabel& label : volumeLabels)
        DrawClearText(canvas, label.Cell.Left, label.Top, Settings.FontSize - 1, clGray, label.Text);
    if (lastMarks) {
        if (Settings.LastRangeLine != 0) {
            DrawLastMark(canvas, *this, High[lastSlot], false, true, highBox, ChartColors[9], ChartColors[7]);
            DrawLastMark(canvas, *this, Low[lastSlot], false, false, lowBox, ChartColors[9], ChartColors[7]);
        }
        if (Settings.LastPriceLine != 0) {
            const double close = Close[lastSlot];
            if (theme == 0)
                DrawLastMark(canvas, *this, close, true, false, closeBox, clWhite, clBlack);
            else if (theme == 3)
                DrawLastMark(canvas, *this, close, true, false, closeBox, clBlack, clWhite);
            else if (theme == 1 || theme == 2)
                DrawLastMark(canvas, *this, close, true, false, closeBox, ChartColors[9], clOrange);
        }
    }
    UseBackgroundBrush(canvas);

    const double firstClose = Close[Slot(FirstVisibleBar)];
    if (PriceScale == 1)
        VisibleChange = Close[lastSlot];
    else if (firstClose != 0)
        VisibleChange = (Close[lastSlot] - firstClose) / firstClose * 100;
    return Close[lastSlot];
}

void TStockGraph::DrawSiteStamp(Canvas& canvas, LabelSpace& labels) {
    const TColor color = (Settings.ColorTheme == 3 || Settings.ColorTheme == 4) ? clWhite : clBlack;
    const std::string text = SiteStampLabel(Security);
    const int size = Settings.FontSize + 6;
    const int top = SiteStampTop(PlotHeight, Settings.FontSize);
    if (labels.Place(TextCell(canvas, PlotLeft + 5, top, size, text), PricePlot(canvas.Width()), kLeastLabelGap, {},
                     BlankWidth(canvas, size, "Arial")))
        DrawClearText(canvas, PlotLeft + 5, top, size, color, text, &labels);
}

void TStockGraph::DrawCursor(Canvas& canvas, TColor color, TDateTime& date) {
    if (Intraday == 1 && FirstVisibleBar <= LastVisibleBar)
        CursorIndex = std::clamp(CursorIndex, FirstVisibleBar, LastVisibleBar);
    if (CursorIndex < 1 || CursorIndex < FirstVisibleBar || CursorIndex > LastVisibleBar || CursorIndex > Count)
        return;
    date = Dates[Slot(CursorIndex)];
    const int x = BarX(CursorIndex);
    const int y = PriceToY(Close[Slot(CursorIndex)]);
    BrushScope brush(canvas);
    for (int r = 5; r >= 2; --r) DrawCircle(canvas, x, y, r, color);
}

void TStockGraph::FillCandleWindow(std::int32_t bar, CandleWindow& window) const {
    window.Valid = 0;
    if (bar <= 9 || bar > Count) return;
    bool allOpens = true;
    for (std::size_t n = 1; n <= 10; ++n) {
        const std::size_t s = Slot(bar - 10 + static_cast<std::int32_t>(n));
        window.DateText[n] = YearMonthDayText(Dates[s]);
        window.Open[n] = Open[s];
        window.Close[n] = Close[s];
        window.Low[n] = Low[s];
        window.High[n] = High[s];
        allOpens = allOpens && Open[s] != 0;
    }
    window.Valid = allOpens ? 1 : 0;
}

}  // namespace kvt
