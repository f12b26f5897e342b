#pragma once
// The demo server's workers: threads that answer the requests the front door hands
// on, each one request at a time, at most `size` of them at work at once. A worker
// whose answer waits for its client (the door holds what the client has not taken
// and takes no more from the worker until it does) gives up its place meanwhile: the
// next request waiting finds a thread all the same. So a client that takes nothing of
// a large answer holds one thread for as long as the door keeps its connection, and
// keeps no other request waiting. A thread beyond the pool's size ends as soon as no
// request waits for it.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kvt {

class DemoWorkerPool {
public:
    // size: the workers at work at once; most: how many more threads the pool may
    // have while workers wait on their clients (the front door's connections, each of
    // which holds one worker at most).
    DemoWorkerPool(std::size_t size, std::size_t most);
    ~DemoWorkerPool();
    DemoWorkerPool(const DemoWorkerPool&) = delete;
    DemoWorkerPool& operator=(const DemoWorkerPool&) = delete;

    // Runs the task on a worker, at once where a place is free, else as the next one.
    void Enqueue(std::function<void()> task);
    // Runs the tasks given so far, then ends every thread and waits for it.
    void Shutdown();

    // Held by a worker while its answer waits for its client to take some of it.
    class WaitingOnClient {
    public:
        explicit WaitingOnClient(DemoWorkerPool& pool);
        ~WaitingOnClient();
        WaitingOnClient(const WaitingOnClient&) = delete;
        WaitingOnClient& operator=(const WaitingOnClient&) = delete;

    private:
        DemoWorkerPool& pool_;
    };

private:
    void Work();
    // Starts a thread for each task that no idle thread will take, while fewer than
    // `size` threads are not waiting on clients. Under the lock.
    void StartThreads();
    // The threads that have ended, taken out of the list to be joined. Under the lock.
    std::vector<std::thread> TakeEnded();

    const std::size_t size_;
    const std::size_t most_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    std::vector<std::thread::id> ended_;
    std::size_t running_ = 0;  // threads started that have not ended
    std::size_t idle_ = 0;     // of them, waiting for a task
    std::size_t waiting_ = 0;  // of them, waiting on their clients
    bool stopping_ = false;
};

}  // namespace kvt
