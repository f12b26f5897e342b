// The chart chooser's window: its layout, the English texts, the tree, the list
// and its keyboard search, the information panel and the search pages.
#include "main/exp_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

#include "database/intraday_files.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "main/chooser_lists.h"
#include "main/chooser_search.h"
#include "main/control_form.h"
#include "main/toolbar_glyphs.h"
#include "platform/ui/combo_return.h"
#include "platform/ui/escape_key.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/combo_refill.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// Client area and parts, in pixels.
constexpr int kClientWidth = 654;
// The parts are placed by hand from these numbers, so a change to one must be carried through the
// others. The search pages take 59 of the 488 pixels and leave 429 for the list panel, where the
// list runs from 2 to 328, the information panel from 330 to 400 and the button row from 402 to
// 428.
constexpr int kClientHeight = 488;
constexpr int kSearchHeight = 59;
// The tree is drawn 2 pixels in and 6 narrower than this, from 2 to 210, which is where the list
// panel starts (654 - 444).
constexpr int kTreeWidth = 214;
constexpr int kListPanelWidth = 444;
constexpr int kListWidth = 434;
constexpr int kListHeight = 326;
constexpr int kInfoHeight = 70;
constexpr int kMinutesWidth = 115;
constexpr int kMinutesHeight = 282;
constexpr int kButtonRowHeight = 26;

// A handler run from an event: a failure is shown and the window goes on.
template <class Fn>
auto Guard(Fn fn) {
    // The wrapper takes any arguments and drops them, so the same form fits signals that carry an
    // index or an item and the buttons' OnClick alike. It keeps its own copy of fn.
    return [fn](auto&&...) { RunHandler(fn); };
}

QLabel* Caption(QWidget* parent, const char* text) { return new QLabel(Q(text), parent); }

// A sorted box of names; thousands of items go in as one list.
QComboBox* NameBox(QWidget* parent, const char* name, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    // Without this, Enter in an editable box would add the typed text to the names.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    // The box does not ask for the width of its longest name, which would burst the fixed window;
    // the row's stretch factors set the width instead.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* view = new QListView(box);
    // The view measures one row and takes the rest to be the same, so a list of thousands drops
    // down without measuring each name.
    view->setUniformItemSizes(true);
    box->setView(view);
    // SetBoxItems casts the box's model back to QStringListModel without a check, so it may be
    // given only boxes made here.
    box->setModel(new QStringListModel(box));
    return box;
}

QStringList SortedItems(const std::vector<std::string>& items) {
    QStringList list;
    list.reserve(static_cast<int>(items.size()));
    for (const std::string& item : items) list.append(Q(item));
    // The name boxes' completers are told that their model is sorted without regard to case.
    // Another order here would make them miss names that are in the list.
    list.sort(Qt::CaseInsensitive);
    return list;
}

void SetBoxItems(QComboBox* box, const std::vector<std::string>& items) {
    // Items set by the program raise no change.
    const QSignalBlocker quiet(box);
    // The blocker silences the box but not its model, so the box still learns of the new list.
    // Replacing the whole list costs one model reset however many items there are.
    static_cast<QStringListModel*>(box->model())->setStringList(SortedItems(items));
    // Nothing is chosen after a fill; a caller that wants an item selects it afterwards, as
    // Wst1ComboChange does.
    box->setCurrentIndex(-1);
}

TTransparentButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* b = new TTransparentButton(parent);
    b->setObjectName(name);
    b->SetCaption(Q(caption));
    b->setToolTip(Q(hint));
    b->SetFrameStyle(TFrameStyle::fsLight);
    b->setFixedHeight(24);
    // The width is measured in the font of the moment. ApplyEnglishTexts changes both font and
    // caption and therefore has to set the minimum width again.
    b->setMinimumWidth(16 + b->fontMetrics().horizontalAdvance(Q(caption)));
    // Tab from the list reaches every button of the window.
    b->SetTabStop(true);
    return b;
}

QLineEdit* InfoEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // The user can select and copy the text but not type into it.
    e->setReadOnly(true);
    return e;
}

// Runs a function when a widget receives one kind of event.
class EventHook : public QObject {
public:
    EventHook(QObject* target, QEvent::Type type, std::function<bool(QEvent*)> fn)
        : QObject(target), type_(type), fn_(std::move(fn)) {
        // The hook is a child of the widget it watches and is deleted with it, which is why
        // callers create one with new and keep no pointer.
        target->installEventFilter(this);
    }
    // The function runs only for the chosen event type. If it returns true the widget never sees
    // the event; the hooks in this window return false, so the click or focus change still takes
    // its normal course.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == type_ && fn_(event); }

private:
    QEvent::Type type_;
    std::function<bool(QEvent*)> fn_;
};

void AddTreeItems(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<ChooserTreeNode>& nodes, bool english,
                  const QIcon& folder, const QIcon& leaf) {
    for (const ChooserTreeNode& node : nodes) {
        // A node without an English name shows its Hebrew one. The caption is more than a label:
        // TreeView1Change hands the item's text to BuildChooserList as the key of the list to
        // show.
        const std::string& caption = english && !node.English.empty() ? node.English : node.Hebrew;
        // The constructor appends the item to its parent, or to the tree itself at the top level,
        // where parent is null. The tree then owns it.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, Q(caption));
        // A name longer than the tree is wide reads whole when the mouse rests on it.
        item->setToolTip(0, Q(caption));
        item->setIcon(0, node.Children.empty() ? leaf : folder);
        // Each level is added in the order of its nodes; a node without children ends the
        // recursion and has the leaf icon.
        AddTreeItems(item, tree, node.Children, english, folder, leaf);
    }
}

}  // namespace

