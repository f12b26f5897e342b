// The installer as a user meets it: the wizard beside the install.zip that the
// build packs, driven through its pages with HOME and the XDG folders in a
// temporary folder; the installed workstation started from its shortcut; a second
// run that finds the recorded folder; archives that are missing, cut short or
// hostile; a folder that cannot be made; and one running copy only.
// With KVT_SHOTS_DIR set (and a real display) the pages are saved as pictures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "installer/dir_form.h"
#include "installer/dist_bar.h"
#include "installer/ds_button.h"
#include "installer/folder_tree.h"
#include "installer/ini_file.h"
#include "installer/main_form.h"
#include "installer/setup_files.h"
#include "installer/single_instance.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_write.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display_text.h"
#include "platform/ui/transparent_button.h"
#include "tests/installer/setup_env.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/wait_until.h"

namespace kvt {
namespace {

// Saves what the screen shows around the windows (only when asked for).
void Shot(const char* name, std::initializer_list<QWidget*> windows) {
    const QByteArray folder = qgetenv("KVT_SHOTS_DIR");
    if (folder.isEmpty()) return;
    QTest::qWait(300);
    QRect area;
    for (QWidget* w : windows) area |= w->frameGeometry();
    QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap picture = screen ? screen->grabWindow(0, area.x() - 8, area.y() - 8, area.width() + 16, area.height() + 16)
                             : QPixmap();
    if (picture.isNull()) picture = (*windows.begin())->grab();
    picture.save(QString::fromUtf8(folder) + "/" + name);
}

// The arguments of a desktop entry's Exec line: the string escapes first, then
// the quoting, as desktops read them.
std::vector<std::string> ExecArguments(const std::string& value) {
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char n = value[++i];
            unescaped += n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n == 's' ? ' ' : n;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> args;
    std::string current;
    bool quoted = false, any = false;
    for (size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted) {
            if (c == '\\' && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ' ') {
            if (any || !current.empty()) args.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.empty()) args.push_back(current);
    return args;
}

// The value of a key of a desktop entry.
std::string EntryValue(const std::string& file, const std::string& key) {
    const auto text = ReadWholeFile(file);
    if (!text) return {};
    const std::string prefix = "\n" + key + "=";
    const size_t at = ("\n" + *text).find(prefix);
    if (at == std::string::npos) return {};
    const size_t start = at + prefix.size() - 1;
    return text->substr(start, text->find('\n', start) - start);
}

// Starts the program as the launcher would and waits for its start-up to finish.
bool StartsFromItsShortcut(const std::string& entry) {
    const std::vector<std::string> args = ExecArguments(EntryValue(entry, "Exec"));
    const std::string folder = EntryValue(entry, "Path");
    if (args.size() != 1 || folder.empty()) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(args[0].c_str(), "Kvt5", static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool started = test::WaitUntil([&] {
        const auto log = ReadWholeFile(JoinPath(folder, "Update.log"));
        return log && log->find("Create 15") != std::string::npos;
    });
    int status = 0;
    const bool stillRunning = waitpid(pid, &status, WNOHANG) == 0;
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    return started && stillRunning;
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2)); }

// Whether the run inside the text, as a widget paints the text in a right-to-left
// line, reads left to right as written: each of its characters (its leading "/"
// included) stands left of the next one.
bool RunReadsLeftToRight(const std::string& text, const std::string& run) {
    const QString painted = PaintedText(QString::fromStdString(text));
    const QString part = QString::fromStdString(run);
    const qsizetype at = painted.indexOf(part);
    if (at < 0) return false;
    QTextLayout layout(painted, QFont("Liberation Sans", 10));
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    // The characters in the order the line shows them, from its left end: the
    // character under each pixel column.
    std::vector<qsizetype> shown;
    for (int x = 0; x < static_cast<int>(line.naturalTextWidth()) + 1; ++x) {
        const qsizetype i = line.xToCursor(x, QTextLine::CursorOnCharacter);
        if (i >= at && i < at + part.size() && (shown.empty() || shown.back() != i)) shown.push_back(i);
    }
    return std::is_sorted(shown.begin(), shown.end()) && shown.size() == static_cast<std::size_t>(part.size()) &&
           shown.front() == at;
}

TEST(SetupProgram, InstallsTheWorkstationThroughTheWizardAndAnUpdateFindsIt) {
    test::SetupEnv env;
    // Pictures in the installer's own font.
    if (!qEnvironmentVariableIsEmpty("KVT_SHOTS_DIR")) QApplication::setFont(QFont("Liberation Sans", 9));
    ASSERT_TRUE(FileExists(std::string(SETUP_FOLDER) + "install.zip"));
    const std::string apps = env.home + "/My \"Apps\"";
    ASSERT_TRUE(MakeFolders(apps));
    const std::string folder = apps + "/Velcarta";

    TMainForm form(SETUP_FOLDER);
    form.FinishPauseMs = 0;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, test::kBusyMachineMs));
    EXPECT_EQ(form.VerLabel->text().toStdString(), ReadSetupVersion(SETUP_FOLDER));
    EXPECT_NE(form.VerLabel->text().toStdString(), kUnknownVersion);
    Shot("page1-welcome.png", {&form});
    Click(form.NextBtn);
    ASSERT_EQ(form.CurrentPage(), 1);
    Shot("page2-kind.png", {&form});
    Click(form.NextBtn);
    ASSERT_EQ(form.CurrentPage(), 2);
    EXPECT_EQ(form.InstallPath(), env.home + "/Velcarta");

