#pragma once
// Every modal interaction goes through here. In tests a scripted responder answers
// in place of the user and records what was asked, so that no test blocks. A
// message or prompt is shown through DisplayText (display_text.h), right to left
// when it is Hebrew; the file dialogs show paths left to right.
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/tcolor.h"

class QFileDialog;
class QInputDialog;
class QMessageBox;
class QPrinter;

namespace kvt {

enum class MsgDlgType { Warning, Error, Information, Confirmation };
enum class MsgButton { Yes, No, Ok, Cancel };

void ShowMessage(const std::string& text);
MsgButton MessageDlg(const std::string& text, MsgDlgType type, std::initializer_list<MsgButton> buttons);
// A Yes/No question; true only for Yes.
bool AskYesNo(const std::string& text);
// The typed text, or defaultText when the user cancels.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText);
// False when the user cancels; value holds the default on entry and the text on OK.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// File name chosen, or nullopt. filter as Qt writes it: "Text (*.txt);;All (*)";
// the pattern "*.*" means every file (FileDialogFilter).
std::optional<std::string> OpenFileDialog(const std::string& caption, const std::string& folder,
                                          const std::string& filter);
// confirmOverwrite false: an existing file is taken without asking (a list that a
// record is appended to).
std::optional<std::string> SaveFileDialog(const std::string& caption, const std::string& folder,
                                          const std::string& filter, const std::string& defaultExt,
                                          bool confirmOverwrite = true);
std::optional<TColor> ColorDialog(TColor initial);
// The filter a file dialog gets: each pattern "*.*" becomes "*", every file, as
// the program means it. Taken literally it would hide every name without a dot,
// and list files and saved scans have none. Other patterns stay.
std::string FileDialogFilter(const std::string& filter);
// The print dialog over the printer; false when the user cancels. A scripted
// answer: nullopt cancels, "" accepts the printer as it is, another text sends the
// pages into that PDF file.
bool PrintDialog(QPrinter& printer);

// What a dialog asked, as a test reads it back.
struct DialogCall {
    std::string kind;     // "ShowMessage", "MessageDlg", "InputBox", "InputQuery", "OpenFile", "SaveFile", "Color",
                          // "Print"
    std::string caption;
    std::string text;
};

// Installed by a test: answers are taken in order; when none is left a question is
// answered No / Cancel (and a file dialog with nothing). Every call is recorded.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void answerButton(MsgButton b) { buttons.push_back(b); }
    void answerText(std::optional<std::string> t) { texts.push_back(std::move(t)); }

    std::vector<DialogCall> calls;
    std::deque<MsgButton> buttons;
    std::deque<std::optional<std::string>> texts;  // InputBox/InputQuery/file dialogs; nullopt = cancel
    std::deque<std::optional<TColor>> colors;
    // When set, a file dialog is also built as the user would see it and handed
    // over before its scripted answer is taken (to look at what it lists).
    std::function<void(QFileDialog&)> fileDialogs;
    // When set, a message or question is also built as the box the user would see
    // and handed over before its scripted answer is taken (to see where it opens).
    std::function<void(QMessageBox&)> boxes;
    // When set, an input box is also built as the user would see it and handed over
    // before its scripted answer is taken.
    std::function<void(QInputDialog&)> inputs;

    // The texts of all ShowMessage and MessageDlg calls, in order.
    std::vector<std::string> messages() const;

    static DialogScript* active();
};

}  // namespace kvt

namespace kvt {
// Shows a message from any thread: at once on the GUI thread, else queued to it.
void ShowMessageFromAnyThread(const std::string& text);
}  // namespace kvt
