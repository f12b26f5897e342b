// The portfolio grid's events (alignment, editing, colours, clicks, sorting, keys),
// the pages, search and filter, adding a security, the font size, the end of a
// load and the refresh button; and the entry points of the commands that other
// parts of the program fill in.
#include <algorithm>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_hooks.h"
#include "portfolio/portfolio_tr.h"

namespace kvt {
namespace {


// A real-time quote of a row is being fetched (a second request waits).
bool RowQuoteRunning() { return QuoteDownloadBusy.load() != 0; }

// The colours of a band: background, and text where the cell's text takes one.
void BandColors(CellBand band, CellColors& colors, bool textToo) {
    // The fill and the text colour that one band gives a cell.
    struct Look {
        TColor Background, Text;
    };
    // One entry for each band after None, in the order of CellBand's values: the index is the
    // value less one, so value 1 gives black on lime and value 4 white on red. A band added to the
    // enum needs its entry at the same place, or the lookup reads the wrong one or runs past the
    // end.
    static constexpr Look kLooks[] = {{clLime, clBlack}, {clPaleGreen, clBlack}, {clPalePink, clBlack}, {clRed, clWhite}};
    if (band == CellBand::None) return;
    const Look& look = kLooks[static_cast<int>(band) - 1];
    colors.Background = look.Background;
    // Without textToo the cell keeps the text colour it came with, whatever the band.
    if (textToo) colors.Text = look.Text;
}

// The two outer bands, which PListGetCellFont also sets in bold.
bool StrongBand(CellBand band) { return band == CellBand::Strong || band == CellBand::StrongLow; }

}  // namespace

// Events that act on the form go through RunHandler; those that only answer a question of the grid
// (alignment, editor, colours, font, may it sort) are called directly, since the grid needs their
// answer at once.
void TPortfolioForm::ConnectGrid() {
    PList->OnGetAlignment = [this](int c, int r, Qt::Alignment& a) { PListGetAlignment(c, r, a); };
    PList->OnGetEditorType = [this](int c, int r, GridEditor& e, std::vector<std::string>& items) {
        PListGetEditorType(c, r, e, items);
    };
    PList->OnCanEditCell = [this](int c, int r) { return PListCanEditCell(c, r); };
    PList->OnCellsChanged = [this](int c, int r) { RunHandler([=, this] { PListCellsChanged(c, r); }); };
    PList->OnGetCellColor = [this](int c, int r, CellColors& colors) { PListGetCellColor(c, r, colors); };
    PList->OnGetCellFont = [this](int c, int r, QFont& font) { PListGetCellFont(c, r, font); };
    PList->OnClickCell = [this](int c, int r) { RunHandler([=, this] { PListClickCell(c, r); }); };
    PList->OnRightClickCell = [this](int c, int r) { RunHandler([=, this] { PListRightClickCell(c, r); }); };
    PList->OnDblClickCell = [this](int c, int r) { RunHandler([=, this] { PListDblClickCell(c, r); }); };
    PList->OnKeyDown = [this](QKeyEvent* event) {
        // The wrapped handler hands its answer out through this variable. It starts false, so a
        // handler that ends before the assignment reports the key as not taken.
        bool taken = false;
        RunHandler([&] { taken = PListKeyDown(*event); });
        return taken;
    };
    PList->OnCanSort = [this](int c) { return PListCanSort(c); };
    PList->OnEndColumnSize = [this](int c) { RunHandler([=, this] { PListEndColumnSize(c); }); };
    // Qt delivers the mouse events of a scrolling view to its viewport, not to the view itself, so
    // the filter has to sit there.
    PList->viewport()->installEventFilter(this);
}

bool TPortfolioForm::eventFilter(QObject* watched, QEvent* event) {
    // The null tests come first because the filter may be asked about events while a grid does not
    // exist yet.
    if (PList && watched == PList->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: PListMouseDown(); break;
            case QEvent::MouseButtonRelease: PListMouseUp(); break;
            case QEvent::MouseMove: PListMouseMove(); break;
            default: break;
        }
    }
    if (OList && watched == OList->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: OListMouseDown(); break;
            case QEvent::MouseMove: OListMouseMove(); break;
            default: break;
        }
    }
    // The mouse handlers only look on: the event still goes to the base class and is not swallowed
    // here, so clicking and dragging in the grids keep working.
    return QWidget::eventFilter(watched, event);
}

