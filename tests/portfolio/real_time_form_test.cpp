// The real-time window over a small data folder and the demo server on loopback:
// the quote request and display, the repeat and the watchdog, Set_Nr, the chart
// buttons, the news of a security and of the day, the calculator, and a portfolio
// row's quote.
#include "portfolio/real_time_form.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <map>

#include "database/dates.h"
#include "database/platform_ini.h"
#include "database/price_codec.h"
#include "database/quote_id.h"
#include "database/real_time_quote.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "portfolio/news.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_tr.h"
#include "portfolio/quote_reply.h"
#include "tests/portfolio/portfolio_test_env.h"
#include "tests/support/heap_bytes.h"
#include "tests/support/keyboard.h"
#include "tests/support/wheel.h"
#include "tools/demo_server/demo_live_pages.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_news_files.h"
#include "tools/fixtures/demo_server_files.h"
#include "update/server_download.h"
#include "update/update_state.h"

namespace kvt {
namespace {

constexpr const char* kFailure = "!תקלה בהורדה, נסה שנית";
constexpr const char* kQuotePath = "user/get_user_data_2018.shtml";

// A reply line of 36 fields; the fields not given are empty.
std::string Line(const std::map<int, std::string>& fields) {
    std::string line;
    for (int i = 1; i <= 36; ++i) {
        if (i > 1) line += "|";
        if (auto it = fields.find(i); it != fields.end()) line += it->second;
    }
    return line;
}

std::map<int, std::string> FullBook() {
    std::map<int, std::string> f{{1, "10:30"}, {2, "09/12/2026 10:30"}, {3, "12000"}, {4, "12100"}, {5, "12500"},
                                 {6, "12600"}, {7, "11900"}, {8, "3000"}, {9, "37500000"}, {23, "10"}, {24, "5"},
                                 {25, "10"}, {26, "31"}, {27, "300"}, {28, "57"}};
    const int bids[] = {11, 12, 13, 29, 30}, bidQ[] = {14, 15, 16, 33, 34};
    const int asks[] = {17, 18, 19, 31, 32}, askQ[] = {20, 21, 22, 35, 36};
    for (int i = 0; i < 5; ++i) {
        f[bids[i]] = std::to_string(12490 - 10 * i);
        f[bidQ[i]] = std::to_string(100 * (i + 1));
        f[asks[i]] = std::to_string(12510 + 10 * i);
        f[askQ[i]] = std::to_string(200 * (i + 1));
    }
    return f;
}

std::map<int, std::string> With(std::map<int, std::string> f, const std::map<int, std::string>& changes) {
    for (const auto& [k, v] : changes) f[k] = v;
    return f;
}

// The line with its n-th "|" lost: field n and field n + 1 run together.
std::string LoseSeparator(std::string line, int n) {
    std::size_t at = std::string::npos;
    for (int i = 0; i < n; ++i) at = line.find('|', at + 1);
    return line.erase(at, 1);
}

// The line with a "|" added before field n: an empty field n, every later field one
// place further.
std::string AddSeparator(std::string line, int n) {
    std::size_t at = 0;
    for (int i = 1; i < n; ++i) at = line.find('|', at) + 1;
    return line.insert(at, "|");
}

struct Reply {
    std::string what;
    std::string line;
    std::uint8_t group = 2;
};

// A day of a share at about 1,206 agorot and of a share abroad at about 336 dollars:
// the prices of fields 3 to 7, then volume and turnover.
std::map<int, std::string> ShareDay() {
    return With(FullBook(), {{3, "1206"}, {4, "1201"}, {5, "1207.5"}, {6, "1217"}, {7, "1169.98"}, {8, "310000"},
                             {9, "3743250"}});
}
std::map<int, std::string> ForeignDay() {
    return With(FullBook(), {{3, "335.5"}, {4, "334"}, {5, "335.9"}, {6, "336.87"}, {7, "331.1"}, {8, "5200"},
                             {9, "1748240"}});
}
// A day without a trade that closed where it opened: every price the base's.
std::map<int, std::string> FlatDay() {
    return With(FullBook(), {{3, "50"}, {4, "50"}, {5, "50"}, {6, "50"}, {7, "50"}, {8, "0"}, {9, "0"}});
}

// Replies the program refuses: a "|" lost or added anywhere in the line, one added
// inside a price, the volume or the turnover; a count that is no whole integer; a
// turnover or a number in exponent form in the high; a negative last, a low that is
// no number, an open outside the day; prices farther from each other or from the
// base than a market day moves.
std::vector<Reply> RefusedReplies() {
    const std::string sound = Line(FullBook());
    std::vector<Reply> replies;
    for (int n = 1; n <= kQuoteReplyFields; ++n) {
        if (n < kQuoteReplyFields)
            replies.push_back({"the \"|\" after field " + std::to_string(n) + " lost", LoseSeparator(sound, n)});
        replies.push_back({"a \"|\" added before field " + std::to_string(n), AddSeparator(sound, n)});
    }
    const struct {
        const char* what;
        std::map<int, std::string> fields;
        std::uint8_t group;
    } changed[] = {
        {"a \"|\" added inside the last", With(FullBook(), {{5, "125|00"}}), 2},
        {"a \"|\" added inside the high", With(FullBook(), {{6, "126|00"}}), 2},
        {"a \"|\" added inside the low, whole", With(FullBook(), {{7, "119|00"}}), 2},
        {"a \"|\" added inside the low, with decimals", With(ShareDay(), {{7, "116|9.98"}}), 2},
        {"a \"|\" added inside the high abroad", With(ForeignDay(), {{6, "336|.87"}}), 3},
        {"a \"|\" added inside the volume", With(FullBook(), {{8, "30|00"}}), 2},
        {"a \"|\" added inside the turnover", With(FullBook(), {{9, "3750|0000"}}), 2},
        {"a turnover in the high", With(FullBook(), {{6, "37500000"}}), 2},
        {"a turnover in the high within the group's prices", With(ShareDay(), {{3, "1250"}, {6, "1250000"}}), 2},
        {"a turnover in the high abroad within the group's prices",
         With(ForeignDay(), {{3, "15"}, {4, "15"}, {5, "15"}, {6, "15000"}, {7, "14.9"}}), 3},
        {"a high a hundred and one times the base",
         With(FullBook(), {{3, "124"}, {4, "0"}, {5, "0"}, {6, "12524"}, {7, "0"}}), 2},
        {"a low under a hundredth of the base",
         With(FullBook(), {{3, "12000"}, {4, "0"}, {5, "0"}, {6, "0"}, {7, "119.99"}}), 2},
        {"an option's high ten thousand and one times its low",
         With(FullBook(), {{3, "0"}, {4, "0"}, {5, "1"}, {6, "10001"}, {7, "1"}}), 4},
        {"a volume with decimals", With(FullBook(), {{8, "3000.5"}}), 2},
        {"a negative volume", With(FullBook(), {{8, "-3000"}}), 2},
        {"an empty volume", With(FullBook(), {{8, ""}}), 2},
        {"a turnover that is no number", With(FullBook(), {{9, "12x"}}), 2},
        {"a turnover past any count", With(FullBook(), {{9, std::string(30, '9')}}), 2},
        {"a negative last", With(FullBook(), {{5, "-5"}}), 2},
        {"a high of 1e10", With(FullBook(), {{6, "1e10"}}), 2},
        {"a high of 1E400", With(FullBook(), {{6, "1E400"}}), 2},
        {"the high in exponent form", With(FullBook(), {{6, "1.26E4"}}), 2},
        {"a low of NaN", With(FullBook(), {{7, "NaN"}}), 2},
        {"an empty low", With(FullBook(), {{7, ""}}), 2},
        {"an empty base", With(FullBook(), {{3, ""}}), 2},
        {"an open above the high", With(FullBook(), {{4, "12700"}}), 2},
        {"a last below the low", With(FullBook(), {{5, "11800"}}), 2},
        {"a low above the high", With(FullBook(), {{6, "11900"}, {7, "12600"}}), 2},
    };
    for (const auto& [what, fields, group] : changed) replies.push_back({what, Line(fields), group});
    replies.push_back({"a flat day with the \"|\" after the volume lost", LoseSeparator(Line(FlatDay()), 8)});
    replies.push_back({"a flat day with a \"|\" lost in the book", LoseSeparator(Line(FlatDay()), 20)});
    // Ones all along the line, more fields than a reply has.
    std::string ones = "1";
    for (int i = 1; i < 3 * kQuoteReplyFields; ++i) ones += "|1";
    replies.push_back({"a line of \"1|1|1...\"", ones});
    return replies;
}

// The demo server's replies, made by its own code, for a security of each group it
// quotes, on an ordinary day, a day it doubled or halved, a day below a dollar and a
// flat one.
std::vector<Reply> DemoReplies() {
    // An evening, when the markets here and abroad have traded.
    const TDateTime now = EncodeDate(2026, 12, 9) + 0.75;
    const std::int32_t today = static_cast<std::int32_t>(now);
    const struct Day {
        const char* what;
        double previous, open, close, low, high;
    } days[] = {
        {"an ordinary day", 1206, 1201, 1207.5, 1169.98, 1217},
        {"a day it doubled", 500, 520, 1000, 510, 1010},
        {"a day it halved", 800, 790, 400, 395, 800},
        {"a day below a dollar", 0.93, 0.9, 0.41, 0.4, 0.95},
        {"a flat day", 50, 50, 50, 50, 50},
    };
    std::vector<Reply> replies;
    for (const std::uint8_t group : {2, 3, 4, 5, 6, 9}) {
        for (const Day& d : days) {
            test::TempFolder root;
            const std::int32_t number = 1234567;
            const std::vector<PriceBar> bars{{today - 1, d.previous, d.previous, d.previous, d.previous, 900},
                                             {today, d.open, d.close, d.low, d.high, 1200}};
            EXPECT_TRUE(WriteHistoryFile(root.file(HistoryFileRelativePath(group, number)), bars, group));
            const std::string id = IntToStr(QuoteRequestId(number, fixtures::kDemoFieldCode));
            const DemoReply reply =
                DemoQuotePage(root.path(), id, fixtures::kDemoFieldCode, IsForeignQuoteGroup(group), now);
            replies.push_back({"the demo server's reply, group " + std::to_string(group) + ", " + d.what,
                               reply.body.substr(0, reply.body.find("\r\n")), group});
        }
    }
    return replies;
}

// A reply is a quote only when its line holds the reply's fields, every price field
// reads whole as a number, its volume and turnover as whole integers, and its prices
// agree with each other and with the base as a market day can; a price of 0 lacks
// (no deal yet) and stays a quote. Every reply of the demo server is a quote.
TEST(RealTimeQuote, RepliesWhosePricesAreNoneMakeNoQuote) {
    for (const Reply& r : RefusedReplies()) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(QuoteReplyPrices(r.line, r.group).Sound);
        EXPECT_FALSE(QuoteReplySound(r.line, r.group));
        EXPECT_FALSE(MakeQuoteView(r.line, r.group, 46000).Prices.Sound);
    }
    const struct Case {
        const char* what;
        std::map<int, std::string> fields;
        std::uint8_t group;
    } sound[] = {
        {"an ordinary reply", FullBook(), 2},
        {"a share's day", ShareDay(), 2},
        {"a share's day abroad", ForeignDay(), 3},
        {"a flat day", FlatDay(), 2},
        {"no deal yet", With(FullBook(), {{4, "0"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}}), 2},
        {"no open yet", With(FullBook(), {{4, "0"}}), 2},
        {"a day at one price", With(FullBook(), {{4, "12500"}, {6, "12500"}, {7, "12500"}}), 2},
        {"no base", With(FullBook(), {{3, "0"}}), 2},
        {"a share that doubled", With(FullBook(), {{3, "6000"}, {4, "6000"}, {7, "6000"}}), 2},
        {"a share that halved", With(FullBook(), {{3, "25000"}, {4, "25000"}, {6, "25000"}}), 2},
        {"a share a hundred times its base", With(FullBook(), {{3, "126"}, {4, "126"}, {7, "126"}}), 2},
        {"a share abroad at a hundredth of its base",
         With(ForeignDay(), {{3, "50"}, {4, "0.5"}, {5, "0.5"}, {6, "0.5"}, {7, "0.5"}}), 3},
        {"an option from a point to a thousand",
         With(FullBook(), {{3, "1"}, {4, "1"}, {5, "900"}, {6, "1000"}, {7, "1"}}), 4},
        {"prices in cents, blanks around them", With(FullBook(), {{3, "11.5"}, {4, " 11.6"}, {5, "12.05 "}, {6, "12.1"}, {7, "11.55"}}), 3},
        {"blanks around the volume and turnover", With(FullBook(), {{8, " 3000"}, {9, "37500000 "}}), 2},
    };
    for (const Case& c : sound) {
        SCOPED_TRACE(c.what);
        const ReplyPrices p = QuoteReplyPrices(Line(c.fields), c.group);
        EXPECT_TRUE(p.Sound);
        EXPECT_TRUE(QuoteReplySound(Line(c.fields), c.group));
        EXPECT_DOUBLE_EQ(p.Last, ParseNumber(c.fields.at(5)));
    }
    for (const Reply& r : DemoReplies()) {
        SCOPED_TRACE(r.what + ": " + r.line);
        ASSERT_FALSE(QuoteReplyEmpty(r.line));
        EXPECT_TRUE(QuoteReplySound(r.line, r.group));
    }
    EXPECT_FALSE(QuoteReplySound("|||0", 2));
}

TEST(RealTimeQuote, Display) {
    const TDateTime now = EncodeDate(2026, 12, 9) + 0.25;
    struct Case {
        const char* what;
        std::map<int, std::string> fields;
        std::uint8_t group;
        std::function<void(const QuoteView&)> check;
    } cases[] = {
        {"group 2 fills five levels", FullBook(), 2,
         [](const QuoteView& v) {
             EXPECT_EQ(v.BookLevels, 5);
             EXPECT_EQ(v.Buy[4].Price, "12,450");
             EXPECT_EQ(v.Sell[4].Quantity, "1,000");
             EXPECT_EQ(v.Buy[0].Value, "12,490");  // 12490 agorot x 100 / 100
             EXPECT_EQ(v.NumofDeals, "57");
             EXPECT_EQ(v.Change, "4.17%");
             EXPECT_EQ(v.ChangeSign, 1);
             EXPECT_EQ(v.BuyTitle, "(10:05) ביקושים");
         }},
        {"group 3 fills one level and no deal count", FullBook(), 3,
         [](const QuoteView& v) {
             EXPECT_EQ(v.BookLevels, 1);
             EXPECT_EQ(v.NumofDeals, "");
         }},
        {"last 0 shows none and no change", With(FullBook(), {{5, "0"}}), 2,
         [](const QuoteView& v) {
             EXPECT_EQ(v.Last, "אין");
             EXPECT_EQ(v.ChangeSign, 0);
         }},
        {"base 0 gives no change", With(FullBook(), {{3, "0"}}), 2,
         [](const QuoteView& v) {
             EXPECT_EQ(v.Change, "");
             EXPECT_FALSE(v.Buy[0].Change.has_value());
         }},
        {"last deal 100001 takes font 8", With(FullBook(), {{27, "100001"}}), 2,
         [](const QuoteView& v) { EXPECT_EQ(v.BookFontSize, 8); }},
        {"last deal 100000 keeps font 9", With(FullBook(), {{27, "100000"}}), 2,
         [](const QuoteView& v) { EXPECT_EQ(v.BookFontSize, 9); }},
        {"group 2 volume is the turnover in thousands", With(FullBook(), {{9, "1234567"}}), 2,
         [](const QuoteView& v) { EXPECT_EQ(v.Volume, 1235); }},
        {"group 3 volume is the volume field", FullBook(), 3, [](const QuoteView& v) { EXPECT_EQ(v.Volume, 3000); }},
        {"a turnover of five billion is shown whole", With(FullBook(), {{9, "5000000000"}}), 3,
         [](const QuoteView& v) { EXPECT_EQ(v.Tmura, "5,000,000,000"); }},
        {"field 1 of one blank gives quote time 0", With(FullBook(), {{1, " "}}), 2,
         [](const QuoteView& v) { EXPECT_EQ(v.QuoteTime, 0); }},
        {"a time of 10:30 is today at 10:30", FullBook(), 2,
         [now](const QuoteView& v) { EXPECT_DOUBLE_EQ(v.QuoteTime, std::floor(now) + 630.0 / 1440); }},
        {"a bad time fills the rest", With(FullBook(), {{1, "1a:30"}}), 2,
         [](const QuoteView& v) {
             EXPECT_EQ(v.QuoteTime, 0);
             EXPECT_EQ(v.Last, "12,500");
             EXPECT_EQ(v.NumofDeals, "57");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(MakeQuoteView(Line(c.fields), c.group, now));
    }
}

TEST(RealTimeQuote, EmptyRepliesAndRequests) {
    EXPECT_TRUE(QuoteReplyEmpty(""));
    EXPECT_TRUE(QuoteReplyEmpty("|||0"));
    EXPECT_FALSE(QuoteReplyEmpty("|||1"));
    const std::string id = IntToStr(QuoteRequestId(629014, fixtures::kDemoFieldCode));
    struct Case {
        std::uint8_t group;
        const char* hul;
    } cases[] = {{2, "&hul=0"}, {4, "&hul=0"}, {5, "&hul=0"}, {6, "&hul=0"}, {3, "&hul=1"}, {9, "&hul=1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.group));
        EXPECT_EQ(QuoteRequestAddress("http://h/", 629014, c.group, "12"),
                  "http://h/user/get_user_data_2018.shtml?the_id=" + IntToStr(QuoteRequestId(629014, "12")) +
                      "&field_code=12" + c.hul);
    }
    // The server undoes the transform with the same constants and code.
    const PlatformSettings p = DefaultPlatformSettings();
    EXPECT_EQ(DecodeQuoteRequestId(id, fixtures::kDemoFieldCode, p.QuoteIdMultiplier, p.QuoteIdAddend), 629014);
    EXPECT_EQ(DecodeQuoteRequestId(IntToStr(QuoteRequestId(629014, "55")), "55", p.QuoteIdMultiplier, p.QuoteIdAddend),
              629014);
    EXPECT_EQ(DecodeQuoteRequestId("x", "", 7, 13), std::nullopt);
    EXPECT_EQ(DecodeQuoteRequestId("2", "", 7, 13), std::nullopt);
}

TEST(RealTimeNews, NamesAddressesAndLinks) {
    SecurityRecord us{};
    us.Group = 9;
    us.Number = 90005;
    us.Symbol.set("MSFT");
    SecurityRecord share{};
    share.Group = 2;
    share.Number = 629014;
    EXPECT_EQ(NewsFileNameOf(us), "MSFT.kvt");
    EXPECT_EQ(NewsFileNameOf(share), "629014.kvt");
    SecurityRecord odd = us;
    odd.Symbol.set("../x");
    EXPECT_EQ(NewsFileNameOf(odd).find('/'), std::string::npos);
    const std::string address = NewsRequestAddress("https://n/", us, "דני כ", "");
    EXPECT_NE(address.find("main_load_news.shtml?what_to_do=hulnew&softkvt=1&un=%E3%F0%E9%20%EB&thenrnum="),
              std::string::npos);
    EXPECT_NE(NewsRequestAddress("https://n/", share, "", "").find("what_to_do=isrnew"), std::string::npos);
    struct Case {
        const char* url;
        bool web;
    } cases[] = {{"http://a/b", true}, {"HTTPS://a", true}, {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false}, {"", false}, {"ftp://a", false}};
    for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
}

class RealTimeFormTest : public test::PortfolioTestEnv {
protected:
    void SetUp() override {
        test::PortfolioTestEnv::SetUp();
        // The server's clock is the workstation's, on the day the histories the tests
        // write end: a quote carries the day's trade only once its market has opened.
        demo_.setClock([] { return CurrentDateTime.load(); });
        ASSERT_GT(demo_.Start(0), 0);
        oldSite_ = SiteBaseUrl.get();
        oldSettings_ = Settings;
        oldIni_ = PlatformIni;
        SiteBaseUrl.set(demo_.BaseUrl());
        PlatformIni.NewsUrl = demo_.BaseUrl();
        FieldCode.set(fixtures::kDemoFieldCode);
        SiteUserName.set("demo");
        Settings.UpdateServerMode = 1;
        MainWindowHttp().Configure(1, 0);
        form_ = std::make_unique<TRealTimeForm>();
        RealTimeForm = form_.get();
        RealTimeHooks.OpenChart = [this](std::int32_t n, std::int32_t m, std::uint8_t) { charts_.push_back({n, m}); };
        RealTimeHooks.OpenInBrowser = [this](const std::string& url) { opened_.push_back(url); };
    }
    void TearDown() override {
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        form_.reset();
        RealTimeForm = nullptr;
        RealTimeHooks = {};
        SiteBaseUrl.set(oldSite_);
        Settings = oldSettings_;
        PlatformIni = oldIni_;
        FieldCode.set("");
        SiteUserName.set("");
        test::PortfolioTestEnv::TearDown();
    }
    // The newest bars of a security in the server's folder.
    void ServerHistory(std::uint8_t group, std::int32_t number, double previous, double last) {
        const std::vector<PriceBar> bars{
            {test::PortfolioToday() - 1, previous, previous, previous, previous, 1000},
            {test::PortfolioToday(), previous, last, std::min(previous, last) - 5, std::max(previous, last) + 5, 2000}};
        ASSERT_TRUE(WriteHistoryFile(serverRoot_.file(HistoryFileRelativePath(group, number)), bars, group));
    }
    void Request(const std::string& text, std::uint8_t mode = kRealTimeQuoteMode) {
        form_->RealTimeWindowMode = mode;
        form_->NrNumEdit->setText(QString::fromStdString(text));
        form_->ButOkClick();
        ASSERT_TRUE(DownThrd::WaitIdle(30000));
    }
    long QuoteRequests() {
        long n = 0;
        for (const std::string& p : demo_.requestLog()) n += p == kQuotePath;
        return n;
    }
    std::string Label(QLabel* l) { return l->text().toStdString(); }

    test::TempFolder serverRoot_;
    DemoServer demo_{serverRoot_.path()};
    std::unique_ptr<TRealTimeForm> form_;
    std::vector<std::pair<std::int32_t, std::int32_t>> charts_;
    std::vector<std::string> opened_;
    DialogScript script_;
    std::string oldSite_;
    SettingsRecord oldSettings_{};
    PlatformSettings oldIni_;
};

TEST_F(RealTimeFormTest, ShowsTheDemoServersQuoteWithFiveLevels) {
    ServerHistory(2, test::kTeva, 500, 550);
    Request(std::to_string(test::kTeva));
    EXPECT_EQ(QuoteRequests(), 1);
    EXPECT_EQ(Label(form_->LastLabel), "550");
    EXPECT_EQ(Label(form_->ChangeLabel), "10.00%");
    EXPECT_EQ(form_->BuyList->RowCount(), 6);
    EXPECT_FALSE(form_->BuyList->Cells(0, 5).empty());
    EXPECT_FALSE(form_->SellList->Cells(3, 5).empty());
    EXPECT_FALSE(form_->ButOk->Down());
    const RealTimeQuoteRecord q = RealTimeQuote.get();
    EXPECT_EQ(q.Valid, 1);
    EXPECT_EQ(q.Last, 550);
    EXPECT_EQ(+q.Security.Number, test::kTeva);
}

// A junk reply fills no label of the quote and no book cell with more than a quote's
// text: every field is kept to what a price, an amount or a time holds before
// anything is made of it (a line without "|" is every field whole). A reply whose
// prices, volume or turnover are junk too, or whose line lacks the reply's fields, is
// no quote at all: the window says the quote failed.
TEST_F(RealTimeFormTest, AJunkReplyFillsEveryFieldWithNoMoreThanAQuoteHolds) {
    // The longest text a quote makes: a change in percent between the largest and the
    // smallest price a field holds.
    constexpr std::size_t kQuoteText = 64;
    std::map<int, std::string> hundredDigits;
    for (int i = 1; i <= 36; ++i) hundredDigits[i] = (i % 2 ? "0." : "") + std::string(100, '9');
    std::map<int, std::string> pricesAndHundredDigits = hundredDigits;
    for (int i = 3; i <= 7; ++i) pricesAndHundredDigits[i] = FullBook()[i];
    // A quote's prices, volume and turnover, and junk in every other field, as much
    // as the line holds.
    std::map<int, std::string> countsAndHundredDigits = pricesAndHundredDigits;
    std::map<int, std::string> countsAndLetters = pricesAndHundredDigits;
    for (int i = 8; i <= 9; ++i) countsAndHundredDigits[i] = countsAndLetters[i] = FullBook()[i];
    for (int i : {1, 2})
        countsAndLetters[i] = std::string(100, 'x');
    for (int i = 10; i <= kQuoteReplyFields; ++i) countsAndLetters[i] = std::string(130, 'x');
    // The prices of a sound quote, then one field of junk to the line's end.
    std::string prices;
    for (int i = 1; i <= 7; ++i) prices += FullBook()[i] + "|";
    const struct Case {
        const char* what;
        std::string line;
        bool quote;
    } cases[] = {
        {"a line without a separator", std::string(kQuoteReplyLineBytes, 'x'), false},
        {"digits without a separator", std::string(kQuoteReplyLineBytes, '9'), false},
        {"every field a hundred digits", Line(hundredDigits), false},
        {"letters without a separator after the prices", prices + std::string(kQuoteReplyLineBytes, 'x'), false},
        {"digits without a separator after the prices", prices + std::string(kQuoteReplyLineBytes, '9'), false},
        {"every field but the prices a hundred digits", Line(pricesAndHundredDigits), false},
        {"every field but the prices and counts a hundred digits", Line(countsAndHundredDigits), true},
        {"every field but the prices and counts letters", Line(countsAndLetters), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demo_.setOverride(kQuotePath, {200, c.line + "\r\n", false});
        form_->NrNumEdit->clear();
        form_->QuoteRetryAllowed = 1;
        Request(std::to_string(test::kTeva));
        EXPECT_EQ(Label(form_->DateTimeLabel) == kFailure, !c.quote);
        if (c.quote) {
            EXPECT_EQ(Label(form_->LastLabel), "12,500");
        }
        for (QLabel* label :
             {form_->DateTimeLabel, form_->BaseLabel, form_->OpenLabel, form_->LastLabel, form_->HighLabel,
              form_->LowLabel, form_->VolLabel, form_->TmuraLabel, form_->ChangeLabel, form_->LastDealVolumeLabel,
              form_->LastDealTmuraLabel, form_->NumofDealsLabel, form_->BuyTitleLabel, form_->SellTitleLabel})
            EXPECT_LE(CharacterCount(Label(label)), kQuoteText) << label->objectName().toStdString();
        for (StringGrid* grid : {form_->BuyList, form_->SellList})
            for (int row = 0; row < grid->RowCount(); ++row)
                for (int col = 0; col < grid->ColCount(); ++col)
                    EXPECT_LE(CharacterCount(grid->Cells(col, row)), kQuoteText) << row << "," << col;
    }
}

// A reply the program refuses reaches no figure. The real-time window says the quote
// failed, as after an empty reply (one repeat, then the failure text), and its
// labels and book keep the last quote; the quote that charts and today's quote read
// stays empty. A portfolio row keeps the price, change and value of its last quote
// and offers the quote again.
TEST_F(RealTimeFormTest, ARefusedReplyChangesNoLabelAndNoRow) {
    WriteList("A", {test::ListEntry(test::kTeva, 1, 10, 11000)});
    TPortfolioForm portfolio;
    PortfolioWindowOpen = 1;
    portfolio.FormCreate();
    ASSERT_TRUE(PortfolioTr::WaitIdle(10000));
    if (portfolio.FinishTimer.isActive()) portfolio.FinishTimerTimer();
    ASSERT_EQ(portfolio.PList->RowCount(), 2);
    auto rowCells = [&] {
        std::vector<std::string> cells;
        for (int c = 0; c < portfolio.PList->ColCount(); ++c)
            if (c != kPcQuote) cells.push_back(portfolio.PList->Cells(c, 1));
        return cells;
    };
    std::vector<QLabel*> labels = {form_->BaseLabel, form_->OpenLabel, form_->LastLabel, form_->HighLabel,
                                   form_->LowLabel, form_->VolLabel, form_->TmuraLabel, form_->ChangeLabel,
                                   form_->LastDealVolumeLabel, form_->LastDealTmuraLabel, form_->NumofDealsLabel,
                                   form_->BuyTitleLabel, form_->SellTitleLabel};
    auto shown = [&] {
        std::vector<std::string> texts;
        for (QLabel* l : labels) texts.push_back(Label(l) + "/" + l->palette().color(l->backgroundRole()).name().toStdString());
        for (StringGrid* grid : {form_->BuyList, form_->SellList})
            for (int row = 0; row < grid->RowCount(); ++row)
                for (int col = 0; col < grid->ColCount(); ++col) texts.push_back(grid->Cells(col, row));
        return texts;
    };

    // The last sound quote, in the window and in the row.
    demo_.setOverride(kQuotePath, {200, Line(FullBook()) + "\r\n", false});
    Request(std::to_string(test::kTeva));
    ASSERT_EQ(Label(form_->HighLabel), "12,600");
    ASSERT_EQ(RealTimeQuote.get().Valid, 1);
    const std::vector<std::string> window = shown();
    portfolio.RequestRowQuote(1);
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    ASSERT_EQ(portfolio.PList->Cells(kPcPrice, 1), "12500");
    ASSERT_EQ(portfolio.PList->Cells(kPcChange, 1), "4.17");
    const std::vector<std::string> row = rowCells();

    for (const Reply& r : RefusedReplies()) {
        // The replies refused for a share, as the window asks for one.
        if (r.group != 2) continue;
        SCOPED_TRACE(r.what);
        demo_.setOverride(kQuotePath, {200, r.line + "\r\n", false});
        demo_.clearRequestLog();
        form_->QuoteRetryAllowed = 1;
        Request(std::to_string(test::kTeva));
        EXPECT_EQ(QuoteRequests(), 2);
        EXPECT_EQ(Label(form_->DateTimeLabel), kFailure);
        EXPECT_FALSE(form_->ButOk->Down());
        EXPECT_EQ(shown(), window);
        RealTimeQuoteRecord q = RealTimeQuote.get();
        EXPECT_EQ(+q.Security.Number, test::kTeva);
        EXPECT_EQ(q.Valid, 0);
        EXPECT_EQ(q.Last, 0);
        EXPECT_EQ(q.High, 0);
        EXPECT_EQ(q.Low, 0);
        EXPECT_EQ(q.QuoteTime, 0);

        demo_.clearRequestLog();
        portfolio.RequestRowQuote(1);
        ASSERT_TRUE(DownThrd::WaitIdle(30000));
        EXPECT_EQ(QuoteRequests(), 2);
        EXPECT_EQ(rowCells(), row);
        EXPECT_EQ(portfolio.PList->Cells(kPcQuote, 1), "ציטוט");
        q = RealTimeQuote.get();
        EXPECT_EQ(q.Valid, 0);
        EXPECT_EQ(q.Last, 0);
        EXPECT_EQ(q.High, 0);
    }
    portfolio.FormClose();
}

TEST_F(RealTimeFormTest, AsksNothingForIndicesAndUnknownNumbers) {
    for (const char* text : {"142", "777777", "NOSUCH"}) {
        SCOPED_TRACE(text);
        Request(text);
        EXPECT_EQ(QuoteRequests(), 0);
        EXPECT_FALSE(form_->ButOk->Down());
    }
}

TEST_F(RealTimeFormTest, AForeignShareSendsHulAndShowsOneLevel) {
    // After the markets abroad have opened.
    CurrentDateTime = test::PortfolioToday() + EncodeTime(17, 0, 0, 0);
    ServerHistory(3, test::kApple, 11.5, 12);
    Request("AAPL");
    const auto log = demo_.requestLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(form_->BuyList->RowCount(), 2);
    EXPECT_EQ(Label(form_->NumofDealsLabel), "");
    EXPECT_EQ(Label(form_->LastLabel), "12");
}

TEST_F(RealTimeFormTest, EmptyRepliesRepeatOnceThenFail) {
    for (const char* body : {"|||0\r\n", ""}) {
        SCOPED_TRACE(body);
        demo_.clearRequestLog();
        demo_.setOverride(kQuotePath, {200, body, false});
        Request(std::to_string(test::kTeva));
        EXPECT_EQ(QuoteRequests(), 2);
        EXPECT_EQ(Label(form_->DateTimeLabel), kFailure);
        EXPECT_FALSE(form_->ButOk->Down());
        // A good quote allows a repeat again.
        form_->QuoteRetryAllowed = 1;
    }
}

TEST_F(RealTimeFormTest, WatchdogRepeatsOnceThenFailsAndLateRepliesChangeNothing) {
    demo_.setOverride(kQuotePath, {200, Line(FullBook()), true});
    form_->NrNumEdit->setText(QString::number(test::kTeva));
    form_->ButOkClick();
    ASSERT_TRUE(form_->WatchDogTimer.isActive());
    auto waitForRequests = [this](long n) {
        while (QuoteRequests() < n) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    waitForRequests(1);
    form_->WatchDogTimerTimer();  // the first wait ends: one repeat
    ASSERT_TRUE(form_->WatchDogTimer.isActive());
    waitForRequests(2);
    form_->WatchDogTimerTimer();  // the repeat's wait ends too
    EXPECT_EQ(Label(form_->DateTimeLabel), kFailure);
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_EQ(Label(form_->DateTimeLabel), kFailure);
    EXPECT_EQ(Label(form_->LastLabel), "");
    EXPECT_EQ(QuoteRequests(), 2);
    EXPECT_EQ(QuoteDownloadBusy.load(), 0);
}

// In the two security boxes a typed letter drops down the names that start with the
// text, and the typing stays in the box (the box's own list, which would take the
// keys, stays up); the keys that move on (Tab, Shift+Tab), a lone modifier and a
// Ctrl combination drop nothing. No key asks for a quote.
TEST_F(RealTimeFormTest, SecurityBoxesDropTheMatchingNamesAsTheUserTypes) {
    struct Case {
        const char* name;
        Qt::Key key;  // Qt::Key_unknown: the first letter of the box's first name
        Qt::KeyboardModifiers modifiers;
        bool dropsList;
        bool leavesBox;
    };
    const Case cases[] = {
        {"a letter", Qt::Key_unknown, Qt::NoModifier, true, false},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, false, false},
        {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, false, false},
        {"Alt alone", Qt::Key_Alt, Qt::AltModifier, false, false},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, false, false},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, false, false},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, false, true},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false, true},
    };
    form_->RtNameCombo->addItem(QStringLiteral("טבע"));
    ASSERT_TRUE(test::ActivateWindow(form_.get()));
    for (QComboBox* box : {form_->NrNameCombo, form_->RtNameCombo}) {
        ASSERT_GT(box->count(), 0);
        const QString letter = box->itemText(0).left(1);
        for (const Case& c : cases) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + c.name);
            box->setEditText({});
            box->setFocus();
            ASSERT_TRUE(box->hasFocus());
            if (c.key == Qt::Key_unknown)
                test::TypeTextAsSent(letter);
            else
                test::PressKeyAsSent(c.key, c.modifiers);
            EXPECT_EQ(box->completer()->popup()->isVisible(), c.dropsList);
            EXPECT_FALSE(box->view()->isVisible());
            if (c.dropsList) {
                EXPECT_EQ(box->currentText(), letter);
            }
            box->completer()->popup()->hide();
            EXPECT_EQ(!box->hasFocus(), c.leavesBox);
        }
    }
    EXPECT_EQ(QuoteRequests(), 0);
}

