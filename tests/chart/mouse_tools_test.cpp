// The chart window's mouse tools on an open daily chart: the records the line and
// analysis tools store, zoom and drag-scrolling, the reset of the tools.
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QImage>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>

#include "chart/tools_form.h"
#include "platform/ui/click_label.h"
#include "chart/chart_settings_file.h"
#include "chart/chart_window_state.h"
#include "engine/tool_hit_test.h"
#include "platform/sys/number_format.h"
#include "platform/sys/text_file.h"
#include "platform/ui/transparent_button.h"
#include "tests/chart/chart_mouse_fixture.h"
#include "tests/engine/chart_panes.h"
#include "tests/support/keyboard.h"
#include "tests/support/window_shot.h"

namespace kvt {
namespace {

using test::ChartMouseTest;

void ArmAnalysis(std::uint8_t tool, std::uint8_t state) {
    AnalysisTool = tool;
    AnalysisToolState = state;
}

class MouseTools : public ChartMouseTest {
protected:
    // A retracement drawn with the ruler from four price steps away, down (-1) or
    // up (1), over eighty bars.
    static void DrawRetracement(TGraphForm* f, int direction) {
        FibRulerOrigin = 1;
        ArmAnalysis(2, 1);
        const std::int32_t b1 = Back(f, 120), b2 = Back(f, 40);
        const double p1 = MidPrice(f) - direction * 2 * PriceStep(f), p2 = MidPrice(f) + direction * 2 * PriceStep(f);
        Click(f, X(f, b1), Y(f, p1));
        MoveTo(f, X(f, b2), Y(f, p2));
        Click(f, X(f, b2), Y(f, p2));
    }
};

void WriteTextLinesOrFail(const std::vector<std::string>& lines) {
    ASSERT_TRUE(WriteTextLines(DefsGraphFileName(), lines));
}

// Arms a line tool as the main window's commands do.
void ArmLine(std::uint8_t kind) {
    ToolCode = kind == 4 || kind == 5 || kind == 6 ? 2 : 1;
    ToolKind = kind;
}


// A user draws a trend line, a Fibonacci fan and a text box with the mouse alone
// (the toolkit's events on the price image); the picture is saved when
// KVT_SHOT_DIR names a folder.
TEST_F(MouseTools, DrawsALineAFanAndATextBoxWithTheMouse) {
    TGraphForm* f = OpenShare();
    f->show();
    Flush();
    ASSERT_TRUE(f->Graph);
    const std::int32_t b1 = Back(f, 200), b2 = Back(f, 40);
    const double low = f->Graph->ScaleMin() + PriceStep(f), high = f->Graph->ScaleMax() - 2 * PriceStep(f);

    ArmLine(3);
    QtClick(f, X(f, b1), Y(f, low));
    QtMoveTo(f, X(f, b2), Y(f, high));
    QtClick(f, X(f, b2), Y(f, high));

    ArmAnalysis(3, 1);
    QtClick(f, X(f, Back(f, 150)), Y(f, high));
    QtMoveTo(f, X(f, Back(f, 60)), Y(f, low + PriceStep(f)));
    QtClick(f, X(f, Back(f, 60)), Y(f, low + PriceStep(f)));

    TToolsForm palette;
    palette.RichEdit->setPlainText(QStringLiteral("פריצה\nBreakout!"));
    palette.RedBut->OnClick();
    palette.OkButClick();
    EXPECT_EQ(AnnotationArmed, 1);
    const int tx = X(f, Back(f, 120)), ty = Y(f, high) + 20;
    QtMoveTo(f, tx, ty);
    QtClick(f, tx, ty);
    EXPECT_EQ(AnnotationArmed, 0);

    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0].Kind, kToolLine);
    EXPECT_EQ(tools[1].Kind, kToolFibFan);
    EXPECT_EQ(tools[2].Kind, kToolTextNote);
    EXPECT_EQ(tools[2].Color, MakeTColor(255, 0, 0));
    EXPECT_NE(DecodeNoteText(tools[2]).find("Breakout"), std::string::npos);

    f->ReDrawGraph();
    if (const char* dir = std::getenv("KVT_SHOT_DIR")) {
        const QString folder = QString::fromUtf8(dir);
        QDir().mkpath(folder);
        EXPECT_TRUE(f->grab().save(folder + "/chart_mouse_tools.png"));
        palette.show();
        Flush();
        EXPECT_TRUE(palette.grab().save(folder + "/annotation_palette.png"));
        palette.hide();
        // The line popup over the chart, as the screen shows it.
        f->move(0, 0);
        QtMoveTo(f, X(f, b1), Y(f, low));
        QTest::mouseClick(f->GraphImage, Qt::RightButton, {}, QPoint(X(f, b1), Y(f, low)));
        QTest::qWait(300);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            EXPECT_TRUE(screen->grabWindow(0).save(folder + "/line_popup_screen.png"));
        }
        f->LinesPopUp->hide();
    }
}

// ---- the records the tools store ----

