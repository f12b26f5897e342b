// The two security pickers of the comparison window (chart and returns table).
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "comparison/comperator_form.h"
#include "comparison/intraday_pairs.h"
#include "comparison/security_picker.h"
#include "database/globals.h"
#include "platform/ui/click_label.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {

// The position in this array is the button's index in GGroupButtons, so both must keep the same
// order; FillGroupSelector presses button i when kChartKinds[i] equals PickerGroup.
constexpr std::array<std::uint8_t, 9> kChartKinds{kPickGeneral,    kPickShares,      kPickBonds,
                                                  kPickForeignSectors, kPickFundTypes, kPickIndexFunds,
                                                  kPickPortfolios, kPickIntraday,    kPickSynthetic};
// Pairs with LGroupButtons by position in the same way. Portfolios come before index funds here
// but after them in the chart array, so an index from one array must not be used in the other.
// Intraday and synthetic have no table button.
constexpr std::array<std::uint8_t, 7> kTableKinds{kPickGeneral,   kPickShares,     kPickBonds,     kPickForeignSectors,
                                                  kPickFundTypes, kPickPortfolios, kPickIndexFunds};

// Rebuilds the list from scratch, so earlier check marks are lost. Signals stay blocked until the
// return, because clearing the list and setting the check states would otherwise reach connected
// handlers as if the user had acted.
void FillCheckList(QListWidget* list, const std::vector<std::string>& names, bool leftToRight) {
    const QSignalBlocker block(list);
    list->clear();
    list->setLayoutDirection(leftToRight ? Qt::LeftToRight : Qt::RightToLeft);
    for (const std::string& name : names) {
        // Giving the list as parent appends the item and hands its ownership to the list.
        auto* item = new QListWidgetItem(Q(name), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so the unchecked state is set
        // explicitly.
        item->setCheckState(Qt::Unchecked);
    }
}

}  // namespace

// Both members must be set before FillGroupSelector runs, since it reads the tab and the group
// from them rather than from arguments.
void TComperatorForm::PickGroup(std::uint8_t tab, std::uint8_t kind) {
    ComparisonTab = tab;
    PickerGroup = kind;
    FillGroupSelector();
    QComboBox* combo = tab == 1 ? GroupSelectCombo : ListSelectCombo;
    // Synthetic pairs fill the check list directly and leave the combo empty, so there is nothing
    // to open. The visibility test lets a group be set up before the window is shown without a
    // popup appearing.
    if (kind != kPickSynthetic && kind != kPickIntraday && isVisible() && combo->count() > 0) combo->showPopup();
}

// Presses the button of the current group, releases the others of that tab, then refills that
// tab's combo. Button slots may be null and are passed over.
void TComperatorForm::FillGroupSelector() {
    const bool chart = ComparisonTab != 2;
    if (chart) {
        for (std::size_t i = 0; i < kChartKinds.size(); ++i)
            if (GGroupButtons[i]) GGroupButtons[i]->SetDown(kChartKinds[i] == PickerGroup);
    } else {
        for (std::size_t i = 0; i < kTableKinds.size(); ++i)
            if (LGroupButtons[i]) LGroupButtons[i]->SetDown(kTableKinds[i] == PickerGroup);
    }
    QComboBox* combo = chart ? GroupSelectCombo : ListSelectCombo;
    // QComboBox selects its first entry by itself when one is added to an empty combo. Blocking
    // signals keeps that, the clearing and the final reset to -1 from looking like a choice by the
    // user.
    const QSignalBlocker block(combo);
    combo->clear();
    if (chart) {
        const bool synthetic = PickerGroup == kPickSynthetic;
        // The period controls do not apply to synthetic pairs. This runs for each chart group, so
        // picking another group enables them again.
        for (QWidget* w : std::initializer_list<QWidget*>{GraphDWM_Combo, GraphTimeRange_Combo, GraphFromDate,
                                                           GraphUntilDate})
            w->setEnabled(!synthetic);
        if (synthetic) {
            std::vector<std::string> items;
            for (const SyntheticPair& p : SyntheticPairs()) items.emplace_back(p.ListItem);
            // Sorting is off so that the pairs keep the order of SyntheticPairs(). The return
            // below leaves the combo empty, and the next ordinary chart group turns sorting back
            // on.
            CheckListBox1->setSortingEnabled(false);
            FillCheckList(CheckListBox1, items, false);
            return;
        }
        CheckListBox1->setSortingEnabled(true);
    }
    const PickerEntries entries =
        PickerEntriesFor(PickerGroup, chart, *MasterTablesSnapshot(), WlistFolder + "Portfolio2010/");
    for (const std::string& item : entries.Items) combo->addItem(Q(item));
    // Nothing is chosen yet: the combo shows no entry while the list is empty.
    combo->setCurrentIndex(-1);
}

// Lists the securities of the chosen entry for the chart. The outside-group flag is stored along
// with the names because FindPicked needs it later to turn a clicked name back into its security.
void TComperatorForm::GroupSelectComboClick() {
    const PickerListing listing = ListEntrySecurities(PickerGroup, GroupSelectCombo->currentText().toStdString(),
                                                      true, *MasterTablesSnapshot(), WlistFolder + "Portfolio2010/");
    PickOutsideGroup2 = listing.PickOutsideGroup2 ? 1 : 0;
    FillCheckList(CheckListBox1, listing.Names, listing.LeftToRight);
}

