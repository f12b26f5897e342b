/*
 * Drives a TTechnicalToolsForm through its controls and handlers and checks the global
 * TechToolsParams block, the texts the palette shows and the updates sent to the active chart. The
 * fixture's ShowActiveChart hook copies the block on each call, so a test can tell how many
 * updates an action caused and with which values. Answers to dialogs are queued in a DialogScript
 * before the action that asks for them. The palette works on globals, so the fixture sets language
 * and hooks before building it and restores the saved values after destroying it.
 */
#include "chart/technical_tools_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/graph_form_hooks.h"
#include "database/settings_record.h"
#include "platform/ui/dialogs.h"
#include "tests/support/menu_texts.h"
#include "tests/support/wheel.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// The palette takes its language when it is created, so a test that wants another one must destroy
// it, change Settings and build a new one, as EnglishTexts does.
class PaletteTest : public testing::Test {
protected:
    void SetUp() override {
        savedSettings_ = Settings;
        savedParams_ = TechToolsParams;
        Settings.Language = 'H';
        ChartHooks = GraphFormHooks{};
        // Each status update reaches the active chart once.
        ChartHooks.ShowActiveChart = [this] {
            ++pushes;
            // A copy of the block per update keeps the values in between, such as each step of a
            // held button, which the final block no longer shows.
            pushed.push_back(TechToolsParams);
        };
        dialogs_ = std::make_unique<DialogScript>();
        palette = std::make_unique<TTechnicalToolsForm>();
        // Zeroed after the palette is built, so an update sent during construction would not count
        // towards the test.
        pushes = 0;
        pushed.clear();
    }
    void TearDown() override {
        // The palette goes first, while the globals still hold what it worked with; the hooks
        // follow because their lambda holds this fixture's address and must not outlive it.
        palette.reset();
        ChartHooks = GraphFormHooks{};
        TechToolsParams = savedParams_;
        Settings = savedSettings_;
        PaletteReady = 0;
    }
    // Loads a block into the palette as an activated chart does.
    void Load(const TechToolsBlock& b) {
        TechToolsPaletteView view;
        // A failed ASSERT leaves Load and not the test that called it, so the test would go on
        // with the palette unloaded.
        ASSERT_TRUE(Init_Params(b, view, [this](const TechToolsPaletteView& v) { palette->ShowValues(v); }));
    }

    std::unique_ptr<DialogScript> dialogs_;
    std::unique_ptr<TTechnicalToolsForm> palette;
    int pushes = 0;
    std::vector<TechToolsBlock> pushed;
    SettingsRecord savedSettings_{};
    TechToolsBlock savedParams_{};
};

TEST_F(PaletteTest, CreationShowsTheDefaults) {
    EXPECT_EQ(palette->MaBoxes[1]->text(), "13");
    EXPECT_EQ(palette->Macd_LongMa_Edit->text(), "17");
    // This edit holds two periods, which the status update splits at the comma into AlligatorP1A =
    // 13 and AlligatorP1B = 8.
    EXPECT_EQ(palette->Alligator_Edits[0]->text(), "13,8");
    EXPECT_EQ(palette->ToolsComboBox2->currentText(), "Additional Oscillators");
    EXPECT_EQ(palette->ToolsComboBox1->count(), 9);
    EXPECT_EQ(palette->size(), QSize(233, 268));
    EXPECT_EQ(palette->MaBoxes[0]->toolTip(), QString::fromUtf8("ממוצע נע רגיל בצבע שחור"));
}

