// The strategies page: the outlook buttons and the catalogue, the pattern editor
// and its files, and the strategy grid with its commands.
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/typed_numbers.h"
#include "options/maof_state.h"
#include "options/maof_sys.h"
#include "options/option_table.h"
#include "options/options_files.h"
#include "options/strategy_catalogue.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"

namespace kvt {
namespace {

// QString::toStdString yields UTF-8, so lengths and positions in the result count bytes, not
// letters, which matters for Hebrew text.
std::string S(const QString& text) { return text.toStdString(); }
std::string F(double value) { return FormatNumber("%f", value); }

constexpr const char* kNoBaseText = "יש להזין את ערך מדד הבסיס";

}  // namespace

// Scans slots 1 to StrategyCount and returns the first match, so of two strategies with the same
// name the lower slot wins. The result 0 means not found; a caller has to test for it before
// indexing, because the list is used from slot 1 on.
int FindStrategyByName(const std::string& name) {
    for (int i = 1; i <= StrategyCount; ++i)
        if (StrategyList[static_cast<std::size_t>(i)].Name.str() == name) return i;
    return 0;
}

// Builds a fixed-width side column for choosing a template, and a stretching column with the
// pattern editor above the grid. The handlers reach the widgets through the member pointers set
// here, so this has to run before them.
void TMaofSys::BuildStrategiesPage() {
    StrategiesPage = new QWidget(PageControl);
    StrategiesPage->setObjectName(QStringLiteral("StrategiesPage"));
    auto* page = new QHBoxLayout(StrategiesPage);
    page->setContentsMargins(2, 2, 2, 2);

    auto* side = new QVBoxLayout;
    auto* outlooks = new QGridLayout;
    static const char* kOutlooks[] = {"", "שוק עולה", "שוק תנודתי", "שוק יציב", "שוק יורד"};
    // Button numbers start at 1 to match the values of MarketOutlook, which leaves caption 0
    // empty. The position comes from n - 1: button 3 gets row 2 / 2 = 1 and column 2 % 2 = 0, the
    // start of the second row.
    for (int n = 1; n <= kOutlookCount; ++n) {
        auto* b = new QPushButton(QString::fromUtf8(kOutlooks[n]), StrategiesPage);
        b->setObjectName(QStringLiteral("Str_M%1_But").arg(n));
        b->setCheckable(true);
        // Qt makes push buttons inside a dialog auto-default, so without this Enter in an edit
        // field could press one of them.
        b->setAutoDefault(false);
        Str_M_But[static_cast<std::size_t>(n)] = b;
        outlooks->addWidget(b, (n - 1) / 2, (n - 1) % 2);
    }
    connect(Str_M_But[1], &QPushButton::clicked, this, [this] { RunHandler([this] { Str_M1_ButClick(); }); });
    connect(Str_M_But[2], &QPushButton::clicked, this, [this] { RunHandler([this] { Str_M2_ButClick(); }); });
    connect(Str_M_But[3], &QPushButton::clicked, this, [this] { RunHandler([this] { Str_M3_ButClick(); }); });
    connect(Str_M_But[4], &QPushButton::clicked, this, [this] { RunHandler([this] { Str_M4_ButClick(); }); });
    side->addLayout(outlooks);

    MainListBox = new QListWidget(StrategiesPage);
    MainListBox->setObjectName(QStringLiteral("MainListBox"));
    MainListBox->setMaximumHeight(110);
    connect(MainListBox, &QListWidget::itemClicked, this, [this] { RunHandler([this] { MainListBoxClick(); }); });
    connect(MainListBox, &QListWidget::itemDoubleClicked, this,
            [this] { RunHandler([this] { MainListBoxDblClick(); }); });
    side->addWidget(MainListBox);
    StMemo = new QPlainTextEdit(StrategiesPage);
    StMemo->setObjectName(QStringLiteral("StMemo"));
    StMemo->setReadOnly(true);
    StMemo->setLayoutDirection(Qt::LeftToRight);
    StMemo->setMaximumHeight(80);
    side->addWidget(StMemo);

    auto* spread = new QHBoxLayout;
    spread->addWidget(new QLabel(QStringLiteral("מרווח:"), StrategiesPage));
    // The "+" button is the minus handler's and the "-" button the plus handler's.
    ST_SpreadMinus = new QPushButton(QStringLiteral("+"), StrategiesPage);
    ST_SpreadMinus->setObjectName(QStringLiteral("ST_SpreadMinus"));
    ST_SpreadEdit = new QLineEdit(QStringLiteral("10"), StrategiesPage);
    ST_SpreadEdit->setObjectName(QStringLiteral("ST_SpreadEdit"));
    ST_SpreadEdit->setFixedWidth(44);
    ST_SpreadPlus = new QPushButton(QStringLiteral("-"), StrategiesPage);
    ST_SpreadPlus->setObjectName(QStringLiteral("ST_SpreadPlus"));
    for (QPushButton* b : {ST_SpreadMinus, ST_SpreadPlus}) {
        b->setFixedWidth(24);
        b->setAutoDefault(false);
    }
    spread->addWidget(ST_SpreadMinus);
    spread->addWidget(ST_SpreadEdit);
    spread->addWidget(ST_SpreadPlus);
    spread->addStretch(1);
    side->addLayout(spread);
    auto* month = new QHBoxLayout;
    month->addWidget(new QLabel(QStringLiteral("חודש:"), StrategiesPage));
    ST_MonthCombo = new QComboBox(StrategiesPage);
    ST_MonthCombo->setObjectName(QStringLiteral("ST_MonthCombo"));
    ST_MonthCombo->setMinimumWidth(70);
    // The captions are data too: ShowFieldsButClick passes the chosen text on as the month, so
    // translating them would change what the strategy builder receives.
    for (const char* m : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
        ST_MonthCombo->addItem(QString::fromLatin1(m));
    month->addWidget(ST_MonthCombo);
    month->addStretch(1);
    side->addLayout(month);
    connect(ST_SpreadMinus, &QPushButton::clicked, this, [this] { RunHandler([this] { ST_SpreadMinusClick(); }); });
    connect(ST_SpreadPlus, &QPushButton::clicked, this, [this] { RunHandler([this] { ST_SpreadPlusClick(); }); });

    InsuranceLabel = new QLabel(StrategiesPage);
    InsuranceLabel->setObjectName(QStringLiteral("InsuranceLabel"));
    InsuranceLabel->setWordWrap(true);
    side->addWidget(InsuranceLabel);
    ShowFieldsBut = new QPushButton(QStringLiteral("הצגה"), StrategiesPage);
    ShowFieldsBut->setObjectName(QStringLiteral("ShowFieldsBut"));
    Pattern_But = new QPushButton(QStringLiteral("בניית תבנית לאסטרטגיה"), StrategiesPage);
    Pattern_But->setObjectName(QStringLiteral("Pattern_But"));
    Pattern_But->setCheckable(true);
    for (QPushButton* b : {ShowFieldsBut, Pattern_But}) b->setAutoDefault(false);
    side->addWidget(ShowFieldsBut);
    side->addWidget(Pattern_But);
    side->addStretch(1);
    connect(ShowFieldsBut, &QPushButton::clicked, this, [this] { RunHandler([this] { ShowFieldsButClick(); }); });
    connect(Pattern_But, &QPushButton::clicked, this, [this] { RunHandler([this] { Pattern_ButClick(); }); });

    // The side layout gets a widget of its own because the fixed width is set on a widget; the
    // layout has no such setting.
    auto* sideBox = new QWidget(StrategiesPage);
    sideBox->setLayout(side);
    sideBox->setFixedWidth(250);
    page->addWidget(sideBox);

    auto* right = new QVBoxLayout;
    Strategy_panel = new QWidget(StrategiesPage);
    Strategy_panel->setObjectName(QStringLiteral("Strategy_panel"));
    auto* pattern = new QGridLayout(Strategy_panel);
    pattern->setContentsMargins(0, 0, 0, 0);
    pattern->setHorizontalSpacing(4);
    pattern->setVerticalSpacing(1);
    const char* heads[] = {"יחידות", "L/S", "C/P", "מימוש"};
    for (int h = 0; h < 4; ++h) pattern->addWidget(new QLabel(QString::fromUtf8(heads[h]), Strategy_panel), 0, h);
    for (int n = 1; n <= kMaxTemplateLegs; ++n) {
        const auto k = static_cast<std::size_t>(n);
        Strategy_U[k] = new QLineEdit(Strategy_panel);
        Strategy_U[k]->setObjectName(QStringLiteral("Strategy_U%1").arg(n));
        Strategy_U[k]->setFixedWidth(44);
        // Events for this field pass through the eventFilter of this object before the field
        // handles them. The base index field below is hooked in the same way.
        Strategy_U[k]->installEventFilter(this);
        Strategy_LS[k] = new QComboBox(Strategy_panel);
        Strategy_LS[k]->setObjectName(QStringLiteral("Strategy_LS%1").arg(n));
        // Strategy_ButClick hands these texts to ParsePatternRow and Strategy_Load_ButClick looks
        // them up with findText, so the words here, and Call and Put below, must stay the same as
        // the ones those functions use.
        Strategy_LS[k]->addItems({QStringLiteral("Long"), QStringLiteral("Short")});
        Strategy_CP[k] = new QComboBox(Strategy_panel);
        Strategy_CP[k]->setObjectName(QStringLiteral("Strategy_CP%1").arg(n));
        Strategy_CP[k]->addItems({QStringLiteral("Call"), QStringLiteral("Put")});
        Strategy_S[k] = new QLineEdit(Strategy_panel);
        Strategy_S[k]->setObjectName(QStringLiteral("Strategy_S%1").arg(n));
        Strategy_S[k]->setFixedWidth(60);
        // Two rows of five legs side by side.
        const int row = 1 + (n - 1) % 5, col = (n - 1) / 5 * 5;
        // Leg 7, for example, gets row 1 + 6 % 5 = 2 and column 6 / 5 * 5 = 5. A block takes four
        // columns but starts five apart, so column 4 stays empty as a gap.
        pattern->addWidget(Strategy_U[k], row, col);
        pattern->addWidget(Strategy_LS[k], row, col + 1);
        pattern->addWidget(Strategy_CP[k], row, col + 2);
        pattern->addWidget(Strategy_S[k], row, col + 3);
    }
    // The second block of legs starts at column 5, so its headings repeat there in row 0.
    for (int h = 0; h < 4; ++h) pattern->addWidget(new QLabel(QString::fromUtf8(heads[h]), Strategy_panel), 0, 5 + h);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("מדד בסיס:"), Strategy_panel));
    Strategy_index_edit = new QLineEdit(Strategy_panel);
    Strategy_index_edit->setObjectName(QStringLiteral("Strategy_index_edit"));
    Strategy_index_edit->setFixedWidth(60);
    Strategy_index_edit->installEventFilter(this);
    controls->addWidget(Strategy_index_edit);
    Strategy_Edit = new QLineEdit(QStringLiteral("שם התבנית"), Strategy_panel);
    Strategy_Edit->setObjectName(QStringLiteral("Strategy_Edit"));
    controls->addWidget(Strategy_Edit);
    Strategy_But = new QPushButton(QStringLiteral("הפעל"), Strategy_panel);
    Strategy_But->setObjectName(QStringLiteral("Strategy_But"));
    Strategy_Save_But = new QPushButton(QStringLiteral("שמור"), Strategy_panel);
    Strategy_Save_But->setObjectName(QStringLiteral("Strategy_Save_But"));
    Strategy_Save_But->setEnabled(false);
    Strategy_Load_But = new QPushButton(QStringLiteral("טען"), Strategy_panel);
    Strategy_Load_But->setObjectName(QStringLiteral("Strategy_Load_But"));
    for (QPushButton* b : {Strategy_But, Strategy_Save_But, Strategy_Load_But}) {
        b->setAutoDefault(false);
        controls->addWidget(b);
    }
    // Row 6 is the first one below the headings and five leg rows; the span of 9 covers columns 0
    // to 8, both blocks and the gap.
    pattern->addLayout(controls, 6, 0, 1, 9);
    connect(Strategy_But, &QPushButton::clicked, this, [this] { RunHandler([this] { Strategy_ButClick(); }); });
    connect(Strategy_Save_But, &QPushButton::clicked, this,
            [this] { RunHandler([this] { Strategy_Save_ButClick(); }); });
    connect(Strategy_Load_But, &QPushButton::clicked, this,
            [this] { RunHandler([this] { Strategy_Load_ButClick(); }); });
    // The editor starts hidden to agree with the unchecked Pattern_But, whose checked state
    // decides its visibility from then on.
    Strategy_panel->hide();
    right->addWidget(Strategy_panel);

