// The line popup of a stored tool, the annotation erasures of the chart popup and
// the read-outs and moving forms of the chart window.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <cstring>

#include "chart/mouse_tool_logic.h"
#include "engine/tool_hit_test.h"
#include "engine/tool_renderer.h"
#include "platform/sys/record_file.h"
#include "tests/chart/chart_mouse_fixture.h"

namespace kvt {
namespace {

using test::ChartMouseTest;

// The tests share one pattern: store records in the tool file, redraw so that they can be hit,
// right-click one, run a popup action, then read the file back.
class LinePopup : public ChartMouseTest {
protected:
    // Right-clicks the pixel and closes the popup it opened.
    static void RightClick(TGraphForm* f, int x, int y) {
        // The click fills Hit and LastMouse, and the actions run later work on that hit. Hiding
        // the menu does not change the visible and checked flags of its actions.
        Click(f, x, y, MouseButton::Right);
        f->LinesPopUp->hide();
    }
    // ToolFile gives a full path while the folder helper takes a relative one, so the folder
    // prefix is cut off. The tool file must lie under that folder.
    std::string FileBytes(TGraphForm* f) const { return folder_->read(ToolFile(f).substr(folder_->path().size())); }
    // Builds a mark standing on a single bar: both dates are equal and only the prices differ.
    // Fields not set here stay zero.
    static ChartToolRecord Mark(TGraphForm* f, std::uint8_t kind, std::int32_t bar, double p1, double p2) {
        ChartToolRecord r{};
        r.Date1 = r.Date2 = f->Graph->BarIndexToDate(bar);
        r.Price1 = p1;
        r.Price2 = p2;
        r.Kind = kind;
        r.Color = clBlue;
        return r;
    }
};

// The slope counts both end bars: from b to b + 9 is 10 bars, so a rise of 10 points reads 1.00.
// Dividing by the 9 steps between them would read 1.11.
TEST_F(LinePopup, SlopeOfALineInPointsPerBar) {
    TGraphForm* f = OpenShare();
    const std::int32_t b = Back(f, 60);
    const double p = std::floor(MidPrice(f));
    Store(f, LineRecord(f, b, p, b + 9, p + 10));
    f->ReDrawGraph();
    RightClick(f, X(f, b), Y(f, p));
    EXPECT_EQ(f->Hit.Code, kHitPoint1);
    // Hit.Index counts from 1, so the first record in the file has index 1, while the vectors
    // returned by Tools() count from 0.
    EXPECT_EQ(f->Hit.Index, 1);
    EXPECT_TRUE(f->PUL_Slope->isVisible());
    EXPECT_EQ(f->PUL_Slope->text().toStdString(), " שיפוע : 1.00 נק ליחידת זמן ");
    EXPECT_TRUE(f->PUL_Paralel->isVisible());
    EXPECT_FALSE(f->PUL_Fib1->isVisible());
    EXPECT_TRUE(f->PUL_LockLine->isVisible());
    // A line has two prices to type and gets the plural action; the arrows in the next test get
    // the single one.
    EXPECT_TRUE(f->PUL_EnterLevels->isVisible());
    EXPECT_FALSE(f->PUL_EnterLevel->isVisible());
    EXPECT_EQ(f->LastMouse, (PixelPoint{X(f, b), Y(f, p)}));
}

// One typed price sets both ends, and the kind decides which end it becomes. Typing 100 gives 100
// and 95 for kind 15, but 105 and 100 for kind 14, so Price1 is the higher one in both cases.
TEST_F(LinePopup, LevelsTypedForBuyAndSellArrows) {
    struct Case {
        std::uint8_t kind;
        double price1, price2;
        TColor color;
    };
    const Case cases[] = {{15, 100, 95, MakeTColor(0, 128, 0)}, {14, 105, 100, MakeTColor(255, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        TGraphForm* f = OpenShare();
        // Both cases use the same data folder, so without this the first arrow would still be
        // stored and the count of 1 below would fail.
        RemoveFile(ToolFile(f));
        const std::int32_t bar = Back(f, 40);
        Store(f, Mark(f, c.kind, bar, MidPrice(f), MidPrice(f) - PriceStep(f)));
        f->ReDrawGraph();
        // The arrow spans one price step, so half a step below its top is its middle. For arrows
        // the hit code is the record's own kind.
        RightClick(f, X(f, bar), Y(f, MidPrice(f) - PriceStep(f) / 2));
        ASSERT_EQ(f->Hit.Code, c.kind);
        EXPECT_TRUE(f->PUL_EnterLevel->isVisible());
        // The answer has to be queued before the handler runs, because the handler asks for the
        // price while it runs.
        dialogs_->answerText("100");
        f->PUL_EnterLevelClick();
        const std::vector<ChartToolRecord> tools = Tools(f);
        ASSERT_EQ(tools.size(), 1u);
        EXPECT_DOUBLE_EQ(tools[0].Price1, c.price1);
        EXPECT_DOUBLE_EQ(tools[0].Price2, c.price2);
        EXPECT_EQ(tools[0].Color, c.color);
        EXPECT_EQ(tools[0].Kind, c.kind);
        ASSERT_FALSE(dialogs_->calls.empty());
        // Both kinds ask under the same caption.
        EXPECT_EQ(dialogs_->calls.back().caption, "קו תמיכה אופקי");
        f->close();
    }
}

TEST_F(LinePopup, EqualOrUnreadableLevelsLeaveTheLine) {
    TGraphForm* f = OpenShare();
    const std::int32_t b = Back(f, 60);
    Store(f, LineRecord(f, b, MidPrice(f), b + 30, MidPrice(f) + PriceStep(f)));
    // The second line is there to make the order visible: once the first is rewritten, it must be
    // found behind this one.
    Store(f, LineRecord(f, b, MidPrice(f) - PriceStep(f), b + 30, MidPrice(f)));
    f->ReDrawGraph();
    // Comparing raw bytes also catches a rewrite that keeps the values but changes the order.
    const std::string before = FileBytes(f);
    RightClick(f, X(f, b), Y(f, MidPrice(f)));
    ASSERT_EQ(f->Hit.Index, 1);
    // Two equal answers would make both ends of the line the same price, which the handler must
    // turn down.
    dialogs_->answerText("9000");
    dialogs_->answerText("9000");
    f->PUL_EnterLevelsClick();
    // Text that is no number must leave the file alone just as equal levels do.
    dialogs_->answerText("abc");
    f->PUL_EnterLevelClick();
    EXPECT_EQ(FileBytes(f), before);
    // Two different levels rewrite the line (and put it last).
    dialogs_->answerText("9000");
    dialogs_->answerText("9100");
    f->PUL_EnterLevelsClick();
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[1].Price1, 9000);
    EXPECT_EQ(tools[1].Price2, 9100);
    // Extra1 is expected to be zero after the levels are typed; the parallel copy test below shows
    // it holding the inverse slope of a line.
    EXPECT_EQ(tools[1].Extra1, 0);
}

// Recolouring removes the record and appends it again, so a, other, third becomes other, third, a.
// Deleting only removes, so taking out third leaves other, a.
TEST_F(LinePopup, RecolourMovesTheToolLastAndDeleteKeepsTheOrder) {
    TGraphForm* f = OpenShare();
    const std::int32_t b = Back(f, 60);
    const ChartToolRecord a = LineRecord(f, b, MidPrice(f), b + 30, MidPrice(f) + PriceStep(f));
    ChartToolRecord other = LineRecord(f, b, MidPrice(f) - 2 * PriceStep(f), b + 30, MidPrice(f) - PriceStep(f));
    ChartToolRecord third = other;
    // Shifted down one step, so the three lines start at different prices on bar b and each click
    // can hit just one of them.
    third.Price1 -= PriceStep(f);
    third.Price2 -= PriceStep(f);
    for (const ChartToolRecord& r : {a, other, third}) Store(f, r);
    f->ReDrawGraph();
    RightClick(f, X(f, b), Y(f, MidPrice(f)));
    ASSERT_EQ(f->Hit.Index, 1);
    f->PUL_Red->trigger();
    std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0].Price1, other.Price1);
    EXPECT_EQ(tools[2].Price1, a.Price1);
    EXPECT_EQ(tools[2].Color, MakeTColor(255, 0, 0));
    // Deleting the middle one leaves the others in their order.
    RightClick(f, X(f, b), Y(f, third.Price1));
    ASSERT_EQ(f->Hit.Index, 2);
    f->PUL_DelLine->trigger();
    tools = Tools(f);
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].Price1, other.Price1);
    EXPECT_EQ(tools[1].Price1, a.Price1);
}

