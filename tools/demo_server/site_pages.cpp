#include "tools/demo_server/site_pages.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>

#include "database/platform_ini.h"
#include "database/quote_id.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/temp_files.h"
#include "platform/sys/text_file.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_server_files.h"

namespace kvt {
namespace {

std::mutex& StoreMutex() {
    static std::mutex m;
    return m;
}

std::string Value(const DemoQuery& query, const std::string& key) {
    const auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

// The settings the server shares with the workstation: the folder's own
// "Platform.ini" over the built-in defaults.
PlatformSettings ServerSettings(const std::string& root) {
    const auto lines = ReadTextLines(DemoPath(root, "Platform.ini"));
    return lines ? ParsePlatformIni(*lines) : DefaultPlatformSettings();
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : std::string();
}

// yyyymmdd -> yyyy-mm-dd; anything else -> "".
std::string Dashed(const std::string& ymd) {
    if (ymd.size() != 8) return {};
    for (const char c : ymd)
        if (c < '0' || c > '9') return {};
    return ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2);
}

// Field 2 of a stored line.
std::string LineName(const std::string& line) {
    const std::size_t a = line.find('|');
    if (a == std::string::npos) return {};
    const std::size_t b = line.find('|', a + 1);
    return line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

DemoReply Text(int status, std::string body) { return DemoReply{status, std::move(body), "text/plain"}; }

// A query value as a field of a board line: cut to its bytes, the field separator and
// control characters (line ends among them) made blanks, so that a post is one line
// of its own fields.
std::string BoardField(std::string value, std::size_t bytes) {
    if (value.size() > bytes) value.resize(bytes);
    for (char& c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '|' || u < 0x20 || u == 0x7F) c = ' ';
    }
    return value;
}

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The number in a board line's first field; 0 when it holds none.
std::int64_t MessageNumber(std::string_view line) {
    line = line.substr(0, line.find('|'));
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), n);
    return error == std::errc() && end == line.data() + line.size() && n > 0 ? n : 0;
}

constexpr const char* kChatBoardName = "qv_chat.qop";
constexpr const char* kPortfoliosFolder = "DemoServer/Portfolios";

// The board's file below root: the one the server serves, else a new one in the
// prepared tree, each of whose folders must really lie inside root (a link that leads
// out gets nothing made or written behind it). "" when none can be had, and when the
// prepared tree holds something under the board's name that the server would not
// serve (a link leading out of root, a folder): the server neither reads it nor lays
// a board over it.
std::string ChatBoardFile(const std::string& root) {
    if (std::string served = DemoPlainFile(root, kChatBoardName); !served.empty()) return served;
    const std::string realRoot = RealFolderPath(root);
    std::string real;
    for (const char* folder : {"user", "user/ver4kvt"}) {
        const std::string path = DemoPath(root, folder);
        if (!MakeFolders(path)) return {};
        real = RealFolderInside(realRoot, path);
        if (real.empty() || real == realRoot) return {};
    }
    const std::string board = real + "/" + kChatBoardName;
    return PathExists(board) ? std::string() : board;
}

}  // namespace

void RemoveStaleSiteTemps(const std::string& root) {
    const std::string realRoot = RealFolderPath(root);
    // Wherever a board may lie (the folders the server serves it from) and the users' lists.
    for (const char* folder : {"user/ver4kvt", "Database/Days", "Database", "", kPortfoliosFolder})
        if (const std::string real = RealFolderInside(realRoot, DemoPath(root, folder)); !real.empty())
            RemoveStaleTemps(real, false);
}

