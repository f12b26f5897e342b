// The row popup's commands on the selected row of the list grid: entry, stop and
// target and percent-line marks on the security's daily chart, stop and target by
// percent, the daily and intraday chart, the partner firm's page, deleting the row
// and copying or moving it to another list.
#include "database/color_themes.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/platform_ini.h"
#include "database/typed_numbers.h"
#include "database/intraday_files.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/sys/url_encode.h"
#include "platform/ui/dialogs.h"
#include "portfolio/list_commands.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_hooks.h"

namespace kvt {
namespace {

// The daily chart's first configuration holds the marks a list writes.
constexpr char kDailyPeriod = 'D';
constexpr char kFirstSlot = '0';

SecurityRecord SecurityOf(std::int32_t number) {
    return number != 0 ? FindSecurity({}, 0, number, {}, 0) : SecurityRecord{};
}

void OpenDailyChart(std::int32_t number) {
    if (number != 0 && PortfolioHooks.OpenChart) PortfolioHooks.OpenChart(number, 0, 0);
}

}  // namespace

// ---- Chart marks ----

void TPortfolioForm::popup_ChartSignedClick() {
    const int row = SelectedGridRow();
    if (row == 0) return;
    const SecurityRecord security = SecurityOf(SelectedRow.Number);
    const std::vector<ChartMark> marks = EntryMarks(RowCells(row), Now());
    if (security.Number != 0 && !marks.empty()) {
        LogIfFailed("Deleting the entry marks", DeleteToolsByCategory(security, kDailyPeriod, kFirstSlot, 7));
        for (const ChartMark& m : marks)
            AppendTaggedTool(m.Level, 0, m.Color, m.Date1, m.Date2, m.Price1, m.Price2, security, m.Kind, kDailyPeriod,
                             kFirstSlot, m.Tag);
    }
    OpenDailyChart(SelectedRow.Number);
}

void TPortfolioForm::popup_ChartStopTpClick() {
    const int row = SelectedGridRow();
    if (row == 0) return;
    const SecurityRecord security = SecurityOf(SelectedRow.Number);
    if (security.Number != 0) {
        // The store refuses a level it already holds.
        for (const ChartMark& m : StopTargetMarks(RowCells(row)))
            AppendTool(0, 0, m.Color, 0, 0, m.Price1, m.Price2, 0, m.Tag, m.Text, security, 0, kToolLine, kDailyPeriod,
                       kFirstSlot, 0);
    }
    OpenDailyChart(SelectedRow.Number);
}

void TPortfolioForm::popup_ChartLineClick() {
    const int row = SelectedGridRow();
    if (row == 0) return;
    const SecurityRecord security = SecurityOf(SelectedRow.Number);
    const std::optional<ChartMark> line = PercentLineMark(RowCells(row), Now(), DrawingColor);
    if (security.Number == 0 || !line) return;
    AppendTool(0, 0, line->Color, line->Date1, line->Date2, line->Price1, line->Price2, 0, line->Tag, line->Text,
               security, 0, kToolLine, kDailyPeriod, kFirstSlot, 0);
    OpenDailyChart(SelectedRow.Number);
}

// ---- Stop and target by percent ----

namespace {

void SetLevelByPercent(TPortfolioForm& form, bool upper) {
    const int row = form.SelectedRow.Row;
    std::string typed = "5";
    if (!InputQuery(upper ? "הגדרת התראה לפריצה מעלה באחוזים" : "הגדרת התראה לשבירה מטה באחוזים", "הזן ערך באחוזים",
                    typed))
        return;
    const std::optional<std::string> level = PercentLevelText(form.SelectedRow.Price, typed, upper);
    if (!level) {
        ShowMessage(NotANumberKeptText(typed));
        return;
    }
    if (row < 1 || row >= form.PList->RowCount()) return;
    form.PList->SetCells(upper ? kPcUpperLevel : kPcLowerLevel, row, *level);
    form.SaveRow(row);
}

}  // namespace

void TPortfolioForm::popup_StopClick() {
    SelectedRow.Row = SelectedGridRow();
    SetLevelByPercent(*this, false);
}

void TPortfolioForm::popup_targetClick() {
    SelectedRow.Row = SelectedGridRow();
    SetLevelByPercent(*this, true);
}

// ---- Charts and pages ----

void TPortfolioForm::popup_ChartClick() { OpenDailyChart(SelectedRow.Number); }

void TPortfolioForm::popup_InDayChartClick() {
    const SecurityRecord security = SecurityOf(SelectedRow.Number);
    if (security.Number == 0) return;
    if (!HasIntradayData(security)) {
        ShowMessage("לא קיימים נתונים תוך יומיים לנייר זה");
        return;
    }
    std::string typed = "5";
    if (!InputQuery("גרף תוך יומי", "הזן/י מספר דקות לעמודה", typed)) return;
    // A length that names no whole number opens nothing, and says so.
    const std::optional<std::int32_t> typedMinutes = ReadTypedInteger(typed);
    if (!typedMinutes) {
        ShowMessage(NotANumberText(typed));
        return;
    }
    const std::int32_t minutes = *typedMinutes;
    RunOrLog("OpenChart", [&] {
        if (PortfolioHooks.OpenChart) PortfolioHooks.OpenChart(security.Number, minutes, 0);
    });
}

void TPortfolioForm::popup_BrenvikClick() {
    const SecurityRecord security = SecurityOf(SelectedRow.Number);
    const bool foreign = security.Group == 3 || security.Group == 9;
    const std::string page = foreign ? "brenvik_links/get_brenvik_wallstreet.shtml?p_id=" +
                                           PercentEncodeQueryValue(security.Symbol.str())
                                     : "brenvik_links/company_profile.shtml?p_id=" + IntToStr(SelectedRow.Number);
    if (PortfolioHooks.OpenInBrowser) PortfolioHooks.OpenInBrowser(PlatformIni.SecureSiteUrl + page);
}

// ---- Delete, copy and move one row ----

void TPortfolioForm::popup_DeleteClick() {
    if (!SelectedRow.Held) return;
    if (!AskYesNo(" האם למחוק מן התיק את הנייר " + SelectedRow.Name)) return;
    if (PList->SortColumn() >= 0) SortColumn = PList->SortColumn();
    SortOrder = 21;
    // That row's record only: the list may hold its id twice.
    const int row = SelectedGridRow();
    const ListRecordKey key = row > 0 ? RowRecordKey(row) : ListRecordKey{};
    if (!NamesRecord(key)) {
        ShowMessage(ListChangedText());
        return;
    }
    if (Status s = DeleteWatchListRecordsAt(ListName, {key}); !s) {
        ShowMessage(s.error());
        return;
    }
    const int above = SelectedRow.Row - 1;
    LoadList();
    if (above >= 1 && above < PList->RowCount()) PList->SetRow(above);
}

std::optional<std::string> TPortfolioForm::AskTargetList() {
    const std::optional<std::string> chosen = SaveFileDialog("", WatchListFolder(), "*.*", "", false);
    if (!chosen) return std::nullopt;
    const Result<std::string> list = ListNameOfChosenFile(*chosen);
    if (!list) {
        ShowMessage(list.error());
        return std::nullopt;
    }
    return *list;
}

std::int32_t TPortfolioForm::CopyRowToList(int row, const std::string& list) {
    if (row < 1 || row >= PList->RowCount()) return 0;
    PortfolioRow cells = RowCells(row);
    if (!HasKeyId(cells[kPcKey]) || StrToIntDef(cells[kPcNumber], 0) == 0) return 0;
    // The row as it is saved, over its stored record (alert status and reserved
    // field kept); the target gives it a new id.
    const std::optional<PortfolioRecord> record = RowToRecord(cells, RowStoredRecord(row), RowSecurity(row));
    if (!record) return 0;
    return AddToWatchList(list, WatchListAddMode::Append, *record, 0, true);
}

void TPortfolioForm::popup_ToPortfolioClick() {
    const std::optional<std::string> list = AskTargetList();
    if (list) {
        if (OtherListsShown)
            CopyOtherListRow(*list);
        else
            CopyRowToList(SelectedGridRow(), *list);
    }
    FillListCombos();
}

void TPortfolioForm::popup_ToPortfolioMoveClick() {
    const std::optional<std::string> list = AskTargetList();
    if (!list) return;
    if (OtherListsShown) {
        CopyOtherListRow(*list);
    } else {
        // The row leaves this list only when the other one took it.
        const int row = SelectedGridRow();
        if (CopyRowToList(row, *list) != 0) {
            SelectedRow.Row = row;
            popup_DeleteClick();
        }
    }
    FillListCombos();
}

}  // namespace kvt