TEST_F(MouseTools, LineDrawnRightToLeftStoresTheEarlierPointFirst) {
    TGraphForm* f = OpenShare();
    const std::int32_t b1 = Back(f, 100), b2 = Back(f, 20);
    const double p1 = MidPrice(f) - PriceStep(f), p2 = MidPrice(f) + PriceStep(f);
    ArmLine(3);
    QtClick(f, X(f, b2), Y(f, p2));
    EXPECT_EQ(ToolCode, 2);
    QtClick(f, X(f, b1), Y(f, p1));
    EXPECT_EQ(ToolCode, 0);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    const ChartToolRecord& r = tools[0];
    EXPECT_EQ(r.Kind, kToolLine);
    EXPECT_EQ(r.Date1, f->Graph->BarIndexToDate(b1));
    EXPECT_EQ(r.Date2, f->Graph->BarIndexToDate(b2));
    EXPECT_EQ(r.Offset1, 0);
    EXPECT_NEAR(r.Price1, p1, PriceStep(f) / 20);
    EXPECT_EQ(r.Tag.str(), "");
    EXPECT_EQ(r.Color, DrawingColor);
    // The rate: the bars between the clicks per price unit.
    EXPECT_NEAR(r.Extra1, (b2 - b1) / (r.Price2 - r.Price1), std::fabs(r.Extra1) * 0.02);
    EXPECT_NE(std::find(released_.begin(), released_.end(), ToolButton::RegLine), released_.end());
}

// A line pressed at one point, dragged and released at another is stored as two
// clicks store it, and the preview goes with the tool: the next moves draw nothing.
// Pressed and released in one place, the tool waits for its second click, as
// before. Either way, once placed the tool's prompt leaves the status line. A ruler
// and a channel drawn by dragging are stored alike.
TEST_F(MouseTools, ALineDrawnByDraggingIsStoredAtTheRelease) {
    TGraphForm* f = OpenShare();
    const std::int32_t b1 = Back(f, 120), b2 = Back(f, 30);
    const double p1 = MidPrice(f) - PriceStep(f), p2 = MidPrice(f) + PriceStep(f);
    const QPoint from(X(f, b1), Y(f, p1)), to(X(f, b2), Y(f, p2));
    DrawingColor = clRed;

    // Pressed and released in one place (a hand's jitter apart): the second click.
    RemoveFile(ToolFile(f));
    ArmLine(3);
    status_ = {"בחר נקודת התחלה לקו"};
    QTest::mousePress(f->GraphImage, Qt::LeftButton, {}, from);
    QTest::mouseRelease(f->GraphImage, Qt::LeftButton, {}, from + QPoint(1, 1));
    EXPECT_EQ(ToolCode, 2);
    EXPECT_TRUE(Tools(f).empty());
    EXPECT_EQ(status_.back(), "בחר נקודת התחלה לקו");
    QtMoveTo(f, to.x(), to.y());
    QtClick(f, to.x(), to.y());
    EXPECT_EQ(ToolCode, 0);
    ASSERT_EQ(Tools(f).size(), 1u);
    EXPECT_EQ(Tools(f)[0].Date2, f->Graph->BarIndexToDate(b2));
    EXPECT_EQ(status_.back(), "");

    const struct {
        const char* name;
        std::uint8_t kind;
        std::uint8_t recordKind;
        const char* tag;
    } tools[] = {{"line", 3, kToolLine, ""}, {"ruler", 40, kToolLine, "P%"}, {"channel", 33, kToolDiagonalGrid, ""}};
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.name);
        RemoveFile(ToolFile(f));
        f->ReDrawGraph();
        ArmLine(tool.kind);
        status_ = {"בחר נקודת התחלה לקו"};
        QTest::mousePress(f->GraphImage, Qt::LeftButton, {}, from);
        QtMoveTo(f, to.x(), to.y());
        QTest::mouseRelease(f->GraphImage, Qt::LeftButton, {}, to);
        EXPECT_EQ(ToolCode, 0);
        const std::vector<ChartToolRecord> stored = Tools(f);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].Kind, tool.recordKind);
        EXPECT_EQ(stored[0].Tag.str(), tool.tag);
        EXPECT_EQ(stored[0].Date1, f->Graph->BarIndexToDate(b1));
        EXPECT_EQ(stored[0].Date2, f->Graph->BarIndexToDate(b2));
        EXPECT_NEAR(stored[0].Price1, p1, PriceStep(f) / 20);
        EXPECT_NEAR(stored[0].Price2, p2, PriceStep(f) / 20);
        ASSERT_FALSE(status_.empty());
        EXPECT_EQ(status_.back(), "");
        // No preview follows the mouse any more.
        const QImage placed = f->PriceImage().copy();
        QtMoveTo(f, to.x(), Y(f, p1));
        QtMoveTo(f, X(f, Back(f, 60)), Y(f, p2));
        EXPECT_TRUE(f->PriceImage() == placed);
    }
}

TEST_F(MouseTools, PercentRulerDrawnLeftwardsIsMarkedLeft) {
    TGraphForm* f = OpenShare();
    ArmLine(40);
    Click(f, X(f, Back(f, 20)), Y(f, MidPrice(f)));
    MoveTo(f, X(f, Back(f, 90)), Y(f, MidPrice(f) + PriceStep(f)));
    Click(f, X(f, Back(f, 90)), Y(f, MidPrice(f) + PriceStep(f)));
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].Tag.str(), "P%");
    EXPECT_EQ(tools[0].Text.str(), "LEFT");
    EXPECT_LT(tools[0].Date1, tools[0].Date2);
}

