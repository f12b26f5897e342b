// The indices ticker bar: the texts and colours of a panel, the application title,
// the ticker file (a bad one deleted, every value kept), the turnover, and the
// pages filled from the day files.
#include "main/ticker_bar.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "database/globals.h"
#include "platform/ui/click_label.h"
#include "main/quick_open.h"
#include "platform/sys/text_file.h"
#include "platform/ui/transparent_button.h"
#include "tests/main/browse_fixture.h"
#include "update/update_state.h"

namespace kvt {
namespace {

using namespace test;

// Tests the ticker bar from its text functions up to the filled panels. The first tests call the
// formatting functions directly with values and compare text and colour. The fixture tests write a
// ticker file, turnover file or day files into the data folder, trigger a refresh or a page
// change, and read the labels and the shared values back. Those shared values outlive a single
// refresh, which is why a rejected or missing file can leave the earlier numbers standing. The
// hooks and flags set for the last test are global too and are put back at its end.
constexpr TColor kRise = 0x80FF00, kFall = 0x8080FF, kFlat = 0xFFFFFF;

std::string Text(const QLabel* label) { return label->text().toStdString(); }

TEST(TickerTexts, PricesChangesAndPremiums) {
    const struct {
        double price;
        const char* text;
    } prices[] = {{9.87654, "9.8765"}, {123.456, "123.46"}, {12345.6, "12346"}, {10000.5, "10000"}, {0, "0.0000"}};
    for (const auto& c : prices) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(TickerPriceText(c.price), c.text);
    }
    const struct {
        double value, percent;
        const char* text;
        TColor color;
    } fs[] = {
        {2012.5, 0.62, "(2012.50, +0.62%)", kRise},
        {1990, -0.5, "(1990.00, -0.50%)", kFall},
        {2000, 0, "(2000.00, 0.00%)", kFlat},
        {0, 0, "", kFlat},  // no futures value: the label stays empty
    };
    for (const auto& c : fs) {
        SCOPED_TRACE(c.text);
        const TickerLabelText t = TickerFText(c.value, c.percent);
        EXPECT_EQ(t.Text, c.text);
        // The unary plus hands EXPECT_EQ a copy of the number instead of a reference to the field.
        EXPECT_EQ(+t.Color, c.color);
    }
    const struct {
        double change;
        const char* text;
        // Here the sign stands apart from the number, so -0.25 becomes "- 0.25%", unlike the
        // futures text, where it stays attached.
        TColor color;
    } changes[] = {{1.5, "+ 1.50%", kRise}, {-0.25, "- 0.25%", kFall}, {0, "0.00%", kFlat}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TickerChangeText(c.change).Text, c.text);
        EXPECT_EQ(+TickerChangeText(c.change).Color, c.color);
    }
}

TEST(TickerTexts, TitleFollowsTheTradingHours) {
    // The Nasdaq change of -1.234 is cut to two decimals in the title, while its value keeps one,
    // 15890.1.
    const TickerValue ta35{1812.25, 0.5}, nasdaq{15890.1, -1.234};
    const TDateTime friday = EncodeDate(2026, 12, 11), sunday = EncodeDate(2026, 12, 13),
                    saturday = EncodeDate(2026, 12, 12), monday = EncodeDate(2026, 12, 7);
    const struct {
        TDateTime at;
        // The result depends on both weekday and time: 18:00 gives the Nasdaq title on Friday but
        // none on Sunday, and 10:00 gives the Tel Aviv title on Sunday but none on Friday. On
        // Monday 08:59 is still too early and 16:59 is still inside.
        const char* title;  // nullptr: unchanged
    } cases[] = {
        {friday + EncodeTime(18, 0, 0), "Nas: 15890.1,-1.23%"},
        {sunday + EncodeTime(10, 0, 0), "Ta35: 1812.25,0.50%"},
        {saturday + EncodeTime(10, 0, 0), nullptr},
        {saturday + EncodeTime(18, 0, 0), nullptr},
        {sunday + EncodeTime(18, 0, 0), nullptr},  // no American trading on a Sunday
        {friday + EncodeTime(10, 0, 0), nullptr},  // no Tel Aviv trading on a Friday
        {monday + EncodeTime(16, 59, 0), "Ta35: 1812.25,0.50%"},
        {monday + EncodeTime(8, 59, 0), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatDateTime("dd/MM/yyyy hh:nn", c.at));
        const auto title = TickerTitle(c.at, ta35, nasdaq);
        if (c.title)
            EXPECT_EQ(title.value_or("-"), c.title);
        else
            EXPECT_FALSE(title.has_value());
    }
}

