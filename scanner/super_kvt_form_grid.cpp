// The scanner's result-grid commands: selecting a row, opening its chart with the
// scan's presets, adding rows to lists, exporting, printing, sorting and the font.
#include <QHeaderView>
#include <cmath>

#include "database/dates.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "database/watch_list.h"
#include "engine/chart_flags.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "scanner/scan_window_rules.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "workspace/main_window_state.h"
#include "workspace/scanner_chart_presets.h"

namespace kvt {
namespace {

// The limit is tested against RowCount, so a grid of 150 rows, 149 of them results, still passes
// and one of 151 is refused.
constexpr int kMaxRowsToAdd = 150;  // the header row counted

// Accepts a text only when all of it is one number that fits 32 bits: "1234" gives 1234, while
// "12a" stops after two of three characters and is refused. Since a refusal also returns 0,
// callers must read ok to tell it from a real zero.
std::int32_t WholeNumber(const std::string& text, bool& ok) {
    ok = false;
    if (text.empty()) return 0;
    try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return 0;
        ok = true;
        // stoll throws when the text has no digits or exceeds long long; the catch turns both into
        // the same refusal as above.
        return static_cast<std::int32_t>(v);
    } catch (...) {
        return 0;
    }
}

// Both flags are set before the hook runs, so whatever it calls already sees a chart opened from
// the scanner. With no hook installed, just the flags change.
void OpenChartOf(std::int32_t number) {
    ChartFromScanner = 1;
    ScanResultsView = 1;
    if (ScannerHooks.OpenChart) ScannerHooks.OpenChart(number, 0, 0);
}

// Overwrites the program-wide WatchListEntry, limits and second remark included, so nothing of the
// previous security stays in it. AddToWatchList must follow before anything else fills the entry.
// The single-row commands pass status 0, the whole-grid and ticked-rows commands pass 1.
void FillEntry(const SecurityRecord& security, std::uint8_t status, const std::string& remark) {
    WatchListEntry.Remark.set(remark);
    WatchListEntry.Remark2.set("");
    WatchListEntry.Top_Limit = 0;
    WatchListEntry.Bot_Limit = 0;
    WatchListEntry.TheNrNum = RecordNumber(security);
    WatchListEntry.TheStatus = status;
    WatchListEntry.Enter_Date.set(FormatDateTime("dd/mm/yyyy", Now()));
    WatchListEntry.TheMainSug = security.Group;
    WatchListEntry.TheSubSug = security.Subtype;
    WatchListEntry.QopSug = security.Class;
}

}  // namespace

// The security of a row: the code as a whole number (looked up in the master table
// for the add commands), else the code as a symbol; 0 when nothing matches.
std::int32_t TSuperKvtForm::RowSecurity(int row, bool lookUp) const {
    // Column 9 holds the code. With lookUp false, "1234" returns 1234 without a search of the
    // master table; a text that is not a whole number is searched as a symbol either way.
    const std::string& code = ResultsList->Cells(9, row);
    bool ok = false;
    const std::int32_t number = WholeNumber(code, ok);
    if (ok && !lookUp) return number;
    const SecurityRecord found = ok ? FindSecurity("", 0, number, "", 0) : FindSecurity("", 0, 0, code, 0);
    return RecordNumber(found);
}

void TSuperKvtForm::ResultsListClickCell(int col, int row) {
    // Kept for SortTimerTimer, which puts the current cell back in this column after a sort.
    ScanClickedColumn = col;
    if (ScanGridMode == 3) {
        SelectedScanSecurity = RowSecurity(row, false);
        return;
    }
    // The heading and blank rows leave the selection as it was; the grid keeps one blank body row
    // even when a scan finds nothing.
    if (row > 0 && !ResultsList->Cells(9, row).empty()) {
        SelectedScanRow = row;
        SelectedScanSecurity = RowSecurity(row, false);
    }
}

