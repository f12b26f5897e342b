#pragma once
// The indices ticker bar at the foot of the main window: six panels of leading
// indices and rates on five pages, filled from the server's ticker file
// "Database/Days/Pas.qop" (value and change of fixed indices, one pair a line) and
// the quotes of the price database; the turnover of the Tel Aviv exchange from
// "Database/Days/Pas_Vol.qop". The same read fills TickerValues, TA35Value and
// DollarRate for the quotes of every window.
//
// The rules are plain functions here; TControlForm::Update_NewPas (ticker_bar.cpp)
// puts them on the labels.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "database/ticker_values.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

class ClickLabel;

inline constexpr const char* kTickerFile = "Database/Days/Pas.qop";
inline constexpr const char* kTickerVolumeFile = "Database/Days/Pas_Vol.qop";
inline constexpr int kTickerPages = 5;
inline constexpr int kTickerPanels = 6;
// The longest line of the ticker files kept: each holds a value and a change.
inline constexpr std::size_t kTickerLineBytes = 1024;

// The day's turnover of the Tel Aviv exchange in millions, as the turnover label shows it.
inline std::int64_t TickerVolume = 0;
// The time of the ticker file's last write, "hh:mm" (set by refreshes that show the time).
inline std::string LastTimeUpdate;

// What one panel of a page shows. A price line of 0 takes the security's quote
// from the price database; an F line of 0 shows no futures or implied value.
struct TickerSlot {
    const char* Name;
    std::int32_t Number;
    int PriceLine;
    int FLine;
    std::int32_t FNumber;  // the futures or implied series behind the F label; 0 none
};

// The six panels of a page, indexed by panel number (panel 5 is filled first);
// nullptr for a page outside 0-4.
const std::array<TickerSlot, kTickerPanels>* TickerPageSlots(int page);

// Reads the ticker file into a new block. nullopt when the file is refused
// (missing, empty, an error page) or bad: a file whose first value is 0 is deleted
// (badFile set) and nothing of it is taken, so every value keeps its former one.
// A missing line gives 0 and 0; lines 12 and 13 are skipped.
struct TickerFileRead {
    std::optional<TickerValueBlock> Values;
    bool BadFile = false;
};
TickerFileRead ParseTickerFile(const std::string& path);

// ReadTickerFile: the ticker file of the data folder into TickerValues, TA35Value
// and DollarRate (all kept when the file is missing or bad).
void ReadTickerFile();

// The texts and font colours of a panel's labels.
struct TickerLabelText {
    std::string Text;
    TColor Color = 0xFFFFFF;
};
// Below 10 with four decimals, 10000 and above as the nearest whole number, else two.
std::string TickerPriceText(double price);
// "(<value>, +<premium>%)" green, "(<value>, -<|premium|>%)" pink, "(<value>, 0.00%)"
// white, or empty when value and premium are both 0.
TickerLabelText TickerFText(double value, double percent);
// "+ <change>%" green, "- <|change|>%" pink, "0.00%" white.
TickerLabelText TickerChangeText(double change);

// Fills one panel: texts, colours and the security numbers its labels carry for
// the ticker's commands.
void ShowTickerPanel(std::int32_t Number, std::int32_t FNumber, const std::string& Name, double Price, double Change,
                     double FValue, double FPercent, ClickLabel* NameLabel, ClickLabel* PriceLabel,
                     ClickLabel* FLabel, ClickLabel* ChangeLabel);

// The application title a refresh at `now` sets: the TA-35 during Tel Aviv trading
// hours (Sunday to Thursday, 9 to 16), the Nasdaq in the American evening (Monday
// to Friday after 16); nullopt at other times (the title stays).
std::optional<std::string> TickerTitle(TDateTime now, const TickerValue& ta35, const TickerValue& nasdaq);

// Hooks of windows the ticker refresh reaches; each window sets its own while it
// is open and clears it when it closes.
// The portfolio window: refreshes its grid's quotes quietly (RefreshPrices(1)),
// and tells whether its worker runs (the refresh is then skipped).
inline std::function<void(std::uint8_t quiet)> PortfolioRefreshPrices;
inline std::function<bool()> PortfolioWorkerBusy;
// The options window: when its option chain has been loaded, refreshes the chain
// with its watchdog on (RefreshOptionChain) and then its grid
// (TMaofSys::UpdateGridTimerTimer).
inline std::function<void()> OptionsTickerRefresh;

}  // namespace kvt
