// The dialogs service's scripted responder, the hand-off to the GUI thread and the
// handler wrapper.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <QStyleFactory>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/sys/number_format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/synchronize.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/recording_style.h"
#include "tests/support/window_shot.h"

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

// The detail list of a Hebrew program's file dialog at 1024x768: the folder box
// paints its path as one left-to-right run, no column cuts what it holds, and the
// dates are written in figures, not with the machine's English month.
TEST(FileDialogs, DetailsAreWholeAndPathsLeftToRight) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString names[] = {QString::fromUtf8("רשימת מעקב ארוכה במיוחד.txt"), "Super.dat", "notes.txt"};
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(12345, 'x'));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir("Wlist"));
    std::vector<QString> painted;
    QApplication::setStyle(MakeDisplayStyle(new test::RecordingStyle(&painted)));
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    DialogScript script;
    script.fileDialogs = [&](QFileDialog& dialog) {
        dialog.setViewMode(QFileDialog::Detail);
        dialog.resize(dialog.sizeHint().boundedTo(QSize(1024, 768)));
        ASSERT_EQ(test::ListedFileNames(dialog).size(), 4u);
        auto* details = dialog.findChild<QTreeView*>("treeView");
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(details->isVisible());
        QApplication::processEvents();
        painted.clear();
        (void)dialog.grab();
        test::SaveWindowShot(dialog, "file-dialog-details.png");
        // The folder's path, as the box paints it.
        const QString path = QDir(folder.path()).canonicalPath();
        EXPECT_NE(std::find(painted.begin(), painted.end(), IsolateLeftToRight(path)), painted.end())
            << path.toStdString();
        // Every column at least as wide as its widest cell.
        const QAbstractItemView* view = details;  // the widest cell of a column, through the public call
        for (int c = 0; c < details->model()->columnCount(details->rootIndex()); ++c)
            EXPECT_GE(details->header()->sectionSize(c), view->sizeHintForColumn(c)) << c;
        // The dates as the program writes them.
        for (const QString& name : names) {
            const QString date = QFileInfo(folder.filePath(name)).lastModified().toString("dd/MM/yyyy hh:mm");
            EXPECT_NE(std::find(painted.begin(), painted.end(), date), painted.end()) << date.toStdString();
        }
        dialog.hide();
    };
    OpenFileDialog("", folder.path().toStdString(), "*.*");
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QApplication::setStyle(MakeDisplayStyle(QStyleFactory::create("Fusion")));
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
        EXPECT_EQ(DisplayText(std::string(c.stored)), c.shown);
    }
}

// Runs look on the dialog that the next modal call opens, then closes it.
void WhenADialogOpens(std::function<void(QDialog&)> look) {
    QTimer::singleShot(0, [look = std::move(look)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        look(*dialog);
        dialog->reject();
    });
}

TEST(DialogText, AHebrewQuestionReadsRightToLeftInAnEnglishProgram) {
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    bool looked = false;
    WhenADialogOpens([&](QDialog& dialog) {
        looked = true;
        EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "לאן ברצונך להעתיק ?");
    });
    MessageDlg("? לאן ברצונך להעתיק", MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No});
    EXPECT_TRUE(looked);
    // An English message stays left to right.
    looked = false;
    WhenADialogOpens([&](QDialog& dialog) {
        looked = true;
        EXPECT_EQ(dialog.layoutDirection(), Qt::LeftToRight);
    });
    ShowMessage("Data not available for selected chart");
    EXPECT_TRUE(looked);
}