    StrGridS = new StringGrid(StrategiesPage);
    StrGridS->setObjectName(QStringLiteral("StrGridS"));
    StrGridS->SetRightToLeft(false);
    StrGridS->SetColCount(21);
    StrGridS->SetRowCount(2);
    StrGridS->SetFixedRows(1);
    for (int c = 0; c < 21; ++c) StrGridS->SetColWidths(c, c >= 1 && c <= 3 ? 0 : 62);
    StrGridS->SetColWidths(0, 170);
    right->addWidget(StrGridS, 1);
    page->addLayout(right, 1);
    PageControl->addTab(StrategiesPage, QStringLiteral("אסטרטגיות"));

    // Colours column 6, the change in percent, green above zero and red below. The number is
    // parsed back from the cell's text, so the colour follows what is displayed; a blank or
    // unreadable text and a zero keep the colours passed in.
    StrGridS->OnGetCellColor = [this](int col, int row, CellColors& colors) {
        if (row < 1 || col != 6) return;
        double value = 0;
        if (!TryStrToFloat(StrGridS->Cells(6, row), value)) return;
        if (value != 0) {
            colors.Background = value > 0 ? clGreen : clRed;
            colors.Text = clWhite;
        }
    };
    StrGridS->OnClickCell = [this](int col, int row) { RunHandler([=, this] { StrGridSClickCell(col, row); }); };
    StrGridS->OnRightClickCell = [this](int col, int row) {
        RunHandler([=, this] { StrGridSRightClickCell(col, row); });
    };
    StrGridS->OnDblClickCell = [this](int col, int row) { RunHandler([=, this] { StrGridSDblClickCell(col, row); }); };

