#include "database/watch_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "database/globals.h"
#include "database/price_file_import.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "database/ui_hooks.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace {

// Intraday charts are numbered from here on; they never enter a list.
constexpr std::int32_t kFirstIntradayChartNumber = 99900000;

constexpr const char* kNotInSystemText = "לא ניתן להכניס לרשימת מעקב נייר שלא קיים במערכת";
constexpr const char* kIntradayText = "לא ניתן להכניס גרף תוך יומי";
constexpr const char* kNoDotText = "לא ניתן יותר להשתמש בנקודה בשם התיק";
constexpr const char* kSavedAsText = ": התיק יישמר בשם";
constexpr const char* kTooManyText = "!בתיק זה יותר מ-150 ניירות, מומלץ שלא להוסיף יותר ניירות לתיק הזה";
constexpr const char* kInvalidNameText = "שם קובץ לא חוקי";
constexpr const char* kOutsideListsText = "יש לבחור רשימה בתיקיית הרשימות Wlist/Portfolio2010";
constexpr const char* kNotAListText = "הקובץ שנבחר אינו רשימת מעקב";
constexpr const char* kListChangedText = "הרשימה השתנתה מאז שהוצגה והפעולה לא בוצעה, יש לרענן את הרשימה ולנסות שוב";
constexpr const char* kListChangedEnglishText =
    "The list has changed since it was shown and nothing was done; refresh the list and try again";

// One mutex per list file for the life of the process. Keys ignore ASCII case,
// since two spellings of a name may open the same file (ResolvePath).
std::mutex& ListMutex(const std::string& path) {
    static std::mutex mapMutex;
    static std::map<std::string, std::mutex> mutexes;  // nodes never move
    std::string key = std::filesystem::path(path).lexically_normal().string();
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::lock_guard lock(mapMutex);
    return mutexes[key];
}

// Remarks are stored without "%" and with "\" in place of "|", whatever the
// command that filled them.
void CleanRemark(ShortStr<150>& remark) {
    std::string bytes = remark.raw();
    std::erase(bytes, '%');
    std::replace(bytes.begin(), bytes.end(), '|', '\\');
    remark.setRaw(bytes);
}

// The largest IdCode + 1. A damaged file may hold the largest int32; then the
// smallest positive id not in use keeps the ids unique.
std::int32_t NextId(const std::vector<PortfolioRecord>& records) {
    std::int32_t largest = 0;
    for (const auto& r : records) largest = std::max(largest, static_cast<std::int32_t>(r.IdCode));
    if (largest < std::numeric_limits<std::int32_t>::max()) return largest + 1;
    std::vector<std::int32_t> used;
    for (const auto& r : records)
        if (r.IdCode > 0) used.push_back(+r.IdCode);
    std::sort(used.begin(), used.end());
    std::int32_t id = 1;
    for (const std::int32_t u : used) {
        if (u > id) break;
        if (u == id) ++id;
    }
    return id;
}

