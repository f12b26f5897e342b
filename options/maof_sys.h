#pragma once
// The options window: the option chain of the index or dollar market priced by the
// model with its greeks, the strategy catalogue and pattern editor, the personal
// options portfolios, the option alerts with the implied-expectations panel, the
// market-status charts, and under the pages the payoff simulation of one position.
// An MDI child of the main window, at most one at a time.
//
// The window is split over sibling files: maof_sys.cpp (creation, market and its
// controls, the refresh, page shows, fonts, print and export), maof_sys_chain.cpp
// (the chain grid and its commands), maof_sys_strategies.cpp, maof_sys_personal.cpp,
// maof_sys_alerts.cpp, maof_sys_payoff.cpp and maof_sys_status.cpp.
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "options/market_status.h"
#include "options/option_strategy.h"
#include "platform/ui/reading_order.h"
#include "platform/ui/string_grid.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;

namespace kvt {

struct OptionEntry;

class TMaofSys : public ReadingOrderForm {
public:
    explicit TMaofSys(QWidget* parent = nullptr);

    // The chain's first columns, which say which option a row is (code, kind, month,
    // strike): the rows' titles, which never scroll out of view.
    static constexpr int kChainIdentityColumns = 4;
    ~TMaofSys() override;

    // ---- Life ----
    void FormCreate();
    void FormClose();
    // Registers ('O') or unregisters ('C') the five intraday series of the window.
    void Add_OpenCharts_ForUpdate(char mode);

    // ---- Market and its parameters ----
    void SelectMarket(std::uint8_t market);
    void Ta25ButClick();
    void Button1Click();
    void LoadMarketRates();
    void RatePlusButClick();
    void RateMinusButClick();
    void StiyaPlusButClick();
    void StiyaMinusButClick();
    void Days250CBClick();
    void GalumCBClick();

    // ---- Refresh and pages ----
    // The window refresh after each chain refresh of the ticker.
    void UpdateGridTimerTimer();
    // The watchdog is enabled only around a chain refresh of the ticker; nothing
    // relies on its firing, so it has no work to do.
    void WatchDogTimerTimer() {}
    void OptionsPageShow();
    void StrategiesPageShow();
    void PersonalPageShow();
    void AlertsPageShow();
    void MarketStatusTabShow();
    void SizePlusButClick();
    void SizeMinusButClick();

    // ---- The chain ----
    void SetGridHeaders();
    void FillOptionGrid();
    void RefreshOptionGridRows();
    // Widens the chain's columns to texts that no longer fit them.
    void WidenChainColumns();
    void UpdateExpectations();
    static std::string ExplainColumn(const std::string& title);
    void StrGridClickCell(int col, int row);
    void StrGridRightClickCell(int col, int row);
    void StrGridDblClickCell(int col, int row);
    void PU_Opt_LClick();
    void PU_Opt_SClick();
    void PU_OPT_ChartClick();
    void PU_OPT_InDayChartClick();
    void PU_OPT_RealTimeClick();

    // ---- Strategies ----
    void Str_M1_ButClick();
    void Str_M2_ButClick();
    void Str_M3_ButClick();
    void Str_M4_ButClick();
    void FillStrategyCatalogue();
    void MainListBoxClick();
    void MainListBoxDblClick();
    void ShowFieldsButClick();
    void ST_SpreadMinusClick();
    void ST_SpreadPlusClick();
    void Pattern_ButClick();
    void Strategy_ButClick();
    void Strategy_Save_ButClick();
    void Strategy_Load_ButClick();
    void FillStrategyGrid();
    void RefreshStrategyGridRows();
    void StrGridSClickCell(int col, int row);
    void StrGridSRightClickCell(int col, int row);
    void StrGridSDblClickCell(int col, int row);

    // ---- Personal portfolio ----
    void PortfoliosListClick();
    void FillPersonalGrid(bool all);
    // Refills the legs grid and the payoff on the cell and at the scroll the trader
    // left; while a leg is being typed in it refills nothing (the page stays stale)
    // and returns false, so that the figure typed is stored when he ends the edit.
    bool RefillPersonalInPlace(bool all);
    void StrGridMClickCell(int col, int row);
    bool StrGridMCanEditCell(int col, int row) const;
    void StrGridMGetEditorType(int col, int row, GridEditor& editor, std::vector<std::string>& items) const;
    void StrGridMCellsChanged(int col, int row);
    void P_popup1Click();
    void Portfolio_Clear_BtnClick();
    void PortfolioMoveStrike_ButClick();
    void PortfolioMoveMonth_ButClick();
    void PU_ADD_LClick();
    void PU_ADD_STClick();

