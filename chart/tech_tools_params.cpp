/*
 * Loads a chart's parameter block into the palette and resets blocks. Init_Params works on a copy,
 * fills in missing average periods, publishes the copy in TechToolsParams, turns it into the
 * view's texts and hands the view to the caller's callback. Two globals guard that path:
 * PaletteReady is 0 while a load is running, and PaletteSyncing is 1 while the callback runs.
 */
#include "chart/tech_tools_params.h"

#include "database/globals.h"
#include "engine/chart_indicators.h"
#include "workspace/main_window_state.h"
#include "database/settings_record.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace {

// Turns the palette's switches off; Acds stays on request.
void SwitchesOff(TechToolsBlock& b, bool keepAcds) {
    // Read before the call below so that it can be put back whatever that call does to the switch.
    const std::uint8_t acds = b.Acds;
    TurnPaletteSwitchesOff(b);
    if (keepAcds) b.Acds = acds;
}

void FillView(const TechToolsBlock& b, TechToolsPaletteView& view) {
    view.Shown = b;
    view.MaCaptions = {IntToStr(b.Ma1Days), IntToStr(b.Ma2Days), IntToStr(b.Ma3Days),
                       IntToStr(b.Ema1Days), IntToStr(b.Ema2Days)};
    // The averages use colours 1 to 5 of the table; entry 0 is not read here.
    for (int i = 0; i < 5; ++i) view.MaFontColors[i] = LineColors[i + 1];
    // The black first average would vanish on the black theme.
    if (Settings.ColorTheme == 3) view.MaFontColors[0] = MakeTColor(128, 128, 128);
    view.RsiLabel = IntToStr(b.RsiDays);
    view.RsiMaLabel = IntToStr(b.RsiMaParam);
    view.StochLabel = IntToStr(b.StocDays);
    // The view's old caption goes in as the current text, so it survives when no boxed oscillator
    // is on.
    view.ToolCaption = PaletteToolCaption(b, view.ToolCaption, /*loading=*/true);
    view.MacdShortMaEdit = IntToStr(b.MacdShortDays);
    view.MacdLongMaEdit = IntToStr(b.MacdLongDays);
    view.MacdSlMaEdit = IntToStr(b.MacdMaDays);
    view.BolDaysEdit = IntToStr(b.BolDays);
    view.BolStiyaEdit = FloatToStr(b.BolDevi);
    view.IchimokuEdits = {IntToStr(b.IchimokuP1), IntToStr(b.IchimokuP2), IntToStr(b.IchimokuP3)};
    // The same "13,8" form that ReadPaletteControls splits at the comma.
    view.AlligatorEdits = {IntToStr(b.AlligatorP1A) + "," + IntToStr(b.AlligatorP1B),
                           IntToStr(b.AlligatorP2A) + "," + IntToStr(b.AlligatorP2B),
                           IntToStr(b.AlligatorP3A) + "," + IntToStr(b.AlligatorP3B)};
    view.Caption = ActiveChartId + (Settings.Language == 'H' ? " - כלים טכניים" : " - Tech. Tools tool-bar");
}

}  // namespace

std::string PaletteToolCaption(const TechToolsBlock& b, const std::string& current, bool loading) {
    // Later tests overwrite earlier ones, so the last switch that is on wins: ROC at 12 with CCI
    // at 20 shows "20".
    std::string text = current;
    if (b.Roc) text = IntToStr(b.RocDays);
    if (b.Obv) text.clear();
    if (b.Macd) text.clear();
    if (b.Dmi) text = IntToStr(b.DmiDays);
    if (b.Elder) text = IntToStr(b.ElderDays);
    // Loading a block tests Force before PSAR, the status update PSAR before Force.
    if (loading) {
        // With both on, loading ends blank and the status update shows the Force period, unless
        // MFI or CCI replaces it.
        if (b.Force) text = IntToStr(b.ForceDays);
        if (b.Psar) text.clear();
    } else {
        if (b.Psar) text.clear();
        if (b.Force) text = IntToStr(b.ForceDays);
    }
    if (b.Mfi) text = IntToStr(b.MfiDays);
    if (b.Cci) text = IntToStr(b.CciDays);
    return text;
}

void SetParamsToDefault(TechToolsBlock& b) {
    SwitchesOff(b, /*keepAcds=*/true);
    ResetPaletteParameters(b);
}

// Acds goes off here as well, and ResetPaletteParameters is not called.
void Init_Cbs(TechToolsBlock& b) { SwitchesOff(b, /*keepAcds=*/false); }

bool Init_Params(const TechToolsBlock& source, TechToolsPaletteView& view,
                 const std::function<void(const TechToolsPaletteView&)>& show) {
    // A call made while a load is running is refused, with the view and TechToolsParams unchanged.
    if (PaletteReady == 0) return false;
    PaletteReady = 0;
    TechToolsBlock copy = source;
    // A chart that never had an average period must still show a usable one.
    for (std::int32_t TechToolsBlock::*days : {&TechToolsBlock::Ma1Days, &TechToolsBlock::Ma2Days, &TechToolsBlock::Ma3Days,
                                               &TechToolsBlock::Ema1Days, &TechToolsBlock::Ema2Days,
                                               &TechToolsBlock::Ema3Days})
        if (copy.*days == 0) copy.*days = static_cast<std::int32_t>(DefaultOf(ParameterField(days)));
    // Published before show runs, so code reached from the callback already reads the new block.
    TechToolsParams = copy;
    FillView(copy, view);
    // Calling an empty std::function would throw; without a callback the view is still filled.
    if (show) {
        PaletteSyncing = 1;
        try {
            show(view);
        } catch (...) {
            // Both flags must be restored before rethrowing, or PaletteReady would stay 0 and
            // later loads would be refused.
            PaletteSyncing = 0;
            PaletteReady = 1;
            throw;
        }
        PaletteSyncing = 0;
    }
    PaletteReady = 1;
    return true;
}

}  // namespace kvt