bool SameRecord(const PortfolioRecord& a, const PortfolioRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The keys with a record that FindListRecordKey cannot place in records.
template <class Keys, class KeyOf>
std::size_t UnplacedKeys(const std::vector<PortfolioRecord>& records, const Keys& keys, KeyOf keyOf) {
    std::size_t unplaced = 0;
    for (const auto& k : keys)
        if (NamesRecord(keyOf(k)) && !FindListRecordKey(records, keyOf(k))) ++unplaced;
    return unplaced;
}

// Told once per command, after the list's lock is released: the window layer may
// wait for the GUI thread, which may itself be waiting for this list.
void SayListChangedWhen(std::size_t unplaced, const Status& status) {
    if (unplaced > 0 && status.ok()) NotifyUser(ListChangedText());
}

// Reads the list under its mutex, lets change() keep (true) or drop (false) and
// edit each record (given also its position in the file, when it takes one), and
// replaces the file when anything changed. prepare() sees the records as read
// first.
template <class Change, class Prepare = void (*)(const std::vector<PortfolioRecord>&)>
Status RewriteList(const std::string& listName, const char* what, Change change,
                   Prepare prepare = [](const std::vector<PortfolioRecord>&) {}) {
    if (listName.empty()) return {};
    const auto path = ListFilePath(listName);
    if (!path) return Error{path.error()};
    Status status;
    {
        std::lock_guard lock(ListMutex(*path));
        const auto records = ReadRecords<PortfolioRecord>(*path);
        if (records.empty()) return {};
        prepare(records);
        std::vector<PortfolioRecord> kept;
        kept.reserve(records.size());
        bool changed = false;
        for (std::size_t at = 0; at < records.size(); ++at) {
            PortfolioRecord r = records[at];
            const PortfolioRecord before = r;
            bool keep = false;
            if constexpr (std::is_invocable_v<Change&, PortfolioRecord&, std::size_t>)
                keep = change(r, at);
            else
                keep = change(r);
            if (!keep) {
                changed = true;
                continue;
            }
            if (std::memcmp(&before, &r, sizeof r) != 0) changed = true;
            kept.push_back(r);
        }
        if (changed) {
            SaveFile file(*path);
            file.write(std::string_view(reinterpret_cast<const char*>(kept.data()), kept.size() * sizeof(PortfolioRecord)));
            if (WatchListRewriteHook) WatchListRewriteHook(file.tempPath());
            status = file.commit();
            if (!status) WriteUpdateLog(std::string(what) + ": " + status.error());
        }
    }
    WatchListsChanged = 1;
    return status;
}

}  // namespace

void CleanListRecord(PortfolioRecord& record) {
    CleanRemark(record.Remark);
    CleanRemark(record.Remark2);
    record.Reserved = 0;
}

std::string WatchListFolder() { return WlistFolder + "Portfolio2010/"; }

Result<std::string> ListFilePath(const std::string& listName) {
    if (!IsPlainFileName(listName)) return Error{kInvalidNameText};
    std::string name = listName;
    std::replace(name.begin(), name.end(), '.', '_');
    // An existing case variant of the folder ("WList/" from a Windows tree) holds
    // the new lists too.
    const std::string folder = ResolvePath(WlistFolder + "Portfolio2010") + "/";
    std::string path = folder + name;
    if (!IsInsideFolder(folder, path)) return Error{kInvalidNameText};
    return path;
}

Result<std::string> ListNameOfChosenFile(const std::string& path) {
    namespace fs = std::filesystem;
    const auto normal = [](std::string folder, bool& failed) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        std::error_code ec;
        fs::path out = fs::weakly_canonical(ResolvePath(folder), ec);
        failed = failed || ec;
        return out;
    };
    bool failed = false;
    const fs::path folder = normal(WlistFolder + "Portfolio2010", failed);
    const fs::path chosen = normal(FolderOf(path), failed);
    if (failed || folder != chosen) return Error{kOutsideListsText};
    const std::string name = BaseName(path);
    const auto file = ListFilePath(name);
    if (!file) return Error{file.error()};
    // The file the record goes to must be a list: new, or whole records long.
    const std::int64_t size = FileSize(*file);
    if (size > 0 && size % static_cast<std::int64_t>(sizeof(PortfolioRecord)) != 0) return Error{kNotAListText};
    return name;
}

