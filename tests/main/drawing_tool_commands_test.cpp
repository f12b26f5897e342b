// The main window's drawing-tool commands: arming and disarming by a second click,
// the tools that give way to one another, the prompts, the Gann scales and square
// modes typed in the dialogs, and the two date calculators.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <string>

#include "database/color_themes.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "database/typed_numbers.h"
#include "platform/ui/click_label.h"
#include "main/control_form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/temp_folder.h"
#include "workspace/drawing_tool_state.h"

namespace kvt {
namespace {

// Runs the drawing-tool handlers on a real window with scripted dialogs. The armed tool lives in
// globals such as ToolCode and AnalysisToolState, which outlast a test, so they are cleared before
// and after it.
class DrawingToolCommands : public testing::Test {
protected:
    void SetUp() override {
        ClearDrawingToolState();
        // These two hold results that the Gann tests check, so they start from zero and a value
        // left by an earlier test cannot satisfy a check.
        GannPointsPerUnit = 0;
        GannBoxMode = 0;
        // Prompts are compared word for word, so the language is fixed here; tests that want the
        // English texts switch it themselves.
        Settings.Language = 'H';
        form.ShowStatusMessage("");
        // Whatever the label shows with no tool armed is kept as the resting text, which disarming
        // has to bring back.
        defaultText = Status();
    }
    void TearDown() override { ClearDrawingToolState(); }

