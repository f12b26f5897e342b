/*
 * Drives the options window through its handlers and widgets over a demo data folder, and checks
 * what lands in its grids, labels, saved files and the shared option globals. The handlers pass
 * their results through those globals, such as OptionTable, SelectedOptionCode, SimulatedPosition
 * and PersonalPortfolio, so a test often sets one, or queues a dialog's answer, just before the
 * call that reads it. Grid row 0 holds the titles and chain row r stands for OptionTable[r], which
 * is why table loops start at 1. The fixture builds a new window for a test and clears the hooks
 * afterwards; files a test leaves in the data folder are mostly removed by the test itself.
 */
#include "options/maof_sys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QScrollBar>
#include <memory>

#include "database/open_charts.h"
#include "database/strategy_chart.h"
#include "database/typed_numbers.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "options/maof_hooks.h"
#include "options/maof_state.h"
#include "options/option_table.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "tests/options/options_test_env.h"
#include "tests/support/keyboard.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// Owns the data scope, the window and the scripted dialogs. A test reaches the window through
// `form` and calls its handlers directly, which runs them at once without going through the event
// loop.
class MaofSysTest : public testing::Test {
protected:
    // The data scope comes first because the window is built over the folder and the date it sets.
    // Running the events after show() lets the window lay itself out, so visibility, scroll and
    // picture checks have real sizes to work with.
    void SetUp() override {
        data_ = std::make_unique<test::OptionsDataScope>(test::DemoChainFolder().path(), fixtures::DemoLastDay());
        form = std::make_unique<TMaofSys>();
        form->resize(1280, 820);
        form->show();
        QApplication::processEvents();
    }
    // The window goes before the data scope, so whatever it does on closing still finds the demo
    // folder. The hooks are emptied because tests put lambdas there that hold references to their
    // own local variables, which are gone by now.
    void TearDown() override {
        form->close();
        form.reset();
        MaofHooks = MaofSysHooks{};
        data_.reset();
    }
    // The events are run after the switch so that the page's show and layout work is done before
    // the caller reads its widgets.
    void ShowPage(QWidget* page) {
        form->PageControl->setCurrentWidget(page);
        QApplication::processEvents();
    }
    // Pixels of a colour in an image.
    static int CountColour(const QImage& image, QRgb rgb) {
        // Both sides are masked to their low 24 bits, so alpha plays no part: a pixel 0xFFF8AA18
        // and a wanted 0x00F8AA18 count as the same colour.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++n;
        return n;
    }

    // Declared before the window so that it is destroyed after it, as members go in reverse order,
    // even where TearDown has not reset them.
    std::unique_ptr<test::OptionsDataScope> data_;
    std::unique_ptr<TMaofSys> form;
    // Answers are queued before the handler that asks, and are used up in order. A question with
    // no answer waiting counts as cancelled, which the payoff test relies on. The messages shown
    // add up over the test, so checks look at the last one or at the growth in their number.
    DialogScript dialogs;
};

TEST_F(MaofSysTest, OpensOnTheIndexMarketWithAPricedChain) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velcarta מעו\"ף - אופציות על מדד תל אביב 35"));
    // An assertion and not an expectation, since the rest of the test indexes rows of the table
    // and would mean nothing on an empty chain.
    ASSERT_GT(OptionCount, 20);
    EXPECT_EQ(OptionTableReady, 1);
    EXPECT_GT(Underlying, 500);
    EXPECT_EQ(form->StrGrid->RowCount(), OptionCount + 1);
    EXPECT_EQ(form->StrGrid->Cells(0, 0), "Code");
    EXPECT_EQ(form->StrGrid->Cells(24, 0), "גלום");
    // Counts the options whose volatility was really checked. Rows with a model value of 1 or
    // less, or without a last price, are passed over; the count must exceed half the chain, or the
    // range checks could succeed by skipping nearly everything.
    int priced = 0;
    for (int row = 1; row <= OptionCount; ++row) {
        const OptionEntry& e = OptionTable[static_cast<std::size_t>(row)];
        // The unary plus turns the record's field into a plain number before it is handed on.
        EXPECT_EQ(form->StrGrid->Cells(0, row), std::to_string(+e.Number));
        EXPECT_EQ(e.Repriced, 0);
        if (e.ModelValue > 1 && e.Last > 0) {
            ++priced;
            // The demo prices follow a smile around 17 %.
            EXPECT_GT(e.ImpliedVol, 0.10) << row;
            EXPECT_LT(e.ImpliedVol, 0.40) << row;
        }
    }
    EXPECT_GT(priced, OptionCount / 2);
    test::SaveShot(form->grab().toImage(), "chain.png");
}

TEST_F(MaofSysTest, BullSpreadFromTheCatalogueShowsItsPayoff) {
    ShowPage(form->StrategiesPage);
    form->Str_M_But[1]->click();
    ASSERT_EQ(form->MainListBox->count(), 2);
    EXPECT_EQ(form->MainListBox->item(0)->text(), QStringLiteral("מרווח עולה - רכש"));
    form->MainListBox->setCurrentRow(0);
    form->MainListBoxClick();
    EXPECT_EQ(form->StMemo->toPlainText(), QStringLiteral("1 LONG  CALL X\n1 SHORT CALL X + 10"));
    EXPECT_EQ(form->InsuranceLabel->text(), QStringLiteral("בטחונות מוגבלים - הפסד מוגבל"));
    form->ShowFieldsButClick();
    ASSERT_GT(StrategyCount, 5);
    EXPECT_EQ(form->StrGridS->RowCount(), StrategyCount + 1);
    // rfind with start position 0 can match at the very beginning and nowhere else, so a result of
    // 0 means the text starts with this prefix.
    EXPECT_EQ(form->StrGridS->Cells(0, 1).rfind("BULL SPREAD CALL ", 0), 0u);
    // A row from the middle of the list: with 11 strategies it is 11 / 2 + 1 = 6. The 1 steps over
    // the title row, and the count checked above keeps the result inside the grid.
    const int row = StrategyCount / 2 + 1;
    form->StrGridSDblClickCell(0, row);
    QApplication::processEvents();
    EXPECT_EQ(LegCountOf(SimulatedPosition), 2);
    EXPECT_TRUE(form->Chart1Panel->isVisible());
    const QImage chart = form->PayoffPicture();
    // The curves are recognised by their colours. Asking for more than 50 pixels tells a drawn
    // line from a few stray points.
    EXPECT_GT(CountColour(chart, qRgb(0xF8, 0xAA, 0x18)), 50);  // the value curve
    EXPECT_GT(CountColour(chart, qRgb(255, 255, 255)), 50);    // the profit curve
    // A bull spread's profit is capped on both sides: the extremes differ by the
    // spread's width (10 points x 100) less nothing else.
    EXPECT_NEAR(+SimulatedPosition.MaxValue - +SimulatedPosition.MinValue, 1000, 1e-6);
    test::SaveShot(form->grab().toImage(), "bull-spread.png");
}

