#include "update/master_refresh.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"
#include "update/portfolio_backup.h"
#include "update/server_date.h"
#include "update/update_state.h"

namespace kvt {
namespace {

using test::TempFolder;

class MasterRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TheIndex08n.Kvt", "TheIndex09h.kvt", "SugIndex.kvt", "SugIndex2023.kvt", "SugIndexH.kvt"})
            temp_.write(name, "old");
    }
    // A fetch that unpacks the given tables into "Database/Days/" (none: it failed).
    UpdateFetch Serving(std::int64_t localSize, std::int64_t usSize) {
        // Sizes are captured by value because the callback runs after Serving has returned; the
        // fixture is held by pointer and must outlive it.
        return [=, this](const std::string&, const std::string& name, bool zipped, const std::string&,
                         const std::string& unzipFolder) {
            // Noted before the failure exit, so a failed download counts as a request too.
            fetched_.push_back(name);
            EXPECT_TRUE(zipped);
            EXPECT_EQ(unzipFolder, "Database/Days/");
            if (localSize < 0) return false;
            temp_.write("Database/Days/TheIndex08n.kvt", std::string(static_cast<std::size_t>(localSize), 'L'));
            temp_.write("Database/Days/TheIndex09h.kvt", std::string(static_cast<std::size_t>(usSize), 'U'));
            for (const char* t : {"SugIndex.kvt", "SugIndex2023.kvt", "SugIndexH.kvt"})
                temp_.write(std::string("Database/Days/") + t, "new");
            return true;
        };
    }

    TempFolder temp_;
    // Declared after temp_, so it is built once the folder exists and destroyed before the folder
    // goes.
    test::DataFolderScope scope_{temp_.path()};
    std::vector<std::string> fetched_;
};

