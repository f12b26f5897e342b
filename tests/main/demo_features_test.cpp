// The demo as `make run` makes it: kvt-demo-data writes the workstation's folder
// lacking what the log-on update brings of the server's newest day, at a clock after
// that day's markets have closed; the demo server serves the server's folder from its
// path without the trailing "/" (as scripts/run-workstation gives it), the user logs
// on and the automatic update runs once. Then every feature of the table finds
// something on the demo data: the table names each feature with what it must find.
// With KVT_SHOT_DIR set each feature's window is saved there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTabWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chart/graph_form.h"
#include "chart/pf_form.h"
#include "database/dates.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/master_table.h"
#include "database/price_codec.h"
#include "database/real_time_quote.h"
#include "database/watch_list.h"
#include "engine/stock_graph.h"
#include "main/chart_request.h"
#include "main/control_form.h"
#include "main/startup.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "portfolio/news.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_rows.h"
#include "portfolio/portfolio_tr.h"
#include "portfolio/real_time_form.h"
#include "scanner/intraday_scan.h"
#include "scanner/scan_driver.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tests/support/demo_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot.h"
#include "tests/support/workers_done.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/demo_lists.h"
#include "tools/fixtures/demo_names.h"
#include "tools/fixtures/demo_server_files.h"
#include "update/update_form.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

// The group lists spell "ת\"א" with the ASCII quote.
std::string GroupListSpelling(std::string name) {
    const std::string gershayim = "\xD7\xB4";
    for (std::size_t at; (at = name.find(gershayim)) != std::string::npos;) name.replace(at, gershayim.size(), "\"");
    return name;
}

std::string Text(const QString& s) { return s.toStdString(); }

// The clocks of the demo runs: the evening of the demo's last day, a Thursday, after its
// last market has closed, and the afternoon of that day, while Tel Aviv trades and
// before the markets abroad open; the workstation's clock and the server's are one.
TDateTime EveningClock() { return fixtures::DemoLastDay() + EncodeTime(23, 30, 0); }
TDateTime DaytimeClock() { return fixtures::DemoLastDay() + EncodeTime(14, 20, 0); }

std::string ReadBytes(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    return bytes ? *bytes : std::string();
}

// Every "yyyy/mm/dd hh:mm" of a text, as a date and time.
std::vector<TDateTime> StampsIn(const std::string& text) {
    std::vector<TDateTime> stamps;
    for (std::size_t at = 0; at + 16 <= text.size(); ++at) {
        int y = 0, m = 0, d = 0, hh = 0, mm = 0, read = 0;
        if (std::sscanf(text.c_str() + at, "%4d/%2d/%2d %2d:%2d%n", &y, &m, &d, &hh, &mm, &read) == 5 && read == 16 &&
            IsValidDate(y, m, d)) {
            stamps.push_back(EncodeDate(y, m, d) + EncodeTime(hh, mm, 0));
            at += 15;
        }
    }
    return stamps;
}

class DemoFeatures : public testing::Test {
public:
    // kvt-demo-data as scripts/run-workstation runs it, with the demo's own last day
    // for "today"; the server on a free port with its folder as the script gives it.
    static void SetUpTestSuite() { StartDemo(EveningClock()); }
    static void StartDemo(TDateTime clock) {
        clock_ = clock;
        demo_ = std::make_unique<DemoRun>();
        const std::string failed = demo_->Start(KVT_DEMO_DATA_BINARY, DemoClock);
        ASSERT_EQ(failed, "");
        data_ = demo_->data();
        serverFolder_ = demo_->serverFolder();
        server_ = &demo_->server();
    }
    // The clock of the run, and the newest day whose markets have all closed by then.
    static TDateTime DemoClock() { return clock_; }
    static std::int32_t LastDay() { return fixtures::DemoLastClosedDay(clock_); }

