#pragma once
// The program-wide state of the data update. The update worker owns the running
// update; these values mirror it for the windows that show or test it (the update
// window's rows and texts, the scheduler, the ticker refresh), and the windows set
// the status dates a manual update starts from. Each value is atomic or guarded,
// since the worker writes them on its own thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/sys/date_time.h"
#include "platform/sys/guarded.h"
#include "platform/sys/number_format.h"

namespace kvt {

// Update kinds (UpdateKind).
inline constexpr int kUpdateKindLogOn = 20;
inline constexpr int kUpdateKindCombined = 99;
inline constexpr int kUpdateKindAutomatic = 100;

// What is being updated (the kind of the running request; a combined update shows
// the group it is at). 0 before the first update.
inline std::atomic<int> UpdateKind{0};
// The steps of an update by the numbers UpdateStep and the update log show
// (UpdateRun::Execute says their order).
enum UpdateStepNumber : int {
    kStepLogOn = 99,
    kStepPrepareGroup = 100,
    kStepGroupDays = 101,
    kStepAutomatic = 102,
    kStepTickersAndMessages = 140,
    kStepGeneralFiles = 150,
    kStepTodayAtLogOn = 170,
    kStepDone = 200,
};
// The step the worker is at (UpdateStepNumber); 0 when idle.
inline std::atomic<int> UpdateStep{0};
// 1 while an update worker exists.
inline std::atomic<std::uint8_t> UpdateWorkerActive{0};
// Day number of the day being processed; 0 when none.
inline std::atomic<std::int32_t> UpdateDay{0};

// The day of the last completed update of each kind (1-6, 9 the daily groups,
// 10-16 the intraday groups), indexed by kind; filled from the status files and
// advanced by the worker.
using StatusDateTable = std::array<std::int32_t, 17>;
inline Guarded<StatusDateTable> GroupStatusDates;

// The caption of the current phase of the update.
inline Guarded<std::string> UpdateStatusText;
// Set when day files of the daily groups were fetched; cleared at the log-on step and
// at each automatic update.
inline std::atomic<std::uint8_t> DayDataChanged{0};
// Set by the log-on update's current-day step; cleared when an update starts.
inline std::atomic<std::uint8_t> FullUpdate{0};
// Automatic updates so far, wrapping from 255 to 0.
inline std::atomic<std::uint8_t> AutoUpdateCounter{0};

// 1 while the log-on fields are in use (the update window's check box).
inline std::atomic<std::uint8_t> RememberLogOn{0};
// The account's field code, from the thirteenth line of the server date file. Never
// written to a log.
inline Guarded<std::string> FieldCode;

inline std::int32_t GroupStatusDate(int kind) {
    if (kind < 0 || kind >= 17) return 0;
    return GroupStatusDates.with([kind](const StatusDateTable& t) { return t[static_cast<std::size_t>(kind)]; });
}

// A date and time rounded to a whole day number: half to even, as the runtime
// rounds.
inline std::int32_t RoundDay(TDateTime value) { return static_cast<std::int32_t>(SafeRound(value)); }

inline void SetGroupStatusDate(int kind, std::int32_t day) {
    if (kind < 0 || kind >= 17) return;
    GroupStatusDates.with([&](StatusDateTable& t) { t[static_cast<std::size_t>(kind)] = day; });
}

}  // namespace kvt
