/*
 * Checks the demo data builder by making a pair of folders from the same options: one as a server
 * holds it, one as a workstation some trading days behind holds it. The pair is built once for the
 * suite and the tests only read it, so they can run in any order. One test compares the two
 * folders bar by bar, one looks into the server's files, and the last builds the server folder
 * again to show that the result does not depend on the thread count.
 */
#include "tools/fixtures/demo_server_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "database/dates.h"
#include "database/events46.h"
#include "database/globals.h"
#include "database/status_files.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/quote_files.h"

namespace kvt::fixtures {
namespace {

// Leaves ServerFor and Behind to the caller. Whatever is set here must be the same for all folders
// compared, or their histories would differ for reasons the tests do not look for.
DemoOptions PairOptions() {
    DemoOptions options;
    options.Securities = 300;
    options.Years = 1;
    options.Seed = 5;
    options.Threads = 2;
    return options;
}

// Every file below a folder, by relative path.
std::map<std::string, std::string> Tree(const std::string& root, const std::string& sub = "") {
    // A subfolder must be given with its trailing slash, since names are joined by plain
    // concatenation. Keys carry the whole path below the root, so merging a subfolder's map cannot
    // collide with names already there. A file that cannot be read still gets its key, with empty
    // content.
    std::map<std::string, std::string> files;
    for (const std::string& name : ListFolder(root + sub)) {
        const std::string relative = sub + name;
        if (FolderExists(root + relative))
            files.merge(Tree(root, relative + "/"));
        else
            files[relative] = ReadWholeFile(root + relative).value_or("");
    }
    return files;
}

// Both folders are costly to build, so they are static and shared; a test that changed one would
// disturb the others.
class DemoPair : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new test::TempFolder;
        client_ = new test::TempFolder;
        DemoOptions options = PairOptions();
        options.ServerFor = 5;
        const auto served = BuildDemoFolder(server_->path(), options);
        ASSERT_TRUE(served);
        serverSummary_ = *served;
        // The same options object is used again, so the server setting has to be cleared before
        // the workstation's folder is built.
        options.ServerFor = 0;
        options.Behind = 5;
        const auto behind = BuildDemoFolder(client_->path(), options);
        ASSERT_TRUE(behind);
        clientSummary_ = *behind;
    }
    static void TearDownTestSuite() {
        delete server_;
        delete client_;
    }

    static test::TempFolder* server_;
    static test::TempFolder* client_;
    static DemoSummary serverSummary_, clientSummary_;
};

test::TempFolder* DemoPair::server_ = nullptr;
test::TempFolder* DemoPair::client_ = nullptr;
DemoSummary DemoPair::serverSummary_, DemoPair::clientSummary_;

