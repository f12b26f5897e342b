// The list commands of the portfolio window over a small data folder: print and
// export, deleting, creating and renaming lists, chart marks, levels by percent,
// copying and moving rows, the profit reset, alert levels into every list and the
// list file maintenance; every dialog answered by the script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "database/dates.h"
#include "database/typed_numbers.h"
#include "database/ui_hooks.h"
#include "engine/tool_store.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/list_commands.h"
#include "tests/portfolio/portfolio_form_fixture.h"

namespace kvt {
namespace {

using test::ListEntry;

// Commands run straight to their end because the script answers their dialogs, so the answers have
// to be queued before the command is called. With nothing queued a question counts as answered No
// and a text or file dialog as cancelled; several tests rely on that.
class PortfolioCommandsTest : public test::PortfolioFormFixture {
protected:
    // Selects the row of the record as a click on its name does.
    static int Click(TPortfolioForm& form, std::int32_t id) {
        // The row is looked up by record id, so a test need not know the order of the grid. Where
        // two records share an id this cannot tell them apart, and those tests find their row in
        // another way.
        const int row = RowOf(form, id);
        form.PListClickCell(kPcName, row);
        return row;
    }
    // Messages pile up over the whole test. Tests that count them, or look at the last one for
    // each case, clear script.calls in between.
    std::vector<std::string> Messages() const { return script.messages(); }
    static std::string Today() { return FormatDateTime(kShortDateFormat, Now()); }
};

TEST_F(PortfolioCommandsTest, PrintWritesAnEscapedPageAndOpensIt) {
    PortfolioRecord r = ListEntry(test::kTeva, 1, 100, 500);
    // The remark and the list name hold characters that HTML gives a meaning, so both must reach
    // the page escaped.
    r.Remark.set("<b>&\"");
    WriteList("A&<B>", {r});
    std::string opened;
    // Takes the address instead of starting a browser. The hook refers to a local variable, so it
    // must not be called once this test has ended.
    PortfolioHooks.OpenInBrowser = [&](const std::string& url) { opened = url; };
    auto form = Open();
    form->Print_TBClick();
    EXPECT_EQ(Messages().front(), "Internet Expoloerer - ההדפסה תעשה באמצעות העברה ל");
    EXPECT_EQ(opened, folder_.file("Temp.html"));
    // A folder without the template gets ours.
    EXPECT_TRUE(FileExists(folder_.file("htmlTemp.dat")));
    // The page is stored in windows-1255, as its charset line says, while the literals here are
    // UTF-8. Without the conversion the Hebrew title would never match.
    const std::string page = Cp1255ToUtf8(folder_.read("Temp.html"));
    EXPECT_NE(page.find("charset=windows-1255"), std::string::npos);
    EXPECT_NE(page.find("<h2>תיק אישי - A&amp;&lt;B&gt;</h2>"), std::string::npos);
    EXPECT_NE(page.find("<td>&lt;b&gt;&amp;&quot;</td>"), std::string::npos);
    EXPECT_EQ(page.find("<b>&"), std::string::npos);
}

TEST_F(PortfolioCommandsTest, ExportNamesAndLeavesOutHiddenColumns) {
    PortfolioRecord r = ListEntry(test::kTeva, 1, 100, 500);
    r.Remark.set("a,b");
    r.Remark2.set("ת\"א");
    WriteList("A", {r});
    auto form = Open();
    // A column of width 0 counts as hidden and is left out of the export. Three columns remain,
    // which keeps the expected lines short.
    for (int col = 0; col < kPortfolioColumns; ++col)
        if (col != kPcStatus && col != kPcBuyRemark && col != kPcSellRemark) form->PList->SetColWidths(col, 0);
    const struct {
        const char* Chosen;
        const char* Written;
    } cases[] = {{"list", "list.csv"}, {"a.CSV", "a.CSV"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen);
        script.answerText(folder_.file(c.Chosen));
        form->Excel_TBClick();
        // The two remark columns are quoted, in the title line too, and the status is not. Each
        // line ends with a comma before the line break.
        const std::string title = std::string(PortfolioTitles()[kPcStatus]) + ",\"" + PortfolioTitles()[kPcBuyRemark] +
                                  "\",\"" + PortfolioTitles()[kPcSellRemark] + "\",\r\n";
        // Inside a quoted field a quote is doubled, so the second remark, which has one quote in
        // it, is written with two. The comma of "a,b" is protected by the quotes around it.
        EXPECT_EQ(Cp1255ToUtf8(folder_.read(c.Written)), title + "LONG אחזקה,\"a,b\",\"ת\"\"א\",\r\n");
    }
    // A cancelled dialog writes nothing.
    const std::vector<std::string> files = ListFolder(folder_.path());
    // Both queued file names are used up by now, so this dialog counts as cancelled.
    form->Excel_TBClick();
    EXPECT_EQ(ListFolder(folder_.path()), files);
}

TEST_F(PortfolioCommandsTest, DeletingAListKeepsABackupAndABlankRow) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kLeumi, 0)});
    WriteList("B", {ListEntry(test::kTeva, 0)});
    auto form = Open();
    const std::string bytes = ListBytes("A");
    form->Del_TBClick();  // answered No
    EXPECT_EQ(ListBytes("A"), bytes);
    script.answerButton(MsgButton::Yes);
    form->Del_TBClick();
    EXPECT_FALSE(FileExists(folder_.file("Wlist/Portfolio2010/A")));
    EXPECT_EQ(folder_.read("Wlist/Backup/A"), bytes);
    // Two rows are the title row and one blank row: the grid is not cut down to its title when no
    // list is shown.
    EXPECT_EQ(form->PList->RowCount(), 2);
    EXPECT_EQ(form->PList->Cells(kPcName, 1), "");
    EXPECT_EQ(form->ListComboBox->count(), 1);
    // The other list is still offered but not chosen, so the window shows no list until the user
    // picks one.
    EXPECT_EQ(form->ListComboBox->currentIndex(), -1);
    EXPECT_EQ(Messages().back(), "Wlist/Backup התיק נמחק, עותק שלו נשמר במחיצה");
    // The layout file is removed first to see whether closing writes it again. With no list shown,
    // closing must save a layout neither for the deleted list nor for the one that is left.
    RemoveFile(LayoutPath("A"));
    form->FormClose();
    EXPECT_FALSE(FileExists(LayoutPath("A")));
    EXPECT_FALSE(FileExists(LayoutPath("B")));
}

