#include "chart/chart_settings_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "database/default_chart_settings_file.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "platform/sys/paths.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/chart_settings_check.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

SecurityRecord MakeSecurity(std::int32_t number, std::uint8_t group = 2, std::int32_t minutes = 0,
                            const std::string& symbol = "TEVA") {
    SecurityRecord r{};
    r.Number = number;
    r.Group = group;
    r.IndexCode = minutes;
    r.Symbol.set(symbol);
    r.Name.set("טבע");
    return r;
}

using test::CrLfLines;

bool IsAlertLine(const std::string& line) { return line.rfind("Alerts ", 0) == 0 || line.rfind("Aletrs ", 0) == 0; }

// A chart whose every kind of value differs from the initial state.
ChartSettings VariedChart() {
    ChartSettings c;
    SetParamsToDefault(c.ChartIndicators);
    auto& ci = c.ChartIndicators;
    ci.Rsi = ci.Macd = ci.Jbb = ci.Ichimoku = ci.AtrIp = 1;
    ci.RsiDays = 21;
    ci.BolDevi = 2.5;
    ci.CciDays = 7;
    ci.ArmsDays = 4;
    ci.StocDDays = 3;
    ci.DarvasPercentage = 5;
    ci.DarvasCandles = 4;
    ci.IchimokuNarrow = 1;
    ci.JCS = ci.DARVAS = ci.SELLSIGNALSCLOSE = 1;
    c.PeriodName = "WEEKS";
    c.GraphKind = "CANDLES4";
    c.GridLines = c.ShowVolumes = c.DividendAdjusted = c.ShowDividends = 1;
    c.ScaleMode = 2;
    c.FromDate = 43831.25;
    c.TimeFrameLabel = "1D";
    c.ScaleMinMargin = -3;
    c.ScaleMaxMargin = 4;
    c.AutoVolumeScale = 0;
    c.FixedMaxVolume = 250000;
    c.CursorOn = 1;
    c.CursorDate = 44000;
    c.ScaleSide = 2;
    c.RelativeMode = 1334;
    c.WidthRatio = 0.85;
    c.OsciMin = -12.5;
    c.OsciMax = 88.125;
    auto& a = c.Alerts;
    a.PriceLvl = 101.5;
    a.PriceLvl2 = 95;
    a.PriceDir2 = 1;
    a.ChgLvl = -2.5;
    a.MacdDir = 3;
    a.TimeCheck = 2;
    a.RsiP = 9;
    a.BolP1 = 15;
    a.BolP2 = 2.5;
    a.StocP = ci.StocDays;
    a.MaP = ci.Ma1Days;
    a.MaP1 = ci.Ma2Days;
    a.MaP2 = ci.Ma3Days;
    a.CciP = ci.CciDays;
    a.ForceP = ci.ForceDays;
    // Never stored: a read fills them from the chart's MACD periods.
    a.MacdP1 = ci.MacdShortDays;
    a.MacdP2 = ci.MacdLongDays;
    a.MacdP3 = ci.MacdMaDays;
    a.Memo = {"קנה", "watch = 3"};
    return c;
}

class ChartSettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        savedNow = CurrentDateTime.load();
        savedSettings = Settings;
        CurrentDateTime = 45000.5;
    }
    void TearDown() override {
        CurrentDateTime = savedNow;
        Settings = savedSettings;
    }
    std::string read(const std::string& relative) { return folder.read(relative); }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    double savedNow = 0;
    SettingsRecord savedSettings{};
};

