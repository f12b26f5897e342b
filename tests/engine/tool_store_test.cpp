// The drawing-tool files: the record's bytes against the fixture writer's, the file
// names, the appends and their rules, reading, removing, the filtered deletions,
// the in-place update, and what a damaged file or a crash leaves behind.
#include "engine/tool_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/settings_record.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/tool_files.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt {
namespace {

using fixtures::ToolFields;

// Runs the drawing-tool store against a temporary data folder and compares what lands on disk with
// bytes encoded separately by the fixture writer. A test either appends through the store and
// inspects the file, or plants a file with WriteFixture and then reads, removes or updates through
// the store. Records and WriteFixture work on the share's daily file, slot 0, so a test that needs
// another file names it itself. Settings and the rewrite hook are globals shared with the store,
// so a test sets them before the call that depends on them.
class ToolStore : public testing::Test {
protected:
    // The hook is a global, so one left set would also run during the rewrites of the tests that
    // follow.
    void TearDown() override { ToolFileRewriteHook = {}; }

    std::string Bytes(const std::string& relative) const { return folder.read(relative); }
    std::vector<ChartToolRecord> Records() const { return ReadToolFile(share, 'D', 0); }
    // Every file below NLINES, temp files included.
    std::vector<std::string> FilesOnDisk() const {
        // Passing ec makes a missing NLINES folder give an empty list instead of an exception, so
        // a test can expect no files without first checking that the folder is there.
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder.file("NLINES"), ec))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        return names;
    }
    void WriteFixture(const std::vector<ToolFields>& records, const std::string& tail = {}) const {
        // A failed ASSERT returns from this helper, not from the test that called it: the test is
        // marked failed but goes on to its next statement.
        ASSERT_TRUE(fixtures::WriteToolFile(ToolFileName(share, 'D', 0), records, tail));
    }

    // Declaration order matters: scope is built from folder.path(), so folder must come first, and
    // since members are destroyed in reverse the scope ends before the folder goes.
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    test::EngineStateScope state;
    const SecurityRecord share = test::MakeSecurity(2, 123);
};

// A level carries its price in both price fields and its kind in both offsets: 0 for a user level,
// 1 for a pivot, 2 for support/resistance. The dates keep their defaults, which is what sets a
// level apart from a line.
ToolFields LevelAt(double price, std::int32_t levelKind = 0) {
    ToolFields f;
    f.Price1 = f.Price2 = price;
    f.Offset1 = f.Offset2 = levelKind;
    return f;
}

// Takes the two points one after the other, date then price. AppendTool takes both dates first and
// then both prices, so arguments can't be copied from one call to the other unchanged.
ToolFields LineOf(std::uint8_t kind, double date1, double price1, double date2, double price2, std::string tag = {}) {
    ToolFields f;
    f.Kind = kind;
    f.Date1 = date1, f.Price1 = price1, f.Date2 = date2, f.Price2 = price2;
    f.Tag = std::move(tag);
    return f;
}

TEST_F(ToolStore, AppendedRecordEqualsTheBytesAtTheDocumentedOffsets) {
    // The values differ from field to field and include negative offsets and a negative price, so
    // two swapped fields or a lost sign would show in the byte comparison.
    ToolFields want;
    want.Date1 = 45000.25, want.Date2 = 45010.5;
    want.Offset1 = -3, want.Offset2 = 7;
    want.Price1 = 101.125, want.Price2 = -0.5;
    want.Color = 0x00C08040;
    // The record holds Windows-1255 bytes while AppendTool is handed UTF-8, so the expected tag is
    // converted here. The five Hebrew letters become five bytes, which is the length byte checked
    // at offset 44.
    want.Tag = Utf8ToCp1255("תווית");
    want.Kind = 1;
    want.Text = "THIN";
    want.Extra1 = 2.75, want.Extra2 = 45020;
    ASSERT_TRUE(AppendTool(-3, 7, 0x00C08040, 45000.25, 45010.5, 101.125, -0.5, 2.75, "תווית", "THIN", share, 0, 1,
                           'D', 0, 45020));
    const std::string bytes = Bytes("NLINES/00000123.lin");
    // The size adds up as 44 bytes of numbers, a tag of 1 + 10, one byte of kind, a text of 1 +
    // 255, and two doubles of 8: 44 + 11 + 1 + 256 + 16 = 328.
    ASSERT_EQ(bytes.size(), 328u);
    EXPECT_EQ(bytes, fixtures::EncodeToolRecord(want));
    // Behind each text's bytes the capacity is zero-filled.
    EXPECT_EQ(bytes[44], 5);
    EXPECT_EQ(bytes.substr(50, 5), std::string(5, '\0'));
    // The text's length byte is at 56 and "THIN" fills 57 to 60. The remaining 255 - 4 = 251 bytes
    // run up to offset 312, where Extra1 begins.
    EXPECT_EQ(bytes.substr(61, 251), std::string(251, '\0'));

    // The marks' append keeps the record as given.
    want = LineOf(15, 45030, 100, 45030, 95);
    want.Color = clGreen;
    ASSERT_TRUE(AppendTaggedTool(0, 0, clGreen, 45030, 45030, 100, 95, share, 15, 'D', 0, ""));
    // The second record starts at 328, directly behind the first. Comparing from there to the end
    // of the file also shows that nothing follows it.
    EXPECT_EQ(Bytes("NLINES/00000123.lin").substr(328), fixtures::EncodeToolRecord(want));
}