TEST_F(MaofSysTest, MarketStatusPageDrawsItsSixCharts) {
    ShowPage(form->MarketStatusTab);
    EXPECT_FALSE(form->LowerPanel->isVisible());
    // Must hold before the next lines, which read Series[0].
    ASSERT_FALSE(form->ChartData[1].Series.empty());
    EXPECT_GT(form->ChartData[1].Series[0].Points.size(), 100u);
    EXPECT_EQ(form->ChartData[1].Title.rfind("Ta25: ", 0), 0u);
    EXPECT_GT(form->ChartData[2].Series[0].Points.size(), 100u);
    EXPECT_GT(form->ChartData[4].Series[0].Points.size(), 3u);
    EXPECT_GT(form->ChartData[5].Series[0].Points.size(), 3u);
    // Chart is indexed from 1 to 6. Charts 3 and 6 have no check of their data above, so for them
    // this is the sole proof that something was drawn.
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(form->Chart[static_cast<std::size_t>(n)]->pixmap().isNull()) << n;
    test::SaveShot(form->grab().toImage(), "market-status.png");
}

TEST_F(MaofSysTest, DollarMarketAndBack) {
    form->Button1Click();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velcarta מעו\"ף - אופציות על שקל-דולר"));
    EXPECT_EQ(OptionMarket, kDollarMarket);
    ASSERT_GT(OptionCount, 0);
    EXPECT_GT(Underlying, 2000);  // the rate x 1000
    for (int i = 1; i <= OptionCount; ++i) EXPECT_EQ(OptionTable[static_cast<std::size_t>(i)].Strike % 100, 0);
    // The same two boxes serve both markets: here they show ForeignRate and DollarVolatility,
    // while on the index market the rate box shows InterestRate and the volatility box ends in a
    // percent sign.
    EXPECT_EQ(form->RateEdit->text().toStdString(), FloatToStr(ForeignRate));
    EXPECT_EQ(form->StiyaEdit->text().toStdString(), FloatToStr(DollarVolatility));
    // The strategies of the dollar market are built at strikes every 100 around the rate.
    form->Str_M2_ButClick();
    form->MainListBox->setCurrentRow(0);  // the long straddle
    form->MainListBoxClick();
    // The month is taken from the first option in the table, so at least one option exists for it.
    // A fixed month name could be missing from the demo chain and would then build no strategies.
    form->ST_MonthCombo->setCurrentIndex(form->ST_MonthCombo->findText(QString::fromStdString(OptionTable[1].MonthCode)));
    form->ShowFieldsButClick();
    EXPECT_GT(StrategyCount, 0);
    form->Ta25ButClick();
    EXPECT_EQ(OptionMarket, kIndexMarket);
}

TEST_F(MaofSysTest, MarketControlsRepriceTheChain) {
    // The values in force are copied first because the buttons overwrite these globals.
    const double volatility = IndexVolatility;
    const double model = OptionTable[1].ModelValue;
    form->StiyaPlusButClick();
    EXPECT_EQ(IndexVolatility, volatility + 0.5);
    EXPECT_EQ(form->StiyaEdit->text().toStdString(), FloatToStr(volatility + 0.5) + "%");
    // An option's model value grows with volatility, so a rise here shows that the chain was
    // priced again and not just that the box changed.
    EXPECT_GT(OptionTable[1].ModelValue, model);
    EXPECT_EQ(form->StrGrid->Cells(9, 1), FormatNumber("%.0f", OptionTable[1].ModelValue));
    EXPECT_EQ(ForceReprice, 0);  // cleared by the grid
    // The market's volatility stops at 0.5.
    IndexVolatility = 0.7;
    // The first press would give 0.7 - 0.5 = 0.2 and is held at 0.5; the second shows that the
    // floor holds when the value already stands on it.
    form->StiyaMinusButClick();
    form->StiyaMinusButClick();
    EXPECT_EQ(IndexVolatility, 0.5);
    const double rate = InterestRate;
    form->RatePlusButClick();
    // A step of 0.1 has no exact binary form, so the comparison allows a few units of rounding.
    // The volatility's step of 0.5 is exact and is compared with plain equality.
    EXPECT_DOUBLE_EQ(InterestRate, rate + 0.1);
    EXPECT_EQ(form->RateEdit->text().toStdString(), FloatToStr(rate + 0.1));
    form->Days250CB->setChecked(true);
    EXPECT_EQ(Days250, 1);
    form->GalumCB->setChecked(false);
    EXPECT_EQ(UseImpliedIndex, 0);
}

TEST_F(MaofSysTest, RefreshRedrawsOnlyTheVisiblePage) {
    // The window stands on the chain page, so the refresh clears that page's stale flag and leaves
    // the other three set: their pages have not been redrawn yet.
    form->UpdateGridTimerTimer();
    EXPECT_EQ(OptionsStale, 0);
    EXPECT_EQ(StrategiesStale, 1);
    EXPECT_EQ(PersonalStale, 1);
    EXPECT_EQ(MarketStatusStale, 1);
    EXPECT_FALSE(form->LastUpdateLabel->text().isEmpty());
    // A re-priced option is rewritten in its row; the others stay.
    OptionTable[2].Last = 12345;
    // The flag is what marks the row for rewriting. The grid clears it once the row is written, so
    // the next refresh does not rewrite the row for the same change.
    OptionTable[2].Repriced = 1;
    form->UpdateGridTimerTimer();
    EXPECT_EQ(form->StrGrid->Cells(4, 2), "12345");
    EXPECT_EQ(OptionTable[2].Repriced, 0);
    // The ticker's entry point does nothing while the window is not open.
    OptionsWindowOpen = 0;
    OptionTable[3].Last = 777;
    RefreshOptionsFromTicker();
    EXPECT_NE(form->StrGrid->Cells(4, 3), "777");
    OptionsWindowOpen = 1;
    // Forces the whole chain to be priced again, because row 3 was changed without its Repriced
    // flag. The check then compares with what the table holds after the call and not with 777,
    // since pricing may have replaced the value.
    ForceReprice = 1;
    RefreshOptionsFromTicker();
    EXPECT_EQ(form->StrGrid->Cells(4, 3), FloatToStr(OptionTable[3].Last));
    // The flag is a global and would outlive this test's window, so it is put back.
    OptionsWindowOpen = 0;
}

