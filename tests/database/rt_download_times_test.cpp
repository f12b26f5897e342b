// The last-download times of the real-time snapshots: stamped and compared on the
// computer's clock, whatever the program's date says.
#include "database/rt_download_times.h"

#include <gtest/gtest.h>

#include <cmath>

#include "database/globals.h"

namespace kvt {
namespace {

constexpr double kSecond = 1.0 / 86400;

class RtDownloadTimesTest : public ::testing::Test {
protected:
    void SetUp() override {
        LastRtDownloadTimes.set({});
        savedDate_ = CurrentDateTime.load();
        SetClock([this] { return clock_; });
    }
    void TearDown() override {
        SetClock({});
        CurrentDateTime = savedDate_;
        LastRtDownloadTimes.set({});
    }

    // 10:03 on the clock; the program's date left at the log-on, 09:54.
    TDateTime clock_ = EncodeDate(2024, 3, 5) + EncodeTime(10, 3, 0);
    const TDateTime logOn_ = EncodeDate(2024, 3, 5) + EncodeTime(9, 54, 0);
    TDateTime savedDate_ = 0;
};

// Whether a fetch the user asks for is due, by the age of the kind's last one on
// the computer's clock.
TEST_F(RtDownloadTimesTest, AFetchIsDueByTheComputersClock) {
    struct Case {
        const char* name;
        RtSnapshotKind kind;
        double lastSecondsAgo;  // NaN: never fetched
        bool due;
    } cases[] = {
        {"never fetched", RtSnapshotKind::Shares, std::nan(""), true},
        {"30 s before", RtSnapshotKind::Shares, 30, false},
        {"2 min before", RtSnapshotKind::Shares, 120, true},
        {"at the log-on", RtSnapshotKind::Bonds, 9 * 60, true},
        {"foreign, 14 min before", RtSnapshotKind::Foreign, 14 * 60, false},
        {"foreign, 16 min before", RtSnapshotKind::Foreign, 16 * 60, true},
        // The clock was set back (or summer time ended) since the last fetch.
        {"ahead of the clock", RtSnapshotKind::Shares, -3600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentDateTime = logOn_;
        const TDateTime last = std::isnan(c.lastSecondsAgo) ? 0 : clock_ - c.lastSecondsAgo * kSecond;
        LastRtDownloadTimes.set({});
        SetLastRtDownloadTime(c.kind, last);
        const auto claim = ClaimRtDownload(c.kind);
        EXPECT_EQ(claim.has_value(), c.due);
        // A due fetch stamps the clock's time; one that is not leaves the entry.
        EXPECT_EQ(LastRtDownloadTime(c.kind), c.due ? clock_ : last);
        if (claim) {
            EXPECT_EQ(claim->Replaced, last);
        }
        EXPECT_EQ(CurrentDateTime.load(), logOn_);
    }
}

TEST_F(RtDownloadTimesTest, DownloadsAreStampedWithTheClock) {
    CurrentDateTime = logOn_;
    NoteRtDownload(RtSnapshotKind::Options);
    EXPECT_EQ(LastRtDownloadTime(RtSnapshotKind::Options), clock_);
    EXPECT_EQ(LastRtDownloadTime(RtSnapshotKind::DollarOptions), 0);
}

// A cancelled fetch gives its turn back, unless another download has stamped the
// kind since.
TEST_F(RtDownloadTimesTest, AReleasedClaimRestoresTheEarlierTime) {
    const TDateTime earlier = clock_ - 300 * kSecond;
    SetLastRtDownloadTime(RtSnapshotKind::Shares, earlier);
    auto claim = ClaimRtDownload(RtSnapshotKind::Shares);
    ASSERT_TRUE(claim);
    ReleaseRtDownloadClaim(*claim);
    EXPECT_EQ(LastRtDownloadTime(RtSnapshotKind::Shares), earlier);

    claim = ClaimRtDownload(RtSnapshotKind::Shares);
    ASSERT_TRUE(claim);
    clock_ += 90 * kSecond;
    NoteRtDownload(RtSnapshotKind::Shares);
    ReleaseRtDownloadClaim(*claim);
    EXPECT_EQ(LastRtDownloadTime(RtSnapshotKind::Shares), clock_);
}

}  // namespace
}  // namespace kvt
