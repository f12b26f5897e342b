/*
 * Drives a scanner window by calling its click handlers directly, then reads back its labels,
 * grid, lists and globals such as EventsFileTime. A typical test adds securities and events, calls
 * Open() to write them and build the form, ticks criteria, calls a handler and checks the grid or
 * the recorded dialogs. The clock, the hooks and the scan modes are globals, so the fixture resets
 * them around a test. Downloads and the reading ahead run as tasks beside the test, so Finish()
 * has to come before a look at their results. The tests at the end show the window for real and
 * measure its layout and painting.
 */
#include "scanner/super_kvt_form.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>

#include <QApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QCheckBox>
#include <QListWidget>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QTabWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "database/dates.h"
#include "database/settings_record.h"
#include "database/watch_list.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display_text.h"
#include "platform/ui/transparent_button.h"
#include "scanner/day_event_cache.h"
#include "scanner/scan_window_rules.h"
#include "scanner/scanner_controls.h"
#include "scanner/scanner_hooks.h"
#include "tests/scanner/scan_test_support.h"
#include "tests/support/date_typing.h"
#include "tools/fixtures/trend_pictures.h"
#include "update/update_hooks.h"
#include "workspace/main_window_state.h"
#include "workspace/scanner_chart_presets.h"

namespace kvt {
namespace {

// A TDateTime counts in days, so the time of day is added as a fraction of 1440 minutes: 15:00
// gives 900 / 1440 = 0.625 on top of the date.
TDateTime At(int y, int m, int d, int hour, int minute = 0) {
    return EncodeDate(y, m, d) + (hour * 60 + minute) / 1440.0;
}

// A scanner window over a test data folder; downloads are recorded, not made.
class SuperKvtFormTest : public test::ScanFolderTest {
protected:
    // Puts the globals the scanner reads into a known state, since they outlive a single test in
    // the process.
    void SetUp() override {
        // The clock reads the member through `this`, so a test moves the time by assigning `now`.
        // CurrentDateTime is a separate copy and has to be assigned as well.
        SetClock([this] { return now; });
        CurrentDateTime = now;
        ScannerHooks = {};
        // Stands in for the server: it notes the requested name and answers with downloadResult.
        // The download calls it from its own task and `fetched` has no lock, so tests wait on
        // EventsDownloadTask.Finish() before they read the vector.
        ScannerHooks.DownloadServerFile = [this](const std::string& name, const std::string&, const std::string&, bool,
                                                 bool, const std::atomic<bool>*) {
            fetched.push_back(name);
            return downloadResult;
        };
        ScannerHooks.OpenChart = [this](std::int32_t number, std::int32_t, std::uint8_t) { opened.push_back(number); };
        ScanSectorMode = 0;
        ScanGridMode = 0;
        LastEventsSetCheck = {};
        SelectedScanSecurity = SelectedScanRow = 0;
        // A fatal failure here makes gtest skip the test body, so no test scans without the trend
        // pictures.
        ASSERT_TRUE(fixtures::WriteTrendPictures(folder.path()));
        MakeFolders(WatchListFolder());
    }
    // The form goes first, while the hooks and the clock it may still use are in place. Both hold
    // lambdas that capture this fixture, so they are cleared before the fixture itself is gone.
    // The base class cleans up last.
    void TearDown() override {
        form.reset();
        ScannerHooks = {};
        SetClock({});
        test::ScanFolderTest::TearDown();
    }

    // WriteFiles() runs before the form exists, so securities, events, types and sectors have to
    // be added before this call to be there when the window is created.
    void Open() {
        WriteFiles();
        form = std::make_unique<TSuperKvtForm>();
        form->FormCreate();
        // A download the creation started is done before the test looks.
        form->EventsDownloadTask.Finish();
        // Drops the names fetched during creation, so that a test sees just the downloads it
        // causes itself.
        fetched.clear();
    }
    // Changes the box and nothing else here; tests that want the status line or the read-ahead to
    // follow the new day call DatePickerCloseUp() after it.
    void SetDate(TDateTime day) { form->DatePicker->setDate(ToQDate(day)); }
    // Finds the row by the group's title rather than by a fixed index.
    void Tick(const char* group) { TSuperKvtForm::SetItemTicked(form->CheckList("GroupsListBox"), test::GroupIndex(group), true); }

    // Two Tel Aviv shares with events on the scan day (a Thursday).
    void TwoShares() {
        // Both shares have the same group and subtype, so a scan of the Tel Aviv shares finds
        // both: 2 results, or 3 grid rows with the title row. The prices 12 and 30 let a price
        // limit of 1 exclude both and a limit of 100 keep both.
        AddSecurity({.Number = 1001, .Name = "אלפא", .Group = 2, .Subtype = 1, .Symbol = "ALF", .SectorCode = "1"});
        AddSecurity({.Number = 1002, .Name = "בטא", .Group = 2, .Subtype = 1, .Symbol = "BET", .SectorCode = "1"});
        AddEvent(2, {.Number = 1001, .LastPrice = 12, .TrendMonthly = 1, .TrendWeekly = 2, .TrendDaily = 0});
        AddEvent(2, {.Number = 1002, .LastPrice = 30, .TrendMonthly = 2, .TrendWeekly = 1, .TrendDaily = 1});
    }

