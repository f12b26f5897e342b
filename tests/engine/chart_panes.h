#pragma once
// The panes of a chart's painted price image, told from the graph's layout as the
// painter left it: the price plot, the column of its labels beside the plot (its
// price part and its volume part), the volume band below the plot and the date
// axis below the volume band's bottom lines; and the labels a canvas wrote there.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <vector>

#include "engine/stock_graph.h"
#include "platform/ui/canvas.h"

namespace kvt::test {

struct ChartPanes {
    QRect pricePlot, priceColumn, volumeColumn, volumeBand, dateAxis;
};

inline ChartPanes PanesOf(const TStockGraph& g, const QImage& image) {
    const int w = image.width(), h = image.height();
    const int line = g.PriceBottom();
    const int left = g.ScaleSide() == 1 ? 0 : g.PlotRight;
    const int right = g.ScaleSide() == 1 ? g.PlotLeft : w;
    ChartPanes p;
    p.pricePlot = QRect(QPoint(g.PlotLeft + 1, 0), QPoint(std::min(g.PlotRight, w) - 1, line - 1));
    p.priceColumn = QRect(QPoint(left, 0), QPoint(right - 1, line - 1));
    p.volumeColumn = QRect(QPoint(left, line + 1), QPoint(right - 1, g.VolumeBottom - 1));
    p.volumeBand = QRect(QPoint(0, line + 1), QPoint(w - 1, g.VolumeBottom - 1));
    p.dateAxis = QRect(QPoint(0, g.VolumeBottom + 2), QPoint(w - 1, h - 1));
    return p;
}

// The texts of a canvas's text log (on the image, when one is named), a text
// written twice at one place (the last-price boxes, under the bars and over them)
// once.
inline std::vector<CanvasTextRecord> WrittenOnce(const std::vector<CanvasTextRecord>& written,
                                                 const QImage* image = nullptr) {
    std::vector<CanvasTextRecord> once;
    for (const CanvasTextRecord& t : written) {
        if (image && t.Image != image) continue;
        const auto same = [&](const CanvasTextRecord& u) { return u.Cell == t.Cell && u.Text == t.Text; };
        if (std::none_of(once.begin(), once.end(), same)) once.push_back(t);
    }
    return once;
}

// The labels written on an image, from a canvas's text log: each text once, and the
// lines of a two-line label (one right under the other, from the same x) as one label.
inline std::vector<CanvasTextRecord> LabelsOf(const std::vector<CanvasTextRecord>& written, const QImage* image) {
    std::vector<CanvasTextRecord> labels;
    for (const CanvasTextRecord& t : WrittenOnce(written, image)) {
        const auto above = [&](const CanvasTextRecord& u) {
            return u.Cell.x() == t.Cell.x() && u.Cell.bottom() + 1 == t.Cell.top();
        };
        if (auto it = std::find_if(labels.begin(), labels.end(), above); it != labels.end()) {
            it->Cell = it->Cell.united(t.Cell);
            it->Text += " / " + t.Text;
            continue;
        }
        labels.push_back(t);
    }
    return labels;
}

}  // namespace kvt::test
