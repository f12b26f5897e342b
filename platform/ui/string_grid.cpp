#include "platform/ui/qt_text.h"
#include "platform/ui/string_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "platform/sys/markup_text.h"
#include "platform/sys/number_format.h"
#include "platform/sys/sort_keys.h"
#include "platform/ui/display_text.h"
#include "platform/ui/plain_item.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/run_handler.h"

namespace kvt {
namespace {

const std::string kEmpty;
const std::vector<std::string> kNoRow;
const QImage kNoPicture;

// Opens a pick list where the grid's callback asks for one, else a line editor.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // A new picture of the grid begins.
    void NewPicture() { plain_.NewPicture(); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        GridEditor kind = GridEditor::Text;
        std::vector<std::string> items;
        if (grid_->OnGetEditorType)
            grid_->OnGetEditorType(index.column() + grid_->FixedCols(), index.row() + grid_->FixedRows(), kind, items);
        if (kind != GridEditor::PickList) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        for (const std::string& item : items) box->addItem(Q(item));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    // A number keeps its reading order in a right-to-left grid ("-1.55", not
    // "1.55-"); its place in the cell stays where the grid's direction puts it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        double value = 0;
        if (option->direction != Qt::RightToLeft || !SortNumber(option->text.toStdString(), value)) return;
        option->displayAlignment = QStyle::visualAlignment(option->direction, option->displayAlignment);
        option->direction = Qt::LeftToRight;
    }

public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int col = index.column() + grid_->FixedCols(), row = index.row() + grid_->FixedRows();
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // A text the view's edges would cut shows whole or not at all where the
        // grid asks for it: the cell keeps its colours, tick box and picture.
        const bool cut = grid_->WholeTextsAtEdges() && TextCutByView(cell, grid_->viewport()->rect());
        if (cut) cell.text.clear();
        if (!cut && grid_->OnCellMarkup && grid_->OnCellMarkup(col, row)) {
            PaintMarkup(painter, option, index, MarkupOf(col, row));
            return;
        }
        if (plain_.Paint(painter, cell)) return;
        // As QStyledItemDelegate::paint draws it, from the options made above.
        const QWidget* widget = cell.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }

private:
    // Whether the view's edges cut the text of a cell (as the style places it in
    // the cell, at its alignment) that does not lie wholly in the view.
    static bool TextCutByView(const QStyleOptionViewItem& cell, const QRect& view) {
        if (cell.text.isEmpty() || (cell.rect.left() >= view.left() && cell.rect.right() <= view.right())) return false;
        const QWidget* widget = cell.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area =
            style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).adjusted(margin, 0, -margin, 0);
        const int width = std::min(QFontMetrics(cell.font).horizontalAdvance(cell.text), area.width());
        const QRect text = QStyle::alignedRect(cell.direction, cell.displayAlignment & Qt::AlignHorizontal_Mask,
                                               QSize(width, area.height()), area);
        return text.left() < view.left() || text.right() > view.right();
    }

    // A cell's runs, read once while its text stays the same: a cell is painted at
    // every scroll and hover, and a long headline should not be read each time.
    const std::vector<MarkupRun>& MarkupOf(int col, int row) const {
        const std::string& text = grid_->Cells(col, row);
        // Cells of rows long gone are forgotten now and then.
        if (markup_.size() > kMarkupCellsKept && markup_.find({col, row}) == markup_.end()) markup_.clear();
        ParsedMarkup& parsed = markup_[{col, row}];
        if (!parsed.read || parsed.text != text) {
            parsed.text = text;
            parsed.runs = ParseInlineMarkup(text);
            parsed.read = true;
            KeepPaintedPart(parsed.runs);
        }
        return parsed.runs;
    }

    // The cell shows the start of its text only (no wrap, clipped): the runs are cut
    // after kMaxPaintedBytes (on a character's boundary), so that a headline of a
    // megabyte is not laid out whole at every paint.
    static void KeepPaintedPart(std::vector<MarkupRun>& runs) {
        std::size_t left = kMaxPaintedBytes;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            std::string& text = runs[i].Text;
            if (text.size() <= left) {
                left -= text.size();
                continue;
            }
            std::size_t cut = left;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            text.resize(cut);
            runs.resize(text.empty() ? i : i + 1);
            return;
        }
    }

    // The cell as the style draws it without its text, then the runs in their faces,
    // a line each, in the cell's colour and alignment.
    void PaintMarkup(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     const std::vector<MarkupRun>& runs) const {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).adjusted(2, 0, -2, 0);

        QString text;
        QList<QTextLayout::FormatRange> faces;
        for (const MarkupRun& run : runs) {
            const QString piece = Q(run.Text).replace(u'\n', QChar::LineSeparator);
            if (run.Bold || run.Italic) {
                QTextCharFormat face;
                if (run.Bold) face.setFontWeight(QFont::Bold);
                face.setFontItalic(run.Italic);
                faces.append({static_cast<int>(text.size()), static_cast<int>(piece.size()), face});
            }
            text += piece;
        }
        QTextOption layoutOption(QStyle::visualAlignment(cell.direction, cell.displayAlignment) & Qt::AlignHorizontal_Mask);
        layoutOption.setTextDirection(HasHebrew(text) ? Qt::RightToLeft : cell.direction);
        layoutOption.setWrapMode(QTextOption::NoWrap);
        QTextLayout layout(text, cell.font);
        layout.setTextOption(layoutOption);
        layout.setFormats(faces);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();

        painter->save();
        painter->setClipRect(area);
        painter->setPen(ItemTextColor(cell));
        layout.draw(painter, QPointF(area.left(), area.top() + (area.height() - height) / 2));
        painter->restore();
    }

    static constexpr std::size_t kMarkupCellsKept = 1024;
    static constexpr std::size_t kMaxPaintedBytes = 4096;
    struct ParsedMarkup {
        bool read = false;
        std::string text;
        std::vector<MarkupRun> runs;
    };

    StringGrid* grid_;
    // The plain cells of the picture being drawn.
    mutable PlainItemPainter plain_;
    // By (col, row); only the cells OnCellMarkup names (the news grid's headlines).
    mutable std::map<std::pair<int, int>, ParsedMarkup> markup_;
};

