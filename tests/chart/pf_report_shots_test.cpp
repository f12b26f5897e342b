// A Point & Figure window and a stock report over a demo data folder, with the
// day's event files written by the fixture writers. With KVT_SHOT_DIR set the
// windows are saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTabWidget>

#include "chart/pf_form.h"
#include "chart/pf_report_hooks.h"
#include "chart/stk_report_form.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "platform/sys/date_time.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_grid.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/event_files.h"

namespace kvt {
namespace {

void Save(QWidget& window, const char* name) { test::SaveWindowShot(window, name); }

// Builds a demo data folder for each test and points the global folder, master tables and clock at
// it. share_ is the security whose chart or report the test shows.
class PFReportShots : public testing::Test {
protected:
    void SetUp() override {
        // Saved before the first fatal check, because TearDown also runs when SetUp fails and
        // would otherwise restore empty values.
        savedFolder_ = DataFolder;
        savedNow_ = CurrentDateTime.load();
        fixtures::DemoOptions options;
        options.Securities = 200;
        options.Years = 3;
        options.Seed = 11;
        options.Threads = 2;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder_.path(), options));
        // Set after the folder is built and before the tables are loaded from it. The clock then
        // goes to 17:00 on the last demo day, so the demo histories reach up to the present.
        DataFolder = folder_.path();
        InstallMasterTables(MasterTables::Load(DataFolder));
        CurrentDateTime = fixtures::DemoLastDay() + EncodeTime(17, 0, 0);
        PFHooks = PFReportHooks{};
        const auto tables = MasterTablesSnapshot();
        // Takes the first security of group 2; securities are numbered from 1, and a Number still
        // at 0 means none has been found yet.
        for (std::int32_t i = 1; i <= tables->SecurityCount && share_.Number == 0; ++i)
            if (tables->security(i).Group == 2) share_ = tables->security(i);
        // The unary plus makes a temporary value, so the macro binds its reference to that and not
        // to the record's field.
        ASSERT_NE(+share_.Number, 0);
    }
    void TearDown() override {
        DataFolder = savedFolder_;
        CurrentDateTime = savedNow_;
        // Installs an empty set of tables, so that later tests do not see the demo securities.
        InstallMasterTables(std::make_shared<MasterTables>());
    }
    test::TempFolder folder_;
    DialogScript dialogs_;
    SecurityRecord share_{};
    std::string savedFolder_;
    TDateTime savedNow_ = 0;
};

TEST_F(PFReportShots, PointAndFigureWithAutomaticLines) {
    TPFForm form;
    form.resize(900, 600);
    form.show();
    form.LoadSecurity(share_);
    // The period is set before the lines are switched on, so they are seen on the year's chart.
    form.DatesComboBoxChange(4);  // a year
    form.AutoDrawLinesButClick();
    int x = 0, o = 0, plus = 0;
    for (const auto& row : form.Cells().Rows())
        for (const auto& cell : row) {
            x += cell == "X";
            o += cell == "O";
            plus += cell == "+";
        }
    EXPECT_GT(x, 0);
    EXPECT_GT(o, 0);
    EXPECT_GT(plus, 0);
    Save(form, "pf_window.png");
}

TEST_F(PFReportShots, StockReportFirstAndTechnicalPages) {
    // The three files below are written for the report's own day, worked out from the clock, and
    // for the group of share_.
    const auto day = static_cast<std::int32_t>(ReportDateAt(CurrentDateTime.load()));
    fixtures::DayEventEntry e;
    e.Number = share_.Number;
    // Three slots, which become the three rows expected in Events_Grid.
    e.Slots = {{'B', 'D', 3}, {'S', 'W', 4}, {'U', 'M', 5}};
    ASSERT_TRUE(fixtures::WriteDayEventFile(folder_.path(), day, 2, std::span(&e, 1)).ok());
    DayStatsRecord stats{};
    stats.Number = share_.Number;
    stats.StrengthMonthly = 80;
    stats.StrengthWeekly = 50;
    stats.StrengthDaily = 20;
    ASSERT_TRUE(fixtures::WriteDayStatsFile(folder_.path(), day, 2, std::span(&stats, 1)).ok());
    BuySellAreaRecord areas{};
    areas.Number = share_.Number;
    // The price of 100 lies inside the monthly area, 95 to 105, and below the weekly one, 110 to
    // 120, so the page shows both situations.
    areas.Price = 100;
    areas.AreaTrendMonthly = 1;
    areas.AreaLowMonthly = 95;
    areas.AreaHighMonthly = 105;
    areas.AreaTrendWeekly = 2;
    areas.AreaLowWeekly = 110;
    areas.AreaHighWeekly = 120;
    ASSERT_TRUE(fixtures::WriteBuySellAreaFile(folder_.path(), day, 2, std::span(&areas, 1)).ok());
    // The data folder's trend pictures: a green rise, a red fall, a grey level.
    const auto picture = [&](const char* file, QColor color, int dy) {
        // Heights grow downwards in an image: dy = 5 draws from (1, 12) to (12, 2), a rise, -5
        // draws a fall and 0 a level line.
        QImage image(14, 14, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(color, 3));
        p.drawLine(1, 7 + dy, 12, 7 - dy);
        // The painter has to finish before the image is saved.
        p.end();
        ASSERT_TRUE(image.save(QString::fromStdString(folder_.file(file)), "BMP"));
    };
    picture("icon_trendup.bmp", Qt::darkGreen, 5);
    picture("icon_trenddown.bmp", Qt::red, -5);
    picture("icon_notrend.bmp", Qt::gray, 0);
    TStkReportForm form;
    form.resize(620, 760);
    form.show();
    StockReportArgs args;
    args.Number = share_.Number;
    args.Group = share_.Group;
    args.Subtype = share_.Subtype;
    args.IndexCode = share_.IndexCode;
    args.ClassByte = share_.Class;
    args.Title = share_.Name.str();
    // Comes after the event files and pictures are in place, since the report is filled from the
    // data folder.
    form.BuildReport(args);
    EXPECT_EQ(form.Events_Grid->RowCount(), 3);
    Save(form, "report_basic.png");
    // The first page is saved before this switch, as a shot shows the page that is current.
    form.PageControl->setCurrentIndex(1);
    Save(form, "report_technical.png");
}

}  // namespace
}  // namespace kvt
