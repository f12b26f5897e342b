// The lower panel: the payoff simulation of one position (chart, track bar,
// extremes, table of 201 levels and the model's parameters) and the intraday chart
// of a position's value.
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <exception>
#include <optional>

#include "database/strategy_chart.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "options/maof_hooks.h"
#include "options/maof_state.h"
#include "options/maof_sys.h"
#include "options/option_table.h"
#include "options/payoff_chart.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"

namespace kvt {
namespace {

// A simulation field's figure, read as every typed figure is: a text that names no
// number gives the value in force, which the field shows again; the trader is told
// unless the field was left empty (a click empties it for a new number).
double SimulationFigure(QLineEdit* field, double inForce) {
    // The text is copied first, because the field is overwritten below while the message and the
    // test for an empty field still need what was typed.
    const std::string typed = field->text().toStdString();
    if (const std::optional<double> value = ReadTypedNumber(typed)) return *value;
    // Restored before the message opens, so the field already holds a number while the message is
    // up.
    field->setText(QString::fromStdString(FloatToStr(inForce)));
    if (!typed.empty()) ShowMessage(NotANumberKeptText(typed));
    return inForce;
}

std::string Amount(double value) { return "₪ " + FormatNumber("%.0f", value); }

// The simulation's volatility never reaches 0.
constexpr double kMinSimVolatility = 0.001;

QLabel* Value(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // The currency sign, digits and minus sign keep their order even when the surrounding window
    // is laid out from right to left.
    label->setLayoutDirection(Qt::LeftToRight);
    label->setMinimumWidth(64);
    return label;
}

// Groups three existing labels in a titled box. Adding them to the box's layout makes the box
// their parent, whatever parent they were created with.
QGroupBox* Extreme(QWidget* parent, const char* caption, QLabel* level, QLabel* value, QLabel* profit) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(level);
    layout->addWidget(value);
    layout->addWidget(profit);
    return box;
}

}  // namespace

