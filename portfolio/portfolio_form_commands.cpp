// The list commands of the portfolio window's toolbar: print through the browser,
// delete the list (after a backup copy), export as CSV, new or duplicate list,
// rename, and the fixed key column; and the helpers every list command shares.
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

#include "database/dates.h"
#include "database/globals.h"
#include "database/html_template.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_grid_export.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/grid_layout_file.h"
#include "portfolio/list_commands.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_hooks.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

constexpr const char* kListExistsText = "תיק בשם הנוכחי קיים כבר במערכת";

// The typed name of a new or renamed list: its file, or nullopt (the reason shown,
// none for an empty answer or a cancel).
std::optional<std::string> AskNewListFile(const std::string& caption) {
    std::string name;
    if (!InputQuery(caption, "הזן/י שם חדש", name) || name.empty()) return std::nullopt;
    const Result<std::string> path = NewListPath(name);
    if (!path) {
        ShowMessage(path.error());
        return std::nullopt;
    }
    return *path;
}

}  // namespace

// ---- Helpers of the list commands ----

std::vector<int> TPortfolioForm::DataRows() const {
    std::vector<int> rows;
    for (int row = 1; row < PList->RowCount(); ++row)
        if (HasKeyId(PList->Cells(kPcKey, row))) rows.push_back(row);
    return rows;
}

std::vector<int> TPortfolioForm::TickedRows() const {
    std::vector<int> rows;
    for (const int row : DataRows())
        if (PList->CellCheck(kPcNumber, row).value_or(false)) rows.push_back(row);
    return rows;
}

int TPortfolioForm::SelectedGridRow() const {
    if (!SelectedRow.Held) return 0;
    // The grid may have been sorted or loaded again since the click: the row is the
    // one with the id and the tag, else the only one with the id (a list may hold an
    // id twice, a damaged one several records without an id).
    const auto holds = [this](int row) {
        const std::string& key = PList->Cells(kPcKey, row);
        return HasKeyId(key) && KeyId(key) == SelectedRow.Id;
    };
    const auto tagged = [&](int row) { return holds(row) && PList->RowTag(row) == SelectedRow.Tag; };
    if (SelectedRow.Row >= 1 && SelectedRow.Row < PList->RowCount() && tagged(SelectedRow.Row)) return SelectedRow.Row;
    const std::vector<int> rows = DataRows();
    for (const int row : rows)
        if (tagged(row)) return row;
    const auto count = std::count_if(rows.begin(), rows.end(), holds);
    return count == 1 ? *std::find_if(rows.begin(), rows.end(), holds) : 0;
}

void TPortfolioForm::SaveRows(const std::vector<int>& rows) {
    // Each row rewrites its own record (named whole: a list may hold an id twice);
    // a row whose record the list no longer holds writes nothing.
    std::vector<ListRecordAt> records;
    for (const int row : rows)
        if (std::optional<RowToSave> save = RowRecordToSave(row); save && NamesRecord(save->Row))
            records.push_back({save->Row, save->Record});
    if (records.empty()) return;
    if (Status s = UpdateWatchListRecords(ListName, records); !s) {
        ShowMessage(s.error());
        return;
    }
    for (const ListRecordAt& r : records) StoreListRecord(r.Record, r.Row.Position);
}

bool TPortfolioForm::BackupShownList() {
    MakeFolders(WlistFolder + "Backup/");
    const Status s = CopyBinaryFile(ListFileName, WlistFolder + "Backup/" + ListName);
    if (!s) ShowMessage(s.error());
    return static_cast<bool>(s);
}

// ---- Toolbar ----

void TPortfolioForm::Print_TBClick() {
    ShowMessage("Internet Expoloerer - ההדפסה תעשה באמצעות העברה ל");
    const std::string title =
        OtherListsShown ? OtherListPrintTitle() : "תיק אישי - " + ListComboBox->currentText().toStdString();
    const StringGrid& grid = OtherListsShown ? *OList : *PList;
    // A folder without our template gets it first.
    const std::string page = DataFolder + "Temp.html";
    const std::string templ = DataFolder + kHtmlTemplateFile;
    RemoveFile(page);
    if (!FileExists(templ)) LogIfFailed("Writing the page template", WriteHtmlTemplate(templ));
    if (!CopyTextFile(templ, page)) return;
    // A page without its title still prints the list.
    LogIfFailed("Setting the page's title", ReplaceTagInFile(page, kHtmlTitleTag, title));
    if (!AppendToFile(page, Utf8ToCp1255(GridHtmlTable(grid)), false)) return;
    if (PortfolioHooks.OpenInBrowser) PortfolioHooks.OpenInBrowser(ResolvePath(page));
}