TEST_F(MaofSysTest, ColumnExplanationsAndRowCommands) {
    EXPECT_EQ(TMaofSys::ExplainColumn("IV"), "Black & Scholes סטיית התקן הגלומה על פי מודל");
    EXPECT_EQ(TMaofSys::ExplainColumn("Perf."), "תשואה בנייר הנוכחי");
    // A title without an explanation gives an empty text and not an error.
    EXPECT_EQ(TMaofSys::ExplainColumn("nothing"), "");
    // Row 0 is the title row, so a right click there explains the column, here number 11, and does
    // not open the option's menu.
    form->StrGridRightClickCell(11, 0);
    EXPECT_EQ(form->HintPopUpDetails->text(), QStringLiteral("Black & Scholes סטיית התקן הגלומה על פי מודל"));
    form->HintPopUp->hide();
    // Selecting a row stores its code in SelectedOptionCode, which the menu commands below read.
    // The menu captions are rebuilt from columns 1 to 3 of the same row, and a left and a right
    // click word them slightly differently.
    form->StrGridClickCell(0, 3);
    EXPECT_EQ(SelectedOptionCode, form->StrGrid->Cells(0, 3));
    const std::string option = form->StrGrid->Cells(1, 3) + " " + form->StrGrid->Cells(2, 3) + " " + form->StrGrid->Cells(3, 3);
    EXPECT_EQ(form->PU_Opt_L->text().toStdString(), "ציור גרף - קנייה - " + option);
    EXPECT_EQ(form->PU_Opt_S->text().toStdString(), "ציור גרף - כתיבה - " + option);
    form->StrGridRightClickCell(5, 3);
    EXPECT_EQ(form->PU_Opt_L->text().toStdString(), "ציור גרף קנייה - " + option);
    form->PU_Opt->hide();

    std::vector<std::pair<std::int32_t, std::int32_t>> charts;
    // The hooks record their calls in place of opening other windows. They capture locals by
    // reference, so they must not be called once this test has returned.
    MaofHooks.OpenChart = [&](std::int32_t n, std::int32_t m) { charts.emplace_back(n, m); };
    std::vector<std::int32_t> quotes;
    MaofHooks.ShowInRealTime = [&](const SecurityRecord& s) { quotes.push_back(+s.Number); };
    const std::int32_t number = std::stoi(SelectedOptionCode);
    form->PU_OPT_ChartClick();
    dialogs.answerText("abc");  // not a whole number: 5 minutes
    form->PU_OPT_InDayChartClick();
    dialogs.answerText("15");
    form->PU_OPT_InDayChartClick();
    // The second number is the minutes of a bar: the plain chart passes 0, the unreadable answer
    // falls back to 5 and the last passes the 15 that was typed.
    EXPECT_EQ(charts, (std::vector<std::pair<std::int32_t, std::int32_t>>{{number, 0}, {number, 5}, {number, 15}}));
    form->PU_OPT_RealTimeClick();
    SelectedOptionCode = "0";
    form->PU_OPT_RealTimeClick();
    // One entry after two calls: the code "0" names no option, so the second call never reached
    // the hook.
    EXPECT_EQ(quotes, std::vector<std::int32_t>{number});

    // The double click simulates the row's option, one long unit, with its days.
    form->StrGridDblClickCell(0, 3);
    EXPECT_EQ(LegCountOf(SimulatedPosition), 1);
    EXPECT_EQ(+SimulatedPosition.Legs[0].Side, kLongSide);
    EXPECT_EQ(form->BS_T_Edit->text().toStdString(), std::to_string(OptionTable[3].DaysToExpiry));
    // Moves the selection to row 4 so that the menu command is seen to use SelectedOptionCode and
    // not the row of the earlier double click. The leg's TableIndex is then 4, as grid rows and
    // table entries share their numbers.
    SelectedOptionCode = form->StrGrid->Cells(0, 4);
    form->PU_Opt_SClick();
    EXPECT_EQ(+SimulatedPosition.Legs[0].Side, kShortSide);
    EXPECT_EQ(+SimulatedPosition.Legs[0].TableIndex, 4);
}

TEST_F(MaofSysTest, ExpectationsRoundTheUnderlyingToAStrike) {
    // 1835 lies halfway between two strikes and goes up to 1840, shown in the middle label with
    // 1830 and 1850 on its sides. The 1834.4 set further down is nearer to 1830, so the middle
    // label moves there.
    Underlying = 1835;
    form->UpdateExpectations();
    EXPECT_EQ(form->Exp_Couple_Label[1]->text(), QStringLiteral("1830"));
    EXPECT_EQ(form->Exp_Couple_Label[2]->text(), QStringLiteral("1840"));
    EXPECT_EQ(form->Exp_Couple_Label[3]->text(), QStringLiteral("1850"));
    Underlying = 1834.4;
    form->UpdateExpectations();
    EXPECT_EQ(form->Exp_Couple_Label[2]->text(), QStringLiteral("1830"));
    // The call and put of a strike of the first month show their volatilities.
    const OptionEntry& first = OptionTable[1];
    Underlying = first.Strike;
    form->UpdateExpectations();
    const int call = FindOption(first.MonthCode, "C", first.Strike);
    // The result is used as an index just below. Table entries start at 1, so anything not above 0
    // is no option.
    ASSERT_GT(call, 0);
    EXPECT_EQ(form->Exp_IVCall_Label[2]->text().toStdString(),
              FormatNumber("%f", OptionTable[static_cast<std::size_t>(call)].ImpliedVol * 100));
    EXPECT_FALSE(form->Exp_OpenNear_Label->text().isEmpty());
}

TEST_F(MaofSysTest, OutlookButtonsToggleTheCatalogue) {
    form->Str_M3_ButClick();
    EXPECT_EQ(MarketOutlook, 3);
    EXPECT_EQ(form->MainListBox->count(), 5);
    EXPECT_TRUE(form->Str_M_But[3]->isChecked());
    form->Str_M2_ButClick();
    EXPECT_FALSE(form->Str_M_But[3]->isChecked());
    EXPECT_EQ(form->MainListBox->count(), 4);
    form->Str_M2_ButClick();  // the same outlook again clears the list
    EXPECT_EQ(MarketOutlook, 0);
    EXPECT_EQ(form->MainListBox->count(), 0);
    // The crossed captions: "+" adds 10, "-" takes 10.
    form->ST_SpreadMinusClick();
    // The box starts at 10: one press gives 10 + 10 = 20, and the two presses that follow give 20
    // - 10 - 10 = 0.
    EXPECT_EQ(form->ST_SpreadEdit->text(), QStringLiteral("20"));
    form->ST_SpreadPlusClick();
    form->ST_SpreadPlusClick();
    EXPECT_EQ(form->ST_SpreadEdit->text(), QStringLiteral("0"));
    // A month without options builds nothing.
    form->Str_M1_ButClick();
    form->MainListBox->setCurrentRow(0);
    form->MainListBoxClick();
    // Relies on the demo chain having no July options. findText gives -1 for a text that is not in
    // the list, which leaves the box with no month chosen; the outcome is the same empty result.
    form->ST_MonthCombo->setCurrentIndex(form->ST_MonthCombo->findText("Jul"));
    form->ShowFieldsButClick();
    EXPECT_EQ(StrategyCount, 0);
    // The one row left is the titles, so rows of an earlier build do not stay behind.
    EXPECT_EQ(form->StrGridS->RowCount(), 1);
}

