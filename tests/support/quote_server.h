#pragma once
// A quote server for the real-time quote tests: cpp-httplib on 127.0.0.1, any free
// port. Each security's quote request (its transformed number in "the_id") is
// answered with the reply line the test gives that security; the answer of a
// security the test holds waits until the test lets it go, so that a test can ask
// for another security while the first one's reply is on its way.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "database/quote_id.h"

namespace kvt::test {

class QuoteServer {
public:
    // The requests carry the numbers as the account's field code transforms them.
    explicit QuoteServer(std::string fieldCode) : fieldCode_(std::move(fieldCode)) {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            const auto it = numbers_.find(req.get_param_value("the_id"));
            if (it == numbers_.end()) {
                res.status = 404;
                return;
            }
            const std::int32_t number = it->second;
            ++asked_[number];
            ++waiting_[number];
            changed_.notify_all();
            changed_.wait(lock, [&] { return stopping_ || !held_.contains(number); });
            --waiting_[number];
            res.set_content(lines_[number] + "\r\n", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~QuoteServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        server_.stop();
        thread_.join();
    }
    QuoteServer(const QuoteServer&) = delete;
    QuoteServer& operator=(const QuoteServer&) = delete;

    // The site's base address to ask.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // From now on the security's quote is answered with the line.
    void serve(std::int32_t number, const std::string& line) {
        std::lock_guard lock(mutex_);
        numbers_[std::to_string(QuoteRequestId(number, fieldCode_))] = number;
        lines_[number] = line;
    }
    // The security's answers wait from now on until release().
    void hold(std::int32_t number) {
        std::lock_guard lock(mutex_);
        held_.insert(number);
    }
    void release(std::int32_t number) {
        {
            std::lock_guard lock(mutex_);
            held_.erase(number);
        }
        changed_.notify_all();
    }
    // The security's quote requests that have arrived so far, and those that wait now.
    int asked(std::int32_t number) {
        std::lock_guard lock(mutex_);
        return asked_[number];
    }
    int waiting(std::int32_t number) {
        std::lock_guard lock(mutex_);
        return waiting_[number];
    }

private:
    const std::string fieldCode_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, std::int32_t> numbers_;  // "the_id" -> number
    std::map<std::int32_t, std::string> lines_;
    std::set<std::int32_t> held_;
    std::map<std::int32_t, int> asked_;
    std::map<std::int32_t, int> waiting_;
};

}  // namespace kvt::test