    // The folder dialog: the folder picked in the tree, the product's name
    // appended, and OK, which makes it.
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        TDirForm* dialog = form.DirForm;
        dialogSeen = dialog->isVisible();
        QTreeWidgetItem* node = dialog->FolderTree1->FindNodeByPath(apps, true);
        if (node) dialog->FolderTree1->setCurrentItem(node);
        Click(dialog->SpeedButton3);
        Shot("page3-folder-dialog.png", {&form, dialog});
        Click(dialog->SpeedButton1);
        if (dialog->isVisible()) dialog->reject();  // never leave the test waiting
    });
    Click(form.SpeedButton1);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(form.InstallPath(), folder);
    Shot("page3-folder-chosen.png", {&form});
    EXPECT_TRUE(FolderExists(folder));

    Click(form.NextBtn);
    ASSERT_EQ(form.CurrentPage(), 3);
    Click(form.StartCB);
    EXPECT_TRUE(form.StartCB->isChecked());
    Shot("page4-shortcuts.png", {&form});
    Click(form.NextBtn);
    ASSERT_EQ(form.CurrentPage(), 4);
    Shot("page5-summary.png", {&form});
    // The window refuses to close while the files are laid down.
    bool closed = true;
    QTimer::singleShot(0, [&] {
        closed = form.close();
        Shot("page6-progress.png", {&form});
    });
    DialogScript script;
    Click(form.NextBtn);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(script.messages().empty()) << script.messages().front();
    ASSERT_EQ(form.CurrentPage(), 6);
    EXPECT_FALSE(form.CancelBtn->isHidden());
    EXPECT_EQ(form.CancelBtn->Caption().toStdString(), "סיום");
    EXPECT_TRUE(form.NextBtn->isHidden());
    EXPECT_TRUE(form.BeforeBtn->isHidden());
    EXPECT_EQ(form.FinishedLbl->text().toStdString(), "התקנת הגרסה הסתיימה.");
    EXPECT_EQ(form.ClosingLbl->text().toStdString(),
              "תהליך התקנת / עדכון תוכנת Velcarta הסתיים בהצלחה. לסיום ויציאה מתוכנת ההתקנה הקש על כפתור \"סיום\".");
    EXPECT_FALSE(form.DistractBar->Animated());
    Shot("page7-finished.png", {&form});

    // The program and its icons are in the folder, the program executable.
    struct stat st;
    ASSERT_EQ(::stat((folder + "/Kvt5").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_TRUE(FileExists(folder + "/velcarta5.png"));
    EXPECT_TRUE(FileExists(folder + "/sc.png"));
    // The program files land where the program reads them.
    for (const char* name : {"DefsGraph.bak", "NLINES/Conf/ניתוח טווח קצר", "Wlist/Super/המדשדשות", "MainScr1.kvt"})
        EXPECT_TRUE(FileExists(folder + "/" + name)) << name;

    // The three shortcuts, where decided.
    const std::string desktopEntry = env.desktop() + "/Velcarta.desktop";
    const std::string menuEntry = env.applications() + "/Velcarta.desktop";
    const std::string messagesEntry = env.desktop() + "/Velcarta Scanner.desktop";
    for (const auto& entry : {desktopEntry, menuEntry}) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(ExecArguments(EntryValue(entry, "Exec")), std::vector<std::string>{folder + "/Kvt5"});
        EXPECT_EQ(EntryValue(entry, "Path"), folder);
        EXPECT_EQ(EntryValue(entry, "Icon"), folder + "/velcarta5.png");
        EXPECT_EQ(EntryValue(entry, "Name"), "Velcarta");
        // Desktop entries are read line by line: the last line ends too.
        const auto text = ReadWholeFile(entry);
        ASSERT_TRUE(text && !text->empty());
        EXPECT_EQ(text->back(), '\n');
    }
    EXPECT_EQ(EntryValue(messagesEntry, "Type"), "Link");
    EXPECT_EQ(EntryValue(messagesEntry, "URL"), ReadMessagesUrl(SETUP_FOLDER));
    EXPECT_EQ(EntryValue(messagesEntry, "Comment"), "הודעות Velcarta");

    // The record and the uninstall entry, read back.
    const TIniFile record(env.config() + "/KVTSetup.ini");
    EXPECT_EQ(record.ReadString("SETUP", "path", ""), folder);
    EXPECT_EQ(record.ReadString("SETUP", "version", ""), form.VerLabel->text().toStdString());
    EXPECT_EQ(record.ReadString("SETUP", "ShortcutLinkStartFolder", ""), menuEntry);
    EXPECT_EQ(record.ReadString("SETUP", "ShortcutLinkDesktop", ""), desktopEntry);
    const TIniFile uninstall(env.config() + "/Uninstall-Velcarta.ini");
    EXPECT_EQ(uninstall.ReadString("Uninstall", "DisplayName", ""), "Velcarta");
    // The archive brings no uninstaller: the entry names none.
    ASSERT_FALSE(FileExists(folder + "/Uninstall"));
    EXPECT_EQ(uninstall.ReadString("Uninstall", "UninstallString", "none"), "none");

    // The workstation starts in its folder from the desktop shortcut.
    EXPECT_TRUE(StartsFromItsShortcut(desktopEntry));
    EXPECT_TRUE(FileExists(folder + "/Defs2010.Dat"));
    // Its charts open with the general settings the package ships.
    EXPECT_EQ(ReadWholeFile(folder + "/DefsGraph.Dat"), ReadWholeFile(folder + "/DefsGraph.bak"));

    // A second run offers the recorded folder for an update.
    TMainForm second(SETUP_FOLDER);
    second.show();
    Click(second.NextBtn);
    Click(second.UpdateCB);
    Click(second.NextBtn);
    ASSERT_EQ(second.CurrentPage(), 2);
    EXPECT_EQ(second.InstallPath(), folder);
    EXPECT_TRUE(form.close());
}

