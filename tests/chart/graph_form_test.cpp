#include "chart/graph_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "chart/chart_image_view.h"
#include "chart/chart_settings_file.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form_hooks.h"
#include "chart/graph_form_logic.h"
#include "chart/overlay_rules.h"
#include "engine/candle_marks.h"
#include "chart/pane_layout.h"
#include "chart/tech_tools_params.h"
#include "chart/technical_tools_form.h"
#include "database/color_themes.h"
#include "database/dates.h"
#include "database/default_chart_settings_file.h"
#include "database/globals.h"
#include "database/logs.h"
#include "workspace/main_window_state.h"
#include "database/master_table.h"
#include "database/open_charts.h"
#include "database/settings_record.h"
#include "database/watch_list.h"
#include "engine/indicator_painters.h"
#include "engine/stock_graph.h"
#include "engine/support_resistance.h"
#include "engine/tool_store.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/chart_settings_check.h"
#include "tests/support/menu_texts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/history_files.h"

namespace kvt {
namespace {

// One demo data folder for the whole suite; each test writes its own settings files.
class GraphForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        fixtures::DemoOptions options;
        options.Securities = 300;
        options.Years = 2;
        options.Seed = 5;
        options.Threads = 2;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder_->path(), options));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        scope_ = std::make_unique<test::DataFolderScope>(folder_->path());
        savedSettings_ = Settings;
        savedNow_ = CurrentDateTime.load();
        Settings = DefaultSettings();
        Settings.Language = 'H';
        Settings.FontSize = 8;
        Settings.OscillatorSize = 1;
        Settings.OpenChartMode = 0;
        Settings.NoFixedTimeRanges = 0;
        Settings.OscillatorScroll = 0;
        CurrentDateTime = fixtures::DemoLastDay() + EncodeTime(17, 30, 0);
        SetThemeColors(0);
        LoadMasterTables();
        ActiveChartId.clear();
        ChartTemplateName.clear();
        ChartFromScanner = 0;
        OpenChartCount = 0;
        EmptyOpenChartsList();
        RemoveFile(DefsGraphFileName());
        MakeFolders(folder_->file("NLINES/"));
        for (const std::string& name : ListFolder(folder_->file("NLINES/")))
            RemoveFile(folder_->file("NLINES/" + name));
        dialogs_ = std::make_unique<DialogScript>();
    }
    void TearDown() override {
        for (const QPointer<TGraphForm>& form : forms_)
            if (form) form->close();
        Flush();
        dialogs_.reset();
        InstallMasterTables(nullptr);
        EmptyOpenChartsList();
        Settings = savedSettings_;
        CurrentDateTime = savedNow_;
        scope_.reset();
    }

    static void Flush() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A chart window in area at place, built for s; a window shown takes the
    // palette's switches, so the palette holds no earlier chart's.
    TGraphForm* OpenInArea(QMdiArea& area, const SecurityRecord& s, const QRect& place) {
        TechToolsParams = TechToolsBlock{};
        auto* form = new TGraphForm;
        forms_.push_back(form);
        QMdiSubWindow* sub = area.addSubWindow(form);
        sub->setGeometry(place);
        sub->show();
        form->LoadGraph(s, 1);
        QApplication::processEvents();
        return form;
    }
    // The window's frame takes place and the relayout runs, as after the user's resize.
    static void ResizeAndRelayout(TGraphForm* form, const QRect& place) {
        form->Frame()->setGeometry(place);
        QApplication::processEvents();
        for (int tick = 0; tick < 6; ++tick) form->ResizingTimerTimer();
        QApplication::processEvents();
    }

    // The first security of a group with a history file of at least minBars bars.
    static SecurityRecord FirstOfGroup(std::uint8_t group) {
        const auto tables = MasterTablesSnapshot();
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const SecurityRecord& s = tables->Securities[static_cast<std::size_t>(i)];
            if (s.Group == group && FileSize(GetHistoryFileName(s)) > 25 * 200) return s;
        }
        ADD_FAILURE() << "no security of group " << int(group);
        return {};
    }

    static SecurityRecord IntradayIndex(std::int32_t minutes) {
        SecurityRecord s = FindSecurity("", 0, 1334, "", 1);
        s.SectorCode.set("IndayV");
        s.Group = 7;
        s.IndexCode = minutes;
        s.Name.set("Inday " + std::to_string(minutes) + "m | " + s.Name.str());
        return s;
    }

    TGraphForm* Open(const SecurityRecord& s, int width = 900, int height = 600) {
        auto* form = new TGraphForm;
        forms_.push_back(form);
        form->resize(width, height);
        form->LoadGraph(s, 1);
        return form;
    }

    static void WriteDefs(const std::vector<std::string>& lines) {
        ASSERT_TRUE(WriteTextLines(DefsGraphFileName(), lines));
    }

    static test::TempFolder* folder_;
    std::unique_ptr<test::DataFolderScope> scope_;
    std::unique_ptr<DialogScript> dialogs_;
    std::vector<QPointer<TGraphForm>> forms_;
    SettingsRecord savedSettings_{};
    TDateTime savedNow_ = 0;
};

test::TempFolder* GraphForm::folder_ = nullptr;

TEST_F(GraphForm, DailyChartCaptionHintAndRange) {
    const SecurityRecord share = FirstOfGroup(2);
    TGraphForm* form = Open(share);
    ASSERT_TRUE(form->Graph);
    EXPECT_EQ(form->Building, 0);
    EXPECT_EQ(form->BuildFinished, 1);
    EXPECT_EQ(form->Hint(), share.Name.str());
    EXPECT_EQ(ActiveChartId, share.Name.str());
    const std::string caption = share.Name.str() + " , C:" + share.Symbol.str() + "  [" + std::to_string(share.Number) +
                                "]  - גרף יומי | " + form->Graph->LastBarDateText();
    EXPECT_EQ(form->windowTitle().toStdString(), caption);

    // A year up to now, starting on the first bar of that year.
    const TDateTime now = CurrentDateTime.load();
    EXPECT_EQ(form->TimeFrameLabel, "1Y");
    EXPECT_GE(form->FromDate, std::floor(now - 365));
    EXPECT_LT(form->FromDate, now - 365 + 5);
    EXPECT_DOUBLE_EQ(form->UntilDate, form->Graph->EndDate());
    EXPECT_EQ(form->DataFileName, GetHistoryFileName(share));
    EXPECT_EQ(form->DWMBut->Caption().toStdString(), "יומי");
    EXPECT_TRUE(form->PU_Daily->isChecked());
    EXPECT_TRUE(dialogs_->messages().empty());
    // Hebrew pop-up menus read right to left.
    for (const QMenu* menu : {form->TheGraphPopUp, form->LinesPopUp, form->TheTimePopup})
        EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);
}

TEST_F(GraphForm, PeriodsFromTheGeneralSettings) {
    struct Case {
        const char* period;
        const char* word;
        const char* label;
        const char* button;
        QAction* TGraphForm::*item;
    };
    const Case cases[] = {
        {"WEEKS", " - גרף שבועי", "4Y", "שבועי", &TGraphForm::PU_Weekly},
        {"MONTHS", " - גרף חודשי", "8Y", "חודשי", &TGraphForm::PU_Monthly},
    };
    const SecurityRecord share = FirstOfGroup(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        WriteDefs({std::string("TIME KIND=") + c.period});
        TGraphForm* form = Open(share);
        ASSERT_TRUE(form->Graph);
        EXPECT_EQ(form->PeriodName, c.period);
        const std::string title = form->windowTitle().toStdString();
        EXPECT_NE(title.find(std::string(c.word) + " | "), std::string::npos) << title;
        EXPECT_EQ(form->TimeFrameLabel, c.label);
        EXPECT_EQ(form->DWMBut->Caption().toStdString(), c.button);
        EXPECT_TRUE((form->*c.item)->isChecked());
        EXPECT_FALSE(form->PU_Daily->isChecked());
    }
}

TEST_F(GraphForm, EnglishModeTexts) {
    Settings.Language = 'E';
    const SecurityRecord share = FirstOfGroup(2);
    TGraphForm* form = Open(share);
    EXPECT_NE(form->windowTitle().toStdString().find(" - Daily Chart | "), std::string::npos);
    EXPECT_EQ(form->Pu_Time->title().toStdString(), "Time range");
    EXPECT_EQ(form->Pu_DataInterval->title().toStdString(), "Time Interval");
    EXPECT_EQ(form->PU_Pf->text().toStdString(), "Point&&Figure");
    EXPECT_EQ(form->Pu_LineSet[9]->text().toStdString(), "Configuration 9");
    EXPECT_EQ(form->KvtIndexBut->Caption().toStdString(), "Power");
    EXPECT_EQ(form->FromDateScrollBar->toolTip().toStdString(), "Change starting date");
    EXPECT_EQ(form->DWMBut->Caption().toStdString(), "Daily");
    for (const QMenu* menu : {form->TheGraphPopUp, form->LinesPopUp, form->TheTimePopup})
        EXPECT_EQ(menu->layoutDirection(), Qt::LeftToRight);
    // No menu of the window reads in Hebrew; the interval items say what the strip's
    // button says.
    EXPECT_EQ(test::HebrewMenuTexts(*form), std::vector<std::string>{});
    EXPECT_EQ(form->PU_Quaterly->text().toStdString(), "Quaterly");
    EXPECT_EQ(form->TP_Yearly->text().toStdString(), "Yearly");
    EXPECT_EQ(form->TP_Minutes[1]->text().toStdString(), "5 Min");
    EXPECT_EQ(form->PU_Teum_Code->text().toStdString(), "Relative to a Security");
    EXPECT_EQ(form->SignalsBut->Caption().toStdString(), "Signals");
}

