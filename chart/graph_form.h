#pragma once
// The chart window: one MDI child of the main window per opened chart. It turns a
// security record into a built chart series object and paints it with every
// enabled indicator, overlay and stored drawing tool.
//
// The window's display state is its ChartSettings (the values its settings file
// holds: PeriodName, GraphKind, ScaleMode, FromDate, ChartIndicators, ...), which
// it inherits so that every handler names them as the window's own fields; the
// rest of its state is below.
//
// The window's members are spread over the graph_form*.cpp files, each named after
// its subject (build, draw, range, mouse, menus, alerts, panels, refresh, ...).
// Rules without widgets are in graph_form_logic.h, mouse_tool_logic.h and
// pane_layout.h.
//
// GUI thread only.
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_settings.h"
#include "chart/pane_layout.h"
#include "chart/mouse_tool_fields.h"
#include "chart/quiet_failures.h"
#include "chart/readout_row.h"
#include "database/master_table.h"
#include "database/rt_download_times.h"
#include "database/strategy_chart.h"
#include "engine/chart_legends.h"
#include "engine/label_space.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"
#include "platform/ui/background_task.h"
#include "platform/ui/reading_order.h"
#include "workspace/chart_open_terms.h"
#include "workspace/waiting_box_end.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QScrollBar;
class QTableWidget;
class QToolButton;

namespace kvt {

struct BuySellMark;
struct PortfolioRecord;
enum class ReloadOutcome;
enum class FetchEnd;
class Canvas;
struct CandleMark;
class ChartImageView;
class TStockGraph;
struct StoredTools;
struct StoredToolsRequest;
class TTransparentButton;

class TGraphForm : public ReadingOrderForm, public ChartSettings, public MouseToolFields {
public:
    explicit TGraphForm(QWidget* parent = nullptr);
    ~TGraphForm() override;

    // Creation handler; runs from the constructor (graph_form.cpp).
    void FormCreate();

    // ---- Opening, building and closing (graph_form_build.cpp) ----
    // Builds the chart of the security (Mode 1: a new window opened by the hub,
    // 0: the window reloads its own record). A daily chart turning into a minute
    // chart (Mode 0 with an intraday record) asks for the day's minute file first
    // and is built from what arrives; when that leaves it without minutes the daily
    // chart stays as shown and a message says so.
    void LoadGraph(const SecurityRecord& Security, int Mode);
    // The terms of the chart's request (the open mode, the layout's place, the scan
    // view and the scanner's presets) for the build that follows: the hub gives them
    // just before LoadGraph with Mode 1.
    void OpenWith(const ChartOpenTerms& Terms) { askedWith_ = Terms; }
    // What the chart is built with: ReadChartSettings, LoadRecord and FinishLoad read
    // these, never the program-wide values of the moment. A build that no request
    // gave terms to (the window reloading its own record, or a window made without
    // the hub) takes the open mode and the scan view as the program holds them then;
    // the scanner's presets of the window's first build stay its own.
    ChartOpenTerms OpenTerms;
    // (Re)builds Graph from the window state and paints. 1 on success; 0 when the
    // series has fewer than two bars: the window is then closed (later, from the
    // event loop) and the caller must stop.
    std::uint8_t CreateGraph(std::uint8_t RepaintAll);
    // Fills WatchListEntry for this chart.
    void Prepare_To_WL();
    // Close handler: releases the series, unregisters the chart and saves its
    // settings. Runs once, from the window's close.
    void FormClose();

    // ---- Drawing pass and redraw (graph_form_draw.cpp) ----
    // The indicators, overlays, stored tools and alert levels over the price picture.
    // painted: the tool file as the picture's paint read it, its texts placed before
    // the picture's labels; without it the file is read and the texts placed here,
    // over the picture as it stands, and a picture whose labels do not keep clear
    // of the texts as they now stand is painted again (ReDrawGraph).
    void DrawTechToolsAndGraph(StoredTools* painted = nullptr);
    void ReDrawGraph();
    // Counts the oscillator panes and lays the window out; the count.
    std::uint8_t Init_CB_Tools();
    void Prepare_Oscilator_Form(std::uint8_t Count);
    void First_Init_Oscilator_Image();
    void Init_Current_Params();
    void Set_Buttons();

    // ---- Visible range (graph_form_range.cpp) ----
    std::uint8_t Get_FromDate_Position() const;
    std::uint8_t Get_UntilDate_Position() const;
    void FromDateScrollBarChange();
    void UntilDateScrollBarChange();
    // Shows the given number of days up to now.
    void ChangeGraphTime(int Days);
    // Copies enabled and checked from the interval items to TheTimePopup.
    void SyncTimePopUp();

    // ---- Commands (graph_form_commands.cpp) ----
    // Activation handler: the window becomes the active chart (the relay's target),
    // prepares the watch-list entry, pushes its indicators to the palette, shows its
    // security in the real-time window and its hint in the open-charts box.
    void FormActivate();
    // Shows the chart's security in the real-time window (groups 2-5 and 9,
    // exchange-traded funds, and the security behind an intraday chart of sources
    // 100-102).
    void ShowInRealTimeWindow();
    // The technical-tools palette's hint: the security's number, "," and its symbol.
    void SetPaletteHint();
    // The show handler: pulls the palette's parameter block and performs the pending
    // command (ChartCommandCode, or the one kept while the window was building). The
    // palette's status update and the relay call it for the active chart; of the
    // window's own shows only its first, while it is built, runs it (showEvent).
    void FormShow();
    void Update_Technical_Toold();
    // Data type, scale side and bottom strip (the pop-up menu's items).
    void Pu_LeftScaleClick();
    void Pu_RightScaleClick();
    // Runs after the item's check flipped: the strip follows it.
    void PU_BotPasClick();
    void PU_NominalClick();
    void PU_DollarClick();
    void PU_InfClick();
    void PU_Teum_CodeClick();
    void PU_YieldsClick();
    // Local configurations 1-9 and templates.
    void Pu_LineSetClick(int Configuration);
    void Conf12345EditChange();
    // The up/down control moved to Position (1 up from the shown configuration, -1 down).
    void ConfUpDownClick(int Step);
    void Pu_MakeDefaultINIClick();

    // ---- Periodic and real-time refresh, news markers (graph_form_refresh.cpp) ----
    // Fetches today's intraday or snapshot file of Record (an intraday record) on a
    // worker; Then(end) runs on the GUI thread when it is done, while the window
    // exists (Cancelled when the box's Cancel ended it, Failed when its own close
    // did). With a WaitingText the waiting box shows it, up before the worker
    // starts; its Cancel ends this fetch alone (CancelIndayFetch), and the fetch's
    // end closes the box while it is still this fetch's. False when nothing is fetched (working offline, no file
    // of its kind, a snapshot of its kind fetched within RtRequestInterval by the
    // computer's clock, a fetch under way, no download service).
    bool Load_IndayFile(const SecurityRecord& Record, const std::string& WaitingText,
                        std::function<void(FetchEnd End)> Then);
    // The waiting box's Cancel of the fetch numbered Job: ends its transfer and
    // drops the minute chart that waits for it, which the box's own close keeps for
    // the end to say the fetch failed; nothing once that fetch has ended.
    void CancelIndayFetch(std::uint64_t Job, WaitBoxEnd End = WaitBoxEnd::Cancelled);
    // Merges the day's quote into the last bar of a daily chart and repaints.
    void Update_LastBar();
    void UpdateGraphTimerTimer();
    void Rt2009TimerTimer();
    // The stamp check of the watched file: rebuilds an intraday chart whose file changed.
    void Check_DataFile_Stamp();
    // Draws the news markers of the security's news file (read once per download)
    // on Price, the drawing pass's own canvas on the price image; without one, on a
    // canvas of its own (the image must then have no other painter).
    void DataNews_Show(Canvas* Price = nullptr);
    // The date of the news item nearest to the whole day of Date (within the news
    // file's rules), 0 when none.
    TDateTime DataNews_Exists(TDateTime Date);
    void PU_Inday_CancelLastVolumeClick();
    // The fetch of today's intraday file (one at a time; dropped with the window).
    BackgroundTask IndayFetchTask;
    QLabel* RtTimeLabel = nullptr;
    // The news markers the last drawing pass drew.
    int NewsMarkerCount = 0;

