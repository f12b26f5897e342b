// The chart window's outputs: its picture saved as a GIF file, copied to the
// clipboard or printed on one page, and its prices exported as tab-separated text
// (through a dialog, or at once into the export folder).
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollArea>

#include "chart/chart_output.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/platform_ini.h"
#include "database/settings_record.h"
#include "engine/chart_flags.h"
#include "engine/chart_image_export.h"
#include "engine/stock_graph.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/print_job.h"

namespace kvt {

namespace {

// The words after a print or an export, in the program's language.
struct OutputText {
    const char* Hebrew;
    const char* English;
};
constexpr OutputText kPrinted{"הגרף הודפס", "The chart has been printed"};
constexpr OutputText kPrintFailed{"הדפסת הגרף נכשלה", "Printing the chart failed"};
constexpr OutputText kPictureFailed{"שמירת הגרף לקובץ נכשלה", "Saving the chart to a file failed"};
constexpr OutputText kExportFailed{"ייצוא הנתונים נכשל", "Exporting the data failed"};

std::string Words(const OutputText& text, bool english) { return english ? text.English : text.Hebrew; }

// The folder of chart pictures, prints and exports, ending with "/".
std::string ExportFolder() {
    std::string folder = ExportFolders[1].empty() ? DataFolder : ExportFolders[1];
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Restores the cursor however the print ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The page: the window caption, the picture below it and the footer.
Status PrintChartPage(PrintJob& job, const QImage& picture, const std::string& caption) {
    if (Status begun = job.Begin(); !begun) return begun;
    Canvas& page = job.Page();
    page.Font.SetName("Arial");
    page.Font.SetSize(12);
    page.Brush.SetStyle(BrushStyle::Clear);
    const int textHeight = page.TextHeight("X");
    const PrintPlacement p = PlacePrintedPicture(job.PageWidth(), textHeight, picture.width(), picture.height());
    PrintBitmapStretched(page, {p.Left, p.PictureTop, p.Left + p.PictureWidth, p.PictureTop + p.PictureHeight},
                         picture);
    page.TextOut(p.Left, p.CaptionTop, caption);
    page.TextOut(p.Left, p.FooterTop, PrintFooter(PlatformIni.SiteStampText));
    return job.End();
}

}  // namespace

QImage TGraphForm::StampedChartPicture(bool Framed) {
    // The painter writes the site's address into the price pane of this repaint.
    SiteStamp = 1;
    ReDrawGraph();
    SiteStamp = 0;
    const bool oscillator = OscilPanel->isVisibleTo(this);
    QImage picture = ComposeChartPicture(PriceImage(), oscillator ? &OscillatorImage() : nullptr, Framed);
    // The stamp belongs to the picture taken, not to the chart on screen, whatever
    // the dialog that follows is answered.
    ReDrawGraph();
    return picture;
}

void TGraphForm::Pu_SaveGifClick() {
    if (!Graph) return;
    const QImage picture = StampedChartPicture(true);
    const std::string name = ExportFolder() + ChartFileBaseName(Security, true, false);
    const auto chosen = SaveFileDialog(English() ? "Save as GIF" : "שמור לקובץ", name, "GIF files (*.gif)", "");
    if (!chosen || chosen->empty()) return;
    const std::string gif = *chosen + ".GIF";
    if (const Status saved = SaveBitmapAsGif(picture, gif); !saved) {
        WriteGraphLog("GIF not saved: " + saved.error());
        ShowStatus(Words(kPictureFailed, English()) + ": " + gif);
    }
}

void TGraphForm::Pu_SaveClipboardClick() {
    if (!Graph) return;
    QGuiApplication::clipboard()->setImage(StampedChartPicture(true));
}

void TGraphForm::Pu_PrintClick() {
    if (!Graph) return;
    const QImage picture = StampedChartPicture(false);
    PrintJob job;
    if (!PrintDialog(job.Printer())) return;
    Status printed;
    {
        const WaitCursor wait;
        printed = PrintChartPage(job, picture, windowTitle().toStdString());
    }
    if (!printed) {
        WriteGraphLog("Print failed: " + printed.error());
        ShowStatus(Words(kPrintFailed, English()));
        ShowMessage(Words(kPrintFailed, English()));
        return;
    }
    ShowMessage(Words(kPrinted, English()));
}

void TGraphForm::Pu_ExportClick() {
    if (!Graph) return;
    const std::string name = ExportFolder() + ChartFileBaseName(Security, false, true) + ".xls";
    const auto chosen = SaveFileDialog(English() ? "Export Data" : "ייצוא נתונים", name,
                                       "Microsoft Xls files (*.xls);;Csv with TAB (*.csv)", "");
    if (!chosen || chosen->empty()) return;
    const std::string file = ExportFileNameOf(*chosen);
    if (const Status written = Graph->ExportToText(file, IsIntraday, 1, 0); !written) {
        WriteGraphLog("Export failed: " + written.error());
        ShowStatus(Words(kExportFailed, English()) + ": " + file);
    }
}

void TGraphForm::ExportXlsButClick() {
    if (!Graph) return;
    const std::string file = ExportFolder() + ChartFileBaseName(Security, true, true) + ".xls";
    if (const Status written = Graph->ExportToText(file, IsIntraday, 1, 0); !written) {
        WriteGraphLog("Export failed: " + written.error());
        ShowStatus(Words(kExportFailed, English()) + ": " + file);
    }
    // The indicators of this repaint write their values under "Csv/" too.
    CsvExport = 1;
    ReDrawGraph();
    CsvExport = 0;
}

}  // namespace kvt