class TickerBarTest : public BrowseTest {
protected:
    void WritePas(const std::vector<std::string>& lines) {
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_TRUE(WriteTextLines(folder.file(kTickerFile), lines).ok());
    }
    // The 18 lines of a ticker file; line n holds "<n * 100>|<n / 10>".
    static std::vector<std::string> PasLines() {
        std::vector<std::string> lines;
        for (int n = 1; n <= 18; ++n) lines.push_back(std::to_string(n * 100) + ".5|" + std::to_string(n) + ".1");
        lines[11] = "46000.75";  // the server's time
        lines[12] = "DEMO4821";  // the field code
        return lines;
    }
};

TEST_F(TickerBarTest, MainPageFromTheTickerFile) {
    WritePas(PasLines());
    ASSERT_TRUE(WriteTextLines(folder.file(kTickerVolumeFile), {"1234567"}).ok());
    form->Update_NewPas(1, 1);
    const TickerValueBlock values = TickerValues.get();
    // The value block is indexed by file line, starting at 1, so no shift is needed here.
    EXPECT_EQ(+values[1].Value, 100.5);
    EXPECT_EQ(values[14].Change, 14.1);
    EXPECT_EQ(+values[12].Value, 0);  // lines 12 and 13 are not values
    EXPECT_EQ(TA35Value.load(), 100.5);
    EXPECT_EQ(DollarRate.load(), 700.5);
    // Panel 5: TA-35 with its implied index of line 14.
    EXPECT_EQ(Text(form->IndexNameLabel[5]), "מדד ת\"א 35");
    EXPECT_EQ(Text(form->IndexPriceLabel[5]), "100.50");
    EXPECT_EQ(Text(form->IndexChangeLabel[5]), "+ 1.10%");
    EXPECT_EQ(Text(form->IndexFLabel[5]), "(1400.50, +14.10%)");
    EXPECT_EQ(TickerLabelNumber(form->IndexFLabel[5]), 516);
    EXPECT_EQ(TickerLabelNumber(form->IndexChangeLabel[5]), 1334);
    EXPECT_EQ(TickerLabelNumber(form->IndexPriceLabel[5]), 1334);
    // Panel 4: the dollar, without a futures value.
    EXPECT_EQ(Text(form->IndexPriceLabel[4]), "700.50");
    EXPECT_EQ(Text(form->IndexFLabel[4]), "");
    // Panel 0: the S&P 500 of line 15, over 1000.
    EXPECT_EQ(Text(form->IndexNameLabel[0]), "אס אנד פי 500");
    EXPECT_EQ(Text(form->IndexPriceLabel[0]), "1500.50");
    // The turnover is divided by 1000 and the remainder dropped: 1234567 gives 1234, where
    // rounding would give 1235.
    EXPECT_EQ(Text(form->VolTaLabel), "1234m");
    EXPECT_FALSE(form->IndexPriceLabel[5]->isHidden());
    EXPECT_EQ(LastTimeUpdate.size(), 5u);
}

TEST_F(TickerBarTest, ValuesStayHiddenUntilARefreshShowsThem) {
    WritePas(PasLines());
    form->Update_NewPas(0, 0);
    EXPECT_EQ(Text(form->IndexPriceLabel[5]), "100.50");
    // isHidden tells whether the label itself was hidden, whatever the state of its parent window.
    // The texts are already filled in at this point, and the name labels are not hidden.
    EXPECT_TRUE(form->IndexPriceLabel[5]->isHidden());
    EXPECT_TRUE(form->IndexChangeLabel[3]->isHidden());
    EXPECT_FALSE(form->IndexNameLabel[3]->isHidden());
}

