// The chart window's creation, controls, geometry and events.
#include "chart/graph_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "chart/chart_image_view.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form_hooks.h"
#include "chart/local_configurations.h"
#include "chart/pane_layout.h"
#include "chart/readout_row.h"
#include "database/color_themes.h"
#include "database/settings_record.h"
#include "engine/stock_graph.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"

namespace kvt {

namespace {

constexpr int kRowHeight = kStripRowHeight;

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Security names come from the server's tables: shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

TTransparentButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int width) {
    auto* button = new TTransparentButton(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->SetTransparent(false);
    button->setFixedSize(width, kRowHeight - 1);
    return button;
}

// Pixels between two panels on one row of the strip.
constexpr int kPanelGap = 4;

// A panel's controls stand in a row that wraps into more rows of the strip when
// the panel is wider than the window. Each line is a strip row high: controls
// kRowHeight - 1 high and a pixel between the lines.
FlowLayout* RowLayout(QWidget* panel) {
    auto* layout = new FlowLayout(panel, 3, 1);
    layout->setContentsMargins(2, 0, 2, 0);
    return layout;
}

// The strip rows a panel's lines take.
int StripRows(int height) { return std::max(1, (height + kRowHeight - 1) / kRowHeight); }

// The read-outs are one line with no row of controls inside it: they go on along
// the controls' row after its controls only where that is the row right below
// their first; below more rows of controls they would stand apart from the rest.
bool ReadoutsShareTheToolRow(int toolRows) { return toolRows == 1; }

// The frame of the strip's tool rows. While the rows scroll, the wheel over it
// (outside a control that takes the wheel itself) steps them a row a notch.
class ToolRowsFrame : public QWidget {
public:
    ToolRowsFrame(QWidget* parent, QScrollBar* bar) : QWidget(parent), bar_(bar) {}

protected:
    void wheelEvent(QWheelEvent* event) override {
        if (!bar_->isVisible()) {
            event->ignore();
            return;
        }
        wheel_ += event->angleDelta().y();
        const int steps = wheel_ / QWheelEvent::DefaultDeltasPerStep;
        wheel_ -= steps * QWheelEvent::DefaultDeltasPerStep;
        bar_->setValue(bar_->value() - steps);
        event->accept();
    }

private:
    QScrollBar* bar_;
    int wheel_ = 0;
};

}  // namespace

TGraphForm::TGraphForm(QWidget* parent) : ReadingOrderForm(parent) {
    // Closing frees the window (the close handler's action).
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("המתן להצגת הגרף"));
    resize(900, 600);
    BuildControls();
    BuildMenus();
    BuildSidePanels();
    ConnectCommandControls();
    BuildMouseToolPanels();
    ConnectMouseTools();
    ConnectMenuCommands();
    BuildAlertsBox();

    Rt2009Timer.setInterval(1000);
    UpdateGraphTimer.setInterval(30000);
    ResizingTimer.setInterval(100);
    // A tick that fails is noted in the log; no box opens from a timer.
    QObject::connect(&Rt2009Timer, &QTimer::timeout, this,
                     [this] { Failures.Run("Rt2009Timer", [this] { Rt2009TimerTimer(); }); });
    QObject::connect(&UpdateGraphTimer, &QTimer::timeout, this,
                     [this] { Failures.Run("UpdateGraphTimer", [this] { UpdateGraphTimerTimer(); }); });
    QObject::connect(&ResizingTimer, &QTimer::timeout, this,
                     [this] { Failures.Run("ResizingTimer", [this] { ResizingTimerTimer(); }); });
    UpdateGraphTimer.start();

    FormCreate();
}

TGraphForm::~TGraphForm() = default;

