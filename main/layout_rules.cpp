#include "main/layout_rules.h"

#include <algorithm>

namespace kvt {

ScreenLayout ComputeScreenLayout(int w, int h, int forexButtonWidth) {
    ScreenLayout l;
    l.tallTopPanel = w < 1024;
    if (w < 1280) l.tickerPanels = 4;
    l.hideBuySellArrow = h < 1000;
    if (h < 900) {
        l.hideShortScreenButtons = true;
        l.openingPanelHeight = 531;
    }
    l.hideCompactButtons = h <= 768;
    l.groupListRows15 = w == 800;
    const int messageWidth = std::max(0, w - 21 * forexButtonWidth - 80);
    if (w <= 1024) {
        l.sizeTag = "1024768";
        l.panelBaseWidth = w - 90;
        l.compactHeader = true;
        l.compactPalette = true;
        // The same rule as on wider screens, so that the toolbar fits a small one.
        l.messagePanelWidth = messageWidth;
    } else if (w <= 1280) {
        // Widths between the two presets take the rule of 1280, so that windows
        // sized from the base width never go below zero.
        l.sizeTag = "1200768";
        l.panelBaseWidth = w;
        l.messagePanelWidth = messageWidth;
        l.spacerWidth = 30;
    } else {
        l.sizeTag = "1200900";
        l.panelBaseWidth = w;
        l.messagePanelWidth = messageWidth;
        l.spacerWidth = 30;
        if (w >= 1900) {
            l.messageFontSize = 15;
            l.messagePanelWidth = messageWidth - 250;
        }
    }
    return l;
}

int CorrectedMessagePanelWidth(int panelWidth, int screenWidth, int windowWidth) {
    if (screenWidth != windowWidth) panelWidth -= (screenWidth - windowWidth) + 50;
    return std::max(0, panelWidth);
}

}  // namespace kvt
