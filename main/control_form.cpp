#include "main/control_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStringListModel>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <exception>

#include "comparison/comperator_form.h"
#include "chart/pf_form.h"
#include "database/color_themes.h"
#include "database/data_pictures.h"
#include "database/price_file_import.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/display_text.h"
#include "platform/ui/qt_text.h"
#include "workspace/drawing_tool_state.h"
#include "database/globals.h"
#include "database/initialize.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/rt_download_times.h"
#include "database/settings_record.h"
#include "database/stale_temps.h"
#include "database/watch_list.h"
#include "engine/canvas_primitives.h"
#include "main/about_box.h"
#include "main/exp_form.h"
#include "platform/ui/application.h"
#include "platform/ui/combo_refill.h"
#include "platform/ui/click_label.h"
#include "main/clip_row.h"
#include "platform/sys/folder_lists.h"
#include "main/mdi_children.h"
#include "main/screen_layouts.h"
#include "main/search_boxes.h"
#include "portfolio/real_time_form.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fit_text.h"
#include "platform/ui/reading_order.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"
#include "platform/ui/window_place.h"
#include "update/server_download.h"
#include "update/update_form.h"

namespace kvt {
namespace {

// The groups of the browse panel's start-up list, by language.
const char* const kEnglishGroups[] = {
    group_list::EnIsraeliIndices, group_list::EnForeignIndices, group_list::EnCurrenciesVsShekel,
    group_list::EnCurrenciesVsDollar, group_list::EnTa35Shares, group_list::EnTa125Shares, group_list::EnSme60Shares,
    group_list::EnBonds, group_list::EnFunds, group_list::EnIsraelisOnNasdaq, group_list::EnIsraelisOnEurope,
    group_list::EnDowJonesShares, group_list::EnNasdaq100Shares, group_list::EnSp400, group_list::EnSp500,
    group_list::EnSp600, group_list::OtcQxQb, group_list::EnTaSpiders, group_list::EnEtfs,
};
const char* const kHebrewGroups[] = {
    group_list::MainIndices, group_list::LeadingTaIndices, group_list::IsraeliBondIndices,
    group_list::IsraeliIndicesIndex, group_list::ForeignIndices, group_list::CurrenciesVsShekel,
    group_list::CurrenciesVsDollar, group_list::Crosses, group_list::Commodities, group_list::DigitalCurrencies,
    group_list::Ta35Shares, group_list::Ta125Shares, group_list::Ta90Shares, group_list::Sme60Shares,
    group_list::AllOtherShares, group_list::AllTaShares, group_list::ShareOptions, group_list::ConvertibleBonds,
    group_list::Bonds, group_list::TelBond20, group_list::TelBond40, group_list::TelBond60, group_list::MutualFunds,
    group_list::IndexFunds, group_list::ForeignFunds, group_list::IsraelisInUs, group_list::IsraelisInEurope,
    group_list::DowJonesShares, group_list::Nasdaq100Shares, group_list::Sp400, group_list::Sp500, group_list::Sp600,
    group_list::Russell2000, group_list::OtcQxQb, group_list::UsEtfs, group_list::MaofOptions, group_list::TaEtns,
};
static_assert(std::size(kEnglishGroups) == 19);
static_assert(std::size(kHebrewGroups) == 37);

bool IsEnglish() { return Settings.Language == 'E'; }

// The host name of a web address ("http://host:port/path" -> "host").
std::string HostOf(const std::string& url) {
    size_t from = url.find("://");
    from = from == std::string::npos ? 0 : from + 3;
    const size_t to = url.find_first_of(":/", from);
    return url.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Brings the minimum sizes of a widget's layouts up to date, innermost first, so
// that the window may take a size that controls hidden just now no longer forbid.
void ActivateLayouts(QWidget* widget) {
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) ActivateLayouts(w);
    if (QLayout* layout = widget->layout()) layout->activate();
}

void SetFramed(QLabel* swatch, bool framed) {
    swatch->setFrameStyle(framed ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

}  // namespace

TControlForm::TControlForm(QWidget* parent) : ReadingOrder<QMainWindow>(parent) {
    setObjectName("ControlForm");
    setLayoutDirection(Qt::RightToLeft);
    BuildWindow();
    // Tab walks the panels in reading order (the windows of the work area walk their
    // own); each toolbar is one stop, along which the arrow keys move.
    WalkByArrows(TopToolBar);
    WalkByArrows(ToolBar4);
    WireQuickOpen();
    ConnectChartWindows();
    ConnectPFWindows();
    ConnectUpdateWindow();
    ConnectScannerWindows();
    MainConnectionClosedHook = [](DownloadOutcome) { AdvHttp1ClosingConnection(); };
    connect(&AutoUpdate_Timer, &QTimer::timeout, this, [this] { RunHandler([this] { AutoUpdate_TimerTimer(); }); });
    connect(&VelcartaPlus_Timer, &QTimer::timeout, this,
            [this] { RunHandler([this] { VelcartaPlus_TimerTimer(); }); });
    RunHandler([this] { FormCreate(); });
}

TControlForm::~TControlForm() {
    // Hidden while still whole: the panels' grids hidden by the base destructor would
    // lay out their titles and ask this window, already gone, for fonts and colours.
    hide();
    DisconnectUpdateWindow();
    DisconnectScannerWindows();
    DisconnectChartWindows();
    DisconnectPFWindows();
}

void TControlForm::Load_Options() { LoadOptions(); }

void TControlForm::SetLayoutDirectionForLanguage(bool english) {
    const Qt::LayoutDirection dir = english ? Qt::LeftToRight : Qt::RightToLeft;
    // The program's reading direction: dialogs, the captions of the chart windows
    // and every text painted without a direction of its own follow the language.
    QGuiApplication::setLayoutDirection(dir);
    // Qt's own dialogs and buttons speak the program's language, and so do the date
    // boxes' calendars.
    LoadQtTranslations(!english);
    SetCalendarLanguage(!english);
    setLayoutDirection(dir);
    menuBar()->setLayoutDirection(dir);
    // Menus and pop-up menus are windows of their own.
    for (QMenu* menu : findChildren<QMenu*>()) menu->setLayoutDirection(dir);
    // The work area keeps its physical order; the panels follow the language.
    PassingModePanel->setLayoutDirection(dir);
    for (QWidget* w : {OpeningPanel, Qv_ChatPanel, GanPanel}) w->setLayoutDirection(dir);
    if (TechnicalToolsDock) TechnicalToolsDock->setLayoutDirection(dir);
}

void TControlForm::FormCreate() {
    WriteUpdateLog("Create 1");
    ChartsMaximized = 0;
    CurrentDateTime = Now();
    ExportDatePicker = CurrentDateTime.load();
    SymbolBoxBrowsing = 0;
    NameBoxBrowsing = 0;
    M_Defs_RealTime->setVisible(false);
    IntradayScannerMode = 0;
    // The data folder is already the working directory; nothing changes it later.
    Load_Options();
    // "Create 2" is logged in both languages.
    if (!IsEnglish()) {
        MsgDownloadFailed = "תקלת תקשורת - הורדת הנתונים נכשלה";
        MsgNoData = "לא קיימים נתונים לנייר זה";
        MsgCheckConnection = "תקלת תקשורת - מומלץ לבדוק את החיבור לאינטרנט";
        SetLayoutDirectionForLanguage(false);
    }
    WriteUpdateLog("Create 2");
    if (IsEnglish()) {
        SetLayoutDirectionForLanguage(true);
        ApplyEnglishTexts();
        MsgDownloadFailed = "Communication error - Download failed";
        MsgNoData = "Data not available for selected chart";
        MsgCheckConnection = "Communication error - Please check internet connection";
    }
    WriteUpdateLog("Create 3");
    WlistFolder = DataFolder + "Wlist/";
    WriteUpdateLog("Create 4");
    InitializeShared();
    // The name box says the same in both languages.
    FillSearchBoxes();
    SymbolCombo->setEditText("SYMBOL");
    HebNameCombo->setEditText(QString::fromUtf8("חיפוש לפי שם או קוד"));
    WriteUpdateLog("Create 5");
    LayoutForScreen();
    DefaultUntilDate = CurrentDateTime.load();
    ClearUpdateStatusTexts();
    ClearDownloadThreadState();
    ClearEngineDisplayFlags();
    WriteUpdateLog("Create 6");
    WriteUpdateLog("Create 7");
    UpdateWindowCaption();
    UpdateRunning = 0;
    setWindowState(windowState() | Qt::WindowMaximized);
    WriteUpdateLog("Create 8");
    OpenChartCount = 0;
    PortfolioWindowOpen = 0;
    OptionsWindowOpen = 0;
    ComparisonWindowOpen = 0;
    UpdateRunning = 0;
    AutoUpdateOn = 0;
    AutoUpdate_Timer.stop();
    AutoUpdateLabel->setStyleSheet("background-color: #C0C0C0;");
    ClearDownloadThreadState();
    TickerPage = 0;
    // The values are read; their labels stay hidden until a refresh shows them.
    Update_NewPas(0, 0);
    if (Settings.ProxyOn)
        DefineProxy(Settings.ProxyHost.str(), Settings.ProxyPort);
    else
        DefineProxy("", 0);
    CreateLogFiles();
    WorkOnline = 1;
    WatchListsChanged = 0;
    ActiveChartId.clear();
    ChartCommandCode = 0;
    ChartPlacementMode = 0;
    ChartTemplateName.clear();
    SkipTemplateOnce = 0;
    TechPaletteShown = 1;
    Fill_PassingComboBox();
    ClearDrawingToolState();
    ImportedSymbol.set("");
    WriteUpdateLog("Create 10");
    ClearOpenChartsList();
    CreateMissingFolders();
    // Temp files of a save or download that was killed are of no use to anyone.
    RemoveStaleTempFiles();
    WriteUpdateLog("Create 11");
    ChartFromScanner = 0;
    if (Settings.OpeningMessage == 1) ShowOpeningMessage();
    // A missing picture leaves an empty one; the creation goes on.
    LoadBrowsePictures();
    // (The alert row count is part of the alert-view state reset further down.)
    const bool beep = Settings.AlertBeep == 1;
    AlertsWithSoundCB->setChecked(beep);
    AlertsWithSoundCB->setText(AlertSoundItemText(beep, false));
    PendingPortfolioName.clear();
    FibRulerArmed = 0;
    FibRulerOrigin = 0;
    ThickLineFlag = 0;
    LastRtDownloadTimes.with([](RtDownloadTimes& t) { t.fill(0); });
    // The agent of the main window's HTTP client by UserAgentIndex (0 keeps the client's own).
    MainWindowHttp().Configure(Settings.HttpComponent, Settings.UserAgentIndex);
    ExplicitPeriodRequested = 0;
    WriteUpdateLog("Create 13");
    RestoreChatPanel();
    if (!PathExists(DataFolder + "NLINES/Screens/מדדי ישראל")) MakeFolders(DataFolder + "NLINES/Screens");
    WriteUpdateLog("Create 14");
    MoveOldScreenLayouts();
    RefillScreensCombo();
    ChatFileSize = std::max<std::int64_t>(0, FileSize(DataFolder + "Database/Days/qv_chat.qop"));
    Qvchat_Subject_Filter->setCurrentIndex(0);
    Qvchat_Time_Filter->setCurrentIndex(0);
    ResetAlertViewState();
    PassingChartModeCombo->setCurrentIndex(1);
    WriteUpdateLog("Create 15");
    // A damaged "Status.ini" leaves the panels as far as it got.
    try {
        RestoreBrowseStatus();
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Status.ini: ") + e.what());
    }
    // Set by code, the boxes run their click handlers, so that what they switch
    // follows the settings read.
    Defs_AlertsOnOff_Cb->setChecked(Settings.AlertPopup != 0);
    Defs_AlertsSound_Cb->setChecked(Settings.AlertBeep != 0);
}

void TControlForm::CreateMissingFolders() {
    for (const char* folder : {"Wlist/List", "Wlist/Port", "Wlist/Portfolio2010", "Wlist/PortfolioIni",
                               "Wlist/Strategy", "NLINES/Conf"})
        MakeFolders(DataFolder + folder);
    if (!FileExists(DataFolder + "Database/Group9/sp500.div")) MakeFolders(DataFolder + "Database/Group9");
    if (!FileExists(DataFolder + "Database/IndayV/telaviv.kvt")) MakeFolders(DataFolder + "Database/IndayV");
    if (!FileExists(DataFolder + "Database/RtV/RtV.kvt")) MakeFolders(DataFolder + "Database/RtV");
    MakeFolders(DataFolder + "NLINES/YAHOO");
}

void TControlForm::MoveOldScreenLayouts() {
    std::vector<std::pair<std::string, std::string>> moves = {
        {"Scr_TelAviv.kvt", "מדדי ישראל"}, {"Scr_hul.kvt", "מדדי חול"}, {"Scr_forex.kvt", "מטבעות"}};
    for (int i = 1; i <= 10; ++i)
        moves.emplace_back("Scr" + std::to_string(i) + ".kvt", "תצורת מסך " + std::to_string(i));
    for (const auto& [from, to] : moves) {
        const std::string old = DataFolder + from;
        if (!FileExists(old)) continue;
        // The old file goes only once the copy is whole.
        if (CopyFileAtomic(old, DataFolder + kScreensFolder + to)) RemoveFile(old);
    }
}

void TControlForm::LoadBrowsePictures() {
    auto load = [](const char* name, QImage& image) {
        image = QImage();
        const std::string path = DataFolder + name;
        if (!FileExists(path) || !image.load(Q(ResolvePath(path)))) {
            image = QImage();
            WriteUpdateLog(std::string("Picture missing: ") + name);
        }
    };
    load(kResetMarkPicture, IconX);
    load(kTrendUpPicture, IconTrendUp);
    load(kTrendDownPicture, IconTrendDown);
}

void TControlForm::LayoutForScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
    LayoutForScreenSize(geometry.width(), geometry.height());
}

void TControlForm::PlaceHeaderControls(bool compact) {
    const int y = 4, h = 26;
    PassingModeBut->move(2, y);
    if (compact) {
        OpenGraphsComboBox->setGeometry(51, y, 155, h);
        ScreensCombo->setGeometry(230, y, 155, h);
        ScreensCreateBut->move(410, y);
        HeaderPanel1->setFixedWidth(460);
        SymbolCombo->setGeometry(2, y, 125, h);
        HebNameCombo->setGeometry(135, y, 175, h);
        GraphConfComboBox->setGeometry(321, y, 145, h);
        GraphLockBut->setGeometry(470, y, 30, h);
        HeaderPanel2->setFixedWidth(501);
    } else {
        OpenGraphsComboBox->setGeometry(51, y, 200, h);
        ScreensCombo->setGeometry(262, y, 200, h);
        ScreensCreateBut->move(470, y);
        HeaderPanel1->setFixedWidth(520);
        SymbolCombo->setGeometry(2, y, 150, h);
        HebNameCombo->setGeometry(160, y, 230, h);
        GraphConfComboBox->setGeometry(398, y, 190, h);
        GraphLockBut->setGeometry(596, y, 30, h);
        HeaderPanel2->setFixedWidth(650);
    }
    // The header goes on to a second line wherever one line cannot hold the quick-view
    // link and the chat button after the boxes (both header sizes: between the
    // compact screens and the wide ones one line is too short for the wide boxes).
    if (auto* row = dynamic_cast<ClipRow*>(HeaderPanel)) row->SetMaxLines(2, kTopBarHeight);
}

void TControlForm::LayoutForScreenSize(int w, int h) {
    const ScreenLayout l = ComputeScreenLayout(w, h, ForexModeBut->width());
    // (A maximised window would not take the size.)
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(0, 0, std::max(200, w - 30), std::max(200, h - 60));
    show();
    QFont messageFont = MessageLabel->font();
    messageFont.setPointSize(12);
    MessageLabel->setFont(messageFont);
    ScreenSizeTag.clear();
    // (The rules below only hide on a given screen; they show again on a larger
    // one so that the layout can run again.)
    TallTopPanel = l.tallTopPanel;
    if (l.tallTopPanel)
        TopPanel->setFixedHeight(123);
    else
        SetTopPanelHeight();
    IndexPanel[0]->setVisible(l.tickerPanels == 6);
    IndexPanel[1]->setVisible(l.tickerPanels == 6);
    TB_BuySelArrow->setVisible(!l.hideBuySellArrow);
    for (TTransparentButton* b : {TB_Grid, Tb_Darvas, TB_SpareBut}) b->setVisible(!l.hideShortScreenButtons);
    if (l.openingPanelHeight > 0) OpeningPanelSize.setHeight(l.openingPanelHeight);
    if (l.hideCompactButtons)
        for (TTransparentButton* b : {TB_Rezef, TB_Rep, Tb_Trend, TB_Lvls, TB_Candles, Tb_Darvas, TB_Fibfan,
                                      TB_Cycles, TB_Gan, TB_Grid})
            b->hide();
    else
        for (TTransparentButton* b : {TB_Rezef, TB_Rep, Tb_Trend, TB_Lvls, TB_Candles, TB_Fibfan, TB_Cycles, TB_Gan})
            b->show();
    PassingComboBox->setMaxVisibleItems(l.groupListRows15 ? 15 : 10);
    ScreenSizeTag = l.sizeTag;
    PanelBaseWidth = l.panelBaseWidth;
    CompactPaletteScreen = l.compactPalette;
    PlaceHeaderControls(l.compactHeader);
    if (l.spacerWidth > 0) SpacerBut->setFixedWidth(l.spacerWidth);
    messageFont.setPointSize(l.messageFontSize);
    MessageLabel->setFont(messageFont);
    // The size again, once the layouts know the buttons hidden above: they no
    // longer hold the window taller than the screen.
    ActivateLayouts(this);
    setGeometry(0, 0, std::max(200, w - 30), std::max(200, h - 60));
    StartScreenWidth = w;
    StartScreenHeight = h;
    LayoutScreenWidth = w;
    // The panel may be narrower still: the toolbar's buttons come first.
    MessagePanel->setMaximumWidth(CorrectedMessagePanelWidth(l.messagePanelWidth, w, width()));
    ChartSize size;
    if (ChartSizeForPreset(Settings.ChartSizePreset, w, h, size)) {
        Settings.ChartWidth = size.width;
        Settings.ChartHeight = size.height;
    }
    FitTechnicalPalette();
    PlaceFloatingPanels();
    ApplyColorTheme();
}

void TControlForm::ApplyColorTheme() {
    for (ClickLabel* s : {BackGround_White, BackGround_Gray, BackGround_Yellow, BackGround_Black}) SetFramed(s, false);
    const int theme = Settings.ColorTheme;
    if (!SetThemeColors(theme)) return;
    ClickLabel* framed[] = {BackGround_White, BackGround_Gray, BackGround_Yellow, BackGround_Black, BackGround_Black};
    SetFramed(framed[theme], true);
}

void TControlForm::FillSearchBoxes() {
    const SearchBoxLists lists = BuildSearchBoxLists(*MasterTablesSnapshot());
    // A refill (new master tables) leaves each box's text as it was: the trader's
    // typing, or what the box is for.
    for (QComboBox* box : {SymbolCombo, HebNameCombo}) box->setInsertPolicy(QComboBox::NoInsert);
    RefillComboKeepingShown(SymbolCombo, lists.symbols);
    RefillComboKeepingShown(HebNameCombo, lists.names);
}

void TControlForm::RefillMasterLists() {
    FillSearchBoxes();
    if (ExpForm) ExpForm->FillBoxes();
    if (RealTimeForm) RealTimeForm->FillNameList();
    for (QMdiSubWindow* child : MdiArea->subWindowList()) {
        if (auto* comparison = dynamic_cast<TComperatorForm*>(child->widget())) comparison->FillSecurityBoxes();
        if (auto* pf = dynamic_cast<TPFForm*>(child->widget())) pf->FillSecurityLists();
    }
}

void TControlForm::Fill_PassingComboBox() {
    PassingComboBox->clear();
    QStringList groups;
    if (IsEnglish())
        for (const char* g : kEnglishGroups) groups << QString::fromUtf8(g);
    else
        for (const char* g : kHebrewGroups) groups << QString::fromUtf8(g);
    groups << QString() << QString::fromUtf8(IsEnglish() ? "*** Follow-up Lists ***" : "*** רשימות מעקב ***");
    // Only files that hold whole watch-list records.
    for (const std::string& name : ListRecordFiles(WlistFolder + "Portfolio2010/", 402)) groups << Q(name);
    PassingComboBox->addItems(groups);
    PassingComboBox->setCurrentIndex(-1);
    PassingComboBox->setEditText(QString::fromUtf8(IsEnglish() ? "Group for browsing" : "בחר קבוצת ניירות"));
    GraphConfComboBox->clear();
    QStringList conf = {QString::fromUtf8("פתיחה לפי ההגדרות הכלליות"), QString::fromUtf8("פתיחה לפי מצב אחרון"),
                        QString()};
    for (const std::string& name : ListFileNames(DataFolder + "NLINES/Conf/")) conf << Q(name);
    GraphConfComboBox->addItems(conf);
    ShowOpenChartMode();
    OpeningPanelCheckBox->setChecked(Settings.OpeningMessage != 0);
    if (Settings.UpdateServerMode == 0 && Settings.OpeningMessage == 1) ShowOpeningPanel(false);
}

void TControlForm::ShowOpenChartMode() {
    // The entries as a choice reads them (GraphConfComboBoxClick): the general
    // settings, the last state, the separator, then the templates by name.
    int index = -1;
    if (Settings.OpenChartMode == 0) index = 0;
    if (Settings.OpenChartMode == 1) index = 1;
    if (Settings.OpenChartMode == 2 && !ChartTemplateName.empty()) {
        const int found = GraphConfComboBox->findText(Q(ChartTemplateName), Qt::MatchExactly);
        if (found > 2) index = found;
    }
    const QSignalBlocker quiet(GraphConfComboBox);
    GraphConfComboBox->setCurrentIndex(index);
}

void TControlForm::RefillScreensCombo() {
    ScreensCombo->clear();
    QStringList items;
    for (const std::string& name : ListRecordFiles(DataFolder + kScreensFolder, sizeof(ScreenConfigRecord)))
        items << Q(name);
    items << QString::fromUtf8(kLastStateItem);
    // The list is kept sorted.
    items.sort(Qt::CaseInsensitive);
    ScreensCombo->addItems(items);
    ScreensCombo->setCurrentIndex(-1);
    ScreensCombo->setEditText(QString::fromUtf8(kScreensComboText));
}

void TControlForm::UpdateWindowCaption() {
    if (IsEnglish()) {
        setWindowTitle("Velcarta for Technical Analysis");
    } else {
        std::string folder = DataFolder;
        if (!folder.empty()) folder.pop_back();
        setWindowTitle(Q(" Velcarta - Velcarta Software (" + folder + ")"));
    }
    AutoUpdate_Timer.setInterval(60000);
}

void TControlForm::ShowStatusMessage(const std::string& text) {
    if (text.empty())
        SetMessageLine(" " + HostOf(SiteBaseUrl.get()) + " - בקרו באתר לאירועים, עדכונים וקורסים ");
    else
        SetMessageLine(text);
}

void TControlForm::SetMessageLine(const std::string& text) {
    MessageLabel->setText(Q(text));
    // Every message follows one rule: a message longer than the line is drawn smaller
    // and wrapped, never cut (on the small screen a long hint needs a size below the
    // usual smallest), and the whole text is the line's tooltip.
    FitTextInside(MessageLabel, 5);
    MessageLabel->setToolTip(PlainToolTip(Q(text).trimmed()));
}

// ---- Status.ini ----

void TControlForm::SaveBrowseStatus() {
    auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    std::vector<std::string> lines = {
        "M_View_MainToolBar=" + flag(M_View_MainToolBar->isChecked()),
        "M_View_SubToolBar=" + flag(M_View_SubToolBar->isChecked()),
        "M_View_DrawToolBar=" + flag(M_View_DrawToolBar->isChecked()),
        "M_View_TechToolBar=" + flag(M_View_TechToolBar->isChecked()),
        "M_View_PasMadadim=" + flag(M_View_PasMadadim->isChecked()),
    };
    const bool panelShown = !PassingModePanel->isHidden();
    lines.push_back("M_View_LeftGrid=" + flag(panelShown));
    if (panelShown) lines.push_back("PassingModePanelWidth=" + std::to_string(PassingModePanel->width()));
    lines.push_back("PassingHLOBut=" + flag(PassingHLOBut->Down()));
    lines.push_back("PassingAlertsBut=" + flag(PassingAlertsBut->Down()));
    lines.push_back("ColorDialog1=" + std::to_string(DrawingColor));
    if (const Status s = WriteTextLines(DataFolder + "Status.ini", lines); !s)
        WriteUpdateLog("Status.ini not written: " + s.error());
}

void TControlForm::RestoreBrowseStatus() {
    PassingModeBut->SetDown(true);
    PassingModePanel->show();
    const std::string path = DataFolder + "Status.ini";
    if (!FileExists(path)) return;
    const auto lines = ReadTextLines(path);
    if (!lines) return;
    auto differs = [](const std::string& value, bool state) { return (value == "1") != state; };
    for (const std::string& line : *lines) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (name == "M_View_MainToolBar") {
            if (differs(value, M_View_MainToolBar->isChecked())) M_View_MainToolBarClick();
        } else if (name == "M_View_SubToolBar") {
            if (differs(value, M_View_SubToolBar->isChecked())) M_View_SubToolBarClick();
        } else if (name == "M_View_DrawToolBar") {
            if (differs(value, M_View_DrawToolBar->isChecked())) M_View_DrawToolBarClick();
        } else if (name == "M_View_PasMadadim") {
            if (differs(value, M_View_PasMadadim->isChecked())) M_View_PasMadadimClick();
        } else if (name == "PassingHLOBut") {
            if (differs(value, PassingHLOBut->Down())) PassingHLOButClick();
        } else if (name == "PassingAlertsBut") {
            if (differs(value, PassingAlertsBut->Down())) PassingAlertsButClick();
        } else if (name == "PassingModePanelWidth") {
            const int panelWidth = StrToInt(value);
            PassingModePanel->show();
            const QList<int> sizes = Splitter->sizes();
            const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : panelWidth + 600;
            Splitter->setSizes({panelWidth, std::max(0, total - panelWidth)});
            PassingModePanel->resize(panelWidth, PassingModePanel->height());
            PassingModeBut->SetDown(true);
        } else if (name == "M_View_LeftGrid" && value == "0") {
            PassingModePanel->hide();
            PassingModeBut->SetDown(false);
        } else if (name == "ColorDialog1") {
            DrawingColor = StrToInt(value);
        }
    }
}

// ---- Screen layouts and chart windows ----

void TControlForm::SaveScreenLayout(const std::string& fileName) {
    std::vector<ScreenConfigRecord> records;
    for (QMdiSubWindow* child : ChildrenInOrder(MdiArea)) {
        if (WindowHint(child).empty()) continue;
        const QString caption = child->widget() ? child->widget()->windowTitle() : child->windowTitle();
        const QRect g = child->geometry();
        // A window scrolled partly out of the work area is stored inside it.
        const QSize area = MdiArea->viewport()->size();
        records.push_back(FitLayoutRecord(
            LayoutRecordFromCaption(caption.toStdString(), g.x(), g.y(), g.width(), g.height()), area.width(),
            area.height()));
    }
    // Nothing is reported; a failed write leaves the former file whole.
    if (const Status s = WriteScreenLayoutFile(fileName, records); !s)
        WriteUpdateLog("Screen layout not written: " + s.error());
}

void TControlForm::M_Windows_CloseClick() {
    OpeningPanel->hide();
    for (QMdiSubWindow* child : ChildrenInOrder(MdiArea))
        if (!WindowHint(child).empty()) child->close();
    OpenChartCount = 0;
    OpenGraphsComboBox->clear();
    ShowOpenChartsCaption();
    // The real-time window's name box is cleared with it once that window has one.
}

// ---- View menu ----

void TControlForm::SetTopPanelHeight() {
    const int bars = (TopToolBar->isHidden() ? 0 : 1) + (HeaderPanel->isHidden() ? 0 : 1);
    // On the small screen the header bar may take a second line (below 1024 pixels
    // the top panel is as high as the layout step made it, 123, until a bar is hidden
    // or shown).
    const int extraLines = TallTopPanel || HeaderPanel->isHidden() ? 0 : HeaderPanel->height() / kTopBarHeight - 1;
    TopPanel->setFixedHeight(kTopBarHeight * (bars + std::max(0, extraLines)));
    PlaceFloatingPanels();
}

void TControlForm::M_View_MainToolBarClick() {
    M_View_MainToolBar->setChecked(!M_View_MainToolBar->isChecked());
    TopToolBar->setVisible(M_View_MainToolBar->isChecked());
    SetTopPanelHeight();
}

void TControlForm::M_View_SubToolBarClick() {
    M_View_SubToolBar->setChecked(!M_View_SubToolBar->isChecked());
    HeaderPanel->setVisible(M_View_SubToolBar->isChecked());
    SetTopPanelHeight();
}

void TControlForm::M_View_DrawToolBarClick() {
    M_View_DrawToolBar->setChecked(!M_View_DrawToolBar->isChecked());
    ToolBar4->setVisible(M_View_DrawToolBar->isChecked());
}

void TControlForm::M_View_PasMadadimClick() {
    M_View_PasMadadim->setChecked(!M_View_PasMadadim->isChecked());
    FooterPanel->setVisible(M_View_PasMadadim->isChecked());
    PlaceFloatingPanels();
}

void TControlForm::ShowToolBarClick() { ShowToolBar->setChecked(!ShowToolBar->isChecked()); }

// ---- Colour swatches ----

void TControlForm::BackGround_WhiteClick() {
    Settings.ColorTheme = 0;
    ApplyColorTheme();
    Run_Special_Function(16);
}

void TControlForm::BackGround_GrayClick() {
    Settings.ColorTheme = 1;
    ApplyColorTheme();
    Run_Special_Function(16);
}

void TControlForm::BackGround_YellowClick() {
    Settings.ColorTheme = 2;
    ApplyColorTheme();
    Run_Special_Function(16);
}

void TControlForm::BackGround_BlackClick() {
    Settings.ColorTheme = 3;
    ApplyColorTheme();
    Run_Special_Function(16);
}

void TControlForm::Help_About_ItemClick() {
    if (!AboutBox) return;
    AboutBox->RefreshContents();
    AboutBox->show();
    AboutBox->raise();
    AboutBox->activateWindow();
}

// ---- Close ----

bool TControlForm::FormClose() {
    // The panel state is saved whatever the answer.
    try {
        SaveBrowseStatus();
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Status.ini: ") + e.what());
    }
    if (!AskYesNo("? האם הנך בטוח שברצונך לסגור את Velcarta")) return false;
    SaveScreenLayout(DataFolder + kLastScreenLayoutFile);
    M_Windows_CloseClick();
    return true;
}

void TControlForm::ExitVelcartaClick() { close(); }

void TControlForm::closeEvent(QCloseEvent* event) {
    bool accept = false;
    RunHandler([&] { accept = FormClose(); });
    if (!accept) {
        event->ignore();
        return;
    }
    event->accept();
    // The loop ends with this window, whatever other window is still shown.
    QuitWithMainWindow(this);
}

void TControlForm::ShowMaximisedCaptionInOrder() {
    if (!MdiArea) return;
    // The area composes the title as the child is being maximised or its caption
    // changes: the child whose caption ends the title is the one.
    const QString title = windowTitle();
    for (const QMdiSubWindow* child : MdiArea->subWindowList()) {
        const QString caption = child->windowTitle();
        const QString composed = " - [" + caption + "]";
        if (caption.isEmpty() || !title.endsWith(composed)) continue;
        // The caption reads right to left in Hebrew ("name , C:symbol [number] -
        // period | date"), left to right in English, whatever the title around it.
        const QString shown = IsEnglish() ? IsolateLeftToRight(caption) : IsolateRightToLeft(caption);
        setWindowTitle(title.left(title.size() - composed.size()) + " - [" + shown + "]");
        return;
    }
}

void TControlForm::KeepKeyboardInCurrentChild() {
    QMdiSubWindow* current = MdiArea->currentSubWindow();
    if (!current || !current->isVisible()) return;
    // While this window is behind another (the symbol box's list holding the
    // keyboard, a busy machine answering the list's grab late), a chart opened over
    // a maximised one puts that one back to normal, and the chart put back hands
    // its own control the keyboard as it goes; or the new chart's control that had
    // the keyboard is hidden as the chart is laid out. Given back to that control,
    // or to the first control in tab order when the one it had is gone, the
    // keyboard would bring the former chart to the front over the one just opened.
    QWidget* keyboard = focusWidget();
    const QList<QMdiSubWindow*> children = MdiArea->subWindowList();
    const bool inOtherChild = keyboard && std::any_of(children.begin(), children.end(), [&](const QMdiSubWindow* child) {
        return child != current && child->isAncestorOf(keyboard);
    });
    if (keyboard && keyboard->isVisible() && !inOtherChild) return;
    current->setFocus(Qt::ActiveWindowFocusReason);
}

void TControlForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange) {
        ShowMaximisedCaptionInOrder();
        return;
    }
    // Sent as this window comes to the front, before the keyboard is given back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        KeepKeyboardInCurrentChild();
        return;
    }
    // The windows that belong to this one (the palette floating, the real-time and
    // update windows, the stock reports) are its window manager's to take along
    // when it is minimised and to bring back with it: hidden or shown here by hand,
    // a window the manager still holds minimised would be mapped hidden, and the
    // manager would take this one down again with it.
    if (event->type() != QEvent::WindowStateChange) return;
    ShowApplicationTitle();
    // The manager gives the keyboard to this window as it restores the program; the
    // window the user was at before the minimise (the log-on window he was typing
    // in, also where a click on this window's frame minimised it) gets it back, at
    // the control it was in.
    const bool wasMinimised = static_cast<const QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    if (!wasMinimised && isMinimized()) KeyboardBeforeMinimise = KeyboardWatch.UserWindow(this);
    if (wasMinimised && !isMinimized())
        QTimer::singleShot(0, this, [this] {
            QWidget* w = KeyboardBeforeMinimise;
            KeyboardBeforeMinimise = nullptr;
            if (!w || w == this || !w->isVisible() || isMinimized()) return;
            w->raise();
            w->activateWindow();
        });
}

void TControlForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    PlaceFloatingPanels();
}

void TControlForm::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (FirstPaintDone) return;
    FirstPaintDone = true;
    // A window manager frames the window before it maps it: by the first paint the
    // frame is known, or there is none to come.
    QTimer::singleShot(0, this, [this] { FillScreenWhereUnmanaged(); });
}

void TControlForm::FillScreenWhereUnmanaged() {
    if (!isMaximized() || isMinimized() || frameGeometry() != geometry()) return;
    const QRect room = ScreenFreeArea(this);
    if (!room.isEmpty() && geometry() != room) setGeometry(room);
}

}  // namespace kvt
