// The main window: creation to a shown window over a data folder of 20,000
// securities (the master table's capacity), as the program starts; and the chart
// chooser over the same table: its creation, the fill of its largest list, and a
// keystroke in that list and in a name-search box; the option settings copy
// over the folder's index options; a screen layout of nine daily charts opened
// offline, a Tab press among twelve charts, and the Gann spiral of the largest side.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/qt_bench_main.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/screen_layout_file.h"
#include "database/settings_record.h"
#include "main/chooser_lists.h"
#include "main/control_form.h"
#include "main/exp_form.h"
#include "main/option_settings_copy.h"
#include "database/text_utils.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/ui/dialogs.h"
#include "tools/fixtures/demo_folder.h"

namespace {

// A demo folder with the full master table and no history files, built once.
const std::string& DemoFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/kvt-main-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made ? std::string(made) + "/" : std::string();
        kvt::fixtures::DemoOptions options;
        options.Securities = 20000;
        options.Years = 0;
        if (path.empty() || !kvt::fixtures::BuildDemoFolder(path, options)) {
            std::fprintf(stderr, "main_bench: cannot build the demo folder\n");
            std::exit(1);
        }
        return path;
    }();
    return folder;
}

void BM_MainWindowCreation(benchmark::State& state) {
    kvt::DataFolder = DemoFolder();
    kvt::LoggingOn = 1;  // as the program runs: every step is logged
    for (auto _ : state) {
        auto form = std::make_unique<kvt::TControlForm>();  // the layout step shows it
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->isVisible());
        state.PauseTiming();
        form->hide();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowCreation)->Unit(benchmark::kMillisecond);

// The chooser's tables: the demo folder's master files, loaded once.
void UseDemoTables() {
    static const bool loaded = [] {
        kvt::DataFolder = DemoFolder();
        kvt::LoadMasterTables();
        kvt::Settings = kvt::DefaultSettings();
        kvt::Settings.Language = 'H';
        return true;
    }();
    benchmark::DoNotOptimize(loaded);
}

// The caption of the node with the longest list.
std::string LargestNode() {
    std::string best;
    std::size_t most = 0;
    const auto tables = kvt::MasterTablesSnapshot();
    std::vector<const kvt::ChooserTreeNode*> nodes;
    for (const auto& n : kvt::ChooserTree()) nodes.push_back(&n);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (const auto& child : nodes[i]->Children) nodes.push_back(&child);
        const std::size_t size = kvt::BuildChooserList(nodes[i]->Hebrew, false, *tables).Items.size();
        if (size > most) {
            most = size;
            best = nodes[i]->Hebrew;
        }
    }
    return best;
}

