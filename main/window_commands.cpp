// The main window's screen layouts and the arrangement commands of its Windows
// menu: reopening a saved set of chart windows, saving the open set under a name,
// the four delivered split screens, and the six, four, horizontal, vertical and
// cascade arrangements.
#include <QComboBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>

#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "main/chart_request.h"
#include "main/control_form.h"
#include "main/mdi_children.h"
#include "main/screen_layouts.h"
#include "main/window_arrangement.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"

namespace kvt {
namespace {

// Each chart of a layout takes its own last settings; the former open-chart mode
// comes back however the load ends. A chart whose download ends after the load
// keeps them too: its request took the mode (and its record's place) with it.
class OpenChartModeScope {
public:
    OpenChartModeScope() : former_(Settings.OpenChartMode) { Settings.OpenChartMode = 1; }
    ~OpenChartModeScope() { Settings.OpenChartMode = former_; }
    OpenChartModeScope(const OpenChartModeScope&) = delete;
    OpenChartModeScope& operator=(const OpenChartModeScope&) = delete;

private:
    std::uint8_t former_;
};

bool AskForLayoutChart(const std::string& name) {
    return MessageDlg(kLayoutChartQuestion + name, MsgDlgType::Confirmation, {MsgButton::Yes, MsgButton::No}) ==
           MsgButton::Yes;
}

}  // namespace

// ---- Screen layouts ----

void TControlForm::LoadScreenLayout(const std::string& fileName) {
    // A missing file closes nothing.
    if (!FileExists(fileName)) return;
    const OpenChartModeScope chartsTakeTheirOwnSettings;
    M_Windows_CloseClick();
    // A layout that passes this screen's work area is scaled into it as a whole.
    const QSize area = MdiArea->viewport()->size();
    const std::vector<ScreenConfigRecord> records =
        FitLayoutRecords(ReadScreenLayoutFile(fileName), area.width(), area.height());
    for (const ScreenConfigRecord& record : records) {
        const std::string text = record.NumberText.str();
        if (text.empty()) continue;
        const std::optional<std::int32_t> number = LayoutRecordNumber(record);
        if (!number) {
            WriteGraphLog("Screen layout " + BaseName(fileName) + ": record skipped, number '" + text + "'");
            continue;
        }
        const std::int32_t minutes = record.Minutes;
        try {
            if (minutes > 0) {
                // An intraday chart opens from the files at hand, without a download;
                // a number that no table holds is passed over without a question.
                const SecurityRecord intraday = LayoutIntradayRecord(*number, minutes);
                if (intraday.Number == 0) continue;
                if (!AskForLayoutChart(intraday.Name.str())) continue;
                CurrentScreenConfig = record;
                ChartPlacementMode = 2;
                CreateChartWindow(intraday, 0, TakeChartOpenTerms());
            } else {
                // A security gone from the master table is asked for with an empty
                // name and opens nothing; it leaves no stored place for the next window.
                const SecurityRecord daily = FindSecurity("", 0, *number, "", 0);
                if (!AskForLayoutChart(daily.Name.str())) continue;
                if (daily.Number == 0) continue;
                CurrentScreenConfig = record;
                ChartPlacementMode = 2;
                OpenChart(*number, 0, 0);
            }
        } catch (const std::exception& e) {
            WriteGraphLog("Screen layout " + BaseName(fileName) + ": chart " + text + " not opened: " + e.what());
        }
    }
}

void TControlForm::ScreensComboChange() {
    const std::string item = ScreensCombo->currentText().toStdString();
    if (item == kLastStateItem) {
        LoadScreenLayout(DataFolder + kLastScreenLayoutFile);
        return;
    }
    // The box can be typed into: only a layout's own name opens anything.
    if (!IsPlainFileName(item)) return;
    LoadScreenLayout(DataFolder + kScreensFolder + item);
}

void TControlForm::ScreensCreateButClick() {
    const std::optional<std::string> chosen =
        SaveFileDialog(ScreensCreateBut->toolTip().toStdString(), DataFolder + kLayoutDialogName, "*.*", "");
    if (chosen) {
        const LayoutNameChoice choice = LayoutNameFromChosenPath(*chosen);
        if (choice.named) {
            MakeFolders(DataFolder + kScreensFolder);
            SaveScreenLayout(DataFolder + kScreensFolder + choice.name);
            ShowMessage(kLayoutSavedMessage);
        } else if (!choice.error.empty()) {
            ShowMessage(choice.error);
        }
    }
    RefillScreensCombo();
}

void TControlForm::FourCharts1Click() { LoadScreenLayout(DataFolder + DeliveredLayoutFile(1)); }
void TControlForm::FourCharts2Click() { LoadScreenLayout(DataFolder + DeliveredLayoutFile(2)); }
void TControlForm::FourCharts3Click() { LoadScreenLayout(DataFolder + DeliveredLayoutFile(3)); }
void TControlForm::FourCharts4Click() { LoadScreenLayout(DataFolder + DeliveredLayoutFile(4)); }

// ---- Arrangement ----

void TControlForm::ArrangeChartWindows(Arrangement arrangement) {
    // The chart windows, in child order, share the tiles among themselves; the
    // windows of the other parts (portfolio, scanner ...) stay where they are and
    // take no tile, so that none is left showing a piece of one of them.
    std::vector<QMdiSubWindow*> charts;
    for (QMdiSubWindow* child : ChildrenInOrder(MdiArea))
        if (!WindowHint(child).empty()) charts.push_back(child);
    // The area as it is now (a panel shown or hidden just before has its place),
    // without the scroll bars that windows sticking out of it brought up: the
    // arrangement leaves none sticking out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ArrangementInput in;
    const QSize area = MdiArea->maximumViewportSize();
    in.areaWidth = area.width();
    in.areaHeight = area.height();
    in.childCount = static_cast<int>(charts.size());
    const std::vector<ChildPlace> places = ArrangeChildren(arrangement, in);
    std::vector<QMdiSubWindow*> placed;
    for (std::size_t i = 0; i < charts.size() && i < places.size(); ++i) {
        QMdiSubWindow* child = charts[i];
        const ChildPlace& p = places[i];
        if (child->isMinimized() || child->isMaximized()) child->showNormal();
        const QSize size(std::max(0, p.width), std::max(0, p.height));
        if (p.moves) {
            child->setGeometry(QRect(QPoint(p.left, p.top), size));
            placed.push_back(child);
        } else {
            // A window the arrangement only sizes stays where it was, but inside the
            // area: one left sticking out would bring up the area's scroll bars, which
            // take their room from the tiles just laid out.
            child->resize(size);
            const QPoint inside(std::clamp(child->x(), 0, std::max(0, in.areaWidth - child->width())),
                                std::clamp(child->y(), 0, std::max(0, in.areaHeight - child->height())));
            if (inside != child->pos()) child->move(inside);
        }
    }
    // What the command placed shows in front of every window it left where it was,
    // in the order it had among them, the first one active. The activation comes
    // first: run from a menu, while the menu still holds the main window's
    // activation, the area brings the window it deactivates (the scanner, say) back
    // up in front; the placed windows are raised after it.
    if (!placed.empty()) MdiArea->setActiveSubWindow(placed.front());
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) (*it)->raise();
}

