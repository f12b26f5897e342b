// The real-time window's quote: the request of the security in NrNumEdit (job R of
// the download thread) and the display of its reply.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "database/globals.h"
#include "database/logs.h"
#include "database/real_time_quote.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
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
    ButOk->SetDown(true);
    QuoteGroup = s.Group;
    QuoteRequestUrl = QuoteRequestAddress(SiteBaseUrl.get(), s.Number, s.Group, FieldCode.get());
    RemoveFile(DataFolder + kQuoteReplyFile);
    DownJob job;
    job.mode = 'R';
    job.quoteRequestUrl = QuoteRequestUrl;
    job.dataFolder = DataFolder;
    // The window lives as long as the program; the job's id tells a current reply.
    job.done = [this](const DownJob&, const DownJobResult& result) {
        if (RealTimeForm != this || result.id != PendingJob) return;
        PendingJob = 0;
        ShowQuote();
    };
    if (QuoteDownloadBusy.load() == 0) WriteUpdateLog("***** Call for quote");
    const std::uint64_t id = DownThrd::Start(std::move(job));
    if (id != 0) {
        PendingJob = id;
        PendingJobMode = 'R';
        WatchDogTimer.start();
    }
}

void TRealTimeForm::ShowQuote() {
    WatchDogTimer.stop();
    PendingJob = 0;
    const std::string line = ReadQuoteReply(DataFolder);
    const std::uint8_t group = RealTimeQuote.get().Security.Group;
    // A reply whose prices are none fails as an empty one: no label shows it.
    if (!QuoteReplySound(line, group)) {
        if (QuoteRetryAllowed == 1) {
            QuoteRetryAllowed = 0;
            ButOkClick();
            // A repeat that could not start (another quote job runs) ends the wait here.
            if (PendingJob == 0) {
                DateTimeLabel->setText(QString::fromUtf8("!תקלה בהורדה, נסה שנית"));
                ButOk->SetDown(false);
            }
        } else {
            DateTimeLabel->setText(QString::fromUtf8("!תקלה בהורדה, נסה שנית"));
            ButOk->SetDown(false);
        }
        return;
    }
    const QuoteView view = MakeQuoteView(line, group, CurrentDateTime.load());
    StoreRealTimeQuote(view.Prices, view.Volume, view.QuoteTime);
    PutQuote(view);
    QuoteRetryAllowed = 1;
    ButOk->SetDown(false);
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