// A question or a message opens above a window of the program kept on top (the
// real-time window, the update window during a log-on, the waiting box) and takes
// the focus from it. With no such window shown it is not kept on top, so that it
// leaves the windows of other programs alone.
TEST(DialogPlace, AQuestionOrAMessageOpensAboveAWindowKeptOnTop) {
    enum class OnTop { Shown, Hidden, None };
    const struct {
        const char* name;
        OnTop onTop;
        bool question;
    } cases[] = {
        {"a question over a window kept on top", OnTop::Shown, true},
        {"a message over a window kept on top", OnTop::Shown, false},
        {"a question, the window kept on top hidden", OnTop::Hidden, true},
        {"a message, no window kept on top", OnTop::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget main;
        main.resize(500, 400);
        main.show();
        QWidget onTop(&main, Qt::Window | Qt::Tool | Qt::WindowStaysOnTopHint);
        onTop.resize(400, 300);
        if (c.onTop != OnTop::None) onTop.show();
        if (c.onTop == OnTop::Hidden) onTop.hide();
        (onTop.isVisible() ? onTop : main).activateWindow();
        QApplication::processEvents();
        const bool above = c.onTop == OnTop::Shown;
        bool looked = false;
        WhenADialogOpens([&](QDialog& box) {
            looked = true;
            QApplication::processEvents();
            EXPECT_EQ(bool(box.windowFlags() & Qt::WindowStaysOnTopHint), above);
            ASSERT_NE(box.windowHandle(), nullptr);
            EXPECT_EQ(bool(box.windowHandle()->flags() & Qt::WindowStaysOnTopHint), above);
            EXPECT_EQ(QApplication::activeWindow(), &box);
        });
        if (c.question)
            MessageDlg("? האם הנך בטוח", MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No});
        else
            ShowMessage("הגרף הודפס");
        EXPECT_TRUE(looked);
    }
}

// Where a button of a box shows its caption and its icon: the caption is painted
// pure blue and found by that colour, the icon by colours of another hue standing
// out of the grey face (the button's edges left out).
struct ButtonInk {
    QRect caption, icon;
};

ButtonInk InkOf(QPushButton& button) {
    QPalette blue = button.palette();
    blue.setColor(QPalette::ButtonText, Qt::blue);
    button.setPalette(blue);
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ButtonInk ink;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x) {
            const QColor c = image.pixelColor(x, y);
            const int most = std::max({c.red(), c.green(), c.blue()}), least = std::min({c.red(), c.green(), c.blue()});
            if (c.blue() - std::max(c.red(), c.green()) > 40)
                ink.caption |= QRect(x, y, 1, 1);
            else if (c.blue() < most && most - least > 25)
                ink.icon |= QRect(x, y, 1, 1);
        }
    return ink;
}

