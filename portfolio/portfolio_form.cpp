// The portfolio window's life, choosing and loading a list, the price refresh and
// the worker's hand-offs.
#include "portfolio/portfolio_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>

#include "database/dates.h"
#include "database/day_quotes.h"
#include "database/event_lookups.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/quote_caches.h"
#include "database/ticker_values.h"
#include "platform/sys/folder_lists.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/portfolio_hooks.h"
#include "portfolio/portfolio_tr.h"
#include "workspace/main_window_state.h"

namespace kvt {

TPortfolioForm::TPortfolioForm(QWidget* parent) : ReadingOrderForm(parent) {
    setWindowTitle(QStringLiteral("מסך התיק האישי"));
    BuildControls();
    ConnectGrid();
    BuildCommandControls();
}

// Hidden while still whole: a grid hidden by the base destructor would lay out its
// titles and ask this form, already gone, for their fonts.
TPortfolioForm::~TPortfolioForm() { hide(); }

void TPortfolioForm::FormCreate() {
    // Folder errors (the folder exists) are ignored.
    for (const char* folder : {"Portfolio", "Portfolio2010", "Backup", "PortfolioIni"})
        MakeFolders(WlistFolder + folder + "/");
    // And 3. (the columns and the status list are set up with the grid)
    RowsLoading = false;
    {
        const QSignalBlocker a(PortfolioFilterCOmbo), b(PortfolioDatesCOmbo);
        PortfolioFilterCOmbo->setCurrentIndex(0);
        PortfolioDatesCOmbo->setCurrentIndex(0);
    }
    ListComboBox->setEnabled(true);
    show();
    // A window that opens starts its own runs; a run of a closed window still
    // ends, but hands nothing to this one.
    PortfolioBusy.Clear();
    DayCacheFresh = true;
    // A day cache that cannot be read leaves the prices the cache already held.
    RunOrLog("LoadLatestDayCache", [] { LoadLatestDayCache(); });
    PList->SetSortState(kPcName, SortDirection::Ascending);
    LayoutLoading = false;
    LoadTaxSettings();
    FillListCombos();
    LoadList();
    ResetOtherLists();
    SavedGridRow = 1;
    const auto fill = [](QComboBox* box, const std::function<std::vector<std::string>()>& items) {
        if (!items) return;
        QStringList list;
        for (const std::string& item : items()) list.push_back(QString::fromStdString(item));
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(list);
        box->setCurrentIndex(-1);
    };
    fill(SymbolCombo, PortfolioHooks.SymbolItems);
    fill(HebNameCombo, PortfolioHooks.NameItems);
    AddMode = 0;
    if (PortfolioHooks.ShowStatusMessage)
        PortfolioHooks.ShowStatusMessage("להוספת נייר לתיק האישי יש לפתוח גרף ולבחור במקש הימני עם העכבר על הגרף");
    FirstLoad = true;
}

void TPortfolioForm::FormActivate() {
    if (!PortfolioWindowOpen || WatchListsChanged == 0) return;
    FillListCombos();
    if (PageControl1->currentWidget() == TabSheet1) LoadList();
}

void TPortfolioForm::FormClose() {
    // A load from the site that still runs ends with the window; no list changes.
    PortfolioTr::CancelSiteLoads();
    SaveGridLayout();
    PortfolioWindowOpen = 0;
}

void TPortfolioForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TPortfolioForm::ShowSelectedPortfolio() { LoadList(); }

void TPortfolioForm::LoadList(const std::string& fileName) {
    if (PortfolioBusy.IsSet()) return;
    if (!fileName.empty()) {
        ListFileName = fileName;
        ListName = BaseName(fileName);
    } else if (!PendingPortfolioName.empty()) {
        ListName = PendingPortfolioName;
        ListFileName = ListFilePath(ListName).value_or("");
        const QSignalBlocker quiet(ListComboBox);
        ListComboBox->setCurrentIndex(ListComboBox->findText(QString::fromStdString(ListName)));
        PendingPortfolioName.clear();
    } else if (ListComboBox->count() > 0 && ListComboBox->currentIndex() >= 0) {
        ListName = ListComboBox->currentText().toStdString();
        ListFileName = ListFilePath(ListName).value_or("");
    }
    if (ListFileName.empty()) return;
    PList->SetDefaultRowHeight(21 + gridFontDelta_ * 2);
    for (int col : {kPcExitDate, kPcUpperLevel, kPcLowerLevel}) PList->SetCells(col, 0, PortfolioTitles()[col]);
    ListRowCount = CountWatchListRecords(ListName);
    if (ListRowCount < 1) {
        ShowMessage("התיק ריק / תקלה בטעינת קובץ התיק");
        RowsLoading = false;
        return;
    }
    // The rows are made anew, so nothing of the former list stays in them.
    PList->SetRowCount(1);
    PList->SetRowCount(ListRowCount + 1);
    ListComboBox->setEnabled(false);
    RowsLoading = true;
    PList->hide();
    FinishTimer.stop();
    MsgLabel->setText(QStringLiteral("המתן לטעינת התיק"));
    rowsFilled_ = 0;
    rowsShown_ = false;
    PortfolioJob job;
    job.Kind = PortfolioJobKind::ShowPortfolio;
    job.Load.ListName = ListName;
    job.Load.TextFilter = FilterBut->Down() && !SearchEdit->text().isEmpty();
    job.Load.SearchText = SearchEdit->text().toStdString();
    job.Load.StatusFilter = std::max(0, PortfolioFilterCOmbo->currentIndex());
    job.Load.DateFilter = std::max(0, PortfolioDatesCOmbo->currentIndex());
    job.Load.Now = Now();
    job.Load.DollarRate = DollarRate.load();
    currentJob_ = PortfolioTr::Start(this, std::move(job));
}

void TPortfolioForm::FillListCombos() {
    const std::string remembered =
        !PendingPortfolioName.empty() ? PendingPortfolioName : ListComboBox->currentText().toStdString();
    const QSignalBlocker a(ListComboBox), b(PortfoliosComboBox);
    ListComboBox->clear();
    PortfoliosComboBox->clear();
    for (const std::string& name : ListRecordFiles(WatchListFolder(), sizeof(PortfolioRecord))) {
        const QString item = QString::fromStdString(name);
        ListComboBox->addItem(item);
        auto* entry = new QListWidgetItem(item, PortfoliosComboBox);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
    const int at = std::max(0, ListComboBox->findText(QString::fromStdString(remembered)));
    ListComboBox->setCurrentIndex(ListComboBox->count() > 0 ? at : -1);
    if (PortfoliosComboBox->count() > 0) PortfoliosComboBox->setCurrentRow(at);
}

PortfolioRecord TPortfolioForm::FindListRecord(std::int32_t id) const {
    for (const PortfolioRecord& r : ListRecords)
        if (r.IdCode == id) return r;
    return PortfolioRecord{};
}

void TPortfolioForm::StoreListRecord(const PortfolioRecord& record, std::optional<std::size_t> position) {
    if (position && *position < ListRecords.size() && ListRecords[*position].IdCode == record.IdCode) {
        ListRecords[*position] = record;
        return;
    }
    for (PortfolioRecord& r : ListRecords)
        if (r.IdCode == record.IdCode && r.TheNrNum == record.TheNrNum) {
            r = record;
            return;
        }
}

std::optional<std::size_t> TPortfolioForm::RowRecordPosition(int row) const {
    // A record without an id (a damaged list) is a row as well: the row names its
    // record by the position it was read from, and by its id only where one record
    // of the list holds that id.
    const std::string& key = PList->Cells(kPcKey, row);
    if (!HasKeyId(key)) return std::nullopt;
    const std::int32_t id = KeyId(key);
    const std::int64_t tag = PList->RowTag(row);
    if (tag >= 0 && static_cast<std::uint64_t>(tag) < ListRecords.size() &&
        ListRecords[static_cast<std::size_t>(tag)].IdCode == id)
        return static_cast<std::size_t>(tag);
    std::optional<std::size_t> only;
    for (std::size_t i = 0; i < ListRecords.size(); ++i) {
        if (ListRecords[i].IdCode != id) continue;
        if (only) return std::nullopt;
        only = i;
    }
    return only;
}

PortfolioRecord TPortfolioForm::RowStoredRecord(int row) const { return RowRecordKey(row).Record; }

ListRecordKey TPortfolioForm::RowRecordKey(int row) const {
    const std::optional<std::size_t> at = RowRecordPosition(row);
    return {at, at ? ListRecords[*at] : PortfolioRecord{}};
}

void TPortfolioForm::RefreshPrices(std::uint8_t showTime) {
    if (!DayCacheFresh) {
        RunOrLog("LoadLatestDayCache", [] { LoadLatestDayCache(); });
    }
    DayCacheFresh = false;
    if (OtherListsShown) ShowOtherList();
    // To 5.
    for (int row = 1; row < PList->RowCount(); ++row) {
        const std::optional<std::size_t> at = RowRecordPosition(row);
        if (!at) continue;
        const PortfolioRecord rec = ListRecords[*at];
        const auto group = static_cast<std::uint8_t>(rec.TheMainSug);
        const auto subtype = static_cast<std::uint8_t>(rec.TheSubSug);
        const auto classByte = static_cast<std::uint8_t>(rec.QopSug);
        double price = 0, change = 0;
        if ((group >= 2 && group <= 5) || group == 9) {
            const LatestQuote latest = FindLatestQuote(rec.TheNrNum);
            price = latest.Close;
            change = latest.ChangePercent;
        }
        if (price == 0) {
            const LastQuote last = GetLastQuote(rec.TheNrNum, group, subtype, 0, classByte, false, false);
            price = last.Last;
            change = last.ChangePercent;
        }
        const char* format = RefreshPriceFormat(group, subtype, price);
        if (price != 0 && price != CellNumber(PList->Cells(kPcPrice, row))) {
            PList->SetCells(kPcPrice, row, FormatNumber(format, price));
            PList->SetCells(kPcChange, row, FormatNumber("%.2f", change));
            RecalcRow(row);
        }
        PList->SetCells(kPcEvent, row, GetSecurityEventText(rec.TheNrNum));
        if (rec.Top_Limit != 0) PList->SetCells(kPcUpperLevel, row, FormatNumber(format, rec.Top_Limit));
        if (rec.Bot_Limit != 0) PList->SetCells(kPcLowerLevel, row, FormatNumber(format, rec.Bot_Limit));
        PList->SetCells(kPcQuote, row, RefreshOffersQuote(group, classByte) ? kQuoteMark : "");
    }
    if (showTime) UpdateTimeLabel->setText(QString::fromStdString(FormatDateTime(kLongTimeFormat, CurrentDateTime.load())));
    ShowTotals(false);
}

// ---- Worker hand-offs ----

void TPortfolioForm::FillRows(std::uint64_t job, std::vector<PortfolioRow> rows, std::vector<std::size_t> positions) {
    if (job != currentJob_) return;
    PList->BeginUpdate();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = ++rowsFilled_;
        if (row >= PList->RowCount()) PList->SetRowCount(row + 1);
        SetRowCells(row, rows[i]);
        PList->SetCellCheck(kPcNumber, row, false);
        PList->SetRowTag(row, i < positions.size() ? static_cast<std::int64_t>(positions[i]) : -1);
    }
    PList->EndUpdate();
}

void TPortfolioForm::ShowRows(std::uint64_t job, std::vector<PortfolioRecord> records) {
    if (job != currentJob_) return;
    rowsShown_ = true;
    WriteUpdateLog("Set Rows and Columns");
    ListRecords = std::move(records);
    ListRowCount = rowsFilled_;
    if (ListRowCount > 0) {
        PList->SetRowCount(ListRowCount + 1);
    } else {
        PList->SetRowCount(2);
        for (int col = 0; col < kPortfolioColumns; ++col) PList->SetCells(col, 1, "");
        PList->SetCellCheck(kPcNumber, 1, std::nullopt);
    }
    PList->AutoSizeColumns(5);
    LoadGridLayout();
    FinishTimer.start();
    WriteUpdateLog("Finish Set Rows and Columns");
}

void TPortfolioForm::PortfolioThreadDone(const PortfolioJob& job) {
    if (job.Kind == PortfolioJobKind::FundHoldings) {
        // Only the latest holdings request is shown.
        if (job.Id == fundJob_) FundHoldingsDone(job);
        return;
    }
    PortfolioBusy.ClearIfHeldBy(job.Id);
    if (job.Id != currentJob_) {
        LoadInProgress.ClearIfHeldBy(job.Id);
        return;
    }
    switch (job.Kind) {
        // And 3.
        case PortfolioJobKind::SendToSite: SendToSiteDone(job); return;
        case PortfolioJobKind::LoadFromSite: LoadFromSiteDone(job); return;
        case PortfolioJobKind::ShowPortfolio: break;
        case PortfolioJobKind::FundHoldings: return;
    }
    // (ListRowCount is the rows the load filled; a vanished file filled none.)
    ListRowCount = rowsFilled_;
    NumOfPapers_Label->setText(QString::fromStdString("[" + IntToStr(ListRowCount) + "]"));
    MsgLabel->setText(QString::fromStdString(IntToStr(ListRowCount) + " :מספר ניירות"));
    UpdateTimeLabel->setText(QString::fromStdString(FormatDateTime(kLongTimeFormat, CurrentDateTime.load())));
    ShowTotals(false);
    if (ListRowCount > 0) PList->SetRowCount(ListRowCount + 1);
    // At every screen size the grid shows the column the list's layout keeps (read
    // as the rows were shown), else its end, where it is read from; the end of the
    // load saves that place, so that the next opening starts there too.
    PList->SetLeftCol(OpeningLeftCol());
    WatchListsChanged = 0;
    ListComboBox->setEnabled(true);
    if (FirstLoad) {
        FirstLoad = false;
        FinishTimer.start();
    }
    // A list file that vanished since it was counted gave no rows: the end of the
    // load still shows the grid again.
    if (!rowsShown_) FinishTimer.start();
}

}  // namespace kvt
