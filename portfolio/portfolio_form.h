#pragma once
// The watch-list and portfolio window ("מסך התיק האישי"): an MDI child of the main
// window, at most one at a time (PortfolioWindowOpen). It shows one list file of
// "Wlist/Portfolio2010/" in the grid PList, a row per record, with prices, levels,
// values and profit; a summary page with commissions, taxes and the holdings pie;
// the other lists and the import/export page. A list is loaded by the worker
// PortfolioTr; edits of the grid are written back to the file at once.
//
// The window's members are spread over the files of portfolio/ that define
// TPortfolioForm members: portfolio_form*.cpp (life, building, grid, layout,
// summary and the list commands), one file per page of the window (site_sync_form,
// fund_holdings_form, statement_import_form, other_lists_form) and
// portfolio_row_quote.cpp (a row's own quote). The plain computations are in
// portfolio_rows, portfolio_totals, portfolio_load and grid_layout_file.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/master_table.h"
#include "database/watch_list.h"
#include "platform/sys/tcolor.h"
#include "platform/ui/reading_order.h"
#include "platform/ui/string_grid.h"
#include "portfolio/portfolio_rows.h"
#include "portfolio/portfolio_totals.h"

class QAction;
class QCloseEvent;
class QComboBox;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabWidget;

namespace kvt {

class TTransparentButton;
struct PortfolioJob;

class TPortfolioForm : public ReadingOrderForm {
public:
    explicit TPortfolioForm(QWidget* parent = nullptr);
    ~TPortfolioForm() override;

    // ---- Life ----
    void FormCreate();
    void FormActivate();
    // Saves the layout and clears PortfolioWindowOpen (the window is then freed).
    void FormClose();

    // ---- Choosing and loading a list ----
    // A full file name of the list folder, or "" for the pending or selected list.
    void LoadList(const std::string& fileName = {});
    void ShowSelectedPortfolio();
    void FillListCombos();
    // Refreshes prices, events, levels and quote marks of every row, then the summary.
    void RefreshPrices(std::uint8_t showTime);
    // The list's records by id; a record with IdCode 0 when none has it.
    PortfolioRecord FindListRecord(std::int32_t id) const;
    // Overwrites the record at position when it has the record's id, else the record
    // with the same id and number; nothing when none matches.
    void StoreListRecord(const PortfolioRecord& record, std::optional<std::size_t> position = std::nullopt);
    // The position in ListRecords (and the list file) of a row's own record: the one
    // the load gave the row while it still holds the row's id (a list may hold an
    // id twice), else the first with the row's id; nullopt when none has it.
    std::optional<std::size_t> RowRecordPosition(int row) const;
    // The row's own record; a record with IdCode 0 when there is none.
    PortfolioRecord RowStoredRecord(int row) const;
    // The row's own record, whole, with its position: what a command on the row
    // names it by (the list may have changed since it was read).
    ListRecordKey RowRecordKey(int row) const;

    // ---- Rows and figures ----
    void RecalcRow(int row);
    void SaveRow(int row);
    void ShowTotals(bool withTax);
    void LoadTaxSettings();
    void SaveDefsButClick();
    void TaxComButClick();
    void PieCalcButClick();
    void DrawHoldingsPie();
    void DrawPieSlice(double start, double end, int label, const std::string& name);

    // ---- Worker hand-offs (GUI thread; a job that is not the window's latest is dropped) ----
    void FillRows(std::uint64_t job, std::vector<PortfolioRow> rows, std::vector<std::size_t> positions);
    void ShowRows(std::uint64_t job, std::vector<PortfolioRecord> records);
    void PortfolioThreadDone(const PortfolioJob& job);
    void SendToSiteDone(const PortfolioJob& job);
    void LoadFromSiteDone(const PortfolioJob& job);
    // The job of the window's latest run, 0 before any.
    std::uint64_t CurrentJob() const { return currentJob_; }

