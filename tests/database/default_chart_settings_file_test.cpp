/*
 * Checks how the values of the chart settings window become the lines of DefsGraph.Dat and come
 * back. FilledControls supplies a full set that WriteGraphDefines writes and LoadGraphDefines
 * reads into a fresh object; GraphDefinesLines gives the same lines without a file for the corner
 * cases. Positions in the arrays decide positions in the file, so a change of order in one must be
 * made in the other. Reading is tolerant: a damaged line affects its own control, and the rest of
 * the file is still read.
 */
#include "database/default_chart_settings_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/crlf_lines.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

using test::CrLfLines;

// The settings window with every combo chosen and a value in every edit.
DefsGraphControls FilledControls() {
    DefsGraphControls c;
    c.Combos = {1, 2, 5, 2, 0};  // weekly, closing prices, one year, logarithmic, left
    c.Checks = {1, 0, 1};
    c.Switches[0] = c.Switches[5] = c.Switches[16] = c.Switches[26] = 1;  // MA1, BOL, CCI, SAFEZONE
    c.IchiColor = 3;
    const char* values[] = {"5",  "13", "26", "5",  "13", "20", "2",  "0.02", "0.2", "13",
                            "12", "13", "3",  "8",  "17", "9",  "13", "14",   "20",  "13",
                            "14", "20", "14", "20", "9",  "26", "52", "20",   "2"};
    // The bound must equal the length of the list above, 29; a shorter list would be read past its
    // end.
    for (int i = 0; i < 29; ++i) c.Values[i] = values[i];
    // Each edit becomes two lines split at the comma: "13,8" gives P1A=13 and P1B=8.
    c.Alligator = {"13,8", "8,5", "5,3"};
    c.DownSpread = "2";
    c.UpSpread = "3";
    return c;
}

// gtest builds a new fixture object for each test, so each starts in a folder without the file.
// The missing-file test relies on this.
class DefaultChartSettingsFileTest : public testing::Test {
protected:
    test::TempFolder folder;
    std::string File() const { return folder.file("DefsGraph.Dat"); }
};

