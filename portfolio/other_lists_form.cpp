// The other-lists page of the portfolio window: market lists, the arbitrage list and
// the option lists in the grid OList, and the grid's events. The rows come from
// other_lists.cpp; the fund holdings (fund_holdings_form.cpp) use the same grid.
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "database/dates.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/text_utils.h"
#include "database/ticker_values.h"
#include "platform/sys/number_format.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/other_lists.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_form_controls.h"
#include "portfolio/portfolio_hooks.h"

namespace kvt {
namespace {

// Fills one shared grid with market lists, arbitrage pairs or option lists, and handles clicks on
// it. A button or combo handler sets OtherListKind and OtherListsShown, then calls a fill method,
// which notes where the code and name columns stand and passes titles and rows to SetGrid. The
// kind then decides how the click, colour, alignment, print and copy methods read the grid, so the
// column numbers there must match the title order of the fill methods. A price refresh calls
// ShowOtherList, which repeats the fill for the current kind.
constexpr const char* kModeLetters = "GSBFH";

// The row builders take a price source with one argument; these two wrappers fix the second
// argument of the underlying lookups.
MarketQuote MarketListQuote(const SecurityRecord& s) { return MarketRowQuote(s, true); }
// An option row shows its previous close, which only the history gives.
MarketQuote OptionQuote(const SecurityRecord& s) { return LastQuoteRow(s, false); }

// Starts from a title row and one blank body row, so that no cell of the former list stays when
// the new one is empty. With 12 rows the grid ends at 13, the title row included.
void SetGrid(StringGrid& grid, const std::vector<std::string>& titles, GridRows rows) {
    grid.SetColCount(static_cast<int>(titles.size()));
    grid.SetRowCount(2);
    for (int c = 0; c < static_cast<int>(titles.size()); ++c) {
        grid.SetCells(c, 0, titles[static_cast<std::size_t>(c)]);
        grid.SetCells(c, 1, "");
    }
    if (rows.empty()) return;
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    grid.SetBodyRows(std::move(rows));
}

// The newest bar of the last six days; nullopt when none.
std::optional<double> RecentClose(std::int32_t number, std::uint8_t group, std::uint8_t mode) {
    // Read once, so that all six lookups count back from the same moment.
    const TDateTime now = CurrentDateTime.load();
    for (int i = 0; i <= 5; ++i) {
        // A bar with Date 0 means none was found for that day. The search goes from today
        // backwards and stops at the first hit, so weekends and holidays are stepped over.
        const DayQuoteBar bar = GetDayQuote(number, group, 0, mode, now - i, false);
        if (bar.Date != 0) return +bar.Close;  // a copy: the record is packed
    }
    return std::nullopt;
}

}  // namespace

void TPortfolioForm::BuildOtherListsControls() {
    auto* page = qobject_cast<QVBoxLayout*>(TabSheet3->layout());
    // On more lines in a narrow window.
    auto* bar = new FlowLayout;
    // The three arrays run in parallel, and their order is also the button index that the mode
    // handlers pass to PressMode.
    const char* names[] = {"ModeGeneralBut", "ModeStocksBut", "ModeBondsBut", "ModeFundsBut", "ModeHulBut"};
    const char* captions[] = {"הכל", "מניות", "אג\"ח", "קרנות", "חו\"ל"};
    void (TPortfolioForm::*modes[])() = {&TPortfolioForm::ModeGeneralButClick, &TPortfolioForm::ModeStocksButClick,
                                         &TPortfolioForm::ModeBondsButClick, &TPortfolioForm::ModeFundsButClick,
                                         &TPortfolioForm::ModeHulButClick};
    for (int i = 0; i < 5; ++i) {
        // Copied into the lambda by value, since the array is gone by the time the button is
        // clicked.
        const auto handler = modes[i];
        ModeButtons[static_cast<std::size_t>(i)] = TextButton(TabSheet3, names[i], captions[i], [this, handler] { (this->*handler)(); }, 56);
        bar->addWidget(ModeButtons[static_cast<std::size_t>(i)]);
    }
    OthersListsComboBox = new QComboBox(TabSheet3);
    OthersListsComboBox->setObjectName("OthersListsComboBox");
    OthersListsComboBox->setMinimumWidth(200);
    OthersListsComboBox->setPlaceholderText(QString::fromUtf8("בחר/י קבוצת ניירות להצגה"));
    // The activated signal comes only from a choice by the user, also when the same item is chosen
    // again, so refilling the combo in code loads no list.
    connect(OthersListsComboBox, &QComboBox::activated, this, [this](int) { RunHandler([this] { OthersListsComboBoxChange(); }); });
    bar->addWidget(OthersListsComboBox);
    const char* optionNames[] = {"OptionsListsCombo1", "OptionsListsCombo2", "OptionsListsCombo3", "OptionsListsCombo4"};
    const char* optionCaptions[] = {"מעוף", "דולר", "אירו", "מניות"};
    void (TPortfolioForm::*options[])() = {&TPortfolioForm::OptionsListsCombo1Click, &TPortfolioForm::OptionsListsCombo2Click,
                                           &TPortfolioForm::OptionsListsCombo3Click, &TPortfolioForm::OptionsListsCombo4Click};
    for (int i = 0; i < 4; ++i) {
        const auto handler = options[i];
        OptionsListsCombo[static_cast<std::size_t>(i)] =
            TextButton(TabSheet3, optionNames[i], optionCaptions[i], [this, handler] { (this->*handler)(); }, 56);
        bar->addWidget(OptionsListsCombo[static_cast<std::size_t>(i)]);
    }
    ArbiListsBut = TextButton(TabSheet3, "ArbiListsBut", "ארביטראז", [this] { ArbiListsButClick(); }, 80);
    bar->addWidget(ArbiListsBut);
    if (page != nullptr) page->insertLayout(0, bar);

    OList->OnGetAlignment = [this](int c, int r, Qt::Alignment& a) { OListGetAlignment(c, r, a); };
    OList->OnGetCellColor = [this](int c, int r, CellColors& colors) { OListGetCellColor(c, r, colors); };
    OList->OnGetCellFont = [this](int c, int r, QFont& font) { OListGetCellFont(c, r, font); };
    OList->OnClickCell = [this](int c, int r) { RunHandler([=, this] { OListClickCell(c, r); }); };
    OList->OnRightClickCell = [this](int c, int r) {
        // The row is selected before the menu opens, so that the menu commands act on the row
        // under the mouse and not on the one clicked earlier.
        RunHandler([=, this] { OListClickCell(c, r); });
        // The title row opens no menu.
        if (r >= 1 && PopupMenu1 != nullptr) PopupMenu1->popup(QCursor::pos());
    };
    OList->OnDblClickCell = [this](int c, int r) { RunHandler([=, this] { OListDblClickCell(c, r); }); };
    OList->OnCanEditCell = [](int, int) { return false; };
    // In a scroll area the mouse events arrive at the viewport, so a filter on the grid itself
    // would miss them.
    OList->viewport()->installEventFilter(this);
}

// ---- Modes and the combo ----

namespace {
// The five buttons act as a radio group: the pressed one goes down and the others come up.
void PressMode(std::array<TTransparentButton*, 5>& buttons, int pressed) {
    for (int i = 0; i < 5; ++i) buttons[static_cast<std::size_t>(i)]->SetDown(i == pressed);
}
}  // namespace

void TPortfolioForm::ModeGeneralButClick() { PressMode(ModeButtons, 0), FillOtherListsCombo('G'); }
void TPortfolioForm::ModeStocksButClick() { PressMode(ModeButtons, 1), FillOtherListsCombo('S'); }
void TPortfolioForm::ModeBondsButClick() { PressMode(ModeButtons, 2), FillOtherListsCombo('B'); }
void TPortfolioForm::ModeFundsButClick() { PressMode(ModeButtons, 3), FillOtherListsCombo('F'); }
void TPortfolioForm::ModeHulButClick() { PressMode(ModeButtons, 4), FillOtherListsCombo('H'); }

void TPortfolioForm::FillOtherListsCombo(char mode) {
    // Kept because the chosen name alone does not identify a list: BuildMarketList needs the mode
    // with it, also at a later refresh.
    OtherListsMode = mode;
    std::vector<std::string> items = OtherListsComboItems(mode);
    // Every family but the fixed groups is listed alphabetically.
    if (mode != 'G') std::sort(items.begin(), items.end());
    const QSignalBlocker quiet(OthersListsComboBox);
    OthersListsComboBox->clear();
    for (const std::string& item : items) OthersListsComboBox->addItem(QString::fromStdString(item));
    // Adding items to an empty combo selects the first one. Index -1 brings back the placeholder
    // and makes FillMarketList return early, so a refresh before the next choice leaves the grid
    // as it is.
    OthersListsComboBox->setCurrentIndex(-1);
    if (OthersListsComboBox->isVisible()) OthersListsComboBox->showPopup();
}

void TPortfolioForm::OthersListsComboBoxChange() {
    // Set before the fill, since the grid's colour, font and alignment callbacks depend on the
    // kind.
    OtherListKind = 3;
    OtherListsShown = true;
    FillMarketList();
}

void TPortfolioForm::FillMarketList() {
    if (OthersListsComboBox->currentIndex() < 0) return;
    const std::string name = OthersListsComboBox->currentText().toStdString();
    MarketList list = BuildMarketList(*MasterTablesSnapshot(), OtherListsMode, name, MarketListQuote);
    // Positions in the title row of a market list; a ninth column, where the list has one, is
    // column 8.
    OtherListCodeColumn = 7;
    OtherListNameColumn = 6;
    // Counted before the rows are moved into the grid.
    const int count = static_cast<int>(list.Rows.size());
    SetGrid(*OList, list.Titles, std::move(list.Rows));
    OList->show();
    NumOfPapers_Label->setText(QString::fromStdString("[" + IntToStr(count) + "]"));
    MsgLabel->setText(QString::fromStdString(IntToStr(count) + " :מספר ניירות"));
    OList->AutoSizeColumns(25);
}

// ---- Arbitrage ----

void TPortfolioForm::ArbiListsButClick() {
    OtherListKind = 2;
    OtherListsShown = true;
    FillArbitrageList();
}

void TPortfolioForm::FillArbitrageList() {
    OtherListCodeColumn = 5;
    OtherListNameColumn = 4;
    GridRows rows;
    // Loaded once, so that every row is computed with the same rate.
    const double dollar = DollarRate.load();
    // The file is read again at each fill, so an edited pair list shows at the next price refresh.
    // A pair can cost up to 12 bar lookups, six days for each side.
    for (const ArbitragePair& pair : ReadArbitragePairs(DataFolder + "arbi.kvt")) {
        const SecurityRecord local = FindSecurity("", 0, pair.TelAviv, "", 0);
        const SecurityRecord foreign = FindSecurity("", 0, pair.Foreign, "", 0);
        rows.push_back(ArbitrageRow(pair, RecentClose(pair.TelAviv, 2, 31), RecentClose(pair.Foreign, 3, 91), dollar,
                                    local.Name.str(), foreign.Symbol.str()));
    }
    SetGrid(*OList, {"הפרש ארביטראז", "יחס", "מחיר חו\"ל", "מחיר ת\"א", "שם נייר", "קוד ת\"א", "קוד חו\"ל"}, std::move(rows));
    OList->show();
    OList->AutoSizeColumns(30);
}

// ---- Options ----

void TPortfolioForm::OptionsListsCombo1Click() {
    // The title is also the key by which ShowOtherList finds the family again. The letter must
    // have an entry in the family table, as the result is dereferenced at once.
    OptionListTitle = FindOptionFamily('M')->Title, OtherListKind = 1, OtherListsShown = true;
    FillOptionList('M');
}
void TPortfolioForm::OptionsListsCombo2Click() {
    OptionListTitle = FindOptionFamily('D')->Title, OtherListKind = 1, OtherListsShown = true;
    FillOptionList('D');
}
void TPortfolioForm::OptionsListsCombo3Click() {
    OptionListTitle = FindOptionFamily('E')->Title, OtherListKind = 1, OtherListsShown = true;
    FillOptionList('E');
}
void TPortfolioForm::OptionsListsCombo4Click() {
    OptionListTitle = FindOptionFamily('S')->Title, OtherListKind = 1, OtherListsShown = true;
    FillOptionList('S');
}

void TPortfolioForm::FillOptionList(char letter) {
    OtherListCodeColumn = 9;
    // Zero means there is no name column: OListClickCell then leaves the selected name empty.
    OtherListNameColumn = 0;
    SetGrid(*OList, {"נמוך", "גבוה", "אחוז שינוי", "שער נוכחי", "שער בסיס", "מחיר מימוש", "סוג אופציה", "חודש", "נכס בסיס", "קוד נייר"},
            BuildOptionList(*MasterTablesSnapshot(), letter, OptionQuote));
    OList->show();
    // The clicked row and the scroll position stay across a refill.
    const int last = std::max(1, OList->RowCount() - 1);
    // A shorter list pulls the row back: row 40 kept from before becomes 12 when 12 rows remain.
    // The lower bound turns a remembered title row 0 into 1.
    OList->SetRow(std::clamp(OtherListRow, 1, last));
    OList->SetTopRow(std::clamp(OtherListTopRow, 1, last));
    OList->AutoSizeColumns(30);
}

// The price refresh shows the same list again.
void TPortfolioForm::ShowOtherList() {
    switch (OtherListKind) {
        case 1:
            // The kind only says that options are shown; the title tells which family. A title
            // without a family leaves the grid unchanged.
            if (const OptionFamily* f = FindOptionFamilyByTitle(OptionListTitle)) FillOptionList(f->Letter);
            break;
        case 2: FillArbitrageList(); break;
        case 3: FillMarketList(); break;
        case 4: FundComp_ButClick(); break;
        default: break;
    }
}

// Kind 0 makes ShowOtherList do nothing, even though OtherListsShown is not cleared here.
void TPortfolioForm::ResetOtherLists() {
    OtherListKind = 0;
    OtherListRow = 1;
    OtherListTopRow = 1;
}

// ---- Grid events ----

void TPortfolioForm::OListClickCell(int, int ARow) {
    // Stored before the range check, so a click on the title row is remembered as 0;
    // FillOptionList clamps it.
    OtherListRow = ARow;
    if (ARow < 1 || ARow >= OList->RowCount()) return;
    // The row items are captioned with the row's name; those that act on a list row
    // stay hidden here.
    SelectedRow.Name = OtherListNameColumn == 0 ? std::string() : OList->Cells(OtherListNameColumn, ARow);
    ShowRowPopupItems(true);
    PagePopupItems(2);
    // CopyOtherListRow falls back on the symbol when the number is 0, so one left from an earlier
    // click would copy the wrong security.
    SelectedSymbol.clear();
    std::int32_t number = 0;
    switch (OtherListKind) {
        case 1: number = StrToIntDef(OList->Cells(9, ARow), 0); break;
        // Both codes are kept; CopyOtherListRow uses the foreign symbol only when the Tel Aviv
        // number is 0.
        case 2:
            number = StrToIntDef(OList->Cells(5, ARow), 0);
            SelectedSymbol = OList->Cells(6, ARow);
            break;
        default:
            // The code cell may hold a number or a symbol: "1234" gives number 1234 and no symbol,
            // "ABC" gives number 0 and symbol "ABC".
            if (!TryStrToInt(OList->Cells(7, ARow), number)) {
                number = 0;
                SelectedSymbol = OList->Cells(7, ARow);
            }
            break;
    }
    SelectedRow.Number = number;
}

void TPortfolioForm::OListDblClickCell(int ACol, int ARow) {
    if (ARow < 1 || ARow >= OList->RowCount()) return;
    SelectedRow.Number = 0;
    std::int32_t number = 0;
    switch (OtherListKind) {
        case 1: number = StrToIntDef(OList->Cells(9, ARow), 0); break;
        case 2:
            // Only the two code columns open a chart here, each for its own side of the pair;
            // elsewhere the number stays 0.
            if (ACol == 5) number = StrToIntDef(OList->Cells(5, ARow), 0);
            if (ACol == 6) number = FindSecurity("", 0, 0, OList->Cells(6, ARow), 0).Number;
            break;
        default:
            // An empty code cell, as in the blank row of an empty list, opens nothing.
            if (OList->Cells(7, ARow).empty()) break;
            // Column 8 is searched by its own text, the other columns by the row's code as a
            // symbol.
            number = ACol == 8 ? FindSecurity(OList->Cells(8, ARow), 0, 0, "", 0).Number
                               : FindSecurity("", 0, 0, OList->Cells(7, ARow), 0).Number;
            break;
    }
    SelectedRow.Number = number;
    // Number 0 means nothing was found, and the hook may not be set.
    if (number != 0 && PortfolioHooks.OpenChart) PortfolioHooks.OpenChart(number, 0, 0);
}

// Taken on mouse down and on mouse move, so that FillOptionList can restore the scroll position
// after a refill.
void TPortfolioForm::OListMouseDown() { OtherListTopRow = OList->TopRow(); }
void TPortfolioForm::OListMouseMove() { OtherListTopRow = OList->TopRow(); }

// The row is ignored, so each title is aligned like the cells below it.
void TPortfolioForm::OListGetAlignment(int ACol, int, Qt::Alignment& alignment) {
    Qt::Alignment h = Qt::AlignLeft;
    switch (OtherListKind) {
        case 1: h = (ACol == 6 || ACol == 7) ? Qt::AlignHCenter : ACol == 0 ? Qt::AlignLeft : Qt::AlignRight; break;
        case 2: h = ACol <= 3 ? Qt::AlignHCenter : Qt::AlignRight; break;
        case 3:
        case 4: h = Qt::AlignRight; break;
        default: break;
    }
    alignment = h | Qt::AlignVCenter;
}

namespace {
// The change cell's column of each kind; -1 none.
int ChangeColumn(std::uint8_t kind) { return kind == 1 ? 2 : kind == 2 ? 0 : (kind == 3 || kind == 4) ? 5 : -1; }

// Reads the change back from the cell's text, so colour and bold follow what the grid shows. The
// title row and the other columns get the plain look.
ChangeLook LookOf(const StringGrid& grid, std::uint8_t kind, int col, int row) {
    if (row < 1 || col != ChangeColumn(kind)) return {};
    std::string text = grid.Cells(col, row);
    // Arbitrage cells may end in a percent sign: "1.35%" is cut to "1.35" before it is parsed.
    if (kind == 2 && !text.empty() && text.back() == '%') text.pop_back();
    double v = 0;
    // Empty or unreadable text counts as no change.
    if (!TryStrToFloat(text, v)) v = 0;
    return OtherListChangeLook(v);
}
}  // namespace

void TPortfolioForm::OListGetCellColor(int ACol, int ARow, CellColors& colors) {
    // Set first, because in the arbitrage list column 0 is also the change column and a coloured
    // look must replace this black.
    if (ARow > 0 && ACol == 0) colors.Text = clBlack;
    const ChangeLook look = LookOf(*OList, OtherListKind, ACol, ARow);
    if (!look.Colored) return;
    colors.Background = look.Background;
    colors.Text = look.Text;
}

void TPortfolioForm::OListGetCellFont(int ACol, int ARow, QFont& font) {
    if (LookOf(*OList, OtherListKind, ACol, ARow).Bold) font.setBold(true);
}

// ---- Into a list ----

void TPortfolioForm::CopyOtherListRow(const std::string& listName) {
    // The number wins over the symbol, which serves rows whose code is not a number.
    const SecurityRecord s = SelectedRow.Number != 0 ? FindSecurity("", 0, SelectedRow.Number, "", 0)
                                                     : FindSecurity("", 0, 0, SelectedSymbol, 0);
    // A security that is not found adds nothing, unlike in popup_AddAllPapersClick, which keeps a
    // bare number.
    if (s.Number == 0) return;
    PortfolioRecord r = WatchRecordOf(s);
    r.Enter_Date.set(FormatDateTime(kShortDateFormat, CurrentDateTime.load()));
    AddToWatchList(listName, WatchListAddMode::Append, r, 0, true);
}

// The option title is the one stored at the button click, while a market list takes the combo's
// text at the moment of the call. With no list shown the title is empty.
std::string TPortfolioForm::OtherListPrintTitle() const {
    switch (OtherListKind) {
        case 1: return OptionListTitle;
        case 2: return "רשימת מניות הארביטראז";
        case 3: return OthersListsComboBox->currentText().toStdString();
        case 4: return FundComp_Name->text().toStdString() + " :הרכב קרן נאמנות";
        default: return {};
    }
}

void TPortfolioForm::popup_AddAllPapersClick() {
    if (const std::optional<std::string> list = AskTargetList()) {
        // Formatted once, so that all added rows carry the same date even if the clock passes
        // midnight.
        const std::string today = FormatDateTime(kShortDateFormat, CurrentDateTime.load());
        const bool symbolCodes = OtherListKind == 3 || OtherListKind == 4;
        for (int row = 1; row < OList->RowCount(); ++row) {
            // Market lists and fund holdings show the symbol in their code column:
            // there the security is found by symbol (by number only when no symbol
            // matches), so that the command does not stop at their first row.
            const std::string code = OList->Cells(OtherListCodeColumn, row);
            std::int32_t number = 0;
            const bool isNumber = TryStrToInt(code, number);
            SecurityRecord s{};
            // Symbol first, as the symbol of one security may look like the number of another.
            if (symbolCodes && !code.empty()) s = FindSecurity("", 0, 0, code, 0);
            if (s.Number == 0 && isNumber) s = FindSecurity("", 0, number, "", 0);
            // Neither a known symbol nor a number: the row is skipped and the loop goes on. This
            // also passes over the blank row of an empty list.
            if (s.Number == 0 && !isNumber) continue;
            PortfolioRecord r = WatchRecordOf(s);
            // A number missing from the tables is still added: code "1234" without a match gives a
            // record whose TheNrNum is 1234.
            if (s.Number == 0) r.TheNrNum = number;
            r.Enter_Date.set(today);
            AddToWatchList(*list, WatchListAddMode::Append, r, 1, false);
        }
    }
    // Runs even when no target list was chosen; the combos keep their selected list by name.
    FillListCombos();
}

}  // namespace kvt