    // ---- In-chart alerts (graph_form_alerts.cpp) ----
    void BuildAlertsBox();
    void Check_InnerAlerts();
    void AlertsBox_ButClick();
    void AlertsBoxClose_ButClick();
    void AlertsBox_InitClick();
    void PU_AlertsBoxClick();
    void AlertsDrawLineButClick();
    void AlertsGoToWebClick();
    void PU_AlertsWebClick();
    void PUL_AlertUpClick();
    void PUL_AlertDownClick();
    // Shows the stored definition in the box's edits and lists.
    void FillAlertsBox();
    // A price alert from the line the popup was opened on (up: price 1 above).
    void AlertFromLine(bool up);
    QGroupBox* AlertsBox = nullptr;
    QLineEdit* AlertsEdit_PriceLvl1 = nullptr;
    QLineEdit* AlertsEdit_PriceLvl2 = nullptr;
    QLineEdit* AlertsEdit_ChgLvl = nullptr;
    QLineEdit* AlertsEdit_VolLvl = nullptr;
    QLineEdit* AlertsEdit_RsiLvl = nullptr;
    QLineEdit* AlertsEdit_StocLvl = nullptr;
    QLineEdit* AlertsEdit_CCILvl = nullptr;
    QComboBox* AlertsCombo_Price1 = nullptr;
    QComboBox* AlertsCombo_Chg = nullptr;
    QComboBox* AlertsCombo_Vol = nullptr;
    QComboBox* AlertsCombo_Rsi = nullptr;
    QComboBox* AlertsCombo_Stoc = nullptr;
    QComboBox* AlertsCombo_Bol = nullptr;
    QComboBox* AlertsCombo_Ma = nullptr;
    QComboBox* AlertsCombo_2Ma = nullptr;
    QComboBox* AlertsCombo_CCI = nullptr;
    QComboBox* AlertsCombo_Force = nullptr;
    QComboBox* AlertsCombo_Rezef = nullptr;
    QComboBox* AlertsCombo_VWap = nullptr;
    QComboBox* AlertsCombo_Macd = nullptr;
    QComboBox* AlertsCombo_Time = nullptr;
    QLineEdit* AlertsEdit_RsiP = nullptr;
    QLineEdit* AlertsEdit_StocP = nullptr;
    QLineEdit* AlertsEdit_BolP = nullptr;
    QLineEdit* AlertsEdit_MaP = nullptr;
    QLineEdit* AlertsEdit_Ma1P = nullptr;
    QLineEdit* AlertsEdit_Ma2P = nullptr;
    QLineEdit* AlertsEdit_CCIP = nullptr;
    QLineEdit* AlertsEdit_ForceP = nullptr;
    QLineEdit* AlertsEdit_MacdP = nullptr;
    QPlainTextEdit* AlertsMemo1 = nullptr;
    TTransparentButton* popUpAlerts = nullptr;
    QAction* PU_AlertsBox = nullptr;
    QAction* PU_AlertsWeb = nullptr;

    // ---- Services of other parts that the window forwards (graph_form_forward.cpp) ----
    // Opens the technical stock report of the chart's security in a new window.
    void Show_Stock_Report();

    void Apply_Scanner_Presets();
    void Apply_Parameter_Defaults();
    // The stored tools drawn again over the picture as it stands; a text the user
    // wrote that the picture's labels do not keep clear of (written, moved or changed
    // since the picture was painted) has the picture painted again for it.
    void Redraw_Stored_Tools();
    // What the stored-tools painter needs of this window's current state.
    StoredToolsRequest MakeStoredToolsRequest();
    void Append_BuySell_Mark(const BuySellMark& Mark);
    // Services of the price database and the chart engine that the window shows:
    // the fund's exposure code, the other listing of a dual-listed security, the
    // trend power and pivot levels of the last visible bar (into TrendPower and
    // PivotLevels).
    std::string Fund_Short_Code();
    std::int32_t Arbitrage_Partner();
    void Compute_Trend_Power();

    // ---- View menus (graph_form_view.cpp; the range controls in graph_form_range.cpp) ----
    // The eleven time-frame items (index into TimeFrameItems()).
    void TimeFrameClick(std::size_t Item);
    void PU_DayClick() { TimeFrameClick(0); }
    void PU_WeekClick() { TimeFrameClick(1); }
    void PU_2WeeksClick() { TimeFrameClick(2); }
    void PU_MonthClick() { TimeFrameClick(3); }
    void PU_3MonthsClick() { TimeFrameClick(4); }
    void PU_6MonthsClick() { TimeFrameClick(5); }
    void PU_YearClick() { TimeFrameClick(6); }
    void PU_2YearsClick() { TimeFrameClick(7); }
    void PU_3YearsClick() { TimeFrameClick(8); }
    void PU_5YearsClick() { TimeFrameClick(9); }
    void PU_10YearsClick() { TimeFrameClick(10); }
    void Pu_MaxTimeClick();
    void PU_BarsClick();
    void PU_LineClick();
    void PU_CandlesClick();
    void PU_Candles4Click();
    void PU_RegScaleClick();
    void PU_PercScaleClick();
    void PU_LogScaleClick();
    // Run after the item's check flipped.
    void PU_VolsClick();
    void PU_GridsClick();
    void Pu_AutoExportClick();
    // The interval change to a daily period ("DAYS" ... "YEARS").
    void ChangeInterval(const std::string& Period);
    void PU_DailyClick() { ChangeInterval("DAYS"); }
    void PU_WeeklyClick() { ChangeInterval("WEEKS"); }
    void PU_MonthlyClick() { ChangeInterval("MONTHS"); }
    void PU_QuaterlyClick() { ChangeInterval("QUATERS"); }
    void PU_YearlyClick() { ChangeInterval("YEARS"); }
    void Change_Minutes(int Minutes);
    // One of the nine minute items: Change_Minutes, then the item checked in both menus.
    void PU_MinutesClick(int Minutes);
    void IndayButClick();
    void DWMButClick();
    void LBCButClick();
    void FromDatePickerLeftButClick();
    void FromDatePickerRightButClick();
    void UntilDatePickerLeftButClick();
    void UntilDatePickerRightButClick();
    void FromDatePickerCloseUp();
    void UntilDatePickerCloseUp();
    // The "+" and "-" keys of the scroll bars.
    void FromDateScrollBarKeyPress(char Key);
    void UntilDateScrollBarKeyPress(char Key);
    void SuperKvtButClick();
    // Downloads the history file again behind the waiting box; the chart is rebuilt
    // when the file changed.
    void PU_LoadAgainClick();
    // The download of PU_LoadAgainClick and of the way back from an intraday
    // chart (its completion runs from the event loop).
    BackgroundTask ReloadTask;
    // The waiting box's Cancel of the reload numbered Job: ends its transfer; the
    // chart stays as it is, and a reload the box's own close ended is said failed;
    // nothing once that reload has ended.
    void CancelReload(std::uint64_t Job, WaitBoxEnd End = WaitBoxEnd::Cancelled);