// A dialog of the main window: the window manager keeps it above the main window
// and minimises and restores it with it.
TExpForm::TExpForm(QWidget* parent) : ReadingOrderForm(parent, Qt::Dialog) {
    setWindowTitle(Q("חלון לבחירת גרפים"));
    setObjectName("ExpForm");
    // The function captures nothing and looks at ControlForm at the moment of the call, so it does
    // not depend on this window still being there. Without a main window the request is dropped.
    OpenChartHub = [](std::int32_t number, std::int32_t minutes, std::uint8_t pointAndFigure) {
        if (ControlForm) ControlForm->OpenChart(number, minutes, pointAndFigure);
    };
    OpenUrl = [](const std::string& url) {
        if (ControlForm) ControlForm->OpenInBrowser(url);
    };
    // This must be set before BuildWindow, which uses it for the layout direction, the tree
    // captions and the side of the minutes panel. Any language other than 'H' counts as English.
    english_ = Settings.Language != 'H';
    BuildWindow();
    // FormCreate changes captions and fills boxes that BuildWindow has just created, so the two
    // cannot change places.
    FormCreate();
}

TExpForm::~TExpForm() = default;

void TExpForm::keyPressEvent(QKeyEvent* event) {
    if (!OnPlainEscape(event, [this] { close(); })) QWidget::keyPressEvent(event);
}

// ---- Layout ----

void TExpForm::BuildWindow() {
    // This is only the first size: BuildListPanel ends in FitButtonRow, which sets the window's
    // height again once the buttons are known.
    setFixedSize(kClientWidth, kClientHeight);
    setLayoutDirection(english_ ? Qt::LeftToRight : Qt::RightToLeft);
    BuildSearchPages();
    BuildTree();
    BuildListPanel();
    BuildPopupMenu();
}

void TExpForm::BuildSearchPages() {
    SearchPages = new QTabWidget(this);
    SearchPages->setObjectName("SearchPages");
    SearchPages->setGeometry(0, 0, kClientWidth, kSearchHeight);
    SearchPages->setDocumentMode(true);
    // Makes an empty page with a horizontal row and returns both: the widget as parent for the
    // controls, the row to line them up.
    const auto page = [&](const char* title) {
        auto* w = new QWidget(SearchPages);
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(4, 2, 4, 2);
        SearchPages->addTab(w, Q(title));
        return std::make_pair(w, row);
    };
    const auto add = [](QHBoxLayout* row, QWidget* w, int stretch = 0) { row->addWidget(w, stretch); };

    auto [heb, hebRow] = page("חיפוש עברית");
    NrNameSeachHebCombo = NameBox(heb, "NrNameSeachHebCombo", true);
    SearchEdit = new QLineEdit(heb);
    SearchEdit->setObjectName("SearchEdit");
    SearchBut = Button(heb, "SearchBut", "חפש", "");
    add(hebRow, Caption(heb, "כל הניירות"));
    add(hebRow, NrNameSeachHebCombo, 3);
    add(hebRow, Caption(heb, "מילת חיפוש"));
    add(hebRow, SearchEdit, 2);
    add(hebRow, SearchBut);

    auto [eng, engRow] = page("חיפוש אנגלית");
    NrNameSeachEngCombo = NameBox(eng, "NrNameSeachEngCombo", true);
    add(engRow, Caption(eng, "חיפוש לפי שם"));
    add(engRow, NrNameSeachEngCombo, 1);

    // The sector, type and fund pages: two boxes each.
    const auto twoBoxes = [&](const char* title, const char* label1, QComboBox*& box1, const char* name1,
                              const char* label2, QComboBox*& box2, const char* name2) {
        // The boxes come in as references to the member pointers, so the call itself fills in the
        // fields. They are not editable: the user can only pick an item.
        auto [w, row] = page(title);
        box1 = NameBox(w, name1, false);
        box2 = NameBox(w, name2, false);
        add(row, Caption(w, label1));
        add(row, box1, 1);
        add(row, Caption(w, label2));
        add(row, box2, 1);
    };
    twoBoxes("וול סטריט - סקטורים", "קבוצה", Wst1Combo, "Wst1Combo", "תחום", Wst2Combo, "Wst2Combo");
    twoBoxes("תל אביב - סקטורים", "מניות", StocksCombo1, "StocksCombo1", "אג\"ח", BondsCombo1, "BondsCombo1");
    twoBoxes("קרנות נאמנות וסל", "סוג", FundsCombo1, "FundsCombo1", "מדד נעקב", FundsCombo2, "FundsCombo2");
    SearchPages->setCurrentIndex(0);

    // The name boxes: a change looks the text up; Enter opens the chart.
    for (QComboBox* box : {NrNameSeachHebCombo, NrNameSeachEngCombo}) {
        const bool hebrew = box == NrNameSeachHebCombo;
        // MakeSearchBox is given the action for Enter. It goes through the box's key handler with
        // Key_Return, so there is one path to opening the chart.
        MakeSearchBox(box, [this, hebrew] {
            hebrew ? NrNameSeachHebComboKeyDown(Qt::Key_Return) : NrNameSeachEngComboKeyDown(Qt::Key_Return);
        });
        // This lets the completer search by halves instead of reading thousands of names at every
        // key. It holds only while the items come from SortedItems.
        box->completer()->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
        box->completer()->setMaxVisibleItems(20);
        // The security is looked up at each change of the text, so by the time Enter is pressed
        // ChooserSecurity already belongs to what the box shows.
        connect(box, &QComboBox::editTextChanged, this,
                [this, hebrew] { hebrew ? NrNameSeachHebComboChange() : NrNameSeachEngComboChange(); });
        connect(box, &QComboBox::activated, this,
                [this, hebrew] { hebrew ? NrNameSeachHebComboClick() : NrNameSeachEngComboClick(); });
        new EventHook(box->lineEdit(), QEvent::FocusIn, [this, hebrew](QEvent*) {
            hebrew ? NrNameSeachHebComboEnter() : NrNameSeachEngComboEnter();
            return false;
        });
    }
    // QLineEdit has no signal for a click, so the press itself is watched. The old word is cleared
    // before the edit handles the press and places its cursor.
    new EventHook(SearchEdit, QEvent::MouseButtonPress, [this](QEvent*) {
        SearchEditClick();
        return false;
    });
    connect(SearchEdit, &QLineEdit::returnPressed, this, Guard([this] { SearchButClick(); }));
    SearchBut->OnClick = Guard([this] { SearchButClick(); });
    // The signal is activated, which Qt sends only for a choice made by the user. With
    // currentIndexChanged, EmptyTypeBoxes and FillBoxes would start searches and overwrite the
    // list whenever they set an index.
    connect(Wst1Combo, &QComboBox::activated, this, Guard([this] { Wst1ComboChange(); }));
    connect(Wst2Combo, &QComboBox::activated, this, Guard([this] { Wst2ComboChange(); }));
    connect(StocksCombo1, &QComboBox::activated, this, Guard([this] { StocksCombo1Change(); }));
    connect(BondsCombo1, &QComboBox::activated, this, Guard([this] { BondsCombo1Change(); }));
    connect(FundsCombo1, &QComboBox::activated, this, Guard([this] { FundsCombo1Change(); }));
    connect(FundsCombo2, &QComboBox::activated, this, Guard([this] { FundsCombo2Change(); }));
}

