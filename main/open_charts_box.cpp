// The open-charts box of the header: one entry per loaded chart window (its
// identifier), the activated chart's entry shown, and a chosen entry brings its
// chart window to the front.
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/ui/window_hint.h"

namespace kvt {

void TControlForm::AddOpenChartName(const std::string& identifier) {
    OpenGraphsComboBox->addItem(QString::fromStdString(identifier));
    OpenGraphsComboBox->setCurrentIndex(OpenGraphsComboBox->count() - 1);
}

void TControlForm::ShowOpenChartName(const std::string& identifier) {
    const int index = OpenGraphsComboBox->findText(QString::fromStdString(identifier));
    if (index >= 0) OpenGraphsComboBox->setCurrentIndex(index);
}

void TControlForm::RemoveOpenChartName(const std::string& identifier) {
    // Every entry of the identifier goes. Walking from the end, a removal never
    // moves an entry not yet looked at, so two equal entries side by side both go.
    const QString text = QString::fromStdString(identifier);
    for (int i = OpenGraphsComboBox->count() - 1; i >= 0; --i) {
        if (OpenGraphsComboBox->itemText(i) != text) continue;
        OpenGraphsComboBox->removeItem(i);
        // The real-time window's names box loses the same position once that window has one.
    }
    if (OpenGraphsComboBox->count() == 0) ShowOpenChartsCaption();
}

void TControlForm::ShowOpenChartsCaption() {
    OpenGraphsComboBox->setCurrentIndex(-1);
    OpenGraphsComboBox->setEditText(QString());
    OpenGraphsComboBox->lineEdit()->setPlaceholderText(
        QString::fromUtf8(Settings.Language == 'E' ? "Open charts list" : "גרפים פתוחים"));
}

void TControlForm::OpenGraphsComboBoxClick() { ShowChartWindow(OpenGraphsComboBox->currentText().toStdString()); }

void TControlForm::ShowChartWindow(const std::string& identifier) {
    if (identifier.empty()) return;
    // Every window of the identifier comes to the front; the first in child order
    // ends on top and becomes the active chart.
    QList<QMdiSubWindow*> matches;
    for (QMdiSubWindow* child : MdiArea->subWindowList(QMdiArea::StackingOrder))
        if (WindowHint(child) == identifier) matches.push_back(child);
    for (QMdiSubWindow* child : matches) {
        if (child->isMinimized()) child->showNormal();
        child->show();
        child->raise();
        MdiArea->setActiveSubWindow(child);
    }
}

}  // namespace kvt