TEST_F(MouseTools, AutomaticExtensionMarksALineReachingPastTheLastBar) {
    struct Case {
        const char* name;
        bool beyond;  // the second click right of the last bar
        std::uint8_t kind;
    };
    const Case cases[] = {{"beyond the last bar", true, kToolExtendedLine}, {"left of the last bar", false, kToolLine}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGraphForm* f = OpenShare();
        RemoveFile(ToolFile(f));
        f->PU_LineAutoExt->setChecked(true);
        const int lastX = f->Graph->DateToX(f->Graph->EndDate());
        ASSERT_LT(lastX + 30, f->PriceImage().width());
        ArmLine(3);
        Click(f, X(f, Back(f, 80)), Y(f, MidPrice(f)));
        const int x2 = c.beyond ? lastX + 30 : X(f, Back(f, 10));
        Click(f, x2, Y(f, MidPrice(f) + PriceStep(f)));
        const std::vector<ChartToolRecord> tools = Tools(f);
        ASSERT_EQ(tools.size(), 1u);
        EXPECT_EQ(tools[0].Kind, c.kind);
        EXPECT_EQ(tools[0].Offset2 == kRayOffset, c.beyond);
        if (c.beyond) {
            EXPECT_EQ(tools[0].Date2, f->Graph->EndDate());
        }
        f->close();
    }
}

TEST_F(MouseTools, ALevelAtAStoredLevelIsRefused) {
    TGraphForm* f = OpenShare();
    const int y = Y(f, MidPrice(f));
    for (int i = 0; i < 2; ++i) {
        ArmLine(5);
        QtMoveTo(f, 300, y);
        QtClick(f, 300, y);
    }
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_TRUE(IsHorizontalLevel(tools[0]));
    EXPECT_EQ(tools[0].Price1, tools[0].Price2);
    EXPECT_NE(std::find(released_.begin(), released_.end(), ToolButton::VerLine), released_.end());
}

TEST_F(MouseTools, ChannelStoresItsThirdPoint) {
    TGraphForm* f = OpenShare();
    ArmLine(ToolKindDiagonalGrid);
    Click(f, 100, 50);
    MoveTo(f, 200, 70);
    Click(f, 200, 70);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    const ChartToolRecord& r = tools[0];
    EXPECT_EQ(r.Kind, kToolDiagonalGrid);
    EXPECT_EQ(r.Offset1, 0);
    EXPECT_EQ(r.Offset2, 0);
    EXPECT_DOUBLE_EQ(r.Extra1, f->Graph->YToPrice(60));
    EXPECT_DOUBLE_EQ(r.Extra2, f->Graph->XToDate(200));
    EXPECT_NE(std::find(released_.begin(), released_.end(), ToolButton::Grid), released_.end());
}

TEST_F(MouseTools, RetracementTakesItsTagAndDefaultThirdPoint) {
    struct Case {
        std::uint8_t full;
        const char* tag;
        bool third;
    };
    for (const Case& c : {Case{0, "FIB1000", false}, Case{1, "FIB1111", true}}) {
        SCOPED_TRACE(c.tag);
        Settings.FibFullLevels = c.full;
        TGraphForm* f = OpenShare();
        RemoveFile(ToolFile(f));
        FibRulerOrigin = 1;
        ArmAnalysis(2, 1);
        const std::int32_t b1 = Back(f, 120), b2 = Back(f, 40);
        const double p1 = MidPrice(f) + 2 * PriceStep(f), p2 = MidPrice(f) - 2 * PriceStep(f);
        Click(f, X(f, b1), Y(f, p1));
        EXPECT_EQ(AnalysisToolState, 2);
        MoveTo(f, X(f, b2), Y(f, p2));
        Click(f, X(f, b2), Y(f, p2));
        EXPECT_EQ(AnalysisToolState, 0);
        const std::vector<ChartToolRecord> tools = Tools(f);
        ASSERT_EQ(tools.size(), 1u);
        const ChartToolRecord& r = tools[0];
        EXPECT_EQ(r.Kind, kToolFibRetracement);
        EXPECT_EQ(r.Tag.str(), c.tag);
        if (c.third) {
            EXPECT_DOUBLE_EQ(r.Extra1, r.Date2 + (r.Date2 - r.Date1) / 2);
            EXPECT_DOUBLE_EQ(r.Extra2, r.Price2);
        } else {
            EXPECT_EQ(r.Extra1, 0);
        }

        EXPECT_NEAR(f->FibGridPrices[0], p1, PriceStep(f) / 20);
        EXPECT_NEAR(f->FibGridPrices[1], p2, PriceStep(f) / 20);
        // The panel opens with the new retracement's values, its item ticked.
        EXPECT_TRUE(f->PUL_FibData->isChecked());
        EXPECT_EQ(FibPanelMode, 'F');
        EXPECT_TRUE(f->FibonacciPanel->isVisible());
        if (c.full == 0) test::SaveWindowShot(*f, "fibonacci-retracement-panel.png");
        f->close();
    }
}

