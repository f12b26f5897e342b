// The options page: the chain grid, its titles and colours, the column
// explanations, the chain's commands and the implied-expectations panel.
#include <QCursor>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "database/master_table.h"
#include "options/maof_hooks.h"
#include "options/maof_state.h"
#include "options/maof_sys.h"
#include "options/option_table.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"

namespace kvt {
namespace {

// Builds the option chain grid and keeps it in step with OptionTable, whose entries are counted
// from 1. FillOptionGrid replaces the body rows, while RefreshOptionGridRows rewrites just the
// rows whose entry is marked Repriced; both take their figures from ChainCells, so a fill and a
// refresh show the same texts. Clicks store the row's code in SelectedOptionCode, which the popup
// commands later turn back into a table index or security number. The simulating commands put one
// leg in SimulatedPosition and call ShowPayoff. UpdateExpectations sums up volatility, synthetic
// values and open positions around the current Underlying.
constexpr int kChainColumns = 25;
// Four chain titles, four titles of the personal grid's own, then chain titles 4 to 22: 4 + 4 + 19
// = 27. The two synthetic columns are left out.
constexpr int kPersonalColumns = 27;
constexpr int kStrategyColumns = 21;
constexpr TColor kCallRowColor = 8171768;

// The position in this list is the grid column. ChainCells returns its texts in this order from
// column 4 on, the colour rule tests column 6 for "%Chg", and the other two grids borrow titles by
// index, so a title inserted or moved here means changing all of them.
constexpr std::array<const char*, kChainColumns> kChainTitles = {
    "Code",  "T",     "Mon",   "Strike", "Current", "Base",        "%Chg",      "High",      "Low",
    "B&S",   "%B&S",  "IV",    "S",      "delta",   "gama",        "theta",     "vega",      "rho",
    "omega", "TurnOver(K)", "Open-Pos.", "Days_Left", "E.Date", "סינטטי", "גלום"};

struct Explanation {
    const char* title;
    const char* text;
};

// ExplainColumn compares whole strings, so each key must equal the displayed title character for
// character. The last three keys belong to the personal and strategy grids; "L\S" and "Units" have
// no entry and give an empty explanation.
constexpr Explanation kExplanations[] = {
    {"Code", "מספר נייר"},
    {"T", "Call\\Put - סוג האופציה"},
    {"Mon", "חודש הפקיעה"},
    {"Strike", "מחיר המימוש"},
    {"Current", "מחיר נוכחי"},
    {"Base", "מחיר בסיס"},
    {"%Chg", "אחוז שינוי ביחס לבסיס"},
    {"High", "ערך גבוה במהלך יום המסחר הנוכחי"},
    {"Low", "ערך נמוך במהלך יום המסחר הנוכחי"},
    {"B&S", "Black & Scholes שווי תיאורטי על פי מודל"},
    {"%B&S", "Black & Scholes הפרש באחוזים מן הערך התיאורטי על פי מודל"},
    {"IV", "Black & Scholes סטיית התקן הגלומה על פי מודל"},
    {"S", "Black & Scholes ערך המדד הגלום על פי מודל"},
    {"delta", "Black & Scholes הדלתא של האופציה על פי מודל"},
    {"gama", "Black & Scholes הגמא של האופציה על פי מודל"},
    {"theta", "Black & Scholes התטא של האופציה על פי מודל"},
    {"vega", "Black & Scholes הוגה של האופציה על פי מודל"},
    {"rho", "Black & Scholes הרו של האופציה על פי מודל"},
    {"omega", "Black & Scholes מינוף האופציה על פי מודל"},
    {"TurnOver(K)", "מחזור המסחר של האופציה"},
    {"Open-Pos.", "מספר הפוזיציות הפתוחות"},
    {"Days_Left", "ימים לפקיעה"},
    {"E.Date", "תאריך פקיעה"},
    {"סינטטי", "שווי סינטטי - השווי המתקבל מרכישת אופציה רכש ומכירה של אופצית מכר לאותו מחיר מימוש"},
    {"גלום", "השווי הסינטטי בניכוי הריבית לתקופה עד הפדיון"},
    {"Details", "תיאור האסטרטגיה"},
    {"Buy_Price", "מחיר הקנייה של הנייר בתיק האישי"},
    {"Perf.", "תשואה בנייר הנוכחי"},
};

std::string F(double value) { return FormatNumber("%f", value); }

// Green or red with white text for a signed number; a text that is no number stays.
void ColourChange(const std::string& text, CellColors& colors) {
    double value = 0;
    // Zero and non-numeric text both leave the colours as they were passed in: 1.2 turns green,
    // -0.5 turns red, 0 changes nothing.
    if (!TryStrToFloat(text, value)) return;
    if (value > 0) {
        colors.Background = clGreen;
        colors.Text = clWhite;
    } else if (value < 0) {
        colors.Background = clRed;
        colors.Text = clWhite;
    }
}

}  // namespace

// Creates the grid, its two menus and their actions, so it has to run before the methods that fill
// the grid or open those menus.
void TMaofSys::BuildOptionsPage() {
    OptionsPage = new QWidget(PageControl);
    OptionsPage->setObjectName(QStringLiteral("OptionsPage"));
    auto* layout = new QVBoxLayout(OptionsPage);
    layout->setContentsMargins(2, 2, 2, 2);
    StrGrid = new StringGrid(OptionsPage);
    StrGrid->setObjectName(QStringLiteral("StrGrid"));
    StrGrid->SetRightToLeft(false);
    StrGrid->SetColCount(kChainColumns);
    StrGrid->SetRowCount(2);
    StrGrid->SetFixedRows(1);
    // The columns that say which option a row is (code, kind, month, strike) are the
    // rows' titles: they stay in view however far the figures scroll sideways.
    StrGrid->SetFixedCols(kChainIdentityColumns);
    for (int c = 0; c < kChainColumns; ++c) StrGrid->SetColWidths(c, c <= 3 ? 48 : 62);
    StrGrid->SetColWidths(0, 72);
    layout->addWidget(StrGrid);
    // A click on a row's title is a click on the row's code.
    QHeaderView* titles = StrGrid->verticalHeader();
    // Without this policy the header does not emit customContextMenuRequested, and a right click
    // on a row's title would never reach the handler below.
    titles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(titles, &QHeaderView::sectionClicked, this, [this](int section) {
        // Header sections count body rows from 0, while grid rows include the title row. With one
        // fixed row, section 0 becomes grid row 1.
        RunHandler([=, this] { StrGridClickCell(0, section + StrGrid->FixedRows()); });
    });
    connect(titles, &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        RunHandler([=, this] { StrGridDblClickCell(0, section + StrGrid->FixedRows()); });
    });
    connect(titles, &QHeaderView::customContextMenuRequested, this, [this, titles](const QPoint& at) {
        const int section = titles->logicalIndexAt(at);
        // logicalIndexAt gives -1 where there is no row under the pointer, such as below the last
        // one.
        if (section >= 0) RunHandler([=, this] { StrGridRightClickCell(0, section + StrGrid->FixedRows()); });
    });
    PageControl->addTab(OptionsPage, QStringLiteral("אופציות"));

