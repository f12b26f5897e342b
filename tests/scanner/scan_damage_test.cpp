// Damaged event files: random bytes and cut ends in every file of the day's set,
// then scans with every criterion ticked. The scan ends, names the files it could
// not take whole, and touches no memory it does not own (the sanitizer build runs
// this test).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "scanner/scan_criteria.h"
#include "scanner/state_filters.h"
#include "tests/scanner/scan_test_support.h"
#include "tools/fixtures/random.h"

namespace kvt {
namespace {

// Every check box of the panel, every group and list entry, and combos on items
// that reach every branch.
ScanPanelValues EveryCriterion() {
    ScanPanelValues p;
    // List entries are keyed by the name of the list, a comma and the index from 0.
    for (int i = 0; i < kScanGroupCount; ++i) p["GroupsListBox," + std::to_string(i)] = "1";
    // These three loops take the box names from the scanner's own tables, so an entry added there
    // is ticked here without a change. The boxes spelled out below are not in reach of the loops
    // and must be kept up by hand.
    for (const StateFilterControls& f : StateFilterTable()) p[f.Box] = "1";
    for (const SignalCriterion& s : SignalCriteria()) p[s.Box] = "1";
    for (const BreakoutCriterion& b : BreakoutCriteria()) p[b.Box] = "1";
    for (const char* box :
         {"JcsBol_Daily_CB", "JcsBol_Weekly_CB", "JcsBol_Monthly_CB", "JcsBol_GreenCandle_CB", "JcsBol_RedCandle_CB",
          "JcsBol_AboveBol_CB", "JcsBol_BelowBol_CB", "JcsBol_BuyCandle_CB", "JcsBol_SellCandle_CB",
          "JcsBol_BuyPattern_CB", "JcsBol_SellPattern_CB", "JmpGapCB", "ShortTermCandidate_CB", "Jcs_NoConfCB",
          "PriceLessThan_CB", "PriceMoreThan_CB", "UpDownDayChange_CB", "UpDownDayChangeOpen_CB",
          "VolCandleChangeOpen_CB", "VolMoreThanCb", "DistanceFar_YearCB", "DistanceClose_YearCB",
          "DistanceFar_MaxCB", "DistanceClose_MaxCB", "YearlyRecord_CB", "FinIsrCb", "FinUsCB", "MCapBigger_CB",
          "MCapLess_CB", "HonBigger_CB", "HonLess_CB", "PtoB_RatioBigger_CB", "PtoB_RatioLess_CB",
          "PriceEarning_RatioBigger_CB", "PriceEarning_RatioLess_CB", "HonMaazan_RatioBigger_CB",
          "HonMaazan_RatioLess_CB", "NoDiv_CB", "MinDiv_CB", "MaxDiv_CB", "DaysDiv_CB", "BondsCB", "TsoaCB", "HLOCB",
          "cupon_CB", "duration_bruto_CB", "duration_average_CB", "gov_gap_CB", "yield_bruto_CB", "yield_neto_CB",
          "mekadem_tsuah_bruto_CB", "mekadem_tsuah_netto_CB", "P_Nominal_CB", "P_ConvBond_CB", "P_Stocksopt_CB",
          "P_Matach_CB", "P_Madad_CB", "Stiyat_Teken_CB", "Beta_year_Cb", "Sharp_year_CB", "MaxFee_CB", "Assets_CB"})
        p[box] = "1";
    for (int i = 0; i < 7; ++i) p["StockHasifa" + std::to_string(i) + "_CB"] = "1";
    // A std::string and not the bare literal: a range-for over the literal would also visit its
    // closing zero character and make a key out of it.
    for (const char c : std::string("0ABCDEF")) p[std::string("ForexHasifa") + c + "_CB"] = "1";
    for (const char* stem : {"market_cap_High", "market_cap_Low", "dividend_ratio", "current_ratio", "eps",
                             "dividend_per_share", "price_sales", "price_earnings", "gross_margin",
                             "operation_margin", "profit_margin", "revenue_growth", "revenue_q_growth"})
        p[std::string("UsFin_") + stem + "_CB"] = "1";
    p["TradeStatusCombo"] = "3";
    // Given without a .Text entry, so the pattern has to be found from the item number, unlike the
    // rating below, which has both.
    p["Jcs_PatternCombo"] = "2";
    p["turnover_type_Combo"] = "1";
    p["Maalot_Rating_Combo"] = "1";
    p["Maalot_Rating_Combo.Text"] = "AA";
    p["PortfolioListBox,0"] = "1";
    p["PortfolioListBox,0.Text"] = "רשימה";
    return p;
}

// Only the event criteria and the grid's display boxes, so that many rows reach
// the emitters and the row writer.
ScanPanelValues EventCriteriaOnly() {
    // The state, price and fundamentals filters are left out because they drop rows, and over
    // random data few would get through to the code that writes them.
    ScanPanelValues p;
    for (int i = 0; i < kScanGroupCount; ++i) p["GroupsListBox," + std::to_string(i)] = "1";
    for (const SignalCriterion& s : SignalCriteria()) p[s.Box] = "1";
    for (const BreakoutCriterion& b : BreakoutCriteria()) p[b.Box] = "1";
    for (const char* box : {"JcsBol_Daily_CB", "JcsBol_Weekly_CB", "JcsBol_Monthly_CB", "JcsBol_GreenCandle_CB",
                            "JcsBol_AboveBol_CB", "JcsBol_BuyPattern_CB", "JcsBol_SellPattern_CB", "JmpGapCB",
                            "ShortTermCandidate_CB", "BondsCB", "TsoaCB", "HLOCB", "FinIsrCb", "FinUsCB"})
        p[box] = "1";
    p["TradeStatusCombo"] = "6";
    return p;
}

// SetUp writes one whole set of files, and the test keeps their bytes in memory and writes damaged
// versions over them. The securities tables are built once and shared by the scans.
class DamagedFilesTest : public test::ScanFolderTest {
protected:
    void SetUp() override {
        // A fixed seed, so the same undamaged set is written on each run and a failure can be
        // repeated.
        fixtures::Random random(5);
        std::int32_t number = 1000;
        for (const std::uint8_t group : kEventFileGroups) {
            for (int i = 0; i < 40; ++i, ++number) {
                // The counter runs on across the groups, which keeps the numbers apart; US
                // securities are moved up to 90000000 and go into a table of their own.
                const std::int32_t n = group == 9 ? 90000000 + number : number;
                if (group == 9)
                    AddUs({.Number = n, .Symbol = "S" + std::to_string(n % 1000), .Name = "Us " + std::to_string(n)});
                else
                    AddSecurity({.Number = n, .Name = "נייר " + std::to_string(n), .Group = group, .Subtype = 1,
                                 .Symbol = "S" + std::to_string(n % 1000), .SectorCode = "1"});
                fixtures::DayEventEntry e{.Number = n, .LastPrice = random.uniform(1, 100)};
                // below(7) and below(3) stay short of the literals' closing zero. The braces fix
                // the order of the draws (letter, chart, code), which function arguments would
                // not. Codes from 0 to 399 mix ones that criteria look for with ones they do not.
                for (int s = 0; s < 8; ++s)
                    e.Slots.push_back({"BSUDNCK"[random.below(7)], "DWM"[random.below(3)],
                                       static_cast<std::int32_t>(random.below(400))});
                AddEvent(group, e);
            }
        }
        // The test calls RunScan itself, so the securities and events gathered above must be put
        // on disk here.
        WriteFiles();
        for (const std::uint8_t group : kEventFileGroups) {
            // Blank records are enough for this file and the ones below: what matters is that they
            // have whole records to damage. An ASSERT that fails in SetUp keeps the test body from
            // running on half a set.
            std::vector<BuySellAreaRecord> areas(40, BuySellAreaRecord{});
            ASSERT_TRUE(fixtures::WriteBuySellAreaFile(folder.path(), test::ScanDay(), group, areas));
        }
        ASSERT_TRUE(fixtures::WriteFundamentalsFile(folder.path(), test::ScanDay(), std::vector<FundamentalsRecord>(30)));
        ASSERT_TRUE(fixtures::WriteForeignFundamentalsFile(folder.path(), test::ScanDay(),
                                                          std::vector<ForeignFundamentalsRecord>(30)));
        ASSERT_TRUE(fixtures::WriteBondFile(folder.path(), test::ScanDay(), std::vector<fixtures::BondEntry>(30)));
        ASSERT_TRUE(fixtures::WriteFundsFile(folder.path(), std::vector<fixtures::FundEntry>(30)));
        ASSERT_TRUE(fixtures::WriteReturnsFile(folder.path(), std::vector<ReturnsRecord>(30)));
        // S1 and S2 are the symbols of the securities whose numbers end in 001 and 002. The other
        // list is one line of 3000 characters without a break, so the scan meets an overlong entry
        // too.
        folder.write("Database/Days/sp500.csv", "S1\r\nS2\r\n");
        folder.write("Database/Days/dow30.csv", std::string(3000, 'x'));
    }

