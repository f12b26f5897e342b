// The settings window's pages: the data update, the export folders, the chart
// settings and the technical tools, with the buttons below them.
#include "main/defs_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <vector>

#include "database/globals.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"

namespace kvt {
namespace {

// The window is laid out by hand from these sizes, top to bottom: the tabs take y 1 to 421, the
// note starts at 422 and is 32 high, and the buttons start at 485 - 30 = 455 and end at 481.
// Growing one part means moving those below it too, or they overlap.
constexpr int kDefsClientWidth = 502;
constexpr int kDefsClientHeight = 485;
constexpr int kPagesWidth = 500;
constexpr int kPagesHeight = 420;

// The parent given here owns the box, so callers keep plain pointers and don't delete them. The
// same holds for the other small builders below.
QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
    auto* c = new QCheckBox(Q(text), parent);
    c->setObjectName(name);
    return c;
}

// The order of the items matters beyond the display: GraphControls and SetGraphControls exchange
// the chart combos by position, so an item put in the middle changes what the later positions
// mean.
QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (const char* item : items) c->addItem(Q(item));
    return c;
}

// A width of 0 leaves the edit's size to its layout; a positive one fixes it in pixels, as the 60
// of the proxy port.
QLineEdit* Edit(QWidget* parent, const char* name, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0) e->setFixedWidth(width);
    return e;
}

// The visible title serves as the object name too, so changing a title also changes the name by
// which the group can be looked up.
QGroupBox* Group(QWidget* parent, const char* title) {
    auto* g = new QGroupBox(Q(title), parent);
    g->setObjectName(title);
    return g;
}

// A grid whose rows are a caption and a control.
QGridLayout* Rows(QWidget* parent) {
    // Given the parent, the grid installs itself as that widget's layout. AddRow relies on this
    // when it asks the grid for its parent widget.
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    return grid;
}

// Adds the pair below what the grid already holds. A new QGridLayout already counts one row, so
// the first pair lands in row 1 and row 0 stays empty. Under the window's right-to-left direction
// column 0 is on the right, so the caption stands to the right of its control.
void AddRow(QGridLayout* grid, const char* caption, QWidget* control) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(Q(caption), grid->parentWidget()), row, 0);
    grid->addWidget(control, row, 1);
}

// Word wrap is what keeps a long sentence inside the window: without it the label would ask for
// the whole text on a single line, wider than the fixed-size pages.
QLabel* Note(QWidget* parent, const char* text) {
    auto* l = new QLabel(Q(text), parent);
    l->setWordWrap(true);
    l->setStyleSheet("color: #1a3c8c;");
    return l;
}

// Runs a function on a press of the left mouse button in a widget.
class PressHook : public QObject {
public:
    // The hook is a child of the widget it watches, so it is deleted together with it and the
    // caller need not keep a pointer. This also keeps a function that captured the widget from
    // outliving it.
    PressHook(QWidget* target, std::function<void()> fn) : QObject(target), fn_(std::move(fn)) {
        target->installEventFilter(this);
    }
    // Runs the function before the widget itself handles the press, so the function must not
    // delete the widget. The second press of a double click arrives as another event type and
    // doesn't run it again; reaching the widget with Tab doesn't run it either.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            fn_();
        // False lets the event go on to the widget: an edit still takes the focus and places its
        // caret. True would swallow the click.
        return false;
    }

private:
    std::function<void()> fn_;
};

// Captions of the 27 indicator switches of "DefsGraph.Dat", in its order.
// clang-format off
const char* const kSwitchCaptions[27] = {
    "ממוצע נע רגיל", "ממוצע נע רגיל", "ממוצע נע מודגש", "ממוצע נע אקספוננציאלי", "ממוצע נע אקספוננציאלי",
    "רצועות בולינגר", "Parabolic SAR", "RSI מתנד העוצמה", "Smoothed", "ROC מדד התאוצה",
    "Stochastic", "Slow", "MACD", "גירסת היסטוגרמה", "קרני אלדר",
    "DMI מדד התנועה הכיוונית", "CCI", "FORCE מתנד פורס", "OBV", "MFI",
    "CMF", "W%R", "ATR", "Ichimuko", "קו דק",
    "Alligator", "Safe Zone"};
// clang-format on

// One line of an indicator group: its switch, its period edits (indexes of the
// value edits; -1 the Alligator edits) and a second switch beside them.
struct IndicatorLine {
    // Switch and Extra index the same tables, the switch captions above and kDefsGraphSwitches,
    // while Values index kDefsGraphValues. The two numberings drift apart: switch 7 goes with edit
    // 9.
    int Switch;
    std::vector<int> Values;
    int Extra;  // -1 none
};