// Switching the extension off must change three fields together: the kind, the offset and the end
// date. Otherwise the record would still be partly a ray.
TEST_F(LinePopup, ExtensionOffPutsTheEndOnTheLastVisibleDate) {
    TGraphForm* f = OpenShare();
    const std::int32_t b = Back(f, 60);
    ChartToolRecord r = LineRecord(f, b, MidPrice(f), b + 30, MidPrice(f) + PriceStep(f));
    r.Kind = kToolExtendedLine;
    r.Offset2 = kRayOffset;
    Store(f, r);
    f->ReDrawGraph();
    RightClick(f, X(f, b), Y(f, MidPrice(f)));
    EXPECT_TRUE(f->PUL_AutoExt->isChecked());
    f->PUL_AutoExt->trigger();
    std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].Kind, kToolLine);
    EXPECT_EQ(tools[0].Offset2, 0);
    // The ray was stored with its second point at bar b + 30; the plain line ends where the
    // visible chart ends instead.
    EXPECT_EQ(tools[0].Date2, f->Graph->LastVisibleDate());
    // And on again: a ray.
    RightClick(f, X(f, b), Y(f, MidPrice(f)));
    f->PUL_AutoExt->trigger();
    tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].Kind, kToolExtendedLine);
    EXPECT_EQ(tools[0].Offset2, kRayOffset);
}

