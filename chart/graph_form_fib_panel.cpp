// The chart window's Fibonacci calculator and axes panel: the retracement and
// target prices between two prices (and the level sets of the retracement drawn
// on the chart), or the price margins, future area, volume scale and last price
// typed by hand. One panel, two modes (FibPanelMode, shared by every chart).
#include <QAction>
#include <QFont>
#include <QGroupBox>
#include <QTableWidget>

#include "chart/calculator_rules.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form.h"
#include "chart/mouse_tool_logic.h"
#include "database/typed_numbers.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {

// Runs a two-column grid, values in column 0 and labels in column 1, whose rows mean different
// things in the two modes. LeftTopPanel_Init must run after every mode change, since it sets the
// labels, edit flags and starting values. In Fibonacci mode the typed cells pass through
// CalculateFibPanel, which writes the results back and keeps the base and level sets in
// FibGridPrices and FibPanelTool; RewritePanelRetracement then stores that tool and redraws. In
// axes mode the same button leads to UpdateAxesAndData. fibGridFilling_ tells the panel's own cell
// writes from the user's edits.
constexpr int kRowStart = 0, kRowEnd = 1, kRowDifference = 2, kRowRetracementSet = 3, kRowFirstRetracement = 4;
constexpr int kRowTargetSet = 9, kRowBase = 10, kRowFirstTarget = 11;
constexpr int kRowMaxMargin = 0, kRowMinMargin = 1, kRowFutureArea = 3, kRowLastValue = 5, kRowFutureValue = 6;
constexpr int kRowMaxVolume = 8;

// Indexed by grid row in LeftTopPanel_Init, so both tables need an entry for each row: 18 here,
// rows 0 to 17.
constexpr const char* kFibLabels[] = {"התחלה", "סיום", "הפרש", "תיקונים", "23.6%", "38.2%", "50.0%", "61.8%", "76.4%",
                                      "יעדים", "התחלה", "38.2%", "50.0%", "61.8%", "100.0%", "138.2%", "161.8%", "200.0%"};
constexpr const char* kAxesLabels[] = {"שוליים על %", "שוליים תח %", "", "משטח עתידי", "", "ערך אחרון", "ערך עתידי",
                                       "", "מחזור מקסימום", "", "", "", "", "", "", "", "", ""};
constexpr const char* kRightScaleMessage = "שינוי שוליים אפשרי רק כאשר הסקאלה ממוקמת משמאל";


// A row of the axes editor as a number: empty counts as 0, other text is skipped.
std::optional<double> AxesValue(const std::string& text) {
    // An emptied cell therefore acts like a typed 0: it clears a margin or returns the volume
    // scale to automatic, while the last and future values ignore it.
    if (text.empty()) return 0.0;
    double value = 0;
    if (!TryStrToFloat(text, value)) return std::nullopt;
    return value;
}

// Positions count from 0 with the letters included: in "FIB1011" position 5 is '1' and position 6
// is '1'. A tag too short for the position reads as '0'.
char TagDigit(const std::string& tag, std::size_t position) { return tag.size() > position ? tag[position] : '0'; }

}  // namespace

// ---- the grid ----

void TGraphForm::SetFibCell(int Row, const std::string& Text) {
    QTableWidgetItem* item = FiboGrid->item(Row, 0);
    if (!item) FiboGrid->setItem(Row, 0, item = new QTableWidgetItem);
    // The old flag is put back rather than cleared, so a call made during a larger fill doesn't
    // end that fill's protection early.
    const bool filling = fibGridFilling_;
    fibGridFilling_ = true;
    item->setText(QString::fromStdString(Text));
    fibGridFilling_ = filling;
}

// A cell without an item and a cell of blanks both read as empty text.
std::string TGraphForm::FibCell(int Row) const {
    const QTableWidgetItem* item = FiboGrid->item(Row, 0);
    return item ? item->text().trimmed().toStdString() : std::string();
}

bool TGraphForm::FiboGridCanEditCell(int ARow, int ACol) const {
    if (ACol != 0) return false;
    if (FibPanelMode == 'C') return true;
    return ARow == kRowStart || ARow == kRowEnd || ARow == kRowRetracementSet || ARow == kRowTargetSet ||
           ARow == kRowBase;
}

bool TGraphForm::FiboGridPickListCell(int ARow, int ACol) const {
    return FibPanelMode != 'C' && ACol == 0 && (ARow == kRowRetracementSet || ARow == kRowTargetSet);
}

