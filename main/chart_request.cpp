/*
 * Turns a chart request, a security number and a bar length in minutes, into the record to open,
 * and works out where the new window goes. ResolveChartRecord starts from FindChartSecurity, lays
 * the special numbers over what the lookup gave, and for minutes above 0 ends in
 * MakeIntradayRecord. LayoutIntradayRecord joins the same first and last steps without the data
 * check. Number 0 means "not found" all along this path. The placement functions work on their
 * arguments alone, but TakeChartOpenTerms also resets the shared ChartPlacementMode, so it is
 * called once per request.
 */
#include "main/chart_request.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/chart_settings_file.h"
#include "database/price_file_import.h"
#include "database/intraday_files.h"
#include "database/strategy_chart.h"
#include "database/watch_list.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

// Both ends count. A number added to the range also needs a case in SyntheticSeriesName, or its
// chart gets an empty name.
bool IsSynthetic(std::int32_t number) { return number >= kFirstSyntheticSeries && number <= kLastSyntheticSeries; }

}  // namespace

std::string SyntheticSeriesName(std::int32_t number) {
    switch (number) {
        case 60000010: return "ת\"א 35 סינטטי";
        case 60000011: return "ת\"א 35 גלום";
        case 60000012: return "שקל דולר סינטטי";
        case 60000013: return "שקל דולר גלום";
        default: return {};
    }
}

SecurityRecord MakeIntradayRecord(const SecurityRecord& security, std::int32_t number, std::int32_t minutes) {
    SecurityRecord r = security;
    // Taken from the security's own group, before Group becomes 7 below. Other group 6 records
    // leave the switch with their sector code and subtype unchanged.
    const bool exchangeTradedFund = r.Group == 6 && r.Class == 18;
    switch (r.Group) {
        case 1:
            r.SectorCode.set("IndayV");
            break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            if (r.Group == 6 && !exchangeTradedFund) break;
            r.SectorCode.set("RtV");
            if (r.Group == 2) r.Subtype = 100;
            if (r.Group == 3) r.Subtype = 220;
            if (r.Group == 5) r.Subtype = 105;
            // Reads the index code while it is still the security's own; further down the field is
            // overwritten with the bar length.
            if (r.Group == 6) r.Subtype = GetIndexIntradaySource(r.IndexCode);
            // Comes after the group lines so that it wins: 999 resolved as group 2 gets 100 first,
            // then 99.
            if (number == kFixedPseudoNumber) r.Subtype = 99;
            break;
        default:
            break;  // other groups keep their sector code
    }
    r.Group = 7;
    r.Number = number;
    // Group is already 7 here, so the subtype 220 given to group 3 tells which records keep their
    // symbol.
    if (r.Subtype != 220) r.Symbol.set(IntToStr(number));
    r.IndexCode = minutes;
    // With 5 minutes the prefix "Inday 5m | " takes 11 of the 45 characters, leaving 34 for this
    // name.
    std::string name = r.Name.str();
    if (number == kStrategyChartNumber) name = StrategyChart.get().Name.str();
    if (IsSynthetic(number)) {
        r.SectorCode.set("IndayV");
        name = SyntheticSeriesName(number);
    }
    // The record's name field cuts the text at 45 characters.
    r.Name.set("Inday " + IntToStr(minutes) + "m | " + name);
    return r;
}

SecurityRecord FindChartSecurity(std::int32_t number, std::int32_t minutes) {
    SecurityRecord r = FindSecurity("", 0, number, "", 0);
    // The intraday-only series are not in the master table.
    if (r.Number == 0 && minutes > 0 && IsSynthetic(number)) {
        // A daily request for a synthetic number does not get here and keeps number 0, so nothing
        // opens.
        r.Number = number;
        r.Group = 1;
        r.Subtype = 1;
        r.Name.set(SyntheticSeriesName(number));
    }
    return r;
}

SecurityRecord LayoutIntradayRecord(std::int32_t number, std::int32_t minutes) {
    const SecurityRecord r = FindChartSecurity(number, minutes);
    // Returned before the conversion, which would stamp the number on an empty record and make it
    // look found.
    if (r.Number == 0) return r;
    return MakeIntradayRecord(r, number, minutes);
}