// An action may change the file only while the stored record still equals the one that was hit.
// The index alone is not enough, because another record may stand there by now.
TEST_F(LinePopup, ARecordChangedByAnotherWindowIsNotRemoved) {
    TGraphForm* f = OpenShare();
    const std::int32_t b = Back(f, 60);
    const ChartToolRecord a = LineRecord(f, b, MidPrice(f), b + 30, MidPrice(f) + PriceStep(f));
    Store(f, a);
    f->ReDrawGraph();
    RightClick(f, X(f, b), Y(f, MidPrice(f)));
    ASSERT_EQ(f->Hit.Index, 1);
    // Another window of the chart rewrites the file meanwhile.
    ChartToolRecord changed = a;
    // Only the colour differs, so a check of position, dates and prices alone would wrongly find a
    // match.
    changed.Color = clGreen;
    const std::vector<ChartToolRecord> replaced{changed};
    ASSERT_TRUE(WriteRecords<ChartToolRecord>(ToolFile(f), replaced));
    const std::string before = FileBytes(f);
    f->PUL_DelLine->trigger();
    // Recolouring is a removal followed by an append. If the removal finds no match, the append
    // must not happen either, or the file would gain a second line.
    f->PUL_Black->trigger();
    EXPECT_EQ(FileBytes(f), before);
}