// A tool selected before the ruler was armed (its prices far from the new one's)
// does not lend its points to the data panel of the retracement just drawn.
TEST_F(MouseTools, RetracementPanelShowsTheNewToolsPrices) {
    TGraphForm* f = OpenShare();
    RemoveFile(ToolFile(f));
    f->PUL_FibData->setChecked(false);
    ChartToolRecord earlier{};
    earlier.Kind = kToolFibRetracement;
    earlier.Price1 = 1;
    earlier.Price2 = 2;
    earlier.Extra2 = 3;
    f->SelectedTool = earlier;
    DrawRetracement(f, 1);
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 1u);
    const ChartToolRecord& r = tools[0];
    ASSERT_TRUE(f->FibonacciPanel->isVisible());
    const auto cell = [f](int row) { return f->FiboGrid->item(row, 0)->text().toStdString(); };
    EXPECT_EQ(cell(0), FormatNumber("%f", r.Price1));
    EXPECT_EQ(cell(1), FormatNumber("%f", r.Price2));
    EXPECT_NE(cell(0), FormatNumber("%f", 0.0));
    EXPECT_EQ(f->FibPanelTool.Price1, r.Price1);
    EXPECT_EQ(f->FibPanelTool.Price2, r.Price2);
    EXPECT_EQ(f->FibPanelTool.Date1, r.Date1);
    EXPECT_EQ(f->FibPanelTool.Tag.str(), r.Tag.str());
    f->close();
}

// Digits typed on a cell of the Fibonacci panel that takes no input (a level's
// value, the difference) go nowhere: no jump to the targets' base, whose value
// starts with the same digit, and no editor there; the tool and its file stay as
// they were. The base itself takes what is typed on it.
TEST_F(MouseTools, FibonacciPanelTakesNoDigitsOnALevel) {
    constexpr int kDifferenceRow = 2, kFirstLevelRow = 4, kBaseRow = 10;
    const auto fileBytes = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const struct {
        const char* name;
        int row;
        bool takes;
    } cases[] = {{"a level's value", kFirstLevelRow, false},
                 {"the difference", kDifferenceRow, false},
                 {"the targets' base", kBaseRow, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGraphForm* f = OpenShare();
        RemoveFile(ToolFile(f));
        DrawRetracement(f, -1);
        ASSERT_EQ(Tools(f).size(), 1u);
        ASSERT_TRUE(f->FibonacciPanel->isVisible());
        // From 9000 down to 4000: only the end and the base start with a 4.
        QTableWidget* grid = f->FiboGrid;
        grid->item(0, 0)->setText("9000");
        grid->item(1, 0)->setText("4000");
        grid->item(kBaseRow, 0)->setText("4000");
        f->FibCalcButClick();
        const std::string tool = fileBytes(ToolFile(f));
        ASSERT_FALSE(tool.empty());
        std::vector<QString> before;
        for (int row = 0; row < grid->rowCount(); ++row) before.push_back(grid->item(row, 0)->text());
        ASSERT_TRUE(before[kBaseRow].startsWith('4'));

        ASSERT_TRUE(test::ActivateWindow(f));
        grid->setFocus();
        grid->setCurrentCell(c.row, 0);
        test::TypeText("4500");
        test::PressKey(Qt::Key_Return);
        QApplication::processEvents();

        if (c.takes) {
            EXPECT_EQ(grid->item(kBaseRow, 0)->text(), "4500");
            EXPECT_EQ(f->FibPanelTool.Extra2, 4500);
            EXPECT_NE(fileBytes(ToolFile(f)), tool);
        } else {
            EXPECT_EQ(grid->currentRow(), c.row);
            for (int row = 0; row < grid->rowCount(); ++row)
                EXPECT_EQ(grid->item(row, 0)->text(), before[static_cast<std::size_t>(row)]) << "row " << row;
            EXPECT_EQ(fileBytes(ToolFile(f)), tool);
        }
        f->close();
    }
}

TEST_F(MouseTools, PercentScaleRefusesLines) {
    TGraphForm* f = OpenShare();
    f->ScaleMode = 1;
    // The first click cancels the tool.
    ArmLine(3);
    Click(f, 200, 200);
    EXPECT_EQ(ToolCode, 0);
    EXPECT_EQ(ToolFinished, 1);
    // The second click keeps it armed.
    ToolFinished = 0;
    ArmLine(5);
    Click(f, 200, 200);
    EXPECT_EQ(ToolCode, 2);
    const std::vector<std::string> messages = dialogs_->messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "לא ניתן לצייר קווים במצב סקאלת אחוזים");
    EXPECT_TRUE(Tools(f).empty());
}

