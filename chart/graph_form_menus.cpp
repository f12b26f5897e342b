// The chart window's pop-up menus and the texts of its English mode.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <string>
#include <vector>

#include "chart/graph_form.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {

using ActionMember = QAction* TGraphForm::*;
using MenuMember = QMenu* TGraphForm::*;

// One item of a pop-up menu: its component, its caption from the form and its
// English caption (nullptr: the English mode keeps the form's caption).
struct ItemSpec {
    // The field of the form that holds the action. BuildMenus writes the new action through this
    // pointer and ApplyEnglishTexts reads it back through the same one, so a new row needs a
    // QAction* field of its own in TGraphForm.
    ActionMember member;
    // Becomes the action's object name, under which findChild can look it up. Nothing ties it to
    // the member, so the two have to be kept alike by hand.
    const char* name;
    // UTF-8 text, decoded with fromUtf8 like the English one. In both, a lone & would be taken by
    // Qt as the mark of a shortcut key, so a visible one is written &&.
    const char* hebrew;
    const char* english;
    // True gives the item a tick that Qt flips on each click before triggered goes out. AddItem
    // joins the items to no exclusive group, so ticking one chart type or interval does not by
    // itself untick the others.
    bool checkable;
};

// A submenu of the main pop-up with its items. The rows and items appear on the screen in the
// order they are written.
struct SubmenuSpec {
    MenuMember member;
    const char* name;
    const char* hebrew;
    const char* english;
    // May be empty, as for Pu_ConfigGraph, whose entries BuildMenus adds in a loop. Because a
    // vector allocates, the table is filled while the program starts, so no static initialiser in
    // another file may build a form.
    std::vector<ItemSpec> items;
};

