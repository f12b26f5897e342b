#pragma once
// The main window: MDI parent of every chart window, and the second half of
// program start-up (its creation handler loads the settings and the shared state).
//
// The window's handlers are spread over the files of main/ by subject:
// control_form*.cpp hold creation, layout, toolbars, menus, the English texts and
// the settings commands; every panel, window link and group of commands has a file
// of its own, named after it (the files that define TControlForm members).
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/watch_list.h"
#include "workspace/main_window_state.h"
#include "workspace/waiting_box_end.h"
#include "main/chart_request.h"
#include "main/layout_rules.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"
#include "platform/ui/keyboard_window.h"
#include "platform/ui/reading_order.h"
#include "platform/ui/string_grid.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QLabel;
class QDockWidget;
class QLineEdit;
class QMainWindow;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStandardItemModel;
class QTableView;
class QTextEdit;
class QVBoxLayout;
class QWidget;

namespace kvt {

class TPFForm;

class ClickLabel;
class StringGrid;
class TonePlayer;
struct GridCellLook;
class TTransparentButton;
class TSuperKvtForm;
class TTechnicalToolsForm;
enum class Arrangement;
struct SecurityRecord;

// The height of each bar of the main window's top panel (the header bar may take
// two of them on a narrow screen).
inline constexpr int kTopBarHeight = 40;

class TControlForm : public ReadingOrder<QMainWindow> {
public:
    explicit TControlForm(QWidget* parent = nullptr);
    ~TControlForm() override;

    // ---- Creation, layout and close ----
    // Creation handler: runs from the constructor, before the window is shown.
    void FormCreate();
    void Load_Options();
    // Lays the window out for the primary screen, then applies the colour theme.
    void LayoutForScreen();
    // The same for a screen of w x h pixels.
    void LayoutForScreenSize(int w, int h);
    // Sets every colour of Settings.ColorTheme and frames its swatch.
    void ApplyColorTheme();
    // Fills the symbol box and the name box from the master table.
    void FillSearchBoxes();
    // After new master tables: every list of the program's long-lived windows built
    // from them (the header's boxes, the chooser's boxes, the real-time window's
    // names, the open comparison and Point & Figure windows' boxes) filled anew,
    // each box showing what it showed.
    void RefillMasterLists();
    // Refills the group list of the browse panel and the chart-configuration box.
    void Fill_PassingComboBox();
    // The template box shows the open mode in force: the general settings, the last
    // state, or the template new charts take (none where that template has no entry).
    void ShowOpenChartMode();
    void UpdateWindowCaption();
    // Refills the layouts box from "NLINES/Screens/".
    void RefillScreensCombo();
    // Close handler: true when the window may close.
    bool FormClose();
    void ExitVelcartaClick();

    // ---- Browse panel state in "Status.ini" ----
    void SaveBrowseStatus();
    void RestoreBrowseStatus();

    // ---- Screen layouts and chart windows ----
    // Writes the place and size of every open chart window to a layout file.
    void SaveScreenLayout(const std::string& fileName);
    // Closes every chart window (MDI children with an identifier).
    void M_Windows_CloseClick();
    // Puts a text on the message line (empty: the default line).
    void ShowStatusMessage(const std::string& text);
    // Puts a text on the message line by its one rule for long texts.
    void SetMessageLine(const std::string& text);

    // ---- View menu ----
    void M_View_MainToolBarClick();
    void M_View_SubToolBarClick();
    void M_View_DrawToolBarClick();
    void M_View_PasMadadimClick();

    // ---- Colour swatches ----
    void BackGround_WhiteClick();
    void BackGround_GrayClick();
    void BackGround_YellowClick();
    void BackGround_BlackClick();

    void Help_About_ItemClick();

    // ---- Downloads (main/control_form_downloads.cpp) ----
    // Fetches the current data of one security (the download thread's chart job).
    void DownloadSecurityData(const SecurityRecord& Security);
    // Starts the download thread's chart job for the request (its security, the Point
    // & Figure window that asked, the terms its chart is built with); its id, 0 when
    // a job of the thread runs already (nothing started).
    std::uint64_t StartChartDownload(const ChartRequest& Request);
    // The waiting box's cancel of the chart job: the job's transfer ends, and one the
    // box's own close ended is said as failed when the job completes.
    void GiveUpChartDownload(std::uint64_t Job, WaitBoxEnd End);
    // The completion of the download thread's jobs B, A and S, on the GUI thread,
    // with the job that finished (and, for a chart job, the Point & Figure window
    // that asked while it is still open).
    void DownloadThreadDone(const struct DownJob& Job, const struct DownJobResult& Result,
                            QWidget* PFWindow = nullptr);
    // Opens the chart whose data a finished chart job fetched.
    void OpenDownloadedChart(const struct DownJob& Job, QWidget* PFWindow = nullptr);
    // ---- end of Downloads ----

