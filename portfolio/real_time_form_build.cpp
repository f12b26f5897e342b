// The controls of the real-time window: the top panel, the quote page with its two
// order-book grids, the news page and the calculator page.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/arrow_steps.h"
#include "platform/ui/combo_return.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/form_buttons.h"
#include "portfolio/real_time_form.h"

namespace kvt {
namespace {


TTransparentButton* PictureButton(QWidget* parent, const char* name, const char* hint, QStyle::StandardPixmap icon,
                                  std::function<void()> onClick) {
    return MakeToolButton(parent, name, hint, icon, std::move(onClick));
}

QLabel* ValueLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Server texts are shown as they are, never as markup.
    l->setTextFormat(Qt::PlainText);
    // A plain QLabel does not paint its palette's Window colour. With this on, the colours that
    // SetPair puts into the palette become visible.
    l->setAutoFillBackground(true);
    // Keeps room for a figure while the label is still empty, so the columns do not collapse
    // before the first quote.
    l->setMinimumWidth(70);
    return l;
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* text = "") {
    auto* e = new QLineEdit(Q(text), parent);
    e->setObjectName(name);
    e->setMaximumWidth(110);
    return e;
}

QPushButton* CalcButton(QWidget* parent, const char* name, const char* caption, std::function<void()> onClick) {
    auto* b = new QPushButton(Q(caption), parent);
    b->setObjectName(name);
    // The parent page is the context object of the connection, so Qt drops the handler when the
    // page is destroyed. GuardedHandler takes ownership of the moved callback.
    QObject::connect(b, &QPushButton::clicked, parent, GuardedHandler(std::move(onClick)));
    return b;
}

StringGrid* BookGrid(QWidget* parent, const char* name) {
    auto* g = new StringGrid(parent);
    g->setObjectName(name);
    g->SetColCount(4);
    // Row 0 is the fixed title row that FormCreate fills, which leaves rows 1 to 5 for book
    // levels. The colour handlers skip row 0 for the same reason.
    g->SetRowCount(6);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    // Four columns of 55 make 220 pixels, which fits inside the 260 that FormResize allows as the
    // largest minimum width.
    for (int c = 0; c < 4; ++c) g->SetColWidths(c, 55);
    g->SetDefaultRowHeight(16);
    return g;
}

}  // namespace

void TRealTimeForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(BuildTopPanel());
    // The tab widget is created before its pages, but the pages are first children of the window;
    // addTab then moves them into the tab widget. Each Build method also fills the member pointers
    // of its own controls, so none of those may be used before its page is built.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = BuildQuotePage();
    TabSheet2 = BuildNewsPage();
    TabSheet3 = BuildCalculatorPage();
    PageControl1->addTab(TabSheet1, Q("ציטוט זמן אמת"));
    PageControl1->addTab(TabSheet2, Q("חדשות והודעות בורסה"));
    PageControl1->addTab(TabSheet3, Q("מחשבון רווח/הפסד"));
    layout->addWidget(PageControl1, 1);
    // Connected after the tabs are added: the first addTab makes page 0 current and emits
    // currentChanged, which would otherwise run TabSheet1Show during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        RunHandler([this, index] {
            // The indexes follow the addTab order above. Inserting or moving a tab without
            // changing these tests would set the mode of another page.
            if (index == 0) TabSheet1Show();
            if (index == 1) TabSheet2Show();
            if (index == 2) TabSheet3Show();
        });
    });
    // Ten seconds, in milliseconds. The timer is only prepared here, not started, and since it
    // repeats, WatchDogTimerTimer has to stop it on each run.
    WatchDogTimer.setInterval(10000);
    WatchDogTimer.setSingleShot(false);
    connect(&WatchDogTimer, &QTimer::timeout, this, [this] { RunHandler([this] { WatchDogTimerTimer(); }); });
}

