#pragma once
// A data folder for scanner tests: master entries, the day's event files of each
// group and the other tables, written through the fixture writers, and one call
// that runs a scan over them with a panel given as control name -> value.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "scanner/scan_driver.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/master_files.h"

namespace kvt::test {

inline std::int32_t ScanDay() { return static_cast<std::int32_t>(EncodeDate(2026, 12, 10)); }

// A statistics record of the security with all-zero values.
inline DayStatsRecord StatsOf(std::int32_t number) {
    DayStatsRecord s{};
    s.Number = number;
    return s;
}

inline int GroupIndex(const char* name) {
    const auto names = ScanGroupNames();
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        if (std::string(names[i]) == name) return i;
    ADD_FAILURE() << "no group " << name;
    return 0;
}

// The panel key of a ticked group-list entry.
inline std::pair<std::string, std::string> Group(const char* name) {
    return {"GroupsListBox," + std::to_string(GroupIndex(name)), "1"};
}

class ScanFolderTest : public testing::Test {
protected:
    void TearDown() override { InstallMasterTables(nullptr); }

    // A security of the master table and, unless its event is given later, nothing else.
    void AddSecurity(const fixtures::IndexEntry& entry) { index.push_back(entry); }
    void AddUs(const fixtures::UsEntry& entry) { us.push_back(entry); }

    // The security's event record in its group's file, and its statistics record.
    void AddEvent(std::uint8_t group, const fixtures::DayEventEntry& event, DayStatsRecord stats) {
        stats.Number = event.Number;
        events[group].push_back(event);
        statistics[group].push_back(stats);
    }
    void AddEvent(std::uint8_t group, const fixtures::DayEventEntry& event) { AddEvent(group, event, StatsOf(0)); }

    void WriteFiles() {
        for (const auto& [group, list] : events) {
            ASSERT_TRUE(fixtures::WriteDayEventFile(folder.path(), ScanDay(), group, list));
            ASSERT_TRUE(fixtures::WriteDayStatsFile(folder.path(), ScanDay(), group, statistics[group]));
        }
        InstallMasterTables(fixtures::MakeMasterTables(index, us, types, sectors));
    }

    ScanRunResult Scan(const ScanPanelValues& panel, std::uint8_t sectorMode = 0) {
        WriteFiles();
        return RunScan(ScanRequest{panel, static_cast<TDateTime>(ScanDay()), sectorMode}, tables);
    }

    // Column texts of the result rows 1..n.
    static std::vector<std::string> Column(const ScanRunResult& r, int column) {
        std::vector<std::string> out;
        for (std::int32_t row = 1; row < r.Table.ResultRowCounter; ++row) out.push_back(r.Table.cell(column, row));
        return out;
    }

    TempFolder folder;
    DataFolderScope scope{folder.path()};
    std::vector<fixtures::IndexEntry> index;
    std::vector<fixtures::UsEntry> us;
    std::vector<fixtures::TypeEntry> types;
    std::vector<fixtures::SectorEntry> sectors;
    std::map<std::uint8_t, std::vector<fixtures::DayEventEntry>> events;
    std::map<std::uint8_t, std::vector<DayStatsRecord>> statistics;
    ScanTables tables;
};

}  // namespace kvt::test
