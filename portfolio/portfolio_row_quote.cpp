// The portfolio rows and the real-time window: a row's quote fetched into the row
// (job P of the download thread, one repeat), and the row popup's real-time and
// calculator items.
#include <QPointer>

#include "database/globals.h"
#include "database/real_time_quote.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "portfolio/down_thrd.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/real_time_form.h"
#include "portfolio/quote_reply.h"
#include "update/update_state.h"

namespace kvt {
namespace {

std::uint64_t StartRowQuote(TPortfolioForm* form, std::int32_t recordId, const SecurityRecord& security,
                            const std::string& url) {
    DownJob job;
    job.mode = 'P';
    job.quoteRequestUrl = url;
    job.quoteSecurity = security;
    job.dataFolder = DataFolder;
    // Each row's quote waits for its turn behind another quote; the same row asked
    // again takes the place of its earlier request.
    job.asker = "portfolio row " + IntToStr(recordId);
    // The job carries the row's record id and its security: a list sorted meanwhile
    // still gets the quote on the same security; a closed window gets nothing.
    job.done = [guard = QPointer<TPortfolioForm>(form), recordId](const DownJob& j, const DownJobResult& r) {
        if (guard) guard->ShowRowQuote(recordId, j.quoteSecurity, j.quoteRequestUrl, r.reply);
    };
    return DownThrd::Start(std::move(job));
}

// The row of the record, while it still holds the security asked for (another list
// shown since may hold the same record id); 0 when none.
int RowOfRecord(const StringGrid* grid, std::int32_t id, std::int32_t number) {
    for (int r = 1; r < grid->RowCount(); ++r)
        if (KeyId(grid->Cells(kPcKey, r)) == id && StrToIntDef(grid->Cells(kPcNumber, r), 0) == number) return r;
    return 0;
}

std::string RowPriceText(double price) {
    if (price >= 10000) return FormatNumber("%.0f", price);
    if (price < 10) return FormatNumber("%.4f", price);
    return FormatNumber("%.2f", price);
}

}  // namespace

void TPortfolioForm::RequestRowQuote(int row) {
    if (row < 1 || row >= PList->RowCount()) return;
    const std::int32_t number = StrToIntDef(PList->Cells(kPcNumber, row), 0);
    const std::int32_t id = KeyId(PList->Cells(kPcKey, row));
    if (number == 0) return;
    RealTimeQuote.with([](RealTimeQuoteRecord& q) {
        q.Last = q.High = q.Low = q.Open = 0;
        q.Volume = 0;
        q.QuoteTime = 0;
    });
    const SecurityRecord s = FindSecurity("", 0, number, "", 0);
    if (s.Group == 1) return;
    const std::string url = QuoteRequestAddress(SiteBaseUrl.get(), number, s.Group, FieldCode.get());
    RealTimeQuote.with([&](RealTimeQuoteRecord& q) {
        q.Security = s;
        q.Valid = 0;
    });
    if (StartRowQuote(this, id, s, url) != 0) PList->SetCells(kPcQuote, row, "טוען");
}

void TPortfolioForm::ShowRowQuote(std::int32_t recordId, const SecurityRecord& security,
                                  const std::string& requestUrl, const std::string& line) {
    const std::uint8_t group = security.Group;
    // A reply whose prices are none counts as an empty one: the row keeps the price,
    // change and value of its last quote, which "zero the profit" and the alerts in %
    // then take.
    const bool empty = !QuoteReplySound(line, group);
    if (empty && RowQuoteRetry) {
        RowQuoteRetry = 0;
        if (StartRowQuote(this, recordId, security, requestUrl) != 0) return;
    }
    const int row = RowOfRecord(PList, recordId, security.Number);
    RowQuoteRetry = 1;
    double last = 0, previous = 0;
    if (!empty) {
        auto field = [&](int n) { return QuoteField(line, n); };
        const ReplyPrices prices = QuoteReplyPrices(line, group);
        last = prices.Last;
        previous = prices.Base;
        StoreRealTimeQuote(security, prices,
                           static_cast<std::int32_t>(SafeRound(static_cast<double>(QuoteInt(field(9))) / 1000)),
                           QuoteTimeOf(field(1), CurrentDateTime.load()));
        if (row > 0 && last != 0 && previous != 0) {
            PList->SetCells(kPcPrice, row, RowPriceText(last));
            PList->SetCells(kPcChange, row, FormatNumber("%.2f", (last - previous) / previous * 100));
            PList->SetCells(kPcQuote, row, field(1));
            RecalcRow(row);
            return;
        }
    }
    if (row <= 0) return;
    PList->SetCells(kPcQuote, row, "ציטוט");
    // No quote after the repeat: the cell offers it again, and the window says why.
    if (empty) MsgLabel->setText(QString::fromUtf8(kQuoteDownloadFailed));
}

void TPortfolioForm::popup_RealTimeClick() {
    const SecurityRecord s = FindSecurity("", 0, SelectedRow.Number, "", 0);
    const int g = s.Group;
    if (s.Number == 0 || !(g == 2 || g == 3 || g == 4 || g == 5 || g == 9)) {
        ShowMessage("לא קיימים נתוני זמן אמת לנייר זה");
        return;
    }
    if (!RealTimeForm) return;
    RealTimeForm->Set_Nr(s.Name.str(), s.Symbol.str(), s.Group, s.Number, 0);
    RealTimeForm->OpenInMode(0);
}

void TPortfolioForm::popup_CalcClick() {
    const SecurityRecord s = FindSecurity("", 0, SelectedRow.Number, "", 0);
    if (!RealTimeForm) return;
    RealTimeForm->RealTimeWindowMode = kRealTimeCalculatorMode;
    const std::int32_t amount =
        SelectedRow.Row > 0 && SelectedRow.Row < PList->RowCount()
            ? static_cast<std::int32_t>(SafeRound(CellNumber(PList->Cells(kPcAmount, SelectedRow.Row))))
            : 0;
    const int g = s.Group;
    const bool known = s.Number != 0 && (g == 2 || g == 3 || g == 4 || g == 5 || g == 9);
    const std::string symbol = s.Symbol.str();
    RealTimeForm->Set_Nr(known ? s.Name.str() : symbol, symbol, s.Group, s.Number, amount);
    RealTimeForm->OpenInMode(kRealTimeCalculatorMode);
}

}  // namespace kvt
