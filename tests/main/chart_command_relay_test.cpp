// The chart command relay: commands reach the active chart window only, a code no
// window took is not left behind, and the chart-configuration selector and lock.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <functional>

#include "chart/chart_settings_file.h"
#include "chart/graph_form_hooks.h"
#include "database/settings_record.h"
#include "scanner/scanner_hooks.h"
#include "platform/ui/click_label.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"
#include "tests/main/chart_hub_fixture.h"
#include "tests/support/wheel.h"

namespace kvt {
namespace {

using namespace test;

// Commands end here in a recorder instead of a real chart. SetUp puts its own function in the
// DeliverChartCommand hook, the tests add plain widgets with hints as windows and set
// ActiveChartId by hand, and each relayed command then leaves one entry in deliveries. The hook
// captures this fixture, so it has to go before the fixture does; ChartHubTest::TearDown sets it
// to null.
class ChartCommandRelayTest : public ChartHubTest {
protected:
    void SetUp() override {
        ChartHubTest::SetUp();
        // The code is read inside the hook because the relay has already set ChartCommandCode back
        // to 0 when Run_Special_Function returns. Returning true tells the relay that the window
        // took the command.
        DeliverChartCommand = [this](QWidget* w) {
            deliveries.push_back({w, ChartCommandCode});
            return true;
        };
    }
    // A child window with a hint; the last one added is the active one.
    QWidget* AddChild(const std::string& hint) {
        // The area wraps the widget in a QMdiSubWindow and owns both from then on. The inner
        // widget is what the hook receives and what tests compare; its parentWidget() leads back
        // to the subwindow.
        auto* w = new QWidget;
        SetWindowHint(w, hint);
        QMdiSubWindow* child = form->mdiArea()->addSubWindow(w);
        child->show();
        form->mdiArea()->setActiveSubWindow(child);
        return w;
    }
    struct Delivery {
        QWidget* window;
        std::uint8_t code;
    };
    // Entries pile up in order of delivery until a test clears them, so a test that sends several
    // commands either clears in between or counts the running total.
    std::vector<Delivery> deliveries;
};

// Two windows carry the same hint, so the identifier alone cannot tell them apart and the area's
// active subwindow must decide. ActiveChartId stays the same throughout: code 4 goes to the newer
// window, and once the older one is activated code 9 goes there.
TEST_F(ChartCommandRelayTest, ReachesOnlyTheActiveChart) {
    QWidget* older = AddChild("Inday 5m | טבע");
    AddChild("");  // a portfolio-like window without an identifier
    QWidget* other = AddChild("Apple");
    QWidget* active = AddChild("Inday 5m | טבע");
    ActiveChartId = "Inday 5m | טבע";
    form->Run_Special_Function(4);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].window, active);
    EXPECT_EQ(deliveries[0].code, 4);
    EXPECT_EQ(ChartCommandCode, 0);
    // Activating the other window of the same security makes it the one addressed.
    form->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(older->parentWidget()));
    deliveries.clear();
    form->Run_Special_Function(9);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].window, older);
    (void)other;
}

// The code must be back at 0 however the relay ends: with no match, with no active chart, or with
// a matching window that answers false. A code left behind would be run by the next chart that
// shows itself.
TEST_F(ChartCommandRelayTest, CodeNoWindowTookIsCleared) {
    AddChild("Apple");
    struct Case {
        const char* name;
        const char* activeId;
        bool consumed;
    } cases[] = {
        {"no window carries the identifier", "טבע", true},
        {"no active chart", "", true},
        {"the window did not take it", "Apple", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lambda cannot capture the member c.consumed by name, so it is copied to a local first.
        const bool consumed = c.consumed;
        DeliverChartCommand = [consumed](QWidget*) { return consumed; };
        ActiveChartId = c.activeId;
        form->Run_Special_Function(12);
        EXPECT_EQ(ChartCommandCode, 0);
    }
}

TEST_F(ChartCommandRelayTest, WithoutWindowsNothingIsStored) {
    // 7 is a marker. With no child windows the relay must neither store the 4 nor reset the value
    // to 0, and either would show as a change from 7.
    ChartCommandCode = 7;
    form->Run_Special_Function(4);
    EXPECT_EQ(ChartCommandCode, 7);
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(ChartCommandRelayTest, MenusAndToolbarsSendTheirCodes) {
    AddChild("Apple");
    ActiveChartId = "Apple";
    const struct {
        const char* action;
        int code;
    } items[] = {{"M_SaveGraph", 1}, {"M_CopyGraph", 2}, {"M_ExportGraph", 3}, {"M_PrintGraph", 4}};
    for (const auto& i : items) {
        SCOPED_TRACE(i.action);
        deliveries.clear();
        // Menu actions are found by object name, so renaming one in the form breaks this lookup
        // and not the build.
        auto* action = form->findChild<QAction*>(i.action);
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].code, i.code);
    }
    const struct {
        TTransparentButton* button;
        int code;
    } buttons[] = {{form->TB_Print, 4},   {form->TB_AddPort, 6},  {form->TB_Lvls, 9},  {form->TB_Rezef, 12},
                   {form->TB_Candles, 13}, {form->Tb_Darvas, 14}, {form->Tb_Trend, 15}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button->objectName().toStdString());
        deliveries.clear();
        // Stops the test before an empty handler is called.
        ASSERT_TRUE(b.button->OnClick);
        b.button->OnClick();
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].code, b.code);
    }
    deliveries.clear();
    form->BackGround_GrayClick();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].code, 16);
}