TEST_F(MouseTools, VerticalLineLabelAndAnalysisToolsStoreTheirKinds) {
    TGraphForm* f = OpenShare();
    TextLabelText = "Top";
    GannPointsPerUnit = 0.5;
    GannBoxMode = 2;
    const int x = X(f, Back(f, 60)), y = Y(f, MidPrice(f));
    ArmLine(4);
    Click(f, x, y);
    ArmLine(6);
    Click(f, x, y);
    for (const std::uint8_t tool : {7, 9, 10, 12, 13}) {
        ArmAnalysis(tool, 2);
        Click(f, x, y);
    }
    const std::vector<ChartToolRecord> tools = Tools(f);
    ASSERT_EQ(tools.size(), 7u);
    EXPECT_EQ(tools[0].Price1, 0);
    EXPECT_EQ(tools[0].Date1, tools[0].Date2);
    EXPECT_EQ(tools[1].Tag.str(), "Top");
    EXPECT_EQ(tools[1].Date2, 0);
    EXPECT_EQ(tools[2].Kind, kToolGannSquareLow);
    EXPECT_EQ(tools[2].Tag.str(), "0.5");
    EXPECT_EQ(tools[2].Text.str(), "2");
    EXPECT_EQ(tools[3].Kind, kToolGannFanDown);
    EXPECT_EQ(tools[4].Kind, kToolGannFanUp);
    EXPECT_EQ(tools[5].Kind, kToolFibZonesBars);
    EXPECT_EQ(tools[6].Kind, kToolFibZonesDays);
    EXPECT_EQ(tools[6].Date2, 0);
}

// A text put by a click on the first bar in view is dated at that bar, and drawn
// and caught where it is drawn: on a daily chart a click a pixel left of the bar, on
// a weekly one a click between the price scale and the bar; a text label and a note.
TEST_F(MouseTools, TextsPutOnTheFirstBarStandAtIt) {
    WriteTextLinesOrFail({"SCALE SIDE=1"});
    for (const bool weekly : {false, true}) {
        for (const bool note : {false, true}) {
            SCOPED_TRACE(std::string(weekly ? "weekly" : "daily") + (note ? ", note" : ", label"));
            TGraphForm* f = OpenShare();
            if (weekly) f->PU_Weekly->trigger();
            ASSERT_EQ(f->PeriodName, weekly ? "WEEKS" : "DAYS");
            const TStockGraph& g = *f->Graph;
            const int x = weekly ? (g.PlotLeft + g.FirstVisibleX()) / 2 : g.FirstVisibleX() - 1;
            const int y = Y(f, MidPrice(f));
            ASSERT_GT(x, g.PlotLeft);
            std::vector<std::string> lines;
            if (note) {
                AnnotationKind = kAnnotationTextBox;
                AnnotationText = "Stop loss\rtrail it\r";
                AnnotationLines = 2;
                AnnotationChars = 9;
                AnnotationArmed = 1;
                lines = {"Stop loss", "trail it"};
            } else {
                TextLabelText = "Top";
                ArmLine(6);
                lines = {"Top"};
            }
            Click(f, x, y);
            const std::vector<ChartToolRecord> tools = Tools(f);
            ASSERT_EQ(tools.size(), 1u);
            EXPECT_EQ(tools[0].Date1, g.FirstVisibleDate());

            std::vector<CanvasTextRecord> written;
            CanvasTextLog = &written;
            f->ReDrawGraph();
            CanvasTextLog = nullptr;
            const QRect plot = test::PanesOf(g, f->PriceImage()).pricePlot;
            QRect drawn;
            for (const std::string& line : lines)
                for (const CanvasTextRecord& t : written)
                    if (t.Image == &f->PriceImage() && t.Text.toStdString() == line) {
                        EXPECT_TRUE(plot.contains(t.Cell)) << line;
                        drawn = drawn.united(t.Cell);
                    }
            ASSERT_FALSE(drawn.isEmpty()) << "the text is drawn";
            const ToolHit hit = FindToolAtPoint(drawn.center().x(), drawn.center().y(), f->Security, f->PeriodName[0],
                                                static_cast<char>(f->ConfigLetter), {f->FromDate, f->RightEdgeDate},
                                                g, false);
            EXPECT_EQ(hit, (ToolHit{note ? kHitTextNote : kHitTextLabel, 1}));
            RemoveFile(ToolFile(f));
            f->close();
            Flush();
        }
    }
}

TEST_F(MouseTools, MissingToolFileIsCreatedByTheFirstTool) {
    TGraphForm* f = OpenShare();
    ASSERT_FALSE(FileExists(ToolFile(f)));
    ArmLine(5);
    Click(f, 300, Y(f, MidPrice(f)));
    EXPECT_TRUE(FileExists(ToolFile(f)));
    EXPECT_EQ(Tools(f).size(), 1u);
}

// ---- zoom ----

TEST_F(MouseTools, ZoomInThenOutReturnsThroughTheHistory) {
    TGraphForm* f = OpenShare();
    f->ChangeGraphTime(730);
    const DateRange wide{f->FromDate, f->UntilDate};
    ZoomArmed = 1;
    const int x = f->PriceImage().width() / 2;
    Click(f, x, 200);
    EXPECT_EQ(f->ZoomDepth, 1);
    EXPECT_LT(f->UntilDate - f->FromDate, wide.Until - wide.From);
    const DateRange zoomed{f->FromDate, f->UntilDate};
    // In until the range would show less than 20 days: that click changes nothing.
    for (int i = 0; i < 5 && f->UntilDate - f->FromDate > 40; ++i) Click(f, x, 200);
    const DateRange last{f->FromDate, f->UntilDate};
    const std::uint8_t depth = f->ZoomDepth;
    Click(f, x, 200);
    Click(f, x, 200);
    EXPECT_EQ(f->FromDate, last.From);
    EXPECT_EQ(f->UntilDate, last.Until);
    EXPECT_EQ(f->ZoomDepth, depth);
    // Out: the ranges come back in reverse order.
    while (f->ZoomDepth > 1) Click(f, x, 200, MouseButton::Right);
    Click(f, x, 200, MouseButton::Right);
    EXPECT_EQ(f->ZoomDepth, 0);
    EXPECT_EQ(f->FromDate, wide.From);
    EXPECT_FALSE(f->PopupAutomatic);
    (void)zoomed;
}

