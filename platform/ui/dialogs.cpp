#include "platform/ui/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <mutex>

#include "platform/ui/display_text.h"
#include "platform/ui/reading_order.h"
#include "platform/ui/qt_text.h"

namespace kvt {
namespace {

std::mutex gScriptMutex;
DialogScript* gScript = nullptr;

QWidget* Parent() { return QApplication::activeWindow(); }

// The text as the dialog shows it.
QString Shown(const std::string& text) { return DisplayText(Q(text)); }

// A dialog that asks in Hebrew reads right to left in either language of the program.
void FollowTextDirection(QWidget& dialog, const std::string& text) {
    if (HasHebrew(Q(text))) dialog.setLayoutDirection(Qt::RightToLeft);
}

// Whether a shown window of the program stays on top (the real-time window, the
// update window during a log-on, the waiting box).
bool AWindowStaysOnTop() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
        return w->isVisible() && !w->isMinimized() && (w->windowFlags() & Qt::WindowStaysOnTopHint);
    });
}

// Raises the box and gives it the focus once it is on screen (the desktop may map
// it after its show event). Its controls are readied for Tab as the program's own
// windows' are.
class TakeFocusWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QWidget*>(watched);
        if (!box || event->type() != QEvent::Show) return false;
        PrepareTabWalk(box);
        QTimer::singleShot(0, box, [box] {
            box->raise();
            box->activateWindow();
        });
        return false;
    }
};

// A box opens above every window of the program and takes the focus. The desktop
// keeps a window that stays on top above a box that does not; there the question
// would wait unseen, and the window over it takes no click while the modal box is
// open. So while such a window is shown the box stays on top too; without one it
// does not, and leaves the windows of other programs alone.
void OpenAboveTheProgram(QWidget& box) {
    if (AWindowStaysOnTop()) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.installEventFilter(new TakeFocusWhenShown(&box));
}

// The box of a message or a question as the user sees it, handed to `use`.
template <class Use>
auto WithMessageBox(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
                    Use&& use) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), Shown(text), buttons, Parent());
    FollowTextDirection(box, text);
    OpenAboveTheProgram(box);
    return use(box);
}

// The file list's dates in figures, as the program writes its own, instead of the
// machine's locale (an English month in the Hebrew program).
class FileDateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const auto* model = qobject_cast<const QFileSystemModel*>(index.model()))
            option->text = model->lastModified(index).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    }
};

constexpr int kDateColumn = 3;  // name, size, kind, date: the file model's columns

// Qt's own file dialog (its texts in the program's language), with the fields that
// show paths, names, dates and sizes read left to right in either direction, and
// the detail list's columns as wide as what they hold.
void ShowPathsLeftToRight(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) edit->setLayoutDirection(Qt::LeftToRight);
    for (QComboBox* combo : dialog.findChildren<QComboBox*>()) combo->setLayoutDirection(Qt::LeftToRight);
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) view->setLayoutDirection(Qt::LeftToRight);
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->setItemDelegateForColumn(kDateColumn, new FileDateDelegate(details));
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
}

QMessageBox::StandardButton ToQt(MsgButton b) {
    switch (b) {
        case MsgButton::Yes: return QMessageBox::Yes;
        case MsgButton::No: return QMessageBox::No;
        case MsgButton::Ok: return QMessageBox::Ok;
        case MsgButton::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MsgButton FromQt(int b) {
    switch (b) {
        case QMessageBox::Yes: return MsgButton::Yes;
        case QMessageBox::No: return MsgButton::No;
        case QMessageBox::Cancel: return MsgButton::Cancel;
        default: return MsgButton::Ok;
    }
}

std::optional<std::string> ScriptedText(DialogScript* s) {
    if (s->texts.empty()) return std::nullopt;
    auto t = s->texts.front();
    s->texts.pop_front();
    return t;
}

}  // namespace

DialogScript::DialogScript() {
    std::lock_guard lock(gScriptMutex);
    gScript = this;
}

DialogScript::~DialogScript() {
    std::lock_guard lock(gScriptMutex);
    if (gScript == this) gScript = nullptr;
}

DialogScript* DialogScript::active() {
    std::lock_guard lock(gScriptMutex);
    return gScript;
}

std::vector<std::string> DialogScript::messages() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.kind == "ShowMessage" || c.kind == "MessageDlg") out.push_back(c.text);
    return out;
}

void ShowMessage(const std::string& text) {
    if (auto* s = DialogScript::active()) {
        s->calls.push_back({"ShowMessage", "", text});
        if (s->boxes) WithMessageBox(QMessageBox::NoIcon, text, QMessageBox::Ok, s->boxes);
        return;
    }
    WithMessageBox(QMessageBox::NoIcon, text, QMessageBox::Ok, [](QMessageBox& box) { box.exec(); });
}

MsgButton MessageDlg(const std::string& text, MsgDlgType type, std::initializer_list<MsgButton> buttons) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type) {
        case MsgDlgType::Warning: icon = QMessageBox::Warning; break;
        case MsgDlgType::Error: icon = QMessageBox::Critical; break;
        case MsgDlgType::Information: icon = QMessageBox::Information; break;
        case MsgDlgType::Confirmation: icon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons qtButtons;
    for (const MsgButton b : buttons) qtButtons |= ToQt(b);
    if (auto* s = DialogScript::active()) {
        s->calls.push_back({"MessageDlg", "", text});
        if (s->boxes) WithMessageBox(icon, text, qtButtons, s->boxes);
        if (!s->buttons.empty()) {
            const MsgButton b = s->buttons.front();
            s->buttons.pop_front();
            return b;
        }
        for (const MsgButton b : buttons)
            if (b == MsgButton::No || b == MsgButton::Cancel) return b;
        return buttons.size() ? *buttons.begin() : MsgButton::Ok;
    }
    return WithMessageBox(icon, text, qtButtons, [](QMessageBox& box) { return FromQt(box.exec()); });
}

