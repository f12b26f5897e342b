#pragma once
// What the main window's layout step decides from the screen size alone, kept
// apart from the widgets so that every screen size can be checked without one.
#include <string>

namespace kvt {

struct ScreenLayout {
    std::string sizeTag;      // "1024768", "1200768", "1200900" or ""
    int panelBaseWidth = 0;
    int messageFontSize = 12;
    int tickerPanels = 6;     // four below 1280 pixels
    bool tallTopPanel = false;           // below 1024 pixels wide the top panel is 123 high
    bool hideBuySellArrow = false;       // below 1000 pixels high
    bool hideShortScreenButtons = false; // below 900 high: grid, Darvas and the spare button
    bool hideCompactButtons = false;     // 768 high or less: the analysis buttons of the right toolbar
    int openingPanelHeight = 0;          // 531 below 900 high, else 0 (unchanged)
    bool groupListRows15 = false;        // exactly 800 wide
    bool compactHeader = false;          // 1024 wide or less
    bool compactPalette = false;         // 1024 wide or less: the docked palette's narrow arrangement
    // The message panel's width (the rule of 1280 pixels also below it), before the
    // correction for a main window narrower than the screen. The panel is at most this wide; it gives way to the
    // toolbar's buttons.
    int messagePanelWidth = 0;
    int spacerWidth = 0;                 // 30 from 1025 pixels on, else 0 (unchanged)
};

// forexButtonWidth: the width of one button of the upper toolbar.
ScreenLayout ComputeScreenLayout(int screenWidth, int screenHeight, int forexButtonWidth = 0);

// The message panel's width after the main window took its own width: reduced by
// (screen width - window width) + 50 when they differ; never below 0.
int CorrectedMessagePanelWidth(int panelWidth, int screenWidth, int windowWidth);

}  // namespace kvt
