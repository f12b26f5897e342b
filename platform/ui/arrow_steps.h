#pragma once
// Up and Down on a closed combo box step its current entry, and Qt tells each step
// as it tells a choice (`activated`, a new current text): a box whose choice opens,
// loads or adds would act on every entry the trader steps past to look.
#include <QComboBox>
#include <cstdint>

namespace kvt {

// The arrows still step through box's entries, but `stepping` is 1 while they do
// (0 otherwise), so that what acts on a choice can tell a step from one and leave
// it; a choice is a click in the list, Return, or a completion chosen. Alt with an
// arrow drops the list down, and closes it, choosing nothing. stepping must outlive
// the box, which owns what this adds to it.
void StepWithoutChoosing(QComboBox* box, std::uint8_t& stepping);

}  // namespace kvt