TEST_F(ToolStore, FixtureFileReadsBackFieldByField) {
    ToolFields note;
    note.Date1 = 45100, note.Price1 = 55.5, note.Offset1 = 4, note.Color = 0x123456, note.Kind = 100;
    note.Text = Utf8ToCp1255("שורה\rשנייה\r");
    note.Extra1 = 50.25, note.Extra2 = 45110;
    // The 100 extra bytes are less than one record of 328, so the file is 756 bytes long and holds
    // two whole records and a remainder that must not be counted.
    WriteFixture({LineOf(20, 45000, 10, 45050, 20, "FIB1010"), note}, std::string(100, 'x'));

    const std::vector<ChartToolRecord> records = Records();
    ASSERT_EQ(records.size(), 2u);  // the torn tail is no record
    const ChartToolRecord& fib = records[0];
    EXPECT_EQ(+fib.Date1, 45000);
    EXPECT_EQ(+fib.Date2, 45050);
    EXPECT_EQ(+fib.Price1, 10);
    EXPECT_EQ(+fib.Price2, 20);
    EXPECT_EQ(fib.Kind, 20);
    EXPECT_EQ(fib.Tag.str(), "FIB1010");
    ChartToolRecord r{};
    // Record numbers start at 1 while the vector starts at 0, so number 2 is the note, records[1].
    ASSERT_TRUE(ReadToolAt(2, share, 'D', 0, r));
    EXPECT_EQ(+r.Date1, 45100);
    // The note's second date was never set and reads back as 0. Although 0 is earlier than 45100,
    // the two points are not exchanged as they would be for a line.
    EXPECT_EQ(+r.Date2, 0);
    EXPECT_EQ(+r.Offset1, 4);
    EXPECT_EQ(+r.Price1, 55.5);
    EXPECT_EQ(+r.Color, 0x123456);
    EXPECT_EQ(r.Kind, 100);
    EXPECT_EQ(DecodeNoteText(r), "שורה\rשנייה\r");
    EXPECT_EQ(+r.Extra1, 50.25);
    EXPECT_EQ(+r.Extra2, 45110);
}

