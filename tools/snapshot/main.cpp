// kvt-snapshot --data DIR --security N [--period P | --minutes M] [--kind K]
//              [--size WxH] [--theme 0-4] [--now DATE] [--from DATE] [--until DATE]
//              [--scale regular|percent|log] [--elder] [--left-scale] [--last-lines]
//              [--dividends] [--stamp] --out FILE.png|FILE.gif
// Builds the chart of one security of a data folder and paints it as the chart
// window does (background, then the price chart) into a PNG image, or a GIF one
// for a name ending in ".gif".
#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "database/color_themes.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_flags.h"
#include "engine/chart_image_export.h"
#include "engine/stock_graph.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/canvas.h"

namespace {

// Returns the exit code 2 for a wrong command line, so that main can write "return Usage(...)". A
// null message, as --help passes, prints the help alone.
int Usage(const char* message) {
    if (message) std::fprintf(stderr, "kvt-snapshot: %s\n", message);
    std::fprintf(
        stderr,
        "usage: kvt-snapshot --data DIR --security N [--period DAYS|WEEKS|MONTHS|QUATERS|YEARS | --minutes M]\n"
        "                    [--kind BARS|CANDLES|CANDLES4|CLOSING] [--size WxH] [--theme 0-4] --out FILE.png|FILE.gif\n"
        "  --now DATE        the program's \"now\" (yyyy-mm-dd or yyyy-mm-ddThh:mm; default the clock)\n"
        "  --from DATE       first visible date (default: the whole series)\n"
        "  --until DATE      last visible date (default: the last bar)\n"
        "  --scale S         regular, percent or log\n"
        "  --elder           Elder impulse bars\n"
        "  --left-scale      the price scale on the left\n"
        "  --last-lines      the last-range and last-price lines\n"
        "  --dividends       dividend marks (shares and bonds)\n"
        "  --stamp           the site stamp of saved images\n"
        "The data folder's Defs2010.Dat is used when present, else the default settings.\n");
    return 2;
}

// Accepts a whole decimal number from lo to hi and leaves out untouched otherwise. The copy gives
// strtoll the terminating zero that a string_view need not have.
bool ParseInt(std::string_view text, long long lo, long long hi, long long& out) {
    // For an empty text strtoll would give 0 with end at the terminator, which would pass wherever
    // lo is 0, as for --theme.
    if (text.empty()) return false;
    const std::string s(text);
    char* end = nullptr;
    const long long value = std::strtoll(s.c_str(), &end, 10);
    // Text after the digits, as in "12x", leaves end short of the terminator and is refused. A
    // number too large for strtoll comes back as the largest long long, which is above each hi
    // used here.
    if (*end != '\0' || value < lo || value > hi) return false;
    out = value;
    return true;
}

bool ParseDate(std::string_view text, kvt::TDateTime& out) {
    const std::string s(text);
    int y = 0, m = 0, d = 0, hh = 0, mm = 0;
    const int fields = std::sscanf(s.c_str(), "%d-%d-%dT%d:%d", &y, &m, &d, &hh, &mm);
    // Three fields are a date alone, five a date with hour and minutes. "2024-03-05T14" fills four
    // and is refused, as an hour needs its minutes. Without a time hh and mm stay 0, which is
    // midnight.
    if (fields != 3 && fields != 5) return false;
    if (!kvt::IsValidDate(y, m, d) || hh < 0 || hh > 23 || mm < 0 || mm > 59) return false;
    out = kvt::EncodeDate(y, m, d) + kvt::EncodeTime(hh, mm, 0);
    return true;
}

// The intraday pseudo-security of the open-chart hub: group 7, the source tag in
// the sector code, the bar length in the index code.
bool MakeIntradaySecurity(const kvt::SecurityRecord& daily, std::int32_t minutes, kvt::SecurityRecord& out) {
    // Without intraday data out is left as it was.
    if (!kvt::HasIntradayData(daily)) return false;
    out = daily;
    const std::uint8_t group = daily.Group;
    const std::int32_t number = daily.Number;
    if (group == 1) {
        // Group 1 gets the tick tag; groups 2 to 5, and group 6 when its class is 18, get the
        // other one. Any other security keeps the sector code of its daily record.
        out.SectorCode.set(kvt::kTickSourceTag);
    } else if ((group >= 2 && group <= 5) || (group == 6 && daily.Class == 18)) {
        out.SectorCode.set(kvt::kRtSourceTag);
        // Group 4 has no line here and keeps the daily subtype. The test for number 999 stands
        // last because it overrides what the group has set.
        if (group == 2) out.Subtype = 100;
        if (group == 3) out.Subtype = 220;
        if (group == 5) out.Subtype = 105;
        // The index code is read from the daily record, since the one in out is replaced by the
        // bar length further down.
        if (group == 6) out.Subtype = kvt::GetIndexIntradaySource(daily.IndexCode);
        if (number == 999) out.Subtype = 99;
    }
    out.Group = 7;
    // The symbol becomes the number, cut to its first eight digits: 1234567890 gives "12345678".
    // The test is on the subtype, so group 3 keeps its own symbol unless its number is 999, which
    // has changed the subtype to 99.
    if (out.Subtype != 220) out.Symbol.set(kvt::IntToStr(number).substr(0, 8));
    out.IndexCode = minutes;
    out.Name.set("Inday " + kvt::IntToStr(minutes) + "m | " + daily.Name.str());
    return true;
}

}  // namespace

