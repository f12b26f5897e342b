// The personal page: the options portfolio files, the editable portfolio grid
// with its totals, deleting, duplicating and adding to a portfolio.
#include <QCheckBox>
#include <QCursor>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "options/maof_state.h"
#include "options/maof_sys.h"
#include "options/option_table.h"
#include "options/options_files.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"

namespace kvt {
namespace {

// Keeps one options portfolio in memory, PersonalPortfolio, and moves it between its file, the
// editable grid, the totals and the payoff table. Choosing a name loads the file; FillPersonalGrid
// then turns the legs into rows, sums and SimulatedPosition, and ShowPayoff follows. Edits and
// additions change the legs first, then save them under PersonalPortfolioName, so that name
// decides which file is overwritten. Grid row r stands for leg r - 1, which the edit handlers rely
// on. PortfolioListStale and PersonalStale mark work that PersonalPageShow does later.
// BuildPersonalPage has to run first, since it creates the widgets the rest uses.
std::string F(double value) { return FormatNumber("%f", value); }

constexpr const char* kTooManyLegsText = "ניתן להגדיר עד 20 אופציות בתיק";

// "+ 1,234" / "- 1,234" / "0".
std::string SignedAmount(double value) {
    // An exact zero carries no sign. Otherwise the sign comes from the value and the digits from
    // its magnitude, so -1234.4 becomes "- 1,234" with the space between them.
    if (value == 0) return "0";
    return std::string(value > 0 ? "+ " : "- ") + FormatThousands(FormatNumber("%.0f", std::fabs(value)));
}

void Paint(QLabel* label, bool good) {
    label->setAutoFillBackground(true);
    label->setStyleSheet(good ? QStringLiteral("background-color: #00FF00; color: black;")
                              : QStringLiteral("background-color: #FF0000; color: white;"));
}

// The direction is set on the label itself, so a figure does not take a right-to-left layout from
// its parent. The object name is Latin-1, so it must stay plain ASCII.
QLabel* Figure(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(70);
    label->setLayoutDirection(Qt::LeftToRight);
    return label;
}

}  // namespace

void TMaofSys::BuildPersonalPage() {
    PersonalPage = new QWidget(PageControl);
    PersonalPage->setObjectName(QStringLiteral("PersonalPage"));
    auto* page = new QHBoxLayout(PersonalPage);
    page->setContentsMargins(2, 2, 2, 2);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("תיקי אופציות:"), PersonalPage));
    PortfoliosList = new QListWidget(PersonalPage);
    PortfoliosList->setObjectName(QStringLiteral("PortfoliosList"));
    // itemClicked comes from the mouse, not from setCurrentItem, which is why PersonalPageShow
    // calls PortfoliosListClick itself after it reselects a name.
    connect(PortfoliosList, &QListWidget::itemClicked, this, [this] { RunHandler([this] { PortfoliosListClick(); }); });
    side->addWidget(PortfoliosList, 1);
    Portfolio_Clear_Btn = new QPushButton(QStringLiteral("מחיקה"), PersonalPage);
    Portfolio_Clear_Btn->setObjectName(QStringLiteral("Portfolio_Clear_Btn"));
    Portfolio_Clear_Btn->setToolTip(QStringLiteral("מחיקת התיק"));
    PortfolioMoveStrike_But = new QPushButton(QStringLiteral("שכפול והזזת מרווח"), PersonalPage);
    PortfolioMoveStrike_But->setObjectName(QStringLiteral("PortfolioMoveStrike_But"));
    PortfolioMoveMonth_But = new QPushButton(QStringLiteral("שכפול לחודש הבא"), PersonalPage);
    PortfolioMoveMonth_But->setObjectName(QStringLiteral("PortfolioMoveMonth_But"));
    Portfolio_Chart_Btn = new QPushButton(QStringLiteral("גרף תוך יומי"), PersonalPage);
    Portfolio_Chart_Btn->setObjectName(QStringLiteral("Portfolio_Chart_Btn"));
    Portfolio_Chart_Btn->setToolTip(QStringLiteral("הצג גרף תוך יומי היסטורי של תיק האופציות"));
    for (QPushButton* b : {Portfolio_Clear_Btn, PortfolioMoveStrike_But, PortfolioMoveMonth_But, Portfolio_Chart_Btn}) {
        // In a QDialog an auto-default button can be pressed by Enter. With this off, Enter typed
        // on the page does not start a delete or a duplicate.
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    connect(Portfolio_Clear_Btn, &QPushButton::clicked, this,
            [this] { RunHandler([this] { Portfolio_Clear_BtnClick(); }); });
    connect(PortfolioMoveStrike_But, &QPushButton::clicked, this,
            [this] { RunHandler([this] { PortfolioMoveStrike_ButClick(); }); });
    connect(PortfolioMoveMonth_But, &QPushButton::clicked, this,
            [this] { RunHandler([this] { PortfolioMoveMonth_ButClick(); }); });
    connect(Portfolio_Chart_Btn, &QPushButton::clicked, this,
            [this] { RunHandler([this] { Portfolio_Chart_BtnClick(); }); });
    auto* sideBox = new QWidget(PersonalPage);
    // The list and buttons were created as children of PersonalPage; setLayout moves them under
    // sideBox, which then owns them and holds them to its fixed width.
    sideBox->setLayout(side);
    sideBox->setFixedWidth(170);
    page->addWidget(sideBox);

    auto* right = new QVBoxLayout;
    StrGridM = new StringGrid(PersonalPage);
    StrGridM->setObjectName(QStringLiteral("StrGridM"));
    StrGridM->SetRightToLeft(false);
    // Columns 0 to 7 belong to the leg: number, kind, month, strike, side, units, entry price and
    // percent change. Columns 8 to 26 repeat the chain. FillPersonalGrid, the colours and the edit
    // rules use these positions as bare numbers, so a moved column must be changed in all of them.
    StrGridM->SetColCount(27);
    StrGridM->SetRowCount(2);
    StrGridM->SetFixedRows(1);
    for (int c = 0; c < 27; ++c) StrGridM->SetColWidths(c, c <= 3 ? 48 : 62);
    // Replaces the 48 the loop has just given column 0, so this line must stay after it.
    StrGridM->SetColWidths(0, 72);
    StrGridM->SetEditing(true);
    right->addWidget(StrGridM, 1);

    // The totals wrap on a narrow window, each figure beside its caption.
    auto* totals = new FlowLayout(nullptr, 12, 2);
    // The two leading numbers are unnamed and ignored; the order of the calls sets the place of
    // each pair. The label parameter is a reference to the member pointer, so each call also fills
    // the field that FillPersonalGrid writes to.
    const auto add = [&](int, int, const char* caption, QLabel*& label, const char* name) {
        auto* pair = new QWidget(PersonalPage);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(QString::fromUtf8(caption), pair));
        label = Figure(pair, name);
        row->addWidget(label);
        totals->addWidget(pair);
    };
    add(0, 0, "עלות:", MTotalBuyLabel, "MTotalBuyLabel");
    add(0, 1, "שווי נוכחי:", MTotalCurrentLabel, "MTotalCurrentLabel");
    add(0, 2, "רווח/הפסד:", MCurrentPLLabel, "MCurrentPLLabel");
    add(0, 3, "תשואה:", MCurrentYieldLabel, "MCurrentYieldLabel");
    add(0, 4, "שווי B&S:", BSValue_Label, "BSValue_Label");
    add(1, 0, "דלתא:", MDeltaLabel, "MDeltaLabel");
    add(1, 1, "גמא:", MGamaLabel, "MGamaLabel");
    add(1, 2, "תטא:", MTetaLabel, "MTetaLabel");
    add(1, 3, "וגה:", MVegaLabel, "MVegaLabel");
    add(1, 4, "סטיית תקן גלומה:", IVValue_Label, "IVValue_Label");
    right->addLayout(totals);
    page->addLayout(right, 1);
    PageControl->addTab(PersonalPage, QStringLiteral("תיק אישי"));

    // Column 10 is coloured by the sign of its own text, so text that is no number, or a zero,
    // keeps the default colours. Kind, month and strike share one colour, green for "C" and red
    // for other kinds. The test for an empty kind leaves the blank row of an empty portfolio
    // unpainted.
    StrGridM->OnGetCellColor = [this](int col, int row, CellColors& colors) {
        if (row < 1) return;
        if (col == 10) {
            double value = 0;
            if (TryStrToFloat(StrGridM->Cells(10, row), value) && value != 0) {
                colors.Background = value > 0 ? clGreen : clRed;
                colors.Text = clWhite;
            }
        }
        if (col >= 1 && col <= 3 && !StrGridM->Cells(1, row).empty()) {
            colors.Background = StrGridM->Cells(1, row) == "C" ? clGreen : clRed;
            colors.Text = clWhite;
        }
    };
    StrGridM->OnGetCellFont = [](int col, int row, QFont& font) {
        if (row >= 1 && col >= 1 && col <= 3) font.setBold(true);
    };
    StrGridM->OnCanEditCell = [this](int col, int row) { return StrGridMCanEditCell(col, row); };
    StrGridM->OnGetEditorType = [this](int col, int row, GridEditor& editor, std::vector<std::string>& items) {
        StrGridMGetEditorType(col, row, editor, items);
    };
    StrGridM->OnCellsChanged = [this](int col, int row) { RunHandler([=, this] { StrGridMCellsChanged(col, row); }); };
    StrGridM->OnClickCell = [this](int col, int row) { RunHandler([=, this] { StrGridMClickCell(col, row); }); };
    StrGridM->OnRightClickCell = [this](int col, int row) {
        RunHandler([=, this] {
            if (row == 0) {
                ShowColumnExplanation(StrGridM->Cells(col, 0));
                return;
            }
            // The popup's delete works on SelectedOptionCode and SelectedPersonalRow, so the
            // clicked row has to be recorded before the menu opens.
            StrGridMClickCell(col, row);
            StrGridM->SetRow(row);
            PortfolioPopUp->popup(QCursor::pos());
        });
    };

    PortfolioPopUp = new QMenu(this);
    PortfolioPopUp->setObjectName(QStringLiteral("PortfolioPopUp"));
    // Ties a menu entry to a member function. The pointer is captured by value because the action
    // fires long after this lambda has returned.
    const auto item = [this](const char* name, const char* caption, void (TMaofSys::*handler)()) {
        QAction* action = PortfolioPopUp->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
    };
    item("P_popup1", "מחיקה מתיק אישי", &TMaofSys::P_popup1Click);
    item("P_popup2", "גרף היסטורי", &TMaofSys::PU_OPT_ChartClick);
    item("P_popup3", "גרף תוך יומי", &TMaofSys::PU_OPT_InDayChartClick);
    item("P_popup4", "ציטוט זמן אמת", &TMaofSys::PU_OPT_RealTimeClick);
}

