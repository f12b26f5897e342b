// Tab through every window of the program a user types or tabs in, in both
// languages, on the demo data: the main window with its panels, the log-on and
// update window, the portfolio, real-time, comparison, options, scanner, chart,
// Point & Figure windows and the stock report, the palettes, the chart chooser, the
// settings window and the about box; each page of each; on the smallest screen the
// program is made for and on a wide one. The walk keeps the reading order of the
// window's language, reaches every control that takes a click and stops only where
// the focus shows (tests/support/focus_walk.h). Where a window asks more of the keys,
// its row checks it: the header's link between "1" and Chat, the stock report's
// pages scrolled by Page Down, the about box's addresses opened by Return.
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <set>

#include "chart/graph_form.h"
#include "chart/pf_form.h"
#include "chart/stk_report_form.h"
#include "chart/tech_tools_dialogs.h"
#include "chart/technical_tools_form.h"
#include "chart/tools_form.h"
#include "comparison/comperator_form.h"
#include "database/master_table.h"
#include "main/about_box.h"
#include "main/defs_form.h"
#include "main/exp_form.h"
#include "main/waiting_form.h"
#include "options/maof_sys.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_tr.h"
#include "portfolio/real_time_form.h"
#include "scanner/super_kvt_form.h"
#include "tests/main/fixed_screen.h"
#include "tests/main/walk_fixture.h"
#include "tests/support/focus_walk.h"
#include "tests/support/keyboard.h"
#include "platform/sys/launch.h"
#include "update/update_form.h"

namespace kvt::test {
namespace {

constexpr std::int32_t kShare = 1334;

class WalkTabStopsTest : public WalkStartupFixture {
protected:
    // On the smallest screen the program is made for, where windows scroll their
    // contents; the test runs again in a child with that screen when this one has
    // another (its fixture is made there).
    void SetUp() override {
        const QSize screen = ScreenSize();
        onScreen_ = OnScreenOfSize(screen.width(), screen.height());
        if (!onScreen_) return;
        WalkStartupFixture::SetUp();
        form->LayoutForScreen();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (!onScreen_) return;
        form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        WalkStartupFixture::TearDown();
    }
    virtual QSize ScreenSize() const { return {1024, 768}; }
    // Opens each window of the table in turn, walks it and closes it again.
    void WalkEveryWindow();
    bool onScreen_ = false;
    template <class W>
    W* Child() const {
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<W*>(child->widget())) return w;
        return nullptr;
    }
    TGraphForm* OpenChart() {
        const auto before = form->mdiArea()->subWindowList().size();
        form->OpenChart(kShare, 0, 0);
        for (int i = 0; i < 100 && form->mdiArea()->subWindowList().size() == before; ++i) {
            EXPECT_TRUE(DownThrd::WaitIdle(30000));
            QApplication::processEvents();
        }
        return Child<TGraphForm>();
    }

    // Walks the window as it stands and on each page of each of its tab widgets (those
    // on a page of another too).
    void WalkWindow(QWidget& w, const std::string& name, const std::set<const QWidget*>& elsewhere) {
        const bool rightToLeft = w.layoutDirection() == Qt::RightToLeft;
        const auto walk = [&](const std::string& page) {
            // The window active as the user leaves it, once the events of the windows
            // opened before it have run.
            QWidget* window = w.window();
            for (int i = 0; i < 20 && QApplication::activeWindow() != window; ++i) {
                ASSERT_TRUE(ActivateWindow(window));
                QApplication::processEvents();
            }
            ASSERT_EQ(QApplication::activeWindow(), window);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget())) form->mdiArea()->setActiveSubWindow(sub);
            QApplication::processEvents();
            for (const std::string& f : TabWalkFindings(&w, rightToLeft, elsewhere))
                findings.push_back(name + (page.empty() ? "" : " [" + page + "]") + ": " + f);
        };
        walk("");
        for (QTabWidget* tabs : w.findChildren<QTabWidget*>()) {
            if (tabs->window() != w.window() || tabs->isHidden()) continue;
            // The pages that hold a tab widget on a page of another are made current.
            std::vector<std::pair<QTabWidget*, int>> holders;
            for (QWidget* p = tabs->parentWidget(); p && p != &w; p = p->parentWidget())
                if (auto* outer = qobject_cast<QTabWidget*>(p)) holders.emplace_back(outer, outer->currentIndex());
            for (QWidget* p = tabs; p && p != &w; p = p->parentWidget())
                if (auto* outer = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
                    outer && outer->indexOf(p) >= 0)
                    outer->setCurrentWidget(p);
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if ((i == current && holders.empty()) || !tabs->isTabEnabled(i)) continue;
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                walk(tabs->tabText(i).toStdString());
            }
            tabs->setCurrentIndex(current);
            for (const auto& [outer, index] : holders) outer->setCurrentIndex(index);
        }
    }

    // A box of the program's, shown as it opens, walked and closed again.
    void WalkDialog(QDialog& box, const char* name) {
        box.show();
        WalkWindow(box, name, {});
        box.hide();
    }

    // The header in reading order: Tab goes from the box "1" to the link to the
    // opening panel, which stands between it and Chat, and on to Chat.
    std::vector<std::string> HeaderFindings() {
        form->LocalGraphConfEdit->setFocus(Qt::TabFocusReason);
        const std::vector<QWidget*> met = WalkFocus(2);
        const std::vector<QWidget*> wanted = {form->FastViewLabel, form->ChatBut};
        if (met == wanted) return {};
        std::string walk = "header: Tab from \"1\" goes";
        for (const QWidget* w : met) walk += " -> " + (w ? Describe(w) : std::string("nowhere"));
        return {walk};
    }

    std::vector<std::string> findings;
};

