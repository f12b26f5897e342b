#pragma once
// The technical-tools parameter block: the indicator switches and periods of the
// active chart window, shared by the technical-tools palette, the main window's
// technical-analysis menu (through the palette) and the chart windows. Each chart
// window keeps its own copy and pushes it here when it becomes active or redraws;
// the palette writes here and lets the active chart pull it. The block lives in
// memory only; the chart settings file stores each window's copy.
//
// The palette's operations on the block are plain functions here, so that the
// palette window, the chart windows and the tests share them. Where the palette
// shows the block, the values to show are gathered in TechToolsPaletteView, to
// which the palette window binds its controls.
//
// GUI thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/indicator_settings.h"
#include "platform/sys/tcolor.h"

namespace kvt {

// The block of the active chart window; all zero until the palette is created.
inline TechToolsBlock TechToolsParams{};

// The palette's re-entry guard: 1 once the palette exists, 0 while Init_Params runs.
// The palette's status update does nothing while it is 0.
inline std::uint8_t PaletteReady = 0;
// 1 while the palette sets its check boxes from the block; their click handlers
// then leave the block alone.
inline std::uint8_t PaletteSyncing = 0;

// Every switch off except Acds and the options the indicator rows keep (the ATR
// options); every parameter set to its row's reset value, but those the rows keep
// (CciDays, WrDays, AtrDays, ObosDays, ForceType, the automatic envelope's).
// Touches no control, notifies no chart.
void SetParamsToDefault(TechToolsBlock& block);

// Every switch off except the options the rows keep; parameters unchanged.
// Touches no control, notifies no chart (the caller does that).
void Init_Cbs(TechToolsBlock& block);

// The values the palette shows for a block, control by control; the palette window
// binds its controls to them.
struct TechToolsPaletteView {
    TechToolsBlock Shown;                     // the check boxes show its switches
    std::string Caption;                      // the palette's caption
    std::array<std::string, 5> MaCaptions;    // Ma1CB, Ma2CB, Ma3CB, Ema1CB, Ema2CB
    std::array<TColor, 5> MaFontColors{};     // those boxes and their +/- buttons
    std::string RsiLabel;
    std::string RsiMaLabel;
    std::string StochLabel;
    std::string ToolCaption;                  // the period of the oscillator shown
    std::string MacdShortMaEdit;
    std::string MacdLongMaEdit;
    std::string MacdSlMaEdit;
    std::string BolDaysEdit;
    std::string BolStiyaEdit;
    std::array<std::string, 3> IchimokuEdits;
    std::array<std::string, 3> AlligatorEdits;  // "period,shift" for jaw, teeth, lips
};

// The oscillator period that the palette's boxed label shows: each oscillator that
// is on overwrites the text, so the last in order wins; with none on the text
// stays. Loading a block tests Force before PSAR, the status update after it.
std::string PaletteToolCaption(const TechToolsBlock& block, const std::string& current, bool loading);

// Loads a complete block into the palette. Returns false and changes nothing when
// PaletteReady is 0 (no palette yet, or a load already running). Otherwise: zero
// average periods 1-3 and EMA periods 1-3 become 5, 13, 26, 5, 13, 50; the result
// goes to TechToolsParams and to view; show (the palette's display step) runs with
// PaletteReady 0 and PaletteSyncing 1, so that check boxes set by it write nothing
// back; then PaletteReady is 1 again. No chart is notified.
bool Init_Params(const TechToolsBlock& source, TechToolsPaletteView& view,
                 const std::function<void(const TechToolsPaletteView&)>& show = nullptr);

}  // namespace kvt