TEST_F(DefaultChartSettingsFileTest, TheSettingsWindowWrites73LinesInOrder) {
    DefsGraphControls controls = FilledControls();
    ASSERT_TRUE(WriteGraphDefines(File(), controls));
    const auto lines = CrLfLines(folder.read("DefsGraph.Dat"));
    // 5 combos, 3 check boxes, 27 switches, the colour, 29 values, 6 alligator lines and 2 spreads
    // make 73. ASSERT stops here on a wrong count, before the loop indexes past the end.
    ASSERT_EQ(lines.size(), 73u);
    struct Case {
        // Counted from 1 as in the file, hence the - 1 below. The scale side is also written from
        // 1: combo index 0 gives SCALE SIDE=1.
        int number;
        const char* line;
    };
    const Case cases[] = {
        {1, "TIME KIND=WEEKS"},   {2, "GRAPH KIND=CLOSING"},   {3, "TIME FRAME=1Y"},
        {4, "SKALA=2"},           {5, "SCALE SIDE=1"},         {6, "GRID LINES=1"},
        {7, "SHOW VOLUMES=0"},    {8, "CHANGE PERCENT=1"},     {9, "MA1=1"},
        {10, "MA2=0"},            {14, "BOL=1"},               {25, "CCI=1"},
        {32, "ICHIMOKU=0"},       {33, "ICHIMOKUNARROW=0"},    {35, "SAFEZONE=1"},
        {36, "ICHIMOKUCOLOR=3"},  {37, "MA1 DAYS=5"},          {43, "BOLINGER DEVI=2"},
        {44, "PSAR INC=0.02"},    {56, "FORCE DAYS=13"},       {60, "ATR DAYS=20"},
        {63, "ICHIMOKU P3=52"},   {64, "ALLIGATOR P1A=13"},    {65, "ALLIGATOR P1B=8"},
        {68, "ALLIGATOR P3A=5"},  {69, "ALLIGATOR P3B=3"},     {70, "SAFEZONE DAYS=20"},
        {71, "SAFEZONE NUMOFDNPN=2"}, {72, "LOCAL MIN %=2"},   {73, "LOCAL MAX %=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(lines[c.number - 1], c.line);
    }
}

TEST_F(DefaultChartSettingsFileTest, WritingRightAfterLoadingGivesTheSameLines) {
    DefsGraphControls written = FilledControls();
    ASSERT_TRUE(WriteGraphDefines(File(), written));
    const std::string first = folder.read("DefsGraph.Dat");

    // A fresh object, so whatever equals the written set was read from the file. The second write
    // then compares the bytes, which also covers the form of the lines.
    DefsGraphControls loaded;
    ASSERT_TRUE(LoadGraphDefines(File(), loaded));
    EXPECT_EQ(loaded, written);
    ASSERT_TRUE(WriteGraphDefines(File(), loaded));
    EXPECT_EQ(folder.read("DefsGraph.Dat"), first);
}

TEST_F(DefaultChartSettingsFileTest, WriterCornerCases) {
    DefsGraphControls c = FilledControls();
    c.Combos[2] = -1;        // a time frame typed over: no line
    c.Alligator[1] = "13";   // no comma: both lines take the number
    c.Values[0] = "";        // periods are written as typed
    c.DownSpread = "";       // an empty spread is set to 0 first
    const auto lines = GraphDefinesLines(c);
    // The dropped time frame line moves all later ones up by one: SKALA from index 3 to 2, MA1
    // DAYS from 36 to 35.
    ASSERT_EQ(lines.size(), 72u);
    EXPECT_EQ(lines[2], "SKALA=2");
    EXPECT_EQ(lines[35], "MA1 DAYS=");
    EXPECT_EQ(lines[64], "ALLIGATOR P2A=13");
    EXPECT_EQ(lines[65], "ALLIGATOR P2B=13");
    EXPECT_EQ(lines[70], "LOCAL MIN %=0");
    // The writer changes the caller's object too, which is why it cannot take a const one.
    EXPECT_EQ(c.DownSpread, "0");
}

TEST_F(DefaultChartSettingsFileTest, ReaderRules) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const DefsGraphControls&)> check;
    };
    // Where the second line is bad, the first sets a good value, so the result shows whether the
    // bad one clears the control or leaves it: MA1=yes turns the switch to 0, GRID LINES=yes keeps
    // the 1.
    const Case cases[] = {
        {"a B line before its A line leaves only the A value", "ALLIGATOR P1B=8\r\nALLIGATOR P1A=21\r\n",
         [](const DefsGraphControls& c) { EXPECT_EQ(c.Alligator[0], "21"); }},
        {"a word clears a switch", "MA1=1\r\nMA1=yes\r\n",
         [](const DefsGraphControls& c) { EXPECT_EQ(c.Switches[0], 0); }},
        {"a word leaves a check box", "GRID LINES=1\r\nGRID LINES=yes\r\n",
         [](const DefsGraphControls& c) { EXPECT_EQ(c.Checks[0], 1); }},
        {"an unknown combo value leaves the combo", "TIME KIND=WEEKS\r\nTIME KIND=QUATERS\r\n",
         [](const DefsGraphControls& c) { EXPECT_EQ(c.Combos[0], 1); }},
        {"a damaged colour gives none and the reading goes on", "ICHIMOKUCOLOR=x\r\nMA1 DAYS=8\r\n",
         [](const DefsGraphControls& c) {
             EXPECT_EQ(c.IchiColor, -1);
             EXPECT_EQ(c.Values[0], "8");
         }},
        {"a colour outside the list gives none", "ICHIMOKUCOLOR=6\r\n",
         [](const DefsGraphControls& c) { EXPECT_EQ(c.IchiColor, -1); }},
        {"edits take the text as it stands", "BOLINGER DEVI=2.5\r\nLOCAL MAX %=abc\r\n",
         [](const DefsGraphControls& c) {
             EXPECT_EQ(c.Values[6], "2.5");
             EXPECT_EQ(c.UpSpread, "abc");
         }},
        {"a later line wins and empty lines are skipped", "SCALE SIDE=2\r\n\r\nSCALE SIDE=1\r\n",
         [](const DefsGraphControls& c) { EXPECT_EQ(c.Combos[4], 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("DefsGraph.Dat", c.file);
        // New for each row, so a value read in an earlier row cannot satisfy a check.
        DefsGraphControls controls;
        ASSERT_TRUE(LoadGraphDefines(File(), controls));
        c.check(controls);
    }
}

TEST_F(DefaultChartSettingsFileTest, AMissingFileLeavesTheDesignValues) {
    DefsGraphControls controls;
    // The false result is the only sign of the missing file; the controls must come out as they
    // went in.
    EXPECT_FALSE(LoadGraphDefines(File(), controls));
    EXPECT_EQ(controls, DefsGraphControls{});
    EXPECT_EQ(controls.Values[20], "14");  // MFI DAYS
    EXPECT_EQ(controls.Values[27], "20");  // SAFEZONE DAYS
    EXPECT_EQ(controls.Alligator[1], "8,5");
}

}  // namespace
}  // namespace kvt
