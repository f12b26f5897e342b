/*
 * Runs the list backup and returns only its count of copies.
 */
#include "update/portfolio_backup.h"

#include "database/list_backups.h"

namespace kvt {

int Backup_Portfolio() { return BackupAllLists().Copied; }

}  // namespace kvt