// ---- Grid events ----

void TPortfolioForm::PListGetAlignment(int ACol, int ARow, Qt::Alignment& alignment) {
    // Only the data cells of these two columns stand left; their headings in row 0 stand right
    // like the other columns.
    const bool left = ARow > 0 && (ACol == kPcKey || ACol == kPcNumber);
    alignment = (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

void TPortfolioForm::PListGetEditorType(int ACol, int, GridEditor& editor, std::vector<std::string>& items) {
    // For other columns the editor and the items stay as the grid passed them in.
    if (ACol != kPcStatus) return;
    editor = GridEditor::PickList;
    items.assign(PortfolioStatusTexts().begin(), PortfolioStatusTexts().end());
}

// The status decides which side of the trade can be typed: a long row opens the buy side, a short
// row the sell side, a closed one both, a watched one neither, nor its amount. A status text that
// names no status compares unequal to them all, so its amount stays open and its prices and rates
// stay shut.
bool TPortfolioForm::PListCanEditCell(int ACol, int ARow) {
    if (ARow < 1) return false;
    const std::optional<std::uint8_t> status = StatusOfText(PList->Cells(kPcStatus, ARow));
    switch (ACol) {
        case kPcAmount: return status != kStatusWatch;
        case kPcKey:
        case kPcLowerLevel:
        case kPcUpperLevel:
        case kPcSellRemark:
        case kPcBuyRemark:
        case kPcExitDate:
        case kPcEnterDate:
        case kPcNumber:
        case kPcStatus: return true;
        case kPcBuyPrice:
        case kPcEnterRate: return status == kStatusLong || status == kStatusClosed;
        case kPcSellPrice:
        case kPcExitRate: return status == kStatusShort || status == kStatusClosed;
        default: return false;
    }
}

void TPortfolioForm::PListCellsChanged(int ACol, int ARow) {
    if (ARow < 1) return;
    // A trade marked closed gets today as its exit date unless one was typed.
    if (ACol == kPcStatus && StatusOfText(PList->Cells(kPcStatus, ARow)) == kStatusClosed &&
        PList->Cells(kPcExitDate, ARow).empty())
        PList->SetCells(kPcExitDate, ARow, FormatDateTime(kShortDateFormat, Now()));
    // Saved after the exit date was filled in, so one save carries both the new status and the
    // date. The totals come last, once the row's own figures are renewed.
    SaveRow(ARow);
    RecalcRow(ARow);
    ShowTotals(false);
}

void TPortfolioForm::PListGetCellColor(int ACol, int ARow, CellColors& colors) {
    if (ARow < 1) return;
    const auto cell = [&](int col) -> const std::string& { return PList->Cells(col, ARow); };
    switch (ACol) {
        case kPcKey:
            colors.Background = clSlateBlue;
            colors.Text = clWhite;
            return;
        case kPcSeparator1:
        case kPcSeparator2:
        case kPcSeparator3:
        case kPcSeparator4: colors.Background = clBtnFace; return;
        case kPcSellRemark:
        case kPcBuyRemark:
        case kPcName: {
            const std::string search = SearchEdit->text().toStdString();
            // A match is marked only while the search button is down and at least two characters
            // are typed: "a" marks nothing, "ab" marks "cab". The comparison is by exact bytes, so
            // upper and lower case differ.
            if (SearchBut->Down() && SearchEdit->text().size() > 1 && cell(ACol).find(search) != std::string::npos)
                colors.Text = clNavy;
            return;
        }
        case kPcUpperLevel:
            if (IsLevelText(cell(ACol)))
                BandColors(UpperLevelBand(CellNumber(cell(kPcPrice)), CellNumber(cell(ACol))), colors, true);
            return;
        case kPcLowerLevel:
            if (IsLevelText(cell(ACol)))
                BandColors(LowerLevelBand(CellNumber(cell(kPcPrice)), CellNumber(cell(ACol))), colors, true);
            return;
        case kPcChange: BandColors(ChangeBand(CellNumber(cell(ACol))), colors, true); return;
        // Same bands as the change column, but the fill only: the profit's text keeps its own
        // colour even on red.
        case kPcProfitPercent: BandColors(ChangeBand(CellNumber(cell(ACol))), colors, false); return;
        case kPcQuote: colors.Text = clBlue; return;
        default: return;
    }
}

// Follows the same cases as PListGetCellColor. A change to the search test or the band rules in
// one belongs in the other too, or a cell gets the colour without the bold.
void TPortfolioForm::PListGetCellFont(int ACol, int ARow, QFont& font) {
    if (ARow < 1) return;
    const auto cell = [&](int col) -> const std::string& { return PList->Cells(col, ARow); };
    const double price = CellNumber(cell(kPcPrice));
    switch (ACol) {
        case kPcKey:
            font.setBold(true);
            font.setPointSize(font.pointSize() + 2);
            return;
        case kPcSellRemark:
        case kPcBuyRemark:
        case kPcName:
            if (SearchBut->Down() && SearchEdit->text().size() > 1 &&
                cell(ACol).find(SearchEdit->text().toStdString()) != std::string::npos)
                font.setBold(true);
            return;
        case kPcUpperLevel:
            if (IsLevelText(cell(ACol)) && StrongBand(UpperLevelBand(price, CellNumber(cell(ACol))))) font.setBold(true);
            return;
        case kPcLowerLevel:
            if (IsLevelText(cell(ACol)) && StrongBand(LowerLevelBand(price, CellNumber(cell(ACol))))) font.setBold(true);
            return;
        case kPcChange:
            if (StrongBand(ChangeBand(CellNumber(cell(ACol))))) font.setBold(true);
            return;
        // Qt accepts only point sizes above zero, hence the floor of 1.
        case kPcQuote: font.setPointSize(std::max(1, font.pointSize() - 1)); return;
        default: return;
    }
}

void TPortfolioForm::PListClickCell(int ACol, int ARow) {
    // The grid's current column wins; the clicked one serves when there is none (below 0).
    // SortTimerTimer returns to ClickedColumn, FinishTimerTimer to LoadColumn.
    ClickedColumn = LoadColumn = PList->Col() >= 0 ? PList->Col() : ACol;
    // The heading and rows without a record id in the key cell stop here and leave the previous
    // selection standing.
    if (!SelectGridRow(ARow)) return;
    // A filled quote cell works as a button, but only one quote is fetched at a time: a click
    // during a fetch is dropped, not queued.
    if (ACol == kPcQuote && !PList->Cells(kPcQuote, ARow).empty() && !RowQuoteRunning()) RequestRowQuote(ARow);
    // selectRow counts the model's rows, which leave out the heading: grid row 1 is model row 0.
    if (LockFixed_TB->Down() && (ACol == kPcKey || ACol == kPcName || ACol == kPcNumber)) PList->selectRow(ARow - 1);
}

void TPortfolioForm::PListRightClickCell(int, int ARow) { SelectGridRow(ARow); }

// Fills SelectedRow, from which the popup commands take their number, price and row. On false
// nothing in it has changed, so a caller must not take it for the row it asked about.
bool TPortfolioForm::SelectGridRow(int row) {
    if (row < 1) return false;
    const std::string& key = PList->Cells(kPcKey, row);
    if (!HasKeyId(key)) return false;
    // A number cell that holds no number becomes 0, which the chart commands take as no security.
    // The closing true marks the row as held; popup_DeleteClick does nothing without it.
    SelectedRow = {KeyId(key), StrToIntDef(PList->Cells(kPcNumber, row), 0), PList->Cells(kPcName, row),
                   CellNumber(PList->Cells(kPcPrice, row)), row, PList->RowTag(row), true};
    ShowRowPopupItems(true);
    return true;
}

void TPortfolioForm::PListDblClickCell(int ACol, int ARow) {
    if (ARow < 1 || RowQuoteRunning()) return;
    SaveGridLayout();
    PListRightClickCell(ACol, ARow);
    // Read from the row itself, not from SelectedRow: the selection may have refused this row and
    // still hold the number of an earlier one.
    const std::int32_t number = StrToIntDef(PList->Cells(kPcNumber, ARow), 0);
    if (number != 0 && PortfolioHooks.OpenChart) PortfolioHooks.OpenChart(number, 0, 0);
}

bool TPortfolioForm::PListKeyDown(const QKeyEvent& key) {
    // Copying is Ctrl+C: a bare letter is the first letter of what the trader types
    // into the cell (a remark's "cover").
    if (!key.matches(QKeySequence::Copy) || PList->CellEditorOpen()) return false;
    PList->CopySelectionToClipboard();
    return true;
}

// Called before the grid sorts, so what must follow the sort is left to SortTimer. The order flips
// between 12 and 21 at each click; another column is first set to 21, so its first click gives 12
// and its second 21.
bool TPortfolioForm::PListCanSort(int ACol) {
    SortTimer.start();
    if (ACol != SortColumn) SortOrder = 21;
    SortColumn = ACol;
    SortOrder = SortOrder == 12 ? 21 : 12;
    return true;
}

void TPortfolioForm::SortTimerTimer() {
    // Stopped first so that one sort is followed up once; the next PListCanSort starts it again.
    SortTimer.stop();
    // The row is held at or below the first data row, since with no current row the heading would
    // be chosen.
    PList->SetCurrentCell(ClickedColumn, std::max(PList->Row(), PList->FixedRows()));
    SaveGridLayout();
}

void TPortfolioForm::PListEndColumnSize(int) { SaveGridLayout(); }

// The top row in view is noted at each mouse event, so that Refresh_TBClick can scroll back to it
// after sorting.
void TPortfolioForm::PListMouseDown() { SavedGridRow = PList->TopRow(); }
void TPortfolioForm::PListMouseUp() { SavedGridRow = PList->TopRow(); }
void TPortfolioForm::PListMouseMove() { SavedGridRow = PList->TopRow(); }

// ---- Pages ----

void TPortfolioForm::ShowPage(int index) {
    switch (index) {
        case 0: TabSheet1Show(); break;
        case 1: TabSheet2Show(); break;
        case 2: TabSheet3Show(); break;
        case 3: TabSheet4Show(); break;
        default: break;
    }
}

namespace {

void EnableButtons(std::initializer_list<TTransparentButton*> all, std::initializer_list<TTransparentButton*> on) {
    // Sets each button both ways, so nothing is left over from the page shown before.
    for (TTransparentButton* b : all) b->setEnabled(std::find(on.begin(), on.end(), b) != on.end());
}

}  // namespace

void TPortfolioForm::TabSheet1Show() {
    // This flag also steers other code: the popup's copy and move take the row from this grid or
    // from the other lists by it, and FinishTimerTimer refreshes only while it is false.
    OtherListsShown = false;
    ResetOtherLists();
    EnableButtons({Del_TB, Copy_TB, Print_TB, Refresh_TB, Excel_TB, Rename_TB},
                  {Del_TB, Copy_TB, Print_TB, Refresh_TB, Excel_TB, Rename_TB});
    SearchPanel->show();
    AddNrPanel->show();
    PagePopupItems(0);
}

void TPortfolioForm::TabSheet2Show() {
    OtherListsShown = false;
    EnableButtons({Del_TB, Copy_TB, Print_TB, Refresh_TB, Excel_TB, Rename_TB},
                  {Del_TB, Copy_TB, Print_TB, Refresh_TB, Excel_TB, Rename_TB});
    SearchPanel->hide();
    AddNrPanel->hide();
}

void TPortfolioForm::TabSheet3Show() {
    OtherListsShown = true;
    EnableButtons({Del_TB, Copy_TB, Print_TB, Refresh_TB, Excel_TB, Rename_TB}, {Print_TB, Refresh_TB, Excel_TB});
    SearchPanel->hide();
    AddNrPanel->hide();
    PagePopupItems(2);
}

void TPortfolioForm::TabSheet4Show() {
    OtherListsShown = true;
    EnableButtons({Del_TB, Copy_TB, Print_TB, Refresh_TB, Excel_TB, Rename_TB}, {});
    SearchPanel->hide();
    AddNrPanel->hide();
    // Ticks every list each time the page is shown, so earlier unticking does not last.
    SelectAllButClick();
}

void TPortfolioForm::SelectAllButClick() {
    for (int i = 0; i < PortfoliosComboBox->count(); ++i) PortfoliosComboBox->item(i)->setCheckState(Qt::Checked);
}

void TPortfolioForm::CancelAllButClick() {
    for (int i = 0; i < PortfoliosComboBox->count(); ++i) PortfoliosComboBox->item(i)->setCheckState(Qt::Unchecked);
}

// ---- Search, filter, adding, font ----

void TPortfolioForm::SearchButClick() {
    SearchBut->SetDown(!SearchBut->Down());
    Refresh_TBClick();
}

// Editing the text releases the button, which ends the marking until the search is pressed again.
void TPortfolioForm::SearchEditChange() { SearchBut->SetDown(false); }

void TPortfolioForm::FilterButClick() {
    FilterBut->SetDown(!FilterBut->Down());
    LoadList();
}

void TPortfolioForm::HebNameComboClick() { AddMode = 1; }
void TPortfolioForm::SymbolComboClick() { AddMode = 2; }

void TPortfolioForm::HebNameComboKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    // Set before the call, because AddNrButClick chooses between name (1) and symbol (2) by it.
    AddMode = 1;
    AddNrButClick();
}

void TPortfolioForm::SymbolComboKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    AddMode = 2;
    AddNrButClick();
}

