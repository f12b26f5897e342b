// The portfolio window's controls: the top bar with the toolbar and the list box,
// the four pages, the search and add panels, the colour legend and the summary
// labels, the settings edits and the pie, and the column menu.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "database/settings_record.h"
#include "platform/sys/tcolor.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/form_buttons.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_form_controls.h"
#include "portfolio/portfolio_load.h"
#include "portfolio/row_titles.h"
#include "portfolio/window_room.h"

namespace kvt {
namespace {

TTransparentButton* ToolButton(QWidget* parent, const char* name, const char* hint, QStyle::StandardPixmap icon,
                               std::function<void()> onClick) {
    return MakeToolButton(parent, name, hint, icon, std::move(onClick));
}

// A figure label: framed, right-aligned, wide enough for a sum of money.
QLabel* Figure(QWidget* parent, const char* name, int width = 90) {
    auto* l = Label(parent, name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    l->setMinimumWidth(width);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The list box, which tells before it drops its list (the layout of the list being
// left is saved then).
class DropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;

protected:
    void showPopup() override {
        if (OnDropDown) OnDropDown();
        QComboBox::showPopup();
    }
};

// An editable search box that tells of a click into it and of its keys.
class AddCombo : public QComboBox {
public:
    explicit AddCombo(QWidget* parent) : QComboBox(parent) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->installEventFilter(this);
    }
    std::function<void()> OnClick;
    std::function<void(int key)> OnKeyDown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && OnClick) OnClick();
        return QComboBox::eventFilter(watched, event);
    }
    // The box holds the keyboard focus and hands the keys to its edit itself.
    void keyPressEvent(QKeyEvent* event) override {
        if (OnKeyDown) OnKeyDown(event->key());
        QComboBox::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (OnClick) OnClick();
        QComboBox::mousePressEvent(event);
    }
};

// The column menu's items: caption and column.
struct ColumnItem {
    const char* Name;
    const char* Caption;
    int Column;
};
constexpr ColumnItem kColumnItems[] = {
    {"PU_Col_Place_Status", "סטטוס הנייר בתיק", 27},    {"PU_Col_Place_NrNum", "קוד נייר", 26},
    {"PU_Col_Place_NrName", "שם נייר", 25},             {"PU_Col_Place_CurrentPrice", "מחיר נוכחי", 24},
    {"PU_Col_Place_CurrentChange", "אחוז שינוי", 23},   {"PU_Col_Place_Quote", "זמן אמת", 22},
    {"PU_Col_Place_EnterDate", "תאריך כניסה", 20},      {"PU_Col_Place_ExitDate", "תאריך יציאה", 19},
    {"PU_Col_Place_Remark1", "הערת קנייה", 18},         {"PU_Col_Place_Remark2", "הערת מכירה", 17},
    {"PU_Col_Place_Event", "אירוע טכני", 16},           {"PU_Col_Place_TopLimit", "שבירה מעלה", 14},
    {"PU_Col_Place_BotLimit", "שבירה מטה", 13},         {"PU_Col_Place_Amount", "כמות", 11},
    {"PU_Col_Place_BuyPrice", "מחיר קנייה", 10},        {"PU_Col_Place_SellPrice", "מחיר מכירה", 9},
    {"PU_Col_Place_BuyTotal", "שווי בקנייה", 8},        {"PU_Col_Place_SellTotal", "שווי מכירה/נוכחי", 7},
    {"PU_Col_Place_ProfitPerc", "ר/ה באחוז", 6},        {"PU_Col_Place_ProfitMoney", "ר/ה בכסף", 5},
    {"PU_Col_Place_Piece", "אחוז מהתיק", 4},            {"PU_Col_Place_EnterPriceCo", "תיאום מחיר כניסה", 2},
    {"PU_Col_Place_ExitPriceCo", "תיאום מחיר יציאה", 1},
};

// The summary page's figures with the captions beside them, in the order of
// PortfolioTotals.
constexpr std::array<std::pair<const char*, const char*>, 18> kSumLabels = {{
    {"Sum_NumOfTrades_L1", "מספר עסקאות"},
    {"Sum_NumOfTrades_L2", ""},
    {"Sum_WinTrades_L1", "עסקאות ברווח"},
    {"Sum_WinTrades_L2", ""},
    {"Sum_LossTrades_L1", "עסקאות בהפסד"},
    {"Sum_LossTrades_L2", ""},
    {"Sum_AverageProf_L", "רווח ממוצע"},
    {"Sum_AverageLoss_L", "הפסד ממוצע"},
    {"Sum_AverageTotal_L", "ממוצע כללי"},
    {"Sum_TotalCost_L", "עלות כוללת"},
    {"Sum_CurrentValue_L", "שווי נוכחי"},
    {"Sum_ProfitLoss_L", "רווח/הפסד"},
    {"Sum_Yield_L", "תשואה"},
    {"Sum_Commision_L", "עמלות"},
    {"Sum_Tax_L", "מס"},
    {"Sum_ValueAfterTaxCommission_L", "שווי אחרי מס"},
    {"Sum_ProfitAfterTaxCommission_L", "רווח אחרי מס"},
    {"Sum_YieldAfterTaxCommission_L", "תשואה אחרי מס"},
}};

}  // namespace

