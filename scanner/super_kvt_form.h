#pragma once
// The scanner window: the criteria pages built from the table of controls, the
// daily/weekly/monthly scan through the engine, the result grid and its commands,
// the events-database download, the buy/sell areas scan, and the intraday page's
// controls. Handlers are named as the window's events; tests call them directly.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sys/date_time.h"
#include "platform/ui/background_task.h"
#include "platform/ui/string_grid.h"
#include "scanner/day_event_cache.h"
#include "scanner/scan_criteria.h"
#include "scanner/scan_result_table.h"
#include "scanner/scan_tables.h"
#include "platform/ui/reading_order.h"

namespace kvt {

class TTransparentButton;

// The window's state that other windows read and set too, kept program-wide.
inline std::uint8_t ScanGridMode = 0;     // 0 event rows, 3 buy/sell areas
inline std::uint8_t ScanSectorMode = 0;   // 0 groups and lists; 2, 5, 6, 9 sectors
inline TDateTime EventsFileTime = 0;      // last-write time of the checked events file
// An events download of this run whose set came no fresher than three hours: the
// set it found (its day, its page and its file's time) and when it asked. The
// stale-data offer waits three hours from then for that set.
struct EventsSetCheck {
    TDateTime Day = 0;
    bool Intraday = false;
    TDateTime FileTime = 0;
    TDateTime CheckedAt = 0;  // 0: none
};
inline EventsSetCheck LastEventsSetCheck;
inline std::int32_t SelectedScanSecurity = 0;
inline std::int32_t SelectedScanRow = 0;
inline std::int32_t ScanClickedColumn = 0;

class TSuperKvtForm : public ReadingOrderForm {
public:
    explicit TSuperKvtForm(QWidget* parent = nullptr);
    ~TSuperKvtForm() override;

    // ---- Set-up and status ----
    void FormCreate();
    void Check_DB_Exists(std::uint8_t IntradayMode);
    // The day whose events Check_DB_Exists checks: today's on the intraday page.
    TDateTime EventsDbDay(std::uint8_t IntradayMode) const;
    void FormClose();
    void DatePickerCloseUp();
    void TabSheetRegularScannerShow();
    void TabSheetIndayScannerShow();
    void Label2DblClick();

    // ---- Scans ----
    void Run_The_Scan(std::uint8_t Flag);
    void SrikaBut1Click();
    void SrikaBut2Click();
    void SrikaBut4Click();
    void SrikaBut6Click();
    void SrikaBut7Click();
    void SrikaBut8Click();
    void BondsButClick();
    void FundsButClick();
    void JcsButClick();
    void RunShortEventsScan();
    void SectorsIsrClick();
    void SectorsBondsClick();
    void SectorsUsClick();
    void SectorsFundsClick();
    void PortfolioListBoxClick();
    void AreasButClick();
    void ScanAreaFile(const std::string& groupName);
    // Runs the events download on the window's worker behind the waiting box; the
    // labels and the database check follow when it is done, then `then` (the scan
    // that asked for fresh events). While a download runs, `then` waits for it; a
    // refused date runs it at once.
    void DownloadButClick(std::function<void()> then = {});
    // Handlers the window binds and that do nothing.
    void DistanceFar_YearEditEnter() {}
    void TabSheetRegularScannerEnter() {}
    void TabSheet3Enter() {}
    void TabSheet4Enter() {}
    void TabSheet1Enter() {}
    // The saved scan settings (saved_scans.cpp) and the reset (criteria_reset.cpp).
    void TzuraSaveButClick();
    void TzuraLoadButClick();
    // Loads a saved scan file into the panel; a missing file changes nothing.
    void TzuraLoad(const std::string& path);
    // Applies one line; false for a damaged line, which ends the load.
    bool ApplyTzuraLine(const std::string& line);
    void ClearAllButClick();
    // The intraday scan (super_kvt_form_intraday.cpp).
    void Scn_ButClick();
    void Run_Inday_Scan();
    void Scn_Group1AllClick();
    void Scn_Group2AllClick();
    void Scn_ResultsClickCell(int col, int row);
    void Scn_ResultsDblClickCell(int col, int row);
    void PriceUp_EditClick();
    void PriceDown_EditClick();
    void PercUp_EditClick();
    void PercDown_EditClick();

    // ---- Result grid ----
    void ResultsListClickCell(int col, int row);
    void ResultsListDblClickCell(int col, int row);
    bool ResultsListCanEditCell(int col, int row) const { return col == 9 && row > 0; }
    void ResultsListCanSort(int col);
    void SortTimerTimer();
    void PopUpDrawChartClick();
    void PopUpSaveToListClick();
    void PopUpSaveToAlertsClick();
    void PopUpSaveTotalToListClick();
    void PopUpSaveSelectedToListClick();
    void ExportPuClick();
    void ExportPu1Click();
    void PrintPUClick();
    void SizePlusButClick();
    void SizeMinusButClick();

    // ---- The panel ----
    // The name -> value map the engine and the saved scans read.
    ScanPanelValues PanelValues() const;
    QCheckBox* CheckBox(const std::string& name) const;
    QComboBox* Combo(const std::string& name) const;
    QLineEdit* Edit(const std::string& name) const;
    QListWidget* CheckList(const std::string& name) const;
    TTransparentButton* SectorButton(const std::string& name) const;
    // Ticks (or unticks) the item of a check list.
    static void SetItemTicked(QListWidget* list, int index, bool ticked);
    static bool ItemTicked(const QListWidget* list, int index);
    // Refills PortfolioListBox from the watch-list folder.
    void FillPortfolioList();

