/*
 * Checks which file is fetched for a security, how often a snapshot may be fetched again, and what
 * a download leaves on the disk and in the shared download flags. The planning tests call
 * PlanSecurityDownload with a fixed program date and a clock they move themselves. The online
 * tests call DownloadSecurityData, with a demo server serving one temporary folder and the results
 * landing in another. The times of the last snapshots, the clock, the site address and the
 * settings are global, so the fixtures set them before each test and put them back afterwards.
 */
#include "update/security_download.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/price_codec.h"
#include "database/settings_record.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_write.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"
#include "update/server_download.h"

namespace kvt {
namespace {

using test::TempFolder;

// A TDateTime counts days, so one second is 1/86400 of a unit and 30 * kSecond is half a minute.
constexpr double kSecond = 1.0 / 86400;

// Fields not named here stay zero. Group, subtype and tag are what the cases below vary to select
// a kind of file.
SecurityRecord Record(std::uint8_t group, std::int32_t number, std::uint8_t subtype = 0, const char* tag = "0") {
    SecurityRecord r{};
    r.Group = group;
    r.Number = number;
    r.Subtype = subtype;
    r.SectorCode.set(tag);
    return r;
}

// Gives each test an empty data folder, no remembered snapshot times and a clock that stands still
// until the test moves it.
class SecurityDownload : public ::testing::Test {
protected:
    void SetUp() override {
        LastRtDownloadTimes.set({});
        // Set before the clock function is installed, so that its first reading is already the
        // fixed time.
        clock_ = now_;
        // The function refers to this fixture, so TearDown must take it out before the object
        // goes.
        SetClock([this] { return clock_.load(); });
    }
    void TearDown() override {
        SetClock({});
        LastRtDownloadTimes.set({});
    }

