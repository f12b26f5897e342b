#pragma once
// How a chart window reaches the main window and the real-time window without
// including them (they sit above the chart windows). The main window sets these
// hooks when it is created; an unset hook does nothing (or answers the stated
// default), so charts also work in tests and in tools without a main window.
// GUI thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

#include "chart/history_reload.h"
#include "chart/tech_tools_params.h"
#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "workspace/waiting_box_end.h"

namespace kvt {

// The main window's drawing-tool buttons that a chart window releases.
enum class ToolButton : std::uint8_t {
    RegLine,
    Percent,
    HorLine,  // the vertical-line tool's button
    VerLine,  // the horizontal-level tool's button
    TextLabel,
    Grid,
    FibBut,
    Fibfan,
    Cycles,
    Pencil,
    Zoom,
    Cross,
};

// The main window's drawing commands that the chart popup's drawing-tools submenu
// runs, as its toolbar does.
enum class DrawToolCommand : std::uint8_t {
    RegLine,    // M_Tools_Draw_RegLineClick: a line
    VertLine,   // M_Tools_Draw_VertLineClick: a horizontal level
    HoriLine,   // M_Tools_Draw_HoriLineClick: a vertical line
    Percent,    // M_Tools_Draw_PercentClick
    FibRuler,   // M_Tools_Draw_FibButClick
};

struct GraphFormHooks {
    // The main window's status line (empty text: its default text).
    std::function<void(const std::string&)> ShowStatusMessage;
    // The open-charts list of the main window, one entry per chart window (the
    // window passed along): add a chart's hint and show it there; remove the window's
    // entry (and the real-time window's entry of the name, once no window has it).
    std::function<void(const std::string&, const QWidget*)> AddOpenChartName;
    std::function<void(const std::string&, const QWidget*)> RemoveOpenChartName;
    // Renames the window's entry where it stands (old hint, new hint), the entry
    // shown staying shown: a chart built behind the active one.
    std::function<void(const std::string&, const std::string&, const QWidget*)> RenameOpenChartName;
    // Shows the window's entry in the open-charts list (the chart was activated).
    std::function<void(const std::string&, const QWidget*)> ShowOpenChartName;
    // The main window's local-configuration edit ("1" when unset).
    std::function<std::string()> LocalConfigurationText;
    // Releases one of the main window's drawing-tool buttons, and its levels button.
    std::function<void(ToolButton)> ReleaseToolButton;
    std::function<void()> ReleaseLevelsButton;
    // Runs one of the main window's drawing commands.
    std::function<void(DrawToolCommand)> RunDrawToolCommand;
    // The chart command relay: the active chart performs the code.
    std::function<void(std::uint8_t)> RunSpecialFunction;
    // Presses the main window's levels button (the levels are shown).
    std::function<void()> PressLevelsButton;
    // Adds a template saved from a chart to the main window's template list.
    std::function<void(const std::string&)> AddTemplateName;
    // Refills the main window's left-panel group list.
    std::function<void()> RefillGroupList;
    // The down state of the main window's technical-tools button (false when unset).
    std::function<bool()> TechnicalToolsButtonDown;
    // Shows or hides the technical-tools palette.
    std::function<void(bool)> ShowTechnicalTools;
    // The down state of the main window's trend and Darvas buttons.
    std::function<void(bool)> SetTrendButtonDown;
    std::function<void(bool)> SetDarvasButtonDown;
    // Shows the main window's opening panel when its switch is on (the last chart closed).
    std::function<void()> ShowOpeningPanel;
    // The real-time window: add a chart's hint to its list, show a security in it.
    std::function<void(const std::string&)> AddRealTimeName;
    std::function<void(const SecurityRecord&)> ShowInRealTime;
    // Whether the real-time window is shown on its news page.
    std::function<bool()> RealTimeNewsShown;
    // Whether the real-time window lists the news of this security (by number for
    // groups 2, 5 and 6, by symbol for 3 and 9); and selecting the news of a date
    // there (on its news page).
    std::function<bool(const SecurityRecord&)> RealTimeListsNewsOf;
    std::function<void(TDateTime)> SelectRealTimeNews;
    // The technical-tools palette's display step for the values of the active chart.
    std::function<void(const TechToolsPaletteView&)> ShowTechPaletteValues;
    // The palette's status update reaches the active chart: the show handler of the
    // first child window whose hint is ActiveChartId runs (it pulls the block).
    std::function<void()> ShowActiveChart;
    // The palette was closed: the main window releases its technical-tools button and
    // unchecks its view item.
    std::function<void()> TechPaletteClosed;
    // The main window's alert sound (a chart's alert fired).
    std::function<void()> StartAlertSound;
    // Puts a window of its own that the chart windows open (the stock report, the
    // annotation palette) at its first place, clear of the main window's menus and
    // controls. Unset, the window manager places it.
    std::function<void(QWidget*)> PlaceOwnWindow;

    // ---- the menus' reach into the main window ----
    // The main window's download of a zipped server file into a folder (the reload
    // of a history file); runs off the GUI thread.
    ZippedServerFetch DownloadZippedServerFile;
    // The waiting box: shown with a text before a download's worker starts, for
    // that download, whose number (0: no box) its end gives back to close it; the
    // box closes only while it is still that download's. onCancel: the download's
    // own cancel, run by the box's Cancel and its own close, with which of them.
    std::function<std::uint64_t(const std::string& text, WaitBoxCancel onCancel)> ShowWaitingBox;
    std::function<void(std::uint64_t box)> CloseWaitingBox;
    // The open-chart hub (security number, intraday minutes, Point & Figure flag).
    std::function<void(std::int32_t, std::int32_t, std::uint8_t)> OpenChart;
    // The open-URL hub.
    std::function<void(const std::string&)> OpenInBrowser;
    // Rebuilds the left panel's list after an add while the panel shows.
    std::function<void()> RefreshBrowseList;
    // Opens a Point & Figure window owned by the chart window for the security (set
    // by the Point & Figure window's part; unset, the item does nothing).
    std::function<void(QWidget* owner, const SecurityRecord&)> OpenPointAndFigure;
    // Lists the holdings of a fund in the portfolio window (set by the portfolio
    // window's part; unset, the items do nothing).
    std::function<void(std::int32_t fundNumber)> ShowFundHoldings;
    // Puts the real-time window in news mode for the security and requests its news
    // (set by the real-time window's part; unset, only the switch changes).
    std::function<void(const SecurityRecord&)> RequestRealTimeNews;

    // ---- the real-time window's state and requests (set by the real-time window's
    // part; unset, they answer false / 0 and do nothing) ----
    std::function<bool()> RealTimeShown;
    // The page the window shows: 1 the quote page, 2 the news page of a security, 3
    // the news page with the day's news, 4 the calculator.
    std::function<int()> RealTimePage;
    // The news date chosen in the real-time window (a day number, 0 none).
    std::function<TDateTime()> RealTimeSelectedNewsDate;
    // Puts the real-time window on its quote page and asks it for a fresh quote.
    std::function<void()> RequestRealTimeQuote;
    // The main window's download of a server file (zipped, into a folder; from the
    // database area or the user area); runs off the GUI thread and ends when cancel
    // is set. Unset, nothing is fetched.
    std::function<FetchEnd(const std::string& name, const std::string& folder, bool fromDatabaseArea,
                           const std::atomic<bool>* cancel)>
        DownloadServerFile;
};

inline GraphFormHooks ChartHooks;

}  // namespace kvt
