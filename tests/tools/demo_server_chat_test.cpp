// The demo server's chat board: a post of the chat panel is added to the board the
// server serves, each field kept to one bounded line, the board kept to its newest
// messages, posts at once each added once, and nothing written outside the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/cp1255.h"
#include "platform/sys/date_time.h"
#include "platform/sys/http_client.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/sys/url_encode.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"
#include "tools/demo_server/site_pages.h"

namespace kvt {
namespace {

using test::TempFolder;

constexpr const char* kBoardPath = "user/ver4kvt/qv_chat.qop";
constexpr const char* kPostedAt = "2026-05-17 12:34:56";

// The board as a test writes it: Windows-1255 with CR LF.
std::string BoardBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += Utf8ToCp1255(line) + "\r\n";
    return bytes;
}

class DemoServerChat : public testing::Test {
protected:
    // A server over root, its clock at the test's time.
    void Start(const std::string& root) {
        server_ = std::make_unique<DemoServer>(root);
        server_->setClock([] { return EncodeDate(2026, 5, 17) + EncodeTime(12, 34, 56, 0); });
        ASSERT_GT(server_->Start(0), 0);
    }
    // The status and body of a GET of the path below the server's address.
    std::pair<long, std::string> Get(const std::string& path) {
        HttpClient client;
        HttpRequest request{server_->BaseUrl() + path};
        request.limits.deadlineMs = 60000;
        const HttpResult result = client.Download(request, downloads_.path());
        std::string body = result.file.empty() ? std::string() : ReadWholeFile(result.file).value_or("");
        if (!result.file.empty()) RemoveFile(result.file);
        if (!result.tempName.empty()) RemoveFile(result.tempName);
        return {result.status, body};
    }
    // A post as the chat panel sends it, each value percent-encoded.
    long Post(const std::string& nickname, const std::string& subject, const std::string& text,
              const std::string& action = "add") {
        return Get("velcarta_chat.shtml?what_to_do=" + action + "&index1=demo&index2=pw&nickname=" +
                   PercentEncodeQueryValue(nickname) + "&subject=" + subject +
                   "&thetext=" + PercentEncodeQueryValue(text))
            .first;
    }
    // The board the server serves, as UTF-8 lines.
    std::vector<std::string> Board() {
        const auto [status, body] = Get(kBoardPath);
        EXPECT_EQ(status, 200);
        std::vector<std::string> lines;
        for (const std::string& line : SplitLines(body)) lines.push_back(Cp1255ToUtf8(line));
        return lines;
    }

