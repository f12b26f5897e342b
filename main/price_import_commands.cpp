// Importing a price file as a chart of its own (File menu and the quote-site
// pop-up of the toolbar).
#include <QMenu>

#include "database/price_file_import.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/platform_ini.h"
#include "main/control_form.h"
#include "platform/sys/url_encode.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"

namespace kvt {
namespace {

constexpr const char* kImportFailedText = "קובץ לא תיקן - לא ניתן לביצוע";
constexpr const char* kSymbolCaption = "הקלד/י סימבול נייר";
constexpr const char* kAllFilesFilter = "כל הקבצים (*)";

// The symbol typed for the quote site, offered again when its file is imported.
std::string LastTypedSymbol = "TEVA";

// "<n> lines of the file were not read, the first of them line <k>".
std::string SkippedLinesText(const CsvImportResult& result) {
    return "לא נקלטו " + std::to_string(result.skippedLines) + " שורות מהקובץ, הראשונה בהן שורה " +
           std::to_string(result.firstSkippedLine);
}

// Imports with the chosen importer; a failure of any kind leaves the user chart as
// it was and says so. True when the chart may open.
bool ImportPriceFile(const std::string& file, bool perLine, bool newestFirst) {
    CsvImportResult result;
    try {
        result = perLine ? ImportCsvPriceFile(file, UserChartFileName(), kImportedChartGroup, newestFirst)
                         : ImportLfCsvPriceFile(file, UserChartFileName(), kImportedChartGroup, newestFirst);
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Price file import failed: ") + e.what());
        result = CsvImportResult{};
    }
    if (!result) {
        ShowMessage(result.skippedLines > 0 ? std::string(kImportFailedText) + "\n" + SkippedLinesText(result)
                                            : std::string(kImportFailedText));
        return false;
    }
    if (result.skippedLines > 0) ShowMessage(SkippedLinesText(result));
    return true;
}

}  // namespace

void TControlForm::M_File_ImportClick() {
    ShowMessage("Date,Open,High,Low,Close,Volume - ניתן לייבא קובץ טקסט מופרד פסיקים על פי הסדר הבא");
    const bool perLine = AskYesNo("? פירוט אודות מבנה הקובץ: האם כל רשומה נמצאת בשורה נפרדת");
    const bool newestFirst = AskYesNo("? פירוט אודות סדר הקובץ: האם הקובץ מסודר מהסוף להתחלה");
    const auto file = OpenFileDialog("יבוא נתונים", DataFolder, kAllFilesFilter);
    if (!file) return;
    // The chart keeps the symbol it had.
    if (ImportPriceFile(*file, perLine, newestFirst)) OpenChart(kImportedChartNumber, 0, 0);
}

void TControlForm::YahooButClick() { YahooPopUp->popup(QPoint(ForexModeBut->width(), 50)); }

void TControlForm::YahooP1Click() {
    std::string symbol = LastTypedSymbol;
    if (!InputQuery("קישור ישיר לנתונים באתר יאהו", kSymbolCaption, symbol)) return;
    LastTypedSymbol = symbol;
    OpenInBrowser(PlatformIni.SecureSiteUrl + "brenvik_links/get_yahoo_symbol.shtml?p_id=" +
                  PercentEncodeQueryValue(symbol));
}

void TControlForm::YahooP2Click() {
    const auto file = OpenFileDialog("טעינת קובץ שהורד מאתר יאהו", DataFolder, kAllFilesFilter);
    if (!file) return;
    // Cancelling the question keeps the symbol and goes on.
    std::string symbol = ImportedSymbol.get();
    if (symbol.empty()) symbol = LastTypedSymbol;
    InputQuery("טעינת קובץ שהורד מאתר יאהו", kSymbolCaption, symbol);
    if (!ImportPriceFile(*file, false, false)) return;
    // The chart takes the symbol as it opens.
    ImportedSymbol.set(symbol);
    OpenChart(kImportedChartNumber, 0, 0);
}

}  // namespace kvt