    // Thursday 10 December 2026 at 15:00, the same day as test::ScanDay(), so the window opens on
    // the day that has the events.
    TDateTime now = At(2026, 12, 10, 15);
    std::unique_ptr<TSuperKvtForm> form;
    std::vector<std::string> fetched;
    std::vector<std::int32_t> opened;
    // What the recording download hook returns; true makes the requested files count as fetched.
    bool downloadResult = true;
    // Catches the dialogs of the whole test. A DialogScript made later inside a test receives
    // those shown from then on, so a test can look at one step alone.
    DialogScript dialogs;
};

TEST_F(SuperKvtFormTest, EveryControlOfTheTableIsBuiltOnce) {
    Open();
    std::set<std::string> names;
    for (const ScannerControl& c : ScannerControls()) {
        SCOPED_TRACE(c.Name);
        // insert() reports false in `second` when the name is already in the set, so a control
        // listed twice in the table fails here.
        EXPECT_TRUE(names.insert(c.Name).second);
        switch (c.Kind) {
            case ControlKind::Check: EXPECT_NE(form->CheckBox(c.Name), nullptr); break;
            case ControlKind::Combo:
                ASSERT_NE(form->Combo(c.Name), nullptr);
                // The two rating combos take their items from the bond file, so their index is not
                // compared with the table. For the other combos the table's default is text
                // holding an item index, hence the atoi.
                if (std::string(c.Name) != "Maalot_Rating_Combo" && std::string(c.Name) != "Midroog_Combo") {
                    EXPECT_EQ(form->Combo(c.Name)->currentIndex(), std::atoi(c.Default));
                }
                break;
            case ControlKind::Edit: EXPECT_NE(form->Edit(c.Name), nullptr); break;
        }
    }
    for (const char* list : kScannerCheckLists) EXPECT_NE(form->CheckList(list), nullptr) << list;
    EXPECT_EQ(form->CheckList("GroupsListBox")->count(), kScanGroupCount);
    EXPECT_EQ(form->CheckList("BuyEventsList")->count(), 36);
    EXPECT_EQ(form->CheckList("SignalsList")->count(), 12);
    // The first three security kinds of the intraday page are ticked.
    QListWidget* group1 = form->CheckList("Scn_Group1");
    EXPECT_TRUE(TSuperKvtForm::ItemTicked(group1, 2));
    EXPECT_FALSE(TSuperKvtForm::ItemTicked(group1, 3));
    EXPECT_EQ(form->Combo("JmpGapPreviousRate")->currentText().toStdString(), "שער סגירה קודם");
    EXPECT_EQ(form->Combo("MA_Param")->currentText().toStdString(), "13");
}

TEST_F(SuperKvtFormTest, SundayMorningChecksFridaysEventsFile) {
    // A Sunday morning, so the window is expected to open on Friday the 11th, the day the events
    // file below is written for.
    now = At(2026, 12, 13, 7, 30);
    CurrentDateTime = now;
    const std::int32_t friday = static_cast<std::int32_t>(EncodeDate(2026, 12, 11));
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), friday, "t1", ""));
    // Does by hand what Open() does, because Open() clears `fetched` and the last check needs the
    // name requested while the form was being created.
    WriteFiles();
    form = std::make_unique<TSuperKvtForm>();
    form->FormCreate();
    form->EventsDownloadTask.Finish();
    EXPECT_EQ(FromQDate(form->DatePicker->date()), friday);
    EXPECT_NE(form->LastUpdateLabel->text().toStdString(), "לא מעודכן");
    EXPECT_GT(EventsFileTime, 0);
    // Today's file is missing: the set-up fetched the events of the picked day.
    ASSERT_FALSE(fetched.empty());
    EXPECT_EQ(fetched.front(), "blist/20261211_blist48");
}

TEST_F(SuperKvtFormTest, StatusLineSaysWhetherTheDaysFileExists) {
    Open();
    // No t1 file has been written for the day yet. The missing file shows as red text and as
    // EventsFileTime 0, the value other tests set to pretend the file is missing.
    form->Check_DB_Exists(0);
    EXPECT_EQ(form->LastUpdateLabel->text().toStdString(), "לא מעודכן");
    EXPECT_EQ(form->LastUpdateLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(EventsFileTime, 0);
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "t1", ""));
    form->DatePickerCloseUp();
    // The file's own last-write time, as date and time.
    EXPECT_EQ(form->LastUpdateLabel->text().size(), 19);
    EXPECT_GT(EventsFileTime, 0);
    EXPECT_EQ(form->LastUpdateLabel->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

// The scan date is typed as the box shows it, in either language of the program:
// the whole date over the text, or the day over a clicked day.
TEST_F(SuperKvtFormTest, TheDateBoxTakesTheTypedDate) {
    // Settings and the layout direction are globals of the process, so both are put back at the
    // end for the tests that follow.
    const SettingsRecord saved = Settings;
    for (const char language : {'H', 'E'}) {
        Settings.Language = language;
        QGuiApplication::setLayoutDirection(language == 'H' ? Qt::RightToLeft : Qt::LeftToRight);
        Open();
        ASSERT_TRUE(test::ActivateWindow(form.get()));
        QDateEdit* box = form->DatePicker;
        for (const test::DateEntry entry : {test::DateEntry::WholeText, test::DateEntry::DayClicked}) {
            for (const test::TypedDate& typed : test::kTypedDates) {
                SCOPED_TRACE(std::string(1, language) + " " + test::EntryName(entry) + " " + typed.Text);
                const QDate before = test::DateBefore(typed);
                // Starts from another date than the typed one, so that typing which has no effect
                // cannot pass for success.
                box->setDate(before);
                test::TypeDate(box, typed, entry);
                // A day the calendar lacks leaves the date that was there.
                const QDate expected = typed.Date.isValid() ? typed.Date : before;
                EXPECT_EQ(test::DayMonthYear(box->date()), test::DayMonthYear(expected));
                EXPECT_EQ(box->text().toStdString(), test::DayMonthYear(expected));
            }
        }
        // The typed date is the one the scan reads its event files by.
        ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "t1", ""));
        // Moves to a day without an events file first, which brings EventsFileTime to 0. The value
        // above 0 further down can then come only from the typed date, and no DatePickerCloseUp()
        // is called after the typing, so the typing itself has to set off the check.
        box->setDate(QDate(2026, 1, 1));
        form->DatePickerCloseUp();
        ASSERT_EQ(EventsFileTime, 0);
        const std::string scanDay = test::DayMonthYear(ToQDate(test::ScanDay()));
        test::TypeDate(box, {scanDay.c_str(), ToQDate(test::ScanDay())}, test::DateEntry::WholeText);
        EXPECT_GT(EventsFileTime, 0);
        // Without this, Open() in the next round would build the new window while the old one
        // still lives, because make_unique runs before the assignment releases the old form.
        form.reset();
    }
    Settings = saved;
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(SuperKvtFormTest, WatchListsOfWholeRecordsOnly) {
    const std::string lists = WatchListFolder();
    // The size of a file decides whether it is listed: 804 bytes hold whole records, 0 bytes are a
    // list with no records yet, and 500 bytes end in the middle of a record, so that file is left
    // out.
    folder.write("Wlist/Portfolio2010/b-list", std::string(804, '\0'));
    folder.write("Wlist/Portfolio2010/A-list", std::string(0, '\0'));
    folder.write("Wlist/Portfolio2010/torn", std::string(500, '\0'));
    Open();
    QListWidget* l = form->CheckList("PortfolioListBox");
    ASSERT_EQ(l->count(), 2);
    EXPECT_EQ(l->item(0)->text().toStdString(), "A-list");  // sorted, letter case aside
    EXPECT_EQ(l->item(1)->text().toStdString(), "b-list");
}

TEST_F(SuperKvtFormTest, BondRatingsAndRangesFromARecentBondFile) {
    std::vector<fixtures::BondEntry> bonds;
    // Fifty bonds with one and the same rating, which has to appear once in the combo: 2 items,
    // the entry for everything and "AA".
    for (int i = 0; i < 50; ++i) bonds.push_back({.Number = 500 + i, .Coupon = 2, .MaalotRating = "AA"});
    // The file is dated two days before the scan day, so the window has to look back from its date
    // to find it.
    ASSERT_TRUE(fixtures::WriteBondFile(folder.path(), test::ScanDay() - 2, bonds));
    Open();
    QComboBox* maalot = form->Combo("Maalot_Rating_Combo");
    ASSERT_EQ(maalot->count(), 2);
    EXPECT_EQ(maalot->itemText(0).toStdString(), "+הכל+");
    EXPECT_EQ(maalot->itemText(1).toStdString(), "AA");
    EXPECT_EQ(form->Combo("Midroog_Combo")->count(), 1);  // an empty rating never
    // The lowest coupon of the file fills the edit with two decimals; with every coupon at 2 that
    // gives "2.00".
    EXPECT_EQ(form->Edit("cupon_Edit_Min")->text().toStdString(), "2.00");
}