    // ---- Commands whose work lies in other parts of the program ----
    // (control_form_commands.cpp and the files it names.)
    // Open-chart, open-URL and download hubs.
    void OpenChart(std::int32_t number, std::int32_t minutes, std::uint8_t pointAndFigure);
    // The browse panel's three charts of one security: daily, weekly and monthly,
    // each asked for with its own template, then arranged.
    void OpenMwdCharts(std::int32_t number);
    // The area's windows tiled side by side horizontally, or vertically.
    void ArrangeCharts(bool horizontal);
    // The same for a Point & Figure window that loads the security itself.
    void OpenChartInPFWindow(QWidget* pfWindow, std::int32_t number, std::int32_t minutes);
    // The creation step: a chart window (or a Point & Figure window) at the place of
    // the terms, built with them.
    void CreateChartWindow(const SecurityRecord& security, std::uint8_t pointAndFigure, const ChartOpenTerms& terms);
    // Creates a Point & Figure window for the security in the cascade slot.
    void OpenPFWindow(const SecurityRecord& security, int slot);
    // A closing Point & Figure window's own download ends, running or waiting.
    void EndPFWindowDownload(QWidget* window);
    // The bar length of the active chart template, 0 when it carries none.
    std::int32_t ReadTemplateMinutes() const;
    // True when a browser was started for the address.
    bool OpenInBrowser(const std::string& url);
    void DefineProxy(const std::string& host, std::int32_t port);
    // Auto-update scheduler (main/auto_update.cpp).
    void AutoUpdate_TimerTimer();
    void ToggleAutoUpdate();
    void AutoUpdateLabelClick();
    // Colours the "U" label and sets its hint.
    void SetAutoUpdateLabel(TColor color, const std::string& hint);
    // Communication check (main/com_check_panel.cpp).
    void RunConnectionTest();
    void ComCheckLoadButClick();
    void ComCheckCopyButClick();
    void ComCheckPanelButClick();
    // Indices ticker bar (main/ticker_bar.cpp).
    void Update_NewPas(std::uint8_t showTime, std::uint8_t showValues);
    // Shows the ticker's title while the window is minimised, the caption otherwise.
    void ShowApplicationTitle();
    // With a chart maximised the area shows the chart's caption in this window's
    // title ("<title> - [<caption>]"): the caption is set there as one run of the
    // program's direction, so that its Hebrew and Latin parts read in order.
    void ShowMaximisedCaptionInOrder();
    // Left browse panel.
    void SetBrowseCategory(const std::string& name);
    // The seven alert views in the group list, the third selected.
    void ListAlertViews();
    // The panel shown in its alerts state (category "ALERTS").
    void ShowAlertsState();
    // Clears the editing flags of the browse and alerts grids.
    void ClearGridEditingFlags();
    void PassingPanelBut1Click();
    void PassingPanelBut2Click();
    void PassingPanelBut3Click();
    void PassingPanelBut4Click();
    void PassingPanelBut41Click();
    void PassingPanelBut6Click();
    void PassingPanelBut7Click();
    void PassingPanelBut8Click();
    void PassingPanelBut9Click();
    void PassingPanelBut10Click();
    void Load_Left_Grid();
    void PassingComboBoxClick();
    void PassingModeCloseClick();
    void Check_Alerts_But1Click();
    void PassingHLOButClick();
    void PassingAlertsButClick();
    void PassingIncButClick();
    void PassingDecButClick();
    // Price-grid events (grid coordinates; row 0 is the title row).
    bool OOListCanEditCell(int ACol, int ARow);
    void OOListCellsChanged(int ACol, int ARow);
    // True when the key is taken (the grid then does nothing with it).
    bool OOListKeyDown(int Key);
    void OOListClickCell(int ACol, int ARow);
    void OOListClickSort(int ACol);
    void OOListRightClickCell(int ACol, int ARow);
    void AlertsListRightClickCell(int ACol, int ARow);
    // The pop-up menu of both grids, on SelectedSecurity.
    void LeftPopUp_Menu1Click();
    void LeftPopUp_Menu2Click();
    void LeftPopUp_Menu3Click();
    void LeftPopUp_Menu4Click();
    void LeftPopUp_Menu5Click();
    void LeftPopUp_Menu6Click();
    void LeftPopUp_Menu7Click();
    void LeftPopUp_Menu8Click();
    // Portfolio alerts (main/alerts_panel.cpp). Returns the rows listed.
    std::int32_t CheckPortfolioAlerts(std::uint8_t startSound);
    void ResetAlertViewState();
    void Clear_Alerts_ButClick();
    void PortfolioShowAllFilterButClick();
    void Send_Alerts_ButClick();
    void Web_Alerts_ButClick();
    void AlertsImageOffClick();
    void AlertsImageOnClick();
    void AlertsWithSoundCBClick();
    void StartAlertSound();
    // Alerts-grid events (grid coordinates).
    bool AlertsListCanEditCell(int ACol, int ARow);
    void AlertsListCellsChanged(int ACol, int ARow);
    bool AlertsListKeyDown(int Key);
    bool AlertsListGetAlignmentRight(int ARow, int ACol);
    GridCellLook AlertsListGetCellColor(int ARow, int ACol);
    void AlertsListClickCell(int ACol, int ARow);
    void AlertsListDblClickCell(int ARow, int ACol);
    void AlertsListClickSort(int ACol);
    // Chart command relay.
    void Run_Special_Function(std::uint8_t code);
    void M_SaveGraphClick();
    void M_CopyGraphClick();
    void M_ExportGraphClick();
    void M_PrintGraphClick();
    void ToolButton8Click();
    void TB_AddPortClick();
    void TB_LvlsClick();
    void TB_RezefClick();
    void TB_CandlesClick();
    void Tb_DarvasClick();
    void Tb_TrendClick();
    void TB_BuySelArrowClick();
    void GraphConfComboBoxClick();
    void GraphLockButClick();
    void LocalGraphConfEditClick();
    // Screen layouts and window arrangement.
    void LoadScreenLayout(const std::string& fileName);
    void ScreensComboChange();
    void ScreensCreateButClick();
    void FourCharts1Click();
    void FourCharts2Click();
    void FourCharts3Click();
    void FourCharts4Click();
    void M_Windows_CascadeClick();
    void TB_Windows_CascadeClick();
    void PrisaClick();
    void M_Windows_Prisa4Click();
    void M_Windows_HorizonalClick();
    void M_Windows_VerticalClick();
    // The open-charts box (main/open_charts_box.cpp): a loaded chart adds its
    // identifier and shows it; an activated chart shows it; a closed or reloaded one
    // removes its own entry (window: the chart window, nullptr for one entry of the
    // identifier); choosing an entry brings its chart window to the front.
    void AddOpenChartName(const std::string& identifier, const QWidget* window);
    void ShowOpenChartName(const std::string& identifier, const QWidget* window);
    void RemoveOpenChartName(const std::string& identifier, const QWidget* window);
    // A chart rebuilt behind the active one: its entry takes the new identifier
    // where it stands, and the entry shown stays shown.
    void RenameOpenChartName(const std::string& identifier, const std::string& renamed, const QWidget* window);
    void OpenGraphsComboBoxClick();
    void ShowChartWindow(const std::string& identifier, const QWidget* window);
    // The empty box shows its caption.
    void ShowOpenChartsCaption();
    // Window-opening commands.
    void Open_Wlist_Form(std::uint8_t page);
    // A fund's holdings (an index's members) in the portfolio window's other-lists
    // page, as the chart window's fund-holdings command asks (main/fund_holdings_window.cpp).
    void ShowFundHoldings(std::int32_t number);
    void M_More_WlistClick();
    void M_More_ArbiClick();
    void M_More_RelativeClick();
    void M_More_ReturnsClick();
    void M_More_FundsClick();
    // The comparison window, created once, on page 0 (chart), 1 (returns) or 2 (funds).
    void OpenComparisonWindow(int page);
    void M_More_SuperKvtClick();
    void M_More_SuperKvtIndayClick();
    void Pu_SorekIndClick();
    void TB_ShortEventsButClick();
    void OpenScnClick(int link);  // the six saved-scan links OpenScn1..OpenScn6
    void M_More_MaofClick();
    void PF_GraphClick();
    void M_OpenGraphClick();
    void M_File_UpdateClick();
    void CheckDatabaseFiles();
    void M_Defs_ToolsClick();
    void M_Defs_GraphClick();
    void M_Defs_UpdateClick();
    void M_Defs_RealTimeClick();
    void RealTimePopUpClick();
    void M_View_RealTimeFormClick();
    void NewsPopupClick();
    void Label6Click();
    void CalcPopUpClick();
    // The real-time window was closed: its three buttons are released.
    void RealTimeFormClosed();
    // Puts the real-time window at the top right of the work area, clear of the
    // menus, the toolbars and the drawing toolbar.
    void PlaceRealTimeWindow();
    // The main window's part between its bars (the browse panel and the MDI area), in
    // screen coordinates: where the windows of their own that it opens go.
    QRect WorkArea() const;
    // The chart chooser the first time it shows: centred on the work area.
    void PlaceChartChooser();
    // Puts a window of its own (the stock report, the annotation palette) at the MDI
    // area's top left, inside the area: it covers no menu, no toolbar, no panel and
    // no control of the main window. Cut to the area where it is larger (its
    // contents scroll).
    void PlaceInArea(QWidget* window);
    // Puts the technical-tools palette in its dock beside the MDI area, shown as
    // TechPaletteShown says (main/tech_palette_dock.cpp).
    void DockTechnicalPalette(TTechnicalToolsForm* palette);
    // Shows or hides the palette where the user left it, docked or floating, with
    // the toolbar button and the View menu's item.
    void SetTechPaletteVisible(bool shown);
    // The palette's arrangement for its place: the narrow one docked on a small screen.
    void FitTechnicalPalette();
    // Indicator, view and toolbar commands.
    void M_Tools_Ma1Click();
    void M_Tools_Ma2Click();
    void M_Tools_Ma3Click();
    void M_Tools_EmaClick();
    void M_Tools_MaonMaClick();
    void M_Tools_LeadMaClick();
    void M_Tools_MaStdClick();
    void M_Tools_HighLowMaClick();
    void M_Tools_MaBandsClick();
    void M_Tools_RsiClick();
    void M_Tools_SRsiClick();
    void M_Tools_StocClick();
    void M_Tools_SStocClick();
    void M_Tools_macdClick();
    void M_Tools_HMacdClick();
    void M_Tools_RocClick();
    void M_Tools_ObvClick();
    void M_Tools_ForceClick();
    void M_Tools_BolClick();
    void M_Tools_DmiClick();
    void M_Tools_ElderClick();
    void M_Tools_CCIClick();
    void M_Tools_ClearClick();
    void M_View_TechToolBarClick();
    void N5Click();
    void ShowToolBarClick();
    void TB_GridClick();
    // Quick-open commands.
    void IndexNameLabelDblClick(int panel);
    void IndexPriceLabelDblClick(int panel);
    void IndexChangeLabelDblClick(int panel);
    void IndexLabelMouseDown(int panel, int labelKind);  // 0 name, 1 price, 2 change, 3 implied
    void InDayItemClick(std::int32_t minutes);            // Ta25Inday1 ... Ta25InDay120, Ta25Day
    void PasButClick(int page);                            // Pas0But ... Pas4But
    void SymbolComboEnter();
    void HebNameComboEnter();
    void SymbolComboClick();
    void HebNameComboClick();
    void ForexPairClick(std::int32_t number);              // EURUSD1Click and the other pairs
    // Left browse panel commands.
    void PassingModeButClick();
    void PassingPlayButClick();
    void PassingPauseButClick();
    void PassignAutoChangeEditClick();
    void VelcartaPlus_TimerTimer();
    void OOListDblClickCell(int ARow, int ACol);
    // Right alignment of a cell; the colours, bold and size of a cell.
    bool OOListGetAlignmentRight(int ARow, int ACol);
    GridCellLook OOListGetCellColor(int ARow, int ACol);
    // Column 8 of the alerts grid picks from the six status texts.
    void AlertsListGetEditorType(int ACol, int ARow, GridEditor& Editor, std::vector<std::string>& Items);
    // Gann spiral panel (main/gann_spiral_panel.cpp).
    void DrawGannSpiral(std::int32_t start, std::int32_t step, std::int32_t size);
    void GanSpiraleButClick();
    void GanHideButClick();
    void GanStartEditClick();
    void GanStepEditClick();
    void GanSquareSizeEditClick();
    // Chat panel.
    void RestoreChatPanel();
    void LoadChatMessages();
    void ChatButClick();
    void Qvchat_Close_ButClick();
    void Qvchat_Send_ButClick();
    void Qvchat_FilterChange();
    void QvChatAutoPopUpClick();
    // Opening message panel.
    void ShowOpeningMessage();
    void CloseOpeningMsgButClick();
    void MsgLabelButClick();
    void MessageLabelClick();
    void facebookButClick();
    void OpeningPanelCheckBoxClick();
    void M_FastViewClick();
    // Shows the opening panel: in front of the windows of the MDI area when the user
    // calls it up, else below all of them.
    void ShowOpeningPanel(bool inFront);
    void Image1Click();
    // Help and web commands.
    void Help_WhatsNew5Click();
    void Help_guideClick();
    void Help_HowToMakeClick();
    void Help_Pdf_ItemClick();
    void Help_forumClick();
    void Help_Forum_ItemClick();
    void YouTube1Click();
    void Help_FaqClick();
    void Help_Movies_ItemClick();
    void Help_Course_ItemClick();
    void Help_Ta1_ItemClick();
    void Help_Ta2_ItemClick();
    void Help_Ta3_ItemClick();
    void Help_Rezef_ItemClick();
    void N4Click();
    void Help_Change_passClick();
    void TB_MachineOnlineClick();
    void Label21Click();
    void Help_RemoteControlClick();
    void Help_Update_ItemClick();
    // Option settings copy panel.
    void OptionsPanelShowButClick();
    void OptionsPanelCloseButClick();
    void OptionsPanelButClick();
    // Alert switches and the import menu (main/alert_sound.cpp).
    void Defs_AlertsOnOff_CbClick();
    void Defs_AlertsSound_CbClick();
    void YahooButMouseDown();
    // The main window's HTTP client closed a connection: a log line (on the
    // transfer's thread; it touches no window).
    static void AdvHttp1ClosingConnection();
    // The alert sound, on the download thread (touching no window): the tone part,
    // then the speaker part, on the ALSA device named (nothing but one log line when
    // it does not open). The frames written.
    static std::int64_t PlayAlertSound(const std::string& device);
    static void PlayToneSequence(TonePlayer& player);
    static void SpeakerTone(TonePlayer& player, int frequencyHz);
    static void SpeakerOff(TonePlayer& player);
    void YahooButClick();
    void YahooP1Click();
    void YahooP2Click();
    void M_File_ImportClick();
    // Drawing-tool commands.
    void ReleaseToolButtons();
    void M_Tools_Draw_RegLineClick();
    void M_Tools_Draw_HoriLineClick();
    void M_Tools_Draw_VertLineClick();
    void M_Tools_Draw_PercentClick();
    void M_Tools_Draw_PencilClick();
    void M_Tools_Draw_TextLabelClick();
    void M_Tools_Draw_TextBoxClick();
    void M_Tools_Draw_FibButClick();
    void M_Tools_Draw_FibFanClick();
    void M_Tools_Draw_CyclesClick();
    void M_Tools_Draw_CrossClick();
    void M_Tools_Draw_ZoomClick();
    void TB_ColorsClick();
    void M_Tools_ReportClick();
    void TB_TechnicalToolsClick();
    void TB_GanClick();
    void M_Tools_Gan_G1Click();
    void M_Tools_Gan_G2Click();
    void M_Tools_Gan_G3Click();
    void M_Tools_Gan_G4Click();
    void M_Tools_Gan_G5Click();
    void M_Tools_Gan_G6Click();
    void M_Tools_Gan_G7Click();
    void M_Tools_Gan_G8Click();
    void M_Tools_Gan_G9Click();
    void M_Tools_Gan_G10Click();
    void Gan11Click();
    void Gan12Click();
    // Shared state of neighbouring parts that the creation resets.
    void ClearDownloadThreadState();
    void ClearUpdateStatusTexts();
    void ClearEngineDisplayFlags();
    void ClearOpenChartsList();