    PU_Sta = new QMenu(this);
    PU_Sta->setObjectName(QStringLiteral("PU_Sta"));
    // The connected lambda takes handler by value, since it runs long after this helper has
    // returned. The member pointer lets one helper serve commands with different handlers.
    const auto item = [this](const char* name, const char* caption, void (TMaofSys::*handler)()) {
        QAction* action = PU_Sta->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
    };
    item("PU_ADD_ST", "הוספה לתיק אישי", &TMaofSys::PU_ADD_STClick);
    item("PU_ADD_AL", "הוספה למערכת התרעות", &TMaofSys::PU_ADD_ALClick);
    item("PU_Sta_indaychart", "גרף תוך יומי", &TMaofSys::PU_Sta_indaychartClick);
}

// ---- Catalogue ----

namespace {

// Works as a radio group that can also be switched off. Qt has already toggled the clicked button,
// so the checks are cleared and set again from MarketOutlook: with 2 active, a click on 2 gives 0
// and no checked button, a click on 3 gives 3. setChecked does not emit clicked, so the handlers
// are not entered again.
void ChooseOutlook(std::array<QPushButton*, 5>& buttons, int outlook) {
    for (int n = 1; n <= kOutlookCount; ++n) buttons[static_cast<std::size_t>(n)]->setChecked(false);
    MarketOutlook = MarketOutlook == outlook ? 0 : outlook;
    if (MarketOutlook != 0) buttons[static_cast<std::size_t>(MarketOutlook)]->setChecked(true);
}

}  // namespace

