#include "platform/sys/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace kvt {
namespace {

// A gate the test opens to let the bodies end.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    void Wait() {
        std::unique_lock lock(mutex);
        cv.wait(lock, [this] { return open; });
    }
    void Open() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
};

TEST(WorkerThreads, BusyUntilEveryBodyHasReturnedThenJoined) {
    WorkerThreads threads;
    EXPECT_TRUE(threads.Idle());
    Gate gate;
    std::atomic<int> ran{0};
    for (int i = 0; i < 3; ++i)
        threads.Start([&] {
            gate.Wait();
            ++ran;
        });
    // A body that has not returned keeps the set busy; reaping the ended ones waits for none.
    EXPECT_FALSE(threads.Idle());
    threads.Reap();
    EXPECT_FALSE(threads.Idle());
    gate.Open();
    threads.Reap(true);
    EXPECT_EQ(ran.load(), 3);
    EXPECT_TRUE(threads.Idle());
}

}  // namespace
}  // namespace kvt