void TExpForm::BuildTree() {
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setGeometry(2, kSearchHeight + 2, kTreeWidth - 6, kClientHeight - kSearchHeight - 4);
    // The column is as wide as the longest name shown, never cut short with "...":
    // the tree scrolls sideways to a name longer than it is wide.
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TreeView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The whole tree is built once, in the language chosen at creation; ApplyEnglishTexts does not
    // touch it.
    AddTreeItems(nullptr, TreeView1, ChooserTree(), english_, style()->standardIcon(QStyle::SP_DirIcon),
                 style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // Connected only after the items are in. The list box does not exist yet at this point, so a
    // change of item during the fill would reach ShowList with nothing to show it in.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, Guard([this] { TreeView1Change(); }));
}

void TExpForm::BuildListPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("ListPanel");
    // Positions set by hand are not mirrored by the layout direction, so the list stands to the
    // right of the tree in both languages.
    panel->setGeometry(kClientWidth - kListPanelWidth, kSearchHeight, kListPanelWidth, kClientHeight - kSearchHeight);
    ListBox = new StringGrid(panel);
    ListBox->setObjectName("ListBox");
    ListBox->setGeometry(5, 2, kListWidth, kListHeight);
    ListBox->SetColCount(1);
    ListBox->horizontalHeader()->setStretchLastSection(true);
    ListBox->setShowGrid(false);
    ListBox->SetDefaultRowHeight(18);
    ListBox->OnKeyDown = [this](QKeyEvent* e) {
        // Both Enter keys become "\r", the one form besides "\n" that ListBoxKeyPress takes as the
        // command to open the chart.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            RunHandler([this] { ListBoxKeyPress("\r"); });
            return true;
        }
        const QString text = e->text();
        // Arrows, function keys and control combinations carry no printable text and are left to
        // the grid, which needs them to move the selection.
        if (text.isEmpty() || !text.at(0).isPrint()) return false;
        RunHandler([this, key = text.toStdString()] { ListBoxKeyPress(key); });
        return true;
    };
    ListBox->OnDblClickCell = [this](int, int) { RunHandler([this] { ListBoxDblClick(); }); };
    ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ListContextMenu(at); });
    // A selection the user makes (mouse or arrow keys) is a click on the list.
    connect(ListBox->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Changes made by ShowList and SelectItem arrive here too and are told apart by the flag.
        // The connection belongs to the selection model the grid has now; giving the grid another
        // model would replace it, and clicks would no longer be heard.
        if (!selectingByCode_) ListBoxClick();
    });

    InfoPanel = new QGroupBox(panel);
    InfoPanel->setObjectName("InfoPanel");
    InfoPanel->setGeometry(5, kListHeight + 4, kListWidth, kInfoHeight);
    auto* grid = new QGridLayout(InfoPanel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);
    Stock_Name_Label = InfoEdit(InfoPanel, "Stock_Name_Label");
    Stock_Code_Label = InfoEdit(InfoPanel, "Stock_Code_Label");
    Stock_Index_Label = InfoEdit(InfoPanel, "Stock_Index_Label");
    Stock_Sector_Label = InfoEdit(InfoPanel, "Stock_Sector_Label");
    Stock_SubSector_Label = InfoEdit(InfoPanel, "Stock_SubSector_Label");
    const auto label = [&](const char* name, const char* text) {
        auto* l = Caption(InfoPanel, text);
        // ApplyEnglishTexts finds the labels by these names and uses the result without a null
        // check, so a name changed here must be changed there too.
        l->setObjectName(name);
        return l;
    };
    grid->addWidget(label("NameLabel", "שם נייר"), 0, 0);
    grid->addWidget(Stock_Name_Label, 0, 1, 1, 3);
    grid->addWidget(label("CodeLabel", "קוד"), 0, 4);
    grid->addWidget(Stock_Code_Label, 0, 5);
    grid->addWidget(label("IndexLabel", "מדד"), 1, 0);
    grid->addWidget(Stock_Index_Label, 1, 1);
    grid->addWidget(label("SectorLabel", "קבוצה"), 1, 2);
    grid->addWidget(Stock_Sector_Label, 1, 3);
    grid->addWidget(label("SubSectorLabel", "תחום"), 1, 4);
    grid->addWidget(Stock_SubSector_Label, 1, 5);
    new EventHook(Stock_Name_Label, QEvent::MouseButtonPress, [this](QEvent*) {
        Stock_Name_EditClick();
        return false;
    });
    new EventHook(Stock_Code_Label, QEvent::MouseButtonPress, [this](QEvent*) {
        Stock_Code_EditClick();
        return false;
    });

    // The minutes panel and its notes lie over the list while they show.
    InDayPanel = new QGroupBox(Q("דקות לעמודה"), panel);
    InDayPanel->setObjectName("InDayPanel");
    // The panel lies over the list, so it has to paint its own background or the rows would show
    // through.
    InDayPanel->setAutoFillBackground(true);
    InDayMinutes = new QButtonGroup(InDayPanel);
    const std::vector<std::string>& minutes = IntradayMinuteItems();
    for (int i = 0; i < static_cast<int>(minutes.size()); ++i) {
        auto* radio = new QRadioButton(Q(minutes[static_cast<std::size_t>(i)]), InDayPanel);
        radio->setGeometry(6, 18 + 20 * i, kMinutesWidth - 12, 20);
        // The button's id is its place in the minutes list. SelectMinutesItem and
        // kDefaultMinutesItem use the same numbering, so reordering the list changes what they
        // select.
        InDayMinutes->addButton(radio, i);
    }
    // The default must be an index inside the list, as the button is used without a check.
    InDayMinutes->button(kDefaultMinutesItem)->setChecked(true);
    // The edit is a child of the list panel and not of InDayPanel, although it is drawn inside it.
    // It therefore has to be moved, shown and raised separately, which ShowIntradayPanel does.
    IndayMinEdit = new QLineEdit(Q("3"), panel);
    IndayMinEdit->setObjectName("IndayMinEdit");
    IndayRemLabel1 = new QLabel(panel);
    IndayRemLabel2 = new QLabel(panel);
    for (QLabel* note : {IndayRemLabel1, IndayRemLabel2}) {
        note->setAutoFillBackground(true);
        note->setStyleSheet("background: #ffffe1; color: #1a3c8c;");
    }
    // The two notes cover the foot of the list, at 286 and 305, just under the minutes panel,
    // which ends at 284.
    IndayRemLabel1->setGeometry(5, kListHeight - 40, kListWidth, 19);
    IndayRemLabel2->setGeometry(5, kListHeight - 21, kListWidth, 19);
    SetNotes(IntradayStartNote().Line1, IntradayStartNote().Line2);
    // This also gives the panel and the edit their position, so it is needed here even though they
    // start hidden.
    ShowIntradayPanel(false);
    BuildButtons(panel);
}