    // ---- Export, picture and print (graph_form_export.cpp) ----
    void Pu_SaveGifClick();
    void Pu_SaveClipboardClick();
    void Pu_ExportClick();
    void Pu_PrintClick();
    void ExportXlsButClick();
    // The chart repainted with the site stamp and composed into one picture
    // (framed for files and the clipboard).
    QImage StampedChartPicture(bool Framed);

    // ---- Erasures (graph_form_erasures.cpp) ----
    void PU_DelToolsClick();
    void PU_DelGanClick();
    void PU_DelFibDaysClick();
    void PU_DelFiboClick();
    void PU_DelCyclesClick();
    void PU_DelPercClick();
    void PU_DelLevelsLVLClick();
    void PU_DelLevelsClick();
    void PU_DelVerticalsClick();
    void PU_DelLinesClick();
    void Pu_DelAllClick();
    // The computed support and resistance levels removed from the tool file.
    void Delete_Computed_Levels();

    // ---- Overlay and signal menus (graph_form_overlays.cpp) ----
    void PU_LVLSClick();
    void SupResLvls(int Mode);
    void PU_JCSClick();
    void PU_RezefClick();
    void RezefButClick();
    void PU_TrendClick();
    void SignalsMenu_BuyClick();
    void SignalsMenu_SellClick();
    void SignalsMenu_BuyCloseClick();
    void SignalsMenu_SellCloseClick();
    void SignalsMenu_MinMaxAreasClick();
    void SignalsButClick();
    void PU_DarvasClick();
    void PU_NewsClick();
    void PU_DivSplitClick();
    void PU_ShowDivSplitClick();
    void PU_BetaClick();
    void Pu_ArmsClick();
    void Sell4ButClick();
    void Ma1CBClick();
    void MA1PlusClick();
    void MA1MinusClick();
    void ToolsComboBoxChange();
    void ToolsPlusButClick();
    void ToolsMinusButClick();
    void CandleSticks_Search();
    // The candle patterns of the visible bars with their labels placed inside the plot,
    // none over another, measured on the canvas they are drawn on.
    std::vector<CandleMark> PlacedCandleMarks(Canvas& Price) const;
    void SuperVelcartaEvents();

    // ---- Fibonacci calculator and axes panel (graph_form_fib_panel.cpp) ----
    // The panel's captions and values for FibPanelMode.
    void LeftTopPanel_Init();
    void PU_FibPanelClick();
    void PU_ChangePanelClick();
    void FibCalcButClick();
    void FibCloseButClick();
    void FibPanelMoveRightButClick();
    void FibPanelMovelLeftButClick();
    bool FiboGridCanEditCell(int ARow, int ACol) const;
    // True for the cells edited with the pick list ("ללא", "בסיסי", "מורחב").
    bool FiboGridPickListCell(int ARow, int ACol) const;
    // The Enter key (13) in the grid.
    void FiboGridKeyPress(int Key);
    void FiboGridCellsChanged(int ACol, int ARow);

    // ---- Risk/reward calculator (graph_form_risk_reward.cpp) ----
    void RR_ButClick();
    void RR_Close_ButClick();
    void RR_Long_ButClick();
    void RR_Short_ButClick();
    void RR_Stop_ButClick();
    void RR_Target_ButClick();
    void RR_Calc1_ButClick();
    void RR_Calc2_ButClick();
    void RR_DrawLinesClick();

    // ---- Trend-strength and pivot panel (graph_form_trend_panel.cpp) ----
    // Fills the panel with a score and its pivot levels (P, R1, R2, S1, S2).
    void Show_VelcartaTrend(const std::string& DateText, double Score, const std::array<double, 5>& Pivots);
    // The same with the trend power and pivots the build computed last.
    void Show_VelcartaTrend(const std::string& DateText) { Show_VelcartaTrend(DateText, TrendPower, PivotLevels); }
    void PU_VelcartaTrendClick();
    void KvtIndexButClick();
    void VelcartaTrendImageClick();
    void VelcartaTrendHelpImageClick();
    void PivotDrawDelButClick();

    // ---- Lists, web links, neighbouring windows (graph_form_lists.cpp) ----
    void Pu_AddToWListClick();
    void Pu_AddToAlertsClick();
    void Pu_AddToPortClick();
    void PUL_EnterPortfolioClick();
    void Pu_ReportClick();
    void PU_PfClick();
    void EtfLabelDblClick();
    void Arbi_LabelDblClick();
    void Pu_FundHoldingsClick();
    void FundLabelClick() { Pu_FundHoldingsClick(); }
    void popUpButClick();
    void FormMouseMove();
    // One of the web-link items (its component name, see chart_links.h).
    void WebLinkClick(const std::string& Item);

    // ---- Layout, detached window and day cursor (graph_form_layout.cpp) ----
    void FormResize();
    void ResizingTimerTimer();
    void Resizing_Graph();
    // Lays the oscillator panes and the price image out for the window's height as
    // it stands: BaseHeight such that the panes ask for that height, the oscillator
    // panel what they are given, the price image the rest of the client area (its
    // picture blank).
    void LayOutForWindowHeight();
    // The oscillator panes the switches ask for, in a window that cannot grow for
    // them (maximised, or with no room below it): the window grows as far as it may
    // and the price picture gives the rest (LayOutForWindowHeight); a maximised
    // window gets the room of panes it no longer has back into its picture. True
    // when the price image changed its height (the series follows it; its picture is
    // to be painted again).
    bool MakeRoomForPanes();
    void Pu_ChartOutClick();
    // The clean picture with the stored tools and overlays (Full), and the cursor mark.
    void Draw_The_Cursor(int Full, int X, int Y);
    void CursorButClick();
    // UpDown1's buttons: 1 next (one bar right), -1 previous.
    void UpDown1Click(int Step);

    // ---- Mouse tools (graph_form_mouse.cpp) ----
    // The handlers of the price image (GraphImage) and the oscillator image
    // (OsciImage), at pixel X, Y of the image.
    void GraphImageMouseDown(MouseButton Button, int X, int Y);
    // LeftHeld: the left button is down during the move (drag-scrolling follows it).
    void GraphImageMouseMove(int X, int Y, bool LeftHeld = false);
    void GraphImageMouseUp(MouseButton Button, int X, int Y);
    void OsciImageMouseDown(MouseButton Button, int X, int Y);
    void OsciImageMouseMove(int X, int Y);
    // Resets the tool state (Full 1: every tool and the main window's tool buttons,
    // the stored tools and overlays drawn again, the Fibonacci panel closed). A tool
    // taken out of its file to move it is put back unchanged.
    void Cancel_Everything(int Full);
    // Pushes a visible range onto the zoom history.
    void Zoom_AddLevel(DateRange Range);

