// The left browse panel: each category's groups and members, the rows with their
// quotes and alert levels, the column widths, level editing, the panel's state in
// "Status.ini" and the pop-up menu.
#include "main/browse_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>

#include "chart/chart_settings_file.h"
#include "chart/pf_form.h"
#include "comparison/comparison_hooks.h"
#include "comparison/comperator_form.h"
#include "database/master_table.h"
#include "database/typed_numbers.h"
#include "database/ui_hooks.h"
#include "main/portfolio_alerts.h"
#include "platform/sys/launch.h"
#include "platform/sys/text_file.h"
#include "platform/ui/transparent_button.h"
#include "tests/main/browse_fixture.h"
#include "update/update_hooks.h"

namespace kvt {
namespace {

using namespace test;

// Drives the panel by putting a widget into the state the user would leave it in and then calling
// the form's handler directly, so no real mouse or key events are needed. Folder, quotes, clock
// and form come from BrowseTest.
class BrowsePanelTest : public BrowseTest {
protected:
    // Chooses a category and a group as the user does.
    void Show(const std::string& category, const std::string& group) {
        // The category comes first because it decides which groups the combo box offers. Setting
        // the edit text of a combo box does not choose an item by itself, so the click handler is
        // called by hand to load the group.
        form->SetBrowseCategory(category);
        form->PassingComboBox->hidePopup();
        form->PassingComboBox->setEditText(QString::fromStdString(group));
        form->PassingComboBoxClick();
    }
    // Returns the group names in combo box order, so a comparison with a list checks their order
    // as well as their presence.
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = 0; i < form->PassingComboBox->count(); ++i)
            items.push_back(form->PassingComboBox->itemText(i).toStdString());
        return items;
    }
    // The button is a toggle, so it is clicked only when its state differs from the wanted one. A
    // plain click would give opposite results depending on how the panel started.
    void LevelsShown(bool shown) {
        if (form->PassingAlertsBut->Down() != shown) form->PassingAlertsButClick();
    }
};

TEST_F(BrowsePanelTest, EachCategoryOffersItsGroupsAndMembers) {
    WriteList("תיק בדיקה", {Record(kLeumi, 0, 0)});
    // Lies in the watch list folder beside the real list. The PORTFOLIOS case expects one item, so
    // a file that does not hold a list must stay out of the group names.
    folder.write("Wlist/Portfolio2010/not a list", "abc");
    const struct {
        const char* category;
        std::vector<std::string> items;  // empty: not checked
        const char* group;
        std::vector<std::string> names;
    } cases[] = {
        {"GENERAL", {}, "מניות ת\"א 35", {"בנק לאומי", "בנק הפועלים", "אלביט מערכות", "מגזר שגוי"}},
        {"ISRSTOCKS", {"ביטחוניות", "בנקים"}, "ביטחוניות", {"אלביט מערכות", "מניה קטנה"}},  // no number: none
        {"ISRBONDS", {"ממשלתי"}, "ממשלתי", {"אג\"ח ממשלתי"}},
        {"ISRFUNDS", {"מחקות מניות"}, "מחקות מניות", {"קרן מחקה"}},
        {"ISRFUNDSMDD", {"מדד ת\"א 35"}, "מדד ת\"א 35", {"קרן מחקה"}},
        {"USSTOCKS", {"טכנולוגיה"}, "טכנולוגיה", {"MSFT"}},
        {"USETFS", {"תעודות סל מניות"}, "תעודות סל מניות", {"SPY"}},
        {"FOREX", {"מט\"ח מול שקל", "מט\"ח מול דולר", "קרוסים", "סחורות", "מטבעות דיגיטליים", "מטבעות מרכזיים"},
         "מט\"ח מול דולר", {"USD\\JPY"}},  // the pair's fixed name, not the table's
        {"PORTFOLIOS", {"תיק בדיקה"}, "תיק בדיקה", {"בנק לאומי"}},
    };
    // One form goes through all the cases in turn, so a category also has to replace whatever the
    // one before it left in the combo box and the grid. The fixture has a type 13 without a name
    // and a fund type 4 without a fund; neither appears among the expected groups.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        Show(c.category, c.group);
        if (!c.items.empty()) {
            EXPECT_EQ(Items(), c.items);
        }
        // The names are compared in row order. The share with sector code "X1" is listed under the
        // 35, where membership comes from index code 25, but under no type, because its code is no
        // number.
        EXPECT_EQ(Column(*form->OOList, kBrowseName), c.names);
        EXPECT_EQ(BrowseCategory, c.category);
        EXPECT_FALSE(form->OOList->isHidden());
    }
    Show("GENERAL", "מניות ת\"א 35");
    EXPECT_EQ(Items().size(), 41u);
    EXPECT_EQ(Items().front(), "מדדים מרכזיים");
    EXPECT_TRUE(form->PassingPanelBut[0]->Down());
    EXPECT_FALSE(form->PassingPanelBut[1]->Down());
    // No group is chosen here: changing the category alone must fill the seven alert groups, give
    // the levels button its other caption and enable the web alerts button.
    form->SetBrowseCategory("ALERTS");
    form->PassingComboBox->hidePopup();
    ASSERT_EQ(Items().size(), 7u);
    EXPECT_EQ(Items()[2], "ריכוז כל ההתראות שנפרצו");
    EXPECT_EQ(form->PassingAlertsBut->Caption().toStdString(), "סטטוס");
    EXPECT_TRUE(form->Web_Alerts_But->isEnabled());
}

