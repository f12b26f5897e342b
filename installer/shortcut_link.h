#pragma once
// Writes one shortcut from its properties: on Linux a desktop entry
// ("<name>.desktop", mode 0755) in the freedesktop.org desktop-entry format.
// A program target becomes Type=Application with Exec (quoted by that format's
// rules), Path and Icon; a web address becomes Type=Link with URL.
// Name is the file's name without ".desktop", Comment the description. The hot key
// and the show state are kept as properties only: desktop entries have no place
// for them. The wizard reuses one instance for all its shortcuts, so a property
// not set again carries over to the next save.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/result.h"

namespace kvt {

enum class TShowCmd { scShowMaximized, scShowMinimized, scShowNormal };

inline constexpr const char* kShortcutError = "Unable to create .lnk file";

class TShortcutLink {
public:
    std::string ShortcutFile;  // full name of the .desktop file to write
    std::string Target;        // a program's full name, or a web address
    std::string WorkingDir;
    std::string Description;
    std::string Arguments;     // appended to Exec as they stand (already quoted)
    std::string IconLocation;
    std::uint16_t IconNumber = 0;

    // The first character, upper-cased; "" or a character below blank give a blank.
    void SetHotKey(const std::string& value);
    std::string HotKey() const;
    // The character combined with Ctrl and Alt (code | 1536); 0 without a hot key.
    std::uint16_t HotKeyValue() const;

    void SetShowCmd(TShowCmd value);
    TShowCmd ShowCmd() const;
    int ShowValue() const { return showValue_; }  // 3, 7 or 9, as Windows numbers them

    // The file's content.
    std::string DesktopEntry() const;
    // Writes the file (replacing one of that name) through a temp file and a
    // rename, mode 0755. Fails with kShortcutError when it cannot be written.
    Status Save() const;

    // The user's desktop folder (XDG_DESKTOP_DIR, else ~/Desktop), created when
    // missing; "" when it cannot be. No trailing "/".
    static std::string GetDesktopFolder();
    // The user's applications menu folder ($XDG_DATA_HOME/applications), created
    // when missing; "" when it cannot be. No trailing "/".
    static std::string GetStartMenuFolder();

private:
    char16_t hotKey_ = u' ';
    int showValue_ = 9;
};

// One Exec argument as the desktop-entry format quotes it: in double quotes, with '"',

// '`', '$' and '\' escaped by a backslash, when it holds a reserved character;
// "%" is doubled in any case.
std::string QuoteExecArgument(std::string_view argument);
// A value of type string: "\" becomes "\\", and newline, tab and carriage return
// their escapes.
std::string EscapeDesktopValue(std::string_view value);

}  // namespace kvt