void TMaofSys::BuildLowerPanel() {
    LowerPanel = new QWidget(this);
    LowerPanel->setObjectName(QStringLiteral("LowerPanel"));
    auto* panel = new QHBoxLayout(LowerPanel);
    panel->setContentsMargins(0, 0, 0, 0);

    Chart1Panel = new QWidget(LowerPanel);
    Chart1Panel->setObjectName(QStringLiteral("Chart1Panel"));
    auto* chartRow = new QHBoxLayout(Chart1Panel);
    chartRow->setContentsMargins(0, 0, 0, 0);
    auto* chartColumn = new QVBoxLayout;
    GrImage = new QLabel(Chart1Panel);
    GrImage->setObjectName(QStringLiteral("GrImage"));
    GrImage->setMinimumSize(420, 200);
    // The label ignores the size of its pixmap. Otherwise each picture, drawn to the label's
    // current size, would keep the label from shrinking again.
    GrImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // With the picture at the left edge, an x position in the label is also an x position in the
    // picture, which GrImageMouseDown depends on.
    GrImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    GrImage->installEventFilter(this);
    chartColumn->addWidget(GrImage, 1);
    TrackBar1 = new QSlider(Qt::Horizontal, Chart1Panel);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setToolTip(QStringLiteral("שינוי המדד על מנת לקבל שווי פוזיציה בכל מדד ומדד"));
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { RunHandler([this] { TrackBar1Change(); }); });
    chartColumn->addWidget(TrackBar1);
    chartRow->addLayout(chartColumn, 1);

    auto* info = new QVBoxLayout;
    Max_Madad_Label = Value(Chart1Panel, "Max_Madad_Label");
    Max_Tmura_Label = Value(Chart1Panel, "Max_Tmura_Label");
    Max_WL_Label = Value(Chart1Panel, "Max_WL_Label");
    Min_Madad_Label = Value(Chart1Panel, "Min_Madad_Label");
    Min_Tmura_Label = Value(Chart1Panel, "Min_Tmura_Label");
    Min_WL_Label = Value(Chart1Panel, "Min_WL_Label");
    RedPoint_Madad_Label = Value(Chart1Panel, "RedPoint_Madad_Label");
    RedPoint_Tmura_Label = Value(Chart1Panel, "RedPoint_Tmura_Label");
    RedPoint_WL_Label = Value(Chart1Panel, "RedPoint_WL_Label");
    info->addWidget(Extreme(Chart1Panel, "רווח מקסימלי", Max_Madad_Label, Max_Tmura_Label, Max_WL_Label));
    info->addWidget(Extreme(Chart1Panel, "הפסד מקסימלי", Min_Madad_Label, Min_Tmura_Label, Min_WL_Label));
    info->addWidget(Extreme(Chart1Panel, "שינוי במדד", RedPoint_Madad_Label, RedPoint_Tmura_Label, RedPoint_WL_Label));
    ResultTable = new StringGrid(Chart1Panel);
    ResultTable->setObjectName(QStringLiteral("ResultTable"));
    ResultTable->SetRightToLeft(false);
    ResultTable->SetColCount(3);
    // One row for each payoff point plus the title row, so point k stands in row k + 1.
    ResultTable->SetRowCount(kPayoffPoints + 1);
    ResultTable->SetFixedRows(1);
    for (int c = 0; c < 3; ++c) ResultTable->SetColWidths(c, 70);
    ResultTable->OnClickCell = [this](int, int row) { RunHandler([this, row] { ResultTableSelectCell(row); }); };
    info->addWidget(ResultTable, 1);
    auto* infoBox = new QWidget(Chart1Panel);
    infoBox->setLayout(info);
    infoBox->setFixedWidth(260);
    chartRow->addWidget(infoBox);
    panel->addWidget(Chart1Panel, 1);

    auto* controls = new QVBoxLayout;
    RegChartCB = new QCheckBox(QStringLiteral("מחירי פקיעה"), LowerPanel);
    RegChartCB->setObjectName(QStringLiteral("RegChartCB"));
    // Qt reads a single ampersand in a caption as a shortcut mark; the doubled one is displayed as
    // one.
    BSChartCB = new QCheckBox(QStringLiteral("מבוסס S&&B"), LowerPanel);
    BSChartCB->setObjectName(QStringLiteral("BSChartCB"));
    CostPricesCb = new QCheckBox(QStringLiteral("עלויות בתיק"), LowerPanel);
    CostPricesCb->setObjectName(QStringLiteral("CostPricesCb"));
    CostPricesLabel = new QLabel(QStringLiteral("רווח לפי מחירי הקנייה שהוזנו"), LowerPanel);
    CostPricesLabel->setObjectName(QStringLiteral("CostPricesLabel"));
    CostPricesLabel->setWordWrap(true);
    controls->addWidget(RegChartCB);
    controls->addWidget(BSChartCB);
    controls->addWidget(CostPricesCb);
    controls->addWidget(CostPricesLabel);
    // Builds one row with a minus button, a field and a plus button. The edit parameter is a
    // reference to the member pointer, so the new field is stored in BS_R_Edit, BS_V_Edit or
    // BS_T_Edit directly.
    const auto field = [&](const char* caption, QLineEdit*& edit, const char* name, void (TMaofSys::*minus)(),
                           void (TMaofSys::*plus)()) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromUtf8(caption), LowerPanel));
        auto* down = new QPushButton(QStringLiteral("-"), LowerPanel);
        edit = new QLineEdit(LowerPanel);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setFixedWidth(56);
        edit->installEventFilter(this);
        auto* up = new QPushButton(QStringLiteral("+"), LowerPanel);
        for (QPushButton* b : {down, up}) {
            b->setFixedWidth(22);
            // Inside a dialog an auto-default button can be pressed by Enter, so a trader
            // confirming a typed figure could change it by a step.
            b->setAutoDefault(false);
        }
        // The member pointers are captured by value because the click happens long after this
        // helper's parameters are gone.
        connect(down, &QPushButton::clicked, this, [this, minus] { RunHandler([this, minus] { (this->*minus)(); }); });
        connect(up, &QPushButton::clicked, this, [this, plus] { RunHandler([this, plus] { (this->*plus)(); }); });
        row->addWidget(down);
        row->addWidget(edit);
        row->addWidget(up);
        controls->addLayout(row);
    };
    field("ריבית %", BS_R_Edit, "BS_R_Edit", &TMaofSys::BSRateMinusButClick, &TMaofSys::BSRatePlusButClick);
    field("סטיית תקן %", BS_V_Edit, "BS_V_Edit", &TMaofSys::BSStiyaMinusButClick, &TMaofSys::BSStiyaPlusButClick);
    field("ימים לפקיעה", BS_T_Edit, "BS_T_Edit", &TMaofSys::BSDaysMinusButClick, &TMaofSys::BSDaysPlusButClick);
    controls->addStretch(1);
    auto* controlBox = new QWidget(LowerPanel);
    controlBox->setLayout(controls);
    // At least as wide as its captions need.
    controlBox->setFixedWidth(std::max(200, controlBox->sizeHint().width()));
    panel->addWidget(controlBox);
    // Without a position the controls stay at the panel's start.
    panel->addStretch(0);

    // toggled also fires when code changes a box, not just on a click, which is why ShowPayoff
    // raises checkBoxGuard_ around its own changes.
    connect(RegChartCB, &QCheckBox::toggled, this, [this] { RunHandler([this] { RegChartCBClick(); }); });
    connect(BSChartCB, &QCheckBox::toggled, this, [this] { RunHandler([this] { BSChartCBClick(); }); });
    connect(CostPricesCb, &QCheckBox::toggled, this, [this] { RunHandler([this] { CostPricesCbClick(); }); });
}