void TGraphForm::LeftTopPanel_Init() {
    // The number format is carried from one calculation to the next; a freshly filled panel starts
    // without one.
    FibNumberFormat.clear();
    const bool fibonacci = FibPanelMode != 'C';
    FibonacciPanel->setTitle(fibonacci ? QStringLiteral("סרגל פיבונאצי") : QStringLiteral("שינוי צירים ונתונים"));
    FibCalcBut->SetCaption(fibonacci ? QStringLiteral("חשב") : QStringLiteral("עדכן"));
    FiboGrid->setToolTip(fibonacci ? QString()
                                   : QStringLiteral("לביטול שינוי וחזרה למצב מקורי הזן 0 במינימום/מקסימום"));
    const bool filling = fibGridFilling_;
    fibGridFilling_ = true;
    for (int row = 0; row < FiboGrid->rowCount(); ++row) {
        QTableWidgetItem* value = FiboGrid->item(row, 0);
        QTableWidgetItem* label = FiboGrid->item(row, 1);
        if (!value) FiboGrid->setItem(row, 0, value = new QTableWidgetItem);
        if (!label) FiboGrid->setItem(row, 1, label = new QTableWidgetItem);
        value->setText({});
        label->setText(QString::fromUtf8(fibonacci ? kFibLabels[row] : kAxesLabels[row]));
        label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFlags(Qt::ItemIsEnabled);
        const Qt::ItemFlags editable = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
        // The flags depend on the mode, so they are set again on each fill and not just when the
        // item is created.
        value->setFlags(FiboGridCanEditCell(row, 0) ? editable : Qt::ItemFlags(Qt::ItemIsEnabled));
        // Start and end navy, the retracement set red, the target set and its base green.
        TColor color = clBlack;
        if (fibonacci && (row == kRowStart || row == kRowEnd)) color = clNavy;
        if (fibonacci && row == kRowRetracementSet) color = clRed;
        if (fibonacci && (row == kRowTargetSet || row == kRowBase)) color = clGreen;
        QFont font = FiboGrid->font();
        font.setBold(color != clBlack);
        for (QTableWidgetItem* item : {value, label}) {
            item->setForeground(ToQColor(color));
            item->setFont(font);
        }
    }
    fibGridFilling_ = filling;
    if (fibonacci) {
        if (FibGridPrices[0] != 0) SetFibCell(kRowStart, FormatNumber("%f", FibGridPrices[0]));
        if (FibGridPrices[1] != 0) SetFibCell(kRowEnd, FormatNumber("%f", FibGridPrices[1]));
        // A stored price of 0 means none, and the target base then falls back to the end price:
        // with 100, 120 and 0 stored, the base row shows 120.
        const double base = FibGridPrices[2] != 0 ? FibGridPrices[2] : FibGridPrices[1];
        if (base != 0) SetFibCell(kRowBase, FormatNumber("%f", base));
        SetFibCell(kRowRetracementSet, kFibSetBasic);
        SetFibCell(kRowTargetSet, kFibSetNone);
        return;
    }
    SetFibCell(kRowMaxMargin, IntToStr(ScaleMaxMargin));
    SetFibCell(kRowMinMargin, IntToStr(ScaleMinMargin));
    SetFibCell(kRowFutureArea, IntToStr(FutureAreaOfRatio(WidthRatio)));
    if (Graph) {
        SetFibCell(kRowLastValue, FormatNumber(LastValueFormat(Graph->LastClose()), Graph->LastClose()));
        SetFibCell(kRowMaxVolume, IntToStr(Graph->MaxVolume()));
    }
}

// ---- the menu items and buttons ----

void TGraphForm::PU_FibPanelClick() {
    // The mode is set before the fill, which reads it to choose labels and values.
    FibPanelMode = 'F';
    LeftTopPanel_Init();
    PU_ChangePanel->setChecked(false);
    FibonacciPanel->setVisible(PU_FibPanel->isChecked());
    if (FibonacciPanel->isVisible()) FibonacciPanel->raise();
    // The fill has just blanked the result rows; this computes them again and takes the level sets
    // from the tool's tag.
    FibCalcButClick();
}

void TGraphForm::PU_ChangePanelClick() {
    FibPanelMode = 'C';
    LeftTopPanel_Init();
    PU_FibPanel->setChecked(false);
    FibonacciPanel->setVisible(PU_ChangePanel->isChecked());
    if (FibonacciPanel->isVisible()) FibonacciPanel->raise();
}

void TGraphForm::FibCloseButClick() {
    FibonacciPanel->hide();
    // Resumes the refresh that UpdateAxesAndData stops when a last or future value is typed.
    UpdateGraphTimer.start();
    PU_FibPanel->setChecked(false);
    PU_ChangePanel->setChecked(false);
    if (FibPanelMode != 'C') PUL_FibData->setChecked(false);
}

