/*
 * Turns a security into what its Point & Figure window needs: the list text and the lookup back,
 * the settings file name, and the settings as KEY=value lines and back. The price rules work on a
 * PriceSeries in place. PFMultiplierRule picks the multiplier as text, MultiplySeries scales the
 * bars by it, and MergeTodayBar stores a bar exactly as given, so that bar must already be in the
 * series' current units. Nothing remembers that a series was scaled, so a second MultiplySeries
 * call multiplies again. PFPrintLines turns a finished cell table into an HTML page.
 */
#include "chart/pf_form_logic.h"

#include <algorithm>
#include <cmath>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/text_file.h"

namespace kvt {

namespace {

// Returns 0 for text that is no finite number, which MultiplySeries takes as "leave the prices
// alone".
double MultiplierNumber(const std::string& text) {
    double m = 0;
    if (!TryStrToFloat(text, m) || !std::isfinite(m)) return 0;
    return m;
}

}  // namespace

// An entry's position counts the "***" separators too. The array size is written out, so with too
// few entries the tail would hold a null Text.
const std::array<PFIntradayEntry, 39> kPFIntradayList = {{
    {"ת״א 35", 1334},         {"ת״א 125", 1333},        {"ת״א 90", 1336},         {"תל טק 15", 1339},
    {"SME 60", 401},          {"בנקים", 1337},          {"ת״א גלום", 60000011},   {"***", 0},
    {"אס אנד פי 500", 11111026}, {"דאו גונס", 11111024}, {"נאסד״ק", 11111028},     {"נאסד״ק 100", 11111027},
    {"דקס", 11111030},        {"***", 0},               {"EUR/USD", 11111000},    {"AUD/USD", 11111002},
    {"GBP/USD", 11111008},    {"NZD/USD", 11111333},    {"USD/JPY", 11111006},    {"USD/CAD", 11111004},
    {"USD/XDN", 11111014},    {"USD/CHF", 11111013},    {"USD/ILS", 1221},        {"***", 0},
    {"EUR/JPY", 19000001},    {"EUR/CHF", 19000005},    {"EUR/GBP", 19000006},    {"EUR/AUD", 19000008},
    {"EUR/CAD", 19000009},    {"EUR/NZD", 19000010},    {"GBP/JPY", 19000002},    {"CHF/JPY", 19000003},
    {"AUD/JPY", 19000004},    {"CAD/JPY", 19000011},    {"NZD/JPY", 19000012},    {"GBP/CHF", 19000007},
    {"GBP/AUD", 19000013},    {"AUD/CAD", 19000014},    {"AUD/NZD", 19000015},
}};

const std::array<const char*, 26> kPFBrowseGroups = {
    group_list::MainIndices, group_list::LeadingTaIndices, group_list::IsraeliBondIndices, group_list::ForeignIndices,
    group_list::CurrenciesVsShekel, group_list::CurrenciesVsDollar, group_list::Crosses, group_list::Commodities,
    group_list::Ta35Shares, group_list::Ta125Shares, group_list::Sme60Shares, group_list::AllOtherShares,
    group_list::AllTaShares, group_list::ShareOptions, group_list::Bonds, group_list::MutualFunds,
    group_list::IsraelisInUs, group_list::IsraelisInEurope, group_list::DowJonesShares, group_list::Nasdaq100Shares,
    group_list::Sp400, group_list::Sp500, group_list::Sp600, group_list::UsEtfs, group_list::MaofOptions,
    group_list::TaEtns,
};

bool PFGroupIsLeftToRight(const std::string& group) {
    static const char* const kLeftToRight[] = {
        group_list::DowJonesShares, group_list::Nasdaq100Shares, group_list::Sp400,        group_list::Sp500,
        group_list::Sp600,          group_list::UsEtfs,          group_list::IsraelisInUs, group_list::IsraelisInEurope};
    // group is a std::string, so == compares the characters and not the pointers; the match must
    // be exact.
    return std::any_of(std::begin(kLeftToRight), std::end(kLeftToRight),
                       [&](const char* name) { return group == name; });
}

// IndexCode carries the minutes per bar, which PFSettingsFileName puts into the file name: number
// 1334 gives "NLINES/1334_30.pf". A separator yields a record with number 0, and so no settings
// file.
SecurityRecord PFIntradayRecord(const PFIntradayEntry& entry) {
    SecurityRecord record{};
    record.Group = 7;
    record.Subtype = 1;
    record.Number = entry.Number;
    record.Name.set(entry.Text);
    record.Symbol.set(entry.Text);
    record.IndexCode = 30;
    record.SectorCode.set("IndayV");
    return record;
}

// PFFindListed takes this text apart again, so the leading "*" and the ", " must change in both
// places.
std::string PFListText(const SecurityRecord& security) {
    if (security.Group == 3 || security.Group == 9) return "*" + security.Symbol.str() + ", " + security.Name.str();
    return security.Name.str();
}

SecurityRecord PFFindListed(const std::string& text) {
    if (!text.empty() && text.front() == '*') {
        const std::size_t comma = text.find(", ");
        // The star sits at position 0, so the symbol is comma - 1 characters long: in "*ABC, Name"
        // the comma is at 4 and three characters are taken. Without a comma, everything after the
        // star is the symbol.
        const std::string symbol = text.substr(1, comma == std::string::npos ? std::string::npos : comma - 1);
        return FindSecurity("", 0, 0, symbol, 0);
    }
    return FindSecurity(text, 0, 0, "", 0);
}

// ---- Settings file ----

std::string PFSettingsFileName(const SecurityRecord& security) {
    if (security.Number == 0) return "";
    const std::int32_t number = security.Number;
    // The bar length is part of the name, so the same number at 30 and at 60 minutes keeps two
    // separate files.
    if (security.Group == 7) {
        const std::int32_t minutes = security.IndexCode;
        return DataFolder + "NLINES/" + IntToStr(number) + "_" + IntToStr(minutes) + ".pf";
    }
    return DataFolder + "NLINES/" + PadNumber8(number) + ".pf";
}

// A field that is not set is written with its default, so the file always has every line. The keys
// are matched letter for letter in ParsePFSettings; rename one in both places.
std::vector<std::string> PFSettingsLines(const PFSettings& s) {
    const auto num = [](const std::optional<double>& v) { return FloatToStr(v.value_or(0)); };
    const auto whole = [](const std::optional<int>& v, int fallback) { return IntToStr(v.value_or(fallback)); };
    return {
        "START DATE=" + num(s.StartDate), "STOP DATE=" + num(s.StopDate),   "CONST DATE=" + whole(s.ConstDate, -1),
        "COLW=" + whole(s.ColW, 15),       "ROWH=" + whole(s.RowH, 15),       "FONTSIZE=" + whole(s.FontSize, 8),
        "MULBY=" + s.MulBy.value_or("1"),  "SCALE=" + whole(s.Scale, 1),      "PERCENTS=" + num(s.Percents),
        "FIXED=" + num(s.Fixed),           "REVERSAL=" + whole(s.Reversal, 3),
    };
}

// Starts with every field unset. When a key occurs twice, the last line that converts wins;
// unknown keys are passed over.
PFSettings ParsePFSettings(const std::vector<std::string>& lines) {
    PFSettings s;
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (line.empty() || eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        // Only the text up to a second "=" counts: "MULBY=10=5" gives "10".
        if (const std::size_t more = value.find('='); more != std::string::npos) value.resize(more);
        double d = 0;
        std::int32_t i = 0;
        // Both conversions are tried before the key is known, and each key then asks for the one
        // it needs. "2.5" is taken for PERCENTS but skipped for COLW, which stays unset.
        const bool isFloat = TryStrToFloat(value, d) && std::isfinite(d);
        const bool isInt = TryStrToInt(value, i);
        if (key == "START DATE" && isFloat) s.StartDate = d;
        else if (key == "CONST DATE" && isInt) s.ConstDate = i;
        else if (key == "COLW" && isInt) s.ColW = i;
        else if (key == "ROWH" && isInt) s.RowH = i;
        else if (key == "FONTSIZE" && isInt) s.FontSize = i;
        else if (key == "MULBY") s.MulBy = value;
        else if (key == "SCALE" && isInt) s.Scale = i;
        else if (key == "PERCENTS" && isFloat) s.Percents = d;
        else if (key == "FIXED" && isFloat) s.Fixed = d;
        else if (key == "REVERSAL" && isInt) s.Reversal = i;
    }
    return s;
}

// A file with lines but no usable one still gives a PFSettings, with all its fields unset; nullopt
// means there were no lines to parse.
std::optional<PFSettings> ReadPFSettingsFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const auto lines = ReadTextLines(path);
    if (!lines || lines->empty()) return std::nullopt;
    return ParsePFSettings(*lines);
}

