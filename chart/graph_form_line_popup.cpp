// The line popup of a stored tool (delete, style, colour, extension, lock,
// Fibonacci level groups, levels, parallel copy, the Fibonacci data panel and the
// text-box editor), the chart popup's annotation erasures, its automatic-extension
// switch and the oscillator-scrolling button.
#include <QAction>
#include <QGroupBox>
#include <QFrame>
#include <QLabel>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_image_view.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form.h"
#include "database/color_themes.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "engine/canvas_primitives.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "workspace/drawing_tool_state.h"

namespace kvt {

namespace {

// A level asked for in a box, read as every typed figure is; nullopt when the answer
// names no number (said, unless the box was left empty).
std::optional<double> AskedLevel(const std::string& caption, const std::string& prompt, const std::string& shown) {
    // The box opens with the price in `shown` already filled in. The answer stays a string until
    // ReadTypedNumber has judged it, so the message can quote exactly what was typed.
    const std::string typed = InputBox(caption, prompt, shown);
    const std::optional<double> level = ReadTypedNumber(typed);
    if (!level && !typed.empty()) ShowMessage(NotANumberText(typed));
    return level;
}


using ActionMember = QAction* TGraphForm::*;

// One item of the line popup; nullptr name: a separator.
struct LineItem {
    // The builder tests this pointer, not `name`, to recognise a separator, so a separator row
    // must have it null too. For the other rows it names the form's field that receives the new
    // action.
    ActionMember member;
    const char* name;
    const char* hebrew;
    const char* english;  // nullptr: the English mode keeps the Hebrew caption
    bool checkable;
};

// The order of the rows is the order of the menu. A new command needs a row here, a handler
// connected in BuildLinesPopUp and, if it suits just some tools, a visibility or enabling rule in
// OpenLinesPopUp.
const LineItem kLineItems[] = {
    {&TGraphForm::PUL_Slope, "PUL_Slope", "", nullptr, false},
    {&TGraphForm::PUL_DelLine, "PUL_DelLine", "מחיקה", "Delete line", false},
    {nullptr, nullptr, nullptr, nullptr, false},
    {&TGraphForm::PUL_RegLine, "PUL_RegLine", "רגיל", "Regular line\\Change color", false},
    {&TGraphForm::PUL_DashLine, "PUL_DashLine", "מקווקו 1", "Dashed line", false},
    {&TGraphForm::PUL_DotLine, "PUL_DotLine", "מקווקו 2", "Dotted line", false},
    {&TGraphForm::PUL_ThinLine, "PUL_ThinLine", "עבה", "Bold line", false},
    {&TGraphForm::PUL_Paralel, "PUL_Paralel", "מקביל", "Parallel line", false},
    {nullptr, nullptr, nullptr, nullptr, false},
    {&TGraphForm::PUL_Black, "PUL_Black", "שינוי צבע - שחור", "Color - Black", false},
    {&TGraphForm::PUL_Blue, "PUL_Blue", "שינוי צבע - כחול", "Color - Blue", false},
    {&TGraphForm::PUL_Red, "PUL_Red", "שינוי צבע - אדום", "Color - Red", false},
    {&TGraphForm::PUL_Green, "PUL_Green", "שינוי צבע - ירוק", "Color - Green", false},
    {&TGraphForm::PUL_Gray, "PUL_Gray", "שינוי צבע - אפור", "Color - Gray", false},
    {&TGraphForm::PUL_Yellow, "PUL_Yellow", "שינוי צבע - צהוב", "Color - Yellow", false},
    {&TGraphForm::PUL_White, "PUL_White", "שינוי צבע - לבן ללא מילוי", "Color - White, no fill", false},
    {&TGraphForm::PUL_Other, "PUL_Other", "שינוי לצבע נבחר", "Chosen Color", false},
    {nullptr, nullptr, nullptr, nullptr, false},
    {&TGraphForm::PUL_AutoExt, "PUL_AutoExt", "הארכה אוטומטית", "Auto Extension", true},
    {&TGraphForm::PUL_LockLine, "PUL_LockLine", "נעילת קו", "Lock Line", true},
    {&TGraphForm::PUL_Fib1, "PUL_Fib1", "FIB - תיקונים בסיסי", "FIB - Basic Retracements", true},
    {&TGraphForm::PUL_Fib2, "PUL_Fib2", "FIB - תיקונים מורחב", "FIB - Extended Retracements", true},
    {&TGraphForm::PUL_Fib3, "PUL_Fib3", "FIB-ABC - יעדים בסיסי", "FIB-ABC - Basic Targets", true},
    {&TGraphForm::PUL_Fib4, "PUL_Fib4", "FIB-ABC - יעדים מורחב", "FIB-ABC - Extended Targets", true},
    {&TGraphForm::PUL_FibData, "PUL_FibData", "פיבונאצ'י - נתונים", "Fibonacci - Data", true},
    {&TGraphForm::PUL_EditText, "PUL_EditText", "תיבת טקסט - עריכה", "Text Box - Edit", false},
    {&TGraphForm::PUL_EnterLevel, "PUL_EnterLevel", "הקלדת רמה", "Type a Level", false},
    {&TGraphForm::PUL_EnterLevels, "PUL_EnterLevels", "הקלדת רמות לקו", "Type the Line's Levels", false},
    {nullptr, nullptr, nullptr, nullptr, false},
    {&TGraphForm::PUL_AlertUp, "PUL_AlertUp", "הגדרת התראה - פריצה מעלה", "Set Alert - Break Up", false},
    {&TGraphForm::PUL_AlertDown, "PUL_AlertDown", "הגדרת התראה - שבירה מטה", "Set Alert - Break Down", false},
    {&TGraphForm::PUL_EnterPortfolio, "PUL_EnterPortfolio", "הכנסה לתיק עם מחיר קנייה", "Add to Portfolio at a Buy Price", false},
};

}  // namespace

// ---- building ----

void TGraphForm::BuildLinesPopUp() {
    // This method also wires the chart popup's erasure items and the oscillator button, so those
    // objects must exist before it runs. The line popup's own actions are created by the loop
    // below and can be connected after it.
    LinesPopUp = new QMenu(this);
    LinesPopUp->setObjectName("LinesPopUp");
    for (const LineItem& item : kLineItems) {
        if (!item.member) {
            LinesPopUp->addSeparator();
            continue;
        }
        QAction* action = LinesPopUp->addAction(QString::fromUtf8(item.hebrew));
        action->setObjectName(item.name);
        action->setCheckable(item.checkable);
        // The caption starts in Hebrew. The English one travels with the action as a dynamic
        // property, and an item without that property has no other caption to switch to.
        if (item.english) action->setProperty("EnglishText", QString::fromUtf8(item.english));
        this->*item.member = action;
    }
    PUL_Slope->setVisible(false);

    // The handler is captured by value because the connection outlives this function, and naming
    // the form as context ends the connection with the form. The signal is `triggered`, which Qt
    // does not emit for setChecked, so OpenLinesPopUp can set the check marks without running any
    // command.
    const auto on = [this](QAction* item, auto handler) {
        QObject::connect(item, &QAction::triggered, this, [this, handler] { RunHandler([&] { handler(*this); }); });
    };
    on(PUL_DelLine, [](TGraphForm& f) { f.PUL_DelLineClick(); });
    on(PUL_RegLine, [](TGraphForm& f) { f.PUL_RegLineClick(); });
    on(PUL_DashLine, [](TGraphForm& f) { f.PUL_DashLineClick(); });
    on(PUL_DotLine, [](TGraphForm& f) { f.PUL_DotLineClick(); });
    on(PUL_ThinLine, [](TGraphForm& f) { f.PUL_ThinLineClick(); });
    // Eight items share one handler. The captured action tells PUL_ColorClick which one was
    // chosen.
    for (QAction* colour : {PUL_Black, PUL_Blue, PUL_Red, PUL_Green, PUL_Gray, PUL_Yellow, PUL_White, PUL_Other})
        on(colour, [colour](TGraphForm& f) { f.PUL_ColorClick(colour); });
    on(PUL_AutoExt, [](TGraphForm& f) { f.PUL_AutoExtClick(); });
    on(PUL_LockLine, [](TGraphForm& f) { f.PUL_LockLineClick(); });
    const QAction* const fibs[] = {PUL_Fib1, PUL_Fib2, PUL_Fib3, PUL_Fib4};
    for (int flag = 1; flag <= 4; ++flag)
        on(const_cast<QAction*>(fibs[flag - 1]), [flag](TGraphForm& f) { f.PUL_FibClick(flag); });
    on(PUL_FibData, [](TGraphForm& f) { f.PUL_FibDataClick(); });
    on(PUL_Paralel, [](TGraphForm& f) { f.PUL_ParalelClick(); });
    on(PUL_EditText, [](TGraphForm& f) { f.PUL_EditTextClick(); });
    on(PUL_EnterLevel, [](TGraphForm& f) { f.PUL_EnterLevelClick(); });
    on(PUL_EnterLevels, [](TGraphForm& f) { f.PUL_EnterLevelsClick(); });
    on(PUL_AlertUp, [](TGraphForm& f) { f.PUL_AlertUpClick(); });
    on(PUL_AlertDown, [](TGraphForm& f) { f.PUL_AlertDownClick(); });
    on(PUL_EnterPortfolio, [](TGraphForm& f) { f.PUL_EnterPortfolioClick(); });

    // The chart popup's annotation erasures.
    on(PU_DelText, [](TGraphForm& f) { f.PU_DelTextClick(); });
    on(PU_DelTextLabels, [](TGraphForm& f) { f.PU_DelTextLabelsClick(); });
    on(PU_DelArrows, [](TGraphForm& f) { f.PU_DelArrowsClick(); });
    on(PU_DelFibFan, [](TGraphForm& f) { f.PU_DelFibFanClick(); });
    OscilatorScrollerStatus_But->setToolTip(QStringLiteral("גלילת אזור המתנדים"));
    OscilatorScrollerStatus_But->OnClick = [this] { RunHandler([this] { OscilatorScrollerStatus_ButClick(); }); };

    // The text-box editor.
    auto* panel = new QFrame(this);
    panel->setObjectName("TextPanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(panel);
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setObjectName("Memo1");
    Memo1->setLayoutDirection(Qt::RightToLeft);
    column->addWidget(Memo1);
    auto* row = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("שמור"), panel);
    save->setObjectName("TextPanelSave");
    auto* close = new QPushButton(QStringLiteral("סגור"), panel);
    close->setObjectName("TextPanelClose");
    row->addWidget(save);
    row->addWidget(close);
    column->addLayout(row);
    QObject::connect(save, &QPushButton::clicked, this, [this] { RunHandler([this] { TextPanelSaveClick(); }); });
    QObject::connect(close, &QPushButton::clicked, this, [this] { RunHandler([this] { TextPanelCloseClick(); }); });
    panel->setGeometry(20, 20, 260, 200);
    panel->hide();
    TextPanel = panel;
    TextPanelSave = save;
    TextPanelClose = close;
}

// ---- opening ----

void TGraphForm::OpenLinesPopUp(int X, int Y) {
    // Graph is used without a test and Hit.Index must already name the tool under the pointer, so
    // call this only after a successful hit test on a built chart.
    TStockGraph& g = *Graph;
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    // Emptied before the read, so that the tool of an earlier popup does not linger when the read
    // fails. The record read next is the snapshot that the commands work on and that
    // TakeSelectedTool later compares with the file.
    SelectedTool = {};
    if (!ReadToolAt(Hit.Index, Security, period, slot, SelectedTool)) return;
    const ChartToolRecord& r = SelectedTool;
    const UserText shown = ShownTextOf(g, ReadToolFile(Security, period, slot), Hit.Index);
    SelectedLine = ScreenLineOf(g, r, {FromDate, RightBoundDate}, &shown);
    const std::string tag = r.Tag.str();
    const int kind = r.Kind;

    // The tool marked on the chart, with the slope of a line.
    PUL_Slope->setVisible(false);
    {
        // The inner block ends the canvas's life before the widget is asked to repaint from the
        // picture.
        Canvas c(PriceImage());
        // Zero means "not set" for prices and dates. A tool with both gets a square at each end,
        // one without dates a horizontal grey line at Price1, and one with dates but no prices a
        // vertical grey line at its first point.
        const bool prices = r.Price1 != 0 || r.Price2 != 0;
        const bool dates = r.Date1 != 0 || r.Date2 != 0;
        if (prices && dates) {
            DrawSquareMark(c, SelectedLine.X1, SelectedLine.Y1, r.Color);
            DrawSquareMark(c, SelectedLine.X2, SelectedLine.Y2, r.Color);
            const auto bar = [&](TDateTime d) { return IsIntraday ? g.DateToBarIndex(d) : g.DayToBarIndex(d); };
            // The count includes both end bars: for bars 10 and 14 it is 14 - 10 + 1 = 5, so a
            // rise of 10 gives a slope of 2 per bar. With the second point one bar before the
            // first (bars 10 and 9) it is 0; the test below then avoids the division and leaves
            // the slope item hidden.
            const std::int64_t n = std::int64_t{bar(r.Date2)} - bar(r.Date1) + 1;
            if (n != 0) {
                PUL_Slope->setText(QString::fromStdString(SlopeCaption((r.Price2 - r.Price1) / n, English())));
                PUL_Slope->setVisible(true);
            }
        } else if (!dates) {
            const int y = g.PriceToY(r.Price1);
            DrawLine(c, 0, y, PriceImage().width(), y, clGray);
        } else {
            DrawLine(c, SelectedLine.X1, 0, SelectedLine.X1, PriceImage().height(), clGray);
        }
    }
    GraphImage->update();

    PUL_AutoExt->setChecked(kind == kToolExtendedLine);
    PUL_AutoExt->setVisible(kind < 3);
    // Only a plain line can be locked: the tag of a ruler, a label or a
    // retracement says what it is.
    PUL_LockLine->setChecked(tag == "LOCK");
    PUL_LockLine->setVisible((kind == kToolLine || kind == kToolExtendedLine) && (tag.empty() || tag == "LOCK"));

    QAction* const fibs[] = {PUL_Fib1, PUL_Fib2, PUL_Fib3, PUL_Fib4};
    const bool retracement = kind == kToolFibRetracement;
    for (QAction* item : fibs) item->setVisible(retracement);
    PUL_FibData->setVisible(retracement);
    PUL_Paralel->setVisible(!retracement);
    if (retracement) {
        // A tag beginning with FIB carries the state of the four level groups. A retracement
        // without one shows the defaults instead: group 1 on, groups 2 to 4 as the FibFullLevels
        // setting says.
        if (tag.starts_with("FIB")) {
            for (int flag = 1; flag <= 4; ++flag) fibs[flag - 1]->setChecked(FibFlagOn(tag, flag));
        } else {
            PUL_Fib1->setChecked(true);
            for (int flag = 2; flag <= 4; ++flag) fibs[flag - 1]->setChecked(Settings.FibFullLevels != 0);
        }
    }

    PUL_EditText->setVisible(kind == kToolTextNote);
    // The editor is filled here, not when it is opened, so PUL_EditTextClick has nothing left to
    // load. Fields are separated by a carriage return; at most the first ten are looked at and
    // empty ones are skipped.
    if (kind == kToolTextNote) {
        Memo1->clear();
        const QStringList fields = QString::fromStdString(DecodeNoteText(r)).split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < std::min<qsizetype>(fields.size(), 10); ++i)
            if (!fields[i].isEmpty()) Memo1->appendPlainText(fields[i]);
    }
    // One typed level is enough for a tool without dates, such as a horizontal line, and for kinds
    // 14 and 15, whose second price PUL_EnterLevelClick derives from it. The next item, for two
    // levels, is shown for tools with two dated points.
    PUL_EnterLevel->setVisible((r.Date1 == 0 && r.Date2 == 0) || kind == 14 || kind == 15);
    PUL_EnterLevels->setVisible((r.Date1 != 0 && r.Date2 != 0) || kind == 3 || kind == kToolFibRetracement);
    LastMouse = {X, Y};

