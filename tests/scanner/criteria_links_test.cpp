/*
 * These tests hold the link tables of the scanner's criteria panel against the widgets of an open
 * form. Most walk a whole table, so a new row is tested as soon as it is added, while others name
 * widgets and expected states outright. Each presets the opposite of what it expects, fires a
 * handler through a box change, a signal, a sent event or RunTickLink, and then reads the widgets.
 * Everything runs synchronously, so the result can be read on the next line.
 */
#include "scanner/criteria_links.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "tests/scanner/panel_test_support.h"

namespace kvt {
namespace {

class CriteriaLinksTest : public test::PanelTest {
protected:
    void SetUp() override {
        test::PanelTest::SetUp();
        Open();
    }
    void Untick(const char* name) { Box(name)->setChecked(false); }
};

// Every box that fires an enable handler sets the edits by the handler's own box.
TEST_F(CriteriaLinksTest, EnableHandlersFollowTheirOwnBox) {
    // The first name in FiredBy is the handler's own box; any others are neighbours that run the
    // same handler.
    for (const CriteriaEnableLink& link : CriteriaEnableLinks()) {
        SCOPED_TRACE(link.Handler);
        for (const char* fired : link.FiredBy) {
            SCOPED_TRACE(fired);
            for (const bool own : {true, false}) {
                Box(link.FiredBy.front())->setChecked(own);
                // Any state change of the firing box runs the handler.
                Box(fired)->setChecked(!Box(fired)->isChecked());
                // When the fired box is the own box, the toggle has just reversed it and this
                // restores it, running the handler once more. For a neighbour the own box already
                // stands at this value, so no signal follows and the neighbour's run is the last
                // one.
                Box(link.FiredBy.front())->setChecked(own);
                for (const char* e : link.Edits) {
                    // A name in Edits may be a line edit or a combo; the cast gives both arms one
                    // pointer type.
                    QWidget* w = EditOf(e) ? static_cast<QWidget*>(EditOf(e)) : ComboOf(e);
                    ASSERT_NE(w, nullptr) << e;
                    EXPECT_EQ(w->isEnabled(), own) << e;
                }
            }
        }
    }
}

TEST_F(CriteriaLinksTest, NoDividendBoxEnablesByItsNeighbour) {
    // The two boxes are kept opposite, and NoDiv_CB changes last. A handler that read NoDiv_CB
    // would enable the edit here and disable it in the second half.
    Box("HonMaazan_RatioBigger_CB")->setChecked(false);
    Box("NoDiv_CB")->setChecked(true);
    EXPECT_FALSE(EditOf("HonMaazan_RatioBigger_Edit")->isEnabled());
    Box("HonMaazan_RatioBigger_CB")->setChecked(true);
    Box("NoDiv_CB")->setChecked(false);
    EXPECT_TRUE(EditOf("HonMaazan_RatioBigger_Edit")->isEnabled());
}

TEST_F(CriteriaLinksTest, TouchHandlersClearAndTick) {
    for (const CriteriaTickLink& link : CriteriaTickLinks()) {
        // What a pattern box ticks depends on the periods already ticked, so
        // PatternBoxTicksThePeriodsOnlyWhenNoneIs covers that.
        if (link.PatternPeriods) continue;
        SCOPED_TRACE(link.Handler);
        // A row may clear, tick or do both; a null name means that part is absent.
        if (link.Clears) EditOf(link.Clears)->setText("77");
        if (link.Ticks) Box(link.Ticks)->setChecked(false);
        RunTickLink(*form, link);
        if (link.Clears) {
            EXPECT_EQ(EditOf(link.Clears)->text(), "");
        }
        if (link.Ticks) {
            EXPECT_TRUE(Box(link.Ticks)->isChecked());
        }
        // RunTickLink is called directly, without the firing widgets, so a misspelt name in
        // FiredBy would show only here.
        for (const char* fired : link.FiredBy)
            EXPECT_TRUE(EditOf(fired) || ComboOf(fired) || Box(fired)) << fired;
    }
}

// The user's touch reaches the handlers through the bound events.
TEST_F(CriteriaLinksTest, ClickIntoVolumeCandleEditClearsTheOpenChangeEdit) {
    EditOf("UpDownDayChangeOpen_Edit")->setText("7");
    EditOf("VolCandleChangeOpen_Edit")->setText("9");
    Untick("UpDownDayChangeOpen_CB");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(EditOf("VolCandleChangeOpen_Edit"), &press);
    EXPECT_EQ(EditOf("UpDownDayChangeOpen_Edit")->text(), "");
    EXPECT_EQ(EditOf("VolCandleChangeOpen_Edit")->text(), "9");
    EXPECT_TRUE(Box("UpDownDayChangeOpen_CB")->isChecked());
    // A choice in the open-change combo ticks the volume-candle box.
    Untick("VolCandleChangeOpen_CB");
    // Qt emits activated for a user's choice only, so the test emits it by hand; the combo's
    // current index does not move.
    emit ComboOf("UpDownDayChangeOpen_Combo")->activated(1);
    EXPECT_TRUE(Box("VolCandleChangeOpen_CB")->isChecked());
    // An index set by code ticks nothing.
    Untick("JmpGapCB");
    // setCurrentIndex can emit currentIndexChanged but not activated.
    ComboOf("JmpGapDir")->setCurrentIndex(1);
    EXPECT_FALSE(Box("JmpGapCB")->isChecked());
}

TEST_F(CriteriaLinksTest, MonthlyMfiEditClearsTheWeeklyOne) {
    // Different values in the two edits show which one was cleared.
    EditOf("MfiFilter_Weekly_Edit")->setText("40");
    EditOf("MfiFilter_Monthly_Edit")->setText("60");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(EditOf("MfiFilter_Monthly_Edit"), &press);
    EXPECT_EQ(EditOf("MfiFilter_Weekly_Edit")->text(), "");
    EXPECT_EQ(EditOf("MfiFilter_Monthly_Edit")->text(), "60");
}

TEST_F(CriteriaLinksTest, PatternBoxTicksThePeriodsOnlyWhenNoneIs) {
    struct Case {
        const char* pattern;
        // Only the weekly box varies beforehand; daily and monthly start unticked in each case.
        bool weeklyBefore;
        bool daily, weekly, monthly;
    };
    const Case cases[] = {
        {"JcsBol_BuyPattern_CB", true, false, true, false},
        {"JcsBol_BuyPattern_CB", false, true, true, true},
        {"JcsBol_SellPattern_CB", true, false, true, false},
        {"JcsBol_SellPattern_CB", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + (c.weeklyBefore ? " weekly" : " none"));
        // The pattern boxes must be unticked too: the second case ticks the same box as the first,
        // and setChecked(true) on a ticked box emits nothing.
        for (const char* p : {"JcsBol_BuyPattern_CB", "JcsBol_SellPattern_CB", "JcsBol_Daily_CB", "JcsBol_Weekly_CB",
                              "JcsBol_Monthly_CB"})
            Untick(p);
        // The period is set before the pattern box, whose handler looks at the periods when it
        // runs.
        Box("JcsBol_Weekly_CB")->setChecked(c.weeklyBefore);
        Box(c.pattern)->setChecked(true);
        EXPECT_EQ(Box("JcsBol_Daily_CB")->isChecked(), c.daily);
        EXPECT_EQ(Box("JcsBol_Weekly_CB")->isChecked(), c.weekly);
        EXPECT_EQ(Box("JcsBol_Monthly_CB")->isChecked(), c.monthly);
    }
}

TEST_F(CriteriaLinksTest, RangeEditsClearThemselvesAndTickTheirRange) {
    for (const CriteriaRange& range : CriteriaRanges())
        for (const bool max : {false, true}) {
            // With max true, own ends in _Edit_Max and other in _Edit_Min; with max false they
            // swap.
            const std::string own = std::string(range.Name) + (max ? "_Edit_Max" : "_Edit_Min");
            const std::string other = std::string(range.Name) + (max ? "_Edit_Min" : "_Edit_Max");
            SCOPED_TRACE(own);
            ASSERT_NE(form->Edit(own), nullptr);
            form->Edit(own)->setText("3");
            form->Edit(other)->setText("4");
            Box(range.Box)->setChecked(false);
            // Sending the event directly spares the test a real focus change, which would need an
            // active window.
            QFocusEvent focus(QEvent::FocusIn);
            QCoreApplication::sendEvent(form->Edit(own), &focus);
            EXPECT_EQ(form->Edit(own)->text(), "");
            EXPECT_EQ(form->Edit(other)->text(), "4");
            EXPECT_TRUE(Box(range.Box)->isChecked());
        }
}

TEST_F(CriteriaLinksTest, MouseOverBoxShowsItsTextInItsColour) {
    for (const CriteriaHelpText& help : CriteriaHelpTexts())
        for (const char* box : help.FiredBy) {
            SCOPED_TRACE(box);
            // Purple stands in for whatever style was there before: a text without a colour must
            // leave it alone.
            form->HelpLabel->setStyleSheet("color: purple");
            form->HelpLabel->setText("x");
            // With no button down, QApplication passes a move to a widget only if its mouse
            // tracking is on; application-wide filters see it regardless.
            QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(Box(box), &move);
            EXPECT_EQ(form->HelpLabel->text().toStdString(), help.Text);
            EXPECT_EQ(form->HelpLabel->styleSheet().toStdString(),
                      help.Colour ? std::string("color: ") + help.Colour : "color: purple");
        }
}

TEST_F(CriteriaLinksTest, HelpTextsKeepTheirBlanksAndColours) {
    struct Case {
        const char* box;
        // Null means the text sets no colour of its own.
        const char* colour;
    };
    const Case cases[] = {{"Rezef_Down_CB", "green"}, {"Gaps_Down_Cb", "green"}, {"SellSignal_CB", "red"},
                          {"GatorCross_CB", "blue"},  {"SideWays_CB", "black"},  {"TouchSupport_CB", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const CriteriaHelpText* found = nullptr;
        for (const CriteriaHelpText& h : CriteriaHelpTexts())
            for (const char* b : h.FiredBy)
                if (std::string(b) == c.box) found = &h;
        ASSERT_NE(found, nullptr);
        // Both must be null or both set, so a colour added to the TouchSupport_CB text fails here.
        EXPECT_EQ(found->Colour == nullptr, c.colour == nullptr);
        if (c.colour) {
            EXPECT_STREQ(found->Colour, c.colour);
            const std::string t = found->Text;
            EXPECT_EQ(t.front(), ' ');
            EXPECT_EQ(t.back(), ' ');
        }
    }
    // Two blanks end the sideways text, a double quote stands inside the pattern texts.
    EXPECT_TRUE(std::string(CriteriaHelpTexts()[15].Text).ends_with("ומעלה  "));
    // Rows are picked by position from 0, so inserting or moving a row ahead of these means
    // changing the indexes.
    EXPECT_NE(std::string(CriteriaHelpTexts()[11].Text).find("ע\"פ"), std::string::npos);
    // 21 texts and the two handlers that empty the line.
    EXPECT_EQ(CriteriaHelpTexts().size(), 23u);
}

}  // namespace
}  // namespace kvt
