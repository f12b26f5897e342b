#pragma once
// Return in an editable combo box that the user searches by typing (a symbol, a
// name, a window's or a layout's name).
//
// Qt hands the key to such a box by three roads: to the box itself; through its
// completer's list while that is up, which gives the key to the box past the box's
// own event filters and then completes; and through the box's own dropped list,
// which chooses its highlighted entry. What the box does with it by itself depends
// on the road and on what came before: it raises `activated` only when the text
// differs from its current entry, and with an insert policy it adds the text as an
// entry of its own. A box given its Return here acts once for each press, on every
// road, whatever came before.
#include <QComboBox>
#include <functional>

namespace kvt {

// Runs act (through RunHandler) once for each plain Return or Enter pressed in box,
// with the box's text as the user left it: what he typed, or the entry he moved to
// in a list (a list's entry becomes the box's current one, as does an entry that
// the typed text names). The key goes no further: no list completes after it, no
// `activated` follows it, no text is added as an entry. While the box's own list is
// dropped down, a key that types (a character, Backspace, Delete) closes the list
// and goes to the text, so the typing stays in the box. Other keys, and a choice
// with the mouse, are left to the box. The box owns what this adds to it.
void OnComboReturn(QComboBox* box, std::function<void()> act);

// A box the user searches by typing: as he types, its completer drops down the
// entries that start with the text (in any letter case) and leaves the text as he
// typed it; Return acts as OnComboReturn has it.
void MakeSearchBox(QComboBox* box, std::function<void()> act);

}  // namespace kvt
