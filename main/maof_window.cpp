// The options window command of the main window and the options window's reach
// back into the main window and the real-time window.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "main/control_form.h"
#include "main/mdi_children.h"
#include "main/ticker_bar.h"
#include "options/maof_hooks.h"
#include "options/maof_sys.h"
#include "platform/ui/window_place.h"
#include "portfolio/real_time_form.h"
#include "workspace/main_window_state.h"

namespace kvt {

void TControlForm::M_More_MaofClick() {
    // One window at most: an open one comes to the front at its place.
    for (QMdiSubWindow* child : MdiArea->subWindowList())
        if (OptionsWindowOpen != 0 && dynamic_cast<TMaofSys*>(child->widget())) {
            child->move(0, 0);
            BringChildToFront(child->widget());
            return;
        }
    MaofHooks.OpenChart = [this](std::int32_t number, std::int32_t minutes) { OpenChart(number, minutes, 0); };
    MaofHooks.OpenInBrowser = [this](const std::string& address) { OpenInBrowser(address); };
    // The real-time window's quote of the option (its page is the quotes page).
    MaofHooks.ShowInRealTime = [this](const SecurityRecord& s) {
        if (!RealTimeForm) return;
        RealTimeForm->Set_Nr(s.Name.str(), s.Symbol.str(), s.Group, s.Number, 0);
        if (RealTimeForm->isHidden()) PlaceRealTimeWindow();
        RealTimeForm->show();
        RealTimeForm->raise();
    };
    // The ticker's refresh re-reads the chain while the window is open.
    OptionsTickerRefresh = [] { RefreshOptionsFromTicker(); };
    auto* form = new TMaofSys();
    QMdiSubWindow* child = MdiArea->addSubWindow(form);
    child->setAttribute(Qt::WA_DeleteOnClose);
    OptionsWindowOpen = 1;
    PlaceMdiChild(child, QRect(QPoint(0, 0), child->size()));
    BringChildToFront(form);
}

}  // namespace kvt
