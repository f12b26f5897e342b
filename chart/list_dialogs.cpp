/*
 * Asks through a save dialog which list takes a new entry, then appends that entry. A cancelled
 * dialog and a refused file both end in nullopt before WatchListEntry is written, so neither
 * changes the shared entry.
 */
#include "chart/list_dialogs.h"

#include "database/watch_list.h"
#include "platform/ui/dialogs.h"

namespace kvt {

std::optional<std::string> AskListToAddTo(const std::string& caption) {
    // An existing list is appended to, never replaced: no overwrite question.
    const auto chosen = SaveFileDialog(caption, WatchListFolder(), "*", "", false);
    if (!chosen) return std::nullopt;
    const Result<std::string> list = ListNameOfChosenFile(*chosen);
    if (!list) {
        ShowMessage(list.error());
        return std::nullopt;
    }
    return *list;
}

bool AddEntryThroughListDialog(const std::string& caption, const PortfolioRecord& entry, bool showMessages) {
    const auto list = AskListToAddTo(caption);
    if (!list) return false;
    WatchListEntry = entry;
    // AddToWatchList's result is dropped: true tells only that a list was chosen, not that the
    // entry was added.
    AddToWatchList(*list, WatchListAddMode::Append, WatchListEntry, 1, showMessages);
    return true;
}

}  // namespace kvt
