// What a chart window draws in the tiles the arrangements make: its labels (scale,
// dates, volumes, candle names) stand whole inside their panes and apart, in every
// period and in both languages; on a low tile the bars keep half the window's
// inside; a stored line that starts before the visible range stays inside the plot.
// Pictures of the tiles go to KVT_SHOT_DIR when it names a folder.
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/overlay_rules.h"
#include "chart/readout_row.h"
#include "engine/candle_marks.h"
#include "platform/sys/text_file.h"
#include "platform/ui/canvas.h"
#include "tests/chart/chart_mouse_fixture.h"
#include "tests/engine/chart_panes.h"
#include "workspace/annotation_state.h"
#include "workspace/drawing_tool_state.h"

namespace kvt::test {
namespace {

// A chart window's inside in a tile the arrangements make of eight charts in the main
// window's area (its viewport with the palette docked beside it and the browse panel
// shown: 520 x 564 at 1024 x 768, 789 x 604 at 1366 x 768, 1343 x 916 at
// 1920 x 1080), or of nine windows (eight charts and the scanner). The window's
// frame and title bar take 8 x 28 pixels of its tile.
struct Tile {
    std::string what;
    int width, height;  // the window's inside
};

std::vector<Tile> Tiles() {
    const struct {
        const char* screen;
        int width, height;
    } areas[] = {{"1024x768", 520, 564}, {"1366x768", 789, 604}, {"1920x1080", 1343, 916}};
    std::vector<Tile> tiles;
    for (const auto& a : areas) {
        const auto add = [&](const std::string& what, int width, int height) {
            tiles.push_back({std::string(a.screen) + " " + what, width - 8, height - 28});
        };
        // Three or two columns of two rows a pixel apart; eight or nine side by side
        // or one above the other.
        add("six", (a.width - 2) / 3, (a.height - 1) / 2);
        add("four", (a.width - 1) / 2, (a.height - 1) / 2);
        add("horizontal spread of 8", a.width, a.height / 8);
        add("horizontal spread of 9", a.width, a.height / 9);
        add("vertical spread of 8", a.width / 8, a.height);
        add("vertical spread of 9", a.width / 9, a.height);
    }
    return tiles;
}

class ChartPainting : public ChartMouseTest {
protected:
    void TearDown() override {
        CanvasTextLog = nullptr;
        ChartMouseTest::TearDown();
    }

    // A chart window with the inside of a tile, laid out again as after the
    // arrangement's resize.
    TGraphForm* OpenInTile(const SecurityRecord& s, const Tile& tile) {
        TGraphForm* f = Open(s, tile.width, tile.height);
        // The chart's first build takes a window height of its own; the tile holds it.
        f->resize(tile.width, tile.height);
        Flush();
        for (int tick = 0; tick < 6; ++tick) f->ResizingTimerTimer();
        Flush();
        EXPECT_EQ(f->size(), QSize(tile.width, tile.height));
        return f;
    }

    // The labels a redraw writes on the price image: a text written twice at one
    // place (the last-price boxes, under the bars and over them) once, and the lines
    // of a two-line label (one right under the other, from the same x) as one label.
    static std::vector<CanvasTextRecord> RedrawnLabels(TGraphForm* f) {
        std::vector<CanvasTextRecord> all;
        CanvasTextLog = &all;
        f->ReDrawGraph();
        CanvasTextLog = nullptr;
        return LabelsOf(all, &f->PriceImage());
    }

