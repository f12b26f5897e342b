// Stored tools as screen lines and the tool under the mouse: the conversions and
// extensions of ToolToAbsLine, the parts FindToolAtPoint tells apart, its
// tolerances by period, and damaged files.
#include "engine/tool_hit_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "database/settings_record.h"
#include "engine/tool_renderer.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "tests/engine/tool_chart_support.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/tool_files.h"

namespace kvt {
namespace {

using fixtures::ToolFields;
using test::BarDate;

// Bar k's x on the test chart.
int BarXOf(int k) { return static_cast<int>(SafeRound(9.5 * k)); }
// A price's y on the test chart.
int YOf(double price) { return static_cast<int>(SafeRound(500 - 2.5 * price)); }

ToolFields Line(int bar1, double price1, int bar2, double price2, std::string tag = {}, std::uint8_t kind = 0) {
    ToolFields f;
    f.Kind = kind;
    f.Date1 = BarDate(bar1), f.Date2 = BarDate(bar2);
    f.Price1 = price1, f.Price2 = price2;
    f.Tag = std::move(tag);
    // Trading days per price unit, as the chart window stores it.
    if (price2 != price1) f.Extra1 = static_cast<double>(bar2 - bar1) / (price2 - price1);
    return f;
}

ChartToolRecord Record(const ToolFields& f) {
    const std::string bytes = fixtures::EncodeToolRecord(f);
    ChartToolRecord r;
    std::memcpy(&r, bytes.data(), sizeof r);
    return r;
}

class ToolHitTest : public testing::Test {
protected:
    void Write(const std::vector<ToolFields>& records, const std::string& tail = {}) {
        ASSERT_TRUE(fixtures::WriteToolFile(ToolFileName(share, 'D', 0), records, tail));
    }
    ToolHit Hit(int x, int y, char period = 'D') {
        return FindToolAtPoint(x, y, share, period, 0, test::WholeChart(), *graph, false);
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    test::EngineStateScope state;
    const SecurityRecord share = test::MakeSecurity(2, 123);
    std::unique_ptr<TStockGraph> graph = test::ToolChart();
};

TEST_F(ToolHitTest, ScreenLineOfAPlainLine) {
    const AbsLine a = ToolToAbsLine(*graph, Record(Line(20, 100, 60, 120)), test::WholeChart());
    EXPECT_EQ(a.X1, BarXOf(20));
    EXPECT_EQ(a.Y1, YOf(100));
    EXPECT_EQ(a.X2, BarXOf(60));
    EXPECT_EQ(a.Y2, YOf(120));
    EXPECT_EQ(a.Rate, 2);
    EXPECT_EQ(a.StartX, a.X1);
    EXPECT_EQ(a.StartY, a.Y1);
    // A point beyond the chart's dates is no place.
    ToolFields far = Line(20, 100, 60, 120);
    far.Date1 = 2e6;
    const AbsLine none = ToolToAbsLine(*graph, Record(far), test::WholeChart());
    EXPECT_EQ(none.X1, 0);
    EXPECT_EQ(none.X2, 0);
}

TEST_F(ToolHitTest, WeeklyRateGivesOneBarPerUnit) {
    graph = test::ToolChart("WEEKS");
    // The later point lies after the right bound: the line ends where its rate from
    // the earlier point takes it, not at the later date's x.
    ToolFields f = Line(90, 100, 100, 110);
    f.Date2 = BarDate(100) + 30;
    f.Extra1 = 4.7;
    const AbsLine a = ToolToAbsLine(*graph, Record(f), DateRange{BarDate(1), BarDate(100)});
    EXPECT_DOUBLE_EQ(a.Rate, 1);
    EXPECT_EQ(a.X1, BarXOf(90));
    EXPECT_EQ(a.X2, BarXOf(90) + 95);  // ten price units, one bar of 9.5 pixels each
    EXPECT_EQ(a.Y2, YOf(110));
    EXPECT_DOUBLE_EQ(RateForPeriod(20.4, "MONTHS"), 1);
    EXPECT_DOUBLE_EQ(RateForPeriod(20.4, "QUATERS"), 1);
    EXPECT_DOUBLE_EQ(RateForPeriod(20.4, "YEARS"), 1);
    EXPECT_DOUBLE_EQ(RateForPeriod(3, "DAYS"), 3);
}

TEST_F(ToolHitTest, RayReachesNinetyEightPercentOfTheWidth) {
    ToolFields f = Line(10, 100, 20, 110);
    f.Offset2 = kRayOffset;
    const AbsLine a = ToolToAbsLine(*graph, Record(f), test::WholeChart());
    EXPECT_EQ(a.X2, 1176);  // 98 % of 1200
    const double slope = static_cast<double>(YOf(110) - YOf(100)) / (BarXOf(20) - BarXOf(10));
    EXPECT_EQ(a.Y2, YOf(110) + SafeRound((1176 - BarXOf(20)) * slope));
}

TEST_F(ToolHitTest, LineEndsWithinThePeriodsTolerance) {
    Write({Line(20, 100, 60, 120)});
    const int x1 = BarXOf(20), y1 = YOf(100);
    const struct {
        const char* period;
        char letter;
        int dx;
        ToolHit want;
    } cases[] = {
        {"DAYS", 'D', -9, {kHitPoint1, 1}},   {"DAYS", 'D', -11, {}},
        {"WEEKS", 'W', -29, {kHitPoint1, 1}}, {"MONTHS", 'M', -29, {kHitPoint1, 1}},
        {"MONTHS", 'M', -31, {}},             {"QUATERS", 'Q', -49, {kHitPoint1, 1}},
        {"YEARS", 'Y', -51, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.period) + " " + std::to_string(c.dx));
        graph = test::ToolChart(c.period);
        EXPECT_EQ(Hit(x1 + c.dx, y1 + 3, c.letter), c.want);
    }
    graph = test::ToolChart();
    EXPECT_EQ(Hit(BarXOf(60) + 6, YOf(120) - 2), (ToolHit{kHitPoint2, 1}));
    // The body: the line's price at the mouse's bar.
    EXPECT_EQ(Hit(BarXOf(40), YOf(110) + 5), (ToolHit{kHitBody, 1}));
    EXPECT_EQ(Hit(BarXOf(40), YOf(110) + 40), ToolHit{});
}

TEST_F(ToolHitTest, DirectHitsEndTheScan) {
    ToolFields note;
    note.Kind = 100, note.Date1 = BarDate(19), note.Price1 = 102, note.Extra1 = 90, note.Extra2 = BarDate(25);
    note.Text = "Buy\r";  // one line: the note covers x - 5 .. x + 58, y - 2 .. y + 17
    ToolFields level;
    level.Price1 = level.Price2 = 150;
    ToolFields vertical;
    vertical.Date1 = vertical.Date2 = BarDate(70), vertical.Offset1 = vertical.Offset2 = 3;
    ToolFields label = Line(30, 170, 30, 170, "Top");
    ToolFields buy;
    buy.Kind = 15, buy.Date1 = buy.Date2 = BarDate(50), buy.Price1 = 100, buy.Price2 = 95;
    ToolFields circle = buy;
    circle.Kind = 18, circle.Date1 = circle.Date2 = BarDate(90), circle.Price1 = circle.Price2 = 40;
    ToolFields pointer = buy;
    pointer.Kind = 12;  // line arrows are never hit
    ToolFields gannFan = Line(80, 60, 80, 60, "1", 25);
    Write({Line(20, 100, 60, 120), note, level, vertical, label, buy, circle, pointer, gannFan});

    // The note is taken at once, although the line's end is nearer.
    EXPECT_EQ(Hit(BarXOf(20) - 4, YOf(100)), (ToolHit{kHitTextNote, 2}));
    EXPECT_EQ(Hit(500, YOf(150) + 5), (ToolHit{kHitLevel, 3}));
    EXPECT_EQ(Hit(BarXOf(70) + 3 + 6, 300), (ToolHit{kHitVerticalLine, 4}));
    EXPECT_EQ(Hit(BarXOf(70) - 8, 300), ToolHit{});
    // A label is caught on its text, and only there.
    EXPECT_EQ(Hit(BarXOf(30) + 2, YOf(170) + 8), (ToolHit{kHitTextLabel, 5}));
    EXPECT_EQ(Hit(BarXOf(30) - 1, YOf(170) + 8), ToolHit{});
    EXPECT_EQ(Hit(BarXOf(30) + 2, YOf(170) - 1), ToolHit{});
    EXPECT_EQ(Hit(BarXOf(30) + 40, YOf(170) + 8), ToolHit{});
    EXPECT_EQ(Hit(BarXOf(50) + 17, YOf(97)), (ToolHit{15, 6}));
    EXPECT_EQ(Hit(BarXOf(50) + 18, YOf(97)), ToolHit{});
    EXPECT_EQ(Hit(BarXOf(90) - 60, YOf(40) + 60), (ToolHit{18, 7}));
    EXPECT_EQ(Hit(BarXOf(80), YOf(60)), ToolHit{});
}

// A note's letters are written on filled cells over the tools, its frame is open: a
// level passing through a note takes a click on it inside the frame, beside the
// letters, and the note one on its letters and one elsewhere in its frame, whichever
// of the two the file holds first.
TEST_F(ToolHitTest, ANotesLettersHideTheToolsItsFrameShowsThem) {
    ToolFields note;
    note.Kind = 100, note.Date1 = BarDate(40), note.Price1 = 100, note.Extra1 = 90, note.Extra2 = BarDate(46);
    note.Text = "Buy\r";
    ToolFields level;
    level.Price1 = level.Price2 = 97.6;  // 6 pixels below the note's point, through its letters
    const int levelY = YOf(97.6);
    for (const bool noteFirst : {true, false}) {
        SCOPED_TRACE(noteFirst ? "the note stored first" : "the level stored first");
        Write(noteFirst ? std::vector<ToolFields>{note, level} : std::vector<ToolFields>{level, note});
        const std::vector<UserText> shown = ShownUserTexts(*graph, ReadToolFile(share, 'D', 0));
        const UserText& text = shown[noteFirst ? 0 : 1];
        ASSERT_TRUE(text.Shown && text.Framed);
        ASSERT_EQ(text.Cells.size(), 1u);
        const PaneRect& letters = text.Cells.front();
        ASSERT_TRUE(letters.Top < levelY && levelY < letters.Bottom);
        const ToolHit noteHit{kHitTextNote, noteFirst ? 1 : 2}, levelHit{kHitLevel, noteFirst ? 2 : 1};
        const struct {
            const char* where;
            int x, y;
            ToolHit want;
        } clicks[] = {
            {"on the letters, over the level", letters.Left + 2, levelY, noteHit},
            {"on the level inside the frame", text.Frame.Left + 3, levelY, levelHit},
            {"inside the frame, off the level", text.Frame.Left + 3, text.Frame.Bottom - 2, noteHit},
        };
        for (const auto& c : clicks) {
            SCOPED_TRACE(c.where);
            EXPECT_EQ(Hit(c.x, c.y), c.want);
        }
    }
}

TEST_F(ToolHitTest, TheFirstOfTwoLinesWinsATie) {
    Write({Line(10, 100, 30, 120), Line(30, 120, 50, 100)});
    // Both lines end at the clicked point: the first record's point 2.
    EXPECT_EQ(Hit(BarXOf(30), YOf(120)), (ToolHit{kHitPoint2, 1}));
}

TEST_F(ToolHitTest, RecordNumbersBeyond255) {
    std::vector<ToolFields> records(289, Line(5, 50, 6, 50));
    records.push_back(Line(20, 100, 60, 120));
    Write(records);
    EXPECT_EQ(Hit(BarXOf(20) - 2, YOf(100)), (ToolHit{kHitPoint1, 290}));
}

TEST_F(ToolHitTest, DamagedFilesAreHitTestedWithoutHarm) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<ToolFields> damaged;
    ToolFields f = Line(20, nan, 60, 120);
    damaged.push_back(f);
    f = Line(20, 100, 60, inf);
    damaged.push_back(f);
    f = Line(20, 100, 60, 120);
    f.Date2 = 1e300;
    damaged.push_back(f);
    f = Line(20, 100, 60, 120);
    f.Extra1 = -inf;
    damaged.push_back(f);
    f = Line(20, 100, 60, 120, "LongLabel");
    f.TagLength = 250, f.TextLength = 255, f.Kind = 1;
    damaged.push_back(f);
    for (const std::uint8_t kind : {2, 5, 34, 99, 101, 255}) damaged.push_back(Line(20, 100, 60, 120, "", kind));
    f = Line(20, 100, 60, 120);
    f.Offset1 = std::numeric_limits<std::int32_t>::min(), f.Offset2 = std::numeric_limits<std::int32_t>::max();
    damaged.push_back(f);
    f = Line(20, 1e15, 60, -1e15);
    damaged.push_back(f);
    damaged.push_back(Line(70, 50, 90, 60));
    Write(damaged, "partial");
    for (int x = 0; x < 1200; x += 7)
        for (int y = -20; y < 520; y += 13) (void)Hit(x, y);
    // The sound record after them is found.
    EXPECT_EQ(Hit(BarXOf(90) + 2, YOf(60)), (ToolHit{kHitPoint2, static_cast<int>(damaged.size())}));
}

}  // namespace
}  // namespace kvt
