#pragma once
// The program's string grid: a table of texts addressed as Cells(col, row), with
// fixed (title) rows and columns, column widths where 0 hides a column, sorting by
// a column, and callbacks through which a window colours, aligns and edits cells.
//
// The texts live in a plain string table (StringTableModel) that a QTableView
// shows; no widget is made per cell, so a grid of thousands of rows by a hundred
// columns costs only what is on screen. Coordinates are those of the whole grid:
// the fixed rows come first (row 0 ...), the fixed columns first (col 0 ...). The
// fixed rows are shown as the view's column titles and the fixed columns as its row
// titles, so they stay in place while the body scrolls.
//
// Filling: a window that writes many cells brackets the writes with BeginUpdate and
// EndUpdate (or hands whole rows to SetBodyRows), so the view is told once.
//
// A cell may also hold a picture (drawn before its text, as a button in the cell)
// and a tick box (which the user ticks with a click); both belong to their row, so
// they move with it when the grid sorts.
#include <QAbstractTableModel>
#include <QFont>
#include <QImage>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/sys/tcolor.h"
#include "platform/ui/no_type_search.h"

class QKeyEvent;
class QMouseEvent;
class QLabel;

namespace kvt {

enum class GridEditor { Text, PickList };
enum class SortDirection { Ascending, Descending };

// What the colour callback may set; an unset value keeps the grid's own colour.
struct CellColors {
    std::optional<TColor> Background;
    std::optional<TColor> Text;
};

class StringGrid;

// The table of texts behind a grid. The view sees the body only (rows from
// FixedRows, columns from FixedCols); the fixed cells are its title data.
class StringTableModel : public QAbstractTableModel {
public:
    explicit StringTableModel(StringGrid* grid);