// Return on a text in either security box that names no security asks for
// nothing, and the box names again the security whose quote the window shows: no
// prices stand under a name or a number that is not theirs.
TEST_F(RealTimeFormTest, ATextOfNoSecurityAsksNothingAndTheBoxNamesTheQuotedOne) {
    ServerHistory(2, test::kLeumi, 2000, 2100);
    QLineEdit* numberBox = form_->NrNumEdit;
    QComboBox* nameBox = form_->NrNameCombo;
    // Typed into the box as the user types (the list of matching names up while he
    // types in the name box), and Return.
    const auto typeAndReturn = [this](QWidget* box, const QString& text) {
        ASSERT_TRUE(test::ReactivateWindow(form_.get()));
        box->setFocus();
        if (auto* combo = qobject_cast<QComboBox*>(box))
            combo->setEditText({});
        else
            static_cast<QLineEdit*>(box)->clear();
        test::TypeTextAsSent(text);
        test::PressKeyAsSent(Qt::Key_Return);
        ASSERT_TRUE(DownThrd::WaitIdle(30000));
        QCoreApplication::processEvents();
    };
    typeAndReturn(nameBox, QStringLiteral("לאומי"));
    ASSERT_EQ(QuoteRequests(), 1);
    ASSERT_EQ(Label(form_->LastLabel), "2,100");
    const std::vector<std::string> quote = {Label(form_->LastLabel), Label(form_->BaseLabel), form_->BuyList->Cells(0, 1),
                                            form_->SellList->Cells(3, 1)};
    const struct Case {
        const char* what;
        QWidget* box;
        const char* text;
    } cases[] = {{"a partial name", nameBox, "לאו"},
                 {"an unknown name", nameBox, "xyz"},
                 {"a number of no security", numberBox, "123456"},
                 {"a symbol of no security", numberBox, "NOSUCH"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demo_.clearRequestLog();
        typeAndReturn(c.box, QString::fromUtf8(c.text));
        EXPECT_EQ(QuoteRequests(), 0);
        EXPECT_EQ(nameBox->currentText().toStdString(), "לאומי");
        EXPECT_EQ(numberBox->text().toStdString(), std::to_string(test::kLeumi));
        EXPECT_EQ((std::vector<std::string>{Label(form_->LastLabel), Label(form_->BaseLabel),
                                            form_->BuyList->Cells(0, 1), form_->SellList->Cells(3, 1)}),
                  quote);
    }
}

// A notch of the wheel over the closed name boxes, or an arrow stepping through
// them, names no security and asks for no quote; an entry clicked in a box's list
// asks for its quote.
TEST_F(RealTimeFormTest, TheWheelAndTheArrowsOverTheNameBoxesAskNothing) {
    ServerHistory(2, test::kLeumi, 2000, 2100);
    QComboBox* charts = form_->RtNameCombo;
    charts->addItems({QStringLiteral("טבע"), QStringLiteral("לאומי"), QStringLiteral("טבע")});
    ASSERT_TRUE(test::ActivateWindow(form_.get()));
    const struct Step {
        const char* what;
        int notches;  // 0: the key
        Qt::Key key;
    } steps[] = {{"wheel down", -1, Qt::Key_unknown},
                 {"wheel up", 1, Qt::Key_unknown},
                 {"Down", 0, Qt::Key_Down},
                 {"Up", 0, Qt::Key_Up}};
    for (QComboBox* box : {form_->NrNameCombo, charts}) {
        ASSERT_GE(box->count(), 3);
        for (const Step& s : steps) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + s.what);
            form_->NrNumEdit->setText("777");
            box->setCurrentIndex(1);
            demo_.clearRequestLog();
            if (s.notches != 0) {
                test::TurnWheel(box, s.notches);
                EXPECT_EQ(box->currentIndex(), 1);
            } else {
                box->setFocus();
                ASSERT_TRUE(box->hasFocus());
                test::PressKeyAsSent(s.key);
                EXPECT_NE(box->currentIndex(), 1);  // the arrow steps
            }
            ASSERT_TRUE(DownThrd::WaitIdle(30000));
            QCoreApplication::processEvents();
            EXPECT_EQ(QuoteRequests(), 0);
            EXPECT_EQ(form_->NrNumEdit->text().toStdString(), "777");
        }
    }
    demo_.clearRequestLog();
    ASSERT_TRUE(test::ClickListEntry(charts, 1));
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_EQ(QuoteRequests(), 1);
    EXPECT_EQ(form_->NrNumEdit->text().toStdString(), std::to_string(test::kLeumi));
}

