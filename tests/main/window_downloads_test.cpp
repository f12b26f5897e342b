// The windows that download for themselves, over the main window's hooks and a
// server on 127.0.0.1: a window closed while its download waits goes at once and
// its download with it, whatever the server does; a download that fails is said
// in the words of a failed download; a cancel and a file the server lacks are not;
// the chart-download flag is down once a window's download has ended.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "chart/pf_form.h"
#include "chart/stk_report_form.h"
#include "comparison/comperator_form.h"
#include "database/rt_download_times.h"
#include "database/text_utils.h"
#include "main/waiting_form.h"
#include "platform/ui/click_label.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_write.h"
#include "platform/ui/background_task.h"
#include "portfolio/down_thrd.h"
#include "scanner/super_kvt_form.h"
#include "tests/main/chart_fetch_fixture.h"
#include "tests/support/held_request_server.h"
#include "tests/support/wait_until.h"
#include "tests/update/transfer_end_gate.h"
#include "tools/fixtures/quote_files.h"
#include "update/server_download.h"

namespace kvt::test {
namespace {

using Answer = HeldRequestServer::Answer;

std::string Zip(const std::string& entry, const std::string& bytes) {
    const auto zip = BuildZip({{entry, bytes, 0, false}});
    EXPECT_TRUE(zip.ok());
    return zip.ok() ? *zip : std::string();
}

template <class T>
T* Newest(TControlForm& form) {
    T* found = nullptr;
    for (QMdiSubWindow* child : form.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto* w = dynamic_cast<T*>(child->widget())) found = w;
    return found;
}

TStkReportForm* OpenReport() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* report = dynamic_cast<TStkReportForm*>(w); report && report->isVisible()) return report;
    return nullptr;
}

// Closes an MDI child as its title bar's X does.
void CloseChild(QWidget* window) {
    ASSERT_NE(window, nullptr);
    window->parentWidget()->close();
}

class WindowDownloads : public ChartFetchTest {
protected:
    void SetUp() override {
        ChartFetchTest::SetUp();
        // The gate stands after the transfers of the main window's first component.
        ASSERT_EQ(+MainWindowHttp().component(), 1);
        ASSERT_FALSE(MsgDownloadFailed.empty());
    }
    void TearDown() override {
        EndEverything();
        ChartFetchTest::TearDown();
        Settings.UpdateServerMode = 0;
    }

    TGraphForm* OpenDaily(std::int32_t number) {
        form->OpenChart(number, 0, 0);
        Flush();
        auto* chart = Newest<TGraphForm>(*form);
        EXPECT_TRUE(chart && chart->Graph) << "no chart of " << number;
        return chart;
    }

    // Closes what the test opened and waits for every download to have ended.
    void EndEverything() {
        TransferEndGate::Open();
        form->mdiArea()->closeAllSubWindows();
        if (TStkReportForm* report = OpenReport()) report->close();
        Flush();
        EXPECT_TRUE(WaitUntil([] { return BackgroundTask::AllWorkEnded() && DownThrd::RunningJob(DownFamily::Chart) == 0; },
                              kBusyMachineMs, [] { QApplication::processEvents(); }));
        DownThrd::WaitIdle(kBusyMachineMs);
        Flush();
    }

    std::string MessageLine() const { return form->MessageLabel->text().toStdString(); }
    std::string History(std::int32_t number) const {
        return GetHistoryFileName(FindSecurity("", 0, number, "", 0));
    }
    std::string DaySetFile() const { return EventFileName(day_, "ec"); }
};