// The column titles. Where the grid asks for whole texts at the view's edges, a
// title whose column an edge cuts is drawn in the part of the column in view,
// whole where it has room there and else not at all, so that a column widened past
// the edge keeps its title in sight.
class TitleRow : public QHeaderView {
public:
    explicit TitleRow(StringGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
        // As the view's own title row: a click on a title is told.
        setSectionsClickable(true);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        const QRect shown(std::max(rect.left(), 0), rect.top(),
                          std::min(rect.right(), viewport()->width() - 1) - std::max(rect.left(), 0) + 1,
                          rect.height());
        if (!grid_->WholeTextsAtEdges() || shown == rect || shown.width() <= 0) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // As the title row draws a section, in the part in view.
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = shown;
        const QRect room = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        if (option.fontMetrics.size(0, option.text).width() > room.width()) option.text.clear();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }

private:
    StringGrid* grid_;
};

// The corner where the column titles and the row titles meet, painted as a title
// with the text of the fixed cells there.
class CornerTitle : public QLabel {
public:
    explicit CornerTitle(StringGrid* grid) : QLabel(grid), grid_(grid) {
        setObjectName("CornerTitle");
        setAlignment(Qt::AlignCenter);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = rect();
        option.text = text();
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.state |= QStyle::State_Raised;
        if (grid_->OnGetCellColor) {
            CellColors colors;
            grid_->OnGetCellColor(0, 0, colors);
            if (colors.Background) option.palette.setColor(QPalette::Button, ToQColor(*colors.Background));
            if (colors.Text) option.palette.setColor(QPalette::ButtonText, ToQColor(*colors.Text));
        }
        QPainter painter(this);
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }

private:
    StringGrid* grid_;
};

}  // namespace

// ---- StringTableModel ----

StringTableModel::StringTableModel(StringGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

void StringTableModel::Reset(const std::function<void()>& change) {
    if (updateDepth_ > 0) {
        change();
        return;
    }
    beginResetModel();
    change();
    endResetModel();
}

void StringTableModel::SetColCount(int n) {
    n = std::max(0, n);
    if (n == cols_) return;
    Reset([&] {
        cols_ = n;
        // A row whose texts are due is made at its first read, with the new count.
        const auto cols = static_cast<std::size_t>(n);
        for (Row& row : rows_) {
            if (row.body) {
                if (row.due < 0 && row.body->texts.size() > cols) row.body->texts.resize(cols);
                if (row.body->pictures.size() > cols) row.body->pictures.resize(cols);
            }
            row.truncateChecks(cols);
        }
        fixedCols_ = std::min(fixedCols_, n);
    });
}

void StringTableModel::SetRowCount(int n) {
    n = std::max(0, n);
    const int old = RowCount();
    if (n == old) return;
    const auto resize = [&] {
        rows_.resize(static_cast<std::size_t>(n));
        fixedRows_ = std::min(fixedRows_, n);
    };
    // Rows added or removed below the fixed rows are told as such, so the view keeps
    // its scroll position and selection.
    const int first = std::max(fixedRows_, std::min(n, old));
    const int last = std::max(n, old) - 1;
    if (updateDepth_ > 0 || fixedRows_ > std::min(n, old)) {
        Reset(resize);
    } else if (n > old) {
        beginInsertRows(QModelIndex(), first - fixedRows_, last - fixedRows_);
        resize();
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), first - fixedRows_, last - fixedRows_);
        resize();
        endRemoveRows();
    }
}

void StringTableModel::SetFixedRows(int n) {
    n = std::clamp(n, 0, RowCount());
    if (n == fixedRows_) return;
    Reset([&] { fixedRows_ = n; });
}

void StringTableModel::SetFixedCols(int n) {
    n = std::clamp(n, 0, cols_);
    if (n == fixedCols_) return;
    Reset([&] { fixedCols_ = n; });
}

const std::vector<std::string>& StringTableModel::MadeRow(int row) const {
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.due >= 0) {
        RowBody& body = r.made();
        body.texts.assign(static_cast<std::size_t>(cols_), std::string());
        body.pictures.clear();
        if (rowSource_) rowSource_(r.due, body.texts, body.pictures);
        body.texts.resize(static_cast<std::size_t>(cols_));
        if (body.pictures.size() > static_cast<std::size_t>(cols_)) body.pictures.resize(static_cast<std::size_t>(cols_));
        r.due = -1;
    }
    return r.body ? r.body->texts : kNoRow;
}

std::vector<std::string>& StringTableModel::FullRow(int row) {
    MadeRow(row);
    std::vector<std::string>& texts = rows_[static_cast<std::size_t>(row)].made().texts;
    if (texts.size() < static_cast<std::size_t>(cols_)) texts.resize(static_cast<std::size_t>(cols_));
    return texts;
}

const std::string& StringTableModel::Cell(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) return kEmpty;
    const std::vector<std::string>& texts = MadeRow(row);
    return static_cast<std::size_t>(col) < texts.size() ? texts[static_cast<std::size_t>(col)] : kEmpty;
}

const std::vector<std::string>& StringTableModel::RowTexts(int row) const {
    if (row < 0 || row >= RowCount()) return kNoRow;
    return const_cast<StringTableModel*>(this)->FullRow(row);
}

void StringTableModel::SetCell(int col, int row, std::string text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) return;
    std::string& cell = FullRow(row)[static_cast<std::size_t>(col)];
    if (cell == text) return;
    cell = std::move(text);
    if (updateDepth_ > 0) return;
    if (row < fixedRows_) {
        if (col >= fixedCols_)
            emit headerDataChanged(Qt::Horizontal, col - fixedCols_, col - fixedCols_);
        else
            grid_->RefreshCorner();
    } else if (col < fixedCols_) {
        emit headerDataChanged(Qt::Vertical, row - fixedRows_, row - fixedRows_);
    } else {
        const QModelIndex at = index(row - fixedRows_, col - fixedCols_);
        emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
    }
}

void StringTableModel::SetBodyRows(std::vector<std::vector<std::string>> rows) {
    Reset([&] {
        rows_.resize(static_cast<std::size_t>(fixedRows_));
        for (Row& row : rows_) row.due = -1;
        rows_.reserve(rows_.size() + rows.size());
        for (auto& texts : rows) {
            texts.resize(static_cast<std::size_t>(cols_));
            rows_.emplace_back().made().texts = std::move(texts);
        }
        rowSource_ = nullptr;
    });
}