TEST_F(MaofSysTest, PatternEditorRunsSavesAndLoads) {
    // The button is checked by hand because calling the handler directly, unlike a click, does not
    // change the button's state.
    form->Pattern_But->setChecked(true);
    form->Pattern_ButClick();
    EXPECT_FALSE(form->Strategy_panel->isHidden());
    const std::int32_t base = OptionTable[1].Strike;
    form->Strategy_index_edit->setText(QString::number(base));
    // The pattern is one long call at the base strike and two short calls 10 above it. In the side
    // box entry 0 is Long and entry 1 is Short, as the loaded text shows later. Strikes are typed
    // as plain levels next to the base they belong to.
    form->Strategy_U[1]->setText("1");
    form->Strategy_LS[1]->setCurrentIndex(0);
    form->Strategy_CP[1]->setCurrentIndex(0);
    form->Strategy_S[1]->setText(QString::number(base));
    form->Strategy_U[2]->setText("2");
    form->Strategy_LS[2]->setCurrentIndex(1);
    form->Strategy_CP[2]->setCurrentIndex(0);
    form->Strategy_S[2]->setText(QString::number(base + 10));
    form->Strategy_U[3]->setText("0");  // no units: skipped
    for (int n = 4; n <= 10; ++n) form->Strategy_U[static_cast<std::size_t>(n)]->clear();
    form->Strategy_Edit->setText(QStringLiteral("מרווח"));
    form->ST_MonthCombo->setCurrentIndex(form->ST_MonthCombo->findText(QString::fromStdString(OptionTable[1].MonthCode)));
    form->Strategy_ButClick();
    // Ten rows are on the form but two count as legs: row 3 has zero units and rows 4 to 10 are
    // empty.
    EXPECT_EQ(+CurrentTemplate.LegCount, 2);
    EXPECT_EQ(TemplatePrefix, "מרווח ");
    EXPECT_GT(StrategyCount, 0);
    EXPECT_TRUE(form->Strategy_Save_But->isEnabled());

    form->Strategy_Save_ButClick();
    EXPECT_EQ(dialogs.messages().back(), "מרווח נשמר");
    // The file's exact size is part of the check, so a change in the layout of the saved record
    // shows up here.
    EXPECT_EQ(FileSize(PatternFolder() + "מרווח"), 81);
    // A name with a path in it is refused, as it would put the file outside the pattern folder.
    form->Strategy_Edit->setText(QStringLiteral("../x"));
    form->Strategy_Save_ButClick();
    EXPECT_EQ(dialogs.messages().back(), "שם קובץ לא חוקי");

    // The fields are filled with 9 first, so the 2 and the 0 found after loading must have come
    // from the file and not from what was typed earlier.
    for (int n = 1; n <= 10; ++n) form->Strategy_U[static_cast<std::size_t>(n)]->setText("9");
    dialogs.answerText(PatternFolder() + "מרווח");
    form->Strategy_Load_ButClick();
    EXPECT_EQ(form->Strategy_U[2]->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Strategy_LS[2]->currentText(), QStringLiteral("Short"));
    EXPECT_EQ(form->Strategy_S[2]->text(), QString::number(base + 10));
    EXPECT_EQ(form->Strategy_U[3]->text(), QStringLiteral("0"));

    // An empty base says so and builds nothing.
    StrategyCount = 7;
    // The 7 is a marker that no build has produced: finding it afterwards shows that the handler
    // stopped at the empty base before it touched the strategies already there.
    form->Strategy_index_edit->clear();
    form->Strategy_ButClick();
    EXPECT_EQ(dialogs.messages().back(), "יש להזין את ערך מדד הבסיס");
    EXPECT_EQ(StrategyCount, 7);
}

TEST_F(MaofSysTest, PersonalPortfolioAddEditDuplicateAndDelete) {
    SelectedOptionCode = form->StrGrid->Cells(0, 1);
    dialogs.answerText(PortfolioFolder() + "שלי");
    form->PU_ADD_LClick();
    EXPECT_EQ(PersonalPortfolioName, "שלי");
    EXPECT_EQ(FileSize(PortfolioFolder() + "שלי"), 4658);
    SelectedOptionCode = form->StrGrid->Cells(0, 2);
    // The same file is answered again, and the option joins the portfolio saved there as a second
    // leg; the first one is kept.
    dialogs.answerText(PortfolioFolder() + "שלי");
    form->PU_ADD_LClick();
    EXPECT_EQ(+PersonalPortfolio.LegCount, 2);

    ShowPage(form->PersonalPage);
    ASSERT_EQ(form->PortfoliosList->count(), 1);
    EXPECT_EQ(form->PortfoliosList->currentItem()->text(), QStringLiteral("שלי"));
    EXPECT_EQ(form->StrGridM->RowCount(), 3);
    EXPECT_EQ(form->StrGridM->Cells(4, 1), "Long");
    EXPECT_EQ(form->StrGridM->Cells(5, 1), "1");
    // Column 5 holds a leg's units and can be typed in. Column 7 is a computed performance, and
    // row 3 lies below the two legs, so both refuse editing.
    EXPECT_TRUE(form->StrGridMCanEditCell(5, 1));
    EXPECT_FALSE(form->StrGridMCanEditCell(7, 1));
    EXPECT_FALSE(form->StrGridMCanEditCell(5, 3));
    // Starts as Text so that the PickList found after the call must have been set by it.
    GridEditor editor = GridEditor::Text;
    std::vector<std::string> items;
    form->StrGridMGetEditorType(4, 1, editor, items);
    EXPECT_EQ(editor, GridEditor::PickList);
    EXPECT_EQ(items, (std::vector<std::string>{"Long", "Short"}));
    // The total is zero because a leg is added with an entry price of 0 until the trader types
    // one.
    EXPECT_EQ(form->MTotalBuyLabel->text(), QStringLiteral("0"));

    // Editing: units, price and side are taken and saved.
    form->StrGridM->SetCells(5, 2, "3");
    form->StrGridM->SetCells(6, 2, "1000");
    form->StrGridM->SetCells(4, 2, "Short");
    // One changed cell is reported, yet the side, units and price of the row are all taken over.
    // The total then becomes 3 x 1000 with a minus, since the leg is now short.
    form->StrGridMCellsChanged(5, 2);
    EXPECT_EQ(+PersonalPortfolio.Legs[1].Quantity, 3);
    EXPECT_EQ(+PersonalPortfolio.Legs[1].EntryPrice, 1000);
    EXPECT_EQ(+PersonalPortfolio.Legs[1].Side, kShortSide);
    EXPECT_EQ(form->MTotalBuyLabel->text(), QStringLiteral("- 3,000"));
    QApplication::processEvents();
    test::SaveShot(form->grab().toImage(), "personal.png");
    // Read back from the file into an empty record, which proves the edit was saved and not just
    // held in memory.
    OptionStrategy saved = EmptyStrategy();
    LoadStrategy(saved, PortfolioFolder() + "שלי");
    EXPECT_EQ(+saved.Legs[1].Quantity, 3);
    EXPECT_FALSE(form->StrGridM->Cells(7, 2).empty());  // the performance against the price

    // Duplicating to the next month: the options missing there are counted.
    dialogs.answerText(std::string("הבא"));
    // Two answers are waiting: the text is the new portfolio's name, and the Yes goes to the
    // question that follows it.
    dialogs.answerButton(MsgButton::Yes);
    form->PortfolioMoveMonth_ButClick();
    EXPECT_EQ(FileSize(PortfolioFolder() + "הבא"), 4658);
    EXPECT_EQ(form->PortfoliosList->count(), 2);

    // Deleting a leg, then the whole portfolio with its backup.
    form->StrGridMClickCell(0, 1);
    dialogs.answerButton(MsgButton::Yes);
    form->P_popup1Click();
    EXPECT_EQ(+PersonalPortfolio.LegCount, 1);
    dialogs.answerButton(MsgButton::Yes);
    form->Portfolio_Clear_BtnClick();
    EXPECT_FALSE(FileExists(PortfolioFolder() + "שלי"));
    // The backup has the full size of a portfolio file, so it is a real copy and not an empty
    // placeholder.
    EXPECT_EQ(FileSize(OptionsBackupFolder() + "שלי"), 4658);
    EXPECT_EQ(dialogs.messages().back(), "Wlist/Backup התיק נמחק, עותק שלו נשמר במחיצה");
    EXPECT_TRUE(PersonalPortfolioName.empty());
    EXPECT_EQ(form->PortfoliosList->count(), 1);
    // A name that is no file name is refused.
    dialogs.answerText(PortfolioFolder() + "..");
    form->PU_ADD_LClick();
    EXPECT_EQ(dialogs.messages().back(), "שם קובץ לא חוקי");
    // The copy and the backup are removed here; the first portfolio's own file is already gone
    // through the delete button.
    RemoveFile(PortfolioFolder() + "הבא");
    RemoveFile(OptionsBackupFolder() + "שלי");
}

