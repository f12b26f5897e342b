// The scanner window's construction, set-up, panel map and status line. The scans
// are in super_kvt_form_scan.cpp, the grid commands in super_kvt_form_grid.cpp.
#include "platform/ui/qt_text.h"
#include "scanner/super_kvt_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "database/data_pictures.h"
#include "database/dates.h"
#include "platform/sys/folder_lists.h"
#include "database/globals.h"
#include "database/watch_list.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/click_label.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_place.h"
#include "scanner/criteria_links.h"
#include "scanner/scan_driver.h"
#include "scanner/scan_window_rules.h"
#include "scanner/scanner_controls.h"
#include "scanner/scanner_hooks.h"
#include "update/update_hooks.h"
#include "workspace/main_window_state.h"
#include "workspace/scanner_chart_presets.h"

namespace kvt {
namespace {

// The open scanner windows, as plain pointers that own nothing: the constructor adds a window and
// the destructor takes it out. The list is created on first use, so it is there whenever the first
// window asks for it.
std::vector<TSuperKvtForm*>& LiveWindows() {
    static std::vector<TSuperKvtForm*> windows;
    return windows;
}

// The update's end reaches every open scanner window.
void InstallUpdateHook() {
    // One hook serves all the windows by walking the live list when it is called, so setting it
    // again for a second window changes nothing. It captures no window, which is why it needs no
    // update when one closes.
    UpdateHooks.CheckScannerDatabase = [](std::uint8_t intraday) {
        for (TSuperKvtForm* w : LiveWindows()) RunHandler([&] { w->Check_DB_Exists(intraday); });
    };
}

// The quick filters sit in a bar above the grid and not on a tab, so they have no caption.
const char* PageCaption(ScannerPage page) {
    switch (page) {
        case ScannerPage::Selection: return "בחירת ניירות";
        case ScannerPage::Signals: return "איתותי קנייה ומכירה";
        case ScannerPage::Breakouts: return "פריצות ושבירות";
        case ScannerPage::ToolsDaily: return "כלים טכניים - יומי";
        case ScannerPage::ToolsWeekly: return "כלים טכניים - שבועי";
        case ScannerPage::ToolsMonthly: return "כלים טכניים - חודשי";
        case ScannerPage::Fundamentals: return "סינון כלכלי";
        case ScannerPage::UsFundamentals: return "נתונים פיננסיים ארה״ב";
        case ScannerPage::Bonds: return "אג״ח";
        case ScannerPage::Funds: return "קרנות נאמנות";
        case ScannerPage::CandlesBollinger: return "נרות+בולינגר";
        case ScannerPage::Areas: return "אזורי קנייה ומכירה";
        case ScannerPage::QuickFilters: return "";
        case ScannerPage::Intraday: return "סורק תוך יומי";
    }
    return "";
}

// Controls of one criterion share a line: the name less its last part.
std::string LineStem(const std::string& name) {
    // One matching end is cut and the loop stops: "cupon_Edit_Min" and "cupon_Edit_Max" both
    // become "cupon" and so share a line. A control whose name has an end missing here gets a line
    // of its own.
    static const char* kEnds[] = {"_Edit_Min", "_Edit_Max", "_CB", "_Cb", "_cb", "_Combo", "_COmbo", "_Edit", "_Param",
                                  "_Opt", "_GraphType", "_EventType", "Cb", "Param", "Status", "CB", "Edit", "Combo"};
    std::string stem = name;
    for (const char* end : kEnds) {
        const std::string e = end;
        // The strict comparison keeps a name that consists of nothing but an end from becoming an
        // empty stem.
        if (stem.size() > e.size() && stem.compare(stem.size() - e.size(), e.size(), e) == 0) {
            stem.resize(stem.size() - e.size());
            break;
        }
    }
    // Letter case and underscores are dropped so that controls of one criterion meet even when
    // their names are spelled differently: "RsiFilter_Daily_CB" gives "rsifilterdaily".
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
    stem.erase(std::remove(stem.begin(), stem.end(), '_'), stem.end());
    return stem;
}

// The buy/sell areas page stands its boxes under their terms: a column per term
// (long, medium, short), its column box on top and its two filter boxes below.
// Other pages flow their lines into columns of a dozen.
std::pair<int, int> LinePlace(ScannerPage page, const std::string& name, int line, int linesPerColumn) {
    constexpr std::string_view kAreas = "Areas_Trend";
    if (page != ScannerPage::Areas || name.size() <= kAreas.size() || name.compare(0, kAreas.size(), kAreas) != 0)
        return {line % linesPerColumn, line / linesPerColumn};
    const std::string_view terms = "MWD";
    // The letter after the prefix picks the column: M is 0, W is 1, D is 2. Another letter falls
    // back to column 0 below.
    const std::size_t column = terms.find(name[kAreas.size()]);
    const int row = name.find("Buy") != std::string::npos ? 1 : name.find("Sell") != std::string::npos ? 2 : 0;
    return {row, column == std::string_view::npos ? 0 : static_cast<int>(column)};
}

// A scan button keeps one size for each of its captions ("המתן" while its scan
// runs): a button whose size followed its caption would have the whole window laid
// out and drawn again at every scan.
void FitCaptions(QPushButton* button, std::initializer_list<const char*> captions) {
    // Each caption is put on the button just to be measured, and the one it had is restored before
    // the size is fixed. The result takes the largest width and the largest height over the
    // captions.
    const QString shown = button->text();
    QSize size;
    for (const char* caption : captions) {
        button->setText(Q(caption));
        size = size.expandedTo(button->sizeHint());
    }
    button->setText(shown);
    button->setFixedSize(size);
}

// A page whose body scrolls up and down over the whole page but for the room its
// button strip takes under it; returns the page's column for the strip.
QVBoxLayout* ScrollingPage(QWidget* page, QWidget* body) {
    // The scroll area takes ownership of the body. The caller adds the button strip to the
    // returned column, after the scroll area, so the strip stands below it and outside what
    // scrolls.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    // Tab goes from control to control on the page, which scrolls to the one that
    // takes it.
    ScrollPageByKeys(scroll);
    // The stretch of 1 gives the scroll area the height that the strip does not need.
    column->addWidget(scroll, 1);
    return column;
}

// A page's scan button under its scrolling body, in a strip of its own that never
// scrolls, so the button is in view however many lines the page holds.
void AddButtonStrip(QVBoxLayout* layout, QWidget* parent, QPushButton*& button, const char* name,
                    const char* caption, QObject* receiver, std::function<void()> click) {
    // The button is passed by reference, so the window's own member is set here and can be used
    // once this returns.
    button = new QPushButton(Q(caption), parent);
    button->setObjectName(name);
    FitCaptions(button, {caption, "המתן"});
    // The inner function copies click because it runs long after this call has ended. The receiver
    // is the connection's context, so the connection ends when the receiver is destroyed.
    QObject::connect(button, &QPushButton::clicked, receiver, [click] { RunHandler([&] { click(); }); });
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(4, 0, 4, 2);
    strip->addWidget(button);
    strip->addStretch(1);
    layout->addLayout(strip);
}

}  // namespace

// This is the live list itself and not a copy: a window that opens or closes changes it, so a loop
// that may close windows needs its own copy.
const std::vector<TSuperKvtForm*>& ScannerWindows() { return LiveWindows(); }

// Builds the controls and their connections; FormCreate fills and sizes the window afterwards. The
// window joins the live list after BuildWindow because the update hook calls Check_DB_Exists on
// listed windows, which needs the labels to exist.
TSuperKvtForm::TSuperKvtForm(QWidget* parent) : ReadingOrderForm(parent) {
    setObjectName("SuperKvtForm");
    setWindowTitle(Q("סורק אירועים ואיתותים"));
    setLayoutDirection(Qt::RightToLeft);
    // Closing deletes the window, so a pointer to it must not be used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildWindow();
    LiveWindows().push_back(this);
    InstallUpdateHook();
    // A repeating timer of a tenth of a second; it is prepared here but not started.
    SortTimer.setInterval(100);
    SortTimer.setSingleShot(false);
    QObject::connect(&SortTimer, &QTimer::timeout, this, [this] { RunHandler([&] { SortTimerTimer(); }); });
}

TSuperKvtForm::~TSuperKvtForm() {
    // Hidden while still whole: a grid hidden by the base destructor would lay out
    // its titles and ask this window, already gone, for their fonts.
    hide();
    // The window leaves the list before its members are destroyed, so a later walk of the list
    // cannot reach it.
    auto& windows = LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    // The hook is shared, so it has to stay while another scanner window is open and is cleared
    // with the last one.
    if (windows.empty()) UpdateHooks.CheckScannerDatabase = nullptr;
}

void TSuperKvtForm::closeEvent(QCloseEvent* event) {
    // The clean-up runs before the base class handles the event, while the window and its download
    // task are still whole.
    FormClose();
    QWidget::closeEvent(event);
}

void TSuperKvtForm::FormClose() {
    // The intraday page sets this mode to 1; without the reset a window closed on that page would
    // leave it at 1.
    IntradayScannerMode = 0;
    // A running events download ends with the window, and so does its waiting box.
    if (EventsDownloadTask.Busy()) {
        EventsDownloadTask.Cancel();
        // The box number is set to 0, which means no box, in the same step that reads it, so the
        // member no longer names a box that has been closed.
        if (ScannerHooks.CloseWaitingBox) ScannerHooks.CloseWaitingBox(std::exchange(eventsDownloadBox_, 0));
    }
}

// ---- Building ----

QListWidget* TSuperKvtForm::AddCheckList(const std::string& name, QWidget* parent) {
    // The name in lists_ is how CheckList and PanelValues find the list, so a list made in another
    // way would be missing from a scan's values. The parent owns the widget, and the map just
    // points to it.
    auto* list = new QListWidget(parent);
    list->setObjectName(Q(name));
    lists_[name] = list;
    return list;
}

// Works from the items the list holds now, so it has to be called again after a refill, as
// FormCreate and FillPortfolioList do.
void TSuperKvtForm::FitListToItems(QListWidget* list) {
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    const int widest = list->count() > 0 ? list->sizeHintForColumn(0) : 0;
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // Sideways scrolling is off, so the width must hold the widest item, both frame edges and the
    // vertical scroll bar. An item of 120 with a frame of 1 and a bar of 16 gives 120 + 2 + 16 + 4
    // = 142.
    list->setMinimumWidth(std::max(80, widest + 2 * list->frameWidth() + bar + 4));
    // An empty list has no row to measure, so 18 pixels stand in for it; a measured row counts as
    // at least 12.
    const int rowHeight = list->count() > 0 ? std::max(list->sizeHintForRow(0), 12) : 18;
    // Room for no fewer than four rows, as long as kListRows is at least four, and for no more
    // than kListRows; longer lists scroll. Three items are therefore given the height of four.
    list->setMaximumHeight(std::min(kListRows, std::max(4, list->count())) * rowHeight + 2 * list->frameWidth());
}

void TSuperKvtForm::SetItemTicked(QListWidget* list, int index, bool ticked) {
    // A missing list or an index outside it is ignored, so callers need not check either.
    if (!list || index < 0 || index >= list->count()) return;
    list->item(index)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool TSuperKvtForm::ItemTicked(const QListWidget* list, int index) {
    // A missing list or item counts as not ticked.
    return list && index >= 0 && index < list->count() && list->item(index)->checkState() == Qt::Checked;
}

namespace {
void AddCheckItem(QListWidget* list, const QString& text) {
    // Creating the item with the list as its parent appends it and hands it over to the list.
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The box beside the text is drawn once the item has a check state, so the flag alone would
    // show plain text.
    item->setCheckState(Qt::Unchecked);
}
}  // namespace

// Creates the widgets and connects them; the values, group names and default ticks come later from
// FormCreate. The page builders enter their controls in the name maps as they go, and the criteria
// links are connected after that.
void TSuperKvtForm::BuildWindow() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    HelpLabel = new QLabel(this);
    HelpLabel->setObjectName("HelpLabel");
    HelpLabel->setWordWrap(true);
    // Two lines are kept for the help texts and the scan's warning, as the label
    // wraps them: a text of another length would move the pages below, a relayout
    // and a redraw of the whole window at the scan that first shows the warning.
    HelpLabel->setMinimumHeight(
        HelpLabel->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, QStringLiteral("x\nx")).height());
    root->addWidget(HelpLabel);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    root->addWidget(PageControl, 1);