// BuildMenus and ApplyEnglishTexts both walk this table, so a row added here is created by the one
// and translated by the other. What a click does is connected elsewhere. Under Pu_DrawTools go by
// the captions: Pu_VerLine is the horizontal line and Pu_HorLine the vertical one, and
// ConnectMouseTools pairs them with their commands.
const SubmenuSpec kSubmenus[] = {
    {&TGraphForm::Pu_Time,
     "Pu_Time",
     "טווחי זמן",
     "Time range",
     {{&TGraphForm::PU_Day, "PU_Day", "יום אחרון", "Last Day", false},
      {&TGraphForm::PU_Week, "PU_Week", "שבוע", "Last Week", false},
      {&TGraphForm::PU_2Weeks, "PU_2Weeks", "שבועיים", "Last Fortnight", false},
      {&TGraphForm::PU_Month, "PU_Month", "חודש", "Last Month", false},
      {&TGraphForm::PU_3Months, "PU_3Months", "שלושה חודשים", "Last 3 Months", false},
      {&TGraphForm::PU_6Months, "PU_6Months", "חצי שנה", "Last 6 Months", false},
      {&TGraphForm::PU_Year, "PU_Year", "שנה", "Last Year", false},
      {&TGraphForm::PU_2Years, "PU_2Years", "שנתיים", "Last 2 Years", false},
      {&TGraphForm::PU_3Years, "PU_3Years", "שלוש שנים", "Last 3 Years", false},
      {&TGraphForm::PU_5Years, "PU_5Years", "חמש שנים", "Last 5 Years", false},
      {&TGraphForm::PU_10Years, "PU_10Years", "עשר שנים", "Last 10 Years", false},
      {&TGraphForm::PU_MaxTime, "PU_MaxTime", "מקסימום זמן", "Maximum Time", false}}},
    {&TGraphForm::Pu_GraphType,
     "Pu_GraphType",
     "סוג הגרף",
     "Chart type",
     {{&TGraphForm::PU_Bars, "PU_Bars", "עמודות", "Bar Chart", true},
      {&TGraphForm::PU_Line, "PU_Line", "שערי סגירה", "Line Chart", true},
      {&TGraphForm::PU_Candles, "PU_Candles", "נרות יפניים", "Candles Sticks", true},
      {&TGraphForm::PU_Candles4, "PU_Candles4", "נרות 4 מצבים", "Four-State Candles", true},
      {&TGraphForm::PU_Pf, "PU_Pf", "Figure&&Point", "Point&&Figure", false}}},
    {&TGraphForm::Pu_ScaleType,
     "Pu_ScaleType",
     "סקאלה",
     "Scale type",
     {{&TGraphForm::PU_RegScale, "PU_RegScale", "רגילה", "Regular scale", true},
      {&TGraphForm::PU_LogScale, "PU_LogScale", "לוגריתמית", "Logarithmic scale", true},
      {&TGraphForm::PU_PercScale, "PU_PercScale", "אחוזים", "Percentage scale", true},
      {&TGraphForm::Pu_RightScale, "Pu_RightScale", "סקלה מימין", "Right scale", true},
      {&TGraphForm::Pu_LeftScale, "Pu_LeftScale", "סקלה משמאל", "Left scale", true}}},
    {&TGraphForm::Pu_DataType,
     "Pu_DataType",
     "סוג נתונים",
     "Data type",
     {{&TGraphForm::PU_Nominal, "PU_Nominal", "נומינלי (רגיל)", "Nominal (Regular)", true},
      {&TGraphForm::PU_Dollar, "PU_Dollar", "דולרי", "Dollar", true},
      {&TGraphForm::PU_Inf, "PU_Inf", "מתואם מדד", "Inflation correlated", true},
      {&TGraphForm::PU_Teum_Code, "PU_Teum_Code", "מתואם לנייר ספציפי", "Relative to a Security", true},
      {&TGraphForm::PU_Yields, "PU_Yields", "גרף תשואות", "Yields Chart", true},
      {&TGraphForm::PU_DivSplit, "PU_DivSplit", "תיאום דיווידנד/ספליט", "Adjusted for dividends&&splits", true},
      {&TGraphForm::PU_ShowDivSplit, "PU_ShowDivSplit", "הצגת דיווידנד/ספליט", "Show adjustment", true}}},
    {&TGraphForm::Pu_DataInterval,
     "Pu_DataInterval",
     "יומי/שבועי/חודשי",
     "Interval",
     {{&TGraphForm::PU_Daily, "PU_Daily", "יומי", "Daily", true},
      {&TGraphForm::PU_Weekly, "PU_Weekly", "שבועי", "Weekly", true},
      {&TGraphForm::PU_Monthly, "PU_Monthly", "חודשי", "Monthly", true},
      {&TGraphForm::PU_Quaterly, "PU_Quaterly", "רבעוני", "Quaterly", true},
      {&TGraphForm::PU_Yearly, "PU_Yearly", "שנתי", "Yearly", true},
      {&TGraphForm::PU_1Min, "PU_1Min", "דקה", "1 Min", true},
      {&TGraphForm::PU_5Min, "PU_5Min", "5 דקות", "5 Min", true},
      {&TGraphForm::PU_10Min, "PU_10Min", "10 דקות", "10 Min", true},
      {&TGraphForm::PU_15Min, "PU_15Min", "15 דקות", "15 Min", true},
      {&TGraphForm::PU_30Min, "PU_30Min", "30 דקות", "30 Min", true},
      {&TGraphForm::PU_60Min, "PU_60Min", "60 דקות", "60 Min", true},
      {&TGraphForm::PU_120Min, "PU_120Min", "120 דקות", "120 Min", true},
      {&TGraphForm::PU_240Min, "PU_240Min", "240 דקות", "240 Min", true},
      {&TGraphForm::PU_480Min, "PU_480Min", "480 דקות", "480 Min", true}}},
    {&TGraphForm::Pu_ConfigGraph, "Pu_ConfigGraph", "תצורת גרף מקומית", "Local chart configuration", {}},
    {&TGraphForm::Pu_Erases,
     "Pu_Erases",
     "מחיקות",
     "Erasures",
     {{&TGraphForm::Pu_DelAll, "Pu_DelAll", "מחיקה כללית", "Clear All", false},
      {&TGraphForm::PU_DelLines, "PU_DelLines", "מחיקת קווי מגמה", "Delete lines&&labels", false},
      {&TGraphForm::PU_DelLevels, "PU_DelLevels", "מחיקת קווים אופקיים", "Delete support levels", false},
      {&TGraphForm::PU_DelVerticals, "PU_DelVerticals", "מחיקת קווים מאונכים", "Delete vertical lines", false},
      {&TGraphForm::PU_DelTools, "PU_DelTools", "מחיקת כלים טכניים", "Delete technical tools", false},
      {&TGraphForm::PU_DelGan, "PU_DelGan", "מחיקת כלי גאן", "Delete Gan tools", false},
      {&TGraphForm::PU_DelFibo, "PU_DelFibo", "מחיקת כלי פיבונאצ'י", "Delete Fib tools", false},
      {&TGraphForm::PU_DelCycles, "PU_DelCycles", "מחיקת מד מחזוריות", "Delete Cycles Meter", false},
      {&TGraphForm::PU_DelLevelsLVL, "PU_DelLevelsLVL", "מחיקת קווי רמות LVL ", "Support Resistance", false},
      {&TGraphForm::PU_DelPerc, "PU_DelPerc", "מחיקת סרגלי אחוזים", "Delete Percent Roller", false},
      {&TGraphForm::PU_DelText, "PU_DelText", "מחיקת תיבות טקסט", "Delete Text Box", false},
      {&TGraphForm::PU_DelTextLabels, "PU_DelTextLabels", "מחיקת תוויות טקסט", "Delete Text Labels", false},
      {&TGraphForm::PU_DelArrows, "PU_DelArrows", "מחיקת חצים לקנייה ומכירה", "Delete Buy/Sell Arrows", false},
      {&TGraphForm::PU_DelFibFan, "PU_DelFibFan", "מחיקת מניפות פיבונאצ'י", "Delete Fib Fan", false},
      {&TGraphForm::PU_DelFibDays, "PU_DelFibDays", "מחיקת ימי פיבונאצי", "Delete Fib Days", false}}},
    {&TGraphForm::Pu_More,
     "Pu_More",
     "שונות",
     "Others",
     {{&TGraphForm::PU_Vols, "PU_Vols", "מחזורי מסחר", "Volumes", true},
      {&TGraphForm::PU_Grids, "PU_Grids", "קווי רשת", "Grid lines", true},
      {&TGraphForm::Pu_AutoExport, "Pu_AutoExport", "ייצוא אוטומטי בכל עדכון", "Auto Export on Every Update", true},
      {&TGraphForm::PU_Inday_CancelLastVolume, "PU_Inday_CancelLastVolume", "ביטול מחזורים חריגים", "Cancel Abnormal Volumes", true},
      {&TGraphForm::PU_LineAutoExt, "PU_LineAutoExt", "הארכת קווים אוטומטית", "Auto Line Extension", true},
      {&TGraphForm::Pu_LoadAgain, "Pu_LoadAgain", "טען נתונים מהאתר", "Reload Data from the Site", false},
      {&TGraphForm::Pu_SaveGif, "Pu_SaveGif", "שמור לקובץ", "Save as GIF", false},
      {&TGraphForm::Pu_SaveClipboard, "Pu_SaveClipboard", "שמור לזיכרון", "Save to Clipboard", false},
      {&TGraphForm::Pu_Export, "Pu_Export", "ייצוא נתונים", "Export Data", false},
      {&TGraphForm::Pu_Print, "Pu_Print", "הדפסת גרף", "Print Chart", false},
      {&TGraphForm::Pu_MakeDefaultINI, "Pu_MakeDefaultINI", "יצירת תצורה ראשית", "Create main configuration", false},
      {&TGraphForm::PU_BotPas, "PU_BotPas", "פס תחתון", "Bottom strip", true}}},
    {&TGraphForm::Pu_DrawTools,
     "Pu_DrawTools",
     "כלי שרטוט",
     "Drawing Tools",
     {{&TGraphForm::Pu_DrawLine, "Pu_DrawLine", "קו רגיל", "Regular line", false},
      {&TGraphForm::Pu_VerLine, "Pu_VerLine", "קו אופקי", "Horizontal line", false},
      {&TGraphForm::Pu_HorLine, "Pu_HorLine", "קו אנכי", "Vertical line", false},
      {&TGraphForm::Pu_PercLine, "Pu_PercLine", "מד ביצועים", "Performance Meter", false},
      {&TGraphForm::Pu_FibRol, "Pu_FibRol", "סרגל פיבונאצ'י", "Fibonacci Roller", false}}},
    {&TGraphForm::Pu_FInance,
     "Pu_FInance",
     "נתונים פיננסיים",
     "Financial data",
     {{&TGraphForm::Pu_FData, "Pu_FData", "נתונים נוספים", "Additional info", false},
      {&TGraphForm::Pu_StockTest, "Pu_StockTest", "בדיקה לפני קניה", "Check Before Buying", false},
      {&TGraphForm::Pu_Stat, "Pu_Stat", "תשואות וסטטיסטיקות", "Returns and Statistics", false},
      {&TGraphForm::Pu_BrenvikNews, "Pu_BrenvikNews", "חדשות Brenvik", "Brenvik! News", false},
      {&TGraphForm::Pu_Recom, "Pu_Recom", "המלצות אנליסטים", "Analysts' Recommendations", false},
      {&TGraphForm::PU_Profile, "PU_Profile", "פרופיל חברה וחדשות", "Company Profile", false},
      {&TGraphForm::Pu_Owners, "Pu_Owners", "בעלי עניין", "The Owners", false},
      {&TGraphForm::Pu_Reports, "Pu_Reports", "דו\"חות כספיים ושווי שוק", "Financial Reports", false},
      {&TGraphForm::Pu_Hist, "Pu_Hist", "נתונים היסטוריים", "Historical Data", false},
      {&TGraphForm::Pu_Yahoo, "Pu_Yahoo", "Yahoo! - מידע מניה", "Yahoo! Stock Info", false},
      {&TGraphForm::Pu_YahooFin, "Pu_YahooFin", "Yahoo! - אירועים ודו\"חות", "Yahoo! Stock events", false},
      {&TGraphForm::Pu_FundGeneral, "Pu_FundGeneral", "Brenvik עמוד נתוני הקרן", "Brenvik! Fund main page", false},
      {&TGraphForm::Pu_FundHoldings, "Pu_FundHoldings", "חדש!! הרכב אחזקות הקרן", "Brenvik! Fund holding page", false},
      {&TGraphForm::Pu_Brenvik, "Pu_Brenvik", "קישור ל-Brenvik!", "Link to Brenvik!", false}}},
    {&TGraphForm::Pu_Special,
     "Pu_Special",
     "הכלים המיוחדים!",
     "Special Tools",
     {{&TGraphForm::PU_VelcartaTrend, "PU_VelcartaTrend", "מדד עוצמת המגמה וחישוב פיבוט", "Trend Power Index", true},
      {&TGraphForm::PU_JCS, "PU_JCS", "זיהוי תבניות יפניות", "Candles Patterns", true},
      {&TGraphForm::PU_LVLS, "PU_LVLS", "זיהוי רמות תמיכה והתנגדות", "Sup&&Res Levels", false},
      {&TGraphForm::PU_Rezef, "PU_Rezef", "זיהוי רצפים", "Streaks", true},
      {&TGraphForm::PU_Trend, "PU_Trend", "זיהוי נקודות קיצון", "Extreme Points", true},
      {&TGraphForm::PU_Darvas, "PU_Darvas", "זיהוי דשדושים", "Sideways Ranges", true},
      {&TGraphForm::PU_Beta, "PU_Beta", "בטא - מדד סיכון", "Beta", true},
      {&TGraphForm::PU_News, "PU_News", "חדשות והודעות בורסה", "News", true},
      {&TGraphForm::Pu_Arms, "Pu_Arms", "מדד ארמס יחס עולות/יורדות", "Arms Index", true},
      {&TGraphForm::PU_Sell4, "PU_Sell4", "סימני מכירה", "Sell Signs", false},
      {&TGraphForm::PU_FibPanel, "PU_FibPanel", "מחשבון פיבונאצ'י", "Fibonacci Calculator", true},
      {&TGraphForm::PU_ChangePanel, "PU_ChangePanel", "סרגל שינויים", "Changes Ruler", true}}},
};

