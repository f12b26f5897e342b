// A fresh installation's first day: a folder holding only what the installer lays
// down (the program files of tools/program_files; the package carries the same
// bytes) and the server lists, started, logged on to the demo server as a new user
// does it. The log-on brings the master tables, which the program takes at once;
// then a chart opens from the header's boxes with the shipped general settings, the
// browse panel's three charts are daily, weekly and monthly, a ready scan finds what
// it finds on the demo and a split screen opens its charts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStringListModel>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chart/graph_form.h"
#include "chart/stk_report_form.h"
#include "database/dates.h"
#include "database/event_lookups.h"
#include "database/event_records.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/exp_form.h"
#include "main/startup.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/ui/dialogs.h"
#include "portfolio/down_thrd.h"
#include "portfolio/real_time_form.h"
#include "scanner/super_kvt_form.h"
#include "tests/support/demo_run.h"
#include "tests/support/keyboard.h"
#include "tests/support/chart_settings_check.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/support/workers_done.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/program_files/program_files.h"
#include "update/update_form.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

constexpr std::int32_t kLeumi = 604611;

TDateTime Clock() { return fixtures::DemoLastDay() + EncodeTime(23, 30, 0); }

class FreshInstallation : public testing::Test {
public:
    static void SetUpTestSuite() {
        demo_ = std::make_unique<DemoRun>();
        ASSERT_EQ(demo_->Start(KVT_DEMO_DATA_BINARY, Clock, {"--securities", "400", "--years", "2"}), "");
    }
    static void TearDownTestSuite() { demo_.reset(); }

protected:
    void SetUp() override {
        ASSERT_TRUE(demo_);
        SetClock(Clock);
        formerNow_ = CurrentDateTime.load();
    }
    void TearDown() override {
        Close();
        CurrentDateTime = formerNow_;
        SetClock(nullptr);
    }

    // Starts the workstation in folder and logs on.
    void StartAndLogOn(const std::string& folder) {
        scope_ = std::make_unique<DataFolderScope>(folder);
        windows_ = std::make_unique<StartupWindows>(CreateStartupWindows());
        form = windows_->control.get();
        form->resize(1600, 1000);
        form->show();
        form->OpeningPanel->hide();
        QApplication::processEvents();
        ASSERT_TRUE(UpdateForm && UpdateForm->isVisible()) << "the start-up shows the log-on";
        UpdateForm->WorkerTiming = UpdateTiming::NoPauses();
        UpdateForm->OnlineButClick();
        ASSERT_TRUE(UpdateForm->WaitForUpdate(60000)) << "the log-on update does not end";
        QApplication::processEvents();
        ASSERT_EQ(UpdateRunning, 0);
        form->OpeningPanel->hide();
    }
    void Close() {
        if (!windows_) return;
        ExpectWorkersDone();
        IntradayScannerMode = 0;
        ForgetStartupWindows();
        windows_.reset();
        scope_.reset();
        form = nullptr;
    }

    bool ChartsDone() {
        return WaitUntil(
            [this] {
                return DownThrd::RunningJob(DownFamily::Chart) == 0 && MainDownloadBusy == 0 &&
                       !form->QueuedChartRequest;
            },
            kBusyMachineMs, [] { QApplication::processEvents(); });
    }
    std::vector<TGraphForm*> Charts() const {
        std::vector<TGraphForm*> charts;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* chart = dynamic_cast<TGraphForm*>(child->widget())) charts.push_back(chart);
        return charts;
    }
    void CloseCharts() {
        form->M_Windows_CloseClick();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Types the text into the header's box and presses Return, as a trader does.
    void TypeInto(QComboBox* box, const QString& text) {
        ASSERT_TRUE(ReactivateWindow(form));
        box->setFocus();
        box->lineEdit()->selectAll();
        TypeText(text);
        PressKey(Qt::Key_Return);
        ASSERT_TRUE(ChartsDone());
    }
    static QStringList Listed(QComboBox* box) {
        auto* model = qobject_cast<QStringListModel*>(box->model());
        return model ? model->stringList() : QStringList();
    }
    // The scan of the opening panel's first ready scan, once the scanner's offer to
    // bring the day's events is taken: its rows.
    int ReadyScanRows() {
        const std::size_t before = ScannerWindows().size();
        script.answerButton(MsgButton::Yes);
        form->OpenScnClick(1);
        script.buttons.clear();
        if (ScannerWindows().size() != before + 1) return -1;
        TSuperKvtForm* scanner = ScannerWindows().back();
        scanner->EventsDownloadTask.Finish();
        QApplication::processEvents();
        const int rows = scanner->Results().resultCount();
        scanner->parentWidget()->close();
        QApplication::processEvents();
        return rows;
    }

    static inline std::unique_ptr<DemoRun> demo_;
    DialogScript script;
    TControlForm* form = nullptr;

private:
    std::unique_ptr<DataFolderScope> scope_;
    std::unique_ptr<StartupWindows> windows_;
    TDateTime formerNow_ = 0;
};

