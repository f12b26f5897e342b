/*
 * Runs a window with three tabs: a relative performance chart of up to ten securities, a table of
 * returns and a comparison of funds. ComparisonTab holds the current tab as 1 to 3, one more than
 * the page index, and AddOrRemoveItem uses it to choose between Slots and the returns grid, so it
 * must be right before an add or remove. Context menu commands act on CurrentItemNumber, where 0
 * means none. The server tables are fetched on a worker thread, and controls are refreshed when it
 * ends. ComparisonWindowHooks members are tested before they are called, since they may be unset.
 */
#include "comparison/comperator_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "chart/chart_image_view.h"
#include "comparison/comparison_hooks.h"
#include "comparison/intraday_pairs.h"
#include "comparison/returns_table.h"
#include "comparison/security_picker.h"
#include "database/color_themes.h"
#include "database/event_records.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/combo_refill.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"
#include "workspace/main_window_state.h"
#include "update/server_download.h"

namespace kvt {

TComperatorForm::TComperatorForm(QWidget* parent) : ReadingOrderForm(parent) {
    setWindowTitle(Q("ניתוח יחסי והשוואת תשואות"));
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1);
    // Created without a parent; addTab hands each page to the tab widget, which then owns it.
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    PageControl1->addTab(TabSheet1, Q("גרף ניתוח יחסי"));
    PageControl1->addTab(TabSheet2, Q("טבלת תשואות ומחזורים"));
    PageControl1->addTab(TabSheet3, Q("השוואת קרנות"));
    AddtoChartBut = new QPushButton(Q("העברה לניתוח יחסי"), this);
    AddtoChartBut->setToolTip(Q("העברת 10 הניירות הראשונים בטבלה לגרף ניתוח יחסי"));
    PageControl1->setCornerWidget(AddtoChartBut, Qt::TopLeftCorner);
    connect(AddtoChartBut, &QPushButton::clicked, this, [this] { RunHandler([this] { AddtoChartButClick(); }); });
    BuildPopupMenu();
    BuildChartTab();
    BuildReturnsTab();
    BuildFundsTab();
    NameCommands();
    // Connected only now because adding the first page already changes the current index, and the
    // show handlers need the controls built above.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        RunHandler([this, page] {
            if (page == 0) TabSheet1Show();
            if (page == 1) TabSheet2Show();
            if (page == 2) TabSheet3Show();
        });
    });
    ResizingTimer.setInterval(100);
    connect(&ResizingTimer, &QTimer::timeout, this, [this] { RunHandler([this] { ResizingTimerTimer(); }); });
    SortTimer.setInterval(500);
    connect(&SortTimer, &QTimer::timeout, this, [this] { RunHandler([this] { SortTimerTimer(); }); });
    resize(850, 690);
    // Last, since it fills and reads controls that the Build methods create, and records the size
    // just set by resize.
    FormCreate();
}

// The download tasks stop their work, which ends on its own; a completion still
// queued for this window is dropped with it.
TComperatorForm::~TComperatorForm() {
    downloads_.Cancel();
    slotDownloads_.Cancel();
}