TEST_F(BrowsePanelTest, RowsShowTheQuotes) {
    // Puts the open, low, high and volume columns on show if they are not already, whatever state
    // the form started in.
    if (!form->PassingHLOBut->Down()) form->PassingHLOButClick();
    Show("GENERAL", "מניות ת\"א 35");
    const int leumi = RowWith(*form->OOList, kBrowseNumber, "604611");
    ASSERT_GT(leumi, 0);
    // The change is (2500 - 2450) / 2450 = 2.04 percent. Quote() sets open, low and high to the
    // close when they are not given, hence the repeated 2500.00. The level cells are blank because
    // Leumi has no alert file here, and the last cell is record id 0 because the row does not come
    // from a watch list.
    const std::vector<std::string> expected = {"בנק לאומי", "604611", "2500.00", "2.04", "2500.00", "2500.00",
                                               "2500.00",   "1500",   "",        "",     "",        "",
                                               "",          "",       "0"};
    EXPECT_EQ(form->OOList->RowTexts(leumi), expected);
    // Dollar pairs have four decimals, the shekel rates two.
    Show("FOREX", "מט\"ח מול דולר");
    EXPECT_EQ(Column(*form->OOList, kBrowseLast), std::vector<std::string>{"150.2500"});
    Show("FOREX", "מט\"ח מול שקל");
    EXPECT_EQ(Column(*form->OOList, kBrowseLast), std::vector<std::string>{"375.50"});
}

TEST_F(BrowsePanelTest, TitleClicksSortAndRebuildsKeepTheOrder) {
    Show("GENERAL", "מניות ת\"א 35");
    // Row 0 is the title row, so this is a click on a column title. The expected order is by
    // value: sorted as text, "2500.00" would come before "50.00".
    form->OOListClickCell(kBrowseLast, 0);
    EXPECT_EQ(Column(*form->OOList, kBrowseLast),
              (std::vector<std::string>{"50.00", "2500.00", "3000.00", "71000.00"}));
    // A second click on the same title turns the order round.
    form->OOListClickCell(kBrowseLast, 0);
    EXPECT_EQ(Column(*form->OOList, kBrowseLast).front(), "71000.00");
    // The refresh button rebuilds the rows from the quotes, and the chosen descending order has to
    // survive that.
    form->Check_Alerts_But1Click();
    EXPECT_EQ(Column(*form->OOList, kBrowseLast).front(), "71000.00");
}

TEST_F(BrowsePanelTest, AlertFileLevelsShowInTheLevelColumns) {
    ASSERT_TRUE(MakeFolders(folder.file("NLINES")));
    // The same pair of keys stands twice in this file. The later pair replaces the earlier one, so
    // 95 shows as the lower level and the 80 with direction 0 leaves no trace in the upper column.
    // The spelling "Aletrs" belongs to the file format and must match letter for letter.
    ASSERT_TRUE(WriteTextLines(AlertLevelFileName(kSmallShare), {"Alerts Price Lvl=80", "Aletrs Price Dir=0",
                                                                  "Alerts Price Lvl=95", "Aletrs Price Dir=1"})
                    .ok());
    // The keys ending in 2 hold a second level beside the first. Direction 0 makes 2600 an upper
    // level and direction 1 makes 2400 a lower one, so both columns get a value.
    ASSERT_TRUE(WriteTextLines(AlertLevelFileName(kLeumi), {"Alerts Price Lvl=2600", "Aletrs Price Dir=0",
                                                             "Alerts Price Lvl2=2400", "Aletrs Price Dir2=1"})
                    .ok());
    LevelsShown(true);
    // The small share is outside the 35, so the group of all Tel Aviv shares is needed to have
    // both rows in one grid.
    Show("GENERAL", "כל מניות ת\"א");
    const int small = RowWith(*form->OOList, kBrowseNumber, "1100007");
    ASSERT_GT(small, 0);
    EXPECT_EQ(form->OOList->Cells(kBrowseDown, small), "95.00");
    EXPECT_EQ(form->OOList->Cells(kBrowseUp, small), "");
    const int leumi = RowWith(*form->OOList, kBrowseNumber, "604611");
    EXPECT_EQ(form->OOList->Cells(kBrowseDown, leumi), "2400.00");
    EXPECT_EQ(form->OOList->Cells(kBrowseUp, leumi), "2600.00");
    // Hidden level columns show nothing.
    LevelsShown(false);
    // The row is looked up again instead of reusing the earlier index, since switching the columns
    // may rebuild the grid.
    EXPECT_EQ(form->OOList->Cells(kBrowseDown, RowWith(*form->OOList, kBrowseNumber, "1100007")), "");
}

