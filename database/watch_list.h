#pragma once
// Watch lists, portfolios and the alert-levels list: headerless files of fixed
// 402-byte records in Wlist/Portfolio2010/, one record per security held or
// watched. The add commands of every window fill WatchListEntry and call
// AddToWatchList; the portfolio window reads and edits the files through the
// other routines here.
//
// Every routine takes the list's name (a plain file name inside
// Wlist/Portfolio2010/, never a path) and finds the file through ListFilePath.
// The portfolio worker, the download thread and the GUI thread call these
// routines at the same time, so each list file has its own mutex, held by every
// read and every read-modify-write; a rewrite replaces the file through a temp
// file and a rename, so a crash leaves the old list whole.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/guarded.h"
#include "platform/sys/result.h"
#include "platform/sys/short_str.h"

namespace kvt {

#pragma pack(push, 1)
// One security in a list file. The field names are also the keys under which
// the portfolio synchronisation sends the entries to the site.
// The characters a remark of a list entry holds.
inline constexpr std::size_t kPortfolioRemarkLength = 150;
struct PortfolioRecord {
    std::int32_t IdCode;      // unique within the file, given by AddToWatchList
    std::int32_t TheNrNum;    // security number
    std::int32_t TheMainSug;  // group
    std::int32_t TheSubSug;   // subtype
    std::int32_t QopSug;      // class byte
    std::int32_t Reserved;    // written 0
    std::uint8_t TheStatus;   // 0 watch, 1 long, 2 short, 3 closed
    std::uint8_t AlertStatus;
    ShortStr<10> Enter_Date;  // "dd/MM/yyyy"
    ShortStr<10> Exit_Date;   // "dd/MM/yyyy"
    double Enter_Price;
    double Exit_Price;
    std::int32_t Amount;
    ShortStr<kPortfolioRemarkLength> Remark;
    ShortStr<kPortfolioRemarkLength> Remark2;
    double Top_Limit;  // upper alert level, 0 = none
    double Bot_Limit;  // lower alert level, 0 = none
    double Enter_Co;   // entry conversion rate: multiplies the buy price when above 0
    double Exit_Co;    // exit conversion rate: multiplies the sale price when above 0
};
#pragma pack(pop)

static_assert(sizeof(PortfolioRecord) == 402);
static_assert(offsetof(PortfolioRecord, TheNrNum) == 4);
static_assert(offsetof(PortfolioRecord, Reserved) == 20);
static_assert(offsetof(PortfolioRecord, TheStatus) == 24);
static_assert(offsetof(PortfolioRecord, AlertStatus) == 25);
static_assert(offsetof(PortfolioRecord, Enter_Date) == 26);
static_assert(offsetof(PortfolioRecord, Exit_Date) == 37);
static_assert(offsetof(PortfolioRecord, Enter_Price) == 48);
static_assert(offsetof(PortfolioRecord, Exit_Price) == 56);
static_assert(offsetof(PortfolioRecord, Amount) == 64);
static_assert(offsetof(PortfolioRecord, Remark) == 68);
static_assert(offsetof(PortfolioRecord, Remark2) == 219);
static_assert(offsetof(PortfolioRecord, Top_Limit) == 370);
static_assert(offsetof(PortfolioRecord, Bot_Limit) == 378);
static_assert(offsetof(PortfolioRecord, Enter_Co) == 386);
static_assert(offsetof(PortfolioRecord, Exit_Co) == 394);

// The shared entry that each add-to-list command fills before AddToWatchList.
// Written and read on the GUI thread only.
inline PortfolioRecord WatchListEntry{};

// A list file changed and the portfolio window must reload its lists.
inline std::atomic<std::uint8_t> WatchListsChanged{0};

// The list of securities with alert levels.
inline constexpr const char* kAlertsListName = "Velcarta_alerts";

// The records a list file holds above which adding warns the user.
inline constexpr int kWatchListWarnCount = 150;

enum class WatchListAddMode : int {
    ReplaceById = 0,  // overwrite the record with the entry's IdCode; append when none has it
    Append = 1,       // append with the next free IdCode
};

// WlistFolder + "Portfolio2010/".
std::string WatchListFolder();

// The file of a list: WatchListFolder() (its existing case variant, if any) + the
// name with each "." turned into "_" (names with a dot were given up; the file
// keeps the underscore form). A name
// that is not a plain file name (empty, ".", "..", a separator, a control
// character) is refused, so a name from outside never leaves the folder.
Result<std::string> ListFilePath(const std::string& listName);

// The list that a file chosen in a save dialog stands for: its name, when the
// file lies in the list folder and is new or a whole number of records long (so
// that no other file is ever appended to); else the message to show.
Result<std::string> ListNameOfChosenFile(const std::string& path);

// One record of a list as a row shows it: the record as the window read it, whole,
// and its position (0-based) in the list file then. A list may hold an id twice
// (old converted lists, damaged ones), and another window may have changed the list
// since this one read it, so a command on a row acts on that row's record only.
// A damaged list may hold a record without an id (IdCode 0): its row still names it
// by its position and its bytes. A key whose record is all zero names none.
struct ListRecordKey {
    std::optional<std::size_t> Position;  // nullopt: not known
    PortfolioRecord Record{};             // all zero: no record
};

// Whether the key names a record: its record is not all zero (an id is not needed).
bool NamesRecord(const ListRecordKey& key);

// The record as AddToWatchList and ReplaceWatchList write it: "%" left out of both
// remarks, "|" turned into a backslash, Reserved 0. A window that keeps a row's record
// after writing it keeps it so, and names it whole by that.
void CleanListRecord(PortfolioRecord& record);

// Writes entry into the list (see the .cpp for the rules). Refusals and the
// warning above kWatchListWarnCount records are shown through NotifyUser only
// when showMessages is set. With ReplaceById and a row, the entry overwrites the
// record the row names (FindListRecordKey); when none is named, nothing is written
// and the user is told that the list changed (ListChangedText). Without a row, the
// first record with the entry's IdCode is overwritten. Returns the IdCode the
// record was written with, 0 when nothing was written.
std::int32_t AddToWatchList(const std::string& listName, WatchListAddMode mode, PortfolioRecord entry,
                            std::uint8_t changedValue, bool showMessages,
                            const std::optional<ListRecordKey>& row = std::nullopt);
// AddToWatchList with ReplaceById and the row: the record the row names is
// overwritten with entry (its id as the entry has it, 0 for a record without one).
// True when it was written.
bool ReplaceWatchListRecordAt(const std::string& listName, const ListRecordKey& row, const PortfolioRecord& entry,
                              std::uint8_t changedValue, bool showMessages);

// The n-th record (1-based; the last one when the file is shorter, the first when
// n < 1). A missing or empty file gives a zeroed record (IdCode 0); an empty or
// refused name leaves record unchanged. True when a record was read.
bool ReadWatchListRecord(const std::string& listName, int n, PortfolioRecord& record);

// The first record with that IdCode. A missing or empty file gives a zeroed
// record (IdCode 0); no match, or an empty or refused name, leaves record
// unchanged. True when a record matched.
bool FindWatchListRecord(const std::string& listName, std::int32_t id, PortfolioRecord& record);

// The position in records of the record a key names: its own position while that
// position still holds the key's record (compared whole); else (position unknown,
// or the list changed since it was read) the record equal to the key's when the
// list holds it once; nullopt otherwise (no such record, a key without one, or
// which of two equal records is meant cannot be told).
std::optional<std::size_t> FindListRecordKey(const std::vector<PortfolioRecord>& records, const ListRecordKey& key);

// The message a row command gives when its record cannot be told in the list any
// more, in the program's language.
std::string ListChangedText();

// The record a key names (FindListRecordKey); false, record unchanged, when none.
// Silent: the caller tells the user.
bool ReadWatchListRecordAt(const std::string& listName, const ListRecordKey& key, PortfolioRecord& record);

// Whole records in the list; 0 for an empty or refused name or a missing file.
int CountWatchListRecords(const std::string& listName);

// Every record of the list, read whole under the list's mutex (a writer never
// shows half a change); empty for an empty or refused name or a missing file.
std::vector<PortfolioRecord> ReadWatchList(const std::string& listName);

// The rewriters: nothing happens for an empty name or a missing or empty file;
// otherwise the list is replaced whole and WatchListsChanged := 1. An error
// (refused name, failed write) is returned and logged; the old list then stays.
//
// Removes every record with that IdCode.
Status DeleteWatchListRecord(const std::string& listName, std::int32_t id);
// Removes every record whose IdCode is one of ids, in one rewrite.
Status DeleteWatchListRecords(const std::string& listName, const std::vector<std::int32_t>& ids);
// Removes the records the keys name (FindListRecordKey), in one rewrite; a key that
// names none removes nothing, and the user is told once that the list changed.
Status DeleteWatchListRecordsAt(const std::string& listName, const std::vector<ListRecordKey>& keys);
// Sets Top_Limit and Bot_Limit of every record to 0.
Status ClearWatchListAlerts(const std::string& listName);
// Sets Top_Limit and Bot_Limit of every record of that security.
Status SetWatchListAlerts(const std::string& listName, std::int32_t number, double upper, double lower);
// The same on one record (one of another security stays as it is).
void SetRecordAlerts(PortfolioRecord& record, std::int32_t number, double upper, double lower);

// A row's record as read (Row) and the record to write in its place.
struct ListRecordAt {
    ListRecordKey Row;
    PortfolioRecord Record{};
};
// Overwrites the record each row names (FindListRecordKey), in one rewrite. A row
// that names none writes nothing, and the user is told once that the list changed.
Status UpdateWatchListRecords(const std::string& listName, const std::vector<ListRecordAt>& records);
// Writes the records, unchanged and in order, as the whole list (a missing file is
// created, an existing one replaced through a temp file); WatchListsChanged := 1.
Status WriteWatchList(const std::string& listName, const std::vector<PortfolioRecord>& records);

// Replaces the list whole with records (the ones a list refuses, number 0 or an
// intraday chart, left out), numbered 1, 2, 3 ... in their order, remarks cleaned
// as AddToWatchList cleans them; WatchListsChanged := changedValue. The number of
// records written, or the error (the old list then stays). No records: nothing is
// written and 0 returned.
Result<int> ReplaceWatchList(const std::string& listName, std::vector<PortfolioRecord> records,
                             std::uint8_t changedValue);

// Called by the rewriters after the new list is written to its temp file and
// before it replaces the list (tests stand in a crash there). Unset normally.
inline std::function<void(const std::string& tempPath)> WatchListRewriteHook;

}  // namespace kvt
