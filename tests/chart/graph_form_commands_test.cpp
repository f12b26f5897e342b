// The chart window's command side: the pull from the parameter block, the relayed
// commands, the data types and the local configurations and templates.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <cmath>
#include <memory>

#include "chart/chart_commands.h"
#include "chart/chart_settings_file.h"
#include "chart/chart_window_state.h"
#include "workspace/annotation_state.h"
#include "chart/graph_form.h"
#include "chart/local_configurations.h"
#include "chart/tech_tools_params.h"
#include "engine/chart_indicators.h"
#include "database/color_themes.h"
#include "database/globals.h"
#include "workspace/main_window_state.h"
#include "database/master_table.h"
#include "database/open_charts.h"
#include "database/settings_record.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

// Tests the parameter pull, the buy and sell marks and the report refusals as plain functions
// first, then drives real chart windows over generated histories in a temporary folder. A command
// reaches a window through the global ChartCommandCode followed by FormShow, which clears the code
// and performs it, refuses it or parks it in PendingCommand. Questions and messages pass through
// DialogScript, so a test scripts the answer before it triggers an action and reads the messages
// afterwards. Settings, clock and master tables are shared globals, which the fixture sets up
// before each window test and resets after it.
constexpr std::int32_t kShare = 1234;
constexpr std::int32_t kBond = 1105;         // a bond whose symbol is its number
constexpr std::int32_t kOddBond = 3333;      // a bond whose symbol is not a number
constexpr std::int32_t kIndex = 1334;

TEST(TechToolsPull, PeriodsFollowTheirSwitch) {
    TechToolsBlock window{};
    TechToolsBlock palette{};
    // A period of an indicator that is off does not reach the chart.
    palette.Ma1Days = 50;
    EXPECT_FALSE(PullTechToolsParams(palette, window));
    EXPECT_EQ(window.Ma1Days, 0);
    // Switching it on brings the period along.
    palette.Ma1 = 1;
    EXPECT_TRUE(PullTechToolsParams(palette, window));
    EXPECT_EQ(window.Ma1, 1);
    EXPECT_EQ(window.Ma1Days, 50);
    // The blocks are equal after the first pull, so a second one reports no change.
    EXPECT_FALSE(PullTechToolsParams(palette, window));
}