void TControlForm::CascadeChildWindows() {
    // Qt's own cascade sizes every window by its size hint; here each keeps its size.
    std::vector<QMdiSubWindow*> moved;
    std::vector<ChildSize> sizes;
    for (QMdiSubWindow* child : MdiArea->subWindowList(QMdiArea::StackingOrder)) {
        if (child->isHidden() || child->isMinimized()) continue;
        if (child->isMaximized()) child->showNormal();
        moved.push_back(child);
        sizes.push_back({child->width(), child->height()});
    }
    if (moved.empty()) return;
    QStyleOptionTitleBar title;
    title.initFrom(moved.front());
    const int step = moved.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, moved.front()) +
                     moved.front()->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, moved.front());
    const QSize area = MdiArea->viewport()->size();
    const std::vector<ChildPlace> places = CascadeChildren(sizes, area.width(), area.height(), step);
    for (std::size_t i = 0; i < moved.size(); ++i) {
        const ChildPlace& p = places[i];
        moved[i]->setGeometry(p.left, p.top, p.width, p.height);
    }
}

void TControlForm::M_Windows_CascadeClick() { CascadeChildWindows(); }
void TControlForm::TB_Windows_CascadeClick() { CascadeChildWindows(); }
void TControlForm::PrisaClick() { ArrangeChartWindows(Arrangement::Six); }
void TControlForm::M_Windows_Prisa4Click() { ArrangeChartWindows(Arrangement::Four); }
void TControlForm::M_Windows_HorizonalClick() { ArrangeChartWindows(Arrangement::Horizontal); }
void TControlForm::M_Windows_VerticalClick() { ArrangeChartWindows(Arrangement::Vertical); }

}  // namespace kvt
