// The controls of the comparison window's three tabs and their wiring.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "chart/chart_image_view.h"
#include "comparison/comperator_form.h"
#include "comparison/returns_table.h"
#include "comparison/security_picker.h"
#include "platform/ui/arrow_steps.h"
#include "platform/ui/click_label.h"
#include "platform/ui/combo_return.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {

// The form passed as owner is the connection's context, so the link ends with the form and fn
// cannot run on a form already destroyed. The lambda takes no argument, which drops the checked
// flag that clicked carries, and fn is copied into it.
template <class Fn>
void OnClick(QPushButton* b, QObject* owner, Fn fn) {
    QObject::connect(b, &QPushButton::clicked, owner, [fn] { RunHandler(fn); });
}

// The parent owns the button, so callers keep the pointer without deleting it. A null hint leaves
// the button without a tooltip. Nothing is connected here: each Build method wires its buttons at
// its end.
QPushButton* Button(QWidget* parent, const char* caption, const char* hint = nullptr) {
    auto* b = new QPushButton(Q(caption), parent);
    if (hint) b->setToolTip(Q(hint));
    // A crowded row squeezes the combo boxes, never a button's caption.
    b->setMinimumWidth(b->sizeHint().width());
    return b;
}

// A key typed in the fund name list jumps to the first name starting with it.
class LetterKeyFilter : public QObject {
public:
    // The parent handed to QObject owns the filter. installEventFilter keeps a pointer and takes
    // no ownership, so without a parent nothing would delete the filter.
    LetterKeyFilter(QObject* parent, std::function<void(const std::string&)> fn) : QObject(parent), fn_(std::move(fn)) {}

protected:
    // Takes key presses away from the watched list when they carry one printable character, so the
    // list's own keyboard search does not move the selection as well. Arrows, Return and Ctrl
    // combinations carry no text or a control character, fail the test and reach the list as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1 && text[0].isPrint()) {
                // The key is passed on as UTF-8, where a Hebrew letter takes two bytes. That is
                // why the handler takes a string and not a char.
                const std::string key = text.toStdString();
                RunHandler([this, key] { fn_(key); });
                // Returning true ends the event whether or not a name was found, so an unmatched
                // letter does nothing more in the list.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const std::string&)> fn_;
};

// The exposure combos widen while their list is open and narrow to their code after.
class ExposureCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // May stay empty, in which case the box opens like a plain combo. The class wraps the call in
    // RunHandler itself, so the function assigned here needs no wrapping.
    std::function<void()> OnDropDown;
    void showPopup() override {
        // The hook comes before the base class opens the list, so that a width it sets is already
        // in force when the list is placed and sized.
        if (OnDropDown) RunHandler(OnDropDown);
        QComboBox::showPopup();
    }
};

// A box searched by typing whose Enter runs its add button.
QComboBox* SearchCombo(QWidget* parent, std::function<void()> add) {
    // The box is made editable before MakeSearchBox gets it, because a QComboBox has a line edit
    // and a completer only while it is editable. The add function is moved on to MakeSearchBox;
    // the "+" button beside the box is wired separately to the same handler.
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setMinimumWidth(120);
    combo->setMaxVisibleItems(20);
    MakeSearchBox(combo, std::move(add));
    return combo;
}

// Whether the text is an entry the box's completer list highlights: the list writes
// the entry the arrows (or a press of the mouse) move to into the box's text, which
// chooses nothing yet; Return or a click on the list does.
bool HighlightedInCompleterList(const QComboBox* box, const QString& text) {
    // A box without a completer, or one whose list is closed, gives false, so its text counts as
    // typed by the user.
    const QCompleter* completer = box->completer();
    const QAbstractItemView* list = completer ? completer->popup() : nullptr;
    if (!list || !list->isVisible() || !list->selectionModel()) return false;
    // Read from the selection: the list selects an entry before it makes it current.
    const QModelIndexList highlighted = list->selectionModel()->selectedIndexes();
    // Entries are compared through the completer's own role, the one it takes its completions
    // from. With nothing selected the range is empty and the answer is false.
    return std::any_of(highlighted.begin(), highlighted.end(), [&](const QModelIndex& entry) {
        return entry.data(completer->completionRole()).toString() == text;
    });
}

}  // namespace

