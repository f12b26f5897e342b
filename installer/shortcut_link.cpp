/*
 * Turns a set of shortcut properties into the text of a desktop entry and stores it on disk.
 * DesktopEntry chooses between a link and an application by looking at Target alone, and passes
 * values through the quoting and escaping functions. Save checks the destination first, then
 * writes that text to a temp file, sets its mode and commits it. The two folder functions are
 * independent of any instance and supply places where such files can go.
 */
#include "installer/shortcut_link.h"

#include <sys/stat.h>

#include <QStandardPaths>
#include <QString>

#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace {

bool IsWebAddress(std::string_view target) {
    return target.starts_with("http://") || target.starts_with("https://");
}

// A lone "/" is kept, so the folder functions below can still recognise the root and refuse it.
std::string WithoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

void TShortcutLink::SetHotKey(const std::string& value) {
    // The text is decoded from UTF-8 first, so text[0] is a UTF-16 unit and not the first byte of
    // a longer character.
    const QString text = QString::fromStdString(value);
    if (text.isEmpty() || text[0].unicode() < u' ') {
        hotKey_ = u' ';
        return;
    }
    hotKey_ = text[0].toUpper().unicode();
}

std::string TShortcutLink::HotKey() const { return QString(QChar(hotKey_)).toStdString(); }

std::uint16_t TShortcutLink::HotKeyValue() const {
    // For "k" the stored character is "K", code 75, and 75 | 1536 gives 1611. The blank that
    // stands for no hot key gives 0.
    return hotKey_ > u' ' ? static_cast<std::uint16_t>(hotKey_ | 1536) : 0;
}

void TShortcutLink::SetShowCmd(TShowCmd value) {
    switch (value) {
        case TShowCmd::scShowMaximized: showValue_ = 3; break;
        case TShowCmd::scShowMinimized: showValue_ = 7; break;
        case TShowCmd::scShowNormal: showValue_ = 9; break;
    }
}

TShowCmd TShortcutLink::ShowCmd() const {
    if (showValue_ == 3) return TShowCmd::scShowMaximized;
    if (showValue_ == 7) return TShowCmd::scShowMinimized;
    // The field starts at 9 and SetShowCmd stores only 3, 7 or 9, so what remains here is the
    // normal state.
    return TShowCmd::scShowNormal;
}

std::string QuoteExecArgument(std::string_view argument) {
    static constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument is quoted as well, since without the quotes it would vanish from the
    // command line.
    const bool quote = argument.empty() || argument.find_first_of(reserved) != std::string_view::npos;
    std::string out;
    if (quote) out += '"';
    for (const char c : argument) {
        // "%" starts a field code in Exec even where no quotes are needed, so "50%" becomes 50%%
        // without quotes.
        if (c == '%') {
            out += "%%";
            continue;
        }
        // A target a$b becomes "a\$b" here. DesktopEntry then runs EscapeDesktopValue over it,
        // which doubles the backslash, so the file holds "a\\$b".
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
    }
    if (quote) out += '"';
    return out;
}

// Working byte by byte leaves UTF-8 text whole, because the bytes of its longer characters never
// equal these ASCII codes.
std::string EscapeDesktopValue(std::string_view value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string TShortcutLink::DesktopEntry() const {
    std::string name = BaseName(ShortcutFile);
    // Cuts the 8 characters of ".desktop", so "Velcarta.desktop" is shown as "Velcarta".
    if (name.ends_with(".desktop")) name.resize(name.size() - 8);
    std::string text = "[Desktop Entry]\n";
    const bool link = IsWebAddress(Target);
    text += link ? "Type=Link\n" : "Type=Application\n";
    text += "Name=" + EscapeDesktopValue(name) + "\n";
    if (!Description.empty()) text += "Comment=" + EscapeDesktopValue(Description) + "\n";
    if (link) {
        text += "URL=" + EscapeDesktopValue(Target) + "\n";
    } else {
        // The quoting comes first and the string escapes over it, the order in
        // which desktops undo them.
        std::string exec = QuoteExecArgument(Target);
        if (!Arguments.empty()) exec += " " + Arguments;
        text += "Exec=" + EscapeDesktopValue(exec) + "\n";
        if (!WorkingDir.empty()) text += "Path=" + EscapeDesktopValue(WorkingDir) + "\n";
    }
    if (!IconLocation.empty()) text += "Icon=" + EscapeDesktopValue(IconLocation) + "\n";
    return text;
}

Status TShortcutLink::Save() const {
    // A name outside a real folder (an empty special folder gives "/<name>") is
    // refused: no shortcut lands in the root.
    const std::string folder = FolderOf(ShortcutFile);
    // The empty test must stay first, because front() may not be called on an empty string. A
    // relative name is refused, and so is a folder that does not exist yet: Save creates none.
    if (ShortcutFile.empty() || ShortcutFile.front() != '/' || folder.size() <= 1 || !FolderExists(folder) ||
        !IsPlainFileName(BaseName(ShortcutFile)))
        return Error{kShortcutError};
    SaveFile out(ShortcutFile);
    if (!out.isOpen() || !out.write(DesktopEntry())) return Error{kShortcutError};
    // Launchers start only entries that may be executed.
    ::chmod(out.tempPath().c_str(), 0755);
    // The mode is set on the temp file before this step, so the entry is already executable when
    // it appears under its final name.
    if (!out.commit()) return Error{kShortcutError};
    return {};
}

std::string TShortcutLink::GetDesktopFolder() {
    // A home without its desktop folder gets one, as a desktop would make it.
    const std::string folder =
        WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
    // An empty result travels on: PlanShortcut turns it into an empty file name, which Save
    // refuses with kShortcutError.
    if (folder.empty() || folder == "/" || !MakeFolders(folder)) return {};
    return folder;
}

std::string TShortcutLink::GetStartMenuFolder() {
    const std::string folder =
        WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation).toStdString());
    if (folder.empty() || folder == "/" || !MakeFolders(folder)) return {};
    return folder;
}

}  // namespace kvt
