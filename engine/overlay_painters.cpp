// The overlays draw nothing yet; their parts fill them in.
#include "engine/overlay_painters.h"

namespace kvt {

SequenceState DrawSequences(TStockGraph&, Canvas&, std::uint8_t, std::uint8_t) { return {}; }
void DrawDarvasBoxes(TStockGraph&, Canvas&, int, int) {}
void DrawMinMaxAreas(TStockGraph&, Canvas&, int) {}
void DrawBuySignals(TStockGraph&, Canvas&, std::uint8_t, std::uint8_t, std::uint8_t, char) {}
void DrawSellSignals(TStockGraph&, Canvas&, std::uint8_t, std::uint8_t, std::uint8_t, char) {}
void DrawBuyWithExits(TStockGraph&, Canvas&, std::int32_t, std::uint8_t, std::uint8_t) {}

}  // namespace kvt