TEST_F(RealTimeFormTest, SetNrRules) {
    form_->NrNumEdit->setText(QString::number(test::kTeva));
    form_->LastLabel->setText("x");
    form_->Set_Nr("טבע", "TEVA", 2, test::kTeva, 5);
    EXPECT_EQ(Label(form_->LastLabel), "x");  // the same number keeps the fields

    form_->RealTimeWindowMode = kRealTimeDailyNewsMode;
    form_->Amount_Edit->setText("1");
    form_->Set_Nr("לאומי", "LUMI", 2, test::kLeumi, 7);
    EXPECT_EQ(form_->NrNumEdit->text().toStdString(), std::to_string(test::kTeva));
    EXPECT_EQ(form_->Amount_Edit->text().toStdString(), "1");

    form_->RealTimeWindowMode = kRealTimeQuoteMode;
    form_->Set_Nr("Microsoft", "MSFT", 9, 90005, 0);
    EXPECT_EQ(form_->NrNumEdit->text().toStdString(), "MSFT");
    EXPECT_EQ(Label(form_->LastLabel), "");
    form_->LastLabel->setText("y");
    form_->Set_Nr("Microsoft", "MSFT", 9, 12345, 0);  // group 9 compares the symbol
    EXPECT_EQ(Label(form_->LastLabel), "y");
    form_->Set_Nr("Index", "X", 1, 142, 0);  // other groups change nothing
    EXPECT_EQ(form_->NrNumEdit->text().toStdString(), "MSFT");

    form_->RealTimeWindowMode = kRealTimeCalculatorMode;
    form_->Set_Nr("לאומי", "LUMI", 2, test::kLeumi, 40);
    EXPECT_EQ(form_->Amount_Edit->text().toStdString(), "40");
}

