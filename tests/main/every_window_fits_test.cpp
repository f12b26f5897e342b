// Every window of the program on the demo data, on the screens the program is made
// for (1024x768 to 1920x1080), in Hebrew and in English: each frame lies inside
// the main window's MDI area (a window of its own: inside the screen), nothing lies
// under the drawing toolbar on the right, and no label, button, check box, combo
// box, edit field or grid title shows its text cut, nor a grid a figure cut. The
// windows are opened as the user opens them, each page of a window is looked at,
// and with KVT_SHOT_DIR set the windows' pictures are saved there.
#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include "chart/graph_form.h"
#include "chart/pane_layout.h"
#include "chart/pf_form.h"
#include "chart/stk_report_form.h"
#include "chart/technical_tools_form.h"
#include "chart/tools_form.h"
#include "comparison/comperator_form.h"
#include "database/master_table.h"
#include "database/screen_layout_file.h"
#include "database/watch_list.h"
#include "main/about_box.h"
#include "main/defs_form.h"
#include "main/exp_form.h"
#include "main/waiting_form.h"
#include "options/maof_sys.h"
#include "platform/ui/date_edit.h"
#include "portfolio/down_thrd.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_tr.h"
#include "portfolio/real_time_form.h"
#include "scanner/super_kvt_form.h"
#include "tests/main/fixed_screen.h"
#include "tests/main/walk_fixture.h"
#include "tests/main/window_fit.h"
#include "tools/fixtures/demo_folder.h"
#include "update/update_form.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

constexpr std::int32_t kShare = 1334;

struct ScreenCase {
    int width;
    int height;
    char language;
    WindowFrames frames = WindowFrames::Managed;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " " << (c.language == 'E' ? "English" : "Hebrew")
         << (c.frames == WindowFrames::Bare ? " without a window manager" : "");
}

std::string CaseName(const testing::TestParamInfo<ScreenCase>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
           (info.param.language == 'E' ? "English" : "Hebrew") +
           (info.param.frames == WindowFrames::Bare ? "Bare" : "");
}

// The walk's main window over the demo folder with the start-up windows, in the
// case's language; the test drives it by hand (its own parameter is the case).
class StartupOnScreen : public WalkStartupFixture {
public:
    explicit StartupOnScreen(char language) : language_(language) {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    void TestBody() override {}
    TControlForm& Main() { return *form; }
    DialogScript& Script() { return script; }

protected:
    char LanguageLetter() const override { return language_; }

private:
    char language_;
};

// The frame of a window: inside the MDI area's viewport and clear of the drawing
// toolbar for a child of the main window, inside the screen's free area for a
// window of its own.
Findings FrameFindings(QWidget& form, const std::string& name, TControlForm& main) {
    Findings out;
    auto text = [](const QRect& r) {
        return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height()) + ")";
    };
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form.parentWidget())) {
        const QWidget* viewport = main.mdiArea()->viewport();
        if (!viewport->rect().contains(sub->geometry()))
            out.push_back(name + ": frame " + text(sub->geometry()) + " outside the MDI area " + text(viewport->rect()));
        const QRect frame(sub->mapToGlobal(QPoint(0, 0)), sub->size());
        const QRect bar(main.ToolBar4->mapToGlobal(QPoint(0, 0)), main.ToolBar4->size());
        if (main.ToolBar4->isVisible() && frame.intersects(bar))
            out.push_back(name + ": frame " + text(frame) + " under the drawing toolbar " + text(bar));
        return out;
    }
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    const QRect free = screen->availableGeometry();
    // The main window stands at the screen's top left with its inside (the window
    // system lays its frame around it); every other window with its frame.
    const QRect frame = &form == &main ? form.geometry() : form.frameGeometry();
    if (!free.contains(frame)) out.push_back(name + ": frame " + text(frame) + " outside the screen " + text(free));
    // A window of its own opened beside the main window leaves its menus and
    // toolbars free.
    if (&form != &main && dynamic_cast<TRealTimeForm*>(&form)) {
        const QPoint top = main.menuBar()->mapToGlobal(QPoint(0, 0));
        const QPoint bottom = main.TopPanel->mapToGlobal(QPoint(main.TopPanel->width(), main.TopPanel->height()));
        const QRect bars(top, bottom - QPoint(1, 1));
        if (frame.intersects(bars)) out.push_back(name + ": frame " + text(frame) + " over the menus and toolbars " + text(bars));
    }
    return out;
}

