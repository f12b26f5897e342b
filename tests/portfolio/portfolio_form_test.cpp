// The portfolio window over a small data folder: a list loaded by the worker into
// the grid, the grid's colours, edits written back, sorting clicks, the list box,
// filters, adding a security, the summary and pie, the column layout file, and a
// window closed while its load runs.
#include "portfolio/portfolio_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include "database/dates.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/transparent_button.h"
#include "tests/portfolio/portfolio_test_env.h"
#include "tests/support/column_drag.h"
#include "tests/support/keyboard.h"
#include "tests/support/wheel.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

using test::ListEntry;

class PortfolioFormTest : public test::PortfolioTestEnv {
protected:
    // Creates the window (which loads the first list) and lets the load end.
    std::unique_ptr<TPortfolioForm> Open() {
        auto form = std::make_unique<TPortfolioForm>();
        PortfolioWindowOpen = 1;
        form->FormCreate();
        Finish(*form);
        return form;
    }
    // Opened as the user sees it: width pixels wide and active.
    std::unique_ptr<TPortfolioForm> OpenShown(int width) {
        auto form = Open();
        form->resize(width, 600);
        EXPECT_TRUE(test::ActivateWindow(form.get()));
        QApplication::processEvents();
        return form;
    }
    static void Finish(TPortfolioForm& form) {
        ASSERT_TRUE(PortfolioTr::WaitIdle(10000));
        if (form.FinishTimer.isActive()) form.FinishTimerTimer();
    }
    static int RowOf(const TPortfolioForm& form, std::int32_t id) {
        for (int r = 1; r < form.PList->RowCount(); ++r)
            if (KeyId(form.PList->Cells(kPcKey, r)) == id) return r;
        return -1;
    }
    std::string ListBytes(const std::string& name) { return folder_.read("Wlist/Portfolio2010/" + name); }
    std::string LayoutPath(const std::string& name) { return folder_.file("Wlist/PortfolioIni/" + name + "w.ini"); }
    static std::vector<std::string> Names(const TPortfolioForm& form) {
        std::vector<std::string> names;
        for (int r = 1; r < form.PList->RowCount(); ++r) names.push_back(form.PList->Cells(kPcName, r));
        return names;
    }
    // No test waits on a dialog.
    DialogScript script;
};

TEST_F(PortfolioFormTest, LoadsTheFirstListWithPricesFiguresAndTotals) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kLeumi, 0), ListEntry(777, 1, 1, 1)});
    folder_.write("Wlist/Portfolio2010/bad", std::string(403, 'x'));  // not a list
    auto form = Open();
    std::vector<std::string> lists;
    for (int i = 0; i < form->ListComboBox->count(); ++i) lists.push_back(form->ListComboBox->itemText(i).toStdString());
    EXPECT_EQ(lists, std::vector<std::string>{"A"});
    EXPECT_EQ(form->PortfoliosComboBox->count(), 1);
    // The record without a security stays in the records and gets no row.
    EXPECT_EQ(form->ListRecords.size(), 3u);
    ASSERT_EQ(form->PList->RowCount(), 3);
    EXPECT_EQ(form->ListRowCount, 2);
    const int teva = RowOf(*form, 1);
    ASSERT_GT(teva, 0);
    EXPECT_EQ(form->PList->Cells(kPcProfitMoney, teva), "50.00");
    EXPECT_EQ(form->PList->Cells(kPcProfitPercent, teva), "10.00");
    EXPECT_EQ(form->PList->CellCheck(kPcNumber, teva), false);
    EXPECT_EQ(form->NumOfPapers_Label->text().toStdString(), "[2]");
    EXPECT_EQ(form->MsgLabel->text().toStdString(), "2 :מספר ניירות");
    EXPECT_EQ(form->P_totalCost_Label->text().toStdString(), "500");
    EXPECT_EQ(form->P_PLTotal_Label->text().toStdString(), "50");
    EXPECT_FALSE(form->RowsLoading);
    EXPECT_FALSE(LoadInProgress.IsSet());
    EXPECT_FALSE(PortfolioBusy.IsSet());
    EXPECT_TRUE(form->PList->isVisibleTo(form.get()));
    EXPECT_TRUE(form->ListComboBox->isEnabled());
    EXPECT_TRUE(script.messages().empty());
    // Pie of the summary page: one holding, the whole pie blue.
    form->PieCalcButClick();
    EXPECT_EQ(form->PLabels[1]->text().toStdString(), "טבע");
    EXPECT_EQ(form->PImage.pixel(100, 60), ToQColor(clBlue).rgb());
    EXPECT_EQ(form->PImage.pixel(0, 0), ToQColor(clBlack).rgb());  // the frame
}