// Tag is a single field, so locking would overwrite the P% or Top stored there. An empty tag turns
// into LOCK, and LOCK turns back into an empty one.
TEST_F(LinePopup, LockIsOfferedForPlainLinesOnly) {
    struct Case {
        const char* tag;
        bool offered;
    };
    const Case cases[] = {{"", true}, {"LOCK", true}, {"P%", false}, {"Top", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        TGraphForm* f = OpenShare();
        RemoveFile(ToolFile(f));
        const std::int32_t b = Back(f, 60);
        ChartToolRecord r = LineRecord(f, b, MidPrice(f), b + 30, MidPrice(f) + PriceStep(f));
        r.Tag.set(c.tag);
        // A label has one point only, so its second date and price are cleared.
        if (std::string(c.tag) == "Top") r.Date2 = r.Price2 = 0;
        Store(f, r);
        f->ReDrawGraph();
        RightClick(f, X(f, b) + 2, Y(f, MidPrice(f)));
        // Any hit will do here, as the case is about the tag and not about which part was clicked.
        ASSERT_NE(f->Hit.Code, 0);
        EXPECT_EQ(f->PUL_LockLine->isVisible(), c.offered);
        if (c.offered) {
            f->PUL_LockLine->trigger();
            const std::vector<ChartToolRecord> tools = Tools(f);
            ASSERT_EQ(tools.size(), 1u);
            EXPECT_EQ(tools[0].Tag.str(), std::string(c.tag) == "LOCK" ? "" : "LOCK");
        }
        f->close();
    }
}

// The digits after FIB switch the groups on and off: in FIB1000 the first is on, and triggering
// the third gives FIB1010. The first group has to stay on.
TEST_F(LinePopup, FibonacciGroupsToggleAndGetAThirdPoint) {
    TGraphForm* f = OpenShare();
    const std::int32_t b = Back(f, 60);
    ChartToolRecord r = LineRecord(f, b, MidPrice(f) + PriceStep(f), b + 30, MidPrice(f) - PriceStep(f));
    r.Kind = kToolFibRetracement;
    r.Tag.set("FIB1000");
    Store(f, r);
    f->ReDrawGraph();
    RightClick(f, X(f, b), Y(f, r.Price1));
    EXPECT_TRUE(f->PUL_Fib1->isVisible());
    EXPECT_TRUE(f->PUL_Fib1->isChecked());
    EXPECT_FALSE(f->PUL_Fib3->isChecked());
    EXPECT_FALSE(f->PUL_Paralel->isVisible());
    f->PUL_Fib3->trigger();
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].Tag.str(), "FIB1010");
    // The third point is placed half the date span past the second, at the second price. With
    // dates 100 and 130 it would be at 145.
    EXPECT_DOUBLE_EQ(tools[0].Extra1, r.Date2 + (r.Date2 - r.Date1) / 2);
    EXPECT_DOUBLE_EQ(tools[0].Extra2, r.Price2);
    // The panel keeps its own copy of the tool, which has to follow the stored record.
    EXPECT_EQ(f->FibPanelTool.Tag.str(), "FIB1010");
}

// A stored note ends each line with \r, the last one included. The editor shows \n between lines
// and none at the end, so saving must add the final \r again.
TEST_F(LinePopup, TextBoxEditorRewritesTheText) {
    TGraphForm* f = OpenShare();
    const int x = 300, y = 120;
    // The box reaches from pixel (x, y) to (x + 80, y + 30). The second corner is passed as price
    // first and date second, the reverse of the first corner.
    ASSERT_TRUE(AppendTextNote(0, clRed, "first\rsecond\r", f->Graph->XToDate(x), f->Graph->YToPrice(y), f->Security,
                               f->Graph->YToPrice(y + 30), f->Graph->XToDate(x + 80), 'D', 0));
    f->ReDrawGraph();
    // Ten pixels in from the corner is well inside the 80 by 30 box.
    RightClick(f, x + 10, y + 10);
    ASSERT_EQ(f->Hit.Code, kHitTextNote);
    EXPECT_TRUE(f->PUL_EditText->isVisible());
    // The memo is already filled by the right-click, before the edit action shows the panel.
    EXPECT_EQ(f->Memo1->toPlainText().toStdString(), "first\nsecond");
    f->PUL_EditText->trigger();
    EXPECT_FALSE(f->TextPanel->isHidden());
    f->Memo1->setPlainText(QStringLiteral("one\ntwo\nthree"));
    f->TextPanelSaveClick();
    EXPECT_TRUE(f->TextPanel->isHidden());
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(DecodeNoteText(tools[0]), "one\rtwo\rthree\r");
    // Saving replaces the text of the record but must keep its colour.
    EXPECT_EQ(tools[0].Color, clRed);
}

