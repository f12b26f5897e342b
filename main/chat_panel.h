#pragma once
// The chat panel's post runs on a thread of its own, so that the window never
// waits for the site; its result comes back to the panel on the GUI thread.
namespace kvt {

class TControlForm;

// Waits for the running post of the form's chat panel, if any, and delivers its
// result to the panel. GUI thread.
void FinishChatPost(TControlForm& form);

// The board is read off the GUI thread when its file has changed. Waits for the
// board being read, if any, and shows it. GUI thread.
void FinishChatBoardRead(TControlForm& form);

}  // namespace kvt