void TExpForm::BuildButtons(QWidget* panel) {
    auto* row = new QWidget(panel);
    ButtonRow = row;
    row->setGeometry(2, kListHeight + kInfoHeight + 6, kListPanelWidth - 4, kButtonRowHeight);
    // The buttons stand from right to left in both interfaces, on a second line when
    // their captions are too long for one.
    row->setLayoutDirection(Qt::RightToLeft);
    auto* layout = new FlowLayout(row, 2, 2);
    OpenGraphBut = Button(row, "OpenGraphBut", "פתח גרף", "פתיחת גרף יומי/שבועי/חודשי לנייר הנבחר");
    ShowindayGraph =
        Button(row, "ShowindayGraph", "תוך יומי", "פתיחת גרף תוך יומי - פעיל למניות תל אביב מאה ואופציות מעו\"ף בלבד");
    PandFGraphBut = Button(row, "PandFGraphBut", "P&&F", "פתיחת גרף מסוג POINT&FIGURE לנייר הנבחר");
    BrenvikBut = Button(row, "BrenvikBut", "Brenvik", "קבלת נתונים אודות הנייר באתר Brenvik");
    DelDefsBut = Button(row, "DelDefsBut", "מחק הגדרות", "מחיקת קווים והגדרות כלים טכניים לנייר הנבחר");
    SearchCode = Button(row, "SearchCode", "חפש לפי קוד", "חיפוש לפי מספר נייר או סימול SYMBOL");
    RealTimeBut = new TTransparentButton(row);
    RealTimeBut->setObjectName("RealTimeBut");
    RealTimeBut->setToolTip(Q("חלונית מידע בזמן אמת"));
    RealTimeBut->SetFrameStyle(TFrameStyle::fsRegular);
    RealTimeBut->SetTransparent(false);
    RealTimeBut->setFixedSize(28, 24);
    RealTimeBut->SetGlyph(ToolbarGlyph("RealTimePopUp", 18));
    // Off until Show_Stock_Info finds that the chosen security has real-time data.
    RealTimeBut->setEnabled(false);
    RealTimeBut->SetTabStop(true);
    // The row runs from right to left, so the first button of this list stands at the right edge
    // and the glyph button, added last, comes after all the captions.
    for (TTransparentButton* b : {OpenGraphBut, ShowindayGraph, PandFGraphBut, BrenvikBut, DelDefsBut, SearchCode})
        layout->addWidget(b);
    layout->addWidget(RealTimeBut);
    OpenGraphBut->OnClick = Guard([this] { OpenGraphButClick(); });
    // The button and the list menu's intraday item share one handler; the same holds for the
    // Brenvik, delete and real-time commands.
    ShowindayGraph->OnClick = Guard([this] { PopUp_InDayChartClick(); });
    PandFGraphBut->OnClick = Guard([this] { PandFGraphButClick(); });
    BrenvikBut->OnClick = Guard([this] { BrenvikButClick(); });
    DelDefsBut->OnClick = Guard([this] { DelDefsButClick(); });
    SearchCode->OnClick = Guard([this] { SearchCodeClick(); });
    RealTimeBut->OnClick = Guard([this] { RealTimeButClick(); });
    // Comes after the last addWidget, because the number of lines depends on the width of every
    // button.
    FitButtonRow();
}

