#pragma once
// The portfolio backup the master-table refresh takes: a new master table may drop
// securities that portfolios hold, so the lists are copied aside first.
namespace kvt {

// Copies every file of "Wlist/Portfolio2010/" to "Wlist/Backup/" (created when
// missing), each copy whole (temp file + rename). Failures are logged and swallowed.
// The number of files copied.
int Backup_Portfolio();

}  // namespace kvt
