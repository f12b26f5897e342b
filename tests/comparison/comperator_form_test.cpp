// The comparison window over a small data folder: the relative chart of five slots,
// the range tolerance, marks, printing, the returns table and its export, the fund
// comparison with its filters and damaged files, and the pickers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "chart/chart_image_view.h"
#include "comparison/comperator_form.h"
#include "comparison/intraday_pairs.h"
#include "comparison/security_picker.h"
#include "database/color_themes.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "engine/tool_store.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/click_label.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/string_grid.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/master_files.h"
#include "workspace/annotation_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

using fixtures::IndexEntry;

constexpr std::int32_t kFirst = 1001;  // 1001..1005: shares with a year and a half of history
constexpr std::int32_t kLate = 1006;   // a share whose history starts late
constexpr std::int32_t kFundA = 6001, kFundB = 6002, kFundC = 6003;

class ComperatorFormTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<IndexEntry> index;
        for (int i = 0; i < 6; ++i)
            index.push_back({kFirst + i, "מניה " + std::to_string(i + 1), 2, 0, "S" + std::to_string(i + 1), "", "7"});
        index.push_back({kFundA, "קרן אלפא", 6, 1, "FA"});
        index.push_back({kFundB, "קרן בטא", 6, 1, "FB"});
        index.push_back({kFundC, "קרן גמא", 6, 2, "FC"});
        ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), index));
        const std::vector<fixtures::TypeEntry> types = {{2, 7, "בנקים"},
                                                        {6, 1, "מניות בארץ", 1, "מנייתיות", 1, "כללי"},
                                                        {6, 2, "אג\"ח", 2, "אג\"ח", 2, "ממשלתי"}};
        ASSERT_TRUE(fixtures::WriteTypeFile(folder.path(), types));
        LoadMasterTables();
        const std::int32_t firstDay = static_cast<std::int32_t>(EncodeDate(2023, 1, 1));
        for (int i = 0; i < 5; ++i) {
            auto bars = fixtures::MakeDailyBars(firstDay, 400, 100.0 + 10 * i);
            // Each share its own slope, so that the five lines part.
            for (std::size_t b = 0; b < bars.size(); ++b) {
                const double f = 1.0 + (i - 2) * 0.0004 * static_cast<double>(b) - 0.0001 * static_cast<double>(b);
                bars[b].Close = bars[b].Close / std::pow(1.01, static_cast<double>(b)) * f;
                bars[b].Open = bars[b].Low = bars[b].High = bars[b].Close;
            }
            ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 2, kFirst + i, bars));
            lastDay = bars.back().Date;
        }
        // The late share starts 60 trading days after the others.
        ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 2, kLate, fixtures::MakeDailyBars(firstDay + 400, 300, 50)));
        CurrentDateTime = lastDay + 0.5;
        Settings.UpdateServerMode = 0;
        Settings.ColorTheme = 0;
        Settings.LineWidth = 1;
        SetThemeColors(0);
        ExportFolders[1] = folder.path();
        ExportFolders[4] = folder.path();
        AnnotationArmed = 0;
        form = std::make_unique<TComperatorForm>();
    }
    void TearDown() override {
        form.reset();
        AnnotationArmed = 0;
        InstallMasterTables(std::make_shared<MasterTables>());
    }

    void AddToSlots(std::initializer_list<std::int32_t> numbers) {
        form->ComparisonTab = 1;
        for (std::int32_t n : numbers) form->AddOrRemoveItem(FindSecurity({}, 0, n, {}, 0), 1);
    }
    int CountPixels(TColor color) const {
        const QImage& image = form->GrImage->Picture;
        const QRgb wanted = ToQColor(color).rgb();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) ++n;
        return n;
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    TDateTime lastDay = 0;
    std::unique_ptr<TComperatorForm> form;
};

