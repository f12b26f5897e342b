// The quick-open commands: the symbol and name boxes, the forex menu, the ticker's
// labels, its intraday menu and page buttons.
#include "main/quick_open.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "platform/ui/click_label.h"
#include "platform/ui/transparent_button.h"
#include "tests/main/chart_hub_fixture.h"

namespace kvt {
namespace {

using namespace test;

class QuickOpenTest : public ChartHubTest {
protected:
    std::vector<std::int32_t> Numbers() {
        std::vector<std::int32_t> out;
        for (const SecurityRecord& r : OpenedCharts(*form)) out.push_back(std::int32_t(r.Number));
        return out;
    }
    static void Key(QComboBox* box, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(box->lineEdit(), &press);
    }
};

TEST_F(QuickOpenTest, TypedTextFindsItsSecurity) {
    const struct {
        const char* text;
        std::int32_t symbolBox, nameBox;
    } cases[] = {
        {"teva", kTevaNumber, 0},               // a symbol in any case
        {"TEVA", kTevaNumber, 0},
        {"Apple", kAppleNumber, kAppleNumber},  // a name
        // A number: the name box takes it as a number even when a name matches.
        {"1234", kNamedLikeTevaNumber, kTevaNumber},
        {"5555", kAppleNumber, kAppleNumber},
        {"NOPE", 0, 0},
        {"", 0, 0},
        {"0", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SymbolBoxSecurity(c.text), c.symbolBox);
        EXPECT_EQ(NameBoxSecurity(c.text), c.nameBox);
    }
}

TEST_F(QuickOpenTest, EnterInTheSymbolBoxOpensTheChart) {
    ChartFromScanner = 1;
    form->SymbolCombo->setEditText("aapl");
    Key(form->SymbolCombo, Qt::Key_Return);
    EXPECT_EQ(Numbers(), std::vector<std::int32_t>{kAppleNumber});
    EXPECT_EQ(ChartFromScanner, 0);
}

TEST_F(QuickOpenTest, ArrowKeysBrowseWithoutOpening) {
    QComboBox* box = form->SymbolCombo;
    ASSERT_GE(box->count(), 2);
    box->setCurrentIndex(0);
    Key(box, Qt::Key_Down);
    EXPECT_TRUE(Numbers().empty());
    EXPECT_EQ(SymbolBoxBrowsing, 0);  // the selection it caused used it up
    ASSERT_EQ(box->currentIndex(), 1);
    const std::int32_t selected = SymbolBoxSecurity(box->currentText().toStdString());
    Key(box, Qt::Key_Return);
    EXPECT_EQ(Numbers(), std::vector<std::int32_t>{selected});
}

TEST_F(QuickOpenTest, NameBoxOpensByNumber) {
    form->HebNameCombo->setEditText("1234");
    form->HebNameComboClick();
    EXPECT_EQ(Numbers(), std::vector<std::int32_t>{kTevaNumber});
}

TEST_F(QuickOpenTest, UnknownTextOpensNothingAndSaysNothing) {
    script.calls.clear();
    for (const char* text : {"NOPE", "12345678901234", "'; rm -rf /"}) {
        form->SymbolCombo->setEditText(text);
        form->SymbolComboClick();
        form->HebNameCombo->setEditText(text);
        form->HebNameComboClick();
    }
    EXPECT_TRUE(Numbers().empty());
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(QuickOpenTest, EnteringABoxClearsIt) {
    form->SymbolCombo->setEditText("TEVA");
    form->SymbolComboEnter();
    EXPECT_EQ(form->SymbolCombo->currentText(), "");
    form->HebNameCombo->setEditText("טבע");
    form->HebNameComboEnter();
    EXPECT_EQ(form->HebNameCombo->currentText(), "");
}

TEST_F(QuickOpenTest, ForexMenuOpensThePair) {
    auto* item = form->ForexPopUp->findChild<QAction*>("EURJPY1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "EUR\\JPY");
    item->trigger();
    EXPECT_EQ(Numbers(), std::vector<std::int32_t>{kEurJpyNumber});
}

TEST_F(QuickOpenTest, TickerMenuOpensTheLabelsSecurityIntraday) {
    form->IndexFLabel[0]->setProperty(kTickerNumberProperty, QString("1234,מדד גלום"));
    form->IndexLabelMouseDown(0, 3);
    EXPECT_EQ(form->TickerSecurity, kTevaNumber);
    auto* item = form->InDayPopUp->findChild<QAction*>("Ta25Inday5");
    ASSERT_NE(item, nullptr);
    item->trigger();
    const auto charts = OpenedCharts(*form);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(+charts[0].Group, 7);
    const std::int32_t minutes = charts[0].IndexCode;
    EXPECT_EQ(minutes, 5);
    // The ticker's request held for that one chart only.
    EXPECT_EQ(ExplicitPeriodRequested, 0);
}

TEST_F(QuickOpenTest, TickerDoubleClicksOpenDailyCharts) {
    form->IndexPriceLabel[0]->setProperty(kTickerNumberProperty, QString("5555"));
    form->IndexNameLabelDblClick(0);  // panel 0's name label reads the price label
    form->IndexPriceLabel[2]->setProperty(kTickerNumberProperty, QString("1234"));
    form->IndexPriceLabelDblClick(2);
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{kAppleNumber, kTevaNumber}));
}

TEST_F(QuickOpenTest, UnfilledTickerLabelsAreIgnored) {
    script.calls.clear();
    form->TickerSecurity = 0;
    form->IndexPriceLabel[1]->setProperty(kTickerNumberProperty, QString("abc"));
    form->IndexPriceLabelDblClick(1);
    form->IndexNameLabelDblClick(3);
    form->IndexLabelMouseDown(4, 2);
    form->IndexChangeLabelDblClick(4);
    form->InDayItemClick(5);
    form->IndexLabelMouseDown(9, 0);
    EXPECT_TRUE(Numbers().empty());
    EXPECT_TRUE(script.calls.empty());
    EXPECT_EQ(ExplicitPeriodRequested, 0);
}

TEST_F(QuickOpenTest, PageButtonsChooseTheTickerPage) {
    form->PasButClick(3);
    EXPECT_EQ(TickerPage, 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(form->PasBut[static_cast<size_t>(i)]->Down(), i == 3) << i;
    TickerPage = 0;
}

}  // namespace
}  // namespace kvt
