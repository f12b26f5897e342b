// The files an installation holds beside the program: the installer's package and
// the demo folder carry the same bytes from the one writer, the package marks each
// as the user's to keep, and each is what the program reads from its fixed path.
#include "tools/program_files/program_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_settings_file.h"
#include "database/default_chart_settings_file.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/screen_layout_file.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_extract.h"
#include "tests/support/chart_settings_check.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/history_files.h"

namespace kvt {
namespace {

// The names as the program reads them, spelled here on purpose: a name the writer
// changed would no longer be found.
const std::vector<std::string> kNames = {
    "DefsGraph.bak",
    "NLINES/Conf/ניתוח טווח קצר",
    "NLINES/Conf/ניתוח טווח בינוני",
    "NLINES/Conf/ניתוח טווח ארוך",
    "Wlist/Super/המדשדשות",
    "Wlist/Super/פערים ופריצות רצפים",
    "Wlist/Super/מועמד לטווח קצר",
    "Wlist/Super/מניות מתרסקות",
    "Wlist/Super/ירידות חדות במיוחד",
    "Wlist/Super/שבירות דשדושים ותמיכות",
    "MainScr1.kvt",
    "MainScr2.kvt",
    "MainScr3.kvt",
    "MainScr4.kvt",
};

TEST(ProgramFiles, TheInstallPackCarriesWhatTheDemoHoldsAndNeverOverTheUsersFiles) {
    EXPECT_EQ(ProgramFileNames(), kNames);
    test::TempFolder unpacked, demo, installed;
    UnzipOptions tree;
    tree.keepFolders = true;
    ASSERT_TRUE(ExtractZip(KVT_INSTALL_ZIP, unpacked.path(), tree));
    ASSERT_TRUE(WriteProgramFiles(demo.path()));
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        const auto packed = ReadWholeFile(unpacked.file(name));
        ASSERT_TRUE(packed);
        EXPECT_FALSE(packed->empty());
        EXPECT_EQ(*packed, demo.read(name));
        installed.write(name, "the user's own");
    }
    // An installation over a folder that holds every one of them keeps them all and
    // lays down the program.
    const auto report = ExtractZip(KVT_INSTALL_ZIP, installed.path(), tree);
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(report->kept, kNames);
    for (const std::string& name : kNames) EXPECT_EQ(installed.read(name), "the user's own") << name;
    EXPECT_TRUE(FileExists(installed.file("Kvt5")));
}

TEST(ProgramFiles, TheGeneralChartSettingsGiveEveryIndicatorItsPeriod) {
    // Start-up makes "DefsGraph.Dat" from this copy; without it every chart would
    // open with indicator periods of 0.
    test::TempFolder folder;
    ASSERT_TRUE(WriteProgramFiles(folder.path()));
    DefsGraphControls controls;
    ASSERT_TRUE(LoadGraphDefines(folder.file("DefsGraph.bak"), controls));
    EXPECT_EQ(controls, ShippedGraphDefines());
    for (std::size_t i = 0; i < controls.Values.size(); ++i) {
        SCOPED_TRACE(kDefsGraphValues[i].key);
        double value = 0;
        EXPECT_TRUE(TryStrToFloat(controls.Values[i], value));
        EXPECT_GT(value, 0);
    }
}

// The browse panel's three charts: daily, weekly and monthly bars, each over its own
// range, on the shipped general settings.
TEST(ProgramFiles, TheThreeAnalysisTemplatesAreDailyWeeklyAndMonthlyOnTheShippedSettings) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    ASSERT_TRUE(WriteProgramFiles(folder.path()));
    const struct {
        const char* name;
        const char* period;
        const char* range;
    } cases[] = {{"ניתוח טווח קצר", "DAYS", "1Y"}, {"ניתוח טווח בינוני", "WEEKS", "2Y"}, {"ניתוח טווח ארוך", "MONTHS", "5Y"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChartSettings chart;
        ASSERT_TRUE(Load_Defs_Graph(chart, ChartTemplateFileName(c.name), false, 0));
        EXPECT_EQ(chart.PeriodName, c.period);
        EXPECT_EQ(chart.TimeFrameLabel, c.range);
        EXPECT_EQ(chart.GraphKind, "BARS");
        EXPECT_EQ(+chart.ShowVolumes, 1);
        test::ExpectShippedPeriods(chart.ChartIndicators);
    }
}

TEST(ProgramFiles, TheFourSplitScreensChartTheDemosIndicesAndCurrencies) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    fixtures::DemoOptions options;
    options.Securities = 400;
    options.Years = 1;
    options.Threads = 3;
    ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
    ASSERT_TRUE(WriteProgramFiles(folder.path()));
    LoadMasterTables();
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const std::string name = "MainScr" + std::to_string(n) + ".kvt";
        ASSERT_EQ(FileSize(folder.file(name)), 4 * 29);
        const std::vector<ScreenConfigRecord> records = ReadScreenLayoutFile(folder.file(name));
        ASSERT_EQ(records.size(), 4u);
        for (size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            const ScreenConfigRecord r = records[i];
            // Daily charts of securities the folder holds, with their histories.
            const std::int32_t number = StrToInt(r.NumberText.str());
            const SecurityRecord security = FindSecurity("", 0, number, "", 0);
            EXPECT_EQ(+security.Number, number);
            EXPECT_TRUE(FileExists(fixtures::HistoryPath(folder.path(), security.Group, number)));
            EXPECT_EQ(+r.Minutes, 0);
            // Two by two, side by side without overlapping.
            EXPECT_EQ(+r.Left, i % 2 == 0 ? 0 : r.Width + 1);
            EXPECT_EQ(+r.Top, i < 2 ? 0 : r.Height + 1);
        }
    }
}

}  // namespace
}  // namespace kvt
