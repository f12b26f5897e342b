#pragma once
// How the waiting box ends the download it shows. The trader's own Cancel (its
// button, Escape, the box's close) gives the download up at his word, and nothing
// is said of it; the box's own close after its span gives it up as well, but the
// trader asked for nothing: the server kept him waiting, and the window says the
// download failed, in the words of any failed download.
#include <functional>

namespace kvt {

enum class WaitBoxEnd {
    Cancelled,  // the trader cancelled: silent
    TimedOut,   // the box's own close: a failed download
};

// A download's own cancel, which the box runs with the reason, once.
using WaitBoxCancel = std::function<void(WaitBoxEnd)>;

}  // namespace kvt