    // The daily/weekly/monthly scanner: the criteria pages over the result grid.
    TabSheetRegularScanner = new QWidget;
    TabSheetRegularScanner->setObjectName("TabSheetRegularScanner");
    auto* regular = new QVBoxLayout(TabSheetRegularScanner);
    regular->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, TabSheetRegularScanner);
    regular->addWidget(split);
    CriteriaPages = new QTabWidget(split);
    CriteriaPages->setObjectName("CriteriaPages");
    CriteriaPages->addTab(BuildSelectionPage(), Q(PageCaption(ScannerPage::Selection)));
    // Goes by the numeric order of ScannerPage: a page placed between Signals and Areas becomes a
    // tab by itself. QuickFilters and Intraday come after Areas in the enum and are built
    // elsewhere.
    for (int p = static_cast<int>(ScannerPage::Signals); p <= static_cast<int>(ScannerPage::Areas); ++p)
        CriteriaPages->addTab(BuildCriteriaPage(p), Q(PageCaption(static_cast<ScannerPage>(p))));

    auto* resultsPane = new QWidget(split);
    auto* resultsLayout = new QVBoxLayout(resultsPane);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addWidget(BuildQuickFilterBar());
    ResultsList = new StringGrid(resultsPane);
    ResultsList->setObjectName("ResultsList");
    ResultsList->SetRightToLeft(true);
    ResultsList->SetColCount(kScanColumns);
    // Row 0 is the heading, and one row stays below it while there is nothing to show.
    ResultsList->SetRowCount(2);
    ResultsList->SetFixedRows(1);
    ResultsList->SetEditing(true);
    ResultsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultsList->OnCanEditCell = [this](int c, int r) { return ResultsListCanEditCell(c, r); };
    ResultsList->OnGetCellColor = [this](int c, int r, CellColors& colors) {
        // A grid row and the result of the same index belong together, but the grid can have a row
        // with no result behind it, as before the first scan, hence the bounds test. The
        // repeated-row marks are looked up just for column 8, the name, and column 9, the code.
        const ScanCellStyle s = ResultsListGetCellColor(ScanGridMode, c, r, ResultsList->RowTexts(r),
                                                        r > 0 && r < static_cast<int>(results_.Rows.size()) &&
                                                            (c == 8 ? results_.Rows[r].SameNameAsAbove
                                                                    : c == 9 && results_.Rows[r].SameCodeAsAbove));
        colors.Background = s.Background;
        colors.Text = s.Text;
    };
    ResultsList->OnGetCellFont = [this](int c, int r, QFont& font) {
        // Just the bold flag is used here, so the repeated-row mark is not looked up and false is
        // passed.
        const ScanCellStyle s = ResultsListGetCellColor(ScanGridMode, c, r, ResultsList->RowTexts(r), false);
        if (s.Bold) font.setBold(true);
    };
    ResultsList->OnGetAlignment = [](int c, int r, Qt::Alignment& a) {
        a = (ResultsCellLeftAligned(c, r) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    };
    ResultsList->OnClickCell = [this](int c, int r) { RunHandler([&] { ResultsListClickCell(c, r); }); };
    ResultsList->OnRightClickCell = [this](int c, int r) {
        // The right-clicked cell is first handled as an ordinary click, so the menu's commands
        // come after that cell's click handling.
        RunHandler([&] { ResultsListClickCell(c, r); });
        NiyarPopUp->popup(QCursor::pos());
    };
    ResultsList->OnDblClickCell = [this](int c, int r) { RunHandler([&] { ResultsListDblClickCell(c, r); }); };
    // The header counts its sections without the fixed columns. Adding them gives the grid column:
    // with one fixed column, section 0 is column 1.
    QObject::connect(ResultsList->horizontalHeader(), &QHeaderView::sectionClicked, this,
                     [this](int section) { RunHandler([&] { ResultsListCanSort(section + ResultsList->FixedCols()); }); });
    // Titles for the first ten columns, which are always the same here; the heading row is fixed
    // and scrolling leaves it in place.
    for (int c = 0; c < 10; ++c) {
        static const char* kFirst[10] = {"", "פירוט", "גרף", "אירוע", "מינורית", "משנית", "ראשית", "קבוצה/סקטור", "שם נייר", "קוד נייר"};
        ResultsList->SetCells(c, 0, kFirst[c]);
    }
    resultsLayout->addWidget(ResultsList, 1);
    // The order of these two calls puts the criteria above the results; the equal stretch factors
    // then share extra height evenly between them.
    split->addWidget(CriteriaPages);
    split->addWidget(resultsPane);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    NiyarPopUp = new QMenu(this);
    NiyarPopUp->setLayoutDirection(Qt::RightToLeft);
    // Makes one menu entry from an object name, a caption and a member function, so a new command
    // needs just one more call below.
    const auto item = [this](const char* name, const char* caption, void (TSuperKvtForm::*fn)()) {
        QAction* a = NiyarPopUp->addAction(Q(caption), this, [this, fn] { RunHandler([&] { (this->*fn)(); }); });
        a->setObjectName(name);
    };
    item("PopUpDrawChart", "פתיחת גרף", &TSuperKvtForm::PopUpDrawChartClick);
    item("PopUpSaveToList", "הוספה לרשימת מעקב", &TSuperKvtForm::PopUpSaveToListClick);
    item("PopUpSaveToAlerts", "הוספה למערכת התראות", &TSuperKvtForm::PopUpSaveToAlertsClick);
    item("ExportPu", "ייצוא הטבלה לקובץ", &TSuperKvtForm::ExportPuClick);
    item("ExportPu1", "ייצוא הטבלה לקובץ - - סדר הפוך", &TSuperKvtForm::ExportPu1Click);
    item("PrintPU", "הדפסת הרשימה", &TSuperKvtForm::PrintPUClick);
    item("PopUpSaveTotalToList", "הוספת כל המניות לרשימת מעקב", &TSuperKvtForm::PopUpSaveTotalToListClick);
    item("PopUpSaveSelectedToList", "הוספת הניירות המסומנים לרשימת מעקב", &TSuperKvtForm::PopUpSaveSelectedToListClick);

    PageControl->addTab(TabSheetRegularScanner, Q("סורק יומי/שבועי/חודשי"));
    TabSheetIndayScanner = BuildIntradayPage();
    PageControl->addTab(TabSheetIndayScanner, Q("סורק תוך יומי"));
    // Connected after both tabs are added, so adding them triggers nothing. While FormCreate runs
    // the handler returns at once, because that set-up does its own database check.
    QObject::connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (settingUp_) return;
        RunHandler([&] {
            // The page is recognised by its widget and not by its index, so the order of the tabs
            // can change.
            if (PageControl->widget(index) == TabSheetIndayScanner) TabSheetIndayScannerShow();
            else TabSheetRegularScannerShow();
        });
    });
    root->addWidget(BuildBottomBar());
    // Comes last, when the criteria pages, the quick filters and the intraday page have entered
    // their controls in the name maps.
    ConnectCriteriaLinks(*this);
}