    QMdiArea* mdiArea() const { return MdiArea; }

    // ---- Timers ----
    QTimer AutoUpdate_Timer;
    QTimer VelcartaPlus_Timer;

    // ---- Main menu (actions and submenus, named as the components) ----
    QAction* M_File_Update = nullptr;
    QAction* M_OpenGraph = nullptr;
    QAction* M_PrintGraph = nullptr;
    QAction* M_CopyGraph = nullptr;
    QAction* M_SaveGraph = nullptr;
    QAction* M_ExportGraph = nullptr;
    QAction* M_File_Import = nullptr;
    QAction* M_Defs_RealTime = nullptr;
    QAction* M_View_MainToolBar = nullptr;
    QAction* M_View_SubToolBar = nullptr;
    QAction* M_View_DrawToolBar = nullptr;
    QAction* M_View_TechToolBar = nullptr;
    QAction* M_View_PasMadadim = nullptr;
    QAction* M_Windows_PassingMode = nullptr;
    QAction* AlertsWithSoundCB = nullptr;
    QAction* ShowToolBar = nullptr;
    // Pop-up menus.
    QMenu* InDayPopUp = nullptr;
    QMenu* FourChartsPopUp = nullptr;
    QMenu* Gan_PopUp = nullptr;
    QMenu* ForexPopUp = nullptr;
    QMenu* YahooPopUp = nullptr;
    QAction* SoundOnOff = nullptr;