TEST_F(PortfolioFormTest, LevelCellColours) {
    // Teva is at 550: one stop 2 % above the price, one 0.3 % below it.
    PortfolioRecord broken = ListEntry(test::kTeva, 1, 10, 500);
    broken.Bot_Limit = 550 / 0.98;
    PortfolioRecord near = ListEntry(test::kTeva, 1, 10, 500);
    near.Bot_Limit = 550 / 1.003;
    PortfolioRecord target = ListEntry(test::kTeva, 1, 10, 500);
    target.Top_Limit = 540;
    WriteList("A", {broken, near, target});
    auto form = Open();
    CellColors colors;
    form->PListGetCellColor(kPcLowerLevel, RowOf(*form, 1), colors);
    EXPECT_EQ(colors.Background, clRed);
    EXPECT_EQ(colors.Text, clWhite);
    QFont font;
    form->PListGetCellFont(kPcLowerLevel, RowOf(*form, 1), font);
    EXPECT_TRUE(font.bold());
    colors = {};
    form->PListGetCellColor(kPcLowerLevel, RowOf(*form, 2), colors);
    EXPECT_EQ(colors.Background, TColor{0xDEE6FE});
    EXPECT_EQ(colors.Text, clBlack);
    colors = {};
    form->PListGetCellColor(kPcUpperLevel, RowOf(*form, 3), colors);
    EXPECT_EQ(colors.Background, clLime);
    colors = {};
    form->PListGetCellColor(kPcChange, RowOf(*form, 3), colors);  // +10 % today
    EXPECT_EQ(colors.Background, clLime);
    colors = {};
    form->PListGetCellColor(kPcSeparator2, 1, colors);
    EXPECT_EQ(colors.Background, clBtnFace);
}

TEST_F(PortfolioFormTest, EditsAreSavedAndClosingFillsAnEmptyExitDate) {
    PortfolioRecord typed = ListEntry(test::kTeva, 1, 100, 500);
    typed.Exit_Date.set("01/12/2026");
    typed.AlertStatus = 2;
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), typed});
    auto form = Open();
    const int first = RowOf(*form, 1), second = RowOf(*form, 2);
    const std::string today = FormatDateTime(kShortDateFormat, Now());
    for (int row : {first, second}) {
        form->PList->SetCells(kPcStatus, row, "נקנה ונמכר");
        form->PListCellsChanged(kPcStatus, row);
    }
    EXPECT_EQ(form->PList->Cells(kPcExitDate, first), today);
    EXPECT_EQ(form->PList->Cells(kPcExitDate, second), "01/12/2026");
    PortfolioRecord saved{};
    ASSERT_TRUE(FindWatchListRecord("A", 2, saved));
    EXPECT_EQ(+saved.TheStatus, kStatusClosed);
    EXPECT_EQ(+saved.AlertStatus, 2);  // kept from the stored record
    // A typed percent below the price becomes the level.
    form->PList->SetCells(kPcLowerLevel, first, "-5");
    form->PListCellsChanged(kPcLowerLevel, first);
    ASSERT_TRUE(FindWatchListRecord("A", 1, saved));
    EXPECT_DOUBLE_EQ(saved.Bot_Limit, 522.5);
    EXPECT_EQ(form->PList->Cells(kPcLowerLevel, first), "522.5");
    // Nothing is written while a load fills the grid.
    const std::string before = ListBytes("A");
    form->RowsLoading = true;
    form->PList->SetCells(kPcAmount, first, "7");
    form->SaveRow(first);
    EXPECT_EQ(ListBytes("A"), before);
}