// Built from the outside in: picker column, command rows, image, then the slot panel that is a
// child of the image. Signals of the command controls are connected last. Handlers read members
// such as PopupMenu2 when they run, so the menu has to exist by the first right click, not by this
// call.
void TComperatorForm::BuildChartTab() {
    auto* outer = new QHBoxLayout(TabSheet1);
    outer->setContentsMargins(2, 2, 2, 2);
    Panel2 = new QWidget(TabSheet1);
    // The picker keeps its 190 pixels while the right side, added with stretch 1, takes what a
    // wider window gives.
    Panel2->setFixedWidth(190);
    BuildPicker(Panel2, true);
    outer->addWidget(Panel2);

    auto* right = new QVBoxLayout;
    outer->addLayout(right, 1);
    auto* row1 = new FlowLayout;
    GraphTimeRange_Combo = new QComboBox(TabSheet1);
    for (const char* item : {"יום מסחר קודם", "שבוע אחרון", "שבועיים אחרונים", "חודש אחרון", "שלושה חודשים",
                             "שישה חודשים", "שנה אחרונה", "שנתיים", "שלוש שנים", "חמש שנים", "20 שנים",
                             "\r\r***\n", "מתחילת החודש הנוכחי", "מתחילת השנה הנוכחית"})
        GraphTimeRange_Combo->addItem(Q(item));
    GraphTimeRange_Combo->setToolTip(Q("טווח זמן"));
    GraphDWM_Combo = new QComboBox(TabSheet1);
    GraphDWM_Combo->addItems({Q("יומי"), Q("שבועי"), Q("חודשי")});
    GraphFromDate = new DateEdit(TabSheet1);
    GraphUntilDate = new DateEdit(TabSheet1);
    GraphDrawBut = Button(TabSheet1, "גרף");
    GraphClearBut = Button(TabSheet1, "איפוס");
    BondsTsoaCb = new QCheckBox(Q("תשואות אג\"ח"), TabSheet1);
    BondsTsoaCb->setToolTip(Q("הצגת גרף נתוני אגח במונחי תשואות ולא שערים"));
    for (QWidget* w : std::initializer_list<QWidget*>{GraphTimeRange_Combo, GraphDWM_Combo, GraphFromDate,
                                                       GraphUntilDate, GraphDrawBut, GraphClearBut, BondsTsoaCb})
        row1->addWidget(w);
    right->addLayout(row1);

    auto* row2 = new FlowLayout;
    GSymbolComboBox = SearchCombo(TabSheet1, [this] { AddGSymbolButClick(); });
    AddGSymbolBut = Button(TabSheet1, "+");
    GNameComboBox = SearchCombo(TabSheet1, [this] { AddGNameButClick(); });
    // Names need more room than symbols, so this raises the minimum of 120 that SearchCombo sets.
    GNameComboBox->setMinimumWidth(180);
    AddGNameBut = Button(TabSheet1, "+");
    PrintGraphBut = Button(TabSheet1, "הדפסה", "הדפסת הגרף");
    SaveGraphBut = Button(TabSheet1, "שמירה", "שמור לקובץ");
    SaveToClipboardBut = Button(TabSheet1, "העתקה", "העתק הגרף לזיכרון");
    ToolsCharCombo = new QComboBox(TabSheet1);
    for (const char* c : {"A", "B", "C", "D", "E", "F"}) ToolsCharCombo->addItem(Q(c));
    ToolsShowBut = Button(TabSheet1, "סימונים");
    ToolsDelBut = Button(TabSheet1, "מחיקת סימונים");
    UpDownMikra = Button(TabSheet1, "UP");
    // The security boxes on one row, the picture and marking commands on the next;
    // each row goes on to a further line rather than widen the window.
    for (QWidget* w : std::initializer_list<QWidget*>{GSymbolComboBox, AddGSymbolBut, GNameComboBox, AddGNameBut})
        row2->addWidget(w);
    right->addLayout(row2);
    auto* row3 = new FlowLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{PrintGraphBut, SaveGraphBut, SaveToClipboardBut, ToolsCharCombo,
                                                       ToolsShowBut, ToolsDelBut, UpDownMikra})
        row3->addWidget(w);
    right->addLayout(row3);

    GrImage = new ChartImageView(TabSheet1);
    GrImage->setMinimumSize(300, 200);
    GrImage->NewPicture(620, 560);
    // Reports a press of whichever button, with its place. The point is copied out first because
    // the event belongs to Qt and lives no longer than this call.
    GrImage->OnMouseDown = [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        RunHandler([this, p] { GrImageMouseDown(p.x(), p.y()); });
    };
    // Only the left button's release counts as a click. GrImageClick is given no position, so it
    // has to rely on what the press before it left behind.
    GrImage->OnMouseUp = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton) RunHandler([this] { GrImageClick(); });
    };
    right->addWidget(GrImage, 1);

    // The slot panel lies over the image's left top corner (or lower, "UP"/"DN"),
    // where the curves run: its own ground keeps them out of its names and figures.
    Panel4 = new QWidget(GrImage);
    Panel4->setAutoFillBackground(true);
    // Fixes the order of check box, change and price from left to right. In a right-to-left window
    // the grid would otherwise be mirrored.
    Panel4->setLayoutDirection(Qt::LeftToRight);
    auto* grid = new QGridLayout(Panel4);
    grid->setContentsMargins(2, 2, 2, 2);
    // The panel takes the size of what it shows, whenever a name or a figure
    // changes: a figure set after the slots were filled is never cut.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setVerticalSpacing(0);
    // Slots count from 1, and the arrays have one element more than there are slots, so element 0
    // stays null. Slot n stands in grid row n - 1: slot 1 in row 0.
    for (int n = 1; n <= kComparisonSlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        ChartCB[s] = new QCheckBox(Panel4);
        ChartCB[s]->setChecked(true);
        // The palette is a copy, so it has to be set back on the box to take effect. It gives the
        // slot's name the colour SlotColor returns for its number; the font below follows the same
        // copy, change and set pattern.
        QPalette p = ChartCB[s]->palette();
        p.setColor(QPalette::WindowText, ToQColor(SlotColor(n, 0)));
        ChartCB[s]->setPalette(p);
        QFont bold = ChartCB[s]->font();
        bold.setBold(true);
        ChartCB[s]->setFont(bold);
        ChangeLabel[s] = new ClickLabel(Panel4);
        PriceLabel[s] = new ClickLabel(Panel4);
        grid->addWidget(ChartCB[s], n - 1, 0);
        grid->addWidget(ChangeLabel[s], n - 1, 1);
        grid->addWidget(PriceLabel[s], n - 1, 2);
        // clicked comes from the user and not from setChecked, so code can tick or clear slots
        // without a redraw for each one.
        connect(ChartCB[s], &QCheckBox::clicked, this, [this] { RunHandler([this] { GraphDrawButClick(); }); });
        // Shared by the two labels of a slot, with n captured by value so that each row keeps its
        // own number. SlotMouseDown gets the slot before the menu opens, so the menu appears with
        // the pressed slot already reported. A left press stops after that.
        const auto down = [this, n](Qt::MouseButton button) {
            RunHandler([this, n] { SlotMouseDown(n); });
            if (button == Qt::RightButton) PopupMenu2->popup(QCursor::pos());
        };
        ChangeLabel[s]->OnMouseDown = down;
        PriceLabel[s]->OnMouseDown = down;
        // A QCheckBox lacks the OnMouseDown hook of the labels, and its pressed signal ignores the
        // right button. With this policy Qt sends customContextMenuRequested instead, which
        // repeats the labels' right-click steps.
        ChartCB[s]->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(ChartCB[s], &QCheckBox::customContextMenuRequested, this, [this, n](const QPoint&) {
            RunHandler([this, n] { SlotMouseDown(n); });
            PopupMenu2->popup(QCursor::pos());
        });
        // pressed comes before clicked. One left click on slot 3 thus runs SlotMouseDown(3) on the
        // way down and GraphDrawButClick on release, when the tick has already changed.
        connect(ChartCB[s], &QCheckBox::pressed, this, [this, n] { RunHandler([this, n] { SlotMouseDown(n); }); });
    }
    // Sets the panel's starting height over the image. PlaceSlotPanel follows, and both come after
    // the slot controls exist.
    Panel4->move(0, 74);
    PlaceSlotPanel();

    OnClick(GraphDrawBut, this, [this] { GraphDrawButClick(); });
    OnClick(GraphClearBut, this, [this] { GraphClearButClick(); });
    OnClick(PrintGraphBut, this, [this] { PrintItClick(); });
    OnClick(SaveGraphBut, this, [this] { SaveasClick(); });
    OnClick(SaveToClipboardBut, this, [this] { SaveToClipboardButClick(); });
    OnClick(ToolsShowBut, this, [this] { ToolsShowButClick(); });
    OnClick(ToolsDelBut, this, [this] { ToolsDelButClick(); });
    OnClick(UpDownMikra, this, [this] { UpDownMikraClick(); });
    OnClick(AddGSymbolBut, this, [this] { AddGSymbolButClick(); });
    OnClick(AddGNameBut, this, [this] { AddGNameButClick(); });
    // The bond yield switch changes what is plotted, so it redraws at once without waiting for the
    // draw button.
    connect(BondsTsoaCb, &QCheckBox::clicked, this, [this] { RunHandler([this] { GraphDrawButClick(); }); });
    // activated reports a choice by the user, even of the entry already shown, and not an index
    // set from code. Filling the combo or restoring its index therefore does not run the handler.
    connect(GraphTimeRange_Combo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { RunHandler([this] { GraphTimeRange_ComboClick(); }); });
    connect(GraphDWM_Combo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { RunHandler([this] { GraphDWM_ComboChange(); }); });
    // editingFinished comes on Return or when the field loses focus, so a date typed digit by
    // digit does not redraw at each digit. Leaving the field redraws too.
    for (QDateTimeEdit* e : {GraphFromDate, GraphUntilDate})
        connect(e, &QDateTimeEdit::editingFinished, this, [this] { RunHandler([this] { GraphDrawButClick(); }); });
}