// These stand straight in the main pop-up, below the submenus, because BuildMenus adds them after
// its loop over kSubmenus.
const ItemSpec kTopItems[] = {
    {&TGraphForm::Pu_AddToWList, "Pu_AddToWList", "הוספה לרשימת מעקב", "Add chart to follow-up list", false},
    {&TGraphForm::Pu_AddToAlerts, "Pu_AddToAlerts", "הוספה למערכת התראות", "Add chart to Alerts", false},
    {&TGraphForm::Pu_AddToPort, "Pu_AddToPort", "הוספה לתיק השקעות", "Add chart to Portfolio", false},
    {&TGraphForm::Pu_Report, "Pu_Report", "דו\"ח טכני", "Technical Report", false},
    {&TGraphForm::Pu_ChartOut, "Pu_ChartOut", "הוצאת הגרף למסך אחר", "Send chart to front", false},
};

// The menu of SignalsBut. Some captions repeat those of Pu_Special, as for SignalsMenu_Jcs and
// PU_JCS, but these are separate actions, each with its own tick.
const ItemSpec kSignalItems[] = {
    {&TGraphForm::SignalsMenu_Jcs, "SignalsMenu_Jcs", "זיהוי תבניות יפניות", "Candles Patterns", true},
    {&TGraphForm::SignalsMenu_Rezef, "SignalsMenu_Rezef", "רצפים", "Streaks", true},
    {&TGraphForm::SignalsMenu_Buy, "SignalsMenu_Buy", "קנייה - ארבעת האיתותים", "Buy - Four Signals", true},
    {&TGraphForm::SignalsMenu_Sell, "SignalsMenu_Sell", "מכירה בחסר - ארבעת האיתותים", "Short Sell - Four Signals", true},
    {&TGraphForm::SignalsMenu_BuyClose, "SignalsMenu_BuyClose", "קנייה - איתותי סגירה", "Buy - Closing Signals", true},
    {&TGraphForm::SignalsMenu_SellClose, "SignalsMenu_SellClose", "מכירה בחסר - איתותי סגירה", "Short Sell - Closing Signals", true},
    {&TGraphForm::SignalsMenu_MinMaxAreas, "SignalsMenu_MinMaxAreas", "אזורי תמיכה והתנגדות", "Support and Resistance Areas", true},
};

