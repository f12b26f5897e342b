// Selecting and moving stored tools on an open daily chart: a left click picks a
// tool up, the mouse moves it, the next click drops it back into the file.
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "chart/mouse_tool_logic.h"
#include "engine/tool_hit_test.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/ui/canvas.h"
#include "tests/chart/chart_mouse_fixture.h"

namespace kvt {
namespace {

using test::ChartMouseTest;

class MovingTools : public ChartMouseTest {
protected:
    // A line with its rate, so that its body can be hit.
    static ChartToolRecord RatedLine(TGraphForm* f, std::int32_t b1, double p1, std::int32_t b2, double p2) {
        ChartToolRecord r = LineRecord(f, b1, p1, b2, p2);
        r.Extra1 = InverseSlope(b1, b2, p1, p2, 'D');
        return r;
    }
};

bool SameBytes(const ChartToolRecord& a, const ChartToolRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(MovingTools, MovingPointOneKeepsPointTwoBeyondTheLastBar) {
    TGraphForm* f = OpenShare();
    const std::int32_t b1 = Back(f, 80);
    const double p1 = MidPrice(f), p2 = MidPrice(f) + PriceStep(f);
    ChartToolRecord stored = RatedLine(f, b1, p1, f->Graph->BarCount(), p2);
    stored.Kind = kToolExtendedLine;
    stored.Date2 = f->Graph->EndDate() + 12.5;
    stored.Offset2 = kRayOffset;
    Store(f, stored);
    f->ReDrawGraph();

    QtClick(f, X(f, b1), Y(f, p1));
    EXPECT_EQ(f->MoveMode, 1);
    EXPECT_TRUE(Tools(f).empty());
    const int x0 = f->SelectedLine.X1;
    QtMoveTo(f, X(f, b1) + 40, Y(f, p1) - 30);
    EXPECT_EQ(f->SelectedLine.X1, x0 + 40);
    QtClick(f, X(f, b1) + 40, Y(f, p1) - 30);
    EXPECT_EQ(f->MoveMode, 0);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].Date2, stored.Date2);
    EXPECT_EQ(tools[0].Offset2, kRayOffset);
    EXPECT_EQ(tools[0].Price2, stored.Price2);
    EXPECT_GT(tools[0].Date1, stored.Date1);
    EXPECT_GT(tools[0].Price1, stored.Price1);
    EXPECT_EQ(tools[0].Kind, kToolExtendedLine);
}

TEST_F(MovingTools, WholeLineLeavingTheRangeIsCutAtTheFirstVisibleBar) {
    TGraphForm* f = OpenShare();
    const std::int32_t b1 = f->Graph->FirstVisible() + 10, b2 = b1 + 60;
    const double p1 = MidPrice(f) - PriceStep(f), p2 = MidPrice(f) + PriceStep(f);
    Store(f, RatedLine(f, b1, p1, b2, p2));
    f->ReDrawGraph();
    const std::int32_t bm = (b1 + b2) / 2;
    const int xm = X(f, bm), ym = Y(f, p1 + (p2 - p1) * (bm - b1) / (b2 - b1));
    Click(f, xm, ym);
    ASSERT_EQ(f->MoveMode, 3);
    const AbsLine before = f->SelectedLine;
    MoveTo(f, xm - 150, ym);
    const AbsLine moved = f->SelectedLine;
    ASSERT_LT(moved.X1, f->Graph->FirstVisibleX());
    Click(f, xm - 150, ym);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].Date1, f->Graph->FirstVisibleDate());
    EXPECT_EQ(tools[0].Offset1, 0);
    const double slope = static_cast<double>(moved.Y2 - moved.Y1) / (moved.X2 - moved.X1);
    const int y = static_cast<int>(SafeRound((f->Graph->FirstVisibleX() - moved.X1) * slope + moved.Y1));
    EXPECT_DOUBLE_EQ(tools[0].Price1, f->Graph->YToPrice(y));
    EXPECT_EQ(before.Y1, moved.Y1);
}