// The security comes from the selection made by an earlier click, while the preset texts come from
// the row given here. With nothing selected it does nothing.
void TSuperKvtForm::ResultsListDblClickCell(int col, int row) {
    if (row == 0 || SelectedScanSecurity == 0) return;
    std::vector<std::string> texts = ResultsList->RowTexts(row);
    if (ScanGridMode == 3) {
        AreaRowPresets(ScannerChartPresets, texts, col);
    } else {
        // The whole part of a TDateTime is the day and the fraction its time, so flooring both
        // sides compares days alone.
        const bool today = std::floor(FromQDate(DatePicker->date())) == std::floor(CurrentDateTime.load());
        EventRowPresets(ScannerChartPresets, texts, col, today, PanelValues());
    }
    OpenChartOf(SelectedScanSecurity);
}

// The menu passes no row, so the row stored by the last click on an event row is used. Column 2
// gives the chart period and column 0 the event code; a code that is not a whole number becomes 0.
void TSuperKvtForm::PopUpDrawChartClick() {
    if (SelectedScanSecurity == 0 || SelectedScanRow == 0) return;
    ScannerChartPresets.Period = PeriodOfChartText(ResultsList->Cells(2, SelectedScanRow));
    bool ok = false;
    const std::int32_t code = WholeNumber(ResultsList->Cells(0, SelectedScanRow), ok);
    ScannerChartPresets.EventCode = ok ? code : 0;
    OpenChartOf(SelectedScanSecurity);
}

// The save dialog of the add commands: in the watch-list folder; a new file or a
// list file only.
bool TSuperKvtForm::ChooseListFile(std::string& listName) {
    const auto chosen = SaveFileDialog("", WatchListFolder(), "*.*", "", false);
    if (!chosen) return false;
    // A refused name shows its reason and returns false with listName untouched, so callers stop
    // before adding anything.
    const Result<std::string> name = ListNameOfChosenFile(*chosen);
    if (!name.ok()) {
        ShowMessage(name.error());
        return false;
    }
    listName = name.value();
    return true;
}

// The commands that add many rows pass true, which also refills the portfolio list and confirms
// the adding; the single-row ones refresh just the passing combo box.
void TSuperKvtForm::AfterListAdds(bool message) {
    if (ScannerHooks.Fill_PassingComboBox) ScannerHooks.Fill_PassingComboBox();
    if (!message) return;
    FillPortfolioList();
    ShowMessage("הניירות נוספו לרשימת המעקב");
}

void TSuperKvtForm::PopUpSaveToListClick() {
    const SecurityRecord security = FindSecurity("", 0, SelectedScanSecurity, "", 0);
    // A record number of 0 means that the security was not found. Leaving here keeps the shared
    // entry from being filled with an empty record.
    if (SelectedScanSecurity == 0 || RecordNumber(security) == 0) return;
    FillEntry(security, 0, "");
    // The entry is this command's: a chart built while the dialog is open fills the
    // shared one with its own security.
    const PortfolioRecord entry = WatchListEntry;
    std::string list;
    if (ChooseListFile(list)) {
        WatchListEntry = entry;
        AddToWatchList(list, WatchListAddMode::Append, WatchListEntry, 1, false);
        // Hooks may be unset, so each is tested before it is called; the combo box's click handler
        // runs only while its panel is visible.
        if (ScannerHooks.PassingPanelVisible && ScannerHooks.PassingPanelVisible() && ScannerHooks.PassingComboBoxClick)
            ScannerHooks.PassingComboBoxClick();
    }
    AfterListAdds(false);
}

void TSuperKvtForm::PopUpSaveToAlertsClick() {
    const SecurityRecord security = FindSecurity("", 0, SelectedScanSecurity, "", 0);
    if (SelectedScanSecurity == 0 || RecordNumber(security) == 0) return;
    FillEntry(security, 0, "");
    // The list is fixed and no dialog opens between filling the entry and adding it, so no private
    // copy is needed here.
    AddToWatchList(kAlertsListName, WatchListAddMode::Append, WatchListEntry, 1, true);
    AfterListAdds(false);
}

