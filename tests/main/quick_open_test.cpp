// The quick-open commands: the symbol and name boxes, the forex menu, the ticker's
// labels, its intraday menu and page buttons.
#include "main/quick_open.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "platform/ui/click_label.h"
#include "platform/ui/transparent_button.h"
#include "tests/main/chart_hub_fixture.h"
#include "tests/support/keyboard.h"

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

// Keys as the user presses them in the symbol box, each where the window system
// delivers it (to a list while one is dropped down): Return opens the chart of the
// text typed or of the entry chosen, once, at its first press, whatever the keys
// before it did to the list. Alt with an arrow opens or closes the list and chooses
// nothing; a plain arrow moves through the entries, and the move opens nothing.
TEST_F(QuickOpenTest, ReturnOpensAtTheFirstPressWhateverTheListDidBefore) {
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    const Press down{Qt::Key_Down}, up{Qt::Key_Up}, altDown{Qt::Key_Down, Qt::AltModifier},
        altUp{Qt::Key_Up, Qt::AltModifier}, escape{Qt::Key_Escape};
    const struct Case {
        const char* what;
        const char* typed;  // TEVA is not in the list, AAPL is (its completion drops down)
        std::vector<Press> before;
        std::int32_t opens;  // 0: the entry the keys chose
    } cases[] = {
        {"typed, then Return", "TEVA", {}, kTevaNumber},
        {"typed as in the list, then Return", "AAPL", {}, kAppleNumber},
        {"Down, then Return", "TEVA", {down}, 0},
        {"Up at the first entry, then Return", "TEVA", {up}, kTevaNumber},
        {"Alt+Down, Escape, then Return", "TEVA", {altDown, escape}, kTevaNumber},
        {"Alt+Down, Alt+Up, then Return", "TEVA", {altDown, altUp}, kTevaNumber},
        {"Alt+Down twice, then Return", "TEVA", {altDown, altDown}, kTevaNumber},
        {"Alt+Up, Escape, then Return", "TEVA", {altUp, escape}, kTevaNumber},
    };
    const auto press = [](const Press& p) {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* target = popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
        ASSERT_TRUE(target) << "no widget takes the key";
        QTest::keyClick(target, p.key, p.modifiers);
    };
    QComboBox* box = form->SymbolCombo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->mdiArea()->closeAllSubWindows();
        Flush();
        ASSERT_TRUE(Numbers().empty());
        // The user comes into the box, which clears it, and types.
        ASSERT_TRUE(test::ActivateWindow(form.get()));
        // (A list closed on the offscreen desktop may leave itself the active window
        // until the events queued are delivered.)
        Flush();
        form->LocalGraphConfEdit->setFocus(Qt::TabFocusReason);
        box->setCurrentIndex(0);
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->hasFocus());
        test::TypeText(c.typed);
        for (const Press& p : c.before) press(p);
        EXPECT_TRUE(Numbers().empty()) << "a key before Return opened a chart";
        const std::int32_t expected = c.opens ? c.opens : SymbolBoxSecurity(box->currentText().toStdString());
        ASSERT_GT(expected, 0);
        press({Qt::Key_Return});
        Flush();
        EXPECT_EQ(Numbers(), std::vector<std::int32_t>{expected});
        // Leaving the box opens nothing more.
        form->LocalGraphConfEdit->setFocus(Qt::TabFocusReason);
        Flush();
        EXPECT_EQ(Numbers(), std::vector<std::int32_t>{expected});
    }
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
