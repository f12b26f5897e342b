// Rows written back and recomputed, the summary labels, the commission and tax
// settings and the holdings pie.
#include <QLabel>
#include <QLineEdit>
#include <cstring>

#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "database/ticker_values.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "portfolio/portfolio_form.h"

namespace kvt {

// The security is looked up afresh from the number cell on each call. A cell that is no number, or
// holds 0, gives a default record without a lookup.
SecurityRecord TPortfolioForm::RowSecurity(int row) const {
    const std::int32_t number = StrToIntDef(PList->Cells(kPcNumber, row), 0);
    if (number == 0) return SecurityRecord{};
    return FindSecurity({}, 0, number, {}, 0);
}

// The resize guarantees one cell per portfolio column, so callers can index the copy by any kPc
// constant without a bounds check.
PortfolioRow TPortfolioForm::RowCells(int row) const {
    PortfolioRow cells = PList->RowTexts(row);
    cells.resize(kPortfolioColumns);
    return cells;
}

// Stops at the shorter of the column count and the given cells; with a short row the columns past
// its end keep their text.
void TPortfolioForm::SetRowCells(int row, const PortfolioRow& cells) {
    for (int col = 0; col < kPortfolioColumns && col < static_cast<int>(cells.size()); ++col)
        PList->SetCells(col, row, cells[static_cast<std::size_t>(col)]);
}

// Works on a copy of the row's cells and writes the whole row back. A new price must therefore be
// in the grid before the call, as ShowRowQuote does. Row 0 holds the captions and is refused;
// nothing is saved to the list here.
void TPortfolioForm::RecalcRow(int row) {
    if (row < 1 || row >= PList->RowCount()) return;
    const SecurityRecord security = RowSecurity(row);
    PortfolioRow cells = RowCells(row);
    RecalcInput in;
    in.Group = security.Group;
    in.Subtype = security.Subtype;
    in.DollarRate = DollarRate.load();
    in.ClosedByCurrentPrice = CalcPlByCurrent;
    RecalcRowCells(cells, in);
    SetRowCells(row, cells);
}

// Builds the record a grid row would save, or nullopt when there is nothing to write. It is no
// pure query: it may rewrite the typed figures in the grid and queue a message to the user.
std::optional<TPortfolioForm::RowToSave> TPortfolioForm::RowRecordToSave(int row) {
    // The grid's own writes during a load are not written back.
    if (RowsLoading || row < 1 || row >= PList->RowCount()) return std::nullopt;
    const std::string& key = PList->Cells(kPcKey, row);
    // A key of "|" alone counts as no key, and a row without a security number is not saved
    // either.
    if (key.empty() || key == "|" || PList->Cells(kPcNumber, row).empty()) return std::nullopt;
    PortfolioRow cells = RowCells(row);
    const ListRecordKey own = RowRecordKey(row);
    // A reference into own, so own has to live as long as stored is used.
    const PortfolioRecord& stored = own.Record;
    std::vector<std::string> refused;
    const std::optional<PortfolioRecord> record = RowToRecord(cells, stored, RowSecurity(row), &refused);
    if (!record) return std::nullopt;
    // The typed figures as they were read: commas dropped, a refused text replaced
    // by the stored value (and the trader told once).
    for (const int col : {kPcAmount, kPcBuyPrice, kPcSellPrice, kPcEnterRate, kPcExitRate, kPcUpperLevel, kPcLowerLevel})
        if (PList->Cells(col, row) != cells[static_cast<std::size_t>(col)])
            PList->SetCells(col, row, cells[static_cast<std::size_t>(col)]);
    // Several texts may be refused, but only the first is named. The message waits for the end of
    // the edit, by which time refused is gone, so the lambda holds its own copy of the text.
    if (!refused.empty()) PList->AfterEdit([text = NotANumberKeptText(refused.front())] { ShowMessage(text); });
    // A row that reads back as its stored record has nothing to write (the refresh
    // button saves every row).
    if (NamesRecord(own) && std::memcmp(&stored, &*record, sizeof(PortfolioRecord)) == 0) return std::nullopt;
    // A row whose record can't be named gets here even when its figures are unchanged, so that
    // SaveRow can tell the user about it.
    return RowToSave{*record, own};
}

void TPortfolioForm::SaveRow(int row) {
    const std::optional<RowToSave> save = RowRecordToSave(row);
    if (!save) return;
    // The row's own record: a list that holds its id twice keeps the other one. A
    // row whose record the list no longer holds writes nothing (the user is told).
    if (!NamesRecord(save->Row)) {
        ShowMessage(ListChangedText());
        return;
    }
    // The cleaned copy goes both to the file and to StoreListRecord, so the two receive the same
    // record.
    PortfolioRecord written = save->Record;
    CleanListRecord(written);
    // The list is replaced first; when that fails, StoreListRecord is not reached and the form's
    // side isn't given a record the list didn't take.
    if (ReplaceWatchListRecordAt(ListName, save->Row, written, 0, false))
        StoreListRecord(written, save->Row.Position);
}

namespace {

// Every look other than Gain is painted white on red.
void SetLook(QLabel* label, LabelLook look) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, look == LabelLook::Gain ? ToQColor(clLime) : ToQColor(clRed));
    p.setColor(QPalette::WindowText, look == LabelLook::Gain ? Qt::black : Qt::white);
    label->setPalette(p);
}

}  // namespace

