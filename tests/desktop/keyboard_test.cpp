// The daily work by keyboard on the real desktop, where the window manager decides
// which window has the focus: the log-on typed at start-up without a click, Tab
// walks over the log-on and settings windows that meet only controls the user can
// see and reach the settings' Save, and Tab out of the chart chooser's list to its
// buttons; Ctrl+Tab from the palette to the next chart; Tab round the main window
// passing the opening panel's controls that charts cover, in the tiles of the
// Windows menu too; and Tab round a window dragged partly out of the main window's
// area, with a window manager and without, passing its controls out of sight.
#include <QCheckBox>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "chart/chart_image_view.h"
#include "main/defs_form.h"
#include "chart/technical_tools_form.h"
#include "main/exp_form.h"
#include "platform/sys/launch.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/portfolio_form.h"
#include "tests/desktop/desktop_fixture.h"
#include "tools/fixtures/demo_names.h"

namespace kvt::test {
namespace {

using Keyboard = DesktopFixture;

// The focused control lies inside window and shows there: it and its parents are
// shown, and its rectangle lies inside what window shows of its inside.
std::string FocusFinding(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return "nothing has the focus";
    const std::string name = focus->objectName().isEmpty() ? focus->metaObject()->className()
                                                           : focus->objectName().toStdString();
    if (focus->window() != window) return name + " of another window has the focus";
    if (!focus->isVisible()) return name + " has the focus unseen";
    QRect shown = focus->rect();
    for (QWidget* w = focus; w != window; w = w->parentWidget()) {
        shown.translate(w->pos());
        shown &= w->parentWidget()->rect();
    }
    if (shown.isEmpty()) return name + " has the focus out of sight";
    return "";
}

// Where what shows a control stands inside it, in its own coordinates: a label's
// text or picture, a check box's or radio button's mark and text, found as the box
// of the pixels that differ from its ground (the commonest colour of its edges) as it
// paints without the focus; all of any other control (a button's face, an edit's
// box). Measured before the walks, while none of them holds the focus, whose frame
// would count as drawn; a control not measured so counts whole.
std::map<const QWidget*, QRect>& Inks() {
    static std::map<const QWidget*, QRect> inks;
    return inks;
}
void MeasureInk(QWidget* control) {
    const bool drawsItsOwn = qobject_cast<const QLabel*>(control) || qobject_cast<const QCheckBox*>(control) ||
                             qobject_cast<const QRadioButton*>(control);
    if (!drawsItsOwn || control->hasFocus()) return;
    const QImage image = control->grab().toImage();
    if (image.isNull()) return;
    std::map<QRgb, int> edge;
    for (int x = 0; x < image.width(); ++x) ++edge[image.pixel(x, 0)], ++edge[image.pixel(x, image.height() - 1)];
    for (int y = 0; y < image.height(); ++y) ++edge[image.pixel(0, y)], ++edge[image.pixel(image.width() - 1, y)];
    const QRgb ground =
        std::max_element(edge.begin(), edge.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground) ink |= QRect(x, y, 1, 1);
    // The picture is in device pixels; the control's place in its own.
    const qreal ratio = image.devicePixelRatio();
    Inks()[control] = QRectF(QPointF(ink.topLeft()) / ratio, QSizeF(ink.size()) / ratio).toAlignedRect();
}
QRect ShowingPart(const QWidget* control) {
    const auto it = Inks().find(control);
    return it != Inks().end() && !it->second.isEmpty() ? it->second : control->rect();
}

// What of the control the screen shows, in screen coordinates: what shows it
// (ShowingPart) cut by its parents and by the screen's edges (inParents), and of that
// what no window of the main window's area stacked over it covers (shown; judged by
// the windows' places, not by the program's own notion of what is covered).
struct Sight {
    QRect inParents;
    QRegion shown;
};
Sight SightOf(const QWidget* control, const QMdiArea* area) {
    QRect shown = ShowingPart(control);
    const QWidget* w = control;
    for (; !w->isWindow(); w = w->parentWidget()) {
        shown.translate(w->pos());
        shown &= w->parentWidget()->rect();
    }
    Sight sight;
    sight.inParents = QRect(w->mapToGlobal(shown.topLeft()), shown.size()) & QRect(QPoint(0, 0), X().screenSize());
    sight.shown = sight.inParents;
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::StackingOrder);
    // The windows above the one that holds the control; all of them for a control
    // outside every window.
    auto from = windows.begin();
    for (auto it = windows.begin(); it != windows.end(); ++it)
        if ((*it)->isAncestorOf(control)) from = std::next(it);
    const QRect view(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    for (auto it = from; it != windows.end(); ++it)
        if ((*it)->isVisible() && !(*it)->isMinimized())
            sight.shown -= QRect((*it)->mapToGlobal(QPoint(0, 0)), (*it)->size()) & view;
    return sight;
}

// Whether region holds a rectangle of size: if one fits, one fits with its left at
// the left edge and its top at the top edge of rectangles of the region (moved left,
// then up, as far as it stays inside).
bool Holds(const QRegion& region, QSize size) {
    for (const QRect& a : region)
        for (const QRect& b : region)
            if ((QRegion(QRect(QPoint(a.left(), b.top()), size)) - region).isEmpty()) return true;
    return false;
}

// Whether the screen shows enough of the control to see its focus on it: a piece of
// what shows it one line of its text high and as wide (all of what shows it, where
// that is smaller), not a sliver between the windows of the area, nor the blank end
// of a link's cell, nor the last strip of a window at the area's edge.
bool ShowsItsFocus(const QWidget* control, const QMdiArea* area) {
    const Sight sight = SightOf(control, area);
    const QRect showing = ShowingPart(control);
    const int line = control->fontMetrics().height();
    return !sight.shown.isEmpty() &&
           Holds(sight.shown, QSize(std::min(line, showing.width()), std::min(line, showing.height())));
}

std::string NameOf(const QWidget* w) {
    if (!w) return "nothing";
    return w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
}

// The focused control shows on the screen: FocusFinding, and the windows of the main
// window's area leave in sight enough of it to see the focus there.
std::string FocusInSightFinding(QWidget* window, const QMdiArea* area) {
    if (std::string f = FocusFinding(window); !f.empty()) return f;
    QWidget* focus = QApplication::focusWidget();
    if (!ShowsItsFocus(focus, area)) {
        const QRect seen = SightOf(focus, area).shown.boundingRect();
        return NameOf(focus) + " has the focus under the windows of the area (in sight: " + std::to_string(seen.width()) +
               "x" + std::to_string(seen.height()) + " at most)";
    }
    return "";
}

// Presses Tab (or Shift+Tab) and waits for the focus to move before the next key: a
// key the program has not yet taken would carry the next one past a control. Goes
// once round the chain (until the focus is back where it started), at most steps
// keys; every control it meets must be in sight. Returns the controls met.
std::vector<QWidget*> TabWalk(QWidget* window, int steps, bool back, std::vector<std::string>& findings,
                              const QMdiArea* area = nullptr) {
    std::vector<QWidget*> met;
    QWidget* const start = QApplication::focusWidget();
    QWidget* at = start;
    for (int i = 0; i < steps; ++i) {
        X().key("Tab", back ? std::vector<std::string>{"Shift_L"} : std::vector<std::string>{});
        if (!WaitFor([&] { return QApplication::focusWidget() != at; })) {
            findings.push_back("Tab left the focus on " + NameOf(at));
            break;
        }
        at = QApplication::focusWidget();
        if (const std::string f = area ? FocusInSightFinding(window, area) : FocusFinding(window); !f.empty())
            findings.push_back(f);
        met.push_back(at);
        if (at == start) break;
    }
    return met;
}

TEST_P(Keyboard, LogOnTypedAtStartUpAsTheUserTypesIt) {
    ASSERT_TRUE(X().hasWindowManager());
    // No click: the log-on window has the focus as it appears, in its name field.
    ASSERT_TRUE(WaitFor([] { return X().activeWindow() == Xid(UpdateForm); }))
        << "the log-on window has not the focus\n" << DesktopState();
    EXPECT_EQ(QApplication::focusWidget(), UpdateForm->UnameEdit);
    Demo().server().clearRequestLog();
    X().type("demo");
    X().key("Tab");
    X().type("secret");
    WaitFor([] { return UpdateForm->UpassEdit->text().toStdString() == "secret"; });
    EXPECT_EQ(UpdateForm->UnameEdit->text().toStdString(), "demo");
    EXPECT_EQ(UpdateForm->UpassEdit->text().toStdString(), "secret");
    EXPECT_EQ(Main()->OpenGraphsComboBox->currentText().toStdString(), "") << "typed into the main window";
    X().key("Return");
    // Return ran the bold button's action: the full log-on update, to its end.
    EXPECT_TRUE(WaitFor([] { return UpdateRunning == 0 && !UpdateForm->isVisible(); }, 60000))
        << "the log-on did not run\n" << DesktopState();
    EXPECT_EQ(WorkOnline.load(), 1);
    EXPECT_FALSE(Demo().server().requestLog().empty()) << "nothing was asked of the server";
}

TEST_P(Keyboard, TabInTheLogOnWindowMeetsOnlyWhatShows) {
    ASSERT_TRUE(X().hasWindowManager());
    ASSERT_TRUE(WaitFor([] { return X().activeWindow() == Xid(UpdateForm); }))
        << "the log-on window has not the focus\n" << DesktopState();
    std::vector<std::string> findings;
    const std::vector<QWidget*> ahead = TabWalk(UpdateForm, 16, false, findings);
    const std::vector<QWidget*> back = TabWalk(UpdateForm, 16, true, findings);
    EXPECT_EQ(findings, std::vector<std::string>{});
    // The walk goes round the controls that show, the bold button among them.
    EXPECT_NE(std::find(ahead.begin(), ahead.end(), UpdateForm->OnlineBut), ahead.end());
    EXPECT_NE(std::find(back.begin(), back.end(), UpdateForm->UnameEdit), back.end());
    // Nothing was started by the walk.
    EXPECT_EQ(UpdateRunning.load(), 0);
}

TEST_P(Keyboard, SettingsWindowSavedFromTheKeyboard) {
    LogOn();
    if (HasFatalFailure()) return;
    const std::string settingsFile = Demo().data() + "Defs2010.Dat";
    // An hour back: a save stamps the file later even where the file system keeps
    // whole seconds.
    std::error_code ec;
    const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(settingsFile, anHourAgo, ec);
    ASSERT_FALSE(ec) << ec.message();
    const QDateTime before = QFileInfo(QString::fromStdString(settingsFile)).lastModified();
    Main()->M_Defs_GraphClick();
    ASSERT_TRUE(WaitFor([] { return DefsForm && Shown(DefsForm) && X().activeWindow() == Xid(DefsForm); }))
        << "the settings window has not the focus\n" << DesktopState();
    std::vector<std::string> findings;
    QWidget* window = DefsForm;
    const std::vector<QWidget*> met = TabWalk(window, 60, false, findings);
    EXPECT_EQ(findings, std::vector<std::string>{});
    const auto save = std::find(met.begin(), met.end(), DefsForm->SaveBut);
    ASSERT_NE(save, met.end()) << "Tab never reaches Save";
    // On to Save (within one more round), and on Save, Return saves and closes the window.
    for (std::size_t i = 0; i < met.size() && QApplication::focusWidget() != DefsForm->SaveBut; ++i)
        TabWalk(window, 1, false, findings);
    ASSERT_EQ(QApplication::focusWidget(), DefsForm->SaveBut)
        << NameOf(QApplication::focusWidget()) << " has the focus";
    X().key("Return");
    EXPECT_TRUE(WaitFor([] { return !DefsForm || !DefsForm->isVisible(); })) << "Return did not save";
    EXPECT_GT(QFileInfo(QString::fromStdString(settingsFile)).lastModified(), before) << "the settings were not saved";
}

TEST_P(Keyboard, TabLeavesTheChooserListForItsButtons) {
    LogOn();
    if (HasFatalFailure()) return;
    Main()->M_OpenGraphClick();
    // The chooser in its place with the focus, where the user clicks in it.
    ASSERT_TRUE(WaitFor([] { return Shown(ExpForm) && X().activeWindow() == Xid(ExpForm); }))
        << "the chooser has not the focus\n" << DesktopState();
    ASSERT_TRUE(WaitUntilPlaced(ExpForm)) << "the chooser never came to rest\n" << DesktopState();
    // The shares of the first group of the tree, as a click on it lists them.
    QTreeWidgetItem* group = ExpForm->TreeView1->topLevelItem(0);
    while (group && group->childCount() > 0) group = group->child(0);
    ASSERT_TRUE(group);
    ExpForm->TreeView1->setCurrentItem(group);
    ExpForm->TreeView1Change();
    Settle();
    StringGrid* list = ExpForm->ListBox;
    ASSERT_GE(list->RowCount(), 2) << group->text(0).toStdString();
    // A click on a row of the list, as the user picks a security.
    const QModelIndex row = list->model()->index(0, 0);
    X().click(list->viewport()->mapToGlobal(list->visualRect(row).center()));
    ASSERT_TRUE(WaitFor([list] { return list->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == list; }));
    const int picked = list->Row();
    X().key("Tab");
    WaitFor([list] { return QApplication::focusWidget() != list && !list->isAncestorOf(QApplication::focusWidget()); });
    QWidget* focus = QApplication::focusWidget();
    EXPECT_FALSE(focus == list || list->isAncestorOf(focus)) << "Tab stayed in the list";
    EXPECT_EQ(list->Row(), picked) << "Tab moved the list's row";
    // Every button of the chooser is reached by Tab.
    std::vector<std::string> findings;
    const std::vector<QWidget*> met = TabWalk(ExpForm, 40, false, findings);
    EXPECT_EQ(findings, std::vector<std::string>{});
    for (QWidget* button : {static_cast<QWidget*>(ExpForm->OpenGraphBut), static_cast<QWidget*>(ExpForm->ShowindayGraph),
                            static_cast<QWidget*>(ExpForm->PandFGraphBut)})
        EXPECT_NE(std::find(met.begin(), met.end(), button), met.end())
            << button->objectName().toStdString() << " not reached by Tab";
    ExpForm->hide();
}

// A trader ticks an indicator in the palette and goes on to the next chart with
// Ctrl+Tab (back with Ctrl+Shift+Tab): a click on a box of the palette, docked or
// floating over the main window, then the keys change the active chart.
TEST_P(Keyboard, CtrlTabAfterAClickOnThePalette) {
    LogOn();
    if (HasFatalFailure()) return;
    const auto shares = fixtures::demo::KnownTaShares();
    for (std::size_t i = 0; i < 3; ++i) {
        Main()->OpenChart(shares[i].Number, 0, 0);
        Settle();
    }
    ASSERT_EQ(Children().size(), 3u) << "the charts did not open";
    const auto current = [this] { return Main()->mdiArea()->currentSubWindow(); };
    QCheckBox* box = TechnicalToolsForm->RocCB;
    enum class Palette { Docked, Floating };
    const struct {
        const char* name;
        Palette palette;
    } ways[] = {{"docked palette", Palette::Docked}, {"floating palette", Palette::Floating}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        if (way.palette == Palette::Floating) {
            FloatPalette();
            if (HasFatalFailure()) return;
        } else if (TechPaletteShown != 1) {
            Main()->TB_TechnicalToolsClick();
        }
        WaitForRest();
        ASSERT_TRUE(box->isVisible());
        for (const bool back : {false, true}) {
            SCOPED_TRACE(back ? "Ctrl+Shift+Tab" : "Ctrl+Tab");
            // The box ticked (or unticked) by a click, the keyboard with it.
            const bool ticked = box->isChecked();
            X().click(OnScreen(box).center());
            ASSERT_TRUE(WaitFor([&] { return box->isChecked() != ticked && box->hasFocus(); }))
                << "the click did not reach the palette's box\n" << DesktopState();
            Settle();
            QMdiSubWindow* before = current();
            X().key("Tab", back ? std::vector<std::string>{"Control_L", "Shift_L"} : std::vector<std::string>{"Control_L"});
            EXPECT_TRUE(WaitFor([&] { return current() && current() != before; }))
                << "the keys left the same chart active\n" << DesktopState();
            Settle();
        }
        if (HasFailure()) SaveScreen(way.name);
    }
    Main()->TechnicalToolsDock->setFloating(false);
}

// The windows of the program the user sees: the shown windows of its own (not a
// tooltip) and the windows of the main window's area.
std::set<QWidget*> ShownWindows(const QMdiArea* area) {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip) shown.insert(w);
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible()) shown.insert(sub);
    return shown;
}