// The order here is the order on the page. As an example, {23, {24, 25, 26}, 24} is switch 23 with
// three edits, and switch 24 on a line of its own below it. Together the two tables name each
// switch from 0 to 26 and each edit from 0 to 28 exactly once. That must stay so: these entries
// are what creates the controls, and GraphControls reads every one of them.
const std::vector<IndicatorLine> kOnChartLines = {
    {0, {0}, -1},    {1, {1}, -1},    {2, {2}, -1},           {3, {3}, -1},   {4, {4}, -1},
    {5, {5, 6}, -1}, {6, {7, 8}, -1}, {23, {24, 25, 26}, 24}, {25, {-1}, -1}, {26, {27, 28}, -1}};
// {18, {}, -1} is a switch with neither edits nor a second switch. Moving an entry between the two
// tables only moves its controls to the other group, since the saved order comes from the indexes
// and not from the place in the table.
const std::vector<IndicatorLine> kOscillatorLines = {
    {7, {9}, 8},    {9, {10}, -1},  {10, {11, 12}, 11}, {12, {13, 14, 15}, 13}, {14, {16}, -1},
    {15, {17}, -1}, {16, {18}, -1}, {17, {19}, -1},     {18, {}, -1},           {19, {20}, -1},
    {20, {21}, -1}, {21, {22}, -1}, {22, {23}, -1}};

}  // namespace

// Builds the pages first, then the buttons, then the connections, and calls FormCreate last. The
// connections need the boxes that the page builders create.
TDefsForm::TDefsForm(QWidget* parent) : ReadingOrderForm(parent, Qt::Tool | Qt::WindowCloseButtonHint) {
    // Closing the window deletes the object, so a pointer to it must not be used after a close.
    // ShowDefsForm relies on DefsForm being null when there is no window to reuse.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("DefsForm");
    setWindowTitle(Q("מסך ההגדרות הכלליות"));
    setLayoutDirection(Qt::RightToLeft);
    // The tabs, the note and the buttons have absolute positions, and nothing here moves them on a
    // resize, so the size is fixed.
    setFixedSize(kDefsClientWidth, kDefsClientHeight);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(1, 1, kPagesWidth, kPagesHeight);
    // Each builder also fills the members for its page's controls, so all four have to run before
    // anything reads or connects those members. The order of the tabs comes from the addTab calls
    // below, not from this order.
    TabSheet1 = BuildGraphPage();
    TabSheet2 = BuildToolsPage();
    UpdateSheet = BuildUpdatePage();
    RTSheet = BuildExportPage();
    PageControl1->addTab(TabSheet1, Q("הגדרות הגרף"));
    PageControl1->addTab(TabSheet2, Q("כלים טכניים"));
    PageControl1->addTab(UpdateSheet, Q("עדכון נתונים"));
    PageControl1->addTab(RTSheet, Q("ייצוא נתונים"));

    auto* note = Note(this,
                      "הערה: הגדרות אלו תפענה על גרף חדש או כאשר התוכנה במצב \"פתיחה לפי ההגדרות הכלליות\". ההגדרות "
                      "לא תפעלנה במצב \"פתיחה לפי מצב אחרון\".");
    note->setGeometry(6, kPagesHeight + 2, kDefsClientWidth - 12, 32);
    // Makes one of the bottom buttons. They share their height and their distance from the bottom
    // edge; only the place across and the width differ.
    const auto button = [this](const char* name, const char* caption, const char* hint, int x, int w) {
        auto* b = new TTransparentButton(this);
        b->setObjectName(name);
        b->SetCaption(Q(caption));
        b->SetFrameStyle(TFrameStyle::fsLight);
        if (*hint) b->setToolTip(Q(hint));
        // Unlike a layout, setGeometry is not mirrored by the right-to-left direction: x counts
        // from the left edge. SaveBut at 502 - 96 = 406 with width 90 ends at 496, which leaves
        // the same 6 pixels on the right that CancelBut has on the left.
        b->setGeometry(x, kDefsClientHeight - 30, w, 26);
        // The keyboard reaches the three buttons after the pages' controls.
        b->SetTabStop(true);
        return b;
    };
    // "שמור" on the right, the reset and "ביטול" on the left.
    SaveBut = button("SaveBut", "שמור", "", kDefsClientWidth - 96, 90);
    // It takes x 100 to 270, between CancelBut, which ends at 96, and SaveBut, which starts at
    // 406. A wider caption has room to grow only to the right.
    InitChartsDefsBut = button("InitChartsDefsBut", "איפוס הגדרות כל הגרפים",
                               "איפוס הגדרות כל הגרפים לפי ההגדרות המופיעות במסך זה", 100, 170);
    CancelBut = button("CancelBut", "ביטול", "", 6, 90);
    SaveBut->OnClick = [this] { RunHandler([this] { SaveButClick(); }); };
    InitChartsDefsBut->OnClick = [this] { RunHandler([this] { InitChartsDefsButClick(); }); };
    CancelBut->OnClick = [this] { RunHandler([this] { CancelButClick(); }); };

    // Boxes set by the program run their click handlers too, as the user's clicks do.
    connect(Server1CB, &QCheckBox::toggled, this, [this] { Server1CBClick(); });
    // A handler that sets another of these boxes runs that box's handler inside its own call. The
    // signal comes only when the state really changes, so setting a box to the state it already
    // has ends such a chain.
    connect(Server2CB, &QCheckBox::toggled, this, [this] { Server2CBClick(); });
    // The proxy box shares the handler of Server1CB. The handler gets no argument telling which of
    // the two changed, so it can only go by the present states of the boxes.
    connect(ProxyCheckBox, &QCheckBox::toggled, this, [this] { Server1CBClick(); });
    connect(CheckBoxDB0, &QCheckBox::toggled, this, [this] { CheckBoxDB0Click(); });
    connect(CheckBoxDB1, &QCheckBox::toggled, this, [this] { CheckBoxDB1Click(); });
    connect(CheckBoxDB2020, &QCheckBox::toggled, this, [this] { CheckBoxDB2020Click(); });
    // Last, because the controls and their connections must exist by now: a box that changes state
    // in here runs its click handler like any other.
    FormCreate();
}

