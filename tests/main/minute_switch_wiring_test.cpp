// A chart window of the main window switched from its daily chart to minutes,
// with the main window's own waiting box and download over a server on 127.0.0.1
// that holds its answer: the box's Cancel keeps the daily chart and stops this
// switch alone, the switch's end closes no box but its own, and a chart opened
// meanwhile, whose history downloads first, shows the box for its own download and
// gives it back to the switch when it ends first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/rt_download_times.h"
#include "engine/stock_graph.h"
#include "main/waiting_form.h"
#include "platform/sys/paths.h"
#include "platform/sys/zip_write.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "tests/main/chart_hub_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/update/test_http_server.h"
#include "tools/fixtures/quote_files.h"

namespace kvt {
namespace {

using namespace test;

// The day's minutes the server's snapshot holds: 09:30 to 10:02.
constexpr std::int32_t kFirstMinute = 570, kLastMinute = 602;

class MinuteSwitchWiring : public ChartHubTest {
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

    static void WaitForTheFetch(TGraphForm* chart) {
        ASSERT_TRUE(WaitUntil([chart] { return !chart->IndayFetchTask.Busy(); }, kBusyMachineMs,
                              [] { QApplication::processEvents(); }));
        chart->IndayFetchTask.Finish();
        QApplication::processEvents();
    }

    // The box's Cancel while it shows for the chart's switch to minutes: the daily
    // chart stays as it is shown, without a word, and the box goes.
    void CancelKeepsTheDailyChart(TGraphForm* chart, const TStockGraph* daily) {
        box_->CancelBut->OnClick();
        WaitForTheFetch(chart);
        EXPECT_EQ(chart->IsIntraday, 0);
        EXPECT_EQ(chart->Graph.get(), daily);
        EXPECT_TRUE(Messages().empty());
        EXPECT_FALSE(box_->isVisible());
    }

    // The name under which the server gives the day's snapshot of the subtype's market.
    std::string SnapshotName(const char* suffix) const { return DateToYmd(day_) + suffix + ".zip"; }