TEST_F(ComperatorFormTest, CreationDrawsAnEmptyChart) {
    EXPECT_EQ(form->ComparisonTab, 1);
    EXPECT_EQ(form->GraphTimeRange_Combo->currentIndex(), 6);
    EXPECT_EQ(FromQDate(form->GraphUntilDate->date()), DatePart(lastDay));
    EXPECT_DOUBLE_EQ(form->CommonScaleMin, 1000000);
    EXPECT_DOUBLE_EQ(form->CommonScaleMax, 0);
    EXPECT_EQ(InDayItemCount, 0);
    EXPECT_EQ(form->ListTimeCombo->currentIndex(), 4);
    EXPECT_EQ(form->GNameComboBox->count(), 9);  // shares and funds
}

TEST_F(ComperatorFormTest, FiveSlotsDrawnInTheirColours) {
    AddToSlots({kFirst, kFirst + 1, kFirst + 2, kFirst + 3, kFirst + 4});
    form->DrawRelativeChart();
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(form->ChartCB[static_cast<std::size_t>(n)]->isVisibleTo(form.get())) << n;
        const std::string change = form->ChangeLabel[static_cast<std::size_t>(n)]->text().toStdString();
        EXPECT_NE(change, "נתון חסר") << n;
        EXPECT_EQ(change.back(), '%');
        EXPECT_FALSE(form->PriceLabel[static_cast<std::size_t>(n)]->text().isEmpty());
        EXPECT_GT(CountPixels(SlotColor(n, 0)), 20) << n;
    }
    EXPECT_FALSE(form->ChartCB[6]->isVisibleTo(form.get()));
    EXPECT_LT(form->CommonScaleMin, 0);
    EXPECT_GT(form->CommonScaleMax, 0);
    EXPECT_GT(form->PlotLastX, form->PlotFirstX);

    // Removing slot 3 moves 4 and 5 up; their lines take the colours of slots 3 and 4.
    form->ComparisonTab = 1;
    form->CurrentItemNumber = kFirst + 2;
    form->Pu_DelItemClick();
    EXPECT_EQ(form->Slots.Count, 4);
    EXPECT_EQ(form->Slots.Number(3), kFirst + 3);
    EXPECT_FALSE(form->ChartCB[5]->isVisibleTo(form.get()));
}

// The legend of one security shows its name and both figures whole, as that of two
// does, right of the scale's labels: the figures come with the drawing, after the
// slot was filled.
TEST_F(ComperatorFormTest, LegendShowsNamesAndFiguresWhole) {
    const std::vector<std::int32_t> cases[] = {{kFirst}, {kFirst, kFirst + 1}};
    form->show();
    for (const std::vector<std::int32_t>& numbers : cases) {
        SCOPED_TRACE(testing::Message() << numbers.size() << " securities");
        form->GraphClearButClick();
        // Each added and drawn, as the symbol box adds them.
        form->ComparisonTab = 1;
        for (std::int32_t number : numbers) {
            form->AddOrRemoveItem(FindSecurity({}, 0, number, {}, 0), 1);
            form->DrawRelativeChart();
        }
        QApplication::processEvents();
        for (std::size_t n = 1; n <= numbers.size(); ++n) {
            const QWidget* row[] = {form->ChartCB[n], form->ChangeLabel[n], form->PriceLabel[n]};
            for (const QWidget* w : row) {
                SCOPED_TRACE(testing::Message() << "slot " << n << " " << w->metaObject()->className());
                EXPECT_TRUE(w->isVisible());
                EXPECT_GE(w->width(), w->sizeHint().width());
                EXPECT_TRUE(form->Panel4->rect().contains(w->geometry()));
            }
        }
        EXPECT_FALSE(form->ChangeLabel[1]->text().isEmpty());
        // The scale's labels stand left of the plot, the panel right of them.
        EXPECT_GT(form->PlotLeft, 0);
        EXPECT_GE(form->Panel4->x(), form->PlotLeft);
    }
}