TEST_F(MovingTools, EndPastTheRightEdgeMovesByBars) {
    TGraphForm* f = OpenShare();
    const std::int32_t b1 = Back(f, 60);
    const double p1 = MidPrice(f), p2 = MidPrice(f) + PriceStep(f);
    ChartToolRecord stored = LineRecord(f, b1, p1, Back(f, 10), p2);
    stored.Date2 = f->RightBoundDate + 40;
    stored.Extra1 = InverseSlope(b1, f->Graph->DayToBarIndex(stored.Date2), p1, p2, 'D');
    Store(f, stored);
    f->ReDrawGraph();
    // The body near point 1, where the line's rate puts it.
    const std::int32_t b = b1 + 4;
    const double price = p1 + (b - b1) / stored.Extra1;
    const int x = X(f, b), y = Y(f, price);
    Click(f, x, y);
    ASSERT_EQ(f->MoveMode, 3);
    const double startX = f->SelectedLine.StartX;
    const int startY = f->SelectedLine.StartY;
    const int dx = static_cast<int>(SafeRound(3 * f->Graph->BarSpacing)), dy = -25;
    MoveTo(f, x + dx, y + dy);
    const int newX1 = f->SelectedLine.X1, newY1 = f->SelectedLine.Y1;
    Click(f, x + dx, y + dy);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    const double bars = (newX1 - startX) / f->Graph->BarSpacing;
    EXPECT_EQ(tools[0].Date2,
              f->Graph->BarIndexToDate(static_cast<std::int32_t>(
                  SafeRound(f->Graph->DayToBarIndex(stored.Date2) + bars))));
    EXPECT_DOUBLE_EQ(tools[0].Price2, stored.Price2 + f->Graph->YToPrice(newY1) - f->Graph->YToPrice(startY));
    EXPECT_EQ(tools[0].Offset2, 0);
}

TEST_F(MovingTools, MovedLabelKeepsItsFirstPointAndTag) {
    TGraphForm* f = OpenShare();
    ChartToolRecord label{};
    label.Date1 = f->Graph->BarIndexToDate(Back(f, 50));
    label.Price1 = MidPrice(f);
    label.Tag.set("Top");
    label.Color = clRed;
    Store(f, label);
    f->ReDrawGraph();
    const int x = X(f, Back(f, 50)) + 3, y = Y(f, MidPrice(f));
    Click(f, x, y);
    ASSERT_EQ(f->MoveMode, 6);
    MoveTo(f, x + 50, y + 20);
    Click(f, x + 50, y + 20);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].Tag.str(), "Top");
    EXPECT_EQ(tools[0].Date2, 0);
    EXPECT_EQ(tools[0].Price2, 0);
    EXPECT_EQ(tools[0].Offset2, 0);
    EXPECT_GT(tools[0].Date1, label.Date1);
    EXPECT_LT(tools[0].Price1, label.Price1);
}