    int ColCount() const { return cols_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    void SetColCount(int n);
    void SetRowCount(int n);
    void SetFixedRows(int n);
    void SetFixedCols(int n);

    const std::string& Cell(int col, int row) const;
    // Every text of a row (ColCount of them); an empty vector outside the grid.
    const std::vector<std::string>& RowTexts(int row) const;
    void SetCell(int col, int row, std::string text);
    // Replaces the body rows (each cut or padded to ColCount).
    void SetBodyRows(std::vector<std::vector<std::string>> rows);
    // The texts of one body row (ColCount of them, empty when given) and its cell
    // pictures by column (none when given; the source may leave it empty or fill
    // the first columns only), made when asked for; `row` counts the body rows from
    // 0 as they stood when the source was set.
    using RowSource = std::function<void(int row, std::vector<std::string>& texts, std::vector<QImage>& pictures)>;
    // Replaces the body rows by count rows whose texts and pictures the source makes
    // the first time any of a row's texts or pictures is read (drawn, sorted,
    // measured, copied) or written, so that a grid of thousands of rows makes those
    // of the rows it shows only. The source must give the same for as long as its
    // rows stay.
    void SetBodyRowSource(int count, RowSource source);
    // Empties every cell and drops every picture; the sizes stay.
    void ClearCells();

    // The picture of a cell: a null image when it has none (or outside the grid).
    const QImage& CellPicture(int col, int row) const;
    // A null image removes the cell's picture; a write outside the grid is ignored.
    void SetCellPicture(int col, int row, QImage picture);

    // The tick box of a cell: nullopt when it has none (or outside the grid).
    std::optional<bool> CellCheck(int col, int row) const;
    // nullopt removes the cell's box; a write outside the grid is ignored.
    void SetCellCheck(int col, int row, std::optional<bool> checked);

    // A number a window keeps with a row (the record it shows, say); it moves with
    // the row when the grid sorts. -1 until set, for new rows and after ClearCells
    // or SetBodyRows.
    std::int64_t RowTag(int row) const;
    void SetRowTag(int row, std::int64_t tag);

    // While an update is open, writes tell the view nothing; the close tells it once.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updateDepth_ > 0; }

    // Reorders the body rows by the texts of one column (see StringGrid::SortByColumn).
    void SortBody(int col, SortDirection direction);

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QVariant CellData(int col, int row, int role) const;
    void Reset(const std::function<void()>& change);
    // The row's texts, made by the row source first (with its pictures) when they
    // are still due; a row may hold fewer than ColCount texts (the rest are empty).
    const std::vector<std::string>& MadeRow(int row) const;
    // The same, with ColCount texts, for a write.
    std::vector<std::string>& FullRow(int row);

    StringGrid* grid_;
    RowSource rowSource_;
    // What a row shows once made or written: its texts (fewer than ColCount leaves
    // the rest empty) and its pictures by column (most rows have none or few); and
    // its tick boxes by column once it has more than one.
    struct RowBody {
        std::vector<std::string> texts;
        std::vector<QImage> pictures;
        std::vector<std::int8_t> checks;
    };
    // One row of the grid. Kept small: a grid may hold tens of thousands of rows
    // whose texts come from a row source, most of them never made.
    struct Row {
        // Null while the row has no text, picture or second tick box.
        std::unique_ptr<RowBody> body;
        std::int64_t tag = -1;
        // The source's number of a row whose texts are due from rowSource_, else -1.
        std::int32_t due = -1;
        // The tick boxes: -1 no box, 0 unticked, 1 ticked. A row has one box at most,
        // as a rule, which it keeps in place here; more spill to the body by column.
        std::int16_t checkCol = -1;
        std::int8_t check = -1;
        bool checksSpilled = false;

        RowBody& made() {
            if (!body) body = std::make_unique<RowBody>();
            return *body;
        }
        std::int8_t getCheck(std::size_t col) const {
            if (checksSpilled) return col < body->checks.size() ? body->checks[col] : std::int8_t{-1};
            return checkCol >= 0 && static_cast<std::size_t>(checkCol) == col ? check : std::int8_t{-1};
        }
        void setCheck(std::size_t col, std::int8_t value) {
            if (!checksSpilled && (checkCol < 0 || static_cast<std::size_t>(checkCol) == col) && col <= INT16_MAX) {
                checkCol = value < 0 ? std::int16_t{-1} : static_cast<std::int16_t>(col);
                check = value;
                return;
            }
            std::vector<std::int8_t>& byCol = made().checks;
            if (!checksSpilled) {
                checksSpilled = true;
                byCol.clear();
                if (checkCol >= 0) {
                    byCol.assign(static_cast<std::size_t>(checkCol) + 1, -1);
                    byCol[static_cast<std::size_t>(checkCol)] = check;
                }
            }
            if (byCol.size() <= col) byCol.resize(col + 1, -1);
            byCol[col] = value;
        }
        // Drops the boxes from column n on.
        void truncateChecks(std::size_t n) {
            if (checksSpilled && body->checks.size() > n) body->checks.resize(n);
            if (checkCol >= 0 && static_cast<std::size_t>(checkCol) >= n) checkCol = -1;
        }
    };
    mutable std::vector<Row> rows_;  // the whole grid, fixed rows first
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int updateDepth_ = 0;
};

class StringGrid : public NoTypeSearch<QTableView> {
public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // ---- Size ----
    int ColCount() const { return model_->ColCount(); }
    void SetColCount(int n);
    int RowCount() const { return model_->RowCount(); }
    void SetRowCount(int n) { model_->SetRowCount(n); }
    int FixedRows() const { return model_->FixedRows(); }
    void SetFixedRows(int n);
    int FixedCols() const { return model_->FixedCols(); }
    void SetFixedCols(int n);

    // ---- Cells ----
    // "" outside the grid; a write outside the grid is ignored.
    const std::string& Cells(int col, int row) const { return model_->Cell(col, row); }
    const std::vector<std::string>& RowTexts(int row) const { return model_->RowTexts(row); }
    void SetCells(int col, int row, std::string text) { model_->SetCell(col, row, std::move(text)); }
    // One batch: the body becomes these rows (RowCount = FixedRows + rows).
    void SetBodyRows(std::vector<std::vector<std::string>> rows) { model_->SetBodyRows(std::move(rows)); }
    // count body rows whose texts the source makes when first read (StringTableModel).
    void SetBodyRowSource(int count, StringTableModel::RowSource source) {
        model_->SetBodyRowSource(count, std::move(source));
    }
    void ClearCells() { model_->ClearCells(); }
    const QImage& CellPicture(int col, int row) const { return model_->CellPicture(col, row); }
    void SetCellPicture(int col, int row, QImage picture) { model_->SetCellPicture(col, row, std::move(picture)); }
    void BeginUpdate() { model_->BeginUpdate(); }
    void EndUpdate() { model_->EndUpdate(); executeDelayedItemsLayout(); }
    // A tick box in a cell (nullopt: none); ticked or not.
    std::optional<bool> CellCheck(int col, int row) const { return model_->CellCheck(col, row); }
    void SetCellCheck(int col, int row, std::optional<bool> checked) { model_->SetCellCheck(col, row, checked); }
    // The row's tag (StringTableModel::RowTag).
    std::int64_t RowTag(int row) const { return model_->RowTag(row); }
    void SetRowTag(int row, std::int64_t tag) { model_->SetRowTag(row, tag); }