// Builds the picker for either tab and stores its controls in that tab's members: GGroupButtons,
// GroupSelectCombo and CheckListBox1 for the chart, LGroupButtons, ListSelectCombo and
// CheckListBox2 for the table. Call it once for each, with a parent that has no layout yet; a
// second call would overwrite the pointers.
void TComperatorForm::BuildPicker(QWidget* parent, bool chart) {
    auto* v = new QVBoxLayout(parent);
    v->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QGridLayout;
    // One picker button with its caption for either tab. A null caption leaves the button out of
    // that tab.
    struct Kind {
        std::uint8_t kind;
        const char* chartCaption;
        const char* tableCaption;
    };
    // Nine rows have a chart caption and seven a table caption, which matches the sizes of
    // GGroupButtons and LGroupButtons. A row added here needs a larger array for each tab that
    // shows it.
    static const Kind kChart[] = {{kPickGeneral, "הכל", "הכל"},          {kPickShares, "מניות", "מניות"},
                                  {kPickBonds, "אג\"ח", "אג\"ח"},        {kPickForeignSectors, "חו\"ל", "חו\"ל"},
                                  {kPickFundTypes, "קרנות", "קרנות"},    {kPickIndexFunds, "קרנות מדד", "קרנות מד"},
                                  {kPickPortfolios, "תיקים", "תיקים"},   {kPickIntraday, "תוך יומי", nullptr},
                                  {kPickSynthetic, "סינטטי", nullptr}};
    int i = 0, placed = 0;
    for (const Kind& k : kChart) {
        const char* caption = chart ? k.chartCaption : k.tableCaption;
        if (!caption) continue;
        auto* b = new TTransparentButton(parent);
        b->SetCaption(Q(caption));
        b->setMinimumSize(56, 22);
        // The kind and the tab number are copied for the lambda, so a later click passes this
        // button's own pair to PickGroup: tab 1 for the chart, 2 for the table.
        const std::uint8_t kind = k.kind;
        const std::uint8_t tab = chart ? 1 : 2;
        b->OnClick = [this, tab, kind] { RunHandler([this, tab, kind] { PickGroup(tab, kind); }); };
        if (chart) {
            // Chart buttons are stored in the order of the table above, which is the order of
            // kinds noted at the member.
            GGroupButtons[static_cast<std::size_t>(i)] = b;
            // The intraday group starts out disabled. Its click is wired already, so enabling the
            // button is enough to bring it into use.
            if (kind == kPickIntraday) b->setEnabled(false);
        } else {
            // The table's buttons in the order 1, 2, 3, 4, 5, 6, 51.
            const std::size_t slot = kind == kPickIndexFunds ? 6 : kind == kPickPortfolios ? 5 : kind - 1;
            // Kinds 1 to 5 go to slots 0 to 4, kind 6 to slot 5 and kind 51 to slot 6. Index funds
            // need their own case because 51 - 1 would lie far outside the array. The slot is not
            // the place on screen, where index funds come before portfolios.
            LGroupButtons[slot] = b;
        }
        // Three buttons to a row: the seventh, with placed at 6, goes to row 2, column 0. A
        // skipped kind does not advance the count, so it leaves no gap.
        buttons->addWidget(b, placed / 3, placed % 3);
        ++placed;
        ++i;
    }
    v->addLayout(buttons);
    auto* combo = new QComboBox(parent);
    combo->setMaxVisibleItems(25);
    auto* list = new QListWidget(parent);
    // Items sort themselves as they are inserted, so a row number may no longer fit after an
    // addition. Look rows up at the time of use.
    list->setSortingEnabled(true);
    v->addWidget(combo);
    v->addWidget(list, 1);
    if (chart) {
        GroupSelectCombo = combo;
        CheckListBox1 = list;
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { RunHandler([this] { GroupSelectComboClick(); }); });
        // itemChanged covers changes made by code as well as by the user. Code that ticks items
        // already in the list runs the handler for each one unless it blocks the list's signals.
        // The row is looked up from the item inside the handler because the list is sorted.
        connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            RunHandler([this, item] { CheckListBox1ClickCheck(CheckListBox1->row(item)); });
        });
    } else {
        ListSelectCombo = combo;
        CheckListBox2 = list;
        auto* row = new QHBoxLayout;
        // These two buttons belong to the table's picker; the chart's picker has none.
        Add_All_But = Button(parent, "בחר הכל");
        Remove_All_But = Button(parent, "בטל הכל");
        row->addWidget(Add_All_But);
        row->addWidget(Remove_All_But);
        v->addLayout(row);
        OnClick(Add_All_But, this, [this] { Add_All_ButClick(); });
        OnClick(Remove_All_But, this, [this] { Remove_All_ButClick(); });
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { RunHandler([this] { ListSelectComboClick(); }); });
        // As in the chart's list, a tick set from code arrives here as well.
        connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            RunHandler([this, item] { CheckListBox2ClickCheck(CheckListBox2->row(item)); });
        });
    }
}

