// Local configurations 1-9 and chart templates.
#include "chart/local_configurations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "database/globals.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// The braces zero the record first, so fields a test doesn't set hold 0 rather than leftover
// bytes.
SecurityRecord Share(std::int32_t number) {
    SecurityRecord r{};
    r.Group = 2;
    r.Subtype = 1;
    r.Number = number;
    return r;
}

TEST(LocalConfigurations, NumbersLettersAndTheirWrap) {
    // Checks that letter and number undo each other over the full range. Configuration 1 goes
    // through letter 0, and 2 to 9 go through their digit characters.
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ConfigurationOf(ConfigLetterOf(n)), n);
    }
    // Letter 0 stands for configuration 1, so '1' is never its letter. 10 has no single digit and
    // also gives 0. Going back, a letter that is no digit, such as 'A', falls to configuration 1.
    EXPECT_EQ(ConfigLetterOf(1), 0);
    EXPECT_EQ(ConfigLetterOf(4), '4');
    EXPECT_EQ(ConfigLetterOf(10), 0);
    EXPECT_EQ(ConfigurationOf(0), 1);
    EXPECT_EQ(ConfigurationOf('A'), 1);

    // One step past either end wraps round: 10 shows 1 and 0 shows 9. Further out, the position
    // stops at the nearer end instead: 12 shows 9 and -4 shows 1.
    const struct {
        int position, shown;
    } wraps[] = {{10, 1}, {0, 9}, {5, 5}, {9, 9}, {1, 1}, {-4, 1}, {12, 9}};
    for (const auto& w : wraps) {
        SCOPED_TRACE(w.position);
        EXPECT_EQ(WrapConfiguration(w.position), w.shown);
    }
}

TEST(LocalConfigurations, EditTexts) {
    // The two edits read the same text differently. The chart's own edit wants exactly one digit
    // from 1 to 9, and 0 means no switch. The main window's edit goes by the first character: "45"
    // gives '4', while "10" begins with 1, whose letter is 0, and " 4" begins with a blank.
    const struct {
        const char* text;
        int switchesTo;          // the chart's own edit
        std::uint8_t newWindow;  // the main window's edit, for a new chart
    } cases[] = {
        {"1", 1, 0}, {"4", 4, '4'}, {"9", 9, '9'}, {"0", 0, 0},     {"", 0, 0},
        {"45", 0, '4'}, {"x", 0, 0}, {"10", 0, 0},  {" 4", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConfigurationFromEditText(c.text), c.switchesTo);
        EXPECT_EQ(ConfigLetterFromLocalEdit(c.text), c.newWindow);
    }
}

