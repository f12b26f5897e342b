// The option settings copy panel of the browse panel.
#include <QComboBox>
#include <QWidget>

#include "database/master_table.h"
#include "main/control_form.h"
#include "main/option_settings_copy.h"
#include "platform/ui/dialogs.h"

namespace kvt {

// Places the panel one pixel right of PassingModePanel, in the coordinates of its own parent,
// which must be an ancestor of PassingModePanel for mapTo to work. With that panel at x 0 and 200
// wide, this one lands at x 201.
void TControlForm::OptionsPanelShowButClick() {
    const QPoint top = PassingModePanel->mapTo(OptionsPanel->parentWidget(), QPoint(0, 0));
    OptionsPanel->adjustSize();
    OptionsPanel->move(top.x() + PassingModePanel->width() + 1, top.y());
    // Every opening returns these three lists to their first entry, while the range box keeps its
    // text.
    OptionsPanelTypeCombo->setCurrentIndex(0);
    OptionsPanelMonthSourceCombo->setCurrentIndex(0);
    OptionsPanelMonthTargetCombo->setCurrentIndex(0);
    OptionsPanel->show();
    OptionsPanel->raise();
}

void TControlForm::OptionsPanelCloseButClick() { OptionsPanel->hide(); }

void TControlForm::OptionsPanelButClick() {
    // A shift that is no whole number from -50 to 50 copies nothing.
    const auto shift = ParseStrikeShift(OptionsPanelRangeCombo->currentText().trimmed().toStdString());
    // The test is for presence, not value, so a shift of 0 goes on.
    if (!shift) {
        ShowMessage(kOptionShiftRefusedText);
        return;
    }
    OptionCopyRequest request;
    request.series = OptionsPanelTypeCombo->currentText().toStdString();
    request.sourceMonth = OptionsPanelMonthSourceCombo->currentText().toStdString();
    request.targetMonth = OptionsPanelMonthTargetCombo->currentText().toStdString();
    request.shift = *shift;
    // The count is shown even when it is 0, and the panel stays open for another copy.
    const int count = CopyOptionSettings(*MasterTablesSnapshot(), request);
    ShowMessage(std::string(kOptionCopyCountText) + " " + std::to_string(count));
}

}  // namespace kvt
