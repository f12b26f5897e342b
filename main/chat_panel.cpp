// The chat panel: the board's messages through two filters, and posting to the
// site's board.
#include "main/chat_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "main/chat_board.h"
#include "main/control_form.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/background_task.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/synchronize.h"
#include "platform/ui/transparent_button.h"
#include "update/server_download.h"

namespace kvt {
namespace {

void SetStatus(TControlForm& form, const char* text, const char* color) {
    form.QvChatMsgLabel->setText(QString::fromUtf8(text));
    form.QvChatMsgLabel->setStyleSheet(QString("color: %1;").arg(color));
}

// One post at a time, owned by the main window. While a post is on its way the
// send button stays disabled (a board load meanwhile leaves it so), and a second
// post is not started: the text typed meanwhile waits in the text box until the
// first post has its answer. Destroying the window cancels a post still running,
// which ends on its own.
class ChatPostRunner : public QObject {
public:
    explicit ChatPostRunner(TControlForm* form) : QObject(form), form_(*form) { setObjectName("ChatPostRunner"); }

    bool busy() const { return task_.Busy(); }

    // False when a post is still on its way: nothing is sent.
    bool start(const std::string& url, const std::string& replyFile, const std::string& text) {
        if (task_.Busy()) return false;
        loadedMeanwhile_ = false;
        auto ok = std::make_shared<bool>(false);
        task_.Start(
            this,
            [url, replyFile, ok](const std::atomic<bool>& cancel) {
                *ok = MainDownloadServerFile(url, "", replyFile, false, false, {.cancel = &cancel}).ok();
            },
            [this, ok, text] { done(*ok, text); });
        return true;
    }

    // A board load while a post is on its way would have enabled the send button:
    // it is enabled when the post ends.
    void boardLoaded(bool open) { loadedMeanwhile_ = open; }

    void finish() { task_.Finish(); }

    static ChatPostRunner* find(TControlForm& form) {
        return form.findChild<ChatPostRunner*>("ChatPostRunner", Qt::FindDirectChildrenOnly);
    }
    static ChatPostRunner& of(TControlForm& form) {
        ChatPostRunner* runner = find(form);
        return runner ? *runner : *new ChatPostRunner(&form);
    }

private:
    // A failed post says so and gives the text back for another try, before what
    // was typed while it was on its way.
    void done(bool ok, const std::string& text) {
        if (ok) {
            SetStatus(form_, kChatSentText, "red");
            if (loadedMeanwhile_) form_.Qvchat_Send_But->setEnabled(true);
            return;
        }
        SetStatus(form_, kChatFailedText, "red");
        const QString typed = form_.Qvchat_Text_Memo->toPlainText();
        const QString back = QString::fromStdString(text);
        form_.Qvchat_Text_Memo->setPlainText(typed.isEmpty() ? back : back + "\n" + typed);
        form_.Qvchat_Send_But->setEnabled(true);
    }

    TControlForm& form_;
    BackgroundTask task_;
    bool loadedMeanwhile_ = false;
};

// True while a post of the form's panel is on its way.
bool ChatPostOnItsWay(TControlForm& form) {
    const ChatPostRunner* runner = ChatPostRunner::find(form);
    return runner && runner->busy();
}

// The view of the board, filled a part at a time: the first messages that pass
// when the board or the filters change, the next ones as the user scrolls near the
// end of what the view holds. However full the board, a fill costs the GUI thread
// one part, and the view holds no more than the user has scrolled through. The
// board itself is read off the GUI thread whenever its file has changed.
class ChatView : public QObject {
public:
    // Messages a part of the view holds: more than a view shows at once.
    static constexpr std::size_t kPartMessages = 60;
    // The next part comes once the user has scrolled to within this many blocks of
    // the end (ten messages).
    static constexpr int kAheadBlocks = 30;

