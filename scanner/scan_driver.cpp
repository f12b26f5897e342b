/*
 * Turns one reading of the criteria panel into a finished scan: criteria are read, the day's
 * tables are loaded for them, each ticked list goes through the engine, and an outcome with column
 * widths comes back. One scan context, built over the criteria, the tables and the result table,
 * is passed to all the list passes. Its flags and the tables must be set before the first pass.
 * The width rules are shared with a second entry point that sizes the grid without scanning, from
 * the panel and the tables already loaded.
 */
#include "scanner/scan_driver.h"

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/number_format.h"
#include "platform/sys/text_file.h"
#include "scanner/day_event_cache.h"
#include "scanner/fundamental_filters.h"
#include "scanner/scan_context.h"
#include "scanner/scan_engine.h"
#include "scanner/scan_rows.h"

namespace kvt {
namespace {

// Group entries 26 to 30 pair with items 0 to 4 of kUsIndexMemberFiles, so both orders must stay
// in step.
constexpr int kFirstUsIndexEntry = 26;

// The symbols of the ticked index lists (each line's first eight characters, as
// the file holds them), in list order, at most kMaxUsIndexMembers. The lists are
// read line by line, no line kept past its symbol.
void ReadUsIndexMembers(ScanContext& ctx, const ScanCriteria& c) {
    for (int k = 0; k < 5; ++k) {
        if (!c.Groups[kFirstUsIndexEntry + k]) continue;
        bool full = false;
        ForEachRawLine(DataFolder + kUsIndexMemberFiles[k], LineLimit{kUsIndexSymbolBytes}, [&](std::string_view line) {
            // A refused symbol sets full, and the false returned then ends the reading of this
            // file.
            full = !ctx.AddUsIndexMember(std::string(line));
            return !full;
        });
        // Full ends the outer loop too: later ticked lists are not opened, and the scan goes on
        // with the symbols already held.
        if (full) {
            WriteUpdateLog("Scanner: the US index member lists hold more than " + IntToStr(kMaxUsIndexMembers) +
                           " symbols; the rest is left out");
            return;
        }
    }
}

// The files the criteria need, for the scan's date.
void LoadTables(ScanTables& tables, const ScanCriteria& c, TDateTime date, bool bondList, bool fundList) {
    // The day's events, read again only when one of the day's files changed since
    // they were last read (by this window or another).
    tables.Day = SharedDayEventTables(DayEventFilesOf(date));
    tables.LoadNotes = tables.Day->LoadNotes;
    if (c.Jump) {
        tables.Areas.clear();
        for (const std::uint8_t k : kEventFileGroups) LoadBuySellAreaFile(tables, EventFileName(date, "ar" + IntToStr(k)));
    }
    // This table and the three below are emptied even when their file is not needed, so a reused
    // tables object keeps no rows of an earlier scan. ColumnRules relies on that when it tests the
    // bond and fund counts for zero.
    tables.Fundamentals.clear();
    if (c.FinIsr || AnyIsraeliFundamentalBox(c)) LoadFundamentalsFile(tables, EventFileName(date, "ec"));
    tables.ForeignFundamentals.clear();
    if (c.FinUs) LoadForeignFundamentalsFile(tables, EventFileName(date, "int"));
    tables.Bonds.clear();
    if (bondList || c.SectorsBondsDown || AnyBondCriterion(c)) LoadBondFile(tables, EventFileName(date, "bd"));
    tables.Funds.clear();
    if (fundList || c.SectorsFundsDown || AnyFundCriterion(c)) LoadFundsFile(tables, DataFolder + kFundsFile);
    if (c.ReturnsColumns) LoadReturnsTable(tables);
}

// StateFilters is flat, three periods to an indicator: an indicator of value 4 would own items 12
// to 14.
bool AnyAtrBox(const ScanCriteria& c) {
    for (const StateIndicator atr : {StateIndicator::Atr1, StateIndicator::Atr2})
        for (int period = 0; period < 3; ++period)
            if (c.StateFilters[static_cast<int>(atr) * 3 + period].On) return true;
    return false;
}

// The widths the grid sets after sizing every column to its text.
std::array<int, kScanColumns> ColumnRules(const ScanCriteria& c, const ScanTables& tables) {
    // Every column starts at automatic width and later rules overwrite earlier ones, so the order
    // of the blocks below matters.
    std::array<int, kScanColumns> w;
    w.fill(kAutoColumnWidth);
    const auto hideUnless = [&w](int column, bool shown) {
        if (!shown) w[column] = 0;
    };
    const auto hideRange = [&w](int from, int to) {
        for (int k = from; k <= to; ++k) w[k] = 0;
    };
    w[0] = 0;
    // The column between the funds and the returns is never written and has no title.
    w[58] = 0;
    hideUnless(10, c.PriceLessThan.On || c.PriceMoreThan.On);
    hideUnless(11, c.Volume);
    hideUnless(12, c.FarFromYearHigh.On || c.CloseToYearHigh.On || c.FarFromAllTimeHigh.On ||
                       c.CloseToAllTimeHigh.On || c.YearlyRecord);
    hideUnless(13, c.MarketCapBigger.On || c.MarketCapLess.On || c.FinIsr);
    hideUnless(14, c.EquityBigger.On || c.EquityLess.On || c.FinIsr);
    hideUnless(15, c.PriceToBookBigger.On || c.PriceToBookLess.On || c.FinIsr);
    hideUnless(16, c.PriceToEarningsBigger.On || c.PriceToEarningsLess.On || c.FinIsr);
    hideUnless(17, c.EquityToBalanceBigger.On || c.EquityToBalanceLess.On || c.FinIsr);
    for (int k = 18; k <= 20; ++k)
        hideUnless(k, c.NoDividend || c.FewDividends || c.ManyDividends || c.DaysSinceDividend.On || c.FinIsr);
    hideUnless(23, c.SequenceD != 0);
    hideUnless(24, c.SequenceW != 0);
    hideUnless(25, c.SequenceM != 0);
    hideUnless(21, c.DayChange.On);
    hideUnless(22, c.ChangeFromOpen.On);
    hideUnless(26, c.HighLowRange.On);
    hideUnless(27, AnyAtrBox(c));
    hideUnless(28, c.StrengthD != 0);
    hideUnless(29, c.StrengthW != 0);
    hideUnless(30, c.StrengthM != 0);
    // Without loaded bonds the whole block is hidden; otherwise the listed columns get fixed
    // widths and the rest, such as 40, stay automatic.
    if (tables.Bonds.count() == 0) {
        hideRange(31, 44);
    } else {
        for (const auto& [column, width] : {std::pair{35, 50}, {36, 45}, {37, 45}, {38, 40}, {39, 40}, {41, 45}, {42, 45}})
            w[column] = width;
    }
    // Funds have no display box, so these columns depend on the loaded table alone.
    if (tables.Funds.count() == 0) {
        hideRange(45, 57);
    } else {
        for (const int column : {45, 46, 47, 49, 50, 51, 52}) w[column] = 40;
    }
    // Must follow the bond widths above: with bonds loaded but the display box unticked, column 35
    // goes from 50 to 0.
    if (!c.BondsColumns) hideRange(31, 44);
    if (!c.ReturnsColumns) hideRange(59, 66);
    if (!c.BarColumns) hideRange(67, 79);
    if (!c.FinUs) hideRange(80, 91);
    w[93] = 20;
    return w;
}

}  // namespace

std::array<int, kScanColumns> PanelColumnWidths(const ScanPanelValues& panel, const ScanTables& tables) {
    Result<ScanCriteria> read = ReadScanCriteria(panel);
    // A panel that cannot be read falls back to default criteria here, with no message to the
    // caller.
    ScanCriteria c = read ? std::move(read.value()) : ScanCriteria{};
    // A ticked fundamentals box shows its display box's columns, as a scan ticks it.
    if (AnyUsFundamentalBox(c)) c.FinUs = true;
    if (AnyIsraeliFundamentalBox(c)) c.FinIsr = true;
    return ColumnRules(c, tables);
}

// A refused panel returns before the tables are touched. The other early returns come after
// loading, so their widths reflect the criteria and tables of this scan.
ScanRunResult RunScan(const ScanRequest& request, ScanTables& tables) {
    ScanRunResult result;
    result.ScanSectorMode = request.ScanSectorMode;
    Result<ScanCriteria> read = ReadScanCriteria(request.Panel);
    if (!read) {
        result.Outcome = ScanOutcome::Refused;
        result.Message = read.error();
        result.ColumnWidths = ColumnRules(ScanCriteria{}, ScanTables{});
        return result;
    }
    ScanCriteria c = std::move(read.value());

    // A ticked fundamentals box ticks its display box.
    if (AnyUsFundamentalBox(c) && !c.FinUs) c.FinUs = result.FinUsTicked = true;
    // The chained assignment sets the criterion and reports the change, only if the display box
    // was unticked. It has to precede LoadTables, which tests FinUs alone for the foreign file,
    // and ColumnRules.
    if (AnyIsraeliFundamentalBox(c) && !c.FinIsr) c.FinIsr = result.FinIsrTicked = true;

    ScanContext ctx(c, tables, result.Table);
    ReadUsIndexMembers(ctx, c);
    result.Table.Reset();
    ctx.EventCriteriaOn = AnyEventCriterion(c) ? 1 : 0;
    // Entries 18 to 20 or the bond sector button call for the bond file, and 21, 22 or the fund
    // sector button for the fund file, even with no bond or fund criterion ticked.
    ctx.BondListFlag = c.Groups[18] || c.Groups[19] || c.Groups[20] || c.SectorsBondsDown;
    ctx.FundListFlag = c.Groups[21] || c.Groups[22] || c.SectorsFundsDown;

    LoadTables(tables, c, request.Date, ctx.BondListFlag, ctx.FundListFlag);
    // The grid shows the columns of these criteria whatever the scan finds.
    result.ColumnWidths = ColumnRules(c, tables);
    result.FileNotes = tables.LoadNotes;
    if (!result.FileNotes.empty()) {
        std::string line = "Scanner: event files of " + DateToYmd(request.Date) + " not taken whole:";
        for (const std::string& note : result.FileNotes) line += " " + note + ";";
        // Drops the last semicolon: notes a and b end the line as "a; b". The notes are only
        // logged and returned; they do not stop the scan.
        line.pop_back();
        WriteUpdateLog(line);
    }
    if (tables.Day->EventCount == 0) {
        result.Outcome = ScanOutcome::NoEvents;
        result.Message = kNoEventsMessage;
        return result;
    }

    ctx.ScanSectorMode = request.ScanSectorMode;
    // Sector mode with no ticked sector falls back to mode 0, so the groups and watch lists are
    // scanned instead, and the caller is told through the flag and the returned mode.
    if (ctx.ScanSectorMode != 0 && c.Sectors.empty()) {
        ctx.ScanSectorMode = 0;
        result.SectorListEmptied = true;
    }
    result.ScanSectorMode = ctx.ScanSectorMode;

    ctx.WatchListPass = 0;
    if (ctx.ScanSectorMode == 0) {
        const auto names = ScanGroupNames();
        for (int i = 0; i < kScanGroupCount; ++i)
            if (c.Groups[i]) Scan_The_List(ctx, names[i]);
        ctx.WatchListPass = 1;
        // The codes of all ticked watch lists are gathered into one list and scanned in a single
        // pass, which is skipped when they yield no code.
        ctx.ListCodes.clear();
        for (const std::string& list : c.WatchLists) Load_List_Codes(ctx.ListCodes, list);
        if (ctx.ListCodes.count() > 0) Scan_The_List(ctx, kPortfoliosListName);
    } else {
        for (const std::string& sector : c.Sectors) Scan_The_List(ctx, sector);
    }

    result.FoundCount = ctx.FoundCount;
    // A counter still at 1 means no result row was added.
    if (result.Table.ResultRowCounter == 1) {
        result.Outcome = ScanOutcome::NothingFound;
        result.Message = kNothingFoundMessage;
        return result;
    }
    // Runs once, after the last pass, so that rows from different lists are all in the table.
    MarkRepeatedRows(result.Table);
    result.Outcome = ScanOutcome::Rows;
    return result;
}

}  // namespace kvt