    std::string Status() const { return form.MessageLabel->text().toStdString(); }
    // Chooses a menu item as the user does, through the window's handler wrapper.
    void Choose(const char* item) {
        // The action is looked up by its object name. A failed assertion here leaves this helper,
        // not the calling test. The tests whose answers do not convert come this way and expect a
        // message instead of an exception.
        QAction* action = form.findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    // Texts of the dialogs of one kind, in the order they were asked, so a test can index them by
    // question.
    std::vector<std::string> Prompts(const char* kind) const {
        std::vector<std::string> prompts;
        for (const DialogCall& c : script.calls)
            if (c.kind == kind) prompts.push_back(c.text);
        return prompts;
    }

    test::TempFolder folder;
    // Members are built in this order and destroyed in reverse: the folder and its scope are in
    // place before the form is constructed and outlast it.
    test::DataFolderScope scope{folder.path()};
    TControlForm form;
    DialogScript script;
    std::string defaultText;
};

// ToolCode and ToolKind together name the armed tool, here 1 and 3. The second click zeroes the
// code and sets ToolFinished, and the button and the prompt must follow both changes.
TEST_F(DrawingToolCommands, AnItemTwiceArmsThenDisarms) {
    form.M_Tools_Draw_RegLineClick();
    EXPECT_EQ(ToolCode, 1);
    EXPECT_EQ(ToolKind, 3);
    EXPECT_EQ(ToolFinished, 0);
    EXPECT_TRUE(form.TB_RegLine->Down());
    EXPECT_EQ(Status(), "בחר נקודת התחלה לקו");
    form.M_Tools_Draw_RegLineClick();
    EXPECT_EQ(ToolCode, 0);
    EXPECT_EQ(ToolFinished, 1);
    EXPECT_FALSE(form.TB_RegLine->Down());
    EXPECT_EQ(Status(), defaultText);

    // Every line tool and its button, prompt and state.
    Settings.Language = 'E';
    // Handlers and buttons are held as member pointers, so one loop can drive them. Two rows share
    // code 2 and differ in kind, which is why both numbers are checked.
    const struct {
        void (TControlForm::*click)();
        TTransparentButton* TControlForm::*button;
        std::uint8_t code, kind;
        const char* prompt;
    } tools[] = {
        {&TControlForm::M_Tools_Draw_HoriLineClick, &TControlForm::TB_HorLine, 2, 4,
         "Vertical Line: Click to draw line"},
        {&TControlForm::M_Tools_Draw_VertLineClick, &TControlForm::TB_VerLine, 2, 5,
         "Horizontal Line: Click to draw line"},
        {&TControlForm::M_Tools_Draw_PercentClick, &TControlForm::TB_Percent, 1, 40, "Draw Line: Select first point"},
    };
    // A row ends with its tool disarmed, so the next one starts from ToolCode 0 and is not held
    // back by a tool still armed.
    for (const auto& t : tools) {
        SCOPED_TRACE(t.prompt);
        (form.*t.click)();
        EXPECT_EQ(ToolCode, t.code);
        EXPECT_EQ(ToolKind, t.kind);
        EXPECT_TRUE((form.*t.button)->Down());
        EXPECT_EQ(Status(), t.prompt);
        (form.*t.click)();
        EXPECT_EQ(ToolCode, 0);
        EXPECT_FALSE((form.*t.button)->Down());
    }
}

// The refused click must leave no trace: code and kind stay 1 and 3, the second button stays up
// and the line's prompt is still shown.
TEST_F(DrawingToolCommands, WithTheLineArmedTheLevelItemDoesNothing) {
    form.M_Tools_Draw_RegLineClick();
    form.M_Tools_Draw_VertLineClick();
    EXPECT_EQ(ToolCode, 1);
    EXPECT_EQ(ToolKind, 3);
    EXPECT_FALSE(form.TB_VerLine->Down());
    EXPECT_TRUE(form.TB_RegLine->Down());
    EXPECT_EQ(Status(), "בחר נקודת התחלה לקו");
}

// The pencil is held in two globals, 32 in ToolCode and 31 in PencilState. The line has to clear
// PencilState and put its own code in the same click, or two buttons would be down.
TEST_F(DrawingToolCommands, ThePencilGivesWayToTheLineInOneClick) {
    form.M_Tools_Draw_PencilClick();
    EXPECT_EQ(ToolCode, 32);
    EXPECT_EQ(PencilState, 31);
    EXPECT_TRUE(form.TB_Pencil->Down());
    // The ruler has no pencil step: it waits.
    form.M_Tools_Draw_PercentClick();
    EXPECT_EQ(ToolCode, 32);
    EXPECT_FALSE(form.TB_Percent->Down());
    form.M_Tools_Draw_RegLineClick();
    EXPECT_EQ(PencilState, 0);
    EXPECT_FALSE(form.TB_Pencil->Down());
    EXPECT_EQ(ToolCode, 1);
    EXPECT_EQ(ToolKind, 3);
    EXPECT_TRUE(form.TB_RegLine->Down());
}

// Analysis tools have their own pair, AnalysisToolState and AnalysisTool, apart from the ToolCode
// and ToolKind of the line tools. That is why the cross can be armed while ToolCode stays 1.
TEST_F(DrawingToolCommands, AnalysisToolsAndTheirButtons) {
    form.M_Tools_Draw_ZoomClick();
    EXPECT_EQ(ZoomArmed, 1);
    EXPECT_TRUE(form.TB_Zoom->Down());
    // The ruler releases the zoom.
    form.M_Tools_Draw_FibButClick();
    EXPECT_EQ(ZoomArmed, 0);
    EXPECT_FALSE(form.TB_Zoom->Down());
    EXPECT_TRUE(form.TB_FibBut->Down());
    EXPECT_EQ(AnalysisToolState, 1);
    EXPECT_EQ(AnalysisTool, 2);
    EXPECT_EQ(FibRulerArmed, 1);
    EXPECT_EQ(FibRulerOrigin, 1);
    EXPECT_EQ(Status(), "בחר נקודה ראשונה לסרגל פיבונאצי");
    // The fan and the cycles meter wait while another analysis tool is armed.
    form.M_Tools_Draw_FibFanClick();
    form.M_Tools_Draw_CyclesClick();
    // Still 2, the ruler's number: neither of the two clicks replaced it.
    EXPECT_EQ(AnalysisTool, 2);
    EXPECT_FALSE(form.TB_Fibfan->Down());
    form.M_Tools_Draw_FibButClick();
    EXPECT_EQ(FibRulerArmed, 0);
    EXPECT_EQ(ToolFinished, 1);
    EXPECT_FALSE(form.TB_FibBut->Down());

    // The cross arms beside a line tool and goes with a second click.
    AnalysisToolState = 0;
    form.M_Tools_Draw_RegLineClick();
    form.M_Tools_Draw_CrossClick();
    EXPECT_EQ(CrossArmed, 1);
    EXPECT_TRUE(form.TB_Cross->Down());
    EXPECT_EQ(ToolCode, 1);
    form.M_Tools_Draw_CrossClick();
    EXPECT_FALSE(form.TB_Cross->Down());
    EXPECT_EQ(ToolFinished, 1);
}

TEST_F(DrawingToolCommands, TextLabelTakesTheTypedText) {
    script.answerText("Top");
    form.M_Tools_Draw_TextLabelClick();
    EXPECT_EQ(TextLabelText, "Top");
    EXPECT_EQ(ToolCode, 2);
    EXPECT_EQ(ToolKind, 6);
    EXPECT_EQ(Status(), "בחר/י מיקום הטקסט על המסך");
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(script.calls[0].caption, "הדפסת טקסט");
    // Armed already: no question.
    form.M_Tools_Draw_TextLabelClick();
    // The count is still one, so the second click opened no dialog.
    EXPECT_EQ(script.calls.size(), 1u);
    // Cancelled or empty: nothing armed.
    ToolCode = 0;
    // No value stands for a cancelled dialog, and the empty answer below for one confirmed without
    // text. After both, the earlier "Top" must be gone as well.
    script.answerText(std::nullopt);
    form.M_Tools_Draw_TextLabelClick();
    script.answerText("");
    form.M_Tools_Draw_TextLabelClick();
    EXPECT_EQ(ToolCode, 0);
    EXPECT_EQ(TextLabelText, "");
}

TEST_F(DrawingToolCommands, GannScales) {
    // G1 and G2 store the reciprocal of the typed scale, so "4" gives 1/4 = 0.25, while G6 and G7
    // store it as typed, so "4" gives 4. A typed "0" must give 0 in G1, not a division by zero,
    // and the comma in "1,000" is taken as a thousands separator.
    const struct {
        void (TControlForm::*click)();
        const char* scale;
        double points;
        std::uint8_t state, tool;
    } items[] = {
        {&TControlForm::M_Tools_Gan_G1Click, "4", 0.25, 1, 5},  {&TControlForm::M_Tools_Gan_G2Click, "2", 0.5, 2, 6},
        {&TControlForm::M_Tools_Gan_G6Click, "4", 4, 2, 9},     {&TControlForm::M_Tools_Gan_G7Click, "0.5", 0.5, 2, 10},
        {&TControlForm::M_Tools_Gan_G1Click, "0", 0, 1, 5},     {&TControlForm::M_Tools_Gan_G6Click, "1,000", 1000, 2, 9},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.scale);
        AnalysisToolState = 0;
        script.answerText(item.scale);
        (form.*item.click)();
        EXPECT_DOUBLE_EQ(GannPointsPerUnit, item.points);
        EXPECT_EQ(AnalysisToolState, item.state);
        EXPECT_EQ(AnalysisTool, item.tool);
    }
    // A scale that names no number: its message, nothing armed.
    AnalysisToolState = 0;
    AnalysisTool = 0;
    // The messages are read from the recorded calls and compared as a whole list, so the loop's
    // calls are dropped first.
    script.calls.clear();
    script.answerText("abc");
    Choose("M_Tools_Gan_G6");
    EXPECT_EQ(script.messages(), std::vector<std::string>{NotANumberText("abc")});
    EXPECT_EQ(AnalysisToolState, 0);
    // While an analysis tool waits the items do nothing.
    AnalysisToolState = 2;
    AnalysisTool = 9;
    const std::size_t asked = script.calls.size();
    form.M_Tools_Gan_G1Click();
    EXPECT_EQ(script.calls.size(), asked);
    // The items without a dialog.
    for (auto [click, tool] : {std::pair{&TControlForm::M_Tools_Gan_G8Click, 11},
                               std::pair{&TControlForm::Gan11Click, 12}, std::pair{&TControlForm::Gan12Click, 13}}) {
        // Reset on every round, because an item does nothing while the previous one is still
        // waiting.
        AnalysisToolState = 0;
        (form.*click)();
        EXPECT_EQ(AnalysisToolState, 2);
        EXPECT_EQ(AnalysisTool, tool);
    }
    EXPECT_EQ(script.calls.size(), asked);
}

TEST_F(DrawingToolCommands, GannSquareModeIsAskedUntilItIsOneOrTwo) {
    script.answerText("2");  // the scale
    // 3 is outside the two modes, so the question comes again and takes the 2. With the scale that
    // makes three input boxes, the last two with the same text.
    script.answerText("3");
    script.answerText("2");
    form.M_Tools_Gan_G4Click();
    EXPECT_EQ(GannBoxMode, 2);
    // The scale is inverted here too: the typed 2 becomes 1/2.
    EXPECT_DOUBLE_EQ(GannPointsPerUnit, 0.5);
    EXPECT_EQ(AnalysisTool, 7);
    EXPECT_EQ(Status(), "בחר נקודת שפל");
    const std::vector<std::string> asked = Prompts("InputBox");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1], "1 - ריבוע ימי מסחר - 2 ,ריבוע כרונולוגי");
    EXPECT_EQ(asked[2], asked[1]);