void TPortfolioForm::AddNrButClick() {
    // No list chosen: there is nothing to add to.
    const std::string list = ListComboBox->currentText().toStdString();
    if (list.empty()) return;
    SecurityRecord security{};
    if (AddMode == 1) security = FindSecurity(HebNameCombo->currentText().toStdString(), 0, 0, {}, 0);
    if (AddMode == 2) security = FindSecurity({}, 0, 0, SymbolCombo->currentText().toStdString(), 0);
    PortfolioRecord entry{};
    entry.TheNrNum = security.Number;
    entry.TheStatus = kStatusLong;
    entry.Enter_Date.set(FormatDateTime(kShortDateFormat, Now()));
    entry.TheMainSug = security.Group;
    entry.TheSubSug = security.Subtype;
    entry.QopSug = security.Class;
    WatchListEntry = entry;
    AddToWatchList(list, WatchListAddMode::Append, WatchListEntry, 1, true);
    // The list comes back with its columns as the user sees them now (widened to
    // the rows that came into view, or dragged): saved for the layout's place and
    // sort, and shown again as they are at the end of the load, since read back
    // from the layout file some would change (the key column's names cut at the
    // file's cap, the separators widened).
    SaveGridLayout();
    widthsBeforeAdd_.clear();
    for (int col = 0; col < PList->ColCount(); ++col) widthsBeforeAdd_.push_back(PList->ColWidths(col));
    LoadList();
    // When no load started, no FinishTimerTimer will use these widths up; kept, they would be
    // forced on the grid at the end of some later load.
    if (!RowsLoading) widthsBeforeAdd_.clear();
}

