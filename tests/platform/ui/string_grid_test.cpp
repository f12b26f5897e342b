// The string grid: cells in grid coordinates with the fixed rows and columns as
// titles, hidden columns, sorting, scrolling and selection, the callbacks and the
// one-batch fill.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/string_grid.h"
#include "tests/support/column_drag.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

std::vector<std::string> Column(const StringGrid& g, int col) {
    std::vector<std::string> out;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) out.push_back(g.Cells(col, r));
    return out;
}

// A grid with a title row and a title column: col 0 numbers the rows.
void Fill(StringGrid& g, const std::vector<std::vector<std::string>>& body) {
    g.SetColCount(body.empty() ? 1 : static_cast<int>(body[0].size()));
    g.SetFixedRows(0);
    g.SetRowCount(1);
    g.SetFixedRows(1);
    g.SetBodyRows(body);
}

TEST(StringGrid, CellsIncludeTheFixedRowsAndColumns) {
    StringGrid g;
    g.SetColCount(3);
    g.SetRowCount(4);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetCells(1, 0, "שם");
    g.SetCells(0, 2, "2");
    g.SetCells(2, 3, "x");
    EXPECT_EQ(g.Cells(1, 0), "שם");
    EXPECT_EQ(g.Cells(2, 3), "x");
    EXPECT_EQ(g.Cells(5, 1), "");  // outside
    g.SetCells(9, 9, "lost");      // ignored
    // The view sees the body; the fixed cells are its titles.
    QAbstractItemModel* m = g.model();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("שם"));
    EXPECT_EQ(m->headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));
    EXPECT_EQ(m->data(m->index(2, 1)).toString(), QStringLiteral("x"));
    EXPECT_TRUE(g.horizontalHeader()->isVisibleTo(&g));
    // No fixed rows or columns: no titles.
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    EXPECT_FALSE(g.horizontalHeader()->isVisibleTo(&g));
    EXPECT_FALSE(g.verticalHeader()->isVisibleTo(&g));
    EXPECT_EQ(m->rowCount(), 4);
}

TEST(StringGrid, WidthZeroHidesAColumn) {
    StringGrid g;
    g.SetColCount(4);
    g.SetRowCount(2);
    g.SetFixedCols(1);
    g.SetColWidths(2, 0);
    g.SetColWidths(3, 120);
    EXPECT_TRUE(g.isColumnHidden(1));
    EXPECT_FALSE(g.isColumnHidden(2));
    EXPECT_EQ(g.ColWidths(2), 0);
    EXPECT_EQ(g.ColWidths(3), 120);
    g.SetColWidths(2, 50);
    EXPECT_FALSE(g.isColumnHidden(1));
    EXPECT_EQ(g.ColWidths(2), 50);
    // The fixed column is the row titles' width; 0 hides them.
    g.SetColWidths(0, 30);
    EXPECT_EQ(g.verticalHeader()->width(), 30);
    g.SetColWidths(0, 0);
    EXPECT_FALSE(g.verticalHeader()->isVisibleTo(&g));
}

TEST(StringGrid, SortsByValueOrByText) {
    const struct {
        const char* name;
        std::vector<std::string> column;
        SortDirection direction;
        std::vector<std::string> expected;
    } cases[] = {
        {"numbers", {"10", "9", "1,200", "-3", "2.5%"}, SortDirection::Ascending, {"-3", "2.5%", "9", "10", "1,200"}},
        {"numbers down", {"10", "9", "100"}, SortDirection::Descending, {"100", "10", "9"}},
        {"empty cells first", {"5", "", "1"}, SortDirection::Ascending, {"", "1", "5"}},
        {"one text makes it text", {"10", "9", "a"}, SortDirection::Ascending, {"10", "9", "a"}},
        {"letter case aside", {"beta", "Alpha", "gamma"}, SortDirection::Ascending, {"Alpha", "beta", "gamma"}},
        {"hebrew", {"גימל", "אלף", "בית"}, SortDirection::Ascending, {"אלף", "בית", "גימל"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StringGrid g;
        std::vector<std::vector<std::string>> body;
        for (std::size_t i = 0; i < c.column.size(); ++i) body.push_back({c.column[i], std::to_string(i)});
        Fill(g, body);
        g.SetCells(0, 0, "title");
        g.SortByColumn(0, c.direction);
        EXPECT_EQ(Column(g, 0), c.expected);
        EXPECT_EQ(g.Cells(0, 0), "title");  // the fixed row stays
        EXPECT_EQ(g.SortColumn(), 0);
        // Each row moved whole.
        for (int r = 1; r < g.RowCount(); ++r)
            EXPECT_EQ(c.column[static_cast<std::size_t>(std::stoi(g.Cells(1, r)))], g.Cells(0, r));
    }
}

TEST(StringGrid, EqualKeysKeepTheirOrderAndTitleClicksToggle) {
    StringGrid g;
    Fill(g, {{"1", "a"}, {"2", "b"}, {"1", "c"}, {"2", "d"}});
    g.SetSortOnTitleClick(true);
    std::vector<std::pair<int, int>> clicks;
    g.OnClickCell = [&](int col, int row) { clicks.emplace_back(col, row); };
    emit g.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"a", "c", "b", "d"}));
    emit g.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(g.SortDir(), SortDirection::Descending);
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"b", "d", "a", "c"}));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
}