    // ---- Grid events (grid coordinates; row 0 is the title row) ----
    void PListGetAlignment(int ACol, int ARow, Qt::Alignment& alignment);
    void PListGetEditorType(int ACol, int ARow, GridEditor& editor, std::vector<std::string>& items);
    bool PListCanEditCell(int ACol, int ARow);
    void PListCellsChanged(int ACol, int ARow);
    void PListGetCellColor(int ACol, int ARow, CellColors& colors);
    void PListGetCellFont(int ACol, int ARow, QFont& font);
    void PListClickCell(int ACol, int ARow);
    void PListRightClickCell(int ACol, int ARow);
    void PListDblClickCell(int ACol, int ARow);
    // True when the key was taken.
    bool PListKeyDown(const QKeyEvent& key);
    bool PListCanSort(int ACol);
    void PListEndColumnSize(int ACol);
    void SortTimerTimer();
    void PListMouseDown();
    void PListMouseUp();
    void PListMouseMove();

    // ---- Pages, search, filters, adding ----
    void TabSheet1Show();
    void TabSheet2Show();
    void TabSheet3Show();
    void TabSheet4Show();
    void SelectAllButClick();
    void CancelAllButClick();
    void SearchButClick();
    void FilterButClick();
    void SearchEditChange();
    void HebNameComboClick();
    void SymbolComboClick();
    void HebNameComboKeyDown(int key);
    void SymbolComboKeyDown(int key);
    void AddNrButClick();
    void SizePlusButClick();
    void SizeMinusButClick();

    // ---- Layout file and column menu ----
    void SaveGridLayout();
    void LoadGridLayout();
    // The first column the grid shows as a load ends: the one the list's layout
    // keeps (LoadColumn), or the grid's end, where it is read from, for a place
    // among the columns read first, so that the status shows whole.
    int OpeningLeftCol() const;
    // One handler for the 23 column items: the column of the item clicked.
    void PU_Col_PlaceClick(int column);
    void PU_Col_exportClick();
    void AutoAlign_TBClick();
    void FinishTimerTimer();
    void ListComboBoxChange();
    void ListComboBoxDropDown();
    void PortfolioFilterCOmboChange();
    void PortfolioDatesCOmboChange();
    void Refresh_TBClick();

    // ---- Toolbar and row popup (portfolio_form_commands*.cpp); the site menu, the
    // row quote and the other lists are entry points named in portfolio_form_grid.cpp ----
    void Print_TBClick();
    void Del_TBClick();
    void Excel_TBClick();
    void Copy_TBClick();
    void Rename_TBClick();
    void LockFixed_TBClick();
    void ProfitZeroButClick();
    void StopTakeButClick();
    void ConfToolBarClick();
    void BwButClick();
    void ShowRowPopupItems(bool rowClicked);
    // A click on a data row: the row becomes SelectedRow and the row items show; false off a row.
    bool SelectGridRow(int row);
    void PagePopupItems(int page);
    void RequestRowQuote(int row);
    // The row quote's completion: stores the reply under the security asked for and
    // writes the row that holds the record id, and still that security, now.
    void ShowRowQuote(std::int32_t recordId, const SecurityRecord& security, const std::string& requestUrl,
                      const std::string& reply);
    // The row popup's real-time and calculator items (for SelectedRow).
    void popup_RealTimeClick();
    void popup_CalcClick();
    void ShowOtherList();
    void ResetOtherLists();

    // ---- Row popup and list commands (portfolio_form_commands*.cpp) ----
    // Row popup items on a row of PList; the row is SelectedRow's, found again by its id.
    void popup_ChartSignedClick();
    void popup_ChartStopTpClick();
    void popup_ChartLineClick();
    void popup_StopClick();
    void popup_targetClick();
    void popup_ChartClick();
    void popup_InDayChartClick();
    void popup_DeleteClick();
    void popup_ToPortfolioClick();
    void popup_ToPortfolioMoveClick();
    // Ticked rows, every row, every list.
    void popup_DelPapersClick();
    void popup_CopyPapersClick();
    void popup_MovePapersClick();
    void PSelectAllButClick();
    void popup_AlertsToPortfoliosClick();
    void popup_AllAlertsToPortfoliosClick();
    void AddMoneyButClick();
    void calcPL_bycurrent_CBClick();
    void SmsButClick();
    // List file maintenance (the import and export page and the message line).
    void TransparentButton1Click();
    void TransparentButton2Click();
    void CreatePortfolioButClick();
    void MsgLabelClick();
    // The row's page on the site.
    void popup_BrenvikClick();
    // The row's foreign-quote page on the secure site (foreign securities only).
    void popup_YahooClick();
    // The row's fund holdings on the other-lists page.
    void popup_FundCompoClick();
    // Every security of the other list shown into a chosen list.
    void popup_AddAllPapersClick();
    // The copy of the selected row of the other-lists grid into a list: a fresh watch
    // record of the security (by SelectedRow's number, else SelectedSymbol).
    void CopyOtherListRow(const std::string& list);
    // The print title of the other list shown.
    std::string OtherListPrintTitle() const;

