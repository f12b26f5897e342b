// The chart window's side panels (the Fibonacci calculator and axes editor, the
// risk/reward calculator, the trend-strength and pivot panel) and the wiring of
// the menu items, buttons and keys whose handlers are in the window's later parts.
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/calculator_rules.h"
#include "chart/chart_links.h"
#include "chart/graph_form.h"
#include "chart/view_rules.h"
#include "platform/ui/no_type_search.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {

// The row count feeds three places that must agree: the table's size, the loop that creates its
// cells, and the panel height of 18 * 17 + 52 = 358 pixels.
constexpr int kFibRows = 18;
// Buttons given a width of 18 as well, such as X, < and %, come out square.
constexpr int kButtonHeight = 18;

// The button belongs to its parent and has a fixed size, so the layouts can move it but not
// stretch it. It does nothing when clicked until ConnectMenuCommands assigns its OnClick.
TTransparentButton* PanelButton(QWidget* parent, const char* name, const QString& caption, int width) {
    auto* button = new TTransparentButton(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->SetTransparent(false);
    button->setFixedSize(width, kButtonHeight);
    return button;
}

// Leave the text out for a read-out whose value is set later. Such a label starts empty and takes
// almost no width when its panel's size is worked out.
QLabel* PanelLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The parent matters beyond ownership: eventFilter recognises the risk/reward edits by their
// parent widget being RiskRewardPanel, so an edit placed inside a nested container would no longer
// be emptied by a click.
QLineEdit* PanelEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(70);
    return edit;
}

// The grid's pick-list cells edit with a combo of the three level sets; the
// others with a line edit.
class FibGridDelegate : public QStyledItemDelegate {
public:
    // The form is borrowed, not owned. The delegate hangs under the grid, which hangs under a
    // panel of the form, so Qt's deletion of children removes it together with the form.
    FibGridDelegate(TGraphForm* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}