ChartRecordResult ResolveChartRecord(std::int32_t number, std::int32_t minutes) {
    ChartRecordResult out;
    SecurityRecord r = FindChartSecurity(number, minutes);
    if (r.Number == 0 && minutes > 0 && number == kStrategyChartNumber) {
        // Kind 102 is kept and any other kind becomes 101. MakeIntradayRecord leaves the subtype
        // of group 4 alone, so this choice survives the conversion.
        const std::int32_t kind = StrategyChart.get().OptionKind;
        r.Number = number;
        r.Group = 4;
        r.Subtype = static_cast<std::uint8_t>(kind == 102 ? 102 : 101);
    }
    if (number == kFixedPseudoNumber) {
        r.Number = kFixedPseudoNumber;
        r.Group = 2;
        r.Subtype = 1;
        r.IndexCode = 99;
    }
    if (number == kImportedChartNumber) {
        // The imported price file has no intraday data.
        if (minutes > 0) {
            out.message = kNoIntradayChartsMessage;
            return out;
        }
        // Drops whatever the lookup found, so no table field mixes with the imported series.
        r = SecurityRecord{};
        const std::string symbol = ImportedSymbol.get();
        r.Number = kImportedChartNumber;
        r.Group = 1;
        r.Subtype = 4;
        r.Name.set(symbol);
        r.Symbol.set(symbol.empty() ? std::string("001") : symbol);
        out.record = r;
        return out;
    }
    // A number the table lacks opens nothing and says nothing.
    if (r.Number == 0) return out;
    if (minutes > 0) {
        // Asked with the security's own group and subtype, before the conversion replaces them.
        if (!HasIntradayData(r)) {
            out.message = kNoIntradayChartsMessage;
            return out;
        }
        r = MakeIntradayRecord(r, number, minutes);
    }
    out.record = r;
    return out;
}

bool TemplateSetsBarLength(std::uint8_t openChartMode, bool explicitPeriodRequested, double mainConfIntraday) {
    return openChartMode == 2 && !explicitPeriodRequested && mainConfIntraday == 10.0;
}

bool DownloadBeforeOpening(std::uint8_t updateServerMode, bool chartDownloadRunning, bool workOnline,
                           std::int32_t requestedNumber, const SecurityRecord& record) {
    return updateServerMode != 0 && !chartDownloadRunning && workOnline && requestedNumber != kImportedChartNumber &&
           record.Number != kStrategyChartNumber;
}

ChartOpenTerms TakeChartOpenTerms() {
    ChartOpenTerms terms = ProgramChartOpenTerms();
    terms.PlacementMode = std::exchange(ChartPlacementMode, 0);
    terms.ScreenConfig = CurrentScreenConfig;
    return terms;
}

int CascadeSlot(int childCount) {
    // Counts 1 to 8 give their own number, 9 gives 10 and 10 starts again at 1, so slot 9 does not
    // occur.
    const int slot = childCount % 9;
    return slot == 0 ? 10 : slot;
}

QRect ChartWindowRect(const ChartPlacementInput& in) {
    const int besidePanel = in.panelBaseWidth - in.panelWidth - in.splitterWidth - 50;
    switch (in.mode) {
        case 1: {
            int width = besidePanel;
            int height = in.panelHeight - 10;
            // Scaled after the 10 is taken off: a panel height of 810 gives 800, then 680.
            if (in.panelOscillatorMode) height = static_cast<int>(std::nearbyint(height * 0.85));
            // What is left of the screen beside the panel may be more than the area
            // shows (the palette docked beside it takes its part): the window ends
            // where the area does, its title bar's buttons and newest bars in view.
            if (in.viewportWidth > 0) width = std::min(width, in.viewportWidth);
            if (in.viewportHeight > 0) height = std::min(height, in.viewportHeight);
            return QRect(0, 0, std::max(0, width), std::max(0, height));
        }
        // A stored place is used as it stands, without the cap to the visible area; only negative
        // sizes become 0.
        case 2: {
            // Packed record fields are read by value.
            const int left = in.stored.Left, top = in.stored.Top;
            const int width = in.stored.Width, height = in.stored.Height;
            return QRect(left, top, std::max(0, width), std::max(0, height));
        }
        default: {
            // Slot 1 starts at 0, slot 8 at 140 and slot 10 at 180.
            const int top = in.slot * 20 - 20;
            int width = in.chartWidth - in.splitterWidth;
            if (in.panelOpen) width = std::min(width, besidePanel);
            int height = in.chartHeight;
            if (in.viewportWidth > 0) width = std::min(width, in.viewportWidth);
            // The top offset comes off the visible height: slot 10 in a 600 high area leaves at
            // most 420, so the window's bottom stays in view.
            if (in.viewportHeight > 0) height = std::min(height, in.viewportHeight - top);
            return QRect(0, top, std::max(0, width), std::max(0, height));
        }
    }
}

}  // namespace kvt