    // Declared before scope_, which needs its path when it is built and is destroyed first.
    TempFolder temp_;
    test::DataFolderScope scope_{temp_.path()};
    // The program's date, which names the day's files.
    const TDateTime now_ = EncodeDate(2024, 3, 5) + EncodeTime(11, 30, 0);
    // The computer's clock, which times the snapshots.
    std::atomic<TDateTime> clock_{0};
};

TEST_F(SecurityDownload, WhatIsFetchedForEachKindOfSecurity) {
    // A missing name means that nothing is to be fetched. Numbers are padded to eight digits in
    // history names, so 1234 gives 00001234.kvt, while the other names begin with the program's
    // date, here 20240305. Each RtV kind that is fetched stands here once: the times are not
    // cleared between cases, and a second request at the same clock reading would be held back.
    struct Case {
        SecurityRecord security;
        std::optional<std::string> name;
        std::string folder;
        bool databaseArea;
        bool history;
    } cases[] = {
        {Record(2, 1234), "group2/00001234.kvt", "Database/Group2/", true, true},
        {Record(9, 90000001), "group9/90000001.kvt", "Database/Group9/", true, true},
        {Record(7, 60000010, 0, "IndayV"), "indayv/20240305.60000010", "Database/IndayV/", true, false},
        {Record(7, 1234, 100, "RtV"), "20240305.Tas_kvi", "Database/RtV/", false, false},
        {Record(7, 1234, 105, "RtV"), "20240305.Tab_kvi", "Database/RtV/", false, false},
        {Record(7, 1234, 220, "RtV"), "20240305.Hul_kvi1", "Database/RtV/", false, false},
        {Record(7, 1234, 101, "RtV"), "20240305.Maof_kvi", "Database/RtV/", false, false},
        {Record(7, 1234, 102, "RtV"), "20240305.Dol_kvi", "Database/RtV/", false, false},
        {Record(7, 1234, 99, "RtV"), std::nullopt, "", false, false},
        {Record(7, 1234, 100, "Other"), std::nullopt, "", false, false},
        {Record(0, 1234), std::nullopt, "", false, false},
        {Record(8, 1234), std::nullopt, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.security.Group) + "/" + std::to_string(c.security.Subtype));
        const auto step = PlanSecurityDownload(c.security, now_);
        // Has to end the test on a mismatch, because the lines below read both the step and the
        // expected name.
        ASSERT_EQ(step.has_value(), c.name.has_value());
        if (!step) continue;
        EXPECT_EQ(step->name, *c.name);
        EXPECT_EQ(step->unzipFolder, temp_.path() + c.folder);
        EXPECT_EQ(step->fromDatabaseArea, c.databaseArea);
        EXPECT_EQ(step->history, c.history);
    }
}

// The interval is measured on the computer's clock; the program's date, which moves
// only when an update runs, stays where the log-on left it.
TEST_F(SecurityDownload, SnapshotsAreThrottledByTheComputersClock) {
    // The first request is always let through, so fetches is 1 when the second one comes too early
    // and 2 when it is due. Kind 100 is still held back after 30 seconds and free after 61; kind
    // 220 is held back after 14 minutes (840 seconds) and free after 901 seconds.
    struct Case {
        std::uint8_t subtype;
        double secondsLater;
        int fetches;
    } cases[] = {
        {100, 30, 1}, {100, 61, 2}, {100, 120, 2}, {105, 59, 1}, {101, 61, 2},
        {220, 61, 1}, {220, 14 * 60, 1}, {220, 15 * 60 + 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.subtype) + " +" + std::to_string(c.secondsLater) + "s");
        // Without this a case would inherit the time of the one before and its first request might
        // be refused.
        LastRtDownloadTimes.set({});
        const SecurityRecord rec = Record(7, 1234, c.subtype, "RtV");
        // The clock starts nine minutes ahead of the program's date, 11:39 against 11:30. Both
        // calls pass the same now_, so an interval measured on it would never run out.
        clock_ = now_ + 9 * 60 * kSecond;
        int fetches = 0;
        fetches += PlanSecurityDownload(rec, now_).has_value();
        clock_ = clock_.load() + c.secondsLater * kSecond;
        fetches += PlanSecurityDownload(rec, now_).has_value();
        EXPECT_EQ(fetches, c.fetches);
    }
    // Each kind keeps its own time.
    LastRtDownloadTimes.set({});
    EXPECT_TRUE(PlanSecurityDownload(Record(7, 1, 100, "RtV"), now_));
    EXPECT_TRUE(PlanSecurityDownload(Record(7, 1, 105, "RtV"), now_));
    clock_ = clock_.load() + 10 * kSecond;
    // Another security, number 2, is refused ten seconds after number 1: the time belongs to the
    // kind, not to the security.
    EXPECT_FALSE(PlanSecurityDownload(Record(7, 2, 100, "RtV"), now_));
}

// A request with nothing to fetch (no file of its kind, a snapshot not due yet)
// leaves the chart-download flag down, as one that fetched does: while it stood,
// every chart would open without its download and the scanner's commands refuse.
TEST_F(SecurityDownload, NothingToFetchLeavesTheDownloadFlagDown) {
    const SecurityRecord snapshot = Record(7, 1234, 100, "RtV");
    // Planning alone records the time, so no download is needed to make the third case come too
    // early.
    ASSERT_TRUE(PlanSecurityDownload(snapshot, now_));  // its interval starts now
    const struct {
        const char* name;
        SecurityRecord security;
    } cases[] = {{"a group without files", Record(8, 1234)},
                 {"an unknown intraday source", Record(7, 1234, 100, "Other")},
                 {"a snapshot fetched a moment ago", snapshot}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a lowered flag, so a request that raised it and returned early would be
        // caught.
        MainDownloadBusy = 0;
        const SecurityDownloadOutcome outcome = DownloadSecurityData(c.security);
        EXPECT_FALSE(outcome.attempted);
        EXPECT_EQ(MainDownloadBusy.load(), 0);
    }
}

// The whole path: the demo server serves one data folder, the workstation fetches
// into another.
class SecurityDownloadOnline : public SecurityDownload {
protected:
    void SetUp() override {
        // The base part comes first: it sets the clock and empties the snapshot times that these
        // tests rely on.
        SecurityDownload::SetUp();
        // The address is asked for only after the start has succeeded.
        ASSERT_GT(server_.Start(0), 0);
        oldSite_ = SiteBaseUrl.get();
        oldSettings_ = Settings;
        oldNow_ = CurrentDateTime.load();
        SiteBaseUrl.set(server_.BaseUrl());
        Settings.UpdateServerMode = 1;
        MainWindowHttp().Configure(1, 0);
        // DownloadSecurityData is given no date, so the day in the file names comes from this
        // global.
        CurrentDateTime = now_;
    }
    void TearDown() override {
        // The globals go back first, then the base part removes the clock.
        SiteBaseUrl.set(oldSite_);
        Settings = oldSettings_;
        CurrentDateTime = oldNow_;
        SecurityDownload::TearDown();
    }