// A leg's figures are typed with or without thousands commas; a text that names no
// whole figure keeps the leg's value, shown again, and says so once.
TEST_F(MaofSysTest, LegFiguresTakeThousandsCommasAndJunkKeepsTheLeg) {
    SelectedOptionCode = form->StrGrid->Cells(0, 1);
    dialogs.answerText(PortfolioFolder() + "שלי");
    form->PU_ADD_LClick();
    ShowPage(form->PersonalPage);
    struct Case {
        const char* name;
        int col;
        const char* typed;
        std::int32_t units;  // saved
        double price;
        const char* shown;
        bool told;
    };
    // The cases run in order on one leg and build on each other: units go 1000, then 7, and the
    // price becomes 1250, which is why the two junk cases expect 7 and 1250 to survive. Reordering
    // them would change the expected values.
    const Case cases[] = {
        {"units with a comma", 5, "1,000", 1000, 0, "1000", false},
        {"plain units", 5, "7", 7, 0, "7", false},
        {"price with a comma", 6, "1,250", 7, 1250, "1250", false},
        {"junk units", 5, "abc", 7, 1250, "7", true},
        {"stray commas in the price", 6, "1,5,,", 7, 1250, "1250", true},
    };
    auto* model = form->StrGridM->model();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t said = dialogs.messages().size();
        // Goes through the model with the edit role, as an editor does when it commits. The model
        // does not count the title row, so its row 0 is the grid's row 1.
        ASSERT_TRUE(model->setData(model->index(0, c.col), QString::fromUtf8(c.typed), Qt::EditRole));
        QApplication::processEvents();
        OptionStrategy saved = EmptyStrategy();
        LoadStrategy(saved, PortfolioFolder() + "שלי");
        EXPECT_EQ(+saved.Legs[0].Quantity, c.units);
        EXPECT_DOUBLE_EQ(saved.Legs[0].EntryPrice, c.price);
        EXPECT_EQ(+PersonalPortfolio.Legs[0].Quantity, c.units);
        EXPECT_EQ(form->StrGridM->Cells(c.col, 1), c.shown);
        // Comparing with the count taken before the edit catches a message shown twice as well as
        // one that is missing.
        ASSERT_EQ(dialogs.messages().size(), said + (c.told ? 1 : 0));
        if (c.told) {
            EXPECT_EQ(dialogs.messages().back(), NotANumberKeptText(c.typed));
        }
    }
    RemoveFile(PortfolioFolder() + "שלי");
}

// Static because Qt's message handler is a plain function pointer: the lambda installed below
// cannot capture a local list.
std::vector<std::string>& QtWarnings() {
    static std::vector<std::string> warnings;
    return warnings;
}