// Computes the totals from the grid's present texts, not from the stored records, then fills the
// labels and the share column.
void TPortfolioForm::ShowTotals(bool withTax) {
    std::vector<TotalsRow> rows;
    std::vector<PortfolioRow> cells;
    // Without the max, a grid with no rows would give -1, which turns into a huge size_t in the
    // cast.
    cells.reserve(static_cast<std::size_t>(std::max(0, PList->RowCount() - 1)));
    for (int row = 1; row < PList->RowCount(); ++row) cells.push_back(RowCells(row));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const SecurityRecord security = RowSecurity(static_cast<int>(i) + 1);
        // The row keeps a pointer into cells, so cells must be complete before this loop: a later
        // push_back could move the rows and leave the pointers dangling.
        rows.push_back({&cells[i], security.Group, security.SectorCode.str()});
    }
    const PortfolioTotals totals = ComputeTotals(rows, Taxes, withTax);
    PutTotals(totals);
    // Shares are counted from 0 and grid rows from 1 below the captions, so Shares[0] goes to row
    // 1. A row without a share keeps the text it has.
    for (std::size_t i = 0; i < totals.Shares.size(); ++i)
        if (totals.Shares[i]) PList->SetCells(kPcShare, static_cast<int>(i) + 1, *totals.Shares[i]);
}

void TPortfolioForm::PutTotals(const PortfolioTotals& t) {
    // The order here is the order of SumLabels. Moving an entry also affects DrawHoldingsPie,
    // which reads CurrentValue back from SumLabels[10].
    const std::array<const std::string*, 18> sums = {
        &t.NumOfTrades1, &t.NumOfTrades2, &t.WinTrades1,  &t.WinTrades2,  &t.LossTrades1,
        &t.LossTrades2,  &t.AverageProf,  &t.AverageLoss, &t.AverageTotal, &t.TotalCost,
        &t.CurrentValue, &t.ProfitLoss,   &t.Yield,       &t.Commission,  &t.Tax,
        &t.ValueAfterTaxCommission, &t.ProfitAfterTaxCommission, &t.YieldAfterTaxCommission};
    for (std::size_t i = 0; i < sums.size(); ++i) SumLabels[i]->setText(Q(*sums[i]));
    P_totalCost_Label->setText(Q(t.TotalCostBelow));
    P_CurrentValue_Label->setText(Q(t.CurrentValueBelow));
    P_PLTotal_Label->setText(Q(t.PLTotalBelow));
    P_PLDaily_Label->setText(Q(t.PLDailyBelow));
    P_Yield_Label->setText(Q(t.YieldBelow));
    P_totalRisk_Label->setText(Q(t.TotalRiskBelow));
    SetLook(P_PLTotal_Label, t.PLTotalLook);
    // The yield has no look of its own and takes the colour of the total profit.
    SetLook(P_Yield_Label, t.PLTotalLook);
    SetLook(P_PLDaily_Label, t.PLDailyLook);
}

