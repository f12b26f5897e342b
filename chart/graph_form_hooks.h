#pragma once
// How a chart window reaches the main window and the real-time window without
// including them (they sit above the chart windows). The main window sets these
// hooks when it is created; an unset hook does nothing (or answers the stated
// default), so charts also work in tests and in tools without a main window.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "chart/tech_tools_params.h"
#include "database/master_table.h"

namespace kvt {

struct GraphFormHooks {
    // The main window's status line (empty text: its default text).
    std::function<void(const std::string&)> ShowStatusMessage;
    // The open-charts list of the main window: add a chart's hint and show it there;
    // remove a hint (and the real-time window's matching entry).
    std::function<void(const std::string&)> AddOpenChartName;
    std::function<void(const std::string&)> RemoveOpenChartName;
    // Shows a hint that the open-charts list holds (the chart was activated).
    std::function<void(const std::string&)> ShowOpenChartName;
    // The main window's local-configuration edit ("1" when unset).
    std::function<std::string()> LocalConfigurationText;
    // Releases the main window's zoom and levels buttons.
    std::function<void()> ReleaseZoomButton;
    std::function<void()> ReleaseLevelsButton;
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
    // The placement mode of new chart windows and the stored height of the screen
    // configuration (mode 2); 0 when unset.
    std::function<int()> PlacementMode;
    std::function<int()> ScreenConfigurationHeight;
    // Shows the main window's opening panel when its switch is on (the last chart closed).
    std::function<void()> ShowOpeningPanel;
    // The real-time window: add a chart's hint to its list, show a security in it.
    std::function<void(const std::string&)> AddRealTimeName;
    std::function<void(const SecurityRecord&)> ShowInRealTime;
    // Whether the real-time window is shown on its news page.
    std::function<bool()> RealTimeNewsShown;
    // The technical-tools palette's display step for the values of the active chart.
    std::function<void(const TechToolsPaletteView&)> ShowTechPaletteValues;
};

inline GraphFormHooks ChartHooks;

}  // namespace kvt
