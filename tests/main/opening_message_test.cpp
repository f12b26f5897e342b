// The opening panel: a new message shows once, its links, and the start-up box.
#include <fcntl.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextDocument>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "database/globals.h"
#include "database/text_utils.h"
#include "database/settings_record.h"
#include "chart/graph_form_hooks.h"
#include "update/update_hooks.h"
#include "platform/ui/click_label.h"
#include "main/control_form.h"
#include "main/opening_message.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/launch.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "tests/support/heap_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/thread_io.h"

namespace kvt {
namespace {

using Command = std::vector<std::string>;

class OpeningMessageTest : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TControlForm>();
        SiteBaseUrl.set("https://site.example.org/");
        SiteUserName.set("");
        form->OpeningPanel->hide();
        StartDetachedOverride = [this](const Command& argv, const std::string&) {
            opened.push_back(argv.back());
            return true;
        };
    }
    void TearDown() override {
        StartDetachedOverride = nullptr;
        form.reset();
        SiteBaseUrl.set("");
        SiteUserName.set("");
        OpeningMessageText.clear();
        OpeningMessageUrl.clear();
        SocialPageUrl.clear();
    }
    void WriteMessage(const std::vector<std::string>& lines) {
        MakeFolders(folder.file("Database/Days"));
        ASSERT_TRUE(WriteTextLines(folder.file(kOpeningMessageFile), lines));
    }
    bool Shown() const { return !form->OpeningPanel->isHidden(); }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
    std::vector<std::string> opened;
};

TEST_F(OpeningMessageTest, NewMessageShowsOnceUntilClosed) {
    WriteMessage({"ברוכים הבאים", "https://site.example.org/news", "הקהילה", "https://social.example.org/"});
    form->ShowOpeningMessage();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(form->MsgLabel->text().toStdString(), "ברוכים הבאים");
    EXPECT_EQ(form->MessageLabel->text().toStdString(), "ברוכים הבאים");
    EXPECT_EQ(form->OpeningPanel->findChild<QWidget*>("facebookBut")->toolTip().toStdString(), "הקהילה");

    // Closing marks it seen: the next start stays quiet.
    form->CloseOpeningMsgButClick();
    EXPECT_FALSE(Shown());
    FinishOpeningMessageSeenCopy(*form);
    EXPECT_EQ(folder.read(kOpeningMessageSeenFile), folder.read(kOpeningMessageFile));
    form->ShowOpeningMessage();
    EXPECT_FALSE(Shown());

    // A new message of the same length is new all the same.
    WriteMessage({"ברוכים הבאות", "https://site.example.org/news", "הקהילה", "https://social.example.org/"});
    ASSERT_EQ(folder.read(kOpeningMessageFile).size(), folder.read(kOpeningMessageSeenFile).size());
    form->ShowOpeningMessage();
    EXPECT_TRUE(Shown());

    // The maker's own account never gets the panel.
    form->OpeningPanel->hide();
    SiteUserName.set(kMakerSiteAccount);
    form->ShowOpeningMessage();
    EXPECT_FALSE(Shown());
}

TEST_F(OpeningMessageTest, LinksOpenTheMessagePagesOrTheDefaults) {
    WriteMessage({"הודעה", "https://site.example.org/details", "", "https://social.example.org/v"});
    form->ShowOpeningMessage();
    form->MsgLabelButClick();
    form->MessageLabelClick();
    form->facebookButClick();
    EXPECT_EQ(opened, (Command{"https://site.example.org/details", "https://site.example.org/details",
                               "https://social.example.org/v"}));

    // A one-line file: the details link is the site's home page.
    opened.clear();
    WriteMessage({"הודעה בשורה אחת"});
    form->ShowOpeningMessage();
    form->MsgLabelButClick();
    EXPECT_EQ(opened, (Command{"https://site.example.org/"}));

    // An address that is no web page opens nothing.
    opened.clear();
    WriteMessage({"הודעה", "javascript:alert(1)", "", "/etc/passwd"});
    form->ShowOpeningMessage();
    form->MsgLabelButClick();
    form->facebookButClick();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(script.calls.empty());
}