    static void Save(TGraphForm* f, const std::string& name) {
        const QByteArray folder = qgetenv("KVT_SHOT_DIR");
        if (folder.isEmpty()) return;
        std::string file = name;
        for (char& c : file)
            if (c == ' ' || c == '/') c = '_';
        // Twice the size, each pixel a square of four: small tiles can be read.
        const QImage shot = f->grab().toImage();
        shot.scaled(shot.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .save(QString::fromLocal8Bit(folder) + "/" + QString::fromStdString(file) + ".png");
    }

    // An intraday chart of five-minute bars of the index the demo folder keeps them for.
    static SecurityRecord IntradayIndex() {
        SecurityRecord s = FindSecurity("", 0, 1334, "", 1);
        s.SectorCode.set("IndayV");
        s.Group = 7;
        s.IndexCode = 5;
        s.Name.set("Inday 5m | " + s.Name.str());
        return s;
    }
};

TColor TColorOf(QRgb p) { return MakeTColor(qRed(p), qGreen(p), qBlue(p)); }

std::string Describe(const CanvasTextRecord& t) {
    const QRect& c = t.Cell;
    return "'" + t.Text.toStdString() + "' at " + std::to_string(c.x()) + "," + std::to_string(c.y()) + " " +
           std::to_string(c.width()) + "x" + std::to_string(c.height());
}

// Every label of the price image, in every tile, period and language: inside one
// pane, and a pixel or more from every other. The volumes, the candle names and the
// last-price boxes are on; the scale stands on the left in Hebrew, on the right in
// English.
TEST_F(ChartPainting, TileLabelsStandWholeInsideTheirPanesAndApart) {
    Settings.LastPriceLine = 1;
    Settings.LastRangeLine = 1;
    const SecurityRecord share = Share();
    const SecurityRecord intraday = IntradayIndex();
    int charts = 0;
    for (const char language : {'H', 'E'}) {
        Settings.Language = static_cast<std::uint8_t>(language);
        ASSERT_TRUE(WriteTextLines(DefsGraphFileName(),
                                   {"JCS=1", "SHOW VOLUMES=1", language == 'H' ? "SCALE SIDE=1" : "SCALE SIDE=2"}));
        for (const Tile& tile : Tiles()) {
            for (const char* period : {"DAYS", "WEEKS", "MONTHS", "INTRADAY"}) {
                const std::string what = tile.what + " " + period + " " + language;
                SCOPED_TRACE(what);
                const bool inday = std::string(period) == "INTRADAY";
                TGraphForm* f = OpenInTile(inday ? intraday : share, tile);
                ASSERT_TRUE(f->Graph);
                if (!inday) {
                    QAction* item = std::string(period) == "WEEKS"    ? f->PU_Weekly
                                    : std::string(period) == "MONTHS" ? f->PU_Monthly
                                                                      : f->PU_Daily;
                    if (!item->isChecked()) item->trigger();
                    ASSERT_EQ(f->PeriodName, period);
                }
                const std::vector<CanvasTextRecord> texts = RedrawnLabels(f);
                const ChartPanes panes = PanesOf(*f->Graph, f->PriceImage());
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    const QRect& a = texts[i].Cell;
                    EXPECT_TRUE(panes.pricePlot.contains(a) || panes.priceColumn.contains(a) ||
                                panes.volumeBand.contains(a) || panes.dateAxis.contains(a))
                        << Describe(texts[i]) << "; plot " << f->Graph->PlotLeft << "-" << f->Graph->PlotRight
                        << ", price pane to " << f->Graph->PricePaneHeight() << ", volumes to "
                        << f->Graph->VolumeBottom << ", image " << f->PriceImage().width() << "x"
                        << f->PriceImage().height();
                    for (std::size_t j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(a.adjusted(-1, -1, 1, 1).intersects(texts[j].Cell))
                            << Describe(texts[i]) << " touches " << Describe(texts[j]);
                }
                Save(f, what);
                f->close();
                Flush();
                ++charts;
            }
        }
    }
    EXPECT_EQ(charts, 2 * 18 * 4);
}

// The read-outs of the strip in every tile, down to eight charts side by side at
// 1024 (65 pixels a chart): each shows a whole form of its text or nothing, never a
// figure cut at the label's edge ("| High: 1,3").
TEST_F(ChartPainting, ReadoutsAreNeverCutInsideAFigure) {
    const SecurityRecord share = Share();
    int shown = 0, narrow = 0;
    for (const Tile& tile : Tiles()) {
        SCOPED_TRACE(tile.what);
        TGraphForm* f = OpenInTile(share, tile);
        ASSERT_TRUE(f->Graph);
        f->Update_StatusBar(0, -1, -1, f->UntilDate);
        Flush();
        for (ReadoutLabel* label :
             {f->TheDateLabel, f->OpenLabel, f->HighLabel, f->LowLabel, f->ClosingLabel, f->VolLabel}) {
            SCOPED_TRACE(label->objectName().toStdString());
            const QString whole = label->text();
            ASSERT_FALSE(whole.isEmpty());
            const QString text = label->ShownText();
            EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width())
                << text.toStdString();
            if (label->fontMetrics().horizontalAdvance(whole) > label->contentsRect().width()) ++narrow;
            if (text.isEmpty()) continue;
            ++shown;
            if (label == f->TheDateLabel) {
                // A date with a shorter year or none: its day and month whole.
                EXPECT_TRUE(whole.startsWith(text.left(5))) << text.toStdString();
                continue;
            }
            // The figure shown is the read-out's figure, or that figure rounded.
            const QString figure = text.section(' ', -1), wholeFigure = whole.section(' ', -1);
            const auto number = [](QString t) { return t.remove(',').toDouble(); };
            const bool rounded = !figure.contains('.') && std::fabs(number(figure) - number(wholeFigure)) <= 0.5;
            EXPECT_TRUE(figure == wholeFigure || rounded)
                << text.toStdString() << " for " << whole.toStdString();
        }
        f->close();
        Flush();
    }
    EXPECT_GT(shown, 50);
    EXPECT_GT(narrow, 5) << "some tiles are narrower than the read-outs";
}

// The read-out shows the newest bar; the range is scrolled back past it: the
// read-out follows, to the newest bar still in view.
TEST_F(ChartPainting, ReadoutFollowsTheRangeWhenItIsScrolled) {
    TGraphForm* f = OpenInTile(Share(), {"whole window", 1000, 700});
    ASSERT_TRUE(f->Graph);
    f->Update_StatusBar(0, -1, -1, f->UntilDate);
    const TStockGraph& g = *f->Graph;
    const std::string newest = g.DateObject(g.LastVisible()).GetDisplayText(false);
    EXPECT_EQ(f->TheDateLabel->text().toStdString(), newest);
    for (int click = 0; click < 3; ++click) f->UntilDatePickerLeftButClick();
    ASSERT_LT(g.LastVisibleDate(), g.EndDate()) << "scrolled back";
    EXPECT_EQ(f->TheDateLabel->text().toStdString(), g.DateObject(g.LastVisible()).GetDisplayText(false));
    EXPECT_NE(f->TheDateLabel->text().toStdString(), newest);
}

// Eight charts one above the other: each window's inside is a few read-out rows high;
// the bars take half of it at least, over the whole of their pane.
TEST_F(ChartPainting, LowTileBarsTakeHalfTheWindow) {
    const SecurityRecord share = Share();
    for (const char language : {'H', 'E'}) {
        Settings.Language = static_cast<std::uint8_t>(language);
        for (const Tile& tile : Tiles()) {
            if (tile.what.find("horizontal") == std::string::npos) continue;
            SCOPED_TRACE(tile.what + " " + language);
            TGraphForm* f = OpenInTile(share, tile);
            ASSERT_TRUE(f->Graph);
            f->ReDrawGraph();
            const TStockGraph& g = *f->Graph;
            EXPECT_GE(g.PricePaneHeight() * 2, f->height()) << "window inside " << f->height();
            // The bars reach from near the pane's top to near its bottom.
            const QImage& image = f->PriceImage();
            int top = image.height(), bottom = -1;
            for (int y = 0; y < std::min(g.VolumeBottom, image.height()); ++y)
                for (int x = g.PlotLeft + 1; x < std::min(g.PlotRight, image.width()); ++x)
                    if (TColorOf(image.pixel(x, y)) == ChartColors[2]) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            EXPECT_GE((bottom - top + 1) * 2, f->height() - 4) << "bars from row " << top << " to " << bottom;
            Save(f, tile.what + " bars " + language);
            f->close();
            Flush();
        }
    }
}

// A trend line stored from before the visible range down to below the scale: the
// image shows it inside the plot only, in every tile and in a whole window.
TEST_F(ChartPainting, LineFromBeforeTheRangeStaysInsideThePlot) {
    const SecurityRecord share = Share();
    std::vector<Tile> tiles = Tiles();
    tiles.push_back({"whole window", 1000, 700});
    for (const Tile& tile : tiles) {
        SCOPED_TRACE(tile.what);
        TGraphForm* f = OpenInTile(share, tile);
        ASSERT_TRUE(f->Graph);
        const TStockGraph& g = *f->Graph;
        ChartToolRecord r = LineRecord(f, g.FirstVisible() - 60, MidPrice(f) + PriceStep(f), g.LastVisible() - 5,
                                       g.ScaleMin() - 3 * PriceStep(f));
        r.Color = 0x00FF00FF;  // a colour nothing else of the chart has
        Store(f, r);
        f->ReDrawGraph();
        const ChartPanes panes = PanesOf(g, f->PriceImage());
        const QImage& image = f->PriceImage();
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 255)) ++(panes.pricePlot.contains(x, y) ? inside : outside);
        EXPECT_GT(inside, 10);
        EXPECT_EQ(outside, 0) << "pixels of the line over the scale, the volumes or the dates";
        Save(f, tile.what + " line");
        f->close();
        Flush();
    }
}

