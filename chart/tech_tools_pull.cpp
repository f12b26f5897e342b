/*
 * Compares two parameter blocks and copies differing fields from the source into the window's
 * block, reporting whether anything was written. PullTechToolsParams applies a fixed sequence of
 * rules built from small templates, which take pointers to members so that one template serves
 * different fields. The rules differ in what happens while a switch is off: some leave its periods
 * behind, others carry them along. They run in turn on the same target, so a later rule sees what
 * an earlier one has already copied. No state is kept between calls.
 */
#include "chart/tech_tools_pull.h"

namespace kvt {

namespace {

using Block = TechToolsBlock;

// Copies one field when it differs.
template <class T>
bool Take(const Block& src, Block& dst, T Block::*field) {
    if (dst.*field == src.*field) return false;
    dst.*field = src.*field;
    return true;
}

template <class... F>
bool AnyDiffers(const Block& src, const Block& dst, F... fields) {
    // The fold stops at the first field that differs and writes nothing, so a caller can test a
    // whole group before deciding to copy it.
    return ((dst.*fields != src.*fields) || ...);
}

// Copies without comparing and reports nothing, so the callers establish the difference first and
// set the changed flag themselves.
template <class... F>
void TakeAll(const Block& src, Block& dst, F... fields) {
    ((dst.*fields = src.*fields), ...);
}

// A switch and its periods: the switch always, the periods while it is on.
template <class... F>
bool SwitchWithPeriods(const Block& src, Block& dst, std::uint8_t Block::*on, F... periods) {
    bool changed = Take(src, dst, on);
    // The fold uses | and not ||, which would stop at the first copied period and leave the later
    // ones out. While the switch is off the periods stay stale in the window; the pull that sees
    // it on brings them up to date.
    if (src.*on != 0) changed = (Take(src, dst, periods) | ... | changed);
    return changed;
}

// A switch and its group: while the switch is on and any member differs, all are
// copied together; the switch alone otherwise.
template <class... F>
bool SwitchWithGroup(const Block& src, Block& dst, std::uint8_t Block::*on, F... members) {
    bool changed = Take(src, dst, on);
    if (src.*on != 0 && AnyDiffers(src, dst, members...)) {
        TakeAll(src, dst, members...);
        changed = true;
    }
    return changed;
}

// Fields compared and copied together whatever the switch.
template <class... F>
bool Together(const Block& src, Block& dst, F... fields) {
    // Here a difference in a parameter counts even when the switch is off in both blocks, so it
    // makes the pull return true.
    if (!AnyDiffers(src, dst, fields...)) return false;
    TakeAll(src, dst, fields...);
    return true;
}

}  // namespace

bool PullTechToolsParams(const Block& s, Block& d) {
    // Gathered with |=, which evaluates its right side even when c is already true. Writing c = c
    // || ... would skip the remaining rules after the first change.
    bool c = false;
    // Switches with their own period(s).
    c |= SwitchWithPeriods(s, d, &Block::Ma1, &Block::Ma1Days);
    c |= SwitchWithPeriods(s, d, &Block::Ma2, &Block::Ma2Days);
    c |= SwitchWithPeriods(s, d, &Block::Ma3, &Block::Ma3Days);
    c |= SwitchWithPeriods(s, d, &Block::Ema1, &Block::Ema1Days);
    c |= SwitchWithPeriods(s, d, &Block::Ema2, &Block::Ema2Days);
    c |= SwitchWithPeriods(s, d, &Block::Ema3, &Block::Ema3Days);
    c |= SwitchWithPeriods(s, d, &Block::Roc, &Block::RocDays);
    c |= SwitchWithPeriods(s, d, &Block::Stoc, &Block::StocDays);
    // Stoc and StocS share StocDays, so either switch being on is enough to take it. With both
    // off, a new StocDays stays in the source.
    c |= SwitchWithPeriods(s, d, &Block::StocS, &Block::StocDays);
    c |= SwitchWithPeriods(s, d, &Block::Dmi, &Block::DmiDays);
    c |= SwitchWithPeriods(s, d, &Block::Elder, &Block::ElderDays);
    c |= SwitchWithPeriods(s, d, &Block::MaStd, &Block::MaStdDays);
    c |= SwitchWithPeriods(s, d, &Block::HighLowMa, &Block::HighLowMaDays);
    c |= SwitchWithPeriods(s, d, &Block::MaBands, &Block::MaBandsDays);
    c |= SwitchWithPeriods(s, d, &Block::Jbb, &Block::JbbMaDays);
    c |= SwitchWithPeriods(s, d, &Block::Va, &Block::VaDays);
    c |= SwitchWithPeriods(s, d, &Block::Acds, &Block::AcdsDays);
    c |= SwitchWithPeriods(s, d, &Block::Mfi, &Block::MfiDays);
    c |= SwitchWithPeriods(s, d, &Block::Cmf, &Block::CmfDays);
    c |= SwitchWithPeriods(s, d, &Block::Wr, &Block::WrDays);
    c |= SwitchWithPeriods(s, d, &Block::Obos, &Block::ObosDays);
    c |= SwitchWithPeriods(s, d, &Block::Cci, &Block::CciDays);
    // Groups copied together while their switch is on.
    c |= SwitchWithGroup(s, d, &Block::Rsi, &Block::RsiDays, &Block::RsiMaParam);
    c |= SwitchWithGroup(s, d, &Block::RsiS, &Block::RsiDays, &Block::RsiMaParam);
    c |= SwitchWithGroup(s, d, &Block::Macd, &Block::MacdShortDays, &Block::MacdLongDays, &Block::MacdMaDays);
    c |= SwitchWithGroup(s, d, &Block::MacdHis, &Block::MacdShortDays, &Block::MacdLongDays, &Block::MacdMaDays);
    c |= SwitchWithGroup(s, d, &Block::Accel, &Block::AccelDays, &Block::AccelFactor);
    c |= SwitchWithGroup(s, d, &Block::Ichimoku, &Block::IchimokuP1, &Block::IchimokuP2, &Block::IchimokuP3);
    c |= SwitchWithGroup(s, d, &Block::Alligator, &Block::AlligatorP1A, &Block::AlligatorP1B, &Block::AlligatorP2A,
                         &Block::AlligatorP2B, &Block::AlligatorP3A, &Block::AlligatorP3B);
    c |= SwitchWithGroup(s, d, &Block::MaOnMa, &Block::MaOnMaFirstDays, &Block::MaOnMaSecondDays);
    c |= SwitchWithGroup(s, d, &Block::LeadMa, &Block::LeadMaDays, &Block::LeadMaLead);
    c |= SwitchWithGroup(s, d, &Block::Keltner, &Block::KeltnerMaDays, &Block::KeltnerAtrDays, &Block::KeltnerAtr);
    c |= SwitchWithGroup(s, d, &Block::PriceChannel, &Block::PriceChannelDays1, &Block::PriceChannelDays2);
    c |= SwitchWithGroup(s, d, &Block::Force, &Block::ForceDays, &Block::ForceType);
    // After this rule Bol is equal in both blocks, so in the Bol and BolO pair further down a
    // difference can come from BolO alone.
    c |= SwitchWithGroup(s, d, &Block::Bol, &Block::BolDays, &Block::BolDevi);
    // Switches without parameters.
    c |= Take(s, d, &Block::Vwap);
    c |= Take(s, d, &Block::Obv);
    // Pairs and triples of switches.
    c |= Together(s, d, &Block::Bol, &Block::BolO);
    c |= Together(s, d, &Block::Atr, &Block::AtrIp, &Block::AtrPerc);
    // Atr itself has just been copied with its two options; its period follows the ordinary rule
    // and is taken while Atr is on.
    if (s.Atr != 0) c |= Take(s, d, &Block::AtrDays);
    // Envelopes: a change of the switch, or of a parameter while it is on, copies all.
    if (d.MaEnv != s.MaEnv || (s.MaEnv != 0 && AnyDiffers(s, d, &Block::MaEnvDays, &Block::MaEnvStiya))) {
        // Unlike SwitchWithGroup, switching off copies the parameters too. With the window at
        // MaEnv 1 and MaEnvDays 20 and the source at 0 and 30, the window ends with 0 and 30;
        // SwitchWithGroup would have left 20.
        TakeAll(s, d, &Block::MaEnv, &Block::MaEnvDays, &Block::MaEnvStiya);
        c = true;
    }
    if (d.MaAutoBands != s.MaAutoBands ||
        (s.MaAutoBands != 0 &&
         AnyDiffers(s, d, &Block::MaAutoBandsEma, &Block::MaAutoBandsSpare, &Block::MaAutoBandsPerc))) {
        TakeAll(s, d, &Block::MaAutoBands, &Block::MaAutoBandsEma, &Block::MaAutoBandsSpare, &Block::MaAutoBandsPerc);
        c = true;
    }
    // Switch and parameters together whether the indicator is on or not.
    c |= Together(s, d, &Block::Psar, &Block::PsarInc, &Block::PsarMax);
    c |= Together(s, d, &Block::Vstop, &Block::VstopPeriod, &Block::VstopMFactor);
    c |= Together(s, d, &Block::Ultimate, &Block::UltimateT1, &Block::UltimateT2, &Block::UltimateT3);
    c |= Together(s, d, &Block::Detrended, &Block::DetrendedMa);
    c |= Together(s, d, &Block::Ao, &Block::AoP1, &Block::AoP2);
    c |= Together(s, d, &Block::Ac, &Block::AcP1, &Block::AcP2);
    c |= Together(s, d, &Block::SafeZone, &Block::SafeZoneDays, &Block::SafeZoneNumOfDnPn);
    c |= Together(s, d, &Block::Chandelier, &Block::ChandelierDays, &Block::ChandelierNumOfAtr);
    c |= Together(s, d, &Block::VolMa, &Block::VolMaDays);
    return c;
}

}  // namespace kvt
