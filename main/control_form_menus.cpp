// The main window's menu bar and its pop-up menus, in their Hebrew texts. The
// English mode replaces the texts it names (control_form_english.cpp); every item
// carries its component name as its object name.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <string>

#include "main/control_form.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"

namespace kvt {
namespace {

// Builds the menu bar and the pop-up menus of the main window in one pass of BuildMenus, with
// small helpers that create an entry, name it and hang it on its menu. A click travels from the
// action's triggered signal through RunHandler to a method of TControlForm. The object names given
// here are the keys by which ApplyEnglishTexts later finds the entries, so the menus must be built
// first and a renamed entry must be renamed in that table too. Qt parents own the actions and
// menus, which is why many returned pointers are dropped; the entries kept in window members can
// be reached later without a search.
QAction* Item(QWidget* menu, const char* name, const char* caption, std::function<void()> fn,
              const char* hint = nullptr) {
    // The parent only owns the action and does not show it; the addAction call at the end puts it
    // on the menu.
    auto* action = new QAction(Q(caption), menu);
    action->setObjectName(name);
    // Optional: without a hint no status tip is set, and Qt falls back to the caption for the tool
    // tip.
    if (hint) {
        action->setStatusTip(Q(hint));
        action->setToolTip(Q(hint));
    }
    // Every item runs its handler through the one wrapper: a failure shows its
    // message and the program goes on.
    if (fn) QObject::connect(action, &QAction::triggered, menu, [fn = std::move(fn)] { RunHandler(fn); });
    // Entries appear in the order of these calls, so the order of the lines in BuildMenus is the
    // order on screen.
    menu->addAction(action);
    return action;
}

// Makes an entry with a tick whose value is left to the handler. The handler must call setChecked
// itself, or the tick never moves. Unlike Item, this does not test fn, so a callable handler has
// to be passed.
QAction* CheckItem(QWidget* menu, const char* name, const char* caption, bool checked, std::function<void()> fn) {
    // The null handler keeps Item from connecting anything; otherwise the handler would run twice
    // for each click.
    QAction* action = Item(menu, name, caption, nullptr);
    action->setCheckable(true);
    action->setChecked(checked);
    // The handler flips the tick itself, so that one place decides the tick.
    QObject::connect(action, &QAction::triggered, menu, [action, fn = std::move(fn)] {
        // Qt has already flipped the tick of a checkable action when triggered arrives, so this
        // flips it back before the handler runs. With a ticked entry, the click makes it false,
        // this line makes it true again, and the handler sees the state from before the click. If
        // the handler fails early, the tick still shows the old state. setChecked does not emit
        // triggered, so there is no loop, but it does emit toggled, which a listener would
        // therefore get for both flips.
        action->setChecked(!action->isChecked());
        RunHandler(fn);
    });
    return action;
}

// Adds a submenu and gives the bare name to its menu action, the entry that carries the title,
// while the QMenu itself gets the name with "Menu" added. For "M_Tools_Gan" the menu is
// "M_Tools_GanMenu", so the two objects stay distinct in a search by name, and the English caption
// lands on the title.
QMenu* Sub(QMenu* parent, const char* name, const char* caption) {
    QMenu* menu = parent->addMenu(Q(caption));
    menu->setObjectName(std::string(name).append("Menu").c_str());
    menu->menuAction()->setObjectName(name);
    return menu;
}

// The same naming as Sub for a menu directly on the bar. QMenuBar and QMenu each have their own
// addMenu with no common base for it, hence the second helper.
QMenu* Top(QMenuBar* bar, const char* name, const char* caption) {
    QMenu* menu = bar->addMenu(Q(caption));
    menu->setObjectName(std::string(name).append("Menu").c_str());
    menu->menuAction()->setObjectName(name);
    return menu;
}

// Makes a menu that hangs on no bar and has no title, so the QMenu itself carries the bare name.
// Having the window as owner keeps it alive between showings and lets a search from the window
// find its items.
QMenu* Popup(QWidget* owner, const char* name) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(name);
    return menu;
}

}  // namespace