TEST_F(SuperKvtFormTest, ScanFillsTheGridWithPicturesAndTickBoxes) {
    TwoShares();
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "t1", ""));
    Open();
    EventsFileTime = now;  // fresh: no offer
    Tick("כל מניות ת\"א");
    form->SrikaBut1Click();
    EXPECT_TRUE(dialogs.calls.empty());
    StringGrid* g = form->ResultsList;
    // One title row and the two shares.
    ASSERT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Cells(8, 0), "שם נייר");
    EXPECT_EQ(form->CounterLabel->text().toStdString(), "2");
    EXPECT_FALSE(g->CellPicture(6, 1).isNull());
    // An optional that holds false means a tick box that is there and not ticked; a cell without a
    // value would fail the comparison.
    EXPECT_EQ(g->CellCheck(9, 1), std::optional<bool>(false));
    EXPECT_TRUE(g->isVisibleTo(form.get()));
    // Column 0 has no width but can still carry data: the pattern test reads the pattern code from
    // it.
    EXPECT_EQ(g->ColWidths(0), 0);
    EXPECT_GT(g->ColWidths(8), 15);
    EXPECT_EQ(form->SrikaBut1->text().toStdString(), "סריקה");
    // rfind with position 0 can match only at the start, so a result of 0 means that the help text
    // begins with this word.
    EXPECT_EQ(form->HelpLabel->text().toStdString().rfind("אזהרה:", 0), 0u);
}

// The result grid shows the columns the criteria use, under titles it shows whole,
// and no other: before any scan, after a scan that finds nothing and after one with
// rows; a criterion ticked brings its column along.
TEST_F(SuperKvtFormTest, TheGridShowsTheColumnsInUseUnderWholeTitles) {
    TwoShares();
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "t1", ""));
    Open();
    EventsFileTime = now;  // fresh: no offer
    StringGrid* g = form->ResultsList;
    const QFontMetrics titles = g->horizontalHeader()->fontMetrics();
    // The event, the trends, the group, the name and code, the security at the end
    // and the narrow last column.
    const std::set<int> always = {1, 2, 3, 4, 5, 6, 7, 8, 9, 92, 93};
    // The price criterion is expected to bring in column 10 and no other column.
    std::set<int> withPrice = always;
    withPrice.insert(10);
    // Sets the limit and ticks its box. The shares cost 12 and 30, so "1" leaves no row and "100"
    // leaves both.
    const auto scan = [&](const char* limit) {
        form->Edit("PriceLessThan_Edit")->setText(limit);
        form->CheckBox("PriceLessThan_CB")->setChecked(true);
        form->SrikaBut1Click();
    };
    // The cases run in this order on one form. The first needs a grid no scan has touched, and the
    // price box ticked by the second stays ticked for the third.
    const struct {
        const char* when;
        std::function<void()> step;
        std::set<int> shown;
        int rows;  // result rows
    } cases[] = {
        {"before a scan", [] {}, always, 0},
        {"after a scan that finds nothing", [&] { scan("1"); }, withPrice, 0},
        {"after a scan with rows", [&] { scan("100"); }, withPrice, 2},
    };
    Tick("כל מניות ת\"א");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        c.step();
        EXPECT_EQ(form->Results().resultCount(), c.rows);
        std::set<int> shown;
        for (int col = 0; col < g->ColCount(); ++col) {
            // A column counts as not shown in either of two ways, by a width of 0 or by being
            // hidden in the header.
            if (g->ColWidths(col) == 0 || g->isColumnHidden(col)) continue;
            shown.insert(col);
            const QString title = QString::fromStdString(g->Cells(col, 0));
            EXPECT_FALSE(title.isEmpty()) << col;
            // Compares with the width of the title as it is drawn, in the header's own font, and
            // has to be strictly wider, so a title that just touches the edge fails.
            EXPECT_GT(g->ColWidths(col), titles.horizontalAdvance(DisplayText(title))) << col << " " << title.toStdString();
        }
        EXPECT_EQ(shown, c.shown);
    }
}

// The window reads its day's event tables ahead when it opens, so that its first
// scan finds them ready; every window scanning the same files uses that one read.
TEST_F(SuperKvtFormTest, WindowsReadTheirDayAheadAndShareIt) {
    TwoShares();
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "t1", ""));
    WriteFiles();
    // The reading ahead waits for files that were just written. Dating them an hour back lets the
    // windows read them at once.
    test::AgeEventFiles(folder.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const DayEventFiles files = DayEventFilesOf(test::ScanDay());
    std::unique_ptr<TSuperKvtForm> windows[2];
    for (auto& w : windows) {
        w = std::make_unique<TSuperKvtForm>();
        w->FormCreate();
        // Waits for the read-ahead to end; without it the check on the next line would depend on
        // timing.
        w->DayTablesTask.Finish();
        EXPECT_TRUE(DayEventTablesReady(files));
        // Set again for each window, because creating a form checks the day's file and writes this
        // global.
        EventsFileTime = now;
        TSuperKvtForm::SetItemTicked(w->CheckList("GroupsListBox"), test::GroupIndex("כל מניות ת\"א"), true);
        w->SrikaBut1Click();
        EXPECT_EQ(w->ResultsList->RowCount(), 3);
    }
    // Compares which table object the windows hold, not its contents: both must use the one kept
    // for these files.
    EXPECT_EQ(windows[0]->Tables().Day, windows[1]->Tables().Day);
    EXPECT_EQ(windows[0]->Tables().Day, SharedDayEventTables(files));
    // Another date picked is read ahead in its turn.
    ASSERT_TRUE(fixtures::WriteDayEventFile(folder.path(), test::ScanDay() - 1, 2, {{{.Number = 1001}}}));
    test::AgeEventFiles(folder.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const DayEventFiles yesterday = DayEventFilesOf(test::ScanDay() - 1);
    // Makes sure nobody has read this day yet, so that the same check further down proves the read
    // was caused by picking the date.
    EXPECT_FALSE(DayEventTablesReady(yesterday));
    // Hands the first window to the fixture so that SetDate() works on it; the second stays open
    // beside it.
    form = std::move(windows[0]);
    SetDate(test::ScanDay() - 1);
    form->DatePickerCloseUp();
    form->DayTablesTask.Finish();
    EXPECT_TRUE(DayEventTablesReady(yesterday));
}

// A window closed while it reads its day ahead (or waits for files just written)
// leaves the day to the next window, whole.
TEST_F(SuperKvtFormTest, AWindowClosedWhileReadingAheadIsSafe) {
    // Spreads 9000 events in turn over six groups, 1500 in each, which is enough to fill the day's
    // table up to kMaxDayEvents and to keep the reading busy for a while.
    for (int i = 0; i < 9000; ++i) AddEvent(kEventFileGroups[i % 6], {.Number = 100000 + i, .LastPrice = 10});
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "t1", ""));
    WriteFiles();
    // With false the files are fresh and the window is closed while it waits for them to settle;
    // with true they are an hour old and it is closed while it reads.
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled);
        if (settled) {
            test::AgeEventFiles(folder.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        }
        // The window is destroyed at the end of each round while its task is still busy, so the
        // destructor has to end the task without leaving it a dead form to work on.
        for (int round = 0; round < 3; ++round) {
            auto w = std::make_unique<TSuperKvtForm>();
            w->FormCreate();
            EXPECT_TRUE(w->DayTablesTask.Busy());
        }
        Open();
        EventsFileTime = now;
        form->SrikaBut1Click();
        // A full count shows that the reads cut short above left no partly filled table behind for
        // this window.
        EXPECT_EQ(form->Tables().Day->EventCount, kMaxDayEvents);
        form.reset();
    }
}

