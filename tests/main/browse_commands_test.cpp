// The browse panel's commands: a row's chart by the chart mode, MWD's questions
// and templates, the automatic advance, the panel toggle, and the price grid's
// colours and alignment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "chart/graph_form.h"
#include "main/browse_rows.h"
#include "platform/sys/number_format.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"
#include "tests/main/browse_fixture.h"

namespace kvt {
namespace {

using namespace test;

// Blue is in the high byte and red in the low one, so 0x0000FF is red.
constexpr TColor kGreen = 0x008000, kRed = 0x0000FF, kLime = 0x00FF00, kWhite = 0xFFFFFF, kBlack = 0;

class BrowseCommandsTest : public BrowseTest {
protected:
    // The base class must run first, because it provides the form used here. Setting the text and
    // calling the click handler picks a group as a user would, and the tests need its rows in the
    // grid.
    void SetUp() override {
        BrowseTest::SetUp();
        form->SetBrowseCategory("GENERAL");
        form->PassingComboBox->hidePopup();
        form->PassingComboBox->setEditText(QString::fromUtf8("מניות ת\"א 35"));
        form->PassingComboBoxClick();
    }
    // Looks the row up by the security's number, so the tests do not depend on the order in which
    // the group lists its members.
    int RowOf(std::int32_t number) const { return RowWith(*form->OOList, kBrowseNumber, std::to_string(number)); }
    // The numbers of the open chart windows (creation order), once closed ones are gone.
    std::vector<std::int32_t> Charts() const {
        // A closed child window is deleted later, by an event. Without handing out those events
        // here, a chart just closed could still be in the list.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<std::int32_t> out;
        // Creation order does not change when another window becomes active, so the expected lists
        // are stable. Children that are not charts, such as the portfolio window, fail the cast
        // and are left out.
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* chart = dynamic_cast<TGraphForm*>(child->widget())) out.push_back(+chart->Security.Number);
        return out;
    }
    // A child window without an identifier, as the portfolio window is.
    QMdiSubWindow* OpenPortfolioWindow() {
        // A bare widget is enough, since it only has to be a child that is not a chart. The window
        // returned belongs to the main window's area, and the caller must not delete it.
        QMdiSubWindow* sub = form->mdiArea()->addSubWindow(new QWidget);
        sub->show();
        return sub;
    }
};

TEST_F(BrowseCommandsTest, RowOpensByTheChartMode) {
    struct Case {
        int mode;
        bool portfolioFirst;         // a portfolio window is the last child
        std::vector<std::int32_t> before;
        std::vector<std::int32_t> after;
    };
    // In the last case Leumi is created before Elbit, yet Leumi is the one replaced, leaving Elbit
    // and then Poalim. Child order is therefore not the order of creation.
    const Case cases[] = {
        {0, false, {kLeumi}, {kLeumi, kPoalim}},              // a new window
        {1, false, {kLeumi}, {kPoalim}},                      // replaces the chart
        {3, false, {kLeumi}, {kPoalim}},                      // the same, room for an oscillator
        {1, true, {kLeumi}, {kLeumi, kPoalim}},               // the portfolio window stays, nothing closes
        {1, false, {kLeumi, kElbit}, {kElbit, kPoalim}},      // the last in child order goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // All cases share one form, so charts and other children left by the case before are
        // closed first.
        form->M_Windows_CloseClick();
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList()) child->close();
        QMdiSubWindow* portfolio = c.portfolioFirst ? OpenPortfolioWindow() : nullptr;
        // Mode 0 opens a window for each chart. In a replacing mode the second chart of a case's
        // starting set would push out the first.
        form->PassingChartModeCombo->setCurrentIndex(0);
        for (const std::int32_t number : c.before) form->OpenChart(number, 0, 0);
        ASSERT_EQ(Charts(), c.before);
        form->PassingChartModeCombo->setCurrentIndex(c.mode);
        // The double-click handler takes the row first and then the column, while OOListClickCell
        // below takes the column first. Both are plain numbers, so swapped arguments would still
        // compile.
        form->OOListDblClickCell(RowOf(kPoalim), kBrowseChange);
        EXPECT_EQ(Charts(), c.after);
        if (portfolio) {
            EXPECT_TRUE(form->mdiArea()->subWindowList().contains(portfolio));
            portfolio->close();
        }
    }
    // The header row opens nothing; a click on the name or the price opens the row.
    form->M_Windows_CloseClick();
    form->PassingChartModeCombo->setCurrentIndex(1);
    form->OpenChart(kPoalim, 0, 0);
    // Row 0 holds the headings. The chart opened before must stay, even though the mode is the
    // replacing one.
    form->OOListDblClickCell(0, kBrowseName);
    EXPECT_EQ(Charts(), std::vector<std::int32_t>{kPoalim});
    form->OOListClickCell(kBrowseLast, RowOf(kElbit));
    EXPECT_EQ(Charts(), std::vector<std::int32_t>{kElbit});
    EXPECT_EQ(SelectedSecurity, kElbit);
    // A single click opens a chart only from certain columns. On the change column it does
    // nothing, so Elbit stays.
    form->OOListClickCell(kBrowseChange, RowOf(kLeumi));
    EXPECT_EQ(Charts(), std::vector<std::int32_t>{kElbit});
}