TEST_F(PortfolioCommandsTest, NewListNames) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500)});
    auto form = Open();
    const std::string bytes = ListBytes("A");
    const struct {
        // A path separator, the parent folder, a control character and a quote are refused as file
        // names. The name of an existing list is refused with a message of its own, so that list
        // is not overwritten.
        const char* Name;
        const char* Message;
    } refused[] = {{"a/b", "שם קובץ לא חוקי"}, {"..", "שם קובץ לא חוקי"}, {"x\ty", "שם קובץ לא חוקי"},
                   {"a\"b", "שם קובץ לא חוקי"}, {"A", "תיק בשם הנוכחי קיים כבר במערכת"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Name);
        // Starts each case with no messages, so the last one found below belongs to this name and
        // not to the case before.
        script.calls.clear();
        script.answerText(std::string(r.Name));
        // No asks for a new list rather than a copy of the shown one. A refused name must leave
        // the folder as it was whatever is answered here.
        script.answerButton(MsgButton::No);
        form->Copy_TBClick();
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(), r.Message);
    }
    EXPECT_EQ(ListFolder(folder_.file("Wlist/Portfolio2010/")), std::vector<std::string>{"A"});
    EXPECT_EQ(ListBytes("A"), bytes);
    // An empty answer or a cancel does nothing.
    script.answerText(std::string());
    // This call takes the empty answer; the next one finds nothing queued and counts as cancelled.
    form->Copy_TBClick();
    form->Copy_TBClick();
    EXPECT_EQ(ListFolder(folder_.file("Wlist/Portfolio2010/")), std::vector<std::string>{"A"});
}

TEST_F(PortfolioCommandsTest, NewListEmptyOrCopied) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kLeumi, 0)});
    auto form = Open();
    script.answerText(std::string("fresh"));
    script.answerButton(MsgButton::No);
    form->Copy_TBClick();
    Finish(*form);
    const std::vector<PortfolioRecord> fresh = ReadWatchList("fresh");
    // A new list is not an empty file. It starts with one record, id 1, held long and dated today.
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(+fresh[0].IdCode, 1);
    EXPECT_EQ(+fresh[0].TheNrNum, 1334);
    EXPECT_EQ(+fresh[0].TheMainSug, 1);
    EXPECT_EQ(+fresh[0].TheSubSug, 1);
    EXPECT_EQ(+fresh[0].QopSug, 109);
    EXPECT_EQ(+fresh[0].TheStatus, kStatusLong);
    EXPECT_EQ(fresh[0].Enter_Date.str(), Today());
    EXPECT_EQ(Messages().back(), "תיק חדש נוצר");
    EXPECT_EQ(form->ListComboBox->currentText().toStdString(), "fresh");
    // The new list becomes the shown one. The copy made next is therefore taken from "fresh" and
    // not from "A", which the comparison at the end depends on.
    EXPECT_EQ(form->ListName, "fresh");

    script.answerText(std::string("copy"));
    script.answerButton(MsgButton::Yes);
    form->Copy_TBClick();
    Finish(*form);
    EXPECT_EQ(ListBytes("copy"), ListBytes("fresh"));
}

