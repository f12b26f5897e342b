#pragma once
// The demo data server: serves a workstation data folder in the data server's URL
// layout, on 127.0.0.1 only, so that the workstation works online without the
// maker's servers. Archives are zipped on the fly from the folder's files; a file
// that already lies at the URL's own path below the folder's "user/" or
// "databasez/" (a prepared tree) is served as it is. Anything else is a 404; nothing
// outside the folder is served, and a link only when the file it leads to lies in a
// place the server serves. A file the server has but cannot open for want of
// resources (descriptors, memory) is answered "503 Service Unavailable", never 404:
// a client takes a 404 for a file the server lacks. Slow clients do not hold up the
// others: the server's front door (front_door.h) takes each connection's one request
// by a deadline before a worker sees it, and answers go out from their files a piece
// at a time.
//
//   user/ver4kvt/<name>                  the file <name> from Database/Days/ or Database/
//   user/ver43zip/<name>.zip             <name> from Database/RtV/, Database/Days/,
//                                        Database/IndayV/ or Database/, zipped
//   (both also take the master tables and the server lists from the folder itself;
//    nothing else at its top, such as the log-on or the settings, is served)
//   databasez/group<g>/<8 digits>.kvt.zip  Database/Group<g>/<8 digits>.kvt, zipped
//   databasez/indayv/<date>.<number>.zip   Database/IndayV/<date>.<number>, zipped
//   databasez/blist/<date>_blist48.zip     the day's .t<k> .s<k> .ar<k> .ec .int .bd files,
//                                          from 08:00 of the day by the server's clock
//                                          (none before); a date past the newest set
//                                          gets that set under its own names; the files
//                                          of the clock's own day stamped the time they
//                                          are served (a data server remakes the day's
//                                          sets through the day), those of an earlier
//                                          day 23:00 of the close they come from
//   databasez/blist/<date>_inday.zip       the day's .sc0 to .sc4 files (the same rules)
//   databasez/blist/<name>.zip             Database/Blist/<name>, zipped
//   databasez/TsoaTable2017.kvt.zip        Database/TsoaTable2017.kvt, zipped
//   databasez/FundsFull.kvt.zip            Database/FundsFull.kvt, zipped
//
// A running DemoServer also answers as the data server does where a static folder
// cannot: "user/ver4kvt/pas.qop" carries the server's clock on its twelfth line, and
// "user/ver4kvt/server.txt" and "server2020.txt" name the server's own address. It
// records the paths it was asked for, and tests may set answers of their own
// (a status and body, or a body that trickles like a stalled server). The quote and
// news pages of the site are made from the query (demo_live_pages.h), and the
// archives below the folder's "Live/" (the trading day under way, the day's news)
// from the clock (demo_live_archives.h).
#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/date_time.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace kvt {

// A file an answer is sent from: opened when the answer is made, read a piece at a
// time as the client takes the answer, so that no answer holds its file in memory.
class DemoFile {
public:
    // The regular file at path (not followed when it is a link); nullptr when it
    // cannot be opened (errno tells why) or is no regular file.
    static std::shared_ptr<const DemoFile> Open(const std::string& path);
    ~DemoFile();
    DemoFile(const DemoFile&) = delete;
    DemoFile& operator=(const DemoFile&) = delete;

    // The size when the file was opened, which the answer announces.
    std::size_t size() const { return size_; }
    // Reads up to n bytes at offset into out; the count, short only at the file's end
    // or on an error.
    std::size_t Read(std::size_t offset, char* out, std::size_t n) const;

private:
    DemoFile(int fd, std::size_t size) : fd_(fd), size_(size) {}
    int fd_;
    std::size_t size_;
};

struct DemoReply {
    int status = 404;
    std::string body;
    std::string contentType = "text/plain";
    // Set: the answer is this file's content, and body is empty.
    std::shared_ptr<const DemoFile> file;

    // The whole answer, the file's content read at once: for a small answer the
    // server changes before it sends it.
    std::string content() const;
};

// A call failed for want of the process's or the system's resources (descriptors,
// memory, disk), not because what it looked for is not there: it may succeed a moment
// later.
bool ShortOfResources(int error);
// "503 Service Unavailable": the answer for a file the server could not read for want
// of resources.
DemoReply DemoUnavailable();
// The reply, unless it says that a file is missing or could not be made (404, 500)
// while the process cannot open a file now: then the file may well be there (a folder
// that could not be listed, a name whose letter case could not be looked up), and the
// client is told to come again (503) rather than that the server lacks it.
DemoReply UnlessShortOfResources(DemoReply reply);

// The answer for one URL path (without the leading "/") from the data folder root at
// the server's clock (0: Now()), which tells whose day's event set is out. A file of
// the folder comes as its file; an archive is written into a temp file in tempFolder
// (empty: the system's), removed at once and read through its descriptor, and comes
// as that.
DemoReply AnswerDemoRequest(const std::string& root, const std::string& urlPath, TDateTime clock = 0,
                            const std::string& tempFolder = {});

// The file the server answers "user/ver4kvt/<name>" with: its real path inside root
// (the prepared tree's file first, as served); "" when the server has none.
std::string DemoPlainFile(const std::string& root, const std::string& name);