// Ending a leg's edit by Return keeps the keyboard on the legs, on the cell and at
// the scroll the trader left; the minute's update that comes while he types leaves
// his editor open and what he types stored, and one that comes after leaves the
// current cell and the scroll where they were.
TEST_F(MaofSysTest, ALegEditEndedByReturnKeepsTheKeyboardOnTheLegs) {
    // Twenty legs, added one by one to the same portfolio, so that the grid has more rows than the
    // small window set below can show and really has to scroll.
    for (int i = 1; i <= 20; ++i) {
        SelectedOptionCode = form->StrGrid->Cells(0, i);
        dialogs.answerText(PortfolioFolder() + "שלי");
        form->PU_ADD_LClick();
    }
    ASSERT_EQ(+PersonalPortfolio.LegCount, 20);
    form->resize(900, 480);
    ShowPage(form->PersonalPage);
    // The focus checks depend on this: without an active window, focusWidget() would not name the
    // grid or its editor.
    ASSERT_TRUE(test::ActivateWindow(form.get()));
    StringGrid* grid = form->StrGridM;
    // The rows differ so that the 1000 expected in a case cannot be left over from the one before.
    // They also lie a little below row 8, where the grid is scrolled to.
    const struct Case {
        const char* what;
        int row;
        bool updateWhileTyping;
        bool updateAfter;
    } cases[] = {
        {"Return", 15, false, false},
        {"an update while typing", 12, true, false},
        {"an update after the edit", 9, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int row = c.row;
        grid->setFocus();
        grid->SetCurrentCell(5, row);
        grid->SetTopRow(8);
        grid->SetLeftCol(3);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        // The positions are read back and not assumed, because a grid may limit a scroll request
        // to its range. The check that the top row is past 1 makes sure there is a scroll to lose.
        const int top = grid->TopRow(), left = grid->LeftCol();
        const int vertical = grid->verticalScrollBar()->value(), horizontal = grid->horizontalScrollBar()->value();
        ASSERT_GT(top, 1);
        // The grid's place inside the window is kept too, since a label that changes its height
        // during an update could push the grid aside without any scrolling.
        const QPoint placed = grid->mapTo(form.get(), QPoint(0, 0));

        QtWarnings().clear();
        // Qt's warnings are collected for the length of the edit, and the earlier handler is put
        // back right after it.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
                QtWarnings().push_back(m.toStdString());
            });
        test::PressKey(Qt::Key_F2);
        ASSERT_TRUE(grid->CellEditorOpen());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        test::TypeText(QStringLiteral("1,000"));
        if (c.updateWhileTyping) {
            // The minute's update is called by hand at the worst moment, with text typed but not
            // yet committed. The editor must be the very same widget afterwards, not a new one in
            // its place.
            form->UpdateGridTimerTimer();
            QApplication::processEvents();
            ASSERT_TRUE(grid->CellEditorOpen()) << "the update closed the editor";
            ASSERT_EQ(QApplication::focusWidget(), editor);
        }
        test::PressKey(Qt::Key_Return);
        QApplication::processEvents();
        if (c.updateAfter) {
            form->UpdateGridTimerTimer();
            QApplication::processEvents();
        }
        qInstallMessageHandler(previous);

        EXPECT_FALSE(grid->CellEditorOpen());
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->Row(), row);
        EXPECT_EQ(grid->Col(), 5);
        EXPECT_EQ(grid->TopRow(), top);
        EXPECT_EQ(grid->LeftCol(), left);
        EXPECT_EQ(grid->verticalScrollBar()->value(), vertical);
        EXPECT_EQ(grid->horizontalScrollBar()->value(), horizontal);
        EXPECT_EQ(grid->mapTo(form.get(), QPoint(0, 0)), placed);
        // Qt prints a warning naming closeEditor when a view is told to close an editor it does
        // not own, which happens if the grid was rebuilt under an open editor.
        for (const std::string& w : QtWarnings()) EXPECT_EQ(w.find("closeEditor"), std::string::npos) << w;
        OptionStrategy saved = EmptyStrategy();
        LoadStrategy(saved, PortfolioFolder() + "שלי");
        // Legs are counted from 0 and grid rows from 1, so row 15 is Legs[14].
        EXPECT_EQ(+saved.Legs[row - 1].Quantity, 1000);
        EXPECT_EQ(grid->Cells(5, row), "1000");
        // The next figure typed goes to the legs again.
        test::PressKey(Qt::Key_Up);
        EXPECT_EQ(grid->Row(), row - 1);
    }
    RemoveFile(PortfolioFolder() + "שלי");
}

TEST_F(MaofSysTest, AlertsAddCheckSaveAndLoad) {
    SelectedOptionCode = form->StrGrid->Cells(0, 1);
    form->PU_ADD_AClick();
    ASSERT_EQ(AlertCount, 1);
    const OptionEntry& e = OptionTable[1];
    EXPECT_EQ(AlertList[1].Name.str(), std::to_string(+e.Number) + " - " + e.Kind + " " + std::to_string(e.Strike) + " " + e.MonthCode);
    EXPECT_EQ(form->AlertsGrid->Cells(0, 1), e.Kind + " " + std::to_string(e.Strike) + " " + e.MonthCode);
    EXPECT_EQ(form->AlertsGrid->Cells(1, 1), FormatNumber("%.0f", e.Last));
    // One alert gives three rows: the titles, the alert and one row more.
    EXPECT_EQ(form->AlertsGrid->RowCount(), 3);

    // A limit typed through the menu raises the alarm when crossed.
    form->AlertsGridClickCell(0, 1);
    // The lower limit is put 100 above the present value, so the value is already below it: with a
    // last price of 500 the limit is 600 and the alarm is due at the first check.
    dialogs.answerText(FormatNumber("%.0f", e.Last + 100));
    form->PU_A_LimitClick(2);  // lower value limit above the value
    EXPECT_EQ(dialogs.calls.back().caption, form->AlertsGrid->Cells(0, 1));
    form->CheckAlerts();
    EXPECT_FALSE(form->AlarmLabel->isHidden());
    CellColors colors;
    form->AlertsGridGetCellColor(0, 1, colors);
    EXPECT_EQ(colors.Background, clRed);
    // Emptying the limit's cell and checking again must lower the alarm, so CheckAlerts decides
    // afresh from the grid and does not just switch the alarm on.
    form->AlertsGrid->SetCells(2, 1, "");
    form->CheckAlerts();
    EXPECT_TRUE(form->AlarmLabel->isHidden());

    // Thirty alerts at most.
    for (int i = 0; i < 40; ++i) form->PU_ADD_AClick();
    // There were 41 attempts in all, the first one and these 40; those past the limit leave the
    // list as it is and show the message.
    EXPECT_EQ(AlertCount, kMaxAlerts);
    EXPECT_EQ(dialogs.messages().back(), "ניתן להגדיר עד 30 התרעות");
    ShowPage(form->AlertsPage);
    test::SaveShot(form->grab().toImage(), "alerts.png");

    // Saved and loaded: the positions come back, the typed limits do not.
    form->AlertsGrid->SetCells(3, 1, "5");
    dialogs.answerText(std::string("mine"));
    form->SaveAlertsButClick();
    // The file holds one full strategy record per alert: 30 x 4658 = 139,740 bytes. The typed
    // limits have no place in it, which is why the cell is empty after loading.
    EXPECT_EQ(FileSize(WlistFolder + "mine.por"), 30 * 4658);
    form->ClearAlertsButClick();
    EXPECT_EQ(AlertCount, 0);
    dialogs.answerText(std::string("mine"));
    form->LoadAlertsButClick();
    EXPECT_EQ(AlertCount, 30);
    EXPECT_EQ(form->AlertsGrid->Cells(3, 1), "");
    dialogs.answerText(std::string("a/b"));
    form->SaveAlertsButClick();
    EXPECT_EQ(dialogs.messages().back(), "שם קובץ לא חוקי");
    RemoveFile(WlistFolder + "mine.por");
}