// A control of this page that is not a check box is built as a combo, so an edit placed on it in
// the control table would come out as a combo.
QWidget* TSuperKvtForm::BuildQuickFilterBar() {
    // The filters wrap to a second line on a narrow window.
    auto* bar = new QWidget;
    auto* row = new FlowLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    for (const ScannerControl& c : ScannerControls()) {
        if (c.Page != ScannerPage::QuickFilters) continue;
        if (c.Kind == ControlKind::Check) {
            auto* box = new QCheckBox(Q(c.Caption), bar);
            box->setObjectName(c.Name);
            // Entering the control in the map is what makes it reachable by name for the defaults
            // and for PanelValues.
            checks_[c.Name] = box;
            row->addWidget(box);
            continue;
        }
        auto* combo = new QComboBox(bar);
        combo->setObjectName(c.Name);
        for (const char* it : c.Items) combo->addItem(Q(it));
        combos_[c.Name] = combo;
        row->addWidget(combo);
        // A user's change scans again; a change made by code does not.
        QObject::connect(combo, &QComboBox::activated, this, [this](int) { RunHandler([&] { SrikaBut2Click(); }); });
    }
    return bar;
}

// Builds the controls of one page from the control table and enters them in the name maps. The
// criteria tabs, the selection page and the intraday page all use it, so a control added to the
// table appears without further code here.
QWidget* TSuperKvtForm::BuildCriteriaBody(int pageIndex) {
    const auto page = static_cast<ScannerPage>(pageIndex);
    constexpr int kColumnWidth = 190, kColumnSpacing = 16;
    auto* body = new QWidget;
    // The buy/sell areas page stands its boxes under their terms in a grid; the other
    // pages flow their lines, each as wide as the page's widest, into as many
    // columns as the page's width holds.
    const bool areas = page == ScannerPage::Areas;
    QGridLayout* grid = nullptr;
    FlowLayout* flow = nullptr;
    if (areas) {
        grid = new QGridLayout(body);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(2);
    } else {
        flow = new FlowLayout(body, kColumnSpacing, 2);
        flow->setContentsMargins(4, 4, 4, 4);
    }
    // One line per criterion, lines in the order their first control comes.
    std::vector<std::string> order;
    // Lines are found by stem, so a control joins its criterion's line even when other controls
    // stand between them in the table.
    std::map<std::string, QHBoxLayout*> lines;
    std::vector<QWidget*> lineWidgets;
    constexpr int kLinesPerColumn = 12;
    int columns = 0;
    for (const ScannerControl& c : ScannerControls()) {
        if (c.Page != page) continue;
        const std::string stem = LineStem(c.Name);
        // A reference to the map's slot: it is null the first time a stem appears, and the
        // assignment below stores the new line for the controls that follow.
        QHBoxLayout*& line = lines[stem];
        if (!line) {
            line = new QHBoxLayout;
            line->setSpacing(4);
            line->setContentsMargins(0, 0, 0, 0);
            if (areas) {
                // The line count matters just for names that LinePlace does not recognise as a
                // term box; the others are placed by their name.
                const auto [row, column] = LinePlace(page, c.Name, static_cast<int>(order.size()), kLinesPerColumn);
                grid->addLayout(line, row, column);
                // Keeps the number of columns used, which the explanations span and after which
                // the spare width goes.
                columns = std::max(columns, column + 1);
            } else {
                auto* lineWidget = new QWidget(body);
                lineWidget->setLayout(line);
                flow->addWidget(lineWidget);
                lineWidgets.push_back(lineWidget);
            }
            order.push_back(stem);
        }
        switch (c.Kind) {
            case ControlKind::Check: {
                // A box without a caption shows its own name, so it is never blank.
                auto* box = new QCheckBox(Q(*c.Caption ? c.Caption : c.Name), body);
                box->setObjectName(c.Name);
                checks_[c.Name] = box;
                // The box goes to the front of the line even if the table lists it after its
                // combos and edits, which are appended in table order.
                line->insertWidget(0, box);
                break;
            }
            case ControlKind::Combo: {
                auto* combo = new QComboBox(body);
                combo->setObjectName(c.Name);
                // The starting item is chosen later by ApplyDefaults; here the combo just gets its
                // texts.
                for (const char* it : c.Items) combo->addItem(Q(it));
                combos_[c.Name] = combo;
                line->addWidget(combo);
                break;
            }
            case ControlKind::Edit: {
                // The default text is set already at this point because the minimum width below is
                // measured from it.
                auto* edit = new QLineEdit(Q(c.Default), body);
                edit->setObjectName(c.Name);
                edit->setMaximumWidth(70);
                // A crowded line never squeezes the edit below its first value.
                edit->setMinimumWidth(std::min(70, edit->fontMetrics().horizontalAdvance(edit->text()) + 12));
                edits_[c.Name] = edit;
                line->addWidget(edit);
                break;
            }
        }
    }
    // The stretch at the end takes the spare width, so the controls of a line stay together and
    // are not spread across it.
    for (auto& [stem, line] : lines) line->addStretch(1);
    // The lines stand in columns of a common width; a longer line takes two or more
    // of them.
    for (QWidget* w : lineWidgets) {
        const int spans = std::max(1, (w->sizeHint().width() + kColumnSpacing + kColumnWidth - 1) / (kColumnWidth + kColumnSpacing));
        // The width of several columns includes the gaps between them: two come to 2 * 190 + 16 =
        // 396.
        w->setMinimumWidth(spans * kColumnWidth + (spans - 1) * kColumnSpacing);
    }
    if (areas) {
        // The explanations wrap to the page's width.
        for (const char* text : {"אזור הקנייה במגמת עלייה הינו הטווח שבין הממוצע הרגיל (אמצעי) לממוצע התחתון שהינו "
                                 "ממוצע השערים הנמוכים.",
                                 "אזור המכירה במגמת ירידה הינו הטווח שבין הממוצע הרגיל (אמצעי) לממוצע העליון שהינו "
                                 "ממוצע השערים הגבוהים."}) {
            auto* label = new QLabel(Q(text), body);
            label->setWordWrap(true);
            // Each explanation takes the next free row below the boxes and runs across the used
            // columns. The maximum keeps the span valid on a page with no boxes.
            grid->addWidget(label, grid->rowCount(), 0, 1, std::max(1, columns));
        }
        // The unused row and column after the content take the spare room, which keeps the boxes
        // close together.
        grid->setRowStretch(grid->rowCount(), 1);
        grid->setColumnStretch(columns, 1);
    }
    return body;
}