TEST_F(GraphForm, IntradayChartRegistersAndShowsTwoDays) {
    const SecurityRecord index = IntradayIndex(5);
    TGraphForm* form = Open(index);
    ASSERT_TRUE(form->Graph);
    ASSERT_GE(form->Graph->BarCount(), 2);
    EXPECT_EQ(form->IsIntraday, 1);
    EXPECT_EQ(form->IntradayMinutes, 5);
    const OpenChartsTable open = OpenChartsCopy();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(std::int32_t{open[0].Security.Number}, 1334);
    EXPECT_EQ(form->DataFileName, folder_->file("Database/IndayV/" + DateToYmd(CurrentDateTime.load()) + ".1334"));
    EXPECT_GE(form->FromDate, CurrentDateTime.load() - 2);
    // No period word on intraday charts; the minute item is checked.
    const std::string title = form->windowTitle().toStdString();
    EXPECT_EQ(title.find("גרף"), std::string::npos) << title;
    EXPECT_TRUE(form->PU_5Min->isChecked());
    EXPECT_FALSE(form->DWMBut->isEnabled());
    form->close();
    Flush();
    EXPECT_TRUE(OpenChartsCopy().empty());
}

TEST_F(GraphForm, TooFewBarsIsRefusedAndDeletesOnlyTheFileRead) {
    struct Case {
        char language;
        const char* message;
    };
    const Case cases[] = {
        {'H', "תקלה בהורדת נתוני הנייר, מומלץ להיכנס לתפריט גרף, לחפש את הנייר ולבצע מחיקת ההגדרות שלו"},
        {'E', "Unable to display chart, Data is missing"},
    };
    SecurityRecord lonely{};
    lonely.Group = 2;
    lonely.Number = 777777;
    lonely.Symbol.set("ONE");
    lonely.Name.set("One bar");
    ASSERT_TRUE(fixtures::WriteHistory(folder_->path(), 2, 777777, fixtures::MakeDailyBars(46000, 1, 10.0)));
    Settings.OpenChartMode = 1;  // the chart reads its own file
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Settings.Language = c.language;
        dialogs_->calls.clear();
        const std::string own = ChartSettingsFileName(lonely, 0);
        const std::string second = ChartSettingsFileName(lonely, '2');
        ASSERT_TRUE(WriteTextLines(own, {"RSI=1"}));
        ASSERT_TRUE(WriteTextLines(second, {"RSI=1"}));
        const QPointer<TGraphForm> form = Open(lonely);
        EXPECT_EQ(dialogs_->messages(), std::vector<std::string>{c.message});
        Flush();
        EXPECT_TRUE(form.isNull());
        EXPECT_FALSE(FileExists(own));
        EXPECT_TRUE(FileExists(second));
    }
}

TEST_F(GraphForm, RefusedIntradayChartKeepsItsSettings) {
    SecurityRecord empty = IntradayIndex(5);
    empty.Number = 1339999;  // no intraday files
    Settings.OpenChartMode = 1;
    const std::string own = ChartSettingsFileName(empty, 0);
    ASSERT_TRUE(WriteTextLines(own, {"RSI=1"}));
    const QPointer<TGraphForm> form = Open(empty);
    EXPECT_EQ(dialogs_->messages().size(), 1u);
    Flush();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(FileExists(own));
}

TEST_F(GraphForm, WindowHeightForZeroAndTwoPanes) {
    const SecurityRecord share = FirstOfGroup(2);
    TGraphForm* none = Open(share, 900, 600);
    EXPECT_EQ(none->PaneHeight, 90);
    EXPECT_EQ(none->BaseHeight, 596);
    EXPECT_EQ(none->height(), 506);
    EXPECT_TRUE(none->OscilPanel->isHidden());

    WriteDefs({"RSI=1", "MACD=1"});
    TGraphForm* two = Open(share, 900, 600);
    EXPECT_EQ(two->height(), 686);
    EXPECT_FALSE(two->OscilPanel->isHidden());
    EXPECT_EQ(two->OscillatorImage().height(), 180);
    // The price image keeps its size while the window grows.
    EXPECT_EQ(two->PriceImage().height(), none->PriceImage().height());
}

// Panes that would take the window past the work area: the window stops at the
// area's edge, the price image keeps the height it has with one pane, and the
// oscillator panel shows what is left and scrolls over the panes. A relayout after
// the user's resize keeps the size given; the window maximised stays in the area.
TEST_F(GraphForm, PanesStopAtTheWorkArea) {
    const SecurityRecord share = FirstOfGroup(2);
    QMdiArea area;
    area.resize(900, 560);
    area.show();
    const int room = area.viewport()->height() - 60;
    auto open = [&](const std::vector<std::string>& defs) {
        WriteDefs(defs);
        return OpenInArea(area, share, QRect(0, 60, 700, 440));
    };
    TGraphForm* one = open({"RSI=1"});
    ASSERT_TRUE(one->Graph);
    EXPECT_EQ(one->Frame()->height(), 436);  // the window with one pane: 4 pixels less
    const int priceHeight = one->PriceImage().height();

    TGraphForm* five = open({"RSI=1", "MACD=1", "CCI=1", "ATR=1", "OBOS=1"});
    ASSERT_TRUE(five->Graph);
    QWidget* frame = five->Frame();
    EXPECT_EQ(frame->y(), 60);
    EXPECT_EQ(frame->height(), room);
    EXPECT_EQ(five->OscillatorImage().height(), 5 * five->PaneHeight);
    EXPECT_EQ(five->PriceImage().height(), priceHeight);
    const int panel = five->OscilPanel->height();
    EXPECT_LT(panel, 5 * five->PaneHeight);
    EXPECT_GE(panel, five->PaneHeight);
    EXPECT_EQ(five->OscilPanel->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_LE(five->OscilPanel->geometry().bottom() + 1, five->BottomStrip->y());

    // The user makes the window 40 pixels lower: the price image keeps its readable
    // height (or half the window, whichever is more), the oscillator panel shows the
    // rest (it scrolls already).
    frame->resize(frame->width(), room - 40);
    QApplication::processEvents();
    for (int tick = 0; tick < 6; ++tick) five->ResizingTimerTimer();
    EXPECT_EQ(frame->height(), room - 40);
    const int shared = five->height() - five->BottomStrip->height() - kStripGap;
    const int price =
        std::max(five->height() - five->height() / 2, std::min(kReadablePriceHeight, shared - kLeastOscillatorPanel));
    EXPECT_EQ(five->PriceImage().height(), price);
    EXPECT_EQ(five->OscilPanel->height(), shared - price);
    EXPECT_EQ(five->OscilPanel->y(), price);
    EXPECT_EQ(five->OscilPanel->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // The next drawing pass keeps the size the user gave.
    five->ReDrawGraph();
    QApplication::processEvents();
    EXPECT_EQ(frame->height(), room - 40);
    EXPECT_EQ(five->PriceImage().height(), price);

    // Maximised, then one pane more: inside the area all along.
    frame->showMaximized();
    QApplication::processEvents();
    for (int tick = 0; tick < 6; ++tick) five->ResizingTimerTimer();
    EXPECT_TRUE(area.viewport()->rect().contains(frame->geometry()));
    five->ChartIndicators.Dmi = 1;
    // As the palette holds it: a show or a rebuild of the window pulls the palette's block.
    TechToolsParams = static_cast<const TechToolsBlock&>(five->ChartIndicators);
    five->DrawTechToolsAndGraph();
    QApplication::processEvents();
    EXPECT_TRUE(area.viewport()->rect().contains(frame->geometry()));
    EXPECT_EQ(five->OscillatorImage().height(), 6 * five->PaneHeight);
    EXPECT_LE(five->OscilPanel->geometry().bottom() + 1, five->BottomStrip->y());
}

// Oscillators ticked on a chart that cannot grow: maximised in the area, or a tile
// of the vertical spread that reaches the area's bottom. Each pane takes its room
// from the price picture: the window keeps its size, the price image and the
// oscillator panel end above the bottom strip (its read-out row and date boxes) and
// the series draws inside its picture; unticked, the picture takes the room back.
// Un-maximised, the chart stands where and as large as it stood before.
TEST_F(GraphForm, PanesOfAWindowThatCannotGrowComeFromThePricePicture) {
    const SecurityRecord share = FirstOfGroup(2);
    const auto expectAboveTheStrip = [](TGraphForm* form, int panes) {
        EXPECT_EQ(form->PriceImage().height(), form->GraphImage->height());
        EXPECT_LT(form->Graph->ChartHeight(), form->PriceImage().height());
        const int strip = form->BottomStrip->y();
        EXPECT_EQ(form->BottomStrip->geometry().bottom(), form->height() - 1);
        EXPECT_LE(form->GraphImage->geometry().bottom() + 1, strip);
        EXPECT_EQ(form->OscilPanel->isVisible(), panes > 0);
        if (panes > 0) {
            EXPECT_EQ(form->OscillatorImage().height(), panes * form->PaneHeight);
            EXPECT_GE(form->OscilPanel->y(), form->GraphImage->geometry().bottom() + 1);
            EXPECT_LE(form->OscilPanel->geometry().bottom() + 1, strip);
            EXPECT_GE(form->OscilPanel->height(), kLeastOscillatorPanel);
        }
        // The picture keeps half the client height.
        EXPECT_GE(form->PriceImage().height(), form->height() - form->height() / 2);
    };
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "full-height tile");
        QMdiArea area;
        area.resize(1000, 640);
        area.show();
        const QSize view = area.viewport()->size();
        const QRect tile(0, 0, view.width() / 2, view.height());
        const QRect neighbour(view.width() / 2, 0, view.width() - view.width() / 2, view.height());
        TGraphForm* other = OpenInArea(area, share, neighbour);
        ResizeAndRelayout(other, neighbour);
        TGraphForm* form = OpenInArea(area, share, tile);
        ASSERT_TRUE(form->Graph);
        ResizeAndRelayout(form, tile);
        ASSERT_EQ(form->Frame()->geometry(), tile);
        if (maximised) {
            form->Frame()->showMaximized();
            QApplication::processEvents();
            for (int tick = 0; tick < 6; ++tick) form->ResizingTimerTimer();
            QApplication::processEvents();
        }
        const QRect place = form->Frame()->geometry();
        ASSERT_EQ(form->Frame()->isMaximized(), maximised);
        const int wholePicture = form->PriceImage().height();
        expectAboveTheStrip(form, 0);
        ActiveChartId = form->Hint();

        // Ticked as the palette hands them over: RSI, then MACD.
        int panes = 0;
        for (std::uint8_t TechToolsBlock::*box : {&TechToolsBlock::Rsi, &TechToolsBlock::Macd}) {
            SCOPED_TRACE(++panes);
            TechToolsParams = static_cast<const TechToolsBlock&>(form->ChartIndicators);
            TechToolsParams.*box = 1;
            form->FormShow();
            QApplication::processEvents();
            EXPECT_EQ(form->Frame()->geometry(), place);
            EXPECT_EQ(form->Frame()->isMaximized(), maximised);
            expectAboveTheStrip(form, panes);
            EXPECT_LT(form->PriceImage().height(), wholePicture);
            // The next relayout of the same size changes nothing.
            for (int tick = 0; tick < 6; ++tick) form->ResizingTimerTimer();
            EXPECT_EQ(form->Frame()->geometry(), place);
            expectAboveTheStrip(form, panes);
        }
        EXPECT_EQ(other->Frame()->geometry(), neighbour);

        // Unticked: the price picture is whole again.
        TechToolsParams = static_cast<const TechToolsBlock&>(form->ChartIndicators);
        TechToolsParams.Rsi = 0;
        TechToolsParams.Macd = 0;
        form->FormShow();
        QApplication::processEvents();
        EXPECT_EQ(form->Frame()->geometry(), place);
        expectAboveTheStrip(form, 0);
        if (maximised) {
            EXPECT_EQ(form->PriceImage().height(), wholePicture);
        }

        if (maximised) {
            // With an oscillator, un-maximised: back in its tile, beside its neighbour.
            TechToolsParams.Rsi = 1;
            form->FormShow();
            QApplication::processEvents();
            form->Frame()->showNormal();
            QApplication::processEvents();
            for (int tick = 0; tick < 6; ++tick) form->ResizingTimerTimer();
            QApplication::processEvents();
            EXPECT_EQ(form->Frame()->geometry(), tile);
            expectAboveTheStrip(form, 1);
            EXPECT_EQ(other->Frame()->geometry(), neighbour);
        }
        for (const QPointer<TGraphForm>& f : forms_)
            if (f) f->close();
        Flush();
    }
}