void StringTableModel::SetBodyRowSource(int count, RowSource source) {
    count = std::max(0, count);
    Reset([&] {
        const auto fixed = static_cast<std::size_t>(fixedRows_), size = fixed + static_cast<std::size_t>(count);
        // The fixed rows are made (their texts due from an earlier source first).
        for (std::size_t r = 0; r < fixed; ++r) FullRow(static_cast<int>(r));
        rows_.resize(fixed);
        rows_.resize(size);
        for (int k = 0; k < count; ++k) rows_[fixed + static_cast<std::size_t>(k)].due = k;
        rowSource_ = std::move(source);
    });
}

void StringTableModel::ClearCells() {
    Reset([&] {
        // Every row becomes empty (its texts no longer due), without pictures, boxes
        // or tag.
        rowSource_ = nullptr;
        for (Row& row : rows_) row = Row();
    });
}

std::int64_t StringTableModel::RowTag(int row) const {
    if (row < 0 || row >= RowCount()) return -1;
    return rows_[static_cast<std::size_t>(row)].tag;
}

void StringTableModel::SetRowTag(int row, std::int64_t tag) {
    if (row < 0 || row >= RowCount()) return;
    rows_[static_cast<std::size_t>(row)].tag = tag;
}

const QImage& StringTableModel::CellPicture(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) return kNoPicture;
    MadeRow(row);
    const RowBody* body = rows_[static_cast<std::size_t>(row)].body.get();
    if (!body || static_cast<std::size_t>(col) >= body->pictures.size()) return kNoPicture;
    return body->pictures[static_cast<std::size_t>(col)];
}

void StringTableModel::SetCellPicture(int col, int row, QImage picture) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) return;
    MadeRow(row);
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (picture.isNull() && (!r.body || static_cast<std::size_t>(col) >= r.body->pictures.size())) return;
    // A row grows its pictures up to the column set only (most rows have few).
    auto& pictures = r.made().pictures;
    if (pictures.size() <= static_cast<std::size_t>(col)) pictures.resize(static_cast<std::size_t>(col) + 1);
    pictures[static_cast<std::size_t>(col)] = std::move(picture);
    if (updateDepth_ > 0 || row < fixedRows_ || col < fixedCols_) return;
    const QModelIndex at = index(row - fixedRows_, col - fixedCols_);
    emit dataChanged(at, at, {Qt::DecorationRole});
}

std::optional<bool> StringTableModel::CellCheck(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) return std::nullopt;
    const std::int8_t check = rows_[static_cast<std::size_t>(row)].getCheck(static_cast<std::size_t>(col));
    if (check < 0) return std::nullopt;
    return check == 1;
}

void StringTableModel::SetCellCheck(int col, int row, std::optional<bool> checked) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    const std::int8_t value = checked ? (*checked ? 1 : 0) : -1;
    if (r.getCheck(static_cast<std::size_t>(col)) == value) return;
    r.setCheck(static_cast<std::size_t>(col), value);
    if (updateDepth_ > 0 || row < fixedRows_ || col < fixedCols_) return;
    const QModelIndex at = index(row - fixedRows_, col - fixedCols_);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

void StringTableModel::BeginUpdate() {
    if (updateDepth_++ == 0) beginResetModel();
}

void StringTableModel::EndUpdate() {
    if (updateDepth_ == 0) return;
    if (--updateDepth_ == 0) endResetModel();
}

void StringTableModel::SortBody(int col, SortDirection direction) {
    if (col < 0 || col >= cols_ || RowCount() - fixedRows_ < 2) return;
    // The column sorts by value only when all its non-empty texts are numbers, so
    // that the order is one order over all rows (a mixed column sorts by text).
    std::vector<double> values(rows_.size() - static_cast<std::size_t>(fixedRows_), 0.0);
    bool numeric = true;
    for (std::size_t i = 0; i < values.size() && numeric; ++i) {
        const std::string& text = Cell(col, fixedRows_ + static_cast<int>(i));
        if (text.empty())
            values[i] = -HUGE_VAL;
        else
            numeric = SortNumber(text, values[i]);
    }
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const bool descending = direction == SortDirection::Descending;
    const auto text = [&](std::size_t i) -> const std::string& { return Cell(col, fixedRows_ + static_cast<int>(i)); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (descending) std::swap(a, b);
        if (numeric) return values[a] < values[b];
        return CompareSortText(text(a), text(b)) < 0;
    });
    emit layoutAboutToBeChanged();
    std::vector<Row> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(std::move(rows_[static_cast<std::size_t>(fixedRows_) + i]));
    std::move(sorted.begin(), sorted.end(), rows_.begin() + fixedRows_);
    emit layoutChanged();
}

int StringTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount() - fixedRows_;
}

int StringTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_ - fixedCols_; }

QVariant StringTableModel::CellData(int col, int row, int role) const {
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return Q(Cell(col, row));
        case Qt::DecorationRole: {
            const QImage& picture = CellPicture(col, row);
            if (picture.isNull()) return {};
            return picture;
        }
        case Qt::CheckStateRole: {
            const std::optional<bool> checked = CellCheck(col, row);
            if (!checked) return {};
            return *checked ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            if (!grid_->OnGetCellColor) return {};
            CellColors colors;
            grid_->OnGetCellColor(col, row, colors);
            const auto& chosen = role == Qt::BackgroundRole ? colors.Background : colors.Text;
            if (!chosen) return {};
            return ToQColor(*chosen);
        }
        case Qt::FontRole: {
            if (!grid_->OnGetCellFont) return {};
            QFont font = grid_->font();
            grid_->OnGetCellFont(col, row, font);
            return font;
        }
        case Qt::TextAlignmentRole: {
            if (!grid_->OnGetAlignment) return {};
            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
            grid_->OnGetAlignment(col, row, alignment);
            return static_cast<int>(alignment);
        }
        default: return {};
    }
}

QVariant StringTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    return CellData(index.column() + fixedCols_, index.row() + fixedRows_, role);
}