// The pages, controls and hooks are children in this window's Qt tree, so Qt deletes them and
// nothing is freed by hand.
TDefsForm::~TDefsForm() = default;

// Picks the tab by its widget and not by its number, so the tabs can be reordered in the
// constructor without touching this. The choice is only about the view: no control is loaded or
// saved on a change of page.
void TDefsForm::SelectPage(Page page) {
    switch (page) {
        case Page::Tools: PageControl1->setCurrentWidget(TabSheet2); break;
        case Page::Graph: PageControl1->setCurrentWidget(TabSheet1); break;
        case Page::Update: PageControl1->setCurrentWidget(UpdateSheet); break;
        case Page::Export: PageControl1->setCurrentWidget(RTSheet); break;
    }
}

// ---- Pages ----

QWidget* TDefsForm::BuildUpdatePage() {
    auto* page = new QWidget(PageControl1);
    page->setObjectName("UpdateSheet");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(6, 6, 6, 6);

    auto* auto_ = Group(page, "ביצוע עדכונים שוטפים באופן אוטומטי ");
    auto* autoRows = Rows(auto_);
    AutoUpdateGroup1CB = Check(auto_, "AutoUpdateGroup1CB", " מדדים מט\"ח וסחורות");
    AutoUpdateGroup2CB = Check(auto_, "AutoUpdateGroup2CB", " מניות ישראל ואג\"ח");
    AutoUpdateGroup3CB = Check(auto_, "AutoUpdateGroup3CB", " מניות ישראליות בחו\"ל");
    AutoUpdateGroup4CB = Check(auto_, "AutoUpdateGroup4CB", " אופציות מעו\"ף ודולר");
    // The cells are given by number here, as the boxes stand two in a row; AddRow would put one
    // control in each row. The note below them spans both columns.
    autoRows->addWidget(AutoUpdateGroup1CB, 0, 0);
    autoRows->addWidget(AutoUpdateGroup2CB, 0, 1);
    autoRows->addWidget(AutoUpdateGroup3CB, 1, 0);
    autoRows->addWidget(AutoUpdateGroup4CB, 1, 1);
    autoRows->addWidget(Note(auto_, "מומלץ לסמן רק את האפשרויות להן הינך זקוק באופן שוטף ואינטנסיבי"), 2, 0, 1, 2);
    // The first two boxes start out greyed: the user sees their state but can't click it, while
    // setChecked from code still works.
    for (QCheckBox* c : {AutoUpdateGroup1CB, AutoUpdateGroup2CB}) c->setEnabled(false);
    column->addWidget(auto_);

    auto* agentRow = new QHBoxLayout;
    UserAgentCOmbo =
        Combo(page, "UserAgentCOmbo", {"תצורה רגילה", "תצורה 1", "תצורה 2", "תצורה 3", "תצורה 4", "תצורה 5"});
    CheckComCB = Check(page, "CheckComCB", "בדיקות תקשורת");
    agentRow->addWidget(new QLabel(Q("תצורת משתמש"), page));
    agentRow->addWidget(UserAgentCOmbo);
    agentRow->addStretch(1);
    agentRow->addWidget(CheckComCB);
    column->addLayout(agentRow);

    auto* web = Group(page, "משיכת נתונים");
    auto* webRows = Rows(web);
    // The numbers in the names and in the captions don't agree: Server2CB carries the caption of
    // the regular setup and Server1CB that of setup 2. Go by the caption when working on their
    // handlers.
    Server2CB = Check(web, "Server2CB", "תצורה רגילה");
    Server1CB = Check(web, "Server1CB", "תצורה 2");
    webRows->addWidget(Server2CB, 0, 0);
    webRows->addWidget(Server1CB, 0, 1);
    webRows->addWidget(Note(web, "לפתרון בעיות תקשורת כדאי לנסות להחליף את תצורת משיכת הנתונים"), 1, 0, 1, 2);
    webRows->addWidget(Note(web, " !!לאחר ביצוע שינוי תצורה יש לצאת מהתוכנה ולהיכנס מחדש"), 2, 0, 1, 2);
    column->addWidget(web);

    auto* proxy = Group(page, "שימוש בשרת פרוקסי");
    auto* proxyRow = new QHBoxLayout(proxy);
    ProxyCheckBox = Check(proxy, "ProxyCheckBox", "שרת פרוקסי");
    TheProxyServer = Edit(proxy, "TheProxyServer");
    TheProxyPort = Edit(proxy, "TheProxyPort", 60);
    proxyRow->addWidget(ProxyCheckBox);
    // The server edit has the only stretch in the row, so it takes the width left by the box and
    // by the port's fixed 60 pixels.
    proxyRow->addWidget(TheProxyServer, 1);
    proxyRow->addWidget(TheProxyPort);
    column->addWidget(proxy);

    auto* servers = Group(page, "תצורת מאגר נתונים");
    auto* serverRows = new QHBoxLayout(servers);
    CheckBoxDB0 = Check(servers, "CheckBoxDB0", "מקומי - לאינטרנט רגיל");
    CheckBoxDB1 = Check(servers, "CheckBoxDB1", "מרכזי - לאינטרנט מהיר");
    CheckBoxDB2020 = Check(servers, "CheckBoxDB2020", "שרת 2020");
    for (QCheckBox* c : {CheckBoxDB0, CheckBoxDB1, CheckBoxDB2020}) serverRows->addWidget(c);
    column->addWidget(servers);
    column->addStretch(1);
    return page;
}

