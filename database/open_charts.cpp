#include "database/open_charts.h"

#include <algorithm>

namespace kvt {

void RegisterOpenChart(const SecurityRecord& security) {
    if (security.Number == 0 || security.Group != 7) return;
    const std::int32_t number = security.Number;
    OpenChartsList.with([&](OpenChartsTable& table) {
        const auto it = std::find_if(table.begin(), table.end(),
                                     [number](const OpenChartEntry& e) { return e.Security.Number == number; });
        if (it != table.end()) {
            ++it->References;
            return;
        }
        if (table.size() >= kMaxOpenCharts) return;
        table.push_back({security, 1});
    });
}

void UnregisterOpenChart(const SecurityRecord& security) {
    // Charts of both sources leave the registry: one that stayed would keep its
    // files downloading for the rest of the run and, 25 of them, block every
    // later intraday chart from registering.
    if (security.Number == 0 || security.Group != 7) return;
    const std::int32_t number = security.Number;
    OpenChartsList.with([&](OpenChartsTable& table) {
        const auto it = std::find_if(table.begin(), table.end(),
                                     [number](const OpenChartEntry& e) { return e.Security.Number == number; });
        if (it == table.end()) return;
        if (--it->References <= 0) table.erase(it);
    });
}

void EmptyOpenChartsList() { OpenChartsList.set({}); }

OpenChartsTable OpenChartsCopy() { return OpenChartsList.get(); }

}  // namespace kvt