TEST_F(MaofSysTest, PayoffControlsAndOneLevel) {
    form->StrGridDblClickCell(0, 1);
    ASSERT_TRUE(form->Chart1Panel->isVisible());
    // Rounded to a whole level once, since the track bar, the table and the red point's label all
    // work in whole levels around it.
    const std::int32_t u = static_cast<std::int32_t>(std::nearbyint(Underlying));
    EXPECT_EQ(form->TrackBar1->minimum(), u - 100);
    EXPECT_EQ(form->TrackBar1->maximum(), u + 100);
    EXPECT_EQ(form->ResultTable->Cells(0, 1), std::to_string(u - 100));
    // The table lists one level per row, from u - 100 in row 1 to u + 100 in row 201, so row r
    // shows u - 101 + r.
    EXPECT_EQ(form->ResultTable->Cells(0, 201), std::to_string(u + 100));
    EXPECT_EQ(form->RedPoint_Madad_Label->text().toStdString(), std::to_string(u));

    // The track bar runs opposite to the level.
    form->TrackBar1->setValue(form->TrackBar1->minimum());
    EXPECT_EQ(form->RedPoint_Madad_Label->text().toStdString(), std::to_string(u + 100));
    // A click on the table's row.
    form->ResultTableSelectCell(11);
    EXPECT_EQ(form->RedPoint_Madad_Label->text().toStdString(), std::to_string(u - 90));
    // The bar mirrors the level around u, as position = 2u - level. Row 11 is level u - 90, which
    // puts the bar at u + 90.
    EXPECT_EQ(form->TrackBar1->value(), u + 90);
    // A click left of the chart's margin changes nothing.
    form->GrImageMouseDown(2);
    EXPECT_EQ(form->RedPoint_Madad_Label->text().toStdString(), std::to_string(u - 90));
    form->GrImageMouseDown(form->PayoffPicture().width() - 1);
    EXPECT_EQ(form->RedPoint_Madad_Label->text().toStdString(), std::to_string(u + 100));

    // The model's mode and its parameters.
    form->BSChartCB->setChecked(true);
    EXPECT_EQ(PayoffMode, 'B');
    // The two boxes work as a pair: ticking one unticks the other, and PayoffMode follows.
    EXPECT_TRUE(form->BSChartCB->isChecked());
    EXPECT_FALSE(form->RegChartCB->isChecked());
    const double volatility = SimVolatility;
    form->BSStiyaPlusButClick();
    EXPECT_NEAR(SimVolatility, volatility + 0.001, 1e-12);
    SimVolatility = 0.0015;
    // From 0.0015 the first press would reach 0.0005 and is held at 0.001; the second must leave
    // it there.
    form->BSStiyaMinusButClick();
    form->BSStiyaMinusButClick();
    EXPECT_EQ(SimVolatility, 0.001);
    form->BS_T_Edit->setText("0");
    // Zero days are raised to 1 while the payoff is drawn, and the box is rewritten to show the
    // figure in use.
    form->ShowPayoff(true);
    EXPECT_EQ(form->BS_T_Edit->text(), QStringLiteral("1"));
    form->BSDaysPlusButClick();
    EXPECT_EQ(form->BS_T_Edit->text(), QStringLiteral("2"));
    form->BS_T_Edit->setText("7.8");
    form->SimFieldExit(form->BS_T_Edit);
    // The fraction is cut off and not rounded: 7.8 days become 7.
    EXPECT_EQ(form->BS_T_Edit->text(), QStringLiteral("7"));
    // A field's figure is read as every typed figure is; a text that names no number
    // keeps the value in force, shown again, and says so once.
    form->BS_R_Edit->setText("1,250");
    form->SimFieldExit(form->BS_R_Edit);
    // The box shows the rate times 100: the typed 1,250 is read as 1250 and stored as 12.5. The
    // refused text further down therefore brings back 1250 in the box.
    EXPECT_DOUBLE_EQ(SimRate, 12.5);
    const std::size_t said = dialogs.messages().size();
    form->BS_R_Edit->setText("1,5,,");
    form->SimFieldExit(form->BS_R_Edit);
    EXPECT_DOUBLE_EQ(SimRate, 12.5);
    EXPECT_EQ(form->BS_R_Edit->text(), QStringLiteral("1250"));
    ASSERT_EQ(dialogs.messages().size(), said + 1);
    EXPECT_EQ(dialogs.messages().back(), NotANumberKeptText("1,5,,"));
    form->BS_T_Edit->setText("abc");
    form->SimFieldExit(form->BS_T_Edit);
    EXPECT_EQ(form->BS_T_Edit->text(), QStringLiteral("7"));
    EXPECT_EQ(dialogs.messages().back(), NotANumberKeptText("abc"));
    // A field a click emptied keeps its value without a word.
    form->BS_V_Edit->clear();
    form->SimFieldExit(form->BS_V_Edit);
    EXPECT_FALSE(form->BS_V_Edit->text().isEmpty());
    // Two messages since the count was taken, one for "1,5,," and one for "abc"; the emptied field
    // added none.
    EXPECT_EQ(dialogs.messages().size(), said + 2);
    form->RegChartCB->setChecked(true);
    EXPECT_EQ(PayoffMode, 'P');
    form->CostPricesCb->setChecked(true);
    EXPECT_EQ(ProfitOnMarketPrices, 0);

    // The position chart of the strategy record, then the chart hub.
    std::vector<std::pair<std::int32_t, std::int32_t>> charts;
    MaofHooks.OpenChart = [&](std::int32_t n, std::int32_t m) { charts.emplace_back(n, m); };
    // The simulated position is copied straight into the portfolio, which gives the chart one leg
    // without going through the file dialogs.
    PersonalPortfolio = SimulatedPosition;
    PersonalPortfolioName = "תיק";
    dialogs.answerText(std::string("10"));
    form->Portfolio_Chart_BtnClick();
    ASSERT_EQ(charts.size(), 1u);
    // The hub is called with a special chart number in place of a security's; the legs themselves
    // travel in the shared StrategyChart record checked below.
    EXPECT_EQ(charts[0], std::make_pair(kStrategyChartNumber, 10));
    const StrategyChartRecord chart = StrategyChart.get();
    EXPECT_EQ(+chart.LegCount, 1);
    EXPECT_EQ(chart.OptionKind, 101);
    EXPECT_EQ(chart.OptionNumbers[0], OptionTable[1].Number);
    EXPECT_EQ(chart.Quantities[0], 1);
    EXPECT_EQ(chart.Name.str(), "תיק");
    // Cancelled: nothing opens.
    form->Portfolio_Chart_BtnClick();
    // No answer was queued for the second call, so its question counts as cancelled and the list
    // of charts stays at one.
    EXPECT_EQ(charts.size(), 1u);
    // The record is shared by the whole program, so it is emptied before the next test can see
    // this one's legs.
    StrategyChart.set(StrategyChartRecord{});

    // An empty position hides the chart panel.
    SimulatedPosition.LegCount = 0;
    form->ShowPayoff(true);
    EXPECT_FALSE(form->Chart1Panel->isVisible());
}