// The opening panel lies in the main window's area below the charts the user
// opens (as after a log-on), three where they open, then seven in each arrangement
// of the Windows menu, whose seams and edges leave slivers of the panel in sight,
// and cascaded after a split, each keeping its tile's size, which leaves the blank
// ends of the panel's links in sight with their texts under the charts: Tab round
// the main window, from the symbol box, meets only controls whose focus shows on
// what shows them, the parts of the panel that show among them; and Return and
// Space on a control of the panel that the charts cover (the focus left there) do
// nothing.
TEST_P(Keyboard, TabMeetsNoControlUnderAChart) {
    LogOn();
    if (HasFatalFailure()) return;
    QWidget* panel = Main()->OpeningPanel;
    if (!panel->isVisible()) Main()->ShowOpeningPanel(false);
    const QMdiArea* area = Main()->mdiArea();
    std::vector<std::vector<std::string>> started;
    StartDetachedOverride = [&started](const std::vector<std::string>& argv, const std::string&) {
        started.push_back(argv);
        return true;
    };
    const struct StartAgain {
        ~StartAgain() { StartDetachedOverride = nullptr; }
    } startAgain;
    using Arrangement = void (TControlForm::*)();
    struct Case {
        const char* name;
        std::size_t charts;
        std::vector<Arrangement> arrange;  // in turn; none: where they open
        bool back;                         // Shift+Tab walks round too
    };
    // The strips the side-by-side and stacked tiles leave at the area's edge are
    // judged walking one way; the seams of the grids and the cascades both ways.
    const Case cases[] = {
        {"three charts where they open", 3, {}, true},
        {"seven charts in six tiles", 7, {&TControlForm::PrisaClick}, true},
        {"seven charts in four tiles", 7, {&TControlForm::M_Windows_Prisa4Click}, true},
        {"seven charts side by side", 7, {&TControlForm::M_Windows_VerticalClick}, false},
        {"seven charts one over another", 7, {&TControlForm::M_Windows_HorizonalClick}, false},
        {"seven charts in four tiles, then cascaded", 7,
         {&TControlForm::M_Windows_Prisa4Click, &TControlForm::M_Windows_CascadeClick}, true},
        {"seven charts in six tiles, then cascaded", 7,
         {&TControlForm::PrisaClick, &TControlForm::M_Windows_CascadeClick}, true}};
    const auto shares = fixtures::demo::KnownTaShares();
    ASSERT_GE(shares.size(), 7u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (Children().size() < c.charts) {
            Main()->OpenChart(shares[Children().size()].Number, 0, 0);
            Settle();
        }
        ASSERT_EQ(Children().size(), c.charts) << "the charts did not open";
        for (const Arrangement arrange : c.arrange) {
            (Main()->*arrange)();
            // The charts lay themselves out again once their size has settled.
            EXPECT_TRUE(WaitFor([this] {
                for (QWidget* w : Children())
                    if (auto* chart = dynamic_cast<TGraphForm*>(w); chart && chart->ResizingTimer.isActive()) return false;
                return true;
            }));
            Settle();
        }
        ASSERT_TRUE(panel->isVisible());

        // The keyboard in the symbol box, by a click, as the user starts.
        X().click(OnScreen(Main()->SymbolCombo).center());
        ASSERT_TRUE(WaitFor([this] {
            QWidget* f = QApplication::focusWidget();
            return f && (f == Main()->SymbolCombo || Main()->SymbolCombo->isAncestorOf(f));
        })) << NameOf(QApplication::focusWidget()) << " has the focus";
        // The panel's controls the keyboard could reach, and of them those the charts
        // hide, judged by what shows each, measured while none holds the focus.
        Inks().clear();
        std::vector<QWidget*> reachable, hidden;
        for (QWidget* w : panel->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
                MeasureInk(w);
                reachable.push_back(w);
                if (!ShowsItsFocus(w, area)) hidden.push_back(w);
            }
        ASSERT_FALSE(hidden.empty()) << "the charts cover none of the panel's controls\n" << DesktopState();
        for (const bool back : {false, true}) {
            if (back && !c.back) break;
            SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
            std::vector<std::string> findings;
            const std::vector<QWidget*> met = TabWalk(Main(), 150, back, findings, area);
            EXPECT_EQ(findings, std::vector<std::string>{});
            EXPECT_EQ(met.empty() ? nullptr : met.back(), QApplication::focusWidget());
            // The panel's controls that show are still reached.
            for (QWidget* w : reachable) {
                if (!ShowsItsFocus(w, area)) continue;
                EXPECT_NE(std::find(met.begin(), met.end(), w), met.end()) << NameOf(w) << " shows, not reached";
            }
            if (HasFailure()) SaveScreen(std::string(c.name) + (back ? " Shift+Tab" : " Tab"));
        }

        // The keyboard left on a control the charts came over: the keys that click act
        // on nothing; Tab, the last key, moves the focus on once the program has taken
        // them all.
        const std::set<QWidget*> windows = ShownWindows(area);
        const bool seenEachTime = Main()->OpeningPanelCheckBox->isChecked();
        for (QWidget* w : hidden) {
            SCOPED_TRACE(NameOf(w));
            w->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(WaitFor([w] { return w->hasFocus(); }));
            for (const char* key : {"Return", "space", "Tab"}) X().key(key);
            EXPECT_TRUE(WaitFor([w] { return !w->hasFocus(); })) << "Tab left the focus under the charts";
            Settle();
            const bool panelStays = panel->isVisible(), windowsStay = ShownWindows(area) == windows,
                       boxStays = Main()->OpeningPanelCheckBox->isChecked() == seenEachTime, nothingRuns = started.empty();
            EXPECT_TRUE(panelStays) << "a key closed the panel under the charts";
            EXPECT_TRUE(windowsStay) << "a key opened or closed a window";
            EXPECT_TRUE(boxStays) << "a key ticked the panel's box";
            EXPECT_TRUE(nothingRuns) << "a key opened a page or started a program";
            if (!(panelStays && windowsStay && boxStays && nothingRuns)) {
                SaveScreen(std::string(c.name) + " " + NameOf(w));
                return;
            }
        }
    }
}

