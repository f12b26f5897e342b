// A chart window of the main window switched from its daily chart to minutes,
// with the main window's own waiting box and download over a server on 127.0.0.1
// that holds its answer: the box's Cancel keeps the daily chart and stops this
// switch alone, the switch's end closes no box but its own, and a chart opened
// meanwhile, whose history downloads first, shows the box for its own download and
// gives it back to the switch when it ends first. A switch whose fetch fails keeps
// the daily chart and says so. The chart's other downloads as they end while the
// trader has moved on: a chart built behind another leaves that one the active
// chart; the reload says nothing after its window has gone or its box's Cancel;
// the way back from minutes keeps the minute chart when its history does not come;
// and an add to a list records the security it was asked from, whatever another
// chart builds while the list dialog is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/technical_tools_form.h"
#include "database/globals.h"
#include "database/rt_download_times.h"
#include "database/watch_list.h"
#include "engine/stock_graph.h"
#include "main/waiting_form.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "portfolio/real_time_form.h"
#include "tests/main/chart_fetch_fixture.h"
#include "tests/support/held_request_server.h"
#include "tests/support/wait_until.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

using namespace test;
using Answer = HeldRequestServer::Answer;

class MinuteSwitchWiring : public ChartFetchTest {
protected:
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
    int otherCancels = 0;
    box_->ShowMsg("מבצע עדכון אירועים", [&otherCancels](WaitBoxEnd) { ++otherCancels; });
    box_->CancelBut->OnClick();
    EXPECT_EQ(otherCancels, 1);
    server_.release();
    WaitForTheFetch(chart);