    // Declared before server_, which is built with its path and is destroyed before the folder.
    TempFolder serverData_;
    DemoServer server_{serverData_.path()};
    std::string oldSite_;
    SettingsRecord oldSettings_{};
    TDateTime oldNow_ = 0;
};

TEST_F(SecurityDownloadOnline, HistoryFileArrivesWithItsTime) {
    serverData_.write("Database/Group2/00001234.kvt", std::string(250, 'h'));
    // Access and modification time, in that order; the second must reappear on the downloaded
    // file.
    const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ::utimensat(AT_FDCWD, serverData_.file("Database/Group2/00001234.kvt").c_str(), times, 0);
    const auto outcome = DownloadSecurityData(Record(2, 1234));
    EXPECT_TRUE(outcome.attempted);
    EXPECT_TRUE(outcome.history);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(MainDownloadSucceeded.load(), 1);
    EXPECT_EQ(HistoryDownloadPending.load(), 1);
    EXPECT_EQ(temp_.read("Database/Group2/00001234.kvt"), std::string(250, 'h'));
    struct stat st;
    ASSERT_EQ(::stat(temp_.file("Database/Group2/00001234.kvt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1600000000);

    // A security the server lacks: a failed history download, the old file kept.
    temp_.write("Database/Group2/00004321.kvt", "old");
    const auto missing = DownloadSecurityData(Record(2, 4321));
    // It still counts as an attempted history download, which sets it apart from a request with
    // nothing to fetch.
    EXPECT_TRUE(missing.attempted && missing.history);
    EXPECT_FALSE(missing.succeeded);
    // The first download left 1 here, so the failure must have written the 0.
    EXPECT_EQ(MainDownloadSucceeded.load(), 0);
    EXPECT_EQ(temp_.read("Database/Group2/00004321.kvt"), "old");
}

// The real-time window's button with the automatic update off: the program's date
// stays at the log-on, the computer's clock goes on.
TEST_F(SecurityDownloadOnline, SnapshotRequestsReachTheServerOncePerInterval) {
    // Stored as Tas_Kvi while the plan asks for Tas_kvi, so the server has to find it in spite of
    // the letter case.
    serverData_.write("Database/RtV/20240305.Tas_Kvi", "snapshot");
    const SecurityRecord rec = Record(7, 1234, 100, "RtV");
    MainDownloadSucceeded = 1;
    // Requests are counted as a difference from here. One successful snapshot costs one request,
    // the refused one none, so the total goes from 1 to 2.
    const long before = server_.requests();
    EXPECT_TRUE(DownloadSecurityData(rec).succeeded);
    // Only the computer's clock moves; CurrentDateTime stays at now_, as checked at the end.
    clock_ = now_ + 30 * kSecond;
    const auto inside = DownloadSecurityData(rec);
    EXPECT_FALSE(inside.attempted);
    // Nothing fetched: no success is left over from the earlier request.
    EXPECT_EQ(MainDownloadSucceeded.load(), 0);
    EXPECT_EQ(server_.requests() - before, 1);
    clock_ = now_ + 120 * kSecond;
    EXPECT_TRUE(DownloadSecurityData(rec).succeeded);
    EXPECT_EQ(server_.requests() - before, 2);
    EXPECT_EQ(CurrentDateTime.load(), now_);
    EXPECT_EQ(temp_.read("Database/RtV/20240305.Tas_Kvi"), "snapshot");
}

// A history archive whose entries the test chooses, where the server keeps its
// prepared archives.
void ServeHistoryArchive(const TempFolder& server, const std::string& serverName, const std::vector<ZipInput>& entries) {
    auto zip = BuildZip(entries);
    // Ends this helper before the archive is read if it could not be built.
    ASSERT_TRUE(zip.ok()) << zip.error();
    server.write("databasez/" + serverName + ".zip", *zip);
}

TEST_F(SecurityDownloadOnline, AHistoryArchiveWritesOnlyItsOwnSecuritysFile) {
    LoggingOn = 1;
    CreateLogFiles();
    // These three files are named by foreign entries in the archive below, so an entry written by
    // mistake would show as changed content.
    temp_.write("Database/Group2/00005678.kvt", "another security");
    temp_.write("Database/Group2/Group2.kvt", "status");
    temp_.write("Defs2010.Dat", "settings");
    // The security's own entry comes last: refusing the three before it must not stop the
    // unpacking.
    ServeHistoryArchive(serverData_, "group2/00001234.kvt",
                        {{"00005678.kvt", "evil", 0, false},
                         {"Group2.kvt", "evil", 0, false},
                         {"Defs2010.Dat", "evil", 0, false},
                         {"00001234.kvt", "its own history", 0, false}});
    const auto outcome = DownloadSecurityData(Record(2, 1234));
    LoggingOn = 0;
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(temp_.read("Database/Group2/00001234.kvt"), "its own history");
    EXPECT_EQ(temp_.read("Database/Group2/00005678.kvt"), "another security");
    EXPECT_EQ(temp_.read("Database/Group2/Group2.kvt"), "status");
    EXPECT_EQ(temp_.read("Defs2010.Dat"), "settings");
    // The exact listing also shows that no temporary file stays behind.
    EXPECT_EQ(test::RawListing(temp_.file("Database/Group2")),
              (std::vector<std::string>{"00001234.kvt", "00005678.kvt", "Group2.kvt"}));
    const std::string log = temp_.read("Update.log");
    for (const char* name : {"00005678.kvt", "Group2.kvt", "Defs2010.Dat"})
        EXPECT_NE(log.find(std::string("Zip entry refused: ") + name), std::string::npos) << log;

    // An archive without the security's own file is a failed download.
    temp_.write("Database/Group2/00004321.kvt", "old");
    // The only entry belongs to another security, so nothing usable is left once it is refused.
    ServeHistoryArchive(serverData_, "group2/00004321.kvt", {{"00005678.kvt", "evil", 0, false}});
    const auto foreign = DownloadSecurityData(Record(2, 4321));
    EXPECT_FALSE(foreign.succeeded);
    EXPECT_EQ(MainDownloadSucceeded.load(), 0);
    EXPECT_EQ(temp_.read("Database/Group2/00004321.kvt"), "old");
    EXPECT_EQ(temp_.read("Database/Group2/00005678.kvt"), "another security");
}

// The download runs in a second thread while this one holds the lock. It may unpack next to the
// target, but the old content has to stay until the lock is released.
TEST_F(SecurityDownloadOnline, AHistoryFileLandsUnderTheHistoryWriteLock) {
    temp_.write("Database/Group2/00001234.kvt", "old");
    serverData_.write("Database/Group2/00001234.kvt", "new");
    std::atomic<bool> done{false};
    bool waited = false;
    {
        // Taken before the thread starts, so the download cannot slip through first.
        std::unique_lock lock(HistoryWriteMutex());
        std::thread download([&] {
            DownloadSecurityData(Record(2, 1234));
            done = true;
        });
        // The unpacked file waits in its temp file while the lock is held.
        auto hasTemp = [&] {
            for (const auto& name : test::RawListing(temp_.file("Database/Group2")))
                if (name.ends_with(kTempSuffix)) return true;
            return false;
        };
        while (!done && !hasTemp()) std::this_thread::yield();
        // The loop above ends either with a temporary file in sight or with the download finished.
        // In the second case nothing held it back and the check after the block fails.
        waited = !done;
        EXPECT_EQ(temp_.read("Database/Group2/00001234.kvt"), "old");
        // Released before the join: the download waits for this lock, so joining first would leave
        // both threads waiting for good.
        lock.unlock();
        download.join();
    }
    EXPECT_TRUE(waited) << "the download ended while the history-write lock was held";
    EXPECT_EQ(temp_.read("Database/Group2/00001234.kvt"), "new");
}

}  // namespace
}  // namespace kvt