void TMaofSys::Str_M1_ButClick() {
    ChooseOutlook(Str_M_But, 1);
    FillStrategyCatalogue();
}
void TMaofSys::Str_M2_ButClick() {
    ChooseOutlook(Str_M_But, 2);
    FillStrategyCatalogue();
}
void TMaofSys::Str_M3_ButClick() {
    ChooseOutlook(Str_M_But, 3);
    FillStrategyCatalogue();
}
void TMaofSys::Str_M4_ButClick() {
    ChooseOutlook(Str_M_But, 4);
    FillStrategyCatalogue();
}

// The list must be refilled whenever MarketOutlook changes, because MainListBoxClick finds an
// entry by its caption within the current outlook. CurrentTemplate is left alone, so the last
// chosen template stays in force until another entry is clicked.
void TMaofSys::FillStrategyCatalogue() {
    MainListBox->clear();
    for (const CatalogueEntry* e : CatalogueOf(MarketOutlook)) MainListBox->addItem(Q(std::string(e->Caption)));
}

// Turns the clicked caption into the memo, the collateral text and the template that
// ShowFieldsButClick builds from. The spread is read at this moment; the spread buttons just
// rewrite their field, so a new spread enters the template with the next click on an entry.
void TMaofSys::MainListBoxClick() {
    QListWidgetItem* current = MainListBox->currentItem();
    if (!current) return;
    const CatalogueEntry* entry = FindCatalogueEntry(MarketOutlook, S(current->text()));
    if (!entry) return;
    const std::int32_t spread = TypedInteger(S(ST_SpreadEdit->text()));
    StMemo->clear();
    for (const std::string& line : CatalogueMemo(*entry, spread)) StMemo->appendPlainText(Q(line));
    InsuranceLabel->setText(Q(std::string(CollateralText(entry->Collateral))));
    TemplatePrefix = std::string(entry->Prefix);
    CurrentTemplate = CatalogueTemplate(*entry, spread);
}