// The narrow arrangement a dock on a small screen takes: every control of the
// palette inside it, none over another, each as high as in the usual arrangement
// (the note wraps); back in the usual one, every control is where it was.
TEST_F(PaletteTest, NarrowArrangementHoldsEveryControlApart) {
    // Each control is kept with its usual place, both to compare heights in the narrow arrangement
    // and to check the way back. Children that are windows of their own, such as menus, are left
    // out because their geometry is in screen coordinates.
    std::vector<std::pair<QWidget*, QRect>> wide;
    for (QObject* o : palette->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) wide.emplace_back(w, w->geometry());
    ASSERT_GT(wide.size(), 60u);
    palette->SetCompact(true);
    EXPECT_TRUE(palette->Compact());
    EXPECT_EQ(palette->size(), TTechnicalToolsForm::kCompactSize);
    EXPECT_LT(palette->width(), TTechnicalToolsForm::kWideSize.width());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        QWidget* w = wide[i].first;
        const std::string name = w->objectName().toStdString();
        EXPECT_TRUE(palette->rect().contains(w->geometry())) << name << " outside the palette";
        if (w != palette->CancelNote) {
            EXPECT_EQ(w->height(), wide[i].second.height()) << name;
        }
        // Starting at i + 1 compares each pair once and no control with itself, which would count
        // as an overlap.
        for (std::size_t j = i + 1; j < wide.size(); ++j) {
            EXPECT_FALSE(w->geometry().intersects(wide[j].first->geometry()))
                << name << " over " << wide[j].first->objectName().toStdString();
        }
    }
    palette->SetCompact(false);
    EXPECT_EQ(palette->size(), QSize(233, 268));
    for (const auto& [w, place] : wide) EXPECT_EQ(w->geometry(), place) << w->objectName().toStdString();
}

// In both arrangements the simple averages (with their "-" and "+") and the
// exponential ones stand on rows of their own, no line holding both, and the row
// letters stand beside the rows they name: M and A beside the simple ones, E and X
// beside the exponential ones.
TEST_F(PaletteTest, EachRowOfAveragesKeepsItsBoxesAndLetters) {
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "narrow arrangement" : "usual arrangement");
        palette->SetCompact(compact);
        // The lines (top to bottom) the controls of a row of averages take.
        const auto band = [this](std::initializer_list<std::size_t> averages) {
            int top = INT_MAX, bottom = INT_MIN;
            for (std::size_t k : averages)
                for (const QWidget* w : {static_cast<QWidget*>(palette->MaBoxes[k]),
                                         static_cast<QWidget*>(palette->MaMinus[k]),
                                         static_cast<QWidget*>(palette->MaPlus[k])}) {
                    top = std::min(top, w->geometry().top());
                    // QRect::bottom() is the last line inside the control, top + height - 1, so
                    // two rows that touch without sharing a line, say 40 and 41, pass the strict
                    // comparison below.
                    bottom = std::max(bottom, w->geometry().bottom());
                }
            return std::pair{top, bottom};
        };
        const auto [maTop, maBottom] = band({0, 1, 2});
        const auto [emaTop, emaBottom] = band({3, 4});
        EXPECT_LT(maBottom, emaTop) << "a line holds simple and exponential averages";
        const auto beside = [](const QLabel* letter, int top, int bottom) {
            const int middle = letter->geometry().center().y();
            return middle >= top && middle <= bottom;
        };
        for (std::size_t i : {0u, 1u})
            EXPECT_TRUE(beside(palette->StaticTexts[i], maTop, maBottom))
                << palette->StaticTexts[i]->text().toStdString() << " not beside the simple averages";
        for (std::size_t i : {2u, 3u})
            EXPECT_TRUE(beside(palette->StaticTexts[i], emaTop, emaBottom))
                << palette->StaticTexts[i]->text().toStdString() << " not beside the exponential averages";
    }
}

