#pragma once
// How a chart window takes over the indicator state that the technical-tools
// palette left in the parameter block. Not every field is copied: a period is
// taken only while its indicator is on (or with its group), so that turning a
// period in the palette for an indicator the chart does not show leaves the chart
// alone until the indicator is switched on.
#include "chart/tech_tools_params.h"

namespace kvt {

// Copies into window every field of source that the pull rules take and that
// differs; true when anything was copied (the chart must be drawn again).
bool PullTechToolsParams(const TechToolsBlock& source, TechToolsBlock& window);

}  // namespace kvt
