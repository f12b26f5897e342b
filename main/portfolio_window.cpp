// The portfolio window as the main window opens it: one window at most, placed at
// the top left of the working area beside the drawing toolbar (and the browse panel
// while it is open), on its list page or its other-lists page. The window reaches
// the main window through its hooks; the ticker refresh reaches the window through
// its own.
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>

#include "main/control_form.h"
#include "main/mdi_children.h"
#include "main/ticker_bar.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_place.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_hooks.h"
#include "portfolio/portfolio_tr.h"

namespace kvt {
namespace {

TPortfolioForm* FindPortfolioForm(QMdiArea* area) {
    for (QMdiSubWindow* child : area->subWindowList())
        if (auto* form = dynamic_cast<TPortfolioForm*>(child->widget())) return form;
    return nullptr;
}

std::vector<std::string> ComboItems(const QComboBox* box) {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(box->count()));
    for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
    return items;
}

}  // namespace

void TControlForm::Open_Wlist_Form(std::uint8_t page) {
    // 1.
    TPortfolioForm* form = FindPortfolioForm(MdiArea);
    if (PortfolioWindowOpen == 0 || !form) {
        PortfolioWindowOpen = 1;
        PortfolioFormHooks& h = PortfolioHooks;
        h = PortfolioFormHooks{};
        h.OpenChart = [this](std::int32_t number, std::int32_t minutes, std::uint8_t pf) { OpenChart(number, minutes, pf); };
        h.OpenInBrowser = [this](const std::string& url) { OpenInBrowser(url); };
        h.ShowStatusMessage = [this](const std::string& text) { ShowStatusMessage(text); };
        h.SymbolItems = [this] { return ComboItems(SymbolCombo); };
        h.NameItems = [this] { return ComboItems(HebNameCombo); };
        h.AlertsImageOffClick = [this] { AlertsImageOffClick(); };
        form = new TPortfolioForm();
        QMdiSubWindow* child = MdiArea->addSubWindow(form);
        child->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<TPortfolioForm> guard(form);
        PortfolioRefreshPrices = [guard](std::uint8_t showTime) {
            if (guard) guard->RefreshPrices(showTime);
        };
        PortfolioWorkerBusy = [] { return LoadInProgress.IsSet(); };
        connect(MdiArea, &QMdiArea::subWindowActivated, form, [form, child](QMdiSubWindow* active) {
            if (active == child) RunHandler([form] { form->FormActivate(); });
        });
        form->FormCreate();
    } else if (!PendingPortfolioName.empty()) {
        form->ShowSelectedPortfolio();
    }
    // 2.
    auto* child = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    int width = PanelBaseWidth - (ToolBar4 ? ToolBar4->width() : 0) - 65;
    if (PassingModeBut && PassingModeBut->Down() && PassingModePanel) width -= PassingModePanel->width();
    const int height = (ToolBar4 ? ToolBar4->height() : 0) - 25;
    if (child) PlaceMdiChild(child, QRect(0, 0, width, height));
    form->show();
    BringChildToFront(form);
    // 3.
    if (page == 1 || page == 2) form->PageControl1->setCurrentWidget(form->TabSheet1);
    if (page == 3 || page == 4) form->PageControl1->setCurrentWidget(form->TabSheet3);
}

}  // namespace kvt