TEST_F(ChartCommandRelayTest, ConfigurationSelectorChoosesTheOpenMode) {
    // The template file has to exist before the box is filled, since the fill is what brings it
    // into the list. The count of 4 is then two fixed entries, the separator and this one
    // template.
    ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Conf/Short term"), {"TIME KIND=DAYS"}));
    form->Fill_PassingComboBox();
    AddChild("Apple");
    ActiveChartId = "Apple";
    QComboBox* box = form->GraphConfComboBox;
    ASSERT_EQ(box->count(), 4);
    // Index 3, the template, gives mode 2 and the name "Short term". Index 2, the separator, gives
    // mode 1 and the box moves back to index 1. The other two entries leave the template name
    // empty.
    const struct {
        int index;
        int mode;
        const char* templateName;
        int shownIndex;
    } cases[] = {
        {0, 0, "", 0},
        {3, 2, "Short term", 3},
        {2, 1, "", 1},  // the separator stands for the last state
        {1, 1, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Set to 1 beforehand so that the check for 0 below proves that a choice resets it.
        SkipTemplateOnce = 1;
        deliveries.clear();
        box->setCurrentIndex(c.index);
        // Setting the index from code must not run the handler by itself. The explicit call is the
        // only one, which is why exactly one delivery of code 10 is expected.
        form->GraphConfComboBoxClick();
        EXPECT_EQ(+Settings.OpenChartMode, c.mode);
        EXPECT_EQ(ChartTemplateName, c.templateName);
        EXPECT_EQ(SkipTemplateOnce, 0);
        EXPECT_EQ(box->currentIndex(), c.shownIndex);
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].code, 10);
    }
}

// The box shows the open mode in force after whatever refills it: a list add and a
// template save in a chart, the chooser's save to a list, the scanner's add; in
// Hebrew and in English (whose box shows a placeholder where none is chosen).
TEST_F(ChartCommandRelayTest, TheBoxShowsTheOpenModeInForceAfterEveryRefill) {
    ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Conf/Short term"), {"TIME KIND=DAYS"}));
    const struct {
        const char* what;
        std::function<void()> refill;
    } refills[] = {
        {"a list add in a chart", [] { ChartHooks.RefillGroupList(); }},
        {"a template save in a chart",
         [this] {
             // The refill runs once for each of the three choices, so from the second run on "Long
             // term" is already in the list when it is added again. A failed ASSERT here leaves
             // only the lambda, not the test.
             ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Conf/Long term"), {"TIME KIND=WEEKS"}));
             ChartHooks.AddTemplateName("Long term");
             ChartHooks.RefillGroupList();
         }},
        {"the chooser's save to a list", [this] { form->Fill_PassingComboBox(); }},
        {"the scanner's add", [] { ScannerHooks.Fill_PassingComboBox(); }},
    };
    for (const char language : {'H', 'E'}) {
        SCOPED_TRACE(language);
        // The window as the program starts it in that language.
        form.reset();
        // Only the language differs from the settings in force. The file must be written before
        // the form is constructed, because the constructor loads it; the assertion after it
        // confirms that the language arrived.
        SettingsRecord stored = Settings;
        stored.Language = static_cast<std::uint8_t>(language);
        ASSERT_TRUE(WriteSettingsFile(folder.file("Defs2010.Dat"), stored));
        form = std::make_unique<TControlForm>();
        ASSERT_EQ(Settings.Language, language);
        AddChild("Apple");
        ActiveChartId = "Apple";
        QComboBox* box = form->GraphConfComboBox;
        for (const auto& r : refills) {
            SCOPED_TRACE(r.what);
            ASSERT_TRUE(ChartHooks.RefillGroupList && ChartHooks.AddTemplateName && ScannerHooks.Fill_PassingComboBox);
            for (const char* chosen : {"Short term", "פתיחה לפי ההגדרות הכלליות", "פתיחה לפי מצב אחרון"}) {
                SCOPED_TRACE(chosen);
                // Entries are looked up by text because positions are not fixed: the English box
                // can hold a placeholder, and the saved template lengthens the list.
                const int entry = box->findText(QString::fromUtf8(chosen));
                ASSERT_GE(entry, 0);
                box->setCurrentIndex(entry);
                form->GraphConfComboBoxClick();
                // Mode and name are noted after the choice and before the refill. Refilling moves
                // the box's selection about, and that must not count as a new choice.
                const std::uint8_t mode = Settings.OpenChartMode;
                const std::string name = ChartTemplateName;
                r.refill();
                EXPECT_EQ(box->currentText().toStdString(), chosen);
                EXPECT_EQ(Settings.OpenChartMode, mode);
                EXPECT_EQ(ChartTemplateName, name);
            }
        }
    }
}