    ASSERT_EQ(chart->IsIntraday, 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(box_->isVisible());
    EXPECT_EQ(box_->StaticText1->text().toStdString(), "מבצע עדכון אירועים");
    box_->hide();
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
        form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
}

// The words the program says a download failed in, and those of a reload without data.
constexpr const char* kDownloadFailed = "תקלת תקשורת - הורדת הנתונים נכשלה";
constexpr const char* kNoDataToReload = "!לא קיימים נתונים לנייר זה להורדה מחדש";

// The day's snapshot does not come: the server answers 500, drops the connection,
// or holds it until the box's own close (its timer, made short here) gives it up.
// The daily chart stays, as after a Cancel, and the trader hears that the download
// failed; the day's earlier minutes on disk are not shown as the day's. Asked
// again, the minutes are fetched again. A server that has no file of the day, and
// work offline (nothing asked of the server), build the minute chart from the
// minutes on disk.
TEST_F(MinuteSwitchWiring, AFailedFetchKeepsTheDailyChartAndSaysSo) {
    const struct {
        const char* name;
        Answer reply;
        bool offline;
        bool failed;
    } rows[] = {
        {"the server answers 500", Answer::Fail500, false, true},
        {"the server drops the connection", Answer::Drop, false, true},
        {"the server holds it until the box's own close", Answer::Silent, false, true},
        {"the server has no file of the day", Answer::Missing, false, false},
        {"working offline", Answer::Fail500, true, false},
    };
    // The day's minutes up to the morning's fetch lie on disk.
    TGraphForm* chart = OpenMinuteChart(kTevaNumber);
    ASSERT_TRUE(chart);
    chart->PU_DailyClick();
    ASSERT_EQ(chart->IsIntraday, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        script.calls.clear();
        LastRtDownloadTimes.set({});
        HeldRequestServer failing;
        failing.answer("", row.reply);
        SiteBaseUrl.set(failing.base());
        WorkOnline = row.offline ? 0 : 1;
        QApplication::processEvents();
        const TStockGraph* daily = chart->Graph.get();

        chart->PU_MinutesClick(1);
        if (row.reply == Answer::Silent) {
            ASSERT_TRUE(WaitUntil([&failing] { return failing.holding("") == 1; }, kBusyMachineMs,
                                  [] { QApplication::processEvents(); }));
            ASSERT_TRUE(box_->CloseTimer.isActive());
            // A short span from now stands in for the rest of the box's 25 seconds.
            box_->CloseTimer.start(1);
        }
        WaitForTheFetch(chart);
        box_->CloseTimer.setInterval(25000);
        EXPECT_EQ(failing.requests(""), row.offline ? 0 : 1);
        EXPECT_FALSE(box_->isVisible());
        if (row.failed) {
            EXPECT_EQ(chart->IsIntraday, 0);
            EXPECT_EQ(chart->Graph.get(), daily);
            EXPECT_EQ(Messages(), std::vector<std::string>{kDownloadFailed});
            EXPECT_TRUE(chart->PU_Daily->isChecked());
            for (QAction* item : chart->MinuteItems()) EXPECT_FALSE(item->isChecked());
            // Asked again at once, the minutes are fetched again.
            SiteBaseUrl.set(server_.base());
            const long before = server_.requests();
            chart->PU_MinutesClick(1);
            WaitForTheFetch(chart);
            EXPECT_EQ(server_.requests(), before + 1);
        } else {
            EXPECT_TRUE(Messages().empty());
        }
        EXPECT_EQ(chart->IsIntraday, 1);
        WorkOnline = 1;
        SiteBaseUrl.set(server_.base());
        chart->PU_DailyClick();
        ASSERT_EQ(chart->IsIntraday, 0);
    }
}

// What the trader sees as the active chart: the relay's target, the header's
// open-charts box, the palette's hint and the real-time window's boxes.
struct FrontView {
    std::string activeChart, headerEntry, paletteHint, realTimeName, realTimeNumber;
};

FrontView SeenFront(const TControlForm& form) {
    return {ActiveChartId, form.OpenGraphsComboBox->currentText().toStdString(),
            TechnicalToolsForm->toolTip().toStdString(), RealTimeForm->NrNameCombo->currentText().toStdString(),
            RealTimeForm->NrNumEdit->text().toStdString()};
}

// A chart's download ends while the trader has opened another chart, in front:
// the chart is built behind it, its own entry in the header's box takes its new
// name where it stands, and the front chart stays the active one: the header's box
// shows it, the palette names it and its tick reaches it, the real-time window
// shows it, and the menu's chart commands act on it.
TEST_F(MinuteSwitchWiring, AChartBuiltBehindLeavesTheFrontChartActive) {
    TTechnicalToolsForm palette(form.get());
    TechnicalToolsForm = &palette;
    TRealTimeForm realTime(form.get());
    RealTimeForm = &realTime;
    const struct NoWindows {
        ~NoWindows() {
            TechnicalToolsForm = nullptr;
            RealTimeForm = nullptr;
        }
    } noWindows;
    const struct {
        const char* name;
        bool backToDaily;  // else the switch to minutes
    } rows[] = {{"the switch to minutes", false}, {"the way back from minutes to the daily chart", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LastRtDownloadTimes.set({});
        TGraphForm* behind = nullptr;
        if (row.backToDaily) {
            behind = OpenMinuteChart(kTevaNumber);
            ASSERT_TRUE(behind);
            // Online the daily history comes first.
            ServeHistory(kTevaNumber, true);
            Settings.UpdateServerMode = 1;
            behind->PU_DailyClick();
            Settings.UpdateServerMode = 0;
        } else {
            behind = OpenDaily(kTevaNumber);
            ASSERT_TRUE(behind);
            ServeSnapshot(kTevaNumber, 100, ".Tas_kvi", true);
            behind->PU_MinutesClick(1);
        }
        ASSERT_TRUE(WaitUntil([this] { return server_.waiting() == 1; }));
        const std::string oldName = behind->Hint();
        TGraphForm* front = OpenDaily(kAppleNumber);
        ASSERT_TRUE(front);
        QApplication::processEvents();
        ASSERT_EQ(form->mdiArea()->currentSubWindow(), front->parentWidget());
        const FrontView before = SeenFront(*form);
        ASSERT_EQ(before.activeChart, "Apple");
        ASSERT_EQ(before.headerEntry, "Apple");
        ASSERT_EQ(before.paletteHint, "5555,AAPL");
        ASSERT_EQ(before.realTimeNumber, "AAPL");
        const ChartIndicatorSet frontOwn = front->ChartIndicators;
        // The trader arms the line tool for the front chart while the other downloads.
        form->M_Tools_Draw_RegLineClick();
        const std::string prompt = form->MessageLabel->text().toStdString();
        ASSERT_EQ(ToolCode, 1);

        server_.release();
        if (row.backToDaily)
            WaitForTheReload(behind);
        else
            WaitForTheFetch(behind);
        // Built behind the front chart, and named for what it is now.
        EXPECT_EQ(behind->IsIntraday, row.backToDaily ? 0 : 1);
        ASSERT_NE(behind->Hint(), oldName);
        EXPECT_GE(form->OpenGraphsComboBox->findText(QString::fromStdString(behind->Hint())), 0);
        EXPECT_LT(form->OpenGraphsComboBox->findText(QString::fromStdString(oldName)), 0);
        EXPECT_EQ(form->OpenGraphsComboBox->count(), 2);

        const FrontView after = SeenFront(*form);
        EXPECT_EQ(after.activeChart, before.activeChart);
        EXPECT_EQ(after.headerEntry, before.headerEntry);
        EXPECT_EQ(after.paletteHint, before.paletteHint);
        EXPECT_EQ(after.realTimeName, before.realTimeName);
        EXPECT_EQ(after.realTimeNumber, before.realTimeNumber);
        EXPECT_EQ(form->mdiArea()->currentSubWindow(), front->parentWidget());
        // The tool stays armed, its prompt on the message line and its button down.
        EXPECT_EQ(ToolCode, 1);
        EXPECT_EQ(ToolKind, 3);
        EXPECT_EQ(form->MessageLabel->text().toStdString(), prompt);
        EXPECT_TRUE(form->TB_RegLine->Down());
        form->M_Tools_Draw_RegLineClick();
        ASSERT_EQ(ToolCode, 0);

        // The palette's tick and the relayed command reach the front chart alone.
        const ChartIndicatorSet behindOwn = behind->ChartIndicators;
        palette.ToggleBox(TTechnicalToolsForm::Box::RsiCB);
        QApplication::processEvents();
        EXPECT_NE(front->ChartIndicators.Rsi, frontOwn.Rsi);
        EXPECT_EQ(behind->ChartIndicators.Rsi, behindOwn.Rsi);
        form->TB_LvlsClick();
        EXPECT_EQ(front->SupResShown, 1);
        EXPECT_EQ(behind->SupResShown, 0);
        EXPECT_TRUE(Messages().empty());
        CloseCharts();
        ActiveChartId.clear();
    }
}

// Closes a chart window as the first queued call reaches the program after the
// server has answered (a download's end comes back that way): the window closes
// with its reload's end already on its way to it.
class CloseOnTheAnswer : public QObject {
public:
    CloseOnTheAnswer(QWidget* window, const HeldRequestServer& server) : window_(window), server_(server) {
        qApp->installEventFilter(this);
    }
    ~CloseOnTheAnswer() override { qApp->removeEventFilter(this); }
    bool closed() const { return closed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!closed_ && watched == qApp && event->type() == QEvent::MetaCall && server_.requests("") > 0 && window_) {
            closed_ = true;
            window_->close();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    const HeldRequestServer& server_;
    bool closed_ = false;
};

// "Load the data from the site" on a daily chart: the box's Cancel, and the
// window's close while the server holds the history or just as its answer comes
// back, say nothing (and nothing is built); a server without the file says so, one
// that answers 500, or holds it until the box's own close (its timer, made short
// here) gives it up, says the download failed; the chart stays as it was in each.
TEST_F(MinuteSwitchWiring, AReloadSaysOnlyWhatHappenedToIt) {
    enum class End { Cancel, BoxsOwnClose, Close, CloseAsAnswered, Reply };
    const struct {
        const char* name;
        End end;
        std::optional<Answer> reply;  // none: the history, held
        std::vector<std::string> said;
    } rows[] = {
        {"Cancel on its box", End::Cancel, std::nullopt, {}},
        {"its box's own close", End::BoxsOwnClose, std::nullopt, {kDownloadFailed}},
        {"its window closed during the wait", End::Close, std::nullopt, {}},
        {"its window closed as the answer comes back", End::CloseAsAnswered, Answer::Missing, {}},
        {"no such file on the server", End::Reply, Answer::Missing, {kNoDataToReload}},
        {"the server answers 500", End::Reply, Answer::Fail500, {kDownloadFailed}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        script.calls.clear();
        QPointer<TGraphForm> chart = OpenDaily(kTevaNumber);
        ASSERT_TRUE(chart && chart->Graph);
        QApplication::processEvents();
        const TStockGraph* shown = chart->Graph.get();
        std::unique_ptr<HeldRequestServer> replying;
        std::unique_ptr<CloseOnTheAnswer> closer;
        if (!row.reply) {
            ServeHistory(kTevaNumber, true);
        } else {
            replying = std::make_unique<HeldRequestServer>();
            replying->answer("", *row.reply);
            SiteBaseUrl.set(replying->base());
            if (row.end == End::CloseAsAnswered)
                closer = std::make_unique<CloseOnTheAnswer>(chart->parentWidget(), *replying);
        }
        chart->PU_LoadAgainClick();
        EXPECT_TRUE(box_->isVisible());
        if (row.end == End::Cancel || row.end == End::BoxsOwnClose || row.end == End::Close) {
            ASSERT_TRUE(WaitUntil([this] { return server_.waiting() == 1; }));
            if (row.end == End::Cancel) {
                box_->CancelBut->OnClick();
            } else if (row.end == End::BoxsOwnClose) {
                // A short span from now stands in for the rest of the box's 25 seconds.
                ASSERT_TRUE(box_->CloseTimer.isActive());
                box_->CloseTimer.start(1);
            } else {
                chart->parentWidget()->close();
                EXPECT_FALSE(box_->isVisible());
            }
        }
        if (row.end == End::Cancel || row.end == End::BoxsOwnClose || row.end == End::Reply) {
            WaitForTheReload(chart);
        } else {
            // The reload's end comes back to the closed window not yet deleted, or to none.
            ASSERT_TRUE(WaitUntil([&chart] { return !chart || !chart->ReloadTask.Busy(); }, kBusyMachineMs,
                                  [] { QApplication::processEvents(); }));
        }
        if (closer) {
            EXPECT_TRUE(closer->closed());
        }
        closer.reset();
        server_.release();
        EXPECT_EQ(Messages(), row.said);
        EXPECT_FALSE(box_->isVisible());
        if (row.end == End::Cancel || row.end == End::BoxsOwnClose || row.end == End::Reply) {
            ASSERT_TRUE(chart);
            EXPECT_EQ(chart->Graph.get(), shown);
        }
        box_->CloseTimer.setInterval(25000);
        SiteBaseUrl.set(server_.base());
        CloseCharts();
    }
}

// The way back from a minute chart to the daily one while online: its history
// comes first. When it does not come the minute chart stays as it is: a Cancel
// says nothing, a failure says the download failed, and so does the box's own
// close (its timer, made short here) of a history the server holds.
TEST_F(MinuteSwitchWiring, TheWayBackFromMinutesKeepsTheMinuteChartWhenTheHistoryDoesNotCome) {
    enum class End { Cancel, BoxsOwnClose, Reply };
    const struct {
        const char* name;
        End end;
        Answer reply;  // with End::Reply
        std::vector<std::string> said;
    } rows[] = {
        {"Cancel on its box", End::Cancel, Answer::Silent, {}},
        {"its box's own close", End::BoxsOwnClose, Answer::Silent, {kDownloadFailed}},
        {"the server answers 500", End::Reply, Answer::Fail500, {kDownloadFailed}},
        {"the server drops the connection", End::Reply, Answer::Drop, {kDownloadFailed}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LastRtDownloadTimes.set({});
        TGraphForm* chart = OpenMinuteChart(kTevaNumber);
        ASSERT_TRUE(chart);
        QApplication::processEvents();
        script.calls.clear();
        const TStockGraph* minutes = chart->Graph.get();
        const std::string name = chart->Hint();
        std::unique_ptr<HeldRequestServer> replying;
        if (row.end == End::Reply) {
            replying = std::make_unique<HeldRequestServer>();
            replying->answer("", row.reply);
            SiteBaseUrl.set(replying->base());
        } else {
            ServeHistory(kTevaNumber, true);
        }
        Settings.UpdateServerMode = 1;
        chart->PU_DailyClick();
        Settings.UpdateServerMode = 0;
        // The box names the security whose history comes.
        EXPECT_TRUE(box_->isVisible());
        EXPECT_EQ(box_->StaticText1->text().toStdString(), "טבע");
        if (row.end != End::Reply) {
            ASSERT_TRUE(WaitUntil([this] { return server_.waiting() == 1; }));
            ASSERT_TRUE(box_->CloseTimer.isActive());
            // A short span from now stands in for the rest of the box's 25 seconds.
            if (row.end == End::BoxsOwnClose)
                box_->CloseTimer.start(1);
            else
                box_->CancelBut->OnClick();
        }
        WaitForTheReload(chart);
        server_.release();
        EXPECT_EQ(Messages(), row.said);
        EXPECT_FALSE(box_->isVisible());
        EXPECT_EQ(chart->IsIntraday, 1);
        EXPECT_EQ(chart->Graph.get(), minutes);
        EXPECT_EQ(chart->Hint(), name);
        EXPECT_EQ(+chart->Security.Group, 7);
        EXPECT_FALSE(chart->PU_Daily->isChecked());
        EXPECT_TRUE(chart->MinuteItems()[0]->isChecked());
        box_->CloseTimer.setInterval(25000);
        SiteBaseUrl.set(server_.base());
        CloseCharts();
    }
}

// A chart's download that fails while the trader has opened another chart in front
// (the switch to minutes, the way back to the daily chart, the reload) is said
// over the front chart: led by the name of the chart it was for.
TEST_F(MinuteSwitchWiring, AFailureBehindAnotherChartNamesTheChartItWasFor) {
    enum class Download { Minutes, BackToDaily, Reload };
    const struct {
        const char* name;
        Download download;
    } rows[] = {{"the switch to minutes", Download::Minutes},
                {"the way back from minutes to the daily chart", Download::BackToDaily},
                {"the reload", Download::Reload}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LastRtDownloadTimes.set({});
        TGraphForm* behind = row.download == Download::BackToDaily ? OpenMinuteChart(kTevaNumber) : OpenDaily(kTevaNumber);
        ASSERT_TRUE(behind);
        // The server holds the download, then drops it.
        HeldRequestServer failing;
        failing.answer("", Answer::Silent);
        SiteBaseUrl.set(failing.base());
        script.calls.clear();
        const std::string name = behind->Hint();
        if (row.download == Download::Minutes) {
            behind->PU_MinutesClick(1);
        } else if (row.download == Download::BackToDaily) {
            Settings.UpdateServerMode = 1;
            behind->PU_DailyClick();
            Settings.UpdateServerMode = 0;
        } else {
            behind->PU_LoadAgainClick();
        }
        ASSERT_TRUE(WaitUntil([&failing] { return failing.holding("") == 1; }, kBusyMachineMs,
                              [] { QApplication::processEvents(); }))
            << failing.paths();
        SiteBaseUrl.set(server_.base());
        TGraphForm* front = OpenDaily(kAppleNumber);
        ASSERT_TRUE(front);
        QApplication::processEvents();
        ASSERT_EQ(form->mdiArea()->currentSubWindow(), front->parentWidget());
        failing.release();
        if (row.download == Download::Minutes)
            WaitForTheFetch(behind);
        else
            WaitForTheReload(behind);
        EXPECT_EQ(Messages(), std::vector<std::string>{name + " - " + kDownloadFailed});
        CloseCharts();
    }
}

// "Add to portfolio" on one chart with the purchase typed for it, while another
// chart, a minute chart, rebuilds for its changed file as the list dialog waits:
// the security asked from goes into the list, with its quantity and price.
TEST_F(MinuteSwitchWiring, AnAddRecordsTheSecurityItWasAskedFrom) {
    TGraphForm* minutes = OpenMinuteChart(kTevaNumber);
    ASSERT_TRUE(minutes);
    TGraphForm* asked = OpenDaily(kAppleNumber);
    ASSERT_TRUE(asked);
    QApplication::processEvents();
    const std::uint8_t autoUpdate = AutoUpdateOn.exchange(1);
    const struct PutBack {
        std::uint8_t autoUpdate;
        ~PutBack() { AutoUpdateOn = autoUpdate; }
    } putBack{autoUpdate};
    const double stamp = minutes->DataFileStamp;
    script.answerButton(MsgButton::Yes);
    script.answerText(std::string("250"));
    script.answerText(std::string("12.5"));
    script.answerText(WatchListFolder() + "mylist");
    script.fileDialogs = [minutes](QFileDialog&) {
        // The minute file changes while the dialog is open, and the chart's tick comes.
        namespace fs = std::filesystem;
        const fs::path file(minutes->DataFileName);
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
        minutes->UpdateGraphTimerTimer();
    };
    asked->Pu_AddToPortClick();
    ASSERT_NE(minutes->DataFileStamp, stamp) << "the minute chart did not rebuild";
    const auto list = ReadWatchList("mylist");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::int32_t{list[0].TheNrNum}, kAppleNumber);
    EXPECT_EQ(std::int32_t{list[0].TheMainSug}, 3);
    EXPECT_EQ(std::int32_t{list[0].Amount}, 250);
    EXPECT_EQ(double{list[0].Enter_Price}, 12.5);
    EXPECT_EQ(+list[0].TheStatus, 1);
}

}  // namespace
}  // namespace kvt