// A figure typed into a row's cell is read with its thousands commas; a text that
// names no number keeps the stored value, which the cell shows again, and says so once.
TEST_F(PortfolioFormTest, TypedFiguresTakeThousandsCommasAndJunkKeepsTheStoredValue) {
    struct Case {
        const char* name;
        int col;
        const char* typed;
        std::int32_t amount;  // saved
        double buy;
        const char* shown;    // the cell afterwards
        bool told;
    };
    const Case cases[] = {
        {"amount with a comma", kPcAmount, "1,500", 1500, 500, "1500", false},
        {"buy price with a comma", kPcBuyPrice, "36,940", 100, 36940, "36940", false},
        {"buy price with a comma and decimals", kPcBuyPrice, "36,940.00", 100, 36940, "36940.00", false},
        {"plain amount", kPcAmount, "1500", 1500, 500, "1500", false},
        {"junk amount", kPcAmount, "abc", 100, 500, "100", true},
        {"junk buy price", kPcBuyPrice, "12a3", 100, 500, "500.00", true},
        {"stray commas", kPcAmount, "1,5,,", 100, 500, "100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortfolioRecord teva = ListEntry(test::kTeva, kStatusLong, 100, 500);
        teva.IdCode = 1;
        ASSERT_TRUE(WriteWatchList("A", {teva}));
        auto form = Open();
        const int row = RowOf(*form, 1);
        ASSERT_GT(row, 0);
        const std::size_t said = script.messages().size();
        // The edit, as the grid's editor stores it.
        auto* model = form->PList->model();
        ASSERT_TRUE(model->setData(model->index(row - form->PList->FixedRows(), c.col - form->PList->FixedCols()),
                                   QString::fromUtf8(c.typed), Qt::EditRole));
        QApplication::processEvents();
        PortfolioRecord saved{};
        ASSERT_TRUE(FindWatchListRecord("A", 1, saved));
        EXPECT_EQ(+saved.Amount, c.amount);
        EXPECT_DOUBLE_EQ(saved.Enter_Price, c.buy);
        EXPECT_EQ(+form->ListRecords[0].Amount, c.amount);
        EXPECT_EQ(form->PList->Cells(c.col, row), c.shown);
        EXPECT_EQ(form->PList->Cells(kPcBuyValue, row), FormatNumber("%.2f", c.amount * c.buy / 100));
        const std::vector<std::string> messages = script.messages();
        ASSERT_EQ(messages.size(), said + (c.told ? 1 : 0));
        if (c.told) {
            EXPECT_EQ(messages.back(), NotANumberKeptText(c.typed));
        }
    }
}

// Old converted lists and damaged ones may hold an id twice, or records without an
// id (0): a saved row rewrites its own record only, whatever the grid's order, one row
// at a time or all at once.
TEST_F(PortfolioFormTest, ARowOfARepeatedIdRewritesOnlyItsOwnRecord) {
    for (const std::int32_t id : {7, 0}) {
        SCOPED_TRACE(testing::Message() << "both records with id " << id);
        PortfolioRecord teva = ListEntry(test::kTeva, 1, 100, 500);
        PortfolioRecord leumi = ListEntry(test::kLeumi, 1, 5, 20);
        PortfolioRecord other = ListEntry(test::kTeva, 0, 1, 1);
        teva.IdCode = leumi.IdCode = id;
        other.IdCode = 8;
        ASSERT_TRUE(WriteWatchList("A", {teva, leumi, other}));
        auto form = Open();
        ASSERT_EQ(form->PList->RowCount(), 4);
        // The grid's order is not the file's.
        form->PList->SortByColumn(kPcName, SortDirection::Descending);
        const auto rowOf = [&](std::int32_t number) {
            for (int r = 1; r < form->PList->RowCount(); ++r)
                if (KeyId(form->PList->Cells(kPcKey, r)) == id &&
                    form->PList->Cells(kPcNumber, r) == std::to_string(number))
                    return r;
            return -1;
        };
        ASSERT_NE(rowOf(test::kLeumi), rowOf(test::kTeva));

        // One row: the edit of the second record's row.
        form->PList->SetCells(kPcAmount, rowOf(test::kLeumi), "9");
        form->PListCellsChanged(kPcAmount, rowOf(test::kLeumi));
        std::vector<PortfolioRecord> saved = ReadWatchList("A");
        ASSERT_EQ(saved.size(), 3u);
        EXPECT_EQ(+saved[0].TheNrNum, test::kTeva);
        EXPECT_EQ(+saved[0].Amount, 100);
        EXPECT_EQ(+saved[1].TheNrNum, test::kLeumi);
        EXPECT_EQ(+saved[1].Amount, 9);
        EXPECT_EQ(+saved[2].TheNrNum, test::kTeva);
        EXPECT_EQ(+form->ListRecords[0].Amount, 100);
        EXPECT_EQ(+form->ListRecords[1].Amount, 9);
        // ...and of the first record's row.
        form->PList->SetCells(kPcAmount, rowOf(test::kTeva), "300");
        form->PListCellsChanged(kPcAmount, rowOf(test::kTeva));
        saved = ReadWatchList("A");
        EXPECT_EQ(+saved[0].TheNrNum, test::kTeva);
        EXPECT_EQ(+saved[0].Amount, 300);
        EXPECT_EQ(+saved[1].TheNrNum, test::kLeumi);
        EXPECT_EQ(+saved[1].Amount, 9);

        // Every row at once: the profit reset writes each row back in one rewrite.
        script.answerButton(MsgButton::Yes);
        form->ProfitZeroButClick();
        Finish(*form);
        saved = ReadWatchList("A");
        ASSERT_EQ(saved.size(), 3u);
        EXPECT_EQ(+saved[0].TheNrNum, test::kTeva);
        EXPECT_EQ(+saved[0].Amount, 300);
        EXPECT_DOUBLE_EQ(saved[0].Enter_Price, 550);
        EXPECT_EQ(+saved[1].TheNrNum, test::kLeumi);
        EXPECT_EQ(+saved[1].Amount, 9);
        EXPECT_NE(+saved[1].Enter_Price, 550);
        EXPECT_EQ(+saved[2].IdCode, 8);
    }
}

TEST_F(PortfolioFormTest, HeaderClicksToggleTheSortOrder) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1)});
    auto form = Open();
    form->PListCanSort(11);
    EXPECT_EQ(form->SortOrder, 12);
    form->PListCanSort(11);
    EXPECT_EQ(form->SortOrder, 21);
    form->PListCanSort(10);
    EXPECT_EQ(form->SortOrder, 12);
    EXPECT_EQ(form->SortColumn, 10);
    EXPECT_TRUE(form->SortTimer.isActive());
    form->SortTimerTimer();
    EXPECT_FALSE(form->SortTimer.isActive());
}

TEST_F(PortfolioFormTest, FiltersAndAnEmptyResult) {
    PortfolioRecord remark = ListEntry(test::kLeumi, 1, 1, 1);
    remark.Remark.set("פריצה, יעד ת\"א");
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1), remark, ListEntry(test::kApple, 0)});
    auto form = Open();
    form->SearchEdit->setText(QString::fromUtf8("פריצה"));
    form->FilterButClick();
    Finish(*form);
    EXPECT_EQ(Names(*form), std::vector<std::string>{"לאומי"});
    // Everything filtered out: the title row and one empty row.
    form->SearchEdit->setText(QStringLiteral("nothing"));
    form->LoadList();
    Finish(*form);
    ASSERT_EQ(form->PList->RowCount(), 2);
    EXPECT_EQ(form->PList->Cells(kPcKey, 1), "");
    EXPECT_EQ(form->ListRowCount, 0);
    EXPECT_TRUE(form->PList->isVisibleTo(form.get()));
}