    // ---- Alerts ----
    void PU_ADD_AClick();
    void PU_ADD_ALClick();
    void FillAlertsGrid();
    void CheckAlerts();
    void AlertsGridClickCell(int col, int row);
    void AlertsGridRightClickCell(int col, int row);
    void AlertsGridGetCellColor(int col, int row, CellColors& colors) const;
    // The four limit items of PU_A: column 3, 2, 6 and 5.
    void PU_A_LimitClick(int column);
    void ClearAlertsButClick();
    void SaveAlertsButClick();
    void LoadAlertsButClick();

    // ---- Payoff simulation ----
    void ShowPayoff(bool force);
    void TrackBar1Change();
    void GrImageMouseDown(int x);
    void ResultTableSelectCell(int row);
    void RegChartCBClick();
    void BSChartCBClick();
    void CostPricesCbClick();
    void BSRatePlusButClick();
    void BSRateMinusButClick();
    void BSStiyaPlusButClick();
    void BSStiyaMinusButClick();
    void BSDaysPlusButClick();
    void BSDaysMinusButClick();
    // Leaving one of the three fields (the days field is rewritten as a whole number).
    void SimFieldExit(QLineEdit* field);
    void Portfolio_Chart_BtnClick();
    void PU_Sta_indaychartClick();
    void ShowPositionChart(const OptionStrategy& position, const std::string& name);

    // ---- Market status ----
    void Create_Status_Picture();

    // ---- Print and export ----
    void PrintButClick();
    void ExportButClick();
    // Writes a grid as the HTML table of Temp.html.
    void WriteGridHtml(const StringGrid& grid, const std::string& fileName);
    // The grid of the page shown (options, strategies, personal or alerts); null on
    // the market-status page.
    StringGrid* ActiveGrid() const;

    // ---- Controls (named as the handlers use them) ----
    QPushButton* Ta25But = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* StiyaEdit = nullptr;
    QPushButton* StiyaMinusBut = nullptr;
    QPushButton* StiyaPlusBut = nullptr;
    QLineEdit* RateEdit = nullptr;
    QPushButton* RateMinusBut = nullptr;
    QPushButton* RatePlusBut = nullptr;
    QCheckBox* Days250CB = nullptr;
    QCheckBox* GalumCB = nullptr;
    QPushButton* PrintBut = nullptr;
    QPushButton* ExportBut = nullptr;
    QPushButton* SizeMinusBut = nullptr;
    QPushButton* SizePlusBut = nullptr;
    QLabel* LastUpdateLabel = nullptr;
    QTimer* UpdateGridTimer = nullptr;
    QTimer* WatchDogTimer = nullptr;

    QTabWidget* PageControl = nullptr;
    QWidget* OptionsPage = nullptr;
    QWidget* StrategiesPage = nullptr;
    QWidget* PersonalPage = nullptr;
    QWidget* AlertsPage = nullptr;
    QWidget* MarketStatusTab = nullptr;

    StringGrid* StrGrid = nullptr;
    QMenu* PU_Opt = nullptr;
    QAction* PU_Opt_L = nullptr;
    QAction* PU_Opt_S = nullptr;
    QAction* PU_ADD_L = nullptr;
    QAction* PU_ADD_A = nullptr;
    QAction* PU_OPT_Chart = nullptr;
    QAction* PU_OPT_InDayChart = nullptr;
    QAction* PU_OPT_RealTime = nullptr;
    QMenu* HintPopUp = nullptr;
    QAction* HintPopUpDetails = nullptr;

    // Strategies page.
    std::array<QPushButton*, 5> Str_M_But{};  // 1..4
    QListWidget* MainListBox = nullptr;
    QPlainTextEdit* StMemo = nullptr;
    QLineEdit* ST_SpreadEdit = nullptr;
    QPushButton* ST_SpreadMinus = nullptr;
    QPushButton* ST_SpreadPlus = nullptr;
    QComboBox* ST_MonthCombo = nullptr;
    QLabel* InsuranceLabel = nullptr;
    QPushButton* ShowFieldsBut = nullptr;
    QPushButton* Pattern_But = nullptr;
    QWidget* Strategy_panel = nullptr;
    std::array<QLineEdit*, 11> Strategy_U{};   // 1..10
    std::array<QComboBox*, 11> Strategy_LS{};
    std::array<QComboBox*, 11> Strategy_CP{};
    std::array<QLineEdit*, 11> Strategy_S{};
    QLineEdit* Strategy_index_edit = nullptr;
    QLineEdit* Strategy_Edit = nullptr;
    QPushButton* Strategy_But = nullptr;
    QPushButton* Strategy_Save_But = nullptr;
    QPushButton* Strategy_Load_But = nullptr;
    StringGrid* StrGridS = nullptr;
    QMenu* PU_Sta = nullptr;

