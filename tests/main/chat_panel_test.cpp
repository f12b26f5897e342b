// The chat panel: the board's view and filters, the closed board, and posting to
// the site's board through a server of the test's own.
#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "database/globals.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "main/chat_board.h"
#include "main/chat_panel.h"
#include "main/control_form.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/held_request_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/thread_io.h"
#include "tests/support/wait_until.h"
#include "tools/demo_server/demo_server.h"
#include "update/server_download.h"

namespace kvt {
namespace {

TEST(ChatBoard, WhenTextSaysTodayOrDayAndMonth) {
    EXPECT_EQ(ChatWhenText("2026-05-17 09:41:00", "20260517"), "היום, 09:41");
    EXPECT_EQ(ChatWhenText("2026-05-17 09:41:00", "20260518"), "17/05");
    EXPECT_EQ(ChatMessageYmd("2026/05/17 09:41:00"), "20260517");
}

// The board of a file holding a header and these lines, as the panel reads it.
ChatBoard Board(const std::vector<std::string>& messages, const std::string& header = "OPEN|OPEN|") {
    test::TempFolder folder;
    std::vector<std::string> lines = {header};
    lines.insert(lines.end(), messages.begin(), messages.end());
    EXPECT_TRUE(WriteTextLines(folder.file("qv_chat.qop"), lines));
    return ReadChatBoard(folder.file("qv_chat.qop")).value_or(ChatBoard{});
}

// The lines of the view of the whole board: a title, the text and an empty line a
// message.
std::vector<std::string> ViewLines(const ChatBoard& board, const ChatViewRequest& request) {
    std::string part;
    EXPECT_EQ(ChatViewPart(board, request, 0, board.messages.size(), part), board.messages.size());
    return part.empty() ? std::vector<std::string>{} : SplitLines(part + "\n");
}

// The nicknames of the messages the view shows.
std::vector<std::string> Shown(const ChatBoard& board, const ChatViewRequest& request) {
    std::vector<std::string> out;
    const auto lines = ViewLines(board, request);
    for (std::size_t i = 0; i < lines.size(); i += 3) out.push_back(lines[i].substr(lines[i].rfind(' ') + 1));
    return out;
}

TEST(ChatBoard, SubjectFilterPassesOnlyItsCode) {
    const ChatBoard board = Board({"1|a|2026-05-17 09:00:00|x|0", "2|b|2026-05-17 09:00:00|x|2",
                                   "3|c|2026-05-17 09:00:00|x|", "4|d|2026-05-17 09:00:00|x|5"});
    ChatViewRequest request;
    request.todayYmd = "20260517";
    EXPECT_EQ(Shown(board, request), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Item 3 is "תוכנה - שאלה", code 2; a message without a code passes no subject.
    request.subjectFilter = 3;
    EXPECT_EQ(Shown(board, request), (std::vector<std::string>{"b"}));
    request.subjectFilter = 1;
    EXPECT_EQ(Shown(board, request), (std::vector<std::string>{"a"}));
    const auto lines = ViewLines(board, ChatViewRequest{3, 0, "20260517", 0});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "--- נושא: תוכנה - שאלה --- היום, 09:00  |  מאת: b");
    EXPECT_EQ(lines[1], "x");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(ChatSubjectName(""), "ללא");
    EXPECT_EQ(ChatSubjectName("9"), "ללא");
}

TEST(ChatBoard, DateFiltersCountWholeDaysOfTheClock) {
    const ChatBoard board = Board({"1|today|2026-05-17 23:59:00|x|0", "1|one|2026-05-16 00:00:00|x|0",
                                   "1|two|2026-05-15 12:00:00|x|0", "1|three|2026-05-14 12:00:00|x|0",
                                   "1|seven|2026-05-10 12:00:00|x|0", "1|eight|2026-05-09 12:00:00|x|0",
                                   "1|future|2026-05-18 08:00:00|x|0"});
    ChatViewRequest request;
    request.todayYmd = "20260517";
    request.clockDay = static_cast<std::int32_t>(EncodeDate(2026, 5, 17));
    request.timeFilter = 1;
    EXPECT_EQ(Shown(board, request), (std::vector<std::string>{"today"}));
    request.timeFilter = 2;
    EXPECT_EQ(Shown(board, request), (std::vector<std::string>{"today", "one", "two", "future"}));
    request.timeFilter = 3;
    EXPECT_EQ(Shown(board, request), (std::vector<std::string>{"today", "one", "two", "three", "seven", "future"}));
}

TEST(ChatBoard, HeaderOnlyBoardReadsOneEmptyLine) {
    const ChatBoard board = Board({});
    EXPECT_TRUE(board.open);
    ASSERT_EQ(board.messages.size(), 1u);
    EXPECT_EQ(board.messages[0].text, "");
    EXPECT_TRUE(Board({}, "x|CLOSE|CLOSE|").closed);
}

// A field longer than a message holds is kept to its bound; a line without "|" is
// every field of its message, each cut to its own bound.
TEST(ChatBoard, EachFieldKeepsWhatAMessageHolds) {
    const auto letters = [](std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += "ש";
        return out;
    };
    const ChatBoard board =
        Board({letters(1500), "1|" + letters(300) + "|2026-05-17 09:41:00 and more|" + letters(1500) + "|12345"});
    ASSERT_EQ(board.messages.size(), 2u);
    for (const ChatMessage& m : board.messages) {
        EXPECT_EQ(CharacterCount(m.nickname), kChatNicknameCharacters);
        EXPECT_EQ(CharacterCount(m.text), kChatTextLimit);
        EXPECT_LE(CharacterCount(m.dateTime), kChatDateTimeCharacters);
        EXPECT_LE(CharacterCount(m.subjectCode), kChatSubjectCodeCharacters);
    }
    EXPECT_EQ(board.messages[1].dateTime, "2026-05-17 09:41:00");
    EXPECT_EQ(ChatSubjectName(board.messages[1].subjectCode), "ללא");
}

TEST(ChatBoard, PostTextIsCutAtAThousandCharacters) {
    std::string long1500;
    for (int i = 0; i < 1500; ++i) long1500 += (i % 2 == 0) ? "ש" : "&";
    const std::string text = ChatPostText({long1500.substr(0, 1000), long1500.substr(1000)});
    EXPECT_EQ(text.size(), 500u * 2 + 500u);  // 500 Hebrew letters of two bytes, 500 "&"
}

// A board server: records the query of every post; answers 404 while told to.
class BoardServer {
public:
    BoardServer() {
        server_.Get("/velcarta_chat.shtml", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            params_.clear();
            for (const auto& [k, v] : req.params) params_[k] = Cp1255ToUtf8(v);
            ++posts_;
            if (refuse_) {
                res.status = 404;
                res.set_content("<html>Error 404</html>", "text/html");
                return;
            }
            res.set_content("OK", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BoardServer() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::map<std::string, std::string> params() {
        std::lock_guard lock(mutex_);
        return params_;
    }
    int posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    void refuse() {
        std::lock_guard lock(mutex_);
        refuse_ = true;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::map<std::string, std::string> params_;
    int posts_ = 0;
    bool refuse_ = false;
};

class ChatPanelTest : public testing::Test {
protected:
    void SetUp() override {
        LoggingOn = 1;
        SetClock([] { return EncodeDate(2026, 5, 17) + EncodeTime(12, 0, 0); });
        form = std::make_unique<TControlForm>();
        MainWindowHttp().Configure(1, 0);
        SiteBaseUrl.set(server.base());
        SiteUserName.set("user1");
        SitePassword.set("s3cret&pw");
        CurrentDateTime = EncodeDate(2026, 5, 17) + EncodeTime(12, 0, 0);
    }
    void TearDown() override {
        form.reset();
        SetClock(nullptr);
        SiteBaseUrl.set("");
        SiteUserName.set("");
        SitePassword.set("");
        LoggingOn = 0;
    }
    // A board the update brought an hour ago: a file read a moment after it changed
    // may be read once more, until its time tells every later change.
    void WriteBoard(const std::vector<std::string>& lines) {
        MakeFolders(folder.file("Database/Days"));
        ASSERT_TRUE(WriteTextLines(folder.file("Database/Days/qv_chat.qop"), lines));
        DateBoardBack();
    }
    void DateBoardBack() {
        const timespec times[2] = {{boardTime, 0}, {boardTime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.file("Database/Days/qv_chat.qop").c_str(), times, 0), 0);
    }
    void Post(const std::string& text) {
        form->Qvchat_Nickname_Edit->setText(QString::fromUtf8("דני & בנו"));
        form->Qvchat_Subject_Combo->setCurrentIndex(2);
        form->Qvchat_Text_Memo->setPlainText(QString::fromStdString(text));
        form->Qvchat_Send_ButClick();
        FinishChatPost(*form);
    }
    std::string Status() const { return form->QvChatMsgLabel->text().toStdString(); }

    BoardServer server;
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
    const std::time_t boardTime = ::time(nullptr) - 3600;
};

TEST_F(ChatPanelTest, LoadShowsTheBoardAndAClosedBoardHidesTheButton) {
    WriteBoard({"OPEN|OPEN|", "1|דני|2026-05-17 09:41:00|שלום לכולם|2", "2|רותי|2026-05-16 18:00:00|ערב טוב|0"});
    form->RestoreChatPanel();
    EXPECT_TRUE(form->Qvchat_Send_But->isEnabled());
    EXPECT_EQ(form->Qvchat_Nickname_Edit->text().toStdString(), kDefaultChatNickname);
    form->ChatButClick();
    FinishChatBoardRead(*form);
    EXPECT_FALSE(form->Qv_ChatPanel->isHidden());
    EXPECT_TRUE(form->ChatBut->Down());
    const std::string view = form->ChatRichEdit->toPlainText().toStdString();
    EXPECT_NE(view.find("--- נושא: תוכנה - שאלה --- היום, 09:41  |  מאת: דני\nשלום לכולם\n"), std::string::npos);
    EXPECT_NE(view.find("--- נושא: כללי ואחר --- 16/05  |  מאת: רותי"), std::string::npos);
    EXPECT_EQ(Status(), kChatReadyText);
    EXPECT_EQ(form->ChatFileSize, FileSize(folder.file("Database/Days/qv_chat.qop")));
    // The date filter "today only" keeps the first message.
    form->Qvchat_Time_Filter->setCurrentIndex(1);
    form->Qvchat_FilterChange();
    FinishChatBoardRead(*form);
    EXPECT_EQ(form->ChatRichEdit->toPlainText().toStdString().find("רותי"), std::string::npos);
    form->ChatButClick();
    EXPECT_TRUE(form->Qv_ChatPanel->isHidden());
    EXPECT_FALSE(form->ChatBut->Down());

    WriteBoard({"CLOSE|CLOSE|"});
    form->LoadChatMessages();
    FinishChatBoardRead(*form);
    EXPECT_TRUE(form->ChatBut->isHidden());
    EXPECT_FALSE(form->Qvchat_Send_But->isEnabled());
}

// A board as full as the board keeps, one of long lines without "|" (each line every
// field of its message), and a board of its header only: the board is read on a
// worker (the GUI thread reads none of its bytes), and each step of the GUI thread
// (the panel opening, showing the board read, a filter change, a reload, each
// scroll to the end) puts no more than a part of the board in the view, however full
// the board; the view holds no more than what messages hold.
TEST_F(ChatPanelTest, EveryBoardShowsAtOnceAndItsViewHoldsWhatMessagesHold) {
    const auto repeat = [](const std::string& piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) out += piece;
        return out;
    };
    std::vector<std::string> full = {"OPEN|OPEN|"};
    for (std::size_t i = 0; i < kChatBoardMessageLimit; ++i)
        full.push_back(std::to_string(i) + "|סוחר" + std::to_string(i) + "|2026-05-17 09:41:00|" +
                       repeat("ש", 2 * kChatTextLimit) + "|" + std::to_string(i % 6));
    std::vector<std::string> hostile = {"OPEN|OPEN|"};
    for (std::size_t i = 0; i < kChatBoardMessageLimit; ++i) hostile.push_back(repeat("ש", 5000));
    const struct Case {
        const char* what;
        const std::vector<std::string>* lines;
        std::size_t messages;
    } cases[] = {
        {"full and well-formed", &full, kChatBoardMessageLimit},
        {"long lines without a separator", &hostile, kChatBoardMessageLimit},
        {"the header only", nullptr, 1},
    };
    // A message's title: its subject, its time and its nickname.
    const std::size_t messageCharacters = 60 + kChatNicknameCharacters + kChatTextLimit + 3;
    // What one step may put in the view: a few screens of messages, a fiftieth of a
    // full board (the whole board at once froze the window for seconds).
    constexpr std::size_t kStepMessages = 100;
    const std::string path = folder.file("Database/Days/qv_chat.qop");
    const auto messagesInView = [this] {
        const std::string view = form->ChatRichEdit->toPlainText().toStdString();
        std::size_t n = 0;
        for (std::size_t at = view.find("--- נושא: "); at != std::string::npos; at = view.find("--- נושא: ", at + 1))
            ++n;
        return n;
    };
    const auto characters = [this] {
        return static_cast<std::size_t>(form->ChatRichEdit->document()->characterCount());
    };
    // A step of the GUI thread, with the events it leaves and a paint of the panel:
    // what it put in the view, on top of what the view held (all of it where the
    // view was filled anew), is at most a part of the board.
    const auto step = [&](const char* what, const std::function<void()>& work) {
        SCOPED_TRACE(what);
        const std::size_t messagesBefore = messagesInView(), charactersBefore = characters();
        work();
        QCoreApplication::processEvents();
        (void)form->Qv_ChatPanel->grab();
        const std::size_t messagesNow = messagesInView(), charactersNow = characters();
        const bool grew = messagesNow >= messagesBefore && charactersNow >= charactersBefore;
        EXPECT_LE(grew ? messagesNow - messagesBefore : messagesNow, kStepMessages);
        EXPECT_LE(grew ? charactersNow - charactersBefore : charactersNow, kStepMessages * messageCharacters);
    };
    form->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBoard(c.lines ? *c.lines : std::vector<std::string>{"OPEN|OPEN|"});
        // The board is read off the GUI thread: opening the panel reads none of its
        // bytes there, and the board comes to be read while the GUI thread waits.
        const std::string before = form->ChatRichEdit->toPlainText().toStdString();
        const auto ioBefore = test::ThreadIoBytes();
        form->ChatButClick();
        const auto ioAfter = test::ThreadIoBytes();
        if (ioBefore && ioAfter) {
            // (A full board is tens of MiB; the panel's first show may read a little
            // of the toolkit's own.)
            EXPECT_LT(*ioAfter - *ioBefore, std::uint64_t{1} << 20) << "bytes the GUI thread read at the opening";
        }
        EXPECT_EQ(form->ChatRichEdit->toPlainText().toStdString(), before) << "shown before it was read";
        for (int i = 0; i < 12000 && !CachedChatBoard(path, false); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(CachedChatBoard(path, false)) << "the board was never read";
        step("showing the board read", [this] { FinishChatBoardRead(*form); });
        EXPECT_GE(messagesInView(), std::min<std::size_t>(c.messages, 20));
        EXPECT_LE(characters(), messagesInView() * messageCharacters);
        step("a filter change", [this] {
            form->Qvchat_Subject_Filter->setCurrentIndex(2);
            form->Qvchat_FilterChange();
        });
        step("the filter back", [this] {
            form->Qvchat_Subject_Filter->setCurrentIndex(0);
            form->Qvchat_FilterChange();
        });
        step("a reload of the same board", [this] { form->LoadChatMessages(); });
        // Scrolled to its end, the view comes to hold every message, a part a step.
        QScrollBar* bar = form->ChatRichEdit->verticalScrollBar();
        for (std::size_t before = 0; characters() != before;) {
            before = characters();
            step("scrolling on", [bar] { bar->setValue(bar->maximum()); });
        }
        EXPECT_EQ(messagesInView(), c.messages);
        EXPECT_LE(characters(), c.messages * messageCharacters);
        form->ChatButClick();
        EXPECT_TRUE(form->Qv_ChatPanel->isHidden());
    }
}

// The board is read again only when its file has changed: bytes rewritten in place
// under the same size and time are not read, a board that grew is.
TEST_F(ChatPanelTest, TheBoardIsReadAgainOnlyWhenItsFileChanged) {
    const std::string path = folder.file("Database/Days/qv_chat.qop");
    WriteBoard({"OPEN|OPEN|", "1|דני|2026-05-17 09:41:00|שלום לכולם|2"});
    form->LoadChatMessages();
    FinishChatBoardRead(*form);
    const auto view = [this] { return form->ChatRichEdit->toPlainText().toStdString(); };
    ASSERT_NE(view().find("שלום לכולם"), std::string::npos);
    const std::string same = Utf8ToCp1255("OPEN|OPEN|\r\n1|דני|2026-05-17 09:41:00|ערב טובים!|2\r\n");
    ASSERT_EQ(same.size(), static_cast<std::size_t>(FileSize(path)));
    ASSERT_TRUE(WriteBytesAt(path, 0, same.data(), same.size()));
    DateBoardBack();
    form->LoadChatMessages();
    FinishChatBoardRead(*form);
    EXPECT_NE(view().find("שלום לכולם"), std::string::npos);
    EXPECT_EQ(view().find("ערב טובים"), std::string::npos);

    WriteBoard({"OPEN|OPEN|", "1|דני|2026-05-17 09:41:00|ערב טובים|2", "2|רותי|2026-05-17 10:00:00|בוקר|0"});
    form->LoadChatMessages();
    FinishChatBoardRead(*form);
    EXPECT_NE(view().find("ערב טובים"), std::string::npos);
    EXPECT_NE(view().find("רותי"), std::string::npos);
    EXPECT_EQ(form->ChatFileSize, FileSize(path));
}

// A board whose fields hold line breaks and other control characters (texts of a
// thousand CRs; nicknames and texts with tabs, escapes, form feeds and DEL): the
// view shows them as blanks, a title line, a text line and an empty line a message,
// and no step of the view (the panel opened, a filter and back, a reload, each
// scroll that brings the next part) lays in more lines or characters than the same
// step of a well-formed board as long, nor does the view scrolled to its end hold
// more.
TEST_F(ChatPanelTest, ABoardOfLineBreaksAndControlsShowsThemAsBlanksAndCostsNoMoreThanAWellFormedOne) {
    constexpr std::size_t kMessages = 600;
    const std::string controls = "\t\v\f\x01\x1b\x7f\r";
    std::vector<std::string> wellFormed = {"OPEN|OPEN|"}, broken = {"OPEN|OPEN|"};
    std::string letters;
    for (std::size_t i = 0; i < kChatTextLimit; ++i) letters += "ש";
    for (std::size_t i = 0; i < kMessages; ++i) {
        const std::string start = std::to_string(i) + "|סוחר";
        const std::string end = "|" + std::to_string(i % 6);
        // As full as a message holds: a nickname and a text of their bounds.
        wellFormed.push_back(start + LeftCharacters(letters, kChatNicknameCharacters - 4) + "|2026-05-17 09:41:00|" +
                             letters + end);
        broken.push_back(start + "\r" + controls + std::to_string(i) + "|2026-05-17 09:41:00|" +
                         (i % 2 ? std::string(kChatTextLimit, '\r') : "שלום" + controls + "לכולם\r\r") + end);
    }
    struct Cost {
        std::size_t lines = 0, characters = 0;
    };
    const auto view = [this] {
        const QTextDocument* d = form->ChatRichEdit->document();
        return Cost{static_cast<std::size_t>(d->blockCount()), static_cast<std::size_t>(d->characterCount())};
    };
    // The largest step and the view scrolled to its end.
    const auto walk = [&](const std::vector<std::string>& board) {
        WriteBoard(board);
        Cost largest;
        // A step that fills the view anew costs what it holds after; one that adds
        // to it, what it added.
        const auto step = [&](const std::function<void()>& act, bool adds) {
            const Cost before = adds ? view() : Cost{};
            act();
            QCoreApplication::processEvents();
            const Cost after = view();
            largest.lines = std::max(largest.lines, after.lines - before.lines);
            largest.characters = std::max(largest.characters, after.characters - before.characters);
        };
        const auto filter = [this](int item) {
            form->Qvchat_Subject_Filter->setCurrentIndex(item);
            form->Qvchat_FilterChange();
            FinishChatBoardRead(*form);
        };
        step([this] {
            form->ChatButClick();
            FinishChatBoardRead(*form);
        }, false);
        step([&] { filter(2); }, false);
        step([&] { filter(0); }, false);
        step([this] { form->LoadChatMessages(); }, true);
        QScrollBar* bar = form->ChatRichEdit->verticalScrollBar();
        for (std::size_t before = 0; view().characters != before;) {
            before = view().characters;
            step([bar] { bar->setValue(bar->maximum()); }, true);
        }
        const Cost end = view();
        const std::string text = form->ChatRichEdit->toPlainText().toStdString();
        form->ChatButClick();
        return std::make_tuple(largest, end, text);
    };
    form->show();
    const auto [wellLargest, wellEnd, wellText] = walk(wellFormed);
    const auto [largest, end, text] = walk(broken);
    EXPECT_LE(largest.lines, wellLargest.lines);
    EXPECT_LE(largest.characters, wellLargest.characters);
    EXPECT_LE(end.lines, wellEnd.lines);
    EXPECT_LE(end.characters, wellEnd.characters);
    // Every message in view, three lines each, no control character left but the
    // line ends between the lines.
    EXPECT_EQ(end.lines, 3 * kMessages);
    EXPECT_EQ(std::count_if(text.begin(), text.end(),
                            [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F; }),
              0);
    EXPECT_NE(text.find("מאת: סוחר        0\nשלום       לכולם  \n"), std::string::npos);
    EXPECT_NE(text.find("מאת: סוחר        1\n" + std::string(kChatTextLimit, ' ') + "\n"), std::string::npos);
}

TEST_F(ChatPanelTest, PostSendsEveryValueEncodedAndMasksTheSecretsInTheLog) {
    std::string text;
    for (int i = 0; i < 1500; ++i) text += (i % 3 == 0) ? "ש" : (i % 3 == 1 ? "&" : " ");
    Post(text);
    ASSERT_EQ(server.posts(), 1);
    auto p = server.params();
    EXPECT_EQ(p["what_to_do"], "add");
    EXPECT_EQ(p["index1"], "user1");
    EXPECT_EQ(p["index2"], "s3cret&pw");
    EXPECT_EQ(p["nickname"], "דני & בנו");
    EXPECT_EQ(p["subject"], "2");
    std::string expected;
    for (int i = 0; i < 1000; ++i) expected += (i % 3 == 0) ? "ש" : (i % 3 == 1 ? "&" : " ");
    EXPECT_EQ(p["thetext"], expected);

    EXPECT_EQ(Status(), kChatSentText);
    EXPECT_TRUE(form->Qvchat_Text_Memo->toPlainText().isEmpty());
    EXPECT_FALSE(form->Qvchat_Send_But->isEnabled());
    const auto nick = ReadChatNickname();
    ASSERT_TRUE(nick);
    EXPECT_EQ(nick->nickname, "דני & בנו");
    EXPECT_EQ(folder.read("Database/Days/temp_chat.kvt"), "OK");

    const std::string log = folder.read("Update.log");
    EXPECT_NE(log.find("index2=***"), std::string::npos);
    EXPECT_NE(log.find("index1=***"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
}

// Against the demo server that `make run` starts, a post succeeds and shows on the
// board the next update brings.
TEST_F(ChatPanelTest, APostToTheDemoServerShowsOnTheBoardAtTheNextLoad) {
    const std::vector<std::string> board = {"OPEN|OPEN|", "1|דנה|2026-05-17 10:05:00|בוקר טוב לכולם|0"};
    test::TempFolder serverRoot;
    std::string bytes;
    for (const std::string& line : board) bytes += Utf8ToCp1255(line) + "\r\n";
    serverRoot.write("user/ver4kvt/qv_chat.qop", bytes);
    DemoServer demo(serverRoot.path());
    demo.setClock([] { return EncodeDate(2026, 5, 17) + EncodeTime(12, 0, 0, 0); });
    ASSERT_GT(demo.Start(0), 0);
    SiteBaseUrl.set(demo.BaseUrl());
    // The board as the log-on brought it.
    WriteBoard(board);
    form->RestoreChatPanel();
    form->LoadChatMessages();
    FinishChatBoardRead(*form);
    Post("שלום מההדגמה");
    EXPECT_EQ(Status(), kChatSentText);
    EXPECT_TRUE(form->Qvchat_Text_Memo->toPlainText().isEmpty());
    // The next update brings the board, and the panel loads it.
    const UpdateDownloadResult brought = UpdateDownloadFile("", "qv_chat.qop", false, kChatBoardFile, "",
                                                            UpdateTransferContext{}, {.serverBase = demo.BaseUrl()});
    ASSERT_TRUE(brought.ok) << DescribeDownload(brought.result);
    form->LoadChatMessages();
    FinishChatBoardRead(*form);
    const std::string view = form->ChatRichEdit->toPlainText().toStdString();
    EXPECT_NE(view.find("מאת: דנה\nבוקר טוב לכולם\n"), std::string::npos) << view;
    EXPECT_NE(view.find("--- נושא: תוכנה - שאלה --- היום, 12:00  |  מאת: דני & בנו\nשלום מההדגמה\n"), std::string::npos)
        << view;
}

TEST_F(ChatPanelTest, FailedPostSaysSoAndKeepsTheText) {
    server.refuse();
    Post("שלום");
    EXPECT_EQ(server.posts(), 1);
    EXPECT_EQ(Status(), kChatFailedText);
    EXPECT_EQ(form->Qvchat_Text_Memo->toPlainText().toStdString(), "שלום");
    EXPECT_TRUE(form->Qvchat_Send_But->isEnabled());
}

// A post on its way to a site that holds it: the window does not wait for it. A
// board load meanwhile (a filter's, the automatic update's) leaves the send button
// disabled, and a second post asked for meanwhile returns at once and sends
// nothing: its text stays in the box. Once the first post has its answer the
// button is enabled again (a load came meanwhile), and the second is sent.
TEST_F(ChatPanelTest, ASecondPostWaitsForTheFirstWithoutHoldingTheWindow) {
    test::HeldRequestServer site;
    const std::string page = "velcarta_chat.shtml";
    site.answer(page, test::HeldRequestServer::Answer::Late, "OK");
    SiteBaseUrl.set(site.base());
    WriteBoard({"OPEN|OPEN|", "1|דני|2026-05-17 09:41:00|שלום לכולם|2"});
    form->RestoreChatPanel();
    form->ChatButClick();
    FinishChatBoardRead(*form);
    form->Qvchat_Nickname_Edit->setText("trader");
    form->Qvchat_Subject_Combo->setCurrentIndex(2);
    const auto pump = [] { QCoreApplication::processEvents(); };

    form->Qvchat_Text_Memo->setPlainText("first");
    form->Qvchat_Send_ButClick();
    ASSERT_TRUE(test::WaitUntil([&] { return site.holding(page) == 1; }, test::kBusyMachineMs, pump));
    EXPECT_FALSE(form->Qvchat_Send_But->isEnabled());
    form->Qvchat_FilterChange();
    FinishChatBoardRead(*form);
    EXPECT_FALSE(form->Qvchat_Send_But->isEnabled()) << "a load enabled Send while a post is on its way";

    form->Qvchat_Text_Memo->setPlainText("second");
    EXPECT_TRUE(test::ReturnsWithoutWaiting([&] { form->Qvchat_Send_ButClick(); }, [&] { site.release(); }))
        << "the second post waited for the first";
    EXPECT_EQ(site.requests(page), 1);
    EXPECT_EQ(form->Qvchat_Text_Memo->toPlainText().toStdString(), "second");

    site.release();
    ASSERT_TRUE(test::WaitUntil([&] { return site.answered(page) == 1; }, test::kBusyMachineMs, pump));
    FinishChatPost(*form);
    EXPECT_EQ(Status(), kChatSentText);
    EXPECT_TRUE(form->Qvchat_Send_But->isEnabled());

    form->Qvchat_Send_ButClick();
    ASSERT_TRUE(test::WaitUntil([&] { return site.holding(page) == 1; }, test::kBusyMachineMs, pump));
    site.release();
    FinishChatPost(*form);
    EXPECT_EQ(site.requests(page), 2);
    EXPECT_EQ(site.answered(page), 2);
    EXPECT_TRUE(form->Qvchat_Text_Memo->toPlainText().isEmpty());
    EXPECT_EQ(Status(), kChatSentText);

    // A post that fails while the next text is typed gives its own text back
    // before it: neither is lost.
    site.answer(page, test::HeldRequestServer::Answer::Silent);
    form->Qvchat_FilterChange();
    FinishChatBoardRead(*form);
    form->Qvchat_Text_Memo->setPlainText("third");
    form->Qvchat_Send_ButClick();
    ASSERT_TRUE(test::WaitUntil([&] { return site.holding(page) == 1; }, test::kBusyMachineMs, pump));
    form->Qvchat_Text_Memo->setPlainText("fourth");
    site.release();
    FinishChatPost(*form);
    EXPECT_EQ(Status(), kChatFailedText);
    EXPECT_EQ(form->Qvchat_Text_Memo->toPlainText().toStdString(), "third\nfourth");
    EXPECT_TRUE(form->Qvchat_Send_But->isEnabled());
}

TEST_F(ChatPanelTest, NothingIsSentWithoutSubjectTextOrNickname) {
    form->Qvchat_Subject_Combo->setCurrentIndex(-1);
    form->Qvchat_Text_Memo->setPlainText("x");
    form->Qvchat_Send_ButClick();
    form->Qvchat_Subject_Combo->setCurrentIndex(0);
    form->Qvchat_Text_Memo->clear();
    form->Qvchat_Send_ButClick();
    form->Qvchat_Text_Memo->setPlainText("x");
    form->Qvchat_Nickname_Edit->clear();
    form->Qvchat_Send_ButClick();
    FinishChatPost(*form);
    EXPECT_EQ(server.posts(), 0);
    EXPECT_EQ(script.messages(), (std::vector<std::string>{kChatNoSubjectText, kChatNoTextText, kChatNoTextText}));
}

TEST_F(ChatPanelTest, AutoPopUpBoxRewritesTheNicknameFile) {
    form->Qvchat_Nickname_Edit->setText("trader");
    form->QvChatAutoPopUp->setChecked(true);
    form->QvChatAutoPopUpClick();
    EXPECT_EQ(folder.read("Nicknamefile.kvt"), "trader\r\nTRUE\r\n");
    form->Qvchat_Nickname_Edit->clear();
    form->QvChatAutoPopUp->setChecked(false);
    form->RestoreChatPanel();
    EXPECT_EQ(form->Qvchat_Nickname_Edit->text().toStdString(), "trader");
    EXPECT_TRUE(form->QvChatAutoPopUp->isChecked());
}

}  // namespace
}  // namespace kvt