TEST_F(PortfolioFormTest, AddingASecurity) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1)});
    auto form = Open();
    // Neither box chosen: the list refuses an entry without a number.
    form->AddNrButClick();
    Finish(*form);
    EXPECT_EQ(CountWatchListRecords("A"), 1);
    form->HebNameCombo->setEditText(QString::fromUtf8("לאומי"));
    form->HebNameComboClick();
    form->AddNrButClick();
    Finish(*form);
    EXPECT_EQ(CountWatchListRecords("A"), 2);
    EXPECT_EQ(form->PList->RowCount(), 3);
    PortfolioRecord added{};
    ASSERT_TRUE(FindWatchListRecord("A", 2, added));
    EXPECT_EQ(+added.TheNrNum, test::kLeumi);
    EXPECT_EQ(+added.TheStatus, kStatusLong);
    EXPECT_EQ(added.Enter_Date.str(), FormatDateTime(kShortDateFormat, Now()));
    // With no list chosen an add does nothing.
    form->ListComboBox->setCurrentIndex(-1);
    form->AddNrButClick();
    EXPECT_EQ(CountWatchListRecords("A"), 2);
}

// A list of more rows than the first sizing measures, the longest name last in
// the file and first by name: a security typed into the name box and added with
// Return leaves the names column as wide as the user saw it and the rows in their
// order, the new one at its place.
TEST_F(PortfolioFormTest, AddingASecurityKeepsTheNamesColumnAndTheOrder) {
    const std::string kLongName = "אגרת חוב להמרה בנק הפועלים ב";  // the 30 bytes a name holds
    std::vector<fixtures::IndexEntry> securities = test::PortfolioSecurities();
    std::vector<PortfolioRecord> records;
    for (int i = 0; i < StringGrid::kSizingRows + 8; ++i) {
        const std::int32_t number = 777000 + i;
        securities.push_back({number, "נייר " + std::to_string(100 + i), 2, 1, "S" + std::to_string(i), "", "1", 0, 0});
    }
    securities.push_back({777900, kLongName, 2, 1, "POLI", "", "1", 0, 0});
    InstallMasterTables(fixtures::MakeMasterTables(securities, {}, {}, {}));
    for (std::size_t i = test::PortfolioSecurities().size(); i < securities.size(); ++i)
        records.push_back(ListEntry(securities[i].Number, 1, 1, 1));
    WriteList("A", records);
    auto form = Open();
    form->resize(1100, 800);
    ASSERT_TRUE(test::ActivateWindow(form.get()));
    const int width = form->PList->ColWidths(kPcName);
    const std::vector<std::string> before = Names(*form);
    ASSERT_EQ(before.front(), kLongName);
    ASSERT_GE(width, form->PList->fontMetrics().horizontalAdvance(QString::fromStdString(before.front())));

    form->HebNameCombo->setFocus();
    test::TypeText(QString::fromUtf8("לאומי"));
    test::PressKey(Qt::Key_Return);
    Finish(*form);
    QApplication::processEvents();
    EXPECT_EQ(CountWatchListRecords("A"), static_cast<int>(records.size()) + 1);
    EXPECT_EQ(form->PList->ColWidths(kPcName), width);
    std::vector<std::string> after = Names(*form);
    ASSERT_EQ(after.size(), before.size() + 1);
    const auto added = std::find(after.begin(), after.end(), "לאומי");
    ASSERT_NE(added, after.end());
    // "לאומי" comes after the long name and before "נייר ...".
    EXPECT_GT(added - after.begin(), 0);
    EXPECT_LT(added - after.begin(), 2);
    after.erase(added);
    EXPECT_EQ(after, before);
    // And so once more: the width and the order hold over the next add.
    form->HebNameCombo->setFocus();
    form->HebNameCombo->lineEdit()->clear();
    test::TypeText(QString::fromUtf8("טבע"));
    test::PressKey(Qt::Key_Return);
    Finish(*form);
    QApplication::processEvents();
    EXPECT_EQ(form->PList->ColWidths(kPcName), width);
    EXPECT_EQ(Names(*form).front(), kLongName);
}

