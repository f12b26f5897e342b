/*
 * Gives each portfolio test its own folder, a clock fixed at noon and a few round quotes to reckon
 * with. Constructing the object opens the data folder scope on the temporary folder; SetUp then
 * sets the clock, installs the securities, writes the day files and only after that loads the
 * quote cache. ListEntry reads the installed tables, so it belongs after SetUp. A derived fixture
 * calls this SetUp before its own steps and this TearDown after them.
 */
#pragma once
// A data folder for the portfolio tests: a small master table, the day files the
// latest-quote cache reads, lists written through AddToWatchList, and the shared
// state (clock, caches, flags, hooks) put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "database/ticker_values.h"
#include "database/watch_list.h"
#include "platform/sys/date_time.h"
#include "portfolio/portfolio_hooks.h"
#include "portfolio/portfolio_tr.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/master_files.h"
#include "tools/fixtures/quote_files.h"
#include "workspace/main_window_state.h"

namespace kvt::test {

// Wednesday 9 December 2026.
inline int PortfolioToday() { return static_cast<int>(EncodeDate(2026, 12, 9)); }

inline constexpr std::int32_t kTeva = 629014;     // group 2 share
inline constexpr std::int32_t kLeumi = 604611;    // group 2 share
inline constexpr std::int32_t kApple = 90001;     // group 3 share
inline constexpr std::int32_t kMakam = 8100100;   // group 5 treasury bill
inline constexpr std::int32_t kIndex = 142;       // group 1 index

inline std::vector<fixtures::IndexEntry> PortfolioSecurities() {
    return {
        {kTeva, "טבע", 2, 1, "TEVA", "", "1", 0, 0},
        {kLeumi, "לאומי", 2, 1, "LUMI", "", "1", 0, 0},
        {kApple, "Apple", 3, 1, "AAPL", "", "1", 0, 0},
        {kMakam, "מקמ 1027", 5, 1, "MKM", "", "080001", 0, 0},
        {kIndex, "ת\"א 35", 1, 1, "TA35", "", "0", 0, 0},
    };
}

// Group, subtype and class are copied from the master table's record of the number, so a test
// names only the number and the trade. Amount and prices left out stay 0, as a watched security
// needs.
inline PortfolioRecord ListEntry(std::int32_t number, std::uint8_t status, std::int32_t amount = 0,
                                 double buy = 0, double sell = 0) {
    PortfolioRecord r{};
    const SecurityRecord s = FindSecurity({}, 0, number, {}, 0);
    r.TheNrNum = number;
    r.TheMainSug = s.Group;
    r.TheSubSug = s.Subtype;
    r.QopSug = s.Class;
    r.TheStatus = status;
    r.Amount = amount;
    r.Enter_Price = buy;
    r.Exit_Price = sell;
    return r;
}

class PortfolioTestEnv : public ::testing::Test {
protected:
    PortfolioTestEnv() : scope_(folder_.path()), savedClock_(CurrentDateTime.load()) {}

    void SetUp() override {
        CurrentDateTime = PortfolioToday() + 0.5;
        InstallMasterTables(fixtures::MakeMasterTables(PortfolioSecurities(), {}, {}, {}));
        // Today's close and yesterday's of the shares.
        WriteQuotes(2, {{kTeva, 550, 500}, {kLeumi, 2000, 2000}});
        WriteQuotes(3, {{kApple, 12, 11.5}});
        LoadLatestDayCache();
        DollarRate = 4.0;
        ResetFlags();
    }
    void TearDown() override {
        ResetFlags();
        PortfolioHooks = {};
        InstallMasterTables(nullptr);
        CurrentDateTime = savedClock_;
        // The clock is already back here, but scope_ still holds: it ends only when the fixture is
        // destroyed, after TearDown.
        LoadLatestDayCache();
        DollarRate = 0;
    }

    struct Quote {
        std::int32_t Number;
        double Close, Previous;
    };
    void WriteQuotes(std::uint8_t group, const std::vector<Quote>& quotes) {
        std::vector<DayQuote> day;
        for (const Quote& q : quotes) {
            DayQuote d;
            d.Number = q.Number;
            d.PreviousClose = q.Previous;
            // One price fills the whole bar, so open, low and high cannot contradict the close.
            // The day's change comes from Previous alone: Teva's 550 against 500 is 10 %.
            d.Open = d.Low = d.High = d.Close = q.Close;
            d.Volume = 100;
            day.push_back(d);
        }
        // A failed ASSERT leaves only this function, not the calling test, and compiles only
        // because the function returns void.
        ASSERT_TRUE(fixtures::WriteDayFile(folder_.path(), PortfolioToday(), group, day));
    }

    // Adds the records to the list in order (ids from 1).
    void WriteList(const std::string& name, const std::vector<PortfolioRecord>& records) {
        for (const PortfolioRecord& r : records) ASSERT_NE(AddToWatchList(name, WatchListAddMode::Append, r, 0, false), 0);
    }

    static void ResetFlags() {
        PortfolioBusy.Clear();
        LoadInProgress.Clear();
        WatchListsChanged = 0;
        PortfolioWindowOpen = 0;
        PendingPortfolioName.clear();
        ScreenSizeTag.clear();
    }

    // Must stay declared before scope_: members are built in this order and destroyed in reverse,
    // so the scope gets an existing path and ends before the folder does.
    TempFolder folder_;

private:
    DataFolderScope scope_;
    TDateTime savedClock_;
};

}  // namespace kvt::test
