#pragma once
// The main window with its real waiting box over the hub's data folder, its chart
// windows fetching from a server on 127.0.0.1 that holds the answers it is told to:
// the day's minute snapshot of a switch to minutes, and a security's history for a
// reload or the way back from a minute chart. The program's date is a trading
// morning; the computer's clock a few minutes later.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <memory>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/rt_download_times.h"
#include "main/waiting_form.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_write.h"
#include "tests/main/chart_hub_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/update/test_http_server.h"
#include "tools/fixtures/quote_files.h"
#include "update/server_download.h"

namespace kvt::test {

class ChartFetchTest : public ChartHubTest {
protected:
    void SetUp() override {
        ChartHubTest::SetUp();
        savedSite_ = SiteBaseUrl.get();
        SiteBaseUrl.set(server_.base());
        savedDate_ = CurrentDateTime.load();
        // Logged on at 09:54 and no update since; the clock says 10:03.
        CurrentDateTime = day_ + EncodeTime(9, 54, 0);
        SetClock([this] { return day_ + EncodeTime(10, 3, 0); });
        LastRtDownloadTimes.set({});
        box_ = std::make_unique<TWaitingForm>(form.get());
        WaitingForm = box_.get();
    }
    void TearDown() override {
        server_.release();
        WaitingForm = nullptr;
        box_.reset();
        ChartHubTest::TearDown();
        SetClock({});
        CurrentDateTime = savedDate_;
        SiteBaseUrl.set(savedSite_);
        LastRtDownloadTimes.set({});
        WorkOnline = 1;
    }

    TGraphForm* OpenDaily(std::int32_t number) {
        form->OpenChart(number, 0, 0);
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* chart = dynamic_cast<TGraphForm*>(child->widget()); chart && chart->Security.Number == number)
                return chart;
        ADD_FAILURE() << "no chart of " << number;
        return nullptr;
    }

    // Serves the day's snapshot of the subtype's market, with the security's minutes,
    // under its server name; held, it waits for release().
    void ServeSnapshot(std::int32_t number, std::uint8_t subtype, const char* suffix, bool held) {
        fixtures::RtBlock block{number, 100, {}};
        for (std::int32_t m = kFirstMinute; m <= kLastMinute; ++m)
            block.Minutes.push_back({m, 101, 99, 100, 100 + (m % 5) * 0.1, 100});
        const auto zip = BuildZip({{BaseName(fixtures::RtFilePath("", day_, subtype)),
                                    fixtures::EncodeRtFileBytes(std::vector<fixtures::RtBlock>{block}), 0, false}});
        ASSERT_TRUE(zip.ok());
        const std::string name = SnapshotName(suffix);
        server_.serve(name, *zip);
        if (held) server_.hold(name);
    }

    // Serves the security's history archive (the file it has on disk); held, it
    // waits for release().
    void ServeHistory(std::int32_t number, bool held) {
        const std::string file = GetHistoryFileName(FindSecurity("", 0, number, "", 0));
        const std::optional<std::string> bytes = ReadWholeFile(file);
        ASSERT_TRUE(bytes);
        const auto zip = BuildZip({{BaseName(file), *bytes, 0, false}});
        ASSERT_TRUE(zip.ok());
        const std::string name = BaseName(file) + ".zip";
        server_.serve(name, *zip);
        if (held) server_.hold(name);
    }

    static void WaitForTheFetch(TGraphForm* chart) {
        ASSERT_TRUE(WaitUntil([chart] { return !chart->IndayFetchTask.Busy(); }, kBusyMachineMs,
                              [] { QApplication::processEvents(); }));
        chart->IndayFetchTask.Finish();
        QApplication::processEvents();
    }
    static void WaitForTheReload(TGraphForm* chart) {
        ASSERT_TRUE(WaitUntil([chart] { return !chart->ReloadTask.Busy(); }, kBusyMachineMs,
                              [] { QApplication::processEvents(); }));
        chart->ReloadTask.Finish();
        QApplication::processEvents();
    }

    // A daily chart of the security switched to one-minute bars from the served
    // snapshot, in front.
    TGraphForm* OpenMinuteChart(std::int32_t number) {
        TGraphForm* chart = OpenDaily(number);
        if (!chart) return nullptr;
        ServeSnapshot(number, 100, ".Tas_kvi", false);
        chart->PU_MinutesClick(1);
        WaitForTheFetch(chart);
        EXPECT_EQ(chart->IsIntraday, 1);
        return chart;
    }

    // Every chart window closed, the windows gone.
    void CloseCharts() {
        form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The name under which the server gives the day's snapshot of the subtype's market.
    std::string SnapshotName(const char* suffix) const { return DateToYmd(day_) + suffix + ".zip"; }

    // The day's minutes the server's snapshot holds: 09:30 to 10:02.
    static constexpr std::int32_t kFirstMinute = 570, kLastMinute = 602;
    const std::int32_t day_ = static_cast<std::int32_t>(EncodeDate(2024, 4, 15));
    TestHttpServer server_;
    std::unique_ptr<TWaitingForm> box_;
    std::string savedSite_;
    TDateTime savedDate_ = 0;
};

}  // namespace kvt::test
