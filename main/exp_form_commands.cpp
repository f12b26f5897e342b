// The chart chooser's commands: open the chosen security's daily, intraday or
// Point & Figure chart through the main window's hub, delete its chart files, add
// it to a list, open its portal page and show it in the real-time window.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <exception>

#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "database/watch_list.h"
#include "main/chooser_dialogs.h"
#include "main/chooser_lists.h"
#include "main/control_form.h"
#include "main/exp_form.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/url_encode.h"
#include "platform/ui/dialogs.h"
#include "portfolio/real_time_form.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// A history file shorter than this holds no usable chart.
constexpr std::int64_t kMinHistoryBytes = 100;

// The highest configuration slot of a chart's tool and settings files.
constexpr int kLastChartSlot = 9;

// The drawing-tool and settings files of every configuration of a chart.
std::vector<std::string> ChartFileNames(const std::string& base) {
    std::vector<std::string> names;
    for (int slot = 1; slot <= kLastChartSlot; ++slot) {
        const std::string suffix = slot == 1 ? std::string() : IntToStr(slot);
        names.push_back(base + ".lin" + suffix);
        names.push_back(base + ".ini" + suffix);
    }
    return names;
}

std::string UpperCaseLatin(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Deletes a file where one is present; false when it is present and stays.
bool DeleteIfPresent(const std::string& name) { return !PathExists(name) || RemoveFile(name); }

}  // namespace

TExpForm::IntradayChoice TExpForm::GetIntradayIndexNumber(const std::string& item) const {
    IntradayChoice choice;
    choice.Number = IntradayIndexNumber(item, english_);
    choice.Minutes = IntradayMinutesOf(InDayMinutes->checkedId(), IndayMinEdit->text().toStdString());
    return choice;
}

void TExpForm::OpenChosenChart(std::uint8_t PointAndFigure) {
    if (ChooserIntradayMode == 0) {
        OpenChosenSecurity(PointAndFigure);
        return;
    }
    const std::string item = SelectedItem();
    if (item.empty()) return;
    const IntradayChoice choice = GetIntradayIndexNumber(item);
    if (choice.Number == 0) return;
    // The hub takes the bar length chosen here, whatever a template says; the
    // chooser stays open for the next item.
    ExplicitPeriodRequested = 1;
    OpenChartHub(choice.Number, choice.Minutes, PointAndFigure);
}

void TExpForm::OpenChosenSecurity(std::uint8_t PointAndFigure) {
    if (ChooserSecurity.Number == 0) return;
    DefaultUntilDate = CurrentDateTime.load();
    ChartFromScanner = 0;
    const std::string history = GetHistoryFileName(ChooserSecurity);
    const std::int64_t size = history.empty() ? -1 : FileSize(history);
    if (size < 0 && Settings.UpdateServerMode == 0) {
        ShowMessage(english_ ? "Data is not exist" : "לא קיימים נתונים לנייר המבוקש");
        return;
    }
    if (size >= kMinHistoryBytes || Settings.UpdateServerMode != 0) {
        ExplicitPeriodRequested = 0;
        OpenChartHub(ChooserSecurity.Number, 0, PointAndFigure);
        hide();
        return;
    }
    ShowMessage(english_ ? "Problem" : "בעייה בנתוני הנייר");
}

void TExpForm::PandFGraphButClick() {
    if (ChooserIntradayMode == 0) OpenChosenChart(1);
}

void TExpForm::PopUp_InDayChartClick() {
    if (ChooserIntradayMode != 0) {
        OpenGraphButClick();
        return;
    }
    if (!HasIntradayData(ChooserSecurity)) {
        ShowMessage("לא קיימים גרפים תוך יומיים לנייר זה");
        return;
    }
    const std::optional<std::int32_t> minutes = AskIntradayMinutes();
    if (!minutes) return;
    try {
        OpenChartHub(ChooserSecurity.Number, *minutes, 0);
    } catch (const std::exception& e) {
        // The chart that cannot open says so itself; the chooser goes on.
        WriteUpdateLog(std::string("Intraday chart not opened: ") + e.what());
    }
}