// Needs no form: the level reader works from the data folder alone, so a temporary folder and its
// scope are enough.
TEST(BrowseRows, AlertFileDirections) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    ASSERT_TRUE(MakeFolders(folder.file("NLINES")));
    // Direction 1 gives a lower level and 0 an upper one; a level of 0 means none, and the result
    // is 1 when at least one level was found. Beyond means further from the price: after a lower
    // 90, a lower 85 replaces it while 92 does not. An unknown line is passed over, and "1,250"
    // reads as 1250.
    const struct {
        std::vector<std::string> lines;
        std::uint8_t result;
        double up, down;
    } cases[] = {
        {{"Alerts Price Lvl=95", "Aletrs Price Dir=1"}, 1, 0, 95},
        {{"Alerts Price Lvl=105", "Aletrs Price Dir=0"}, 1, 105, 0},
        {{"Alerts Price Lvl=95"}, 0, 0, 0},  // a level without a direction
        {{"Alerts Price Lvl=0", "Aletrs Price Dir=1", "Alerts Price Lvl2=0", "Aletrs Price Dir2=0"}, 0, 0, 0},
        // A second level goes in when it lies beyond the first.
        {{"Alerts Price Lvl=90", "Aletrs Price Dir=1", "Alerts Price Lvl2=85", "Aletrs Price Dir2=1"}, 1, 0, 85},
        {{"Alerts Price Lvl=90", "Aletrs Price Dir=1", "Alerts Price Lvl2=92", "Aletrs Price Dir2=1"}, 1, 0, 90},
        {{"Alerts Price Lvl=110", "Aletrs Price Dir=0", "Alerts Price Lvl2=120", "Aletrs Price Dir2=0"}, 1, 120, 0},
        {{"junk", "Alerts Price Lvl=1,250", "Aletrs Price Dir=0"}, 1, 1250, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // A number of its own for each case gives each its own alert file, so no case reads the
        // lines of another.
        const std::int32_t number = 4000 + n++;
        ASSERT_TRUE(WriteTextLines(AlertLevelFileName(number), c.lines).ok());
        // Starting from -1 shows that the reader writes both results itself, setting 0 where there
        // is no level instead of leaving the caller's value.
        double up = -1, down = -1;
        EXPECT_EQ(ReadChartAlertLevels(number, up, down), c.result);
        EXPECT_EQ(up, c.up);
        EXPECT_EQ(down, c.down);
    }
    double up = -1, down = -1;
    EXPECT_EQ(ReadChartAlertLevels(9999, up, down), 0);  // no file
    EXPECT_EQ(up, 0);
    EXPECT_EQ(down, 0);
}

TEST(BrowseRows, ColumnWidthsFollowTheButtons) {
    // In the notes below, k is the number of visible columns: name, last and change, plus two for
    // the levels and four for open to volume. The share w is 300 / k, rounded, less the correction
    // shown; the name gets w + 30, prices and levels w - 15, open to volume w - 5. With both
    // buttons down, 300 / 9 = 33 gives 63, 18, 28 and 18.
    const struct {
        bool hlo, levels;
        int name, price, open, level;
    } cases[] = {
        {false, true, 85, 40, 0, 40},   // k 5: w = 60 - 5
        {true, true, 63, 18, 28, 18},   // k 9: w = 33
        {false, false, 120, 75, 0, 0},  // k 3: w = 100 - 10
        {true, false, 68, 23, 33, 0},   // k 7: w = 43 - 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hlo) + std::to_string(c.levels));
        const auto w = BrowseColumnWidths(300, c.hlo, c.levels);
        EXPECT_EQ(w[kBrowseName], c.name);
        // The number column has no width but is still filled: these tests find their rows by its
        // text. The record id column is hidden in the same way.
        EXPECT_EQ(w[kBrowseNumber], 0);
        EXPECT_EQ(w[kBrowseLast], c.price);
        EXPECT_EQ(w[kBrowseChange], c.price);
        for (int col = kBrowseOpen; col <= kBrowseVolume; ++col) EXPECT_EQ(w[static_cast<std::size_t>(col)], c.open);
        for (int col = 8; col <= 11; ++col) EXPECT_EQ(w[static_cast<std::size_t>(col)], 0);
        EXPECT_EQ(w[kBrowseDown], c.level);
        EXPECT_EQ(w[kBrowseUp], c.level);
        EXPECT_EQ(w[kBrowseRecordId], 0);
    }
}

TEST_F(BrowsePanelTest, GridTakesTheWidthsOfItsWidth) {
    Show("GENERAL", "מניות ת\"א 35");
    // The expected widths are computed from the grid's current width and button states, so the
    // test does not depend on the window's size or on which buttons start pressed.
    const auto w = BrowseColumnWidths(form->OOList->width(), form->PassingHLOBut->Down(), form->PassingAlertsBut->Down());
    for (int c = 0; c < kBrowseColumns; ++c) EXPECT_EQ(form->OOList->ColWidths(c), w[static_cast<std::size_t>(c)]);
}