// Silent when nothing was dropped, so callers can pass the count on without testing it.
void TMaofSys::ReportDroppedLegs(const std::string& what, int dropped) const {
    if (dropped <= 0) return;
    ShowMessage(BaseName(what) + ": " + IntToStr(dropped) + " אופציות שלא נמצאו בשרשרת לא נטענו");
}

// ---- Listing and selecting ----

void TMaofSys::PersonalPageShow() {
    LowerPanel->show();
    // The cost basis applies to the portfolio's typed prices.
    CostPricesCb->show();
    CostPricesLabel->show();
    // The list is rebuilt from the folder only when marked stale. CleanPortfolioFile runs on each
    // file before its name is listed, and so before the reselection below can load it.
    if (PortfolioListStale != 0) {
        PortfolioListStale = 0;
        PortfoliosList->clear();
        for (const std::string& name : ListPortfolioFiles()) {
            CleanPortfolioFile(PortfolioFolder() + name);
            PortfoliosList->addItem(Q(name));
        }
        const auto found = PortfoliosList->findItems(Q(PersonalPortfolioName), Qt::MatchExactly);
        // Rebuilding the list lost the selection, so the current portfolio is found again by its
        // exact name and reloaded from its file. If the name is gone, the legs in memory stay as
        // they are.
        if (!PersonalPortfolioName.empty() && !found.isEmpty()) {
            PortfoliosList->setCurrentItem(found.front());
            PortfoliosListClick();
        }
    }
    // The flag is cleared last, so if the fill throws, the refresh is still due the next time the
    // page is shown.
    if (PersonalStale != 0) {
        FillPersonalGrid(true);
        ShowPayoff(false);
        PersonalStale = 0;
    }
}