// Builds five pairs of a label and a folder edit. The array counts from 0 and the object names
// from 1: the first caption goes with DefsExportDir_Edit[0], named "DefsExport1Dir_Edit".
QWidget* TDefsForm::BuildExportPage() {
    auto* page = new QWidget(PageControl1);
    page->setObjectName("RTSheet");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(10, 10, 10, 10);
    const char* const captions[5] = {
        "ייצוא נתוני גרפים למחיצה:", "ייצוא תיק אישי למחיצה:", "ייצוא תוצאות סריקה למחיצה:",
        "ייצוא תשואות והשוואת קרנות למחיצה:", "ייצוא נתוני אופציות מעו\"ף בסימולטור:"};
    for (int i = 0; i < 5; ++i) {
        const std::string name = "DefsExport" + std::to_string(i + 1) + "Dir_Edit";
        column->addWidget(new QLabel(Q(captions[i]), page));
        DefsExportDir_Edit[static_cast<std::size_t>(i)] = Edit(page, name.c_str());
        // Folder paths read from left to right. Without its own direction the edit would inherit
        // the window's right-to-left one, and separators and drive letters could show out of
        // place.
        DefsExportDir_Edit[static_cast<std::size_t>(i)]->setLayoutDirection(Qt::LeftToRight);
        column->addWidget(DefsExportDir_Edit[static_cast<std::size_t>(i)]);
    }
    column->addStretch(1);
    return page;
}