TEST_F(PortfolioCommandsTest, RenameMovesTheFileAndCopiesItsLayout) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500)});
    auto form = Open();
    // Writes the layout file now, so that the rename has one to carry over.
    form->SaveGridLayout();
    const std::string bytes = ListBytes("A");
    const std::string layout = folder_.read("Wlist/PortfolioIni/Aw.ini");
    ASSERT_FALSE(layout.empty());
    script.answerText(std::string("B"));
    form->Rename_TBClick();
    EXPECT_FALSE(FileExists(folder_.file("Wlist/Portfolio2010/A")));
    EXPECT_EQ(ListBytes("B"), bytes);
    EXPECT_EQ(folder_.read("Wlist/PortfolioIni/Bw.ini"), layout);
    // The list file is moved but the layout is only copied: the old layout stays beside the new
    // one.
    EXPECT_TRUE(FileExists(LayoutPath("A")));
    EXPECT_EQ(form->ListComboBox->currentText().toStdString(), "B");
    // The window has to hold the new path, since no file is left at the old one.
    EXPECT_EQ(form->ListFileName, folder_.file("Wlist/Portfolio2010/B"));
}

TEST_F(PortfolioCommandsTest, EntryMarksOnTheDailyChart) {
    PortfolioRecord closed = ListEntry(test::kApple, kStatusClosed, 10, 10, 12);
    // Dates in the records are day, month, year: 05/01/2026 is 5 January and 01/06/2026 is 1 June,
    // as the expected marks below spell out.
    closed.Enter_Date.set("05/01/2026");
    closed.Exit_Date.set("01/06/2026");
    PortfolioRecord held = ListEntry(test::kTeva, kStatusLong, 10, 500);
    held.Enter_Date.set("05/01/2026");
    WriteList("A", {closed, held});
    std::vector<std::int32_t> charts;
    PortfolioHooks.OpenChart = [&](std::int32_t number, std::int32_t minutes, std::uint8_t) {
        // Packs both arguments into one number for a single comparison. The daily chart is opened
        // with 0 minutes, so the expected value is the security number times 100.
        charts.push_back(number * 100 + minutes);
    };
    auto form = Open();
    const struct {
        std::int32_t Id, Number;
        std::vector<std::uint8_t> Kinds;
        std::vector<TDateTime> Dates;
        // A closed position gets a buy mark and a sell mark, each on its own date; one still held
        // gets the buy mark only. Level is the value expected in Offset1 of each mark, 1 for the
        // first security and 0 for the second.
        std::int32_t Level;
    } cases[] = {{1, test::kApple, {kBuyMarkKind, kSellMarkKind}, {EncodeDate(2026, 1, 5), EncodeDate(2026, 6, 1)}, 1},
                 {2, test::kTeva, {kBuyMarkKind}, {EncodeDate(2026, 1, 5)}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Number);
        Click(*form, c.Id);
        // Twice: the marks of the first click are replaced, not repeated.
        form->popup_ChartSignedClick();
        form->popup_ChartSignedClick();
        // The marks are read back from the daily tool file of the security, so this checks what
        // was stored and not what a chart shows.
        const std::vector<ChartToolRecord> tools = ReadToolFile(FindSecurity({}, 0, c.Number, {}, 0), 'D', '0');
        ASSERT_EQ(tools.size(), c.Kinds.size());
        for (std::size_t i = 0; i < tools.size(); ++i) {
            EXPECT_EQ(tools[i].Kind, c.Kinds[i]);
            EXPECT_DOUBLE_EQ(tools[i].Date1, c.Dates[i]);
            EXPECT_EQ(tools[i].Offset1, c.Level);
            EXPECT_EQ(tools[i].Tag.str(), "LOCK");
        }
        EXPECT_EQ(charts.back(), c.Number * 100);
    }
    // The levels as dashed horizontal lines; a level stored already is not repeated.
    const int teva = Click(*form, 2);
    // The levels are put into the grid cells and not into the list file, so the command has to
    // take them from the shown row.
    form->PList->SetCells(kPcLowerLevel, teva, "450");
    form->PList->SetCells(kPcUpperLevel, teva, "600");
    form->popup_ChartStopTpClick();
    form->popup_ChartStopTpClick();
    const std::vector<ChartToolRecord> tools = ReadToolFile(FindSecurity({}, 0, test::kTeva, {}, 0), 'D', '0');
    // The buy mark from the loop above and one line for each level. Running the command twice must
    // not make it five.
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_DOUBLE_EQ(tools[1].Price1, 450);
    // The lower level is drawn in the colour of a sell mark and the upper one in that of a buy
    // mark.
    EXPECT_EQ(tools[1].Color, kSellMarkColor);
    EXPECT_EQ(tools[1].Text.str(), "DASH");
    EXPECT_DOUBLE_EQ(tools[2].Price1, 600);
    EXPECT_EQ(tools[2].Color, kBuyMarkColor);
}

