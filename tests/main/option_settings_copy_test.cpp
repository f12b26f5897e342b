// The option settings copy panel: chart settings files carried to the options of
// another expiry month.
#include <QComboBox>
#include <gtest/gtest.h>

#include "database/globals.h"
#include "main/control_form.h"
#include "main/option_settings_copy.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

// Drives the option settings copy panel through a real form and checks the files it leaves on
// disk. Every test starts from a temporary data folder holding nine index entries and eight
// settings files. Copy() sets the four boxes, presses the button and returns the text shown, while
// the file helpers look at NLINES in the same folder. A test therefore compares two results, the
// reported count and the files actually written.
class OptionSettingsCopyTest : public testing::Test {
protected:
    void SetUp() override {
        const std::vector<fixtures::IndexEntry> entries = {
            {1334, "ת\"א 35", 1, 1, "MAOF"},
            {80000001, "MAOF Jan 1500 C", 4, 101, "O1"},
            {80000002, "MAOF Feb 1550 C", 4, 101, "O2"},
            {80000003, "MAOF Jan 1600 P", 4, 101, "O3"},  // intraday settings only
            {80000004, "MAOF Feb 1650 P", 4, 101, "O4"},
            {80000005, "MAOF Jan 1700 C", 4, 101, "O5"},  // no target
            {80000006, "TA25 Jan 1500 C", 4, 101, "O6"},
            {80000007, "MAOF Jan abc C", 4, 101, "O7"},
            {80000008, "MAOF Feb 1500 C", 4, 101, "O8"},
        };
        ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), entries));
        // Each file's text holds its own name, so a copied file still shows which source it came
        // from.
        for (const char* name : {"80000001.ini", "80000001.ini2", "80000001_5.ini", "80000001_480.ini9",
                                 "80000003_60.ini", "80000005.ini", "80000006.ini", "80000007.ini"})
            folder.write(std::string("NLINES/") + name, std::string("settings of ") + name);
        // The form comes last, once the index and settings files are in place. A failed assertion
        // above leaves it null, which TearDown's reset accepts.
        form = std::make_unique<TControlForm>();
    }
    void TearDown() override { form.reset(); }

    // Runs the copy button with the boxes set; the message it shows.
    std::string Copy(const char* series, const char* from, const char* to, const char* shift) {
        form->OptionsPanelShowButClick();
        form->OptionsPanelTypeCombo->setCurrentText(series);
        form->OptionsPanelMonthSourceCombo->setCurrentText(from);
        form->OptionsPanelMonthTargetCombo->setCurrentText(to);
        form->OptionsPanelRangeCombo->setCurrentText(shift);
        // Drops whatever opening the panel recorded, so the message returned belongs to this
        // click. No message gives an empty string.
        script.calls.clear();
        form->OptionsPanelButClick();
        const auto messages = script.messages();
        return messages.empty() ? std::string() : messages.back();
    }
    std::string Count(int n) const { return std::string(kOptionCopyCountText) + " " + std::to_string(n); }
    bool Exists(const std::string& name) const { return FileExists(folder.file("NLINES/" + name)); }
    std::size_t SettingsFileCount() const {
        std::size_t n = 0;
        // Matches ".ini" anywhere in the name, so ".ini2" and ".ini9" files count too and the
        // untouched folder gives 8.
        for (const std::string& name : ListFolder(folder.file("NLINES")))
            if (name.find(".ini") != std::string::npos) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the folder outlives the scope that points at it.
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
};

TEST_F(OptionSettingsCopyTest, ShiftCarriesEveryConfigurationToTheShiftedStrike) {
    // Jan 1500 C plus 50 lands on Feb 1550 C, the one pair counted. Jan 1700 C would need Feb 1750
    // C, which the index lacks.
    EXPECT_EQ(Copy("MAOF", "Jan", "Feb", "+50"), Count(1));
    for (const char* suffix : {".ini", ".ini2", "_5.ini", "_480.ini9"})
        EXPECT_EQ(folder.read(std::string("NLINES/80000002") + suffix),
                  folder.read(std::string("NLINES/80000001") + suffix));
    // Intraday files only: copied, not counted.
    EXPECT_EQ(folder.read("NLINES/80000004_60.ini"), "settings of 80000003_60.ini");
    EXPECT_FALSE(Exists("80000004.ini"));
    // Feb 1500 C has the source's own strike, so a file here would mean the shift was ignored.
    EXPECT_FALSE(Exists("80000008.ini"));
    // The panel stands beside the browse panel.
    EXPECT_FALSE(form->OptionsPanel->isHidden());
    EXPECT_EQ(form->OptionsPanel->x(), form->PassingModePanel->width() + 1);
    form->OptionsPanelCloseButClick();
    EXPECT_TRUE(form->OptionsPanel->isHidden());
}

TEST_F(OptionSettingsCopyTest, NoMatchCountsNothing) {
    EXPECT_EQ(Copy("DOL", "Jan", "Feb", "0"), Count(0));
    EXPECT_EQ(Copy("MAOF", "Mar", "Apr", "+10"), Count(0));
    EXPECT_EQ(SettingsFileCount(), 8u);
}

TEST_F(OptionSettingsCopyTest, SameMonthWithoutShiftCopiesNothing) {
    const std::string before = folder.read("NLINES/80000001.ini");
    // With no shift, Jan 1500 C is its own target, so its file must keep its text and the count
    // stays zero.
    EXPECT_EQ(Copy("MAOF", "Jan", "Jan", "0"), Count(0));
    EXPECT_EQ(folder.read("NLINES/80000001.ini"), before);
    EXPECT_EQ(SettingsFileCount(), 8u);
}

TEST_F(OptionSettingsCopyTest, ShiftOutsideTheRangeOrNotANumberIsRefused) {
    // Covers values past either limit, text, an empty box and a fraction. The folder is shared by
    // all rounds, so a file written by one would also fail the later ones.
    for (const char* shift : {"+60", "abc", "", "-51", "1.5"}) {
        SCOPED_TRACE(shift);
        EXPECT_EQ(Copy("MAOF", "Jan", "Feb", shift), kOptionShiftRefusedText);
        EXPECT_FALSE(Exists("80000002.ini"));
    }
    // Both limits are themselves accepted, and the plus sign is optional.
    EXPECT_EQ(ParseStrikeShift("+50"), 50);
    EXPECT_EQ(ParseStrikeShift("-50"), -50);
    EXPECT_EQ(ParseStrikeShift("15"), 15);
}

}  // namespace
}  // namespace kvt
