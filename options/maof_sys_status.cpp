// The market-status page: six charts of the index market's trading day, painted by
// the window's own chart painter.
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

#include "database/globals.h"
#include "options/maof_state.h"
#include "options/maof_sys.h"
#include "options/option_table.h"
#include "options/status_chart_painter.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"

namespace kvt {
namespace {

// Draws six charts of the index market's trading day on one page. Create_Status_Picture fills
// ChartData with series and titles, then paints each chart into an image sized to its label.
// BuildMarketStatusPage has to run first, since it creates those labels. The butterfly chart is
// computed through CurrentTemplate, TemplatePrefix and StrategyList, so each run replaces what
// they held.
constexpr int kChartWidth = 360;
// Half of each figure, 180 by 100, is the smallest size of both the labels and the painted images.
constexpr int kChartHeight = 200;

StatusSeries Series(const char* name, TColor color, std::vector<StatusPoint> points, bool bars = false) {
    return StatusSeries{name, color, bars, std::move(points)};
}

}  // namespace

void TMaofSys::BuildMarketStatusPage() {
    MarketStatusTab = new QWidget(PageControl);
    MarketStatusTab->setObjectName(QStringLiteral("MarketStatusTab"));
    MarketStatusTab->setLayoutDirection(Qt::LeftToRight);
    auto* grid = new QGridLayout(MarketStatusTab);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(6);
    for (int n = 1; n <= 6; ++n) {
        auto* label = new QLabel(MarketStatusTab);
        label->setObjectName(QStringLiteral("Chart%1").arg(n));
        label->setMinimumSize(kChartWidth / 2, kChartHeight / 2);
        // Ignored keeps the pixmap's own size out of the layout. Otherwise a painted chart could
        // hold its label at that size when the window shrinks.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        label->setAlignment(Qt::AlignCenter);
        // Charts are numbered from 1, here and in ChartData. Chart 5 goes to row (5 - 1) / 3 = 1
        // and column (5 - 1) % 3 = 1.
        Chart[static_cast<std::size_t>(n)] = label;
        // Chart1, Chart2, Chart3 in the first row; Chart4, Chart5, Chart6 in the second.
        grid->addWidget(label, (n - 1) / 3, (n - 1) % 3);
    }
    PageControl->addTab(MarketStatusTab, QStringLiteral("תמונת מצב"));
}

void TMaofSys::Create_Status_Picture() {
    if (OptionMarket != kIndexMarket) return;
    const TDateTime day = MarketStatusDay(CurrentDateTime.load());

    StatusChart& c1 = ChartData[1];
    c1.Series = {Series("Ta25", clWhite, IntradayStatusPoints(kStatusIndexNumber, day, false)),
                 Series("Ta25_Syn", kStatusOrange,
                        IntradayStatusPoints(kStatusImpliedIndexNumber, day, false, kImpliedIndexFirstMinute))};
    // The titles read the points back from the series, so each title must be set after its series.
    c1.Title = "Ta25: " + LastCloseText(c1.Series[0].Points) + "  /  " + "Galum: " + LastCloseText(c1.Series[1].Points);

    StatusChart& c2 = ChartData[2];
    c2.Series = {Series("Series3", kStatusOrange, IntradayStatusPoints(kStatusVixNumber, day, true))};
    c2.Title = "Vix: " + LastCloseText(c2.Series[0].Points);

    // The long butterfly around the money in the near month, built through the
    // strategy list as the strategies page builds its own.
    const auto u = static_cast<std::int32_t>(SafeRound(Underlying));
    // Rounds down to a multiple of 10, the strike step used here: 1507 gives 1500.
    const std::int32_t atm = u - u % 10;
    CurrentTemplate = EmptyTemplate();
    // For base 1500 the four legs are long 1490, short 1500 twice and long 1510.
    AddTemplateLeg(CurrentTemplate, 1, kLongSide, kCallKind, '-', 10);
    AddTemplateLeg(CurrentTemplate, 1, kShortSide, kCallKind, 0, 0);
    AddTemplateLeg(CurrentTemplate, 1, kShortSide, kCallKind, 0, 0);
    AddTemplateLeg(CurrentTemplate, 1, kLongSide, kCallKind, '+', 10);
    TemplatePrefix = "LONG BUTTERFLY ";
    // The list is refilled from slot 1, which drops the strategies it held.
    StrategyCount = 0;
    std::vector<StatusPoint> bars;
    for (std::int32_t base = atm - 30; base <= atm + 30; base += 10) {
        // The count rises only after a successful build, so a failed base leaves its slot to the
        // next one and the list has no gaps. Seven bases are tried, from atm - 30 to atm + 30.
        OptionStrategy& slot = StrategyList[static_cast<std::size_t>(StrategyCount + 1)];
        slot = EmptyStrategy();
        // A strike whose butterfly cannot be built shows no bar.
        if (!BuildStrategyFromTemplate(CurrentTemplate, slot, base, NearMonth, TemplatePrefix)) continue;
        ComputeStrategyTotals(slot);
        ++StrategyCount;
        bars.push_back({static_cast<double>(base), slot.CurrentValue, IntToStr(base)});
    }
    StatusChart& c4 = ChartData[4];
    c4.Series = {Series("Series4", clWhite, std::move(bars), true)};
    c4.Title = "Butterfly " + NearMonth;

    StatusChart& c5 = ChartData[5];
    c5.Series = {Series("Series5", kStatusOrange, SmilePoints(NearMonth, atm)),
                 Series("Series6", clWhite, SmilePoints(NextMonth, atm))};
    c5.Title = "IV: " + NearMonth + " / " + NextMonth;

    StatusChart& c3 = ChartData[3];
    c3.Series = {Series("Series7", kStatusOrange, IntradayStatusPoints(kStatusTrinNumber, day, true))};
    c3.Title = "Trin: " + LastCloseText(c3.Series[0].Points);

    StatusChart& c6 = ChartData[6];
    c6.Series = {Series("Series8", kStatusOrange, IntradayStatusPoints(kStatusPutCallNumber, day, true))};
    c6.Title = "P\\C Ratio: " + LastCloseText(c6.Series[0].Points);

    for (int n = 1; n <= 6; ++n) {
        QLabel* label = Chart[static_cast<std::size_t>(n)];
        const QSize size = label->contentsRect().size();
        // A label that has not been laid out yet may be tiny or empty; the lower bound still gives
        // the painter a usable image.
        const int width = std::max(size.width(), kChartWidth / 2), height = std::max(size.height(), kChartHeight / 2);
        QImage image(width, height, QImage::Format_RGB32);
        {
            // The inner block ends the canvas before the image is turned into a pixmap, so that
            // painting is finished by then.
            Canvas canvas(image);
            PaintStatusChart(canvas, width, height, ChartData[static_cast<std::size_t>(n)]);
        }
        label->setPixmap(QPixmap::fromImage(image));
    }
}

}  // namespace kvt
