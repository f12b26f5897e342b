// The chart window's command side: the show handler that takes over the palette's
// parameter block and performs the command the main window relayed; the data type,
// scale side and bottom strip; the local configurations and the templates.
#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <exception>

#include "chart/chart_commands.h"
#include "chart/chart_settings_file.h"
#include "chart/chart_window_state.h"
#include "workspace/annotation_state.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/local_configurations.h"
#include "chart/tech_tools_params.h"
#include "engine/chart_indicators.h"
#include "database/globals.h"
#include "database/logs.h"
#include "workspace/main_window_state.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/overlay_painters.h"
#include "chart/chart_image_view.h"
#include "engine/stock_graph.h"
#include "engine/tool_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {

constexpr const char* kConfigurationHint = "שינוי תצורת גרף מקומית - ביצוע ניתוח שונה לגרף הנוכחי";
constexpr const char* kSaveTemplateHint = "יצירת תצורה ראשית - שמירת סט ההגדרות הנוכחי לשימוש בגרפים אחרים";
constexpr const char* kTemplateDialogName = "NLINES/Conf/שם התבנית";

}  // namespace

// ---- wiring ----

void TGraphForm::ConnectCommandControls() {
    const auto on = [this](QAction* item, void (TGraphForm::*handler)()) {
        QObject::connect(item, &QAction::triggered, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
    };
    on(Pu_LeftScale, &TGraphForm::Pu_LeftScaleClick);
    on(Pu_RightScale, &TGraphForm::Pu_RightScaleClick);
    on(PU_BotPas, &TGraphForm::PU_BotPasClick);
    on(PU_Nominal, &TGraphForm::PU_NominalClick);
    on(PU_Dollar, &TGraphForm::PU_DollarClick);
    on(PU_Inf, &TGraphForm::PU_InfClick);
    on(PU_Teum_Code, &TGraphForm::PU_Teum_CodeClick);
    on(PU_Yields, &TGraphForm::PU_YieldsClick);
    on(Pu_MakeDefaultINI, &TGraphForm::Pu_MakeDefaultINIClick);
    for (int n = 1; n <= kLocalConfigurationCount; ++n)
        QObject::connect(Pu_LineSet[static_cast<std::size_t>(n)], &QAction::triggered, this,
                         [this, n] { RunHandler([&] { Pu_LineSetClick(n); }); });

    // The configuration edit, its up/down control and the template button.
    Conf12345Edit->setToolTip(QString::fromUtf8(kConfigurationHint));
    QObject::connect(Conf12345Edit, &QLineEdit::textChanged, this,
                     [this] { RunHandler([this] { Conf12345EditChange(); }); });
    ConfUpDown = new QWidget(Conf12345Edit->parentWidget());
    ConfUpDown->setObjectName("ConfUpDown");
    ConfUpDown->setToolTip(QString::fromUtf8(kConfigurationHint));
    auto* arrows = new QHBoxLayout(ConfUpDown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const int step : {1, -1}) {
        auto* b = new QToolButton(ConfUpDown);
        b->setObjectName(step > 0 ? "ConfUp" : "ConfDown");
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(12, 18);
        arrows->addWidget(b);
        QObject::connect(b, &QToolButton::clicked, this, [this, step] { RunHandler([&] { ConfUpDownClick(step); }); });
    }
    SaveTzuraBut = new TTransparentButton(Conf12345Edit->parentWidget());
    SaveTzuraBut->setObjectName("SaveTzuraBut");
    SaveTzuraBut->SetCaption(QStringLiteral("ש"));
    SaveTzuraBut->SetTransparent(false);
    SaveTzuraBut->setFixedSize(18, 18);
    SaveTzuraBut->setToolTip(QString::fromUtf8(kSaveTemplateHint));
    SaveTzuraBut->OnClick = [this] { RunHandler([this] { Pu_MakeDefaultINIClick(); }); };
    ConfUpDown->setFixedSize(24, 18);
    if (QLayout* row = Conf12345Edit->parentWidget()->layout()) {
        row->addWidget(ConfUpDown);
        row->addWidget(SaveTzuraBut);
    }
}

// ---- activation ----

void TGraphForm::FormActivate() {
    Prepare_To_WL();
    ActiveChartId = Hint();
    if (Security.Number != 0) {
        SetPaletteHint();
        Init_Current_Params();
    }
    ShowInRealTimeWindow();
    // A window still waiting for its first build has no hint to show.
    if (!Hint().empty() && ChartHooks.ShowOpenChartName) ChartHooks.ShowOpenChartName(Hint(), this);
}

// ---- the show handler ----

void TGraphForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the window's first show, while its first build is under way, takes the
    // palette's block: a new chart starts from the palette's state before its file
    // is read. Every later show is no command to this chart: the window system's
    // (the main window mapped again after a minimise), and those Qt makes itself
    // when the area switches, opens or closes maximised children or a chart is
    // maximised again. The area shows the next child before it activates it, so the
    // block then holds the indicators of the chart that was active. The palette and
    // the relay reach the active chart through FormShow.
    if (event->spontaneous() || shownBefore_) return;
    shownBefore_ = true;
    if (Building) RunHandler([this] { FormShow(); });
}