    explicit ChatView(TControlForm* form) : QObject(form), form_(*form) {
        setObjectName("ChatView");
        // The scroll bar also moves while the view changes or lays itself out; what
        // is in sight is looked at once that is over.
        connect(form->ChatRichEdit->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            if (checkQueued_) return;
            checkQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                checkQueued_ = false;
                appendWhenNearTheEnd();
            });
        });
    }

    static ChatView& of(TControlForm& form) {
        auto* view = form.findChild<ChatView*>("ChatView", Qt::FindDirectChildrenOnly);
        return view ? *view : *new ChatView(&form);
    }

    // Shows the board through the request's filters; the same board through the
    // same filters on the same day stays as it is, where the user scrolled it to.
    void show(const std::shared_ptr<const ChatBoard>& board, const ChatViewRequest& request) {
        if (board == board_ && request == request_) return;
        board_ = board;
        request_ = request;
        next_ = 0;
        form_.ChatRichEdit->clear();
        appendPart();
    }
    void clear() {
        board_.reset();
        request_ = {};
        next_ = 0;
        form_.ChatRichEdit->clear();
    }

    // Reads the board on a worker, then runs done(board) on the GUI thread (a null
    // board when the file could not be read). One read at a time: a load asked for
    // while one runs is made again when it ends.
    void read(const std::string& path, std::function<void(std::shared_ptr<const ChatBoard>)> done) {
        if (reader_.Busy()) {
            again_ = true;
            return;
        }
        auto result = std::make_shared<std::shared_ptr<const ChatBoard>>();
        reader_.Start(
            this, [path, result](const std::atomic<bool>&) { *result = CachedChatBoard(path); },
            [this, result, done = std::move(done)] {
                if (again_) {
                    again_ = false;
                    form_.LoadChatMessages();
                } else {
                    done(*result);
                }
            });
    }
    // Waits for the board being read and shows it.
    void finishRead() {
        while (reader_.Busy()) reader_.Finish();
    }

private:
    // The view lays its lines out only as they come in sight, so how near the end it
    // is shows in its blocks (three a message), not in its scroll bar's range.
    void appendWhenNearTheEnd() {
        QPlainTextEdit* edit = form_.ChatRichEdit;
        const int lastInSight = edit->cursorForPosition(QPoint(0, edit->viewport()->height())).blockNumber();
        if (edit->document()->blockCount() - lastInSight < kAheadBlocks) appendPart();
    }

    void appendPart() {
        if (!board_ || next_ >= board_->messages.size()) return;
        std::string part;
        next_ = ChatViewPart(*board_, request_, next_, kPartMessages, part);
        if (part.empty()) return;
        QPlainTextEdit* edit = form_.ChatRichEdit;
        if (edit->document()->isEmpty()) {
            edit->setPlainText(QString::fromStdString(part));
            return;
        }
        // After what the view holds, with the empty line between messages; the
        // view stays where it is.
        QTextCursor end(edit->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QString::fromStdString("\n" + part));
    }

    TControlForm& form_;
    std::shared_ptr<const ChatBoard> board_;
    ChatViewRequest request_;
    std::size_t next_ = 0;
    BackgroundTask reader_;
    bool again_ = false;
    bool checkQueued_ = false;
};

}  // namespace

void FinishChatPost(TControlForm& form) {
    if (ChatPostRunner* runner = ChatPostRunner::find(form)) runner->finish();
    QCoreApplication::sendPostedEvents();
}

void FinishChatBoardRead(TControlForm& form) { ChatView::of(form).finishRead(); }

void TControlForm::RestoreChatPanel() {
    const std::string board = DataFolder + kChatBoardFile;
    if (FileExists(board)) {
        const auto header = ReadFirstTextLine(board, LineLimit{kChatBoardLineBytes});
        if (header && header->find("OPEN|OPEN") != std::string::npos) {
            ChatBut->show();
            ChatBut->SetDown(false);
            Qvchat_Send_But->setEnabled(true);
        }
    }
    if (const auto saved = ReadChatNickname()) {
        Qvchat_Nickname_Edit->setText(QString::fromStdString(saved->nickname));
        QvChatAutoPopUp->setChecked(saved->autoPopUp);
    } else {
        Qvchat_Nickname_Edit->setText(QString::fromUtf8(kDefaultChatNickname));
    }
}