// Replaces PersonalPortfolio with the file's legs. The name is set before the load because later
// edits save under it. The count of dropped legs is reported last, when the grid already shows the
// legs that did load.
void TMaofSys::PortfoliosListClick() {
    QListWidgetItem* item = PortfoliosList->currentItem();
    if (!item) return;
    PersonalPortfolioName = item->text().toStdString();
    const StrategyLoad load = LoadStrategy(PersonalPortfolio, PortfolioFolder() + PersonalPortfolioName);
    FillPersonalGrid(true);
    ShowPayoff(true);
    ReportDroppedLegs(PersonalPortfolioName, load.Legs.Dropped);
}

// ---- Grid and totals ----

void TMaofSys::FillPersonalGrid(bool all) {
    const int legs = LegCountOf(PersonalPortfolio);
    StrGridM->BeginUpdate();
    // Row 0 is the header, so three legs need four rows. An empty portfolio keeps one blank row
    // under the header.
    StrGridM->SetRowCount(legs == 0 ? 2 : legs + 1);
    // Blanking comes first because the loop below skips some cells: a leg with an invalid table
    // index writes nothing, and a zero entry price leaves column 7 out. Old text would otherwise
    // remain there.
    if (all)
        for (int r = 1; r < StrGridM->RowCount(); ++r)
            for (int c = 0; c < StrGridM->ColCount(); ++c) StrGridM->SetCells(c, r, "");
    if (legs == 0)
        for (QLabel* label : {MTetaLabel, MGamaLabel, MDeltaLabel, IVValue_Label, BSValue_Label, MTotalBuyLabel,
                              MTotalCurrentLabel, MCurrentYieldLabel})
            label->clear();

    double cost = 0, current = 0, model = 0, delta = 0, gamma = 0, theta = 0, vega = 0, iv = 0, quantities = 0;
    for (int i = 0; i < legs; ++i) {
        const StrategyLeg leg = PersonalPortfolio.Legs[static_cast<std::size_t>(i)];
        const std::int32_t index = leg.TableIndex;
        // A leg without a valid table entry adds nothing to the totals, yet its row is kept blank.
        // Rows therefore still line up with leg positions.
        if (index < 1 || index > OptionCount) continue;
        const OptionEntry& e = OptionTable[static_cast<std::size_t>(index)];
        const int row = i + 1;
        const double price = leg.EntryPrice;
        if (all) {
            // Must hold at least 19 texts, since the loop below reads cells[0] to cells[18] into
            // columns 8 to 26.
            const std::vector<std::string> cells = ChainCells(index);
            StrGridM->SetCells(0, row, IntToStr(e.Number));
            StrGridM->SetCells(1, row, e.Kind);
            StrGridM->SetCells(2, row, e.MonthCode);
            StrGridM->SetCells(3, row, IntToStr(e.Strike));
            StrGridM->SetCells(4, row, SideText(leg.Side));
            StrGridM->SetCells(5, row, IntToStr(leg.Quantity));
            StrGridM->SetCells(6, row, FloatToStr(price));
            // The chain's columns 4..22 are the portfolio's 8..26.
            for (std::size_t k = 0; k + 4 <= 22; ++k) StrGridM->SetCells(static_cast<int>(k) + 8, row, cells[k]);
            // The portfolio shows its change in percent and model difference without padding.
            StrGridM->SetCells(14, row, FormatNumber("%.0f", e.PercentFromModel) + "%");
        }
        // Bought at 200 and last traded at 250 gives 25%. The side plays no part, so a short leg
        // shows the same figure. The test keeps a zero entry price out of the division.
        if (price != 0) StrGridM->SetCells(7, row, F((e.Last - price) / price * 100.0) + "%");
        const double q = leg.Quantity;
        // Short legs count negative in all sums but the volatility. Long 2 at 150 and short 1 at
        // 100 cost 300 - 100 = 200; with last prices 180 and 120 they are now worth 360 - 120 =
        // 240.
        const double signedQ = leg.Side == kLongSide ? q : -q;
        cost += signedQ * price;
        current += signedQ * e.Last;
        model += signedQ * e.ModelValue;
        delta += signedQ * e.Delta;
        gamma += signedQ * e.Gamma;
        theta += signedQ * e.Theta;
        vega += signedQ * e.Vega;
        // Weighted by unsigned units, so long and short legs do not cancel. One unit at 0.20 and
        // three at 0.24 give 0.92 / 4, shown as 23%.
        iv += q * e.ImpliedVol;
        quantities += q;
    }
    StrGridM->EndUpdate();
    StrGridM->WidenColumnsToTexts(12);

    MTotalBuyLabel->setText(Q(SignedAmount(cost)));
    MTotalCurrentLabel->setText(Q(SignedAmount(current)));
    // The yield divides by the cost, so both figures are written only for a nonzero one. Cost 200
    // and current 240 give a profit of 40 and a yield of 20%.
    if (cost != 0) {
        MCurrentPLLabel->setText(Q(FormatThousands(FormatNumber("%.0f", current - cost))));
        // The sign is dropped because the cost of a net short portfolio is negative. Sold for 100
        // and now worth 60, it has cost -100 and current -60: a gain of 40 whose ratio is -40%.
        // The colour tells gain from loss instead, through current > cost.
        MCurrentYieldLabel->setText(Q(F(std::fabs((current - cost) / cost * 100.0)) + "%"));
        Paint(MCurrentPLLabel, current > cost);
        Paint(MCurrentYieldLabel, current > cost);
    }
    BSValue_Label->setText(Q(FormatThousands(FormatNumber("%.0f", model))));
    // Guards the average volatility below against dividing by zero units. The Greeks are written
    // under the same test, and a Greek of exactly zero is painted red.
    if (quantities != 0) {
        const std::pair<QLabel*, double> greeks[] = {
            {MDeltaLabel, delta}, {MGamaLabel, gamma}, {MTetaLabel, theta}, {MVegaLabel, vega}};
        for (const auto& [label, value] : greeks) {
            label->setText(Q(F(value)));
            Paint(label, value > 0);
        }
        IVValue_Label->setText(Q(F(iv / quantities * 100.0) + "%"));
    }

    // The totals are computed on a copy, so PersonalPortfolio, which is what gets saved, is not
    // touched by the calculation.
    SimulatedPosition = PersonalPortfolio;
    ComputeStrategyTotals(SimulatedPosition);
    const auto u = static_cast<std::int32_t>(SafeRound(Underlying));
    // The table spans 100 points on each side of the rounded index: 1503.4 gives 1403 to 1603.
    BuildPayoffTable(SimulatedPosition, u - 100, u + 100, PayoffMode, ProfitOnMarketPrices != 0);
}