// A security added with Return in either add box, with the program in Hebrew or in
// English, leaves every column as wide as the user saw it: the key column showing a
// name wider than the layout file keeps for it, the separators and the status
// column too, and so does the next add.
TEST_F(PortfolioFormTest, AddingByReturnKeepsEveryColumnsWidth) {
    const std::string kLongName = "Lyxor Euro Stoxx 50 Daily Lev";
    std::vector<fixtures::IndexEntry> securities = test::PortfolioSecurities();
    securities.push_back({777900, kLongName, 2, 1, "LYXE", "", "1", 0, 0});
    InstallMasterTables(fixtures::MakeMasterTables(securities, {}, {}, {}));
    const char formerLanguage = Settings.Language;
    const struct {
        const char* what;
        char language;
        bool symbolBox;
        const char* typed[2];
    } cases[] = {
        {"name box, Hebrew", 'H', false, {"לאומי", "טבע"}},
        {"symbol box, Hebrew", 'H', true, {"AAPL", "TEVA"}},
        {"name box, English", 'E', false, {"לאומי", "טבע"}},
        {"symbol box, English", 'E', true, {"AAPL", "TEVA"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings.Language = c.language;
        // A list seen for the first time: no layout of its own yet.
        RemoveFile(*ListFilePath("A"));
        RemoveFile(LayoutPath("A"));
        WriteList("A", {ListEntry(777900, 1, 1, 1), ListEntry(test::kTeva, 1, 1, 1)});
        auto form = Open();
        form->resize(1100, 800);
        ASSERT_TRUE(test::ActivateWindow(form.get()));
        QApplication::processEvents();
        std::vector<int> before;
        for (int col = 0; col < form->PList->ColCount(); ++col) before.push_back(form->PList->ColWidths(col));
        // The key column shows the long name whole, wider than a layout keeps a column.
        ASSERT_GT(before[kPcKey], 100);
        QComboBox* box = c.symbolBox ? form->SymbolCombo : form->HebNameCombo;
        for (int add = 0; add < 2; ++add) {
            SCOPED_TRACE(c.typed[add]);
            box->setFocus();
            box->lineEdit()->clear();
            test::TypeText(QString::fromUtf8(c.typed[add]));
            test::PressKey(Qt::Key_Return);
            Finish(*form);
            QApplication::processEvents();
            EXPECT_EQ(form->PList->RowCount(), 4 + add);
            std::vector<int> after;
            for (int col = 0; col < form->PList->ColCount(); ++col) after.push_back(form->PList->ColWidths(col));
            EXPECT_EQ(after, before);
        }
    }
    Settings.Language = formerLanguage;
}

// Tab and Shift+Tab leave the list's grid; Down moves to the next row in it.
TEST_F(PortfolioFormTest, TabLeavesTheListGrid) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1), ListEntry(test::kLeumi, 1, 1, 1)});
    auto form = Open();
    ASSERT_TRUE(test::ActivateWindow(form.get()));
    form->PList->setFocus();
    form->PList->SetRow(1);
    test::PressKey(Qt::Key_Down);
    EXPECT_EQ(form->PList->Row(), 2);
    test::PressKey(Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    EXPECT_NE(next, form->PList);
    EXPECT_EQ(form->PList->Row(), 2);
    test::PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->PList);
    test::PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), form->PList);
    EXPECT_EQ(form->PList->Row(), 2);
}

// Digits typed on a cell the row does not let the trader edit change nothing: no
// other row's cell that starts with the first digit becomes current and takes the
// rest. An editable cell takes them as before.
TEST_F(PortfolioFormTest, DigitsOnACellThatTakesNoInputChangeNothing) {
    // LONG: bought at 1200, 100 shares; SHORT: sold at 1480; watch only.
    WriteList("A", {ListEntry(test::kLeumi, kStatusLong, 100, 1200), ListEntry(test::kTeva, kStatusShort, 10, 0, 1480),
                    ListEntry(test::kApple, kStatusWatch)});
    auto form = OpenShown(1200);
    const int longRow = RowOf(*form, 1), shortRow = RowOf(*form, 2), watchRow = RowOf(*form, 3);
    ASSERT_GT(longRow, 0);
    ASSERT_GT(shortRow, 0);
    ASSERT_GT(watchRow, 0);
    const auto cells = [&] {
        std::vector<std::vector<std::string>> all;
        for (int r = 1; r < form->PList->RowCount(); ++r) all.push_back(form->PList->RowTexts(r));
        return all;
    };
    const struct {
        const char* what;
        int col, row;
    } refused[] = {{"the LONG row's sell price", kPcSellPrice, longRow},
                   {"the watch row's quantity", kPcAmount, watchRow},
                   {"the SHORT row's buy price", kPcBuyPrice, shortRow}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(form->PListCanEditCell(c.col, c.row));
        const auto before = cells();
        const std::string bytes = ListBytes("A");
        form->PList->setFocus();
        form->PList->SetCurrentCell(c.col, c.row);
        test::TypeText("1500");
        EXPECT_EQ(QApplication::focusWidget(), form->PList) << "an editor opened";
        test::PressKey(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(form->PList->Col(), c.col);
        EXPECT_EQ(form->PList->Row(), c.row);
        EXPECT_EQ(cells(), before);
        EXPECT_TRUE(ListBytes("A") == bytes) << "the list file was written";
    }
    // The LONG row's quantity takes the same keys.
    form->PList->setFocus();
    form->PList->SetCurrentCell(kPcAmount, longRow);
    test::TypeText("1500");
    test::PressKey(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form->PList->Cells(kPcAmount, longRow), "1500");
    PortfolioRecord saved{};
    ASSERT_TRUE(FindWatchListRecord("A", 1, saved));
    EXPECT_EQ(+saved.Amount, 1500);
}

// A remark keeps its first letter: a bare "c" is typed, not a copy of the row, and
// the clipboard keeps what it held. Ctrl+C copies the selected row.
TEST_F(PortfolioFormTest, ARemarkKeepsItsFirstLetterAndCtrlCCopies) {
    WriteList("A", {ListEntry(test::kLeumi, kStatusLong, 100, 1200)});
    auto form = OpenShown(1200);
    const int row = RowOf(*form, 1);
    ASSERT_GT(row, 0);
    for (const char* remark : {"cover", "Cut loss"}) {
        SCOPED_TRACE(remark);
        QGuiApplication::clipboard()->setText("held");
        ASSERT_TRUE(form->PListCanEditCell(kPcBuyRemark, row));
        form->PList->setFocus();
        form->PList->SetCurrentCell(kPcBuyRemark, row);
        test::TypeText(remark);
        test::PressKey(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(form->PList->Cells(kPcBuyRemark, row), remark);
        PortfolioRecord saved{};
        ASSERT_TRUE(FindWatchListRecord("A", 1, saved));
        EXPECT_EQ(saved.Remark.str(), remark);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "held");
    }
    form->PList->setFocus();
    form->PList->SetRow(row);
    test::PressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), form->PList->SelectionText());
    EXPECT_NE(QGuiApplication::clipboard()->text().indexOf("Cut loss"), -1);
}

