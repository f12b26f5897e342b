/*
 * Builds the options window and keeps its pages in step with the option chain. Choosing a market
 * resets the shared state and rebuilds the chain and grids; a change of rate, volatility, day
 * count or underlying reprices the chain, and the ticker refreshes it. Both kinds of refresh end
 * in one update that redraws the page in front and leaves the others marked stale until they are
 * shown. Most of this state is global, not held by the window, so the order in which it is set
 * matters throughout.
 */
#include "options/maof_sys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "database/globals.h"
#include "database/logs.h"
#include "database/open_charts.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "options/option_grid_export.h"
#include "options/maof_hooks.h"
#include "options/maof_state.h"
#include "options/option_table.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// The five intraday series that the data update keeps current while the window is open.
constexpr std::int32_t kWindowSeries[] = {kStatusIndexNumber, kStatusImpliedIndexNumber, kStatusVixNumber,
                                          kStatusTrinNumber, kStatusPutCallNumber};

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    // Where the window is a dialog, an auto-default button would be pressed by Return typed in a
    // field.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* Edit(QWidget* parent, const char* name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(width);
    return e;
}

// The lowest volatility the market's buttons reach.
constexpr double kMinMarketVolatility = 0.5;

}  // namespace

// The order counts: the top bar is added to the layout made just before it, the page signal is
// connected once all the pages exist, so that adding tabs runs no page handler on a half-built
// window, and FormCreate comes last because it fills the grids and fields built here.
TMaofSys::TMaofSys(QWidget* parent) : ReadingOrderForm(parent) {
    setObjectName(QStringLiteral("MaofSys"));
    setLayoutDirection(Qt::RightToLeft);
    // Closing hides the window and keeps its object, so the widgets outlive a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1180, 760);

    UpdateGridTimer = new QTimer(this);
    UpdateGridTimer->setInterval(10000);  // stays off: the ticker refresh drives the window
    WatchDogTimer = new QTimer(this);
    connect(WatchDogTimer, &QTimer::timeout, this, [this] { WatchDogTimerTimer(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    BuildTopBar();
    auto* splitter = new QSplitter(Qt::Vertical, this);
    PageControl = new QTabWidget(splitter);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    BuildOptionsPage();
    BuildStrategiesPage();
    BuildPersonalPage();
    BuildAlertsPage();
    BuildMarketStatusPage();
    BuildLowerPanel();
    splitter->addWidget(PageControl);
    splitter->addWidget(LowerPanel);
    // Spare height is shared 3 to 2 between the pages and the lower panel.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    ConnectPages();
    FormCreate();
}

TMaofSys::~TMaofSys() {
    // The pointer is cleared only when it still names this window, so destroying an older one
    // doesn't cut off a newer one.
    if (MaofSys == this) MaofSys = nullptr;
}

void TMaofSys::BuildTopBar() {
    // Made without a parent; the window's layout takes it over at the end of the row's building.
    auto* bar = new FlowLayout(nullptr, 14, 2);
    Ta25But = Button(this, "Ta25But", QStringLiteral("TA"), QStringLiteral("אופציות על מדד תל אביב 25"));
    Button1 = Button(this, "Button1", QStringLiteral("$"), QStringLiteral("אופציות על שקל-דולר"));
    for (QPushButton* b : {Ta25But, Button1}) b->setFixedWidth(34);
    StiyaMinusBut = Button(this, "StiyaMinusBut", QStringLiteral("-"));
    StiyaEdit = Edit(this, "StiyaEdit", 60);
    StiyaPlusBut = Button(this, "StiyaPlusBut", QStringLiteral("+"));
    RateMinusBut = Button(this, "RateMinusBut", QStringLiteral("-"));
    RateEdit = Edit(this, "RateEdit", 50);
    RatePlusBut = Button(this, "RatePlusBut", QStringLiteral("+"));
    for (QPushButton* b : {StiyaMinusBut, StiyaPlusBut, RateMinusBut, RatePlusBut}) b->setFixedWidth(24);
    Days250CB = new QCheckBox(QStringLiteral("250 ימים"), this);
    Days250CB->setObjectName(QStringLiteral("Days250CB"));
    GalumCB = new QCheckBox(QStringLiteral("ת\"א 25 גלום"), this);
    GalumCB->setObjectName(QStringLiteral("GalumCB"));
    // The implied index is the default underlying of the index market.
    GalumCB->setChecked(true);
    PrintBut = Button(this, "PrintBut", QStringLiteral("P"));
    ExportBut = Button(this, "ExportBut", QStringLiteral("E"));
    SizeMinusBut = Button(this, "SizeMinusBut", QStringLiteral("A-"));
    SizePlusBut = Button(this, "SizePlusBut", QStringLiteral("A+"));
    for (QPushButton* b : {PrintBut, ExportBut, SizeMinusBut, SizePlusBut}) b->setFixedWidth(30);
    LastUpdateLabel = new QLabel(this);
    LastUpdateLabel->setObjectName(QStringLiteral("LastUpdateLabel"));
    LastUpdateLabel->setMinimumWidth(60);
    auto* note = new QLabel(QStringLiteral("הנתונים מוצגים בעיכוב למעט בגרף תוך יומי"), this);

    // The row wraps on a narrow window: each control keeps its whole caption. A
    // field stays with its caption and its buttons.
    const auto group = [this](std::initializer_list<QWidget*> controls) {
        auto* holder = new QWidget(this);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        // Adding a control to the row makes the holder its parent, so the group wraps as one
        // piece.
        for (QWidget* w : controls) row->addWidget(w);
        return holder;
    };
    bar->addWidget(group({Ta25But, Button1}));
    bar->addWidget(group({new QLabel(QStringLiteral("סטיית תקן:"), this), StiyaMinusBut, StiyaEdit, StiyaPlusBut}));
    bar->addWidget(group({new QLabel(QStringLiteral("ריבית:"), this), RateMinusBut, RateEdit, RatePlusBut}));
    bar->addWidget(group({Days250CB, GalumCB}));
    bar->addWidget(group({PrintBut, ExportBut, SizeMinusBut, SizePlusBut}));
    bar->addWidget(LastUpdateLabel);
    bar->addWidget(note);
    // The cast is unchecked: it relies on the constructor having installed a QVBoxLayout before
    // this call. Added ahead of the splitter, the bar stands above it.
    static_cast<QVBoxLayout*>(layout())->addLayout(bar);

    // The signals are connected after the implied-index box was ticked, so that ticking it
    // reprices nothing while the window is still being built.
    connect(Ta25But, &QPushButton::clicked, this, [this] { RunHandler([this] { Ta25ButClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(); }); });
    connect(RatePlusBut, &QPushButton::clicked, this, [this] { RunHandler([this] { RatePlusButClick(); }); });
    connect(RateMinusBut, &QPushButton::clicked, this, [this] { RunHandler([this] { RateMinusButClick(); }); });
    connect(StiyaPlusBut, &QPushButton::clicked, this, [this] { RunHandler([this] { StiyaPlusButClick(); }); });
    connect(StiyaMinusBut, &QPushButton::clicked, this, [this] { RunHandler([this] { StiyaMinusButClick(); }); });
    connect(Days250CB, &QCheckBox::toggled, this, [this] { RunHandler([this] { Days250CBClick(); }); });
    connect(GalumCB, &QCheckBox::toggled, this, [this] { RunHandler([this] { GalumCBClick(); }); });
    connect(PrintBut, &QPushButton::clicked, this, [this] { RunHandler([this] { PrintButClick(); }); });
    connect(ExportBut, &QPushButton::clicked, this, [this] { RunHandler([this] { ExportButClick(); }); });
    connect(SizePlusBut, &QPushButton::clicked, this, [this] { RunHandler([this] { SizePlusButClick(); }); });
    connect(SizeMinusBut, &QPushButton::clicked, this, [this] { RunHandler([this] { SizeMinusButClick(); }); });
}

void TMaofSys::ConnectPages() {
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        RunHandler([this] {
            // The page is told by its widget and not by its index, so the tabs can change order
            // without a change here.
            QWidget* page = PageControl->currentWidget();
            if (page == OptionsPage) OptionsPageShow();
            else if (page == StrategiesPage) StrategiesPageShow();
            else if (page == PersonalPage) PersonalPageShow();
            else if (page == AlertsPage) AlertsPageShow();
            else if (page == MarketStatusTab) MarketStatusTabShow();
        });
    });
}

// ---- Life ----

void TMaofSys::FormCreate() {
    // Set before SelectMarket, which builds the chain, and in agreement with the box ticked in
    // BuildTopBar.
    UseImpliedIndex = 1;
    SelectMarket(kIndexMarket);
    // The flags go down after SelectMarket has filled the grids. The market-status picture isn't
    // drawn here, so its flag stays up and the first visit to that page draws it.
    OptionsStale = StrategiesStale = PersonalStale = 0;
    MarketStatusStale = 1;
    PersonalPortfolioName.clear();
    PortfolioListStale = 1;
    Add_OpenCharts_ForUpdate('O');
    // Set last: RefreshOptionsFromTicker tests this pointer and so doesn't reach this window
    // before it is filled.
    MaofSys = this;
}

void TMaofSys::FormClose() {
    // Takes back what opening set up: the flag stops the ticker's refresh and the series
    // registered by FormCreate are unregistered. The portfolio, alerts and chain stay in their
    // globals.
    OptionsWindowOpen = 0;
    Add_OpenCharts_ForUpdate('C');
    if (MaofSys == this) MaofSys = nullptr;
}

void TMaofSys::closeEvent(QCloseEvent* event) {
    RunHandler([this] { FormClose(); });
    QWidget::closeEvent(event);
}

void TMaofSys::Add_OpenCharts_ForUpdate(char mode) {
    // 'O' registers the series and 'C' unregisters them; any other letter does nothing. Both build
    // the record by the same call, so a close names the same series as the opening did.
    for (const std::int32_t number : kWindowSeries) {
        const SecurityRecord record = IntradaySeriesRecord(number);
        if (mode == 'O')
            RegisterOpenChart(record);
        else if (mode == 'C')
            UnregisterOpenChart(record);
    }
}

// ---- Market ----

void TMaofSys::SelectMarket(std::uint8_t market) {
    // Comes first, because the underlying, the rates and the texts of the fields are all chosen by
    // it.
    OptionMarket = market;
    SetUnderlyingFromMarket();
    setWindowTitle(market == kDollarMarket ? QStringLiteral("Velcarta מעו\"ף - אופציות על שקל-דולר")
                                           : QStringLiteral("Velcarta מעו\"ף - אופציות על מדד תל אביב 35"));
    LoadMarketRates();
    PayoffMode = 'P';
    ProfitOnMarketPrices = 1;
    LastShownValue = 1000000;
    // Down while the chain is replaced: the ticker's refresh returns, and UpdateGridTimerTimer
    // redraws no page, unless this is 1.
    OptionTableReady = 0;
    PersonalPortfolio.LegCount = 0;
    // The count alone empties the list; the old entries stay in the array behind it.
    AlertCount = 0;
    Days250 = Days250CB->isChecked() ? 1 : 0;
    BuildOptionTable();
    SimulatedPosition.LegCount = 0;

    // The fields are written first and then read back, so the simulation starts from the figures
    // on show. They are percentages: 4.5 becomes 0.045. The volatility is kept at 0.001 or more,
    // so a shown 0 doesn't reach the simulation as zero.
    ShowMarketParameters();
    SimRate = ParseNumber(RateEdit->text().toStdString()) / 100.0;
    SimVolatility = std::max(0.001, ParseNumber(StiyaEdit->text().toStdString()) / 100.0);

    // A chain of fewer than two options has no near month.
    const bool second = OptionCount >= 2;
    // The table is read from 1, and its second entry sets the days and the near month. With fewer
    // entries the days are 0 and the month is empty.
    const int days = second ? OptionTable[2].DaysToExpiry : 0;
    BS_T_Edit->setText(QString::number(days));
    SimYears = YearsOfDays(days);
    NearMonth = second ? OptionTable[2].MonthCode : std::string();
    // A month the list lacks gives index -1, which leaves the combo box with nothing selected.
    ST_MonthCombo->setCurrentIndex(ST_MonthCombo->findText(Q(NearMonth)));
    // The next month is the first change between neighbours after entry 2, so the table has to
    // keep each month's options together. Months A, A, A, B, B give B at entry 4.
    NextMonth.clear();
    for (int i = 3; i <= OptionCount; ++i)
        if (OptionTable[i].MonthCode != OptionTable[i - 1].MonthCode) {
            NextMonth = OptionTable[i].MonthCode;
            break;
        }
    // No change was found, so entries 2 to the last share one month, and the next month equals the
    // near one.
    if (NextMonth.empty() && second) NextMonth = OptionTable[OptionCount].MonthCode;

    SetGridHeaders();
    FillOptionGrid();
    StrGrid->AutoSizeColumns(12);
    ResultTable->SetCells(0, 0, "המדד");
    ResultTable->SetCells(1, 0, "תמורה");
    ResultTable->SetCells(2, 0, "ר/ה");
    // Rounds down to a whole hundred as the starting value: 1234.5 / 100 is cut to 12 and gives
    // 1200.
    const std::string hundreds = std::to_string(SafeTrunc(Underlying / 100.0) * 100);
    Strategy_index_edit->setText(Q(hundreds));
    for (int n = 1; n <= 8; ++n) Strategy_S[static_cast<std::size_t>(n)]->setText(Q(hundreds));
    // The emptied portfolio and alert list leave their grids.
    FillPersonalGrid(true);
    FillAlertsGrid();
    ShowPayoff(true);
}

void TMaofSys::Ta25ButClick() { SelectMarket(kIndexMarket); }
void TMaofSys::Button1Click() { SelectMarket(kDollarMarket); }

// The qualifier picks the namespace's function; without it the method would call itself without
// end.
void TMaofSys::LoadMarketRates() { kvt::LoadMarketRates(); }

void TMaofSys::ShowMarketParameters() {
    // Each market has its own rate and volatility. Both go to the top bar and to the simulation's
    // fields, replacing whatever was typed there.
    const bool dollar = OptionMarket == kDollarMarket;
    const QString rate = Q(FloatToStr(dollar ? ForeignRate : InterestRate));
    const QString volatility = Q(FloatToStr(dollar ? DollarVolatility : IndexVolatility));
    BS_R_Edit->setText(rate);
    RateEdit->setText(rate);
    BS_V_Edit->setText(volatility);
    StiyaEdit->setText(volatility);
}

void TMaofSys::RepriceAll() {
    // Callers store the new parameter first. The flag must be up before the chain is refreshed;
    // that is what sets this path apart from the ticker's, which refreshes without raising it. The
    // redraw comes last, since the pages show the refreshed chain.
    ForceReprice = 1;
    RefreshOptionChain();
    UpdateGridTimerTimer();
}

void TMaofSys::RatePlusButClick() {
    // A reference, so the step changes the current market's own rate and leaves the other market's
    // alone. The unit is a percent: 0.1 takes 4.5 to 4.6.
    double& rate = OptionMarket == kDollarMarket ? ForeignRate : InterestRate;
    rate += 0.1;
    RateEdit->setText(Q(FloatToStr(rate)));
    RepriceAll();
}

void TMaofSys::RateMinusButClick() {
    // Unlike the volatility, the rate has no floor here and may go below zero.
    double& rate = OptionMarket == kDollarMarket ? ForeignRate : InterestRate;
    rate -= 0.1;
    RateEdit->setText(Q(FloatToStr(rate)));
    RepriceAll();
}

void TMaofSys::StiyaPlusButClick() {
    double& volatility = OptionMarket == kDollarMarket ? DollarVolatility : IndexVolatility;
    volatility += 0.5;
    // The percent sign appears only after a step; ShowMarketParameters writes the bare number, and
    // SelectMarket reads the field just after that.
    StiyaEdit->setText(Q(FloatToStr(volatility) + "%"));
    RepriceAll();
}

void TMaofSys::StiyaMinusButClick() {
    double& volatility = OptionMarket == kDollarMarket ? DollarVolatility : IndexVolatility;
    // From 0.7 a step would give 0.2, so the result is 0.5; further clicks stay there.
    volatility = std::max(kMinMarketVolatility, volatility - 0.5);
    StiyaEdit->setText(Q(FloatToStr(volatility) + "%"));
    RepriceAll();
}

void TMaofSys::Days250CBClick() {
    Days250 = Days250CB->isChecked() ? 1 : 0;
    RepriceAll();
}

void TMaofSys::GalumCBClick() {
    // Stored before the repricing, which has to see the new choice of underlying.
    UseImpliedIndex = GalumCB->isChecked() ? 1 : 0;
    RepriceAll();
}

// ---- Refresh and pages ----

void TMaofSys::UpdateGridTimerTimer() {
    // All the flags go up first, and only the page in front takes its own down, after its redraw.
    // A page behind, or any page while the table isn't ready, stays marked and is caught up later.
    OptionsStale = StrategiesStale = PersonalStale = MarketStatusStale = 1;
    if (OptionTableReady == 1) {
        QWidget* page = PageControl->currentWidget();
        if (page == OptionsPage) {
            RefreshOptionGridRows();
            ShowPayoff(false);
            OptionsStale = 0;
        } else if (page == StrategiesPage) {
            RefreshStrategyGridRows();
            ShowPayoff(false);
            StrategiesStale = 0;
        } else if (page == PersonalPage) {
            // The flag stays up when the refill reports that it wasn't done.
            if (RefillPersonalInPlace(true)) PersonalStale = 0;
        } else if (page == MarketStatusTab) {
            Create_Status_Picture();
            MarketStatusStale = 0;
        }
    }
    // Alerts are checked whichever page is in front, even while the table isn't ready.
    if (AlertCount > 0) CheckAlerts();
    LastUpdateLabel->setText(Q(FormatDateTime("hh:mm:ss", CurrentDateTime.load())));
    UpdateExpectations();
}

void TMaofSys::OptionsPageShow() {
    CostPricesCb->hide();
    CostPricesLabel->hide();
    // Needed on return from the market-status page, which hides the panel.
    LowerPanel->show();
    // Redraws only if a refresh came while another page was in front; otherwise the grid is
    // current and is left as it is.
    if (OptionsStale != 0) {
        RefreshOptionGridRows();
        ShowPayoff(false);
        OptionsStale = 0;
    }
}

void TMaofSys::StrategiesPageShow() {
    CostPricesCb->hide();
    CostPricesLabel->hide();
    LowerPanel->show();
    if (StrategiesStale != 0) {
        RefreshStrategyGridRows();
        ShowPayoff(false);
        StrategiesStale = 0;
    }
}

void TMaofSys::AlertsPageShow() {
    // No flag is tested here: the alerts grid has none, and showing its page refills nothing.
    CostPricesCb->hide();
    CostPricesLabel->hide();
    LowerPanel->show();
}

void TMaofSys::MarketStatusTabShow() {
    // The panel gives its room to the picture; the other pages' handlers bring it back.
    LowerPanel->hide();
    if (MarketStatusStale != 0) {
        Create_Status_Picture();
        MarketStatusStale = 0;
    }
}

// The grids that change size together. The pointers are set while the pages are built, so this is
// of use only after that.
std::vector<StringGrid*> TMaofSys::Grids() const { return {StrGrid, StrGridS, StrGridM, AlertsGrid}; }

void TMaofSys::SizePlusButClick() {
    for (StringGrid* grid : Grids()) {
        QFont font = grid->font();
        font.setPointSize(font.pointSize() + 1);
        grid->setFont(font);
        // The rows grow with the font, two pixels to a point, and the columns are then fitted to
        // the larger text.
        grid->SetDefaultRowHeight(grid->DefaultRowHeight() + 2);
        grid->AutoSizeColumns(5);
    }
}

void TMaofSys::SizeMinusButClick() {
    for (StringGrid* grid : Grids()) {
        QFont font = grid->font();
        // Qt refuses a point size of zero or less, so the font stops at 1.
        font.setPointSize(std::max(1, font.pointSize() - 1));
        grid->setFont(font);
        grid->SetDefaultRowHeight(grid->DefaultRowHeight() - 2);
        grid->AutoSizeColumns(5);
    }
}

// ---- Print and export ----

StringGrid* TMaofSys::ActiveGrid() const {
    QWidget* page = PageControl->currentWidget();
    if (page == OptionsPage) return StrGrid;
    if (page == StrategiesPage) return StrGridS;
    if (page == PersonalPage) return StrGridM;
    if (page == AlertsPage) return AlertsGrid;
    // The market-status page has no grid; callers must test for null, and printing and exporting
    // then do nothing.
    return nullptr;
}

namespace {

GridRows RowsOf(const StringGrid& grid) {
    GridRows rows;
    for (int r = 0; r < grid.RowCount(); ++r) {
        std::vector<std::string> row;
        // The cells are asked for by column and then row, but collected row by row, fixed rows
        // included.
        for (int c = 0; c < grid.ColCount(); ++c) row.push_back(grid.Cells(c, r));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

void TMaofSys::WriteGridHtml(const StringGrid& grid, const std::string& fileName) {
    // A failed write goes to the log and isn't reported to the caller.
    if (const Status s = WriteGridHtmlFile(RowsOf(grid), fileName); !s) WriteUpdateLog("Temp.html: " + s.error());
}

void TMaofSys::PrintButClick() {
    StringGrid* grid = ActiveGrid();
    if (!grid) return;
    ShowMessage("Internet Expoloerer - ההדפסה תעשה באמצעות העברה ל");
    const std::string file = DataFolder + "Temp.html";
    WriteGridHtml(*grid, file);
    if (MaofHooks.OpenInBrowser) MaofHooks.OpenInBrowser(file);
}

void TMaofSys::ExportButClick() {
    StringGrid* grid = ActiveGrid();
    if (!grid) return;
    // Without an export folder of its own, the dialog starts in the data folder.
    const std::string folder = ExportFolders[5].empty() ? DataFolder : ExportFolders[5];
    const auto chosen = SaveFileDialog("", JoinPath(folder, "Filename.csv"), "CSV files (*.csv)", "", false);
    if (!chosen || chosen->empty()) return;
    // The test, the removal and the writing all use the name as adjusted here, not as chosen.
    const std::string file = CsvExportFileName(*chosen);
    if (FileExists(file)) RemoveFile(file);
    std::vector<bool> visible;
    // A column of width 0 counts as hidden. There is one mark per column, in the grid's order, so
    // the marks match the cells of each row.
    for (int c = 0; c < grid->ColCount(); ++c) visible.push_back(grid->ColWidths(c) > 0);
    if (const Status s = WriteTextLines(file, GridCsvLines(RowsOf(*grid), visible)); !s) ShowMessage(s.error());
}

// ---- Events of the fields and the chart ----

bool TMaofSys::eventFilter(QObject* watched, QEvent* event) {
    // Watches without consuming: a press on the chart or in a field is still delivered to it
    // afterwards. The fields are therefore emptied before they handle the click themselves.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == GrImage) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            RunHandler([this, x = static_cast<int>(mouse->position().x())] { GrImageMouseDown(x); });
            return false;
        }
        // Clicking these fields empties them for a new number.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && (edit == BS_R_Edit || edit == BS_V_Edit || edit == BS_T_Edit || edit == Strategy_index_edit ||
                     std::find(Strategy_U.begin(), Strategy_U.end(), edit) != Strategy_U.end()))
            edit->clear();
    } else if (event->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // Leaving one of the three simulation fields hands it to SimFieldExit. The strategy fields
        // are emptied by a click too, but aren't handled here when left.
        if (edit && (edit == BS_R_Edit || edit == BS_V_Edit || edit == BS_T_Edit))
            RunHandler([this, edit] { SimFieldExit(edit); });
    } else if (event->type() == QEvent::Resize && watched == GrImage) {
        // The payoff is drawn again for the chart's new size; a position without legs has nothing
        // to draw.
        if (LegCountOf(SimulatedPosition) > 0) RunHandler([this] { DrawPayoff(TrackBarLevel()); });
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The ticker's entry point ----

void RefreshOptionsFromTicker() {
    // All three must hold: the window open, the table built and the pointer set. The chain is
    // refreshed before the window, so that the page in front and the alerts work from the new
    // figures.
    if (OptionsWindowOpen == 0 || OptionTableReady != 1 || !MaofSys) return;
    RefreshOptionChain();
    MaofSys->UpdateGridTimerTimer();
}

}  // namespace kvt
