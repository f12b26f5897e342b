/*
 * Runs a Point & Figure chart window: a security is chosen, its price series is loaded and
 * multiplied, the day's quote is merged in, and the result is turned into a grid of cells that the
 * string grid shows. LoadSecurity carries that path, and DrawTheGraph is its last step, also used
 * alone when only the dates or the scale change. The handlers share the date range, the scale
 * fields, the loaded series and the cells, so a handler sets its fields first and draws
 * afterwards. A timer looks for newer prices. View and scale settings are kept in a file for each
 * security, written before another one is chosen from the lists and when the window closes.
 */
#include "chart/pf_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "chart/pf_report_hooks.h"
#include "database/dates.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "database/ticker_values.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/combo_refill.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/window_hint.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/qt_color.h"

namespace kvt {

namespace {

// Shown by Init_Scale_Status when the reversal is below 1.
inline constexpr const char* kReversalMessage = "מספר היחידות להיפוך חייב להיות מספר שלם גדול מאפס";
inline constexpr int kPriceColumnWidth = 50;

std::string S(const QString& s) { return s.toStdString(); }

// The digits, sign and point of an edit as a number; 0 when none can be read.
double ScaleEditNumber(const QString& text) {
    // Other characters are dropped before parsing, so "2.5%" reads as 2.5. What is left must still
    // form one number: an empty text gives 0.
    std::string kept;
    for (const QChar ch : text)
        if (ch.isDigit() || ch == '-' || ch == '+' || ch == '.') kept += static_cast<char>(ch.unicode());
    double value = 0;
    if (!TryStrToFloat(kept, value) || !std::isfinite(value)) return 0;
    return value;
}

// Unlike ScaleEditNumber this takes the text as it stands. 0 means no usable multiplier, and
// Refresh_Graph then leaves the quote unscaled.
double MultiplierOf(const QLineEdit* edit) {
    double m = 0;
    if (!TryStrToFloat(S(edit->text()), m) || !std::isfinite(m)) return 0;
    return m;
}

}  // namespace

// The controls must exist before SetDates and Init_Scale_Status, which write to the pickers and
// read the edits. Nothing is drawn here: security_ has no number yet, and DrawTheGraph returns on
// that.
TPFForm::TPFForm(QWidget* parent)
    : ReadingOrderForm(parent), series_(std::make_unique<PriceSeries>()), columns_(std::make_unique<PFColumnTable>()) {
    // Qt deletes the window once its close is accepted, so a pointer to it must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Point & Figure");
    BuildControls();
    resize(579, 350);
    DateGuard = false;
    ScaleGuard = false;
    const TDateTime now = CurrentDateTime.load();
    // Dates count in days, so the first range is the last 180 days up to now.
    SetDates(now - 180, now);
    Init_Scale_Status();
    {
        // Filling the list is not a choice by the user. It ends at index -1, so that the
        // placeholder shows.
        const QSignalBlocker block(GroupSelectCombo);
        for (const char* name : kPFBrowseGroups) GroupSelectCombo->addItem(QString::fromUtf8(name));
        GroupSelectCombo->setCurrentIndex(-1);
        GroupSelectCombo->setPlaceholderText("בחר קבוצה");
    }
    FillSecurityLists();
    {
        const QSignalBlocker block(SymbolCombo);
        SymbolCombo->setEditText("SYMBOL");
    }
    // In milliseconds: newer prices are looked for every 30 seconds.
    UpdateTimer.setInterval(30000);
    connect(&UpdateTimer, &QTimer::timeout, this, [this] { RunHandler([this] { UpdateTimerTimer(); }); });
    UpdateTimer.start();
}

// Hidden while still whole: a grid hidden by the base destructor would lay out its
// titles and ask this window, already gone, for their fonts.
TPFForm::~TPFForm() { hide(); }

namespace {

// A caption and its field (or a box and its edit) kept together on one line of a
// row that wraps.
QWidget* Together(std::initializer_list<QWidget*> controls) {
    // The pair has no parent until the row that receives it is laid into the window. Adding the
    // controls to its line makes them children of the pair instead of the form.
    auto* pair = new QWidget;
    auto* line = new QHBoxLayout(pair);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    for (QWidget* w : controls) line->addWidget(w);
    return pair;
}

}  // namespace

// Creates the controls, connects them and lays them out. The rows are filled while they have no
// parent and are attached to the window's layout at the end. Signals are connected through
// RunHandler, except for the scroll bars, whose handlers only move the view.
void TPFForm::BuildControls() {
    // The rows above and below the grid wrap on a narrow window, so that the window
    // never grows wider than its frame and the grid with its price column stays in
    // view.
    auto* top = new FlowLayout(nullptr, 6, 2);
    auto* bottom = new FlowLayout(nullptr, 6, 2);
    // The handler is captured by value because the connection outlives this lambda's call. The
    // button goes into the member passed by reference, so the member can be used right after.
    const auto button = [this](QPushButton*& b, const char* text, const char* hint, auto handler) {
        b = new QPushButton(QString::fromUtf8(text), this);
        if (*hint) b->setToolTip(QString::fromUtf8(hint));
        connect(b, &QPushButton::clicked, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
    };
    const auto edit = [this](QLineEdit*& e, const char* text, const char* hint, int width) {
        e = new QLineEdit(QString::fromUtf8(text), this);
        e->setToolTip(QString::fromUtf8(hint));
        e->setMaximumWidth(width);
    };
    button(MulBut, "x 10", "הכפל נתונים בעשר", &TPFForm::MulButClick);
    button(DivBut, "/ 10", "חלק נתונים בעשר", &TPFForm::DivButClick);
    GroupSelectCombo = new QComboBox(this);
    GraphSelectCombo = new QComboBox(this);
    GraphSelectCombo->setPlaceholderText("בחר נייר");
    button(DrawGraphBut, "שרטט גרף", "", &TPFForm::DrawGraphButClick);
    edit(MulDataEdit, "1", "הנתונים המקוריים של הנייר מוכפלים במספר המופיע כאן", 60);
    button(PrintBut, "הדפס", "הדפס גרף נוכחי", &TPFForm::PrintButClick);
    SymbolCombo = new QComboBox(this);
    SymbolCombo->setEditable(true);
    SymbolCombo->setToolTip("הקלד סימבול או מספר נייר ואנטר לצפייה בגרף");
    IndayCombo = new QComboBox(this);
    IndayCombo->setToolTip("בחר נייר להצגת תנועה תוך יומי בגרף");
    IndayCombo->setPlaceholderText("חדש! תוך יומי");
    for (const PFIntradayEntry& e : kPFIntradayList) IndayCombo->addItem(QString::fromUtf8(e.Text));
    IndayCombo->setCurrentIndex(-1);
    for (QWidget* w : std::initializer_list<QWidget*>{MulBut, DivBut, GroupSelectCombo, GraphSelectCombo, DrawGraphBut,
                                                      MulDataEdit, PrintBut, SymbolCombo, IndayCombo})
        top->addWidget(w);

    AdvStringGrid1 = new StringGrid(this);
    AdvStringGrid1->SetFixedRows(0);
    AdvStringGrid1->SetFixedCols(1);
    AdvStringGrid1->SetRowSelect(false);
    // Colors are worked out from cells_ at each painting and not stored in the grid, so cells_ and
    // the grid's rows must describe the same drawing.
    AdvStringGrid1->OnGetCellColor = [this](int col, int row, CellColors& colors) {
        switch (PFCellColorAt(cells_, col, row)) {
            case PFCellColor::Green: colors.Text = clGreen; break;
            case PFCellColor::Red: colors.Text = clRed; break;
            case PFCellColor::Blue: colors.Text = clBlue; break;
            case PFCellColor::Default: break;
        }
    };
    // Called for each cell painted, so a new GridFontSize needs only a repaint. A "+" keeps 12
    // points at any zoom.
    AdvStringGrid1->OnGetCellFont = [this](int col, int row, QFont& font) {
        const std::string& text = cells_.At(col, row);
        font.setPointSize(text == "+" ? 12 : std::max(GridFontSize, 1));
        // A month or year of two digits in a box too narrow for it is drawn smaller:
        // cut, "10" would read as "1".
        if (col == 0 || text.size() < 2) return;
        const QString shown = QString::fromStdString(text);
        const int margin = AdvStringGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, AdvStringGrid1) + 1;
        // The cell's text lies inside the column less its grid line and margins.
        const int gridLine = AdvStringGrid1->showGrid() ? 1 : 0;
        // What is left for the digits. With a margin of 3 and a grid line, a column of 15 pixels
        // leaves 15 - 1 - 6 = 8. A narrow column can give a negative room, and the loop below then
        // ends at 1 point.
        const int room = std::max(ColW, 1) - gridLine - 2 * margin;
        while (font.pointSize() > 1 && std::ceil(QFontMetricsF(font).horizontalAdvance(shown)) > room)
            font.setPointSize(font.pointSize() - 1);
    };
    AdvStringGrid1->OnDblClickCell = [this](int col, int row) {
        RunHandler([&] { AdvStringGrid1DblClickCell(col, row); });
    };
    // A new drawing shows where the chart ends until the user scrolls: the grid's
    // size is final only once the window is laid out.
    for (QScrollBar* bar : {AdvStringGrid1->horizontalScrollBar(), AdvStringGrid1->verticalScrollBar()}) {
        // Setting rows, columns or sizes changes the range, as does resizing the window. While
        // followEnd_ holds, each such change scrolls to the chart's end again.
        connect(bar, &QScrollBar::rangeChanged, this, [this] {
            if (followEnd_) ShowChartEnd();
        });
        // Qt emits actionTriggered for the user's scrolling and not for setValue, so the scrolling
        // in ShowChartEnd does not switch followEnd_ off.
        connect(bar, &QScrollBar::actionTriggered, this, [this] { followEnd_ = false; });
    }

    Label3 = new QLabel("תאריך פתיחה", this);
    Label4 = new QLabel("תאריך סיום", this);
    Label5 = new QLabel("טווח תאריכים", this);
    FromDatePicker = new DateEdit(this);
    FromDatePicker->setToolTip("שינוי תאריך התחלת הגרף");
    UntilDatePicker = new DateEdit(this);
    UntilDatePicker->setToolTip("שינוי תאריך סיום הגרף");
    for (QDateEdit* picker : {FromDatePicker, UntilDatePicker}) {
        connect(picker, &QDateEdit::editingFinished, this, [this] { RunHandler([this] { DatePickerCloseUp(); }); });
    }
    // An entry's position is its index into kPFPresetDays and is also what the settings file
    // stores, so the order of the texts must match that table. Index 3, six months, is what
    // ClearButClick selects.
    DatesComboBox = new QComboBox(this);
    DatesComboBox->setPlaceholderText("בחר תאריכים");
    for (const char* text : {"שבועיים", "חודש", "3 חודשים", "6 חודשים", "שנה", "שנתיים", "מקסימום זמן"})
        DatesComboBox->addItem(QString::fromUtf8(text));
    DatesComboBox->setCurrentIndex(-1);
    button(AutoDrawLinesBut, "+++", "זיהוי ושרטוט קווים", &TPFForm::AutoDrawLinesButClick);
    // The type is the value that BoxType takes when the box is clicked. toggled also fires when
    // code calls setChecked, which is why Init_Scale_Status raises ScaleGuard around its calls.
    const auto check = [this](QCheckBox*& c, const char* text, const char* hint, std::uint8_t type) {
        c = new QCheckBox(QString::fromUtf8(text), this);
        c->setToolTip(QString::fromUtf8(hint));
        connect(c, &QCheckBox::toggled, this, [this, type] { RunHandler([this, type] { ScaleCheckClick(type); }); });
    };
    check(Scale_Standard_CB, "סקאלה מדורגת קבועה", "שימוש בסקאלה מדורגת בהתאם למדרגות קבועות - פירוט בחוברת", 1);
    check(Scale_Percents_CB, "סקאלה מדורגת ע״פ אחוזים",
          "שימוש בסקאלה מדורגת, כל מדרגה תהווה אחוז קבוע מהמחיר הממוצע מעוגל לערך נורמלי", 2);
    edit(PercentsScaleEdit, "2", "הזן מספר אחוזים לכל מדרגה, ניתן גם להזין מספר לא שלם", 40);
    check(Scale_Fixed_CB, "סקאלה קבועה ולא מדורגת", "שימוש בסקאלה אחידה וקבועה", 3);
    edit(FixedScaleEdit, "5", "כל ריבוע על הגרף מייצע את מספר הנקודות/אגורות/דולרים המופיע כאן", 40);
    Label1 = new QLabel("יחידות להיפוך", this);
    edit(ReversalUnitsEdit, "3",
         "מספר ריבועים להיפוך. הכפלת ערך זה במספר הנקודות לריבוע יוביל למינימום הנקודות/אגורות/דולרים הדרוש "
         "להיפוך",
         30);
    button(ChangeParamsBut, "OK", "", &TPFForm::ChangeParamsButClick);
    button(ZoomPlusBut, "+", "ZOOM IN", &TPFForm::ZoomPlusButClick);
    button(ZoomMinusBut, "-", "ZOOM OUT", &TPFForm::ZoomMinusButClick);
    button(ClearBut, "אפס", "אפס הגדרות וחזור למצב מקורי", &TPFForm::ClearButClick);
    // Each command carries its name, as the main window's do.
    const std::pair<QWidget*, const char*> names[] = {
        {MulBut, "MulBut"},           {DivBut, "DivBut"},
        {DrawGraphBut, "DrawGraphBut"}, {PrintBut, "PrintBut"},
        {AutoDrawLinesBut, "AutoDrawLinesBut"}, {Scale_Standard_CB, "Scale_Standard_CB"},
        {Scale_Percents_CB, "Scale_Percents_CB"}, {Scale_Fixed_CB, "Scale_Fixed_CB"},
        {ChangeParamsBut, "ChangeParamsBut"}, {ZoomPlusBut, "ZoomPlusBut"},
        {ZoomMinusBut, "ZoomMinusBut"},   {ClearBut, "ClearBut"}};
    for (const auto& [widget, name] : names) widget->setObjectName(name);
    RateTimeLabel = new QLabel(this);
    // activated fires on a user's choice only, so setting an index in code, as LoadSecurity does,
    // does not load a security again.
    connect(GroupSelectCombo, &QComboBox::activated, this, [this] { RunHandler([this] { GroupSelectComboChange(); }); });
    connect(GraphSelectCombo, &QComboBox::activated, this, [this] { RunHandler([this] { GraphSelectComboChange(); }); });
    connect(SymbolCombo, &QComboBox::textActivated, this,
            [this](const QString& text) { RunHandler([&] { SymbolComboEnter(S(text)); }); });
    connect(IndayCombo, &QComboBox::activated, this, [this](int i) { RunHandler([&] { IndayComboChange(i); }); });
    connect(DatesComboBox, &QComboBox::activated, this, [this](int i) { RunHandler([&] { DatesComboBoxChange(i); }); });
    // The wrapping rows may not squeeze these below the width their text needs.
    for (QWidget* w : std::initializer_list<QWidget*>{FromDatePicker, UntilDatePicker, Scale_Standard_CB,
                                                      Scale_Percents_CB, Scale_Fixed_CB})
        w->setMinimumWidth(w->sizeHint().width());
    // Rows under the chart, so that no caption or date is cut on a narrow window:
    // the dates and the line finder, then the scale and the buttons; each caption
    // stays beside its field.
    for (QWidget* w : {Together({Label3, FromDatePicker}), Together({Label4, UntilDatePicker}),
                       Together({Label5, DatesComboBox}), static_cast<QWidget*>(AutoDrawLinesBut)})
        bottom->addWidget(w);
    auto* scaleRow = new FlowLayout(nullptr, 6, 2);
    for (QWidget* w : {static_cast<QWidget*>(Scale_Standard_CB), Together({Scale_Percents_CB, PercentsScaleEdit}),
                       Together({Scale_Fixed_CB, FixedScaleEdit}), Together({Label1, ReversalUnitsEdit}),
                       Together({ChangeParamsBut, ZoomPlusBut, ZoomMinusBut, ClearBut})})
        scaleRow->addWidget(w);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(RateTimeLabel);
    // The stretch of 1 gives the grid the height that the other rows do not need.
    layout->addWidget(AdvStringGrid1, 1);
    layout->addLayout(bottom);
    layout->addLayout(scaleRow);
    // The window reads from right to left. The grid is set apart, since its price column stands at
    // the left and its columns run to the right.
    setLayoutDirection(Qt::RightToLeft);
    AdvStringGrid1->setLayoutDirection(Qt::LeftToRight);
}

// ---- Dates ----

void TPFForm::SetDates(TDateTime fromDate, TDateTime untilDate) {
    // The earlier guard value is put back rather than false, so a call made while the guard is
    // already up does not lower it. While it is up, DatePickerCloseUp ignores the pickers.
    const bool was = DateGuard;
    DateGuard = true;
    // The full values are kept here because a picker holds only the day and would lose the time.
    fromDate_ = fromDate;
    untilDate_ = untilDate;
    FromDatePicker->setDate(ToQDate(fromDate));
    UntilDatePicker->setDate(ToQDate(untilDate));
    DateGuard = was;
}

void TPFForm::SetPreset(int index) {
    // An index outside the table changes nothing, which covers -1 for no preset.
    if (index < 0 || index >= static_cast<int>(kPFPresetDays.size())) return;
    const QSignalBlocker block(DatesComboBox);
    DatesComboBox->setCurrentIndex(index);
    const TDateTime now = CurrentDateTime.load();
    // The range ends now, so the same preset gives a later range each day. Drawing is left to the
    // caller, as Load_PersonalGraph needs the dates without a drawing.
    SetDates(now - kPFPresetDays[static_cast<std::size_t>(index)], now);
}

void TPFForm::DatesComboBoxChange(int index) {
    SetPreset(index);
    DrawTheGraph(fromDate_, untilDate_);
}

void TPFForm::DatePickerCloseUp() {
    if (DateGuard) return;
    // A picker shows days; the time of day of the range's ends stays as it was.
    const TDateTime from = FromQDate(FromDatePicker->date());
    const TDateTime until = FromQDate(UntilDatePicker->date());
    // Only an end whose day differs is replaced. If the range ends today at 14:30 and only the
    // start is changed, untilDate_ keeps its 14:30.
    if (DatePart(from) != DatePart(fromDate_)) fromDate_ = from;
    if (DatePart(until) != DatePart(untilDate_)) untilDate_ = until;
    DrawTheGraph(fromDate_, untilDate_);
}

// ---- Scale ----

void TPFForm::Init_Scale_Status() {
    // Makes the three boxes act as one choice: each is checked only if it stands for BoxType.
    // Without the guard every setChecked that changes a box would come back through
    // ScaleCheckClick and replace BoxType.
    const bool was = ScaleGuard;
    ScaleGuard = true;
    Scale_Standard_CB->setChecked(BoxType == kPFBoxByPrice);
    Scale_Percents_CB->setChecked(BoxType == kPFBoxPercent);
    Scale_Fixed_CB->setChecked(BoxType == kPFBoxFixed);
    ScaleGuard = was;
    PercentsScaleEdit->setEnabled(BoxType == kPFBoxPercent);
    FixedScaleEdit->setEnabled(BoxType == kPFBoxFixed);
    // Only the chosen scale's figure is read and the other becomes 0. With the percent scale and
    // "2" typed, BoxPercent is 2 and BoxFixed is 0.
    BoxPercent = BoxType == kPFBoxPercent ? ScaleEditNumber(PercentsScaleEdit->text()) : 0;
    BoxFixed = BoxType == kPFBoxFixed ? ScaleEditNumber(FixedScaleEdit->text()) : 0;
    // A text that names no whole number stops the command with its message; a
    // reversal below one box would never turn a column.
    const std::int32_t reversal = TypedInteger(S(ReversalUnitsEdit->text()));
    // On this return Reversal keeps its last valid value, while the scale fields set above are
    // already the new ones.
    if (reversal < 1) {
        ShowMessage(kReversalMessage);
        return;
    }
    Reversal = reversal;
}

void TPFForm::ScaleCheckClick(std::uint8_t type) {
    if (ScaleGuard) return;
    // Clicking the box that is already checked gives the same type, and Init_Scale_Status checks
    // it again, so one scale is always chosen.
    BoxType = type;
    Init_Scale_Status();
    DrawTheGraph(fromDate_, untilDate_);
}

void TPFForm::ChangeParamsButClick() {
    // Typing in the scale and reversal edits has no effect by itself. Their texts are read here or
    // when a scale box is clicked.
    Init_Scale_Status();
    DrawTheGraph(fromDate_, untilDate_);
}

// ---- Drawing ----

void TPFForm::DrawTheGraph(TDateTime fromDate, TDateTime untilDate) {
    // Number 0 means that no security has been chosen yet.
    if (security_.Number == 0) return;
    PFDrawRequest request;
    request.Scale = {BoxType, BoxPercent, BoxFixed, Reversal};
    request.FromDate = fromDate;
    request.UntilDate = untilDate;
    request.Multiplier = S(MulDataEdit->text());
    // Group 7 is the intraday group. The loading and the timer make the same distinction.
    request.Intraday = security_.Group == 7;
    request.AutoLines = AutoLinesOn == 1;
    const Result<PFDrawResult> drawn = DrawPFGrid(*series_, request, *columns_, cells_);
    if (!drawn) {
        // On an error the label, ShownRate and the grid's rows are not updated.
        ShowMessage(drawn.error());
        return;
    }
    RateTimeLabel->setText(Q(drawn->Label));
    // UpdateTimerTimer compares this with the rate after the next merge to decide whether a new
    // drawing is needed.
    ShownRate = drawn->ShownRate;
    ShowCells();
    endColumn_ = drawn->LastColumn;
    priceRow_ = drawn->PriceRow;
    // Set again with every drawing, even if the user had scrolled away in the one before. Later
    // range changes, when the layout settles, then still lead to the chart's end.
    followEnd_ = true;
    ShowChartEnd();
}

void TPFForm::ShowChartEnd() {
    const QAbstractItemModel* model = AdvStringGrid1->model();
    const int rows = model->rowCount(), cols = model->columnCount();
    // The model does not count the fixed column: with one fixed column, chart column 40 is model
    // column 39. The clamps below keep the index valid if the grid is smaller than the last
    // drawing's figures. An end column below 1 means there is nothing beside the prices to show.
    if (endColumn_ < 1 || rows == 0 || cols == 0) return;
    // The price column is the grid's row titles: it stays beside whatever shows.
    const QModelIndex at = model->index(std::clamp(priceRow_ - AdvStringGrid1->FixedRows(), 0, rows - 1),
                                        std::clamp(endColumn_ - AdvStringGrid1->FixedCols(), 0, cols - 1));
    // This settles the vertical position, with the price row in the middle. The horizontal
    // position is replaced by the next step.
    AdvStringGrid1->scrollTo(at, QAbstractItemView::PositionAtCenter);
    // The last columns at the right edge, the two empty ones after them included.
    QScrollBar* across = AdvStringGrid1->horizontalScrollBar();
    across->setValue(across->maximum());
}

void TPFForm::ShowCells() {
    // The rows and column counts change between BeginUpdate and EndUpdate as one step.
    AdvStringGrid1->BeginUpdate();
    AdvStringGrid1->SetColCount(cells_.ColCount());
    // The price column is the grid's fixed column: it stays in view when the grid
    // scrolls sideways. (A grid without columns holds no fixed one.)
    AdvStringGrid1->SetFixedCols(1);
    AdvStringGrid1->SetBodyRows(cells_.Rows());
    AdvStringGrid1->EndUpdate();
    // Widths are set column by column, so columns that a longer chart has added get theirs only
    // here.
    ApplyGridSize();
}

void TPFForm::ApplyGridSize() {
    // ColW and RowH can come from the settings file without a range check, so the least size of 1
    // is enforced here.
    AdvStringGrid1->SetDefaultRowHeight(std::max(RowH, 1));
    for (int c = 1; c < AdvStringGrid1->ColCount(); ++c) AdvStringGrid1->SetColWidths(c, std::max(ColW, 1));
    // The price column keeps its width at any zoom.
    AdvStringGrid1->SetColWidths(0, kPriceColumnWidth);
    // A changed GridFontSize is picked up only when the cells are painted, so a repaint is asked
    // for.
    AdvStringGrid1->viewport()->update();
}

void TPFForm::AdvStringGrid1DblClickCell(int col, int row) {
    // The line is drawn into cells_, and ShowCells then hands the changed rows to the grid.
    DrawTrendLine(cells_, col, row);
    ShowCells();
}

void TPFForm::AutoDrawLinesButClick() {
    // Switches the lines in the cells already drawn, without building the chart again.
    // DrawTheGraph passes the same flag on, so later drawings follow it.
    AutoLinesOn = AutoLinesOn == 1 ? 0 : 1;
    AutoDrawLines(cells_, AutoLinesOn == 1);
    ShowCells();
}

// ---- Loading ----

void TPFForm::LoadSecurity(const SecurityRecord& record) {
    // The order of the steps matters: load the unscaled series, read the saved settings, settle
    // the multiplier, scale the series, merge the day's quote, draw. A call that comes after the
    // window has closed does nothing.
    if (closed_) return;
    // Set before anything is read, because the settings, the quote and the drawing are all looked
    // up through security_.
    security_ = record;
    if (record.Group == 7)
        LoadIntradaySeries(record, 30, true, CurrentDateTime.load(), *series_);
    else
        LoadPriceSeries(record.Number, record.Group, "DAYS", *series_);
    // Without bars there is no last close to settle the multiplier by, so the title and the lists
    // stay as they were.
    if (series_->Count == 0) return;
    // The saved multiplier must be in the edit before PFMultiplierRule, which takes that text
    // together with the last close of the series while it is still unscaled.
    Load_PersonalGraph(true);
    MulDataEdit->setText(Q(PFMultiplierRule(record, GetLastClose(*series_), S(MulDataEdit->text()))));
    MultiplySeries(*series_, S(MulDataEdit->text()));
    // An intraday file is named by the day the range ends, so this has to follow the settings,
    // whose preset can move untilDate_. The timer watches this file's stamp.
    if (record.Group == 7)
        DataFileName = DataFolder + "Database/" + record.SectorCode.str() + "/" + DateToYmd(untilDate_) + "." +
                       IntToStr(record.Number);
    else
        DataFileName = GetHistoryFileName(record);
    DataFileStamp = GetFileStamp(DataFileName);
    // The series carries the multiplier chosen above, so the file's multiplier
    // line is not read again.
    Load_PersonalGraph(false);
    // Merged before the drawing, so that the day's quote is already part of the chart.
    Refresh_Graph();
    DrawTheGraph(fromDate_, untilDate_);
    const std::string name = record.Name.str();
    setWindowTitle(Q("Point & Figure : " + name));
    // The identifier by which the main window's commands find the window.
    const std::string hint = name + "-" + IntToStr(record.Subtype);
    SetWindowHint(this, hint);
    setToolTip(Q(hint));
    {
        const QSignalBlocker block(GraphSelectCombo);
        const QString listed = Q(PFListText(record));
        int index = GraphSelectCombo->findText(listed);
        // The security may have come from the symbol box or the intraday list and be absent from
        // the chosen group. It is then added, so that it can be shown as selected.
        if (index < 0) {
            GraphSelectCombo->addItem(listed);
            index = GraphSelectCombo->count() - 1;
        }
        GraphSelectCombo->setCurrentIndex(index);
    }
    SymbolCombo->setEditText(Q(record.Symbol.str()));
}

void TPFForm::RunDrawGraph(const SecurityRecord& record) {
    // A record numbered 0 stands for no security, and the current chart stays.
    if (record.Number == 0) return;
    // When the hook returns true it has taken over the request, and nothing is loaded here.
    if (PFHooks.DownloadIntoPFWindow && PFHooks.DownloadIntoPFWindow(this, record)) return;
    LoadSecurity(record);
}

void TPFForm::ReloadMultiplied() {
    // The series in memory already carries the old multiplier, so it is loaded afresh. Going from
    // 10 to 100 on the scaled series would give 1000 times the price.
    if (security_.Group == 7)
        LoadIntradaySeries(security_, 30, true, CurrentDateTime.load(), *series_);
    else
        LoadPriceSeries(security_.Number, security_.Group, "DAYS", *series_);
    MultiplySeries(*series_, S(MulDataEdit->text()));
    Refresh_Graph();
    DrawTheGraph(fromDate_, untilDate_);
}

double TPFForm::Refresh_Graph() {
    // Brings the day's quote to the scale of the series and merges it as a bar. The value returned
    // is the one the timer compares with ShownRate.
    DayQuoteBar quote = GetDayQuote(security_.Number, security_.Group, security_.Subtype, security_.Class,
                                    CurrentDateTime.load(), true);
    // The edit is overwritten before it is read below, so this security's quote is scaled by 0.01
    // whatever was typed: 12345 becomes 123.45.
    if (security_.Number == 576017) MulDataEdit->setText("0.01");
    const std::int32_t n = security_.Number;
    // For these four numbers only the close comes from the ticker. Open, high and low stay those
    // of the day's quote.
    if (n == 1334 || n == 1339 || n == 11111024 || n == 11111028) {
        // The ticker's value is the newer one; before the ticker has been read it holds 0.
        const double value = TickerValueOf(n).Value;
        if (value != 0) quote.Close = value;
    }
    PriceBar bar = quote;
    // The quote arrives unscaled while the series carries the multiplier, so all four prices are
    // scaled before the merge. A text without a usable number leaves them as they are.
    if (S(MulDataEdit->text()) != "1") {
        const double m = MultiplierOf(MulDataEdit);
        if (m != 0) {
            bar.Open *= m;
            bar.Close *= m;
            bar.Low *= m;
            bar.High *= m;
        }
    }
    return MergeTodayBar(*series_, bar);
}

void TPFForm::UpdateTimerTimer() {
    if (security_.Number == 0) return;
    // An intraday chart is loaded again in full, but only when its file's stamp has changed. Other
    // charts merge the quote and are redrawn only if the rate differs from the one shown.
    if (security_.Group == 7) {
        const double stamp = GetFileStamp(DataFileName);
        if (stamp != DataFileStamp) LoadSecurity(security_);
        return;
    }
    if (Refresh_Graph() != ShownRate) DrawTheGraph(fromDate_, untilDate_);
}

// ---- Settings file ----

void TPFForm::Save_PersonalGraph() {
    // The file is chosen by security_, so this has to run before security_ is replaced by the next
    // one.
    const std::string path = PFSettingsFileName(security_);
    if (path.empty()) return;
    PFSettings s;
    s.StartDate = fromDate_;
    s.StopDate = untilDate_;
    // -1 when no preset is chosen. Loading then keeps the saved start date.
    s.ConstDate = DatesComboBox->currentIndex();
    s.ColW = ColW;
    s.RowH = RowH;
    s.FontSize = GridFontSize;
    s.MulBy = S(MulDataEdit->text());
    s.Scale = BoxType;
    s.Percents = BoxPercent;
    s.Fixed = BoxFixed;
    s.Reversal = Reversal;
    // The folder may not exist before the first save. The result of the write is ignored, so a
    // failure passes without a message.
    MakeFolders(FolderOf(path));
    (void)WriteTextLines(path, PFSettingsLines(s));
}

// Each setting is optional: one that the file lacks leaves the window's value as it is.
// applyMultiplier is false once the series has been scaled, since a changed text would no longer
// match it.
void TPFForm::Load_PersonalGraph(bool applyMultiplier) {
    const std::optional<PFSettings> read = ReadPFSettingsFile(PFSettingsFileName(security_));
    if (!read) return;
    const PFSettings& s = *read;
    if (s.StartDate) SetDates(*s.StartDate, untilDate_);
    if (s.ConstDate) {
        const QSignalBlocker block(DatesComboBox);
        // An index outside the list counts as no preset.
        DatesComboBox->setCurrentIndex(*s.ConstDate >= 0 && *s.ConstDate < DatesComboBox->count() ? *s.ConstDate : -1);
    }
    if (s.ColW) ColW = *s.ColW;
    if (s.RowH) RowH = *s.RowH;
    if (s.FontSize) GridFontSize = *s.FontSize;
    if (s.MulBy && applyMultiplier) MulDataEdit->setText(Q(*s.MulBy));
    // Other values are ignored, so BoxType stays one of the three scales.
    if (s.Scale && *s.Scale >= 1 && *s.Scale <= 3) BoxType = static_cast<std::uint8_t>(*s.Scale);
    if (s.Percents) BoxPercent = *s.Percents;
    if (s.Fixed) BoxFixed = *s.Fixed;
    if (s.Reversal && *s.Reversal >= 1) Reversal = *s.Reversal;
    ApplyGridSize();
    // Comes last because a preset replaces the start date read above: a chart saved last week with
    // the six-month preset opens with a range that ends now.
    if (s.ConstDate && *s.ConstDate >= 0) SetPreset(*s.ConstDate);
}

// ---- Choosing ----

QStringList TPFForm::GroupListItems() const {
    const std::string group = S(GroupSelectCombo->currentText());
    const auto tables = MasterTablesSnapshot();
    QStringList names;
    // The securities are numbered from 1, the last one included. One snapshot serves the whole
    // loop.
    for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
        const SecurityRecord& s = tables->security(i);
        // The text must be made by PFListText, since GraphSelectComboChange finds the security
        // again from the listed text alone.
        if (IsSecurityInGroupList(group, s)) names << Q(PFListText(s));
    }
    return names;
}

