/*
 * Draws a price series as a table of texts: prices down the left, one column of X or O marks per
 * chart column, and years along the bottom. DrawPFGrid has BuildPFColumns make the columns, builds
 * a PFBoxLadder of box prices from the lowest to the highest box, and uses the ladder to turn each
 * price into a row. AutoDrawLines then adds trend lines as "+" cells. The cell text is the only
 * record of marks and lines, so colouring, drawing and erasing lines all work by reading it back.
 */
#include "chart/pf_grid.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "database/dates.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace {

// At returns a reference, so its answer for a cell outside the table must be a string that
// outlives the call.
const std::string kEmpty;
const std::string kPlus = "+";

// The multiplier's number when prices are shown divided by it; 1 otherwise.
double ShownDivisor(const std::string& multiplier) {
    // Text that is no usable number, zero included, gives 1, so callers can divide without
    // checking.
    if (multiplier == "1") return 1;
    double m = 0;
    if (!TryStrToFloat(multiplier, m) || m == 0 || !std::isfinite(m)) return 1;
    return m;
}

bool IsEmpty(const PFCellTable& t, int c, int r) { return t.At(c, r).empty(); }
bool IsPlus(const PFCellTable& t, int c, int r) { return t.At(c, r) == kPlus; }
bool EmptyOrPlus(const PFCellTable& t, int c, int r) { return IsEmpty(t, c, r) || IsPlus(t, c, r); }
// A month number counts as a box as well, since it stands in place of an X or O.
bool IsBox(const PFCellTable& t, int c, int r) { return !IsEmpty(t, c, r) && !IsPlus(t, c, r); }

}  // namespace

// ---- PFCellTable ----

void PFCellTable::Resize(int cols, int rows) {
    // Resizing also clears every cell; no text is carried over.
    cols_ = std::max(cols, 0);
    rows_ = std::max(rows, 0);
    cells_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), std::string());
}

const std::string& PFCellTable::At(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return kEmpty;
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col)];
}

void PFCellTable::Set(int col, int row, std::string text) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
    cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col)] =
        std::move(text);
}

std::vector<std::vector<std::string>> PFCellTable::Rows() const {
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(rows_));
    for (int r = 0; r < rows_; ++r) {
        const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(r) * cols_;
        rows[static_cast<std::size_t>(r)].assign(first, first + cols_);
    }
    return rows;
}

// ---- PFBoxLadder ----

double PFBoxLadder::BoxAt(const PFScale& scale, double price) {
    return scale.BoxType == kPFBoxFixed ? scale.BoxFixed : PFBoxSize(scale.BoxType, price, scale.BoxPercent);
}

// Each rung is the previous one plus the box at that price, because the box can change with the
// price. A fixed box of 1 from 10 to 12.5 gives 10, 11, 12, 13: the last rung may pass highest.
// With lowest equal to highest there is a single rung.
Status PFBoxLadder::Build(const PFScale& scale, double lowest, double highest, int maxSteps) {
    prices_.clear();
    prices_.push_back(lowest);
    double price = lowest;
    while (price < highest) {
        const double box = BoxAt(scale, price);
        // Written as !(box > 0) so that NaN is refused too. A box of zero or less would never
        // reach highest.
        if (!(box > 0) || !std::isfinite(box)) return Error{kPFBadBoxMessage};
        if (static_cast<int>(prices_.size()) > maxSteps) return Error{kPFTooLargeMessage};
        price += box;
        prices_.push_back(price);
    }
    return Status::Ok();
}

int PFBoxLadder::CountBoxes(double price) const {
    // A column's boxes are multiples of the box in force, which the ladder's sums
    // reach only up to rounding: a price within a hair of a rung is that rung.
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(price));
    // The binary search needs rising prices, which Build ensures by accepting only positive boxes.
    // On rungs 10, 11, 12 the price 11 gives 1, 11.5 gives 2, and anything below 10 gives 0.
    const auto it = std::lower_bound(prices_.begin(), prices_.end(), price - tolerance);
    return static_cast<int>(it - prices_.begin());
}

// ---- Drawing ----

