// Screen layouts through the main window: a layout saved and reopened keeps its
// charts, places and bar lengths, also for a chart whose history arrives late;
// every chart is asked for first; damaged records, vanished securities and names
// that would leave the layouts folder are handled. The browse panel's three charts
// of one security each take their own template, also the one built last.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <cstring>
#include <map>

#include "chart/chart_settings_file.h"
#include "database/logs.h"
#include "main/chart_request.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/window_hint.h"
#include "tools/fixtures/quote_files.h"
#include "tests/main/held_history_fixture.h"
#include "tests/main/layout_record.h"

namespace kvt {
namespace {

using namespace test;

// The 29 bytes of a record as the file holds them, built by hand.
std::string RecordBytes(const std::string& number, std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height, std::int32_t minutes) {
    std::string bytes(1, static_cast<char>(number.size()));
    bytes += number;
    bytes.resize(9, '\0');
    for (std::int32_t v : {left, top, width, height, minutes})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return bytes;
}

class ScreenLayoutCommands : public HeldHistoryTest {
protected:
    void SetUp() override {
        HeldHistoryTest::SetUp();
        teva = FindSecurity("", 0, kTevaNumber, "", 0);
        apple = FindSecurity("", 0, kAppleNumber, "", 0);
        // A work area that holds every place of the layouts below.
        form->resize(1400, 1000);
        // A morning of Teva's real-time minutes, for its intraday chart.
        formerNow = CurrentDateTime.load();
        const std::int32_t day = static_cast<std::int32_t>(EncodeDate(2024, 3, 12));
        CurrentDateTime = day + 0.7;
        fixtures::RtBlock block{kTevaNumber, 100.0, {}};
        for (int m = 600; m < 720; ++m)
            block.Minutes.push_back({m, 101.0 + m % 7, 99.0 + m % 5, 100.0 + m % 3, 100.0 + m % 6, 1000 + m});
        ASSERT_TRUE(fixtures::WriteRtFile(folder.path(), day, 100, std::span(&block, 1)));
    }
    void TearDown() override {
        CurrentDateTime = formerNow;
        CurrentScreenConfig = ScreenConfigRecord{};
        ChartPlacementMode = 0;
        HeldHistoryTest::TearDown();
    }
    std::string Layout(const std::string& name, const std::vector<ScreenConfigRecord>& records) const {
        const std::string path = folder.file(kScreensFolder + name);
        MakeFolders(FolderOf(path));
        EXPECT_TRUE(WriteScreenLayoutFile(path, records));
        return path;
    }
    void AnswerYes(int times) {
        for (int i = 0; i < times; ++i) script.answerButton(MsgButton::Yes);
    }
    std::vector<std::string> Questions() const {
        std::vector<std::string> out;
        for (const DialogCall& c : script.calls)
            if (c.kind == "MessageDlg") out.push_back(c.text);
        return out;
    }
    std::vector<QMdiSubWindow*> Children() const {
        const auto list = form->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        return {list.begin(), list.end()};
    }
    std::vector<std::string> ComboItems() const {
        std::vector<std::string> out;
        for (int i = 0; i < form->ScreensCombo->count(); ++i)
            out.push_back(form->ScreensCombo->itemText(i).toStdString());
        return out;
    }