void TPortfolioForm::SizePlusButClick() {
    ++gridFontDelta_;
    for (StringGrid* grid : {PList, OList}) {
        QFont font = grid->font();
        font.setPointSize(font.pointSize() + 1);
        grid->setFont(font);
        grid->SetDefaultRowHeight(grid->DefaultRowHeight() + 2);
    }
}

void TPortfolioForm::SizeMinusButClick() {
    --gridFontDelta_;
    for (StringGrid* grid : {PList, OList}) {
        QFont font = grid->font();
        font.setPointSize(std::max(1, font.pointSize() - 1));
        grid->setFont(font);
        grid->SetDefaultRowHeight(grid->DefaultRowHeight() - 2);
    }
}

// ---- End of a load, list box and filters, refresh ----

void TPortfolioForm::FinishTimerTimer() {
    FinishTimer.stop();
    // Must come before the widths are put back: the refresh reads the layout file, whose widths
    // would overwrite them. While this load still holds LoadInProgress, the refresh also skips the
    // prices.
    if (!OtherListsShown) Refresh_TBClick();
    if (!widthsBeforeAdd_.empty()) {
        for (int col = 0; col < PList->ColCount() && col < static_cast<int>(widthsBeforeAdd_.size()); ++col)
            PList->SetColWidths(col, widthsBeforeAdd_[static_cast<std::size_t>(col)]);
        widthsBeforeAdd_.clear();
        // Saved again, since the refresh above stored the layout before these widths were back.
        SaveGridLayout();
    }
    // (the layout follows the grid by itself) 4.
    PList->SetLeftCol(OpeningLeftCol());
    // LoadColumn is the current column too, on the current row (else the top one in
    // view), so that the grid shows where the keys go when it takes the focus.
    const int row = PList->Row() >= PList->FixedRows() ? PList->Row() : PList->TopRow();
    // The model counts without the fixed rows and columns: with one fixed row, grid row 3 is index
    // 2. In an empty grid the index is not valid and the current cell is left alone.
    const QModelIndex current = PList->model()->index(row - PList->FixedRows(), LoadColumn - PList->FixedCols());
    if (current.isValid()) PList->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    LoadInProgress.ClearIfHeldBy(currentJob_);
    ListComboBox->setEnabled(true);
    RowsLoading = false;
    PList->show();
    if (PageControl1->currentWidget() == TabSheet1) PList->setFocus();
}

