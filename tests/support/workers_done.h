#pragma once
// The program's work off the GUI thread has ended before a test takes its windows
// down: the update, the chart downloads and the quote downloads, and the
// completions they queued to the GUI thread have run.
#include <gtest/gtest.h>

#include <QApplication>

#include "portfolio/down_thrd.h"
#include "portfolio/portfolio_tr.h"
#include "update/update_form.h"

namespace kvt::test {

inline void ExpectWorkersDone(int updateMs = 30000) {
    if (UpdateForm) {
        EXPECT_TRUE(UpdateForm->WaitForUpdate(updateMs));
    }
    EXPECT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_TRUE(PortfolioTr::WaitIdle(30000));
    QApplication::processEvents();
}

}  // namespace kvt::test