// A text the user wrote, picked up by a click where it is written, is drawn there as
// it follows the mouse: one the pane's edge moved inside (at the newest bar, at the
// bottom of the scale) and one a text laid out before it moved a line from its
// point, a note as a label; selected by a right click it is marked there. Put down
// again without a move it stays as it was stored.
TEST_F(MovingTools, APickedUpTextIsDrawnWhereItStood) {
    struct Case {
        const char* name;
        bool note;
        bool overAnother;  // stored after a label at the same point that is laid out before it
        bool newest;       // at the newest bar, else 40 bars before it
        bool bottom;       // at the bottom of the scale, else in its middle
    };
    const Case cases[] = {{"a label at the newest bar", false, false, true, false},
                          {"a label at the bottom of the scale", false, false, false, true},
                          {"a note at the newest bar", true, false, true, false},
                          {"a label over another", false, true, false, false}};
    TGraphForm* f = OpenShare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile(ToolFile(f));
        const std::int32_t bar = c.newest ? f->Graph->LastVisible() : Back(f, 40);
        ChartToolRecord text{};
        text.Date1 = f->Graph->BarIndexToDate(bar);
        text.Price1 = c.bottom ? f->Graph->ScaleMin() : MidPrice(f);
        text.Color = clRed;
        if (c.note) {
            text.Kind = kToolTextNote;
            text.Text.setRaw(EncodeNoteText("Watch\rthe gap\r"));
        } else {
            text.Tag.set("AFTER");
        }
        if (c.overAnother) {
            ChartToolRecord first = text;
            // Texts at one point are taken by their text: "ABOVE" stands first.
            first.Tag.set("ABOVE");
            Store(f, first);
        }
        Store(f, text);
        const std::vector<std::string> lines =
            c.note ? NoteDisplayLines(DecodeNoteText(text)) : std::vector<std::string>{text.Tag.str()};
        // The cells of the text's lines as a pass writes them on the price image.
        const auto cellsOf = [&](const std::vector<CanvasTextRecord>& log) {
            std::vector<QRect> cells;
            for (const std::string& line : lines)
                for (const CanvasTextRecord& t : log)
                    if (t.Image == &f->PriceImage() && t.Text.toStdString() == line) {
                        cells.push_back(t.Cell);
                        break;
                    }
            return cells;
        };
        std::vector<CanvasTextRecord> painted;
        CanvasTextLog = &painted;
        f->ReDrawGraph();
        CanvasTextLog = nullptr;
        const std::vector<QRect> standing = cellsOf(painted);
        ASSERT_EQ(standing.size(), lines.size());
        // Away from its point: moved inside, or below or above the other text.
        if (!c.note) {
            EXPECT_NE(standing.front().topLeft(), QPoint(X(f, bar), Y(f, text.Price1)));
        }

        // Selected by a right click, it is marked at the point it is written from.
        const QPoint click = standing.front().center();
        Click(f, click.x(), click.y(), MouseButton::Right);
        f->LinesPopUp->hide();
        ASSERT_EQ(f->Hit, (ToolHit{c.note ? kHitTextNote : kHitTextLabel, c.overAnother ? 2 : 1}));
        const QPoint marked(f->SelectedLine.X1, f->SelectedLine.Y1);

        std::vector<CanvasTextRecord> picked;
        CanvasTextLog = &picked;
        Click(f, click.x(), click.y());
        CanvasTextLog = nullptr;
        ASSERT_EQ(f->MoveMode, c.note ? 7 : 6);
        EXPECT_EQ(cellsOf(picked), standing);
        EXPECT_EQ(marked, c.note ? QPoint(f->MovingTextBox.X, f->MovingTextBox.Y)
                                 : QPoint(f->SelectedLine.X1, f->SelectedLine.Y1));

        Click(f, click.x(), click.y());
        EXPECT_EQ(f->MoveMode, 0);
        const std::vector<ChartToolRecord> tools = Tools(f);
        ASSERT_EQ(tools.size(), c.overAnother ? 2u : 1u);
        EXPECT_TRUE(SameBytes(tools.back(), text)) << "stored as it was";
    }
}