// Builds two groups side by side: the general chart settings and the basic ones that all charts
// share. The grouping is only visual and doesn't tell how a control is read: GraphControls takes
// values from both groups.
QWidget* TDefsForm::BuildGraphPage() {
    auto* page = new QWidget(PageControl1);
    page->setObjectName("TabSheet1");
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(4);

    auto* general = Group(page, "הגדרת תצורת גרף כללית");
    auto* rows = Rows(general);
    // Each list belongs to the combo with the same index in comboLabels and kDefsGraphCombos, so
    // the three must be changed together. GraphControls hands out the chosen position: "שבועי" in
    // the first combo is 1, whatever its text says.
    const std::initializer_list<const char*> comboItems[5] = {
        {"יומי", "שבועי", "חודשי"},
        {"עמודות", "נרות", "שערי סגירה", "נרות 4 מצבים"},
        {"שבוע אחרון", "שבועיים", "חודש", "שלושה חודשים", "חצי שנה", "שנה", "שנתיים", "חמש שנים"},
        {"רגילה", "אחוזים", "לוגריתמית"},
        {"שמאל", "ימין"}};
    const char* const comboLabels[5] = {"תצורת זמן", "תצורת נר/עמודה", "טווח זמן להצגה", "סוג הסקאלה", "מיקום הסקאלה"};
    for (std::size_t i = 0; i < 5; ++i) {
        GraphCombos[i] = Combo(general, kDefsGraphCombos[i].control, comboItems[i]);
        AddRow(rows, comboLabels[i], GraphCombos[i]);
    }
    GraphChecks[0] = Check(general, kDefsGraphChecks[0].control, "הצג קווי רשת");
    GraphChecks[1] = Check(general, kDefsGraphChecks[1].control, "הצג מחזורי מסחר");
    GraphChecks[2] = Check(general, kDefsGraphChecks[2].control, "סרגל שינויים בערכים מוחלטים");
    GraphChecks[2]->setToolTip(Q("סרגל שינויים מאפשר שינוי מינימום ומקסימום לאחר פתיחת הגרף"));
    Defs_FirstOpenStatus_Combo =
        Combo(general, "Defs_FirstOpenStatus_Combo", {"ההגדרות הכלליות המופיעות כאן", "המצב האחרון בו נסגר הגרף"});
    // Its items are the longest of the group: the box takes the group's whole width
    // below its label, so that they show whole.
    Defs_FirstOpenStatus_Combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The row count is read anew in each call. The five combos fill rows 1 to 5, so this label
    // goes to row 6, which raises the count and sends the combo below it to row 7. Both span the
    // two columns.
    rows->addWidget(new QLabel(Q("פתיחת גרף לפי"), general), rows->rowCount(), 0, 1, 2);
    rows->addWidget(Defs_FirstOpenStatus_Combo, rows->rowCount(), 0, 1, 2);
    // The swatch is a button: the keyboard reaches it and Space chooses the colour.
    Defs_TableTextColor = new QPushButton(general);
    Defs_TableTextColor->setObjectName("Defs_TableTextColor");
    Defs_TableTextColor->setFixedSize(40, 18);
    Defs_TableTextColor->setCursor(Qt::PointingHandCursor);
    // Without auto-default, Enter doesn't press the swatch, so typing Enter can't open the colour
    // choice by accident. Space still presses it.
    Defs_TableTextColor->setAutoDefault(false);
    connect(Defs_TableTextColor, &QPushButton::clicked, this,
            [this] { RunHandler([this] { Defs_TableTextColorClick(); }); });
    AddRow(rows, "צבע טקסט בטבלאות", Defs_TableTextColor);
    Defs_PriceLine_Cb = Check(general, "Defs_PriceLine_Cb", "הצג קו מחיר אחרון");
    Defs_LHLine_Cb = Check(general, "Defs_LHLine_Cb", "הצג טווח מחיר אחרון");
    Defs_AutoAdapt_Cb = Check(general, "Defs_AutoAdapt_Cb", "התאמת רוחב");
    Defs_AutoAdapt_Cb->setToolTip(Q("התאמה אוטומטית של רוחב הנרות/עמודות"));
    Defs_IndayLinesSeperated_CB = Check(general, "Defs_IndayLinesSeperated_CB", "הפרדת קווים במימדי זמן שונים");
    Defs_IndayLinesSeperated_CB->setToolTip(Q("קו שצויר בגרף תוך יומי 5 דקות לא יופיע בגרף 10 דקות וכדומה"));
    Defs_FulCandle_Cb = Check(general, "Defs_FulCandle_Cb", "נרות מלאים");
    Defs_FulCandle_Cb->setToolTip(Q("נר ירוק יופיע כנר מלא בדיוק כמו נר אדום"));
    Defs_MainConfInday = Check(general, "Defs_MainConfInday", "תצורה ראשית - תמיכה בתוך יומי");
    Defs_MainConfInday->setToolTip(
        Q("סימון אפשרות זו יגרום למצב בו תבנית/תצורה ראשית תכלול הגדרה מדוייקת של "
          "מספר הדקות לנר בגרף תוך יומי"));
    Defs_KeepTimeRangeOnChangeDWM = Check(general, "Defs_KeepTimeRangeOnChangeDWM", "פתיחת גרף לפי טווחים קבועים");
    Defs_KeepTimeRangeOnChangeDWM->setToolTip(
        Q("יומי - שנה, שבועי - 4 שנים, חודשי - 8 שנים, רבעוני - 12 שנים, שנתי - 20 שנים"));
    // The order of this list is the order on the page; the order in which the boxes were created
    // above has no effect on it.
    for (QCheckBox* c :
         {GraphChecks[0], GraphChecks[1], GraphChecks[2], Defs_PriceLine_Cb, Defs_LHLine_Cb, Defs_AutoAdapt_Cb,
          Defs_IndayLinesSeperated_CB, Defs_FulCandle_Cb, Defs_MainConfInday, Defs_KeepTimeRangeOnChangeDWM})
        rows->addWidget(c, rows->rowCount(), 0, 1, 2);
    // The row past the last box takes all the spare height. Without it the grid would spread that
    // height between the rows instead of keeping them packed at the top.
    rows->setRowStretch(rows->rowCount(), 1);
    columns->addWidget(general, 1);

    auto* basic = Group(page, "הגדרות בסיסיות (משותפות לכל הגרפים)");
    auto* basicRows = Rows(basic);
    Defs_Language_Combo = Combo(basic, "Defs_Language_Combo", {"עברית", "English"});
    AddRow(basicRows, "שפת ממשק \\ Language", Defs_Language_Combo);
    Defs_GraphSize_Combo = Combo(basic, "Defs_GraphSize_Combo",
                                 {"קטן", "בינוני", "גדול", "מקסימום", "רבע מסך", "פס חצי", "חצי מסך", "ריבוע"});
    AddRow(basicRows, "גודל הגרף", Defs_GraphSize_Combo);
    Defs_OviLine_Combo = Combo(basic, "Defs_OviLine_Combo", {"דק", "עבה", "עבה מאוד"});
    AddRow(basicRows, "עובי קו", Defs_OviLine_Combo);
    Defs_TextSize_Combo = Combo(basic, "Defs_TextSize_Combo", {"קטן", "רגיל", "גדול", "ענק"});
    AddRow(basicRows, "תצורת פונטים", Defs_TextSize_Combo);
    Defs_OscilatorSize_Combo = Combo(basic, "Defs_OscilatorSize_Combo", {"רגיל", "גדול", "קטן"});
    AddRow(basicRows, "גודל פס מתנדים", Defs_OscilatorSize_Combo);
    Defs_ColorSet_Combo =
        Combo(basic, "Defs_ColorSet_Combo", {"רקע לבן", "רקע אפור", "רקע צהוב", "רקע שחור", "רקע כחול"});
    AddRow(basicRows, "צבע רקע לגרף", Defs_ColorSet_Combo);
    // The two spread edits stand among the settings shared by all charts, yet GraphControls and
    // SetGraphControls carry their text together with the per-chart controls. The margin edits
    // further down are not part of that exchange.
    Defs_DownSpread_Edit = Edit(basic, "Defs_DownSpread_Edit", 50);
    Defs_UpSpread_Edit = Edit(basic, "Defs_UpSpread_Edit", 50);
    for (QLineEdit* e : {Defs_DownSpread_Edit, Defs_UpSpread_Edit})
        e->setToolTip(Q("הערכים הינם באחוזים ממחיר המקסימום/מינימום של כל גרף"));
    AddRow(basicRows, "שוליים תחתונים", Defs_DownSpread_Edit);
    AddRow(basicRows, "שוליים עליונים", Defs_UpSpread_Edit);
    Defs_Xmargin_Edit = Edit(basic, "Defs_Xmargin_Edit", 50);
    Defs_Ymargin_Edit = Edit(basic, "Defs_Ymargin_Edit", 50);
    for (QLineEdit* e : {Defs_Xmargin_Edit, Defs_Ymargin_Edit}) e->setToolTip(Q("הערכים במספר נקודות מסך - פיקסלים"));
    AddRow(basicRows, "שוליים צד ימין", Defs_Xmargin_Edit);
    AddRow(basicRows, "שוליים חלק תחתון", Defs_Ymargin_Edit);
    Defs_Browser = Edit(basic, "Defs_Browser");
    // An edit for a program's path or command, so it reads from left to right like the export
    // folders.
    Defs_Browser->setLayoutDirection(Qt::LeftToRight);
    AddRow(basicRows, "דפדפן ברירת מחדל", Defs_Browser);
    Defs_OpeningWindow_Cb = Check(basic, "Defs_OpeningWindow_Cb", "מסך פתיחה");
    Defs_AlertsOnOff_Cb = Check(basic, "Defs_AlertsOnOff_Cb", "התראות - הצג חלונית באופן אוטומטי");
    Defs_AlertsSound_Cb = Check(basic, "Defs_AlertsSound_Cb", "התראות - הפעל צפצוף בעת התראה");
    Defs_OscilatorScroll_Cb = Check(basic, "Defs_OscilatorScroll_Cb", "חדש! צמצום אזור המתנדים + גלילה");
    Defs_RussionCb = Check(basic, "Defs_RussionCb", "תוויות טקסט - תמיכת כתיבה ברוסית");
    Defs_LineAutoExt_Cb = Check(basic, "Defs_LineAutoExt_Cb", "שרטוט קווים ללא הארכה אוטומטית");
    for (QCheckBox* c : {Defs_OpeningWindow_Cb, Defs_AlertsOnOff_Cb, Defs_AlertsSound_Cb, Defs_OscilatorScroll_Cb,
                         Defs_RussionCb, Defs_LineAutoExt_Cb})
        basicRows->addWidget(c, basicRows->rowCount(), 0, 1, 2);
    basicRows->setRowStretch(basicRows->rowCount(), 1);
    columns->addWidget(basic, 1);
    return page;
}

