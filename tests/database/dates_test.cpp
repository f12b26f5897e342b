/*
 * Checks the conversions between date texts, day numbers and displayed dates, and the calendar
 * questions asked of them. A TDateTime counts days, with the time of day as its fraction, so 38010
 * is 24 January 2004 and 38010.75 is 18:00 on that day. The display form depends on the globals
 * DateOrder and DateSeparator, and some functions take the present moment from CurrentDateTime.
 * The fixture therefore saves these globals, detects the order afresh before each test and puts
 * the old values back afterwards. Warnings go through ShowMessageHook into a list that the tests
 * can inspect.
 */
#include "database/dates.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/globals.h"
#include "database/ui_hooks.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// Each test starts from the detected regional order and leaves the globals as found.
class Dates : public testing::Test {
protected:
    // The globals are saved before detection overwrites them, and the hook is set before detection
    // runs, so that a warning raised by DetectDateOrder itself is caught as well.
    void SetUp() override {
        oldOrder_ = DateOrder;
        oldSeparator_ = DateSeparator;
        oldNow_ = CurrentDateTime.load();
        ShowMessageHook = [this](const std::string& text) { messages.push_back(text); };
        DetectDateOrder();
    }
    // The hook holds a pointer to this fixture, so it must be cleared before the fixture is
    // destroyed; a later message would otherwise reach a dead object.
    void TearDown() override {
        ShowMessageHook = nullptr;
        DateOrder = oldOrder_;
        DateSeparator = oldSeparator_;
        CurrentDateTime = oldNow_;
    }
    // Messages in the order they were shown. A test that provokes several rounds clears the list
    // between them.
    std::vector<std::string> messages;

private:
    std::string oldOrder_, oldSeparator_;
    TDateTime oldNow_ = 0;
};

TEST_F(Dates, DetectDateOrderFindsDayFirstWithoutWarning) {
    EXPECT_EQ(DateOrder, "DM");
    EXPECT_EQ(DateSeparator, "/");
    EXPECT_TRUE(messages.empty());
}

TEST_F(Dates, DetectDateOrderReadsOtherShortDateTexts) {
    struct Case {
        std::string sample, order, separator;
        size_t messages;
    };
    // The day 24 cannot be a month, so its place tells the order: second in "1/24/2004" gives MD,
    // first in "24/1/04" gives DM. Where no order can be read the result falls back to DM with
    // "/", and the number of messages tells the two kinds of failure apart.
    const std::vector<Case> cases = {
        {"1/24/2004", "MD", "/", 0},  {"01/24/04", "MD", "/", 0},  {"24/1/04", "DM", "/", 0},
        {"24.01.2004", "DM", ".", 0}, {"24-1-2004", "DM", "-", 0}, {"01-24-2004", "MD", "-", 0},
        {"1.24.2004", "MD", ".", 0},
        {"24 Jan 2004", "DM", "/", 4},    // a month name, and no order to be read
        {"2004-01-24", "DM", "/", 3},     // year first cannot be told: the fallback
        {"24 ינואר 2004", "DM", "/", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        messages.clear();
        DetectDateOrderFromText(c.sample);
        EXPECT_EQ(DateOrder, c.order);
        EXPECT_EQ(DateSeparator, c.separator);
        EXPECT_EQ(messages.size(), c.messages);
    }
    // The last case above left four messages behind, so the list is emptied before the three
    // fallback warnings are compared by text and order.
    messages.clear();
    DetectDateOrderFromText("2004-01-24");
    EXPECT_EQ(messages, (std::vector<std::string>{"בעייה במבנה תאריך",
                                                  "יש לשנות את מבנה התאריך בלוח הבקרה / הגדרות אזוריות",
                                                  "DD/MM/YY - מבנה התאריך הרצוי הינו"}));
}

TEST_F(Dates, SetDateTimeFillsEveryForm) {
    TDate date;
    date.SetDateTime(38010 + 0.75);
    EXPECT_EQ(date.GetYmd(), "20040124");
    EXPECT_EQ(date.GetDisplayText(), "24/01/2004");
    EXPECT_EQ(date.GetYear(), "2004");
    EXPECT_EQ(date.GetMonth(), "01");
    EXPECT_EQ(date.GetDay(), "24");
    // Saturday is 7 here, whereas DayBeforeLastWeekday, tested further down, takes Saturday as 6.
    // The two numberings must not be mixed.
    EXPECT_EQ(date.GetDayOfWeek(), 7);  // a Saturday
    EXPECT_DOUBLE_EQ(date.GetDateTime(), 38010.75);
}

TEST_F(Dates, DateToYmdAndYmdToDateRoundTrip) {
    struct Case {
        TDateTime value;
        std::string ymd;
    };
    // 36525 and 36526 are neighbouring days on either side of the year 2000, and 38046 is a leap
    // day, 36 days after 38010.
    const std::vector<Case> cases = {
        {38010, "20040124"}, {36525, "19991231"}, {36526, "20000101"}, {39142, "20070301"},
        {47484, "20300101"}, {38046, "20040229"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ymd);
        EXPECT_EQ(DateToYmd(c.value), c.ymd);
        // The time of day is cut off, not rounded: 38010.99 still belongs to 24 January.
        EXPECT_EQ(DateToYmd(c.value + 0.99), c.ymd);
        EXPECT_EQ(YmdToDate(c.ymd), c.value);
    }
}

TEST_F(Dates, YmdToDateHandlesOddTexts) {
    struct Case {
        std::string ymd;
        TDateTime expected;
    };
    // 31 September is turned into 30 September 1997, and a text shorter than eight characters
    // gives that same day. An empty text therefore yields a real date here and not 0, so callers
    // cannot use 0 to detect it.
    const TDateTime sep30 = EncodeDate(1997, 9, 30);
    const std::vector<Case> cases = {
        {"18991230", 0},       {"18990101", 0},         {"1899", 0},  // any year 1899 gives 0
        {"19970931", sep30},   // the one known impossible date
        {"2004012", sep30},    {"", sep30},             // too short
        {"20040124xyz", 38010},                         // only the first 8 characters count
        {"20040230", 0},       {"20041301", 0},         {"2004ab24", 0},  // no date: 0, no exception
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ymd);
        EXPECT_EQ(YmdToDate(c.ymd), c.expected);
    }
}

