/*
 * Runs a window that follows one security at a time through its quote, its news and a calculator.
 * RealTimeWindowMode steers most paths: it picks the page, decides which request ButOkClick starts
 * and changes how typed input is read. A name picked in a combo becomes a number in NrNumEdit, and
 * a request starts from there; WatchDogTimer ends the wait when no reply comes. The controls have
 * to exist before FormCreate fills them. Closing only hides the window, so showing it again passes
 * through FormShow and asks anew.
 */
#include "platform/ui/qt_text.h"
#include "portfolio/real_time_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "database/logs.h"
#include "database/real_time_quote.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/ui/combo_refill.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "portfolio/quote_reply.h"

namespace kvt {

namespace {

constexpr TColor kLightPink = 14608126;   // RGB (254, 231, 222)

}  // namespace

// A tool window of the main window: its window manager keeps it above the main
// window and takes it along when the program is minimised, and lets any other
// window, of another program or one of ours opened after it, come in front of it.
TRealTimeForm::TRealTimeForm(QWidget* parent) : ReadingOrderForm(parent, Qt::Tool) {
    setObjectName("RealTimeForm");
    setWindowTitle(QStringLiteral("נתונים בזמן אמת"));
    setLayoutDirection(Qt::RightToLeft);
    // The control pointers are null until this call. FormCreate writes titles into the grids and
    // FormResize reads the book panel's width, so both have to come later.
    BuildControls();
    resize(560, 420);
    FormCreate();
}

TRealTimeForm::~TRealTimeForm() {
    // Hidden while still whole: hiding moves the focus out of the name combos, whose
    // handlers must not reach a window the base destructor has half taken apart.
    hide();
    WatchDogTimer.stop();
    // Cleared only when it points to this window, so destroying another instance leaves the global
    // alone.
    if (RealTimeForm == this) RealTimeForm = nullptr;
}

void TRealTimeForm::FormCreate() {
    BuyList->BeginUpdate();
    SellList->BeginUpdate();
    static const char* const kBookTitles[] = {"לימיט", "כמות", "שווי", "שינוי"};
    for (int c = 0; c < 4; ++c) {
        BuyList->SetCells(c, 0, kBookTitles[c]);
        // The sell grid mirrors the buy grid: title c goes to column 3 - c, which puts the limit
        // in column 3 and the change in column 0. SellListGetCellColor counts on this order.
        SellList->SetCells(3 - c, 0, kBookTitles[c]);
    }
    BuyList->EndUpdate();
    SellList->EndUpdate();
    NewsStringGrid->SetCells(0, 0, "כותרת");
    NewsStringGrid->SetCells(1, 0, "תאריך");
    NewsStringGrid->SetColWidths(0, 355);
    NewsStringGrid->SetColWidths(1, 85);
    NewsStringGrid->SetColWidths(2, 0);
    NewsStringGrid->SetColWidths(3, 0);
    FillNameList();
    NrNameCombo->setCurrentIndex(-1);
    QuoteDownloadBusy = 0;
    RealTimeQuote.with([](RealTimeQuoteRecord& q) { q.Valid = 1; });
    RealTimeWindowMode = kRealTimeQuoteMode;
    NewsShownFor.clear();
    QuoteRetryAllowed = 1;
}

void TRealTimeForm::FillNameList() {
    QStringList names;
    // Without a table snapshot the list stays empty, and the combo is still refilled from it.
    if (auto tables = MasterTablesSnapshot()) {
        // Records count from 1, so SecurityCount itself is the last index.
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const SecurityRecord& s = tables->Securities[i];
            if (s.Group == 2 || s.Group == 4 || s.Group == 5 || (s.Group == 6 && s.Class == 18))
                names << Q(s.Name.str());
        }
    }
    RefillComboKeepingShown(NrNameCombo, names);
}

void TRealTimeForm::ShowPageOfMode() {
    QWidget* page = RealTimeWindowMode == kRealTimeQuoteMode ? TabSheet1
                    : RealTimeWindowMode == kRealTimeCalculatorMode ? TabSheet3
                                                                    : TabSheet2;
    // setCurrentWidget emits currentChanged before it returns, and that handler overwrites the
    // mode with the page's own. Daily news (3) shares its page with security news and would come
    // back as 2, hence the saved copy.
    const std::uint8_t mode = RealTimeWindowMode;
    PageControl1->setCurrentWidget(page);
    // Selecting the news page for the daily news keeps the daily mode.
    RealTimeWindowMode = mode;
}