void TPFForm::FillSecurityLists() {
    const auto tables = MasterTablesSnapshot();
    QStringList symbols;
    for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
        const SecurityRecord& s = tables->security(i);
        const std::string symbol = s.Symbol.str();
        // Only groups 3 and 9 are offered by symbol. An empty symbol or one that starts with a
        // blank is left out, and the test for empty must come before front().
        if ((s.Group == 3 || s.Group == 9) && !symbol.empty() && symbol.front() != ' ') symbols << Q(symbol);
    }
    RefillComboKeepingShown(SymbolCombo, symbols);
    // The chosen group's list, where a group is chosen.
    if (GroupSelectCombo->currentIndex() >= 0) RefillComboKeepingShown(GraphSelectCombo, GroupListItems());
}

void TPFForm::GroupSelectComboChange() {
    const std::string group = S(GroupSelectCombo->currentText());
    const QSignalBlocker block(GraphSelectCombo);
    GraphSelectCombo->clear();
    GraphSelectCombo->addItems(GroupListItems());
    // No entry is chosen yet, so nothing is loaded until the user picks one.
    GraphSelectCombo->setCurrentIndex(-1);
    GraphSelectCombo->setLayoutDirection(PFGroupIsLeftToRight(group) || Settings.Language != 'H' ? Qt::LeftToRight
                                                                                     : Qt::RightToLeft);
    // A list can pop up only beside a window that is on screen.
    if (isVisible()) GraphSelectCombo->showPopup();
}

