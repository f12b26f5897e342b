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
#include <QTextEdit>
#include <atomic>
#include <thread>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "main/chat_board.h"
#include "main/control_form.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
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

}  // namespace

void FinishChatPost(TControlForm& form) {
    ChatPostRunner::of(form).join();
    QCoreApplication::sendPostedEvents();
}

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
    const auto read = ReadChatBoard(path);
    if (!read) return;
    ChatFileSize = FileSize(path);
    ChatViewRequest request;
    request.todayYmd = DateToYmd(CurrentDateTime.load());
    ChatRichEdit->clear();
    const ChatBoard& board = *read;
    if (board.closed) {
        ChatBut->SetDown(false);
        ChatBut->hide();
        Qvchat_Send_But->setEnabled(false);
        return;
    }
    request.subjectFilter = Qvchat_Subject_Filter->currentIndex();
    request.timeFilter = Qvchat_Time_Filter->currentIndex();
    request.clockDay = DatePart(Now());
    QStringList view;
    for (const std::string& line : ChatViewLines(board, request)) view << QString::fromStdString(line);
    ChatRichEdit->setPlainText(view.join('\n'));
    SetStatus(*this, kChatReadyText, "navy");
    Qvchat_Send_But->setEnabled(true);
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