TEST_F(RealTimeFormTest, ChartButtons) {
    form_->NrNumEdit->setText(QString::number(test::kTeva));
    form_->GraphDailyButClick();
    script_.answerText("x");
    form_->GraphIndayButClick();
    script_.answerText("15");
    form_->GraphIndayButClick();
    form_->NrNumEdit->setText("");
    form_->GraphDailyButClick();
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected{
        {test::kTeva, 0}, {test::kTeva, 5}, {test::kTeva, 15}};
    EXPECT_EQ(charts_, expected);
}

TEST_F(RealTimeFormTest, OpenersSelectThePages) {
    struct Case {
        std::uint8_t mode;
        QWidget* page;
    } cases[] = {{kRealTimeNewsMode, form_->TabSheet2},
                 {kRealTimeCalculatorMode, form_->TabSheet3},
                 {kRealTimeQuoteMode, form_->TabSheet1}};
    for (const Case& c : cases) {
        form_->OpenInMode(c.mode);
        EXPECT_EQ(form_->PageControl1->currentWidget(), c.page);
        EXPECT_EQ(form_->RealTimeWindowMode, c.mode);
        EXPECT_EQ(RealTimeWindowOn, 1);
    }
    bool released = false;
    RealTimeHooks.FormClosed = [&] { released = true; };
    form_->close();
    EXPECT_TRUE(released);
    EXPECT_EQ(RealTimeWindowOn, 0);
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(RealTimeFormTest, SecurityNews) {
    // A foreign share stores its news under its symbol and asks the foreign kind.
    Request("AAPL", kRealTimeNewsMode);
    ASSERT_TRUE(FileExists(folder_.file("Database/DataNews/AAPL.kvt")));
    bool hul = false;
    for (const std::string& p : demo_.requestLog()) hul = hul || p == "main_load_news.shtml";
    EXPECT_TRUE(hul);
    EXPECT_EQ(form_->NewsStringGrid->RowCount(), 6);
    EXPECT_EQ(form_->NewsStringGrid->Cells(0, 1), "<b>החברה מדווחת</b> על צמיחה & רווח שיא");
    EXPECT_EQ(form_->NewsShownFor, "AAPL");
    EXPECT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet2);

    // Links: only web addresses open.
    form_->RealTimeWindowMode = kRealTimeNewsMode;
    folder_.write("Database/DataNews/629014.kvt",
                  "1|01/12/2026|||a|file:///etc/passwd\r\n2|02/12/2026|||b|javascript:alert(1)\r\n"
                  "3|03/12/2026|||<b>x</b>&y|https://news.example/3\r\n4|xx/yy|||d|http://e/4\r\n");
    form_->NewsFileName = "629014.kvt";
    form_->ShowSecurityNews();
    for (int r = 1; r <= 3; ++r) form_->NewsStringGridDblClickCell(0, r);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://news.example/3"});
    EXPECT_EQ(form_->NewsStringGrid->Cells(0, 3), "<b>x</b>&y");
    form_->NewsStringGridClickCell(1, 3);
    EXPECT_EQ(form_->SelectedNewsDate, static_cast<std::int32_t>(EncodeDate(2026, 12, 3)));
    form_->NewsStringGridClickCell(1, 4);  // not a date: ignored
    EXPECT_EQ(form_->SelectedNewsDate, static_cast<std::int32_t>(EncodeDate(2026, 12, 3)));

    // Blank lines of a reply make no rows.
    folder_.write("Database/DataNews/629014.kvt", "\r\n\n1|01/12/2026|||a|https://e/1\r\n\r\n\n2|02/12/2026|||b|https://e/2\n\n");
    form_->ShowSecurityNews();
    EXPECT_EQ(form_->NewsStringGrid->RowCount(), 3);
    EXPECT_EQ(form_->NewsStringGrid->Cells(0, 2), "b");

    // An empty file shows one empty row.
    folder_.write("Database/DataNews/629014.kvt", "");
    form_->ShowSecurityNews();
    EXPECT_EQ(form_->NewsStringGrid->RowCount(), 2);
    EXPECT_EQ(form_->NewsStringGrid->Cells(0, 1), "");
}

