// Readers of files the data update and the site bring down: a good file followed by
// megabytes of line ends and more lines reads as the good file alone, since each
// reader stops at the lines it needs or skips empty ones; the chat board, whose every
// line is a message, stops at its bound.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/event_lookups.h"
#include "database/globals.h"
#include "database/initialize.h"
#include "main/chat_board.h"
#include "main/opening_message.h"
#include "main/ticker_bar.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/text_file.h"
#include "tests/support/temp_folder.h"
#include "update/server_date.h"
#include "update/update_state.h"

namespace kvt {
namespace {

const std::string kTail = std::string(3 << 20, '\n') + "9|9|9|9|9\r\n" + std::string(1 << 20, '\n');

std::vector<std::string> TickerLines() {
    std::vector<std::string> lines;
    for (int n = 1; n <= kTickerLines; ++n) lines.push_back(std::to_string(n * 100) + ".5|" + std::to_string(n) + ".1");
    return lines;
}

std::vector<std::string> DateLines() {
    std::vector<std::string> lines(11, "x");
    lines.push_back(FormatNumber("%.6f", Now()));
    lines.push_back("FC-1");
    return lines;
}

struct ReaderCase {
    const char* what;
    const char* file;
    std::vector<std::string> lines;
    // What the reader makes of the file, as a text to compare.
    std::function<std::string()> read;
};

TEST(DownloadedFiles, TrailingLineEndsAndLinesChangeNoReadersResult) {
    const TDateTime clock = CurrentDateTime.load();
    const ReaderCase cases[] = {
        {"ticker", kTickerFile, TickerLines(),
         [] {
             const TickerFileRead read = ParseTickerFile(DataFolder + kTickerFile);
             std::string text = read.BadFile ? "bad" : "";
             if (read.Values)
                 for (const TickerValue& v : *read.Values) text += FormatNumber("%g/", v.Value) + FormatNumber("%g ", v.Change);
             return text;
         }},
        {"opening message", kOpeningMessageFile, {"שלום", "https://e/1", "hint", "https://e/2"},
         [] {
             const OpeningMessage m = ReadOpeningMessage();
             return m.text + "|" + m.url + "|" + m.hint + "|" + m.socialUrl;
         }},
        {"server address", "Server.ini", {"https://data.example/"},
         [] { return ReadServerAddressFile("Server.ini").value_or("none"); }},
        {"log-on date", "Database/Days/Tempdate.qop", DateLines(),
         [] {
             FieldCode.set("");
             const bool taken = ReadServerDate(
                 [](const std::string&, const std::string&, bool, const std::string&, const std::string&) { return true; });
             return std::string(taken ? "taken " : "kept ") + FieldCode.get();
         }},
        {"event list", kEventListFile, {"code,description", "7,שבעה", "8,שמונה"},
         [] { return GetEventName(7) + "|" + GetEventName(8); }},
        {"arbitrage partners", kArbitragePairsFile, {"629014,11111500,1"},
         [] { return std::to_string(FindArbitragePartner(629014)) + "|" + std::to_string(FindArbitragePartner(11111500)); }},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        test::DataFolderScope scope(folder.path());
        folder.write(c.file, "");  // its folders
        ASSERT_TRUE(WriteTextLines(folder.file(c.file), c.lines).ok());
        const std::string good = c.read();
        EXPECT_FALSE(good.empty());
        EXPECT_NE(good.find_first_not_of("0./ |"), std::string::npos) << good;  // something was read
        folder.write(c.file, folder.read(c.file) + kTail);
        EXPECT_EQ(c.read(), good);
    }
    FieldCode.set("");
    CurrentDateTime = clock;
}

// A line of megabytes among a file's lines is read as its first bytes up to the
// reader's limit: the lines after it are read as ever, and nothing of it is kept
// beyond the limit.
TEST(DownloadedFiles, ALineOfMegabytesIsCutAndTheLinesAfterItRead) {
    const std::string huge(3 << 20, '7');
    const ReaderCase cases[] = {
        {"event list", kEventListFile, {"code,description", huge, "30,שלושים"},
         [] { return GetEventName(30); }},
        {"arbitrage partners", kArbitragePairsFile, {huge, "629014,11111500,1"},
         [] { return std::to_string(FindArbitragePartner(629014)); }},
        {"chat board", kChatBoardFile, {"OPEN|OPEN|", huge, "x|n2|2026-05-17 09:41:00|t|0"},
         [] {
             const auto board = ReadChatBoard(DataFolder + kChatBoardFile);
             if (!board || board->messages.size() != 2) return std::string("none");
             return std::to_string(board->messages[0].nickname.size()) + " " + board->messages[1].nickname;
         }},
    };
    const std::string expected[] = {"שלושים", "11111500", std::to_string(kChatNicknameCharacters) + " n2"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ReaderCase& c = cases[i];
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        test::DataFolderScope scope(folder.path());
        folder.write(c.file, "");  // its folders
        ASSERT_TRUE(WriteTextLines(folder.file(c.file), c.lines).ok());
        EXPECT_EQ(c.read(), expected[i]);
    }
}

TEST(DownloadedFiles, ChatBoardKeepsItsFirstMessages) {
    test::TempFolder folder;
    std::string bytes = "OPEN|OPEN|\r\n";
    for (std::size_t i = 1; i <= kChatBoardMessageLimit + 50; ++i)
        bytes += "x|n" + std::to_string(i) + "|2026-05-17 09:41:00|t|0\r\n";
    folder.write("board.qop", bytes);
    const auto board = ReadChatBoard(folder.file("board.qop"));
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->open);
    ASSERT_EQ(board->messages.size(), kChatBoardMessageLimit);
    EXPECT_EQ(board->messages.back().nickname, "n" + std::to_string(kChatBoardMessageLimit));
    // A board of only its header still reads one empty message.
    folder.write("board.qop", "OPEN|OPEN|\r\n");
    EXPECT_EQ(ReadChatBoard(folder.file("board.qop"))->messages.size(), 1u);
    EXPECT_FALSE(ReadChatBoard(folder.file("missing.qop")));
}

}  // namespace
}  // namespace kvt
