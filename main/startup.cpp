/*
 * Builds the program's long-lived windows in a fixed order, publishes each through its global
 * pointer and hands ownership of them all to the caller. The main window comes first because the
 * others are constructed with it and the real-time hooks call into it. ForgetStartupWindows undoes
 * the publishing only; the windows live on until the returned struct is destroyed.
 */
#include "main/startup.h"

#include "chart/technical_tools_form.h"
#include "chart/tools_form.h"
#include "database/settings_record.h"
#include "main/about_box.h"
#include "main/control_form.h"
#include "main/exp_form.h"
#include "main/waiting_form.h"
#include "portfolio/real_time_form.h"
#include "update/update_form.h"

namespace kvt {

// The constructors and destructor are defined here because the unique_ptr members need the
// complete window types, which the header only declares.
StartupWindows::StartupWindows() = default;
StartupWindows::StartupWindows(StartupWindows&&) noexcept = default;
StartupWindows::~StartupWindows() = default;

StartupWindows CreateStartupWindows() {
    StartupWindows w;
    // The main window's creation handler loads the settings.
    w.control = std::make_unique<TControlForm>();
    ControlForm = w.control.get();
    w.realTime = std::make_unique<TRealTimeForm>(w.control.get());
    RealTimeForm = w.realTime.get();
    {
        // The hooks capture the window's own address, not the local struct, so they stay valid
        // when the struct is moved out to the caller.
        TControlForm* control = w.control.get();
        RealTimeHooks.OpenChart = [control](std::int32_t number, std::int32_t minutes, std::uint8_t pf) {
            control->OpenChart(number, minutes, pf);
        };
        RealTimeHooks.OpenInBrowser = [control](const std::string& url) { control->OpenInBrowser(url); };
        RealTimeHooks.FormClosed = [control] { control->RealTimeFormClosed(); };
        RealTimeHooks.PlaceWindow = [control] { control->PlaceRealTimeWindow(); };
    }
    w.update = std::make_unique<TUpdateForm>(w.control.get());
    UpdateForm = w.update.get();
    w.tools = std::make_unique<TToolsForm>(w.control.get());
    ToolsForm = w.tools.get();
    w.chooser = std::make_unique<TExpForm>(w.control.get());
    ExpForm = w.chooser.get();
    w.about = std::make_unique<TAboutBox>(w.control.get());
    AboutBox = w.about.get();
    w.waiting = std::make_unique<TWaitingForm>(w.control.get());
    WaitingForm = w.waiting.get();
    w.control->show();

    w.technical = std::make_unique<TTechnicalToolsForm>(w.control.get());
    TechnicalToolsForm = w.technical.get();
    // The palette takes its room beside the MDI area: it lies over no window.
    w.control->DockTechnicalPalette(w.technical.get());
    // The log-on window takes the keyboard as it appears.
    if (Settings.UpdateServerMode != 0) {
        w.update->show();
        w.update->Activate();
    }
    return w;
}

// Destroys nothing. The hooks are reset along with the pointers because they hold the main
// window's raw address.
void ForgetStartupWindows() {
    TechnicalToolsForm = nullptr;
    WaitingForm = nullptr;
    AboutBox = nullptr;
    ExpForm = nullptr;
    ToolsForm = nullptr;
    UpdateForm = nullptr;
    RealTimeForm = nullptr;
    RealTimeHooks = RealTimeFormHooks{};
    ControlForm = nullptr;
}

}  // namespace kvt