TEST_F(BrowsePanelTest, EmptyGroupKeepsOneEmptyRow) {
    Show("FOREX", "קרוסים");
    // Two rows are the title row and one blank row, so the grid keeps a data row even when the
    // group has no members.
    ASSERT_EQ(form->OOList->RowCount(), 2);
    for (const std::string& cell : form->OOList->RowTexts(1)) EXPECT_EQ(cell, "");
    // The busy flag is a program-wide value, so a rebuild has to put it back to 0 also when it
    // finds nothing to show.
    EXPECT_EQ(BrowseGridBusy, 0);
    // The refresh button shows the time of the rebuild.
    EXPECT_EQ(form->Check_Alerts_But1->Caption().size(), 5);
}

TEST_F(BrowsePanelTest, TypedLevelOutsideTheListsGoesToTheAlertFile) {
    LevelsShown(true);
    Show("GENERAL", "מניות ת\"א 35");
    const int row = RowWith(*form->OOList, kBrowseNumber, "662577");
    ASSERT_GT(row, 0);
    EXPECT_TRUE(form->OOListCanEditCell(kBrowseDown, row));
    EXPECT_FALSE(form->OOListCanEditCell(kBrowseLast, row));
    form->OOList->SetCurrentCell(kBrowseDown, row);
    // Typing a digit marks the grid as being edited, and this flag is what makes the rebuild two
    // lines on leave the grid alone.
    form->OOListKeyDown(Qt::Key_2);
    EXPECT_EQ(BrowseGridEditing, 1);
    form->Load_Left_Grid();  // skipped while the user types
    // The edit, as the grid's editor stores it.
    auto* model = form->OOList->model();
    // The model does not count the title row, so grid row r is model row r - 1. Storing with the
    // edit role is what an editor does on closing, and it runs the form's handling of a typed
    // level.
    ASSERT_TRUE(model->setData(model->index(row - 1, kBrowseDown), "2,950.5", Qt::EditRole));
    EXPECT_EQ(BrowseGridEditing, 0);
    const auto lines = ReadTextLines(AlertLevelFileName(kPoalim));
    ASSERT_TRUE(lines);
    // The lower level goes under the keys ending in 2 with direction 1, the upper one under the
    // plain keys with direction 0. The upper level was not set, so it is written as 0, which the
    // reader takes as none. The thousands comma is dropped on storing.
    EXPECT_EQ(*lines, (std::vector<std::string>{"Alerts Price Lvl2=2950.5", "Aletrs Price Dir2=1", "Alerts Price Lvl=0",
                                                "Aletrs Price Dir=0"}));
    // Editing has ended, so this rebuild does run and the cell is filled from the file, now with
    // two decimals instead of the typed text.
    form->Load_Left_Grid();
    const int again = RowWith(*form->OOList, kBrowseNumber, "662577");
    EXPECT_EQ(form->OOList->Cells(kBrowseDown, again), "2950.50");
}

// A level typed with a thousands comma is taken as such; a text that names no number
// keeps the stored level, shows it again and says so once, in a list's row and in a
// row whose levels go to the alert file alike.
TEST_F(BrowsePanelTest, TypedLevelsTakeThousandsCommasAndJunkKeepsTheLevel) {
    struct Case {
        const char* name;
        const char* typed;
        double level;       // stored afterwards
        const char* shown;  // the cell afterwards
        bool told;
    };
    const Case cases[] = {
        {"thousands comma", "3,250", 3250, "3,250", false},
        {"plain", "3100", 3100, "3100", false},
        {"junk", "abc", 2900, "2900.00", true},
        {"digits with a letter", "12a3", 2900, "2900.00", true},
        {"stray commas", "1,5,,", 2900, "2900.00", true},
    };
    LevelsShown(true);
    // Both places a level can be kept go through the same inputs: the record of a watch list and
    // the alert file of the security.
    for (const bool inList : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inList ? " in a list" : " in the alert file"));
            // Clears what the round before stored, so that each case starts from 2900 alone.
            RemoveFile(AlertLevelFileName(kPoalim));
            if (inList) {
                // WriteWatchList is given complete records, so the ids are set here by hand; 1 and
                // 2 keep the two rows distinct.
                PortfolioRecord leumi = Record(kLeumi, 2600, 2400), poalim = Record(kPoalim, 0, 2900);
                leumi.IdCode = 1;
                poalim.IdCode = 2;
                ASSERT_TRUE(WriteWatchList("תיק", {leumi, poalim}));
                Show("PORTFOLIOS", "תיק");
            } else {
                // This call takes the lower level before the upper one, while ReadChartAlertLevels
                // below returns the upper one first. Swapping 2900 and 0 would put the level in
                // the other column.
                ASSERT_TRUE(AppendChartAlertLevels(kPoalim, 2900, 0));
                Show("GENERAL", "מניות ת\"א 35");
            }
            const int row = RowWith(*form->OOList, kBrowseNumber, "662577");
            ASSERT_GT(row, 0);
            ASSERT_EQ(form->OOList->Cells(kBrowseDown, row), "2900.00");
            // Messages add up over the rounds, so the check below compares with the count from
            // before the edit.
            const std::size_t said = script.messages().size();
            auto* model = form->OOList->model();
            ASSERT_TRUE(model->setData(model->index(row - 1, kBrowseDown), QString::fromUtf8(c.typed), Qt::EditRole));
            // Lets anything the edit has queued run before the stored level, the cell and the
            // messages are looked at.
            QApplication::processEvents();
            double up = 0, down = 0;
            if (inList) {
                const auto records = ReadWatchList("תיק");
                ASSERT_EQ(records.size(), 2u);
                down = records[1].Bot_Limit;
                // The unary plus passes a temporary copy of the value: EXPECT_EQ takes its
                // arguments by reference and would otherwise bind to the record's own field.
                EXPECT_EQ(+records[0].Bot_Limit, 2400);
            } else {
                ReadChartAlertLevels(kPoalim, up, down);
            }
            EXPECT_DOUBLE_EQ(down, c.level);
            // An accepted level stays in the cell as it was typed, such as "3,250"; after a
            // refusal the stored one returns in its two-decimal form.
            EXPECT_EQ(form->OOList->Cells(kBrowseDown, row), c.shown);
            ASSERT_EQ(script.messages().size(), said + (c.told ? 1 : 0));
            if (c.told) {
                EXPECT_EQ(script.messages().back(), NotANumberKeptText(c.typed));
            }
        }
    }
}

