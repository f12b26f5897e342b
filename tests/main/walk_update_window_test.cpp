// The walk through every command of the update window, opened from the main
// window's toolbar, against the demo server: each row's update runs off the GUI
// thread to its end, the tests of the connection, the alternate server, the
// log-on switches and the window's leaving.
#include "tests/main/walk_fixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <fstream>

#include "database/globals.h"
#include "database/status_files.h"
#include "platform/sys/date_time.h"
#include "platform/sys/launch.h"
#include "platform/ui/date_edit.h"
#include "update/update_form.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

// A status row's command, the group it updates and the text its end shows.
struct GroupRow {
    const char* name;
    int kind;
    const char* finished;
};

constexpr GroupRow kGroupRows[] = {
    {"Group1But", 1, "עדכון נתוני מדדים ומטח הסתיים"},
    {"Group2But", 2, "עדכון נתוני מניות ישראל הסתיים"},
    {"Group3But", 3, "עדכון נתוני מניות חו\"ל הסתיים"},
    {"Group4But", 4, "עדכון אופציות הסתיים"},
    {"Group5But", 5, "עדכון אגרות חוב הסתיים"},
    {"Group6But", 6, "עדכון קרנות נאמנות הסתיים"},
    {"Group9But", 9, "עדכון אס.אנד.פי 500 הסתיים"},
    {"InDayTaBut", 10, "עדכון מדדי תא תוך יומי הסתיים"},
    {"InDayNasBut", 11, "עדכון מדד נאסד\"ק תוך יומי הסתיים"},
    {"InDayForexBut", 12, "עדכון מט\"ח תוך יומי הסתיים"},
    {"InDaySynBut", 14, "עדכון חוזים סינטטיים הסתיים"},
    {"InDayDolBut", 15, "עדכון שקל-דולר תוך יומי הסתיים"},
    {"InDayRtBut", 16, "עדכון אופציות ומניות תוך יומי הסתיים"},
};

class WalkUpdateWindow : public WalkStartupFixture {
protected:
    void SetUp() override {
        // An update reads the clock itself: it stands at the afternoon of the demo
        // server's last day, so that every day the update asks for is served.
        SetClock([] { return fixtures::DemoLastDay() + 0.6; });
        WalkStartupFixture::SetUp();
        if (HasFatalFailure()) return;
        // A day the server lacks is tried again after a pause of a second: the walk
        // leaves the pauses out.
        ASSERT_EQ(UpdateForm->Worker(), nullptr);
        UpdateForm->WorkerTiming = UpdateTiming::NoPauses();
        StartDetachedOverride = [this](const std::vector<std::string>& argv, const std::string&) {
            opened.push_back(argv.back());
            return true;
        };
    }
    void TearDown() override {
        StartDetachedOverride = nullptr;
        WalkStartupFixture::TearDown();
        SetClock(nullptr);
    }
    // Lets the update that the command started hand over its end.
    static bool UpdateEnds() {
        const bool ended = UpdateForm->WaitForUpdate(30000);
        QApplication::processEvents();
        return ended && UpdateRunning == 0;
    }
    // The finish text of a group in the test's language.
    std::string Finished(const GroupRow& row) const { return English() ? "Updating complete" : row.finished; }
    // A status row's update: the group's status file is put three days back, the
    // update brings it to the server's last day and reports its end.
    WalkCommand Updates(const GroupRow& row) {
        const std::string file = StatusFileName(row.kind);
        return {row.name,
                [row, file] {
                    // The database stands three days behind, as the row's date shows.
                    const std::int32_t behind = fixtures::DemoLastDay() - 3;
                    ASSERT_TRUE(Update_Status_File(file, behind));
                    SetGroupStatusDate(row.kind, behind);
                    UpdateForm->Row(row.kind).DatePicker->setDate(ToQDate(behind));
                },
                [this, row, file] {
                    ASSERT_TRUE(UpdateEnds()) << "the update does not end";
                    // The daily groups' days are all on the demo server.
                    if (row.kind < 10)
                        EXPECT_EQ(DatePart(ReadStatusFile(file)), fixtures::DemoLastDay()) << file;
                    EXPECT_EQ(UpdateForm->StatusLabel->text().toStdString(), Finished(row));
                    EXPECT_EQ(script.messages(), std::vector<std::string>{});
                    EXPECT_TRUE(UpdateForm->isVisible());
                }};
    }
    // A switch that ticks.
    static WalkCommand Ticks(const std::string& name) {
        auto before = std::make_shared<bool>(false);
        return {name,
                [name, before] {
                    *before = UpdateForm->findChild<QCheckBox*>(QString::fromStdString(name))->isChecked();
                },
                [name, before] {
                    EXPECT_NE(UpdateForm->findChild<QCheckBox*>(QString::fromStdString(name))->isChecked(), *before);
                }};
    }
    std::vector<std::string> opened;
};

