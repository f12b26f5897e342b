#include "tools/demo_server/site_pages.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include "database/platform_ini.h"
#include "database/quote_id.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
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

}  // namespace

DemoReply AnswerPortfolioPage(const std::string& root, const DemoQuery& query) {
    if (Value(query, "themadad") != ServerSettings(root).SiteToken) return Text(403, "Error: not allowed");
    const std::string user = SafeFileName(Cp1255ToUtf8(Value(query, "username")));
    if (user.empty()) return Text(400, "Error: no user");
    const std::string folder = DemoPath(root, "DemoServer/Portfolios");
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
    // Replaced through a temp file and a rename; a demo store needs no flush to disk
    // per request.
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) return Text(500, "Error: store");
    }
    if (!RenameFile(temp, file)) return Text(500, "Error: store");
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