    // ---- Previews and read-outs (graph_form_preview.cpp) ----
    // Pastes back the pixels saved by the previous call (unless the image was
    // repainted since) and saves the rectangle, 3 pixels around, for the next one.
    void PrepareMovingArea(int Left, int Top, int Right, int Bottom);
    // The same on the oscillator image; nothing while it is hidden.
    void PrepareMovingArea_Oscilator(int Left, int Top, int Right, int Bottom);
    // Draws a line record in moving form after moving it by DX, DY (Mode 1 and 6
    // point 1, 2 point 2 or the third point, 3 both, 4 the x's, 5 the y's).
    void DrawChangeLine(AbsLine& Line, int DX, std::uint8_t Mode, int DY);
    void DrawChangeTextBox(MovingTextBoxState& Box, int DX, int DY);
    void DrawChangeArLine(MovingMarkState& Mark, int DX, int DY);
    // The 8x8 Gann grid from the clicked point, once (on Target when the drawing
    // pass already paints the price image).
    void DrawGanNet(int X, int Y, Canvas* Target = nullptr);
    // The level finder's cross-hair; Mode 'P' from the price image, 'O' from the
    // oscillator image.
    void Draw_Moving_Line(int X, int Y, char Mode);
    void Write_PriceLabel(double Price);
    // The bar's values in the status strip and the information panel: Bar 0 takes
    // the bar at Date; X, Y place the panel (negative: it stays).
    void Update_StatusBar(int Bar, int X, int Y, TDateTime Date);

    // ---- The line popup and the annotation erasures (graph_form_line_popup.cpp) ----
    void PUL_DelLineClick();
    void PUL_RegLineClick();
    void PUL_DashLineClick();
    void PUL_DotLineClick();
    void PUL_ThinLineClick();
    // One of the colour items (PUL_Black ... PUL_Other).
    void PUL_ColorClick(QAction* Item);
    void PUL_AutoExtClick();
    void PUL_LockLineClick();
    // Flag 1-4 of the retracement's tag.
    void PUL_FibClick(int Flag);
    void PUL_FibDataClick();
    // The data panel over the given retracement: the selected one from the menu, the
    // one just drawn at the ruler's last click.
    void ShowFibData(const ChartToolRecord& r);
    void PUL_ParalelClick();
    void PUL_EditTextClick();
    void PUL_EnterLevelClick();
    void PUL_EnterLevelsClick();
    void TextPanelSaveClick();
    void TextPanelCloseClick();
    // The routines that rewrite the selected record and append it again.
    void ChangeLineStyle(const std::string& StyleWord, std::uint8_t SetColour, TColor Colour);
    void ChangeLineType(int Kind);
    void ChangeLineLock(std::uint8_t Locked);
    void ChangeTextLine(const std::string& Text);
    void ChangeFibStyle(std::uint8_t FlagPosition);
    void PU_DelTextClick();
    void PU_DelTextLabelsClick();
    void PU_DelArrowsClick();
    void PU_DelFibFanClick();
    void OscilatorScrollerStatus_ButClick();

    // ---- Identity and geometry ----
    // The window's identifier: the security's name (see window_hint.h).
    std::string Hint() const;
    // The window as the user sees it: the MDI sub-window around this widget, or
    // the widget itself when it stands alone.
    QWidget* Frame() const;
    int WindowHeight() const;
    void SetWindowHeight(int Height);
    // The price and oscillator canvases' pictures.
    QImage& PriceImage();
    QImage& OscillatorImage();
    bool English() const;

    // ---- Window state ----
    SecurityRecord Security{};
    // The options window's position, copied for the options-position chart.
    StrategyChartRecord StrategyCopy{};
    std::unique_ptr<TStockGraph> Graph;
    // The price image as painted before the stored tools; restores the image under
    // moving objects. With it the labels it holds, which the tools drawn again over
    // it keep clear of.
    QImage CleanImage;
    std::uint8_t CleanImageCreated = 0;
    LabelSpace CleanLabels;
    // The price image and its labels back as they were before the stored tools.
    void RestoreCleanPicture();
    std::uint8_t IsIntraday = 0;
    std::int32_t IntradayMinutes = 0;
    std::uint8_t ConfigLetter = 0;  // 0 configuration 1, '2'..'9' the others
    TDateTime UntilDate = 0;        // 0: up to the last bar
    TDateTime FirstDate = 0;        // first and last loaded bar
    TDateTime EndDate = 0;
    TDateTime RightEdgeDate = 0;   // the date at the price image's right edge
    TDateTime RightBoundDate = 0;  // right bound of drawing (intraday charts)
    std::string ChartTitle;
    std::uint8_t Building = 1;
    std::uint8_t BuildFinished = 0;
    int PaneHeight = 0;
    int BaseHeight = 0;
    std::string DataFileName;
    double DataFileStamp = 0;
    std::int32_t ArbitragePartner = 0;

    std::uint8_t AlertsActive = 1;
    std::uint8_t NewsShown = 0;
    TDateTime ShownNewsDate = 0;
    std::uint8_t NewsRequested = 0;
    std::uint8_t RtQuoteRequested = 0;
    std::int64_t LastDayVolume = 0;
    double DayQuoteYield = 0;
    double LastRtPrice = 0;

    // Drawing pass state.
    std::uint8_t RangeChanged = 0;  // the date commands changed FromDate / UntilDate
    std::uint8_t HeldEndDate = 0;   // an intraday chart keeps an until date before its last bar
    std::uint8_t ScrollGuard = 0;   // the scroll bars are being moved by the program
    std::uint8_t OscillatorScrolling = 0;
    int OscPanelHeight = 0;        // the oscillator panel's height for one pane
    std::uint8_t FirstSizing = 1;  // the oscillator image waits for its first sizing
    std::uint8_t CsvExport = 0;
    double CurrentSequenceValue = 0;
    int CurrentSequenceResult = 0;  // 1 rising, else falling (the sequence box's colour)
    std::array<std::uint8_t, 2> SequenceBytes{};
    std::array<double, 3> FibGridPrices{};
    std::uint8_t FibCalcRefresh = 0;
    TColor FibToolColor = 0;
    std::string FibToolText;
    std::string FibToolTag;
    std::uint8_t SupResShown = 0;
    // The trend power and pivot levels computed at the build.
    double TrendPower = 0;
    std::array<double, 5> PivotLevels{};  // P, R1, R2, S1, S2
    // Failures of the painters and of the refresh timers' ticks: noted in
    // "Graph.log" once each, never shown in a box.
    QuietFailures Failures;
    // The legends of the last drawing pass, in the order written.
    std::vector<ChartLegend> LastLegends;
    // The per-chart settings file this window read (empty when it read none); the
    // only settings file a failed build may delete.
    std::string SettingsFileRead;
    // The scale margins of "DefsGraph.Dat", remembered at the first open.
    std::int32_t DefaultMinMargin = 0;
    std::int32_t DefaultMaxMargin = 0;
    // The build of this window failed: its settings are not saved on close.
    std::uint8_t BuildFailed = 0;

