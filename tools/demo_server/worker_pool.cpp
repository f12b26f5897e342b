#include "tools/demo_server/worker_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace kvt {

DemoWorkerPool::DemoWorkerPool(std::size_t size, std::size_t most) : size_(std::max<std::size_t>(size, 1)), most_(most) {}

DemoWorkerPool::~DemoWorkerPool() { Shutdown(); }

void DemoWorkerPool::Enqueue(std::function<void()> task) {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        wake_.notify_one();
        StartThreads();
        ended = TakeEnded();
    }
    for (std::thread& thread : ended) thread.join();
}

void DemoWorkerPool::Shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        threads = std::move(threads_);
        threads_.clear();
        ended_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads) thread.join();
    // Tasks no thread was left to take (none could be started) run here, so that each
    // connection is answered or closed.
    std::deque<std::function<void()>> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(tasks_);
    }
    for (auto& task : left) task();
}

DemoWorkerPool::WaitingOnClient::WaitingOnClient(DemoWorkerPool& pool) : pool_(pool) {
    std::lock_guard lock(pool_.mutex_);
    ++pool_.waiting_;
    pool_.StartThreads();
}

DemoWorkerPool::WaitingOnClient::~WaitingOnClient() {
    std::lock_guard lock(pool_.mutex_);
    --pool_.waiting_;
    // A thread too many, idle, ends.
    if (pool_.running_ - pool_.waiting_ > pool_.size_ && pool_.idle_ > 0) pool_.wake_.notify_one();
}

void DemoWorkerPool::StartThreads() {
    while (!stopping_ && tasks_.size() > idle_ && running_ - waiting_ < size_ && running_ < size_ + most_) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // No thread to be had now: the task waits for a worker that is.
            return;
        }
        ++running_;
        ++idle_;
    }
}

std::vector<std::thread> DemoWorkerPool::TakeEnded() {
    std::vector<std::thread> ended;
    for (const std::thread::id id : ended_) {
        const auto it = std::find_if(threads_.begin(), threads_.end(), [id](const std::thread& t) { return t.get_id() == id; });
        if (it == threads_.end()) continue;
        ended.push_back(std::move(*it));
        threads_.erase(it);
    }
    ended_.clear();
    return ended;
}

void DemoWorkerPool::Work() {
    std::unique_lock lock(mutex_);
    // Counted idle from its start.
    for (;;) {
        while (tasks_.empty()) {
            // The tasks given before a stop are all run first; a thread beyond the
            // pool's size is not kept for tasks to come.
            if (stopping_ || running_ - waiting_ > size_) {
                --idle_;
                --running_;
                if (!stopping_) ended_.push_back(std::this_thread::get_id());
                return;
            }
            wake_.wait(lock);
        }
        --idle_;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        ++idle_;
    }
}

}  // namespace kvt