TEST_F(BrowseCommandsTest, MwdAsksForThreeChartsWithTheirTemplates) {
    form->OpenChart(kElbit, 0, 0);
    // The answers are used in the order in which the questions come. Yes, No, Yes opens the daily
    // and the monthly chart, so Leumi appears twice below, and the fourth answer decides how the
    // two are arranged.
    script.answerButton(MsgButton::Yes);  // daily
    script.answerButton(MsgButton::No);   // weekly
    script.answerButton(MsgButton::Yes);  // monthly
    script.answerButton(MsgButton::No);   // vertically
    form->PassingChartModeCombo->setCurrentIndex(2);
    form->OOListDblClickCell(RowOf(kLeumi), kBrowseName);
    std::vector<std::string> asked;
    for (const DialogCall& call : script.calls) asked.push_back(call.text);
    EXPECT_EQ(asked, (std::vector<std::string>{"פתיחת הגרף היומי", "פתיחת הגרף השבועי", "פתיחת הגרף החודשי",
                                               "סידור הגרפים באופן אופקי על המסך"}));
    EXPECT_EQ(Charts(), (std::vector<std::int32_t>{kLeumi, kLeumi}));  // the earlier chart closed
    // The name left over is that of the template for long-range analysis, the monthly chart having
    // been the last one opened.
    EXPECT_EQ(ChartTemplateName, "ניתוח טווח ארוך");
    // The unary plus makes a plain integer of the field, so the check holds no reference to the
    // field itself and prints a number even if the type is a small one.
    EXPECT_EQ(+Settings.OpenChartMode, 2);
    EXPECT_EQ(+Settings.ChartSizePreset, 4);
    // A number the table lacks: the questions, and nothing opens.
    script.calls.clear();
    // Puts an unknown number into a real row. The four questions are still asked, and the two
    // Leumi charts are closed although nothing takes their place.
    form->OOList->SetCells(kBrowseNumber, RowOf(kPoalim), "99999");
    form->OOListDblClickCell(RowWith(*form->OOList, kBrowseNumber, "99999"), kBrowseName);
    EXPECT_EQ(script.calls.size(), 4u);
    EXPECT_TRUE(Charts().empty());
}

TEST_F(BrowseCommandsTest, PlayStartsTheAdvanceAndRefusesNoSeconds) {
    form->PassignAutoChangeEdit->setText("7");
    form->PassignAutoChangeEditClick();  // a click into the edit clears it
    EXPECT_EQ(form->PassignAutoChangeEdit->text(), "");
    // An empty edit gets the default of 10 seconds, written back into it, and the timer's interval
    // is 10 × 1000 = 10000 milliseconds.
    form->PassingPlayButClick();
    EXPECT_EQ(form->PassignAutoChangeEdit->text(), "10");
    EXPECT_TRUE(form->VelcartaPlus_Timer.isActive());
    EXPECT_EQ(form->VelcartaPlus_Timer.interval(), 10000);
    EXPECT_TRUE(form->PassingPlayBut->Down());
    EXPECT_FALSE(form->PassingPauseBut->Down());
    form->PassingPauseButClick();
    EXPECT_FALSE(form->VelcartaPlus_Timer.isActive());
    EXPECT_TRUE(form->PassingPauseBut->Down());
    // Zero is refused with a message before the timer starts.
    form->PassignAutoChangeEdit->setText("0");
    form->PassingPlayButClick();
    EXPECT_FALSE(form->VelcartaPlus_Timer.isActive());
    EXPECT_EQ(script.messages(), std::vector<std::string>{"יש להזין מספר שניות של 1 לפחות"});
    form->PassignAutoChangeEdit->setText("x");
    // Text that is not a number raises the conversion error instead of a message. The timer must
    // still be off afterwards, so the text is converted before the timer is started.
    EXPECT_THROW(form->PassingPlayButClick(), ConvertError);
    EXPECT_FALSE(form->VelcartaPlus_Timer.isActive());
}

TEST_F(BrowseCommandsTest, TicksOpenRowAfterRowFromTheFirst) {
    form->PassingChartModeCombo->setCurrentIndex(1);
    form->PassignAutoChangeEdit->setText("3");
    form->PassingPlayButClick();
    // Row 1 is the first security, below the headings. Its number is read from the grid because
    // the order of the rows is not fixed here.
    const std::string first = form->OOList->Cells(kBrowseNumber, 1);
    form->VelcartaPlus_TimerTimer();
    EXPECT_EQ(Charts(), std::vector<std::int32_t>{std::stoi(first)});
    EXPECT_EQ(form->OOList->Row(), 1);
    // The cursor names the row to open next: after row 1 was opened it stands at 2.
    EXPECT_EQ(form->BrowseCursor, 2);
    EXPECT_TRUE(form->VelcartaPlus_Timer.isActive());  // it went on after the open
    // At the end of the grid the ticks do nothing.
    form->BrowseCursor = form->OOList->RowCount();
    form->VelcartaPlus_TimerTimer();
    EXPECT_EQ(Charts().size(), 1u);
    EXPECT_TRUE(form->VelcartaPlus_Timer.isActive());
    form->PassingPauseButClick();
}