    // Colours are worked out from the cell texts whenever the grid asks, so rewriting a row's
    // texts is enough and no colour has to be stored per row.
    StrGrid->OnGetCellColor = [this](int col, int row, CellColors& colors) {
        if (row < 1) return;
        if (col == 6) ColourChange(StrGrid->Cells(6, row), colors);
        if (col <= 3) {
            // Column 1 holds the option's kind, so calls get their own background in the identity
            // columns and the other rows get the button colour.
            colors.Background = StrGrid->Cells(1, row) == "C" ? kCallRowColor : clBtnFace;
            colors.Text = clBlack;
        }
    };
    StrGrid->OnGetCellFont = [](int col, int row, QFont& font) {
        if (row >= 1 && col <= 3) font.setBold(true);
    };
    StrGrid->OnClickCell = [this](int col, int row) { RunHandler([=, this] { StrGridClickCell(col, row); }); };
    StrGrid->OnRightClickCell = [this](int col, int row) {
        RunHandler([=, this] { StrGridRightClickCell(col, row); });
    };
    StrGrid->OnDblClickCell = [this](int col, int row) { RunHandler([=, this] { StrGridDblClickCell(col, row); }); };

    PU_Opt = new QMenu(this);
    PU_Opt->setObjectName(QStringLiteral("PU_Opt"));
    // Adds one menu entry and ties it to a member function, so each command below needs only its
    // name, caption and handler.
    const auto item = [this](QMenu* menu, const char* name, const char* caption, void (TMaofSys::*handler)()) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        // The handler is captured by value because the connection lives on after this helper and
        // its parameters are gone.
        connect(action, &QAction::triggered, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
        return action;
    };
    PU_Opt_L = item(PU_Opt, "PU_Opt_L", "גרף קנייה", &TMaofSys::PU_Opt_LClick);
    PU_Opt_S = item(PU_Opt, "PU_Opt_S", "גרף מכירה", &TMaofSys::PU_Opt_SClick);
    PU_Opt->addSeparator();
    PU_ADD_L = item(PU_Opt, "PU_ADD_L", "הוספה לתיק אישי", &TMaofSys::PU_ADD_LClick);
    PU_ADD_A = item(PU_Opt, "PU_ADD_A", "הוספה למערכת התרעות", &TMaofSys::PU_ADD_AClick);
    PU_Opt->addSeparator();
    PU_OPT_Chart = item(PU_Opt, "PU_OPT_Chart", "גרף היסטורי", &TMaofSys::PU_OPT_ChartClick);
    PU_OPT_InDayChart = item(PU_Opt, "PU_OPT_InDayChart", "גרף תוך יומי", &TMaofSys::PU_OPT_InDayChartClick);
    PU_OPT_RealTime = item(PU_Opt, "PU_OPT_RealTime", "ציטוט זמן אמת", &TMaofSys::PU_OPT_RealTimeClick);