// A news download that fails (the server answers 500) is said, over the news
// stored before, which stay: in their file and in the list.
TEST_F(RealTimeFormTest, AFailedNewsDownloadIsSaidAndTheStoredNewsStay) {
    Request("AAPL", kRealTimeNewsMode);
    const std::string stored = folder_.read("Database/DataNews/AAPL.kvt");
    ASSERT_FALSE(stored.empty());
    const int rows = form_->NewsStringGrid->RowCount();
    const std::string first = form_->NewsStringGrid->Cells(0, 1);
    ASSERT_GT(rows, 2);
    EXPECT_NE(Label(form_->DateTimeLabel), kFailure);
    const std::vector<std::string> asked = demo_.requestLog();
    ASSERT_FALSE(asked.empty());
    demo_.setOverride(asked.back(), {500, "error", false});
    demo_.clearRequestLog();

    Request("AAPL", kRealTimeNewsMode);
    EXPECT_EQ(demo_.requestLog(), std::vector<std::string>{asked.back()});
    EXPECT_EQ(Label(form_->DateTimeLabel), kFailure);
    EXPECT_EQ(folder_.read("Database/DataNews/AAPL.kvt"), stored);
    EXPECT_EQ(form_->NewsStringGrid->RowCount(), rows);
    EXPECT_EQ(form_->NewsStringGrid->Cells(0, 1), first);
    EXPECT_FALSE(form_->ButOk->Down());
}

