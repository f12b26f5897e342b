// The list commands on many rows: the ticked rows deleted, copied or moved, every
// row ticked or unticked, alert levels copied to every list, the profit reset,
// stops and targets by percent for the whole list, the cash row, the profit of
// closed trades by the current price, and the alerts view.
#include <QAction>
#include <QComboBox>
#include <QTabWidget>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/list_commands.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_hooks.h"

namespace kvt {
namespace {

constexpr const char* kDoneText = "הפעולה בוצעה בהצלחה";
constexpr std::int32_t kCashNumber = 19990001;

}  // namespace

// ---- Ticked rows ----

void TPortfolioForm::popup_DelPapersClick() {
    if (!AskYesNo("? האם הנך בטוח שברצונך למחוק מהתיק את הניירות המסומנים")) return;
    // Each row's own record: the list may hold an id twice.
    std::vector<ListRecordKey> keys;
    for (const int row : TickedRows()) keys.push_back(RowRecordKey(row));
    if (Status s = DeleteWatchListRecordsAt(ListName, keys); !s) ShowMessage(s.error());
    LoadList();
    if (SelectedRow.Row > 1 && SelectedRow.Row - 1 < PList->RowCount()) PList->SetRow(SelectedRow.Row - 1);
}

void TPortfolioForm::CopyTickedRows(bool move) {
    const std::optional<std::string> chosen = SaveFileDialog("", WatchListFolder(), "*.*", "", false);
    std::optional<std::string> list;
    if (chosen) {
        if (Result<std::string> name = ListNameOfChosenFile(*chosen))
            list = *name;
        else
            ShowMessage(name.error());
    }
    if (list) {
        std::vector<ListRecordKey> moved;
        bool changed = false;
        for (const int row : TickedRows()) {
            // Each row's own record: the list may hold an id twice.
            const ListRecordKey key = RowRecordKey(row);
            PortfolioRecord record{};
            if (!ReadWatchListRecordAt(ListName, key, record)) {
                changed = changed || NamesRecord(key);
                continue;
            }
            // A record leaves this list only when the other one took it.
            if (AddToWatchList(*list, WatchListAddMode::Append, record, 0, false) != 0 && move) moved.push_back(key);
        }
        if (changed) ShowMessage(ListChangedText());
        if (move && !moved.empty()) {
            if (Status s = DeleteWatchListRecordsAt(ListName, moved); !s) ShowMessage(s.error());
            // The moved rows are gone from the file: the grid shows the list as it now is.
            LoadList();
        }
    }
    FillListCombos();
}

void TPortfolioForm::popup_CopyPapersClick() { CopyTickedRows(false); }
void TPortfolioForm::popup_MovePapersClick() { CopyTickedRows(true); }

void TPortfolioForm::PSelectAllButClick() {
    const bool tick = PSelectAllBut->Caption() == QStringLiteral("בחר הכל");
    PList->BeginUpdate();
    for (const int row : DataRows()) PList->SetCellCheck(kPcNumber, row, tick);
    PList->EndUpdate();
    PSelectAllBut->SetCaption(tick ? QStringLiteral("בטל הכל") : QStringLiteral("בחר הכל"));
}

// ---- Alert levels into every list ----

void TPortfolioForm::CopyRowAlerts(int row) {
    const std::int32_t number = StrToIntDef(PList->Cells(kPcNumber, row), 0);
    if (number == 0) return;
    SelectedRow.Number = number;
    const double upper = ParseNumber(PList->Cells(kPcUpperLevel, row));
    const double lower = ParseNumber(PList->Cells(kPcLowerLevel, row));
    // A list that cannot be rewritten keeps its levels; the others still take them.
    for (int i = 0; i < ListComboBox->count(); ++i) {
        const std::string list = ListComboBox->itemText(i).toStdString();
        const Status written = SetWatchListAlerts(list, number, upper, lower);
        LogIfFailed("Setting the alert levels", written);
        // The shown list's rows keep their records as the file now holds them: a row
        // deleted or moved next is found there, not taken for a list changed meanwhile.
        if (written && list == ListName)
            for (PortfolioRecord& record : ListRecords) SetRecordAlerts(record, number, upper, lower);
    }
}

void TPortfolioForm::popup_AlertsToPortfoliosClick() {
    if (!AskYesNo("? האם ברצונך להעתיק את התראות הנייר הנוכחי לכל התיקים בהם מופיע הנייר")) return;
    const int row = SelectedGridRow();
    if (row == 0) return;
    CopyRowAlerts(row);
    WatchListsChanged = 0;
    ShowMessage(kDoneText);
}

void TPortfolioForm::popup_AllAlertsToPortfoliosClick() {
    if (!AskYesNo("? האם ברצונך להעתיק את כל התראות התיק הנוכחי לכל התיקים האחרים בהם מופיעים אותם הניירות")) return;
    for (const int row : DataRows()) CopyRowAlerts(row);
    WatchListsChanged = 0;
    ShowMessage(kDoneText);
}

// ---- Whole list ----

void TPortfolioForm::ProfitZeroButClick() {
    if (!AskYesNo("? פעולה זו תאפס את הרווח בתיק על ידי הגדרת מחיר הקנייה כמחיר הנוכחי בכל הניירות, האם להמשיך")) return;
    if (ListFileName.empty()) return;
    // Nothing changes without the copy.
    if (!BackupShownList()) return;
    const std::vector<int> rows = DataRows();
    for (const int row : rows) {
        PortfolioRow cells = RowCells(row);
        ResetRowProfit(cells);
        for (const int col : {kPcStatus, kPcBuyPrice, kPcAmount}) PList->SetCells(col, row, cells[col]);
    }
    SaveRows(rows);
    LoadList();
    PageControl1->setCurrentWidget(TabSheet1);
    PList->setFocus();
}

void TPortfolioForm::StopTakeButClick() {
    if (ListFileName.empty()) return;
    if (!BackupShownList()) return;
    // And 3. Both levels are set and saved before the one reload, so that the
    // second never works on rows a reload is still filling.
    const auto setLevels = [this](const char* prompt, int col, bool upper) {
        std::string typed = "5";
        if (!InputQuery("הגדרת התראה לכל הניירות בתיק", prompt, typed)) return false;
        // A percent that names no number sets nothing, and says so.
        const std::optional<double> typedPercent = ReadTypedNumber(typed);
        if (!typedPercent) {
            ShowMessage(NotANumberKeptText(typed));
            return true;
        }
        const double percent = *typedPercent;
        const std::vector<int> rows = DataRows();
        for (const int row : rows) {
            const double price = ParseNumber(PList->Cells(kPcPrice, row));
            SelectedRow.Price = price;
            const double level = percent == 0 ? 0 : price + (upper ? 1 : -1) * price * percent / 100;
            PList->SetCells(col, row, FormatNumber("%.4f", level));
        }
        SaveRows(rows);
        return true;
    };
    if (setLevels("התראה ב-% לשבירה מטה או 0 למחיקת ההתראות", kPcLowerLevel, false))
        setLevels("התראה ב-% לפריצה מעלה או 0 למחיקת ההתראות", kPcUpperLevel, true);
    LoadList();
    PageControl1->setCurrentWidget(TabSheet1);
    PList->setFocus();
}

void TPortfolioForm::AddMoneyButClick() {
    const std::string list = ListComboBox->currentText().toStdString();
    if (list.empty()) return;
    const SecurityRecord cash = FindSecurity({}, 0, kCashNumber, {}, 0);
    PortfolioRecord entry{};
    entry.TheNrNum = cash.Number;
    entry.TheStatus = kStatusLong;
    entry.Enter_Date.set(FormatDateTime(kShortDateFormat, Now()));
    entry.TheMainSug = cash.Group;
    entry.TheSubSug = cash.Subtype;
    entry.QopSug = cash.Class;
    WatchListEntry = entry;
    AddToWatchList(list, WatchListAddMode::Append, WatchListEntry, 1, true);
    LoadList();
}

void TPortfolioForm::calcPL_bycurrent_CBClick() {
    CalcPlByCurrent = !CalcPlByCurrent;
    calcPL_bycurrent_CB->setChecked(CalcPlByCurrent);
    for (const int row : DataRows()) RecalcRow(row);
    ShowTotals(false);
}

void TPortfolioForm::SmsButClick() {
    if (PortfolioHooks.AlertsImageOffClick) PortfolioHooks.AlertsImageOffClick();
}

}  // namespace kvt
