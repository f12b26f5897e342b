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
#include "database/settings_record.h"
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

// An entry with its id and upper level, as a list holds it.
PortfolioRecord EntryWithId(std::int32_t id, std::int32_t number, double top) {
    PortfolioRecord r = Entry(number);
    r.IdCode = id;
    r.Top_Limit = top;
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

// A list may hold an id twice: a record is rewritten where the row's own record
// lies, and a row whose record the list no longer holds (the list changed since it
// was read) writes nothing and says so. ReplaceById takes the row too.
TEST_F(WatchListTest, RecordsAreRewrittenAtTheirOwnPosition) {
    writeList("L", {{7, 1001}, {7, 1002}, {8, 1003}});
    const std::vector<PortfolioRecord> read = ReadWatchList("L");
    const auto numbers = [] {
        std::vector<std::int32_t> out;
        for (const PortfolioRecord& r : ReadWatchList("L")) out.push_back(+r.TheNrNum);
        return out;
    };
    PortfolioRecord second = Entry(2002);
    second.IdCode = 7;
    PortfolioRecord gone = read[0];
    gone.Top_Limit = 111;  // a record of id 7 the list does not hold
    PortfolioRecord beyond = Entry(4004);
    beyond.IdCode = 7;
    ASSERT_TRUE(UpdateWatchListRecords("L", {{{1, read[1]}, second}, {{9, gone}, beyond}}).ok());
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1001, 2002, 1003}));
    EXPECT_EQ(ids("L"), (std::vector<std::int32_t>{7, 7, 8}));
    EXPECT_EQ(messages, std::vector<std::string>{ListChangedText()});
    messages.clear();

    PortfolioRecord first = Entry(5005);
    first.IdCode = 7;
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::ReplaceById, first, 1, false, ListRecordKey{0, read[0]}), 7);
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{5005, 2002, 1003}));
    EXPECT_TRUE(messages.empty());
    // The row's record was just replaced: a second write from the old row finds it
    // nowhere, writes nothing and says so, even with messages off.
    EXPECT_EQ(AddToWatchList("L", WatchListAddMode::ReplaceById, first, 1, false, ListRecordKey{0, read[0]}), 0);
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{5005, 2002, 1003}));
    EXPECT_EQ(messages, std::vector<std::string>{ListChangedText()});
}