// A tile of about 600 x 420 with five oscillators: the price image keeps its
// readable height, the oscillator panel shows what is left and scrolls over the
// panes, and all of it stays above the bottom strip; its painted volume labels
// stand apart.
TEST_F(GraphForm, PriceImageStaysReadableInASmallTile) {
    const SecurityRecord share = FirstOfGroup(2);
    QMdiArea area;
    area.resize(1900, 900);
    area.show();
    WriteDefs({"RSI=1", "MACD=1", "CCI=1", "ATR=1", "OBOS=1"});
    TGraphForm* form = OpenInArea(area, share, QRect(0, 0, 640, 760));
    ASSERT_TRUE(form->Graph);
    ResizeAndRelayout(form, QRect(0, 0, 608, 420));  // tiled
    EXPECT_EQ(form->Frame()->height(), 420);
    EXPECT_EQ(form->OscillatorImage().height(), 5 * form->PaneHeight);
    const int shared = form->height() - form->BottomStrip->height() - kStripGap;
    EXPECT_EQ(form->PriceImage().height(),
              std::max(form->height() - form->height() / 2, std::min(kReadablePriceHeight, shared - kLeastOscillatorPanel)));
    EXPECT_EQ(form->GraphImage->height(), form->PriceImage().height());
    EXPECT_EQ(form->OscilPanel->y(), form->PriceImage().height());
    EXPECT_EQ(form->OscilPanel->height(), shared - form->PriceImage().height());
    EXPECT_GE(form->OscilPanel->height(), kLeastOscillatorPanel);
    EXPECT_EQ(form->OscilPanel->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_LE(form->OscilPanel->geometry().bottom() + 1, form->BottomStrip->y());

    // The two volume labels at 80% and 90% of the plot (the image less its margin)
    // are a text's height apart.
    const int plot = form->Graph->ChartHeight();
    const int textHeight = QFontMetrics(QFont("Arial", Settings.FontSize - 1)).height();
    EXPECT_GE(static_cast<int>(plot * 0.9) - 5, static_cast<int>(plot * 0.8) + 5 + textHeight - 1);
}

// The tiles the arrangements make with eight charts on screens of 1024 x 768 and
// 1366 x 768 (the MDI area's viewport then measures 686 x 565 and 1028 x 604), and a
// tile of 342 x 302, each with 0, 1, 3 and 5 oscillator panes: whether the window was
// built before it took its tile or opened in it, it keeps to its tile (also at the
// next drawing pass and with the tile below it taken), its price picture keeps half
// the client height, and the first read-out row stands whole inside the window,
// clear of the controls, with the tool rows giving way.
TEST_F(GraphForm, ArrangedTilesKeepThePriceAndTheFirstReadoutRow) {
    const struct {
        const char* what;
        QSize area;
        QSize tile;
        QPoint below;  // the tile below the first, (-1, -1) when there is none
    } tiles[] = {
        {"six at 1024", {686, 565}, {228, 282}, {0, 283}},
        {"four at 1024", {686, 565}, {342, 282}, {0, 283}},
        {"horizontal at 1024", {686, 565}, {686, 70}, {0, 70}},
        {"vertical at 1024", {686, 565}, {85, 565}, {-1, -1}},
        {"six at 1366", {1028, 604}, {342, 301}, {0, 302}},
        {"four at 1366", {1028, 604}, {513, 301}, {0, 302}},
        {"horizontal at 1366", {1028, 604}, {1028, 75}, {0, 75}},
        {"vertical at 1366", {1028, 604}, {128, 604}, {-1, -1}},
        {"342 x 302", {1028, 604}, {342, 302}, {0, 303}},
    };
    const std::vector<std::string> oscillators[] = {
        {}, {"RSI=1"}, {"RSI=1", "MACD=1", "CCI=1"}, {"RSI=1", "MACD=1", "CCI=1", "ATR=1", "OBOS=1"}};
    const SecurityRecord share = FirstOfGroup(2);
    auto check = [](TGraphForm* form, const QRect& tile) {
        EXPECT_EQ(form->Frame()->geometry(), tile);
        const int client = form->height();
        EXPECT_GE(form->GraphImage->height(), client - client / 2);
        EXPECT_EQ(form->PriceImage().height(), form->GraphImage->height());
        QWidget* strip = form->BottomStrip;
        EXPECT_EQ(strip->geometry().bottom(), client - 1);
        if (!form->OscilPanel->isHidden()) {
            EXPECT_EQ(form->OscilPanel->y(), form->GraphImage->height());
            EXPECT_LE(form->OscilPanel->geometry().bottom(), strip->y());
        } else {
            EXPECT_LE(form->GraphImage->geometry().bottom(), strip->y());
        }
        // The controls that show (inside the tool rows' frame).
        std::vector<QRect> controls;
        if (!form->ToolRows->isHidden()) {
            const QRect frame(form->ToolRows->mapTo(form, QPoint(0, 0)), form->ToolRows->size());
            for (QWidget* panel : {form->Panel_StopDate, form->Panel_Tools, form->Panel_Buttons})
                for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (!c->isHidden()) {
                        const QRect place = QRect(c->mapTo(form, QPoint(0, 0)), c->size()).intersected(frame);
                        if (!place.isEmpty()) controls.push_back(place);
                    }
        }
        // The first read-out row: the name, and the fields that stand on it.
        int onFirstRow = 0;
        for (QLabel* label : form->InfoPanel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->isHidden() || label->y() != 0) continue;
            SCOPED_TRACE(label->objectName().toStdString());
            ++onFirstRow;
            const QRect place(label->mapTo(form, QPoint(0, 0)), label->size());
            EXPECT_TRUE(form->rect().contains(place));
            EXPECT_EQ(place.y(), strip->y());
            for (const QRect& control : controls) EXPECT_FALSE(control.intersects(place));
        }
        EXPECT_EQ(form->Name_Label->y(), 0);
        EXPECT_GE(onFirstRow, form->width() >= 320 ? 3 : 1);
    };
    for (const char language : {'H', 'E'}) {
        Settings.Language = language;
        QMdiArea area;
        area.setLayoutDirection(language == 'H' ? Qt::RightToLeft : Qt::LeftToRight);
        for (const auto& t : tiles) {
            for (const std::vector<std::string>& defs : oscillators) {
                SCOPED_TRACE(std::string(1, language) + " " + t.what + ", panes: " + std::to_string(defs.size()));
                area.resize(t.area + (area.size() - area.viewport()->size()));
                area.show();
                WriteDefs(defs);
                const QRect first(QPoint(0, 0), t.tile);
                const QRect below(t.below, t.tile);
                // Built at the place a chart opens, then arranged (the one below too),
                // then drawn again as the refresh timer does.
                TGraphForm* arranged = OpenInArea(area, share, QRect(0, 0, 640, 520));
                ASSERT_TRUE(arranged->Graph);
                TGraphForm* under = nullptr;
                if (t.below.x() >= 0) {
                    under = OpenInArea(area, share, QRect(20, 20, 640, 520));
                    ASSERT_TRUE(under->Graph);
                    ResizeAndRelayout(under, below);
                }
                ResizeAndRelayout(arranged, first);
                arranged->ReDrawGraph();
                QApplication::processEvents();
                {
                    SCOPED_TRACE("arranged");
                    check(arranged, first);
                }
                if (under) {
                    SCOPED_TRACE("the tile below");
                    check(under, below);
                }
                arranged->close();
                Flush();
                // Opened in its tile, above a tile taken: it grows by its panes only into
                // free room; then relaid out at its tile, as the arrangement does again.
                TGraphForm* opened = OpenInArea(area, share, first);
                ASSERT_TRUE(opened->Graph);
                EXPECT_LE(opened->Frame()->height(), under ? t.tile.height() : t.area.height());
                ResizeAndRelayout(opened, first);
                {
                    SCOPED_TRACE("opened in its tile");
                    check(opened, first);
                }
                for (const QPointer<TGraphForm>& form : forms_)
                    if (form) form->close();
                Flush();
            }
        }
    }
}

