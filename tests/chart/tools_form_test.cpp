/*
 * Works the annotation palette, TToolsForm, and checks the globals it fills for the chart. A tool
 * button sets AnnotationKind and enables the inputs that kind needs; a swatch or the colour dialog
 * sets AnnotationColor. OK then ends in one of two ways: a text box or a mark sets
 * AnnotationArmed, while a buy or sell point sets its side and price and sends a command through
 * ChartHooks.RunSpecialFunction without arming. The fixture clears the armed flag, the side and
 * the price before it builds the form, so each test sees what its own form wrote.
 */
#include "chart/tools_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>
#include <memory>
#include <vector>

#include "chart/graph_form_hooks.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "database/typed_numbers.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "workspace/annotation_state.h"

namespace kvt {
namespace {

class AnnotationPalette : public ::testing::Test {
protected:
    void SetUp() override {
        savedSettings_ = Settings;
        Settings = DefaultSettings();
        AnnotationArmed = 0;
        BuySellSide = 0;
        // A price that no test types, so the 0 of an empty box is seen to be written by the form.
        BuySellPrice = -1;
        ChartHooks = GraphFormHooks{};
        ChartHooks.RunSpecialFunction = [this](std::uint8_t code) {
            commands_.push_back(code);
            // Side and price are copied inside the hook, which proves they are set before the
            // command goes out.
            sideAtCommand_ = BuySellSide;
            priceAtCommand_ = BuySellPrice;
        };
        dialogs_ = std::make_unique<DialogScript>();
        form_ = std::make_unique<TToolsForm>();
    }
    void TearDown() override {
        form_.reset();
        dialogs_.reset();
        ChartHooks = GraphFormHooks{};
        AnnotationArmed = 0;
        AnnotationKind = 0;
        Settings = savedSettings_;
    }

    std::unique_ptr<TToolsForm> form_;
    std::unique_ptr<DialogScript> dialogs_;
    std::vector<std::uint8_t> commands_;
    std::uint8_t sideAtCommand_ = 0;
    double priceAtCommand_ = 0;
    SettingsRecord savedSettings_{};
};

TEST_F(AnnotationPalette, OpensWithTheTextToolAndBlack) {
    EXPECT_EQ(form_->windowTitle().toStdString(), "כלי עזר לניתוח הגרף");
    EXPECT_EQ(AnnotationKind, kAnnotationTextBox);
    EXPECT_EQ(AnnotationColor, clBlack);
    EXPECT_TRUE(form_->TextOpt->Down());
    EXPECT_TRUE(form_->RichEdit->isEnabled());
    EXPECT_FALSE(form_->BuyCb->isEnabled());
    // Buy is already ticked while the pair is disabled, so choosing the buy and sell tool starts
    // with a side.
    EXPECT_TRUE(form_->BuyCb->isChecked());
    EXPECT_FALSE(form_->SellCb->isChecked());
    EXPECT_EQ(form_->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form_->BuySellOpt->toolTip().toStdString(), "סימון נקודת קנייה/מכירה");
}

TEST_F(AnnotationPalette, EachToolButtonChoosesItsKind) {
    const auto buttons = form_->ToolButtons();
    // The buttons are indexed by kind, from 1, and one of them is down at a time.
    for (std::uint8_t kind = 1; kind <= 9; ++kind) {
        SCOPED_TRACE(int(kind));
        buttons[kind]->OnClick();
        EXPECT_EQ(AnnotationKind, kind);
        for (std::uint8_t k = 1; k <= 9; ++k) EXPECT_EQ(buttons[k]->Down(), k == kind);
        EXPECT_EQ(form_->RichEdit->isEnabled(), kind == kAnnotationTextBox);
        EXPECT_EQ(form_->BuySellEdit->isEnabled(), kind == kAnnotationBuySell);
        EXPECT_EQ(form_->DateTimePicker1->isEnabled(), kind == kAnnotationBuySell);
    }
}

TEST_F(AnnotationPalette, ThreeLinesWithAnEmptyMiddleArmTheTextBox) {
    form_->show();
    form_->RichEdit->setPlainText(QStringLiteral("שלום\n\nBreakout"));
    form_->OkBut->click();
    EXPECT_EQ(AnnotationArmed, 1);
    EXPECT_EQ(AnnotationLines, 3);
    // The length of the longest line, "Breakout"; the first line has 4. The empty line counts
    // among the 3, and each line, the last included, ends in '\r'.
    EXPECT_EQ(AnnotationChars, 8);
    EXPECT_EQ(std::count(AnnotationText.begin(), AnnotationText.end(), '\r'), 3);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_TRUE(commands_.empty());
}

TEST_F(AnnotationPalette, SellWithAnEmptyPriceSendsCommandElevenAndArmsNothing) {
    form_->BuySellOptClick();
    form_->SellCb->setChecked(true);
    EXPECT_FALSE(form_->BuyCb->isChecked());
    form_->BuySellEdit->clear();
    form_->OkButClick();
    ASSERT_EQ(commands_.size(), 1u);
    EXPECT_EQ(commands_[0], 11);
    // Side 2 is sell and 1 is buy; an empty price goes out as 0 and is written back into the box.
    EXPECT_EQ(sideAtCommand_, 2);
    EXPECT_EQ(priceAtCommand_, 0);
    EXPECT_EQ(form_->BuySellEdit->text().toStdString(), "0");
    EXPECT_EQ(AnnotationArmed, 0);
    // The price is read as every typed figure is: a thousands comma taken as such...
    form_->BuyCb->setChecked(true);
    EXPECT_FALSE(form_->SellCb->isChecked());
    form_->BuySellEdit->setText(QStringLiteral("1,234.5"));
    form_->OkButClick();
    ASSERT_EQ(commands_.size(), 2u);
    EXPECT_EQ(sideAtCommand_, 1);
    EXPECT_DOUBLE_EQ(priceAtCommand_, 1234.5);
    // ...and a text that names no number marks nothing: the box shows the last price
    // again and says so.
    for (const char* typed : {"abc", "12a3", "1,234.5 ש\"ח"}) {
        SCOPED_TRACE(typed);
        // The whole text must be a number: "12a3" is refused and not read as 12. The box returns
        // to 1234.5, the last price sent, without its comma.
        form_->BuySellEdit->setText(QString::fromUtf8(typed));
        form_->OkButClick();
        EXPECT_EQ(commands_.size(), 2u);
        EXPECT_EQ(form_->BuySellEdit->text().toStdString(), "1234.5");
        ASSERT_FALSE(dialogs_->messages().empty());
        EXPECT_EQ(dialogs_->messages().back(), NotANumberKeptText(typed));
    }
}

TEST_F(AnnotationPalette, TheSameToolTwiceChoosesNothing) {
    form_->UArOptClick();
    EXPECT_EQ(AnnotationKind, 4);
    form_->UArOptClick();
    // A second click on the chosen tool releases it; OK then hides the form and arms nothing.
    EXPECT_EQ(AnnotationKind, 0);
    EXPECT_FALSE(form_->UArOpt->Down());
    EXPECT_FALSE(form_->RichEdit->isEnabled());
    form_->show();
    form_->OkButClick();
    EXPECT_EQ(AnnotationArmed, 0);
    EXPECT_TRUE(commands_.empty());
    EXPECT_FALSE(form_->isVisible());
    // A mark is armed by OK.
    form_->CircleOptClick();
    form_->OkButClick();
    EXPECT_EQ(AnnotationArmed, 1);
}

TEST_F(AnnotationPalette, LongTextIsClampedWithAMessage) {
    QStringList lines;
    for (int i = 0; i < 300; ++i) lines << QStringLiteral("a");
    form_->RichEdit->setPlainText(lines.join(QLatin1Char('\n')));
    form_->OkButClick();
    // 300 lines exceed both limits. The line count stops at 255, and the text, at two characters a
    // line with its '\r', is cut at 255 characters; one message covers both.
    EXPECT_EQ(AnnotationLines, 255);
    EXPECT_EQ(AnnotationText.size(), 255u);
    const std::vector<std::string> messages = dialogs_->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], kAnnotationTextCutMessage);
}

