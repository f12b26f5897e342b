/*
 * Checks the rules that decide when a chart alert fires, how its edit box is read, and how its
 * price text and web address are built. Tables of cases call the rule functions directly, without
 * a chart window. The indicator conditions run on two synthetic price series, one rising and one
 * falling, so each setting can be shown to hold on one and fail on the other. The box tests start
 * from stored settings and compare them after a read, because a refused read has to leave them
 * untouched.
 */
#include "chart/alert_rules.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/series_indicators.h"
#include "engine/swing_trend.h"

namespace kvt {
namespace {

// A TDateTime counts days, with the time as a fraction, so the sum gives a moment on one fixed
// day; 12:00 would add 0.5.
TDateTime At(int h, int m) { return EncodeDate(2026, 3, 10) + EncodeTime(h, m, 0); }

TEST(AlertRules, CheckTimeRules) {
    struct Case {
        std::int32_t rule;
        std::uint8_t group;
        int h, m;
        bool tests;
    };
    // Several cases sit on both sides of a limit: under rule 3, group 2 is refused at 16:59 and
    // allowed at 17:00, group 3 at 22:59 and 23:00. Groups 7 and 8 are refused even late in the
    // day.
    const Case cases[] = {
        {0, 2, 10, 7, true},   {1, 2, 10, 5, true},   {1, 2, 10, 7, false},  {1, 2, 10, 0, true},
        {2, 2, 11, 3, true},   {2, 2, 11, 4, false},  {3, 2, 16, 59, false}, {3, 2, 17, 0, true},
        {3, 6, 17, 30, true},  {3, 3, 22, 59, false}, {3, 3, 23, 0, true},   {3, 9, 23, 10, true},
        {3, 1, 9, 0, true},    {3, 7, 23, 59, false}, {3, 8, 18, 0, false},
    };
    for (const Case& c : cases) {
        // The group is a uint8_t, which a stream would print as a character, hence the cast.
        SCOPED_TRACE(testing::Message() << c.rule << " g" << int(c.group) << " " << c.h << ":" << c.m);
        EXPECT_EQ(AlertTimeAllows(c.rule, At(c.h, c.m), c.group), c.tests);
    }
}

TEST(AlertRules, PriceLevels) {
    struct Case {
        double level;
        int dir;
        double high, low, close;
        TColor colour;
        bool fired;
    };
    // Direction 0 tests the high and close from below, direction 1 the low and close from above.
    // With level 100, a high of 100.5 and a close of 99.8 only touch it, giving the light colour;
    // a close of exactly 100 fires. Level 0 means no alert, even though each price lies above it.
    const Case cases[] = {
        {100, 0, 100.5, 99, 99.8, kAlertLightGreen, false}, {100, 0, 100.5, 99, 100, kAlertLime, true},
        {100, 0, 99.9, 99, 99.5, kAlertWhite, false},      {100, 1, 101, 99.5, 100.2, kAlertLightRed, false},
        {100, 1, 101, 99.5, 100, kAlertRed, true},         {0, 0, 101, 99, 100, kAlertWhite, false},
    };
    for (const Case& c : cases) {
        // Starts as true so that the function has to write false itself when nothing fires.
        bool fired = true;
        EXPECT_EQ(PriceAlertColor(c.level, c.dir, c.high, c.low, c.close, fired), c.colour) << c.close;
        EXPECT_EQ(fired, c.fired) << c.close;
    }
}

// 80 daily bars rising (or falling) by 1 a day with a small swing, volume 1000.
std::unique_ptr<PriceSeries> Trend(bool rising) {
    auto s = std::make_unique<PriceSeries>();
    s->Count = 80;
    // Bars are numbered from 1, so the last bar is at index Count and slot 0 is left alone.
    for (int i = 1; i <= 80; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Rising closes run 101.4, 102.8, 103, 104.4: uneven steps that never turn back. The
        // falling series mirrors them: 198.6, 197.2, 197, 195.6.
        const double c = rising ? 100 + i + (i % 3) * 0.4 : 200 - i - (i % 3) * 0.4;
        s->Date[k] = EncodeDate(2025, 1, 1) + i;
        s->Open[k] = rising ? c - 0.5 : c + 0.5;
        s->Close[k] = c;
        s->High[k] = c + 0.6;
        s->Low[k] = c - 0.6;
        s->Volume[k] = 1000;
    }
    return s;
}

TEST(AlertRules, IndicatorConditionsOnATrend) {
    const auto up = Trend(true), down = Trend(false);
    struct Case {
        const char* name;
        std::function<void(ChartAlertSettings&, AlertListCodes&, bool rising)> set;
        TColor IndicatorAlertColors::*control;
    };
    // The direction codes differ between indicators: RSI and STOC take 0 for up and 1 for down,
    // the others 1 and 2. MACD codes 3 and 4 select the SL pair and share the Macd colour with the
    // histogram codes.
    const Case cases[] = {
        {"RSI", [](ChartAlertSettings& a, AlertListCodes&, bool r) { a.RsiLvl = 50, a.RsiDir = r ? 0 : 1, a.RsiP = 13; },
         &IndicatorAlertColors::Rsi},
        {"STOC", [](ChartAlertSettings& a, AlertListCodes&, bool r) { a.StocLvl = 50, a.StocDir = r ? 0 : 1, a.StocP = 14; },
         &IndicatorAlertColors::Stoc},
        {"MA", [](ChartAlertSettings& a, AlertListCodes& l, bool r) { a.MaP = 13, l.Ma = r ? 1 : 2; },
         &IndicatorAlertColors::Ma},
        {"2MA", [](ChartAlertSettings& a, AlertListCodes& l, bool r) { a.MaP1 = 5, a.MaP2 = 13, l.TwoMa = r ? 1 : 2; },
         &IndicatorAlertColors::TwoMa},
        {"BOL", [](ChartAlertSettings& a, AlertListCodes& l, bool r) { a.BolP1 = 20, a.BolP2 = 1, l.Bol = r ? 1 : 2; },
         &IndicatorAlertColors::Bol},
        {"MACD hist", [](ChartAlertSettings& a, AlertListCodes& l, bool r) { a.MacdP1 = 8, a.MacdP2 = 17, a.MacdP3 = 9, l.Macd = r ? 1 : 2; },
         &IndicatorAlertColors::Macd},
        {"MACD SL", [](ChartAlertSettings& a, AlertListCodes& l, bool r) { a.MacdP1 = 8, a.MacdP2 = 17, a.MacdP3 = 9, l.Macd = r ? 3 : 4; },
         &IndicatorAlertColors::Macd},
        {"CCI", [](ChartAlertSettings& a, AlertListCodes&, bool r) { a.CciP = 5, a.CciLvl = r ? 1 : -1, a.CciDir = r ? 1 : 2; },
         &IndicatorAlertColors::Cci},
        {"FORCE", [](ChartAlertSettings& a, AlertListCodes&, bool r) { a.ForceP = 13, a.ForceDir = r ? 1 : 2; },
         &IndicatorAlertColors::Force},
    };
    for (const Case& c : cases) {
        for (const bool rising : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (rising ? " up" : " down"));
            // Fresh settings for each run keep one indicator's condition from firing during
            // another's.
            ChartAlertSettings a;
            AlertListCodes l;
            c.set(a, l, rising);
            EXPECT_TRUE(IndicatorAlertsSet(a, l));
            // The condition holds on its own trend only.
            const IndicatorAlertColors on = TestIndicatorAlerts(a, l, rising ? *up : *down);
            EXPECT_EQ(on.*c.control, rising ? kAlertLime : kAlertRed);
            EXPECT_TRUE(on.Fired);
            // Same settings, opposite series: a condition that fired regardless of the prices
            // would pass the first half and fail here.
            const IndicatorAlertColors off = TestIndicatorAlerts(a, l, rising ? *down : *up);
            EXPECT_EQ(off.*c.control, kAlertWhite);
            EXPECT_FALSE(off.Fired);
        }
    }
    // The sequence follows the swing state, VWAP the day's VWAP against the close.
    for (const bool rising : {true, false}) {
        const PriceSeries& s = rising ? *up : *down;
        SwingTrendResult swing;
        // The expected colour comes from the analysis itself, so the test checks the mapping of
        // states 1 and 2 without assuming which state the series has.
        const std::uint8_t state = AnalyzeSwingTrend(s, s.Count, swing);
        ChartAlertSettings a;
        a.RezefDir = 1;
        EXPECT_EQ(TestIndicatorAlerts(a, {}, s).Rezef, state == 1 ? kAlertLime : kAlertWhite);
        a.RezefDir = 2;
        EXPECT_EQ(TestIndicatorAlerts(a, {}, s).Rezef, state == 2 ? kAlertRed : kAlertWhite);
        const double vwap = CalcIntradayVwap(s, s.Count), close = s.Close[static_cast<std::size_t>(s.Count)];
        // Clears the RezefDir left from above, so VWAP is tested alone.
        a = {};
        a.VwapDir = 2;
        EXPECT_EQ(TestIndicatorAlerts(a, {}, s).Vwap, vwap > close ? kAlertRed : kAlertWhite);
        a.VwapDir = 1;
        // A VWAP of 0 must be excluded here, since 0 lies below a positive close and would
        // otherwise look like a match.
        EXPECT_EQ(TestIndicatorAlerts(a, {}, s).Vwap, vwap != 0 && vwap < close ? kAlertLime : kAlertWhite);
    }
    // Too few bars for an average: nothing fires.
    auto shortSeries = Trend(true);
    // The arrays still hold 80 bars; only Count limits what may be read, and 5 is less than the
    // period of 13.
    shortSeries->Count = 5;
    ChartAlertSettings a;
    a.MaP = 13;
    EXPECT_FALSE(TestIndicatorAlerts(a, {1, 0, 0, 0}, *shortSeries).Fired);
}

AlertBoxInput Box() {
    AlertBoxInput in;
    // Each period edit holds readable text, so a case fails only through the edit it changes. The
    // third and last entries pack two and three numbers, split by commas.
    in.Periods = {"13", "14", "20,2", "13", "5", "13", "5", "13", "8,17,9"};
    return in;
}

TEST(AlertRules, ActivateReadsEveryEditFirst) {
    ChartAlertSettings stored;
    stored.PriceLvl = 100;
    stored.PriceLvl2 = 90;
    // Differs from the 13 in the box, which shows whether a read was stored.
    stored.RsiP = 7;
    struct Case {
        const char* name;
        std::function<void(AlertBoxInput&)> edit;
        bool ok;
        std::function<void(const ChartAlertSettings&)> check;
    };
    const Case cases[] = {
        {"empty edit keeps", [](AlertBoxInput&) {}, true,
         [](const ChartAlertSettings& a) {
             EXPECT_EQ(a.PriceLvl, 100);
             EXPECT_EQ(a.RsiP, 13);
         }},
        {"0 clears", [](AlertBoxInput& in) { in.Levels[0] = "0"; }, true,
         [](const ChartAlertSettings& a) { EXPECT_EQ(a.PriceLvl, 0); }},
        {"levels and lists", [](AlertBoxInput& in) {
             in.Levels = {"101.5", "", "3", "5000", "70", "20", "-100"};
             in.Lists[1] = 1;
             in.Lists[14] = 3;
             // Here the comma separates two numbers, 21 and 2.5, whereas in a price level such as
             // 1,250.5 it groups thousands.
             in.Periods[2] = "21,2.5";
             in.Periods[8] = "5,35,5";
         }, true,
         [](const ChartAlertSettings& a) {
             EXPECT_EQ(a.PriceLvl, 101.5);
             EXPECT_EQ(a.PriceLvl2, 90);
             EXPECT_EQ(a.ChgLvl, 3);
             EXPECT_EQ(a.VolLvl, 5000);
             EXPECT_EQ(a.RsiLvl, 70);
             EXPECT_EQ(a.CciLvl, -100);
             EXPECT_EQ(a.PriceDir2, 1);
             EXPECT_EQ(a.TimeCheck, 3);
             EXPECT_EQ(a.BolP1, 21);
             EXPECT_DOUBLE_EQ(a.BolP2, 2.5);
             EXPECT_EQ(a.MacdP2, 35);
         }},
        {"unreadable price stores nothing", [](AlertBoxInput& in) { in.Levels[0] = "abc"; }, false,
         [](const ChartAlertSettings& a) { EXPECT_EQ(a.PriceLvl, 100); }},
        {"digits with a letter store nothing", [](AlertBoxInput& in) { in.Levels[1] = "12a3"; }, false,
         [](const ChartAlertSettings& a) { EXPECT_EQ(a.PriceLvl2, 90); }},
        {"thousands comma", [](AlertBoxInput& in) { in.Levels[0] = "1,250.5"; }, true,
         [](const ChartAlertSettings& a) { EXPECT_EQ(a.PriceLvl, 1250.5); }},
        {"bad later edit stores nothing", [](AlertBoxInput& in) {
             // The good level comes before the bad period, so storing edits one by one would leave
             // 55 behind.
             in.Levels[0] = "55";
             in.Periods[7] = "x";
         }, false,
         [](const ChartAlertSettings& a) {
             EXPECT_EQ(a.PriceLvl, 100);
             EXPECT_EQ(a.RsiP, 7);
         }},
        {"period 256 refused", [](AlertBoxInput& in) { in.Periods[3] = "256"; }, false,
         [](const ChartAlertSettings& a) { EXPECT_EQ(a.MaP, 0); }},
        {"period 0 refused", [](AlertBoxInput& in) { in.Periods[0] = "0"; }, false,
         [](const ChartAlertSettings& a) { EXPECT_EQ(a.RsiP, 7); }},
        {"period 255 taken", [](AlertBoxInput& in) { in.Periods[3] = "255"; }, true,
         [](const ChartAlertSettings& a) { EXPECT_EQ(a.MaP, 255); }},
        {"RSI level not whole", [](AlertBoxInput& in) { in.Levels[4] = "70.5"; }, false,
         [](const ChartAlertSettings& a) { EXPECT_EQ(a.RsiLvl, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartAlertSettings a = stored;
        AlertBoxInput in = Box();
        c.edit(in);
        const Status s = ReadAlertBox(in, a);
        EXPECT_EQ(s.ok(), c.ok) << s.error();
        if (!c.ok) {
            // Compares the whole record, which also catches a change in a field the case's own
            // check does not look at.
            EXPECT_EQ(a, stored);
        }
        c.check(a);
    }
}

TEST(AlertRules, LinePriceText) {
    EXPECT_EQ(FormatAlertLinePrice(0.8765, 0.9), "0.8765");
    EXPECT_EQ(FormatAlertLinePrice(12345.6, 12000), "12346");
    // 55.125 is exact in binary, so this is a true half and must round up; rounding halves to even
    // would give 55.12. The second argument sets the decimals: none at 12000, two at 50, four at
    // 0.9.
    EXPECT_EQ(FormatAlertLinePrice(55.125, 50), "55.13");
    EXPECT_EQ(FormatAlertLinePrice(7.5, -9.5), "7.5000");
}

TEST(AlertRules, AlertPageCarriesTheAccountEncoded) {
    // Unencoded, the & would end the uup value early and the # would cut off the rest of the
    // query. The last argument is appended as it is.
    const std::string url = AlertPageUrl("http://site.example/", "user name", "a&b#c", 1234, "&breakup=12.5");
    EXPECT_EQ(url, "https://site.example/chart.shtml?softenter=1&uun=user%20name&uup=a%26b%23c&nrnum=1234&breakup=12.5");
    const std::string masked = MaskedAlertPageUrl(url);
    EXPECT_EQ(masked.find("a%26b"), std::string::npos);
    // Masking replaces just the value, so the parameters after it stay readable.
    EXPECT_NE(masked.find("uup=***&nrnum=1234"), std::string::npos);
    // The demo server on this machine stays on its own address.
    EXPECT_EQ(AlertPageUrl("http://127.0.0.1:8080/", "u", "p", 1).rfind("http://127.0.0.1:8080/chart.shtml?", 0), 0u);
}

}  // namespace
}  // namespace kvt
