// The walk through every command of the portfolio window, opened from the main
// window over the demo folder: the toolbar with its column menu and site menu, the
// list page's search, filter, adding and bulk buttons, the summary page, the other
// lists (market, arbitrage, options, fund holdings), the import and export page
// (site send and load, backups, CSV import, list maintenance), and every item of
// the row pop-up on a row of the demo portfolio.
#include "tests/main/walk_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>

#include "database/watch_list.h"
#include "engine/tool_store.h"
#include "platform/sys/launch.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/string_grid.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_tr.h"
#include "portfolio/real_time_form.h"
#include "tools/fixtures/demo_lists.h"
#include "tools/fixtures/demo_server_files.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

// Besides diverting launches into opened, this fixture swaps the site log-on for one of its own
// and puts the former values back afterwards. Its helpers wait for the list worker, switch lists
// and read stored lists, so a check can compare the window with what was saved.
class WalkPortfolio : public WalkStartupFixture {
protected:
    void SetUp() override {
        WalkStartupFixture::SetUp();
        StartDetachedOverride = [this](const std::vector<std::string>& argv, const std::string&) {
            opened.push_back(argv.back());
            return true;
        };
        // The former values are read before they are overwritten. FieldCode is saved as well,
        // although SetUp leaves it alone, because the fund holdings rows empty it and set it
        // again.
        formerUser_ = SiteUserName.get();
        formerFieldCode_ = FieldCode.get();
        formerPassword_ = SitePassword.get();
        SiteUserName.set("walker");
        SitePassword.set("secret");
    }
    void TearDown() override {
        // The worker must be idle before the log-on is restored and the window goes, or it would
        // go on working while its surroundings change.
        EXPECT_TRUE(PortfolioTr::WaitIdle(30000));
        SiteUserName.set(formerUser_);
        FieldCode.set(formerFieldCode_);
        SitePassword.set(formerPassword_);
        StartDetachedOverride = nullptr;
        WalkStartupFixture::TearDown();
    }
    // Gives the first MDI child that holds a portfolio form, or null when the window did not open.
    TPortfolioForm* PortfolioWindow() const {
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<TPortfolioForm*>(child->widget())) return w;
        return nullptr;
    }
    // The list worker done and the grid's end of load run.
    static void Settle(TPortfolioForm& w) {
        // Three steps in a fixed order: the worker finishes, the events it posted are delivered,
        // and if those started the finish timer its handler is called at once instead of waiting
        // for the timer to run out.
        EXPECT_TRUE(PortfolioTr::WaitIdle(30000));
        QApplication::processEvents();
        if (w.FinishTimer.isActive()) w.FinishTimerTimer();
    }
    // Without any message this gives an empty string, so a comparison with an expected text fails
    // cleanly instead of calling back() on an empty vector.
    std::string LastMessage() const {
        const auto all = script.messages();
        return all.empty() ? std::string() : all.back();
    }
    // Looks through the recorded dialog calls for one of this kind, whatever answer it was given.
    bool Asked(const std::string& kind) const {
        return std::any_of(script.calls.begin(), script.calls.end(),
                           [&](const DialogCall& c) { return c.kind == kind; });
    }
    // Shows the named list as a choice in the list box would.
    static void ShowList(TPortfolioForm& w, const std::string& name) {
        // The list page is brought forward even when the list is already shown, because callers go
        // on to work on that page.
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        const int index = w.ListComboBox->findText(QString::fromStdString(name));
        // Both the box and the window's own ListName must agree before the load is skipped; the
        // box alone could name a list that was never loaded.
        if (index == w.ListComboBox->currentIndex() && w.ListName == name) return;
        // Signals are blocked so that setting the index does not start a load by itself; the
        // handler is then called exactly once, and Settle waits for its result.
        const QSignalBlocker quiet(w.ListComboBox);
        w.ListComboBox->setCurrentIndex(index);
        w.ListComboBoxChange();
        Settle(w);
    }
    // Row 0 is the heading, so the search starts at 1 and 0 can stand for "not found". With
    // duplicates the first row wins.
    static int RowOf(const TPortfolioForm& w, const std::string& number) {
        for (int row = 1; row < w.PList->RowCount(); ++row)
            if (w.PList->Cells(kPcNumber, row) == number) return row;
        return 0;
    }
    // Reads the list as stored, separately from the window's ListRecords, so comparing the two
    // shows whether a change was also saved.
    static std::vector<PortfolioRecord> Records(const std::string& list) {
        return ReadWatchList(list);
    }

    std::vector<std::string> opened;

private:
    std::string formerUser_;
    std::string formerFieldCode_;
    std::string formerPassword_;
};

