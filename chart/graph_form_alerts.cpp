// The chart window's own alerts: the alerts box, the test after every build and
// refresh tick, activate, stop and reset, the price levels drawn as lines, the web
// alert page and a price alert from a drawn line.
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <optional>
#include <tuple>

#include "chart/alert_rules.h"
#include "chart/chart_settings_file.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/platform_ini.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {

// White stands for no alert and clears the style sheet, so the control goes back to its normal
// look instead of a fixed white. Any other colour replaces the control's whole style sheet, so a
// style set elsewhere on these controls would be lost.
void Paint(QWidget* w, TColor colour) {
    w->setStyleSheet(colour == kAlertWhite ? QString()
                                           : QStringLiteral("background-color: %1;").arg(ToQColor(colour).name()));
}

// The position of an item is its meaning: FillAlertsBox selects an item by the stored code and
// AlertsBox_ButClick reads the index back. Reordering items, or inserting one before the end,
// would change what codes already stored stand for.
QComboBox* List(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (const char* item : items) c->addItem(Q(item));
    return c;
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* text = "") {
    auto* e = new QLineEdit(Q(text), parent);
    e->setObjectName(name);
    return e;
}

// Trimming makes an edit that holds nothing but spaces count as empty.
std::string Text(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

// A level's edit: empty for a level that is not set.
QString LevelText(double level) { return level == 0 ? QString() : QString::fromStdString(FloatToStr(level)); }
// A period of 0 means none was chosen, and the fallback is shown in its place: 0 with "13" shows
// 13, while 9 shows 9.
QString PeriodText(std::int32_t period, const char* fallback) {
    return period == 0 ? Q(fallback) : QString::number(period);
}

}  // namespace

