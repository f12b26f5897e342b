#pragma once
// The comparison window (TComperatorForm): a child window of the main window with
// three tabs: the relative performance chart with the intraday comparison of the
// synthetic pairs, the returns and turnover table, and the fund comparison. It holds
// the ten chart slots, the current item the three tabs share, the two security
// pickers and the context menu. Handlers are named as the window's controls; the
// computing lives in the sibling modules (relative_chart, intraday_pairs,
// returns_table, fund_table, security_picker, comparison_csv_export).
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comparison/comparison_slots.h"
#include "comparison/fund_table.h"
#include "comparison/relative_chart.h"
#include "database/master_table.h"
#include "platform/ui/background_task.h"
#include "platform/ui/reading_order.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kvt {

class ChartImageView;
class ClickLabel;
class StringGrid;
class TTransparentButton;

class TComperatorForm : public ReadingOrderForm {
public:
    explicit TComperatorForm(QWidget* parent = nullptr);
    ~TComperatorForm() override;

    // ---- Window (comperator_form.cpp) ----
    void FormCreate();
    // Fills the symbol and name boxes from the master tables; again after new
    // tables, each box showing what it showed.
    void FillSecurityBoxes();
    void FormClose();
    void TabSheet1Show();
    void TabSheet2Show();
    void TabSheet3Show();
    // Selects a page (0 chart, 1 table, 2 funds) and runs its show handler.
    void ShowPage(int page);
    // Shows or hides the move-to-chart button in the tab bar's corner.
    void ShowMoveToChartButton(bool shown);
    void AddOrRemoveItem(const SecurityRecord& security, int mode);
    void RefreshSlotControls();
    void AddGSymbolButClick();
    void AddGNameButClick();
    void AddLSymbolButClick();
    void AddLNameButClick();
    void SlotMouseDown(int slot);
    void Pu_ChartClick();
    void Pu_AddWListClick();
    void Pu_DelItemClick();
    void Pu_CompListClick();
    void Pu_CompChartClick();
    void AddCurrentItemTo(std::uint8_t tab);
    void AddtoChartButClick();
    void SetMenuCaptions();

    // ---- Relative chart (comperator_form_chart.cpp) ----
    void DrawRelativeChart();
    void GraphDrawButClick();
    void GraphTimeRange_ComboClick();
    void GraphDWM_ComboChange();
    void GraphClearButClick();
    void SaveasClick();
    void PrintItClick();
    void SaveToClipboardButClick();
    void GrImageMouseDown(int x, int y);
    void GrImageClick();
    void ToolsShowButClick();
    void ToolsDelButClick();
    void UpDownMikraClick();
    void ResizingTimerTimer();
    // Prints onto a PDF file instead of the printer (tests); the page width used.
    std::string PrintPdfFile;

    // ---- Intraday pairs (comperator_form_chart.cpp) ----
    void DrawIntradayComparison();

    // ---- Picker (comperator_form_picker.cpp) ----
    void FillGroupSelector();
    void PickGroup(std::uint8_t tab, std::uint8_t kind);
    void GroupSelectComboClick();
    void ListSelectComboClick();
    void CheckListBox1ClickCheck(int item);
    void CheckListBox2ClickCheck(int item);
    void Add_All_ButClick();
    void Remove_All_ButClick();
    void CheckAllListed(bool add);

    // ---- Returns table (comperator_form_returns.cpp) ----
    void FillReturnsTable();
    void ListCalcButClick() { FillReturnsTable(); }
    void ListDelButClick();
    void UpdateButClick();
    void ShowLastUpdate();
    void ListTimeComboClick();
    void ExclExportClick();
    void TsoaMirkaCbClick();
    void TsoaListClickCell(int col, int row);
    void SetReturnsRowCount();

    // ---- Fund comparison (comperator_form_funds.cpp) ----
    void ShowFunds(int mode);
    void FundsShowButClick() { ShowFunds(1); }
    void SpecFundShowButClick() { ShowFunds(2); }
    void SaveFundsFilter();
    void LoadFundsFilter();
    void FillFundManagers();
    void FillFundSelectors();
    void FundsNameGroupSelectorChange();
    void FundsNameSelectorDblClick();
    void FundsNameSelectorKeyPress(const std::string& key);
    void SpecFundClearButClick();
    void AdvancedSearchCBClick();
    void MikraCBClick();
    void ExposureComboDropDown(QComboBox* combo);
    void ExposureComboChange(QComboBox* combo);
    void ExclButClick();
    void FundsListClickCell(int col, int row);
    void SortTimerTimer();
    void BitBtn3Click();
    FundsFilterValues ReadFilterControls() const;
    void WriteFilterControls(const FundsFilterValues& values);

    // ---- State ----
    std::uint8_t ComparisonTab = 1;
    ComparisonSlotTable Slots;
    std::int32_t CurrentItemNumber = 0;
    std::string CurrentItemName;
    std::uint8_t PickerGroup = 1;
    std::uint8_t PickOutsideGroup2 = 0;
    std::int32_t ReturnsRowCount = 1;
    double CommonScaleMin = 1000000, CommonScaleMax = 0;
    int PlotFirstX = 0, PlotLastX = 0;
    // The left edge of the plot last drawn: the scale's labels stand left of it, the
    // slot panel right of it.
    int PlotLeft = 0;
    TDateTime PlotFirstDate = 0, PlotLastDate = 0;
    int ClickX = 0, ClickY = 0;
    std::uint8_t ChartReady = 1;
    int LastDrawnWidth = 0, LastDrawnHeight = 0;
    bool IntradayShown = false;
    int LastFundColumn = 0;
    ComparisonSeriesCache SeriesCache;
    // Texts the last show or export reported to the log (bad input).
    std::vector<std::string> ProblemLog;