// The first part of the menu of IndayBut; the minute items follow in BuildMenus. TP_Daily and
// PU_Daily are two actions for one interval, so code that ticks one has to tick the other to keep
// both menus in step.
const ItemSpec kTimeItems[] = {
    {&TGraphForm::TP_Daily, "TP_Daily", "יומי", "Daily", true},
    {&TGraphForm::TP_Weekly, "TP_Weekly", "שבועי", "Weekly", true},
    {&TGraphForm::TP_Monthly, "TP_Monthly", "חודשי", "Monthly", true},
    {&TGraphForm::TP_Quaterly, "TP_Quaterly", "רבעוני", "Quaterly", true},
    {&TGraphForm::TP_Yearly, "TP_Yearly", "שנתי", "Yearly", true},
};

// Creates the action inside the menu, which owns it and deletes it with itself; the form only
// keeps the pointer. The name and the caption are copied into QStrings, so a caller may pass the
// c_str of a string that dies right after the call.
QAction* AddItem(QMenu* menu, const char* name, const char* caption, bool checkable) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    action->setCheckable(checkable);
    return action;
}

// The English texts of controls other than menu items.
struct ControlText {
    // The object name given to the control where it is created. A name that no control bears is
    // skipped without a message, so a renamed control would just keep its former text.
    const char* name;
    const char* text;
};
// The captions of the strip's buttons in the English mode.
const ControlText kEnglishCaptions[] = {
    {"SaveTzuraBut", "S"},         {"ClearAllBut", "Clear"},  {"RezefBut", "Streak"},
    {"SignalsBut", "Signals"},     {"SuperKvtBut", "Scanner"}, {"OscilatorScrollerStatus_But", "Scroll"},
    {"RR_But", "Risk/Reward"},     {"StockTestBut", "Check"},  {"Sell4But", "Sell"},
};
// ClearAllBut stands in both tables and so gets a caption and a hint. The doubled backslashes are
// C++ escapes: the hint of DWMBut reads Daily\Weekly\Monthly Chart.
const ControlText kEnglishHints[] = {
    {"FromDateScrollBar", "Change starting date"},
    {"FromDatePicker", "Change starting date"},
    {"UntilDatePicker", "Change ending date"},
    {"UntilDateScrollBar", "Change ending date"},
    {"PerformanceLabel", "Current chart performance"},
    {"PriceLabel", "Price label for the current mouse position"},
    {"CursorBut", "Show\\Hide red-pointer"},
    {"ClearAllBut", "Clear All"},
    {"DWMBut", "Daily\\Weekly\\Monthly Chart"},
    {"LBCBut", "Line\\Bars\\CandleSticks Chart"},
    {"Conf12345Edit", "Local Configuration 1-2-3-4-5"},
    {"Ma1CB", "Moving Average"},
};