// Builds one group of the tools page from its table: the lines are collected first and then dealt
// into two columns, since the column height depends on how many there are. GraphSwitches,
// GraphValues, GraphAlligator and IchiColor are filled along the way, and both groups are needed
// to fill them completely.
QGroupBox* TDefsForm::BuildIndicatorGroup(QWidget* parent, const char* title, bool onChart) {
    auto* group = Group(parent, title);
    // Each line is a switch with its period edits; a second switch (and the
    // Ichimoku colour) stands on a line of its own below it.
    std::vector<QLayout*> lines;
    // Starts a new line and returns it, so the caller can add more to it. The layout has no parent
    // until the grid takes it below, so a line left out of the list would not be shown or freed.
    const auto line = [&](QWidget* first, int indent) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        if (indent > 0) row->addSpacing(indent);
        row->addWidget(first);
        lines.push_back(row);
        return row;
    };
    for (const IndicatorLine& l : onChart ? kOnChartLines : kOscillatorLines) {
        const auto sw = static_cast<std::size_t>(l.Switch);
        // The same index picks the object name and the caption and stores the pointer, which keeps
        // all three in step with the order of the saved switches.
        GraphSwitches[sw] = Check(group, kDefsGraphSwitches[sw].control, kSwitchCaptions[sw]);
        QHBoxLayout* row = line(GraphSwitches[sw], 0);
        // The stretch after the switch pushes the edits to the far end of the line, so they line
        // up whatever the length of the caption.
        row->addStretch(1);
        for (const int v : l.Values) {
            if (v < 0) {
                // The three Alligator edits, each "period,shift".
                for (std::size_t a = 0; a < 3; ++a) {
                    // These edits get no PressHook: each holds two numbers, and a click leaves the
                    // text in place for changing just one of them.
                    GraphAlligator[a] = Edit(group, kDefsGraphAlligator[a].control, 40);
                    row->addWidget(GraphAlligator[a]);
                }
                GraphAlligator[0]->setToolTip(Q("Alligator’s Jaw - הקו הכחול - יחידות זמן לממוצע ולהזזה ימינה"));
                GraphAlligator[1]->setToolTip(Q("Alligator’s Teeth - הקו האדום - יחידות זמן לממוצע ולהזזה ימינה"));
                GraphAlligator[2]->setToolTip(Q("Alligator’s Lips - הקו הירוק - יחידות זמן לממוצע ולהזזה ימינה"));
                // The marker is not an index; going on would turn -1 into a huge unsigned one.
                continue;
            }
            const auto vi = static_cast<std::size_t>(v);
            QLineEdit* edit = Edit(group, kDefsGraphValues[vi].control, 34);
            GraphValues[vi] = edit;
            // A left press empties the edit, so a new period can be typed without deleting the old
            // one first.
            new PressHook(edit, [this, edit] { PeriodEditClick(edit); });
            row->addWidget(edit);
        }
        if (l.Extra < 0) continue;
        const auto ex = static_cast<std::size_t>(l.Extra);
        GraphSwitches[ex] = Check(group, kDefsGraphSwitches[ex].control, kSwitchCaptions[ex]);
        // The second switch is indented by 20 pixels to show that it belongs to the one above it.
        QHBoxLayout* extra = line(GraphSwitches[ex], 20);
        extra->addStretch(1);
        // The colour combo is made only here, on the second line of switch 23. If that entry lost
        // its Extra, IchiColor would never be created, and GraphControls uses it without a check.
        if (l.Switch == 23) {
            IchiColor = Combo(group, "IchiColor", {"אפור", "ירוק", "שחור/לבן", "כחול", "אדום", "צהוב"});
            extra->addWidget(IchiColor);
        }
    }
    // Two columns of lines.
    auto* grid = Rows(group);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(14);
    // Rounds up, so the first column takes the odd line. On the chart there are 10 entries and one
    // second switch: 11 lines, 12 / 2 = 6 in the first column and 5 in the other. The oscillators
    // have 13 entries and three second switches: 16 lines, 8 and 8. With these tables no second
    // switch is parted from its main one; adding an entry can split such a pair between the
    // columns.
    const int perColumn = static_cast<int>(lines.size() + 1) / 2;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        grid->addLayout(lines[static_cast<std::size_t>(i)], i % perColumn, i / perColumn);
    // The lines use rows 0 to perColumn - 1, so this is the first free row; it takes the spare
    // height.
    grid->setRowStretch(perColumn, 1);
    return group;
}