void TComperatorForm::BuildPopupMenu() {
    PopupMenu2 = new QMenu(this);
    // Each item's click reaches its member function through RunHandler. These captions are the
    // starting ones; SetMenuCaptions puts the current item's name before all but the export item.
    const auto item = [this](const char* caption, void (TComperatorForm::*handler)()) {
        QAction* a = PopupMenu2->addAction(Q(caption));
        connect(a, &QAction::triggered, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
        return a;
    };
    Pu_Chart = item("פתיחת גרף", &TComperatorForm::Pu_ChartClick);
    Pu_AddWList = item("הוספה לרשימת מעקב", &TComperatorForm::Pu_AddWListClick);
    Pu_DelItem = item("מחיקת נייר מהרשימה", &TComperatorForm::Pu_DelItemClick);
    Pu_CompList = item("הוספת להשוואת תשואות", &TComperatorForm::Pu_CompListClick);
    Pu_CompChart = item("גרף ניתוח יחסי", &TComperatorForm::Pu_CompChartClick);
    Exl_Export = item("ייצוא לאקסל", &TComperatorForm::ExclExportClick);
}

void TComperatorForm::FormCreate() {
    // The chart picker starts on the general lists, daily bars.
    PickerGroup = 1;
    ComparisonTab = 1;
    FillGroupSelector();
    GraphDWM_Combo->setCurrentIndex(0);
    // The symbol and name boxes, from the master table.
    FillSecurityBoxes();
    for (QComboBox* box : {GSymbolComboBox, LSymbolComboBox}) box->setEditText(Q("סימול נייר"));
    for (QComboBox* box : {GNameComboBox, LNameComboBox}) {
        const QSignalBlocker block(box);
        box->setEditText({});
    }
    // The returns table's titles; both grids in the table text colour.
    {
        const auto titles = ReturnsTitles();
        for (int c = 0; c < kReturnsColumns; ++c) TsoaList->SetCells(c, 0, titles[static_cast<std::size_t>(c)]);
        // No title is cut before the first fill sizes the columns.
        TsoaList->WidenColumnsToTexts(15);
        const QColor text = ToQColor(TableTextColor);
        for (StringGrid* grid : {TsoaList, FundsList}) {
            QPalette p = grid->palette();
            p.setColor(QPalette::Text, text);
            grid->setPalette(p);
        }
    }
    // The state.
    ReturnsRowCount = 1;
    // Emptied before the range handlers below run, so those meet no securities.
    Slots.Clear();
    RefreshSlotControls();
    LastDrawnHeight = height();
    LastDrawnWidth = width();
    ChartReady = 1;
    CurrentItemNumber = 0;
    CurrentItemName.clear();
    // The table's dates only serve a program without a server.
    const bool noServer = Settings.UpdateServerMode == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{ListFromDate, ListUntilDate, ListFromLabel, ListUntilLabel})
        w->setEnabled(noServer);
    // The default ranges: the last year on the chart (an empty chart), 90 days.
    {
        // The blocker keeps the index change silent, so the handler runs by the explicit call
        // after it and not through the signal as well.
        const QSignalBlocker block(GraphTimeRange_Combo);
        GraphTimeRange_Combo->setCurrentIndex(6);
    }
    GraphTimeRange_ComboClick();
    {
        const QSignalBlocker block(ListTimeCombo);
        ListTimeCombo->setCurrentIndex(4);
    }
    ListTimeComboClick();
    InDayItemCount = 0;
    // The fund grid and its selectors.
    FillFundSelectors();
    // The two server tables, off the GUI thread; the window works with what it has.
    ShowLastUpdate();
    StartTableDownloads();
    if (ComparisonWindowHooks.ShowStatusMessage) ComparisonWindowHooks.ShowStatusMessage({});
    // The saved fund filter.
    LoadFundsFilter();
}

void TComperatorForm::FillSecurityBoxes() {
    // One snapshot serves the whole loop, so the count and the records belong together even if the
    // tables are replaced meanwhile. Records are numbered from 1.
    const auto tables = MasterTablesSnapshot();
    QStringList symbols, names;
    for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
        const SecurityRecord& s = tables->security(i);
        // Groups 3 and 9 are listed by symbol, as SlotCaption shows them; groups 2, 5 and 6 by
        // name, and other groups in neither box.
        if (s.Group == 3 || s.Group == 9) symbols << Q(s.Symbol.str());
        if (s.Group == 2 || s.Group == 5 || s.Group == 6) names << Q(s.Name.str());
    }
    for (QComboBox* box : {GSymbolComboBox, LSymbolComboBox}) RefillComboKeepingShown(box, symbols);
    for (QComboBox* box : {GNameComboBox, LNameComboBox}) RefillComboKeepingShown(box, names);
}