// Each of the 44 patterns of the combo, chosen in the window, finds the rows of the
// code before the comma of its text, and only those.
TEST_F(SuperKvtFormTest, PatternComboScansForTheCodeOfItsText) {
    // Gives each pattern a share of its own, numbered 5000 plus the code, so a row in the grid
    // tells which pattern was found. Code 12 would become share 5012.
    for (const test::PatternComboItem& p : test::kPatternComboItems) {
        const std::int32_t number = 5000 + p.Code;
        AddSecurity({.Number = number, .Name = "תבנית " + std::to_string(p.Code), .Group = 2, .Subtype = 1,
                     .Symbol = "P", .SectorCode = "1"});
        // The side of the slot follows the code: 'B' below 100, 'S' from 100 on.
        AddEvent(2, {.Number = number, .LastPrice = 12, .Slots = {{p.Code < 100 ? 'B' : 'S', 'D', p.Code}}});
    }
    Open();
    EventsFileTime = now;
    Tick("כל מניות ת\"א");
    form->CheckBox("Jcs_PatternCb")->setChecked(true);
    QComboBox* combo = form->Combo("Jcs_PatternCombo");
    // The 44 patterns and the entry for showing everything, which stands at index 0. That is why
    // pattern i is chosen with index i + 1 below.
    ASSERT_EQ(combo->count(), 45);
    EXPECT_EQ(combo->itemText(0).toStdString(), "הצג הכל");
    for (std::size_t i = 0; i < std::size(test::kPatternComboItems); ++i) {
        const test::PatternComboItem& p = test::kPatternComboItems[i];
        SCOPED_TRACE(p.Text);
        combo->setCurrentIndex(static_cast<int>(i) + 1);
        ASSERT_EQ(combo->currentText().toStdString(), p.Text);
        // Ticked again in each round, so that the scan does not rely on the tick left from the
        // round before.
        form->CheckBox("Jcs_PatternCb")->setChecked(true);
        form->SrikaBut1Click();
        StringGrid* g = form->ResultsList;
        // The title row and exactly one share; a scan that also took in other patterns would give
        // more rows.
        ASSERT_EQ(g->RowCount(), 2);
        EXPECT_EQ(g->Cells(0, 1), std::to_string(p.Code));
        EXPECT_EQ(g->Cells(8, 1), "תבנית " + std::to_string(p.Code));
        EXPECT_EQ(form->CounterLabel->text().toStdString(), "1");
    }
    // A scan without results shows a message, so an empty list confirms that no round came up
    // empty.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(SuperKvtFormTest, StaleDataOffer) {
    TwoShares();
    Open();
    Tick("כל מניות ת\"א");
    // A case without an answer expects no dialog, so none is scripted. All cases share one form,
    // and the loop therefore sets the time, the file time and the date afresh.
    struct Case {
        const char* name;
        TDateTime now;
        std::optional<MsgButton> answer;
        bool asked, fetched;
    } cases[] = {
        {"Saturday: no offer", At(2026, 12, 12, 12), std::nullopt, false, false},
        {"weekday, missing file, No", At(2026, 12, 10, 12), MsgButton::No, true, false},
        {"weekday, missing file, Yes fetches", At(2026, 12, 10, 12), MsgButton::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = c.now;
        CurrentDateTime = now;
        // 0 stands for a missing events file, the condition that leads to the offer on a weekday.
        EventsFileTime = 0;
        fetched.clear();
        // A new script for each case, so that `calls` holds the dialogs of this case alone.
        DialogScript script;
        if (c.answer) script.answerButton(*c.answer);
        // Goes back to the day that has the two shares' events, whatever the case before did to
        // the date.
        form->DatePicker->setDate(ToQDate(test::ScanDay()));
        form->SrikaBut2Click();
        // Accepted, the scan runs once the download is done.
        form->EventsDownloadTask.Finish();
        const bool asked = !script.calls.empty() && script.calls.front().kind == "MessageDlg";
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(!fetched.empty(), c.fetched);
        // The scan ran either way.
        EXPECT_EQ(form->Results().resultCount(), 2);
    }
}

TEST_F(SuperKvtFormTest, NoEventsShowsTheMessageAndTheGridStays) {
    Open();
    // No events were added, but the file counts as fresh. Otherwise the offer to update would come
    // up and the single message expected below would not be the only dialog.
    EventsFileTime = now;
    Tick("כל מניות ת\"א");
    form->SrikaBut1Click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], "יש לבצע עדכון למאגר האירועים והאיתותים בתחתית המסך");
    EXPECT_TRUE(form->ResultsList->isVisibleTo(form.get()));
}

TEST_F(SuperKvtFormTest, CandlesAndBollingerNeedAChart) {
    TwoShares();
    Open();
    EventsFileTime = now;
    // The candle criterion needs a chart period and none is ticked, so the handler ends with the
    // message instead of scanning.
    form->CheckBox("JcsBol_GreenCandle_CB")->setChecked(true);
    form->JcsButClick();
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"בנרות+בולינגר חובה לסמן גרף יומי, שבועי או חודשי"});
    // Has to be unticked again, or the same demand for a chart would stop the second click too.
    // `dialogs` keeps collecting, so the second message is found at index 1.
    form->CheckBox("JcsBol_GreenCandle_CB")->setChecked(false);
    form->CheckBox("JcsBol_BuyPattern_CB")->setChecked(true);
    Tick("כל מניות ת\"א");
    form->JcsButClick();
    // The pattern box alone scans (and finds nothing here).
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1], "לא נמצאו ניירות בסריקה הנוכחית");
}