// The scrolling part comes from BuildCriteriaBody; this adds the scan button that belongs to the
// page. Most of the work of a new page is therefore its entries in the control table and, if it
// needs a scan button, a case in the switch.
QWidget* TSuperKvtForm::BuildCriteriaPage(int pageIndex) {
    const auto page = static_cast<ScannerPage>(pageIndex);
    // The criteria scroll up and down inside the page; the page's scan button stands
    // under them, in view however many lines the page holds.
    auto* holder = new QWidget;
    QVBoxLayout* holderLayout = ScrollingPage(holder, BuildCriteriaBody(pageIndex));
    // Takes the member button by reference and a member function, so each case below just names
    // the two and the caption.
    const auto button = [&](QPushButton*& b, const char* name, const char* caption, void (TSuperKvtForm::*fn)()) {
        AddButtonStrip(holderLayout, holder, b, name, caption, this, [this, fn] { (this->*fn)(); });
    };
    switch (page) {
        case ScannerPage::Signals: button(SrikaBut2, "SrikaBut2", "סריקה", &TSuperKvtForm::SrikaBut2Click); break;
        case ScannerPage::Breakouts: button(SrikaBut6, "SrikaBut6", "סריקה", &TSuperKvtForm::SrikaBut6Click); break;
        case ScannerPage::ToolsDaily: button(SrikaBut7, "SrikaBut7", "סריקה", &TSuperKvtForm::SrikaBut7Click); break;
        case ScannerPage::ToolsWeekly: button(SrikaBut4, "SrikaBut4", "סריקה", &TSuperKvtForm::SrikaBut4Click); break;
        // Runs the same handler as the selection page's scan button, SrikaBut1, so a change to
        // that handler affects both pages.
        case ScannerPage::Fundamentals: button(SrikaBut3, "SrikaBut3", "סריקה", &TSuperKvtForm::SrikaBut1Click); break;
        case ScannerPage::Bonds: button(BondsBut, "BondsBut", "סריקה", &TSuperKvtForm::BondsButClick); break;
        case ScannerPage::Funds: button(FundsBut, "FundsBut", "סריקה", &TSuperKvtForm::FundsButClick); break;
        case ScannerPage::CandlesBollinger: button(JcsBut, "JcsBut", "סריקה", &TSuperKvtForm::JcsButClick); break;
        case ScannerPage::Areas: button(AreasBut, "AreasBut", "הצג", &TSuperKvtForm::AreasButClick); break;
        // The monthly tools page and the US fundamentals page have no case, so they get no button
        // of their own.
        default: break;
    }
    return holder;
}