// Builds the picker column, two command rows, the grid and the legend under it. The delicate part
// is the name box, where typing, arrow keys, the completer's list and Return all change the text
// but must add a security once per choice.
void TComperatorForm::BuildReturnsTab() {
    auto* outer = new QHBoxLayout(TabSheet2);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* panel5 = new QWidget(TabSheet2);
    panel5->setFixedWidth(190);
    BuildPicker(panel5, false);
    outer->addWidget(panel5);
    auto* right = new QVBoxLayout;
    outer->addLayout(right, 1);

    auto* row1 = new FlowLayout;
    // This list lacks the chart's three-year and 20-year entries, so an index does not carry over
    // between the two combos: index 8 is five years here and three years on the chart. Handlers
    // must read each by its own list.
    ListTimeCombo = new QComboBox(TabSheet2);
    for (const char* item : {"יום מסחר קודם", "שבוע אחרון", "שבועיים אחרונים", "חודש אחרון",
                             "שלושה חודשים - 90 יום", "שישה חודשים - 180 יום", "שנה אחרונה - 365 יום", "שנתיים",
                             "חמש שנים", "\r\r***\n", "מתחילת החודש הנוכחי", "מתחילת השנה הנוכחית"})
        ListTimeCombo->addItem(Q(item));
    ListTimeCombo->setToolTip(Q("טווח זמן"));
    ListFromLabel = new QLabel(Q("התחלה"), TabSheet2);
    ListFromDate = new DateEdit(TabSheet2);
    ListUntilLabel = new QLabel(Q("סיום"), TabSheet2);
    ListUntilDate = new DateEdit(TabSheet2);
    ListCalcBut = Button(TabSheet2, "חישוב");
    ListDelBut = Button(TabSheet2, "נקה");
    ExclExport = Button(TabSheet2, "אקסל");
    UpdateBut = Button(TabSheet2, "עדכן נתונים");
    LastUpdateLabel = new QLabel(TabSheet2);
    for (QWidget* w : std::initializer_list<QWidget*>{ListTimeCombo, ListFromLabel, ListFromDate, ListUntilLabel,
                                                       ListUntilDate, ListCalcBut, ListDelBut, ExclExport, UpdateBut,
                                                       LastUpdateLabel})
        row1->addWidget(w);
    right->addLayout(row1);

    auto* row2 = new FlowLayout;
    LSymbolComboBox = SearchCombo(TabSheet2, [this] { AddLSymbolButClick(); });
    AddLSymbolBut = Button(TabSheet2, "+");
    // A name typed in full adds its security at once (below): the Return (or the
    // click on the completer's list) that ends that typing adds it no second time.
    auto addedAsTyped = std::make_shared<QString>();
    // Shared by Return and by the completer's list. The lambda is copied into both places, and the
    // shared pointer lets the copies and the text handler below see one mark.
    const auto addChosen = [this, addedAsTyped] {
        // The mark is cleared as it is read, so it holds back one add. After "ABC" was added as
        // typed, the first Return finds "ABC" and does nothing; a second Return finds an empty
        // mark and adds. An empty box equals an empty mark, so Return there adds nothing.
        if (std::exchange(*addedAsTyped, QString()) == LNameComboBox->currentText()) return;
        AddLNameButClick();
    };
    LNameComboBox = SearchCombo(TabSheet2, addChosen);
    LNameComboBox->setMinimumWidth(180);
    AddLNameBut = Button(TabSheet2, "+");
    TsoaMirkaCb = new QCheckBox(Q("הצג מקרא לטורים בטבלת התשואות"), TabSheet2);
    EndLastMonthCb = new QCheckBox(Q("הצג גם תשואות לסוף חודש קודם"), TabSheet2);
    for (QWidget* w : std::initializer_list<QWidget*>{LSymbolComboBox, AddLSymbolBut, LNameComboBox, AddLNameBut,
                                                       TsoaMirkaCb, EndLastMonthCb})
        row2->addWidget(w);
    right->addLayout(row2);

    TsoaList = new StringGrid(TabSheet2);
    TsoaList->SetColCount(kReturnsColumns);
    // One title row and one blank row, the grid's state before anything has been calculated.
    TsoaList->SetRowCount(2);
    TsoaList->SetFixedRows(1);
    TsoaList->SetFixedCols(1);
    // Zero width hides the code column while its cells remain, so a row can still be tied to its
    // security after a sort.
    TsoaList->SetColWidths(kReturnsCodeColumn, 0);
    TsoaList->SetSortOnTitleClick(true);
    TsoaList->SetRowSelect(true);
    // PickOutsideGroup2 is read at each call, so a change of group needs no new wiring, just a
    // repaint of the grid.
    TsoaList->OnGetAlignment = [this](int, int, Qt::Alignment& a) {
        a = (PickOutsideGroup2 == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    };
    TsoaList->OnClickCell = [this](int c, int r) { RunHandler([this, c, r] { TsoaListClickCell(c, r); }); };
    // The right-clicked row goes through the same handler as a left click before the menu opens,
    // so the menu is not left with the row clicked earlier.
    TsoaList->OnRightClickCell = [this](int c, int r) {
        RunHandler([this, c, r] { TsoaListClickCell(c, r); });
        PopupMenu2->popup(QCursor::pos());
    };
    // The cell is not passed on: Pu_ChartClick takes no argument and depends on the item that was
    // current before it.
    TsoaList->OnDblClickCell = [this](int, int) { RunHandler([this] { Pu_ChartClick(); }); };
    right->addWidget(TsoaList, 1);
    TsiaMikraMemo = new QPlainTextEdit(TabSheet2);
    TsiaMikraMemo->setReadOnly(true);
    TsiaMikraMemo->setMaximumHeight(80);
    // A hidden widget takes no room in the layout, so the grid has the full height until the
    // legend is shown.
    TsiaMikraMemo->hide();
    right->addWidget(TsiaMikraMemo);

    OnClick(ListCalcBut, this, [this] { ListCalcButClick(); });
    OnClick(ListDelBut, this, [this] { ListDelButClick(); });
    OnClick(ExclExport, this, [this] { ExclExportClick(); });
    OnClick(UpdateBut, this, [this] { UpdateButClick(); });
    OnClick(AddLSymbolBut, this, [this] { AddLSymbolButClick(); });
    OnClick(AddLNameBut, this, [this] { AddLNameButClick(); });
    connect(ListTimeCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { RunHandler([this] { ListTimeComboClick(); }); });
    // Both boxes run the same handler, despite its name, so a change there affects the month-end
    // option too.
    for (QCheckBox* cb : {TsoaMirkaCb, EndLastMonthCb})
        connect(cb, &QCheckBox::clicked, this, [this] { RunHandler([this] { TsoaMirkaCbClick(); }); });
    // A name typed in full adds its security at once; a name the completer's list
    // writes in as it is walked does not, until it is chosen there.
    // The arrows stepping through the closed box add nothing either; Return adds the
    // entry they stopped on.
    StepWithoutChoosing(LNameComboBox, LNameStepping);
    // Runs at each change of the text, including changes from code, so setting the box to a listed
    // name can add that security unless signals are blocked or LNameStepping is set. Typing "AB"
    // when the box lists "ABC" finds no exact entry and adds nothing; the final "C" adds.
    connect(LNameComboBox, &QComboBox::currentTextChanged, this, [this, addedAsTyped](const QString& text) {
        // Cleared before the tests, so a mark from an earlier add cannot hold back Return once the
        // text has changed.
        addedAsTyped->clear();
        if (LNameStepping != 0 || LNameComboBox->findText(text, Qt::MatchExactly) < 0 ||
            HighlightedInCompleterList(LNameComboBox, text))
            return;
        *addedAsTyped = text;
        RunHandler([this] { AddLNameButClick(); });
    });
    // Connected after SearchCombo has set up the box, because the link is to the completer in
    // place now. One installed later would have to be connected again.
    if (QCompleter* completer = LNameComboBox->completer())
        connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
                [addChosen] { RunHandler(addChosen); });
}