TEST_F(PortfolioCommandsTest, StopAndTargetOfOneRowByPercent) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500)});
    auto form = Open();
    const int row = RowOf(*form, 1);
    // The percentage is taken from the price cell: 10 percent of 50 is 5, which gives a stop of 45
    // and a target of 55. The entry price of 500 plays no part.
    form->PList->SetCells(kPcPrice, row, "50");
    Click(*form, 1);
    const std::string before = ListBytes("A");
    const struct {
        std::optional<std::string> Typed;
        bool Upper;
        const char* Cell;
    } cases[] = {{"x", false, ""}, {std::nullopt, true, ""}, {"10", false, "45.0000"}, {"10", true, "55.0000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed.value_or("cancel"));
        script.answerText(c.Typed);
        if (c.Upper)
            form->popup_targetClick();
        else
            form->popup_StopClick();
        EXPECT_EQ(form->PList->Cells(c.Upper ? kPcUpperLevel : kPcLowerLevel, row), c.Cell);
        if (std::string(c.Cell).empty()) {
            EXPECT_EQ(ListBytes("A"), before);
        }
    }
    // A valid percentage goes into the list file as well as into the cell, without a separate
    // save.
    PortfolioRecord saved{};
    ASSERT_TRUE(FindWatchListRecord("A", 1, saved));
    EXPECT_DOUBLE_EQ(saved.Bot_Limit, 45);
    EXPECT_DOUBLE_EQ(saved.Top_Limit, 55);
}

TEST_F(PortfolioCommandsTest, IntradayChartMinutes) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kApple, 0)});
    std::vector<std::int32_t> minutes;
    PortfolioHooks.OpenChart = [&](std::int32_t, std::int32_t m, std::uint8_t) { minutes.push_back(m); };
    auto form = Open();
    Click(*form, 1);
    // A length that names no whole number opens nothing, and says so.
    for (const char* typed : {"x", "15", "1,440"}) {
        script.answerText(std::string(typed));
        form->popup_InDayChartClick();
    }
    EXPECT_EQ(minutes, (std::vector<std::int32_t>{15, 1440}));
    const std::vector<std::string> said = Messages();
    EXPECT_NE(std::find(said.begin(), said.end(), NotANumberText("x")), said.end());
    // This security gets a message in place of a chart, so no length is queued for it.
    Click(*form, 2);
    form->popup_InDayChartClick();
    EXPECT_EQ(Messages().back(), "לא קיימים נתונים תוך יומיים לנייר זה");
}

TEST_F(PortfolioCommandsTest, StopsAndTargetsOfTheWholeList) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kLeumi, 0)});
    auto form = Open();
    // Each case builds on the levels the one before left in the list. With the price at 200, 5
    // percent gives 190 and 210 and 10 percent gives 220. A typed 0 clears the level, while text
    // that is no number, or a cancel, leaves it alone: in the last case the upper level is still
    // 220. Changing the order of the cases changes their results.
    const struct {
        std::optional<std::string> Lower, Upper;
        const char* LowerCell;
        const char* UpperCell;
        double Bot, Top;
    } cases[] = {{"5", "0", "190.0000", "0.0000", 190, 0},
                 {"5", "5", "190.0000", "210.0000", 190, 210},
                 {"x", "10", "190.0000", "220.0000", 190, 220},
                 {"0", std::nullopt, "0.0000", "220.0000", 0, 220}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.LowerCell);
        for (int row = 1; row < form->PList->RowCount(); ++row) form->PList->SetCells(kPcPrice, row, "200");
        // The lower percentage is asked for first, so the answers are queued in this order.
        script.answerText(c.Lower);
        script.answerText(c.Upper);
        form->StopTakeButClick();
        Finish(*form);
        // Both records are checked, the held one and the watched one with status 0, as the command
        // works on the whole list.
        for (std::int32_t id : {1, 2}) {
            PortfolioRecord saved{};
            ASSERT_TRUE(FindWatchListRecord("A", id, saved));
            EXPECT_DOUBLE_EQ(saved.Bot_Limit, c.Bot);
            EXPECT_DOUBLE_EQ(saved.Top_Limit, c.Top);
        }
    }
    EXPECT_TRUE(FileExists(folder_.file("Wlist/Backup/A")));
}

