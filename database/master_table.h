#pragma once
// The securities master table and its side tables.
namespace kvt {

// Loads the master table and the type and sector tables from the data folder.
void LoadMasterTables();

}  // namespace kvt