// Joins three list boxes and the general filters in one flowing body. The lists are created empty
// here: FormCreate fills the groups and the watch lists.
QWidget* TSuperKvtForm::BuildSelectionPage() {
    // The lists, the sector choice and the general filters flow into as many rows as
    // the page's width needs and scroll up and down; the scan button stays under them.
    auto* page = new QWidget;
    auto* body = new QWidget;
    auto* row = new FlowLayout(body, 6, 4);
    row->setContentsMargins(4, 4, 4, 4);

    auto* groupsBox = new QGroupBox(Q("קבוצות ניירות"), body);
    auto* gl = new QVBoxLayout(groupsBox);
    gl->addWidget(AddCheckList("GroupsListBox", groupsBox));
    row->addWidget(groupsBox);

    auto* listsBox = new QGroupBox(Q("רשימות מעקב"), body);
    auto* ll = new QVBoxLayout(listsBox);
    QListWidget* portfolios = AddCheckList("PortfolioListBox", listsBox);
    // A click on a watch list runs a handler at once; the group list has no such connection here.
    QObject::connect(portfolios, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem*) { RunHandler([&] { PortfolioListBoxClick(); }); });
    ll->addWidget(portfolios);
    row->addWidget(listsBox);

    // The sector buttons with their scan button beside the sector list: the box is
    // no taller than a short page shows.
    auto* sectorsBox = new QGroupBox(Q("סקטורים"), body);
    auto* buttons = new QGridLayout(sectorsBox);
    // Creates one sector button at a row and column of the grid and stores it in the window's
    // member, from which SectorButton later returns it by name.
    const auto sectorButton = [&](TTransparentButton*& b, const char* name, const char* caption, int r, int c,
                                  void (TSuperKvtForm::*fn)()) {
        b = new TTransparentButton(sectorsBox);
        b->setObjectName(name);
        b->SetCaption(Q(caption));
        b->SetFrameStyle(TFrameStyle::fsRegular);
        // Wide enough for the caption plus 16 pixels, and at least 90, so short captions give
        // buttons of equal width.
        b->setMinimumSize(std::max(90, b->fontMetrics().horizontalAdvance(Q(caption)) + 16), 24);
        b->OnClick = [this, fn] { RunHandler([&] { (this->*fn)(); }); };
        buttons->addWidget(b, r, c);
    };
    sectorButton(SectorsIsr, "SectorsIsr", "מניות ישראל", 0, 0, &TSuperKvtForm::SectorsIsrClick);
    sectorButton(SectorsBonds, "SectorsBonds", "אג\"ח ישראל", 0, 1, &TSuperKvtForm::SectorsBondsClick);
    sectorButton(SectorsUs, "SectorsUs", "מניות ארה\"ב", 1, 0, &TSuperKvtForm::SectorsUsClick);
    sectorButton(SectorsFunds, "SectorsFunds", "קרנות נאמנות", 1, 1, &TSuperKvtForm::SectorsFundsClick);
    SrikaBut8 = new QPushButton(Q("סריקה"), sectorsBox);
    SrikaBut8->setObjectName("SrikaBut8");
    FitCaptions(SrikaBut8, {"סריקה", "המתן"});
    QObject::connect(SrikaBut8, &QPushButton::clicked, this, [this] { RunHandler([&] { SrikaBut8Click(); }); });
    // Spans the two button columns in the row below them.
    buttons->addWidget(SrikaBut8, 2, 0, 1, 2, Qt::AlignTop);
    QListWidget* sectors = AddCheckList("SectorsListBox", sectorsBox);
    // The list has no items yet, so it gets the size of an empty one and has to be fitted again
    // after it is filled.
    FitListToItems(sectors);
    // The list stands in the third column and spans four rows: the two button rows, the scan
    // button's row and an empty one.
    buttons->addWidget(sectors, 0, 2, 4, 1);
    // The empty fourth row takes the extra height of a tall list, so the buttons stay together at
    // the top.
    buttons->setRowStretch(3, 1);
    row->addWidget(sectorsBox);

    // The general filters of the page.
    row->addWidget(BuildCriteriaBody(static_cast<int>(ScannerPage::Selection)));
    QVBoxLayout* pageLayout = ScrollingPage(page, body);

    // The button is a child of the page and not of the scrolling body, so it does not move with
    // the criteria.
    AddButtonStrip(pageLayout, page, SrikaBut1, "SrikaBut1", "סריקה", this, [this] { SrikaBut1Click(); });
    return page;
}