void TRealTimeForm::OpenInMode(std::uint8_t mode) {
    RealTimeWindowOn = 1;
    if (mode != 0) RealTimeWindowMode = mode;
    ShowPageOfMode();
    // A visible window gets no new show event, so FormShow is called directly; a hidden one
    // reaches it through show() and showEvent. Either way one request goes out.
    if (isVisible()) {
        FormShow();
    } else {
        if (RealTimeHooks.PlaceWindow) RealTimeHooks.PlaceWindow();
        show();
    }
    raise();
    activateWindow();
}

void TRealTimeForm::FormShow() {
    if (RealTimeWindowMode == kRealTimeQuoteMode) PageControl1->setCurrentWidget(TabSheet1);
    if (RealTimeWindowMode == kRealTimeNewsMode || RealTimeWindowMode == kRealTimeDailyNewsMode) ShowPageOfMode();
    ButOkClick();
}

void TRealTimeForm::FormClose() {
    RealTimeWindowOn = 0;
    if (RealTimeHooks.FormClosed) RealTimeHooks.FormClosed();
}

void TRealTimeForm::closeEvent(QCloseEvent* event) {
    RunHandler([this] { FormClose(); });
    hide();
    // Refusing the event stops Qt's own close handling; the hide() above does the work and the
    // object stays ready for the next OpenInMode.
    event->ignore();
}

void TRealTimeForm::showEvent(QShowEvent* event) {
    ReadingOrderForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and must not start another request.
    if (event->spontaneous()) return;
    RunHandler([this] { FormShow(); });
}

void TRealTimeForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RunHandler([this] { FormResize(); });
}

void TRealTimeForm::FormResize() {
    if (RealTimeWindowMode == kRealTimeNewsMode)
        NewsStringGrid->SetColWidths(0, static_cast<int>(SafeRound(0.7 * width())));
    // Each book grid takes half of its panel (the panel's layout keeps them so).
    const int half = static_cast<int>(SafeRound(BookPanel->width() / 2.0)) - 2;
    // A panel 400 wide gives each grid a minimum of 198; one 600 wide gives 298, capped at 260. A
    // panel of 4 pixels or less leaves the old minimum in place.
    if (half > 0) {
        BuyList->setMinimumWidth(std::min(half, 260));
        SellList->setMinimumWidth(std::min(half, 260));
    }
}

void TRealTimeForm::TabSheet1Show() { RealTimeWindowMode = kRealTimeQuoteMode; }
void TRealTimeForm::TabSheet2Show() { RealTimeWindowMode = kRealTimeNewsMode; }
void TRealTimeForm::TabSheet3Show() { RealTimeWindowMode = kRealTimeCalculatorMode; }

// ---- The security ----

void TRealTimeForm::ClearShownQuote() {
    ClearQuoteFields();
    for (int c = 0; c < 3; ++c) NewsStringGrid->SetCells(c, 1, std::string());
    NewsStringGrid->SetRowCount(2);
}

void TRealTimeForm::Set_Nr(const std::string& Name, const std::string& Symbol, std::uint8_t Group,
                           std::int32_t Number, std::int32_t Amount) {
    if (RealTimeWindowMode == kRealTimeDailyNewsMode) return;
    // Set before the comparison below, so a new quantity for the security already shown still
    // arrives. A negative Amount leaves the field as it is.
    if (RealTimeWindowMode == kRealTimeCalculatorMode && Amount >= 0) Amount_Edit->setText(Q(IntToStr(Amount)));
    const std::string shown = NrNumEdit->text().toStdString();
    bool changed = false;
    // Full-book groups are compared by number, foreign ones by symbol. A security of neither kind
    // leaves changed false, and the window keeps what it shows.
    if (IsFullBookGroup(Group)) changed = shown != IntToStr(Number);
    else if (IsForeignQuoteGroup(Group)) changed = shown != Symbol;
    if (!changed) return;
    NrNameCombo->setEditText(Q(Name));
    NrNumEdit->setText(Q(IsForeignQuoteGroup(Group) ? Symbol : IntToStr(Number)));
    ClearShownQuote();
}