bool AskYesNo(const std::string& text) {
    return MessageDlg(text, MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}) == MsgButton::Yes;
}

// The input box of an input query as the user sees it, handed to `use`.
template <class Use>
auto WithInputBox(const std::string& caption, const std::string& prompt, const std::string& value, Use&& use) {
    QInputDialog dialog(Parent());
    dialog.setWindowTitle(Q(caption));
    dialog.setLabelText(Shown(prompt));
    dialog.setTextValue(Q(value));
    FollowTextDirection(dialog, prompt);
    OpenAboveTheProgram(dialog);
    return use(dialog);
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    if (auto* s = DialogScript::active()) {
        s->calls.push_back({"InputQuery", caption, prompt});
        if (s->inputs) WithInputBox(caption, prompt, value, s->inputs);
        const auto t = ScriptedText(s);
        if (!t) return false;
        value = *t;
        return true;
    }
    return WithInputBox(caption, prompt, value, [&value](QInputDialog& dialog) {
        if (dialog.exec() != QDialog::Accepted) return false;
        value = dialog.textValue().toStdString();
        return true;
    });
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText) {
    if (auto* s = DialogScript::active()) {
        s->calls.push_back({"InputBox", caption, prompt});
        if (s->inputs) WithInputBox(caption, prompt, defaultText, s->inputs);
        const auto t = ScriptedText(s);
        return t ? *t : defaultText;
    }
    std::string value = defaultText;
    return InputQuery(caption, prompt, value) ? value : defaultText;
}

std::string FileDialogFilter(const std::string& filter) {
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = filter.find(";;", from);
        std::string part = filter.substr(from, end == std::string::npos ? std::string::npos : end - from);
        // "Name (patterns)": only the patterns; a filter without the brackets is all patterns.
        std::size_t patterns = 0;
        if (const std::size_t open = part.rfind('('); open != std::string::npos && part.ends_with(")"))
            patterns = open + 1;
        for (std::size_t at = patterns; (at = part.find("*.*", at)) != std::string::npos;) {
            const std::size_t after = at + 3;
            const auto edge = [](char c) { return c == ' ' || c == '(' || c == ')' || c == ';'; };
            const bool whole = (at == 0 || edge(part[at - 1])) && (after == part.size() || edge(part[after]));
            if (whole) part.replace(at, 3, 1, '*');

            at += whole ? 1 : 3;
        }
        out += part;
        if (end == std::string::npos) break;
        out += ";;";
        from = end + 2;
    }
    return out;
}

namespace {

// The one file dialog of the program, for both directions.
void PrepareFileDialog(QFileDialog& dialog, const std::string& filter, bool save, const std::string& defaultExt,
                       bool confirmOverwrite) {
    dialog.setNameFilter(Q(FileDialogFilter(filter)));
    ShowPathsLeftToRight(dialog);
    OpenAboveTheProgram(dialog);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!defaultExt.empty()) dialog.setDefaultSuffix(Q(defaultExt));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
}

std::optional<std::string> FileDialog(const char* kind, const std::string& caption, const std::string& folder,
                                      const std::string& filter, bool save, const std::string& defaultExt,
                                      bool confirmOverwrite) {
    if (auto* s = DialogScript::active()) {
        s->calls.push_back({kind, caption, folder});
        if (s->fileDialogs) {
            QFileDialog dialog(Parent(), Q(caption), Q(folder));
            PrepareFileDialog(dialog, filter, save, defaultExt, confirmOverwrite);
            s->fileDialogs(dialog);
        }
        return ScriptedText(s);
    }
    QFileDialog dialog(Parent(), Q(caption), Q(folder));
    PrepareFileDialog(dialog, filter, save, defaultExt, confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

std::optional<std::string> OpenFileDialog(const std::string& caption, const std::string& folder,
                                          const std::string& filter) {
    return FileDialog("OpenFile", caption, folder, filter, false, "", true);
}

std::optional<std::string> SaveFileDialog(const std::string& caption, const std::string& folder,
                                          const std::string& filter, const std::string& defaultExt,
                                          bool confirmOverwrite) {
    return FileDialog("SaveFile", caption, folder, filter, true, defaultExt, confirmOverwrite);
}

std::optional<TColor> ColorDialog(TColor initial) {
    if (auto* s = DialogScript::active()) {
        s->calls.push_back({"Color", "", ""});
        if (s->colors.empty()) return std::nullopt;
        auto c = s->colors.front();
        s->colors.pop_front();
        return c;
    }
    const Rgb rgb = TColorToRgb(initial);
    QColorDialog dialog(QColor(rgb.r, rgb.g, rgb.b), Parent());
    OpenAboveTheProgram(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid()) return std::nullopt;
    return MakeTColor(chosen.red(), chosen.green(), chosen.blue());
}

bool PrintDialog(QPrinter& printer) {
    if (auto* s = DialogScript::active()) {
        s->calls.push_back({"Print", "", ""});
        const auto t = ScriptedText(s);
        if (!t) return false;
        if (!t->empty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(Q(*t));
        }
        return true;
    }
    QPrintDialog dialog(&printer, Parent());
    OpenAboveTheProgram(dialog);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace kvt

#include "platform/ui/synchronize.h"

namespace kvt {
void ShowMessageFromAnyThread(const std::string& text) {
    if (IsGuiThread())
        ShowMessage(text);
    else
        PostToGui([text] { ShowMessage(text); });
}
}  // namespace kvt