// Makes a page of a tab widget current, and the pages that hold that tab widget.
void ShowTabPage(QTabWidget* tabs, int index) {
    std::vector<std::pair<QTabWidget*, QWidget*>> chain;
    for (QWidget* w = tabs; w; w = w->parentWidget())
        if (auto* outer = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            outer && outer->indexOf(w) >= 0)
            chain.emplace_back(outer, w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->first->setCurrentWidget(it->second);
    tabs->setCurrentIndex(index);
    QApplication::processEvents();
}

// Where part of a control (area, in its own coordinates) is out of view: the
// first widget holding it, up to stop, whose rectangle does not hold it whole (a
// page that scrolls: its viewport shows only part). Empty when in view.
std::string OutOfView(const QWidget* w, QRect area, const QWidget* stop) {
    if (!w->isVisible()) return "hidden";
    for (const QWidget* at = w; at != stop && at->parentWidget(); at = at->parentWidget()) {
        area.translate(at->pos());
        if (!at->parentWidget()->rect().contains(area)) return "cut by " + ControlName(at->parentWidget());
    }
    return "";
}

class EveryWindow : public testing::TestWithParam<ScreenCase> {
public:
    static void SetUpTestSuite() { WalkFixture::SetUpTestSuite(); }
    static void TearDownTestSuite() { WalkFixture::TearDownTestSuite(); }

protected:
    bool Small() const { return GetParam().width <= 1024; }
    bool English() const { return GetParam().language == 'E'; }

    // Looks at a window on each page of each of its tab widgets; saves the pictures
    // of the windows named for it.
    void Look(QWidget& form, const std::string& name, const char* shot = nullptr) {
        QApplication::processEvents();
        EXPECT_TRUE(form.isVisible()) << name << " is not shown";
        QWidget& frame = qobject_cast<QMdiSubWindow*>(form.parentWidget()) ? *form.parentWidget() : form;
        for (const std::string& f : FrameFindings(form, name, *main)) findings.push_back(f);
        auto look = [&](const std::string& page) {
            Settle();
            const std::string where = page.empty() ? name : name + " [" + page + "]";
            for (const std::string& f : TextFindings(form, where, {main->Qv_ChatPanel})) findings.push_back(f);
            // On the large screen every window has room for its contents' width: none
            // hides a part of its controls behind a sideways scroll.
            if (!Small())
                for (QScrollArea* area : form.findChildren<QScrollArea*>())
                    if (area->objectName() == "ContentsScroller" && area->isVisible() &&
                        area->horizontalScrollBar()->isVisible())
                        findings.push_back(where + " / " + ControlName(area->parentWidget()) + ": scrolls sideways");
        };
        look("");
        if (shot) SaveShot(frame, shot, "");
        for (QTabWidget* tabs : form.findChildren<QTabWidget*>()) {
            if (tabs->window() != form.window()) continue;
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == current || !tabs->isTabEnabled(i)) continue;
                ShowTabPage(tabs, i);
                if (!tabs->isVisible()) continue;
                look(Text(tabs->tabText(i)));
                if (shot) SaveShot(frame, shot, "-" + std::to_string(i));
            }
            ShowTabPage(tabs, current);
        }
    }
    // Lets every layout follow the texts and pages just changed (a layout that grows
    // asks the one around it to grow in turn).
    static void Settle() {
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }
    // Controls a user needs first, in view when the window opens: whole inside the
    // window and inside the main window's work area, without scrolling.
    void ExpectInView(const std::string& name, std::initializer_list<QWidget*> controls) {
        for (QWidget* w : controls)
            if (const std::string out = OutOfView(w, w->rect(), main->mdiArea()->viewport()); !out.empty())
                findings.push_back(name + " / " + ControlName(w) + ": not in view (" + out + ")");
        ExpectPaletteClearOf(name, std::vector<const QWidget*>(controls.begin(), controls.end()));
    }
    // Controls that must show whole: not hidden, not left out of their bar.
    void ExpectShownWhole(QWidget& form, const std::string& name, std::initializer_list<QWidget*> controls) {
        for (QWidget* w : controls) {
            const QRect whole(w->mapTo(&form, QPoint(0, 0)), w->size());
            if (!w->isVisible() || ShownRect(w, &form) != whole)
                findings.push_back(name + " / " + ControlName(w) + ": not shown whole");
        }
        ExpectPaletteClearOf(name, std::vector<const QWidget*>(controls.begin(), controls.end()));
    }
    // The controls a user needs first: in view when the window opens, without scrolling.
    void ExpectFirstControls(QWidget& form, const std::string& name, std::vector<const QWidget*> controls) {
        for (const std::string& f : FirstControlsFindings(form, name, controls)) findings.push_back(f);
        ExpectPaletteClearOf(name, controls);
    }
    // The technical-tools palette at its default place (docked, as the program puts
    // it at start-up) lies over none of the controls of the main window and its MDI
    // area a user needs first, each taken where it shows. (A window of its own shows
    // above the main window and its dock.)
    void ExpectPaletteClearOf(const std::string& name, const std::vector<const QWidget*>& controls) {
        for (const QWidget* w : controls) {
            if (!w || !w->isVisible() || w->window() != main) continue;
            ExpectPaletteClearOfPlace(name + " / " + ControlName(w), RectInView(w, w->window()).translated(
                                                                         w->window()->mapToGlobal(QPoint(0, 0))));
        }
    }
    void ExpectPaletteClearOfPlace(const std::string& what, const QRect& place) {
        if (paletteFrame.intersects(place))
            findings.push_back("technical-tools palette at its default place " + Describe(paletteFrame) +
                               " lies over " + what + " " + Describe(place));
    }
    static std::string Describe(const QRect& r) {
        return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height()) + ")";
    }
    // No item of the window's lists, trees and combo boxes cut.
    void ExpectItemsWhole(QWidget& form, const std::string& name, Sideways sideways = Sideways::Cuts) {
        for (const std::string& f : ItemFindings(form, name, sideways)) findings.push_back(f);
    }
    void SaveShot(QWidget& frame, const char* shot, const std::string& page) {
        const std::string stem = std::to_string(GetParam().width) + "-" + shot + page + (English() ? "-english" : "-hebrew") +
                                 (GetParam().frames == WindowFrames::Bare ? "-bare" : "");
        const std::string file = stem + ".png";
        // A child of the main window is seen in the main window; a window of its own
        // also on the whole screen, where it stands beside the main window.
        QWidget& whole = qobject_cast<QMdiSubWindow*>(&frame) ? static_cast<QWidget&>(*main) : frame;
        SaveWindowShot(whole, file.c_str());
        if (&whole == &frame && &frame != main && !qgetenv("KVT_SHOT_DIR").isEmpty()) {
            const std::string screenFile = stem + "-screen.png";
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromLocal8Bit(qgetenv("KVT_SHOT_DIR")) + "/" + QString::fromStdString(screenFile)));
        }
    }
    template <class W>
    W* Child() const {
        for (QMdiSubWindow* child : main->mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<W*>(child->widget())) return w;
        return nullptr;
    }
    template <class W>
    void LookAtChild(const std::string& name, const char* shot) {
        if (auto* w = Child<W>())
            Look(*w, name, shot);
        else
            ADD_FAILURE() << "no " << name;
    }
    void CloseChildren() {
        main->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }

    // Opens the chart of a security and waits for its window.
    QMdiSubWindow* OpenChartWindow(std::int32_t number) {
        const auto before = main->mdiArea()->subWindowList().size();
        main->OpenChart(number, 0, 0);
        for (int i = 0; i < 100 && main->mdiArea()->subWindowList().size() == before; ++i) {
            EXPECT_TRUE(DownThrd::WaitIdle(30000));
            QApplication::processEvents();
        }
        return main->mdiArea()->subWindowList().size() > before ? main->mdiArea()->activeSubWindow() : nullptr;
    }

    // A layout saved by the main window as laid out for 1920x1080 (charts of the six
    // split, one taller than the area, one scrolled above its top) stores every place
    // inside that work area, and, loaded on this screen, puts every chart inside this
    // work area.
    void LayoutFromTheLargeScreen(DialogScript& script) {
        CloseChildren();
        main->LayoutForScreenSize(1920, 1080);
        QApplication::processEvents();
        const std::int32_t shares[] = {kShare, 1333, 1337};
        for (std::int32_t number : shares) OpenChartWindow(number);
        main->PrisaClick();
        const QList<QMdiSubWindow*> charts = main->mdiArea()->subWindowList();
        ASSERT_EQ(charts.size(), 3) << "the charts did not open";
        charts[0]->setGeometry(0, 0, 900, 1390);
        charts[1]->move(charts[1]->x(), -67);
        QApplication::processEvents();
        const QSize large = main->mdiArea()->viewport()->size();
        const std::string file = DataFolder + "WindowFitLayout.kvt";
        main->SaveScreenLayout(file);
        const std::vector<ScreenConfigRecord> saved = ReadScreenLayoutFile(file);
        EXPECT_EQ(saved.size(), 3u);
        for (const ScreenConfigRecord& r : saved) {
            const QRect place(r.Left, r.Top, r.Width, r.Height);
            if (!QRect(QPoint(0, 0), large).contains(place))
                findings.push_back("layout saved on the large screen: a place outside its work area (" +
                                   std::to_string(place.x()) + "," + std::to_string(place.y()) + " " +
                                   std::to_string(place.width()) + "x" + std::to_string(place.height()) + ")");
        }
        CloseChildren();
        main->LayoutForScreen();
        QApplication::processEvents();
        for (std::size_t i = 0; i < saved.size(); ++i) script.answerButton(MsgButton::Yes);
        // The charts' data are at hand: offline, each opens at once, before the next
        // question (a user waits for each download before answering).
        const std::uint8_t online = WorkOnline.exchange(0);
        main->LoadScreenLayout(file);
        WorkOnline = online;
        for (int i = 0; i < 100 && main->mdiArea()->subWindowList().size() < 3; ++i) {
            EXPECT_TRUE(DownThrd::WaitIdle(30000));
            QApplication::processEvents();
        }
        QApplication::processEvents();
        EXPECT_EQ(main->mdiArea()->subWindowList().size(), 3) << "the layout did not open its charts";
        const QRect area = main->mdiArea()->viewport()->rect();
        for (QMdiSubWindow* chart : main->mdiArea()->subWindowList())
            if (!area.contains(chart->geometry()))
                findings.push_back("layout from the large screen: a chart outside the work area (" +
                                   std::to_string(chart->x()) + "," + std::to_string(chart->y()) + " " +
                                   std::to_string(chart->width()) + "x" + std::to_string(chart->height()) + ")");
        if (!main->mdiArea()->subWindowList().isEmpty())
            SaveShot(*main->mdiArea()->subWindowList().first(), "layout-from-1920", "");
        CloseChildren();
    }

    TControlForm* main = nullptr;
    Findings findings;
    QRect paletteFrame;
};