// Unlike the groups and watch lists of the selection page, the five lists here have fixed items
// and are filled while they are built. The scan button and the result grid are added after the
// scrolling part, so they stay below it.
QWidget* TSuperKvtForm::BuildIntradayPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheetIndayScanner");
    auto* root = new QVBoxLayout(page);
    // The lists and the filters flow into as many rows as the page's width needs and
    // scroll up and down; the scan button and the results stay under them.
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    auto* topBody = new QWidget;
    auto* top = new FlowLayout(topBody, 6, 4);
    root->addWidget(scroll, 3);
    const auto listBox = [&](const char* name, const char* caption, std::span<const char* const> items,
                             void (TSuperKvtForm::*all)()) {
        auto* box = new QGroupBox(Q(caption), topBody);
        auto* l = new QVBoxLayout(box);
        QListWidget* list = AddCheckList(name, box);
        for (const char* it : items) AddCheckItem(list, Q(it));
        FitListToItems(list);
        l->addWidget(list);
        // A null handler means no select-all button, as for the signals list.
        if (all) {
            auto* b = new QPushButton(Q("בחר הכל"), box);
            b->setObjectName(QString::fromLatin1(name) + "All");
            QObject::connect(b, &QPushButton::clicked, this, [this, all] { RunHandler([&] { (this->*all)(); }); });
            l->addWidget(b);
        }
        // The lists are filled and fitted before their box joins the flow, so the box already has
        // its final size hints.
        top->addWidget(box);
    };
    listBox("Scn_Group1", "בחירת ניירות", IntradayGroupItems(), &TSuperKvtForm::Scn_Group1AllClick);
    listBox("Scn_Group2", "סוג הגרף", IntradayBarLengthItems(), &TSuperKvtForm::Scn_Group2AllClick);
    listBox("SignalsList", "איתותים טכניים לאיתור (אחד או יותר)", IntradaySignalItems(), nullptr);
    auto* events = new QTabWidget(topBody);
    // Each event list becomes a tab of its own, with no group box and no select-all button.
    const auto eventList = [&](const char* name, const char* caption, std::span<const char* const> items) {
        QListWidget* list = AddCheckList(name, events);
        for (const char* it : items) AddCheckItem(list, Q(it));
        FitListToItems(list);
        events->addTab(list, Q(caption));
    };
    eventList("BuyEventsList", "פריצות מעלה", IntradayBuyEventItems());
    eventList("SellEventsList", "שבירות מטה", IntradaySellEventItems());
    // The pages measure their lists whole; the pages show them as tall as a list
    // box shows its items.
    events->setMaximumHeight(events->tabBar()->sizeHint().height() + CheckList("BuyEventsList")->maximumHeight() + 8);
    top->addWidget(events);

    auto* filters = new QGroupBox(Q("סינון ע\"פ כלים טכניים (כל התנאים ביחד)"), topBody);
    auto* fl = new QVBoxLayout(filters);
    // These filters are entered in the same name maps as those of the regular pages, so
    // PanelValues reads both sets together and their names must not clash.
    fl->addWidget(BuildCriteriaBody(static_cast<int>(ScannerPage::Intraday)));
    top->addWidget(filters);
    scroll->setWidget(topBody);
    ScrollPageByKeys(scroll);

    auto* bar = new QHBoxLayout;
    Scn_But = new QPushButton(Q("סריקה"), page);
    Scn_But->setObjectName("Scn_But");
    QObject::connect(Scn_But, &QPushButton::clicked, this, [this] { RunHandler([&] { Scn_ButClick(); }); });
    ScnIndayTotalLabel = new QLabel(page);
    ScnIndayTotalLabel->setObjectName("ScnIndayTotalLabel");
    bar->addWidget(Scn_But);
    bar->addWidget(ScnIndayTotalLabel);
    bar->addStretch(1);
    root->addLayout(bar);

    Scn_Results = new StringGrid(page);
    Scn_Results->setObjectName("Scn_Results");
    Scn_Results->SetRightToLeft(true);
    Scn_Results->SetColCount(8);
    Scn_Results->SetRowCount(2);
    Scn_Results->SetFixedRows(1);
    static const char* kHeads[8] = {"", "פירוט", "סוג", "דקות", "שם נייר", "% נר אחרון", "קוד נייר", ""};
    for (int c = 0; c < 8; ++c) Scn_Results->SetCells(c, 0, kHeads[c]);
    // Columns 0 and 7 keep their place in the grid but are given no width, so the user does not
    // see them.
    Scn_Results->SetColWidths(0, 0);
    Scn_Results->SetColWidths(7, 0);
    Scn_Results->setAlternatingRowColors(true);
    root->addWidget(Scn_Results, 2);
    // Called at the end because by then the lists, the button and the grid exist.
    WireIntradayPage();
    return page;
}

// Builds the controls shared by both scanner pages. It stands outside the tabs, so the page
// handlers have to switch the date picker on and off themselves.
QWidget* TSuperKvtForm::BuildBottomBar() {
    // The bar wraps to a second line on a narrow window.
    auto* bar = new QWidget(this);
    auto* row = new FlowLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    DatePicker = new DateEdit(bar);
    DatePicker->setObjectName("DatePicker");
    // The signal comes when the user presses Enter or leaves the field, so the database is not
    // checked again at every digit typed.
    QObject::connect(DatePicker, &QDateEdit::editingFinished, this, [this] { RunHandler([&] { DatePickerCloseUp(); }); });
    DownloadBut = new QPushButton(Q("עדכון מאגר אירועים"), bar);
    DownloadBut->setObjectName("DownloadBut");
    DownloadBut->setToolTip(Q("המאגר מתעדכן אחת לשעה"));
    QObject::connect(DownloadBut, &QPushButton::clicked, this, [this] { RunHandler([&] { DownloadButClick(); }); });
    auto* label2 = new ClickLabel(Q(":עדכון אחרון"), bar);
    label2->setObjectName("Label2");
    label2->OnDblClick = [this] { RunHandler([&] { Label2DblClick(); }); };
    Label2 = label2;
    LastUpdateLabel = new QLabel(bar);
    LastUpdateLabel->setObjectName("LastUpdateLabel");
    CounterLabel = new QLabel(bar);
    CounterLabel->setObjectName("CounterLabel");
    SizePlusBut = new QPushButton("+", bar);
    SizePlusBut->setObjectName("SizePlusBut");
    SizeMinusBut = new QPushButton("-", bar);
    SizeMinusBut->setObjectName("SizeMinusBut");
    for (QPushButton* b : {SizePlusBut, SizeMinusBut}) b->setMaximumWidth(28);
    QObject::connect(SizePlusBut, &QPushButton::clicked, this, [this] { RunHandler([&] { SizePlusButClick(); }); });
    QObject::connect(SizeMinusBut, &QPushButton::clicked, this, [this] { RunHandler([&] { SizeMinusButClick(); }); });
    TzuraSaveBut = new QPushButton(Q("שמירה"), bar);
    TzuraSaveBut->setObjectName("TzuraSaveBut");
    TzuraLoadBut = new QPushButton(Q("טעינה"), bar);
    TzuraLoadBut->setObjectName("TzuraLoadBut");
    QObject::connect(TzuraSaveBut, &QPushButton::clicked, this, [this] { RunHandler([&] { TzuraSaveButClick(); }); });
    QObject::connect(TzuraLoadBut, &QPushButton::clicked, this, [this] { RunHandler([&] { TzuraLoadButClick(); }); });
    ClearAllBut = new QPushButton(Q("איפוס"), bar);
    ClearAllBut->setObjectName("ClearAllBut");
    ClearAllBut->setToolTip(Q("ניקוי כל לחצני הסריקה"));
    QObject::connect(ClearAllBut, &QPushButton::clicked, this, [this] { RunHandler([&] { ClearAllButClick(); }); });
    TzuraLabel = new QLabel(bar);
    TzuraLabel->setObjectName("TzuraLabel");
    auto* found = new QLabel(Q("נמצאו:"), bar);
    // The order of this list is the order in the bar, which starts at the right in this window.
    for (QWidget* w : std::initializer_list<QWidget*>{DatePicker, DownloadBut, Label2, LastUpdateLabel, found, CounterLabel,
                                                      SizePlusBut, SizeMinusBut, TzuraSaveBut, TzuraLoadBut, ClearAllBut,
                                                      TzuraLabel})
        row->addWidget(w);
    return bar;
}

// ---- Set-up ----

