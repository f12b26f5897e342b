#pragma once
// The chat panel's post runs on a thread of its own, so that the window never
// waits for the site; its result comes back to the panel on the GUI thread.
namespace kvt {

class TControlForm;

// Waits for the running post of the form's chat panel, if any, and delivers its
// result to the panel. GUI thread.
void FinishChatPost(TControlForm& form);

}  // namespace kvt