TEST_F(ToolStore, FileNames) {
    const auto intraday = [](std::int32_t number, std::int32_t minutes) {
        SecurityRecord s = test::MakeSecurity(7, number);
        // For these intraday securities IndexCode holds the bar length in minutes. With separate
        // files it goes into the name, as in 123_5; with a shared file the name ends in _I
        // whatever the length.
        s.IndexCode = minutes;
        return s;
    };
    // The three securities differ just in their symbol. While the setting is 0 the symbol becomes
    // the file name under YAHOO; with the setting at 1 the number is used instead, as the 01111111
    // row shows.
    SecurityRecord imported = test::MakeSecurity(3, 1111111, 0, "AAPL");
    SecurityRecord escaping = test::MakeSecurity(3, 1111111, 0, "../x");
    SecurityRecord dots = test::MakeSecurity(3, 1111111, 0, "..");
    const struct {
        SecurityRecord security;
        std::uint8_t separate;
        char period;
        char slot;
        const char* relative;
    } cases[] = {
        {share, 0, 'D', 0, "NLINES/00000123.lin"},
        {share, 0, 'W', 0, "NLINES/00000123.lin"},  // weekly and daily share one file
        {share, 1, 'D', 0, "NLINES/00000123.lin"},
        {share, 1, 'W', '3', "NLINES/00000123_W.lin3"},
        {share, 1, 'Q', 'A', "NLINES/00000123_Q.linA"},
        {intraday(123, 5), 1, 'D', 0, "NLINES/123_5.lin"},
        {intraday(123, 5), 0, 'D', '2', "NLINES/123_I.lin2"},
        {imported, 0, 'D', 0, "NLINES/YAHOO/AAPL.lin"},
        {imported, 1, 'D', 0, "NLINES/01111111.lin"},
        {escaping, 0, 'D', 0, "NLINES/YAHOO/_x.lin"},
        {dots, 0, 'D', 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        // ToolFileName reads this global, so it has to be set before the name is asked for in each
        // round.
        Settings.SeparateIntradayLines = c.separate;
        const std::string name = ToolFileName(c.security, c.period, c.slot);
        // An empty relative path stands for a security that gets no file name at all, which is the
        // case for the symbol "..".
        EXPECT_EQ(name, *c.relative ? folder.path() + c.relative : std::string());
    }
    // A symbol names a file inside the folder and nothing else.
    Settings.SeparateIntradayLines = 0;
    ASSERT_TRUE(AppendTool(0, 0, 0, 0, 0, 10, 10, 0, "", "", escaping, 0, 0, 'D', 0, 0));
    EXPECT_TRUE(IsInsideFolder(folder.file("NLINES/YAHOO"), ToolFileName(escaping, 'D', 0)));
    EXPECT_TRUE(FileExists(folder.file("NLINES/YAHOO/_x.lin")));
    // With no file name to write to, the append must report failure.
    EXPECT_FALSE(AppendTool(0, 0, 0, 0, 0, 10, 10, 0, "", "", dots, 0, 0, 'D', 0, 0));
}

TEST_F(ToolStore, LinesAreStoredEarlierPointFirst) {
    // A line drawn right to left, a ruler drawn so, a ruler with the left flag, a
    // labelled line (its label stays at point 1) and a retracement without a tag.
    AppendTool(1, 2, 0, 45050, 45000, 20, 10, 0, "", "DASH", share, 0, 0, 'D', 0, 0);
    AppendTool(1, 2, 0, 45050, 45000, 110, 100, 0, "P%", "DOT", share, 0, 0, 'D', 0, 0);
    // The dates are already in order here, so LEFT comes from the flag after the security and not
    // from an exchange. The ruler above gets the same word because its points were exchanged.
    AppendTool(0, 0, 0, 45000, 45050, 100, 110, 0, "P%", "", share, 1, 0, 'D', 0, 0);
    // The tag "Top" makes this a labelled line. Its points stay as drawn, 45050 first, since an
    // exchange would move the label to the other end.
    AppendTool(0, 0, 0, 45050, 45000, 20, 10, 0, "Top", "", share, 0, 0, 'D', 0, 0);
    // The setting is read at the moment of the append: with 1 an untagged retracement is stored as
    // FIB1111, with 0 as FIB1000. A later change leaves the stored tag alone.
    Settings.FibFullLevels = 1;
    AppendTool(0, 0, 0, 45050, 45000, 20, 10, 0, "", "", share, 0, 20, 'D', 0, 0);
    Settings.FibFullLevels = 0;
    AppendTool(0, 0, 0, 45000, 45050, 20, 10, 0, "", "", share, 0, 20, 'D', 0, 0);

    const std::vector<ChartToolRecord> r = Records();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(+r[0].Date1, 45000);
    EXPECT_EQ(+r[0].Price1, 10);
    EXPECT_EQ(+r[0].Offset1, 2);
    EXPECT_EQ(+r[0].Offset2, 1);
    EXPECT_EQ(r[0].Text.str(), "DASH");
    EXPECT_EQ(+r[1].Date1, 45000);
    EXPECT_EQ(r[1].Text.str(), "LEFT");  // the style word is lost
    EXPECT_EQ(+r[2].Date1, 45000);
    EXPECT_EQ(r[2].Text.str(), "LEFT");
    EXPECT_EQ(+r[3].Date1, 45050);
    EXPECT_EQ(r[4].Tag.str(), "FIB1111");
    EXPECT_EQ(+r[4].Date1, 45000);
    EXPECT_EQ(r[5].Tag.str(), "FIB1000");

    // Reads hand a record back normalised; a number beyond the file changes nothing.
    WriteFixture({LineOf(0, 45050, 20, 45000, 10)});
    ChartToolRecord out{};
    out.Kind = 99;
    ASSERT_TRUE(ReadToolAt(1, share, 'D', 0, out));
    EXPECT_EQ(+out.Date1, 45000);
    ChartToolRecord untouched{};
    // 99 is a marker: had a failed read cleared or partly filled the record, the kind would no
    // longer be 99. Number 2 is past the end and 0 is below the first record.
    untouched.Kind = 99;
    EXPECT_FALSE(ReadToolAt(2, share, 'D', 0, untouched));
    EXPECT_FALSE(ReadToolAt(0, share, 'D', 0, untouched));
    EXPECT_EQ(untouched.Kind, 99);
}

TEST_F(ToolStore, LevelsAreStoredOnce) {
    EXPECT_TRUE(AppendTool(0, 0, clRed, 0, 0, 100, 100, 0, "", "", share, 0, 0, 'D', 0, 0));
    const std::string before = Bytes("NLINES/00000123.lin");
    // Another colour does not make another level: price and level kind decide, and the refused
    // append must leave the file byte for byte as it was.
    EXPECT_FALSE(AppendTool(0, 0, clBlue, 0, 0, 100, 100, 0, "", "", share, 0, 0, 'D', 0, 0));
    EXPECT_EQ(Bytes("NLINES/00000123.lin"), before);
    // The same price as a pivot or an automatic level is another level.
    EXPECT_TRUE(AppendTool(1, 1, clGreen, 0, 0, 100, 100, 0, "", "", share, 0, 0, 'D', 0, 0));
    EXPECT_TRUE(AppendTool(2, 2, clGray, 0, 0, 100, 100, 0, "", "DOT", share, 0, 0, 'D', 0, 0));
    // Every click on the levels command appends its automatic levels again: once only.
    EXPECT_FALSE(AppendTool(2, 2, clGray, 0, 0, 100, 100, 0, "", "DOT", share, 0, 0, 'D', 0, 0));
    EXPECT_FALSE(AppendTool(1, 1, clGray, 0, 0, 100, 100, 0, "", "", share, 0, 0, 'D', 0, 0));
    EXPECT_TRUE(AppendTool(0, 0, clRed, 0, 0, 101, 101, 0, "", "", share, 0, 0, 'D', 0, 0));
    // The four are the user, pivot and automatic levels at 100 and the user level at 101.
    EXPECT_EQ(Records().size(), 4u);
}

TEST_F(ToolStore, RemovingTheOnlyRecordLeavesNoFileAndNoTemp) {
    WriteFixture({LineOf(0, 45050, 20, 45000, 10, "P%")});
    ChartToolRecord removed{};
    ASSERT_TRUE(RemoveToolAt(1, share, 'D', 0, removed));
    EXPECT_EQ(+removed.Date1, 45000);  // handed back normalised
    EXPECT_FALSE(ToolFileExists(share, 'D', 0));
    // FilesOnDisk also lists temporary files, so this would catch one left over from the rewrite
    // as well as an empty tool file.
    EXPECT_TRUE(FilesOnDisk().empty());
    EXPECT_FALSE(RemoveToolAt(1, share, 'D', 0, removed));
}

TEST_F(ToolStore, RecordNumbersGoBeyond255) {
    std::vector<ToolFields> records;
    // The price equals the record number, so after a removal the prices show which record went and
    // whether the rest kept their order.
    for (int i = 1; i <= 300; ++i) records.push_back(LineOf(0, 45000, i, 45001, i));
    WriteFixture(records);
    ChartToolRecord removed{};
    // A number cut down to one byte would turn 290 into 34 and remove the wrong record.
    ASSERT_TRUE(RemoveToolAt(290, share, 'D', 0, removed));
    EXPECT_EQ(+removed.Price1, 290);
    const std::vector<ChartToolRecord> left = Records();
    ASSERT_EQ(left.size(), 299u);
    // Index 288 is still record 289, and index 289 now holds what was record 291: those behind the
    // gap move up by one, so the old number 300 is read as 299.
    EXPECT_EQ(+left[288].Price1, 289);
    EXPECT_EQ(+left[289].Price1, 291);
    ChartToolRecord r{};
    ASSERT_TRUE(ReadToolAt(299, share, 'D', 0, r));
    EXPECT_EQ(+r.Price1, 300);
}

// One record of every kind the deletions tell apart, each with its own Price1.
std::vector<ToolFields> OneOfEach() {
    std::vector<ToolFields> all;
    const auto add = [&](ToolFields f) {
        // The id is the record's position in the list, so a new entry placed in the middle shifts
        // the ids after it and the expected lists in DeletionsRemoveTheirKinds must follow.
        f.Price1 = static_cast<double>(all.size() + 1);
        // A zero Price2 is left alone: for the levels, the text and the note it is part of the
        // sample and must not be filled with the id.
        if (f.Price2 != 0) f.Price2 = f.Price1;
        all.push_back(f);
    };
    add(LineOf(0, 45000, 1, 45010, 1));             // 1 a line
    add(LineOf(0, 45000, 1, 45010, 1, "P%"));       // 2 a percent ruler
    add(LineOf(0, 45000, 1, 45010, 1, "LOCK"));     // 3 a locked line
    add(LineOf(1, 45000, 1, 45000, 1, "Label"));    // 4 a text label
    add(LevelAt(0));                                // 5 a user level
    add(LevelAt(0, 1));                             // 6 a pivot level
    add(LevelAt(0, 2));                             // 7 a support/resistance level
    add(LineOf(20, 45000, 1, 45010, 1, "FIB1000"));  // 8 a retracement
    add(LineOf(21, 45000, 1, 45010, 1));            // 9 a Fibonacci fan
    add(LineOf(22, 45000, 1, 45010, 1, "1"));       // 10 a Gann box
    add(LineOf(26, 45000, 1, 45000, 1, "2"));       // 11 a Gann fan
    add(LineOf(27, 45000, 1, 45010, 1));            // 12 cycles
    add(LineOf(7, 45000, 1, 45000, 0));             // 13 a text
    add(LineOf(100, 45000, 1, 0, 0));               // 14 a note
    add(LineOf(15, 45000, 1, 45000, 1));            // 15 a buy mark
    add(LineOf(10, 45000, 1, 45000, 1));            // 16 an arrow
    add(LineOf(33, 45000, 1, 45010, 1));            // 17 the grid
    // Pushed directly because add would write the id into Price1, and these last two need a price
    // of 0. They are told apart by kind.
    all.push_back(LineOf(28, 45000, 0, 0, 0));      // 18 time zones (no prices)
    all.push_back(LineOf(0, 45005, 0, 45005, 0));   // 19 a vertical line
    all.back().Price1 = 0;
    return all;
}

TEST_F(ToolStore, DeletionsRemoveTheirKinds) {
    const auto survivors = [&] {
        std::vector<int> ids;
        // The kind is tested first because the time zones and the vertical line both have Price1
        // 0. The remaining records carry their id in Price1.
        for (const ChartToolRecord& r : Records())
            ids.push_back(r.Kind == 28 ? 18 : r.Price1 == 0 ? 19 : static_cast<int>(+r.Price1));
        return ids;
    };
    const std::vector<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    const auto without = [&](std::initializer_list<int> gone) {
        std::vector<int> ids;
        for (const int id : all)
            if (std::find(gone.begin(), gone.end(), id) == gone.end()) ids.push_back(id);
        return ids;
    };
    const struct {
        // The categories overlap: the Fibonacci fan (9) goes with 1 and 5, the cycles (12) with 1
        // and 9. The plain line, the locked line, the levels, the grid and the vertical line
        // survive them all, and category 10 removes nothing yet still reports success.
        int category;
        std::vector<int> left;
    } categories[] = {
        {1, without({8, 9, 12})}, {2, without({10, 11})}, {3, without({2})},      {4, without({13, 14})},
        {5, without({9})},        {6, without({18})},     {7, without({15, 16})}, {8, without({4})},
        {9, without({12})},       {10, all},
    };
    for (const auto& c : categories) {
        SCOPED_TRACE(c.category);
        // A deletion rewrites the file, so each round has to start from a full set again.
        WriteFixture(OneOfEach());
        ASSERT_TRUE(DeleteToolsByCategory(share, 'D', 0, c.category));
        EXPECT_EQ(survivors(), c.left);
    }
    const struct {
        Choice choice;
        std::vector<int> left;
    } choices[] = {
        {Choice::AllLevels, without({5, 6, 7})},
        {Choice::PivotLevels, without({6})},
        {Choice::SrLevels, without({7})},
        {Choice::Lines, {5, 6, 7, 8, 9}},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        WriteFixture(OneOfEach());
        ASSERT_TRUE(DeleteLevelsOrLines(share, 'D', 0, c.choice));
        EXPECT_EQ(survivors(), c.left);
    }
    // Vertical lines take the time zones with them.
    WriteFixture(OneOfEach());
    ASSERT_TRUE(DeleteVerticalLines(share, 'D', 0));
    EXPECT_EQ(survivors(), without({18, 19}));
    // Nothing left: no file; a missing file: nothing happens.
    WriteFixture({LevelAt(5)});
    ASSERT_TRUE(DeleteLevelsOrLines(share, 'D', 0, Choice::AllLevels));
    EXPECT_FALSE(ToolFileExists(share, 'D', 0));
    EXPECT_TRUE(DeleteToolsByCategory(share, 'D', 0, 1));
    EXPECT_TRUE(FilesOnDisk().empty());
}

TEST_F(ToolStore, UpdateFibToolRewritesTheMatchingRetracementsInPlace) {
    ToolFields fib = LineOf(20, 45000, 10, 45050, 20, "FIB1000");
    fib.Offset1 = 3, fib.Extra1 = 45060, fib.Extra2 = 12;
    ToolFields other = fib;
    // Each of the two decoys differs from the target in one field, the second price or the kind,
    // so the update must compare both.
    other.Price2 = 21;
    ToolFields line = fib;
    line.Kind = 0;
    WriteFixture({fib, other, line, fib});
    const std::string before = Bytes("NLINES/00000123.lin");
    // The first and the fourth record match, which gives 2: the update does not stop at the first
    // hit.
    EXPECT_EQ(UpdateFibTool(3, 0, share, 45000, 45050, 10, 20, 'D', 0, 15.5, "FIB1011"), 2);
    const std::string after = Bytes("NLINES/00000123.lin");
    ASSERT_EQ(after.size(), before.size());
    ToolFields want = fib;
    want.Extra2 = 15.5, want.Tag = "FIB1011";
    EXPECT_EQ(after.substr(0, 328), fixtures::EncodeToolRecord(want));
    // The two decoys occupy bytes 328 to 983 and must stay as they were; the second match begins
    // at 3 * 328 = 984.
    EXPECT_EQ(after.substr(328, 656), before.substr(328, 656));
    EXPECT_EQ(after.substr(984), fixtures::EncodeToolRecord(want));
    // 0 and "" leave the fields alone.
    EXPECT_EQ(UpdateFibTool(3, 0, share, 45000, 45050, 10, 20, 'D', 0, 0, ""), 2);
    EXPECT_EQ(Bytes("NLINES/00000123.lin"), after);
}

TEST_F(ToolStore, AFileUnderAnotherCaseIsFoundAndReplacedWhereItIs) {
    // The folder is created as Nlines while the store's own names say NLINES, so the file can be
    // found only by a lookup that ignores case.
    ASSERT_TRUE(fixtures::WriteToolFile(folder.file("Nlines/00000123.lin"),
                                        std::vector<ToolFields>{LevelAt(5), LevelAt(6)}));
    EXPECT_TRUE(ToolFileExists(share, 'D', 0));
    EXPECT_EQ(Records().size(), 2u);
    ChartToolRecord removed{};
    ASSERT_TRUE(RemoveToolAt(1, share, 'D', 0, removed));
    EXPECT_EQ(+removed.Price1, 5);
    EXPECT_EQ(folder.read("Nlines/00000123.lin").size(), 328u);
    // The rewrite and the append must go to the existing folder and not start a second one. This
    // check needs a file system that tells upper from lower case; elsewhere both spellings would
    // name the same folder.
    EXPECT_FALSE(std::filesystem::exists(folder.file("NLINES")));
    ASSERT_TRUE(AppendTool(0, 0, 0, 0, 0, 7, 7, 0, "", "", share, 0, 0, 'D', 0, 0));
    EXPECT_EQ(folder.read("Nlines/00000123.lin").size(), 656u);
}

TEST_F(ToolStore, RewritingADamagedFileTouchesNoOtherFile) {
    const SecurityRecord other = test::MakeSecurity(2, 456);
    // NaN compares unequal even to itself, and both length bytes exceed or fill their capacity, 10
    // for the tag and 255 for the text. Reading, removing and filtering must cope with such a
    // record without running past its fields.
    ToolFields damaged = LevelAt(std::numeric_limits<double>::quiet_NaN());
    damaged.TagLength = 200;
    damaged.TextLength = 255;
    damaged.Date1 = 1e300;
    WriteFixture({damaged, LevelAt(5), damaged}, "torn");
    ASSERT_TRUE(fixtures::WriteToolFile(ToolFileName(other, 'D', 0), std::vector<ToolFields>{LevelAt(9)}));
    const std::string otherBefore = Bytes("NLINES/00000456.lin");
    ChartToolRecord removed{};
    ASSERT_TRUE(RemoveToolAt(1, share, 'D', 0, removed));
    EXPECT_EQ(removed.Tag.size(), 10u);  // a length byte past the capacity is clamped
    EXPECT_EQ(Records().size(), 2u);
    ASSERT_TRUE(DeleteLevelsOrLines(share, 'D', 0, Choice::AllLevels));
    // Two records were left, the level at 5 and a damaged one. The deletion takes one of them, so
    // a damaged record does not stop the filter from working.
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(Bytes("NLINES/00000456.lin"), otherBefore);
    std::vector<std::string> files = FilesOnDisk();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"00000123.lin", "00000456.lin"}));
}

