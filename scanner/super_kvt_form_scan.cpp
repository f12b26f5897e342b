// The scanner window's scans: the daily/weekly/monthly scan through the engine and
// its buttons, the preset short-events scan, the sector buttons, the buy/sell
// areas scan and the events-database download.
#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <utility>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "scanner/scan_driver.h"
#include "scanner/scan_window_rules.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "update/server_download.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

constexpr const char* kWarning =
    "אזהרה: האירועים והאיתותים מוגשים כאינפורמציה טכנית נוספת בלבד וכל העושה שימוש בהם פועל על סמך שיקול דעתו "
    "הבלעדי. אנו ממליצים לשלב ביחד עם האיתותים כלים טכניים נוספים לפני קבלת החלטת השקעה";

// The US fundamentals boxes and the Israeli ones that tick their display boxes.
constexpr const char* kUsBoxes[] = {
    "UsFin_market_cap_High_CB", "UsFin_market_cap_Low_CB", "UsFin_dividend_ratio_CB",  "UsFin_current_ratio_CB",
    "UsFin_eps_CB",             "UsFin_dividend_per_share_CB", "UsFin_price_sales_CB", "UsFin_price_earnings_CB",
    "UsFin_gross_margin_CB",    "UsFin_operation_margin_CB", "UsFin_profit_margin_CB", "UsFin_revenue_growth_CB",
    "UsFin_revenue_q_growth_CB"};
constexpr const char* kIsrBoxes[] = {"MCapBigger_CB", "MCapLess_CB", "HonBigger_CB", "HonLess_CB",
                                     "PtoB_RatioBigger_CB", "PtoB_RatioLess_CB", "PriceEarning_RatioBigger_CB",
                                     "PriceEarning_RatioLess_CB", "HonMaazan_RatioBigger_CB",
                                     "HonMaazan_RatioLess_CB", "NoDiv_CB", "MinDiv_CB", "MaxDiv_CB", "DaysDiv_CB"};

bool AnyTicked(const TSuperKvtForm& form, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (QCheckBox* b = form.CheckBox(n); b && b->isChecked()) return true;
    return false;
}
template <std::size_t N>
bool AnyTicked(const TSuperKvtForm& form, const char* const (&names)[N]) {
    for (const char* n : names)
        if (QCheckBox* b = form.CheckBox(n); b && b->isChecked()) return true;
    return false;
}

}  // namespace

// ---- The daily/weekly/monthly scan ----

void TSuperKvtForm::Run_The_Scan(std::uint8_t) {
    // The stale-data offer: accepted, the scan runs once the fresh events are in.
    const TDateTime now = CurrentDateTime.load();
    const EventsSetCheck& check = LastEventsSetCheck;
    const bool checked = check.CheckedAt != 0 && check.Day == EventsDbDay(IntradayScannerMode) &&
                         check.Intraday == (IntradayScannerMode != 0) && check.FileTime == EventsFileTime;
    if (StaleDataOffer(now, EventsFileTime, checked ? check.CheckedAt : 0) &&
        MessageDlg("? מומלץ לבצע עדכון ורענון למאגר האירועים של הסורק, האם לבצע", MsgDlgType::Confirmation,
                   {MsgButton::Yes, MsgButton::No}) == MsgButton::Yes) {
        DownloadButClick([this] { RunScanNow(); });
        return;
    }
    RunScanNow();
}

