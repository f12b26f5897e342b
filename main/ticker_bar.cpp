/*
 * Reads the downloaded ticker and turnover files, turns their numbers into coloured label texts
 * and refreshes the main window's ticker panels and task-bar title. Update_NewPas drives a
 * refresh: it stores the new file values first, then fills each panel of the current page from the
 * stored block or, where a slot has no price line, from the last quote. A failed read leaves the
 * earlier values in place, so the panels are still drawn. The page table ties each panel to its
 * security and file lines, and the label property set here carries the security number that
 * quick_open.h reads back.
 */
#include "main/ticker_bar.h"

#include <exception>

#include "database/dates.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/text_utils.h"
#include "platform/ui/click_label.h"
#include "main/control_form.h"
#include "main/quick_open.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/qt_color.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

constexpr TColor kRiseColor = 0x80FF00;
constexpr TColor kFallColor = clLightRed;
constexpr TColor kFlatColor = clWhite;
constexpr const char* kFHint = "המדד הגלום/החוזה העתידי ביחס למדד הבסיס";
constexpr const char* kChangeHint = "אחוז השינוי ביחס ליום הקודם";

// Lines of the ticker file that carry the main values.
constexpr int kTa35Line = 1;
constexpr int kNasdaqLine = 3;
constexpr int kDollarLine = 7;

// name, number, price line (0 = quote), F line, F number
const std::array<std::array<TickerSlot, kTickerPanels>, kTickerPages> kPages = {{
    // 0 main
    {{{"אס אנד פי 500", 11111026, 15, 18, 99999986},
      {"נאסד\"ק", 11111028, 3, 5, 99999987},
      {"דאו גונס", 11111024, 4, 6, 99999983},
      {"דקס-גרמניה", 11111030, 16, 17, 50300003},
      {"דולר-שקל", 1221, 7, 0, 0},
      {"מדד ת\"א 35", 1334, 1, 14, 516}}},
    // 1 Israel
    {{{"SME60 מדד", 401, 0, 0, 0},
      {"ת\"א נפט וגז", 526, 0, 0, 0},
      {"תל-בונד 20", 1346, 0, 0, 0},
      {"מדד הבנקים", 1337, 0, 0, 0},
      {"מדד ת\"א 90", 1336, 0, 0, 0},
      {"מדד ת\"א 35", 1334, 1, 14, 516}}},
    // 2 US
    {{{"SP500 ויקס", 11111677, 0, 0, 0},
      {"אג\"ח 10 שנים", 11111452, 0, 0, 0},
      {"NYSE Index", 11111438, 0, 0, 0},
      {"נאסד\"ק", 11111028, 3, 5, 99999987},
      {"דאו גונס", 11111024, 4, 6, 99999983},
      {"אס אנד פי 500", 11111026, 15, 18, 99999986}}},
    // 3 Europe and Asia
    {{{"יורו סטוקס", 11111401, 0, 0, 0},
      {"סין-שנגחאי", 11111200, 0, 0, 0},
      {"יפן-ניקיי", 11111032, 0, 0, 0},
      {"צרפת-קאק", 11111036, 0, 0, 0},
      {"בריטניה-פוטסי", 11111031, 0, 0, 0},
      {"דקס-גרמניה", 11111030, 16, 17, 50300003}}},
    // 4 forex and commodities
    {{{"נפט ברנט", 50400010, 0, 0, 0},
      {"זהב", 50400000, 0, 0, 0},
      {"AUD\\USD", 11111002, 10, 0, 0},
      {"GBP\\USD", 11111008, 11, 0, 0},
      {"USD\\JPY", 11111006, 9, 0, 0},
      {"EUR\\USD", 11111000, 8, 0, 0}}},
}};

// Fields 1 and 2 of a line split at "|" become its value and its percent change.
TickerValue ParseTickerLine(const std::string& line) {
    return {ParseNumber(ExtractField(line, U'|', 1)), ParseNumber(ExtractField(line, U'|', 2))};
}