    HintPopUp = new QMenu(this);
    HintPopUp->setObjectName(QStringLiteral("HintPopUp"));
    // The single entry starts without text; ShowColumnExplanation fills it just before each popup.
    HintPopUpDetails = HintPopUp->addAction(QString());
    HintPopUpDetails->setObjectName(QStringLiteral("HintPopUpDetails"));
}

// Clears the four leading columns before writing the titles, in every row a grid shares with the
// chain grid. The chain rows lose their codes this way, and RefreshOptionGridRows finds rows by
// code, so the body has to be filled again afterwards.
void TMaofSys::SetGridHeaders() {
    for (StringGrid* grid : {StrGrid, StrGridS, StrGridM}) {
        grid->BeginUpdate();
        for (int r = 0; r < StrGrid->RowCount() && r < grid->RowCount(); ++r)
            for (int c = 0; c < 4; ++c) grid->SetCells(c, r, "");
        grid->EndUpdate();
    }
    StrGrid->SetColCount(kChainColumns);
    for (int c = 0; c < kChainColumns; ++c) StrGrid->SetCells(c, 0, kChainTitles[static_cast<std::size_t>(c)]);

    StrGridM->SetColCount(kPersonalColumns);
    static constexpr const char* kPersonalOwn[] = {"L\\S", "Units", "Buy_Price", "Perf."};
    for (int c = 0; c < kPersonalColumns; ++c) {
        // Column 2 is "Mon", column 6 is kPersonalOwn[2], "Buy_Price", column 8 is chain title 4,
        // "Current", and the last column, 26, is chain title 22, "E.Date".
        const char* title = c <= 3   ? kChainTitles[static_cast<std::size_t>(c)]
                            : c <= 7 ? kPersonalOwn[c - 4]
                                     : kChainTitles[static_cast<std::size_t>(c - 4)];
        StrGridM->SetCells(c, 0, title);
    }

    StrGridS->SetColCount(kStrategyColumns);
    StrGridS->SetCells(0, 0, "Details");
    // Columns 7 and 8 would be "High" and "Low"; they stay untitled with zero width instead of
    // being removed, so later columns keep the same numbers as in the chain grid.
    for (int c = 4; c <= 20; ++c)
        StrGridS->SetCells(c, 0, c == 7 || c == 8 ? "" : kChainTitles[static_cast<std::size_t>(c)]);
    StrGridS->SetColWidths(7, 0);
    StrGridS->SetColWidths(8, 0);
    // No title is cut.
    for (StringGrid* grid : {StrGrid, StrGridM, StrGridS}) grid->WidenColumnsToTexts(12);
}