// Each page of the stock report that does not fit its view and holds no control of
// its own is reached by Tab from the tabs, and Page Down brings its last line into
// view. (A page with controls scrolls to the one Tab reaches.)
std::vector<std::string> ReportPageFindings(QWidget& report) {
    std::vector<std::string> out;
    auto* tabs = report.findChild<QTabWidget*>();
    if (!tabs) return {"no pages"};
    const int current = tabs->currentIndex();
    int scrolled = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const std::string name = "page " + tabs->tabText(i).toStdString() + ": ";
        auto* area = tabs->widget(i)->findChild<QScrollArea*>("ContentsScroller", Qt::FindDirectChildrenOnly);
        if (!area || !area->widget()) {
            out.push_back(name + "no scroller");
            continue;
        }
        QWidget* page = area->widget();
        const auto controls = page->findChildren<QWidget*>();
        if (area->verticalScrollBar()->maximum() == 0 ||
            std::any_of(controls.begin(), controls.end(), [page](const QWidget* w) {
                return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled();
            }))
            continue;
        ++scrolled;
        // The lowest line of the page.
        const auto bottom = [page](const QWidget* w) { return w->mapTo(page, QPoint(0, w->height())).y(); };
        const QWidget* last = nullptr;
        for (const QWidget* w : controls)
            if (w->isVisibleTo(page) && (!last || bottom(w) > bottom(last))) last = w;
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
        PressKey(Qt::Key_Tab);
        if (QApplication::focusWidget() != area) {
            out.push_back(name + "Tab from the tabs goes to " +
                          (QApplication::focusWidget() ? Describe(QApplication::focusWidget()) : "nowhere"));
            continue;
        }
        QScrollBar* bar = area->verticalScrollBar();
        for (int press = 0, before = -1; press < 100 && bar->value() != before; ++press) {
            before = bar->value();
            PressKey(Qt::Key_PageDown);
        }
        if (last && !area->viewport()->rect().contains(QRect(last->mapTo(area->viewport(), QPoint()), last->size())))
            out.push_back(name + "Page Down leaves " + Describe(last) + " out of view");
    }
    tabs->setCurrentIndex(current);
    if (scrolled == 0) out.push_back("no page longer than the window: nothing scrolled");
    return out;
}

// A window (or a state of one) to walk: how it opens, what is reached another way
// than by Tab (and why), what the keys must do there besides the walk, and how it
// closes again.
struct TabWindow {
    const char* name;
    std::function<QWidget*()> open;
    std::function<std::set<const QWidget*>(QWidget&)> elsewhere = nullptr;
    std::function<void()> close = nullptr;
    std::function<std::vector<std::string>(QWidget&)> keys = nullptr;
};