// Each case changes one field of an all-zero palette and leaves the other switches off. An
// expected true marks a field that is copied without asking for a switch, or is a switch itself;
// false marks a period that waits for its switch.
TEST(TechToolsPull, FieldsTakenWhateverTheSwitch) {
    struct Case {
        const char* name;
        void (*change)(TechToolsBlock&);
        bool changed;
    };
    const Case cases[] = {
        {"PSAR step while PSAR is off", [](TechToolsBlock& b) { b.PsarInc = 0.03; }, true},
        {"volume average period", [](TechToolsBlock& b) { b.VolMaDays = 9; }, true},
        {"envelope period while off", [](TechToolsBlock& b) { b.MaEnvDays = 9; }, false},
        {"RSI period while off", [](TechToolsBlock& b) { b.RsiDays = 9; }, false},
        {"ATR option", [](TechToolsBlock& b) { b.AtrPerc = 1; }, true},
        {"ATR period while off", [](TechToolsBlock& b) { b.AtrDays = 9; }, false},
        {"OBV switch", [](TechToolsBlock& b) { b.Obv = 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TechToolsBlock window{};
        TechToolsBlock palette{};
        c.change(palette);
        EXPECT_EQ(PullTechToolsParams(palette, window), c.changed);
        // Comparing whole blocks also shows that nothing else moved: a pulled PsarInc of 0.03
        // makes the two equal, while an ignored RsiDays leaves 9 in the palette against 0 in the
        // window.
        EXPECT_EQ(window == palette, c.changed);
    }
}

// A price of 0 means that the last argument, here 200, is used as the base. A buy mark runs from
// the base down to 95 % of it, 200 to 190; a sell mark runs from 105 % down to the base, 210 to
// 200. A given price of 100 replaces the base, giving 100 to 95 and 105 to 100.
TEST(ChartCommands, BuyAndSellMarks) {
    const TDateTime day = EncodeDate(2024, 3, 5);
    struct Case {
        std::uint8_t side;
        double price;
        std::uint8_t kind;
        TColor color;
        double price1;
        double price2;
    } cases[] = {
        {1, 0, 15, clGreen, 200, 190},
        {2, 0, 14, clRed, 210, 200},
        {1, 100, 15, clGreen, 100, 95},
        {2, 100, 14, clRed, 105, 100},
    };
    for (const Case& c : cases) {
        // Side and price are packed into one number for the failure text: side 2 at price 100
        // shows as 2100.
        SCOPED_TRACE(int(c.side) * 1000 + c.price);
        const auto mark = MakeBuySellMark(c.side, day, c.price, 200);
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->Kind, c.kind);
        EXPECT_EQ(mark->Color, c.color);
        EXPECT_DOUBLE_EQ(mark->Price1, c.price1);
        EXPECT_DOUBLE_EQ(mark->Price2, c.price2);
        EXPECT_EQ(mark->Date1, day);
        EXPECT_EQ(mark->Date2, day);
    }
    // A side that is neither buy nor sell gives an empty result instead of a mark.
    EXPECT_FALSE(MakeBuySellMark(0, day, 0, 200));
}

// The first argument is the scale mode, the second tells whether the chart is intraday. Percent
// scale is tested first, so its message wins when both reasons apply, and an empty text means that
// the report is allowed.
TEST(ChartCommands, StockReportRefusals) {
    EXPECT_EQ(StockReportRefusal(1, false), std::string("לא ניתן לביצוע במצב סקאלת אחוזים"));
    EXPECT_EQ(StockReportRefusal(1, true), kReportPercentScaleMessage);
    // The abbreviation's mark is the plain double quote of the program's other texts.
    EXPECT_EQ(StockReportRefusal(0, true), std::string("לא ניתן לקבל דו\"ח מניה לגרף תוך יומי"));
    EXPECT_EQ(StockReportRefusal(2, false), "");
}

// Each test gets its own data folder with one index, one share and two bonds, and opens windows
// through Open so that TearDown can close them.
class GraphFormCommands : public ::testing::Test {
protected:
    void SetUp() override {
        using fixtures::IndexEntry;
        const std::vector<IndexEntry> entries = {
            {kIndex, "ת\"א 35", 1, 1, "TA35"},
            {kShare, "טבע", 2, 1, "TEVA"},
            {kBond, "אג\"ח", 5, 1, "1105"},
            {kOddBond, "אג\"ח ב", 5, 1, "BOND"},
        };
        ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), entries));
        const std::int32_t first = static_cast<std::int32_t>(EncodeDate(2024, 1, 7));
        const auto bars = fixtures::MakeDailyBars(first, 80, 100.0);
        for (const IndexEntry& e : entries) ASSERT_TRUE(fixtures::WriteHistory(folder.path(), e.Group, e.Number, bars));
        // Yields are kept as a separate history under the bond's number plus kYieldsNumberOffset.
        // Only kBond gets one, because the yields test has to load a graph from it.
        ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 5, kBond + kYieldsNumberOffset,
                                           fixtures::MakeDailyBars(first, 80, 4.0)));
        MakeFolders(folder.file("NLINES/Conf"));
        // The copies must be taken before the lines below overwrite the globals, since TearDown
        // restores from them.
        savedSettings = Settings;
        savedNow = CurrentDateTime.load();
        Settings = DefaultSettings();
        Settings.Language = 'H';
        Settings.OpenChartMode = 1;
        Settings.NoFixedTimeRanges = 1;
        // Whole days are the integer part and the time is the fraction, so this is 85 days after
        // the first bar at 17:00, which adds about 0.708.
        CurrentDateTime = first + 85 + EncodeTime(17, 0, 0);
        SetThemeColors(0);
        // The index and history files must be in the folder by now, and the windows look up their
        // securities in the tables loaded here.
        LoadMasterTables();
        ActiveChartId.clear();
        ChartTemplateName.clear();
        ChartCommandCode = 0;
        TechToolsParams = {};
        EmptyOpenChartsList();
    }
    // Windows go first, while the master tables and settings they were opened with are still in
    // place. A QPointer turns null when its window is deleted, so a window that is already gone is
    // skipped.
    void TearDown() override {
        for (const QPointer<TGraphForm>& f : forms)
            if (f) f->close();
        QApplication::processEvents();
        // processEvents does not deliver deferred deletions, so they are sent explicitly;
        // otherwise windows released with deleteLater could outlive the tables removed next.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallMasterTables(nullptr);
        EmptyOpenChartsList();
        ChartCommandCode = 0;
        TechToolsParams = {};
        Settings = savedSettings;
        CurrentDateTime = savedNow;
    }
    // The security is looked up by number alone, so the number must be one that SetUp wrote to the
    // index. The window has no parent, and the QPointer list only watches it without owning it.
    TGraphForm* Open(std::int32_t number) {
        auto* form = new TGraphForm;
        forms.push_back(form);
        form->resize(900, 600);
        form->LoadGraph(FindSecurity("", 0, number, "", 0), 1);
        return form;
    }
    // Sends a command as the relay does.
    static void Relay(TGraphForm* form, std::uint8_t code) {
        // The code has to be in the global before FormShow runs, because FormShow is what picks it
        // up.
        ChartCommandCode = code;
        form->FormShow();
    }

    test::TempFolder folder;
    // Must stay below folder: members are built in declaration order and this one needs the path,
    // and on destruction the scope ends before the folder goes.
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::vector<QPointer<TGraphForm>> forms;
    SettingsRecord savedSettings{};
    TDateTime savedNow = 0;
};

