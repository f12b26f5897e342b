// The settings window's loading from the settings record and its files, and the
// save, cancel, reset and exclusive-box commands.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>
#include <array>
#include <optional>

#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/defs_form.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/escape_key.h"
#include "platform/ui/return_key.h"
#include "platform/ui/run_handler.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// The font sizes of the items of Defs_TextSize_Combo.
constexpr std::array<std::uint8_t, 4> kFontSizes{7, 8, 12, 14};

constexpr const char* kMarginText = "ערך השוליים חייב להיות מספר שלם בין 0 ל-255";

QString Text(const std::string& s) { return QString::fromStdString(s); }
std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

std::uint8_t Flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// A combo's item index as a byte field, or the field as it was when no item is chosen.
void StoreItem(const QComboBox* box, std::uint8_t& field, int offset = 0) {
    if (box->currentIndex() >= 0) field = static_cast<std::uint8_t>(box->currentIndex() + offset);
}

// A name of the per-chart settings files: "*.ini" and "*.ini2" to "*.ini9".
bool IsChartSettingsFile(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t dot = name.rfind(".ini");
    if (dot == std::string::npos || dot == 0) return false;
    const std::string tail = name.substr(dot + 4);
    return tail.empty() || (tail.size() == 1 && tail[0] >= '2' && tail[0] <= '9');
}

// The whole number of a typed text, or the framework's conversion message.
std::optional<std::int32_t> TypedInteger(const std::string& text) {
    try {
        return StrToInt(text);
    } catch (const ConvertError& e) {
        ShowMessage(e.what());
        return std::nullopt;
    }
}

}  // namespace

void TDefsForm::FormCreate() {
    defsFileName_ = DataFolder + "Defs2010.Dat";
    graphFileName_ = DataFolder + "DefsGraph.Dat";
    // The controls as designed: the edits with a design text show it.
    SetGraphControls(DefsGraphControls{});
    IchiColor->setCurrentIndex(0);
    LoadKvtDefines();
    LoadGraphDefines();
}

void TDefsForm::LoadGraphDefines() {
    DefsGraphControls controls = GraphControls();
    // A missing file leaves every control as designed.
    if (kvt::LoadGraphDefines(graphFileName_, controls)) SetGraphControls(controls);
}