// Builds the box once, hidden, together with its popup items and button. The second price list,
// the chart's popup menu, the button panel with its layout and the intraday volume item must exist
// before this runs, since they are used here without a check.
void TGraphForm::BuildAlertsBox() {
    AlertsBox = new QGroupBox(Q("התראות"), this);
    AlertsBox->setObjectName("AlertsBox");
    AlertsBox->setLayoutDirection(Qt::RightToLeft);
    AlertsBox->setAutoFillBackground(true);
    auto* grid = new QGridLayout(AlertsBox);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    // Index 0 is above and 1 is below. Check_InnerAlerts compares the change with >= for 0 and <=
    // for 1, and AlertsDrawLineButClick draws green for 0 and red for the rest.
    const char* aboveBelow[] = {"מעל", "מתחת"};
    AlertsEdit_PriceLvl1 = Edit(AlertsBox, "AlertsEdit_PriceLvl1");
    AlertsEdit_PriceLvl2 = Edit(AlertsBox, "AlertsEdit_PriceLvl2");
    AlertsEdit_ChgLvl = Edit(AlertsBox, "AlertsEdit_ChgLvl");
    AlertsEdit_VolLvl = Edit(AlertsBox, "AlertsEdit_VolLvl");
    AlertsEdit_RsiLvl = Edit(AlertsBox, "AlertsEdit_RsiLvl");
    AlertsEdit_StocLvl = Edit(AlertsBox, "AlertsEdit_StocLvl");
    AlertsEdit_CCILvl = Edit(AlertsBox, "AlertsEdit_CCILvl");
    AlertsCombo_Price1 = List(AlertsBox, "AlertsCombo_Price1", {aboveBelow[0], aboveBelow[1]});
    // The second price list was made with the window; it joins the box.
    AlertsCombo_Price2->setParent(AlertsBox);
    // Qt hides a widget when its parent changes, so without this call the list would stay
    // invisible inside the open box.
    AlertsCombo_Price2->show();
    AlertsCombo_Chg = List(AlertsBox, "AlertsCombo_Chg", {aboveBelow[0], aboveBelow[1]});
    // With a single entry the index stays 0; the volume test looks at the level alone and ignores
    // the direction.
    AlertsCombo_Vol = List(AlertsBox, "AlertsCombo_Vol", {"מעל"});
    AlertsCombo_Rsi = List(AlertsBox, "AlertsCombo_Rsi", {aboveBelow[0], aboveBelow[1]});
    AlertsCombo_Stoc = List(AlertsBox, "AlertsCombo_Stoc", {aboveBelow[0], aboveBelow[1]});
    // A list that begins with the inactive entry carries its own off state at index 0, so zeroing
    // its code turns the condition off. The above/below lists have no such entry: there 0 means
    // above, and for price, change and volume it is a level of 0 that means not set.
    AlertsCombo_Bol = List(AlertsBox, "AlertsCombo_Bol", {"לא פעיל", "פריצת רצועה עליונה", "שבירת רצועה תחתונה"});
    AlertsCombo_Ma = List(AlertsBox, "AlertsCombo_Ma", {"לא פעיל", "הנייר מעל ממוצע", "הנייר מתחת ממוצע"});
    AlertsCombo_2Ma = List(AlertsBox, "AlertsCombo_2Ma", {"לא פעיל", "קצר למעלה", "קצר למטה"});
    AlertsCombo_CCI = List(AlertsBox, "AlertsCombo_CCI", {"לא פעיל", "מעל", "מתחת"});
    AlertsCombo_Force = List(AlertsBox, "AlertsCombo_Force", {"לא פעיל", "מעל אפס", "מתחת אפס"});
    AlertsCombo_Rezef = List(AlertsBox, "AlertsCombo_Rezef", {"לא פעיל", "עולה", "יורד"});
    AlertsCombo_VWap = List(AlertsBox, "AlertsCombo_VWap", {"לא פעיל", "נחצה מעלה", "נשבר מטה"});
    AlertsCombo_Macd = List(AlertsBox, "AlertsCombo_Macd",
                            {"לא פעיל", "Histogram > 0", "Histogram < 0", "MACD > SL", "MACD < SL"});
    // The index goes to AlertTimeAllows as the time code. Index 0 is a test at every update, which
    // is also what a reset leaves.
    AlertsCombo_Time = List(AlertsBox, "AlertsCombo_Time", {"בכל עדכון", "בכל עשר דקות", "בכל שעה", "בסוף היום"});
    // These starting texts repeat the fallbacks that FillAlertsBox shows for a period of 0. Change
    // them in both places, or the box will show one default when built and another once it is
    // filled.
    AlertsEdit_RsiP = Edit(AlertsBox, "AlertsEdit_RsiP", "13");
    AlertsEdit_StocP = Edit(AlertsBox, "AlertsEdit_StocP", "14");
    AlertsEdit_BolP = Edit(AlertsBox, "AlertsEdit_BolP", "20,2");
    AlertsEdit_MaP = Edit(AlertsBox, "AlertsEdit_MaP", "13");
    AlertsEdit_Ma1P = Edit(AlertsBox, "AlertsEdit_Ma1P", "5");
    AlertsEdit_Ma2P = Edit(AlertsBox, "AlertsEdit_Ma2P", "13");
    AlertsEdit_CCIP = Edit(AlertsBox, "AlertsEdit_CCIP", "5");
    AlertsEdit_ForceP = Edit(AlertsBox, "AlertsEdit_ForceP", "13");
    AlertsEdit_MacdP = Edit(AlertsBox, "AlertsEdit_MacdP", "8,17,9");
    const QString twoParams = Q("יש לציין שני פרמטרים עם פסיק מפריד ביניהם");
    AlertsEdit_BolP->setToolTip(twoParams);
    AlertsEdit_MacdP->setToolTip(twoParams);

    // One line of the grid. A null level or period leaves its column empty, but list is used
    // without a test and must be set. A second period counts only beside a first one.
    struct Row {
        const char* label;
        QLineEdit* level;
        QComboBox* list;
        QLineEdit* period;
        QLineEdit* period2;
    };
    const Row rows[] = {
        {"מחיר", AlertsEdit_PriceLvl1, AlertsCombo_Price1, nullptr, nullptr},
        {"מחיר", AlertsEdit_PriceLvl2, AlertsCombo_Price2, nullptr, nullptr},
        {"אחוז שינוי", AlertsEdit_ChgLvl, AlertsCombo_Chg, nullptr, nullptr},
        {"מחזור", AlertsEdit_VolLvl, AlertsCombo_Vol, nullptr, nullptr},
        {"RSI", AlertsEdit_RsiLvl, AlertsCombo_Rsi, AlertsEdit_RsiP, nullptr},
        {"STOC", AlertsEdit_StocLvl, AlertsCombo_Stoc, AlertsEdit_StocP, nullptr},
        {"בולינגר", nullptr, AlertsCombo_Bol, AlertsEdit_BolP, nullptr},
        {"ממוצע", nullptr, AlertsCombo_Ma, AlertsEdit_MaP, nullptr},
        {"ממוצעים", nullptr, AlertsCombo_2Ma, AlertsEdit_Ma1P, AlertsEdit_Ma2P},
        {"CCI", AlertsEdit_CCILvl, AlertsCombo_CCI, AlertsEdit_CCIP, nullptr},
        {"FORCE", nullptr, AlertsCombo_Force, AlertsEdit_ForceP, nullptr},
        {"רצף", nullptr, AlertsCombo_Rezef, nullptr, nullptr},
        {"VWAP", nullptr, AlertsCombo_VWap, nullptr, nullptr},
        {"MACD", nullptr, AlertsCombo_Macd, AlertsEdit_MacdP, nullptr},
        {"מתי לבדוק", nullptr, AlertsCombo_Time, nullptr, nullptr},
    };
    // The row counter goes on after the loop, so the memo and the buttons land below the last
    // condition however many rows the table has.
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(Q(row.label), AlertsBox), r, 0);
        if (row.level) {
            row.level->setFixedWidth(62);
            grid->addWidget(row.level, r, 1);
        }
        grid->addWidget(row.list, r, 2);
        if (row.period) {
            // Two edits of 28 with no spacing take the same 56 as a single one, which keeps the
            // period column aligned.
            row.period->setFixedWidth(row.period2 ? 28 : 56);
            if (row.period2) {
                row.period2->setFixedWidth(28);
                // A grid cell takes one item here, so the two edits of the averages row share a
                // small container. Its layout makes them children of the container instead of the
                // box.
                auto* pair = new QWidget(AlertsBox);
                auto* h = new QHBoxLayout(pair);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(0);
                h->addWidget(row.period);
                h->addWidget(row.period2);
                grid->addWidget(pair, r, 3);
            } else {
                grid->addWidget(row.period, r, 3);
            }
        }
        ++r;
    }
    grid->addWidget(new QLabel(Q("הערה/תזכורת"), AlertsBox), r, 0);
    AlertsMemo1 = new QPlainTextEdit(AlertsBox);
    AlertsMemo1->setObjectName("AlertsMemo1");
    AlertsMemo1->setFixedHeight(40);
    grid->addWidget(AlertsMemo1, r, 1, 1, 3);
    ++r;
    auto* buttons = new QWidget(AlertsBox);
    auto* line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    // Makes one button of the bottom row and ties it to a member function of the form. Its minimum
    // width follows the caption in the button's own font, plus 12 pixels.
    const auto button = [&](const char* name, const char* caption, const char* hint, auto handler) {
        auto* b = new TTransparentButton(buttons);
        b->setObjectName(name);
        b->SetCaption(Q(caption));
        b->SetFrameStyle(TFrameStyle::fsRegular);
        b->setFixedHeight(20);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(Q(caption)) + 12);
        if (hint) b->setToolTip(Q(hint));
        // The member pointer is captured by value because the click comes long after this lambda's
        // arguments are gone; a reference would dangle.
        b->OnClick = [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); };
        line->addWidget(b);
    };
    button("AlertsBox_But", "הפעל", nullptr, &TGraphForm::AlertsBox_ButClick);
    button("AlertsBoxClose_But", "הפסק", nullptr, &TGraphForm::AlertsBoxClose_ButClick);
    button("AlertsBox_Init", "אפס", nullptr, &TGraphForm::AlertsBox_InitClick);
    button("AlertsDrawLineBut", "שרטט קווים", "הצג קווים על הגרף בהתאם לערכי ההתראה",
           &TGraphForm::AlertsDrawLineButClick);
    button("AlertsGoToWeb", "התראה באתר", "כניסה לעמוד המניה באתר להגדרת התראה לסלולר ולמייל",
           &TGraphForm::AlertsGoToWebClick);
    grid->addWidget(buttons, r, 0, 1, 4);
    // The box is placed in no layout of the window here: it floats over the chart at a fixed
    // corner. It must therefore be given its size by hand, once all its rows are in.
    AlertsBox->adjustSize();
    AlertsBox->move(4, 4);
    // Hidden is a state the tests rely on: Check_InnerAlerts takes a hidden box as one that nobody
    // is editing, refills it from Alerts and may sound the alert.
    AlertsBox->hide();

    // The popup's items and the chart's button.
    PU_AlertsBox = TheGraphPopUp->addAction(Q("חלונית ההתראות"));
    PU_AlertsBox->setObjectName("PU_AlertsBox");
    PU_AlertsBox->setCheckable(true);
    // A click on an unmarked item runs like this: Qt marks it, the lambda unmarks it, and
    // PU_AlertsBoxClick marks it again and shows the box. The signal is triggered and not toggled,
    // so the setChecked calls don't set it off again.
    QObject::connect(PU_AlertsBox, &QAction::triggered, this, [this] {
        // The item's own toggle is undone: the handler toggles the mark itself.
        PU_AlertsBox->setChecked(!PU_AlertsBox->isChecked());
        RunHandler([this] { PU_AlertsBoxClick(); });
    });
    PU_AlertsWeb = TheGraphPopUp->addAction(Q("הגדרת התראות באתר"));
    PU_AlertsWeb->setObjectName("PU_AlertsWeb");
    QObject::connect(PU_AlertsWeb, &QAction::triggered, this, [this] { RunHandler([this] { PU_AlertsWebClick(); }); });
    popUpAlerts = new TTransparentButton(Panel_Buttons);
    popUpAlerts->setObjectName("popUpAlerts");
    popUpAlerts->SetCaption(QStringLiteral("!"));
    popUpAlerts->setFixedSize(18, 18);
    popUpAlerts->setToolTip(Q("חלונית ההתראות"));
    // This button has no mark that Qt toggles, so it calls the handler directly. That is why the
    // handler has to toggle the item's mark itself.
    popUpAlerts->OnClick = [this] { RunHandler([this] { PU_AlertsBoxClick(); }); };
    Panel_Buttons->layout()->addWidget(popUpAlerts);

    // The real-time quote's time.
    RtTimeLabel = new QLabel(Panel_Buttons);
    RtTimeLabel->setObjectName("RtTimeLabel");
    RtTimeLabel->setToolTip(Q("נתוני זמן אמת: שעת העדכון"));
    RtTimeLabel->setMaximumHeight(18);
    Panel_Buttons->layout()->addWidget(RtTimeLabel);
    // The intraday extreme-volume filter's item toggles its own mark in the handler.
    QObject::connect(PU_Inday_CancelLastVolume, &QAction::triggered, this, [this] {
        PU_Inday_CancelLastVolume->setChecked(!PU_Inday_CancelLastVolume->isChecked());
        RunHandler([this] { PU_Inday_CancelLastVolumeClick(); });
    });
}

