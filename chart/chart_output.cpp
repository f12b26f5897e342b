/*
 * Works out file names, the combined chart picture and the print layout for the chart's output
 * commands. The functions share no state: each result depends on its arguments alone.
 */
#include "chart/chart_output.h"

#include <QPainter>
#include <algorithm>

#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"

namespace kvt {

std::string ChartFileBaseName(const SecurityRecord& security, bool bySymbolAbroad, bool forExport) {
    const bool abroad = security.Group == 3 || security.Group == 9;
    std::string name = bySymbolAbroad && abroad ? security.Symbol.str() : security.Name.str();
    for (char& c : name)
        if (c == '"' || c == '|' || c == '/' || (forExport && c == '*')) c = '-';
    std::string safe = SafeFileName(name);
    // An empty name would leave the file without a base name, hence the fixed fallback.
    return safe.empty() ? std::string("chart") : safe;
}

QImage ComposeChartPicture(const QImage& price, const QImage* oscillator, bool framed) {
    const int width = price.width();
    const int oscHeight = oscillator ? oscillator->height() : 0;
    // The extra row gives the bottom frame line a place of its own, below the last row of the
    // images.
    const int height = price.height() + oscHeight + (framed ? 1 : 0);
    QImage picture(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, price);
    if (oscillator) painter.drawImage(0, price.height(), *oscillator);
    if (framed) {
        painter.setPen(QPen(Qt::black, 0));
        // A one-pixel outline covers one pixel more than the size given, so the size is reduced by
        // 1 to keep the right and bottom edges inside the picture.
        painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    }
    painter.end();
    return picture;
}

PrintPlacement PlacePrintedPicture(int pageWidth, int textHeight, int pictureWidth, int pictureHeight) {
    PrintPlacement p;
    // Page width 1000, text height 20 and an 800 x 400 picture give Left 120, width 760, scaled
    // height 380, final height 532, PictureTop 100 and FooterTop 652.
    p.Left = static_cast<int>(SafeRound(pageWidth * 0.12));
    p.PictureWidth = static_cast<int>(SafeRound(pageWidth * 0.76));
    p.CaptionTop = 3 * textHeight;
    p.PictureTop = 5 * textHeight;
    // The scaled height is a whole number of pixels before the factor is applied.
    const int scaled = pictureWidth > 0 ? static_cast<int>(static_cast<std::int64_t>(pictureHeight) *
                                                           p.PictureWidth / pictureWidth)
                                        : 0;
    p.PictureHeight = static_cast<int>(SafeRound(1.4 * scaled));
    p.FooterTop = p.PictureTop + p.PictureHeight + textHeight;
    return p;
}

std::string PrintFooter(const std::string& siteAddress) { return siteAddress + " הופק באמצעות תוכנת Velcarta"; }

std::string ExportFileNameOf(const std::string& chosen) {
    // Only the last path part is searched, so a dot in a folder name does not suppress the
    // extension.
    if (BaseName(chosen).find('.') != std::string::npos) return chosen;
    return chosen + ".xls";
}

}  // namespace kvt