    // ---- State (GUI thread) ----
    std::vector<PortfolioRecord> ListRecords;
    std::string ListFileName;  // full name of the shown list file
    std::string ListName;      // its name in the list folder
    int ListRowCount = 0;
    bool RowsLoading = false;
    bool DayCacheFresh = false;
    std::uint8_t AddMode = 0;  // 1 by name, 2 by symbol, 0 not chosen
    bool OtherListsShown = false;
    struct SelectedRowInfo {
        std::int32_t Id = 0;  // 0 also for a record without an id
        std::int32_t Number = 0;
        std::string Name;
        double Price = 0;
        int Row = 0;
        std::int64_t Tag = -1;  // the row's tag: its record's position in the list read
        bool Held = false;      // a row of a record was chosen
    } SelectedRow;
    int ClickedColumn = 0;
    int LoadColumn = kPcStatus;
    int SortColumn = 25;
    int SortOrder = 21;  // 12 ascending, 21 descending
    int SavedGridRow = 1;
    bool FirstLoad = false;
    bool LayoutLoading = false;
    TaxSettings Taxes{};
    // "חישובי רווח/הפסד לפי מחיר נוכחי" (the list commands' menu item).
    bool CalcPlByCurrent = false;
    // A failed row quote may be asked once more.
    std::uint8_t RowQuoteRetry = 1;

    // ---- Timers ----
    QTimer SortTimer;
    QTimer FinishTimer;

    // ---- Controls ----
    QLabel* UpdateTimeLabel = nullptr;
    QLabel* MsgLabel = nullptr;
    QWidget* ToolBar1 = nullptr;
    TTransparentButton* LockFixed_TB = nullptr;
    TTransparentButton* AutoAlign_TB = nullptr;
    TTransparentButton* Print_TB = nullptr;
    TTransparentButton* Del_TB = nullptr;
    TTransparentButton* Excel_TB = nullptr;
    TTransparentButton* Copy_TB = nullptr;
    TTransparentButton* Rename_TB = nullptr;
    TTransparentButton* Refresh_TB = nullptr;
    TTransparentButton* ProfitZeroBut = nullptr;
    TTransparentButton* StopTakeBut = nullptr;
    TTransparentButton* ConfToolBar = nullptr;
    QLabel* ListComboCaption = nullptr;
    QComboBox* ListComboBox = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    StringGrid* PList = nullptr;
    StringGrid* OList = nullptr;
    QWidget* SearchPanel = nullptr;
    TTransparentButton* SearchBut = nullptr;
    TTransparentButton* FilterBut = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QComboBox* PortfolioFilterCOmbo = nullptr;
    QComboBox* PortfolioDatesCOmbo = nullptr;
    QWidget* AddNrPanel = nullptr;
    TTransparentButton* AddNrBut = nullptr;
    QComboBox* HebNameCombo = nullptr;
    QComboBox* SymbolCombo = nullptr;
    TTransparentButton* SizePlusBut = nullptr;
    TTransparentButton* SizeMinusBut = nullptr;
    std::array<QLabel*, 5> LegendLabels{};  // StaticText4 ... StaticText7 and the middle one
    QLabel* P_totalCost_Label = nullptr;
    QLabel* P_CurrentValue_Label = nullptr;
    QLabel* P_PLTotal_Label = nullptr;
    QLabel* P_PLDaily_Label = nullptr;
    QLabel* P_Yield_Label = nullptr;
    QLabel* P_totalRisk_Label = nullptr;
    QLabel* NumOfPapers_Label = nullptr;
    TTransparentButton* BwBut = nullptr;
    // The summary page: the eighteen labels in the order of PortfolioTotals.
    std::array<QLabel*, 18> SumLabels{};
    std::array<QLineEdit*, kTaxSettingCount> TaxEdits{};  // Com1Edit ... Com6Edit, Tax1Edit ... Tax6Edit
    TTransparentButton* SaveDefsBut = nullptr;
    TTransparentButton* TaxComBut = nullptr;
    TTransparentButton* PieCalcBut = nullptr;
    QLabel* PImageLabel = nullptr;
    QImage PImage;
    std::array<QLabel*, 11> PLabels{};  // PLabel1 ... PLabel10 (slot 0 unused)
    QListWidget* PortfoliosComboBox = nullptr;
    TTransparentButton* SelectAllBut = nullptr;
    TTransparentButton* CancelAllBut = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* PU_Col_export = nullptr;
    // The column items by grid column (null for the key column and the separators).
    std::array<QAction*, kPortfolioColumns> ColumnItems{};
    // The row popup of PList (and of OList) and its items.
    QMenu* PopupMenu1 = nullptr;
    QAction* popup_ChartSigned = nullptr;
    QAction* popup_ChartStopTp = nullptr;
    QAction* popup_ChartLine = nullptr;
    QAction* popup_Stop = nullptr;
    QAction* popup_target = nullptr;
    QAction* popup_Chart = nullptr;
    QAction* popup_InDayChart = nullptr;
    QAction* popup_Delete = nullptr;
    QAction* popup_ToPortfolio = nullptr;
    QAction* popup_ToPortfolioMove = nullptr;
    QAction* popup_AlertsToPortfolios = nullptr;
    QAction* popup_RealTime = nullptr;
    QAction* popup_Brenvik = nullptr;
    QAction* popup_Yahoo = nullptr;
    QAction* popup_Calc = nullptr;
    QAction* popup_FundCompo = nullptr;
    QAction* popup_DelPapers = nullptr;
    QAction* popup_CopyPapers = nullptr;
    QAction* popup_MovePapers = nullptr;
    QAction* popup_AddAllPapers = nullptr;
    QAction* calcPL_bycurrent_CB = nullptr;
    QAction* popup_AllAlertsToPortfolios = nullptr;
    TTransparentButton* PSelectAllBut = nullptr;
    TTransparentButton* AddMoneyBut = nullptr;
    TTransparentButton* SmsBut = nullptr;
    TTransparentButton* TransparentButton1 = nullptr;
    TTransparentButton* TransparentButton2 = nullptr;
    QPlainTextEdit* CreatePortfolioRichEdit = nullptr;
    QLineEdit* CreatePortfolioNameEdit = nullptr;
    TTransparentButton* CreatePortfolioBut = nullptr;