TEST_P(WalkUpdateWindow, EveryCommandDoesItsWork) {
    ASSERT_TRUE(FireCommand(*form, "TB_Update"));
    ASSERT_TRUE(UpdateForm && UpdateForm->isVisible());
    TUpdateForm& update = *UpdateForm;
    SaveWindowShot(update, English() ? "update-english.png" : "update-hebrew.png");
    auto shown = [&update] {
        update.show();
        QApplication::processEvents();
    };

    std::vector<WalkCommand> table = {
        Ticks("UP_CheckBox"),
        Ticks("UP_CheckBox"),
        Ticks("SaveUpCb"),
        {"UpdateIndayCB", nullptr,
         [&update] { EXPECT_EQ(+Settings.InitialIntradayUpdate, update.UpdateIndayCB->isChecked() ? 1 : 0); }},
        {"EnterBut", nullptr, [] {
             EXPECT_TRUE(UpdateEnds());
             EXPECT_EQ(WorkOnline, 1);
         }},
        // The log-on update brings every group up to date and leaves the window.
        {"OnlineBut", nullptr, [shown] {
             ASSERT_TRUE(UpdateEnds()) << "the update does not end";
             EXPECT_EQ(WorkOnline, 1);
             EXPECT_EQ(DatePart(ReadStatusFile(StatusFileName(1))), fixtures::DemoLastDay());
             shown();
         }},
    };
    for (const GroupRow& row : kGroupRows) table.push_back(Updates(row));
    for (const char* box : {"CB_multiUpdateTa", "CB_multiUpdateDol", "CB_multiUpdateForex", "CB_multiUpdateHul",
                            "CB_multiUpdateRt", "CB_multiUpdateSyn"})
        table.push_back(Ticks(box));
    // The combined intraday update runs the ticked groups one after the other.
    table.push_back({"IndayMultiUpdateBut", nullptr, [this] {
                         ASSERT_TRUE(UpdateEnds()) << "the update does not end";
                         EXPECT_FALSE(UpdateForm->StatusLabel->text().isEmpty());
                         EXPECT_EQ(script.messages(), std::vector<std::string>{});
                     }});
    // The connection tests report on the status line; the route test asks first.
    for (const char* test : {"CheckHttpZipBut", "CheckHttpBut"})
        table.push_back({test, nullptr, [] {
                             ASSERT_TRUE(UpdateEnds());
                             EXPECT_FALSE(UpdateForm->StatusLabel->text().isEmpty());
                         }});
    table.push_back({"CheckTraceRt", nullptr, [this] {
                         EXPECT_EQ(script.calls.size(), 1u);
                         EXPECT_FALSE(form->ComCheckPanel->isVisible());
                     }});
    // The alternate server and back.
    const std::string site = SiteBaseUrl.get();
    const std::string data = DataServerBaseUrl.get();
    const std::string alternate = "http://127.0.0.1:9/";
    table.push_back({"SosServerBut",
                     [this, alternate] {
                         std::ofstream(DataFile("Server104.ini"), std::ios::binary) << alternate << "\r\n";
                     },
                     [this, &update, alternate] {
                         EXPECT_EQ(script.messages(), std::vector<std::string>{});
                         EXPECT_TRUE(update.SosServerBut->isChecked());
                         EXPECT_EQ(SiteBaseUrl.get(), alternate);
                         EXPECT_EQ(DataServerBaseUrl.get(), alternate);
                     }});
    table.push_back({"SosServerBut", nullptr, [&update, site, data, alternate] {
                         EXPECT_FALSE(update.SosServerBut->isChecked());
                         EXPECT_NE(SiteBaseUrl.get(), alternate);
                         SiteBaseUrl.set(site);
                         DataServerBaseUrl.set(data);
                     }});
    table.push_back({"DownloadIndexBut", nullptr, [this] {
                         EXPECT_EQ(script.calls.size(), 1u) << "asked first; answered No";
                         EXPECT_EQ(UpdateRunning, 0);
                     }});
    table.push_back({"ForgotPassBut", [this] { opened.clear(); }, [this] {
                         ASSERT_EQ(opened.size(), 1u);
                         EXPECT_TRUE(opened.back().ends_with("Velcarta_User.shtml")) << opened.back();
                     }});
    table.push_back({"OfflineBut", nullptr, [&update, shown] {
                         EXPECT_FALSE(update.isVisible());
                         EXPECT_EQ(WorkOnline, 0);
                         shown();
                     }});
    table.push_back({"ExitBut", nullptr, [&update] {
                         EXPECT_FALSE(update.isVisible());
                         EXPECT_EQ(UpdateWindowShown, 0);
                     }});
    ExpectTableCoversWindow(update, table);
    Walk(update, table);
    WorkOnline = 1;
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkUpdateWindow, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