TEST(StringGrid, OneBatchFillTellsTheViewOnce) {
    StringGrid g;
    g.SetColCount(94);
    int resets = 0, changes = 0;
    QObject::connect(g.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(g.model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    g.BeginUpdate();
    g.SetRowCount(3001);
    g.SetFixedRows(1);
    for (int r = 1; r <= 3000; ++r)
        for (int c = 0; c < 94; ++c) g.SetCells(c, r, std::to_string(r * 100 + c));
    g.EndUpdate();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(g.model()->rowCount(), 3000);
    EXPECT_EQ(g.Cells(93, 3000), "300093");
    // A single write outside an update is told at once.
    g.SetCells(5, 7, "new");
    EXPECT_EQ(changes, 1);
}

TEST(StringGrid, ScrollsAndSelectsInGridCoordinates) {
    StringGrid g;
    g.resize(300, 200);
    std::vector<std::vector<std::string>> body(200, std::vector<std::string>(30, "v"));
    Fill(g, body);
    g.SetFixedCols(1);
    g.SetColWidths(3, 0);
    g.show();
    QApplication::processEvents();
    EXPECT_EQ(g.TopRow(), 1);
    g.SetTopRow(50);
    EXPECT_EQ(g.TopRow(), 50);
    EXPECT_EQ(g.LeftCol(), 1);
    g.SetLeftCol(5);  // column 3 is hidden and not counted
    EXPECT_EQ(g.LeftCol(), 5);
    g.SetRow(120);
    EXPECT_EQ(g.Row(), 120);
    EXPECT_EQ(g.SelectedRows(), (std::vector<int>{120}));
    g.SetRow(0);  // a fixed row is no current row
    EXPECT_EQ(g.Row(), -1);
    g.SetMultiSelect(true);
    g.selectionModel()->select(g.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    g.selectionModel()->select(g.model()->index(7, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(g.SelectedRows(), (std::vector<int>{4, 8}));
}

TEST(StringGrid, CallbacksSeeGridCoordinates) {
    StringGrid g;
    Fill(g, {{"a", "b"}, {"c", "d"}});
    std::vector<std::pair<int, int>> asked;
    g.OnGetCellColor = [&](int col, int row, CellColors& colors) {
        asked.emplace_back(col, row);
        if (row == 2) colors.Background = clRed;
    };
    g.OnGetAlignment = [](int col, int, Qt::Alignment& a) {
        if (col == 1) a = Qt::AlignRight | Qt::AlignVCenter;
    };
    g.OnGetCellFont = [](int, int row, QFont& font) { font.setBold(row == 0); };
    QAbstractItemModel* m = g.model();
    EXPECT_EQ(m->data(m->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_EQ(m->data(m->index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_TRUE(m->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 2}, {0, 1}}));

    std::vector<std::pair<int, int>> clicks, doubles;
    g.OnClickCell = [&](int col, int row) { clicks.emplace_back(col, row); };
    g.OnDblClickCell = [&](int col, int row) { doubles.emplace_back(col, row); };
    emit g.clicked(m->index(1, 1));
    emit g.doubleClicked(m->index(0, 0));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(doubles, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(StringGrid, ARightClickOnATitleIsRowZero) {
    StringGrid g;
    Fill(g, {{"a", "b"}, {"c", "d"}});
    g.SetCells(1, 0, "Title");
    g.resize(300, 200);
    g.show();
    QApplication::processEvents();
    std::vector<std::pair<int, int>> clicks;
    g.OnRightClickCell = [&](int col, int row) { clicks.emplace_back(col, row); };
    QHeaderView* header = g.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(1) + 5, header->height() / 2);
    emit header->customContextMenuRequested(at);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST(StringGrid, AutoSizeFitsTheWidestTextAndKeepsHiddenColumns) {
    StringGrid g;
    Fill(g, {{"a", "a much longer text", "x"}, {"bb", "c", "y"}});
    g.SetColWidths(2, 0);
    g.AutoSizeColumns(5);
    const QFontMetrics metrics(g.font());
    // The text and the view's margins on both sides of it.
    EXPECT_GT(g.ColWidths(1), metrics.horizontalAdvance(QStringLiteral("a much longer text")) + 5);
    EXPECT_LT(g.ColWidths(0), g.ColWidths(1));
    EXPECT_EQ(g.ColWidths(2), 0);
}

// A Hebrew text is long in bytes, not on screen: a shorter Latin text of more letters
// can be a column's widest; a bold cell is measured in its own font.
TEST(StringGrid, AutoSizeCountsLettersAndCellFonts) {
    StringGrid g;
    g.SetColCount(2);
    g.SetRowCount(4);
    g.SetFixedRows(1);
    g.SetCells(0, 0, "קוד נייר");
    g.SetCells(0, 1, "שבירה מטה");
    g.SetCells(0, 2, "WWWWWWWWWWW");
    g.SetCells(1, 1, "same text");
    g.SetCells(1, 2, "same text");
    g.SetCells(1, 3, "same text");
    g.OnGetCellFont = [](int col, int row, QFont& font) {
        if (col == 1 && row == 3) font.setBold(true);
    };
    g.AutoSizeColumns(0);
    QFont bold = g.font();
    bold.setBold(true);
    EXPECT_GT(g.ColWidths(0), QFontMetrics(g.font()).horizontalAdvance(QStringLiteral("WWWWWWWWWWW")));
    EXPECT_GT(g.ColWidths(1), QFontMetrics(bold).horizontalAdvance(QStringLiteral("same text")));
}

TEST(StringGrid, EditsGoThroughTheCallbacks) {
    StringGrid g;
    Fill(g, {{"a", "b"}, {"c", "d"}});
    QAbstractItemModel* m = g.model();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    g.SetEditing(true);
    g.OnCanEditCell = [](int col, int) { return col == 1; };
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    std::vector<std::pair<int, int>> changed;
    g.OnCellsChanged = [&](int col, int row) { changed.emplace_back(col, row); };
    EXPECT_TRUE(m->setData(m->index(1, 1), QStringLiteral("new"), Qt::EditRole));
    EXPECT_EQ(g.Cells(1, 2), "new");
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{1, 2}}));
    // A pick list offers the callback's items.
    g.OnGetEditorType = [](int, int, GridEditor& kind, std::vector<std::string>& items) {
        kind = GridEditor::PickList;
        items = {"כן", "לא"};
    };
    QWidget* editor = g.itemDelegate()->createEditor(g.viewport(), QStyleOptionViewItem(), m->index(0, 1));
    auto* box = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    box->setCurrentIndex(1);
    g.itemDelegate()->setModelData(box, m, m->index(0, 1));
    EXPECT_EQ(g.Cells(1, 1), "לא");
    delete editor;
    g.OnGetEditorType = nullptr;
    editor = g.itemDelegate()->createEditor(g.viewport(), QStyleOptionViewItem(), m->index(0, 1));
    EXPECT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
    delete editor;
}

TEST(StringGrid, KeysGoToTheWindowFirst) {
    StringGrid g;
    Fill(g, {{"a"}, {"b"}, {"c"}});
    g.SetRow(1);
    std::vector<int> keys;
    g.OnKeyDown = [&](QKeyEvent* e) {
        keys.push_back(e->key());
        return e->key() == Qt::Key_Down;  // the window takes the down arrow
    };
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&g, &down);
    EXPECT_EQ(g.Row(), 1);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&g, &end);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Down, Qt::Key_End}));
}

TEST(StringGrid, RowCountChangesKeepTheFixedRows) {
    StringGrid g;
    g.SetColCount(2);
    g.SetRowCount(1);
    g.SetFixedRows(1);
    g.SetCells(0, 0, "title");
    g.SetRowCount(5);
    EXPECT_EQ(g.model()->rowCount(), 4);
    g.SetCells(1, 4, "x");
    g.SetRowCount(2);
    EXPECT_EQ(g.model()->rowCount(), 1);
    EXPECT_EQ(g.Cells(0, 0), "title");
    EXPECT_EQ(g.Cells(1, 4), "");
    g.SetRightToLeft(true);
    EXPECT_TRUE(g.RightToLeft());
}

TEST(StringGrid, PicturesBelongToTheirRow) {
    StringGrid g;
    Fill(g, {{"b", "2"}, {"a", "1"}, {"c", "3"}});
    QImage x(8, 8, QImage::Format_RGB32);
    x.fill(Qt::red);
    g.SetCellPicture(1, 1, x);  // the row of "b"
    EXPECT_TRUE(g.CellPicture(0, 1).isNull());
    EXPECT_TRUE(g.CellPicture(1, 2).isNull());
    EXPECT_TRUE(g.CellPicture(9, 9).isNull());  // outside the grid
    // The view shows it beside the cell's text.
    const QVariant shown = g.model()->index(0, 1).data(Qt::DecorationRole);
    ASSERT_TRUE(shown.canConvert<QImage>());
    EXPECT_EQ(shown.value<QImage>().pixelColor(0, 0), QColor(Qt::red));
    // Sorting carries the picture with its row.
    g.SortByColumn(0);
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(g.CellPicture(1, 1).isNull());
    EXPECT_FALSE(g.CellPicture(1, 2).isNull());
    // A new body, and clearing, drop the pictures.
    g.SetBodyRows({{"x", "1"}, {"y", "2"}});
    EXPECT_TRUE(g.CellPicture(1, 2).isNull());
    g.SetCellPicture(1, 2, x);
    g.ClearCells();
    EXPECT_TRUE(g.CellPicture(1, 2).isNull());
}

