/*
 * Stores layouts as bare ScreenConfigRecord arrays, so the packed struct is itself the file format
 * and changing its fields would make existing files read wrongly.
 */
#include "database/screen_layout_file.h"

#include <span>

#include "platform/sys/record_file.h"

namespace kvt {

std::string DeliveredLayoutFile(int n) { return "MainScr" + std::to_string(n) + ".kvt"; }

Status WriteScreenLayoutFile(const std::string& path, const std::vector<ScreenConfigRecord>& records) {
    return WriteRecords<ScreenConfigRecord>(path, std::span<const ScreenConfigRecord>(records));
}

std::vector<ScreenConfigRecord> ReadScreenLayoutFile(const std::string& path) {
    return ReadRecords<ScreenConfigRecord>(path);
}

}  // namespace kvt