// The legend stands on its own ground: with one security, whose curve runs through
// the legend's corner of the plot, every pixel inside the panel is the legend's, as
// the panel drawn alone shows it, on screens 1280 and 1920 wide.
TEST_F(ComperatorFormTest, LegendHidesTheCurveUnderIt) {
    const QSize windowSizes[] = {{1280, 900}, {1920, 1040}};
    form->show();
    for (const QSize& windowSize : windowSizes) {
        SCOPED_TRACE(testing::Message() << "window " << windowSize.width() << " x " << windowSize.height());
        // The picture takes the window's new size, as after the user's resize.
        form->resize(windowSize);
        QApplication::processEvents();
        for (int tick = 0; tick < 6; ++tick) form->ResizingTimerTimer();
        form->GraphClearButClick();
        AddToSlots({kFirst});
        form->DrawRelativeChart();
        QApplication::processEvents();
        const QRect panel = form->Panel4->geometry();
        // The curve does run under the legend.
        const QImage under = form->GrImage->Picture.copy(panel);
        const QRgb curve = ToQColor(SlotColor(1, 0)).rgb() & 0xFFFFFF;
        int curvePixels = 0;
        for (int y = 0; y < under.height(); ++y)
            for (int x = 0; x < under.width(); ++x)
                if ((under.pixel(x, y) & 0xFFFFFF) == curve) ++curvePixels;
        EXPECT_GT(curvePixels, 0);
        // The window there, against the legend alone on its own ground.
        const QImage shown = form->GrImage->grab(panel).toImage();
        const QImage alone = form->Panel4->grab().toImage();
        ASSERT_EQ(shown.size(), alone.size());
        EXPECT_EQ(test::PixelsApart(shown, alone), 0);
    }
}

TEST_F(ComperatorFormTest, LateHistoryIsDroppedOnDailyBarsOnly) {
    AddToSlots({kFirst, kLate});
    form->GraphFromDate->setDate(ToQDate(lastDay - 500));
    form->DrawRelativeChart();
    EXPECT_EQ(form->ChangeLabel[2]->text().toStdString(), "נתון חסר");
    EXPECT_NE(form->ChangeLabel[1]->text().toStdString(), "נתון חסר");
}

TEST_F(ComperatorFormTest, MonthlyBarsChooseFiveYears) {
    form->GraphDWM_Combo->setCurrentIndex(2);
    form->GraphDWM_ComboChange();
    EXPECT_EQ(form->GraphTimeRange_Combo->currentIndex(), 9);
    EXPECT_EQ(FromQDate(form->GraphFromDate->date()), DatePart(CurrentDateTime.load() - 1825));
    form->GraphDWM_Combo->setCurrentIndex(0);
    form->GraphTimeRange_Combo->setCurrentIndex(10);
    form->GraphTimeRange_ComboClick();
    EXPECT_EQ(form->GraphDWM_Combo->currentIndex(), 1);
}

TEST_F(ComperatorFormTest, ArmedClickNeedsADrawnChart) {
    AnnotationArmed = 1;
    AnnotationKind = 1;
    form->GrImageMouseDown(200, 150);
    form->GrImageClick();  // nothing drawn: nothing stored, the palette stays armed
    EXPECT_EQ(AnnotationArmed, 1);
    EXPECT_FALSE(PathExists(folder.file("NLINES")));

    AddToSlots({kFirst, kFirst + 1});
    form->DrawRelativeChart();
    form->ToolsCharCombo->setCurrentIndex(1);  // "B"
    form->GrImageClick();
    EXPECT_EQ(AnnotationArmed, 0);
    const std::string file = ToolFileName(form->Slots.Slots[1], 'D', 'B');
    EXPECT_TRUE(FileExists(file)) << file;
    form->ToolsDelButClick();
    EXPECT_FALSE(FileExists(file));
}

