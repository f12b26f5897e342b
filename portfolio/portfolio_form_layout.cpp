// The column layout of each list ("Wlist/PortfolioIni/<list>w.ini") and the column
// menu that shows and hides columns.
#include <QAction>
#include <QComboBox>
#include <QScrollBar>

#include "database/globals.h"
#include "database/logs.h"
#include "database/text_utils.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "portfolio/grid_layout_file.h"
#include "portfolio/portfolio_form.h"

namespace kvt {
namespace {

// A column is hidden too when both of a pair around it are: (2, 4) hide 3,
// (12, 10) 11, (13, 15) 14, (19, 21) 20.
struct HiddenBetween {
    int First, Second, Hidden;
};
constexpr HiddenBetween kHiddenBetween[] = {{2, 4, 3}, {12, 10, 11}, {13, 15, 14}, {19, 21, 20}};

}  // namespace

std::optional<std::string> TPortfolioForm::ShownLayoutFile() const {
    // With no list chosen there is no file to read or write.
    const std::string list = ListComboBox->currentText().toStdString();
    if (list.empty()) return std::nullopt;
    const Result<std::string> path = GridLayoutFileName(list);
    if (!path) return std::nullopt;
    return *path;
}

void TPortfolioForm::SaveGridLayout() {
    const std::optional<std::string> path = ShownLayoutFile();
    if (!path) return;
    std::vector<GridLayoutColumn> columns;
    for (int col = 0; col < PList->ColCount(); ++col) columns.push_back({PList->Cells(col, 0), PList->ColWidths(col)});
    // The file keeps the direction the rows are shown in, so that the next load
    // shows them in that order and not reversed.
    if (PList->SortColumn() == SortColumn)
        SortOrder = PList->SortDir() == SortDirection::Ascending ? 12 : 21;
    // The view's first column; a view that stands at the grid's end, where the grid
    // is read from, is kept as its last column, so that it opens at its end again
    // whatever the window's width then.
    const QScrollBar* bar = PList->horizontalScrollBar();
    const int leftCol = bar->value() >= bar->maximum() ? kPcStatus : PList->LeftCol();
    // The name column the user sized himself keeps his width in a narrow window
    // after a reopen too.
    const std::optional<int> held = PList->GivingWayHeld() ? std::optional<int>(kPcName) : std::nullopt;
    // A layout that cannot be written leaves the last one saved.
    LogIfFailed("Saving the column layout", WriteGridLayout(*path, columns, leftCol, SortColumn, SortOrder, held));
}

void TPortfolioForm::LoadGridLayout() {
    const std::optional<std::string> path = ShownLayoutFile();
    if (!path) return;
    std::optional<int> leftCol;
    if (FileExists(*path)) {
        if (const std::optional<GridLayout> layout = ReadGridLayout(*path)) {
            for (const GridLayoutColumn& c : layout->Columns)
                for (int col = 0; col < PList->ColCount(); ++col)
                    if (PList->Cells(col, 0) == c.Caption) PList->SetColWidths(col, c.Width);
            PList->SetGivingWayHeld(layout->HeldColumn == kPcName);
            leftCol = layout->LeftCol;
            if (layout->SortColumn) {
                SortColumn = *layout->SortColumn;
                SortDirection direction = PList->SortDir();
                if (layout->SortOrder == "12") direction = SortDirection::Ascending;
                if (layout->SortOrder == "21") direction = SortDirection::Descending;
                PList->SetSortState(SortColumn, direction);
            }
            if (!layout->Error.empty()) ShowMessage(layout->Error);
        }
    }
    // Without a place of its own the grid opens at its end, where it is read from
    // (its first columns shown: OpeningLeftCol).
    LoadColumn = leftCol.value_or(kPcStatus);
    LayoutLoading = true;
    for (int col = 0; col < kPortfolioColumns; ++col)
        if (QAction* item = ColumnItems[static_cast<std::size_t>(col)]) item->setChecked(PList->ColWidths(col) > 0);
    for (const HiddenBetween& h : kHiddenBetween)
        if (PList->ColWidths(h.First) == 0 && PList->ColWidths(h.Second) == 0) PList->SetColWidths(h.Hidden, 0);
    LayoutLoading = false;
}

int TPortfolioForm::OpeningLeftCol() const {
    // A place among the columns read first (the change to the status) opens at the
    // grid's end, where the status, read first, shows whole whatever the widths;
    // a place past them is one the user scrolled to.
    return LoadColumn >= kPcChange ? int{kPcStatus} : LoadColumn;
}

void TPortfolioForm::PU_Col_PlaceClick(int column) {
    if (LayoutLoading) return;
    QAction* item = column >= 0 && column < kPortfolioColumns ? ColumnItems[static_cast<std::size_t>(column)] : nullptr;
    if (!item) return;
    const bool shown = item->isChecked();
    PList->SetColWidths(column, shown ? 0 : 100);
    item->setChecked(!shown);
    SaveGridLayout();
}

void TPortfolioForm::PU_Col_exportClick() {
    const std::optional<std::string> target = ShownLayoutFile();
    if (!target) return;
    ShowMessage("יש לבחור תבנית של תיק ממנו תרצה לייבא את מבנה הטורים");
    const std::optional<std::string> chosen =
        OpenFileDialog("ייבוא תבנית מתיק אחר", WlistFolder + "PortfolioIni/", "*.ini");
    if (!chosen) return;
    if (Status copied = CopyBinaryFile(*chosen, *target); !copied) {
        ShowMessage(copied.error());
        return;
    }
    Refresh_TBClick();
    LoadGridLayout();
}

void TPortfolioForm::AutoAlign_TBClick() {
    // Hidden columns with texts show again; the next save writes the new widths.
    PList->AutoSizeColumns(5, StringGrid::HiddenColumns::Show);
    for (QAction* item : ColumnItems)
        if (item) item->setChecked(true);
}

}  // namespace kvt