TEST_F(BrowsePanelTest, TypedLevelInAListChangesOnlyThatRecord) {
    WriteList("תיק", {Record(kLeumi, 2600, 2400), Record(kPoalim, 0, 2900)});
    LevelsShown(true);
    Show("PORTFOLIOS", "תיק");
    const int row = RowWith(*form->OOList, kBrowseNumber, "662577");
    ASSERT_GT(row, 0);
    // Record() sets no id; the second record added to the list shows id 2.
    EXPECT_EQ(form->OOList->Cells(kBrowseRecordId, row), "2");
    auto* model = form->OOList->model();
    ASSERT_TRUE(model->setData(model->index(row - 1, kBrowseUp), "3100", Qt::EditRole));
    const auto records = ReadWatchList("תיק");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(+records[0].Top_Limit, 2600);
    EXPECT_EQ(+records[0].Bot_Limit, 2400);
    EXPECT_EQ(+records[1].Top_Limit, 3100);
    EXPECT_EQ(+records[1].Bot_Limit, 2900);
    // A row of a watch list keeps its levels in its own record, so no alert file may appear for
    // the security.
    EXPECT_FALSE(FileExists(AlertLevelFileName(kPoalim)));
}

TEST_F(BrowsePanelTest, ClosedPanelStaysClosedAfterARestart) {
    form->PassingModeCloseClick();
    EXPECT_TRUE(form->PassingModePanel->isHidden());
    EXPECT_FALSE(form->PassingModeBut->Down());
    form->SaveBrowseStatus();
    // The test pins the place as well as the text: the setting is the sixth line of the file.
    EXPECT_EQ(ReadTextLines(folder.file("Status.ini"))->at(5), "M_View_LeftGrid=0");
    // The old form is destroyed first. Assigning the new one directly would build it while the old
    // one still existed, which is not what a restart does.
    form.reset();
    form = std::make_unique<TControlForm>();
    EXPECT_TRUE(form->PassingModePanel->isHidden());
    // The close button shows it again.
    form->PassingModeCloseClick();
    EXPECT_FALSE(form->PassingModePanel->isHidden());
}

TEST_F(BrowsePanelTest, WidthButtonsMoveTheSplitterBy20) {
    // Sizes are compared with the starting width, so the test holds for any initial layout: two
    // steps wider give 40, one step back leaves 20.
    const int before = form->Splitter->sizes()[0];
    form->PassingIncButClick();
    form->PassingIncButClick();
    EXPECT_EQ(form->Splitter->sizes()[0], before + 40);
    form->PassingDecButClick();
    EXPECT_EQ(form->Splitter->sizes()[0], before + 20);
}

// Adds the row's pop-up menu to the panel tests. Links are caught instead of launched: the
// override stores the last argument of the start command and reports success, so a test can
// compare the addresses in the order they were opened.
class BrowseMenuTest : public BrowsePanelTest {
protected:
    void SetUp() override {
        BrowsePanelTest::SetUp();
        SiteBaseUrl.set("https://site.example.org/");
        StartDetachedOverride = [this](const std::vector<std::string>& argv, const std::string&) {
            opened.push_back(argv.back());
            return true;
        };
    }
    // The override captures this fixture, so it is removed before the fixture goes. The menu is
    // hidden before the base class destroys the form that holds it.
    void TearDown() override {
        StartDetachedOverride = nullptr;
        SiteBaseUrl.set("");
        form->LeftPopUp->hide();
        BrowsePanelTest::TearDown();
    }
    // Opens the menu on the row of a security and hides it again; the menu handlers called
    // afterwards act on that row. A failed assertion in here leaves this helper only, and the
    // calling test runs on.
    void RightClick(std::int32_t number) {
        const int row = RowWith(*form->OOList, kBrowseNumber, std::to_string(number));
        ASSERT_GT(row, 0);
        form->OOListRightClickCell(kBrowseName, row);
        form->LeftPopUp->hide();
    }
    std::vector<std::string> opened;
};