// Copies the stored definition into the controls and overwrites whatever was typed there. Call it
// while the box is hidden, or after a reset, when no edit in progress can be lost.
void TGraphForm::FillAlertsBox() {
    const ChartAlertSettings& a = Alerts;
    AlertsEdit_PriceLvl1->setText(LevelText(a.PriceLvl));
    AlertsEdit_PriceLvl2->setText(LevelText(a.PriceLvl2));
    AlertsEdit_ChgLvl->setText(LevelText(a.ChgLvl));
    AlertsEdit_VolLvl->setText(LevelText(a.VolLvl));
    AlertsEdit_RsiLvl->setText(LevelText(a.RsiLvl));
    AlertsEdit_StocLvl->setText(LevelText(a.StocLvl));
    AlertsEdit_CCILvl->setText(LevelText(a.CciLvl));
    const std::pair<QComboBox*, std::int32_t> lists[] = {
        {AlertsCombo_Price1, a.PriceDir}, {AlertsCombo_Price2, a.PriceDir2}, {AlertsCombo_Chg, a.ChgDir},
        {AlertsCombo_Vol, a.VolDir},      {AlertsCombo_Rsi, a.RsiDir},       {AlertsCombo_Stoc, a.StocDir},
        {AlertsCombo_Bol, a.BolDir},      {AlertsCombo_Ma, a.MaDir},         {AlertsCombo_2Ma, a.TwoMaDir},
        {AlertsCombo_CCI, a.CciDir},      {AlertsCombo_Force, a.ForceDir},   {AlertsCombo_Rezef, a.RezefDir},
        {AlertsCombo_VWap, a.VwapDir},    {AlertsCombo_Macd, a.MacdDir},     {AlertsCombo_Time, a.TimeCheck}};
    // A code outside the list is shown as item 0: a volume code of 1 has no second entry to
    // select, and a MACD code of 7 exceeds the five items. The stored code itself is not changed
    // here.
    for (const auto& [list, code] : lists) list->setCurrentIndex(code >= 0 && code < list->count() ? code : 0);
    AlertsEdit_RsiP->setText(PeriodText(a.RsiP, "13"));
    AlertsEdit_StocP->setText(PeriodText(a.StocP, "14"));
    // The first Bollinger parameter alone decides: when it is 0, the default pair is shown and the
    // second stored value is ignored.
    AlertsEdit_BolP->setText(a.BolP1 == 0 ? Q("20,2")
                                          : QString::fromStdString(IntToStr(a.BolP1) + "," + FloatToStr(a.BolP2)));
    AlertsEdit_MaP->setText(PeriodText(a.MaP, "13"));
    AlertsEdit_Ma1P->setText(PeriodText(a.MaP1, "5"));
    AlertsEdit_Ma2P->setText(PeriodText(a.MaP2, "13"));
    AlertsEdit_CCIP->setText(PeriodText(a.CciP, "5"));
    AlertsEdit_ForceP->setText(PeriodText(a.ForceP, "13"));
    // As with Bollinger, the first value decides for all three: 12, 26 and 9 show as "12,26,9",
    // and a first value of 0 shows the default text.
    AlertsEdit_MacdP->setText(a.MacdP1 == 0 ? Q("8,17,9")
                                            : QString::fromStdString(IntToStr(a.MacdP1) + "," + IntToStr(a.MacdP2) +
                                                                     "," + IntToStr(a.MacdP3)));
    QStringList memo;
    for (const std::string& l : a.Memo) memo << QString::fromStdString(l);
    AlertsMemo1->setPlainText(memo.join('\n'));
}