// Qt reports the first click of a double click as itemClicked, so MainListBoxClick has already set
// CurrentTemplate when this runs.
void TMaofSys::MainListBoxDblClick() { ShowFieldsButClick(); }

// The edit field itself holds the spread: a press parses its text, steps it by 10 and writes it
// back, so 10 becomes 20 and a typed 25 becomes 35.
void TMaofSys::ST_SpreadMinusClick() { ST_SpreadEdit->setText(Q(IntToStr(TypedInteger(S(ST_SpreadEdit->text())) + 10))); }

void TMaofSys::ST_SpreadPlusClick() { ST_SpreadEdit->setText(Q(IntToStr(TypedInteger(S(ST_SpreadEdit->text())) - 10))); }

// Rebuilds StrategyList from CurrentTemplate, trying one strategy per base strike, then redraws
// the grid. The count restarts at 0, so the strategies of the previous run are dropped even when
// nothing new can be built.
void TMaofSys::ShowFieldsButClick() {
    StrategyCount = 0;
    const std::string month = S(ST_MonthCombo->currentText());
    for (const std::int32_t base : BaseStrikes(Underlying, OptionMarket)) {
        // Must come before the slot is taken: with the count below the limit, the index
        // StrategyCount + 1 is at most kMaxStrategies.
        if (StrategyCount >= kMaxStrategies) break;
        OptionStrategy& slot = StrategyList[static_cast<std::size_t>(StrategyCount + 1)];
        slot = EmptyStrategy();
        // The count grows on success alone, so a failed base leaves no gap. If the second of three
        // bases fails, the third overwrites its slot and the list holds the first and third in
        // slots 1 and 2. The slot after the last one may keep remains of a failed attempt, so
        // readers must stop at StrategyCount.
        if (BuildStrategyFromTemplate(CurrentTemplate, slot, base, month, TemplatePrefix)) ++StrategyCount;
    }
    FillStrategyGrid();
}

// ---- Pattern editor ----

void TMaofSys::Pattern_ButClick() { Strategy_panel->setVisible(Pattern_But->isChecked()); }