// A notch of the wheel over the header's closed boxes chooses nothing: no chart
// opens, no template is taken and the chart in front is not told. A click in a
// box's list still acts, once.
TEST_F(ChartCommandRelayTest, TheWheelOverTheHeadersBoxesActsOnNothing) {
    ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Conf/Short term"), {"TIME KIND=DAYS"}));
    form->Fill_PassingComboBox();
    AddChild("Apple");
    ActiveChartId = "Apple";
    form->show();
    // Only TGraphForm windows are counted, so the plain "Apple" window added above is not among
    // them.
    const auto charts = [this] { return OpenedCharts(*form).size(); };
    const std::size_t chartsBefore = charts();
    for (QComboBox* box : {form->SymbolCombo, form->HebNameCombo, form->GraphConfComboBox}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // With three entries or more, index 1 has a neighbour on both sides, so a notch in either
        // direction would have somewhere to move. With fewer, an unmoved box would prove nothing.
        ASSERT_GE(box->count(), 3);
        for (const int notches : {-1, 1}) {
            SCOPED_TRACE(notches);
            box->setCurrentIndex(1);
            Settings.OpenChartMode = 1;
            ChartTemplateName.clear();
            deliveries.clear();
            test::TurnWheel(box, notches);
            EXPECT_EQ(box->currentIndex(), 1);
            EXPECT_EQ(charts(), chartsBefore);
            EXPECT_TRUE(deliveries.empty());
            EXPECT_EQ(+Settings.OpenChartMode, 1);
            EXPECT_EQ(ChartTemplateName, "");
            EXPECT_TRUE(Messages().empty());
        }
    }
    // The guard: a click in the template box's list takes the template, once.
    deliveries.clear();
    // Index 3 is the first template, after the two fixed entries and the separator.
    ASSERT_TRUE(test::ClickListEntry(form->GraphConfComboBox, 3));
    EXPECT_EQ(ChartTemplateName, "Short term");
    EXPECT_EQ(deliveries.size(), 1u);
    // And one in the symbol box's list opens its chart, once.
    form->SymbolCombo->setCurrentIndex(-1);
    ASSERT_TRUE(test::ClickListEntry(form->SymbolCombo, 0));
    Flush();
    EXPECT_EQ(charts(), chartsBefore + 1);
}

// The first click turns the lock on: mode 2, a temporary template name, the box disabled and code
// 17 sent so that the chart saves its look. The second undoes it: mode 1, no name, the file
// deleted and code 10 sent. The box ends at index 1, the entry of mode 1, and not at the index 0
// it had before the lock.
TEST_F(ChartCommandRelayTest, LockTwiceReleasesTheTemplate) {
    AddChild("Apple");
    ActiveChartId = "Apple";
    const std::string lockFile = ChartTemplateFileName("TMP1234");
    form->GraphConfComboBox->setCurrentIndex(0);
    form->GraphLockButClick();
    EXPECT_EQ(+Settings.OpenChartMode, 2);
    EXPECT_EQ(ChartTemplateName, "TMP1234");
    EXPECT_TRUE(form->GraphLockBut->Down());
    EXPECT_FALSE(form->GraphConfComboBox->isEnabled());
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].code, 17);
    // The chart saved its look there.
    ASSERT_TRUE(WriteTextLines(lockFile, {"TIME KIND=DAYS"}));

    form->GraphLockButClick();
    EXPECT_EQ(+Settings.OpenChartMode, 1);
    EXPECT_EQ(ChartTemplateName, "");
    EXPECT_FALSE(form->GraphLockBut->Down());
    EXPECT_TRUE(form->GraphConfComboBox->isEnabled());
    EXPECT_EQ(form->GraphConfComboBox->currentIndex(), 1);
    EXPECT_FALSE(FileExists(lockFile));
    // The list is not cleared between the clicks, so the second command is entry 1 of two.
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].code, 10);
}

TEST_F(ChartCommandRelayTest, LocalConfigurationEditClearsOnClick) {
    // A usable value is typed first, so the empty text afterwards can only come from the click.
    form->LocalGraphConfEdit->setText("4");
    form->LocalGraphConfEditClick();
    EXPECT_EQ(form->LocalGraphConfEdit->text(), "");
}

}  // namespace
}  // namespace kvt