TEST_F(GraphFormCommands, PullRedrawsOnlyWhatChanged) {
    TGraphForm* form = Open(kShare);
    ASSERT_TRUE(form->Graph);
    // Starting from the window's own parameters leaves Ma2 and its period as the only possible
    // differences.
    TechToolsParams = static_cast<const TechToolsBlock&>(form->ChartIndicators);
    TechToolsParams.Ma2 = 0;
    TechToolsParams.Ma2Days = 77;
    form->FormShow();
    // The period 77 is held back while Ma2 is off, and arrives together with the switch in the
    // next pull.
    EXPECT_NE(form->ChartIndicators.Ma2Days, 77);
    TechToolsParams.Ma2 = 1;
    form->FormShow();
    EXPECT_EQ(form->ChartIndicators.Ma2, 1);
    EXPECT_EQ(form->ChartIndicators.Ma2Days, 77);
}

TEST_F(GraphFormCommands, StockReportRefusedInPercentScale) {
    TGraphForm* form = Open(kShare);
    form->ScaleMode = 1;
    Relay(form, kCmdStockReport);
    EXPECT_EQ(script.messages(), std::vector<std::string>{kReportPercentScaleMessage});
    EXPECT_EQ(ChartCommandCode, 0);
    // A refused command is dropped, not parked, so it does not come back on the next FormShow.
    EXPECT_EQ(form->PendingCommand, 0);
}

TEST_F(GraphFormCommands, BuySellMarkIsPerformedAndCleared) {
    TGraphForm* form = Open(kShare);
    BuySellSide = 1;
    // The fraction stands for a time of day; the mark must lose it, which the floor in the date
    // check below confirms.
    BuySellDate = form->Graph->EndDate() + 0.4;  // the palette's date and time
    BuySellPrice = 0;
    Relay(form, kCmdBuySellMark);
    EXPECT_EQ(ChartCommandCode, 0);
    EXPECT_TRUE(script.messages().empty());
    // The mark is in the chart's tool file: a buy mark on the whole day, from the
    // last close down to 95 % of it.
    const std::vector<ChartToolRecord> tools = ReadToolFile(form->Security, 'D', 0);
    ASSERT_EQ(tools.size(), 1u);
    const ChartToolRecord& mark = tools[0];
    const double close = form->Graph->LastClose();
    EXPECT_EQ(mark.Kind, 15);
    // The unary plus passes the field's value to the macro, which would otherwise bind a reference
    // to the field itself.
    EXPECT_EQ(+mark.Color, clGreen);
    EXPECT_EQ(+mark.Date1, std::floor(form->Graph->EndDate()));
    EXPECT_EQ(+mark.Date2, +mark.Date1);
    EXPECT_EQ(+mark.Price1, close);
    EXPECT_DOUBLE_EQ(+mark.Price2, 0.95 * close);
    EXPECT_TRUE(mark.Tag.empty());
    BuySellSide = 2;
    BuySellPrice = 50;
    Relay(form, kCmdBuySellMark);
    // The second mark is appended behind the first. With its own price of 50 the sell mark starts
    // at 1.05 * 50 = 52.5, whatever the last close is.
    ASSERT_EQ(ReadToolFile(form->Security, 'D', 0).size(), 2u);
    EXPECT_EQ(ReadToolFile(form->Security, 'D', 0)[1].Kind, 14);
    EXPECT_DOUBLE_EQ(+ReadToolFile(form->Security, 'D', 0)[1].Price1, 52.5);
    // SetUp and TearDown do not touch BuySellSide, so it is put back here.
    BuySellSide = 0;
}