// A message line of any length shows at most its first characters, marked as cut, in
// the panel, on the message line and as the button's hint; the lines after it are read
// as ever, and the window keeps no more of it than it shows.
TEST_F(OpeningMessageTest, AMessageShowsAtMostItsFirstCharacters) {
    const std::size_t kShown = kOpeningMessageShownCharacters;
    const std::string letter = "\xF9";  // a Hebrew letter in the file's code page
    const std::string huge(3 << 20, letter[0]);
    std::string shownHuge;
    for (std::size_t i = 0; i < kShown; ++i) shownHuge += "ש";
    const struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
        std::string details;  // the page the details button opens
    } cases[] = {
        {"as long as is shown", std::string(kShown, 'a') + "\r\nhttps://e.example/1\r\n", std::string(kShown, 'a'),
         "https://e.example/1"},
        {"a character more", std::string(kShown + 1, 'a') + "\r\nhttps://e.example/2\r\n",
         std::string(kShown, 'a') + "…", "https://e.example/2"},
        {"one line of megabytes without an end", huge, shownHuge + "…", "https://site.example.org/"},
        {"a line of megabytes, then the rest", huge + "\r\nhttps://e.example/3\r\n" + huge + "\r\n",
         shownHuge + "…", "https://e.example/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each message a new file, as the update puts it in place (the seen copy of
        // the one before may still be being written from it).
        RemoveFile(folder.file(kOpeningMessageFile));
        folder.write(kOpeningMessageFile, c.bytes);
        RemoveFile(folder.file(kOpeningMessageSeenFile));
        form->OpeningPanel->hide();
        const std::size_t before = test::HeapBytesInUse();
        form->ShowOpeningMessage();
        form->resize(900, 700);
        form->resize(1200, 800);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(form->MsgLabel->text().toStdString(), c.shown);
        EXPECT_EQ(form->MessageLabel->text().toStdString(), c.shown);
        const std::string hint = form->OpeningPanel->findChild<QWidget*>("facebookBut")->toolTip().toStdString();
        EXPECT_LE(CharacterCount(hint), kShown + 1);
        EXPECT_LT(test::HeapBytesInUse() - std::min(before, test::HeapBytesInUse()), std::size_t{1} << 20);
        opened.clear();
        form->MsgLabelButClick();
        EXPECT_EQ(opened, Command{c.details});
        // Closed, it counts as seen, however long the file.
        form->CloseOpeningMsgButClick();
        form->ShowOpeningMessage();
        EXPECT_FALSE(Shown());
    }
}

// Closing the panel over a message of 60 MiB returns at once and never holds the
// message: its seen copy is written off the GUI thread a piece at a time (the GUI
// thread moves none of its bytes). The message
// counts as seen at once, and at the next start, for which the closing window waits
// until the copy is whole.
TEST_F(OpeningMessageTest, ClosingOverAHugeMessageReturnsAtOnceAndItStaysSeen) {
    constexpr std::size_t kMessageBytes = std::size_t{60} << 20;
    {
        std::string bytes = Utf8ToCp1255("הודעה גדולה\r\nhttps://site.example.org/news\r\n\r\n\r\n");
        bytes.resize(kMessageBytes, 'x');
        folder.write(kOpeningMessageFile, bytes);
    }
    // Written a while ago, as a message the update brought earlier in the day.
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.file(kOpeningMessageFile).c_str(), times, 0), 0);
    form->ShowOpeningMessage();
    ASSERT_TRUE(Shown());

    const std::size_t before = test::HeapBytesInUse();
    std::atomic<bool> sampling{true};
    std::atomic<std::size_t> peak{before};
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), test::HeapBytesInUse());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The copy is a worker's: the click itself reads and writes next to nothing of
    // the message on the GUI thread, however fast the machine.
    const auto ioBefore = test::ThreadIoBytes();
    form->CloseOpeningMsgButClick();
    const auto ioAfter = test::ThreadIoBytes();
    EXPECT_FALSE(Shown());
    form->ShowOpeningMessage();
    EXPECT_FALSE(Shown());
    // The program ends: the main window goes, and a new one comes at the next start.
    form.reset();
    sampling = false;
    sampler.join();
    if (ioBefore && ioAfter) {
        EXPECT_LT(*ioAfter - *ioBefore, std::uint64_t{64} << 10) << "bytes the GUI thread moved while closing";
    } else {
        std::printf("the system keeps no count of a thread's bytes: the closing's reads are not checked\n");
    }
    EXPECT_LT(peak.load() - before, std::size_t{4} << 20);

    EXPECT_EQ(FileSize(folder.file(kOpeningMessageSeenFile)), static_cast<std::int64_t>(kMessageBytes));
    form = std::make_unique<TControlForm>();
    form->OpeningPanel->hide();
    form->ShowOpeningMessage();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(OpeningMessageSeen());
}