TEST_F(LinePopup, ParallelCopyLeavesTheSourceAndAddsTheCopy) {
    TGraphForm* f = OpenShare();
    const std::int32_t b = Back(f, 60);
    ChartToolRecord r = LineRecord(f, b, MidPrice(f), b + 30, MidPrice(f) + PriceStep(f));
    // The inverse slope is in bars per point, so bars divided by it give points.
    r.Extra1 = InverseSlope(b, b + 30, r.Price1, r.Price2, 'D');
    Store(f, r);
    f->ReDrawGraph();
    // Finds the pixel on the line ten bars after its start. With an Extra1 of 0.5, for example,
    // that is 20 points above Price1.
    const int x = X(f, b + 10), y = Y(f, r.Price1 + 10 / r.Extra1);
    RightClick(f, x, y);
    ASSERT_EQ(f->Hit.Code, kHitBody);
    f->PUL_Paralel->trigger();
    // The copy now follows the mouse and is stored by the next click; until then nothing is added.
    EXPECT_EQ(f->MoveMode, 3);
    // The mouse moves straight down by 40 pixels, so the copy keeps its dates and, as y grows
    // downwards, gets lower prices.
    MoveTo(f, x, y + 40);
    Click(f, x, y + 40);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 2u);
    // The whole record is compared byte by byte, so a change to any field of the source would
    // show.
    EXPECT_EQ(std::memcmp(&tools[0], &r, sizeof r), 0);
    EXPECT_EQ(tools[1].Date1, r.Date1);
    EXPECT_LT(tools[1].Price1, r.Price1);
}