    // ---- Pictures and panels ----
    ChartImageView* GraphImage = nullptr;
    ChartImageView* OsciImage = nullptr;
    QScrollArea* OscilPanel = nullptr;
    QWidget* BottomStrip = nullptr;
    QWidget* Panel_StopDate = nullptr;
    QWidget* Panel_Tools = nullptr;
    QWidget* Panel_Buttons = nullptr;
    // The rows of the three control panels inside the strip; on a window too low
    // for all of them it shows as many rows as fit and scrolls over the rest with
    // ToolRowsScrollBar (or the wheel).
    QWidget* ToolRows = nullptr;
    QScrollBar* ToolRowsScrollBar = nullptr;
    QWidget* InfoPanel = nullptr;
    // The trend-strength and pivot panel.
    QWidget* TrendIndexPanel = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* VelcartaTrendUpLabel = nullptr;
    QLabel* VelcartaTrendDateLabel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Pivot_Label = nullptr;
    QLabel* PivotR1_Label = nullptr;
    QLabel* PivotR2_Label = nullptr;
    QLabel* PivotS1_Label = nullptr;
    QLabel* PivotS2_Label = nullptr;
    TTransparentButton* PivotDrawDelBut = nullptr;
    TTransparentButton* VelcartaTrendImage = nullptr;
    TTransparentButton* VelcartaTrendHelpImage = nullptr;
    QGroupBox* RezefGroupBox3 = nullptr;
    QLabel* CurrentRezefValue_Label = nullptr;
    // The Fibonacci calculator and axes panel.
    QGroupBox* FibonacciPanel = nullptr;
    QTableWidget* FiboGrid = nullptr;
    TTransparentButton* FibCalcBut = nullptr;
    TTransparentButton* FibCloseBut = nullptr;
    TTransparentButton* FibPanelMoveRightBut = nullptr;
    TTransparentButton* FibPanelMovelLeftBut = nullptr;
    // The risk/reward calculator.
    QGroupBox* RiskRewardPanel = nullptr;
    QLineEdit* RR_Enter_Edit = nullptr;
    QLineEdit* RR_Stop_Edit = nullptr;
    QLineEdit* RR_Target_Edit = nullptr;
    QLineEdit* RR_StopP_Edit = nullptr;
    QLineEdit* RR_TargetP_Edit = nullptr;
    QLabel* RR_Ratio_Label = nullptr;
    TTransparentButton* RR_Long_But = nullptr;
    TTransparentButton* RR_Short_But = nullptr;
    TTransparentButton* RR_Stop_But = nullptr;
    TTransparentButton* RR_Target_But = nullptr;
    TTransparentButton* RR_Calc1_But = nullptr;
    TTransparentButton* RR_Calc2_But = nullptr;
    TTransparentButton* RR_DrawLines = nullptr;
    TTransparentButton* RR_Close_But = nullptr;
    // The text-box editor of the line popup.
    QWidget* TextPanel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* TextPanelSave = nullptr;
    QWidget* TextPanelClose = nullptr;
    // The bar information panel that follows the mouse.
    QWidget* TooltipPanel = nullptr;
    QLabel* popUpDateLabel = nullptr;
    QLabel* popUpOpenLabel = nullptr;
    QLabel* popUpHighLabel = nullptr;
    QLabel* popUpLowLabel = nullptr;
    QLabel* popUpCloseLabel = nullptr;
    QLabel* popUpVolLabel = nullptr;
    QLabel* popUpChgLabel = nullptr;
    QLabel* popUpPriceLabel = nullptr;
    QComboBox* AlertsCombo_Price2 = nullptr;

    // ---- Date controls ----
    QDateEdit* FromDatePicker = nullptr;
    QDateEdit* UntilDatePicker = nullptr;
    QScrollBar* FromDateScrollBar = nullptr;
    QScrollBar* UntilDateScrollBar = nullptr;

    // ---- Labels ----
    QLabel* Name_Label = nullptr;
    ReadoutLabel* TheDateLabel = nullptr;
    ReadoutLabel* OpenLabel = nullptr;
    ReadoutLabel* HighLabel = nullptr;
    ReadoutLabel* LowLabel = nullptr;
    ReadoutLabel* ClosingLabel = nullptr;
    ReadoutLabel* VolLabel = nullptr;
    ReadoutLabel* ChangeLabel = nullptr;
    QLabel* ChangeOpenLabel1 = nullptr;
    QLabel* ChangeOpenLabel2 = nullptr;
    QLabel* ChangeOpenLabel3 = nullptr;
    QLabel* BondLabel = nullptr;
    QLabel* PerformanceLabel = nullptr;
    QLabel* PriceLabel = nullptr;
    QLabel* Arbi_Label = nullptr;
    QLabel* EtfLabel = nullptr;
    QLabel* FundLabel = nullptr;

    // ---- Buttons and edits ----
    TTransparentButton* DWMBut = nullptr;
    TTransparentButton* IndayBut = nullptr;
    TTransparentButton* FromDatePickerLeftBut = nullptr;
    TTransparentButton* FromDatePickerRightBut = nullptr;
    TTransparentButton* UntilDatePickerLeftBut = nullptr;
    TTransparentButton* UntilDatePickerRightBut = nullptr;
    TTransparentButton* CopyBut = nullptr;
    TTransparentButton* ExportXlsBut = nullptr;
    TTransparentButton* RR_But = nullptr;
    TTransparentButton* StockTestBut = nullptr;
    TTransparentButton* popUpBut = nullptr;
    TTransparentButton* Sell4But = nullptr;
    QComboBox* ToolsComboBox = nullptr;
    TTransparentButton* LBCBut = nullptr;
    TTransparentButton* CursorBut = nullptr;
    QWidget* UpDown1 = nullptr;
    TTransparentButton* ClearAllBut = nullptr;
    TTransparentButton* KvtIndexBut = nullptr;
    TTransparentButton* RezefBut = nullptr;
    TTransparentButton* SignalsBut = nullptr;
    TTransparentButton* SuperKvtBut = nullptr;
    TTransparentButton* OscilatorScrollerStatus_But = nullptr;
    TTransparentButton* MA1Plus = nullptr;
    TTransparentButton* MA1Minus = nullptr;
    TTransparentButton* ToolsMinusBut = nullptr;
    TTransparentButton* ToolsPlusBut = nullptr;
    QCheckBox* Ma1CB = nullptr;
    QLineEdit* Conf12345Edit = nullptr;
    QWidget* ConfUpDown = nullptr;
    TTransparentButton* SaveTzuraBut = nullptr;
    // A command that arrived while the window was building; performed at the next show.
    std::uint8_t PendingCommand = 0;

    // ---- Timers ----
    QTimer UpdateGraphTimer;
    QTimer Rt2009Timer;
    QTimer ResizingTimer;

    // ---- Pop-up menus (graph_form_menus.cpp) ----
    QMenu* TheGraphPopUp = nullptr;
    QMenu* LinesPopUp = nullptr;
    QMenu* TheTimePopup = nullptr;
    QMenu* SignalsMenu = nullptr;
    QMenu* Pu_Time = nullptr;
    QMenu* Pu_GraphType = nullptr;
    QMenu* Pu_ScaleType = nullptr;
    QMenu* Pu_DataType = nullptr;
    QMenu* Pu_DataInterval = nullptr;
    QMenu* Pu_ConfigGraph = nullptr;
    QMenu* Pu_Erases = nullptr;
    QMenu* Pu_More = nullptr;
    QMenu* Pu_DrawTools = nullptr;
    QMenu* Pu_FInance = nullptr;
    QMenu* Pu_Special = nullptr;

