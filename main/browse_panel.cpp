// The left browse panel: its categories and group list, the price grid with its
// quotes and alert levels, level editing, clicks, the width buttons and the two
// grids' set-up. The pop-up menu is in browse_menu.cpp, the chart modes and the
// auto-advance in browse_commands.cpp, the alerts view in alerts_panel.cpp.
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <algorithm>
#include <functional>

#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "database/watch_list.h"
#include "main/browse_rows.h"
#include "main/control_form.h"
#include "platform/sys/folder_lists.h"
#include "main/portfolio_alerts.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "workspace/browse_state.h"

namespace kvt {
namespace {

// Pixels that one click on a width button moves between the panel and the work area.
constexpr int kWidthStep = 20;
// The width the columns are sized for before the first rebuild measures the grid itself.
constexpr int kStartPanelWidth = 300;

// The category of each button, in the order of PassingPanelBut.
const char* const kCategories[10] = {"GENERAL", "ISRSTOCKS", "ISRBONDS", "ISRFUNDS",   "ISRFUNDSMDD",
                                     "USSTOCKS", "USETFS",   "FOREX",    "PORTFOLIOS", "ALERTS"};

std::string NowHoursMinutes() { return FormatDateTime("hh:mm", Now()); }

// Shared by both grids; the titles array also fixes the number of columns. The row count is raised
// to two before the title row is fixed, so a body row exists under it.
void SetTitles(StringGrid& grid, const auto& titles) {
    grid.SetColCount(static_cast<int>(titles.size()));
    if (grid.RowCount() < 2) grid.SetRowCount(2);
    grid.SetFixedRows(1);
    for (std::size_t c = 0; c < titles.size(); ++c) grid.SetCells(static_cast<int>(c), 0, titles[c]);
}

// The pop-up menu over a row: each item's caption is the row's name and its action.
void OpenLeftPopUp(TControlForm& form, const std::string& name) {
    // The order is that of the handlers table in SetUpBrowseGrids: suffix i describes the command
    // LeftPopUp_Menu(i+1)Click. Moving an entry in one place without the other would put a caption
    // on the wrong command.
    static const char* const suffixes[8] = {" - גרף יומי",          " - גרף תוך יומי",   " - הוספה לתיק אישי/מעקב",
                                            " - מחיקה מתיק אישי/מעקב", " - ציטוט בזמן אמת", " - מחשבון רווח/הפסד",
                                            " - קישור לBrenvik",    " - קישור ליאהו"};
    for (std::size_t i = 0; i < form.LeftPopUp_Menu.size(); ++i) form.LeftPopUp_Menu[i]->setText(Q(name + suffixes[i]));
    // popup() returns at once and the command runs later from the event loop. So what the commands
    // read, SelectedSecurity, PopUpRecord and PopUpListName, must be set by the caller before this
    // point.
    form.LeftPopUp->popup(QCursor::pos());
}

// Runs a handler when the watched widget is pressed with the mouse.
class PressFilter : public QObject {
public:
    // The parent owns the filter and deletes it, so the caller keeps no pointer to it.
    PressFilter(QObject* parent, std::function<void()> onPress) : QObject(parent), onPress_(std::move(onPress)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) onPress_();
        // False lets the press go on to the widget, which still takes the focus and places its
        // cursor as usual.
        return false;
    }

private:
    std::function<void()> onPress_;
};

// True when the name leads to an existing list file. An empty name, or one that gives no path, is
// no list.
bool IsWatchListFile(const std::string& name) {
    if (name.empty()) return false;
    const auto path = ListFilePath(name);
    return path && FileExists(*path);
}

}  // namespace

// ---- Set-up ----