TEST(LocalConfigurations, ConfigurationFourReadsIni4) {
    test::TempFolder folder;
    // Declared after the folder, so it is destroyed first, while the folder object still exists.
    test::DataFolderScope scope(folder.path());
    // The number is padded to eight digits. Configuration 1 uses the plain .ini name, and the
    // others append their digit to the extension.
    EXPECT_EQ(LocalConfigurationFileName(Share(1234), 1), folder.file("NLINES/00001234.ini"));
    EXPECT_EQ(LocalConfigurationFileName(Share(1234), 4), folder.file("NLINES/00001234.ini4"));
    EXPECT_EQ(LocalConfigurationFileName(Share(1234), 9), folder.file("NLINES/00001234.ini9"));

    // Which files a load reads, by open-chart mode, configuration and the own file.
    struct Case {
        // Mode 0 opens with the general settings, 1 with the last state and 2 with a template. A
        // letter other than 0 adds the configuration's own file in modes 0 and 2. When the own
        // file is missing in mode 1, the general settings are read as well, while the own file
        // stays in the plan. A skip of 1 leaves the template out.
        const char* name;
        std::uint8_t mode, letter;
        bool ownExists;
        std::uint8_t skip;
        bool general, own, templ;
    } cases[] = {
        {"general settings, configuration 1", 0, 0, true, 0, true, false, false},
        {"general settings, configuration 4", 0, '4', true, 0, false, true, false},
        {"last state", 1, 0, true, 0, false, true, false},
        {"last state without its file", 1, 0, false, 0, true, true, false},
        {"configuration 4 without its file", 1, '4', false, 0, true, true, false},
        {"template", 2, 0, true, 0, false, false, true},
        {"template, configuration 4", 2, '4', true, 0, false, true, true},
        {"template skipped once", 2, 0, true, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsLoadPlan plan = PlanSettingsLoad(c.mode, c.letter, c.ownExists, false, c.skip);
        EXPECT_EQ(plan.generalSettings, c.general);
        EXPECT_EQ(plan.ownSettings, c.own);
        EXPECT_EQ(plan.applyTemplate, c.templ);
        EXPECT_FALSE(plan.rememberDefaultSpreads);
    }
    // Same input as the "last state" case except for the fourth argument, so that flag alone turns
    // the remembering on.
    EXPECT_TRUE(PlanSettingsLoad(1, 0, true, true, 0).rememberDefaultSpreads);
}

TEST(LocalConfigurations, TemplateNameMustBeAPlainNameInsideConf) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    // Both folders really exist, so the refusal of sub/Deeper comes from the folder part in the
    // name and not from a missing folder. No template file is created: an accepted name needs no
    // file behind it.
    ASSERT_TRUE(MakeFolders(folder.file("NLINES/Conf")));
    ASSERT_TRUE(MakeFolders(folder.file("NLINES/Conf/sub")));
    // This overload throws when the link can't be made, so the linked case can't run without its
    // link.
    std::filesystem::create_directory_symlink(folder.file("NLINES/Conf"), folder.file("ConfLink"));
    const struct {
        std::string path;
        const char* name;  // nullptr: refused
    } cases[] = {
        {folder.file("NLINES/Conf/Short term"), "Short term"},
        {folder.file("nlines/CONF/Mixed"), "Mixed"},       // a Windows tree's spelling
        {folder.file("NLINES/Conf/./Dot"), "Dot"},
        {folder.file("ConfLink/Linked"), "Linked"},        // the same folder by another road
        {"NLINES/Conf/Relative", "Relative"},              // below the data folder
        {folder.file("NLINES/Conf/sub/Deeper"), nullptr},  // a name with a folder part
        {folder.file("NLINES/Conf/../Escaped"), nullptr},
        {folder.file("NLINES/Other"), nullptr},
        {"/tmp/Elsewhere", nullptr},
        {folder.file("NLINES/Conf/"), nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<std::string> name = TemplateNameFromChosenPath(c.path);
        if (c.name) {
            // ASSERT leaves the test here on failure, so the value is never read from a failed
            // result.
            ASSERT_TRUE(name.ok()) << name.error();
            EXPECT_EQ(*name, c.name);
        } else {
            ASSERT_FALSE(name.ok());
            // Every refusal carries the same message, whatever the reason, the empty path
            // included.
            EXPECT_EQ(name.error(), kInvalidTemplateNameMessage);
        }
    }
    // These are bare names, not paths. Both kinds of slash are refused on every platform, as are
    // the two dot names, the empty name and a line break inside a name.
    for (const char* bad : {"../x", "a/b", "a\\b", "", ".", "..", "a\nb"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CheckTemplateName(bad));
    }
    EXPECT_TRUE(CheckTemplateName("TMP1234"));
}

TEST(LocalConfigurations, TemplateBarLength) {
    // found tells whether the template has an intraday line, and problem whether its length is
    // unusable. A bad length thus gives found with 0 minutes and a problem text, while a daily
    // template gives neither. The first intraday line wins, so 15 is taken over the later 30, and
    // a field after the length is ignored.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        bool found;
        std::int32_t minutes;
        bool problem;
    } cases[] = {
        {"fifteen minutes", {"GRAPH KIND=BARS", "TIME KIND=INDAY|15", "TIME KIND=INDAY|30"}, true, 15, false},
        {"a third field", {"TIME KIND=INDAY|30|x"}, true, 30, false},
        {"a daily template", {"TIME KIND=DAYS"}, false, 0, false},
        {"no time kind", {}, false, 0, false},
        {"not a number", {"TIME KIND=INDAY|abc"}, true, 0, true},
        {"no length", {"TIME KIND=INDAY"}, true, 0, true},
        {"empty length", {"TIME KIND=INDAY|"}, true, 0, true},
        {"longer than a day", {"TIME KIND=INDAY|5000"}, true, 0, true},
        {"negative", {"TIME KIND=INDAY|-5"}, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TemplateMinutes m = TemplateIntradayMinutes(c.lines);
        EXPECT_EQ(m.found, c.found);
        EXPECT_EQ(m.minutes, c.minutes);
        EXPECT_EQ(!m.problem.empty(), c.problem);
    }

    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    ASSERT_TRUE(MakeFolders(folder.file("NLINES/Conf")));
    ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Conf/Short"), {"TIME KIND=INDAY|15"}));
    // A readable file outside Conf, with another length. If "../Short" were followed, the answer
    // would be 45, so the 0 below shows that the name is refused and not merely that its file is
    // missing.
    ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Short"), {"TIME KIND=INDAY|45"}));
    EXPECT_EQ(ReadTemplateMinutesOf("Short"), 15);
    EXPECT_EQ(ReadTemplateMinutesOf("../Short"), 0);
    // A missing file and an empty name also give 0, so a caller can't tell these cases apart by
    // the result.
    EXPECT_EQ(ReadTemplateMinutesOf("Missing"), 0);
    EXPECT_EQ(ReadTemplateMinutesOf(""), 0);
}

TEST(LocalConfigurations, TimeKindAfterATemplate) {
    // An option of 0 keeps a template from moving a chart between intraday and longer bars. A
    // chart that isn't intraday then falls back to DAYS, even from WEEKS, and an intraday one
    // keeps its own kind and length. With the option at 10, or when both kinds are on the same
    // side, the template's kind is taken.
    const struct {
        const char* before;
        const char* fromTemplate;
        bool intraday;
        double option;
        const char* kept;
    } cases[] = {
        {"DAYS", "INDAY|15", false, 10.0, "INDAY|15"},  // the option carries the bar length
        {"DAYS", "INDAY|15", false, 0.0, "DAYS"},
        {"WEEKS", "INDAY|15", false, 0.0, "DAYS"},
        {"INDAY|5", "WEEKS", true, 0.0, "INDAY|5"},     // an intraday chart keeps its kind
        {"INDAY|5", "WEEKS", true, 10.0, "WEEKS"},
        {"DAYS", "MONTHS", false, 0.0, "MONTHS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " <- " + c.fromTemplate);
        EXPECT_EQ(TimeKindAfterTemplate(c.before, c.fromTemplate, c.intraday, c.option), c.kept);
    }
    EXPECT_EQ(IntradayMinutesOfTimeKind("INDAY|15"), 15);
    // 0 means intraday without a usable length, and nullopt means not intraday at all. Callers
    // must keep the two apart.
    EXPECT_EQ(IntradayMinutesOfTimeKind("INDAY"), 0);
    EXPECT_EQ(IntradayMinutesOfTimeKind("INDAY|x"), 0);
    EXPECT_EQ(IntradayMinutesOfTimeKind("DAYS"), std::nullopt);
}

}  // namespace
}  // namespace kvt
