#include "chart/tech_tools_params.h"

#include "database/globals.h"
#include "workspace/main_window_state.h"
#include "database/settings_record.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace {

// Sets every switch to off; the ones named stay as they are.
void SwitchesOff(TechToolsBlock& b, bool keepAcds) {
    const std::uint8_t acds = b.Acds, atrIp = b.AtrIp, atrPerc = b.AtrPerc;
    b.Ma1 = b.Ma2 = b.Ma3 = b.Ema1 = b.Ema2 = b.Ema3 = b.Vwap = 0;
    b.Rsi = b.RsiS = b.Roc = b.Obv = b.Stoc = b.StocS = b.Dmi = b.Elder = b.Acds = 0;
    b.Macd = b.MacdHis = b.Bol = b.BolO = b.Ichimoku = b.Accel = b.Alligator = 0;
    b.MaOnMa = b.LeadMa = b.MaStd = b.HighLowMa = b.MaBands = b.MaEnv = b.Keltner = 0;
    b.PriceChannel = b.Force = b.Va = b.Mfi = b.Cmf = b.Wr = b.Atr = b.Obos = 0;
    b.Cci = b.Psar = b.Vstop = b.VolMa = b.Ultimate = b.Detrended = b.SafeZone = 0;
    b.Chandelier = b.MaAutoBands = b.Ao = b.Ac = b.Jbb = 0;
    // The ATR options are no indicators: they describe how ATR is drawn when it is on.
    b.AtrIp = atrIp;
    b.AtrPerc = atrPerc;
    if (keepAcds) b.Acds = acds;
}

void FillView(const TechToolsBlock& b, TechToolsPaletteView& view) {
    view.Shown = b;
    view.MaCaptions = {IntToStr(b.Ma1Days), IntToStr(b.Ma2Days), IntToStr(b.Ma3Days),
                       IntToStr(b.Ema1Days), IntToStr(b.Ema2Days)};
    for (int i = 0; i < 5; ++i) view.MaFontColors[i] = LineColors[i + 1];
    // The black first average would vanish on the black theme.
    if (Settings.ColorTheme == 3) view.MaFontColors[0] = MakeTColor(128, 128, 128);
    view.RsiLabel = IntToStr(b.RsiDays);
    view.RsiMaLabel = IntToStr(b.RsiMaParam);
    view.StochLabel = IntToStr(b.StocDays);
    view.ToolCaption = PaletteToolCaption(b, view.ToolCaption, /*loading=*/true);
    view.MacdShortMaEdit = IntToStr(b.MacdShortDays);
    view.MacdLongMaEdit = IntToStr(b.MacdLongDays);
    view.MacdSlMaEdit = IntToStr(b.MacdMaDays);
    view.BolDaysEdit = IntToStr(b.BolDays);
    view.BolStiyaEdit = FloatToStr(b.BolDevi);
    view.IchimokuEdits = {IntToStr(b.IchimokuP1), IntToStr(b.IchimokuP2), IntToStr(b.IchimokuP3)};
    view.AlligatorEdits = {IntToStr(b.AlligatorP1A) + "," + IntToStr(b.AlligatorP1B),
                           IntToStr(b.AlligatorP2A) + "," + IntToStr(b.AlligatorP2B),
                           IntToStr(b.AlligatorP3A) + "," + IntToStr(b.AlligatorP3B)};
    view.Caption = ActiveChartId + (Settings.Language == 'H' ? " - כלים טכניים" : " - Tech. Tools tool-bar");
}

}  // namespace

std::string PaletteToolCaption(const TechToolsBlock& b, const std::string& current, bool loading) {
    std::string text = current;
    if (b.Roc) text = IntToStr(b.RocDays);
    if (b.Obv) text.clear();
    if (b.Macd) text.clear();
    if (b.Dmi) text = IntToStr(b.DmiDays);
    if (b.Elder) text = IntToStr(b.ElderDays);
    // Loading a block tests Force before PSAR, the status update PSAR before Force.
    if (loading) {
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
    b.Ma1Days = 5;
    b.Ma2Days = 13;
    b.Ma3Days = 26;
    b.Ema1Days = 5;
    b.Ema2Days = 13;
    b.Ema3Days = 50;
    b.RsiDays = 13;
    b.RsiMaParam = 5;
    b.RocDays = 13;
    b.StocDays = 13;
    b.DmiDays = 14;
    b.ElderDays = 13;
    b.MacdShortDays = 8;
    b.MacdLongDays = 17;
    b.MacdMaDays = 9;
    b.BolDays = 20;
    b.IchimokuP1 = 9;
    b.IchimokuP2 = 26;
    b.IchimokuP3 = 52;
    b.AccelDays = 20;
    b.AlligatorP1A = 13;
    b.AlligatorP1B = 8;
    b.AlligatorP2A = 8;
    b.AlligatorP2B = 5;
    b.AlligatorP3A = 5;
    b.AlligatorP3B = 3;
    b.MaOnMaFirstDays = 13;
    b.MaOnMaSecondDays = 5;
    b.LeadMaDays = 13;
    b.LeadMaLead = 13;
    b.MaStdDays = 13;
    b.HighLowMaDays = 13;
    b.MaBandsDays = 13;
    b.MaEnvDays = 13;
    b.KeltnerMaDays = 20;
    b.KeltnerAtrDays = 10;
    b.PriceChannelDays1 = 20;
    b.PriceChannelDays2 = 20;
    b.JbbMaDays = 13;
    b.BolDevi = 2.0;
    b.AccelFactor = 0.001;
    b.KeltnerAtr = 1.5;
    b.MaEnvStiya = 5.0;
    b.PsarInc = 0.02;
    b.PsarMax = 0.2;
    b.ForceDays = 14;
    b.MfiDays = 14;
    b.CmfDays = 20;
    b.VaDays = 14;
    b.VstopPeriod = 20;
    b.VstopMFactor = 2.0;
    b.VolMaDays = 14;
    b.UltimateT1 = 7;
    b.UltimateT2 = 14;
    b.UltimateT3 = 28;
    b.DetrendedMa = 14;
    b.AoP1 = 5;
    b.AoP2 = 34;
    b.AcP1 = 5;
    b.AcP2 = 34;
    b.SafeZoneDays = 20;
    b.SafeZoneNumOfDnPn = 2;
    b.AcdsDays = 5;
    b.ChandelierDays = 20;
    b.ChandelierNumOfAtr = 3;
}

void Init_Cbs(TechToolsBlock& b) { SwitchesOff(b, /*keepAcds=*/false); }

bool Init_Params(const TechToolsBlock& source, TechToolsPaletteView& view,
                 const std::function<void(const TechToolsPaletteView&)>& show) {
    if (PaletteReady == 0) return false;
    PaletteReady = 0;
    TechToolsBlock copy = source;
    // A chart that never had an average period must still show a usable one.
    if (copy.Ma1Days == 0) copy.Ma1Days = 5;
    if (copy.Ma2Days == 0) copy.Ma2Days = 13;
    if (copy.Ma3Days == 0) copy.Ma3Days = 26;
    if (copy.Ema1Days == 0) copy.Ema1Days = 5;
    if (copy.Ema2Days == 0) copy.Ema2Days = 13;
    if (copy.Ema3Days == 0) copy.Ema3Days = 50;
    TechToolsParams = copy;
    FillView(copy, view);
    if (show) {
        PaletteSyncing = 1;
        try {
            show(view);
        } catch (...) {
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