void TPortfolioForm::Del_TBClick() {
    if (ListFileName.empty() || !FileExists(ListFileName)) return;
    if (!AskYesNo("האם הנך בטוח/ה שברצונך למחוק את הרשימה הנוכחית")) return;
    // The list goes only when its copy is whole.
    if (!BackupShownList()) return;
    RemoveFile(ListFileName);
    ListFileName.clear();
    ListName.clear();
    ListRecords.clear();
    PList->SetRowCount(1);
    PList->SetRowCount(2);
    for (int col = 0; col < kPortfolioColumns; ++col) PList->SetCells(col, 1, "");
    PList->SetCellCheck(kPcNumber, 1, std::nullopt);
    // The summary bar goes with the grid: no figures and no papers.
    ListRowCount = 0;
    NumOfPapers_Label->setText(QString::fromStdString("[0]"));
    ShowTotals(false);
    FillListCombos();
    ListComboBox->setCurrentIndex(-1);
    ShowMessage("Wlist/Backup התיק נמחק, עותק שלו נשמר במחיצה");
}

void TPortfolioForm::Excel_TBClick() {
    const std::string folder = !ExportFolders[1].empty() ? ExportFolders[1] : DataFolder;
    const std::optional<std::string> chosen =
        SaveFileDialog("", JoinPath(folder, "List.Csv"), "Xls files (*.Csv)", "", false);
    if (!chosen || chosen->empty()) return;
    const std::string path = ExportFileName(*chosen);
    std::string text;
    if (OtherListsShown) {
        text = GridCsvText(*OList);
    } else {
        std::vector<PortfolioRow> rows;
        rows.reserve(static_cast<std::size_t>(PList->RowCount()));
        for (int row = 0; row < PList->RowCount(); ++row) rows.push_back(PList->RowTexts(row));
        std::vector<int> widths;
        for (int col = 0; col < PList->ColCount(); ++col) widths.push_back(PList->ColWidths(col));
        text = PortfolioCsvText(rows, widths);
    }
    // File errors of the export are not shown, only logged; an existing file is
    // replaced whole.
    LogIfFailed("Exporting the list", WriteFileAtomic(path, Utf8ToCp1255(text)));
}

void TPortfolioForm::Copy_TBClick() {
    const std::optional<std::string> path = AskNewListFile("יצירת תיק חדש");
    if (!path) return;
    const bool copyRows = AskYesNo("? האם להעתיק הניירות הנוכחיים לתיק החדש");
    if (FileExists(*path)) {
        ShowMessage(kListExistsText);
        return;
    }
    const std::string name = BaseName(*path);
    if (copyRows) {
        if (ListFileName.empty() || !CopyBinaryFile(ListFileName, *path)) return;
    } else {
        PortfolioRecord entry{};
        entry.TheNrNum = 1334;
        entry.TheMainSug = 1;
        entry.TheSubSug = 1;
        entry.QopSug = 109;
        entry.TheStatus = kStatusLong;
        entry.Enter_Date.set(FormatDateTime(kShortDateFormat, Now()));
        WatchListEntry = entry;
        if (AddToWatchList(name, WatchListAddMode::Append, WatchListEntry, 1, true) == 0) return;
        ShowMessage("תיק חדש נוצר");
    }
    PendingPortfolioName.clear();
    FillListCombos();
    ListComboBox->setCurrentIndex(ListComboBox->findText(QString::fromStdString(name)));
    LoadList(*path);
}

void TPortfolioForm::Rename_TBClick() {
    if (ListFileName.empty()) return;
    const std::optional<std::string> path = AskNewListFile("שינוי שם לתיק הנוכחי");
    if (!path) return;
    if (FileExists(*path)) {
        ShowMessage(kListExistsText);
        return;
    }
    const std::string name = BaseName(*path);
    if (!RenameFile(ListFileName, *path)) return;
    // The layout goes with the list; the old layout file stays.
    const Result<std::string> oldLayout = GridLayoutFileName(ListName);
    const Result<std::string> newLayout = GridLayoutFileName(name);
    if (oldLayout && newLayout && FileExists(*oldLayout))
        LogIfFailed("Copying the list's layout", CopyBinaryFile(*oldLayout, *newLayout));
    ListFileName = *path;
    ListName = name;
    FillListCombos();
    const QSignalBlocker quiet(ListComboBox);
    ListComboBox->setCurrentIndex(ListComboBox->findText(QString::fromStdString(name)));
}

void TPortfolioForm::LockFixed_TBClick() {
    const int fixed = PList->FixedCols() == 1 ? 0 : 1;
    PList->SetFixedCols(fixed);
    LockFixed_TB->SetDown(fixed == 1);
    Refresh_TBClick();
}

}  // namespace kvt
