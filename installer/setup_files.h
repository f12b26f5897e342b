#pragma once
// The files the wizard reads and writes besides the workstation's own: Setup.ini
// beside the installer, the installation record KVTSetup.ini and the uninstall
// entry beside it in the user's configuration folder, and the shortcuts' plan.
#include <string>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

inline constexpr const char* kUnknownVersion = "לא ידוע";
inline constexpr const char* kRecordFileName = "KVTSetup.ini";
inline constexpr const char* kRecordSection = "SETUP";
inline constexpr const char* kProductName = "Velcarta";
// The maker's messages page when Setup.ini names none: the demo server's address,
// the workstation's own default server.
inline constexpr const char* kDefaultMessagesUrl = "http://127.0.0.1:8631/messages.shtml";

// Setup.ini's [Install] version, or "לא ידוע" when the file, section or key is missing.
std::string ReadSetupVersion(const std::string& setupFolder);
// Setup.ini's [Install] MessagesUrl when it is an http or https address, else the default.
std::string ReadMessagesUrl(const std::string& setupFolder);

// The record's full name in a configuration folder.
std::string RecordFile(const std::string& configFolder);
// The installation folder an earlier run recorded ("" when none).
std::string ReadRecordedPath(const std::string& recordFile);

struct InstallRecord {
    std::string path;
    std::string version;
    std::string startMenuShortcut;  // written only when not empty
    std::string desktopShortcut;    // written only when not empty
};
// Writes path and version, then the shortcut keys that this run wrote; every other
// key and line of the file stays.
Status WriteInstallRecord(const std::string& recordFile, const InstallRecord& record);

// The uninstall entry beside the record: Uninstall-Velcarta.ini, section
// [Uninstall], DisplayName and, only when the folder holds an uninstaller (the
// archive may bring one; the installer makes none), UninstallString naming it
// (the folder + "/Uninstall"). A key that pointed at no file would leave a
// remover nothing to run.
std::string UninstallEntryFile(const std::string& configFolder);
Status WriteUninstallEntry(const std::string& configFolder, const std::string& installFolder);

// The summary of page 4, one memo line each.
std::vector<std::string> SummaryLines(bool newInstall, bool update, const std::string& folder, bool desktop,
                                      bool startMenu);

enum class ShortcutKind { Desktop, StartMenu, Messages };
struct ShortcutPlan {
    std::string file;  // "" when its special folder is unknown
    std::string description;
    std::string iconLocation;
    std::string target;
    std::string workingDir;
};
// What the wizard writes for a shortcut, for an installation folder and the two
// special folders.
ShortcutPlan PlanShortcut(ShortcutKind kind, const std::string& installFolder, const std::string& desktopFolder,
                          const std::string& startMenuFolder, const std::string& messagesUrl);

}  // namespace kvt