TEST_F(Dates, SetYmdComposesTheDisplayInDateOrder) {
    TDate date;
    date.SetYmd("20040124");
    EXPECT_EQ(date.GetDisplayText(), "24/01/2004");
    EXPECT_EQ(date.GetDayOfWeek(), 7);

    // The date is set again after the order changes, so that its text is composed under the new
    // order. Only the display changes; the day number stays 38010.
    DateOrder = "MD";
    date.SetYmd("20040124");
    EXPECT_EQ(date.GetDisplayText(), "01/24/2004");
    EXPECT_EQ(date.GetDateTime(), 38010);

    // Month 13 and day 32 make no date: the day number and the weekday become 0, but the text is
    // kept as given. GetYmd alone therefore does not show whether a date is valid.
    date.SetYmd("20041332");
    EXPECT_EQ(date.GetDateTime(), 0);
    EXPECT_EQ(date.GetDayOfWeek(), 0);
    EXPECT_EQ(date.GetYmd(), "20041332");
}

TEST_F(Dates, SetPartsWidensYearsAndPadsParts) {
    struct Case {
        std::string year, month, day, ymd;
    };
    // Two-digit years split at 60: "59" becomes 2059 and "60" becomes 1960. A four-digit year is
    // taken as it is.
    const std::vector<Case> cases = {
        {"97", "5", "3", "19970503"},   {"05", "12", "31", "20051231"}, {"59", "1", "1", "20590101"},
        {"60", "1", "1", "19600101"},   {"2004", "01", "24", "20040124"}, {"99", "7", "9", "19990709"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year + "-" + c.month + "-" + c.day);
        TDate date;
        date.SetParts(c.year, c.month, c.day);
        EXPECT_EQ(date.GetYmd(), c.ymd);
        // Going back from the day number proves that the text and the number were set to the same
        // date.
        EXPECT_EQ(DateToYmd(date.GetDateTime()), c.ymd);
    }
}

TEST_F(Dates, SetPartsNeedsAllThreeParts) {
    TDate date;
    // A known date is set first, to show that a call with an empty month leaves the old date in
    // place and does not clear it.
    date.SetYmd("20040124");
    date.SetParts("2005", "", "1");
    EXPECT_EQ(date.GetYmd(), "20040124");
}

TEST_F(Dates, DashedYmdToDateReadsSiteDates) {
    // Parts may lack their leading zero, and the year may have two digits. An empty text gives 0
    // here, unlike YmdToDate.
    EXPECT_EQ(DashedYmdToDate("2004-01-24"), 38010);
    EXPECT_EQ(DashedYmdToDate("2004-1-24"), 38010);
    EXPECT_EQ(DashedYmdToDate("04-1-24"), 38010);
    EXPECT_EQ(DashedYmdToDate("2004-01"), EncodeDate(2004, 1, 1));  // a missing field repeats the last
    EXPECT_EQ(DashedYmdToDate(""), 0);
    EXPECT_EQ(DashedYmdToDate("2004-02-30"), 0);
}