    // ---- Upper toolbar, header bar and message line ----
    QWidget* TopPanel = nullptr;
    QWidget* TopToolBar = nullptr;
    QWidget* HeaderPanel = nullptr;
    QWidget* HeaderPanel1 = nullptr;
    QWidget* HeaderPanel2 = nullptr;
    TTransparentButton* TB_Graph = nullptr;
    TTransparentButton* TB_Update = nullptr;
    TTransparentButton* TB_Print = nullptr;
    TTransparentButton* TB_AddPort = nullptr;
    TTransparentButton* TB_Wlist = nullptr;
    TTransparentButton* TB_Abs = nullptr;
    TTransparentButton* TB_SuperVelcarta = nullptr;
    TTransparentButton* TB_ShortEventsBut = nullptr;
    TTransparentButton* TB_Maof = nullptr;
    TTransparentButton* PF_Graph = nullptr;
    TTransparentButton* RealTimePopUp = nullptr;
    TTransparentButton* NewsPopup = nullptr;
    TTransparentButton* CalcPopUp = nullptr;
    TTransparentButton* TB_Windows_Cascade = nullptr;
    TTransparentButton* TB_Windows_Close = nullptr;
    TTransparentButton* TB_Lists = nullptr;
    TTransparentButton* TB_MachineOnline = nullptr;
    TTransparentButton* ForexModeBut = nullptr;
    TTransparentButton* YahooBut = nullptr;
    TTransparentButton* TB_TechnicalTools = nullptr;
    TTransparentButton* SpacerBut = nullptr;
    QWidget* MessagePanel = nullptr;
    ClickLabel* MessageLabel = nullptr;
    TTransparentButton* PassingModeBut = nullptr;
    QComboBox* OpenGraphsComboBox = nullptr;
    QComboBox* ScreensCombo = nullptr;
    TTransparentButton* ScreensCreateBut = nullptr;
    QComboBox* SymbolCombo = nullptr;
    QComboBox* HebNameCombo = nullptr;
    QComboBox* GraphConfComboBox = nullptr;
    TTransparentButton* GraphLockBut = nullptr;
    QLineEdit* LocalGraphConfEdit = nullptr;
    ClickLabel* FastViewLabel = nullptr;
    ClickLabel* AutoUpdateLabel = nullptr;
    ClickLabel* BackGround_White = nullptr;
    ClickLabel* BackGround_Gray = nullptr;
    ClickLabel* BackGround_Yellow = nullptr;
    ClickLabel* BackGround_Black = nullptr;
    TTransparentButton* ChatBut = nullptr;