// The local and US groups are judged apart: 7401 bytes is 100 records of 74 and one byte over, so
// the local table and its two companions stay "old" while the US pair is still replaced. The
// result is true only when both groups were copied.
TEST_F(MasterRefresh, OnlyWholeRecordTablesReplaceTheWorkingCopies) {
    struct Case {
        const char* name;
        std::int64_t local, us;  // sizes of the downloaded tables; -1: the download failed
        bool result;
        bool localCopied, usCopied;
    } cases[] = {
        {"both whole", 7400, 4800, true, true, true},
        {"local table one byte over", 7401, 4800, false, false, true},
        {"US table one byte over", 7400, 4801, false, true, false},
        {"empty tables", 0, 0, false, false, false},
        {"failed download", -1, -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the working copies go back to "old" here; otherwise
        // files replaced by the first case would still read as new in the later ones.
        SetUp();
        // Copies of an earlier refresh must not pass for this one's.
        temp_.write("Database/Days/TheIndex08n.kvt", std::string(74, 'x'));
        EXPECT_EQ(Load_New_index(Serving(c.local, c.us)), c.result);
        EXPECT_EQ(temp_.read("TheIndex08n.Kvt"), c.localCopied ? std::string(7400, 'L') : "old");
        EXPECT_EQ(temp_.read("SugIndex.kvt"), c.localCopied ? "new" : "old");
        EXPECT_EQ(temp_.read("SugIndex2023.kvt"), c.localCopied ? "new" : "old");
        EXPECT_EQ(temp_.read("TheIndex09h.kvt"), c.usCopied ? std::string(4800, 'U') : "old");
        EXPECT_EQ(temp_.read("SugIndexH.kvt"), c.usCopied ? "new" : "old");
    }
    // SetUp does not clear this list, so it holds one request from each of the five cases.
    EXPECT_EQ(fetched_, std::vector<std::string>(5, "theindex"));
}

TEST_F(MasterRefresh, TheBackupCopiesEveryPortfolio) {
    temp_.write("Wlist/Portfolio2010/A.kvt", std::string(402, 'a'));
    temp_.write("Wlist/Portfolio2010/תיק.kvt", std::string(804, 'b'));
    temp_.write("Wlist/Backup/A.kvt", "older backup");
    // The result is the number of files copied; an older backup of the same name is overwritten,
    // and a Hebrew file name must survive the copy.
    EXPECT_EQ(Backup_Portfolio(), 2);
    EXPECT_EQ(temp_.read("Wlist/Backup/A.kvt"), std::string(402, 'a'));
    EXPECT_EQ(temp_.read("Wlist/Backup/תיק.kvt"), std::string(804, 'b'));
}

TEST(ServerDate, OnlyANumberNearTheClockIsTaken) {
    // The cases put the limit at about two days either way: 45353.6 is 1.9 days before the clock
    // and taken, 45357.6 is 2.1 days after and refused.
    const TDateTime clock = 45355.5;
    struct Case {
        const char* line;
        bool taken;
    } cases[] = {
        {"45355.75", true},  {" 45357.4 ", true}, {"45353.6", true}, {"45357.6", false}, {"45350.5", false},
        {"abc", false},      {"", false},         {"45355,5", false}, {"4.5355E4", true}, {"nan", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(AcceptServerTime(c.line, clock, &why).has_value(), c.taken) << c.line << " " << why;
    }
}

// The server date file of a log-on counts only when this log-on's transfer brought
// it: the one an earlier log-on left holds an old time and field code.
TEST(ServerDate, OnlyTheFileThisLogOnFetchedIsRead) {
    TempFolder temp;
    test::DataFolderScope scope{temp.path()};
    const TDateTime clock = 45355 + 10.0 / 24;       // 10:00 on the computer
    const TDateTime server = 45355 + 10.5 / 24;      // 10:30 on the server
    const TDateTime yesterdays = 45355 + 13.2 / 24;  // 13:12: the file a failed fetch left
    // The time stands on line twelve, after eleven filler lines, and the field code on line
    // thirteen.
    const auto dateFile = [](TDateTime time, const std::string& fieldCode) {
        std::string text;
        for (int i = 1; i <= 11; ++i) text += "100|1\r\n";
        return text + FloatToStr(time) + "\r\n" + fieldCode + "\r\n";
    };
    SetClock([clock] { return clock; });
    const std::uint8_t logging = LoggingOn;
    LoggingOn = 1;
    struct Case {
        const char* name;
        bool arrives;
        bool taken;
        TDateTime time;
        const char* fieldCode;
        bool logged;
    } cases[] = {
        {"fetched", true, true, server, "FC-NEW", false},
        {"fetch failed, yesterday's file in place", false, false, clock, "FC-OLD", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This leftover is only 3.2 hours from the clock, near enough to pass as a server time, so
        // only the fetch's failure can keep it from being read.
        temp.write("Database/Days/Tempdate.qop", dateFile(yesterdays, "FC-YESTERDAY"));
        temp.write("Update.log", "");
        // Reset for each case, so that a failed fetch can be seen to leave both the time and the
        // field code untouched.
        CurrentDateTime = clock;
        FieldCode.set("FC-OLD");
        const bool taken = ReadServerDate([&](const std::string&, const std::string& name, bool zipped,
                                              const std::string& target, const std::string&) {
            EXPECT_EQ(name, "pas.qop");
            EXPECT_FALSE(zipped);
            if (c.arrives) temp.write(target, dateFile(server, "FC-NEW"));
            return c.arrives;
        });
        EXPECT_EQ(taken, c.taken);
        EXPECT_DOUBLE_EQ(CurrentDateTime.load(), c.time);
        EXPECT_EQ(FieldCode.get(), c.fieldCode);
        EXPECT_EQ(temp.read("Update.log").find("Server date file not fetched; the computer's clock stays") !=
                      std::string::npos,
                  c.logged);
    }
    SetClock({});
    LoggingOn = logging;
    FieldCode.set("");
}

}  // namespace
}  // namespace kvt
