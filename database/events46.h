#pragma once
// "Database/Days/Events46.kvt": the server's list of each security's latest
// technical event, 39-byte records. The data update downloads it; the chart, the
// portfolio and the scanner read it.
#include <cstddef>
#include <cstdint>

namespace kvt {

#pragma pack(push, 1)
struct Events46Record {
    std::int32_t Number;       // security number
    std::uint8_t Reserved[8];  // not read by the workstation
    std::uint8_t EventCode;
    char Direction;            // 'U' up, 'D' down
    char Period;               // 'D' daily, 'W' weekly
    std::int32_t StartDay;     // day numbers
    std::int32_t EndDay;
    double Price1;
    double Price2;
};
#pragma pack(pop)

static_assert(sizeof(Events46Record) == 39);
static_assert(offsetof(Events46Record, EventCode) == 12);
static_assert(offsetof(Events46Record, Direction) == 13);
static_assert(offsetof(Events46Record, Period) == 14);
static_assert(offsetof(Events46Record, StartDay) == 15);
static_assert(offsetof(Events46Record, EndDay) == 19);
static_assert(offsetof(Events46Record, Price1) == 23);
static_assert(offsetof(Events46Record, Price2) == 31);

}  // namespace kvt
