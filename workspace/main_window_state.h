#pragma once
// Program-wide state that the main window sets or resets while it is created and
// that the other windows and the workers read or change: the chart command relay,
// the single-instance flags of the big windows, the auto-update flags, the screen
// layout values and the message texts of the language. It lives below the window
// layer so that every window can reach it without including the main window.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/sys/date_time.h"

namespace kvt {

// ---- Creation and layout ----
// The until date of a new chart (refreshed before each new chart).
inline TDateTime DefaultUntilDate = 0;
// Screen-size values set by the layout step: "1024768", "1200768", "1200900" or "".
inline std::string ScreenSizeTag;
// The working width chosen by the layout step.
inline int PanelBaseWidth = 0;
// The screen size at start (the settings window uses the width for preset 7).
inline int StartScreenWidth = 0;
inline int StartScreenHeight = 0;
// Message texts chosen by the language byte.
inline std::string MsgDownloadFailed;
inline std::string MsgNoData;
inline std::string MsgCheckConnection;

// ---- Open-chart hub ----
// Chart windows opened by the hub and still open (a chart window lowers it when it closes).
inline int OpenChartCount = 0;
// 0 when the user switched to offline work in the update window.
inline std::atomic<std::uint8_t> WorkOnline{1};

// ---- Auto-update scheduler ----
inline std::atomic<std::uint8_t> AutoUpdateOn{0};
// An update (automatic or manual) runs.
inline std::atomic<std::uint8_t> UpdateRunning{0};
// Automatic updates abandoned since start-up; never reset while the program runs.
inline int AutoUpdateAbandons = 0;
// 1 once the real-time window may request quotes; the update's log-on step sets it.
inline std::atomic<std::uint8_t> QuoteReady{0};

// ---- Chart command relay ----
// 0 no command; 1-17 a command for the active chart window.
inline std::uint8_t ChartCommandCode = 0;
// The identifier (window hint) of the active chart window.
inline std::string ActiveChartId;
// The template below "NLINES/Conf/" that new charts take while OpenChartMode is 2.
inline std::string ChartTemplateName;
// 1: the next chart load keeps its own settings instead of the template.
inline std::uint8_t SkipTemplateOnce = 0;

// ---- Window-opening commands ----
inline std::uint8_t PortfolioWindowOpen = 0;
inline std::uint8_t ComparisonWindowOpen = 0;
inline std::uint8_t OptionsWindowOpen = 0;
// A portfolio that the alerts view asks the portfolio window to show.
inline std::string PendingPortfolioName;
// 1 while the scanner shows its intraday page.
inline std::uint8_t IntradayScannerMode = 0;

// ---- Palettes and quick-open ----
// 1 while the technical-tools palette is meant to be visible.
inline std::uint8_t TechPaletteShown = 1;
// The ticker commands' request that the open-chart hub keep the asked bar length.
inline std::uint8_t ExplicitPeriodRequested = 0;
// The chart asked for next comes from the scanner's results (its request takes the
// flag with it), and the charts show the scan view.
inline std::uint8_t ChartFromScanner = 0;
// New chart windows open maximised (set by the chart window).
inline std::uint8_t ChartsMaximized = 0;
// 1 while an arrow key moves through the symbol box's or the name box's list: the
// selection it makes opens nothing.
inline std::uint8_t SymbolBoxBrowsing = 0;
inline std::uint8_t NameBoxBrowsing = 0;
// The ticker page, 0-4.
inline int TickerPage = 0;

}  // namespace kvt