TEST_F(DemoPair, TheWorkstationLacksTheNewestTradingDays) {
    const std::int32_t last = DemoLastDay();
    // The first of the five newest trading days. The workstation's data therefore ends at cut - 1,
    // a calendar day that need not be a trading day.
    const std::int32_t cut = DemoCutDay(last, 5, 5);
    EXPECT_EQ(serverSummary_.StatusDay, last);
    EXPECT_EQ(clientSummary_.StatusDay, cut - 1);
    EXPECT_EQ(DemoTradingDays(demo::Calendar::TelAviv, cut, last, 5).size(), 5u);
    for (const auto* folder : {server_, client_}) {
        // ReadStatusFile gets a bare file name, so the scope decides which of the two folders it
        // reads from.
        test::DataFolderScope scope(folder->path());
        for (const int kind : kStatusFileKinds)
            EXPECT_EQ(ReadStatusFile(StatusFileName(kind)), folder == server_ ? last : cut - 1) << kind;
    }
    int compared = 0;
    for (const char* group : {"1", "2", "3", "9"}) {
        const std::string sub = std::string("Database/Group") + group + "/";
        for (const std::string& name : ListFolder(server_->file(sub))) {
            // Passes over the files named after the group itself and whatever is not a .kvt file,
            // leaving those compared as histories.
            if (name.rfind("Group", 0) == 0 || !name.ends_with(".kvt")) continue;
            const auto full = ReadHistoryFile(server_->file(sub + name), static_cast<std::uint8_t>(group[0] - '0'));
            const auto behind = ReadHistoryFile(client_->file(sub + name), static_cast<std::uint8_t>(group[0] - '0'));
            // The expected dates come from the server's own bars: those before the cut, plus those
            // on weekday 7 whatever their date. With a cut at day 100 and bars on 98, 99, 100 and
            // 101, where 101 has weekday 7, the workstation must hold 98, 99 and 101.
            std::vector<std::int32_t> expected, actual;
            for (const PriceBar& b : full)
                if (b.Date < cut || DayOfWeek(b.Date) == 7) expected.push_back(b.Date);
            for (const PriceBar& b : behind) actual.push_back(b.Date);
            ASSERT_EQ(actual, expected) << sub + name;
            // Counted because the loops would pass without comparing anything if the folders were
            // empty.
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
    // Day files stand at the day before as well.
    for (const std::string& name : ListFolder(client_->file("Database/Days/")))
        EXPECT_LT(YmdToDate(name.substr(0, 8)), cut) << name;
}

TEST_F(DemoPair, TheServerHoldsEveryFileAnUpdateFetches) {
    const std::int32_t last = DemoLastDay();
    const std::string ymd = FormatDateTime("yyyymmdd", last);
    for (const char* name : {"pas.qop", "pas_vol.qop", "test.kvt", "test.htm", "Events46.kvt", "Events.csv",
                             "msg6final.kvt", "qv_chat.qop", "Source3.kvt", "arbi.kvt", "dow30.csv", "nas100.csv",
                             "sp400.csv", "sp500.csv", "sp600.csv", "russel2000.csv", "Israel.div", "Hul.div",
                             "Bonds.div", "sp500.div"})
        EXPECT_TRUE(FileExists(server_->file(std::string("user/ver4kvt/") + name))) << name;
    for (const std::string& name : {std::string("today09"), std::string("specials"), std::string("Kvtnews.kvt"),
                                   std::string("theindex"), std::string("testzip.htm"), ymd + ".kv9n",
                                   ymd + ".telaviv", ymd + ".usa", ymd + ".forex", ymd + ".galum", ymd + ".shekel"})
        EXPECT_TRUE(FileExists(server_->file("user/ver43zip/" + name + ".zip"))) << name;
    // Day and snapshot files for every trading day a workstation five days behind asks for.
    for (std::int32_t day = DemoCutDay(last, 5, 5) - 1; day <= last; ++day) {
        // The loop walks calendar days from the one the workstation stands at, so days with
        // weekday 6 or 7 are passed over.
        if (DayOfWeek(day) > 5) continue;
        EXPECT_TRUE(FileExists(DayFilePath(server_->path(), day, 2))) << day;
        EXPECT_TRUE(FileExists(RtFilePath(server_->path(), day, kRtIndexOptionsSubtype))) << day;
        EXPECT_TRUE(FileExists(RtFilePath(server_->path(), day, kRtDollarOptionsSubtype))) << day;
    }

    const auto ticker = SplitLines(ReadWholeFile(server_->file("user/ver4kvt/pas.qop")).value_or(""));
    // Must hold before the lines are indexed below, hence an assertion that ends the test.
    ASSERT_EQ(ticker.size(), 18u);
    EXPECT_EQ(ticker[12], kDemoFieldCode);
    EXPECT_EQ(ticker[11], FloatToStr(last + EncodeTime(17, 30, 0)));

    const std::string events = ReadWholeFile(server_->file("user/ver4kvt/Events46.kvt")).value_or("");
    ASSERT_FALSE(events.empty());
    // The loop copies whole records, so a partial one at the end would make the last copy read
    // past the string.
    ASSERT_EQ(events.size() % sizeof(Events46Record), 0u);
    for (std::size_t at = 0; at < events.size(); at += sizeof(Events46Record)) {
        Events46Record e;
        std::memcpy(&e, events.data() + at, sizeof e);
        EXPECT_TRUE(e.Direction == 'U' || e.Direction == 'D');
        EXPECT_TRUE(e.Period == 'D' || e.Period == 'W');
        // The unary plus hands the check a value instead of a reference to the field, which a
        // packed record could not give.
        EXPECT_LE(+e.StartDay, +e.EndDay);
        EXPECT_EQ(+e.EndDay, last);
        EXPECT_GT(+e.Price2, 0);
    }
}

TEST_F(DemoPair, TheSameOptionsGiveTheSameServerFiles) {
    test::TempFolder again;
    DemoOptions options = PairOptions();
    options.ServerFor = 5;
    // One thread here against two for the shared folder; ServerFor has to match that folder's.
    options.Threads = 1;
    ASSERT_TRUE(BuildDemoFolder(again.path(), options));
    EXPECT_EQ(Tree(again.path(), "user/"), Tree(server_->path(), "user/"));
}

}  // namespace
}  // namespace kvt::fixtures