TEST_F(ToolStore, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    // In the fast style the child is forked and runs the statement directly, with the fixture file
    // already in place. The hook it sets exists in the child alone, so the removal at the end of
    // the test runs without it.
    GTEST_FLAG_SET(death_test_style, "fast");
    WriteFixture({LevelAt(1), LevelAt(2), LevelAt(3)});
    const std::string before = Bytes("NLINES/00000123.lin");
    // The child process dies the moment the kept records are in the temp file.
    EXPECT_EXIT(
        {
            ToolFileRewriteHook = [](const std::string& temp) {
                // Removing one of three records leaves two, 656 bytes, and at that size the
                // process ends. _Exit runs no destructors, so the child does not clean up the
                // folder the parent still needs. Exit code 3 proves the hook was reached; the 0
                // below would fail the test.
                if (FileSize(temp) == 2 * 328) std::_Exit(3);
            };
            ChartToolRecord removed{};
            RemoveToolAt(2, share, 'D', 0, removed);
            std::_Exit(0);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EQ(Bytes("NLINES/00000123.lin"), before);
    ChartToolRecord removed{};
    // The child's temporary file was complete when it died, so this also shows that a leftover
    // from a crash does not block the next rewrite.
    ASSERT_TRUE(RemoveToolAt(2, share, 'D', 0, removed));
    EXPECT_EQ(+removed.Price1, 2);
}

TEST_F(ToolStore, NotesAreRussianWhileTheSettingSaysSo) {
    // The setting chooses the code page of a note. Encoding and decoding both happen before it is
    // set back to 0, after which EncodeNoteText gives Windows-1255 bytes again.
    Settings.RussianLabels = 10.0;
    ASSERT_TRUE(AppendTextNote(0, clBlack, "Привет\r", 45000, 10, share, 9, 45005, 'D', 0));
    ChartToolRecord r{};
    ASSERT_TRUE(ReadToolAt(1, share, 'D', 0, r));
    EXPECT_EQ(static_cast<unsigned char>(r.Text.raw()[0]), 0xCF);  // "П" in Windows-1251
    EXPECT_EQ(DecodeNoteText(r), "Привет\r");
    EXPECT_EQ(r.Kind, 100);
    EXPECT_EQ(+r.Date2, 0);
    Settings.RussianLabels = 0;
    EXPECT_EQ(EncodeNoteText("שלום"), Utf8ToCp1255("שלום"));
}

}  // namespace
}  // namespace kvt