void TGraphForm::BuildControls() {
    GraphImage = new ChartImageView(this);
    GraphImage->setObjectName("GraphImage");

    OscilPanel = new QScrollArea(this);
    OscilPanel->setObjectName("OscilPanel");
    OscilPanel->setFrameShape(QFrame::NoFrame);
    OscilPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OscilPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OscilPanel->setWidgetResizable(false);
    OsciImage = new ChartImageView;
    OsciImage->setObjectName("OsciImage");
    OscilPanel->setWidget(OsciImage);
    GraphImage->NewPicture(1, 1);
    OsciImage->NewPicture(1, 1);
    OscilPanel->hide();

    RezefGroupBox3 = new QGroupBox(this);
    RezefGroupBox3->setObjectName("RezefGroupBox3");
    // The box stands over the price picture, in a narrow tile over its scale and
    // bars: its own ground keeps them out of its title and figure.
    RezefGroupBox3->setAutoFillBackground(true);
    CurrentRezefValue_Label = MakeLabel(RezefGroupBox3, "CurrentRezefValue_Label");
    auto* rezefLayout = new QVBoxLayout(RezefGroupBox3);
    // A narrow frame round the figure, so that the box stays as small as it can on
    // the price picture (its size: ArrangeControls).
    rezefLayout->setContentsMargins(4, 2, 4, 2);
    rezefLayout->addWidget(CurrentRezefValue_Label);
    RezefGroupBox3->hide();

    // Panels of later parts of the window, created hidden.
    AlertsCombo_Price2 = new QComboBox(this);
    AlertsCombo_Price2->setObjectName("AlertsCombo_Price2");
    AlertsCombo_Price2->addItems({QStringLiteral("מעל"), QStringLiteral("מתחת")});
    AlertsCombo_Price2->hide();

    // ---- bottom strip: a row of labels over a row of controls ----
    BottomStrip = new QWidget(this);
    BottomStrip->setObjectName("BottomStrip");
    ToolRowsScrollBar = new QScrollBar(Qt::Vertical, BottomStrip);
    ToolRowsScrollBar->setObjectName("ToolRowsScrollBar");
    ToolRowsScrollBar->setRange(0, 0);
    ToolRowsScrollBar->hide();
    ToolRows = new ToolRowsFrame(BottomStrip, ToolRowsScrollBar);
    ToolRows->setObjectName("ToolRows");
    QObject::connect(ToolRowsScrollBar, &QScrollBar::valueChanged, this, [this](int first) {
        if (first == toolRowsFirst_) return;
        toolRowsFirst_ = first;
        int start = 0;
        FlowToolPanels(ToolRows->width(), true, first, &start);
    });
    auto* readouts = new ReadoutRow(BottomStrip, kRowHeight);
    readouts->RowsWanted = [this] { RunHandler([this] { ReadoutRowsWanted(); }); };
    InfoPanel = readouts;
    InfoPanel->setObjectName("InfoPanel");
    Name_Label = MakeLabel(InfoPanel, "Name_Label");

    // The read-outs of figures are never cut inside a figure on a narrow strip.
    const auto readout = [this](const char* name) {
        auto* label = new ReadoutLabel(InfoPanel);
        label->setObjectName(name);
        return label;
    };
    TheDateLabel = readout("TheDateLabel");
    OpenLabel = readout("OpenLabel");
    HighLabel = readout("HighLabel");
    LowLabel = readout("LowLabel");
    ClosingLabel = readout("ClosingLabel");
    VolLabel = readout("VolLabel");
    ChangeLabel = readout("ChangeLabel");
    ChangeOpenLabel1 = MakeLabel(InfoPanel, "ChangeOpenLabel1");
    ChangeOpenLabel2 = MakeLabel(InfoPanel, "ChangeOpenLabel2");
    ChangeOpenLabel3 = MakeLabel(InfoPanel, "ChangeOpenLabel3");
    PerformanceLabel = MakeLabel(InfoPanel, "PerformanceLabel");
    PriceLabel = MakeLabel(InfoPanel, "PriceLabel");
    BondLabel = MakeLabel(InfoPanel, "BondLabel");
    Arbi_Label = MakeLabel(InfoPanel, "Arbi_Label");
    EtfLabel = MakeLabel(InfoPanel, "EtfLabel");
    FundLabel = MakeLabel(InfoPanel, "FundLabel");
    BondLabel->hide();
    Arbi_Label->hide();
    EtfLabel->hide();
    FundLabel->hide();
    PerformanceLabel->setToolTip(QStringLiteral("ביצועי הגרף הנוכחי"));
    PriceLabel->setToolTip(QStringLiteral("המחיר במיקום העכבר"));

    Panel_StopDate = new QWidget(ToolRows);
    Panel_StopDate->setObjectName("Panel_StopDate");
    FlowLayout* dates = RowLayout(Panel_StopDate);
    FromDatePicker = new DateEdit(Panel_StopDate);
    FromDatePicker->setObjectName("FromDatePicker");
    FromDateScrollBar = new QScrollBar(Qt::Horizontal, Panel_StopDate);
    FromDateScrollBar->setObjectName("FromDateScrollBar");
    UntilDateScrollBar = new QScrollBar(Qt::Horizontal, Panel_StopDate);
    UntilDateScrollBar->setObjectName("UntilDateScrollBar");
    UntilDatePicker = new DateEdit(Panel_StopDate);
    UntilDatePicker->setObjectName("UntilDatePicker");
    for (QScrollBar* bar : {FromDateScrollBar, UntilDateScrollBar}) {
        bar->setRange(0, 100);
        bar->setPageStep(10);
        bar->setFixedWidth(110);
        // A click (or Tab) gives the bar the keyboard, so that its "+" and "-" step it.
        bar->setFocusPolicy(Qt::StrongFocus);
    }
    FromDatePickerLeftBut = MakeButton(Panel_StopDate, "FromDatePickerLeftBut", "<", 14);
    FromDatePickerRightBut = MakeButton(Panel_StopDate, "FromDatePickerRightBut", ">", 14);
    UntilDatePickerLeftBut = MakeButton(Panel_StopDate, "UntilDatePickerLeftBut", "<", 14);
    UntilDatePickerRightBut = MakeButton(Panel_StopDate, "UntilDatePickerRightBut", ">", 14);
    dates->addWidget(FromDatePickerLeftBut);
    dates->addWidget(FromDatePicker);
    dates->addWidget(FromDatePickerRightBut);
    dates->addWidget(FromDateScrollBar);
    dates->addWidget(UntilDateScrollBar);
    dates->addWidget(UntilDatePickerLeftBut);
    dates->addWidget(UntilDatePicker);
    dates->addWidget(UntilDatePickerRightBut);
    FromDatePicker->setToolTip(QStringLiteral("שינוי תאריך התחלה"));
    FromDateScrollBar->setToolTip(QStringLiteral("שינוי תאריך התחלה"));
    UntilDatePicker->setToolTip(QStringLiteral("שינוי תאריך סיום"));
    UntilDateScrollBar->setToolTip(QStringLiteral("שינוי תאריך סיום"));
    QObject::connect(FromDateScrollBar, &QScrollBar::valueChanged, this,
                     [this] { RunHandler([this] { FromDateScrollBarChange(); }); });
    QObject::connect(UntilDateScrollBar, &QScrollBar::valueChanged, this,
                     [this] { RunHandler([this] { UntilDateScrollBarChange(); }); });

    Panel_Tools = new QWidget(ToolRows);
    Panel_Tools->setObjectName("Panel_Tools");
    FlowLayout* tools = RowLayout(Panel_Tools);
    Ma1CB = new QCheckBox(QStringLiteral("ממוצע"), Panel_Tools);
    Ma1CB->setObjectName("Ma1CB");
    Ma1CB->setToolTip(QStringLiteral("ממוצע נע"));
    MA1Minus = MakeButton(Panel_Tools, "MA1Minus", "-", 18);
    MA1Plus = MakeButton(Panel_Tools, "MA1Plus", "+", 18);
    ToolsMinusBut = MakeButton(Panel_Tools, "ToolsMinusBut", "<", 18);
    ToolsPlusBut = MakeButton(Panel_Tools, "ToolsPlusBut", ">", 18);
    Conf12345Edit = new QLineEdit(QStringLiteral("1"), Panel_Tools);
    Conf12345Edit->setObjectName("Conf12345Edit");
    Conf12345Edit->setFixedWidth(22);
    Conf12345Edit->setToolTip(QStringLiteral("הגדרה מקומית 1-2-3-4-5"));
    ToolsComboBox = new QComboBox(Panel_Tools);
    ToolsComboBox->setObjectName("ToolsComboBox");
    ToolsComboBox->addItems({QStringLiteral("כלים"), QStringLiteral("Bol"), QStringLiteral("Dmi"),
                             QStringLiteral("Macd"), QStringLiteral("Roc"), QStringLiteral("Rsi"),
                             QStringLiteral("S.Rsi"), QStringLiteral("Stoc"), QStringLiteral("S.Stoc"),
                             QStringLiteral("Clear")});
    ToolsComboBox->setFixedWidth(64);
    tools->addWidget(Ma1CB);
    tools->addWidget(MA1Minus);
    tools->addWidget(MA1Plus);
    tools->addWidget(ToolsComboBox);
    tools->addWidget(ToolsMinusBut);
    tools->addWidget(ToolsPlusBut);
    tools->addWidget(Conf12345Edit);
    // The fields keep to a strip row's height.
    for (QWidget* w : std::initializer_list<QWidget*>{FromDatePicker, UntilDatePicker, FromDateScrollBar,
                                                      UntilDateScrollBar, Ma1CB, ToolsComboBox, Conf12345Edit})
        w->setMaximumHeight(kRowHeight - 1);

    Panel_Buttons = new QWidget(ToolRows);
    Panel_Buttons->setObjectName("Panel_Buttons");
    FlowLayout* buttons = RowLayout(Panel_Buttons);
    DWMBut = MakeButton(Panel_Buttons, "DWMBut", QStringLiteral("יומי"), 52);
    IndayBut = MakeButton(Panel_Buttons, "IndayBut", "T", 18);
    LBCBut = MakeButton(Panel_Buttons, "LBCBut", QStringLiteral("עמודות"), 52);
    CursorBut = MakeButton(Panel_Buttons, "CursorBut", "O", 20);
    UpDown1 = new QWidget(Panel_Buttons);
    UpDown1->setObjectName("UpDown1");
    {
        auto* layout = new QHBoxLayout(UpDown1);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (Qt::ArrowType arrow : {Qt::LeftArrow, Qt::RightArrow}) {
            auto* b = new QToolButton(UpDown1);
            b->setObjectName(arrow == Qt::LeftArrow ? "UpDown1Prev" : "UpDown1Next");
            b->setArrowType(arrow);
            b->setFixedSize(14, kRowHeight - 1);
            layout->addWidget(b);
        }
    }
    UpDown1->setFixedSize(28, kRowHeight - 1);
    UpDown1->setEnabled(false);
    ClearAllBut = MakeButton(Panel_Buttons, "ClearAllBut", QStringLiteral("נקה"), 34);
    KvtIndexBut = MakeButton(Panel_Buttons, "KvtIndexBut", QStringLiteral("עוצמה"), 40);
    RezefBut = MakeButton(Panel_Buttons, "RezefBut", QStringLiteral("רצף"), 34);
    SignalsBut = MakeButton(Panel_Buttons, "SignalsBut", QStringLiteral("איתותים"), 50);
    SuperKvtBut = MakeButton(Panel_Buttons, "SuperKvtBut", QStringLiteral("סורק"), 36);
    OscilatorScrollerStatus_But = MakeButton(Panel_Buttons, "OscilatorScrollerStatus_But", QStringLiteral("גלילה"), 40);
    CopyBut = MakeButton(Panel_Buttons, "CopyBut", "C", 18);
    ExportXlsBut = MakeButton(Panel_Buttons, "ExportXlsBut", "X", 18);
    RR_But = MakeButton(Panel_Buttons, "RR_But", QStringLiteral("סיכוי/סיכון"), 62);
    StockTestBut = MakeButton(Panel_Buttons, "StockTestBut", QStringLiteral("בדיקה"), 38);
    popUpBut = MakeButton(Panel_Buttons, "popUpBut", "i", 16);
    Sell4But = MakeButton(Panel_Buttons, "Sell4But", QStringLiteral("מכירה"), 38);
    for (QWidget* w : std::initializer_list<QWidget*>{
             DWMBut, IndayBut, LBCBut, CursorBut, UpDown1, ClearAllBut, KvtIndexBut, RezefBut, SignalsBut, SuperKvtBut,
             OscilatorScrollerStatus_But, CopyBut, ExportXlsBut, RR_But, StockTestBut, popUpBut, Sell4But})
        buttons->addWidget(w);
    popUpBut->setToolTip(QStringLiteral("חלונית מידע לכל נר"));
    CursorBut->setToolTip(QStringLiteral("הצגת\\הסתרת סמן אדום"));
    ClearAllBut->setToolTip(QStringLiteral("נקה הכל"));
    DWMBut->setToolTip(QStringLiteral("גרף יומי\\שבועי\\חודשי"));
    LBCBut->setToolTip(QStringLiteral("גרף קווי\\עמודות\\נרות"));
}