// The rules of an add:
// - the imported chart (not a real security) and intraday charts are refused,
//   with a message when showMessages is set; number 0 is ignored silently;
// - a name is refused when it is not a plain file name; a "." in it becomes "_",
//   and with showMessages the user is told the name the list is saved under;
// - "%" is removed from both remarks and "|" becomes "\";
// - a missing or empty file is written anew with the entry alone, IdCode 1;
// - ReplaceById with a row overwrites in place the record the row names (a list
//   may hold an id twice: the row's own record), and writes nothing, telling the
//   user the list changed, when the row names none; without a row it overwrites
//   the first record with the entry's IdCode, or, when none has it, falls back to
//   Append; Append writes the entry at the end with the largest IdCode + 1;
// - WatchListsChanged := changedValue;
// - after an append that leaves more than 150 records, a warning (the record
//   stays written).
namespace {

// AddToWatchList's work: the id the entry was written with, nullopt when nothing was
// written (a record without an id is written with its id 0).
std::optional<std::int32_t> WriteListEntry(const std::string& listName, WatchListAddMode mode, PortfolioRecord entry,
                                           std::uint8_t changedValue, bool showMessages,
                                           const std::optional<ListRecordKey>& row) {
    if (listName.empty()) return std::nullopt;
    const auto say = [showMessages](const std::string& text) {
        if (showMessages) NotifyUser(text);
    };
    if (entry.TheNrNum == kImportedChartNumber) {
        say(kNotInSystemText);
        return std::nullopt;
    }
    if (entry.TheNrNum == 0) return std::nullopt;
    if (entry.TheNrNum >= kFirstIntradayChartNumber) {
        say(kIntradayText);
        return std::nullopt;
    }
    const auto path = ListFilePath(listName);
    if (!path) {
        say(path.error());
        return std::nullopt;
    }
    if (listName.find('.') != std::string::npos) {
        say(kNoDotText);
        say(BaseName(*path) + kSavedAsText);
    }
    CleanListRecord(entry);

    const bool byRow = mode == WatchListAddMode::ReplaceById && row;
    bool written = false, rowGone = false;
    std::size_t countAfterAppend = 0;
    {
        std::lock_guard lock(ListMutex(*path));
        const auto records = ReadRecords<PortfolioRecord>(*path);
        const std::optional<std::size_t> rowAt = byRow ? FindListRecordKey(records, *row) : std::nullopt;
        if (byRow && !rowAt) {
            rowGone = true;
        } else if (records.empty()) {
            entry.IdCode = 1;
            MakeFolders(WatchListFolder());
            const Status status = WriteRecord(*path, entry);
            written = status.ok();
            if (!written) WriteUpdateLog("AddToWatchList: " + status.error());
        } else {
            std::optional<std::size_t> at = rowAt;
            if (mode == WatchListAddMode::ReplaceById && !byRow) {
                const auto it = std::find_if(records.begin(), records.end(),
                                             [&](const PortfolioRecord& r) { return r.IdCode == entry.IdCode; });
                if (it != records.end()) at = static_cast<std::size_t>(it - records.begin());
            }
            if (at) {
                written = WriteRecordAt(*path, static_cast<std::int64_t>(*at), entry);
            } else {
                entry.IdCode = NextId(records);
                written = AppendRecord(*path, entry);
                if (written) countAfterAppend = records.size() + 1;
            }
            if (!written) WriteUpdateLog("AddToWatchList: cannot write " + *path);
        }
    }
    if (rowGone) {
        NotifyUser(ListChangedText());
        return std::nullopt;
    }
    WatchListsChanged = changedValue;
    // Shown after the lock is released: the window layer may wait for the GUI
    // thread, which may itself be waiting for this list.
    if (countAfterAppend > static_cast<std::size_t>(kWatchListWarnCount)) say(kTooManyText);
    if (!written) return std::nullopt;
    return +entry.IdCode;
}

}  // namespace

std::int32_t AddToWatchList(const std::string& listName, WatchListAddMode mode, PortfolioRecord entry,
                            std::uint8_t changedValue, bool showMessages, const std::optional<ListRecordKey>& row) {
    return WriteListEntry(listName, mode, entry, changedValue, showMessages, row).value_or(0);
}

bool ReplaceWatchListRecordAt(const std::string& listName, const ListRecordKey& row, const PortfolioRecord& entry,
                              std::uint8_t changedValue, bool showMessages) {
    return WriteListEntry(listName, WatchListAddMode::ReplaceById, entry, changedValue, showMessages, row).has_value();
}