TEST_F(RealTimeFormTest, SecurityNewsGridKeepsAtMostTheListsRows) {
    // A reply of far more items than a day's headlines, blank lines between them.
    std::string bytes(1 << 20, '\n');
    for (std::size_t i = 1; i <= 3 * kNewsRowLimit; ++i)
        bytes += std::to_string(i) + "|01/12/2026|||h" + std::to_string(i) + "|https://e/" + std::to_string(i) + "\n\n";
    form_->RealTimeWindowMode = kRealTimeNewsMode;
    folder_.write("Database/DataNews/629014.kvt", bytes);
    form_->NewsFileName = "629014.kvt";
    form_->ShowSecurityNews();
    const int kept = static_cast<int>(kNewsRowLimit);
    ASSERT_EQ(form_->NewsStringGrid->RowCount(), kept + 1);
    EXPECT_EQ(form_->NewsStringGrid->Cells(0, 1), "h1");
    EXPECT_EQ(form_->NewsStringGrid->Cells(0, kept), "h" + std::to_string(kept));
}

// A reply line of megabytes (without a "|", so that every field would be all of it)
// fills one row of cells no longer than a line is kept; the item after it is listed
// as ever, and the grid draws at once.
TEST_F(RealTimeFormTest, AnEndlessNewsLineFillsOneRowOfBoundedCells) {
    const std::string huge(3 << 20, 'x');
    const struct Case {
        const char* what;
        std::string bytes;
        int rows;
    } cases[] = {
        {"one line without an end", huge, 2},
        {"a long line, then an item", huge + "\r\n5|02/12/2026|||good|https://e/5\r\n", 3},
    };
    form_->RealTimeWindowMode = kRealTimeNewsMode;
    form_->NewsFileName = "629014.kvt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder_.write("Database/DataNews/629014.kvt", c.bytes);
        const std::size_t before = test::HeapBytesInUse();
        form_->ShowSecurityNews();
        (void)form_->NewsStringGrid->grab();
        StringGrid* g = form_->NewsStringGrid;
        ASSERT_EQ(g->RowCount(), c.rows);
        for (int col = 0; col < 4; ++col) EXPECT_EQ(g->Cells(col, 1), std::string(kNewsLineBytes, 'x')) << col;
        if (c.rows == 3) {
            EXPECT_EQ(g->Cells(0, 2), "good");
            EXPECT_EQ(g->Cells(3, 2), "https://e/5");
        }
        EXPECT_LT(test::HeapBytesInUse() - std::min(before, test::HeapBytesInUse()), std::size_t{1} << 20);
    }
}