void BM_ChooserCreation(benchmark::State& state) {
    UseDemoTables();
    for (auto _ : state) {
        auto form = std::make_unique<kvt::TExpForm>();
        benchmark::DoNotOptimize(form.get());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChooserCreation)->Unit(benchmark::kMillisecond);

void BM_FillChooserLargestNode(benchmark::State& state) {
    UseDemoTables();
    const std::string node = LargestNode();
    kvt::TExpForm form;
    form.show();
    for (auto _ : state) {
        form.FillChooserList(node);
        QApplication::processEvents();  // the list is drawn
    }
    state.counters["items"] = static_cast<double>(form.ListItems().size());
    state.SetLabel(node);
}
BENCHMARK(BM_FillChooserLargestNode)->Unit(benchmark::kMillisecond);

void BM_ListKeystroke(benchmark::State& state) {
    UseDemoTables();
    kvt::TExpForm form;
    form.show();
    form.FillChooserList(LargestNode());
    const char* keys[] = {"t", "s", "m", "w", "b", "p"};
    std::size_t k = 0;
    for (auto _ : state) {
        form.ListBoxKeyPress(keys[k++ % std::size(keys)]);  // selects, shows the security
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ListKeystroke)->Unit(benchmark::kMillisecond);

void BM_NameSearchKeystroke(benchmark::State& state) {
    UseDemoTables();
    kvt::TExpForm form;
    form.show();
    QLineEdit* edit = form.NrNameSeachHebCombo->lineEdit();
    const QString letters = QString::fromUtf8("אבגדהוזחטיכלמנסעפצקרשת");
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (edit->text().size() >= 3) edit->clear();
        const QString letter = letters.mid(k++ % letters.size(), 1);
        state.ResumeTiming();
        // The box completes the typed prefix and the chooser looks the text up.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
        QApplication::sendEvent(edit, &press);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_NameSearchKeystroke)->Unit(benchmark::kMillisecond);

// The copy button of the option settings panel over the demo folder's index
// options: every option carries a daily and two intraday settings files (and the
// daily one of configuration 2), and one click copies the month with the most
// options to the next month with the strike 20 up.
void BM_OptionSettingsCopy(benchmark::State& state) {
    UseDemoTables();
    const auto tables = kvt::MasterTablesSnapshot();
    std::map<std::string, int> perMonth;
    int options = 0;
    kvt::MakeFolders(kvt::DataFolder + "NLINES");
    // Written in one batch and by their exact names: a missing name's search in every
    // letter case would list the growing folder once for each of the thousands of
    // files, and a flush for each would take longer than the benchmark.
    kvt::SaveFileBatch settings;
    for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
        const kvt::SecurityRecord& s = tables->security(i);
        if (s.Group != 4) continue;
        ++options;
        const std::string name = s.Name.str();
        ++perMonth[name.substr(5, 3)];
        const std::string base = kvt::DataFolder + "NLINES/";
        for (const std::string& file : {kvt::PadNumber8(s.Number) + ".ini", kvt::PadNumber8(s.Number) + ".ini2",
                                        std::to_string(s.Number) + "_5.ini", std::to_string(s.Number) + "_60.ini"})
            if (!std::filesystem::exists(base + file) &&
                !settings.add(base + file, "SETTINGS=" + file + "\r\n", kvt::TargetName::Exact))
                throw std::runtime_error(file + " failed");
    }
    if (!settings.commit().empty()) throw std::runtime_error("the settings files could not be written");
    const auto busiest = std::max_element(perMonth.begin(), perMonth.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    kvt::OptionCopyRequest request;
    request.series = "MAOF";
    request.sourceMonth = busiest->first;
    for (int m = 0; m < 12; ++m)
        if (request.sourceMonth == kMonths[m]) request.targetMonth = kMonths[(m + 1) % 12];
    request.shift = 20;
    int copied = 0;
    for (auto _ : state) {
        // The copy flushes its file system once; whatever else the machine has
        // waiting to be written is flushed first, outside the time.
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        copied = kvt::CopyOptionSettings(*tables, request);
    }
    state.counters["options"] = options;
    state.counters["sourceOptions"] = busiest->second;
    state.counters["copied"] = copied;
    state.SetLabel(request.sourceMonth + " -> " + request.targetMonth);
}
BENCHMARK(BM_OptionSettingsCopy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- Screen layouts and the Gann spiral ----

// A demo folder with five years of daily history, made once.
const std::string& LayoutFolder() {
    static kvt::bench::BenchFolder folder("kvt-layout-bench");
    static const bool built = [] {
        kvt::fixtures::DemoOptions options;
        options.Securities = 300;
        options.Years = 5;
        return static_cast<bool>(kvt::fixtures::BuildDemoFolder(folder.path(), options));
    }();
    if (!built) {
        std::fprintf(stderr, "main_bench: cannot build the layout folder\n");
        std::exit(1);
    }
    return folder.path();
}

// A main window over that folder, working offline; main() lets it go before the
// application ends.
std::unique_ptr<kvt::TControlForm> gLayoutWindow;

kvt::TControlForm& LayoutWindow() {
    kvt::DataFolder = LayoutFolder();
    kvt::LoggingOn = 1;
    kvt::CurrentDateTime = kvt::fixtures::DemoLastDay() + 0.75;
    if (!gLayoutWindow) {
        gLayoutWindow = std::make_unique<kvt::TControlForm>();
        gLayoutWindow->resize(1600, 1000);
    }
    // Whatever ran before, this folder's tables.
    kvt::LoadMasterTables();
    kvt::Settings.UpdateServerMode = 0;
    return *gLayoutWindow;
}

// Nine daily charts of demo indices and shares, three by three.
std::string NineChartLayout() {
    const std::string path = kvt::DataFolder + kvt::kScreensFolder + "nine";
    const std::int32_t numbers[] = {1334, 1333, 1337, 1339, 1221, 11111024, 11111026, 11111030, 11111032};
    std::vector<kvt::ScreenConfigRecord> records;
    for (int i = 0; i < 9; ++i) {
        kvt::ScreenConfigRecord r{};
        r.NumberText.set(std::to_string(numbers[i]));
        r.Left = (i % 3) * 401;
        r.Top = (i / 3) * 261;
        r.Width = 400;
        r.Height = 260;
        r.Minutes = 0;
        records.push_back(r);
    }
    kvt::MakeFolders(kvt::DataFolder + kvt::kScreensFolder);
    if (!kvt::WriteScreenLayoutFile(path, records)) std::exit(1);
    return path;
}

// Opening a layout of nine daily charts, every question answered Yes (the charts
// of the round before are closed outside the timing).
void BM_LoadNineChartLayout(benchmark::State& state) {
    kvt::TControlForm& form = LayoutWindow();
    const std::string layout = NineChartLayout();
    kvt::DialogScript script;
    int opened = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.M_Windows_CloseClick();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        script.buttons.assign(9, kvt::MsgButton::Yes);
        state.ResumeTiming();
        form.LoadScreenLayout(layout);
        QApplication::processEvents();
        opened = static_cast<int>(form.mdiArea()->subWindowList().size());
    }
    state.counters["charts"] = opened;
}
BENCHMARK(BM_LoadNineChartLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One Tab press in the main window with twelve daily charts open: the walk to the
// next of the window's own controls (the charts walk their own). Each press is a
// function of its own, so that a profiler can count what one press costs.
[[gnu::noinline]] void PressTab() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}

void BM_TabAmongTwelveCharts(benchmark::State& state) {
    kvt::TControlForm& form = LayoutWindow();
    form.M_Windows_CloseClick();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto tables = kvt::MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityCount && form.mdiArea()->subWindowList().size() < 12; ++i)
        if (tables->security(i).Group == 2) {
            form.OpenChart(tables->security(i).Number, 0, 0);
            QApplication::processEvents();
        }
    form.show();
    form.activateWindow();
    for (int i = 0; i < 100 && !form.isActiveWindow(); ++i) QApplication::processEvents();
    form.SymbolCombo->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    if (form.mdiArea()->subWindowList().size() < 12 || !QApplication::focusWidget()) {
        state.SkipWithError("twelve charts and a focused control expected");
        return;
    }
    for (auto _ : state) {
        PressTab();
        QApplication::processEvents();
    }
    state.counters["charts"] = static_cast<double>(form.mdiArea()->subWindowList().size());
}
// A fixed count, several rounds of the window's stops, so that a profile of the
// program holds a known number of presses.
BENCHMARK(BM_TabAmongTwelveCharts)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The spiral of the largest side, 199 x 199 values, into the panel's picture.
void BM_GannSpiral199(benchmark::State& state) {
    kvt::TControlForm& form = LayoutWindow();
    for (auto _ : state) {
        form.DrawGannSpiral(100, 1, 199);
        benchmark::DoNotOptimize(form.GanPicture.constBits());
    }
}
BENCHMARK(BM_GannSpiral199)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kvt::bench::RunQtBenchmarks(argc, argv, [] {
        gLayoutWindow.reset();
        std::error_code ignored;
        std::filesystem::remove_all(DemoFolder(), ignored);
    });
}
