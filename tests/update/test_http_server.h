#pragma once
// A small HTTP server for download tests: cpp-httplib on 127.0.0.1, any free
// port, started and stopped with the test.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/sys/zip_write.h"

namespace kvt::test {

class TestHttpServer {
public:
    // Every path is answered by its last component, whatever folders come before
    // it, so that each window's URL layout reaches the same answers.
    TestHttpServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests_;
            remember(req);
            const std::string name = req.path.substr(req.path.rfind('/') + 1);
            waitWhileHeld(name);
            if (auto body = served(name)) {
                res.set_content(*body, "application/octet-stream");
            } else if (name == "ok.txt") {
                res.set_content("hello", "text/plain");
            } else if (name == "other.txt") {
                res.set_content("other body", "text/plain");
            } else if (name == "empty") {
                res.set_content("", "text/plain");
            } else if (name == "redirect") {
                res.set_redirect("/ok.txt");
            } else if (name == "away") {
                // Sent on to wherever the query says.
                res.set_redirect(req.get_param_value("to"));
            } else if (name == "big") {
                res.set_content(std::string(kBigBodyBytes, 'b'), "application/octet-stream");
            } else if (name == "bigchunked") {
                // The same body without a length announced first.
                res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                    const std::string part(kBigBodyBytes / 5, 'b');
                    for (int i = 0; i < 5; ++i)
                        if (!sink.write(part.data(), part.size())) return false;
                    sink.done();
                    return true;
                });
            } else if (name == "unavailable") {
                // A server that has the file but cannot give it now.
                res.status = 503;
                res.set_content("Service Unavailable", "text/plain");
            } else if (name == "agent" || name == "q") {
                res.set_content("reply", "text/plain");
            } else if (name == "notzip.zip") {
                res.set_content("<html>this is no archive</html>", "text/html");
            } else if (name == "pack.zip") {
                auto zip = BuildZip({{"Packed.kvt", "packed bytes", 0, false}});
                res.set_content(zip.ok() ? *zip : std::string(), "application/zip");
            } else if (name == "slow" || name.ends_with(".kvt.zip")) {
                // A body (history archives among them) that trickles for a minute:
                // only a cancel ends it early.
                res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                    for (std::size_t i = 0; i < kSlowBodyBytes && !stopping_; ++i) {
                        if (!sink.write("x", 1)) return false;
                        ++slowBytesSent_;
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    }
                    sink.done();
                    return true;
                });
            } else {
                res.status = 404;
                res.set_content("<html>Error 404</html>", "text/html");
            }
        });
        server_.Post("/post", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.set_content("posted:" + req.body, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~TestHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        heldChanged_.notify_all();
        server_.stop();
        thread_.join();
    }

    // The size of the "big" and "bigchunked" answers.
    static constexpr size_t kBigBodyBytes = 5000;
    // The body of "slow": a byte every tenth of a second, for a minute.
    static constexpr size_t kSlowBodyBytes = 600;
    // The bytes of slow bodies sent so far, and set back to none.
    std::size_t slowBytesSent() const { return slowBytesSent_.load(); }
    void forgetSlowBytes() { slowBytesSent_ = 0; }

    // From now on a path ending in name is answered with the body.
    void serve(const std::string& name, std::string body) {
        std::lock_guard lock(mutex_);
        bodies_[name] = std::move(body);
    }

    // From now on a request for a path ending in name gets no answer until
    // release() (or the server stops); then the answer serve() gave.
    void hold(const std::string& name) {
        std::lock_guard lock(mutex_);
        heldNames_.insert(name);
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            heldNames_.clear();
        }
        heldChanged_.notify_all();
    }
    // Lets the requests for a path ending in name have their answer; others stay held.
    void release(const std::string& name) {
        {
            std::lock_guard lock(mutex_);
            heldNames_.erase(name);
        }
        heldChanged_.notify_all();
    }
    // The requests waiting for release() now.
    int waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string url(const std::string& path) const { return base() + path; }

    struct Seen {
        bool hasAgent = false;
        std::string agent;
        std::string body;
        std::string target;
    };
    Seen last() {
        std::lock_guard lock(mutex_);
        return last_;
    }

    long requests() const { return requests_.load(); }

private:
    std::optional<std::string> served(const std::string& name) {
        std::lock_guard lock(mutex_);
        const auto it = bodies_.find(name);
        if (it == bodies_.end()) return std::nullopt;
        return it->second;
    }

    void waitWhileHeld(const std::string& name) {
        std::unique_lock lock(mutex_);
        if (!heldNames_.contains(name)) return;
        ++waiting_;
        heldChanged_.wait(lock, [&] { return stopping_ || !heldNames_.contains(name); });
        --waiting_;
    }

    void remember(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        last_.hasAgent = req.has_header("User-Agent");
        last_.agent = req.get_header_value("User-Agent");
        last_.body = req.body;
        last_.target = req.target;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<long> requests_{0};
    std::atomic<std::size_t> slowBytesSent_{0};
    std::mutex mutex_;
    std::condition_variable heldChanged_;
    std::set<std::string> heldNames_;
    int waiting_ = 0;
    Seen last_;
    std::map<std::string, std::string> bodies_;
};

}  // namespace kvt::test