void WalkTabStopsTest::WalkEveryWindow() {
    if (!onScreen_) return;
    // What the program would have opened last (a browser's address).
    std::string opened;
    StartDetachedOverride = [&opened](const std::vector<std::string>& argv, const std::string&) {
        opened = argv.empty() ? std::string() : argv.back();
        return true;
    };
    const auto restore = qScopeGuard([] { StartDetachedOverride = nullptr; });
    // The main window's two toolbars are one stop each, walked along by the arrows
    // (checked below); the windows of the work area are reached by Ctrl+Tab, the
    // Windows menu and the open-charts box, and walk their own.
    const auto toolbars = [this](QWidget&) {
        return std::set<const QWidget*>{form->TopToolBar, form->ToolBar4};
    };
    const auto mainWindow = [this] { return static_cast<QWidget*>(form.get()); };
    // A chart with a panel its command shows.
    const auto chartWith = [this](const char* command) {
        return [this, command]() -> QWidget* {
            TGraphForm* c = OpenChart();
            if (c && !FireCommand(*c, command)) return nullptr;
            return c;
        };
    };
    const std::vector<TabWindow> windows = {
        {"main window", mainWindow, toolbars, nullptr, [this](QWidget&) { return HeaderFindings(); }},
        {"main window with the opening panel", [this] { form->ShowOpeningPanel(true); return static_cast<QWidget*>(form.get()); },
         toolbars, [this] { form->OpeningPanel->hide(); }},
        {"main window with the chat", [this] { form->ChatButClick(); return static_cast<QWidget*>(form.get()); }, toolbars,
         [this] { form->ChatButClick(); }},
        {"main window with the options panel",
         [this] { form->OptionsPanelShowButClick(); return static_cast<QWidget*>(form.get()); }, toolbars,
         [this] { form->OptionsPanel->hide(); }},
        {"main window with the Gann spiral",
         [this] { form->M_Tools_Gan_G3Click(); return static_cast<QWidget*>(form.get()); }, toolbars,
         [this] { form->GanPanel->hide(); }},
        {"main window with the connection check",
         [this] {
             script.answerButton(MsgButton::Yes);
             form->RunConnectionTest();
             return static_cast<QWidget*>(form.get());
         },
         toolbars, [this] { form->ComCheckPanel->hide(); }},
        {"main window with the alerts",
         [this] {
             if (!form->PassingAlertsBut->Down()) form->PassingAlertsButClick();
             form->SetBrowseCategory("ALERTS");
             // The category's list drops down for the mouse; the keyboard starts above it.
             form->PassingComboBox->hidePopup();
             return static_cast<QWidget*>(form.get());
         },
         toolbars},
        {"log-on window",
         []() -> QWidget* { return UpdateForm && UpdateForm->isVisible() && UpdateForm->LogOnLayout() ? UpdateForm : nullptr; },
         nullptr},
        // The log-on window grows into the update window.
        {"update window", [this] { form->M_File_UpdateClick(); return static_cast<QWidget*>(UpdateForm); }, nullptr,
         [] { UpdateForm->hide(); }},
        {"portfolio window",
         [this]() -> QWidget* {
             form->M_More_WlistClick();
             auto* w = Child<TPortfolioForm>();
             if (!w) return nullptr;
             EXPECT_TRUE(PortfolioTr::WaitIdle(30000));
             QApplication::processEvents();
             if (w->FinishTimer.isActive()) w->FinishTimerTimer();
             return w;
         }},
        {"scanner", [this]() -> QWidget* { form->M_More_SuperKvtClick(); return Child<TSuperKvtForm>(); }},
        {"comparison window", [this]() -> QWidget* { form->M_More_RelativeClick(); return Child<TComperatorForm>(); }},
        {"options window", [this]() -> QWidget* { form->M_More_MaofClick(); return Child<TMaofSys>(); }},
        {"Point & Figure window",
         [this]() -> QWidget* {
             form->PF_GraphClick();
             auto* w = Child<TPFForm>();
             if (w) w->LoadSecurity(FindSecurity("", 0, kShare, "", 0));
             return w;
         }},
        {"chart window", [this]() -> QWidget* { return OpenChart(); }},
        {"chart window with the Fibonacci panel", chartWith("PU_FibPanel")},
        {"chart window with the change panel", chartWith("PU_ChangePanel")},
        {"chart window with the trend strength", chartWith("PU_VelcartaTrend")},
        {"chart window with the risk and reward", chartWith("RR_But")},
        {"chart window with the alerts", chartWith("PU_AlertsBox")},
        {"chart window with the text editor",
         [this]() -> QWidget* {
             TGraphForm* c = OpenChart();
             if (c) c->TextPanel->show();
             return c;
         }},
        {"stock report",
         [this]() -> QWidget* {
             TGraphForm* c = OpenChart();
             if (!c || !FireCommand(*c, "Pu_Report")) return nullptr;
             QApplication::processEvents();
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (auto* r = dynamic_cast<TStkReportForm*>(w); r && r->isVisible()) return r;
             return nullptr;
         },
         nullptr,
         [] {
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (dynamic_cast<TStkReportForm*>(w)) w->close();
         },
         ReportPageFindings},
        {"real-time window", [this] { form->RealTimePopUpClick(); return static_cast<QWidget*>(RealTimeForm); }, nullptr,
         [] { RealTimeForm->hide(); }},
        {"technical-tools palette, floating",
         [this] {
             form->TechnicalToolsDock->setFloating(true);
             return static_cast<QWidget*>(TechnicalToolsForm);
         },
         nullptr, [this] { form->TechnicalToolsDock->setFloating(false); }},
        {"annotation palette", [this] { form->M_Tools_Draw_TextBoxClick(); return static_cast<QWidget*>(ToolsForm); },
         nullptr, [] { ToolsForm->hide(); }},
        // With a group chosen, whose securities the list shows (the keyboard reaching the
        // tree first chooses its first group).
        {"chart chooser",
         [this] {
             form->M_OpenGraphClick();
             if (!ExpForm->TreeView1->currentItem()) ExpForm->TreeView1->setCurrentItem(ExpForm->TreeView1->topLevelItem(0));
             return static_cast<QWidget*>(ExpForm);
         },
         nullptr, [] { ExpForm->hide(); }},
        {"settings window", [this] { form->M_Defs_GraphClick(); return static_cast<QWidget*>(DefsForm.data()); },
         nullptr, [] { DefsForm->close(); }},
        // Return on each address opens the contact page, as its double click does.
        {"about box", [this] { form->Help_About_ItemClick(); return static_cast<QWidget*>(AboutBox); }, nullptr,
         [] { AboutBox->hide(); },
         [&opened](QWidget&) {
             std::vector<std::string> out;
             for (ClickLabel* address : {AboutBox->Label6, AboutBox->Label5}) {
                 opened.clear();
                 address->setFocus(Qt::TabFocusReason);
                 PressKey(Qt::Key_Return);
                 if (opened != MakerContactPage())
                     out.push_back(Describe(address) + ": Return opens \"" + opened + "\"");
             }
             return out;
         }},
    };
    for (const TabWindow& row : windows) {
        SCOPED_TRACE(row.name);
        QWidget* w = row.open();
        QApplication::processEvents();
        if (!w) {
            findings.push_back(std::string(row.name) + ": not opened");
            continue;
        }
        WalkWindow(*w, row.name, row.elsewhere ? row.elsewhere(*w) : std::set<const QWidget*>{});
        if (row.keys)
            for (const std::string& f : row.keys(*w)) findings.push_back(std::string(row.name) + ": " + f);
        if (row.close) row.close();
        form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
    // The boxes the program asks through (Qt's, built as the program builds them): a
    // question and the parameter boxes of the technical tools. (The file dialog, the
    // list picker among them, keeps Qt's own walk: its fields, then the buttons beside
    // them, and a list of places that shows no current place.)
    script.boxes = [this](QMessageBox& box) { WalkDialog(box, "question box"); };
    script.inputs = [this](QInputDialog& box) { WalkDialog(box, "parameter box"); };
    MessageDlg("?", MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No});
    TechToolsBlock block{};
    RunIndicatorDialogs(ToolsCombo1Rows().front(), block, English());
    script.boxes = nullptr;
    script.inputs = nullptr;
    // Along each toolbar of the main window the arrows reach every button.
    for (QWidget* bar : {form->TopToolBar, form->ToolBar4}) {
        ASSERT_TRUE(ActivateWindow(form.get()));
        for (const std::string& f : ArrowWalkFindings(bar)) findings.push_back("main window: " + f);
    }
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << testing::PrintToString(findings);
    for (const std::string& f : findings) std::printf("%s\n", f.c_str());
}

TEST_P(WalkTabStopsTest, EveryWindowInReadingOrder) { WalkEveryWindow(); }

INSTANTIATE_TEST_SUITE_P(Languages, WalkTabStopsTest, testing::Values('H', 'E'), LanguageName);

// The same on a wide screen, where the windows lay their controls out otherwise: the
// header is one line, its link to the opening panel shorter than the boxes and
// buttons around it and centred between them.
class WalkTabStopsWide : public WalkTabStopsTest {
protected:
    QSize ScreenSize() const override { return {1920, 1080}; }
};

TEST_P(WalkTabStopsWide, EveryWindowInReadingOrder) { WalkEveryWindow(); }

INSTANTIATE_TEST_SUITE_P(Languages, WalkTabStopsWide, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