TEST_F(PortfolioCommandsTest, CopyAndMoveOneRow) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kLeumi, 0)});
    WriteList("B", {ListEntry(test::kApple, 0)});
    // This file lies in the list folder but its content is not a list. It must be refused as a
    // target and must not be offered in the list box.
    folder_.write("Wlist/Portfolio2010/bad", std::string(100, 'x'));
    auto form = Open();
    const std::string a = ListBytes("A");
    const std::string b = ListBytes("B");
    Click(*form, 1);
    // Not a list, or outside the list folder: a message and nothing written.
    for (const std::string& target : {folder_.file("Wlist/Portfolio2010/bad"), folder_.file("elsewhere")}) {
        SCOPED_TRACE(target);
        script.answerText(target);
        form->popup_ToPortfolioMoveClick();
        EXPECT_EQ(Messages().size(), 1u);
        // Cleared so that the next target is also checked for exactly one message.
        script.calls.clear();
        EXPECT_EQ(ListBytes("A"), a);
        EXPECT_EQ(folder_.read("Wlist/Portfolio2010/bad"), std::string(100, 'x'));
        EXPECT_FALSE(FileExists(folder_.file("elsewhere")));
    }
    // A move answered No to the deletion leaves the row in both lists.
    script.answerText(folder_.file("Wlist/Portfolio2010/B"));
    // The record is written to the target before the question about deleting it from the source. A
    // No therefore comes too late to undo the copy.
    script.answerButton(MsgButton::No);
    form->popup_ToPortfolioMoveClick();
    EXPECT_EQ(ListBytes("A"), a);
    std::vector<PortfolioRecord> inB = ReadWatchList("B");
    ASSERT_EQ(inB.size(), 2u);
    // The record had id 1 in its old list. In the target it goes to the end with the next free id,
    // 2, because 1 is taken there.
    EXPECT_EQ(+inB[1].IdCode, 2);
    EXPECT_EQ(+inB[1].TheNrNum, test::kTeva);
    EXPECT_EQ(+inB[1].Amount, 100);
    // Answered Yes, the row leaves the shown list.
    script.answerText(folder_.file("Wlist/Portfolio2010/B"));
    script.answerButton(MsgButton::Yes);
    form->popup_ToPortfolioMoveClick();
    Finish(*form);
    // Three records, because the copy left by the first move is still there: a target may hold the
    // same security more than once.
    EXPECT_EQ(ReadWatchList("B").size(), 3u);
    const std::vector<PortfolioRecord> inA = ReadWatchList("A");
    ASSERT_EQ(inA.size(), 1u);
    EXPECT_EQ(+inA[0].TheNrNum, test::kLeumi);
    // A copy to a new name makes that list.
    Click(*form, 2);
    script.answerText(folder_.file("Wlist/Portfolio2010/new"));
    form->popup_ToPortfolioClick();
    ASSERT_EQ(ReadWatchList("new").size(), 1u);
    EXPECT_EQ(+ReadWatchList("new")[0].TheNrNum, test::kLeumi);
    EXPECT_EQ(form->ListComboBox->count(), 3);  // A, B and new ("bad" is no list)
}

TEST_F(PortfolioCommandsTest, TickedRowsDeletedCopiedAndMoved) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kLeumi, 0), ListEntry(test::kApple, 0)});
    auto form = Open();
    const std::string a = ListBytes("A");
    // Nothing ticked: no change, the list is still reloaded.
    script.answerButton(MsgButton::Yes);
    form->popup_DelPapersClick();
    Finish(*form);
    EXPECT_EQ(ListBytes("A"), a);
    script.answerText(folder_.file("Wlist/Portfolio2010/none"));
    form->popup_CopyPapersClick();
    EXPECT_FALSE(FileExists(folder_.file("Wlist/Portfolio2010/none")));
    // Ticked rows to a new name: ids from 1.
    form->PList->SetCellCheck(kPcNumber, RowOf(*form, 2), true);
    form->PList->SetCellCheck(kPcNumber, RowOf(*form, 3), true);
    script.answerText(folder_.file("Wlist/Portfolio2010/C"));
    form->popup_CopyPapersClick();
    std::vector<PortfolioRecord> c = ReadWatchList("C");
    ASSERT_EQ(c.size(), 2u);
    // The records had ids 2 and 3 in the source. The new list numbers them afresh.
    EXPECT_EQ(+c[0].IdCode, 1);
    EXPECT_EQ(+c[1].IdCode, 2);
    EXPECT_EQ(ListBytes("A"), a);
    // Cancelled: nothing.
    form->popup_MovePapersClick();
    EXPECT_EQ(ListBytes("A"), a);
    // Moved: the shown list keeps the unticked row.
    script.answerText(folder_.file("Wlist/Portfolio2010/C"));
    form->popup_MovePapersClick();
    Finish(*form);
    // The two records copied earlier and the same two moved now; the move does not look for
    // repeats in the target.
    EXPECT_EQ(ReadWatchList("C").size(), 4u);
    ASSERT_EQ(ReadWatchList("A").size(), 1u);
    EXPECT_EQ(form->ListRowCount, 1);
    // Tick all, untick all, then delete the ticked rows.
    form->PSelectAllButClick();
    EXPECT_EQ(form->PSelectAllBut->Caption().toStdString(), "בטל הכל");
    EXPECT_EQ(form->PList->CellCheck(kPcNumber, 1), true);
    form->PSelectAllButClick();
    EXPECT_EQ(form->PList->CellCheck(kPcNumber, 1), false);
    form->PSelectAllButClick();
    form->popup_DelPapersClick();  // answered No
    EXPECT_EQ(ReadWatchList("A").size(), 1u);
    script.answerButton(MsgButton::Yes);
    form->popup_DelPapersClick();
    Finish(*form);
    // Deleting the last record is allowed and leaves a list without records.
    EXPECT_EQ(ReadWatchList("A").size(), 0u);
}

TEST_F(PortfolioCommandsTest, ResetProfitAfterABackup) {
    WriteList("A", {ListEntry(test::kTeva, 0), ListEntry(test::kLeumi, 1, 7, 1500)});
    auto form = Open();
    const std::string before = ListBytes("A");
    form->ProfitZeroButClick();  // answered No
    EXPECT_EQ(ListBytes("A"), before);
    script.answerButton(MsgButton::Yes);
    form->ProfitZeroButClick();
    Finish(*form);
    EXPECT_EQ(folder_.read("Wlist/Backup/A"), before);
    const std::vector<PortfolioRecord> records = ReadWatchList("A");
    ASSERT_EQ(records.size(), 2u);
    // The watched row with status 0 becomes a long holding of 1 at 550. The row already held keeps
    // its amount of 7 and only has its entry price changed, from 1500 to 2000.
    const struct {
        std::int32_t Amount;
        double Buy;
    } expected[] = {{1, 550}, {7, 2000}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(+records[i].TheStatus, kStatusLong);
        EXPECT_EQ(+records[i].Amount, +expected[i].Amount);
        EXPECT_DOUBLE_EQ(records[i].Enter_Price, expected[i].Buy);
    }
}

