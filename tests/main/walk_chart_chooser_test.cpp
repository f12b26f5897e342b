// The walk through every command of the chart chooser, opened from the main
// window's toolbar: the TA-35, found by its code, opens as a daily, intraday and
// Point & Figure chart, goes to a watch list and a portfolio list, to the quote site
// and the real-time window, and has its chart settings deleted; the word search
// lists what it finds.
#include "tests/main/walk_fixture.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "chart/graph_form.h"
#include "chart/pf_form.h"
#include "database/master_table.h"
#include "database/watch_list.h"
#include "main/exp_form.h"
#include "platform/sys/launch.h"
#include "platform/sys/paths.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/real_time_form.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

class WalkChartChooser : public WalkStartupFixture {
protected:
    void SetUp() override {
        WalkStartupFixture::SetUp();
        StartDetachedOverride = [this](const std::vector<std::string>& argv, const std::string&) {
            opened.push_back(argv.back());
            return true;
        };
    }
    void TearDown() override {
        StartDetachedOverride = nullptr;
        WalkStartupFixture::TearDown();
    }
    template <class T>
    int Count() const {
        int n = 0;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (dynamic_cast<T*>(child->widget())) ++n;
        return n;
    }
    // A row whose command opens a window of type T.
    template <class T>
    WalkCommand Opens(const std::string& name, std::function<void()> before = {}) {
        auto count = std::make_shared<int>(0);
        return {name,
                [this, count, before] {
                    *count = Count<T>();
                    if (before) before();
                },
                [this, count] {
                    for (int i = 0; i < 50 && Count<T>() == *count; ++i) {
                        QApplication::processEvents();
                        DownThrd::WaitIdle(1000);
                    }
                    EXPECT_GT(Count<T>(), *count) << testing::PrintToString(script.messages());
                }};
    }
    std::vector<std::string> opened;
};

TEST_P(WalkChartChooser, EveryCommandDoesItsWork) {
    ASSERT_TRUE(FireCommand(*form, "TB_Graph"));
    ASSERT_TRUE(ExpForm && ExpForm->isVisible());
    TExpForm& chooser = *ExpForm;
    SaveWindowShot(chooser, English() ? "chart-chooser-english.png" : "chart-chooser-hebrew.png");
    std::int32_t share = 0;
    for (const SecurityRecord& s : MasterTablesSnapshot()->Securities)
        if (s.Group == 2) {
            share = s.Number;
            break;
        }
    ASSERT_GT(share, 0);
    auto chooserShare = [](std::int32_t number) { ChooserSecurity = FindSecurity("", 0, number, "", 0); };
    const std::string list = WatchListFolder() + "WalkList";
    const std::string portfolio = WatchListFolder() + "WalkPortfolio";

    const std::vector<WalkCommand> table = {
        // Found by its code; answered No, it is chosen but not opened.
        {"SearchCode", [this] { script.answerText("1334"); }, [this] {
             EXPECT_EQ(+ChooserSecurity.Number, 1334);
             EXPECT_EQ(script.calls.size(), 2u);
         }},
        Opens<TGraphForm>("OpenGraphBut"),
        Opens<TGraphForm>("PopUpDrawChart"),
        Opens<TGraphForm>("ShowindayGraph", [this] { script.answerText("15"); }),
        Opens<TGraphForm>("PopUp_InDayChart", [this] { script.answerText("30"); }),
        Opens<TPFForm>("PandFGraphBut"),
        Opens<TPFForm>("PopUp_PFChart"),
        // An index has no quote page; a share has.
        {"BrenvikBut", [this] { opened.clear(); }, [this] { EXPECT_TRUE(opened.empty()); }},
        {"BRENVIK1", [this] { opened.clear(); }, [this] { EXPECT_TRUE(opened.empty()); }},
        // A share, chosen in the list, has its quote page.
        {"BrenvikBut",
         [this, share, chooserShare] {
             opened.clear();
             chooserShare(share);
         },
         [this, share] {
             ASSERT_EQ(opened.size(), 1u);
             EXPECT_TRUE(opened.back().ends_with("brenvik_links/quote.shtml?p_id=" + std::to_string(share)))
                 << opened.back();
         }},
        {"RealTimeBut", nullptr, [this] {
             EXPECT_TRUE(form->RealTimePopUp->Down());
             EXPECT_TRUE(RealTimeForm->isVisible());
         }},
        {"Pu_Rt", nullptr, [] { EXPECT_TRUE(RealTimeForm->isVisible()); }},
        {"PopUpSaveToList", [this, list] { script.answerText(list); },
         [list] { EXPECT_TRUE(FileExists(list)); }},
        {"PopUpSaveToPortfolio", [this, portfolio] { script.answerText(portfolio); },
         [portfolio] { EXPECT_TRUE(FileExists(portfolio)); }},
        // The share's settings (and, with downloads on, its history) go.
        {"DelDefsBut", nullptr, [this] { EXPECT_EQ(script.messages(), std::vector<std::string>{"ההגדרות נמחקו"}); }},
        {"Pu_DeleteD", nullptr, [this] { EXPECT_EQ(script.messages(), std::vector<std::string>{"ההגדרות נמחקו"}); }},
        {"SearchBut", [&chooser] { chooser.SearchEdit->setText("35"); },
         [&chooser] { EXPECT_GT(chooser.ListBox->RowCount(), 0); }},
    };
    ExpectTableCoversWindow(chooser, table, kTabScrollArrows);
    Walk(chooser, table);
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkChartChooser, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
