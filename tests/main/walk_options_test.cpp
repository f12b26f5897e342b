// The walk through every command of the options workstation, opened from the main
// window on the demo data with a priced chain: the two markets, the pricing
// parameters, the grids' size, print and export, the alerts' file commands, the
// chain's, the personal strategy's and the catalogue's pop-up items and buttons.
#include "tests/main/walk_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

#include "options/maof_state.h"
#include "options/maof_sys.h"
#include "options/option_table.h"
#include "platform/sys/launch.h"
#include "platform/ui/string_grid.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

// Each command that would start another program ends in the recorder installed here: it keeps the
// last argument of the launch in opened and reports success, so nothing is really started and the
// print row can look at the page it was handed.
class WalkOptions : public WalkStartupFixture {
protected:
    void SetUp() override {
        WalkStartupFixture::SetUp();
        StartDetachedOverride = [this](const std::vector<std::string>& argv, const std::string&) {
            opened.push_back(argv.back());
            return true;
        };
    }
    // The hook is global and its lambda holds this fixture, so it is cleared before the fixture
    // goes; left in place, a later launch would write into a destroyed object.
    void TearDown() override {
        StartDetachedOverride = nullptr;
        WalkStartupFixture::TearDown();
    }
    // Searches the main window's MDI children for the first one holding a TMaofSys and gives null
    // when none is open, which the test turns into an immediate stop.
    TMaofSys* OptionsWindow() const {
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<TMaofSys*>(child->widget())) return w;
        return nullptr;
    }
    std::vector<std::string> opened;
};