    // ---- Columns and rows ----
    // Pixels; 0 hides the column.
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);
    // Every column, the fixed ones too, as wide as its widest cell needs to show its
    // text (each cell in the font OnGetCellFont gives it, and its picture or tick box)
    // whole, plus margin pixels; an empty column is margin pixels wide. A hidden
    // column stays hidden, or with HiddenColumns::Show shows again when it has texts.
    enum class HiddenColumns { Keep, Show };
    void AutoSizeColumns(int margin, HiddenColumns hidden = HiddenColumns::Keep);
    // The same for the columns marked shown (each as wide as its texts need); the
    // others are hidden and not measured.
    void AutoSizeColumns(int margin, const std::vector<bool>& shown);
    // Every shown column at least as wide as AutoSizeColumns would make it; a wider
    // column keeps its width, a hidden one stays hidden.
    void WidenColumnsToTexts(int margin);
    // Widths (column, width) for columns AutoSizeColumns sized, set together, which
    // rows that come into view still widen as far as their texts need; 0 hides one.
    void SetSizedColWidths(const std::vector<std::pair<int, int>>& widths);
    // The sizing measures the titles and the body rows in view, at least the first
    // kSizingRows from the top row, so that a grid of thousands of rows makes and
    // measures the texts of a few dozen. Rows that come into view later (scrolled,
    // sorted, refilled, the grid made taller) widen the columns that AutoSizeColumns
    // sized, as far as their texts need; a column whose edge the user dragged or
    // whose width a window set keeps its width.
    static constexpr int kSizingRows = 32;
    // A column that gives way to a run of columns read together (first to last, the
    // column among them) where the view is too narrow to show the run whole: it is
    // shown as wide as the room the others leave, down to its title's width, and
    // with less room not at all, so that the others show whole beside each other.
    // Its width (ColWidths, what a window saves) stays, and it shows at it again
    // where the view has room. It gives way to the view, not to the user: the
    // others count at the widths the grid or the window gave them, and one the
    // user drags wider makes the grid scroll. A column of -1 gives way to nothing.
    void SetColumnGivingWay(int col, int first, int last);
    // Once the user sizes that column himself (drags its edge, or fits it to its
    // texts with a double click there), it holds the width he gave it whatever the
    // room, and the grid scrolls; it gives way again once the grid sizes its columns
    // to their texts (AutoSizeColumns). A window that keeps its layout keeps this
    // with it and gives it back when it sets the widths again.
    bool GivingWayHeld() const { return givingWay_.held; }
    void SetGivingWayHeld(bool held);

    // ---- Sorting ----
    // Orders the body rows by a column: by value when every non-empty text of the
    // column is a number (empty texts first), else by text, letter case aside.
    // Equal keys keep their order. The current row number stays where it was.
    void SortByColumn(int col, SortDirection direction = SortDirection::Ascending);
    // The column of the last sort, -1 before any.
    int SortColumn() const { return sortColumn_; }
    SortDirection SortDir() const { return sortDirection_; }
    // Sorts by a column as a click on its title does: ascending, or the other way
    // when the grid is sorted by that column already.
    void ToggleSortByColumn(int col);
    // A click on a column title sorts by that column (again: the other way).
    void SetSortOnTitleClick(bool on) { sortOnTitleClick_ = on; }
    // Sets the column and direction of the grid's sort without sorting (the next
    // SortByColumn(SortColumn(), SortDir()) applies them).
    void SetSortState(int col, SortDirection direction);

    // ---- Scrolling and selection ----
    // The first body row and column on screen (grid coordinates).
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;
    // Scrolls so that col is the first body column on screen, as far as the grid
    // scrolls (a column near the end leaves the view at the grid's end). The place
    // is kept while the grid lays itself out afresh (shown, resized, its columns
    // widened to the rows that came into view), until it is scrolled otherwise.
    void SetLeftCol(int col);
    // The current row and column (grid coordinates); -1 when there is none.
    int Row() const;
    int Col() const;
    // Makes a body row current (and selected, scrolled into view); a row outside
    // the body clears the current row.
    void SetRow(int row);
    void SetCurrentCell(int col, int row);
    // The selected body rows, ascending.
    std::vector<int> SelectedRows() const;
    // Whole rows are selected (on by default); several at once.
    void SetRowSelect(bool on);
    void SetMultiSelect(bool on);