// A notch of the wheel over the closed list box loads no other list: the list shown
// stays, with its rows. A click in the box's list loads the list clicked.
TEST_F(PortfolioFormTest, TheWheelOverTheListBoxLoadsNothing) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1)});
    WriteList("B", {ListEntry(test::kLeumi, 1, 1, 1), ListEntry(test::kApple, 1, 1, 1)});
    WriteList("C", {ListEntry(test::kTeva, 1, 1, 1)});
    auto form = OpenShown(1200);
    PendingPortfolioName = "B";
    form->ShowSelectedPortfolio();
    Finish(*form);
    ASSERT_EQ(form->ListName, "B");
    QComboBox* box = form->ListComboBox;
    for (const int notches : {-1, 1}) {
        SCOPED_TRACE(notches);
        test::TurnWheel(box, notches);
        Finish(*form);
        EXPECT_EQ(form->ListName, "B");
        EXPECT_EQ(box->currentText().toStdString(), "B");
        EXPECT_EQ(form->ListRowCount, 2);
        EXPECT_EQ(Names(*form).size(), 2u);
        EXPECT_TRUE(script.calls.empty());
    }
    ASSERT_TRUE(test::ClickListEntry(box, box->findText("C")));
    Finish(*form);
    EXPECT_EQ(form->ListName, "C");
    EXPECT_EQ(form->ListRowCount, 1);
}

TEST_F(PortfolioFormTest, PendingListIsShownAndCleared) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1)});
    WriteList("B", {ListEntry(test::kLeumi, 1, 1, 1), ListEntry(test::kApple, 1, 1, 1)});
    auto form = Open();
    EXPECT_EQ(form->ListName, "A");
    PendingPortfolioName = "B";
    form->ShowSelectedPortfolio();
    Finish(*form);
    EXPECT_EQ(form->ListName, "B");
    EXPECT_EQ(form->ListComboBox->currentText().toStdString(), "B");
    EXPECT_TRUE(PendingPortfolioName.empty());
    EXPECT_EQ(form->ListRowCount, 2);
    // Again without a pending name: the shown list stays.
    form->ShowSelectedPortfolio();
    Finish(*form);
    EXPECT_EQ(form->ListName, "B");
}

TEST_F(PortfolioFormTest, RefreshNeverWritesAZeroPrice) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kIndex, 0)});
    auto form = Open();
    const int teva = RowOf(*form, 1), index = RowOf(*form, 2);
    form->PList->SetCells(kPcPrice, index, "77.00");
    form->PList->SetCells(kPcChange, teva, "x");
    form->RefreshPrices(1);
    EXPECT_EQ(form->PList->Cells(kPcPrice, index), "77.00");  // its quote is 0
    EXPECT_EQ(form->PList->Cells(kPcChange, teva), "x");      // the same price: the row stays
    WriteQuotes(2, {{test::kTeva, 600, 500}, {test::kLeumi, 2000, 2000}});
    form->RefreshPrices(1);
    EXPECT_EQ(form->PList->Cells(kPcPrice, teva), "600.00");
    EXPECT_EQ(form->PList->Cells(kPcChange, teva), "20.00");
    EXPECT_EQ(form->PList->Cells(kPcProfitMoney, teva), "100.00");
    EXPECT_FALSE(form->UpdateTimeLabel->text().isEmpty());
}