QWidget* TRealTimeForm::BuildTopPanel() {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    NrNameCombo = new QComboBox(panel);
    NrNameCombo->setObjectName("NrNameCombo");
    NrNameCombo->setEditable(true);
    NrNameCombo->setMaxVisibleItems(21);
    NrNameCombo->setMinimumWidth(180);
    NrNameCombo->lineEdit()->setPlaceholderText(Q("בחר נייר לקבלת ציטוט"));
    NrNumEdit = new QLineEdit(panel);
    NrNumEdit->setObjectName("NrNumEdit");
    NrNumEdit->setToolTip(Q("מספר הנייר - במצב מחשבון רווח הפסד ניתן להזין גם סימבול מארה\"ב"));
    NrNumEdit->setMaximumWidth(90);
    RtNameCombo = new QComboBox(panel);
    RtNameCombo->setObjectName("RtNameCombo");
    RtNameCombo->setEditable(true);
    RtNameCombo->setMaxVisibleItems(21);
    RtNameCombo->setMinimumWidth(160);
    RtNameCombo->lineEdit()->setPlaceholderText(Q("רשימת הגרפים הפתוחים"));
    // The button runs the same ButOkClick as Enter in the number box and FormShow, so all three
    // follow the current mode.
    ButOk = PictureButton(panel, "ButOk", "הצג ציטוט בזמן אמת", QStyle::SP_BrowserReload, [this] { ButOkClick(); });
    GraphDailyBut = PictureButton(panel, "GraphDailyBut", "פתח גרף יומי", QStyle::SP_FileDialogContentsView,
                                  [this] { GraphDailyButClick(); });
    GraphIndayBut = PictureButton(panel, "GraphIndayBut", "פתח גרף תוך יומי", QStyle::SP_FileDialogDetailedView,
                                  [this] { GraphIndayButClick(); });
    DateTimeLabel = ValueLabel(panel, "DateTimeLabel");
    // Replaces the 70 pixels set by ValueLabel, as a date with a time needs more room than a
    // single figure.
    DateTimeLabel->setMinimumWidth(160);
    AllNewsBut = new QPushButton(Q("חדשות היום! ב-Brenvik"), panel);
    AllNewsBut->setObjectName("AllNewsBut");
    AllNewsBut->setMinimumWidth(AllNewsBut->sizeHint().width());  // its caption whole
    connect(AllNewsBut, &QPushButton::clicked, this, GuardedHandler([this] { AllNewsButClick(); }));
    grid->addWidget(NrNameCombo, 0, 0);
    grid->addWidget(NrNumEdit, 0, 1);
    grid->addWidget(ButOk, 0, 2);
    grid->addWidget(GraphDailyBut, 0, 3);
    grid->addWidget(GraphIndayBut, 0, 4);
    grid->addWidget(RtNameCombo, 1, 0);
    // The top row has five columns. Here the combo keeps column 0, the time label spans columns 1
    // and 2, and the news button spans 3 and 4.
    grid->addWidget(DateTimeLabel, 1, 1, 1, 2);
    grid->addWidget(AllNewsBut, 1, 3, 1, 2);
    // A step of the arrows through a closed box names no security.
    connect(NrNameCombo, &QComboBox::activated, this, [this](int) {
        // activated is emitted for the user's own picks, not for setCurrentIndex or setEditText,
        // so Set_Nr and FormCreate can change the box without starting a lookup.
        if (NrNameStepping == 0) RunHandler([this] { NrNameComboChange(); });
    });
    connect(RtNameCombo, &QComboBox::activated, this, [this](int) {
        // A pick in this box leads on to a request, so letting arrow steps through would ask for
        // each name passed on the way.
        if (RtNameStepping == 0) RunHandler([this] { RtNameComboChange(); });
    });
    // The search box reports Enter through a callback without a key code; passing Key_Return
    // satisfies the key test at the top of the handler. The event filter plays no part here, as it
    // handles only NrNumEdit.
    MakeSearchBox(NrNameCombo, [this] { NrNameComboKeyDown(Qt::Key_Return); });
    MakeSearchBox(RtNameCombo, [this] { RtNameComboKeyDown(Qt::Key_Return); });
    // The flag handed over is the one the activated handler above tests, so each combo needs its
    // own; sharing one would let stepping in one box mute picks in the other.
    StepWithoutChoosing(NrNameCombo, NrNameStepping);
    StepWithoutChoosing(RtNameCombo, RtNameStepping);
    // Sends the box's key presses and double clicks through eventFilter first, where Enter starts
    // a request and a double click empties the box.
    NrNumEdit->installEventFilter(this);
    return panel;
}