void TGraphForm::FormShow() { Update_Technical_Toold(); }

void TGraphForm::Update_Technical_Toold() {
    // The palette's values are taken over even while the window builds; the build
    // draws them.
    const bool changed = PullTechToolsParams(TechToolsParams, ChartIndicators);
    if (Building) {
        // A command that reaches a window still building waits for its next show.
        if (ChartCommandCode != 0) PendingCommand = ChartCommandCode;
        ChartCommandCode = 0;
        return;
    }
    if (changed) ReDrawGraph();
    const std::uint8_t pending = PendingCommand;
    const std::uint8_t code = ChartCommandCode;
    PendingCommand = 0;
    ChartCommandCode = 0;
    if (pending >= kCmdSavePicture && pending <= kCmdSaveTemplate) PerformCommand(pending);
    if (code >= kCmdSavePicture && code <= kCmdSaveTemplate) PerformCommand(code);
}

void TGraphForm::PerformCommand(std::uint8_t code) {
    switch (code) {
        case kCmdSavePicture: Pu_SaveGifClick(); break;
        case kCmdCopyPicture: Pu_SaveClipboardClick(); break;
        case kCmdExportData: Pu_ExportClick(); break;
        case kCmdPrint: Pu_PrintClick(); break;
        case kCmdAddToWatchList: Pu_AddToWListClick(); break;
        case kCmdAddToPortfolio: Pu_AddToPortClick(); break;
        case kCmdCancelTools: Cancel_Everything(1); break;
        case kCmdStockReport: {
            if (const std::string refusal = StockReportRefusal(ScaleMode, IsIntraday != 0); !refusal.empty()) {
                ShowMessage(refusal);
                break;
            }
            // The report window stays whatever its build throws.
            try {
                Show_Stock_Report();
            } catch (const std::exception& e) {
                WriteGraphLog(std::string("Stock report: ") + e.what());
            } catch (...) {
                WriteGraphLog("Stock report failed");
            }
            Redraw_Stored_Tools();
            if (CursorOn) Draw_The_Cursor(1, 0, 0);
            break;
        }
        case kCmdLevels:
            if (SupResShown) {
                Delete_Computed_Levels();
                ReDrawGraph();
                SupResShown = 0;
                if (ChartHooks.ReleaseLevelsButton) ChartHooks.ReleaseLevelsButton();
            } else {
                SupResLvls(0);
                SupResShown = 1;
                if (ChartHooks.PressLevelsButton) ChartHooks.PressLevelsButton();
            }
            break;
        case kCmdResetAndReload:
            SetParamsToDefault(TechToolsParams);
            LoadGraph(Security, 0);
            break;
        case kCmdBuySellMark: {
            const double lastClose = Graph ? Graph->LastClose() : 0;
            const auto mark = MakeBuySellMark(BuySellSide, BuySellDate, BuySellPrice, lastClose);
            if (mark) Append_BuySell_Mark(*mark);
            ReDrawGraph();
            break;
        }
        case kCmdSequences: RezefButClick(); break;
        case kCmdCandlePatterns: PU_JCSClick(); break;
        case kCmdDarvas: PU_DarvasClick(); break;
        case kCmdExtremes: PU_TrendClick(); break;
        case kCmdBackground: ReDrawGraph(); break;
        case kCmdSaveTemplate:
            if (const Status saved = Save_PersonalGraph(*this, Security, ConfigLetter, ChartTemplateName, false);
                !saved)
                ShowMessage(saved.error());
            break;
        default: break;
    }
}