// ---- Multiplier ----

std::string PFMultiplierRule(const SecurityRecord& security, double lastClose, const std::string& current) {
    // The rules run in order and a later one overrides an earlier one, so 576017 gets "0.01" at
    // any price. A group 7 series closing at 1.08 gets "10000" and is then charted around 10800;
    // one closing at 120000 gets "0.01" and is charted at 1200.
    std::string result = current;
    if (lastClose < 5 && ((security.Group == 1 && (security.Subtype == 8 || security.Subtype == 9)) ||
                          security.Group == 7))
        result = "10000";
    if (lastClose > 100000) result = "0.01";
    if (security.Number == 576017) result = "0.01";
    return result;
}

void MultiplySeries(PriceSeries& series, const std::string& multiplier) {
    if (multiplier == "1") return;
    const double m = MultiplierNumber(multiplier);
    if (m == 0) return;
    // Bars are numbered from 1, so element 0 is not touched. The clamp keeps the loop within
    // kMaxSeriesBars even if Count is out of range.
    const std::int32_t count = std::clamp(series.Count, 0, kMaxSeriesBars);
    for (std::size_t k = 1; k <= static_cast<std::size_t>(count); ++k) {
        series.Open[k] *= m;
        series.Close[k] *= m;
        series.Low[k] *= m;
        series.High[k] *= m;
    }
}