void TComperatorForm::BuildFundsTab() {
    auto* v = new QVBoxLayout(TabSheet3);
    v->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    v->addLayout(top);

    auto* groups = new QGridLayout;
    // Makes one labelled selector in the given row and returns it for its member. The lambda
    // captures locals by reference, so it must not outlive this method. A null label leaves the
    // first column blank.
    const auto selector = [&](int row, const char* label) {
        auto* combo = new QComboBox(TabSheet3);
        combo->setMinimumWidth(170);
        combo->setMaxVisibleItems(25);
        if (label) groups->addWidget(new QLabel(Q(label), TabSheet3), row, 0);
        groups->addWidget(combo, row, 1);
        return combo;
    };
    groups->addWidget(new QLabel(Q("השוואה לפי קבוצות"), TabSheet3), 0, 0, 1, 2);
    MenKeren_Select = selector(1, "מנהל קרן");
    MainSug_Select = selector(2, "מדיניות השקעה");
    TopSug_Select = selector(3, "סוג ראשי");
    TatTopSug_Select = selector(4, "סוג משני");
    FundsShowBut = Button(TabSheet3, "הצג");
    groups->addWidget(FundsShowBut, 5, 1);
    top->addLayout(groups);

    auto* specific = new QGridLayout;
    specific->addWidget(new QLabel(Q("השוואה על ידי בחירת קרנות ספציפיות"), TabSheet3), 0, 0, 1, 3);
    FundsNameGroupSelector = new QComboBox(TabSheet3);
    specific->addWidget(FundsNameGroupSelector, 1, 0);
    FundsNameSelector = new QListWidget(TabSheet3);
    FundsNameSelector->setToolTip(Q("דאבל-קליק להוספת הקרן"));
    FundsNameSelector->setMaximumHeight(120);
    // The list spans rows 2 to 4 beside the three buttons in column 1. The list of chosen funds
    // starts a row higher, level with the group selector, and spans four rows.
    specific->addWidget(FundsNameSelector, 2, 0, 3, 1);
    AddFundBut = Button(TabSheet3, ">>>");
    specific->addWidget(AddFundBut, 2, 1);
    SpecFundClearBut = Button(TabSheet3, "אפס");
    specific->addWidget(SpecFundClearBut, 3, 1);
    SpecFundShowBut = Button(TabSheet3, "הצג");
    specific->addWidget(SpecFundShowBut, 4, 1);
    FundsNameSelected = new QListWidget(TabSheet3);
    FundsNameSelected->setMaximumHeight(120);
    specific->addWidget(FundsNameSelected, 1, 2, 4, 1);
    top->addLayout(specific);

    auto* side = new QVBoxLayout;
    AdvancedSearchCB = new QCheckBox(Q("סינון"), TabSheet3);
    MikraCB = new QCheckBox(Q("מקרא"), TabSheet3);
    ExclBut = Button(TabSheet3, "אקסל");
    BitBtn3 = Button(TabSheet3, "מערכת השוואות חדשה");
    NumOfFundsLabel = new QLabel(TabSheet3);
    for (QWidget* w : std::initializer_list<QWidget*>{AdvancedSearchCB, MikraCB, ExclBut, BitBtn3, NumOfFundsLabel})
        side->addWidget(w);
    // The stretch takes the spare height, which keeps the boxes and buttons together at the top.
    side->addStretch();
    top->addLayout(side);

    FilterPanel = new QWidget(TabSheet3);
    auto* filters = new QGridLayout(FilterPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    // Both lists hold seven grades, and each text begins with its code, which is what remains
    // readable when the box is narrow.
    static const char* kStocks[] = {"0 - ללא חשיפה", "1 - עד 10%",  "2 - עד 30%",    "3 - עד 50%",
                                    "4 - עד 120%",   "5 - עד 200%", "6 - ללא הגבלה"};
    static const char* kForex[] = {"0 - ללא חשיפה", "A - עד 10%",  "B - עד 30%",    "C - עד 50%",
                                   "D - עד 120%",   "E - עד 200%", "F - ללא הגבלה"};
    static const char* kComboLabels[] = {"חשיפה למניות מ", "עד", "חשיפה למט\"ח מ", "עד"};
    // Boxes 0 and 1 are the lower and upper stock exposure, 2 and 3 the same for foreign currency.
    // The labels are indexed by the same number, so another box needs another label.
    for (int i = 0; i < kFundExposureCombos; ++i) {
        auto* combo = new ExposureCombo(FilterPanel);
        // The two arrays must keep the same length: the conditional then stays an array that the
        // loop can walk. With different lengths it would decay to a pointer and not compile.
        for (const char* item : (i < 2 ? kStocks : kForex)) combo->addItem(Q(item));
        combo->setToolTip(Q(i < 2 ? "דרגת החשיפה למניות המוגדרת בקרן" : "דרגת החשיפה למט\"ח המוגדרת בקרן"));
        // Just wide enough for the leading code. ExposureComboDropDown is hooked below to run
        // before the list opens.
        combo->setFixedWidth(34);
        ExposureCombos[static_cast<std::size_t>(i)] = combo;
        combo->OnDropDown = [this, combo] { ExposureComboDropDown(combo); };
        // Label and box share row 0 as pairs of columns: box 3 has its label in column 6 and
        // itself in column 7.
        filters->addWidget(new QLabel(Q(kComboLabels[i]), FilterPanel), 0, 2 * i);
        filters->addWidget(combo, 0, 2 * i + 1);
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                [this, combo](int) { RunHandler([this, combo] { ExposureComboChange(combo); }); });
    }
    // A label's position is also the index of its edit in FilterEdits, so the order here has to
    // agree with the code that reads and writes the filter values. Most are from and to pairs;
    // entries 10 to 12 are upper limits alone.
    static const char* kEditLabels[] = {
        "%לא צמוד מ", "עד", "%המרה מ", "עד", "%מניות מ",  "עד",       "%מט\"ח מ",   "עד",
        "%מדד מ",     "עד", "הוספה עד", "רכישה עד", "ניהול עד", "נכסים מ", "עד",       "ס.תקן מ",
        "עד",         "בטא מ", "עד",    "שארפ1ש מ",  "עד",       "שארפ3ש מ", "עד"};
    static const char* kEditHints[] = {"", "", "", "", "", "", "", "", "", "", "דמי הוספה באחוזים",
                                       "דמי רכישה באחוזים", "דמי הניהול השנתיים באחוזים",
                                       "היקף נכסי הקרן במיליוני שקלים", "היקף נכסי הקרן במיליוני שקלים"};
    for (int i = 0; i < kFundFilterCount - kFundExposureCombos; ++i) {
        auto* edit = new QLineEdit(FilterPanel);
        edit->setFixedWidth(48);
        // There are fewer hints than edits, so the index is tested before the hint is read. Edits
        // from 15 on have no entry.
        if (i < static_cast<int>(std::size(kEditHints)) && *kEditHints[i]) edit->setToolTip(Q(kEditHints[i]));
        FilterEdits[static_cast<std::size_t>(i)] = edit;
        // Eight edits to a row, starting under the exposure boxes. Edit 10 goes to row 2 with its
        // label in column 4 and the field in column 5.
        const int row = 1 + i / 8, col = (i % 8) * 2;
        filters->addWidget(new QLabel(Q(kEditLabels[i]), FilterPanel), row, col);
        filters->addWidget(edit, row, col + 1);
    }
    FilterPanel->hide();
    v->addWidget(FilterPanel);
    MikraMemo1 = new QPlainTextEdit(TabSheet3);
    MikraMemo1->setReadOnly(true);
    MikraMemo1->setMaximumHeight(60);
    MikraMemo1->hide();
    v->addWidget(MikraMemo1);

    FundsList = new StringGrid(TabSheet3);
    FundsList->SetColCount(kFundColumns);
    FundsList->SetRowCount(2);
    FundsList->SetFixedRows(1);
    FundsList->SetFixedCols(1);
    FundsList->SetSortOnTitleClick(true);
    FundsList->SetRowSelect(true);
    // Six columns are painted in the button colour over their whole height as dividers, and the
    // early return skips the text colour for them. Elsewhere the colour follows the cell's text,
    // but not in row 0, which holds titles. When FundCellColor returns nothing, the grid's own
    // colour stays.
    FundsList->OnGetCellColor = [this](int c, int r, CellColors& colors) {
        if (c == 5 || c == 11 || c == 15 || c == 22 || c == 25 || c == 28) {
            colors.Background = clBtnFace;
            return;
        }
        if (r > 0) {
            if (const auto color = FundCellColor(c, FundsList->Cells(c, r))) colors.Text = *color;
        }
    };
    // Applies to row 0 as well, so the titles of these two columns are bold too.
    FundsList->OnGetCellFont = [](int c, int, QFont& font) {
        if (c == 0 || c == 32) font.setBold(true);
    };
    FundsList->OnGetAlignment = [](int c, int, Qt::Alignment& a) {
        a = ((c == 23 || c == 24) ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
    };
    FundsList->OnClickCell = [this](int c, int r) { RunHandler([this, c, r] { FundsListClickCell(c, r); }); };
    // Reports the row first and opens the menu after it, as the returns table does. popup returns
    // at once and does not wait for a choice.
    FundsList->OnRightClickCell = [this](int c, int r) {
        RunHandler([this, c, r] { FundsListClickCell(c, r); });
        PopupMenu2->popup(QCursor::pos());
    };
    FundsList->OnDblClickCell = [this](int, int) { RunHandler([this] { Pu_ChartClick(); }); };
    // A sort by a title click is followed by the focus going back to that column.
    connect(FundsList->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The header counts sections without the fixed columns, so their number is added to get
        // the grid's column: with one fixed column, section 3 is column 4.
        LastFundColumn = section + FundsList->FixedCols();
        // The focus move waits for the timer and does not depend on whether this slot or the
        // grid's own sort runs first. Another click restarts the wait with the newer column.
        SortTimer.start();
    });
    v->addWidget(FundsList, 1);

    OnClick(FundsShowBut, this, [this] { FundsShowButClick(); });
    OnClick(SpecFundShowBut, this, [this] { SpecFundShowButClick(); });
    // The ">>>" button and a double click share one handler, which is given no item and has to
    // take it from the list.
    OnClick(AddFundBut, this, [this] { FundsNameSelectorDblClick(); });
    OnClick(SpecFundClearBut, this, [this] { SpecFundClearButClick(); });
    OnClick(ExclBut, this, [this] { ExclButClick(); });
    OnClick(BitBtn3, this, [this] { BitBtn3Click(); });
    // toggled, unlike clicked, also comes when code sets the box, so the handler runs however the
    // tick was changed. Setting a box to the state it already has sends nothing.
    connect(AdvancedSearchCB, &QCheckBox::toggled, this, [this] { RunHandler([this] { AdvancedSearchCBClick(); }); });
    connect(MikraCB, &QCheckBox::toggled, this, [this] { RunHandler([this] { MikraCBClick(); }); });
    // Choosing in any of the four group selectors shows the funds at once, in the same mode 1 as
    // the show button beneath them.
    for (QComboBox* combo : {MenKeren_Select, MainSug_Select, TopSug_Select, TatTopSug_Select})
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { RunHandler([this] { ShowFunds(1); }); });
    connect(FundsNameGroupSelector, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { RunHandler([this] { FundsNameGroupSelectorChange(); }); });
    connect(FundsNameSelector, &QListWidget::itemDoubleClicked, this,
            [this] { RunHandler([this] { FundsNameSelectorDblClick(); }); });
    // The list owns the filter, so the two go together. The function is passed bare because
    // LetterKeyFilter runs it through RunHandler.
    FundsNameSelector->installEventFilter(
        new LetterKeyFilter(FundsNameSelector, [this](const std::string& key) { FundsNameSelectorKeyPress(key); }));
}

}  // namespace kvt