// A file or folder below the served folder root: the two joined as paths, so that a
// root given with or without its trailing "/" names the same places.
std::string DemoPath(const std::string& root, const std::string& relative);

// The real path of a folder (links resolved); "" when it does not exist.
std::string RealFolderPath(const std::string& folder);

// The one rule of every file the server gives: the real path of path when that is a
// regular file (not a folder, a FIFO, a device) lying inside the folder whose real
// path is realFolder; "" otherwise, a link that leads out of the folder included.
std::string RealFileInside(const std::string& realFolder, const std::string& path);

// The same rule for a folder the server writes in: the real path of path when that
// is realFolder itself or a folder inside it; "" otherwise (missing, or a link that
// leads out).
std::string RealFolderInside(const std::string& realFolder, const std::string& path);

// The port of kDefaultServerBaseUrl.
int DefaultDemoServerPort();

// The text with its twelfth line (CR LF lines; missing lines are added empty) set to
// the time as a TDateTime number, as the data server dates its ticker file.
std::string StampServerTime(const std::string& text, TDateTime now);

// An answer set in place of the folder's.
struct DemoOverride {
    int status = 200;
    std::string body;
    // Sends the body a byte every 100 ms (a stalled server); ends early only when
    // the client goes away or the server stops.
    bool trickle = false;
};

// The workers that answer requests, one request each at a time. A worker whose answer
// waits for its client to take it gives up its place meanwhile (worker_pool.h).
inline constexpr std::size_t kDemoServerWorkers = 64;
// A connection carries one request, which must have arrived whole this many seconds
// after the server took the connection, or the connection is closed. Until then the
// request waits at the front door, not at a worker: a client that sends slowly holds
// no worker, and the server no longer than this.
inline constexpr int kDemoRequestSeconds = 3;
// An answer that the client's socket takes nothing of for this many seconds ends its
// connection (reset, so that the client cannot take it for whole). A client that
// reads slowly through a small receive buffer takes nothing for seconds at a time
// while its kernel waits to open its window again (the sender's window probes back
// off): 6 s for a 16 KB buffer read at 4 KB/s.
inline constexpr int kDemoStallSeconds = 30;

// The server's limits on its clients (the constants above unless a test or a run
// asks for others).
struct DemoServerLimits {
    std::chrono::milliseconds request{kDemoRequestSeconds * 1000};
    std::chrono::milliseconds stall{kDemoStallSeconds * 1000};
};
// Answers are read from their files and sent in pieces of at most this many bytes.
inline constexpr std::size_t kDemoAnswerPieceBytes = 64 * 1024;

class DemoFrontDoor;
class DemoWorkerPool;
struct DemoHeldBytes;

class DemoServer {
public:
    explicit DemoServer(std::string root, std::size_t workers = kDemoServerWorkers, DemoServerLimits limits = {});
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and serves on threads of its own.
    // The port bound, or -1 when it could not bind. First it removes what servers
    // killed before left in the temp folder (their folders, with their sockets and
    // the archives they were zipping).
    int Start(int port);
    // Closes every connection and ends the workers (from any thread but a worker's).
    void Stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/".
    std::string BaseUrl() const;
    // Requests answered so far.
    long requests() const { return requests_.load(); }
    void setVerbose(bool verbose) { verbose_ = verbose; }
    // The most bytes of answers the server has held in memory at once so far: the
    // answers made in memory while they are sent, and the piece of each file answer
    // on its way.
    std::size_t answerBytesHeldAtMost() const;

    // The URL paths asked for so far (without the leading "/"), in order.
    std::vector<std::string> requestLog() const;
    // The URL paths answered with another status than 200 so far, in order.
    std::vector<std::string> failedRequests() const;
    void clearRequestLog();
    // Answers the URL path (without the leading "/") with reply from now on.
    void setOverride(const std::string& urlPath, DemoOverride reply);
    void clearOverrides();
    // The clock of "pas.qop" (an empty function: Now()).
    void setClock(ClockFunction clock);

private:
    void Route();
    // The server's answer to one path: an override, a live file, or the folder's.
    bool Override(const std::string& path, DemoOverride& out) const;
    DemoReply Answer(const std::string& path) const;
    // The pages made from the query (the quote and the news), else Answer.
    DemoReply LivePage(const std::string& path, const httplib::Request& req) const;
    TDateTime ServerNow() const;

    // Hands the reply to the worker's response, to be sent a piece at a time.
    void Send(DemoReply reply, httplib::Response& res) const;

    std::string root_;
    std::size_t workers_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<DemoFrontDoor> door_;
    std::unique_ptr<DemoWorkerPool> pool_;
    std::shared_ptr<DemoHeldBytes> held_;
    DemoServerLimits limits_;
    // The server's own folder in the temp folder (the workers' socket, the archives
    // being zipped), locked while the server lives.
    std::string ownFolder_;
    int ownFolderLock_ = -1;
    std::thread thread_;
    int port_ = -1;
    std::atomic<long> requests_{0};
    bool verbose_ = false;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requestLog_;
    std::vector<std::string> failedLog_;
    std::map<std::string, DemoOverride> overrides_;
    ClockFunction clock_;
};

}  // namespace kvt