// A stack of texts at one point (three labels and a note, laid out by their text:
// "ALPHA" at the point, "BRAVO" a line below, "CHARLIE" a line above, the note
// "DELTA" at the point over "ALPHA"): the top, a middle or the bottom text of the
// stack, none of them the file's last record, picked up and put down where it
// stood, moved and then cancelled, or given another colour from its menu (each
// appends its record at the file's end) leaves every text drawn where it was. While
// one is held, no other text moves: the held one keeps its place among them until
// it is put down.
TEST_F(MovingTools, TextsOfAStackStayWhereTheyAreDrawn) {
    enum class Action { PutDownInPlace, CancelledMove, ColourFromTheMenu };
    const struct {
        const char* name;
        const char* text;
        Action action;
    } cases[] = {
        {"the top one put down in place", "CHARLIE", Action::PutDownInPlace},
        {"a middle one put down in place", "ALPHA", Action::PutDownInPlace},
        {"the bottom one put down in place", "BRAVO", Action::PutDownInPlace},
        {"the top one moved, then cancelled", "CHARLIE", Action::CancelledMove},
        {"a middle one moved, then cancelled", "ALPHA", Action::CancelledMove},
        {"the bottom one moved, then cancelled", "BRAVO", Action::CancelledMove},
        {"the top one coloured from its menu", "CHARLIE", Action::ColourFromTheMenu},
        {"a middle one coloured from its menu", "ALPHA", Action::ColourFromTheMenu},
        {"the bottom one coloured from its menu", "BRAVO", Action::ColourFromTheMenu},
    };
    TGraphForm* f = OpenShare();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile(ToolFile(f));
        const std::int32_t bar = Back(f, 40);
        // In the file in an order of its own: laid out, the texts are taken by their text.
        const char* const names[] = {"BRAVO", "ALPHA", "CHARLIE", "DELTA"};
        for (const char* name : names) {
            ChartToolRecord text{};
            text.Date1 = f->Graph->BarIndexToDate(bar);
            text.Price1 = MidPrice(f);
            text.Color = clRed;
            if (std::string(name) == "DELTA") {
                text.Kind = kToolTextNote;
                text.Text.setRaw(EncodeNoteText(std::string(name) + "\r"));
            } else {
                text.Tag.set(name);
            }
            Store(f, text);
        }
        // Where a pass writes each text on the price image (the last place a log holds).
        const auto cellsOf = [&](const std::vector<CanvasTextRecord>& log) {
            std::map<std::string, QRect> cells;
            for (const CanvasTextRecord& t : log)
                if (t.Image == &f->PriceImage())
                    for (const char* name : names)
                        if (t.Text.toStdString() == name) cells[name] = t.Cell;
            return cells;
        };
        const auto logOf = [&](const std::function<void()>& step) {
            std::vector<CanvasTextRecord> log;
            CanvasTextLog = &log;
            step();
            CanvasTextLog = nullptr;
            return cellsOf(log);
        };
        const std::map<std::string, QRect> standing = logOf([&] { f->ReDrawGraph(); });
        ASSERT_EQ(standing.size(), std::size(names));
        // A point where the chosen text is caught.
        const std::string chosen = c.text;
        const std::size_t record = static_cast<std::size_t>(
            std::find(std::begin(names), std::end(names), chosen) - std::begin(names));
        // The stack as the user sees it.
        EXPECT_LT(standing.at("CHARLIE").top(), standing.at("ALPHA").top());
        EXPECT_LT(standing.at("ALPHA").top(), standing.at("BRAVO").top());
        const QRect cell = standing.at(chosen);
        std::optional<QPoint> click;
        const int code = chosen == "DELTA" ? kHitTextNote : kHitTextLabel;
        for (int y = cell.top(); y <= cell.bottom() && !click; ++y)
            for (int x = cell.left(); x <= cell.right() && !click; ++x)
                if (FindToolAtPoint(x, y, f->Security, 'D', static_cast<char>(f->ConfigLetter),
                                    {f->FromDate, f->RightEdgeDate}, *f->Graph,
                                    false) == ToolHit{code, static_cast<int>(record) + 1})
                    click = QPoint(x, y);
        ASSERT_TRUE(click) << chosen << " caught where it is written";

        std::map<std::string, QRect> after;
        if (c.action == Action::ColourFromTheMenu) {
            Click(f, click->x(), click->y(), MouseButton::Right);
            f->LinesPopUp->hide();
            after = logOf([&] { f->PUL_ColorClick(f->PUL_Blue); });
        } else {
            const std::map<std::string, QRect> held = logOf([&] { Click(f, click->x(), click->y()); });
            ASSERT_EQ(f->MoveMode, chosen == "DELTA" ? 7 : 6);
            for (const char* name : names) {
                if (name == chosen) continue;
                ASSERT_EQ(held.count(name), 1u) << name << " drawn while " << chosen << " is held";
                EXPECT_EQ(held.at(name), standing.at(name)) << name << " while " << chosen << " is held";
            }
            if (c.action == Action::PutDownInPlace) {
                after = logOf([&] { Click(f, click->x(), click->y()); });
            } else {
                MoveTo(f, click->x() + 60, click->y() + 45);
                after = logOf([&] { f->Cancel_Everything(1); });
            }
            EXPECT_EQ(f->MoveMode, 0);
        }
        EXPECT_EQ(after, standing);
        EXPECT_EQ(Tools(f).size(), std::size(names));
        // Drawn the same from the file as it now stands.
        EXPECT_EQ(logOf([&] { f->ReDrawGraph(); }), standing);
    }
}