TEST_F(PortfolioCommandsTest, AlertLevelsIntoEveryListHoldingTheSecurity) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kLeumi, 0)});
    PortfolioRecord levelled = ListEntry(test::kTeva, 0);
    levelled.Top_Limit = 999;
    levelled.Bot_Limit = 111;
    // The security stands in this list twice with other levels, and both records must be
    // overwritten. The record between them belongs to another security.
    WriteList("B", {levelled, ListEntry(test::kApple, 0), levelled});
    auto form = Open();
    const int teva = Click(*form, 1);
    form->PList->SetCells(kPcUpperLevel, teva, "600");
    // The cell holds the number with its thousands comma, which must be read as 1000 and not as 1.
    form->PList->SetCells(kPcLowerLevel, teva, "1,000");
    script.answerButton(MsgButton::Yes);
    form->popup_AlertsToPortfoliosClick();
    EXPECT_EQ(Messages().back(), "הפעולה בוצעה בהצלחה");
    for (const PortfolioRecord& r : ReadWatchList("B")) {
        if (r.TheNrNum != test::kTeva) continue;
        EXPECT_DOUBLE_EQ(r.Top_Limit, 600);
        EXPECT_DOUBLE_EQ(r.Bot_Limit, 1000);
    }
    // Levels 0 clear them everywhere.
    form->PList->SetCells(kPcUpperLevel, teva, "");
    form->PList->SetCells(kPcLowerLevel, teva, "");
    script.answerButton(MsgButton::Yes);
    form->popup_AllAlertsToPortfoliosClick();
    for (const PortfolioRecord& r : ReadWatchList("B")) {
        EXPECT_EQ(+r.Top_Limit, 0);
        EXPECT_EQ(+r.Bot_Limit, 0);
    }
    EXPECT_EQ(WatchListsChanged, 0);
}

// The shown list takes the levels too, and its rows keep the records as written: a
// row deleted next is found in the list (not taken for a list changed meanwhile).
TEST_F(PortfolioCommandsTest, ARowWhoseLevelsWereCopiedCanBeDeleted) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kLeumi, 0)});
    auto form = Open();
    const int teva = Click(*form, 1);
    form->PList->SetCells(kPcUpperLevel, teva, "600");
    script.answerButton(MsgButton::Yes);
    form->popup_AlertsToPortfoliosClick();
    // The shown list itself is written too, so the record in the file no longer equals the one
    // read when the window opened. The row has to follow that change for the deletion below to
    // find its record.
    ASSERT_DOUBLE_EQ(ReadWatchList("A").at(0).Top_Limit, 600);
    Click(*form, 1);
    script.answerButton(MsgButton::Yes);
    form->popup_DeleteClick();
    Finish(*form);
    const std::vector<PortfolioRecord> left = ReadWatchList("A");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(+left[0].TheNrNum, test::kLeumi);
    EXPECT_EQ(form->ListRowCount, 1);
}