TEST_F(SuperKvtFormTest, SectorButtons) {
    // Two of the three types share a name. The list is expected to show that name once, hence a
    // count of 2.
    types = {{.Group = 6, .TypeCode = 1, .TypeName = "מניות"},
             {.Group = 6, .TypeCode = 2, .TypeName = "אג\"ח"},
             {.Group = 6, .TypeCode = 3, .TypeName = "מניות"}};
    // "Oil" has an industry code and no sector code, so the US button is expected to list just
    // "Energy" and "Tech".
    sectors = {{.SectorCode = 1, .Name = "Energy"}, {.IndustryCode = 101, .Name = "Oil"}, {.SectorCode = 2, .Name = "Tech"}};
    Open();
    // Clicked twice on purpose: the second click has to refill the list rather than append to it,
    // and must leave the button down.
    form->SectorsFundsClick();
    form->SectorsFundsClick();
    QListWidget* list = form->CheckList("SectorsListBox");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(ScanSectorMode, 6);
    EXPECT_TRUE(form->SectorsFunds->Down());
    form->SectorsUsClick();
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"Energy", "Tech"}));
    // Choosing another sector source releases the button of the one before.
    EXPECT_FALSE(form->SectorsFunds->Down());
    form->SectorsBondsClick();
    EXPECT_TRUE(form->CheckBox("BondsCB")->isChecked());
    // Turning to the watch lists ends the sector choice, which the mode shows by going back to 0.
    form->PortfolioListBoxClick();
    EXPECT_EQ(ScanSectorMode, 0);
}

TEST_F(SuperKvtFormTest, ShortEventsScanTicksItsSet) {
    Open();
    EventsFileTime = now;
    // No group or criterion is ticked beforehand, so the ticks checked below come from this call.
    form->RunShortEventsScan();
    for (int i : {0, 1, 3, 5, 6, 7}) EXPECT_TRUE(TSuperKvtForm::ItemTicked(form->CheckList("GroupsListBox"), i));
    EXPECT_TRUE(form->CheckBox("Stiya_Buy_CB")->isChecked());
    EXPECT_TRUE(form->CheckBox("FourSignalsBuy_CB")->isChecked());
    EXPECT_EQ(form->SrikaBut2->text().toStdString(), "סריקה");
}

TEST_F(SuperKvtFormTest, AreasScanTwoGroupsTwoRows) {
    AddSecurity({.Number = 1001, .Name = "אלפא", .Group = 2, .Subtype = 1, .Symbol = "ALF", .SectorCode = "1"});
    Open();
    // The braces set the fields not assigned below to zero, so the record describes a daily area
    // and nothing for the longer terms.
    BuySellAreaRecord r{};
    r.Number = 1001;
    r.Price = 9.5;
    r.AreaTrendDaily = 1;
    r.AreaLowDaily = 9;
    r.AreaHighDaily = 9.5;
    // Written after the window has opened, so the areas have to be read later than creation; the
    // file must be in place before AreasButClick().
    ASSERT_TRUE(fixtures::WriteBuySellAreaFile(folder.path(), test::ScanDay(), 2, std::span(&r, 1)));
    SetDate(test::ScanDay());
    Tick("כל מניות ת\"א");
    Tick("מניות ת\"א 35");
    form->CheckBox("Areas_TrendD_CB")->setChecked(true);
    form->AreasButClick();
    EXPECT_EQ(ScanGridMode, 3);
    StringGrid* g = form->ResultsList;
    EXPECT_EQ(g->ColCount(), kAreaColumns);
    // The count leaves out the title row of the grid.
    EXPECT_EQ(form->AreasCount(), g->RowCount() - 1);
    ASSERT_GE(form->AreasCount(), 1);
    // Prices are written with four decimals, so 9.5 becomes "9.5000".
    EXPECT_EQ(g->Cells(7, 1), "9.5000");
    // The cell is filled although the next check finds its column without width: hidden columns
    // keep their text.
    EXPECT_EQ(g->Cells(12, 1), "+");
    EXPECT_EQ(g->ColWidths(12), 0);
    EXPECT_EQ(g->ColWidths(5), 0);  // the long term's columns are not asked for
    EXPECT_GT(g->ColWidths(1), 0);
    // A double-click on the zone column opens a daily chart with code 99.
    form->ResultsListClickCell(5, 1);
    // The double-click works on the row chosen by a click before it; without the click no chart
    // would open.
    form->ResultsListDblClickCell(5, 1);
    EXPECT_EQ(opened, std::vector<std::int32_t>{1001});
    EXPECT_EQ(ScannerChartPresets.EventCode, 99);
    EXPECT_EQ(ScannerChartPresets.Period, "DAYS");
    EXPECT_EQ(ChartFromScanner, 1);
}

TEST_F(SuperKvtFormTest, AreaFiltersStandUnderTheirTerms) {
    Open();
    // Widgets get their real places only when the window is shown and its events are processed, so
    // both happen before any position is read.
    form->resize(1200, 800);
    form->show();
    QTabWidget* pages = form->CriteriaPages;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i).toStdString() == "אזורי קנייה ומכירה") pages->setCurrentIndex(i);
    QApplication::processEvents();
    // A box's place in the page.
    const auto at = [&](const char* name) {
        // Maps the box into the window's coordinates, so that boxes with different parents can be
        // compared.
        QCheckBox* box = form->CheckBox(name);
        return QRect(box->mapTo(form.get(), QPoint(0, 0)), box->size());
    };
    std::vector<QRect> terms;
    for (const char* term : {"M", "W", "D"}) {
        SCOPED_TRACE(term);
        // The names are put together from the term's letter: "M" gives Areas_TrendM_CB,
        // Areas_TrendMBuy_CB and Areas_TrendMSell_CB.
        const std::string stem = std::string("Areas_Trend") + term;
        const QRect column = at((stem + "_CB").c_str());
        const QRect buy = at((stem + "Buy_CB").c_str());
        const QRect sell = at((stem + "Sell_CB").c_str());
        // Buy under the term, sell under buy, the three in the term's column.
        EXPECT_GE(buy.top(), column.bottom());
        EXPECT_GE(sell.top(), buy.bottom());
        // Two spans overlap when each begins before the other ends. The filters need to overlap
        // the term's box sideways, not to line up with it exactly.
        for (const QRect& filter : {buy, sell}) {
            EXPECT_LT(filter.left(), column.right());
            EXPECT_GT(filter.right(), column.left());
        }
        terms.push_back(column);
    }
    // Three terms side by side on one line, the long term first (right to left).
    EXPECT_EQ(terms[0].top(), terms[1].top());
    EXPECT_EQ(terms[1].top(), terms[2].top());
    EXPECT_GT(terms[0].left(), terms[1].right());
    EXPECT_GT(terms[1].left(), terms[2].right());
}

