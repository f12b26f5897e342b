#include "database/settings_record.h"

#include <cstring>

#include "database/default_chart_settings_file.h"
#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"

namespace kvt {

SettingsRecord DefaultSettings() {
    SettingsRecord r;
    std::memset(&r, 0, sizeof r);
    r.Language = 'H';
    r.ChartSizePreset = 2;
    r.LineWidth = 1;
    r.FontSize = 8;
    r.OscillatorSize = 1;
    r.ColorTheme = 0;
    r.OpeningMessage = 1;
    r.AlertPopup = 1;
    r.AlertBeep = 1;
    r.OpenChartMode = 1;
    r.ChartWidth = 640;
    r.ChartHeight = 380;
    r.GridCount = 9;
    r.VolumeLabelMode = 7;
    r.XMargin = 35;
    r.YMargin = 15;
    r.UpdateServerMode = 2;
    r.HttpComponent = 1;
    r.NoFixedTimeRanges = 1;
    r.AutoUpdateGroups12 = 1;
    r.AutoUpdateGroup3 = 1;
    r.AutoUpdateGroup4 = 1;
    r.FullCandles = 1;
    r.NetworkFolder.setRaw("c:\\rizeva\\");
    r.ReservedText.setRaw("NO");
    r.MoveRedrawStep = 1;
    r.ProxyHost.setRaw("Enter proxy Server");
    return r;
}

namespace {

// Brings enumerations back into their range; returns the names of fields it changed.
std::string Clamp(SettingsRecord& r) {
    const SettingsRecord d = DefaultSettings();
    std::string changed;
    auto fix = [&](bool bad, auto& field, auto value, const char* name) {
        if (!bad) return;
        field = value;
        changed += changed.empty() ? name : std::string(", ") + name;
    };
    fix(r.Language != 'H' && r.Language != 'E', r.Language, 'E', "Language");
    fix(r.LineWidth < 1 || r.LineWidth > 3, r.LineWidth, d.LineWidth, "LineWidth");
    fix(r.FontSize != 7 && r.FontSize != 8 && r.FontSize != 12 && r.FontSize != 14, r.FontSize, d.FontSize,
        "FontSize");
    fix(r.OscillatorSize < 1 || r.OscillatorSize > 3, r.OscillatorSize, d.OscillatorSize, "OscillatorSize");
    fix(r.ColorTheme > 4, r.ColorTheme, d.ColorTheme, "ColorTheme");
    fix(r.OpenChartMode > 2, r.OpenChartMode, d.OpenChartMode, "OpenChartMode");
    fix(r.UpdateServerMode > 2, r.UpdateServerMode, d.UpdateServerMode, "UpdateServerMode");
    fix(r.HttpComponent < 1 || r.HttpComponent > 2, r.HttpComponent, d.HttpComponent, "HttpComponent");
    fix(r.UserAgentIndex > 5, r.UserAgentIndex, std::uint8_t{0}, "UserAgentIndex");
    fix(r.MoveRedrawStep < 1, r.MoveRedrawStep, d.MoveRedrawStep, "MoveRedrawStep");
    return changed;
}

}  // namespace

bool ReadSettingsFile(const std::string& path, SettingsRecord& out, std::string* note) {
    const auto data = ReadWholeFile(path);
    if (!data) return false;
    // A short file keeps the defaults for the bytes it lacks.
    out = DefaultSettings();
    const size_t n = std::min(data->size(), sizeof out);
    std::memcpy(&out, data->data(), n);
    std::string changed = Clamp(out);
    if (note) {
        note->clear();
        if (n < sizeof out)
            *note = "Defs2010.Dat holds " + std::to_string(data->size()) + " bytes; defaults for the rest";
        if (!changed.empty()) *note += (note->empty() ? "" : "; ") + ("out of range: " + changed);
    }
    return true;
}

Status WriteSettingsFile(const std::string& path, const SettingsRecord& record) {
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(&record), sizeof record));
}

Status SaveSettings() { return WriteSettingsFile(DataFolder + "Defs2010.Dat", Settings); }

bool ChartSizeForPreset(int preset, int w, int h, ChartSize& out) {
    auto scaled = [](int v, double f) { return static_cast<std::int32_t>(SafeRound(v * f)); };
    switch (preset) {
        case 0: out = {scaled(w, 0.75), scaled(h, 0.6)}; break;
        case 1: out = {scaled(w, 0.85), scaled(h, 0.7)}; break;
        case 2: out = {scaled(w, 0.95), scaled(h, 0.75)}; break;
        case 3: out = {scaled(w, 0.95), scaled(h, 0.85)}; break;
        case 4: out = {w / 2 - 20, h / 2 - 15}; break;
        case 5: out = {scaled(w, 0.95) - 20, h / 2 - 15}; break;
        case 6: out = {w / 2 - 20, scaled(h, 0.85) - 15}; break;
        case 7: out = {scaled(w, 0.65) - 20, scaled(w, 0.65) - 20}; break;
        default: return false;
    }
    return true;
}

void LoadOptions() {
    const std::string name = DataFolder + "Defs2010.Dat";
    const std::string flag = DataFolder + "server2020.change";
    std::string note;
    if (ReadSettingsFile(name, Settings, &note)) {
        if (!note.empty()) WriteUpdateLog(note);
        if (FileExists(flag)) {
            Settings.UpdateServerMode = 2;
            // The flag goes only once the record that honours it is on disk.
            if (WriteSettingsFile(name, Settings)) RemoveFile(flag);
        }
    } else {
        Settings = DefaultSettings();
        // The defaults are in force either way; a record that cannot be written is
        // written again by the next save.
        if (const Status written = WriteSettingsFile(name, Settings); !written)
            WriteUpdateLog("Defs2010.Dat not written: " + written.error());

    }
    // A named template is never in force at start.
    if (Settings.OpenChartMode == 2) Settings.OpenChartMode = 1;

    // The general chart settings come back from their shipped copy, or where that
    // is no whole record either from the values it ships, so that no chart opens
    // with periods of 0: a file missing, empty, cut short or junk is mended; the
    // user's own whole record is never touched. A chart defaults file that cannot
    // be written leaves the built-in defaults in force; the log says why.
    const std::string graphDefines = DataFolder + "DefsGraph.Dat";
    if (!GraphDefinesSound(graphDefines)) {
        const std::string copy = DataFolder + "DefsGraph.bak";
        DefsGraphControls shipped = ShippedGraphDefines();
        const bool fromCopy = GraphDefinesSound(copy);
        if (FileExists(graphDefines)) WriteUpdateLog("DefsGraph.Dat holds no whole record: replaced");
        const Status restored =
            fromCopy ? CopyFileAtomic(copy, graphDefines) : WriteGraphDefines(graphDefines, shipped);
        if (!restored) WriteUpdateLog("DefsGraph.Dat not restored: " + restored.error());
    }

    for (size_t i = 1; i <= 5; ++i) ExportFolders[i] = DataFolder;
    TableTextColor = clBlack;
    if (const auto lines = ReadTextLines(DataFolder + "ExportDir.ini")) {
        // A missing or empty line keeps the data folder for that export.
        for (size_t i = 1; i <= 5; ++i)
            if (i - 1 < lines->size() && !(*lines)[i - 1].empty()) ExportFolders[i] = (*lines)[i - 1];
        if (lines->size() >= 6) TableTextColor = StrToIntDef((*lines)[5], 0);
    }
}

}  // namespace kvt
