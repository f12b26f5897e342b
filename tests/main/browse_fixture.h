#pragma once
// A data folder for the main window's panels: securities of every browse category
// with their type and sector tables, today's and yesterday's day files, and a main
// window over it at noon of Wednesday 9 December 2026. Every program-wide value
// the panels touch is put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "database/settings_record.h"
#include "database/ticker_values.h"
#include "database/watch_list.h"
#include "main/control_form.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/master_files.h"
#include "tools/fixtures/quote_files.h"
#include "workspace/browse_state.h"
#include "workspace/main_window_state.h"

namespace kvt::test {

// Tel Aviv 35 shares (index code 25), each of a type (the sector code).
inline constexpr std::int32_t kLeumi = 604611;      // close 2500, previous 2450, type "בנקים"
inline constexpr std::int32_t kPoalim = 662577;     // close 3000, previous 3015, type "בנקים"
inline constexpr std::int32_t kElbit = 1081124;     // close 71000, previous 70000, type "ביטחוניות"
inline constexpr std::int32_t kBadSector = 777001;  // a 35 share whose sector code is no number
// A share outside the 35 (close 100, low 98, high 102).
inline constexpr std::int32_t kSmallShare = 1100007;
// The two records of the alerts' edge cases: last 101 under a high of 103, and last
// 51 over a low of 49.
inline constexpr std::int32_t kRising = 1200001;
inline constexpr std::int32_t kFalling = 1200002;
inline constexpr std::int32_t kBond = 1134402;      // group 5, type "ממשלתי"
inline constexpr std::int32_t kTrackerFund = 5111111;  // group 6, tracks the TA-35 index
inline constexpr std::int32_t kTa35Index = 1334;
inline constexpr std::int32_t kDollar = 1221;        // close 375.5
inline constexpr std::int32_t kYen = 11111006;       // a dollar pair
inline constexpr std::int32_t kApple = 5555;         // group 3
inline constexpr std::int32_t kMicrosoft = 90000001; // group 9, sector 45 industry 1
inline constexpr std::int32_t kSpy = 90000002;       // group 9 exchange-traded fund

// Wednesday 9 December 2026.
inline int BrowseToday() { return static_cast<int>(EncodeDate(2026, 12, 9)); }

inline DayQuote Quote(std::int32_t number, double close, double previous, double low = 0, double high = 0) {
    DayQuote q;
    q.Number = number;
    q.PreviousClose = previous;
    q.Open = close;
    q.Close = close;
    q.Low = low != 0 ? low : close;
    q.High = high != 0 ? high : close;
    q.Volume = 1500;
    return q;
}

inline void WriteBrowseFolder(const std::string& folder) {
    using namespace fixtures;
    const std::vector<IndexEntry> index = {
        {kTa35Index, "מדד ת\"א 35", 1, 1, "TA35"},
        {kDollar, "דולר", 1, 8, "USD"},
        {kYen, "דולר ין", 1, 9, "JPY"},
        {kLeumi, "בנק לאומי", 2, 1, "LUMI", "", "11", 0, 25},
        {kPoalim, "בנק הפועלים", 2, 1, "POLI", "", "11", 0, 25},
        {kElbit, "אלביט מערכות", 2, 1, "ESLT", "", "12", 0, 25},
        {kBadSector, "מגזר שגוי", 2, 1, "BADS", "", "X1", 0, 25},
        {kSmallShare, "מניה קטנה", 2, 1, "SMAL", "", "12", 0, 0},
        {kRising, "עולה", 2, 1, "RISE", "", "13", 0, 0},
        {kFalling, "יורדת", 2, 1, "FALL", "", "13", 0, 0},
        {kApple, "Apple", 3, 23, "AAPL"},
        {kBond, "אג\"ח ממשלתי", 5, 1, "GOV1", "", "50"},
        {kTrackerFund, "קרן מחקה", 6, 3, "FUND", "", "", 0, kTa35Index},
    };
    const std::vector<UsEntry> us = {
        {kMicrosoft, "MSFT", "Microsoft", 5, 4501, 0},
        {kSpy, "SPY", "SPDR S&P 500", 5, 0, 1},
    };
    const std::vector<TypeEntry> types = {
        {2, 11, "בנקים"}, {2, 12, "ביטחוניות"}, {5, 50, "ממשלתי"}, {6, 3, "מחקות מניות"}, {6, 4, "תל בונד מחקות"},
    };
    const std::vector<SectorEntry> sectors = {
        {45, 0, "טכנולוגיה"}, {0, 1, "תוכנה"}, {9901, 0, "תעודות סל מניות"},
    };
    ASSERT_TRUE(WriteIndexFile(folder, index));
    ASSERT_TRUE(WriteUsIndexFile(folder, us));
    ASSERT_TRUE(WriteTypeFile(folder, types));
    ASSERT_TRUE(WriteSectorFile(folder, sectors));

    // Histories of the shares the tests open as charts.
    const auto bars = MakeDailyBars(BrowseToday() - 120, 60, 100.0);
    for (const std::int32_t number : {kLeumi, kPoalim, kElbit}) ASSERT_TRUE(WriteHistory(folder, 2, number, bars));

    const int today = BrowseToday();
    const std::vector<DayQuote> shares = {
        Quote(kLeumi, 2500, 2450), Quote(kPoalim, 3000, 3015), Quote(kElbit, 71000, 70000),
        Quote(kBadSector, 50, 50), Quote(kSmallShare, 100, 100, 98, 102),
        Quote(kRising, 101, 100, 100, 103), Quote(kFalling, 51, 52, 49, 52),
    };
    ASSERT_TRUE(WriteDayFile(folder, today, 2, shares));
    ASSERT_TRUE(WriteDayFile(folder, today, 5, std::vector<DayQuote>{Quote(kBond, 110, 109)}));
    ASSERT_TRUE(WriteDayFile(folder, today, 6, std::vector<DayQuote>{Quote(kTrackerFund, 20, 20)}));
    ASSERT_TRUE(WriteDayFile(folder, today, 3, std::vector<DayQuote>{Quote(kApple, 190, 188)}));
    ASSERT_TRUE(WriteDayFile(folder, today, 9,
                             std::vector<DayQuote>{Quote(kMicrosoft, 410, 400), Quote(kSpy, 600, 600)}));
    // Group 1 takes its previous close from the day before.
    ASSERT_TRUE(WriteDayFile(folder, today, 1,
                             std::vector<DayQuote>{Quote(kTa35Index, 2000, 0), Quote(kDollar, 375.5, 0),
                                                   Quote(kYen, 150.25, 0)}));
    ASSERT_TRUE(WriteDayFile(folder, today - 1, 1,
                             std::vector<DayQuote>{Quote(kTa35Index, 1990, 0), Quote(kDollar, 375.5, 0),
                                                   Quote(kYen, 150, 0)}));
}

class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBrowseFolder(folder.path());
        Settings.AlertBeep = 0;
        Settings.AlertPopup = 0;
        form = std::make_unique<TControlForm>();
        CurrentDateTime = BrowseToday() + EncodeTime(12, 0, 0);
        LoadForeignDayCache();
        Settings.UpdateServerMode = 0;
        Settings.OpenChartMode = 1;
        WorkOnline = 1;
        script.calls.clear();
    }
    void TearDown() override {
        form.reset();
        BrowseCategory.clear();
        BrowseListName.clear();
        SelectedSecurity = 0;
        BrowseGridBusy = BrowseGridEditing = 0;
        AlertsCheckBusy = AlertsGridEditing = 0;
        AlertSecurityFilter.clear();
        TickerValues.set({});
        TA35Value = 0;
        DollarRate = 0;
        TickerPage = 0;
        ChartTemplateName.clear();
        CurrentDateTime = Now();
        LoadForeignDayCache();
    }
    // The rows of a grid below its title row, each as its texts.
    static std::vector<std::vector<std::string>> Rows(const StringGrid& grid) {
        std::vector<std::vector<std::string>> rows;
        for (int r = 1; r < grid.RowCount(); ++r) rows.push_back(grid.RowTexts(r));
        return rows;
    }
    // The first data row whose column holds the text; -1 when none.
    static int RowWith(const StringGrid& grid, int col, const std::string& text) {
        for (int r = 1; r < grid.RowCount(); ++r)
            if (grid.Cells(col, r) == text) return r;
        return -1;
    }
    static std::vector<std::string> Column(const StringGrid& grid, int col) {
        std::vector<std::string> out;
        for (int r = 1; r < grid.RowCount(); ++r) out.push_back(grid.Cells(col, r));
        return out;
    }
    // Writes a watch list through the list routines.
    static void WriteList(const std::string& name, const std::vector<PortfolioRecord>& records) {
        MakeFolders(WatchListFolder());
        for (const PortfolioRecord& r : records) ASSERT_NE(AddToWatchList(name, WatchListAddMode::Append, r, 1, false), 0);
    }
    static PortfolioRecord Record(std::int32_t number, double up, double down, std::uint8_t status = 0) {
        PortfolioRecord r{};
        r.TheNrNum = number;
        r.TheMainSug = 2;
        r.Top_Limit = up;
        r.Bot_Limit = down;
        r.AlertStatus = status;
        return r;
    }

    TempFolder folder;
    DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
};

}  // namespace kvt::test
