// The English mode of the main window: the captions, hints and texts that the
// language byte 'E' replaces; every menu item has an English text.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "platform/ui/click_label.h"
#include "database/settings_record.h"
#include "main/clip_row.h"
#include "main/control_form.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/transparent_button.h"

namespace kvt {
namespace {

// Switches the main window to English by two tables, one of menu captions and one of tool tips,
// both keyed by object name. ApplyEnglishTexts walks the tables and overwrites the texts of the
// actions and widgets it finds under the window, then sets by hand the boxes and labels that need
// more than a caption or a hint. BuildMenus and the building of the header widgets must come
// first, since names are looked up among existing children and several members are used without a
// null check. Nothing here restores the Hebrew texts. AlertSoundItemText stands apart: it picks
// its language on each call from Settings.Language.
struct Text {
    // Compared with the Qt object name exactly, case included, so a name changed where the item is
    // built has to change here too.
    const char* name;
    // In the menu table an ampersand meant to be seen is written twice: "MA && St.Dev." shows as
    // "MA & St.Dev.", because Qt takes a single one as a shortcut mark. The hints are tool tips,
    // where "Lists & Portfolios" needs just one.
    const char* english;
};

// Menu items by component name.
constexpr Text kMenuCaptions[] = {
    {"M_Tools", "Tools"},
    {"M_Tools_Tech", "Technical analysis"},
    {"M_Tools_Draw", "Drawing and Painting"},
    {"M_Tools_Gan", "Gan Tools"},
    {"M_Tools_Report", "Technical Report"},
    {"M_Tools_MA", "Moving averages"},
    {"M_Tools_Osci", "Momentum Oscilators"},
    {"M_Tools_Vol", "Volume Oscilators"},
    {"M_Tools_More", "Others"},
    {"M_Tools_Clear", "Clear Tech. Tools"},
    {"M_Tools_Ma1", "Moving average I"},
    {"M_Tools_Ma2", "Moving average II"},
    {"M_Tools_Ma3", "Moving average III"},
    {"M_Tools_Ema", "Exponential Moving Average"},
    {"M_Tools_MaonMa", "Ma. On Ma."},
    {"M_Tools_LeadMa", "Leaded Moving Average"},
    {"M_Tools_MaStd", "MA && St.Dev."},
    {"M_Tools_HighLowMa", "High+low+close MA"},
    {"M_Tools_MaBands", "MA Bands"},
    {"M_Tools_Rsi", "RSI - Relative strength Index"},
    {"M_Tools_Stoc", "Stochastics Oscilator"},
    {"M_Tools_SStoc", "Slow Stoc. Osci"},
    {"M_Tools_macd", "MACD - MA Con\\Div"},
    {"M_Tools_HMacd", "MACD Histogram"},
    {"M_Tools_Roc", "ROC - Rate of Change"},
    {"M_Tools_Obv", "OBV - On balance Volume"},
    {"M_Tools_Force", "Force Index"},
    {"M_Tools_Bol", "Bolinger Bands"},
    {"M_Tools_Dmi", "Directional Movement Index"},
    {"M_Tools_Elder", "Elder Rays"},
    {"M_Tools_CCI", "CCI - Commodity Channel Index"},
    {"M_Tools_Draw_Zoom", "Zoom in"},
    {"M_Tools_Draw_RegLine", "Regular Line"},
    {"M_Tools_Draw_VertLine", "Horizontal Line"},
    {"M_Tools_Draw_HoriLine", "Vertical Line"},
    {"M_Tools_Draw_TextLabel", "Text Label"},
    {"M_Tools_Draw_TextBox", "Text box"},
    {"M_Tools_Draw_FibBut", "Fibonacci Ruler"},
    {"M_Tools_Draw_FibFan", "Fibonacci Fan"},
    {"M_Tools_Draw_Percent", "Performance Meter"},
    {"M_Tools_Draw_Cycles", "Cycles Meter"},
    {"M_Tools_Draw_Cross", "Cross"},
    {"M_Tools_Draw_Pencil", "Free drawing"},
    {"M_Tools_Draw_Color", "Change color"},
    {"M_Tools_Gan_G1", "Symmetrical Gan Square"},
    {"M_Tools_Gan_G2", "8x8 Gan Square"},
    {"M_Tools_Gan_G3", "Spiral Square"},
    {"M_Tools_Gan_G4", "Low Square"},
    {"M_Tools_Gan_G5", "High Square"},
    {"M_Tools_Gan_G6", "Descent Gan Angles"},
    {"M_Tools_Gan_G7", "Incline Gan Angles"},
    {"M_Tools_Gan_G8", "Time Cycles"},
    {"M_Tools_Gan_G9", "Check for Future Date"},
    {"M_Tools_Gan_G10", "Check for Future Price"},
    {"M_View", "View"},
    {"M_View_MainToolBar", "Main Tool-bar"},
    {"M_View_SubToolBar", "Sub Tool-bar"},
    {"M_View_DrawToolBar", "Draw Tool-bar"},
    {"M_View_TechToolBar", "Technical Tools bar"},
    {"M_Defs", "Options"},
    {"M_Defs_Tools", "Technical Tools"},
    {"M_Defs_Graph", "Chart Options"},
    {"M_Defs_Update", "Updating Options"},
    {"M_Defs_RealTime", "RealTime Options"},
    {"M_Windows", "Windows"},
    {"M_Windows_Close", "Close charts"},
    {"M_Windows_Cascade", "Cascade"},
    {"M_Windows_Prisa", "Full Spreading"},
    {"M_Windows_Horizonal", "Horizontal Spreading"},
    {"M_Windows_Vertical", "Vertical Spreading"},
    {"M_Windows_PassingMode", "Turning list"},
    {"M_FastView", "QuickView!"},
    {"M_Help", "Help"},
    {"M_File_Open", "Chart"},
    {"M_File_Update", "Update Data"},
    {"Pu_Portfolio", "Portfolio"},
    {"M_OpenGraph", "Open Chart"},
    {"M_PrintGraph", "Print Chart"},
    {"M_CopyGraph", "Copy"},
    {"M_SaveGraph", "Save As"},
    {"M_ExportGraph", "Export"},
    {"M_File_Import", "Import"},
    {"M_More_SuperKvt", "Scanner"},
    {"M_More_Wlist", "Portfolio"},
    {"M_More_Relative", "Compare"},
    {"M_More_Returns", "Performances"},
    {"M_More_Funds", "Funds"},
    {"M_More_Maof", "Maof System"},
    {"M_More_Arbi", "Lists"},
    {"M_View_RealTimeForm", "Real Time"},
    {"Pu_Sorek", "Scanner"},
    {"Ta25Inday1", "IntraDay - 1 Min"},
    {"Ta25Inday5", "IntraDay - 5 Min"},
    {"Ta25InDay10", "IntraDay - 10 Min"},
    {"Ta25InDay15", "IntraDay - 15 Min"},
    {"Ta25InDay30", "IntraDay - 30 Min"},
    {"Ta25InDay45", "IntraDay - 45 Min"},
    {"Ta25InDay60", "IntraDay - 60 Min"},
    {"Ta25InDay120", "IntraDay - 120 Min"},
    {"Ta25Day", "Daily Chart"},
    {"FourCharts1", "Israel Main Indices"},
    {"FourCharts2", "US Main Indices"},
    {"FourCharts3", "Asia-Europe Indices"},
    {"FourCharts4", "Forex EUR-JPY-USD"},
    {"Prisa", "Cascade"},
    {"ShowToolBar", "Tool Box"},
    {"Gan1", "Symmetrical Gan Square"},
    {"Gan2", "8x8 Gan Square"},
    {"Gan3", "Spiral Square"},
    {"Gan4", "Low Square"},
    {"Gan5", "High Square"},
    {"Gan6", "Descent Gan Angles"},
    {"Gan7", "Incline Gan Angles"},
    {"Gan8", "Time Cycles"},
    {"Gan9", "Check for Future Date"},
    {"Gan10", "Check for Future Price"},
    {"Gan11", "Fib Days - Cal."},
    {"Gan12", "Fib Days - Trade"},
    // Items with no English text given: plain English texts, so that no menu of the
    // English program reads in Hebrew.
    {"M_More", "Screens"},
    {"Pu_SorekInd", "Intraday Scanner"},
    {"M_More_SuperKvtInday", "Intraday Scanner"},
    {"ExitVelcarta", "Exit"},
    {"M_View_PasMadadim", "Indices Ticker"},
    {"N5", "Narrow Right Toolbar"},
    {"M_Windows_Prisa4", "Four Charts Spreading"},
    {"Gan13", "Diagonal Grid"},
    {"YahooP1", "Direct Link to Yahoo! Data"},
    {"YahooP2", "Load a File Downloaded from Yahoo!"},
    {"SoundOnOff", "Alert Sound"},
    {"Help_WhatsNew5", "Version 5 - What's New and Guide"},
    {"Help_guide", "Full User Guide"},
    {"Help_HowToMake", "Quick Guide - How To"},
    {"Help_Pdf_Item", "Full Guide - PDF"},
    {"Help_Software", "Software"},
    {"N3", "User Guide"},
    {"Help_Faq", "Frequently Asked Questions"},
    {"Help_Movies_Item", "Training Videos"},
    {"YouTube1", "Training Channel"},
    {"Help_Ta", "Learning Technical Analysis"},
    {"Help_Ta1_Item", "Classroom"},
    {"Help_Ta2_Item", "Reviews and Analyses"},
    {"Help_Ta3_Item", "Life with Velcarta"},
    {"Help_Rezef_Item", "The Streaks Method"},
    {"Help_Course_Item", "Trading Courses"},
    {"Help_Forum_Item", "Support and Training Forum"},
    {"N4", "Contact Form"},
    {"Help_Change_pass", "Change Password"},
    {"Help_RemoteControl", "Remote Support"},
    {"Help_Update_Item", "Update to a New Version"},
    {"Help_About_Item", "About Velcarta"},
};

// Hints of buttons, boxes and labels by component name.
constexpr Text kHints[] = {
    {"TB_Graph", "Open Chart"},
    {"TB_Update", "Update database"},
    {"TB_Print", "Print Chart"},
    {"TB_AddPort", "Add chart to follow-up list"},
    {"TB_Wlist", "Lists & Portfolios"},
    {"TB_Abs", "Charts comparison"},
    {"TB_SuperVelcarta", "The Scanner - Super Velcarta"},
    {"TB_Maof", "Velcarta MAOF system"},
    {"TB_Windows_Cascade", "Cascade"},
    {"TB_Windows_Close", "Close charts"},
    {"TB_TechnicalTools", "Technical Tools bar"},
    {"TB_RegLine", "Draw Line"},
    {"TB_Zoom", "Zoom In"},
    {"TB_Pencil", "Free Drawing"},
    {"TB_VerLine", "Draw Horizontal Line"},
    {"TB_HorLine", "Draw Vertical Line"},
    {"TB_TextLabel", "Text Label"},
    {"TB_FibBut", "Fibonacci Ruler"},
    {"TB_Fibfan", "Fibonacci Fan"},
    {"TB_Percent", "Performance Meter"},
    {"TB_Cycles", "Cycles Meter"},
    {"TB_Cross", "Cross Pointer"},
    {"TB_Lvls", "Support & Resistance Levels"},
    {"TB_Anzliaz", "Text Box"},
    {"TB_Rep", "Technical Report"},
    {"TB_Gan", "Gan Tools"},
    {"TB_Colors", "Change color"},
    {"PassingComboBox", "Sellect group for browsing"},
    {"GraphConfComboBox", "Sellect constant configuration"},
    {"AutoUpdateLabel", "Auto Update is off"},
};

}  // namespace

// Gives one of four texts in the current language. With clicked set, the text tells the state and
// what the next click does; without it, the text names the action the item will perform, which is
// the opposite of the state. In English, on = true gives "Alert sound is on - click to mute" with
// clicked and "Mute Alert Sounds" without.
QString AlertSoundItemText(bool on, bool clicked) {
    // Only the byte 'E' selects English; any other value falls through to the Hebrew texts below.
    if (Settings.Language == 'E') {
        if (clicked) return Q(on ? "Alert sound is on - click to mute" : "Alert sound is off - click to turn on");
        return Q(on ? "Mute Alert Sounds" : "Turn Alert Sounds On");
    }
    if (clicked) return Q(on ? "התראה קולית מופעלת - לחץ/י להשתקה" : "התראה קולית כבויה - לחץ/י להפעלה");
    return Q(on ? "השתק התראות קוליות" : "הפעל התראות קוליות");
}

// Lists the object names that the two tables refer to, captions first and hints after them, in
// table order. The names are copied into strings, and nothing is checked against the window, so a
// name that matches no component is listed as well.
std::vector<std::string> EnglishModeComponentNames() {
    std::vector<std::string> names;
    for (const Text& t : kMenuCaptions) names.emplace_back(t.name);
    for (const Text& t : kHints) names.emplace_back(t.name);
    return names;
}

// Overwrites texts in place and can be run again with the same result for the texts it sets, but
// typed text in the two search and group boxes is replaced each time.
void TControlForm::ApplyEnglishTexts() {
    // The lookup goes through the window's whole child tree, so it reaches items in submenus and
    // in pop-ups that are not on the bar. Each action bearing the name gets the text, and a name
    // without a match is passed over silently. For a submenu the name sits on its menu action, so
    // setting that text changes the submenu's title.
    for (const Text& t : kMenuCaptions)
        for (QAction* action : findChildren<QAction*>(t.name)) action->setText(Q(t.english));
    // Here just the first widget of that name gets the tool tip, and a missing one is skipped.
    // This loop also covers PassingComboBox and GraphConfComboBox, whose other texts are set
    // further down.
    for (const Text& t : kHints)
        if (auto* w = findChild<QWidget*>(t.name)) w->setToolTip(Q(t.english));

    // The placeholder belongs to the line edit, which a combo box has only while it is editable;
    // on a box that is not, lineEdit() returns null and this line would crash. It shows only while
    // the edit is empty, so an entry already there stays.
    OpenGraphsComboBox->lineEdit()->setPlaceholderText(Q("Open charts list"));
    OpenGraphsComboBox->setLayoutDirection(Qt::LeftToRight);
    // An empty string removes the tool tip, so no earlier hint is left beside the English texts.
    OpenGraphsComboBox->setToolTip(QString());
    // This is real edit text, not a placeholder: it replaces what the box holds, and code reading
    // the box gets this prompt back as its text.
    PassingComboBox->setEditText(Q("Group for browsing"));
    PassingComboBox->setLayoutDirection(Qt::LeftToRight);
    // Qt shows this placeholder while no entry is selected, so a configuration already chosen
    // stays visible.
    GraphConfComboBox->setPlaceholderText(Q("Chart Conf"));
    // A separate label from the M_FastView menu item, which gets the same words from the caption
    // table.
    FastViewLabel->setText(Q("QuickView!"));
    // The link as wide as its English text; the header places it again.
    FastViewLabel->setFixedSize(FastViewLabel->sizeHint());
    // Has to follow the resizing above, as the row would otherwise be laid out by the old label
    // width. If HeaderPanel is null or not a ClipRow, the cast gives null and the step is skipped.
    if (auto* row = dynamic_cast<ClipRow*>(HeaderPanel)) row->Arrange();
    OpeningPanelCheckBox->setText(Q("Show this screen at Velcarta start-up"));
    // A fixed width, unlike the label above that is measured by its text: a longer caption here
    // needs a larger number.
    OpeningPanelCheckBox->setFixedWidth(250);
    OpeningPanelCheckBox->setLayoutDirection(Qt::LeftToRight);
    // Edit text again, as in PassingComboBox, so it takes the place of anything typed in the box.
    HebNameCombo->setEditText(Q("Search for ..."));
    // These two pop-ups are turned left to right explicitly; both pointers are set in BuildMenus,
    // which is why it must have run.
    InDayPopUp->setLayoutDirection(Qt::LeftToRight);
    FourChartsPopUp->setLayoutDirection(Qt::LeftToRight);
}

}  // namespace kvt
