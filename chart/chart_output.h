#pragma once
// What the chart window's picture, print and export commands decide without a
// dialog: the base names of the files, the picture composed of the two images,
// the placement of a printed picture on its page and the name an export is
// written under. GUI thread only (the picture is a QImage).
#include <QImage>
#include <string>

#include "database/master_table.h"

namespace kvt {

// The base name of a chart's picture or export file: the security's name (its
// symbol for groups 3 and 9 when bySymbolAbroad) with '"', '|' and '/' turned into
// "-" (for exports also '*'), then made a plain file name (SafeFileName; "chart"
// when nothing usable is left).
std::string ChartFileBaseName(const SecurityRecord& security, bool bySymbolAbroad, bool forExport);

// The chart picture: the price image with, when given, the oscillator image drawn
// right below it. framed: one more row at the bottom and a black one-pixel frame
// along the four edges (the saved and copied pictures); unframed for printing.
QImage ComposeChartPicture(const QImage& price, const QImage* oscillator, bool framed);

// Where a printed picture stands on its page, in the printer's pixels.
struct PrintPlacement {
    int Left = 0;           // of the picture, the caption and the footer
    int CaptionTop = 0;     // 3 text heights
    int PictureTop = 0;     // 5 text heights
    int PictureWidth = 0;   // 76 % of the page
    int PictureHeight = 0;  // 1.4 x the picture's height scaled to that width
    int FooterTop = 0;      // a text height below the picture
};
// textHeight: the height of "X" in the printer's 12-point "Arial".
PrintPlacement PlacePrintedPicture(int pageWidth, int textHeight, int pictureWidth, int pictureHeight);

// The footer under a printed chart.
std::string PrintFooter(const std::string& siteAddress);

// The file an export writes: the name chosen, with ".xls" added when its file
// name (the part after the last "/") holds no ".".
std::string ExportFileNameOf(const std::string& chosen);

}  // namespace kvt