    // ---- Drawing toolbar (right) ----
    QWidget* ToolBar4 = nullptr;
    TTransparentButton* TB_RegLine = nullptr;
    TTransparentButton* TB_HorLine = nullptr;
    TTransparentButton* TB_VerLine = nullptr;
    TTransparentButton* TB_Percent = nullptr;
    TTransparentButton* TB_Pencil = nullptr;
    TTransparentButton* TB_TextLabel = nullptr;
    TTransparentButton* TB_Anzliaz = nullptr;
    TTransparentButton* TB_FibBut = nullptr;
    TTransparentButton* TB_Fibfan = nullptr;
    TTransparentButton* TB_Cycles = nullptr;
    TTransparentButton* TB_Cross = nullptr;
    TTransparentButton* TB_Zoom = nullptr;
    TTransparentButton* TB_Gan = nullptr;
    TTransparentButton* TB_Grid = nullptr;
    TTransparentButton* TB_Colors = nullptr;
    TTransparentButton* TB_Lvls = nullptr;
    TTransparentButton* TB_Rezef = nullptr;
    TTransparentButton* TB_Candles = nullptr;
    TTransparentButton* Tb_Darvas = nullptr;
    TTransparentButton* Tb_Trend = nullptr;
    TTransparentButton* TB_Rep = nullptr;
    TTransparentButton* TB_BuySelArrow = nullptr;
    TTransparentButton* TB_SpareBut = nullptr;

