/*
 * Runs whole update requests against a demo server and checks the outcome from outside: paths
 * requested, log lines, files written, status dates and the way the request ended. Several tests
 * are tables of cases that share one harness, so a case first clears the requests, log, overrides
 * or globals that the previous one left. A second fixture adds day files and status files for the
 * tests on how far a status date moves. Two cancel tests post without waiting, so that they can
 * act while the worker is busy.
 */
#include "update/update_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "database/dates.h"
#include "database/globals.h"
#include "database/open_charts.h"
#include "database/status_files.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/zip_write.h"
#include "tests/support/closed_port.h"
#include "tests/support/temp_folder.h"
#include "tests/update/update_harness.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/master_files.h"
#include "tools/fixtures/quote_files.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

using test::TempFolder;
using test::UpdateHarness;

// Sunday 3 March 2024; the days after it are Monday 4 ... Saturday 9.
const std::int32_t kSunday = static_cast<std::int32_t>(EncodeDate(2024, 3, 3));
const std::int32_t kMonday = kSunday + 1, kTuesday = kSunday + 2, kWednesday = kSunday + 3, kThursday = kSunday + 4,
                   kFriday = kSunday + 5, kSaturday = kSunday + 6;

// Days are whole numbers and the time is the fraction, so At(kTuesday, 12) is kTuesday + 0.5.
TDateTime At(std::int32_t day, int hour, int minute = 0) { return day + EncodeTime(hour, minute, 0); }

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// The server names of the archives asked for that hold the text ("20240303.kv2").
std::vector<std::string> ArchiveNames(const UpdateHarness& h, const std::string& text) {
    std::vector<std::string> names;
    for (std::string path : h.requestsWith(text)) {
        // A path ending in "/20240304.kv2.zip" is cut to "20240304.kv2". Without a slash, rfind
        // gives npos, npos + 1 wraps to 0 and the whole path stays.
        path = path.substr(path.rfind('/') + 1);
        if (path.size() > 4 && path.ends_with(".zip")) path.resize(path.size() - 4);
        names.push_back(path);
    }
    return names;
}

class UpdateWorker : public ::testing::Test {
protected:
    // The clock is moved before the post, since it decides the last day of the update; the start
    // day goes under the request's own kind. A start of Monday with the clock at Wednesday 20:00
    // covers Monday, Tuesday and Wednesday.
    UpdateEnding RunManual(int kind, std::int32_t startDay, TDateTime now) {
        h_.setNow(now);
        UpdateRequest r = test::Request(kind);
        r.StatusDays[kind] = startDay;
        return h_.run(r);
    }

    // The folders are declared before h_ because its initialiser reads their paths. Destruction
    // runs in reverse, so the worker and server are gone before the folder objects.
    TempFolder client_;
    TempFolder server_;
    UpdateHarness h_{client_.path(), server_.path(), At(kSunday, 20)};
};

// Start day and clock fall on the same date, so a run covers one day. An empty suffix list means
// that no archive of that date may be requested, and the vector comparison also fixes the order of
// the names. Nothing is put in the server's folder: a file that the server lacks doesn't end an
// update.
TEST_F(UpdateWorker, DayFilesByKindAndWeekday) {
    struct Case {
        int kind;
        std::int32_t day;
        std::vector<std::string> suffixes;  // after the day's yyyymmdd
    } cases[] = {
        {3, kSunday, {}},
        {3, kMonday, {".kv3"}},
        {2, kFriday, {}},
        {2, kThursday, {".kv2"}},
        {1, kSunday, {".kv1"}},
        {1, kFriday, {".kv1"}},
        {9, kFriday, {".kv9"}},
        {10, kFriday, {}},
        {10, kSunday, {".telaviv"}},
        {12, kMonday, {".forex"}},
        {14, kSunday, {".galum"}},
        {15, kSunday, {}},
        {15, kFriday, {".shekel"}},
        // The foreign snapshot joins ".usa" after 2 August 2010.
        {11, 40392, {".usa"}},
        {11, 40393, {".usa", ".Hul_kvi1"}},
        // The shares and bonds join the options after 8 August 2009, the foreign
        // snapshot after 19 August 2012.
        {16, 40032, {".Maof_kvi", ".Dol_kvi"}},
        {16, 40034, {".Maof_kvi", ".Dol_kvi", ".Tas_kvi", ".Tab_kvi"}},
        {16, 41140, {".Maof_kvi", ".Dol_kvi", ".Tas_kvi", ".Tab_kvi"}},
        {16, 41141, {".Maof_kvi", ".Dol_kvi", ".Tas_kvi", ".Tab_kvi", ".Hul_kvi1"}},
    };
    for (const Case& c : cases) {
        const std::string ymd = DateToYmd(c.day);
        SCOPED_TRACE(std::to_string(c.kind) + " " + ymd);
        // Some cases share a date: without this, kind 9 on Friday would still show the ".kv1" that
        // kind 1 asked for.
        h_.clearRequests();
        EXPECT_EQ(RunManual(c.kind, c.day, At(c.day, 20)).End, UpdateEnd::Completed);
        std::vector<std::string> expected;
        for (const std::string& s : c.suffixes) expected.push_back(ymd + s);
        EXPECT_EQ(ArchiveNames(h_, ymd), expected);
    }
}

