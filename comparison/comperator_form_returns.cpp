// The returns and turnover tab of the comparison window.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <filesystem>

#include "comparison/comperator_form.h"
#include "comparison/comparison_csv_export.h"
#include "comparison/returns_table.h"
#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "platform/sys/number_format.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_grid.h"

namespace kvt {

// Refreshes the titles and the figures of the rows already in the grid; it adds and removes no
// rows. Each row is matched to its file record by the number in kReturnsCodeColumn. The
// end-of-month box affects both titles and figures, so both are derived from the same reading of
// it.
void TComperatorForm::FillReturnsTable() {
    const bool endOfMonth = EndLastMonthCb->isChecked();
    const TDateTime now = CurrentDateTime.load();
    const auto titles = ReturnsLayoutTitles(endOfMonth, Now() - 1, now);
    for (int c = 1; c <= 6; ++c) TsoaList->SetCells(c, 0, titles[static_cast<std::size_t>(c)]);
    // The table is read once for the whole fill.
    const ReturnsFile file = LoadReturnsFile(DataFolder + kReturnsFile);
    // Leftover bytes after the last whole record are reported in both logs, and the fill goes on
    // with the records that were read.
    if (file.TailBytes != 0) {
        const std::string text = "TsoaTable2017.kvt: " + IntToStr(file.TailBytes) + " bytes after the last record";
        ProblemLog.push_back(text);
        WriteGraphLog(text);
    }
    // Changes are grouped up to EndUpdate, so the two calls must stay paired; the loop leaves a
    // row with continue, never with a return.
    TsoaList->BeginUpdate();
    for (int r = 1; r < TsoaList->RowCount(); ++r) {
        std::int32_t number = 0;
        // Skips rows without a numeric code, such as the blank row that ListDelButClick leaves.
        if (TsoaList->Cells(kReturnsCodeColumn, r).empty() || !TryStrToInt(TsoaList->Cells(kReturnsCodeColumn, r), number))
            continue;
        const ReturnsRecord* record = FindReturnsRecord(file, number);
        if (!record) continue;
        const auto figures = ReturnsFigures(*record, endOfMonth);
        // The figures are indexed by grid column, so element 0 is not used and column 0 keeps the
        // security's name, which TsoaListClickCell reads.
        for (int c = 1; c <= 15; ++c) TsoaList->SetCells(c, r, figures[static_cast<std::size_t>(c)]);
    }
    TsoaList->EndUpdate();
    TsoaList->AutoSizeColumns(15);
}

// The grid keeps two rows, the titles and one blank row. Row 1 survives the shrinking, so its
// texts have to be cleared separately.
void TComperatorForm::ListDelButClick() {
    ReturnsRowCount = 1;
    for (int c = 0; c < kReturnsColumns; ++c) TsoaList->SetCells(c, 1, {});
    TsoaList->SetRowCount(2);
}

void TComperatorForm::ShowLastUpdate() {
    TDateTime created = 0, written = 0, accessed = 0;
    const std::string file = DataFolder + kReturnsFile;
    // If the file times cannot be read, the label keeps its earlier text.
    if (GetFileTimes(file, created, written, accessed)) LastUpdateLabel->setText(QString::fromStdString(FormatDateTime("dd/MM/yyyy", written)));
}

// Both date boxes are read before either is written, so the range is worked out from the pair the
// user had on screen.
void TComperatorForm::ListTimeComboClick() {
    const ListRange range = ListRangeFor(ListTimeCombo->currentIndex(), CurrentDateTime.load(),
                                         {FromQDate(ListFromDate->date()), FromQDate(ListUntilDate->date())});
    ListFromDate->setDate(ToQDate(range.From));
    ListUntilDate->setDate(ToQDate(range.Until));
}

namespace {

// Row 0 is included, so the titles go into the export with the data.
std::vector<std::vector<std::string>> GridRows(const StringGrid& grid) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < grid.RowCount(); ++r) rows.push_back(grid.RowTexts(r));
    return rows;
}

std::vector<int> GridWidths(const StringGrid& grid) {
    std::vector<int> widths;
    for (int c = 0; c < grid.ColCount(); ++c) widths.push_back(grid.ColWidths(c));
    return widths;
}

// The export of a grid to the file the user chooses (rows: at most that many; -1 all).
void ExportGrid(const StringGrid& grid, int maxRows) {
    // Without a chosen file nothing is written, but the working directory is still reset below.
    const auto chosen = SaveFileDialog("", ExportFolders[4] + "List.Csv", "Xls files (*.Csv)", "csv");
    std::error_code ec;
    if (chosen && !chosen->empty()) {
        // Set before the write so that a relative name resolves against DataFolder. The error_code
        // form reports a failure in ec instead of throwing.
        std::filesystem::current_path(DataFolder, ec);
        const std::string name = CsvExportName(*chosen);
        if (Status s = WriteCsvExport(name, GridCsvLines(GridRows(grid), GridWidths(grid), maxRows)); !s)
            ShowMessage(s.error());
    }
    // A file dialog can change the process's working directory, so it is set again here for the
    // cancelled case too.
    std::filesystem::current_path(DataFolder, ec);
}

}  // namespace

void TComperatorForm::ExclExportClick() { ExportGrid(*TsoaList, -1); }

void TComperatorForm::ExclButClick() {
    // Every fund row is written (the title row and all the funds shown).
    ExportGrid(*FundsList, -1);
}

void TComperatorForm::TsoaMirkaCbClick() { TsiaMikraMemo->setVisible(TsoaMirkaCb->isChecked()); }

// A click on the title row or on a row without a code keeps the current item, yet the menu
// captions are refreshed either way. A code that is not a number gives item number 0.
void TComperatorForm::TsoaListClickCell(int, int row) {
    if (row >= 1 && !TsoaList->Cells(kReturnsCodeColumn, row).empty()) {
        CurrentItemName = TsoaList->Cells(0, row);
        CurrentItemNumber = StrToIntDef(TsoaList->Cells(kReturnsCodeColumn, row), 0);
    }
    SetMenuCaptions();
}

}  // namespace kvt
