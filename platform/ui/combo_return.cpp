#include "platform/ui/combo_return.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <utility>

#include "platform/ui/return_key.h"
#include "platform/ui/run_handler.h"

namespace kvt {
namespace {

// A key that writes into the text, rather than moving in a list or leaving it.
bool TypesIntoText(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Alt with an arrow, or F4: the keys that drop a box's list down and close it.
bool TogglesList(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F4) return modifiers == Qt::NoModifier;
    return (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && modifiers == Qt::AltModifier;
}

class ComboReturn : public QObject {
public:
    ComboReturn(QComboBox* box, std::function<void()> act) : QObject(box), box_(box), act_(std::move(act)) {
        // A typed text stays a text: Return never makes it an entry of the box.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->installEventFilter(this);
        WatchParts();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The box may have been given another edit, list or completer since.
        if (event->type() == QEvent::FocusIn && watched == box_) WatchParts();
        // The box's own list shows the current entry: what the user moves to from it
        // is his choice, the entry it showed on its own is not.
        if (event->type() == QEvent::Show && watched == box_->view()) shownAt_ = box_->view()->currentIndex();
        // The box's own list chooses its highlighted entry as soon as Return is
        // announced, before the key itself comes: the key is claimed for the press.
        if (event->type() == QEvent::ShortcutOverride && watched == box_->view() &&
            IsPlainReturn(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == box_ || watched == box_->lineEdit()) {
            if (!IsPlainReturn(key)) return false;
            Act();
            return true;
        }
        if (QAbstractItemView* list = CompleterList(); list && watched == list) {
            // Alt with an arrow (or F4) drops the box's own list, as in the box.
            if (TogglesList(key)) {
                list->hide();
                box_->showPopup();
                return true;
            }
            if (!IsPlainReturn(key)) return false;
            const QModelIndex moved = list->currentIndex();
            if (moved.isValid() && list->selectionModel() && list->selectionModel()->isSelected(moved))
                box_->setEditText(moved.data(box_->completer()->completionRole()).toString());
            list->hide();
            Act();
            return true;
        }
        if (watched == box_->view()) {
            if (IsPlainReturn(key)) {
                const QModelIndex moved = box_->view()->currentIndex();
                box_->hidePopup();
                if (moved.isValid() && moved != shownAt_ && moved.parent() == box_->rootModelIndex() &&
                    (moved.flags() & Qt::ItemIsEnabled))
                    box_->setEditText(box_->itemText(moved.row()));
                Act();
                return true;
            }
            if (!TypesIntoText(key)) return false;
            // Typing goes on in the box's text, where the completer follows it.
            box_->hidePopup();
            QKeyEvent typed(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                            static_cast<ushort>(key->count()));
            QCoreApplication::sendEvent(box_, &typed);
            return true;
        }
        return false;
    }

private:
    QAbstractItemView* CompleterList() const {
        QCompleter* completer = box_->completer();
        return completer ? completer->popup() : nullptr;
    }

    // Watching a part again moves this filter before the part's own (the list's,
    // the completer's), which a filter installed later would otherwise precede.
    void WatchParts() {
        if (QLineEdit* edit = box_->lineEdit()) edit->installEventFilter(this);
        box_->view()->installEventFilter(this);
        if (QAbstractItemView* list = CompleterList()) list->installEventFilter(this);
    }

    void Act() {
        // A text that names an entry makes it the current one, as choosing it in the
        // list would: leaving the box then finds nothing new to choose.
        const int entry = box_->findText(box_->currentText(), Qt::MatchFixedString);
        if (entry >= 0) {
            if (entry != box_->currentIndex()) box_->setCurrentIndex(entry);
            if (box_->currentText() != box_->itemText(entry)) box_->setEditText(box_->itemText(entry));
        }
        // The action may close the box's window, and this with the box.
        const std::function<void()> act = act_;
        RunHandler(act);
    }

    QComboBox* box_;
    std::function<void()> act_;
    QPersistentModelIndex shownAt_;
};

}  // namespace

void OnComboReturn(QComboBox* box, std::function<void()> act) {
    if (box && box->isEditable()) new ComboReturn(box, std::move(act));
}

void MakeSearchBox(QComboBox* box, std::function<void()> act) {
    if (!box || !box->isEditable()) return;
    if (QCompleter* completer = box->completer()) {
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
    }
    OnComboReturn(box, std::move(act));
}

}  // namespace kvt
