#pragma once
// A table of cells is never searched by typing. Qt's item views take a key that
// opens no editor on the current cell (a cell that takes no input) as the start of
// a name to look for: the current cell jumps to another row whose text starts with
// it, and the next key opens that row's editor, so that what the trader typed
// lands in a cell he never chose. A grid of the program is made of this template
// over its Qt view; a key on a cell that takes no input then does nothing, and a
// key on one that does opens its editor with that key, as before.
//
// List boxes (QListWidget, QListView) keep Qt's jump by letters: that is how a
// name is found in them.
#include <QString>

namespace kvt {

template <class View>
class NoTypeSearch : public View {
public:
    using View::View;
    void keyboardSearch(const QString&) override {}
};

}  // namespace kvt
