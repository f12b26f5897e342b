#pragma once
// The hub's folder and main window, and a server on 127.0.0.1 that answers the
// history archive of a security with the history the folder already holds. Gone
// online, every chart downloads its history before it opens; a test holds one
// archive so that its chart is built after whatever the test does next, and then
// lets it go.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "database/master_table.h"
#include "platform/sys/paths.h"
#include "platform/sys/zip_write.h"
#include "portfolio/down_thrd.h"
#include "tests/main/chart_hub_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/update/test_http_server.h"
#include "update/server_download.h"

namespace kvt::test {

class HeldHistoryTest : public ChartHubTest {
protected:
    void SetUp() override {
        ChartHubTest::SetUp();
        formerSite_ = SiteBaseUrl.get();
    }
    void TearDown() override {
        server.release();
        EXPECT_TRUE(ChartsDone());
        SiteBaseUrl.set(formerSite_);
        ChartHubTest::TearDown();
    }

    // Charts download their history from the server before they open.
    void GoOnline() {
        SiteBaseUrl.set(server.base());
        Settings.UpdateServerMode = 1;
        WorkOnline = 1;
    }
    static std::string ArchiveName(std::int32_t number) { return PadNumber8(number) + ".kvt.zip"; }
    // From now on the security's archive holds its history as the folder has it.
    void ServeHistory(std::int32_t number) {
        const SecurityRecord security = FindSecurity("", 0, number, "", 0);
        const std::string relative = HistoryFileRelativePath(security.Group, number);
        ASSERT_FALSE(relative.empty()) << number;
        const auto zip = BuildZip({{BaseName(relative), folder.read(relative), 0, false}});
        ASSERT_TRUE(zip.ok());
        server.serve(ArchiveName(number), *zip);
    }
    // The archive's answer waits for Release.
    void Hold(std::int32_t number) { server.hold(ArchiveName(number)); }
    void Release(std::int32_t number) { server.release(ArchiveName(number)); }
    // The held archive has been asked for: its chart waits for it.
    bool HeldAskedFor() { return WaitUntil([this] { return server.waiting() == 1; }); }
    // Every chart asked for is built (or given up): no chart download runs or waits.
    bool ChartsDone() {
        return WaitUntil(
            [this] {
                return DownThrd::RunningJob(DownFamily::Chart) == 0 && MainDownloadBusy == 0 &&
                       !(form && form->QueuedChartRequest);
            },
            kBusyMachineMs, [] { QApplication::processEvents(); });
    }
    // The chart window of the security, nullptr when none is open.
    TGraphForm* ChartOf(std::int32_t number) const {
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* chart = dynamic_cast<TGraphForm*>(child->widget()); chart && chart->Security.Number == number)
                return chart;
        return nullptr;
    }

    TestHttpServer server;

private:
    std::string formerSite_;
};

}  // namespace kvt::test
