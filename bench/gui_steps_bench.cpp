// What a step of the GUI thread costs where its input is as large as it may be: the
// chat panel over a full board (a filter change that fills the view anew, and the
// part a scroll to the end adds), and the closing of the opening panel over a
// message of 60 MiB (the copy that marks it seen goes to a worker). The tests
// assert how much such a step does; these give its time.
#include <fcntl.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/qt_bench_main.h"
#include "database/globals.h"
#include "main/chat_board.h"
#include "main/chat_panel.h"
#include "main/control_form.h"
#include "main/opening_message.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"

namespace {

// A file the update brought an hour ago (a file changed a moment ago is read again).
void DateBack(const std::string& path) {
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

struct MainWindow {
    MainWindow() {
        kvt::DataFolder = folder.path();
        kvt::SetClock([] { return kvt::EncodeDate(2026, 5, 17) + kvt::EncodeTime(12, 0, 0); });
        kvt::CurrentDateTime = kvt::EncodeDate(2026, 5, 17) + kvt::EncodeTime(12, 0, 0);
        kvt::MakeFolders(folder.path() + "Database/Days");
        form = std::make_unique<kvt::TControlForm>();
        form->OpeningPanel->hide();
    }
    ~MainWindow() {
        form.reset();
        kvt::SetClock(nullptr);
    }
    kvt::bench::BenchFolder folder{"kvt-gui-steps-bench"};
    std::unique_ptr<kvt::TControlForm> form;
};

// A board of as many messages as the board keeps, each of twice the text a message
// holds, over the six subjects; false when it cannot be written.
bool WriteFullBoard(const std::string& path) {
    std::string text;
    for (std::size_t i = 0; i < 2 * kvt::kChatTextLimit; ++i) text += "ש";
    std::vector<std::string> lines = {"OPEN|OPEN|"};
    for (std::size_t i = 0; i < kvt::kChatBoardMessageLimit; ++i)
        lines.push_back(std::to_string(i) + "|סוחר" + std::to_string(i) + "|2026-05-17 09:41:00|" + text + "|" +
                        std::to_string(i % 6));
    if (!kvt::WriteTextLines(path, lines)) return false;
    DateBack(path);
    return true;
}

// The chat panel open over a full board, read; false when it cannot be written.
bool OpenFullBoard(MainWindow& w) {
    if (!WriteFullBoard(w.folder.path() + kvt::kChatBoardFile)) return false;
    w.form->show();
    w.form->ChatButClick();
    kvt::FinishChatBoardRead(*w.form);
    return true;
}

// A filter change over the full board read before: the view filled anew with its
// first part.
void BM_ChatFilterChange(benchmark::State& state) {
    MainWindow w;
    if (!OpenFullBoard(w)) {
        state.SkipWithError("the board could not be written");
        return;
    }
    int item = 0;
    for (auto _ : state) {
        item = item == 0 ? 2 : 0;
        w.form->Qvchat_Subject_Filter->setCurrentIndex(item);
        w.form->Qvchat_FilterChange();
        QCoreApplication::processEvents();
    }
    state.counters["characters"] = w.form->ChatRichEdit->document()->characterCount();
}
BENCHMARK(BM_ChatFilterChange)->Unit(benchmark::kMillisecond);

// A scroll to the end of the view over the full board: the next part comes in.
void BM_ChatScrollToTheEnd(benchmark::State& state) {
    MainWindow w;
    if (!OpenFullBoard(w)) {
        state.SkipWithError("the board could not be written");
        return;
    }
    QScrollBar* bar = w.form->ChatRichEdit->verticalScrollBar();
    int steps = 0;
    for (auto _ : state) {
        // A view that holds the whole board starts again from its first part.
        state.PauseTiming();
        if (bar->value() == bar->maximum() && steps > 0) {
            w.form->Qvchat_Subject_Filter->setCurrentIndex(1);
            w.form->Qvchat_FilterChange();
            w.form->Qvchat_Subject_Filter->setCurrentIndex(0);
            w.form->Qvchat_FilterChange();
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        ++steps;
    }
    state.counters["characters"] = w.form->ChatRichEdit->document()->characterCount();
}
BENCHMARK(BM_ChatScrollToTheEnd)->Unit(benchmark::kMillisecond);

// The closing click over a message of 60 MiB that was never seen; the worker's
// copy is waited for outside the timing.
void BM_OpeningMessageClose(benchmark::State& state) {
    MainWindow w;
    const std::string message = w.folder.path() + kvt::kOpeningMessageFile;
    {
        std::string bytes = kvt::Utf8ToCp1255("הודעה גדולה\r\nhttps://site.example.org/news\r\n\r\n\r\n");
        bytes.resize(std::size_t{60} << 20, 'x');
        if (!kvt::WriteFileAtomic(message, bytes)) {
            state.SkipWithError("the message could not be written");
            return;
        }
        DateBack(message);
    }
    for (auto _ : state) {
        state.PauseTiming();
        kvt::RemoveFile(w.folder.path() + kvt::kOpeningMessageSeenFile);
        w.form->ShowOpeningMessage();
        state.ResumeTiming();
        w.form->CloseOpeningMsgButClick();
        state.PauseTiming();
        kvt::FinishOpeningMessageSeenCopy(*w.form);
        state.ResumeTiming();
    }
}
// A fixed count: each close is a tenth of a millisecond, the message shown before it
// a good part of a second.
BENCHMARK(BM_OpeningMessageClose)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return kvt::bench::RunQtBenchmarks(argc, argv); }