// Reads the editor's rows into a fresh CurrentTemplate and shows the resulting strategies. Without
// a base index it stops after the message: the template is empty by then, while StrategyList and
// the grid keep their contents.
void TMaofSys::Strategy_ButClick() {
    Strategy_Save_But->setEnabled(true);
    CurrentTemplate = EmptyTemplate();
    TemplatePrefix = S(Strategy_Edit->text()) + " ";
    const std::string baseText = S(Strategy_index_edit->text());
    if (baseText.empty()) {
        ShowMessage(kNoBaseText);
        return;
    }
    // Strikes are parsed relative to this base into a rule and an offset. That is what lets
    // ShowFieldsButClick apply one pattern to a whole series of base strikes.
    const std::int32_t base = TypedInteger(baseText);
    for (int n = 1; n <= kMaxTemplateLegs; ++n) {
        const auto k = static_cast<std::size_t>(n);
        const PatternRow row{S(Strategy_U[k]->text()), S(Strategy_LS[k]->currentText()),
                             S(Strategy_CP[k]->currentText()), S(Strategy_S[k]->text())};
        // A row that yields no leg is skipped, so unused rows may lie between used ones.
        if (const auto leg = ParsePatternRow(row, base))
            AddTemplateLeg(CurrentTemplate, leg->Quantity, leg->Side, leg->Kind, leg->StrikeRule, leg->Offset);
    }
    ShowFieldsButClick();
}

// Saves CurrentTemplate, not the rows as they stand on the screen: edits made after the last press
// of Strategy_But are not in it until that button is pressed again. The name is read at the time
// of saving.
void TMaofSys::Strategy_Save_ButClick() {
    const std::string name = S(Strategy_Edit->text());
    const Status saved = SavePattern(CurrentTemplate, name);
    ShowMessage(saved ? name + " נשמר" : saved.error());
}

// Loads a pattern file into CurrentTemplate and writes its legs back into the editor rows.
// Cancelling the dialog or a failed load returns before anything is changed. The grid is not
// rebuilt here; that takes a press of Strategy_But or ShowFieldsBut.
void TMaofSys::Strategy_Load_ButClick() {
    const auto chosen = OpenFileDialog("", PatternFolder(), "*");
    if (!chosen || chosen->empty()) return;
    int dropped = 0;
    const auto tpl = LoadPattern(*chosen, &dropped);
    if (!tpl) return;
    CurrentTemplate = *tpl;
    const std::int32_t base = TypedInteger(S(Strategy_index_edit->text()));
    for (int n = 1; n <= kMaxTemplateLegs; ++n) {
        const auto k = static_cast<std::size_t>(n);
        // Rows past the last leg get 0 units, so that legs of an earlier pattern do not linger
        // with their old quantities; their other fields are left as they are.
        if (n > CurrentTemplate.LegCount) {
            Strategy_U[k]->setText(QStringLiteral("0"));
            continue;
        }
        // Editor rows count from 1 and Legs from 0, hence k - 1: row 1 shows Legs[0].
        const PatternRow row = PatternRowOf(CurrentTemplate.Legs[k - 1], base);
        Strategy_U[k]->setText(Q(row.Units));
        // findText returns -1 for a text that is not in the list, and index -1 leaves the box
        // without a selection.
        Strategy_LS[k]->setCurrentIndex(Strategy_LS[k]->findText(Q(row.Side)));
        Strategy_CP[k]->setCurrentIndex(Strategy_CP[k]->findText(Q(row.Kind)));
        Strategy_S[k]->setText(Q(row.Strike));
    }
    ReportDroppedLegs(*chosen, dropped);
}

// ---- Strategy grid ----

void TMaofSys::WriteStrategyRow(int row, OptionStrategy& s, bool withHighLow) {
    // Has to run first, because the cells below are filled from the totals it computes. The
    // strategy is passed by reference, so those totals stay in its StrategyList slot.
    ComputeStrategyTotals(s);
    // The name in column 0 is the key of the row: the refresh compares it and the double click
    // searches by it.
    StrGridS->SetCells(0, row, s.Name.str());
    StrGridS->SetCells(4, row, FloatToStr(s.CurrentValue));
    StrGridS->SetCells(5, row, FloatToStr(s.BaseValue));
    // Kept as a bare number, unlike columns 10 and 11, because the colour callback parses this
    // cell; a "%" after it would make the parse fail and the colour vanish.
    StrGridS->SetCells(6, row, F(s.ChangePercent));
    // High and low stay blank when the grid is first filled and appear once
    // RefreshStrategyGridRows rewrites the row.
    StrGridS->SetCells(7, row, withHighLow ? FloatToStr(s.HighSum) : std::string());
    StrGridS->SetCells(8, row, withHighLow ? FloatToStr(s.LowSum) : std::string());
    StrGridS->SetCells(9, row, FormatNumber("%.0f", s.ModelValue));
    StrGridS->SetCells(10, row, FormatNumber("%.0f", s.PercentFromModel) + "%");
    StrGridS->SetCells(11, row, F(s.ImpliedVolatility) + "%");
    StrGridS->SetCells(12, row, F(s.ImpliedUnderlying));
    StrGridS->SetCells(13, row, F(s.Delta));
    StrGridS->SetCells(14, row, F(s.Gamma));
    StrGridS->SetCells(15, row, F(s.Theta));
    StrGridS->SetCells(16, row, F(s.Vega));
    StrGridS->SetCells(17, row, F(s.Rho));
    StrGridS->SetCells(18, row, F(s.Leverage));
    StrGridS->SetCells(19, row, IntToStr(s.Turnover));
    StrGridS->SetCells(20, row, IntToStr(s.OpenPositions));
}