void TGraphForm::FormCreate() {
    Building = 1;
    ConfigLetter = ConfigLetterFromLocalEdit(ChartHooks.LocalConfigurationText ? ChartHooks.LocalConfigurationText()
                                                                               : std::string("1"));

    laidOutHeight_ = WindowHeight();
    laidOutWidth_ = Frame()->width();
    BuildFinished = 0;
    CursorOn = 0;
    CursorDate = 0;
    ScaleSide = 1;
    RelativeMode = 0;
    ScaleMinMargin = 0;
    ScaleMaxMargin = 0;
    AutoVolumeScale = 1;
    AlertsActive = 1;
    WidthRatio = 1.0;
    FutureArea = 0;
    InfoPopupOn = 0;
    if (ChartHooks.ShowStatusMessage) ChartHooks.ShowStatusMessage("");

    // The pop-up menus read in the language's direction.
    for (QMenu* menu : {TheGraphPopUp, LinesPopUp, TheTimePopup})
        menu->setLayoutDirection(English() ? Qt::LeftToRight : Qt::RightToLeft);
    if (English()) ApplyEnglishTexts();

    FibPanelMode = 0;
    FibGridPrices = {};
    FibCalcRefresh = 1;
    Rt2009Timer.start();
    LastRtRefreshTime = 0;
    FibToolColor = DrawingColor;
    FibToolText.clear();
    FibToolTag = Settings.FibFullLevels == 1 ? "FIB1111" : "FIB1000";
    AlertsCombo_Price2->setCurrentIndex(1);
    // (The Fibonacci grid's pick-list cells edit with a combo of "ללא", "בסיסי",
    // "מורחב": its delegate, graph_form_panels.cpp.)
    RiskRewardSide = 1;
}

