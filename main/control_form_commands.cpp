// The main window's commands whose behaviour belongs to other parts of the program.
// Each keeps its place in the menus, toolbars and creation steps; the comment says
// what it does once its part is built.
#include "database/master_table.h"
#include "main/control_form.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "update/server_download.h"
#include "update/update_state.h"

namespace kvt {

// ---- Open-chart, open-URL and download hubs ----
// OpenChart, CreateChartWindow and OpenInBrowser: main/open_chart_hub.cpp.
// Sets the proxy of the main window's HTTP client.
void TControlForm::DefineProxy(const std::string& host, std::int32_t port) { MainWindowHttp().DefineProxy(host, port); }
// Aborts the chart download that the waiting box stands for (its cancel and time-out).
void TControlForm::AbortDownload() { DownThrd::Abort(DownFamily::Chart); }

// ---- Auto-update scheduler ----
// One tick: starts, counts or abandons the automatic update.
void TControlForm::AutoUpdate_TimerTimer() {}
// Switches the automatic update on or off.
void TControlForm::ToggleAutoUpdate() {}
// The "U" label: asks to stop, or switches on.
void TControlForm::AutoUpdateLabelClick() {}

// ---- Indices ticker bar ----
// Reads "Pas.qop" and "Pas_Vol.qop" and fills the six panels of the current page.
void TControlForm::Update_NewPas(std::uint8_t, std::uint8_t) {}

// ---- Left browse panel ----
// Fills the group list for a category and presses its button ("X" toggles the panel).
void TControlForm::SetBrowseCategory(const std::string&) {}
void TControlForm::PassingPanelBut1Click() { SetBrowseCategory("GENERAL"); }
void TControlForm::PassingPanelBut2Click() { SetBrowseCategory("ISRSTOCKS"); }
void TControlForm::PassingPanelBut3Click() { SetBrowseCategory("ISRBONDS"); }
void TControlForm::PassingPanelBut4Click() { SetBrowseCategory("ISRFUNDS"); }
void TControlForm::PassingPanelBut41Click() { SetBrowseCategory("ISRFUNDSMDD"); }
void TControlForm::PassingPanelBut6Click() { SetBrowseCategory("USSTOCKS"); }
void TControlForm::PassingPanelBut7Click() { SetBrowseCategory("USETFS"); }
void TControlForm::PassingPanelBut8Click() { SetBrowseCategory("FOREX"); }
void TControlForm::PassingPanelBut9Click() { SetBrowseCategory("PORTFOLIOS"); }
void TControlForm::PassingPanelBut10Click() { SetBrowseCategory("ALERTS"); }
// Rebuilds the price grid for the category and the chosen group.
void TControlForm::Load_Left_Grid() {}
// Clears the editing flags and rebuilds the grid.
void TControlForm::PassingComboBoxClick() {}
// Hides or shows the panel through SetBrowseCategory("X").
void TControlForm::PassingModeCloseClick() {}
// Clears the editing flags and rebuilds the grid.
void TControlForm::Check_Alerts_But1Click() {}
// "HLO" and "התראות" toggle their columns and rebuild.
void TControlForm::PassingHLOButClick() {
    PassingHLOBut->SetDown(!PassingHLOBut->Down());
    Load_Left_Grid();
}
void TControlForm::PassingAlertsButClick() {
    PassingAlertsBut->SetDown(!PassingAlertsBut->Down());
    Load_Left_Grid();
}
// Widens or narrows the panel by 20 pixels.
void TControlForm::PassingIncButClick() {}
void TControlForm::PassingDecButClick() {}

// ---- Portfolio alerts ----
// Rebuilds the alerts grid from every watch list's levels.
void TControlForm::CheckPortfolioAlerts(std::uint8_t) {}
// The alert-view state at start-up: the third view pending, both markets, no filter, no rows.
void TControlForm::ResetAlertViewState() {}
// Clears the alert levels of the listed rows after asking.
void TControlForm::Clear_Alerts_ButClick() {}
// Toggles the security filter of the alerts grid.
void TControlForm::PortfolioShowAllFilterButClick() {}
// Sends the alert lists to the site on the download thread.
void TControlForm::Send_Alerts_ButClick() {}
// Opens the site's alerts page.
void TControlForm::Web_Alerts_ButClick() {}
// Shows the alerts view; hides it again.
void TControlForm::AlertsImageOffClick() {}
void TControlForm::AlertsImageOnClick() {}
// Switches the alert sound in memory and updates the item.
void TControlForm::AlertsWithSoundCBClick() {}
// Starts the alert sound on the download thread when AlertBeep is set.
void TControlForm::StartAlertSound() {}

// ---- Chart command relay: main/chart_command_relay.cpp ----

// ---- Screen layouts and window arrangement ----
// Closes the chart windows and reopens those of a layout file.
void TControlForm::LoadScreenLayout(const std::string&) {}
// Loads the chosen layout.
void TControlForm::ScreensComboChange() {}
// Saves the layout under a name in "NLINES/Screens/".
void TControlForm::ScreensCreateButClick() {}
// The four delivered split-screen layouts "MainScr1.kvt" ... "MainScr4.kvt".
void TControlForm::FourCharts1Click() {}
void TControlForm::FourCharts2Click() {}
void TControlForm::FourCharts3Click() {}
void TControlForm::FourCharts4Click() {}
// The arrangement commands of the Windows menu.
void TControlForm::M_Windows_CascadeClick() {}
void TControlForm::TB_Windows_CascadeClick() {}
void TControlForm::PrisaClick() {}
void TControlForm::M_Windows_Prisa4Click() {}
void TControlForm::M_Windows_HorizonalClick() {}
void TControlForm::M_Windows_VerticalClick() {}
// The open-charts box: main/open_charts_box.cpp.

// ---- Window-opening commands ----
// Creates or shows the portfolio window on a page.
void TControlForm::Open_Wlist_Form(std::uint8_t) {}
void TControlForm::M_More_WlistClick() { Open_Wlist_Form(1); }
void TControlForm::M_More_ArbiClick() { Open_Wlist_Form(4); }
// The comparison window on its relative-analysis, returns or funds page.
void TControlForm::M_More_RelativeClick() {}
void TControlForm::M_More_ReturnsClick() {}
void TControlForm::M_More_FundsClick() {}
// A new scanner window on its daily or intraday page, or running the short-events scan.
void TControlForm::M_More_SuperKvtClick() {}
void TControlForm::M_More_SuperKvtIndayClick() {}
void TControlForm::Pu_SorekIndClick() {}
void TControlForm::TB_ShortEventsButClick() {}
// Runs one of the six saved scans of the opening panel.
void TControlForm::OpenScnClick(int) {}
// The options window: main/maof_window.cpp.
// A new Point & Figure window.
void TControlForm::PF_GraphClick() {}
// The chart chooser and the settings window: main/control_form_settings_commands.cpp.
// The update window, then the database check.
void TControlForm::M_File_UpdateClick() {}
void TControlForm::CheckDatabaseFiles() {}
// The real-time window on its quotes, news or calculator page.
void TControlForm::RealTimePopUpClick() {}
void TControlForm::M_View_RealTimeFormClick() { RealTimePopUpClick(); }
void TControlForm::NewsPopupClick() {}
void TControlForm::Label6Click() {}
void TControlForm::CalcPopUpClick() {}

// ---- Indicator, view and toolbar commands ----
// Each toggles a box of the technical-tools palette or picks an entry of its list.
void TControlForm::M_Tools_Ma1Click() {}
void TControlForm::M_Tools_Ma2Click() {}
void TControlForm::M_Tools_Ma3Click() {}
void TControlForm::M_Tools_EmaClick() {}
void TControlForm::M_Tools_MaonMaClick() {}
void TControlForm::M_Tools_LeadMaClick() {}
void TControlForm::M_Tools_MaStdClick() {}
void TControlForm::M_Tools_HighLowMaClick() {}
void TControlForm::M_Tools_MaBandsClick() {}
void TControlForm::M_Tools_RsiClick() {}
void TControlForm::M_Tools_SRsiClick() {}
void TControlForm::M_Tools_StocClick() {}
void TControlForm::M_Tools_SStocClick() {}
void TControlForm::M_Tools_macdClick() {}
void TControlForm::M_Tools_HMacdClick() {}
void TControlForm::M_Tools_RocClick() {}
void TControlForm::M_Tools_ObvClick() {}
void TControlForm::M_Tools_ForceClick() {}
void TControlForm::M_Tools_BolClick() {}
void TControlForm::M_Tools_DmiClick() {}
void TControlForm::M_Tools_ElderClick() {}
void TControlForm::M_Tools_CCIClick() {}
// Switches every indicator off through the palette.
void TControlForm::M_Tools_ClearClick() {}
// Runs the palette command, which shows or hides the palette and ticks this item.
void TControlForm::M_View_TechToolBarClick() {}
// Hides the analysis buttons of the right toolbar until the program ends.
void TControlForm::N5Click() {}
// Arms or cancels the diagonal grid tool.
void TControlForm::TB_GridClick() {}
// While the program is minimised the technical-tools palette is hidden.
void TControlForm::ApplicationMinimize() {}

// ---- Quick-open commands: main/quick_open.cpp ----

// ---- Left browse panel commands ----
// Shows or hides the browse panel.
void TControlForm::PassingModeButClick() {}
// Starts and stops the automatic advance through the grid's rows.
void TControlForm::PassingPlayButClick() {}
void TControlForm::PassingPauseButClick() {}
void TControlForm::PassignAutoChangeEditClick() {}
void TControlForm::VelcartaPlus_TimerTimer() {}

// ---- Gann spiral panel ----
// Draws the square spiral of values into the panel's picture.
void TControlForm::DrawGannSpiral(std::int32_t, std::int32_t, std::int32_t) {}
void TControlForm::GanSpiraleButClick() {}
void TControlForm::GanHideButClick() {}

// ---- Chat panel: main/chat_panel.cpp; opening message panel: main/opening_message.cpp;
// help and web commands: main/help_commands.cpp; option settings copy panel:
// main/options_panel.cpp ----

// ---- Alert switches and the import menu ----
// Store AlertPopup / AlertBeep and write the settings record.
void TControlForm::Defs_AlertsOnOff_CbClick() {}
void TControlForm::Defs_AlertsSound_CbClick() {}
// Shows only the two data items of the Yahoo pop-up.
void TControlForm::YahooButMouseDown() {}
// The quote-site pop-up and the CSV import: main/price_import_commands.cpp.

// ---- Drawing-tool commands (arm or disarm the current tool) ----
void TControlForm::ReleaseToolButtons() {}
void TControlForm::M_Tools_Draw_RegLineClick() {}
void TControlForm::M_Tools_Draw_HoriLineClick() {}
void TControlForm::M_Tools_Draw_VertLineClick() {}
void TControlForm::M_Tools_Draw_PercentClick() {}
void TControlForm::M_Tools_Draw_PencilClick() {}
void TControlForm::M_Tools_Draw_TextLabelClick() {}
// Shows the annotation palette.
void TControlForm::M_Tools_Draw_TextBoxClick() {}
void TControlForm::M_Tools_Draw_FibButClick() {}
void TControlForm::M_Tools_Draw_FibFanClick() {}
void TControlForm::M_Tools_Draw_CyclesClick() {}
void TControlForm::M_Tools_Draw_CrossClick() {}
void TControlForm::M_Tools_Draw_ZoomClick() {}
// Chooses the drawing colour.
void TControlForm::TB_ColorsClick() {}
// The technical stock report of the active chart.
void TControlForm::M_Tools_ReportClick() { Run_Special_Function(8); }
// Shows or hides the technical-tools palette.
void TControlForm::TB_TechnicalToolsClick() {}
// Pops up the Gann menu beside its button.
void TControlForm::TB_GanClick() {}
// The Gann tools, the spiral and the two date calculators.
void TControlForm::M_Tools_Gan_G1Click() {}
void TControlForm::M_Tools_Gan_G2Click() {}
void TControlForm::M_Tools_Gan_G3Click() {}
void TControlForm::M_Tools_Gan_G4Click() {}
void TControlForm::M_Tools_Gan_G5Click() {}
void TControlForm::M_Tools_Gan_G6Click() {}
void TControlForm::M_Tools_Gan_G7Click() {}
void TControlForm::M_Tools_Gan_G8Click() {}
void TControlForm::M_Tools_Gan_G9Click() {}
void TControlForm::M_Tools_Gan_G10Click() {}
void TControlForm::Gan11Click() {}
void TControlForm::Gan12Click() {}

// ---- Shared state of neighbouring parts that the creation resets ----
// The download thread's busy flags, job letter, Point & Figure request and MainDownloadBusy.
void TControlForm::ClearDownloadThreadState() {}
// The status texts of the data update.
void TControlForm::ClearUpdateStatusTexts() { UpdateStatusText.set(std::string()); }
// The chart engine's display flags and the thick-line flag of the drawing primitives.
void TControlForm::ClearEngineDisplayFlags() {}
// The count of the open-charts registry.
void TControlForm::ClearOpenChartsList() {}

}  // namespace kvt
