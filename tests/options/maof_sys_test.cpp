#include "options/maof_sys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <memory>

#include "database/open_charts.h"
#include "options/maof_hooks.h"
#include "options/maof_state.h"
#include "options/option_table.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "tests/options/options_test_env.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

class MaofSysTest : public testing::Test {
protected:
    void SetUp() override {
        data_ = std::make_unique<test::OptionsDataScope>(test::DemoChainFolder().path(), fixtures::DemoLastDay());
        form = std::make_unique<TMaofSys>();
        form->resize(1280, 820);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        form->close();
        form.reset();
        MaofHooks = MaofSysHooks{};
        data_.reset();
    }
    void ShowPage(QWidget* page) {
        form->PageControl->setCurrentWidget(page);
        QApplication::processEvents();
    }
    // Pixels of a colour in an image.
    static int CountColour(const QImage& image, QRgb rgb) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++n;
        return n;
    }

    std::unique_ptr<test::OptionsDataScope> data_;
    std::unique_ptr<TMaofSys> form;
    DialogScript dialogs;
};

TEST_F(MaofSysTest, OpensOnTheIndexMarketWithAPricedChain) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velcarta מעו\"ף - אופציות על מדד תל אביב 35"));
    ASSERT_GT(OptionCount, 20);
    EXPECT_EQ(OptionTableReady, 1);
    EXPECT_GT(Underlying, 500);
    EXPECT_EQ(form->StrGrid->RowCount(), OptionCount + 1);
    EXPECT_EQ(form->StrGrid->Cells(0, 0), "Code");
    EXPECT_EQ(form->StrGrid->Cells(24, 0), "גלום");
    int priced = 0;
    for (int row = 1; row <= OptionCount; ++row) {
        const OptionEntry& e = OptionTable[static_cast<std::size_t>(row)];
        EXPECT_EQ(form->StrGrid->Cells(0, row), std::to_string(e.Number));
        EXPECT_EQ(e.Repriced, 0);
        if (e.ModelValue > 1 && e.Last > 0) {
            ++priced;
            // The demo prices follow a smile around 17 %.
            EXPECT_GT(e.ImpliedVol, 0.10) << row;
            EXPECT_LT(e.ImpliedVol, 0.40) << row;
        }
    }
    EXPECT_GT(priced, OptionCount / 2);
    test::SaveShot(form->grab().toImage(), "chain.png");
}

TEST_F(MaofSysTest, BullSpreadFromTheCatalogueShowsItsPayoff) {
    ShowPage(form->StrategiesPage);
    form->Str_M_But[1]->click();
    ASSERT_EQ(form->MainListBox->count(), 2);
    EXPECT_EQ(form->MainListBox->item(0)->text(), QStringLiteral("מרווח עולה - רכש"));
    form->MainListBox->setCurrentRow(0);
    form->MainListBoxClick();
    EXPECT_EQ(form->StMemo->toPlainText(), QStringLiteral("1 LONG  CALL X\n1 SHORT CALL X + 10"));
    EXPECT_EQ(form->InsuranceLabel->text(), QStringLiteral("בטחונות מוגבלים - הפסד מוגבל"));
    form->ShowFieldsButClick();
    ASSERT_GT(StrategyCount, 5);
    EXPECT_EQ(form->StrGridS->RowCount(), StrategyCount + 1);
    EXPECT_EQ(form->StrGridS->Cells(0, 1).rfind("BULL SPREAD CALL ", 0), 0u);
    const int row = StrategyCount / 2 + 1;
    form->StrGridSDblClickCell(0, row);
    QApplication::processEvents();
    EXPECT_EQ(LegCountOf(SimulatedPosition), 2);
    EXPECT_TRUE(form->Chart1Panel->isVisible());
    const QImage chart = form->PayoffPicture();
    EXPECT_GT(CountColour(chart, qRgb(0xF8, 0xAA, 0x18)), 50);  // the value curve
    EXPECT_GT(CountColour(chart, qRgb(255, 255, 255)), 50);    // the profit curve
    // A bull spread's profit is capped on both sides: the extremes differ by the
    // spread's width (10 points x 100) less nothing else.
    EXPECT_NEAR(SimulatedPosition.MaxValue - SimulatedPosition.MinValue, 1000, 1e-6);
    test::SaveShot(form->grab().toImage(), "bull-spread.png");
}

TEST_F(MaofSysTest, MarketStatusPageDrawsItsSixCharts) {
    ShowPage(form->MarketStatusTab);
    EXPECT_FALSE(form->LowerPanel->isVisible());
    ASSERT_FALSE(form->ChartData[1].Series.empty());
    EXPECT_GT(form->ChartData[1].Series[0].Points.size(), 100u);
    EXPECT_EQ(form->ChartData[1].Title.rfind("Ta25: ", 0), 0u);
    EXPECT_GT(form->ChartData[2].Series[0].Points.size(), 100u);
    EXPECT_GT(form->ChartData[4].Series[0].Points.size(), 3u);
    EXPECT_GT(form->ChartData[5].Series[0].Points.size(), 3u);
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(form->Chart[static_cast<std::size_t>(n)]->pixmap().isNull()) << n;
    test::SaveShot(form->grab().toImage(), "market-status.png");
}

}  // namespace
}  // namespace kvt