void TExpForm::DelDefsButClick() {
    std::int32_t number = ChooserSecurity.Number;
    std::string base;
    if (ChooserIntradayMode != 0) {
        const std::string item = SelectedItem();
        if (item.empty()) return;
        const IntradayChoice choice = GetIntradayIndexNumber(item);
        number = choice.Number;
        base = DataFolder + "NLINES/" + IntToStr(choice.Number) + "_" + IntToStr(choice.Minutes);
    } else {
        base = DataFolder + "NLINES/" + PadNumber8(number);
    }
    if (number == 0) return;
    std::vector<std::string> failed;
    for (const std::string& name : ChartFileNames(base))
        if (!DeleteIfPresent(name)) failed.push_back(BaseName(name));
    // With downloads on, the next opening fetches the history afresh; an
    // intraday item has no history file of its own.
    if (ChooserIntradayMode == 0 && Settings.UpdateServerMode != 0) {
        const std::string history = GetHistoryFileName(ChooserSecurity);
        if (!history.empty() && !DeleteIfPresent(history)) failed.push_back(BaseName(history));
    }
    if (failed.empty()) {
        ShowMessage("ההגדרות נמחקו");
        return;
    }
    std::string text = "לא ניתן היה למחוק את הקבצים:";
    for (const std::string& name : failed) text += "\n" + name;
    ShowMessage(text);
}

void TExpForm::SaveChosenToList(std::uint8_t status, const std::string& caption) {
    if (ChooserSecurity.Number == 0) return;
    // The record is appended to the list chosen; an existing list is not replaced.
    if (AddEntryThroughListDialog(caption, NewWatchListEntry(ChooserSecurity, status), true) && ControlForm &&
        ControlForm->PassingModePanel && !ControlForm->PassingModePanel->isHidden())
        ControlForm->PassingComboBoxClick();
    // A new list file is offered in the main window's list of groups.
    if (ControlForm) ControlForm->Fill_PassingComboBox();
}

void TExpForm::PopUpSaveToListClick() { SaveChosenToList(0, "הוספה לרשימת מעקב"); }

void TExpForm::PopUpSaveToPortfolioClick() { SaveChosenToList(1, "הוספה לתיק השקעות"); }

void TExpForm::BrenvikButClick() {
    const SecurityRecord& s = ChooserSecurity;
    std::string page;
    switch (s.Group) {
        case 2:
        case 4:
        case 5: page = "brenvik_links/quote.shtml?p_id=" + IntToStr(s.Number); break;
        case 3:
        case 9:
            page = "brenvik_links/get_brenvik_wallstreet.shtml?p_id=" + PercentEncodeQueryValue(s.Symbol.str());
            break;
        case 6: page = "brenvik_links/others.shtml?p_id=" + IntToStr(s.Number); break;
        default: return;
    }
    OpenUrl(SiteBaseUrl.get() + page);
}

void TExpForm::RealTimeButClick() {
    const SecurityRecord& s = ChooserSecurity;
    const int g = s.Group;
    if (RealTimeForm && (g == 2 || g == 3 || g == 4 || g == 5 || g == 9))
        RealTimeForm->Set_Nr(s.Name.str(), s.Symbol.str(), s.Group, s.Number, 0);
    if (ControlForm) ControlForm->RealTimePopUpClick();
}

void TExpForm::SearchCodeClick() {
    std::string answer = english_ ? InputBox("Search by code\\symbol", "Enter stock code to look for", "")
                                  : InputBox("חיפוש מניה לפי קוד", "הקש/י קוד נייר", "");
    RemoveSpaces(answer);
    if (answer.empty()) return;
    if (answer[0] >= '0' && answer[0] <= '9')
        ChooserSecurity = FindSecurity("", 0, StrToInt(answer), "", 0);
    else
        ChooserSecurity = FindSecurity("", 0, 0, UpperCaseLatin(answer), 0);
    if (ChooserSecurity.Number == 0) {
        ShowMessage(english_ ? "Not Exist!" : "הנייר לא קיים במערכת");
        return;
    }
    const bool open =
        AskYesNo(english_ ? "Symbol Found, Press YES to open the chart" : "? הנייר נמצא, האם לפתוח את הגרף");
    Show_Stock_Info();
    // The security found is opened even when the list shows intraday items.
    if (open) OpenChosenSecurity(0);
}

}  // namespace kvt
