#pragma once
// How the main window reaches the chart and Point & Figure windows without knowing
// their handlers: the chart folder sets these at start-up. Unset, the main window
// does nothing there (a relayed command is then dropped).
#include <functional>

#include "database/master_table.h"

class QWidget;

namespace kvt {

// Runs the show handler of the chart window that an MDI child shows, which
// performs ChartCommandCode (or keeps it for itself while it is busy). True when
// the window took the code.
inline std::function<bool(QWidget* chartWindow)> DeliverChartCommand;

// Loads a security into a Point & Figure window that asked the open-chart hub for
// it (the hub calls it only while that window is open).
inline std::function<void(QWidget* pfWindow, const SecurityRecord& security)> LoadSecurityInPFWindow;

}  // namespace kvt
