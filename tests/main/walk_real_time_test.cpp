// The walk through every command of the real-time window on a demo share: the quote
// request, the charts it opens, the market's news, and the profit-and-loss
// calculator, in Hebrew and English.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "chart/graph_form.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "portfolio/real_time_form.h"
#include "tests/main/walk_windows.h"

namespace kvt::test {
namespace {

// A Tel Aviv share (group 2) of the demo folder: it has quotes, news and intraday bars.
constexpr std::int32_t kQuotedShare = 1081124;

// Builds the real-time window directly on the main form, so SetUp also does the wiring: the global
// RealTimeForm pointer and the hooks through which the window opens charts and reports its
// closing.
class WalkRealTime : public WindowWalk {
protected:
    void SetUp() override {
        WindowWalk::SetUp();
        window = std::make_unique<TRealTimeForm>(form.get());
        RealTimeForm = window.get();
        // The hooks capture the plain form pointer, so they are valid only while the form lives;
        // TearDown empties them before the base class takes its turn.
        TControlForm* control = form.get();
        RealTimeHooks.OpenChart = [control](std::int32_t number, std::int32_t minutes, std::uint8_t pf) {
            control->OpenChart(number, minutes, pf);
        };
        RealTimeHooks.FormClosed = [control] { control->RealTimeFormClosed(); };
    }
    void TearDown() override {
        // The order matters: the subwindows close while the real-time window and its hooks still
        // exist, the globals are emptied before the window they refer to is destroyed, and the
        // base comes last because the window was built on its form.
        form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        RealTimeHooks = RealTimeFormHooks{};
        RealTimeForm = nullptr;
        window.reset();
        WindowWalk::TearDown();
    }
    // The charts of the share, after their downloads.
    int Charts() {
        // A chart that lands makes itself the real-time window's security; let every
        // chart's loading end first.
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* c = dynamic_cast<TGraphForm*>(child->widget())) {
                c->IndayFetchTask.Finish();
                c->ReloadTask.Finish();
            }
        // Events handled in one round may start further downloads, so waiting and event handling
        // alternate for 20 rounds. A wait that does not go idle within its limit is recorded as a
        // failure, but the count still follows.
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(DownThrd::WaitIdle(30000));
            QApplication::processEvents();
        }
        int n = 0;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* c = dynamic_cast<TGraphForm*>(child->widget()); c && c->Security.Number == kQuotedShare) ++n;
        return n;
    }
    // Compares as numbers, so the format of the text does not matter; the checks on RatioEdit and
    // PLP_Edit read the text itself and so fix the two decimals too.
    static double Value(const QLineEdit* e) { return ParseNumber(e->text().toStdString()); }

    std::unique_ptr<TRealTimeForm> window;
};

