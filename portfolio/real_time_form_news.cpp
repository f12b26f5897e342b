// The real-time window's news: a security's items (job N of the download thread),
// today's market news from the daily file, and the news grid's clicks.
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "database/dates.h"
#include "database/globals.h"
#include "platform/sys/markup_text.h"
#include "platform/sys/number_format.h"
#include "platform/ui/transparent_button.h"
#include "database/platform_ini.h"
#include "portfolio/down_thrd.h"
#include "portfolio/news.h"
#include "portfolio/quote_reply.h"
#include "portfolio/real_time_form.h"
#include "update/update_state.h"

namespace kvt {

namespace {

void FillNewsGrid(StringGrid* grid, const std::vector<NewsRow>& rows) {
    std::vector<std::vector<std::string>> body;
    body.reserve(rows.size());
    for (const NewsRow& r : rows) body.emplace_back(r.begin(), r.end());
    grid->BeginUpdate();
    grid->SetRowCount(static_cast<int>(rows.size()) + 1);
    grid->SetBodyRows(std::move(body));
    grid->EndUpdate();
    // A headline with line breaks gets a row a line high for each of its lines.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string headline = MarkupPlainText(ParseInlineMarkup(rows[i][0]));
        const int lines = 1 + static_cast<int>(std::count(headline.begin(), headline.end(), '\n'));
        if (lines > 1) grid->setRowHeight(static_cast<int>(i), lines * grid->DefaultRowHeight());
    }
}

}  // namespace

void TRealTimeForm::PrepareNewsGrid() {
    StringGrid* g = NewsStringGrid;
    g->BeginUpdate();
    g->SetCells(0, 1, std::string());
    g->SetCells(1, 1, std::string());
    g->SetRowCount(2);
    g->SetColCount(4);
    g->SetCells(3, 0, "URL");
    g->SetCells(2, 0, "קוד");
    g->SetCells(0, 0, "כותרת");
    g->SetCells(1, 0, "תאריך");
    g->EndUpdate();
    const int widths[] = {355, 85, 0, 0};
    for (int c = 0; c < 4; ++c) g->SetColWidths(c, widths[c]);
}

void TRealTimeForm::RequestNews() {
    PrepareNewsGrid();
    if (NrNumEdit->text().isEmpty()) return;
    // News asks for no quote: the last quote stays under the security it came for.
    const SecurityRecord s = FindTypedSecurity(false);
    if (s.Number == 0 || s.Group == 1) return;
    NrNameCombo->setEditText(QString::fromStdString(s.Name.str()));
    // The news already on its way are this security's: they come.
    if (PendingJob != 0 && PendingJobMode == 'N' && newsShownText_ == NrNumEdit->text().toStdString()) return;
    ButOk->SetDown(true);
    NewsFileName = NewsFileNameOf(s);
    NewsRequestUrl = NewsRequestAddress(PlatformIni.NewsUrl, s, SiteUserName.get(), FieldCode.get());
    DownJob job;
    job.mode = 'N';
    job.newsRequestUrl = NewsRequestUrl;
    job.newsFileName = NewsFileName;
    job.dataFolder = DataFolder;
    job.asker = kRealTimeWindowAsker;
    // The display reads the file this job stores, whatever is typed meanwhile.
    job.done = [this, shownFor = NrNumEdit->text().toStdString()](const DownJob& j, const DownJobResult& result) {
        if (RealTimeForm != this || result.id != PendingJob) return;
        PendingJob = 0;
        NewsFileName = j.newsFileName;
        newsShownText_ = shownFor;
        // A reply that failed, or that the watchdog stopped waiting for, is said;
        // the list shows the news stored before, if any.
        ShowSecurityNews(result.failed || result.expired);
    };
    const std::uint64_t id = DownThrd::Start(std::move(job));
    PendingJob = id;
    if (id != 0) {
        PendingJobMode = 'N';
        newsShownText_ = NrNumEdit->text().toStdString();
        WatchDogTimer.start();
    }
}