// Meant to run once: menuBar() returns the same bar on a second call, so all the menus would be
// added again after the first set and the members would point to the new entries.
void TControlForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    using F = TControlForm;
    // Turns a method without arguments into a handler for Item. The inner lambda copies both this
    // and the method pointer, so it stays valid after BuildMenus returns and this local helper is
    // gone.
    auto call = [this](void (F::*m)()) { return [this, m] { (this->*m)(); }; };

    // ---- Charts ----
    QMenu* file = Top(bar, "M_File_Open", "גרפים");
    M_OpenGraph = Item(file, "M_OpenGraph", "פתח גרף", call(&F::M_OpenGraphClick));
    file->addSeparator();
    M_PrintGraph = Item(file, "M_PrintGraph", "הדפס גרף", call(&F::M_PrintGraphClick));
    M_CopyGraph = Item(file, "M_CopyGraph", "שמור לזיכרון", call(&F::M_CopyGraphClick));
    M_SaveGraph = Item(file, "M_SaveGraph", "שמור לקובץ", call(&F::M_SaveGraphClick));
    M_ExportGraph = Item(file, "M_ExportGraph", "ייצוא נתונים", call(&F::M_ExportGraphClick));
    file->addSeparator();
    M_File_Import = Item(file, "M_File_Import", "יבוא נתונים", call(&F::M_File_ImportClick));
    file->addSeparator();
    Item(file, "ExitVelcarta", "יציאה", call(&F::ExitVelcartaClick));

    // Placed on the bar itself, so it has no drop-down and a click runs its handler at once. Item
    // takes any QWidget as its menu so that it can serve the bar as well.
    M_File_Update = Item(bar, "M_File_Update", "נתונים", call(&F::M_File_UpdateClick));

    // ---- The program's other windows ----
    QMenu* more = Top(bar, "M_More", "מסכים");
    // Shares its handler with the bar entry Pu_Portfolio below. The two are separate actions with
    // names of their own, and each needs its own row in the English table.
    Item(more, "M_More_Wlist", "מסך תיק אישי", call(&F::M_More_WlistClick));
    Item(more, "M_More_Arbi", "רשימות מיוחדות, אופציות וארביטראז'", call(&F::M_More_ArbiClick));
    more->addSeparator();
    Item(more, "M_More_SuperKvt", "הסורק - אירועים ואיתותים", call(&F::M_More_SuperKvtClick));
    Item(more, "M_More_SuperKvtInday", "סורק תוך יומי", call(&F::M_More_SuperKvtIndayClick));
    more->addSeparator();
    Item(more, "M_More_Relative", "ניתוח יחסי", call(&F::M_More_RelativeClick));
    Item(more, "M_More_Returns", "השוואת תשואות", call(&F::M_More_ReturnsClick));
    Item(more, "M_More_Funds", "השוואת קרנות", call(&F::M_More_FundsClick));
    more->addSeparator();
    Item(more, "M_More_Maof", "מערכת מעו\"ף", call(&F::M_More_MaofClick));

    // Shortcuts on the bar to windows that the menu above also lists. The first two run the very
    // handlers of their menu entries, so a change to those handlers affects both places.
    Item(bar, "Pu_Portfolio", "תיק אישי", call(&F::M_More_WlistClick));
    Item(bar, "Pu_Sorek", "הסורק", call(&F::M_More_SuperKvtClick));
    // Unlike its two neighbours, this one has a handler of its own, apart from
    // M_More_SuperKvtIndayClick; a change meant for both entries has to reach both methods.
    Item(bar, "Pu_SorekInd", "סורק תוך יומי", call(&F::Pu_SorekIndClick));

    // ---- Tools ----
    QMenu* tools = Top(bar, "M_Tools", "כלים");
    QMenu* tech = Sub(tools, "M_Tools_Tech", "ניתוח טכני");
    QMenu* ma = Sub(tech, "M_Tools_MA", "ממוצעים נעים");
    Item(ma, "M_Tools_Ma1", "ממוצע נע 1", call(&F::M_Tools_Ma1Click));
    Item(ma, "M_Tools_Ma2", "ממוצע נע 2", call(&F::M_Tools_Ma2Click));
    Item(ma, "M_Tools_Ma3", "ממוצע נע 3", call(&F::M_Tools_Ma3Click));
    Item(ma, "M_Tools_Ema", "ממוצע נע אקספוננציאלי", call(&F::M_Tools_EmaClick));
    Item(ma, "M_Tools_MaonMa", "ממוצע נע על ממוצע נע", call(&F::M_Tools_MaonMaClick));
    Item(ma, "M_Tools_LeadMa", "ממוצע נע מוסט/מקודם", call(&F::M_Tools_LeadMaClick));
    Item(ma, "M_Tools_MaStd", "ממוצע נע + סטיית תקן", call(&F::M_Tools_MaStdClick));
    Item(ma, "M_Tools_HighLowMa", "ממוצע נע גבוה-נמוך-סגירה", call(&F::M_Tools_HighLowMaClick));
    Item(ma, "M_Tools_MaBands", "רצועת ממוצעים - גבוה/נמוך", call(&F::M_Tools_MaBandsClick));
    QMenu* osci = Sub(tech, "M_Tools_Osci", "מתנדי מומנטום");
    Item(osci, "M_Tools_Rsi", "RSI - מתנד העוצמה היחסית", call(&F::M_Tools_RsiClick));
    // The English table has no row for this name, and its caption reads the same in both
    // languages.
    Item(osci, "M_Tools_SRsi", "Smoothed RSI", call(&F::M_Tools_SRsiClick));
    Item(osci, "M_Tools_Stoc", "סטוקסטיקס רגיל", call(&F::M_Tools_StocClick));
    Item(osci, "M_Tools_SStoc", "סטוקסטיקס איטי", call(&F::M_Tools_SStocClick));
    Item(osci, "M_Tools_macd", "MACD - מתנד החפיפה/סטייה", call(&F::M_Tools_macdClick));
    Item(osci, "M_Tools_HMacd", "MACD - היסטוגרמה", call(&F::M_Tools_HMacdClick));
    Item(osci, "M_Tools_Roc", "ROC - מתנד התאוצה", call(&F::M_Tools_RocClick));
    QMenu* vol = Sub(tech, "M_Tools_Vol", "מתנדי מחזור");
    Item(vol, "M_Tools_Obv", "OBV", call(&F::M_Tools_ObvClick));
    Item(vol, "M_Tools_Force", "מתנד FORCE", call(&F::M_Tools_ForceClick));
    QMenu* others = Sub(tech, "M_Tools_More", "נוספים");
    Item(others, "M_Tools_Bol", "רצועות בולינגר", call(&F::M_Tools_BolClick));
    Item(others, "M_Tools_Dmi", "DMI - מדד התנועה הכיוונית", call(&F::M_Tools_DmiClick));
    Item(others, "M_Tools_Elder", "קרני ELDER", call(&F::M_Tools_ElderClick));
    Item(others, "M_Tools_CCI", "CCI", call(&F::M_Tools_CCIClick));
    tech->addSeparator();
    Item(tech, "M_Tools_Clear", "ניקוי גרף מכלים", call(&F::M_Tools_ClearClick));

    QMenu* draw = Sub(tools, "M_Tools_Draw", "שרטוט וציור");
    Item(draw, "M_Tools_Draw_Zoom", "זכוכית מגדלת", call(&F::M_Tools_Draw_ZoomClick));
    Item(draw, "M_Tools_Draw_RegLine", "קו רגיל", call(&F::M_Tools_Draw_RegLineClick));
    // The caption under the name VertLine says horizontal line, and the next one, under HoriLine,
    // says vertical line. The English table pairs them the same way, so go by the caption when
    // looking for what the user sees.
    Item(draw, "M_Tools_Draw_VertLine", "קו אופקי", call(&F::M_Tools_Draw_VertLineClick));
    Item(draw, "M_Tools_Draw_HoriLine", "קו אנכי", call(&F::M_Tools_Draw_HoriLineClick));
    Item(draw, "M_Tools_Draw_TextLabel", "תווית טקסט", call(&F::M_Tools_Draw_TextLabelClick));
    Item(draw, "M_Tools_Draw_TextBox", "תיבת טקסט", call(&F::M_Tools_Draw_TextBoxClick));
    Item(draw, "M_Tools_Draw_FibBut", "סרגל פיבונאצ'י", call(&F::M_Tools_Draw_FibButClick));
    Item(draw, "M_Tools_Draw_FibFan", "מניפת פיבונאצ'י", call(&F::M_Tools_Draw_FibFanClick));
    Item(draw, "M_Tools_Draw_Percent", "סרגל האחוזים", call(&F::M_Tools_Draw_PercentClick));
    Item(draw, "M_Tools_Draw_Cycles", "מד מחזוריות", call(&F::M_Tools_Draw_CyclesClick));
    Item(draw, "M_Tools_Draw_Cross", "צלב", call(&F::M_Tools_Draw_CrossClick));
    Item(draw, "M_Tools_Draw_Pencil", "עיפרון", call(&F::M_Tools_Draw_PencilClick));
    draw->addSeparator();
    // Runs TB_ColorsClick, not a handler named after the entry as the other drawing entries do.
    Item(draw, "M_Tools_Draw_Color", "שינוי צבע לשרטוט", call(&F::TB_ColorsClick));

    // The Gann items, on the menu and on the pop-up of the toolbar button.
    struct GannItem {
        // Object name of the copy in the tools menu.
        const char* menuName;
        // Object name of the copy in the pop-up. It differs from the menu name, so each copy is
        // looked up through its own row in the English table.
        const char* popupName;
        const char* caption;
        // One method serves both copies, so they cannot drift apart in what they do.
        void (F::*handler)();
    };
    // Each row yields two entries. The second one makes "M_Tools_Gan_G2" in the menu and "Gan2" in
    // the pop-up, both running M_Tools_Gan_G2Click. A new row here therefore calls for two new
    // rows in the English captions.
    static const GannItem gannItems[] = {
        {"M_Tools_Gan_G1", "Gan1", "ריבוע גאן סימטרי", &F::M_Tools_Gan_G1Click},
        {"M_Tools_Gan_G2", "Gan2", "רשת שמונה על שמונה", &F::M_Tools_Gan_G2Click},
        {"M_Tools_Gan_G3", "Gan3", "תרשים ספיראלי", &F::M_Tools_Gan_G3Click},
        {"M_Tools_Gan_G4", "Gan4", "ריבוע של הנמוך", &F::M_Tools_Gan_G4Click},
        {"M_Tools_Gan_G5", "Gan5", "ריבוע של הגבוה", &F::M_Tools_Gan_G5Click},
        {"M_Tools_Gan_G6", "Gan6", "זוויות גאן - ירידה", &F::M_Tools_Gan_G6Click},
        {"M_Tools_Gan_G7", "Gan7", "זוויות גאן - עלייה", &F::M_Tools_Gan_G7Click},
        {"M_Tools_Gan_G8", "Gan8", "מדידת מרווחי זמן", &F::M_Tools_Gan_G8Click},
        {"M_Tools_Gan_G9", "Gan9", "חישוב יום עתידי", &F::M_Tools_Gan_G9Click},
        {"M_Tools_Gan_G10", "Gan10", "חישוב מרווח עתידי", &F::M_Tools_Gan_G10Click},
    };
    QMenu* gan = Sub(tools, "M_Tools_Gan", "כלי גאן");
    // Created before the loop, because the loop fills the menu and the pop-up together.
    Gan_PopUp = Popup(this, "Gan_PopUp");
    for (const GannItem& g : gannItems) {
        Item(gan, g.menuName, g.caption, call(g.handler));
        Item(Gan_PopUp, g.popupName, g.caption, call(g.handler));
    }
    // This and the next two entries exist in the pop-up alone, so they stand outside the shared
    // table and follow its ten rows.
    Item(Gan_PopUp, "Gan11", "חישוב ימי פיבונאצי מסחר", call(&F::Gan11Click));
    Item(Gan_PopUp, "Gan12", "חישוב ימי פיבונאצי קלנדרי", call(&F::Gan12Click));
    // Runs TB_GridClick, not a handler named after the entry.
    Item(Gan_PopUp, "Gan13", "רשת קווים אלכסונית", call(&F::TB_GridClick));
    tools->addSeparator();
    Item(tools, "M_Tools_Report", "דו\"ח טכני", call(&F::M_Tools_ReportClick));

    // ---- View ----
    QMenu* view = Top(bar, "M_View", "תצוגה");
    // The starting tick is a plain constant, not read from the toolbar or the settings. The
    // pointer is kept so that the tick can be set later, which a click does not do by itself in
    // CheckItem.
    M_View_MainToolBar = CheckItem(view, "M_View_MainToolBar", "סרגל כלים ראשי עליון", true,
                                   call(&F::M_View_MainToolBarClick));
    M_View_SubToolBar = CheckItem(view, "M_View_SubToolBar", "סרגל כלים ראשי תחתון", true,
                                  call(&F::M_View_SubToolBarClick));
    M_View_DrawToolBar = CheckItem(view, "M_View_DrawToolBar", "סרגל כלי שרטוט וציור", true,
                                   call(&F::M_View_DrawToolBarClick));
    // The palette command sets this tick itself.
    M_View_TechToolBar = CheckItem(view, "M_View_TechToolBar", "סרגל כלי ניתוח טכני", true,
                                   call(&F::M_View_TechToolBarClick));
    M_View_PasMadadim = CheckItem(view, "M_View_PasMadadim", "פס מדדים", true, call(&F::M_View_PasMadadimClick));
    // A plain entry among the ticked ones: it shows no state.
    Item(view, "N5", "צמצום סרגל ימני", call(&F::N5Click));
    view->addSeparator();
    Item(view, "M_View_RealTimeForm", "חלונית מידע בזמן אמת", call(&F::M_View_RealTimeFormClick));

    // ---- Options ----
    QMenu* defs = Top(bar, "M_Defs", "הגדרות");
    Item(defs, "M_Defs_Tools", "כלים טכניים", call(&F::M_Defs_ToolsClick));
    Item(defs, "M_Defs_Graph", "הגדרות הגרף", call(&F::M_Defs_GraphClick));
    Item(defs, "M_Defs_Update", "עדכון נתונים", call(&F::M_Defs_UpdateClick));
    M_Defs_RealTime = Item(defs, "M_Defs_RealTime", "נתוני זמן אמת", call(&F::M_Defs_RealTimeClick));
    defs->addSeparator();
    // Starts without a tick, unlike the toolbar entries of the view menu.
    AlertsWithSoundCB = CheckItem(defs, "AlertsWithSoundCB", "הפעל התראות קוליות", false,
                                  call(&F::AlertsWithSoundCBClick));

    // ---- Windows ----
    QMenu* windows = Top(bar, "M_Windows", "חלונות");
    Item(windows, "M_Windows_Close", "סגירת גרפים", call(&F::M_Windows_CloseClick));
    Item(windows, "M_Windows_Cascade", "דרג", call(&F::M_Windows_CascadeClick));
    // Runs the same PrisaClick as the "Prisa" entry of the four-charts pop-up further down.
    Item(windows, "M_Windows_Prisa", "פריסת שישייה", call(&F::PrisaClick));
    Item(windows, "M_Windows_Prisa4", "פריסת רביעייה", call(&F::M_Windows_Prisa4Click));
    Item(windows, "M_Windows_Horizonal", "פרוס אופקית", call(&F::M_Windows_HorizonalClick));
    Item(windows, "M_Windows_Vertical", "פרוס אנכית", call(&F::M_Windows_VerticalClick));
    windows->addSeparator();
    // The handler is PassingModeButClick, not one named after the entry, and the tick starts set.
    M_Windows_PassingMode = CheckItem(windows, "M_Windows_PassingMode", "טבלת ניירות וקבוצות", true,
                                      call(&F::PassingModeButClick));
    Item(windows, "M_FastView", "מסך פתיחה", call(&F::M_FastViewClick));

    // ---- Help ----
    QMenu* help = Top(bar, "M_Help", "עזרה");
    Item(help, "Help_WhatsNew5", "גירסה 5 - מה חדש וחוברת הדרכה", call(&F::Help_WhatsNew5Click));
    Item(help, "Help_guide", "המדריך המלא למשתמש", call(&F::Help_guideClick));
    Item(help, "Help_HowToMake", "המדריך המקוצר - איך עושים", call(&F::Help_HowToMakeClick));
    Item(help, "Help_Pdf_Item", "חוברת ההדרכה המלאה - PDF", call(&F::Help_Pdf_ItemClick));
    QMenu* software = Sub(help, "Help_Software", "תוכנה");
    // Opens the same guide handler as Help_guide above; only the name and the caption differ.
    Item(software, "N3", "מדריך למשתמש", call(&F::Help_guideClick));
    Item(software, "Help_Faq", "שאלות ובעיות נפוצות", call(&F::Help_FaqClick));
    Item(software, "Help_Movies_Item", "סרטוני הדרכה לתוכנה", call(&F::Help_Movies_ItemClick));
    Item(software, "YouTube1", "ערוץ ההדרכה והלימודים", call(&F::YouTube1Click));
    QMenu* study = Sub(help, "Help_Ta", "לימוד ניתוח טכני");
    Item(study, "Help_Ta1_Item", "כיתת לימוד", call(&F::Help_Ta1_ItemClick));
    Item(study, "Help_Ta2_Item", "סקירות וניתוחים", call(&F::Help_Ta2_ItemClick));
    Item(study, "Help_Ta3_Item", "החיים עם Velcarta", call(&F::Help_Ta3_ItemClick));
    Item(study, "Help_Rezef_Item", "שיטת הרצפים", call(&F::Help_Rezef_ItemClick));
    Item(study, "Help_Course_Item", "קורסים למסחר בשוק ההון", call(&F::Help_Course_ItemClick));
    help->addSeparator();
    // Differs from the next name by more than a suffix: "Help_forum" has a small f,
    // "Help_Forum_Item" a capital one. Object names are matched with case, and only the second is
    // in the English table; the caption here is already in Latin letters.
    Item(help, "Help_forum", "Facebook Velcarta", call(&F::Help_forumClick));
    Item(help, "Help_Forum_Item", "פורום תמיכה והדרכה", call(&F::Help_Forum_ItemClick));
    Item(help, "N4", "טופס יצירת קשר", call(&F::N4Click));
    Item(help, "Help_Change_pass", "החלפת סיסמא", call(&F::Help_Change_passClick));
    Item(help, "Help_RemoteControl", "הזמנה להשתלטות", call(&F::Help_RemoteControlClick));
    Item(help, "Help_Update_Item", "עדכון לגירסה חדשה", call(&F::Help_Update_ItemClick));
    help->addSeparator();
    Item(help, "Help_About_Item", "גירסת התוכנה ופרטים נוספים", call(&F::Help_About_ItemClick));

    // ---- Pop-up menus ----
    InDayPopUp = Popup(this, "InDayPopUp");
    struct InDayItem {
        const char* name;
        const char* caption;
        // Passed to InDayItemClick as it stands; the daily entry carries 0 in place of a length in
        // minutes.
        int minutes;
    };
    static const InDayItem inday[] = {
        {"Ta25Inday1", "תוך יומי - דקה אחת", 1},   {"Ta25Inday5", "תוך יומי 5 דקות", 5},
        {"Ta25InDay10", "תוך יומי 10 דקות", 10},   {"Ta25InDay15", "תוך יומי 15 דקות", 15},
        {"Ta25InDay30", "תוך יומי 30 דקות", 30},   {"Ta25InDay45", "תוך יומי 45 דקות", 45},
        {"Ta25InDay60", "תוך יומי 60 דקות", 60},   {"Ta25InDay120", "תוך יומי 120 דקות", 120},
        {"Ta25Day", "יומי", 0},
    };
    // These handlers take an argument, which the call helper cannot supply, so each entry gets its
    // own lambda with a copy of its number. "Ta25InDay15" runs InDayItemClick(15) and "Ta25Day"
    // runs InDayItemClick(0).
    for (const InDayItem& i : inday) {
        const int minutes = i.minutes;
        Item(InDayPopUp, i.name, i.caption, [this, minutes] { InDayItemClick(minutes); });
    }

    FourChartsPopUp = Popup(this, "FourChartsPopUp");
    Item(FourChartsPopUp, "FourCharts1", "מסך מפוצל - ישראל", call(&F::FourCharts1Click));
    Item(FourChartsPopUp, "FourCharts2", "מסך מפוצל - וול-סטריט", call(&F::FourCharts2Click));
    Item(FourChartsPopUp, "FourCharts3", "מסך מפוצל - אירופה ואסיה", call(&F::FourCharts3Click));
    Item(FourChartsPopUp, "FourCharts4", "מסך מפוצל - מט\"ח", call(&F::FourCharts4Click));
    FourChartsPopUp->addSeparator();
    // Same handler as M_Windows_Prisa, but under its own name and with its own row in the English
    // table.
    Item(FourChartsPopUp, "Prisa", "פריסת גרפים", call(&F::PrisaClick));
    // Starts unticked, and as with the other ticked entries its handler has to set the tick.
    ShowToolBar = CheckItem(FourChartsPopUp, "ShowToolBar", "הצג תיבת כלים", false, call(&F::ShowToolBarClick));

    ForexPopUp = Popup(this, "ForexPopUp");
    struct Pair {
        const char* name;
        // The doubled backslash is one character on screen: the first caption shows as EUR\USD.
        // The captions are the same in both languages, and the English table has no rows for them.
        const char* caption;
        // The sole value the click hands on, so it must belong to the pair in the caption. The
        // numbers follow no formula from row to row, which is why each is written out.
        std::int32_t number;
    };
    static const Pair pairs[] = {
        {"EURUSD1", "EUR\\USD", 11111000}, {"GBPUSD1", "GBP\\USD", 11111008}, {"AUDUSD1", "AUD\\USD", 11111002},
        {"NZDUSD1", "NZD\\USD", 11111333}, {"USDCAD1", "USD\\CAD", 11111004}, {"USDJPY1", "USD\\JPY", 11111006},
        {"USDCHF1", "USD\\CHF", 11111013}, {"USDZAR1", "USD\\ZAR", 11111332}, {"EURJPY1", "EUR\\JPY", 19000001},
        {"EURCHF1", "EUR\\CHF", 19000005}, {"EURGBP1", "EUR\\GBP", 19000006}, {"EURAUD1", "EUR\\AUD", 19000008},
        {"EURCAD1", "EUR\\CAD", 19000009}, {"EURNZD1", "EUR\\NZD", 19000010}, {"GBPJPY1", "GBP\\JPY", 19000002},
        {"CHFJPY1", "CHF\\JPY", 19000003}, {"AUDJPY1", "AUD\\JPY", 19000004}, {"CADJPY1", "CAD\\JPY", 19000011},
        {"NZDJPY1", "NZD\\JPY", 19000012}, {"GBPCHF1", "GBP\\CHF", 19000007}, {"GBPAUD1", "GBP\\AUD", 19000013},
        {"AUDCAD1", "AUD\\CAD", 19000014}, {"AUDNZD1", "AUD\\NZD", 19000015}, {"USDISL1", "USD\\ISL", 1221},
        {"EURISL1", "EUR\\ISL", 1224},
    };
    // The rows become entries in table order, each lambda holding its own copy of the number:
    // "EURUSD1" runs ForexPairClick(11111000), and "EURISL1" runs ForexPairClick(1224).
    for (const Pair& p : pairs) {
        const std::int32_t number = p.number;
        Item(ForexPopUp, p.name, p.caption, [this, number] { ForexPairClick(number); });
    }

    YahooPopUp = Popup(this, "YahooPopUp");
    Item(YahooPopUp, "YahooP1", "קישור ישיר לנתונים באתר יאהו", call(&F::YahooP1Click));
    Item(YahooPopUp, "YahooP2", "טעינת קובץ שהורד מאתר יאהו", call(&F::YahooP2Click));
    // With a null handler Item makes no connection, so a click on this entry runs nothing set up
    // in this method. The kept pointer gives the window access to the action.
    SoundOnOff = Item(YahooPopUp, "SoundOnOff", "צליל התראה", nullptr);
}

}  // namespace kvt