// Each handler must ask in the current language, change nothing on No, and on Yes remove just its
// own category. The file holds one record of each of five sorts, so four must remain.
TEST_F(LinePopup, CategoryErasuresAskFirst) {
    struct Case {
        void (TGraphForm::*handler)();
        const char* hebrew;
        const char* english;
        // Kind 0 alone does not identify a text label, since untagged records may have that kind
        // too. For this value the check below also looks at the tag.
        std::uint8_t kindRemoved;
    };
    const Case cases[] = {
        {&TGraphForm::PU_DelTextClick, "? האם למחוק תיבות טקסט", "Do you want to delete Text boxes ? ", 100},
        {&TGraphForm::PU_DelTextLabelsClick, "? האם למחוק תוויות טקסט", "Do you want to delete Text Labels ? ", 0},
        {&TGraphForm::PU_DelArrowsClick, "? האם למחוק חיצי קנייה ומכירה", "Do you want to delete arrows ? ", 11},
        {&TGraphForm::PU_DelFibFanClick, "? האם למחוק מניפות פיבונאצי", "Do you want to delete Fib Fans ? ", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        for (const char language : {'H', 'E'}) {
            Settings.Language = language;
            TGraphForm* f = OpenShare();
            RemoveFile(ToolFile(f));
            const std::int32_t b = Back(f, 60);
            ChartToolRecord label = LineRecord(f, b, MidPrice(f), 0, 0);
            label.Date2 = 0;
            label.Tag.set("Top");
            ChartToolRecord note = LineRecord(f, b, MidPrice(f), b + 5, 0);
            note.Kind = kToolTextNote;
            ChartToolRecord arrow = Mark(f, 11, b, MidPrice(f), MidPrice(f) - 10);
            ChartToolRecord fan = LineRecord(f, b, MidPrice(f), b + 30, MidPrice(f) + PriceStep(f));
            fan.Kind = kToolFibFan;
            const ChartToolRecord line = LineRecord(f, b, MidPrice(f), b + 30, MidPrice(f) - PriceStep(f));
            for (const ChartToolRecord& r : {label, note, arrow, fan, line}) Store(f, r);
            const std::string before = FileBytes(f);
            // Both globals start out nonzero so that a reset can be seen: No must leave the tool
            // code at 1, while Yes must clear both.
            ToolCode = 1;
            ToolKind = 3;
            // No: the file stays as it was.
            dialogs_->answerButton(MsgButton::No);
            (f->*c.handler)();
            EXPECT_EQ(FileBytes(f), before);
            ASSERT_FALSE(dialogs_->calls.empty());
            EXPECT_EQ(dialogs_->calls.back().text, language == 'H' ? c.hebrew : c.english);
            EXPECT_EQ(ToolCode, 1);
            // Yes: the category goes, the others stay.
            dialogs_->answerButton(MsgButton::Yes);
            (f->*c.handler)();
            const std::vector<ChartToolRecord> tools = Tools(f);
            ASSERT_EQ(tools.size(), 4u);
            // For the labels case a record of kind 0 with an empty tag may stay; for the other
            // cases no record of the removed kind may.
            for (const ChartToolRecord& r : tools)
                EXPECT_FALSE(r.Kind == c.kindRemoved && (c.kindRemoved != 0 || !r.Tag.empty()));
            EXPECT_EQ(ToolCode, 0);
            EXPECT_EQ(ToolKind, 0);
            f->close();
            Flush();
        }
    }
}

// ---- read-outs and moving forms ----

TEST_F(LinePopup, PriceLabelAndStatusStrip) {
    TGraphForm* f = OpenShare();
    // One call updates the label in the window and the one in the popup. Both show 1500 without
    // decimals, whereas LevelPriceText gives two.
    f->Write_PriceLabel(1500);
    EXPECT_EQ(f->PriceLabel->text().toStdString(), "1500");
    EXPECT_EQ(f->popUpPriceLabel->text().toStdString(), "1500");
    EXPECT_EQ(LevelPriceText(1500), "1500.00");
    // Zero stands for no price and clears the label instead of showing 0.
    f->Write_PriceLabel(0);
    EXPECT_TRUE(f->PriceLabel->text().isEmpty());

    const std::int32_t bar = Back(f, 5);
    const TDateTime date = f->Graph->BarIndexToDate(bar);
    f->Update_StatusBar(0, -1, -1, date);
    EXPECT_EQ(f->StatusDate, date);
    // The expected texts come from the same read-out the strip uses, so these checks cover the
    // prefixes and the cutting of the close, not the values themselves.
    const BarReadout r = f->Graph->GetBarReadout(0, date);
    EXPECT_EQ(f->TheDateLabel->text().toStdString(), r.DateText);
    EXPECT_EQ(f->ClosingLabel->text().toStdString(), "| Close: " + CutReadoutPrice(r.CloseText));
    EXPECT_EQ(f->VolLabel->text().toStdString(), "| Vol: " + r.VolumeText);
    EXPECT_EQ(f->ChangeLabel->text().toStdString(), "| Chg: " + r.ChangeText);
    // Options show open interest; a percent scale shows no open.
    f->Security.Group = 4;
    f->ScaleMode = 1;
    f->Update_StatusBar(0, -1, -1, date);
    EXPECT_EQ(f->VolLabel->text().toStdString(), "| O\"I: " + r.VolumeText);
    EXPECT_TRUE(f->OpenLabel->text().isEmpty());
}

// The frame lies 5 pixels outside the text at the sides and 2 above and below, with 15 pixels to a
// line. Three lines starting at y 100 end at 100 + 45 + 2 = 147.
TEST_F(LinePopup, TextBoxFrameAndLines) {
    TGraphForm* f = OpenShare();
    const QRgb red = qRgb(255, 0, 0);
    struct Case {
        std::string text;
        int lines;  // shown
    };
    // The second text has eight lines but only seven are shown, so its frame ends at 100 + 105 + 2
    // = 207.
    const Case cases[] = {{"0123456789\ra\rb\r", 3}, {"1\r2\r3\r4\r5\r6\r7\r8\r", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Each case starts from the clean picture, or the frame of the previous one could satisfy
        // or spoil the pixel checks.
        f->PriceImage() = f->CleanImage.copy();
        MovingTextBoxState box{200, 100, clRed, c.text, 0, 0};
        f->DrawChangeTextBox(box, 0, 0);
        const QImage& image = f->PriceImage();
        // Ten characters make the text 90 pixels wide, while lines of a single character still get
        // 54, so a narrow text does not shrink the box to its own width.
        const int width = c.lines == 3 ? 90 : 54;
        const int bottom = 100 + c.lines * 15 + 2;
        EXPECT_EQ(image.pixel(195, 120), red);
        EXPECT_EQ(image.pixel(200 + width + 5, 120), red);
        EXPECT_EQ(image.pixel(230, 98), red);
        EXPECT_EQ(image.pixel(230, bottom), red);
        // One line height further down must not be red, which shows that the box is not a line too
        // tall.
        EXPECT_NE(image.pixel(230, bottom + 15), red);
    }
}

TEST_F(LinePopup, BlackLineOnTheBlackThemeIsDrawnWhite) {
    Settings.ColorTheme = 3;
    // The theme is set before the window opens, so that the chart is drawn with it from the start.
    SetThemeColors(3);
    TGraphForm* f = OpenShare();
    AbsLine line;
    line.X1 = 100;
    line.Y1 = 100;
    line.X2 = 300;
    line.Y2 = 100;
    line.Date1 = 1;
    line.Color = clBlack;
    f->DrawChangeLine(line, 0, 0, 0);
    // DrawChangeLine changes the caller's line and not just the drawn pixels, so the white colour
    // stays in the line afterwards.
    EXPECT_EQ(line.Color, clWhite);
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(f->PriceImage().pixel(200, 100) & 0xFFFFFF, 0xFFFFFFu);
}

// PrepareMovingArea first pastes back the area saved by the previous call and then saves the new
// one. That is how a moving form is wiped before it is drawn at its next place.
TEST_F(LinePopup, SavedAreasLeaveNoTraces) {
    TGraphForm* f = OpenShare();
    const QImage clean = f->PriceImage().copy();
    // The whole picture is saved, so whatever the mark covers can be restored.
    f->PrepareMovingArea(0, 0, f->PriceImage().width(), f->PriceImage().height());
    {
        MovingMarkState mark{300, 300, 200, 260, clRed, 10};
        f->DrawChangeArLine(mark, 0, 0);
    }
    // Proves that the mark was drawn at all; otherwise the equality below would hold without any
    // restoring.
    EXPECT_NE(f->PriceImage(), clean);
    // This call undoes the drawing through the area saved before it, although its own area is
    // smaller.
    f->PrepareMovingArea(100, 100, 200, 200);
    EXPECT_EQ(f->PriceImage(), clean);
    // After a repaint nothing old is pasted back.
    f->PriceSaved.NoRestore = 1;
    f->PriceImage().fill(Qt::green);
    f->PrepareMovingArea(0, 0, 10, 10);
    // The pixel lies inside the area saved last, so it would lose its green if the old pixels were
    // pasted back.
    EXPECT_EQ(f->PriceImage().pixel(150, 150), qRgb(0, 255, 0));
}

}  // namespace
}  // namespace kvt