// Puts four general boxes above the two indicator groups. Both calls of BuildIndicatorGroup are
// needed, one for each table, for the arrays that GraphControls reads to be complete.
QWidget* TDefsForm::BuildToolsPage() {
    auto* page = new QWidget(PageControl1);
    page->setObjectName("TabSheet2");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(3);
    auto* boxes = new QGridLayout;
    Defs_FibFull_Cb = Check(page, "Defs_FibFull_Cb", "סרגל פיבונאצ'י מורחב (כל הרמות)");
    Defs_FibLog_Cb = Check(page, "Defs_FibLog_Cb", "התאמת פיבונאצ'י בסקאלה לוגריתמית");
    Defs_DblBol_Cb = Check(page, "Defs_DblBol_Cb", "רצועה כפולה");
    Defs_KvtTrendIndex_Cb = Check(page, "Defs_KvtTrendIndex_Cb", "פתח תמיד עם מדד עוצמת המגמה");
    boxes->addWidget(Defs_FibFull_Cb, 0, 0);
    boxes->addWidget(Defs_FibLog_Cb, 0, 1);
    boxes->addWidget(Defs_DblBol_Cb, 1, 0);
    boxes->addWidget(Defs_KvtTrendIndex_Cb, 1, 1);
    column->addLayout(boxes);
    column->addWidget(BuildIndicatorGroup(page, "על הגרף", true));
    column->addWidget(BuildIndicatorGroup(page, "מתנדים (בתחתית הגרף)", false));
    column->addStretch(1);
    // Edits 27 and 28 are the two of the "Safe Zone" line. The on-chart group creates them, so
    // their hints can be set only after it is built.
    for (const int v : {27, 28})
        GraphValues[static_cast<std::size_t>(v)]->setToolTip(v == 27 ? "Number of Days to Sum" : "Number of Dn/Pn");
    return page;
}