bool ReadWatchListRecord(const std::string& listName, int n, PortfolioRecord& record) {
    if (listName.empty()) return false;
    const auto path = ListFilePath(listName);
    if (!path) return false;
    std::lock_guard lock(ListMutex(*path));
    const std::int64_t count = CountRecords<PortfolioRecord>(*path);
    std::optional<PortfolioRecord> found;
    if (count > 0) found = ReadRecordAt<PortfolioRecord>(*path, std::clamp<std::int64_t>(n, 1, count) - 1);
    record = found.value_or(PortfolioRecord{});
    return found.has_value();
}

bool FindWatchListRecord(const std::string& listName, std::int32_t id, PortfolioRecord& record) {
    if (listName.empty()) return false;
    const auto path = ListFilePath(listName);
    if (!path) return false;
    std::lock_guard lock(ListMutex(*path));
    const auto records = ReadRecords<PortfolioRecord>(*path);
    if (records.empty()) {
        record = PortfolioRecord{};
        return false;
    }
    const auto it =
        std::find_if(records.begin(), records.end(), [id](const PortfolioRecord& r) { return r.IdCode == id; });
    if (it == records.end()) return false;
    record = *it;
    return true;
}

bool NamesRecord(const ListRecordKey& key) { return !SameRecord(key.Record, PortfolioRecord{}); }

std::optional<std::size_t> FindListRecordKey(const std::vector<PortfolioRecord>& records, const ListRecordKey& key) {
    if (!NamesRecord(key)) return std::nullopt;
    if (key.Position && *key.Position < records.size() && SameRecord(records[*key.Position], key.Record))
        return key.Position;
    std::optional<std::size_t> only;
    for (std::size_t at = 0; at < records.size(); ++at) {
        if (!SameRecord(records[at], key.Record)) continue;
        if (only) return std::nullopt;
        only = at;
    }
    return only;
}

std::string ListChangedText() { return Settings.Language == 'H' ? kListChangedText : kListChangedEnglishText; }

bool ReadWatchListRecordAt(const std::string& listName, const ListRecordKey& key, PortfolioRecord& record) {
    if (listName.empty()) return false;
    const auto path = ListFilePath(listName);
    if (!path) return false;
    std::lock_guard lock(ListMutex(*path));
    const auto records = ReadRecords<PortfolioRecord>(*path);
    const std::optional<std::size_t> at = FindListRecordKey(records, key);
    if (!at) return false;
    record = records[*at];
    return true;
}

int CountWatchListRecords(const std::string& listName) {
    if (listName.empty()) return 0;
    const auto path = ListFilePath(listName);
    if (!path) return 0;
    std::lock_guard lock(ListMutex(*path));
    return static_cast<int>(
        std::min<std::int64_t>(CountRecords<PortfolioRecord>(*path), std::numeric_limits<int>::max()));
}

std::vector<PortfolioRecord> ReadWatchList(const std::string& listName) {
    if (listName.empty()) return {};
    const auto path = ListFilePath(listName);
    if (!path) return {};
    std::lock_guard lock(ListMutex(*path));
    return ReadRecords<PortfolioRecord>(*path);
}

Status DeleteWatchListRecord(const std::string& listName, std::int32_t id) {
    return RewriteList(listName, "DeleteWatchListRecord", [id](PortfolioRecord& r) { return r.IdCode != id; });
}

Status DeleteWatchListRecords(const std::string& listName, const std::vector<std::int32_t>& ids) {
    if (ids.empty()) return {};
    std::vector<std::int32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    return RewriteList(listName, "DeleteWatchListRecords", [&sorted](PortfolioRecord& r) {
        return !std::binary_search(sorted.begin(), sorted.end(), +r.IdCode);
    });
}