TEST_F(Dates, GetDisplayTextWithTimeRoundsToTheMinute) {
    struct Case {
        TDateTime value;
        std::string expected;
    };
    // 9 * 60 + 5 is minute 545 of the day's 1440. With 29 seconds more it shows 09:05, with 31
    // seconds 09:06. 86399 seconds is 23:59:59, where rounding up would give 24:00, so the text
    // stays at 23:59.
    const std::vector<Case> cases = {
        {38010 + 18.0 / 24, "24/01,18:00"},
        {38010, "24/01,00:00"},
        {38010 + (9 * 60 + 5) / 1440.0 + 29.0 / 86400, "24/01,09:05"},
        {38010 + (9 * 60 + 5) / 1440.0 + 31.0 / 86400, "24/01,09:06"},
        {38010 + 86399.0 / 86400, "24/01,23:59"},  // never rounds into the next day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        TDate date;
        date.SetDateTime(c.value);
        EXPECT_EQ(date.GetDisplayText(true), c.expected);
    }
}

TEST_F(Dates, CompareDatesIgnoresTheTimeUnlessExact) {
    // The result is 0 for equal, 1 when the first is later and 2 when the second is later. Evening
    // and next are only 0.3 of a day apart, yet they differ without exact because they fall on
    // different calendar days.
    const TDateTime morning = 38010 + 0.3, evening = 38010 + 0.8, next = 38011 + 0.1;
    struct Case {
        bool exact;
        TDateTime first, second;
        int expected;
    };
    const std::vector<Case> cases = {
        {false, morning, evening, 0}, {true, morning, evening, 2}, {true, evening, morning, 1},
        {false, next, evening, 1},    {false, evening, next, 2},   {true, morning, morning, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CompareDates(cases[i].exact, cases[i].first, cases[i].second), cases[i].expected);
    }
}