// A picture of six tiled charts with five oscillators each, as a 1024 x 768 screen
// tiles them, written only when KVT_SHOT_DIR names a folder; otherwise skipped.
TEST_F(GraphForm, ShotOfSixTilesWithFiveOscillators) {
    const char* dir = std::getenv("KVT_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "KVT_SHOT_DIR not set";
    for (const char language : {'H', 'E'}) {
        Settings.Language = language;
        QMdiArea area;
        area.setLayoutDirection(language == 'H' ? Qt::RightToLeft : Qt::LeftToRight);
        area.resize(1024, 680);
        area.show();
        WriteDefs({"RSI=1", "MACD=1", "CCI=1", "ATR=1", "OBOS=1"});
        const int width = static_cast<int>(std::nearbyint(1024 * 0.95)) / 3;
        const int height = static_cast<int>(std::nearbyint(768 * 0.8)) / 2;
        TGraphForm* first = nullptr;
        for (int i = 0; i < 6; ++i) {
            TGraphForm* form = OpenInArea(area, FirstOfGroup(2), QRect(0, 0, 640, 600));
            ASSERT_TRUE(form->Graph);
            if (!first) first = form;
            ResizeAndRelayout(form, QRect((i % 3) * (width + 1), (i / 3) * (height + 1), width, height));
            form->Update_StatusBar(form->Graph->BarCount(), -1, -1, form->Graph->LastVisibleDate());
            QApplication::processEvents();
        }
        ASSERT_TRUE(area.grab().save(QString(dir) + "/six_tiles_five_oscillators_" + QChar(language) + ".png"));
        ResizeAndRelayout(first, QRect(0, 0, 608, 420));
        first->Frame()->raise();
        ASSERT_TRUE(first->Frame()->grab().save(QString(dir) + "/tile_608x420_" + QChar(language) + ".png"));
        for (const QPointer<TGraphForm>& form : forms_)
            if (form) form->close();
        Flush();
    }
}

TEST_F(GraphForm, OscillatorLegendsStandAtThePaneTops) {
    WriteDefs({"RSI=1", "RSI DAYS=14", "MACD=1", "MACD SHORT DAYS=12", "MACD LONG DAYS=26", "CCI=1", "CCI DAYS=3",
               "ATR=1", "ATR DAYS=1", "OBOS=1", "OBOS DAYS=1"});
    TGraphForm* form = Open(FirstOfGroup(2));
    ASSERT_TRUE(form->Graph);
    const int x = form->Graph->PlotLeft + 3;
    const int step = form->PaneHeight + 1;
    // The values are the painters' own, drawn again on scratch images.
    TStockGraph& g = *form->Graph;
    QImage priceScratch(g.FullWidth, 200, QImage::Format_RGB32), oscScratch(g.FullWidth, 200, QImage::Format_RGB32);
    Canvas priceCanvas(priceScratch), oscCanvas(oscScratch);
    const PainterTarget scratch{priceCanvas, oscCanvas, 0, form->PaneHeight - 5, 0};
    BandScale scale;
    const std::string rsi = FormatNumber("%.1f", DrawRsi(g, scratch, 14, 14, 1, scale));
    const AtrValues atr = DrawAtr(g, scratch, 2, form->ChartIndicators.AtrIp, form->ChartIndicators.AtrPerc);
    const std::string obos = FormatNumber("%.2f", DrawObos(g, scratch, 2));
    const std::string cci = FormatNumber("%.1f", DrawCci(g, scratch, 3));
    struct Expected {
        std::string text;
        int pane;
    };
    // Drawing order; ATR and OBOS periods below 2 are raised, a CCI period of 3 is kept.
    const Expected expected[] = {
        {"RSI 14/14 = " + rsi, 0},
        {"MACD 12/26", 1},
        {"ATR 2 = " + FormatNumber("%.2f", atr.Value) + "% / (Tr=" + FormatNumber("%.2f", atr.TrueRange) + ")", 2},
        {"OBOS 2 = " + obos, 3},
        {"CCI 3 = " + cci, 4}};
    EXPECT_NE(rsi, "0.0");
    EXPECT_NE(cci, "0.0");
    std::vector<ChartLegend> oscillator;
    for (const ChartLegend& l : form->LastLegends)
        if (l.OnOscillator) oscillator.push_back(l);
    ASSERT_EQ(oscillator.size(), std::size(expected));
    for (std::size_t i = 0; i < oscillator.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(oscillator[i].Text, expected[i].text);
        EXPECT_EQ(oscillator[i].X, x);
        EXPECT_EQ(oscillator[i].Y, expected[i].pane * step);
    }
    EXPECT_EQ(form->ChartIndicators.AtrDays, 2);
    EXPECT_EQ(form->ChartIndicators.ObosDays, 2);
    EXPECT_EQ(form->ChartIndicators.CciDays, 3);
    EXPECT_EQ(form->OscillatorImage().height(), 5 * form->PaneHeight);
}

TEST_F(GraphForm, PeriodsOfIndicatorsThatAreOffAreSavedAsRead) {
    WriteDefs({"CCI=0", "CCI DAYS=0", "ATR=0", "ATR DAYS=0", "RSI=1", "RSI DAYS=14"});
    const SecurityRecord share = FirstOfGroup(2);
    TGraphForm* form = Open(share);
    ASSERT_TRUE(form->Graph);
    form->ReDrawGraph();
    EXPECT_EQ(form->ChartIndicators.CciDays, 0);
    form->close();
    Flush();
    const auto lines = ReadTextLines(ChartSettingsFileName(share, 0));
    ASSERT_TRUE(lines);
    EXPECT_NE(std::find(lines->begin(), lines->end(), "CCI DAYS=0"), lines->end());
    EXPECT_EQ(std::find(lines->begin(), lines->end(), "CCI DAYS=5"), lines->end());

    // A CCI switched on with a period below 2 draws with 5.
    WriteDefs({"CCI=1", "CCI DAYS=1"});
    form = Open(share);
    ASSERT_TRUE(form->Graph);
    EXPECT_EQ(form->ChartIndicators.CciDays, 5);
}

TEST_F(GraphForm, FailingPaintersAndTicksGoToTheLogOnceWithoutABox) {
    LoggingOn = 1;
    TGraphForm* form = Open(FirstOfGroup(2));
    ASSERT_TRUE(form->Graph);
    ResetGraphLog();
    dialogs_->calls.clear();
    const auto painter = []() -> double { throw std::runtime_error("period out of range"); };
    const auto tick = [] { throw std::runtime_error("file busy"); };
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(form->Failures.Run("DrawRsi", painter), 0.0);
        form->Failures.Run("UpdateGraphTimer", tick);
        form->ReDrawGraph();  // the drawing pass goes on
    }
    auto failures = [&] {
        std::vector<std::string> out;
        for (const std::string& line : ReadTextLines(folder_->file("Graph.log")).value_or(std::vector<std::string>{}))
            if (line.find(" failed: ") != std::string::npos) out.push_back(line.substr(line.find("--> ") + 4));
        return out;
    };
    EXPECT_EQ(failures(),
              (std::vector<std::string>{"DrawRsi failed: period out of range", "UpdateGraphTimer failed: file busy"}));
    EXPECT_TRUE(dialogs_->calls.empty());
    // Another chart window notes its own failures.
    TGraphForm* other = Open(FirstOfGroup(2));
    other->Failures.Run("DrawRsi", painter);
    EXPECT_EQ(failures().size(), 3u);
    EXPECT_TRUE(dialogs_->calls.empty());
    LoggingOn = 0;
}