void TSuperKvtForm::LoadTrendPictures() {
    // A missing picture leaves a blank one; the set-up goes on.
    const auto load = [](const char* file) {
        QImage image(Q(ResolvePath(DataFolder + file)));
        // A file that exists but cannot be read as a picture gives a null image as well, so it
        // also ends up as the transparent 16 by 16 one.
        if (image.isNull()) {
            image = QImage(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
        }
        return image;
    };
    TrendUpPicture = load(kTrendUpPicture);
    TrendDownPicture = load(kTrendDownPicture);
    NoTrendPicture = load(kNoTrendPicture);
}

// Puts the controls of the table back to their default state. It must run before
// FillBondAndFundRanges at set-up, since it would overwrite the edit texts taken from the files. A
// name with no widget behind it is skipped.
void TSuperKvtForm::ApplyDefaults() {
    for (const ScannerControl& c : ScannerControls()) {
        switch (c.Kind) {
            case ControlKind::Check:
                if (QCheckBox* b = CheckBox(c.Name)) b->setChecked(std::string_view(c.Default) == "1");
                break;
            case ControlKind::Combo:
                if (QComboBox* b = Combo(c.Name)) {
                    // Setting the index would otherwise announce a change to whatever is connected
                    // to the combo. Check boxes and edits are not blocked, so what is connected to
                    // them does run.
                    const QSignalBlocker block(b);
                    // The default is held to the last item: 5 in a combo of three gives 2. In an
                    // empty combo the result is -1, which means nothing is chosen.
                    b->setCurrentIndex(std::min(std::atoi(c.Default), b->count() - 1));
                }
                break;
            case ControlKind::Edit:
                if (QLineEdit* e = Edit(c.Name)) e->setText(Q(c.Default));
                break;
        }
    }
}

void TSuperKvtForm::FillPortfolioList() {
    QListWidget* list = CheckList("PortfolioListBox");
    // The refill starts from nothing and adds each name unticked, so ticks made before are lost.
    list->clear();
    // Sorted by name, letter case aside, as every folder listing of the program.
    for (const std::string& name : ListRecordFiles(WatchListFolder(), sizeof(PortfolioRecord))) AddCheckItem(list, Q(name));
    // The widest name and the number of rows may have changed, so the list is measured again.
    FitListToItems(list);
}

// Fills the two rating combos and overwrites the defaults of the range edits with what the latest
// files hold. It has to run after ApplyDefaults, otherwise the defaults would replace these texts.
void TSuperKvtForm::FillBondAndFundRanges() {
    QComboBox* maalot = Combo("Maalot_Rating_Combo");
    QComboBox* midroog = Combo("Midroog_Combo");
    for (QComboBox* c : {maalot, midroog}) {
        // Clearing the combo and choosing its first item would otherwise count as changes; the
        // block ends with each turn of the loop. The ratings added later leave the first item
        // chosen.
        const QSignalBlocker block(c);
        c->clear();
        c->addItem(Q("+הכל+"));
        c->setCurrentIndex(0);
    }
    const BondFundRanges ranges =
        ReadBondFundRanges(LatestBondFile(CurrentDateTime.load()), ResolvePath(DataFolder + kFundsFile));
    // With no bond file the rating combos keep just their first item, and the edits, those of the
    // funds included, keep the texts they have.
    if (!ranges.BondFileFound) return;
    for (const std::string& r : ranges.MaalotRatings) maalot->addItem(Q(r));
    for (const std::string& r : ranges.MidroogRatings) midroog->addItem(Q(r));
    // The texts arrive with control names, so a name that has no edit is passed over.
    for (const auto& [name, text] : ranges.EditTexts)
        if (QLineEdit* e = Edit(name)) e->setText(Q(text));
}

// Fills and places the window that the constructor built. The order matters: lists and defaults
// come first because the column widths are worked out from the panel, and the date is set before
// the database check reads it.
void TSuperKvtForm::FormCreate() {
    // Holds until the last line of the function, so a change of page caused by the set-up does not
    // run the page handlers.
    settingUp_ = true;
    ScanGridMode = 0;
    QListWidget* group1 = CheckList("Scn_Group1");
    // The first three groups start ticked, the rest unticked.
    for (int i = 0; i < group1->count(); ++i) SetItemTicked(group1, i, i < 3);
    QListWidget* groups = CheckList("GroupsListBox");
    groups->clear();
    for (const char* name : ScanGroupNames()) AddCheckItem(groups, Q(name));
    FitListToItems(groups);
    FillPortfolioList();
    // The results are emptied before FillResultsGrid shows them further down.
    results_.Reset();
    // The folders the scanner reads and writes.
    MakeFolders(DataFolder + "Database/Blist");
    MakeFolders(DataFolder + "Wlist/Super");
    LoadTrendPictures();
    // 8, 11, 16, 19: the designed items of every control; the chart presets' arrow.
    ApplyDefaults();
    // Before any scan the grid shows, under their titles, the columns a scan of the
    // panel as it opens would show.
    FillResultsGrid();
    // Reads the whole panel, so the lists and defaults must already be in place, and the grid must
    // be filled before its columns are sized.
    ApplyColumnWidths(PanelColumnWidths(PanelValues(), tables_));
    // The presets are shared beyond this window, so a marker left from earlier use is cleared
    // here.
    ScannerChartPresets.MarkerLetter = 0;
    ScannerChartPresets.MarkerDate = 0;
    ScannerChartPresets.MarkerPrice = 0;
    DatePicker->setDate(ToQDate(InitialScanDate(CurrentDateTime.load())));
    // Sets the update label and EventsFileTime for the picked date and starts reading that day's
    // tables ahead.
    Check_DB_Exists(0);
    // Today's events file missing: fetch the set of the scan date.
    if (!FileExists(ResolvePath(EventFileName(CurrentDateTime.load(), "t1")))) DownloadButClick();
    // At the top left, beside the main window's left panel when it shows; never
    // below the window's smallest height. Inside the main window the frame stays
    // within the work area, and what it cannot show scrolls inside it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a screen of 1920 by 1080 the window asks for 1870 by 840, less the width of the left
        // panel when that is visible. The minimum size hint wins if the screen leaves less.
        const QRect area = screen->geometry();
        int width = area.width() - 50;
        // Both hooks are tested before they are called, because the main window may have left
        // either of them unset.
        if (ScannerHooks.PassingPanelVisible && ScannerHooks.PassingPanelVisible() && ScannerHooks.PassingPanelWidth)
            width -= ScannerHooks.PassingPanelWidth();
        const QRect wanted(1, 1, std::max(width, minimumSizeHint().width()),
                           std::max(area.height() - 240, minimumSizeHint().height()));
        // Inside the main window it is the surrounding frame that has to be placed; a window on
        // its own moves and sizes itself.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            PlaceMdiChild(frame, wanted);
        } else {
            move(wanted.topLeft());
            resize(wanted.size());
        }
    }
    // Comes after ApplyDefaults, whose texts it replaces for the edits that the files cover.
    FillBondAndFundRanges();
    ShowStatus("");
    settingUp_ = false;
}

void TSuperKvtForm::ShowStatus(const std::string& text) {
    // With no hook set the text is dropped, so callers need no test of their own.
    if (ScannerHooks.ShowStatusMessage) ScannerHooks.ShowStatusMessage(text);
}

// Both branches give a day with no time of day: floor turns 45000.75 into 45000.
TDateTime TSuperKvtForm::EventsDbDay(std::uint8_t IntradayMode) const {
    // The intraday files are always today's; the date picker is off on that page.
    return IntradayMode != 0 ? std::floor(CurrentDateTime.load()) : FromQDate(DatePicker->date());
}