// ---- the test ----

void TGraphForm::Check_InnerAlerts() {
    // The tests read the last bar, so there must be a series with at least one. Graph is null
    // before the first build and after the window is closed.
    if (!Graph || Graph->BarCount() < 1) return;
    // The box shows the stored definition until the user opens it to edit.
    if (AlertsBox->isHidden()) FillAlertsBox();
    const ChartAlertSettings& a = Alerts;
    const TStockGraph& g = *Graph;
    // The button's frame tells the user that conditions are set, whether or not they are met. It
    // is cleared first and put back below where a condition is found.
    popUpAlerts->SetFrameStyle(TFrameStyle::fsNone);
    // When the chosen time does not allow a test, the method ends here and the controls keep the
    // colours of the last test that ran.
    if (!AlertTimeAllows(a.TimeCheck, CurrentDateTime.load(), Security.Group)) return;
    bool fired = false;
    const double high = g.LastHigh(), low = g.LastLow(), close = g.LastClose();
    bool hit = false;
    // The function returns the colour and reports through hit whether the level was reached. Each
    // result is added to fired, so a second level that is not reached cannot cancel the first.
    Paint(AlertsEdit_PriceLvl1, PriceAlertColor(a.PriceLvl, a.PriceDir, high, low, close, hit));
    fired |= hit;
    Paint(AlertsEdit_PriceLvl2, PriceAlertColor(a.PriceLvl2, a.PriceDir2, high, low, close, hit));
    fired |= hit;
    // Painted white before the test, so that a colour from an earlier test goes away once the
    // condition no longer holds.
    Paint(AlertsEdit_ChgLvl, kAlertWhite);
    // A level of 0 means not set, as in LevelText. Both comparisons include the level itself: with
    // a level of 2 and the direction above, a change of exactly 2 fires.
    if (a.ChgLvl != 0) {
        const double change = g.ChangePercent(1);
        if (a.ChgDir == 0 && change >= a.ChgLvl) {
            Paint(AlertsEdit_ChgLvl, kAlertLime);
            fired = true;
        }
        // For the direction below, a fall is written as a negative level: with -3, a change of
        // -3.4 fires and one of -2.9 does not.
        if (a.ChgDir == 1 && change <= a.ChgLvl) {
            Paint(AlertsEdit_ChgLvl, kAlertRed);
            fired = true;
        }
    }
    Paint(AlertsEdit_VolLvl, kAlertWhite);
    if (a.VolLvl != 0 && static_cast<double>(g.LastVolume()) >= a.VolLvl) {
        Paint(AlertsEdit_VolLvl, kAlertLime);
        fired = true;
    }
    if (a.PriceLvl != 0 || a.PriceLvl2 != 0 || a.ChgLvl != 0 || a.VolLvl != 0)
        popUpAlerts->SetFrameStyle(TFrameStyle::fsRegular);
    QWidget* const indicatorControls[] = {AlertsEdit_RsiLvl, AlertsEdit_StocLvl, AlertsEdit_CCILvl, AlertsCombo_Ma,
                                          AlertsCombo_2Ma,   AlertsCombo_Bol,    AlertsCombo_Macd,  AlertsCombo_Force,
                                          AlertsCombo_Rezef, AlertsCombo_VWap};
    // Cleared even when no indicator condition is set, so that a condition just removed does not
    // keep its colour. CCI shows its result on its level edit, which is why its list is not among
    // these controls.
    for (QWidget* w : indicatorControls) Paint(w, kAlertWhite);
    // These four codes are read from the lists on screen. When the box is hidden, FillAlertsBox
    // has just set them from Alerts, with a code outside the list turned to 0.
    const AlertListCodes lists{AlertsCombo_Ma->currentIndex(), AlertsCombo_2Ma->currentIndex(),
                               AlertsCombo_Bol->currentIndex(), AlertsCombo_Macd->currentIndex()};
    // The price series is copied only when an indicator condition is set, so a chart without one
    // is spared the copy at every tick.
    if (IndicatorAlertsSet(a, lists)) {
        popUpAlerts->SetFrameStyle(TFrameStyle::fsRegular);
        auto series = std::make_unique<PriceSeries>();
        g.CopyToSeries(*series);
        const IndicatorAlertColors c = TestIndicatorAlerts(a, lists, *series);
        Paint(AlertsEdit_RsiLvl, c.Rsi);
        Paint(AlertsEdit_StocLvl, c.Stoc);
        Paint(AlertsEdit_CCILvl, c.Cci);
        Paint(AlertsCombo_Ma, c.Ma);
        Paint(AlertsCombo_2Ma, c.TwoMa);
        Paint(AlertsCombo_Bol, c.Bol);
        Paint(AlertsCombo_Macd, c.Macd);
        Paint(AlertsCombo_Force, c.Force);
        Paint(AlertsCombo_Rezef, c.Rezef);
        Paint(AlertsCombo_VWap, c.Vwap);
        fired |= c.Fired;
    }
    // When nothing fires, the box is left as it is: one opened by an earlier alert stays open
    // until the user closes it.
    if (!fired) return;
    // The sound only when the box was not showing the alert already.
    PU_AlertsBox->setChecked(true);
    // This must come before show(), after which the box no longer counts as hidden. isHidden()
    // reports the box's own state, so an open box in a minimized window is not taken for a hidden
    // one and does not sound again; isVisible() would be false there.
    if (Settings.AlertBeep != 0 && AlertsBox->isHidden() && ChartHooks.StartAlertSound) ChartHooks.StartAlertSound();
    AlertsBox->show();
    AlertsBox->raise();
    // Not tied to the box having been hidden: while a condition holds, each test that is allowed
    // to run restores a minimized window.
    if (Frame()->isMinimized()) Frame()->showNormal();
}