// Each window that downloads for itself, closed as the trader closes it while the
// server holds its download: silent, trickling just above the transfer's
// low-speed floor, or answering once the window has gone. The work that ran the
// transfer is held at a gate after it: the close returns while both still hold,
// the server sees the request given up, the transfer ended on the window's cancel
// (not by its own low-speed cut, nor on the answer), no message comes, the
// waiting box goes, and the file the answer would have brought is not written.
TEST_F(WindowDownloads, AWindowClosedWhileItsDownloadWaitsGoesAtOnceAndItsDownloadWithIt) {
    const std::string history = PadNumber8(kTevaNumber) + ".kvt";
    // The report asks for the set of its report date, the scanner for its picked day's.
    const std::string daySet = "_blist48.zip";
    const std::string snapshot = DateToYmd(day_) + ".Tas_kvi.zip";
    const SecurityRecord teva = FindSecurity("", 0, kTevaNumber, "", 0);
    struct Window {
        const char* name;
        std::string held;  // the server name its download asks for
        std::string file;  // what the answer would write
        std::string body;  // the answer, once the window has gone
        std::function<void()> open;
        std::function<void()> close;
    };
    const std::vector<Window> windows = {
        {"the technical stock report", daySet, DaySetFile(), Zip(BaseName(DaySetFile()), "day set"),
         [this] { OpenDaily(kTevaNumber)->Pu_ReportClick(); },
         [] {
             ASSERT_NE(OpenReport(), nullptr);
             OpenReport()->close();
         }},
        {"the comparison window's tables", "TsoaTable2017.kvt.zip", DataFolder + "Database/TsoaTable2017.kvt",
         Zip("TsoaTable2017.kvt", "new table"), [this] { form->M_More_ReturnsClick(); },
         [this] { CloseChild(Newest<TComperatorForm>(*form)); }},
        {"the comparison window's slot data", history + ".zip", History(kTevaNumber), Zip(history, "new history"),
         [this, teva] {
             Settings.UpdateServerMode = 1;
             form->M_More_RelativeClick();
             TComperatorForm* comparison = Newest<TComperatorForm>(*form);
             comparison->AddOrRemoveItem(teva, 1);
             comparison->DrawRelativeChart();
         },
         [this] { CloseChild(Newest<TComperatorForm>(*form)); }},
        {"the Point & Figure window", history + ".zip", History(kTevaNumber), Zip(history, "new history"),
         [this, teva] {
             Settings.UpdateServerMode = 1;
             form->PF_GraphClick();
             Newest<TPFForm>(*form)->RunDrawGraph(teva);
         },
         [this] { CloseChild(Newest<TPFForm>(*form)); }},
        {"the scanner's events", daySet, DaySetFile(), Zip(BaseName(DaySetFile()), "day set"),
         [this] {
             form->M_More_SuperKvtClick();
             Newest<TSuperKvtForm>(*form)->DownloadButClick({});
         },
         [this] { CloseChild(Newest<TSuperKvtForm>(*form)); }},
        {"a chart's minutes", snapshot, fixtures::RtFilePath(DataFolder, day_, 100),
         Zip(BaseName(fixtures::RtFilePath("", day_, 100)), "snapshot"),
         [this] { OpenDaily(kTevaNumber)->PU_MinutesClick(1); },
         [this] { CloseChild(Newest<TGraphForm>(*form)); }},
        {"a chart's reload", history + ".zip", History(kTevaNumber), Zip(history, "new history"),
         [this] { OpenDaily(kTevaNumber)->PU_LoadAgainClick(); },
         [this] { CloseChild(Newest<TGraphForm>(*form)); }},
    };
    const struct {
        const char* name;
        Answer how;
    } answers[] = {{"silent", Answer::Silent}, {"trickling", Answer::Trickle}, {"answering late", Answer::Late}};

    for (const Window& w : windows) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(w.name) + ", the server " + a.name);
            HeldRequestServer server;
            SiteBaseUrl.set(server.base());
            server.answer(w.held, a.how, w.body);
            const std::optional<std::string> before = ReadWholeFile(w.file);
            const TransferEndGate gate;

            w.open();
            ASSERT_TRUE(WaitUntil([&] { return server.holding(w.held) == 1; }, kBusyMachineMs,
                                  [] { QApplication::processEvents(); }))
                << server.paths();
            script.calls.clear();

            const bool returned = ReturnsWithoutWaiting(
                [&] {
                    w.close();
                    Flush();
                },
                [&] {
                    TransferEndGate::Open();
                    server.release();
                });
            EXPECT_TRUE(returned) << "the close waited for the download";
            EXPECT_EQ(server.answered(w.held), 0);
            EXPECT_TRUE(WaitUntil([&] { return server.givenUp(w.held) == 1; }, kBusyMachineMs,
                                  [] { QApplication::processEvents(); }))
                << "the request was not given up";

            // The answer comes now, to nobody.
            server.release();
            EndEverything();
            const std::vector<DownloadOutcome> ended = TransferEndGate::Ended();
            EXPECT_EQ(std::count(ended.begin(), ended.end(), DownloadOutcome::Cancelled), 1)
                << "the held transfer did not end on the window's cancel";
            EXPECT_TRUE(Messages().empty());
            EXPECT_NE(MessageLine(), MsgDownloadFailed);
            EXPECT_FALSE(box_->isVisible());
            EXPECT_EQ(ReadWholeFile(w.file), before);
            EXPECT_EQ(MainDownloadBusy.load(), 0);
            Settings.UpdateServerMode = 0;
            LastRtDownloadTimes.set({});
        }
    }
}