QVariant StringTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Several fixed rows (columns) show as the lines (words) of one title.
    const bool horizontal = orientation == Qt::Horizontal;
    const int count = horizontal ? fixedRows_ : fixedCols_;
    if (count == 0) return {};
    const int col = horizontal ? section + fixedCols_ : 0;
    const int row = horizontal ? 0 : section + fixedRows_;
    if (role != Qt::DisplayRole) return CellData(col, row, role);
    // Titles are painted in the application's direction: in a left-to-right grid of
    // a right-to-left program, marks keep their punctuation where it was written
    // ("Open-Pos.", "%Chg").
    const bool marks = grid_->layoutDirection() == Qt::LeftToRight &&
                       QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const QString mark = marks ? QString(QChar(0x200E)) : QString();
    QString title;
    for (int k = 0; k < count; ++k) {
        if (k > 0) title += horizontal ? QStringLiteral("\n") : QStringLiteral(" ");
        title += mark + (horizontal ? Q(Cell(col, k)) : Q(Cell(k, row))) + mark;
    }
    return title;
}

Qt::ItemFlags StringTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (CellCheck(index.column() + fixedCols_, index.row() + fixedRows_)) f |= Qt::ItemIsUserCheckable;
    if (grid_->EditingOn() &&
        (!grid_->OnCanEditCell || grid_->OnCanEditCell(index.column() + fixedCols_, index.row() + fixedRows_)))
        f |= Qt::ItemIsEditable;
    return f;
}

bool StringTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    const int col = index.column() + fixedCols_, row = index.row() + fixedRows_;
    if (role == Qt::CheckStateRole) {
        if (!CellCheck(col, row)) return false;
        const bool checked = value.toInt() == Qt::Checked;
        SetCellCheck(col, row, checked);
        if (grid_->OnCheckClick) grid_->OnCheckClick(col, row, checked);
        return true;
    }
    if (role != Qt::EditRole) return false;
    SetCell(col, row, value.toString().toStdString());
    if (grid_->OnCellsChanged) grid_->OnCellsChanged(col, row);
    return true;
}

// ---- StringGrid ----

void StringGrid::AfterEdit(std::function<void()> action) {
    if (!action) return;
    if (!CellEditorOpen()) {
        action();
        return;
    }
    // The delegate stores the text and closes its editor in one event; a queued call
    // runs after both (and never once the grid is gone), under the handlers' wrapper.
    QMetaObject::invokeMethod(
        this, [action = std::move(action)] { RunHandler(action); }, Qt::QueuedConnection);
}

StringGrid::StringGrid(QWidget* parent)
    : NoTypeSearch<QTableView>(parent), model_(new StringTableModel(this)), corner_(new CornerTitle(this)) {
    setHorizontalHeader(new TitleRow(this));
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the window's next control, as in every other
    // control; the arrows move inside the grid. A cell being edited still takes Tab
    // to the next cell (the editor's own keys).
    setTabKeyNavigation(false);
    // Row heights are fixed: nothing is measured per row, whatever the count.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(defaultWidth_);
    verticalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { TitleClicked(section); });
    // A right click on a column title reaches OnRightClickCell as a click on row 0.
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) {
        const int section = horizontalHeader()->logicalIndexAt(at);
        if (section >= 0 && OnRightClickCell) OnRightClickCell(section + FixedCols(), 0);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (OnClickCell) OnClickCell(index.column() + FixedCols(), index.row() + FixedRows());
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (OnDblClickCell) OnDblClickCell(index.column() + FixedCols(), index.row() + FixedRows());
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        ApplyFixedLayout();
        measuredRows_.clear();
        WidenToRowsInView();
    });
    // Rows that come into view widen the columns sized to their texts.
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] {
        measuredRows_.clear();
        WidenToRowsInView();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { WidenToRowsInView(); });
    // Scrolled sideways by anything but its own keeping of a place, the grid keeps none.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!placing_) wantedLeftCol_ = -1;
    });
    // A drag on a column's edge: the header sees the size change between the press
    // and the release of its mouse button. The column goes no narrower than shows
    // its title's first letter; the one that gives way takes the width as it is
    // dragged, past the room too.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!titlePressed_) return;
        const int col = section + FixedCols();
        resizingColumn_ = col;
        if (const int narrowest = NarrowestDragged(col); size < narrowest) {
            horizontalHeader()->resizeSection(section, narrowest);
            return;
        }
        if (col == givingWay_.col) {
            givingWay_.held = true;
            widths_[static_cast<std::size_t>(col)] = size;
        }
    });
    // A double click on a column's edge fits the column to its texts (the view's own
    // fitting, connected before this): the user's width, as at the end of a drag.
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, [this](int section) {
        const int col = section + FixedCols();
        TakeUserWidth(col);
        if (OnEndColumnSize) OnEndColumnSize(col);
    });
    horizontalHeader()->viewport()->installEventFilter(this);
    ApplyFixedLayout();
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress) {
            titlePressed_ = true;
            resizingColumn_ = -1;
        }
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                           type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
        const bool taken = mouse && readFromRight_ && !RightToLeft() && TakeEdgeEvent(static_cast<QMouseEvent*>(event));
        if (type == QEvent::MouseButtonRelease) EndTitlePress();
        if (taken) return true;
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::EndTitlePress() {
    titlePressed_ = false;
    if (resizingColumn_ < 0) return;
    const int col = resizingColumn_;
    resizingColumn_ = -1;
    TakeUserWidth(col);
    if (OnEndColumnSize) OnEndColumnSize(col);
}

int StringGrid::SectionEndingAt(int x) const {
    // The title row's own grip around each edge, as it finds its edges.
    const QHeaderView* titles = horizontalHeader();
    int visual = titles->visualIndexAt(x);
    if (visual < 0) return -1;
    const int section = titles->logicalIndex(visual);
    const int grip = titles->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, titles);
    const int left = titles->sectionViewportPosition(section);
    // A section without a title (a separator) is no column a user sizes: the strip
    // it makes with its edges is one edge, that of the section it ends.
    const bool untitled = Untitled(section + FixedCols());
    if (!untitled && x >= left + grip && x <= left + titles->sectionSize(section) - grip) return -1;
    // The left edge ends the section; the right edge the next shown section to the
    // right.
    if (!untitled && x >= left + grip) ++visual;
    for (int v = visual; v < titles->count(); ++v) {
        const int next = titles->logicalIndex(v);
        if (titles->isSectionHidden(next)) continue;
        if (!Untitled(next + FixedCols())) return next;
    }
    return kStartEdge;
}

bool StringGrid::Untitled(int col) const {
    if (FixedRows() == 0) return false;
    for (int row = 0; row < FixedRows(); ++row)
        if (!Cells(col, row).empty()) return false;
    return true;
}