TEST_P(WalkRealTime, EveryCommandOfTheRealTimeWindow) {
    const SecurityRecord share = FindSecurity("", 0, kQuotedShare, "", 0);
    // The unary plus hands the assertion a temporary value, because gtest takes its arguments by
    // reference and would otherwise bind to the record's own field.
    ASSERT_EQ(+share.Number, kQuotedShare);
    TRealTimeForm& w = *window;
    // The security is set before the mode is opened, and the downloads are waited for, so the walk
    // starts from a settled window.
    w.Set_Nr(share.Name.str(), share.Symbol.str(), share.Group, share.Number, 0);
    w.OpenInMode(kRealTimeQuoteMode);
    QApplication::processEvents();
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    QApplication::processEvents();

    // Shared by the chart rows: the preparation stores the count and the check expects one more,
    // so charts opened by earlier rows do not matter.
    int charts = 0;
    const auto shot = [this, &w](const std::string& what) {
        // The language is part of the file name, which keeps the Hebrew and English runs from
        // overwriting each other's pictures.
        SaveWindowShot(w, ("real-time-" + what + "-" + Language() + ".png").c_str());
    };
    const auto calculator = [&](std::vector<std::pair<QLineEdit*, const char*>> fields) {
        // The returned preparation runs later, from the table, so fields is captured by copy: the
        // parameter is gone once calculator returns. The rest is captured by reference and lives
        // until the test ends.
        return [&, fields] {
            w.OpenInMode(kRealTimeCalculatorMode);
            // Both boxes are cleared for each calculator row, so a tick left by an earlier row
            // cannot change the base price, and the rows that click a box must find it ticked
            // afterwards.
            w.StopTakeOpenCB->setChecked(false);
            w.HamaraCB->setChecked(false);
            w.CurrentPrice_Edit->setText("100");
            w.Amount_Edit->setText("10");
            w.EnterPrice_Edit->setText("90");
            // The row's own fields are filled last, over the common prices and amount.
            for (const auto& [edit, text] : fields) edit->setText(QString::fromUtf8(text));
        };
    };

    const std::vector<WalkCommand> table = {
        // ---- the top panel ----
        {"ButOk", [&] { w.OpenInMode(kRealTimeQuoteMode); },
         [&] {
             EXPECT_FALSE(w.QuoteRequestUrl.empty());
             EXPECT_FALSE(w.LastLabel->text().isEmpty()) << "no quote shown";
             shot("quote");
         }},
        {"GraphDailyBut", [&] { charts = Charts(); }, [&] { EXPECT_EQ(Charts(), charts + 1) << "no daily chart"; }},
        {"GraphIndayBut", [&] {
             charts = Charts();
             // The answer is queued before the command fires, ready for the text the button asks
             // for.
             script.answerText("5");
         },
         [&] { EXPECT_EQ(Charts(), charts + 1) << "no intraday chart"; }},
        {"AllNewsBut", {},
         [&] {
             EXPECT_EQ(w.RealTimeWindowMode, kRealTimeDailyNewsMode);
             EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
             shot("news");
         }},
        // ---- the calculator: levels from the current price 100, 10 units ----
        {"StopBut_Perc", calculator({{w.StopEdit_Perc, "5"}}), [&] { EXPECT_DOUBLE_EQ(Value(w.StopEdit_Rate), 95); }},
        {"StopBut_Rate", calculator({{w.StopEdit_Rate, "90"}}), [&] { EXPECT_DOUBLE_EQ(Value(w.StopEdit_Perc), 10); }},
        {"StopBut_Money", calculator({{w.StopEdit_Money, "50"}}), [&] { EXPECT_FALSE(w.StopEdit_Perc->text().isEmpty()); }},
        {"TakeBut_Perc", calculator({{w.TakeEdit_Perc, "10"}, {w.StopEdit_Perc, "5"}}),
         [&] {
             // 10 percent above 100 is 110. The row also fills the stop percent because the ratio
             // needs both sides: a gain of 10 against a loss of 5 gives 2.00.
             EXPECT_DOUBLE_EQ(Value(w.TakeEdit_Rate), 110);
             EXPECT_EQ(w.RatioEdit->text().toStdString(), "2.00");
         }},
        {"TakeBut_Rate", calculator({{w.TakeEdit_Rate, "120"}}), [&] { EXPECT_DOUBLE_EQ(Value(w.TakeEdit_Perc), 20); }},
        {"TakeBut_Money", calculator({{w.TakeEdit_Money, "50"}}), [&] { EXPECT_FALSE(w.TakeEdit_Perc->text().isEmpty()); }},
        // The entry price is the base while the box is ticked.
        {"StopTakeOpenCB", calculator({}), [&] { EXPECT_TRUE(w.StopTakeOpenCB->isChecked()); }},
        {"HamaraCB", calculator({}), [&] { EXPECT_TRUE(w.HamaraCB->isChecked()); }},
        {"Current_But", calculator({}), [&] {
             // The gain is measured against the entry price: (100 - 90) / 90 is 11.11 percent.
             EXPECT_EQ(w.PLP_Edit->text().toStdString(), "11.11");
             shot("calculator");
         }},
        {"TotalValue_But", calculator({{w.TotalValue_Edit, "2000"}}), [&] { EXPECT_NE(Value(w.Amount_Edit), 10); }},
        {"PortfolioPerc_But", calculator({{w.PortfolioPerc_Edit, ""}}),
         [&] { EXPECT_EQ(script.messages(), std::vector<std::string>{"יש להזין נתון בשדה סה\"כ שווי התיק"}); }},
        {"PercPortfolio_But", calculator({{w.PortfolioPerc_Edit, "100000"}, {w.PercPortfolio_Edit, "10"}}),
         [&] {
             EXPECT_EQ(script.messages(), std::vector<std::string>{"השדה כמות עודכן בהתאם לגודל הפוזיציה המבוקש"});
             // 10 percent of 100000 is 10000, which is 100 units at the current price or about 111
             // at the entry price, so the amount cannot stay at 10.
             EXPECT_NE(Value(w.Amount_Edit), 10);
         }},
    };
    // The page bar's own scroll arrows are no command of the window.
    ExpectTableCoversWindow(w, table, {"ScrollLeftButton", "ScrollRightButton"});
    Walk(w, table);
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkRealTime, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
