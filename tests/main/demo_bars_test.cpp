// Every bar a chart draws after the log-on holds its open and its close between its
// low and its high. A small demo at a clock; the user logs on and the automatic
// update runs once; then the daily, weekly and monthly series of every security are
// built as a chart builds them, today's quote merged into the last bar as the
// chart's build merges it. The clocks: a morning while Tel Aviv trades, an evening
// while the markets abroad trade (the foreign day cache then holds the last closed
// day, and today's intraday files lie over it), a Monday evening (the first day
// of a week abroad) and the evening of a month's first day (Tuesday 1 December).
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chart/refresh_rules.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/price_series.h"
#include "engine/stock_graph.h"
#include "main/control_form.h"
#include "main/startup.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "portfolio/down_thrd.h"
#include "portfolio/portfolio_tr.h"
#include "tests/support/demo_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workers_done.h"
#include "update/update_form.h"
#include "update/update_state.h"
#include "update/update_worker.h"

namespace kvt::test {
namespace {

// The breadth series are group-1 histories whose bars hold counts of issues and
// their volumes, not prices.
bool IsBreadthSeries(const SecurityRecord& s) { return s.Group == 1 && s.Number >= 18000001 && s.Number <= 18000004; }

struct ChartsSeen {
    int series = 0;
    int bars = 0;
    int abroadToday = 0;  // daily charts of shares abroad whose last bar is the clock's day
    int wrongBars = 0;
    std::vector<std::string> wrong;  // the first few
};

// The open and the close lie within the low and the high.
bool HoldsOpenAndClose(double open, double close, double low, double high) {
    return low <= close && close <= high && low <= open && open <= high;
}

// The series of every security charted by day, week and month, with today's quote
// merged as the chart's build merges it.
ChartsSeen LookAtEveryChart(TDateTime now) {
    ChartsSeen seen;
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
        const SecurityRecord s = tables->security(i);
        if (IsBreadthSeries(s)) continue;
        for (const std::string period : {"DAYS", "WEEKS", "MONTHS"}) {
            GraphCreateArgs args;
            args.Width = 800;
            args.Height = 400;
            args.Display.PeriodName = period;
            args.Display.GraphKind = "BARS";
            const std::unique_ptr<TStockGraph> graph = TStockGraph::Create(s, args);
            if (graph->BarCount() < 2) continue;
            std::int64_t lastDayVolume = 0;
            MergeDayQuoteIntoSeries(*graph, ChartMergeContext(s, period, true), ChartDayQuote(s, now), lastDayVolume,
                                    false);
            ++seen.series;
            const auto series = std::make_unique<PriceSeries>();
            graph->CopyToSeries(*series);
            const PriceSeries& bars = *series;
            for (std::int32_t b = 1; b <= bars.Count; ++b) {
                ++seen.bars;
                if (HoldsOpenAndClose(bars.Open[b], bars.Close[b], bars.Low[b], bars.High[b])) continue;
                if (++seen.wrongBars <= 10)
                    seen.wrong.push_back(period + " " + IntToStr(s.Number) + " (group " + IntToStr(s.Group) + ") " +
                                         FormatDateTime("dd/mm/yyyy", bars.Date[b]) + ": O " +
                                         FloatToStr(bars.Open[b]) + " H " + FloatToStr(bars.High[b]) + " L " +
                                         FloatToStr(bars.Low[b]) + " C " + FloatToStr(bars.Close[b]));
            }
            if ((s.Group == 3 || s.Group == 9) && period == "DAYS" &&
                static_cast<std::int32_t>(bars.Date[bars.Count]) == static_cast<std::int32_t>(now))
                ++seen.abroadToday;
        }
    }
    return seen;
}

struct Clock {
    const char* name;
    TDateTime clock;
    bool abroadToday;  // the markets abroad trade: their daily charts end on the clock's day
};

void PrintTo(const Clock& clock, std::ostream* out) { *out << clock.name; }

class DemoBars : public testing::TestWithParam<Clock> {
protected:
    void SetUp() override {
        const TDateTime clock = GetParam().clock;
        formerNow_ = CurrentDateTime.load();
        ASSERT_EQ(demo_.Start(KVT_DEMO_DATA_BINARY, [clock] { return clock; },
                              {"--securities", "240", "--years", "1"}),
                  "");
        SetClock([clock] { return clock; });
        scope_ = std::make_unique<DataFolderScope>(demo_.data());
        windows_ = std::make_unique<StartupWindows>(CreateStartupWindows());
        form_ = windows_->control.get();
        form_->resize(1600, 1000);
        form_->show();
        form_->OpeningPanel->hide();
        QApplication::processEvents();
    }
    void TearDown() override {
        ExpectWorkersDone();
        ForgetStartupWindows();
        windows_.reset();
        scope_.reset();
        demo_.Stop();
        CurrentDateTime = formerNow_;
        SetClock(nullptr);
    }

    // The update the command started ends and hands over its end.
    static bool UpdateEnds() {
        const bool ended = UpdateForm->WaitForUpdate(60000);
        QApplication::processEvents();
        return ended && UpdateRunning == 0;
    }

    // The log-on, then the automatic update that it switches on, at its first tick.
    void LogOn() {
        ASSERT_TRUE(UpdateForm && UpdateForm->isVisible()) << "the start-up shows the log-on";
        UpdateForm->WorkerTiming = UpdateTiming::NoPauses();
        UpdateForm->OnlineButClick();
        ASSERT_TRUE(UpdateEnds()) << "the log-on update does not end";
        ASSERT_EQ(AutoUpdateOn, 1);
        form_->AutoUpdate_TimerTimer();
        ASSERT_TRUE(UpdateEnds()) << "the automatic update does not end";
        form_->OpeningPanel->hide();
    }

    DialogScript script_;
    TControlForm* form_ = nullptr;

private:
    DemoRun demo_;
    std::unique_ptr<DataFolderScope> scope_;
    std::unique_ptr<StartupWindows> windows_;
    TDateTime formerNow_ = 0;
};

TEST_P(DemoBars, EveryBarAChartDrawsAfterTheLogOnHoldsItsOpenAndClose) {
    const auto start = std::chrono::steady_clock::now();
    LogOn();
    if (HasFatalFailure()) return;
    const ChartsSeen seen = LookAtEveryChart(CurrentDateTime.load());
    EXPECT_GT(seen.series, 500);
    EXPECT_EQ(seen.wrongBars, 0) << testing::PrintToString(seen.wrong);
    if (GetParam().abroadToday) {
        EXPECT_GT(seen.abroadToday, 0) << "no daily chart abroad has today's bar";
    }
    EXPECT_EQ(script_.messages(), std::vector<std::string>{});
    std::printf("%s: %d series, %d bars, %d daily charts abroad with today's bar, %.2f s after the demo was written\n",
                GetParam().name, seen.series, seen.bars, seen.abroadToday,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

const TDateTime kMonday = EncodeDate(2026, 12, 14);

INSTANTIATE_TEST_SUITE_P(Clocks, DemoBars,
                         testing::Values(Clock{"TuesdayMorning", kMonday + 1 + EncodeTime(10, 30, 0), false},
                                         Clock{"TuesdayEvening", kMonday + 1 + EncodeTime(22, 56, 0), true},
                                         Clock{"MondayEvening", kMonday + EncodeTime(22, 56, 0), true},
                                         Clock{"MonthsFirstDayEvening", kMonday - 13 + EncodeTime(22, 56, 0), true}),
                         [](const testing::TestParamInfo<Clock>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvt::test