    // An answer that is no number: the conversion message, nothing armed.
    AnalysisToolState = 0;
    AnalysisTool = 0;
    script.calls.clear();
    Settings.Language = 'E';
    script.answerText("1");
    // Unlike the 3 above, text that is no number ends the command instead of repeating the
    // question.
    script.answerText("x1");
    Choose("M_Tools_Gan_G5");
    EXPECT_EQ(script.messages(), std::vector<std::string>{NotANumberText("x1")});
    EXPECT_EQ(AnalysisToolState, 0);
    EXPECT_EQ(AnalysisTool, 0);
    // Still the mode from the first half: the failed answer did not overwrite it.
    EXPECT_EQ(GannBoxMode, 2);
    EXPECT_EQ(script.calls[0].caption, "Gan High Square");
}

// Dates are read day first. Ten calendar days after 3 January is the 13th; ten trading days at
// five a week span two weeks, 14 days, which gives the 17th.
TEST_F(DrawingToolCommands, FutureDayCalculator) {
    script.answerText("03/01/2024");
    script.answerText("10");
    form.M_Tools_Gan_G9Click();
    EXPECT_EQ(script.messages(),
              (std::vector<std::string>{"13/01/2024 בחישוב ימים קאלנדריים יהיה התאריך ",
                                        "17/01/2024 בהערכת ימי מסחר (ללא חגים) יהיה התאריך  "}));
    // A date or a count that does not convert: the conversion message only.
    script.calls.clear();
    // February has no 31st, so the date itself fails and the message quotes it; no count is
    // scripted.
    script.answerText("31/02/2024");
    Choose("M_Tools_Gan_G9");
    EXPECT_EQ(script.messages(), std::vector<std::string>{"'31/02/2024' is not a valid date"});
    script.calls.clear();
    script.answerText("03/01/2024");
    script.answerText("ten");
    // A second menu item, under another name, that leads to the same calculator.
    Choose("Gan9");
    EXPECT_EQ(script.messages(), std::vector<std::string>{NotANumberText("ten")});
}