    // The result table the grid shows, as the last scan left it.
    const ScanResultTable& Results() const { return results_; }
    const ScanTables& Tables() const { return tables_; }
    std::int32_t AreasCount() const { return areasCount_; }

    // ---- Controls ----
    QLabel* HelpLabel = nullptr;
    QLabel* LastUpdateLabel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* CounterLabel = nullptr;
    QLabel* TzuraLabel = nullptr;
    QDateEdit* DatePicker = nullptr;
    QPushButton* DownloadBut = nullptr;
    QTabWidget* PageControl = nullptr;       // the two scanner pages
    QWidget* TabSheetRegularScanner = nullptr;
    QWidget* TabSheetIndayScanner = nullptr;
    QTabWidget* CriteriaPages = nullptr;     // the pages of the daily scanner
    QPushButton* SrikaBut1 = nullptr;
    QPushButton* SrikaBut2 = nullptr;
    QPushButton* SrikaBut3 = nullptr;
    QPushButton* SrikaBut4 = nullptr;
    QPushButton* SrikaBut6 = nullptr;
    QPushButton* SrikaBut7 = nullptr;
    QPushButton* SrikaBut8 = nullptr;
    QPushButton* BondsBut = nullptr;
    QPushButton* FundsBut = nullptr;
    QPushButton* JcsBut = nullptr;
    QPushButton* AreasBut = nullptr;
    QPushButton* Scn_But = nullptr;
    QPushButton* TzuraSaveBut = nullptr;
    QPushButton* TzuraLoadBut = nullptr;
    QPushButton* ClearAllBut = nullptr;
    QPushButton* SizePlusBut = nullptr;
    QPushButton* SizeMinusBut = nullptr;
    TTransparentButton* SectorsIsr = nullptr;
    TTransparentButton* SectorsBonds = nullptr;
    TTransparentButton* SectorsUs = nullptr;
    TTransparentButton* SectorsFunds = nullptr;
    StringGrid* ResultsList = nullptr;
    StringGrid* Scn_Results = nullptr;
    QLabel* ScnIndayTotalLabel = nullptr;
    QMenu* NiyarPopUp = nullptr;
    QTimer SortTimer;
    // The three trend pictures (blank when a file is missing).
    QImage TrendUpPicture, TrendDownPicture, NoTrendPicture;
    // The events download off the GUI thread; closing the window cancels it.
    BackgroundTask EventsDownloadTask;
    // The day's event tables read ahead of the scan (when the window opens, its
    // date changes or new files came), so that the scan finds them ready.
    BackgroundTask DayTablesTask;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    // A page of criteria: its lines (BuildCriteriaBody), which scroll, over its scan
    // button, which does not.
    QWidget* BuildCriteriaPage(int page);
    QWidget* BuildCriteriaBody(int page);
    QWidget* BuildSelectionPage();
    QWidget* BuildIntradayPage();
    void WireIntradayPage();
    QWidget* BuildBottomBar();
    QWidget* BuildQuickFilterBar();
    QListWidget* AddCheckList(const std::string& name, QWidget* parent);
    // A check list as wide as its widest item with room for its scroll bar: no item
    // is cut and the list never scrolls sideways; as tall as its items, up to
    // kListRows of them (it scrolls up and down beyond).
    static void FitListToItems(QListWidget* list);
    static constexpr int kListRows = 6;
    void LoadTrendPictures();
    void ApplyDefaults();
    void FillBondAndFundRanges();
    void ScanButton(QPushButton* button);
    void FillResultsGrid();
    // The scan after the stale-data offer (Run_The_Scan's later steps).
    void RunScanNow();
    // Runs what waits for the events download, oldest first.
    void RunAfterEventsDownload();
    void ReadDayTablesAhead(TDateTime day);
    void StartDayTablesRead();
    void ApplyColumnWidths(const std::array<int, kScanColumns>& widths);
    void SectorButtonClick(TTransparentButton* button, std::uint8_t mode);
    std::int32_t RowSecurity(int row, bool lookUp) const;
    bool ChooseListFile(std::string& listName);
    void AfterListAdds(bool message);
    void ExportCsv(bool reversed);
    void SortResults(int col);
    void ShowStatus(const std::string& text);

    std::unordered_map<std::string, QCheckBox*> checks_;
    std::unordered_map<std::string, QComboBox*> combos_;
    std::unordered_map<std::string, QLineEdit*> edits_;
    std::unordered_map<std::string, QListWidget*> lists_;
    ScanResultTable results_;
    ScanTables tables_;
    std::int32_t areasCount_ = 0;
    std::vector<std::vector<std::string>> areaRows_;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    bool settingUp_ = false;
    std::vector<std::function<void()>> afterEventsDownload_;
    // The waiting box the running events download showed (0: none).
    std::uint64_t eventsDownloadBox_ = 0;
    // The day's files to read ahead once the running read ends.
    std::optional<DayEventFiles> dayTablesWanted_;
};

// Live scanner windows, newest last (the update's hook reaches all of them).
const std::vector<TSuperKvtForm*>& ScannerWindows();

}  // namespace kvt
