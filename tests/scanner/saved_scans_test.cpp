/*
 * Checks the saved scan, a text file of "key=value" lines that holds the state of the criteria
 * panel. The tests save through the form with a scripted dialog and read the file's lines or
 * bytes, or write lines themselves and load them back into the controls. The order of lines
 * matters in both directions: fixed places are checked when saving, and when loading each line
 * acts on the form at once, so a later one can change what an earlier one set. The table of
 * scanner controls tells which controls the file carries and under which keys.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "database/globals.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/transparent_button.h"
#include "scanner/saved_scan_file.h"
#include "scanner/scanner_controls.h"
#include "tests/scanner/panel_test_support.h"

namespace kvt {
namespace {

class SavedScansTest : public test::PanelTest {
protected:
    void SetUp() override {
        test::PanelTest::SetUp();
        // Two watch lists of one record each.
        folder.write("Wlist/Portfolio2010/a-list", std::string(804, '\0'));
        folder.write("Wlist/Portfolio2010/b-list", std::string(804, '\0'));
        Open();
    }
    std::string Super(const std::string& name) const { return WlistFolder + "Super/" + name; }
    std::string Save(const std::string& name) {
        // The answer is queued before the click, because the dialog opens and is answered within
        // the click.
        dialogs.answerText(Super(name));
        form->TzuraSaveButClick();
        return Super(name);
    }
    // An unreadable file gives no lines, so a test must check the size before it takes a line by
    // index.
    std::vector<std::string> Lines(const std::string& path) { return ReadTextLines(path).value_or(std::vector<std::string>{}); }
    // Loads by path without the dialog; the command with the dialog has its own test.
    void Load(const std::string& name, const std::vector<std::string>& lines) {
        ASSERT_TRUE(WriteTextLines(Super(name), lines));
        form->TzuraLoad(Super(name));
    }
    static std::string LineOf(const std::vector<std::string>& lines, const std::string& key) {
        for (const std::string& l : lines)
            if (l.starts_with(key + "=")) return l.substr(key.size() + 1);
        return "<none>";
    }
};

TEST_F(SavedScansTest, FileBeginsWithTheGroupsAndHoldsEveryLine) {
    TSuperKvtForm::SetItemTicked(form->CheckList("GroupsListBox"), 0, true);
    TSuperKvtForm::SetItemTicked(form->CheckList("GroupsListBox"), 2, true);
    // Unticked items are written too, as 0, so a load can also clear a tick.
    const auto lines = Lines(Save("first"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "GroupsListBox,0=1");
    EXPECT_EQ(lines[1], "GroupsListBox,1=0");
    EXPECT_EQ(lines[2], "GroupsListBox,2=1");
    // 575 lines, one per watch list, none for an empty sector list.
    EXPECT_EQ(lines.size(), 575u + 2u);
    // The 37 group lines take places 0 to 36, the two watch lists 37 and 38, and place 39 belongs
    // to the sector button. It is an empty line when no button is down.
    EXPECT_EQ(lines[37], "PortfolioListBox,0=0");
    EXPECT_EQ(lines[39], "");
    EXPECT_EQ(form->TzuraLabel->text().toStdString(), Super("first"));
    // The renamed keys; the controls themselves keep their names.
    Box("Stiya_Buy_CB")->setChecked(true);
    Box("MFIFilter_Daily_CB")->setChecked(true);
    // Two keys in the file differ from their controls' names, so a search by the control's name
    // finds nothing for them.
    const auto renamed = Lines(Save("renamed"));
    EXPECT_EQ(LineOf(renamed, "StiyaBuy_CB"), "1");
    EXPECT_EQ(LineOf(renamed, "MfiFilter_Daily_Cb"), "1");
    EXPECT_EQ(LineOf(renamed, "Stiya_Buy_CB"), "<none>");
    EXPECT_EQ(LineOf(renamed, "MAFilter_Monthly_CB"), "0");
}

TEST_F(SavedScansTest, SectorLinesFollowTheSectorButton) {
    form->SectorsIsrClick();
    const int sectors = form->CheckList("SectorsListBox")->count();
    const auto lines = Lines(Save("sectors"));
    // The button's line takes the place of the empty one, so the file grows only by one line for
    // each sector in the list.
    EXPECT_EQ(lines.size(), 577u + static_cast<std::size_t>(sectors));
    EXPECT_EQ(lines[39], "SectorsIsr=1");
}

TEST_F(SavedScansTest, HebrewIsWindows1255WithCrLf) {
    EditOf("JmpGapEdit")->setText("שלום");
    const auto bytes = ReadWholeFile(Save("hebrew"));
    ASSERT_TRUE(bytes);
    // Each Hebrew letter is one byte here, so the four letters are F9 EC E5 ED; in UTF-8 they
    // would take eight bytes.
    EXPECT_NE(bytes->find("\r\nJmpGapEdit=\xF9\xEC\xE5\xED\r\nJmpGapCurrentChart="), std::string::npos);
    // 17 characters and the two of the line end make 19.
    EXPECT_EQ(bytes->substr(0, 19), "GroupsListBox,0=0\r\n");
    // The last line is closed by a line end as well.
    EXPECT_TRUE(bytes->ends_with("PercDown_Edit=1\r\n"));
}

// Every carried control comes back; the uncarried ones keep what they had.
TEST_F(SavedScansTest, SaveThenLoadRestoresTheCarriedControls) {
    std::map<std::string, std::string> saved;
    int n = 0;
    for (const ScannerControl& c : ScannerControls()) {
        // The counter gives every edit a text of its own and ticks every second box, so values
        // landing in the wrong control show up.
        ++n;
        switch (c.Kind) {
            case ControlKind::Check:
                if (std::string_view(c.Name).starts_with("JcsBol_")) break;  // the pattern boxes tick their periods
                Box(c.Name)->setChecked(n % 2 == 0);
                break;
            case ControlKind::Combo:
                if (ComboOf(c.Name)->count() > 1) ComboOf(c.Name)->setCurrentIndex(1);
                break;
            // The text holds a "=" of its own, which must survive the split of the line into key
            // and value.
            case ControlKind::Edit: EditOf(c.Name)->setText(QString::number(n) + "=x"); break;
        }
    }
    TSuperKvtForm::SetItemTicked(form->CheckList("PortfolioListBox"), 1, true);
    TSuperKvtForm::SetItemTicked(form->CheckList("BuyEventsList"), 35, true);
    // Taken from the panel after all the changes, so it also holds what the boxes did to each
    // other.
    const ScanPanelValues before = form->PanelValues();
    const std::string path = Save("round");
    // Everything changed after the save: the carried controls return, the rest stay.
    for (const ScannerControl& c : ScannerControls()) {
        switch (c.Kind) {
            case ControlKind::Check:
                // The pattern boxes stay: their click would tick the period boxes again.
                if (std::string_view(c.Name).ends_with("Pattern_CB")) break;
                Box(c.Name)->setChecked(!Box(c.Name)->isChecked());
                break;
            case ControlKind::Combo: ComboOf(c.Name)->setCurrentIndex(0); break;
            case ControlKind::Edit: EditOf(c.Name)->setText("changed"); break;
        }
    }
    TSuperKvtForm::SetItemTicked(form->CheckList("PortfolioListBox"), 1, false);
    TSuperKvtForm::SetItemTicked(form->CheckList("BuyEventsList"), 35, false);
    // A second picture, because the controls that the file does not carry must keep these values
    // and not go back to the saved ones.
    const ScanPanelValues changed = form->PanelValues();
    form->TzuraLoad(path);
    const ScanPanelValues after = form->PanelValues();
    for (const ScannerControl& c : ScannerControls()) {
        SCOPED_TRACE(c.Name);
        // Run above 0 marks a control that the file carries.
        EXPECT_EQ(after.at(c.Name), c.Run > 0 ? before.at(c.Name) : changed.at(c.Name));
    }
    EXPECT_EQ(after.at("PortfolioListBox,1"), "1");
    EXPECT_EQ(after.at("BuyEventsList,35"), "1");
    // The value is everything after the first "=", so the second one is still there.
    EXPECT_EQ(EditOf("JmpGapEdit")->text().right(2), "=x");
}

TEST_F(SavedScansTest, LineRules) {
    struct Case {
        const char* line;
        const char* control;
        const char* before;
        const char* after;
    };
    // Keys are matched with their case. A box is ticked by exactly "1"; "true", " 1", an empty
    // value or a bare key untick it. A bare edit key puts the whole line into the edit. An index
    // beyond a combo's items, such as 99, leaves it with no choice, -1. Empty lines and unknown
    // keys change nothing.
    const Case cases[] = {
        {"PatternBuy_Cb=1", "PatternBuy_Cb", "0", "1"},
        {"patternbuy_cb=1", "PatternBuy_Cb", "0", "0"},
        {"PatternBuy_Cb=true", "PatternBuy_Cb", "1", "0"},
        {"PatternBuy_Cb= 1", "PatternBuy_Cb", "1", "0"},
        {"PatternBuy_Cb=", "PatternBuy_Cb", "1", "0"},
        {"PatternBuy_Cb", "PatternBuy_Cb", "1", "0"},
        {"StiyaBuy_CB=1", "Stiya_Buy_CB", "0", "1"},
        {"Stiya_Buy_CB=1", "Stiya_Buy_CB", "0", "0"},
        {"JmpGapEdit=a=b=c", "JmpGapEdit", "5", "a=b=c"},
        {"JmpGapEdit", "JmpGapEdit", "5", "JmpGapEdit"},
        {"JmpGapDir=1", "JmpGapDir", "0", "1"},
        {"JmpGapDir=-1", "JmpGapDir", "0", "-1"},
        {"JmpGapDir=99", "JmpGapDir", "0", "-1"},
        {"Jcs_PatternCombo=3", "Jcs_PatternCombo", "0", "0"},
        {"", "JmpGapEdit", "5", "5"},
        {"NoSuchKey=1", "JmpGapEdit", "5", "5"},
    };
    const std::size_t messages = dialogs.messages().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Found by the control's own name, which is not always the key in the line.
        const ScannerControl* control = FindScannerControl(c.control);
        ASSERT_NE(control, nullptr);
        const QString before = QString::fromUtf8(c.before);
        // The cases share one form, so each sets its control to a known state first.
        if (control->Kind == ControlKind::Check) Box(c.control)->setChecked(before == "1");
        else if (control->Kind == ControlKind::Combo) ComboOf(c.control)->setCurrentIndex(before.toInt());
        else EditOf(c.control)->setText(before);
        // All these lines count as good, the unknown key included, so none of them would stop a
        // load.
        EXPECT_TRUE(form->ApplyTzuraLine(c.line));
        EXPECT_EQ(form->PanelValues().at(c.control), c.after);
    }
    EXPECT_EQ(dialogs.messages().size(), messages);
}

TEST_F(SavedScansTest, ListAndSectorLines) {
    QListWidget* lists = form->CheckList("PortfolioListBox");
    EXPECT_TRUE(form->ApplyTzuraLine("PortfolioListBox,1=1"));
    EXPECT_TRUE(TSuperKvtForm::ItemTicked(lists, 1));
    EXPECT_TRUE(form->ApplyTzuraLine("PortfolioListBox,7=1"));   // beyond the lists: skipped
    EXPECT_FALSE(form->ApplyTzuraLine("PortfolioListBox,-1=1"));
    // The groups are a fixed list of 0 to 36, so index 37 is an error, while a watch list index
    // past the end is merely skipped.
    EXPECT_FALSE(form->ApplyTzuraLine("GroupsListBox,37=1"));
    EXPECT_FALSE(form->ApplyTzuraLine("GroupsListBox,x=1"));
    // Only the part up to the second comma is read as the index: "3,9" ticks item 3.
    EXPECT_TRUE(form->ApplyTzuraLine("GroupsListBox,3,9=1"));
    EXPECT_TRUE(TSuperKvtForm::ItemTicked(form->CheckList("GroupsListBox"), 3));
    // An empty sector line leaves the buttons; a bare or zero sector key runs the action.
    EXPECT_TRUE(form->ApplyTzuraLine(""));
    EXPECT_FALSE(form->SectorsUs->Down());
    for (const char* line : {"SectorsUs", "SectorsUs=0"}) {
        // Another button is pressed before each line, so the line has to move the choice and not
        // just find it there.
        form->SectorsIsrClick();
        EXPECT_TRUE(form->ApplyTzuraLine(line));
        EXPECT_TRUE(form->SectorsUs->Down()) << line;
        EXPECT_FALSE(form->SectorsIsr->Down()) << line;
        EXPECT_EQ(ScanSectorMode, 9);
    }
}

TEST_F(SavedScansTest, DamagedLineStopsTheLoadWithItsPlace) {
    const std::size_t before = dialogs.messages().size();
    // The lines before the damaged one stay applied and those after it are not read; nothing is
    // rolled back.
    Load("damaged", {"PatternBuy_Cb=1", "JmpGapDir=x", "PatternSell_Cb=1"});
    EXPECT_TRUE(Box("PatternBuy_Cb")->isChecked());
    EXPECT_FALSE(Box("PatternSell_Cb")->isChecked());
    ASSERT_EQ(dialogs.messages().size(), before + 1);
    const std::string message = dialogs.messages().back();
    EXPECT_NE(message.find(Super("damaged")), std::string::npos);
    // The message names the file and the line, counted from 1.
    EXPECT_NE(message.find("בשורה 2"), std::string::npos);
    // A bare combo key is a damaged line too.
    EXPECT_FALSE(form->ApplyTzuraLine("JmpGapDir"));
}

TEST_F(SavedScansTest, FileCutInALineLoadsWhatItHolds) {
    // The last line has no line end, yet it is applied with the value as far as it goes.
    ASSERT_TRUE(WriteFileAtomic(Super("cut"), "PatternBuy_Cb=1\r\nJmpGapEdit=12"));
    form->TzuraLoad(Super("cut"));
    EXPECT_TRUE(Box("PatternBuy_Cb")->isChecked());
    EXPECT_EQ(EditOf("JmpGapEdit")->text(), "12");
    // LF line ends read as well; a missing file changes nothing.
    ASSERT_TRUE(WriteFileAtomic(Super("lf"), "PatternSell_Cb=1\nJmpGapEdit=13\n"));
    form->TzuraLoad(Super("lf"));
    EXPECT_TRUE(Box("PatternSell_Cb")->isChecked());
    EXPECT_EQ(EditOf("JmpGapEdit")->text(), "13");
    form->TzuraLoad(Super("missing"));
    EXPECT_EQ(EditOf("JmpGapEdit")->text(), "13");
}

TEST_F(SavedScansTest, LoadCommandShowsTheBareNameAndStartsNoScan) {
    Load("quick", {"QuickFilter_Chart=2", "PatternBuy_Cb=1"});
    // Emptied so that the name checked below can only come from the load command. The command
    // shows the bare name, where saving shows the whole path.
    form->TzuraLabel->setText("");
    form->CounterLabel->setText("before");
    dialogs.answerText(Super("quick"));
    form->TzuraLoadButClick();
    EXPECT_EQ(form->TzuraLabel->text().toStdString(), "quick");
    EXPECT_EQ(ComboOf("QuickFilter_Chart")->currentIndex(), 2);
    EXPECT_EQ(form->CounterLabel->text(), "before");
    // Cancelling changes nothing, the label included.
    form->TzuraLoadButClick();
    EXPECT_EQ(form->TzuraLabel->text().toStdString(), "quick");
    // A cancelled save must not put a new name in the label either.
    dialogs.answerText(std::nullopt);
    form->TzuraSaveButClick();
    EXPECT_EQ(form->TzuraLabel->text().toStdString(), "quick");
}

TEST_F(SavedScansTest, LoadingAPatternBoxTicksThePeriods) {
    // The periods are cleared first and the pattern box comes last; ticking it runs its click,
    // which ticks all three periods over the zeros just loaded.
    Load("pattern", {"JcsBol_Daily_CB=0", "JcsBol_Weekly_CB=0", "JcsBol_Monthly_CB=0", "JcsBol_BuyPattern_CB=1"});
    for (const char* p : {"JcsBol_Daily_CB", "JcsBol_Weekly_CB", "JcsBol_Monthly_CB"}) EXPECT_TRUE(Box(p)->isChecked()) << p;
}

TEST_F(SavedScansTest, ResetThenSaveWritesTheFixedValues) {
    for (const bool pattern : {false, true}) {
        SCOPED_TRACE(pattern ? "pattern ticked" : "no pattern");
        // Moves every control away from its reset value, so whatever the reset leaves alone can be
        // told from what it sets.
        for (const ScannerControl& c : ScannerControls()) {
            if (c.Kind == ControlKind::Check) Box(c.Name)->setChecked(true);
            if (c.Kind == ControlKind::Combo && ComboOf(c.Name)->count() > 1) ComboOf(c.Name)->setCurrentIndex(1);
            if (c.Kind == ControlKind::Edit) EditOf(c.Name)->setText("kept");
        }
        // The pattern boxes are the only difference between the two rounds; they decide whether
        // the three period boxes end up ticked.
        if (!pattern)
            for (const char* p : {"JcsBol_BuyPattern_CB", "JcsBol_SellPattern_CB"}) Box(p)->setChecked(false);
        form->SectorsFundsClick();
        TSuperKvtForm::SetItemTicked(form->CheckList("GroupsListBox"), 5, true);
        ComboOf("TradeStatusCombo")->setCurrentIndex(1);
        form->CounterLabel->setText("before");
        form->ClearAllButClick();
        // The counter text is untouched, so the reset did not run a scan.
        EXPECT_EQ(form->CounterLabel->text(), "before");
        EXPECT_EQ(ScanSectorMode, 0);
        EXPECT_EQ(form->CheckList("SectorsListBox")->count(), 0);
        for (TTransparentButton* b : {form->SectorsIsr, form->SectorsBonds, form->SectorsUs, form->SectorsFunds})
            EXPECT_FALSE(b->Down());
        // These three controls are outside the reset and keep what was set above.
        EXPECT_EQ(ComboOf("TradeStatusCombo")->currentIndex(), 1);
        EXPECT_EQ(ComboOf("MA_Param")->currentIndex(), 1);
        EXPECT_EQ(EditOf("cupon_Edit_Min")->text(), "kept");
        const auto lines = Lines(Save("reset"));
        // The only boxes that may be 1 in the saved file; every other carried box must be written
        // as 0.
        const std::set<std::string> ticked = pattern
            ? std::set<std::string>{"Areas_TrendM_CB", "Areas_TrendW_CB", "Areas_TrendD_CB", "JcsBol_Daily_CB",
                                    "JcsBol_Weekly_CB", "JcsBol_Monthly_CB"}
            : std::set<std::string>{"Areas_TrendM_CB", "Areas_TrendW_CB", "Areas_TrendD_CB"};
        for (const ScannerControl& c : ScannerControls())
            if (c.Run > 0 && c.Kind == ControlKind::Check) {
                EXPECT_EQ(LineOf(lines, c.key()), ticked.count(c.key()) ? "1" : "0") << c.Name;
            }
        struct Edit {
            const char* name;
            const char* text;
        };
        // Resetting does not mean emptying: most edits return to a starting number, the price
        // limit becomes empty, and the coupon edit keeps its text.
        const Edit edits[] = {{"PriceLessThan_Edit", ""},       {"VolMoreThanEdit", "1000"},
                              {"DistanceFar_MaxEdit", "85"},    {"DistanceClose_YearEdit", "5"},
                              {"HonLess_Edit", "1000"},         {"PtoB_RatioLess_Edit", "1"},
                              {"HonMaazan_RatioLess_Edit", "0.1"}, {"DaysDiv_Edit", "365"},
                              {"AdxFilter_Monthly_Edit", "10"}, {"MfiFilter_Weekly_Edit", "50"},
                              {"Atr2Filter_Monthly_Edit", "10"}, {"PriceUp_Edit", "0"},
                              {"PercDown_Edit", "1"},           {"VolCandleChangeOpen_Edit", "5"},
                              {"JmpGapEdit", "5"},              {"UsFin_market_cap_Low_Edit", "100"},
                              {"UsFin_eps_Edit", "1"},          {"UsFin_price_earnings_Edit", "10"},
                              {"UsFin_revenue_q_growth_Edit", "0"}, {"cupon_Edit_Min", "kept"}};
        for (const Edit& e : edits) EXPECT_EQ(LineOf(lines, e.name), e.text) << e.name;
        for (const char* combo : {"TrendM_Combo", "QuickFilter_Daily", "ScnInd_CCIParam", "Ichimoku2_EventType",
                                  "Atr1Filter_Weekly_Opt", "UsFin_profit_margin_Combo", "JmpGapPreviousChart"})
            EXPECT_EQ(LineOf(lines, combo), "0") << combo;
        // This combo goes back to item 4 and not to the first one, unlike those in the loop above.
        EXPECT_EQ(LineOf(lines, "JmpGapPreviousRate"), "4");
        EXPECT_EQ(LineOf(lines, "MA_Param"), "1");
        EXPECT_EQ(LineOf(lines, "GroupsListBox,5"), "0");
        // Pressing the funds button was undone, so the sector place is an empty line again.
        EXPECT_EQ(lines[39], "");
    }
}

TEST(SavedScanFile, DefaultPanelWritesTheFullFile) {
    const auto lines = SavedScanLines(DefaultScanPanel());
    // Made without a window, so there are no watch list lines: the empty sector line follows the
    // 37 groups directly, at place 37 instead of 39.
    EXPECT_EQ(lines.size(), 575u);
    EXPECT_EQ(lines[37], "");
}

}  // namespace
}  // namespace kvt