void SetLabel(ClickLabel* label, const TickerLabelText& text) {
    if (!label) return;
    label->setText(QString::fromStdString(text.Text));
    label->setStyleSheet("color: " + ToQColor(text.Color).name() + ";");
}

// The property holds a bare number, as "1334", or a number with its hint after a comma; readers
// take the part before the first comma. A null hint leaves the label's tooltip as it was.
void SetNumbers(ClickLabel* label, const std::string& numbers, const char* hint) {
    if (!label) return;
    label->setProperty(kTickerNumberProperty, QString::fromStdString(numbers));
    if (hint) label->setToolTip(QString::fromUtf8(hint));
}

// The turnover file's first line: Bad when it is no integer (the label then keeps
// its text), Volume when it is one.
struct TickerVolumeRead {
    bool Bad = false;
    std::optional<std::int64_t> Volume;
};

// Has three outcomes: an unusable or empty file sets neither field, a first line that is no
// integer sets Bad, and a good one sets Volume. The caller redraws the label in the first and last
// cases only.
TickerVolumeRead ReadTickerVolumeFile(const std::string& path) {
    TickerVolumeRead read;
    if (!IsValidDownload(path)) return read;
    const auto first = ReadFirstTextLine(path, LineLimit{kTickerLineBytes});
    if (!first || first->empty()) return read;
    try {
        // Integer division drops the remainder: 1234567 gives 1234, which the label shows as
        // "1234m".
        read.Volume = StrToInt64(*first) / 1000;
    } catch (const ConvertError&) {
        read.Bad = true;
    }
    return read;
}

}  // namespace

const std::array<TickerSlot, kTickerPanels>* TickerPageSlots(int page) {
    if (page < 0 || page >= kTickerPages) return nullptr;
    return &kPages[static_cast<std::size_t>(page)];
}

// Values is set only when the whole read succeeds. BadFile is set only when the file was read but
// its first value is 0, and the file has then been removed, so the caller can log it.
TickerFileRead ParseTickerFile(const std::string& path) {
    TickerFileRead read;
    if (!IsValidDownload(path)) return read;
    const auto lines = ReadFirstTextLines(path, kTickerLines, LineLimit{kTickerLineBytes});
    if (!lines) return read;
    // Takes line numbers from 1. A line past the end of a short file gives a default value instead
    // of an out-of-range access.
    const auto line = [&](int n) {
        return static_cast<std::size_t>(n) <= lines->size() ? ParseTickerLine((*lines)[static_cast<std::size_t>(n - 1)])
                                                            : TickerValue{};
    };
    // A file whose leading index is 0 is not a ticker file the server meant to send.
    if (line(kTa35Line).Value == 0) {
        read.BadFile = true;
        RemoveFile(path);
        return read;
    }
    TickerValueBlock block{};
    for (int n = 1; n <= kTickerLines; ++n)
        if (n != 12 && n != 13) block[static_cast<std::size_t>(n)] = line(n);
    read.Values = block;
    return read;
}

void ReadTickerFile() {
    TickerFileRead read = ParseTickerFile(ResolvePath(DataFolder + kTickerFile));
    if (read.BadFile) WriteUpdateLog("Ticker file deleted: its first value is 0");
    // Without new values the stored block, TA35Value and DollarRate all keep what the last good
    // read gave them, so the three stay in step.
    if (!read.Values) return;
    const TickerValueBlock& block = *read.Values;
    TickerValues.set(block);
    TA35Value = block[kTa35Line].Value;
    DollarRate = block[kDollarLine].Value;
}

// Fewer decimals as the price grows: 3.75 gives "3.7500", 1334.5 gives "1334.50", and from 10000
// up the price is shown as a whole number.
std::string TickerPriceText(double price) {
    if (price < 10) return FormatFixed(price, 4);
    if (price >= 10000) return IntToStr(SafeRound(price));
    return FormatFixed(price, 2);
}