TEST_F(MouseTools, ZoomOutWithoutHistoryWidensThirtyDaysEachSide) {
    TGraphForm* f = OpenShare();
    const TDateTime from = f->FromDate;
    ZoomArmed = 1;
    Click(f, 300, 200, MouseButton::Right);
    // The first bar on or after the date 30 days earlier; the end stays at the last bar.
    EXPECT_GE(f->FromDate, from - 30);
    EXPECT_LE(f->FromDate, from - 27);
    EXPECT_EQ(f->UntilDate, f->Graph->EndDate());
    // At the first bar the range stops.
    for (int i = 0; i < 40; ++i) Click(f, 300, 200, MouseButton::Right);
    EXPECT_EQ(f->FromDate, f->FirstDate);
}

TEST_F(MouseTools, ElevenZoomLevelsKeepTheLastTen) {
    TGraphForm* f = OpenShare();
    for (int i = 1; i <= 11; ++i) f->Zoom_AddLevel({f->FromDate + i, f->UntilDate});
    EXPECT_EQ(f->ZoomDepth, 10);
    EXPECT_EQ(f->ZoomHistory[1].From, f->FromDate + 2);
    EXPECT_EQ(f->ZoomHistory[10].From, f->FromDate + 11);
}

// ---- drag-scrolling ----

TEST_F(MouseTools, DragMovesTheStartScrollBar) {
    TGraphForm* f = OpenShare();
    const std::pair<int, int> cases[] = {{0, 0},    {1, -1},  {150, -1}, {151, -2}, {255, -2}, {300, -3},
                                         {-1, 1},   {-150, 1}, {-200, 2}, {-300, 3}};
    for (const auto& [dx, step] : cases) {
        SCOPED_TRACE(dx);
        f->FromDateScrollBar->setValue(50);
        const int x0 = 500;
        QTest::mousePress(f->GraphImage, Qt::LeftButton, {}, QPoint(x0, 150));
        EXPECT_EQ(f->DragScrolling, 1);
        QTest::mouseMove(f->GraphImage, QPoint(x0 + dx, 150));
        EXPECT_EQ(f->FromDateScrollBar->value(), 50 + step);
        QTest::mouseRelease(f->GraphImage, Qt::LeftButton, {}, QPoint(x0 + dx, 150));
        EXPECT_EQ(f->DragScrolling, 0);
    }
}