// A note clicked beside the bars (left of the first, right of the last) stands on
// the nearest bar in view, where the chart draws it; one dated off the bars would be
// stored and never drawn.
TEST_F(ComperatorFormTest, ANoteClickedBesideTheBarsStandsOnTheBarsInView) {
    AddToSlots({kFirst, kFirst + 1});
    form->DrawRelativeChart();
    ASSERT_GT(form->PlotLastX, form->PlotFirstX);
    ASSERT_GT(form->PlotFirstDate, 0);
    const struct {
        const char* where;
        int x;
        TDateTime date;
    } cases[] = {
        {"left of the first bar", form->PlotFirstX - 4, form->PlotFirstDate},
        {"right of the last bar", form->PlotLastX + 4, form->PlotLastDate},
    };
    form->ToolsCharCombo->setCurrentIndex(2);  // "C"
    const char set = form->ToolsCharCombo->currentText().toStdString()[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        AnnotationArmed = 1;
        AnnotationKind = kAnnotationTextBox;
        AnnotationText = "note";
        form->GrImageMouseDown(c.x, 150);
        form->GrImageClick();
        const std::vector<ChartToolRecord> tools = ReadToolFile(form->Slots.Slots[1], 'D', set);
        ASSERT_FALSE(tools.empty());
        EXPECT_DOUBLE_EQ(tools.back().Date1, c.date);
    }
}

TEST_F(ComperatorFormTest, PrintsToPdf) {
    AddToSlots({kFirst});
    form->DrawRelativeChart();
    form->PrintPdfFile = folder.file("chart.pdf");
    form->PrintItClick();
    EXPECT_TRUE(FileExists(folder.file("chart.pdf")));
    ASSERT_FALSE(script.messages().empty());
    EXPECT_EQ(script.messages().back(), "הגרף הודפס");
}

TEST_F(ComperatorFormTest, SavesAGif) {
    AddToSlots({kFirst});
    form->DrawRelativeChart();
    script.answerText(folder.file("Out/MyChart"));
    MakeFolders(folder.file("Out"));
    form->SaveasClick();
    EXPECT_TRUE(FileExists(folder.file("Out/mychart.gif")));
}

ReturnsRecord Returns(std::int32_t number, double oneDay) {
    ReturnsRecord r{};
    r.Number = number;
    r.Return1D = oneDay;
    r.Beta1Y = 1.25;
    r.Volume1Y = 5000;
    return r;
}