    // ---- Direction and editing ----
    void SetRightToLeft(bool on);
    bool RightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
    // A grid laid out left to right (its first column at the left) whose columns are
    // read from the right, as a Hebrew table whose last column a reader takes first.
    // Each column's edge then sizes the column it ends in reading order, as in a
    // right-to-left grid: a column's left edge sizes it, and dragging that edge to
    // the left widens it. The edge at the right end of the columns starts the
    // first column read and sizes none. A column without a title (a separator) is
    // sized by no drag: it and its edges are one edge, that of the column it ends.
    void SetColumnsReadFromRight(bool on) { readFromRight_ = on; }
    // True where the columns are read from the right: a right-to-left grid, or one
    // laid out left to right and read from the right.
    bool ColumnsReadFromRight() const { return RightToLeft() || readFromRight_; }
    // What the view's edges cut (the row titles at one side, the grid's edge at the
    // other) shows its texts whole or not at all: a cell whose text they would cut
    // shows none, so that no figure cut there reads as another number (".60" for
    // -1.60), and a column they cut shows its title whole in the part of it in view.
    // Off by default: the part in view shows.
    void SetWholeTextsAtEdges(bool on);
    bool WholeTextsAtEdges() const { return wholeTextsAtEdges_; }
    // Cells may be edited (subject to OnCanEditCell); off by default. Tab and
    // Shift+Tab leave a grid that edits no cell, as they leave any control; in a
    // cell being edited Tab stores the text and edits the next cell.
    void SetEditing(bool on);
    bool EditingOn() const { return editing_; }
    // True while an editor is open in a cell.
    bool CellEditorOpen() const { return state() == QAbstractItemView::EditingState; }
    // Runs `action` once the editor whose text is being stored has closed, at once
    // when none is open: a cell handler that refills the grid, moves the keyboard or
    // asks the trader does so after the edit, not under the closing editor (whose
    // focus would leave the grid, and whose closing a message box would repeat).
    void AfterEdit(std::function<void()> action);

    // ---- Clipboard ----
    // The selected body cells, a line per row and a tab between cells, rows and
    // columns in grid order; hidden columns left out.
    std::string SelectionText() const;
    void CopySelectionToClipboard() const;

    // ---- Callbacks (grid coordinates; fixed cells included where they apply) ----
    std::function<void(int col, int row, CellColors& colors)> OnGetCellColor;
    std::function<void(int col, int row, QFont& font)> OnGetCellFont;
    std::function<void(int col, int row, Qt::Alignment& alignment)> OnGetAlignment;
    // The editor of a cell: Text by default; PickList offers items.
    std::function<void(int col, int row, GridEditor& editor, std::vector<std::string>& items)> OnGetEditorType;
    std::function<bool(int col, int row)> OnCanEditCell;
    // After an edit stored a new text in the cell.
    std::function<void(int col, int row)> OnCellsChanged;
    std::function<void(int col, int row)> OnClickCell;
    std::function<void(int col, int row)> OnDblClickCell;
    // Also for a right click on a column title, as row 0.
    std::function<void(int col, int row)> OnRightClickCell;
    // Before a title click sorts by a column; false leaves the order as it is.
    std::function<bool(int col)> OnCanSort;
    // The user ended dragging the edge of a column, or fitted the column to its
    // texts with a double click there (its new width is ColWidths(col)). No drag
    // makes a column narrower than shows its title's first letter.
    std::function<void(int col)> OnEndColumnSize;
    // The user ticked or unticked a cell's box.
    std::function<void(int col, int row, bool checked)> OnCheckClick;
    // A key pressed in the grid, with the current cell known through Row()/Col();
    // true when the window handled it (the grid then does nothing with it).
    std::function<bool(QKeyEvent* event)> OnKeyDown;
    // True for a body cell whose text carries simple inline markup (news headlines):
    // it is drawn with its bold, italic, line breaks and entities
    // (ParseInlineMarkup); any other markup shows as written.
    std::function<bool(int col, int row)> OnCellMarkup;

    StringTableModel* Model() const { return model_; }

