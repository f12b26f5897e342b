#include "main/control_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <algorithm>

#include "database/globals.h"
#include "database/initialize.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/run_handler.h"

namespace kvt {

ScreenLayout ComputeScreenLayout(int w, int /*h*/) {
    ScreenLayout l;
    if (w < 1280) l.tickerPanels = 4;
    if (w <= 1024) {
        l.sizeTag = "1024768";
        l.panelBaseWidth = w - 90;
    } else if (w < 1280) {
        // Widths between the two presets get the wider layout's rule, so that
        // windows sized from the base width never go below zero.
        l.sizeTag = "1200768";
        l.panelBaseWidth = w;
    } else if (w == 1280) {
        l.sizeTag = "1200768";
        l.panelBaseWidth = w;
    } else {
        l.sizeTag = "1200900";
        l.panelBaseWidth = w;
        if (w >= 1900) l.messageFontSize = 15;
    }
    return l;
}

TControlForm::TControlForm(QWidget* parent) : QMainWindow(parent) {
    MdiArea = new QMdiArea(this);
    setCentralWidget(MdiArea);
    RunHandler([this] { FormCreate(); });
}

TControlForm::~TControlForm() = default;

void TControlForm::Load_Options() { LoadOptions(); }

void TControlForm::FormCreate() {
    // 1.
    WriteUpdateLog("Create 1");
    CurrentDateTime = Now();
    // 3. The data folder is already the working directory; nothing changes it later.
    Load_Options();
    // 4, 5.
    if (Settings.Language == 'H') {
        MsgDownloadFailed = "תקלת תקשורת - הורדת הנתונים נכשלה";
        MsgNoData = "לא קיימים נתונים לנייר זה";
        MsgCheckConnection = "תקלת תקשורת - מומלץ לבדוק את החיבור לאינטרנט";
        setLayoutDirection(Qt::RightToLeft);
    } else {
        MsgDownloadFailed = "Communication error - Download failed";
        MsgNoData = "Data not available for selected chart";
        MsgCheckConnection = "Communication error - Please check internet connection";
        setLayoutDirection(Qt::LeftToRight);
    }
    WriteUpdateLog("Create 2");
    // 6.
    WriteUpdateLog("Create 3");
    WlistFolder = DataFolder + "Wlist/";
    WriteUpdateLog("Create 4");
    // 7.
    InitializeShared();
    // 8.
    WriteUpdateLog("Create 5");
    // 9.
    LayoutForScreen();
    // 10.
    DefaultUntilDate = CurrentDateTime.load();
    WriteUpdateLog("Create 6");
    // 11.
    WriteUpdateLog("Create 7");
    UpdateWindowCaption();
    // 12.
    setWindowState(windowState() | Qt::WindowMaximized);
    WriteUpdateLog("Create 8");
    // 13.
    AutoUpdateTimer.stop();
    // 16.
    CreateLogFiles();
    // 17.
    WriteUpdateLog("Create 10");
    // 19.
    CreateMissingFolders();
    // 20.
    WriteUpdateLog("Create 11");
    // 24.
    WriteUpdateLog("Create 13");
    // 26, 27.
    if (!PathExists(DataFolder + "NLINES/Screens/מדדי ישראל")) MakeFolders(DataFolder + "NLINES/Screens");
    WriteUpdateLog("Create 14");
    MoveOldScreenLayouts();
    // 29.
    WriteUpdateLog("Create 15");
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
        if (CopyFileAtomic(old, DataFolder + "NLINES/Screens/" + to)) RemoveFile(old);
    }
}

void TControlForm::LayoutForScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
    const int w = geometry.width();
    const int h = geometry.height();
    setGeometry(0, 0, std::max(200, w - 30), std::max(200, h - 60));
    const ScreenLayout layout = ComputeScreenLayout(w, h);
    ScreenSizeTag = layout.sizeTag;
    PanelBaseWidth = layout.panelBaseWidth;
    StartScreenWidth = w;
    StartScreenHeight = h;
    ChartSize size;
    if (ChartSizeForPreset(Settings.ChartSizePreset, w, h, size)) {
        Settings.ChartWidth = size.width;
        Settings.ChartHeight = size.height;
    }
}

void TControlForm::UpdateWindowCaption() {
    if (Settings.Language == 'E') {
        setWindowTitle("Velcarta for Technical Analysis");
    } else {
        std::string folder = DataFolder;
        if (!folder.empty()) folder.pop_back();
        setWindowTitle(QString::fromStdString(" Velcarta - Velcarta Software (" + folder + ")"));
    }
    AutoUpdateTimer.setInterval(60000);
}

bool TControlForm::FormClose() { return AskYesNo("? האם הנך בטוח שברצונך לסגור את Velcarta"); }

void TControlForm::ExitVelcartaClick() { close(); }

void TControlForm::closeEvent(QCloseEvent* event) {
    bool accept = false;
    RunHandler([&] { accept = FormClose(); });
    if (accept)
        event->accept();
    else
        event->ignore();
}

}  // namespace kvt
