// What a chart window hands to the rest of the program: its security added to a
// watch list, to the alerts list or to a portfolio; pages about it on the site;
// and the windows that open for it (the technical report, Point & Figure, the
// fund's holdings, the related index, the dual-listed share).
#include <QAction>
#include <QLabel>

#include "chart/chart_commands.h"
#include "chart/chart_links.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/list_dialogs.h"
#include "database/globals.h"
#include "database/platform_ini.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "database/watch_list.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "workspace/drawing_tool_state.h"
#include "workspace/main_window_state.h"

namespace kvt {

namespace {

constexpr const char* kUpperCaption = "הגדרת גבול עליון";
constexpr const char* kUpperPrompt = "אם ברצונך הזן רמת התראה לשבירה מעלה";
constexpr const char* kLowerCaption = "הגדרת גבול תחתון";
constexpr const char* kLowerPrompt = "אם ברצונך הזן רמת התראה לשבירה מטה";

// The answer of an input box; "0" when it is cancelled.
std::string AskOrZero(const char* caption, const char* prompt, const std::string& proposal) {
    std::string answer = proposal;
    return InputQuery(caption, prompt, answer) ? answer : std::string("0");
}

// A figure answered in a box: empty counts 0; any other text is read as every typed
// figure is, and one that names no number stops the command with its message.
double Answered(const std::string& text) { return text.empty() ? 0 : TypedNumber(text); }

// The entry of an add command: the shared entry with the fields every add sets.
PortfolioRecord FillEntry(const SecurityRecord& s, std::uint8_t status, double upper, double lower) {
    PortfolioRecord e = WatchListEntry;
    e.Remark.set("");
    e.Remark2.set("");
    e.Top_Limit = upper;
    e.Bot_Limit = lower;
    e.TheNrNum = s.Number;
    e.TheStatus = status;
    e.Enter_Date.set(FormatDateTime("dd/MM/yyyy", CurrentDateTime.load()).substr(0, 10));
    e.TheMainSug = s.Group;
    e.TheSubSug = s.Subtype;
    e.QopSug = s.Class;
    return e;
}

}  // namespace

// ---- lists ----

void TGraphForm::AddToListThroughDialog(const PortfolioRecord& Entry) {
    if (AddEntryThroughListDialog(Entry.TheStatus == 1 ? "הוספה לתיק השקעות" : "הוספה לרשימת מעקב", Entry, true) &&
        ChartHooks.RefreshBrowseList)
        ChartHooks.RefreshBrowseList();
    if (ChartHooks.RefillGroupList) ChartHooks.RefillGroupList();
}

void TGraphForm::Pu_AddToWListClick() {
    // The security asked from, whatever this window builds while the questions wait.
    const SecurityRecord asked = Security;
    std::string upper = "0", lower = "0";
    if (MessageDlg("? האם ברצונך להקליד רמות התראה לשבירה מעלה/מטה", MsgDlgType::Confirmation,
                   {MsgButton::Yes, MsgButton::No}) == MsgButton::Yes) {
        const std::string shown = PriceLabel->text().toStdString();
        upper = AskOrZero(kUpperCaption, kUpperPrompt, shown);
        lower = AskOrZero(kLowerCaption, kLowerPrompt, shown);
    }
    AddToListThroughDialog(FillEntry(asked, 0, Answered(upper), Answered(lower)));
}

void TGraphForm::Pu_AddToAlertsClick() {
    const SecurityRecord asked = Security;
    std::string upper = "0", lower = "0";
    // Both levels or nothing.
    if (!InputQuery(kUpperCaption, kUpperPrompt, upper) || !InputQuery(kLowerCaption, kLowerPrompt, lower)) return;
    WatchListEntry = FillEntry(asked, 0, Answered(upper), Answered(lower));
    AddToWatchList(kAlertsListName, WatchListAddMode::Append, WatchListEntry, 1, true);
    if (ChartHooks.RefillGroupList) ChartHooks.RefillGroupList();
}

void TGraphForm::AddToPortfolio(double DefaultPrice, bool AskFirst) {
    const SecurityRecord asked = Security;
    std::string quantity = "0", price = FloatToStr(DefaultPrice);
    if (!AskFirst || MessageDlg("? האם ברצונך להזין נתוני קנייה לפוזיציה", MsgDlgType::Confirmation,
                                {MsgButton::Yes, MsgButton::No}) == MsgButton::Yes) {
        quantity = AskOrZero("כמות ביחידות", "הזנת כמות היחידות שנרכשו בקנייה", quantity);
        price = AskOrZero("מחיר כניסה", "הזנת מחיר הכניסה/רכישה", price);
    }
    // A quantity that names no whole number, or a price that names no number, stops
    // the command with its message.
    const std::int32_t amount = TypedInteger(quantity);
    const double enterPrice = Answered(price);
    PortfolioRecord e = FillEntry(asked, 1, 0, 0);
    e.Amount = amount;
    e.Enter_Price = enterPrice;
    AddToListThroughDialog(e);
}

void TGraphForm::Pu_AddToPortClick() { AddToPortfolio(Graph ? Graph->LastClose() : 0, true); }

void TGraphForm::PUL_EnterPortfolioClick() {
    ChartToolRecord line{};
    if (!ReadToolAt(Hit.Index, Security, PeriodLetterOfChart(), static_cast<char>(ConfigLetter), line)) return;
    AddToPortfolio(line.Price1, false);
}

// ---- neighbouring windows ----

void TGraphForm::Pu_ReportClick() {
    ChartCommandCode = kCmdStockReport;
    Update_Technical_Toold();
}

void TGraphForm::PU_PfClick() {
    if (ChartHooks.OpenPointAndFigure) ChartHooks.OpenPointAndFigure(this, Security);
}

void TGraphForm::EtfLabelDblClick() {
    const SecurityRecord index = FindSecurity(EtfLabel->text().toStdString(), 0, 0, "", 1);
    if (index.Number != 0 && ChartHooks.OpenChart) ChartHooks.OpenChart(index.Number, 0, 0);
}

void TGraphForm::Arbi_LabelDblClick() {
    if (ArbitragePartner > 0 && ChartHooks.OpenChart) ChartHooks.OpenChart(ArbitragePartner, 0, 0);
}

void TGraphForm::Pu_FundHoldingsClick() {
    if (ChartHooks.ShowFundHoldings) ChartHooks.ShowFundHoldings(Security.Number);
}

void TGraphForm::popUpButClick() {
    InfoPopupOn = InfoPopupOn ? 0 : 1;
    InfoPopupShown = InfoPopupOn;
    popUpBut->SetDown(InfoPopupOn != 0);
}

void TGraphForm::FormMouseMove() {
    if (ToolFinished) Cancel_Everything(1);
}

// ---- pages on the site ----

void TGraphForm::WebLinkClick(const std::string& Item) {
    const std::string url = ChartLinkUrl(Item, Security, PlatformIni.SecureSiteUrl);
    if (!url.empty() && ChartHooks.OpenInBrowser) ChartHooks.OpenInBrowser(url);
}

}  // namespace kvt