    QAction* PU_Day = nullptr;
    QAction* PU_Week = nullptr;
    QAction* PU_2Weeks = nullptr;
    QAction* PU_Month = nullptr;
    QAction* PU_3Months = nullptr;
    QAction* PU_6Months = nullptr;
    QAction* PU_Year = nullptr;
    QAction* PU_2Years = nullptr;
    QAction* PU_3Years = nullptr;
    QAction* PU_5Years = nullptr;
    QAction* PU_10Years = nullptr;
    QAction* PU_MaxTime = nullptr;
    QAction* PU_Bars = nullptr;
    QAction* PU_Line = nullptr;
    QAction* PU_Candles = nullptr;
    QAction* PU_Candles4 = nullptr;
    QAction* PU_Pf = nullptr;
    QAction* PU_RegScale = nullptr;
    QAction* PU_LogScale = nullptr;
    QAction* PU_PercScale = nullptr;
    QAction* Pu_RightScale = nullptr;
    QAction* Pu_LeftScale = nullptr;
    QAction* PU_Nominal = nullptr;
    QAction* PU_Dollar = nullptr;
    QAction* PU_Inf = nullptr;
    QAction* PU_Teum_Code = nullptr;
    QAction* PU_Yields = nullptr;
    QAction* PU_Daily = nullptr;
    QAction* PU_Weekly = nullptr;
    QAction* PU_Monthly = nullptr;
    QAction* PU_Quaterly = nullptr;
    QAction* PU_Yearly = nullptr;
    QAction* PU_1Min = nullptr;
    QAction* PU_5Min = nullptr;
    QAction* PU_10Min = nullptr;
    QAction* PU_15Min = nullptr;
    QAction* PU_30Min = nullptr;
    QAction* PU_60Min = nullptr;
    QAction* PU_120Min = nullptr;
    QAction* PU_240Min = nullptr;
    QAction* PU_480Min = nullptr;
    std::array<QAction*, 10> Pu_LineSet{};  // 1..9, slot 0 unused
    QAction* Pu_DelAll = nullptr;
    QAction* PU_DelLines = nullptr;
    QAction* PU_DelLevels = nullptr;
    QAction* PU_DelTools = nullptr;
    QAction* PU_DelGan = nullptr;
    QAction* PU_DelFibo = nullptr;
    QAction* PU_DelLevelsLVL = nullptr;
    QAction* PU_DelPerc = nullptr;
    QAction* PU_DelText = nullptr;
    QAction* PU_DelTextLabels = nullptr;
    QAction* PU_DelArrows = nullptr;
    QAction* PU_DelFibFan = nullptr;
    QAction* PU_DelFibDays = nullptr;
    QAction* PU_DelCycles = nullptr;
    QAction* PU_DelVerticals = nullptr;
    QAction* PU_Vols = nullptr;
    QAction* PU_Grids = nullptr;
    QAction* Pu_AutoExport = nullptr;
    QAction* PU_Inday_CancelLastVolume = nullptr;
    QAction* PU_LineAutoExt = nullptr;
    QAction* Pu_SaveGif = nullptr;
    QAction* Pu_SaveClipboard = nullptr;
    QAction* Pu_Export = nullptr;
    QAction* Pu_Print = nullptr;
    QAction* Pu_LoadAgain = nullptr;
    QAction* PU_DivSplit = nullptr;
    QAction* PU_ShowDivSplit = nullptr;
    QAction* Pu_MakeDefaultINI = nullptr;
    QAction* PU_BotPas = nullptr;
    QAction* Pu_DrawLine = nullptr;
    QAction* Pu_VerLine = nullptr;
    QAction* Pu_HorLine = nullptr;
    QAction* Pu_PercLine = nullptr;
    QAction* Pu_FibRol = nullptr;
    QAction* PU_Profile = nullptr;
    QAction* Pu_Owners = nullptr;
    QAction* Pu_Reports = nullptr;
    QAction* Pu_Hist = nullptr;
    QAction* Pu_FData = nullptr;
    QAction* Pu_Yahoo = nullptr;
    QAction* Pu_YahooFin = nullptr;
    QAction* Pu_FundGeneral = nullptr;
    QAction* Pu_FundHoldings = nullptr;
    QAction* Pu_Brenvik = nullptr;
    QAction* Pu_StockTest = nullptr;
    QAction* Pu_Stat = nullptr;
    QAction* Pu_BrenvikNews = nullptr;
    QAction* Pu_Recom = nullptr;
    QAction* PU_VelcartaTrend = nullptr;
    QAction* PU_Beta = nullptr;
    QAction* PU_News = nullptr;
    QAction* Pu_Arms = nullptr;
    QAction* PU_FibPanel = nullptr;
    QAction* PU_ChangePanel = nullptr;
    QAction* Pu_AddToWList = nullptr;
    QAction* Pu_AddToPort = nullptr;
    QAction* Pu_AddToAlerts = nullptr;
    QAction* Pu_Report = nullptr;
    QAction* PU_JCS = nullptr;
    QAction* PU_LVLS = nullptr;
    QAction* PU_Rezef = nullptr;
    QAction* PU_Trend = nullptr;
    QAction* PU_Darvas = nullptr;
    QAction* PU_Sell4 = nullptr;
    QAction* Pu_ChartOut = nullptr;
    QAction* SignalsMenu_Jcs = nullptr;
    QAction* SignalsMenu_Rezef = nullptr;
    QAction* SignalsMenu_MinMaxAreas = nullptr;
    QAction* SignalsMenu_Buy = nullptr;
    QAction* SignalsMenu_BuyClose = nullptr;
    QAction* SignalsMenu_Sell = nullptr;
    QAction* SignalsMenu_SellClose = nullptr;
    // The line popup.
    QAction* PUL_Slope = nullptr;
    QAction* PUL_DelLine = nullptr;
    QAction* PUL_RegLine = nullptr;
    QAction* PUL_DashLine = nullptr;
    QAction* PUL_DotLine = nullptr;
    QAction* PUL_ThinLine = nullptr;
    QAction* PUL_Black = nullptr;
    QAction* PUL_Blue = nullptr;
    QAction* PUL_Red = nullptr;
    QAction* PUL_Green = nullptr;
    QAction* PUL_Gray = nullptr;
    QAction* PUL_Yellow = nullptr;
    QAction* PUL_White = nullptr;
    QAction* PUL_Other = nullptr;
    QAction* PUL_AutoExt = nullptr;
    QAction* PUL_LockLine = nullptr;
    QAction* PUL_Fib1 = nullptr;
    QAction* PUL_Fib2 = nullptr;
    QAction* PUL_Fib3 = nullptr;
    QAction* PUL_Fib4 = nullptr;
    QAction* PUL_FibData = nullptr;
    QAction* PUL_Paralel = nullptr;
    QAction* PUL_EditText = nullptr;
    QAction* PUL_EnterLevel = nullptr;
    QAction* PUL_EnterLevels = nullptr;
    QAction* PUL_AlertUp = nullptr;
    QAction* PUL_AlertDown = nullptr;
    QAction* PUL_EnterPortfolio = nullptr;
    // The twins of the interval items in TheTimePopup.
    QAction* TP_Daily = nullptr;
    QAction* TP_Weekly = nullptr;
    QAction* TP_Monthly = nullptr;
    QAction* TP_Quaterly = nullptr;
    QAction* TP_Yearly = nullptr;
    std::array<QAction*, 9> TP_Minutes{};  // 1, 5, 10, 15, 30, 60, 120, 240, 480