// ---- the box's buttons ----

void TGraphForm::AlertsBox_ButClick() {
    AlertBoxInput in;
    QLineEdit* const levels[] = {AlertsEdit_PriceLvl1, AlertsEdit_PriceLvl2, AlertsEdit_ChgLvl, AlertsEdit_VolLvl,
                                 AlertsEdit_RsiLvl,    AlertsEdit_StocLvl,   AlertsEdit_CCILvl};
    // Levels, lists and periods are passed by position, so the order of these three arrays must
    // match what ReadAlertBox expects. The loop limits 7, 15 and 9 are the array lengths written
    // out; a control added to an array needs its limit raised as well.
    for (std::size_t i = 0; i < 7; ++i) in.Levels[i] = Text(levels[i]);
    QComboBox* const lists[] = {AlertsCombo_Price1, AlertsCombo_Price2, AlertsCombo_Chg,   AlertsCombo_Vol,
                                AlertsCombo_Rsi,    AlertsCombo_Stoc,   AlertsCombo_Bol,   AlertsCombo_Ma,
                                AlertsCombo_2Ma,    AlertsCombo_CCI,    AlertsCombo_Force, AlertsCombo_Rezef,
                                AlertsCombo_VWap,   AlertsCombo_Macd,   AlertsCombo_Time};
    for (std::size_t i = 0; i < 15; ++i) in.Lists[i] = lists[i]->currentIndex();
    QLineEdit* const periods[] = {AlertsEdit_RsiP, AlertsEdit_StocP,
                                  AlertsEdit_BolP, AlertsEdit_MaP,   AlertsEdit_Ma1P, AlertsEdit_Ma2P,
                                  AlertsEdit_CCIP, AlertsEdit_ForceP, AlertsEdit_MacdP};
    // The texts go over whole, including those with several values such as "20,2" or "8,17,9";
    // nothing is split here.
    for (std::size_t i = 0; i < 9; ++i) in.Periods[i] = Text(periods[i]);
    // Every edit is read before anything is stored: a bad one leaves the box open.
    if (const Status read = ReadAlertBox(in, Alerts); !read) {
        // Leaving here skips the memo, the flags, the test and the save, so the user can correct
        // the entry in the open box.
        ShowMessage(read.error());
        return;
    }
    Alerts.Memo.clear();
    // An empty memo is stored as one empty line, because split returns a single empty part.
    // FillAlertsBox joins that back into an empty text.
    for (const QString& l : AlertsMemo1->toPlainText().split('\n')) Alerts.Memo.push_back(l.toStdString());
    // Set before the save below, which is handed the form itself and can store only what its
    // members hold by then.
    AlertLevelsChanged = 1;
    AlertsActive = 1;
    // The box is still open here, so this test neither refills it nor plays the sound. The box is
    // closed at the end even if a condition fired; the next test that fires finds it hidden,
    // sounds the alert and opens it again.
    Check_InnerAlerts();
    // A failed save is reported but undoes nothing: the new definition stays in force in this
    // window.
    if (const Status saved = Save_PersonalGraph(*this, Security, ConfigLetter, "", SuperKvtBut->Down()); !saved)
        ShowMessage(saved.error());
    DrawTechToolsAndGraph();
    PU_AlertsBox->setChecked(false);
    AlertsBox->hide();
}