void TSuperKvtForm::PopUpSaveTotalToListClick() {
    if (ResultsList->RowCount() > kMaxRowsToAdd) {
        ShowMessage("לא ניתן להוסיף יותר מ-150 ניירות לתיק, יש לבצע סינון");
        return;
    }
    std::string list;
    if (!ChooseListFile(list)) return;
    // Row 0 holds the headings, so the securities start at row 1.
    for (int r = 1; r < ResultsList->RowCount(); ++r) {
        // One security with several events, its rows adjacent, is added once.
        if (r > 1 && ResultsList->Cells(9, r) == ResultsList->Cells(9, r - 1)) continue;
        // The lookup is asked for here, so a code that the master table does not know gives 0 and
        // its row is skipped instead of being added blank.
        const std::int32_t number = RowSecurity(r, true);
        if (number == 0) continue;
        FillEntry(FindSecurity("", 0, number, "", 0), 1, "");
        AddToWatchList(list, WatchListAddMode::Append, WatchListEntry, 1, false);
    }
    AfterListAdds(true);
}

void TSuperKvtForm::PopUpSaveSelectedToListClick() {
    const bool signalNotes = MessageDlg("? האם ברצונך שכל נייר יוכנס לתיק עם הערה המכילה את האיתות שלו",
                                        MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}) == MsgButton::Yes;
    std::string note;
    // Any answer but Yes leads here: one note, possibly empty, is then shared by all the added
    // securities.
    if (!signalNotes) note = InputBox("הערת קנייה לניירות", "אם ברצונך הכנס הערה אחידה לכל הניירות", "");
    std::string list;
    if (!ChooseListFile(list)) return;
    for (int r = 1; r < ResultsList->RowCount(); ++r) {
        // A cell without a tick box has no check value and counts as unticked.
        if (!ResultsList->CellCheck(9, r).value_or(false)) continue;
        if (r > 1 && ResultsList->Cells(9, r) == ResultsList->Cells(9, r - 1)) continue;
        const std::int32_t number = RowSecurity(r, true);
        if (number == 0) continue;
        const std::string remark =
            signalNotes ? SignalNote(ResultsList->Cells(2, r), ResultsList->Cells(1, r)) : note;
        FillEntry(FindSecurity("", 0, number, "", 0), 1, remark);
        AddToWatchList(list, WatchListAddMode::Append, WatchListEntry, 1, true);
    }
    AfterListAdds(true);
}

// ---- Export and print ----

void TSuperKvtForm::ExportCsv(bool reversed) {
    // An empty export folder setting falls back to the data folder.
    const std::string folder = ExportFolders[3].empty() ? DataFolder : ExportFolders[3];
    const auto chosen = SaveFileDialog("", JoinPath(folder, "List.Csv"), "Xls files (*.Csv)", "");
    if (!chosen) return;
    const std::string file = CsvFileName(*chosen);
    std::string text;
    for (int r = 0; r < ResultsList->RowCount(); ++r) {
        // The heading row is exported too, and each line is converted from UTF-8 to code page 1255
        // before its CRLF is added.
        text += Utf8ToCp1255(CsvLine(ResultsList->RowTexts(r), reversed));
        text += "\r\n";
    }
    (void)WriteFileAtomic(file, text);
}

void TSuperKvtForm::ExportPuClick() { ExportCsv(true); }
void TSuperKvtForm::ExportPu1Click() { ExportCsv(false); }

