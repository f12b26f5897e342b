#pragma once
// The program-wide quote caches of the newest day and real-time files.
namespace kvt {

// Rebuilds ForeignDayCache from the newest foreign day file.
void LoadForeignDayCache();
// Rebuilds OptionQuoteCache from the options real-time files of that day.
void LoadOptionsRtCache(int dayNumber);

}  // namespace kvt