DemoReply AnswerPortfolioPage(const std::string& root, const DemoQuery& query) {
    if (Value(query, "themadad") != ServerSettings(root).SiteToken) return Text(403, "Error: not allowed");
    const std::string user = SafeFileName(Cp1255ToUtf8(Value(query, "username")));
    if (user.empty()) return Text(400, "Error: no user");
    const std::string folder = DemoPath(root, kPortfoliosFolder);
    const std::string file = DemoPath(folder, user + ".txt");
    const std::string action = Value(query, "actiontodo");
    std::lock_guard lock(StoreMutex());
    std::vector<std::string> lines = SplitLines(ReadBytes(file));
    if (action == "S") {
        std::string body;
        for (const std::string& line : lines) body += line + "\r\n";
        return Text(200, body);
    }
    const std::string name = Value(query, "portfolio_name");
    if (name.empty()) return Text(400, "Error: no portfolio");
    if (action == "D") {
        std::erase_if(lines, [&name](const std::string& l) { return LineName(l) == name; });
    } else if (action == "A") {
        // The reply's field order: the limits before Remark2, AlertStatus before the rates.
        const auto v = [&query](const char* key) {
            std::string s = Value(query, key);
            for (char& c : s)
                if (c == '|' || c == '\r' || c == '\n') c = ' ';
            return s;
        };
        lines.push_back("0|" + v("portfolio_name") + "|" + v("IdCode") + "|" + v("TheNrNum") + "|" + v("TheMainSug") +
                        "|" + v("TheSubSug") + "|" + v("QopSug") + "|" + v("TheStatus") + "|" + Dashed(v("Enter_Date")) +
                        "|" + Dashed(v("Exit_Date")) + "|" + v("Enter_Price") + "|" + v("Exit_Price") + "|" + v("Amount") +
                        "|" + v("Remark") + "|" + v("Top_Limit") + "|" + v("Bot_Limit") + "|" + v("Remark2") + "|" +
                        v("AlertStatus") + "|" + v("Enter_Co") + "|" + v("Exit_Co"));
    } else {
        return Text(400, "Error: unknown action");
    }
    MakeFolders(folder);
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    // Replaced through a temp file (which the next start removes when the server is
    // killed first) and a rename; a demo store needs no flush to disk per request.
    SaveFile out(file);
    out.write(bytes);
    if (!out.closeUnflushed() || !out.commit()) return Text(500, "Error: store");
    return Text(200, "OK");
}

DemoReply AnswerChatPage(const std::string& root, const DemoQuery& query, TDateTime now) {
    if (Value(query, "what_to_do") != "add") return Text(400, "Error: unknown action");
    const std::string subject = Value(query, "subject");
    if (subject.size() != 1 || subject[0] < '0' || subject[0] > '5') return Text(400, "Error: subject");
    const std::string nickname = BoardField(Value(query, "nickname"), kDemoChatNicknameBytes);
    const std::string text = BoardField(Value(query, "thetext"), kDemoChatTextBytes);
    if (Blank(nickname) || Blank(text)) return Text(400, "Error: no text");
    // One post at a time rewrites the board; its readers get it whole, before or after.
    std::lock_guard lock(StoreMutex());
    const std::string board = ChatBoardFile(root);
    if (board.empty()) return Text(500, "Error: board");
    std::string header = "OPEN|OPEN|";
    std::deque<std::string> messages;
    std::int64_t last = 0;
    if (FileExists(board)) {
        bool first = true;
        const bool read = ForEachRawLine(board, LineLimit{kDemoChatLineBytes}, [&](std::string_view line) {
            if (first) {
                header = line;
                first = false;
                return true;
            }
            last = std::max(last, MessageNumber(line));
            messages.emplace_back(line);
            // Room for the post among the newest.
            if (messages.size() >= kDemoChatMessages) messages.pop_front();
            return true;
        });
        if (!read) return Text(500, "Error: board");
    }
    if (header.find("CLOSE|CLOSE") != std::string::npos) return Text(403, "Error: the board is closed");
    messages.push_back(std::to_string(last + 1) + "|" + nickname + "|" + FormatDateTime("yyyy-mm-dd hh:nn:ss", now) +
                       "|" + text + "|" + subject);
    std::string bytes = header + "\r\n";
    for (const std::string& m : messages) bytes += m + "\r\n";
    if (!WriteFileAtomic(board, bytes)) return Text(500, "Error: board");
    return Text(200, "OK");
}

std::string DemoFundFile(const std::string& root, std::int32_t number) {
    return DemoPath(root, "DemoServer/Funds/" + IntToStr(number) + ".qop");
}

DemoReply AnswerFundPage(const std::string& root, const DemoQuery& query) {
    const PlatformSettings settings = ServerSettings(root);
    const std::string nrnum = Value(query, "nrnum");
    try {
        (void)StrToInt64(nrnum);
    } catch (...) {
        return Text(400, "Error: nrnum");
    }
    const auto number =
        DecodeQuoteRequestId(nrnum, fixtures::kDemoFieldCode, settings.QuoteIdMultiplier, settings.QuoteIdAddend);
    if (!number || *number <= 0) return Text(404, "Error: nrnum");
    const std::string file = DemoFundFile(root, *number);
    if (!FileExists(file)) return Text(404, "Error: no holdings");
    return DemoReply{200, ReadBytes(ResolvePath(file)), "text/plain"};
}

}  // namespace kvt