void TSuperKvtForm::RunScanNow() {
    // A style sheet set again restyles and repaints the whole window.
    if (HelpLabel->styleSheet() != QLatin1String("color: black")) HelpLabel->setStyleSheet("color: black");
    HelpLabel->setText(Q(kWarning));
    CounterLabel->clear();
    // The display boxes follow the fundamentals criteria; never unticked here.
    if (AnyTicked(*this, kUsBoxes)) CheckBox("FinUsCB")->setChecked(true);
    if (AnyTicked(*this, kIsrBoxes)) CheckBox("FinIsrCb")->setChecked(true);
    // The grid fills without being drawn in between (nothing is drawn before the
    // scan returns); it is hidden while a message of the scan is up.
    ScanGridMode = 0;

    ScanRequest request;
    request.Panel = PanelValues();
    request.Date = FromQDate(DatePicker->date());
    request.ScanSectorMode = ScanSectorMode;
    // The last scan's rows go before this one's are made, so that the new rows take
    // the memory the old ones held rather than new pages (nothing draws the grid
    // until it is filled again below).
    results_.Reset();
    ScanRunResult run = RunScan(request, tables_);
    results_ = std::move(run.Table);
    ScanSectorMode = run.ScanSectorMode;
    if (run.SectorListEmptied) CheckList("SectorsListBox")->clear();
    if (run.FinUsTicked) CheckBox("FinUsCB")->setChecked(true);
    if (run.FinIsrTicked) CheckBox("FinIsrCb")->setChecked(true);
    // Files the loaders could not take whole go to the main window's status line.
    if (!run.FileNotes.empty()) {
        std::string notes = "קבצי סורק פגומים: ";
        for (std::size_t i = 0; i < run.FileNotes.size(); ++i) notes += (i ? "; " : "") + run.FileNotes[i];
        ShowStatus(notes);
    }
    FillResultsGrid();
    // With rows or without, the grid shows the columns the criteria use, each as
    // wide as its title and texts need, and no other.
    ApplyColumnWidths(run.ColumnWidths);
    switch (run.Outcome) {
        case ScanOutcome::Rows:
            CounterLabel->setText(Q(IntToStr(run.FoundCount)));
            break;
        case ScanOutcome::Refused:
        case ScanOutcome::NoEvents:
        case ScanOutcome::NothingFound:
            if (!run.Message.empty()) {
                ResultsList->setVisible(false);
                const auto show = qScopeGuard([this] { ResultsList->setVisible(true); });
                ShowMessage(run.Message);
            }
            break;
    }
}

void TSuperKvtForm::FillResultsGrid() {
    const int rows = std::max<int>(2, results_.ResultRowCounter);
    ResultsList->BeginUpdate();
    ResultsList->SetColCount(kScanColumns);
    ResultsList->ClearCells();
    // The grid makes a row's texts and trend pictures when it first shows (sorts,
    // copies) it; the table keeps its compact rows. Every change of the table is
    // shown by filling again.
    ResultsList->SetBodyRowSource(rows - 1, [this](int k, std::vector<std::string>& texts, std::vector<QImage>& pictures) {
        const std::size_t r = static_cast<std::size_t>(k) + 1;
        if (r >= results_.Rows.size()) return;
        const ScanResultRow& row = results_.Rows[r];
        for (std::size_t c = 0; c < kScanColumns; ++c) texts[c] = row.Cells.text(c);
        for (std::size_t t = 0; t < 3; ++t) {
            const TrendPicture p = row.Trends[t];
            if (p == TrendPicture::None) continue;
            pictures.resize(7);
            pictures[4 + t] = p == TrendPicture::Rising    ? TrendUpPicture
                              : p == TrendPicture::Falling ? TrendDownPicture
                                                           : NoTrendPicture;
        }
    });
    const auto& headings = ScanColumnHeadings();
    for (int c = 0; c < kScanColumns; ++c)
        if (c != 58) ResultsList->SetCells(c, 0, headings[static_cast<std::size_t>(c)]);
    for (int r = 1; r < rows && r < static_cast<int>(results_.Rows.size()); ++r) {
        const ScanResultRow& row = results_.Rows[r];
        if (row.HasCheckBox) ResultsList->SetCellCheck(9, r, row.Checked);
    }
    ResultsList->EndUpdate();
}

void TSuperKvtForm::ApplyColumnWidths(const std::array<int, kScanColumns>& widths) {
    // The code column's tick box is measured with its text; the columns the scan
    // hides are not measured.
    constexpr int kMargin = 15;
    std::vector<bool> shown(kScanColumns);
    for (int c = 0; c < kScanColumns; ++c) shown[static_cast<std::size_t>(c)] = widths[static_cast<std::size_t>(c)] != 0;
    ResultsList->AutoSizeColumns(kMargin, shown);
    std::vector<std::pair<int, int>> set;
    for (int c = 0; c < kScanColumns; ++c) {
        const int width = widths[static_cast<std::size_t>(c)];
        if (width == kAutoColumnWidth || width == 0) continue;
        // A width the scan sets never cuts the column's title or figures.
        set.emplace_back(c, std::max(width, ResultsList->ColWidths(c) - kMargin));
    }
    ResultsList->SetSizedColWidths(set);
}

