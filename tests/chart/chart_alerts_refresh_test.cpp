// A chart window's own alerts, its refresh ticks, today's intraday fetch and the
// news markers, on charts of the demo folder.
#include <httplib.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <fcntl.h>
#include <sys/stat.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "chart/alert_rules.h"
#include "tests/chart/chart_mouse_fixture.h"
#include "tests/chart/real_time_reply_fields.h"
#include "chart/graph_form_logic.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/quote_prices.h"
#include "database/real_time_quote.h"
#include "database/rt_download_times.h"
#include "database/security_news_file.h"
#include "database/text_utils.h"
#include "platform/sys/text_file.h"
#include "platform/sys/number_format.h"
#include "platform/ui/qt_color.h"
#include "portfolio/quote_reply.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

class ChartAlertsTest : public ChartMouseTest {
protected:
    void SetUp() override {
        ChartMouseTest::SetUp();
        ChartHooks.StartAlertSound = [this] { ++sounds; };
        ChartHooks.OpenInBrowser = [this](const std::string& url) { opened.push_back(url); };
        Settings.AlertBeep = 1;
        AutoUpdateOn = 1;
        RealTimeQuote.set({});
        LastRtDownloadTimes.set({});
    }
    void TearDown() override {
        AutoUpdateOn = 0;
        RealTimeQuote.set({});
        SetClock({});
        ChartMouseTest::TearDown();
    }
    static std::string Edit(QLineEdit* e) { return e->text().toStdString(); }
    static bool Shade(QWidget* w, TColor c) {
        return w->styleSheet().contains(ToQColorName(c));
    }
    static QString ToQColorName(TColor c) {
        return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF))
            .name();
    }
    int sounds = 0;
    std::vector<std::string> opened;
};

TEST_F(ChartAlertsTest, PriceLevelFiresAndOpensTheBox) {
    TGraphForm* f = OpenShare();
    ASSERT_TRUE(f->Graph);
    const double close = f->Graph->LastClose(), high = f->Graph->LastHigh();
    ASSERT_GT(high, close);
    // A level the high reached and the close did not: light green, nothing fires.
    f->Alerts.PriceLvl = (close + high) / 2;
    f->Alerts.PriceDir = 0;
    f->Check_InnerAlerts();
    EXPECT_TRUE(Shade(f->AlertsEdit_PriceLvl1, kAlertLightGreen));
    EXPECT_TRUE(f->AlertsBox->isHidden());
    EXPECT_EQ(sounds, 0);
    // At the close: lime, the box opens with a sound.
    f->Alerts.PriceLvl = close;
    f->Check_InnerAlerts();
    EXPECT_TRUE(Shade(f->AlertsEdit_PriceLvl1, kAlertLime));
    EXPECT_FALSE(f->AlertsBox->isHidden());
    EXPECT_TRUE(f->PU_AlertsBox->isChecked());
    EXPECT_EQ(sounds, 1);
    // Fired again while the box shows: no second sound.
    f->Check_InnerAlerts();
    EXPECT_EQ(sounds, 1);
    // Stop: the refresh tick no longer tests, a rebuild still does.
    f->AlertsBoxClose_ButClick();
    EXPECT_TRUE(f->AlertsBox->isHidden());
    f->UpdateGraphTimerTimer();
    EXPECT_TRUE(f->AlertsBox->isHidden());
    ASSERT_EQ(f->CreateGraph(1), 1);
    EXPECT_FALSE(f->AlertsBox->isHidden());
    EXPECT_EQ(sounds, 2);
    // Reset: nothing fires, whatever was set before.
    f->Alerts.CciDir = 1;
    f->Alerts.CciLvl = -1000;
    f->Alerts.ForceDir = 1;
    f->Alerts.RezefDir = 1;
    f->Alerts.VwapDir = 2;
    f->Alerts.TimeCheck = 2;
    f->AlertsBoxClose_ButClick();
    f->AlertsBox_InitClick();
    EXPECT_EQ(f->Alerts.PriceLvl, 0);
    EXPECT_EQ(f->Alerts.TimeCheck, 0);
    EXPECT_EQ(f->AlertsCombo_Time->currentIndex(), 0);
    f->Check_InnerAlerts();
    EXPECT_TRUE(f->AlertsBox->isHidden());
}

