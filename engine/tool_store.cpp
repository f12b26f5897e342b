/*
 * Keeps a chart's drawing tools as fixed-size records in a file and offers appending, reading by
 * number, removal, filtered deletion and in-place update. ToolFileName turns security, period and
 * slot into a path; an empty path means the chart has no file, which callers turn into a failure,
 * an empty result or no work. Appends go through AppendRecordTo, while deletions read the whole
 * file, drop records and hand the rest to RewriteToolFile. No records are cached between calls,
 * but paths and the note code page follow the global settings at the moment of the call, so
 * changing a setting can lead the same chart to another file.
 */
#include "engine/tool_store.h"

#include <cmath>
#include <utility>

#include "database/globals.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "platform/sys/cp1251.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/save_file.h"

namespace kvt {

namespace {

// The number of the imported CSV chart.
constexpr std::int32_t kImportedChartNumber = 1111111;

// The setting is read anew on each call and a record stores no code page, so a note must be
// decoded under the same setting it was encoded with.
bool RussianNotes() { return Settings.RussianLabels == 10.0; }

// The view points into the record's own bytes, so it must not outlive the record or a change of
// its tag.
std::string_view TagOf(const ChartToolRecord& r) { return std::string_view(r.Tag.data, r.Tag.size()); }

// The configuration character as it ends the file name; "" for the first one.
std::string SlotSuffix(char slot) {
    // Any character outside these two ranges gives no suffix and so shares the first
    // configuration's file: '2' ends the name in ".lin2", while 0 and '1' both end it in ".lin".
    if ((slot >= '2' && slot <= '9') || (slot >= 'A' && slot <= 'F')) return std::string(1, slot);
    return {};
}

// Replaces the file with the kept records through a temp file beside it, or removes
// it when nothing is kept.
Status RewriteToolFile(const std::string& path, const std::vector<ChartToolRecord>& kept) {
    if (kept.empty()) {
        // A failed removal still counts as success when the file is already gone, because the
        // wanted end state is reached.
        if (RemoveFile(path) || !FileExists(path)) return {};
        return Error{"cannot remove " + path};
    }
    SaveFile file(path);
    // The records lie back to back in the vector and the struct is packed, so they go out as one
    // block in file layout: three kept records make 984 bytes.
    file.write(std::string_view(reinterpret_cast<const char*>(kept.data()), kept.size() * sizeof(ChartToolRecord)));
    if (ToolFileRewriteHook) ToolFileRewriteHook(file.tempPath());
    return file.commit();
}

// Rewrites the file without the records the predicate picks; nothing happens when
// none is picked (or the file is missing or empty).
template <class Pred>
Status RemoveRecordsWhere(const SecurityRecord& s, char periodLetter, char slot, Pred remove) {
    const std::string path = ToolFileName(s, periodLetter, slot);
    if (path.empty()) return {};
    const std::vector<ChartToolRecord> records = ReadRecords<ChartToolRecord>(path);
    std::vector<ChartToolRecord> kept;
    kept.reserve(records.size());
    for (const ChartToolRecord& r : records)
        if (!remove(r)) kept.push_back(r);
    // Equal sizes mean the predicate picked nothing. A missing or empty file also ends here, as 0
    // equals 0, so it never reaches the branch of RewriteToolFile that removes the file.
    if (kept.size() == records.size()) return {};
    return RewriteToolFile(path, kept);
}

// Appends one record after the last whole one, creating the folder and the file.
bool AppendRecordTo(const std::string& path, const ChartToolRecord& record) {
    // An empty path is refused before any folder is made, which lets callers pass the result of
    // ToolFileName straight in.
    if (path.empty() || !MakeFolders(FolderOf(path))) return false;
    return AppendRecord(path, record);
}

// A record of the fields every append takes; the texts empty, the extras 0.
ChartToolRecord MakeRecord(std::int32_t offset1, std::int32_t offset2, TColor color, TDateTime date1,
                           TDateTime date2, double price1, double price2, std::uint8_t kind, std::string_view tag) {
    // The empty braces zero the numeric fields, so Extra1 and Extra2 are 0 unless the caller sets
    // them afterwards.
    ChartToolRecord r{};
    r.Date1 = date1;
    r.Date2 = date2;
    r.Offset1 = offset1;
    r.Offset2 = offset2;
    r.Price1 = price1;
    r.Price2 = price2;
    r.Color = color;
    r.Tag.set(tag);
    r.Kind = kind;
    r.Text.clear();
    return r;
}

}  // namespace

// Only the dates decide, not Kind or the prices, so a record of any kind with both dates 0 is
// treated as a level by the duplicate check and the deletions.
bool IsHorizontalLevel(const ChartToolRecord& r) { return r.Date1 == 0 && r.Date2 == 0; }

bool IsLineTag(const ChartToolRecord& r) {
    const std::string_view tag = TagOf(r);
    return tag.empty() || tag == "P%" || tag == "LOCK" || tag.starts_with("FIB");
}

bool IsTextLabel(const ChartToolRecord& r) {
    const std::string_view tag = TagOf(r);
    return (r.Kind == kToolLine || r.Kind == kToolExtendedLine) && !tag.empty() && tag != "P%" && tag != "LOCK";
}

bool IsFiniteRecord(const ChartToolRecord& r) {
    // NaN and both infinities fail the test, and one such value rejects the whole record. The
    // integer and text fields are not examined.
    for (const double v : {r.Date1, r.Date2, r.Price1, r.Price2, r.Extra1, r.Extra2})
        if (!std::isfinite(v)) return false;
    return true;
}

void NormalizeTool(ChartToolRecord& r) {
    const bool pointKind = r.Kind == kToolLine || r.Kind == kToolExtendedLine || r.Kind == kToolFibRetracement;
    // Equal dates leave the record alone. A kind 0 line from day 45010 to day 45003 is exchanged
    // when its tag is "LOCK", but keeps its order when the tag is a label such as "Top".
    if (!pointKind || !(r.Date1 > r.Date2) || !IsLineTag(r)) return;
    std::swap(r.Date1, r.Date2);
    // Offsets and prices travel with their dates, so each point stays whole. Color, texts and
    // extras are left as they are.
    std::swap(r.Offset1, r.Offset2);
    std::swap(r.Price1, r.Price2);
}

std::string EncodeNoteText(std::string_view utf8) { return RussianNotes() ? Utf8ToCp1251(utf8) : Utf8ToCp1255(utf8); }

std::string DecodeNoteText(const ChartToolRecord& r) {
    const std::string raw = r.Text.raw();
    return RussianNotes() ? Cp1251ToUtf8(raw) : Cp1255ToUtf8(raw);
}

std::string ToolFileName(const SecurityRecord& Security, char PeriodLetter, char Slot) {
    const std::int32_t number = Security.Number;
    const std::string slot = SlotSuffix(Slot);
    const bool separate = Settings.SeparateIntradayLines != 0;
    std::string relative;
    // Intraday names use the plain number without padding: number 1234 at 5 minutes gives "1234_5"
    // with separate lines and "1234_I" without, where all its minute charts share one file.
    if (Security.Group == 7) {
        const std::int32_t minutes = Security.IndexCode;
        relative = IntToStr(number) + (separate ? "_" + IntToStr(minutes) : std::string("_I"));
    } else if (separate) {
        relative = PadNumber8(number);
        // Any other period letter adds nothing, so such charts use the bare padded number. Without
        // separate lines the letter is ignored and all these periods share a file.
        if (PeriodLetter == 'W' || PeriodLetter == 'M' || PeriodLetter == 'Q' || PeriodLetter == 'Y')
            relative += std::string("_") + PeriodLetter;
    } else if (number == kImportedChartNumber) {
        // The symbol was typed by the user: it names a file inside the folder, nothing else.
        const std::string symbol = SafeFileName(Security.Symbol.str());
        if (symbol.empty()) return {};
        relative = "YAHOO/" + symbol;
    } else {
        relative = PadNumber8(number);
    }
    // No separator is inserted after DataFolder, so it must already end with one. A weekly chart
    // in slot '2' with separate lines ends in "_W.lin2".
    return DataFolder + "NLINES/" + relative + ".lin" + slot;
}

Status CreateToolFile(const SecurityRecord& Security, char PeriodLetter, char Slot) {
    const std::string path = ToolFileName(Security, PeriodLetter, Slot);
    if (path.empty()) return Error{"no tool file for this chart"};
    if (!MakeFolders(FolderOf(path))) return Error{"cannot create " + FolderOf(path)};
    // A file left empty here stays in place through the filtered deletions, since they return
    // early when no record is picked, and ToolFileExists keeps answering true for it.
    return WriteFileAtomic(path, {});
}

bool ToolFileExists(const SecurityRecord& Security, char PeriodLetter, char Slot) {
    const std::string path = ToolFileName(Security, PeriodLetter, Slot);
    return !path.empty() && FileExists(path);
}

std::vector<ChartToolRecord> ReadToolFile(const SecurityRecord& Security, char PeriodLetter, char Slot) {
    const std::string path = ToolFileName(Security, PeriodLetter, Slot);
    if (path.empty()) return {};
    return ReadRecords<ChartToolRecord>(path);
}

bool AppendTool(std::int32_t Offset1, std::int32_t Offset2, TColor Color, TDateTime Date1, TDateTime Date2,
                double Price1, double Price2, double Extra1, std::string_view Tag, std::string_view Text,
                const SecurityRecord& Security, std::uint8_t LeftFlag, std::uint8_t Kind, char PeriodLetter,
                char Slot, double Extra2) {
    const std::string path = ToolFileName(Security, PeriodLetter, Slot);
    if (path.empty()) return false;

    ChartToolRecord r = MakeRecord(Offset1, Offset2, Color, Date1, Date2, Price1, Price2, Kind, Tag);
    r.Text.set(Text);
    r.Extra1 = Extra1;
    r.Extra2 = Extra2;

    // A level already stored at these prices and level kinds is not stored twice:
    // neither the user's nor the automatic ones that every click on the levels
    // command appends again.
    if (IsHorizontalLevel(r)) {
        // Prices are compared exactly, and color, kind, texts and extras are ignored: the same
        // level in another color is still refused, while one with another level kind is stored.
        for (const ChartToolRecord& stored : ReadRecords<ChartToolRecord>(path))
            if (IsHorizontalLevel(stored) && stored.Offset1 == r.Offset1 && stored.Offset2 == r.Offset2 &&
                stored.Price1 == r.Price1 && stored.Price2 == r.Price2)
                return false;
    }
    if (r.Kind == kToolFibRetracement && r.Tag.empty()) r.Tag.set(Settings.FibFullLevels ? "FIB1111" : "FIB1000");
    // This must come before NormalizeTool, which exchanges the points and so erases the drawing
    // direction. A ruler from day 45010 back to 45003 gets "LEFT" here and is then stored as 45003
    // to 45010. Any Text the caller passed is overwritten.
    if (TagOf(r) == "P%" && (r.Date1 > r.Date2 || LeftFlag != 0)) r.Text.set("LEFT");
    NormalizeTool(r);
    return AppendRecordTo(path, r);
}

bool AppendTextNote(std::int32_t Offset1, TColor Color, std::string_view Text, TDateTime Date1, double Price1,
                    const SecurityRecord& Security, double Extra1, double Extra2, char PeriodLetter, char Slot) {
    ChartToolRecord r = MakeRecord(Offset1, 0, Color, Date1, 0, Price1, 0, kToolTextNote, "");
    // The bytes are already in the note's code page, so they are stored raw rather than through
    // set, which takes UTF-8.
    r.Text.setRaw(EncodeNoteText(Text));
    r.Extra1 = Extra1;
    r.Extra2 = Extra2;
    return AppendRecordTo(ToolFileName(Security, PeriodLetter, Slot), r);
}

bool AppendTaggedTool(std::int32_t Offset1, std::int32_t Offset2, TColor Color, TDateTime Date1, TDateTime Date2,
                      double Price1, double Price2, const SecurityRecord& Security, std::uint8_t Kind,
                      char PeriodLetter, char Slot, std::string_view Tag) {
    // The points are stored in the given order; ReadToolAt and RemoveToolAt put them in date order
    // on the way out where NormalizeTool applies.
    return AppendRecordTo(ToolFileName(Security, PeriodLetter, Slot),
                          MakeRecord(Offset1, Offset2, Color, Date1, Date2, Price1, Price2, Kind, Tag));
}

bool AppendToolRecord(const ChartToolRecord& Record, const SecurityRecord& Security, char PeriodLetter, char Slot) {
    return AppendRecordTo(ToolFileName(Security, PeriodLetter, Slot), Record);
}

bool ReadToolAt(int Number, const SecurityRecord& Security, char PeriodLetter, char Slot, ChartToolRecord& Record) {
    const std::string path = ToolFileName(Security, PeriodLetter, Slot);
    if (path.empty() || Number < 1) return false;
    // Numbers count from 1 and file positions from 0, so Number 1 reads position 0. Normalising
    // afterwards changes the caller's copy, not the file.
    const auto record = ReadRecordAt<ChartToolRecord>(path, Number - 1);
    if (!record) return false;
    Record = *record;
    NormalizeTool(Record);
    return true;
}

bool RemoveToolAt(int Number, const SecurityRecord& Security, char PeriodLetter, char Slot,
                  ChartToolRecord& Record) {
    const std::string path = ToolFileName(Security, PeriodLetter, Slot);
    if (path.empty() || Number < 1) return false;
    std::vector<ChartToolRecord> records = ReadRecords<ChartToolRecord>(path);
    if (static_cast<std::size_t>(Number) > records.size()) return false;
    const ChartToolRecord removed = records[static_cast<std::size_t>(Number) - 1];
    // Later records move down by one: after removing number 2 of four, the old number 3 is number
    // 2. Numbers a caller holds from before the call must be adjusted.
    records.erase(records.begin() + (Number - 1));
    if (!RewriteToolFile(path, records)) return false;
    // Record is assigned only after the rewrite succeeded, so a failure leaves the caller's record
    // untouched.
    Record = removed;
    NormalizeTool(Record);
    return true;
}

Status DeleteLevelsOrLines(const SecurityRecord& Security, char PeriodLetter, char Slot, Choice What) {
    return RemoveRecordsWhere(Security, PeriodLetter, Slot, [What](const ChartToolRecord& r) {
        const bool level = IsHorizontalLevel(r);
        switch (What) {
            case Choice::AllLevels: return level;
            case Choice::PivotLevels: return level && r.Offset1 == 1 && r.Offset2 == 1;
            case Choice::SrLevels: return level && r.Offset1 == 2 && r.Offset2 == 2;
            // This covers far more than kind 0: Gann tools, marks, cycles, time zones and text
            // notes go too, provided they are not levels.
            case Choice::Lines: return !level && r.Kind != kToolFibRetracement && r.Kind != kToolFibFan;
        }
        return false;
    });
}

Status DeleteVerticalLines(const SecurityRecord& Security, char PeriodLetter, char Slot) {
    // Kind and dates are not checked, so any record with both prices 0 is removed, whatever tool
    // wrote it.
    return RemoveRecordsWhere(Security, PeriodLetter, Slot,
                              [](const ChartToolRecord& r) { return r.Price1 == 0 && r.Price2 == 0; });
}

Status DeleteToolsByCategory(const SecurityRecord& Security, char PeriodLetter, char Slot, int Category) {
    return RemoveRecordsWhere(Security, PeriodLetter, Slot, [Category](const ChartToolRecord& r) {
        const int k = r.Kind;
        switch (Category) {
            // Categories overlap: fans also fall under 5 and cycles under 9.
            case 1: return k == kToolFibRetracement || k == kToolFibFan || k == kToolCycles;
            // The range test relies on the Gann kinds 22 to 26 staying consecutive.
            case 2: return k >= kToolGannBox && k <= kToolGannFanDown;
            case 3: return TagOf(r) == "P%";
            case 4: return k == kToolText || k == kToolTextNote;
            case 5: return k == kToolFibFan;
            case 6: return k == kToolFibZonesBars || k == kToolFibZonesDays;
            case 7: return k >= 8 && k <= 19;
            case 8: return IsTextLabel(r);
            case 9: return k == kToolCycles;
            default: return false;
        }
    });
}

int UpdateFibTool(std::int32_t Offset1, std::int32_t Offset2, const SecurityRecord& Security, TDateTime Date1,
                  TDateTime Date2, double Price1, double Price2, char PeriodLetter, char Slot, double NewExtra2,
                  std::string_view NewTag) {
    const std::string path = ToolFileName(Security, PeriodLetter, Slot);
    if (path.empty()) return 0;
    const std::vector<ChartToolRecord> records = ReadRecords<ChartToolRecord>(path);
    int changed = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        ChartToolRecord r = records[i];
        // The match is exact, doubles included, and against the stored point order, so the caller
        // must pass the values as they are in the file.
        if (r.Kind != kToolFibRetracement || r.Offset1 != Offset1 || r.Offset2 != Offset2 || r.Date1 != Date1 ||
            r.Date2 != Date2 || r.Price1 != Price1 || r.Price2 != Price2)
            continue;
        if (NewExtra2 != 0) r.Extra2 = NewExtra2;
        if (!NewTag.empty()) r.Tag.set(NewTag);
        // The record is overwritten at its own position, so numbering stays the same. A failed
        // write is left out of the count and the loop goes on.
        if (WriteRecordAt(path, static_cast<std::int64_t>(i), r)) ++changed;
    }
    return changed;
}

}  // namespace kvt