TEST_F(SuperKvtFormTest, AddEveryRowRefusesAbove150Rows) {
    Open();
    // The two sides of the limit: 150 rows must pass and 151 must be refused.
    for (int rows : {150, 151}) {
        SCOPED_TRACE(rows);
        DialogScript script;
        form->ResultsList->SetRowCount(rows);
        form->PopUpSaveTotalToListClick();
        // The emptiness test comes first because the accepted case may show no message, and
        // messages()[0] would then read past the end.
        const bool refused = !script.messages().empty() &&
                             script.messages()[0] == "לא ניתן להוסיף יותר מ-150 ניירות לתיק, יש לבצע סינון";
        EXPECT_EQ(refused, rows == 151);
    }
}

TEST_F(SuperKvtFormTest, AddsGoToWholeListFilesOnly) {
    TwoShares();
    Open();
    EventsFileTime = now;
    Tick("כל מניות ת\"א");
    form->SrikaBut1Click();
    // Made after the scan as a target for the add. The refusal has to show one message and leave
    // the file at its 500 bytes.
    folder.write("Wlist/Portfolio2010/torn", std::string(500, '\0'));
    DialogScript script;
    script.answerText(folder.file("Wlist/Portfolio2010/torn"));
    form->PopUpSaveTotalToListClick();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(folder.read("Wlist/Portfolio2010/torn").size(), 500u);
    DialogScript again;
    again.answerText(folder.file("Wlist/Portfolio2010/new"));
    form->PopUpSaveTotalToListClick();
    EXPECT_EQ(again.messages(), std::vector<std::string>{"הניירות נוספו לרשימת המעקב"});
    // One record for each of the two rows, so the size is exactly twice the record.
    EXPECT_EQ(folder.read("Wlist/Portfolio2010/new").size(), 2u * sizeof(PortfolioRecord));
    ASSERT_EQ(form->CheckList("PortfolioListBox")->count(), 1);  // refilled: the new list, not the torn file
    EXPECT_EQ(form->CheckList("PortfolioListBox")->item(0)->text().toStdString(), "new");
}

TEST_F(SuperKvtFormTest, TickedRowsGetTheirSignalAsNote) {
    TwoShares();
    Open();
    EventsFileTime = now;
    Tick("כל מניות ת\"א");
    form->SrikaBut1Click();
    // The tick box shares column 9 with the security number, which is read back from the same cell
    // below.
    form->ResultsList->SetCellCheck(9, 2, true);
    DialogScript script;
    // The handler asks a question before it asks for the file, so both answers are scripted.
    script.answerButton(MsgButton::Yes);
    script.answerText(folder.file("Wlist/Portfolio2010/picked"));
    form->PopUpSaveSelectedToListClick();
    PortfolioRecord r{};
    // Records count from 1, so index 1 is the first and, by the count checked below, the only one.
    ASSERT_TRUE(ReadWatchListRecord("picked", 1, r));
    EXPECT_EQ(static_cast<std::int32_t>(r.TheNrNum), std::stoi(form->ResultsList->Cells(9, 2)));
    // The note is built from columns 2 and 1 of the ticked row, so the expected text comes from
    // the same cells.
    EXPECT_EQ(r.Remark.str(), SignalNote(form->ResultsList->Cells(2, 2), form->ResultsList->Cells(1, 2)));
    EXPECT_EQ(CountWatchListRecords("picked"), 1);
}

TEST_F(SuperKvtFormTest, CsvExportInBothOrders) {
    TwoShares();
    Open();
    EventsFileTime = now;
    Tick("כל מניות ת\"א");
    form->SrikaBut1Click();
    // A value with a comma and quotes needs CSV quoting: a,"b" is written as "a,""b""", the whole
    // in quotes and the inner quotes doubled.
    form->ResultsList->SetCells(8, 1, "a,\"b\"");
    {
        DialogScript script;
        // Typed without an extension, so the export adds ".csv". The second export types
        // "back.CSV", which has to count as an extension despite its capitals.
        script.answerText(folder.file("out"));
        form->ExportPu1Click();
    }
    const std::string forward = folder.read("out.csv");
    EXPECT_NE(forward.find("\"a,\"\"b\"\"\","), std::string::npos);
    EXPECT_EQ(forward.substr(0, 1), ",");  // column 0 first: empty
    {
        DialogScript script;
        script.answerText(folder.file("back.CSV"));
        form->ExportPuClick();
    }
    const std::string backward = folder.read("back.CSV");
    // The title line holds the same texts and commas in either order, so its end falls at the same
    // position in both files.
    EXPECT_EQ(backward.find("\r\n"), forward.find("\r\n"));
}

TEST_F(SuperKvtFormTest, PrintEscapesTheGrid) {
    TwoShares();
    Open();
    std::string page;
    // Keeps the path that would have gone to the browser, so nothing is opened during the test.
    ScannerHooks.OpenInBrowser = [&](const std::string& url) { page = url; };
    EventsFileTime = now;
    Tick("כל מניות ת\"א");
    form->SrikaBut1Click();
    form->ResultsList->SetCells(8, 1, "<b>bold</b>");
    form->PrintPUClick();
    EXPECT_EQ(page, folder.file("Temp.html"));
    const std::string html = folder.read("Temp.html");
    // The tag must be gone as markup and present as escaped text; checking just one of the two
    // would let a dropped cell pass.
    EXPECT_EQ(html.find("<b>bold"), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;bold"), std::string::npos);
    EXPECT_NE(html.find("windows-1255"), std::string::npos);
}

TEST_F(SuperKvtFormTest, DoubleClickOpensTheRowsChart) {
    TwoShares();
    Open();
    EventsFileTime = now;
    Tick("כל מניות ת\"א");
    form->SrikaBut1Click();
    form->ResultsListDblClickCell(3, 1);  // nothing selected yet
    EXPECT_TRUE(opened.empty());
    // The click stores the row and its security in globals, and the double-click opens the chart
    // from that choice.
    form->ResultsListClickCell(3, 1);
    EXPECT_EQ(SelectedScanRow, 1);
    form->ResultsListDblClickCell(3, 1);
    ASSERT_EQ(opened.size(), 1u);
    // Compared with the selected security instead of a fixed number, so the test does not depend
    // on the order of the rows.
    EXPECT_EQ(opened[0], SelectedScanSecurity);
    EXPECT_EQ(ScannerChartPresets.Period, "DAYS");
}

// ---- The events download ----

TEST_F(SuperKvtFormTest, DownloadRefusesDaysBeforeTheFirst) {
    Open();
    // One day before the first day that has data. The click is refused with the message, fetches
    // nothing and moves the box to the 14th.
    SetDate(EncodeDate(2007, 10, 13));
    form->DownloadButClick();
    form->EventsDownloadTask.Finish();
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"14/10/2007 קיימים נתונים אך ורק מתאריך"});
    EXPECT_EQ(FromQDate(form->DatePicker->date()), EncodeDate(2007, 10, 14));
    EXPECT_TRUE(fetched.empty());
    form->DownloadButClick();  // on the first day it fetches
    form->EventsDownloadTask.Finish();
    EXPECT_FALSE(fetched.empty());
}