TEST_F(PortfolioFormTest, LayoutWidthsAndSort) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1), ListEntry(test::kLeumi, 1, 1, 1), ListEntry(test::kApple, 1, 1, 1)});
    ASSERT_TRUE(MakeFolders(folder_.file("Wlist/PortfolioIni/")));
    ASSERT_TRUE(WriteTextLines(LayoutPath("A"), {"aשם ניירa=250", "aכמותa=250", "aa=40", "junk", "PL=3", "SORT=25=21"}));
    auto form = Open();
    EXPECT_EQ(form->PList->ColWidths(kPcName), 250);
    EXPECT_EQ(form->PList->ColWidths(kPcAmount), 100);
    EXPECT_EQ(form->PList->ColWidths(kPcSeparator1), 9);
    EXPECT_EQ(form->LoadColumn, 3);
    EXPECT_EQ(form->SortColumn, 25);
    EXPECT_EQ(Names(*form), (std::vector<std::string>{"לאומי", "טבע", "Apple(AAPL)"}));
    // The end of the load saved the layout again.
    const auto lines = ReadTextLines(LayoutPath("A"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 30u);
    EXPECT_EQ((*lines)[25], "aשם ניירa=250");
    EXPECT_EQ((*lines)[29], "SORT=25=21");
}

// The name column, which gives way to its neighbours in a narrow window, holds the
// width the user drags it to, past the room they leave it too, and shows at it
// again when the window is opened anew, with the status, read first, whole in view.
TEST_F(PortfolioFormTest, ADraggedNameColumnHoldsItsWidthAfterAReopen) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1), ListEntry(test::kLeumi, 1, 1, 1)});
    int dragged = 0;
    for (const char* when : {"dragged", "opened anew"}) {
        SCOPED_TRACE(when);
        auto form = OpenShown(700);
        StringGrid* grid = form->PList;
        int neighbours = 0;
        for (int col : {kPcChange, kPcPrice, kPcNumber, kPcStatus}) neighbours += grid->ColWidths(col);
        const int room = grid->viewport()->width() - neighbours;
        ASSERT_GT(room, 60) << "no room for the name";
        if (dragged == 0) {
            dragged = room + 80;
            test::DragColumnEdge(*grid, kPcName, dragged);
        }
        EXPECT_EQ(grid->ColWidths(kPcName), dragged);
        EXPECT_EQ(grid->horizontalHeader()->sectionSize(kPcName - grid->FixedCols()), dragged);
        const QHeaderView* titles = grid->horizontalHeader();
        const int status = titles->sectionViewportPosition(kPcStatus - grid->FixedCols());
        EXPECT_GE(status, 0);
        EXPECT_LE(status + titles->sectionSize(kPcStatus - grid->FixedCols()), grid->viewport()->width());
        form->FormClose();
    }
}

// The view's place the list's layout file keeps ("PL="): at or among the columns read
// first (the change to the status) the grid opens at its end, where it is read
// from, the status whole beside a name held wider than the window leaves it; past
// them, where the user scrolled, it opens there.
TEST_F(PortfolioFormTest, TheGridOpensAtItsStartUnlessScrolledPastTheColumnsReadFirst) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1), ListEntry(test::kLeumi, 1, 1, 1)});
    ASSERT_TRUE(MakeFolders(folder_.file("Wlist/PortfolioIni/")));
    const struct Case {
        int saved;
        int opening;
    } cases[] = {{kPcStatus, kPcStatus}, {kPcName, kPcStatus}, {kPcChange, kPcStatus}, {kPcAmount, kPcAmount}};
    for (const Case& c : cases) {
        SCOPED_TRACE("PL=" + std::to_string(c.saved));
        ASSERT_TRUE(WriteTextLines(LayoutPath("A"), {"aשם ניירa=600", "PL=" + std::to_string(c.saved), "HOLD=25"}));
        auto form = OpenShown(700);
        StringGrid* grid = form->PList;
        EXPECT_EQ(form->OpeningLeftCol(), c.opening);
        if (c.opening == kPcStatus) {
            const QHeaderView* titles = grid->horizontalHeader();
            const int status = titles->sectionViewportPosition(kPcStatus - grid->FixedCols());
            EXPECT_GE(status, 0);
            EXPECT_LE(status + titles->sectionSize(kPcStatus - grid->FixedCols()), grid->viewport()->width());
        } else {
            EXPECT_EQ(grid->LeftCol(), c.opening);
        }
        form->FormClose();
    }
}

// The edge between the name and the current price, dragged to the left as a column
// read from the right is widened, widens the name, the column it ends, and leaves
// the price as it was: the layout file keeps what the grid shows (the name held at
// its width), and the window opened anew shows it so again.
TEST_F(PortfolioFormTest, TheEdgeBetweenNameAndPriceWidensTheName) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1), ListEntry(test::kLeumi, 1, 1, 1)});
    int name = 0, price = 0;
    for (const char* when : {"dragged", "opened anew"}) {
        SCOPED_TRACE(when);
        auto form = OpenShown(650);
        StringGrid* grid = form->PList;
        const QHeaderView* titles = grid->horizontalHeader();
        ASSERT_FALSE(grid->isColumnHidden(kPcName - grid->FixedCols())) << "the name stepped aside";
        if (name == 0) {
            price = grid->ColWidths(kPcPrice);
            ASSERT_EQ(titles->sectionSize(kPcPrice - grid->FixedCols()), price);
            name = titles->sectionSize(kPcName - grid->FixedCols()) + 30;
            test::DragTitlesBy(*grid, test::ColumnEdge(*grid, kPcName), -30);
        }
        EXPECT_EQ(titles->sectionSize(kPcName - grid->FixedCols()), name);
        EXPECT_EQ(grid->ColWidths(kPcName), name);
        EXPECT_EQ(titles->sectionSize(kPcPrice - grid->FixedCols()), price);
        EXPECT_EQ(grid->ColWidths(kPcPrice), price);
        const auto lines = ReadTextLines(LayoutPath("A"));
        ASSERT_TRUE(lines);
        ASSERT_GE(lines->size(), 31u);
        EXPECT_EQ((*lines)[kPcName], "aשם ניירa=" + std::to_string(name));
        EXPECT_EQ((*lines)[kPcPrice], "aמחיר נוכחיa=" + std::to_string(price));
        EXPECT_EQ((*lines)[30], "HOLD=25");
        form->FormClose();
    }
}