TEST_F(GraphForm, PriceLegendPositionsByFontSize) {
    struct Case {
        int fontSize, step, top;
    };
    const Case cases[] = {{8, 90, 2}, {14, 130, 9}};
    WriteDefs({"MA1=1", "MA1 DAYS=20", "MA2=1", "MA2 DAYS=50", "EMA1=1", "EMA1 DAYS=10", "MA3=0"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontSize);
        Settings.FontSize = static_cast<std::uint8_t>(c.fontSize);
        TGraphForm* form = Open(FirstOfGroup(2));
        ASSERT_TRUE(form->Graph);
        std::vector<ChartLegend> price;
        for (const ChartLegend& l : form->LastLegends)
            if (!l.OnOscillator) price.push_back(l);
        ASSERT_EQ(price.size(), 3u);
        const int left = form->Graph->PlotLeft + 3;
        EXPECT_EQ(price[0].X, left);
        EXPECT_EQ(price[1].X, left + c.step);
        EXPECT_EQ(price[2].X, left + 2 * c.step);
        for (const ChartLegend& l : price) EXPECT_EQ(l.Y, c.top);
        // The values are the painters' own, drawn again on a scratch image.
        TStockGraph& g = *form->Graph;
        QImage image(g.FullWidth, 200, QImage::Format_RGB32);
        Canvas canvas(image);
        const PainterTarget scratch{canvas, canvas, 0, 0, 0};
        const double close = g.LastClose();
        const std::string ma = FormatLegendValue(DrawMovingAverage(g, scratch, 20, LineColors[1]), close);
        const std::string ema = FormatLegendValue(DrawEma(g, scratch, 10, LineColors[4]), close);
        EXPECT_NE(DrawMovingAverage(g, scratch, 20, LineColors[1]), 0);
        EXPECT_EQ(price[0].Text, "MA 20 : " + ma);
        EXPECT_EQ(price[2].Text, "EMA1 10 : " + ema);
    }
}

TEST_F(GraphForm, FromScrollBarAtZeroShowsTheFirstBar) {
    TGraphForm* form = Open(FirstOfGroup(2));
    ASSERT_TRUE(form->Graph);
    form->FromDateScrollBar->setValue(0);
    EXPECT_DOUBLE_EQ(form->FromDate, form->FirstDate);
    EXPECT_EQ(form->Graph->FirstVisible(), 1);
    EXPECT_TRUE(form->TimeFrameLabel.empty());
    EXPECT_EQ(form->UntilDateScrollBar->value(), form->Get_UntilDate_Position());
    form->FromDateScrollBar->setValue(100);
    EXPECT_GE(form->FromDate, form->UntilDate - 10);
    EXPECT_LT(form->FromDate, form->UntilDate);
}

TEST_F(GraphForm, CloseSavesTheChartSettingsUnlessATemplateIsActive) {
    const SecurityRecord share = FirstOfGroup(2);
    const std::string own = ChartSettingsFileName(share, 0);
    TGraphForm* form = Open(share);
    form->close();
    Flush();
    EXPECT_TRUE(FileExists(own));
    const auto lines = ReadTextLines(own);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), static_cast<std::size_t>(kChartSettingsKeyCount));

    RemoveFile(own);
    ChartTemplateName = "Mine";
    form = Open(share);
    form->close();
    Flush();
    EXPECT_FALSE(FileExists(own));
    ChartTemplateName.clear();
}

TEST_F(GraphForm, WatchListEntryOfTheChart) {
    const SecurityRecord share = FirstOfGroup(2);
    WatchListEntry = PortfolioRecord{};
    WatchListEntry.Remark.set("old");
    WatchListEntry.Top_Limit = 5;
    Open(share);
    const PortfolioRecord e = WatchListEntry;
    EXPECT_EQ(std::int32_t{e.TheNrNum}, std::int32_t{share.Number});
    EXPECT_EQ(+e.TheMainSug, 2);
    EXPECT_EQ(+e.TheSubSug, +share.Subtype);
    EXPECT_EQ(+e.TheStatus, 0);
    EXPECT_EQ(e.Enter_Date.str(), FormatDateTime("dd/MM/yyyy", CurrentDateTime.load()));
    EXPECT_EQ(e.Remark.str(), "");
    EXPECT_EQ(+e.Top_Limit, 0);
}

TEST_F(GraphForm, ActiveChartPushesItsIndicators) {
    WriteDefs({"RSI=1", "RSI DAYS=21", "ICHIMOKU P1=0"});
    TechToolsParams = TechToolsBlock{};
    TGraphForm* form = Open(FirstOfGroup(2));
    EXPECT_EQ(TechToolsParams.Rsi, 1);
    EXPECT_EQ(TechToolsParams.RsiDays, 21);
    EXPECT_EQ(TechToolsParams.IchimokuP1, 9);
    EXPECT_EQ(form->ChartIndicators.IchimokuP1, 9);
    EXPECT_EQ(TechToolsParams.AlligatorP3B, 3);
    // Another window made active: this one pushes nothing.
    ActiveChartId = "other";
    TechToolsParams = TechToolsBlock{};
    form->ReDrawGraph();
    EXPECT_EQ(TechToolsParams.Rsi, 0);
}


// The drawing pass with the everyday indicators on: every price line and every
// band is drawn and each legend carries a value. With KVT_SHOT_DIR set the window
// is also saved there as "indicators.png".
TEST_F(GraphForm, IndicatorPassDrawsEveryPaneWithValues) {
    WriteDefs({"SHOW VOLUMES=1", "MA1=1", "MA1 DAYS=5", "MA2=1", "MA2 DAYS=13", "MA3=1", "MA3 DAYS=26", "EMA1=1",
               "EMA1 DAYS=50", "BOL=1", "BOL_O=1", "BOLINGER DAYS=20", "BOLINGER DEVI=2", "ICHIMOKU=1",
               "ICHIMOKU P1=9", "ICHIMOKU P2=26", "ICHIMOKU P3=52", "PSAR=1", "PSAR INC=0.02", "PSAR MAX=0.2", "RSI=1",
               "RSI DAYS=14", "RSI MAPARAM=5", "MACD=1", "MACD HIS=1", "MACD SHORT DAYS=12", "MACD LONG DAYS=26",
               "MACD MA DAYS=9", "STOC S=1", "STOC DAYS=14", "STOC D DAYS=3", "DMI=1", "DMI DAYS=14", "CCI=1",
               "CCI DAYS=20"});
    const SecurityRecord share = FirstOfGroup(2);
    TGraphForm* form = Open(share, 1200, 900);
    ASSERT_TRUE(form->Graph);
    const TStockGraph& g = *form->Graph;
    // From about four months before the last bar, so the averages have history.
    form->FromDate = g.LastBarDate() - 120;
    form->RangeChanged = 1;
    form->ReDrawGraph();

    const struct {
        const char* prefix;
        bool oscillator;
    } legends[] = {{"MA 5 : ", false},      {"MA 13 : ", false},         {"MA 26 : ", false},
                   {"EMA1 50 : ", false},   {"ICHIMOKU: L.SpanA(", false}, {"PSAR 0.02/0.2:", false},
                   {"Bol U-M-D: ", false},  {"RSI 14/5 = ", true},        {"Slow Stoc. 14/3 = ", true},
                   {"Dmi 14; ADX = ", true}, {"CCI 20 = ", true},         {"%B = ", true},
                   {"BW = ", true}};
    for (const auto& expected : legends) {
        SCOPED_TRACE(expected.prefix);
        const auto found = std::find_if(form->LastLegends.begin(), form->LastLegends.end(), [&](const ChartLegend& l) {
            return l.Text.rfind(expected.prefix, 0) == 0 && l.OnOscillator == expected.oscillator;
        });
        ASSERT_NE(found, form->LastLegends.end());
        // A value follows, and it is not the zero of an empty painter.
        const std::string value = found->Text.substr(std::string(expected.prefix).size());
        EXPECT_NE(value.find_first_of("123456789"), std::string::npos) << value;
    }

    // Every band holds lines beside its background, separators and period lines.
    const QImage& osc = form->OscillatorImage();
    const int panes = 5;  // RSI, MACD, slow stochastic, DMI, CCI, then %B/BW
    for (int pane = 0; pane <= panes; ++pane) {
        SCOPED_TRACE(pane);
        std::set<QRgb> colours;
        const int top = pane * (form->PaneHeight + 1);
        for (int y = top + 2; y < top + form->PaneHeight - 5 && y < osc.height(); ++y)
            for (int x = g.PlotLeft + 1; x < std::min(g.PlotRight - 1, osc.width()); ++x) colours.insert(osc.pixel(x, y) & 0xFFFFFF);
        EXPECT_GE(colours.size(), 4u);
    }

    if (const QByteArray folder = qgetenv("KVT_SHOT_DIR"); !folder.isEmpty()) {
        form->show();
        QApplication::processEvents();
        EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(folder) + "/indicators.png"));
        form->OscillatorImage().save(QString::fromLocal8Bit(folder) + "/indicators-oscillators.png");
        form->PriceImage().save(QString::fromLocal8Bit(folder) + "/indicators-price.png");
    }
}

// Count of pixels of a colour in the image.
int CountPixels(const QImage& image, TColor color) {
    const QRgb wanted = qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) ++n;
    return n;
}

