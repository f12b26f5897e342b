// The scanner window's intraday page: the scan over today's intraday event files,
// its result grid and the double-click that opens the intraday chart.
#include <QEvent>
#include <QMouseEvent>
#include <cmath>

#include "database/globals.h"
#include "engine/chart_flags.h"
#include "platform/sys/number_format.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/qt_color.h"
#include "scanner/intraday_events.h"
#include "scanner/intraday_scan.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "workspace/main_window_state.h"
#include "workspace/scanner_chart_presets.h"

namespace kvt {
namespace {

// A click into one of the page's number edits empties it.
class EditClickFilter : public QObject {
public:
    EditClickFilter(QObject* parent, std::function<void()> click) : QObject(parent), click_(std::move(click)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Acts on the press and then passes the event on unconsumed, so the edit still takes the
        // focus and places its cursor.
        if (event->type() == QEvent::MouseButtonPress) RunHandler([&] { click_(); });
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> click_;
};

}  // namespace

void TSuperKvtForm::WireIntradayPage() {
    // The moving-average lengths are read by their text, which the user may type.
    for (const char* name : {"ScnInd_Ma1Param", "ScnInd_Ma2Param"})
        if (QComboBox* c = Combo(name)) c->setEditable(true);
    // The filter is a child of its edit and is deleted with it. An edit missing from the page is
    // passed over.
    const auto onClick = [this](const char* name, void (TSuperKvtForm::*handler)()) {
        if (QLineEdit* e = Edit(name)) e->installEventFilter(new EditClickFilter(e, [this, handler] { (this->*handler)(); }));
    };
    onClick("PriceUp_Edit", &TSuperKvtForm::PriceUp_EditClick);
    onClick("PriceDown_Edit", &TSuperKvtForm::PriceDown_EditClick);
    onClick("PercUp_Edit", &TSuperKvtForm::PercUp_EditClick);
    onClick("PercDown_Edit", &TSuperKvtForm::PercDown_EditClick);

    Scn_Results->OnGetCellColor = [this](int c, int r, CellColors& colors) {
        const ScanCellStyle s = IntradayCellStyle(c, r, Scn_Results->RowTexts(r));
        // A style color of 0 means none, and the grid's own text color stays.
        if (s.Text) colors.Text = s.Text;
    };
    Scn_Results->OnGetCellFont = [this](int c, int r, QFont& font) {
        if (IntradayCellStyle(c, r, Scn_Results->RowTexts(r)).Bold) font.setBold(true);
    };
    Scn_Results->OnGetAlignment = [](int, int, Qt::Alignment& a) { a = Qt::AlignRight | Qt::AlignVCenter; };
    Scn_Results->OnClickCell = [this](int c, int r) { RunHandler([&] { Scn_ResultsClickCell(c, r); }); };
    Scn_Results->OnDblClickCell = [this](int c, int r) { RunHandler([&] { Scn_ResultsDblClickCell(c, r); }); };
    Scn_Results->SetSortOnTitleClick(true);
}

// The check comes first, so the state of today's intraday database is brought up to date before
// the scan reads its files.
void TSuperKvtForm::Scn_ButClick() {
    Check_DB_Exists(1);
    Run_Inday_Scan();
}

void TSuperKvtForm::Run_Inday_Scan() {
    IntradayResultCount = 0;
    IntradayEventTable table;
    // Flooring drops the time of day: 39369.75 becomes 39369, the day itself. The date picker
    // plays no part here.
    LoadIntradayEventFiles(table, std::floor(CurrentDateTime.load()));
    const IntradayScanSettings settings = ReadIntradayScanSettings(PanelValues());
    std::vector<std::vector<std::string>> rows = RunIntradayScan(settings, table.Records);
    // Counted before the blank row below is added, so an empty scan shows 0 and not 1.
    IntradayResultCount = static_cast<std::int32_t>(rows.size());
    ScnIndayTotalLabel->setText(QString::number(IntradayResultCount));
    // One row of empty texts keeps a body row in the grid when nothing was found, and it replaces
    // the rows of the previous scan.
    if (rows.empty()) rows.emplace_back(kIntradayColumns);
    Scn_Results->SetBodyRows(std::move(rows));
    // The number and details columns stay hidden, and are not measured.
    Scn_Results->AutoSizeColumns(10, StringGrid::HiddenColumns::Keep);
}

void TSuperKvtForm::Scn_ResultsClickCell(int, int row) {
    if (row < 1 || row >= Scn_Results->RowCount()) return;
    // Column 0 holds the security number and column 3 the minutes. A blank row gives 0 for both,
    // and a number of 0 makes the double-click do nothing.
    IntradaySelectedNumber = StrToIntDef(Scn_Results->Cells(0, row), 0);
    IntradaySelectedMinutes = StrToIntDef(Scn_Results->Cells(3, row), 0);
}

// Opens the security chosen by the last click. A double-click on the headings still opens it, but
// with an empty list of row texts for the presets.
void TSuperKvtForm::Scn_ResultsDblClickCell(int, int row) {
    if (IntradaySelectedNumber == 0 || row == -1) return;
    const std::vector<std::string> texts =
        row >= 1 && row < Scn_Results->RowCount() ? Scn_Results->RowTexts(row) : std::vector<std::string>();
    ChartFromScanner = 1;
    ScanResultsView = 1;
    // The criteria are read from the panel again, so the presets follow what it shows now, even if
    // it was changed after the scan.
    IntradayRowPresets(ScannerChartPresets, ReadIntradayScanSettings(PanelValues()), texts);
    if (ScannerHooks.OpenChart) ScannerHooks.OpenChart(IntradaySelectedNumber, IntradaySelectedMinutes, 0);
}

// These four handlers use the edit without a test, so the page must be built before they are
// called directly.
void TSuperKvtForm::PriceUp_EditClick() { Edit("PriceUp_Edit")->clear(); }
void TSuperKvtForm::PriceDown_EditClick() { Edit("PriceDown_Edit")->clear(); }
void TSuperKvtForm::PercUp_EditClick() { Edit("PercUp_Edit")->clear(); }
void TSuperKvtForm::PercDown_EditClick() { Edit("PercDown_Edit")->clear(); }

}  // namespace kvt
