// The main window's panels over a demo data folder: the ticker on its main page
// beside the browse panel on the Tel Aviv 35 shares with their day's range and
// alert levels, and the alerts view with a fired and a touched level. With
// KVT_SHOT_DIR set the window is saved there after each step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QSplitter>
#include <filesystem>

#include "chart/chart_settings_file.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "database/settings_record.h"
#include "database/ticker_values.h"
#include "database/watch_list.h"
#include "main/browse_rows.h"
#include "platform/ui/click_label.h"
#include "main/control_form.h"
#include "main/portfolio_alerts.h"
#include "main/ticker_bar.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/browse_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

LastQuote QuoteOf(const SecurityRecord& s) {
    return GetLastQuote(s.Number, s.Group, s.Subtype, static_cast<std::uint8_t>(s.IndexCode), s.Class, false, false);
}

class PanelShots : public testing::Test {
protected:
    void SetUp() override {
        fixtures::DemoOptions options;
        options.Securities = 300;
        options.Years = 1;
        options.Threads = 3;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
        formerNow = CurrentDateTime.load();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        WriteTickerFiles();
        WriteResetPicture();
        form = std::make_unique<TControlForm>();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        LoadForeignDayCache();
        Settings.UpdateServerMode = 0;
        // The creation maximises the window; the pictures are taken at a fixed size.
        form->showNormal();
        QApplication::processEvents();
        form->resize(1600, 1000);
        form->OpeningPanel->hide();
        QApplication::processEvents();
        form->Splitter->setSizes({820, 780});
    }
    void TearDown() override {
        form.reset();
        CurrentDateTime = formerNow;
        LoadForeignDayCache();
        TickerValues.set({});
        TA35Value = 0;
        DollarRate = 0;
        BrowseCategory.clear();
        AlertSecurityFilter.clear();
    }
    // The reset picture of the alerts grid, as an installation delivers one.
    void WriteResetPicture() {
        QImage x(14, 14, QImage::Format_RGB32);
        x.fill(Qt::white);
        QPainter p(&x);
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(3, 3, 10, 10);
        p.drawLine(10, 3, 3, 10);
        p.end();
        ASSERT_TRUE(x.save(QString::fromStdString(folder.file("icon_x.bmp")), "BMP"));
    }
    // The ticker file of the last demo day, from the demo series' own quotes.
    void WriteTickerFiles() {
        const auto tables = MasterTables::Load(folder.path());
        InstallMasterTables(tables);
        LoadForeignDayCache();
        const auto line = [&](std::int32_t number, double premium = 0, double factor = 1) {
            const SecurityRecord& s = tables->security(tables->findIndex("", 0, number, "", 0));
            const LastQuote q = QuoteOf(s);
            return FloatToStr(q.Last * factor) + "|" + FormatFixed(premium != 0 ? premium : q.ChangePercent, 2);
        };
        const std::vector<std::string> lines = {
            line(1334), line(1339), line(11111028), line(11111024), line(11111028, 0.12, 1.0012),
            line(11111024, -0.08, 0.9992), line(1221), line(11111000), line(11111006), line(11111002), line(11111008),
            "46000.75", "DEMO4821", line(1334, 0.21, 1.0021), line(11111026), line(11111030),
            line(11111030, 0.05, 1.0005), line(11111026, 0.1, 1.001)};
        ASSERT_TRUE(MakeFolders(folder.file("Database/Days")));
        ASSERT_TRUE(WriteTextLines(folder.file(kTickerFile), lines).ok());
        ASSERT_TRUE(WriteTextLines(folder.file(kTickerVolumeFile), {"2481632000"}).ok());
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
    TDateTime formerNow = 0;
};

TEST_F(PanelShots, TickerAndTheTelAviv35WithLevels) {
    form->PasButClick(0);
    EXPECT_FALSE(form->IndexPriceLabel[5]->text().isEmpty());
    // Levels of three 35 shares: one reached, one touched by the day's low, one away.
    const auto tables = MasterTablesSnapshot();
    std::vector<SecurityRecord> members = BrowseGroupMembers(*tables, "GENERAL", "מניות ת\"א 35");
    ASSERT_GE(members.size(), 6u);
    ASSERT_TRUE(MakeFolders(folder.file("NLINES")));
    for (std::size_t i = 0; i < 3; ++i) {
        const LastQuote q = QuoteOf(members[i]);
        const double up = i == 0 ? q.Last * 0.99 : q.Last * 1.05;
        const double down = i == 1 ? (q.Low + q.Last) / 2 : q.Last * 0.9;
        ASSERT_TRUE(WriteTextLines(AlertLevelFileName(members[i].Number),
                                   {"Alerts Price Lvl=" + FormatFixed(up, 2), "Aletrs Price Dir=0",
                                    "Alerts Price Lvl2=" + FormatFixed(down, 2), "Aletrs Price Dir2=1"})
                        .ok());
    }
    if (!form->PassingHLOBut->Down()) form->PassingHLOButClick();
    if (!form->PassingAlertsBut->Down()) form->PassingAlertsButClick();
    form->SetBrowseCategory("GENERAL");
    form->PassingComboBox->hidePopup();
    form->PassingComboBox->setCurrentIndex(form->PassingComboBox->findText(QString::fromUtf8("מניות ת\"א 35")));
    form->PassingComboBoxClick();
    EXPECT_EQ(form->OOList->RowCount() - 1, static_cast<int>(members.size()));
    EXPECT_GT(form->OOList->ColWidths(kBrowseOpen), 0);
    EXPECT_GT(form->OOList->ColWidths(kBrowseUp), 0);
    test::SaveWindowShot(*form, "ticker-and-ta35.png");
}

TEST_F(PanelShots, AlertsWithAFiredAndATouchedLevel) {
    const auto tables = MasterTablesSnapshot();
    const std::vector<SecurityRecord> members = BrowseGroupMembers(*tables, "GENERAL", "מניות ת\"א 35");
    ASSERT_GE(members.size(), 5u);
    // Only this test's lists: the demo folder's own lists carry levels too.
    std::filesystem::remove_all(WatchListFolder());
    ASSERT_TRUE(MakeFolders(WatchListFolder()));
    for (std::size_t i = 0; i < 5; ++i) {
        const LastQuote q = QuoteOf(members[i]);
        PortfolioRecord r{};
        r.TheNrNum = members[i].Number;
        r.TheMainSug = members[i].Group;
        // A level reached by the last price (lime), one touched by the day's low
        // (pink), and levels the day did not reach.
        r.Top_Limit = i == 0 ? q.Last * 0.995 : q.Last * (1.02 + 0.01 * static_cast<double>(i));
        r.Bot_Limit = i == 1 ? (q.Low + q.Last) / 2 : q.Last * 0.9;
        r.AlertStatus = static_cast<std::uint8_t>(i % 3);
        ASSERT_NE(AddToWatchList(i < 3 ? "תיק מניות" : "מעקב", WatchListAddMode::Append, r, 1, false), 0);
    }
    if (!form->PassingHLOBut->Down()) form->PassingHLOButClick();
    if (!form->PassingAlertsBut->Down()) form->PassingAlertsButClick();
    form->SetBrowseCategory("ALERTS");
    form->PassingComboBox->hidePopup();
    form->PassingComboBox->setCurrentIndex(1);  // every record with a level
    form->PassingComboBoxClick();
    ASSERT_EQ(AlertRowCount, 5);
    const auto rowOf = [&](std::int32_t number) {
        for (int r = 1; r < form->AlertsList->RowCount(); ++r)
            if (form->AlertsList->Cells(kAlertNumber, r) == std::to_string(number)) return r;
        return -1;
    };
    const int fired = rowOf(members[0].Number), touched = rowOf(members[1].Number);
    EXPECT_EQ(form->AlertsListGetCellColor(fired, kAlertUp).Background, TColor{0x00FF00});
    EXPECT_EQ(form->AlertsListGetCellColor(touched, kAlertDown).Background, TColor{0xDEE6FE});
    EXPECT_FALSE(form->AlertsList->CellPicture(kAlertReset, fired).isNull());
    test::SaveWindowShot(*form, "alerts-view.png");
}

}  // namespace
}  // namespace kvt