void TExpForm::FitButtonRow() {
    // The window grows by the lines the buttons take beyond one, and the row keeps a
    // margin to the window's edges.
    const int height = std::max(kButtonRowHeight, ButtonRow->layout()->heightForWidth(ButtonRow->width()));
    // The width stays as it is, so a later call asks the layout about the same width.
    ButtonRow->resize(ButtonRow->width(), height);
    // If the layout asked for 52 pixels, extra would be 26, the window 514 high and the panel 455.
    // Sizes are worked out from the constants and not from the current ones, so calling this again
    // after a change of captions does not add the extra twice.
    const int extra = height - kButtonRowHeight;
    setFixedSize(kClientWidth, kClientHeight + extra);
    QWidget* panel = ButtonRow->parentWidget();
    panel->resize(panel->width(), kClientHeight - kSearchHeight + extra);
}

void TExpForm::BuildPopupMenu() {
    ListPopup = new QMenu(this);
    // The handler is given as a pointer to a member function and captured by value, since this
    // helper is gone by the time an item is clicked.
    const auto item = [&](const char* name, const char* text, void (TExpForm::*handler)()) {
        QAction* a = ListPopup->addAction(Q(text));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, Guard([this, handler] { (this->*handler)(); }));
        return a;
    };
    PopUpDrawChart = item("PopUpDrawChart", "פתח גרף", &TExpForm::PopUpDrawChartClick);
    PopUp_InDayChart = item("PopUp_InDayChart", "פתח גרף תוך יומי", &TExpForm::PopUp_InDayChartClick);
    PopUp_PFChart = item("PopUp_PFChart", "גרף P&&F", &TExpForm::PopUp_PFChartClick);
    BRENVIK1 = item("BRENVIK1", "נתוני Brenvik", &TExpForm::BrenvikButClick);
    Pu_DeleteD = item("Pu_DeleteD", "מחיקת הגדרות הנייר", &TExpForm::DelDefsButClick);
    Pu_Rt = item("Pu_Rt", "ציטוט זמן אמת", &TExpForm::RealTimeButClick);
    PopUpSaveToList = item("PopUpSaveToList", "הוספה לרשימת מעקב", &TExpForm::PopUpSaveToListClick);
    PopUpSaveToPortfolio = item("PopUpSaveToPortfolio", "הוספה לתיק השקעות", &TExpForm::PopUpSaveToPortfolioClick);
    // Kept in the menu, never shown.
    ListPopup->addAction(Q("הוספה למערכת התראות"))->setVisible(false);
}