// A message seen is known by its file: closed, or found seen once at a start, it is
// not compared with its seen copy again until the file changes, whether its time lies
// in the past or ahead of the clock (a zip entry's time). The seen copy changed
// behind the window's back tells: a window that compared again would take the
// message for new.
TEST_F(OpeningMessageTest, ASeenMessageIsNotReadAgainUntilItsFileChanges) {
    const auto stampMessage = [this](std::time_t offset) {
        const timespec at{::time(nullptr) + offset, 0};
        const timespec times[2] = {at, at};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.file(kOpeningMessageFile).c_str(), times, 0), 0);
    };
    const auto changeSeenCopy = [this] {
        std::string bytes = folder.read(kOpeningMessageSeenFile);
        ASSERT_FALSE(bytes.empty());
        bytes.back() = bytes.back() == 'x' ? 'y' : 'x';
        folder.write(kOpeningMessageSeenFile, bytes);
    };
    for (const std::time_t offset : {std::time_t{-3600}, std::time_t{3600}}) {
        SCOPED_TRACE(offset < 0 ? "stamped an hour ago" : "stamped an hour ahead");
        RemoveFile(folder.file(kOpeningMessageSeenFile));
        form->OpeningPanel->hide();
        WriteMessage({"הודעה", "https://site.example.org/news", "", "x"});
        stampMessage(offset);
        form->ShowOpeningMessage();
        ASSERT_TRUE(Shown());
        form->CloseOpeningMsgButClick();
        FinishOpeningMessageSeenCopy(*form);
        changeSeenCopy();
        for (int show = 0; show < 2; ++show) {
            form->ShowOpeningMessage();
            EXPECT_FALSE(Shown()) << show;
        }

        // The next start compares the message with its copy once, then knows it.
        form = std::make_unique<TControlForm>();
        form->OpeningPanel->hide();
        WriteMessage({"הודעה אחרת", "https://site.example.org/news", "", "x"});
        stampMessage(offset);
        folder.write(kOpeningMessageSeenFile, folder.read(kOpeningMessageFile));
        form->ShowOpeningMessage();
        EXPECT_FALSE(Shown());
        changeSeenCopy();
        form->ShowOpeningMessage();
        EXPECT_FALSE(Shown());

        // A new message, put in place as the update puts it, shows.
        WriteMessage({"הודעה שלישית", "https://site.example.org/news", "", "x"});
        stampMessage(offset);
        form->ShowOpeningMessage();
        EXPECT_TRUE(Shown());
    }
}