// The pattern and signal overlays on a demo share: sequences with their turns,
// Darvas boxes, min/max areas, the four signal options, the computed levels of the
// weekly history in the tool file and a buy mark with its exits. With
// KVT_SHOT_DIR set the window is saved there as "overlays.png".
TEST_F(GraphForm, SequencesBoxesLevelsAndSignalsOnADemoChart) {
    WriteDefs({"SHOW VOLUMES=1", "REZEF=1", "TREND=1", "DARVAS=1", "DARVAS PERCENTAGE=10", "DARVAS CANDLES=4",
               "MINMAXAREAS=1", "BUYSIGNALS=1", "SELLSIGNALS=1", "BUYSIGNALSCLOSE=1", "SELLSIGNALSCLOSE=1"});
    const SecurityRecord share = FirstOfGroup(2);
    TGraphForm* form = Open(share, 1200, 760);
    ASSERT_TRUE(form->Graph);
    TStockGraph& g = *form->Graph;
    form->FromDate = g.LastBarDate() - 120;
    form->RangeChanged = 1;

    // The levels, as the chart's level command puts them into its tool file.
    const std::string levels = DataFolder + "LvlTmp.dat";
    ComputeSupportResistance(share.Number, share.Group, levels);
    ASSERT_TRUE(FileExists(levels));
    EXPECT_GT(g.LoadSupportResistance(levels, 'D', 0, 0), 0);
    // A buy mark, 30 bars before the last bar.
    const std::int32_t entry = g.Count - 30;
    const TDateTime day = g.Dates[static_cast<std::size_t>(entry)];
    ASSERT_TRUE(AppendTaggedTool(0, 0, clGreen, day, day, g.LowAt(entry), g.LowAt(entry), share, 19, 'D', 0, ""));

    form->ReDrawGraph();
    for (const char* painter : {"DrawSequences", "DrawDarvasBoxes", "DrawMinMaxAreas", "DrawBuySignals",
                                "DrawSellSignals", "DrawStoredTools"})
        EXPECT_FALSE(form->Failures.Noted(painter)) << painter;
    EXPECT_FALSE(form->RezefGroupBox3->isHidden());
    EXPECT_NE(form->CurrentSequenceValue, 0);
    const QImage& price = form->PriceImage();
    EXPECT_GT(CountPixels(price, clGreen), 200);  // signal marks, sequence lines, areas, levels
    EXPECT_GT(CountPixels(price, clRed), 200);
    EXPECT_GT(CountPixels(price, 8421504), 0);  // the grey level lines drawn only where no bar covers them

    if (const QByteArray folder = qgetenv("KVT_SHOT_DIR"); !folder.isEmpty()) {
        form->show();
        QApplication::processEvents();
        EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(folder) + "/overlays.png"));
        price.save(QString::fromLocal8Bit(folder) + "/overlays-price.png");
    }
}

// The sequence box shows the whole line of its figure under its title, at the
// smallest and the largest chart text size and with a window font larger than the
// program's (a desktop of larger fonts): the box takes its size from its fonts.
TEST_F(GraphForm, SequenceBoxShowsItsWholeFigure) {
    struct Case {
        std::uint8_t fontSize;
        int windowPoints;  // 0: the program's window font
    };
    const Case cases[] = {{7, 0}, {14, 0}, {14, 16}};
    WriteDefs({"REZEF=1", "TREND=1"});
    const SecurityRecord share = FirstOfGroup(2);
    // The program's window font again after each case, however it ends.
    struct FontScope {
        QFont saved = QApplication::font();
        ~FontScope() { QApplication::setFont(saved); }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "font size " << int(c.fontSize) << ", window font " << c.windowPoints);
        const FontScope fontScope;
        Settings.FontSize = c.fontSize;
        if (c.windowPoints > 0) {
            QFont larger = fontScope.saved;
            larger.setPointSize(c.windowPoints);
            QApplication::setFont(larger);
        }
        TGraphForm* form = Open(share, 1200, 760);
        ASSERT_TRUE(form->Graph);
        // Shown, the window lays out its controls.
        form->show();
        QApplication::processEvents();
        const QGroupBox* box = form->RezefGroupBox3;
        const QLabel* figure = form->CurrentRezefValue_Label;
        ASSERT_TRUE(box->isVisible());
        ASSERT_FALSE(figure->text().isEmpty());
        EXPECT_TRUE(box->rect().contains(figure->geometry()));
        EXPECT_GE(figure->height(), figure->fontMetrics().height());
        EXPECT_GE(figure->width(), figure->sizeHint().width());
        // Below the title, on the price picture.
        EXPECT_GE(figure->y(), box->contentsRect().top());
        EXPECT_TRUE(form->GraphImage->geometry().contains(box->geometry()));
        form->close();
    }
}

// The sequence box stands on its own ground: in a tile so narrow that the box lies
// over the price scale and the bars, every pixel inside its frame is its ground, its
// frame or its text, just as the box drawn alone shows them.
TEST_F(GraphForm, SequenceBoxHidesTheChartUnderIt) {
    // Nine charts side by side at 1920; a tile narrower than the box, which stays at
    // the picture's left edge.
    const int tileWidths[] = {213, 120};
    WriteDefs({"REZEF=1", "TREND=1"});
    const SecurityRecord share = FirstOfGroup(2);
    for (const int tileWidth : tileWidths) {
        SCOPED_TRACE(testing::Message() << "tile " << tileWidth << " wide");
        TGraphForm* form = Open(share, tileWidth, 600);
        ASSERT_TRUE(form->Graph);
        form->show();
        QApplication::processEvents();
        QGroupBox* box = form->RezefGroupBox3;
        ASSERT_TRUE(box->isVisible());
        // The part of the box in sight: in the narrower tile the window cuts its right side.
        const QRect seen = box->geometry().intersected(form->rect());
        // The chart does lie under the box: more than one colour of it there.
        const QImage under = form->PriceImage().copy(seen);
        std::set<QRgb> chartColours;
        for (int y = 0; y < under.height(); ++y)
            for (int x = 0; x < under.width(); ++x) chartColours.insert(under.pixel(x, y) & 0xFFFFFF);
        EXPECT_GT(chartColours.size(), 1U);
        // The window there, against the box alone on its own ground.
        const QImage shown = form->grab(seen).toImage();
        const QImage alone = box->grab(seen.translated(-box->pos())).toImage();
        ASSERT_EQ(shown.size(), alone.size());
        EXPECT_EQ(test::PixelsApart(shown, alone), 0);
        form->close();
    }
}

// The TA-35 chart with its Arms band over the breadth series of the demo data. With
// KVT_SHOT_DIR set the window is saved there as "arms-1334.png".
TEST_F(GraphForm, TheArmsBandOfTheIndexChart) {
    WriteDefs({"SHOW VOLUMES=1", "ARMS DAYS=10"});
    const SecurityRecord index = FindSecurity("", 0, 1334, "", 1);
    ASSERT_EQ(+index.Number, 1334);
    TGraphForm* form = Open(index, 1200, 760);
    ASSERT_TRUE(form->Graph);
    // The general settings open every chart without it; the menu item switches it on.
    EXPECT_TRUE(form->Pu_Arms->isEnabled());
    form->ChartIndicators.Arms = 1;
    form->ReDrawGraph();
    EXPECT_FALSE(form->Failures.Noted("DrawArms"));
    const auto legend = std::find_if(form->LastLegends.begin(), form->LastLegends.end(),
                                     [](const ChartLegend& l) { return l.Text.rfind("Arms MA 10 = ", 0) == 0; });
    ASSERT_NE(legend, form->LastLegends.end());
    EXPECT_NE(legend->Text, "Arms MA 10 = 0.0");
    EXPECT_GT(CountPixels(form->OscillatorImage(), ChartColors[6]), 100);

    if (const QByteArray folder = qgetenv("KVT_SHOT_DIR"); !folder.isEmpty()) {
        form->show();
        QApplication::processEvents();
        EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(folder) + "/arms-1334.png"));
    }
}

// The menus and side panels over a demo share: candle patterns, the computed
// levels, the Fibonacci and risk/reward calculators, the trend panel with its pivot
// lines and the day cursor; then the window detached from its main-window area.
// With KVT_SHOT_DIR set the window is saved there as "panels.png" and the screen
// with the detached window as "detached.png".
TEST_F(GraphForm, MenusAndSidePanelsOnADemoChart) {
    WriteDefs({"SHOW VOLUMES=1"});
    const SecurityRecord share = FirstOfGroup(2);
    QMdiArea area;
    area.resize(1300, 860);
    area.show();
    auto* form = new TGraphForm;
    forms_.push_back(form);
    QMdiSubWindow* sub = area.addSubWindow(form);
    sub->resize(1240, 800);
    sub->show();
    form->LoadGraph(share, 1);
    ASSERT_TRUE(form->Graph);
    form->FromDate = form->Graph->LastBarDate() - 150;
    form->RangeChanged = 1;
    form->ReDrawGraph();

    form->PU_JCSClick();
    form->PU_LVLSClick();
    EXPECT_FALSE(form->Failures.Noted("CandleSticks_Search"));
    form->PU_FibPanel->setChecked(true);
    form->PU_FibPanelClick();
    form->RR_ButClick();
    form->PU_VelcartaTrend->setChecked(true);
    form->PU_VelcartaTrendClick();
    form->PivotDrawDelButClick();
    form->CursorButClick();
    form->UpDown1Click(-1);
    form->UpDown1Click(-1);
    EXPECT_TRUE(form->FibonacciPanel->isVisible());
    EXPECT_TRUE(form->RiskRewardPanel->isVisible());
    EXPECT_TRUE(form->TrendIndexPanel->isVisible());
    EXPECT_EQ(form->CursorOn, 1);
    EXPECT_EQ(ReadToolFile(form->Security, 'D', 0).empty(), false);

    const QByteArray folder = qgetenv("KVT_SHOT_DIR");
    if (!folder.isEmpty()) {
        QApplication::processEvents();
        EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(folder) + "/panels.png"));
    }
    form->Pu_ChartOutClick();
    EXPECT_TRUE(form->isWindow());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    if (!folder.isEmpty()) {
        area.move(0, 0);
        form->move(420, 180);
        form->raise();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            EXPECT_TRUE(screen->grabWindow(0).save(QString::fromLocal8Bit(folder) + "/detached.png"));
        }
    }
    form->Pu_ChartOutClick();
    EXPECT_FALSE(form->isWindow());
}