    // The form decides for each cell, at the moment editing starts, which editor it gets. The two
    // data methods below don't ask again: they look at the class of the editor they are handed, so
    // they stay right even if the form's answer changes while the editor is open.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (!form_->FiboGridPickListCell(index.row(), index.column()))
            return QStyledItemDelegate::createEditor(parent, option, index);
        // The parent passed in comes from the view, which places the editor over the cell and
        // deletes it when editing ends. The combo must therefore not be kept after closeEditor.
        auto* combo = new QComboBox(parent);
        combo->addItems({QString::fromUtf8(kFibSetNone), QString::fromUtf8(kFibSetBasic),
                         QString::fromUtf8(kFibSetExtended)});
        // A choice is taken at once, without a further click to leave the cell.
        QObject::connect(combo, &QComboBox::activated, combo, [this, combo] {
            // createEditor is const, but emitting the two signals needs a non-const object. The
            // delegate itself is created non-const in BuildSidePanels, so casting the const away
            // is well defined.
            auto* self = const_cast<FibGridDelegate*>(this);
            // The commit has to come before the close, because the view answers it by calling
            // setModelData on the editor while it still exists. NoHint asks for no move to another
            // cell, and it also keeps the form's closeEditor listener from treating the choice as
            // an Enter key.
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // A non-editable combo ignores a text that is not in its list and stays on its first
        // entry. The strings stored in the grid must therefore be spelled exactly like the three
        // entries added in createEditor.
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentText(index.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The visible text is stored, not the index, so setEditorData can find the same entry
        // again when the cell is next edited.
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TGraphForm* form_;
};

}  // namespace

// ---- the panels ----

void TGraphForm::BuildSidePanels() {
    // ---- Fibonacci calculator and axes editor ----
    FibonacciPanel = new QGroupBox(this);
    FibonacciPanel->setObjectName("FibonacciPanel");
    FibonacciPanel->setAutoFillBackground(true);
    // Right-to-left direction mirrors the layouts inside: the first widget of a row, or column 0
    // of a grid, stands at the right. Child widgets inherit it unless they set their own
    // direction.
    FibonacciPanel->setLayoutDirection(Qt::RightToLeft);
    auto* fibColumn = new QVBoxLayout(FibonacciPanel);
    fibColumn->setContentsMargins(3, 3, 3, 3);
    fibColumn->setSpacing(2);
    FiboGrid = new NoTypeSearch<QTableWidget>(kFibRows, 2, FibonacciPanel);
    FiboGrid->setObjectName("FiboGrid");
    // Without its own direction the grid would inherit the panel's, and column 0 would move to the
    // right side.
    FiboGrid->setLayoutDirection(Qt::LeftToRight);
    FiboGrid->horizontalHeader()->hide();
    FiboGrid->verticalHeader()->hide();
    // The 17 pixels per row are repeated in the fibPanelHeight_ sum below; change both together.
    FiboGrid->verticalHeader()->setDefaultSectionSize(17);
    FiboGrid->setColumnWidth(0, 86);
    FiboGrid->setColumnWidth(1, 90);
    // Editing starts with a click on a cell already selected, a double click, the platform's edit
    // key or simply by typing, so values can be entered without a separate step to open the cell.
    FiboGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // A new table has no item objects, and item(row, col) gives null until one is set. Filling all
    // 36 cells here means code that reads or writes them needs no null check.
    for (int row = 0; row < kFibRows; ++row)
        for (int col = 0; col < 2; ++col) FiboGrid->setItem(row, col, new QTableWidgetItem);
    // setItemDelegate does not take ownership, so the grid is passed as the parent to get the
    // delegate deleted.
    auto* delegate = new FibGridDelegate(this, FiboGrid);
    // This must come before the two connections below. The view connects its own slots to
    // commitData and closeEditor here, and Qt runs slots in the order they were connected, so the
    // new value is already in the cell when FiboGridCellsChanged runs.
    FiboGrid->setItemDelegate(delegate);
    // A value typed or picked by the user; the Enter key that ends an edit.
    QObject::connect(delegate, &QAbstractItemDelegate::commitData, this, [this] {
        // The signal carries the editor widget and no cell position, so the position is read from
        // the grid's current cell. FiboGridCellsChanged takes the column first and the row second.
        const int row = FiboGrid->currentRow(), col = FiboGrid->currentColumn();
        RunHandler([&] { FiboGridCellsChanged(col, row); });
    });
    // The standard delegate closes with SubmitModelCache when Enter ends an edit, while Tab and
    // Escape give other hints and are ignored here. It commits before it closes, so
    // FiboGridCellsChanged has run by the time FiboGridKeyPress gets 13, the carriage return code.
    QObject::connect(delegate, &QAbstractItemDelegate::closeEditor, this,
                     [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                         if (hint == QAbstractItemDelegate::SubmitModelCache)
                             RunHandler([this] { FiboGridKeyPress(13); });
                     });
    FiboGrid->installEventFilter(this);
    fibColumn->addWidget(FiboGrid);
    auto* fibButtons = new QHBoxLayout;
    FibCalcBut = PanelButton(FibonacciPanel, "FibCalcBut", QStringLiteral("חשב"), 50);
    FibPanelMoveRightBut = PanelButton(FibonacciPanel, "FibPanelMoveRightBut", ">", 18);
    FibPanelMovelLeftBut = PanelButton(FibonacciPanel, "FibPanelMovelLeftBut", "<", 18);
    FibCloseBut = PanelButton(FibonacciPanel, "FibCloseBut", "X", 18);
    fibButtons->addWidget(FibCalcBut);
    // The stretch takes up the free width: the first button stays at the right edge and the three
    // small ones are pushed to the left edge.
    fibButtons->addStretch(1);
    fibButtons->addWidget(FibPanelMovelLeftBut);
    fibButtons->addWidget(FibPanelMoveRightBut);
    fibButtons->addWidget(FibCloseBut);
    fibColumn->addLayout(fibButtons);
    // Both columns whole beside the grid's vertical scroll bar: the panel is as wide
    // as that needs, and the grid never scrolls sideways.
    FiboGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // For example, a scroll bar 17 pixels wide and a frame of 1 give 176 + 17 + 2 = 195. The 86
    // and 90 repeat the column widths set above.
    FiboGrid->setMinimumWidth(86 + 90 + FiboGrid->verticalScrollBar()->sizeHint().width() + 2 * FiboGrid->frameWidth());
    // The rows take 18 * 17 = 306 pixels, and the other 52 are left for the margins, the spacing
    // and the button row.
    fibPanelHeight_ = kFibRows * 17 + 52;
    // The minimum size is asked for after the grid and the buttons are in the layout, otherwise it
    // would not count them. A grid of 195 pixels plus the two layout margins of 3 needs at least
    // 201, so the floor of 196 gives way there.
    FibonacciPanel->setGeometry(40, 24, std::max(196, FibonacciPanel->minimumSizeHint().width()), fibPanelHeight_);
    // A child widget appears together with its parent unless it was hidden explicitly. All three
    // panels are hidden here so that opening the chart does not show them.
    FibonacciPanel->hide();

    // ---- risk/reward calculator ----
    RiskRewardPanel = new QGroupBox(QStringLiteral("חישוב יחס סיכוי/סיכון"), this);
    RiskRewardPanel->setObjectName("RiskRewardPanel");
    RiskRewardPanel->setAutoFillBackground(true);
    RiskRewardPanel->setLayoutDirection(Qt::RightToLeft);
    auto* rr = new QGridLayout(RiskRewardPanel);
    rr->setContentsMargins(4, 4, 4, 4);
    rr->setHorizontalSpacing(4);
    rr->setVerticalSpacing(3);
    RR_Long_But = PanelButton(RiskRewardPanel, "RR_Long_But", QStringLiteral("קנייה"), 60);
    RR_Short_But = PanelButton(RiskRewardPanel, "RR_Short_But", QStringLiteral("מכירה בחסר"), 70);
    RR_Close_But = PanelButton(RiskRewardPanel, "RR_Close_But", "X", 18);
    RR_Enter_Edit = PanelEdit(RiskRewardPanel, "RR_Enter_Edit");
    RR_Stop_Edit = PanelEdit(RiskRewardPanel, "RR_Stop_Edit");
    RR_Target_Edit = PanelEdit(RiskRewardPanel, "RR_Target_Edit");
    RR_StopP_Edit = PanelEdit(RiskRewardPanel, "RR_StopP_Edit");
    RR_TargetP_Edit = PanelEdit(RiskRewardPanel, "RR_TargetP_Edit");
    RR_Stop_But = PanelButton(RiskRewardPanel, "RR_Stop_But", "%", 18);
    RR_Target_But = PanelButton(RiskRewardPanel, "RR_Target_But", "%", 18);
    RR_Ratio_Label = PanelLabel(RiskRewardPanel, "RR_Ratio_Label");
    RR_Calc1_But = PanelButton(RiskRewardPanel, "RR_Calc1_But", QStringLiteral("חישוב ידני"), 70);
    RR_Calc2_But = PanelButton(RiskRewardPanel, "RR_Calc2_But", QStringLiteral("אוטומטי"), 60);
    RR_DrawLines = PanelButton(RiskRewardPanel, "RR_DrawLines", QStringLiteral("שרטוט קווים על הגרף"), 130);
    rr->addWidget(RR_Long_But, 0, 0);
    rr->addWidget(RR_Short_But, 0, 1);
    rr->addWidget(RR_Close_But, 0, 3, Qt::AlignLeft);
    // Rows 2 and 3 follow one pattern: caption, price edit, second edit, % button. The entry row
    // stops after its price edit, and the ratio row holds a label instead of an edit because the
    // user does not type it.
    rr->addWidget(PanelLabel(RiskRewardPanel, "RR_Enter_Label", QStringLiteral("כניסה")), 1, 0);
    rr->addWidget(RR_Enter_Edit, 1, 1);
    rr->addWidget(PanelLabel(RiskRewardPanel, "RR_Stop_Label", QStringLiteral("סטופ")), 2, 0);
    rr->addWidget(RR_Stop_Edit, 2, 1);
    rr->addWidget(RR_StopP_Edit, 2, 2);
    rr->addWidget(RR_Stop_But, 2, 3);
    rr->addWidget(PanelLabel(RiskRewardPanel, "RR_Target_Label", QStringLiteral("יעד")), 3, 0);
    rr->addWidget(RR_Target_Edit, 3, 1);
    rr->addWidget(RR_TargetP_Edit, 3, 2);
    rr->addWidget(RR_Target_But, 3, 3);
    rr->addWidget(PanelLabel(RiskRewardPanel, "RR_Ratio_Caption", QStringLiteral("היחס:")), 4, 0);
    rr->addWidget(RR_Ratio_Label, 4, 1);
    rr->addWidget(RR_Calc1_But, 5, 0);
    rr->addWidget(RR_Calc2_But, 5, 1);
    rr->addWidget(RR_DrawLines, 6, 0, 1, 3);
    // The filter lets eventFilter empty an edit on a mouse press. An edit added to the panel but
    // missing from this list would keep its text when clicked.
    for (QLineEdit* edit : {RR_Enter_Edit, RR_Stop_Edit, RR_Target_Edit, RR_StopP_Edit, RR_TargetP_Edit})
        edit->installEventFilter(this);
    // The size is taken from the layout, so this has to follow the last addWidget. The position of
    // 250 clears the Fibonacci panel at its least width, which ends at 40 + 196 = 236.
    RiskRewardPanel->adjustSize();
    RiskRewardPanel->move(250, 24);
    RiskRewardPanel->hide();

    // ---- trend-strength and pivot panel ----
    TrendIndexPanel = new QFrame(this);
    TrendIndexPanel->setObjectName("TrendIndexPanel");
    TrendIndexPanel->setAutoFillBackground(true);
    // The cast holds because the object created just above is a QFrame. Creating another kind of
    // widget there would make this call undefined behaviour without a compiler error.
    static_cast<QFrame*>(TrendIndexPanel)->setFrameStyle(QFrame::Box | QFrame::Plain);
    TrendIndexPanel->setLayoutDirection(Qt::RightToLeft);
    TrendIndexPanel->setToolTip(QStringLiteral(
        "לביטול קבוע של המדד היכנס לתפריט הגדרות-כלים טכניים. המדד אינו מהווה המלצה לקנייה או מכירה. מידע נוסף של "
        "המדד נמצא בתפריט עזרה"));
    auto* trend = new QHBoxLayout(TrendIndexPanel);
    trend->setContentsMargins(3, 2, 3, 2);
    trend->setSpacing(4);
    GroupBox2 = new QGroupBox(QStringLiteral("עוצמת המגמה"), TrendIndexPanel);
    GroupBox2->setObjectName("GroupBox2");
    auto* score = new QVBoxLayout(GroupBox2);
    score->setContentsMargins(3, 2, 3, 2);
    VelcartaTrendUpLabel = PanelLabel(GroupBox2, "VelcartaTrendUpLabel");
    VelcartaTrendUpLabel->setAlignment(Qt::AlignCenter);
    // A label normally lets its parent show through. With filling on, a background colour set in
    // its palette becomes visible, and the minimum width below keeps the coloured field from
    // shrinking around a short text.
    VelcartaTrendUpLabel->setAutoFillBackground(true);
    VelcartaTrendUpLabel->setMinimumWidth(54);
    VelcartaTrendDateLabel = PanelLabel(GroupBox2, "VelcartaTrendDateLabel");
    score->addWidget(VelcartaTrendUpLabel);
    score->addWidget(VelcartaTrendDateLabel);
    GroupBox1 = new QGroupBox(QStringLiteral("Pivot Points"), TrendIndexPanel);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setToolTip(
        QStringLiteral("רמות פיבוט - מבוססות על חישוב פתיחה נוכחי וגבוה/נמוך/סגירה של העמודה הקודמת"));
    auto* pivots = new QGridLayout(GroupBox1);
    pivots->setContentsMargins(3, 2, 3, 2);
    pivots->setHorizontalSpacing(8);
    pivots->setVerticalSpacing(0);
    PivotR2_Label = PanelLabel(GroupBox1, "PivotR2_Label");
    PivotR1_Label = PanelLabel(GroupBox1, "PivotR1_Label");
    Pivot_Label = PanelLabel(GroupBox1, "Pivot_Label");
    PivotS1_Label = PanelLabel(GroupBox1, "PivotS1_Label");
    PivotS2_Label = PanelLabel(GroupBox1, "PivotS2_Label");
    PivotDrawDelBut = PanelButton(GroupBox1, "PivotDrawDelBut", QStringLiteral("הצג"), 34);
    // These labels undo the direction inherited from the panel, so text made of Latin letters,
    // digits and signs keeps its order and alignment.
    for (QLabel* l : {PivotR2_Label, PivotR1_Label, Pivot_Label, PivotS1_Label, PivotS2_Label})
        l->setLayoutDirection(Qt::LeftToRight);
    // Column 0 holds R2, R1 and the pivot from top to bottom. Column 1 holds S1 and S2 with the
    // button beneath them, which keeps the panel three rows high instead of six.
    pivots->addWidget(PivotR2_Label, 0, 0);
    pivots->addWidget(PivotR1_Label, 1, 0);
    pivots->addWidget(Pivot_Label, 2, 0);
    pivots->addWidget(PivotS1_Label, 0, 1);
    pivots->addWidget(PivotS2_Label, 1, 1);
    pivots->addWidget(PivotDrawDelBut, 2, 1);
    auto* pictures = new QVBoxLayout;
    // Despite their names these two are ordinary caption buttons, so they are wired through
    // OnClick like the rest.
    VelcartaTrendImage = PanelButton(TrendIndexPanel, "VelcartaTrendImage", "X", 16);
    VelcartaTrendHelpImage = PanelButton(TrendIndexPanel, "VelcartaTrendHelpImage", "?", 16);
    pictures->addWidget(VelcartaTrendImage);
    pictures->addWidget(VelcartaTrendHelpImage);
    pictures->addStretch(1);
    trend->addWidget(GroupBox2);
    trend->addWidget(GroupBox1);
    trend->addLayout(pictures);
    // No position is set here. Update_StatusBar uses the height found now to place the panel near
    // the bottom of the chart image, and leaves its x as it is.
    TrendIndexPanel->adjustSize();
    TrendIndexPanel->hide();
}

// ---- wiring ----

void TGraphForm::ConnectMenuCommands() {
    // The handler is captured by value because the lambda outlives this call. Qt sends triggered
    // when the user picks the item, not when code calls setChecked, so a handler may update check
    // marks without starting itself again.
    const auto on = [this](QAction* item, auto handler) {
        QObject::connect(item, &QAction::triggered, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
    };
    // OnClick is assigned, not connected, so a second call for the same button replaces the first
    // handler, whereas connecting an action twice would run both.
    const auto click = [this](TTransparentButton* button, auto handler) {
        button->OnClick = [this, handler] { RunHandler([&] { (this->*handler)(); }); };
    };

    // ---- view ----
    const std::array<QAction*, 11> frames{PU_Day,  PU_Week,   PU_2Weeks, PU_Month,  PU_3Months, PU_6Months,
                                          PU_Year, PU_2Years, PU_3Years, PU_5Years, PU_10Years};
    // The position in the list is the argument: PU_Day gives 0, PU_Year gives 6 and PU_10Years
    // gives 10. Reordering the list changes what TimeFrameClick receives for an item.
    for (std::size_t i = 0; i < frames.size(); ++i)
        QObject::connect(frames[i], &QAction::triggered, this, [this, i] { RunHandler([&] { TimeFrameClick(i); }); });
    on(PU_MaxTime, &TGraphForm::Pu_MaxTimeClick);
    on(PU_Bars, &TGraphForm::PU_BarsClick);
    on(PU_Line, &TGraphForm::PU_LineClick);
    on(PU_Candles, &TGraphForm::PU_CandlesClick);
    on(PU_Candles4, &TGraphForm::PU_Candles4Click);
    on(PU_RegScale, &TGraphForm::PU_RegScaleClick);
    on(PU_PercScale, &TGraphForm::PU_PercScaleClick);
    on(PU_LogScale, &TGraphForm::PU_LogScaleClick);
    on(PU_Vols, &TGraphForm::PU_VolsClick);
    on(PU_Grids, &TGraphForm::PU_GridsClick);
    on(Pu_AutoExport, &TGraphForm::Pu_AutoExportClick);
    // Each pair lists the PU_ item and the TP_ item for the same interval, and both run the same
    // handler. The pairs match periodNames below by position.
    const std::pair<QAction*, QAction*> periods[] = {
        {PU_Daily, TP_Daily}, {PU_Weekly, TP_Weekly}, {PU_Monthly, TP_Monthly}, {PU_Quaterly, TP_Quaterly},
        {PU_Yearly, TP_Yearly}};
    // These strings reach ChangeInterval exactly as written, so their spelling is part of the
    // interface. Index 3, for instance, sends QUATERS for both PU_Quaterly and TP_Quaterly.
    const char* periodNames[] = {"DAYS", "WEEKS", "MONTHS", "QUATERS", "YEARS"};
    for (std::size_t i = 0; i < std::size(periods); ++i) {
        const std::string period = periodNames[i];
        for (QAction* item : {periods[i].first, periods[i].second})
            QObject::connect(item, &QAction::triggered, this,
                             [this, period] { RunHandler([&] { ChangeInterval(period); }); });
    }
    // MinuteItems, TP_Minutes and kIntradayMinuteItems are read with one index. The last two need
    // at least as many entries as the first, in the same order, and the handler gets the minute
    // value rather than the index.
    const auto minutes = MinuteItems();
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        const int m = kIntradayMinuteItems[i];
        for (QAction* item : {minutes[i], TP_Minutes[i]})
            QObject::connect(item, &QAction::triggered, this, [this, m] { RunHandler([&] { PU_MinutesClick(m); }); });
    }
    click(DWMBut, &TGraphForm::DWMButClick);
    click(LBCBut, &TGraphForm::LBCButClick);
    click(FromDatePickerLeftBut, &TGraphForm::FromDatePickerLeftButClick);
    click(FromDatePickerRightBut, &TGraphForm::FromDatePickerRightButClick);
    click(UntilDatePickerLeftBut, &TGraphForm::UntilDatePickerLeftButClick);
    click(UntilDatePickerRightBut, &TGraphForm::UntilDatePickerRightButClick);
    for (QDateEdit* picker : {FromDatePicker, UntilDatePicker}) {
        // The popup has to be switched on first: Qt returns no calendar widget for an editor
        // without one, and the connection below needs it.
        picker->setCalendarPopup(true);
        picker->installEventFilter(this);
        const bool from = picker == FromDatePicker;
        // A date picked with the mouse arrives here, and a typed one through the Enter branch of
        // eventFilter. Both end in the same CloseUp handler, so a change there covers both ways of
        // entering a date.
        QObject::connect(picker->calendarWidget(), &QCalendarWidget::clicked, this, [this, from] {
            RunHandler([&] { from ? FromDatePickerCloseUp() : UntilDatePickerCloseUp(); });
        });
    }
    // The filter is what lets the + and - keys reach the two KeyPress handlers of the form.
    FromDateScrollBar->installEventFilter(this);
    UntilDateScrollBar->installEventFilter(this);
    click(SuperKvtBut, &TGraphForm::SuperKvtButClick);
    on(Pu_LoadAgain, &TGraphForm::PU_LoadAgainClick);

    // ---- export, picture and print ----
    on(Pu_SaveGif, &TGraphForm::Pu_SaveGifClick);
    on(Pu_SaveClipboard, &TGraphForm::Pu_SaveClipboardClick);
    on(Pu_Export, &TGraphForm::Pu_ExportClick);
    on(Pu_Print, &TGraphForm::Pu_PrintClick);
    // This button shares the menu item's handler, as ClearAllBut, Sell4But and some SignalsMenu
    // items do further down. A change to such a handler shows in each place that leads to it.
    click(CopyBut, &TGraphForm::Pu_SaveClipboardClick);
    click(ExportXlsBut, &TGraphForm::ExportXlsButClick);

    // ---- erasures ----
    on(PU_DelTools, &TGraphForm::PU_DelToolsClick);
    on(PU_DelGan, &TGraphForm::PU_DelGanClick);
    on(PU_DelFibDays, &TGraphForm::PU_DelFibDaysClick);
    on(PU_DelFibo, &TGraphForm::PU_DelFiboClick);
    on(PU_DelCycles, &TGraphForm::PU_DelCyclesClick);
    on(PU_DelPerc, &TGraphForm::PU_DelPercClick);
    on(PU_DelLevelsLVL, &TGraphForm::PU_DelLevelsLVLClick);
    on(PU_DelLevels, &TGraphForm::PU_DelLevelsClick);
    on(PU_DelVerticals, &TGraphForm::PU_DelVerticalsClick);
    on(PU_DelLines, &TGraphForm::PU_DelLinesClick);
    on(Pu_DelAll, &TGraphForm::Pu_DelAllClick);
    click(ClearAllBut, &TGraphForm::Pu_DelAllClick);

    // ---- overlays and signals ----
    on(PU_LVLS, &TGraphForm::PU_LVLSClick);
    on(PU_JCS, &TGraphForm::PU_JCSClick);
    on(SignalsMenu_Jcs, &TGraphForm::PU_JCSClick);
    on(PU_Rezef, &TGraphForm::PU_RezefClick);
    on(SignalsMenu_Rezef, &TGraphForm::PU_RezefClick);
    click(RezefBut, &TGraphForm::RezefButClick);
    on(PU_Trend, &TGraphForm::PU_TrendClick);
    on(SignalsMenu_Buy, &TGraphForm::SignalsMenu_BuyClick);
    on(SignalsMenu_Sell, &TGraphForm::SignalsMenu_SellClick);
    on(SignalsMenu_BuyClose, &TGraphForm::SignalsMenu_BuyCloseClick);
    on(SignalsMenu_SellClose, &TGraphForm::SignalsMenu_SellCloseClick);
    on(SignalsMenu_MinMaxAreas, &TGraphForm::SignalsMenu_MinMaxAreasClick);
    on(PU_Darvas, &TGraphForm::PU_DarvasClick);
    on(PU_News, &TGraphForm::PU_NewsClick);
    on(PU_DivSplit, &TGraphForm::PU_DivSplitClick);
    on(PU_ShowDivSplit, &TGraphForm::PU_ShowDivSplitClick);
    on(PU_Beta, &TGraphForm::PU_BetaClick);
    on(Pu_Arms, &TGraphForm::Pu_ArmsClick);
    on(PU_Sell4, &TGraphForm::Sell4ButClick);
    click(Sell4But, &TGraphForm::Sell4ButClick);
    // The clicked signal is sent for the user's clicks and not for setChecked, so code can set the
    // box without running Ma1CBClick. The activated signal of the tools list below differs from an
    // index change in the same way, and it also fires when the current entry is picked again.
    QObject::connect(Ma1CB, &QCheckBox::clicked, this, [this] { RunHandler([this] { Ma1CBClick(); }); });
    click(MA1Plus, &TGraphForm::MA1PlusClick);
    click(MA1Minus, &TGraphForm::MA1MinusClick);
    QObject::connect(ToolsComboBox, &QComboBox::activated, this,
                     [this] { RunHandler([this] { ToolsComboBoxChange(); }); });
    click(ToolsPlusBut, &TGraphForm::ToolsPlusButClick);
    click(ToolsMinusBut, &TGraphForm::ToolsMinusButClick);

    // ---- Fibonacci panel ----
    on(PU_FibPanel, &TGraphForm::PU_FibPanelClick);
    on(PU_ChangePanel, &TGraphForm::PU_ChangePanelClick);
    click(FibCalcBut, &TGraphForm::FibCalcButClick);
    click(FibCloseBut, &TGraphForm::FibCloseButClick);
    click(FibPanelMoveRightBut, &TGraphForm::FibPanelMoveRightButClick);
    click(FibPanelMovelLeftBut, &TGraphForm::FibPanelMovelLeftButClick);

    // ---- risk/reward ----
    click(RR_But, &TGraphForm::RR_ButClick);
    click(RR_Close_But, &TGraphForm::RR_Close_ButClick);
    click(RR_Long_But, &TGraphForm::RR_Long_ButClick);
    click(RR_Short_But, &TGraphForm::RR_Short_ButClick);
    click(RR_Stop_But, &TGraphForm::RR_Stop_ButClick);
    click(RR_Target_But, &TGraphForm::RR_Target_ButClick);
    click(RR_Calc1_But, &TGraphForm::RR_Calc1_ButClick);
    click(RR_Calc2_But, &TGraphForm::RR_Calc2_ButClick);
    click(RR_DrawLines, &TGraphForm::RR_DrawLinesClick);

    // ---- trend panel ----
    on(PU_VelcartaTrend, &TGraphForm::PU_VelcartaTrendClick);
    click(KvtIndexBut, &TGraphForm::KvtIndexButClick);
    click(VelcartaTrendImage, &TGraphForm::VelcartaTrendImageClick);
    click(VelcartaTrendHelpImage, &TGraphForm::VelcartaTrendHelpImageClick);
    click(PivotDrawDelBut, &TGraphForm::PivotDrawDelButClick);

    // ---- lists, links and neighbouring windows ----
    on(Pu_AddToWList, &TGraphForm::Pu_AddToWListClick);
    on(Pu_AddToAlerts, &TGraphForm::Pu_AddToAlertsClick);
    on(Pu_AddToPort, &TGraphForm::Pu_AddToPortClick);
    on(Pu_Report, &TGraphForm::Pu_ReportClick);
    on(PU_Pf, &TGraphForm::PU_PfClick);
    on(Pu_FundHoldings, &TGraphForm::Pu_FundHoldingsClick);
    click(popUpBut, &TGraphForm::popUpButClick);
    // The link's name is also the object name of its action in the menu, searched through submenus
    // too. An entry without a matching action is skipped, and the name is copied into a string
    // that the lambda keeps for WebLinkClick.
    for (const ChartLinkItem& link : ChartLinkItems()) {
        const std::string item = link.Item;
        if (auto* action = TheGraphPopUp->findChild<QAction*>(QString::fromUtf8(link.Item)))
            QObject::connect(action, &QAction::triggered, this, [this, item] { RunHandler([&] { WebLinkClick(item); }); });
    }
    // This is written out because the click helper takes member functions without arguments, while
    // WebLinkClick needs the item name.
    StockTestBut->OnClick = [this] { RunHandler([this] { WebLinkClick("Pu_StockTest"); }); };
    // A QLabel has no click signal, so presses and double clicks on these three are caught in
    // eventFilter.
    for (QLabel* label : {EtfLabel, Arbi_Label, FundLabel}) label->installEventFilter(this);
    EtfLabel->setToolTip(QStringLiteral("מדד מקושר / מומלץ להשוואה"));
    Arbi_Label->setToolTip(QStringLiteral("קיימת מניה דואלית, לחץ/י לפתיחה"));

    // ---- layout and day cursor ----
    on(Pu_ChartOut, &TGraphForm::Pu_ChartOutClick);
    click(CursorBut, &TGraphForm::CursorButClick);
    // The two arrows are found by object name and passed on as steps of -1 and 1. If an arrow is
    // not found it stays unwired, and nothing else is affected.
    if (auto* prev = UpDown1->findChild<QToolButton*>("UpDown1Prev"))
        QObject::connect(prev, &QToolButton::clicked, this, [this] { RunHandler([this] { UpDown1Click(-1); }); });
    if (auto* next = UpDown1->findChild<QToolButton*>("UpDown1Next"))
        QObject::connect(next, &QToolButton::clicked, this, [this] { RunHandler([this] { UpDown1Click(1); }); });
}

// ---- keys and clicks of the controls ----

bool TGraphForm::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the event, and the watched control does not see it. Whatever is not
    // handled reaches the base call at the end and continues to the control as usual.
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Comparing the typed text instead of the key code accepts + and - from the main keyboard
        // as well as from the number pad. Consuming the key keeps the scroll bar from acting on it
        // too.
        if ((watched == FromDateScrollBar || watched == UntilDateScrollBar) && (text == "+" || text == "-")) {
            const char c = text == "+" ? '+' : '-';
            RunHandler([&] {
                if (watched == FromDateScrollBar)
                    FromDateScrollBarKeyPress(c);
                else
                    UntilDateScrollBarKeyPress(c);
            });
            return true;
        }
        // Main and keypad Enter have separate key codes, so both are tested. Other keys pass on to
        // the picker, which keeps typing and arrow keys working.
        if ((watched == FromDatePicker || watched == UntilDatePicker) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // The box takes what was typed before the handler reads its date.
            QDateEdit* picker = watched == FromDatePicker ? FromDatePicker : UntilDatePicker;
            picker->interpretText();
            RunHandler([&] { picker == FromDatePicker ? FromDatePickerCloseUp() : UntilDatePickerCloseUp(); });
            return true;
        }
    } else if (type == QEvent::MouseButtonPress) {
        // Clicking an edit of the risk/reward panel empties it.
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->parentWidget() == RiskRewardPanel)
            edit->clear();
        // An edit emptied just above does not return, so its press still travels on to set the
        // focus and the caret. For these two labels the press is consumed once the handler has
        // run.
        if (watched == EtfLabel || watched == FundLabel) {
            RunHandler([&] { watched == EtfLabel ? EtfLabelDblClick() : FundLabelClick(); });
            return true;
        }
    } else if (type == QEvent::MouseButtonDblClick) {
        // Arbi_Label reacts to a double click alone; its first press goes through to the base
        // call.
        if (watched == EtfLabel || watched == Arbi_Label) {
            RunHandler([&] { watched == EtfLabel ? EtfLabelDblClick() : Arbi_LabelDblClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kvt
