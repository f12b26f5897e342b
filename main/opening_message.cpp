// The opening panel: the day's message, shown once until the user closes it, its
// links and the panel's own commands.
#include "main/opening_message.h"

#include <QCheckBox>
#include <QLabel>

#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "platform/ui/click_label.h"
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
            facebook->setToolTip(QString::fromStdString(m.hint));
    }
    if (OpeningMessageSeen()) return;
    if (SiteUserName.get() == kMakerSiteAccount) return;
    // A new message shows at start-up and after an update, below the windows open.
    ShowOpeningPanel(false);
}

void TControlForm::CloseOpeningMsgButClick() {
    OpeningPanel->hide();
    const std::string message = DataFolder + kOpeningMessageFile;
    if (!FileExists(message)) return;
    if (const Status s = CopyBinaryFile(message, DataFolder + kOpeningMessageSeenFile); !s)
        WriteUpdateLog("Opening message: seen copy not written: " + s.error());
}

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