// A download that fails (a 500, a dropped connection) is said in the words of a
// failed download: over the stock report, which is still built from what the
// folder holds, and on the message line for the comparison window's tables (at its
// opening and at its update button) and for a comparison slot's history, which is
// drawn from what the folder holds. A day set or a table the server does not have
// (a 404) is not a failure: the report is built without a word. A history the
// server does not have is one, as it is for a chart.
TEST_F(WindowDownloads, AFailedDownloadIsSaidAndAMissingFileIsNot) {
    const std::string daySet = "_blist48.zip";
    const std::string tables = "TsoaTable2017.kvt.zip";
    const std::string history = PadNumber8(kTevaNumber) + ".kvt.zip";
    const SecurityRecord teva = FindSecurity("", 0, kTevaNumber, "", 0);
    const struct {
        const char* name;
        std::optional<Answer> how;  // nullopt: the server has no such file
        bool said, historySaid;
    } answers[] = {{"answered 500", Answer::Fail500, true, true},
                   {"its connection dropped", Answer::Drop, true, true},
                   {"answered 404", std::nullopt, false, true}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        HeldRequestServer server;
        SiteBaseUrl.set(server.base());
        if (a.how) {
            server.answer(daySet, *a.how);
            server.answer(tables, *a.how);
        }
        {
            SCOPED_TRACE("the stock report");
            script.calls.clear();
            OpenDaily(kTevaNumber)->Pu_ReportClick();
            TStkReportForm* report = OpenReport();
            ASSERT_NE(report, nullptr);
            ASSERT_TRUE(WaitUntil([report] { return !report->WaitingForEventSet(); }, kBusyMachineMs,
                                  [] { QApplication::processEvents(); }));
            Flush();
            EXPECT_EQ(Messages(), a.said ? std::vector<std::string>{MsgDownloadFailed} : std::vector<std::string>{});
            // Built all the same.
            EXPECT_FALSE(report->Label("TitleLabel")->text().isEmpty());
            EXPECT_FALSE(box_->isVisible());
            EndEverything();
        }
        {
            SCOPED_TRACE("the comparison window, opened and its update button");
            script.calls.clear();
            form->M_More_ReturnsClick();
            TComperatorForm* comparison = Newest<TComperatorForm>(*form);
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(round == 1 ? "opened" : "the update button");
                if (round == 2) {
                    form->ShowStatusMessage("");
                    comparison->UpdateButClick();
                }
                ASSERT_TRUE(WaitUntil([&] { return server.requests(tables) >= round || !a.how; }, kBusyMachineMs,
                                      [] { QApplication::processEvents(); }));
                ASSERT_TRUE(WaitUntil([] { return BackgroundTask::AllWorkEnded(); }, kBusyMachineMs,
                                      [] { QApplication::processEvents(); }));
                Flush();
                EXPECT_EQ(MessageLine() == MsgDownloadFailed, a.said) << MessageLine();
            }
            EXPECT_TRUE(Messages().empty());
            EndEverything();
        }
        {
            SCOPED_TRACE("a comparison slot's history");
            // The window's tables, which it fetches as it opens, are not there and
            // say nothing.
            server.answer(tables, Answer::Missing);
            server.answer(history, a.how.value_or(Answer::Missing));
            script.calls.clear();
            Settings.UpdateServerMode = 1;
            form->M_More_RelativeClick();
            TComperatorForm* comparison = Newest<TComperatorForm>(*form);
            ASSERT_NE(comparison, nullptr);
            comparison->AddOrRemoveItem(teva, 1);
            comparison->DrawRelativeChart();
            ASSERT_TRUE(WaitUntil([&] { return server.requests(history) >= 1; }, kBusyMachineMs,
                                  [] { QApplication::processEvents(); }));
            ASSERT_TRUE(WaitUntil([] { return BackgroundTask::AllWorkEnded(); }, kBusyMachineMs,
                                  [] { QApplication::processEvents(); }));
            Flush();
            EXPECT_EQ(MessageLine() == MsgDownloadFailed, a.historySaid) << MessageLine();
            EXPECT_EQ(server.requests(history), 1);
            EXPECT_TRUE(Messages().empty());
            EndEverything();
            Settings.UpdateServerMode = 0;
        }
    }
}