// ---- Editing ----

bool TMaofSys::StrGridMCanEditCell(int col, int row) const {
    return col >= 4 && col <= 6 && row >= 1 && row <= LegCountOf(PersonalPortfolio);
}

void TMaofSys::StrGridMGetEditorType(int col, int, GridEditor& editor, std::vector<std::string>& items) const {
    if (col != 4) return;
    editor = GridEditor::PickList;
    // StrGridMCellsChanged reads the choice back through SideOfText, so these texts must stay ones
    // that it recognises.
    items = {"Long", "Short"};
}

// A click on the header keeps the earlier selection. The blank row gives an empty code, which
// P_popup1Click treats as nothing selected.
void TMaofSys::StrGridMClickCell(int, int row) {
    if (row < 1) return;
    SelectedPersonalRow = row;
    SelectedOptionCode = StrGridM->Cells(0, row);
}

// Reads back all three editable cells of the row, whichever of them changed, so the column
// argument is ignored. The leg is updated first, then the file; the refill waits for the editor to
// close.
void TMaofSys::StrGridMCellsChanged(int, int row) {
    if (row < 1 || row > LegCountOf(PersonalPortfolio)) return;
    StrategyLeg& leg = PersonalPortfolio.Legs[static_cast<std::size_t>(row - 1)];
    bool taken = false;
    std::vector<std::string> refused;
    // Units and the buy price are whole figures, typed with or without thousands
    // commas; a text that names none keeps the leg's value, which the cell shows again.
    const auto figure = [&](int col, const std::string& kept) -> std::optional<std::int32_t> {
        const std::string typed = StrGridM->Cells(col, row);
        const std::optional<std::int32_t> value = ReadTypedInteger(typed);
        if (!value) refused.push_back(typed);
        // The cell is rewritten in both cases, so that it shows the value the leg really holds: a
        // typed "1,200" turns into 1200.
        StrGridM->SetCells(col, row, value ? IntToStr(*value) : kept);
        return value;
    };
    if (const std::optional<std::int32_t> units = figure(5, IntToStr(leg.Quantity))) {
        leg.Quantity = *units;
        taken = true;
    }
    if (const std::optional<std::int32_t> price = figure(6, FloatToStr(leg.EntryPrice))) {
        leg.EntryPrice = *price;
        taken = true;
    }
    // A side text that is not recognised gives 0, and the leg keeps its side.
    if (const std::uint8_t side = SideOfText(StrGridM->Cells(4, row)); side != 0) {
        leg.Side = side;
        taken = true;
    }
    // A portfolio without a name has no file, so its edits stay in memory.
    if (taken && !PersonalPortfolioName.empty())
        SaveStrategy(PersonalPortfolio, PortfolioFolder() + PersonalPortfolioName);
    // The grid and the payoff are refilled once the editor has closed, on the cell and
    // at the scroll the trader left, so that the keyboard stays on the legs.
    // An update that came while the leg was typed in refills the whole grid now.
    StrGridM->AfterEdit([this, taken, refused] {
        // PersonalStale is cleared only if the refill took place. If another cell editor is open
        // by then, the refill returns false and the flag keeps the update due.
        if ((taken || PersonalStale != 0) && RefillPersonalInPlace(PersonalStale != 0)) PersonalStale = 0;
        if (!refused.empty()) ShowMessage(NotANumberKeptText(refused.front()));
    });
}