    // ---- Indices ticker bar (bottom) ----
    QWidget* FooterPanel = nullptr;
    std::array<QWidget*, 6> IndexPanel{};
    std::array<ClickLabel*, 6> IndexNameLabel{};
    std::array<ClickLabel*, 6> IndexPriceLabel{};
    std::array<ClickLabel*, 6> IndexFLabel{};
    std::array<ClickLabel*, 6> IndexChangeLabel{};
    std::array<TTransparentButton*, 5> PasBut{};
    QLabel* VolTaLabel = nullptr;

    // ---- Left browse and alerts panel ----
    QSplitter* Splitter = nullptr;
    QWidget* PassingModePanel = nullptr;
    std::array<TTransparentButton*, 10> PassingPanelBut{};  // 1-4, 41, 6-10 in that order
    QComboBox* PassingComboBox = nullptr;
    TTransparentButton* PassingModeClose = nullptr;
    TTransparentButton* PassingHLOBut = nullptr;
    TTransparentButton* PassingAlertsBut = nullptr;
    TTransparentButton* PassingIncBut = nullptr;
    TTransparentButton* PassingDecBut = nullptr;
    TTransparentButton* Check_Alerts_But1 = nullptr;
    TTransparentButton* OptionsPanelShowBut = nullptr;
    QComboBox* PassingChartModeCombo = nullptr;
    QLineEdit* PassignAutoChangeEdit = nullptr;
    TTransparentButton* PassingPlayBut = nullptr;
    TTransparentButton* PassingPauseBut = nullptr;
    QCheckBox* Defs_AlertsOnOff_Cb = nullptr;
    QCheckBox* Defs_AlertsSound_Cb = nullptr;
    ClickLabel* AlertsImageOn = nullptr;
    ClickLabel* AlertsImageOff = nullptr;
    TTransparentButton* Clear_Alerts_But = nullptr;
    TTransparentButton* PortfolioShowAllFilterBut = nullptr;
    TTransparentButton* Send_Alerts_But = nullptr;
    TTransparentButton* Web_Alerts_But = nullptr;
    StringGrid* OOList = nullptr;
    StringGrid* AlertsList = nullptr;
    QMenu* LeftPopUp = nullptr;
    std::array<QAction*, 8> LeftPopUp_Menu{};  // LeftPopUp_Menu1 ... LeftPopUp_Menu8