TEST_F(Dates, MonthChangedAndQuarterStarted) {
    struct Case {
        TDateTime first, second;
        bool monthChanged, quarterStarted;
    };
    // The first date is the newer one. A quarter has started when the month differs and the first
    // date lies in January, April, July or October: 1 April after 31 March counts, while the same
    // pair swapped changes the month only.
    const std::vector<Case> cases = {
        {EncodeDate(2004, 1, 15), EncodeDate(2005, 1, 15), false, false},  // the year is not compared
        {EncodeDate(2004, 4, 1), EncodeDate(2004, 3, 31), true, true},
        {EncodeDate(2004, 3, 31), EncodeDate(2004, 4, 1), true, false},
        {EncodeDate(2004, 7, 1), EncodeDate(2004, 6, 30), true, true},
        {EncodeDate(2004, 10, 1), EncodeDate(2004, 9, 30), true, true},
        {EncodeDate(2004, 1, 2), EncodeDate(2003, 12, 31), true, true},
        {EncodeDate(2004, 5, 3), EncodeDate(2004, 4, 30), true, false},
        {EncodeDate(2004, 4, 2), EncodeDate(2004, 4, 1), false, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(MonthChanged(cases[i].first, cases[i].second), cases[i].monthChanged);
        EXPECT_EQ(QuarterStarted(cases[i].first, cases[i].second), cases[i].quarterStarted);
    }
}

TEST_F(Dates, DayBeforeLastWeekdayFindsTheNextOccurrence) {
    struct Case {
        TDateTime now;
        int month, weekday;
        TDateTime expected;
    };
    // Weekdays run from 0 for Sunday to 6 for Saturday. In March 2005 the last Friday is the 25th,
    // hence the 24th for a search made on 31 March 2004. A month outside 1 to 12 or a weekday of 7
    // gives 0.
    const std::vector<Case> cases = {
        // Last Friday of March 2004 is the 26th; the day before it the 25th.
        {EncodeDate(2004, 1, 24) + 0.5, 3, 5, EncodeDate(2004, 3, 25)},
        // Already in that month: this month's, even when its last Friday has passed.
        {EncodeDate(2004, 3, 10), 3, 5, EncodeDate(2004, 3, 25)},
        {EncodeDate(2004, 3, 30), 3, 5, EncodeDate(2004, 3, 25)},
        // On the month's last day the next occurrence is a year away.
        {EncodeDate(2004, 3, 31), 3, 5, EncodeDate(2005, 3, 24)},
        // The last Sunday of February 2004 is the 29th.
        {EncodeDate(2004, 1, 1), 2, 0, EncodeDate(2004, 2, 28)},
        // The last day of the month itself can be the weekday (Saturday 31 January 2004).
        {EncodeDate(2003, 12, 1), 1, 6, EncodeDate(2004, 1, 30)},
        {EncodeDate(2004, 1, 24), 0, 5, 0},
        {EncodeDate(2004, 1, 24), 13, 5, 0},
        {EncodeDate(2004, 1, 24), 3, 7, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The function takes today from this global, so it must be set before each call.
        CurrentDateTime = cases[i].now;
        EXPECT_EQ(DayBeforeLastWeekday(cases[i].month, cases[i].weekday), cases[i].expected);
    }
}

TEST_F(Dates, MonthFromAbbrevIgnoresLetterCase) {
    struct Case {
        std::string text;
        int expected;
    };
    // Only a text of exactly three letters matches, so the full name "August" gives 0 just like an
    // unknown one.
    const std::vector<Case> cases = {
        {"JAN", 1}, {"aug", 8}, {"Dec", 12}, {"sEp", 9}, {"August", 0}, {"", 0}, {"JA", 0}, {"XYZ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MonthFromAbbrev(c.text), c.expected);
    }
}

TEST_F(Dates, CurrentHourAndMinuteReadCurrentDateTime) {
    CurrentDateTime = 38010 + EncodeTime(18, 5, 9);
    EXPECT_EQ(GetCurrentHour(), 18);
    EXPECT_EQ(GetCurrentMinute(), 5);
    // Seconds are dropped: 00:59:59 stays at minute 59, whereas GetDisplayText rounds to the
    // nearest minute.
    CurrentDateTime = 38010 + EncodeTime(0, 59, 59);
    EXPECT_EQ(GetCurrentHour(), 0);
    EXPECT_EQ(GetCurrentMinute(), 59);
}

TEST_F(Dates, NormalizeDateTextShowsValidDatesRegionally) {
    struct Case {
        std::string text, expected;
    };
    // There are three outcomes: a valid date is padded and gets the regional separator, a text
    // with integer fields that is not accepted as a date comes back unchanged, and an unreadable
    // or too short one becomes empty. "1/1/5" has five characters and is emptied, "1/1/04" has six
    // and is kept.
    const std::vector<Case> cases = {
        {"31/12/2004", "31/12/2004"},
        {"31.12.2004", "31/12/2004"},
        {"1-2-2004", "01/02/2004"},
        {"7/3/1999", "07/03/1999"},
        {"32/12/2004", "32/12/2004"},  // out of range: the text unchanged
        {"1/13/2004", "1/13/2004"},
        {"1/1/04", "1/1/04"},          // two-digit year
        {"1/1/2999", "1/1/2999"},
        {"ab/cd/efgh", ""},            // fields that are no integers
        {"1/1/2004x", ""},
        {"1/1/5", ""},                 // five characters or fewer
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NormalizeDateText(c.text), c.expected);
    }
}

TEST_F(Dates, GetFileTimesReadsTheFileTimes) {
    test::TempFolder folder;
    folder.write("a.dat", "x");
    const std::time_t t = 1074967509;  // some time in January 2004
    // utimbuf holds the access time first and then the modification time. Setting them 100 seconds
    // apart exposes any swap of the two results.
    const utimbuf times{t + 100, t};
    ASSERT_EQ(::utime(folder.file("a.dat").c_str(), &times), 0);
    TDateTime created = -1, written = -1, accessed = -1;
    ASSERT_TRUE(GetFileTimes(folder.file("a.dat"), created, written, accessed));
    // The tolerance is in days, so 1e-9 is less than a tenth of a millisecond.
    EXPECT_NEAR(written, LocalTimeToDateTime(t), 1e-9);
    EXPECT_NEAR(accessed, LocalTimeToDateTime(t + 100), 1e-9);
    // utime cannot set a creation time, so the test only asks for some positive value.
    EXPECT_GT(created, 0);

    // The value 5 shows that a failed call writes zeros and does not leave the outputs as they
    // were.
    created = written = accessed = 5;
    EXPECT_FALSE(GetFileTimes(folder.file("missing.dat"), created, written, accessed));
    EXPECT_EQ(created, 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(accessed, 0);
}

}  // namespace
}  // namespace kvt
