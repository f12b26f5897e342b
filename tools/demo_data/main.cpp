// kvt-demo-data DIR [--securities N] [--years Y] [--seed S] [--until yyyy-mm-dd]
//                   [--server SDIR] [--behind K]
// Writes a complete demo data folder: the master files, the daily history of every
// security, the day, intraday, dividend and status files of the last trading days,
// and the server's event files (Database/Blist/, FundsFull.kvt, TsoaTable2017.kvt)
// of the last five. With --server it also writes the data server's folder SDIR (the same data
// with every file an update fetches), and DIR then lacks what the log-on update brings
// of the newest K trading days (5 unless --behind says otherwise): the day, status and
// event files. Its histories and intraday files reach the last day all the same, as
// the log-on update adds no days to them. With a clock before the day's last market
// closes, the server's folder also holds the clock's day as far as it will trade,
// which the server gives up to its own clock. The same arguments always give the
// same files.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/program_files/program_files.h"

namespace {

int Usage(const char* message) {
    if (message) std::fprintf(stderr, "kvt-demo-data: %s\n", message);
    std::fprintf(stderr,
                 "usage: kvt-demo-data DIR [--securities N] [--years Y] [--seed S] [--until yyyy-mm-dd]\n"
                 "                         [--server SDIR] [--behind K]\n"
                 "  --securities N  entries of the master table, 1-20000 (default 2000)\n"
                 "  --years Y       years of daily history, 0-50; 0 writes the master files only (default 5)\n"
                 "  --seed S        seed of the random walk (default 1)\n"
                 "  --until DATE    last trading day (default 2026-12-10); \"DATE HH:MM\" is a clock: the data\n"
                 "                  ends on the newest day whose markets have all closed by then\n"
                 "  --server SDIR   also write the data server's folder, which kvt-demo-server serves\n"
                 "  --behind K      DIR lacks the day, status and event files of the newest K trading days\n"
                 "                  (its histories and intraday files are whole), 0-100 (default 5 with --server,\n"
                 "                  else 0)\n");
    return 2;
}

bool ParseInt(std::string_view text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const std::string s(text);
    const long long value = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || value < lo || value > hi) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    kvt::fixtures::DemoOptions options;
    std::string folder;
    std::string serverFolder;
    long long behind = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> std::string_view { return i + 1 < argc ? std::string_view(argv[++i]) : ""; };
        long long n = 0;
        if (arg == "--help" || arg == "-h") return Usage(nullptr);
        if (arg == "--securities") {
            if (!ParseInt(value(), 1, kvt::kMaxSecurities, n)) return Usage("--securities takes 1 to 20000");
            options.Securities = static_cast<std::int32_t>(n);
        } else if (arg == "--years") {
            if (!ParseInt(value(), 0, 50, n)) return Usage("--years takes 0 to 50");
            options.Years = static_cast<std::int32_t>(n);
        } else if (arg == "--seed") {
            if (!ParseInt(value(), 0, (1LL << 62), n)) return Usage("--seed takes a non-negative number");
            options.Seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--until") {
            const std::string text(value());
            int y = 0, m = 0, d = 0, hh = 0, mm = 0;
            char sep = 0, end = 0;
            const int read = std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d%c", &y, &m, &d, &sep, &hh, &mm, &end);
            const bool withClock = read == 6 && (sep == ' ' || sep == 'T') && hh >= 0 && hh < 24 && mm >= 0 && mm < 60;
            if ((read != 3 && !withClock) || !kvt::IsValidDate(y, m, d))
                return Usage("--until takes a date as yyyy-mm-dd, or a clock as \"yyyy-mm-dd HH:MM\"");
            options.LastDay = static_cast<std::int32_t>(kvt::EncodeDate(y, m, d));
            // At a clock the data ends on the newest day whose markets have all closed,
            // so that nothing is dated after it.
            if (withClock) {
                const std::int32_t clockDay = options.LastDay;
                options.LastDay = kvt::fixtures::DemoLastClosedDay(clockDay + (hh * 60 + mm) / 1440.0);
                // Before its markets close the clock's day is under way: the server gives
                // its trading so far.
                if (options.LastDay < clockDay) options.LiveDay = clockDay;
            }
        } else if (arg == "--server") {
            serverFolder = std::string(value());
            if (serverFolder.empty()) return Usage("--server takes a folder");
        } else if (arg == "--behind") {
            if (!ParseInt(value(), 0, 100, behind)) return Usage("--behind takes 0 to 100");
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage(("unknown option " + std::string(arg)).c_str());
        } else if (folder.empty()) {
            folder = arg;
        } else {
            return Usage("only one folder");
        }
    }
    if (folder.empty()) return Usage("no folder given");

    if (behind < 0) behind = serverFolder.empty() ? 0 : 5;
    if (!serverFolder.empty() && serverFolder == folder) return Usage("the server's folder must be another folder");
    if (behind > 0 && options.Years == 0) return Usage("--behind needs a history (--years above 0)");

    const auto start = std::chrono::steady_clock::now();
    const auto build = [&](const std::string& where, int behindDays, int serverFor) -> bool {
        kvt::fixtures::DemoOptions o = options;
        o.Behind = behindDays;
        o.WholeHistories = true;
        o.ServerFor = serverFor;
        o.WholeIntraday = serverFor == 0 && !serverFolder.empty();
        if (serverFor == 0) o.LiveDay = 0;
        const auto result = kvt::fixtures::BuildDemoFolder(where, o);
        if (!result) {
            std::fprintf(stderr, "kvt-demo-data: %s\n", result.error().c_str());
            return false;
        }
        if (const kvt::Status s = kvt::WriteProgramFiles(where); !s) {
            std::fprintf(stderr, "kvt-demo-data: %s\n", s.error().c_str());
            return false;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("kvt-demo-data: %d securities (%d of the US list), %d history files, %lld bars (%.1f MB), "
                    "%d day files, %d intraday files, %d dividend files, %d event files, %d server files, status %s in "
                    "%.2f s -> %s\n",
                    result->Securities, result->UsSecurities, result->HistoryFiles,
                    static_cast<long long>(result->Bars), static_cast<double>(result->Bytes) / 1e6, result->DayFiles,
                    result->IntradayFiles, result->DividendFiles, result->EventFiles, result->ServerFiles,
                    kvt::FormatDateTime("yyyy-mm-dd", result->StatusDay).c_str(), seconds, where.c_str());
        return true;
    };
    if (!serverFolder.empty() && !build(serverFolder, 0, static_cast<int>(behind))) return 1;
    if (!build(folder, static_cast<int>(behind), 0)) return 1;
    return 0;
}