TEST(StringGrid, TickBoxesBelongToTheirRowAndTellTheWindow) {
    StringGrid g;
    Fill(g, {{"b", "2"}, {"a", "1"}});
    g.SetCellCheck(1, 1, false);
    EXPECT_EQ(g.CellCheck(1, 1), false);
    EXPECT_EQ(g.CellCheck(1, 2), std::nullopt);
    QAbstractItemModel* m = g.model();
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->flags(m->index(1, 1)) & Qt::ItemIsUserCheckable);
    std::vector<std::tuple<int, int, bool>> ticks;
    g.OnCheckClick = [&](int col, int row, bool on) { ticks.emplace_back(col, row, on); };
    EXPECT_TRUE(m->setData(m->index(0, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(m->setData(m->index(1, 1), Qt::Checked, Qt::CheckStateRole));  // no box there
    EXPECT_EQ(g.CellCheck(1, 1), true);
    EXPECT_EQ(ticks, (std::vector<std::tuple<int, int, bool>>{{1, 1, true}}));
    g.SortByColumn(0);
    EXPECT_EQ(g.CellCheck(1, 2), true);
    EXPECT_EQ(g.CellCheck(1, 1), std::nullopt);
    g.SetCellCheck(1, 2, std::nullopt);
    EXPECT_EQ(g.CellCheck(1, 2), std::nullopt);
}

TEST(StringGrid, RowTagsBelongToTheirRow) {
    StringGrid g;
    Fill(g, {{"c"}, {"a"}, {"b"}});
    EXPECT_EQ(g.RowTag(1), -1);
    for (int row = 1; row <= 3; ++row) g.SetRowTag(row, row * 10);
    g.SetRowTag(9, 90);  // outside the grid: ignored
    EXPECT_EQ(g.RowTag(9), -1);
    g.SortByColumn(0);
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(g.RowTag(1), 20);
    EXPECT_EQ(g.RowTag(2), 30);
    EXPECT_EQ(g.RowTag(3), 10);
    g.SetRowCount(5);
    EXPECT_EQ(g.RowTag(3), 10);
    EXPECT_EQ(g.RowTag(4), -1);
    g.ClearCells();
    EXPECT_EQ(g.RowTag(1), -1);
    g.SetRowTag(2, 7);
    g.SetBodyRows({{"x"}, {"y"}});
    EXPECT_EQ(g.RowTag(2), -1);
}

TEST(StringGrid, TitleClickSortsOnlyWhenTheWindowAgrees) {
    StringGrid g;
    Fill(g, {{"b"}, {"a"}});
    g.SetSortOnTitleClick(true);
    bool allow = false;
    std::vector<int> asked;
    g.OnCanSort = [&](int col) {
        asked.push_back(col);
        return allow;
    };
    emit g.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"b", "a"}));
    allow = true;
    emit g.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(asked, (std::vector<int>{0, 0}));
    // The state alone does not sort; the next sort by it does.
    g.SetSortState(0, SortDirection::Descending);
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"a", "b"}));
    g.SortByColumn(g.SortColumn(), g.SortDir());
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"b", "a"}));
}

TEST(StringGrid, ColumnsFitTheirTextsPlusAMargin) {
    StringGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetFixedRows(1);
    g.SetCells(0, 0, "x");
    g.SetCells(0, 1, "a much longer text");
    g.SetCells(1, 2, "ab");
    g.SetColWidths(1, 0);  // hidden, with a text
    g.AutoSizeColumns(5, StringGrid::HiddenColumns::Show);
    EXPECT_EQ(g.ColWidths(2), 5);  // empty: the margin alone
    EXPECT_GT(g.ColWidths(0), g.fontMetrics().horizontalAdvance(QStringLiteral("a much longer text")) + 5);
    EXPECT_GT(g.ColWidths(1), 5);
    EXPECT_FALSE(g.isColumnHidden(1));
    EXPECT_LT(g.ColWidths(1), g.ColWidths(0));
}

TEST(StringGrid, WideningKeepsWiderAndHiddenColumns) {
    StringGrid g;
    g.SetColCount(3);
    g.SetRowCount(2);
    g.SetFixedRows(1);
    g.SetCells(0, 1, "1,308,949.50");
    g.SetCells(1, 1, "7");
    g.SetCells(2, 1, "hidden text");
    g.SetColWidths(0, 20);   // too narrow for its figure
    g.SetColWidths(1, 300);  // wider than its text needs
    g.SetColWidths(2, 0);
    g.WidenColumnsToTexts(4);
    EXPECT_GT(g.ColWidths(0), g.fontMetrics().horizontalAdvance(QStringLiteral("1,308,949.50")) + 4);
    EXPECT_EQ(g.ColWidths(1), 300);
    EXPECT_EQ(g.ColWidths(2), 0);
}

TEST(StringGrid, TheCornerShowsTheTitleOfTheTitleColumn) {
    StringGrid g;
    g.resize(300, 200);
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetCells(0, 0, "ממוצע");
    g.SetCells(0, 1, "5");
    g.show();
    QApplication::processEvents();
    const auto* corner = g.findChild<QLabel*>("CornerTitle");
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->isVisible());
    EXPECT_EQ(corner->text().toStdString(), "ממוצע");
    EXPECT_EQ(corner->geometry(), QRect(g.verticalHeader()->x(), g.horizontalHeader()->y(),
                                        g.verticalHeader()->width(), g.horizontalHeader()->height()));
    g.SetCells(0, 0, "שם");
    EXPECT_EQ(corner->text().toStdString(), "שם");
    // Without a title column there is no corner.
    g.SetFixedCols(0);
    EXPECT_TRUE(corner->isHidden());
}

TEST(StringGrid, SelectionAsText) {
    StringGrid g;
    Fill(g, {{"a", "b", "c"}, {"d", "e", "f"}});
    g.SetRowSelect(false);
    g.SetMultiSelect(true);
    QItemSelectionModel* s = g.selectionModel();
    QAbstractItemModel* m = g.model();
    s->select(QItemSelection(m->index(0, 0), m->index(1, 1)), QItemSelectionModel::Select);
    EXPECT_EQ(g.SelectionText(), "a\tb\nd\te");
    g.SetColWidths(1, 0);
    EXPECT_EQ(g.SelectionText(), "a\nd");
}

TEST(StringGrid, EndOfAColumnDragIsTold) {
    StringGrid g;
    Fill(g, {{"a", "b"}});
    std::vector<int> ended;
    g.OnEndColumnSize = [&](int col) { ended.push_back(col); };
    QWidget* titles = g.horizontalHeader()->viewport();
    // A size set by the program is no drag.
    g.SetColWidths(1, 80);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(titles, &release);
    EXPECT_TRUE(ended.empty());
    // Press, a size change while pressed, release: the column's drag ended.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(titles, &press);
    g.horizontalHeader()->resizeSection(1, 120);
    QApplication::sendEvent(titles, &release);
    EXPECT_EQ(ended, std::vector<int>{1});
    EXPECT_EQ(g.ColWidths(1), 120);
}

// The ink of a grid's picture inside one rectangle: dark pixels, their leftmost
// and rightmost columns, their topmost and bottommost rows.
struct Ink {
    int pixels = 0;
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    int width() const { return right < left ? 0 : right - left + 1; }
};
Ink InkIn(const QImage& image, const QRect& rect) {
    Ink ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (QColor(image.pixel(x, y)).lightness() >= 128) continue;
            ++ink.pixels;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

TEST(StringGrid, MarkupCellsShowTheirFacesAndEverythingElseAsText) {
    test::TempFolder folder;
    QImage red(24, 24, QImage::Format_RGB32);
    red.fill(Qt::red);
    const std::string picture = folder.file("red.png");
    ASSERT_TRUE(red.save(QString::fromStdString(picture)));
    const std::string image = "<img src=\"" + picture + "\">";
    const std::string link = "<a href=\"file://" + picture + "\">אבגד</a>";
    StringGrid g;
    g.SetColCount(1);
    g.SetRowCount(1);
    g.SetFixedRows(1);
    // Rows 1-5 are drawn with their markup, row 6 as plain text.
    g.SetBodyRows({{"<b>אבגד</b>"}, {"אבגד"}, {image}, {link}, {"א<br>ב"}, {"<b>אבגד</b>"}});
    g.OnCellMarkup = [](int, int r) { return r >= 1 && r <= 5; };
    g.SetColWidths(0, 400);
    g.setRowHeight(4, 2 * g.DefaultRowHeight());
    g.resize(460, 300);
    g.show();
    g.clearSelection();
    g.setCurrentIndex(QModelIndex());
    QApplication::processEvents();
    const QImage shown = g.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto row = [&](int r) { return InkIn(shown, g.visualRect(g.model()->index(r - 1, 0))); };
    const QFontMetrics metrics(g.font());

    // Bold in bold: heavier than the same word plain, and the tags do not show.
    const Ink bold = row(1), plain = row(2), raw = row(6);
    EXPECT_GT(bold.pixels, plain.pixels);
    EXPECT_LT(bold.width(), plain.width() * 3 / 2);
    EXPECT_GT(raw.width(), bold.width() + metrics.horizontalAdvance("<b></b>") / 2);
    // A picture tag is text: its words show, and no picture.
    EXPECT_GT(row(3).width(), metrics.horizontalAdvance(QString::fromStdString(image)) * 3 / 4);
    // A link is text: its tags show, in the text's colour.
    EXPECT_GT(row(4).width(), metrics.horizontalAdvance(QString::fromStdString(link)) * 3 / 4);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c(shown.pixel(x, y));
            ASSERT_LT(std::abs(c.red() - c.blue()) + std::abs(c.red() - c.green()), 60) << x << "," << y;
        }
    // A line break: two lines, one above the other.
    const QRect twoLines = g.visualRect(g.model()->index(4, 0));
    const QRect upper(twoLines.left(), twoLines.top(), twoLines.width(), twoLines.height() / 2);
    const QRect lower(twoLines.left(), twoLines.top() + twoLines.height() / 2, twoLines.width(), twoLines.height() / 2);
    EXPECT_GT(InkIn(shown, upper).pixels, 0);
    EXPECT_GT(InkIn(shown, lower).pixels, 0);
}

