/*
 * Exchanges watch lists with the site over plain request addresses, in both directions. Sending
 * deletes the site's copy of a list and then adds its records one request at a time, counting
 * failures. Loading fetches one reply with the records of the lists, gathers its lines into a
 * store keyed by file path, and replaces the local lists only after the whole reply has been read
 * within its bounds. A refused, unreadable or cancelled reply therefore leaves the local lists as
 * they were.
 */
#include "portfolio/site_sync.h"

#include <algorithm>
#include <optional>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/platform_ini.h"
#include "database/text_utils.h"
#include "database/watch_list.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/sys/url_encode.h"
#include "update/server_download.h"

namespace kvt {
namespace {

// Names longer than this are cut by the site.
constexpr std::size_t kSiteNameLength = 25;

// Works on its own copy of the text, so the record being sent keeps its remark as typed.
std::string CleanSiteRemark(std::string text) {
    for (const char32_t c : {U'\'', U'\\', U'/'}) RemoveChar(text, c);
    return text;
}

// key=value with the value encoded.
void AddKey(std::string& url, std::string_view key, std::string_view value) {
    // The separator is added without a check, so the address must already hold its "?" and first
    // key. Only the value is encoded; keys go in as written.
    url += "&";
    url += key;
    url += "=";
    url += PercentEncodeQueryValue(value);
}

// The reply's field n of a line split at "|"; past the end: "".
std::string Field(std::string_view line, int n) {
    // Fields count from 1: for "a|b|c" and n = 2 the loop moves start to 2, the next bar is at 3,
    // and "b" is returned. The last field has no closing bar and runs to the end of the line.
    int k = 1;
    std::size_t start = 0;
    while (k < n) {
        const std::size_t p = line.find('|', start);
        if (p == std::string_view::npos) return {};
        start = p + 1;
        ++k;
    }
    const std::size_t end = line.find('|', start);
    return std::string(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string SiteDateToText(const std::string& field) {
    if (field.empty()) return {};
    // A value of 0 stands for no date and gives an empty text, not a formatted day zero.
    const TDateTime value = DashedYmdToDate(field);
    return value == 0 ? std::string() : FormatDateTime(kShortDateFormat, value);
}

// The bound a reply read so far passes, as the log names it; nullopt within both.
std::optional<std::string> PassedBound(const SitePortfolioStore& store) {
    // Both tests are strict, so a reply exactly at a limit still passes.
    if (store.Order.size() > kSiteReplyListLimit) return "more than " + std::to_string(kSiteReplyListLimit) + " lists";
    if (store.LongestList > kSiteListRecordLimit)
        return "more than " + std::to_string(kSiteListRecordLimit) + " records in one list";
    return std::nullopt;
}

// A reply read and deleted right after: installed without a flush (DownloadGuards::transient).
DownloadGuards TransientReply() {
    DownloadGuards guards;
    guards.transient = true;
    return guards;
}

Status Fetch(const std::string& url, const std::string& target, const DownloadGuards& guards = {}) {
    const DownloadResult result = MainDownloadServerFile(url, "", target, false, false, guards);
    if (result.ok()) return {};
    return Error{DescribeDownload(result)};
}

}  // namespace

// Text without a slash, or text that does not convert, gives an empty string, so the request
// carries the key with an empty value and is still sent.
std::string ToSiteDate(const std::string& dateText) {
    if (dateText.find('/') == std::string::npos) return {};
    try {
        return DateToYmd(StrToDate(dateText));
    } catch (...) {
        return {};
    }
}

// The action decides how far the address is built: 'S' stops after the user's keys, 'D' adds the
// list name, and 'A' goes on to the record's fields. An 'A' without a record ends after the list
// name.
std::string SitePortfolioRequest(char action, const std::string& listName, const PortfolioRecord* record) {
    std::string url = SiteBaseUrl.get() + "user/portfolio.shtml?actiontodo=" + std::string(1, action) + "&only_2010=1";
    AddKey(url, "themadad", PlatformIni.SiteToken);
    AddKey(url, "username", SiteUserName.get());
    if (action == 'S') return url;
    AddKey(url, "portfolio_name", listName);
    if (action != 'A' || record == nullptr) return url;
    const PortfolioRecord& r = *record;
    AddKey(url, "IdCode", IntToStr(r.IdCode));
    AddKey(url, "TheNrNum", IntToStr(r.TheNrNum));
    AddKey(url, "TheMainSug", IntToStr(r.TheMainSug));
    AddKey(url, "TheSubSug", IntToStr(r.TheSubSug));
    AddKey(url, "QopSug", IntToStr(r.QopSug));
    AddKey(url, "TheStatus", IntToStr(r.TheStatus));
    AddKey(url, "Enter_Date", ToSiteDate(r.Enter_Date.str()));
    AddKey(url, "Exit_Date", ToSiteDate(r.Exit_Date.str()));
    AddKey(url, "Enter_Price", FloatToStr(r.Enter_Price));
    AddKey(url, "Exit_Price", FloatToStr(r.Exit_Price));
    AddKey(url, "Top_Limit", FloatToStr(r.Top_Limit));
    AddKey(url, "Bot_Limit", FloatToStr(r.Bot_Limit));
    AddKey(url, "Amount", IntToStr(r.Amount));
    AddKey(url, "Remark", CleanSiteRemark(r.Remark.str()));
    AddKey(url, "Remark2", CleanSiteRemark(r.Remark2.str()));
    AddKey(url, "Enter_Co", FloatToStr(r.Enter_Co));
    AddKey(url, "Exit_Co", FloatToStr(r.Exit_Co));
    AddKey(url, "AlertStatus", IntToStr(r.AlertStatus));
    return url;
}

// Success means the fetch succeeded; the reply's content is not looked at. The reply file is
// removed on either outcome, because the next request uses the same path.
Status SendSitePortfolioRecord(const PortfolioRecord& record, const std::string& listName) {
    const std::string reply = DataFolder + kSitePortfolioFile;
    const Status status = Fetch(SitePortfolioRequest('A', listName, &record), reply, TransientReply());
    RemoveFile(reply);
    return status;
}

int SendPortfolioRecordsToSite(const std::string& listName) {
    const std::vector<PortfolioRecord> records = ReadWatchList(listName);
    // An empty list returns before the delete request, so the site's copy is not touched.
    if (records.empty()) return 0;
    int failed = 0;
    const std::string reply = DataFolder + kSitePortfolioFile;
    // The delete must come before the first add, since it clears the whole list by name and would
    // take newly added records with it. It counts as one request, so a list of 10 records can
    // report up to 11 failures.
    if (!Fetch(SitePortfolioRequest('D', listName), reply, TransientReply())) ++failed;
    RemoveFile(reply);
    for (const PortfolioRecord& r : records)
        if (!SendSitePortfolioRecord(r, listName)) ++failed;
    if (failed > 0) WriteUpdateLog("Site send: " + IntToStr(failed) + " requests failed for a list");
    return failed;
}

void StoreSitePortfolioLine(std::string_view line, const std::string& sendTarget, SitePortfolioStore& store) {
    std::string name = Field(line, 2);
    // The site returns a long name cut to its first 25 characters. When the wanted list's name is
    // longer and its start matches, the full name is put back; otherwise the comparison below
    // would reject the list's own lines.
    if (CharacterCount(sendTarget) > kSiteNameLength && name == LeftCharacters(sendTarget, kSiteNameLength))
        name = sendTarget;
    // An empty sendTarget accepts every list. Lines of other lists are passed over without being
    // counted as skipped.
    if (!sendTarget.empty() && sendTarget != name) return;
    const auto drop = [&store] { ++store.Skipped; };
    if (name.empty()) return drop();
    // The name comes from the reply and is about to become a file path, so this check has to stand
    // before ListFilePath.
    if (!IsPlainFileName(name)) {
        WriteUpdateLog("Site load: a list name that is not a plain file name was skipped");
        return drop();
    }
    const auto path = ListFilePath(name);
    if (!path) return drop();

    PortfolioRecord r{};
    std::int32_t id = 0, number = 0, group = 0, subtype = 0, cls = 0, amount = 0;
    // These six fields must be whole numbers or the line is dropped and counted. The two status
    // fields further down are lenient: text that is no number becomes 0.
    if (!TryStrToInt(Field(line, 3), id) || !TryStrToInt(Field(line, 4), number) ||
        !TryStrToInt(Field(line, 5), group) || !TryStrToInt(Field(line, 6), subtype) ||
        !TryStrToInt(Field(line, 7), cls) || !TryStrToInt(Field(line, 13), amount))
        return drop();
    r.TheNrNum = number;
    r.TheMainSug = group;
    r.TheSubSug = subtype;
    r.QopSug = cls;
    // Only the low byte is kept, so 257 would be stored as 1.
    r.TheStatus = static_cast<std::uint8_t>(StrToIntDef(Field(line, 8), 0) & 0xFF);
    r.Enter_Date.set(SiteDateToText(Field(line, 9)));
    r.Exit_Date.set(SiteDateToText(Field(line, 10)));
    r.Enter_Price = ParseNumber(Field(line, 11));
    r.Exit_Price = ParseNumber(Field(line, 12));
    r.Amount = amount;
    r.Remark.set(LeftCharacters(Field(line, 14), kPortfolioRemarkLength));
    r.Top_Limit = ParseNumber(Field(line, 15));
    r.Bot_Limit = ParseNumber(Field(line, 16));
    r.Remark2.set(LeftCharacters(Field(line, 17), kPortfolioRemarkLength));
    r.AlertStatus = static_cast<std::uint8_t>(StrToIntDef(Field(line, 18), 0) & 0xFF);
    r.Enter_Co = ParseNumber(Field(line, 19));
    r.Exit_Co = ParseNumber(Field(line, 20));

    // Records are grouped by path, so names that lead to the same file share one list under the
    // first name seen. Order takes each path once, in the order of the reply.
    auto [it, added] = store.Records.try_emplace(*path);
    if (added) {
        store.Order.push_back(*path);
        store.NameOfPath[*path] = name;
    }
    it->second.push_back(r);
    store.LongestList = std::max(store.LongestList, it->second.size());
}

Status DownloadSitePortfolios(const DownloadGuards& guards) {
    const std::string reply = DataFolder + kSitePortfoliosFile;
    // The earlier reply goes first, so that a failed download cannot leave it to be read as a new
    // one.
    RemoveFile(reply);
    DownloadGuards sized = guards;
    // Limits set by the caller win; the list reply's sized limits fill in only when there are
    // none.
    if (!sized.limits) sized.limits = SizedTransferLimits(TransferKind::ListReply);
    return Fetch(SitePortfolioRequest('S'), reply, sized);
}

SiteLoadResult LoadPortfoliosFromSite(const std::string& sendTarget, const DownloadGuards& guards) {
    // A failed download is only logged here; the result comes from whether a valid reply file is
    // there to apply.
    if (const Status s = DownloadSitePortfolios(guards); !s) WriteUpdateLog("Site load: " + s.error());
    return ApplySitePortfoliosReply(DataFolder + kSitePortfoliosFile, sendTarget, guards.cancel);
}

SiteLoadResult ApplySitePortfoliosReply(const std::string& reply, const std::string& sendTarget, CancelToken cancel) {
    SiteLoadResult result;
    if (!FileExists(reply) || !IsValidDownload(reply)) return result;
    // Line by line, each bound checked as the line is stored: the reply is never
    // held as a vector of its lines.
    SitePortfolioStore store;
    const bool read = ForEachTextLine(reply, LineLimit{kSiteReplyLineBytes}, [&](const std::string& line) {
        StoreSitePortfolioLine(line, sendTarget, store);
        // Checking after each stored line stops the reading at the first record or list over a
        // limit, so the store never grows further than that.
        const auto bound = PassedBound(store);
        if (!bound) return true;
        WriteUpdateLog("Site load: the reply holds " + *bound + "; refused, no list written");
        result.Refused = true;
        return false;
    });
    if (!read) return result;
    result.Downloaded = true;
    if (result.Refused) return result;
    result.LinesSkipped = store.Skipped;
    // Cancelling is honoured up to this point. The loop below does not ask again, so once writing
    // starts it goes through all the lists.
    if (cancel.requested()) {
        WriteUpdateLog("Site load: cancelled, no list written");
        return result;
    }
    // Each list is replaced once, whole, after the reply is read through.
    for (const std::string& path : store.Order) {
        // The records are moved out of the store, which is sound because Order names each path
        // once. A replacement that succeeds with a count of 0 adds to neither total.
        const auto written = ReplaceWatchList(store.NameOfPath[path], std::move(store.Records[path]), 1);
        if (written && *written > 0) {
            ++result.ListsWritten;
        } else if (!written) {
            ++result.ListsFailed;
        }
    }
    return result;
}

}  // namespace kvt
