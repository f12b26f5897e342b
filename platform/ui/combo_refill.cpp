#include "platform/ui/combo_refill.h"

#include <QSignalBlocker>
#include <QStringListModel>

namespace kvt {

void RefillComboKeepingShown(QComboBox* box, const QStringList& items) {
    if (!box) return;
    const QString text = box->currentText();
    const bool chosen = box->currentIndex() >= 0;
    const QSignalBlocker quiet(box);
    // One model for the whole list: thousands of entries go in at once.
    if (auto* model = qobject_cast<QStringListModel*>(box->model()))
        model->setStringList(items);
    else
        box->setModel(new QStringListModel(items, box));  // the box deletes its former model
    box->setCurrentIndex(chosen ? box->findText(text, Qt::MatchExactly) : -1);
    if (box->isEditable()) box->setEditText(text);
}

}  // namespace kvt