    // These items stay visible and are greyed out when they do not apply. A tool tagged P% keeps
    // the regular-line item but loses the dash, dot, bold and parallel ones; the colour items are
    // not touched here.
    const bool styled = kind <= 5 || kind == kToolFibRetracement || kind == 40;
    PUL_RegLine->setEnabled(styled);
    for (QAction* item : {PUL_DashLine, PUL_DotLine, PUL_ThinLine, PUL_Paralel})
        item->setEnabled(styled && tag != "P%");

    SkipChartPopup = true;
    // QMenu::popup returns at once and the chosen command runs later, which is why the selection
    // is kept in fields of the form and checked again before the file is changed.
    LinesPopUp->popup(GraphImage->mapToGlobal(QPoint(X, Y)));
}

// ---- rewriting the selected record ----

bool TGraphForm::TakeSelectedTool() {
    // Takes the selected record out of the file. After true, the tool lives just in SelectedTool
    // until AppendSelectedTool writes it back, so a caller that returns in between has deleted it.
    // After false nothing was removed, and the caller must not append, or the tool could be stored
    // twice.
    if (!Graph) return false;
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    // Another window of the chart may have changed the file since the popup opened.
    ChartToolRecord current{};
    // An index alone does not identify a tool: if index 3 now holds another record, the bytes
    // differ and the command stops. The comparison covers the whole record, so a change of colour
    // or text made elsewhere also stops it.
    if (!ReadToolAt(Hit.Index, Security, period, slot, current) ||
        std::memcmp(&current, &SelectedTool, sizeof current) != 0)
        return false;
    ChartToolRecord removed{};
    if (!RemoveToolAt(Hit.Index, Security, period, slot, removed)) return false;
    SelectedTool = removed;
    // A clean picture of another size no longer fits the chart, so it is restored only when both
    // sizes agree.
    if (CleanImageCreated && CleanImage.size() == PriceImage().size()) RestoreCleanPicture();
    // The pixels kept under a preview belong to the picture replaced here.
    PriceSaved.NoRestore = 1;
    OscSaved.NoRestore = 1;
    return true;
}