// A run raises the counter by one, and the value after the raise tells the first cases apart: 1, 6
// and 11 ask for the day's ".kv1", while 2 and 0 don't. Further cases sit on both sides of a time
// limit, such as 14:59 and 15:00, with the counter held fixed.
TEST_F(UpdateWorker, AutomaticUpdateFiles) {
    SecurityRecord inday{};
    inday.Group = 7;
    inday.Number = 60000010;
    inday.SectorCode.set("IndayV");
    SecurityRecord options{};
    options.Group = 7;
    options.Number = 1700001;
    options.Subtype = 101;
    options.SectorCode.set("RtV");

    // The files are a partial list: a name marked false must not be requested, but a request for
    // an unlisted name goes unnoticed. %y is the day before, so at 14:59 on Tuesday 5 March the
    // case expects "20240304.kv3" and not "20240305.kv3".
    struct Case {
        const char* name;
        std::uint8_t counterBefore;
        TDateTime now;
        std::uint8_t groups12, group3;
        bool charts;
        std::vector<std::pair<std::string, bool>> files;  // name (with %d for the day), asked for
    } cases[] = {
        {"first run", 0, At(kTuesday, 12), 0, 0, false, {{"%d.kv1", true}, {"%d.kv6", true}, {"Kvtnews.kvt", true}}},
        {"sixth run", 5, At(kTuesday, 12), 0, 0, false, {{"%d.kv1", true}}},
        {"eleventh run", 10, At(kTuesday, 12), 0, 0, false, {{"%d.kv1", true}}},
        {"second run", 1, At(kTuesday, 12), 0, 0, false, {{"%d.kv1", false}, {"Kvtnews.kvt", false}}},
        {"wraps to 0", 255, At(kTuesday, 12), 0, 0, false, {{"%d.kv1", false}}},
        {"then 1 again", 0, At(kTuesday, 12), 0, 0, false, {{"%d.kv1", true}}},
        {"10:40 Tuesday", 0, At(kTuesday, 10, 40), 1, 0, false,
         {{"%d.kv2", true}, {"%d.kv5", true}, {"Israel.div", true}, {"Bonds.div", true}}},
        {"10:50 Tuesday", 0, At(kTuesday, 10, 50), 1, 0, false, {{"%d.kv2", true}, {"Israel.div", false}}},
        {"minute 12", 1, At(kTuesday, 12, 12), 0, 0, false, {{"Events46.kvt", true}}},
        {"minute 16", 1, At(kTuesday, 12, 16), 0, 0, false, {{"Events46.kvt", false}}},
        {"before 15:00", 0, At(kTuesday, 14, 59), 0, 1, false,
         {{"%y.kv3", true}, {"%d.kv3", false}, {"%d.kv9n", false}}},
        {"from 15:00", 0, At(kTuesday, 15, 0), 0, 1, false, {{"%d.kv3", true}, {"%d.kv9n", true}}},
        {"open intraday charts", 1, At(kTuesday, 12), 0, 0, true,
         {{"indayv/%d.60000010", true}, {"%d.Maof_kvi", true}, {"%d.Dol_kvi", false}, {"%d.Tas_kvi", false}}},
        {"open charts before 09:00", 1, At(kTuesday, 8, 59), 0, 0, true,
         {{"indayv/%d.60000010", true}, {"%d.Maof_kvi", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h_.clearRequests();
        h_.setNow(c.now);
        // The counter and the chart list are globals that the previous case has changed, so they
        // are set again before the post.
        AutoUpdateCounter = c.counterBefore;
        EmptyOpenChartsList();
        if (c.charts) {
            RegisterOpenChart(inday);
            RegisterOpenChart(options);
        }
        UpdateRequest r = test::Request(kUpdateKindAutomatic);
        r.AutoUpdateGroups12 = c.groups12;
        r.AutoUpdateGroup3 = c.group3;
        EXPECT_EQ(h_.run(r).End, UpdateEnd::Completed);
        // The cast keeps the comparison in 8 bits: from 255 the sum is 256, which becomes 0.
        EXPECT_EQ(AutoUpdateCounter.load(), static_cast<std::uint8_t>(c.counterBefore + 1));
        const std::string day = DateToYmd(c.now), yesterday = DateToYmd(c.now - 1);
        for (const auto& [pattern, asked] : c.files) {
            std::string name = pattern;
            if (auto at = name.find("%d"); at != std::string::npos) name.replace(at, 2, day);
            if (auto at = name.find("%y"); at != std::string::npos) name.replace(at, 2, yesterday);
            // The slash ties the name to the start of a path segment; the end is open, so longer
            // names with the same start match too.
            EXPECT_EQ(!h_.requestsWith("/" + name).empty(), asked) << name;
        }
    }
}

// steps() returns the sequence as logged, so a missing, extra or swapped step fails the case. No
// case moves the clock, which stays at the harness's Sunday 20:00.
TEST_F(UpdateWorker, StepSequences) {
    struct Case {
        const char* name;
        UpdateRequest request;
        std::vector<int> steps;
    };
    UpdateRequest logOn = test::Request(kUpdateKindLogOn);
    UpdateRequest logOnIntraday = logOn;
    logOnIntraday.IntradayAtLogOn = true;
    for (const int kind : {10, 11, 12, 14, 15, 16}) logOnIntraday.IntradayPickers[kind] = kSunday - 3;
    UpdateRequest manual = test::Request(2);
    manual.StatusDays[2] = kSunday;
    UpdateRequest combined = test::Request(kUpdateKindCombined);
    combined.IntradayList = {11, 12};
    combined.StatusDays = {{11, kSunday - 1}, {12, kSunday - 1}};
    const Case cases[] = {
        {"log-on", logOn, {99, 170, 140, 150, 200}},
        {"log-on with intraday", logOnIntraday, {99, 170, 100, 101, 140, 150, 200}},
        {"manual", manual, {99, 100, 101, 140, 150, 200}},
        {"combined", combined, {99, 100, 101, 140, 150, 200}},
        {"automatic", test::Request(kUpdateKindAutomatic), {99, 102, 140, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // steps() reads the entire log file, so without this the steps of the case before would be
        // counted in.
        h_.clearLog();
        h_.clearRequests();
        EXPECT_EQ(h_.run(c.request).End, UpdateEnd::Completed);
        EXPECT_EQ(h_.steps(), c.steps);
        if (c.request.Kind == kUpdateKindCombined) {
            // The groups in the list's order, each from the Friday before its
            // Saturday status date.
            const std::string friday = DateToYmd(kSunday - 2);
            // Kind 11 gives two names because the date is after 2 August 2010; kind 12 follows
            // with its own. The filter is Friday's date, so requests for later days aren't
            // compared.
            EXPECT_EQ(ArchiveNames(h_, friday),
                      (std::vector<std::string>{friday + ".usa", friday + ".Hul_kvi1", friday + ".forex"}));
        }
    }
}

// The file is not on the server and the clock stands on the start day, so the log holds one day's
// attempts, numbered 0 to 2.
TEST_F(UpdateWorker, ADayFileIsTriedThreeTimes) {
    h_.clearLog();
    RunManual(2, kSunday, At(kSunday, 20));
    const auto log = h_.log();
    const std::string name = DateToYmd(kSunday) + ".kv2";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Contains(log, "Downloading " + name + " Try Counter: " + std::to_string(i)));
    EXPECT_FALSE(Contains(log, "Try Counter: 3"));
    // requestsWith() folds repeats into one path, which shows that the retries used the same
    // address; the plain request list has all three.
    EXPECT_EQ(h_.requestsWith(name).size(), 1u);
    const auto requests = h_.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [&](const std::string& p) { return p.find(name) != std::string::npos; }),
              3);
}

// Adds day files that hold no quotes, which is enough for a day to count as arrived. StatusOf()
// reads the date from the status file, while GroupStatusDate() is a separate value: after an
// options start in the future the two differ.
class UpdateStatusDates : public UpdateWorker {
protected:
    void ServeDay(std::int32_t day, std::uint8_t group) {
        ASSERT_TRUE(fixtures::WriteDayFile(server_.path(), day, group, std::vector<DayQuote>{}));
    }
    TDateTime StatusOf(int kind) { return ReadStatusFile(StatusFileName(kind)); }
};

TEST_F(UpdateStatusDates, ASaturdayStartBeginsOnFriday) {
    ServeDay(kFriday, 1);
    RunManual(1, kSaturday, At(kSaturday, 20));
    EXPECT_EQ(ArchiveNames(h_, ".kv1"), std::vector<std::string>{DateToYmd(kFriday) + ".kv1"});
    // The Friday merged, but the status date never moves back.
    EXPECT_TRUE(Contains(h_.log(), "Adding the day"));
    EXPECT_EQ(h_.dayTexts(), std::vector<std::string>{"08/03/2024 מבצע עיבוד נתונים לתאריך"});
    EXPECT_EQ(GroupStatusDate(1), kSaturday);
}

TEST_F(UpdateStatusDates, AFailedLastDayStaysAndALaterSuccessAdvancesPastAFailure) {
    // Monday arrives, Tuesday is missing: the status date stops at Monday.
    ServeDay(kMonday, 2);
    // Sunday's file is missing too, but Monday's success moves the date past it. A failure at the
    // end of the range, like Tuesday's, leaves the date where it was.
    RunManual(2, kSunday, At(kTuesday, 20));
    EXPECT_EQ(StatusOf(2), kMonday);
    EXPECT_EQ(GroupStatusDate(2), kMonday);
    // The next update starts again from Monday; Tuesday is still missing, Wednesday
    // arrives and the status date moves past Tuesday.
    ServeDay(kWednesday, 2);
    h_.clearRequests();
    RunManual(2, GroupStatusDate(2), At(kWednesday, 20));
    EXPECT_EQ(ArchiveNames(h_, ".kv2"), (std::vector<std::string>{DateToYmd(kMonday) + ".kv2",
                                                                   DateToYmd(kTuesday) + ".kv2",
                                                                   DateToYmd(kWednesday) + ".kv2"}));
    EXPECT_EQ(StatusOf(2), kWednesday);
}

// Tuesday's file is not given while Monday's and Wednesday's are. A server that lacks
// it (404) lets the update go on past it; one that cannot give it now (503) ends the
// update at Tuesday with the reason logged, and the status date stays at Monday, so
// that the next update asks for Tuesday again.
TEST_F(UpdateStatusDates, AServerThatCannotGiveADayNowEndsTheUpdateBeforeIt) {
    const std::string tuesday = "user/ver43zip/" + DateToYmd(kTuesday) + ".kv2.zip";
    const struct Case {
        int status;
        UpdateEnd end;
        std::int32_t statusDate;
        bool wednesdayAsked;
        const char* logLine;
    } cases[] = {
        {404, UpdateEnd::Completed, kWednesday, true, "The Day was Added"},
        {503, UpdateEnd::Stopped, kMonday, false, "Update stopped: server error: HTTP status 503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Tuesday's file is present as well; the override is what withholds it, so the two cases
        // differ in the server's answer alone.
        for (const std::int32_t day : {kMonday, kTuesday, kWednesday}) ServeDay(day, 2);
        // The first case leaves the date at Wednesday, and a date doesn't move back, so the second
        // could not end at Monday without this reset.
        ASSERT_TRUE(Update_Status_File(StatusFileName(2), kSunday));
        h_.server().setOverride(tuesday, {c.status, c.status == 404 ? "Not Found" : "Service Unavailable"});
        h_.clearRequests();
        h_.clearLog();
        EXPECT_EQ(RunManual(2, kSunday, At(kWednesday, 20)).End, c.end);
        EXPECT_EQ(StatusOf(2), c.statusDate);
        EXPECT_EQ(h_.requestsWith(DateToYmd(kWednesday) + ".kv2").empty(), !c.wednesdayAsked);
        EXPECT_TRUE(Contains(h_.log(), c.logLine));
        h_.server().clearOverrides();
    }
}

// With the start on Tuesday and the clock on Sunday, the update still makes one pass, for
// Tuesday's five archives, and doesn't go on to Wednesday. The status file keeps Sunday, while
// GroupStatusDate() takes the requested start.
TEST_F(UpdateStatusDates, AnOptionsStartAfterTodayIsTriedOnceWithoutAdvancing) {
    h_.clearLog();
    ASSERT_TRUE(Update_Status_File(StatusFileName(16), kSunday));
    const auto ending = RunManual(16, kTuesday, At(kSunday, 20));
    EXPECT_EQ(ending.End, UpdateEnd::Completed);
    EXPECT_EQ(ArchiveNames(h_, DateToYmd(kTuesday)).size(), 5u);
    EXPECT_TRUE(ArchiveNames(h_, DateToYmd(kWednesday)).empty());
    EXPECT_EQ(StatusOf(16), kSunday);
    EXPECT_EQ(GroupStatusDate(16), kTuesday);
    EXPECT_EQ(h_.steps(), (std::vector<int>{99, 100, 101, 140, 150, 200}));
}

TEST_F(UpdateStatusDates, TheLogOnRefreshesAMissingMasterTable) {
    // The server's tables: 100 local records and 10 US ones.
    std::vector<fixtures::IndexEntry> local(100);
    for (int i = 0; i < 100; ++i) local[i] = {1000 + i, "Share " + std::to_string(i), 2, 1};
    std::vector<fixtures::UsEntry> us(10);
    for (int i = 0; i < 10; ++i) us[i] = {90000000 + i, "S" + std::to_string(i), "Us " + std::to_string(i)};
    TempFolder tables;
    ASSERT_TRUE(fixtures::WriteIndexFile(tables.path(), local));
    ASSERT_TRUE(fixtures::WriteUsIndexFile(tables.path(), us));
    auto zip = BuildZip({{"TheIndex08n.kvt", tables.read("TheIndex08n.Kvt")},
                         {"TheIndex09h.kvt", tables.read("TheIndex09h.kvt")}});
    ASSERT_TRUE(zip);
    server_.write("user/ver43zip/theindex.zip", *zip);
    client_.write("Wlist/Portfolio2010/Mine.kvt", std::string(402, 'p'));

    // The missing table is what makes this log-on fetch the archive, so the test must begin
    // without it.
    ASSERT_FALSE(FileExists(client_.file("TheIndex08n.Kvt")));
    EXPECT_EQ(h_.run(test::Request(kUpdateKindLogOn)).End, UpdateEnd::Completed);
    // The sizes follow from the record counts: 100 records of 74 bytes are 7400, and 10 of 48 are
    // 480.
    EXPECT_EQ(FileSize(client_.file("TheIndex08n.Kvt")), 100 * 74);
    EXPECT_EQ(FileSize(client_.file("TheIndex09h.kvt")), 10 * 48);
    EXPECT_EQ(client_.read("Wlist/Backup/Mine.kvt"), std::string(402, 'p'));
    EXPECT_TRUE(Contains(h_.statusTexts(), "הורדת מבנה נתונים חדש"));

    // A fresh table is not fetched again.
    h_.clearRequests();
    h_.run(test::Request(kUpdateKindLogOn));
    EXPECT_TRUE(h_.requestsWith("theindex").empty());
}


// ---- Bad input from the server ----

std::string TickerWithTime(const std::string& line12) {
    std::string text;
    for (int i = 1; i <= 18; ++i) text += (i == 12 ? line12 : i == 13 ? std::string("FC99") : "100|1") + "\r\n";
    return text;
}

// A case pairs one bad answer with the log line that must explain it and a check that the earlier
// value or file survived. The time cases expect the test's Tuesday 20:00, not the harness's
// initial Sunday, so the run itself must have set CurrentDateTime from the local clock.
TEST_F(UpdateWorker, BadServerInputIsLoggedAndReplacesNothing) {
    const TDateTime now = At(kTuesday, 20);
    struct Case {
        const char* name;
        std::function<void(UpdateHarness&)> serve;
        std::string logLine;
        std::function<void()> check;
    };
    // Kept because one case replaces DataServerBaseUrl with an https address, and the loop has to
    // put the server's own back.
    const std::string siteBase = h_.server().BaseUrl();
    // The server's ticker file; the server writes its clock into line 12.
    server_.write("Database/Days/pas.qop", TickerWithTime(""));
    const Case cases[] = {
        {"server time five days off",
         [now](UpdateHarness& h) { h.server().setClock([now] { return now + 5; }); },
         "Server time not taken (more than two days",
         [now] { EXPECT_EQ(CurrentDateTime.load(), now); }},
        {"server time not a number",
         [](UpdateHarness& h) { h.server().setOverride("user/ver4kvt/pas.qop", {200, TickerWithTime("abc")}); },
         "Server time not taken (not a number: abc)",
         [now] { EXPECT_EQ(CurrentDateTime.load(), now); }},
        {"server list with another scheme",
         [](UpdateHarness& h) { h.server().setOverride("user/ver4kvt/server.txt", {200, "ftp://x\r\n"}); },
         "server.txt not taken (not an http or https address: ftp://x)",
         [this] { EXPECT_EQ(client_.read("Server.ini"), "http://old/\r\n"); }},
        {"server list with a control character",
         [](UpdateHarness& h) { h.server().setOverride("user/ver4kvt/server.txt", {200, "http://x\x01y/\r\n"}); },
         "server.txt not taken (not an http or https address: http://x",
         [this] { EXPECT_EQ(client_.read("Server.ini"), "http://old/\r\n"); }},
        {"http in place of an https address",
         [](UpdateHarness&) { DataServerBaseUrl.set("https://secure.example/"); },
         "server2020.txt not taken (http in place of https",
         [this] { EXPECT_EQ(client_.read("Server2020.ini"), "http://old/\r\n"); }},
        {"empty ticker file",
         [](UpdateHarness& h) { h.server().setOverride("user/ver4kvt/pas.qop", {200, ""}); },
         "pas.qop not taken; the old file stays",
         [this] { EXPECT_EQ(client_.read("Database/Days/Pas.qop"), "old ticker"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client_.write("Server.ini", "http://old/\r\n");
        client_.write("Server2020.ini", "http://old/\r\n");
        client_.write("Database/Days/Pas.qop", "old ticker");
        h_.clearLog();
        h_.server().clearOverrides();
        h_.server().setClock({});
        DataServerBaseUrl.set(siteBase);
        // The case's setup has to follow the resets above, which would otherwise wipe out the
        // override, clock or address it makes.
        c.serve(h_);
        RunManual(5, kTuesday, now);
        EXPECT_TRUE(Contains(h_.log(), c.logLine));
        c.check();
    }
}

TEST_F(UpdateWorker, GoodServerInputIsTaken) {
    const TDateTime now = At(kTuesday, 20);
    // One hour ahead (1/24 of a day) is within the two days allowed, so this time is accepted,
    // unlike the five-day offset.
    h_.server().setClock([now] { return now + 1.0 / 24; });
    client_.write("Database/Days/Pas.qop", "old ticker");
    h_.server().setOverride("user/ver4kvt/pas.qop", {200, TickerWithTime(FloatToStr(now + 1.0 / 24))});
    RunManual(5, kTuesday, now);
    EXPECT_DOUBLE_EQ(CurrentDateTime.load(), now + 1.0 / 24);
    EXPECT_EQ(FieldCode.get(), "FC99");
    EXPECT_EQ(client_.read("Database/Days/Pas.qop"), TickerWithTime(FloatToStr(now + 1.0 / 24)));
    EXPECT_FALSE(FileExists(client_.file("Database/Days/TempPas.qop")));
    // The server lists name the server itself.
    EXPECT_EQ(client_.read("Server.ini"), h_.server().BaseUrl() + "\r\n");
    EXPECT_EQ(client_.read("Server2020.ini"), h_.server().BaseUrl() + "\r\n");
    EXPECT_EQ(SiteUserName.get(), "demo-user");
    EXPECT_EQ(QuoteReady.load(), 1);
    // Neither the ticker's code nor the request's password may reach the log.
    EXPECT_FALSE(Contains(h_.log(), "FC99"));
    EXPECT_FALSE(Contains(h_.log(), "Secret-Pa55"));
}

// ---- Ending a request ----

TEST_F(UpdateWorker, ACancelEndsASlowTransferAtOnceAndClosesOnce) {
    const std::string slow = "user/ver43zip/" + DateToYmd(kTuesday) + ".kv2.zip";
    // Five minutes for 3000 bytes is about one byte every 100 ms. That is far longer than the
    // 60-second Wait below, so a cancel that sat out the transfer would fail the test.
    h_.server().setOverride(slow, {200, std::string(3000, 'x'), true});  // five minutes of trickle
    h_.setNow(At(kTuesday, 20));
    UpdateRequest r = test::Request(2);
    r.StatusDays[2] = kTuesday;
    const std::uint64_t id = h_.post(r);
    // Polls up to 20000 times, 1 ms apart, until the server has seen the request; a cancel before
    // that would not interrupt a transfer.
    for (int i = 0; i < 20000 && h_.requestsWith(slow).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(h_.requestsWith(slow).empty());
    EXPECT_EQ(h_.worker().RunningRequest(), id);
    EXPECT_TRUE(h_.worker().Cancel(id));
    ASSERT_TRUE(h_.worker().Wait(id, 60000));
    const auto endings = h_.endings();
    ASSERT_EQ(std::count_if(endings.begin(), endings.end(), [id](const UpdateEnding& e) { return e.Id == id; }), 1);
    EXPECT_EQ(endings.back().End, UpdateEnd::Cancelled);
    EXPECT_FALSE(h_.worker().Cancel(id));
    // The request never reached its later steps; the next one runs as usual.
    EXPECT_TRUE(h_.requestsWith("server.txt").empty());
    h_.server().clearOverrides();
    EXPECT_EQ(RunManual(2, kTuesday, At(kTuesday, 20)).End, UpdateEnd::Completed);
}

TEST_F(UpdateWorker, ACancelledQueuedRequestOnlyClosesAndTheWindowMayClaimTheClosing) {
    const std::string slow = "user/ver43zip/" + DateToYmd(kTuesday) + ".kv2.zip";
    h_.server().setOverride(slow, {200, std::string(3000, 'x'), true});
    h_.setNow(At(kTuesday, 20));
    UpdateRequest r = test::Request(2);
    r.StatusDays[2] = kTuesday;
    const std::uint64_t first = h_.post(r);
    const std::uint64_t second = h_.post(test::Request(kUpdateKindAutomatic));
    for (int i = 0; i < 20000 && h_.requestsWith(slow).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The second must be cancelled while the slow first request still holds the worker; once
    // freed, the worker could start it.
    EXPECT_TRUE(h_.worker().Cancel(second));
    // The window's watchdog closes the first one itself.
    EXPECT_TRUE(h_.worker().ClaimClosing(first));
    // Claiming takes over the closing but doesn't end the transfer, which has to be cancelled as
    // well or the wait for the second would run out.
    EXPECT_TRUE(h_.worker().Cancel(first));
    ASSERT_TRUE(h_.worker().Wait(second, 60000));
    const auto endings = h_.endings();
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0].Id, second);
    EXPECT_EQ(endings[0].End, UpdateEnd::Cancelled);
    // A run would have raised the counter, so 0 shows that the queued request was never carried
    // out.
    EXPECT_EQ(AutoUpdateCounter.load(), 0);
}

TEST_F(UpdateWorker, AFailedConnectionStopsAnAutomaticUpdate) {
    const test::ClosedPort closed;
    if (!closed.holds()) GTEST_SKIP() << closed.why();
    // The closed port object stays in scope through the run, so the port is still held when the
    // worker tries to connect. The harness's destructor restores the address.
    SiteBaseUrl.set(closed.url() + "/");
    const auto ending = h_.run(test::Request(kUpdateKindAutomatic));
    // A missing file lets an update complete, whereas a connection that fails stops it.
    EXPECT_EQ(ending.End, UpdateEnd::Stopped);
    EXPECT_TRUE(Contains(h_.log(), "Update ended by a failed connection"));
}

}  // namespace
}  // namespace kvt