void TExpForm::ApplyEnglishTexts() {
    // Runs after BuildWindow and replaces texts in place. Captions come first, then the font, then
    // the widths measured from both, and only then the new fit of the button row.
    QFont listFont = ListBox->font();
    listFont.setPointSize(9);
    ListBox->setFont(listFont);
    ListBox->SetRightToLeft(false);
    PopUpDrawChart->setText("Draw Chart");
    PopUpSaveToList->setText("Add to Watching List");
    PopUpSaveToPortfolio->setText("Add to Portfolio");
    PopUp_InDayChart->setText("Intraday Chart");
    Pu_DeleteD->setText("Delete Chart");
    PopUp_PFChart->setText("P&&F Chart");
    BRENVIK1->setText("Brenvik! Data");
    Pu_Rt->setText("Real Time Quote");
    ListPopup->setLayoutDirection(Qt::LeftToRight);
    ShowindayGraph->SetCaption("Inday chart");
    OpenGraphBut->SetCaption("Draw Chart!");
    DelDefsBut->SetCaption("Delete Chart Definitions");
    SearchCode->SetCaption("Search (code)");
    QFont small = SearchCode->font();
    small.setPointSize(8);
    SearchCode->setFont(small);
    // The English captions are longer: the row keeps its width with tighter buttons.
    for (TTransparentButton* b : {OpenGraphBut, ShowindayGraph, PandFGraphBut, BrenvikBut, DelDefsBut, SearchCode}) {
        b->setFont(small);
        // The margin is 6 pixels instead of the 16 used at creation: a caption 100 pixels wide
        // gives a button of at least 106. The minimum has to be set anew because it still belongs
        // to the Hebrew caption.
        b->setMinimumWidth(6 + b->fontMetrics().horizontalAdvance(b->Caption()));
    }
    FitButtonRow();
    const std::pair<const char*, const char*> labels[] = {
        {"NameLabel", "Name"}, {"CodeLabel", "Code"}, {"SectorLabel", "Type"}, {"IndexLabel", "Index"}};
    for (const auto& [name, text] : labels) {
        // Each name must match an object name given in BuildListPanel; one that does not would
        // yield a null pointer on the next line.
        auto* l = InfoPanel->findChild<QLabel*>(name);
        l->setText(text);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    InfoPanel->setLayoutDirection(Qt::LeftToRight);
    for (QLineEdit* e : {Stock_Name_Label, Stock_Code_Label, Stock_Sector_Label, Stock_Index_Label})
        e->setLayoutDirection(Qt::LeftToRight);
}

// ---- Creation ----

void TExpForm::FormCreate() {
    // The tree took its captions when it was built.
    if (english_) ApplyEnglishTexts();
    FillBoxes();
    // The first sector is shown without running Wst1ComboChange, so no list is loaded at the start
    // and the industry box goes on offering every industry.
    const QSignalBlocker quiet(Wst1Combo);
    Wst1Combo->setCurrentIndex(0);
}

void TExpForm::FillBoxes() {
    // The sectors, names and industries are all drawn from this one snapshot, so the boxes agree
    // with each other.
    const auto tables = MasterTablesSnapshot();
    const ChooserBoxes boxes = BuildChooserBoxes(*tables);
    // The industry box holds the chosen sector's industries (ending in "--- All ---")
    // once a sector is chosen, and every industry before.
    const bool sectorChosen = Wst2Combo->findText(Q(kAllIndustriesItem), Qt::MatchExactly) >= 0;
    const std::pair<QComboBox*, const std::vector<std::string>*> fills[] = {
        {Wst1Combo, &boxes.Sectors},         {NrNameSeachHebCombo, &boxes.HebrewNames},
        {NrNameSeachEngCombo, &boxes.EnglishNames}, {StocksCombo1, &boxes.StockTypes},
        {BondsCombo1, &boxes.BondTypes},     {FundsCombo1, &boxes.FundTypes},
        {FundsCombo2, &boxes.TrackedIndices}};
    // The lists are sorted here as well as in SetBoxItems; the name boxes' completers count on it.
    for (const auto& [box, items] : fills) RefillComboKeepingShown(box, SortedItems(*items));
    RefillComboKeepingShown(Wst2Combo, SortedItems(sectorChosen ? IndustryItems(Wst1Combo->currentText().toStdString(),
                                                                                 *tables)
                                                                  : boxes.Industries));
}

// ---- The list ----

void TExpForm::ShowList(std::vector<std::string> items, bool rightToLeft) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(items.size());
    for (std::string& item : items) rows.push_back({std::move(item)});
    // Filling, sorting and clearing the selection can each move the current row. Without the flag
    // such a move would run ListBoxClick and look up a security the user never picked.
    selectingByCode_ = true;
    ListBox->SetRightToLeft(rightToLeft);
    ListBox->SetBodyRows(std::move(rows));
    ListBox->SortByColumn(0);
    // The new list starts with no row selected, so SelectedItem is empty until the user picks one.
    ListBox->SetRow(-1);
    ListBox->SetTopRow(0);
    selectingByCode_ = false;
}

std::vector<std::string> TExpForm::ListItems() const {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(ListBox->RowCount()));
    for (int r = 0; r < ListBox->RowCount(); ++r) items.push_back(ListBox->Cells(0, r));
    return items;
}

std::string TExpForm::SelectedItem() const {
    const int row = ListBox->Row();
    // An empty string stands for no selection; ListBoxClick does nothing on it.
    return row < 0 ? std::string() : ListBox->Cells(0, row);
}

void TExpForm::SelectItem(int index) {
    // The selection moves silently, so a caller that wants the effect of a click must call
    // ListBoxClick itself. The flag is left false at the end, so this must not be called in the
    // middle of another stretch that needs it set.
    selectingByCode_ = true;
    ListBox->SetRow(index);
    selectingByCode_ = false;
}

bool TExpForm::ListRightToLeft() const { return ListBox->RightToLeft(); }