void TComperatorForm::StartTableDownloads() {
    const auto download = ComparisonWindowHooks.DownloadServerFile;
    if (!download) return;
    // Taken before the job starts and copied into it, so the worker does not read the window's
    // settings while it runs.
    const JobSettings server = TakeJobSettings();
    const std::string folder = DataFolder + "Database/";
    // Shared by the worker and the completion. The worker captures these flags and copies, not
    // this, because it may still be running after the window is gone.
    auto failed = std::make_shared<bool>(false);
    auto cancelled = std::make_shared<bool>(false);
    downloads_.Start(
        this,
        [download, server, folder, failed, cancelled](const std::atomic<bool>& cancel) {
            const JobServerScope scope(server);
            for (const char* name : {"TsoaTable2017.kvt", "FundsFull.kvt"}) {
                // Tested between files and also passed into each download, so a cancel can end a
                // transfer in progress.
                if (cancel) break;
                // A failure leaves the file that is there.
                if (DownloadFailed(download(name, folder, &cancel))) *failed = true;
            }
            *cancelled = cancel;
        },
        [this, failed, cancelled] {
            // Refreshed after a failure too, since one table may have arrived and the other not.
            ShowLastUpdate();
            FillFundManagers();
            const ComparisonHooks& hooks = ComparisonWindowHooks;
            if (!hooks.ShowStatusMessage) return;
            // The date shown is the table's own; that it could not be brought up to
            // date is said on the message line, as a chart's failed download is.
            if (*failed) {
                hooks.ShowStatusMessage(MsgDownloadFailed);
                // Lets a later run that neither fails nor is cancelled take the message back. The
                // std::exchange below clears the mark before the line is looked at, so this is
                // tried once; a cancelled run leaves the mark for the next.
                tablesFailureSaid_ = true;
            } else if (!*cancelled && std::exchange(tablesFailureSaid_, false) && hooks.StatusMessage &&
                       hooks.StatusMessage() == MsgDownloadFailed) {
                // An update that went through takes back the failure this window
                // said, while the line still shows it; whatever came there since stays.
                hooks.ShowStatusMessage({});
            }
        });
}

void TComperatorForm::UpdateButClick() {
    // One run at a time: two would write the same files in the same folder.
    if (downloads_.Busy()) return;
    StartTableDownloads();
}

void TComperatorForm::FormClose() {
    downloads_.Cancel();
    slotDownloads_.Cancel();
    ComparisonWindowOpen = 0;
}

void TComperatorForm::closeEvent(QCloseEvent* event) {
    RunHandler([this] { FormClose(); });
    QWidget::closeEvent(event);
}

void TComperatorForm::TabSheet1Show() {
    ComparisonTab = 1;
    // Hidden here because the button moves rows to this very tab.
    ShowMoveToChartButton(false);
}

void TComperatorForm::TabSheet2Show() {
    ComparisonTab = 2;
    ShowMoveToChartButton(true);
}

void TComperatorForm::TabSheet3Show() {
    ComparisonTab = 3;
    ShowMoveToChartButton(true);
}

void TComperatorForm::ShowMoveToChartButton(bool shown) {
    AddtoChartBut->setVisible(shown);
    // The tab widget makes room for its corner button only when it lays itself out
    // again; the tabs would lie under the button.
    QEvent relayout(QEvent::LayoutRequest);
    // Sent rather than posted, so the event is handled before this returns and can live on the
    // stack.
    QCoreApplication::sendEvent(PageControl1, &relayout);
}

void TComperatorForm::ShowPage(int page) {
    // Setting the index that is already current sends no currentChanged, so in that case the show
    // handler is called by hand below.
    if (PageControl1->currentIndex() != page) {
        PageControl1->setCurrentIndex(page);  // its handler runs the show handler
        return;
    }
    if (page == 0) TabSheet1Show();
    if (page == 1) TabSheet2Show();
    if (page == 2) TabSheet3Show();
}

// ---- Slots and table rows ----