// A label is written over the tools, on a filled cell. One written at the point of a
// level, a vertical line or a buy mark stored before it takes a click on any pixel
// of its letters as drawn, and is picked up by it, also where the layout moved it a
// line up from its point to stand apart from another label; the tool takes a click
// on it beside the label, and, without the label, one under where its letters stood.
TEST_F(MovingTools, ALabelOverAToolTakesTheClickOnItsLetters) {
    enum class Under { Level, VerticalLine, BuyMark };
    struct Case {
        const char* name;
        Under under;
        int code;      // the tool's own hit
        bool movedUp;  // a label 5 pixels below its point, laid out before it, moves it
    };
    const Case cases[] = {{"a level", Under::Level, kHitLevel, false},
                          {"a vertical line", Under::VerticalLine, kHitVerticalLine, false},
                          {"a buy mark", Under::BuyMark, 15, false},
                          {"a level, the label moved a line up", Under::Level, kHitLevel, true}};
    TGraphForm* f = OpenShare();
    const auto hitAt = [&](int x, int y) {
        return FindToolAtPoint(x, y, f->Security, 'D', static_cast<char>(f->ConfigLetter),
                               {f->FromDate, f->RightEdgeDate}, *f->Graph, false);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile(ToolFile(f));
        const TDateTime date = f->Graph->BarIndexToDate(Back(f, 40));
        const double price = MidPrice(f);
        ChartToolRecord tool{};
        tool.Color = clBlue;
        if (c.under == Under::Level) {
            tool.Price1 = tool.Price2 = price;
        } else {
            tool.Date1 = tool.Date2 = date;
        }
        if (c.under == Under::BuyMark) {
            tool.Kind = 15;
            tool.Price1 = price;
            tool.Price2 = 0.95 * price;
            tool.Color = clGreen;
        }
        ChartToolRecord label{};
        label.Date1 = date;
        label.Price1 = price;
        label.Tag.set("SUPPORT");
        label.Color = clRed;
        Store(f, tool);
        Store(f, label);
        if (c.movedUp) {
            // Of two texts at one date the lower price is laid out first.
            ChartToolRecord below = label;
            below.Price1 = f->Graph->YToPrice(Y(f, price) + 5);
            below.Tag.set("ALPHA");
            Store(f, below);
        }

        std::vector<CanvasTextRecord> painted;
        CanvasTextLog = &painted;
        f->ReDrawGraph();
        CanvasTextLog = nullptr;
        std::optional<QRect> cell;
        for (const CanvasTextRecord& t : painted)
            if (t.Image == &f->PriceImage() && t.Text == "SUPPORT") cell = t.Cell;
        ASSERT_TRUE(cell) << "the label drawn";
        if (c.movedUp) {
            ASSERT_LT(cell->top(), Y(f, price)) << "moved up";
            ASSERT_GT(cell->bottom(), Y(f, price)) << "still over the level";
        }
        // Each pixel of the letters' cell, and how many take a given hit.
        const auto caughtInCell = [&](const ToolHit& want) {
            int n = 0;
            for (int y = cell->top(); y <= cell->bottom(); ++y)
                for (int x = cell->left(); x <= cell->right(); ++x) n += hitAt(x, y) == want ? 1 : 0;
            return n;
        };
        const int pixels = cell->width() * cell->height();
        EXPECT_EQ(caughtInCell(ToolHit{kHitTextLabel, 2}), pixels);

        // The tool beside the label: the level left of it, the vertical line above it,
        // the mark's circles left of its first letter.
        const int x = f->Graph->DateToX(date), y = Y(f, price);
        const QPoint beside = c.under == Under::Level          ? QPoint(cell->left() - 20, y)
                              : c.under == Under::VerticalLine ? QPoint(x, cell->top() - 20)
                                                               : QPoint(x - 5, y + 3);
        ASSERT_FALSE(cell->contains(beside));
        EXPECT_EQ(hitAt(beside.x(), beside.y()), (ToolHit{c.code, 1}));

        // Picked up by a click on its letters; cancelled, it goes back to its file.
        Click(f, cell->center().x(), cell->center().y());
        EXPECT_EQ(f->MoveMode, 6);
        EXPECT_EQ(f->SelectedTool.Tag.str(), "SUPPORT");
        f->Cancel_Everything(1);
        EXPECT_EQ(f->MoveMode, 0);
        EXPECT_EQ(Tools(f).size(), c.movedUp ? 3u : 2u);

        // Without the label the tool is caught where its letters stood.
        RemoveFile(ToolFile(f));
        Store(f, tool);
        EXPECT_GT(caughtInCell(ToolHit{c.code, 1}), 0);
    }
}