// A chart opened while the list dialog is open (its download ending, say) fills the
// shared entry with its own security: the add records the row it was asked from.
TEST_F(BrowseMenuTest, AnAddRecordsTheRowItWasAskedFromWhateverOpensMeanwhile) {
    Show("GENERAL", "מניות ת\"א 35");
    RightClick(kElbit);
    script.answerText(WatchListFolder() + "שלי");
    // Runs while the list dialog is open, which places the chart of another security between the
    // request and its answer.
    script.fileDialogs = [this](QFileDialog&) { form->OpenChart(kPoalim, 0, 0); };
    form->LeftPopUp_Menu3Click();
    // Makes sure the chart really opened; without it the check of the recorded number would prove
    // nothing.
    ASSERT_EQ(form->mdiArea()->subWindowList().size(), 1);
    const auto records = ReadWatchList("שלי");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(+records[0].TheNrNum, kElbit);
    form->mdiArea()->closeAllSubWindows();
}

TEST_F(BrowseMenuTest, CaptionsNameTheRow) {
    Show("GENERAL", "מניות ת\"א 35");
    RightClick(kElbit);
    EXPECT_EQ(SelectedSecurity, kElbit);
    EXPECT_EQ(form->LeftPopUp_Menu[0]->text().toStdString(), "אלביט מערכות - גרף יומי");
    // The array counts from 0 and the handlers from 1: entry 7, the Yahoo link, belongs to
    // LeftPopUp_Menu8Click.
    EXPECT_EQ(form->LeftPopUp_Menu[7]->text().toStdString(), "אלביט מערכות - קישור ליאהו");
}

TEST_F(BrowseMenuTest, LinksOfTheSecurity) {
    Show("USSTOCKS", "טכנולוגיה");
    RightClick(kMicrosoft);
    form->LeftPopUp_Menu7Click();
    form->LeftPopUp_Menu8Click();
    Show("GENERAL", "מניות ת\"א 35");
    RightClick(kLeumi);
    form->LeftPopUp_Menu7Click();
    form->LeftPopUp_Menu8Click();
    // American securities are linked by symbol, Tel Aviv ones by number. Four clicks give three
    // links and one message, since one of the two entries refuses Leumi.
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://site.example.org/brenvik_links/get_brenvik_wallstreet.shtml?p_id=MSFT",
                          "https://site.example.org/brenvik_links/get_yahoo_quote.shtml?p_id=MSFT",
                          "https://site.example.org/brenvik_links/company_profile.shtml?p_id=604611"}));
    EXPECT_EQ(script.messages(), std::vector<std::string>{"אפשרות זו זמינה לניירות אמריקאיים בלבד"});
}

TEST_F(BrowseMenuTest, AddAndDeleteInAWatchList) {
    WriteList("שלי", {Record(kPoalim, 0, 0)});
    Show("GENERAL", "מניות ת\"א 35");
    RightClick(kElbit);
    script.answerText(WatchListFolder() + "שלי");
    form->LeftPopUp_Menu3Click();
    auto records = ReadWatchList("שלי");
    ASSERT_EQ(records.size(), 2u);
    // The new record goes to the end of the list, with status and levels at zero.
    EXPECT_EQ(+records[1].TheNrNum, kElbit);
    EXPECT_EQ(+records[1].TheStatus, 0);
    EXPECT_EQ(+records[1].Top_Limit, 0);
    // A file that is not a list is refused.
    folder.write("Wlist/Portfolio2010/odd", "xyz");
    script.answerText(WatchListFolder() + "odd");
    form->LeftPopUp_Menu3Click();
    EXPECT_EQ(script.messages().size(), 1u);
    // Deleting is offered in the lists only, after a question.
    form->LeftPopUp_Menu4Click();
    // The panel still shows GENERAL, so the delete entry must leave the list as it is.
    EXPECT_EQ(ReadWatchList("שלי").size(), 2u);
    Show("PORTFOLIOS", "שלי");
    RightClick(kElbit);
    script.answerButton(MsgButton::No);
    form->LeftPopUp_Menu4Click();
    EXPECT_EQ(ReadWatchList("שלי").size(), 2u);
    script.answerButton(MsgButton::Yes);
    form->LeftPopUp_Menu4Click();
    records = ReadWatchList("שלי");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(+records[0].TheNrNum, kPoalim);
    // The grid is checked as well as the file: the deleted row has to be gone from the panel
    // without another choice of the group.
    EXPECT_EQ(Column(*form->OOList, kBrowseNumber), std::vector<std::string>{"662577"});
    EXPECT_EQ(script.calls.back().text, " האם למחוק את הנייר מהתיק שלי");
}