TEST_F(SuperKvtFormTest, DownloadAsksWhatTheModeNeeds) {
    Open();
    struct Case {
        const char* name;
        std::uint8_t intraday;
        bool returns;
        // The names expected for a mode, in the order they are requested. Returns add two tables
        // in the daily mode, while the intraday mode ignores the box and asks for a single file.
        std::vector<std::string> asked;
    } cases[] = {
        {"daily, no returns", 0, false, {"blist/20261210_blist48", "Events46.kvt", "blist/20261210_inday"}},
        {"daily with returns",
         0,
         true,
         {"blist/20261210_blist48", "Events46.kvt", "TsoaTable2017.kvt", "FundsFull.kvt", "blist/20261210_inday"}},
        {"intraday", 1, true, {"blist/20261210_inday"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fetched.clear();
        IntradayScannerMode = c.intraday;
        form->CheckBox("TsoaCB")->setChecked(c.returns);
        // The date goes back to 10 December 2026, which is why the expected names carry 20261210.
        SetDate(EncodeDate(2027, 1, 1));  // a future day goes back to today
        form->DownloadButClick();
        form->EventsDownloadTask.Finish();
        // Stops the test on a different count, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(fetched.size(), c.asked.size());
        for (std::size_t i = 0; i < fetched.size(); ++i)
            EXPECT_NE(fetched[i].find(c.asked[i]), std::string::npos) << fetched[i];
        EXPECT_EQ(form->Label2->text().toStdString(), ":עדכון בוצע");
    }
    // SetUp() does not reset this global, so it is put back here for the tests that follow.
    IntradayScannerMode = 0;
}

TEST_F(SuperKvtFormTest, FailedDownloadSaysSoAndLeavesTheFiles) {
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "t1", "old"));
    Open();
    ScannerHooks.DownloadServerFile = nullptr;  // the real routine, against a server that is not there
    SiteBaseUrl.set("http://127.0.0.1:9/");
    DataServerBaseUrl.set("http://127.0.0.1:9/");
    SetDate(test::ScanDay());
    form->DownloadButClick();
    form->EventsDownloadTask.Finish();
    EXPECT_EQ(form->Label2->text().toStdString(), ":עדכון נכשל");
    // Compares the contents and not just the presence of the file: a failed transfer must not
    // empty or replace what was there.
    EXPECT_EQ(folder.read("Database/Blist/20261210.t1"), "old");
    EXPECT_EQ(form->DownloadBut->text().toStdString(), "עדכון מאגר אירועים");
}

// The box's Cancel of the events download is no failure: the status line keeps
// what it said. A download whose set came stale records it under the day it
// brought, though the trader moved the date while it ran.
TEST_F(SuperKvtFormTest, AnEventsDownloadsCancelIsNoFailureAndItsCheckKeepsItsDay) {
    Open();
    WaitBoxCancel boxCancel;
    // Keeps the box's cancel callback so that the test can press Cancel itself, and returns a
    // number for the box as the hook has to.
    ScannerHooks.ShowWaitingBox = [&boxCancel](const std::string&, WaitBoxCancel onCancel) {
        boxCancel = std::move(onCancel);
        return std::uint64_t{1};
    };
    ScannerHooks.CloseWaitingBox = [](std::uint64_t) {};
    // The transfer waits for the test, or for its cancel.
    std::atomic<bool> answer{false};
    // Runs on the download's task and holds it until the test sets `answer` or the download is
    // cancelled. The flag is atomic because two threads use it. The lambda refers to locals of
    // this test, so Finish() has to come before they go.
    ScannerHooks.DownloadServerFile = [&answer](const std::string&, const std::string&, const std::string&, bool, bool,
                                                const std::atomic<bool>* cancel) {
        while (!answer && !(cancel && *cancel)) std::this_thread::yield();
        return !(cancel && *cancel);
    };
    SetDate(test::ScanDay());
    {
        SCOPED_TRACE("cancelled on its box");
        const QString before = form->Label2->text();
        form->DownloadButClick();
        // Calling an empty callback would throw, so the test stops here if the box was not opened.
        ASSERT_TRUE(boxCancel);
        boxCancel(WaitBoxEnd::Cancelled);
        form->EventsDownloadTask.Finish();
        EXPECT_EQ(form->Label2->text().toStdString(), before.toStdString());
        // A cancelled download must not count as a check of the day's set, so the time stays 0.
        EXPECT_EQ(LastEventsSetCheck.CheckedAt, 0);
    }
    {
        SCOPED_TRACE("the date moved while it ran");
        // The day's set as the server has it, made a day ago.
        ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "t1", "set"));
        // `now - 1` is exactly one day earlier. This dates the set before the current time, which
        // makes it count as stale.
        const std::time_t made = DateTimeToLocalTime(now - 1);
        const timespec times[2] = {{made, 0}, {made, 0}};
        // Sets the access and the modification time to the same moment, with 0 nanoseconds.
        ASSERT_EQ(::utimensat(AT_FDCWD, EventFileName(test::ScanDay(), "t1").c_str(), times, 0), 0);
        form->DownloadButClick();
        // The transfer is still held by the hook here, so the date changes in mid-download. Only
        // the next line lets it go on.
        SetDate(test::ScanDay() - 1);
        answer = true;
        form->EventsDownloadTask.Finish();
        EXPECT_EQ(form->Label2->text().toStdString(), ":עדכון בוצע");
        // The day has to be the one in the box at the click, not the day before it that the box
        // shows now.
        EXPECT_EQ(LastEventsSetCheck.Day, test::ScanDay());
        EXPECT_NE(LastEventsSetCheck.CheckedAt, 0);
    }
}

TEST_F(SuperKvtFormTest, PageShowsSetTheIntradayMode) {
    Open();
    // Changing the page is enough to set the mode; the date box is locked meanwhile, as the
    // intraday page does not use a picked date.
    form->PageControl->setCurrentWidget(form->TabSheetIndayScanner);
    EXPECT_EQ(IntradayScannerMode, 1);
    EXPECT_FALSE(form->DatePicker->isEnabled());
    form->PageControl->setCurrentWidget(form->TabSheetRegularScanner);
    EXPECT_EQ(IntradayScannerMode, 0);
    EXPECT_TRUE(form->DatePicker->isEnabled());
    // Set by hand while the regular page is showing, so the 0 that follows can come only from
    // FormClose().
    IntradayScannerMode = 1;
    form->FormClose();
    EXPECT_EQ(IntradayScannerMode, 0);
}

TEST_F(SuperKvtFormTest, UpdateHookReachesTheOpenWindows) {
    Open();
    ASSERT_TRUE(UpdateHooks.CheckScannerDatabase);
    // With argument 1 the check finds the day's sc0 file, where Check_DB_Exists(0) in the earlier
    // test depended on the t1 file.
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "sc0", ""));
    UpdateHooks.CheckScannerDatabase(1);
    EXPECT_NE(form->LastUpdateLabel->text().toStdString(), "לא מעודכן");
    form.reset();
    // Once the window is gone the hook must be empty, or the updater would call into a destroyed
    // form.
    EXPECT_FALSE(UpdateHooks.CheckScannerDatabase);
}