TEST_F(ChartSettingsFileTest, FileNamesFollowTheChartKindAndConfiguration) {
    struct Case {
        SecurityRecord security;
        std::uint8_t config;
        const char* expected;
    };
    const Case cases[] = {
        {MakeSecurity(1234), 0, "NLINES/00001234.ini"},
        {MakeSecurity(1234), '3', "NLINES/00001234.ini3"},
        {MakeSecurity(1234), '9', "NLINES/00001234.ini9"},
        {MakeSecurity(123456789), 0, "NLINES/123456789.ini"},
        {MakeSecurity(1234, 7, 60), 0, "NLINES/1234_60.ini"},
        {MakeSecurity(1234, 7, 15), '2', "NLINES/1234_15.ini2"},
        {MakeSecurity(kImportedChartNumber, 3, 0, "AAPL"), 0, "NLINES/YAHOO/AAPL.ini"},
        {MakeSecurity(kImportedChartNumber, 7, 5, "AAPL"), '4', "NLINES/YAHOO/AAPL.ini4"},
        // A symbol from outside data cannot lead the file out of its folder.
        {MakeSecurity(kImportedChartNumber, 3, 0, "../x"), 0, "NLINES/YAHOO/_x.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ChartSettingsFileName(c.security, c.config), folder.path() + c.expected);
    }
    EXPECT_EQ(AlertLevelFileName(1234), folder.path() + "NLINES/1234.alr");
    EXPECT_EQ(ChartTemplateFileName("Short term"), folder.path() + "NLINES/Conf/Short term");
    EXPECT_EQ(DefsGraphFileName(), folder.path() + "DefsGraph.Dat");
}

TEST_F(ChartSettingsFileTest, ADailyFileHoldsAll195KeysInTableOrder) {
    ChartSettings chart = VariedChart();
    chart.ChartIndicators.Ma2 = 2;  // only a stored 1 is written as on
    ASSERT_TRUE(Save_PersonalGraph(chart, MakeSecurity(1234), 0, "", false));
    const std::string bytes = read("NLINES/00001234.ini");
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    const auto lines = CrLfLines(bytes);
    ASSERT_EQ(lines.size(), 195u);

    struct Case {
        int number;  // 1-based line
        const char* line;
    };
    const Case cases[] = {
        {1, "RSI DAYS=21"},
        {7, "BOLINGER DEVI=2.5"},
        {9, "ACCELERATION FACTOR=0.001"},
        {21, "ARMS DAYS=4"},
        {28, "MA LEAD DAYS To LEAD=13"},
        {50, "CCI DAYS=7"},
        {51, "PSAR INC=0.02"},
        {53, "VSTOP PERIOD=20"},
        {62, "OSCI MIN=-12.5"},
        {63, "OSCI MAX=88.125"},
        {70, "AC P1=5"},
        {71, "AO P2=34"},
        {79, "RSI=1"},
        {84, "MA2=0"},
        {102, "ATRIP=1"},
        {111, "JBB=1"},
        {130, "ICHIMOKUNARROW=1"},
        {133, "TIME KIND=WEEKS"},
        {134, "GRAPH KIND=CANDLES4"},
        {138, "Inday_CancelLastVolume=0"},
        {142, "FROM S DATE=43831.25"},
        {143, "TIME FRAME=1D"},
        {146, "LOCAL MIN %=-3"},
        {148, "FOUND MAX VOL=0"},
        {149, "LOCAL MAX VOL=250000"},
        {150, "JCS=1"},
        {157, "DARVAS=1"},
        {162, "PRICE TEUM=1334"},
        {163, "WIDTH RATIO=0.85"},
        {164, "Alerts Price Lvl=101.5"},
        {166, "Alerts Chg Lvl=-2.5"},
        {172, "Aletrs Price Dir2=1"},
        {173, "Alerts Chg Dir=0"},
        {181, "Aletrs Macd Dir=3"},
        {189, "Alerts Bol P2=2.5"},
        {194, "Alerts Time Check=2"},
        // Hebrew is stored in the system's code page.
        {195, "Alerts Memo=\xf7\xf0\xe4|watch = 3|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(lines[c.number - 1], c.line);
    }
    std::set<std::string> keys;
    int jbb = 0;
    for (const auto& line : lines) {
        keys.insert(line.substr(0, line.find('=')));
        jbb += line.rfind("JBB=", 0) == 0;
    }
    EXPECT_EQ(keys.size(), 195u);
    EXPECT_EQ(jbb, 1);
}

TEST_F(ChartSettingsFileTest, ATemplateHoldsTheFirst163KeysAndLeavesTheChartsOwnFile) {
    ChartSettings chart = VariedChart();
    const SecurityRecord security = MakeSecurity(1234);
    folder.write("NLINES/00001234.ini", "RSI DAYS=5\r\nAlerts Price Lvl=7\r\n");
    ASSERT_TRUE(Save_PersonalGraph(chart, security, 0, "Short term", false));

    const auto templateLines = CrLfLines(read("NLINES/Conf/Short term"));
    ASSERT_EQ(templateLines.size(), 163u);
    for (const auto& line : templateLines) EXPECT_FALSE(IsAlertLine(line)) << line;
    EXPECT_EQ(read("NLINES/00001234.ini"), "RSI DAYS=5\r\nAlerts Price Lvl=7\r\n");

    ASSERT_TRUE(Save_PersonalGraph(chart, security, 0, "", false));
    const auto ownLines = CrLfLines(read("NLINES/00001234.ini"));
    ASSERT_EQ(ownLines.size(), 195u);
    EXPECT_EQ(std::vector<std::string>(ownLines.begin(), ownLines.begin() + 163), templateLines);

    // Saving the same name again replaces the template.
    chart.ChartIndicators.RsiDays = 30;
    ASSERT_TRUE(Save_PersonalGraph(chart, security, 0, "Short term", false));
    EXPECT_EQ(CrLfLines(read("NLINES/Conf/Short term"))[0], "RSI DAYS=30");
}

TEST_F(ChartSettingsFileTest, AnIntradayTemplateCarriesItsBarLength) {
    ChartSettings chart = VariedChart();
    chart.PeriodName = "DAYS";
    const SecurityRecord security = MakeSecurity(1234, 7, 15);
    ASSERT_TRUE(Save_PersonalGraph(chart, security, 0, "intra", false));
    EXPECT_EQ(CrLfLines(read("NLINES/Conf/intra"))[132], "TIME KIND=INDAY|15");
    ASSERT_TRUE(Save_PersonalGraph(chart, security, 0, "", false));
    EXPECT_EQ(CrLfLines(read("NLINES/1234_15.ini"))[132], "TIME KIND=DAYS");
}

TEST_F(ChartSettingsFileTest, AChartShowingAScannerResultSavesOnlyTemplates) {
    ChartSettings chart = VariedChart();
    folder.write("NLINES/00001234.ini", "RSI DAYS=5\r\n");
    chart.AlertLevelsChanged = 1;
    EXPECT_TRUE(Save_PersonalGraph(chart, MakeSecurity(1234), 0, "", true));
    EXPECT_EQ(read("NLINES/00001234.ini"), "RSI DAYS=5\r\n");
    EXPECT_FALSE(FileExists(folder.file("NLINES/1234.alr")));
    EXPECT_TRUE(Save_PersonalGraph(chart, MakeSecurity(1234), 0, "scan look", true));
    EXPECT_TRUE(FileExists(folder.file("NLINES/Conf/scan look")));
}

TEST_F(ChartSettingsFileTest, TemplateNamesThatAreNoPlainFileNamesAreRefused) {
    ChartSettings chart = VariedChart();
    for (const char* name : {"../escape", "a/b", "..", "."}) {
        SCOPED_TRACE(name);
        const Status s = Save_PersonalGraph(chart, MakeSecurity(1234), 0, name, false);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.error(), "שם קובץ לא חוקי");
    }
    EXPECT_FALSE(FolderExists(folder.file("NLINES")));
    EXPECT_FALSE(FileExists(folder.file("escape")));
    EXPECT_FALSE(FileExists(folder.file("NLINES/escape")));
}

TEST_F(ChartSettingsFileTest, TheAlertLevelFileIsWrittenOnlyAfterTheAlertsChanged) {
    ChartSettings chart = VariedChart();
    const SecurityRecord intraday = MakeSecurity(1234, 7, 60);
    ASSERT_TRUE(Save_PersonalGraph(chart, intraday, 0, "", false));
    EXPECT_FALSE(FileExists(folder.file("NLINES/1234.alr")));

    chart.AlertLevelsChanged = 1;
    ASSERT_TRUE(Save_PersonalGraph(chart, intraday, 0, "", false));
    EXPECT_EQ(read("NLINES/1234.alr"),
              "Alerts Price Lvl=101.5\r\nAlerts Price Lvl2=95\r\nAletrs Price Dir=0\r\n"
              "Aletrs Price Dir2=1\r\nAlerts Chg Lvl=-2.5\r\n");
    EXPECT_EQ(chart.AlertLevelsChanged, 0);
}

// The levels a chart hands on to another of the same security are those its alert-level
// file holds: the other chart, saved, writes the same file; every other alert field
// stays its own.
TEST_F(ChartSettingsFileTest, CopiedAlertLevelsAreThoseOfTheAlertLevelFile) {
    ChartSettings from = VariedChart();
    from.AlertLevelsChanged = 1;
    const SecurityRecord security = MakeSecurity(1234, 7, 60);
    ASSERT_TRUE(Save_PersonalGraph(from, security, 0, "", false));
    const std::string written = read("NLINES/1234.alr");
    RemoveFile(folder.file("NLINES/1234.alr"));

    ChartSettings to;
    to.Alerts.RsiLvl = 33;
    to.Alerts.VolDir = 2;
    ChartAlertSettings expected = to.Alerts;
    expected.PriceLvl = from.Alerts.PriceLvl;
    expected.PriceLvl2 = from.Alerts.PriceLvl2;
    expected.PriceDir = from.Alerts.PriceDir;
    expected.PriceDir2 = from.Alerts.PriceDir2;
    expected.ChgLvl = from.Alerts.ChgLvl;
    CopyAlertLevels(from, to);
    EXPECT_TRUE(to.Alerts == expected);
    to.AlertLevelsChanged = 1;
    ASSERT_TRUE(Save_PersonalGraph(to, security, 0, "", false));
    EXPECT_EQ(read("NLINES/1234.alr"), written);
}

TEST_F(ChartSettingsFileTest, ASavedChartReadsBackUnchanged) {
    const ChartSettings saved = VariedChart();
    ChartSettings chart = saved;
    ASSERT_TRUE(Save_PersonalGraph(chart, MakeSecurity(1234), '5', "", false));
    ChartSettings loaded;
    ASSERT_TRUE(Load_Defs_Graph(loaded, folder.file("NLINES/00001234.ini5"), true, 1234));
    EXPECT_EQ(loaded.ChartIndicators, saved.ChartIndicators);
    EXPECT_EQ(loaded.Alerts, saved.Alerts);
    EXPECT_EQ(loaded.PeriodName, saved.PeriodName);
    EXPECT_EQ(loaded.GraphKind, saved.GraphKind);
    EXPECT_EQ(loaded.FromDate, saved.FromDate);
    EXPECT_EQ(loaded.TimeFrameLabel, saved.TimeFrameLabel);
    EXPECT_EQ(loaded.ScaleMode, saved.ScaleMode);
    EXPECT_EQ(loaded.ScaleSide, saved.ScaleSide);
    EXPECT_EQ(loaded.RelativeMode, saved.RelativeMode);
    EXPECT_EQ(loaded.ScaleMinMargin, saved.ScaleMinMargin);
    EXPECT_EQ(loaded.FixedMaxVolume, saved.FixedMaxVolume);
    EXPECT_EQ(loaded.AutoVolumeScale, saved.AutoVolumeScale);
    EXPECT_EQ(loaded.ShowDividends, saved.ShowDividends);
    EXPECT_EQ(loaded.DividendAdjusted, saved.DividendAdjusted);
    EXPECT_EQ(loaded.CursorOn, saved.CursorOn);
    EXPECT_EQ(loaded.CursorDate, saved.CursorDate);
    EXPECT_EQ(loaded.WidthRatio, saved.WidthRatio);
    EXPECT_EQ(loaded.OsciMin, saved.OsciMin);
    EXPECT_EQ(loaded.OsciMax, saved.OsciMax);
}

TEST_F(ChartSettingsFileTest, EachLineIsReadByItsValueForm) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const ChartSettings&)> check;
    };
    const Case cases[] = {
        {"a later line wins", "JBB=1\r\nJBB=0\r\n", [](const ChartSettings& c) { EXPECT_EQ(c.ChartIndicators.Jbb, 0); }},
        {"a later line wins, reversed", "JBB=0\r\nJBB=1\r\n",
         [](const ChartSettings& c) { EXPECT_EQ(c.ChartIndicators.Jbb, 1); }},
        {"a bad integer leaves the period and reading goes on", "RSI DAYS=abc\r\nMA1 DAYS=7\r\n",
         [](const ChartSettings& c) {
             EXPECT_EQ(c.ChartIndicators.RsiDays, 13);
             EXPECT_EQ(c.ChartIndicators.Ma1Days, 7);
         }},
        {"a switch is on only for 1", "RSI=2\r\nMACD=1\r\nBOL=yes\r\n",
         [](const ChartSettings& c) {
             EXPECT_EQ(c.ChartIndicators.Rsi, 0);
             EXPECT_EQ(c.ChartIndicators.Macd, 1);
             EXPECT_EQ(c.ChartIndicators.Bol, 0);
         }},
        {"a real keeps its digits", "BOLINGER DEVI=2.5\r\nKELTNER ATR=x1.75\r\nMA ENV STIYA=none\r\n",
         [](const ChartSettings& c) {
             EXPECT_EQ(c.ChartIndicators.BolDevi, 2.5);
             EXPECT_EQ(c.ChartIndicators.KeltnerAtr, 1.75);
             EXPECT_EQ(c.ChartIndicators.MaEnvStiya, 0);
         }},
        {"a value ends at the next =", "GRAPH KIND=CANDLES=X\r\n",
         [](const ChartSettings& c) { EXPECT_EQ(c.GraphKind, "CANDLES"); }},
        {"a note reads back whole", "Alerts Memo=buy|watch|\r\n",
         [](const ChartSettings& c) { EXPECT_EQ(c.Alerts.Memo, (std::vector<std::string>{"buy", "watch"})); }},
        {"a note holding = reads back whole", "Alerts Memo=stop=95|a=b\r\n",
         [](const ChartSettings& c) { EXPECT_EQ(c.Alerts.Memo, (std::vector<std::string>{"stop=95", "a=b"})); }},
        {"an empty note has no lines", "Alerts Memo=\r\n",
         [](const ChartSettings& c) { EXPECT_TRUE(c.Alerts.Memo.empty()); }},
        {"a Bollinger width of the alert", "Alerts Bol P2=2.5\r\n",
         [](const ChartSettings& c) { EXPECT_EQ(c.Alerts.BolP2, 2.5); }},
        {"zero PSAR values take their defaults", "PSAR INC=0\r\nPSAR MAX=0\r\n",
         [](const ChartSettings& c) {
             EXPECT_EQ(c.ChartIndicators.PsarInc, 0.02);
             EXPECT_EQ(c.ChartIndicators.PsarMax, 0.2);
         }},
        {"the time frame keeps two characters", "TIME FRAME=1DX\r\n",
         [](const ChartSettings& c) { EXPECT_EQ(c.TimeFrameLabel, "1D"); }},
        {"LF line ends, empty lines, unknown keys and lines without =", "\nFOO=1\nMA2 DAYS\nMA2 DAYS=9\n\n",
         [](const ChartSettings& c) { EXPECT_EQ(c.ChartIndicators.Ma2Days, 9); }},
        {"keys are compared exactly", "ma1 days=3\r\nMA1  DAYS=3\r\n",
         [](const ChartSettings& c) { EXPECT_EQ(c.ChartIndicators.Ma1Days, 5); }},
        {"values outside the codes are kept", "SKALA=7\r\nSCALE SIDE=0\r\n",
         [](const ChartSettings& c) {
             EXPECT_EQ(c.ScaleMode, 7);
             EXPECT_EQ(c.ScaleSide, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("NLINES/00001234.ini", c.file);
        ChartSettings chart;
        SetParamsToDefault(chart.ChartIndicators);
        ASSERT_TRUE(Load_Defs_Graph(chart, folder.file("NLINES/00001234.ini"), true, 1234));
        c.check(chart);
    }
}

TEST_F(ChartSettingsFileTest, AlertKeysPassOnlyWhenLetThroughAndTheLevelFileAlwaysDoes) {
    folder.write("DefsGraph.Dat", "Alerts Price Lvl=50\r\nAlerts Chg Lvl=3\r\nAletrs Macd Dir=2\r\n");
    ChartSettings chart;
    chart.AlertLevelsChanged = 1;
    ASSERT_TRUE(Load_Defs_Graph(chart, folder.file("DefsGraph.Dat"), false, 1234));
    EXPECT_EQ(chart.Alerts.PriceLvl, 0);
    EXPECT_EQ(chart.Alerts.MacdDir, 0);
    EXPECT_EQ(chart.AlertLevelsChanged, 0);

    folder.write("NLINES/1234.alr", "Alerts Price Lvl=20\r\n");
    ASSERT_TRUE(Load_Defs_Graph(chart, folder.file("DefsGraph.Dat"), false, 1234));
    EXPECT_EQ(chart.Alerts.PriceLvl, 20);
    EXPECT_EQ(chart.Alerts.ChgLvl, 0);

    ASSERT_TRUE(Load_Defs_Graph(chart, folder.file("DefsGraph.Dat"), true, 1234));
    EXPECT_EQ(chart.Alerts.PriceLvl, 20);  // the level file is read after the chart's file
    EXPECT_EQ(chart.Alerts.ChgLvl, 3);
    EXPECT_EQ(chart.Alerts.MacdDir, 2);
}

TEST_F(ChartSettingsFileTest, TheTimeFrameSetsTheStartOfTheVisibleRange) {
    struct Case {
        const char* frame;
        const char* fromDate;
        double expected;
    };
    const double now = 45000.5;
    const Case cases[] = {
        {"1W", "40000", now - 7},       {"2W", "40000", now - 14},   {"1M", "40000", now - 30},
        {"3M", "40000", now - 90},      {"6M", "40000", now - 180},  {"1Y", "40000", now - 365},
        {"2Y", "40000", now - 730},     {"3Y", "40000", now - 1095}, {"5Y", "40000", now - 1825},
        {"10", "40000", now - 3650},    {"1D", "40000", 40000},      {"4Y", "40000", 40000},
        {"12", "40000", 40000},         {"", "40000.75", 40000.75},  {"", "29999", 0},
        {"", "30000", 30000},           {"", "1000000", 1000000},    {"", "1000001", 0},
        {"1D", "29999", 0},             {"", "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " " << c.fromDate);
        folder.write("NLINES/00001234.ini",
                     std::string("FROM S DATE=") + c.fromDate + "\r\nTIME FRAME=" + c.frame + "\r\n");
        ChartSettings chart;
        ASSERT_TRUE(Load_Defs_Graph(chart, folder.file("NLINES/00001234.ini"), true, 1234));
        EXPECT_DOUBLE_EQ(chart.FromDate, c.expected);
    }
}

TEST_F(ChartSettingsFileTest, TheCursorPositionIsRangeCheckedLikeTheFromDate) {
    const struct {
        std::string text;
        double expected;
    } cases[] = {
        {"44000.5", 44000.5}, {"30000", 30000},  {"1000000", 1000000}, {"29999", 0},
        {"1000001", 0},       {"-44000", 0},     {"abc", 0},           {"1" + std::string(300, '0'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        folder.write("NLINES/00001234.ini", "CURSOR ON=1\r\nCURSOR POS=" + c.text + "\r\n");
        ChartSettings chart;
        ASSERT_TRUE(Load_Defs_Graph(chart, folder.file("NLINES/00001234.ini"), true, 1234));
        EXPECT_DOUBLE_EQ(chart.CursorDate, c.expected);
        EXPECT_EQ(chart.CursorOn, 1);
    }
}

TEST_F(ChartSettingsFileTest, AMissingOrEmptyFileChangesNothing) {
    folder.write("NLINES/1234.alr", "Alerts Price Lvl=20\r\n");
    folder.write("NLINES/empty.ini", "");
    for (const char* name : {"NLINES/missing.ini", "NLINES/empty.ini"}) {
        SCOPED_TRACE(name);
        ChartSettings chart = VariedChart();
        chart.FromDate = 12;  // outside the range a read would clear
        chart.AlertLevelsChanged = 1;
        EXPECT_FALSE(Load_Defs_Graph(chart, folder.file(name), true, 1234));
        EXPECT_EQ(chart.Alerts, VariedChart().Alerts);
        EXPECT_EQ(chart.FromDate, 12);
        EXPECT_EQ(chart.AlertLevelsChanged, 1);
        EXPECT_FALSE(Load_Default_Defs(chart, folder.file(name)));
        EXPECT_EQ(chart.ChartIndicators, VariedChart().ChartIndicators);
    }
}

TEST_F(ChartSettingsFileTest, ZeroAlertPeriodsFollowTheChartsIndicatorPeriods) {
    folder.write("NLINES/00001234.ini",
                 "RSI DAYS=21\r\nSTOC DAYS=8\r\nBOLINGER DAYS=30\r\nBOLINGER DEVI=2.5\r\n"
                 "MACD SHORT DAYS=6\r\nMACD LONG DAYS=19\r\nMACD MA DAYS=4\r\nMA1 DAYS=10\r\n"
                 "MA2 DAYS=20\r\nMA3 DAYS=40\r\nFORCE DAYS=3\r\nCCI DAYS=12\r\n"
                 "Alerts Rsi P=0\r\nAlerts Stoc P=5\r\n");
    ChartSettings chart;
    ASSERT_TRUE(Load_Defs_Graph(chart, folder.file("NLINES/00001234.ini"), true, 1234));
    const ChartAlertSettings& a = chart.Alerts;
    EXPECT_EQ(a.RsiP, 21);
    EXPECT_EQ(a.StocP, 5);
    EXPECT_EQ(a.BolP1, 30);
    EXPECT_EQ(a.BolP2, 2.5);
    EXPECT_EQ(a.MacdP1, 6);
    EXPECT_EQ(a.MacdP2, 19);
    EXPECT_EQ(a.MacdP3, 4);
    EXPECT_EQ(a.MaP, 10);
    EXPECT_EQ(a.MaP1, 20);
    EXPECT_EQ(a.MaP2, 40);
    EXPECT_EQ(a.ForceP, 3);
    EXPECT_EQ(a.CciP, 12);
}

TEST_F(ChartSettingsFileTest, TheIchimokuColourCodeFollowsTheTheme) {
    struct Case {
        const char* value;
        int theme;
        TColor expected;
    };
    const Case cases[] = {
        {"0", 0, clGray},  {"1", 0, clGreen}, {"2", 0, clBlack}, {"2", 2, clBlack},
        {"2", 3, clWhite}, {"2", 4, clWhite}, {"3", 0, clBlue},  {"4", 3, clRed},
        {"5", 0, kIchimokuYellow},
        // Any other value leaves the colour as it was.
        {"6", 0, clRed},   {"-1", 0, clRed},  {"x", 0, clRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " theme " << c.theme);
        Settings.ColorTheme = static_cast<std::uint8_t>(c.theme);
        folder.write("DefsGraph.Dat", std::string("ICHIMOKUCOLOR=") + c.value + "\r\n");
        ChartSettings chart;
        chart.ChartIndicators.IchimokuColor = clRed;
        ASSERT_TRUE(Load_Defs_Graph(chart, folder.file("DefsGraph.Dat"), false, 1234));
        EXPECT_EQ(chart.ChartIndicators.IchimokuColor, c.expected);
        chart.ChartIndicators.IchimokuColor = clRed;
        ASSERT_TRUE(Load_Default_Defs(chart, folder.file("DefsGraph.Dat")));
        EXPECT_EQ(chart.ChartIndicators.IchimokuColor, c.expected);
    }
    EXPECT_EQ(ChartSettings{}.ChartIndicators.IchimokuColor, clGray);
}

TEST_F(ChartSettingsFileTest, TheDefaultsPassSetsOnlyPeriodsOfHiddenIndicators) {
    struct Case {
        const char* name;
        std::function<void(ChartIndicatorSet&)> show;
        const char* line;
        std::function<std::int32_t(const ChartIndicatorSet&)> period;
        std::int32_t expected;
    };
    auto ma1 = [](const ChartIndicatorSet& c) { return c.Ma1Days; };
    auto stoc = [](const ChartIndicatorSet& c) { return c.StocDDays; };
    auto macd = [](const ChartIndicatorSet& c) { return c.MacdLongDays; };
    auto force = [](const ChartIndicatorSet& c) { return c.ForceType; };
    const Case cases[] = {
        {"shown first average keeps its period", [](ChartIndicatorSet& c) { c.Ma1 = 1; }, "MA1 DAYS=20", ma1, 5},
        {"hidden first average takes the default", [](ChartIndicatorSet&) {}, "MA1 DAYS=20", ma1, 20},
        {"stochastic with both lines keeps", [](ChartIndicatorSet& c) { c.Stoc = c.StocS = 1; }, "STOC D DAYS=7", stoc,
         0},
        {"stochastic with one line takes", [](ChartIndicatorSet& c) { c.Stoc = 1; }, "STOC D DAYS=7", stoc, 7},
        {"MACD histogram alone keeps", [](ChartIndicatorSet& c) { c.MacdHis = 1; }, "MACD LONG DAYS=30", macd, 17},
        {"MACD off takes", [](ChartIndicatorSet&) {}, "MACD LONG DAYS=30", macd, 30},
        {"force shown keeps its type", [](ChartIndicatorSet& c) { c.Force = 1; }, "FORCE TYPE=2", force, 0},
        {"force hidden takes its type", [](ChartIndicatorSet&) {}, "FORCE TYPE=2", force, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("DefsGraph.Dat", std::string(c.line) + "\r\n");
        ChartSettings chart;
        SetParamsToDefault(chart.ChartIndicators);
        c.show(chart.ChartIndicators);
        ASSERT_TRUE(Load_Default_Defs(chart, folder.file("DefsGraph.Dat")));
        EXPECT_EQ(c.period(chart.ChartIndicators), c.expected);
    }
}

TEST_F(ChartSettingsFileTest, TheDefaultsPassSetsExactlyTheseKeys) {
    const std::set<std::string> periods{
        "MA1 DAYS",      "MA2 DAYS",       "MA3 DAYS",       "EMA1 DAYS",     "EMA2 DAYS",     "EMA3 DAYS",
        "BOLINGER DAYS", "BOLINGER DEVI",  "PSAR INC",       "PSAR MAX",      "VSTOP PERIOD",  "VSTOP MFACTOR",
        "RSI DAYS",      "RSI MAPARAM",    "ROC DAYS",       "STOC DAYS",     "STOC D DAYS",   "MACD SHORT DAYS",
        "MACD LONG DAYS", "MACD MA DAYS",  "ELDER DAYS",     "DMI DAYS",      "CCI DAYS",      "FORCE DAYS",
        "FORCE TYPE",    "ICHIMOKUNARROW"};
    struct Case {
        const char* name;
        std::function<void(ChartIndicatorSet&)> show;
        std::set<std::string> expected;
    };
    std::set<std::string> smoothedAndOneStochastic = periods;
    smoothedAndOneStochastic.erase("CCI DAYS");
    const Case cases[] = {
        {"nothing shown", [](ChartIndicatorSet&) {}, periods},
        {"every indicator shown",
         [](ChartIndicatorSet& c) {
             c.Ma1 = c.Ma2 = c.Ma3 = c.Ema1 = c.Ema2 = c.Ema3 = c.Bol = c.Psar = c.Vstop = c.Rsi = c.RsiS = 1;
             c.Roc = c.Stoc = c.StocS = c.Macd = c.MacdHis = c.Elder = c.Dmi = c.Cci = c.Force = c.Ichimoku = 1;
         },
         {"ICHIMOKUNARROW"}},
        // The RSI periods follow the plain RSI only; the stochastic keeps its periods
        // only while both its lines are shown.
        {"smoothed RSI and one stochastic line", [](ChartIndicatorSet& c) { c.RsiS = c.Stoc = c.Cci = 1; },
         smoothedAndOneStochastic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const std::string& line : ChartSettingsLines(ChartSettings{}, false, false, 0))
            text += line.substr(0, line.find('=')) + "=1\r\n";
        folder.write("DefsGraph.Dat", text);
        ChartSettings chart;
        SetParamsToDefault(chart.ChartIndicators);
        c.show(chart.ChartIndicators);
        const auto before = ChartSettingsLines(chart, false, false, 0);
        ASSERT_TRUE(Load_Default_Defs(chart, folder.file("DefsGraph.Dat")));
        const auto after = ChartSettingsLines(chart, false, false, 0);
        std::set<std::string> changed;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i]) changed.insert(before[i].substr(0, before[i].find('=')));
        EXPECT_EQ(changed, c.expected);
    }
}

TEST_F(ChartSettingsFileTest, TheDefaultsPassIgnoresSwitchesAndMendsZeroStops) {
    folder.write("DefsGraph.Dat",
                 "RSI=1\r\nMFI DAYS=30\r\nICHIMOKUNARROW=1\r\nVSTOP PERIOD=0\r\nPSAR INC=0\r\n"
                 "Alerts Price Lvl=9\r\n");
    ChartSettings chart;
    ASSERT_TRUE(Load_Default_Defs(chart, folder.file("DefsGraph.Dat")));
    const ChartIndicatorSet& ci = chart.ChartIndicators;
    EXPECT_EQ(ci.Rsi, 0);
    EXPECT_EQ(ci.MfiDays, 0);
    EXPECT_EQ(ci.IchimokuNarrow, 1);
    EXPECT_EQ(ci.VstopPeriod, 20);
    EXPECT_EQ(ci.VstopMFactor, 2.0);
    EXPECT_EQ(ci.PsarInc, 0.02);
    EXPECT_EQ(ci.PsarMax, 0.2);
    EXPECT_EQ(chart.Alerts.PriceLvl, 0);
}

TEST_F(ChartSettingsFileTest, AChartReadsTheGeneralSettingsTheSettingsWindowWrote) {
    DefsGraphControls controls = ShippedGraphDefines();
    controls.Combos = {1, 2, 5, 2, 0};  // weekly, closing prices, one year, logarithmic, left
    controls.Checks = {1, 0, 1};
    controls.Switches[0] = controls.Switches[5] = controls.Switches[16] = controls.Switches[26] = 1;
    controls.IchiColor = 3;
    controls.Values[10] = "7";  // ROC DAYS
    controls.Alligator[1] = "8,6";
    controls.DownSpread = "2";
    controls.UpSpread = "3";
    ASSERT_TRUE(WriteGraphDefines(DefsGraphFileName(), controls));
    ChartSettings chart;
    ASSERT_TRUE(Load_Defs_Graph(chart, DefsGraphFileName(), false, 1234));
    const ChartIndicatorSet& ci = chart.ChartIndicators;
    EXPECT_EQ(chart.PeriodName, "WEEKS");
    EXPECT_EQ(chart.GraphKind, "CLOSING");
    EXPECT_EQ(chart.TimeFrameLabel, "1Y");
    EXPECT_EQ(chart.ScaleMode, 2);
    EXPECT_EQ(chart.ScaleSide, 1);
    EXPECT_EQ(chart.GridLines, 1);
    EXPECT_EQ(chart.ShowVolumes, 0);
    EXPECT_EQ(ci.Ma1, 1);
    EXPECT_EQ(ci.Bol, 1);
    EXPECT_EQ(ci.Cci, 1);
    EXPECT_EQ(ci.SafeZone, 1);
    EXPECT_EQ(ci.Rsi, 0);
    EXPECT_EQ(ci.IchimokuColor, clBlue);
    EXPECT_EQ(ci.RocDays, 7);
    EXPECT_EQ(ci.AlligatorP2B, 6);
    EXPECT_EQ(chart.ScaleMinMargin, 2);
    EXPECT_EQ(chart.ScaleMaxMargin, 3);
}

TEST_F(ChartSettingsFileTest, TheShippedGeneralSettingsGiveEveryIndicatorItsPeriod) {
    // A fresh installation restores "DefsGraph.Dat" from this copy; a chart opened
    // on it must draw every indicator the user switches on.
    DefsGraphControls shipped = ShippedGraphDefines();
    ASSERT_TRUE(WriteGraphDefines(DefsGraphFileName(), shipped));
    EXPECT_EQ(CrLfLines(read("DefsGraph.Dat")).size(), static_cast<std::size_t>(kDefsGraphLineCount));
    ChartSettings chart;
    ASSERT_TRUE(Load_Defs_Graph(chart, DefsGraphFileName(), false, 1234));
    const ChartIndicatorSet& ci = chart.ChartIndicators;
    EXPECT_EQ(chart.PeriodName, "DAYS");
    EXPECT_EQ(chart.GraphKind, "BARS");
    EXPECT_EQ(chart.FromDate, CurrentDateTime.load() - 365);
    EXPECT_EQ(chart.ShowVolumes, 1);
    const std::pair<const char*, double> periods[] = {
        {"MA1", ci.Ma1Days},       {"MA2", ci.Ma2Days},          {"MA3", ci.Ma3Days},
        {"EMA1", ci.Ema1Days},     {"EMA2", ci.Ema2Days},        {"BOL", ci.BolDays},
        {"BOL DEVI", ci.BolDevi},  {"PSAR INC", ci.PsarInc},     {"PSAR MAX", ci.PsarMax},
        {"RSI", ci.RsiDays},       {"ROC", ci.RocDays},          {"STOC", ci.StocDays},
        {"STOC D", ci.StocDDays},  {"MACD 1", ci.MacdShortDays}, {"MACD 2", ci.MacdLongDays},
        {"MACD 3", ci.MacdMaDays}, {"ELDER", ci.ElderDays},      {"DMI", ci.DmiDays},
        {"CCI", ci.CciDays},       {"FORCE", ci.ForceDays},      {"MFI", ci.MfiDays},
        {"CMF", ci.CmfDays},       {"WR", ci.WrDays},            {"ATR", ci.AtrDays},
        {"ICHI 1", ci.IchimokuP1}, {"ICHI 2", ci.IchimokuP2},    {"ICHI 3", ci.IchimokuP3},
        {"JAW", ci.AlligatorP1A},  {"LIPS B", ci.AlligatorP3B},  {"SAFEZONE", ci.SafeZoneDays},
    };
    for (const auto& [name, value] : periods) EXPECT_GT(value, 0) << name;
    EXPECT_EQ(ci.Ma1Days, 20);
    EXPECT_EQ(ci.Ma3Days, 200);
    EXPECT_EQ(ci.RsiDays, 14);
    EXPECT_EQ(ci.MacdLongDays, 26);
    EXPECT_EQ(ci.CciDays, 20);
    EXPECT_EQ(ci.PsarInc, 0.02);
    EXPECT_EQ(ci.BolDevi, 2.0);
    EXPECT_FALSE(ci.Ma1 || ci.Rsi || ci.Macd || ci.Bol || ci.Ichimoku);
}

// Start-up mends general chart settings that give a chart nothing (an empty file,
// one cut short, junk) from a whole copy, else from the shipped values: every chart
// then opens with its indicators' usual periods. A whole record of the user's is
// left byte for byte.
TEST_F(ChartSettingsFileTest, StartUpMendsDamagedGeneralSettings) {
    DefsGraphControls shipped = ShippedGraphDefines();
    ASSERT_TRUE(WriteGraphDefines(DefsGraphFileName(), shipped));
    const std::string whole = read("DefsGraph.Dat");
    // The copy differs from the shipped values in its first average.
    DefsGraphControls copy = ShippedGraphDefines();
    copy.Values[0] = "21";
    std::string junk;
    for (int i = 0; i < 700; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
    struct Damage {
        const char* what;
        std::string bytes;
    } damages[] = {{"empty", ""}, {"cut short", whole.substr(0, whole.size() / 2)}, {"junk", junk}};
    for (const Damage& damage : damages)
        for (const bool withCopy : {true, false}) {
            SCOPED_TRACE(std::string(damage.what) + (withCopy ? ", a whole copy" : ", no copy"));
            folder.write("DefsGraph.Dat", damage.bytes);
            RemoveFile(folder.file("DefsGraph.bak"));
            if (withCopy) {
                ASSERT_TRUE(WriteGraphDefines(folder.file("DefsGraph.bak"), copy));
            }
            LoadOptions();
            ChartSettings chart;
            EXPECT_TRUE(Load_Defs_Graph(chart, DefsGraphFileName(), false, 1234));
            test::ExpectShippedPeriods(chart.ChartIndicators);
            EXPECT_EQ(chart.ChartIndicators.Ma1Days, withCopy ? 21 : 20);
        }
    // A damaged copy gives way to the shipped values too.
    RemoveFile(DefsGraphFileName());
    folder.write("DefsGraph.bak", junk);
    LoadOptions();
    DefsGraphControls mended;
    ASSERT_TRUE(LoadGraphDefines(DefsGraphFileName(), mended));
    EXPECT_EQ(mended, ShippedGraphDefines());
    // The user's whole record stays as it is, the copy whole or not.
    DefsGraphControls own = ShippedGraphDefines();
    own.Values[9] = "9";
    own.Switches[7] = 1;
    ASSERT_TRUE(WriteGraphDefines(DefsGraphFileName(), own));
    const std::string mine = read("DefsGraph.Dat");
    for (const bool withCopy : {true, false}) {
        if (withCopy) {
            ASSERT_TRUE(WriteGraphDefines(folder.file("DefsGraph.bak"), copy));
        }
        LoadOptions();
        EXPECT_EQ(read("DefsGraph.Dat"), mine);
    }
}

}  // namespace
}  // namespace kvt
