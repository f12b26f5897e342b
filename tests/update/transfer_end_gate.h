#pragma once
// A gate after the main window's transfers: while it is shut, the work that ran a
// transfer of the main window's first component waits at the transfer's end
// (MainConnectionClosedHook runs on the transfer's thread once it has ended), as
// work that still has an archive to unpack or a log to write would. A window whose
// close waited for its work would wait for the test: the gate shows it. Open()
// lets the work go on; the gate opens when it goes. It also keeps how each transfer
// that reached it ended, so that a test sees a transfer ended by its cancel apart
// from one that ended by itself (its low-speed cut, an answer).
#include <condition_variable>
#include <mutex>
#include <vector>

#include "update/server_download.h"

namespace kvt::test {

class TransferEndGate {
public:
    TransferEndGate() : previous_(MainConnectionClosedHook.exchange(&Wait)) {
        const std::lock_guard lock(state().mutex);
        state().open = false;
        state().ended.clear();
    }
    ~TransferEndGate() {
        Open();
        MainConnectionClosedHook = previous_;
    }
    TransferEndGate(const TransferEndGate&) = delete;
    TransferEndGate& operator=(const TransferEndGate&) = delete;

    static void Open() {
        {
            const std::lock_guard lock(state().mutex);
            state().open = true;
        }
        state().changed.notify_all();
    }
    // The transfers' threads waiting at the gate now.
    static int Waiting() {
        const std::lock_guard lock(state().mutex);
        return state().waiting;
    }
    // How the transfers that reached the gate since it was made ended, in order.
    static std::vector<DownloadOutcome> Ended() {
        const std::lock_guard lock(state().mutex);
        return state().ended;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = true;
        int waiting = 0;
        std::vector<DownloadOutcome> ended;
    };
    static State& state() {
        static State s;
        return s;
    }
    static void Wait(DownloadOutcome outcome) {
        std::unique_lock lock(state().mutex);
        state().ended.push_back(outcome);
        ++state().waiting;
        state().changed.wait(lock, [] { return state().open; });
        --state().waiting;
    }

    void (*previous_)(DownloadOutcome);
};

}  // namespace kvt::test