    // The corner where the titles meet shows the fixed cells there (the title of the
    // title column); the model calls this when one of those cells changes. The view's
    // geometry is worked out again when the corner's text changed or layoutChanged.
    void RefreshCorner(bool layoutChanged = true);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent* event) override;
    // A grid that opens its own pop-up on a right-click keeps the context-menu
    // event from the windows around it.
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyFixedLayout();
    // The scroll bar's value that shows the column asked for first.
    void PlaceWantedLeftCol();
    // The titles and the body at the place the horizontal scroll bar gives.
    void TitlesFollowScrollBar();
    void TitleClicked(int section);
    // The font a cell is drawn in (OnGetCellFont's say over the grid's or title's).
    QFont CellFont(int col, int row) const;
    int CellContentWidth(int col, int row) const;
    // The margins the view keeps on both sides of a cell's text.
    int TextMargins(int col, int row) const;
    // The width the widest text of a column needs among the fixed rows (with
    // titles) and the body rows first..last (AutoSizeColumns without margin).
    int WidestText(int col, int first, int last, bool titles) const;
    // The body columns (view columns) that the edges of the view cross, none twice.
    std::vector<int> ColumnsAtTheEdges() const;
    // The body rows on screen (grid rows, first > last when none).
    std::pair<int, int> RowsInView() const;
    // The body rows AutoSizeColumns measures: those in view, at least kSizingRows.
    std::pair<int, int> SizingRows() const;
    // Widens the auto-sized columns to the texts of the body rows in view not yet
    // measured; a hidden grid has none in view.
    void WidenToRowsInView();
    // Sizes the columns marked in sized_ from the titles and the sizing rows.
    void SizeMarkedColumns(int margin, bool widenOnly);

    StringTableModel* model_;
    QLabel* corner_;  // named "CornerTitle"
    std::vector<int> widths_;  // per grid column; fixed columns share the row-title width
    // Per grid column: how much wider (negative: narrower) the user's drags and fits
    // made it than the grid or the window last made it.
    std::vector<int> byUser_;
    int defaultWidth_ = 64;
    int sortColumn_ = -1;
    SortDirection sortDirection_ = SortDirection::Ascending;
    bool sortOnTitleClick_ = false;
    bool editing_ = false;
    bool wholeTextsAtEdges_ = false;
    // Per grid column: sized by AutoSizeColumns, so widened as rows come into view.
    std::vector<bool> sized_;
    int sizingMargin_ = 0;
    // Per grid row: measured since the last sizing, reset, or sort.
    std::vector<bool> measuredRows_;
    bool widening_ = false;
    // The column SetLeftCol asked for while its place is kept (-1: none), and the
    // grid moving its own scroll bar meanwhile.
    int wantedLeftCol_ = -1;
    bool placing_ = false;
    // The column that gives way in a narrow view, and the run it gives way to.
    struct GivingWay {
        int col = -1, first = 0, last = -1;
        bool held = false;  // sized by the user: shown at its own width
    } givingWay_;
    // The width a column shows at in the view now: its own, or less for the column
    // that gives way.
    int ShownWidth(int col) const;
    // The narrowest a drag makes a body column: its title's first letter with the
    // title's margins.
    int NarrowestDragged(int col) const;
    // A width the user gave a body column by hand, by a drag or a fit.
    void TakeUserWidth(int col);
    // The mouse button let go over the title row: a column whose edge was dragged
    // takes its width and the window is told.
    void EndTitlePress();
    // The body column whose edge the user is dragging; -1 when none.
    int resizingColumn_ = -1;
    bool titlePressed_ = false;
    bool readFromRight_ = false;
    // In a grid laid out left to right and read from the right, the edge at x of the
    // title row's viewport: the section whose left edge it is (the section it ends in
    // reading order; over a section without a title and its edges, the next titled
    // one to its right), kStartEdge at the right end of the last shown section, or -1
    // where no edge is.
    static constexpr int kStartEdge = -2;
    int SectionEndingAt(int x) const;
    // A column with title rows that are all empty (a separator).
    bool Untitled(int col) const;
    // Takes the mouse on the title row of such a grid where it meets an edge (a
    // press, a drag, a double click, the pointer's shape over an edge); false for
    // what the title row handles itself.
    bool TakeEdgeEvent(QMouseEvent* event);
    // A drag of a section's left edge in such a grid: where it began and the
    // section's width and the scroll bar's value then; -1 when none, kPressTaken for
    // a press taken that sizes nothing (on the right end, or a double click's).
    // keepEnd_: the view stood at its end.
    static constexpr int kPressTaken = -3;
    int edgeSection_ = -1;
    int edgeFrom_ = 0;
    int edgeSize_ = 0;
    int edgeScroll_ = 0;
    bool keepEnd_ = false;
};

}  // namespace kvt