// Drag-scrolling follows the left button only. A right press starts none; the
// chart popup it opens takes the release, and the menu closed by Escape or by an
// item leaves the chart, so a later move with no button held keeps the range where
// it was. A left press whose release went elsewhere (another window took it) ends its
// drag at the first move with no button held. A left drag still scrolls, and ends
// with its release. The events take the window's way, as the screen's do, so the
// right press opens the chart popup.
TEST_F(MouseTools, OnlyTheLeftButtonDragsTheRange) {
    TGraphForm* f = OpenShare();
    ASSERT_TRUE(f->Graph);
    QWindow* window = f->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint press(500, 150);
    const auto inWindow = [f](QPoint p) { return f->GraphImage->mapTo(f->window(), p); };
    // The chart popup the right press opened takes its release.
    const auto rightPressOpensTheMenu = [&] {
        QTest::mousePress(window, Qt::RightButton, {}, inWindow(press));
        EXPECT_EQ(QApplication::activePopupWidget(), f->TheGraphPopUp);
        QTest::mouseRelease(window, Qt::RightButton, {}, inWindow(press));
    };
    const struct {
        const char* what;
        std::function<void()> sequence;
        bool scrolls;  // the sequence itself moves the range
    } cases[] = {
        {"right press with no release", [&] { f->GraphImageMouseDown(MouseButton::Right, press.x(), press.y()); },
         false},
        {"right press, the menu closed by Escape",
         [&] {
             rightPressOpensTheMenu();
             QTest::keyClick(f->TheGraphPopUp, Qt::Key_Escape);
         },
         false},
        {"right press, a menu item",
         [&] {
             rightPressOpensTheMenu();
             const QPoint item = f->TheGraphPopUp->actionGeometry(f->Pu_Report).center();
             QTest::mouseClick(f->TheGraphPopUp->windowHandle(), Qt::LeftButton, {}, item);
         },
         false},
        {"left press whose release goes elsewhere",
         [&] { f->GraphImageMouseDown(MouseButton::Left, press.x(), press.y()); }, false},
        {"left press, move, release",
         [&] {
             QTest::mousePress(window, Qt::LeftButton, {}, inWindow(press));
             QTest::mouseMove(window, inWindow(press - QPoint(200, 0)));
             QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(press - QPoint(200, 0)));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f->FromDateScrollBar->setValue(50);
        Flush();
        const TDateTime from = f->FromDate;
        c.sequence();
        Flush();
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(f->FromDateScrollBar->value(), c.scrolls ? 52 : 50);
        EXPECT_EQ(f->FromDate != from, c.scrolls);
        // A move of 300 pixels with no button held, which the chart takes.
        const int movesBefore = f->MoveCounter;
        const int value = f->FromDateScrollBar->value();
        const TDateTime shownFrom = f->FromDate, shownUntil = f->UntilDate;
        QTest::mouseMove(window, inWindow(press - QPoint(300, 0)));
        Flush();
        EXPECT_NE(f->MoveCounter, movesBefore);
        EXPECT_EQ(f->FromDateScrollBar->value(), value);
        EXPECT_EQ(f->FromDate, shownFrom);
        EXPECT_EQ(f->UntilDate, shownUntil);
        // Back where the next sequence starts.
        QTest::mouseMove(window, inWindow(press));
        Flush();
    }
}

// ---- the pencil and the oscillator lines ----

TEST_F(MouseTools, PencilStrokesAreNotStored) {
    TGraphForm* f = OpenShare();
    ToolCode = 32;
    PencilState = 31;
    DrawingColor = clRed;
    f->GraphImageMouseDown(MouseButton::Left, 100, 100);
    EXPECT_EQ(PencilState, 32);
    f->GraphImageMouseMove(140, 120);
    f->GraphImageMouseUp(MouseButton::Left, 140, 120);
    EXPECT_EQ(PencilState, 31);
    EXPECT_EQ(ToolCode, 32);
    EXPECT_EQ(f->PriceImage().pixel(120, 110) & 0xFFFFFF, 0xFF0000u);
    EXPECT_FALSE(FileExists(ToolFile(f)));
}

// ---- the reset ----

TEST_F(MouseTools, CancelReleasesTheToolsAndTheButtons) {
    TGraphForm* f = OpenShare();
    ArmLine(3);
    ZoomArmed = 1;
    CrossArmed = 1;
    FibRulerArmed = 1;
    ToolFinished = 1;
    f->GraphImageMouseMove(200, 200);
    EXPECT_EQ(ToolCode, 0);
    EXPECT_EQ(ToolKind, 0);
    EXPECT_EQ(ZoomArmed, 0);
    EXPECT_EQ(CrossArmed, 0);
    EXPECT_EQ(FibRulerArmed, 0);
    EXPECT_EQ(ToolFinished, 0);
    for (const ToolButton b : {ToolButton::HorLine, ToolButton::VerLine, ToolButton::RegLine, ToolButton::Percent,
                               ToolButton::FibBut, ToolButton::Pencil, ToolButton::Zoom, ToolButton::Cross})
        EXPECT_NE(std::find(released_.begin(), released_.end(), b), released_.end());
    ASSERT_FALSE(status_.empty());
    EXPECT_EQ(status_.back(), "");
    EXPECT_EQ(f->PriceSaved.Present, 0);
}

// ---- bad input ----

TEST_F(MouseTools, AFailingHandlerShowsItsMessageAndTheWindowGoesOn) {
    TGraphForm* f = OpenShare();
    ChartHooks.ShowStatusMessage = [](const std::string&) { throw std::runtime_error("status line failed"); };
    AnalysisTool = 4;
    AnalysisToolState = 2;
    f->AnchorPoint = {200, 200};
    QtClick(f, 300, 250);
    const std::vector<std::string> messages = dialogs_->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "status line failed");
    // The window still takes clicks.
    ChartHooks.ShowStatusMessage = nullptr;
    AnalysisToolState = 0;
    ArmLine(5);
    QtClick(f, 300, Y(f, MidPrice(f)));
    EXPECT_EQ(Tools(f).size(), 1u);
}

TEST_F(MouseTools, GannGridEndsForTinyAndZeroScales) {
    TGraphForm* f = OpenShare();
    constexpr TColor kLightGreen = MakeTColor(128, 255, 128);
    const QRgb lightGreen = qRgb(128, 255, 128);
    for (const double scale : {0.0, 0.05}) {
        SCOPED_TRACE(scale);
        GannPointsPerUnit = scale;
        ArmAnalysis(6, 2);
        const int x = X(f, Back(f, 100)), y = Y(f, MidPrice(f));
        Click(f, x, y);
        EXPECT_EQ(f->GannNetPending, 0);
        // The bar step is one bar: the next bar has its line.
        const int next = X(f, Back(f, 99));
        EXPECT_EQ(f->PriceImage().pixel(next, 5), lightGreen);
        // Without a price step no horizontal lines.
        const bool horizontal = f->PriceImage().pixel(f->PriceImage().width() - 3, y - 12) == lightGreen ||
                                f->PriceImage().pixel(f->PriceImage().width() - 3, y - 13) == lightGreen;
        if (scale == 0) {
            EXPECT_FALSE(horizontal);
        }
    }
    (void)kLightGreen;
}

// ---- previews and read-outs while the mouse moves ----

