#pragma once
// A box whose entries come from data that can change under it (the master tables
// an update replaces) is filled anew without the user seeing more than the new
// entries: what the box shows stays.
#include <QComboBox>
#include <QStringList>

namespace kvt {

// Makes items the box's entries, in one list, keeping what the box shows: the
// entry it showed where the new list holds that text, else no entry; an editable
// box keeps its text (what the user typed, or its caption) either way. No signal
// of the box fires for it.
void RefillComboKeepingShown(QComboBox* box, const QStringList& items);

}  // namespace kvt
