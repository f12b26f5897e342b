// Event texts, each security's latest event, the fund short code and the
// arbitrage pairs, over files written as the server writes them.
#include "database/event_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/events46.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// Value-initialised, so the fields not set here are zero and the bytes written from the record are
// the same on each run.
Events46Record Event(std::int32_t number, std::uint8_t code, char direction = 'U', char period = 'D') {
    Events46Record r{};
    r.Number = number;
    r.EventCode = code;
    r.Direction = direction;
    r.Period = period;
    return r;
}

// Lays the records end to end as they are in memory, without a header or separators. This works
// only while the struct has the exact layout of the file.
std::string Bytes(const std::vector<Events46Record>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Events46Record));
}

class EventLookupsTest : public testing::Test {
protected:
    // The list holds the awkward lines the reader has to survive: a header, a code that is no
    // number, and code 5 twice. The folder is made first because the file could not be created
    // without it.
    void SetUp() override {
        ASSERT_TRUE(MakeFolders(folder.file("Database/Days")));
        ASSERT_TRUE(WriteTextLines(folder.file(kEventListFile), {"code,description",
                                                                   "5,פטיש,x",
                                                                   "abc,שורה פגומה",
                                                                   "40,פריצת ממוצע נע",
                                                                   "5,שורה שנייה לאותו קוד"})
                        .ok());
    }
    test::TempFolder folder;
    // Must stay below the folder: members are built in order, and this one needs the path. It is
    // also destroyed first, before the folder goes.
    test::DataFolderScope scope{folder.path()};
};

TEST_F(EventLookupsTest, EventNamesFixedFromTheFileOrNotFound) {
    // Codes 301, 323 and 305 are not in the list that SetUp writes, so their answers come from the
    // code itself. 305 gives an empty text, while 7, equally absent, gives the not-found text.
    // Code 5 gets a prefix that 40 does not.
    const struct {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {301, "נר ירוק מעל רצועה עליונה"},
        {323, "מועמד לקנייה - מגמת עלייה + תיקון"},
        {305, ""},                            // a code of the fixed range without a text
        {5, "פטיש :נרות יפניים"},              // a candlestick pattern; the first line of the code
        {40, "פריצת ממוצע נע"},
        {7, "לא נמצאו אירועים"},               // absent from the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetEventName(c.code), c.text);
    }
}

TEST_F(EventLookupsTest, MissingListFindsNothing) {
    test::TempFolder empty;
    // Replaces the fixture's folder until the end of the test, so the list written by SetUp is out
    // of reach. Lookups that need a file give their empty answer (not-found text, empty string or
    // 0), and the fixed text of 301 still comes.
    test::DataFolderScope other(empty.path());
    EXPECT_EQ(GetEventName(5), "לא נמצאו אירועים");
    EXPECT_EQ(GetEventName(301), "נר ירוק מעל רצועה עליונה");
    EXPECT_EQ(GetSecurityEventText(1234), "");
    EXPECT_EQ(FindArbitragePartner(1234), 0);
}

TEST_F(EventLookupsTest, SecurityEventTakesTheFirstRecord) {
    // Number 1000 has two records and the first, code 40, wins. For code 210 the text is put
    // together from the record: direction U is a buy and D a sell, period D daily and W weekly.
    // The direction X of 2005 fits neither and leaves the text empty, the same answer as for 9999,
    // which has no record.
    folder.write(kSecurityEventsFile, Bytes({Event(1000, 40), Event(1000, 5), Event(2001, 210, 'U', 'D'),
                                             Event(2002, 210, 'U', 'W'), Event(2003, 210, 'D', 'D'),
                                             Event(2004, 210, 'D', 'W'), Event(2005, 210, 'X', 'D')}));
    const struct {
        std::int32_t number;
        const char* text;
    } cases[] = {
        {1000, "פריצת ממוצע נע"},
        {2001, "נרות יפניים יומי - קנייה"},
        {2002, "נרות יפניים שבועי - קנייה"},
        {2003, "נרות יפניים יומי - מכירה"},
        {2004, "נרות יפניים שבועי - מכירה"},
        {2005, ""},
        {9999, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(GetSecurityEventText(c.number), c.text);
    }
}

TEST_F(EventLookupsTest, ChangedFileIsReadAgain) {
    folder.write(kSecurityEventsFile, Bytes({Event(1000, 40)}));
    EXPECT_EQ(GetSecurityEventText(1000), "פריצת ממוצע נע");
    // The first lookup has already read the old file, so a copy kept from then would still answer
    // with code 40. The new file has two records instead of one and so differs in size as well,
    // even if both writes get the same file time.
    folder.write(kSecurityEventsFile, Bytes({Event(1000, 5), Event(1001, 40)}));
    EXPECT_EQ(GetSecurityEventText(1000), "פטיש :נרות יפניים");
}

TEST_F(EventLookupsTest, ArbitragePairFromEitherSide) {
    // The empty line and the one starting with x12 must be skipped without ending the search, as
    // the pair with 604611 comes after them.
    ASSERT_TRUE(WriteTextLines(folder.file(kArbitragePairsFile), {"", "629014,11111500", "x12,77", "604611,11111501",
                                                                   "604611,11111599"})
                    .ok());
    EXPECT_EQ(FindArbitragePartner(629014), 11111500);
    EXPECT_EQ(FindArbitragePartner(11111500), 629014);
    EXPECT_EQ(FindArbitragePartner(604611), 11111501);  // the first line that names it
    // The lookup is not symmetric when a number is on two lines: 11111599 leads to 604611, but
    // 604611 leads to 11111501, its first line.
    EXPECT_EQ(FindArbitragePartner(11111599), 604611);
    EXPECT_EQ(FindArbitragePartner(77), 0);  // only on a line that does not convert
    EXPECT_EQ(FindArbitragePartner(1), 0);
}

TEST_F(EventLookupsTest, SecurityEventsInFileOrderWithoutATornTail) {
    // A file cut in the middle of its last record (a download still running).
    const std::string whole = Bytes({Event(1000, 78), Event(2000, 204), Event(1000, 211), Event(1000, 212)});
    // Cutting 20 bytes damages the fourth record only. The three whole ones stay readable, so 1000
    // has the codes 78 and 211 but not 212, and 2000 still has its one.
    folder.write(kSecurityEventsFile, whole.substr(0, whole.size() - 20));
    const auto events = GetSecurityEvents(1000);
    // Stops the test on a wrong count, since the next lines index the first two elements.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].EventCode, 78);
    EXPECT_EQ(events[1].EventCode, 211);
    EXPECT_EQ(GetSecurityEvents(2000).size(), 1u);
    EXPECT_TRUE(GetSecurityEvents(3000).empty());
}

// The fixture writes no fund file, and the lookup answers with an empty code instead of failing.
TEST_F(EventLookupsTest, FundShortCodeIsEmptyWithoutTheFundTable) { EXPECT_EQ(GetFundShortCode(5111111), ""); }

}  // namespace
}  // namespace kvt