// Gives the 21 texts for grid columns 4 to 24, in the order of kChainTitles. The index is not
// checked here, so callers pass one from 1 to OptionCount.
std::vector<std::string> TMaofSys::ChainCells(int index) const {
    const OptionEntry& e = OptionTable[static_cast<std::size_t>(index)];
    // Synthetic values are shown on put rows only, and only when the entry just before the put has
    // a last price above 0. This relies on the table's order; index 1 has no earlier option to
    // look at. Other rows get empty texts, which keeps the cell count constant.
    const bool synthetic = e.Kind == "P" && index > 1 && OptionTable[static_cast<std::size_t>(index - 1)].Last > 0;
    return {
        FloatToStr(e.Last),
        FloatToStr(e.PreviousClose),
        F(e.ChangePercent),
        FloatToStr(e.High),
        FloatToStr(e.Low),
        FormatNumber("%.0f", e.ModelValue),
        FormatNumber("%3.0f", e.PercentFromModel) + "%",
        F(e.ImpliedVol * 100.0) + "%",
        F(e.ImpliedUnder),
        F(e.Delta),
        F(e.Gamma),
        F(e.Theta),
        F(e.Vega),
        F(e.Rho),
        F(e.Leverage),
        IntToStr(e.Turnover),
        IntToStr(e.OpenPositions),
        IntToStr(e.DaysToExpiry),
        FormatDateTime("dd/MM/yyyy", e.ExpiryDate),
        synthetic ? F(e.SyntheticForward) : std::string(),
        synthetic ? F(e.SyntheticUnderlying) : std::string(),
    };
}

// The offset of 4 skips the identity columns, which stay untouched because RefreshOptionGridRows
// matches rows on column 0.
void TMaofSys::WriteChainRow(int row, int index) {
    const std::vector<std::string> cells = ChainCells(index);
    for (std::size_t k = 0; k < cells.size(); ++k) StrGrid->SetCells(static_cast<int>(k) + 4, row, cells[k]);
}

// Rebuilds the body from the whole table, gathering the rows first and handing them to the grid in
// one call.
void TMaofSys::FillOptionGrid() {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<std::size_t>(OptionCount));
    for (int i = 1; i <= OptionCount; ++i) {
        OptionEntry& e = OptionTable[static_cast<std::size_t>(i)];
        std::vector<std::string> row = {IntToStr(e.Number), e.Kind, e.MonthCode, IntToStr(e.Strike)};
        for (std::string& cell : ChainCells(i)) row.push_back(std::move(cell));
        rows.push_back(std::move(row));
        // The row just built already carries the current figures, so the mark is dropped and the
        // next refresh does not write it again.
        e.Repriced = 0;
    }
    StrGrid->SetBodyRows(std::move(rows));
    UpdateExpectations();
}