// Daily or weekly, to an intraday period and back through the menus: the chart
// shows again what it showed before the visit: the range it had (fixed ranges off)
// or its period's default range (fixed ranges on), over the bars of that range,
// and the indicators it had, whether the general settings gave them or the user
// added them on the installed general settings, which have none, by the palette or
// by the strip's average box; with general settings or the charts' own files. The
// intraday chart meanwhile shows its own settings (its file's MACD where charts
// open from their own files). Closed, the chart's settings file holds what it
// showed, and the intraday chart's file is as it was.
TEST_F(GraphForm, BackFromIntradayShowsTheChartItHad) {
    enum class Added { ByGeneralSettings, ByPalette, ByStripBox };
    struct Case {
        Added added;
        std::uint8_t openMode;  // 0 general settings, 1 the chart's own file
        const char* period;
        int minutes;
        bool fixedRanges;
        bool maximised = false;  // maximised in an area, else a window of its own
    };
    std::vector<Case> cases;
    for (const Added added : {Added::ByGeneralSettings, Added::ByPalette, Added::ByStripBox})
        for (const std::uint8_t mode : {0, 1})
            for (const char* period : {"DAYS", "WEEKS"})
                for (const bool fixed : {false, true})
                    for (const int minutes : {1, 5, 15, 30, 60}) {
                        // The user's own additions on the periods a trader visits most.
                        if (added != Added::ByGeneralSettings && (minutes == 1 || minutes == 60)) continue;
                        cases.push_back({added, mode, period, minutes, fixed});
                        // The same trips of a chart maximised in the main window's area.
                        if (minutes == 5 || minutes == 15 || minutes == 30)
                            cases.push_back({added, mode, period, minutes, fixed, true});
                    }
    const auto name = [](Added a) {
        return a == Added::ByGeneralSettings ? "general settings" : a == Added::ByPalette ? "palette" : "strip box";
    };
    // The palette beside the chart, showing the active chart's block and handing
    // its changes to it.
    const std::uint8_t paletteWasReady = PaletteReady;
    TTechnicalToolsForm palette;
    QPointer<TGraphForm> active;
    ChartHooks.ShowTechPaletteValues = [&palette](const TechToolsPaletteView& v) { palette.ShowValues(v); };
    ChartHooks.ShowActiveChart = [&active] {
        if (active) active->FormShow();
    };
    // Offline the daily chart is built from the history file at hand, at once.
    const std::uint8_t online = WorkOnline.exchange(0);
    const SecurityRecord index = FindSecurity("", 0, 1334, "", 1);
    ASSERT_EQ(+index.Group, 1);
    const std::string own = ChartSettingsFileName(index, 0);
    DefsGraphControls installed = ShippedGraphDefines();
    const std::vector<std::string> shipped = GraphDefinesLines(installed);
    QMdiArea area;
    area.resize(1100, 760);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.added)) + (c.openMode ? " own files " : " general ") + c.period + " " +
                     std::to_string(c.minutes) + (c.fixedRanges ? " fixed" : " kept") +
                     (c.maximised ? " maximised" : ""));
        Settings.OpenChartMode = c.openMode;
        // The general settings as installed, with every indicator off and its usual
        // period; RSI and the first average switched on in them for the first way.
        std::vector<std::string> general = shipped;
        if (c.added == Added::ByGeneralSettings) general.insert(general.end(), {"RSI=1", "MA1=1"});
        WriteDefs(general);
        RemoveFile(own);
        const std::string intradayFile = ChartSettingsFileName(IntradayIndex(c.minutes), 0);
        const std::vector<std::string> intradayLines{"MACD=1"};
        ASSERT_TRUE(WriteTextLines(intradayFile, intradayLines));
        Settings.NoFixedTimeRanges = c.fixedRanges ? 0 : 1;
        TGraphForm* form = nullptr;
        if (c.maximised) {
            area.show();
            form = OpenInArea(area, index, QRect(0, 0, 700, 450));
            form->Frame()->showMaximized();
            QApplication::processEvents();
            ASSERT_TRUE(form->Frame()->isMaximized());
        } else {
            form = Open(index);
        }
        active = form;
        ASSERT_TRUE(form->Graph);
        QAction* period = std::string(c.period) == "WEEKS" ? form->PU_Weekly : form->PU_Daily;
        if (!period->isChecked()) period->trigger();
        ASSERT_EQ(form->PeriodName, c.period);
        if (c.added == Added::ByPalette) {
            ASSERT_EQ(form->ChartIndicators.Rsi, 0);
            palette.ToggleBox(TTechnicalToolsForm::Box::RsiCB);
        } else if (c.added == Added::ByStripBox) {
            ASSERT_EQ(form->ChartIndicators.Ma1, 0);
            form->Ma1CB->click();
        }
        const bool rsi = c.added != Added::ByStripBox, average = c.added != Added::ByPalette;
        ASSERT_EQ(form->ChartIndicators.Rsi, rsi ? 1 : 0);
        ASSERT_EQ(form->ChartIndicators.Ma1, average ? 1 : 0);
        ASSERT_GT(form->ChartIndicators.RsiDays, 0);
        ASSERT_GT(form->ChartIndicators.Ma1Days, 0);
        // A range of the user's own, not the period's default.
        form->PU_6MonthsClick();
        const TDateTime from = form->FromDate, until = form->UntilDate;
        const std::int32_t bars = form->Graph->LastVisible() - form->Graph->FirstVisible() + 1;
        ASSERT_GT(bars, 20);
        const ChartIndicatorSet before = form->ChartIndicators;
        const std::string graphKind = form->GraphKind;

        const auto minuteItems = form->MinuteItems();
        const auto at = std::find(kIntradayMinuteItems.begin(), kIntradayMinuteItems.end(), c.minutes);
        minuteItems[static_cast<std::size_t>(at - kIntradayMinuteItems.begin())]->trigger();
        QApplication::processEvents();
        ASSERT_EQ(form->IsIntraday, 1);
        ASSERT_EQ(form->IntradayMinutes, c.minutes);
        EXPECT_EQ(ChartSettingsFileName(form->Security, 0), intradayFile);
        EXPECT_EQ(form->ChartIndicators.Macd, c.openMode);

        period->trigger();
        QApplication::processEvents();
        ASSERT_EQ(form->IsIntraday, 0);
        ASSERT_TRUE(form->Graph);
        EXPECT_EQ(form->Frame()->isMaximized(), c.maximised);
        EXPECT_EQ(form->PeriodName, c.period);
        EXPECT_TRUE(period->isChecked());
        if (c.fixedRanges) {
            const auto range = DefaultVisibleRange(false, 0, form->Graph->PeriodLetter());
            ASSERT_TRUE(range);
            EXPECT_EQ(form->TimeFrameLabel, *range->TimeFrameLabel);
            // The first bar of the range, or of the history where that is shorter.
            const TDateTime start = CurrentDateTime.load() - range->Days;
            if (start > form->FirstDate) {
                EXPECT_GE(form->FromDate, std::floor(start));
                EXPECT_LT(form->FromDate, start + 8);
            } else {
                EXPECT_DOUBLE_EQ(form->FromDate, form->FirstDate);
            }
        } else {
            EXPECT_DOUBLE_EQ(form->FromDate, from);
            EXPECT_DOUBLE_EQ(form->UntilDate, until);
            EXPECT_EQ(form->Graph->LastVisible() - form->Graph->FirstVisible() + 1, bars);
        }
        EXPECT_GT(form->Graph->LastVisible() - form->Graph->FirstVisible() + 1, 20);
        EXPECT_TRUE(form->ChartIndicators == before);
        EXPECT_EQ(form->ChartIndicators.Rsi, rsi ? 1 : 0);
        EXPECT_EQ(form->ChartIndicators.Ma1, average ? 1 : 0);
        EXPECT_EQ(form->GraphKind, graphKind);
        // The strip's box and the palette show them again.
        EXPECT_EQ(form->Ma1CB->isChecked(), average);
        EXPECT_EQ(TechToolsParams.Rsi, rsi ? 1 : 0);
        EXPECT_EQ(TechToolsParams.Ma1, average ? 1 : 0);
        EXPECT_TRUE(dialogs_->messages().empty());

        form->Frame()->close();
        Flush();
        // Read over what the chart showed: every indicator value the file holds is
        // that one.
        ChartSettings saved;
        saved.ChartIndicators = before;
        ASSERT_TRUE(Load_Defs_Graph(saved, own, true, index.Number));
        EXPECT_EQ(saved.PeriodName, c.period);
        EXPECT_TRUE(saved.ChartIndicators == before);
        EXPECT_EQ(saved.ChartIndicators.Rsi, rsi ? 1 : 0);
        EXPECT_EQ(saved.ChartIndicators.Ma1, average ? 1 : 0);
        EXPECT_EQ(saved.ChartIndicators.Macd, 0);
        EXPECT_EQ(ReadTextLines(intradayFile).value_or(std::vector<std::string>{}), intradayLines);
    }
    WorkOnline = online;
    ChartHooks.ShowTechPaletteValues = nullptr;
    ChartHooks.ShowActiveChart = nullptr;
    PaletteReady = paletteWasReady;
}

