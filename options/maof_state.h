#pragma once
// The state the pages of the options window share, kept for the whole program
// run as the window's strategy list, portfolio and alerts are: the selected row,
// the pages to redraw, the months of the chain, the strategy list and its
// template, the personal portfolio, the alert list and the simulated position.
// GUI thread only.
#include <array>
#include <cstdint>
#include <string>

#include "options/option_strategy.h"
#include "options/options_files.h"

namespace kvt {

inline constexpr int kMaxStrategies = 50;

// ---- The chain and its pages ----
// The first cell of the clicked row (an option number or a strategy name).
inline std::string SelectedOptionCode;
inline std::uint8_t OptionsStale = 0;
inline std::uint8_t StrategiesStale = 0;
inline std::uint8_t PersonalStale = 0;
inline std::uint8_t MarketStatusStale = 1;
// The month of the second entry and the next month of the chain.
inline std::string NearMonth;
inline std::string NextMonth;

// ---- Strategies ----
inline std::array<OptionStrategy, kMaxStrategies + 1> StrategyList{};  // 1-based
inline int StrategyCount = 0;
inline StrategyTemplate CurrentTemplate{};
inline std::string TemplatePrefix;
// 0 none, 1 rising, 2 volatile, 3 stable, 4 falling market.
inline int MarketOutlook = 0;

// ---- Personal portfolio ----
inline OptionStrategy PersonalPortfolio{};
inline std::string PersonalPortfolioName;
inline std::uint8_t PortfolioListStale = 1;

// ---- Alerts ----
inline std::array<OptionStrategy, kMaxAlerts + 1> AlertList{};  // 1-based
inline int AlertCount = 0;

// ---- Payoff simulation ----
inline OptionStrategy SimulatedPosition{};
inline char PayoffMode = 'P';
inline std::uint8_t ProfitOnMarketPrices = 1;
inline double LastShownValue = 1000000;

// The index 1..StrategyCount of the strategy of that name; 0 when none.
int FindStrategyByName(const std::string& name);

}  // namespace kvt