TEST_F(MovingTools, LockedLineStays) {
    TGraphForm* f = OpenShare();
    ChartToolRecord locked = RatedLine(f, Back(f, 80), MidPrice(f), Back(f, 20), MidPrice(f) + PriceStep(f));
    locked.Tag.set("LOCK");
    Store(f, locked);
    f->ReDrawGraph();
    const std::string before = folder_->read(ToolFile(f).substr(folder_->path().size()));
    Click(f, X(f, Back(f, 80)), Y(f, MidPrice(f)));
    EXPECT_EQ(f->MoveMode, 0);
    MoveTo(f, 300, 300);
    Click(f, 300, 300);
    EXPECT_EQ(folder_->read(ToolFile(f).substr(folder_->path().size())), before);
}

TEST_F(MovingTools, SellTimingMarkStandsOnTheLowOfItsBar) {
    TGraphForm* f = OpenShare();
    AnnotationKind = kAnnotationSellTiming;
    AnnotationColor = clGreen;
    AnnotationArmed = 1;
    const std::int32_t bar = Back(f, 30);
    MoveTo(f, X(f, bar), Y(f, MidPrice(f)));
    EXPECT_EQ(f->MoveMode, 19);
    EXPECT_EQ(AnnotationArmed, 0);
    Click(f, X(f, bar), Y(f, MidPrice(f)));
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].Kind, 19);
    EXPECT_EQ(tools[0].Price1, f->Graph->LowAt(bar));
    EXPECT_EQ(tools[0].Tag.str(), "");
    EXPECT_EQ(tools[0].Color, clGreen);
}

TEST_F(MovingTools, MarksAndTextBoxesOfThePaletteAreStoredWhereClicked) {
    TGraphForm* f = OpenShare();
    // A text box clicked before the mouse moved is stored at the click.
    AnnotationKind = kAnnotationTextBox;
    AnnotationText = "one\rtwo\r";
    AnnotationLines = 2;
    AnnotationChars = 3;
    AnnotationColor = clRed;
    AnnotationArmed = 1;
    Click(f, 300, 150);
    // A mark moved with the mouse is stored by the next click.
    AnnotationKind = 4;
    AnnotationArmed = 1;
    MoveTo(f, 400, 200);
    EXPECT_EQ(f->MoveMode, 11);
    MoveTo(f, 420, 210);
    Click(f, 420, 210);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 2u);
    const ChartToolRecord& box = tools[0];
    EXPECT_EQ(box.Kind, kToolTextNote);
    EXPECT_EQ(DecodeNoteText(box), "one\rtwo\r");
    EXPECT_EQ(box.Date1, f->Graph->XToDate(300));
    EXPECT_EQ(box.Price1, f->Graph->YToPrice(150));
    EXPECT_EQ(box.Extra1, f->Graph->YToPrice(150 + 2 * 15));
    EXPECT_EQ(box.Extra2, f->Graph->XToDate(300 + 3 * 4 + 40));
    EXPECT_EQ(box.Color, clRed);
    EXPECT_EQ(tools[1].Kind, 11);
    EXPECT_EQ(tools[1].Date1, f->Graph->XToDate(420));
    EXPECT_EQ(tools[1].Price1, f->Graph->YToPrice(210));
    EXPECT_EQ(tools[1].Price2, f->Graph->YToPrice(210 + static_cast<int>(SafeRound(f->PriceImage().height() * 0.12))));
    ASSERT_FALSE(status_.empty());
    EXPECT_EQ(status_.back(), "");
}