QWidget* TRealTimeForm::BuildQuotePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* values = new QGridLayout();
    struct Pair {
        const char* caption;
        // Holds the address of the member pointer, not its value: the members are still null when
        // the table is built, and the loop below stores each new label through it.
        QLabel** label;
        const char* name;
    };
    const Pair pairs[] = {{"בסיס:", &BaseLabel, "BaseLabel"},   {"פתיחה:", &OpenLabel, "OpenLabel"},
                          {"אחרון:", &LastLabel, "LastLabel"},   {"גבוה:", &HighLabel, "HighLabel"},
                          {"נמוך:", &LowLabel, "LowLabel"},      {"מחזור:", &VolLabel, "VolLabel"},
                          {"תמורה:", &TmuraLabel, "TmuraLabel"}, {"שינוי:", &ChangeLabel, "ChangeLabel"}};
    int i = 0;
    for (const Pair& p : pairs) {
        *p.label = ValueLabel(page, p.name);
        // Each caption and its value take two columns, four pairs to a row. For i = 5, the volume,
        // i / 4 gives row 1 and (i % 4) * 2 gives column 2, so its value goes to column 3.
        values->addWidget(new QLabel(Q(p.caption), page), i / 4, (i % 4) * 2);
        values->addWidget(*p.label, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    LastDealVolumeLabel = ValueLabel(page, "LastDealVolumeLabel");
    LastDealTmuraLabel = ValueLabel(page, "LastDealTmuraLabel");
    NumofDealsLabel = ValueLabel(page, "NumofDealsLabel");
    // The eight pairs above fill rows 0 and 1, so row 2 is placed by hand. The two last-deal
    // labels stand in value columns 1 and 3 without captions, and the number of deals takes
    // columns 4 and 5.
    values->addWidget(LastDealVolumeLabel, 2, 1);
    values->addWidget(LastDealTmuraLabel, 2, 3);
    values->addWidget(new QLabel(Q("מספר עסקאות כולל:"), page), 2, 4);
    values->addWidget(NumofDealsLabel, 2, 5);
    layout->addLayout(values);

    BookPanel = new QWidget(page);
    auto* book = new QGridLayout(BookPanel);
    book->setContentsMargins(0, 0, 0, 0);
    BuyTitleLabel = ValueLabel(BookPanel, "BuyTitleLabel");
    SellTitleLabel = ValueLabel(BookPanel, "SellTitleLabel");
    BuyList = BookGrid(BookPanel, "BuyList");
    SellList = BookGrid(BookPanel, "SellList");
    // The window runs right to left: the buy side stands right, the sell side left.
    book->addWidget(BuyTitleLabel, 0, 0);
    book->addWidget(SellTitleLabel, 0, 1);
    book->addWidget(BuyList, 1, 0);
    book->addWidget(SellList, 1, 1);
    layout->addWidget(BookPanel, 1);
    // Colours are not stored with the cells: the handlers work them out from the cell text and
    // BaseLabel when the grid asks. A changed base price therefore shows once the cells are drawn
    // again.
    BuyList->OnGetCellColor = [this](int c, int r, CellColors& colors) { BuyListGetCellColor(c, r, colors); };
    SellList->OnGetCellColor = [this](int c, int r, CellColors& colors) { SellListGetCellColor(c, r, colors); };
    // Both grids get the same look: levels in bold, titles aligned right. Cells that a handler
    // leaves alone keep the grid's own font or alignment.
    for (StringGrid* g : {BuyList, SellList}) {
        g->OnGetCellFont = [](int, int r, QFont& font) {
            if (r > 0) font.setBold(true);
        };
        g->OnGetAlignment = [](int, int r, Qt::Alignment& a) {
            if (r == 0) a = Qt::AlignRight | Qt::AlignVCenter;
        };
    }
    return page;
}

QWidget* TRealTimeForm::BuildNewsPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    NewsStringGrid = new StringGrid(page);
    NewsStringGrid->setObjectName("NewsStringGrid");
    NewsStringGrid->SetColCount(4);
    // The title row and one blank row, the same size ClearShownQuote goes back to.
    NewsStringGrid->SetRowCount(2);
    NewsStringGrid->SetFixedRows(1);
    NewsStringGrid->SetFixedCols(0);
    NewsStringGrid->setAlternatingRowColors(true);
    NewsStringGrid->OnGetAlignment = [](int, int, Qt::Alignment& a) { a = Qt::AlignRight | Qt::AlignVCenter; };
    // Headlines come with simple inline markup; the other columns are plain text.
    NewsStringGrid->OnCellMarkup = [](int c, int r) { return c == 0 && r > 0; };
    // The cell's column and row are copied into the inner callback, and RunHandler wraps the call
    // as it does for the window's other events.
    NewsStringGrid->OnClickCell = [this](int c, int r) { RunHandler([=, this] { NewsStringGridClickCell(c, r); }); };
    NewsStringGrid->OnDblClickCell = [this](int c, int r) {
        RunHandler([=, this] { NewsStringGridDblClickCell(c, r); });
    };
    layout->addWidget(NewsStringGrid);
    return page;
}