void TRealTimeForm::ShowSecurityNews(bool downloadFailed) {
    WatchDogTimer.stop();
    if (downloadFailed) DateTimeLabel->setText(QString::fromUtf8(kQuoteDownloadFailed));
    PendingJob = 0;
    PageControl1->setCurrentWidget(TabSheet2);
    SelectedNewsDate = 0;
    if (!NewsFileName.empty()) {
        if (auto rows = ReadSecurityNewsRows(DataFolder + kNewsFolder + NewsFileName)) {
            FillNewsGrid(NewsStringGrid, *rows);
            if (rows->empty()) NewsStringGrid->SetRowCount(2);
            const int widths[] = {355, 85, 0, 0};
            for (int c = 0; c < 4; ++c) NewsStringGrid->SetColWidths(c, widths[c]);
            NewsShownFor = newsShownText_;
        }
    }
    ButOk->SetDown(false);
}

void TRealTimeForm::AllNewsButClick() {
    PageControl1->setCurrentWidget(TabSheet2);
    RealTimeWindowMode = kRealTimeDailyNewsMode;
    StringGrid* g = NewsStringGrid;
    g->SetColCount(4);
    g->SetCells(0, 0, "ידיעה");
    g->SetCells(1, 0, "זמן");
    g->SetCells(2, 0, "חברה");
    g->SetCells(3, 0, "קוד");
    FillNewsGrid(g, ReadDailyNewsRows(DataFolder + kDailyNewsFile));
    g->SetColWidths(3, 0);
}

void TRealTimeForm::NewsStringGridClickCell(int, int ARow) {
    if (RealTimeWindowMode != kRealTimeNewsMode || ARow < 1 || ARow >= NewsStringGrid->RowCount()) return;
    const std::string& cell = NewsStringGrid->Cells(1, ARow);
    if (cell.empty()) return;
    try {
        SelectedNewsDate = static_cast<std::int32_t>(std::floor(StrToDate(cell)));
    } catch (const ConvertError&) {
        // A cell that is no date selects nothing; the selection stays.
    }
}

void TRealTimeForm::NewsStringGridDblClickCell(int ACol, int ARow) {
    if (ARow < 1 || ARow >= NewsStringGrid->RowCount()) return;
    if (RealTimeWindowMode == kRealTimeDailyNewsMode && ACol == 2) {
        const std::string company = NewsStringGrid->Cells(2, ARow);
        if (company.empty()) return;
        const SecurityRecord s = FindSecurity(company, 0, 0, "", 0);
        if (s.Number != 0 && RealTimeHooks.OpenChart) RealTimeHooks.OpenChart(s.Number, 0, 0);
    } else if (RealTimeWindowMode == kRealTimeDailyNewsMode && ACol == 0) {
        std::int32_t code = 0;
        // Only an article code goes into the portal's address.
        if (TryStrToInt(NewsStringGrid->Cells(3, ARow), code) && RealTimeHooks.OpenInBrowser)
            RealTimeHooks.OpenInBrowser(PlatformIni.NewsArticleUrl + IntToStr(code));
    } else if (RealTimeWindowMode == kRealTimeNewsMode) {
        const std::string url = NewsStringGrid->Cells(3, ARow);
        if (IsWebAddress(url) && RealTimeHooks.OpenInBrowser) RealTimeHooks.OpenInBrowser(url);
    }
}

void TRealTimeForm::SelectNewsOfDate(TDateTime Date) {
    StringGrid* g = NewsStringGrid;
    if (g->RowCount() <= 1) return;
    const double day = std::floor(Date);
    for (int i = 1; i < g->RowCount(); ++i) {
        const std::string& cell = g->Cells(1, i);
        if (cell.empty()) continue;
        double value = 0;
        try {
            value = std::floor(StrToDate(cell));
        } catch (...) {
            continue;
        }
        if (value != day) continue;
        if (i > 5) g->SetTopRow(i - 3);
        g->SetRow(i);
    }
}

}  // namespace kvt