// Refuses to run while a cell editor is open, so that a refill cannot overwrite what is being
// typed. The result tells the caller whether the grid was renewed.
bool TMaofSys::RefillPersonalInPlace(bool all) {
    if (StrGridM->CellEditorOpen()) return false;
    const int col = StrGridM->Col(), current = StrGridM->Row();
    const int top = StrGridM->TopRow(), left = StrGridM->LeftCol();
    FillPersonalGrid(all);
    ShowPayoff(false);
    // The remembered row may no longer exist after the fill, hence the range test. The scroll is
    // restored after the cell, so that selecting the cell does not decide what is in view.
    if (current >= 1 && current < StrGridM->RowCount()) StrGridM->SetCurrentCell(col, current);
    StrGridM->SetTopRow(top);
    StrGridM->SetLeftCol(left);
    return true;
}

// ---- Deleting ----

void TMaofSys::P_popup1Click() {
    if (LegCountOf(PersonalPortfolio) == 0 || SelectedOptionCode.empty()) return;
    if (!AskYesNo("האם למחוק את הנייר מן התיק")) return;
    std::int32_t number = 0;
    if (!TryStrToInt(SelectedOptionCode, number)) return;
    const int row = SelectedPersonalRow;
    // Number, side and units are passed together, because the number alone would not tell a long
    // leg from a short one on the same option. The cells must be read before FillPersonalGrid
    // renumbers the rows.
    RemoveStrategyLeg(PersonalPortfolio, number, StrGridM->Cells(4, row), StrGridM->Cells(5, row));
    if (!PersonalPortfolioName.empty()) SaveStrategy(PersonalPortfolio, PortfolioFolder() + PersonalPortfolioName);
    FillPersonalGrid(true);
    ShowPayoff(true);
}