TEST_F(ChartAlertsTest, ActivateValidatesEveryEditFirst) {
    TGraphForm* f = OpenShare();
    f->Alerts.PriceLvl = 50;
    f->FillAlertsBox();
    f->PU_AlertsBoxClick();
    ASSERT_FALSE(f->AlertsBox->isHidden());
    // A bad later edit: nothing stored, the box stays open with the message.
    f->AlertsEdit_PriceLvl1->setText("60");
    f->AlertsEdit_MaP->setText("256");
    f->AlertsBox_ButClick();
    EXPECT_EQ(f->Alerts.PriceLvl, 50);
    EXPECT_FALSE(f->AlertsBox->isHidden());
    EXPECT_FALSE(dialogs_->messages().empty());
    // Emptied edit keeps the level; everything else is stored and saved.
    f->AlertsEdit_PriceLvl1->clear();
    f->AlertsEdit_MaP->setText("20");
    f->AlertsBox_ButClick();
    EXPECT_EQ(f->Alerts.PriceLvl, 50);
    EXPECT_EQ(f->Alerts.MaP, 20);
    EXPECT_TRUE(f->AlertsBox->isHidden());
    EXPECT_EQ(f->AlertsActive, 1);
    // 0 clears the level.
    f->AlertsEdit_PriceLvl1->setText("0");
    f->AlertsBox_ButClick();
    EXPECT_EQ(f->Alerts.PriceLvl, 0);
}

TEST_F(ChartAlertsTest, LineAlertAndWebPage) {
    TGraphForm* f = OpenShare();
    Store(f, LineRecord(f, Back(f, 20), 0.8765, Back(f, 5), 0.9));
    f->Hit.Index = static_cast<int>(Tools(f).size());
    dialogs_->answerButton(MsgButton::Yes);
    SiteUserName.set("dana");
    SitePassword.set("a&b#c");
    LoggingOn = 1;
    f->PUL_AlertDownClick();
    EXPECT_EQ(f->AlertsCombo_Price2->currentIndex(), 1);
    // The chart's close decides the decimals: two here, four below 10.
    EXPECT_EQ(Edit(f->AlertsEdit_PriceLvl2), FormatAlertLinePrice(0.8765, f->Graph->LastClose()));
    EXPECT_FALSE(f->AlertsBox->isHidden());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("uup=a%26b%23c"), std::string::npos);
    EXPECT_NE(opened[0].find("&breakdown=0.8765"), std::string::npos);
    f->PU_AlertsWebClick();
    ASSERT_EQ(opened.size(), 2u);
    LoggingOn = 0;
    const auto log = ReadTextLines(DataFolder + "Graph.log");
    ASSERT_TRUE(log);
    for (const std::string& line : *log) EXPECT_EQ(line.find("a%26b"), std::string::npos) << line;
}

TEST_F(ChartAlertsTest, PriceLevelsDrawnAsLines) {
    TGraphForm* f = OpenShare();
    const std::size_t before = Tools(f).size();
    f->AlertsEdit_PriceLvl1->setText("123.5");
    f->AlertsCombo_Price1->setCurrentIndex(0);
    f->AlertsDrawLineButClick();
    f->AlertsDrawLineButClick();  // the same level again is refused
    const auto tools = Tools(f);
    ASSERT_EQ(tools.size(), before + 1);
    EXPECT_EQ(tools.back().Price1, 123.5);
    EXPECT_EQ(tools.back().Color, clGreen);
}

