// The chart chooser as the user drives it: the lists of the tree, the keyboard
// search, the information panel, the code search, and the commands that open a
// chart, delete its files and add it to a list.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "database/watch_list.h"
#include "main/chooser_lists.h"
#include "main/exp_form.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/focus_walk.h"
#include "tests/support/keyboard.h"
#include "tests/support/menu_texts.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/master_files.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

using fixtures::IndexEntry;

constexpr std::int32_t kTeva = 1001;        // TA-35 share
constexpr std::int32_t kTevaAbroad = 3001;  // the same name listed abroad
constexpr std::int32_t kCheckPoint = 3002;
constexpr std::int32_t kNoHistory = 1003;
constexpr std::int32_t kShortHistory = 1004;
constexpr std::int32_t kFund = 6001;
constexpr std::int32_t kBond = 5001;

struct HubCall {
    std::int32_t number, minutes;
    std::uint8_t pointAndFigure;
    bool operator==(const HubCall&) const = default;
};

class ExpFormTest : public testing::Test {
protected:
    void SetUp() override {
        const std::vector<IndexEntry> index = {
            {1334, "ת\"א 35", 1, 1, "TA35"},
            {kTeva, "טבע", 2, 1, "TEVA", "", "12", 0, 25},
            {1002, "אלביט", 2, 1, "ESLT", "", "12", 0, 100},
            {kNoHistory, "בזק", 2, 1, "BEZQ", "", "12"},
            {kShortHistory, "אורמת", 2, 1, "ORA", "", "12"},
            {1005, "Tower", 2, 1, "TSEM", "", "12"},
            {kTevaAbroad, "טבע", 3, 23, "TEVA.US"},
            {kCheckPoint, "Check Point", 3, 23, "CHKP"},
            {kBond, "גליל 5903", 5, 1, "GLIL", "", "21", 0, 20},
            {kFund, "*קרן מחקה", 6, 3, "FUND", "", "", 18, 1334},
        };
        ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), index));
        const std::vector<fixtures::UsEntry> us = {{9001, "AAPL", "Apple", 5, 0, 0}, {9002, "VXX", "Vix", 2, 0, 19}};
        ASSERT_TRUE(fixtures::WriteUsIndexFile(folder.path(), us));
        LoadMasterTables();
        saved = Settings;
        Settings = DefaultSettings();
        Settings.Language = 'H';
        Settings.UpdateServerMode = 0;
        ChooserSecurity = SecurityRecord{};
        ChooserIntradayMode = 0;
        ChooserOutsideGroup2 = 0;
        ExplicitPeriodRequested = 0;
        for (std::int32_t n : {kTeva, 1002, 1005}) History(2, n, 100);
        History(2, kShortHistory, 99);
        History(3, kTevaAbroad, 500);
        History(3, kCheckPoint, 500);
    }
    void TearDown() override {
        form.reset();
        Settings = saved;
        InstallMasterTables(std::make_shared<const MasterTables>());
        ChooserSecurity = SecurityRecord{};
        ChooserIntradayMode = 0;
        ChooserOutsideGroup2 = 0;
        ExplicitPeriodRequested = 0;
    }
    void History(int group, std::int32_t number, std::size_t bytes) {
        folder.write(HistoryFileRelativePath(static_cast<std::uint8_t>(group), number), std::string(bytes, 'x'));
    }
    TExpForm& Make(char language = 'H') {
        Settings.Language = language;
        form = std::make_unique<TExpForm>();
        form->OpenChartHub = [this](std::int32_t n, std::int32_t m, std::uint8_t pf) { hub.push_back({n, m, pf}); };
        form->OpenUrl = [this](const std::string& url) { urls.push_back(url); };
        return *form;
    }
    // Fills a node and selects the item of that text (as a click on it).
    void Choose(const std::string& node, const std::string& item) {
        form->FillChooserList(node);
        const auto items = form->ListItems();
        const auto it = std::find(items.begin(), items.end(), item);
        ASSERT_NE(it, items.end()) << item;
        form->SelectItem(static_cast<int>(it - items.begin()));
        form->ListBoxClick();
    }
    std::vector<std::string> Messages() const { return script.messages(); }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    SettingsRecord saved{};
    std::unique_ptr<TExpForm> form;
    std::vector<HubCall> hub;
    std::vector<std::string> urls;
};