void TPFForm::ShowChosen(const SecurityRecord& record) {
    // The settings are saved while security_ still names the old chart. A record numbered 0 is
    // dropped by RunDrawGraph after that.
    if (security_.Number != 0) Save_PersonalGraph();
    RunDrawGraph(record);
}

void TPFForm::GraphSelectComboChange() { ShowChosen(PFFindListed(S(GraphSelectCombo->currentText()))); }

// Loads the listed security again, which helps when the list's choice has not changed.
void TPFForm::DrawGraphButClick() { GraphSelectComboChange(); }

void TPFForm::SymbolComboEnter(const std::string& text) {
    if (security_.Number != 0) Save_PersonalGraph();
    RunDrawGraph(FindSecurity("", 0, 0, text, 0));
}

void TPFForm::IndayComboChange(int index) {
    if (index < 0 || index >= static_cast<int>(kPFIntradayList.size())) return;
    const SecurityRecord record = PFIntradayRecord(kPFIntradayList[static_cast<std::size_t>(index)]);
    const TDateTime now = CurrentDateTime.load();
    // The range of 14 days and the boxes of 0.1 percent are only starting values: LoadSecurity
    // reads the security's settings file later, and what it holds replaces them.
    SetDates(now - 14, now);
    BoxType = kPFBoxPercent;
    PercentsScaleEdit->setText("0.1");
    // Reads BoxType and the percent edit, so both must be set before it.
    Init_Scale_Status();
    RunDrawGraph(record);
}