    const std::int32_t day_ = static_cast<std::int32_t>(EncodeDate(2024, 4, 15));
    TestHttpServer server_;
    std::unique_ptr<TWaitingForm> box_;
    std::string savedSite_;
    TDateTime savedDate_ = 0;
};

// Cancel while the server holds the day's snapshot: the daily chart stays, with
// no message. Chosen again, the minutes are fetched, and the earlier Cancel stops
// nothing of that fetch.
TEST_F(MinuteSwitchWiring, CancelKeepsTheDailyChartAndStopsNoLaterSwitch) {
    TGraphForm* chart = OpenDaily(kTevaNumber);
    ASSERT_TRUE(chart && chart->Graph);
    ASSERT_EQ(chart->IsIntraday, 0);
    // The chart as shown once the opening's own events have run.
    QApplication::processEvents();
    const TStockGraph* daily = chart->Graph.get();
    ServeSnapshot(kTevaNumber, 100, ".Tas_kvi", true);

    chart->PU_MinutesClick(1);
    EXPECT_TRUE(box_->isVisible());
    EXPECT_EQ(box_->StaticText1->text().toStdString(), "טבע");
    ASSERT_TRUE(WaitUntil([this] { return server_.waiting() == 1; }));
    CancelKeepsTheDailyChart(chart, daily);

    server_.release();
    chart->PU_MinutesClick(1);
    EXPECT_TRUE(box_->isVisible());
    WaitForTheFetch(chart);

    EXPECT_EQ(server_.requests(), 2);
    ASSERT_EQ(chart->IsIntraday, 1);
    ASSERT_TRUE(chart->Graph);
    // The minutes up to the fetch, after the program's date.
    EXPECT_NEAR(chart->Graph->LastVisibleDate(), day_ + kLastMinute / 1440.0, 1e-9);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(box_->isVisible());
}

// Another download shows the box (the scanner's events, say) while a switch waits
// for its snapshot: that box's Cancel stops that download, not the switch, and the
// switch's end leaves the box up for it.
TEST_F(MinuteSwitchWiring, AnotherDownloadsBoxIsItsOwn) {
    TGraphForm* chart = OpenDaily(kBondNumber);
    ASSERT_TRUE(chart && chart->Graph);
    ServeSnapshot(kBondNumber, 105, ".Tab_kvi", true);

    chart->PU_MinutesClick(1);
    ASSERT_TRUE(WaitUntil([this] { return server_.waiting() == 1; }));
    box_->ShowMsg("מבצע עדכון אירועים");
    box_->CancelBut->OnClick();
    EXPECT_EQ(WaitingBoxCancelled.load(), 1);
    server_.release();
    WaitForTheFetch(chart);

    ASSERT_EQ(chart->IsIntraday, 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(box_->isVisible());
    EXPECT_EQ(box_->StaticText1->text().toStdString(), "מבצע עדכון אירועים");
    box_->hide();
    WaitingBoxCancelled = 0;
}

// While a switch waits for its snapshot, the trader opens another security's chart,
// whose history the main window downloads first (the server gives it a byte at a
// time): the box shows the latest download, with that security's name. Whichever
// ends first, the box then stands for the other while it runs, with its name, its
// Cancel and its self-close; no download runs without it. The switch's Cancel from
// the box come back to it keeps the daily chart, with nothing built.
TEST_F(MinuteSwitchWiring, TheBoxComesBackForTheDownloadStillRunning) {
    const struct {
        const char* name;
        bool switchEndsFirst;
        std::int32_t other;  // the security of the chart opened meanwhile
        const char* otherName;
    } rows[] = {{"the switch ends first", true, kAppleNumber, "Apple"},
                {"the other download ends first", false, kMicrosoftNumber, "Microsoft"}};
    // The box's Cancel of a download without its own ends the main window's transfer.
    ControlForm = form.get();
    const struct NoMainWindow {
        ~NoMainWindow() { ControlForm = nullptr; }
    } noMainWindow;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Settings.UpdateServerMode = 0;
        LastRtDownloadTimes.set({});
        TGraphForm* chart = OpenDaily(kTevaNumber);
        ASSERT_TRUE(chart && chart->Graph);
        QApplication::processEvents();
        const TStockGraph* daily = chart->Graph.get();
        ServeSnapshot(kTevaNumber, 100, ".Tas_kvi", true);

        chart->PU_MinutesClick(1);
        ASSERT_TRUE(WaitUntil([this] { return server_.waiting() == 1; }));
        // Online, a chart opened from the symbol box downloads its history first.
        Settings.UpdateServerMode = 1;
        form->OpenChart(row.other, 0, 0);
        ASSERT_TRUE(WaitUntil([] { return MainDownloadBusy != 0; }));
        EXPECT_TRUE(box_->isVisible());
        EXPECT_EQ(box_->StaticText1->text().toStdString(), row.otherName);
        // The other download ends: cancelled from its box, the one it shows for.
        const auto endTheOther = [this] {
            box_->CancelBut->OnClick();
            ASSERT_TRUE(WaitUntil([] { return DownThrd::RunningJob(DownFamily::Chart) == 0 && MainDownloadBusy == 0; },
                                  kBusyMachineMs, [] { QApplication::processEvents(); }));
        };

        if (row.switchEndsFirst) {
            server_.release(SnapshotName(".Tas_kvi"));
            WaitForTheFetch(chart);
            EXPECT_EQ(chart->IsIntraday, 1);
            EXPECT_TRUE(box_->isVisible());
            EXPECT_EQ(box_->StaticText1->text().toStdString(), row.otherName);
            EXPECT_TRUE(box_->CloseTimer.isActive());
            endTheOther();
            EXPECT_FALSE(box_->isVisible());
        } else {
            endTheOther();
            ASSERT_TRUE(chart->IndayFetchTask.Busy());
            EXPECT_TRUE(box_->isVisible()) << "the switch runs on unseen";
            EXPECT_EQ(box_->StaticText1->text().toStdString(), "טבע");
            EXPECT_TRUE(box_->CloseTimer.isActive());
            CancelKeepsTheDailyChart(chart, daily);
        }
        server_.release();
        WaitingBoxCancelled = 0;
        form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace kvt