// ---- Showing the payoff ----

void TMaofSys::ShowPayoff(bool force) {
    // A position without legs hides the chart side and leaves the parameter controls visible.
    if (LegCountOf(SimulatedPosition) == 0) {
        Chart1Panel->hide();
        return;
    }
    ComputeStrategyTotals(SimulatedPosition);
    // An unforced call stops here when neither the position's value nor the index has moved. The
    // totals are computed first because this comparison needs the new CurrentValue.
    if (!force && SimulatedPosition.CurrentValue == LastShownValue && Underlying == PreviousUnderlying) return;
    LastShownValue = SimulatedPosition.CurrentValue;

    // The fields show percent while the members hold fractions: "4.5" becomes 0.045. The value in
    // force is passed in percent too, so it can be put back in the field as it stands.
    SimRate = SimulationFigure(BS_R_Edit, SimRate * 100.0) / 100.0;
    // A typed 0 is raised to the minimum here, though the field keeps showing what was typed.
    SimVolatility = std::max(kMinSimVolatility, SimulationFigure(BS_V_Edit, SimVolatility * 100.0) / 100.0);
    // A simulation with 0 days left is run as 1 day, and the field is changed so that it shows the
    // figure used.
    if (BS_T_Edit->text() == QStringLiteral("0")) BS_T_Edit->setText(QStringLiteral("1"));
    SimYears = YearsOfDays(SimulationFigure(BS_T_Edit, SimYears * DayBasis()));

    // Setting the boxes fires their handlers, which would set PayoffMode and call this method
    // again; the guard makes them return at once.
    checkBoxGuard_ = true;
    RegChartCB->setChecked(PayoffMode == 'P');
    BSChartCB->setChecked(PayoffMode == 'B');
    checkBoxGuard_ = false;

    const auto u = static_cast<std::int32_t>(SafeRound(Underlying));
    // The table covers 100 points on each side of the rounded index: for 1234 it runs from 1134 to
    // 1334.
    BuildPayoffTable(SimulatedPosition, u - 100, u + 100, PayoffMode, ProfitOnMarketPrices != 0);
    // Only a forced call centres the slider and the red point again. A plain price update leaves
    // the level the trader has chosen.
    if (force) {
        const std::int32_t reach = OptionMarket == kDollarMarket ? 1000 : 100;
        {
            // Changing the range can move the slider's value and so emit valueChanged, which would
            // draw a level nobody chose.
            const QSignalBlocker quiet(TrackBar1);
            TrackBar1->setRange(u - reach, u + reach);
        }
        SetTrackBarLevel(u);
        RedPoint_Madad_Label->setText(Q(IntToStr(SimulatedPosition.MiddleLevel)));
        RedPoint_Tmura_Label->setText(Q(Amount(SimulatedPosition.MiddleValue)));
        RedPoint_WL_Label->setText(Q(Amount(SimulatedPosition.MiddleProfit)));
    }
    Max_Madad_Label->setText(Q(IntToStr(SimulatedPosition.MaxLevel)));
    Max_Tmura_Label->setText(Q(Amount(SimulatedPosition.MaxValue)));
    Max_WL_Label->setText(Q(Amount(SimulatedPosition.MaxProfit)));
    Min_Madad_Label->setText(Q(IntToStr(SimulatedPosition.MinLevel)));
    Min_Tmura_Label->setText(Q(Amount(SimulatedPosition.MinValue)));
    Min_WL_Label->setText(Q(Amount(SimulatedPosition.MinProfit)));

    // Shown before drawing, because DrawPayoff takes the picture's size from GrImage, which gets
    // its place in the layout once it is visible.
    Chart1Panel->show();
    DrawPayoff(TrackBarLevel());

    ResultTable->BeginUpdate();
    for (int k = 0; k < kPayoffPoints; ++k) {
        const PayoffPoint p = SimulatedPosition.Payoff[static_cast<std::size_t>(k)];
        ResultTable->SetCells(0, k + 1, IntToStr(p.Level));
        ResultTable->SetCells(1, k + 1, FormatNumber("%.0f", p.Value));
        ResultTable->SetCells(2, k + 1, FormatNumber("%.0f", p.Profit));
    }
    ResultTable->EndUpdate();
}