TEST_F(ChartAlertsTest, RefreshTicks) {
    TGraphForm* f = OpenShare();
    TStockGraph& g = *f->Graph;
    const double close = g.LastClose();
    const TDateTime lastDay = g.LastBarDate();
    // Automatic updating off: the refresh tick changes nothing, real time still moves.
    AutoUpdateOn = 0;
    f->Alerts.PriceLvl = close * 0.5;
    f->UpdateGraphTimerTimer();
    EXPECT_TRUE(f->AlertsBox->isHidden());
    RealTimeQuoteRecord rt;
    rt.Security = f->Security;
    rt.Last = close * 1.01;
    rt.QuoteTime = std::floor(lastDay) + EncodeTime(12, 0, 0);
    rt.Valid = 1;
    RealTimeQuote.set(rt);
    f->Rt2009TimerTimer();
    EXPECT_DOUBLE_EQ(g.LastClose(), close * 1.01);
    EXPECT_EQ(f->RtTimeLabel->text().toStdString(), "12:00");
    // A quote of another day never lands in the last bar.
    rt.Last = close * 2;
    rt.QuoteTime = std::floor(lastDay) + 1 + EncodeTime(10, 0, 0);
    RealTimeQuote.set(rt);
    f->Rt2009TimerTimer();
    EXPECT_DOUBLE_EQ(g.LastClose(), close * 1.01);
    EXPECT_EQ(g.LastBarDate(), std::floor(lastDay));
}