TEST_F(ComperatorFormTest, ReturnsTableFillsAndExports) {
    const std::vector<ReturnsRecord> records = {Returns(kFirst, 1.5), Returns(kFirst + 1, -2), Returns(kFundA, 0.25)};
    ASSERT_TRUE(fixtures::WriteReturnsFile(folder.path(), records));
    form->ShowPage(1);
    EXPECT_EQ(form->ComparisonTab, 2);
    for (std::int32_t n : {kFirst, kFirst + 1, kFirst + 4}) form->AddOrRemoveItem(FindSecurity({}, 0, n, {}, 0), 1);
    form->SetReturnsRowCount();
    EXPECT_EQ(form->TsoaList->RowCount(), 4);
    form->FillReturnsTable();
    EXPECT_EQ(form->TsoaList->Cells(15, 1), "1.50");
    EXPECT_EQ(form->TsoaList->Cells(15, 2), "-2.00");
    EXPECT_EQ(form->TsoaList->Cells(1, 1), "1.25");
    EXPECT_EQ(form->TsoaList->Cells(15, 3), "");  // no record: the row keeps its cells
    EXPECT_EQ(form->TsoaList->Cells(16, 1), "בנקים");

    script.answerText(folder.file("List"));
    form->ExclExportClick();
    const auto lines = ReadTextLines(folder.file("List.csv"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 4u);
    for (const std::string& line : *lines) EXPECT_EQ(line.back(), ',');
    EXPECT_EQ(lines->at(1).find(std::to_string(kFirst)), std::string::npos);  // the code column is hidden

    // Removing a row moves the rows below it up.
    form->CurrentItemNumber = kFirst;
    form->Pu_DelItemClick();
    EXPECT_EQ(form->TsoaList->Cells(18, 1), std::to_string(kFirst + 1));
    EXPECT_EQ(form->ReturnsRowCount, 3);

    // Three rows moved to the chart fill three slots.
    form->AddtoChartButClick();
    EXPECT_EQ(form->ComparisonTab, 1);
    EXPECT_EQ(form->Slots.Count, 2);
}

TEST_F(ComperatorFormTest, DamagedReturnsFileShowsWhatItCan) {
    const std::vector<ReturnsRecord> records = {Returns(kFirst, 3)};
    ASSERT_TRUE(fixtures::WriteReturnsFile(folder.path(), records));
    folder.write("Database/TsoaTable2017.kvt", folder.read("Database/TsoaTable2017.kvt") + "abc");
    form->ComparisonTab = 2;
    form->AddOrRemoveItem(FindSecurity({}, 0, kFirst, {}, 0), 1);
    form->FillReturnsTable();
    EXPECT_EQ(form->TsoaList->Cells(15, 1), "3.00");
    EXPECT_FALSE(form->ProblemLog.empty());
}

fixtures::FundEntry FundEntryOf(std::int32_t number, int type, char forex, const char* manager, double assets) {
    fixtures::FundEntry e;
    e.Number = number;
    e.TypeCode = type;
    e.ForexExposure = forex;
    e.SharesExposure = 2;
    e.ManagerName = manager;
    e.Assets = assets;
    e.Returns = {1, -2, 3, 4};
    e.StdDev = 1;
    return e;
}

TEST_F(ComperatorFormTest, FundsFilteredAndShown) {
    const std::vector<fixtures::FundEntry> funds = {FundEntryOf(kFundA, 1, 'C', "מנהל א", 100),
                                                    FundEntryOf(kFundB, 1, 'E', "מנהל ב", 2000),
                                                    FundEntryOf(kFundC, 2, '0', "מנהל א", 50),
                                                    FundEntryOf(9999, 1, '0', "מנהל א", 50)};  // not listed
    ASSERT_TRUE(fixtures::WriteFundsFile(folder.path(), funds));
    form->FillFundManagers();
    EXPECT_EQ(form->MenKeren_Select->count(), 3);
    form->ShowPage(2);
    form->ShowFunds(1);
    EXPECT_EQ(form->NumOfFundsLabel->text().toStdString(), "[3]");
    EXPECT_EQ(form->FundsList->Cells(33, 1), std::to_string(kFundA));
    EXPECT_EQ(form->FundsList->Cells(23, 1), "C");
    EXPECT_EQ(form->FundsList->Cells(8, 1), "3.00");

    // Foreign currency from "B" to "D" keeps the "C" fund only of those with letters.
    form->ExposureCombos[2]->setCurrentIndex(2);
    form->ExposureCombos[3]->setCurrentIndex(4);
    form->MenKeren_Select->setCurrentIndex(1);
    form->ShowFunds(1);
    EXPECT_EQ(form->NumOfFundsLabel->text().toStdString(), "[1]");
    EXPECT_EQ(form->FundsList->Cells(0, 1), "קרן אלפא");

    // Nothing passes: "[0]" and an empty first row.
    form->FilterEdits[13]->setText("5000");  // Assets_From
    form->ShowFunds(1);
    EXPECT_EQ(form->NumOfFundsLabel->text().toStdString(), "[0]");
    EXPECT_EQ(form->FundsList->Cells(0, 1), "");

    // A bad edit: the message, and the grid as it was.
    form->FilterEdits[13]->setText("0");
    form->ShowFunds(1);
    form->FilterEdits[0]->setText("abc");
    script.calls.clear();
    RunHandler([&] { form->ShowFunds(1); });
    EXPECT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(form->FundsList->Cells(0, 1), "קרן אלפא");

    // The filter was saved at the show; the next window reads it back, "0" as "-100".
    form->FilterEdits[0]->setText("0");
    form->FilterEdits[19]->setText("0");  // Sharp1_From
    form->ShowFunds(1);
    const auto lines = ReadTextLines(folder.file("FundsFilter.ini"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 27u);
    form = std::make_unique<TComperatorForm>();
    EXPECT_EQ(form->FilterEdits[19]->text().toStdString(), "-100");
    EXPECT_EQ(form->ExposureCombos[3]->currentIndex(), 4);
}

TEST_F(ComperatorFormTest, SelectedFundsAndDamagedFundFile) {
    const std::vector<fixtures::FundEntry> funds = {FundEntryOf(kFundA, 1, 'C', "מנהל א", 100),
                                                    FundEntryOf(kFundB, 1, 'E', "מנהל ב", 2000)};
    ASSERT_TRUE(fixtures::WriteFundsFile(folder.path(), funds));
    folder.write("Database/FundsFull.kvt", folder.read("Database/FundsFull.kvt") + "xyz");
    form->FundsNameSelector->setCurrentRow(1);  // sorted: אלפא, בטא, גמא
    form->FundsNameSelectorDblClick();
    form->MenKeren_Select->setCurrentIndex(1);  // ignored in this mode
    form->ShowFunds(2);
    EXPECT_EQ(form->NumOfFundsLabel->text().toStdString(), "[1]");
    EXPECT_EQ(form->FundsList->Cells(0, 1), "קרן בטא");
    EXPECT_FALSE(form->ProblemLog.empty());

    form->FundsNameSelectorKeyPress("c");  // "c" is "ב" on the Hebrew keyboard
    EXPECT_EQ(form->FundsNameSelector->currentRow(), 1);
}

TEST_F(ComperatorFormTest, MissingFundFileLeavesAnEmptyGrid) {
    form->ShowFunds(1);
    EXPECT_EQ(form->NumOfFundsLabel->text().toStdString(), "[0]");
    EXPECT_EQ(form->MenKeren_Select->count(), 1);
    EXPECT_EQ(form->FundsList->RowCount(), 2);
}

TEST_F(ComperatorFormTest, APickerShowsNoEntryBeforeOneIsChosen) {
    // Created, and after each group button: the combo names no entry while the
    // list below it is empty.
    EXPECT_EQ(form->GroupSelectCombo->currentText().toStdString(), "");
    EXPECT_EQ(form->CheckListBox1->count(), 0);
    form->PickGroup(2, kPickShares);
    EXPECT_EQ(form->ListSelectCombo->currentText().toStdString(), "");
    EXPECT_EQ(form->CheckListBox2->count(), 0);
}

TEST_F(ComperatorFormTest, PickersFillSlotsAndRows) {
    form->PickGroup(1, kPickShares);
    ASSERT_EQ(form->GroupSelectCombo->count(), 1);
    form->GroupSelectCombo->setCurrentIndex(0);
    form->GroupSelectComboClick();
    ASSERT_EQ(form->CheckListBox1->count(), 6);
    form->CheckListBox1->item(0)->setCheckState(Qt::Checked);  // its handler adds and redraws
    EXPECT_EQ(form->Slots.Count, 1);
    form->CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(form->Slots.Count, 0);

    form->PickGroup(2, kPickShares);
    form->ListSelectCombo->setCurrentIndex(0);
    form->ListSelectComboClick();
    form->Add_All_ButClick();
    form->Add_All_ButClick();
    EXPECT_EQ(form->ReturnsRowCount, 13);  // every share twice

    form->PickGroup(1, kPickSynthetic);
    EXPECT_FALSE(form->GraphDWM_Combo->isEnabled());
    ASSERT_EQ(form->CheckListBox1->count(), 4);
    form->CheckListBox1->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(InDayItemCount, 2);
    EXPECT_EQ(InDayItems[1].Code, 1221);
    EXPECT_EQ(form->PriceLabel[1]->text().toStdString(), "נתון");
    EXPECT_EQ(form->ChangeLabel[1]->text().toStdString(), "חסר");
    form->PickGroup(1, kPickGeneral);
    EXPECT_TRUE(form->GraphDWM_Combo->isEnabled());
    EXPECT_EQ(form->GroupSelectCombo->count(), 37);
}

TEST_F(ComperatorFormTest, ClosingClearsTheFlag) {
    ComparisonWindowOpen = 1;
    form->FormClose();
    EXPECT_EQ(ComparisonWindowOpen, 0);
}

}  // namespace
}  // namespace kvt