// Updates prices in place, without rebuilding the rows. The update bracket around the loop groups
// the cell changes, and columns are widened only if at least one row was written.
void TMaofSys::RefreshOptionGridRows() {
    StrGrid->BeginUpdate();
    bool written = false;
    for (int i = 1; i <= OptionCount; ++i) {
        OptionEntry& e = OptionTable[static_cast<std::size_t>(i)];
        if (e.Repriced != 1) continue;
        const std::string number = IntToStr(e.Number);
        for (int row = 0; row < StrGrid->RowCount(); ++row) {
            // The row is looked up by code instead of taken as i, so the grid's row order need not
            // follow the table's. The title row cannot match, since "Code" is no number.
            if (StrGrid->Cells(0, row) != number) continue;
            WriteChainRow(row, i);
            written = true;
            break;
        }
        // Cleared even when no row matched; otherwise the entry would be searched for again on
        // each refresh.
        e.Repriced = 0;
    }
    if (written) WidenChainColumns();
    StrGrid->EndUpdate();
    ForceReprice = 0;
}

void TMaofSys::WidenChainColumns() {
    // Texts that arrive with the prices (the synthetic columns are empty before the
    // first prices) widen their columns; a width the user set stays unless a text
    // no longer fits it.
    StrGrid->WidenColumnsToTexts(12);
}

std::string TMaofSys::ExplainColumn(const std::string& title) {
    for (const Explanation& e : kExplanations)
        if (title == e.title) return e.text;
    return {};
}

void TMaofSys::ShowColumnExplanation(const std::string& title) {
    HintPopUpDetails->setText(Q(ExplainColumn(title)));
    // popup returns at once and leaves the menu open, so the text has to be in place before this
    // call.
    HintPopUp->popup(QCursor::pos());
}

// ---- Chain commands ----

void TMaofSys::StrGridClickCell(int, int row) {
    if (row < 1) return;
    // The menu commands read this code later, when an entry is chosen, and not the grid's current
    // row.
    SelectedOptionCode = StrGrid->Cells(0, row);
    const std::string option = StrGrid->Cells(1, row) + " " + StrGrid->Cells(2, row) + " " + StrGrid->Cells(3, row);
    PU_Opt_L->setText(Q("ציור גרף - קנייה - " + option));
    PU_Opt_S->setText(Q("ציור גרף - כתיבה - " + option));
}

void TMaofSys::StrGridRightClickCell(int col, int row) {
    // On the title row the column matters and its explanation is shown; on other rows only the row
    // counts and the command menu opens.
    if (row == 0) {
        ShowColumnExplanation(StrGrid->Cells(col, 0));
        return;
    }
    StrGrid->SetRow(row);
    SelectedOptionCode = StrGrid->Cells(0, row);
    const std::string option = StrGrid->Cells(1, row) + " " + StrGrid->Cells(2, row) + " " + StrGrid->Cells(3, row);
    PU_Opt_L->setText(Q("ציור גרף קנייה - " + option));
    PU_Opt_S->setText(Q("ציור גרף מכירה - " + option));
    PU_Opt->popup(QCursor::pos());
}

// Replaces whatever position was simulated before with a single leg. An index outside 1 to
// OptionCount is ignored, so the menu commands can pass a lookup result on without testing it.
void TMaofSys::SimulateOption(int tableIndex, std::uint8_t side) {
    if (tableIndex < 1 || tableIndex > OptionCount) return;
    SimulatedPosition = EmptyStrategy();
    AddStrategyLeg(SimulatedPosition, tableIndex, 1, side);
    ShowPayoff(true);
}

void TMaofSys::StrGridDblClickCell(int, int row) {
    if (row < 1) return;
    const int index = FindOptionByNumber(StrGrid->Cells(0, row));
    if (index > OptionCount) return;
    // The days must be in the field before SimulateOption runs, because ShowPayoff takes the
    // simulated time from there. A value of 0 is turned into 1 by ShowPayoff.
    BS_T_Edit->setText(Q(IntToStr(OptionTable[static_cast<std::size_t>(index)].DaysToExpiry)));
    SimulateOption(index, kLongSide);
}

void TMaofSys::PU_Opt_LClick() { SimulateOption(FindOptionByNumber(SelectedOptionCode), kLongSide); }

void TMaofSys::PU_Opt_SClick() { SimulateOption(FindOptionByNumber(SelectedOptionCode), kShortSide); }

