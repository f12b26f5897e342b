#pragma once
// The time of the last download (or download attempt) of each real-time snapshot
// kind. The update worker and the download thread set them, chart windows read
// them; one lock keeps each test-and-set whole.
//
// The times are the computer's clock (Now()), never the program's date
// (CurrentDateTime): the program's date moves only when an update runs, so with
// the automatic update off "a minute since the last fetch" measured on it would
// never pass, and with it on it would pass only at the next update tick. Every
// writer and reader goes through the functions below, which read the clock
// themselves, so that no caller can mix the two.
#include <array>
#include <cstddef>
#include <optional>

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

// A download of the kind starts now: its entry takes the clock's time.
inline void NoteRtDownload(RtSnapshotKind kind) { SetLastRtDownloadTime(kind, Now()); }

// How long a fetch the user asks for himself (a security's download from the
// real-time window, a daily chart switched to minutes) waits after the kind's last
// one: a minute, so that the file brings the day's trading up to now; the foreign
// file, which the server writes every 15 minutes, that long.
inline double RtRequestInterval(RtSnapshotKind kind) {
    constexpr double kOneMinute = 1.0 / 1440;
    return kind == RtSnapshotKind::Foreign ? 15 * kOneMinute : kOneMinute;
}

// A fetch the user asked for that took the kind's turn: the time it stamped and
// the one it replaced, so that a fetch the user cancels can give the turn back.
struct RtDownloadClaim {
    RtSnapshotKind Kind{};
    TDateTime Stamped = 0;
    TDateTime Replaced = 0;
};

// When the kind's entry is 0 or more than its RtRequestInterval before the clock,
// stamps the clock's time and returns the claim; else nullopt and the entry stays.
// An entry ahead of the clock (the clock was set back, or summer time ended) holds
// nothing back. The time is stamped before the download, so a failed download
// also waits for the next interval.
inline std::optional<RtDownloadClaim> ClaimRtDownload(RtSnapshotKind kind) {
    const TDateTime clock = Now();
    return LastRtDownloadTimes.with([&](RtDownloadTimes& t) -> std::optional<RtDownloadClaim> {
        TDateTime& last = t[static_cast<std::size_t>(kind)];
        if (last != 0 && last <= clock && clock - last <= RtRequestInterval(kind)) return std::nullopt;
        const RtDownloadClaim claim{kind, clock, last};
        last = clock;
        return claim;
    });
}

// Gives a claim back: the entry returns to the time it replaced, unless another
// download has stamped it since.
inline void ReleaseRtDownloadClaim(const RtDownloadClaim& claim) {
    LastRtDownloadTimes.with([&](RtDownloadTimes& t) {
        TDateTime& last = t[static_cast<std::size_t>(claim.Kind)];
        if (last == claim.Stamped) last = claim.Replaced;
    });
}

}  // namespace kvt