void TGraphForm::AppendSelectedTool() {
    // Text notes go through their own append call, which takes the decoded text. It receives the
    // first point, the colour, the text and the two extra values; an edit to another field of a
    // note, such as Tag or Date2, would not reach the file this way.
    const ChartToolRecord& r = SelectedTool;
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    if (r.Kind == kToolTextNote)
        AppendTextNote(r.Offset1, r.Color, DecodeNoteText(r), r.Date1, r.Price1, Security, r.Extra1, r.Extra2, period,
                       slot);
    else
        AppendTool(r.Offset1, r.Offset2, r.Color, r.Date1, r.Date2, r.Price1, r.Price2, r.Extra1, r.Tag.str(),
                   r.Text.str(), Security, 0, r.Kind, period, slot, r.Extra2);
}

// The common path of the single-field commands: take the record out, let Change edit it in memory,
// append it, redraw. Change runs while the tool is absent from the file, so it should do no more
// than edit the record. When the take is refused, Change is not called and nothing is written or
// redrawn.
void TGraphForm::RewriteSelected(const std::function<void(ChartToolRecord&)>& Change) {
    if (!TakeSelectedTool()) return;
    Change(SelectedTool);
    AppendSelectedTool();
    DrawTechToolsAndGraph();
    if (CursorOn) Draw_The_Cursor(1, 0, 0);
}