TEST_F(FreshInstallation, WorksFromItsFirstLogOnAsTheDemoDoes) {
    // What the ready scan finds on the demo, logged on the same way.
    StartAndLogOn(demo_->data());
    if (HasFatalFailure()) return;
    const int demoRows = ReadyScanRows();
    ASSERT_GT(demoRows, 0);
    Close();

    // The installation: the program files and the server lists, nothing else.
    TempFolder installed;
    ASSERT_TRUE(WriteProgramFiles(installed.path()));
    for (const char* name : {"Server.ini", "Server2020.ini"})
        ASSERT_TRUE(WriteFileAtomic(installed.file(name), demo_->server().BaseUrl() + "\r\n"));
    ASSERT_FALSE(FileExists(installed.file("TheIndex08n.Kvt")));
    StartAndLogOn(installed.path());
    if (HasFatalFailure()) return;
    EXPECT_TRUE(FileExists(installed.file("TheIndex08n.Kvt")));

    // The tables the log-on brought are in the boxes at once.
    EXPECT_TRUE(Listed(form->HebNameCombo).contains(QString::fromUtf8("לאומי")));
    EXPECT_FALSE(Listed(form->SymbolCombo).isEmpty());
    // The refill chose no entry: the boxes still say what they are for.
    EXPECT_EQ(form->SymbolCombo->currentText(), "SYMBOL");
    EXPECT_EQ(form->HebNameCombo->currentText(), QString::fromUtf8("חיפוש לפי שם או קוד"));
    script.answerButton(MsgButton::Yes);
    TypeInto(form->SymbolCombo, "LUMI");
    std::vector<TGraphForm*> charts = Charts();
    ASSERT_EQ(charts.size(), 1u) << "LUMI + Return in the symbol box";
    TGraphForm* chart = charts.front();
    EXPECT_EQ(+chart->Security.Number, kLeumi);
    // The shipped general settings: daily bars over a year with volumes, and every
    // indicator's usual period.
    EXPECT_EQ(chart->PeriodName, "DAYS");
    EXPECT_EQ(chart->GraphKind, "BARS");
    EXPECT_EQ(chart->TimeFrameLabel, "1Y");
    EXPECT_EQ(+chart->ShowVolumes, 1);
    ExpectShippedPeriods(chart->ChartIndicators);
    CloseCharts();
    TypeInto(form->HebNameCombo, QString::fromUtf8("לאומי"));
    charts = Charts();
    ASSERT_EQ(charts.size(), 1u) << "לאומי + Return in the name box";
    EXPECT_EQ(+charts.front()->Security.Number, kLeumi);
    CloseCharts();

    // The browse panel's three charts: daily, weekly and monthly. The trader answers
    // each question once the chart before it is up, as its text asks.
    script.boxes = [this](QMessageBox&) { EXPECT_TRUE(ChartsDone()); };
    for (int i = 0; i < 4; ++i) script.answerButton(MsgButton::Yes);
    form->OpenMwdCharts(kLeumi);
    ASSERT_TRUE(ChartsDone());
    std::vector<std::string> periods;
    for (TGraphForm* c : Charts()) periods.push_back(c->PeriodName);
    std::sort(periods.begin(), periods.end());
    EXPECT_EQ(periods, (std::vector<std::string>{"DAYS", "MONTHS", "WEEKS"}));
    CloseCharts();
    Settings.OpenChartMode = 1;

    // A ready scan finds what it finds on the demo.
    EXPECT_EQ(ReadyScanRows(), demoRows);

    // A split screen opens its four charts.
    for (int i = 0; i < 4; ++i) script.answerButton(MsgButton::Yes);
    form->FourCharts1Click();
    ASSERT_TRUE(ChartsDone());
    EXPECT_EQ(Charts().size(), 4u);
    CloseCharts();
    script.boxes = nullptr;
    // No chart lacked its data, no download failed.
    for (const DialogCall& call : script.calls)
        if (call.kind == "ShowMessage") ADD_FAILURE() << call.text;
}

// What the demo's start shows of the master tables and the two undated tables, and
// what a fresh installation must show the same from its first log-on.
struct FirstSessionLists {
    QStringList hebrewNames, englishNames, sectors, realTimeNames;
};

QStringList Entries(QComboBox* box) {
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
    return entries;
}

FirstSessionLists ListsNow() {
    return {Entries(ExpForm->NrNameSeachHebCombo), Entries(ExpForm->NrNameSeachEngCombo), Entries(ExpForm->Wst1Combo),
            Entries(RealTimeForm->NrNameCombo)};
}

