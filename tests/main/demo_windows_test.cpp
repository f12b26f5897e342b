// The main window over a demo data folder: six charts laid out by the six split,
// the delivered split screen of Israel, and the Gann spiral panel. With
// KVT_SHOT_DIR set the window is saved there after each step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "chart/graph_form.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/mdi_children.h"
#include "main/window_arrangement.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_hint.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/demo_layouts.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

void Shot(QWidget& window, const char* name) {
    const QByteArray folder = qgetenv("KVT_SHOT_DIR");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QString::fromLocal8Bit(folder) + "/" + name));
}

class DemoWindows : public testing::Test {
protected:
    void SetUp() override {
        fixtures::DemoOptions options;
        options.Securities = 300;
        options.Years = 2;
        options.Threads = 3;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
        formerNow = CurrentDateTime.load();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        form = std::make_unique<TControlForm>();
        Settings.UpdateServerMode = 0;
        Settings.OpenChartMode = 1;
        form->resize(1600, 1000);
        form->show();
        form->OpeningPanel->hide();
    }
    void TearDown() override {
        form.reset();
        CurrentDateTime = formerNow;
    }
    std::vector<QMdiSubWindow*> Charts() const {
        std::vector<QMdiSubWindow*> out;
        for (QMdiSubWindow* child : ChildrenInOrder(form->mdiArea()))
            if (!WindowHint(child).empty()) out.push_back(child);
        return out;
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
    TDateTime formerNow = 0;
};

TEST_F(DemoWindows, SixChartsTakeTheSixSplit) {
    for (std::int32_t number : {1334, 1333, 1337, 1221, 11111024, 11111030}) form->OpenChart(number, 0, 0);
    ASSERT_EQ(Charts().size(), 6u);
    // The tiles of the area as the command finds it.
    ArrangementInput in;
    in.areaWidth = form->mdiArea()->viewport()->width();
    in.areaHeight = form->mdiArea()->viewport()->height();
    in.childCount = 6;
    form->PrisaClick();
    const std::vector<ChildPlace> places = ArrangeChildren(Arrangement::Six, in);
    const std::vector<QMdiSubWindow*> charts = Charts();
    for (size_t i = 0; i < charts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(charts[i]->geometry(), QRect(places[i].left, places[i].top, places[i].width, places[i].height));
    }
    Shot(*form, "six-charts.png");
}

TEST_F(DemoWindows, DeliveredSplitScreenOpensItsFourCharts) {
    for (int i = 0; i < 4; ++i) script.answerButton(MsgButton::Yes);
    form->FourCharts1Click();
    const std::vector<QMdiSubWindow*> charts = Charts();
    ASSERT_EQ(charts.size(), 4u);
    const std::vector<ScreenConfigRecord> records = fixtures::DemoLayoutRecords(1);
    // The last opened is the active one, first in child order.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ScreenConfigRecord r = records[3 - i];
        EXPECT_EQ(charts[i]->geometry(), QRect(r.Left, r.Top, r.Width, r.Height));
    }
    Shot(*form, "split-screen-israel.png");
}

TEST_F(DemoWindows, GannSpiralPanel) {
    form->M_Tools_Gan_G3Click();
    ASSERT_FALSE(form->GanPanel->isHidden());
    Shot(*form, "gann-spiral-window.png");
    if (const QByteArray shots = qgetenv("KVT_SHOT_DIR"); !shots.isEmpty()) {
        EXPECT_TRUE(form->GanPicture.save(QString::fromLocal8Bit(shots) + "/gann-spiral.png"));
    }
}

}  // namespace
}  // namespace kvt
