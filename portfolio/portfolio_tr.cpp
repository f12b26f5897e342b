#include "portfolio/portfolio_tr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <mutex>
#include <thread>

#include "database/logs.h"
#include "platform/ui/synchronize.h"
#include "portfolio/portfolio_form.h"

namespace kvt {
namespace {

// The runs' threads: joined once they have ended (at the next start or wait); a
// thread still running when the program ends ends with it.
struct Runs {
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex mutex;
    std::vector<Running> threads;
    std::atomic<std::uint64_t> nextId{0};

    ~Runs() {
        for (auto& r : threads)
            if (r.thread.joinable()) r.thread.detach();
    }

    static Runs& get() {
        static Runs runs;
        return runs;
    }

    void reap() {
        std::vector<Running> ended;
        {
            std::lock_guard lock(mutex);
            for (auto it = threads.begin(); it != threads.end();) {
                if (it->finished->load()) {
                    ended.push_back(std::move(*it));
                    it = threads.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& r : ended)
            if (r.thread.joinable()) r.thread.join();
    }

    bool idle() {
        std::lock_guard lock(mutex);
        for (const auto& r : threads)
            if (!r.finished->load()) return false;
        return true;
    }
};

template <class Fn>
void Guard(Fn&& fn) {
    // A failing job ends silently; the finishing routine still runs.
    try {
        fn();
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Portfolio job failed: ") + e.what());
    } catch (...) {
        WriteUpdateLog("Portfolio job failed");
    }
}

}  // namespace

const char* PortfolioJobName(PortfolioJobKind kind) {
    switch (kind) {
        case PortfolioJobKind::SendToSite: return "SEND_TO_SITE";
        case PortfolioJobKind::LoadFromSite: return "LOAD_FROM_SITE";
        default: return "SHOW_PORTFOLIO";
    }
}

std::uint64_t PortfolioTr::Start(TPortfolioForm* form, PortfolioJob job) {
    Runs& runs = Runs::get();
    runs.reap();
    job.Id = ++runs.nextId;
    const std::uint64_t id = job.Id;
    PortfolioBusy.Set(id);
    auto worker = std::make_shared<PortfolioTr>(form, std::move(job));
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(runs.mutex);
    runs.threads.push_back({std::thread([worker, finished] {
                                worker->Execute();
                                *finished = true;
                            }),
                            finished});
    return id;
}

bool PortfolioTr::WaitIdle(int timeoutMs) {
    Runs& runs = Runs::get();
    QElapsedTimer clock;
    clock.start();
    while (!runs.idle()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    runs.reap();
    return true;
}

PortfolioTr::PortfolioTr(TPortfolioForm* form, PortfolioJob job) : form_(form), job_(std::move(job)) {}

void PortfolioTr::Execute() {
    switch (job_.Kind) {
        case PortfolioJobKind::SendToSite: Guard([this] { SendPortfolios(); }); break;
        case PortfolioJobKind::LoadFromSite: Guard([this] { LoadPortfoliosFromSite(); }); break;
        case PortfolioJobKind::ShowPortfolio: Guard([this] { LoadRows(); }); break;
    }
    // The finishing routine: the window's when it is still open; else only the run's
    // own flags are cleared.
    Synchronize([this] {
        if (form_) {
            form_->PortfolioThreadDone(job_);
            return;
        }
        PortfolioBusy.ClearIfHeldBy(job_.Id);
        LoadInProgress.ClearIfHeldBy(job_.Id);
    });
}

void PortfolioTr::HandRows(std::vector<PortfolioRow>& rows) {
    if (rows.empty()) return;
    Synchronize([this, &rows] {
        if (form_) form_->FillRows(job_.Id, std::move(rows));
    });
    rows.clear();
}

void PortfolioTr::LoadRows() {
    LoadInProgress.Set(job_.Id);
    std::vector<PortfolioRow> batch;
    batch.reserve(kRowsPerHandOff);
    PortfolioLoad load = LoadPortfolioList(job_.Load, [&](PortfolioRow&& row) {
        batch.push_back(std::move(row));
        ++rowsHanded_;
        if (batch.size() >= kRowsPerHandOff) HandRows(batch);
    });
    // A list file that vanished since the count gives no rows and no hand-off.
    if (!load.FileFound) return;
    HandRows(batch);
    Synchronize([this, &load] {
        if (form_) form_->ShowRows(job_.Id, std::move(load.Records));
    });
}

// Sends the lists the job names to the site, one after the other (the site
// synchronisation fills this in).
void PortfolioTr::SendPortfolios() {}

// Loads the user's lists from the site and then the shown list (the site
// synchronisation fills this in).
void PortfolioTr::LoadPortfoliosFromSite() {}

}  // namespace kvt