void TControlForm::SetUpBrowseGrids() {
    // Both grids: a title row, cells coloured, aligned and sized by the window.
    const auto common = [](StringGrid* grid) {
        grid->SetRowSelect(true);
        grid->SetEditing(true);
        grid->SetDefaultRowHeight(18);
        // The grids' columns are sized for the small type of a list.
        QFont font = grid->font();
        font.setPointSize(8);
        grid->setFont(font);
        // With this policy Qt hands right presses to the grid as ordinary mouse events, which the
        // right-click handlers need; no context menu event competes with them.
        grid->setContextMenuPolicy(Qt::PreventContextMenu);
    };
    common(OOList);
    common(AlertsList);
    SetTitles(*OOList, BrowseTitles());
    SetTitles(*AlertsList, AlertTitles());
    AlertsList->hide();
    // Until the first rebuild the grids show the columns of a panel of the usual width.
    const auto browseWidths = BrowseColumnWidths(kStartPanelWidth, false, false);
    for (int c = 0; c < kBrowseColumns; ++c) OOList->SetColWidths(c, browseWidths[static_cast<std::size_t>(c)]);
    const auto alertWidths = AlertColumnWidths(kStartPanelWidth, false, false);
    for (int c = 0; c < kAlertColumns; ++c) AlertsList->SetColWidths(c, alertWidths[static_cast<std::size_t>(c)]);

    // Each grid's events go to the window's handlers of its name; a handler that
    // fails shows its message.
    using F = TControlForm;
    // One set of window methods per grid. The grid reports (column, row), but the members marked
    // (row, col) take them the other way round, and the lambdas in wire swap the two. Both are
    // plain ints, so a mix-up would compile.
    struct Handlers {
        bool (F::*canEdit)(int, int);
        void (F::*changed)(int, int);
        bool (F::*keyDown)(int);
        void (F::*click)(int, int);
        void (F::*dblClick)(int, int);  // (row, col)
        void (F::*rightClick)(int, int);
        bool (F::*rightAligned)(int, int);  // (row, col)
        GridCellLook (F::*look)(int, int);  // (row, col)
    };
    // The handlers are copied into each lambda, since the struct passed in is a temporary that is
    // gone once the wiring is done. The edit, click and change handlers run inside RunHandler; the
    // ones that must return an answer to the grid are called directly.
    const auto wire = [this](StringGrid* grid, const Handlers& h) {
        grid->OnCanEditCell = [this, h](int c, int r) { return (this->*h.canEdit)(c, r); };
        grid->OnCellsChanged = [this, h](int c, int r) { RunHandler([&] { (this->*h.changed)(c, r); }); };
        grid->OnKeyDown = [this, h](QKeyEvent* e) { return (this->*h.keyDown)(e->key()); };
        grid->OnClickCell = [this, h](int c, int r) { RunHandler([&] { (this->*h.click)(c, r); }); };
        grid->OnDblClickCell = [this, h](int c, int r) { RunHandler([&] { (this->*h.dblClick)(r, c); }); };
        grid->OnRightClickCell = [this, h](int c, int r) { RunHandler([&] { (this->*h.rightClick)(c, r); }); };
        grid->OnGetAlignment = [this, h](int c, int r, Qt::Alignment& a) {
            // AlignAbsolute keeps right as right: without it Qt would mirror left and right in a
            // right-to-left layout.
            a = ((this->*h.rightAligned)(r, c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                Qt::AlignVCenter;
        };
        grid->OnGetCellColor = [this, h](int c, int r, CellColors& colors) {
            const GridCellLook look = (this->*h.look)(r, c);
            colors.Background = look.Background;
            colors.Text = look.Text;
        };
        // The font comes from the same look as the colours, so a rule for bold or size is written
        // once, in the look function.
        grid->OnGetCellFont = [this, h](int c, int r, QFont& font) { ApplyLookToFont((this->*h.look)(r, c), font); };
    };
    // The methods fill the struct by position. Several members share a type, such as dblClick and
    // rightClick, so exchanging two of them would not be caught by the compiler.
    wire(OOList, {&F::OOListCanEditCell, &F::OOListCellsChanged, &F::OOListKeyDown, &F::OOListClickCell,
                  &F::OOListDblClickCell, &F::OOListRightClickCell, &F::OOListGetAlignmentRight,
                  &F::OOListGetCellColor});
    wire(AlertsList, {&F::AlertsListCanEditCell, &F::AlertsListCellsChanged, &F::AlertsListKeyDown,
                      &F::AlertsListClickCell, &F::AlertsListDblClickCell, &F::AlertsListRightClickCell,
                      &F::AlertsListGetAlignmentRight, &F::AlertsListGetCellColor});
    // Just the alerts grid chooses an editor per cell; the price grid has no such handler and
    // keeps the grid's own.
    AlertsList->OnGetEditorType = [this](int c, int r, GridEditor& editor, std::vector<std::string>& items) {
        AlertsListGetEditorType(c, r, editor, items);
    };

    // The pop-up menu of both grids; its captions name the row it opens on.
    LeftPopUp = new QMenu(this);
    LeftPopUp->setObjectName("LeftPopUp");
    // Entry i serves menu item i+1 and must stay in step with the suffixes of OpenLeftPopUp.
    void (TControlForm::*const handlers[8])() = {
        &TControlForm::LeftPopUp_Menu1Click, &TControlForm::LeftPopUp_Menu2Click, &TControlForm::LeftPopUp_Menu3Click,
        &TControlForm::LeftPopUp_Menu4Click, &TControlForm::LeftPopUp_Menu5Click, &TControlForm::LeftPopUp_Menu6Click,
        &TControlForm::LeftPopUp_Menu7Click, &TControlForm::LeftPopUp_Menu8Click};
    for (std::size_t i = 0; i < LeftPopUp_Menu.size(); ++i) {
        QAction* item = LeftPopUp->addAction(QString());
        item->setObjectName(QString("LeftPopUp_Menu%1").arg(i + 1));
        // Copied per pass, so that each action keeps its own method after the loop and the local
        // table are gone.
        const auto handler = handlers[i];
        connect(item, &QAction::triggered, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
        LeftPopUp_Menu[i] = item;
    }
    // The edit box is watched through a filter that calls the click handler on a mouse press. The
    // box is also the filter's parent, so both go together.
    PassignAutoChangeEdit->installEventFilter(
        new PressFilter(PassignAutoChangeEdit, [this] { RunHandler([this] { PassignAutoChangeEditClick(); }); }));
    SetSplitterColor(clSlateBlue);
}

void TControlForm::SetSplitterColor(TColor color) {
    if (!Splitter) return;
    // The handles alone take the colour, through their palette: a style sheet on the
    // splitter would cascade into every window of the work area and re-polish it,
    // and the palette colours those windows paint with would be lost.
    for (int i = 0; i < Splitter->count(); ++i) {
        QSplitterHandle* handle = Splitter->handle(i);
        QPalette palette = handle->palette();
        palette.setColor(QPalette::Window, ToQColor(color));
        handle->setPalette(palette);
        // A plain widget does not paint its Window colour by itself; without this the palette set
        // above might not show.
        handle->setAutoFillBackground(true);
    }
}

// ---- Categories ----

void TControlForm::PassingPanelBut1Click() { SetBrowseCategory("GENERAL"); }
void TControlForm::PassingPanelBut2Click() { SetBrowseCategory("ISRSTOCKS"); }
void TControlForm::PassingPanelBut3Click() { SetBrowseCategory("ISRBONDS"); }
void TControlForm::PassingPanelBut4Click() { SetBrowseCategory("ISRFUNDS"); }
// The fifth button, despite its number. The names passed by these handlers must match kCategories
// letter for letter, because SetBrowseCategory finds the button to press down by comparing them.
void TControlForm::PassingPanelBut41Click() { SetBrowseCategory("ISRFUNDSMDD"); }
void TControlForm::PassingPanelBut6Click() { SetBrowseCategory("USSTOCKS"); }
void TControlForm::PassingPanelBut7Click() { SetBrowseCategory("USETFS"); }
void TControlForm::PassingPanelBut8Click() { SetBrowseCategory("FOREX"); }
void TControlForm::PassingPanelBut9Click() { SetBrowseCategory("PORTFOLIOS"); }
void TControlForm::PassingPanelBut10Click() { SetBrowseCategory("ALERTS"); }

// Opens the panel on a category, or with "X" toggles it: a shown panel is hidden, a hidden one
// comes back with the category and group it had. Picking a category fills the group list but loads
// no rows; that waits for the pick in PassingComboBoxClick.
void TControlForm::SetBrowseCategory(const std::string& name) {
    for (TTransparentButton* b : PassingPanelBut) b->SetDown(false);
    // An edit left open in either grid is given up here; its flag would otherwise hold back the
    // next rebuild.
    BrowseGridEditing = 0;
    AlertsGridEditing = 0;
    SetSplitterColor(clSlateBlue);
    // isHidden() tells whether the panel itself was hidden, whatever the state of its parents;
    // isVisible() would also be false while the main window is not shown.
    if (name == "X" && !PassingModePanel->isHidden()) {
        PassingModePanel->hide();
        PassingModeBut->SetDown(false);
        M_Windows_PassingMode->setChecked(false);
        return;
    }
    PassingModePanel->show();
    PassingModeBut->SetDown(true);
    M_Windows_PassingMode->setChecked(true);
    Send_Alerts_But->setEnabled(false);
    if (name != "X") {
        // The new category is stored before the items are built, since everything below reads
        // BrowseCategory and not the name. For "X" both the category and the combo box stay
        // untouched.
        BrowseCategory = name;
        PassingComboBox->clear();
    }
    const bool alerts = BrowseCategory == "ALERTS";
    QStringList items;
    if (BrowseCategory == "PORTFOLIOS") {
        for (const std::string& list : ListRecordFiles(WatchListFolder(), sizeof(PortfolioRecord))) items << Q(list);
    } else if (alerts) {
        for (const AlertViewChoice& v : AlertViewChoices()) items << QString::fromUtf8(v.Text);
        // Starting values until a view is picked; Load_Left_Grid then takes these three from the
        // chosen AlertViewChoice.
        AlertView = 0;
        IncludeForeign = 1;
        IncludeIsraeli = 1;
    } else {
        for (const std::string& item : BrowseGroupItems(*MasterTablesSnapshot(), BrowseCategory)) items << Q(item);
    }
    // For "X" the box still holds its items, and adding them again would double the list.
    if (name != "X") PassingComboBox->addItems(items);
    // Presses the button whose place in kCategories holds the current category. While the category
    // is still empty none matches and they stay up.
    for (std::size_t i = 0; i < PassingPanelBut.size(); ++i)
        if (BrowseCategory == kCategories[i]) PassingPanelBut[i]->SetDown(true);
    // The same button has two captions, one for the alerts view and one for the price grid.
    PassingAlertsBut->SetCaption(QString::fromUtf8(alerts ? "סטטוס" : "התראות"));
    for (TTransparentButton* b : {PortfolioShowAllFilterBut, Send_Alerts_But, Web_Alerts_But}) b->setEnabled(alerts);
    // The user picks a group; the pick rebuilds the grid.
    if (name != "X" && PassingComboBox->isVisible()) PassingComboBox->showPopup();
}

// The flags are cleared first because Load_Left_Grid returns without a rebuild while the price
// grid is marked as being edited.
void TControlForm::PassingComboBoxClick() {
    BrowseGridEditing = 0;
    AlertsGridEditing = 0;
    Load_Left_Grid();
}

// A refresh asked for by the user outranks an open edit, hence the cleared flags. The button also
// serves as a status line: Load_Left_Grid writes its caption.
void TControlForm::Check_Alerts_But1Click() {
    BrowseGridEditing = 0;
    AlertsGridEditing = 0;
    Load_Left_Grid();
}

// The call is a toggle, so it closes the panel when the panel is shown. The busy and edit bytes of
// both grids are then reset, so that nothing left set blocks the first rebuild after reopening.
void TControlForm::PassingModeCloseClick() {
    SetBrowseCategory("X");
    BrowseGridBusy = 0;
    BrowseGridEditing = 0;
    AlertsCheckBusy = 0;
    AlertsGridEditing = 0;
}

// The flipped state is read back during the rebuild, where BrowseColumnWidths gives the columns
// from kBrowseOpen to kBrowseVolume a width or 0. Their cells are filled in either case.
void TControlForm::PassingHLOButClick() {
    PassingHLOBut->SetDown(!PassingHLOBut->Down());
    Load_Left_Grid();
}

// In the price grid the state decides whether the two level columns are filled and have a width.
// In the ALERTS category the reload goes to CheckPortfolioAlerts instead.
void TControlForm::PassingAlertsButClick() {
    PassingAlertsBut->SetDown(!PassingAlertsBut->Down());
    Load_Left_Grid();
}

// Moves the border by one step: sizes of 300 and 700 become 320 and 680. The right pane's size is
// kept from going below 0. With other than two panes there is no single border to move, so nothing
// happens.
void TControlForm::PassingIncButClick() {
    const QList<int> sizes = Splitter->sizes();
    if (sizes.size() != 2) return;
    Splitter->setSizes({sizes[0] + kWidthStep, std::max(0, sizes[1] - kWidthStep)});
}

void TControlForm::PassingDecButClick() {
    const QList<int> sizes = Splitter->sizes();
    if (sizes.size() != 2) return;
    // The step is cut to what the panel has left: at 12 pixels it moves 12, leaving 0 and not -8.
    const int step = std::min(kWidthStep, sizes[0]);
    Splitter->setSizes({sizes[0] - step, sizes[1] + step});
}

// ---- The price grid ----

void TControlForm::Load_Left_Grid() {
    // Shown while the rows are being built; at the end of a price rebuild the time takes its
    // place.
    Check_Alerts_But1->SetCaption(QString::fromUtf8("טוען"));
    if (BrowseCategory == "ALERTS") {
        // A text that matches no view, such as an empty box, leaves the former view settings in
        // force.
        if (const AlertViewChoice* view = FindAlertView(PassingComboBox->currentText().toStdString())) {
            AlertShowAll = view->ShowAll;
            AlertView = view->View;
            IncludeForeign = view->Foreign;
            IncludeIsraeli = view->Israeli;
        }
        // The alerts view is filled elsewhere and has its own busy byte, so this path returns
        // before the price grid's bytes are looked at.
        CheckPortfolioAlerts(0);
        return;
    }
    // The busy byte is cleared however the rebuild ends.
    if (BrowseGridBusy || BrowseGridEditing) return;
    BrowseGridBusy = 1;
    // Declared after the early return above, so a call turned away because a rebuild is running
    // does not clear the byte of that rebuild.
    struct BusyGuard {
        ~BusyGuard() { BrowseGridBusy = 0; }
    } guard;
    OOList->show();
    AlertsList->hide();
    // Sort, scroll position and column offset are taken before the rows are replaced and put back
    // afterwards, so a refresh does not move the view under the user.
    const int sortColumn = OOList->SortColumn();
    const SortDirection sortDirection = OOList->SortDir();
    const int topRow = OOList->TopRow();
    const int leftCol = OOList->LeftCol();
    const std::string chosen = PassingComboBox->currentText().toStdString();
    // An empty box keeps the former name. Edits and deletions in the grid go to BrowseListName, so
    // it has to name the list whose rows are shown.
    if (!chosen.empty()) BrowseListName = chosen;

    const bool showLevels = PassingAlertsBut->Down();
    // One snapshot serves the whole rebuild, so the records referred to below come from the same
    // state of the tables.
    const auto tables = MasterTablesSnapshot();
    std::vector<std::vector<std::string>> rows;
    // A watch list's rows keep their record, whole, with its position in the list;
    // a row's tag is its index here.
    std::vector<ListRecordKey> keys;
    const auto addRow = [&](const SecurityRecord& s, std::int32_t recordId, double up, double down, bool forex,
                            const ListRecordKey& key) {
        const LastQuote quote =
            GetLastQuote(s.Number, s.Group, s.Subtype, static_cast<std::uint8_t>(s.IndexCode), s.Class, false, false);
        // A security without a last price gives no row. Row and key are added together or not at
        // all, which keeps rows[i] and keys[i] about the same record.
        if (auto row = BrowseRowCells(s, BrowseRowName(s, forex), quote, recordId, up, down, showLevels)) {
            rows.push_back(std::move(*row));
            keys.push_back(key);
        }
    };
    // With no category chosen yet, the name left in BrowseListName may still be a list file; it is
    // then shown as one.
    if (BrowseCategory == "PORTFOLIOS" || (BrowseCategory.empty() && IsWatchListFile(BrowseListName))) {
        const std::vector<PortfolioRecord> records = ReadWatchList(BrowseListName);
        for (std::size_t at = 0; at < records.size(); ++at) {
            const PortfolioRecord& r = records[at];
            const SecurityRecord& s = tables->security(tables->findIndex("", 0, r.TheNrNum, "", 0));
            // A record whose security is not in the tables is passed over, but its position still
            // counts. If the middle of three records is unknown, the second row has tag 1 and its
            // key position 2, the true place in the list.
            if (s.Number != 0) addRow(s, r.IdCode, r.Top_Limit, r.Bot_Limit, false, {at, r});
        }
    } else {
        const bool forex = BrowseCategory == "FOREX";
        for (const SecurityRecord& s : BrowseGroupMembers(*tables, BrowseCategory, chosen)) {
            // Outside the watch lists the levels come from the security's own alert file. These
            // rows carry record id 0 and an empty key.
            double up = 0, down = 0;
            ReadChartAlertLevels(s.Number, up, down);
            addRow(s, 0, up, down, forex, {});
        }
    }
    // At least one data row, empty when the group has none.
    if (rows.empty()) rows.emplace_back(kBrowseColumns);
    OOList->SetBodyRows(std::move(rows));
    // Tags must be set before the sort, while body row i+1 is still rows[i]; row 0 holds the
    // titles. After sorting, the tag is what leads from a row back to its key.
    for (std::size_t i = 0; i < keys.size(); ++i) OOList->SetRowTag(static_cast<int>(i) + 1, static_cast<std::int64_t>(i));
    BrowseRowRecords = std::move(keys);
    // A negative column means that the grid was not sorted; the rows then keep the order in which
    // they were collected.
    if (sortColumn >= 0) OOList->SortByColumn(sortColumn, sortDirection);
    const auto widths = BrowseColumnWidths(OOList->width(), PassingHLOBut->Down(), showLevels);
    for (int c = 0; c < kBrowseColumns; ++c) OOList->SetColWidths(c, widths[static_cast<std::size_t>(c)]);
    OOList->SetTopRow(topRow);
    OOList->SetLeftCol(leftCol);
    // The group may have become shorter, so the remembered row is checked against the new count
    // before the cursor goes back to it. Row 0 is the title row and is not chosen.
    if (OOListPlace.Row >= 1 && OOListPlace.Row < OOList->RowCount())
        OOList->SetCurrentCell(std::max(0, OOListPlace.Col), OOListPlace.Row);
    Check_Alerts_But1->SetCaption(Q(NowHoursMinutes()));
}

// The two level columns can be edited, below the title row; the other cells just show values.
bool TControlForm::OOListCanEditCell(int ACol, int ARow) {
    return ARow >= 1 && (ACol == kBrowseDown || ACol == kBrowseUp);
}

// A key pressed in a level column marks the grid as being edited, so that Load_Left_Grid does not
// replace the rows under the typing. The mark goes away when the cell changes, on a click on a
// body cell or with a change of group or category.
bool TControlForm::OOListKeyDown(int) {
    const int col = OOList->Col();
    if (col == kBrowseDown || col == kBrowseUp) BrowseGridEditing = 1;
    return false;
}

void TControlForm::OOListCellsChanged(int, int ARow) {
    // Cleared before anything can return, so rebuilds go on whatever becomes of the typed value.
    BrowseGridEditing = 0;
    std::int32_t number = 0;
    if (ARow < 1 || !TryStrToInt(OOList->Cells(kBrowseNumber, ARow), number)) return;
    // Outside the watch lists a level belongs to the security and goes to its chart alert file; in
    // a list it belongs to the record and is written there.
    if (BrowseCategory != "PORTFOLIOS") {
        double storedUp = 0, storedDown = 0;
        // Mind the order: this call takes up before down, while TypedLevelCells and
        // AppendChartAlertLevels take down first. In the returned pair, first is down and second
        // is up.
        ReadChartAlertLevels(number, storedUp, storedDown);
        const auto levels = TypedLevelCells(OOList, ARow, kBrowseDown, kBrowseUp, kBrowseLast, storedDown, storedUp);
        if (!levels) return;
        if (const Status s = AppendChartAlertLevels(number, levels->first, levels->second); !s)
            WriteUpdateLog("Alert levels: " + s.error());
        return;
    }
    // The row's own record, named whole: the list may hold its id twice, or have
    // changed since the grid was filled (then nothing is written and the user told).
    const std::int64_t tag = OOList->RowTag(ARow);
    const ListRecordKey key = GridRowRecordKey(BrowseRowRecords, tag);
    // A row without a record behind it, such as the blank row of an empty list, has nothing to
    // write to.
    if (!NamesRecord(key)) return;
    // The change is made on a copy, because the key must still hold the record as it was read in
    // order to name it in the list.
    PortfolioRecord record = key.Record;
    const auto levels =
        TypedLevelCells(OOList, ARow, kBrowseDown, kBrowseUp, kBrowseLast, record.Bot_Limit, record.Top_Limit);
    if (!levels) return;
    record.Bot_Limit = levels->first;
    record.Top_Limit = levels->second;
    CleanListRecord(record);
    // After a successful write the kept record takes the new levels. Without this a second edit of
    // the same row would name the record by its old contents and be turned down.
    if (ReplaceWatchListRecordAt(BrowseListName, key, record, 1, false))
        BrowseRowRecords[static_cast<std::size_t>(tag)].Record = record;
}

// Reads both level cells of a row and returns (down, up), or nothing if either text is not a
// number. Both are needed because they are stored together. With "abc" in down and "12.5" in up,
// down goes back to its stored level, up keeps its text, and the caller writes neither.
std::optional<std::pair<double, double>> TControlForm::TypedLevelCells(StringGrid* grid, int row, int downCol,
                                                                       int upCol, int lastCol, double storedDown,
                                                                       double storedUp) {
    std::string down = grid->Cells(downCol, row), up = grid->Cells(upCol, row);
    // TypedLevel overwrites a text it cannot read with the stored level, so the typed ones are
    // copied first for the message.
    const std::string typedDown = down, typedUp = up;
    const std::optional<double> downLevel = TypedLevel(down, storedDown, grid->Cells(lastCol, row));
    const std::optional<double> upLevel = TypedLevel(up, storedUp, grid->Cells(lastCol, row));
    if (downLevel && upLevel) return std::pair{*downLevel, *upLevel};
    grid->SetCells(downCol, row, down);
    grid->SetCells(upCol, row, up);
    // The message waits until the grid has finished the edit. The lambda owns its text, as this
    // function has returned by then. If both cells fail, the down text is the one shown.
    grid->AfterEdit([text = NotANumberKeptText(downLevel ? typedUp : typedDown)] { ShowMessage(text); });
    return std::nullopt;
}

void TControlForm::OOListClickCell(int ACol, int ARow) {
    // A click on a title sorts and leaves the selected security, the remembered place and the edit
    // flag as they were.
    if (ARow == 0) {
        OOListClickSort(ACol);
        return;
    }
    OOListPlace = {ARow, ACol, OOList->LeftCol()};
    BrowseGridEditing = 0;
    BrowseCursor = ARow;
    // The blank row of an empty group has no number and gives 0, which the commands take as no
    // security.
    SelectedSecurity = StrToIntDef(OOList->Cells(kBrowseNumber, ARow), 0);
    // One click on the name or the price does the work of a double click. The arguments change
    // places here, since that handler takes the row first.
    if (ACol == kBrowseName || ACol == kBrowseLast) OOListDblClickCell(ARow, ACol);
}

void TControlForm::OOListClickSort(int ACol) {
    OOList->ToggleSortByColumn(ACol);
    // Puts back the column offset noted at the last click on a body cell; a negative value means
    // that none has been noted.
    if (OOListPlace.LeftCol >= 0) OOList->SetLeftCol(OOListPlace.LeftCol);
}

void TControlForm::OOListRightClickCell(int ACol, int ARow) {
    if (ARow < 1) return;
    (void)ACol;
    SelectedSecurity = StrToIntDef(OOList->Cells(kBrowseNumber, ARow), 0);
    // Record and list name are noted now, because the delete command runs after the menu closes.
    // Outside PORTFOLIOS both are emptied, so a record from an earlier right click cannot be
    // deleted by mistake.
    PopUpRecord = BrowseCategory == "PORTFOLIOS" ? GridRowRecordKey(BrowseRowRecords, OOList->RowTag(ARow))
                                                 : ListRecordKey{};
    PopUpListName = BrowseCategory == "PORTFOLIOS" ? BrowseListName : std::string();
    const std::string name = OOList->Cells(kBrowseName, ARow);
    OpenLeftPopUp(*this, name);
}

void TControlForm::AlertsListRightClickCell(int ACol, int ARow) {
    if (ARow < 1) return;
    (void)ACol;
    SelectedSecurity = StrToIntDef(AlertsList->Cells(kAlertNumber, ARow), 0);
    PopUpRecord = GridRowRecordKey(AlertsRowRecords, AlertsList->RowTag(ARow));
    // In this grid the list name is read from the row itself and not from BrowseListName, so the
    // delete command goes to the list named in that row.
    PopUpListName = AlertsList->Cells(kAlertList, ARow);
    const std::string name = AlertsList->Cells(kAlertName, ARow);
    OpenLeftPopUp(*this, name);
}

}  // namespace kvt