bool StringGrid::TakeEdgeEvent(QMouseEvent* event) {
    QHeaderView* titles = horizontalHeader();
    QScrollBar* bar = horizontalScrollBar();
    const int x = event->position().toPoint().x();
    switch (event->type()) {
        case QEvent::MouseMove: {
            if (edgeSection_ != -1 && !(event->buttons() & Qt::LeftButton)) {
                // The button went up where the title row did not see it (the window
                // lost the mouse): the drag ended there.
                edgeSection_ = -1;
                EndTitlePress();
            }
            if (edgeSection_ == kPressTaken) return true;
            if (edgeSection_ >= 0) {
                // Dragged to the left the edge widens its section; the sections to its
                // right stay where they stand on screen, as the right end of a
                // right-to-left grid does: a view at its end stays at it, one scrolled
                // by pixels follows the width.
                const int wanted = std::max(titles->minimumSectionSize(), edgeSize_ + edgeFrom_ - x);
                if (wanted == titles->sectionSize(edgeSection_)) return true;
                titles->resizeSection(edgeSection_, wanted);
                const int grown = titles->sectionSize(edgeSection_) - edgeSize_;
                updateGeometries();
                if (keepEnd_)
                    bar->setValue(bar->maximum());
                else if (horizontalScrollMode() == QAbstractItemView::ScrollPerPixel)
                    bar->setValue(edgeScroll_ + grown);
                TitlesFollowScrollBar();
                return true;
            }
            if (event->buttons() != Qt::NoButton) return false;
            // The pointer shows the resizing shape over the edges that size a section
            // here, and not over the right end, where the title row would size its
            // last section.
            const int edge = SectionEndingAt(x);
            if (edge >= 0)
                titles->setCursor(Qt::SplitHCursor);
            else if (titles->testAttribute(Qt::WA_SetCursor))
                titles->unsetCursor();
            return edge != -1;
        }
        case QEvent::MouseButtonPress: {
            if (event->button() != Qt::LeftButton) return false;
            const int edge = SectionEndingAt(x);
            if (edge == -1) return false;
            // A press on the right end sizes nothing, and is no click on the title
            // there: its release is taken too.
            edgeSection_ = edge >= 0 ? edge : kPressTaken;
            edgeFrom_ = x;
            edgeSize_ = edge >= 0 ? titles->sectionSize(edge) : 0;
            edgeScroll_ = bar->value();
            keepEnd_ = bar->value() >= bar->maximum();
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (edgeSection_ == -1) return false;
            edgeSection_ = -1;
            return true;
        case QEvent::MouseButtonDblClick: {
            if (event->button() != Qt::LeftButton) return false;
            const int edge = SectionEndingAt(x);
            if (edge == -1) return false;
            // Fits the section the edge ends, as the title row fits the one its own
            // edge ends (the view's fitting and the grid's, connected to the signal).
            if (edge >= 0) emit titles->sectionHandleDoubleClicked(edge);
            edgeSection_ = kPressTaken;
            return true;
        }
        default: return false;
    }
}

StringGrid::~StringGrid() = default;

void StringGrid::SetColCount(int n) {
    model_->SetColCount(n);
    widths_.resize(static_cast<std::size_t>(ColCount()), defaultWidth_);
    ApplyFixedLayout();
}

void StringGrid::SetFixedRows(int n) {
    model_->SetFixedRows(n);
    ApplyFixedLayout();
}

void StringGrid::SetFixedCols(int n) {
    model_->SetFixedCols(n);
    ApplyFixedLayout();
}

void StringGrid::ApplyFixedLayout() {
    widths_.resize(static_cast<std::size_t>(ColCount()), defaultWidth_);
    byUser_.resize(static_cast<std::size_t>(ColCount()), 0);
    // The view's geometry is worked out again only when something here changed; a
    // window sets its widths often, most times to what they are.
    bool changed = false;
    const auto show = [&](QHeaderView* header, bool shown) {
        if (header->isHidden() == !shown) return;  // already so
        header->setVisible(shown);
        changed = true;
    };
    show(horizontalHeader(), FixedRows() > 0);
    int titleWidth = 0;
    for (int c = 0; c < FixedCols(); ++c) titleWidth += widths_[static_cast<std::size_t>(c)];
    show(verticalHeader(), FixedCols() > 0 && titleWidth > 0);
    const QHeaderView* side = verticalHeader();
    if (titleWidth > 0 && (side->minimumWidth() != titleWidth || side->maximumWidth() != titleWidth)) {
        verticalHeader()->setFixedWidth(titleWidth);
        changed = true;
    }
    // Each changed section would schedule its own repaint of the body after the
    // one the change brings: the widths are set together, the body drawn once.
    bool sections = false;
    {
        const QSignalBlocker quiet(horizontalHeader());
        for (int c = FixedCols(); c < ColCount(); ++c) {
            const int w = ShownWidth(c);
            const int section = c - FixedCols();
            if (isColumnHidden(section) != (w == 0)) {
                setColumnHidden(section, w == 0);
                sections = true;
            }
            if (w > 0 && horizontalHeader()->sectionSize(section) != w) {
                horizontalHeader()->resizeSection(section, w);
                sections = true;
            }
        }
    }
    if (sections) viewport()->update();
    RefreshCorner(changed || sections);
}

void StringGrid::RefreshCorner(bool layoutChanged) {
    // Several fixed rows (columns) show as the lines (words) of one title, as in the
    // titles beside it.
    QString title;
    for (int row = 0; row < FixedRows(); ++row) {
        QString line;
        for (int col = 0; col < FixedCols(); ++col) {
            const QString cell = Q(Cells(col, row));
            if (cell.isEmpty()) continue;
            if (!line.isEmpty()) line += QStringLiteral(" ");
            line += cell;
        }
        if (row > 0) title += QStringLiteral("\n");
        title += line;
    }
    title = title.trimmed();
    if (!layoutChanged && title == corner_->text() && corner_->font() == horizontalHeader()->font()) return;
    corner_->setText(title);
    corner_->setFont(horizontalHeader()->font());
    updateGeometries();
}

void StringGrid::updateGeometries() {
    // A column giving way follows the view's width (the grid resized, a scroll bar
    // come or gone, the titles' column widened): laid out again when it shows
    // otherwise than the room now gives it.
    if (givingWay_.col >= FixedCols() && givingWay_.col < ColCount()) {
        const int w = ShownWidth(givingWay_.col);
        const int section = givingWay_.col - FixedCols();
        if (isColumnHidden(section) != (w == 0) || (w > 0 && horizontalHeader()->sectionSize(section) != w))
            ApplyFixedLayout();
    }
    {
        const QScopedValueRollback placing(placing_, true);
        QTableView::updateGeometries();
    }
    PlaceWantedLeftCol();
    const bool shown = !horizontalHeader()->isHidden() && !verticalHeader()->isHidden();
    corner_->setVisible(shown);
    if (!shown) return;
    const QRect side = verticalHeader()->geometry(), top = horizontalHeader()->geometry();
    corner_->setGeometry(side.left(), top.top(), side.width(), top.height());
    corner_->raise();
}

int StringGrid::ColWidths(int col) const {
    if (col < 0 || col >= ColCount()) return 0;
    const int section = col - FixedCols();
    // The user may have dragged a body column's edge (a column giving way shows
    // narrower than its width).
    if (section >= 0 && widths_[static_cast<std::size_t>(col)] > 0 && col != givingWay_.col)
        return horizontalHeader()->sectionSize(section);
    return widths_[static_cast<std::size_t>(col)];
}

void StringGrid::SetColumnGivingWay(int col, int first, int last) {
    givingWay_ = {col, first, last, false};
    ApplyFixedLayout();
}

void StringGrid::SetGivingWayHeld(bool held) {
    givingWay_.held = held;
    ApplyFixedLayout();
}

void StringGrid::TakeUserWidth(int col) {
    if (col < FixedCols() || col >= ColCount()) return;
    // The header keeps the width; the grid's own record follows it.
    int& own = widths_[static_cast<std::size_t>(col)];
    const int width = horizontalHeader()->sectionSize(col - FixedCols());
    byUser_[static_cast<std::size_t>(col)] += width - own;
    own = width;
    if (static_cast<std::size_t>(col) < sized_.size()) sized_[static_cast<std::size_t>(col)] = false;
    if (col == givingWay_.col) givingWay_.held = true;
    ApplyFixedLayout();
}

int StringGrid::NarrowestDragged(int col) const {
    // The first letter of the title (of its first line with one), marks aside.
    for (int row = 0; row < FixedRows(); ++row) {
        for (const QChar c : Q(Cells(col, row))) {
            if (c.isSpace() || c.category() == QChar::Other_Format) continue;
            return QFontMetrics(CellFont(col, row)).horizontalAdvance(c) + TextMargins(col, row);
        }
    }
    return TextMargins(col, 0);
}

int StringGrid::ShownWidth(int col) const {
    const int own = widths_[static_cast<std::size_t>(col)];
    if (col != givingWay_.col || own == 0 || givingWay_.held) return own;
    // The others at the widths the grid or the window gave them: what the user's
    // drags added or took makes the grid scroll and leaves this column as it was.
    int others = 0;
    for (int c = std::max(givingWay_.first, FixedCols()); c <= givingWay_.last && c < ColCount(); ++c)
        if (c != col) others += widths_[static_cast<std::size_t>(c)] - byUser_[static_cast<std::size_t>(c)];
    const int room = viewport()->width() - others;
    if (room >= own) return own;
    // Narrower than its title it would say nothing: then it steps aside.
    const int title = WidestText(col, RowCount(), RowCount(), true) + sizingMargin_;
    return room >= title ? room : 0;
}

void StringGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= ColCount()) return;
    widths_[static_cast<std::size_t>(col)] = std::max(0, width);
    byUser_[static_cast<std::size_t>(col)] = 0;
    // A width the window sets is kept as rows come into view.
    if (static_cast<std::size_t>(col) < sized_.size()) sized_[static_cast<std::size_t>(col)] = false;
    ApplyFixedLayout();
}