    // ---- Option settings copy panel (hidden) ----
    QWidget* OptionsPanel = nullptr;
    QComboBox* OptionsPanelTypeCombo = nullptr;
    QComboBox* OptionsPanelMonthSourceCombo = nullptr;
    QComboBox* OptionsPanelMonthTargetCombo = nullptr;
    QComboBox* OptionsPanelRangeCombo = nullptr;

    // ---- Floating panels over the work area ----
    QWidget* OpeningPanel = nullptr;
    // The opening panel's own size (lower on a short screen), before it is cut to the area.
    QSize OpeningPanelSize{568, 600};
    QLabel* MsgLabel = nullptr;
    QCheckBox* OpeningPanelCheckBox = nullptr;
    QWidget* Qv_ChatPanel = nullptr;
    QPlainTextEdit* ChatRichEdit = nullptr;
    QPlainTextEdit* Qvchat_Text_Memo = nullptr;
    QLineEdit* Qvchat_Nickname_Edit = nullptr;
    QComboBox* Qvchat_Subject_Combo = nullptr;
    QComboBox* Qvchat_Subject_Filter = nullptr;
    QComboBox* Qvchat_Time_Filter = nullptr;
    TTransparentButton* Qvchat_Send_But = nullptr;
    QCheckBox* QvChatAutoPopUp = nullptr;
    QLabel* QvChatMsgLabel = nullptr;
    QWidget* ComCheckPanel = nullptr;
    QTextEdit* ComCheckRichEdit = nullptr;
    QWidget* GanPanel = nullptr;
    QLabel* GanImage = nullptr;
    QLineEdit* GanStartEdit = nullptr;
    QLineEdit* GanStepEdit = nullptr;
    QLineEdit* GanSquareSizeEdit = nullptr;
    // The picture GanImage shows.
    QImage GanPicture;