void TSuperKvtForm::PrintPUClick() {
    ShowMessage("Internet Expoloerer - ההדפסה תעשה באמצעות העברה ל");
    const std::string page = DataFolder + "Temp.html";
    // The template is copied and the title is set in the copy, so its |TITLE| tag remains for the
    // next print. The fallback page carries the same tag, so the replacement below serves both
    // cases.
    if (!CopyTextFile(ResolvePath(DataFolder + "htmlTemp.dat"), page).ok()) {
        // Without the template the page still declares its code page.
        (void)WriteFileAtomic(page, "<html><head><meta charset=\"windows-1255\"><title>|TITLE|</title></head><body>\r\n");
    }
    (void)ReplaceTagInFile(page, "|TITLE|", "סופר Velcarta - תוצאות סריקה");
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> visible;
    // Columns of width 0 are hidden, and this mask lets the printed table leave them out.
    for (int c = 0; c < ResultsList->ColCount(); ++c) visible.push_back(ResultsList->ColWidths(c) > 0);
    for (int r = 0; r < ResultsList->RowCount(); ++r) rows.push_back(ResultsList->RowTexts(r));
    // The table is appended after the title was replaced, so a cell's text can never be taken for
    // the tag. If the page cannot be read back, the table is written alone.
    const auto old = ReadWholeFile(page);
    (void)WriteFileAtomic(page, (old ? *old : std::string()) + Utf8ToCp1255(GridHtmlTable(rows, visible)));
    if (ScannerHooks.OpenInBrowser) ScannerHooks.OpenInBrowser(page);
}

// ---- Sorting and font ----

void TSuperKvtForm::ResultsListCanSort(int col) {
    SortResults(col);
    SortTimer.start();
}

void TSuperKvtForm::SortResults(int col) {
    if (col < 0 || col >= ResultsList->ColCount()) return;
    // A second sort on the same column reverses the direction; a new column starts ascending. The
    // old sortColumn_ is needed for this test, so it is updated afterwards.
    sortDescending_ = sortColumn_ == col ? !sortDescending_ : false;
    sortColumn_ = col;
    // Row 0 of the table is not a result, so fewer than three rows means at most one result. The
    // areas grid is not filled from results_ and sorts its own cells.
    if (ScanGridMode == 3 || results_.Rows.size() < 3) {
        ResultsList->SortByColumn(col, sortDescending_ ? SortDirection::Descending : SortDirection::Ascending);
        return;
    }
    // The event rows sort in the result table, so that the repeated-row marks are
    // worked out afresh over the new order; the grid then shows it.
    for (int r = 1; r < static_cast<int>(results_.Rows.size()); ++r)
        results_.Rows[r].Checked = ResultsList->CellCheck(9, r).value_or(false);
    // The ticks had to be copied into the rows first: FillResultsGrid clears the cells and sets
    // the boxes again from Checked, so ticks left only in the grid would be lost.
    SortResultRows(results_, col, sortDescending_);
    FillResultsGrid();
}

void TSuperKvtForm::SortTimerTimer() {
    // Stopping first makes the timer fire once per sort. The row is then kept at or below the
    // first row that is not fixed, so the current cell never lands in the headings.
    SortTimer.stop();
    ResultsList->SetCurrentCell(ScanClickedColumn, std::max(ResultsList->Row(), ResultsList->FixedRows()));
}

void TSuperKvtForm::SizePlusButClick() {
    QFont font = ResultsList->font();
    font.setPointSize(font.pointSize() + 1);
    ResultsList->setFont(font);
    // The header is a widget with a font of its own, so it is set along with the grid's.
    ResultsList->horizontalHeader()->setFont(font);
    ResultsList->SetDefaultRowHeight(ResultsList->DefaultRowHeight() + 2);
    // The columns follow the new size of their texts: no figure is cut.
    ResultsList->AutoSizeColumns(10);
}

void TSuperKvtForm::SizeMinusButClick() {
    // Never below a readable size.
    QFont font = ResultsList->font();
    // At 6 points nothing changes, so 7 is the last size that can still shrink.
    if (font.pointSize() <= 6) return;
    font.setPointSize(font.pointSize() - 1);
    ResultsList->setFont(font);
    ResultsList->horizontalHeader()->setFont(font);
    // Each step takes off the 2 pixels that a plus step adds, but never goes under 10: a height of
    // 11 becomes 10, not 9.
    ResultsList->SetDefaultRowHeight(std::max(10, ResultsList->DefaultRowHeight() - 2));
    ResultsList->AutoSizeColumns(10);
}

}  // namespace kvt