// The multiplier stays between 0.001 and 10000: a button that would pass a bound
// does nothing (so "x 10" at 10000 and "/ 10" at 0.001 do nothing).
bool PFCanMultiplyBy10(double multiplier, double lastClose) {
    // The hair of tolerance lets a product that should be exactly 10000 pass despite rounding:
    // 1000 may still go to 10000, while 10000 * 10 is refused.
    return multiplier * 10 <= 10000 * (1 + 1e-9) && lastClose <= 100000;
}
bool PFCanDivideBy10(double multiplier, double lastClose) {
    // The same tolerance at the lower end: 0.01 / 10 counts as 0.001 and passes, 0.001 / 10 does
    // not.
    return multiplier / 10 >= 0.001 * (1 - 1e-9) && lastClose >= 0.0001;
}

// ---- Today's bar ----

double MergeTodayBar(PriceSeries& series, PriceBar bar) {
    if (bar.Date == 0 || bar.Close == 0) return 0;
    if (bar.High < bar.Close) bar.High = bar.Close;
    if (bar.Low > bar.Close) bar.Low = bar.Close;
    // A zero means the value is absent and the close stands in for it. With close 105, high 103,
    // low 0 and open 0, the high was already raised to 105, and low and open now become 105 too.
    if (bar.Low == 0) bar.Low = bar.Close;
    if (bar.High == 0) bar.High = bar.Close;
    if (bar.Open == 0) bar.Open = bar.Close;
    std::int32_t count = std::clamp(series.Count, 0, kMaxSeriesBars);
    if (count > 0 && GetLastClose(series) == bar.Close) return bar.Close;
    const auto lastDay = count > 0 ? DatePart(series.Date[static_cast<std::size_t>(count)]) : 0;
    if (count == 0 || bar.Date > lastDay) {
        if (count >= kMaxSeriesBars) {
            // A full series makes room by dropping its oldest bar, never by losing today's.
            const auto shift = [](auto& a) { std::move(a.begin() + 2, a.end(), a.begin() + 1); };
            // Every array must shift, or index k would no longer mean the same bar in all of them.
            // Element 0 stays put; element 2 moves to 1, and so on.
            shift(series.Volume);
            shift(series.XPosition);
            shift(series.Date);
            shift(series.Open);
            shift(series.Close);
            shift(series.Low);
            shift(series.High);
            count -= 1;
        }
        count += 1;
    }
    // This is either the slot just appended or the last existing bar, whose values are then
    // replaced as a whole.
    const auto k = static_cast<std::size_t>(count);
    series.Date[k] = bar.Date;
    series.Open[k] = bar.Open;
    series.Close[k] = bar.Close;
    series.Low[k] = bar.Low;
    series.High[k] = bar.High;
    series.Volume[k] = bar.Volume;
    series.Count = count;
    return bar.Close;
}

// ---- Print ----

std::vector<std::string> PFPrintLines(const PFCellTable& table, const std::string& title) {
    std::vector<std::string> lines = {
        "<html>",
        "<head>",
        "<title>Velcarta - Portfolio and Stocks List</title>",
        R"(<meta content="text/html; charset=windows-1255" http-equiv="Content-Type">)",
        "</head>",
        "<body>",
        R"(<table align="center" cellspacing="0" cellpadding="1" border="0" width="600">)",
    };
    // An empty cell gets a non-breaking space so that it still takes up room in the table; other
    // text is escaped so that it cannot be read as markup.
    const auto cell = [](const std::string& text) { return text.empty() ? std::string("&nbsp;") : HtmlEscape(text); };
    for (int r = 0; r < table.RowCount(); ++r) {
        lines.push_back("<tr>");
        for (int c = 0; c < table.ColCount(); ++c) {
            if (r == 0)
                lines.push_back(R"(<td align="left" bgcolor="#C0C0C0"><small><font face="Arial">)" +
                                cell(table.At(c, r)) + "</small></font></td>");
            else
                lines.push_back(R"(<td align="left"><small><small><font face="Arial">)" + cell(table.At(c, r)) +
                                "</small></small></font></td>");
        }
        lines.push_back("</tr>");
    }
    lines.push_back("</table>");
    lines.push_back(R"(<p align="center"><font face="Arial">)" + HtmlEscape(title) + "</p>");
    lines.push_back(R"(<p align="center"><font face="Arial" size="2">Velcarta</font></p>)");
    lines.push_back("</body>");
    lines.push_back("</html>");
    return lines;
}

}  // namespace kvt