// Deleting is the rewrite sequence without the append.
void TGraphForm::PUL_DelLineClick() {
    if (!TakeSelectedTool()) return;
    DrawTechToolsAndGraph();
    if (CursorOn) Draw_The_Cursor(1, 0, 0);
}

// Sets either the colour or the style, not both. For a line the style word is kept in the Text
// field: DashLine passes ("DASH", 0, 0), so Text becomes DASH and the colour stays, while a
// nonzero SetColour stores Colour and ignores StyleWord. An empty word with SetColour 0 brings
// back the regular line.
void TGraphForm::ChangeLineStyle(const std::string& StyleWord, std::uint8_t SetColour, TColor Colour) {
    RewriteSelected([&](ChartToolRecord& r) {
        if (SetColour)
            r.Color = Colour;
        else
            r.Text.set(StyleWord);
    });
}

void TGraphForm::PUL_RegLineClick() { ChangeLineStyle("", 0, 0); }
void TGraphForm::PUL_DashLineClick() { ChangeLineStyle("DASH", 0, 0); }
void TGraphForm::PUL_DotLineClick() { ChangeLineStyle("DOT", 0, 0); }
void TGraphForm::PUL_ThinLineClick() { ChangeLineStyle("THIN", 0, 0); }

void TGraphForm::PUL_ColorClick(QAction* Item) {
    // PUL_Other matches none of the tests below and so keeps the current drawing colour.
    TColor colour = DrawingColor;
    if (Item == PUL_Black) colour = MakeTColor(0, 0, 0);
    // In colour theme 3 "blue" is stored as cyan (0, 255, 255) instead of dark blue (0, 0, 128).
    // The choice is made when the item is clicked and goes into the record, so a later change of
    // theme does not alter it here.
    if (Item == PUL_Blue) colour = Settings.ColorTheme == 3 ? MakeTColor(0, 255, 255) : MakeTColor(0, 0, 128);
    if (Item == PUL_Red) colour = MakeTColor(255, 0, 0);
    if (Item == PUL_Green) colour = MakeTColor(0, 128, 0);
    if (Item == PUL_Gray) colour = MakeTColor(128, 128, 128);
    if (Item == PUL_Yellow) colour = MakeTColor(255, 255, 0);
    if (Item == PUL_White) colour = MakeTColor(255, 255, 255);
    ChangeLineStyle("", 1, colour);
}