// A window's download waits behind the box: a chart asked for online (its history
// first), as the Point & Figure window asks for its own, the stock report's day set
// and the scanner's events. The trader's Cancel
// on the box gives the download up without a word: the chart opens from what the
// folder holds, the report is built, the scanner's status line says no failure.
// The box's own close (its timer, made short here) gives it up too, but the trader
// asked for nothing: the window says the download failed, in the words it uses for
// any failed download, as for a 500.
TEST_F(WindowDownloads, ADownloadTheBoxGivesUpByItselfIsSaidAsFailedAndTheTradersCancelIsNot) {
    const std::string history = PadNumber8(kTevaNumber) + ".kvt.zip";
    const std::string daySet = "_blist48.zip";
    const struct Window {
        const char* name;
        std::string held;  // what it asks the server for
        std::function<void()> start;
        std::function<void()> waitForTheEnd;
        std::function<bool()> saidFailed;  // the failure said, in the window's words
    } windows[] = {
        {"a chart from the symbol box", history,
         [this] {
             Settings.UpdateServerMode = 1;
             form->OpenChart(kTevaNumber, 0, 0);
             Settings.UpdateServerMode = 0;
         },
         [this] {
             // It opens whatever the end, from what the folder holds.
             ASSERT_TRUE(WaitUntil([this] { return Newest<TGraphForm>(*form) != nullptr && !box_->isVisible(); },
                                   kBusyMachineMs, [] { QApplication::processEvents(); }));
             EXPECT_EQ(+Newest<TGraphForm>(*form)->Security.Number, kTevaNumber);
         },
         [this] { return MessageLine() == MsgDownloadFailed && Messages().empty(); }},
        {"the Point & Figure window", history,
         [this] {
             Settings.UpdateServerMode = 1;
             form->PF_GraphClick();
             Newest<TPFForm>(*form)->RunDrawGraph(FindSecurity("", 0, kTevaNumber, "", 0));
             Settings.UpdateServerMode = 0;
         },
         [] {
             ASSERT_TRUE(WaitUntil([] { return DownThrd::RunningJob(DownFamily::Chart) == 0 && MainDownloadBusy == 0; },
                                   kBusyMachineMs, [] { QApplication::processEvents(); }));
             Flush();
         },
         [this] { return MessageLine() == MsgDownloadFailed && Messages().empty(); }},
        {"the stock report's day set", daySet,
         [this] {
             RemoveFile(DaySetFile());
             OpenDaily(kTevaNumber)->Pu_ReportClick();
             script.calls.clear();
         },
         [] {
             ASSERT_NE(OpenReport(), nullptr);
             ASSERT_TRUE(WaitUntil([] { return !OpenReport()->WaitingForEventSet(); }, kBusyMachineMs,
                                   [] { QApplication::processEvents(); }));
             // Built all the same.
             EXPECT_FALSE(OpenReport()->Label("TitleLabel")->text().isEmpty());
         },
         [this] { return Messages() == std::vector<std::string>{MsgDownloadFailed}; }},
        {"the scanner's events", daySet,
         [this] {
             form->M_More_SuperKvtClick();
             Newest<TSuperKvtForm>(*form)->DownloadButClick({});
         },
         [this] {
             ASSERT_TRUE(WaitUntil([this] { return !Newest<TSuperKvtForm>(*form)->EventsDownloadTask.Busy(); },
                                   kBusyMachineMs, [] { QApplication::processEvents(); }));
             Flush();
         },
         [this] {
             return Newest<TSuperKvtForm>(*form)->Label2->text().toStdString() == ":עדכון נכשל" && Messages().empty();
         }},
    };
    enum class End { Cancel, BoxsOwnClose, Answer500 };
    const struct {
        const char* name;
        End end;
        bool said;
    } ends[] = {{"the Cancel button while the server holds it", End::Cancel, false},
                {"the box's own close while the server holds it", End::BoxsOwnClose, true},
                {"answered 500", End::Answer500, true}};
    for (const Window& w : windows) {
        for (const auto& e : ends) {
            SCOPED_TRACE(std::string(w.name) + ", " + e.name);
            HeldRequestServer server;
            SiteBaseUrl.set(server.base());
            server.answer(w.held, e.end == End::Answer500 ? Answer::Fail500 : Answer::Silent);
            form->ShowStatusMessage("");
            script.calls.clear();
            w.start();
            if (e.end != End::Answer500) {
                ASSERT_TRUE(WaitUntil([&] { return server.holding(w.held) == 1; }, kBusyMachineMs,
                                      [] { QApplication::processEvents(); }))
                    << server.paths();
                ASSERT_TRUE(box_->isVisible());
                ASSERT_TRUE(box_->CloseTimer.isActive());
                // A short span from now stands in for the rest of the box's 25 seconds.
                if (e.end == End::BoxsOwnClose)
                    box_->CloseTimer.start(1);
                else
                    box_->CancelBut->OnClick();
            }
            w.waitForTheEnd();
            Flush();
            EXPECT_EQ(w.saidFailed(), e.said) << MessageLine();
            if (!e.said) {
                EXPECT_TRUE(Messages().empty());
                EXPECT_NE(MessageLine(), MsgDownloadFailed);
            }
            EXPECT_FALSE(box_->isVisible());
            EXPECT_EQ(server.answered(w.held), 0);
            box_->CloseTimer.setInterval(25000);
            server.release();
            EndEverything();
        }
    }
}