// Takes the array by reference, so that N is deduced from it and the loop knows its end. The
// submenus keep their items in vectors, which this does not accept; ApplyEnglishTexts loops over
// those itself.
template <std::size_t N>
void ApplyEnglish(TGraphForm& form, const ItemSpec (&items)[N]) {
    for (const ItemSpec& item : items)
        if (item.english) (form.*item.member)->setText(QString::fromUtf8(item.english));
}

}  // namespace

// Creates the menus with their Hebrew captions and fills the form's action fields. It has to run
// before ApplyEnglishTexts, ConnectMouseTools and ShowRelatedItem, which use those fields without
// a test, and after SignalsBut and IndayBut exist. A second run would build a second set and leave
// the first one hanging on the form.
void TGraphForm::BuildMenus() {
    TheGraphPopUp = new QMenu(this);
    TheGraphPopUp->setObjectName("TheGraphPopUp");
    for (const SubmenuSpec& sub : kSubmenus) {
        QMenu* menu = TheGraphPopUp->addMenu(QString::fromUtf8(sub.hebrew));
        menu->setObjectName(sub.name);
        // A submenu's entry in its parent menu is a QAction apart from the QMenu. With the same
        // name on both, a search finds the one or the other by the type asked for.
        menu->menuAction()->setObjectName(sub.name);
        // Has to be set before the loop for the nine configurations below, which adds to
        // Pu_ConfigGraph.
        this->*sub.member = menu;
        for (const ItemSpec& item : sub.items)
            this->*item.member = AddItem(menu, item.name, item.hebrew, item.checkable);
    }
    // Counts from 1 so that index, object name and caption agree: i = 3 fills Pu_LineSet[3] with
    // Pu_LineSet3. Element 0 is not set here, so loops over the array have to start at 1.
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "Pu_LineSet" + std::to_string(i);
        const std::string caption = "תצורת גרף " + std::to_string(i);
        Pu_LineSet[static_cast<std::size_t>(i)] = AddItem(Pu_ConfigGraph, name.c_str(), caption.c_str(), true);
    }
    for (const ItemSpec& item : kTopItems)
        this->*item.member = AddItem(TheGraphPopUp, item.name, item.hebrew, item.checkable);

    SignalsMenu = new QMenu(this);
    SignalsMenu->setObjectName("SignalsMenu");
    for (const ItemSpec& item : kSignalItems)
        this->*item.member = AddItem(SignalsMenu, item.name, item.hebrew, item.checkable);
    SignalsBut->SetPopUpMenu(SignalsMenu);

    BuildLinesPopUp();

    TheTimePopup = new QMenu(this);
    TheTimePopup->setObjectName("TheTimePopup");
    for (const ItemSpec& item : kTimeItems)
        this->*item.member = AddItem(TheTimePopup, item.name, item.hebrew, item.checkable);
    // TP_Minutes[i] belongs to kIntradayMinuteItems[i], and ApplyEnglishTexts relies on the same
    // pairing. A value of 5 gives the name TP_5Min and the caption "5 דקות".
    for (std::size_t i = 0; i < kIntradayMinuteItems.size(); ++i) {
        const std::string name = "TP_" + std::to_string(kIntradayMinuteItems[i]) + "Min";
        const std::string caption = std::to_string(kIntradayMinuteItems[i]) + " דקות";
        TP_Minutes[i] = AddItem(TheTimePopup, name.c_str(), caption.c_str(), true);
    }
    IndayBut->SetPopUpMenu(TheTimePopup);

    // AddItem leaves checkable items unticked, and this one starts ticked. setChecked sends
    // toggled but not triggered, so a handler connected to triggered does not run here.
    PU_BotPas->setChecked(true);
}