// Checks the whole command line before it touches the program's globals, then loads the data,
// builds the graph, paints it and saves the image. Exit code 2 stands for wrong arguments, 1 for
// data that cannot be charted or a file that cannot be written.
int main(int argc, char** argv) {
    std::string folder, out, period = "DAYS", kind = "BARS", scale = "regular";
    // Zero means "not given" for the number, the minutes and the three dates. The theme starts at
    // -1 instead, because 0 is a theme that can be asked for.
    long long number = 0, minutes = 0, theme = -1;
    int width = 1000, height = 600;
    kvt::TDateTime now = 0, from = 0, until = 0;
    bool elder = false, leftScale = false, lastLines = false, dividends = false, stamp = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument and moves i past it, so call it once per option. After the last
        // argument it gives an empty text, which the checks of the option refuse; for --data and
        // --out the test after the loop does.
        const auto value = [&]() -> std::string_view { return i + 1 < argc ? std::string_view(argv[++i]) : ""; };
        if (arg == "--help" || arg == "-h") return Usage(nullptr);
        if (arg == "--data") {
            folder = value();
        } else if (arg == "--security") {
            // The upper limit is 2147483647, the largest std::int32_t, so the later cast to that
            // type loses nothing.
            if (!ParseInt(value(), 1, 0x7FFFFFFF, number)) return Usage("--security takes a security number");
        } else if (arg == "--period") {
            period = value();
            if (period != "DAYS" && period != "WEEKS" && period != "MONTHS" && period != "QUATERS" && period != "YEARS")
                return Usage("--period takes DAYS, WEEKS, MONTHS, QUATERS or YEARS");
        } else if (arg == "--minutes") {
            if (!ParseInt(value(), 1, 1440, minutes)) return Usage("--minutes takes 1 to 1440");
        } else if (arg == "--kind") {
            kind = value();
            if (kind != "BARS" && kind != "CANDLES" && kind != "CANDLES4" && kind != "CLOSING")
                return Usage("--kind takes BARS, CANDLES, CANDLES4 or CLOSING");
        } else if (arg == "--size") {
            const std::string text(value());
            // "800x600" fills both numbers. The limits also bound the memory: 10000 by 10000
            // pixels at four bytes each take 400 million bytes.
            if (std::sscanf(text.c_str(), "%dx%d", &width, &height) != 2 || width < 100 || height < 100 ||
                width > 10000 || height > 10000)
                return Usage("--size takes WxH, each 100 to 10000");
        } else if (arg == "--theme") {
            if (!ParseInt(value(), 0, 4, theme)) return Usage("--theme takes 0 to 4");
        } else if (arg == "--now") {
            if (!ParseDate(value(), now)) return Usage("--now takes yyyy-mm-dd or yyyy-mm-ddThh:mm");
        } else if (arg == "--from") {
            if (!ParseDate(value(), from)) return Usage("--from takes yyyy-mm-dd");
        } else if (arg == "--until") {
            if (!ParseDate(value(), until)) return Usage("--until takes yyyy-mm-dd");
        } else if (arg == "--scale") {
            scale = value();
            if (scale != "regular" && scale != "percent" && scale != "log")
                return Usage("--scale takes regular, percent or log");
        } else if (arg == "--elder") {
            elder = true;
        } else if (arg == "--left-scale") {
            leftScale = true;
        } else if (arg == "--last-lines") {
            lastLines = true;
        } else if (arg == "--dividends") {
            dividends = true;
        } else if (arg == "--stamp") {
            stamp = true;
        } else if (arg == "--out") {
            out = value();
        } else {
            return Usage(("unknown argument " + std::string(arg)).c_str());
        }
    }
    if (folder.empty() || number == 0 || out.empty()) return Usage("--data, --security and --out are required");
    if (!kvt::FolderExists(folder)) return Usage(("no folder " + folder).c_str());

    // Painting needs a GUI application; without a display it runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin in this constructor, so the variable above has to be set
    // before it.
    QGuiApplication app(argc, argv);

    // File names are appended directly to DataFolder, so it must end with "/". The folder is known
    // not to be empty here, which back() requires.
    kvt::DataFolder = folder.back() == '/' ? folder : folder + "/";
    kvt::CurrentDateTime = now != 0 ? now : kvt::Now();
    // When the read fails the whole record is replaced, so nothing half read remains. The command
    // line's choices follow, so that they win over the file.
    if (!kvt::ReadSettingsFile(kvt::DataFolder + "Defs2010.Dat", kvt::Settings)) kvt::Settings = kvt::DefaultSettings();
    // Without --theme the value is still -1 and the theme of the settings stays.
    if (theme >= 0) kvt::Settings.ColorTheme = static_cast<std::uint8_t>(theme);
    kvt::SetThemeColors(kvt::Settings.ColorTheme);
    // The option only turns the two lines on; without it they stay as the settings have them.
    if (lastLines) kvt::Settings.LastRangeLine = kvt::Settings.LastPriceLine = 1;
    kvt::SiteStamp = stamp ? 1 : 0;

    kvt::LoadMasterTables();
    // The search goes by number alone, with the other keys left empty or zero. A record whose
    // Number is 0 means that none was found.
    kvt::SecurityRecord security = kvt::FindSecurity("", 0, static_cast<std::int32_t>(number), "", 0);
    if (security.Number == 0) {
        std::fprintf(stderr, "kvt-snapshot: security %lld is not in the master table of %s\n", number, folder.c_str());
        return 1;
    }
    if (minutes > 0) {
        kvt::SecurityRecord intraday{};
        if (!MakeIntradaySecurity(security, static_cast<std::int32_t>(minutes), intraday)) {
            // The message says, in Hebrew, that there are no intraday charts for this security.
            std::fprintf(stderr, "kvt-snapshot: %s\n", "לא קיימים גרפים תוך יומיים לנייר זה");
            return 1;
        }
        security = intraday;
        // The bar length is now in the record's index code, so a --period given together with
        // --minutes has no effect.
        period = "DAYS";
    }

    kvt::GraphCreateArgs args;
    args.XMargin = kvt::Settings.XMargin;
    args.YMargin = kvt::Settings.YMargin;
    args.ScaleSide = leftScale ? 1 : 0;
    args.Width = width;
    args.Height = height;
    args.Display.PeriodName = period;
    args.Display.GridLines = 1;
    // A zero date here means that the option was not given: the view then starts with the series
    // or ends at the last bar.
    args.Display.FromDate = from;
    args.Display.UntilDate = until;
    // Regular is 0, percent 1 and log 2; the option's check has already refused other words.
    args.Display.ScaleMode = scale == "percent" ? 1 : scale == "log" ? 2 : 0;
    args.Display.GraphKind = kind;
    args.Display.ShowVolumes = 1;
    args.Display.GridCount = kvt::Settings.GridCount;

    // The time reported at the end covers building the graph and painting it, not loading the
    // tables or saving the image.
    const auto start = std::chrono::steady_clock::now();
    const auto graph = kvt::TStockGraph::Create(security, args);
    if (graph->BarCount() < 2) {
        std::fprintf(stderr, "kvt-snapshot: fewer than two bars for %s (is --now the data's last day?)\n",
                     security.Name.str().c_str());
        return 1;
    }
    // These two are set on the finished graph and not through args, so they belong between Create
    // and Paint.
    graph->ElderBars = elder ? 1 : 0;
    graph->SetShowDividends(dividends ? 1 : 0);

    // A new QImage has undefined pixels, so the background has to cover its full width and height
    // before the chart is painted over it.
    QImage image(width, height, QImage::Format_RGB32);
    {
        // The inner block ends the canvas before the image is saved.
        kvt::Canvas canvas(image);
        kvt::FillBackground(canvas, 0, 0, width, height);
        graph->Paint(canvas, 1, 0, 0, 1);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A name ending in ".gif" gets the GIF the chart window saves; anything else a PNG.
    const bool gif = QString::fromStdString(out).endsWith(".gif", Qt::CaseInsensitive);
    // The other branch names PNG explicitly, as Qt would otherwise choose the format by the file's
    // ending: "chart.jpg" gets PNG data too.
    if (gif) {
        if (const kvt::Status saved = kvt::SaveBitmapAsGif(image, out); !saved) {
            std::fprintf(stderr, "kvt-snapshot: cannot write %s: %s\n", out.c_str(), saved.error().c_str());
            return 1;
        }
    } else if (!image.save(QString::fromStdString(out), "PNG")) {
        std::fprintf(stderr, "kvt-snapshot: cannot write %s\n", out.c_str());
        return 1;
    }
    // Both visible positions are inclusive, hence the + 1: bars 10 to 109 are 100 bars. For an
    // intraday graph the last date is printed with its time.
    std::printf(
        "kvt-snapshot: %s, %d bars (%d visible, %s to %s) as %s in %.1f ms -> %s\n", security.Name.str().c_str(),
        graph->BarCount(), graph->LastVisible() - graph->FirstVisible() + 1,
        kvt::FormatDateTime("dd/MM/yyyy", graph->FirstVisibleDate()).c_str(),
        kvt::FormatDateTime(graph->IsIntraday() ? "dd/MM/yyyy hh:mm" : "dd/MM/yyyy", graph->LastVisibleDate()).c_str(),
        graph->GraphKind.c_str(), ms, out.c_str());
    return 0;
}