// The definition stays in Alerts, so the box can be opened again with the same values. Nothing is
// written to the settings file here.
void TGraphForm::AlertsBoxClose_ButClick() {
    AlertsActive = 0;
    PU_AlertsBox->setChecked(false);
    AlertsBox->hide();
}

void TGraphForm::AlertsBox_InitClick() {
    ChartAlertSettings& a = Alerts;
    // Cleared before the defaults file is read, so that a value the file does not supply cannot
    // survive from the old definition. The conditions are cleared again after the read, but the
    // periods are not, so periods from the defaults file remain.
    for (std::int32_t* code : {&a.PriceDir, &a.PriceDir2, &a.ChgDir, &a.VolDir, &a.RsiDir, &a.StocDir, &a.BolDir,
                               &a.MacdDir, &a.MaDir, &a.TwoMaDir, &a.CciDir, &a.ForceDir, &a.RezefDir, &a.VwapDir,
                               &a.TimeCheck, &a.MaP1, &a.MaP2, &a.RsiP, &a.StocP, &a.MaP, &a.BolP1, &a.CciP,
                               &a.ForceP})
        *code = 0;
    a.BolP2 = 0;
    // The defaults file's look applies to the chart as well, as it always has.
    Load_Defs_Graph(*this, DefsGraphFileName(), true, Security.Number);
    // Whatever the defaults file held, reset leaves no condition set.
    for (std::int32_t* code : {&a.RsiDir, &a.RezefDir, &a.VwapDir, &a.StocDir, &a.BolDir, &a.MacdDir, &a.MaDir,
                               &a.TwoMaDir, &a.CciDir, &a.ForceDir, &a.TimeCheck})
        *code = 0;
    // With the levels at 0, a change or volume direction that came from the defaults file has no
    // effect, since Check_InnerAlerts tests those conditions only for a level other than 0.
    for (double* level : {&a.PriceLvl, &a.PriceLvl2, &a.ChgLvl, &a.VolLvl, &a.RsiLvl, &a.CciLvl, &a.StocLvl})
        *level = 0;
    // Must follow the last clearing, so that the box shows what is stored now. A period still at 0
    // appears as its default text.
    FillAlertsBox();
    QWidget* const controls[] = {AlertsEdit_PriceLvl1, AlertsEdit_PriceLvl2, AlertsEdit_ChgLvl, AlertsEdit_VolLvl,
                                 AlertsEdit_RsiLvl,    AlertsEdit_StocLvl,   AlertsEdit_CCILvl, AlertsCombo_Ma,
                                 AlertsCombo_2Ma,      AlertsCombo_Bol,      AlertsCombo_Macd,  AlertsCombo_Force,
                                 AlertsCombo_Rezef,    AlertsCombo_VWap,     AlertsCombo_CCI,   AlertsCombo_Time};
    // No test runs in this method, so the colours of the old alerts have to be removed here.
    for (QWidget* w : controls) Paint(w, kAlertWhite);
    AlertLevelsChanged = 1;
    if (const Status saved = Save_PersonalGraph(*this, Security, ConfigLetter, "", SuperKvtBut->Down()); !saved)
        ShowMessage(saved.error());
    DrawTechToolsAndGraph();
}

