// The dialogs service's scripted responder, the hand-off to the GUI thread and the
// handler wrapper.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/synchronize.h"
#include "tests/support/file_dialog_view.h"

namespace kvt {
namespace {

TEST(DialogScript, AnswersInOrderAndRecordsWhatWasAsked) {
    DialogScript script;
    script.answerButton(MsgButton::Yes);
    script.answerText("abc");
    EXPECT_TRUE(AskYesNo("sure?"));
    std::string value = "default";
    EXPECT_TRUE(InputQuery("Name", "Type a name", value));
    EXPECT_EQ(value, "abc");
    // Nothing left: a question is answered No, an input is cancelled.
    EXPECT_FALSE(AskYesNo("again?"));
    EXPECT_EQ(InputBox("c", "p", "kept"), "kept");
    EXPECT_FALSE(SaveFileDialog("Save", "/tmp", "*.csv", "csv").has_value());
    ShowMessage("done");
    ASSERT_EQ(script.calls.size(), 6u);
    EXPECT_EQ(script.calls[1].kind, "InputQuery");
    EXPECT_EQ(script.calls[1].text, "Type a name");
    EXPECT_EQ(script.messages(), (std::vector<std::string>{"sure?", "again?", "done"}));
}

TEST(FileDialogs, TheAllFilesPatternListsEveryFile) {
    const struct {
        const char* written;
        const char* given;
    } cases[] = {
        {"*.*", "*"},
        {"*.* (*)", "*.* (*)"},
        {"All (*.*)", "All (*)"},
        {"Text (*.txt *.*)", "Text (*.txt *)"},
        {"*.*;;Xls files (*.Csv)", "*;;Xls files (*.Csv)"},
        {"Xls files (*.Csv)", "Xls files (*.Csv)"},
        {"*.ini", "*.ini"},
        {"*", "*"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(FileDialogFilter(c.written), c.given);
    }
}

// The dialog the program shows for "*.*" lists the names without a dot too.
TEST(FileDialogs, AFolderOfNamesWithoutADotIsListed) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"מגמה עולה", "scan", "notes.txt"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        DialogScript script;
        std::vector<std::string> listed;
        script.fileDialogs = [&](QFileDialog& dialog) { listed = test::ListedFileNames(dialog); };
        if (save) {
            EXPECT_FALSE(SaveFileDialog("", folder.path().toStdString(), "*.*", "", false));
        } else {
            EXPECT_FALSE(OpenFileDialog("", folder.path().toStdString(), "*.*"));
        }
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<std::string>{"notes.txt", "scan", "מגמה עולה"}));
    }
}

TEST(DialogText, HebrewQuestionsEndWithTheirMark) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"? האם הנך בטוח שברצונך לסגור את Velcarta", "האם הנך בטוח שברצונך לסגור את Velcarta ?"},
        {"? האם ברצונך להזין נתוני קנייה לפוזיציה", "האם ברצונך להזין נתוני קנייה לפוזיציה ?"},
        {"?  2 האם", "2 האם  ?"},
        {"? Are you sure", "? Are you sure"},  // read left to right: the mark stays
        {"הגרף הודפס", "הגרף הודפס"},
        {"Are you sure?", "Are you sure?"},
        {"?", "?"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(DialogDisplayText(c.stored), c.shown);
    }
}

TEST(Synchronize, RunsOnTheGuiThreadAndWaits) {
    std::atomic<bool> ranOnGui{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        EXPECT_FALSE(IsGuiThread());
        Synchronize([&] { ranOnGui = IsGuiThread(); });
        done = true;  // only after the GUI thread ran the function
    });
    while (!done) QApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_TRUE(ranOnGui);
    bool direct = false;
    Synchronize([&] { direct = true; });  // on the GUI thread: at once
    EXPECT_TRUE(direct);
}

TEST(RunHandler, ShowsTheConversionErrorAndGoesOn) {
    DialogScript script;
    bool after = false;
    RunHandler([] { StrToInt("12x"); });
    RunHandler([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(script.messages(), (std::vector<std::string>{"'12x' is not a valid integer value"}));
}

}  // namespace
}  // namespace kvt