// Runs the wizard from its first page to its last with the archive it finds.
void RunToTheEnd(TMainForm& form, const std::string& folder = {}) {
    for (int i = 0; i < 2; ++i) form.NextBtnClick();
    if (!folder.empty()) form.InstallPathLbl->setText(QString::fromStdString(folder));
    for (int i = 0; i < 3; ++i) form.NextBtnClick();
}

// Everything below a folder, as relative names.
std::vector<std::string> Tree(const std::string& folder, const std::string& prefix = {}) {
    std::vector<std::string> out;
    for (const std::string& name : ListFolder(folder)) {
        out.push_back(prefix + name);
        if (FolderExists(JoinPath(folder, name)))
            for (const auto& inner : Tree(JoinPath(folder, name), prefix + name + "/")) out.push_back(inner);
    }
    return out;
}

TEST(SetupProgram, MissingCutShortOrHostileArchivesEndOnTheFailureText) {
    const auto real = ReadWholeFile(std::string(SETUP_FOLDER) + "install.zip");
    ASSERT_TRUE(real);
    const std::string outside = "/tmp/kvt-setup-hostile-member";
    const struct {
        const char* name;
        std::function<std::optional<std::string>()> archive;
    } cases[] = {
        {"missing", [] { return std::nullopt; }},
        {"cut short", [&] { return real->substr(0, real->size() / 2); }},
        {"parent member", [] { return BuildZip({{"Kvt5", "x", 0, false}, {"../evil", "x", 0, false}}).value(); }},
        {"absolute member", [&] { return BuildZip({{"Kvt5", "x", 0, false}, {outside, "x", 0, false}}).value(); }},
        {"link member", [] { return BuildZip({{"Kvt5", "x", 0, false}, {"lnk", "/etc", 0, true}}).value(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SetupEnv env;
        if (const auto bytes = c.archive()) env.folder.write("setup/install.zip", *bytes);
        TMainForm form(env.folder.path() + "setup");
        form.FinishPauseMs = 0;
        DialogScript script;
        RunToTheEnd(form);
        ASSERT_EQ(form.CurrentPage(), 6);
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(form.FinishedLbl->text().toStdString(), "ההתקנה לא הושלמה.");
        EXPECT_NE(form.ClosingLbl->text().toStdString().find(script.messages()[0]), std::string::npos);
        const std::string zip = env.folder.path() + "setup/install.zip";
        if (std::string(c.name) == "missing") {
            EXPECT_EQ(script.messages()[0], "קובץ ההתקנה " + IsolateLeftToRight(zip) + " לא נמצא");
        } else {
            // The archive's error and the path it names read in order inside the
            // Hebrew lines, in the message and on the last page.
            EXPECT_NE(script.messages()[0].find(": \u2066" + zip), std::string::npos);
            for (const std::string& shown : {script.messages()[0], form.ClosingLbl->text().toStdString()})
                EXPECT_TRUE(RunReadsLeftToRight(shown, zip)) << shown;
        }
        EXPECT_FALSE(form.CancelBtn->isHidden());
        EXPECT_FALSE(form.DistractBar->Animated());
        // Nothing outside the install folder: no record, no shortcut, no member.
        EXPECT_EQ(Tree(env.home), (std::vector<std::string>{"Desktop", "Velcarta"}));
        EXPECT_TRUE(Tree(env.home + "/Velcarta").empty());
        EXPECT_FALSE(PathExists(outside));
    }
}

// The last page's heading says what its text says: finished when the files are in
// place, not completed when they are not, for an installation as for an update.
TEST(SetupProgram, TheLastPagesHeadingSaysHowItEnded) {
    const struct {
        const char* name;
        bool update;
        bool archive;
        const char* heading;
        const char* finished;
    } cases[] = {
        {"installed", false, true, kFinishedHeading, "התקנת הגרסה הסתיימה."},
        {"updated", true, true, kFinishedHeading, "התקנת הגרסה הסתיימה."},
        {"installation failed", false, false, kNotFinishedHeading, "ההתקנה לא הושלמה."},
        {"update failed", true, false, kNotFinishedHeading, "ההתקנה לא הושלמה."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SetupEnv env;
        if (c.archive)
            env.folder.write(c.update ? "setup/update.zip" : "setup/install.zip",
                             BuildZip({{"Kvt5", "x", 0, false}}).value());
        TMainForm form(env.folder.path() + "setup");
        form.FinishPauseMs = 0;
        form.UpdateCB->setChecked(c.update);
        DialogScript script;
        RunToTheEnd(form);
        ASSERT_EQ(form.CurrentPage(), 6);
        EXPECT_EQ(script.messages().size(), c.archive ? 0u : 1u);
        EXPECT_EQ(form.EndHeading->text().toStdString(), c.heading);
        EXPECT_EQ(form.FinishedLbl->text().toStdString(), c.finished);
    }
}

// The build's package serves both kinds: a new installation, then the version
// update over it, after the user has made the program files his own and added
// files of his: the program is replaced, everything of the user's stays as it was.
TEST(SetupProgram, TheBuildsPackageUpdatesAnInstalledFolderKeepingTheUsersFiles) {
    test::SetupEnv env;
    const std::string folder = env.home + "/Velcarta";
    {
        TMainForm form(SETUP_FOLDER);
        form.FinishPauseMs = 0;
        DialogScript script;
        RunToTheEnd(form);
        ASSERT_EQ(form.CurrentPage(), 6);
        ASSERT_TRUE(script.messages().empty()) << script.messages().front();
    }
    const auto program = ReadWholeFile(folder + "/Kvt5");
    ASSERT_TRUE(program);
    const std::vector<std::string> users = {"DefsGraph.bak", "MainScr1.kvt", "NLINES/Conf/ניתוח טווח קצר",
                                            "Wlist/Super/המדשדשות", "NLINES/Screens/שלי", "Defs2010.Dat"};
    for (const std::string& name : users) {
        ASSERT_TRUE(MakeFolders(FolderOf(folder + "/" + name)));
        ASSERT_TRUE(WriteFileAtomic(folder + "/" + name, "the user's " + name)) << name;
    }
    ASSERT_TRUE(WriteFileAtomic(folder + "/Kvt5", "the former program"));

    TMainForm form(SETUP_FOLDER);
    form.FinishPauseMs = 0;
    form.UpdateCB->setChecked(true);
    DialogScript script;
    RunToTheEnd(form);
    ASSERT_EQ(form.CurrentPage(), 6);
    EXPECT_EQ(form.InstallPath(), folder);
    EXPECT_TRUE(script.messages().empty()) << script.messages().front();
    EXPECT_EQ(form.FinishedLbl->text().toStdString(), "התקנת הגרסה הסתיימה.");
    // (Compared whole, not printed.)
    EXPECT_TRUE(ReadWholeFile(folder + "/Kvt5") == program) << "the program is not the package's";
    for (const std::string& name : users) EXPECT_EQ(ReadWholeFile(folder + "/" + name), "the user's " + name) << name;
}

TEST(SetupProgram, AFolderThatCannotBeMadeStopsWithAMessage) {
    test::SetupEnv env;
    env.folder.write("setup/install.zip", BuildZip({{"Kvt5", "x", 0, false}}).value());
    env.folder.write("afile", "not a folder");
    std::vector<std::string> folders = {env.folder.path() + "afile/Velcarta", "relative/Velcarta"};
    // Without the right to write.
    const test::ReadOnlyFolder locked(env.folder.path() + "locked");
    if (locked.holds())
        folders.push_back(env.folder.path() + "locked/Velcarta");
    else
        std::printf("not tried in a folder that takes no files: %s\n", locked.why().c_str());
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder);
        TMainForm form(env.folder.path() + "setup");
        form.FinishPauseMs = 0;
        DialogScript script;
        RunToTheEnd(form, folder);
        ASSERT_EQ(form.CurrentPage(), 6);
        // The path is one left-to-right run inside the Hebrew line.
        EXPECT_EQ(script.messages(),
                  std::vector<std::string>{"לא ניתן ליצור את מחיצת ההתקנה " + IsolateLeftToRight(folder)});
        EXPECT_EQ(form.FinishedLbl->text().toStdString(), "ההתקנה לא הושלמה.");
        EXPECT_FALSE(PathExists(env.config() + "/KVTSetup.ini"));
    }
    EXPECT_FALSE(PathExists("relative"));
}

// A folder that takes no files (the user may not write in it) stops the
// installation with the system's reason, in the message and on the last page.
TEST(SetupProgram, AFolderThatTakesNoFilesSaysWhy) {
    test::SetupEnv env;
    env.folder.write("setup/install.zip", BuildZip({{"Kvt5", "x", 0, false}}).value());
    const std::string target = env.folder.path() + "readonly/Velcarta";
    TMainForm form(env.folder.path() + "setup");
    form.FinishPauseMs = 0;
    DialogScript script;
    {
        const test::ReadOnlyFolder readOnly(target);
        if (!readOnly.holds()) GTEST_SKIP() << readOnly.why();
        RunToTheEnd(form, target);
    }
    ASSERT_EQ(form.CurrentPage(), 6);
    ASSERT_EQ(script.messages().size(), 1u);
    const std::string reason = std::strerror(EACCES);
    for (const std::string& shown : {script.messages()[0], form.ClosingLbl->text().toStdString()}) {
        EXPECT_NE(shown.find("cannot create a file in"), std::string::npos) << shown;
        EXPECT_NE(shown.find(reason), std::string::npos) << shown;
    }
    EXPECT_EQ(form.FinishedLbl->text().toStdString(), "ההתקנה לא הושלמה.");
    EXPECT_TRUE(ListFolder(target).empty());
}

TEST(SetupProgram, AShortcutThatCannotBeWrittenIsReportedAndTheRestIsDone) {
    test::SetupEnv env;
    env.folder.write("setup/install.zip", BuildZip({{"Kvt5", "x", 0, false}}).value());
    // A desktop folder that cannot be made (a file in its place): both desktop
    // shortcuts fail; the record still comes.
    ::rmdir(env.desktop().c_str());
    env.folder.write("home/Desktop", "x");
    TMainForm form(env.folder.path() + "setup");
    form.FinishPauseMs = 0;
    form.StartCB->setChecked(true);
    DialogScript script;
    RunToTheEnd(form);
    ASSERT_EQ(form.CurrentPage(), 6);
    EXPECT_EQ(script.messages(), (std::vector<std::string>{kShortcutError, kShortcutError}));
    EXPECT_EQ(form.FinishedLbl->text().toStdString(), "התקנת הגרסה הסתיימה.");
    EXPECT_NE(form.ClosingLbl->text().toStdString().find("קיצור דרך בשולחן העבודה, הודעות Velcarta"), std::string::npos);
    const TIniFile record(env.config() + "/KVTSetup.ini");
    EXPECT_EQ(record.ReadString("SETUP", "path", ""), env.home + "/Velcarta");
    EXPECT_EQ(record.ReadString("SETUP", "ShortcutLinkStartFolder", ""), env.applications() + "/Velcarta.desktop");
    EXPECT_FALSE(record.ValueExists("SETUP", "ShortcutLinkDesktop"));
}

// A home without a desktop folder: the installer makes it and writes both desktop
// shortcuts into it; nothing is reported missing.
TEST(SetupProgram, AHomeWithoutADesktopFolderGetsOne) {
    test::SetupEnv env;
    env.folder.write("setup/install.zip", BuildZip({{"Kvt5", "x", 0, false}}).value());
    ::rmdir(env.desktop().c_str());
    TMainForm form(env.folder.path() + "setup");
    form.FinishPauseMs = 0;
    form.StartCB->setChecked(true);
    DialogScript script;
    RunToTheEnd(form);
    ASSERT_EQ(form.CurrentPage(), 6);
    EXPECT_TRUE(script.messages().empty()) << testing::PrintToString(script.messages());
    EXPECT_EQ(form.FinishedLbl->text().toStdString(), "התקנת הגרסה הסתיימה.");
    EXPECT_NE(form.ClosingLbl->text().toStdString().find("הסתיים בהצלחה"), std::string::npos)
        << form.ClosingLbl->text().toStdString();
    EXPECT_TRUE(FileExists(env.desktop() + "/Velcarta.desktop"));
    EXPECT_TRUE(FileExists(env.desktop() + "/Velcarta Scanner.desktop"));
    const TIniFile record(env.config() + "/KVTSetup.ini");
    EXPECT_EQ(record.ReadString("SETUP", "ShortcutLinkDesktop", ""), env.desktop() + "/Velcarta.desktop");
}

TEST(SetupProgram, OneCopyRunsAndASecondRaisesIt) {
    test::SetupEnv env;
    auto start = [&] {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execl(SETUP_BINARY, "Setup", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    };
    const std::string socket = env.folder.path() + "run/velcarta-setup.socket";
    const pid_t first = start();
    ASSERT_TRUE(test::WaitUntil([&] { return PathExists(socket); }));
    const pid_t second = start();
    int status = -1;
    test::WaitUntil([&] { return waitpid(second, &status, WNOHANG) == second; });
    // The second copy ended by itself, after the first answered it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
    kill(first, SIGTERM);
    waitpid(first, &status, 0);

    // In one process: the first guard hears the second and raises its window.
    SingleInstance lead("guard-test", env.folder.path() + "run");
    ASSERT_TRUE(lead.TakeLead());
    int raised = 0;
    lead.OnRaise = [&] { ++raised; };
    SingleInstance other("guard-test", env.folder.path() + "run");
    EXPECT_FALSE(other.TakeLead());
    bool answered = false;
    std::thread asker([&] { answered = other.RaiseFirst(); });
    test::WaitUntil([&] { return raised > 0; }, test::kBusyMachineMs,
                    [] { QApplication::processEvents(QEventLoop::AllEvents, 20); });
    asker.join();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace kvt
