#pragma once
// The technical stock report: one security summarised on five pages (basic,
// technical, financial, bond, fund). The figures come from stk_report_logic.h and
// the server's event files of the report date; the form only shows them.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "chart/stk_report_logic.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"
#include "platform/ui/background_task.h"
#include "platform/ui/reading_order.h"
#include "update/server_download.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace kvt {

class StringGrid;

// The trading day whose event files the report reads; set by each report's creation.
inline TDateTime ReportDate = 0;
// The three trend pictures, loaded afresh by each creation.
struct ReportPictures {
    QImage Up, Down, Neutral;
};
inline ReportPictures ReportTrendPictures;

struct StockReportArgs {
    std::int32_t Number = 0;
    std::uint8_t Group = 0;
    std::uint8_t Subtype = 0;
    std::int32_t SectorCode = 0;
    std::int32_t IndexCode = 0;
    std::int32_t ForeignSectorCode = 0;
    std::uint8_t ClassByte = 0;
    std::string Title;
};

class TStkReportForm : public ReadingOrderForm {
public:
    // A tool window of its own; with a parent it belongs to the parent's window,
    // which the window manager minimises and restores it with.
    explicit TStkReportForm(QWidget* parent = nullptr);
    ~TStkReportForm() override;

    void FormCreate();
    // Fills every page; waits for the day's event set while its download runs.
    void BuildReport(const StockReportArgs& args);
    void FormClose();
    // The download of the day's event set has ended as the outcome says: the report
    // waiting for it is built, and a failed download is said.
    void EventSetReady(DownloadOutcome outcome);
    bool WaitingForEventSet() const { return fetch_.Busy(); }
    // Runs the running download to its end now (closing, tests).
    void FinishEventSetFetch() { fetch_.Finish(); }

    // A label of the report by its name ("CurrentLabel", "TrendM_Label", ...).
    QLabel* Label(const std::string& name) const;
    // The colours the report gave a label (unset: the designed ones).
    std::optional<TColor> LabelBackground(const std::string& name) const;
    std::optional<TColor> LabelFont(const std::string& name) const;
    // Which picture a label's image shows.
    ReportPicture LabelPicture(const std::string& name) const;
    ReportPicture GridPicture(const StringGrid* grid, int col, int row) const;
    void ExplanationClick(int button);

    QTabWidget* PageControl = nullptr;
    StringGrid* MaStatus_Grid = nullptr;
    StringGrid* ToolsStatus_Grid = nullptr;
    StringGrid* Events_Grid = nullptr;
    QGroupBox* FinGroup = nullptr;
    QWidget* UsFin_Panel = nullptr;
    std::array<QPushButton*, 13> BitBtn{};  // 1..12

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the report.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the keyboard to the page shown where it scrolls, so that Page Down reads
    // on at once; a page that fits leaves it where it is.
    void FocusShownPage();
    void BuildPages();
    void BuildNow(const StockReportArgs& args);
    void FillPeriods(const StockReportArgs& args);
    void FillQuote(const StockReportArgs& args, const PriceSeries& days);
    void FillDataPages(const StockReportArgs& args, int priceDecimals);
    void SetColors(const std::string& name, std::optional<TColor> background, std::optional<TColor> font);
    void SetPicture(const std::string& name, ReportPicture picture);
    void SetGridPicture(StringGrid* grid, int col, int row, ReportPicture picture);
    void SetText(const std::string& name, const std::string& text);
    void Show(const std::string& name, bool visible);

    std::map<std::string, QLabel*> labels_;
    std::map<std::string, std::pair<std::optional<TColor>, std::optional<TColor>>> colors_;
    std::map<std::string, ReportPicture> pictures_;
    std::map<std::pair<const StringGrid*, std::pair<int, int>>, ReportPicture> gridPictures_;
    std::optional<StockReportArgs> pending_;
    BackgroundTask fetch_;
    // The waiting box over the fetch (0: none).
    std::uint64_t waitingBox_ = 0;
    bool fetchTimedOut_ = false;  // the box's own close gave the day's set up
};

}  // namespace kvt
