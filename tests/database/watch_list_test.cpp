#include "database/watch_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "database/price_file_import.h"
#include "database/globals.h"
#include "database/ui_hooks.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTooMany = "!בתיק זה יותר מ-150 ניירות, מומלץ שלא להוסיף יותר ניירות לתיק הזה";
constexpr const char* kInvalidName = "שם קובץ לא חוקי";

PortfolioRecord Entry(std::int32_t number, const std::string& remark = "") {
    PortfolioRecord r{};
    r.TheNrNum = number;
    r.TheMainSug = 1;
    r.Enter_Date.set("24/01/2004");
    r.Remark.set(remark);
    return r;
}

template <class T>
void Put(std::string& bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class T>
T Get(const std::string& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The data folder holds a dot of its own, which must survive the "." rule of
// list names.
class WatchListTest : public testing::Test {
protected:
    void SetUp() override {
        ShowMessageHook = [this](const std::string& text) {
            std::lock_guard lock(messagesMutex);
            messages.push_back(text);
        };
        WatchListsChanged = 0;
    }
    void TearDown() override {
        ShowMessageHook = {};
        WatchListRewriteHook = {};
        WatchListsChanged = 0;
    }

    std::string listFile(const std::string& name) const { return data + "Wlist/Portfolio2010/" + name; }
    std::string listBytes(const std::string& name) const { return folder.read("kvt.data/Wlist/Portfolio2010/" + name); }

    // A list of records with these ids and numbers, written byte by byte.
    void writeList(const std::string& name, const std::vector<std::pair<int, int>>& idsAndNumbers,
                   const std::string& tail = "") {
        std::string bytes;
        for (const auto& [id, number] : idsAndNumbers) {
            std::string rec(402, '\0');
            Put<std::int32_t>(rec, 0, id);
            Put<std::int32_t>(rec, 4, number);
            Put<double>(rec, 370, 110.0);
            Put<double>(rec, 378, 90.0);
            bytes += rec;
        }
        folder.write("kvt.data/Wlist/Portfolio2010/" + name, bytes + tail);
    }

    std::vector<std::int32_t> ids(const std::string& name) {
        std::vector<std::int32_t> out;
        const int count = CountWatchListRecords(name);
        for (int n = 1; n <= count; ++n) {
            PortfolioRecord r{};
            ReadWatchListRecord(name, n, r);
            out.push_back(r.IdCode);
        }
        return out;
    }

    test::TempFolder folder;
    std::string data = folder.path() + "kvt.data/";
    test::DataFolderScope scope{data};
    std::mutex messagesMutex;
    std::vector<std::string> messages;
};

TEST_F(WatchListTest, RecordFieldsLieAtTheirFileOffsets) {
    std::string rec(402, '\0');
    Put<std::int32_t>(rec, 0, 7);
    Put<std::int32_t>(rec, 4, 604611);
    Put<std::int32_t>(rec, 16, 18);
    rec[24] = 1;
    rec[25] = 2;
    rec[26] = 10;
    std::memcpy(rec.data() + 27, "24/01/2004", 10);
    Put<double>(rec, 48, 12.5);
    Put<std::int32_t>(rec, 64, 300);
    rec[68] = 4;
    std::memcpy(rec.data() + 69, "\xF9\xEC\xE5\xED", 4);  // "שלום" in Windows-1255
    rec[219] = 3;
    std::memcpy(rec.data() + 220, "abc", 3);
    Put<double>(rec, 370, 110.0);
    Put<double>(rec, 378, 90.0);
    Put<double>(rec, 394, 2.5);
    folder.write("kvt.data/Wlist/Portfolio2010/L", rec);

    PortfolioRecord r{};
    ASSERT_TRUE(ReadWatchListRecord("L", 1, r));
    EXPECT_EQ(+r.IdCode, 7);
    EXPECT_EQ(+r.TheNrNum, 604611);
    EXPECT_EQ(+r.QopSug, 18);
    EXPECT_EQ(+r.TheStatus, 1);
    EXPECT_EQ(+r.AlertStatus, 2);
    EXPECT_EQ(r.Enter_Date.str(), "24/01/2004");
    EXPECT_EQ(+r.Enter_Price, 12.5);
    EXPECT_EQ(+r.Amount, 300);
    EXPECT_EQ(r.Remark.str(), "שלום");
    EXPECT_EQ(r.Remark2.str(), "abc");
    EXPECT_EQ(+r.Top_Limit, 110.0);
    EXPECT_EQ(+r.Bot_Limit, 90.0);
    EXPECT_EQ(+r.Exit_Co, 2.5);

    // Written back, the reserved field is 0 and the text is Windows-1255.
    PortfolioRecord entry = Entry(604611, "שלום");
    entry.Reserved = 5;
    ASSERT_EQ(AddToWatchList("M", WatchListAddMode::Append, entry, 1, false), 1);
    const std::string bytes = listBytes("M");
    ASSERT_EQ(bytes.size(), 402u);
    EXPECT_EQ(Get<std::int32_t>(bytes, 0), 1);
    EXPECT_EQ(Get<std::int32_t>(bytes, 20), 0);
    EXPECT_EQ(bytes.substr(68, 5), "\x04\xF9\xEC\xE5\xED");
}

TEST_F(WatchListTest, IdsAreGivenByTheFile) {
    // The list folder does not exist yet: the first add creates it.
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::Append, Entry(1001), 1, true), 1);
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::Append, Entry(1002), 1, true), 2);
    PortfolioRecord unknown = Entry(1003);
    unknown.IdCode = 77;
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::ReplaceById, unknown, 1, true), 3);

    PortfolioRecord changed = Entry(1002);
    changed.IdCode = 2;
    changed.Amount = 500;
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::ReplaceById, changed, 1, true), 2);

    EXPECT_EQ(ids("L"), (std::vector<std::int32_t>{1, 2, 3}));
    PortfolioRecord r{};
    ASSERT_TRUE(FindWatchListRecord("L", 2, r));
    EXPECT_EQ(+r.Amount, 500);
    EXPECT_TRUE(messages.empty());

    // An empty file (and one holding only a torn tail) starts again at 1.
    folder.write("kvt.data/Wlist/Portfolio2010/E", std::string(100, 'x'));
    EXPECT_EQ(AddToWatchList("E", WatchListAddMode::Append, Entry(1001), 1, false), 1);
    EXPECT_EQ(listBytes("E").size(), 402u);
}