// The buttons of a box show their whole captions beside their icons, in the box's
// direction (the icon on the caption's right in a right-to-left box), the two
// together in the middle of the button, in Hebrew and in English. The offscreen
// desktop gives a box's buttons no icons; the desktops the program runs on do, and
// the test gives them the style's own.
TEST(DialogButtons, CaptionsStandBesideTheirIconsInTheMiddle) {
    const struct Case {
        const char* what;
        bool hebrewButtons;
        const char* text;
        MsgDlgType type;
        std::initializer_list<MsgButton> buttons;
    } cases[] = {
        {"a Hebrew question", true, "? האם הנך בטוח", MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}},
        {"a Hebrew error", true, "תוכנת Velcarta פעילה, יש לסגור את התוכנה ואז להמשיך בהתקנה", MsgDlgType::Error,
         {MsgButton::Ok}},
        {"a Hebrew warning that can be cancelled", true, "לשמור את השינויים?", MsgDlgType::Warning,
         {MsgButton::Yes, MsgButton::No, MsgButton::Cancel}},
        {"a Hebrew question with English buttons", false, "? האם הנך בטוח", MsgDlgType::Confirmation,
         {MsgButton::Yes, MsgButton::No, MsgButton::Ok}},
        {"an English question", false, "Are you sure?", MsgDlgType::Confirmation,
         {MsgButton::Yes, MsgButton::No, MsgButton::Cancel}},
    };
    const auto iconOf = [](QMessageBox::StandardButton role) {
        switch (role) {
            case QMessageBox::Yes: return QStyle::SP_DialogYesButton;
            case QMessageBox::No: return QStyle::SP_DialogNoButton;
            case QMessageBox::Cancel: return QStyle::SP_DialogCancelButton;
            default: return QStyle::SP_DialogOkButton;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadQtTranslations(c.hebrewButtons));
        DialogScript script;
        int buttons = 0;
        script.boxes = [&](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons())
                if (b->icon().isNull()) b->setIcon(box.style()->standardIcon(iconOf(box.standardButton(b)), nullptr, b));
            box.show();
            QApplication::processEvents();
            for (QAbstractButton* b : box.buttons()) {
                auto* button = qobject_cast<QPushButton*>(b);
                ASSERT_NE(button, nullptr);
                SCOPED_TRACE(button->text().toStdString());
                ++buttons;
                const ButtonInk ink = InkOf(*button);
                ASSERT_FALSE(ink.caption.isEmpty()) << "no caption shows";
                ASSERT_FALSE(ink.icon.isEmpty()) << "no icon shows";
                EXPECT_FALSE(ink.caption.intersects(ink.icon)) << "the caption runs into the icon";
                if (box.layoutDirection() == Qt::RightToLeft)
                    EXPECT_LT(ink.caption.right(), ink.icon.left()) << "the icon stands right of the caption";
                else
                    EXPECT_GT(ink.caption.left(), ink.icon.right()) << "the icon stands left of the caption";
                const QRect both = ink.caption | ink.icon;
                const int left = both.left(), right = button->width() - 1 - both.right();
                // Clear of the button's edges, and as far from one as from the other
                // (within what the icon's own margins and the letters' shapes give).
                EXPECT_GE(std::min(left, right), 6) << "room left of them " << left << ", right of them " << right;
                EXPECT_LE(std::abs(left - right), 6) << "room left of them " << left << ", right of them " << right;
            }
            box.hide();
        };
        MessageDlg(c.text, c.type, c.buttons);
        EXPECT_EQ(buttons, static_cast<int>(c.buttons.size()));
    }
    ASSERT_TRUE(LoadQtTranslations(false));
}

TEST(FileDialogs, PathsReadLeftToRightInAHebrewProgram) {
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        bool looked = false;
        WhenADialogOpens([&](QDialog& dialog) {
            looked = true;
            ASSERT_NE(qobject_cast<QFileDialog*>(&dialog), nullptr);
            // The dialog itself reads right to left; its path, name and list fields
            // left to right.
            EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
            int fields = 0;
            for (QWidget* w : dialog.findChildren<QWidget*>()) {
                const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                                   qobject_cast<QAbstractItemView*>(w);
                if (!field) continue;
                ++fields;
                EXPECT_EQ(w->layoutDirection(), Qt::LeftToRight) << w->objectName().toStdString();
            }
            EXPECT_GE(fields, 4);  // the folder, the file name, the file kind, the list
        });
        if (save)
            SaveFileDialog("", "/tmp", "*.csv", "csv");
        else
            OpenFileDialog("", "/tmp", "*.*");
        EXPECT_TRUE(looked);
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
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

// A wait on the GUI thread runs the hand-offs of the worker it waits for and ends
// when the worker says its state changed; from another thread it waits on the same
// word; a condition that never comes ends the wait at its time limit.
TEST(Synchronize, WaitUntilRunsHandOffsAndWakesOnTheWord) {
    std::atomic<bool> finished{false};
    bool handedOff = false;
    std::thread worker([&] {
        Synchronize([&] { handedOff = true; });
        finished = true;
        WakeWaiters();
    });
    EXPECT_TRUE(WaitUntil([&] { return finished.load(); }, 60000));
    worker.join();
    EXPECT_TRUE(handedOff);

    std::atomic<bool> seen{false};
    std::atomic<bool> set{false};
    std::thread waiter([&] { seen = WaitUntil([&] { return set.load(); }, 60000); });
    set = true;
    WakeWaiters();
    waiter.join();
    EXPECT_TRUE(seen);

    EXPECT_FALSE(WaitUntil([] { return false; }, 1));
    std::thread offGui([] { EXPECT_FALSE(WaitUntil([] { return false; }, 1)); });
    offGui.join();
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
