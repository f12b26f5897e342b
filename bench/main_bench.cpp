// The main window: creation to a shown window over a data folder of 20,000
// securities (the master table's capacity), as the program starts; and the chart
// chooser over the same table: its creation, the fill of its largest list, and a
// keystroke in that list and in a name-search box.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "main/chooser_lists.h"
#include "main/control_form.h"
#include "main/exp_form.h"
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(DemoFolder(), ignored);
    return 0;
}
