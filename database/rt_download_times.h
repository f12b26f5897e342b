#pragma once
// The time of the last download (or download attempt) of each real-time snapshot
// kind. The update worker and the download thread set them, chart windows read
// them; one lock keeps each test-and-set whole.
#include <array>
#include <cstddef>

#include "platform/sys/date_time.h"
#include "platform/sys/guarded.h"

namespace kvt {

enum class RtSnapshotKind : std::size_t {
    Options = 0,        // ".Maof_kvi"
    DollarOptions = 1,  // ".Dol_kvi"
    Shares = 2,         // ".Tas_kvi"
    Bonds = 3,          // ".Tab_kvi"
    Foreign = 4,        // ".Hul_kvi1"
};

using RtDownloadTimes = std::array<TDateTime, 5>;

// All 0 at start-up.
inline Guarded<RtDownloadTimes> LastRtDownloadTimes;

inline TDateTime LastRtDownloadTime(RtSnapshotKind kind) {
    return LastRtDownloadTimes.with([kind](const RtDownloadTimes& t) { return t[static_cast<std::size_t>(kind)]; });
}

inline void SetLastRtDownloadTime(RtSnapshotKind kind, TDateTime when) {
    LastRtDownloadTimes.with([&](RtDownloadTimes& t) { t[static_cast<std::size_t>(kind)] = when; });
}

// When the kind's entry is 0 or older than interval (days) before now, stores now
// and returns true; else false and the entry stays.
inline bool ClaimRtDownload(RtSnapshotKind kind, TDateTime now, double interval) {
    return LastRtDownloadTimes.with([&](RtDownloadTimes& t) {
        TDateTime& last = t[static_cast<std::size_t>(kind)];
        if (last != 0 && now - last <= interval) return false;
        last = now;
        return true;
    });
}

// How long a fetch the user asks for himself (a security's download from the
// real-time window, a daily chart switched to minutes) waits after the kind's last
// one: a minute, so that the file brings the day's trading up to now; the foreign
// file, which the server writes every 15 minutes, that long.
inline double RtRequestInterval(RtSnapshotKind kind) {
    constexpr double kOneMinute = 1.0 / 1440;
    return kind == RtSnapshotKind::Foreign ? 15 * kOneMinute : kOneMinute;
}

}  // namespace kvt