TEST_P(WalkPortfolio, EveryCommandDoesItsWork) {
    ASSERT_TRUE(FireCommand(*form, "TB_Wlist"));
    TPortfolioForm* window = PortfolioWindow();
    ASSERT_TRUE(window);
    TPortfolioForm& w = *window;
    // Opening the window may already have set the worker going, so it is waited for before another
    // list is asked for.
    Settle(w);
    // The window opens on the list shown last (the other language's walk leaves another).
    ShowList(w, fixtures::kDemoPortfolioName);
    ASSERT_EQ(w.ListName, fixtures::kDemoPortfolioName);
    // More than two rows means the heading and at least two securities; the rows that tick papers
    // need both.
    ASSERT_GT(w.PList->RowCount(), 2);
    w.parentWidget()->resize(1500, 900);
    SaveWindowShot(w, English() ? "portfolio-english.png" : "portfolio-hebrew.png");

    const std::string demo = fixtures::kDemoPortfolioName;
    const std::string listFolder = WatchListFolder();
    // The table is only filled here and the commands run in Walk at the end. Code inside the
    // lambdas therefore sees the window as the earlier rows left it, while code outside them runs
    // before the first command.
    std::vector<WalkCommand> table;
    // Every row ends with the list worker done, so the next one starts from a shown list.
    auto add = [&](std::string name, std::function<void()> before, std::function<void()> check) {
        // The given check is wrapped so that Settle runs first; it is captured by value since it
        // outlives this call, and it may be null, in which case the row only waits.
        table.push_back({std::move(name), std::move(before), [&w, check] {
                             Settle(w);
                             if (check) check();
                         }});
    };
    auto stays = [&w] { EXPECT_TRUE(w.isVisible()); };
    auto rows = std::make_shared<int>(0);
    // Stores the number of records just before a command, so that the check can expect a
    // difference, such as one more or two fewer, rather than a fixed size.
    auto countRows = [&w, rows] { *rows = static_cast<int>(w.ListRecords.size()); };
    // Selects the first data row of the list page as a click on it would.
    auto selectRow = [&w] {
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        // An ASSERT returns only from the lambda it stands in: a failed selection is reported, but
        // the command of that row still runs.
        ASSERT_TRUE(w.SelectGridRow(1));
        w.PagePopupItems(0);
    };

    // ---- Toolbar ----
    add("LockFixed_TB", nullptr, [&w] {
        EXPECT_EQ(w.PList->FixedCols(), w.LockFixed_TB->Down() ? 1 : 0);
    });
    // The second press covers the other state of the button and leaves the grid as it was found.
    add("LockFixed_TB", nullptr, [&w] {
        EXPECT_EQ(w.PList->FixedCols(), w.LockFixed_TB->Down() ? 1 : 0);
    });
    // The label is emptied first, so any text in it afterwards was written by the refresh.
    add("Refresh_TB", [&w] { w.UpdateTimeLabel->clear(); },
        [&w] { EXPECT_FALSE(w.UpdateTimeLabel->text().isEmpty()); });
    auto fontSize = std::make_shared<int>(0);
    add("SizePlusBut", [&w, fontSize] { *fontSize = w.PList->font().pointSize(); },
        [&w, fontSize] { EXPECT_EQ(w.PList->font().pointSize(), *fontSize + 1); });
    add("SizeMinusBut", nullptr, [&w, fontSize] { EXPECT_EQ(w.PList->font().pointSize(), *fontSize); });
    add("ConfToolBar", nullptr, [&w] {
        EXPECT_TRUE(w.PopupMenu2->isVisible());
        // The menu is closed by hand; otherwise it would still be open when the next command runs.
        w.PopupMenu2->hide();
    });
    // Each column item hides its column, and shows it again.
    for (int col = 0; col < kPortfolioColumns; ++col) {
        QAction* item = w.ColumnItems[static_cast<std::size_t>(col)];
        // Some columns may have no menu item; those have nothing to press and get no rows.
        if (!item) continue;
        const std::string name = item->objectName().toStdString();
        add(name, nullptr, [&w, col, item] {
            // The first press has to find the item checked, so the walk relies on these columns
            // being shown when it starts.
            EXPECT_FALSE(item->isChecked());
            EXPECT_EQ(w.PList->ColWidths(col), 0);
        });
        add(name, nullptr, [&w, col, item] {
            EXPECT_TRUE(item->isChecked());
            EXPECT_GT(w.PList->ColWidths(col), 0);
        });
    }
    // Every column item that exists must be checked after the automatic alignment.
    add("AutoAlign_TB", nullptr, [&w] {
        for (QAction* item : w.ColumnItems)
            if (item) EXPECT_TRUE(item->isChecked());
    });
    add("PU_Col_export", nullptr, [this] {
        // No path is scripted for this dialog, so the row checks the instruction and the request
        // for a file, not an import.
        EXPECT_EQ(script.messages(), std::vector<std::string>{"יש לבחור תבנית של תיק ממנו תרצה לייבא את מבנה הטורים"});
        EXPECT_TRUE(Asked("OpenFile"));
    });
    add("Print_TB", [this] { opened.clear(); }, [this] {
        EXPECT_EQ(script.messages(), std::vector<std::string>{"Internet Expoloerer - ההדפסה תעשה באמצעות העברה ל"});
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened.back().ends_with("Temp.html")) << opened.back();
        // The launch was only recorded, so the page itself is looked for on disk as well.
        EXPECT_TRUE(FileExists(DataFile("Temp.html")));
    });
    const std::string csv = DataFile("walk-list.csv");
    // The scripted text answers the save dialog with this path.
    add("Excel_TB", [this, csv] { script.answerText(csv); }, [csv, &w] {
        const auto lines = ReadTextLines(csv);
        ASSERT_TRUE(lines) << csv;
        // The heading is written too: a grid of 6 rows, row 0 included, must give 6 lines.
        EXPECT_EQ(static_cast<int>(lines->size()), w.PList->RowCount());
    });

    // ---- New list, renamed, deleted (with its copy) ----
    add("Copy_TB",
        [this] {
            // Two answers are queued for this command: the name of the new list, and Yes to the
            // question.
            script.answerText("walk copy");
            script.answerButton(MsgButton::Yes);
        },
        [&w, demo] {
            // The window must have moved on to the copy, because the two rows after this one
            // rename and delete whatever list is shown.
            EXPECT_EQ(w.ListName, "walk copy");
            EXPECT_EQ(Records("walk copy").size(), Records(demo).size());
        });
    add("Rename_TB", [this] { script.answerText("walk renamed"); }, [&w, listFolder] {
        EXPECT_EQ(w.ListName, "walk renamed");
        // The file has to exist under the new name and be gone under the old one; checking only
        // the first would let a copy pass for a rename.
        EXPECT_TRUE(FileExists(listFolder + "walk renamed"));
        EXPECT_FALSE(FileExists(listFolder + "walk copy"));
        EXPECT_EQ(w.ListComboBox->currentText().toStdString(), "walk renamed");
    });
    // Labels are collected as pointers, so the checks read their texts at the time of the
    // deletion, not those of now.
    const std::vector<QLabel*> summary = {w.P_totalCost_Label, w.P_CurrentValue_Label, w.P_PLTotal_Label,
                                          w.P_PLDaily_Label,   w.P_Yield_Label,        w.P_totalRisk_Label};
    // Deletes the list on screen, which is the renamed copy. If the copy or rename row were moved
    // or dropped, this would act on another list, possibly the demo portfolio.
    add("Del_TB",
        [this, &w, summary] {
            script.answerButton(MsgButton::Yes);
            // The list on screen has its figures.
            EXPECT_FALSE(w.P_totalCost_Label->text().isEmpty());
            // The figures must be there beforehand, or the check that they are cleared would pass
            // without the command doing anything.
            EXPECT_NE(w.NumOfPapers_Label->text().toStdString(), "[0]");
        },
        [this, &w, listFolder, summary] {
            EXPECT_EQ(LastMessage(), "Wlist/Backup התיק נמחק, עותק שלו נשמר במחיצה");
            // The file leaves the list folder and turns up in the backup folder, so the deletion
            // can still be undone by hand.
            EXPECT_FALSE(FileExists(listFolder + "walk renamed"));
            EXPECT_TRUE(FileExists(WlistFolder + "Backup/walk renamed"));
            // findText gives -1 when the box no longer offers the name.
            EXPECT_EQ(w.ListComboBox->findText("walk renamed"), -1);
            // The summary bar is cleared with the grid.
            for (const QLabel* label : summary) EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
            EXPECT_EQ(w.NumOfPapers_Label->text().toStdString(), "[0]");
        });

    // ---- List page: search, filter, adding, ticks, cash, alerts ----
    add("SearchBut", [&w, demo] { ShowList(w, demo); }, [&w] { EXPECT_TRUE(w.SearchBut->Down()); });
    // Pressed a second time the button is up again, so the search is closed before the filter is
    // tried.
    add("SearchBut", nullptr, [&w] { EXPECT_FALSE(w.SearchBut->Down()); });
    add("FilterBut", nullptr, [&w] { EXPECT_TRUE(w.FilterBut->Down()); });
    add("FilterBut", nullptr, [&w, demo] {
        EXPECT_FALSE(w.FilterBut->Down());
        // With the filter off, the window must hold every stored record again.
        EXPECT_EQ(w.ListRecords.size(), Records(demo).size());
    });
    add("AddNrBut",
        [&w, countRows] {
            // The count is taken before the symbol is filled in, so the check can ask for exactly
            // one record more.
            countRows();
            w.AddMode = 2;
            w.SymbolCombo->setEditText("TA35");
            // The first suggestion is chosen only if there is one; with an empty box the typed
            // text stands alone.
            if (w.SymbolCombo->count() > 0) w.SymbolCombo->setCurrentIndex(0);
        },
        [&w, rows, demo] {
            EXPECT_EQ(static_cast<int>(w.ListRecords.size()), *rows + 1);
            // The new row must be in the stored list too, not just in the grid.
            EXPECT_EQ(Records(demo).size(), w.ListRecords.size());
        });
    // The cash row is the master table's cash security; a folder without it gets none.
    add("AddMoneyBut", countRows, [&w, rows, demo] {
        // The expectation follows the data: from 5 records the list grows to 6 when the master
        // table has the cash security, and stays at 5 when it does not.
        const bool cash = FindSecurity({}, 0, 19990001, {}, 0).Number != 0;
        EXPECT_EQ(static_cast<int>(w.ListRecords.size()), *rows + (cash ? 1 : 0));
        if (cash) EXPECT_EQ(+Records(demo).back().TheNrNum, 19990001);
    });
    add("PSelectAllBut", nullptr, [&w] {
        // Rows without a key are skipped, since they carry no record that could be ticked.
        for (int row = 1; row < w.PList->RowCount(); ++row)
            if (!w.PList->Cells(kPcKey, row).empty()) EXPECT_EQ(w.PList->CellCheck(kPcNumber, row), true) << row;
        // The caption changes to the opposite action, and the next row's press uses it to clear
        // the ticks again.
        EXPECT_EQ(w.PSelectAllBut->Caption().toStdString(), "בטל הכל");
    });
    add("PSelectAllBut", nullptr, [&w] {
        for (int row = 1; row < w.PList->RowCount(); ++row)
            if (!w.PList->Cells(kPcKey, row).empty()) EXPECT_EQ(w.PList->CellCheck(kPcNumber, row), false) << row;
        EXPECT_EQ(w.PSelectAllBut->Caption().toStdString(), "בחר הכל");
    });
    add("SmsBut", nullptr, stays);
    add("StopTakeBut",
        [this] {
            // The answers are used in this order: 5 per cent for the lower level, then 10 per cent
            // for the upper one.
            script.answerText("5");
            script.answerText("10");
        },
        [this, &w, demo] {
            EXPECT_TRUE(FileExists(WlistFolder + "Backup/" + demo));
            // Exactly two questions must have been asked, one for each level.
            EXPECT_EQ(std::count_if(script.calls.begin(), script.calls.end(),
                                    [](const DialogCall& c) { return c.kind == "InputQuery"; }),
                      2);
            const int row = RowOf(w, w.PList->Cells(kPcNumber, 1));
            const double price = std::atof(w.PList->Cells(kPcPrice, row).c_str());
            // atof gives 0 for an empty or unreadable cell, so a row without a price is left out
            // of the comparison.
            if (price > 0) {
                // A price of 200 must give a lower level near 190 and an upper one near 220; the
                // tolerance of one per cent, here 2, leaves room for rounding in the cells.
                EXPECT_NEAR(std::atof(w.PList->Cells(kPcLowerLevel, row).c_str()), price * 0.95, price * 0.01);
                EXPECT_NEAR(std::atof(w.PList->Cells(kPcUpperLevel, row).c_str()), price * 1.10, price * 0.01);
            }
        });
    // After the confirmed reset the buying price equals the current price, so the profit starts
    // from nothing. Rows without a key and rows marked as already bought and sold are not
    // compared.
    add("ProfitZeroBut", [this] { script.answerButton(MsgButton::Yes); }, [&w] {
        EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
        for (int row = 1; row < w.PList->RowCount(); ++row)
            if (!w.PList->Cells(kPcKey, row).empty() && w.PList->Cells(kPcStatus, row) != "נקנה ונמכר")
                EXPECT_EQ(w.PList->Cells(kPcBuyPrice, row), w.PList->Cells(kPcPrice, row)) << row;
    });

    // ---- The row pop-up on the first row ----
    add("popup_Stop", [this, selectRow] { selectRow(); script.answerText("5"); }, [this] {
        EXPECT_TRUE(Asked("InputQuery"));
    });
    // The pop-up commands work on the selected row, so each of these steps selects the first one
    // again instead of relying on what the command before left.
    add("popup_target", [this, selectRow] { selectRow(); script.answerText("5"); }, [this] {
        EXPECT_TRUE(Asked("InputQuery"));
    });
    // The chart items open the row's daily chart; the marks items write its marks first.
    auto chartOpened = [this] {
        // The chart may have to wait for a download. Up to 50 rounds deliver events and then give
        // the download thread a limited time; the loop ends as soon as a chart is active.
        for (int i = 0; i < 50 && ActiveChartId.empty(); ++i) {
            QApplication::processEvents();
            DownThrd::WaitIdle(1000);
        }
        EXPECT_FALSE(ActiveChartId.empty()) << testing::PrintToString(script.messages());
    };
    // Reads the marks stored for the selected row's security at the moment of the check, after the
    // command has written them.
    auto marks = [&w] { return ReadToolFile(FindSecurity({}, 0, w.SelectedRow.Number, {}, 0), 'D', '0').size(); };
    // The name is captured as a std::string so that the comparisons in the check look at its
    // characters and not at the addresses of two literals.
    for (const char* name : {"popup_ChartSigned", "popup_ChartStopTp", "popup_ChartLine", "popup_Chart"})
        add(name,
            [selectRow] {
                selectRow();
                // The chart opened by the row before would satisfy the wait at once, so its
                // identifier is cleared first.
                ActiveChartId.clear();
            },
            [name = std::string(name), chartOpened, marks] {
                // The percent line draws (and opens the chart) only for a row that has one.
                if (name != "popup_ChartLine") chartOpened();
                if (name != "popup_Chart") EXPECT_GT(marks(), 0u);
            });
    add("popup_InDayChart", selectRow, [this] {
        // Both outcomes are right, depending on the demo data: a question about the chart, or the
        // message that the paper has no intraday data.
        EXPECT_TRUE(Asked("InputQuery") || LastMessage() == "לא קיימים נתונים תוך יומיים לנייר זה");
    });
    add("popup_RealTime", selectRow, [this] {
        // The form is reached through a global pointer, so it is checked before use; a failure
        // ends this check without a crash.
        ASSERT_TRUE(RealTimeForm);
        EXPECT_TRUE(RealTimeForm->isVisible() || LastMessage() == "לא קיימים נתוני זמן אמת לנייר זה");
    });
    // The calculator is the same form as the real-time window, so what tells them apart is its
    // mode.
    add("popup_Calc", selectRow, [] {
        ASSERT_TRUE(RealTimeForm);
        EXPECT_EQ(RealTimeForm->RealTimeWindowMode, kRealTimeCalculatorMode);
    });
    add("popup_Brenvik", [this, selectRow] { selectRow(); opened.clear(); }, [this] {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_NE(opened.back().find("brenvik_links/"), std::string::npos) << opened.back();
    });
    add("popup_Yahoo", [this, selectRow] { selectRow(); opened.clear(); }, [this] {
        // The page exists only for American securities; for another the command must say so
        // instead of opening anything.
        EXPECT_TRUE(!opened.empty() || LastMessage() == "אפשרות זו זמינה לניירות אמריקאיים בלבד");
    });
    add("popup_AlertsToPortfolios", [this, selectRow] { selectRow(); script.answerButton(MsgButton::Yes); },
        [this] { EXPECT_EQ(LastMessage(), "הפעולה בוצעה בהצלחה"); });
    add("popup_AllAlertsToPortfolios", [this] { script.answerButton(MsgButton::Yes); },
        [this] { EXPECT_EQ(LastMessage(), "הפעולה בוצעה בהצלחה"); });
    add("calcPL_bycurrent_CB", nullptr, [&w] { EXPECT_TRUE(w.CalcPlByCurrent && w.calcPL_bycurrent_CB->isChecked()); });
    // The second press switches the calculation back, so the remaining rows work with the setting
    // they started from.
    add("calcPL_bycurrent_CB", nullptr, [&w] { EXPECT_FALSE(w.CalcPlByCurrent || w.calcPL_bycurrent_CB->isChecked()); });
    // This second demo list receives the copied and moved records.
    const std::string other = fixtures::kDemoWatchListName;
    auto otherRows = std::make_shared<std::size_t>(0);
    add("popup_ToPortfolio",
        [this, selectRow, listFolder, other, otherRows] {
            // The target's size is read anew before every transfer, because each one makes that
            // list longer.
            selectRow();
            *otherRows = Records(other).size();
            // The target is chosen in a file dialog, so the answer is the list's full path and not
            // its bare name.
            script.answerText(listFolder + other);
        },
        [other, otherRows] { EXPECT_EQ(Records(other).size(), *otherRows + 1); });
    // A move is a copy followed by a removal: with 8 records here and 4 in the target, the result
    // is 7 and 5.
    add("popup_ToPortfolioMove",
        [this, selectRow, listFolder, other, otherRows, countRows] {
            selectRow();
            countRows();
            *otherRows = Records(other).size();
            script.answerText(listFolder + other);
            script.answerButton(MsgButton::Yes);
        },
        [&w, rows, other, otherRows] {
            EXPECT_EQ(Records(other).size(), *otherRows + 1);
            EXPECT_EQ(static_cast<int>(w.ListRecords.size()), *rows - 1);
        });
    // From the move above to popup_DelPapers these commands take 1, 1, 2 and 2 records away, so
    // the list needs at least six when they begin.
    add("popup_Delete", [this, selectRow, countRows] { selectRow(); countRows(); script.answerButton(MsgButton::Yes); },
        [&w, rows] { EXPECT_EQ(static_cast<int>(w.ListRecords.size()), *rows - 1); });
    // Ticked rows: the first two copied, moved, deleted.
    auto tickTwo = [&w, selectRow, countRows] {
        // Selecting comes first because it brings the list page forward; the count and the ticks
        // then refer to the list being shown. Rows 1 and 2 are the first two below the heading.
        selectRow();
        countRows();
        for (const int row : {1, 2}) w.PList->SetCellCheck(kPcNumber, row, true);
    };
    add("popup_CopyPapers",
        [this, tickTwo, listFolder, other, otherRows] {
            tickTwo();
            *otherRows = Records(other).size();
            script.answerText(listFolder + other);
        },
        [other, otherRows] { EXPECT_EQ(Records(other).size(), *otherRows + 2); });
    add("popup_MovePapers",
        [this, tickTwo, listFolder, other, otherRows] {
            tickTwo();
            *otherRows = Records(other).size();
            script.answerText(listFolder + other);
        },
        [&w, rows, other, otherRows] {
            // Both sides are checked, so a command that copied the records without removing them
            // would fail here.
            EXPECT_EQ(Records(other).size(), *otherRows + 2);
            EXPECT_EQ(static_cast<int>(w.ListRecords.size()), *rows - 2);
        });
    add("popup_DelPapers", [this, tickTwo] { tickTwo(); script.answerButton(MsgButton::Yes); },
        [&w, rows] { EXPECT_EQ(static_cast<int>(w.ListRecords.size()), *rows - 2); });

    // ---- Summary page ----
    add("TaxComBut", [&w] { w.PageControl1->setCurrentWidget(w.TabSheet2); }, [&w] {
        // The averages stay empty without winning or losing closed trades.
        for (QLabel* l : w.SumLabels)
            if (!l->objectName().startsWith("Sum_Average"))
                EXPECT_FALSE(l->text().isEmpty()) << l->objectName().toStdString();
    });
    // The value is typed into the first tax field; it must reach Taxes and the settings file must
    // exist.
    add("SaveDefsBut", [&w] { w.TaxEdits[0]->setText("0.3"); }, [this, &w] {
        EXPECT_DOUBLE_EQ(w.Taxes[0], 0.3);
        EXPECT_TRUE(FileExists(DataFile(kTaxSettingsFile)));
    });
    add("PieCalcBut", nullptr, [&w] { EXPECT_FALSE(w.PImage.isNull()); });

    // ---- Other lists ----
    add("ModeGeneralBut", [&w] { w.PageControl1->setCurrentWidget(w.TabSheet3); }, [&w] {
        EXPECT_EQ(w.OtherListsMode, 'G');
        // The command leaves the choice list open, so it is closed before an entry is picked.
        w.OthersListsComboBox->hidePopup();
        // The first market list chosen fills the grid.
        ASSERT_GT(w.OthersListsComboBox->count(), 0);
        w.OthersListsComboBox->setCurrentIndex(0);
        // The handler is called directly, because setting an index that is already current would
        // send no signal. The filled grid also serves the next row, which adds all of its papers
        // to a list.
        w.OthersListsComboBoxChange();
        EXPECT_EQ(w.OtherListKind, 3);
        EXPECT_GT(w.OList->RowCount(), 2);
    });
    auto marketRows = std::make_shared<std::size_t>(0);
    add("popup_AddAllPapers",
        [this, listFolder, marketRows] {
            *marketRows = Records("walk market").size();
            // The size was read before the command, so the check holds even if this list already
            // had records.
            script.answerText(listFolder + "walk market");
        },
        [&w, marketRows] {
            // The heading is not a paper: a grid of 11 rows must add 10 records.
            EXPECT_EQ(Records("walk market").size(), *marketRows + static_cast<std::size_t>(w.OList->RowCount() - 1));
        });
    add("ModeStocksBut", nullptr, [&w] { EXPECT_EQ(w.OtherListsMode, 'S'); });
    add("ModeBondsBut", nullptr, [&w] { EXPECT_EQ(w.OtherListsMode, 'B'); });
    add("ModeFundsBut", nullptr, [&w] { EXPECT_EQ(w.OtherListsMode, 'F'); });
    add("ModeHulBut", nullptr, [&w] { EXPECT_EQ(w.OtherListsMode, 'H'); });
    // OtherListKind tells what the grid holds: 1 for the options lists, 2 for arbitrage, 3 for a
    // market list and 4 for a fund's holdings.
    add("ArbiListsBut", nullptr, [&w] { EXPECT_EQ(w.OtherListKind, 2); });
    for (const char* name : {"OptionsListsCombo1", "OptionsListsCombo2", "OptionsListsCombo3", "OptionsListsCombo4"})
        add(name, nullptr, [&w] { EXPECT_EQ(w.OtherListKind, 1); });
    // A fund's holdings: refused before the log-on, then downloaded and shown.
    // The site's holdings file of a fund (the TA-35 index as its owner) over the
    // demo portfolio's securities, as the demo server publishes it.
    const std::string fund = "1334";
    {
        // This block runs while the table is being filled, so the file is in place before
        // FundComp_But asks for it.
        std::string lines;
        for (const PortfolioRecord& r : Records(demo)) {
            const SecurityRecord share = FindSecurity({}, 0, r.TheNrNum, {}, 0);
            // Papers missing from the master table or without a symbol cannot make a complete line
            // and are left out.
            if (share.Number == 0 || share.Symbol.str().empty()) continue;
            lines += fund + "|TA-35|0|" + std::to_string(share.Number) + "|0|10|" + share.Symbol.str() +
                     "|01/01/2026 00:00\r\n";
        }
        // An empty file would let the download succeed with nothing to show, so the test stops
        // here instead.
        ASSERT_FALSE(lines.empty());
        MakeFolders(DataFile("DemoServer/Funds/"));
        ASSERT_TRUE(WriteFileAtomic(DataFile("DemoServer/Funds/" + fund + ".qop"), lines));
    }
    add("FundComp_But",
        [&w, fund] {
            // With no field code the command must refuse and say why; the next row sets the code
            // and repeats it.
            FieldCode.set("");
            w.FundComp_Edit->setText(QString::fromStdString(fund));
        },
        [this] {
            EXPECT_EQ(script.messages(), std::vector<std::string>{"יש לבצע כניסה מסודרת למערכת לפני ביצוע פעולה זו"});
        });
    add("FundComp_But", [] { FieldCode.set(fixtures::kDemoFieldCode); }, [this, &w, fund] {
        // The refusal above brought up a message, so an empty list here means that messages are
        // counted for each command separately.
        EXPECT_EQ(script.messages(), std::vector<std::string>{});
        EXPECT_EQ(w.OtherListKind, 4);
        EXPECT_GT(w.OList->RowCount(), 2);
        EXPECT_FALSE(w.FundComp_Name->text().isEmpty());
        // Either sign will do: the holdings file stored locally, or a date of last update in the
        // window.
        EXPECT_TRUE(FileExists(DataFile("Database/Funds/" + fund + ".qop")) ||
                    !w.FundLastUpdate->text().isEmpty());
    });
    // A row that is no fund has no holdings.
    add("popup_FundCompo", selectRow, [this, &w] {
        // The command has to change to the page of the other lists even though it finds nothing to
        // show there.
        EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet3);
        EXPECT_EQ(LastMessage(), "לא קיימים נתוני הרכב קרנות לנייר זה");
    });

    // ---- Import and export page ----
    add("SelectAllBut", [&w] { w.PageControl1->setCurrentWidget(w.TabSheet4); }, [&w] {
        // All entries are ticked and then cleared by the next row.
        for (int i = 0; i < w.PortfoliosComboBox->count(); ++i)
            EXPECT_EQ(w.PortfoliosComboBox->item(i)->checkState(), Qt::Checked);
    });
    add("CancelAllBut", nullptr, [&w] {
        for (int i = 0; i < w.PortfoliosComboBox->count(); ++i)
            EXPECT_EQ(w.PortfoliosComboBox->item(i)->checkState(), Qt::Unchecked);
    });
    add("BackupBut", nullptr, [this] { EXPECT_EQ(script.messages(), std::vector<std::string>{"!בוצע בהצלחה"}); });
    // Declared in the body of the test so that the folder outlives Walk; the restore row still
    // needs what the backup row put there.
    TempFolder away;
    const std::string copies = away.path();
    add("BackupLocalBut",
        [this, copies] {
            script.answerText(copies);
            script.answerButton(MsgButton::Yes);
        },
        [this, copies, demo] {
            EXPECT_EQ(LastMessage(), "כל רשימות המעקב ותיקי השקעות הועתקו למיקום המבוקש");
            // The copy keeps the folder structure below the chosen place, so the list is looked
            // for under its subfolders.
            EXPECT_TRUE(FileExists(copies + "/Wlist/Portfolio2010/" + demo));
        });
    // Restores from the folder just filled, so it has to stay behind BackupLocalBut.
    add("RestoreLocalBut",
        [this, copies] {
            script.answerText(copies);
            script.answerButton(MsgButton::Yes);
        },
        [this] { EXPECT_EQ(LastMessage(), "כל רשימות המעקב ותיקי ההשקעות שוחזרו מהמיקום המבוקש"); });
    add("BackupSiteBut", [this] { script.answerButton(MsgButton::Yes); }, [&w] {
        EXPECT_EQ(w.MsgLabel->text().toStdString(), "הסתיימה שליחת הנתונים לאתר");
    });
    // The load keeps a copy of every list before the site's copies may replace it.
    auto requests = std::make_shared<long>(0);
    add("TransparentButton4",
        [this, requests, demo] {
            *requests = Server().requests();
            // Earlier commands already left a backup of this list; it is removed so that finding
            // one afterwards proves this command made it.
            RemoveFile(WlistFolder + "Backup/" + demo);
            script.answerButton(MsgButton::Yes);
        },
        [this, requests, demo] {
            // The server's counter only has to grow, as the number of requests depends on how many
            // lists are loaded.
            EXPECT_GT(Server().requests(), *requests);
            EXPECT_TRUE(FileExists(WlistFolder + "Backup/" + demo));
        });
    add("BwBut", nullptr, [&w] {
        EXPECT_TRUE(w.BWPopUp->isVisible());
        // The menu is hidden again so that it does not stay open over the following commands.
        w.BWPopUp->hide();
    });
    add("Web_Opt1", [this] { opened.clear(); }, [this] {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened.back().ends_with("chart.shtml")) << opened.back();
    });
    // These two send to the site and end with the same closing text; the two after them load from
    // it and are judged by the requests the server received.
    for (const char* name : {"Web_Opt2", "Web_Opt4"})
        add(name, [this] { script.answerButton(MsgButton::Yes); }, [&w] {
            EXPECT_EQ(w.MsgLabel->text().toStdString(), "הסתיימה שליחת הנתונים לאתר");
        });
    for (const char* name : {"Web_Opt3", "Web_Opt5"})
        add(name,
            [this, requests] {
                *requests = Server().requests();
                script.answerButton(MsgButton::Yes);
            },
            [this, requests] { EXPECT_GT(Server().requests(), *requests); });

    // ---- CSV import ----
    const std::string source = DataFile("walk-import.csv");
    add("Import_Csv_But",
        [this, source] {
            // The file to import is written just before the command, and its path is then the
            // answer to the file dialog.
            ASSERT_TRUE(WriteFileAtomic(source, "1334,5\r\n"));
            script.answerText(source);
        },
        [&w, source] { EXPECT_EQ(w.Import_Csv_Edit->text().toStdString(), source); });
    add("MAGNABut", nullptr, stays);
    add("KvtBut", nullptr, stays);
    // The command puts "0" in the name field, so the import row has to type its own list name
    // afterwards.
    add("Button1", nullptr, [&w] { EXPECT_EQ(w.Import_Csv_PortfolioName_Edit->text().toStdString(), "0"); });
    add("Import_Csv_DoItBut",
        [this, &w] {
            // These settings must suit the one line written above, "1334,5": the first field is
            // pointed at column 1, where the security's number stands.
            w.Import_Csv_Title_Edit->setText("0");
            w.Seperator_Combo->setCurrentIndex(1);
            w.Import_Csv_Field_Edits[0]->setText("1");
            w.Import_Csv_PortfolioName_Edit->setText("walk import");
            script.answerButton(MsgButton::Yes);
        },
        [this] {
            EXPECT_EQ(LastMessage(), "ייבוא הסתיים בהצלחה");
            // The success message alone is not enough; the new list must also hold records.
            EXPECT_FALSE(Records("walk import").empty());
        });

    // ---- List maintenance ----
    add("TransparentButton1", [&w, demo] { ShowList(w, demo); w.PageControl1->setCurrentWidget(w.TabSheet4); },
        [this] { EXPECT_EQ(script.messages().size(), 2u); });
    add("TransparentButton2", nullptr, stays);
    add("CreatePortfolioBut",
        [&w] {
            // One line names a security by number and the other by symbol, so both ways of typing
            // are given.
            w.CreatePortfolioRichEdit->setPlainText("1334\nTA35");
            w.CreatePortfolioNameEdit->setText("walk typed");
        },
        [this] {
            EXPECT_EQ(script.messages(), std::vector<std::string>{"התיק החדש נוצר, יש לצאת ממסך התיק האישי ולהפעילו מחדש"});
            EXPECT_FALSE(Records("walk typed").empty());
        });

    // Done on the finished table and before any command runs; the two scroll buttons are passed
    // along by name.
    ExpectTableCoversWindow(w, table, {"ScrollLeftButton", "ScrollRightButton"});
    Walk(w, table);
    // The import and export page as the walk leaves it.
    w.PageControl1->setCurrentWidget(w.TabSheet4);
    // The picture is saved once for each language, under its own name.
    SaveWindowShot(w, English() ? "portfolio-files-english.png" : "portfolio-files-hebrew.png");
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkPortfolio, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
