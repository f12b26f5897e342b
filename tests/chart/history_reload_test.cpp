// Downloading a history file again: a zip served over HTTP by a local server
// replaces the file only when it holds the one expected entry, whole records long.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "chart/history_reload.h"
#include "database/master_table.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_extract.h"
#include "platform/sys/zip_write.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// Serves one archive under any name.
class ArchiveServer {
public:
    // The port is bound before the thread starts, so Fetch() can read port_ without waiting for
    // it, and the constructor returns only once the server runs or about five seconds have passed.
    ArchiveServer() {
        // The handler reads the archive member when a request arrives, not when it is registered,
        // so a test can swap the served bytes between downloads.
        server_.Get(R"(/(.*))", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(archive, "application/zip");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ArchiveServer() {
        // The order matters: stop() makes listen_after_bind() return, and without it join() would
        // wait forever.
        server_.stop();
        thread_.join();
    }

    // The download the main window hands the chart: fetch, then unpack flat.
    ZippedServerFetch Fetch() {
        // The returned function captures this, so it must not be called after the server is
        // destroyed. The cancel flag is ignored.
        return [this](const std::string& serverName, const std::string& folder, const std::atomic<bool>*) {
            FetchedArchive out;
            httplib::Client client("127.0.0.1", port_);
            const auto answer = client.Get("/" + serverName);
            if (!answer || answer->status != 200) return out;
            const std::string zip = JoinPath(folder, "download.zip");
            // The zip sits in the same folder it is unpacked into, so every path from here on has
            // to remove it or it would count as leftover.
            if (!WriteFileAtomic(zip, answer->body).ok()) return out;
            UnzipOptions options;
            options.onEntry = [&out](const std::string& entry) { out.Landed.push_back(entry); };
            const auto report = ExtractZip(zip, folder, options);
            // Removed before the report is looked at, so a failed extraction leaves no zip either.
            RemoveFile(zip);
            if (!report) return out;
            out.End = FetchEnd::Arrived;
            // Refused entries never land.
            out.Refused = report->refused;
            // onEntry may have named an entry that was then refused, so the two lists are
            // reconciled here.
            std::erase_if(out.Landed, [&](const std::string& e) {
                return std::find(out.Refused.begin(), out.Refused.end(), e) != out.Refused.end();
            });
            return out;
        };
    }

    std::string archive;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

TEST(HistoryReload, ReplacesOnlyWithTheExpectedWholeFile) {
    SecurityRecord share{};
    share.Number = 1234;
    share.Group = 2;
    // Old and new contents differ in both letter and length, so a partly overwritten file would
    // match neither. The 74 byte case below is one byte short of the accepted 75.
    const std::string oldBytes(50, 'o');
    const std::string goodBytes(75, 'n');

    ArchiveServer server;
    struct Case {
        const char* name;
        std::vector<ZipInput> entries;
        ReloadOutcome outcome;
    };
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    const std::string target = GetHistoryFileName(share);
    // The accepted entry name is the base name of the target, derived here so the test follows the
    // naming rule of GetHistoryFileName.
    const std::string entry = BaseName(target);
    const Case cases[] = {
        {"a good zip", {{entry, goodBytes}}, ReloadOutcome::Replaced},
        {"a truncated file", {{entry, std::string(74, 'n')}}, ReloadOutcome::NotFound},
        {"an empty file", {{entry, ""}}, ReloadOutcome::NotFound},
        {"two entries", {{entry, goodBytes}, {"other.kvt", goodBytes}}, ReloadOutcome::NotFound},
        {"a climbing entry", {{"../x", goodBytes}}, ReloadOutcome::NotFound},
        {"another name", {{"00009999.kvt", goodBytes}}, ReloadOutcome::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFolders(GetGroupFolder(share));
        // The old bytes are written again for each case, because the good zip replaces them.
        ASSERT_TRUE(WriteFileAtomic(target, oldBytes).ok());
        server.archive = BuildZip(c.entries).value();
        const ReloadResult result = ReloadHistoryFile(share, server.Fetch());
        EXPECT_EQ(result.Outcome, c.outcome) << result.Detail;
        // Every outcome but Replaced must leave the old 50 bytes untouched.
        EXPECT_EQ(ReadWholeFile(target).value_or(""), c.outcome == ReloadOutcome::Replaced ? goodBytes : oldBytes);
        // Nothing is left behind beside the history file and nothing outside it.
        EXPECT_EQ(test::RawListing(folder.path() + "Database/"), std::vector<std::string>{"Group2"});
        // "../x" climbs one level, so where it would land depends on the folder it is unpacked in;
        // both likely levels are checked.
        EXPECT_FALSE(FileExists(folder.path() + "x"));
        EXPECT_FALSE(FileExists(folder.path() + "Database/x"));
    }

    // An intraday chart has no history file on the server.
    SecurityRecord intraday = share;
    // Only the group differs from the share above, so the group alone decides the result.
    // NotReloadable is distinct from the NotFound that a rejected archive gives.
    intraday.Group = 7;
    EXPECT_EQ(ReloadHistoryFile(intraday, server.Fetch()).Outcome, ReloadOutcome::NotReloadable);
}

}  // namespace
}  // namespace kvt