void TGraphForm::ArrangeControls() {
    const int w = width();
    const int h = height();
    const bool stripShown = PU_BotPas == nullptr || PU_BotPas->isChecked();
    const ClientLayout layout = ClientLayoutFor(w, h);
    // A built chart's price image keeps the height of its last relayout.
    const int priceHeight = imagesAttached_ ? layout.PriceHeight : GraphImage->height();
    const int panelHeight = layout.PanelHeight;
    GraphImage->setGeometry(0, 0, imagesAttached_ ? w : GraphImage->width(), priceHeight);
    OscilPanel->setGeometry(0, priceHeight, w, panelHeight);
    OscilPanel->setVisible(panelHeight > 0);
    // A panel lower than its panes scrolls over them.
    OscilPanel->setVerticalScrollBarPolicy(panelHeight < OsciImage->height() ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
    TrendIndexPanel->move(0, std::max(0, priceHeight - TrendIndexPanel->height()));
    // The sequence box holds its title and a whole line of its figure in the fonts
    // they are shown in, whatever the figure holds yet; it is 140 by 44 where they fit
    // in that, and larger where the fonts ask for more.
    CurrentRezefValue_Label->setMinimumHeight(CurrentRezefValue_Label->fontMetrics().height());
    const QSize rezef = RezefGroupBox3->sizeHint().expandedTo(QSize(140, 44));
    RezefGroupBox3->setGeometry(std::max(0, GraphImage->width() - rezef.width() - 10), 20, rezef.width(),
                                rezef.height());

    BottomStrip->setVisible(stripShown);
    if (stripShown) {
        stripHeight_ = layout.StripHeight;
        BottomStrip->setGeometry(0, h - stripHeight_, w, stripHeight_);
        PlaceStrip(w, layout);
    }
    // The Fibonacci panel ends above the bottom strip: on a low window its grid
    // scrolls rather than cover the read-outs.
    const int fibRoom = (stripShown ? h - stripHeight_ : h) - FibonacciPanel->y();
    FibonacciPanel->resize(FibonacciPanel->width(),
                           std::max(FibonacciPanel->minimumSizeHint().height(), std::min(fibPanelHeight_, fibRoom)));
}

ClientLayout TGraphForm::ClientLayoutFor(int width, int height) {
    const bool stripShown = PU_BotPas == nullptr || PU_BotPas->isChecked();
    StripDemand demand;
    demand.Shown = stripShown;
    if (stripShown) {
        int readoutStart = 0;
        demand = MeasureStrip(width, &readoutStart);
    }
    // The picture under the bars: the volume band as the chart shows it, the date
    // axis in the margin the font asks for.
    const ChartMargins margins =
        MarginsForFont(Settings.XMargin, Settings.YMargin, Settings.FontSize, Settings.XMargin, Settings.YMargin);
    PictureDemand picture;
    picture.Volumes = ShowVolumes == 1;
    picture.Margin = margins.Vertical;
    return LayOutClient(height, oscAreaHeight_, demand, picture);
}

StripDemand TGraphForm::MeasureStrip(int width, int* readoutStart) {
    StripDemand demand;
    demand.ToolRows = FlowToolPanels(width, false, 0, readoutStart);
    auto* readouts = static_cast<ReadoutRow*>(InfoPanel);
    // Read-outs that the first row and the controls' row do not hold take rows below
    // them, or rows of their own right below the first where the controls take more
    // rows; the strip grows for them only where the price image follows (a built
    // chart keeps its picture's height until it is built again: ReadoutRowsWanted).
    const bool adopt = imagesAttached_ || resizingByProgram_;
    demand.ReadoutRowsApart = readouts->RowsApart(std::max(1, width), adopt);
    demand.ReadoutRowsWithTools = ReadoutsShareTheToolRow(demand.ToolRows)
                                      ? readouts->RowsBelow(std::max(1, width), *readoutStart, adopt)
                                      : demand.ReadoutRowsApart;
    return demand;
}

void TGraphForm::PlaceStrip(int width, const ClientLayout& layout) {
    auto* readouts = static_cast<ReadoutRow*>(InfoPanel);
    const Qt::LayoutDirection direction = BottomStrip->layoutDirection();
    const QRect strip(0, 0, std::max(1, width), std::max(1, layout.StripHeight));
    // The read-outs' rows of their own: the first and those right below it.
    const int ownRows = 1 + layout.ReadoutRowsBelow;
    int readoutStart = 0;
    if (!layout.ToolsCut) {
        toolRowsFirst_ = 0;
        ToolRowsScrollBar->hide();
        const int rows = FlowToolPanels(width, true, 0, &readoutStart);
        if (ReadoutsShareTheToolRow(rows)) {
            // The read-outs go on along the controls' row and below it.
            ToolRows->setGeometry(0, kRowHeight, std::max(1, width), rows * kRowHeight);
            // The read-outs beside the controls take their own clicks and hints.
            QRegion controls(ToolRows->rect());
            const QRect rowsRect(0, 0, std::max(1, width), 1);
            controls -= QStyle::visualRect(
                direction, rowsRect, QRect(readoutStart, (rows - 1) * kRowHeight, width - readoutStart, kRowHeight));
            ToolRows->setMask(controls);
            readouts->SetLowerRow(rows * kRowHeight, readoutStart);
            InfoPanel->setGeometry(strip);
        } else {
            // The controls stand below the read-outs' rows.
            ToolRows->setGeometry(0, ownRows * kRowHeight, std::max(1, width), rows * kRowHeight);
            ToolRows->clearMask();
            readouts->SetLowerRow(kRowHeight, 0);
            InfoPanel->setGeometry(0, 0, strip.width(), ownRows * kRowHeight);
        }
        ToolRows->show();
    } else {
        // Too low for every row: the read-outs keep their rows, the tool rows below
        // them show as many rows as are left and scroll over the others.
        const int shown = layout.ToolRowsShown;
        int area = std::max(1, width);
        int rows = FlowToolPanels(area, false, 0, &readoutStart);
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ToolRowsScrollBar);
        if (rows > shown && shown > 0 && width > 2 * bar) {
            area = width - bar;
            rows = FlowToolPanels(area, false, 0, &readoutStart);
        }
        const int last = std::max(0, rows - shown);
        toolRowsFirst_ = std::clamp(toolRowsFirst_, 0, last);
        FlowToolPanels(area, true, toolRowsFirst_, &readoutStart);
        const int top = ownRows * kRowHeight;
        ToolRows->clearMask();
        ToolRows->setGeometry(QStyle::visualRect(direction, strip, QRect(0, top, area, shown * kRowHeight)));
        ToolRows->setVisible(shown > 0);
        {
            const QSignalBlocker quiet(ToolRowsScrollBar);
            ToolRowsScrollBar->setRange(0, last);
            ToolRowsScrollBar->setPageStep(std::max(1, shown));
            ToolRowsScrollBar->setValue(toolRowsFirst_);
        }
        ToolRowsScrollBar->setGeometry(
            QStyle::visualRect(direction, strip, QRect(area, top, width - area, shown * kRowHeight)));
        ToolRowsScrollBar->setVisible(shown > 0 && last > 0);
        // Read-outs past their rows ask for the tool rows' room.
        readouts->SetLowerRow(kRowHeight, 0, layout.ReadoutRowsBelow + shown);
        InfoPanel->setGeometry(0, 0, strip.width(), top);
    }
    InfoPanel->lower();
    // Placed here, with the lower row and the strip's height both known (a window not
    // shown yet gets no resize events either).
    readouts->Arrange();
}