void TGraphForm::ChangeLineType(int Kind) {
    // Graph needs its own test because this runs before the one in TakeSelectedTool. The 0 used
    // without a graph is not stored, since the rewrite is then refused.
    const TDateTime lastVisible = Graph ? Graph->LastVisibleDate() : 0;
    RewriteSelected([&](ChartToolRecord& r) {
        // Read before Kind is overwritten; afterwards the old kind could not be told.
        const bool wasExtended = r.Kind == kToolExtendedLine;
        r.Kind = static_cast<std::uint8_t>(Kind);
        if (Kind == kToolExtendedLine) {
            // An extended line is marked twice, by its kind and by this offset, so both must
            // change together.
            r.Offset2 = kRayOffset;
        } else {
            // A line that was extended gets the last visible date as its new end. One that was not
            // keeps its own Date2.
            r.Offset2 = 0;
            if (wasExtended) r.Date2 = lastVisible;
        }
    });
}

// The direction of the switch comes from the stored kind, not from the item's check mark, which Qt
// has already flipped by the time this runs.
void TGraphForm::PUL_AutoExtClick() { ChangeLineType(SelectedTool.Kind == kToolExtendedLine ? 0 : 1); }

// Locked is the state the line is in now, not the one wanted: 1 clears the tag and 0 writes LOCK.
// The whole tag is replaced, which is why the popup offers the item just for an empty or LOCK tag.
void TGraphForm::ChangeLineLock(std::uint8_t Locked) {
    RewriteSelected([&](ChartToolRecord& r) { r.Tag.set(Locked ? "" : "LOCK"); });
}

