/*
 * Reads the day's five event files into one table of limited size and searches the slots of a
 * record for an event. Records are copied byte for byte, so the layout of IntradayEventRecord has
 * to equal that of the file. A match hands back the slot's code and four values as one text, which
 * later code can split at the bars.
 */
#include "scanner/intraday_events.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "database/dates.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"

namespace kvt {

std::string IntradayEventFileName(TDateTime day, int file) {
    return EventFileName(day, "sc" + std::to_string(file));
}

void LoadIntradayEventFile(IntradayEventTable& table, const std::string& fileName) {
    if (table.count() >= kIntradayEventCapacity) return;
    const auto bytes = ReadWholeFile(fileName);
    if (!bytes) return;
    const std::size_t records = bytes->size() / sizeof(IntradayEventRecord);
    const std::size_t room = static_cast<std::size_t>(kIntradayEventCapacity - table.count());
    // With 2400 records in the table and 300 in the file, room is 100, so 100 are kept and the
    // note says 100 of 300.
    const std::size_t kept = std::min(records, room);
    const std::size_t at = table.Records.size();
    table.Records.resize(at + kept);
    // With nothing to copy, at equals the size of the vector and must not be used as an index.
    if (kept) std::memcpy(&table.Records[at], bytes->data(), kept * sizeof(IntradayEventRecord));
    if (bytes->size() % sizeof(IntradayEventRecord) != 0)
        table.LoadNotes.push_back(BaseName(fileName) + ": a partial record at the end was left out");
    if (kept < records)
        table.LoadNotes.push_back(BaseName(fileName) + ": " + IntToStr(static_cast<std::int64_t>(kept)) + " of " +
                                  IntToStr(static_cast<std::int64_t>(records)) + " records kept, the table is full at " +
                                  IntToStr(kIntradayEventCapacity));
}

void LoadIntradayEventFiles(IntradayEventTable& table, TDateTime day) {
    table.Records.clear();
    table.LoadNotes.clear();
    table.Records.reserve(kIntradayEventCapacity);
    // When space runs out, the records of the later files are the ones lost.
    for (int file = 0; file <= 4; ++file) LoadIntradayEventFile(table, IntradayEventFileName(day, file));
}

std::string FormatDetailsValue(double value) {
    if (!std::isfinite(value) || std::fabs(value) < 1e-20) return "0";
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // 123.456 has exponent 2 and gets 12 decimals, 0.05 has exponent -2 and gets 16. From exponent
    // 14 on there are none.
    const int decimals = std::max(0, 14 - exponent);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Without a point the zeros at the end belong to the number, as in 1000000000000000, and must
    // stay.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

namespace {

// The values are indexed by value first and slot second. A slot gives a text such as
// "223|101.5|0|0|0".
std::string SlotDetails(const IntradayEventRecord& record, int slot) {
    std::int32_t code;
    std::memcpy(&code, &record.EventCodes[slot], sizeof code);
    std::string details = IntToStr(code);
    for (int k = 0; k < 4; ++k) {
        double value;
        std::memcpy(&value, &record.SlotValues[k][slot], sizeof value);
        details += "|" + FormatDetailsValue(value);
    }
    return details;
}

// Copied with memcpy because a field of a packed record may not be aligned for direct access.
std::int32_t SlotCode(const IntradayEventRecord& record, int slot) {
    std::int32_t code;
    std::memcpy(&code, &record.EventCodes[slot], sizeof code);
    return code;
}

}  // namespace

bool MatchIntradayEvent(const IntradayEventRecord& record, std::int32_t code, char letter, std::string& details) {
    for (int slot = 0; slot < 8; ++slot)
        if (SlotCode(record, slot) == code && record.EventLetters[slot] == letter) {
            details = SlotDetails(record, slot);
            return true;
        }
    // Callers reuse the string, so details of an earlier match must not survive a miss.
    details.clear();
    return false;
}

// low has to be above 0, because a returned 0 means that no slot matched.
std::int32_t MatchIntradayEventRange(const IntradayEventRecord& record, std::int32_t low, std::int32_t high,
                                     char letter, std::string& details) {
    for (int slot = 0; slot < 8; ++slot) {
        const std::int32_t code = SlotCode(record, slot);
        if (code >= low && code <= high && record.EventLetters[slot] == letter) {
            details = SlotDetails(record, slot);
            return code;
        }
    }
    details.clear();
    return 0;
}

}  // namespace kvt
