#include "chart/graph_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "chart/chart_settings_file.h"
#include "chart/chart_window_state.h"
#include "chart/tech_tools_params.h"
#include "database/color_themes.h"
#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "workspace/main_window_state.h"
#include "database/master_table.h"
#include "database/open_charts.h"
#include "database/settings_record.h"
#include "database/watch_list.h"
#include "engine/stock_graph.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/temp_folder.h"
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
    for (const QMenu* menu : {form->TheGraphPopUp, form->LinePopUp, form->TheTimePopup})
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
    for (const QMenu* menu : {form->TheGraphPopUp, form->LinePopUp, form->TheTimePopup})
        EXPECT_EQ(menu->layoutDirection(), Qt::LeftToRight);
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
    EXPECT_EQ(open[0].Security.Number, 1334);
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

TEST_F(GraphForm, OscillatorLegendsStandAtThePaneTops) {
    WriteDefs({"RSI=1", "RSI DAYS=14", "MACD=1", "MACD SHORT DAYS=12", "MACD LONG DAYS=26", "CCI=1", "CCI DAYS=3",
               "ATR=1", "ATR DAYS=1", "OBOS=1", "OBOS DAYS=1"});
    TGraphForm* form = Open(FirstOfGroup(2));
    ASSERT_TRUE(form->Graph);
    const int x = form->Graph->PlotLeft + 3;
    const int step = form->PaneHeight + 1;
    struct Expected {
        const char* text;
        int pane;
    };
    // Drawing order; ATR and OBOS periods below 2 are raised, a CCI period of 3 is kept.
    const Expected expected[] = {{"RSI 14/14 = 0.0", 0},
                                 {"MACD 12/26", 1},
                                 {"ATR 2 = 0.00% / (Tr=0.00)", 2},
                                 {"OBOS 2 = 0.00", 3},
                                 {"CCI 3 = 0.0", 4}};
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
        const double close = form->Graph->LastClose();
        const std::string zero = std::fabs(close) < 10 ? "0.0000" : close > 10000 ? "0" : "0.00";
        EXPECT_EQ(price[0].Text, "MA 20 : " + zero);
        EXPECT_EQ(price[2].Text, "EMA1 10 : " + zero);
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
    EXPECT_EQ(e.TheNrNum, share.Number);
    EXPECT_EQ(e.TheMainSug, 2);
    EXPECT_EQ(e.TheSubSug, share.Subtype);
    EXPECT_EQ(e.TheStatus, 0);
    EXPECT_EQ(e.Enter_Date.str(), FormatDateTime("dd/MM/yyyy", CurrentDateTime.load()));
    EXPECT_EQ(e.Remark.str(), "");
    EXPECT_EQ(e.Top_Limit, 0);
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

}  // namespace
}  // namespace kvt