void TMaofSys::PU_OPT_ChartClick() {
    std::int32_t number = 0;
    if (!TryStrToInt(SelectedOptionCode, number) || !MaofHooks.OpenChart) return;
    MaofHooks.OpenChart(number, 0);
}

void TMaofSys::PU_OPT_InDayChartClick() {
    std::int32_t number = 0;
    if (!TryStrToInt(SelectedOptionCode, number)) return;
    // A record number of 0 means the security was not found, and then the user is not asked for
    // minutes.
    if (FindSecurity("", 0, number, "", 0).Number == 0) return;
    const std::string text = InputBox("גרף תוך יומי", "הזן/י מספר דקות לעמודה", "5");
    // Text that is no whole number falls back to 5 minutes per bar.
    const std::int32_t minutes = StrToIntDef(text, 5);
    try {
        if (MaofHooks.OpenChart) MaofHooks.OpenChart(number, minutes);
    } catch (const std::exception&) {
        // A chart that cannot open opens nothing.
    }
}

void TMaofSys::PU_OPT_RealTimeClick() {
    std::int32_t number = 0;
    if (SelectedOptionCode == "0" || !TryStrToInt(SelectedOptionCode, number)) return;
    const SecurityRecord record = FindSecurity("", 0, number, "", 0);
    if (record.Number == 0) return;
    if (MaofHooks.ShowInRealTime) MaofHooks.ShowInRealTime(record);
}

// ---- Implied expectations ----

void TMaofSys::UpdateExpectations() {
    const auto u = static_cast<std::int32_t>(SafeRound(Underlying));
    // Rounds the index level to the nearest ten, with a last digit of 5 going up: 1234 gives 1230
    // and 1235 gives 1240.
    const std::int32_t atm = u % 10 > 4 ? u / 10 * 10 + 10 : u / 10 * 10;
    // The month of the first table entry counts as the near month; with an empty table it is an
    // empty text.
    const std::string month = OptionCount >= 1 ? OptionTable[1].MonthCode : std::string();
    for (int n = 1; n <= 3; ++n) {
        // The three lines are the strikes one step below, at and above the rounded level: for 1230
        // they are 1220, 1230 and 1240.
        const std::int32_t strike = atm + (n - 2) * 10;
        const auto k = static_cast<std::size_t>(n);
        Exp_Couple_Label[k]->setText(Q(IntToStr(strike)));
        // FindOption's 0 is taken as no such option, and the labels that depend on it are emptied
        // so that no old figure stays.
        const int call = FindOption(month, "C", strike);
        const int put = FindOption(month, "P", strike);
        Exp_IVCall_Label[k]->setText(call ? Q(F(OptionTable[static_cast<std::size_t>(call)].ImpliedVol * 100)) : QString());
        Exp_IVPut_Label[k]->setText(put ? Q(F(OptionTable[static_cast<std::size_t>(put)].ImpliedVol * 100)) : QString());
        Exp_M_Label[k]->setText(put ? Q(F(OptionTable[static_cast<std::size_t>(put)].SyntheticForward)) : QString());
    }
    // Open positions are summed by kind into the near month and all other months together. Calls
    // count only with a strike above 1; puts have no such condition.
    double nearPuts = 0, nearCalls = 0, farPuts = 0, farCalls = 0;
    for (int i = 1; i <= OptionCount; ++i) {
        const OptionEntry& e = OptionTable[static_cast<std::size_t>(i)];
        const bool near = e.MonthCode == month;
        if (e.Kind == "P")
            (near ? nearPuts : farPuts) += e.OpenPositions;
        else if (e.Kind == "C" && e.Strike > 1)
            (near ? nearCalls : farCalls) += e.OpenPositions;
    }
    // The figure is puts divided by calls, so 300 puts against 200 calls give 1.5. Without open
    // calls there is no ratio and the label is emptied.
    Exp_OpenNear_Label->setText(nearCalls != 0 ? Q(F(nearPuts / nearCalls)) : QString());
    Exp_OpenFar_Label->setText(farCalls != 0 ? Q(F(farPuts / farCalls)) : QString());
}

}  // namespace kvt