TTransparentButton* TextButton(QWidget* parent, const char* name, const char* caption, std::function<void()> onClick,
                               int width) {
    auto* b = new TTransparentButton(parent);
    b->setObjectName(name);
    b->SetCaption(Q(caption));
    b->SetFrameStyle(TFrameStyle::fsLight);
    b->setFixedSize(width > 0 ? width : 24 + 7 * static_cast<int>(Q(caption).size()), 24);
    b->OnClick = [fn = std::move(onClick)] { RunHandler(fn); };
    return b;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void TPortfolioForm::BuildControls() {
    setLayoutDirection(Qt::RightToLeft);
    resize(1200, 700);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(2);

    // ---- Top: list box, toolbar, texts (on more lines in a narrow window) ----
    auto* top = new FlowLayout;
    ListComboCaption = Label(this, "ListComboCaption", Q(":בחר תיק לצפייה   "));
    auto* lists = new DropDownCombo(this);
    lists->setObjectName("ListComboBox");
    lists->setMinimumWidth(200);
    lists->OnDropDown = [this] { RunHandler([this] { ListComboBoxDropDown(); }); };
    connect(lists, &QComboBox::activated, this, [this](int) { RunHandler([this] { ListComboBoxChange(); }); });
    ListComboBox = lists;
    ToolBar1 = new QWidget(this);
    auto* tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(1);
    LockFixed_TB = ToolButton(ToolBar1, "LockFixed_TB", "נעילת קוד הנייר בטור השמאלי", QStyle::SP_TitleBarShadeButton,
                              [this] { LockFixed_TBClick(); });
    LockFixed_TB->SetDown(true);
    AutoAlign_TB = ToolButton(ToolBar1, "AutoAlign_TB", "סידור אוטומטי של רוחב טורים", QStyle::SP_ToolBarHorizontalExtensionButton,
                              [this] { AutoAlign_TBClick(); });
    Print_TB = ToolButton(ToolBar1, "Print_TB", "הדפסה", QStyle::SP_FileDialogDetailedView, [this] { Print_TBClick(); });
    Del_TB = ToolButton(ToolBar1, "Del_TB", "מחיקת התיק", QStyle::SP_TrashIcon, [this] { Del_TBClick(); });
    Excel_TB = ToolButton(ToolBar1, "Excel_TB", "ייצוא לאקסל", QStyle::SP_DialogSaveButton, [this] { Excel_TBClick(); });
    Copy_TB = ToolButton(ToolBar1, "Copy_TB", "יצירת תיק חדש / שכפול תיק קיים", QStyle::SP_FileDialogNewFolder,
                         [this] { Copy_TBClick(); });
    Rename_TB = ToolButton(ToolBar1, "Rename_TB", "שנה שם לתיק הנוכחי", QStyle::SP_FileDialogContentsView,
                           [this] { Rename_TBClick(); });
    Refresh_TB = ToolButton(ToolBar1, "Refresh_TB", "עדכון ורענון נתונים", QStyle::SP_BrowserReload,
                            [this] { Refresh_TBClick(); });
    ProfitZeroBut = ToolButton(ToolBar1, "ProfitZeroBut", "", QStyle::SP_DialogResetButton, [this] { ProfitZeroButClick(); });
    StopTakeBut = ToolButton(ToolBar1, "StopTakeBut", "", QStyle::SP_ArrowDown, [this] { StopTakeButClick(); });
    ConfToolBar = ToolButton(ToolBar1, "ConfToolBar", "הצגת/הסתרת טורים בטבלה", QStyle::SP_FileDialogListView,
                             [this] { ConfToolBarClick(); });
    for (TTransparentButton* b : {LockFixed_TB, AutoAlign_TB, Print_TB, Del_TB, Excel_TB, Copy_TB, Rename_TB, Refresh_TB,
                                  ProfitZeroBut, StopTakeBut, ConfToolBar})
        tools->addWidget(b);
    MsgLabel = Label(this, "MsgLabel");
    MsgLabel->setMinimumWidth(180);
    UpdateTimeLabel = Label(this, "UpdateTimeLabel");
    top->addWidget(ListComboCaption);
    top->addWidget(ListComboBox);
    top->addWidget(ToolBar1);
    top->addWidget(MsgLabel);
    top->addWidget(UpdateTimeLabel);
    root->addLayout(top);

    // ---- Pages ----
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    TabSheet4 = new QWidget;
    PageControl1->addTab(TabSheet1, Q("רשימת הניירות"));
    PageControl1->addTab(TabSheet2, Q("הגדרות סיכום והתפלגות"));
    PageControl1->addTab(TabSheet3, Q("רשימות נוספות"));
    PageControl1->addTab(TabSheet4, Q("יבוא ויצוא קבצים"));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { RunHandler([this, index] { ShowPage(index); }); });
    root->addWidget(PageControl1, 1);
    BuildListPage();
    BuildSummaryPage();
    // The figures under the list and on the summary page show whole: the window
    // does not narrow past the width they need.
    KeepFigureRoom(this, {TabSheet1, TabSheet2});

    // The other lists' grid (its lists come with the other-lists page).
    auto* others = new QVBoxLayout(TabSheet3);
    OList = new StringGrid(TabSheet3);
    OList->setObjectName("OList");
    OList->SetColCount(1);
    OList->SetRowCount(2);
    OList->SetFixedRows(1);
    others->addWidget(OList);

    // The import and export page: every list with a tick; the maintenance, site and
    // file import groups beside it, or under it in a narrow window.
    auto* filesPage = new FlowLayout(TabSheet4, 8, 8);
    filesPage->setContentsMargins(4, 4, 4, 4);
    auto* listsBox = new QWidget(TabSheet4);
    auto* files = new QGridLayout(listsBox);
    files->setContentsMargins(0, 0, 0, 0);
    filesPage->addWidget(listsBox);
    PortfoliosComboBox = new QListWidget(TabSheet4);
    PortfoliosComboBox->setObjectName("PortfoliosComboBox");
    PortfoliosComboBox->setMinimumWidth(160);
    SelectAllBut = TextButton(TabSheet4, "SelectAllBut", "בחר הכל", [this] { SelectAllButClick(); }, 90);
    CancelAllBut = TextButton(TabSheet4, "CancelAllBut", "בטל הכל", [this] { CancelAllButClick(); }, 90);
    files->addWidget(PortfoliosComboBox, 0, 0, 3, 1);
    files->addWidget(SelectAllBut, 0, 1);
    files->addWidget(CancelAllBut, 1, 1);
    files->setRowStretch(2, 1);
    BuildTransferControls();

    // ---- Column menu ----
    PopupMenu2 = new QMenu(this);
    PU_Col_export = PopupMenu2->addAction(Q("ייבוא תבנית מתיק אחר"));
    PU_Col_export->setObjectName("PU_Col_export");
    connect(PU_Col_export, &QAction::triggered, this, [this] { RunHandler([this] { PU_Col_exportClick(); }); });
    PopupMenu2->addSeparator();
    for (const ColumnItem& item : kColumnItems) {
        QAction* action = PopupMenu2->addAction(Q(item.Caption));
        action->setObjectName(item.Name);
        action->setCheckable(true);
        action->setChecked(true);
        const int col = item.Column;
        // The handler flips the mark itself, so that one place decides the mark.
        connect(action, &QAction::triggered, this, [this, action, col](bool checked) {
            {
                const QSignalBlocker quiet(action);
                action->setChecked(!checked);
            }
            RunHandler([this, col] { PU_Col_PlaceClick(col); });
        });
        ColumnItems[static_cast<std::size_t>(col)] = action;
    }

    // ---- Timers ----
    SortTimer.setInterval(100);
    FinishTimer.setInterval(500);
    connect(&SortTimer, &QTimer::timeout, this, [this] { RunHandler([this] { SortTimerTimer(); }); });
    connect(&FinishTimer, &QTimer::timeout, this, [this] { RunHandler([this] { FinishTimerTimer(); }); });
}

