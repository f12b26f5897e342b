/*
 * Pins down the chart window's rules as plain functions, with no window opened: values and records
 * go in, and texts, dates, scroll positions or file names come out. Most tests build a record with
 * Share(), change the fields the rule looks at, and compare the exact result, spaces included. The
 * scroll tests run the mapping both ways, from position to date and back. Only the file name test
 * relies on shared state, the program's data folder, which it redirects for its own duration.
 */
#include "chart/graph_form_logic.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "database/intraday_files.h"
#include "platform/sys/date_time.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// Symbol and name are the same for every number and group, and fields not set here, such as
// Subtype and SectorCode, start zeroed. A test that needs them sets them afterwards.
SecurityRecord Share(std::int32_t number, std::uint8_t group = 2) {
    SecurityRecord s{};
    s.Group = group;
    s.Number = number;
    s.Symbol.set("TEVA");
    s.Name.set("טבע");
    return s;
}

TEST(GraphFormLogic, LegendNumberFormatByLastClose) {
    struct Case {
        double lastClose, value;
        const char* text;
    };
    // The format follows lastClose, not the value: 10000.456 is above 10000 but keeps two
    // decimals, because the close is exactly 10000.
    const Case cases[] = {
        {5.5, 1.234567, "1.2346"},       // below 10: four decimals
        {-5.5, 1.234567, "1.2346"},      // by the absolute close
        {10, 1.234567, "1.23"},          // 10 itself: "%f"
        {10000, 10000.456, "10000.46"},  // 10000 itself: "%f"
        {12500, 12500.4, "12500"},       // above 10000: no decimals
        {250, 99.5, "99.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastClose);
        EXPECT_EQ(FormatLegendValue(c.value, c.lastClose), c.text);
    }
}

TEST(GraphFormLogic, CaptionOfBuildAndRedraw) {
    CaptionParts p;
    p.Title = "טבע";
    p.Security = Share(629014);
    p.PeriodName = "DAYS";
    p.LastBarDateText = "10/12/2026";
    // The flag changes only the gap before the bracket: one space at build, two at redraw.
    p.Redraw = false;
    EXPECT_EQ(ChartCaption(p), "טבע , C:TEVA [629014]  - גרף יומי | 10/12/2026");
    p.Redraw = true;
    EXPECT_EQ(ChartCaption(p), "טבע , C:TEVA  [629014]  - גרף יומי | 10/12/2026");
    p.English = true;
    p.PeriodName = "QUATERS";
    EXPECT_EQ(ChartCaption(p), "טבע , C:TEVA  [629014]  - Quaterly Chart | 10/12/2026");
}

TEST(GraphFormLogic, CaptionScaleNotesAndExceptions) {
    // Redraw is left at its default here, and the captions below have the two spaces of the redraw
    // form.
    CaptionParts p;
    p.Title = "Name";
    p.Security = Share(1);
    p.PeriodName = "WEEKS";
    p.LastBarDateText = "d";
    // The scale note's place depends on the language: Hebrew puts it after the security's number,
    // English puts it before the title.
    p.ScaleMode = 1;
    EXPECT_EQ(ChartCaption(p), "Name , C:TEVA  [1]  - סקלת אחוזים  - גרף שבועי | d");
    p.English = true;
    EXPECT_EQ(ChartCaption(p), "Percentage Scale - Name , C:TEVA  [1]  - Weekly Chart | d");
    p.ScaleMode = 2;
    EXPECT_EQ(ChartCaption(p), "Log Scale - Name , C:TEVA  [1]  - Weekly Chart | d");
    p.English = false;
    EXPECT_EQ(ChartCaption(p), "Name , C:TEVA  [1]  - סקלה לוגריתמית  - גרף שבועי | d");

    // Intraday charts and daily-only indices have no period word; the imported
    // chart shows its symbol alone.
    p.ScaleMode = 0;
    // PeriodName is still WEEKS, so it is the record that suppresses the period word.
    p.Security.Group = 7;
    EXPECT_EQ(ChartCaption(p), "Name , C:TEVA  [1]  | d");
    p.Security.Group = 1;
    p.Security.Subtype = 14;
    EXPECT_EQ(ChartCaption(p), "Name , C:TEVA  [1]  | d");
    // A fresh record also clears Subtype 14, so the period word returns. Title is still "Name" but
    // no longer appears.
    p.Security = Share(1111111, 2);
    p.Security.Symbol.set("AAPL");
    EXPECT_EQ(ChartCaption(p), "AAPL - גרף שבועי | d");
}

TEST(GraphFormLogic, DefaultRangesByPeriodAndBarLength) {
    struct Case {
        bool intraday;
        int minutes;
        char letter;
        int days;
        const char* label;  // nullptr: the label stays
    };
    // Daily-data ranges are whole years of 365 days, so 4380 days is 12 years, label "12". Minute
    // ranges do not grow steadily with bar length: 30 minutes gives 15 days, 45 gives 12.
    const Case cases[] = {
        {false, 0, 'D', 365, "1Y"},   {false, 0, 'W', 1460, "4Y"}, {false, 0, 'M', 2920, "8Y"},
        {false, 0, 'Q', 4380, "12"},  {false, 0, 'Y', 7300, "20"}, {true, 1, 0, 1, nullptr},
        {true, 5, 0, 2, nullptr},     {true, 30, 0, 15, nullptr},  {true, 45, 0, 12, nullptr},
        {true, 480, 0, 120, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + std::to_string(c.minutes));
        const auto range = DefaultVisibleRange(c.intraday, c.minutes, c.letter);
        // Must stop the test on failure, since the next lines dereference the optional.
        ASSERT_TRUE(range);
        EXPECT_EQ(range->Days, c.days);
        if (c.label) {
            EXPECT_EQ(range->TimeFrameLabel, std::optional<std::string>(c.label));
        } else {
            EXPECT_FALSE(range->TimeFrameLabel);
        }
    }
    // A bar length or period letter without a default gives an empty result, so callers must check
    // before using it.
    EXPECT_FALSE(DefaultVisibleRange(true, 7, 0));
    EXPECT_FALSE(DefaultVisibleRange(false, 0, 0));
}

TEST(GraphFormLogic, FromScrollBarEnds) {
    // A daily chart: 0 puts the from date on the first loaded bar, 100 ten days
    // before the until date.
    const TDateTime first = EncodeDate(2022, 1, 2), until = EncodeDate(2026, 12, 10);
    EXPECT_DOUBLE_EQ(FromDateAtPosition(0, first, until, ScrollMargin(false)), first);
    EXPECT_DOUBLE_EQ(FromDateAtPosition(100, first, until, ScrollMargin(false)), until - 10);
    // Positions are linear between the first bar and the until date less the margin, so 50 is the
    // middle of that shortened span.
    EXPECT_DOUBLE_EQ(FromDateAtPosition(50, first, until, 10), first + (until - 10 - first) / 2);
    // Back to positions.
    EXPECT_EQ(GetFromDatePosition(first, first, until, 10), 0);
    EXPECT_EQ(GetFromDatePosition(first, until - 10, until, 10), 100);
    // An intraday chart's margin is half a day; a from day not before the until
    // day falls back one day.
    const TDateTime day = EncodeDate(2026, 12, 10);
    // Until less half a day would be day + 0.2, the same calendar day as until, so the result is
    // until less a whole day, day - 0.3.
    EXPECT_DOUBLE_EQ(FromDateAtPosition(100, day - 1, day + 0.7, ScrollMargin(true)), day + 0.7 - 1);
}

TEST(GraphFormLogic, UntilScrollBarEnds) {
    const TDateTime from = EncodeDate(2026, 1, 1), end = EncodeDate(2026, 12, 10);
    EXPECT_DOUBLE_EQ(UntilDateAtPosition(100, end, from, 10), end);
    // The until date runs from the from date plus the margin up to the last date, so position 0
    // still leaves ten days in view.
    EXPECT_DOUBLE_EQ(UntilDateAtPosition(0, end, from, 10), from + 10);
    EXPECT_EQ(GetUntilDatePosition(end, from, end, 10), 100);
    EXPECT_EQ(GetUntilDatePosition(end, from, from + 10, 10), 0);
    // A range of one day: the until date is one day after the from date.
    EXPECT_DOUBLE_EQ(UntilDateAtPosition(0, from + 0.3, from, 0.5), from + 1);
}

TEST(GraphFormLogic, ScrollPositionsOfAnEmptyRange) {
    const TDateTime d = EncodeDate(2026, 12, 10);
    // With all dates equal the span less the margin is -10. Plain interpolation would give 0 here
    // (0 / -10) and 100 for the until bar (-10 / -10), so this case needs its own answer: the
    // opposite ends.
    EXPECT_EQ(GetFromDatePosition(d, d, d, 10), 100);
    EXPECT_EQ(GetUntilDatePosition(d, d, d, 10), 0);
}

TEST(GraphFormLogic, RefreshFileByChart) {
    test::TempFolder folder;
    // Declared after the folder, so it is destroyed first, while the folder still exists.
    test::DataFolderScope scope(folder.path());
    const TDateTime now = EncodeDate(2026, 12, 10) + 0.5;
    // The daily file pads the number to eight digits and ignores the time; the intraday files
    // below take the day from now, and the tick file's number is not padded.
    EXPECT_EQ(RefreshDataFileName(Share(629014), now), folder.path() + "Database/Group2/00629014.kvt");
    SecurityRecord tick = Share(1334, 7);
    tick.SectorCode.set("IndayV");
    EXPECT_EQ(RefreshDataFileName(tick, now), folder.path() + "Database/IndayV/20261210.1334");
    SecurityRecord rt = Share(629014, 7);
    rt.SectorCode.set("RtV");
    rt.Subtype = 100;
    EXPECT_EQ(RefreshDataFileName(rt, now), folder.path() + "Database/RtV/20261210.Tas_Kvi");
    // No sector code or subtype is set here, so only the group and number are left to select this
    // file.
    EXPECT_EQ(RefreshDataFileName(Share(60000101, 7), now), folder.path() + "Database/RtV/20261210.Maof_Kvi");
}

TEST(GraphFormLogic, IntradayRecordOfATemplate) {
    SecurityRecord share = Share(629014);
    const SecurityRecord r = MakeIntradayRecord(share, 15);
    EXPECT_EQ(r.Group, 7);
    EXPECT_EQ(r.Subtype, 100);
    EXPECT_EQ(r.SectorCode.str(), "RtV");
    // The bar length in minutes is carried in IndexCode, and the security's number moves into
    // Symbol.
    EXPECT_EQ(std::int32_t{r.IndexCode}, 15);
    EXPECT_EQ(r.Name.str(), "Inday 15m | טבע");
    EXPECT_EQ(r.Symbol.str(), "629014");
    // Made again from an intraday name, the name keeps the security's own part.
    share.Name.set("Inday 5m | טבע");
    // Without dropping the old prefix the name would grow with each change, to "Inday 15m | Inday
    // 5m | טבע".
    EXPECT_EQ(MakeIntradayRecord(share, 15).Name.str(), "Inday 15m | טבע");
    // Shares abroad keep their symbol; indices read tick files.
    EXPECT_EQ(MakeIntradayRecord(Share(5, 3), 5).Symbol.str(), "TEVA");
    EXPECT_EQ(MakeIntradayRecord(Share(1334, 1), 5).SectorCode.str(), "IndayV");

    EXPECT_EQ(IntradayTemplateMinutes("INDAY|15"), std::optional<int>(15));
    EXPECT_FALSE(IntradayTemplateMinutes("DAYS"));
    // Text that is not a number after the bar gives no value rather than 0 minutes.
    EXPECT_FALSE(IntradayTemplateMinutes("INDAY|x"));
}

TEST(GraphFormLogic, ButtonCaptions) {
    // The button shows the period word alone, without the word for chart that the window caption
    // adds.
    EXPECT_EQ(DwmCaption("WEEKS", false), "שבועי");
    EXPECT_EQ(DwmCaption("QUATERS", true), "Quaterly");
    EXPECT_EQ(DwmCaption("", false), "יומי");
    EXPECT_EQ(LbcCaption("CANDLES4", false), "נרות");
    EXPECT_EQ(LbcCaption("CLOSING", true), "Line");
    EXPECT_EQ(LbcCaption("BARS", false), "עמודות");
}

}  // namespace
}  // namespace kvt