// A real-time reply whose prices are no prices of the share reaches no bar: a "|"
// lost runs two prices together into ten digits, or leaves a turnover in the high,
// or moves every price one place (the volume as the low); a "|" added does the
// same the other way; a last of -5; a field in exponent form or no number. Neither the quote the chart's ticks read, nor today's quote of
// GetDayQuote and GetLastQuote, nor the chart's last bar takes any of its prices; a
// sound reply reaches all three. Whatever the reply, the last bar holds its open and
// its close between its low and its high.
TEST_F(ChartAlertsTest, RealTimeRepliesWhosePricesAreNoneReachNoBar) {
    const SecurityRecord share = Share();
    const TDateTime now = CurrentDateTime.load();
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> change;  // on fields 1..36
        int lostSeparator;  // the n-th "|" of the line is lost (0: none)
        bool sound;
    };
    const Case cases[] = {
        {"a sound reply", [](std::vector<std::string>&) {}, 0, true},
        {"the last and the high run together", [](std::vector<std::string>&) {}, 5, false},
        {"the high and the low run together", [](std::vector<std::string>&) {}, 6, false},
        {"a turnover in the high", [](std::vector<std::string>& f) { f[6] = f[9]; }, 0, false},
        {"a negative last", [](std::vector<std::string>& f) { f[5] = "-5"; }, 0, false},
        {"the time and the date run together", [](std::vector<std::string>&) {}, 1, false},
        {"the date and the base run together", [](std::vector<std::string>&) {}, 2, false},
        {"the low and the volume run together", [](std::vector<std::string>&) {}, 7, false},
        {"a \"|\" added before the low", [](std::vector<std::string>& f) { f[7] = "|" + f[7]; }, 0, false},
        {"a \"|\" added before the open", [](std::vector<std::string>& f) { f[4] = "|" + f[4]; }, 0, false},
        {"a high of 1e10", [](std::vector<std::string>& f) { f[6] = "1e10"; }, 0, false},
        {"a high of 1E400", [](std::vector<std::string>& f) { f[6] = "1E400"; }, 0, false},
        {"a low of NaN", [](std::vector<std::string>& f) { f[7] = "NaN"; }, 0, false},
    };
    const auto holds = [](double open, double close, double low, double high) {
        return low <= open && open <= high && low <= close && close <= high;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealTimeQuote.set({});
        TGraphForm* f = Open(share);
        TStockGraph& g = *f->Graph;
        f->UpdateGraphTimerTimer();
        const double close = g.LastClose(), open = g.LastOpen(), high = g.LastHigh(), low = g.LastLow();
        ASSERT_GT(close, 100) << "prices in agorot";
        const DayQuoteBar dayBefore = GetDayQuote(share.Number, share.Group, share.Subtype, share.Class, now, true);
        const LastQuote lastBefore = GetLastQuote(share.Number, share.Group, share.Subtype,
                                                  static_cast<std::uint8_t>(share.IndexCode), share.Class, true, false);
        ASSERT_NE(+dayBefore.Close, 0);

        // The reply of 17:25, its prices in whole agorot above the day's.
        std::vector<std::string> fields = RealTimeReplyFields(close, now);
        const double replyLast = ParseNumber(fields[5]), replyHigh = ParseNumber(fields[6]);
        c.change(fields);
        std::string line;
        for (int i = 1; i <= 36; ++i) line += (i > 1 && i - 1 != c.lostSeparator ? "|" : "") + fields[i];

        // What the real-time window does with the reply.
        const QuoteView view = MakeQuoteView(line, share.Group, now);
        StoreRealTimeQuote(share, view.Prices, view.Volume, view.QuoteTime);
        EXPECT_EQ(view.Prices.Sound, c.sound);
        f->Rt2009TimerTimer();
        f->UpdateGraphTimerTimer();

        const RealTimeQuoteRecord rt = RealTimeQuote.get();
        const DayQuoteBar day = GetDayQuote(share.Number, share.Group, share.Subtype, share.Class, now, true);
        const LastQuote last = GetLastQuote(share.Number, share.Group, share.Subtype,
                                            static_cast<std::uint8_t>(share.IndexCode), share.Class, true, false);
        if (c.sound) {
            EXPECT_EQ(rt.Valid, 1);
            EXPECT_DOUBLE_EQ(g.LastClose(), replyLast);
            EXPECT_DOUBLE_EQ(g.LastHigh(), replyHigh);
            EXPECT_DOUBLE_EQ(day.Close, replyLast);
            EXPECT_DOUBLE_EQ(last.Last, replyLast);
        } else {
            EXPECT_EQ(rt.Valid, 0);
            EXPECT_EQ(rt.Last, 0);
            EXPECT_EQ(rt.High, 0);
            EXPECT_EQ(rt.Low, 0);
            EXPECT_EQ(rt.QuoteTime, 0);
            EXPECT_DOUBLE_EQ(g.LastClose(), close);
            EXPECT_DOUBLE_EQ(g.LastOpen(), open);
            EXPECT_DOUBLE_EQ(g.LastHigh(), high);
            EXPECT_DOUBLE_EQ(g.LastLow(), low);
            EXPECT_DOUBLE_EQ(day.Close, dayBefore.Close);
            EXPECT_DOUBLE_EQ(day.High, dayBefore.High);
            EXPECT_DOUBLE_EQ(day.Low, dayBefore.Low);
            EXPECT_DOUBLE_EQ(day.Open, dayBefore.Open);
            EXPECT_DOUBLE_EQ(last.Last, lastBefore.Last);
            EXPECT_DOUBLE_EQ(last.High, lastBefore.High);
            EXPECT_DOUBLE_EQ(last.Low, lastBefore.Low);
        }
        EXPECT_TRUE(holds(g.LastOpen(), g.LastClose(), g.LastLow(), g.LastHigh()))
            << "O " << g.LastOpen() << " H " << g.LastHigh() << " L " << g.LastLow() << " C " << g.LastClose();
        EXPECT_TRUE(IsGroupPrice(g.LastLow(), share.Group) && IsGroupPrice(g.LastHigh(), share.Group));
        f->close();
        Flush();
    }
}

// The tick asks the shown real-time window for the chart's quote once, and only
// while the window is on its quote page: on its news page or its calculator it stays
// where the user put it.
TEST_F(ChartAlertsTest, RealTimeTickAsksForTheQuoteOnlyOnTheQuotePage) {
    TGraphForm* f = OpenShare();
    int page = 0, asked = 0;
    ChartHooks.RealTimeShown = [] { return true; };
    ChartHooks.RealTimePage = [&page] { return page; };
    ChartHooks.RequestRealTimeQuote = [&asked] { ++asked; };
    for (int p : {4, 2, 3}) {
        SCOPED_TRACE(p);
        page = p;
        f->Rt2009TimerTimer();
        EXPECT_EQ(asked, 0);
    }
    page = 1;
    f->Rt2009TimerTimer();
    f->Rt2009TimerTimer();
    EXPECT_EQ(asked, 1);
}