int StringGrid::DefaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void StringGrid::SetDefaultRowHeight(int height) { verticalHeader()->setDefaultSectionSize(std::max(8, height)); }

void StringGrid::SortByColumn(int col, SortDirection direction) {
    if (col < 0 || col >= ColCount()) return;
    const QModelIndex current = currentIndex();
    model_->SortBody(col, direction);
    sortColumn_ = col;
    sortDirection_ = direction;
    // The row number stays; what stands on it is now another row's text.
    if (current.isValid()) SetCurrentCell(current.column() + FixedCols(), current.row() + FixedRows());
}

void StringGrid::TitleClicked(int section) {
    const int col = section + FixedCols();
    if (OnClickCell) OnClickCell(col, 0);
    if (!sortOnTitleClick_) return;
    if (OnCanSort && !OnCanSort(col)) return;
    ToggleSortByColumn(col);
}

void StringGrid::SetSortState(int col, SortDirection direction) {
    sortColumn_ = col;
    sortDirection_ = direction;
}

QFont StringGrid::CellFont(int col, int row) const {
    QFont font = row < FixedRows() ? horizontalHeader()->font() : this->font();
    if (OnGetCellFont) OnGetCellFont(col, row, font);
    return font;
}

int StringGrid::CellContentWidth(int col, int row) const {
    const std::string& text = Cells(col, row);
    int width = 0;
    if (!text.empty()) width = QFontMetrics(CellFont(col, row)).horizontalAdvance(Q(text));
    if (const QImage& picture = CellPicture(col, row); !picture.isNull()) width += picture.width() + 4;
    if (CellCheck(col, row)) width += style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 4;
    if (width == 0) return 0;
    return width + TextMargins(col, row);
}

int StringGrid::TextMargins(int col, int row) const {
    // The view keeps a margin on both sides of a cell's text; a title also its own.
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int titleMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    return 2 * (row < FixedRows() || col < FixedCols() ? std::max(textMargin, titleMargin) : textMargin);
}