    TempFolder downloads_;
    std::unique_ptr<DemoServer> server_;
};

// A post is added at the end of the board the server serves, wherever that lies, dated
// by the server's clock; a folder without a board gets an open one.
TEST_F(DemoServerChat, APostIsAddedToTheBoardTheServerServes) {
    const std::vector<std::string> board = {"OPEN|OPEN|", "1|דנה|2026/05/17 10:05|בוקר טוב לכולם|0",
                                            "2|יוסי|2026/05/17 11:40|המדד עולה יפה היום|3"};
    const struct Case {
        const char* what;
        const char* file;  // where the board lies; "" none
        std::vector<std::string> before;
    } cases[] = {
        {"the prepared tree's board", kBoardPath, board},
        {"the data folder's board", "Database/Days/qv_chat.qop", board},
        {"no board yet", "", {"OPEN|OPEN|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        if (*c.file) root.write(c.file, BoardBytes(c.before));
        Start(root.path());
        EXPECT_EQ(Post("דני & בנו", "2", "שלום לכולם, 100% עליה!"), 200);
        std::vector<std::string> after = c.before;
        after.push_back(std::to_string(c.before.size()) + "|דני & בנו|" + kPostedAt + "|שלום לכולם, 100% עליה!|2");
        EXPECT_EQ(Board(), after);
        // The next post follows it.
        EXPECT_EQ(Post("Dana", "0", "and again"), 200);
        after.push_back(std::to_string(c.before.size() + 1) + "|Dana|" + kPostedAt + "|and again|0");
        EXPECT_EQ(Board(), after);
        server_.reset();
    }
}

// Each field of a post is kept to what a message holds, its separators and line ends
// made blanks, so that a post is one line of its own five fields; a post without a
// nickname or text, with a subject the board has not, or of another action, is
// refused and the board stays as it was.
TEST_F(DemoServerChat, APostIsOneBoundedLineOrNothing) {
    TempFolder root;
    root.write(kBoardPath, BoardBytes({"OPEN|OPEN|"}));
    Start(root.path());
    const std::string longText(3 * kDemoChatTextBytes, 'x');
    const std::string longName(3 * kDemoChatNicknameBytes, 'n');
    const struct Case {
        const char* what;
        std::string nickname, subject, text, action;
        long status;
        std::string line;  // the board's new last line; "" none
    } cases[] = {
        {"separators and line ends", "a|b", "5", "x\r\ny|z\tw", "add", 200, "|a b|" + std::string(kPostedAt) + "|x  y z w|5"},
        {"a text and nickname longer than a message holds", longName, "1", longText, "add", 200,
         "|" + longName.substr(0, kDemoChatNicknameBytes) + "|" + kPostedAt + "|" +
             longText.substr(0, kDemoChatTextBytes) + "|1"},
        {"a path in the fields", "../../x", "3", "/etc/passwd", "add", 200,
         "|../../x|" + std::string(kPostedAt) + "|/etc/passwd|3"},
        {"no text", "דני", "1", "", "add", 400, ""},
        {"a text of blanks", "דני", "1", "   ", "add", 400, ""},
        {"no nickname", "", "1", "שלום", "add", 400, ""},
        {"a subject the board has not", "דני", "6", "שלום", "add", 400, ""},
        {"a subject that is no number", "דני", "1x", "שלום", "add", 400, ""},
        {"another action", "דני", "1", "שלום", "delete", 400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = Board();
        EXPECT_EQ(Post(c.nickname, c.subject, c.text, c.action), c.status);
        const std::vector<std::string> after = Board();
        if (c.line.empty()) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(after.size(), before.size() + 1);
        if (after.size() != before.size() + 1) continue;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        EXPECT_EQ(after.back(), std::to_string(before.size()) + c.line);
    }
}

// A full board keeps its newest messages: a post takes the place of the oldest.
TEST_F(DemoServerChat, TheBoardKeepsItsNewestMessages) {
    TempFolder root;
    std::vector<std::string> board = {"OPEN|OPEN|"};
    for (std::size_t i = 1; i <= kDemoChatMessages; ++i)
        board.push_back(std::to_string(i) + "|סוחר|2026/05/17 10:05|הודעה " + std::to_string(i) + "|0");
    root.write(kBoardPath, BoardBytes(board));
    Start(root.path());
    ASSERT_EQ(Post("דני", "2", "החדשה"), 200);
    const std::vector<std::string> after = Board();
    ASSERT_EQ(after.size(), kDemoChatMessages + 1);
    EXPECT_EQ(after[0], "OPEN|OPEN|");
    EXPECT_EQ(after[1], board[2]);
    EXPECT_EQ(after.back(), std::to_string(kDemoChatMessages + 1) + "|דני|" + kPostedAt + "|החדשה|2");
}

// Posts that arrive at once on the server's workers are each added once.
TEST_F(DemoServerChat, PostsAtOnceAreEachAddedOnce) {
    TempFolder root;
    root.write(kBoardPath, BoardBytes({"OPEN|OPEN|"}));
    Start(root.path());
    constexpr int kThreads = 8, kPosts = 10;
    std::vector<std::thread> threads;
    std::vector<int> refused(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t, &refused] {
            for (int p = 0; p < kPosts; ++p)
                if (Post("t" + std::to_string(t), "0", "post " + std::to_string(t) + "." + std::to_string(p)) != 200)
                    ++refused[static_cast<std::size_t>(t)];
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(refused, std::vector<int>(kThreads, 0));
    const std::vector<std::string> after = Board();
    ASSERT_EQ(after.size(), static_cast<std::size_t>(kThreads * kPosts + 1));
    std::set<std::string> texts, numbers;
    for (std::size_t i = 1; i < after.size(); ++i) {
        numbers.insert(after[i].substr(0, after[i].find('|')));
        texts.insert(after[i].substr(after[i].find("|post ") + 1, after[i].rfind('|') - after[i].find("|post ") - 1));
    }
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(kThreads * kPosts));
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kThreads * kPosts));
}

// A folder whose "user" folder is a link that leads out of it gets no board: nothing
// is made or written behind the link.
TEST_F(DemoServerChat, NothingIsWrittenOutsideTheFolder) {
    TempFolder root, outside;
    ASSERT_EQ(::symlink(outside.path().c_str(), root.file("user").c_str()), 0);
    Start(root.path());
    EXPECT_EQ(Post("דני", "2", "שלום"), 500);
    EXPECT_TRUE(test::RawListing(outside.path()).empty());
}

// A board under the board's name that the server would not serve, a link that
// leads out of the folder (to a file or to nothing), is neither read nor replaced:
// the post is refused and the link stays as it was.
TEST_F(DemoServerChat, ABoardThatIsALinkLeadingOutIsNeitherReadNorReplaced) {
    const std::string secret = BoardBytes({"OPEN|OPEN|", "1|someone|2026/05/17 10:05|not the board's|0"});
    for (const bool toAFile : {true, false}) {
        SCOPED_TRACE(toAFile ? "a link to a file outside" : "a link to nothing");
        TempFolder root, outside;
        if (toAFile) outside.write("elsewhere", secret);
        ASSERT_TRUE(MakeFolders(root.file("user/ver4kvt")));
        ASSERT_EQ(::symlink(outside.file("elsewhere").c_str(), root.file(kBoardPath).c_str()), 0);
        Start(root.path());
        EXPECT_EQ(Post("דני", "2", "שלום"), 500);
        EXPECT_EQ(Get(kBoardPath).first, 404);
        char text[4096];
        const ssize_t n = ::readlink(root.file(kBoardPath).c_str(), text, sizeof text);
        EXPECT_EQ(n >= 0 ? std::string(text, static_cast<size_t>(n)) : std::string(), outside.file("elsewhere"));
        EXPECT_EQ(test::RawListing(root.file("user/ver4kvt")), std::vector<std::string>{"qv_chat.qop"});
        if (toAFile) {
            EXPECT_EQ(ReadWholeFile(outside.file("elsewhere")), secret);
        }
        server_.reset();
    }
}

// What a server killed while it wrote the board or a user's lists left beside them is
// removed when the next server starts; the temp file of a writer that runs stays.
TEST_F(DemoServerChat, AStartRemovesTheTempFilesAKilledServerLeft) {
    TempFolder root;
    const std::string board = BoardBytes({"OPEN|OPEN|"});
    root.write(kBoardPath, board);
    // (No process has that id: ids stay below 2^22.)
    const std::vector<std::string> stale = {"user/ver4kvt/qv_chat.qop.p999999999-a1b2c3.kvttmp",
                                            "Database/Days/qv_chat.qop.p999999999-d4e5f6.kvttmp",
                                            "DemoServer/Portfolios/demo.txt.p999999999-g7h8i9.kvttmp"};
    for (const std::string& name : stale) root.write(name, "cut short");
    const std::string running = "user/ver4kvt/qv_chat.qop.p" + std::to_string(::getpid()) + "-j1k2l3.kvttmp";
    root.write(running, "being written");
    Start(root.path());
    for (const std::string& name : stale) EXPECT_FALSE(PathExists(root.file(name))) << name;
    EXPECT_TRUE(PathExists(root.file(running)));
    EXPECT_EQ(ReadWholeFile(root.file(kBoardPath)), board);
}

}  // namespace
}  // namespace kvt