    // ---- State of the window ----
    // The pictures of the browse panel (empty when their files are missing).
    QImage IconX, IconTrendUp, IconTrendDown;
    // The date of the export date picker.
    TDateTime ExportDatePicker = 0;
    // The size of the chat board file at its last load.
    std::int64_t ChatFileSize = 0;
    // Minutes counted while an update runs (the scheduler's ticks).
    int AutoUpdateTicks = 0;
    // The colour of the "U" label.
    TColor AutoUpdateLabelColor = 0xC0C0C0;
    // The screen width the layout step used.
    int LayoutScreenWidth = 0;
    // The screen is small enough for the docked palette's narrow arrangement.
    bool CompactPaletteScreen = false;
    // The technical-tools palette's dock (null until the palette exists).
    QDockWidget* TechnicalToolsDock = nullptr;
    // The security of the last mouse press on a ticker label.
    std::int32_t TickerSecurity = 0;
    // The latest chart request made while the download thread was busy; it starts
    // when the running job completes.
    std::optional<ChartRequest> QueuedChartRequest;
    // The waiting box of the running chart download (0: none), which the download
    // thread's completion closes, and that of the request waiting for it.
    std::uint64_t ChartDownloadBox = 0;
    std::uint64_t QueuedChartBox = 0;
    // The chart job the waiting box's own close gave up (0: none): a failure.
    std::uint64_t TimedOutChartJob = 0;
    // The browse panel's three charts: the round its questions are asking for (0
    // outside them), and the arrangement the last round chose, for a chart of that
    // round whose download ends after the questions.
    std::uint32_t ThreeChartsAsking = 0;
    struct {
        std::uint32_t round = 0;
        bool horizontal = true;
    } ThreeChartsArranged;
    // The running chart download's job and the Point & Figure window it loads
    // (none for a chart window's), which ends it when it closes.
    struct {
        std::uint64_t job = 0;
        QPointer<QWidget> window;
    } ChartDownloadPFWindow;
    // The ticker's application title ("Ta35: ..." / "Nas: ..."), "" before the first.
    std::string ApplicationTitle;
    // Where each grid of the browse panel stood (grid coordinates; -1 unknown):
    // restored after a rebuild and after sorting.
    struct GridPlace {
        int Row = -1;
        int Col = -1;
        int LeftCol = -1;
    };
    GridPlace OOListPlace, AlertsListPlace;
    // The next row the auto-advance opens in each grid.
    int BrowseCursor = 1;
    int AlertsCursor = 1;
    // The row the pop-up menu was opened on: its record, whole, with the record's
    // position in its list file, and its watch list (no record and "" outside watch
    // lists).
    ListRecordKey PopUpRecord;
    std::string PopUpListName;
    // The records of the watch-list rows of the browse and alerts grids as they were
    // filled; a row's tag is its record's index here (GridRowRecordKey).
    std::vector<ListRecordKey> BrowseRowRecords, AlertsRowRecords;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Without a window manager nobody maximises the window: it takes the screen's
    // free area itself, as a maximised window has it.
    void FillScreenWhereUnmanaged();
    // Coming back to the front, this window gives the keyboard back where it last
    // was; where that is in a child window other than the current one, or hidden,
    // or nowhere, the current child takes it instead.
    void KeepKeyboardInCurrentChild();
    void BuildWindow();
    void BuildMenus();
    void BuildTopPanel();
    void BuildDrawingToolBar();
    void BuildTicker();
    void BuildBrowsePanel();
    // The two grids of the browse panel, their events and the pop-up menu.
    void SetUpBrowseGrids();
    void SetSplitterColor(TColor color);
    // The chart mode of the browse panel before a row opens; false when the mode
    // (MWD) has done the whole opening itself.
    bool PrepareRowOpen(std::int32_t number);
    // Saves a row of the alerts grid into its watch list.
    void SaveAlertRow(int row);
    // The two levels typed in a row of the browse or the alerts grid, {down, up}: an
    // empty cell is no level, a figure is read as every typed figure is. A text that
    // names no number gives nullopt: its cell shows the stored level again, with the
    // decimals of the row's last price, and the trader is told once the editor closed.
    std::optional<std::pair<double, double>> TypedLevelCells(StringGrid* grid, int row, int downCol, int upCol,
                                                             int lastCol, double storedDown, double storedUp);
    // Starts the download thread's sound job; false when the thread is busy.
    bool StartAlertSoundJob();
    void BuildFloatingPanels();
    void ApplyEnglishTexts();
    void SetTopPanelHeight();
    // Below 1024 pixels the layout step makes the top panel 123 high.
    bool TallTopPanel = false;
    void LoadBrowsePictures();
    void CreateMissingFolders();
    void MoveOldScreenLayouts();
    void PlaceFloatingPanels();
    // The opening panel at its place in the MDI area, cut to the area where smaller.
    void PlaceOpeningPanel();
    void PlaceHeaderControls(bool compact);
    void SetLayoutDirectionForLanguage(bool english);
    // The open-chart hub (main/open_chart_hub.cpp).
    void OpenChartRequest(std::int32_t number, std::int32_t minutes, std::uint8_t pointAndFigure, QWidget* pfWindow);
    void DownloadThenOpen(const ChartRequest& request);
    void OpenRequestedChart(const ChartRequest& request);
    void StartQueuedChartRequest();
    // The waiting request goes with its box, unstarted (its box's Cancel).
    void DropQueuedChartRequest();
    // Its box's cancel: dropped, and, ended by the box's own close, said not opened
    // as a failed download.
    void GiveUpQueuedChartRequest(WaitBoxEnd End);
    // Keys, focus and clicks of the header boxes (main/quick_open.cpp).
    void WireQuickOpen();
    // Sets the hooks through which the chart windows reach this window and the
    // relay reaches them (main/chart_window_wiring.cpp); the destructor clears them.
    void ConnectChartWindows();
    void DisconnectChartWindows();
    // The Point & Figure windows' and stock report's hooks (main/pf_window_wiring.cpp).
    void ConnectPFWindows();
    void DisconnectPFWindows();
    // A new Point & Figure window as an MDI child at left 0.
    TPFForm* CreatePFWindow(int top, int height);
    // Moves and sizes the chart windows by one of the arrangement rules
    // (main/window_commands.cpp).
    void ArrangeChartWindows(Arrangement arrangement);
    // Cascades every shown MDI child, each keeping its size (main/window_commands.cpp).
    void CascadeChildWindows();
    // Sets the hooks through which the update window reaches this window
    // (main/update_window_link.cpp); the destructor clears them.
    void ConnectUpdateWindow();
    void DisconnectUpdateWindow();
    // Sets the hooks through which the scanner windows reach this window
    // (main/scanner_window_link.cpp); the destructor clears them.
    void ConnectScannerWindows();
    void DisconnectScannerWindows();
    // A new scanner window in the MDI area, set up and shown on its daily or
    // intraday page (main/scanner_window_link.cpp).
    TSuperKvtForm* OpenScannerWindow();
    void OpenScannerOnPage(bool intradayPage, std::uint8_t intradayMode);
    void BuildComCheckPanel();

    QWidget* ClientArea = nullptr;
    QMdiArea* MdiArea = nullptr;
    // Holds the MDI area and the docks beside it.
    QMainWindow* MdiHolder = nullptr;
    // The window has been painted once (its frame, if any, is known since).
    bool FirstPaintDone = false;
    // The caption while the ticker's title replaces it.
    QString CaptionBeforeTitle;
    bool TitleReplaced = false;
    // The program's window the user is at, and the one he was at when the program
    // was minimised: it gets the keyboard back when the program is restored.
    KeyboardWindowWatch KeyboardWatch{this};
    QPointer<QWidget> KeyboardBeforeMinimise;
};

// The main window instance (created first by the main block).
inline TControlForm* ControlForm = nullptr;

// The component names whose texts the English mode replaces.
std::vector<std::string> EnglishModeComponentNames();
// The alert sound item's text in the program's language: what a click does, or
// (clicked) what the click did.
QString AlertSoundItemText(bool on, bool clicked);

}  // namespace kvt