TEST_F(MovingTools, ClosingOrCancellingDuringAMoveLeavesTheToolInItsFile) {
    struct Case {
        const char* name;
        bool close;
        bool retracement;
    };
    const Case cases[] = {{"cancel a line", false, false},
                          {"close a line", true, false},
                          {"cancel a retracement edit", false, true},
                          {"close a retracement edit", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGraphForm* f = OpenShare();
        RemoveFile(ToolFile(f));
        const std::int32_t b1 = Back(f, 90), b2 = Back(f, 30);
        ChartToolRecord stored = RatedLine(f, b1, MidPrice(f), b2, MidPrice(f) + PriceStep(f));
        if (c.retracement) {
            stored.Kind = kToolFibRetracement;
            stored.Tag.set("FIB1000");
            stored.Extra1 = 0;
        }
        Store(f, stored);
        const std::string file = ToolFile(f);
        f->ReDrawGraph();
        Click(f, X(f, b2), Y(f, MidPrice(f) + PriceStep(f)));
        EXPECT_TRUE(Tools(f).empty());
        MoveTo(f, X(f, b2) + 30, 100);
        if (c.close) {
            f->close();
            Flush();
        } else {
            f->Cancel_Everything(1);
            EXPECT_EQ(f->MoveMode, 0);
        }
        const std::vector<ChartToolRecord> back = ReadRecords<ChartToolRecord>(file);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_TRUE(SameBytes(back[0], stored));
        if (!c.close) f->close();
    }
}

TEST_F(MovingTools, RetracementEditMovesTheNearerEnd) {
    TGraphForm* f = OpenShare();
    const std::int32_t b1 = Back(f, 90), b2 = Back(f, 30);
    ChartToolRecord stored = LineRecord(f, b1, MidPrice(f) + PriceStep(f), b2, MidPrice(f) - PriceStep(f));
    stored.Kind = kToolFibRetracement;
    stored.Tag.set("FIB1000");
    stored.Color = clRed;
    Store(f, stored);
    f->ReDrawGraph();
    Click(f, X(f, b2), Y(f, stored.Price2));
    EXPECT_EQ(AnalysisToolState, 2);
    EXPECT_EQ(FibRulerOrigin, 1);
    const int x = X(f, Back(f, 10)), y = Y(f, MidPrice(f) - 2 * PriceStep(f));
    MoveTo(f, x, y);
    Click(f, x, y);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].Kind, kToolFibRetracement);
    EXPECT_EQ(tools[0].Date1, stored.Date1);
    EXPECT_NEAR(tools[0].Price1, stored.Price1, PriceStep(f) / 20);
    EXPECT_EQ(tools[0].Date2, f->Graph->BarIndexToDate(Back(f, 10)));
    EXPECT_EQ(tools[0].Color, clRed);
    EXPECT_EQ(tools[0].Tag.str(), "FIB1000");
}

TEST_F(MovingTools, AShortTailOfTheToolFileIsIgnored) {
    TGraphForm* f = OpenShare();
    const std::int32_t b1 = Back(f, 90), b2 = Back(f, 30);
    const ChartToolRecord stored = RatedLine(f, b1, MidPrice(f), b2, MidPrice(f) + PriceStep(f));
    Store(f, stored);
    const std::string relative = ToolFile(f).substr(folder_->path().size());
    folder_->write(relative, folder_->read(relative) + std::string(100, '\x7f'));
    f->ReDrawGraph();
    Click(f, X(f, b1), Y(f, MidPrice(f)));
    EXPECT_EQ(f->MoveMode, 1);
    MoveTo(f, X(f, b1) - 20, Y(f, MidPrice(f)) + 10);
    Click(f, X(f, b1) - 20, Y(f, MidPrice(f)) + 10);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].Date2, stored.Date2);
}

TEST_F(MovingTools, AClickOnEmptyChartMovesTheCursorAndTogglesThePanel) {
    TGraphForm* f = OpenShare();
    f->CursorOn = 1;
    f->InfoPopupOn = 1;
    const int x = X(f, Back(f, 25));
    Click(f, x, 100);
    EXPECT_EQ(f->CursorDate, f->Graph->XToDate(x));
    EXPECT_EQ(f->Graph->CursorBar(), Back(f, 25));
    EXPECT_EQ(f->InfoPopupShown, 1);
    EXPECT_FALSE(f->TooltipPanel->isHidden());
    Click(f, x, 100);
    EXPECT_EQ(f->InfoPopupShown, 0);
}

}  // namespace
}  // namespace kvt
