#pragma once
// The room a window keeps for its figures. A window whose contents scroll inside it
// (platform/ui/window_place.h) may be made narrower than its rows: they then scroll
// sideways, and the window's edge cuts whatever stands there, a figure too, which
// then reads as another number ("733" for -14,733). A window that shows figures on
// some of its pages keeps the width at which neither its own rows nor those pages
// scroll sideways: that is its least width, which follows the figures as they grow,
// and the window is widened to it where it is narrower.
#include <vector>

class QWidget;

namespace kvt {

// The width window needs so that neither its own page nor those of pages (tab
// pages of it, each scrolling on its own) scroll sideways, a vertical scroll bar
// counted in each whether it shows or not; 0 while its contents do not scroll.
int FigureRoomWidth(const QWidget* window, const std::vector<const QWidget*>& pages);

// Keeps window's least width at FigureRoomWidth as its rows and pages change, and
// widens its frame in an MDI area to it where it is narrower.
void KeepFigureRoom(QWidget* window, std::vector<const QWidget*> pages);

}  // namespace kvt