StoredToolsRequest TGraphForm::MakeStoredToolsRequest() {
    StoredToolsRequest tools;
    tools.Security = Security;
    tools.FromDate = FromDate;
    tools.RightBoundDate = RightBoundDate;
    tools.WindowWidth = Frame()->width();
    tools.WindowHeight = WindowHeight();
    tools.OscillatorHeight = OscilPanel->isVisibleTo(this) ? OscillatorImage().height() : 0;
    tools.WidthDifference = PriceImage().width() - OscillatorImage().width();
    tools.PeriodLetter = PeriodName.empty() ? 'D' : PeriodName[0];
    tools.Slot = ConfigLetter;
    // A tool picked up keeps its text's place until it is put down.
    if (PickedUp) tools.Held = PickedUp->Record;
    return tools;
}

void TGraphForm::Redraw_Stored_Tools() {
    if (!Graph) return;
    const StoredToolsRequest request = MakeStoredToolsRequest();
    StoredTools tools = ReadStoredTools(request);
    {
        Canvas price(PriceImage());
        Canvas osc(OscillatorImage());
        // The labels on the picture cannot move: a text that lies over one of them is
        // given the picture painted again, whose labels keep clear of it.
        if (PlaceUserTexts(*Graph, price, tools)) {
            FibGridPrices = DrawStoredTools(*Graph, price, osc, request, tools);
            WriteLabelsOnTop(price, Graph->Labels);
            GraphImage->update();
            return;
        }
    }
    ReDrawGraph();
}

// ---- scale side and bottom strip ----

void TGraphForm::Pu_LeftScaleClick() {
    if (ScaleSide != 2) {
        // The menu flipped the check; the scale stays where it is.
        Pu_LeftScale->setChecked(true);
        return;
    }
    ScaleSide = 1;
    Pu_LeftScale->setChecked(true);
    Pu_RightScale->setChecked(false);
    {
        Canvas canvas(PriceImage());
        FillBackground(canvas, 0, 0, PriceImage().width(), PriceImage().height());
    }
    CreateGraph(1);
}

void TGraphForm::Pu_RightScaleClick() {
    if (ScaleSide != 1) {
        Pu_RightScale->setChecked(true);
        return;
    }
    ScaleSide = 2;
    Pu_RightScale->setChecked(true);
    Pu_LeftScale->setChecked(false);
    {
        Canvas canvas(PriceImage());
        FillBackground(canvas, 0, 0, PriceImage().width(), PriceImage().height());
    }
    CreateGraph(1);
}

void TGraphForm::PU_BotPasClick() {
    ArrangeControls();
    Resizing_Graph();
}

// ---- data type ----

void TGraphForm::PU_NominalClick() {
    // Only a yields chart changes its number back; any other bond keeps its own.
    Security = NominalRecord(Security, RelativeMode);
    RelativeMode = 0;
    CreateGraph(1);
}