TEST_F(ChartAlertsTest, NewsMarkers) {
    TGraphForm* f = OpenShare();
    TStockGraph& g = *f->Graph;
    const TDateTime day = std::floor(g.BarIndexToDate(Back(f, 10)));
    f->NewsShown = 1;
    f->DataNews_Show();
    EXPECT_EQ(f->NewsMarkerCount, 0);  // no news file
    EXPECT_EQ(f->DataNews_Exists(day), 0);
    const std::string date = FormatDateTime("dd/mm/yyyy", day);
    folder_->write("Database/DataNews/" + std::to_string(f->Security.Number) + ".kvt",
                   "1|" + date + "|a|b|One\n2|" + date + "|a|b|Two\nbad line\n");
    f->NewsMarkerCount = 0;
    f->DataNews_Show();
    EXPECT_EQ(f->NewsMarkerCount, 1);
    EXPECT_EQ(f->DataNews_Exists(day + 3), day);
    EXPECT_EQ(f->DataNews_Exists(day - 5), 0);
}

// The markers are drawn by every full redraw (a scroll, a zoom, a new period, a
// real-time bar), in the button-face colour and red for the real-time window's chosen
// date; the news file is read once for each download, not at each redraw or click.
TEST_F(ChartAlertsTest, NewsMarkersAreDrawnByEveryRedrawFromOneReadOfTheFile) {
    TGraphForm* f = OpenShare();
    TStockGraph& g = *f->Graph;
    const TDateTime day = std::floor(g.BarIndexToDate(Back(f, 10)));
    const TDateTime later = std::floor(g.BarIndexToDate(Back(f, 2)));
    ASSERT_GT(later - day, 5);
    const std::string file = "Database/DataNews/" + std::to_string(f->Security.Number) + ".kvt";
    const auto item = [](int id, TDateTime date) {
        return std::to_string(id) + "|" + FormatDateTime("dd/mm/yyyy", date) + "|a|b|h" + std::to_string(id) + "\r\n";
    };
    // Megabytes of line ends, then 3000 items: the first kNewsRowLimit on one day, the
    // rest, which the list does not keep, on a later one.
    std::string bytes(4 << 20, '\n');
    for (int id = 1; id <= 3000; ++id) bytes += item(id, id <= static_cast<int>(kNewsRowLimit) ? day : later);
    folder_->write(file, bytes);
    // A file changed a moment ago is read again by every redraw: this one has settled.
    std::filesystem::last_write_time(folder_->file(file),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    f->NewsShown = 1;
    // The marker's fill, clear of its edges and its letter.
    const auto fill = [&] {
        const int x = g.DateToX(day);
        const int y = g.PriceToY(g.LowAt(g.DayToBarIndex(day)));
        return f->PriceImage().pixel(x - 6, y + 15);
    };
    TDateTime selected = 0;
    ChartHooks.RealTimeSelectedNewsDate = [&selected] { return selected; };
    for (const TDateTime chosen : {TDateTime{0}, day}) {
        SCOPED_TRACE(chosen);
        selected = chosen;
        f->NewsMarkerCount = 0;
        f->ReDrawGraph();
        EXPECT_EQ(f->NewsMarkerCount, 1);
        EXPECT_EQ(fill(), ToQColor(chosen == 0 ? clBtnFace : clRed).rgb());
    }
    EXPECT_EQ(f->DataNews_Exists(day + 3), day);
    EXPECT_EQ(f->DataNews_Exists(later), 0);

    // Rewritten in place with its size, inode and time kept, the settled file is the
    // same download: redraws and clicks keep what was read.
    const std::string path = folder_->file(file);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(4 << 20));
        out << item(9, later).substr(0, item(1, day).size());
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    f->ReDrawGraph();
    EXPECT_EQ(f->NewsMarkerCount, 1);
    EXPECT_EQ(f->DataNews_Exists(later), 0);
    // A new download replaces the file: it is read again.
    folder_->write(file, item(1, later));
    f->ReDrawGraph();
    EXPECT_EQ(f->DataNews_Exists(later), later);
    EXPECT_EQ(f->DataNews_Exists(day), 0);
    ChartHooks.RealTimeSelectedNewsDate = nullptr;
}

