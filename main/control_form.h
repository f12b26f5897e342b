#pragma once
// The main window: MDI parent of every chart window, and the second half of
// program start-up (its creation handler loads the settings and the shared state).
#include <QMainWindow>
#include <QTimer>
#include <string>

#include "platform/sys/date_time.h"

class QCloseEvent;
class QMdiArea;

namespace kvt {

// The until date of a new chart (refreshed before each new chart).
inline TDateTime DefaultUntilDate = 0;
// Screen-size values set by the layout step.
inline std::string ScreenSizeTag;
inline int PanelBaseWidth = 0;
// Message texts chosen by the language byte.
inline std::string MsgDownloadFailed;
inline std::string MsgNoData;
inline std::string MsgCheckConnection;
// The screen size at start (the settings window uses the width for preset 7).
inline int StartScreenWidth = 0;
inline int StartScreenHeight = 0;

// What the layout step decides from the screen size alone.
struct ScreenLayout {
    std::string sizeTag;      // "1024768", "1200768", "1200900" or ""
    int panelBaseWidth = 0;
    int messageFontSize = 12;
    int tickerPanels = 6;     // four below 1280 pixels
};
ScreenLayout ComputeScreenLayout(int screenWidth, int screenHeight);

class TControlForm : public QMainWindow {
public:
    explicit TControlForm(QWidget* parent = nullptr);
    ~TControlForm() override;

    // Creation handler: runs from the constructor, before the window is shown.
    void FormCreate();
    void Load_Options();
    void LayoutForScreen();
    void UpdateWindowCaption();
    // Close handler: true when the window may close.
    bool FormClose();
    void ExitVelcartaClick();

    QMdiArea* mdiArea() const { return MdiArea; }

    QTimer AutoUpdateTimer;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMissingFolders();
    void MoveOldScreenLayouts();

    QMdiArea* MdiArea = nullptr;
};

// The main window instance (created first by the main block).
inline TControlForm* ControlForm = nullptr;

}  // namespace kvt
