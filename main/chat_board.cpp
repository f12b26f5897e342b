/*
 * Turns the board's lines into bounded messages, filters them and formats them as view text, and
 * also builds the posting request and keeps the nickname file. ReadChatBoard takes the first line
 * as header and hands later ones to ParseChatMessage; CachedChatBoard keeps the result as a
 * shared, read-only board. ChatViewPart then walks that board through the subject and date
 * filters, and its caller passes the returned index back in to get the next part. The one changing
 * state held between calls is the cache inside CachedChatBoard.
 */
#include "main/chat_board.h"

#include "database/data_file_cache.h"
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
    // A start past the end gives an empty text, so a date cut short yields missing digits, not a
    // bad access.
    for (std::size_t i = from; i < chars.size() && i < from + count; ++i) out += chars[i];
    return out;
}

// A field with its line breaks and other control characters made blanks: lines are
// split at LF only, and a view takes a lone CR as a line of its own, so that a board
// of such characters would give thousands of lines a message. The board decodes from
// Windows-1255, whose only control characters are those of ASCII.
std::string BlankControls(std::string text) {
    // The cast matters where char is signed: the bytes of a Hebrew letter in UTF-8 would be
    // negative, hence below 0x20, and be blanked.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

}  // namespace

const std::vector<std::string>& ChatSubjects() {
    // The position is the code: moving an entry renames the messages already on the board and
    // shifts what the subject filter's items select.
    static const std::vector<std::string> subjects = {"כללי ואחר",  "תמיכה טכנית - תקלה", "תוכנה - שאלה",
                                                      "אתר - שאלה", "דיון על מניה/שוק",   "שאלות ניתוח טכני"};
    return subjects;
}

std::string ChatSubjectName(const std::string& code) {
    const auto& subjects = ChatSubjects();
    // Codes are compared as text, so nothing has to be parsed: "3" gives the fourth subject, while
    // "03" and "6" match none.
    for (std::size_t i = 0; i < subjects.size(); ++i)
        if (code == std::to_string(i)) return subjects[i];
    return "ללא";
}

ChatMessage ParseChatMessage(std::string_view line) {
    const auto field = [line](int n, std::size_t characters) {
        // Cutting first means that blanking runs over the bounded text only, however long the
        // field was.
        return BlankControls(LeftCharacters(ExtractField(line, U'|', n), characters));
    };
    ChatMessage m;
    m.nickname = field(2, kChatNicknameCharacters);
    m.dateTime = field(3, kChatDateTimeCharacters);
    m.text = field(4, kChatTextLimit);
    m.subjectCode = field(5, kChatSubjectCodeCharacters);
    return m;
}

namespace {

void SetHeader(ChatBoard& board, std::string header) {
    board.header = std::move(header);
    // Searches the member, since the parameter has been moved from. The two marks are looked for
    // separately, so a header with neither leaves both flags false.
    board.closed = board.header.find("CLOSE|CLOSE") != std::string::npos;
    board.open = board.header.find("OPEN|OPEN") != std::string::npos;
}

}  // namespace

std::optional<ChatBoard> ReadChatBoard(const std::string& path) {
    ChatBoard board;
    bool header = true;
    const bool read = ForEachTextLine(
        path, LineLimit{kChatBoardLineBytes},
        [&](const std::string& line) {
            if (header) {
                SetHeader(board, line);
                header = false;
                return true;
            }
            board.messages.push_back(ParseChatMessage(line));
            // Tested after the message is added: the 5000th is kept, and false then ends the
            // reading.
            return board.messages.size() < kChatBoardMessageLimit;
        },
        EmptyLines::Visit);
    if (!read) return std::nullopt;
    // A board returned from here has at least one message, even when the file held no line after
    // its header.
    if (board.messages.empty()) board.messages.emplace_back();
    return board;
}

std::shared_ptr<const ChatBoard> CachedChatBoard(const std::string& path, bool readWhenChanged) {
    // One board, the panel's.
    static ParsedFileCache<ChatBoard> cache(1);
    return cache.get(path, [readWhenChanged](const FileStamp& stamp) -> std::shared_ptr<const ChatBoard> {
        // Makes the call a mere lookup: LoadChatMessages asks this way on the GUI thread first,
        // and leaves the reading to a worker.
        if (!readWhenChanged) return nullptr;
        auto board = ReadChatBoard(stamp.Path);
        if (!board) return nullptr;
        // Taken from the stamp the cache handed in, not asked of the file again, and set before
        // the board becomes const.
        board->fileSize = stamp.Size;
        return std::make_shared<const ChatBoard>(std::move(*board));
    });
}