TEST_F(MouseTools, RubberBandLeavesNoTraces) {
    TGraphForm* f = OpenShare();
    const QImage clean = f->PriceImage().copy();
    ArmLine(3);
    DrawingColor = clRed;
    Click(f, 100, 100);
    MoveTo(f, 400, 300);
    EXPECT_EQ(f->PriceImage().pixel(250, 200), qRgb(255, 0, 0));
    MoveTo(f, 400, 100);
    EXPECT_EQ(f->PriceImage().pixel(250, 200), clean.pixel(250, 200));
    EXPECT_EQ(f->PriceImage().pixel(250, 100), qRgb(255, 0, 0));
}

TEST_F(MouseTools, LevelFinderFollowsTheMouse) {
    TGraphForm* f = OpenShare();
    CrossArmed = 1;
    MoveTo(f, 300, 200);
    const QRgb foreground = f->PriceImage().pixel(300, 1);
    MoveTo(f, 350, 220);
    // The cross-hair moved: its old vertical line is gone.
    EXPECT_NE(f->PriceImage().pixel(300, 1), foreground);
    EXPECT_EQ(f->PriceSaved.Present, 1);
    // The read-outs follow on the refresh steps.
    EXPECT_EQ(f->PriceLabel->text().toStdString(), PriceLabelText(f->Graph->YToPrice(220)));
    EXPECT_EQ(f->StatusDate, f->Graph->XToDate(350));
}

TEST_F(MouseTools, HintOnlyNearThePriceScale) {
    TGraphForm* f = OpenShare();
    f->ScaleSide = 1;
    MoveTo(f, Settings.XMargin - 2, 100);
    EXPECT_FALSE(f->GraphImage->toolTip().isEmpty());
    MoveTo(f, Settings.XMargin + 50, 100);
    EXPECT_TRUE(f->GraphImage->toolTip().isEmpty());
}

TEST_F(MouseTools, InformationPanelFollowsTheMouseUntilAClickFreezesIt) {
    TGraphForm* f = OpenShare();
    f->InfoPopupOn = 1;
    Click(f, 300, 100);
    ASSERT_EQ(f->InfoPopupShown, 1);
    MoveTo(f, 320, 120);
    EXPECT_EQ(f->TooltipPanel->pos(), QPoint(320, 170));
    EXPECT_FALSE(f->popUpCloseLabel->text().isEmpty());
    Click(f, 320, 120);
    EXPECT_EQ(f->InfoPopupShown, 0);
    MoveTo(f, 360, 160);
    EXPECT_EQ(f->TooltipPanel->pos(), QPoint(320, 170));
}

TEST_F(MouseTools, NewsOfTheClickedDayGoToTheRealTimeWindow) {
    TGraphForm* f = OpenShare();
    f->PU_News->setChecked(true);
    std::vector<SecurityRecord> asked;
    ChartHooks.RealTimeListsNewsOf = [&](const SecurityRecord& s) {
        asked.push_back(s);
        return true;
    };
    bool selected = false;
    ChartHooks.SelectRealTimeNews = [&](TDateTime) { selected = true; };
    Click(f, 300, 100);
    ASSERT_EQ(asked.size(), 1u);
    // Packed record fields, copied before comparing.
    const std::int32_t askedNumber = asked[0].Number, chartNumber = f->Security.Number;
    EXPECT_EQ(askedNumber, chartNumber);
    // Without news items nothing is selected, and the news option keeps the chart
    // from scrolling.
    EXPECT_FALSE(selected);
    EXPECT_EQ(f->DragScrolling, 0);
}

TEST_F(MouseTools, OscillatorLinesAreDrawnNotStored) {
    WriteTextLinesOrFail({"RSI=1", "RSI DAYS=14"});
    TGraphForm* f = OpenShare();
    ASSERT_FALSE(f->OscilPanel->isHidden());
    DrawingColor = clRed;
    ToolCode = 1;
    ToolKind = 3;
    f->OsciImageMouseDown(MouseButton::Left, 100, 20);
    EXPECT_EQ(PencilState, 32);
    f->OsciImageMouseMove(300, 20);
    EXPECT_EQ(f->OscillatorImage().pixel(200, 20), qRgb(255, 0, 0));
    f->OsciImageMouseMove(300, 40);
    EXPECT_NE(f->OscillatorImage().pixel(200, 20), qRgb(255, 0, 0));
    f->OsciImageMouseDown(MouseButton::Left, 300, 40);
    EXPECT_EQ(PencilState, 31);
    EXPECT_FALSE(FileExists(ToolFile(f)));
}

TEST_F(MouseTools, OscillatorScrollingButtonToggles) {
    TGraphForm* f = OpenShare();
    const std::uint8_t before = f->OscillatorScrolling;
    f->OscilatorScrollerStatus_But->OnClick();
    EXPECT_NE(f->OscillatorScrolling, before);
    EXPECT_EQ(f->OscilatorScrollerStatus_But->Down(), f->OscillatorScrolling == 1);
    f->OscilatorScrollerStatus_But->OnClick();
    EXPECT_EQ(f->OscillatorScrolling, before);
}

}  // namespace
}  // namespace kvt