// The sign of the percent picks the colour and is written by hand, so the number is formatted
// without its own minus: 2410 and -0.35 give "(2410.00, -0.35%)". When both are 0, as for a slot
// with no F line, the text is empty and the label goes blank.
TickerLabelText TickerFText(double value, double percent) {
    if (percent > 0) return {"(" + FormatFixed(value, 2) + ", +" + FormatFixed(percent, 2) + "%)", kRiseColor};
    if (percent < 0) return {"(" + FormatFixed(value, 2) + ", -" + FormatFixed(-percent, 2) + "%)", kFallColor};
    if (value == 0) return {"", kFlatColor};
    return {"(" + FormatFixed(value, 2) + ", " + FormatFixed(percent, 2) + "%)", kFlatColor};
}

// A blank stands between sign and number, so -0.42 gives "- 0.42%".
TickerLabelText TickerChangeText(double change) {
    if (change > 0) return {"+ " + FormatFixed(change, 2) + "%", kRiseColor};
    if (change < 0) return {"- " + FormatFixed(-change, 2) + "%", kFallColor};
    return {"0.00%", kFlatColor};
}

// Null labels are skipped. The name, price and change labels carry Number, while the F label
// carries FNumber, so the same panel can lead to two different securities.
void ShowTickerPanel(std::int32_t Number, std::int32_t FNumber, const std::string& Name, double Price, double Change,
                     double FValue, double FPercent, ClickLabel* NameLabel, ClickLabel* PriceLabel,
                     ClickLabel* FLabel, ClickLabel* ChangeLabel) {
    const std::string number = IntToStr(Number);
    if (NameLabel) NameLabel->setText(QString::fromStdString(Name));
    SetNumbers(NameLabel, number, nullptr);
    SetNumbers(PriceLabel, number, nullptr);
    if (PriceLabel) PriceLabel->setText(QString::fromStdString(TickerPriceText(Price)));
    SetLabel(FLabel, TickerFText(FValue, FPercent));
    SetLabel(ChangeLabel, TickerChangeText(Change));
    SetNumbers(FLabel, IntToStr(FNumber) + "," + kFHint, kFHint);
    SetNumbers(ChangeLabel, number + "," + kChangeHint, kChangeHint);
}

// The first window runs from 9:00 to 16:59 on days 1 to 5, the second from 17:00 to midnight on
// days 2 to 6, so they never overlap. Outside both the result is nullopt and the caller keeps the
// title it has.
std::optional<std::string> TickerTitle(TDateTime now, const TickerValue& ta35, const TickerValue& nasdaq) {
    const int day = DayOfWeek(now);
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(now, hour, minute, second, msec);
    std::optional<std::string> title;
    if (day >= 1 && day <= 5 && hour >= 9 && hour <= 16)
        title = "Ta35: " + FloatToStr(ta35.Value) + "," + FormatFixed(ta35.Change, 2) + "%";
    if (day >= 2 && day <= 6 && hour > 16)
        title = "Nas: " + FloatToStr(nasdaq.Value) + "," + FormatFixed(nasdaq.Change, 2) + "%";
    return title;
}