QWidget* TRealTimeForm::BuildCalculatorPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    int row = 0;
    // Puts a caption in column 0 and up to three controls in columns 1 to 3, then moves to the
    // next row. It captures row by reference, so rows placed by hand in between have to advance
    // the same counter themselves.
    auto line = [&](const char* caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
        grid->addWidget(new QLabel(Q(caption), page), row, 0);
        grid->addWidget(a, row, 1);
        if (b) grid->addWidget(b, row, 2);
        if (c) grid->addWidget(c, row, 3);
        ++row;
    };
    // Starting values, so the price and quantity fields are not empty before a security is chosen.
    // Set_Nr may later replace the quantity, but only in calculator mode.
    CurrentPrice_Edit = Edit(page, "CurrentPrice_Edit", "1000.00");
    Amount_Edit = Edit(page, "Amount_Edit", "1");
    EnterPrice_Edit = Edit(page, "EnterPrice_Edit");
    StopTakeOpenCB = new QCheckBox(Q("הפסד ורווח ביחס לכניסה"), page);
    StopTakeOpenCB->setObjectName("StopTakeOpenCB");
    line("מחיר נוכחי", CurrentPrice_Edit);
    line("כמות", Amount_Edit);
    line("מחיר כניסה", EnterPrice_Edit, StopTakeOpenCB);

    // Column titles for the stop and take rows below: percent, price and money. They are added by
    // hand because line() would put its caption in column 0.
    grid->addWidget(new QLabel(Q("באחוזים"), page), row, 1);
    grid->addWidget(new QLabel(Q("מחיר"), page), row, 2);
    grid->addWidget(new QLabel(Q("רווח הפסד בכסף"), page), row, 3);
    ++row;
    StopEdit_Perc = Edit(page, "StopEdit_Perc");
    StopEdit_Rate = Edit(page, "StopEdit_Rate");
    StopEdit_Money = Edit(page, "StopEdit_Money");
    TakeEdit_Perc = Edit(page, "TakeEdit_Perc");
    TakeEdit_Rate = Edit(page, "TakeEdit_Rate");
    TakeEdit_Money = Edit(page, "TakeEdit_Money");
    line("הפסד - Stop Loss", StopEdit_Perc, StopEdit_Rate, StopEdit_Money);
    // line() has already moved on, so the buttons land directly under their boxes, column by
    // column. They share the caption "=" and differ in object name and handler. Without the ++row
    // that follows, the next line would cover them.
    grid->addWidget(CalcButton(page, "StopBut_Perc", "=", [this] { StopBut_PercClick(); }), row, 1);
    grid->addWidget(CalcButton(page, "StopBut_Rate", "=", [this] { StopBut_RateClick(); }), row, 2);
    grid->addWidget(CalcButton(page, "StopBut_Money", "=", [this] { StopBut_MoneyClick(); }), row, 3);
    ++row;
    line("רווח - Take Profit", TakeEdit_Perc, TakeEdit_Rate, TakeEdit_Money);
    grid->addWidget(CalcButton(page, "TakeBut_Perc", "=", [this] { TakeBut_PercClick(); }), row, 1);
    grid->addWidget(CalcButton(page, "TakeBut_Rate", "=", [this] { TakeBut_RateClick(); }), row, 2);
    grid->addWidget(CalcButton(page, "TakeBut_Money", "=", [this] { TakeBut_MoneyClick(); }), row, 3);
    ++row;
    RatioEdit = Edit(page, "RatioEdit");
    line("יחס סיכוי/סיכון", RatioEdit);
    HamaraCB = new QCheckBox(Q("חלוקה בשער"), page);
    HamaraCB->setObjectName("HamaraCB");
    HamaraEdit = Edit(page, "HamaraEdit");
    // The check box itself takes the caption's place in column 0, which is why line() is not used
    // for this row.
    grid->addWidget(HamaraCB, row, 0);
    grid->addWidget(HamaraEdit, row, 1);
    ++row;
    TotalValue_Edit = Edit(page, "TotalValue_Edit");
    // The two buttons share the value field: by their captions, the first computes the current
    // value and the second a quantity from the value.
    line("שווי נוכחי", TotalValue_Edit, CalcButton(page, "Current_But", "חשב", [this] { Current_ButClick(); }),
         CalcButton(page, "TotalValue_But", "כמות לפי שווי", [this] { TotalValue_ButClick(); }));
    PL_Edit = Edit(page, "PL_Edit");
    PLP_Edit = Edit(page, "PLP_Edit");
    PLP_Edit->setAutoFillBackground(true);
    line("רווח/הפסד", PL_Edit, PLP_Edit);
    PortfolioPerc_Edit = Edit(page, "PortfolioPerc_Edit");
    line("סה\"כ שווי התיק", PortfolioPerc_Edit,
         CalcButton(page, "PortfolioPerc_But", "חשב אחוז", [this] { PortfolioPerc_ButClick(); }));
    PercPortfolio_Edit = Edit(page, "PercPortfolio_Edit");
    line("אחוז הפוזיציה מהתיק", PercPortfolio_Edit,
         CalcButton(page, "PercPortfolio_But", "חשב כמות", [this] { PercPortfolio_ButClick(); }));
    auto* note = new QLabel(Q("לחישוב נייר מחו\"ל ניתן להקיש סימבול במקום מספר נייר בחלק העליון של המסך"), page);
    note->setWordWrap(true);
    // Spans all four columns, so the wrapped text gets the page's full width instead of widening
    // one column.
    grid->addWidget(note, row, 0, 1, 4);
    // The row after the note is empty and takes all spare height, which keeps the rows above
    // packed at the top when the window grows.
    grid->setRowStretch(row + 1, 1);
    return page;
}

}  // namespace kvt
