// The demo data looks like a market's: it ends on a day whose markets have closed,
// a folder behind the server keeps whole histories, dual listings pair one company,
// each share's name belongs to its sector, volumes are in the unit the workstation
// reads for the group, and intraday paths move minute by minute without leaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "database/intraday_files.h"
#include "database/master_table.h"
#include "database/price_codec.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/demo_names.h"
#include "tools/fixtures/demo_server_files.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/quote_files.h"

namespace kvt::fixtures {
namespace {

// The fixed seed makes a failure repeatable, and the folders built from these options differ only
// in what a test changes afterwards.
DemoOptions RealismDemo() {
    DemoOptions options;
    options.Securities = 400;
    options.Years = 1;
    options.Seed = 5;
    options.Threads = 3;
    return options;
}

TEST(DemoRealism, TheDataEndsOnTheNewestDayWhoseMarketsHaveClosed) {
    const std::int32_t day = DemoLastDay();
    // The cases 22:59 and 23:00 bracket the switch: up to the first the newest closed day is still
    // the day before, and from 23:00 sharp it is the day itself.
    const struct {
        int hour, minute;
        std::int32_t last;
    } cases[] = {{0, 0, day - 1}, {8, 40, day - 1}, {14, 0, day - 1}, {22, 59, day - 1}, {23, 0, day}, {23, 30, day}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        EXPECT_EQ(DemoLastClosedDay(day + EncodeTime(c.hour, c.minute, 0)), c.last);
    }
}

TEST(DemoRealism, AFolderBehindTheServerKeepsWholeHistories) {
    test::TempFolder server, behind;
    DemoOptions options = RealismDemo();
    ASSERT_TRUE(BuildDemoFolder(server.path(), options));
    // Changed only after the server's folder is built, so both folders share seed and size and
    // differ just in these two settings.
    options.Behind = 2;
    options.WholeHistories = true;
    const auto summary = BuildDemoFolder(behind.path(), options);
    ASSERT_TRUE(summary);
    // The cut day depends on the seed as well, so it is computed with the same options rather than
    // written as a fixed distance from the last day.
    EXPECT_EQ(summary->StatusDay, DemoCutDay(DemoLastDay(), 2, options.Seed) - 1);
    int compared = 0;
    for (const std::uint8_t group : {1, 2, 3, 4, 5, 6, 9})
        for (const std::string& name : ListFolder(server.file("Database/Group" + std::to_string(group) + "/"))) {
            // History names are eight characters and the extension, twelve in all, as in
            // 00001234.kvt. Other entries of the folder are passed over.
            if (!name.ends_with(".kvt") || name.size() != 12) continue;
            const std::string relative = "Database/Group" + std::to_string(group) + "/" + name;
            const auto served = ReadHistoryFile(server.file(relative), group);
            const auto held = ReadHistoryFile(behind.file(relative), group);
            // Stops the test on a mismatch, which also guarantees that held has a last bar
            // whenever served has one.
            ASSERT_EQ(held.size(), served.size()) << relative;
            if (!served.empty()) {
                EXPECT_EQ(held.back().Date, served.back().Date) << relative;
            }
            ++compared;
        }
    // Without a floor, empty listings would let the loop pass with nothing compared.
    EXPECT_GT(compared, 300);
    // The dated files stand at the day before the cut: the newest day file is older.
    EXPECT_FALSE(FileExists(DayFilePath(behind.path(), DemoLastDay(), 2)));
    // The same day and group must exist on the server's side, which shows that the file is absent
    // above because that folder is behind, not because the day has no file.
    EXPECT_TRUE(FileExists(DayFilePath(server.path(), DemoLastDay(), 2)));
}

TEST(DemoRealism, DualListingsPairOneCompany) {
    // Works on the generated master alone; no folder is written.
    const DemoMaster master = MakeDemoMaster(2000, 1);
    const auto pairs = DemoDualListings(master);
    EXPECT_GE(pairs.size(), 5u);
    for (const auto& [local, abroad] : pairs) {
        // A pair holds two numbers from different lists: the local one is looked up in Index, the
        // other in Us. The captures copy the structured bindings under their own names, since not
        // every compiler lets a lambda capture them directly.
        const auto here = std::find_if(master.Index.begin(), master.Index.end(),
                                       [local = local](const IndexEntry& e) { return e.Number == local; });
        const auto there = std::find_if(master.Us.begin(), master.Us.end(),
                                        [abroad = abroad](const UsEntry& e) { return e.Number == abroad; });
        // Both lookups must succeed before the iterators are dereferenced below.
        ASSERT_NE(here, master.Index.end());
        ASSERT_NE(there, master.Us.end());
        EXPECT_EQ(here->Group, 2);
        // The shared symbol is what makes the two listings one company; the names are only printed
        // on failure.
        EXPECT_EQ(here->Symbol, there->Symbol) << here->Name << " / " << there->Name;
    }
}

TEST(DemoRealism, ShareNamesBelongToTheirSectors) {
    // Some names appear under several sectors with different answers, because the rule judges the
    // pair of name and sector and not the name alone.
    const struct {
        const char* name;
        const char* sector;
        bool fits;
    } cases[] = {
        {"לאומי", "011001", true},          {"לאומי אפ 3", "011001", true},   {"כתר", "011001", false},
        {"תאנה תוכנה", "011001", false},    {"תאנה תוכנה", "061002", true},  {"תאנה תוכנה", "041006", false},
        {"אלון גלובל", "021001", true},     {"טבע", "071001", true},          {"טבע", "011001", false},
        {"הראל השקעות", "011004", true},    {"נפטא", "011004", false},        {"פסגות סל ת\"א 35", "097004", true},
    };
    for (const auto& c : cases) EXPECT_EQ(demo::NameFitsSector(c.name, c.sector), c.fits) << c.name << " " << c.sector;

    // The same rule is now applied to each share of a generated master, so the generator and the
    // rule cannot drift apart unnoticed.
    const DemoMaster master = MakeDemoMaster(2000, 1);
    std::set<std::string> banks;
    for (const IndexEntry& e : master.Index) {
        if (e.Group != 2) continue;
        EXPECT_TRUE(demo::NameFitsSector(e.Name, e.SectorCode)) << e.Name << " " << e.SectorCode;
        if (e.SectorCode == "011001" && e.Subtype == 1) banks.insert(e.Name);
    }
    // An exact match: a missing bank fails as much as an unexpected one. The set folds repeated
    // names into one.
    EXPECT_EQ(banks, (std::set<std::string>{"לאומי", "פועלים", "מזרחי טפחות", "דיסקונט"}));
}

TEST(DemoRealism, TelAvivVolumesAreTurnoverInThousandsOfShekels) {
    const DemoMaster master = MakeDemoMaster(2000, 1);
    int shares = 0;
    for (const SeriesProfile& p : master.Series) {
        // Series without a positive median volume have no turnover to judge and are not counted.
        if (p.Group != 2 || p.MedianVolume <= 0) continue;
        ++shares;
        // A day's turnover from a few hundred shekels (a thin warrant) to a few
        // hundred million; in share counts the leading shares would run to millions.
        EXPECT_GE(p.MedianVolume, 0.5) << p.Number;
        // In thousands of shekels the bounds 0.5 and 5e5 stand for 500 shekels and 500 million
        // shekels.
        EXPECT_LE(p.MedianVolume, 5e5) << p.Number;
    }
    EXPECT_GT(shares, 300);
}

// Every minute of an intraday file moves less than a third of its day's range, or a
// single price step.
TEST(DemoRealism, IntradayPathsMoveWithoutLeaps) {
    test::TempFolder folder;
    ASSERT_TRUE(BuildDemoFolder(folder.path(), RealismDemo()));
    int files = 0;
    for (const std::string& name : ListFolder(folder.file("Database/IndayV/"))) {
        const std::string bytes = folder.read("Database/IndayV/" + name);
        std::vector<std::int32_t> prices;
        // Starts one record in, so the first record's space is not read as a price, and stops
        // before an incomplete tail: a file five and a half records long yields records two to
        // five.
        for (std::size_t at = sizeof(TickRecord); at + sizeof(TickRecord) <= bytes.size(); at += sizeof(TickRecord)) {
            TickRecord r{};
            // Copied out because the string's buffer gives no promise of alignment for a
            // TickRecord.
            std::memcpy(&r, bytes.data() + at, sizeof r);
            prices.push_back(r.Price);
        }
        // Too few prices say little about a path. The check also keeps the minimum and maximum
        // below from being taken of an empty list.
        if (prices.size() < 50) continue;
        ++files;
        const auto [low, high] = std::minmax_element(prices.begin(), prices.end());
        std::int32_t step = 0, leap = 0;
        for (std::size_t k = 1; k < prices.size(); ++k) {
            const std::int32_t move = std::abs(prices[k] - prices[k - 1]);
            // step becomes the smallest move other than zero, and leap the largest move. If the
            // price never changes both stay 0 and the check holds.
            if (move > 0 && (step == 0 || move < step)) step = move;
            leap = std::max(leap, move);
        }
        // With a range of 12 a leap of 4 passes, as 4 * 3 is 12, and a leap of 5 fails. The first
        // condition covers nearly flat days: a price that only alternates between 100 and 101 has
        // a range of 1, yet its leap is a single step.
        EXPECT_TRUE(leap <= step || leap * 3 <= *high - *low) << name << ": " << leap << " of " << *high - *low;
    }
    // Makes sure that enough files were long enough to be judged.
    EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace kvt::fixtures
