#include "database/price_codec.h"

namespace kvt {

void FillPriceCodecTable() {}

}  // namespace kvt