// Escape, wherever the focus is, hides the chooser as its close box does; a typed
// letter or Escape with a modifier leaves it open. It shows again as it was.
TEST_F(ExpFormTest, EscapeClosesTheChooser) {
    TExpForm& f = Make();
    const auto press = [](QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_A ? QString("a") : QString());
        QApplication::sendEvent(w, &event);
    };
    f.FillChooserList("מניות ת\"א 125");
    for (QWidget* w : std::initializer_list<QWidget*>{&f, f.ListBox, f.TreeView1, f.SearchEdit,
                                                      f.NrNameSeachHebCombo->lineEdit(), f.Wst1Combo}) {
        SCOPED_TRACE(w->objectName().toStdString());
        f.show();
        press(w, Qt::Key_A);
        press(w, Qt::Key_Escape, Qt::ControlModifier);
        EXPECT_TRUE(f.isVisible());
        press(w, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_TRUE(hub.empty());
    f.show();
    EXPECT_EQ(f.ListItems(), (std::vector<std::string>{"אלביט", "טבע"}));
}

TEST_F(ExpFormTest, TreeNodeFillsASortedListInItsDirection) {
    TExpForm& f = Make();
    f.FillChooserList("מניות ת\"א 125");
    EXPECT_EQ(f.ListItems(), (std::vector<std::string>{"אלביט", "טבע"}));
    EXPECT_TRUE(f.ListRightToLeft());
    f.FillChooserList("S&P 500");
    EXPECT_EQ(f.ListItems(), std::vector<std::string>{"Apple"});
    EXPECT_FALSE(f.ListRightToLeft());
    EXPECT_EQ(+ChooserSecurity.Number, 0);
}

TEST_F(ExpFormTest, IsraelisAbroadShowTheShareAbroad) {
    TExpForm& f = Make();
    Choose("ישראליות", "טבע");
    EXPECT_EQ(+ChooserSecurity.Number, kTevaAbroad);
    EXPECT_EQ(f.InfoPanel->title().toStdString(), "מניות ארה\"ב");
    EXPECT_EQ(f.Stock_Code_Label->text().toStdString(), "TEVA.US");
    EXPECT_TRUE(f.ListPopupEnabled());
    // Any other node looks the name up in every group again.
    Choose("מניות-ישראל", "טבע");
    EXPECT_EQ(+ChooserSecurity.Number, kTeva);
}

TEST_F(ExpFormTest, LatinKeyInARightToLeftListSelectsTheHebrewLetter) {
    TExpForm& f = Make();
    f.FillChooserList("מניות-ישראל");
    EXPECT_FALSE(f.ListPopupEnabled());
    f.ListBoxKeyPress("t");  // the key of "א" on the Israeli keyboard
    EXPECT_EQ(f.SelectedItem(), "אורמת");
    EXPECT_EQ(+ChooserSecurity.Number, kShortHistory);
    f.ListBoxKeyPress("ט");
    EXPECT_EQ(f.SelectedItem(), "טבע");
    // Enter opens the selection.
    f.ListBoxKeyPress("\r");
    EXPECT_EQ(hub, (std::vector<HubCall>{{kTeva, 0, 0}}));
    // A left-to-right list takes the capital itself.
    f.FillChooserList("S&P 500");
    f.ListBoxKeyPress("a");
    EXPECT_EQ(f.SelectedItem(), "Apple");
}

TEST_F(ExpFormTest, InformationPanelPerGroup) {
    TExpForm& f = Make();
    const struct {
        const char* node;
        const char* item;
        const char* caption;
        const char* code;
        const char* index;
        const char* sector;
        bool realTime;
    } cases[] = {
        {"מניות-ישראל", "טבע", "מניות ת\"א", "1001", "ת\"א 35", "", true},
        {"מניות-ישראל", "אלביט", "מניות ת\"א", "1002", "ת\"א 125", "", true},
        {"ישראליות", "Check Point", "מניות ארה\"ב", "CHKP", "", "", false},
        {"S&P 500", "Apple", "מניות ארה\"ב", "AAPL", "S&P 500", "", false},
        {"Etf-Vix", "Vix", "ארה\"ב ETF", "VXX", "Russel 2000", "ETF", false},
        {"אג\"ח", "גליל 5903", "אגרות חוב", "5001", "", "", true},
        {"קרנות סל", "*קרן מחקה", "קרנות סל", "6001", "", "", false},
        {"מדדי ישראל", "ת\"א 35", "מדדים ומט\"ח", "TA35", "", "מדדי מניות ת\"א", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Choose(c.node, c.item);
        EXPECT_EQ(f.InfoPanel->title().toStdString(), c.caption);
        EXPECT_EQ(f.Stock_Name_Label->text().toStdString(), c.item);
        EXPECT_EQ(f.Stock_Code_Label->text().toStdString(), c.code);
        EXPECT_EQ(f.Stock_Index_Label->text().toStdString(), c.index);
        EXPECT_EQ(f.Stock_Sector_Label->text().toStdString(), c.sector);
        EXPECT_EQ(f.RealTimeBut->isEnabled(), c.realTime);
    }
    // A Hebrew name reads right to left, a Latin one left to right.
    Choose("מניות-ישראל", "Tower");
    EXPECT_EQ(f.Stock_Name_Label->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(f.Stock_SubSector_Label->text().toStdString(), "");
}

TEST_F(ExpFormTest, CodeSearchByNumberAndLowerCaseSymbol) {
    TExpForm& f = Make();
    script.answerText("10 02");  // blanks are removed
    script.answerButton(MsgButton::No);
    f.SearchCodeClick();
    EXPECT_EQ(+ChooserSecurity.Number, 1002);
    EXPECT_EQ(f.Stock_Name_Label->text().toStdString(), "אלביט");
    EXPECT_TRUE(hub.empty());
    script.answerText("chkp");
    script.answerButton(MsgButton::Yes);
    f.SearchCodeClick();
    EXPECT_EQ(+ChooserSecurity.Number, kCheckPoint);
    EXPECT_EQ(hub, (std::vector<HubCall>{{kCheckPoint, 0, 0}}));
    script.answerText("nothing");
    f.SearchCodeClick();
    EXPECT_EQ(Messages().back(), "הנייר לא קיים במערכת");
    ASSERT_EQ(script.calls.front().caption, "חיפוש מניה לפי קוד");
    // An answer that starts with a digit must be a whole number.
    script.answerText("12x");
    EXPECT_THROW(f.SearchCodeClick(), ConvertError);
}

TEST_F(ExpFormTest, OpeningTheChosenSecurity) {
    TExpForm& f = Make();
    f.show();
    // Offline without a history file: nothing opens, the chooser stays.
    Choose("מניות-ישראל", "בזק");
    f.OpenGraphButClick();
    EXPECT_EQ(Messages().back(), "לא קיימים נתונים לנייר המבוקש");
    EXPECT_TRUE(hub.empty());
    // A file under 100 bytes holds no chart.
    Choose("מניות-ישראל", "אורמת");
    f.OpenGraphButClick();
    EXPECT_EQ(Messages().back(), "בעייה בנתוני הנייר");
    EXPECT_TRUE(f.isVisible());
    // 100 bytes open, and the chooser hides.
    CurrentDateTime = EncodeDate(2024, 5, 1) + 0.5;
    ChartFromScanner = 1;
    Choose("מניות-ישראל", "טבע");
    f.OpenGraphButClick();
    EXPECT_EQ(hub, (std::vector<HubCall>{{kTeva, 0, 0}}));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(DefaultUntilDate, CurrentDateTime.load());
    EXPECT_EQ(ChartFromScanner, 0);
    // Online the hub fetches what is missing.
    Settings.UpdateServerMode = 1;
    f.show();
    Choose("מניות-ישראל", "בזק");
    f.PandFGraphButClick();
    EXPECT_EQ(hub.back(), (HubCall{kNoHistory, 0, 1}));
    EXPECT_FALSE(f.isVisible());
}

// From the list, Tab and Shift+Tab leave it while the arrows move in it; Tab reaches
// every button of the window, and Return on "פתח גרף" opens the choice.
TEST_F(ExpFormTest, TabFromTheListReachesEveryButton) {
    TExpForm& f = Make();
    CurrentDateTime = EncodeDate(2024, 5, 1) + 0.5;
    // The node chosen in the tree, as the user's click leaves it.
    const QList<QTreeWidgetItem*> node =
        f.TreeView1->findItems(QString::fromUtf8("מניות-ישראל"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(node.isEmpty());
    f.TreeView1->setCurrentItem(node.front());
    Choose("מניות-ישראל", "אלביט");
    const std::vector<std::string> items = f.ListItems();
    const auto chosen = std::find(items.begin(), items.end(), "אלביט");
    ASSERT_TRUE(chosen != items.end() && chosen + 1 != items.end());
    ASSERT_TRUE(test::ActivateWindow(&f));
    f.ListBox->setFocus();
    test::PressKey(Qt::Key_Down);
    EXPECT_EQ(f.SelectedItem(), *(chosen + 1));
    EXPECT_EQ(QApplication::focusWidget(), f.ListBox);
    test::PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), f.ListBox);
    EXPECT_EQ(f.SelectedItem(), *(chosen + 1));
    f.ListBox->setFocus();
    const std::vector<QWidget*> walk = test::WalkFocus(40);
    EXPECT_NE(walk.front(), f.ListBox);
    EXPECT_EQ(f.SelectedItem(), *(chosen + 1));
    int buttons = 0;
    for (TTransparentButton* b : {f.OpenGraphBut, f.ShowindayGraph, f.PandFGraphBut, f.BrenvikBut, f.DelDefsBut,
                                  f.SearchCode}) {
        if (!b->isVisible()) continue;
        ++buttons;
        EXPECT_NE(std::find(walk.begin(), walk.end(), b), walk.end()) << b->objectName().toStdString();
    }
    EXPECT_GE(buttons, 4);
    // On to "פתח גרף" from the list: Return opens the choice.
    Choose("מניות-ישראל", "טבע");
    f.ListBox->setFocus();
    for (int i = 0; i < 40 && QApplication::focusWidget() != f.OpenGraphBut; ++i) test::PressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.OpenGraphBut);
    test::PressKey(Qt::Key_Return);
    EXPECT_EQ(hub, (std::vector<HubCall>{{kTeva, 0, 0}}));
}

// Tab walks the chooser as it is read in each language: the search page's tabs and
// boxes, then the line below them (in Hebrew the list panel on the right first,
// then the tree; in English the tree first), the list, the information panel and
// the buttons along their line in the reading direction, the real-time button
// included once a choice enables it; with the minutes panel of an intraday node
// too. Every control a click reaches is reached, and each stop shows the focus.
TEST_F(ExpFormTest, TabWalksTheChooserInReadingOrder) {
    for (const char language : {'H', 'E'}) {
        SCOPED_TRACE(language);
        TExpForm& f = Make(language);
        CurrentDateTime = EncodeDate(2024, 5, 1) + 0.5;
        for (const bool intraday : {false, true}) {
            SCOPED_TRACE(intraday ? "intraday node" : "shares node");
            if (intraday) {
                f.FillChooserList("ת\"א תוך יומי");
                f.SelectItem(0);
                f.ListBoxClick();
            } else {
                Choose("מניות-ישראל", "טבע");
                ASSERT_TRUE(f.RealTimeBut->isEnabled());
            }
            ASSERT_TRUE(test::ActivateWindow(&f));
            QApplication::processEvents();
            QWidget* tabs = f.SearchPages->tabBar();
            // The window shows where the focus is once the keyboard has moved it.
            tabs->setFocus();
            test::PressKey(Qt::Key_Tab);
            const test::TabWalk walk = test::WalkTabStops(tabs);
            ASSERT_TRUE(walk.round) << "the walk does not come back round";
            for (const test::TabStop& stop : walk.stops)
                EXPECT_TRUE(stop.shows) << test::Describe(stop.widget) << " shows nothing";
            for (const std::string& b : test::ReadingOrderBreaks(&f, walk.stops, language == 'H')) ADD_FAILURE() << b;
            for (const std::string& m : test::ClickableControlsNotReached(&f, walk.stops))
                ADD_FAILURE() << m << " is not reached";
        }
    }
}

TEST_F(ExpFormTest, IntradayQuestionAsksForBarLength) {
    TExpForm& f = Make();
    Choose("מניות-ישראל", "טבע");
    const struct {
        std::optional<std::string> answer;
        std::vector<HubCall> expected;
    } cases[] = {
        {"abc", {{kTeva, 5, 0}}},  // letters: 5-minute bars
        {"0", {{kTeva, 0, 0}}},    // 0: the daily chart
        {"30", {{kTeva, 30, 0}}},
        {std::nullopt, {}},  // cancelled
    };
    for (const auto& c : cases) {
        hub.clear();
        script.answerText(c.answer);
        f.PopUp_InDayChartClick();
        EXPECT_EQ(hub, c.expected);
    }
    EXPECT_EQ(script.calls.back().caption, "גרף תוך יומי");
    EXPECT_EQ(script.calls.back().text, "הזן/י מספר דקות לעמודה");
    // A security without intraday charts says so.
    Choose("ישראליות", "Check Point");
    ChooserSecurity.Subtype = 33;
    f.PopUp_InDayChartClick();
    EXPECT_EQ(Messages().back(), "לא קיימים גרפים תוך יומיים לנייר זה");
}

TEST_F(ExpFormTest, IntradayItemsOpenThroughTheMapInBothInterfaces) {
    for (const char language : {'H', 'E'}) {
        SCOPED_TRACE(language);
        hub.clear();
        TExpForm& f = Make(language);
        const bool english = language == 'E';
        f.FillChooserList(english ? "Ta Intraday" : "ת\"א תוך יומי");
        EXPECT_EQ(ChooserIntradayMode, 1);
        EXPECT_EQ(ExplicitPeriodRequested, 1);
        EXPECT_TRUE(f.InDayPanel->isVisibleTo(&f));
        const auto items = f.ListItems();
        const std::string ta35 = english ? "Tel Aviv 35" : "ת\"א 35";
        f.SelectItem(static_cast<int>(std::find(items.begin(), items.end(), ta35) - items.begin()));
        f.ListBoxClick();
        EXPECT_EQ(+ChooserSecurity.Number, 0);  // an intraday click leaves the chosen security
        f.SelectMinutesItem(8);                // "שעתיים"
        f.OpenGraphButClick();
        f.PandFGraphButClick();  // no Point & Figure in intraday mode
        EXPECT_EQ(hub, (std::vector<HubCall>{{1334, 120, 0}}));
        if (english) {
            hub.clear();
            f.SelectItem(static_cast<int>(std::find(items.begin(), items.end(), "Tel Tech 15") - items.begin()));
            f.OpenGraphButClick();
            EXPECT_TRUE(hub.empty());
        }
        // The other length is typed, read as every typed figure is; a text that names
        // no whole number stops the command with its message.
        f.SelectMinutesItem(kOtherMinutesItem);
        f.IndayMinEdit->setText("1,440");
        EXPECT_EQ(+f.GetIntradayIndexNumber(ta35).Minutes, 1440);
        f.IndayMinEdit->setText("x");
        EXPECT_THROW(f.GetIntradayIndexNumber(ta35), ConvertError);
        // The notes explain the synthetic items.
        const std::string synthetic = english ? "Tel Aviv 35 Syn" : "ת\"א 35 סינטטי";
        f.SelectItem(static_cast<int>(std::find(items.begin(), items.end(), synthetic) - items.begin()));
        f.ListBoxClick();
        EXPECT_EQ(f.IndayRemLabel2->text().toStdString(), "שהוא משתקף ממחירי האופציות העדכניים.");
    }
}

TEST_F(ExpFormTest, SearchFillsLeaveIntradayMode) {
    TExpForm& f = Make();
    f.FillChooserList("סינטטי וגלום");
    ASSERT_EQ(ChooserIntradayMode, 1);
    f.SearchEdit->setText("טב");
    f.SearchButClick();
    EXPECT_EQ(ChooserIntradayMode, 0);
    EXPECT_EQ(ExplicitPeriodRequested, 0);
    EXPECT_FALSE(f.InDayPanel->isVisibleTo(&f));
    EXPECT_EQ(f.ListItems(), (std::vector<std::string>{"טבע", "טבע"}));
    f.SelectItem(0);
    f.ListBoxClick();
    f.OpenGraphButClick();
    EXPECT_EQ(hub.size(), 1u);
    // An empty word opens the chosen chart instead.
    f.show();
    f.SearchEdit->clear();
    f.SearchButClick();
    EXPECT_EQ(hub.size(), 2u);
}

TEST_F(ExpFormTest, DeleteRemovesTheChartFilesOfTheChoice) {
    TExpForm& f = Make();
    const std::vector<std::string> suffixes = {".lin", ".ini", ".lin2", ".ini5", ".lin9", ".ini9"};
    for (const std::string& base : {std::string("NLINES/00001001"), std::string("NLINES/1334_15")})
        for (const std::string& s : suffixes) folder.write(base + s, "x");
    folder.write("NLINES/00001001.alr", "x");
    folder.write("NLINES/00001002.ini", "x");
    // A daily choice, online: the history file goes too.
    Settings.UpdateServerMode = 1;
    Choose("מניות-ישראל", "טבע");
    f.DelDefsButClick();
    for (const std::string& s : suffixes) EXPECT_FALSE(FileExists(folder.file("NLINES/00001001" + s))) << s;
    EXPECT_TRUE(FileExists(folder.file("NLINES/00001001.alr")));
    EXPECT_TRUE(FileExists(folder.file("NLINES/00001002.ini")));
    EXPECT_FALSE(FileExists(GetHistoryFileName(FindSecurity("", 0, kTeva, "", 0))));
    EXPECT_EQ(Messages().back(), "ההגדרות נמחקו");
    // An intraday choice ("ת\"א 35", 15 minutes): its own files only, no history file.
    Choose("מניות-ישראל", "אלביט");
    f.FillChooserList("ת\"א תוך יומי");
    const auto items = f.ListItems();
    f.SelectItem(static_cast<int>(std::find(items.begin(), items.end(), "ת\"א 35") - items.begin()));
    f.DelDefsButClick();
    for (const std::string& s : suffixes) EXPECT_FALSE(FileExists(folder.file("NLINES/1334_15" + s))) << s;
    EXPECT_TRUE(FileExists(GetHistoryFileName(FindSecurity("", 0, 1002, "", 0))));
    // A file that cannot be removed is reported.
    folder.write("NLINES/1334_15.ini3/keep", "x");
    f.DelDefsButClick();
    EXPECT_EQ(Messages().back(), "לא ניתן היה למחוק את הקבצים:\n1334_15.ini3");
}

TEST_F(ExpFormTest, AddToListTakesNewAndWholeListsOnly) {
    TExpForm& f = Make();
    CurrentDateTime = EncodeDate(2024, 2, 29) + 0.25;
    const std::string lists = WatchListFolder();
    MakeFolders(lists);
    folder.write("Wlist/Portfolio2010/Full", std::string(402, '\0'));
    folder.write("Wlist/Portfolio2010/Broken", std::string(403, '\0'));
    Choose("מניות-ישראל", "טבע");
    WatchListEntry.Remark.set("old");
    script.answerText(lists + "New");
    f.PopUpSaveToListClick();
    script.answerText(lists + "Full");
    f.PopUpSaveToPortfolioClick();
    ASSERT_EQ(CountWatchListRecords("New"), 1);
    PortfolioRecord r{};
    ASSERT_TRUE(ReadWatchListRecord("New", 1, r));
    EXPECT_EQ(+r.TheNrNum, kTeva);
    EXPECT_EQ(+r.TheStatus, 0);
    EXPECT_EQ(+r.TheMainSug, 2);
    EXPECT_EQ(r.Enter_Date.str(), "29/02/2024");
    EXPECT_EQ(r.Remark.str(), "");
    ASSERT_EQ(CountWatchListRecords("Full"), 2);
    ASSERT_TRUE(ReadWatchListRecord("Full", 2, r));
    EXPECT_EQ(+r.TheStatus, 1);
    // The dialog starts in the lists folder.
    EXPECT_EQ(script.calls.front().kind, "SaveFile");
    EXPECT_EQ(script.calls.front().text, lists);
    // A file that is no list is left alone.
    script.answerText(lists + "Broken");
    f.PopUpSaveToListClick();
    EXPECT_EQ(Messages().back(), "הקובץ שנבחר אינו רשימת מעקב");
    EXPECT_EQ(FileSize(folder.file("Wlist/Portfolio2010/Broken")), 403);
    script.answerText(folder.file("Elsewhere"));
    f.PopUpSaveToListClick();
    EXPECT_FALSE(FileExists(folder.file("Elsewhere")));
}

TEST_F(ExpFormTest, PortalPageByGroup) {
    TExpForm& f = Make();
    SiteBaseUrl.set("http://site.test/");
    Choose("מניות-ישראל", "טבע");
    f.BrenvikButClick();
    ChooserSecurity = FindSecurity("", 0, kCheckPoint, "", 0);
    ChooserSecurity.Symbol.set("A&B");
    f.BrenvikButClick();
    ChooserSecurity = FindSecurity("", 0, kFund, "", 0);
    f.BrenvikButClick();
    ChooserSecurity = FindSecurity("", 0, 1334, "", 0);
    f.BrenvikButClick();  // indices have no page
    EXPECT_EQ(urls, (std::vector<std::string>{"http://site.test/brenvik_links/quote.shtml?p_id=1001",
                                              "http://site.test/brenvik_links/get_brenvik_wallstreet.shtml?p_id=A%26B",
                                              "http://site.test/brenvik_links/others.shtml?p_id=6001"}));
}

TEST_F(ExpFormTest, EnglishInterfaceTexts) {
    TExpForm& f = Make('E');
    EXPECT_EQ(f.OpenGraphBut->Caption().toStdString(), "Draw Chart!");
    EXPECT_EQ(f.PopUpSaveToList->text().toStdString(), "Add to Watching List");
    EXPECT_EQ(test::HebrewMenuTexts(f), std::vector<std::string>{});
    EXPECT_FALSE(f.ListRightToLeft());
    Choose("Ta Stock Exchange", "בזק");
    f.OpenGraphButClick();
    EXPECT_EQ(Messages().back(), "Data is not exist");
    script.answerText("none");
    f.SearchCodeClick();
    EXPECT_EQ(Messages().back(), "Not Exist!");
}

}  // namespace
}  // namespace kvt
