// The hooks between the main window and its chart windows: the relay's delivery to
// a chart's show handler, and the chart's reach into the main window's status line,
// buttons, lists and edits.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include "chart/chart_window_hooks.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/technical_tools_form.h"
#include "main/control_form.h"
#include "main/waiting_form.h"
#include "update/server_download.h"
#include "platform/ui/run_handler.h"
#include "portfolio/real_time_form.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"

namespace kvt {

void TControlForm::ConnectChartWindows() {
    // Activating a chart window makes it the active chart of the relay.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* child) {
        if (!child) return;  // the main window lost the focus: the active chart stays
        if (auto* chart = dynamic_cast<TGraphForm*>(child->widget())) RunHandler([chart] { chart->FormActivate(); });
    });
    DeliverChartCommand = [](QWidget* window) {
        auto* chart = dynamic_cast<TGraphForm*>(window);
        if (!chart) return false;
        // A chart that is building keeps the code for its next show.
        chart->FormShow();
        return true;
    };

    GraphFormHooks& h = ChartHooks;
    h = GraphFormHooks{};
    h.ShowStatusMessage = [this](const std::string& text) { ShowStatusMessage(text); };
    h.RemoveOpenChartName = [this](const std::string& hint, const QWidget* window) {
        RemoveOpenChartName(hint, window);
        // The real-time window names each open chart once: the name goes with its last window.
        if (RealTimeForm && OpenGraphsComboBox->findText(QString::fromStdString(hint)) < 0)
            RealTimeForm->RemoveRealTimeName(hint);
    };
    h.AddOpenChartName = [this](const std::string& hint, const QWidget* window) { AddOpenChartName(hint, window); };
    h.RenameOpenChartName = [this](const std::string& hint, const std::string& renamed, const QWidget* window) {
        RenameOpenChartName(hint, renamed, window);
        if (RealTimeForm && OpenGraphsComboBox->findText(QString::fromStdString(hint)) < 0)
            RealTimeForm->RemoveRealTimeName(hint);
    };
    h.ShowOpenChartName = [this](const std::string& hint, const QWidget* window) { ShowOpenChartName(hint, window); };
    h.LocalConfigurationText = [this] { return LocalGraphConfEdit->text().toStdString(); };
    h.ReleaseToolButton = [this](ToolButton button) {
        TTransparentButton* const buttons[] = {TB_RegLine, TB_Percent, TB_HorLine, TB_VerLine, TB_TextLabel, TB_Grid,
                                               TB_FibBut,  TB_Fibfan,  TB_Cycles,  TB_Pencil,  TB_Zoom,      TB_Cross};
        buttons[static_cast<std::size_t>(button)]->SetDown(false);
    };
    h.RunDrawToolCommand = [this](DrawToolCommand command) {
        switch (command) {
            case DrawToolCommand::RegLine: M_Tools_Draw_RegLineClick(); break;
            case DrawToolCommand::VertLine: M_Tools_Draw_VertLineClick(); break;
            case DrawToolCommand::HoriLine: M_Tools_Draw_HoriLineClick(); break;
            case DrawToolCommand::Percent: M_Tools_Draw_PercentClick(); break;
            case DrawToolCommand::FibRuler: M_Tools_Draw_FibButClick(); break;
        }
    };
    h.RunSpecialFunction = [this](std::uint8_t code) { Run_Special_Function(code); };
    h.ReleaseLevelsButton = [this] { TB_Lvls->SetDown(false); };
    h.PressLevelsButton = [this] { TB_Lvls->SetDown(true); };
    h.TechnicalToolsButtonDown = [this] { return TB_TechnicalTools->Down(); };
    h.SetTrendButtonDown = [this](bool down) { Tb_Trend->SetDown(down); };
    h.SetDarvasButtonDown = [this](bool down) { Tb_Darvas->SetDown(down); };
    h.ShowOpeningPanel = [this] {
        if (OpeningPanelCheckBox->isChecked()) ShowOpeningPanel(false);
    };
    h.AddTemplateName = [this](const std::string& name) {
        const QString item = QString::fromStdString(name);
        // Item 2 is the separator; templates follow it.
        for (int i = 3; i < GraphConfComboBox->count(); ++i)
            if (GraphConfComboBox->itemText(i) == item) return;
        GraphConfComboBox->addItem(item);
    };
    h.RefillGroupList = [this] { Fill_PassingComboBox(); };
    h.ShowTechPaletteValues = [](const TechToolsPaletteView& view) {
        if (TechnicalToolsForm) TechnicalToolsForm->ShowValues(view);
    };
    // As the command relay: only the first window carrying the active chart's hint.
    h.ShowActiveChart = [this] {
        if (ActiveChartId.empty()) return;
        QList<QMdiSubWindow*> children = MdiArea->subWindowList(QMdiArea::StackingOrder);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (WindowHint(*it) != ActiveChartId) continue;
            if (auto* chart = dynamic_cast<TGraphForm*>((*it)->widget())) chart->FormShow();
            break;
        }
    };
    // The palette closed itself: its dock goes with it, and the button and the item go up.
    h.TechPaletteClosed = [this] { SetTechPaletteVisible(false); };
    h.StartAlertSound = [this] { StartAlertSound(); };
    h.PlaceOwnWindow = [this](QWidget* window) { PlaceInArea(window); };
    // The chart waits for the day's minute file behind a waiting box of its own,
    // whose cancel sets this fetch's flag: the box's shared flag, which another
    // download's box may have set, stops nothing here.
    h.DownloadServerFile = [](const std::string& name, const std::string& folder, bool fromDatabaseArea,
                              const std::atomic<bool>* cancel) {
        DownloadGuards guards;
        guards.cancel = CancelToken(cancel);
        return EndOfDownload(MainDownloadServerFile(name, folder, "", true, fromDatabaseArea, guards));
    };
    h.RefreshBrowseList = [this] {
        if (PassingModePanel && !PassingModePanel->isHidden()) PassingComboBoxClick();
    };
    h.OpenChart = [this](std::int32_t number, std::int32_t minutes, std::uint8_t pointAndFigure) {
        OpenChart(number, minutes, pointAndFigure);
    };
    h.OpenInBrowser = [this](const std::string& url) { OpenInBrowser(url); };
    // A Point & Figure window of the chart's security at the top left, chart-sized.
    h.OpenPointAndFigure = [this](QWidget*, const SecurityRecord& s) { OpenPFWindow(s, 1); };
    h.ShowFundHoldings = [this](std::int32_t number) { ShowFundHoldings(number); };
    h.ShowWaitingBox = kvt::ShowWaitingBox;
    h.CloseWaitingBox = kvt::CloseWaitingBox;
    // The chart's reload waits behind a box of its own too, whose Cancel, like the
    // window's close, sets the reload's own flag.
    h.DownloadZippedServerFile = [](const std::string& name, const std::string& folder,
                                    const std::atomic<bool>* cancel) {
        FetchedArchive archive;
        DownloadGuards guards;
        guards.cancel = CancelToken(cancel);
        guards.unzip.onEntry = [&archive](const std::string& entry) { archive.Landed.push_back(entry); };
        const DownloadResult result = MainDownloadServerFile(name, folder, "", true, true, guards);
        archive.End = EndOfDownload(result);
        archive.Refused = result.refused;
        return archive;
    };
    h.AddRealTimeName = [](const std::string& name) {
        if (RealTimeForm) RealTimeForm->AddRealTimeName(name);
    };
    h.ShowInRealTime = [](const SecurityRecord& s) {
        if (RealTimeForm) RealTimeForm->Set_Nr(s.Name.str(), s.Symbol.str(), s.Group, s.Number, 0);
    };
    h.RealTimeNewsShown = [] {
        return RealTimeForm && RealTimeForm->isVisible() &&
               RealTimeForm->RealTimeWindowMode == kRealTimeNewsMode;
    };
    h.RealTimeShown = [] { return RealTimeForm && RealTimeForm->isVisible(); };
    h.RealTimePage = [] { return RealTimeForm ? static_cast<int>(RealTimeForm->RealTimeWindowMode) : 0; };
    h.RealTimeSelectedNewsDate = [] {
        return RealTimeForm ? static_cast<TDateTime>(RealTimeForm->SelectedNewsDate) : TDateTime{0};
    };
    h.RequestRealTimeQuote = [] {
        if (!RealTimeForm) return;
        // The chart's tick asks a window that shows already: its quote page and a
        // request, not a show. Raised and activated, it would take the keyboard from
        // the window the user works in, and, the program just minimised, the window
        // manager would bring the whole program back to activate it.
        RealTimeForm->RealTimeWindowMode = kRealTimeQuoteMode;
        RealTimeForm->ShowPageOfMode();
        RealTimeForm->ButOkClick();
    };
    h.RequestRealTimeNews = [](const SecurityRecord& s) {
        if (!RealTimeForm) return;
        RealTimeForm->Set_Nr(s.Name.str(), s.Symbol.str(), s.Group, s.Number, 0);
        RealTimeForm->OpenInMode(kRealTimeNewsMode);  // showing it asks for the news
    };
    h.RealTimeListsNewsOf = [](const SecurityRecord& s) {
        if (!RealTimeForm) return false;
        const bool foreign = s.Group == 3 || s.Group == 9;
        return RealTimeForm->NewsShownFor == (foreign ? s.Symbol.str() : std::to_string(s.Number));
    };
    h.SelectRealTimeNews = [](TDateTime date) {
        if (RealTimeForm && RealTimeForm->RealTimeWindowMode == kRealTimeNewsMode) RealTimeForm->SelectNewsOfDate(date);
    };
}

void TControlForm::DisconnectChartWindows() {
    DeliverChartCommand = nullptr;
    ChartHooks = GraphFormHooks{};
}

}  // namespace kvt