TEST_F(WatchListTest, NextIdFollowsTheLargestNotTheCount) {
    writeList("L", {{5, 1001}, {2, 1002}, {9, 1003}});
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::Append, Entry(1004), 1, false), 10);
    // A damaged file holding the largest id still gets a unique one.
    writeList("D", {{2147483647, 1001}, {1, 1002}, {2, 1003}});
    EXPECT_EQ(AddToWatchList("D", WatchListAddMode::Append, Entry(1004), 1, false), 3);
}

TEST_F(WatchListTest, RemarksLoseThePercentSignAndTheBarBecomesABackslash) {
    struct Case {
        const char* remark;
        const char* stored;
    } cases[] = {
        {"up 5% | stop", "up 5 \\ stop"},
        {"%%|%|", "\\\\"},
        {"עלייה של 10% |", "עלייה של 10 \\"},
        {"plain", "plain"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remark);
        PortfolioRecord entry = Entry(1001, c.remark);
        entry.Remark2.set(c.remark);
        AddToWatchList("L", WatchListAddMode::Append, entry, 1, false);
        PortfolioRecord r{};
        ASSERT_TRUE(ReadWatchListRecord("L", ++n, r));
        EXPECT_EQ(r.Remark.str(), c.stored);
        EXPECT_EQ(r.Remark2.str(), c.stored);
    }
}

TEST_F(WatchListTest, RefusedNumbersWriteNothing) {
    ImportedSymbol.set("TEVA");  // an open imported chart blocks only its own number
    struct Case {
        std::int32_t number;
        const char* message;  // "" = refused silently
    } cases[] = {
        {0, ""},
        {1111111, "לא ניתן להכניס לרשימת מעקב נייר שלא קיים במערכת"},
        {99900000, "לא ניתן להכניס גרף תוך יומי"},
        {123456789, "לא ניתן להכניס גרף תוך יומי"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        for (const bool show : {false, true}) {
            messages.clear();
            EXPECT_EQ(AddToWatchList("L", WatchListAddMode::Append, Entry(c.number), 1, show), 0);
            EXPECT_EQ(WatchListsChanged, 0);
            const std::vector<std::string> expected =
                show && *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
            EXPECT_EQ(messages, expected);
        }
    }
    EXPECT_FALSE(fs::exists(listFile("L")));
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::Append, Entry(604611), 1, true), 1);
    ImportedSymbol.set("");
}