void TDefsForm::LoadKvtDefines() {
    const SettingsRecord& s = Settings;
    Defs_Language_Combo->setCurrentIndex(s.Language == 'H' ? 0 : (s.Language == 'E' ? 1 : -1));
    Defs_GraphSize_Combo->setCurrentIndex(s.ChartSizePreset <= 7 ? s.ChartSizePreset : -1);
    const auto font = std::find(kFontSizes.begin(), kFontSizes.end(), s.FontSize);
    Defs_TextSize_Combo->setCurrentIndex(font == kFontSizes.end() ? -1 : static_cast<int>(font - kFontSizes.begin()));
    Defs_OscilatorSize_Combo->setCurrentIndex(s.OscillatorSize >= 1 && s.OscillatorSize <= 3 ? s.OscillatorSize - 1
                                                                                             : -1);
    Defs_OviLine_Combo->setCurrentIndex(s.LineWidth >= 1 && s.LineWidth <= 3 ? s.LineWidth - 1 : -1);
    Defs_ColorSet_Combo->setCurrentIndex(s.ColorTheme <= 4 ? s.ColorTheme : -1);
    Defs_OpeningWindow_Cb->setChecked(s.OpeningMessage != 0);
    Defs_AlertsOnOff_Cb->setChecked(s.AlertPopup != 0);
    Defs_AlertsSound_Cb->setChecked(s.AlertBeep != 0);
    Defs_PriceLine_Cb->setChecked(s.LastPriceLine != 0);
    Defs_LHLine_Cb->setChecked(s.LastRangeLine != 0);
    Defs_AutoAdapt_Cb->setChecked(s.NoAutoWidth == 0);
    Defs_FulCandle_Cb->setChecked(s.FullCandles != 0);
    Defs_KeepTimeRangeOnChangeDWM->setChecked(s.NoFixedTimeRanges == 0);
    Defs_OscilatorScroll_Cb->setChecked(s.OscillatorScroll == 100.0);
    Defs_RussionCb->setChecked(s.RussianLabels == 10.0);
    Defs_LineAutoExt_Cb->setChecked(s.NoLineAutoExtension == 1.0);
    Defs_MainConfInday->setChecked(s.MainConfIntraday == 10.0);
    Defs_IndayLinesSeperated_CB->setChecked(s.SeparateIntradayLines == 1);
    // The template mode (2) selects no item and is kept by the save.
    Defs_FirstOpenStatus_Combo->setCurrentIndex(s.OpenChartMode <= 1 ? s.OpenChartMode : -1);
    AutoUpdateGroup1CB->setChecked(true);
    AutoUpdateGroup2CB->setChecked(true);
    AutoUpdateGroup3CB->setChecked(s.AutoUpdateGroup3 != 0);
    AutoUpdateGroup4CB->setChecked(s.AutoUpdateGroup4 != 0);
    if (s.HttpComponent == 2)
        Server2CB->setChecked(true);
    else
        Server1CB->setChecked(true);
    UserAgentCOmbo->setCurrentIndex(s.UserAgentIndex <= 5 ? s.UserAgentIndex : -1);
    CheckComCB->setChecked(s.CommChecks == 1);
    ProxyCheckBox->setChecked(s.ProxyOn != 0);
    TheProxyServer->setText(Text(s.ProxyHost.str()));
    TheProxyPort->setText(Text(IntToStr(s.ProxyPort)));
    CheckBoxDB0->setChecked(s.UpdateServerMode == 0);
    CheckBoxDB1->setChecked(s.UpdateServerMode == 1);
    CheckBoxDB2020->setChecked(s.UpdateServerMode == 2);
    Defs_Xmargin_Edit->setText(Text(IntToStr(s.XMargin)));
    Defs_Ymargin_Edit->setText(Text(IntToStr(s.YMargin)));
    Defs_FibFull_Cb->setChecked(s.FibFullLevels != 0);
    Defs_FibLog_Cb->setChecked(s.FibLogScale != 0);
    Defs_DblBol_Cb->setChecked(s.DoubleBollinger != 0);
    Defs_KvtTrendIndex_Cb->setChecked(s.TrendIndexAlways != 0);
    if (const auto browser = ReadTextLines(DataFolder + "browser.ini"); browser && !browser->empty())
        Defs_Browser->setText(Text(browser->front()));
    if (const auto lines = ReadTextLines(DataFolder + "ExportDir.ini")) {
        for (std::size_t i = 0; i < 5 && i < lines->size(); ++i) DefsExportDir_Edit[i]->setText(Text((*lines)[i]));
        // A line that is no number reads as black, so the rest of the window still loads.
        if (lines->size() > 5)
            SetSwatch(StrToIntDef((*lines)[5], 0));
        else
            SetSwatch(clBlack);
    } else {
        SetSwatch(clBlack);
    }
}

// ---- Exclusive boxes and the swatch ----

void TDefsForm::Server1CBClick() { Server2CB->setChecked(!Server1CB->isChecked()); }

void TDefsForm::Server2CBClick() { Server1CB->setChecked(!Server2CB->isChecked()); }

void TDefsForm::CheckBoxDB0Click() {
    if (!CheckBoxDB0->isChecked()) return;
    CheckBoxDB1->setChecked(false);
    CheckBoxDB2020->setChecked(false);
}

void TDefsForm::CheckBoxDB1Click() {
    if (!CheckBoxDB1->isChecked()) return;
    CheckBoxDB0->setChecked(false);
    CheckBoxDB2020->setChecked(false);
}

void TDefsForm::CheckBoxDB2020Click() {
    if (!CheckBoxDB2020->isChecked()) return;
    CheckBoxDB0->setChecked(false);
    CheckBoxDB1->setChecked(false);
}

void TDefsForm::Defs_TableTextColorClick() {
    // The grids take the colour at once; "ExportDir.ini" only with the save.
    if (const auto chosen = ColorDialog(swatchColor_)) {
        SetSwatch(*chosen);
        TableTextColor = *chosen;
    }
}

// ---- Save, cancel, reset ----

