// The open-charts box of the header: one entry per loaded chart window (its
// identifier, the window kept as the entry's data), the activated chart's entry
// shown, and a chosen entry brings its chart window to the front. Two windows of one
// chart have an entry each: closing one takes its own entry only.
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/ui/window_hint.h"

namespace kvt {
namespace {

// The window of an entry, as a number: compared, never followed (the window may be gone).
QVariant WindowKey(const QWidget* window) { return QVariant::fromValue(reinterpret_cast<quintptr>(window)); }
// The window an entry keeps (only compared with open windows, never used through).
const QWidget* WindowOf(const QVariant& key) { return reinterpret_cast<const QWidget*>(key.value<quintptr>()); }

// The entry of the identifier that belongs to the window; without a window of its
// own among them, the last entry of the identifier. -1 when none.
int EntryOf(const QComboBox* box, const std::string& identifier, const QWidget* window) {
    const QString text = QString::fromStdString(identifier);
    int found = -1;
    for (int i = box->count() - 1; i >= 0; --i) {
        if (box->itemText(i) != text) continue;
        if (window && box->itemData(i) == WindowKey(window)) return i;
        if (found < 0) found = i;
    }
    return found;
}

}  // namespace

void TControlForm::AddOpenChartName(const std::string& identifier, const QWidget* window) {
    OpenGraphsComboBox->addItem(QString::fromStdString(identifier), WindowKey(window));
    OpenGraphsComboBox->setCurrentIndex(OpenGraphsComboBox->count() - 1);
}

void TControlForm::ShowOpenChartName(const std::string& identifier, const QWidget* window) {
    const int index = EntryOf(OpenGraphsComboBox, identifier, window);
    if (index >= 0) OpenGraphsComboBox->setCurrentIndex(index);
}

void TControlForm::RemoveOpenChartName(const std::string& identifier, const QWidget* window) {
    const int index = EntryOf(OpenGraphsComboBox, identifier, window);
    if (index >= 0) OpenGraphsComboBox->removeItem(index);
    if (OpenGraphsComboBox->count() == 0) ShowOpenChartsCaption();
}

void TControlForm::RenameOpenChartName(const std::string& identifier, const std::string& renamed,
                                       const QWidget* window) {
    const int index = EntryOf(OpenGraphsComboBox, identifier, window);
    if (index < 0) {
        // A window without an entry yet gets one, without being shown.
        const int shown = OpenGraphsComboBox->currentIndex();
        OpenGraphsComboBox->addItem(QString::fromStdString(renamed), WindowKey(window));
        OpenGraphsComboBox->setCurrentIndex(shown);
        return;
    }
    OpenGraphsComboBox->setItemText(index, QString::fromStdString(renamed));
}

void TControlForm::ShowOpenChartsCaption() {
    OpenGraphsComboBox->setCurrentIndex(-1);
    OpenGraphsComboBox->setEditText(QString());
    OpenGraphsComboBox->lineEdit()->setPlaceholderText(
        QString::fromUtf8(Settings.Language == 'E' ? "Open charts list" : "גרפים פתוחים"));
}

void TControlForm::OpenGraphsComboBoxClick() {
    const int index = OpenGraphsComboBox->currentIndex();
    ShowChartWindow(OpenGraphsComboBox->currentText().toStdString(),
                    index >= 0 ? WindowOf(OpenGraphsComboBox->itemData(index)) : nullptr);
}

void TControlForm::ShowChartWindow(const std::string& identifier, const QWidget* window) {
    if (identifier.empty()) return;
    // The entry's own window comes to the front as the active chart; an entry of no
    // window still open brings every window of the identifier, the first in child
    // order ending on top.
    QList<QMdiSubWindow*> matches;
    for (QMdiSubWindow* child : MdiArea->subWindowList(QMdiArea::StackingOrder))
        if (WindowHint(child) == identifier) matches.push_back(child);
    const auto own = std::find_if(matches.begin(), matches.end(),
                                  [window](const QMdiSubWindow* child) { return window && child->widget() == window; });
    if (own != matches.end()) matches = QList<QMdiSubWindow*>{*own};
    for (QMdiSubWindow* child : matches) {
        if (child->isMinimized()) child->showNormal();
        child->show();
        child->raise();
        MdiArea->setActiveSubWindow(child);
    }
}

}  // namespace kvt