TEST_F(WatchListTest, ADotInTheListNameBecomesAnUnderscore) {
    EXPECT_EQ(AddToWatchList("my.list.2", WatchListAddMode::Append, Entry(1001), 1, true), 1);
    EXPECT_EQ(messages, (std::vector<std::string>{"לא ניתן יותר להשתמש בנקודה בשם התיק",
                                                  "my_list_2: התיק יישמר בשם"}));
    EXPECT_TRUE(fs::exists(listFile("my_list_2")));
    EXPECT_FALSE(fs::exists(listFile("my.list.2")));
    // Every routine finds the same file under either spelling.
    EXPECT_EQ(AddToWatchList("my_list_2", WatchListAddMode::Append, Entry(1002), 1, true), 2);
    EXPECT_EQ(CountWatchListRecords("my.list.2"), 2);
    const std::vector<PortfolioRecord> whole = ReadWatchList("my.list.2");
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(+whole[1].TheNrNum, 1002);
    EXPECT_TRUE(DeleteWatchListRecord("my.list.2", 1).ok());
    EXPECT_EQ(ids("my_list_2"), std::vector<std::int32_t>{2});
    EXPECT_EQ(ListFilePath("a.b").value(), data + "Wlist/Portfolio2010/a_b");
}

TEST_F(WatchListTest, NamesThatCouldLeaveTheListFolderAreRefused) {
    fs::create_directories(data + "Wlist/Portfolio2010");
    writeList("victim", {{1, 1001}});
    const std::string before = listBytes("victim");
    const char* names[] = {"../victim", "../../escape", "a/b", "..", ".", "x\\y", "bad\nname", "/tmp/abs", "\x01"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        messages.clear();
        EXPECT_FALSE(ListFilePath(name).ok());
        EXPECT_EQ(AddToWatchList(name, WatchListAddMode::Append, Entry(1001), 1, true), 0);
        EXPECT_EQ(messages, std::vector<std::string>{kInvalidName});
        EXPECT_EQ(CountWatchListRecords(name), 0);
        EXPECT_TRUE(ReadWatchList(name).empty());
        EXPECT_FALSE(DeleteWatchListRecord(name, 1).ok());
        EXPECT_FALSE(SetWatchListAlerts(name, 1001, 1, 1).ok());
    }
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder.path()))
        if (e.is_regular_file()) files.push_back(e.path().lexically_relative(folder.path()).string());
    EXPECT_EQ(files, std::vector<std::string>{"kvt.data/Wlist/Portfolio2010/victim"});
    EXPECT_EQ(listBytes("victim"), before);
    EXPECT_EQ(WatchListsChanged, 0);
}

TEST_F(WatchListTest, The151stRecordIsWrittenWithAWarning) {
    std::vector<std::pair<int, int>> records;
    for (int i = 1; i <= 149; ++i) records.push_back({i, 1000 + i});
    writeList("L", records);
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::Append, Entry(2000), 1, true), 150);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::Append, Entry(2001), 1, true), 151);
    EXPECT_EQ(messages, std::vector<std::string>{kTooMany});
    EXPECT_EQ(CountWatchListRecords("L"), 151);

    // A replacement adds nothing and does not warn; neither does a silent append.
    messages.clear();
    PortfolioRecord again = Entry(2001);
    again.IdCode = 151;
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::ReplaceById, again, 1, true), 151);
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::Append, Entry(2002), 1, false), 152);
    EXPECT_TRUE(messages.empty());
}