void TGraphForm::PUL_LockLineClick() { ChangeLineLock(SelectedTool.Tag.str() == "LOCK" ? 1 : 0); }

// A text note is stored encoded and set raw; other tools take the text as given.
void TGraphForm::ChangeTextLine(const std::string& Text) {
    RewriteSelected([&](ChartToolRecord& r) {
        if (r.Kind == kToolTextNote)
            r.Text.setRaw(EncodeNoteText(Text));
        else
            r.Text.set(Text);
    });
}

// FlagPosition is the group number plus 3: PUL_FibClick(2) passes 5, which becomes flag 2 again
// here.
void TGraphForm::ChangeFibStyle(std::uint8_t FlagPosition) {
    const int flag = FlagPosition - 3;
    RewriteSelected([&](ChartToolRecord& r) {
        const std::string tag = ToggleFibFlag(r.Tag.str(), flag);
        r.Tag.set(tag);
        // A group switched on without a third point gets one half the span after point 2.
        if (FibFlagOn(tag, flag) && (r.Extra1 == 0 || r.Extra2 == 0)) {
            // Zero means that half of the third point is missing, and a half already set is kept.
            // With Date1 = 100 and Date2 = 120 the new date is 120 + 20 / 2 = 130. The absolute
            // value keeps it after point 2 for a line drawn backwards too: 120 and 100 give 100 +
            // 10 = 110.
            if (r.Extra1 == 0) r.Extra1 = r.Date2 + std::fabs(r.Date2 - r.Date1) / 2;
            if (r.Extra2 == 0) r.Extra2 = r.Price2;
        }
    });
    // The panel's record is replaced as a whole before the recalculation, so it carries the new
    // tag and any third point filled in above.
    FibPanelTool = SelectedTool;
    FibCalcButClick();
}

void TGraphForm::PUL_FibClick(int Flag) { ChangeFibStyle(static_cast<std::uint8_t>(Flag + 3)); }

// ---- levels ----

