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
#include <thread>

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

// One post at a time, owned by the main window: destroying the window cancels a
// post still running and waits for its thread.
class ChatPostRunner : public QObject {
public:
    explicit ChatPostRunner(TControlForm* form) : QObject(form) { setObjectName("ChatPostRunner"); }
    ~ChatPostRunner() override {
        cancel_ = true;
        join();
    }

    void start(const std::string& url, const std::string& replyFile, const std::string& text) {
        join();
        cancel_ = false;
        QPointer<TControlForm> form(static_cast<TControlForm*>(parent()));
        thread_ = std::thread([this, url, replyFile, text, form] {
            const DownloadResult result = MainDownloadServerFile(url, "", replyFile, false, false, {.cancel = &cancel_});
            PostToGui([form, ok = result.ok(), text] {
                if (form) ChatPostDone(*form, ok, text);
            });
        });
    }

    void join() {
        if (thread_.joinable()) thread_.join();
    }

    static ChatPostRunner& of(TControlForm& form) {
        auto* runner = form.findChild<ChatPostRunner*>("ChatPostRunner", Qt::FindDirectChildrenOnly);
        return runner ? *runner : *new ChatPostRunner(&form);
    }

private:
    // A failed post says so and gives the text back for another try.
    static void ChatPostDone(TControlForm& form, bool ok, const std::string& text) {
        if (ok) {
            SetStatus(form, kChatSentText, "red");
            return;
        }
        SetStatus(form, kChatFailedText, "red");
        if (form.Qvchat_Text_Memo->toPlainText().isEmpty())
            form.Qvchat_Text_Memo->setPlainText(QString::fromStdString(text));
        form.Qvchat_Send_But->setEnabled(true);
    }

    std::thread thread_;
    std::atomic<bool> cancel_{false};
};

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
    ChatPostRunner::of(form).join();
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
    // The next load enables the button again.
    Qvchat_Text_Memo->clear();
    Qvchat_Send_But->setEnabled(false);
    LogIfFailed("Saving the chat nickname", WriteChatNickname({nickname, QvChatAutoPopUp->isChecked()}));
}


}  // namespace kvt