TEST_F(WatchListTest, ChangedFlagTakesTheCallersValue) {
    WatchListsChanged = 1;
    AddToWatchList("L", WatchListAddMode::Append, Entry(1001), 0, false);
    EXPECT_EQ(WatchListsChanged, 0);
    AddToWatchList("L", WatchListAddMode::Append, Entry(1002), 1, false);
    EXPECT_EQ(WatchListsChanged, 1);

    // The rewriters set it; on a missing or empty list they do nothing at all.
    for (const char* name : {"missing", "empty"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "empty") folder.write("kvt.data/Wlist/Portfolio2010/empty", "");
        WatchListsChanged = 0;
        EXPECT_TRUE(DeleteWatchListRecord(name, 1).ok());
        EXPECT_TRUE(ClearWatchListAlerts(name).ok());
        EXPECT_TRUE(SetWatchListAlerts(name, 1001, 5, 4).ok());
        EXPECT_EQ(WatchListsChanged, 0);
    }
    EXPECT_FALSE(fs::exists(listFile("missing")));
    EXPECT_TRUE(DeleteWatchListRecord("L", 99).ok());
    EXPECT_EQ(WatchListsChanged, 1);
}

TEST_F(WatchListTest, ReadingTakesTheNthOrTheLastRecord) {
    writeList("L", {{11, 1001}, {12, 1002}, {13, 1003}}, "torn");
    struct Case {
        int n;
        std::int32_t id;
    } cases[] = {{1, 11}, {2, 12}, {3, 13}, {10, 13}, {0, 11}, {-4, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        PortfolioRecord r{};
        EXPECT_TRUE(ReadWatchListRecord("L", c.n, r));
        EXPECT_EQ(+r.IdCode, c.id);
    }
    EXPECT_EQ(CountWatchListRecords("L"), 3);

    PortfolioRecord caller = Entry(555);
    caller.IdCode = 42;
    EXPECT_FALSE(ReadWatchListRecord("", 1, caller));
    EXPECT_EQ(caller.IdCode, 42);
    EXPECT_FALSE(ReadWatchListRecord("missing", 1, caller));
    EXPECT_EQ(caller.IdCode, 0);
    EXPECT_EQ(caller.TheNrNum, 0);
    EXPECT_EQ(CountWatchListRecords(""), 0);
    EXPECT_EQ(CountWatchListRecords("missing"), 0);
}

TEST_F(WatchListTest, FindingByIdLeavesTheCallersRecordWhenNothingMatches) {
    writeList("L", {{11, 1001}, {12, 1002}});
    folder.write("kvt.data/Wlist/Portfolio2010/empty", "");
    struct Case {
        const char* name;
        std::int32_t id;
        bool found;
        std::int32_t idAfter;  // the caller's record held id 42
    } cases[] = {
        {"L", 12, true, 12}, {"L", 99, false, 42}, {"", 12, false, 42}, {"missing", 12, false, 0}, {"empty", 12, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.id));
        PortfolioRecord r = Entry(555);
        r.IdCode = 42;
        EXPECT_EQ(FindWatchListRecord(c.name, c.id, r), c.found);
        EXPECT_EQ(+r.IdCode, c.idAfter);
    }
}

TEST_F(WatchListTest, RewritersChangeEveryMatchingRecord) {
    writeList("L", {{1, 1001}, {2, 1002}, {3, 1001}, {2, 1003}, {4, 1001}});
    ASSERT_TRUE(SetWatchListAlerts("L", 1001, 120.5, 80.25).ok());
    for (int n = 1; n <= 5; ++n) {
        PortfolioRecord r{};
        ReadWatchListRecord("L", n, r);
        SCOPED_TRACE(n);
        EXPECT_EQ(+r.Top_Limit, r.TheNrNum == 1001 ? 120.5 : 110.0);
        EXPECT_EQ(+r.Bot_Limit, r.TheNrNum == 1001 ? 80.25 : 90.0);
    }

    ASSERT_TRUE(DeleteWatchListRecord("L", 2).ok());
    EXPECT_EQ(ids("L"), (std::vector<std::int32_t>{1, 3, 4}));

    ASSERT_TRUE(ClearWatchListAlerts("L").ok());
    for (int n = 1; n <= 3; ++n) {
        PortfolioRecord r{};
        ReadWatchListRecord("L", n, r);
        EXPECT_EQ(+r.Top_Limit, 0.0);
        EXPECT_EQ(+r.Bot_Limit, 0.0);
    }
    // No scratch or temp file stays behind.
    EXPECT_EQ(ListFolder(data + "Wlist/Portfolio2010"), std::vector<std::string>{"L"});
    EXPECT_EQ(ListFolder(data + "Wlist"), std::vector<std::string>{"Portfolio2010"});
}

