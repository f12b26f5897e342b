#pragma once
// A data folder for scanner tests: master entries, the day's event files of each
// group and the other tables, written through the fixture writers, and one call
// that runs a scan over them with a panel given as control name -> value.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "platform/sys/date_time.h"
#include "scanner/scan_driver.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/master_files.h"
#include "update/server_download.h"

namespace kvt::test {

inline std::int32_t ScanDay() { return static_cast<std::int32_t>(EncodeDate(2026, 12, 10)); }

// The group-list entry of every Tel Aviv share.
inline constexpr const char* kAllTaShares = group_list::AllTaShares;

// Sets the last-write time of every event file of the folder: files as a download
// of an earlier hour left them (one time for all, so that a file keeps its stamp
// until it is replaced).
inline void AgeEventFiles(const std::string& folder, std::filesystem::file_time_type time) {
    for (const auto& entry : std::filesystem::directory_iterator(folder + "Database/Blist"))
        std::filesystem::last_write_time(entry.path(), time);
}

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

// The 44 items of the candlestick-pattern combo after its opening "הצג הכל", in
// their order, with the pattern code each scans for.
struct PatternComboItem {
    const char* Text;
    std::int32_t Code;
};
inline constexpr PatternComboItem kPatternComboItems[] = {
    {"001,Hammer", 1}, {"002,Engulfing", 2}, {"003,Harami", 3}, {"004,Inverted Hammer", 4},
    {"005,Piercing Line", 5}, {"006,Tri Star", 6}, {"007,Meeting Lines", 7}, {"008,Breakaway", 8},
    {"009,Kicking", 9}, {"010,Morning Star", 10}, {"011,Abandoned Baby", 11}, {"012,Three White-Soldiers", 12},
    {"013,Three Inside-Up", 13}, {"014,Three Outside-Up", 14}, {"015,Concealing Baby-Swallow", 15},
    {"016,Rising 3-Methods", 16}, {"017,Rising 4-Methods", 17}, {"018,Mat Hold", 18},
    {"021,Hammer (Co-Confirm)", 21}, {"022,Engulfing (Co-Confirm)", 22}, {"023,Harami (Co-Confirm)", 23},
    {"024,Inverted Hammer (Co-Confirm)", 24}, {"025,Piercing Line (Co-Confirm)", 25}, {"101,Hanging Man", 101},
    {"102,Engulfing", 102}, {"103,Bear Harami", 103}, {"104,Shooting Star", 104}, {"105,Dark Cloud-Cover", 105},
    {"106,Bear Tri Star", 106}, {"107,Bear Meeting Lines", 107}, {"108,Three Black-Crows", 108},
    {"109,Breakaway", 109}, {"110,Kicking", 110}, {"111,Evening Star", 111}, {"112,Abandoned Baby", 112},
    {"113,Identical Three Crows", 113}, {"114,Three Inside-Down", 114}, {"115,Three Outside-Down", 115},
    {"116,Falling 3-Methods", 116}, {"117,Falling 4-Methods", 117}, {"121,Hanging Man (Co-Confirm)", 121},
    {"122,Engulfing (Co-Confirm)", 122}, {"123,Harami (Co-Confirm)", 123}, {"124,Shooting Star (Co-Confirm)", 124},
};
static_assert(std::size(kPatternComboItems) == 44);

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

// Points the program's server addresses at a test's server (with the data server
// setting) for as long as it lives, and puts the former addresses and settings back.
class ServerAddressScope {
public:
    explicit ServerAddressScope(const std::string& baseUrl)
        : site_(SiteBaseUrl.get()), data_(DataServerBaseUrl.get()), settings_(Settings) {
        SiteBaseUrl.set(baseUrl);
        DataServerBaseUrl.set(baseUrl);
        Settings.UpdateServerMode = 1;
        MainWindowHttp().Configure(1, 0);
    }
    ~ServerAddressScope() {
        SiteBaseUrl.set(site_);
        DataServerBaseUrl.set(data_);
        Settings = settings_;
    }
    ServerAddressScope(const ServerAddressScope&) = delete;
    ServerAddressScope& operator=(const ServerAddressScope&) = delete;

private:
    std::string site_, data_;
    SettingsRecord settings_;
};

}  // namespace kvt::test