void TSuperKvtForm::ScanButton(QPushButton* button) {
    button->setText(Q("המתן"));
    const auto restore = qScopeGuard([button] { button->setText(QString::fromStdString("סריקה")); });
    Run_The_Scan(0);
}

void TSuperKvtForm::SrikaBut1Click() { ScanButton(SrikaBut1); }
void TSuperKvtForm::SrikaBut2Click() { ScanButton(SrikaBut2); }
void TSuperKvtForm::SrikaBut4Click() { ScanButton(SrikaBut4); }
void TSuperKvtForm::SrikaBut6Click() { ScanButton(SrikaBut6); }
void TSuperKvtForm::SrikaBut7Click() { ScanButton(SrikaBut7); }
void TSuperKvtForm::SrikaBut8Click() { ScanButton(SrikaBut8); }
void TSuperKvtForm::BondsButClick() { ScanButton(BondsBut); }
void TSuperKvtForm::FundsButClick() { ScanButton(FundsBut); }

void TSuperKvtForm::JcsButClick() {
    if (AnyTicked(*this, {"JcsBol_GreenCandle_CB", "JcsBol_RedCandle_CB", "JcsBol_AboveBol_CB", "JcsBol_BelowBol_CB",
                          "JcsBol_BuyCandle_CB", "JcsBol_SellCandle_CB"}) &&
        !AnyTicked(*this, {"JcsBol_Daily_CB", "JcsBol_Weekly_CB", "JcsBol_Monthly_CB"})) {
        ShowMessage("בנרות+בולינגר חובה לסמן גרף יומי, שבועי או חודשי");
        return;
    }
    Run_The_Scan(0);
}

void TSuperKvtForm::RunShortEventsScan() {
    QListWidget* groups = CheckList("GroupsListBox");
    for (int i : {0, 1, 3, 5, 6, 7}) SetItemTicked(groups, i, true);
    for (const char* box : {"DishdoshBreakUp_CB", "DishdoshBreakDown_CB", "SideWays_CB", "BuySignal_CB", "SellSignal_CB",
                            "Stiya_Buy_CB", "Stiya_Sell_CB", "Rezef_Up_CB", "Rezef_Down_CB", "JcsBuy_CB", "JcsSell_CB",
                            "FourSignalsBuy_CB"})
        if (QCheckBox* b = CheckBox(box)) b->setChecked(true);
    SrikaBut2Click();
}

// ---- Sectors ----

