// The walk through every command of the comparison window: the relative chart of
// five Tel Aviv 35 shares, its slot pop-up, the returns table and the fund
// comparison, in Hebrew and English.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>

#include "chart/chart_image_view.h"
#include "chart/graph_form.h"
#include "comparison/comperator_form.h"
#include "comparison/security_picker.h"
#include "database/platform_ini.h"
#include "platform/sys/launch.h"
#include "platform/ui/string_grid.h"
#include "tests/main/walk_windows.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

// Opens the comparison window from the main window's menu, puts five shares on its relative chart
// and fires the window's commands from a table, in Hebrew and in English. The class finds the
// window and the charts among the MDI children and looks up recorded dialogs; the test builds the
// rows and passes them to Walk. The rows run in table order on one window, so a row starts from
// what the former ones left: shares are deleted, cleared and added again along the way. Locals
// declared before the table carry figures from a row's before step to its check.
class WalkComparison : public WindowWalk {
protected:
    void SetUp() override {
        WindowWalk::SetUp();
        // This flag is a global that outlives a test and reads 1 once a comparison window is open,
        // so it is put to 0 before the first command.
        ComparisonWindowOpen = 0;
    }
    void TearDown() override {
        WindowWalk::TearDown();
        // Reset after the base has torn its windows down, so that the next test finds 0 whatever
        // that did to the flag.
        ComparisonWindowOpen = 0;
    }
    // The MDI area lists frames, so the form is looked for in each frame's inner widget. The first
    // match is returned, or null when no comparison window is open.
    TComperatorForm* Window() const {
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* c = dynamic_cast<TComperatorForm*>(child->widget())) return c;
        return nullptr;
    }
    int Charts() const {
        int n = 0;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (dynamic_cast<TGraphForm*>(child->widget())) ++n;
        return n;
    }
    // True when a recorded dialog call has this kind, wherever it stands in the record; the answer
    // it got is not looked at.
    bool Asked(const char* kind) const {
        for (const DialogCall& c : script.calls)
            if (c.kind == kind) return true;
        return false;
    }
};

