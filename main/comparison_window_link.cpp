// The main window's three comparison commands: the one comparison window, created
// on first use, placed and shown on its relative-analysis, returns or funds page.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "comparison/comparison_hooks.h"
#include "comparison/comperator_form.h"
#include "main/chooser_dialogs.h"
#include "main/control_form.h"
#include "main/mdi_children.h"
#include "platform/ui/click_label.h"
#include "platform/ui/window_place.h"
#include "database/watch_list.h"
#include "update/server_download.h"
#include "workspace/main_window_state.h"

namespace kvt {

namespace {

// The cast gives null for children that hold another kind of widget, so they are passed over; null
// is returned when no comparison window is open.
TComperatorForm* FindComparisonWindow(QMdiArea* area) {
    for (QMdiSubWindow* child : area->subWindowList())
        if (auto* form = dynamic_cast<TComperatorForm*>(child->widget())) return form;
    return nullptr;
}

}  // namespace

void TControlForm::OpenComparisonWindow(int page) {
    // A reference, so the assignments below change the shared hooks. They are set on every call,
    // before a form is created, and the lambdas that capture this are valid only while the main
    // window lives.
    ComparisonHooks& h = ComparisonWindowHooks;
    h.ShowStatusMessage = [this](const std::string& text) { ShowStatusMessage(text); };
    h.StatusMessage = [this] { return MessageLabel->text().toStdString(); };
    h.DownloadServerFile = [](const std::string& name, const std::string& unzipFolder,
                              const std::atomic<bool>* cancel) {
        return MainDownloadServerFile(name, unzipFolder, {}, true, true, {.cancel = cancel}).outcome;
    };
    h.OpenChart = [this](std::int32_t number) { OpenChart(number, 0, 0); };
    h.OpenInBrowser = [this](const std::string& url) { OpenInBrowser(url); };
    h.AddToWatchList = [this](const SecurityRecord& security, const std::string& caption) {
        // The passing list is refreshed only after the dialog call returns true, and only if its
        // panel exists and is not hidden.
        if (AddEntryThroughListDialog(caption, NewWatchListEntry(security, 0), true) && PassingModePanel &&
            !PassingModePanel->isHidden())
            PassingComboBoxClick();
    };

    if (page == 0) ShowStatusMessage("המתן לטעינת נתוני תשואות ופתיחת מסך הניתוח היחסי");
    TComperatorForm* form = FindComparisonWindow(MdiArea);
    // Searching as well as checking the flag keeps form from being null below when the flag is
    // still 1 but the window is gone.
    if (ComparisonWindowOpen == 0 || !form) {
        ComparisonWindowOpen = 1;
        form = new TComperatorForm();
        QMdiSubWindow* child = MdiArea->addSubWindow(form);
        // Closing deletes the subwindow together with its form, so the next command builds a new
        // one.
        child->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The left edge stays where the window system put it.
    QMdiSubWindow* child = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    // Indexed by page, which must be 0, 1 or 2; page 1 puts the window's top at 10.
    static constexpr int kTops[] = {5, 10, 0};
    if (child) PlaceMdiChild(child, QRect(child->x(), kTops[page], 850, 690));
    BringChildToFront(form);
    form->ShowPage(page);
}

void TControlForm::M_More_RelativeClick() { OpenComparisonWindow(0); }
void TControlForm::M_More_ReturnsClick() { OpenComparisonWindow(1); }
void TControlForm::M_More_FundsClick() { OpenComparisonWindow(2); }

}  // namespace kvt