    static void TearDownTestSuite() {
        server_ = nullptr;
        demo_.reset();
    }

protected:
    void SetUp() override {
        ASSERT_TRUE(server_);
        SetClock(DemoClock);
        formerNow_ = CurrentDateTime.load();
        scope_ = std::make_unique<DataFolderScope>(data_);
        windows_ = std::make_unique<StartupWindows>(CreateStartupWindows());
        form = windows_->control.get();
        form->resize(1600, 1000);
        form->show();
        form->OpeningPanel->hide();
        QApplication::processEvents();
        ASSERT_TRUE(UpdateForm);
        UpdateForm->WorkerTiming = UpdateTiming::NoPauses();
        formerHooks_ = ScannerHooks;
    }
    void TearDown() override {
        ExpectWorkersDone();
        ScannerHooks = formerHooks_;
        IntradayScannerMode = 0;
        ForgetStartupWindows();
        windows_.reset();
        scope_.reset();
        CurrentDateTime = formerNow_;
        SetClock(nullptr);
    }

    static std::string DataFile(const std::string& relative) { return data_ + relative; }

    // The update the command started ends and hands over its end.
    static bool UpdateEnds() {
        const bool ended = UpdateForm->WaitForUpdate(60000);
        QApplication::processEvents();
        return ended && UpdateRunning == 0;
    }
    // The download threads done and their completions run.
    static void Settle() {
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        EXPECT_TRUE(PortfolioTr::WaitIdle(30000));
        QApplication::processEvents();
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        QApplication::processEvents();
    }
    std::vector<QWidget*> Children() const {
        std::vector<QWidget*> out;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList()) out.push_back(child->widget());
        return out;
    }
    template <class T>
    T* Child() const {
        for (QWidget* w : Children())
            if (auto* t = dynamic_cast<T*>(w)) return t;
        return nullptr;
    }

    TPortfolioForm& Portfolio() {
        TPortfolioForm* w = Child<TPortfolioForm>();
        if (!w) {
            form->M_More_WlistClick();
            Settle();
            w = Child<TPortfolioForm>();
        }
        EXPECT_TRUE(w);
        w->parentWidget()->resize(1500, 900);
        if (w->FinishTimer.isActive()) w->FinishTimerTimer();
        return *w;
    }
    TSuperKvtForm& Scanner(bool intraday) {
        if (intraday)
            form->M_More_SuperKvtIndayClick();
        else if (ScannerWindows().empty())
            form->M_More_SuperKvtClick();
        TSuperKvtForm* s = ScannerWindows().back();
        // Opening downloads the day's events when they are missing; the scans wait for it.
        s->EventsDownloadTask.Finish();
        s->parentWidget()->setGeometry(0, 0, 1500, 900);
        return *s;
    }
    static void Tick(TSuperKvtForm& s, const char* list, const std::string& text, bool on = true) {
        QListWidget* l = s.CheckList(list);
        for (int i = 0; i < l->count(); ++i)
            if (Text(l->item(i)->text()) == text) TSuperKvtForm::SetItemTicked(l, i, on);
    }
    static void TickAll(TSuperKvtForm& s, const char* list, bool on = true) {
        QListWidget* l = s.CheckList(list);
        for (int i = 0; i < l->count(); ++i) TSuperKvtForm::SetItemTicked(l, i, on);
    }

    // ---- The features ----

    // The log-on update, then the automatic update that the log-on switches on, at
    // its first tick.
    // Runs each feature's look in turn, each with the dialogs it asked for cleared.
    struct Feature {
        const char* feature;
        std::function<void()> finds;
    };
    void Finds(std::initializer_list<Feature> features) {
        for (const Feature& row : features) {
            SCOPED_TRACE(row.feature);
            script.calls.clear();
            row.finds();
            QApplication::processEvents();
        }
    }

    void LogOn() {
        ASSERT_TRUE(UpdateForm->isVisible()) << "the start-up shows the log-on";
        server_->clearRequestLog();
        const auto start = std::chrono::steady_clock::now();
        UpdateForm->OnlineButClick();
        ASSERT_TRUE(UpdateEnds()) << "the log-on update does not end";
        std::printf("log-on at %s: %.2f s, %zu requests\n", FormatDateTime("hh:nn", DemoClock()).c_str(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                    server_->requestLog().size());
        // Every file the log-on asks for is there, the clock's day's too.
        EXPECT_EQ(server_->failedRequests(), std::vector<std::string>{});
        EXPECT_EQ(WorkOnline, 1);
        EXPECT_EQ(AutoUpdateOn, 1);
        EXPECT_EQ(FieldCode.get(), fixtures::kDemoFieldCode);
        form->AutoUpdate_TimerTimer();
        ASSERT_TRUE(UpdateEnds()) << "the automatic update does not end";
        EXPECT_EQ(script.messages(), std::vector<std::string>{});
        // The opening message that the log-on showed is closed, as the user does.
        form->OpeningPanel->hide();
    }

    // The ticker's turnover label: the Tel Aviv exchange's day in millions of shekels,
    // some billions as a trading day there has.
    void TickerTurnover() {
        const std::string text = Text(form->VolTaLabel->text());
        ASSERT_TRUE(text.ends_with("m")) << text;
        const long long millions = std::atoll(text.c_str());
        EXPECT_GE(millions, 1000) << text;
        EXPECT_LT(millions, 10000) << text;
    }

    // The real-time quote of a share; the day's volume is one number in its history,
    // its day quote and over the quote (turnover in thousands of shekels).
    void RealTimeQuote() {
        const SecurityRecord share = FindSecurity({}, 0, 604611, {}, 0);
        ASSERT_EQ(share.Group, 2);
        const std::vector<PriceBar> history = ReadHistoryFile(DataFile(HistoryFileRelativePath(2, share.Number)), 2);
        ASSERT_FALSE(history.empty());
        ASSERT_EQ(history.back().Date, LastDay());
        const std::int32_t volume = history.back().Volume;
        EXPECT_GT(volume, 0);
        const auto dayQuote = [&share](RealTimeUse use) {
            return GetDayQuote(share.Number, share.Group, share.Subtype, share.Class, CurrentDateTime.load(), false, use);
        };
        EXPECT_EQ(dayQuote(RealTimeUse::Skip).Volume, volume) << "the day file";
        RealTimeForm->Set_Nr(share.Name.str(), share.Symbol.str(), share.Group, share.Number, 0);
        form->RealTimePopUpClick();
        Settle();
        EXPECT_EQ(RealTimeForm->PageControl1->currentWidget(), RealTimeForm->TabSheet1);
        EXPECT_FALSE(RealTimeForm->LastLabel->text().isEmpty());
        EXPECT_EQ(RealTimeForm->BuyList->RowCount(), 6);
        EXPECT_FALSE(RealTimeForm->BuyList->Cells(0, 5).empty());
        EXPECT_EQ(script.messages(), std::vector<std::string>{});
        const RealTimeQuoteRecord quote = kvt::RealTimeQuote.get();
        EXPECT_EQ(+quote.Security.Number, +share.Number);
        EXPECT_EQ(quote.Volume, volume) << "the quote";
        const DayQuoteBar over = dayQuote(RealTimeUse::Apply);
        EXPECT_NEAR(over.Close, quote.Last, 1e-9) << "the quote lies over the day";
        EXPECT_EQ(over.Volume, volume) << "the day with the quote";
        SaveWindowShot(*RealTimeForm, "demo-quote.png");
    }

    // A scan of a group list for the buy and sell signals: every row of a Tel Aviv
    // share or bond names its sector.
    void SectorColumn(const std::string& groupList, std::uint8_t group, const char* shot) {
        TSuperKvtForm& s = Scanner(false);
        s.PortfolioListBoxClick();
        TickAll(s, "GroupsListBox", false);
        Tick(s, "GroupsListBox", groupList);
        s.CheckBox("BuySignal_CB")->setChecked(true);
        s.CheckBox("SellSignal_CB")->setChecked(true);
        s.SrikaBut2Click();
        const ScanResultTable& t = s.Results();
        ASSERT_GT(t.resultCount(), 0) << testing::PrintToString(script.messages());
        int rows = 0;
        for (int r = 1; r <= t.resultCount(); ++r) {
            const SecurityRecord security = FindSecurity({}, 0, StrToIntDef(t.cell(9, r), 0), {}, group);
            if (security.Group != group) continue;
            ++rows;
            EXPECT_FALSE(t.cell(7, r).empty()) << t.cell(8, r);
        }
        EXPECT_GT(rows, 0);
        SaveWindowShot(*s.parentWidget(), shot);
    }

    // The sector scan of each sector of the market without event criteria (every
    // member the day's events name is a row), then of every sector together.
    void SectorScan(bool bonds, const char* shot) {
        TSuperKvtForm& s = Scanner(false);
        for (const char* box : {"BuySignal_CB", "SellSignal_CB"}) s.CheckBox(box)->setChecked(false);
        bonds ? s.SectorsBondsClick() : s.SectorsIsrClick();
        QListWidget* sectors = s.CheckList("SectorsListBox");
        ASSERT_GT(sectors->count(), 0);
        std::vector<std::string> empty;
        for (int i = 0; i < sectors->count(); ++i) {
            TickAll(s, "SectorsListBox", false);
            TSuperKvtForm::SetItemTicked(sectors, i, true);
            script.calls.clear();
            s.SrikaBut8Click();
            if (s.Results().resultCount() == 0 || !script.messages().empty())
                empty.push_back(Text(sectors->item(i)->text()));
        }
        EXPECT_EQ(empty, std::vector<std::string>{});
        TickAll(s, "SectorsListBox");
        script.calls.clear();
        s.SrikaBut8Click();
        EXPECT_GT(s.Results().resultCount(), 0);
        EXPECT_EQ(script.messages(), std::vector<std::string>{});
        SaveWindowShot(*s.parentWidget(), shot);
    }

    // Every list of every market mode of the other-lists tab lists securities.
    void MarketLists() {
        TPortfolioForm& w = Portfolio();
        w.PageControl1->setCurrentWidget(w.TabSheet3);
        const struct {
            char mode;
            std::function<void()> click;
        } modes[] = {{'G', [&w] { w.ModeGeneralButClick(); }},
                     {'S', [&w] { w.ModeStocksButClick(); }},
                     {'B', [&w] { w.ModeBondsButClick(); }},
                     {'F', [&w] { w.ModeFundsButClick(); }},
                     {'H', [&w] { w.ModeHulButClick(); }}};
        for (const auto& m : modes) {
            m.click();
            w.OthersListsComboBox->hidePopup();
            EXPECT_EQ(w.OtherListsMode, m.mode);
            ASSERT_GT(w.OthersListsComboBox->count(), 0) << m.mode;
            std::vector<std::string> empty;
            for (int i = 0; i < w.OthersListsComboBox->count(); ++i) {
                const QSignalBlocker quiet(w.OthersListsComboBox);
                w.OthersListsComboBox->setCurrentIndex(i);
                w.OthersListsComboBoxChange();
                if (w.OList->RowCount() < 2 || w.OList->Cells(6, 1).empty())
                    empty.push_back(Text(w.OthersListsComboBox->itemText(i)));
                // A sector list of the shares holds the sector's companies only.
                if (m.mode != 'S') continue;
                const std::string list = Text(w.OthersListsComboBox->itemText(i));
                std::string sector;
                for (const auto& type : fixtures::demo::TypeNames())
                    if (type.Group == 2 && type.Name == list) {
                        char code[16];
                        std::snprintf(code, sizeof code, "%06d", static_cast<int>(type.TypeCode));
                        sector = code;
                    }
                EXPECT_FALSE(sector.empty()) << list;
                for (int r = 1; r < w.OList->RowCount(); ++r)
                    EXPECT_TRUE(fixtures::demo::NameFitsSector(w.OList->Cells(6, r), sector))
                        << list << ": " << w.OList->Cells(6, r);
            }
            EXPECT_EQ(empty, std::vector<std::string>{}) << "mode " << m.mode;
            const std::string shot = std::string("demo-market-list-") + m.mode + ".png";
            SaveWindowShot(*w.parentWidget(), shot.c_str());
        }
    }

    // The four option lists list options, with the quotes of their last day.
    void OptionLists() {
        TPortfolioForm& w = Portfolio();
        w.PageControl1->setCurrentWidget(w.TabSheet3);
        const std::function<void()> clicks[] = {[&w] { w.OptionsListsCombo1Click(); },
                                                [&w] { w.OptionsListsCombo2Click(); },
                                                [&w] { w.OptionsListsCombo3Click(); },
                                                [&w] { w.OptionsListsCombo4Click(); }};
        int n = 0;
        for (const auto& click : clicks) {
            SCOPED_TRACE(++n);
            click();
            EXPECT_EQ(w.OtherListKind, 1);
            ASSERT_GT(w.OList->RowCount(), 2);
            int quoted = 0;
            for (int r = 1; r < w.OList->RowCount(); ++r) {
                EXPECT_FALSE(w.OList->Cells(5, r).empty()) << "strike of row " << r;
                EXPECT_FALSE(w.OList->Cells(6, r).empty()) << "kind of row " << r;
                if (w.OList->Cells(3, r).empty()) continue;
                ++quoted;
                // A quoted option shows the previous close beside its last price.
                EXPECT_NE(w.OList->Cells(4, r), "0") << "previous close of row " << r;
                EXPECT_FALSE(w.OList->Cells(4, r).empty()) << "previous close of row " << r;
            }
            EXPECT_GT(quoted, 0);
            const std::string shot = "demo-option-list-" + std::to_string(n) + ".png";
            SaveWindowShot(*w.parentWidget(), shot.c_str());
        }
    }

    // The intraday scan of the day's events, downloaded as the scanner's button does:
    // every row's security has intraday charts, and a row's double-click opens one.
    void IntradayScan() {
        TSuperKvtForm& s = Scanner(true);
        ASSERT_EQ(IntradayScannerMode, 1);
        s.DownloadButClick();
        s.EventsDownloadTask.Finish();
        EXPECT_TRUE(FileExists(DataFile("Database/Blist/" + DateToYmd(DemoClock()) + ".sc0")));
        TickAll(s, "Scn_Group1");
        TickAll(s, "Scn_Group2");
        TickAll(s, "BuyEventsList");
        TickAll(s, "SellEventsList");
        TickAll(s, "SignalsList");
        s.Scn_ButClick();
        ASSERT_GT(IntradayResultCount, 0);
        std::set<std::string> without;
        std::set<std::string> kinds;
        for (int r = 1; r < s.Scn_Results->RowCount(); ++r) {
            const std::int32_t number = StrToIntDef(s.Scn_Results->Cells(0, r), 0);
            const std::int32_t minutes = StrToIntDef(s.Scn_Results->Cells(3, r), 0);
            if (number == 0) continue;
            const ChartRecordResult chart = ResolveChartRecord(number, minutes);
            if (chart.record.Number == 0 || !chart.message.empty()) without.insert(s.Scn_Results->Cells(4, r));
            kinds.insert(std::to_string(FindSecurity({}, 0, number, {}, 0).Group));
        }
        EXPECT_EQ(without, std::set<std::string>{});
        EXPECT_GE(kinds.size(), 2u) << testing::PrintToString(kinds);
        SaveWindowShot(*s.parentWidget(), "demo-intraday-scan.png");

        const std::size_t before = Children().size();
        s.Scn_ResultsClickCell(0, 1);
        s.Scn_ResultsDblClickCell(0, 1);
        Settle();
        EXPECT_EQ(script.messages(), std::vector<std::string>{});
        TGraphForm* chart = nullptr;
        for (QWidget* w : Children())
            if (auto* g = dynamic_cast<TGraphForm*>(w); g && g->Security.Group == 7) chart = g;
        ASSERT_TRUE(chart) << "no intraday chart among " << Children().size() << " windows (" << before << " before)";
        EXPECT_EQ(+chart->Security.Number, StrToIntDef(s.Scn_Results->Cells(0, 1), 0));
        SaveWindowShot(*chart->parentWidget(), "demo-intraday-chart.png");
    }

    // The intraday charts of the TA-35 (15 minutes) and of EUR\USD (5 minutes) end on the
    // newest day whose trading had begun by the clock, and not after the clock.
    void IntradayChartsReachTheNewestDay() {
        const TDateTime clock = DemoClock();
        const auto day = static_cast<std::int32_t>(std::floor(clock));
        const int minute = static_cast<int>(std::lround((clock - day) * 1440));
        const struct {
            std::int32_t number;
            int minutes;
            fixtures::demo::Calendar calendar;
            int opening;  // minute of the day
        } charts[] = {{1334, 15, fixtures::demo::Calendar::TelAviv, 600}, {11111000, 5, fixtures::demo::Calendar::Abroad, 990}};
        for (const auto& c : charts) {
            SCOPED_TRACE(c.number);
            std::int32_t newest = 0;
            for (const std::int32_t d : fixtures::DemoTradingDays(c.calendar, day - 14, day, 1))
                if (d < day || minute >= c.opening) newest = d;
            std::set<QWidget*> before;
            for (QWidget* w : Children()) before.insert(w);
            form->OpenChart(c.number, c.minutes, 0);
            Settle();
            EXPECT_EQ(script.messages(), std::vector<std::string>{});
            TGraphForm* chart = nullptr;
            for (QWidget* w : Children())
                if (auto* g = dynamic_cast<TGraphForm*>(w); g && !before.count(w)) chart = g;
            ASSERT_TRUE(chart);
            ASSERT_TRUE(chart->Graph);
            const TDateTime end = chart->Graph->EndDate();
            EXPECT_EQ(static_cast<std::int32_t>(std::floor(end)), newest) << FormatDateTime("yyyy-mm-dd hh:nn", end);
            EXPECT_LE(end, clock + 1e-6);
            chart->parentWidget()->close();
            Settle();
        }
    }

    // The day's news that the automatic update brought.
    void DailyNews() {
        ASSERT_TRUE(FileExists(DataFile(kDailyNewsFile)));
        form->Label6Click();
        Settle();
        EXPECT_EQ(RealTimeForm->RealTimeWindowMode, kRealTimeDailyNewsMode);
        EXPECT_GT(RealTimeForm->NewsStringGrid->RowCount(), 5);
        EXPECT_FALSE(RealTimeForm->NewsStringGrid->Cells(0, 1).empty());
        SaveWindowShot(*RealTimeForm, "demo-daily-news.png");
    }

    // The cash button adds the cash entry, valued at its amount.
    void CashButton() {
        TPortfolioForm& w = Portfolio();
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        {
            const QSignalBlocker quiet(w.ListComboBox);
            w.ListComboBox->setCurrentIndex(w.ListComboBox->findText(QString::fromStdString(fixtures::kDemoPortfolioName)));
        }
        w.ListComboBoxChange();
        Settle();
        if (w.FinishTimer.isActive()) w.FinishTimerTimer();
        const std::size_t before = ReadWatchList(fixtures::kDemoPortfolioName).size();
        w.AddMoneyButClick();
        Settle();
        if (w.FinishTimer.isActive()) w.FinishTimerTimer();
        const auto records = ReadWatchList(fixtures::kDemoPortfolioName);
        ASSERT_EQ(records.size(), before + 1);
        EXPECT_EQ(+records.back().TheNrNum, 19990001);
        bool shown = false;
        for (int r = 1; r < w.PList->RowCount(); ++r) shown = shown || w.PList->Cells(kPcNumber, r) == "19990001";
        EXPECT_TRUE(shown);
        SaveWindowShot(*w.parentWidget(), "demo-cash.png");
    }

    // The holdings of the first fund, as the site gives them.
    void FundHoldings() {
        TPortfolioForm& w = Portfolio();
        w.PageControl1->setCurrentWidget(w.TabSheet3);
        const auto tables = MasterTablesSnapshot();
        std::int32_t fund = 0;
        for (std::int32_t i = 1; i <= tables->SecurityCount && fund == 0; ++i)
            if (tables->security(i).Group == 6) fund = tables->security(i).Number;
        ASSERT_NE(fund, 0);
        w.FundComp_Edit->setText(QString::number(fund));
        w.FundComp_ButClick();
        Settle();
        EXPECT_EQ(script.messages(), std::vector<std::string>{});
        EXPECT_EQ(w.OtherListKind, 4);
        EXPECT_GT(w.OList->RowCount(), 2);
        EXPECT_FALSE(w.FundComp_Name->text().isEmpty());
        SaveWindowShot(*w.parentWidget(), "demo-fund-holdings.png");
    }

    // Every group of the Point & Figure window has members on the demo data, and the
    // window lists them.
    void PointAndFigureGroups() {
        form->OpenChart(1334, 0, 1);
        Settle();
        TPFForm* pf = Child<TPFForm>();
        ASSERT_TRUE(pf);
        pf->parentWidget()->setGeometry(0, 0, 1400, 850);
        const auto tables = MasterTablesSnapshot();
        std::vector<std::string> none;
        for (int i = 0; i < pf->GroupSelectCombo->count(); ++i) {
            const std::string group = Text(pf->GroupSelectCombo->itemText(i));
            int members = 0, spelled = 0;
            for (std::int32_t k = 1; k <= tables->SecurityCount; ++k) {
                members += IsSecurityInGroupList(GroupListSpelling(group), tables->security(k));
                spelled += IsSecurityInGroupList(group, tables->security(k));
            }
            if (members == 0) none.push_back(group);
            const QSignalBlocker quiet(pf->GroupSelectCombo);
            pf->GroupSelectCombo->setCurrentIndex(i);
            pf->GroupSelectComboChange();
            pf->GraphSelectCombo->hidePopup();
            EXPECT_EQ(pf->GraphSelectCombo->count(), spelled) << group;
        }
        EXPECT_EQ(none, std::vector<std::string>{});
        const QSignalBlocker quiet(pf->GroupSelectCombo);
        pf->GroupSelectCombo->setCurrentIndex(0);
        pf->GroupSelectComboChange();
        pf->GraphSelectCombo->hidePopup();
        SaveWindowShot(*pf->parentWidget(), "demo-pf-groups.png");
    }


    // After the log-on every history of the workstation ends where the server's does,
    // on its last day: a sample of the securities of every group.
    void HistoriesReachTheServer() {
        const auto tables = MasterTablesSnapshot();
        std::map<int, int> sampled, onLastDay;
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const SecurityRecord& s = tables->security(i);
            if (sampled[s.Group] >= 8) continue;
            const std::string relative = HistoryFileRelativePath(s.Group, s.Number);
            if (relative.empty() || !FileExists(serverFolder_ + relative)) continue;
            const auto served = ReadHistoryFile(serverFolder_ + relative, s.Group);
            const auto held = ReadHistoryFile(DataFile(relative), s.Group);
            if (served.empty()) continue;
            ++sampled[s.Group];
            ASSERT_FALSE(held.empty()) << relative;
            EXPECT_EQ(held.back().Date, served.back().Date) << relative;
            EXPECT_EQ(held.size(), served.size()) << relative;
            onLastDay[s.Group] += held.back().Date == LastDay();
        }
        for (const int group : {1, 2, 3, 4, 5, 6, 9}) {
            EXPECT_GT(sampled[group], 0) << "group " << group;
            EXPECT_GT(onLastDay[group], 0) << "group " << group;
        }
    }

    // No news item, chat line or intraday bar of the workstation's folder is dated
    // after the clock.
    void NothingAfterTheClock() {
        const TDateTime clock = DemoClock();
        const auto news = ReadRecords<NewsDailyRecord>(DataFile(kDailyNewsFile));
        EXPECT_FALSE(news.empty());
        for (const NewsDailyRecord& r : news) EXPECT_LE(+r.Time, clock) << r.Headline.str();
        int stamps = 0;
        for (const char* file : {"Database/Days/Kvtnews.kvt", "Database/Days/qv_chat.qop"})
            for (const TDateTime stamp : StampsIn(ReadBytes(DataFile(file)))) {
                ++stamps;
                EXPECT_LE(stamp, clock) << file << " " << FormatDateTime("yyyy-mm-dd hh:nn", stamp);
            }
        EXPECT_GT(stamps, 0);
        // Tick files "<yyyymmdd>.<number>" and real-time files "<yyyymmdd>.<kind>".
        int files = 0;
        for (const char* folder : {"Database/IndayV/", "Database/RtV/"}) {
            const bool ticks = std::string(folder) == "Database/IndayV/";
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(DataFile(folder), error)) {
                const std::string name = entry.path().filename().string();
                int y = 0, m = 0, d = 0;
                if (name.size() < 9 || std::sscanf(name.c_str(), "%4d%2d%2d", &y, &m, &d) != 3 || !IsValidDate(y, m, d))
                    continue;
                const TDateTime day = EncodeDate(y, m, d);
                const std::string bytes = ReadBytes(entry.path().string());
                int latest = -1;
                if (ticks) {
                    for (std::size_t at = 0; at + sizeof(TickRecord) <= bytes.size(); at += sizeof(TickRecord)) {
                        TickRecord r{};
                        std::memcpy(&r, bytes.data() + at, sizeof r);
                        if (r.Minute != kTickHeaderMinute) latest = std::max(latest, +r.Minute);
                    }
                } else {
                    for (std::size_t at = 0; at + sizeof(RtRecord) <= bytes.size(); at += sizeof(RtRecord)) {
                        RtRecord r{};
                        std::memcpy(&r, bytes.data() + at, sizeof r);
                        if (r.Minute != kRtBlockHeaderMinute) latest = std::max(latest, +r.Minute);
                    }
                }
                if (latest < 0) continue;
                ++files;
                EXPECT_LE(day + latest / 1440.0, clock + 1e-6) << folder << name;
            }
        }
        EXPECT_GT(files, 0);
    }

    // Each dual listing of "arbi.kvt" pairs a Tel Aviv share with the same company's
    // listing in New York (one symbol).
    void DualListings() {
        const std::string text = ReadBytes(DataFile("arbi.kvt"));
        int pairs = 0;
        for (const std::string& line : SplitLines(text)) {
            int local = 0, abroad = 0;
            if (std::sscanf(line.c_str(), "%d,%d", &local, &abroad) != 2) continue;
            ++pairs;
            const SecurityRecord here = FindSecurity({}, 0, local, {}, 2);
            const SecurityRecord there = FindSecurity({}, 0, abroad, {}, 9);
            EXPECT_EQ(here.Group, 2) << line;
            EXPECT_EQ(there.Group, 9) << line;
            EXPECT_FALSE(here.Symbol.str().empty()) << line;
            EXPECT_EQ(here.Symbol.str(), there.Symbol.str()) << here.Name.str() << " / " << there.Name.str();
        }
        EXPECT_GT(pairs, 0);
    }

    DialogScript script;
    TControlForm* form = nullptr;