TEST_F(TickerBarTest, FirstValueZeroDeletesTheFileAndKeepsEveryValue) {
    WritePas(PasLines());
    form->Update_NewPas(1, 1);
    // Held by value, so the later refresh cannot change this snapshot.
    const TickerValueBlock before = TickerValues.get();
    std::vector<std::string> bad = PasLines();
    bad[0] = "0|0.35";
    bad[6] = "999|9";
    WritePas(bad);
    form->Update_NewPas(1, 1);
    EXPECT_FALSE(FileExists(folder.file(kTickerFile)));
    const TickerValueBlock after = TickerValues.get();
    for (int n = 1; n <= kTickerLines; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(+after[n].Value, +before[n].Value);
        EXPECT_EQ(after[n].Change, before[n].Change);
    }
    EXPECT_EQ(TA35Value.load(), 100.5);
    EXPECT_EQ(DollarRate.load(), 700.5);
    EXPECT_EQ(Text(form->IndexPriceLabel[5]), "100.50");
    // A missing file keeps them too.
    form->Update_NewPas(1, 1);
    EXPECT_EQ(+TickerValues.get()[1].Value, 100.5);
}

TEST_F(TickerBarTest, MissingLinesGiveZeroAndABadTurnoverKeepsTheLabel) {
    WritePas({"1812.25|0.5", "1700|0.1"});
    // This turnover is above 2147483647, the largest signed 32-bit number, and must still come out
    // undamaged as 2481632.
    ASSERT_TRUE(WriteTextLines(folder.file(kTickerVolumeFile), {"2481632000"}).ok());
    form->Update_NewPas(1, 1);
    EXPECT_EQ(+TickerValues.get()[1].Value, 1812.25);
    EXPECT_EQ(+TickerValues.get()[15].Value, 0);
    EXPECT_EQ(Text(form->IndexPriceLabel[0]), "0.0000");
    EXPECT_EQ(Text(form->VolTaLabel), "2481632m");
    // The comma makes this no valid number, so the label keeps the previous turnover instead of
    // showing 0.
    ASSERT_TRUE(WriteTextLines(folder.file(kTickerVolumeFile), {"12,5"}).ok());
    form->Update_NewPas(1, 1);
    EXPECT_EQ(Text(form->VolTaLabel), "2481632m");
}

TEST_F(TickerBarTest, OtherPagesTakeTheQuotesOfTheDayFiles) {
    using fixtures::WriteDayFile;
    const int today = BrowseToday();
    const std::vector<DayQuote> todays = {
        Quote(1336, 1950.5, 0), Quote(1337, 3000, 0), Quote(11111438, 17000.4, 0), Quote(11111031, 8100, 0),
        Quote(50400000, 2650.75, 0), Quote(50400010, 7.125, 0),
    };
    // The changes expected below follow from the two days: 3000 against 2970 is +1.01%, 17000.4
    // against 17100 is -0.58%, and 7.125 against 7.2 is -1.04%. Code 1336 has the same price on
    // both days and gives 0.00%.
    const std::vector<DayQuote> yesterdays = {
        Quote(1336, 1950.5, 0), Quote(1337, 2970, 0), Quote(11111438, 17100, 0), Quote(11111031, 8000, 0),
        Quote(50400000, 2600, 0), Quote(50400010, 7.2, 0),
    };
    ASSERT_TRUE(WriteDayFile(folder.path(), today, 1, todays));
    ASSERT_TRUE(WriteDayFile(folder.path(), today - 1, 1, yesterdays));
    WritePas(PasLines());
    const struct {
        int page, panel;
        const char* name;
        const char* price;
        const char* change;
    } cases[] = {
        {1, 5, "מדד ת\"א 35", "100.50", "+ 1.10%"},
        {1, 4, "מדד ת\"א 90", "1950.50", "0.00%"},
        {1, 3, "מדד הבנקים", "3000.00", "+ 1.01%"},
        {1, 0, "SME60 מדד", "0.0000", "0.00%"},  // no quote
        {2, 2, "NYSE Index", "17000", "- 0.58%"},
        {3, 4, "בריטניה-פוטסי", "8100.00", "+ 1.25%"},
        {4, 1, "זהב", "2650.75", "+ 1.95%"},
        {4, 0, "נפט ברנט", "7.1250", "- 1.04%"},
        {4, 5, "EUR\\USD", "800.50", "+ 8.10%"},  // line 8 of the ticker file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The click alone has to fill the panels; this test never calls Update_NewPas itself.
        form->PasButClick(c.page);
        const auto panel = static_cast<std::size_t>(c.panel);
        EXPECT_EQ(Text(form->IndexNameLabel[panel]), c.name);
        EXPECT_EQ(Text(form->IndexPriceLabel[panel]), c.price);
        EXPECT_EQ(Text(form->IndexChangeLabel[panel]), c.change);
        EXPECT_TRUE(form->PasBut[static_cast<std::size_t>(c.page)]->Down());
    }
}