namespace {

// Letters, not bytes: a Hebrew letter takes two bytes of UTF-8 and is no wider than
// a Latin one.
std::size_t LetterCount(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

}  // namespace

int StringGrid::WidestText(int c, int first, int last, bool titles) const {
    // Only the longer body texts of a column (within a quarter of its longest), its
    // titles and cells with a picture or a tick box can be its widest.
    first = std::max(first, FixedRows());
    last = std::min(last, RowCount() - 1);
    std::size_t longest = 0;
    for (int r = first; r <= last; ++r) longest = std::max(longest, LetterCount(Cells(c, r)));
    int widest = 0;
    // A text repeated down the column (kinds, periods, event names) in the same font
    // is measured once; so is a figure of the same shape, since the fonts give every
    // digit one width.
    std::vector<QFont> fonts;
    std::set<std::pair<std::size_t, std::string>> measured;
    std::string shape;
    const auto measure = [&](int r) {
        const std::string& text = Cells(c, r);
        const bool check = CellCheck(c, r).has_value();
        const int picture = CellPicture(c, r).isNull() ? -1 : CellPicture(c, r).width();
        const bool decorated = check || picture >= 0;
        if (!decorated && r >= FixedRows() && LetterCount(text) * 4 < longest * 3) return;
        QFont font = r < FixedRows() ? horizontalHeader()->font() : this->font();
        if (OnGetCellFont) OnGetCellFont(c, r, font);
        auto f = static_cast<std::size_t>(std::find(fonts.begin(), fonts.end(), font) - fonts.begin());
        if (f == fonts.size()) fonts.push_back(std::move(font));
        shape = text;
        std::replace_if(shape.begin(), shape.end(), [](char ch) { return ch >= '1' && ch <= '9'; }, '0');
        // A tick box or a picture beside the text is part of what is measured.
        if (decorated) shape += std::string(1, '\0') + (check ? "v" : "-") + std::to_string(picture);
        if (!measured.emplace(f, shape).second) return;
        widest = std::max(widest, CellContentWidth(c, r));
    };
    if (titles)
        for (int r = 0; r < std::min(FixedRows(), RowCount()); ++r) measure(r);
    for (int r = first; r <= last; ++r) measure(r);
    return widest;
}

std::pair<int, int> StringGrid::RowsInView() const {
    const int body = RowCount() - FixedRows(), height = viewport()->height();
    const int top = rowAt(0);
    if (body <= 0 || height <= 0 || top < 0) return {0, -1};
    int bottom = rowAt(height - 1);
    // Below the last row: the rows end inside the view.
    if (bottom < 0) bottom = body - 1;
    return {top + FixedRows(), bottom + FixedRows()};
}

std::pair<int, int> StringGrid::SizingRows() const {
    const int body = RowCount() - FixedRows();
    auto [first, last] = RowsInView();
    if (first > last) first = last = std::max(0, rowAt(0)) + FixedRows();
    return {first, std::min(body - 1 + FixedRows(), std::max(last, first + kSizingRows - 1))};
}

void StringGrid::SizeMarkedColumns(int margin, bool widenOnly) {
    sized_.resize(static_cast<std::size_t>(ColCount()), false);
    sizingMargin_ = margin;
    const auto [first, last] = SizingRows();
    measuredRows_.assign(static_cast<std::size_t>(RowCount()), false);
    for (int r = first; r <= last; ++r) measuredRows_[static_cast<std::size_t>(r)] = true;
    for (int c = 0; c < ColCount(); ++c) {
        if (!sized_[static_cast<std::size_t>(c)]) continue;
        const int width = std::max(0, WidestText(c, first, last, true) + margin);
        int& kept = widths_[static_cast<std::size_t>(c)];
        kept = widenOnly ? std::max(ColWidths(c), width) : width;
        byUser_[static_cast<std::size_t>(c)] = 0;
    }
    ApplyFixedLayout();
}

void StringGrid::AutoSizeColumns(int margin, HiddenColumns hidden) {
    givingWay_.held = false;
    byUser_.assign(static_cast<std::size_t>(ColCount()), 0);
    sized_.assign(static_cast<std::size_t>(ColCount()), false);
    for (int c = 0; c < ColCount(); ++c)
        sized_[static_cast<std::size_t>(c)] = hidden == HiddenColumns::Show || widths_[static_cast<std::size_t>(c)] != 0;
    SizeMarkedColumns(margin, false);
}

void StringGrid::AutoSizeColumns(int margin, const std::vector<bool>& shown) {
    givingWay_.held = false;
    byUser_.assign(static_cast<std::size_t>(ColCount()), 0);
    sized_.assign(static_cast<std::size_t>(ColCount()), false);
    for (int c = 0; c < ColCount(); ++c) {
        const bool show = static_cast<std::size_t>(c) < shown.size() && shown[static_cast<std::size_t>(c)];
        sized_[static_cast<std::size_t>(c)] = show;
        if (!show) widths_[static_cast<std::size_t>(c)] = 0;
    }
    SizeMarkedColumns(margin, false);
}

void StringGrid::WidenColumnsToTexts(int margin) {
    sized_.assign(static_cast<std::size_t>(ColCount()), false);
    for (int c = 0; c < ColCount(); ++c) sized_[static_cast<std::size_t>(c)] = widths_[static_cast<std::size_t>(c)] > 0;
    SizeMarkedColumns(margin, true);
}

void StringGrid::SetSizedColWidths(const std::vector<std::pair<int, int>>& widths) {
    for (const auto& [col, width] : widths) {
        if (col < 0 || col >= ColCount()) continue;
        widths_[static_cast<std::size_t>(col)] = std::max(0, width);
        byUser_[static_cast<std::size_t>(col)] = 0;
        // A hidden column is not widened as rows come into view.
        if (width <= 0 && static_cast<std::size_t>(col) < sized_.size()) sized_[static_cast<std::size_t>(col)] = false;
    }
    ApplyFixedLayout();
}

void StringGrid::WidenToRowsInView() {
    if (widening_ || !isVisible() || std::find(sized_.begin(), sized_.end(), true) == sized_.end()) return;
    const auto [first, last] = RowsInView();
    if (first > last) return;
    if (measuredRows_.size() != static_cast<std::size_t>(RowCount()))
        measuredRows_.assign(static_cast<std::size_t>(RowCount()), false);
    bool fresh = false;
    for (int r = first; r <= last; ++r) {
        fresh = fresh || !measuredRows_[static_cast<std::size_t>(r)];
        measuredRows_[static_cast<std::size_t>(r)] = true;
    }
    if (!fresh) return;
    widening_ = true;
    bool wider = false;
    for (int c = 0; c < ColCount() && c < static_cast<int>(sized_.size()); ++c) {
        if (!sized_[static_cast<std::size_t>(c)] || widths_[static_cast<std::size_t>(c)] == 0) continue;
        const int width = WidestText(c, first, last, false) + sizingMargin_;
        if (width <= ColWidths(c)) continue;
        widths_[static_cast<std::size_t>(c)] = width;
        wider = true;
    }
    if (wider) ApplyFixedLayout();
    widening_ = false;
}

void StringGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    WidenToRowsInView();
}