void TGraphForm::FibPanelMoveRightButClick() { FibonacciPanel->move(FibonacciPanel->x() + 30, FibonacciPanel->y()); }

void TGraphForm::FibPanelMovelLeftButClick() { FibonacciPanel->move(FibonacciPanel->x() - 30, FibonacciPanel->y()); }

// ---- the calculation ----

void TGraphForm::FibCalcButClick() { CalculateFibPanel(true); }

// With Rewrite false the grid, FibGridPrices and FibPanelTool are still updated, but the stored
// tool and the picture are left alone. The rewrite is also skipped when no separate target base
// was typed.
void TGraphForm::CalculateFibPanel(bool Rewrite) {
    if (FibPanelMode == 'C') {
        UpdateAxesAndData();
        return;
    }
    // An empty base takes the end price's text, which TypedFibBase then treats as no separate
    // base.
    if (FibCell(kRowBase).empty()) SetFibCell(kRowBase, FibCell(kRowEnd));
    // Read first: a base that names no number is given the stored one again.
    const std::optional<double> base = TypedFibBase();
    const auto calc = CalculateFibonacci(FibCell(kRowStart), FibCell(kRowEnd), FibCell(kRowBase), FibNumberFormat);
    if (!calc) return;
    FibNumberFormat = calc->Format;
    if (calc->Computed) {
        SetFibCell(kRowDifference, calc->Difference);
        for (int i = 0; i < 5; ++i) SetFibCell(kRowFirstRetracement + i, calc->Retracements[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 7; ++i)
            SetFibCell(kRowFirstTarget + i, calc->HasTargets ? calc->Targets[static_cast<std::size_t>(i)] : "");
    }
    // A copy of the tag, so both digit tests below see its value from before either of them
    // changes it.
    const std::string tag = FibPanelTool.Tag.str();
    if (tag.starts_with("FIB")) {
        const FibGroupTexts texts = FibTagTexts(tag);
        SetFibCell(kRowRetracementSet, texts.Retracements);
        SetFibCell(kRowTargetSet, texts.Targets);
    }
    // A target base typed apart from the end becomes the retracement's.
    if (!base) return;
    FibGridPrices[2] = *base;
    FibPanelTool.Extra2 = *base;
    // A separate base needs a target set to act on, so one the tag still marks is switched back
    // on. Position 5 is tried first; once it fills the cell, the extended test below no longer
    // finds it at none.
    if (FibCell(kRowTargetSet) == kFibSetNone && TagDigit(tag, 5) == '1') {
        SetFibCell(kRowTargetSet, kFibSetBasic);
        FibPanelTool.Tag.set("FIB1010");
    }
    if (FibCell(kRowTargetSet) == kFibSetNone && TagDigit(tag, 6) == '1') {
        SetFibCell(kRowTargetSet, kFibSetExtended);
        FibPanelTool.Tag.set("FIB1011");
    }
    if (Rewrite) RewritePanelRetracement();
}

std::optional<double> TGraphForm::TypedFibBase() {
    const std::string baseText = FibCell(kRowBase);
    // The comparison is by text, not by value: with an end of "120", a base of "120" is no
    // separate base, but "120.0" is.
    if (baseText == FibCell(kRowEnd) || baseText == "0" || baseText.empty()) return std::nullopt;
    if (const std::optional<double> base = ReadTypedNumber(baseText)) return base;
    const double stored = FibGridPrices[2] != 0 ? FibGridPrices[2] : FibGridPrices[1];
    SetFibCell(kRowBase, stored != 0 ? FormatNumber("%f", stored) : FibCell(kRowEnd));
    // Queued, so the message opens only after the running handler has returned, with the cell
    // already repaired. The text is captured by value because baseText is gone by then.
    QMetaObject::invokeMethod(this, [text = NotANumberKeptText(baseText)] { ShowMessage(text); }, Qt::QueuedConnection);
    return std::nullopt;
}

void TGraphForm::RewritePanelRetracement() {
    const ChartToolRecord& r = FibPanelTool;
    UpdateFibTool(r.Offset1, r.Offset2, Security, r.Date1, r.Date2, r.Price1, r.Price2, PeriodLetterOfChart(),
                  static_cast<char>(ConfigLetter), r.Extra2, r.Tag.str());
    ReDrawGraph();
}

void TGraphForm::FiboGridKeyPress(int Key) {
    // 13 is the Enter key; in axes mode it does nothing here.
    if (Key != 13 || FibPanelMode == 'C') return;
    const std::optional<double> base = TypedFibBase();
    if (!base) return;
    FibGridPrices[2] = *base;
    FibPanelTool.Extra2 = *base;
    FibCalcButClick();
    // Still no targets after the calculation: the typed base brings in the extended set so that it
    // has levels to show.
    if (FibCell(kRowTargetSet) == kFibSetNone) {
        SetFibCell(kRowTargetSet, kFibSetExtended);
        FibPanelTool.Tag.set("FIB1011");
    }
    // The calculation's own rewrite ran before the tag could change above, so the tool is stored
    // once more.
    RewritePanelRetracement();
}

// Column comes before row here, the reverse of Qt's own cellChanged signal.
void TGraphForm::FiboGridCellsChanged(int ACol, int ARow) {
    if (fibGridFilling_ || ACol != 0 || FibPanelMode == 'C') return;
    if (ARow != kRowRetracementSet && ARow != kRowTargetSet) return;
    // The tag encodes both sets together, so a change in either cell rebuilds it from the two.
    FibPanelTool.Tag.set(FibTagOfSets(FibCell(kRowRetracementSet), FibCell(kRowTargetSet)));
    RewritePanelRetracement();
}

// ---- the axes and data editor ----

void TGraphForm::UpdateAxesAndData() {
    if (!Graph) return;
    TStockGraph& g = *Graph;
    bool repaint = false;
    // The price margins.
    if (const auto v = AxesValue(FibCell(kRowMaxMargin)); v && *v != ScaleMaxMargin) {
        ScaleMaxMargin = static_cast<std::int32_t>(SafeRound(*v));
        repaint = true;
    }
    if (const auto v = AxesValue(FibCell(kRowMinMargin)); v && *v != ScaleMinMargin) {
        ScaleMinMargin = static_cast<std::int32_t>(SafeRound(*v));
        repaint = true;
    }
    // The top of the volume scale (0: automatic again).
    if (const auto v = AxesValue(FibCell(kRowMaxVolume)); v && *v != static_cast<double>(g.MaxVolume())) {
        FixedMaxVolume = static_cast<std::int32_t>(SafeRound(*v));
        AutoVolumeScale = *v == 0 ? 1 : 0;
        repaint = true;
    }
    // The last value typed by hand stays: the refresh stops until the panel closes.
    if (const auto v = AxesValue(FibCell(kRowLastValue)); v && *v != g.LastClose() && *v != 0) {
        // High and low are widened to hold the new close: on a bar from 98 to 105, a typed 107
        // raises the high to 107 and leaves the low at 98.
        if (*v > g.LastHigh()) g.SetLastHigh(*v);
        if (*v < g.LastLow()) g.SetLastLow(*v);
        g.SetLastClose(*v);
        UpdateGraphTimer.stop();
        repaint = true;
    }
    // A future value is a new bar the day after the last.
    if (const auto v = AxesValue(FibCell(kRowFutureValue)); v && *v != g.LastClose() && *v != 0) {
        // Taken before AppendBar, while the last bar is still the old one; adding 1 moves one
        // calendar day.
        const TDateTime next = g.LastBarDate() + 1;
        g.AppendBar();
        g.SetLastBarDate(next);
        g.SetLastOpen(*v);
        g.SetLastHigh(*v);
        g.SetLastLow(*v);
        g.SetLastClose(*v);
        UpdateGraphTimer.stop();
        ReDrawGraph();
        // The redraw just made also covers the margin, volume and last value changes above.
        repaint = false;
        // Back to 0, which is skipped, so pressing the button again doesn't append another bar.
        SetFibCell(kRowFutureValue, "0");
        // The last value row must follow the new bar; an old close left there would be written
        // onto it at the next press.
        SetFibCell(kRowLastValue, FormatNumber(LastValueFormat(g.LastClose()), g.LastClose()));
    }
    if (repaint) ReDrawGraph();
    // The future area, within its cap.
    if (const auto v = AxesValue(FibCell(kRowFutureArea))) {
        // The ratio is the share of the width left for the bars: a future area of 20, if within
        // the cap, gives (100 - 20) / 100 = 0.8.
        const double ratio = (100 - ClampFutureArea(*v, IsIntraday == 1)) / 100;
        if (ratio != WidthRatio) {
            // With the scale on this side the change is refused and the ratio stays. This step
            // comes last, so the return drops none of the edits above.
            if (ScaleSide == 2) {
                ShowMessage(kRightScaleMessage);
                SetFibCell(kRowFutureArea, "0");
                return;
            }
            WidthRatio = ratio;
            FutureArea = 1;
            PU_LineAutoExt->setChecked(false);
            CreateGraph(1);
        }
    }
}

}  // namespace kvt