Status DeleteWatchListRecordsAt(const std::string& listName, const std::vector<ListRecordKey>& keys) {
    if (keys.empty() || listName.empty()) return {};
    const auto itself = [](const ListRecordKey& k) -> const ListRecordKey& { return k; };
    // The keys are resolved against the file as the rewrite reads it; a missing or
    // empty file places none.
    std::vector<bool> doomed;
    std::size_t unplaced = UnplacedKeys({}, keys, itself);
    const Status status = RewriteList(
        listName, "DeleteWatchListRecordsAt",
        [&doomed](PortfolioRecord&, std::size_t at) { return !doomed[at]; },
        [&](const std::vector<PortfolioRecord>& records) {
            doomed.assign(records.size(), false);
            unplaced = UnplacedKeys(records, keys, itself);
            for (const ListRecordKey& key : keys)
                if (const auto at = FindListRecordKey(records, key)) doomed[*at] = true;
        });
    SayListChangedWhen(unplaced, status);
    return status;
}

Status UpdateWatchListRecords(const std::string& listName, const std::vector<ListRecordAt>& records) {
    if (records.empty() || listName.empty()) return {};
    const auto rowOf = [](const ListRecordAt& r) -> const ListRecordKey& { return r.Row; };
    std::map<std::size_t, const PortfolioRecord*> byPosition;
    std::size_t unplaced = UnplacedKeys({}, records, rowOf);
    const Status status = RewriteList(
        listName, "UpdateWatchListRecords",
        [&byPosition](PortfolioRecord& r, std::size_t at) {
            if (const auto it = byPosition.find(at); it != byPosition.end()) r = *it->second;
            return true;
        },
        [&](const std::vector<PortfolioRecord>& read) {
            unplaced = UnplacedKeys(read, records, rowOf);
            for (const ListRecordAt& r : records)
                if (const auto at = FindListRecordKey(read, r.Row)) byPosition.emplace(*at, &r.Record);
        });
    SayListChangedWhen(unplaced, status);
    return status;
}

Status WriteWatchList(const std::string& listName, const std::vector<PortfolioRecord>& records) {
    const auto path = ListFilePath(listName);
    if (!path) return Error{path.error()};
    MakeFolders(FolderOf(*path));
    Status status;
    {
        std::lock_guard lock(ListMutex(*path));
        SaveFile file(*path);
        file.write(std::string_view(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(PortfolioRecord)));
        status = file.commit();
    }
    if (!status) WriteUpdateLog("WriteWatchList: " + status.error());
    WatchListsChanged = 1;
    return status;
}

Status ClearWatchListAlerts(const std::string& listName) {
    return RewriteList(listName, "ClearWatchListAlerts", [](PortfolioRecord& r) {
        r.Top_Limit = 0;
        r.Bot_Limit = 0;
        return true;
    });
}

void SetRecordAlerts(PortfolioRecord& record, std::int32_t number, double upper, double lower) {
    if (record.TheNrNum != number) return;
    record.Top_Limit = upper;
    record.Bot_Limit = lower;
}

Status SetWatchListAlerts(const std::string& listName, std::int32_t number, double upper, double lower) {
    return RewriteList(listName, "SetWatchListAlerts", [&](PortfolioRecord& r) {
        SetRecordAlerts(r, number, upper, lower);
        return true;
    });
}

Result<int> ReplaceWatchList(const std::string& listName, std::vector<PortfolioRecord> records,
                             std::uint8_t changedValue) {
    std::erase_if(records, [](const PortfolioRecord& r) {
        return r.TheNrNum == 0 || r.TheNrNum == kImportedChartNumber || r.TheNrNum >= kFirstIntradayChartNumber;
    });
    if (records.empty()) return 0;
    std::int32_t id = 0;
    for (PortfolioRecord& r : records) {
        r.IdCode = ++id;
        CleanListRecord(r);
    }
    if (const Status status = WriteWatchList(listName, records); !status) return Error{status.error()};
    WatchListsChanged = changedValue;
    return static_cast<int>(records.size());
}

}  // namespace kvt
