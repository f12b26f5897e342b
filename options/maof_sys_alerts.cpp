// The alerts page: the alert list with its typed limits, the alarm, the list files,
// and the implied-expectations panel beside them.
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "options/maof_state.h"
#include "options/maof_sys.h"
#include "options/option_table.h"
#include "options/options_files.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/run_handler.h"

namespace kvt {
namespace {

// The figure 30 is written into this text and again into the report of LoadAlertsButClick, while
// the test itself uses kMaxAlerts, so a change of that constant needs both texts changed too.
constexpr const char* kAlertsFullText = "ניתן להגדיר עד 30 התרעות";

// A limit cell: empty is no limit (a cell holds only what PU_A_LimitClick took).
std::optional<double> Limit(const std::string& cell) {
    // An empty cell and a typed "0" differ: the first means no limit, the second is a real limit
    // of zero.
    if (cell.empty()) return std::nullopt;
    return ReadTypedNumber(cell);
}

// Turns a cell text into a whole number for the row colouring; an empty or unreadable cell counts
// as 0. The bounds are half the 64-bit range, so the difference of two such numbers still fits in
// 64 bits.
std::int64_t WholeNumber(const std::string& cell) {
    return SafeTrunc(ReadTypedNumber(cell).value_or(0), INT64_MIN / 2, INT64_MAX / 2);
}

}  // namespace

// PageControl must exist before this runs, since it is the page's parent and receives the tab at
// the end. The column order set here is relied on by number elsewhere: 1 is the value with its
// limits in 2 and 3, and 4 is the implied volatility with its limits in 5 and 6.
void TMaofSys::BuildAlertsPage() {
    AlertsPage = new QWidget(PageControl);
    AlertsPage->setObjectName(QStringLiteral("AlertsPage"));
    auto* page = new QHBoxLayout(AlertsPage);
    page->setContentsMargins(2, 2, 2, 2);

    auto* left = new QVBoxLayout;
    AlertsGrid = new StringGrid(AlertsPage);
    AlertsGrid->setObjectName(QStringLiteral("AlertsGrid"));
    AlertsGrid->SetRightToLeft(true);
    AlertsGrid->SetColCount(7);
    // The title row and one blank row, the same shape FillAlertsGrid gives an empty list.
    AlertsGrid->SetRowCount(2);
    AlertsGrid->SetFixedRows(1);
    static const char* kTitles[] = {"שם", "שווי", "גבול תחתון", "גבול עליון", "סטיית תקן גלומה", "גבול תחתון",
                                    "גבול עליון"};
    for (int c = 0; c < 7; ++c) {
        AlertsGrid->SetCells(c, 0, kTitles[c]);
        AlertsGrid->SetColWidths(c, c == 0 ? 150 : 90);
    }
    AlertsGrid->WidenColumnsToTexts(12);
    left->addWidget(AlertsGrid, 1);
    auto* buttons = new QHBoxLayout;
    AlarmLabel = new QLabel(QStringLiteral("התרעה!"), AlertsPage);
    AlarmLabel->setObjectName(QStringLiteral("AlarmLabel"));
    AlarmLabel->setStyleSheet(QStringLiteral("background-color: #FF0000; color: yellow; font-weight: bold;"));
    AlarmLabel->hide();
    ClearAlertsBut = new QPushButton(QStringLiteral("ניקוי"), AlertsPage);
    ClearAlertsBut->setObjectName(QStringLiteral("ClearAlertsBut"));
    SaveAlertsBut = new QPushButton(QStringLiteral("שמירה"), AlertsPage);
    SaveAlertsBut->setObjectName(QStringLiteral("SaveAlertsBut"));
    LoadAlertsBut = new QPushButton(QStringLiteral("טעינה"), AlertsPage);
    LoadAlertsBut->setObjectName(QStringLiteral("LoadAlertsBut"));
    for (QPushButton* b : {ClearAlertsBut, SaveAlertsBut, LoadAlertsBut}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addWidget(AlarmLabel);
    buttons->addStretch(1);
    left->addLayout(buttons);
    connect(ClearAlertsBut, &QPushButton::clicked, this, [this] { RunHandler([this] { ClearAlertsButClick(); }); });
    connect(SaveAlertsBut, &QPushButton::clicked, this, [this] { RunHandler([this] { SaveAlertsButClick(); }); });
    connect(LoadAlertsBut, &QPushButton::clicked, this, [this] { RunHandler([this] { LoadAlertsButClick(); }); });
    page->addLayout(left, 1);

    auto* expectations = new QGroupBox(QStringLiteral("ציפיות גלומות"), AlertsPage);
    expectations->setObjectName(QStringLiteral("ExpectationsPanel"));
    auto* grid = new QGridLayout(expectations);
    const char* heads[] = {"מימוש", "IV Call", "IV Put", "סינטטי"};
    for (int h = 0; h < 4; ++h) grid->addWidget(new QLabel(QString::fromUtf8(heads[h]), expectations), 0, h);
    // The labels are forced left to right so that signs and figures keep their order inside a
    // right-to-left window.
    const auto label = [expectations](const QString& name) {
        auto* l = new QLabel(expectations);
        l->setObjectName(name);
        l->setLayoutDirection(Qt::LeftToRight);
        return l;
    };
    // Slot 0 of the label arrays stays unused, so n serves at once as array index, object name
    // number and layout row; row 0 holds the headings.
    for (int n = 1; n <= 3; ++n) {
        const auto k = static_cast<std::size_t>(n);
        Exp_Couple_Label[k] = label(QStringLiteral("Exp_Couple%1_Label").arg(n));
        Exp_IVCall_Label[k] = label(QStringLiteral("Exp_IVCall%1_Label").arg(n));
        Exp_IVPut_Label[k] = label(QStringLiteral("Exp_IVPut%1_Label").arg(n));
        Exp_M_Label[k] = label(QStringLiteral("Exp_M%1_Label").arg(n));
        grid->addWidget(Exp_Couple_Label[k], n, 0);
        grid->addWidget(Exp_IVCall_Label[k], n, 1);
        grid->addWidget(Exp_IVPut_Label[k], n, 2);
        grid->addWidget(Exp_M_Label[k], n, 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("פוזיציות פתוחות מכר/רכש - חודש קרוב:"), expectations), 4, 0, 1, 3);
    Exp_OpenNear_Label = label(QStringLiteral("Exp_OpenNear_Label"));
    grid->addWidget(Exp_OpenNear_Label, 4, 3);
    grid->addWidget(new QLabel(QStringLiteral("פוזיציות פתוחות מכר/רכש - חודשים רחוקים:"), expectations), 5, 0, 1, 3);
    Exp_OpenFar_Label = label(QStringLiteral("Exp_OpenFar_Label"));
    grid->addWidget(Exp_OpenFar_Label, 5, 3);
    // The empty row 6 takes the spare height and keeps the rows above it packed at the top.
    grid->setRowStretch(6, 1);
    expectations->setFixedWidth(330);
    page->addWidget(expectations);
    PageControl->addTab(AlertsPage, QStringLiteral("התרעות"));

    AlertsGrid->OnGetCellColor = [this](int col, int row, CellColors& colors) { AlertsGridGetCellColor(col, row, colors); };
    AlertsGrid->OnClickCell = [this](int col, int row) { RunHandler([=, this] { AlertsGridClickCell(col, row); }); };
    AlertsGrid->OnRightClickCell = [this](int col, int row) {
        RunHandler([=, this] { AlertsGridRightClickCell(col, row); });
    };

    PU_A = new QMenu(this);
    PU_A->setObjectName(QStringLiteral("PU_A"));
    // The column number ties a menu item to the cell it fills, so it must agree with the grid's
    // titles and with the prompts in PU_A_LimitClick.
    const struct {
        const char* name;
        const char* caption;
        int column;
    } items[] = {{"PU_A_TopPrice", "הזנת גבול מחיר עליון", 3},
                 {"PU_A_BottomPrice", "הזנת גבול מחיר תחתון", 2},
                 {"PU_A_TopIV", "הזנת גבול עליון לסטיית תקן גלומה", 6},
                 {"PU_A_BottomIV", "הזנת גבול תחתון לסטייה תקן גלומה", 5}};
    for (const auto& i : items) {
        QAction* action = PU_A->addAction(QString::fromUtf8(i.caption));
        action->setObjectName(QString::fromLatin1(i.name));
        // The lambda needs its own copy, because the items array is local and gone by the time the
        // menu is used.
        const int column = i.column;
        connect(action, &QAction::triggered, this, [this, column] { RunHandler([this, column] { PU_A_LimitClick(column); }); });
    }
}

// ---- Adding ----

void TMaofSys::AddAlert(const OptionStrategy& alert) {
    if (AlertCount >= kMaxAlerts) {
        ShowMessage(kAlertsFullText);
        return;
    }
    // The list counts from 1: with three alerts held, the new one goes into slot 4 and is shown in
    // grid row 4.
    AlertList[static_cast<std::size_t>(++AlertCount)] = alert;
    FillAlertsGrid();
}

// Builds a one-leg alert, long one unit of the selected option. An index above OptionCount means
// the code was not found in the table, and nothing is added.
void TMaofSys::PU_ADD_AClick() {
    const int index = FindOptionByNumber(SelectedOptionCode);
    if (index > OptionCount) return;
    OptionStrategy alert = EmptyStrategy();
    AddStrategyLeg(alert, index, 1, kLongSide);
    alert.Name.set(AlertNameOf(OptionTable[static_cast<std::size_t>(index)]));
    AddAlert(alert);
}

// Here SelectedOptionCode is looked up as a strategy name, and index 0, not one past the end,
// means not found. The alert is a copy, so later changes to the catalogue entry do not reach it.
void TMaofSys::PU_ADD_ALClick() {
    const int index = FindStrategyByName(SelectedOptionCode);
    if (index == 0) return;
    AddAlert(StrategyList[static_cast<std::size_t>(index)]);
}

// ---- Grid ----

void TMaofSys::FillAlertsGrid() {
    // Row i shows AlertList[i]. Only the name, value and implied volatility are written; the typed
    // limits in columns 2, 3, 5 and 6 are not touched, because the grid is the place that holds
    // them.
    AlertsGrid->BeginUpdate();
    // With three alerts this gives five rows: the titles in row 0, the alerts in 1 to 3 and a
    // blank row 4.
    AlertsGrid->SetRowCount(AlertCount + 2);
    for (int i = 1; i <= AlertCount; ++i) {
        OptionStrategy& alert = AlertList[static_cast<std::size_t>(i)];
        AlertsGrid->SetCells(0, i, AlertDisplayName(alert.Name.str()));
        // Works on the list entry itself through the reference, and must come before the two cells
        // below, which read the totals it renews.
        ComputeStrategyTotals(alert);
        AlertsGrid->SetCells(1, i, FormatNumber("%.0f", alert.CurrentValue));
        AlertsGrid->SetCells(4, i, FormatNumber("%.1f", alert.ImpliedVolatility));
    }
    // Blanking the row after the last alert also means that the next alert added there starts
    // without limits.
    for (int c = 0; c < 7; ++c) AlertsGrid->SetCells(c, AlertCount + 1, "");
    AlertsGrid->EndUpdate();
    AlertsGrid->WidenColumnsToTexts(12);
}

void TMaofSys::CheckAlerts() {
    // The label is hidden first and shown again by any alert that is raised, so it reflects this
    // pass alone and one raised alert is enough.
    AlarmLabel->hide();
    AlertsGrid->BeginUpdate();
    for (int i = 1; i <= AlertCount; ++i) {
        OptionStrategy& alert = AlertList[static_cast<std::size_t>(i)];
        ComputeStrategyTotals(alert);
        AlertsGrid->SetCells(1, i, FormatNumber("%.0f", alert.CurrentValue));
        AlertsGrid->SetCells(4, i, FormatNumber("%.1f", alert.ImpliedVolatility));
        // The limits are read back from the grid, in the order value low, value high, volatility
        // low, volatility high. This needs row i to stand for alert i, so FillAlertsGrid has to
        // run after the list changes. A row with only "1200" in column 3 passes 1200 as the second
        // limit and no value for the other three.
        const AlertLimits limits{Limit(AlertsGrid->Cells(2, i)), Limit(AlertsGrid->Cells(3, i)),
                                 Limit(AlertsGrid->Cells(5, i)), Limit(AlertsGrid->Cells(6, i))};
        if (AlertRaised(alert.CurrentValue, alert.ImpliedVolatility, limits)) AlarmLabel->show();
    }
    AlertsGrid->EndUpdate();
    AlertsGrid->WidenColumnsToTexts(12);
}

void TMaofSys::AlertsGridGetCellColor(int col, int row, CellColors& colors) const {
    // Leaves out the title row and the blank last row, which stand for no alert.
    if (row < 1 || row > AlertCount || col > 6) return;
    // The colour is decided from the cell texts cut to whole numbers, so a volatility shown as
    // 18.6 is compared as 18, and an empty limit arrives as 0.
    const auto cell = [this, row](int c) { return WholeNumber(AlertsGrid->Cells(c, row)); };
    if (AlertRowHighlighted(cell(1), cell(2), cell(3), cell(4), cell(5), cell(6))) {
        colors.Background = clRed;
        colors.Text = clYellow;
    }
}

void TMaofSys::AlertsGridClickCell(int, int row) {
    // A click on the titles keeps the earlier selection. A click on the blank last row stores an
    // empty name, which PU_A_LimitClick turns away.
    if (row < 1) return;
    SelectedAlertRow = row;
    SelectedAlertName = AlertsGrid->Cells(0, row);
}

void TMaofSys::AlertsGridRightClickCell(int col, int row) {
    if (row == 0) {
        ShowColumnExplanation(AlertsGrid->Cells(col, 0));
        return;
    }
    // The selection is stored before the menu opens, since the menu's items act on it and not on
    // the grid's current row.
    SelectedAlertRow = row;
    SelectedAlertName = AlertsGrid->Cells(0, row);
    AlertsGrid->SetRow(row);
    PU_A->popup(QCursor::pos());
}

void TMaofSys::PU_A_LimitClick(int column) {
    // The selection can outlive its alert, for instance after the list is cleared, so the row is
    // checked against the present AlertCount.
    if (SelectedAlertName.empty() || SelectedAlertRow < 1 || SelectedAlertRow > AlertCount) return;
    static const std::pair<int, const char*> kPrompts[] = {{3, "הזן/י גבול עליון להתרעה בעת פריצה"},
                                                           {2, "הזן/י גבול תחתון להתרעה בעת פריצה"},
                                                           {6, "הזן/י גבול עליון לסטיית תקן גלומה"},
                                                           {5, "הזן/י גבול תחתון לסטיית תקן גלומה"}};
    for (const auto& [c, prompt] : kPrompts) {
        if (c != column) continue;
        // An empty answer sets no limit; a text that names no number keeps the limit
        // the cell holds, and says so.
        const std::string typed = InputBox(SelectedAlertName, prompt, "0");
        const std::optional<double> limit = ReadTypedNumber(typed);
        if (!typed.empty() && !limit) {
            ShowMessage(NotANumberKeptText(typed));
            return;
        }
        // The limit is kept only as cell text and takes effect when CheckAlerts or the cell
        // colouring next reads it.
        AlertsGrid->SetCells(column, SelectedAlertRow, limit ? FloatToStr(*limit) : "");
        return;
    }
}

// ---- The list and its files ----

void TMaofSys::ClearAlertsButClick() {
    AlertsGrid->BeginUpdate();
    // The loop depends on AlertCount, so the count is set to zero only after the cells are
    // emptied. The limits must be wiped as well, or the next alert in that row would take them
    // over.
    for (int r = 1; r <= AlertCount && r < AlertsGrid->RowCount(); ++r)
        for (int c = 0; c < 7; ++c) AlertsGrid->SetCells(c, r, "");
    AlertsGrid->EndUpdate();
    AlertCount = 0;
}

void TMaofSys::SaveAlertsButClick() {
    const std::string name = InputBox("Saving Alarms List", "Enter list name:", "alarms1");
    if (!IsValidOptionsName(name)) {
        ShowMessage(kInvalidOptionsNameText);
        return;
    }
    // Skips the unused slot 0: with three alerts the span covers slots 1 to 3. The limits live in
    // the grid and are not part of what is passed to be saved.
    const std::span<const OptionStrategy> alerts(AlertList.data() + 1, static_cast<std::size_t>(AlertCount));
    if (const Status saved = SaveAlertList(AlertListPath(name), alerts); !saved) {
        ShowMessage(saved.error());
        return;
    }
    ShowMessage("נתוני התרעות בסיסיים נשמרו");
}

void TMaofSys::LoadAlertsButClick() {
    const std::string name = InputBox("Loading Alarms List", "Enter list name:", "alarms1");
    if (!IsValidOptionsName(name)) {
        ShowMessage(kInvalidOptionsNameText);
        return;
    }
    const AlertListLoad load = LoadAlertList(AlertListPath(name));
    // When no list is found, the present alerts stay as they are.
    if (!load.Found) return;
    AlertCount = static_cast<int>(load.Alerts.size());
    // Shifts from the loaded list, which counts from 0, to AlertList, which counts from 1.
    for (int i = 0; i < AlertCount; ++i) AlertList[static_cast<std::size_t>(i + 1)] = load.Alerts[static_cast<std::size_t>(i)];
    FillAlertsGrid();
    // Comes after the grid is filled, because the check pairs each alert with the limits in its
    // row.
    CheckAlerts();
    // The conditions can occur together, so their sentences are gathered into one message, shown
    // after the alerts that could be read are already in place.
    std::string report;
    if (load.TooMany) report += "ברשימה יותר מ-30 התרעות; נטענו 30 הראשונות. ";
    if (load.WrongSize) report += "סוף הקובץ פגום ולא נטען. ";
    if (load.DroppedLegs > 0) report += IntToStr(load.DroppedLegs) + " אופציות שלא נמצאו בשרשרת לא נטענו.";
    if (!report.empty()) ShowMessage(name + ": " + report);
}

}  // namespace kvt