void TSuperKvtForm::SectorButtonClick(TTransparentButton* button, std::uint8_t mode) {
    for (TTransparentButton* b : {SectorsIsr, SectorsBonds, SectorsUs, SectorsFunds}) b->SetDown(b == button);
    QListWidget* list = CheckList("SectorsListBox");
    list->clear();
    list->setSortingEnabled(true);
    ScanSectorMode = mode;
    if (mode == 5) CheckBox("BondsCB")->setChecked(true);
    const auto add = [&](const std::string& name) {
        auto* item = new QListWidgetItem(Q(name), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    };
    if (mode == 9) {
        const auto master = MasterTablesSnapshot();
        for (std::int32_t i = 1; i <= master->SectorCount; ++i) {
            const SectorRecord& s = master->sector(i);
            const std::int32_t code = s.SectorCode;
            if (code != 0) add(s.Name.str());
        }
        FitListToItems(list);
        return;
    }
    for (std::int32_t n = 1;; ++n) {
        const std::string name = GetTypeNameByOrder(mode, n);
        if (name.empty()) break;
        // The fund types repeat in the type table; each is listed once.
        if (mode == 6 && !list->findItems(Q(name), Qt::MatchExactly).isEmpty()) continue;
        add(name);
    }
    FitListToItems(list);
}

void TSuperKvtForm::SectorsIsrClick() { SectorButtonClick(SectorsIsr, 2); }
void TSuperKvtForm::SectorsBondsClick() { SectorButtonClick(SectorsBonds, 5); }
void TSuperKvtForm::SectorsUsClick() { SectorButtonClick(SectorsUs, 9); }
void TSuperKvtForm::SectorsFundsClick() { SectorButtonClick(SectorsFunds, 6); }
void TSuperKvtForm::PortfolioListBoxClick() { ScanSectorMode = 0; }

// ---- Buy/sell areas ----

void TSuperKvtForm::AreasButClick() {
    CounterLabel->setText(Q("המתן"));
    ResultsList->BeginUpdate();
    // The rows keep their number; every cell from column 1 on is emptied.
    std::vector<std::vector<std::string>> body;
    for (int r = 1; r < ResultsList->RowCount(); ++r) body.emplace_back(kAreaColumns);
    ResultsList->SetColCount(kAreaColumns);
    ResultsList->SetBodyRows(std::move(body));
    ScanGridMode = 3;
    for (int c = 0; c < kAreaColumns; ++c) ResultsList->SetCells(c, 0, AreaHeadings()[static_cast<std::size_t>(c)]);
    areasCount_ = 0;
    areaRows_.clear();
    QListWidget* groups = CheckList("GroupsListBox");
    for (int i = 0; i < groups->count(); ++i)
        if (ItemTicked(groups, i)) ScanAreaFile(groups->item(i)->text().toStdString());
    if (areasCount_ > 0) {
        ResultsList->SetBodyRows(std::move(areaRows_));
        areaRows_.clear();
    }
    ResultsList->EndUpdate();
    if (areasCount_ == 0) {
        CounterLabel->setText("0");
        return;
    }
    ResultsList->AutoSizeColumns(10, StringGrid::HiddenColumns::Show);
    for (int c : {0, 10, 11, 12}) ResultsList->SetColWidths(c, 0);
    CounterLabel->setText(Q(IntToStr(areasCount_)));
    const auto hideUnless = [&](const char* box, int a, int b) {
        if (!CheckBox(box)->isChecked()) {
            ResultsList->SetColWidths(a, 0);
            ResultsList->SetColWidths(b, 0);
        }
    };
    hideUnless("Areas_TrendM_CB", 5, 6);
    hideUnless("Areas_TrendW_CB", 3, 4);
    hideUnless("Areas_TrendD_CB", 1, 2);
}

void TSuperKvtForm::ScanAreaFile(const std::string& groupName) {
    const std::uint8_t group = GroupOfGroupList(groupName);
    if (group == 0) return;
    const std::string file = ResolvePath(EventFileName(FromQDate(DatePicker->date()), "ar" + IntToStr(group)));
    AreaFilter filter;
    static constexpr const char* kTerms[3] = {"M", "W", "D"};
    for (int t = 0; t < 3; ++t) {
        filter.Buy[t] = CheckBox(std::string("Areas_Trend") + kTerms[t] + "Buy_CB")->isChecked();
        filter.Sell[t] = CheckBox(std::string("Areas_Trend") + kTerms[t] + "Sell_CB")->isChecked();
    }
    for (const BuySellAreaRecord& record : ReadRecords<BuySellAreaRecord>(file)) {
        if (!AreaRecordPasses(record, filter)) continue;
        const SecurityRecord security = FindSecurity("", 0, RecordNumber(record), "", group);
        if (RecordNumber(security) == 0 || !IsSecurityInGroupList(groupName, security)) continue;
        ++areasCount_;
        const auto cells = AreaRowTexts(record, security);
        areaRows_.emplace_back(cells.begin(), cells.end());
    }
}

// ---- The events-database download ----

void TSuperKvtForm::DownloadButClick(std::function<void()> then) {
    constexpr TDateTime kFirstDay = 39369;  // 14/10/2007
    if (then) afterEventsDownload_.push_back(std::move(then));
    // One download at a time: what asks meanwhile waits for the running one.
    if (EventsDownloadTask.Busy()) return;
    TDateTime picked = FromQDate(DatePicker->date());
    if (picked < kFirstDay) {
        ShowMessage("14/10/2007 קיימים נתונים אך ורק מתאריך");
        DatePicker->setDate(ToQDate(kFirstDay));
        RunAfterEventsDownload();
        return;
    }
    // A date after today goes back to today.
    const TDateTime now = CurrentDateTime.load();
    if (picked > std::floor(now)) {
        DatePicker->setDate(ToQDate(now));
        picked = FromQDate(DatePicker->date());
    }
    // The set asked for is of this day, whatever the picker shows when it comes.
    const TDateTime eventsDay = EventsDbDay(IntradayScannerMode);
    const QString statusBefore = Label2->text();
    DownloadBut->setText(Q("מבצע עדכון אירועים"));
    Label2->setText(Q("מבצע עדכון אירועים"));
    // What the worker needs, taken here: it reads no widget.
    const std::string date = DateToYmd(picked);
    const std::string database = DataFolder + "Database";
    const std::string eventsUrl = SiteBaseUrl.get() + "user/ver4kvt/Events46.kvt";
    const std::uint8_t intraday = IntradayScannerMode;
    const bool tables = CheckBox("TsoaCB")->isChecked();
    const auto download = ScannerHooks.DownloadServerFile;
    const JobSettings server = TakeJobSettings();
    auto mainArrived = std::make_shared<std::atomic<bool>>(false);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // The box's Cancel ends this download alone; its own close gives it up as failed
    // (GUI thread only, as the completion that reads it).
    auto timedOut = std::make_shared<bool>(false);
    const WaitBoxCancel cancelDownload = [self = QPointer<TSuperKvtForm>(this), timedOut](WaitBoxEnd end) {
        if (!self) return;
        *timedOut = end == WaitBoxEnd::TimedOut;
        self->EventsDownloadTask.Cancel();
    };
    eventsDownloadBox_ =
        ScannerHooks.ShowWaitingBox ? ScannerHooks.ShowWaitingBox("מבצע עדכון אירועים", cancelDownload) : 0;
    EventsDownloadTask.Start(
        this,
        [date, database, eventsUrl, intraday, tables, download, server, mainArrived,
         cancelled](const std::atomic<bool>& cancel) {
            const JobServerScope scope(server);
            const auto fetch = [&](const std::string& name, const std::string& unzipFolder, const std::string& target,
                                   bool zipped, bool fromDatabase) {
                // Each download stands alone: a failure does not stop the next; the
                // window's close stops them all.
                if (cancel) return false;
                try {
                    if (download) return download(name, unzipFolder, target, zipped, fromDatabase, &cancel);
                    return MainDownloadServerFile(name, unzipFolder, target, zipped, fromDatabase, {.cancel = &cancel})
                        .ok();
                } catch (...) {
                    return false;
                }
            };
            const std::string blist = database + "/Blist";
            // The day's archive and the event names; the fundamentals tables when asked for.
            if (intraday == 0) {
                *mainArrived = fetch("blist/" + date + "_blist48", blist, "", true, true);
                fetch(eventsUrl, "", database + "/Days/Events46.kvt", false, false);
                if (tables) {
                    fetch("TsoaTable2017.kvt", database, "", true, true);
                    fetch("FundsFull.kvt", database, "", true, true);
                }
            }
            // The day's intraday archive, for both pages.
            const bool intradayArrived = fetch("blist/" + date + "_inday", blist, "", true, true);
            if (intraday != 0) *mainArrived = intradayArrived;
            *cancelled = cancel.load();
        },
        [this, intraday, mainArrived, cancelled, timedOut, eventsDay, statusBefore] {
            RunHandler([&] {
                if (ScannerHooks.CloseWaitingBox) ScannerHooks.CloseWaitingBox(std::exchange(eventsDownloadBox_, 0));
                // The databases as they now stand.
                Check_DB_Exists(intraday);
                // A set the server gave no fresher than three hours is as fresh as it
                // has it: the offer waits three hours from this download, for the
                // day's set it brought.
                const TDateTime checkedAt = CurrentDateTime.load();
                const TDateTime setTime = CheckEventsDatabase(eventsDay, intraday != 0).FileTime;
                if (*mainArrived && setTime > 0 && checkedAt - setTime > kEventsStaleSpan)
                    LastEventsSetCheck = {eventsDay, intraday != 0, setTime, checkedAt};
                // Said as it went: the day's main archive arrived or not; the
                // trader's Cancel leaves the line as it was.
                if (*cancelled && !*mainArrived && !*timedOut)
                    Label2->setText(statusBefore);
                else
                    Label2->setText(Q(*mainArrived ? ":עדכון בוצע" : ":עדכון נכשל"));
                DownloadBut->setText(Q("עדכון מאגר אירועים"));
            });
            RunAfterEventsDownload();
        });
}

void TSuperKvtForm::RunAfterEventsDownload() {
    for (const std::function<void()>& next : std::exchange(afterEventsDownload_, {})) RunHandler(next);
}

}  // namespace kvt
