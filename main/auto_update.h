#pragma once
// The automatic-update scheduler's test of the local data: switching the automatic
// update on first recommends a manual update when the data are old.
#include <cstdint>

namespace kvt {

// 1 when a manual update is advisable first: only without an update server, when
// group 1 was last updated more than a day ago, or a group the settings update
// automatically (Tel Aviv shares and bonds after 9 o'clock, shares abroad except
// on a Monday, options) was. Day differences are whole days.
std::uint8_t IsDataStale();

}  // namespace kvt