// The windows that open over the program (a menu, a list dropped, a box of its own):
// each is written down and closed as it shows, so that one a key opened by mistake
// neither stays nor holds the test in its own loop.
class OpenedWindows : public QObject {
public:
    OpenedWindows() { QApplication::instance()->installEventFilter(this); }
    std::vector<std::string> opened;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || w->windowType() == Qt::ToolTip) return false;
        opened.push_back(std::string(w->metaObject()->className()) + " '" + w->windowTitle().toStdString() + "'");
        QTimer::singleShot(0, w, [w] { w->close(); });
        return false;
    }
};

// What a window of the area holds as the user sees it, but for where the focus is:
// which of its parts show and where, what its boxes and buttons are set to, and its
// chart's picture.
std::string StateOf(const QWidget* window) {
    std::string out;
    for (const QWidget* w : window->findChildren<const QWidget*>()) {
        if (!w->isVisible()) continue;
        const QRect g = w->geometry();
        out += NameOf(w) + "@" + std::to_string(g.x()) + "," + std::to_string(g.y()) + "," + std::to_string(g.width()) +
               "," + std::to_string(g.height());
        if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
            out += b->isChecked() ? "+" : "-";
        if (const auto* box = qobject_cast<const QComboBox*>(w)) out += "#" + std::to_string(box->currentIndex());
        if (const auto* view = dynamic_cast<const ChartImageView*>(w))
            out += "~" + std::to_string(qHashBits(view->Picture.constBits(), static_cast<size_t>(view->Picture.sizeInBytes())));
        out += ";";
    }
    return out;
}

