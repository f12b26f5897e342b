#pragma once
// How the options window reaches the main window and the real-time window without
// including them: the main window sets these when it creates the options window.
// An unset hook does nothing, so the window also works in tests. GUI thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "database/master_table.h"

namespace kvt {

struct MaofSysHooks {
    // TControlForm::OpenChart(number, minutes, no Point & Figure).
    std::function<void(std::int32_t number, std::int32_t minutes)> OpenChart;
    // TControlForm::OpenInBrowser.
    std::function<void(const std::string& address)> OpenInBrowser;
    // The real-time window's quote of a security (TRealTimeForm::Set_Nr), then shown.
    std::function<void(const SecurityRecord& security)> ShowInRealTime;
};

inline MaofSysHooks MaofHooks;

}  // namespace kvt