    // The nine minute items of Pu_DataInterval, in the order of kIntradayMinuteItems.
    std::array<QAction*, 9> MinuteItems() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The keys of the date scroll bars, Enter in the date pickers, clicks into the
    // risk/reward edits.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A detached chart window becomes the active chart when it is activated.
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    // The Fibonacci, risk/reward and trend panels (graph_form_panels.cpp).
    void BuildSidePanels();
    // Connects the items and controls of the menus and panels of this window's
    // later parts (graph_form_panels.cpp).
    void ConnectMenuCommands();
    // The overlays whose switches are on, over the price image (candle patterns
    // only withCandles): as the drawing pass draws them and as every redraw of
    // the stored tools draws them again.
    void DrawChartOverlays(Canvas& Price, bool WithCandles);
    // The candle patterns of the visible bars on the canvas.
    void DrawCandleMarks(Canvas& Price);
    // The day cursor's mark and the status bar of its bar.
    void DrawCursorMark(Canvas& Price, int X, int Y);
    // The change to a daily period: from an intraday chart, the window takes the
    // security's own record first.
    void ApplyIntervalChange(const std::string& Period);
    // The interval change once its daily data is there.
    void FinishIntervalChange(const std::string& Period);
    // The interval items' checks: the daily Period's, or, with none, the intraday
    // chart's minute item.
    void MarkIntervalItems(const std::string& Period);
    // Back from an intraday period: the settings and range the chart had before it;
    // a chart opened as an intraday one keeps its settings and takes the period's
    // default range.
    void RestoreChartBeforeIntraday(const std::string& Period);
    // The reload's completion. The way back from an intraday chart goes to the
    // daily period chosen last once the file is there (or the server has none);
    // a failed transfer says so and a Cancel says nothing, the intraday chart
    // staying. A reload of the chart's own rebuilds it when the file changed.
    void FinishReload(ReloadOutcome Outcome, bool LeavesIntraday);
    // Downloads Record's history file again behind the waiting box; LeavesIntraday:
    // for the way back from an intraday chart to pendingInterval_.
    void StartReload(const SecurityRecord& Record, bool LeavesIntraday);
    // The axes and data editor's update (FibCalcButClick in mode "C").
    void UpdateAxesAndData();
    // Writes a text into column 0 of a row of the Fibonacci grid without raising its change event.
    void SetFibCell(int Row, const std::string& Text);
    std::string FibCell(int Row) const;
    // Rewrites the panel's retracement with its tag and target base and repaints.
    void RewritePanelRetracement();
    // The calculator's figures in the grid; Rewrite: a target base typed apart from
    // the end is written into the retracement and the chart repainted (never from
    // the drawing pass, which has just drawn the stored retracement and holds the
    // picture's painter).
    void CalculateFibPanel(bool Rewrite);
    // The target base typed in the panel: nullopt when it is empty, repeats the end or
    // is 0 (no base of its own). A text that names no number gives the cell the
    // stored base again, and the trader is told once the editor has closed.
    std::optional<double> TypedFibBase();
    // Asks for the list and adds Entry to it. The entry is the command's own: a
    // build elsewhere while the dialog is open cannot change what is added.
    void AddToListThroughDialog(const PortfolioRecord& Entry);
    void AddToPortfolio(double DefaultPrice, bool AskFirst);
    // Connects the items and controls whose handlers are in graph_form_commands.cpp.
    void ConnectCommandControls();
    // Performs one relayed command (the window is not building).
    void PerformCommand(std::uint8_t Code);
    void ApplyEnglishTexts();
    // The related-security item's text in the window's language: relative to the
    // security named, or to one to choose when related is empty.
    void ShowRelatedItem(const std::string& related);
    // The line popup, the text-box editor, the information panel and the mouse
    // wiring of the two images (graph_form_line_popup.cpp, graph_form_mouse.cpp).
    void BuildLinesPopUp();
    void BuildMouseToolPanels();
    void ConnectMouseTools();

    // ---- mouse tools inside (graph_form_mouse.cpp) ----
    // The second (or only) click of a line tool; false when the handler ends.
    bool StoreLineTool(int X, int Y);
    // The rest of a click after the line tools: annotation, zoom, analysis tools,
    // news and the start of drag-scrolling.
    void MouseDownTail(MouseButton Button, int X, int Y);
    void ZoomClick(MouseButton Button, int X);
    void AnalysisToolFirstClick(int X, int Y);
    void AnalysisToolLastClick(int X, int Y);
    void StoreRetracement(int X, int Y);
    // The previews of the analysis tools while the last click is pending.
    void AnalysisToolPreview(int X, int Y);
    // The retracement's points while it is placed or edited, with the mouse at X, Y.
    struct FibPoints {
        PixelPoint P1, P2, P3;
    };
    FibPoints RetracementPreviewPoints(int X, int Y);
    void RubberBand(int X, int Y);
    // Every refresh-th move (RefreshDivisor of the settings).
    bool RefreshStep() const;
    // Both images pasted back and saved whole again.
    void RestoreAndSaveImages();
    // Both images saved whole, without pasting back what an earlier save kept.
    void SaveImagesWhole();
    void DropSavedAreas();
    // The price image's saved pixels pasted back (the area stays saved).
    void RestoreSavedPriceArea();
    // The clean price image with the stored tools drawn again.
    void RedrawStoredTools();
    // The candle patterns (withCandles), sequences, Darvas boxes, support and
    // resistance areas, signals, news markers and the day cursor again.
    void RefreshOverlays(bool withCandles);
    // The main window's tool button released.
    void ReleaseToolButton(int Button);
    void ShowStatus(const std::string& Text);
    char PeriodLetterOfChart() const;
    // The measurement box of a percent ruler from P1 to P2, left on the image.
    void DrawRulerMeasure(PixelPoint P1, PixelPoint P2, double Price1, double Price2, TDateTime Date1,
                          TDateTime Date2, bool Left);
    // The date and the pixel offset stored for a pixel x.
    std::pair<TDateTime, std::int32_t> DateAndOffset(int X) const;

    // ---- selecting and moving (graph_form_moving.cpp) ----
    // A click while no line tool, zoom or analysis tool is armed; false when the
    // handler ends.
    bool SelectionClick(MouseButton Button, int X, int Y);
    void PickUpTool(int X, int Y);
    // The click on the empty chart: the day cursor and the information panel.
    void EmptyChartClick(MouseButton Button, int X, int Y);
    void FibonacciEdit(int X, int Y);
    // The annotation of the palette becomes the moving object at X, Y.
    void BeginAnnotationMove(int X, int Y);
    // The moving object drawn at the mouse.
    void MoveStep(int X, int Y);
    // The moving object stored where it is; the finishing redraws.
    void DropMovingObject(int X, int Y);
    void DropLine();
    void DropTextBox();
    void DropMark();
    // A tool taken out of its file and not dropped goes back unchanged.
    void PutBackPickedUpTool();
    // An abandoned retracement edit (its analysis tool disarmed elsewhere).
    void PutBackAbandonedEdit();