// Old converted lists and damaged ones may hold an id twice, or records without an
// id (0): a row's delete, move or copy acts on that row's own record, and the other
// record with the id stays as it was.
TEST_F(PortfolioCommandsTest, RowCommandsOnARepeatedIdKeepTheOtherRecord) {
    for (const std::int32_t id : {5, 0}) {
        SCOPED_TRACE(testing::Message() << "both records with id " << id);
        PortfolioRecord leumi = ListEntry(test::kLeumi, 1, 100, 20);
        PortfolioRecord teva = ListEntry(test::kTeva, 1, 300, 500);
        leumi.IdCode = teva.IdCode = id;
        // Lists are compared by security number, in file order, because the ids here cannot tell
        // the two records apart.
        const auto numbers = [](const std::string& list) {
            std::vector<std::int32_t> out;
            for (const PortfolioRecord& r : ReadWatchList(list)) out.push_back(+r.TheNrNum);
            return out;
        };
        // Finds the row by the number in its cell, since a search by id could give either record.
        // The answer is -1 when no row matches, which the check before the click catches.
        const auto rowOf = [](const TPortfolioForm& form, std::int32_t number) {
            for (int r = 1; r < form.PList->RowCount(); ++r)
                if (form.PList->Cells(kPcNumber, r) == std::to_string(number)) return r;
            return -1;
        };
        const std::string target = folder_.file("Wlist/Portfolio2010/B");
        enum class Command { Delete, Move, DeleteTicked, MoveTicked, CopyTicked };
        const struct {
            const char* what;
            Command command;
            std::int32_t row;  // the security of the row the command is given on
            // The numbers expected afterwards in the shown list and in the target list. A deletion
            // leaves the target with its one record.
            std::vector<std::int32_t> left, inB;
        } cases[] = {
            {"delete the first record's row", Command::Delete, test::kLeumi, {test::kTeva}, {test::kApple}},
            {"delete the second record's row", Command::Delete, test::kTeva, {test::kLeumi}, {test::kApple}},
            {"move the second record's row", Command::Move, test::kTeva, {test::kLeumi}, {test::kApple, test::kTeva}},
            {"move the first record's row", Command::Move, test::kLeumi, {test::kTeva}, {test::kApple, test::kLeumi}},
            {"delete a ticked row", Command::DeleteTicked, test::kLeumi, {test::kTeva}, {test::kApple}},
            {"move a ticked row", Command::MoveTicked, test::kTeva, {test::kLeumi}, {test::kApple, test::kTeva}},
            {"copy a ticked row", Command::CopyTicked, test::kTeva, {test::kLeumi, test::kTeva},
             {test::kApple, test::kTeva}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // Both lists are written anew for each case, so no case depends on what the one before
            // deleted or moved.
            ASSERT_TRUE(WriteWatchList("A", {leumi, teva}));
            ASSERT_TRUE(WriteWatchList("B", {ListEntry(test::kApple, 0)}));
            auto form = Open();
            const int row = rowOf(*form, c.row);
            ASSERT_GE(row, 1);
            form->PListClickCell(kPcName, row);
            switch (c.command) {
                case Command::Delete:
                    script.answerButton(MsgButton::Yes);
                    form->popup_DeleteClick();
                    break;
                case Command::Move:
                    script.answerText(target);
                    // A single move asks for the target first and then whether to delete the row
                    // from the shown list, so it needs both answers.
                    script.answerButton(MsgButton::Yes);
                    form->popup_ToPortfolioMoveClick();
                    break;
                case Command::DeleteTicked:
                    form->PList->SetCellCheck(kPcNumber, row, true);
                    script.answerButton(MsgButton::Yes);
                    form->popup_DelPapersClick();
                    break;
                case Command::MoveTicked:
                case Command::CopyTicked:
                    // Moving ticked rows asks for the target only, so no Yes is queued, and the
                    // rows leave the shown list all the same.
                    form->PList->SetCellCheck(kPcNumber, row, true);
                    script.answerText(target);
                    if (c.command == Command::MoveTicked)
                        form->popup_MovePapersClick();
                    else
                        form->popup_CopyPapersClick();
                    break;
            }
            Finish(*form);
            EXPECT_EQ(numbers("A"), c.left);
            EXPECT_EQ(numbers("B"), c.inB);
            for (const PortfolioRecord& kept : ReadWatchList("A")) {
                const PortfolioRecord& was = kept.TheNrNum == test::kLeumi ? leumi : teva;
                // Compares the whole record byte by byte, the repeated id included: the command
                // may neither renumber nor otherwise touch the record it was not given on.
                EXPECT_EQ(std::memcmp(&kept, &was, sizeof kept), 0) << kept.TheNrNum;
            }
            const std::vector<std::string> messages = Messages();
            // Nobody else changed the list, so a repeated id alone must not be taken for a change
            // from outside.
            EXPECT_EQ(std::count(messages.begin(), messages.end(), ListChangedText()), 0);
            script.calls.clear();
        }
    }
}

// The stale list: the window read [X (id 3), A (id 5), B (id 5)], then another
// window deleted X. Deleting row A removes A and keeps B while the list holds A
// once; when it holds A twice, nothing is deleted and the user is told the list
// changed.
TEST_F(PortfolioCommandsTest, DeletingARowOfAStaleListActsOnItsOwnRecordOnly) {
    // Passes messages sent through the hook on to ShowMessage, where the script records them. The
    // hook is global and is therefore cleared at the end of the test.
    ShowMessageHook = [](const std::string& text) { ShowMessage(text); };
    PortfolioRecord x = ListEntry(test::kApple, 1, 10, 20), a = ListEntry(test::kLeumi, 1, 100, 20),
                    b = ListEntry(test::kTeva, 1, 300, 500);
    x.IdCode = 3;
    a.IdCode = b.IdCode = 5;
    const auto numbers = [] {
        std::vector<std::int32_t> out;
        for (const PortfolioRecord& r : ReadWatchList("A")) out.push_back(+r.TheNrNum);
        return out;
    };
    const struct {
        const char* what;
        std::vector<PortfolioRecord> shown;
        std::vector<std::int32_t> left;
        bool told;
    } cases[] = {
        {"A held once", {x, a, b}, {test::kTeva}, false},
        {"A held twice", {x, a, b, a}, {test::kLeumi, test::kTeva, test::kLeumi}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWatchList("A", c.shown));
        auto form = Open();
        const std::vector<PortfolioRecord> read = ReadWatchList("A");
        // Deletes X straight in the file, by position and content, without the open window
        // knowing: its rows still stand for the list as read before.
        ASSERT_TRUE(DeleteWatchListRecordsAt("A", {{0, read[0]}}));  // another window
        int row = -1;
        for (int r = 1; r < form->PList->RowCount(); ++r)
            if (form->PList->RowTag(r) == 1) row = r;
        ASSERT_GE(row, 1);
        form->PListClickCell(kPcName, row);
        script.answerButton(MsgButton::Yes);
        form->popup_DeleteClick();
        Finish(*form);
        EXPECT_EQ(numbers(), c.left);
        const std::vector<std::string> messages = Messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), ListChangedText()), c.told ? 1 : 0);
        script.calls.clear();
    }
    ShowMessageHook = nullptr;
}