// Two downloads wait behind the one waiting box, which shows the later one: its
// Cancel gives that download up and no other. The other download goes on, its
// window is built with what the server brought, and the box comes back for it with
// its name in the meantime.
TEST_F(WindowDownloads, OneCancelStopsOnlyTheDownloadItsBoxShows) {
    const std::string history = PadNumber8(kTevaNumber) + ".kvt.zip";
    const std::string daySet = "_blist48.zip";
    const std::string historyFile = History(kTevaNumber);
    const std::optional<std::string> historyBytes = ReadWholeFile(historyFile);
    ASSERT_TRUE(historyBytes);
    const auto openChart = [this] {
        Settings.UpdateServerMode = 1;
        form->OpenChart(kTevaNumber, 0, 0);
        Settings.UpdateServerMode = 0;
    };
    const auto openReport = [this] { OpenDaily(kTevaNumber)->Pu_ReportClick(); };
    const auto downloadEvents = [this] {
        form->M_More_SuperKvtClick();
        Newest<TSuperKvtForm>(*form)->DownloadButClick({});
    };
    const struct Window {
        std::string held;     // what it asks the server for
        std::string boxText;  // what the box says for it
        std::function<void()> start;
    } chart{history, "טבע", openChart}, report{daySet, "דו״ח מניה טכני", openReport},
        events{daySet, "מבצע עדכון אירועים", downloadEvents};
    const struct {
        const char* name;
        Window first, shown;  // the box shows the later one
    } rows[] = {{"the stock report, then a chart", report, chart},
                {"a chart, then the stock report", chart, report},
                {"the scanner's events, then a chart", events, chart}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HeldRequestServer server;
        SiteBaseUrl.set(server.base());
        server.answer(history, Answer::Late, Zip(BaseName(historyFile), *historyBytes));
        server.answer(daySet, Answer::Late, Zip(BaseName(DaySetFile()), "day set"));
        RemoveFile(DaySetFile());
        script.calls.clear();

        row.first.start();
        ASSERT_TRUE(WaitUntil([&] { return server.holding(row.first.held) == 1; }, kBusyMachineMs,
                              [] { QApplication::processEvents(); }))
            << server.paths();
        row.shown.start();
        ASSERT_TRUE(WaitUntil([&] { return server.holding(row.shown.held) == 1 + (row.shown.held == row.first.held); },
                              kBusyMachineMs, [] { QApplication::processEvents(); }))
            << server.paths();
        ASSERT_TRUE(box_->isVisible());
        ASSERT_EQ(box_->StaticText1->text().toStdString(), row.shown.boxText);

        box_->CancelBut->OnClick();
        ASSERT_TRUE(WaitUntil([&] { return server.givenUp(row.shown.held) == 1; }, kBusyMachineMs,
                              [] { QApplication::processEvents(); }))
            << "the shown download was not given up";
        // Once that download has ended, the box is back for the other, with its name.
        EXPECT_TRUE(WaitUntil([&] { return box_->StaticText1->text().toStdString() == row.first.boxText; },
                              kBusyMachineMs, [] { QApplication::processEvents(); }))
            << box_->StaticText1->text().toStdString();
        Flush();
        // Only that one: the other still waits.
        EXPECT_EQ(server.holding(row.first.held), 1) << "the download not shown was given up too";
        EXPECT_TRUE(box_->isVisible());

        server.release();
        ASSERT_TRUE(WaitUntil([&] { return server.answered(row.first.held) == 1 && !box_->isVisible(); },
                              kBusyMachineMs, [] { QApplication::processEvents(); }))
            << "the download not shown did not come";
        ASSERT_TRUE(WaitUntil([] { return BackgroundTask::AllWorkEnded() && DownThrd::RunningJob(DownFamily::Chart) == 0; },
                              kBusyMachineMs, [] { QApplication::processEvents(); }));
        Flush();
        // Its window is built with what the server brought; nothing is said.
        if (row.first.held == daySet) {
            EXPECT_EQ(ReadWholeFile(DaySetFile()), std::optional<std::string>("day set"));
        }
        if (row.first.boxText == chart.boxText) {
            TGraphForm* built = Newest<TGraphForm>(*form);
            ASSERT_NE(built, nullptr);
            EXPECT_EQ(+built->Security.Number, kTevaNumber);
            EXPECT_TRUE(built->Graph);
        }
        if (row.first.boxText == report.boxText) {
            ASSERT_NE(OpenReport(), nullptr);
            EXPECT_FALSE(OpenReport()->WaitingForEventSet());
        }
        if (row.first.boxText == events.boxText) {
            EXPECT_EQ(Newest<TSuperKvtForm>(*form)->Label2->text().toStdString(), ":עדכון בוצע");
        }
        EXPECT_TRUE(Messages().empty());
        EXPECT_NE(MessageLine(), MsgDownloadFailed);
        EndEverything();
    }
}