// The item's mark is the state and the box follows it. Check_InnerAlerts also sets the mark when
// it opens the box, so the next click closes a box that an alert has opened.
void TGraphForm::PU_AlertsBoxClick() {
    PU_AlertsBox->setChecked(!PU_AlertsBox->isChecked());
    if (PU_AlertsBox->isChecked()) {
        AlertsBox->show();
        AlertsBox->raise();
    } else {
        AlertsBox->hide();
    }
}

void TGraphForm::AlertsDrawLineButClick() {
    // The lines are filed under the chart's current bar period and configuration letter, as
    // AlertFromLine also does when it reads a line back.
    const char period = PeriodLetterOfChart();
    const std::tuple<QLineEdit*, QComboBox*, double> prices[] = {{AlertsEdit_PriceLvl1, AlertsCombo_Price1, Alerts.PriceLvl},
                                                                 {AlertsEdit_PriceLvl2, AlertsCombo_Price2, Alerts.PriceLvl2}};
    for (const auto& [edit, list, stored] : prices) {
        // The text in the box counts, not the stored level, so a level can be drawn before it is
        // activated. The stored value serves only to restore an unreadable entry.
        if (edit->text().trimmed().isEmpty()) continue;
        // A level that names no number draws nothing: the box shows the stored level again.
        const std::optional<double> typed = ReadTypedNumber(Text(edit));
        if (!typed) {
            // The message quotes the rejected text, so it must be built before the edit is
            // overwritten. The loop then goes on, and a bad first level does not stop the second.
            ShowMessage(NotANumberKeptText(Text(edit)));
            edit->setText(LevelText(stored));
            continue;
        }
        // The same price is passed for both ends, which gives a level line.
        const double level = *typed;
        const TColor colour = list->currentIndex() == 0 ? clGreen : clRed;
        // A level already stored at the same price is refused by the tool file.
        AppendTool(0, 0, colour, 0, 0, level, level, 0, "", "DASH", Security, 0, 0, period,
                   static_cast<char>(ConfigLetter), 0);
    }
    ReDrawGraph();
}

