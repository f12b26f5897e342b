// Two quotes asked one after the other, the second while the first one's reply is
// still on its way (a server on loopback holds it): each reply is stored and shown
// under the security it was asked for, by the real-time window and by the
// portfolio's rows, and the second one's reply arrives and is shown as its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "database/real_time_quote.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "portfolio/down_thrd.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_rows.h"
#include "portfolio/real_time_form.h"
#include "tests/portfolio/portfolio_test_env.h"
#include "tests/support/quote_server.h"
#include "tests/support/wait_until.h"
#include "tools/fixtures/demo_server_files.h"
#include "update/server_download.h"
#include "update/update_state.h"

namespace kvt::quote_cross {
namespace {

// A reply of 36 fields: the time, the date, then base, open, last, high and low,
// volume and turnover, and the number of deals; no book.
std::string ReplyLine(const std::string& base, const std::string& open, const std::string& last,
                      const std::string& high, const std::string& low, const std::string& deals) {
    std::map<int, std::string> f{{1, "10:30"}, {2, "09/12/2026 10:30"}, {3, base}, {4, open}, {5, last},
                                 {6, high},    {7, low},                {8, "3000"}, {9, "3750000"}, {28, deals}};
    std::string line;
    for (int i = 1; i <= 36; ++i) line += (i > 1 ? "|" : "") + (f.contains(i) ? f[i] : std::string());
    return line;
}

// A security asked for: its record id in the list, its reply, and how the reply
// shows in the window's last-price and number-of-deals labels and in its row's
// price cell.
struct Asked {
    std::int32_t number;
    std::int32_t recordId;
    std::string line;
    double last;
    std::string label;
    std::string deals;
    std::string rowPrice;
};

enum class Asker { Window, Row };

class QuoteRequestsCross : public test::PortfolioTestEnv {
protected:
    void SetUp() override {
        test::PortfolioTestEnv::SetUp();
        oldSite_ = SiteBaseUrl.get();
        oldSettings_ = Settings;
        FieldCode.set(fixtures::kDemoFieldCode);
        server_ = std::make_unique<test::QuoteServer>(FieldCode.get());
        SiteBaseUrl.set(server_->base());
        Settings.UpdateServerMode = 1;
        MainWindowHttp().Configure(1, 0);
        WriteList("A", {test::ListEntry(test::kTeva, 1, 100, 500), test::ListEntry(test::kLeumi, 1, 10, 1900)});
        server_->serve(a_.number, a_.line);
        server_->serve(b_.number, b_.line);
    }
    void TearDown() override {
        server_->release(a_.number);
        server_->release(b_.number);
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        RealTimeForm = nullptr;
        server_.reset();
        SiteBaseUrl.set(oldSite_);
        Settings = oldSettings_;
        FieldCode.set("");
        RealTimeQuote.set({});
        test::PortfolioTestEnv::TearDown();
    }

    static int RowOf(const TPortfolioForm& form, std::int32_t id) {
        for (int r = 1; r < form.PList->RowCount(); ++r)
            if (KeyId(form.PList->Cells(kPcKey, r)) == id) return r;
        return -1;
    }