// ---- View ----

void TPFForm::ZoomPlusButClick() {
    // The cells themselves do not change with the zoom, so new sizes are enough and no drawing is
    // made.
    ColW += 1;
    RowH += 1;
    GridFontSize += 1;
    ApplyGridSize();
}

void TPFForm::ZoomMinusButClick() {
    // Cells stay readable and the font real: zooming out stops at 4 pixels and 1 point.
    ColW = std::max(ColW - 1, 4);
    // From the usual 15 pixels, eleven steps reach 4. The font goes from 8 points to 1 in seven.
    RowH = std::max(RowH - 1, 4);
    GridFontSize = std::max(GridFontSize - 1, 1);
    ApplyGridSize();
}

void TPFForm::ClearButClick() {
    const TDateTime now = CurrentDateTime.load();
    SetDates(now - 180, now);
    {
        const QSignalBlocker block(DatesComboBox);
        // The six-month entry, to match the 180 days set above.
        DatesComboBox->setCurrentIndex(3);
    }
    GridFontSize = 8;
    ColW = RowH = 15;
    ApplyGridSize();
    DrawTheGraph(fromDate_, untilDate_);
}

void TPFForm::MulButClick() {
    const double m = MultiplierOf(MulDataEdit);
    // The series is already scaled, so the last close tested here is the price as the chart shows
    // it.
    if (!PFCanMultiplyBy10(m, GetLastClose(*series_))) return;
    // The edit is changed first because ReloadMultiplied reads the multiplier from it: "1" becomes
    // "10".
    MulDataEdit->setText(Q(FloatToStr(m * 10)));
    ReloadMultiplied();
}