// The candle names of a whole window and of the tiles: each inside the price pane.
TEST_F(ChartPainting, CandleNamesStayInThePricePane) {
    ASSERT_TRUE(WriteTextLines(DefsGraphFileName(), {"JCS=1"}));
    const SecurityRecord share = Share();
    std::vector<Tile> tiles = Tiles();
    tiles.push_back({"whole window", 1000, 700});
    int names = 0;
    for (const Tile& tile : tiles) {
        SCOPED_TRACE(tile.what);
        TGraphForm* f = OpenInTile(share, tile);
        ASSERT_TRUE(f->Graph);
        ASSERT_EQ(f->ChartIndicators.JCS, 1);
        {
            QImage scratch(8, 8, QImage::Format_RGB32);
            Canvas measure(scratch);
            const ChartPanes panes = PanesOf(*f->Graph, f->PriceImage());
            measure.Font.SetName("Arial");
            measure.Font.SetSize(7);
            const int line = measure.TextHeight();
            for (const CandleMark& m : f->PlacedCandleMarks(measure)) {
                for (const auto& [text, top] : {std::pair{m.Line1, m.Line1Y}, std::pair{m.Line2, m.Line2Y}}) {
                    std::string trimmed = text;
                    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
                    if (trimmed.empty()) continue;
                    const QRect cell(m.LabelX, top, measure.TextWidth(trimmed), line);
                    EXPECT_TRUE(panes.pricePlot.contains(cell)) << trimmed << " at " << cell.x() << "," << cell.y();
                    ++names;
                }
            }
        }
        f->close();
        Flush();
    }
    EXPECT_GT(names, 10);
}