// A list holding an id twice: a row's level edit and its delete act on that row's
// own record; the other record with the id stays as it was.
TEST_F(BrowseMenuTest, ARowOfARepeatedIdActsOnItsOwnRecord) {
    PortfolioRecord leumi = Record(kLeumi, 2600, 2400);
    PortfolioRecord poalim = Record(kPoalim, 0, 2900);
    // With equal ids the id alone cannot tell the rows apart. A search for the first record with
    // id 5 would change Leumi when Poalim's row is edited.
    leumi.IdCode = poalim.IdCode = 5;
    MakeFolders(WatchListFolder());
    ASSERT_TRUE(WriteWatchList("תיק", {leumi, poalim}));
    LevelsShown(true);
    Show("PORTFOLIOS", "תיק");
    const int row = RowWith(*form->OOList, kBrowseNumber, "662577");
    ASSERT_GT(row, 0);
    auto* model = form->OOList->model();
    ASSERT_TRUE(model->setData(model->index(row - 1, kBrowseUp), "3100", Qt::EditRole));
    auto records = ReadWatchList("תיק");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(+records[0].TheNrNum, kLeumi);
    EXPECT_EQ(+records[0].Top_Limit, 2600);
    EXPECT_EQ(+records[1].TheNrNum, kPoalim);
    EXPECT_EQ(+records[1].Top_Limit, 3100);
    Show("PORTFOLIOS", "תיק");
    RightClick(kPoalim);
    script.answerButton(MsgButton::Yes);
    form->LeftPopUp_Menu4Click();
    records = ReadWatchList("תיק");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(+records[0].TheNrNum, kLeumi);
    EXPECT_EQ(+records[0].Top_Limit, 2600);
}

// The stale list: the panel showed [X (id 3), A (id 5), B (id 5)], then another
// window deleted X. A's level edit and its delete act on A while the list holds A
// once (B keeps its levels); when it holds A twice they do nothing and the user is
// told the list changed.
TEST_F(BrowseMenuTest, ARowOfAStaleListActsOnItsOwnRecordOnly) {
    // Sends messages raised through the hook to the ordinary message dialog, where the script
    // records them for the count below.
    ShowMessageHook = [](const std::string& text) { ShowMessage(text); };
    PortfolioRecord x = Record(kElbit, 0, 0), a = Record(kLeumi, 2600, 2400), b = Record(kPoalim, 3100, 2900);
    x.IdCode = 3;
    a.IdCode = b.IdCode = 5;
    MakeFolders(WatchListFolder());
    LevelsShown(true);
    // Counts just the notice that the list changed, so the delete question and other texts do not
    // disturb the numbers.
    const auto told = [this] {
        const std::vector<std::string> messages = script.messages();
        return std::count(messages.begin(), messages.end(), ListChangedText());
    };
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "A held twice" : "A held once");
        std::vector<PortfolioRecord> shown{x, a, b};
        if (twice) shown.push_back(a);
        ASSERT_TRUE(WriteWatchList("תיק", shown));
        Show("PORTFOLIOS", "תיק");
        script.calls.clear();
        // The deletion names a position together with the record expected there. Afterwards A has
        // moved from position 1 to 0 while the panel, not reloaded, still shows the old order.
        ASSERT_TRUE(DeleteWatchListRecordsAt("תיק", {{0, ReadWatchList("תיק")[0]}}));  // another window
        const int row = RowWith(*form->OOList, kBrowseNumber, std::to_string(kLeumi));
        ASSERT_GT(row, 0);
        auto* model = form->OOList->model();
        ASSERT_TRUE(model->setData(model->index(row - 1, kBrowseUp), "2700", Qt::EditRole));
        auto records = ReadWatchList("תיק");
        ASSERT_EQ(records.size(), shown.size() - 1);
        EXPECT_EQ(+records[0].TheNrNum, kLeumi);
        // Held once, A can still be identified by its content and takes 2700. Held twice, the list
        // is now A, B, A and the row could mean either A, so 2600 stays.
        EXPECT_EQ(+records[0].Top_Limit, twice ? 2600 : 2700);
        EXPECT_EQ(+records[1].TheNrNum, kPoalim);
        EXPECT_EQ(+records[1].Top_Limit, 3100);
        EXPECT_EQ(told(), twice ? 1 : 0);
        // A second edit of the same row names the record as the first one wrote it.
        ASSERT_TRUE(model->setData(model->index(row - 1, kBrowseUp), "2800", Qt::EditRole));
        // The file now holds A with 2700, so the edit to 2800 finds it only if the panel took over
        // the record as stored and no longer looks for the one with 2600.
        EXPECT_EQ(+ReadWatchList("תיק")[0].Top_Limit, twice ? 2600 : 2800);
        RightClick(kLeumi);
        script.answerButton(MsgButton::Yes);
        form->LeftPopUp_Menu4Click();
        records = ReadWatchList("תיק");
        ASSERT_EQ(records.size(), twice ? 3u : 1u);
        EXPECT_EQ(+records[twice ? 1 : 0].TheNrNum, kPoalim);
        EXPECT_EQ(+records[twice ? 1 : 0].Top_Limit, 3100);
        // Two edits and one delete were turned down, which makes three notices; with A held once
        // all three succeed in silence.
        EXPECT_EQ(told(), twice ? 3 : 0);
    }
    ShowMessageHook = nullptr;
}