void StringGrid::paintEvent(QPaintEvent* event) {
    if (auto* delegate = dynamic_cast<GridDelegate*>(itemDelegate())) delegate->NewPicture();
    QTableView::paintEvent(event);
}

std::vector<int> StringGrid::ColumnsAtTheEdges() const {
    std::vector<int> columns;
    for (const int x : {0, viewport()->width() - 1})
        if (const int col = columnAt(x); col >= 0 && std::find(columns.begin(), columns.end(), col) == columns.end())
            columns.push_back(col);
    return columns;
}

void StringGrid::scrollContentsBy(int dx, int dy) {
    // Where the texts at the edges show whole or not at all, what a column at an
    // edge of the view shows depends on where the view stands; a scroll moves the
    // pixels already drawn and paints only the strip it uncovers. The columns at the
    // edges before and after a sideways scroll are painted again (a few columns of
    // the rows in view), and the title row, one line.
    if (dx == 0 || !wholeTextsAtEdges_) {
        QTableView::scrollContentsBy(dx, dy);
        return;
    }
    const std::vector<int> before = ColumnsAtTheEdges();
    QTableView::scrollContentsBy(dx, dy);
    const int height = viewport()->height();
    for (const std::vector<int>& columns : {before, ColumnsAtTheEdges()})
        for (const int col : columns) viewport()->update(columnViewportPosition(col), 0, columnWidth(col), height);
    horizontalHeader()->viewport()->update();
}

void StringGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    WidenToRowsInView();
}

std::string StringGrid::SelectionText() const {
    QModelIndexList selected = selectionModel()->selectedIndexes();
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    std::string text;
    int lastRow = -1;
    for (const QModelIndex& index : selected) {
        if (isColumnHidden(index.column())) continue;
        if (lastRow >= 0) text += index.row() != lastRow ? "\n" : "\t";
        lastRow = index.row();
        text += Cells(index.column() + FixedCols(), index.row() + FixedRows());
    }
    return text;
}

void StringGrid::CopySelectionToClipboard() const {
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(Q(SelectionText()));
}

void StringGrid::ToggleSortByColumn(int col) {
    const SortDirection direction = sortColumn_ == col && sortDirection_ == SortDirection::Ascending
                                        ? SortDirection::Descending
                                        : SortDirection::Ascending;
    SortByColumn(col, direction);
}

namespace {

// The first section on screen: the first shown one that ends after the offset.
int FirstShownSection(const QHeaderView* header) {
    for (int s = 0; s < header->count(); ++s)
        if (!header->isSectionHidden(s) && header->sectionPosition(s) + header->sectionSize(s) > header->offset())
            return s;
    return -1;
}

}  // namespace

int StringGrid::TopRow() const {
    const int s = FirstShownSection(verticalHeader());
    return s < 0 ? FixedRows() : s + FixedRows();
}

void StringGrid::SetTopRow(int row) {
    updateGeometries();
    verticalScrollBar()->setValue(std::max(0, row - FixedRows()));
}

int StringGrid::LeftCol() const {
    const int s = FirstShownSection(horizontalHeader());
    return s < 0 ? FixedCols() : s + FixedCols();
}

void StringGrid::SetLeftCol(int col) {
    wantedLeftCol_ = std::max(col, FixedCols());
    updateGeometries();
}

void StringGrid::PlaceWantedLeftCol() {
    if (wantedLeftCol_ < 0) return;
    // The scroll bar counts the shown columns before the one asked for.
    int shown = 0;
    for (int s = 0; s < wantedLeftCol_ - FixedCols() && s < horizontalHeader()->count(); ++s)
        if (!horizontalHeader()->isSectionHidden(s)) ++shown;
    const QScopedValueRollback placing(placing_, true);
    horizontalScrollBar()->setValue(shown);
    TitlesFollowScrollBar();
}

void StringGrid::TitlesFollowScrollBar() {
    // The titles (and the cells with them) follow the scroll bar only when its value
    // changes; a grid laid out anew at the same value (shown, or wider) takes its
    // place here, as the view's own scrolling computes it.
    if (horizontalScrollMode() != QAbstractItemView::ScrollPerItem) return;
    QHeaderView* titles = horizontalHeader();
    const QScrollBar* bar = horizontalScrollBar();
    const int before = titles->offset();
    if (bar->value() >= bar->maximum())
        titles->setOffsetToLastSection();
    else
        titles->setOffsetToSectionPosition(bar->value());
    if (titles->offset() == before) return;
    viewport()->update();
    if (wholeTextsAtEdges_) titles->viewport()->update();
}

int StringGrid::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + FixedRows() : -1;
}

int StringGrid::Col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + FixedCols() : -1;
}

void StringGrid::SetRow(int row) { SetCurrentCell(std::max(Col(), FixedCols()), row); }

void StringGrid::SetCurrentCell(int col, int row) {
    const QModelIndex at = model_->index(row - FixedRows(), col - FixedCols());
    if (!at.isValid()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
        return;
    }
    setCurrentIndex(at);
    scrollTo(at);
}

std::vector<int> StringGrid::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row() + FixedRows());
    if (rows.empty())  // single cells selected without whole rows
        for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows.push_back(index.row() + FixedRows());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void StringGrid::SetRowSelect(bool on) {
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void StringGrid::SetMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void StringGrid::SetRightToLeft(bool on) { setLayoutDirection(on ? Qt::RightToLeft : Qt::LeftToRight); }

void StringGrid::SetWholeTextsAtEdges(bool on) {
    if (wholeTextsAtEdges_ == on) return;
    wholeTextsAtEdges_ = on;
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void StringGrid::SetEditing(bool on) {
    editing_ = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown && state() != QAbstractItemView::EditingState && OnKeyDown(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    if (event->button() != Qt::RightButton || !OnRightClickCell) return;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid()) OnRightClickCell(at.column() + FixedCols(), at.row() + FixedRows());
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (OnRightClickCell)
        event->accept();
    else
        QTableView::contextMenuEvent(event);
}

}  // namespace kvt