    // Teva at 12,500 agorot against 12,000, Leumi at 2,050 against 2,000.
    const Asked a_{test::kTeva,  1,        ReplyLine("12000", "12100", "12500", "12600", "11900", "57"),
                   12500,        "12,500", "57",
                   "12500"};
    const Asked b_{test::kLeumi, 2,       ReplyLine("2000", "2010", "2050", "2060", "1990", "31"),
                   2050,         "2,050", "31",
                   "2050.00"};
    std::unique_ptr<test::QuoteServer> server_;
    std::string oldSite_;
    SettingsRecord oldSettings_{};
};

// A asked, then B while A's reply is held; then A's reply comes. The window's request
// for B takes the place of its request for A, whose reply is shown and stored
// nowhere; figures of A the window showed go when it asks for B. Any other request
// for B waits for A's reply, which is stored and shown as A's. At no moment do
// RealTimeQuote, the window's figures under B's name or B's row hold A's, and B's
// reply arrives and is shown as B's.
TEST_F(QuoteRequestsCross, TheSecondSecurityAskedNeverTakesTheFirstOnesReply) {
    const struct Case {
        const char* what;
        Asker first, second;
        bool shownBefore;  // the window shows A's quote when A is asked
    } cases[] = {
        {"the window asks for A, then for B", Asker::Window, Asker::Window, false},
        {"the window shows A's quote, asks for it again, then for B", Asker::Window, Asker::Window, true},
        {"row A, then row B", Asker::Row, Asker::Row, false},
        {"row A, then the window asks for B", Asker::Row, Asker::Window, false},
        {"the window asks for A, then row B", Asker::Window, Asker::Row, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealTimeQuote.set({});
        auto window = std::make_unique<TRealTimeForm>();
        RealTimeForm = window.get();
        // Only a machine too busy to run the test in ten seconds would end the wait.
        window->WatchDogTimer.setInterval(600000);
        auto portfolio = std::make_unique<TPortfolioForm>();
        PortfolioWindowOpen = 1;
        portfolio->FormCreate();
        ASSERT_TRUE(PortfolioTr::WaitIdle(10000));
        if (portfolio->FinishTimer.isActive()) portfolio->FinishTimerTimer();
        ASSERT_GT(RowOf(*portfolio, a_.recordId), 0);
        const std::string rowPriceBefore[] = {portfolio->PList->Cells(kPcPrice, RowOf(*portfolio, a_.recordId)),
                                              portfolio->PList->Cells(kPcPrice, RowOf(*portfolio, b_.recordId))};
        const int askedBefore[] = {server_->asked(a_.number), server_->asked(b_.number)};

        auto ask = [&](Asker asker, const Asked& s) {
            if (asker == Asker::Window) {
                window->RealTimeWindowMode = kRealTimeQuoteMode;
                window->NrNumEdit->setText(QString::number(s.number));
                window->ButOkClick();
            } else {
                portfolio->RequestRowQuote(RowOf(*portfolio, s.recordId));
            }
        };
        // What may be seen at any moment: each security with its own prices or none.
        std::set<std::string> crossed;
        auto look = [&] {
            QApplication::processEvents();
            const RealTimeQuoteRecord q = RealTimeQuote.get();
            for (const Asked* s : {&a_, &b_}) {
                const Asked& other = s == &a_ ? b_ : a_;
                if (q.Security.Number == s->number && q.Last == other.last)
                    crossed.insert("RealTimeQuote holds " + std::to_string(other.number) + "'s last under " +
                              std::to_string(s->number));
                if (window->NrNumEdit->text() == QString::number(s->number) &&
                    (window->LastLabel->text().toStdString() == other.label ||
                     window->NumofDealsLabel->text().toStdString() == other.deals))
                    crossed.insert("the window shows " + std::to_string(other.number) + "'s figures under " +
                                   std::to_string(s->number));
                if (portfolio->PList->Cells(kPcPrice, RowOf(*portfolio, s->recordId)) == other.rowPrice)
                    crossed.insert("the row of " + std::to_string(s->number) + " shows " + other.rowPrice);
            }
        };
        auto shownAs = [&](Asker asker, const Asked& s) {
            return asker == Asker::Window ? window->LastLabel->text().toStdString() == s.label
                                          : portfolio->PList->Cells(kPcPrice, RowOf(*portfolio, s.recordId)) == s.rowPrice;
        };

        if (c.shownBefore) {
            ask(c.first, a_);
            ASSERT_TRUE(test::WaitUntil([&] { return shownAs(c.first, a_); }, test::kBusyMachineMs, look));
        }
        server_->hold(a_.number);
        ask(c.first, a_);
        ASSERT_TRUE(test::WaitUntil([&] { return server_->waiting(a_.number) == 1; }, test::kBusyMachineMs, look));
        ask(c.second, b_);
        look();
        // A's reply comes now, as from a server that answers after a few seconds.
        server_->release(a_.number);
        const bool replaced = c.first == Asker::Window && c.second == Asker::Window;
        EXPECT_TRUE(test::WaitUntil([&] { return (replaced || shownAs(c.first, a_)) && shownAs(c.second, b_); },
                                    test::kBusyMachineMs, look));
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        look();
        EXPECT_EQ(crossed, std::set<std::string>{});

        // B's reply is shown as B's, and it is the quote the charts read.
        EXPECT_TRUE(shownAs(c.second, b_));
        const RealTimeQuoteRecord q = RealTimeQuote.get();
        EXPECT_EQ(+q.Security.Number, b_.number);
        EXPECT_EQ(q.Last, b_.last);
        EXPECT_EQ(q.Valid, 1);
        EXPECT_EQ(server_->asked(b_.number) - askedBefore[1], 1);
        EXPECT_EQ(server_->asked(a_.number) - askedBefore[0], c.shownBefore ? 2 : 1);
        if (c.second == Asker::Window) {
            EXPECT_EQ(window->NrNameCombo->currentText().toStdString(), "לאומי");
            EXPECT_FALSE(window->ButOk->Down());
        }
        // A's reply: where a request of its own asker replaced it, nowhere; else as A's.
        if (replaced) {
            EXPECT_EQ(portfolio->PList->Cells(kPcPrice, RowOf(*portfolio, a_.recordId)), rowPriceBefore[0]);
        } else {
            EXPECT_TRUE(shownAs(c.first, a_));
        }
        if (c.first == Asker::Window && !replaced) {
            EXPECT_EQ(window->NrNumEdit->text().toStdString(), std::to_string(a_.number));
        }
        if (c.second == Asker::Window) {
            EXPECT_EQ(portfolio->PList->Cells(kPcPrice, RowOf(*portfolio, b_.recordId)), rowPriceBefore[1]);
        }
        portfolio->FormClose();
        RealTimeForm = nullptr;
    }
}

}  // namespace
}  // namespace kvt::quote_cross