SecurityRecord TRealTimeForm::FindTypedSecurity(bool nameToo) const {
    const std::string text = NrNumEdit->text().toStdString();
    std::int32_t number = 0;
    // Text that converts to an integer is looked up by number alone, so a name or symbol made of
    // digits is not tried as text.
    if (TryStrToInt(text, number)) return FindSecurity("", 0, number, "", 0);
    return nameToo ? FindSecurity(text, 0, 0, text, 0) : FindSecurity("", 1, 0, text, 0);
}

void TRealTimeForm::NrNameComboChange() {
    const SecurityRecord s = FindSecurity(NrNameCombo->currentText().toStdString(), 0, 0, "", 0);
    if (s.Number != 0) NrNumEdit->setText(Q(IntToStr(s.Number)));
}

void TRealTimeForm::RtNameComboChange() {
    const SecurityRecord s = FindSecurity(RtNameCombo->currentText().toStdString(), 0, 0, "", 0);
    if (s.Number != 0) NrNumEdit->setText(Q(IntToStr(s.Number)));
    // Unlike the name box, a pick here asks at once, for whatever the number box holds by now.
    if (!NrNumEdit->text().isEmpty()) ButOkClick();
}

void TRealTimeForm::NrNameComboKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    // The number box still holds the former security: a name that finds none asks
    // for nothing rather than for that one. The box names again the security whose
    // prices the quote page shows, else the number box's (whose reply may still
    // come), so that no figures stand under a name that is not theirs.
    if (FindSecurity(NrNameCombo->currentText().toStdString(), 0, 0, "", 0).Number == 0) {
        const SecurityRecord named = SecurityShownOr(FindTypedSecurity(false));
        if (named.Number != 0) NrNameCombo->setEditText(Q(named.Name.str()));
        return;
    }
    // The number box has to hold the new security before the request starts.
    NrNameComboChange();
    ButOkClick();
}

SecurityRecord TRealTimeForm::SecurityShownOr(const SecurityRecord& otherBox) const {
    // The shown number counts only on the quote page; in the other modes the caller's alternative,
    // worked out from the other box, is returned.
    const bool quoteShown = RealTimeWindowMode == kRealTimeQuoteMode && shownQuoteNumber_ != 0;
    return quoteShown ? FindSecurity("", 0, shownQuoteNumber_, "", 0) : otherBox;
}

void TRealTimeForm::RtNameComboKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (FindSecurity(RtNameCombo->currentText().toStdString(), 0, 0, "", 0).Number == 0) return;
    RtNameComboChange();
}

bool TRealTimeForm::NrNumEditKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // As in the name box: a number (or symbol) that names no security asks for
    // nothing, and the box gives back the number of the security whose prices the
    // quote page shows, else the name box's.
    const bool calculator = RealTimeWindowMode == kRealTimeCalculatorMode;
    // An empty box skips this check and goes straight to the request. In calculator mode the text
    // may also be a security's name.
    if (!NrNumEdit->text().isEmpty() && FindTypedSecurity(calculator).Number == 0) {
        const SecurityRecord named =
            SecurityShownOr(FindSecurity(NrNameCombo->currentText().toStdString(), 0, 0, "", 0));
        if (named.Number != 0)
            NrNumEdit->setText(Q(IsForeignQuoteGroup(named.Group) ? named.Symbol.str() : IntToStr(named.Number)));
        return true;
    }
    ButOkClick();
    return true;
}

void TRealTimeForm::NrNumEditDblClick() { NrNumEdit->clear(); }

