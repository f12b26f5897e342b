// The controls of the list commands: the row popup PopupMenu1 with its items,
// captions and separators, the list page's tick-all, cash and alerts buttons, the
// maintenance controls of the import and export page, and the click on the message
// line. Also the row popup's captions after a row click and its items per page, and
// the entry points that the site, the other lists and real time fill in.
#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/ui/flow_layout.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/portfolio_form.h"

namespace kvt {
namespace {

TTransparentButton* CommandButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                                  std::function<void()> onClick) {
    auto* b = new TTransparentButton(parent);
    b->setObjectName(name);
    b->SetCaption(Q(caption));
    b->setToolTip(Q(hint));
    b->SetFrameStyle(TFrameStyle::fsLight);
    b->setFixedSize(24 + 7 * static_cast<int>(Q(caption).size()), 24);
    b->OnClick = [fn = std::move(onClick)] { RunHandler(fn); };
    return b;
}

// A left click on a label runs the handler (the message line converts old lists).
class LabelClick : public QObject {
public:
    LabelClick(QObject* parent, std::function<void()> onClick) : QObject(parent), onClick_(std::move(onClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            RunHandler(onClick_);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onClick_;
};

// The row items: their plain captions and the text that follows the row's name.
struct RowItem {
    QAction* TPortfolioForm::*Item;
    const char* Caption;
    const char* AfterName;
    bool ShownOnClick;
};

const RowItem kRowItems[] = {
    {&TPortfolioForm::popup_ChartSigned, "סימון כניסה על הגרף", " - סימון כניסה על הגרף", false},
    {&TPortfolioForm::popup_ChartStopTp, "סימון סטופ ויעד על הגרף", " - סימון סטופ ויעד על הגרף", false},
    {&TPortfolioForm::popup_ChartLine, "סימון קו אחוזים לאורך העסקה", " - סימון קו אחוזים לאורך העסקה", false},
    {&TPortfolioForm::popup_Stop, "הגדרת סטופ באחוזים", " - הגדרת סטופ באחוזים", false},
    {&TPortfolioForm::popup_target, "הגדרת יעד באחוזים", " - הגדרת יעד באחוזים", false},
    {&TPortfolioForm::popup_Chart, "גרף יומי", " - גרף יומי", true},
    {&TPortfolioForm::popup_InDayChart, "גרף תוך יומי", " - גרף תוך יומי", true},
    {&TPortfolioForm::popup_Delete, "מחיקת נייר", " - מחיקת נייר", true},
    {&TPortfolioForm::popup_ToPortfolio, "העתקה לתיק אחר", " - העתקה לתיק אחר", true},
    {&TPortfolioForm::popup_ToPortfolioMove, "העברה לתיק אחר", " - העברה לתיק אחר", true},
    {&TPortfolioForm::popup_AlertsToPortfolios, "העתקת התראות הנייר לכל התיקים", " - העתקת ההתראות לכל התיקים", true},
    {&TPortfolioForm::popup_RealTime, "ציטוט זמן אמת", " - ציטוט זמן אמת", true},
    {&TPortfolioForm::popup_Brenvik, "קישור לBrenvik", " - קישור לBrenvik", true},
    {&TPortfolioForm::popup_Yahoo, "קישור לאתר יאהו", " - קישור לאתר יאהו", true},
    {&TPortfolioForm::popup_Calc, "מחשבון רווח הפסד", " - מחשבון רווח הפסד", true},
    {&TPortfolioForm::popup_FundCompo, "חדש! הרכב אחזקות לקרן נאמנות", " - נתוני אחזקות הקרן", true},
};

}  // namespace

void TPortfolioForm::BuildCommandControls() {
    // ---- Row popup ----
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu1->setLayoutDirection(Qt::RightToLeft);
    const auto item = [this](const char* name, const char* caption, void (TPortfolioForm::*handler)()) {
        QAction* a = PopupMenu1->addAction(Q(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
        return a;
    };
    popup_ChartSigned = item("popup_ChartSigned", kRowItems[0].Caption, &TPortfolioForm::popup_ChartSignedClick);
    popup_ChartStopTp = item("popup_ChartStopTp", kRowItems[1].Caption, &TPortfolioForm::popup_ChartStopTpClick);
    popup_ChartLine = item("popup_ChartLine", kRowItems[2].Caption, &TPortfolioForm::popup_ChartLineClick);
    popup_Stop = item("popup_Stop", kRowItems[3].Caption, &TPortfolioForm::popup_StopClick);
    popup_target = item("popup_target", kRowItems[4].Caption, &TPortfolioForm::popup_targetClick);
    PopupMenu1->addSeparator();
    popup_Chart = item("popup_Chart", kRowItems[5].Caption, &TPortfolioForm::popup_ChartClick);
    popup_InDayChart = item("popup_InDayChart", kRowItems[6].Caption, &TPortfolioForm::popup_InDayChartClick);
    popup_Delete = item("popup_Delete", kRowItems[7].Caption, &TPortfolioForm::popup_DeleteClick);
    popup_ToPortfolio = item("popup_ToPortfolio", kRowItems[8].Caption, &TPortfolioForm::popup_ToPortfolioClick);
    popup_ToPortfolioMove =
        item("popup_ToPortfolioMove", kRowItems[9].Caption, &TPortfolioForm::popup_ToPortfolioMoveClick);
    popup_AlertsToPortfolios =
        item("popup_AlertsToPortfolios", kRowItems[10].Caption, &TPortfolioForm::popup_AlertsToPortfoliosClick);
    PopupMenu1->addSeparator();
    popup_RealTime = item("popup_RealTime", kRowItems[11].Caption, &TPortfolioForm::popup_RealTimeClick);
    popup_Brenvik = item("popup_Brenvik", kRowItems[12].Caption, &TPortfolioForm::popup_BrenvikClick);
    popup_Yahoo = item("popup_Yahoo", kRowItems[13].Caption, &TPortfolioForm::popup_YahooClick);
    popup_Calc = item("popup_Calc", kRowItems[14].Caption, &TPortfolioForm::popup_CalcClick);
    popup_FundCompo = item("popup_FundCompo", kRowItems[15].Caption, &TPortfolioForm::popup_FundCompoClick);
    PopupMenu1->addSeparator();
    popup_DelPapers = item("popup_DelPapers", "מחיקת הניירות המסומנים", &TPortfolioForm::popup_DelPapersClick);
    popup_CopyPapers = item("popup_CopyPapers", "העתקת הניירות המסומנים", &TPortfolioForm::popup_CopyPapersClick);
    popup_MovePapers = item("popup_MovePapers", "העברת הניירות המסומנים", &TPortfolioForm::popup_MovePapersClick);
    popup_AddAllPapers =
        item("popup_AddAllPapers", "הוספת כל הניירות לתיק חדש", &TPortfolioForm::popup_AddAllPapersClick);
    popup_AddAllPapers->setVisible(false);
    calcPL_bycurrent_CB =
        item("calcPL_bycurrent_CB", "חישובי רווח/הפסד לפי מחיר נוכחי", &TPortfolioForm::calcPL_bycurrent_CBClick);
    calcPL_bycurrent_CB->setCheckable(true);
    calcPL_bycurrent_CB->setChecked(CalcPlByCurrent);
    popup_AllAlertsToPortfolios = item("popup_AllAlertsToPortfolios", "העתקת התראות התיק הנוכחי לכל התיקים",
                                       &TPortfolioForm::popup_AllAlertsToPortfoliosClick);
    // The grid's right click (which sets SelectedRow) then opens the popup.
    auto rightClick = PList->OnRightClickCell;
    PList->OnRightClickCell = [this, rightClick](int col, int row) {
        if (rightClick) rightClick(col, row);
        if (row >= 1) PopupMenu1->popup(QCursor::pos());
    };

    // ---- Toolbar hints of the bulk buttons ----
    ProfitZeroBut->setToolTip(Q("איפוס מחיר הקנייה והרווח לכל הניירות בתיק לפי המחיר הנוכחי"));
    ProfitZeroBut->SetCaption(Q("0"));
    StopTakeBut->setToolTip(Q("הגדרת שבירה מטה או פריצה מעלה באחוזים לכל התיק"));

    // ---- List page: tick all, cash row, alerts view ----
    PSelectAllBut = CommandButton(AddNrPanel, "PSelectAllBut", "בחר הכל", "בחר/בטל בחירה לכל ניירות התיק",
                                  [this] { PSelectAllButClick(); });
    AddMoneyBut = CommandButton(AddNrPanel, "AddMoneyBut", "מזומן", "הוספת שדה מזומן, את המחיר יש לעדכן בטור כמות",
                                [this] { AddMoneyButClick(); });
    SmsBut = CommandButton(AddNrPanel, "SmsBut", "ריכוז התראות", "ריכוז התראות", [this] { SmsButClick(); });
    if (auto* row = dynamic_cast<FlowLayout*>(AddNrPanel->layout()))
        for (QWidget* w : std::initializer_list<QWidget*>{SmsBut, AddMoneyBut, PSelectAllBut}) row->InsertWidget(0, w);

    // ---- Import and export page: maintenance ----
    auto* panel = new QWidget(TabSheet4);
    panel->setObjectName("MaintenancePanel");
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 0, 8, 0);
    TransparentButton1 = CommandButton(panel, "TransparentButton1", "תיקון כפילויות", "", [this] { TransparentButton1Click(); });
    TransparentButton2 = CommandButton(panel, "TransparentButton2", "פיצול תיק", "", [this] { TransparentButton2Click(); });
    CreatePortfolioRichEdit = new QPlainTextEdit(panel);
    CreatePortfolioRichEdit->setObjectName("CreatePortfolioRichEdit");
    CreatePortfolioRichEdit->setPlainText(Q("SYMBOL\nאו\nמספר נייר\nבשורות נפרדות"));
    CreatePortfolioRichEdit->setFixedSize(220, 160);
    auto* caption = new QLabel(Q("הוספת הניירות והסימבולים המופיעים כאן לתיק /רשימת מעקב חדשה בשם:"), panel);
    caption->setWordWrap(true);
    // A wrapped right-to-left line is set off by the blank where it breaks: the
    // label keeps that much room at its sides, so that no line loses its last letter.
    caption->setMargin(caption->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    CreatePortfolioNameEdit = new QLineEdit(Q("תיק חדש"), panel);
    CreatePortfolioNameEdit->setObjectName("CreatePortfolioNameEdit");
    CreatePortfolioBut = CommandButton(panel, "CreatePortfolioBut", "הוספת הניירות הנ\"ל לתיק", "",
                                       [this] { CreatePortfolioButClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{TransparentButton1, TransparentButton2, CreatePortfolioRichEdit,
                                                      caption, CreatePortfolioNameEdit, CreatePortfolioBut})
        column->addWidget(w);
    column->addStretch(1);
    if (QLayout* page = TabSheet4->layout()) page->addWidget(panel);

    // ---- The message line converts the old lists ----
    MsgLabel->installEventFilter(new LabelClick(MsgLabel, [this] { MsgLabelClick(); }));
}

void TPortfolioForm::ShowRowPopupItems(bool rowClicked) {
    if (!rowClicked) return;
    const QString name = QString::fromStdString(SelectedRow.Name);
    for (const RowItem& r : kRowItems) {
        QAction* a = this->*r.Item;
        a->setText(name + Q(r.AfterName));
        if (r.ShownOnClick) a->setVisible(true);
    }
}

void TPortfolioForm::PagePopupItems(int page) {
    // The list page shows the row items; the other lists hide those that act on a
    // list row and offer adding all their securities instead.
    const bool list = page == 0;
    for (QAction* a : {popup_ChartSigned, popup_ChartStopTp, popup_ChartLine, popup_Stop, popup_target, popup_Calc,
                       popup_Delete, popup_ToPortfolioMove, popup_AlertsToPortfolios})
        a->setVisible(list);
    popup_AddAllPapers->setVisible(!list);
}

}  // namespace kvt