// The two file reads and the portfolio refresh each have their own try block, so an exception in
// one is logged and the later steps still run.
void TControlForm::Update_NewPas(std::uint8_t showTime, std::uint8_t showValues) {
    WriteUpdateLog("Start Update New Pas");
    // Each read fails on its own, silently.
    try {
        ReadTickerFile();
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Ticker file: ") + e.what());
    }
    try {
        const TickerVolumeRead volume = ReadTickerVolumeFile(ResolvePath(DataFolder + kTickerVolumeFile));
        if (!volume.Bad) {
            // With no new volume the label is redrawn from the last one held.
            if (volume.Volume) TickerVolume = *volume.Volume;
            VolTaLabel->setText(QString::fromStdString(IntToStr(TickerVolume) + "m"));
        }
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Ticker volume file: ") + e.what());
    }
    if (showTime) {
        // The time shown is when the ticker file was last written, not when this refresh ran; if
        // it can't be read, LastTimeUpdate stays.
        TDateTime created = 0, written = 0, accessed = 0;
        if (GetFileTimes(ResolvePath(DataFolder + kTickerFile), created, written, accessed))
            LastTimeUpdate = FormatDateTime("hh:mm", written);
    }
    // One copy serves both the panels and the title, so they show figures from the same read.
    const TickerValueBlock values = TickerValues.get();
    if (const auto* pageSlots = TickerPageSlots(TickerPage)) {
        for (int panel = kTickerPanels - 1; panel >= 0; --panel) {
            const TickerSlot& slot = (*pageSlots)[static_cast<std::size_t>(panel)];
            TickerValue price{}, f{};
            if (slot.PriceLine > 0) {
                price = values[static_cast<std::size_t>(slot.PriceLine)];
            } else {
                const LastQuote q = GetLastQuote(slot.Number, 1, 1, 0, 0, false, false);
                price = {q.Last, q.ChangePercent};
            }
            if (slot.FLine > 0) f = values[static_cast<std::size_t>(slot.FLine)];
            const auto i = static_cast<std::size_t>(panel);
            ShowTickerPanel(slot.Number, slot.FNumber, slot.Name, price.Value, price.Change, f.Value, f.Change,
                            IndexNameLabel[i], IndexPriceLabel[i], IndexFLabel[i], IndexChangeLabel[i]);
        }
    }
    WriteUpdateLog("Refresh to WLIST");
    // Runs on every fifth count of AutoUpdateCounter (1, 6, 11 and so on), and only while the
    // portfolio's worker is idle. An unset busy hook counts as idle.
    if (PortfolioWindowOpen && AutoUpdateOn && AutoUpdateCounter % 5 == 1 && PortfolioRefreshPrices &&
        !(PortfolioWorkerBusy && PortfolioWorkerBusy())) {
        try {
            PortfolioRefreshPrices(1);
        } catch (const std::exception& e) {
            WriteUpdateLog(std::string("Portfolio refresh: ") + e.what());
        }
    }
    WriteUpdateLog("Changing Caption");
    if (const auto title = TickerTitle(CurrentDateTime.load(), values[kTa35Line], values[kNasdaqLine])) {
        ApplicationTitle = *title;
        ShowApplicationTitle();
    }
    WriteUpdateLog("Maof");
    if (OptionsWindowOpen && OptionsTickerRefresh) OptionsTickerRefresh();
    // The name labels are left out, so they stay when the values are hidden.
    for (int i = 0; i < kTickerPanels; ++i) {
        const auto p = static_cast<std::size_t>(i);
        for (ClickLabel* label : {IndexPriceLabel[p], IndexFLabel[p], IndexChangeLabel[p]})
            label->setVisible(showValues == 1);
    }
    WriteUpdateLog("Another Caption");
    WriteUpdateLog("Update New Pas Finished");
}

void TControlForm::ShowApplicationTitle() {
    // The program's title stands in the task bar while the window is minimised.
    if (isMinimized() && !ApplicationTitle.empty()) {
        // Saved only on the first replacement. A later refresh while still minimised would
        // otherwise store the ticker title as the caption to restore.
        if (!TitleReplaced) CaptionBeforeTitle = windowTitle();
        TitleReplaced = true;
        setWindowTitle(QString::fromStdString(ApplicationTitle));
    } else if (TitleReplaced) {
        // Reached when the window is no longer minimised, or the title is empty, after a
        // replacement; the saved caption comes back once.
        TitleReplaced = false;
        setWindowTitle(CaptionBeforeTitle);
    }
}

}  // namespace kvt