    // ---- The site and backups, fund holdings, statement import (site_sync_form.cpp,
    //      fund_holdings_form.cpp, statement_import_form.cpp) ----
    void BuildTransferControls();
    void BuildFundControls();
    void BuildCsvImportControls();
    // Which lists a site job sends: "ALL", one list's name, or empty (the ticked ones).
    std::string SendTarget;
    void BackupSiteButClick();
    void TransparentButton4Click();
    void Web_Opt1Click();
    void Web_Opt2Click();
    void Web_Opt3Click();
    void Web_Opt4Click();
    void Web_Opt5Click();
    void BackupButClick();
    void BackupLocalButClick();
    void RestoreLocalButClick();
    void FundComp_ButClick();
    // The holdings file downloaded: the grid filled from it.
    void FundHoldingsDone(const PortfolioJob& job);
    void Import_Csv_ButClick();
    void MAGNAButClick();
    void KvtButClick();
    void Button1Click();
    void Import_Csv_DoItButClick();
    // ---- The other-lists page (other_lists_form.cpp) ----
    void BuildOtherListsControls();
    void ModeGeneralButClick();
    void ModeStocksButClick();
    void ModeBondsButClick();
    void ModeFundsButClick();
    void ModeHulButClick();
    void FillOtherListsCombo(char mode);
    void OthersListsComboBoxChange();
    void OptionsListsCombo1Click();
    void OptionsListsCombo2Click();
    void OptionsListsCombo3Click();
    void OptionsListsCombo4Click();
    void ArbiListsButClick();
    void FillMarketList();
    void FillArbitrageList();
    void FillOptionList(char letter);
    void OListClickCell(int ACol, int ARow);
    void OListDblClickCell(int ACol, int ARow);
    void OListMouseDown();
    void OListMouseMove();
    void OListGetAlignment(int ACol, int ARow, Qt::Alignment& alignment);
    void OListGetCellColor(int ACol, int ARow, CellColors& colors);
    void OListGetCellFont(int ACol, int ARow, QFont& font);
    char OtherListsMode = 'G';
    int OtherListCodeColumn = 7;
    int OtherListNameColumn = 6;
    std::string OptionListTitle;
    int OtherListRow = 1;
    int OtherListTopRow = 1;
    std::array<TTransparentButton*, 5> ModeButtons{};  // ModeGeneralBut ... ModeHulBut
    QComboBox* OthersListsComboBox = nullptr;
    std::array<TTransparentButton*, 4> OptionsListsCombo{};  // OptionsListsCombo1 ... 4
    TTransparentButton* ArbiListsBut = nullptr;
    // The security the row popup acts on; its symbol when it has no number.
    std::string SelectedSymbol;
    std::uint8_t OtherListKind = 0;  // 0 none, 1 options, 2 arbitrage, 3 market, 4 fund holdings
    QMenu* BWPopUp = nullptr;
    std::array<QAction*, 6> Web_Opt{};  // Web_Opt1 ... Web_Opt5 (slot 0 unused)
    TTransparentButton* BackupSiteBut = nullptr;
    TTransparentButton* TransparentButton4 = nullptr;
    TTransparentButton* BackupBut = nullptr;
    TTransparentButton* BackupLocalBut = nullptr;
    TTransparentButton* RestoreLocalBut = nullptr;
    QLineEdit* FundComp_Edit = nullptr;
    TTransparentButton* FundComp_But = nullptr;
    QLabel* FundLastUpdate = nullptr;
    QLabel* FundTotalPerc = nullptr;
    QLabel* FundDailyChg = nullptr;
    QLabel* FundComp_Name = nullptr;
    QLineEdit* Import_Csv_Edit = nullptr;
    QLineEdit* Import_Csv_Title_Edit = nullptr;
    QComboBox* Seperator_Combo = nullptr;
    // The eleven field-number edits in CsvImportField order, then the list name.
    std::array<QLineEdit*, 11> Import_Csv_Field_Edits{};
    QLineEdit* Import_Csv_PortfolioName_Edit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildListPage();
    void BuildSummaryPage();
    void ConnectGrid();
    // The security of a row by the number of column 26 (the cleared record when none).
    SecurityRecord RowSecurity(int row) const;
    PortfolioRow RowCells(int row) const;
    void SetRowCells(int row, const PortfolioRow& cells);
    void PutTotals(const PortfolioTotals& totals);
    void ShowPage(int index);
    // The layout file of the list the list box shows; nullopt when none is chosen.
    std::optional<std::string> ShownLayoutFile() const;
    // The list commands' helpers (portfolio_form_commands*.cpp).
    void BuildCommandControls();
    // The record a row is written back as, with the row's own record as read (a
    // record with IdCode 0 when the list held none of the row's id); nullopt when the
    // row has nothing to write (no id or number, or equal to its stored record). Its
    // level cells may be rewritten.
    struct RowToSave {
        PortfolioRecord Record{};
        ListRecordKey Row;
    };
    std::optional<RowToSave> RowRecordToSave(int row);
    // Writes the rows back in one rewrite of the list file.
    void SaveRows(const std::vector<int>& rows);
    // The data rows whose tick box is set, and every data row with an id.
    std::vector<int> TickedRows() const;
    std::vector<int> DataRows() const;
    // SelectedRow's row, found again by its id and tag, or by its id alone where one
    // row holds it (0 when it is gone).
    int SelectedGridRow() const;
    // Copies the shown list to "Wlist/Backup/"; false (the message shown) when it failed.
    bool BackupShownList();
    // Appends the row's record to the list; the new id, 0 when nothing was written.
    std::int32_t CopyRowToList(int row, const std::string& list);
    // The list the user picks in the save dialog of the list folder; nullopt when the
    // dialog is cancelled or the file is not a list there (the reason shown).
    static std::optional<std::string> AskTargetList();
    // Ticked rows into a chosen list; the move deletes each one the list took.
    void CopyTickedRows(bool move);
    // Both alert levels of a row into every list holding its security.
    void CopyRowAlerts(int row);

    std::uint64_t currentJob_ = 0;
    std::uint64_t fundJob_ = 0;  // the latest fund-holdings run
    int rowsFilled_ = 0;        // rows the current load has handed over
    bool rowsShown_ = false;    // the current load reached ShowRows
    int gridFontDelta_ = 0;
    // The column widths shown when a security was added, which the list shows again
    // when it has loaded with it; empty when no such load is under way.
    std::vector<int> widthsBeforeAdd_;
};

}  // namespace kvt
