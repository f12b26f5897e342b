#pragma once
// The data the options tests run on: a demo folder with the option chains of both
// markets (built once per test program), the program's "now" on its last trading
// day, and every global of the options window put back afterwards.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <memory>
#include <string>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "database/ticker_values.h"
#include "options/maof_state.h"
#include "options/option_table.h"
#include "platform/sys/date_time.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"

namespace kvt::test {

// The demo folder shared by the tests of one program.
inline const TempFolder& DemoChainFolder() {
    static const std::unique_ptr<TempFolder> folder = [] {
        auto f = std::make_unique<TempFolder>();
        fixtures::DemoOptions options;
        options.Securities = 800;
        options.Years = 1;
        options.Seed = 5;
        options.Threads = 3;
        EXPECT_TRUE(fixtures::BuildDemoFolder(f->path(), options));
        return f;
    }();
    return *folder;
}

// Puts the option table and the window state back to a fresh program's.
inline void ResetOptionGlobals() {
    OptionTable = {};
    OptionCount = 0;
    OptionMarket = kIndexMarket;
    OptionTableReady = 0;
    Underlying = PreviousUnderlying = 0;
    InterestRate = kDefaultInterestRate;
    ForeignRate = kDefaultForeignRate;
    IndexVolatility = kDefaultIndexVolatility;
    DollarVolatility = kDefaultDollarVolatility;
    Days250 = 0;
    UseImpliedIndex = 1;
    ForceReprice = 0;
    SelectedOptionCode.clear();
    StrategyCount = 0;
    CurrentTemplate = EmptyTemplate();
    TemplatePrefix.clear();
    MarketOutlook = 0;
    PersonalPortfolio = EmptyStrategy();
    PersonalPortfolioName.clear();
    PortfolioListStale = 1;
    AlertCount = 0;
    SimulatedPosition = EmptyStrategy();
    PayoffMode = 'P';
    ProfitOnMarketPrices = 1;
    LastShownValue = 1000000;
    NearMonth.clear();
    NextMonth.clear();
    TickerValues.set(TickerValueBlock{});
}

// A data folder made current with "now" at 14:00 of a day, its master table and
// option quotes loaded.
class OptionsDataScope {
public:
    OptionsDataScope(const std::string& folder, TDateTime day)
        : scope_(folder), savedNow_(CurrentDateTime.load()) {
        CurrentDateTime = DatePart(day) + EncodeTime(14, 0, 0);
        LoadMasterTables();
        LoadOptionsRtCache(DatePart(day));
        ResetOptionGlobals();
    }
    ~OptionsDataScope() {
        ResetOptionGlobals();
        InstallMasterTables(nullptr);
        LoadOptionsRtCache(0);
        CurrentDateTime = savedNow_;
    }
    OptionsDataScope(const OptionsDataScope&) = delete;
    OptionsDataScope& operator=(const OptionsDataScope&) = delete;

private:
    DataFolderScope scope_;
    TDateTime savedNow_;
};

// Saves a picture under KVT_SHOT_DIR when it is set (screenshots for the record).
inline void SaveShot(const QImage& image, const char* name) {
    const QByteArray dir = qgetenv("KVT_SHOT_DIR");
    if (dir.isEmpty()) return;
    image.save(QString::fromUtf8(dir) + "/" + QString::fromLatin1(name));
}

}  // namespace kvt::test
