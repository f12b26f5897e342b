// The chart window's refresh: the 20-second tick that brings a daily chart's last
// bar up to date and rebuilds an intraday chart whose file changed, the one-second
// real-time tick, today's intraday fetch when an intraday chart opens, and the news
// markers.
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/graph_form_logic.h"
#include "chart/history_reload.h"
#include "chart/refresh_rules.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/real_time_quote.h"
#include "database/rt_download_times.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "database/ticker_values.h"
#include "engine/aggregation.h"
#include "engine/canvas_primitives.h"
#include "engine/stock_graph.h"
#include "platform/ui/canvas.h"
#include "workspace/drawing_tool_state.h"
#include "workspace/main_window_state.h"
#include "update/server_download.h"

namespace kvt {

namespace {

bool GroupIn(std::uint8_t group, std::initializer_list<int> groups) {
    for (int g : groups)
        if (g == group) return true;
    return false;
}

// Failures of a refresh step are noted and the chart keeps what it showed.
template <class Fn>
void Quietly(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        WriteGraphLog(std::string("Refresh step failed: ") + e.what());
    } catch (...) {
        WriteGraphLog("Refresh step failed");
    }
}

// Whether the real-time window lists this chart's news.
bool NewsOfThisChart(const SecurityRecord& s) {
    return ChartHooks.RealTimeListsNewsOf && ChartHooks.RealTimeListsNewsOf(s);
}

}  // namespace

// ---- the refresh tick ----

void TGraphForm::UpdateGraphTimerTimer() {
    if (AutoUpdateOn.load() == 0) return;
    if (AnalysisToolState == 2 && (AnalysisTool == 2 || AnalysisTool == 3 || AnalysisTool == 4)) return;
    if (!Graph) return;
    if (!IsIntraday)
        Quietly([this] { Update_LastBar(); });
    else
        Check_DataFile_Stamp();
    if (AlertsActive) Quietly([this] { Check_InnerAlerts(); });
}

void TGraphForm::Check_DataFile_Stamp() {
    if (!IsIntraday || !Graph || Building) return;
    const TDateTime now = CurrentDateTime.load();
    const std::string name = RefreshDataFileName(Security, now);
    if (!name.empty()) DataFileName = name;
    if (DataFileName.empty()) return;
    // A file that is not there gives stamp 0: a missing file rebuilds nothing.
    const double stamp = GetFileStamp(DataFileName);
    if (stamp == 0 || stamp == DataFileStamp) return;
    const std::string symbol = Security.Symbol.str();
    WriteGraphLog("Clearing Area: " + symbol);
    {
        Canvas canvas(PriceImage());
        FillBackground(canvas, 0, 0, PriceImage().width(), PriceImage().height());
    }
    WriteGraphLog("Creating Chart: " + symbol);
    if (!HeldEndDate) UntilDate = now;
    WriteGraphLog("Free TDates: " + symbol);
    Graph->ReleaseDates();
    WriteGraphLog("Create Graph: " + symbol);
    if (Security.Number == kOptionsPositionNumber) StrategyChart.set(StrategyCopy);
    {
        // The same chart again: no command of the user's, whatever window is in front.
        const QScopedValueRollback<bool> background(backgroundBuild_, true);
        Quietly([this] { CreateGraph(0); });
    }
    if (CursorOn == 0 && Graph) Update_StatusBar(0, -1, -1, MinuteChartNow(now, Graph->EndDate()));
    WriteGraphLog("Creating Finished: " + symbol);
}

// ---- the last-bar merge ----

void TGraphForm::Update_LastBar() {
    if (IsIntraday || !Graph) return;
    TStockGraph& g = *Graph;
    if (g.BarCount() < 1) return;
    const TDateTime now = CurrentDateTime.load();
    const DayQuoteBar q = ChartDayQuote(Security, now);
    DayQuoteYield = q.BondYield;
    const MergeContext c = ChartMergeContext(Security, PeriodName, Building != 0);
    // The merge works on prices; a percent chart goes back to prices first.
    const bool percent = !Building && ScaleMode == 1;
    const MergeOutcome out = MergeDayQuoteIntoSeries(g, c, q, LastDayVolume, percent);
    if (!out.Applied) return;
    if (RtTimeLabel) RtTimeLabel->clear();
    UntilDate = g.LastBarDate();
    EndDate = g.EndDate();
    RangeChanged = 0;
    ReDrawGraph();
    if (CursorOn == 0) Update_StatusBar(0, -1, -1, now);
    if (AutoExport) ExportXlsButClick();
}

// ---- today's intraday file ----