TEST_F(RealTimeFormTest, HeadlinesShowTheirMarkupOtherColumnsStayText) {
    form_->RealTimeWindowMode = kRealTimeNewsMode;
    folder_.write("Database/DataNews/629014.kvt",
                  "1|01/12/2026|||<b>line</b><br>two|https://news.example/1\r\n2|02/12/2026|||one|https://e/2\r\n");
    form_->NewsFileName = "629014.kvt";
    form_->ShowSecurityNews();
    StringGrid* g = form_->NewsStringGrid;
    ASSERT_TRUE(g->OnCellMarkup);
    EXPECT_TRUE(g->OnCellMarkup(0, 1));
    for (int c = 1; c < 4; ++c) EXPECT_FALSE(g->OnCellMarkup(c, 1)) << c;
    // The stored text stays as it came; a headline of two lines gets a row of two.
    EXPECT_EQ(g->Cells(0, 1), "<b>line</b><br>two");
    EXPECT_EQ(g->rowHeight(0), 2 * g->DefaultRowHeight());
    EXPECT_EQ(g->rowHeight(1), g->DefaultRowHeight());
}

TEST_F(RealTimeFormTest, DailyNewsSkipsEmptyHeadlines) {
    const double t = test::PortfolioToday() + 0.5;
    ASSERT_TRUE(fixtures::WriteNewsDailyFile(folder_.file(kDailyNewsFile),
                                             {fixtures::MakeNewsDailyRecord(11, t, "<b>a</b> & b", "טבע"),
                                              fixtures::MakeNewsDailyRecord(12, t, "", "x"),
                                              fixtures::MakeNewsDailyRecord(13, t, "c", "לא קיים")}));
    form_->AllNewsButClick();
    EXPECT_EQ(form_->RealTimeWindowMode, kRealTimeDailyNewsMode);
    ASSERT_EQ(form_->NewsStringGrid->RowCount(), 3);
    EXPECT_EQ(form_->NewsStringGrid->Cells(0, 1), "<b>a</b> & b");
    EXPECT_EQ(form_->NewsStringGrid->Cells(1, 1), "12:00:00");
    EXPECT_EQ(form_->NewsStringGrid->Cells(0, 2), "c");
    EXPECT_EQ(form_->NewsStringGrid->Cells(3, 2), "13");
    form_->NewsStringGridDblClickCell(2, 1);  // the company's chart
    form_->NewsStringGridDblClickCell(2, 2);  // a company not in the table: nothing
    EXPECT_EQ(charts_, (std::vector<std::pair<std::int32_t, std::int32_t>>{{test::kTeva, 0}}));
    form_->NewsStringGridDblClickCell(0, 2);
    EXPECT_EQ(opened_, std::vector<std::string>{PlatformIni.NewsArticleUrl + "13"});
    // Set_Nr is ignored on the daily list.
    form_->Set_Nr("לאומי", "LUMI", 2, test::kLeumi, 0);
    EXPECT_EQ(form_->NewsStringGrid->RowCount(), 3);
    // A missing file gives an empty list.
    RemoveFile(folder_.file(kDailyNewsFile));
    form_->AllNewsButClick();
    EXPECT_EQ(form_->NewsStringGrid->RowCount(), 1);
}

TEST_F(RealTimeFormTest, SelectNewsOfDate) {
    StringGrid* g = form_->NewsStringGrid;
    form_->resize(500, 300);
    form_->OpenInMode(kRealTimeNewsMode);
    g->SetRowCount(1);
    form_->SelectNewsOfDate(EncodeDate(2026, 12, 3));  // header only: nothing
    EXPECT_EQ(g->RowCount(), 1);
    g->SetRowCount(61);
    for (int r = 1; r <= 60; ++r) g->SetCells(1, r, FormatDateTime("dd/mm/yyyy", EncodeDate(2026, 8, 1) + r - 1));
    g->SetTopRow(1);
    form_->SelectNewsOfDate(EncodeDate(2026, 8, 3) + 0.4);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->TopRow(), 1);
    form_->SelectNewsOfDate(EncodeDate(2026, 8, 9));
    EXPECT_EQ(g->Row(), 9);
    EXPECT_EQ(g->TopRow(), 6);
}

