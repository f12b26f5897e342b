#include "database/master_table.h"

namespace kvt {

void LoadMasterTables() {}

}  // namespace kvt