// Refreshes what the window knows about the events file of the day: its text, its colour and its
// time. It runs on a change of date or page, at set-up, and from the update hook for every open
// window.
void TSuperKvtForm::Check_DB_Exists(std::uint8_t IntradayMode) {
    const TDateTime day = EventsDbDay(IntradayMode);
    const EventsDbStatus status = CheckEventsDatabase(day, IntradayMode != 0);
    LastUpdateLabel->setText(Q(status.Text));
    // The label's palette is copied and just its text colour replaced, so its other colours stay
    // as they were.
    QPalette palette = LastUpdateLabel->palette();
    palette.setColor(QPalette::WindowText, ToQColor(status.Color));
    LastUpdateLabel->setPalette(palette);
    // Zero when the file is missing, so code that reads this must not take it for a real time.
    EventsFileTime = status.FileTime;
    // Just the regular scanner works from the tables of a picked day; the intraday check stops
    // here.
    if (IntradayMode == 0) ReadDayTablesAhead(day);
}

// Remembers just the latest day asked for. If the user picks three dates while a read is running,
// the two in between are never read: the third replaces them and starts when the running read
// ends.
void TSuperKvtForm::ReadDayTablesAhead(TDateTime day) {
    dayTablesWanted_ = DayEventFilesOf(day);
    // A read running meanwhile starts the next when it ends.
    if (!DayTablesTask.Busy()) StartDayTablesRead();
}

void TSuperKvtForm::StartDayTablesRead() {
    // Takes the wanted files and empties the member in one step, so a day asked for during the
    // read can be told apart from this one. The member must hold a value here; both callers make
    // sure of that.
    const DayEventFiles files = *std::exchange(dayTablesWanted_, std::nullopt);
    // The read gets its own copy of the file names and does not touch the window's members, which
    // may change while it runs.
    DayTablesTask.Start(
        this, [files](const std::atomic<bool>& cancel) { ReadDayEventTablesAhead(files, cancel); },
        [this] {
            // A value here means another day was asked for meanwhile; without this test that day
            // would never be read.
            if (dayTablesWanted_) StartDayTablesRead();
        });
}

void TSuperKvtForm::DatePickerCloseUp() { Check_DB_Exists(0); }

// Turns the date picker on again, which the intraday page had turned off. The check with 0 also
// puts the picked day's file time back in place of today's intraday one.
void TSuperKvtForm::TabSheetRegularScannerShow() {
    IntradayScannerMode = 0;
    Check_DB_Exists(0);
    DatePicker->setEnabled(true);
}

// Shows the state of today's intraday file, puts the warning in the help label and locks the date,
// which has no effect on this page.
void TSuperKvtForm::TabSheetIndayScannerShow() {
    IntradayScannerMode = 1;
    Check_DB_Exists(1);
    HelpLabel->setStyleSheet("color: black");
    HelpLabel->setText(Q("אזהרה: האירועים והאיתותים מוגשים כאינפורמציה טכנית נוספת בלבד וכל העושה שימוש בהם פועל על "
                         "סמך שיקול דעתו הבלעדי. אנו ממליצים לשלב ביחד עם האיתותים כלים טכניים נוספים לפני קבלת "
                         "החלטת השקעה"));
    DatePicker->setEnabled(false);
}

void TSuperKvtForm::Label2DblClick() { ShowMessage(DateToYmd(FromQDate(DatePicker->date()))); }

// Just ticks: a second press does not clear the list.
void TSuperKvtForm::Scn_Group1AllClick() {
    QListWidget* l = CheckList("Scn_Group1");
    for (int i = 0; i < l->count(); ++i) SetItemTicked(l, i, true);
}

void TSuperKvtForm::Scn_Group2AllClick() {
    QListWidget* l = CheckList("Scn_Group2");
    for (int i = 0; i < l->count(); ++i) SetItemTicked(l, i, true);
}

// ---- The panel ----

QCheckBox* TSuperKvtForm::CheckBox(const std::string& name) const {
    // Uses find and not the map's [] operator, which would add a null entry for an unknown name,
    // and PanelValues would then call through that null pointer. The same holds for the three
    // lookups below.
    const auto it = checks_.find(name);
    return it == checks_.end() ? nullptr : it->second;
}
QComboBox* TSuperKvtForm::Combo(const std::string& name) const {
    const auto it = combos_.find(name);
    return it == combos_.end() ? nullptr : it->second;
}
QLineEdit* TSuperKvtForm::Edit(const std::string& name) const {
    const auto it = edits_.find(name);
    return it == edits_.end() ? nullptr : it->second;
}
QListWidget* TSuperKvtForm::CheckList(const std::string& name) const {
    // Several callers here use the result without a test, so the list names they ask for must be
    // ones that AddCheckList was given.
    const auto it = lists_.find(name);
    return it == lists_.end() ? nullptr : it->second;
}
TTransparentButton* TSuperKvtForm::SectorButton(const std::string& name) const {
    // The sector buttons are kept as separate members and not in a map, so a new one needs a line
    // here as well as its name in PanelValues.
    if (name == "SectorsIsr") return SectorsIsr;
    if (name == "SectorsBonds") return SectorsBonds;
    if (name == "SectorsUs") return SectorsUs;
    if (name == "SectorsFunds") return SectorsFunds;
    return nullptr;
}

// Takes a plain copy of the panel, so a scan works on values and not on widgets. A box gives "1"
// or "0", a combo its index under its name and its text under the name with ".Text", and an edit
// its text. Item 2 of a list gives "SignalsList,2" and "SignalsList,2.Text".
ScanPanelValues TSuperKvtForm::PanelValues() const {
    // Read into a list, sorted, then made a map in one pass: the panel holds close to
    // a thousand values and is read at every scan.
    std::vector<std::pair<std::string, std::string>> v;
    // Two places per combo, four for the sector buttons and a first 64 for list items; with more
    // items the list simply grows.
    v.reserve(checks_.size() + 2 * combos_.size() + edits_.size() + 4 + 64);
    for (const auto& [name, box] : checks_) v.emplace_back(name, box->isChecked() ? "1" : "0");
    for (const auto& [name, combo] : combos_) {
        v.emplace_back(name, IntToStr(combo->currentIndex()));
        v.emplace_back(name + ".Text", combo->currentText().toStdString());
    }
    for (const auto& [name, edit] : edits_) v.emplace_back(name, edit->text().toStdString());
    for (const auto& [name, list] : lists_)
        for (int i = 0; i < list->count(); ++i) {
            std::string key = name + "," + IntToStr(i);
            const QListWidgetItem* item = list->item(i);
            // Must come before the next line, which moves the key away.
            v.emplace_back(key + ".Text", item->text().toStdString());
            v.emplace_back(std::move(key), item->checkState() == Qt::Checked ? "1" : "0");
        }
    for (const char* name : {"SectorsIsr", "SectorsBonds", "SectorsUs", "SectorsFunds"})
        v.emplace_back(name, SectorButton(name)->Down() ? "1" : "0");
    // A name given twice keeps its last value.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ScanPanelValues panel;
    // The names come in rising order, so each new one belongs at the end of the map and goes in
    // without a search. An equal name can therefore just be the one entered last, and its value is
    // replaced.
    for (auto& [key, value] : v) {
        if (!panel.empty() && std::prev(panel.end())->first == key)
            std::prev(panel.end())->second = std::move(value);
        else
            panel.emplace_hint(panel.end(), std::move(key), std::move(value));
    }
    return panel;
}

}  // namespace kvt