    SecurityRecord teva{};
    SecurityRecord apple{};
    TDateTime formerNow = 0;
};

TEST_F(ScreenLayoutCommands, SavedLayoutReopensTwoDailyChartsAndAnIntradayChart) {
    const std::vector<ScreenConfigRecord> stored = {
        LayoutRecord("1234", 0, 0, 520, 380),
        LayoutRecord("5555", 521, 0, 520, 380),
        LayoutRecord("1234", 10, 381, 600, 360, 5),
    };
    const std::string path = Layout("שלושה", stored);
    Settings.OpenChartMode = 2;
    AnswerYes(3);
    form->LoadScreenLayout(path);
    EXPECT_EQ(+Settings.OpenChartMode, 2);
    EXPECT_EQ(ChartPlacementMode, 0);

    const std::string question = kLayoutChartQuestion;
    EXPECT_EQ(Questions(), (std::vector<std::string>{question + "טבע", question + "Apple", question + "Inday 5m | טבע"}));
    const auto charts = OpenedCharts(*form);
    ASSERT_EQ(charts.size(), 3u);
    EXPECT_EQ(std::int32_t(charts[0].Number), kTevaNumber);
    EXPECT_EQ(std::int32_t(charts[0].Group), 2);
    EXPECT_EQ(std::int32_t(charts[1].Number), kAppleNumber);
    EXPECT_EQ(std::int32_t(charts[2].Group), 7);
    EXPECT_EQ(std::int32_t(charts[2].Subtype), 100);
    EXPECT_EQ(std::int32_t(charts[2].IndexCode), 5);
    EXPECT_EQ(charts[2].Name.str(), "Inday 5m | טבע");
    // Each window stands where the layout put it.
    const auto children = Children();
    ASSERT_EQ(children.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ScreenConfigRecord& r = stored[i];
        EXPECT_EQ(children[i]->geometry(), QRect(r.Left, r.Top, r.Width, r.Height));
    }

    // Saved again, the records come in child order (the active chart, opened last,
    // first), each with its number, place, size and bar length.
    form->SaveScreenLayout(folder.file(kLastScreenLayoutFile));
    const std::string expected = RecordBytes("1234", 10, 381, 600, 360, 5) + RecordBytes("5555", 521, 0, 520, 380, 0) +
                                 RecordBytes("1234", 0, 0, 520, 380, 0);
    EXPECT_EQ(folder.read(kLastScreenLayoutFile), expected);

    // The last state reopens the same charts in that order.
    script.calls.clear();
    AnswerYes(3);
    form->ScreensCombo->setEditText(QString::fromUtf8(kLastStateItem));
    form->ScreensComboChange();
    Flush();
    const auto reopened = OpenedCharts(*form);
    ASSERT_EQ(reopened.size(), 3u);
    EXPECT_EQ(reopened[0].Name.str(), "Inday 5m | טבע");
    EXPECT_EQ(std::int32_t(reopened[2].Number), kTevaNumber);
}

// A chart whose history arrives after the load has returned, or after the next
// question, is built with what the layout asked for it: its own last settings,
// whatever the open mode is outside the load, and its own record's place. Loaded
// and closed, the charts leave each settings file as the trader made it.
TEST_F(ScreenLayoutCommands, LateChartsAreBuiltWithWhatTheLayoutAskedFor) {
    const SecurityRecord shares[] = {teva, apple, FindSecurity("", 0, kMicrosoftNumber, "", 0)};
    const std::vector<ScreenConfigRecord> records = {LayoutRecord("1234", 0, 0, 520, 380),
                                                     LayoutRecord("5555", 521, 0, 520, 380),
                                                     LayoutRecord("5556", 10, 381, 600, 360)};
    // The main window on the screen (where a chart's build leaves it), its area as
    // large as the layout needs.
    form->showNormal();
    Flush();
    form->resize(1400, 1000);
    Flush();
    // Each chart's own settings: the trend tool on, which the general settings leave
    // off. The chart's close writes them; opened and closed once more, the file
    // stands as the trader's files do after their first use.
    std::map<std::int32_t, std::string> own;
    for (const SecurityRecord& s : shares) {
        for (const bool trendOn : {true, false}) {
            form->OpenChart(s.Number, 0, 0);
            TGraphForm* chart = ChartOf(s.Number);
            ASSERT_TRUE(chart && chart->Graph);
            ASSERT_EQ(chart->ChartIndicators.TREND, trendOn ? 0 : 1);
            chart->ChartIndicators.TREND = 1;
            form->M_Windows_CloseClick();
            Flush();
        }
        const auto written = ReadWholeFile(ChartSettingsFileName(s, 0));
        ASSERT_TRUE(written && written->find("TREND=1\r\n") != std::string::npos);
        own[std::int32_t{s.Number}] = *written;
    }
    GoOnline();
    for (const SecurityRecord& s : shares) ServeHistory(s.Number);

    const struct {
        const char* name;
        std::size_t charts;  // the first records of the layout
        std::size_t late;    // the chart whose history is held
    } cases[] = {
        {"the last history after the load returns", 3, 2},
        {"the first history after the next question", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string layout = Layout("late", {records.begin(), records.begin() + c.charts});
        Settings.OpenChartMode = 0;
        Hold(shares[c.late].Number);
        // The trader answers each question once the charts asked for before it are
        // built, or while the late one's history is on its way.
        script.calls.clear();
        script.boxes = [this](QMessageBox&) {
            EXPECT_TRUE(WaitUntil(
                [this] {
                    return server.waiting() == 1 ||
                           (DownThrd::RunningJob(DownFamily::Chart) == 0 && MainDownloadBusy == 0);
                },
                kBusyMachineMs, [] { QApplication::processEvents(); }));
        };
        AnswerYes(static_cast<int>(c.charts));
        form->LoadScreenLayout(layout);
        script.boxes = nullptr;
        EXPECT_EQ(Questions().size(), c.charts);
        EXPECT_EQ(+Settings.OpenChartMode, 0);
        EXPECT_EQ(OpenedCharts(*form).size(), c.charts - 1) << "the late chart is built before its history";
        Release(shares[c.late].Number);
        ASSERT_TRUE(ChartsDone());

        const auto children = Children();
        ASSERT_EQ(children.size(), c.charts);
        for (QMdiSubWindow* child : children) {
            const auto* chart = dynamic_cast<TGraphForm*>(child->widget());
            ASSERT_TRUE(chart);
            SCOPED_TRACE(chart->Security.Name.str());
            std::size_t i = 0;
            while (i < c.charts && shares[i].Number != chart->Security.Number) ++i;
            ASSERT_LT(i, c.charts);
            EXPECT_EQ(chart->SettingsFileRead, ChartSettingsFileName(shares[i], 0));
            EXPECT_EQ(chart->ChartIndicators.TREND, 1);
            const ScreenConfigRecord& r = records[i];
            EXPECT_EQ(child->geometry(), QRect(r.Left, r.Top, r.Width, r.Height));
        }
        form->M_Windows_CloseClick();
        Flush();
        for (std::size_t i = 0; i < c.charts; ++i) {
            SCOPED_TRACE(shares[i].Name.str());
            EXPECT_EQ(ReadWholeFile(ChartSettingsFileName(shares[i], 0)), own[std::int32_t{shares[i].Number}]);
        }
    }
}

TEST_F(ScreenLayoutCommands, IntradayRecordsAreMadeAsTheHubMakesThem) {
    const struct {
        std::int32_t number;
        std::uint8_t subtype;
        const char* name;
    } cases[] = {
        {kTevaNumber, 100, "Inday 5m | טבע"},
        {kAppleNumber, 220, "Inday 5m | Apple"},
        {kBondNumber, 105, "Inday 5m | אג\"ח"},
        {60000010, 1, "Inday 5m | ת\"א 35 סינטטי"},
        {60000011, 1, "Inday 5m | ת\"א 35 גלום"},
        {60000012, 1, "Inday 5m | שקל דולר סינטטי"},
        {60000013, 1, "Inday 5m | שקל דולר גלום"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const SecurityRecord r = LayoutIntradayRecord(c.number, 5);
        EXPECT_EQ(std::int32_t(r.Number), c.number);
        EXPECT_EQ(std::int32_t(r.Group), 7);
        EXPECT_EQ(std::int32_t(r.Subtype), c.subtype);
        EXPECT_EQ(std::int32_t(r.IndexCode), 5);
        EXPECT_EQ(r.Name.str(), c.name);
    }
    // A number no table holds gives nothing to open, and the load asks nothing for it.
    EXPECT_EQ(std::int32_t(LayoutIntradayRecord(424242, 5).Number), 0);
    form->LoadScreenLayout(Layout("x", {LayoutRecord("424242", 0, 0, 300, 200, 5)}));
    EXPECT_TRUE(Questions().empty());
}

TEST_F(ScreenLayoutCommands, NoToEveryQuestionLeavesNoChart) {
    form->OpenChart(kTevaNumber, 0, 0);
    ASSERT_EQ(OpenedCharts(*form).size(), 1u);
    form->LoadScreenLayout(Layout("two", {LayoutRecord("1234", 0, 0, 400, 300), LayoutRecord("5555", 0, 0, 400, 300)}));
    Flush();
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_TRUE(OpenedCharts(*form).empty());
    EXPECT_EQ(ChartPlacementMode, 0);
}

TEST_F(ScreenLayoutCommands, EmptyLayoutClosesEverythingAndOpensNothing) {
    form->OpenChart(kTevaNumber, 0, 0);
    form->OpenChart(kAppleNumber, 0, 0);
    Layout("ריק", {});
    form->RefillScreensCombo();
    form->ScreensCombo->setEditText(QString::fromUtf8("ריק"));
    form->ScreensComboChange();
    Flush();
    EXPECT_TRUE(OpenedCharts(*form).empty());
    EXPECT_TRUE(script.calls.empty());

    // A missing file closes nothing.
    form->OpenChart(kTevaNumber, 0, 0);
    form->LoadScreenLayout(folder.file(kScreensFolder + std::string("none")));
    Flush();
    EXPECT_EQ(OpenedCharts(*form).size(), 1u);
}

// The browse panel's three charts of one security (daily, weekly and monthly, each
// with its template), their history at once or the first one's after the last
// question: each chart takes its own template, and once the last is built the three
// stand in sight as the last question arranged them, none smaller than a chart may
// be, however late the first one came.
TEST_F(ScreenLayoutCommands, ThreeChartsOfOneSecurityEachTakeTheirOwnTemplateAndStandArranged) {
    const struct {
        const char* name;
        const char* period;
    } templates[] = {{"ניתוח טווח קצר", "DAYS"}, {"ניתוח טווח בינוני", "WEEKS"}, {"ניתוח טווח ארוך", "MONTHS"}};
    ASSERT_TRUE(MakeFolders(folder.file("NLINES/Conf")));
    for (const auto& t : templates)
        ASSERT_TRUE(WriteTextLines(ChartTemplateFileName(t.name), {std::string("TIME KIND=") + t.period}));
    GoOnline();
    ServeHistory(kTevaNumber);
    const struct {
        const char* name;
        bool late;  // the first chart's history comes after the last question
        bool horizontal;
    } rows[] = {{"history at once, horizontally", false, true},
                {"history at once, vertically", false, false},
                {"history after the questions, horizontally", true, true},
                {"history after the questions, vertically", true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.late) Hold(kTevaNumber);
        // The trader answers each question once the first chart's history is on its
        // way (held), or once it is built.
        script.boxes = [this, late = row.late](QMessageBox&) {
            EXPECT_TRUE(WaitUntil(
                [this, late] {
                    return (late && server.waiting() == 1) ||
                           (DownThrd::RunningJob(DownFamily::Chart) == 0 && MainDownloadBusy == 0);
                },
                kBusyMachineMs, [] { QApplication::processEvents(); }));
        };
        AnswerYes(3);
        script.answerButton(row.horizontal ? MsgButton::Yes : MsgButton::No);
        form->OpenMwdCharts(kTevaNumber);
        script.boxes = nullptr;
        if (row.late) {
            EXPECT_EQ(Children().size(), 2u) << "the first chart is built before its history";
            Release(kTevaNumber);
        }
        ASSERT_TRUE(ChartsDone());
        Flush();
        std::vector<std::string> periods;
        std::vector<QMdiSubWindow*> charts;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* chart = dynamic_cast<TGraphForm*>(child->widget())) {
                periods.push_back(chart->PeriodName);
                charts.push_back(child);
            }
        // In the order the charts were built: a late daily chart last.
        EXPECT_EQ(periods, row.late ? (std::vector<std::string>{"WEEKS", "MONTHS", "DAYS"})
                                    : (std::vector<std::string>{"DAYS", "WEEKS", "MONTHS"}));
        const QRect area = form->mdiArea()->viewport()->rect();
        std::vector<QRect> places;
        for (QMdiSubWindow* child : charts) {
            SCOPED_TRACE(WindowHint(child));
            EXPECT_TRUE(child->isVisible());
            EXPECT_TRUE(area.contains(child->geometry())) << "outside the area";
            EXPECT_GE(child->width(), child->minimumSizeHint().width());
            EXPECT_GE(child->height(), child->minimumSizeHint().height());
            places.push_back(child->geometry());
        }
        // Arranged as the last question chose: arranging them again moves nothing.
        form->ArrangeCharts(row.horizontal);
        Flush();
        for (std::size_t i = 0; i < charts.size(); ++i) EXPECT_EQ(charts[i]->geometry(), places[i]) << i;
        form->M_Windows_CloseClick();
        Flush();
    }
}

TEST_F(ScreenLayoutCommands, OnlyWholeRecordFilesAreListed) {
    Layout("ריק", {});
    Layout("one", {LayoutRecord("1234", 0, 0, 100, 100)});
    folder.write(kScreensFolder + std::string("thirty"), std::string(30, 'x'));
    form->RefillScreensCombo();
    const auto items = ComboItems();
    EXPECT_NE(std::find(items.begin(), items.end(), "ריק"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), "one"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), kLastStateItem), items.end());
    EXPECT_EQ(std::find(items.begin(), items.end(), "thirty"), items.end());
    EXPECT_EQ(form->ScreensCombo->currentText().toStdString(), kScreensComboText);
}

TEST_F(ScreenLayoutCommands, DamagedRecordIsSkippedAndTheOpenChartModeComesBack) {
    Settings.OpenChartMode = 2;
    script.answerButton(MsgButton::Yes);
    form->LoadScreenLayout(Layout("damaged", {LayoutRecord("12a4", 0, 0, 400, 300), LayoutRecord("", 0, 0, 400, 300),
                                              LayoutRecord("5555", 0, 0, 500, 320)}));
    EXPECT_EQ(+Settings.OpenChartMode, 2);
    EXPECT_EQ(Questions(), std::vector<std::string>{std::string(kLayoutChartQuestion) + "Apple"});
    const auto charts = OpenedCharts(*form);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(std::int32_t(charts[0].Number), kAppleNumber);
}

TEST_F(ScreenLayoutCommands, SecurityGoneFromTheTableIsAskedWithAnEmptyNameAndOpensNothing) {
    script.answerButton(MsgButton::Yes);
    form->LoadScreenLayout(Layout("gone", {LayoutRecord("99999", 5, 5, 400, 300)}));
    EXPECT_EQ(Questions(), std::vector<std::string>{kLayoutChartQuestion});
    EXPECT_TRUE(OpenedCharts(*form).empty());
    // The next chart opened by hand takes no place of the layout.
    EXPECT_EQ(ChartPlacementMode, 0);
}

TEST_F(ScreenLayoutCommands, SaveUnderANameKeepsOnlyThePlainName) {
    form->OpenChart(kTevaNumber, 0, 0);
    const std::string screens = folder.file(kScreensFolder);
    const struct {
        std::string chosen;
        const char* savedAs;  // below "NLINES/Screens/", or nullptr
        std::vector<std::string> messages;
    } cases[] = {
        {screens + "שלי", "שלי", {kLayoutSavedMessage}},
        // Whichever folder called Screens the dialog ended in, the name lands in ours.
        {folder.file("other/Screens/mine"), "mine", {kLayoutSavedMessage}},
        {screens + "../x", nullptr, {kInvalidLayoutNameMessage}},
        {screens + "a/b", nullptr, {kInvalidLayoutNameMessage}},
        {screens + "..", nullptr, {kInvalidLayoutNameMessage}},
        {screens, nullptr, {kInvalidLayoutNameMessage}},
        // Without "/Screens/" nothing is saved and nothing said.
        {folder.file("NLINES/elsewhere"), nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        script.calls.clear();
        script.answerText(c.chosen);
        form->ScreensCreateButClick();
        EXPECT_EQ(script.messages(), c.messages);
        ASSERT_FALSE(script.calls.empty());
        EXPECT_EQ(script.calls.front().kind, "SaveFile");
        EXPECT_EQ(script.calls.front().text, folder.file(kLayoutDialogName));
        if (c.savedAs) {
            EXPECT_EQ(FileSize(screens + c.savedAs), 29);
            const auto items = ComboItems();
            EXPECT_NE(std::find(items.begin(), items.end(), c.savedAs), items.end());
        }
    }
    EXPECT_FALSE(PathExists(folder.file("NLINES/x")));
    EXPECT_FALSE(PathExists(folder.file("NLINES/elsewhere")));
    EXPECT_FALSE(PathExists(folder.file("other/Screens/mine")));
}

TEST_F(ScreenLayoutCommands, FourDeliveredLayoutsOpenTheirFiles) {
    void (TControlForm::*items[])() = {&TControlForm::FourCharts1Click, &TControlForm::FourCharts2Click,
                                       &TControlForm::FourCharts3Click, &TControlForm::FourCharts4Click};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const std::int32_t number = n % 2 ? kTevaNumber : kAppleNumber;
        ASSERT_TRUE(WriteScreenLayoutFile(folder.file(DeliveredLayoutFile(n)),
                                          {LayoutRecord(std::to_string(number), 0, 0, 400, 300)}));
        script.answerButton(MsgButton::Yes);
        (form.get()->*items[n - 1])();
        Flush();
        const auto charts = OpenedCharts(*form);
        ASSERT_EQ(charts.size(), 1u);
        EXPECT_EQ(std::int32_t(charts[0].Number), number);
    }
}

}  // namespace
}  // namespace kvt