// A list may hold an id twice: a record is rewritten at its own position, and a
// position that no longer holds the record's id (the list changed since it was
// read) or lies beyond the list is left out. ReplaceById takes the position too.
TEST_F(WatchListTest, RecordsAreRewrittenAtTheirOwnPosition) {
    writeList("L", {{7, 1001}, {7, 1002}, {8, 1003}});
    const auto numbers = [this] {
        std::vector<std::int32_t> out;
        for (const PortfolioRecord& r : ReadWatchList("L")) out.push_back(+r.TheNrNum);
        return out;
    };
    PortfolioRecord second = Entry(2002);
    second.IdCode = 7;
    PortfolioRecord moved = Entry(3003);
    moved.IdCode = 7;  // position 2 holds id 8
    PortfolioRecord beyond = Entry(4004);
    beyond.IdCode = 7;
    ASSERT_TRUE(UpdateWatchListRecords("L", {{1, second}, {2, moved}, {9, beyond}}).ok());
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1001, 2002, 1003}));
    EXPECT_EQ(ids("L"), (std::vector<std::int32_t>{7, 7, 8}));

    PortfolioRecord first = Entry(5005);
    first.IdCode = 7;
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::ReplaceById, first, 1, false, 1), 7);
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1001, 5005, 1003}));
    // A position that holds another id: the first record with the id, as without one.
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::ReplaceById, first, 1, false, 2), 7);
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{5005, 5005, 1003}));
}

// A row names its record by position and id: a delete or read of a list holding
// an id twice acts on that record only. A position that no longer holds the id
// (the list changed since it was read) falls back to the id only while the list
// holds it once.
TEST_F(WatchListTest, RecordsAreDeletedAndReadAtTheirOwnPosition) {
    const auto numbers = [this] {
        std::vector<std::int32_t> out;
        for (const PortfolioRecord& r : ReadWatchList("L")) out.push_back(+r.TheNrNum);
        return out;
    };
    const std::optional<std::size_t> unknown;
    const struct {
        const char* what;
        std::vector<ListRecordKey> keys;
        std::vector<std::int32_t> left;
        std::int32_t read;  // the number ReadWatchListRecordAt gives for the first key, 0: none
    } cases[] = {
        {"the first of an id twice", {{0, 5}}, {691212, 1003}, 604611},
        {"the second of an id twice", {{1, 5}}, {604611, 1003}, 691212},
        {"both, by their positions", {{1, 5}, {0, 5}}, {1003}, 691212},
        {"a stale position of a repeated id", {{2, 5}}, {604611, 691212, 1003}, 0},
        {"no position, a repeated id", {{unknown, 5}}, {604611, 691212, 1003}, 0},
        {"a stale position of a single id", {{0, 8}}, {604611, 691212}, 1003},
        {"no position, a single id", {{unknown, 8}}, {604611, 691212}, 1003},
        {"a position beyond the list", {{9, 5}}, {604611, 691212, 1003}, 0},
        {"an id the list lacks", {{0, 6}}, {604611, 691212, 1003}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeList("L", {{5, 604611}, {5, 691212}, {8, 1003}});
        PortfolioRecord read{};
        EXPECT_EQ(ReadWatchListRecordAt("L", c.keys.front(), read), c.read != 0);
        EXPECT_EQ(+read.TheNrNum, c.read);
        ASSERT_TRUE(DeleteWatchListRecordsAt("L", c.keys).ok());
        EXPECT_EQ(numbers(), c.left);
    }
}

TEST_F(WatchListTest, ListsInACaseVariantFolderAreUsedInPlace) {
    std::string rec(402, '\0');
    Put<std::int32_t>(rec, 0, 4);
    Put<std::int32_t>(rec, 4, 1001);
    folder.write("kvt.data/WList/Portfolio2010/Old", rec);
    EXPECT_EQ(CountWatchListRecords("Old"), 1);
    EXPECT_EQ(AddToWatchList("Old", WatchListAddMode::Append, Entry(1002), 1, false), 5);
    EXPECT_EQ(AddToWatchList("New", WatchListAddMode::Append, Entry(1002), 1, false), 1);
    EXPECT_EQ(folder.read("kvt.data/WList/Portfolio2010/Old").size(), 804u);
    EXPECT_EQ(folder.read("kvt.data/WList/Portfolio2010/New").size(), 402u);
    EXPECT_FALSE(fs::exists(data + "Wlist"));
}

TEST_F(WatchListTest, ConcurrentWritersLoseNoRecord) {
    constexpr int kAdders = 2, kAdds = 50;
    writeList("L", {{1, 9001}});
    std::atomic<bool> adding{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < kAdders; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kAdds; ++i)
                AddToWatchList("L", WatchListAddMode::Append,
                               Entry(1000 + t, "t" + std::to_string(t) + " i" + std::to_string(i)), 1, false);
        });
    // A rewriter replaces the file all the while.
    std::thread rewriter([&adding] {
        // Only the adders' records count here; the levels are rewritten again and again.
        for (int k = 0; adding; ++k) (void)SetWatchListAlerts("L", 1000 + k % kAdders, k, k);
    });
    for (auto& th : threads) th.join();
    adding = false;
    rewriter.join();

    ASSERT_EQ(CountWatchListRecords("L"), 1 + kAdders * kAdds);
    std::set<std::int32_t> seenIds;
    std::set<std::string> seenRemarks;
    for (int n = 1; n <= 1 + kAdders * kAdds; ++n) {
        PortfolioRecord r{};
        ReadWatchListRecord("L", n, r);
        seenIds.insert(r.IdCode);
        seenRemarks.insert(r.Remark.str());
    }
    EXPECT_EQ(seenIds.size(), static_cast<size_t>(1 + kAdders * kAdds));
    EXPECT_EQ(*seenIds.rbegin(), 1 + kAdders * kAdds);
    EXPECT_EQ(seenRemarks.size(), static_cast<size_t>(1 + kAdders * kAdds));
}