bool TRealTimeForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        bool taken = false;
        if (watched == NrNumEdit) RunHandler([&] { taken = NrNumEditKeyDown(key); });
        // Enter is swallowed here, so the line edit does not see it; other keys return false and
        // are typed as usual.
        if (taken) return true;
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == NrNumEdit) {
        RunHandler([this] { NrNumEditDblClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TRealTimeForm::GraphDailyButClick() {
    if (NrNumEdit->text().isEmpty()) return;
    const SecurityRecord s = FindTypedSecurity(true);
    if (s.Number != 0 && RealTimeHooks.OpenChart) RealTimeHooks.OpenChart(s.Number, 0, 0);
}

void TRealTimeForm::GraphIndayButClick() {
    if (NrNumEdit->text().isEmpty()) return;
    std::string answer = "5";
    if (!InputQuery("גרף תוך יומי", "הזן/י מספר דקות לעמודה", answer)) return;
    // Only a cancelled dialog ends the command: an answer that is no number, such as "abc", falls
    // back to 5 minutes.
    const std::int32_t minutes = StrToIntDef(answer, 5);
    const SecurityRecord s = FindTypedSecurity(true);
    if (s.Number != 0 && RealTimeHooks.OpenChart) RealTimeHooks.OpenChart(s.Number, minutes, 0);
}

void TRealTimeForm::AddRealTimeName(const std::string& name) {
    if (name.empty() || RtNameCombo->findText(Q(name)) >= 0) return;
    RtNameCombo->addItem(Q(name));
}

void TRealTimeForm::RemoveRealTimeName(const std::string& name) {
    const int index = RtNameCombo->findText(Q(name));
    if (index >= 0) RtNameCombo->removeItem(index);
}

// ---- Requests ----

void TRealTimeForm::ButOkClick() {
    WriteUpdateLog("***** Real time Quote Start");
    switch (RealTimeWindowMode) {
        case kRealTimeQuoteMode: RequestQuote(); break;
        case kRealTimeNewsMode:
        case kRealTimeDailyNewsMode: RequestNews(); break;
        case kRealTimeCalculatorMode: PriceForCalculator(); break;
        default: break;
    }
}

void TRealTimeForm::WatchDogTimerTimer() {
    // The timer repeats, so without this stop it would fire again every 10 seconds.
    WatchDogTimer.stop();
    // The job's own completion runs now, once; its late end is dropped.
    if (PendingJob != 0 && DownThrd::Expire(PendingJob)) return;
    // Reached when there was no pending job to expire; the kind of the last download then picks
    // the display to run.
    if (DownloadMode == 'R') ShowQuote();
    else if (DownloadMode == 'N') ShowSecurityNews();
}

// ---- Book colours ----

namespace {

void ChangeColors(const std::string& cell, CellColors& colors) {
    const double v = ParseNumber(cell);
    // The bounds at 1 and -1 belong to the pale shades: 1 is pale green, 1.2 lime, -1 light pink,
    // -1.5 red with white text. Zero matches no branch and keeps the grid's colours.
    if (v > 0 && v <= 1) colors = {clPaleGreen, clBlack};
    else if (v > 1) colors = {clLime, clBlack};
    else if (v >= -1 && v < 0) colors = {kLightPink, clBlack};
    else if (v < -1) colors = {clRed, clWhite};
}

}  // namespace

void TRealTimeForm::BuyListGetCellColor(int ACol, int ARow, CellColors& colors) {
    if (ARow < 1) return;
    // A limit below the base price is red, one equal to it or above is green: with base 100, 99.5
    // is red and 100 green.
    if (ACol == 0) colors.Text = ParseNumber(BaseLabel->text().toStdString()) > ParseNumber(BuyList->Cells(0, ARow))
                                     ? clRed
                                     : clGreen;
    if (ACol == 3) ChangeColors(BuyList->Cells(3, ARow), colors);
}

void TRealTimeForm::SellListGetCellColor(int ACol, int ARow, CellColors& colors) {
    if (ARow < 1) return;
    if (ACol == 3) colors.Text = ParseNumber(BaseLabel->text().toStdString()) > ParseNumber(SellList->Cells(3, ARow))
                                     ? clRed
                                     : clGreen;
    if (ACol == 0) ChangeColors(SellList->Cells(0, ARow), colors);
}

void TRealTimeForm::SetPair(QLabel* label, TColor background, TColor text) {
    QPalette p = label->palette();
    // The background shows only because ValueLabel switched on autoFillBackground for these
    // labels.
    p.setColor(QPalette::Window, ToQColor(background));
    p.setColor(QPalette::WindowText, ToQColor(text));
    label->setPalette(p);
}

}  // namespace kvt
