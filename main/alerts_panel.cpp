// The portfolio alerts view of the browse panel: the rebuild over every watch
// list, the alerts grid's editing, colours and clicks, its buttons and pictures,
// and the two jobs it gives the download thread (the alert lists to the site, the
// alert sound).
#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QSplitter>
#include <algorithm>
#include <atomic>
#include <memory>
#include <set>

#include "chart/chart_settings_file.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "database/watch_list.h"
#include "main/alert_sound.h"
#include "platform/ui/click_label.h"
#include "main/control_form.h"
#include "platform/sys/folder_lists.h"
#include "main/portfolio_alerts.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/url_encode.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "portfolio/site_send.h"
#include "workspace/browse_state.h"

namespace kvt {
namespace {

// Rebuilds the alerts grid from the watch lists and writes the user's edits back to them.
// CheckPortfolioAlerts scans each list into rows and a parallel vector of record keys, and gives
// each grid row a tag that indexes AlertsRowRecords, by which saving and deleting find the record
// whatever the sort order. AlertsCheckBusy and AlertsGridEditing make a rebuild return at once
// while another runs or a level is being typed. Sending the lists and playing the sound are handed
// to DownThrd, whose completions come back through DownloadThreadDone.
constexpr TColor kFiredSplitterColor = clRed;
// A position in the order of AlertViewChoices, counted from 0, so it must be changed together with
// that order.
constexpr int kFiredViewIndex = 2;

// The watch lists the alerts read, in folder order.
std::vector<std::string> AlertListNames() { return ListRecordFiles(WatchListFolder(), sizeof(PortfolioRecord)); }

}  // namespace

// Both guard flags are cleared along with the view, since either one left set would make
// CheckPortfolioAlerts refuse to rebuild.
void TControlForm::ResetAlertViewState() {
    AlertShowAll = 0;
    AlertView = 3;
    IncludeForeign = 1;
    IncludeIsraeli = 1;
    AlertSecurityFilter.clear();
    AlertRowCount = 0;
    AlertFired = 0;
    AlertsCheckBusy = 0;
    AlertsGridEditing = 0;
}

// Returns the number of rows found. A result of 0 can also mean that the check was refused because
// one is running or a cell is being edited. With startSound 0 only the sound is left out; the
// splitter still turns red for a fired alert.
std::int32_t TControlForm::CheckPortfolioAlerts(std::uint8_t startSound) {
    if (AlertsCheckBusy || AlertsGridEditing) return 0;
    AlertsCheckBusy = 1;
    AlertRowCount = 0;
    AlertFired = 0;
    AlertsList->show();
    OOList->hide();
    // Sorting and scroll position are read before the rows are replaced and put back afterwards,
    // so a rebuild does not move the user's view.
    const int sortColumn = AlertsList->SortColumn();
    const SortDirection sortDirection = AlertsList->SortDir();
    const int topRow = AlertsList->TopRow();
    const int leftCol = AlertsList->LeftCol();
    std::vector<std::vector<std::string>> rows;
    // Each row's record, whole, with its position in its list; the row's tag is its
    // index here.
    std::vector<ListRecordKey> keys;
    const AlertScanOptions options = CurrentAlertScanOptions();
    for (const std::string& list : AlertListNames()) {
        // Each list has its own try, so one that cannot be read is logged and the others are still
        // scanned.
        try {
            ScanPortfolioAlerts(ReadWatchList(list), list, options, rows, &keys);
            keys.resize(rows.size());
        } catch (const std::exception& e) {
            WriteUpdateLog("Alerts of " + list + ": " + e.what());
        }
    }
    // The count and the fired flag must be taken from rows here, because SetBodyRows below moves
    // the vector away.
    AlertRowCount = static_cast<std::int32_t>(rows.size());
    AlertsRowRecords = std::move(keys);
    // Every row is tested, whether or not the grid ever paints it.
    AlertFired = std::any_of(rows.begin(), rows.end(), AlertRowFired) ? 1 : 0;
    AlertsCheckBusy = 0;
    SetSplitterColor(clSlateBlue);
    Check_Alerts_But1->SetCaption(QString::fromStdString(FormatDateTime("hh:mm", Now())));
    // With no rows the grid is hidden and sending disabled. The message appears only while the
    // filter button is down, so an ordinary check that finds nothing stays quiet.
    if (rows.empty()) {
        if (PortfolioShowAllFilterBut->Down()) ShowMessage("לא נמצאו תוצאות");
        AlertsList->hide();
        AlertsImageOn->hide();
        AlertsImageOff->show();
        Send_Alerts_But->setEnabled(false);
        return 0;
    }
    AlertsList->SetBodyRows(std::move(rows));
    for (int r = 1; r < AlertsList->RowCount(); ++r) {
        AlertsList->SetCellPicture(kAlertReset, r, IconX);
        // Row 0 is the header, so body row r belongs to key r - 1: row 5 gets tag 4. The tags must
        // be set before the sort below, while the rows still stand in scan order.
        AlertsList->SetRowTag(r, r - 1);
    }
    if (sortColumn >= 0) AlertsList->SortByColumn(sortColumn, sortDirection);
    const auto widths = AlertColumnWidths(AlertsList->width(), PassingHLOBut->Down(), PassingAlertsBut->Down());
    for (int c = 0; c < kAlertColumns; ++c) AlertsList->SetColWidths(c, widths[static_cast<std::size_t>(c)]);
    // The panel's share of its width cuts no price nor level: a column too narrow
    // for its figures grows, and the grid scrolls sideways.
    AlertsList->WidenColumnsToTexts(4);
    AlertsList->SetTopRow(topRow);
    AlertsList->SetLeftCol(leftCol);
    AlertsImageOff->hide();
    AlertsImageOn->show();
    AlertsList->show();
    // The last clicked cell is selected again only if its row still exists, as the rebuilt grid
    // may be shorter.
    if (AlertsListPlace.Row >= 1 && AlertsListPlace.Row < AlertsList->RowCount())
        AlertsList->SetCurrentCell(std::max(0, AlertsListPlace.Col), AlertsListPlace.Row);
    if (Settings.AlertPopup == 1 && AlertFired) SetSplitterColor(kFiredSplitterColor);
    // A busy download thread refuses the job.
    if (Settings.AlertBeep && AlertFired && startSound) StartAlertSoundJob();
    Send_Alerts_But->setEnabled(true);
    return AlertRowCount;
}

// ---- The alerts grid ----

bool TControlForm::AlertsListCanEditCell(int ACol, int ARow) {
    return ARow >= 1 && ACol >= kAlertDown && ACol <= kAlertReset;
}

// A key pressed in a level column marks the grid as being edited, which holds off rebuilds that
// would replace the text being typed. AlertsListCellsChanged clears the mark.
bool TControlForm::AlertsListKeyDown(int) {
    const int col = AlertsList->Col();
    if (col == kAlertDown || col == kAlertUp) AlertsGridEditing = 1;
    return false;
}

void TControlForm::AlertsListCellsChanged(int, int ARow) {
    AlertsGridEditing = 0;
    SaveAlertRow(ARow);
}

// Starts from the stored record and replaces only its two limits and its status with what the row
// shows, so the other fields survive the edit unless CleanListRecord changes them. A row whose key
// names no record, or whose level cells yield no levels, is left unsaved.
void TControlForm::SaveAlertRow(int row) {
    if (row < 1) return;
    const std::string list = AlertsList->Cells(kAlertList, row);
    // The row's own record, named whole: the list may hold its id twice, or have
    // changed since the grid was filled (then nothing is written and the user told).
    const std::int64_t tag = AlertsList->RowTag(row);
    const ListRecordKey key = GridRowRecordKey(AlertsRowRecords, tag);
    if (!NamesRecord(key)) return;
    PortfolioRecord record = key.Record;
    const auto levels =
        TypedLevelCells(AlertsList, row, kAlertDown, kAlertUp, kAlertLast, record.Bot_Limit, record.Top_Limit);
    if (!levels) return;
    record.Bot_Limit = levels->first;
    record.Top_Limit = levels->second;
    record.AlertStatus = AlertStatusOfText(AlertsList->Cells(kAlertStatusCol, row));
    CleanListRecord(record);
    // After a successful write the cached record is updated too. The key holds the whole record,
    // so a second edit of the same row would otherwise look for the contents just replaced.
    if (ReplaceWatchListRecordAt(list, key, record, 1, true))
        AlertsRowRecords[static_cast<std::size_t>(tag)].Record = record;
}

bool TControlForm::AlertsListGetAlignmentRight(int ARow, int ACol) {
    return AlertCellRightAligned(ACol, AlertsList->Cells(ACol, ARow));
}

GridCellLook TControlForm::AlertsListGetCellColor(int ARow, int ACol) {
    if (ARow < 1) return {};
    return AlertCellLook(AlertsList->RowTexts(ARow), ACol, ARow == AlertsList->Row());
}

// A click on the header sorts, one on the name or last price opens the chart, and one on the reset
// picture resets the alert. A click elsewhere only remembers the row and its security.
void TControlForm::AlertsListClickCell(int ACol, int ARow) {
    if (ARow == 0) {
        AlertsListClickSort(ACol);
        return;
    }
    // CheckPortfolioAlerts uses this place to select the cell again, and AlertsListClickSort takes
    // its left column to restore the sideways scroll.
    AlertsListPlace = {ARow, ACol, AlertsList->LeftCol()};
    AlertsGridEditing = 0;
    AlertsCursor = ARow;
    SelectedSecurity = StrToIntDef(AlertsList->Cells(kAlertNumber, ARow), 0);
    if (ACol == kAlertName || ACol == kAlertLast) {
        // The arguments change order here: the click handler takes the column first, the
        // double-click handler the row.
        AlertsListDblClickCell(ARow, ACol);
        return;
    }
    if (ACol != kAlertReset) return;
    // The reset picture.
    if (AskYesNo("? פעולה זו תאפס את ההתראה, האם גם למחוק את הנייר מהתיק")) {
        const std::string list = AlertsList->Cells(kAlertList, ARow);
        const ListRecordKey key = GridRowRecordKey(AlertsRowRecords, AlertsList->RowTag(ARow));
        if (const Status s = DeleteWatchListRecordsAt(list, {key}); !s)
            WriteUpdateLog("Watch-list record not deleted: " + s.error());
    } else {
        // Answering no keeps the security in its list. SaveAlertRow reads the levels from the
        // cells, so they are emptied first.
        AlertsList->SetCells(kAlertDown, ARow, "");
        AlertsList->SetCells(kAlertUp, ARow, "");
        SaveAlertRow(ARow);
    }
    CheckPortfolioAlerts(0);
}

void TControlForm::AlertsListDblClickCell(int ARow, int ACol) {
    if (ARow < 1) return;
    const std::int32_t number = StrToInt(AlertsList->Cells(kAlertNumber, ARow));
    // False means that the row's charts were already dealt with in the three-chart mode, so
    // nothing more is opened here.
    if (!PrepareRowOpen(number)) return;
    if (ACol == kAlertList) {
        PendingPortfolioName = AlertsList->Cells(kAlertList, ARow);
        Open_Wlist_Form(1);
        return;
    }
    OpenChart(number, 0, 0);
}

void TControlForm::AlertsListClickSort(int ACol) {
    AlertsList->ToggleSortByColumn(ACol);
    if (AlertsListPlace.LeftCol >= 0) AlertsList->SetLeftCol(AlertsListPlace.LeftCol);
}

// ---- Buttons and pictures ----

void TControlForm::Clear_Alerts_ButClick() {
    if (!AskYesNo("? האם ברצונך למחוק את כל ההתראות שבטבלה")) return;
    const auto report = [](const Status& s) {
        if (!s) WriteUpdateLog("Alerts not cleared: " + s.error());
    };
    // The category decides what is cleared: the one list being browsed, each list named in the
    // alerts grid, or the level files of the securities in the price grid. Lists are cleared by
    // name, not row by row.
    if (BrowseCategory == "PORTFOLIOS") {
        report(ClearWatchListAlerts(BrowseListName));
    } else if (BrowseCategory == "ALERTS") {
        // The set keeps each name once, so three rows from the same list clear it a single time.
        std::set<std::string> lists;
        for (int r = 1; r < AlertsList->RowCount(); ++r) lists.insert(AlertsList->Cells(kAlertList, r));
        for (const std::string& list : lists)
            if (!list.empty()) report(ClearWatchListAlerts(list));
    } else {
        for (int r = 1; r < OOList->RowCount(); ++r) {
            std::int32_t number = 0;
            // Rows whose number cell does not convert, such as an empty one, are passed over.
            if (TryStrToInt(OOList->Cells(kBrowseNumber, r), number)) RemoveFile(AlertLevelFileName(number));
        }
    }
    Load_Left_Grid();
}

void TControlForm::PortfolioShowAllFilterButClick() {
    PortfolioShowAllFilterBut->SetDown(!PortfolioShowAllFilterBut->Down());
    if (PortfolioShowAllFilterBut->Down())
        AlertSecurityFilter = QString::fromStdString(InputBox("סינון הטבלה על פי מילה", "הזן מספר, סימול או שם נייר", ""))
                                  .toUpper()
                                  .toStdString();
    else
        AlertSecurityFilter.clear();
    // An edit left open would make the rebuild refuse to run, and the new filter would not show.
    AlertsGridEditing = 0;
    Load_Left_Grid();
}

void TControlForm::Send_Alerts_ButClick() {
    // What the job sends is fixed now; the job tells its completion how it went.
    struct Outcome {
        // Written by the job's work and read by its completion, hence atomic. Both lambdas hold
        // the shared pointer, so the outcome outlives this method.
        std::atomic<bool> finished{false};
        std::atomic<int> failed{0};
    };
    auto outcome = std::make_shared<Outcome>();
    DownJob job;
    job.mode = 'A';
    job.dataFolder = DataFolder;
    job.work = [lists = AlertListNames(), outcome] {
        outcome->failed = SendAlertPortfoliosToSite(lists).Failed;
        // Set only after the sending has returned, so a job that never got that far does not pass
        // for a success merely because failed is still 0.
        outcome->finished = true;
    };
    job.done = [self = QPointer<TControlForm>(this), outcome](const DownJob& j, const DownJobResult& r) {
        // The window may have been destroyed while the job ran; the QPointer is then null and the
        // result is dropped.
        if (!self) return;
        DownJobResult result = r;
        result.succeeded = outcome->finished && outcome->failed == 0;
        RunHandler([&] { self->DownloadThreadDone(j, result); });
    };
    DownThrd::Start(std::move(job));
}

void TControlForm::Web_Alerts_ButClick() {
    // The password is not sent; the site asks for it.
    OpenInBrowser(SiteBaseUrl.get() + "Velcarta_alrts.shtml?kvtuser=" + PercentEncodeQueryValue(SiteUserName.get()) +
                  "&kvtpass=");
}

// The seven alert views in the group list, the fired alerts selected.
void TControlForm::ListAlertViews() {
    PassingComboBox->clear();
    for (const AlertViewChoice& v : AlertViewChoices()) PassingComboBox->addItem(QString::fromUtf8(v.Text));
    PassingComboBox->setCurrentIndex(kFiredViewIndex);
}

// The panel shown in its alerts state.
void TControlForm::ShowAlertsState() {
    PassingModePanel->show();
    PassingModeBut->SetDown(true);
    M_Windows_PassingMode->setChecked(true);
    PassingAlertsBut->SetCaption(QString::fromUtf8("סטטוס"));
    for (TTransparentButton* b : {PortfolioShowAllFilterBut, Send_Alerts_But, Web_Alerts_But}) b->setEnabled(true);
    // The automatic advance and Clear_Alerts_ButClick choose the alerts grid by this value.
    BrowseCategory = "ALERTS";
}

void TControlForm::ClearGridEditingFlags() {
    BrowseGridEditing = 0;
    AlertsGridEditing = 0;
}

void TControlForm::AlertsImageOffClick() {
    ListAlertViews();
    // The view must be set before the check, which builds its scan options from the current state.
    AlertShowAll = 0;
    AlertView = 3;
    IncludeForeign = 1;
    IncludeIsraeli = 1;
    CheckPortfolioAlerts(1);
    ShowAlertsState();
    ClearGridEditingFlags();
    // A check without rows has just shown the off picture; the panel is open all the same, so the
    // on picture is put back.
    AlertsImageOff->hide();
    AlertsImageOn->show();
}

void TControlForm::AlertsImageOnClick() {
    // This call is a toggle: it closes the panel when it is open and also clears the busy and
    // editing flags of both grids.
    PassingModeButClick();
    AlertsImageOn->hide();
    AlertsImageOff->show();
}

void TControlForm::AlertsWithSoundCBClick() {
    // The setting itself is flipped, and the box and its text then follow it, so the three agree
    // whatever state the box had.
    Settings.AlertBeep = Settings.AlertBeep ? 0 : 1;
    const bool on = Settings.AlertBeep != 0;
    AlertsWithSoundCB->setChecked(on);
    AlertsWithSoundCB->setText(AlertSoundItemText(on, true));
}

void TControlForm::StartAlertSound() {
    if (Settings.AlertBeep) StartAlertSoundJob();
}

// Returns whether the download thread took the job. The device name is copied into the job, so a
// later change of AlertSoundDevice affects only the next sound.
bool TControlForm::StartAlertSoundJob() {
    DownJob job;
    job.mode = 'S';
    job.dataFolder = DataFolder;
    job.work = [device = AlertSoundDevice] { PlayAlertSound(device); };
    job.done = [self = QPointer<TControlForm>(this)](const DownJob& j, const DownJobResult& r) {
        if (!self) return;
        RunHandler([&] { self->DownloadThreadDone(j, r); });
    };
    return DownThrd::Start(std::move(job)) != 0;
}

}  // namespace kvt