void TComperatorForm::AddOrRemoveItem(const SecurityRecord& security, int mode) {
    // Mode 1 adds and any other value removes. On tab 3 nothing happens, as the funds grid is not
    // edited here.
    if (ComparisonTab == 1) {
        if (mode == 1) Slots.Add(security);
        else Slots.Remove(security.Number);
        RefreshSlotControls();
    } else if (ComparisonTab == 2) {
        if (mode == 1) {
            // ReturnsRowCount counts the title row, so it is also the index of the next free row:
            // 1 means an empty table, and the first security goes to row 1 and makes it 2.
            if (TsoaList->RowCount() <= ReturnsRowCount) TsoaList->SetRowCount(ReturnsRowCount + 1);
            const auto row = ReturnsRowFor(security);
            for (int c = 0; c < kReturnsColumns; ++c)
                TsoaList->SetCells(c, ReturnsRowCount, row[static_cast<std::size_t>(c)]);
            ++ReturnsRowCount;
        } else {
            const std::string number = IntToStr(security.Number);
            // Only the first row with the number goes, while Slots.Remove takes every match. The
            // rows below move up by one; the caller then fits the grid with SetReturnsRowCount.
            for (int r = 1; r < ReturnsRowCount; ++r) {
                if (TsoaList->Cells(kReturnsCodeColumn, r) != number) continue;
                for (int k = r; k < ReturnsRowCount; ++k)
                    for (int c = 0; c < kReturnsColumns; ++c) TsoaList->SetCells(c, k, TsoaList->Cells(c, k + 1));
                --ReturnsRowCount;
                break;
            }
        }
    }
}

void TComperatorForm::RefreshSlotControls() {
    for (int n = 1; n <= kComparisonSlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        const bool used = Slots.Used(n);
        // The tooltip holds the full name and so remembers whose figures are shown. It must be
        // compared before it is set below: when slot 1 is removed and slot 2 moves up, the names
        // differ and the old figures are cleared.
        const QString name = used ? Q(Slots.Slots[s].Name.str()) : QString();
        // A slot that now holds another security drops the figures of the former one.
        if (ChartCB[s]->toolTip() != name) {
            ChangeLabel[s]->clear();
            PriceLabel[s]->clear();
        }
        ChartCB[s]->setText(used ? Q(SlotCaption(Slots.Slots[s])) : QString());
        ChartCB[s]->setToolTip(name);
        ChartCB[s]->setVisible(used);
        ChangeLabel[s]->setVisible(used);
        PriceLabel[s]->setVisible(used);
    }
}

void TComperatorForm::SetReturnsRowCount() {
    // At least one row stays under the titles, so an empty table (ReturnsRowCount 1) still has 2
    // rows.
    TsoaList->SetRowCount(std::max(2, ReturnsRowCount));
    TsoaList->AutoSizeColumns(15);
}

namespace {

SecurityRecord FindBySymbolOrNumber(const std::string& text, bool byName) {
    SecurityRecord found = byName ? FindSecurity(text, 0, 0, {}, 0) : FindSecurity({}, 0, 0, text, 0);
    std::int32_t number = 0;
    // The text is tried first, so a name or symbol made of digits wins over a security number. 0
    // is refused because it marks no security; Number stays 0 in the result when nothing matches.
    if (found.Number == 0 && TryStrToInt(text, number) && number != 0) found = FindSecurity({}, 0, number, {}, 0);
    return found;
}

}  // namespace

void TComperatorForm::AddGSymbolButClick() {
    const SecurityRecord found = FindBySymbolOrNumber(GSymbolComboBox->currentText().toStdString(), false);
    // With all ten slots taken it stops here, so the chart is not redrawn for nothing.
    // AddOrRemoveItem reaches the slots only while ComparisonTab is 1.
    if (found.Number == 0 || Slots.Count == kComparisonSlots) return;
    AddOrRemoveItem(found, 1);
    DrawRelativeChart();
}

void TComperatorForm::AddGNameButClick() {
    const SecurityRecord found = FindBySymbolOrNumber(GNameComboBox->currentText().toStdString(), true);
    if (found.Number == 0 || Slots.Count == kComparisonSlots) return;
    AddOrRemoveItem(found, 1);
    DrawRelativeChart();
}

void TComperatorForm::AddLSymbolButClick() {
    // Only the symbol is looked up, without the fallback to a number that the chart's boxes have.
    const SecurityRecord found = FindSecurity({}, 0, 0, LSymbolComboBox->currentText().toStdString(), 0);
    if (found.Number != 0) AddOrRemoveItem(found, 1);
    SetReturnsRowCount();
}

void TComperatorForm::AddLNameButClick() {
    const SecurityRecord found = FindSecurity(LNameComboBox->currentText().toStdString(), 0, 0, {}, 0);
    if (found.Number != 0) AddOrRemoveItem(found, 1);
    SetReturnsRowCount();
}

// ---- The current item and the context menu ----

void TComperatorForm::SlotMouseDown(int slot) { CurrentItemNumber = Slots.Number(slot); }