// Keeps the colour itself in swatchColor_ and shows it through the style sheet. Changing the
// colour only through here keeps the two equal, and there is no need to read a colour back from
// the style text.
void TDefsForm::SetSwatch(TColor color) {
    swatchColor_ = color;
    const QColor c = ToQColor(color);
    // Framed as the swatch it is; with the focus, in the highlight's colour.
    Defs_TableTextColor->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid black; }"
                       "QPushButton:focus { border: 2px solid palette(highlight); }")
            .arg(c.name()));
}

// Runs on every left press, not just the first, so a click into a half-typed period empties it as
// well. An edit that is pressed and then left alone stays empty, and GraphControls reports an
// empty string for it.
void TDefsForm::PeriodEditClick(QLineEdit* edit) { edit->clear(); }

// ---- The "DefsGraph.Dat" controls ----

DefsGraphControls TDefsForm::GraphControls() const {
    // Takes a snapshot of what the controls show now, with no checks: the periods and spreads are
    // the raw text, and turning them into numbers is left to the caller. A combo with nothing
    // chosen gives -1. The loop bounds must match both the arrays of DefsGraphControls and the
    // number of controls that the page builders create.
    DefsGraphControls c;
    for (std::size_t i = 0; i < 5; ++i) c.Combos[i] = GraphCombos[i]->currentIndex();
    for (std::size_t i = 0; i < 3; ++i) c.Checks[i] = GraphChecks[i]->isChecked() ? 1 : 0;
    for (std::size_t i = 0; i < 27; ++i) c.Switches[i] = GraphSwitches[i]->isChecked() ? 1 : 0;
    c.IchiColor = IchiColor->currentIndex();
    for (std::size_t i = 0; i < 29; ++i) c.Values[i] = GraphValues[i]->text().toStdString();
    for (std::size_t i = 0; i < 3; ++i) c.Alligator[i] = GraphAlligator[i]->text().toStdString();
    c.DownSpread = Defs_DownSpread_Edit->text().toStdString();
    c.UpSpread = Defs_UpSpread_Edit->text().toStdString();
    return c;
}

// The reverse of GraphControls, field by field, so a new field has to be added in both. Any value
// other than 0 checks a box, and reading it back gives 1: a 2 does not survive the round trip. A
// combo index past the last item leaves that combo with no choice.
void TDefsForm::SetGraphControls(const DefsGraphControls& c) {
    for (std::size_t i = 0; i < 5; ++i) GraphCombos[i]->setCurrentIndex(c.Combos[i]);
    for (std::size_t i = 0; i < 3; ++i) GraphChecks[i]->setChecked(c.Checks[i] != 0);
    for (std::size_t i = 0; i < 27; ++i) GraphSwitches[i]->setChecked(c.Switches[i] != 0);
    IchiColor->setCurrentIndex(c.IchiColor);
    // Setting the text from code is no mouse press, so the hooks that empty the period edits don't
    // run here.
    for (std::size_t i = 0; i < 29; ++i) GraphValues[i]->setText(QString::fromStdString(c.Values[i]));
    for (std::size_t i = 0; i < 3; ++i) GraphAlligator[i]->setText(QString::fromStdString(c.Alligator[i]));
    Defs_DownSpread_Edit->setText(QString::fromStdString(c.DownSpread));
    Defs_UpSpread_Edit->setText(QString::fromStdString(c.UpSpread));
}

}  // namespace kvt