private:
    static inline TDateTime clock_ = 0;
    static inline std::unique_ptr<DemoRun> demo_;
    static inline std::string data_;
    static inline std::string serverFolder_;
    static inline DemoServer* server_ = nullptr;
    std::unique_ptr<DataFolderScope> scope_;
    std::unique_ptr<StartupWindows> windows_;
    ScannerWindowHooks formerHooks_;
    TDateTime formerNow_ = 0;
};

TEST_F(DemoFeatures, EveryFeatureFindsSomething) {
    LogOn();
    if (HasFatalFailure()) return;
    Finds({
        {"every history reaches the server's last day", [this] { HistoriesReachTheServer(); }},
        {"nothing dated after the clock", [this] { NothingAfterTheClock(); }},
        {"intraday charts reach the newest day", [this] { IntradayChartsReachTheNewestDay(); }},
        {"dual listings of one company", [this] { DualListings(); }},
        {"real-time quote of a share", [this] { RealTimeQuote(); }},
        {"the ticker's turnover in billions of shekels", [this] { TickerTurnover(); }},
        {"sector column of the Israeli shares",
         [this] { SectorColumn("כל מניות ת\"א", 2, "demo-scan-shares.png"); }},
        {"sector column of the bonds", [this] { SectorColumn("אגרות חוב", 5, "demo-scan-bonds.png"); }},
        {"sector scan of the Israeli shares", [this] { SectorScan(false, "demo-sector-scan-shares.png"); }},
        {"sector scan of the bonds", [this] { SectorScan(true, "demo-sector-scan-bonds.png"); }},
        {"every market list of the other-lists tab", [this] { MarketLists(); }},
        {"every option list of the other-lists tab", [this] { OptionLists(); }},
        {"an intraday-scan row opens its intraday chart", [this] { IntradayScan(); }},
        {"the day's news", [this] { DailyNews(); }},
        {"the cash button", [this] { CashButton(); }},
        {"fund holdings", [this] { FundHoldings(); }},
        {"the Point & Figure window's groups", [this] { PointAndFigureGroups(); }},
    });
}

// The same demo while the clock's day trades: the server gives that day's intraday and
// real-time files as far as the clock, so the log-on finds every file it asks for.
class DemoFeaturesDaytime : public DemoFeatures {
public:
    static void SetUpTestSuite() { StartDemo(DaytimeClock()); }
};

TEST_F(DemoFeaturesDaytime, TheTradingDayReachesTheWorkstation) {
    LogOn();
    if (HasFatalFailure()) return;
    Finds({
        {"every history reaches the server's last day", [this] { HistoriesReachTheServer(); }},
        {"nothing dated after the clock", [this] { NothingAfterTheClock(); }},
        {"intraday charts reach the newest day", [this] { IntradayChartsReachTheNewestDay(); }},
        {"an intraday-scan row opens its intraday chart", [this] { IntradayScan(); }},
        {"the day's news", [this] { DailyNews(); }},
    });
}

}  // namespace
}  // namespace kvt::test