TEST_F(PortfolioCommandsTest, CashRowAndProfitByCurrentPrice) {
    const std::vector<fixtures::IndexEntry> withCash = {{test::kTeva, "טבע", 2, 1, "TEVA", "", "1", 0, 0},
                                                         {19990001, "מזומן", 1, 30, "CASH", "", "0", 0, 0}};
    // The tables are replaced before the window opens, so that the command finds a cash security
    // to add. The subtype 30 checked below is the one given here.
    InstallMasterTables(fixtures::MakeMasterTables(withCash, {}, {}, {}));
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500)});
    auto form = Open();
    form->AddMoneyButClick();
    Finish(*form);
    const std::vector<PortfolioRecord> records = ReadWatchList("A");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(+records[1].TheNrNum, 19990001);
    EXPECT_EQ(+records[1].TheStatus, kStatusLong);
    EXPECT_EQ(records[1].Enter_Date.str(), Today());
    EXPECT_EQ(+records[1].TheSubSug, 30);
    EXPECT_FALSE(form->CalcPlByCurrent);
    // The call switches the setting and the box together, so the two must agree afterwards.
    form->calcPL_bycurrent_CBClick();
    EXPECT_TRUE(form->CalcPlByCurrent);
    EXPECT_TRUE(form->calcPL_bycurrent_CB->isChecked());
    bool alerts = false;
    PortfolioHooks.AlertsImageOffClick = [&] { alerts = true; };
    form->SmsButClick();
    EXPECT_TRUE(alerts);
}

TEST_F(PortfolioCommandsTest, PopupCaptionsAndPages) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500)});
    auto form = Open();
    Click(*form, 1);
    EXPECT_EQ(form->popup_Chart->text().toStdString(), "טבע - גרף יומי");
    EXPECT_EQ(form->popup_AlertsToPortfolios->text().toStdString(), "טבע - העתקת ההתראות לכל התיקים");
    EXPECT_EQ(form->popup_FundCompo->text().toStdString(), "טבע - נתוני אחזקות הקרן");
    // The commands for one row carry the name of the clicked security. Those for the ticked rows
    // keep a fixed caption, as they do not depend on the click.
    EXPECT_EQ(form->popup_DelPapers->text().toStdString(), "מחיקת הניירות המסומנים");
    int separators = 0;
    for (QAction* a : form->PopupMenu1->actions()) separators += a->isSeparator();
    EXPECT_EQ(separators, 3);
    // The popup menu is shared by the pages of the window: showing a page hides the commands that
    // do not belong to it, and going back must bring them out again.
    form->TabSheet3Show();
    EXPECT_FALSE(form->popup_Delete->isVisible());
    EXPECT_TRUE(form->popup_AddAllPapers->isVisible());
    form->TabSheet1Show();
    EXPECT_TRUE(form->popup_Delete->isVisible());
    EXPECT_FALSE(form->popup_AddAllPapers->isVisible());
}

TEST_F(PortfolioCommandsTest, MaintenanceFromTheWindow) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100), ListEntry(test::kTeva, 1, 100), ListEntry(test::kTeva, 1, 50)});
    auto form = Open();
    form->TransparentButton1Click();
    // The two messages are the records read and the records kept. The second record repeats the
    // first in number and amount, while the third has another amount.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"3", "2"}));
    form->TransparentButton2Click();
    // Three records show that the split works on the shown list "A" and not on the shortened copy
    // "A_" made just before.
    EXPECT_EQ(ReadWatchList("A_1").size(), 3u);  // "טבע" begins with ט
    // The last line names no security and is left out, so three typed lines give a list of two.
    form->CreatePortfolioRichEdit->setPlainText(QString::fromStdString("AAPL\n" + std::to_string(test::kLeumi) + "\nזבל"));
    form->CreatePortfolioNameEdit->setText("typed");
    form->CreatePortfolioButClick();
    EXPECT_EQ(ReadWatchList("typed").size(), 2u);
    EXPECT_EQ(Messages().back(), "התיק החדש נוצר, יש לצאת ממסך התיק האישי ולהפעילו מחדש");
    // The conversion asks first; No converts nothing.
    folder_.write("Wlist/Portfolio/A", std::string(126, '\0'));
    const std::string a = ListBytes("A");
    form->MsgLabelClick();
    EXPECT_EQ(ListBytes("A"), a);
}

}  // namespace
}  // namespace kvt
