/*
 * Reads the installer's settings, records what was installed, and works out the texts and shortcut
 * properties the wizard needs. Reading goes through TIniFile with a default for each key, so a
 * missing entry yields a usable value or "". The two writers fill a TIniFile and then call
 * UpdateFile, whose status is what their caller gets. PlanShortcut and SummaryLines touch no
 * files; they only turn their arguments into values.
 */
#include "installer/setup_files.h"

#include "installer/ini_file.h"
#include "platform/sys/paths.h"

namespace kvt {
namespace {

constexpr const char* kInstallSection = "Install";

std::string SetupIni(const std::string& setupFolder) { return JoinPath(setupFolder, "Setup.ini"); }

}  // namespace

std::string ReadSetupVersion(const std::string& setupFolder) {
    return TIniFile(SetupIni(setupFolder)).ReadString(kInstallSection, "version", kUnknownVersion);
}

std::string ReadMessagesUrl(const std::string& setupFolder) {
    const std::string url = TIniFile(SetupIni(setupFolder)).ReadString(kInstallSection, "MessagesUrl", "");
    // Only a web page: the shortcut opens it in the browser.
    return url.starts_with("http://") || url.starts_with("https://") ? url : kDefaultMessagesUrl;
}

std::string RecordFile(const std::string& configFolder) { return JoinPath(configFolder, kRecordFileName); }

std::string ReadRecordedPath(const std::string& recordFile) {
    return TIniFile(recordFile).ReadString(kRecordSection, "path", "");
}

Status WriteInstallRecord(const std::string& recordFile, const InstallRecord& record) {
    TIniFile ini(recordFile);
    ini.WriteString(kRecordSection, "path", record.path);
    ini.WriteString(kRecordSection, "version", record.version);
    // An empty name means this run has no such shortcut to record; skipping the key keeps what an
    // earlier run stored there instead of blanking it.
    if (!record.startMenuShortcut.empty())
        ini.WriteString(kRecordSection, "ShortcutLinkStartFolder", record.startMenuShortcut);
    if (!record.desktopShortcut.empty()) ini.WriteString(kRecordSection, "ShortcutLinkDesktop", record.desktopShortcut);
    return ini.UpdateFile();
}

std::string UninstallEntryFile(const std::string& configFolder) {
    return JoinPath(configFolder, std::string("Uninstall-") + kProductName + ".ini");
}

Status WriteUninstallEntry(const std::string& configFolder, const std::string& installFolder) {
    TIniFile ini(UninstallEntryFile(configFolder));
    ini.WriteString("Uninstall", "DisplayName", kProductName);
    const std::string uninstaller = JoinPath(installFolder, "Uninstall");
    // The check looks at the disk, so the archive's files must be in the install folder before
    // this entry is written.
    if (FileExists(uninstaller)) ini.WriteString("Uninstall", "UninstallString", uninstaller);
    return ini.UpdateFile();
}

std::vector<std::string> SummaryLines(bool newInstall, bool update, const std::string& folder, bool desktop,
                                      bool startMenu) {
    std::vector<std::string> lines;
    // The two flags are tested separately, so the caller decides whether one line on the kind of
    // install appears, or both, or none.
    if (newInstall) lines.emplace_back("סוג ההתקנה: התקנה מלאה חדשה של תוכנת Velcarta");
    if (update) lines.emplace_back("סוג ההתקנה: עדכון גרסה של תוכנת Velcarta");
    lines.push_back("נתיב ההתקנה: " + folder);
    if (desktop) lines.emplace_back("קיצורי דרך: בשולחן העבודה");
    if (startMenu) lines.emplace_back("קיצורי דרך: בתפריט התחל");
    // Builds one string of 76 dashes, and the loop after it adds four empty lines. A new install
    // with both shortcuts thus gives 1 + 1 + 2 + 1 + 4 = 9 lines.
    lines.emplace_back(76, '-');
    for (int i = 0; i < 4; ++i) lines.emplace_back();
    return lines;
}

ShortcutPlan PlanShortcut(ShortcutKind kind, const std::string& installFolder, const std::string& desktopFolder,
                          const std::string& startMenuFolder, const std::string& messagesUrl) {
    // A special folder that is not known leaves the name empty: the writer then
    // refuses it instead of putting a shortcut in the root.
    auto in = [](const std::string& folder, const char* name) {
        return folder.empty() ? std::string() : JoinPath(folder, name);
    };
    ShortcutPlan plan;
    plan.workingDir = installFolder;
    switch (kind) {
        case ShortcutKind::Desktop:
        case ShortcutKind::StartMenu:
            // The desktop and menu shortcuts differ only in their folder; file name, icon and
            // target are shared, so a change here reaches both.
            plan.file = in(kind == ShortcutKind::Desktop ? desktopFolder : startMenuFolder, "Velcarta.desktop");
            plan.description = kProductName;
            plan.iconLocation = JoinPath(installFolder, "velcarta5.png");
            plan.target = JoinPath(installFolder, "Kvt5");
            break;
        case ShortcutKind::Messages:
            // The messages shortcut goes to the desktop folder too, under its own file name so
            // that it does not replace the program's. Its target is an address rather than a path,
            // which is why it is not joined to installFolder.
            plan.file = in(desktopFolder, "Velcarta Scanner.desktop");
            plan.description = "הודעות Velcarta";
            plan.iconLocation = JoinPath(installFolder, "sc.png");
            plan.target = messagesUrl;
            break;
    }
    return plan;
}

}  // namespace kvt