bool TDefsForm::CheckTypedNumbers(std::int32_t& port, std::uint8_t& xMargin, std::uint8_t& yMargin) {
    const auto portValue = TypedInteger(Text(TheProxyPort));
    if (!portValue) return false;
    port = *portValue;
    // An empty margin takes its usual width.
    if (Defs_Ymargin_Edit->text().isEmpty()) Defs_Ymargin_Edit->setText("15");
    if (Defs_Xmargin_Edit->text().isEmpty()) Defs_Xmargin_Edit->setText("35");
    for (auto [edit, out] : {std::pair{Defs_Xmargin_Edit, &xMargin}, std::pair{Defs_Ymargin_Edit, &yMargin}}) {
        std::int32_t value = 0;
        if (!TryStrToInt(Text(edit), value) || value < 0 || value > 255) {
            ShowMessage(kMarginText);
            edit->setFocus();
            return false;
        }
        *out = static_cast<std::uint8_t>(value);
    }
    return true;
}

void TDefsForm::StoreSettings(std::int32_t port, std::uint8_t xMargin, std::uint8_t yMargin) {
    SettingsRecord& s = Settings;
    if (Defs_Language_Combo->currentIndex() >= 0) s.Language = Defs_Language_Combo->currentIndex() == 0 ? 'H' : 'E';
    StoreItem(Defs_GraphSize_Combo, s.ChartSizePreset);
    if (Defs_TextSize_Combo->currentIndex() >= 0)
        s.FontSize = kFontSizes[static_cast<std::size_t>(Defs_TextSize_Combo->currentIndex())];
    StoreItem(Defs_FirstOpenStatus_Combo, s.OpenChartMode);
    StoreItem(Defs_OscilatorSize_Combo, s.OscillatorSize, 1);
    StoreItem(Defs_OviLine_Combo, s.LineWidth, 1);
    StoreItem(Defs_ColorSet_Combo, s.ColorTheme);
    s.OpeningMessage = Flag(Defs_OpeningWindow_Cb);
    s.AlertPopup = Flag(Defs_AlertsOnOff_Cb);
    s.AlertBeep = Flag(Defs_AlertsSound_Cb);
    // The main window's own alert boxes store and write the record themselves.
    if (ControlForm) {
        ControlForm->Defs_AlertsOnOff_Cb->setChecked(s.AlertPopup != 0);
        ControlForm->Defs_AlertsSound_Cb->setChecked(s.AlertBeep != 0);
    }
    s.LastPriceLine = Flag(Defs_PriceLine_Cb);
    s.LastRangeLine = Flag(Defs_LHLine_Cb);
    s.OscillatorScroll = Defs_OscilatorScroll_Cb->isChecked() ? 100.0 : 0.0;
    s.RussianLabels = Defs_RussionCb->isChecked() ? 10.0 : 0.0;
    s.NoLineAutoExtension = Defs_LineAutoExt_Cb->isChecked() ? 1.0 : 0.0;
    s.MainConfIntraday = Defs_MainConfInday->isChecked() ? 10.0 : 0.0;
    s.NoAutoWidth = Defs_AutoAdapt_Cb->isChecked() ? 0 : 1;
    s.FullCandles = Flag(Defs_FulCandle_Cb);
    s.SeparateIntradayLines = Flag(Defs_IndayLinesSeperated_CB);
    s.NoFixedTimeRanges = Defs_KeepTimeRangeOnChangeDWM->isChecked() ? 0 : 1;
    s.AutoUpdateGroups12 = 1;
    s.AutoUpdateGroup3 = Flag(AutoUpdateGroup3CB);
    s.AutoUpdateGroup4 = Flag(AutoUpdateGroup4CB);
    if (Server1CB->isChecked()) s.HttpComponent = 1;
    if (Server2CB->isChecked()) s.HttpComponent = 2;
    StoreItem(UserAgentCOmbo, s.UserAgentIndex);
    s.CommChecks = Flag(CheckComCB);
    s.ProxyOn = Flag(ProxyCheckBox);
    s.ProxyHost.set(Text(TheProxyServer));
    s.ProxyPort = port;
    // The last ticked box wins; none ticked is the 2020 server.
    s.UpdateServerMode = 2;
    if (CheckBoxDB0->isChecked()) s.UpdateServerMode = 0;
    if (CheckBoxDB1->isChecked()) s.UpdateServerMode = 1;
    if (CheckBoxDB2020->isChecked()) s.UpdateServerMode = 2;
    s.YMargin = yMargin;
    s.XMargin = xMargin;
    s.FibFullLevels = Flag(Defs_FibFull_Cb);
    s.FibLogScale = Flag(Defs_FibLog_Cb);
    s.DoubleBollinger = Flag(Defs_DblBol_Cb);
    s.TrendIndexAlways = Flag(Defs_KvtTrendIndex_Cb);
    s.ChangePercent = Flag(GraphChecks[2]);
}