// A message of markup shows its characters, in the panel, on the message line and
// in their tips, and lays out nothing: the panel keeps its size.
TEST_F(OpeningMessageTest, AMessageOfMarkupShowsItsCharacters) {
    // What a label or a tip shows of its text: the text itself, or what its markup
    // shows where it takes the text for markup.
    const auto labelShows = [](const QLabel* label) {
        const QString text = label->text();
        if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(text)) return text.toStdString();
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText().toStdString();
    };
    const auto tipShows = [](const QString& tip) {
        if (!Qt::mightBeRichText(tip)) return tip.toStdString();
        QTextDocument document;
        document.setHtml(tip);
        return document.toPlainText().toStdString();
    };
    form->resize(1366, 768);
    form->LayoutForScreenSize(1366, 768);
    WriteMessage({"הודעה", "https://site.example.org/news", "", ""});
    form->ShowOpeningMessage();
    QApplication::processEvents();
    const QSize panel = form->OpeningPanel->sizeHint();
    for (const char* markup : {"<img width=2000 height=900>", "<table width=4000 height=3000><tr><td>x</td></tr></table>",
                               "<b>new</b> on the site &amp; more"}) {
        SCOPED_TRACE(markup);
        RemoveFile(folder.file(kOpeningMessageSeenFile));
        form->OpeningPanel->hide();
        WriteMessage({markup, "https://site.example.org/news", markup, ""});
        form->ShowOpeningMessage();
        QApplication::processEvents();
        ASSERT_TRUE(Shown());
        EXPECT_EQ(labelShows(form->MsgLabel), markup);
        EXPECT_EQ(labelShows(form->MessageLabel), markup);
        EXPECT_EQ(tipShows(form->MessageLabel->toolTip()), markup);
        EXPECT_EQ(tipShows(form->OpeningPanel->findChild<QWidget*>("facebookBut")->toolTip()), markup);
        EXPECT_LE(form->OpeningPanel->sizeHint().width(), panel.width());
        EXPECT_LE(form->OpeningPanel->sizeHint().height(), panel.height() + 40);
        EXPECT_LT(form->MessageLabel->sizeHint().width(), 1000);
        EXPECT_LT(form->MessageLabel->sizeHint().height(), 100);
    }
}

// A message whose first line holds a word wider than the panel (an address, a row
// of signs, a run of letters) is broken inside the word: on the smallest screen and
// on a common one the panel stays in its area, its message shows whole in its label,
// and its picture, its links, its buttons and its box show whole.
TEST_F(OpeningMessageTest, AWordWiderThanThePanelKeepsThePanelInItsArea) {
    const std::string address = "https://site.example.org/news/" + std::string(90, 'x');
    ASSERT_EQ(address.size(), 120u);
    const struct {
        const char* what;
        std::string text;
    } messages[] = {
        {"an address of 120 characters", address},
        {"a row of 80 signs", std::string(80, '=')},
        {"as many letters as are shown", std::string(kOpeningMessageShownCharacters, 'W')},
        {"words and a long one", "הודעה חדשה באתר: " + std::string(120, 'b') + " ועוד כמה מילים"},
    };
    const QSize screens[] = {{1024, 768}, {1366, 768}};
    std::vector<std::string> parts = {"Image1", "MsgLabel", "MsgLabelBut", "facebookBut", "CloseOpeningMsgBut",
                                      "OpeningPanelCheckBox"};
    for (const char* link : {"Label5", "Label6", "Label8", "Label9", "Label10", "Label14", "Label21", "Label13"})
        parts.push_back(link);
    for (int i = 1; i <= 6; ++i) parts.push_back("OpenScn" + std::to_string(i));
    for (const QSize& screen : screens) {
        form->resize(screen);
        form->LayoutForScreenSize(screen.width(), screen.height());
        for (const auto& m : messages) {
            SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ", " + m.what);
            RemoveFile(folder.file(kOpeningMessageSeenFile));
            form->OpeningPanel->hide();
            WriteMessage({m.text, "https://site.example.org/news", "", ""});
            form->ShowOpeningMessage();
            QApplication::processEvents();
            ASSERT_TRUE(Shown());
            const QWidget* area = form->mdiArea()->viewport();
            const QRect panel = form->OpeningPanel->geometry();
            EXPECT_TRUE(area->rect().contains(panel)) << "the panel lies at " << panel.x() << "," << panel.y() << " "
                                                      << panel.width() << "x" << panel.height();
            for (const std::string& name : parts) {
                const auto* part = form->OpeningPanel->findChild<QWidget*>(QString::fromStdString(name));
                ASSERT_NE(part, nullptr) << name;
                const QRect at(part->mapTo(area, QPoint(0, 0)), part->size());
                EXPECT_TRUE(part->isVisible() && panel.contains(at) && area->rect().contains(at))
                    << name << " lies at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
            }
            const QLabel* label = form->MsgLabel;
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the message is cut";
        }
    }
}

TEST_F(OpeningMessageTest, NoMessageFileCountsAsEmpty) {
    form->ShowOpeningMessage();
    EXPECT_TRUE(Shown());
    form->CloseOpeningMsgButClick();
    EXPECT_FALSE(FileExists(folder.file(kOpeningMessageSeenFile)));
    folder.write(kOpeningMessageSeenFile, "");
    form->ShowOpeningMessage();
    EXPECT_FALSE(Shown());
}

