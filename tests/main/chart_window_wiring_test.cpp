// The main window and its chart windows wired together: the relay reaches the
// active chart's show handler only, and the chart reaches the main window's
// controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include "chart/chart_commands.h"
#include "chart/graph_form_hooks.h"
#include "chart/chart_settings_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/portfolio_form.h"
#include "update/update_state.h"
#include "workspace/drawing_tool_state.h"
#include "tests/main/chart_hub_fixture.h"

namespace kvt {
namespace {

using namespace test;

// Unlike the relay test, this fixture leaves the delivery hook alone, so commands travel the whole
// way: a main-window button, the relay, the show handler of a real TGraphForm, and back to the
// main window's buttons.
class ChartWindowWiring : public ChartHubTest {
protected:
    // Creation order makes the index match the order of the OpenChart calls, whichever window is
    // in front. The pointers belong to the windows and hold only while those are open.
    std::vector<TGraphForm*> Charts() {
        std::vector<TGraphForm*> out;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* chart = dynamic_cast<TGraphForm*>(child->widget())) out.push_back(chart);
        return out;
    }
};

TEST_F(ChartWindowWiring, RelayReachesOnlyTheActiveChart) {
    form->OpenChart(kTevaNumber, 0, 0);
    form->OpenChart(kAppleNumber, 0, 0);
    const auto charts = Charts();
    ASSERT_EQ(charts.size(), 2u);
    // The chart opened last becomes the active one. The checks below rely on this: charts[1] is
    // Apple and must react, charts[0] must not.
    ASSERT_EQ(ActiveChartId, "Apple");
    form->TB_LvlsClick();
    EXPECT_EQ(charts[1]->SupResShown, 1);
    EXPECT_EQ(charts[0]->SupResShown, 0);
    EXPECT_TRUE(form->TB_Lvls->Down());
    EXPECT_EQ(ChartCommandCode, 0);
    // Again: the levels go and the button is released.
    form->TB_LvlsClick();
    EXPECT_EQ(charts[1]->SupResShown, 0);
    EXPECT_FALSE(form->TB_Lvls->Down());

    // A code no chart takes is not left for the next chart that shows itself.
    ActiveChartId = "no such chart";
    form->TB_LvlsClick();
    EXPECT_EQ(ChartCommandCode, 0);
    // The handler is called directly, as when the chart shows itself. Had the unmatched code
    // stayed behind, this chart would take it and SupResShown would become 1.
    charts[0]->FormShow();
    EXPECT_EQ(charts[0]->SupResShown, 0);
    EXPECT_EQ(charts[1]->SupResShown, 0);
}

// A chart that is still building accepts the command but puts it off. The shared code goes back to
// 0 at once, the chart holds the command in PendingCommand, and the first FormShow after Building
// drops to 0 carries it out.
TEST_F(ChartWindowWiring, BusyChartKeepsItsCommand) {
    form->OpenChart(kTevaNumber, 0, 0);
    TGraphForm* chart = Charts().at(0);
    chart->Building = 1;
    form->TB_LvlsClick();
    EXPECT_EQ(ChartCommandCode, 0);
    EXPECT_EQ(chart->PendingCommand, kCmdLevels);
    chart->Building = 0;
    chart->FormShow();
    EXPECT_EQ(chart->SupResShown, 1);
}

TEST_F(ChartWindowWiring, ChartArmsToolsAndReleasesButtonsThroughTheMainWindow) {
    form->OpenChart(kTevaNumber, 0, 0);
    TGraphForm* chart = Charts().at(0);
    // The drawing-tools submenu: its horizontal and vertical items keep their
    // component names crossed.
    struct Case {
        QAction* TGraphForm::*item;
        // The values expected in ToolCode, ToolKind and AnalysisTool once the menu item is
        // triggered. The last row arms an analysis tool instead of a drawing tool: code 0 and
        // analysis 2, so its kind is not compared.
        std::uint8_t code, kind, analysis;
        TTransparentButton* TControlForm::*button;
        ToolButton release;
    };
    const Case cases[] = {
        {&TGraphForm::Pu_DrawLine, 1, 3, 0, &TControlForm::TB_RegLine, ToolButton::RegLine},
        {&TGraphForm::Pu_VerLine, 2, 5, 0, &TControlForm::TB_VerLine, ToolButton::VerLine},
        {&TGraphForm::Pu_HorLine, 2, 4, 0, &TControlForm::TB_HorLine, ToolButton::HorLine},
        {&TGraphForm::Pu_PercLine, 1, 40, 0, &TControlForm::TB_Percent, ToolButton::Percent},
        {&TGraphForm::Pu_FibRol, 0, 0, 2, &TControlForm::TB_FibBut, ToolButton::FibBut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // Tool state and buttons are reset for each row; otherwise a value or a pressed button
        // from the row before could satisfy the checks.
        ClearDrawingToolState();
        form->ReleaseToolButtons();
        (chart->*c.item)->trigger();
        EXPECT_EQ(ToolCode, c.code);
        if (c.code) {
            EXPECT_EQ(ToolKind, c.kind);
        }
        EXPECT_EQ(AnalysisTool, c.analysis);
        // The raw pointer is needed because unique_ptr has no ->* operator for pointers to
        // members.
        TTransparentButton* button = form.get()->*c.button;
        EXPECT_TRUE(button->Down());
        // The chart releases the button when the tool is done or cancelled.
        ChartHooks.ReleaseToolButton(c.release);
        EXPECT_FALSE(button->Down());
    }
    // The tool state is program-wide, so it is cleared to leave no tool armed for the next test.
    ClearDrawingToolState();
}

TEST_F(ChartWindowWiring, FundHoldingsCommandOpensTheOtherListsPageOnTheFund) {
    // Logged off: the holdings command stops at the log-on message, after the
    // portfolio window took the fund's number.
    const std::string oldCode = FieldCode.get();
    FieldCode.set("");
    form->OpenChart(kFundNumber, 0, 0);
    ASSERT_EQ(Charts().size(), 1u);
    Charts()[0]->Pu_FundHoldingsClick();
    // The portfolio window is looked up among the area's children, as the command returns nothing.
    // It must stand on TabSheet3 with 2468, the fund's number, already in the edit.
    TPortfolioForm* portfolio = nullptr;
    for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
        if (auto* w = dynamic_cast<TPortfolioForm*>(child->widget())) portfolio = w;
    ASSERT_NE(portfolio, nullptr);
    EXPECT_EQ(portfolio->PageControl1->currentWidget(), portfolio->TabSheet3);
    EXPECT_EQ(portfolio->FundComp_Edit->text().toStdString(), std::to_string(kFundNumber));
    EXPECT_EQ(Messages(), std::vector<std::string>{"יש לבצע כניסה מסודרת למערכת לפני ביצוע פעולה זו"});
    FieldCode.set(oldCode);
}

// The edit is read anew at each OpenChart. "4" is stored as the character '4', not the number 4;
// "abc" is no single letter, so the field stays 0 and the chart opens all the same.
TEST_F(ChartWindowWiring, NewChartTakesTheLocalConfigurationEdit) {
    form->LocalGraphConfEdit->setText("4");
    form->OpenChart(kTevaNumber, 0, 0);
    EXPECT_EQ(Charts().at(0)->ConfigLetter, '4');
    form->LocalGraphConfEdit->setText("abc");
    form->OpenChart(kAppleNumber, 0, 0);
    EXPECT_EQ(Charts().at(1)->ConfigLetter, 0);
}

TEST_F(ChartWindowWiring, TemplateWithBadMinutesOpensADailyChart) {
    // The minutes after the bar are not a number. Mode 2 makes OpenChart use the named template,
    // and the bad value must not keep the chart from opening.
    ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Conf/Bad"), {"TIME KIND=INDAY|abc", "GRAPH KIND=CLOSING"}));
    Settings.OpenChartMode = 2;
    Settings.MainConfIntraday = 10.0;
    ChartTemplateName = "Bad";
    form->OpenChart(kTevaNumber, 0, 0);
    const auto charts = Charts();
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(+charts[0]->Security.Number, kTevaNumber);
    // A template name with a path is refused by the selector, with a message.
    ChartTemplateName.clear();
    // The entry goes straight into the box, past the fill from the folder, so the handler's own
    // check of the name is what gets tested. It was appended last, hence count() - 1.
    form->GraphConfComboBox->addItem("../../etc");
    form->GraphConfComboBox->setCurrentIndex(form->GraphConfComboBox->count() - 1);
    form->GraphConfComboBoxClick();
    EXPECT_TRUE(ChartTemplateName.empty());
    EXPECT_FALSE(Messages().empty());
}

TEST_F(ChartWindowWiring, SavedTemplateJoinsTheTemplateList) {
    form->OpenChart(kTevaNumber, 0, 0);
    // The answer must be queued before the click, because the save asks for the file name while
    // the handler runs. The answer is a full path, but the box lists only its last part, "Short
    // term".
    script.answerText(folder.file("NLINES/Conf/Short term"));
    Charts().at(0)->Pu_MakeDefaultINIClick();
    EXPECT_EQ(form->GraphConfComboBox->itemText(form->GraphConfComboBox->count() - 1).toStdString(), "Short term");
}

}  // namespace
}  // namespace kvt