// The timer's handler is called directly instead of waiting for real time, so the number of ticks
// is exact. RepeatDown names the button, MaTimerTimer counts ticks and RepeatUp stops the timer.
TEST_F(PaletteTest, HeldAverageButtonsRepeat) {
    struct Case {
        const char* code;
        std::int32_t TechToolsBlock::*field;
        std::int32_t start;
        int ticks;
        std::int32_t end;
        int steps;
    };
    // 40 ticks giving 8 steps means one step in five ticks: MA2 goes 13, 14 and so on to 21. MA1
    // goes 3, 2, 1 and then holds, so its other six step times send nothing. With no tick at all
    // the period stays at 26, so pressing the button is not a step in itself.
    const Case cases[] = {
        {"MA2+", &TechToolsBlock::Ma2Days, 13, 40, 21, 8},  // one second: a step every 125 ms
        {"MA1-", &TechToolsBlock::Ma1Days, 3, 40, 1, 2},    // stops at 1
        {"EMA2-", &TechToolsBlock::Ema2Days, 1, 10, 1, 0},
        {"MA3+", &TechToolsBlock::Ma3Days, 26, 0, 26, 0},   // released before the first tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TechToolsParams.*c.field = c.start;
        pushes = 0;
        pushed.clear();
        palette->RepeatDown(c.code);
        for (int i = 0; i < c.ticks; ++i) palette->MaTimerTimer();
        palette->RepeatUp();
        EXPECT_EQ(TechToolsParams.*c.field, c.end);
        EXPECT_EQ(pushes, c.steps);
        // Each step went to the chart with its own period.
        for (int i = 0; i < static_cast<int>(pushed.size()); ++i)
            EXPECT_EQ(pushed[static_cast<std::size_t>(i)].*c.field,
                      c.start + (c.end > c.start ? i + 1 : -(i + 1)));
        EXPECT_FALSE(palette->MaTimer.isActive());
    }
    EXPECT_EQ(palette->MaBoxes[1]->text(), "21");
}

TEST_F(PaletteTest, RsiAndStochasticStopAtOne) {
    TechToolsParams.RsiDays = 1;
    TechToolsParams.StocDays = 2;
    palette->RsiStep(-1);
    palette->StochaStep(-1);
    palette->StochaStep(-1);
    EXPECT_EQ(TechToolsParams.RsiDays, 1);
    EXPECT_EQ(TechToolsParams.StocDays, 1);
    EXPECT_EQ(palette->StochLabel->text(), "1");
}

TEST_F(PaletteTest, ToolCaptionShowsTheLastOscillatorOn) {
    TechToolsParams.RocDays = 11;
    TechToolsParams.CciDays = 22;
    TechToolsParams.ForceDays = 33;
    palette->RocCB->setChecked(true);
    palette->CCIcb->setChecked(true);
    EXPECT_EQ(palette->ToolCaption->text(), "22");
    EXPECT_EQ(TechToolsParams.Roc, 1);
    EXPECT_EQ(TechToolsParams.Cci, 1);
    palette->CleanButClick();
    // Force and PSAR: the status update shows Force, loading a block shows nothing.
    palette->PsarCb->setChecked(true);
    palette->ForceCb->setChecked(true);
    EXPECT_EQ(palette->ToolCaption->text(), "33");
    // The same block and the same ticked boxes as just before: the empty caption comes from the
    // loading path alone.
    Load(TechToolsParams);
    EXPECT_EQ(palette->ToolCaption->text(), "");
}