TEST_F(MaofSysTest, PrintAndExportTheActiveGrid) {
    std::vector<std::string> opened;
    MaofHooks.OpenInBrowser = [&](const std::string& a) { opened.push_back(a); };
    form->PrintButClick();
    EXPECT_EQ(dialogs.messages().back(), "Internet Expoloerer - ההדפסה תעשה באמצעות העברה ל");
    // The hook gets the full path of the page, which must already be written by then, as the
    // browser reads it from disk.
    ASSERT_EQ(opened, std::vector<std::string>{DataFolder + "Temp.html"});
    const std::string html = ReadWholeFile(DataFolder + "Temp.html").value_or("");
    EXPECT_NE(html.find("<td align=\"left\" bgcolor=\"#C0C0C0\"><small><font face=\"Arial\">Code</small></font></td>"),
              std::string::npos);
    EXPECT_NE(html.find(form->StrGrid->Cells(0, 1)), std::string::npos);

    ShowPage(form->StrategiesPage);
    form->Str_M1_ButClick();
    form->MainListBox->setCurrentRow(0);
    form->MainListBoxClick();
    form->ShowFieldsButClick();
    // The answer ends in .txt, yet the file is read back as spreads.csv: the export puts its own
    // extension in place of the typed one.
    dialogs.answerText(DataFolder + "spreads.txt");
    form->ExportButClick();
    EXPECT_EQ(dialogs.calls.back().text, DataFolder + "Filename.csv");
    const auto lines = ReadTextLines(DataFolder + "spreads.csv");
    ASSERT_TRUE(lines);
    // One line of titles and one for each strategy.
    ASSERT_EQ(lines->size(), static_cast<std::size_t>(StrategyCount + 1));
    // Columns 1-3, 7 and 8 are hidden.
    EXPECT_EQ(lines->front().rfind("Details,Current,Base,%Chg,B&S,", 0), 0u);
    RemoveFile(DataFolder + "spreads.csv");
    RemoveFile(DataFolder + "Temp.html");

    // The market-status page has no grid.
    ShowPage(form->MarketStatusTab);
    // Emptied first, because the earlier print is still in the list and would hide whether this
    // one opened something.
    opened.clear();
    form->PrintButClick();
    EXPECT_TRUE(opened.empty());
}

TEST_F(MaofSysTest, FontButtonsResizeTheGrids) {
    const int size = form->StrGrid->font().pointSize();
    const int height = form->StrGrid->DefaultRowHeight();
    form->SizePlusButClick();
    EXPECT_EQ(form->StrGrid->font().pointSize(), size + 1);
    EXPECT_EQ(form->AlertsGrid->font().pointSize(), size + 1);
    EXPECT_EQ(form->StrGrid->DefaultRowHeight(), height + 2);
    EXPECT_GT(form->StrGrid->ColWidths(4), 0);
    form->SizeMinusButClick();
    // Compared with the size first read from another grid, which shows that the grids share one
    // size and that plus and minus cancel out.
    EXPECT_EQ(form->StrGridM->font().pointSize(), size);
}

TEST_F(MaofSysTest, ClosingReleasesTheIntradaySeries) {
    // The list is shared by the program, so it starts empty here and the counts below belong to
    // this test.
    EmptyOpenChartsList();
    form->Add_OpenCharts_ForUpdate('O');
    // 'O' registers the window's intraday series and 'C' takes them off again; the pair must leave
    // nothing behind.
    form->Add_OpenCharts_ForUpdate('C');
    EXPECT_TRUE(OpenChartsCopy().empty());
    form->Add_OpenCharts_ForUpdate('O');
    const auto open = OpenChartsCopy();
    ASSERT_EQ(open.size(), 5u);
    // Set by hand so that the 0 found after closing must come from the close itself.
    OptionsWindowOpen = 1;
    form->close();
    EXPECT_EQ(OptionsWindowOpen, 0);
    EXPECT_TRUE(OpenChartsCopy().empty());
    // The global pointer is empty while the fixture still owns the window, so closing does not
    // destroy it. TearDown closes it once more and then releases it.
    EXPECT_EQ(MaofSys, nullptr);
}

// On the work area of the smallest screen the window is no wider than the area, its
// tool row shows every control, and the chain opens at its first figures with the
// option's code and strike on each row's title, which stays in view when the
// figures scroll sideways; a click on a row's title selects the row's option.
TEST_F(MaofSysTest, ChainKeepsItsOptionsInViewOnASmallWorkArea) {
    // Checked before resizing, since a layout that needs more than 650 pixels would keep the
    // window from shrinking to that width.
    EXPECT_LE(form->minimumSizeHint().width(), 650);
    form->resize(650, 700);
    // Several rounds, because handling one layout request can post another for a widget further
    // in, and sizes read too early would be out of date.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
    ASSERT_EQ(form->width(), 650);
    const QRect inside = form->rect();
    for (QWidget* w : std::initializer_list<QWidget*>{form->Ta25But, form->PrintBut, form->SizeMinusBut, form->SizePlusBut,
                                                      form->LastUpdateLabel})
        EXPECT_TRUE(w->isVisible() && inside.contains(QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size())))
            << w->objectName().toStdString();
    // The note has no member of its own in the window, so it is looked up among the labels by its
    // text. It stays false if no label carries that text.
    bool noteShown = false;
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("הנתונים מוצגים בעיכוב למעט בגרף תוך יומי"))
            noteShown = l->isVisible() && inside.contains(QRect(l->mapTo(form.get(), QPoint(0, 0)), l->size()));
    EXPECT_TRUE(noteShown);

    StringGrid* grid = form->StrGrid;
    EXPECT_EQ(grid->FixedCols(), TMaofSys::kChainIdentityColumns);
    // The first scrolling column comes right after the fixed ones, so this equality means the
    // chain opens unscrolled.
    EXPECT_EQ(grid->LeftCol(), TMaofSys::kChainIdentityColumns);
    EXPECT_EQ(grid->Cells(0, 0), "Code");
    EXPECT_EQ(grid->Cells(3, 0), "Strike");
    const auto titleShowsTheOption = [&](int row) {
        // The title is asked of the model by the row's number less 1, as the model leaves out the
        // grid's title row.
        const QString title = grid->model()->headerData(row - 1, Qt::Vertical, Qt::DisplayRole).toString();
        return grid->verticalHeader()->isVisible() && grid->verticalHeader()->width() > 0 &&
               title.contains(QString::fromStdString(grid->Cells(0, row))) &&
               title.contains(QString::fromStdString(grid->Cells(3, row)));
    };
    EXPECT_TRUE(titleShowsTheOption(1));
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // Makes sure the view did scroll; if the columns all fitted, the title check after it would
    // prove nothing.
    EXPECT_GT(grid->LeftCol(), TMaofSys::kChainIdentityColumns);
    EXPECT_TRUE(titleShowsTheOption(3));
    // Sections count from 0, so section 2 is the grid's row 3. Emitting the header's signal stands
    // in for the click.
    emit grid->verticalHeader()->sectionClicked(2);
    EXPECT_EQ(SelectedOptionCode, grid->Cells(0, 3));
}

}  // namespace
}  // namespace kvt
