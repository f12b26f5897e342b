// The fund comparison tab of the comparison window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "comparison/comparison_hooks.h"
#include "comparison/comperator_form.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/platform_ini.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/string_grid.h"

namespace kvt {

namespace {

const char* kShowAll = "\" הצג הכל \"";

// Signals are blocked while the list is rebuilt, so no change handler runs on a half-filled combo.
// The caller must therefore run the handler itself where one is needed. Entry 0 is the "show all"
// line, which ChosenText relies on.
void FillSelector(QComboBox* combo, const std::vector<std::string>& items) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QString::fromUtf8(kShowAll));
    for (const std::string& item : items) combo->addItem(Q(item));
    combo->setCurrentIndex(0);
    combo->setToolTip(QString::fromUtf8("הצג את כל הסוגים"));
}

// Empty text stands for no restriction: it is returned for entry 0, "show all", and for -1, which
// Qt gives when nothing is chosen.
std::string ChosenText(const QComboBox* combo) {
    return combo->currentIndex() > 0 ? combo->currentText().toStdString() : std::string();
}

}  // namespace

// Sets the tab to its starting state: titles, selectors and default filter values. One snapshot of
// the tables serves all the type lists, so they agree with each other even if the tables are
// replaced meanwhile.
void TComperatorForm::FillFundSelectors() {
    int year = 0, month = 0, day = 0;
    DecodeDate(CurrentDateTime.load(), year, month, day);
    const std::vector<std::string> titles = FundTitles(year);
    for (int c = 0; c < kFundColumns; ++c) FundsList->SetCells(c, 0, titles[static_cast<std::size_t>(c)]);
    const auto tables = MasterTablesSnapshot();
    const auto types = FundTypeNames(*tables, 0);
    FillSelector(MainSug_Select, types);
    FillSelector(TopSug_Select, FundTypeNames(*tables, 1));
    FillSelector(TatTopSug_Select, FundTypeNames(*tables, 2));
    FillSelector(FundsNameGroupSelector, types);
    FillFundManagers();
    // Called by hand because FillSelector has blocked the combo's signals; without it the list of
    // names would not be filled.
    FundsNameGroupSelectorChange();
    WriteFilterControls(FundsFilterValues{});
}

void TComperatorForm::FillFundManagers() {
    // Read before the refill, since FillSelector puts the combo back on entry 0.
    const int chosen = MenKeren_Select->currentIndex();
    FillSelector(MenKeren_Select, FundManagers(ReadRecords<FundRecord>(DataFolder + kFundsFile)));
    if (chosen > 0 && chosen < MenKeren_Select->count()) MenKeren_Select->setCurrentIndex(chosen);
}

FundsFilterValues TComperatorForm::ReadFilterControls() const {
    FundsFilterValues v;
    // A combo with nothing chosen reports -1, which is stored as grade 0.
    for (int i = 0; i < kFundExposureCombos; ++i)
        v.Exposure[static_cast<std::size_t>(i)] = std::max(0, ExposureCombos[static_cast<std::size_t>(i)]->currentIndex());
    for (std::size_t i = 0; i < v.Edits.size(); ++i) v.Edits[i] = FilterEdits[i]->text().toStdString();
    return v;
}

void TComperatorForm::WriteFilterControls(const FundsFilterValues& v) {
    for (int i = 0; i < kFundExposureCombos; ++i) {
        QComboBox* combo = ExposureCombos[static_cast<std::size_t>(i)];
        combo->setCurrentIndex(v.Exposure[static_cast<std::size_t>(i)]);
        // Called directly because Qt sends no change signal when the index is already the one
        // being set, and the tooltip and the narrow width must be right in that case too.
        ExposureComboChange(combo);
    }
    for (std::size_t i = 0; i < v.Edits.size(); ++i) FilterEdits[i]->setText(Q(v.Edits[i]));
}