// The part of w that shows inside top: w's rectangle cut by every widget around it,
// the viewports of the areas that scroll included.
QRect VisiblePart(const QWidget* w, const QWidget* top) {
    // Starts in w's own coordinates and climbs one parent at a time: the move by pos() has to come
    // before the cut, since the parent's rectangle is in the parent's coordinates. A widget 100
    // wide at x 60 in a viewport 120 wide keeps 60. The climb also ends at a widget without a
    // parent.
    QRect r = w->rect();
    for (const QWidget* at = w; at != top && at->parentWidget(); at = at->parentWidget()) {
        r.translate(at->pos());
        r &= at->parentWidget()->rect();
    }
    return r;
}

// Compares the cut rectangle with the uncut one in the same coordinates, so a single clipped pixel
// fails. isVisible() is needed besides, because a widget on a hidden tab page can still have a
// rectangle that fits.
bool InViewWhole(const QWidget* w, const QWidget* top) {
    return w->isVisible() && VisiblePart(w, top) == QRect(w->mapTo(top, QPoint(0, 0)), w->size());
}

// Handling one layout request can post another for a parent or child, so one pass may not reach
// the final sizes. Four passes let such chains run out without looping on the state of the queue.
void Settle() {
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

// Records where the widgets of one window are drawn, in the window's coordinates.
class DrawnAreas : public QObject {
public:
    // A filter on the application sees the paint events of every widget in this thread, so
    // children need no filter of their own, even those created later.
    explicit DrawnAreas(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~DrawnAreas() override { qApp->removeEventFilter(this); }
    // Grows with each paint event and is not reset, so a new object marks the start of a new
    // measurement.
    QRegion drawn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Paint events of other windows are passed over. The region of an event is in the painted
        // widget's coordinates, so it is moved to the window's before it is added.
        if (event->type() == QEvent::Paint && widget && (widget == window_ || window_->isAncestorOf(widget)))
            drawn += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(window_, QPoint(0, 0)));
        // false lets the event go on to its widget; true would swallow it and stop the drawing
        // being measured.
        return false;
    }

private:
    // Not owned; the window has to outlive this object, which uses the pointer for as long as the
    // filter is installed.
    QWidget* window_;
};

// A scan draws the grid, the count and its button again, and nothing else of the
// window: a scan button whose size followed its caption ("המתן" while the scan
// runs) had the whole window laid out and drawn again, in rounds of the event
// loop, after every scan.
TEST_F(SuperKvtFormTest, AScanDrawsTheGridTheCountAndItsButtonOnly) {
    TwoShares();
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "t1", ""));
    Open();
    EventsFileTime = now;
    Tick("כל מניות ת\"א");
    form->resize(1024, 700);
    form->show();
    // The first scan fills the empty grid and may lay out more of the window, so it runs and
    // settles before the recording starts.
    form->SrikaBut1Click();
    Settle();
    DrawnAreas areas(form.get());
    // Repeats the scan on a grid that is already filled; the paint regions of both rounds add up
    // in `areas`.
    for (int scan = 0; scan < 2; ++scan) {
        form->SrikaBut1Click();
        Settle();
    }
    ASSERT_EQ(form->ResultsList->RowCount(), 3);
    const auto area = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
    const QRegion allowed = QRegion(area(form->ResultsList)) + area(form->CounterLabel) + area(form->SrikaBut1);
    // Guards the next check, which would also pass if nothing had been drawn at all.
    EXPECT_FALSE(areas.drawn.isEmpty());
    // What is left after taking away the three permitted rectangles. An empty region has an empty
    // bounding rectangle, and otherwise its position and size go into the failure text.
    const QRect outside = (areas.drawn - allowed).boundingRect();
    EXPECT_TRUE(outside.isEmpty()) << "drawn outside the grid, the count and the scan button: " << outside.x() << ","
                                   << outside.y() << " " << outside.width() << "x" << outside.height();
}

// On the work area of the smallest screen (the main window's area beside its left
// panel), the window is no wider than the area; each page's scan button shows
// without scrolling, and the intraday lists show every item whole.
TEST_F(SuperKvtFormTest, ScanButtonsAndWholeListItemsOnASmallWorkArea) {
    Open();
    const QSize area(650, 494);
    EXPECT_LE(form->minimumSizeHint().width(), area.width());
    form->resize(area);
    form->show();
    Settle();
    // A layout that needs more room would have enlarged the window, and the checks below would
    // then measure a larger area than intended.
    ASSERT_EQ(form->size(), area);
    const std::vector<QPushButton*> scanButtons = {form->SrikaBut1, form->SrikaBut2, form->SrikaBut3, form->SrikaBut4,
                                                   form->SrikaBut6, form->SrikaBut7, form->BondsBut,  form->FundsBut,
                                                   form->JcsBut,    form->AreasBut};
    // Counts the buttons met while going through the pages, so a button that sits on no page makes
    // the total fall short instead of being skipped unnoticed.
    int seen = 0;
    for (int i = 0; i < form->CriteriaPages->count(); ++i) {
        // A page that is not current is hidden, so it is brought forward and laid out before its
        // button is measured.
        form->CriteriaPages->setCurrentIndex(i);
        Settle();
        for (QPushButton* b : scanButtons)
            if (form->CriteriaPages->currentWidget()->isAncestorOf(b)) {
                ++seen;
                EXPECT_TRUE(InViewWhole(b, form.get())) << b->objectName().toStdString() << " on page " << i;
            }
    }
    EXPECT_EQ(seen, static_cast<int>(scanButtons.size()));

    form->PageControl->setCurrentWidget(form->TabSheetIndayScanner);
    Settle();
    EXPECT_TRUE(InViewWhole(form->Scn_But, form.get()));
    EXPECT_TRUE(InViewWhole(form->Scn_Results, form.get()));
    for (const char* name : {"Scn_Group1", "Scn_Group2", "SignalsList", "BuyEventsList", "SellEventsList"}) {
        SCOPED_TRACE(name);
        QListWidget* list = form->CheckList(name);
        // A list that is a page of a tab widget has the tab widget as its grandparent, with the
        // internal stack between them. It is brought forward so that it has its real size; for the
        // other lists the cast gives null and nothing is switched.
        if (auto* tabs = qobject_cast<QTabWidget*>(list->parentWidget()->parentWidget())) tabs->setCurrentWidget(list);
        Settle();
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        for (int i = 0; i < list->count(); ++i) {
            const QModelIndex index = list->model()->index(i, 0);
            // Compares the width each item asks for with the room inside the list, so text cut off
            // at the edge is found even without a scroll bar.
            EXPECT_LE(list->sizeHintForIndex(index).width(), list->viewport()->width())
                << list->item(i)->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace kvt