void TGraphForm::PUL_EnterLevelClick() {
    // The question comes before TakeSelectedTool on purpose: an empty or unreadable answer can
    // then return with the tool still in the file, and changes made to the file while the box was
    // open are still noticed.
    const std::optional<double> typed =
        AskedLevel("קו תמיכה אופקי", "הקלד/י רמה רצויה", PriceLabel->text().toStdString());
    if (!typed) return;
    const double level = *typed;
    if (!TakeSelectedTool()) return;
    ChartToolRecord& r = SelectedTool;
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    // Kinds 14 and 15 are written as new records with a 5% band beside the typed level: 200 gives
    // prices 210 and 200 for kind 14, and 200 and 190 for kind 15. The dates are kept, while
    // offsets, tag and colour are set afresh.
    if (r.Kind == 14) {
        AppendTaggedTool(0, 0, clRed, r.Date1, r.Date2, level * 1.05, level, Security, 14, period, slot, "");
    } else if (r.Kind == 15) {
        AppendTaggedTool(0, 0, clGreen, r.Date1, r.Date2, level, level * 0.95, Security, 15, period, slot, "");
    } else {
        // An equal level already stored keeps its place; this one is then not written.
        r.Price1 = r.Price2 = level;
        r.Extra2 = 0;
        AppendSelectedTool();
    }
    RedrawStoredTools();
    if (CursorOn) Draw_The_Cursor(1, 0, 0);
}

void TGraphForm::PUL_EnterLevelsClick() {
    const std::string shown = PriceLabel->text().toStdString();
    const char* caption = "הקלדת רמה לקו/סרגל פיבונצי";
    // Both answers and the checks on them are finished before the record is taken out, because a
    // return after that point would lose the tool.
    const std::optional<double> typedFirst = AskedLevel(caption, "הקלדת רמה ראשונה", shown);
    if (!typedFirst) return;
    const std::optional<double> typedSecond = AskedLevel(caption, "הקלדת רמה שנייה", shown);
    if (!typedSecond) return;
    const double first = *typedFirst, second = *typedSecond;
    const int kind = SelectedTool.Kind;
    // Other tools, or levels that cannot make a line, leave the record as it is.
    if (!(kind == kToolLine || kind == kToolFibRetracement) || first == 0 || second == 0 || first == second) return;
    if (!TakeSelectedTool()) return;
    ChartToolRecord& r = SelectedTool;
    r.Price1 = first;
    r.Price2 = second;
    // The third point belonged to the old levels and is dropped. For a retracement, ChangeFibStyle
    // supplies a default one when a level group is next switched on.
    r.Extra1 = 0;
    r.Extra2 = 0;
    AppendSelectedTool();
    if (kind == kToolFibRetracement) {
        // A grid cell has no item until one is set, so it is created on first use; setItem hands
        // its ownership to the table.
        const auto cell = [this](int row, double value) {
            QTableWidgetItem* item = FiboGrid->item(row, 0);
            if (!item) FiboGrid->setItem(row, 0, item = new QTableWidgetItem);
            item->setText(QString::fromStdString(FormatNumber("%f", value)));
        };
        cell(0, first);
        cell(1, second);
        FibCalcButClick();
    }
    RedrawStoredTools();
    if (CursorOn) Draw_The_Cursor(1, 0, 0);
}

// ---- parallel copy, Fibonacci data, text box ----

void TGraphForm::PUL_ParalelClick() {
    // The source stays in the file; the next click appends the moved copy.
    const int code = Hit.Code == kHitPoint3 ? 2 : Hit.Code;
    // A hit on the third point was turned into code 2 above and so passes as a hit on the second.
    // Any code outside 1 to 6 starts no move.
    if (code < 1 || code > 6) return;
    MoveMode = static_cast<std::uint8_t>(code);
    ThirdPointMoving = 0;
    // The pictures are saved before the preview is drawn, so the saved copy does not contain it.
    SaveImagesWhole();
    DrawChangeLine(SelectedLine, 0, MoveMode, 0);
    GraphImage->update();
}

void TGraphForm::PUL_FibDataClick() { ShowFibData(SelectedTool); }