    // Every file of the set, relative to the data folder.
    std::vector<std::string> SetFiles() const {
        std::vector<std::string> files;
        // ListFolder gives bare names; the folder is put in front so that the entries can be used
        // like the two constants below.
        for (const std::string& name : ListFolder(folder.file(kEventFileFolder))) files.push_back(kEventFileFolder + name);
        files.push_back(kFundsFile);
        files.push_back(kReturnsFile);
        return files;
    }
};

TEST_F(DamagedFilesTest, RandomAndCutBytesEndInAScanThatNamesTheFiles) {
    const std::vector<std::string> files = SetFiles();
    // Three files for each of six groups, three single ones in the same folder, and the funds and
    // returns files. A new kind of file makes this fail first, a reminder that its record size
    // belongs in kRecordSizes.
    ASSERT_EQ(files.size(), 6u * 3 + 3 + 2);
    std::map<std::string, std::string> whole;
    // Each seed starts again from these bytes, so damage does not pile up. The map is walked in
    // order of the paths, which ties the random draws to the same files whatever order the folder
    // was listed in.
    for (const std::string& file : files) whole[file] = *ReadWholeFile(folder.file(file));
    constexpr std::size_t kRecordSizes[] = {151, 256, 159, 104, 101, 287, 188, 228};
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        fixtures::Random random(seed);
        for (const auto& [file, original] : whole) {
            std::string bytes = original;
            // Random bytes over a random stretch, often over a record's numbers.
            const std::size_t at = random.below(bytes.size());
            // From 1 to 600 bytes, cut short at the end of the file.
            const std::size_t length = std::min<std::size_t>(bytes.size() - at, 1 + random.below(600));
            for (std::size_t i = 0; i < length; ++i) bytes[at + i] = static_cast<char>(random.below(256));
            // A cut end inside a record.
            std::size_t keep = bytes.size() - 1 - random.below(bytes.size() / 2);
            // The length kept lies between half the file and one byte less than the whole. A cut
            // on a record boundary could pass for a shorter whole file and go unnamed, so the
            // length steps down until it is a multiple of none of the sizes: 604 is 4 * 151 and
            // becomes 603. Testing all the sizes saves knowing which file has which.
            while (std::any_of(std::begin(kRecordSizes), std::end(kRecordSizes),
                               [keep](std::size_t size) { return keep % size == 0; }))
                --keep;
            bytes.resize(keep);
            folder.write(file, bytes);
        }
        // The same damaged set is scanned three times: with many rows wanted, with nothing ticked,
        // and with everything ticked.
        for (const auto& [panel, everything] :
             {std::pair{EventCriteriaOnly(), false}, {ScanPanelValues{}, false}, {EveryCriterion(), true}}) {
            const ScanRunResult r = RunScan(ScanRequest{panel, static_cast<TDateTime>(test::ScanDay()), 0}, tables);
            EXPECT_NE(r.Outcome, ScanOutcome::Refused);
            // The narrower panels need not read every file, so a missing note proves nothing for
            // them; that the scan ends without being refused is their whole check.
            if (!everything) continue;
            // With every criterion ticked every file is read, and each is named.
            for (const auto& [file, original] : whole) {
                const std::string name = BaseName(file);
                SCOPED_TRACE(name);
                // rfind from position 0 is a test of the beginning: the note must open with the
                // file's name without its folder. The colon keeps a longer name with the same
                // beginning from counting.
                EXPECT_TRUE(std::any_of(r.FileNotes.begin(), r.FileNotes.end(),
                                        [&name](const std::string& note) { return note.rfind(name + ":", 0) == 0; }));
            }
        }
    }
}

}  // namespace
}  // namespace kvt