void TComperatorForm::SetMenuCaptions() {
    const QString name = Q(CurrentItemName);
    Pu_Chart->setText(name + Q(" - פתיחת גרף"));
    Pu_AddWList->setText(name + Q(" - הוספה לרשימת מעקב"));
    Pu_DelItem->setText(name + Q(" - מחיקה מהשוואת תשואות"));
    Pu_CompList->setText(name + Q(" - הוספת להשוואת תשואות"));
    Pu_CompChart->setText(name + Q(" - גרף ניתוח יחסי"));
}

void TComperatorForm::Pu_ChartClick() {
    if (CurrentItemNumber == 0) return;
    // The record is looked up again at the click, since only the number is kept, and a security no
    // longer in the tables is passed over.
    const SecurityRecord found = FindSecurity({}, 0, CurrentItemNumber, {}, 0);
    if (found.Number != 0 && ComparisonWindowHooks.OpenChart) ComparisonWindowHooks.OpenChart(found.Number);
}

void TComperatorForm::Pu_AddWListClick() {
    if (CurrentItemNumber == 0) return;
    const SecurityRecord found = FindSecurity({}, 0, CurrentItemNumber, {}, 0);
    if (found.Number == 0) return;
    // The menu text, with the security's name in front once SetMenuCaptions has run, becomes the
    // dialog's caption.
    if (ComparisonWindowHooks.AddToWatchList) ComparisonWindowHooks.AddToWatchList(found, Pu_AddWList->text().toStdString());
}

void TComperatorForm::Pu_DelItemClick() {
    if (ComparisonTab == 2) {
        if (CurrentItemNumber == 0) return;
        const SecurityRecord found = FindSecurity({}, 0, CurrentItemNumber, {}, 0);
        if (found.Number != 0) AddOrRemoveItem(found, 2);
        SetReturnsRowCount();
    } else if (ComparisonTab == 1) {
        if (CurrentItemNumber == 0) return;
        const SecurityRecord found = FindSecurity({}, 0, CurrentItemNumber, {}, 0);
        if (found.Number != 0) AddOrRemoveItem(found, 2);
        GraphDrawButClick();
    }
}

// The current item added on another tab's list (2 the table, 1 the slots) while
// this tab stays the current one.
void TComperatorForm::AddCurrentItemTo(std::uint8_t tab) {
    if (CurrentItemNumber <= 0) return;
    const SecurityRecord found = FindSecurity({}, 0, CurrentItemNumber, {}, 0);
    if (found.Number == 0) return;
    // AddOrRemoveItem looks only at ComparisonTab, so it is switched for the one call and put
    // back; the visible page does not change.
    const std::uint8_t saved = ComparisonTab;
    ComparisonTab = tab;
    AddOrRemoveItem(found, 1);
    ComparisonTab = saved;
    SetReturnsRowCount();
}

void TComperatorForm::Pu_CompListClick() { AddCurrentItemTo(2); }

void TComperatorForm::Pu_CompChartClick() { AddCurrentItemTo(1); }

void TComperatorForm::AddtoChartButClick() {
    // Kept before anything else, because ComparisonTab becomes 1 below so that the additions go to
    // the slots.
    const std::uint8_t source = ComparisonTab;
    GraphClearButClick();
    StringGrid* grid = source == 3 ? FundsList : source == 2 ? TsoaList : nullptr;
    const int codeColumn = source == 3 ? kFundCodeColumn : kReturnsCodeColumn;
    ComparisonTab = 1;
    if (grid) {
        // Row 0 holds the titles. Rows 1 to 10 are tried, and a skipped row is not made up for:
        // with two unusable codes among them at most eight securities are added.
        for (int r = 1; r <= 10 && r < grid->RowCount(); ++r) {
            std::int32_t number = 0;
            if (grid->Cells(codeColumn, r).empty() || !TryStrToInt(grid->Cells(codeColumn, r), number)) continue;
            const SecurityRecord found = FindSecurity({}, 0, number, {}, 0);
            if (found.Number != 0) AddOrRemoveItem(found, 1);
        }
    }
    ShowPage(0);
    GraphDrawButClick();
}

}  // namespace kvt