TEST_F(WatchListTest, ACrashBeforeTheRenameLeavesTheOldListWhole) {
    GTEST_FLAG_SET(death_test_style, "fast");
    writeList("L", {{1, 1001}, {2, 1002}, {3, 1003}});
    const std::string before = listBytes("L");
    // The child process dies the moment the new list is in its temp file.
    EXPECT_EXIT(
        {
            WatchListRewriteHook = [](const std::string& temp) {
                if (FileSize(temp) == 2 * 402) std::_Exit(3);
            };
            // The hook ends the process in the middle of the rewrite.
            (void)DeleteWatchListRecord("L", 2);
            std::_Exit(0);

        },
        testing::ExitedWithCode(3), "");
    EXPECT_EQ(listBytes("L"), before);
    EXPECT_EQ(ids("L"), (std::vector<std::int32_t>{1, 2, 3}));
    // The list is still usable afterwards.
    EXPECT_TRUE(DeleteWatchListRecord("L", 2).ok());
    EXPECT_EQ(ids("L"), (std::vector<std::int32_t>{1, 3}));
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

TEST_F(WatchListTest, AFileChosenInTheSaveDialogMustBeAList) {
    writeList("Whole", {{1, 10}, {2, 20}});
    writeList("Torn", {{1, 10}}, "x");
    writeList("Dotted_List", {{1, 10}}, "x");
    folder.write("kvt.data/Wlist/Portfolio2010/Empty", "");
    const struct {
        std::string path;
        const char* name;  // nullptr: refused with that message
        const char* message;
    } cases[] = {
        {listFile("New"), "New", ""},
        {listFile("Whole"), "Whole", ""},
        {listFile("Empty"), "Empty", ""},
        {listFile("Torn"), nullptr, "הקובץ שנבחר אינו רשימת מעקב"},
        // The record would go to the underscore form of a dotted name.
        {listFile("Dotted.List"), nullptr, "הקובץ שנבחר אינו רשימת מעקב"},
        {data + "Wlist/Whole", nullptr, "יש לבחור רשימה בתיקיית הרשימות Wlist/Portfolio2010"},
        {listFile("../Portfolio2010/New"), "New", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<std::string> r = ListNameOfChosenFile(c.path);
        if (c.name) {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(*r, c.name);
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error(), c.message);
        }
    }
}

}  // namespace
}  // namespace kvt