Result<PFDrawResult> DrawPFGrid(const PriceSeries& series, const PFDrawRequest& request, PFColumnTable& columns,
                                PFCellTable& table) {
    const PFScale& scale = request.Scale;
    if (scale.BoxType == kPFBoxFixed && !(scale.BoxFixed > 0)) return Error{kPFBadBoxMessage};
    if (series.Count <= 0) return Error{kPFNoDataMessage};

    // Columns and cells are built in locals and handed over only at the end, so the caller's table
    // and columns keep their old contents on every error return.
    auto built = std::make_unique<PFColumnTable>();
    const Status status = BuildPFColumns(series, scale.BoxType, std::max(scale.Reversal, 1), request.FromDate,
                                         request.UntilDate, scale.BoxPercent, scale.BoxFixed, *built);
    if (!status) return Error{kPFBadBoxMessage};
    const int n = built->Count;
    const double lowest = built->LowestBox, highest = built->HighestBox;

    PFBoxLadder ladder;
    if (const Status s = ladder.Build(scale, lowest, highest, kMaxPFGridRows - 4); !s) return Error{s.error()};
    const int b = ladder.Steps();
    if (b + 4 > kMaxPFGridRows || n + 3 > kMaxPFGridCols) return Error{kPFTooLargeMessage};

    PFCellTable cells;
    // Column 0 holds the prices, 1 to n the chart, and two more stay free on the right. Row 0 is
    // spare, the boxes take rows 1 to b + 1, row b + 2 is blank and row b + 3 holds the years.
    cells.Resize(n + 3, b + 4);
    // Higher prices get smaller row numbers. With b = 2 and rungs 10, 11, 12, price 10 lands in
    // row 3 and 12 in row 1.
    const auto rowOf = [&](double price) { return b - ladder.CountBoxes(price) + 1; };

    // No month or year equals -1, so the first column always gets both its month and its year.
    int previousMonth = -1, previousYear = -1;
    for (int k = 1; k <= n; ++k) {
        const PFColumn& column = built->Columns[static_cast<std::size_t>(k)];
        int year = 0, month = 0, day = 0;
        DecodeDate(column.FirstDate, year, month, day);
        const bool newMonth = month != previousMonth;
        if (year % 100 != previousYear) {
            const std::string yy = IntToStr(year % 100);
            cells.Set(k, b + 3, yy.size() < 2 ? "0" + yy : yy);
        }
        previousMonth = month;
        previousYear = year % 100;

        // An X column starts at its lowest box and an O column at its highest, so the ends are
        // swapped to let one upward loop draw both kinds.
        const double bottom = column.Kind == 'X' ? column.FirstBox : column.LastBox;
        const double top = column.Kind == 'X' ? column.LastBox : column.FirstBox;
        const std::string mark = column.Kind == 'X' ? "X" : "O";
        bool first = true;
        double price = bottom;
        const double tolerance = 1e-9 * std::max(1.0, std::fabs(top));
        // The ladder bounds the steps: a column never spans more boxes than the grid has rows.
        for (int guard = 0; price <= top + tolerance && guard <= b + 1; ++guard) {
            // In a column that opens a new month, the month number replaces the mark in the lowest
            // box.
            cells.Set(k, rowOf(price), first && newMonth ? IntToStr(month) : mark);
            first = false;
            price += PFBoxLadder::BoxAt(scale, price);
        }
    }

    const double divisor = ShownDivisor(request.Multiplier);
    const std::vector<double>& rungs = ladder.Prices();
    // The series is already multiplied, so dividing brings back the original price for the label.
    // A last rung that passes the highest box gets none.
    for (std::size_t i = 0; i < rungs.size() && rungs[i] <= highest; ++i)
        cells.Set(0, b - static_cast<int>(i) + 1, FloatToStr(rungs[i] / divisor));

    PFDrawResult result;
    const std::int32_t count = std::min(series.Count, kMaxSeriesBars);
    std::int32_t bar = count;
    // Days are compared without the time, so an until date on the last bar's day picks the last
    // bar itself. Otherwise the clamp keeps the bar found within 1 to count, whatever the search
    // returns.
    if (DatePart(request.UntilDate) != DatePart(series.Date[static_cast<std::size_t>(count)]))
        bar = std::clamp(FindBarByDate(series, request.UntilDate), 1, count);
    const double date = series.Date[static_cast<std::size_t>(bar)];
    const double close = series.Close[static_cast<std::size_t>(bar)];
    result.Label = FormatDateTime("dd/mm/yyyy", date);
    if (bar == count && request.Intraday) result.Label += " - " + FormatDateTime("hh:nn", date);
    result.Label += " - " + FormatFixed(close / divisor, 4);
    // Unlike the label, this stays in the multiplied units of the series.
    result.ShownRate = close;
    result.LastColumn = n;
    // The close can lie off the ladder; the clamp keeps the row among those that hold boxes.
    result.PriceRow = std::clamp(rowOf(close), 1, b + 1);

    // Lines come last because they start beside finished marks and stop at them.
    AutoDrawLines(cells, request.AutoLines);
    table = std::move(cells);
    columns = *built;
    return result;
}

// ---- Colours ----

PFCellColor PFCellColorAt(const PFCellTable& table, int col, int row) {
    const std::string& text = table.At(col, row);
    if (text == kPlus) return PFCellColor::Blue;
    // This comes before the neighbour checks so that a year never takes its colour from the cell
    // above.
    if (row == table.RowCount() - 1) return PFCellColor::Default;
    if (text == "X") return PFCellColor::Green;
    if (text == "O") return PFCellColor::Red;
    if (row > 0) {
        // A month number has no colour of its own and takes that of the mark above or below it. At
        // gives "" outside the table, so the edges need no check.
        if (table.At(col, row - 1) == "X" || table.At(col, row + 1) == "X") return PFCellColor::Green;
        if (table.At(col, row - 1) == "O" || table.At(col, row + 1) == "O") return PFCellColor::Red;
    }
    return PFCellColor::Default;
}

