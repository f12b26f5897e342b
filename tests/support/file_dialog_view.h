#pragma once
// What a file dialog lists: the dialog is shown until its folder has been read
// (Qt reads it on a thread of its own), then the names of its list are taken.
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"

namespace kvt::test {

// The names the dialog shows in its folder, once at least one is there (the
// folder a test gives it holds a file every filter shows); empty where none came
// within kBusyMachineMs.
inline std::vector<std::string> ListedFileNames(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QAbstractItemView* view = dialog.findChild<QAbstractItemView*>("listView");
    std::vector<std::string> names;
    if (!view || !view->model()) return names;
    WaitUntil([view] { return view->model()->rowCount(view->rootIndex()) > 0; }, kBusyMachineMs,
              [] { QApplication::processEvents(); });
    QApplication::processEvents();
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        names.push_back(model->index(row, 0, view->rootIndex()).data().toString().toStdString());
    return names;
}

}  // namespace kvt::test
