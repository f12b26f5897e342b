#pragma once
// The refresh of the securities master tables: the server publishes them as one
// archive, "theindex", which unpacks into "Database/Days/"; the record files are
// checked to hold whole records before they replace the working copies in the data
// folder. Whoever ran the refresh (the update's step, the update window's button)
// loads the new tables at once on the GUI thread.
#include "update/update_fetch.h"

namespace kvt {

// Deletes the downloaded copies, fetches "theindex" through fetch and replaces the
// working copies: "TheIndex08n.Kvt" with "SugIndex.kvt" and "SugIndex2023.kvt" when
// the downloaded "TheIndex08n.kvt" exists, is not empty and is a multiple of 74
// bytes; "TheIndex09h.kvt" with "SugIndexH.kvt" when the downloaded one is a
// multiple of 48 bytes. Each copy replaces its working copy whole (temp file +
// rename); a table the archive lacks leaves its working copy. True when both record
// files passed, so a failed download replaces nothing and reports failure; the
// caller then loads the new tables and refills the lists that name securities.
bool Load_New_index(const UpdateFetch& fetch);

}  // namespace kvt