void TControlForm::LoadChatMessages() {
    // Without a board file the view keeps what it shows.
    const std::string path = DataFolder + kChatBoardFile;
    if (!FileExists(path)) return;
    const auto show = [this](const std::shared_ptr<const ChatBoard>& board) {
        if (!board) return;
        ChatFileSize = board->fileSize;
        ChatView& view = ChatView::of(*this);
        const bool posting = ChatPostOnItsWay(*this);
        if (posting) ChatPostRunner::of(*this).boardLoaded(!board->closed);
        if (board->closed) {
            view.clear();
            ChatBut->SetDown(false);
            ChatBut->hide();
            Qvchat_Send_But->setEnabled(false);
            return;
        }
        ChatViewRequest request;
        request.todayYmd = DateToYmd(CurrentDateTime.load());
        request.subjectFilter = Qvchat_Subject_Filter->currentIndex();
        request.timeFilter = Qvchat_Time_Filter->currentIndex();
        request.clockDay = DatePart(Now());
        view.show(board, request);
        // A post on its way keeps its own status text and the button disabled.
        if (posting) return;
        SetStatus(*this, kChatReadyText, "navy");
        Qvchat_Send_But->setEnabled(true);
    };
    // The board read before, while its file stays the same; else it is read again,
    // off the GUI thread, and shown when it has been read.
    if (const auto board = CachedChatBoard(path, false)) {
        show(board);
        return;
    }
    ChatView::of(*this).read(path, show);
}

void TControlForm::ChatButClick() {
    if (!Qv_ChatPanel->isHidden()) {
        Qv_ChatPanel->hide();
    } else {
        LoadChatMessages();
        const int tickerTop = FooterPanel->isHidden() ? Qv_ChatPanel->parentWidget()->height() : FooterPanel->y();
        Qv_ChatPanel->move(1, tickerTop - Qv_ChatPanel->height() - 30);
        Qv_ChatPanel->show();
        Qv_ChatPanel->raise();
    }
    ChatBut->SetDown(!Qv_ChatPanel->isHidden());
}

void TControlForm::Qvchat_Close_ButClick() {
    Qv_ChatPanel->hide();
    ChatBut->SetDown(false);
}

void TControlForm::Qvchat_FilterChange() { LoadChatMessages(); }

// The nickname file only remembers the panel's choices for the next start; one that
// cannot be written is logged and the panel goes on.
void TControlForm::QvChatAutoPopUpClick() {
    LogIfFailed("Saving the chat nickname",
                WriteChatNickname({Qvchat_Nickname_Edit->text().toStdString(), QvChatAutoPopUp->isChecked()}));
}

void TControlForm::Qvchat_Send_ButClick() {
    // One post at a time: what is typed meanwhile stays in the box until the first
    // has its answer (the button is disabled until then).
    if (ChatPostOnItsWay(*this)) return;
    const int subject = Qvchat_Subject_Combo->currentIndex();
    if (subject < 0) {
        ShowMessage(kChatNoSubjectText);
        return;
    }
    std::vector<std::string> lines;
    for (const QString& line : Qvchat_Text_Memo->toPlainText().split('\n')) lines.push_back(line.toStdString());
    const std::string text = ChatPostText(lines);
    const std::string nickname = Qvchat_Nickname_Edit->text().toStdString();
    if (text.empty() || nickname.empty()) {
        ShowMessage(kChatNoTextText);
        return;
    }
    // The site answers on the post's own thread; the panel hears of it later.
    const std::string url =
        ChatPostUrl(SiteBaseUrl.get(), SiteUserName.get(), SitePassword.get(), nickname, subject, text);
    ChatPostRunner::of(*this).start(url, DataFolder + kChatReplyFile, text);
    // The next load enables the button again, or the post's end after a load.
    Qvchat_Text_Memo->clear();
    Qvchat_Send_But->setEnabled(false);
    LogIfFailed("Saving the chat nickname", WriteChatNickname({nickname, QvChatAutoPopUp->isChecked()}));
}


}  // namespace kvt
