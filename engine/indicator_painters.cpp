// The Arms index of a breadth series: an entry point of the breadth overlays,
// which draws nothing yet. The other painters live in indicator_painters_*.cpp,
// one file per family.
#include "engine/indicator_painters.h"

namespace kvt {

double DrawArms(TStockGraph&, const PainterTarget&, int, std::int32_t) { return 0; }

}  // namespace kvt
