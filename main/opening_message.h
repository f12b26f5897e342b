#pragma once
// The opening panel's message: "Database/Days/msg6final.kvt" (Windows-1255, four
// lines: the text, the details page, the social button's hint, the social page),
// published by the maker through the data server, and its seen copy
// "Database/Days/msg6final.old", made when the user closes the panel.
#include <cstddef>
#include <string>

namespace kvt {

inline constexpr const char* kOpeningMessageFile = "Database/Days/msg6final.kvt";
inline constexpr const char* kOpeningMessageSeenFile = "Database/Days/msg6final.old";
// The message file's lines read; the rest of a longer file is not.
inline constexpr std::size_t kOpeningMessageLines = 4;
// The longest line kept: a message of a few sentences, or an address, fits with room.
inline constexpr std::size_t kOpeningMessageLineBytes = 4096;
// The most characters of the message (and of the button's hint) shown, in the panel
// and on the message line; a longer one ends with an ellipsis. Its page holds the rest.
inline constexpr std::size_t kOpeningMessageShownCharacters = 400;
// The maker's own site account, whose start-ups never show the panel.
inline constexpr const char* kMakerSiteAccount = "82047719";

// The message last read (GUI thread).
inline std::string OpeningMessageText;
inline std::string OpeningMessageUrl;
inline std::string SocialPageUrl;

struct OpeningMessage {
    bool exists = false;
    std::string text, url, hint, socialUrl;
};

// The message file below DataFolder (fields "" when it is missing or shorter), the
// text and the hint cut to kOpeningMessageShownCharacters.
OpeningMessage ReadOpeningMessage();

// True when the seen copy exists and holds the same bytes as the message file (a
// missing message file counts as empty). The two are compared a piece at a time.
bool OpeningMessageSeen();

class TControlForm;
// Waits until the seen copy of the message last closed in the form's panel is
// written (it is written off the GUI thread). The form waits for it when it goes.
void FinishOpeningMessageSeenCopy(TControlForm& form);

}  // namespace kvt