TEST_F(PortfolioFormTest, HiddenColumnsAndTheReaderSavesNothing) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1)});
    auto form = Open();
    form->PU_Col_PlaceClick(kPcEnterRate);
    form->PU_Col_PlaceClick(kPcShare);
    EXPECT_FALSE(form->ColumnItems[kPcEnterRate]->isChecked());
    EXPECT_EQ(form->PList->ColWidths(kPcEnterRate), 0);
    form->LoadList();
    Finish(*form);
    EXPECT_EQ(form->PList->ColWidths(kPcSeparator1), 0);  // between two hidden columns
    EXPECT_EQ(form->PList->ColWidths(kPcShare), 0);
    // Showing again gives 100 pixels.
    form->PU_Col_PlaceClick(kPcShare);
    EXPECT_EQ(form->PList->ColWidths(kPcShare), 100);
    // While the reader sets the marks an item's handler changes and saves nothing.
    const std::string saved = folder_.read("Wlist/PortfolioIni/Aw.ini");
    form->LayoutLoading = true;
    form->PU_Col_PlaceClick(kPcName);
    EXPECT_GT(form->PList->ColWidths(kPcName), 0);
    form->LayoutLoading = false;
    form->LoadGridLayout();
    EXPECT_EQ(folder_.read("Wlist/PortfolioIni/Aw.ini"), saved);
    // No list chosen: nothing saved or read.
    form->ListComboBox->setCurrentIndex(-1);
    RemoveFile(LayoutPath("A"));
    form->SaveGridLayout();
    EXPECT_FALSE(FileExists(LayoutPath("A")));
}

TEST_F(PortfolioFormTest, ImportingAnotherListsLayout) {
    WriteList("A", {ListEntry(test::kTeva, 1, 1, 1)});
    WriteList("B", {ListEntry(test::kTeva, 1, 1, 1)});
    ASSERT_TRUE(MakeFolders(folder_.file("Wlist/PortfolioIni/")));
    ASSERT_TRUE(WriteTextLines(LayoutPath("B"), {"aכמותa=0", "aמחיר נוכחיa=77", "PL=0", "SORT=25=12"}));
    auto form = Open();
    script.answerText(LayoutPath("B"));
    form->PU_Col_exportClick();
    EXPECT_EQ(form->PList->ColWidths(kPcAmount), 0);
    EXPECT_EQ(form->PList->ColWidths(kPcPrice), 77);
    EXPECT_FALSE(form->ColumnItems[kPcAmount]->isChecked());
    ASSERT_FALSE(script.messages().empty());
    EXPECT_EQ(script.messages()[0], "יש לבחור תבנית של תיק ממנו תרצה לייבא את מבנה הטורים");
}

TEST_F(PortfolioFormTest, ClosingWhileALoadRunsLosesNothing) {
    std::vector<PortfolioRecord> records;
    for (int i = 0; i < 500; ++i) records.push_back(ListEntry(i % 2 ? test::kTeva : test::kLeumi, 1, i + 1, 100));
    WriteList("Big", records);
    const std::string before = ListBytes("Big");
    auto form = std::make_unique<TPortfolioForm>();
    PortfolioWindowOpen = 1;
    form->FormCreate();
    EXPECT_TRUE(PortfolioBusy.IsSet());
    form->close();
    form.reset();
    EXPECT_EQ(PortfolioWindowOpen, 0);
    ASSERT_TRUE(PortfolioTr::WaitIdle(10000));
    EXPECT_FALSE(PortfolioBusy.IsSet());
    EXPECT_FALSE(LoadInProgress.IsSet());
    EXPECT_EQ(ListBytes("Big"), before);
    // A new window loads the list whole.
    auto again = Open();
    EXPECT_EQ(again->ListRowCount, 500);
}

TEST_F(PortfolioFormTest, SummaryTabWithTaxesAndSettings) {
    PortfolioRecord closed = ListEntry(test::kTeva, 3, 100, 500, 600);
    WriteList("A", {closed});
    auto form = Open();
    form->TaxEdits[kRezefMinCom]->setText("30");
    form->SaveDefsButClick();
    EXPECT_DOUBLE_EQ(form->Taxes[kRezefMinCom], 30);
    EXPECT_TRUE(FileExists(DataFolder + kTaxSettingsFile));
    form->TaxComButClick();
    EXPECT_EQ(form->SumLabels[13]->text().toStdString(), "60");  // two legs at the minimum
    EXPECT_EQ(form->SumLabels[14]->text().toStdString(), "20");  // 20 % of 100
}

}  // namespace
}  // namespace kvt
