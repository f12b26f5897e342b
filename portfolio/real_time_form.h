#pragma once
// The real-time window ("נתונים בזמן אמת"): a small tool window that stays on top
// of the main window, created at start-up and only hidden when closed. A shared top
// panel chooses the security (NrNameCombo, NrNumEdit, the open-charts RtNameCombo),
// holds the request button ButOk, the quote time and two chart buttons; three pages
// show the quote and order book, the news of a security or of the whole market, and
// a profit-and-loss calculator. Other windows hand it a security through Set_Nr,
// choose its mode and show it; its show handler asks for the quote or the news.
//
// Split over sibling files: real_time_form.cpp (life, the top panel, Set_Nr, the
// watchdog, colours), real_time_form_build.cpp (the controls), real_time_form_quote.cpp
// (the quote request and display), real_time_form_news.cpp (news) and
// trade_calculator.cpp (the calculator page). The plain computations are in
// quote_reply and news.
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"
#include "platform/ui/reading_order.h"
#include "platform/ui/string_grid.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QTabWidget;

namespace kvt {

class TTransparentButton;
struct QuoteView;

// The page modes.
inline constexpr std::uint8_t kRealTimeQuoteMode = 1;
inline constexpr std::uint8_t kRealTimeNewsMode = 2;
inline constexpr std::uint8_t kRealTimeDailyNewsMode = 3;
inline constexpr std::uint8_t kRealTimeCalculatorMode = 4;

// Who asks for the window's quotes and news (DownJob::asker): a request of the
// window takes the place of its earlier one still on its way.
inline constexpr const char* kRealTimeWindowAsker = "real-time window";

// 1 while the window is wanted: the opening commands set it, closing clears it.
inline std::uint8_t RealTimeWindowOn = 0;

// How the window reaches the main window (set at start-up; unset hooks do nothing).
struct RealTimeFormHooks {
    std::function<void(std::int32_t number, std::int32_t minutes, std::uint8_t pointAndFigure)> OpenChart;
    std::function<void(const std::string&)> OpenInBrowser;
    // The window was closed: the main window releases its three real-time buttons.
    std::function<void()> FormClosed;
    // The window is about to show after it was hidden: the main window places it.
    std::function<void()> PlaceWindow;
};
inline RealTimeFormHooks RealTimeHooks;

class TRealTimeForm : public ReadingOrderForm {
public:
    explicit TRealTimeForm(QWidget* parent = nullptr);
    ~TRealTimeForm() override;

    // ---- Life and pages ----
    void FormCreate();
    // Fills the name box's list from the master tables; again after new tables, the
    // box showing what it showed.
    void FillNameList();
    void FormShow();
    void FormClose();
    void FormResize();
    void TabSheet1Show();
    void TabSheet2Show();
    void TabSheet3Show();
    // Selects the page of the mode (1 quote, 2 and 3 news, 4 calculator).
    void ShowPageOfMode();
    // Opens the window in a mode (0 keeps the current one): the page of the mode is
    // selected and the window shown, which asks for the security's quote or news.
    void OpenInMode(std::uint8_t mode);

    // ---- The security ----
    // Puts a security into the window (name, number or symbol); in the calculator
    // mode a non-negative Amount becomes the quantity. No request: the caller shows
    // the window, whose show handler asks.
    void Set_Nr(const std::string& Name, const std::string& Symbol, std::uint8_t Group, std::int32_t Number,
                std::int32_t Amount);
    void NrNameComboChange();
    void RtNameComboChange();
    // Enter takes the security the box's text names and requests it; a text that
    // names none asks for nothing. (As the user types, the box drops down the names
    // that start with the text.)
    void NrNameComboKeyDown(int key);
    void RtNameComboKeyDown(int key);
    bool NrNumEditKeyDown(int key);
    void NrNumEditDblClick();
    void GraphDailyButClick();
    void GraphIndayButClick();
    // The open-charts list: a chart's name added or removed.
    void AddRealTimeName(const std::string& name);
    void RemoveRealTimeName(const std::string& name);

    // ---- Requests and displays ----
    // The request command of every mode: a quote, news, or the calculator's price.
    void ButOkClick();
    // The display of a quote job's reply, asked for the security ("": nothing came).
    void ShowQuote(const SecurityRecord& security, const std::string& reply);
    // The display of the last quote asked for when nothing came.
    void ShowQuote();
    // The news stored for the security asked for, in the news list; a download that
    // failed is said first (the stored news stay).
    void ShowSecurityNews(bool downloadFailed = false);
    void AllNewsButClick();
    void NewsStringGridClickCell(int ACol, int ARow);
    void NewsStringGridDblClickCell(int ACol, int ARow);
    void SelectNewsOfDate(TDateTime Date);
    void WatchDogTimerTimer();
    void BuyListGetCellColor(int ACol, int ARow, CellColors& colors);
    void SellListGetCellColor(int ACol, int ARow, CellColors& colors);

