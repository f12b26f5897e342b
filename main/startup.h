#pragma once
// The long-lived windows of the program, created by the main block in their fixed
// order; the main window is shown, the others as the start-up rules say.
#include <memory>

namespace kvt {

class TAboutBox;
class TControlForm;
class TExpForm;
class TRealTimeForm;
class TTechnicalToolsForm;
class TToolsForm;
class TUpdateForm;
class TWaitingForm;

struct StartupWindows {
    StartupWindows();
    StartupWindows(StartupWindows&&) noexcept;
    ~StartupWindows();
    std::unique_ptr<TControlForm> control;
    std::unique_ptr<TRealTimeForm> realTime;
    std::unique_ptr<TUpdateForm> update;
    std::unique_ptr<TToolsForm> tools;
    std::unique_ptr<TExpForm> chooser;
    std::unique_ptr<TAboutBox> about;
    std::unique_ptr<TWaitingForm> waiting;
    std::unique_ptr<TTechnicalToolsForm> technical;
};

// Creates the windows (the main window's creation loads the settings), sets the
// program-wide pointers to them and shows the main window with the technical-tools
// palette docked beside its MDI area, and the update window when the update-server
// byte asks for it. A window still without contents is created hidden.
StartupWindows CreateStartupWindows();

// Clears the program-wide pointers to the windows before they go.
void ForgetStartupWindows();

}  // namespace kvt