void TPortfolioForm::BuildListPage() {
    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(2, 2, 2, 2);
    page->setSpacing(2);

    // Search and filter; adding a security (each on more lines in a narrow window).
    auto* bar = new FlowLayout;
    SearchPanel = new QWidget(TabSheet1);
    auto* search = new FlowLayout(SearchPanel);
    SearchBut = TextButton(SearchPanel, "SearchBut", "חיפוש", [this] { SearchButClick(); });
    FilterBut = TextButton(SearchPanel, "FilterBut", "סינון", [this] { FilterButClick(); });
    SearchEdit = new QLineEdit(SearchPanel);
    SearchEdit->setObjectName("SearchEdit");
    SearchEdit->setFixedWidth(120);
    connect(SearchEdit, &QLineEdit::textEdited, this, [this] { RunHandler([this] { SearchEditChange(); }); });
    PortfolioFilterCOmbo = new QComboBox(SearchPanel);
    PortfolioFilterCOmbo->setObjectName("PortfolioFilterCOmbo");
    PortfolioDatesCOmbo = new QComboBox(SearchPanel);
    PortfolioDatesCOmbo->setObjectName("PortfolioDatesCOmbo");
    for (const std::string& item : PortfolioStatusFilterItems()) PortfolioFilterCOmbo->addItem(QString::fromStdString(item));
    for (const std::string& item : PortfolioDateFilterItems()) PortfolioDatesCOmbo->addItem(QString::fromStdString(item));
    connect(PortfolioFilterCOmbo, &QComboBox::activated, this, [this](int) { RunHandler([this] { PortfolioFilterCOmboChange(); }); });
    connect(PortfolioDatesCOmbo, &QComboBox::activated, this, [this](int) { RunHandler([this] { PortfolioDatesCOmboChange(); }); });
    for (QWidget* w : std::initializer_list<QWidget*>{SearchBut, SearchEdit, FilterBut, PortfolioFilterCOmbo, PortfolioDatesCOmbo})
        search->addWidget(w);

    AddNrPanel = new QWidget(TabSheet1);
    auto* add = new FlowLayout(AddNrPanel);
    AddNrBut = TextButton(AddNrPanel, "AddNrBut", "הוסף", [this] { AddNrButClick(); });
    auto* names = new AddCombo(AddNrPanel);
    names->setObjectName("HebNameCombo");
    names->lineEdit()->setPlaceholderText(Q("שם נייר להוספה"));
    names->setMinimumWidth(170);
    names->OnClick = [this] { RunHandler([this] { HebNameComboClick(); }); };
    names->OnKeyDown = [this](int key) { RunHandler([this, key] { HebNameComboKeyDown(key); }); };
    HebNameCombo = names;
    auto* symbols = new AddCombo(AddNrPanel);
    symbols->setObjectName("SymbolCombo");
    symbols->lineEdit()->setPlaceholderText(Q("Add Symbol"));
    symbols->setMinimumWidth(100);
    symbols->OnClick = [this] { RunHandler([this] { SymbolComboClick(); }); };
    symbols->OnKeyDown = [this](int key) { RunHandler([this, key] { SymbolComboKeyDown(key); }); };
    SymbolCombo = symbols;
    SizePlusBut = TextButton(AddNrPanel, "SizePlusBut", "+", [this] { SizePlusButClick(); }, 24);
    SizeMinusBut = TextButton(AddNrPanel, "SizeMinusBut", "-", [this] { SizeMinusButClick(); }, 24);
    for (QWidget* w : std::initializer_list<QWidget*>{HebNameCombo, SymbolCombo, AddNrBut, SizePlusBut, SizeMinusBut})
        add->addWidget(w);
    bar->addWidget(SearchPanel);
    bar->addWidget(AddNrPanel);
    page->addLayout(bar);

    // The grid: column 0 (the row key) at the left edge, column 27 at the right.
    PList = new StringGrid(TabSheet1);
    PList->setObjectName("PList");
    PList->setLayoutDirection(Qt::LeftToRight);
    // Read from the right all the same: a column's left edge sizes it.
    PList->SetColumnsReadFromRight(true);
    PList->SetColCount(kPortfolioColumns);
    PList->SetRowCount(2);
    PList->SetFixedRows(1);
    PList->SetFixedCols(1);
    ElideRowTitlesAtEnd(PList);
    for (int col = 0; col < kPortfolioColumns; ++col) PList->SetCells(col, 0, PortfolioTitles()[static_cast<std::size_t>(col)]);
    // The columns read first beside each row's title: change, price, name, code and
    // status. In a narrow window the name, which the row's title shows too, gives
    // way to the others.
    PList->SetColumnGivingWay(kPcName, kPcChange, kPcStatus);
    // A figure cut by the rows' titles or the grid's edge would read as another
    // number: a cell there shows whole or not at all, and a column there keeps its
    // title in view.
    PList->SetWholeTextsAtEdges(true);
    PList->SetRowSelect(false);
    PList->SetMultiSelect(true);
    PList->SetEditing(true);
    // A double click opens the row's chart; typing or F2 edits a cell.
    PList->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::SelectedClicked);
    PList->SetSortOnTitleClick(true);
    QPalette palette = PList->palette();
    palette.setColor(QPalette::Text, ToQColor(TableTextColor));
    PList->setPalette(palette);
    // In a low window the grid gives up its height first (it scrolls its rows); the
    // rows of controls around it keep theirs.
    QSizePolicy low = PList->sizePolicy();
    low.setVerticalPolicy(QSizePolicy::Ignored);
    PList->setSizePolicy(low);
    PList->setMinimumHeight(80);
    page->addWidget(PList, 1);

    // Legend and figures under the grid, each figure with its caption; they go on
    // further lines rather than be cut.
    auto* foot = new FlowLayout;
    auto* legendRow = new QWidget(TabSheet1);
    auto* legendLayout = new QHBoxLayout(legendRow);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    legendLayout->setSpacing(2);
    foot->addWidget(legendRow);
    const std::array<std::pair<const char*, TColor>, 5> legend = {{
        {"< -1%", clRed}, {"> -1%", 0xDEE6FE}, {"0", clWhite}, {"< +1%", 0xD9FFD9}, {" > +1% ", clLime}}};
    for (std::size_t i = 0; i < legend.size(); ++i) {
        QLabel* l = Figure(TabSheet1, "StaticText", 44);
        l->setText(Q(legend[i].first));
        l->setToolTip(Q("מקרא לסולם הצבעים שבטבלה - משמעות הצבע הינה עוצמת השינוי"));
        QPalette p = l->palette();
        p.setColor(QPalette::Window, ToQColor(legend[i].second));
        p.setColor(QPalette::WindowText, legend[i].second == clRed ? Qt::white : Qt::black);
        l->setPalette(p);
        LegendLabels[i] = l;
        legendLayout->addWidget(l);
    }
    const auto figure = [&](const char* caption, const char* name) {
        auto* pair = new QWidget(TabSheet1);
        auto* both = new QHBoxLayout(pair);
        both->setContentsMargins(0, 0, 0, 0);
        both->setSpacing(2);
        both->addWidget(Label(pair, "", Q(caption)));
        QLabel* l = Figure(pair, name);
        both->addWidget(l);
        foot->addWidget(pair);
        return l;
    };
    P_totalCost_Label = figure("עלות:", "P_totalCost_Label");
    P_CurrentValue_Label = figure("שווי:", "P_CurrentValue_Label");
    P_PLTotal_Label = figure("ר/ה:", "P_PLTotal_Label");
    P_Yield_Label = figure("תשואה:", "P_Yield_Label");
    P_PLDaily_Label = figure("ר/ה יומי:", "P_PLDaily_Label");
    P_totalRisk_Label = figure("סיכון:", "P_totalRisk_Label");
    P_totalRisk_Label->setMinimumWidth(120);
    NumOfPapers_Label = Label(TabSheet1, "NumOfPapers_Label");
    foot->addWidget(NumOfPapers_Label);
    BwBut = TextButton(TabSheet1, "BwBut", "אונליין", [this] { BwButClick(); });
    foot->addWidget(BwBut);
    page->addLayout(foot);
}

