#pragma once
// The records of the server's daily event files under "Database/Blist/", one file
// per trading day and security group. The scanner reads them whole; the chart reads
// a security's support and resistance from the day's statistics file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sys/date_time.h"

namespace kvt {

#pragma pack(push, 1)
// "Database/Blist/<yyyymmdd>.s<g>": bar values, statistics and strength figures of
// one security, one record beside each event record of the same group.
struct DayStatsRecord {
    std::int32_t Number;
    double Close;
    double LowMonthly;
    double HighMonthly;
    double OpenMonthly;
    double LowWeekly;
    double HighWeekly;
    double OpenWeekly;
    double LowDaily;
    double HighDaily;
    double OpenDaily;
    std::uint8_t Reserved84[3];
    std::uint8_t SequenceDirMonthly;  // 1 up, 2 down
    std::uint8_t SequenceDirWeekly;
    std::uint8_t SequenceDirDaily;
    std::uint8_t Reserved90[3];
    std::uint8_t ShortTermCandidate[3];  // daily, weekly, monthly; non-zero = candidate
    std::uint8_t Ichimoku1States[3];     // monthly, weekly, daily
    std::uint8_t Ichimoku2States[3];     // monthly, weekly, daily
    double Atr[6];                       // first parameter D, W, M; second parameter D, W, M
    std::uint8_t AdxValues[3];           // daily, weekly, monthly
    std::uint8_t Reserved153[3];
    std::uint8_t StochRsiStates[6];  // two parameter sets x (D, W, M); 0 = none
    double Support;                  // nearest support (0 = none)
    double Resistance;               // nearest resistance (0 = none)
    double StdDev1M;
    double StdDev3M;
    double StdDev1Y;
    std::uint8_t Reserved202[24];
    std::int32_t StrengthMonthly;  // 0-100
    std::int32_t StrengthWeekly;
    std::int32_t StrengthDaily;
    std::int32_t SequenceStrengthMonthly;  // 1 weak, 2 medium, 3 strong
    std::int32_t SequenceStrengthWeekly;
    std::int32_t SequenceStrengthDaily;
    std::uint8_t TradeStatus[3];  // monthly, weekly, daily
    std::uint8_t MfiValues[3];    // daily, weekly, monthly
};
#pragma pack(pop)

static_assert(sizeof(DayStatsRecord) == 256);
static_assert(offsetof(DayStatsRecord, Close) == 4);
static_assert(offsetof(DayStatsRecord, LowMonthly) == 12);
static_assert(offsetof(DayStatsRecord, OpenMonthly) == 28);
static_assert(offsetof(DayStatsRecord, LowWeekly) == 36);
static_assert(offsetof(DayStatsRecord, OpenWeekly) == 52);
static_assert(offsetof(DayStatsRecord, LowDaily) == 60);
static_assert(offsetof(DayStatsRecord, OpenDaily) == 76);
static_assert(offsetof(DayStatsRecord, SequenceDirMonthly) == 87);
static_assert(offsetof(DayStatsRecord, SequenceDirDaily) == 89);
static_assert(offsetof(DayStatsRecord, ShortTermCandidate) == 93);
static_assert(offsetof(DayStatsRecord, Ichimoku1States) == 96);
static_assert(offsetof(DayStatsRecord, Ichimoku2States) == 99);
static_assert(offsetof(DayStatsRecord, Atr) == 102);
static_assert(offsetof(DayStatsRecord, AdxValues) == 150);
static_assert(offsetof(DayStatsRecord, StochRsiStates) == 156);
static_assert(offsetof(DayStatsRecord, Support) == 162);
static_assert(offsetof(DayStatsRecord, Resistance) == 170);
static_assert(offsetof(DayStatsRecord, StdDev1M) == 178);
static_assert(offsetof(DayStatsRecord, StdDev3M) == 186);
static_assert(offsetof(DayStatsRecord, StdDev1Y) == 194);
static_assert(offsetof(DayStatsRecord, StrengthMonthly) == 226);
static_assert(offsetof(DayStatsRecord, StrengthDaily) == 234);
static_assert(offsetof(DayStatsRecord, SequenceStrengthMonthly) == 238);
static_assert(offsetof(DayStatsRecord, SequenceStrengthDaily) == 246);
static_assert(offsetof(DayStatsRecord, TradeStatus) == 250);
static_assert(offsetof(DayStatsRecord, MfiValues) == 253);

// DataFolder + "Database/Blist/<yyyymmdd>.s<group>".
std::string DayStatsFileName(TDateTime day, std::uint8_t group);

// The record of the security in the group's statistics file of the day, read from
// the start until it is found; false when the file or the record is missing.
bool FindDayStats(TDateTime day, std::uint8_t group, std::int32_t number, DayStatsRecord& record);

}  // namespace kvt