void TMaofSys::DrawPayoff(std::int32_t level) {
    const QSize size = GrImage->contentsRect().size();
    // The lower limits keep the image from being empty when the label has little or no size yet.
    const int width = std::max(size.width(), 100), height = std::max(size.height(), 60);
    // The image is kept as a member because GrImageMouseDown needs the width that was last drawn.
    payoffImage_ = QImage(width, height, QImage::Format_RGB32);
    payoffImage_.fill(Qt::black);
    {
        // The inner block ends the canvas before the image is turned into a pixmap, so drawing is
        // finished by then.
        Canvas canvas(payoffImage_);
        DrawPayoffChart(SimulatedPosition, height, width, level, canvas);
    }
    GrImage->setPixmap(QPixmap::fromImage(payoffImage_));
}

std::int32_t TMaofSys::TrackBarLevel() const {
    // The slider is mirrored: its left end stands for the highest level. With a range of 1134 to
    // 1334, slider value 1134 means level 1334. The same sum converts both ways, so it must stay
    // identical in SetTrackBarLevel.
    return TrackBar1->minimum() + TrackBar1->maximum() - TrackBar1->value();
}

// Moves the slider without calling TrackBar1Change, so callers that want the level shown call
// ShowLevel themselves. QSlider limits a level outside its range to the nearest end.
void TMaofSys::SetTrackBarLevel(std::int32_t level) {
    const QSignalBlocker quiet(TrackBar1);
    TrackBar1->setValue(TrackBar1->minimum() + TrackBar1->maximum() - level);
}

// Common end of a slider move, a click on the chart and a click in the table. It evaluates one
// level and redraws the chart; the table and the extremes stay as ShowPayoff left them.
void TMaofSys::ShowLevel(std::int32_t level) {
    if (LegCountOf(SimulatedPosition) == 0) return;
    const PayoffPoint p = EvaluateStrategyAt(SimulatedPosition, PayoffMode, ProfitOnMarketPrices != 0, level);
    RedPoint_Madad_Label->setText(Q(IntToStr(p.Level)));
    RedPoint_Tmura_Label->setText(Q(Amount(p.Value)));
    RedPoint_WL_Label->setText(Q(Amount(p.Profit)));
    DrawPayoff(level);
}

void TMaofSys::TrackBar1Change() { ShowLevel(TrackBarLevel()); }

void TMaofSys::GrImageMouseDown(int x) {
    if (LegCountOf(SimulatedPosition) == 0) return;
    const auto level = PayoffLevelAtX(x, payoffImage_.width(), PayoffFirstLevel, PayoffLastLevel);
    // A click that corresponds to no level gives an empty result and changes nothing.
    if (!level) return;
    SetTrackBarLevel(*level);
    ShowLevel(*level);
}

void TMaofSys::ResultTableSelectCell(int row) {
    if (row < 1) return;
    std::int32_t level = 0;
    // A cell that holds no number, as before the table is first filled, is ignored.
    if (!TryStrToInt(ResultTable->Cells(0, row), level)) return;
    SetTrackBarLevel(level);
    ShowLevel(level);
}

// ---- Modes and parameters ----

void TMaofSys::RegChartCBClick() {
    // Clicking the box that is already ticked unticks it, but the handler sets the same mode again
    // and ShowPayoff ticks it back. The two boxes therefore act as a pair of which one is set.
    if (checkBoxGuard_) return;
    PayoffMode = 'P';
    ShowPayoff(true);
}

void TMaofSys::BSChartCBClick() {
    if (checkBoxGuard_) return;
    PayoffMode = 'B';
    ShowPayoff(true);
}

void TMaofSys::CostPricesCbClick() {
    // The meaning is inverted: a ticked box asks for the entered purchase prices, so the market
    // price flag becomes 0. No guard is needed, since ShowPayoff does not set this box.
    ProfitOnMarketPrices = CostPricesCb->isChecked() ? 0 : 1;
    ShowPayoff(true);
}