// From 1 January to 10 April 2024 is 30 + 29 + 31 + 10 = 100 days, with the leap day. The trading
// estimate of 71 agrees with five sevenths of that, 71.4, without the fraction.
TEST_F(DrawingToolCommands, FutureIntervalCalculator) {
    script.answerText("01/01/2024");
    script.answerText("10/04/2024");
    form.M_Tools_Gan_G10Click();
    EXPECT_EQ(script.messages(),
              (std::vector<std::string>{"100 בחישוב ימים קאלנדריים המרווח בימים הוא ",
                                        "71 על פי הערכת ימי מסחר המרווח בימים הוא "}));
    const std::vector<std::string> asked = Prompts("InputBox");
    EXPECT_EQ(asked, (std::vector<std::string>{"הזן/י תאריך בסיס", "הזן/י תאריך עתידי"}));
}

TEST_F(DrawingToolCommands, ColourAndPalettes) {
    script.colors.push_back(MakeTColor(10, 20, 30));
    form.TB_ColorsClick();
    EXPECT_EQ(DrawingColor, MakeTColor(10, 20, 30));
    // No colour stands for a cancelled dialog, which must keep the colour chosen before.
    script.colors.push_back(std::nullopt);
    form.TB_ColorsClick();
    EXPECT_EQ(DrawingColor, MakeTColor(10, 20, 30));

    // The palette starts as shown, so the first click hides it and the second brings it back. The
    // flag, the button and the menu's check mark must agree after both.
    TechPaletteShown = 1;
    form.TB_TechnicalToolsClick();
    EXPECT_EQ(TechPaletteShown, 0);
    EXPECT_FALSE(form.TB_TechnicalTools->Down());
    EXPECT_FALSE(form.M_View_TechToolBar->isChecked());
    form.TB_TechnicalToolsClick();
    EXPECT_EQ(TechPaletteShown, 1);
    EXPECT_TRUE(form.TB_TechnicalTools->Down());
    EXPECT_TRUE(form.M_View_TechToolBar->isChecked());
}

}  // namespace
}  // namespace kvt