void TPortfolioForm::BuildSummaryPage() {
    // The figures, the settings and the pie side by side, or under each other in a
    // narrow window.
    auto* page = new FlowLayout(TabSheet2, 20, 8);
    page->setContentsMargins(4, 4, 4, 4);
    auto* sumsBox = new QWidget(TabSheet2);
    auto* sums = new QGridLayout(sumsBox);
    sums->setContentsMargins(0, 0, 0, 0);
    int line = 0;
    for (std::size_t i = 0; i < kSumLabels.size(); ++i) {
        QLabel* l = Figure(TabSheet2, kSumLabels[i].first);
        SumLabels[i] = l;
        // The count beside a percent shares the percent's line.
        const bool second = i == 1 || i == 3 || i == 5;
        if (second) {
            sums->addWidget(l, line - 1, 2);
            continue;
        }
        sums->addWidget(Label(TabSheet2, "", Q(kSumLabels[i].second)), line, 0);
        sums->addWidget(l, line, 1);
        ++line;
    }
    page->addWidget(sumsBox);

    // The settings.
    auto* taxesBox = new QWidget(TabSheet2);
    auto* taxes = new QGridLayout(taxesBox);
    taxes->setContentsMargins(0, 0, 0, 0);
    static constexpr const char* kEditNames[kTaxSettingCount] = {"Com1Edit", "Com2Edit", "Com3Edit", "Com4Edit",
                                                                  "Com5Edit", "Com6Edit", "Tax1Edit", "Tax2Edit",
                                                                  "Tax3Edit", "Tax4Edit", "Tax5Edit", "Tax6Edit"};
    for (int i = 0; i < kTaxSettingCount; ++i) {
        auto* edit = new QLineEdit(TabSheet2);
        edit->setObjectName(kEditNames[i]);
        edit->setFixedWidth(70);
        TaxEdits[static_cast<std::size_t>(i)] = edit;
        taxes->addWidget(Label(TabSheet2, "", Q(TaxSettingCaptions()[static_cast<std::size_t>(i)])), i, 0);
        taxes->addWidget(edit, i, 1);
    }
    SaveDefsBut = TextButton(TabSheet2, "SaveDefsBut", "שמור", [this] { SaveDefsButClick(); }, 80);
    TaxComBut = TextButton(TabSheet2, "TaxComBut", "חישוב עמלות ומיסים", [this] { TaxComButClick(); });
    taxes->addWidget(SaveDefsBut, kTaxSettingCount, 0);
    taxes->addWidget(TaxComBut, kTaxSettingCount + 1, 0, 1, 2);
    page->addWidget(taxesBox);

    // The holdings pie and its legend.
    auto* pieBox = new QWidget(TabSheet2);
    auto* pie = new QGridLayout(pieBox);
    pie->setContentsMargins(0, 0, 0, 0);
    PImage = QImage(141, 115, QImage::Format_RGB32);
    PImage.fill(Qt::white);
    PImageLabel = Label(TabSheet2, "PImage");
    PImageLabel->setFixedSize(141, 115);
    PImageLabel->setPixmap(QPixmap::fromImage(PImage));
    pie->addWidget(PImageLabel, 0, 0, 10, 1);
    for (int i = 1; i <= 10; ++i) {
        QLabel* l = Label(TabSheet2, "PLabel");
        l->setObjectName(QStringLiteral("PLabel%1").arg(i));
        l->setMinimumWidth(140);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, ToQColor(PieLabelColor(i)));
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        PLabels[static_cast<std::size_t>(i)] = l;
        pie->addWidget(l, i - 1, 1);
    }
    PieCalcBut = TextButton(TabSheet2, "PieCalcBut", "הצג חישוב", [this] { PieCalcButClick(); }, 90);
    pie->addWidget(PieCalcBut, 10, 0);
    page->addWidget(pieBox);
}

}  // namespace kvt
