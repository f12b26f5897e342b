#include "database/event_records.h"

#include <cstring>

#include "database/dates.h"
#include "database/globals.h"
#include "platform/sys/record_file.h"

namespace kvt {

std::string DayStatsFileName(TDateTime day, std::uint8_t group) {
    return DataFolder + "Database/Blist/" + DateToYmd(day) + ".s" + std::to_string(group);
}

bool FindDayStats(TDateTime day, std::uint8_t group, std::int32_t number, DayStatsRecord& record) {
    bool found = false;
    // Read in chunks of whole records; the search stops at the first record of the security.
    constexpr std::size_t kChunkRecords = 256;
    ReadFileChunks(DayStatsFileName(day, group), kChunkRecords * sizeof(DayStatsRecord),
                   [&](std::string_view bytes) {
                       for (std::size_t at = 0; !found && at + sizeof(DayStatsRecord) <= bytes.size();
                            at += sizeof(DayStatsRecord)) {
                           std::int32_t recordNumber = 0;
                           std::memcpy(&recordNumber, bytes.data() + at, sizeof recordNumber);
                           if (recordNumber != number) continue;
                           std::memcpy(&record, bytes.data() + at, sizeof record);
                           found = true;
                       }
                   });
    return found;
}

}  // namespace kvt