void TMaofSys::BSRatePlusButClick() {
    // A step is a tenth of a percent: 0.045 becomes 0.046 and the field shows 4.6. The field has
    // to be written before ShowPayoff, which reads the rate back from it and would otherwise undo
    // the step.
    SimRate += 0.001;
    BS_R_Edit->setText(Q(FloatToStr(SimRate * 100)));
    ShowPayoff(true);
}

void TMaofSys::BSRateMinusButClick() {
    SimRate -= 0.001;
    BS_R_Edit->setText(Q(FloatToStr(SimRate * 100)));
    ShowPayoff(true);
}

void TMaofSys::BSStiyaPlusButClick() {
    SimVolatility += 0.001;
    BS_V_Edit->setText(Q(FloatToStr(SimVolatility * 100)));
    ShowPayoff(true);
}

void TMaofSys::BSStiyaMinusButClick() {
    // Stops at the minimum instead of going to zero or below: from 0.0015 a step gives 0.001,
    // shown as 0.1.
    SimVolatility = std::max(kMinSimVolatility, SimVolatility - 0.001);
    BS_V_Edit->setText(Q(FloatToStr(SimVolatility * 100)));
    ShowPayoff(true);
}

void TMaofSys::BSDaysPlusButClick() {
    // The days step from the text in the field, not from SimYears; ShowPayoff then derives
    // SimYears from the new text.
    BS_T_Edit->setText(Q(IntToStr(TypedInteger(BS_T_Edit->text().toStdString()) + 1)));
    ShowPayoff(true);
}

void TMaofSys::BSDaysMinusButClick() {
    // From 1 the field briefly becomes 0, and ShowPayoff sets it to 1 again, so stepping down from
    // there has no effect.
    BS_T_Edit->setText(Q(IntToStr(TypedInteger(BS_T_Edit->text().toStdString()) - 1)));
    ShowPayoff(true);
}

void TMaofSys::SimFieldExit(QLineEdit* field) {
    // Days are cut to a whole number when the field is left, so "7.9" becomes 7. The rate and
    // volatility fields may hold fractions and are read by ShowPayoff alone.
    if (field == BS_T_Edit)
        BS_T_Edit->setText(Q(IntToStr(SafeTrunc(SimulationFigure(BS_T_Edit, SimYears * DayBasis())))));
    ShowPayoff(true);
}

// ---- The position as an intraday chart ----

void TMaofSys::ShowPositionChart(const OptionStrategy& position, const std::string& name) {
    const int legs = LegCountOf(position);
    if (legs == 0) return;
    StrategyChartRecord record{};
    record.OptionKind = OptionMarket == kDollarMarket ? 102 : 101;
    int count = 0;
    for (int i = 0; i < legs; ++i) {
        const StrategyLeg leg = position.Legs[static_cast<std::size_t>(i)];
        const std::int32_t index = leg.TableIndex;
        const auto k = static_cast<std::size_t>(count);
        // The number comes from the table while the leg's index is within 1 to OptionCount;
        // otherwise the number stored in the leg itself is used.
        record.OptionNumbers[k] =
            index >= 1 && index <= OptionCount ? OptionTable[static_cast<std::size_t>(index)].Number : +leg.OptionNumber;
        // The side is folded into the sign, so a short leg of 3 is stored as -3.
        record.Quantities[k] = leg.Side == kLongSide ? leg.Quantity : -leg.Quantity;
        ++count;
    }
    record.LegCount = count;
    record.Name.set(name);
    // The record must be stored before OpenChart, which is handed only kStrategyChartNumber and
    // the minutes. It is also stored when the user then cancels the question.
    StrategyChart.set(record);
    std::string minutes = "5";
    if (!InputQuery("גרף תוך יומי", "הזן/י מספר דקות לעמודה", minutes)) return;
    try {
        if (MaofHooks.OpenChart) MaofHooks.OpenChart(kStrategyChartNumber, StrToIntDef(minutes, 5));
    } catch (const std::exception&) {
        // A chart that cannot open opens nothing.
    }
}

void TMaofSys::Portfolio_Chart_BtnClick() { ShowPositionChart(PersonalPortfolio, PersonalPortfolioName); }

void TMaofSys::PU_Sta_indaychartClick() {
    // Here SelectedOptionCode is looked up as a strategy's name instead of an option's code; index
    // 0 means no strategy has that name.
    const int index = FindStrategyByName(SelectedOptionCode);
    if (index == 0) return;
    const OptionStrategy& s = StrategyList[static_cast<std::size_t>(index)];
    ShowPositionChart(s, s.Name.str());
}

}  // namespace kvt