TEST_P(EveryWindow, EveryWindowFitsTheScreen) {
    if (!OnScreenOfSize(GetParam().width, GetParam().height, GetParam().frames)) return;
    StartupOnScreen program(GetParam().language);
    program.Start();
    ASSERT_FALSE(HasFatalFailure());
    main = &program.Main();
    main->LayoutForScreen();
    QApplication::processEvents();

    // The technical-tools palette is docked beside the MDI area from the start,
    // shown whatever window opens over the main window: the area and every window
    // placed in it end where the palette begins, and the area keeps room for a
    // chart. On the small screen the docked palette takes its narrow arrangement.
    main->OpeningPanel->show();
    ASSERT_TRUE(UpdateForm->isVisible()) << "no log-on window at start-up";
    EXPECT_EQ(TechPaletteShown, 1);
    ASSERT_TRUE(main->TechnicalToolsDock);
    EXPECT_TRUE(TechnicalToolsForm->isVisible()) << "no technical-tools palette at start-up";
    EXPECT_FALSE(main->TechnicalToolsDock->isFloating());
    EXPECT_EQ(TechnicalToolsForm->Compact(), Small());
    UpdateForm->hide();
    QApplication::processEvents();
    const QWidget* dock = main->TechnicalToolsDock;
    paletteFrame = QRect(dock->mapToGlobal(QPoint(0, 0)), dock->size());
    const QRect viewport(main->mdiArea()->viewport()->mapToGlobal(QPoint(0, 0)), main->mdiArea()->viewport()->size());
    EXPECT_FALSE(viewport.intersects(paletteFrame)) << "the MDI area under the palette";
    EXPECT_LE(paletteFrame.left() - viewport.right(), 12) << "the palette away from the MDI area's edge";
    EXPECT_TRUE(InViewWhole(TechnicalToolsForm, main)) << "the palette cut in its dock";
    EXPECT_GE(viewport.width(), 480) << "no room for a chart beside the palette";
    // Nor the ticker, the indices a user reads first, nor the opening panel's box.
    ExpectPaletteClearOf("main window", {main->FooterPanel, main->OpeningPanelCheckBox});
    main->OpeningPanel->hide();

    // The opening message on the message line: one rule for every long message.
    main->ShowOpeningMessage();
    main->OpeningPanel->hide();
    EXPECT_EQ(main->MessageLabel->toolTip(), main->MessageLabel->text().trimmed()) << "the message line's tooltip";
    Look(*main, "main window", "main");
    ExpectShownWhole(*main, "main window", {main->FastViewLabel, main->ChatBut});
    ExpectFirstControls(*main, "main window", {main->FastViewLabel, main->ChatBut, main->MessageLabel});

    // Portfolio window, on the demo portfolio.
    main->M_More_WlistClick();
    if (auto* w = Child<TPortfolioForm>()) {
        EXPECT_TRUE(PortfolioTr::WaitIdle(30000));
        QApplication::processEvents();
        if (w->FinishTimer.isActive()) w->FinishTimerTimer();
        Look(*w, "portfolio window", "portfolio");
        // The window's hint on the main window's message line.
        Look(*main, "main window with the portfolio's hint");
    } else {
        ADD_FAILURE() << "no portfolio window";
    }
    CloseChildren();

    // Scanner, with the rows of a scan over the Tel Aviv shares, and again after its
    // font was made larger.
    main->M_More_SuperKvtClick();
    if (auto* w = Child<TSuperKvtForm>()) {
        w->DatePicker->setDate(ToQDate(fixtures::DemoLastDay()));
        w->DatePickerCloseUp();
        // The day's events are fresh: no offer to download them.
        EventsFileTime = CurrentDateTime.load();
        w->PortfolioListBoxClick();
        QListWidget* groups = w->CheckList("GroupsListBox");
        for (int i = 0; i < groups->count(); ++i)
            if (groups->item(i)->text() == QString::fromStdString("כל מניות ת\"א")) TSuperKvtForm::SetItemTicked(groups, i, true);
        EXPECT_TRUE(FireCommand(*w, "SrikaBut2"));
        QApplication::processEvents();
        EXPECT_GT(w->ResultsList->RowCount(), 2) << "the scan found no rows";
        Look(*w, "scanner", "scanner");
        // Each page's scan button in view without scrolling, and on the intraday page
        // its scan button and every item of its lists whole.
        const std::vector<QPushButton*> scanButtons = {w->SrikaBut1, w->SrikaBut2, w->SrikaBut3, w->SrikaBut4,
                                                       w->SrikaBut6, w->SrikaBut7, w->BondsBut,  w->FundsBut,
                                                       w->JcsBut,    w->AreasBut};
        for (int i = 0; i < w->CriteriaPages->count(); ++i) {
            ShowTabPage(w->CriteriaPages, i);
            Settle();
            for (QPushButton* b : scanButtons)
                if (w->CriteriaPages->currentWidget()->isAncestorOf(b)) {
                    if (!InViewWhole(b, w))
                        findings.push_back("scanner [" + Text(w->CriteriaPages->tabText(i)) + "] / " +
                                           ControlName(b) + ": not in view");
                    ExpectPaletteClearOf("scanner [" + Text(w->CriteriaPages->tabText(i)) + "]", {b});
                }
        }
        ShowTabPage(w->CriteriaPages, 0);
        ShowTabPage(w->PageControl, w->PageControl->indexOf(w->TabSheetIndayScanner));
        Settle();
        if (!InViewWhole(w->Scn_But, w)) findings.push_back("scanner [intraday] / Scn_But: not in view");
        ExpectPaletteClearOf("scanner [intraday]", {w->Scn_But});
        SaveShot(*w->parentWidget(), "scanner-intraday", "");
        for (const char* name : {"Scn_Group1", "Scn_Group2", "SignalsList", "BuyEventsList", "SellEventsList"}) {
            QListWidget* list = w->CheckList(name);
            if (auto* tabs = qobject_cast<QTabWidget*>(list->parentWidget()->parentWidget())) tabs->setCurrentWidget(list);
            Settle();
            if (list->horizontalScrollBar()->isVisible())
                findings.push_back(std::string("scanner [intraday] / ") + name + ": scrolls sideways");
            for (int i = 0; i < list->count(); ++i)
                if (list->sizeHintForIndex(list->model()->index(i, 0)).width() > list->viewport()->width())
                    findings.push_back(std::string("scanner [intraday] / ") + name + ": item \"" +
                                       Text(list->item(i)->text()) + "\" cut");
        }
        ShowTabPage(w->PageControl, 0);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(FireCommand(*w, "SizePlusBut"));
        Look(*w, "scanner with a larger font");
    } else {
        ADD_FAILURE() << "no scanner";
    }
    CloseChildren();

    // Comparison window and options window.
    main->M_More_RelativeClick();
    LookAtChild<TComperatorForm>("comparison window", "comparison");
    CloseChildren();
    main->M_More_MaofClick();
    if (auto* w = Child<TMaofSys>()) {
        Look(*w, "options window", "options");
        // The chain opens at its first figures, with each option's code and strike on
        // its row's title in view, and keeps them in view scrolled sideways.
        StringGrid* chain = w->StrGrid;
        ShowTabPage(w->PageControl, w->PageControl->indexOf(w->OptionsPage));
        if (chain->LeftCol() != chain->FixedCols())
            findings.push_back("options window / StrGrid: opens at column " + std::to_string(chain->LeftCol()));
        const auto identityInView = [&](const std::string& when) {
            const QString title = chain->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString();
            if (chain->FixedCols() < 4 || !InViewWhole(chain->verticalHeader(), w) ||
                !title.contains(QString::fromStdString(chain->Cells(0, 1))) ||
                !title.contains(QString::fromStdString(chain->Cells(3, 1))))
                findings.push_back("options window / StrGrid: code and strike not in view " + when);
        };
        identityInView("when it opens");
        ExpectPaletteClearOf("options window", {chain->verticalHeader()});
        chain->horizontalScrollBar()->setValue(chain->horizontalScrollBar()->maximum());
        Settle();
        identityInView("scrolled sideways");
        chain->horizontalScrollBar()->setValue(0);
    } else {
        ADD_FAILURE() << "no options window";
    }
    CloseChildren();

    // Point & Figure window with a share.
    main->PF_GraphClick();
    if (auto* w = Child<TPFForm>()) {
        w->LoadSecurity(FindSecurity("", 0, kShare, "", 0));
        EXPECT_GT(w->AdvStringGrid1->ColCount(), 1) << "the chart is not drawn";
        Look(*w, "Point & Figure window", "pf");
        // It opens on the chart's end: the last column and the box of the price shown,
        // with the price column beside them; and its scale controls.
        StringGrid* grid = w->AdvStringGrid1;
        const QModelIndex end =
            grid->model()->index(w->PriceRow() - grid->FixedRows(), w->EndColumn() - grid->FixedCols());
        EXPECT_TRUE(end.isValid()) << "no price box";
        const QRect box = grid->visualRect(end);
        if (const std::string out = OutOfView(grid->viewport(), box, main->mdiArea()->viewport()); !out.empty() ||
            !grid->viewport()->rect().contains(box))
            findings.push_back("Point & Figure window: the last column's price box is not in view " + out);
        if (const QScrollBar* across = grid->horizontalScrollBar(); across->value() != across->maximum())
            findings.push_back("Point & Figure window: the grid does not show its last columns");
        QHeaderView* scale = grid->verticalHeader();
        const QRect scaleBox(0, scale->sectionViewportPosition(end.row()), scale->width(), scale->sectionSize(end.row()));
        if (const std::string out = OutOfView(scale, scaleBox, main->mdiArea()->viewport()); !out.empty())
            findings.push_back("Point & Figure window: the price scale is not in view (" + out + ")");
        ExpectPaletteClearOfPlace("Point & Figure window / the last column's price box",
                                  box.translated(grid->viewport()->mapToGlobal(QPoint(0, 0))));
        ExpectPaletteClearOfPlace("Point & Figure window / the price scale",
                                  scaleBox.translated(scale->mapToGlobal(QPoint(0, 0))));
        ExpectInView("Point & Figure window", {w->ReversalUnitsEdit, w->ChangeParamsBut, w->ZoomPlusBut, w->ZoomMinusBut,
                                               w->ClearBut, w->FromDatePicker, w->UntilDatePicker, w->IndayCombo});
    } else {
        ADD_FAILURE() << "no Point & Figure window";
    }
    CloseChildren();

    // Chart window of a share, its bottom strip filled as the mouse fills it, with
    // the Fibonacci panel, and the stock report it opens.
    const auto before = main->mdiArea()->subWindowList().size();
    main->OpenChart(kShare, 0, 0);
    for (int i = 0; i < 100 && main->mdiArea()->subWindowList().size() == before; ++i) {
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        QApplication::processEvents();
    }
    if (auto* c = Child<TGraphForm>()) {
        c->Update_StatusBar(0, 0, 0, c->EndDate);
        Look(*c, "chart window", "chart");
        ExpectShownWhole(*c, "chart window", {c->TheDateLabel, c->OpenLabel, c->HighLabel, c->LowLabel, c->ClosingLabel});
        // The tool row and the period buttons of a chart at its default size.
        ExpectInView("chart window", {c->Panel_Tools, c->Ma1CB, c->ToolsComboBox, c->Conf12345Edit, c->DWMBut,
                                      c->IndayBut, c->LBCBut});
        if (FireCommand(*c, "PU_FibPanel")) {
            Look(*c, "chart window with the Fibonacci panel", "chart-fibonacci");
            // The panel floats over the chart, not over the read-outs below it.
            EXPECT_FALSE(c->FibonacciPanel->geometry().intersects(c->BottomStrip->geometry()))
                << "the Fibonacci panel covers the bottom strip";
        }
        if (FireCommand(*c, "Pu_Report")) {
            QApplication::processEvents();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* r = dynamic_cast<TStkReportForm*>(w); r && r->isVisible()) {
                    Look(*r, "stock report", "stock-report");
                    r->close();
                }
        } else {
            ADD_FAILURE() << "no stock report command";
        }
    } else {
        ADD_FAILURE() << "no chart window";
    }
    CloseChildren();

    // A chart with five oscillator panes, ticked in the technical-tools palette:
    // the window stops at the work area's edge, its panes scroll, and its bottom
    // strip stays in view. (Closing the last chart showed the opening panel over
    // the work area: the user closes it.)
    main->OpeningPanel->hide();
    main->OpenChart(kShare, 0, 0);
    for (int i = 0; i < 100 && main->mdiArea()->subWindowList().empty(); ++i) {
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        QApplication::processEvents();
    }
    if (auto* c = Child<TGraphForm>()) {
        for (const char* box : {"RsiCB", "Macd_CB", "RocCB", "CCIcb", "DmiCB"})
            EXPECT_TRUE(FireCommand(*TechnicalToolsForm, box)) << box;
        QApplication::processEvents();
        EXPECT_EQ(CountOscillatorPanes(c->ChartIndicators), 5);
        Look(*c, "chart window with five oscillators", "chart-oscillators");
        ExpectInView("chart window with five oscillators",
                     {c->OscilPanel, c->TheDateLabel, c->ClosingLabel, c->FromDatePicker, c->UntilDatePicker,
                      c->Panel_Tools, c->DWMBut, c->IndayBut});
        EXPECT_FALSE(main->mdiArea()->verticalScrollBar()->isVisible()) << "the work area scrolls";
        for (const char* box : {"RsiCB", "Macd_CB", "RocCB", "CCIcb", "DmiCB"}) FireCommand(*TechnicalToolsForm, box);
    } else {
        ADD_FAILURE() << "no chart window";
    }
    CloseChildren();

    // Real-time window on each of its pages.
    main->RealTimePopUpClick();
    Look(*RealTimeForm, "real-time window", "realtime");
    main->CalcPopUpClick();
    Look(*RealTimeForm, "real-time window (calculator)");
    main->NewsPopupClick();
    Look(*RealTimeForm, "real-time window (news)");
    RealTimeForm->hide();

    // Windows of their own: the update window, the palettes, the chart chooser, the
    // settings window, the about box and the waiting box.
    // The update window grows from the log-on window where it stood.
    UpdateForm->resize(615, 228);
    UpdateForm->move(206, 310);
    main->M_File_UpdateClick();
    QApplication::processEvents();
    EXPECT_GE(UpdateForm->height(), 480) << "the update window did not grow";
    Look(*UpdateForm, "update window", "update");
    UpdateForm->hide();
    main->M_Tools_Draw_TextBoxClick();
    Look(*ToolsForm, "annotation palette");
    ToolsForm->hide();
    if (!TechnicalToolsForm->isVisible()) main->TB_TechnicalToolsClick();
    Look(*TechnicalToolsForm, "technical-tools palette", "technical-tools");
    if (!InViewWhole(TechnicalToolsForm, main)) findings.push_back("technical-tools palette: cut in its dock");
    main->M_OpenGraphClick();
    // The chooser opens inside the work area, clear of the menu and the bars.
    if (!main->WorkArea().contains(ExpForm->frameGeometry()))
        findings.push_back("chart chooser: frame outside the work area");
    Look(*ExpForm, "chart chooser", "chooser");
    ExpectPaletteClearOf("chart chooser", {ExpForm->OpenGraphBut});
    // Every group name of the tree reads whole, scrolled to sideways where it is long.
    ExpectItemsWhole(*ExpForm, "chart chooser", Sideways::Scrolls);
    SaveShot(*ExpForm, "chooser-tree", "");
    ExpForm->hide();
    main->M_Defs_GraphClick();
    if (DefsForm) {
        Look(*DefsForm, "settings window", "settings");
        DefsForm->close();
        QApplication::processEvents();
    }
    main->Help_About_ItemClick();
    Look(*AboutBox, "about box");
    AboutBox->hide();
    WaitingForm->ShowMsg(English() ? "Downloading" : "מבצע עדכון אירועים");
    Look(*WaitingForm, "waiting box");
    WaitingForm->hide();

    // The browse panel's alerts view, with its high, low and level columns, and the
    // chat panel, in the main window (the opening panel closed, as the user closes
    // it). A watch list holds levels of the share, so that the view has figures.
    main->OpeningPanel->hide();
    PortfolioRecord alert{};
    alert.TheNrNum = kShare;
    alert.Bot_Limit = 1500.125;
    alert.Top_Limit = 2500.375;
    EXPECT_EQ(AddToWatchList("WindowFitAlerts", WatchListAddMode::Append, alert, 0, false), 1);
    if (!main->PassingModeBut->Down()) main->PassingModeButClick();
    if (!main->PassingHLOBut->Down()) main->PassingHLOButClick();
    if (!main->PassingAlertsBut->Down()) main->PassingAlertsButClick();
    main->SetBrowseCategory("ALERTS");
    main->PassingComboBox->hidePopup();
    main->PassingComboBox->setCurrentIndex(1);  // every record with a level
    main->PassingComboBoxClick();
    EXPECT_TRUE(main->AlertsList->isVisible()) << "no alerts to show";
    Look(*main, "main window, alerts view", "main-alerts");
    main->ChatButClick();
    Look(*main, "main window, chat", "main-chat");
    // The palette, shown, covers neither the alerts nor the chat's input and button.
    if (!TechnicalToolsForm->isVisible()) main->TB_TechnicalToolsClick();
    ExpectPaletteClearOf("main window", {main->AlertsList, main->Qvchat_Text_Memo, main->Qvchat_Send_But});
    main->ChatButClick();

    // On the small screen: a layout saved on the large one opens inside this one.
    if (Small()) LayoutFromTheLargeScreen(program.Script());

    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << testing::PrintToString(findings);
    for (const std::string& f : findings) std::printf("%s\n", f.c_str());
    CloseChildren();
    program.Stop();
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryWindow,
                         testing::Values(ScreenCase{1024, 768, 'H'}, ScreenCase{1024, 768, 'E'},
                                         ScreenCase{1280, 1024, 'H'}, ScreenCase{1280, 1024, 'E'},
                                         ScreenCase{1366, 768, 'H'}, ScreenCase{1366, 768, 'E'},
                                         ScreenCase{1920, 1080, 'H'}, ScreenCase{1920, 1080, 'E'},
                                         ScreenCase{1024, 768, 'H', WindowFrames::Bare},
                                         ScreenCase{1024, 768, 'E', WindowFrames::Bare},
                                         ScreenCase{1280, 1024, 'H', WindowFrames::Bare},
                                         ScreenCase{1280, 1024, 'E', WindowFrames::Bare},
                                         ScreenCase{1366, 768, 'H', WindowFrames::Bare},
                                         ScreenCase{1366, 768, 'E', WindowFrames::Bare},
                                         ScreenCase{1920, 1080, 'H', WindowFrames::Bare},
                                         ScreenCase{1920, 1080, 'E', WindowFrames::Bare}),
                         CaseName);

}  // namespace
}  // namespace kvt::test