TEST_P(WalkComparison, EveryCommandOfTheComparisonWindow) {
    form->M_More_RelativeClick();
    // The rows below hold w by reference, so the window has to exist from here until the walk
    // ends; the assertion stops the test before a null pointer is dereferenced.
    QPointer<TComperatorForm> window(Window());
    ASSERT_TRUE(window);
    TComperatorForm& w = *window;
    // Five Tel Aviv 35 shares on the relative chart.
    w.PickGroup(1, kPickGeneral);
    // setCurrentIndex does not emit activated, the signal of a user's choice, so the click handler
    // is called directly. Index 10 counts from 0 and means the eleventh entry.
    w.GroupSelectCombo->setCurrentIndex(10);
    w.GroupSelectComboClick();
    ASSERT_GE(w.CheckListBox1->count(), 5);
    // Ticking an item is what fills a slot: nothing else runs between these five ticks and the
    // count of 5.
    for (int i = 0; i < 5; ++i) w.CheckListBox1->item(i)->setCheckState(Qt::Checked);
    ASSERT_EQ(w.Slots.Count, 5);
    const std::int32_t first = w.Slots.Number(1);

    int charts = 0;
    int slotCount = 0;
    QString formerFigures;
    int rows = 0;
    // The combo is chosen when the row runs, and tab is copied because the argument is gone by
    // then: 1 takes the chart page's combo, another number the returns page's.
    const auto picker = [&](std::uint8_t tab) {
        return [&, tab] {
            QComboBox* combo = tab == 1 ? w.GroupSelectCombo : w.ListSelectCombo;
            EXPECT_GT(combo->count(), 0) << "no lists of the group";
        };
    };
    // Page 0 has to be brought back first, since the Exl_Export row leaves page 1 showing before
    // Pu_DelItem runs. The counts are read last, as the base for checks such as charts + 1.
    const auto slot = [&] {
        w.ShowPage(0);
        w.SlotMouseDown(1);
        charts = Charts();
        slotCount = w.Slots.Count;
        rows = w.ReturnsRowCount;
    };
    const auto shot = [this, &w](const std::string& what) {
        SaveWindowShot(w, ("comparison-" + what + "-" + Language() + ".png").c_str());
    };
    const auto clipboard = [] { EXPECT_FALSE(QApplication::clipboard()->image().isNull()); };

    std::vector<WalkCommand> table = {
        // ---- the relative chart ----
        {"GraphDrawBut", {}, [&] {
             EXPECT_FALSE(w.GrImage->Picture.isNull());
             shot("relative-chart");
         }},
        {"ChartCB1", [&] { w.ChartCB[1]->setChecked(true); }, [&] { EXPECT_EQ(w.Slots.Count, 5); }},
        {"BondsTsoaCb", {}, {}},
        {"UpDownMikra", {}, {}},
        {"ToolsShowBut", {}, {}},
        {"ToolsDelBut", {}, {}},
        {"SaveToClipboardBut", {}, clipboard},
        {"PrintGraphBut", {}, [&] { EXPECT_TRUE(Asked("Print")); }},
        {"SaveGraphBut", {}, [&] { EXPECT_TRUE(Asked("SaveFile")); }},
        // ---- the slot pop-up on the first share ----
        {"Pu_Chart", slot, [&] { EXPECT_EQ(Charts(), charts + 1) << "no chart of " << first; }},
        {"Pu_AddWList", slot, [&] { EXPECT_FALSE(script.calls.empty()) << "no list asked for"; }},
        {"Pu_CompList", slot, [&] { EXPECT_EQ(w.ReturnsRowCount, rows + 1); }},
        {"Pu_CompChart", slot, {}},
        {"Exl_Export", [&] { w.ShowPage(1); }, [&] { EXPECT_TRUE(Asked("SaveFile")); }},
        {"Pu_DelItem", slot, [&] {
             // The loop runs over the full number of slots and not just up to Slots.Count, so a
             // number left behind in an emptied slot is found too.
             EXPECT_LT(w.Slots.Count, slotCount);
             for (int n = 1; n <= kComparisonSlots; ++n) EXPECT_NE(w.Slots.Number(n), first) << n;
         }},
        {"GraphClearBut", {}, [&] { EXPECT_EQ(w.Slots.Count, 0); }},
        {"AddGSymbolBut", [&] {
             // Read before the button adds the new security. If slot 1 showed "3.1%" here, an
             // empty label or "2.0%" passes afterwards and "3.1%" fails.
             formerFigures = w.ChangeLabel[1]->text();
             w.GSymbolComboBox->setEditText("TEVA");
         },
         [&] {
             // The GraphClearBut row left 0 slots, so one added security makes 1. A failed ASSERT
             // leaves this lambda and not the walk.
             ASSERT_EQ(w.Slots.Count, 1);
             // The slot shows no figures of the security it held before.
             EXPECT_TRUE(w.ChangeLabel[1]->text().isEmpty() || w.ChangeLabel[1]->text() != formerFigures);
         }},
        {"AddGNameBut", {}, {}},
        // ---- the chart picker's groups ----
        {"GGroupButton2", {}, picker(1)},
        {"GGroupButton3", {}, picker(1)},
        {"GGroupButton4", {}, picker(1)},
        {"GGroupButton5", {}, picker(1)},
        {"GGroupButton6", {}, {}},  // index funds: the demo funds follow no index
        {"GGroupButton7", {}, picker(1)},
        {"GGroupButton8", {}, {}},
        {"GGroupButton9", {}, {}},
        {"GGroupButton1", {}, picker(1)},
        // ---- the returns table ----
        {"LGroupButton2", {}, picker(2)},
        {"LGroupButton3", {}, picker(2)},
        {"LGroupButton4", {}, picker(2)},
        {"LGroupButton5", {}, picker(2)},
        {"LGroupButton6", {}, picker(2)},
        {"LGroupButton7", {}, {}},
        {"LGroupButton1", {}, picker(2)},
        {"Add_All_But", [&] {
             w.ShowPage(1);
             w.ListSelectCombo->setCurrentIndex(10);
             w.ListSelectComboClick();
         },
         [&] { EXPECT_GT(w.ReturnsRowCount, 1); }},
        {"ListCalcBut", {}, [&] {
             EXPECT_FALSE(w.TsoaList->Cells(0, 1).empty());
             shot("returns");
         }},
        {"TsoaMirkaCb", {}, {}},
        {"EndLastMonthCb", {}, {}},
        {"ExclExport", {}, [&] { EXPECT_TRUE(Asked("SaveFile")); }},
        {"AddtoChartBut", {}, [&] { EXPECT_GT(w.Slots.Count, 0); }},
        {"Remove_All_But", {}, {}},
        {"ListDelBut", {}, [&] { EXPECT_EQ(w.ReturnsRowCount, 1); }},
        {"AddLSymbolBut", [&] { w.LSymbolComboBox->setEditText("TEVA"); }, {}},
        {"AddLNameBut", {}, {}},
        {"UpdateBut", {}, {}},
        // ---- the fund comparison ----
        {"FundsShowBut", [&] { w.ShowPage(2); }, [&] {
             EXPECT_NE(w.NumOfFundsLabel->text().toStdString(), "[0]");
             shot("funds");
         }},
        {"AdvancedSearchCB", {}, {}},
        {"MikraCB", {}, {}},
        {"SpecFundShowBut", {}, {}},
        {"SpecFundClearBut", {}, {}},
        {"AddFundBut", {}, {}},
        {"ExclBut", {}, [&] { EXPECT_TRUE(Asked("SaveFile")); }},
        {"BitBtn3", {}, [&] {
             // Guards back(), which is undefined on an empty vector.
             ASSERT_FALSE(opened.empty());
             EXPECT_EQ(opened.back(), PlatformIni.ScannerSiteUrl + "Velcarta_funds.shtml");
         }},
    };
    // These rows must be in the table before the coverage check reads it. ChartCB1 is written out
    // above because it has a condition of its own.
    for (int n = 2; n <= kComparisonSlots; ++n) table.push_back({"ChartCB" + std::to_string(n), {}, {}});
    // The tab bar's own scroll arrows are no command of the window.
    ExpectTableCoversWindow(w, table, {"ScrollLeftButton", "ScrollRightButton"});
    Walk(w, table);
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkComparison, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