void TExpForm::ShowIntradayPanel(bool shown) {
    // In the English interface the panel stands at the list's other side.
    const int x = english_ ? std::min(360, kListPanelWidth - kMinutesWidth - 10) : 8;
    // In Hebrew x is 8 and the panel starts at 13. In English it is the smaller of 360 and 444 -
    // 115 - 10 = 319, so the panel runs from 324 to 439, the right edge of the list.
    InDayPanel->setGeometry(5 + x, 2, kMinutesWidth, kMinutesHeight);
    IndayMinEdit->setGeometry(5 + x + 14, 2 + kMinutesHeight - 26, 60, 22);
    // The order matters when showing: each widget is raised above the one before, so the edit ends
    // on top of the panel it is drawn in.
    for (QWidget* w : std::initializer_list<QWidget*>{InDayPanel, IndayMinEdit, IndayRemLabel1, IndayRemLabel2}) {
        w->setVisible(shown);
        if (shown) w->raise();
    }
}

void TExpForm::SetNotes(const std::string& line1, const std::string& line2) {
    IndayRemLabel1->setText(Q(line1));
    IndayRemLabel2->setText(Q(line2));
}

void TExpForm::SelectMinutesItem(int item) {
    // An item with no button leaves the present choice as it is.
    if (QAbstractButton* b = InDayMinutes->button(item)) b->setChecked(true);
}

void TExpForm::LeaveIntradayMode() {
    // Both flags and the panel go together: with the mode left on, ListBoxClick would only change
    // the notes and never look up the security.
    ChooserIntradayMode = 0;
    ExplicitPeriodRequested = 0;
    ShowIntradayPanel(false);
}

void TExpForm::EmptyTypeBoxes() {
    // Setting the index by code does not send activated, so clearing the boxes starts no search.
    for (QComboBox* box : {Wst1Combo, Wst2Combo, StocksCombo1, BondsCombo1, FundsCombo1, FundsCombo2})
        box->setCurrentIndex(-1);
}

void TExpForm::TreeView1Change() {
    // The current item can be null, for instance when the tree loses its selection; the list then
    // stays as it was.
    if (QTreeWidgetItem* item = TreeView1->currentItem()) FillChooserList(item->text(0).toStdString());
}

void TExpForm::FillChooserList(const std::string& caption) {
    // The type boxes are emptied so that none of them names a choice that the list no longer
    // shows.
    EmptyTypeBoxes();
    ChooserIntradayMode = 0;
    ChooserOutsideGroup2 = 0;
    ExplicitPeriodRequested = 0;
    ChooserList list = BuildChooserList(caption, english_, *MasterTablesSnapshot());
    // A chart opened from an intraday list keeps the bar length chosen here.
    if (list.Intraday) {
        ExplicitPeriodRequested = 1;
        ChooserIntradayMode = 1;
    }
    ShowIntradayPanel(list.Intraday);
    // Kept for ListBoxClick, which passes it to FindSecurity together with the item's text.
    ChooserOutsideGroup2 = list.OutsideGroup2 ? 1 : 0;
    // Only the items are moved out of the result; its flags are still read afterwards.
    ShowList(std::move(list.Items), list.RightToLeft);
    // An ordinary list starts with no security chosen. An intraday list keeps the earlier one,
    // because clicks on its rows do not look one up.
    if (!list.Intraday) ChooserSecurity.Number = 0;
}

void TExpForm::ListBoxClick() {
    const std::string item = SelectedItem();
    if (item.empty()) return;
    if (ChooserIntradayMode != 0) {
        // In intraday mode a row only changes the notes: its own note when it has one, otherwise
        // the general one. ChooserSecurity stays as it was.
        const IntradayNote general = IntradayGeneralNote();
        const IntradayNote own = IntradayItemNote(item);
        if (own.Line1.empty())
            SetNotes(general.Line1, general.Line2);
        else
            SetNotes(own.Line1, own.Line2);
        return;
    }
    const IntradayNote average = AverageIndexNote(item);
    // Outside intraday mode the notes appear only for an item that has an average index note, and
    // the next click on an item without one hides them again.
    IndayRemLabel1->setVisible(!average.Line1.empty());
    IndayRemLabel2->setVisible(!average.Line1.empty());
    if (!average.Line1.empty()) {
        SetNotes(average.Line1, average.Line2);
        IndayRemLabel1->raise();
        IndayRemLabel2->raise();
    }
    // Number 0 means that nothing was found. The information panel then keeps its earlier texts,
    // though ChooserSecurity has already been replaced.
    ChooserSecurity = FindSecurity(item, ChooserOutsideGroup2, 0, "", 0);
    if (ChooserSecurity.Number != 0) {
        Show_Stock_Info();
        // From the first security found, ListContextMenu lets the menu open.
        listPopupEnabled_ = true;
    }
}

void TExpForm::ListBoxKeyPress(const std::string& key) {
    if (key == "\r" || key == "\n") {
        OpenGraphButClick();
        return;
    }
    // The typed key is translated according to the list's direction before it is compared, so the
    // search depends on ShowList having set that direction.
    const std::string wanted = ChooserListKey(key, ListRightToLeft());
    // The search starts at the top each time and stops at the first match, so pressing the same
    // key again lands on the same row. Without a match the selection does not move.
    for (int r = 0; r < ListBox->RowCount(); ++r) {
        if (!ItemStartsWithKey(ListBox->Cells(0, r), wanted)) continue;
        SelectItem(r);
        // SelectItem suppresses the click that a change of row would cause, so it is made here by
        // hand.
        ListBoxClick();
        return;
    }
}

void TExpForm::ListContextMenu(const QPoint& at) {
    if (!listPopupEnabled_) return;
    // The grid reports the position relative to its viewport, so the viewport has to do the
    // conversion to screen coordinates.
    ListPopup->popup(ListBox->viewport()->mapToGlobal(at));
}