std::string ChatMessageYmd(const std::string& dateTime) {
    const std::string date = ExtractField(dateTime, U' ', 1);
    const auto chars = SplitCharacters(date);
    std::string ymd;
    // Drops the two positions whatever they hold: "2024-03-15" gives "20240315", but a date
    // without dashes, "20240315", would give "202431".
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (i != 4 && i != 7) ymd += chars[i];
    return ymd;
}

std::string ChatWhenText(const std::string& dateTime, const std::string& todayYmd) {
    const std::string ymd = ChatMessageYmd(dateTime);
    // With another day as today, "20240315" gives "15/03"; an empty date leaves just "/".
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
        // Differences are in whole days: with today 100, day 98 passes here, while day 97 passes
        // only the seven-day item below.
        case 2: return today - messageDay <= 2;
        case 3: return today - messageDay <= 7;
        default: return true;
    }
}

namespace {

// Calls visit(title, text) with each message that passes, from the board's message
// `from` on, while it returns true; returns the index after the last one looked at.
template <class Visit>
std::size_t ForEachShownMessage(const ChatBoard& board, const ChatViewRequest& request, std::size_t from, Visit visit) {
    std::size_t i = from;
    while (i < board.messages.size()) {
        // The index moves on before any test, so a message filtered out or ending the walk counts
        // as looked at, and the next part neither repeats nor skips one.
        const ChatMessage& m = board.messages[i++];
        if (!ChatSubjectPasses(request.subjectFilter, m.subjectCode)) continue;
        // Dates are converted only while a time filter is on; without one, a message with a
        // malformed date is still shown.
        if (request.timeFilter > 0) {
            const std::int32_t day = DatePart(YmdToDate(ChatMessageYmd(m.dateTime)));
            if (!ChatDatePasses(request.timeFilter, day, request.clockDay)) continue;
        }
        if (!visit("--- נושא: " + ChatSubjectName(m.subjectCode) + " --- " +
                       ChatWhenText(m.dateTime, request.todayYmd) + "  |  מאת: " + m.nickname,
                   m.text))
            break;
    }
    return i;
}

}  // namespace

std::size_t ChatViewPart(const ChatBoard& board, const ChatViewRequest& request, std::size_t from, std::size_t messages,
                         std::string& part) {
    // Cleared before the early return, so that the caller never finds an earlier part's text in
    // it.
    part.clear();
    std::size_t taken = 0;
    if (messages == 0) return from;
    return ForEachShownMessage(board, request, from, [&](const std::string& title, const std::string& text) {
        // Each message ends in a line end, so this second one makes the empty line between two:
        // "T1\nX1\n\nT2\nX2\n". ChatView adds the same one between parts.
        if (!part.empty()) part += '\n';
        part += title;
        part += '\n';
        part += text;
        part += '\n';
        // Counts the message just added: with a limit of 60, the 60th stops the walk. A limit of 0
        // would still let one through here, hence the return above.
        return ++taken < messages;
    });
}

std::string ChatPostText(const std::vector<std::string>& lines) {
    std::string joined;
    // Lines "ab" and "cd" give "abcd". Empty lines add nothing, so a box of line breaks alone
    // gives an empty text, which the send button's handler refuses.
    for (const std::string& line : lines) joined += line;
    return LeftCharacters(joined, kChatTextLimit);
}

std::string ChatPostUrl(const std::string& siteBaseUrl, const std::string& userName, const std::string& password,
                        const std::string& nickname, int subjectIndex, const std::string& text) {
    // The page name is appended directly, so the base must bring its own closing slash. Values are
    // encoded one by one, which keeps an "&" or "=" typed in the text from splitting the query.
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
    // An existing but empty file gives an empty nickname, not nullopt, so the panel does not fall
    // back to its default one.
    if (!lines->empty()) out.nickname = (*lines)[0];
    // Only the exact "TRUE" counts; a missing second line or "true" reads as false.
    out.autoPopUp = lines->size() > 1 && (*lines)[1] == "TRUE";
    return out;
}

Status WriteChatNickname(const ChatNickname& value) {
    // The order of the two lines is what ReadChatNickname relies on, as they carry no labels.
    return WriteTextLines(DataFolder + kChatNicknameFile, {value.nickname, value.autoPopUp ? "TRUE" : "FALSE"});
}

}  // namespace kvt
