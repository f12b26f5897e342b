#pragma once
// The discussion board of the main window's chat panel, without widgets: reading
// the board file "Database/Days/qv_chat.qop", the texts and filters of the view,
// the posting request and the nickname file.
//
// Board file (Windows-1255): line 1 a header holding "CLOSE|CLOSE" (the board is
// closed) or "OPEN|OPEN"; each further line one message, fields split at "|":
// 2 nickname, 3 "yyyy-mm-dd hh:mm:ss", 4 text, 5 subject code "0".."5".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/date_time.h"
#include "platform/sys/result.h"

namespace kvt {

inline constexpr const char* kChatBoardFile = "Database/Days/qv_chat.qop";
inline constexpr const char* kChatReplyFile = "Database/Days/temp_chat.kvt";
inline constexpr const char* kChatNicknameFile = "Nicknamefile.kvt";

// The subjects of codes 0..5, in the order of the posting box.
const std::vector<std::string>& ChatSubjects();
// The subject of a code; "ללא" for any other or an empty code.
std::string ChatSubjectName(const std::string& code);

// A message keeps at most this many characters.
inline constexpr std::size_t kChatTextLimit = 1000;

// What each field of a message holds; a longer field is kept to its first
// characters, so that neither the board nor its view grows with what a broken or
// hostile line brings (a line without "|" is every field of its message whole):
// a nickname is a short name; the date-time "yyyy-mm-dd hh:mm:ss"; the subject a
// code of one character, of which two characters still tell a longer code apart;
// the text what a post sends (kChatTextLimit).
inline constexpr std::size_t kChatNicknameCharacters = 100;
inline constexpr std::size_t kChatDateTimeCharacters = 19;
inline constexpr std::size_t kChatSubjectCodeCharacters = 2;

struct ChatMessage {
    std::string nickname;
    std::string dateTime;
    std::string text;
    std::string subjectCode;
};

struct ChatBoard {
    std::string header;
    bool closed = false;  // the header holds "CLOSE|CLOSE"
    bool open = false;    // the header holds "OPEN|OPEN"
    std::vector<ChatMessage> messages;
    std::int64_t fileSize = 0;  // of the file it was read from
};

// The message of one line of the board (UTF-8), each field kept to its bound, its
// line breaks and other control characters shown as blanks: a message is a title
// line and one line of text in the view, whatever the line brings.
ChatMessage ParseChatMessage(std::string_view line);

// A board keeps at most this many messages, the first of its file: days of a busy
// board, while a broken or hostile reply never becomes millions of entries.
inline constexpr std::size_t kChatBoardMessageLimit = 5000;
// The longest line of the board kept: a message of kChatTextLimit characters with
// its nickname, time and subject fits with room.
inline constexpr std::size_t kChatBoardLineBytes = 2048;

// The board of a file (path as given), its header and at most kChatBoardMessageLimit
// messages, read line by line no further than those; nullopt when it cannot be read.
// A board of only its header still has one message, made of the empty line read at
// the end of the file.
std::optional<ChatBoard> ReadChatBoard(const std::string& path);

// The board of the file as ReadChatBoard reads it, kept while the file stays the
// same: the panel reloads at every automatic update, and reads the file again only
// when it has changed. Null when the file is missing or unreadable, and, without
// readWhenChanged, when the board kept is not that of the file as it is now. Safe on
// any thread.
std::shared_ptr<const ChatBoard> CachedChatBoard(const std::string& path, bool readWhenChanged = true);

// "yyyymmdd" of a message's date-time: the text before its first blank without its
// 5th and 8th characters.
std::string ChatMessageYmd(const std::string& dateTime);
// "היום, hh:mm" for a message of todayYmd, else "DD/MM".
std::string ChatWhenText(const std::string& dateTime, const std::string& todayYmd);

// Subject filter item 0 (or -1, none) passes every message; item k passes the
// messages whose code is k - 1.
bool ChatSubjectPasses(int filterItem, const std::string& subjectCode);
// Date filter: 0 every message; 1 a message of today; 2 at most 2 days old; 3 at
// most 7 days old. A message dated later than today passes 2 and 3. Whole days.
bool ChatDatePasses(int filterItem, std::int32_t messageDay, std::int32_t today);

struct ChatViewRequest {
    int subjectFilter = 0;
    int timeFilter = 0;
    std::string todayYmd;     // of the program's "now": the "today" of the texts
    std::int32_t clockDay = 0;  // of the computer's clock: the "today" of the filters

    bool operator==(const ChatViewRequest&) const = default;
};

// A part of the view: for each of at most `messages` messages that pass, looking at
// the board's messages from index `from` on, the line "--- נושא: <subject> ---
// <when>  |  מאת: <nickname>", its text and an empty line, joined with line ends.
// Returns the index of the first message not looked at (where the next part starts).
std::size_t ChatViewPart(const ChatBoard& board, const ChatViewRequest& request, std::size_t from, std::size_t messages,
                         std::string& part);

// Texts of the status line.
inline constexpr const char* kChatReadyText =
    "עדכון התגובות - בכל דקה, הנך מוזמן להוסיף תגובה. נא לשמור על שפה הוגנת ומכבדת.";
inline constexpr const char* kChatSentText = "תגובתך נשלחה למערכת ותפורסם אם תאושר בהקדם.";
inline constexpr const char* kChatFailedText = "שליחת התגובה נכשלה - התגובה לא נשלחה, נא לנסות שוב מאוחר יותר.";
inline constexpr const char* kChatNoSubjectText = "יש לבחור נושא/כותרת";
inline constexpr const char* kChatNoTextText = "יש להזין טקסט וכינוי";
// The nickname offered while "Nicknamefile.kvt" is missing.
inline constexpr const char* kDefaultChatNickname = "אורח";

// The lines of the text box joined without separators, cut at kChatTextLimit characters.
std::string ChatPostText(const std::vector<std::string>& lines);

// The posting request on the site: every value percent-encoded (Windows-1255 bytes).
std::string ChatPostUrl(const std::string& siteBaseUrl, const std::string& userName, const std::string& password,
                        const std::string& nickname, int subjectIndex, const std::string& text);

struct ChatNickname {
    std::string nickname;
    bool autoPopUp = false;
};
// DataFolder + "Nicknamefile.kvt": nullopt when it is missing.
std::optional<ChatNickname> ReadChatNickname();
// Rewrites it: the nickname, then "TRUE" or "FALSE" (temp file + rename).
Status WriteChatNickname(const ChatNickname& value);

}  // namespace kvt