    // ---- The calculator ----
    void StopBut_PercClick();
    void StopBut_RateClick();
    void StopBut_MoneyClick();
    void TakeBut_PercClick();
    void TakeBut_RateClick();
    void TakeBut_MoneyClick();
    void Current_ButClick();
    void TotalValue_ButClick();
    void PortfolioPerc_ButClick();
    void PercPortfolio_ButClick();

    // ---- State (GUI thread) ----
    std::uint8_t RealTimeWindowMode = kRealTimeQuoteMode;
    std::uint8_t QuoteRetryAllowed = 1;
    std::string NewsShownFor;
    std::int32_t SelectedNewsDate = 0;
    std::uint8_t CalcSecurityGroup = 0;
    // The request waiting for its reply (0 when none) and its group.
    std::uint64_t PendingJob = 0;
    char PendingJobMode = 0;
    std::uint8_t QuoteGroup = 0;
    std::string QuoteRequestUrl;
    std::string NewsRequestUrl;
    std::string NewsFileName;

    // ---- Timers ----
    QTimer WatchDogTimer;

    // ---- Controls ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    TTransparentButton* ButOk = nullptr;
    QLabel* DateTimeLabel = nullptr;
    QComboBox* NrNameCombo = nullptr;
    QLineEdit* NrNumEdit = nullptr;
    QComboBox* RtNameCombo = nullptr;
    // 1 while the arrows step through the name box or the open-charts box.
    std::uint8_t NrNameStepping = 0;
    std::uint8_t RtNameStepping = 0;
    TTransparentButton* GraphDailyBut = nullptr;
    TTransparentButton* GraphIndayBut = nullptr;
    QPushButton* AllNewsBut = nullptr;
    QLabel* BaseLabel = nullptr;
    QLabel* OpenLabel = nullptr;
    QLabel* LastLabel = nullptr;
    QLabel* HighLabel = nullptr;
    QLabel* LowLabel = nullptr;
    QLabel* VolLabel = nullptr;
    QLabel* TmuraLabel = nullptr;
    QLabel* ChangeLabel = nullptr;
    QLabel* LastDealVolumeLabel = nullptr;
    QLabel* LastDealTmuraLabel = nullptr;
    QLabel* NumofDealsLabel = nullptr;
    QLabel* BuyTitleLabel = nullptr;
    QLabel* SellTitleLabel = nullptr;
    QWidget* BookPanel = nullptr;
    StringGrid* BuyList = nullptr;
    StringGrid* SellList = nullptr;
    StringGrid* NewsStringGrid = nullptr;
    QLineEdit* CurrentPrice_Edit = nullptr;
    QLineEdit* Amount_Edit = nullptr;
    QLineEdit* EnterPrice_Edit = nullptr;
    QCheckBox* StopTakeOpenCB = nullptr;
    QLineEdit* StopEdit_Perc = nullptr;
    QLineEdit* StopEdit_Rate = nullptr;
    QLineEdit* StopEdit_Money = nullptr;
    QLineEdit* TakeEdit_Perc = nullptr;
    QLineEdit* TakeEdit_Rate = nullptr;
    QLineEdit* TakeEdit_Money = nullptr;
    QLineEdit* RatioEdit = nullptr;
    QCheckBox* HamaraCB = nullptr;
    QLineEdit* HamaraEdit = nullptr;
    QLineEdit* TotalValue_Edit = nullptr;
    QLineEdit* PL_Edit = nullptr;
    QLineEdit* PLP_Edit = nullptr;
    QLineEdit* PortfolioPerc_Edit = nullptr;
    QLineEdit* PercPortfolio_Edit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildTopPanel();
    QWidget* BuildQuotePage();
    QWidget* BuildNewsPage();
    QWidget* BuildCalculatorPage();
    // The security of NrNumEdit: by number when it converts, else by symbol outside
    // group 2 (quote and news) or by name or symbol (charts, calculator).
    SecurityRecord FindTypedSecurity(bool nameToo) const;
    // The security a box names again after a Return on a text that names none: the
    // one whose prices the quote page shows, else the one the other box names.
    SecurityRecord SecurityShownOr(const SecurityRecord& otherBox) const;
    void RequestQuote();
    void RequestNews();
    void PriceForCalculator();
    void PutQuote(const QuoteView& view);
    void PutBookLevel(StringGrid* grid, int row, const struct QuoteBookLevel& level, bool sell);
    void SizeBookGrids();
    void PrepareNewsGrid();
    void ClearShownQuote();
    // Empties the quote's figures, the number of deals among them, and its book (not
    // the news).
    void ClearQuoteFields();
    void SetPair(QLabel* label, TColor background, TColor text);
    // The calculator's shared steps.
    void AfterStopOrTake(QLineEdit* computedMoney);
    bool CalcInputs(double& base, double& quantity, int& divisor);
    int bookFontSize_ = 9;
    SecurityRecord quoteAsked_{};     // the security of the last quote asked for
    std::int32_t shownQuoteNumber_ = 0;  // the security whose quote the figures show, 0 none
    std::string newsShownText_;  // the number field of the pending news request
};

inline TRealTimeForm* RealTimeForm = nullptr;

}  // namespace kvt