// Whether the part of a cell on screen in `shown` is the same picture as that part
// of the cell drawn whole in `whole`.
bool ShowsPartOfWhole(const QImage& shown, const QRect& cell, const QImage& whole, const QRect& wholeCell) {
    const QRect part = cell & shown.rect();
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (shown.pixel(x, y) != whole.pixel(x - cell.left() + wholeCell.left(), y - cell.top() + wholeCell.top()))
                return false;
    return true;
}

// A grid scrolled sideways cuts the column at the edge of its view. A cell cut
// there shows the part of its text on screen, a figure as a text (a column of
// marks would hide every row's value); a figure whole on screen shows whole. Both
// directions, at the far edge (scrolled by columns) and at the near one (scrolled by
// pixels).
TEST(StringGrid, ACellCutByTheEdgeOfTheViewShowsItsTextCut) {
    struct Case {
        const char* name;
        bool rightToLeft;
        bool byPixels;  // scrolled 70 px, cutting the first column; else by a column
        int cut;        // the body column that the edge cuts
        int whole;      // a body column wholly on screen
    };
    const Case cases[] = {
        {"left to right, far edge", false, false, 2, 1},
        {"right to left, far edge", true, false, 2, 1},
        {"left to right, near edge", false, true, 0, 1},
        {"right to left, near edge", true, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto make = [&](StringGrid& g, int viewWidth) {
            Fill(g, {{"1957.43", "1957.43", "1957.43", "1957.43"}, {"Abcdefghijkl", "Abcdefghijkl", "Abcdefghijkl", "Abcdefghijkl"}});
            for (int col = 0; col < 4; ++col) g.SetColWidths(col, 100);
            g.OnGetAlignment = [](int, int, Qt::Alignment& a) { a = Qt::AlignRight | Qt::AlignVCenter; };
            g.SetRightToLeft(c.rightToLeft);
            g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            g.resize(viewWidth + 2 * g.frameWidth(), 150);
            g.show();
            g.clearSelection();
            g.setCurrentIndex(QModelIndex());
            QApplication::processEvents();
            ASSERT_EQ(g.viewport()->width(), viewWidth);
        };
        StringGrid whole, scrolled;
        make(whole, 500);
        // Three quarters of the third column on screen; or the first scrolled 70 px
        // out of view.
        make(scrolled, 275);
        if (c.byPixels) {
            scrolled.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            scrolled.horizontalScrollBar()->setValue(70);
            QApplication::processEvents();
        }
        const QImage a = whole.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage b = scrolled.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto cell = [](const StringGrid& g, int col, int row) { return g.visualRect(g.model()->index(row, col)); };
        const QRect cutCell = cell(scrolled, c.cut, 0);
        ASSERT_TRUE(cutCell.intersects(b.rect()) && !b.rect().contains(cutCell)) << "the column is not cut";

        // The figure and the text cut by the edge show their parts on screen; the
        // figure on screen shows whole.
        EXPECT_TRUE(ShowsPartOfWhole(b, cutCell, a, cell(whole, c.cut, 0)));
        EXPECT_GT(InkIn(b, cutCell & b.rect()).pixels, 0);
        EXPECT_TRUE(ShowsPartOfWhole(b, cell(scrolled, c.cut, 1), a, cell(whole, c.cut, 1)));
        EXPECT_TRUE(b.rect().contains(cell(scrolled, c.whole, 0)));
        EXPECT_TRUE(ShowsPartOfWhole(b, cell(scrolled, c.whole, 0), a, cell(whole, c.whole, 0)));
    }
}

// A place asked for with SetLeftCol holds while the grid lays itself out afresh:
// asked for while the grid is hidden (a list being loaded), kept when it shows and
// when its columns widen; the grid's end (a column beyond where it scrolls) stays
// its end. Scrolled by the user, the grid keeps the user's place instead.
TEST(StringGrid, APlaceAskedForHoldsWhileTheGridLaysItselfOut) {
    const struct Case {
        const char* name;
        int asked;  // the column asked for
        int first;  // the first column then in view
    } cases[] = {{"a column in the middle", 4, 4}, {"the last column: the grid's end", 9, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringGrid g;
        Fill(g, {std::vector<std::string>(10, "1957.43")});
        for (int col = 0; col < 10; ++col) g.SetColWidths(col, 60);
        g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g.resize(300, 120);
        g.SetLeftCol(c.asked);
        g.show();
        QApplication::processEvents();
        const auto check = [&] {
            const QRect view = g.viewport()->rect();
            const QRect last = g.visualRect(g.model()->index(0, 9));
            if (c.first >= 0) {
                EXPECT_EQ(g.LeftCol(), c.first);
                EXPECT_EQ(g.visualRect(g.model()->index(0, c.first)).left(), view.left());
            } else {
                EXPECT_TRUE(view.contains(last)) << last.left() << " " << last.right() << " of " << view.width();
            }
        };
        check();
        for (int col = 0; col < 10; ++col) g.SetColWidths(col, 75);
        QApplication::processEvents();
        check();
        g.resize(260, 120);
        QApplication::processEvents();
        check();
        // Scrolled by the user: the user's place stands.
        g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        for (int col = 0; col < 10; ++col) g.SetColWidths(col, 80);
        QApplication::processEvents();
        EXPECT_EQ(g.LeftCol(), 0);
    }
}

// A grid with row titles, three columns read together (1 to 3, 2 giving way) and one
// beyond them, in a view of the given width.
void GridWithAGivingWayColumn(StringGrid& g, int view, bool rightToLeft = false) {
    Fill(g, {{"row", "1957.43", "a long name", "LONG", "x"}, {"row", "3.5", "a name", "SHORT", "y"}});
    g.SetFixedCols(1);
    g.SetCells(1, 0, "Price");
    g.SetCells(2, 0, "Name");
    g.SetCells(3, 0, "Status");
    g.SetColWidths(0, 40);
    g.SetColWidths(1, 100);
    g.SetColWidths(2, 150);
    g.SetColWidths(3, 100);
    g.SetColWidths(4, 60);
    g.SetRightToLeft(rightToLeft);
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.SetColumnGivingWay(2, 1, 3);
    g.resize(view + 40 + 2 * g.frameWidth(), 150);
    g.show();
    QApplication::processEvents();
}

// A column that gives way to the columns read with it: at the view's width it shows
// at its own width, at the room the others leave, or not at all where that room is
// narrower than its title; its width (what a window saves) stays, and the others show
// whole beside each other.
TEST(StringGrid, AColumnGivesWayToTheColumnsReadWithIt) {
    const struct Case {
        const char* name;
        int view;        // the view's width
        int shown;       // the column giving way as shown; 0: stepped aside
    } cases[] = {
        {"room for every column", 400, 150},
        {"room for all but part of it", 320, 120},
        {"no room for its title", 230, 0},
        {"not even room for the others", 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringGrid g;
        GridWithAGivingWayColumn(g, c.view);
        ASSERT_EQ(g.viewport()->width(), c.view);
        const int title = QFontMetrics(g.horizontalHeader()->font()).horizontalAdvance(QStringLiteral("Name"));
        ASSERT_LT(title, 120 - 20) << "the title fits the narrowed column";
        ASSERT_GT(title, 30) << "the title needs more than the room left in a narrow view";
        EXPECT_EQ(g.horizontalHeader()->sectionSize(1), c.shown);
        EXPECT_EQ(g.isColumnHidden(1), c.shown == 0);
        EXPECT_EQ(g.ColWidths(2), 150);
        EXPECT_EQ(g.horizontalHeader()->sectionSize(0), 100);
        EXPECT_EQ(g.horizontalHeader()->sectionSize(2), 100);
        // Wide again: at its own width.
        g.resize(600, 120);
        QApplication::processEvents();
        EXPECT_EQ(g.horizontalHeader()->sectionSize(1), 150);
        EXPECT_FALSE(g.isColumnHidden(1));
    }
}

// The width the header gives a column's title's first letter with its margins.
int FirstLetterWidth(StringGrid& g, const char* letter) {
    return QFontMetrics(g.horizontalHeader()->font()).horizontalAdvance(QString::fromUtf8(letter)) +
           2 * std::max(g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1,
                        g.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &g));
}

// A column the user drags takes the width he drags it to and holds it: the column
// that gives way too, within the room, past it (the grid then scrolls), in a view
// where it already gave way, and narrower; in either direction of the grid. No drag
// makes a column narrower than shows its title's first letter. A window given the
// width and the hold back (a reopened window) shows the column so again.
TEST(StringGrid, ADraggedColumnHoldsItsWidth) {
    const struct Case {
        const char* name;
        int view;        // the view's width: 400 leaves the name 200, 320 leaves it 120
        int col;         // 1 price, 2 name (giving way)
        int dragged;     // the width dragged to; 0: as narrow as the drag goes
        bool rightToLeft;
    } cases[] = {
        {"the name, within the room", 400, 2, 180, false},
        {"the name, wider than the room", 400, 2, 230, false},
        {"the name, once it gave way", 320, 2, 200, false},
        {"the name, narrower", 400, 2, 90, false},
        {"the name, right to left, wider than the room", 400, 2, 230, true},
        {"the name, to nothing", 400, 2, 0, false},
        {"the price, right to left, to nothing", 400, 1, 0, true},
        {"the price, to nothing", 400, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringGrid g;
        GridWithAGivingWayColumn(g, c.view, c.rightToLeft);
        ASSERT_EQ(g.viewport()->width(), c.view);
        std::vector<int> ended;
        g.OnEndColumnSize = [&](int col) { ended.push_back(col); };
        const int narrowest = FirstLetterWidth(g, c.col == 1 ? "P" : "N");
        ASSERT_GT(narrowest, 3);
        test::DragColumnEdge(g, c.col, c.dragged == 0 ? 3 : c.dragged);
        const int expected = c.dragged == 0 ? narrowest : c.dragged;
        const int section = c.col - 1;
        EXPECT_EQ(ended, std::vector<int>{c.col});
        EXPECT_EQ(g.horizontalHeader()->sectionSize(section), expected);
        EXPECT_EQ(g.ColWidths(c.col), expected);
        EXPECT_FALSE(g.isColumnHidden(section));
        // Laid out again (another column resized, the view resized): it holds.
        g.SetColWidths(4, 61);
        g.resize(g.width() + 1, g.height());
        QApplication::processEvents();
        EXPECT_EQ(g.horizontalHeader()->sectionSize(section), expected);
        if (c.col == 2) {
            EXPECT_TRUE(g.GivingWayHeld());
            if (expected > c.view - 200) {
                EXPECT_GT(g.horizontalScrollBar()->maximum(), 0) << "the grid scrolls";
            }
            // The window sets the width and the hold again, as a reopened window does.
            StringGrid again;
            GridWithAGivingWayColumn(again, c.view, c.rightToLeft);
            again.SetColWidths(2, g.ColWidths(2));
            again.SetGivingWayHeld(g.GivingWayHeld());
            QApplication::processEvents();
            EXPECT_EQ(again.horizontalHeader()->sectionSize(1), expected);
        }
    }
}

// A double click on the edge of the column that gives way fits it to its texts, as
// it fits any other column, and it holds that width.
TEST(StringGrid, ADoubleClickFitsTheGivingWayColumnToItsTexts) {
    const auto fit = [](bool givingWay) {
        StringGrid g;
        GridWithAGivingWayColumn(g, 400);
        if (!givingWay) g.SetColumnGivingWay(-1, 0, -1);
        std::vector<int> ended;
        g.OnEndColumnSize = [&](int col) { ended.push_back(col); };
        test::DoubleClickColumnEdge(g, 2);
        EXPECT_EQ(ended, std::vector<int>{2});
        EXPECT_EQ(g.ColWidths(2), g.horizontalHeader()->sectionSize(1));
        return g.horizontalHeader()->sectionSize(1);
    };
    const int plain = fit(false);
    ASSERT_NE(plain, 150) << "no fit to the texts";
    EXPECT_EQ(fit(true), plain);
}

// A grid read from the right as the portfolio's is: row titles, then the change,
// the price, the name and the status, laid out left to right (the status, read
// first, at the right) or right to left (the status at the left, as the view
// mirrors it), in a view with room for every column (and, right to left, for an
// edge dragged 400 px to the left inside it: the title row takes no pointer beyond
// its left end).
void GridReadFromTheRight(StringGrid& g, bool rightToLeft, const std::vector<int>& widths) {
    Fill(g, {{"row", "-1.55", "1957.43", "a long name of a security", "LONG"},
             {"row", "0.25", "3.5", "a name", "SHORT"}});
    g.SetFixedCols(1);
    const char* titles[] = {"", "אחוז שינוי", "מחיר נוכחי", "שם נייר", "סטטוס"};
    for (int col = 1; col < 5; ++col) g.SetCells(col, 0, titles[col]);
    for (int col = 0; col < 5; ++col) g.SetColWidths(col, widths[static_cast<std::size_t>(col)]);
    if (rightToLeft)
        g.SetRightToLeft(true);
    else
        g.SetColumnsReadFromRight(true);
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.resize(900 + 2 * g.frameWidth(), 150);
    g.show();
    QApplication::processEvents();
}

// Each edge of a grid read from the right sizes the column it ends in reading order
// (its left edge), whichever way the grid is laid out: dragged 400 px to the left it
// widens that column by 400 px, to the right it narrows it to its title's first
// letter; no other column changes, and each column shows at the width the grid gives
// a window to save. The edge where the first column read begins sizes none.
TEST(StringGrid, EachEdgeOfAGridReadFromTheRightSizesTheColumnItEnds) {
    const std::vector<int> widths = {40, 80, 90, 120, 70};
    const char* letters[] = {"", "א", "מ", "ש", "ס"};
    constexpr int kStart = 5;  // the edge where the first column read begins
    for (const bool rightToLeft : {false, true}) {
        for (int col = 1; col <= kStart; ++col) {
            for (const int dx : {-400, 400}) {
                SCOPED_TRACE(std::string(rightToLeft ? "right to left" : "left to right, read from the right") +
                             ", edge of column " + std::to_string(col) + ", by " + std::to_string(dx));
                StringGrid g;
                GridReadFromTheRight(g, rightToLeft, widths);
                ASSERT_TRUE(g.ColumnsReadFromRight());
                std::vector<int> ended;
                g.OnEndColumnSize = [&](int c) { ended.push_back(c); };
                const QHeaderView* titles = g.horizontalHeader();
                QPoint edge;
                if (col < kStart) {
                    edge = test::ColumnEdge(g, col);
                } else {
                    const int first = rightToLeft ? 0 : titles->count() - 1;  // the status, at the right
                    edge = {titles->sectionViewportPosition(first) + titles->sectionSize(first) - 1, titles->height() / 2};
                }
                test::DragTitlesBy(g, edge, dx);
                for (int k = 1; k < kStart; ++k) {
                    int expected = widths[static_cast<std::size_t>(k)];
                    if (k == col) expected = dx < 0 ? expected - dx : FirstLetterWidth(g, letters[k]);
                    EXPECT_EQ(titles->sectionSize(k - 1), expected) << "column " << k << " as shown";
                    EXPECT_EQ(g.ColWidths(k), expected) << "column " << k << " as saved";
                    EXPECT_FALSE(g.isColumnHidden(k - 1)) << "column " << k;
                }
                EXPECT_EQ(ended, col < kStart ? std::vector<int>{col} : std::vector<int>{});
            }
        }
    }
}

// Dragged to the left from a view at its end, the edge of a grid laid out left to
// right and read from the right moves with the pointer and the columns to its right
// stay where they stood, as in a right-to-left grid.
TEST(StringGrid, TheDraggedEdgeOfAGridReadFromTheRightFollowsThePointer) {
    StringGrid g;
    GridReadFromTheRight(g, false, {40, 180, 180, 180, 70});
    g.resize(400 + 2 * g.frameWidth(), 150);
    QApplication::processEvents();
    ASSERT_GT(g.horizontalScrollBar()->maximum(), 0) << "the grid does not scroll";
    g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const QHeaderView* titles = g.horizontalHeader();
    const auto right = [&](int col) { return titles->sectionViewportPosition(col - 1) + titles->sectionSize(col - 1); };
    const int nameRight = right(3), statusRight = right(4);
    const QPoint edge = test::ColumnEdge(g, 3);
    test::DragTitlesBy(g, edge, -60);
    EXPECT_EQ(g.ColWidths(3), 240);
    EXPECT_EQ(titles->sectionViewportPosition(2), edge.x() - 60) << "the edge left the pointer";
    EXPECT_EQ(right(3), nameRight);
    EXPECT_EQ(right(4), statusRight);
}

// A double click on an edge of a grid read from the right fits the column that edge
// ends to its texts, as a double click on its edge in a grid read from the left
// does; the columns beside it keep their widths.
TEST(StringGrid, ADoubleClickOnAnEdgeOfAGridReadFromTheRightFitsTheColumnItEnds) {
    const std::vector<int> widths = {40, 80, 60, 60, 70};
    StringGrid plain;
    Fill(plain, {{"row", "-1.55", "1957.43", "a long name of a security", "LONG"}});
    plain.SetFixedCols(1);
    plain.SetCells(3, 0, "שם נייר");
    plain.SetColWidths(3, 60);
    plain.resize(500, 150);
    plain.show();
    QApplication::processEvents();
    test::DoubleClickColumnEdge(plain, 3);
    const int fitted = plain.ColWidths(3);
    ASSERT_GT(fitted, 120) << "no fit to the texts";
    for (const bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right, read from the right");
        StringGrid g;
        GridReadFromTheRight(g, rightToLeft, widths);
        std::vector<int> ended;
        g.OnEndColumnSize = [&](int c) { ended.push_back(c); };
        test::DoubleClickColumnEdge(g, 3);
        EXPECT_EQ(ended, std::vector<int>{3});
        EXPECT_EQ(g.ColWidths(3), fitted);
        EXPECT_EQ(g.horizontalHeader()->sectionSize(2), fitted);
        for (int k : {1, 2, 4}) EXPECT_EQ(g.ColWidths(k), widths[static_cast<std::size_t>(k)]) << "column " << k;
    }
}

// What the screen shows of a part of a grid (its body, its title row): the
// window's own pixels, since a drawing made for the test would not show what a
// scroll left behind.
QImage OnScreen(const QWidget* view) {
    const QPoint at = view->mapTo(view->window(), QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(view->window()->winId(), at.x(), at.y(), view->width(), view->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A grid scrolled sideways step by step shows what a grid drawn afresh at each
// place shows, in both directions, by pixels and by columns, forth and back, its
// cut texts shown or not.
TEST(StringGrid, AGridScrolledSidewaysShowsWhatOneDrawnAfreshThereShows) {
    struct Case {
        const char* name;
        bool rightToLeft;
        bool byPixels;
        std::vector<int> steps;  // scroll bar values in turn
        bool cutShown = true;
    };
    const Case cases[] = {
        {"left to right, by pixels", false, true, {30, 75, 160, 260, 400, 330, 90, 20, 0}},
        {"right to left, by pixels", true, true, {30, 75, 160, 260, 400, 330, 90, 20, 0}},
        {"left to right, by columns", false, false, {1, 2, 4, 6, 5, 3, 1, 0}},
        {"right to left, by columns", true, false, {1, 2, 4, 6, 5, 3, 1, 0}},
        {"left to right, by pixels, cut texts not shown", false, true, {30, 75, 160, 260, 400, 330, 90, 20, 0}, false},
        {"right to left, by pixels, cut texts not shown", true, true, {30, 75, 160, 260, 400, 330, 90, 20, 0}, false},
        {"left to right, by columns, cut texts not shown", false, false, {1, 2, 4, 6, 5, 3, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto make = [&](StringGrid& g) {
            std::vector<std::vector<std::string>> body;
            for (int r = 0; r < 12; ++r)
                body.push_back(r % 3 == 2 ? std::vector<std::string>(9, "Abcdefghijkl")
                                          : std::vector<std::string>{"24/12/2026", "3870.22", "-1,957.43", "3864.81",
                                                                     "12.5%", "10:35", "24/12/2026", "3870.22", "-0.96"});
            Fill(g, body);
            for (int col = 0; col < 9; ++col) g.SetColWidths(col, 90 + 7 * col);
            g.OnGetAlignment = [](int col, int, Qt::Alignment& a) {
                a = (col % 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            };
            g.SetRightToLeft(c.rightToLeft);
            g.SetWholeTextsAtEdges(!c.cutShown);
            g.setHorizontalScrollMode(c.byPixels ? QAbstractItemView::ScrollPerPixel
                                                 : QAbstractItemView::ScrollPerItem);
            g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            g.resize(275 + 2 * g.frameWidth(), 220);
            g.show();
            g.clearSelection();
            g.setCurrentIndex(QModelIndex());
            QApplication::processEvents();
        };
        StringGrid scrolled;
        make(scrolled);
        for (const int value : c.steps) {
            SCOPED_TRACE(value);
            scrolled.horizontalScrollBar()->setValue(value);
            QApplication::processEvents();
            StringGrid fresh;
            make(fresh);
            fresh.horizontalScrollBar()->setValue(value);
            fresh.viewport()->repaint();
            QApplication::processEvents();
            ASSERT_EQ(scrolled.horizontalScrollBar()->value(), fresh.horizontalScrollBar()->value());
            const QImage shown = OnScreen(scrolled.viewport()), drawn = OnScreen(fresh.viewport());
            ASSERT_FALSE(shown.isNull());
            EXPECT_TRUE(shown == drawn);
        }
    }
}

// A grid laid out as the portfolio's: row titles at the left, then the entry date,
// an untitled separator, the quote mark and the columns read first from the right:
// change, price, name (which gives way to them in a narrow view), code and status.
// Its columns are read from the right; the view stands at its start (the status
// at the right), as the window asks for it.
enum PortfolioLikeColumn { kDate = 1, kSeparator, kQuote, kChange, kPrice, kName, kCode, kStatus, kLikeColumns };
void GridLikeThePortfolio(StringGrid& g, int view, const std::vector<int>& widths, bool held) {
    std::vector<std::vector<std::string>> body;
    for (const char* change : {"2.10", "-1.60", "-1.91", "-2.32"})
        body.push_back({"Teva |13", "24/12/2026", "", "ציטוט", change, "1957.43", "Lyxor ETF Euro Stoxx 50", "620000",
                        "LONG"});
    Fill(g, body);
    g.SetFixedCols(1);
    const char* titles[] = {"", "תאריך כניסה", "", "זמן אמת", "אחוז שינוי", "מחיר נוכחי", "שם נייר", "קוד", "סטטוס"};
    for (int col = 1; col < kLikeColumns; ++col) g.SetCells(col, 0, titles[col]);
    for (int col = 0; col < kLikeColumns; ++col) g.SetColWidths(col, widths[static_cast<std::size_t>(col)]);
    // The titles at their columns' left ends, as the program's Hebrew titles stand.
    g.OnGetAlignment = [](int col, int row, Qt::Alignment& a) {
        a = (row == 0 || col == kCode ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    };
    g.SetColumnsReadFromRight(true);
    g.SetWholeTextsAtEdges(true);
    g.SetColumnGivingWay(kName, kChange, kStatus);
    g.SetGivingWayHeld(held);
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.SetLeftCol(kStatus);
    g.resize(view + widths[0] + 2 * g.frameWidth(), 200);
    g.show();
    g.clearSelection();
    g.setCurrentIndex(QModelIndex());
    QApplication::processEvents();
}

// The widths of a grid's columns as a window saves them, and as the view shows them.
std::vector<int> SavedWidths(const StringGrid& g) {
    std::vector<int> widths;
    for (int col = 0; col < g.ColCount(); ++col) widths.push_back(g.ColWidths(col));
    return widths;
}
std::vector<int> ShownWidths(const StringGrid& g) {
    std::vector<int> widths = {g.ColWidths(0)};
    for (int col = 1; col < g.ColCount(); ++col) widths.push_back(g.horizontalHeader()->sectionSize(col - 1));
    return widths;
}

// Each body cell of `g` that its view's edges cut shows its text whole (as much ink
// as the cell shows in `whole`, a grid with room for every column) or none; the
// number of such cells.
int ExpectCutCellsWholeOrEmpty(const StringGrid& g, const StringGrid& whole) {
    const QImage shown = OnScreen(g.viewport()), drawn = OnScreen(whole.viewport());
    int cut = 0;
    for (int col = g.FixedCols(); col < g.ColCount(); ++col) {
        for (int row = g.FixedRows(); row < g.RowCount(); ++row) {
            const QModelIndex at = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
            const QRect cell = g.visualRect(at);
            if (cell.isEmpty() || !cell.intersects(shown.rect()) || shown.rect().contains(cell)) continue;
            ++cut;
            const int ink = InkIn(shown, cell & shown.rect()).pixels;
            const int inkWhole = InkIn(drawn, whole.visualRect(whole.model()->index(at.row(), at.column()))).pixels;
            EXPECT_TRUE(ink == 0 || ink == inkWhole)
                << "column " << col << ", row " << row << ": " << ink << " of " << inkWhole;
        }
    }
    return cut;
}

// Each title of `g` whose column its view's edges cut shows whole in the part of
// the column in view where it has room there (as much ink as in `whole`), and no
// letter of it where it has none.
void ExpectCutTitlesWholeOrNone(const StringGrid& g, const StringGrid& whole) {
    const QHeaderView* titles = g.horizontalHeader();
    const QImage shown = OnScreen(titles->viewport()), drawn = OnScreen(whole.horizontalHeader()->viewport());
    const QFontMetrics metrics(titles->font());
    const int margins = 4 * g.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &g);
    for (int section = 0; section < titles->count(); ++section) {
        const auto rect = [&](const QHeaderView* h) {
            return QRect(h->sectionViewportPosition(section), 0, h->sectionSize(section), h->height());
        };
        const QRect part = rect(titles) & shown.rect();
        if (part.isEmpty() || part == rect(titles)) continue;
        const int title = metrics.horizontalAdvance(QString::fromStdString(g.Cells(section + g.FixedCols(), 0)));
        // The section's borders aside.
        if (part.width() < title) {
            EXPECT_EQ(InkIn(shown, part.adjusted(2, 2, -2, -2)).pixels, 0) << "a piece of title " << section;
        }
        if (part.width() >= title + margins) {
            EXPECT_EQ(InkIn(shown, part).pixels, InkIn(drawn, rect(whole.horizontalHeader())).pixels)
                << "title " << section << " cut";
        }
    }
}

// The portfolio's grid, read from the right, reopened with the name column the
// trader widened and held, and with another column's edge dragged 200 px to widen
// it and back to narrow it: its first column in reading order (the status) shows
// whole, the view stays at its start, a drag changes the dragged column's width
// only (the grid scrolls rather than the name give way to it), no cell the row
// titles or the grid's edge cut shows part of its text (a cut "-1.60" read as
// ".60"): each shows whole or not at all, and a column they cut keeps its title
// whole in view where the part of it in view has room for it.
TEST(StringGrid, AGridReadFromTheRightKeepsItsStartWholeAndItsOtherColumns) {
    // Row titles 100 px, then the columns from the entry date to the status; a
    // view of 600 px shows the change to the status (475 px) and part of the date.
    const std::vector<int> widths = {100, 80, 5, 60, 60, 65, 180, 70, 100};
    constexpr int kView = 600;
    const struct Case {
        const char* name;
        int nameWidth;           // the name column's width, held when not 180
        int dragged;             // the column whose edge is dragged, 0 for none
        std::vector<int> drags;  // px to the left (widening) or right, in turn; the last is checked
    } cases[] = {
        // Held 20 px too wide for the view: the change, beside the row titles, is cut.
        {"reopened with a held name column", kView - 65 - 70 - 100 - 20, 0, {}},
        {"another column widened by 200 px", 180, kPrice, {-200}},
        {"that column narrowed by 200 px again", 180, kPrice, {-200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> saved = widths;
        saved[kName] = c.nameWidth;
        StringGrid g;
        GridLikeThePortfolio(g, kView, saved, c.nameWidth != 180);
        ASSERT_EQ(g.viewport()->width(), kView);
        std::vector<int> shown = saved;
        for (const int dx : c.drags) {
            saved = SavedWidths(g);
            shown = ShownWidths(g);
            test::DragTitlesBy(g, test::ColumnEdge(g, c.dragged), dx);
        }
        // The dragged column only changed, as a window saves it and as shown.
        if (c.dragged > 0) {
            const auto dragged = static_cast<std::size_t>(c.dragged);
            shown[dragged] = saved[dragged] -= c.drags.back();
        }
        EXPECT_EQ(SavedWidths(g), saved);
        EXPECT_EQ(ShownWidths(g), shown);
        // The status whole in view, the view at its start.
        const QHeaderView* titles = g.horizontalHeader();
        const int statusLeft = titles->sectionViewportPosition(kStatus - 1);
        EXPECT_GE(statusLeft, 0);
        EXPECT_LE(statusLeft + titles->sectionSize(kStatus - 1), kView);
        EXPECT_EQ(g.horizontalScrollBar()->value(), g.horizontalScrollBar()->maximum());
        // What the edges cut, whole or not at all.
        StringGrid whole;
        GridLikeThePortfolio(whole, 1500, SavedWidths(g), g.GivingWayHeld());
        EXPECT_GT(ExpectCutCellsWholeOrEmpty(g, whole), 0) << "no cell cut";
        ExpectCutTitlesWholeOrNone(g, whole);
    }
}

// The untitled separator of a grid read from the right is no column the trader
// sizes: a drag that starts on it, at its edges or a few pixels beside them, takes
// the edge of the column it ends in reading order (the quote mark's, at its right),
// and the separator keeps its width.
TEST(StringGrid, ADragOnASeparatorSizesTheColumnItEnds) {
    const std::vector<int> widths = {100, 80, 5, 60, 60, 65, 180, 70, 100};
    for (const int dx : {-3, -1, 0, 2, 4, 5, 7}) {
        SCOPED_TRACE("from " + std::to_string(dx) + " px beside the separator's left edge");
        StringGrid g;
        GridLikeThePortfolio(g, 800, widths, false);
        const QHeaderView* titles = g.horizontalHeader();
        const QPoint from(titles->sectionViewportPosition(kSeparator - 1) + dx, titles->height() / 2);
        std::vector<int> ended;
        g.OnEndColumnSize = [&](int c) { ended.push_back(c); };
        test::DragTitlesBy(g, from, -40);
        EXPECT_EQ(g.ColWidths(kSeparator), 5);
        EXPECT_EQ(titles->sectionSize(kSeparator - 1), 5);
        EXPECT_EQ(g.ColWidths(kQuote), 100);
        EXPECT_EQ(g.ColWidths(kDate), 80);
        EXPECT_EQ(ended, std::vector<int>{kQuote});
    }
}

// A grid of 3 columns and a title row over `rows` body rows from a row source that
// counts the rows it makes: "r<k>" in column 0, column 1 long in row `longRow` only.
struct SourcedGrid {
    explicit SourcedGrid(int rows, int longRow = -1) {
        g.SetColCount(3);
        g.SetRowCount(1);
        g.SetFixedRows(1);
        g.SetCells(0, 0, "A");
        g.SetCells(1, 0, "B");
        g.SetCells(2, 0, "C");
        g.SetBodyRowSource(rows, [this, longRow](int k, std::vector<std::string>& texts, std::vector<QImage>& pictures) {
            ++made;
            texts[0] = "r" + std::to_string(k);
            texts[1] = k == longRow ? std::string(60, 'W') : "x";
            texts[2] = std::to_string((k * 7) % 10);
            if (k == 2) {
                QImage picture(6, 6, QImage::Format_ARGB32);
                picture.fill(Qt::red);
                pictures.resize(3);
                pictures[2] = picture;
            }
        });
    }
    StringGrid g;
    int made = 0;
};

// Rows from a source are made when read, written, sorted or copied, once each.
TEST(StringGrid, RowSourceMakesTheRowsThatAreRead) {
    SourcedGrid s(1000);
    EXPECT_EQ(s.g.RowCount(), 1001);
    EXPECT_EQ(s.made, 0);
    EXPECT_EQ(s.g.Cells(0, 501), "r500");
    EXPECT_EQ(s.g.Cells(2, 501), "0");
    EXPECT_EQ(s.made, 1);
    EXPECT_FALSE(s.g.CellPicture(2, 3).isNull());  // body row 2
    EXPECT_TRUE(s.g.CellPicture(2, 4).isNull());
    EXPECT_EQ(s.made, 3);
    s.g.SetCells(1, 10, "set");  // the row's other texts are kept
    EXPECT_EQ(s.g.RowTexts(10), (std::vector<std::string>{"r9", "set", "3"}));
    EXPECT_EQ(s.made, 4);
    s.g.SetCellCheck(0, 20, true);
    EXPECT_EQ(s.g.CellCheck(0, 20), true);
    s.g.SortByColumn(0, SortDirection::Descending);
    EXPECT_EQ(s.made, 1000);
    EXPECT_EQ(s.g.Cells(0, 1), "r999");
    EXPECT_EQ(s.g.Cells(1, 1), "x");
    // The picture, the box and the written text moved with their rows.
    for (int r = 1; r < s.g.RowCount(); ++r) {
        const std::string& name = s.g.Cells(0, r);
        EXPECT_EQ(!s.g.CellPicture(2, r).isNull(), name == "r2") << name;
        EXPECT_EQ(s.g.CellCheck(0, r).has_value(), name == "r19") << name;
        EXPECT_EQ(s.g.Cells(1, r) == "set", name == "r9") << name;
    }
    EXPECT_EQ(s.made, 1000);
    s.g.ClearCells();
    EXPECT_EQ(s.g.Cells(0, 5), "");
    EXPECT_EQ(s.g.Cells(0, 0), "");
}

// A tick box per row stays in place; a second box in a row is kept beside it.
TEST(StringGrid, TickBoxesOfOneAndOfSeveralColumns) {
    StringGrid g;
    Fill(g, {{"a", "b", "c"}, {"d", "e", "f"}});
    g.SetCellCheck(1, 1, false);
    g.SetCellCheck(2, 1, true);
    g.SetCellCheck(1, 2, true);
    EXPECT_EQ(g.CellCheck(1, 1), false);
    EXPECT_EQ(g.CellCheck(2, 1), true);
    EXPECT_EQ(g.CellCheck(0, 1), std::nullopt);
    EXPECT_EQ(g.CellCheck(1, 2), true);
    g.SetCellCheck(1, 2, std::nullopt);
    EXPECT_EQ(g.CellCheck(1, 2), std::nullopt);
    g.SetColCount(2);
    EXPECT_EQ(g.CellCheck(1, 1), false);
    EXPECT_EQ(g.CellCheck(2, 1), std::nullopt);
}

// Sizing a grid of thousands of rows measures the titles and the rows from the top
// (a bounded sample), not every row; a row that comes into view later widens its
// column, and a column the window set or hid keeps its width.
TEST(StringGrid, SizingMeasuresTheRowsInViewAndWidensAsRowsComeIn) {
    SourcedGrid s(5000, 4000);
    s.g.resize(400, 300);
    s.g.show();
    QApplication::processEvents();
    s.g.AutoSizeColumns(4, std::vector<bool>{true, true, false});
    EXPECT_LE(s.made, 200);
    const int narrow = s.g.ColWidths(1);
    const int wide = s.g.fontMetrics().horizontalAdvance(QString(60, QLatin1Char('W')));
    EXPECT_LT(narrow, wide);
    EXPECT_EQ(s.g.ColWidths(2), 0);
    EXPECT_GE(s.g.ColWidths(0), s.g.fontMetrics().horizontalAdvance(QStringLiteral("r10")));
    s.g.SetColWidths(0, 7);  // set by the window: kept
    s.g.SetTopRow(3990);
    QApplication::processEvents();
    EXPECT_GT(s.g.ColWidths(1), wide);
    EXPECT_EQ(s.g.ColWidths(0), 7);
    EXPECT_EQ(s.g.ColWidths(2), 0);
    EXPECT_LE(s.made, 400);
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

// A headline of a megabyte shows as its start does: the cell is clipped, and only
// its start is laid out at each paint.
TEST(StringGridMarkup, AHugeHeadlineShowsAsItsStart) {
    const std::string start = "<b>כותרת</b> ";
    const std::string huge = start + std::string(std::size_t{1} << 20, '<');
    const auto shown = [](const std::string& text) {
        StringGrid g;
        g.SetColCount(1);
        g.SetRowCount(2);
        g.SetFixedRows(1);
        g.SetBodyRows({{text}});
        g.OnCellMarkup = [](int, int r) { return r == 1; };
        g.SetColWidths(0, 355);
        g.resize(400, 120);
        g.show();
        g.clearSelection();
        g.setCurrentIndex(QModelIndex());
        QApplication::processEvents();
        return g.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_EQ(shown(huge), shown(huge.substr(0, 4096)));
    EXPECT_NE(shown(huge), shown(start));
}

}  // namespace
}  // namespace kvt