void TComperatorForm::SaveFundsFilter() {
    if (Status s = kvt::SaveFundsFilter(DataFolder + kFundsFilterFile, ReadFilterControls()); !s)
        WriteGraphLog(s.error());
}

// Reads the saved values over those now in the controls, corrects them and only then writes them
// back. Skipped lines are reported in both logs and do not stop the loading.
void TComperatorForm::LoadFundsFilter() {
    FundsFilterValues v = ReadFilterControls();
    if (const int skipped = kvt::LoadFundsFilter(DataFolder + kFundsFilterFile, v); skipped > 0) {
        const std::string text = std::string(kFundsFilterFile) + ": " + IntToStr(skipped) + " lines skipped";
        ProblemLog.push_back(text);
        WriteGraphLog(text);
    }
    ApplyFundFromCorrections(v);
    WriteFilterControls(v);
}

// Fills the grid with the funds that match. Mode 2 selects by the checked names; the other modes
// use the manager and the three type selectors. The filter values apply in either case, and they
// are saved on each call, before they are checked.
void TComperatorForm::ShowFunds(int mode) {
    NumOfFundsLabel->clear();
    SaveFundsFilter();
    FundSelection selection;
    selection.Mode = mode;
    if (mode == 2) {
        for (int i = 0; i < FundsNameSelected->count(); ++i)
            if (FundsNameSelected->item(i)->checkState() == Qt::Checked)
                selection.Names.insert(FundsNameSelected->item(i)->text().toStdString());
        // With an empty name list the grid keeps its rows, while the count above it has already
        // been cleared.
        if (FundsNameSelected->count() == 0) return;
    } else {
        selection.Manager = ChosenText(MenKeren_Select);
        selection.MainType = ChosenText(MainSug_Select);
        selection.TopType = ChosenText(TopSug_Select);
        selection.SubTopType = ChosenText(TatTopSug_Select);
    }
    // The edits are checked before the grid is touched: a bad one leaves it as it is.
    const FundFilterNumbers filter = ReadFundFilterNumbers(ReadFilterControls());
    const std::string path = DataFolder + kFundsFile;
    const std::vector<FundRecord> records = ReadRecords<FundRecord>(path);
    const std::int64_t size = FileSize(path);
    // The file should be a whole number of records. One with three records and 5 bytes more leaves
    // a remainder of 5, which is logged, and the search goes on with the records that were read.
    if (size > 0 && size % static_cast<std::int64_t>(sizeof(FundRecord)) != 0) {
        const std::string text = "FundsFull.kvt: " + IntToStr(size % static_cast<std::int64_t>(sizeof(FundRecord))) +
                                 " bytes after the last record";
        ProblemLog.push_back(text);
        WriteGraphLog(text);
    }
    const FundShowResult result = SelectFunds(records, *MasterTablesSnapshot(), selection, filter);
    // Painting is held back until the rows and the column widths are both in place, so the grid
    // does not flicker in between.
    FundsList->setUpdatesEnabled(false);
    if (result.Rows.empty()) {
        // No match still gives one row of empty cells. FundsListClickCell recognises it by its
        // empty column 4, and the count shows [0] because it is taken from the result and not from
        // the grid.
        FundsList->SetBodyRows({std::vector<std::string>(kFundColumns)});
    } else {
        FundsList->SetBodyRows(result.Rows);
    }
    FundsList->AutoSizeColumns(5);
    FundsList->setUpdatesEnabled(true);
    NumOfFundsLabel->setText(Q("[" + IntToStr(static_cast<std::int64_t>(result.Rows.size())) + "]"));
}

