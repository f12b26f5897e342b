// A quote asked for one share in the real-time window, then for another while the
// first one's reply is still on its way (a server on loopback holds it), with a chart
// of each open: the second share's chart, the window's figures under its name and
// the quote the charts read never hold the first share's prices, and the second
// share's reply is shown as its own.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/real_time_quote.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "portfolio/real_time_form.h"
#include "tests/chart/chart_mouse_fixture.h"
#include "tests/chart/real_time_reply_fields.h"
#include "tests/support/quote_server.h"
#include "tests/support/wait_until.h"
#include "update/server_download.h"
#include "update/update_state.h"

namespace kvt::test {
namespace real_time_cross {
namespace {

class RealTimeQuoteCross : public ChartMouseTest {
protected:
    void SetUp() override {
        ChartMouseTest::SetUp();
        oldSite_ = SiteBaseUrl.get();
        oldFieldCode_ = FieldCode.get();
        FieldCode.set("");
        server_ = std::make_unique<QuoteServer>(FieldCode.get());
        SiteBaseUrl.set(server_->base());
        Settings.UpdateServerMode = 1;
        MainWindowHttp().Configure(1, 0);
        RealTimeQuote.set({});
    }
    void TearDown() override {
        server_->release(first_);
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        window_.reset();
        RealTimeForm = nullptr;
        server_.reset();
        SiteBaseUrl.set(oldSite_);
        FieldCode.set(oldFieldCode_);
        RealTimeQuote.set({});
        ChartMouseTest::TearDown();
    }

    // The shares with two years of history, in the table's order.
    static std::vector<SecurityRecord> Shares() {
        std::vector<SecurityRecord> shares;
        const auto tables = MasterTablesSnapshot();
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const SecurityRecord& s = tables->Securities[static_cast<std::size_t>(i)];
            if (s.Group == 2 && FileSize(GetHistoryFileName(s)) > 25 * 400) shares.push_back(s);
        }
        return shares;
    }

    static std::string Line(const std::vector<std::string>& fields) {
        std::string line;
        for (int i = 1; i <= 36; ++i) line += (i > 1 ? "|" : "") + fields[static_cast<std::size_t>(i)];
        return line;
    }

    std::unique_ptr<QuoteServer> server_;
    std::unique_ptr<TRealTimeForm> window_;
    std::int32_t first_ = 0;
    std::string oldSite_, oldFieldCode_;
};

TEST_F(RealTimeQuoteCross, TheSecondShareAskedNeverTakesTheFirstOnesPrices) {
    const std::vector<SecurityRecord> shares = Shares();
    ASSERT_GE(shares.size(), 2u);
    const SecurityRecord a = shares[0], b = shares[1];
    first_ = a.Number;
    TGraphForm* chartA = Open(a);
    TGraphForm* chartB = Open(b);
    const double closeA = chartA->Graph->LastClose(), closeB = chartB->Graph->LastClose();
    const TDateTime now = CurrentDateTime.load();
    const std::vector<std::string> fieldsA = RealTimeReplyFields(closeA, now), fieldsB = RealTimeReplyFields(closeB, now);
    const double lastA = ParseNumber(fieldsA[5]), lastB = ParseNumber(fieldsB[5]);
    ASSERT_NE(lastA, lastB);
    ASSERT_NE(lastA, closeB);
    server_->serve(a.Number, Line(fieldsA));
    server_->serve(b.Number, Line(fieldsB));

    window_ = std::make_unique<TRealTimeForm>();
    RealTimeForm = window_.get();
    // Only a machine too busy to run the test in ten seconds would end the wait.
    window_->WatchDogTimer.setInterval(600000);
    window_->RealTimeWindowMode = kRealTimeQuoteMode;
    auto ask = [&](const SecurityRecord& s) {
        window_->NrNumEdit->setText(QString::number(s.Number));
        window_->ButOkClick();
    };
    // What may be seen at any moment, the charts' real-time ticks run: B's prices
    // under B, or none.
    std::set<std::string> crossed;
    auto look = [&] {
        QApplication::processEvents();
        chartA->Rt2009TimerTimer();
        chartB->Rt2009TimerTimer();
        const RealTimeQuoteRecord q = RealTimeQuote.get();
        if (q.Security.Number == b.Number && q.Last == lastA) crossed.insert("RealTimeQuote holds A's last under B");
        if (chartB->Graph->LastClose() == lastA) crossed.insert("B's chart closes at A's last");
        if (window_->NrNumEdit->text() == QString::number(b.Number) &&
            window_->LastLabel->text().toStdString() == FormatThousandsCut(fieldsA[5]))
            crossed.insert("the window shows A's last under B");
    };

    server_->hold(a.Number);
    ask(a);
    ASSERT_TRUE(WaitUntil([&] { return server_->waiting(a.Number) == 1; }, kBusyMachineMs, look));
    ask(b);
    look();
    // A's reply comes now, as from a server that answers after a few seconds.
    server_->release(a.Number);
    EXPECT_TRUE(WaitUntil([&] { return window_->LastLabel->text().toStdString() == FormatThousandsCut(fieldsB[5]); },
                          kBusyMachineMs, look));
    EXPECT_TRUE(DownThrd::WaitIdle(30000));
    look();
    EXPECT_EQ(crossed, std::set<std::string>{});

    // B's reply is B's: in the window under B's name, in the quote the charts read
    // and in B's chart; A's chart takes nothing of either.
    EXPECT_EQ(window_->LastLabel->text().toStdString(), FormatThousandsCut(fieldsB[5]));
    EXPECT_EQ(window_->NrNameCombo->currentText().toStdString(), b.Name.str());
    EXPECT_FALSE(window_->ButOk->Down());
    const RealTimeQuoteRecord q = RealTimeQuote.get();
    EXPECT_EQ(+q.Security.Number, +b.Number);
    EXPECT_EQ(q.Last, lastB);
    EXPECT_EQ(q.Valid, 1);
    EXPECT_DOUBLE_EQ(chartB->Graph->LastClose(), lastB);
    EXPECT_DOUBLE_EQ(chartA->Graph->LastClose(), closeA);
    EXPECT_EQ(server_->asked(b.Number), 1);
}

}  // namespace
}  // namespace real_time_cross
}  // namespace kvt::test