int TGraphForm::FlowToolPanels(int width, bool place, int firstRow, int* readoutStart) {
    // The panels stand one after the other from the leading edge; a panel that does
    // not fit after the one before starts a new row, and one wider than the rows
    // wraps its own controls into more rows.
    const Qt::LayoutDirection direction = BottomStrip->layoutDirection();
    const QRect rowsRect(0, 0, std::max(1, width), 1);
    int top = 0;           // the current row's top
    int used = 0;          // pixels of the current row taken from the leading edge
    int start = 0;         // where the read-outs may go on in the last row
    for (QWidget* panel : {Panel_StopDate, Panel_Tools, Panel_Buttons}) {
        QLayout* flow = panel->layout();
        const int whole = flow->sizeHint().width();
        if (used > 0 && used + kPanelGap + whole > width) {
            top += kRowHeight;
            used = 0;
        }
        const int x = used > 0 ? used + kPanelGap : 0;
        const int panelWidth = std::max(1, std::min(whole, width - x));
        const bool wraps = panelWidth < whole;
        const int rows = wraps ? StripRows(flow->heightForWidth(panelWidth)) : 1;
        // A panel that wraps fills its rows: the next panel starts below it.
        used = wraps ? width : x + panelWidth;
        start = used + kPanelGap;
        if (place)
            panel->setGeometry(QStyle::visualRect(
                direction, rowsRect, QRect(x, top - firstRow * kRowHeight, panelWidth, rows * kRowHeight)));
        if (wraps) {
            // The controls of the panel's last line end where the read-outs go on
            // (measured as they will be placed: the read-outs' rows depend on it).
            flow->setGeometry(QRect(0, 0, panelWidth, rows * kRowHeight));
            int end = 0;
            for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (c->isHidden() || c->geometry().top() < (rows - 1) * kRowHeight) continue;
                end = std::max(end, direction == Qt::RightToLeft ? panelWidth - c->geometry().left()
                                                                 : c->geometry().right() + 1);
            }
            start = x + end + flow->contentsMargins().right() + kPanelGap;
        }
        top += (rows - 1) * kRowHeight;
    }
    *readoutStart = start;
    return top / kRowHeight + 1;
}

void TGraphForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeControls();
    RunHandler([this] { FormResize(); });
}

void TGraphForm::closeEvent(QCloseEvent* event) {
    RunHandler([this] { FormClose(); });
    event->accept();
}

void TGraphForm::contextMenuEvent(QContextMenuEvent* event) {
    // A popup menu ends drag-scrolling: it takes the button's release.
    DragScrolling = 0;
    // The right click that opened the line popup, or one of the zoom, opens no chart popup.
    const bool skip = SkipChartPopup || !PopupAutomatic;
    SkipChartPopup = false;
    if (!skip && TheGraphPopUp->isEnabled()) TheGraphPopUp->popup(event->globalPos());
}

// ---- identity and geometry ----

std::string TGraphForm::Hint() const { return WindowHint(this); }

QWidget* TGraphForm::Frame() const {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return const_cast<TGraphForm*>(this);
}

int TGraphForm::WindowHeight() const { return Frame()->height(); }

int TGraphForm::HeightRoom() const {
    const QWidget* frame = Frame();
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(frame)) {
        const QMdiArea* area = sub->mdiArea();
        if (!area) return 0;
        // Down to the work area's bottom, or to the window below it: a window placed
        // in a tile (or just above another window) never grows over its neighbour;
        // nor is it made lower than it stands (a scroll bar that the area shows for a
        // while takes nothing from it).
        const QRect own = sub->geometry();
        int room = std::max(own.height(), area->viewport()->height() - own.top());
        for (const QMdiSubWindow* other : area->subWindowList()) {
            if (other == sub || other->isHidden() || other->isMinimized() || other->isMaximized()) continue;
            const QRect g = other->geometry();
            const bool below = g.top() > own.bottom() && g.left() <= own.right() && g.right() >= own.left();
            if (below) room = std::min(room, std::max(own.height(), g.top() - 1 - own.top()));
        }
        return room > 0 ? room : 0;
    }
    // A window of its own: its height inside the frame the window system draws.
    if (!frame->isWindow() || !frame->isVisible() || !frame->screen()) return 0;
    const QRect free = frame->screen()->availableGeometry();
    const int decoration = frame->frameGeometry().height() - frame->height();
    const int room = free.bottom() + 1 - frame->frameGeometry().top() - decoration;
    return room > 0 ? room : 0;
}

void TGraphForm::SetWindowHeight(int height) {
    QWidget* frame = Frame();
    if (frame->isMaximized()) return;
    frame->resize(frame->width(), std::max(1, height));
}

QImage& TGraphForm::PriceImage() { return GraphImage->Picture; }

QImage& TGraphForm::OscillatorImage() { return OsciImage->Picture; }

bool TGraphForm::English() const { return Settings.Language != 'H'; }

std::array<QAction*, 9> TGraphForm::MinuteItems() const {
    return {PU_1Min, PU_5Min, PU_10Min, PU_15Min, PU_30Min, PU_60Min, PU_120Min, PU_240Min, PU_480Min};
}

}  // namespace kvt