void TPortfolioForm::ListComboBoxChange() {
    // Hidden while the rows change; FinishTimerTimer shows it again when the load ends.
    PList->hide();
    LoadList();
    PageControl1->setCurrentWidget(TabSheet1);
    // A load that did not start leaves the grid as it was, in view.
    if (!RowsLoading) PList->show();
}

// Saved as the box opens, while the list being left is still the chosen one.
void TPortfolioForm::ListComboBoxDropDown() { SaveGridLayout(); }
void TPortfolioForm::PortfolioFilterCOmboChange() { LoadList(); }
void TPortfolioForm::PortfolioDatesCOmboChange() { LoadList(); }

void TPortfolioForm::Refresh_TBClick() {
    // Rows are saved first, so that what stands in the cells is stored before prices and sorting
    // touch the grid.
    for (int row = 1; row < PList->RowCount(); ++row) SaveRow(row);
    // Below 0 the grid has no sorted column, and the last known one is kept.
    if (PList->SortColumn() >= 0) SortColumn = PList->SortColumn();
    if (!ListComboBox->currentText().isEmpty() && !LoadInProgress.IsSet()) {
        RunOrLog("RefreshPrices", [this] { RefreshPrices(1); });
    }
    LoadGridLayout();
    // A failed sort is logged and the steps after it still run.
    RunOrLog("SortByColumn", [this] { PList->SortByColumn(SortColumn, PList->SortDir()); });
    // Sorting can move the view, so the place is restored after it, not before.
    PList->SetTopRow(SavedGridRow);
    SaveGridLayout();
}

void TPortfolioForm::ConfToolBarClick() {
    // The menu wants screen coordinates; the point lies 100 pixels right of and below the
    // toolbar's corner.
    PopupMenu2->popup(ConfToolBar->mapToGlobal(QPoint(100, 100)));
}

}  // namespace kvt