// Lists the names of the group 6 securities, limited to the chosen type if there is one. The table
// counts from 1, so the last index is SecurityCount itself. The names are sorted here because the
// table is walked in its own order.
void TComperatorForm::FundsNameGroupSelectorChange() {
    const std::string chosen = ChosenText(FundsNameGroupSelector);
    std::vector<std::string> names;
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
        const SecurityRecord& s = tables->security(i);
        if (s.Group != 6) continue;
        if (!chosen.empty() && GetTypeName(6, s.Subtype) != chosen) continue;
        names.push_back(s.Name.str());
    }
    std::sort(names.begin(), names.end());
    FundsNameSelector->clear();
    for (const std::string& n : names) FundsNameSelector->addItem(Q(n));
}

void TComperatorForm::FundsNameSelectorDblClick() {
    // Nothing is added while no name is chosen.
    QListWidgetItem* item = FundsNameSelector->currentItem();
    if (!item) return;
    // Giving the list to the constructor appends the item and makes the list its owner, so it is
    // not deleted here.
    auto* added = new QListWidgetItem(item->text(), FundsNameSelected);
    added->setFlags(added->flags() | Qt::ItemIsUserCheckable);
    // New names start checked, as ShowFunds takes only checked ones; the user can then leave a
    // fund out without removing it.
    added->setCheckState(Qt::Checked);
}

void TComperatorForm::FundsNameSelectorKeyPress(const std::string& key) {
    const std::string letter = FundJumpKey(key, FundsNameSelector->layoutDirection() == Qt::RightToLeft);
    std::vector<std::string> items;
    for (int i = 0; i < FundsNameSelector->count(); ++i) items.push_back(FundsNameSelector->item(i)->text().toStdString());
    // The texts were collected in row order, so the index found is also the row. With no match the
    // current row stays.
    if (const int found = FindFirstStartingWith(items, letter); found >= 0) FundsNameSelector->setCurrentRow(found);
}

void TComperatorForm::SpecFundClearButClick() { FundsNameSelected->clear(); }

void TComperatorForm::AdvancedSearchCBClick() { FilterPanel->setVisible(AdvancedSearchCB->isChecked()); }

void TComperatorForm::MikraCBClick() { MikraMemo1->setVisible(MikraCB->isChecked()); }

// Opened, the combo is widened to make its entries readable; ExposureComboChange narrows it to 34
// again once a choice is made.
void TComperatorForm::ExposureComboDropDown(QComboBox* combo) { combo->setFixedWidth(95); }

void TComperatorForm::ExposureComboChange(QComboBox* combo) {
    combo->setFixedWidth(34);
    const int index = std::max(0, combo->currentIndex());
    // The third and fourth combos hold currency grades, whose tooltip is a code; the others show
    // the plain number. The tooltip matters because the narrow combo has little room for its text.
    const bool forex = combo == ExposureCombos[2] || combo == ExposureCombos[3];
    combo->setToolTip(Q(forex ? ForexGradeCode(index) : IntToStr(index)));
}

void TComperatorForm::FundsListClickCell(int col, int row) {
    LastFundColumn = col;
    // Row 0 holds the titles, and an empty column 4 marks the blank row of a search without
    // results. Neither changes the current item, but the menu captions are refreshed in any case.
    if (row >= 1 && !FundsList->Cells(4, row).empty()) {
        CurrentItemName = FundsList->Cells(0, row);
        CurrentItemNumber = StrToIntDef(FundsList->Cells(kFundCodeColumn, row), 0);
    }
    SetMenuCaptions();
}

void TComperatorForm::SortTimerTimer() {
    // Stopped first, so the timer acts once per start. The current cell then goes to the column
    // last clicked, and never to the title row: a current row of 0 or less becomes 1.
    SortTimer.stop();
    FundsList->SetCurrentCell(LastFundColumn, std::max(1, FundsList->Row()));
}

void TComperatorForm::BitBtn3Click() {
    // The hook may be unset, and calling an empty std::function throws, so the button then does
    // nothing.
    if (ComparisonWindowHooks.OpenInBrowser)
        ComparisonWindowHooks.OpenInBrowser(PlatformIni.ScannerSiteUrl + "Velcarta_funds.shtml");
}

}  // namespace kvt