// Overwrites the Hebrew texts in place; nothing here brings them back. Object names stay as they
// were, so searches by name work in both languages.
void TGraphForm::ApplyEnglishTexts() {
    for (const SubmenuSpec& sub : kSubmenus) {
        if (sub.english) (this->*sub.member)->setTitle(QString::fromUtf8(sub.english));
        for (const ItemSpec& item : sub.items)
            if (item.english) (this->*item.member)->setText(QString::fromUtf8(item.english));
    }
    // The interval submenu is first named "Interval", then renamed.
    Pu_DataInterval->setTitle(QStringLiteral("Time Interval"));
    for (int i = 1; i <= 9; ++i)
        Pu_LineSet[static_cast<std::size_t>(i)]->setText(QStringLiteral("Configuration %1").arg(i));
    ApplyEnglish(*this, kTopItems);
    ApplyEnglish(*this, kSignalItems);
    // These items come from no table in this file: their English text is read from the property
    // EnglishText. Where the property is missing, the QVariant is invalid and the item keeps its
    // text.
    for (QAction* item : LinesPopUp->actions())
        if (const QVariant english = item->property("EnglishText"); english.isValid()) item->setText(english.toString());
    ApplyEnglish(*this, kTimeItems);
    for (std::size_t i = 0; i < kIntradayMinuteItems.size(); ++i)
        TP_Minutes[i]->setText(QStringLiteral("%1 Min").arg(kIntradayMinuteItems[i]));
    PU_AlertsBox->setText(QStringLiteral("Alerts Box"));
    PU_AlertsWeb->setText(QStringLiteral("Alerts Settings on the Site"));
    // The search goes through all levels below the form and matches name and type together, so a
    // control of another class under the same name is passed over.
    for (const ControlText& caption : kEnglishCaptions)
        if (auto* button = findChild<TTransparentButton*>(caption.name)) {
            // First the caption, since the width below is measured from what Caption returns.
            button->SetCaption(QString::fromUtf8(caption.text));
            // A caption longer than the Hebrew one widens its button.
            const int needed = button->fontMetrics().horizontalAdvance(button->Caption()) + 6;
            // Only ever widens. A text of 40 pixels needs 46: a button 30 wide becomes 46, one 60
            // wide stays as it is.
            if (needed > button->width()) button->setFixedWidth(needed);
        }
    Ma1CB->setText(QStringLiteral("MA"));
    ToolsComboBox->setItemText(0, QStringLiteral("Tools"));
    PU_Beta->setToolTip(QStringLiteral("Beta indicator"));
    // Asks for any QWidget, since the names belong to controls of several classes. An action is
    // not a widget and can't be found this way, which is why PU_Beta gets its hint directly.
    for (const ControlText& hint : kEnglishHints)
        if (auto* widget = findChild<QWidget*>(hint.name)) widget->setToolTip(QString::fromUtf8(hint.text));
    KvtIndexBut->SetCaption(QStringLiteral("Power"));
}

// Names the security in the caption of PU_Teum_Code, for example "Relative to ABC"; an empty name
// brings back the plain caption. The plain texts repeat those in kSubmenus and have to change with
// them. ApplyEnglishTexts resets this caption, so the result of a call made before it is lost.
void TGraphForm::ShowRelatedItem(const std::string& related) {
    if (English())
        PU_Teum_Code->setText(related.empty() ? QStringLiteral("Relative to a Security")
                                              : QStringLiteral("Relative to ") + QString::fromStdString(related));
    else
        PU_Teum_Code->setText(QString::fromStdString(related.empty() ? "מתואם לנייר ספציפי" : "מתואם לנייר " + related));
}

}  // namespace kvt