namespace kvt {

// Call this after the Build methods. The pointers are read as they stand now, and a control that
// is still null is skipped silently and stays without a name.
void TComperatorForm::NameCommands() {
    // A new clickable control needs its own line here, spelled like the member; the numbered
    // arrays are named by the loops below.
    const std::pair<QObject*, const char*> named[] = {
        {AddtoChartBut, "AddtoChartBut"},   {GraphDrawBut, "GraphDrawBut"},
        {GraphClearBut, "GraphClearBut"},   {AddGSymbolBut, "AddGSymbolBut"},
        {AddGNameBut, "AddGNameBut"},       {PrintGraphBut, "PrintGraphBut"},
        {SaveGraphBut, "SaveGraphBut"},     {SaveToClipboardBut, "SaveToClipboardBut"},
        {ToolsShowBut, "ToolsShowBut"},     {ToolsDelBut, "ToolsDelBut"},
        {UpDownMikra, "UpDownMikra"},       {BondsTsoaCb, "BondsTsoaCb"},
        {Add_All_But, "Add_All_But"},       {Remove_All_But, "Remove_All_But"},
        {ListCalcBut, "ListCalcBut"},       {ListDelBut, "ListDelBut"},
        {ExclExport, "ExclExport"},         {UpdateBut, "UpdateBut"},
        {AddLSymbolBut, "AddLSymbolBut"},   {AddLNameBut, "AddLNameBut"},
        {TsoaMirkaCb, "TsoaMirkaCb"},       {EndLastMonthCb, "EndLastMonthCb"},
        {FundsShowBut, "FundsShowBut"},     {AddFundBut, "AddFundBut"},
        {SpecFundClearBut, "SpecFundClearBut"}, {SpecFundShowBut, "SpecFundShowBut"},
        {ExclBut, "ExclBut"},               {BitBtn3, "BitBtn3"},
        {AdvancedSearchCB, "AdvancedSearchCB"}, {MikraCB, "MikraCB"},
        {Pu_Chart, "Pu_Chart"},             {Pu_AddWList, "Pu_AddWList"},
        {Pu_DelItem, "Pu_DelItem"},         {Pu_CompList, "Pu_CompList"},
        {Pu_CompChart, "Pu_CompChart"},     {Exl_Export, "Exl_Export"},
    };
    for (const auto& [object, name] : named)
        if (object) object->setObjectName(QString::fromUtf8(name));
    // Starts at 1 so that the name carries the slot's number: ChartCB1 is slot 1. Element 0 holds
    // no box.
    for (int n = 1; n <= kComparisonSlots; ++n)
        if (QCheckBox* box = ChartCB[static_cast<std::size_t>(n)]) box->setObjectName(QStringLiteral("ChartCB%1").arg(n));
    // The number is the place in the array plus one, not the kind: GGroupButton6 is kind 51 and
    // GGroupButton7 is kind 6.
    for (std::size_t i = 0; i < GGroupButtons.size(); ++i)
        if (GGroupButtons[i]) GGroupButtons[i]->setObjectName(QStringLiteral("GGroupButton%1").arg(i + 1));
    // The table's array has another order, so here LGroupButton6 is kind 6 and LGroupButton7 is
    // kind 51, the reverse of the chart's numbers. Reordering either array would change what
    // scripts press.
    for (std::size_t i = 0; i < LGroupButtons.size(); ++i)
        if (LGroupButtons[i]) LGroupButtons[i]->setObjectName(QStringLiteral("LGroupButton%1").arg(i + 1));
}

}  // namespace kvt