void TMaofSys::Portfolio_Clear_BtnClick() {
    if (PersonalPortfolioName.empty()) return;
    if (!AskYesNo("האם הנך בטוח/ה שברצונך למחוק את הרשימה הנוכחית")) return;
    // The file goes first. If that fails, the name and the legs in memory are left as they were.
    if (const Status deleted = DeletePortfolioFile(PersonalPortfolioName); !deleted) {
        ShowMessage(deleted.error());
        return;
    }
    // With the name cleared, a later edit has no path to save to and cannot bring the deleted file
    // back, and PersonalPageShow finds nothing to reselect.
    PersonalPortfolioName.clear();
    PersonalPortfolio.LegCount = 0;
    FillPersonalGrid(true);
    ShowPayoff(true);
    PortfolioListStale = 1;
    if (PageControl->currentWidget() == PersonalPage) PersonalPageShow();
    ShowMessage("Wlist/Backup התיק נמחק, עותק שלו נשמר במחיצה");
}

// ---- Duplicating ----

void TMaofSys::Duplicate(bool nextMonth) {
    const std::string title = nextMonth ? "שכפול תיק לחודש הבא" : "שכפול תיק במרווח";
    std::string name = "תיק חדש";
    if (!InputQuery(title, "הזן שם חדש לתיק המשוכפל", name)) return;
    std::int32_t shift = 0;
    if (!nextMonth) {
        std::string shiftText = "+10";
        if (!InputQuery(title, "הזן המרווח בכפולות 10, ניתן גם שלילי", shiftText)) return;
        shift = StrToInt(shiftText);
    }
    if (!AskYesNo("האם לבצע השכפול")) return;
    // The name becomes part of a file path below, so it has to pass this test before SaveStrategy.
    if (!IsValidOptionsName(name)) {
        ShowMessage(kInvalidOptionsNameText);
        return;
    }
    const DuplicateResult copy = DuplicatePortfolio(PersonalPortfolio, shift, nextMonth);
    OptionStrategy saved = copy.Strategy;
    // The copy gets the same name inside as its file. PersonalPortfolio and PersonalPortfolioName
    // are not changed, so the page goes on showing the original.
    saved.Name.set(name);
    SaveStrategy(saved, PortfolioFolder() + name);
    PortfolioListStale = 1;
    if (PageControl->currentWidget() == PersonalPage) PersonalPageShow();
    if (copy.Missing > 0)
        ShowMessage(IntToStr(copy.Missing) + " אופציות שאינן קיימות בשרשרת לא שוכפלו לתיק " + name);
}

