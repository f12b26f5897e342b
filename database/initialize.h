#pragma once
namespace kvt {

// Gives the program-wide state its start-up values and loads the master table and
// the quote caches; called once while the main window is created.
void InitializeShared();
}  // namespace kvt