// The table's counterpart of GroupSelectComboClick: it passes false for the chart flag and fills
// CheckListBox2.
void TComperatorForm::ListSelectComboClick() {
    const PickerListing listing = ListEntrySecurities(PickerGroup, ListSelectCombo->currentText().toStdString(),
                                                      false, *MasterTablesSnapshot(), WlistFolder + "Portfolio2010/");
    PickOutsideGroup2 = listing.PickOutsideGroup2 ? 1 : 0;
    FillCheckList(CheckListBox2, listing.Names, listing.LeftToRight);
}

// The list items carry only names, so the security is looked up again by name with the stored
// flag. Callers take a Number of 0 as not found.
SecurityRecord TComperatorForm::FindPicked(const std::string& name) const {
    return FindSecurity(name, PickOutsideGroup2, 0, {}, 0);
}

// Has two paths: a synthetic pair replaces the first two intraday items and draws them, while any
// other group adds or removes one security on the relative chart.
void TComperatorForm::CheckListBox1ClickCheck(int item) {
    QListWidgetItem* clicked = CheckListBox1->item(item);
    if (!clicked) return;
    if (PickerGroup == kPickSynthetic) {
        {
            // The pairs behave like radio buttons: the clicked row ends up checked, even if the
            // click had just cleared it, and the rest are cleared. Blocking signals keeps these
            // changes from calling back into the handlers.
            const QSignalBlocker block(CheckListBox1);
            CheckListBox1->setCurrentRow(item);
            for (int i = 0; i < CheckListBox1->count(); ++i)
                CheckListBox1->item(i)->setCheckState(i == item ? Qt::Checked : Qt::Unchecked);
        }
        const SyntheticPair* pair = FindSyntheticPair(clicked->text().toStdString());
        if (!pair) return;
        ChartCB[1]->setText(QString::fromUtf8(pair->Caption1));
        ChartCB[1]->setChecked(true);
        ChartCB[2]->setText(QString::fromUtf8(pair->Caption2));
        ChartCB[2]->setChecked(true);
        // Slots count from 1, so element 0 is not touched. Codes and count must be in place before
        // the drawing, which picks each series file by Code and stops at InDayItemCount.
        InDayItems[1].Code = pair->Code1;
        InDayItems[1].Name = pair->Name1;
        InDayItems[2].Code = pair->Code2;
        InDayItems[2].Name = pair->Name2;
        for (QWidget* w : std::initializer_list<QWidget*>{ChartCB[1], PriceLabel[1], ChartCB[2], PriceLabel[2]})
            w->setVisible(true);
        InDayItemCount = 2;
        DrawIntradayComparison();
        return;
    }
    const SecurityRecord found = FindPicked(clicked->text().toStdString());
    if (found.Number == 0) return;
    const std::uint8_t saved = ComparisonTab;
    // AddOrRemoveItem has to run with the chart as the current tab, so the tab is switched for the
    // call and then put back. The second argument is 1 to add and 2 to remove.
    ComparisonTab = 1;
    AddOrRemoveItem(found, clicked->checkState() == Qt::Checked ? 1 : 2);
    ComparisonTab = saved;
    DrawRelativeChart();
}

void TComperatorForm::CheckListBox2ClickCheck(int item) {
    QListWidgetItem* clicked = CheckListBox2->item(item);
    if (!clicked) return;
    const SecurityRecord found = FindPicked(clicked->text().toStdString());
    if (found.Number != 0) {
        const std::uint8_t saved = ComparisonTab;
        ComparisonTab = 2;
        AddOrRemoveItem(found, clicked->checkState() == Qt::Checked ? 1 : 2);
        ComparisonTab = saved;
    }
    // Runs even when the name was not found, so the row count is brought up to date after each
    // valid click.
    SetReturnsRowCount();
}

// Every listed security checked and added (unchecked and removed) as a table row;
// one already in the table is added again.
void TComperatorForm::CheckAllListed(bool add) {
    const std::uint8_t saved = ComparisonTab;
    ComparisonTab = 2;
    {
        // The marks are changed by code here, and each security is added or removed explicitly
        // below; blocked signals keep a mark from triggering that work a second time.
        const QSignalBlocker block(CheckListBox2);
        for (int i = 0; i < CheckListBox2->count(); ++i) {
            QListWidgetItem* item = CheckListBox2->item(i);
            item->setCheckState(add ? Qt::Checked : Qt::Unchecked);
            const SecurityRecord found = FindPicked(item->text().toStdString());
            // A name that is not found still has its mark changed but leaves the table alone.
            if (found.Number != 0) AddOrRemoveItem(found, add ? 1 : 2);
        }
    }
    ComparisonTab = saved;
    SetReturnsRowCount();
}

void TComperatorForm::Add_All_ButClick() { CheckAllListed(true); }

void TComperatorForm::Remove_All_ButClick() { CheckAllListed(false); }

}  // namespace kvt