TEST_P(WalkOptions, EveryCommandDoesItsWork) {
    ASSERT_TRUE(FireCommand(*form, "TB_Maof"));
    TMaofSys* window = OptionsWindow();
    ASSERT_TRUE(window);
    TMaofSys& w = *window;
    EXPECT_GT(OptionCount, 0);
    w.parentWidget()->resize(1500, 900);
    SaveWindowShot(w, English() ? "options-english.png" : "options-hebrew.png");

    // The volatility shows with or without its per-cent sign; the number counts.
    auto text = [](QLineEdit* e) {
        // With this "12%" and "12" compare equal. The ends_with test also keeps pop_back away from
        // an empty text.
        std::string t = e->text().toStdString();
        if (t.ends_with("%")) t.pop_back();
        return t;
    };
    // The values sit behind shared pointers because one row's lambda stores them and a later row's
    // lambda reads them: RatePlusBut saves the rate before its press, and RateMinusBut must bring
    // exactly that text back.
    auto rate = std::make_shared<std::string>();
    auto stiya = std::make_shared<std::string>();
    auto fontSize = std::make_shared<int>(0);
    auto asked = [this](const char* kind) {
        return std::any_of(script.calls.begin(), script.calls.end(),
                           [kind](const DialogCall& c) { return c.kind == kind; });
    };
    // Rows whose command needs a choice the walk does not make (a chosen option, an
    // alert row, a strategy): the window stays and nothing reaches the network on
    // the GUI thread.
    auto stays = [&w] { EXPECT_TRUE(w.isVisible()); };

    // A row holds a command's name, an optional step before it and the check after it. The order
    // matters: each plus comes before its minus, so a font of 9 points goes to 10 and back to 9.
    // The check boxes and Pattern_But stand twice so both states are compared with the setting or
    // panel they drive.
    std::vector<WalkCommand> table = {
        {"Button1", nullptr, [] { EXPECT_EQ(OptionMarket, kDollarMarket); }},
        {"Ta25But", nullptr, [] { EXPECT_EQ(OptionMarket, kIndexMarket); }},
        {"RatePlusBut", [&w, rate, text] { *rate = text(w.RateEdit); },
         [&w, rate, text] { EXPECT_NE(text(w.RateEdit), *rate); }},
        {"RateMinusBut", nullptr, [&w, rate, text] { EXPECT_EQ(text(w.RateEdit), *rate); }},
        {"StiyaPlusBut", [&w, stiya, text] { *stiya = text(w.StiyaEdit); },
         [&w, stiya, text] { EXPECT_NE(text(w.StiyaEdit), *stiya); }},
        {"StiyaMinusBut", nullptr, [&w, stiya, text] { EXPECT_EQ(text(w.StiyaEdit), *stiya); }},
        {"Days250CB", nullptr, [&w] { EXPECT_EQ(Days250, w.Days250CB->isChecked() ? 1 : 0); }},
        {"Days250CB", nullptr, [&w] { EXPECT_EQ(Days250, w.Days250CB->isChecked() ? 1 : 0); }},
        {"GalumCB", nullptr, [&w] { EXPECT_EQ(UseImpliedIndex, w.GalumCB->isChecked() ? 1 : 0); }},
        {"GalumCB", nullptr, [&w] { EXPECT_EQ(UseImpliedIndex, w.GalumCB->isChecked() ? 1 : 0); }},
        {"SizePlusBut", [&w, fontSize] { *fontSize = w.StrGrid->font().pointSize(); },
         [&w, fontSize] { EXPECT_EQ(w.StrGrid->font().pointSize(), *fontSize + 1); }},
        {"SizeMinusBut", nullptr, [&w, fontSize] { EXPECT_EQ(w.StrGrid->font().pointSize(), *fontSize); }},
        {"PrintBut", [this] { opened.clear(); }, [this] {
             // The whole message list is compared, so a second message fails the row as well.
             EXPECT_EQ(script.messages(), std::vector<std::string>{"Internet Expoloerer - ההדפסה תעשה באמצעות העברה ל"});
             // The launches were emptied before the command, so exactly one must be new; the
             // assertion also guards the back() below.
             ASSERT_EQ(opened.size(), 1u);
             EXPECT_TRUE(opened.back().ends_with("Temp.html")) << opened.back();
         }},
        {"ExportBut", nullptr, [asked] { EXPECT_TRUE(asked("SaveFile")); }},
        {"SaveAlertsBut", nullptr, stays},
        {"LoadAlertsBut", nullptr, stays},
        {"ClearAlertsBut", nullptr, stays},
        {"Pattern_But", nullptr, [&w] { EXPECT_EQ(!w.Strategy_panel->isHidden(), w.Pattern_But->isChecked()); }},
        {"Pattern_But", nullptr, [&w] { EXPECT_EQ(!w.Strategy_panel->isHidden(), w.Pattern_But->isChecked()); }},
    };
    // These join the same table, after the rows with a result of their own, and are only required
    // to leave the window showing.
    for (const char* name :
         {"Str_M1_But", "Str_M2_But", "Str_M3_But", "Str_M4_But", "ST_SpreadPlus", "ST_SpreadMinus", "ShowFieldsBut",
          "Strategy_But", "Strategy_Save_But", "Strategy_Load_But", "RegChartCB", "BSChartCB", "CostPricesCb",
          "PortfolioMoveMonth_But", "PortfolioMoveStrike_But", "Portfolio_Chart_Btn", "Portfolio_Clear_Btn",
          "HintPopUpDetails", "PU_ADD_A", "PU_ADD_AL", "PU_ADD_L", "PU_ADD_ST", "PU_A_BottomIV", "PU_A_BottomPrice",
          "PU_A_TopIV", "PU_A_TopPrice", "PU_OPT_Chart", "PU_OPT_InDayChart", "PU_OPT_RealTime", "PU_Opt_L",
          "PU_Opt_S", "PU_Sta_indaychart", "P_popup1", "P_popup2", "P_popup3", "P_popup4"})
        table.push_back({name, nullptr, stays});
    // The comparison with the window comes after the loop, so the names it added count too, and
    // before any command has run.
    ExpectTableCoversWindow(w, table, kTabScrollArrows);
    Walk(w, table);
}

// The test runs once for 'H' and once for 'E'; the two runs save their pictures under different
// names.
INSTANTIATE_TEST_SUITE_P(Languages, WalkOptions, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