void TGraphForm::PU_DollarClick() {
    RelativeMode = 1;
    CreateGraph(1);
}

void TGraphForm::PU_InfClick() {
    RelativeMode = 2;
    CreateGraph(1);
}

void TGraphForm::PU_Teum_CodeClick() {
    std::string answer = kRelateDefault;
    // Cancel changes nothing.
    if (!InputQuery(kRelateCaption, kRelatePrompt, answer)) {
        PU_Teum_Code->setChecked(RelativeMode >= kFirstRelatedNumber);
        return;
    }
    const auto related = FindRelatedSecurity(answer);
    if (!related) {
        PU_Teum_Code->setChecked(RelativeMode >= kFirstRelatedNumber);
        ShowMessage(related.error());
        return;
    }
    RelativeMode = related->Number;
    ShowRelatedItem(related->Name.str());
    CreateGraph(1);
}

void TGraphForm::PU_YieldsClick() {
    // Only a bond has a yields chart; the item's tick follows the chart's mode.
    if (Security.Group != 5) {
        PU_Yields->setChecked(RelativeMode == kYieldsMode);
        return;
    }
    const auto yields = YieldsRecord(Security);
    if (!yields) {
        // The chart is not rebuilt.
        PU_Yields->setChecked(RelativeMode == kYieldsMode);
        ShowMessage(yields.error());
        return;
    }
    RelativeMode = kYieldsMode;
    Security = *yields;
    GraphKind = "CLOSING";
    if (Settings.OpenChartMode == 1)
        Load_Defs_Graph(*this, ChartSettingsFileName(Security, ConfigLetter), false, Security.Number);
    CreateGraph(1);
}

// ---- local configurations ----

void TGraphForm::Pu_LineSetClick(int n) {
    if (n < 1 || n > kLocalConfigurationCount) return;
    // Charts opened from now on start from their own files.
    Settings.OpenChartMode = 1;
    if (ChartTemplateName.empty() && BuildFailed == 0 && Security.Number != 0) {
        const Status saved = Save_PersonalGraph(*this, Security, ConfigLetter, "", SuperKvtBut->Down());
        if (!saved) WriteGraphLog("Chart settings not saved: " + saved.error());
    }
    ConfigLetter = ConfigLetterOf(n);
    {
        const QSignalBlocker quiet(Conf12345Edit);
        Conf12345Edit->setText(QString::number(n));
    }
    SetParamsToDefault(TechToolsParams);
    for (int i = 1; i <= kLocalConfigurationCount; ++i) Pu_LineSet[static_cast<std::size_t>(i)]->setChecked(i == n);
    LoadGraph(Security, 0);
}

void TGraphForm::Conf12345EditChange() {
    const int n = ConfigurationFromEditText(Conf12345Edit->text().toStdString());
    if (n > 0) Pu_LineSetClick(n);
}

void TGraphForm::ConfUpDownClick(int step) {
    const int n = WrapConfiguration(ConfigurationOf(ConfigLetter) + step);
    // The edit's change handler switches.
    Conf12345Edit->setText(QString::number(n));
}

// ---- templates ----

void TGraphForm::Pu_MakeDefaultINIClick() {
    const auto chosen =
        SaveFileDialog(English() ? "Save main configuration" : "יצירת תצורה ראשית", DataFolder + kTemplateDialogName,
                       "*.* (*)", "");
    if (chosen) {
        const auto name = TemplateNameFromChosenPath(*chosen);
        if (!name) {
            ShowMessage(name.error());
        } else if (const Status saved = Save_PersonalGraph(*this, Security, ConfigLetter, *name, false); !saved) {
            ShowMessage(saved.error());
        } else {
            if (ChartHooks.AddTemplateName) ChartHooks.AddTemplateName(*name);
            ShowMessage(kTemplateSavedMessage);
        }
    }
    if (ChartHooks.RefillGroupList) ChartHooks.RefillGroupList();
}

}  // namespace kvt