// A row names its record whole, with its position: a delete or read of a list
// holding an id twice acts on that record only. A position that no longer holds the
// record (the list changed since it was read) falls back to the record itself while
// the list holds it once; a record the list no longer holds is acted on nowhere, and
// the user is told once.
TEST_F(WatchListTest, RecordsAreDeletedAndReadAtTheirOwnPosition) {
    const auto numbers = [] {
        std::vector<std::int32_t> out;
        for (const PortfolioRecord& r : ReadWatchList("L")) out.push_back(+r.TheNrNum);
        return out;
    };
    writeList("L", {{5, 604611}, {5, 691212}, {8, 1003}});
    const std::vector<PortfolioRecord> read = ReadWatchList("L");
    const PortfolioRecord &a = read[0], &b = read[1], &c = read[2];
    PortfolioRecord edited = a;  // the same id and number, another level
    edited.Top_Limit = 120;
    PortfolioRecord lacked = a;
    lacked.IdCode = 6;
    const std::optional<std::size_t> unknown;
    const struct {
        const char* what;
        std::vector<ListRecordKey> keys;
        std::vector<std::int32_t> left;
        std::int32_t read;  // the number ReadWatchListRecordAt gives for the first key, 0: none
        bool told;          // the user is told the list changed
    } cases[] = {
        {"the first of an id twice", {{0, a}}, {691212, 1003}, 604611, false},
        {"the second of an id twice", {{1, b}}, {604611, 1003}, 691212, false},
        {"both, by their positions", {{1, b}, {0, a}}, {1003}, 691212, false},
        {"a stale position of a record held once", {{2, a}}, {691212, 1003}, 604611, false},
        {"no position, a record held once", {{unknown, b}}, {604611, 1003}, 691212, false},
        {"a stale position of a single id", {{0, c}}, {604611, 691212}, 1003, false},
        {"no position, a single id", {{unknown, c}}, {604611, 691212}, 1003, false},
        {"a position beyond the list", {{9, a}}, {691212, 1003}, 604611, false},
        {"a record changed since it was read", {{0, edited}}, {604611, 691212, 1003}, 0, true},
        {"an id the list lacks", {{0, lacked}}, {604611, 691212, 1003}, 0, true},
        {"one key placed, two not", {{1, b}, {0, edited}, {2, lacked}}, {604611, 1003}, 691212, true},
        {"a key without a record", {{0, PortfolioRecord{}}}, {604611, 691212, 1003}, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        writeList("L", {{5, 604611}, {5, 691212}, {8, 1003}});
        messages.clear();
        PortfolioRecord got{};
        EXPECT_EQ(ReadWatchListRecordAt("L", k.keys.front(), got), k.read != 0);
        EXPECT_EQ(+got.TheNrNum, k.read);
        EXPECT_TRUE(messages.empty()) << "a read is silent";
        ASSERT_TRUE(DeleteWatchListRecordsAt("L", k.keys).ok());
        EXPECT_EQ(numbers(), k.left);
        EXPECT_EQ(messages, k.told ? std::vector<std::string>{ListChangedText()} : std::vector<std::string>{});
    }
}

// The stale list: a window read [X (id 3), A (id 5), B (id 5)], then another window
// deleted X. A command on this window's row A (position 1, where B now lies) acts
// on A while the list holds A once; when the list holds A twice it does nothing and
// says the list changed. Each command: delete the row, save its levels through
// ReplaceById, save them through the rows' rewrite.
TEST_F(WatchListTest, ACommandOnAStaleRowActsOnItsOwnRecordOnly) {
    const PortfolioRecord x = EntryWithId(3, 1001, 10), a = EntryWithId(5, 604611, 20), b = EntryWithId(5, 691212, 30);
    PortfolioRecord aEdited = a;
    aEdited.Top_Limit = 25;
    aEdited.Bot_Limit = 15;
    enum class Command { Delete, Replace, Update };
    const struct {
        const char* what;
        std::vector<PortfolioRecord> shown;  // the list as this window read it
        Command command;
        std::vector<PortfolioRecord> after;  // once the other window deleted X
        bool told;
    } cases[] = {
        {"delete, A held once", {x, a, b}, Command::Delete, {b}, false},
        {"replace, A held once", {x, a, b}, Command::Replace, {aEdited, b}, false},
        {"update, A held once", {x, a, b}, Command::Update, {aEdited, b}, false},
        {"delete, A held twice", {x, a, b, a}, Command::Delete, {a, b, a}, true},
        {"replace, A held twice", {x, a, b, a}, Command::Replace, {a, b, a}, true},
        {"update, A held twice", {x, a, b, a}, Command::Update, {a, b, a}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWatchList("L", c.shown).ok());
        const std::vector<PortfolioRecord> shown = ReadWatchList("L");
        ASSERT_TRUE(DeleteWatchListRecordsAt("L", {{0, shown[0]}}).ok());  // the other window
        messages.clear();
        const ListRecordKey row{1, shown[1]};
        switch (c.command) {
            case Command::Delete:
                ASSERT_TRUE(DeleteWatchListRecordsAt("L", {row}).ok());
                break;
            case Command::Replace:
                EXPECT_EQ(AddToWatchList("L", WatchListAddMode::ReplaceById, aEdited, 1, false, row), c.told ? 0 : 5);
                break;
            case Command::Update:
                ASSERT_TRUE(UpdateWatchListRecords("L", {{row, aEdited}}).ok());
                break;
        }
        const std::vector<PortfolioRecord> now = ReadWatchList("L");
        ASSERT_EQ(now.size(), c.after.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ(std::memcmp(&now[i], &c.after[i], sizeof(PortfolioRecord)), 0) << i;
        EXPECT_EQ(messages, c.told ? std::vector<std::string>{ListChangedText()} : std::vector<std::string>{});
    }
}

// A damaged list may hold records without an id (0): a row's delete, replace or
// rewrite acts on its own record, by its position and its bytes, and the other
// record without an id stays as it was.
TEST_F(WatchListTest, RecordsWithoutAnIdAreActedOnAsThemselves) {
    const PortfolioRecord p = EntryWithId(0, 604611, 20), q = EntryWithId(0, 691212, 30), r = EntryWithId(8, 1003, 40);
    enum class Command { Delete, Replace, Update };
    for (const Command command : {Command::Delete, Command::Replace, Command::Update})
        for (const std::size_t at : {std::size_t{0}, std::size_t{1}}) {
            SCOPED_TRACE(testing::Message() << "command " << static_cast<int>(command) << " on the record at " << at);
            ASSERT_TRUE(WriteWatchList("L", {p, q, r}).ok());
            const std::vector<PortfolioRecord> shown = ReadWatchList("L");
            const ListRecordKey row{at, shown[at]};
            ASSERT_TRUE(NamesRecord(row));
            PortfolioRecord edited = shown[at];
            edited.Top_Limit = 99;
            messages.clear();
            switch (command) {
                case Command::Delete: ASSERT_TRUE(DeleteWatchListRecordsAt("L", {row}).ok()); break;
                case Command::Replace: EXPECT_TRUE(ReplaceWatchListRecordAt("L", row, edited, 1, false)); break;
                case Command::Update: ASSERT_TRUE(UpdateWatchListRecords("L", {{row, edited}}).ok()); break;
            }
            std::vector<PortfolioRecord> expected = {p, q, r};
            if (command == Command::Delete)
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            else
                expected[at] = edited;
            const std::vector<PortfolioRecord> now = ReadWatchList("L");
            ASSERT_EQ(now.size(), expected.size());
            for (std::size_t i = 0; i < now.size(); ++i)
                EXPECT_EQ(std::memcmp(&now[i], &expected[i], sizeof(PortfolioRecord)), 0) << i;
            EXPECT_TRUE(messages.empty());
            // Without its position the row's record is still found by its bytes.
            PortfolioRecord found{};
            EXPECT_EQ(ReadWatchListRecordAt("L", {std::nullopt, now[0]}, found), true);
            EXPECT_EQ(std::memcmp(&found, &now[0], sizeof found), 0);
        }
    // Only a key without a record names none.
    EXPECT_FALSE(NamesRecord(ListRecordKey{}));
    EXPECT_FALSE(NamesRecord(ListRecordKey{0, PortfolioRecord{}}));
}

// The message speaks the program's language.
TEST_F(WatchListTest, TheListChangedMessageSpeaksTheProgramsLanguage) {
    const char language = Settings.Language;
    Settings.Language = 'H';
    EXPECT_EQ(ListChangedText(), "הרשימה השתנתה מאז שהוצגה והפעולה לא בוצעה, יש לרענן את הרשימה ולנסות שוב");
    Settings.Language = 'E';
    EXPECT_EQ(ListChangedText(),
              "The list has changed since it was shown and nothing was done; refresh the list and try again");
    Settings.Language = language;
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