// Counts the requests for the intraday files.
class FetchServer {
public:
    FetchServer() {
        server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            paths_.push_back(req.path);
            res.status = 404;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FetchServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::vector<std::string> paths() {
        std::lock_guard lock(mutex_);
        return paths_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> paths_;
    int port_ = 0;
};

TEST_F(ChartAlertsTest, TodaysIntradayFetch) {
    FetchServer server;
    const int port = server.port();
    ChartHooks.DownloadServerFile = [port](const std::string& name, const std::string&, bool,
                                           const std::atomic<bool>*) {
        httplib::Client client("127.0.0.1", port);
        const auto res = client.Get("/" + name);
        return res && res->status == 200 ? FetchEnd::Arrived : FetchEnd::NoSuchFile;
    };
    struct Case {
        SecurityRecord security;
        int opens;
        int requests;
    };
    const SecurityRecord share = Share();
    const SecurityRecord rtv = MakeIntradayRecord(share, 5);
    SecurityRecord inday = MakeIntradayRecord(FindSecurity("", 0, 1334, "", 1), 5);
    const Case cases[] = {{rtv, 2, 1}, {inday, 2, 2}};
    const TDateTime clock = CurrentDateTime.load() + EncodeTime(0, 5, 0);
    SetClock([clock] { return clock; });
    int total = 0;
    for (const Case& c : cases) {
        for (int i = 0; i < c.opens; ++i) {
            auto* form = new TGraphForm;
            forms_.push_back(form);
            form->Security = c.security;
            form->Load_IndayFile(c.security, "", nullptr);
            form->IndayFetchTask.Finish();
        }
        total += c.requests;
        EXPECT_EQ(static_cast<int>(server.paths().size()), total) << c.security.SectorCode.str();
    }
    const auto paths = server.paths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], "/" + DateToYmd(CurrentDateTime.load()) + ".Tas_kvi");
    EXPECT_EQ(paths[1], "/indayv/" + DateToYmd(CurrentDateTime.load()) + ".1334");
    // The snapshot's time was stamped, by the computer's clock, before the fetch: a
    // failed fetch waits too.
    EXPECT_EQ(LastRtDownloadTime(RtSnapshotKind::Shares), clock);
}

TEST_F(ChartAlertsTest, IntradayRebuildOnStampChange) {
    SecurityRecord index = FindSecurity("", 0, 1334, "", 1);
    SecurityRecord s = MakeIntradayRecord(index, 5);
    TGraphForm* f = Open(s);
    ASSERT_TRUE(f->Graph);
    ASSERT_EQ(f->IsIntraday, 1);
    const std::string file = f->DataFileName;
    ASSERT_FALSE(file.empty());
    const TStockGraph* built = f->Graph.get();
    f->UpdateGraphTimerTimer();
    EXPECT_EQ(f->Graph.get(), built);  // unchanged file: no rebuild
    // The tick file written anew: its stamp moves on.
    const double stamp = f->DataFileStamp;
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::minutes(3));
    ASSERT_NE(GetFileStamp(file), stamp);
    f->UpdateGraphTimerTimer();
    EXPECT_NE(f->DataFileStamp, stamp);
    const double rebuilt = f->DataFileStamp;
    const TStockGraph* second = f->Graph.get();
    f->UpdateGraphTimerTimer();
    EXPECT_EQ(f->Graph.get(), second);
    EXPECT_EQ(f->DataFileStamp, rebuilt);
    // A missing watched file rebuilds nothing.
    RemoveFile(file);
    f->UpdateGraphTimerTimer();
    EXPECT_EQ(f->Graph.get(), second);
}

}  // namespace
}  // namespace kvt::test