void TDefsForm::WriteFiles(std::vector<std::string>& failed) {
    const auto note = [&failed](const Status& status, const std::string& name) {
        if (status) return;
        WriteUpdateLog("Settings not saved: " + name + " " + status.error());
        failed.push_back(name);
    };
    DefsGraphControls controls = GraphControls();
    note(WriteGraphDefines(graphFileName_, controls), "DefsGraph.Dat");
    SetGraphControls(controls);  // empty spreads now read "0"
    note(WriteTextLines(DataFolder + "browser.ini", {Text(Defs_Browser)}), "browser.ini");
    // Each folder ends with a separator; an empty one is the data folder.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 5; ++i) {
        std::string folder = Text(DefsExportDir_Edit[i]);
        if (folder.empty()) folder = DataFolder;
        if (folder.back() != '/') folder += '/';
        ExportFolders[i + 1] = folder;
        lines.push_back(folder);
    }
    lines.push_back(IntToStr(static_cast<std::int64_t>(swatchColor_)));
    TableTextColor = swatchColor_;
    note(WriteTextLines(DataFolder + "ExportDir.ini", lines), "ExportDir.ini");
}

void TDefsForm::SaveButClick() {
    // Every typed number is checked before anything changes.
    std::int32_t port = 0;
    std::uint8_t xMargin = 0, yMargin = 0;
    if (!CheckTypedNumbers(port, xMargin, yMargin)) return;
    // A hidden switch of the support desk: "log" as the proxy host.
    const std::string host = Text(TheProxyServer);
    if (host == "log" || host == "LOG") LoggingOn = 1;
    StoreSettings(port, xMargin, yMargin);
    std::vector<std::string> failed;
    if (const Status saved = WriteSettingsFile(defsFileName_, Settings); !saved) {
        WriteUpdateLog("Settings not saved: Defs2010.Dat " + saved.error());
        failed.push_back("Defs2010.Dat");
    }
    // The new size reaches the file with the record's next write.
    const QSize screen =
        StartScreenWidth > 0 ? QSize(StartScreenWidth, StartScreenHeight) : QApplication::primaryScreen()->size();
    ChartSize size{};
    if (ChartSizeForPreset(Settings.ChartSizePreset, screen.width(), screen.height(), size)) {
        Settings.ChartWidth = size.width;
        Settings.ChartHeight = size.height;
    }
    if (ControlForm) {
        ControlForm->ApplyColorTheme();
        ControlForm->ShowOpenChartMode();
    }
    WriteFiles(failed);
    // A file that could not be written keeps the window open, so the user knows.
    if (failed.empty()) {
        close();
        return;
    }
    std::string text = "שמירת ההגדרות נכשלה:";
    for (const std::string& name : failed) text += " " + name;
    ShowMessage(text);
}

void TDefsForm::CancelButClick() { close(); }

void TDefsForm::keyPressEvent(QKeyEvent* event) {
    if (OnPlainEscape(event, [this] { RunHandler([this] { CancelButClick(); }); })) return;
    // Return saves, as "שמור" is the window's default button; a focused button took
    // the key before it came here.
    if (OnPlainReturn(event, [this] { RunHandler([this] { SaveButClick(); }); })) return;
    QWidget::keyPressEvent(event);
}

void TDefsForm::InitChartsDefsButClick() {
    const bool ok = AskYesNo(Settings.Language == 'H' ? "? האם לכוון הגדרות כל הגרפים לפי ההגדרות המופיעות במסך זה"
                                                      : "Are you sure you want to initialize all charts defintions ?");
    if (!ok) return;
    const std::string folder = ResolvePath(DataFolder + "NLINES") + "/";
    for (const std::string& name : ListFolder(folder)) {
        if (!IsChartSettingsFile(name) || !FileExists(folder + name)) continue;
        // A file that cannot be removed is passed over.
        if (!RemoveFile(folder + name)) WriteUpdateLog("Chart settings not removed: " + name);
    }
    ShowMessage("הגדרות כל הגרפים כוונו להגדרות המופיעות במסך זה");
}

}  // namespace kvt