    // ---- Controls ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QPushButton* AddtoChartBut = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pu_Chart = nullptr;
    QAction* Pu_AddWList = nullptr;
    QAction* Pu_DelItem = nullptr;
    QAction* Pu_CompList = nullptr;
    QAction* Pu_CompChart = nullptr;
    QAction* Exl_Export = nullptr;

    // Chart tab.
    ChartImageView* GrImage = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel4 = nullptr;
    std::array<QCheckBox*, kComparisonSlots + 1> ChartCB{};
    std::array<ClickLabel*, kComparisonSlots + 1> ChangeLabel{};
    std::array<ClickLabel*, kComparisonSlots + 1> PriceLabel{};
    QDateTimeEdit* GraphFromDate = nullptr;
    QDateTimeEdit* GraphUntilDate = nullptr;
    QComboBox* GraphTimeRange_Combo = nullptr;
    QComboBox* GraphDWM_Combo = nullptr;
    QCheckBox* BondsTsoaCb = nullptr;
    QComboBox* ToolsCharCombo = nullptr;
    QPushButton* GraphDrawBut = nullptr;
    QPushButton* GraphClearBut = nullptr;
    QPushButton* PrintGraphBut = nullptr;
    QPushButton* SaveGraphBut = nullptr;
    QPushButton* SaveToClipboardBut = nullptr;
    QPushButton* ToolsShowBut = nullptr;
    QPushButton* ToolsDelBut = nullptr;
    QPushButton* UpDownMikra = nullptr;
    QComboBox* GSymbolComboBox = nullptr;
    QComboBox* GNameComboBox = nullptr;
    QPushButton* AddGSymbolBut = nullptr;
    QPushButton* AddGNameBut = nullptr;
    QTimer ResizingTimer;
    int ResizingTicks = 0;

    // Pickers.
    std::array<TTransparentButton*, 9> GGroupButtons{};  // kinds 1,2,3,4,5,51,6,11,12
    std::array<TTransparentButton*, 7> LGroupButtons{};  // kinds 1,2,3,4,5,6,51
    QComboBox* GroupSelectCombo = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QComboBox* ListSelectCombo = nullptr;
    QListWidget* CheckListBox2 = nullptr;
    QPushButton* Add_All_But = nullptr;
    QPushButton* Remove_All_But = nullptr;

    // Returns tab.
    StringGrid* TsoaList = nullptr;
    QComboBox* ListTimeCombo = nullptr;
    QDateTimeEdit* ListFromDate = nullptr;
    QDateTimeEdit* ListUntilDate = nullptr;
    QLabel* ListFromLabel = nullptr;
    QLabel* ListUntilLabel = nullptr;
    QPushButton* ListCalcBut = nullptr;
    QPushButton* ListDelBut = nullptr;
    QPushButton* ExclExport = nullptr;
    QPushButton* UpdateBut = nullptr;
    QLabel* LastUpdateLabel = nullptr;
    QCheckBox* TsoaMirkaCb = nullptr;
    QCheckBox* EndLastMonthCb = nullptr;
    QPlainTextEdit* TsiaMikraMemo = nullptr;
    QComboBox* LSymbolComboBox = nullptr;
    QComboBox* LNameComboBox = nullptr;
    // 1 while the arrows step through the returns table's name box.
    std::uint8_t LNameStepping = 0;
    QPushButton* AddLSymbolBut = nullptr;
    QPushButton* AddLNameBut = nullptr;

    // Fund tab.
    StringGrid* FundsList = nullptr;
    QComboBox* MenKeren_Select = nullptr;
    QComboBox* MainSug_Select = nullptr;
    QComboBox* TopSug_Select = nullptr;
    QComboBox* TatTopSug_Select = nullptr;
    QComboBox* FundsNameGroupSelector = nullptr;
    QListWidget* FundsNameSelector = nullptr;
    QListWidget* FundsNameSelected = nullptr;
    QPushButton* FundsShowBut = nullptr;
    QPushButton* SpecFundShowBut = nullptr;
    QPushButton* AddFundBut = nullptr;
    QPushButton* SpecFundClearBut = nullptr;
    QPushButton* ExclBut = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QCheckBox* MikraCB = nullptr;
    QCheckBox* AdvancedSearchCB = nullptr;
    QPlainTextEdit* MikraMemo1 = nullptr;
    QWidget* FilterPanel = nullptr;
    QLabel* NumOfFundsLabel = nullptr;
    std::array<QComboBox*, kFundExposureCombos> ExposureCombos{};
    std::array<QLineEdit*, kFundFilterCount - kFundExposureCombos> FilterEdits{};
    QTimer SortTimer;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildChartTab();
    void BuildPicker(QWidget* parent, bool chart);
    void BuildReturnsTab();
    void BuildFundsTab();
    void BuildPopupMenu();
    // Every clickable control carries its member's name (scripts and the walk find
    // the window's commands by it).
    void NameCommands();
    RelativeChartRequest ChartRequest() const;
    void StampChartCaptions(int x, int fontSize, int slotCount);
    // The slot panel right of the scale's labels, at its height.
    void PlaceSlotPanel();
    // The securities picked by a check list's item text.
    SecurityRecord FindPicked(const std::string& name) const;
    void StartTableDownloads();

    BackgroundTask downloads_;
    // This window said on the message line that its tables could not be updated,
    // and has said nothing else there since.
    bool tablesFailureSaid_ = false;
    // The history downloads of slots added while working with a server.
    BackgroundTask slotDownloads_;
    // Starts them (false when none is due or they already run); their completion
    // draws the chart again.
    bool FetchPendingSlots();
};

}  // namespace kvt