void TGraphForm::AlertsGoToWebClick() {
    const std::string url =
        AlertPageUrl(PlatformIni.SecureSiteUrl, SiteUserName.get(), SitePassword.get(), Security.Number);
    // The full address is built from the user name and password, so only its masked form may be
    // written to the log. Keep this when changing the line.
    WriteGraphLog("Alert page: " + MaskedAlertPageUrl(url));
    if (ChartHooks.OpenInBrowser) ChartHooks.OpenInBrowser(url);
}

void TGraphForm::PU_AlertsWebClick() { AlertsGoToWebClick(); }

// Puts the price of the line that was hit into the box: up fills the first level with the
// direction above, down the second with below. Nothing enters Alerts until the user activates the
// box.
void TGraphForm::AlertFromLine(bool up) {
    if (!Graph) return;
    ChartToolRecord line{};
    // The stored tool is looked up by the hit index, security, period and configuration. If none
    // is found, the box and the selected tool stay as they were.
    if (!ReadToolAt(Hit.Index, Security, PeriodLetterOfChart(), static_cast<char>(ConfigLetter), line)) return;
    SelectedTool = line;
    QLineEdit* edit = up ? AlertsEdit_PriceLvl1 : AlertsEdit_PriceLvl2;
    (up ? AlertsCombo_Price1 : AlertsCombo_Price2)->setCurrentIndex(up ? 0 : 1);
    edit->setText(QString::fromStdString(FormatAlertLinePrice(line.Price1, Graph->LastClose())));
    PU_AlertsBox->setChecked(true);
    // Besides showing the result, this protects it: while the box is open, Check_InnerAlerts does
    // not refill it, so the price just entered is not replaced by the stored level.
    AlertsBox->show();
    AlertsBox->raise();
    // Answering no ends here with the box filled and open; the question concerns only the web
    // page.
    if (!AskYesNo("האם להגדיר את ההתראה גם באתר Velcarta ?")) return;
    // The page gets the line's own price, not the text that was formatted against the last close
    // for the edit.
    const std::string extra = std::string(up ? "&breakup=" : "&breakdown=") + FloatToStr(line.Price1);
    const std::string url =
        AlertPageUrl(PlatformIni.ScannerSiteUrl, SiteUserName.get(), SitePassword.get(), Security.Number, extra);
    WriteGraphLog("Alert page: " + MaskedAlertPageUrl(url));
    if (ChartHooks.OpenInBrowser) ChartHooks.OpenInBrowser(url);
}

void TGraphForm::PUL_AlertUpClick() { AlertFromLine(true); }
void TGraphForm::PUL_AlertDownClick() { AlertFromLine(false); }

}  // namespace kvt