TEST_F(BrowseCommandsTest, PanelToggle) {
    form->PassingModeButClick();
    EXPECT_TRUE(form->PassingModePanel->isHidden());
    EXPECT_FALSE(form->PassingModeBut->Down());
    // Set by hand to show that opening the panel clears it. A mark left over from an earlier fill
    // would otherwise stay on.
    BrowseGridBusy = 1;
    form->PassingModeButClick();
    EXPECT_FALSE(form->PassingModePanel->isHidden());
    EXPECT_TRUE(form->PassingModeBut->Down());
    // Opening the panel puts the prompt to choose a group into the box in place of the group
    // picked in SetUp.
    EXPECT_EQ(form->PassingComboBox->currentText().toStdString(), "בחר קבוצת ניירות");
    EXPECT_EQ(BrowseGridBusy, 0);
}

TEST(BrowseLook, ColoursOfTheCells) {
    // name, number, last, change, open, high, low, ..., down (12), up (13)
    const auto row = [](const char* change, const char* down, const char* up) {
        // Columns that are not filled stay empty strings, so a case depends only on the values
        // named here.
        std::vector<std::string> r(kBrowseColumns);
        r[kBrowseName] = "x";
        // The last price is 100, between a low of 97 and a high of 102. The levels in the cases
        // are placed around these three numbers.
        r[kBrowseLast] = "100.00";
        r[kBrowseChange] = change;
        r[kBrowseHigh] = "102.00";
        r[kBrowseLow] = "97.00";
        r[kBrowseDown] = down;
        r[kBrowseUp] = up;
        return r;
    };
    struct Case {
        const char* what;
        std::vector<std::string> cells;
        int col;
        // An empty optional means that the look sets no colour of its own for the cell.
        std::optional<TColor> background, text;
        bool bold;
    };
    // Change is red below zero and green above it, and bold only beyond 1 percent point: 1.00 is
    // plain, 1.50 bold. A level equal to the price gets the strong colour. A down level of 98 lies
    // between the low of 97 and the price and gets the pale one, while 90 is under the low and
    // gets none. Up levels mirror this: 101 is within the high of 102, 110 is not.
    const Case cases[] = {
        {"change -0.5", row("-0.50", "", ""), kBrowseChange, {}, kRed, false},
        {"change -1.5", row("-1.50", "", ""), kBrowseChange, {}, kRed, true},
        {"change 1", row("1.00", "", ""), kBrowseChange, {}, kGreen, false},
        {"change 1.5", row("1.50", "", ""), kBrowseChange, {}, kGreen, true},
        {"change 0", row("0.00", "", ""), kBrowseChange, {}, {}, false},
        {"down at the price", row("0", "100.00", ""), kBrowseDown, kRed, kWhite, true},
        {"down above the low", row("0", "98.00", ""), kBrowseDown, 0xDEE6FE, kBlack, false},
        {"down below the low", row("0", "90.00", ""), kBrowseDown, {}, {}, false},
        {"no down level", row("0", "", ""), kBrowseDown, {}, {}, false},
        {"up at the price", row("0", "", "100.00"), kBrowseUp, kLime, kBlack, true},
        {"up under the high", row("0", "", "101.00"), kBrowseUp, 0xD9FFD9, kBlack, false},
        {"up above the high", row("0", "", "110.00"), kBrowseUp, {}, {}, false},
        {"name", row("0", "", ""), kBrowseName, {}, kBlack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GridCellLook look = BrowseCellLook(c.cells, c.col);
        EXPECT_EQ(look.Background, c.background);
        EXPECT_EQ(look.Text, c.text);
        EXPECT_EQ(look.Bold, c.bold);
    }
    // The name column also sets its own font size, which the table above does not cover.
    EXPECT_EQ(BrowseCellLook(row("0", "", ""), kBrowseName).PointSize, 9);
}

TEST(BrowseLook, AlignmentOfTheCells) {
    // Only the name column looks at its text: a Hebrew name goes right, while a Latin one, an
    // empty one and one that starts with a digit go left, even if Hebrew follows the digit. The
    // other columns tested go right, with or without text.
    const struct {
        int col;
        const char* text;
        bool right;
    } cases[] = {
        {kBrowseName, "בנק לאומי", true}, {kBrowseName, "AAPL", false}, {kBrowseName, "", false},
        {kBrowseName, "5 שנים", false},   {kBrowseLast, "100.00", true}, {kBrowseUp, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BrowseCellRightAligned(c.col, c.text), c.right);
    }
}

}  // namespace
}  // namespace kvt
