// The real-time window's quote: the request of the security in NrNumEdit (job R of
// the download thread) and the display of its reply.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "database/globals.h"
#include "database/logs.h"
#include "database/real_time_quote.h"
#include "platform/sys/number_format.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "portfolio/real_time_form.h"
#include "portfolio/quote_reply.h"
#include "update/update_state.h"

namespace kvt {

void TRealTimeForm::RequestQuote() {
    RealTimeQuote.with([](RealTimeQuoteRecord& q) {
        q.Valid = 0;
        q.Last = q.High = q.Low = q.Open = 0;
        q.Volume = 0;
        q.QuoteTime = 0;
    });
    if (NrNumEdit->text().isEmpty()) return;
    const SecurityRecord s = FindTypedSecurity(false);
    RealTimeQuote.with([&](RealTimeQuoteRecord& q) { q.Security = s; });
    if (s.Number == 0 || s.Group == 1) return;
    NrNameCombo->setEditText(QString::fromStdString(s.Name.str()));
    // The quote already on its way is this security's: its reply comes.
    if (PendingJob != 0 && PendingJobMode == 'R' && quoteAsked_.Number == s.Number) return;
    // The window names this security now: prices shown of another one go.
    if (shownQuoteNumber_ != s.Number) ClearQuoteFields();
    ButOk->SetDown(true);
    QuoteGroup = s.Group;
    quoteAsked_ = s;
    QuoteRequestUrl = QuoteRequestAddress(SiteBaseUrl.get(), s.Number, s.Group, FieldCode.get());
    DownJob job;
    job.mode = 'R';
    job.quoteRequestUrl = QuoteRequestUrl;
    job.quoteSecurity = s;
    job.dataFolder = DataFolder;
    // A trader who asks for another security expects its quote, not the earlier
    // one's: this request takes the place of the window's request still on its way,
    // and waits for a portfolio row's quote to end.
    job.asker = kRealTimeWindowAsker;
    // The window lives as long as the program; the job's id tells a current reply.
    job.done = [this](const DownJob& j, const DownJobResult& result) {
        if (RealTimeForm != this || result.id != PendingJob) return;
        ShowQuote(j.quoteSecurity, result.reply);
    };
    if (QuoteDownloadBusy.load() == 0) WriteUpdateLog("***** Call for quote");
    PendingJob = DownThrd::Start(std::move(job));
    if (PendingJob == 0) {
        ButOk->SetDown(false);
        return;
    }
    PendingJobMode = 'R';
    WatchDogTimer.start();
}

void TRealTimeForm::ShowQuote() { ShowQuote(quoteAsked_, std::string()); }

void TRealTimeForm::ShowQuote(const SecurityRecord& security, const std::string& line) {
    WatchDogTimer.stop();
    PendingJob = 0;
    const std::uint8_t group = security.Group;
    // A reply whose prices are none fails as an empty one: no label shows it.
    const bool sound = QuoteReplySound(line, group);
    const QuoteView view = sound ? MakeQuoteView(line, group, CurrentDateTime.load()) : QuoteView{};
    if (sound) {
        StoreRealTimeQuote(security, view.Prices, view.Volume, view.QuoteTime);
        QuoteRetryAllowed = 1;
    }
    // The window names another security by now (typed, or handed over by a chart):
    // the quote is kept under its own security and shown under none.
    if (FindTypedSecurity(false).Number != security.Number) {
        ButOk->SetDown(false);
        return;
    }
    if (!sound) {
        if (QuoteRetryAllowed == 1) {
            QuoteRetryAllowed = 0;
            ButOkClick();
            // A repeat that could not start ends the wait here.
            if (PendingJob == 0) {
                DateTimeLabel->setText(QString::fromUtf8(kQuoteDownloadFailed));
                ButOk->SetDown(false);
            }
        } else {
            DateTimeLabel->setText(QString::fromUtf8(kQuoteDownloadFailed));
            ButOk->SetDown(false);
        }
        return;
    }
    PutQuote(view);
    shownQuoteNumber_ = security.Number;
    ButOk->SetDown(false);
}

void TRealTimeForm::ClearQuoteFields() {
    for (QLabel* l : {LastLabel, ChangeLabel, TmuraLabel, VolLabel, BaseLabel, OpenLabel, HighLabel, LowLabel,
                      LastDealVolumeLabel, LastDealTmuraLabel, NumofDealsLabel, BuyTitleLabel, SellTitleLabel})
        l->clear();
    for (QLabel* l : {LastLabel, ChangeLabel, LastDealVolumeLabel, LastDealTmuraLabel}) l->setPalette(QPalette());
    for (StringGrid* g : {BuyList, SellList}) {
        g->BeginUpdate();
        for (int r = 1; r <= 5 && r < g->RowCount(); ++r)
            for (int c = 0; c < 4; ++c) g->SetCells(c, r, std::string());
        g->EndUpdate();
    }
    shownQuoteNumber_ = 0;
}

void TRealTimeForm::PutBookLevel(StringGrid* grid, int row, const QuoteBookLevel& level, bool sell) {
    const int price = sell ? 3 : 0, quantity = sell ? 2 : 1, value = sell ? 1 : 2, change = sell ? 0 : 3;
    grid->SetCells(price, row, level.Price);
    grid->SetCells(quantity, row, level.Quantity);
    grid->SetCells(value, row, level.Value);
    if (level.Change) grid->SetCells(change, row, *level.Change);
}

void TRealTimeForm::SizeBookGrids() {
    for (StringGrid* g : {BuyList, SellList}) {
        QFont f = g->font();
        f.setPointSize(bookFontSize_);
        g->setFont(f);
        g->AutoSizeColumns(10);
    }
}

void TRealTimeForm::PutQuote(const QuoteView& v) {
    auto text = [](QLabel* l, const std::string& t) { l->setText(QString::fromStdString(t)); };
    text(DateTimeLabel, v.DateTime);
    text(BaseLabel, v.Base);
    text(OpenLabel, v.Open);
    text(LastLabel, v.Last);
    text(HighLabel, v.High);
    text(LowLabel, v.Low);
    text(VolLabel, v.Vol);
    text(TmuraLabel, v.Tmura);
    if (v.ChangeSign != 0) {
        text(ChangeLabel, v.Change);
        const TColor colour = v.ChangeSign > 0 ? clGreen : clRed;
        SetPair(LastLabel, colour, clWhite);
        SetPair(ChangeLabel, colour, clWhite);
        SetPair(LastDealVolumeLabel, colour, clBlack);
        SetPair(LastDealTmuraLabel, colour, clBlack);
    }
    for (auto [grid, levels, sell] : {std::tuple{BuyList, &v.Buy, false}, std::tuple{SellList, &v.Sell, true}}) {
        grid->BeginUpdate();
        grid->SetRowCount(v.BookLevels + 1);
        for (int i = 0; i < v.BookLevels; ++i) PutBookLevel(grid, i + 1, (*levels)[i], sell);
        grid->EndUpdate();
    }
    text(LastDealVolumeLabel, v.LastDealVolume);
    text(LastDealTmuraLabel, v.LastDealTmura);
    bookFontSize_ = v.BookFontSize;
    SizeBookGrids();
    text(NumofDealsLabel, v.NumofDeals);
    text(BuyTitleLabel, v.BuyTitle);
    text(SellTitleLabel, v.SellTitle);
}

}  // namespace kvt