// The price alert levels belong to the security, shared with its intraday charts:
// levels set on an intraday visit stay when the chart comes back to daily, while
// the chart's own alert conditions are those it had before the visit.
TEST_F(GraphForm, AlertLevelsSetOnAnIntradayVisitStay) {
    const std::uint8_t online = WorkOnline.exchange(0);
    TGraphForm* form = Open(FindSecurity("", 0, 1334, "", 1));
    ASSERT_TRUE(form->Graph);
    form->Alerts.RsiLvl = 70;
    form->PU_MinutesClick(5);
    ASSERT_EQ(form->IsIntraday, 1);
    form->Alerts.PriceLvl = 1234;
    form->Alerts.PriceDir = 1;
    form->Alerts.RsiLvl = 30;
    form->AlertLevelsChanged = 1;
    form->PU_DailyClick();
    ASSERT_EQ(form->IsIntraday, 0);
    EXPECT_EQ(form->Alerts.PriceLvl, 1234);
    EXPECT_EQ(form->Alerts.PriceDir, 1);
    EXPECT_EQ(form->AlertLevelsChanged, 1);
    EXPECT_EQ(form->Alerts.RsiLvl, 70);
    WorkOnline = online;
}

// Counts the show events a widget gets, those the window system sends apart.
class ShowCounter : public QObject {
public:
    int spontaneous = 0, asked = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) ++(event->spontaneous() ? spontaneous : asked);
        return QObject::eventFilter(watched, event);
    }
};

// The top-level window minimised and brought back: the window system shows every
// chart of its area again, and none takes the palette's block, which holds the
// active chart's indicators: each keeps its own, from its settings file or from the
// palette, and its settings file holds them when it closes. Nor do the shows Qt
// makes for the program take it; the show handler called as the palette and the
// relay call it does.
TEST_F(GraphForm, ShowsOfTheWindowSystemChangeNoChart) {
    Settings.OpenChartMode = 1;
    WriteDefs({"GRAPH KIND=BARS"});
    const SecurityRecord fromFile = FirstOfGroup(2);
    const SecurityRecord index = FindSecurity("", 0, 1334, "", 1);
    ASSERT_TRUE(WriteTextLines(ChartSettingsFileName(fromFile, 0), {"RSI=1", "RSI DAYS=14"}));
    QMdiArea area;
    area.resize(1200, 700);
    area.show();
    QPointer<TGraphForm> first = OpenInArea(area, fromFile, QRect(0, 0, 600, 500));
    QPointer<TGraphForm> second = OpenInArea(area, index, QRect(600, 0, 600, 500));
    ASSERT_TRUE(first->Graph && second->Graph);
    ASSERT_EQ(first->ChartIndicators.Rsi, 1);
    // The palette's command reaches the active chart through its show handler.
    ASSERT_EQ(ActiveChartId, second->Hint());
    TechToolsParams.Macd = 1;
    second->FormShow();
    ASSERT_EQ(second->ChartIndicators.Macd, 1);
    ASSERT_EQ(second->ChartIndicators.Rsi, 0);
    const ChartIndicatorSet firstBefore = first->ChartIndicators, secondBefore = second->ChartIndicators;
    ShowCounter shows;
    first->installEventFilter(&shows);
    second->installEventFilter(&shows);

    const struct {
        const char* name;
        std::function<void()> minimise, restore;
    } ways[] = {
        {"window state", [&] { area.setWindowState(area.windowState() | Qt::WindowMinimized); },
         [&] { area.setWindowState(area.windowState() & ~Qt::WindowMinimized); }},
        {"show minimised, show normal", [&] { area.showMinimized(); }, [&] { area.showNormal(); }},
        {"show minimised, activate", [&] { area.showMinimized(); },
         [&] {
             area.setWindowState((area.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
             area.activateWindow();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        shows.spontaneous = shows.asked = 0;
        way.minimise();
        QApplication::processEvents();
        ASSERT_TRUE(area.isMinimized());
        way.restore();
        QApplication::processEvents();
        ASSERT_FALSE(area.isMinimized());
        // Each chart was shown again, by the window system only.
        EXPECT_EQ(shows.spontaneous, 2);
        EXPECT_EQ(shows.asked, 0);
        EXPECT_TRUE(first->ChartIndicators == firstBefore);
        EXPECT_TRUE(second->ChartIndicators == secondBefore);
    }
    first->removeEventFilter(&shows);
    second->removeEventFilter(&shows);

    first->Frame()->close();
    second->Frame()->close();
    Flush();
    test::ExpectSettingsFileHolds(fromFile, firstBefore);
    test::ExpectSettingsFileHolds(index, secondBefore);

    // Nor does a show Qt makes for the program: the window hidden and shown again,
    // maximised, shown normal and maximised again. Only the palette and the relay
    // bring the block, and only to the active chart.
    TGraphForm* again = OpenInArea(area, fromFile, QRect(0, 0, 600, 500));
    ASSERT_TRUE(again->Graph);
    ASSERT_EQ(again->ChartIndicators.Rsi, 1);
    const ChartIndicatorSet againBefore = again->ChartIndicators;
    TechToolsParams = static_cast<const TechToolsBlock&>(secondBefore);
    again->installEventFilter(&shows);
    shows.spontaneous = shows.asked = 0;
    again->Frame()->hide();
    QApplication::processEvents();
    again->Frame()->show();
    again->Frame()->showMaximized();
    again->Frame()->showNormal();
    again->Frame()->showMaximized();
    QApplication::processEvents();
    again->removeEventFilter(&shows);
    EXPECT_GE(shows.asked, 1);
    EXPECT_TRUE(again->ChartIndicators == againBefore);
    ActiveChartId = again->Hint();
    again->FormShow();
    EXPECT_EQ(again->ChartIndicators.Rsi, 0);
    EXPECT_EQ(again->ChartIndicators.Macd, 1);
}

// The candle patterns of a year of daily bars on a window of 700 pixels: the
// labels as found would print over each other and past the plot's right edge; as
// drawn each lies inside the plot and none covers another.
TEST_F(GraphForm, CandleNamesStandApartInsideThePlot) {
    WriteDefs({"JCS=1"});
    TGraphForm* form = Open(FirstOfGroup(2), 700, 600);
    ASSERT_TRUE(form->Graph);
    ASSERT_EQ(form->ChartIndicators.JCS, 1);
    Canvas price(form->PriceImage());
    price.Font.SetName("Arial");
    price.Font.SetSize(7);
    const int lineHeight = price.TextHeight();
    const PaneRect room = form->Graph->PricePlot(form->PriceImage().width());
    ASSERT_GT(room.Right, room.Left + 300);
    // The rectangle a label covers; empty when it is left out.
    const auto rect = [&](const CandleMark& m) {
        if (m.Line1.empty() && m.Line2.empty()) return QRect();
        const auto trimmed = [](std::string t) {
            while (!t.empty() && t.back() == ' ') t.pop_back();
            return t;
        };
        const int width = std::max(price.TextWidth(trimmed(m.Line1)), price.TextWidth(trimmed(m.Line2)));
        const int top = m.Line1.empty() ? m.Line2Y : m.Line1Y;
        const int bottom = (m.Line2.empty() ? m.Line1Y : m.Line2Y) + lineHeight;
        return QRect(m.LabelX, top, width, bottom - top);
    };
    const auto overlapsOrOutside = [&](const std::vector<CandleMark>& marks) {
        int faults = 0;
        const QRect inside(room.Left, room.Top, room.Right - room.Left, room.Bottom - room.Top);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const QRect a = rect(marks[i]);
            if (a.isEmpty()) continue;
            if (!inside.contains(a)) ++faults;
            for (std::size_t j = i + 1; j < marks.size(); ++j)
                if (a.intersects(rect(marks[j]))) ++faults;
        }
        return faults;
    };
    const std::vector<CandleMark> found = FindCandleMarks(*form->Graph, form->FromDate, form->UntilDate);
    ASSERT_GE(found.size(), 5u);
    ASSERT_GT(overlapsOrOutside(found), 0);

    const std::vector<CandleMark> drawn = form->PlacedCandleMarks(price);
    ASSERT_EQ(drawn.size(), found.size());
    EXPECT_EQ(overlapsOrOutside(drawn), 0);
    // Most names are still written; the newest pattern's among them.
    const auto shown = std::count_if(drawn.begin(), drawn.end(), [&](const CandleMark& m) { return !rect(m).isEmpty(); });
    EXPECT_GE(shown * 2, static_cast<long>(drawn.size()));
    EXPECT_FALSE(rect(drawn.back()).isEmpty());
    const QByteArray folder = qgetenv("KVT_SHOT_DIR");
    if (!folder.isEmpty()) {
        form->ReDrawGraph();
        EXPECT_TRUE(form->PriceImage().save(QString::fromLocal8Bit(folder) + "/candle_names.png"));
    }
}

}  // namespace
}  // namespace kvt
