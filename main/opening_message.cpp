// The opening panel: the day's message, shown once until the user closes it, its
// links and the panel's own commands.
#include "main/opening_message.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <cerrno>
#include <cstring>
#include <thread>

#include "database/data_file_cache.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "platform/ui/click_label.h"
#include "platform/ui/display_text.h"
#include "main/control_form.h"
#include "main/web_links.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t b = text.find_first_not_of(" \t");
    const std::size_t e = text.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

// The start of a longer text, marked as cut: the panel, the message line and the
// button's hint show no more. The message's page has it all.
std::string ShownText(const std::string& text) {
    std::string shown = LeftCharacters(text, kOpeningMessageShownCharacters);
    if (shown.size() < text.size()) shown += "…";
    return shown;
}

// The seen copy is written off the GUI thread, a piece at a time, through a temp
// file renamed over the old copy: a message of any size costs the windows no wait
// and the program no more memory than a piece. Each copy first waits for the one
// before it, so that the copies land in the order the panel was closed; the main
// window waits for the last one when it goes, so that a message closed stays seen
// at the next start.
class SeenCopier : public QObject {
public:
    explicit SeenCopier(TControlForm* form) : QObject(form) { setObjectName("OpeningMessageSeenCopier"); }
    ~SeenCopier() override { finish(); }

    static SeenCopier& of(TControlForm& form) {
        auto* copier = form.findChild<SeenCopier*>("OpeningMessageSeenCopier", Qt::FindDirectChildrenOnly);
        return copier ? *copier : *new SeenCopier(&form);
    }

    // Copies the file open as source (the copier closes it) to target.
    void copy(int source, const std::string& target) {
        thread_ = std::thread([before = std::move(thread_), source, target]() mutable {
            if (before.joinable()) before.join();
            if (const Status s = CopyInPieces(source, target); !s)
                WriteUpdateLog("Opening message: seen copy not written: " + s.error());
            ::close(source);
        });
    }

    // Waits for every copy started.
    void finish() {
        if (thread_.joinable()) thread_.join();
    }

    // The message as it was when the panel was last closed or it was last found seen
    // (Size -1: none). Its size, time and inode name that version of the file,
    // whatever its time says of the clock: the update puts a new message in place as
    // a new file, so a message whose stamp stands is the one seen.
    FileStamp closed;

private:
    static Status CopyInPieces(int source, const std::string& target) {
        SaveFile out(target);
        if (!out.isOpen()) return Error{"cannot create a temp file for " + target};
        std::string piece(65536, '\0');
        for (;;) {
            const ssize_t n = ::read(source, piece.data(), piece.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Error{std::string("cannot read the message: ") + std::strerror(errno)};
            if (n == 0) break;
            if (!out.write(std::string_view(piece.data(), static_cast<std::size_t>(n))))
                return Error{"cannot write " + out.tempPath()};
        }
        return out.commit();
    }

    std::thread thread_;
};

// An address from the message file opens only when it is a web page.
void OpenMessageLink(TControlForm& form, const std::string& url) {
    if (!IsWebAddress(url)) {
        WriteUpdateLog("Opening message: address refused: " + url);
        return;
    }
    form.OpenInBrowser(url);
}

}  // namespace

OpeningMessage ReadOpeningMessage() {
    OpeningMessage m;
    const std::string path = DataFolder + kOpeningMessageFile;
    if (!FileExists(path)) return m;
    const auto lines = ReadFirstTextLines(path, kOpeningMessageLines, LineLimit{kOpeningMessageLineBytes});
    if (!lines) return m;
    m.exists = true;
    const auto line = [&](std::size_t i) { return i < lines->size() ? Trimmed((*lines)[i]) : std::string(); };
    m.text = ShownText(line(0));
    m.url = line(1);
    m.hint = ShownText(line(2));
    m.socialUrl = line(3);
    return m;
}

bool OpeningMessageSeen() {
    const std::string seen = DataFolder + kOpeningMessageSeenFile;
    if (!FileExists(seen)) return false;
    const std::string message = DataFolder + kOpeningMessageFile;
    const std::int64_t size = FileSize(seen);
    if (size < 0 || size != (FileExists(message) ? FileSize(message) : 0)) return false;
    if (size == 0) return true;
    // A piece at a time: a message file of any size costs no more memory than a piece.
    constexpr std::size_t kPieceBytes = 65536;
    std::int64_t at = 0;
    bool same = true;
    const bool read = ReadFileChunksWhile(seen, kPieceBytes, [&](std::string_view bytes) {
        const auto other = ReadBytesAt(message, at, bytes.size());
        same = other && *other == bytes;
        at += static_cast<std::int64_t>(bytes.size());
        return same;
    });
    return read && same && at == size;
}

void TControlForm::ShowOpeningMessage() {
    MsgLabel->clear();
    const OpeningMessage m = ReadOpeningMessage();
    if (m.exists) {
        OpeningMessageText = m.text;
        OpeningMessageUrl = m.url;
        SocialPageUrl = m.socialUrl;
        MsgLabel->setText(QString::fromStdString(m.text));
        SetMessageLine(m.text);
        if (auto* facebook = OpeningPanel->findChild<QWidget*>("facebookBut"))
            facebook->setToolTip(PlainToolTip(QString::fromStdString(m.hint)));
    }
    // The message closed or found seen in this session, as it was then, is seen
    // without reading it again; another one is compared with the seen copy once its
    // copy has landed, and once found seen is known by its stamp too.
    SeenCopier& copier = SeenCopier::of(*this);
    const FileStamp now = StampDataFile(DataFolder + kOpeningMessageFile);
    if (copier.closed.exists() && now.sameFile(copier.closed)) return;
    copier.finish();
    if (OpeningMessageSeen()) {
        copier.closed = now;
        return;
    }
    if (SiteUserName.get() == kMakerSiteAccount) return;
    // A new message shows at start-up and after an update, below the windows open.
    ShowOpeningPanel(false);
}

void TControlForm::CloseOpeningMsgButClick() {
    OpeningPanel->hide();
    // The message as it is now, open before the panel's click returns: a message
    // the update puts in its place meanwhile is not the one marked seen.
    const std::string message = ResolvePath(DataFolder + kOpeningMessageFile);
    const int source = ::open(message.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return;
    SeenCopier& copier = SeenCopier::of(*this);
    copier.closed = StampOpenFile(source, message);
    copier.copy(source, DataFolder + kOpeningMessageSeenFile);
}

void FinishOpeningMessageSeenCopy(TControlForm& form) { SeenCopier::of(form).finish(); }

void TControlForm::MsgLabelButClick() {
    if (OpeningMessageUrl.empty()) OpeningMessageUrl = WebLinkUrl("Image1");
    OpenMessageLink(*this, OpeningMessageUrl);
}

void TControlForm::MessageLabelClick() { MsgLabelButClick(); }

void TControlForm::facebookButClick() {
    if (SocialPageUrl.empty()) SocialPageUrl = WebLinkUrl("Help_forum");
    OpenMessageLink(*this, SocialPageUrl);
}

void TControlForm::OpeningPanelCheckBoxClick() {
    Settings.OpeningMessage = OpeningPanelCheckBox->isChecked() ? 1 : 0;
    if (const Status s = SaveSettings(); !s) WriteUpdateLog("Defs2010.Dat: " + s.error());
}

void TControlForm::M_FastViewClick() { ShowOpeningPanel(true); }

}  // namespace kvt
