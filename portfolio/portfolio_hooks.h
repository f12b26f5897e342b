#pragma once
// How the portfolio window reaches the main window without including it (the main
// window sits above it). The main window sets these hooks when it is created; an
// unset hook does nothing (or answers empty), so the window also works in tests
// and tools without a main window. GUI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvt {

struct PortfolioFormHooks {
    // The open-chart hub: a security's chart (minutes 0 = daily, else that bar
    // length; Point & Figure flag).
    std::function<void(std::int32_t number, std::int32_t minutes, std::uint8_t pointAndFigure)> OpenChart;
    // Opens a URL or a local file in the user's browser.
    std::function<void(const std::string&)> OpenInBrowser;
    // The main window's status line (empty text: its default text).
    std::function<void(const std::string&)> ShowStatusMessage;
    // The items of the main window's symbol box and name box (every symbol and
    // every name of the master table).
    std::function<std::vector<std::string>()> SymbolItems;
    std::function<std::vector<std::string>()> NameItems;
    // Switches the main window's left panel to its alerts view.
    std::function<void()> AlertsImageOffClick;
};

inline PortfolioFormHooks PortfolioHooks;

}  // namespace kvt
