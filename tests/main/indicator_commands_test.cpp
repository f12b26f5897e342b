// The technical-analysis menu works the palette's controls, the View menu shows
// and hides the bars, the grid button arms and cancels the diagonal grid, and
// minimising the program leaves the palette to the window manager.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <functional>
#include <string>
#include <vector>

#include "chart/technical_tools_form.h"
#include "database/settings_record.h"
#include "platform/ui/click_label.h"
#include "main/control_form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/temp_folder.h"
#include "workspace/drawing_tool_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// A palette that records which of its entry points the main window reached.
class RecordingPalette : public TTechnicalToolsForm {
public:
    // One entry per call, the entry point's short name and then its argument, as in "list1 3";
    // tests compare the whole list, so order and repeats count.
    std::vector<std::string> calls;

    // None of these overrides calls the base class, so a menu choice is logged without changing a
    // check box or a list.
    void ToggleBox(Box box) override { calls.push_back("box " + std::to_string(static_cast<int>(box))); }
    void PickToolsComboBox1(int index) override { calls.push_back("list1 " + std::to_string(index)); }
    void PickToolsComboBox2(const std::string& entry) override { calls.push_back("list2 " + entry); }
    void CleanButClick() override { calls.push_back("clean"); }
};

// Records the hide and show events the program sends its watched widgets (not
// those of their window being minimised or restored).
class EventLog : public QObject {
public:
    // The log keeps only a reference, so the vector must be declared before it and outlive it.
    explicit EventLog(std::vector<std::string>& seen) : seen_(seen) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt marks events that come from the window system as spontaneous; leaving those out keeps
        // just the ones caused by a hide or show inside the program. The filter returns false, so
        // the widget still receives its event.
        if ((event->type() == QEvent::Hide || event->type() == QEvent::Show) && !event->spontaneous())
            seen_.push_back(watched->metaObject()->className() + std::string(event->type() == QEvent::Hide ? " hidden" : " shown"));
        return false;
    }

private:
    std::vector<std::string>& seen_;
};

// Must spell a call exactly as RecordingPalette::ToggleBox does, since the two strings are
// compared.
std::string BoxCall(TTechnicalToolsForm::Box box) { return "box " + std::to_string(static_cast<int>(box)); }