void TGraphForm::ShowFibData(const ChartToolRecord& r) {
    // Qt flips a checkable action before it emits triggered, so isChecked already gives the wanted
    // state: checked opens the panel, unchecked closes it. A caller other than the menu item must
    // set the check mark first.
    if (PUL_FibData->isChecked()) {
        FibPanelMode = 'F';
        LeftTopPanel_Init();
        PU_ChangePanel->setChecked(true);
        PU_FibPanel->setChecked(false);
        FibonacciPanel->show();
        FibonacciPanel->raise();
        const auto cell = [this](int row, double value) {
            QTableWidgetItem* item = FiboGrid->item(row, 0);
            if (!item) FiboGrid->setItem(row, 0, item = new QTableWidgetItem);
            item->setText(QString::fromStdString(FormatNumber("%f", value)));
        };
        cell(0, r.Price1);
        cell(1, r.Price2);
        // Row 10 takes the third point's price, or the second price when there is none: prices 100
        // and 120 with Extra2 = 0 show 120. If both are zero the cell is left as it was.
        if (r.Extra2 != 0)
            cell(10, r.Extra2);
        else if (r.Price2 != 0)
            cell(10, r.Price2);
        // Only the points, offsets and tag are copied; the remaining fields of the panel's record,
        // Extra1 and Extra2 among them, keep their values, unlike the whole copy in
        // ChangeFibStyle.
        FibPanelTool.Date1 = r.Date1;
        FibPanelTool.Date2 = r.Date2;
        FibPanelTool.Offset1 = r.Offset1;
        FibPanelTool.Offset2 = r.Offset2;
        FibPanelTool.Price1 = r.Price1;
        FibPanelTool.Price2 = r.Price2;
        FibPanelTool.Tag = r.Tag;
    } else {
        PU_FibPanel->setChecked(false);
        PU_ChangePanel->setChecked(false);
        FibonacciPanel->hide();
    }
    FibCalcButClick();
}

void TGraphForm::PUL_EditTextClick() {
    // Opening the editor changes nothing in the file; the note is rewritten when the save button
    // is pressed.
    TextPanel->show();
    TextPanel->raise();
}

void TGraphForm::TextPanelCloseClick() { TextPanel->hide(); }

void TGraphForm::TextPanelSaveClick() {
    std::string text;
    for (const QString& typed : Memo1->toPlainText().split(QLatin1Char('\n'))) {
        std::string line = typed.toStdString();
        // Mixed Hebrew and Latin runs in drawing order (the chart draws left to right).
        if (CharacterCount(line) > 1) SwapLanguageRuns(line);
        // Each line ends with a carriage return, the separator OpenLinesPopUp splits on. "a" and
        // "b" are stored as a, CR, b, CR; splitting that gives a, b and an empty field, which the
        // loading loop skips.
        text += line + "\r";
    }
    ChangeTextLine(text);
    TextPanel->hide();
}

// ---- the chart popup's erasures and switches ----

void TGraphForm::EraseCategory(const char* Hebrew, const char* English, int Category) {
    // The parameter English hides the member function of the same name, so the call needs
    // `this->`.
    if (MessageDlg(this->English() ? English : Hebrew, MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}) !=
        MsgButton::Yes)
        return;
    // A failed deletion is logged and does not stop the command: the chart is rebuilt and the
    // current drawing tool is reset in either case.
    LogIfFailed("Deleting the tools",
                DeleteToolsByCategory(Security, PeriodLetterOfChart(), static_cast<char>(ConfigLetter), Category),
                WriteGraphLog);
    ReDrawGraph();
    ToolCode = 0;
    ToolKind = 0;
}

void TGraphForm::PU_DelTextClick() {
    // The last argument is the category handed to DeleteToolsByCategory. It must match the
    // question, since nothing else ties the two together.
    EraseCategory("? האם למחוק תיבות טקסט", "Do you want to delete Text boxes ? ", 4);
}

void TGraphForm::PU_DelTextLabelsClick() {
    EraseCategory("? האם למחוק תוויות טקסט", "Do you want to delete Text Labels ? ", 8);
}

void TGraphForm::PU_DelArrowsClick() {
    EraseCategory("? האם למחוק חיצי קנייה ומכירה", "Do you want to delete arrows ? ", 7);
}

void TGraphForm::PU_DelFibFanClick() {
    EraseCategory("? האם למחוק מניפות פיבונאצי", "Do you want to delete Fib Fans ? ", 5);
}

void TGraphForm::OscilatorScrollerStatus_ButClick() {
    // The state is kept as 0 or 1 and the button's pressed look is set from it, so the two cannot
    // drift apart here.
    OscillatorScrolling = OscillatorScrolling ? 0 : 1;
    OscilatorScrollerStatus_But->SetDown(OscillatorScrolling == 1);
    // The scroll bar stays hidden in both states.
    OscilPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chart is redrawn below, so pixels kept under an earlier preview must not be put back
    // over the new picture.
    PriceSaved.NoRestore = 1;
    OscSaved.NoRestore = 1;
    DrawTechToolsAndGraph();
}

}  // namespace kvt