    // ---- the line popup inside (graph_form_line_popup.cpp) ----
    void OpenLinesPopUp(int X, int Y);
    // Takes the selected record out of the file for a rewrite: false (nothing
    // changed) when the record at its number is no longer the one selected.
    bool TakeSelectedTool();
    // Appends the (changed) selected record and runs the drawing pass.
    void AppendSelectedTool();
    void RewriteSelected(const std::function<void(ChartToolRecord&)>& Change);
    void EraseCategory(const char* Hebrew, const char* English, int Category);
    // Places the pictures, panels and strips in the client area; with the images
    // attached the price image takes what the oscillator area leaves.
    void ArrangeControls();
    // The control panels in rows for a strip of width pixels, from the first tool
    // row down, with the first `firstRow` rows scrolled out of view; places them in
    // ToolRows when place is set. Returns the rows they take; readoutStart gets where
    // the read-outs may go on along the last row.
    int FlowToolPanels(int width, bool place, int firstRow, int* readoutStart);
    // What the bottom strip asks for at width pixels, its read-out rows adopted
    // where a relayout builds the chart again.
    StripDemand MeasureStrip(int width, int* readoutStart);
    // How the client area of width x height is shared between the price image, the
    // oscillator panel and the bottom strip, with the panes and the strip as they stand.
    ClientLayout ClientLayoutFor(int width, int height);
    // Places the strip's control panels and read-outs by the layout.
    void PlaceStrip(int width, const ClientLayout& layout);
    // The read-outs need more rows than the strip gives them: the window is laid out
    // and its chart built again with the strip taller.
    void ReadoutRowsWanted();
    // The most the window's frame may be tall where it stands: to the bottom of the
    // main window's work area or to the top of the nearest window wholly below it
    // that shares columns with it (a pixel apart, never less than its height), or to
    // the bottom of the screen's free area for a window of its own; never less than
    // an attached window's height; 0 when it stands nowhere yet.
    int HeightRoom() const;
    // The terms of the build about to run (part of LoadRecord): the request's, or
    // those of a build no request gave terms to.
    void TakeOpenTerms(int Mode);
    std::optional<ChartOpenTerms> askedWith_;
    // Reads the settings files by the open-chart mode (part of LoadGraph).
    void ReadChartSettings();
    // LoadGraph once the data it needs is at hand.
    void LoadRecord(const SecurityRecord& Record, int Mode);
    // A daily chart becoming the minute chart of Record: the day's minute file is
    // asked for, then BuildMinuteChart runs.
    void SwitchToMinuteChart(const SecurityRecord& Record);
    // The end of the day's fetch for a switch: the minute chart is built (from the
    // minutes on disk when the server has no file of the day), or, when the user
    // cancelled the fetch or it failed, the daily chart stays as it is shown; a
    // failure is said.
    void MinuteFetchDone(FetchEnd End);
    // Builds the minute chart the switch waits for, or keeps the daily chart and
    // says that the security has no minutes.
    void BuildMinuteChart();
    // The daily chart stays after a switch to minutes came to nothing: its refresh
    // interval and its menus' marks as before the switch.
    void KeepDailyChart();
    // The end of LoadGraph: everything after a successful first build.
    void FinishLoad();
    // The window caption after a build or a redraw.
    void SetCaption(bool redraw);
    // Whether the build under way takes the window's identity (ActiveChartId, the
    // header's open-charts box, the palette and its hint, the real-time window's
    // boxes): a build the user asked for in this window does; one that completes a
    // background fetch, or the automatic refresh, only while the window is the
    // active one.
    bool TakesWindowIdentity() const;
    // Whether the build under way may reset what the windows share of the trader's
    // work (the armed drawing tool and its buttons, the message line): a build of
    // the window he works in does; one behind another window, where a tool may be
    // armed, and this window built again at a new size, which no command asked
    // for, do not.
    bool ResetsSharedToolState() const;
    // The window is its area's current child (the one in front, also while another
    // program or a box of this one is active); outside an area, or with no current
    // child, the window that ActiveChartId names.
    bool IsFrontChart() const;
    // The words of a failed download of this chart's data: for a chart behind
    // another, led by the chart's name, so that the trader knows which one it was.
    std::string DownloadFailedText() const;
    // The window's hint becomes Name, and with it its entry in the open-charts box.
    // A build that takes the window's identity makes it the active chart and shows
    // its entry; any other renames its entry where it stands.
    void NameChartWindow(const std::string& Name);
    // Deletes the settings file this window read, when a failed build may.
    void DeleteSettingsAfterFailure();
    // Moves both scroll bars to the positions of the current range (guarded).
    void PositionScrollBars();

    // The price image's hint, shown only near the scale.
    QString priceImageHint_;
    bool imagesAttached_ = true;  // the price image follows the client size
    bool closed_ = false;
    // A build completing a background fetch, or the automatic refresh, is under way.
    bool backgroundBuild_ = false;
    // The chart is built again at its window's new size (Resizing_Graph).
    bool relayoutBuild_ = false;
    // The window has had its first show (the one that takes the palette's block).
    bool shownBefore_ = false;
    // The oscillator panel's height the panes ask for, 0 when hidden; a low window
    // shows less of it (PanelHeightFor).
    int oscAreaHeight_ = 0;
    // The panes' last layout stopped the window at the work area's edge.
    bool panesCapped_ = false;
    // Above 0 while a relayout builds the chart again: the window's height then.
    int heightCap_ = 0;
    // The oscillator panes took their room from the price picture of a window that
    // could not grow for them (MakeRoomForPanes): with fewer panes the picture takes
    // it back and the window keeps its size.
    bool panesInPicture_ = false;
    // The bottom strip's height (two rows, more where its controls wrap).
    int stripHeight_ = 38;
    // The first tool row shown while the tool rows scroll.
    int toolRowsFirst_ = 0;
    int fibPanelHeight_ = 0;  // the Fibonacci panel's whole height
    int laidOutWidth_ = 0;
    int laidOutHeight_ = 0;
    // Ticks of ResizingTimer since the last size change.
    int resizingTicks_ = 0;
    // The relayout changes the window's size itself: those resize events start nothing.
    bool resizingByProgram_ = false;
    // The Fibonacci grid is being filled by the program: its change events do nothing.
    bool fibGridFilling_ = false;
    // The main window's area a detached chart window goes back to.
    QPointer<QMdiArea> homeArea_;
    // What a daily (weekly ...) chart was when it went to an intraday period in this
    // window: its settings (indicators, averages, type, scale, range), its end date
    // and the file they came from. The way back shows it again; the intraday chart
    // reads and keeps its own file.
    struct ChartBeforeIntraday {
        ChartSettings Settings;
        TDateTime Until = 0;
        std::string SettingsFile;
    };
    std::optional<ChartBeforeIntraday> chartBeforeIntraday_;
    // The minute chart a switch from the daily chart waits to build while the
    // day's file is fetched (the latest choice when the user chose again).
    std::optional<SecurityRecord> pendingMinuteChart_;
    // The daily period an intraday chart goes back to once the security's history
    // has arrived (the latest choice when the user chose again); a minute item
    // chosen meanwhile drops it.
    std::optional<std::string> pendingInterval_;
    // A fetch under way (today's minutes on IndayFetchTask, a reload on ReloadTask):
    // its number, its waiting box (0: none), the turn of its snapshot kind it took,
    // and whether its box ended it and why. Fetches are numbered so that a late
    // Cancel or a late end reaches none but its own.
    struct FetchJob {
        std::uint64_t Id = 0;
        std::uint64_t Box = 0;
        std::optional<RtDownloadClaim> Claim;
        bool Cancelled = false;
        bool TimedOut = false;  // given up by the box's own close: a failed fetch
        bool LeavesIntraday = false;  // a reload for the way back from an intraday chart
    };
    std::optional<FetchJob> indayFetch_;
    std::optional<FetchJob> reload_;
    std::uint64_t lastFetchId_ = 0;
    // A new fetch's record, its box up with Text (none when empty) and its Cancel
    // reaching the fetch through cancel(window, id).
    FetchJob NewFetchJob(const std::string& Text, void (TGraphForm::*cancel)(std::uint64_t, WaitBoxEnd));
    // Ends the record of a fetch (there must be one): its box closes while it is
    // still its own. What ended it: Cancelled when the trader's Cancel did, Failed
    // when the box's own close did.
    FetchEnd EndFetch(std::optional<FetchJob>& Job, FetchEnd End);
    // EndFetch for today's fetch: a fetch that was cancelled or failed gives its
    // kind's turn back, so that the minutes asked for again are fetched again.
    FetchEnd EndIndayFetch(FetchEnd End);
};

// The bar lengths of the nine minute items.
inline constexpr std::array<int, 9> kIntradayMinuteItems{1, 5, 10, 15, 30, 60, 120, 240, 480};

}  // namespace kvt