// The recording palette stands in for the global one during each test. It is declared after the
// form and so destroyed first; a Qt child that dies first leaves its parent's list, so a docked
// palette is not deleted a second time by the form.
class IndicatorCommands : public testing::Test {
protected:
    void SetUp() override {
        ClearDrawingToolState();
        // Set for each test, because one of them switches to English halfway and the next expects
        // Hebrew prompts again.
        Settings.Language = 'H';
        formerPalette = TechnicalToolsForm;
        TechnicalToolsForm = &palette;
        TechPaletteShown = 1;
        form.ShowStatusMessage("");
        // The resting text is read from the label rather than spelled out, so a test can check
        // that a cancelled tool brings it back.
        defaultText = Status();
    }
    void TearDown() override {
        TechnicalToolsForm = formerPalette;
        TechPaletteShown = 1;
        ClearDrawingToolState();
    }
    std::string Status() const { return form.MessageLabel->text().toStdString(); }
    void Choose(const char* item) {
        // Looking the action up by object name and triggering it tests the menu's wiring as well
        // as the handler. The assertion leaves only this helper: after a missing item the test
        // itself goes on.
        QAction* action = form.findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    TControlForm form;
    RecordingPalette palette;
    TTechnicalToolsForm* formerPalette = nullptr;
    std::string defaultText;
};

TEST_F(IndicatorCommands, EachMenuItemReachesItsPaletteControl) {
    using B = TTechnicalToolsForm::Box;
    // Box items are matched by enum value, the first list's items by position from 0 to 4, and the
    // second list's items by entry text, so reordering the first list breaks its rows here.
    const struct {
        const char* item;
        std::string call;
    } items[] = {
        {"M_Tools_Ma1", BoxCall(B::Ma1CB)},
        {"M_Tools_Ma2", BoxCall(B::Ma2CB)},
        {"M_Tools_Ma3", BoxCall(B::Ma3CB)},
        {"M_Tools_Ema", BoxCall(B::Ema1CB)},
        {"M_Tools_MaonMa", "list1 0"},
        {"M_Tools_LeadMa", "list1 1"},
        {"M_Tools_MaStd", "list1 2"},
        {"M_Tools_HighLowMa", "list1 3"},
        {"M_Tools_MaBands", "list1 4"},
        {"M_Tools_Rsi", BoxCall(B::RsiCB)},
        {"M_Tools_SRsi", BoxCall(B::SRsiCb)},
        {"M_Tools_Stoc", BoxCall(B::StochaCB)},
        {"M_Tools_SStoc", BoxCall(B::StochaSlowCB)},
        {"M_Tools_macd", BoxCall(B::Macd_CB)},
        {"M_Tools_HMacd", BoxCall(B::MacdHis_CB)},
        {"M_Tools_Roc", BoxCall(B::RocCB)},
        {"M_Tools_Obv", BoxCall(B::ObvCb)},
        // The force and CCI items switch on what they name.
        {"M_Tools_Force", "list2 Force Index"},
        {"M_Tools_Bol", BoxCall(B::BolCb)},
        {"M_Tools_Dmi", BoxCall(B::DmiCB)},
        {"M_Tools_Elder", BoxCall(B::ElderCB)},
        {"M_Tools_CCI", "list2 Commodity Channel Indx"},
        {"M_Tools_Clear", "clean"},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.item);
        palette.calls.clear();
        Choose(i.item);
        EXPECT_EQ(palette.calls, std::vector<std::string>{i.call});
    }
    // A second choice toggles the box back.
    palette.calls.clear();
    Choose("M_Tools_Rsi");
    Choose("M_Tools_Rsi");
    EXPECT_EQ(palette.calls, (std::vector<std::string>{BoxCall(B::RsiCB), BoxCall(B::RsiCB)}));
    // Without a palette the items do nothing.
    TechnicalToolsForm = nullptr;
    // The item has to cope with a null global pointer; the check after it shows that no dialog is
    // raised either. TearDown puts the former palette back.
    Choose("M_Tools_Ma1");
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(IndicatorCommands, GridButtonArmsThenCancels) {
    form.TB_Grid->OnClick();
    // Armed means code 1 with ToolFinished 0; the second click brings code 0 with ToolFinished 1,
    // releases the button and restores the resting text.
    EXPECT_EQ(ToolCode, 1);
    EXPECT_EQ(ToolKind, ToolKindDiagonalGrid);
    EXPECT_EQ(ToolFinished, 0);
    EXPECT_TRUE(form.TB_Grid->Down());
    EXPECT_EQ(Status(), "בחר נקודה ראשונה");
    form.TB_Grid->OnClick();
    EXPECT_EQ(ToolCode, 0);
    EXPECT_EQ(ToolFinished, 1);
    EXPECT_FALSE(form.TB_Grid->Down());
    EXPECT_EQ(Status(), defaultText);

    // The Gann menu's item is the same command; the English prompt.
    Settings.Language = 'E';
    Choose("Gan13");
    EXPECT_EQ(Status(), "Draw Grid: Select first edge");
    EXPECT_TRUE(form.TB_Grid->Down());
}

TEST_F(IndicatorCommands, GridButtonLeavesAnotherArmedToolAlone) {
    form.M_Tools_Draw_RegLineClick();
    const std::string prompt = Status();
    form.TB_GridClick();
    EXPECT_EQ(ToolCode, 1);
    // The line tool and the grid both use code 1, so only the kind, still 3, shows that the grid
    // click did not take over.
    EXPECT_EQ(ToolKind, 3);
    EXPECT_TRUE(form.TB_RegLine->Down());
    EXPECT_FALSE(form.TB_Grid->Down());
    EXPECT_EQ(Status(), prompt);

    // The pencil, though, ends and gives way to the grid.
    form.M_Tools_Draw_RegLineClick();
    form.M_Tools_Draw_PencilClick();
    // Fatal on purpose: unless the pencil is really armed, the checks below would prove only that
    // the grid can start from rest.
    ASSERT_EQ(ToolCode, 32);
    form.TB_GridClick();
    EXPECT_EQ(PencilState, 0);
    EXPECT_FALSE(form.TB_Pencil->Down());
    EXPECT_EQ(ToolKind, ToolKindDiagonalGrid);
    EXPECT_TRUE(form.TB_Grid->Down());
}

TEST_F(IndicatorCommands, TopPanelFollowsItsTwoBars) {
    Choose("M_View_MainToolBar");
    EXPECT_FALSE(form.M_View_MainToolBar->isChecked());
    // Each bar accounts for 40 pixels: hiding the main one leaves 40, hiding the second leaves 0,
    // and bringing them back gives 40 and then 80.
    EXPECT_EQ(form.TopPanel->height(), 40);
    Choose("M_View_SubToolBar");
    // isHidden reads the panel's own state; isVisible would be false in any case here, as the form
    // itself is not shown.
    EXPECT_TRUE(form.HeaderPanel->isHidden());
    EXPECT_EQ(form.TopPanel->height(), 0);
    Choose("M_View_SubToolBar");
    EXPECT_TRUE(form.M_View_SubToolBar->isChecked());
    EXPECT_EQ(form.TopPanel->height(), 40);
    Choose("M_View_MainToolBar");
    EXPECT_EQ(form.TopPanel->height(), 80);
}

TEST_F(IndicatorCommands, PaletteItemAndRightToolbarItem) {
    Choose("M_View_TechToolBar");
    // The global flag, the menu's check mark and the toolbar button must change together, from 1
    // to 0 and back.
    EXPECT_EQ(TechPaletteShown, 0);
    EXPECT_FALSE(form.M_View_TechToolBar->isChecked());
    EXPECT_FALSE(form.TB_TechnicalTools->Down());
    Choose("M_View_TechToolBar");
    EXPECT_EQ(TechPaletteShown, 1);
    EXPECT_TRUE(form.M_View_TechToolBar->isChecked());

    Choose("N5");
    for (TTransparentButton* b : {form.TB_Rezef, form.TB_Rep, form.Tb_Trend, form.TB_Lvls, form.TB_Candles,
                                  form.Tb_Darvas, form.TB_Fibfan, form.TB_Cycles, form.TB_Gan, form.TB_Grid})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    // A button that stays proves that the ten above were hidden one by one, not along with their
    // whole toolbar.
    EXPECT_FALSE(form.TB_RegLine->isHidden());
}

// Minimised and restored, the main window leaves its palette to the window
// manager, docked, floating or hidden: nothing hides or shows it by hand, and it is
// as it was.
TEST_F(IndicatorCommands, MinimisingAndRestoringLeaveThePaletteAlone) {
    form.DockTechnicalPalette(&palette);
    QDockWidget* dock = form.TechnicalToolsDock;
    ASSERT_TRUE(dock);
    // The window must be on screen first, or the visibility compared below would be false
    // throughout and prove nothing.
    form.show();
    std::vector<std::string> seen;
    EventLog log(seen);
    palette.installEventFilter(&log);
    dock->installEventFilter(&log);
    // The cases run in this order on the same form, each starting from the arrangement the
    // previous one left.
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"docked", [&] { dock->setFloating(false); }},
        {"floating", [&] { dock->setFloating(true); }},
        {"hidden", [&] { form.TB_TechnicalToolsClick(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        QApplication::processEvents();
        const bool paletteShown = palette.isVisible(), dockShown = dock->isVisible();
        // Docking or floating can itself hide and show widgets, so those events are processed and
        // dropped before the minimising starts.
        seen.clear();
        // Only the minimised bit is set here and cleared below, so a maximised window would keep
        // its other state bits.
        form.setWindowState(form.windowState() | Qt::WindowMinimized);
        QApplication::processEvents();
        form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
        QApplication::processEvents();
        EXPECT_EQ(seen, std::vector<std::string>{});
        EXPECT_EQ(palette.isVisible(), paletteShown);
        EXPECT_EQ(dock->isVisible(), dockShown);
    }
    // The flag went from 1 to 0 when the last case hid the palette, and restoring the window must
    // not turn it back on.
    EXPECT_EQ(TechPaletteShown, 0);
}

}  // namespace
}  // namespace kvt