void TMaofSys::PortfolioMoveStrike_ButClick() { Duplicate(false); }

void TMaofSys::PortfolioMoveMonth_ButClick() { Duplicate(true); }

// ---- Adding ----

bool TMaofSys::ChoosePortfolio() {
    const auto chosen = SaveFileDialog("", PortfolioFolder(), "*", "", false);
    if (!chosen || chosen->empty()) return false;
    // Only the file name is kept. The portfolio is read and saved in PortfolioFolder even if the
    // dialog was moved to another folder.
    const std::string name = BaseName(*chosen);
    if (!IsValidOptionsName(name)) {
        ShowMessage(kInvalidOptionsNameText);
        return false;
    }
    PersonalPortfolioName = name;
    // Starting from an empty strategy keeps the previous portfolio's legs out of a new one. A name
    // without a file is accepted as a new portfolio, which the callers then save.
    PersonalPortfolio = EmptyStrategy();
    const StrategyLoad load = LoadStrategy(PersonalPortfolio, PortfolioFolder() + name);
    if (!load.Found) PersonalPortfolio.Name.set(name);
    ReportDroppedLegs(name, load.Legs.Dropped);
    return true;
}

void TMaofSys::PU_ADD_LClick() {
    const int index = FindOptionByNumber(SelectedOptionCode);
    // An index past OptionCount names no table entry, so the method ends before the trader is
    // asked for a portfolio.
    if (index > OptionCount) return;
    if (!ChoosePortfolio()) return;
    // Adds one unit on the long side. If the leg is refused, nothing is saved, but the chosen
    // portfolio remains the current one.
    if (!AddStrategyLeg(PersonalPortfolio, index, 1, kLongSide)) {
        ShowMessage(kTooManyLegsText);
        return;
    }
    SaveStrategy(PersonalPortfolio, PortfolioFolder() + PersonalPortfolioName);
    // The file may be new, so the next PersonalPageShow lists the folder again and reloads this
    // portfolio.
    PortfolioListStale = 1;
}

void TMaofSys::PU_ADD_STClick() {
    // Here the selected code is looked up as a strategy name, and 0 means that none matches.
    const int strategy = FindStrategyByName(SelectedOptionCode);
    if (strategy == 0) return;
    if (!ChoosePortfolio()) return;
    const OptionStrategy& s = StrategyList[static_cast<std::size_t>(strategy)];
    // Refusals are collected and reported once at the end. The legs that were accepted stay in the
    // portfolio and are saved, so a strategy can be added in part.
    bool refused = false;
    for (int i = 0; i < LegCountOf(s); ++i) {
        const StrategyLeg leg = s.Legs[static_cast<std::size_t>(i)];
        if (!AddStrategyLeg(PersonalPortfolio, leg.TableIndex, leg.Quantity, leg.Side)) refused = true;
    }
    SaveStrategy(PersonalPortfolio, PortfolioFolder() + PersonalPortfolioName);
    PortfolioListStale = 1;
    if (refused) ShowMessage(kTooManyLegsText);
}

}  // namespace kvt