bool TGraphForm::Load_IndayFile(const SecurityRecord& Record, const std::string& WaitingText,
                                std::function<void(FetchEnd)> Then) {
    // Offline the minutes on disk are all there is.
    if (WorkOnline.load() == 0) return false;
    // The program's date names the day's file.
    const std::optional<IndayFetch> plan = PlanIndayFetch(Record, CurrentDateTime.load());
    if (!plan || !ChartHooks.DownloadServerFile || IndayFetchTask.Busy()) return false;
    // The user asked for the minutes now: a snapshot fetched over a minute ago by
    // the computer's clock (the log-on's, say, before the market opened) is fetched
    // again, as the real-time window's button does. The time is stamped before the
    // download; a fetch that is cancelled or fails gives it back.
    std::optional<RtDownloadClaim> claim;
    if (plan->Kind) {
        claim = ClaimRtDownload(*plan->Kind);
        if (!claim) return false;
    }
    // The box is up, for this fetch alone, before its worker starts.
    indayFetch_ = NewFetchJob(WaitingText, &TGraphForm::CancelIndayFetch);
    indayFetch_->Claim = claim;
    const IndayFetch fetch = *plan;
    const auto download = ChartHooks.DownloadServerFile;
    const JobSettings server = TakeJobSettings();
    auto end = std::make_shared<FetchEnd>(FetchEnd::Failed);
    IndayFetchTask.Start(
        this,
        [fetch, download, server, end](const std::atomic<bool>& cancel) {
            const JobServerScope scope(server);
            try {
                *end = download(fetch.ServerName, fetch.UnzipFolder, fetch.FromDatabaseArea, &cancel);
            } catch (...) {
                // The file on disk stays as it was; the fetch failed.
            }
        },
        // On the GUI thread, only while this window exists.
        [this, id = indayFetch_->Id, end, then = std::move(Then)] {
            // A window closing meanwhile has dropped the fetch.
            if (closed_ || !indayFetch_ || indayFetch_->Id != id) return;
            const FetchEnd how = EndIndayFetch(*end);
            // The chart is built behind whatever the user has turned to meanwhile.
            const QScopedValueRollback<bool> background(backgroundBuild_, true);
            if (then) then(how);
        });
    return true;
}

TGraphForm::FetchJob TGraphForm::NewFetchJob(const std::string& Text,
                                             void (TGraphForm::*cancel)(std::uint64_t, WaitBoxEnd)) {
    FetchJob job;
    job.Id = ++lastFetchId_;
    if (!Text.empty() && ChartHooks.ShowWaitingBox)
        job.Box = ChartHooks.ShowWaitingBox(
            Text, [self = QPointer<TGraphForm>(this), id = job.Id, cancel](WaitBoxEnd end) {
                if (self) (self.data()->*cancel)(id, end);
            });
    return job;
}

FetchEnd TGraphForm::EndFetch(std::optional<FetchJob>& Job, FetchEnd End) {
    const FetchJob done = *std::exchange(Job, std::nullopt);
    if (ChartHooks.CloseWaitingBox) ChartHooks.CloseWaitingBox(done.Box);
    if (!done.Cancelled) return End;
    // The box's own close gave it up: the server kept the trader waiting.
    return done.TimedOut ? FetchEnd::Failed : FetchEnd::Cancelled;
}

FetchEnd TGraphForm::EndIndayFetch(FetchEnd End) {
    const std::optional<RtDownloadClaim> claim = indayFetch_->Claim;
    const FetchEnd how = EndFetch(indayFetch_, End);
    // Asked again, minutes that did not come are fetched again.
    if ((how == FetchEnd::Cancelled || how == FetchEnd::Failed) && claim) ReleaseRtDownloadClaim(*claim);
    return how;
}

void TGraphForm::CancelIndayFetch(std::uint64_t Job, WaitBoxEnd End) {
    if (!indayFetch_ || indayFetch_->Id != Job || indayFetch_->Cancelled) return;
    indayFetch_->Cancelled = true;
    indayFetch_->TimedOut = End == WaitBoxEnd::TimedOut;
    // The minute chart that waits for the file is not built; a minute item chosen
    // again from now on is a new switch. One the box's own close gave up stays
    // asked for, so that its end says the fetch failed, as any failed fetch's does.
    if (End == WaitBoxEnd::Cancelled) pendingMinuteChart_.reset();
    // The task runs this fetch (one at a time, and the record goes with its end):
    // its flag is this fetch's own.
    IndayFetchTask.Cancel();
}

// ---- the real-time tick ----

