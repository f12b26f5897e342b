#include "main/chat_board.h"

#include "database/dates.h"
#include "database/globals.h"
#include "database/text_utils.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/sys/url_encode.h"

namespace kvt {
namespace {

// The characters from..from+count of a text (fewer at its end).
std::string Characters(const std::string& text, std::size_t from, std::size_t count) {
    const auto chars = SplitCharacters(text);
    std::string out;
    for (std::size_t i = from; i < chars.size() && i < from + count; ++i) out += chars[i];
    return out;
}

}  // namespace

const std::vector<std::string>& ChatSubjects() {
    static const std::vector<std::string> subjects = {"כללי ואחר",  "תמיכה טכנית - תקלה", "תוכנה - שאלה",
                                                      "אתר - שאלה", "דיון על מניה/שוק",   "שאלות ניתוח טכני"};
    return subjects;
}

std::string ChatSubjectName(const std::string& code) {
    const auto& subjects = ChatSubjects();
    for (std::size_t i = 0; i < subjects.size(); ++i)
        if (code == std::to_string(i)) return subjects[i];
    return "ללא";
}

ChatBoard ParseChatBoard(const std::vector<std::string>& lines) {
    ChatBoard board;
    board.header = lines.empty() ? std::string() : lines.front();
    board.closed = board.header.find("CLOSE|CLOSE") != std::string::npos;
    board.open = board.header.find("OPEN|OPEN") != std::string::npos;
    std::vector<std::string> rest(lines.size() > 1 ? lines.begin() + 1 : lines.end(), lines.end());
    // The board is read line by line up to the end of the file, at least once.
    if (rest.empty()) rest.emplace_back();
    for (const std::string& line : rest) {
        ChatMessage m;
        m.nickname = ExtractField(line, U'|', 2);
        m.dateTime = ExtractField(line, U'|', 3);
        m.text = ExtractField(line, U'|', 4);
        m.subjectCode = ExtractField(line, U'|', 5);
        board.messages.push_back(std::move(m));
    }
    return board;
}

std::optional<ChatBoard> ReadChatBoard(const std::string& path) {
    const auto lines = ReadFirstTextLines(path, 1 + kChatBoardMessageLimit, LineLimit{kChatBoardLineBytes});
    if (!lines) return std::nullopt;
    return ParseChatBoard(*lines);
}

std::string ChatMessageYmd(const std::string& dateTime) {
    const std::string date = ExtractField(dateTime, U' ', 1);
    const auto chars = SplitCharacters(date);
    std::string ymd;
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (i != 4 && i != 7) ymd += chars[i];
    return ymd;
}

std::string ChatWhenText(const std::string& dateTime, const std::string& todayYmd) {
    const std::string ymd = ChatMessageYmd(dateTime);
    if (ymd != todayYmd) return Characters(ymd, 6, 2) + "/" + Characters(ymd, 4, 2);
    const std::string time = ExtractField(dateTime, U' ', 2);
    return "היום, " + LeftCharacters(time, 5);
}

bool ChatSubjectPasses(int filterItem, const std::string& subjectCode) {
    if (filterItem <= 0) return true;
    return !subjectCode.empty() && subjectCode == std::to_string(filterItem - 1);
}

bool ChatDatePasses(int filterItem, std::int32_t messageDay, std::int32_t today) {
    switch (filterItem) {
        case 1: return messageDay == today;
        case 2: return today - messageDay <= 2;
        case 3: return today - messageDay <= 7;
        default: return true;
    }
}

std::vector<std::string> ChatViewLines(const ChatBoard& board, const ChatViewRequest& request) {
    std::vector<std::string> lines;
    for (const ChatMessage& m : board.messages) {
        if (!ChatSubjectPasses(request.subjectFilter, m.subjectCode)) continue;
        if (request.timeFilter > 0) {
            const std::int32_t day = DatePart(YmdToDate(ChatMessageYmd(m.dateTime)));
            if (!ChatDatePasses(request.timeFilter, day, request.clockDay)) continue;
        }
        lines.push_back("--- נושא: " + ChatSubjectName(m.subjectCode) + " --- " +
                        ChatWhenText(m.dateTime, request.todayYmd) + "  |  מאת: " + m.nickname);
        lines.push_back(m.text);
        lines.emplace_back();
    }
    return lines;
}

std::string ChatPostText(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += line;
    return LeftCharacters(joined, kChatTextLimit);
}

std::string ChatPostUrl(const std::string& siteBaseUrl, const std::string& userName, const std::string& password,
                        const std::string& nickname, int subjectIndex, const std::string& text) {
    return siteBaseUrl + "velcarta_chat.shtml?what_to_do=add" + "&index1=" + PercentEncodeQueryValue(userName) +
           "&index2=" + PercentEncodeQueryValue(password) + "&nickname=" + PercentEncodeQueryValue(nickname) +
           "&subject=" + std::to_string(subjectIndex) + "&thetext=" + PercentEncodeQueryValue(text);
}

std::optional<ChatNickname> ReadChatNickname() {
    const std::string path = DataFolder + kChatNicknameFile;
    if (!FileExists(path)) return std::nullopt;
    const auto lines = ReadTextLines(path);
    if (!lines) return std::nullopt;
    ChatNickname out;
    if (!lines->empty()) out.nickname = (*lines)[0];
    out.autoPopUp = lines->size() > 1 && (*lines)[1] == "TRUE";
    return out;
}

Status WriteChatNickname(const ChatNickname& value) {
    return WriteTextLines(DataFolder + kChatNicknameFile, {value.nickname, value.autoPopUp ? "TRUE" : "FALSE"});
}

}  // namespace kvt