void TPFForm::DivButClick() {
    const double m = MultiplierOf(MulDataEdit);
    if (!PFCanDivideBy10(m, GetLastClose(*series_))) return;
    // As in MulButClick the new text must be in place before the reload: "1" becomes "0.1".
    MulDataEdit->setText(Q(FloatToStr(m / 10)));
    ReloadMultiplied();
}

// ---- Print and close ----

void TPFForm::PrintButClick() {
    ShowMessage("Internet Expoloerer - ההדפסה תעשה באמצעות העברה ל");
    // One file serves all printing, so each print replaces the page of the one before.
    const std::string path = DataFolder + "Temp.html";
    if (!WriteTextLines(path, PFPrintLines(cells_, S(GraphSelectCombo->currentText())))) return;
    if (PFHooks.OpenInBrowser) PFHooks.OpenInBrowser(path);
}

void TPFForm::FormClose() {
    // Runs once, however often a close is asked for.
    if (closed_) return;
    // Raised before the hook below is called, so that LoadSecurity refuses a security that still
    // arrives.
    closed_ = true;
    UpdateTimer.stop();
    // The security this window asked the main window to download is not waited for.
    if (PFHooks.EndDownloadInto) PFHooks.EndDownloadInto(this);
    Save_PersonalGraph();
}

void TPFForm::closeEvent(QCloseEvent* event) {
    // The settings are saved before the base class handles the event, while the controls they are
    // read from still exist.
    RunHandler([this] { FormClose(); });
    QWidget::closeEvent(event);
}

}  // namespace kvt