void TGraphForm::Rt2009TimerTimer() {
    const bool rtShown = ChartHooks.RealTimeShown && ChartHooks.RealTimeShown();
    const int page = ChartHooks.RealTimePage ? ChartHooks.RealTimePage() : 0;
    const bool quoted = GroupIn(Security.Group, {2, 4, 5, 3, 9}) || (Security.Group == 6 && Security.Class == 18);
    // Only a window on its quote page is asked: one on its news page (a security's
    // news or the day's) or on its calculator stays where the user put it, and is
    // asked once the user turns to the quote page.
    if (!RtQuoteRequested && rtShown && quoted && page == 1) {
        RtQuoteRequested = 1;
        if (ChartHooks.RequestRealTimeQuote) ChartHooks.RequestRealTimeQuote();
    }
    if (NewsRequested && NewsOfThisChart(Security)) {
        NewsRequested = 0;
        ReDrawGraph();
        return;
    }
    const TDateTime chosen = ChartHooks.RealTimeSelectedNewsDate ? ChartHooks.RealTimeSelectedNewsDate() : 0;
    if (chosen != 0 && chosen != ShownNewsDate && NewsOfThisChart(Security)) {
        NewsShown = 1;
        PU_News->setChecked(true);
        ReDrawGraph();
        ShownNewsDate = chosen;
    }
    if (NewsShown && !rtShown) {
        NewsShown = 0;
        PU_News->setChecked(false);
        ReDrawGraph();
        Rt2009Timer.start();
    }
    if (!Graph || Graph->BarCount() < 1) return;
    const bool intraday = IsIntraday != 0;
    if (intraday && !(Security.Group == 7 && GroupIn(Security.Subtype, {100, 101, 102, 220}))) return;
    const RealTimeQuoteRecord rt = RealTimeQuote.get();
    if (!rt.Valid || rt.Security.Number != Security.Number || rt.Last == 0) return;
    TStockGraph& g = *Graph;
    // Only a quote of the last bar's day lands in it.
    if (!RealTimeQuoteLands(g.LastBarDate(), rt.QuoteTime, intraday)) return;
    const double p = RealTimeBarPrice(Security.Number, rt.Last, intraday);
    if (p != LastRtPrice) {
        LastRtPrice = p;
        if (Security.Number == 759019) {
            if (g.LastHigh() > 200000) g.SetLastHigh(p);
            if (g.LastLow() > 200000) g.SetLastLow(p);
        }
        g.SetLastClose(p);
        if (g.LastHigh() < p || g.LastHigh() == 0) g.SetLastHigh(p);
        if (g.LastLow() > p || g.LastLow() == 0) g.SetLastLow(p);
        // The bar keeps its day; an intraday bar takes the quote's time.
        g.SetLastBarDate(intraday ? rt.QuoteTime : std::floor(g.LastBarDate()));
        RangeChanged = 0;
        ReDrawGraph();
    }
    if (RtTimeLabel) RtTimeLabel->setText(QString::fromStdString(FormatDateTime("hh:mm", rt.QuoteTime)));
}

// ---- news markers ----

void TGraphForm::DataNews_Show(Canvas* Price) {
    if (!Graph) return;
    const auto items = NewsFileItems(NewsFileName(Security));
    if (!items || items->empty()) return;
    TStockGraph& g = *Graph;
    const TDateTime first = std::floor(g.FirstVisibleDate());
    const TDateTime until = UntilDate == 0 ? g.LastBarDate() : UntilDate;
    const TDateTime selected = ChartHooks.RealTimeSelectedNewsDate ? ChartHooks.RealTimeSelectedNewsDate() : 0;
    std::optional<Canvas> own;
    Canvas& canvas = Price ? *Price : own.emplace(PriceImage());
    std::vector<TDateTime> drawn;
    for (const NewsItem& item : *items) {
        const TDateTime day = std::floor(item.Date);
        if (day < first || day > until) continue;
        // One marker a day, however many items it has.
        if (std::find(drawn.begin(), drawn.end(), day) != drawn.end()) continue;
        drawn.push_back(day);
        const int x = g.DateToX(day);
        const int y = g.PriceToY(g.LowAt(g.DayToBarIndex(day)));
        canvas.Brush.SetColor(day == std::floor(selected) && selected != 0 ? clRed : clBtnFace);
        canvas.Brush.SetStyle(BrushStyle::Solid);
        canvas.Pen.SetColor(clBlack);
        canvas.Rectangle(x - 8, y + 3, x + 8, y + 18);
        canvas.Font.SetName("Arial");
        canvas.Font.SetSize(8);
        canvas.Font.SetColor(clBlack);
        canvas.TextOut(x - 3, y + 4, "N");
    }
    NewsMarkerCount = static_cast<int>(drawn.size());
}

TDateTime TGraphForm::DataNews_Exists(TDateTime Date) {
    const auto items = NewsFileItems(NewsFileName(Security));
    return items ? NearestNewsDate(*items, Date, PeriodName.empty() ? "DAYS" : PeriodName) : 0;
}

void TGraphForm::PU_Inday_CancelLastVolumeClick() {
    PU_Inday_CancelLastVolume->setChecked(!PU_Inday_CancelLastVolume->isChecked());
    CancelExtremeVolumes = PU_Inday_CancelLastVolume->isChecked() ? 1 : 0;
    if (Graph) Graph->SetCancelExtremeVolumes(CancelExtremeVolumes);
    ReDrawGraph();
}

}  // namespace kvt