// A download of the comparison window's slot that has nothing to fetch (a security
// with no file on the server) leaves the chart-download flag down: the next chart
// opens with its download, and the scanner's commands do not refuse.
TEST_F(WindowDownloads, TheComparisonsSlotDownloadLeavesTheFlagDown) {
    HeldRequestServer server;
    SiteBaseUrl.set(server.base());
    Settings.UpdateServerMode = 1;
    form->M_More_RelativeClick();
    TComperatorForm* comparison = Newest<TComperatorForm>(*form);
    SecurityRecord nothingToFetch = FindSecurity("", 0, kTevaNumber, "", 0);
    nothingToFetch.Group = 8;
    comparison->AddOrRemoveItem(nothingToFetch, 1);
    comparison->DrawRelativeChart();
    ASSERT_TRUE(WaitUntil([] { return BackgroundTask::AllWorkEnded(); }, kBusyMachineMs,
                          [] { QApplication::processEvents(); }));
    Flush();
    EXPECT_EQ(MainDownloadBusy.load(), 0);
    const int scanners = static_cast<int>(ScannerWindows().size());
    form->M_More_SuperKvtClick();
    EXPECT_EQ(static_cast<int>(ScannerWindows().size()), scanners + 1);
}

// An update of the comparison window's tables that goes through after one that
// failed takes back the failure the window said on the message line; a message
// another window put there since stays.
TEST_F(WindowDownloads, AnUpdateThatGoesThroughTakesBackTheComparisonsFailure) {
    const std::string tables = "TsoaTable2017.kvt.zip";
    const std::string tablesFile = DataFolder + "Database/TsoaTable2017.kvt";
    const std::string sameTables = Zip("TsoaTable2017.kvt", ReadWholeFile(tablesFile).value_or(std::string()));
    const std::string otherWord = "another window's word";
    const struct {
        const char* name;
        bool otherWordSince;  // another window writes on the line after the failure
    } rows[] = {{"the failure still on the line", false}, {"another window's word on the line since", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        HeldRequestServer server;
        SiteBaseUrl.set(server.base());
        server.answer(tables, Answer::Fail500);
        form->M_More_ReturnsClick();
        TComperatorForm* comparison = Newest<TComperatorForm>(*form);
        ASSERT_NE(comparison, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return server.requests(tables) == 1 && BackgroundTask::AllWorkEnded(); },
                              kBusyMachineMs, [] { QApplication::processEvents(); }));
        Flush();
        ASSERT_EQ(MessageLine(), MsgDownloadFailed);
        if (r.otherWordSince) form->ShowStatusMessage(otherWord);

        // The server answers the update button's request.
        server.answer(tables, Answer::Late, sameTables);
        comparison->UpdateButClick();
        ASSERT_TRUE(WaitUntil([&] { return server.holding(tables) == 1; }, kBusyMachineMs,
                              [] { QApplication::processEvents(); }));
        server.release();
        ASSERT_TRUE(WaitUntil([] { return BackgroundTask::AllWorkEnded(); }, kBusyMachineMs,
                              [] { QApplication::processEvents(); }));
        Flush();
        EXPECT_TRUE(WaitUntil([&] { return server.answered(tables) == 1; }, kBusyMachineMs,
                              [] { QApplication::processEvents(); }));
        EXPECT_NE(MessageLine(), MsgDownloadFailed);
        if (r.otherWordSince) {
            EXPECT_EQ(MessageLine(), otherWord);
        }
        EXPECT_TRUE(Messages().empty());
        EndEverything();
    }
}

}  // namespace
}  // namespace kvt::test