TEST_F(TickerBarTest, RefreshSetsTheTitleShownWhileMinimised) {
    WritePas({"1812.25|0.5", "1|1", "15890.1|-1.234"});
    // Set before the refresh, which picks the title by this time. With both indices in the file,
    // Sunday morning selects the Tel Aviv one.
    CurrentDateTime = EncodeDate(2026, 12, 13) + EncodeTime(10, 0, 0);  // a Sunday
    form->Update_NewPas(1, 1);
    EXPECT_EQ(form->ApplicationTitle, "Ta35: 1812.25,0.50%");
    // Kept to show that minimising replaces the caption just for that time and that restoring
    // brings the same text back.
    const QString caption = form->windowTitle();
    form->showMinimized();
    EXPECT_EQ(form->windowTitle().toStdString(), "Ta35: 1812.25,0.50%");
    form->showNormal();
    EXPECT_EQ(form->windowTitle(), caption);
}

TEST_F(TickerBarTest, TheOptionsAndPortfolioWindowsAreRefreshedThroughTheirHooks) {
    WritePas(PasLines());
    int options = 0, portfolio = 0;
    OptionsTickerRefresh = [&] { ++options; };
    PortfolioRefreshPrices = [&](std::uint8_t quiet) {
        EXPECT_EQ(quiet, 1);
        ++portfolio;
    };
    OptionsWindowOpen = 1;
    PortfolioWindowOpen = 1;
    AutoUpdateOn = 1;
    // The portfolio is refreshed at counter 6 and not at 7, which fits a remainder of 1 after
    // division by 5. 11 has that remainder too, so in the third call it is the busy worker that
    // holds the refresh back.
    AutoUpdateCounter = 6;
    form->Update_NewPas(1, 1);
    AutoUpdateCounter = 7;  // only every fifth automatic update
    form->Update_NewPas(1, 1);
    PortfolioWorkerBusy = [] { return true; };
    AutoUpdateCounter = 11;
    form->Update_NewPas(1, 1);
    // The options window is refreshed in all three calls, whatever the counter or the portfolio
    // worker; the portfolio is refreshed in the first alone.
    EXPECT_EQ(options, 3);
    EXPECT_EQ(portfolio, 1);
    // The hooks hold references to the local counters and must be cleared before the test returns.
    // The checks above use EXPECT, which does not leave the test, so a failure still reaches this
    // cleanup.
    OptionsTickerRefresh = nullptr;
    PortfolioRefreshPrices = nullptr;
    PortfolioWorkerBusy = nullptr;
    OptionsWindowOpen = PortfolioWindowOpen = 0;
    AutoUpdateOn = 0;
    AutoUpdateCounter = 0;
}

}  // namespace
}  // namespace kvt