    // Personal page.
    QListWidget* PortfoliosList = nullptr;
    StringGrid* StrGridM = nullptr;
    QMenu* PortfolioPopUp = nullptr;
    QLabel* MTotalBuyLabel = nullptr;
    QLabel* MTotalCurrentLabel = nullptr;
    QLabel* MCurrentPLLabel = nullptr;
    QLabel* MCurrentYieldLabel = nullptr;
    QLabel* BSValue_Label = nullptr;
    QLabel* MDeltaLabel = nullptr;
    QLabel* MGamaLabel = nullptr;
    QLabel* MTetaLabel = nullptr;
    QLabel* MVegaLabel = nullptr;
    QLabel* IVValue_Label = nullptr;
    QPushButton* Portfolio_Clear_Btn = nullptr;
    QPushButton* PortfolioMoveStrike_But = nullptr;
    QPushButton* PortfolioMoveMonth_But = nullptr;
    QPushButton* Portfolio_Chart_Btn = nullptr;

    // Alerts page.
    StringGrid* AlertsGrid = nullptr;
    QLabel* AlarmLabel = nullptr;
    QMenu* PU_A = nullptr;
    QPushButton* ClearAlertsBut = nullptr;
    QPushButton* SaveAlertsBut = nullptr;
    QPushButton* LoadAlertsBut = nullptr;
    std::array<QLabel*, 4> Exp_Couple_Label{};  // 1..3
    std::array<QLabel*, 4> Exp_IVCall_Label{};
    std::array<QLabel*, 4> Exp_IVPut_Label{};
    std::array<QLabel*, 4> Exp_M_Label{};
    QLabel* Exp_OpenNear_Label = nullptr;
    QLabel* Exp_OpenFar_Label = nullptr;

    // Market-status page: Chart1 .. Chart6 and what each shows.
    std::array<QLabel*, 7> Chart{};
    std::array<StatusChart, 7> ChartData{};

    // Lower panel.
    QWidget* LowerPanel = nullptr;
    QWidget* Chart1Panel = nullptr;
    QLabel* GrImage = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Max_Madad_Label = nullptr;
    QLabel* Max_Tmura_Label = nullptr;
    QLabel* Max_WL_Label = nullptr;
    QLabel* Min_Madad_Label = nullptr;
    QLabel* Min_Tmura_Label = nullptr;
    QLabel* Min_WL_Label = nullptr;
    QLabel* RedPoint_Madad_Label = nullptr;
    QLabel* RedPoint_Tmura_Label = nullptr;
    QLabel* RedPoint_WL_Label = nullptr;
    StringGrid* ResultTable = nullptr;
    QCheckBox* RegChartCB = nullptr;
    QCheckBox* BSChartCB = nullptr;
    QCheckBox* CostPricesCb = nullptr;
    QLabel* CostPricesLabel = nullptr;
    QLineEdit* BS_R_Edit = nullptr;
    QLineEdit* BS_V_Edit = nullptr;
    QLineEdit* BS_T_Edit = nullptr;

    // The payoff chart as GrImage shows it.
    const QImage& PayoffPicture() const { return payoffImage_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTopBar();
    void BuildOptionsPage();
    void BuildStrategiesPage();
    void BuildPersonalPage();
    void BuildAlertsPage();
    void BuildMarketStatusPage();
    void BuildLowerPanel();
    void ConnectPages();

    // The rate and volatility fields of the market; then a forced re-price.
    void ShowMarketParameters();
    void RepriceAll();
    // Every page's grid.
    std::vector<StringGrid*> Grids() const;
    // The chain cells 4..24 of an entry (synthetic values only for a put after a
    // quoted call).
    std::vector<std::string> ChainCells(int index) const;
    void WriteChainRow(int row, int index);
    void WriteStrategyRow(int row, OptionStrategy& strategy, bool withHighLow);
    void SimulateOption(int tableIndex, std::uint8_t side);
    // One level of the simulation: the three labels and the marked chart.
    void ShowLevel(std::int32_t level);
    void DrawPayoff(std::int32_t level);
    void SetTrackBarLevel(std::int32_t level);
    std::int32_t TrackBarLevel() const;
    void ShowColumnExplanation(const std::string& title);
    // Loads the chosen portfolio file name into PersonalPortfolioName and adds.
    bool ChoosePortfolio();
    void AddAlert(const OptionStrategy& alert);
    void ReportDroppedLegs(const std::string& what, int dropped) const;
    void Duplicate(bool nextMonth);
    std::string SelectedAlertName;
    int SelectedAlertRow = 0;
    int SelectedPersonalRow = 0;
    bool checkBoxGuard_ = false;
    QImage payoffImage_;
};

// The open options window, null while none is open.
inline TMaofSys* MaofSys = nullptr;

// The ticker's call after each refresh of its values: while the options window is
// open and its table is built, re-reads the chain and refreshes the window.
void RefreshOptionsFromTicker();

}  // namespace kvt
