#pragma once
// A portfolio window over the test data folder: created and loaded as the main
// window does, with every dialog answered by the script.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "portfolio/portfolio_form.h"
#include "tests/portfolio/portfolio_test_env.h"

namespace kvt::test {

class PortfolioFormFixture : public PortfolioTestEnv {
protected:
    // Creates the window (which loads the first list) and lets the load end.
    std::unique_ptr<TPortfolioForm> Open() {
        auto form = std::make_unique<TPortfolioForm>();
        PortfolioWindowOpen = 1;
        form->FormCreate();
        Finish(*form);
        return form;
    }
    // Lets a list load the window started end.
    static void Finish(TPortfolioForm& form) {
        ASSERT_TRUE(PortfolioTr::WaitIdle(10000));
        if (form.FinishTimer.isActive()) form.FinishTimerTimer();
    }
    static int RowOf(const TPortfolioForm& form, std::int32_t id) {
        for (int r = 1; r < form.PList->RowCount(); ++r)
            if (KeyId(form.PList->Cells(kPcKey, r)) == id) return r;
        return -1;
    }
    std::string ListBytes(const std::string& name) { return folder_.read("Wlist/Portfolio2010/" + name); }
    std::string LayoutPath(const std::string& name) { return folder_.file("Wlist/PortfolioIni/" + name + "w.ini"); }
    // No test waits on a dialog.
    DialogScript script;
};

}  // namespace kvt::test
