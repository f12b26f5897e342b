#include "database/quote_caches.h"

namespace kvt {

void LoadForeignDayCache() {}
void LoadOptionsRtCache(int) {}

}  // namespace kvt