// A text label written by the mouse and a note by the palette, each over a candle
// name of the picture: the name gives way (to its next place, or is left out) and the
// text stands whole inside the price pane, in the picture the click leaves.
TEST_F(ChartPainting, TextsWrittenOverCandleNamesStandWhole) {
    ASSERT_TRUE(WriteTextLines(DefsGraphFileName(), {"JCS=1"}));
    TGraphForm* f = Open(Share());
    ASSERT_TRUE(f->Graph);
    ASSERT_EQ(f->ChartIndicators.JCS, 1);
    const struct {
        bool note;
        std::vector<std::string> lines;
    } texts[] = {{false, {"Support"}}, {true, {"Stop loss", "trail it"}}};
    for (std::size_t k = 0; k < std::size(texts); ++k) {
        const auto& text = texts[k];
        SCOPED_TRACE(text.lines.front());
        f->ReDrawGraph();
        // A name of the picture, a different one for each text.
        std::vector<CandleMark> named;
        {
            QImage scratch(8, 8, QImage::Format_RGB32);
            Canvas measure(scratch);
            for (const CandleMark& m : f->PlacedCandleMarks(measure))
                if (!m.Line1.empty()) named.push_back(m);
        }
        ASSERT_GT(named.size(), 2 * k + 1);
        const CandleMark& under = named[named.size() - 1 - 2 * k];
        const int x = under.LabelX, y = under.Line1Y;
        if (text.note) {
            AnnotationKind = kAnnotationTextBox;
            AnnotationText = "Stop loss\rtrail it\r";
            AnnotationLines = 2;
            AnnotationChars = 9;
            AnnotationArmed = 1;
        } else {
            TextLabelText = "Support";
            ToolCode = 2;
            ToolKind = 6;
        }
        std::vector<CanvasTextRecord> written;
        CanvasTextLog = &written;
        f->GraphImageMouseDown(MouseButton::Left, x, y);
        f->GraphImageMouseUp(MouseButton::Left, x, y);
        CanvasTextLog = nullptr;
        ASSERT_EQ(Tools(f).size(), k + 1);

        const std::vector<CanvasTextRecord> labels = LabelsOf(written, &f->PriceImage());
        const ChartPanes panes = PanesOf(*f->Graph, f->PriceImage());
        const auto isUser = [&](const CanvasTextRecord& t) {
            for (const auto& other : texts)
                for (const std::string& line : other.lines)
                    if (t.Text.toStdString() == line) return true;
            return false;
        };
        for (const std::string& line : text.lines) {
            const auto drawn = std::count_if(labels.begin(), labels.end(), [&](const CanvasTextRecord& t) {
                return t.Text.toStdString() == line && panes.pricePlot.contains(t.Cell);
            });
            EXPECT_EQ(drawn, 1) << line;
        }
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                if (isUser(labels[i]) && isUser(labels[j])) continue;
                EXPECT_FALSE(labels[i].Cell.adjusted(-1, -1, 1, 1).intersects(labels[j].Cell))
                    << Describe(labels[i]) << " touches " << Describe(labels[j]);
            }
        Save(f, "text over a candle name " + std::to_string(k));
    }
}

}  // namespace
}  // namespace kvt::test
