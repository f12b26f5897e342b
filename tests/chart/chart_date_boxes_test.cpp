// The chart window's start-date box takes a date the user types, in either language,
// whether the whole date is typed over the text or only the day over a clicked day.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <string>
#include <vector>

#include "chart/graph_form.h"
#include "database/color_themes.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/open_charts.h"
#include "database/settings_record.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/ui/date_edit.h"
#include "tests/support/date_typing.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

constexpr std::int32_t kDatedShare = 1240;

class ChartDateBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<fixtures::IndexEntry> entries = {{kDatedShare, "טבע", 2, 1, "TEVA"}};
        ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), entries));
        // Sunday to Thursday bars from January 2024 to December 2026: every day the
        // cases type is a trading day, so the chart starts on that very day.
        const std::int32_t first = static_cast<std::int32_t>(EncodeDate(2024, 1, 7));
        ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 2, kDatedShare, fixtures::MakeDailyBars(first, 760, 10.0)));
        MakeFolders(folder.file("NLINES/Conf"));
        savedSettings = Settings;
        savedNow = CurrentDateTime.load();
        Settings = DefaultSettings();
        Settings.OpenChartMode = 1;
        Settings.NoFixedTimeRanges = 1;
        CurrentDateTime = EncodeDate(2026, 12, 17) + EncodeTime(12, 0, 0);
        SetThemeColors(0);
        LoadMasterTables();
        ActiveChartId.clear();
        EmptyOpenChartsList();
    }
    void TearDown() override {
        for (const QPointer<TGraphForm>& f : forms)
            if (f) f->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallMasterTables(nullptr);
        EmptyOpenChartsList();
        Settings = savedSettings;
        CurrentDateTime = savedNow;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // The share's chart, shown in a language and active, as the user meets it.
    TGraphForm* OpenActive(char language) {
        Settings.Language = language;
        QGuiApplication::setLayoutDirection(language == 'H' ? Qt::RightToLeft : Qt::LeftToRight);
        auto* form = new TGraphForm;
        forms.push_back(form);
        form->resize(900, 600);
        form->LoadGraph(FindSecurity("", 0, kDatedShare, "", 0), 1);
        EXPECT_TRUE(test::ActivateWindow(form));
        return form;
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    std::vector<QPointer<TGraphForm>> forms;
    SettingsRecord savedSettings{};
    TDateTime savedNow = 0;
};

TEST_F(ChartDateBoxes, TheStartBoxTakesTheTypedDate) {
    for (const char language : {'H', 'E'}) {
        TGraphForm* form = OpenActive(language);
        ASSERT_TRUE(form->Graph);
        QDateEdit* box = form->FromDatePicker;
        for (const test::DateEntry entry : {test::DateEntry::WholeText, test::DateEntry::DayClicked}) {
            for (const test::TypedDate& typed : test::kTypedDates) {
                SCOPED_TRACE(std::string(1, language) + " " + test::EntryName(entry) + " " + typed.Text);
                // The chart starts on a day of the typed month first.
                box->setDate(test::DateBefore(typed));
                form->FromDatePickerCloseUp();
                const TDateTime before = form->FromDate;
                ASSERT_EQ(ToQDate(before).month(), test::DateBefore(typed).month());

                test::TypeDate(box, typed, entry);

                // A day the calendar lacks leaves the start where it was.
                const QDate expected = typed.Date.isValid() ? typed.Date : ToQDate(before);
                EXPECT_EQ(test::DayMonthYear(ToQDate(form->FromDate)), test::DayMonthYear(expected));
                EXPECT_EQ(test::DayMonthYear(box->date()), test::DayMonthYear(expected));
                EXPECT_EQ(box->text().toStdString(), test::DayMonthYear(expected));
            }
        }
    }
}

}  // namespace
}  // namespace kvt