// What a refused entry turns into depends on the edit. The long MACD average falls to 2, not to
// its default of 17, and a negative width becomes 1.0, while an Ichimoku or Alligator zero ends in
// the default values and the edits marked "keeps" leave the block's value alone.
TEST_F(PaletteTest, EditsReadByTheStatusUpdate) {
    struct Case {
        const char* name;
        std::function<void(TTechnicalToolsForm&)> type;
        std::function<void(const TechToolsBlock&)> check;
    };
    // A width is read as far as it makes a number, so "2.5x" gives 2.5 and is not refused.
    const Case cases[] = {
        {"MACD 0", [](TTechnicalToolsForm& p) { p.Macd_LongMa_Edit->setText("0"); },
         [](const TechToolsBlock& b) { EXPECT_EQ(b.MacdLongDays, 2); }},
        {"negative width", [](TTechnicalToolsForm& p) { p.Bol_Stiya_Edit->setText("-1.5"); },
         [](const TechToolsBlock& b) { EXPECT_DOUBLE_EQ(b.BolDevi, 1.0); }},
        {"width with junk", [](TTechnicalToolsForm& p) { p.Bol_Stiya_Edit->setText("2.5x"); },
         [](const TechToolsBlock& b) { EXPECT_DOUBLE_EQ(b.BolDevi, 2.5); }},
        {"Ichimoku 0", [](TTechnicalToolsForm& p) { p.Ichimoku_Edits[2]->setText("0"); },
         [](const TechToolsBlock& b) { EXPECT_EQ(b.IchimokuP3, 52); }},
        {"Alligator 21", [](TTechnicalToolsForm& p) { p.Alligator_Edits[1]->setText("21"); },
         [](const TechToolsBlock& b) {
             // A single number with no comma fills both halves of the pair.
             EXPECT_EQ(b.AlligatorP2A, 21);
             EXPECT_EQ(b.AlligatorP2B, 21);
         }},
        {"Alligator 0,0", [](TTechnicalToolsForm& p) { p.Alligator_Edits[0]->setText("0,0"); },
         [](const TechToolsBlock& b) {
             EXPECT_EQ(b.AlligatorP1A, 13);
             EXPECT_EQ(b.AlligatorP1B, 8);
         }},
        {"Bollinger days 0 keeps", [](TTechnicalToolsForm& p) { p.Bol_Days_Edit->setText("0"); },
         [](const TechToolsBlock& b) { EXPECT_EQ(b.BolDays, 20); }},
        {"RSI average abc keeps", [](TTechnicalToolsForm& p) { p.RsiMaLabel->setText("abc"); },
         [](const TechToolsBlock& b) { EXPECT_EQ(b.RsiMaParam, 5); }},
        {"emptied MACD edit keeps", [](TTechnicalToolsForm& p) { p.Macd_ShortMa_Edit->clear(); },
         [](const TechToolsBlock& b) { EXPECT_EQ(b.MacdShortDays, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetParamsToDefault(TechToolsParams);
        Load(TechToolsParams);
        // Reset before the typing and not after it: the single update expected below covers both,
        // so setting the text may send none.
        pushes = 0;
        c.type(*palette);
        palette->Update_Status();
        c.check(TechToolsParams);
        EXPECT_EQ(pushes, 1);
    }
}

// PeriodTarget names the period the next typed answer goes to. Zero, negative and non-numeric
// answers leave MA1 at its default of 5, and an empty target leaves it alone even for a good
// answer of 40.
TEST_F(PaletteTest, TypedPeriods) {
    const struct {
        const char* target;
        const char* typed;
        std::int32_t TechToolsBlock::*field;
        std::int32_t expected;
    } cases[] = {
        {"MA1", "30", &TechToolsBlock::Ma1Days, 30},   {"MA1", "0", &TechToolsBlock::Ma1Days, 5},
        {"MA1", "-3", &TechToolsBlock::Ma1Days, 5},    {"MA1", "abc", &TechToolsBlock::Ma1Days, 5},
        {"SRSI", "21", &TechToolsBlock::RsiDays, 21},  {"SSTOC", "8", &TechToolsBlock::StocDays, 8},
        {"", "40", &TechToolsBlock::Ma1Days, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.typed);
        SetParamsToDefault(TechToolsParams);
        Load(TechToolsParams);
        palette->PeriodTarget = c.target;
        dialogs_->answerText(std::string(c.typed));
        palette->PU_EnterEditClick();
        EXPECT_EQ(TechToolsParams.*c.field, c.expected);
        if (std::string(c.target) == "SSTOC") {
            EXPECT_EQ(palette->StochLabel->text(), "8");
        }
        // An answer that a case did not ask for would otherwise be given to the next one.
        dialogs_->texts.clear();
    }
}

// One pair of buttons steps the oscillators that are switched on. Mfi is off and keeps its 9; Roc
// stops at 1 on the way down, whereas Dmi may reach 0, so the step up brings them to 2 and 1.
TEST_F(PaletteTest, OscillatorButtons) {
    TechToolsParams.Dmi = 1;
    TechToolsParams.DmiDays = 1;
    TechToolsParams.Roc = 1;
    TechToolsParams.RocDays = 1;
    TechToolsParams.Mfi = 0;
    TechToolsParams.MfiDays = 9;
    palette->OsciMinusClick();
    EXPECT_EQ(TechToolsParams.DmiDays, 0);  // the chart raises it to 2 when it draws
    EXPECT_EQ(TechToolsParams.RocDays, 1);
    palette->OsciPlusClick();
    EXPECT_EQ(TechToolsParams.DmiDays, 1);
    EXPECT_EQ(TechToolsParams.RocDays, 2);
    EXPECT_EQ(TechToolsParams.MfiDays, 9);
}

TEST_F(PaletteTest, MainWindowMenuEntryPoints) {
    palette->ToggleBox(TTechnicalToolsForm::Box::RsiCB);
    EXPECT_EQ(TechToolsParams.Rsi, 1);
    EXPECT_EQ(pushes, 1);
    palette->ToggleBox(TTechnicalToolsForm::Box::Ma2CB);
    EXPECT_EQ(TechToolsParams.Ma2, 1);
    palette->ToggleBox(TTechnicalToolsForm::Box::RsiCB);
    EXPECT_EQ(TechToolsParams.Rsi, 0);
    // A list entry: its dialog, then the status update.
    dialogs_->answerText(std::string("21"));
    palette->PickToolsComboBox1(2);
    EXPECT_EQ(TechToolsParams.MaStd, 1);
    EXPECT_EQ(TechToolsParams.MaStdDays, 21);
    // This entry asks twice, so two answers are queued in the order of the questions; the second
    // becomes ForceType.
    dialogs_->answerText(std::string("9"));
    dialogs_->answerText(std::string("2"));
    palette->PickToolsComboBox2(kToolsCombo2ForceIndex);
    EXPECT_EQ(TechToolsParams.Force, 1);
    EXPECT_EQ(TechToolsParams.ForceType, 2);
    EXPECT_EQ(palette->ForceCb->isChecked(), true);
    // An answer that is no period shows the framework's message and changes nothing more.
    const int before = pushes;
    dialogs_->answerText(std::string("0"));
    palette->PickToolsComboBox2(kToolsCombo2Cci);
    EXPECT_EQ(pushes, before);
    EXPECT_EQ(dialogs_->messages().back(), "'0' is not a valid integer value");
    // Clear: every switch off, the boxes unticked, the list's text back.
    palette->CleanButClick();
    EXPECT_EQ(TechToolsParams.Ma2, 0);
    EXPECT_EQ(TechToolsParams.Force, 0);
    EXPECT_EQ(TechToolsParams.MaStd, 0);
    EXPECT_FALSE(palette->MaBoxes[1]->isChecked());
    EXPECT_FALSE(palette->ForceCb->isChecked());
    EXPECT_EQ(palette->ToolsComboBox2->currentText(), "Additional Oscillators");
}

// A notch of the wheel over the palette's closed lists opens no dialog and applies
// nothing; a click in a list opens its entry's dialogs, once.
TEST_F(PaletteTest, TheWheelOverTheListsOpensNothing) {
    palette->show();
    for (QComboBox* box : {palette->ToolsComboBox1, palette->ToolsComboBox2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        for (const int notches : {-1, 1}) {
            SCOPED_TRACE(notches);
            // Entry 2 has a neighbour above and below, so a notch either way could move the list.
            // Setting it in code must send no update either: pushes is not reset in these loops,
            // so the zero below covers this line too.
            box->setCurrentIndex(2);
            const TechToolsBlock before = TechToolsParams;
            dialogs_->calls.clear();
            test::TurnWheel(box, notches);
            EXPECT_EQ(box->currentIndex(), 2);
            EXPECT_TRUE(dialogs_->calls.empty());
            EXPECT_EQ(TechToolsParams, before);
            EXPECT_EQ(pushes, 0);
        }
    }
    dialogs_->answerText(std::string("21"));
    // Entry 2 is already the current one, so the click has to be noticed without a change of
    // index.
    ASSERT_TRUE(test::ClickListEntry(palette->ToolsComboBox1, 2));
    EXPECT_EQ(TechToolsParams.MaStd, 1);
    EXPECT_EQ(TechToolsParams.MaStdDays, 21);
    EXPECT_EQ(pushes, 1);
}

TEST_F(PaletteTest, WithoutAnActiveChartOnlyTheBlockChanges) {
    ChartHooks.ShowActiveChart = nullptr;
    TechToolsBlock before = TechToolsParams;
    palette->ObvCb->setChecked(true);
    before.Obv = 1;
    EXPECT_EQ(TechToolsParams, before);
}

TEST_F(PaletteTest, ClosingHidesAndReleasesTheMainWindowButton) {
    int released = 0;
    ChartHooks.TechPaletteClosed = [&] { ++released; };
    TechPaletteShown = 1;
    palette->show();
    palette->close();
    EXPECT_TRUE(palette->isHidden());
    EXPECT_EQ(TechPaletteShown, 0);
    EXPECT_EQ(released, 1);
}

TEST_F(PaletteTest, EnglishTexts) {
    // Assigning the new palette straight away would build it while the old one still exists and
    // destroy the old one after it; the reset avoids having two at once.
    palette.reset();
    Settings.Language = 'E';
    palette = std::make_unique<TTechnicalToolsForm>();
    EXPECT_EQ(palette->CleanBut->text(), "Clear All");
    EXPECT_EQ(palette->ToolsComboBox1->count(), 25);
    EXPECT_EQ(palette->RsiCB->toolTip(), "RSI - Relative strengh index");
    // This tooltip keeps its Hebrew ending in the English palette too, so a check for Hebrew over
    // all tooltips would fail; the checks below cover the menu texts and the note.
    EXPECT_EQ(palette->VwapCB->toolTip(),
              QString::fromUtf8("Volumes Weighted Average Price המחיר כפונקצייית המחזור"));
    // Its menu and its note read in English too.
    EXPECT_EQ(test::HebrewMenuTexts(*palette), std::vector<std::string>{});
    EXPECT_FALSE(HasHebrew(palette->CancelNote->text())) << palette->CancelNote->text().toStdString();
}

// The palette's lists read in the program's direction, which its language sets:
// left to right in English ("MA & St.Dev." with its entries at the left), right to
// left in Hebrew; the box and the list it opens alike.
TEST_F(PaletteTest, ListsReadInTheProgramsDirection) {
    // The direction belongs to the whole application, not to the palette, so the value found here
    // is put back at the end. EXPECT failures do not leave the test early, so the last line is
    // reached after them.
    const Qt::LayoutDirection programs = QGuiApplication::layoutDirection();
    for (const auto& [language, direction] :
         {std::pair{'E', Qt::LeftToRight}, std::pair{'H', Qt::RightToLeft}}) {
        SCOPED_TRACE(std::string(1, language));
        palette.reset();
        Settings.Language = language;
        QGuiApplication::setLayoutDirection(direction);
        palette = std::make_unique<TTechnicalToolsForm>();
        for (QComboBox* list : {palette->ToolsComboBox1, palette->ToolsComboBox2}) {
            SCOPED_TRACE(list->objectName().toStdString());
            EXPECT_EQ(list->layoutDirection(), direction);
            EXPECT_EQ(list->lineEdit()->layoutDirection(), direction);
            EXPECT_EQ(list->view()->layoutDirection(), direction);
        }
    }
    QGuiApplication::setLayoutDirection(programs);
}

}  // namespace
}  // namespace kvt
