#pragma once
// Rules of the chart window's commands that need no widget: the relayed command
// codes, the buy and sell marks of the annotation palette, and the data types a
// chart can be switched to (related prices, bond yields).
#include <cstdint>
#include <string>

#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "platform/sys/result.h"
#include "platform/sys/tcolor.h"

namespace kvt {

// The commands the main window and the palettes store in ChartCommandCode.
enum ChartCommand : std::uint8_t {
    kCmdNone = 0,
    kCmdSavePicture = 1,
    kCmdCopyPicture = 2,
    kCmdExportData = 3,
    kCmdPrint = 4,
    kCmdAddToWatchList = 5,
    kCmdAddToPortfolio = 6,
    kCmdCancelTools = 7,
    kCmdStockReport = 8,
    kCmdLevels = 9,
    kCmdResetAndReload = 10,
    kCmdBuySellMark = 11,
    kCmdSequences = 12,
    kCmdCandlePatterns = 13,
    kCmdDarvas = 14,
    kCmdExtremes = 15,
    kCmdBackground = 16,
    kCmdSaveTemplate = 17,
};

// The stock report is refused on these charts.
inline constexpr const char* kReportPercentScaleMessage = "לא ניתן לביצוע במצב סקאלת אחוזים";
inline constexpr const char* kReportIntradayMessage = "לא ניתן לקבל דו\"ח מניה לגרף תוך יומי";

// The message of a stock report the chart cannot give; "" when it can.
std::string StockReportRefusal(std::int32_t scaleMode, bool intraday);

// A buy or sell mark as it goes to the chart's tool file: a box from Price1 down to
// Price2 over the whole day.
struct BuySellMark {
    std::uint8_t Kind = 0;  // 15 buy, 14 sell
    TColor Color = 0;
    TDateTime Date1 = 0;
    TDateTime Date2 = 0;
    double Price1 = 0;
    double Price2 = 0;
};
// The mark of side 1 (buy) or 2 (sell) on date at price; a price of 0 takes the
// chart's last close. Any other side gives no mark.
Result<BuySellMark> MakeBuySellMark(std::uint8_t side, TDateTime date, double price, double lastClose);

// ---- data types ----
// RelativeMode values below this are the fixed types (nominal, dollar, index, yields).
inline constexpr std::int32_t kFirstRelatedNumber = 4;
inline constexpr std::int32_t kYieldsMode = 3;
inline constexpr std::int32_t kYieldsNumberOffset = 500000000;

inline constexpr const char* kRelateCaption = "קוד נייר לביצוע תיאום לגרף הנוכחי";
inline constexpr const char* kRelatePrompt =
    "C: הזן קוד במספרים, קודי המדדים מופיעים בחלק העליון של הגרף ליד הכיתוב";
inline constexpr const char* kRelateDefault = "1334";
inline constexpr const char* kUnknownSecurityMessage = "הנייר לא קיים במערכת";

// The security the answer of the relate box names: a whole number by number, else
// (or when no number matched) by name or symbol. Numbers 1-3 would read as the
// fixed data types and are refused like an unknown security.
Result<SecurityRecord> FindRelatedSecurity(const std::string& answer);

// The yields record of a bond: its number becomes the symbol read as an integer
// plus kYieldsNumberOffset. A symbol that is not a whole number is refused with the
// conversion error's text.
Result<SecurityRecord> YieldsRecord(const SecurityRecord& bond);
// The nominal record of a yields chart (number less the offset); other records
// come back unchanged.
SecurityRecord NominalRecord(const SecurityRecord& security, std::int32_t relativeMode);

}  // namespace kvt