// ---- Trend lines ----

void DrawTrendLine(PFCellTable& t, int a, int r) {
    // Works as a toggle on one cell: an empty cell next to a box starts a line, and the first "+"
    // of an existing line removes it. The rising direction is tried first, then the falling one.
    const int C = t.ColCount(), R = t.RowCount();
    if (a < C - 3 && r > 3) {
        if (IsEmpty(t, a, r) && EmptyOrPlus(t, a + 1, r) && EmptyOrPlus(t, a + 1, r - 1) && IsBox(t, a, r - 1)) {
            t.Set(a, r, kPlus);
            // The line climbs one row per column and ends before the first cell in use, another
            // line's "+" included, so no mark is overwritten.
            for (int c = a + 1, y = r - 1; c <= C - 2 && y >= 3 && IsEmpty(t, c, y); ++c, --y) t.Set(c, y, kPlus);
            return;
        }
        // Erasing needs the line's first cell: a "+" one step back along the diagonal means this
        // one is in the middle, and nothing is removed.
        if (IsPlus(t, a, r) && IsPlus(t, a + 1, r - 1) && !IsPlus(t, a - 1, r + 1)) {
            t.Set(a, r, "");
            for (int c = a + 1, y = r - 1; c <= C - 2 && y >= 3 && IsPlus(t, c, y); ++c, --y) t.Set(c, y, "");
        }
    }
    if (a < C - 3 && r < R - 2) {
        if (IsEmpty(t, a, r) && EmptyOrPlus(t, a + 1, r) && EmptyOrPlus(t, a + 1, r + 1) && IsBox(t, a, r + 1)) {
            t.Set(a, r, kPlus);
            for (int c = a + 1, y = r + 1; c <= C - 2 && y <= R - 2 && IsEmpty(t, c, y); ++c, ++y) t.Set(c, y, kPlus);
            return;
        }
        if (IsPlus(t, a, r) && IsPlus(t, a + 1, r + 1) && (r == 0 || !IsPlus(t, a - 1, r - 1))) {
            t.Set(a, r, "");
            for (int c = a + 1, y = r + 1; c <= C - 2 && y <= R - 2 && IsPlus(t, c, y); ++c, ++y) t.Set(c, y, "");
        }
    }
}

void AutoDrawLines(PFCellTable& t, bool on) {
    const int C = t.ColCount(), R = t.RowCount();
    if (on) {
        // The first pass finds rising lines under a box, the second falling lines above one. The
        // diagonal must be clear of marks for four steps, so short stubs are not drawn. At the
        // last start column the fourth step lies outside the table, where At gives "" and counts
        // as clear.
        for (int a = 1; a <= C - 4; ++a)
            for (int r = 5; r <= R - 1; ++r)
                if (IsEmpty(t, a, r) && EmptyOrPlus(t, a + 1, r) && IsBox(t, a, r - 1) &&
                    EmptyOrPlus(t, a + 1, r - 1) && EmptyOrPlus(t, a + 2, r - 2) && EmptyOrPlus(t, a + 3, r - 3) &&
                    EmptyOrPlus(t, a + 4, r - 4))
                    DrawTrendLine(t, a, r);
        for (int a = 1; a <= C - 4; ++a)
            for (int r = 0; r <= R - 5; ++r)
                if (IsEmpty(t, a, r) && EmptyOrPlus(t, a + 1, r) && IsBox(t, a, r + 1) &&
                    EmptyOrPlus(t, a + 1, r + 1) && EmptyOrPlus(t, a + 2, r + 2) && EmptyOrPlus(t, a + 3, r + 3) &&
                    EmptyOrPlus(t, a + 4, r + 4))
                    DrawTrendLine(t, a, r);
        return;
    }
    // Columns are scanned from left to right, so a line's first cell is met before its others and
    // DrawTrendLine removes the whole run from there. Only runs of at least three "+" are taken
    // up.
    for (int a = 1; a <= C - 4; ++a)
        for (int r = 5; r <= R - 1; ++r)
            if (IsPlus(t, a, r) && IsPlus(t, a + 1, r - 1) && IsPlus(t, a + 2, r - 2)) DrawTrendLine(t, a, r);
    for (int a = 1; a <= C - 4; ++a)
        for (int r = 0; r <= R - 5; ++r)
            if (IsPlus(t, a, r) && IsPlus(t, a + 1, r + 1) && IsPlus(t, a + 2, r + 2)) DrawTrendLine(t, a, r);
}

}  // namespace kvt