// Whether the user types in the control (an edit, a date box): a walk starts there.
bool IsBox(const QWidget* w) { return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w); }

// A trader drags a window of the main window's area by its title, partly out of the
// area (a chart half out by the left edge, one's last row of controls below the
// bottom, the portfolio half out by the right; the area shows its scroll bars):
// Tab and Shift+Tab round the window, from a control in sight, meet only controls
// whose focus shows on what shows them inside the area's view, those that do among
// them, and the area does not scroll to the others; and Return, Enter and Space on
// a control out of sight (the focus left there) act on nothing: no question, box or
// menu, and the window as it was.
void TabAndClickKeysInsideTheArea(DesktopFixture& f) {
    f.LogOn();
    if (testing::Test::HasFatalFailure()) return;
    QMdiArea* area = f.Main()->mdiArea();
    enum class Edge { Left, Bottom, Right };
    struct Case {
        const char* name;
        bool portfolio;  // else a chart
        Edge edge;
    };
    const Case cases[] = {
        {"a chart half out by the left edge", false, Edge::Left},
        {"a chart's last row below the bottom", false, Edge::Bottom},
        {"the portfolio half out by the right edge", true, Edge::Right},
    };
    const auto shares = fixtures::demo::KnownTaShares();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.CloseChildren();
        if (c.portfolio)
            f.Main()->M_More_WlistClick();
        else
            f.Main()->OpenChart(shares[0].Number, 0, 0);
        f.Settle();
        QWidget* form = nullptr;
        for (QWidget* w : f.Children())
            if (c.portfolio ? dynamic_cast<TPortfolioForm*>(w) != nullptr : dynamic_cast<TGraphForm*>(w) != nullptr)
                form = w;
        ASSERT_TRUE(form) << "the window did not open";
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_TRUE(sub);
        if (sub->isMaximized()) sub->showNormal();
        f.WaitForRest();
        const QRect view = area->viewport()->rect();
        ASSERT_TRUE(view.contains(sub->geometry())) << "the window opened partly out of the area";

        // Dragged by its title, a quarter of its width from the edge it goes out by,
        // until half of it lies beyond that edge (beyond the bottom: its last row of
        // controls, under its chart), as the view stands once the area shows its scroll
        // bars (which narrow it): dragged again, as a hand corrects, while the window
        // is not there yet.
        const QRect before = sub->geometry();
        int lowest = 0;
        for (const QWidget* w : form->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible())
                lowest = std::max(lowest, w->mapTo(sub, QPoint(0, 0)).y());
        const auto wanted = [&] {
            const QRect now = area->viewport()->rect();
            switch (c.edge) {
                case Edge::Left: return QPoint(-before.width() / 2, before.y());
                case Edge::Right: return QPoint(now.width() - before.width() / 2, before.y());
                // The area's bottom a few pixels below the top of the window's lowest
                // control: its last row of controls beyond, the rows above it inside.
                case Edge::Bottom: break;
            }
            return QPoint(before.x(), now.height() - (lowest + 4));
        };
        const int titleHeight = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        // The title where it stays inside the view: a quarter of the window's width from
        // the edge it goes out by.
        const int along = c.edge == Edge::Left ? 3 * before.width() / 4
                                               : (c.edge == Edge::Right ? before.width() / 4 : before.width() / 2);
        for (int tries = 0; tries < 3 && sub->pos() != wanted(); ++tries) {
            const QPoint from = area->viewport()->mapToGlobal(sub->pos() + QPoint(along, titleHeight / 2));
            X().drag(from, from + (wanted() - sub->pos()), [] { Pause(30); });
            ASSERT_TRUE(f.WaitForRest());
        }
        const QRect moved = sub->geometry();
        ASSERT_FALSE(area->viewport()->rect().contains(moved))
            << "the window stayed inside the area: " << DesktopFixture::DescribeRect(moved);
        ASSERT_TRUE(area->viewport()->rect().intersects(moved)) << "the window left the area";

        // The controls of the window the keyboard could reach, and of them those out of
        // sight, judged by what shows each, measured while none holds the focus.
        f.Main()->SymbolCombo->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(WaitFor([&] { return !form->isAncestorOf(QApplication::focusWidget()); }));
        Inks().clear();
        std::vector<QWidget*> reachable, hidden;
        QWidget* start = nullptr;
        for (QWidget* w : form->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
                MeasureInk(w);
                reachable.push_back(w);
                if (!ShowsItsFocus(w, area))
                    hidden.push_back(w);
                else if (!start || (!IsBox(start) && IsBox(w)))
                    start = w;
            }
        if (hidden.empty() || !start) f.SaveScreen(std::string(c.name) + " out of sight");
        ASSERT_FALSE(hidden.empty()) << "no control of the window is out of sight\n" << f.DesktopState();
        ASSERT_TRUE(start) << "no control of the window in sight to start from";
        const auto areaAt = [area, sub] {
            return std::vector<int>{area->horizontalScrollBar()->value(), area->verticalScrollBar()->value(), sub->x(),
                                    sub->y()};
        };
        const std::vector<int> standing = areaAt();
        for (const bool back : {false, true}) {
            SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
            start->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(WaitFor([start] { return start->hasFocus(); }));
            std::vector<std::string> findings;
            const std::vector<QWidget*> met = TabWalk(f.Main(), 150, back, findings, area);
            EXPECT_EQ(findings, std::vector<std::string>{});
            for (QWidget* w : reachable) {
                if (!ShowsItsFocus(w, area)) continue;
                EXPECT_NE(std::find(met.begin(), met.end(), w), met.end()) << NameOf(w) << " shows, not reached";
            }
            EXPECT_EQ(areaAt(), standing) << "the area scrolled or the window moved";
            if (testing::Test::HasFailure()) f.SaveScreen(std::string(c.name) + (back ? " Shift+Tab" : " Tab"));
        }

        // The keyboard left on a control out of sight: the keys that click act on
        // nothing; Tab, the last key, moves the focus on once the program has taken
        // them all.
        DialogScript asked;
        const OpenedWindows opened;
        const std::set<QWidget*> windows = ShownWindows(area);
        const std::string state = StateOf(form);
        for (QWidget* w : hidden) {
            SCOPED_TRACE(NameOf(w));
            w->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(WaitFor([w] { return w->hasFocus(); }));
            for (const char* key : {"Return", "KP_Enter", "space", "Tab"}) X().key(key);
            EXPECT_TRUE(WaitFor([w] { return !w->hasFocus(); })) << "Tab left the focus out of sight";
            f.Settle();
            std::vector<std::string> questions;
            for (const DialogCall& call : asked.calls) questions.push_back(call.kind + ": " + call.text);
            const bool nothingAsked = questions.empty(), nothingOpened = opened.opened.empty(),
                       windowsStay = ShownWindows(area) == windows, windowStays = StateOf(form) == state;
            EXPECT_EQ(questions, std::vector<std::string>{}) << "a key asked a question";
            EXPECT_EQ(opened.opened, std::vector<std::string>{}) << "a key opened a window";
            EXPECT_TRUE(windowsStay) << "a key opened or closed a window";
            EXPECT_TRUE(windowStays) << "a key changed the window";
            if (!(nothingAsked && nothingOpened && windowsStay && windowStays)) {
                f.SaveScreen(std::string(c.name) + " " + NameOf(w));
                break;
            }
        }
    }
}

TEST_P(Keyboard, TabAndClickKeysActOnlyInsideTheArea) {
    ASSERT_TRUE(X().hasWindowManager());
    TabAndClickKeysInsideTheArea(*this);
}

// The same on a desktop without a window manager, where the program gives its
// windows the focus itself.
using KeyboardWithoutWindowManager = DesktopFixture;

TEST_P(KeyboardWithoutWindowManager, TabAndClickKeysActOnlyInsideTheArea) {
    ASSERT_FALSE(X().hasWindowManager()) << "runs on a desktop without a window manager";
    TabAndClickKeysInsideTheArea(*this);
}

INSTANTIATE_TEST_SUITE_P(Languages, Keyboard, testing::Values('H', 'E'), LanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, KeyboardWithoutWindowManager, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