// Makes grid row r show StrategyList slot r, with row 0 left for the titles; three strategies need
// four rows.
void TMaofSys::FillStrategyGrid() {
    StrGridS->BeginUpdate();
    StrGridS->SetRowCount(StrategyCount + 1);
    for (int r = 1; r <= StrategyCount; ++r) {
        // Rows are reused between fills and WriteStrategyRow skips columns 1 to 3, so old texts
        // are wiped first.
        for (int c = 0; c < StrGridS->ColCount(); ++c) StrGridS->SetCells(c, r, "");
        WriteStrategyRow(r, StrategyList[static_cast<std::size_t>(r)], false);
    }
    StrGridS->EndUpdate();
    StrGridS->WidenColumnsToTexts(12);
}

// Updates prices in place instead of refilling, touching just the rows with a repriced leg, so the
// remaining rows keep their texts.
void TMaofSys::RefreshStrategyGridRows() {
    StrGridS->BeginUpdate();
    for (int i = 1; i <= StrategyCount; ++i) {
        OptionStrategy& s = StrategyList[static_cast<std::size_t>(i)];
        // The name check guards the assumption that row i shows slot i. Where the two differ the
        // row is left alone, rather than getting another strategy's figures.
        if (!StrategyHasRepricedLeg(s) || StrGridS->Cells(0, i) != s.Name.str()) continue;
        WriteStrategyRow(i, s, true);
    }
    StrGridS->EndUpdate();
    StrGridS->WidenColumnsToTexts(12);
    // Reset after the loop, so the value stays unchanged while the rows are checked and rewritten.
    ForceReprice = 0;
}

// Clicks on the title row are ignored. Elsewhere SelectedOptionCode receives the strategy's name
// from column 0.
void TMaofSys::StrGridSClickCell(int, int row) {
    if (row < 1) return;
    SelectedOptionCode = StrGridS->Cells(0, row);
    StrGridS->SetRow(row);
}

// On the title row a right click explains the column, found by its title text; below it the click
// selects the row and opens the command menu.
void TMaofSys::StrGridSRightClickCell(int col, int row) {
    if (row == 0) {
        ShowColumnExplanation(StrGridS->Cells(col, 0));
        return;
    }
    StrGridS->SetRow(row);
    SelectedOptionCode = StrGridS->Cells(0, row);
    // popup returns at once and the commands run later, so the row and SelectedOptionCode have to
    // be set before it.
    PU_Sta->popup(QCursor::pos());
}

void TMaofSys::StrGridSDblClickCell(int, int row) {
    if (row < 1) return;
    // The strategy is looked up by name rather than by row number, so the right one is found even
    // if rows and slots are in a different order. A row whose name is not in the list does
    // nothing.
    const int index = FindStrategyByName(StrGridS->Cells(0, row));
    if (index == 0) return;
    SimulatedPosition = StrategyList[static_cast<std::size_t>(index)];
    // This has to be settled before ShowPayoff is called: the text -1 is replaced by 0, while
    // other entries stay as typed.
    if (BS_T_Edit->text() == QStringLiteral("-1")) BS_T_Edit->setText(QStringLiteral("0"));
    ShowPayoff(true);
}

}  // namespace kvt