TEST_F(GraphFormCommands, CommandWaitsWhileTheWindowBuilds) {
    TGraphForm* form = Open(kShare);
    form->Building = 1;
    Relay(form, kCmdLevels);
    // The global is emptied even though the command has not run: the window now holds it in
    // PendingCommand, and the levels are still hidden.
    EXPECT_EQ(ChartCommandCode, 0);
    EXPECT_EQ(form->PendingCommand, kCmdLevels);
    EXPECT_EQ(form->SupResShown, 0);
    form->Building = 0;
    // No new code is set here, so the levels that appear can only come from the parked command.
    form->FormShow();
    EXPECT_EQ(form->PendingCommand, 0);
    EXPECT_EQ(form->SupResShown, 1);
    // A code beyond the table is cleared without effect.
    Relay(form, 18);
    EXPECT_EQ(ChartCommandCode, 0);
    EXPECT_EQ(form->SupResShown, 1);
}

TEST_F(GraphFormCommands, YieldsAndNominalRoundTrip) {
    TGraphForm* form = Open(kBond);
    ASSERT_TRUE(form->Graph);
    form->PU_Yields->trigger();
    // Showing yields swaps the security for the one at the offset, and nominal takes the offset
    // off again, so both the number and RelativeMode return to where they began.
    EXPECT_EQ(std::int32_t{form->Security.Number}, kBond + kYieldsNumberOffset);
    EXPECT_EQ(form->RelativeMode, kYieldsMode);
    EXPECT_EQ(form->GraphKind, "CLOSING");
    ASSERT_TRUE(form->Graph);
    form->PU_Nominal->trigger();
    EXPECT_EQ(std::int32_t{form->Security.Number}, kBond);
    EXPECT_EQ(form->RelativeMode, 0);
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(GraphFormCommands, YieldsOfABondWithoutNumericSymbolChangeNothing) {
    TGraphForm* form = Open(kOddBond);
    form->PU_Yields->trigger();
    EXPECT_EQ(std::int32_t{form->Security.Number}, kOddBond);
    EXPECT_EQ(form->RelativeMode, 0);
    // The symbol has to convert to a number for yields. BOND does not, so the conversion's error
    // text is shown and the window keeps its security and mode.
    EXPECT_EQ(script.messages(), std::vector<std::string>{"'BOND' is not a valid integer value"});
    // Nominal on a bond that shows nominal prices keeps its number.
    form->PU_Nominal->trigger();
    EXPECT_EQ(std::int32_t{form->Security.Number}, kOddBond);
}

// On success RelativeMode holds the number of the other security, 1334 whether the answer was its
// symbol or its number. A refused answer leaves the mode at 0 and shows a message; a cancel leaves
// it at 0 silently.
TEST_F(GraphFormCommands, RelateToAnotherSecurity) {
    struct Case {
        std::optional<std::string> answer;
        std::int32_t mode;
        bool unknown;
    } cases[] = {
        {std::nullopt, 0, false},  // cancel changes nothing
        {"2", 0, true},            // a fixed data type's code
        {"NOSUCH", 0, true},
        {"TA35", kIndex, false},   // by symbol
        {"1334", kIndex, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("<cancel>"));
        TGraphForm* form = Open(kShare);
        // Drops the record of the previous case, whose message would otherwise count against this
        // one.
        script.calls.clear();
        script.answerText(c.answer);
        form->PU_Teum_Code->trigger();
        EXPECT_EQ(form->RelativeMode, c.mode);
        EXPECT_EQ(!script.messages().empty(), c.unknown);
        form->close();
    }
}

TEST_F(GraphFormCommands, LeftScaleTwiceDoesNothing) {
    TGraphForm* form = Open(kShare);
    // Starts on the other side so that the first trigger has something to change.
    form->ScaleSide = 2;
    form->Pu_LeftScale->trigger();
    EXPECT_EQ(form->ScaleSide, 1);
    // Kept only to compare addresses: the same pointer after the second trigger shows that the
    // graph object was not replaced.
    TStockGraph* built = form->Graph.get();
    form->Pu_LeftScale->trigger();
    EXPECT_EQ(form->Graph.get(), built);  // no rebuild
    // Triggering a checkable QAction by itself flips its mark, so the repeated choice must still
    // end up checked.
    EXPECT_TRUE(form->Pu_LeftScale->isChecked());
}

TEST_F(GraphFormCommands, ConfigurationFourReadsItsOwnFile) {
    const SecurityRecord share = FindSecurity("", 0, kShare, "", 0);
    // The file for letter 4 is written beforehand, so CANDLES can only reach the window by reading
    // that file.
    ASSERT_TRUE(WriteTextLines(ChartSettingsFileName(share, '4'), {"GRAPH KIND=CANDLES"}));
    TGraphForm* form = Open(kShare);
    // Set to 0 so that the check for 1 below proves that choosing a configuration changes the
    // mode.
    Settings.OpenChartMode = 0;
    form->Pu_LineSet[4]->trigger();
    // Switching away saves the configuration being left, whose file has no letter, only the share
    // number padded to eight digits.
    EXPECT_TRUE(FileExists(folder.file("NLINES/00001234.ini")));
    EXPECT_EQ(form->ConfigLetter, '4');
    EXPECT_EQ(form->GraphKind, "CANDLES");
    EXPECT_EQ(form->Conf12345Edit->text().toStdString(), "4");
    EXPECT_EQ(Settings.OpenChartMode, 1);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(form->Pu_LineSet[static_cast<std::size_t>(i)]->isChecked(), i == 4);
}

TEST_F(GraphFormCommands, UpDownWrapsAndCodeEditsDoNotSwitch) {
    TGraphForm* form = Open(kShare);
    auto* up = form->findChild<QToolButton*>("ConfUp");
    auto* down = form->findChild<QToolButton*>("ConfDown");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    // The first configuration is the lower end, so one step down wraps to 9 and one step up from
    // there returns to the first.
    down->click();
    EXPECT_EQ(form->ConfigLetter, '9');
    EXPECT_EQ(form->Conf12345Edit->text().toStdString(), "9");
    up->click();
    // The first configuration is stored as letter 0 but displayed as 1, so the two values differ
    // only there.
    EXPECT_EQ(form->ConfigLetter, 0);
    EXPECT_EQ(form->Conf12345Edit->text().toStdString(), "1");
    // Text that is no configuration switches nothing.
    form->Conf12345Edit->setText("x");
    EXPECT_EQ(form->ConfigLetter, 0);
    // With a template active nothing is saved on a switch.
    ChartTemplateName = "T";
    // The earlier switches may have left this file, so it is removed to make its absence after the
    // next switch meaningful.
    RemoveFile(folder.file("NLINES/00001234.ini"));
    form->Pu_LineSet[2]->trigger();
    EXPECT_FALSE(FileExists(folder.file("NLINES/00001234.ini")));
    ChartTemplateName.clear();
}

// The chosen path decides whether a template is saved. Folder names match regardless of case, so
// nlines/CONF passes, while Conf/../escape begins inside the folder but resolves to NLINES/escape
// and is refused.
TEST_F(GraphFormCommands, TemplateSavedOnlyInsideTheTemplateFolder) {
    TGraphForm* form = Open(kShare);
    struct Case {
        std::string chosen;
        bool saved;
    } cases[] = {
        {folder.file("NLINES/Conf/Short term"), true},
        {folder.file("nlines/CONF/Upper"), true},
        {folder.file("NLINES/Conf/../escape"), false},
        {folder.file("NLINES/Other"), false},
        {"/tmp/elsewhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        script.calls.clear();
        script.answerText(c.chosen);
        form->Pu_MakeDefaultINIClick();
        const auto messages = script.messages();
        // Each attempt gives exactly one message, either the confirmation or the refusal.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.saved ? kTemplateSavedMessage : kInvalidTemplateNameMessage);
    }
    // The file carries the chosen name as it stands, with its space and without an added
    // extension.
    EXPECT_TRUE(FileExists(folder.file("NLINES/Conf/Short term")));
    EXPECT_FALSE(FileExists(folder.file("NLINES/escape")));
    // Cancelled: nothing saved, nothing said.
    script.calls.clear();
    form->Pu_MakeDefaultINIClick();
    EXPECT_TRUE(script.messages().empty());
}

}  // namespace
}  // namespace kvt