TEST_F(RealTimeFormTest, Calculator) {
    struct Case {
        const char* what;
        std::uint8_t group;
        const char* price;
        const char* amount;
        std::function<void(TRealTimeForm&)> act;
        std::function<void(TRealTimeForm&)> check;
    } cases[] = {
        {"stop 5 % of 1000", 2, "1000", "10", [](TRealTimeForm& f) { f.StopEdit_Perc->setText("5"); f.StopBut_PercClick(); },
         [](TRealTimeForm& f) {
             EXPECT_EQ(f.StopEdit_Rate->text().toStdString(), "950.00");
             EXPECT_EQ(f.StopEdit_Money->text().toStdString(), "5.00");
         }},
        {"a base of 5 takes four decimals", 3, "5", "1",
         [](TRealTimeForm& f) { f.StopEdit_Perc->setText("10"); f.StopBut_PercClick(); },
         [](TRealTimeForm& f) { EXPECT_EQ(f.StopEdit_Rate->text().toStdString(), "4.5000"); }},
        {"a base above 10000 takes none", 2, "20000", "1",
         [](TRealTimeForm& f) { f.TakeEdit_Perc->setText("10"); f.TakeBut_PercClick(); },
         [](TRealTimeForm& f) { EXPECT_EQ(f.TakeEdit_Rate->text().toStdString(), "22000"); }},
        {"ratio 3.00", 2, "1000", "1",
         [](TRealTimeForm& f) {
             f.StopEdit_Perc->setText("4");
             f.StopBut_PercClick();
             f.TakeEdit_Perc->setText("12");
             f.TakeBut_PercClick();
         },
         [](TRealTimeForm& f) { EXPECT_EQ(f.RatioEdit->text().toStdString(), "3.00"); }},
        {"quantity from the portfolio share", 2, "2000", "1",
         [](TRealTimeForm& f) {
             f.PortfolioPerc_Edit->setText("100000");
             f.PercPortfolio_Edit->setText("10");
             f.PercPortfolio_ButClick();
         },
         [](TRealTimeForm& f) { EXPECT_EQ(f.Amount_Edit->text().toStdString(), "500"); }},
        {"quantity from the value", 2, "250", "1",
         [](TRealTimeForm& f) { f.TotalValue_Edit->setText("5000"); f.TotalValue_ButClick(); },
         [](TRealTimeForm& f) { EXPECT_EQ(f.Amount_Edit->text().toStdString(), "2000"); }},
        {"stop pressed twice with a rate gives the same money", 2, "1000", "10",
         [](TRealTimeForm& f) {
             f.HamaraCB->setChecked(true);
             f.HamaraEdit->setText("4");
             f.TakeEdit_Money->setText("8.00");
             f.StopEdit_Perc->setText("5");
             f.StopBut_PercClick();
             f.StopBut_PercClick();
         },
         [](TRealTimeForm& f) {
             EXPECT_EQ(f.StopEdit_Money->text().toStdString(), "1.25");
             EXPECT_EQ(f.TakeEdit_Money->text().toStdString(), "8.00");
         }},
        {"price 0 shows a message and writes no nan", 2, "0", "10",
         [](TRealTimeForm& f) { f.StopEdit_Rate->setText("10"); f.StopBut_RateClick(); },
         [](TRealTimeForm& f) { EXPECT_EQ(f.StopEdit_Perc->text().toStdString(), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRealTimeForm f;
        f.CalcSecurityGroup = c.group;
        f.CurrentPrice_Edit->setText(c.price);
        f.Amount_Edit->setText(c.amount);
        const std::size_t before = script_.calls.size();
        c.act(f);
        c.check(f);
        if (std::string(c.price) == "0") {
            EXPECT_EQ(script_.calls.size(), before + 1);
        }
    }
    EXPECT_EQ(script_.messages().back(), "Floating point division by zero");
}

TEST_F(RealTimeFormTest, CurrentValueAndPricing) {
    form_->CalcSecurityGroup = 2;
    form_->CurrentPrice_Edit->setText("550");
    form_->Amount_Edit->setText("100");
    form_->EnterPrice_Edit->setText("500");
    form_->Current_ButClick();
    EXPECT_EQ(form_->TotalValue_Edit->text().toStdString(), "550");
    EXPECT_EQ(form_->PL_Edit->text().toStdString(), "50");
    EXPECT_EQ(form_->PLP_Edit->text().toStdString(), "10.00");
    // Pricing takes today's close from the day file.
    form_->NrNumEdit->setText("LUMI");
    form_->RealTimeWindowMode = kRealTimeCalculatorMode;
    form_->ButOkClick();
    EXPECT_EQ(form_->CurrentPrice_Edit->text().toStdString(), "2000");
    EXPECT_EQ(form_->CalcSecurityGroup, 2);
}

TEST_F(RealTimeFormTest, RowQuote) {
    WriteList("A", {test::ListEntry(test::kTeva, 1, 100, 500), test::ListEntry(test::kLeumi, 1, 10, 1900)});
    auto form = std::make_unique<TPortfolioForm>();
    PortfolioWindowOpen = 1;
    form->FormCreate();
    ASSERT_TRUE(PortfolioTr::WaitIdle(10000));
    if (form->FinishTimer.isActive()) form->FinishTimerTimer();
    auto rowOf = [&](std::int32_t id) {
        for (int r = 1; r < form->PList->RowCount(); ++r)
            if (KeyId(form->PList->Cells(kPcKey, r)) == id) return r;
        return -1;
    };
    ASSERT_GT(rowOf(1), 0);

    // 12500 against 12000.
    demo_.setOverride(kQuotePath, {200,
                                   Line({{1, "10:30"}, {3, "12000"}, {4, "12100"}, {5, "12500"}, {6, "12600"},
                                         {7, "11900"}, {8, "300000"}, {9, "37500000"}}),
                                   false});
    form->RequestRowQuote(rowOf(1));
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_EQ(form->PList->Cells(kPcPrice, rowOf(1)), "12500");
    EXPECT_EQ(form->PList->Cells(kPcChange, rowOf(1)), "4.17");
    EXPECT_EQ(form->PList->Cells(kPcQuote, rowOf(1)), "10:30");
    EXPECT_EQ(RealTimeQuote.get().Volume, 37500);

    // No quote twice, an empty reply or a failed download: one repeat, then the cell
    // offers the quote again and the window says the download failed.
    const struct {
        const char* name;
        DemoOverride reply;
    } noQuote[] = {{"empty replies", {200, "|||0\r\n", false}}, {"the server answers 500", {500, "error", false}}};
    for (const auto& c : noQuote) {
        SCOPED_TRACE(c.name);
        form->MsgLabel->clear();
        demo_.clearRequestLog();
        demo_.setOverride(kQuotePath, c.reply);
        form->RequestRowQuote(rowOf(2));
        ASSERT_TRUE(DownThrd::WaitIdle(30000));
        EXPECT_EQ(QuoteRequests(), 2);
        EXPECT_EQ(form->PList->Cells(kPcQuote, rowOf(2)), "ציטוט");
        EXPECT_EQ(form->MsgLabel->text().toStdString(), kFailure);
        EXPECT_EQ(form->RowQuoteRetry, 1);
    }

    // A list sorted before the reply: the quote lands on the record it was asked for.
    const SecurityRecord leumi = FindSecurity("", 0, test::kLeumi, "", 0);
    const std::string reply =
        Line({{1, "11:00"}, {3, "100"}, {4, "105"}, {5, "110"}, {6, "112"}, {7, "104"}, {8, "900"}, {9, "99000"}});
    const int before = rowOf(2);
    form->PList->SortByColumn(kPcName, form->PList->Cells(kPcName, 1) < form->PList->Cells(kPcName, 2)
                                           ? SortDirection::Descending
                                           : SortDirection::Ascending);
    ASSERT_NE(rowOf(2), before);
    form->ShowRowQuote(2, leumi, "", reply);
    EXPECT_EQ(form->PList->Cells(kPcPrice, rowOf(2)), "110.00");
    EXPECT_EQ(form->PList->Cells(kPcChange, rowOf(2)), "10.00");
    EXPECT_EQ(form->PList->Cells(kPcQuote, rowOf(1)), "10:30");

    // A junk time: the quote's time cell holds no more than a time.
    form->ShowRowQuote(2, leumi, "", Line(With(FullBook(), {{1, std::string(kQuoteReplyLineBytes / 2, '9')}})));
    EXPECT_EQ(form->PList->Cells(kPcQuote, rowOf(2)), std::string(kQuoteTimeCharacters, '9'));
    form->FormClose();
}

}  // namespace
}  // namespace kvt