TEST_F(BrowseMenuTest, ChartsAndRealTime) {
    Show("GENERAL", "מניות ת\"א 35");
    RightClick(kLeumi);
    form->LeftPopUp_Menu2Click();  // asks for the bar length; cancelled, nothing opens
    ASSERT_FALSE(script.calls.empty());
    // The request for a number is recorded among the script's calls but not among its messages,
    // which is why the last check of this test lists the two refusals alone.
    EXPECT_EQ(script.calls.back().text, "הזן/י מספר דקות לעמודה");
    Show("ISRFUNDS", "מחקות מניות");
    RightClick(kTrackerFund);
    form->LeftPopUp_Menu2Click();  // no intraday data for this fund
    form->LeftPopUp_Menu5Click();  // no real time for funds
    EXPECT_EQ(script.messages(), (std::vector<std::string>{"לא קיימים נתונים תוך יומיים לנייר זה",
                                                           "לא קיימים נתוני זמן אמת לנייר זה"}));
}

// Finds the first open child window whose content is of type W, or returns null when there is
// none. The window stays the owner of what is returned.
template <class W>
W* OpenWindowOf(TControlForm& form) {
    for (QMdiSubWindow* child : form.mdiArea()->subWindowList())
        if (auto* w = dynamic_cast<W*>(child->widget())) return w;
    return nullptr;
}

// New master tables, as an update brings them, reach the lists of the windows open
// at the time: the comparison window's symbol and name boxes and the Point & Figure
// window's symbol box and group list are filled anew through the update's one
// refill hook, each box showing what it showed.
TEST_F(BrowseTest, NewMasterTablesRefillTheOpenWindowsLists) {
    // The windows opened while the tables were still empty (a fresh installation
    // before its first log-on), the comparison window without its table downloads.
    InstallMasterTables(nullptr);
    // The comparison window's hooks are set as the main window opens it; here none.
    ComparisonWindowHooks = {};
    auto* comparison = new TComperatorForm();
    // The child window takes over the comparison form, and the attribute has both deleted on
    // closing, so the raw pointer is not freed here.
    form->mdiArea()->addSubWindow(comparison)->setAttribute(Qt::WA_DeleteOnClose);
    form->PF_GraphClick();
    TPFForm* pf = OpenWindowOf<TPFForm>(*form);
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(comparison->GSymbolComboBox->count(), 0);
    EXPECT_EQ(pf->SymbolCombo->count(), 0);
    pf->GroupSelectCombo->setCurrentIndex(12);  // all Tel Aviv shares
    pf->GroupSelectComboChange();
    EXPECT_EQ(pf->GraphSelectCombo->count(), 0);
    // What the trader typed stays.
    pf->SymbolCombo->setEditText("AA");

    // Reads the tables from the files the fixture wrote. This alone does not touch the open
    // windows; the refill hook does that.
    LoadMasterTables();
    // Checked before the call because calling an empty hook would not refill anything but end the
    // test with an error.
    ASSERT_TRUE(UpdateHooks.RefillChooserLists);
    UpdateHooks.RefillChooserLists();

    for (QComboBox* box : {comparison->GSymbolComboBox, comparison->LSymbolComboBox}) {
        EXPECT_GE(box->findText("AAPL"), 0);
        // A Qt combo box that gets its first items tends to select one of them. The refill has to
        // restore the prompt here, the empty name boxes below and the typed "AA" further down.
        EXPECT_EQ(box->currentText().toStdString(), "סימול נייר");
    }
    for (QComboBox* box : {comparison->GNameComboBox, comparison->LNameComboBox}) {
        EXPECT_GE(box->findText(QString::fromUtf8("בנק לאומי")), 0);
        EXPECT_TRUE(box->currentText().isEmpty());
    }
    EXPECT_GE(pf->SymbolCombo->findText("AAPL"), 0);
    EXPECT_EQ(pf->SymbolCombo->currentText(), "AA");
    EXPECT_GT(pf->GraphSelectCombo->count(), 0) << pf->GroupSelectCombo->currentText().toStdString();
    // The group's list has filled, but no security may be chosen on the trader's behalf.
    EXPECT_EQ(pf->GraphSelectCombo->currentIndex(), -1);
    form->mdiArea()->closeAllSubWindows();
    // Windows deleted on closing are freed by a posted event. Sending those events now finishes
    // the deletion before the fixture destroys the main window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace kvt