// ---- The information panel ----

void TExpForm::Show_Stock_Info() {
    // The short marks written between the steps show in the log how far the panel got when a step
    // fails.
    WriteUpdateLog("E1");
    const StockInfoTexts info = StockInfoOf(ChooserSecurity);
    // Without a caption the earlier title stays.
    if (info.Caption) InfoPanel->setTitle(Q(*info.Caption));
    WriteUpdateLog("E2");
    Stock_Name_Label->setText(Q(info.Name));
    // The direction follows the name and not the interface, as Hebrew and English names occur in
    // both.
    Stock_Name_Label->setLayoutDirection(info.NameRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    WriteUpdateLog("E4");
    Stock_Code_Label->setText(Q(info.Code));
    WriteUpdateLog("E5");
    Stock_Index_Label->setText(Q(info.Index));
    Stock_Sector_Label->setText(Q(info.Sector));
    Stock_SubSector_Label->setText(Q(info.SubSector));
    WriteUpdateLog("E8");
    ShowindayGraph->setEnabled(HasIntradayData(ChooserSecurity));
    RealTimeBut->setEnabled(info.RealTimeEnabled);
    WriteUpdateLog("E10");
}

// Only the shown text goes; ChooserSecurity is untouched and the next Show_Stock_Info fills the
// field again.
void TExpForm::Stock_Name_EditClick() { Stock_Name_Label->clear(); }

void TExpForm::Stock_Code_EditClick() { Stock_Code_Label->clear(); }

// ---- Search pages ----

void TExpForm::NameBoxChanged(QComboBox* box) {
    // Runs at every change of the text. Unlike ListBoxClick it updates the panel even when nothing
    // is found, so a half-typed name does not leave the details of another security on show.
    ChooserSecurity = FindSecurity(box->currentText().toStdString(), 0, 0, "", 0);
    Show_Stock_Info();
}

void TExpForm::NrNameSeachHebComboChange() { NameBoxChanged(NrNameSeachHebCombo); }

void TExpForm::NrNameSeachEngComboChange() { NameBoxChanged(NrNameSeachEngCombo); }

// The boxes' own list is dropped down by their completer as the user types.
void TExpForm::NrNameSeachHebComboEnter() { LeaveIntradayMode(); }

void TExpForm::NrNameSeachEngComboEnter() { LeaveIntradayMode(); }

void TExpForm::NrNameSeachHebComboKeyDown(int key) {
    // The text is not looked up again here; NameBoxChanged has already done so at the last change.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) OpenChosenChart(0);
}

// The Hebrew handler refers to neither box, so it serves both.
void TExpForm::NrNameSeachEngComboKeyDown(int key) { NrNameSeachHebComboKeyDown(key); }

void TExpForm::SearchEditClick() { SearchEdit->clear(); }

void TExpForm::ShowSearchList(std::vector<std::string> items, bool rightToLeft) {
    // A security found here can be shown and opened: the list is no intraday list.
    LeaveIntradayMode();
    ShowList(std::move(items), rightToLeft);
    // The security chosen from the earlier list is dropped, so it does not stay chosen behind the
    // new one.
    ChooserSecurity.Number = 0;
}

void TExpForm::SearchButClick() {
    const std::string word = SearchEdit->text().toStdString();
    if (word.empty()) {
        // With no word to search for, the button and Enter open the chart of the security already
        // chosen.
        OpenChosenChart(0);
        return;
    }
    ShowSearchList(SearchWordList(word, *MasterTablesSnapshot()), true);
}

void TExpForm::Wst1ComboChange() {
    const auto tables = MasterTablesSnapshot();
    SetBoxItems(Wst2Combo, IndustryItems(Wst1Combo->currentText().toStdString(), *tables));
    // SortedItems puts an item that begins with "-" ahead of letters and digits, so index 0 lands
    // on the "--- All ---" item and choosing a sector first lists the whole of it.
    Wst2Combo->setCurrentIndex(0);
    // Setting the index by code sends no activated signal, so the list has to be asked for here.
    Wst2ComboChange();
}

void TExpForm::Wst2ComboChange() {
    // The industry is searched within the sector shown in the first box, so both texts go into the
    // search.
    ShowSearchList(UsIndustryList(Wst2Combo->currentText().toStdString(), Wst1Combo->currentText().toStdString(),
                                  *MasterTablesSnapshot()),
                   false);
}

void TExpForm::StocksCombo1Change() {
    ShowSearchList(TypeList(2, StocksCombo1->currentText().toStdString(), *MasterTablesSnapshot()), true);
}

void TExpForm::BondsCombo1Change() {
    ShowSearchList(TypeList(5, BondsCombo1->currentText().toStdString(), *MasterTablesSnapshot()), true);
}

void TExpForm::FundsCombo1Change() {
    ShowSearchList(FundTypeList(FundsCombo1->currentText().toStdString(), *MasterTablesSnapshot()), true);
}

void TExpForm::FundsCombo2Change() {
    // The two fund boxes are separate searches: this one does not narrow its result by the type
    // chosen in FundsCombo1, as the industry box does with the sector.
    ShowSearchList(TrackedIndexList(FundsCombo2->currentText().toStdString(), *MasterTablesSnapshot()), true);
}

}  // namespace kvt