TEST_F(AnnotationPalette, ColoursFromTheSwatchesAndTheDialog) {
    form_->TransBut->OnClick();
    EXPECT_EQ(AnnotationColor, clBtnFace);
    EXPECT_EQ(form_->TransBut->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(form_->RedBut->frameShadow(), QFrame::Plain);
    form_->RedBut->OnClick();
    EXPECT_EQ(AnnotationColor, MakeTColor(255, 0, 0));
    EXPECT_EQ(form_->TransBut->frameShadow(), QFrame::Plain);
    // One colour is queued, so the second PickColorButClick finds none and counts as a cancelled
    // dialog.
    dialogs_->colors.push_back(MakeTColor(1, 2, 3));
    form_->PickColorButClick();
    EXPECT_EQ(AnnotationColor, MakeTColor(1, 2, 3));
    // Cancelling the dialog keeps the colour.
    form_->PickColorButClick();
    EXPECT_EQ(AnnotationColor, MakeTColor(1, 2, 3));
}

TEST_F(AnnotationPalette, RussianLabelsUseThePlainBox) {
    // Set after the form is built in SetUp, so the choice between the two text boxes is made when
    // the form is shown.
    Settings.RussianLabels = 10.0;
    form_->show();
    EXPECT_TRUE(form_->Memo1->isVisible());
    EXPECT_FALSE(form_->RichEdit->isVisible());
    form_->Memo1->setPlainText(QStringLiteral("Привет"));
    form_->OkButClick();
    EXPECT_EQ(AnnotationText, "Привет\r");
    // Cancel changes nothing.
    form_->show();
    form_->DArOptClick();
    // Cancel hides the form but does not undo the tool chosen before it.
    form_->CancelButClick();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(AnnotationKind, 3);
}

}  // namespace
}  // namespace kvt