// A fund with a code in the fund table.
std::int32_t FundWithCode() {
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityCount; ++i)
        if (tables->security(i).Group == 6 && !GetFundShortCode(tables->security(i).Number).empty())
            return tables->security(i).Number;
    return 0;
}

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The first log-on of a fresh installation fills every list built from the master
// tables it brings, each box still showing what it showed (the chooser's, the
// real-time window's, made at start-up while the tables were empty), and brings
// the returns and fund tables: the stock report shows the betas, a fund chart its
// code, once, however often it is built.
TEST_F(FreshInstallation, ItsFirstLogOnFillsTheListsAndBringsTheReturnsAndFundTables) {
    StartAndLogOn(demo_->data());
    if (HasFatalFailure()) return;
    const FirstSessionLists demo = ListsNow();
    ASSERT_FALSE(demo.hebrewNames.isEmpty());
    ASSERT_FALSE(demo.englishNames.isEmpty());
    ASSERT_GT(demo.sectors.size(), 1);
    ASSERT_FALSE(demo.realTimeNames.isEmpty());
    const ReturnsRecord leumi = ReadReturnsRecord(kLeumi);
    ASSERT_NE(leumi.Beta1Y, 0);
    const std::int32_t fund = FundWithCode();
    ASSERT_NE(fund, 0);
    const std::string code = GetFundShortCode(fund);
    Close();

    TempFolder installed;
    ASSERT_TRUE(WriteProgramFiles(installed.path()));
    for (const char* name : {"Server.ini", "Server2020.ini"})
        ASSERT_TRUE(WriteFileAtomic(installed.file(name), demo_->server().BaseUrl() + "\r\n"));
    ASSERT_FALSE(FileExists(installed.file(kReturnsFile)));
    ASSERT_FALSE(FileExists(installed.file(kFundsFile)));
    // What the boxes show before the tables come stays.
    StartAndLogOn(installed.path());
    if (HasFatalFailure()) return;
    const FirstSessionLists fresh = ListsNow();
    const std::pair<const char*, std::pair<const QStringList*, const QStringList*>> lists[] = {
        {"the chooser's Hebrew names", {&fresh.hebrewNames, &demo.hebrewNames}},
        {"the chooser's English names", {&fresh.englishNames, &demo.englishNames}},
        {"the chooser's sectors", {&fresh.sectors, &demo.sectors}},
        {"the real-time window's names", {&fresh.realTimeNames, &demo.realTimeNames}}};
    for (const auto& [what, pair] : lists) {
        EXPECT_EQ(pair.first->size(), pair.second->size()) << what;
        EXPECT_TRUE(*pair.first == *pair.second) << what;
    }
    EXPECT_EQ(ExpForm->Wst1Combo->currentIndex(), 0) << "the sector box shows all sectors as it did";
    EXPECT_EQ(RealTimeForm->NrNameCombo->currentIndex(), -1);
    EXPECT_TRUE(RealTimeForm->NrNameCombo->currentText().isEmpty());

    // The stock report of LUMI: the betas of its returns record.
    script.answerButton(MsgButton::Yes);
    form->OpenChart(kLeumi, 0, 0);
    ASSERT_TRUE(ChartsDone());
    std::vector<TGraphForm*> charts = Charts();
    ASSERT_EQ(charts.size(), 1u);
    charts.front()->Pu_ReportClick();
    TStkReportForm* report = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = dynamic_cast<TStkReportForm*>(w); r && r->isVisible()) report = r;
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(WaitUntil([report] { return !report->WaitingForEventSet(); }, kBusyMachineMs,
                          [] { QApplication::processEvents(); }));
    QApplication::processEvents();
    EXPECT_EQ(report->Label("Beta_1m_Label")->text().toStdString(), FormatFixed(leumi.Beta1M, 2));
    EXPECT_EQ(report->Label("Beta_1y_Label")->text().toStdString(), FormatFixed(leumi.Beta1Y, 2));
    report->close();
    QApplication::processEvents();
    CloseCharts();

    // A fund's chart: its code leads its title once, after a switch to monthly bars
    // and back.
    script.answerButton(MsgButton::Yes);
    form->OpenChart(fund, 0, 0);
    ASSERT_TRUE(ChartsDone());
    charts = Charts();
    ASSERT_EQ(charts.size(), 1u);
    TGraphForm* chart = charts.front();
    const auto codeOnce = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(chart->ChartTitle.rfind(code + " - ", 0), 0u) << chart->ChartTitle;
        EXPECT_EQ(Occurrences(chart->ChartTitle, code + " - "), 1) << chart->ChartTitle;
        EXPECT_EQ(Occurrences(chart->windowTitle().toStdString(), code + " - "), 1) << chart->windowTitle().toStdString();
    };
    codeOnce("opened");
    for (const char* period : {"MONTHS", "DAYS"}) {
        script.answerButton(MsgButton::Yes);
        period == std::string("MONTHS") ? chart->PU_MonthlyClick() : chart->PU_DailyClick();
        ASSERT_TRUE(ChartsDone());
        QApplication::processEvents();
        EXPECT_EQ(chart->PeriodName, period);
        codeOnce(period);
    }
    CloseCharts();
    script.buttons.clear();
    for (const DialogCall& call : script.calls)
        if (call.kind == "ShowMessage") ADD_FAILURE() << call.text;
}

}  // namespace
}  // namespace kvt::test