TEST_F(OpeningMessageTest, CheckBoxWritesTheSettingsByte) {
    for (const bool ticked : {false, true, false}) {
        form->OpeningPanelCheckBox->setChecked(ticked);
        form->OpeningPanelCheckBoxClick();
        const std::string bytes = folder.read("Defs2010.Dat");
        ASSERT_EQ(bytes.size(), 168u);
        EXPECT_EQ(bytes[6], ticked ? 1 : 0);
    }
    form->OpeningPanel->hide();
    form->M_FastViewClick();
    EXPECT_TRUE(Shown());
}

// The windows its links open show above the panel, also where the user called it
// up in front of the windows; shown again (a new message after an update, the
// update window closed, the last chart closed), it comes back below the windows
// open. Its close box stays in view.
TEST_F(OpeningMessageTest, WindowsOpenAboveThePanelAndItComesBackBelowThem) {
    Settings.OpeningMessage = 1;
    form->OpeningPanelCheckBox->setChecked(true);
    form->LayoutForScreenSize(1366, 768);
    QApplication::processEvents();
    // Where the window and the panel meet, the window shows (or one opened after it),
    // not the panel.
    const auto windowInFront = [this](QMdiSubWindow* window) {
        QWidget* panel = form->OpeningPanel;
        const QRect both = window->geometry() & panel->geometry() & form->mdiArea()->viewport()->rect();
        if (both.isEmpty() || panel->isHidden()) return true;
        const QWidget* at = form->childAt(form->mdiArea()->viewport()->mapTo(form.get(), both.center()));
        return at && at != panel && !panel->isAncestorOf(at);
    };
    for (const char* link : {"Label10", "Label9", "Label8"}) {
        SCOPED_TRACE(link);
        form->M_FastViewClick();
        QApplication::processEvents();
        auto* label = form->OpeningPanel->findChild<ClickLabel*>(link);
        ASSERT_TRUE(label && label->OnClick);
        const qsizetype before = form->mdiArea()->subWindowList().size();
        label->OnClick();
        QApplication::processEvents();
        QMdiSubWindow* window = form->mdiArea()->activeSubWindow();
        ASSERT_TRUE(window);
        EXPECT_EQ(form->mdiArea()->subWindowList().size(), before + 1);
        EXPECT_TRUE(windowInFront(window));
        // Each opens once: the second click brings the window that is open.
        form->M_FastViewClick();
        label->OnClick();
        QApplication::processEvents();
        EXPECT_TRUE(windowInFront(window));
    }
    // Shown again by itself, the panel stays below every window.
    WriteMessage({"הודעה חדשה", "https://site.example.org/news", "", ""});
    const std::vector<std::pair<const char*, std::function<void()>>> comebacks = {
        {"a new message", [this] { form->ShowOpeningMessage(); }},
        {"the update window closed", [] { UpdateHooks.ShowOpeningPanel(); }},
        {"the last chart closed", [] { ChartHooks.ShowOpeningPanel(); }},
    };
    for (const auto& [what, show] : comebacks) {
        SCOPED_TRACE(what);
        form->OpeningPanel->hide();
        show();
        QApplication::processEvents();
        EXPECT_TRUE(Shown());
        for (QMdiSubWindow* window : form->mdiArea()->subWindowList())
            EXPECT_TRUE(windowInFront(window)) << window->windowTitle().toStdString();
    }
    // On the small screen, beside the browse panel, its close box shows whole.
    form->mdiArea()->closeAllSubWindows();
    form->LayoutForScreenSize(1024, 768);
    form->M_FastViewClick();
    QApplication::processEvents();
    auto* close = form->OpeningPanel->findChild<QWidget*>("CloseOpeningMsgBut");
    ASSERT_TRUE(close);
    const QRect box(close->mapTo(form->mdiArea()->viewport(), QPoint(0, 0)), close->size());
    EXPECT_TRUE(form->mdiArea()->viewport()->rect().contains(box));
    EXPECT_EQ(form->childAt(close->mapTo(form.get(), close->rect().center())), close);
}

}  // namespace
}  // namespace kvt