void TPortfolioForm::LoadTaxSettings() {
    // Settings that can't be read are replaced as a whole by the defaults. The edits are then
    // refilled, which discards text typed but not saved.
    Taxes = ReadTaxSettings(DataFolder + kTaxSettingsFile).value_or(DefaultTaxSettings());
    for (int i = 0; i < kTaxSettingCount; ++i)
        TaxEdits[static_cast<std::size_t>(i)]->setText(Q(FloatToStr(Taxes[static_cast<std::size_t>(i)])));
}

void TPortfolioForm::SaveDefsButClick() {
    std::array<std::string, kTaxSettingCount> texts;
    for (int i = 0; i < kTaxSettingCount; ++i)
        texts[static_cast<std::size_t>(i)] = TaxEdits[static_cast<std::size_t>(i)]->text().toStdString();
    // A failed write is logged, not shown; the settings read back are what counts.
    LogIfFailed("Saving the tax settings", WriteTaxSettings(DataFolder + kTaxSettingsFile, texts));

    // Reading back makes Taxes and the edits agree with what can be read from the file, also after
    // a failed write. The totals are not recomputed here.
    LoadTaxSettings();
}

// The calculation takes Taxes, not the edits, so newly typed rates count only after
// SaveDefsButClick has stored and reloaded them.
void TPortfolioForm::TaxComButClick() { ShowTotals(true); }

void TPortfolioForm::PieCalcButClick() { DrawHoldingsPie(); }

void TPortfolioForm::DrawHoldingsPie() {
    for (int i = 1; i <= 10; ++i) PLabels[static_cast<std::size_t>(i)]->clear();
    // The total is the text PutTotals placed in the current value label, so the totals must have
    // been shown before the pie is drawn, and the label's rounding carries over.
    const double total = ParseNumber(SumLabels[10]->text().toStdString());
    // With a zero total the names are already cleared, but the picture shown before stays.
    if (total == 0) return;
    // And 3.
    std::vector<PieRow> rows;
    for (int row = 1; row < PList->RowCount(); ++row)
        rows.push_back({PList->Cells(kPcName, row), CellNumber(PList->Cells(kPcSellValue, row))});
    for (const PieSlice& slice : PlanHoldingsPie(rows, total)) DrawPieSlice(slice.Start, slice.End, slice.Label, slice.Name);
    // The label shows a pixmap converted from PImage, so drawing on the image becomes visible only
    // with this step.
    PImageLabel->setPixmap(QPixmap::fromImage(PImage));
}

void TPortfolioForm::DrawPieSlice(double start, double end, int label, const std::string& name) {
    // An empty slice gets neither a name nor a colour. The range check also protects the PLabels
    // index below; labels run from 1 to 10.
    if (start == end || label < 1 || label > 10) return;
    PLabels[static_cast<std::size_t>(label)]->setText(Q(name));
    // The image is not cleared before: slices are laid over what it shows.
    Canvas canvas(PImage);
    canvas.Brush.SetColor(PieLabelColor(label));
    const PiePoint from = PiePercentPoint(start), to = PiePercentPoint(end);
    canvas.Pie(5, 4, 130, 105, from.X, from.Y, to.X, to.Y);
    // The frame is drawn again after each slice. It ends at w - 2 and h - 2, inside the image: at
    // a width of 140 the right side is at x = 138, while the last pixel column is 139.
    const int w = PImage.width(), h = PImage.height();
    canvas.MoveTo(0, 0);
    canvas.LineTo(w - 2, 0);
    canvas.LineTo(w - 2, h - 2);
    canvas.LineTo(0, h - 2);
    canvas.LineTo(0, 0);
}

}  // namespace kvt
