// The pop-up menu of the browse panel's two grids: charts, the lists, the
// real-time window and two outside quote pages, each on SelectedSecurity (the
// grid's right click sets it and the captions).
#include <exception>

#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/watch_list.h"
#include "main/chooser_dialogs.h"
#include "main/control_form.h"
#include "platform/sys/number_format.h"
#include "platform/sys/url_encode.h"
#include "platform/ui/dialogs.h"
#include "portfolio/real_time_form.h"
#include "workspace/browse_state.h"

namespace kvt {
namespace {

// With no row picked this gives an empty record, and the handlers below read its Number of 0 as
// "no security". Each command looks the security up again from its id, so no pointer into the
// tables is kept between clicks.
SecurityRecord Selected() {
    return SelectedSecurity == 0 ? SecurityRecord{} : FindSecurity("", 0, SelectedSecurity, "", 0);
}

// Groups 3 and 9 are the ones known by symbol; BrowseRowName shows the symbol for the same two
// groups.
bool IsForeign(const SecurityRecord& s) { return s.Group == 3 || s.Group == 9; }

}  // namespace

void TControlForm::LeftPopUp_Menu1Click() {
    if (SelectedSecurity != 0) OpenChart(SelectedSecurity, 0, 0);
}

void TControlForm::LeftPopUp_Menu2Click() {
    const SecurityRecord s = Selected();
    // The number is tested first, so HasIntradayData is not asked about an empty record.
    if (s.Number == 0 || !HasIntradayData(s)) {
        ShowMessage("לא קיימים נתונים תוך יומיים לנייר זה");
        return;
    }
    const std::optional<std::int32_t> minutes = AskIntradayMinutes();
    // No value back from the dialog ends the command without a chart or a message.
    if (!minutes) return;
    // A chart that throws is written to the log here and does not reach RunHandler, which would
    // show the message to the user.
    try {
        OpenChart(s.Number, *minutes, 0);
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Intraday chart not opened: ") + e.what());
    }
}

void TControlForm::LeftPopUp_Menu3Click() {
    const SecurityRecord s = Selected();
    if (s.Number == 0) return;
    // The grid is rebuilt just when the dialog reports true; a refused or cancelled entry leaves
    // it as it stands.
    if (AddEntryThroughListDialog("הוספה לתיק אישי/מעקב", NewWatchListEntry(s, 0), false)) Load_Left_Grid();
}

void TControlForm::LeftPopUp_Menu4Click() {
    // Rows of the other categories come from no list. The right click leaves PopUpListName empty
    // for them, so the next test would stop them as well.
    if (BrowseCategory != "ALERTS" && BrowseCategory != "PORTFOLIOS") return;
    if (PopUpListName.empty() || !AskYesNo(" האם למחוק את הנייר מהתיק " + PopUpListName)) return;
    // The row's own record: the list may hold its id twice.
    if (const Status s = DeleteWatchListRecordsAt(PopUpListName, {PopUpRecord}); !s)
        WriteUpdateLog("Watch-list record not deleted: " + s.error());
    Load_Left_Grid();
}

void TControlForm::LeftPopUp_Menu5Click() {
    const SecurityRecord s = Selected();
    const int g = s.Group;
    if (s.Number == 0 || !(g == 2 || g == 3 || g == 4 || g == 5 || g == 9)) {
        ShowMessage("לא קיימים נתוני זמן אמת לנייר זה");
        return;
    }
    // The window gets its security before it is opened by the click below. The amount is 0 here,
    // unlike the calculator command, which passes -1.
    if (RealTimeForm) RealTimeForm->Set_Nr(s.Name.str(), s.Symbol.str(), s.Group, s.Number, 0);
    RealTimePopUpClick();
}

void TControlForm::LeftPopUp_Menu6Click() {
    const SecurityRecord s = Selected();
    if (RealTimeForm) {
        // The mode is set before Set_Nr, so the window is already in calculator mode when the
        // security arrives.
        RealTimeForm->RealTimeWindowMode = kRealTimeCalculatorMode;
        // A negative amount keeps what the calculator's amount field holds.
        RealTimeForm->Set_Nr(s.Name.str(), s.Symbol.str(), s.Group, s.Number, -1);
    }
    CalcPopUpClick();
}

void TControlForm::LeftPopUp_Menu7Click() {
    const SecurityRecord s = Selected();
    if (s.Number == 0) return;
    // Foreign securities are addressed by symbol, which is percent-encoded because it may hold
    // characters with a meaning in a query; the others go by their number, plain digits that need
    // no encoding.
    const std::string page = IsForeign(s)
                                 ? "brenvik_links/get_brenvik_wallstreet.shtml?p_id=" + PercentEncodeQueryValue(s.Symbol.str())
                                 : "brenvik_links/company_profile.shtml?p_id=" + IntToStr(s.Number);
    OpenInBrowser(SiteBaseUrl.get() + page);
}

void TControlForm::LeftPopUp_Menu8Click() {
    const SecurityRecord s = Selected();
    if (!IsForeign(s)) {
        ShowMessage("אפשרות זו זמינה לניירות אמריקאיים בלבד");
        return;
    }
    OpenInBrowser(SiteBaseUrl.get() + "brenvik_links/get_yahoo_quote.shtml?p_id=" +
                  PercentEncodeQueryValue(s.Symbol.str()));
}

}  // namespace kvt
