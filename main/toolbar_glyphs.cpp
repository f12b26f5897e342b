/*
 * Draws a small picture for a toolbar button, chosen by the button's name. ToolbarGlyph looks the
 * name up in a table of drawing functions, prepares a clear image with a scaled painter, and lets
 * the function found paint on it. The functions keep no state and each image gets a new painter,
 * so what one leaves in pen, brush or font cannot reach another picture. Within one picture the
 * order of calls does matter: later shapes cover earlier ones, and a pen or brush stays set until
 * it is replaced. Nothing is cached, so each call paints again.
 */
#include "main/toolbar_glyphs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <string>
#include <unordered_map>

namespace kvt {
namespace {

// Every glyph is drawn on a 24 x 24 grid and scaled to the asked size.
using Draw = std::function<void(QPainter&)>;

// One palette shared by the pictures; changing a value here recolours each glyph that uses it. A
// few shades used once are written in place instead.
const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 180);
const QColor kRed(200, 40, 40);
const QColor kGreen(30, 140, 60);
const QColor kGold(220, 160, 20);

QPen Pen(const QColor& c, double w = 1.6) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The pixel size is in grid units as well and grows with the painter's scale. The call leaves its
// font and pen on the painter, so a line drawn after it needs its own pen. Without the named font
// Qt substitutes another, and the letters may then differ a little in width.
void Text(QPainter& p, const QString& text, int px, const QColor& c, QRect r = QRect(0, 0, 24, 24)) {
    QFont f("Liberation Sans");
    f.setPixelSize(px);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

void Bars(QPainter& p) {
    p.setPen(Pen(kBlue, 2));
    // The three arrays run in parallel, one entry per bar. Since y grows downwards, the low end
    // has the larger number: the last bar goes from y 8 up to y 3 at x 20.
    const int xs[] = {5, 10, 15, 20};
    const int lows[] = {18, 14, 16, 8};
    const int highs[] = {10, 5, 9, 3};
    for (int i = 0; i < 4; ++i) p.drawLine(xs[i], lows[i], xs[i], highs[i]);
    p.setPen(Pen(kInk, 1.2));
    p.drawLine(2, 21, 22, 21);
}

// The table is built on the first call and lives until the program ends, so references to it stay
// valid. Keys match exactly, including case (some begin with "Tb_", not "TB_"), and must equal the
// name the caller passes. If a key is entered twice, the later entry is silently dropped.
const std::unordered_map<std::string, Draw>& Glyphs() {
    static const std::unordered_map<std::string, Draw> table = {
        {"TB_Graph", [](QPainter& p) { Bars(p); }},
        {"TB_Update",
         [](QPainter& p) {
             p.setPen(Pen(kGreen, 2.2));
             p.drawLine(12, 3, 12, 15);
             p.drawLine(7, 10, 12, 15);
             p.drawLine(17, 10, 12, 15);
             p.setPen(Pen(kInk, 1.6));
             p.drawPolyline(QPolygon({QPoint(3, 15), QPoint(3, 20), QPoint(21, 20), QPoint(21, 15)}));
         }},
        {"TB_Print",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             p.drawRect(7, 3, 10, 6);
             // The first rectangle stays hollow because a new painter has no brush. From here the
             // order builds the depth: the grey body, then a white sheet from y 14 that covers the
             // body's lower edge at y 17.
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(3, 9, 18, 8);
             p.setBrush(Qt::white);
             p.drawRect(7, 14, 10, 7);
         }},
        {"TB_AddPort",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             p.drawRect(3, 7, 15, 13);
             p.drawLine(7, 7, 7, 4);
             p.drawLine(7, 4, 14, 4);
             p.drawLine(14, 4, 14, 7);
             p.setPen(Pen(kGreen, 2.4));
             p.drawLine(18, 12, 18, 22);
             p.drawLine(13, 17, 23, 17);
         }},
        {"TB_Wlist",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.6));
             for (int y : {6, 12, 18}) {
                 // A point takes the size and round cap of the pen, so it shows as a small bullet
                 // before its line.
                 p.drawPoint(5, y);
                 p.drawLine(9, y, 20, y);
             }
         }},
        {"TB_Abs",
         [](QPainter& p) {
             p.setPen(Pen(kBlue, 1.8));
             p.drawPolyline(QPolygon({QPoint(3, 18), QPoint(9, 12), QPoint(14, 14), QPoint(21, 5)}));
             p.setPen(Pen(kRed, 1.8));
             p.drawPolyline(QPolygon({QPoint(3, 12), QPoint(9, 16), QPoint(14, 9), QPoint(21, 13)}));
         }},
        {"TB_SuperVelcarta",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 2));
             p.drawEllipse(QPointF(10, 10), 6, 6);
             // The handle starts at the rim: a circle of radius 6 around (10, 10) crosses the
             // diagonal at about (14.2, 14.2).
             p.drawLine(14, 14, 21, 21);
             p.setPen(Pen(kGreen, 1.4));
             p.drawPolyline(QPolygon({QPoint(6, 12), QPoint(9, 9), QPoint(11, 11), QPoint(14, 7)}));
         }},
        {"TB_ShortEventsBut",
         [](QPainter& p) {
             p.setPen(Pen(kGreen, 2.2));
             p.drawLine(7, 20, 7, 5);
             p.drawLine(3, 9, 7, 5);
             p.drawLine(11, 9, 7, 5);
             p.setPen(Pen(kRed, 2.2));
             p.drawLine(17, 4, 17, 19);
             p.drawLine(13, 15, 17, 19);
             p.drawLine(21, 15, 17, 19);
         }},
        {"TB_Maof", [](QPainter& p) { Text(p, "M", 16, kBlue); }},
        {"GraphLockBut",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 2));
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock,
             // so 0 to 180 * 16 is the upper half. It ends at y 9, the middle of the rectangle,
             // where the two straight legs take over.
             p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
             p.drawLine(7, 9, 7, 11);
             p.drawLine(17, 9, 17, 11);
             // Filled after the legs so that it hides their round ends, and before the outline,
             // which has no brush and so leaves the gold visible.
             p.fillRect(QRectF(5, 11, 14, 10), kGold);
             p.setPen(Pen(kInk, 1.2));
             p.drawRect(QRectF(5, 11, 14, 10));
             p.drawLine(12, 14, 12, 18);
         }},
        {"PF_Graph",
         [](QPainter& p) {
             // Four cells of 12 x 12 split the grid; each letter is centred in its own cell.
             Text(p, "X", 11, kGreen, QRect(0, 0, 12, 12));
             Text(p, "O", 11, kRed, QRect(12, 0, 12, 12));
             Text(p, "X", 11, kGreen, QRect(0, 12, 12, 12));
             Text(p, "O", 11, kRed, QRect(12, 12, 12, 12));
         }},
        {"RealTimePopUp",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.6));
             p.drawEllipse(QPointF(12, 12), 9, 9);
             p.setPen(Pen(kRed, 1.8));
             p.drawLine(12, 12, 12, 6);
             p.drawLine(12, 12, 16, 14);
         }},
        {"NewsPopup",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             p.drawRect(3, 4, 18, 16);
             p.fillRect(6, 7, 6, 5, kBlue);
             // The lines at 8 and 11 start at x 14, to the right of the blue picture that ends at
             // x 12; those at 14 and 17 lie below it and start at x 6.
             for (int y : {8, 11, 14, 17}) p.drawLine(y > 12 ? 6 : 14, y, 18, y);
         }},
        {"CalcPopUp",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             p.drawRect(5, 2, 14, 20);
             p.fillRect(7, 4, 10, 4, QColor(150, 200, 150));
             // Keys of 2 x 2 at a step of 4: columns at x 7, 11 and 15, rows at y 10, 14 and 18,
             // all inside the body.
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c) p.fillRect(7 + c * 4, 10 + r * 4, 2, 2, kInk);
         }},
        {"TB_Windows_Cascade",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.2));
             // The white fill makes each window hide part of the one before it; without it all the
             // outlines would show through. The last one spans (11, 11) to (22, 20), which still
             // fits the grid.
             p.setBrush(Qt::white);
             for (int i = 0; i < 3; ++i) p.drawRect(3 + i * 4, 3 + i * 4, 11, 9);
         }},
        {"TB_Windows_Close",
         [](QPainter& p) {
             p.setPen(Pen(kRed, 2.6));
             p.drawLine(6, 6, 18, 18);
             p.drawLine(18, 6, 6, 18);
         }},
        {"TB_Lists",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.6));
             p.drawPolyline(QPolygon({QPoint(3, 12), QPoint(12, 4), QPoint(21, 12)}));
             p.drawRect(6, 12, 12, 9);
             p.fillRect(10, 15, 4, 6, kBlue);
         }},
        {"TB_MachineOnline",
         [](QPainter& p) {
             p.setPen(Pen(kBlue, 1.4));
             p.drawEllipse(QPointF(12, 12), 9, 9);
             p.drawEllipse(QPointF(12, 12), 4, 9);
             p.drawLine(3, 12, 21, 12);
         }},
        {"ForexModeBut", [](QPainter& p) { Text(p, "$", 18, kGreen); }},
        {"YahooBut", [](QPainter& p) { Text(p, "Y!", 14, QColor(110, 30, 160)); }},
        {"TB_TechnicalTools",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             p.drawRect(3, 3, 18, 18);
             p.setPen(Pen(kBlue, 1.6));
             p.drawPolyline(QPolygon({QPoint(5, 16), QPoint(10, 10), QPoint(14, 13), QPoint(19, 6)}));
             p.setPen(Pen(kRed, 1.2));
             p.drawLine(5, 19, 19, 19);
         }},
        // The drawing toolbar.
        {"TB_RegLine",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 2));
             p.drawLine(4, 20, 20, 4);
         }},
        {"TB_HorLine",  // the vertical line tool, as the component names it
         [](QPainter& p) {
             p.setPen(Pen(kInk, 2));
             p.drawLine(12, 3, 12, 21);
         }},
        {"TB_VerLine",  // the horizontal level tool
         [](QPainter& p) {
             p.setPen(Pen(kInk, 2));
             p.drawLine(3, 12, 21, 12);
         }},
        {"TB_Percent", [](QPainter& p) { Text(p, "%", 16, kInk); }},
        {"TB_Pencil",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             p.setBrush(kGold);
             p.drawPolygon(QPolygon({QPoint(4, 20), QPoint(6, 15), QPoint(17, 4), QPoint(20, 7), QPoint(9, 18)}));
         }},
        {"TB_TextLabel", [](QPainter& p) { Text(p, "T", 18, kInk); }},
        {"TB_Anzliaz",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             p.drawRect(3, 5, 18, 14);
             // The default text area is centred on (12, 12), as the frame is. Text replaces the
             // pen, so the frame is drawn first.
             Text(p, "ab", 10, kBlue);
         }},
        {"TB_FibBut",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.2));
             for (int y : {4, 9, 13, 20}) p.drawLine(3, y, 21, y);
             p.setPen(Pen(kRed, 1.4));
             p.drawLine(5, 20, 19, 4);
         }},
        {"TB_Fibfan",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.3));
             for (int y : {3, 9, 14}) p.drawLine(3, 21, 21, y);
             p.setPen(Pen(kRed, 1.3));
             p.drawLine(3, 21, 21, 21);
         }},
        {"TB_Cycles",
         [](QPainter& p) {
             p.setPen(Pen(kBlue, 1.4));
             // Three upper half circles, 8 wide at a step of 6, so neighbours overlap by 2. Their
             // rectangles reach below the grid, but the drawn halves end at y 18.
             p.drawArc(QRect(2, 10, 8, 16), 0, 180 * 16);
             p.drawArc(QRect(8, 10, 8, 16), 0, 180 * 16);
             p.drawArc(QRect(14, 10, 8, 16), 0, 180 * 16);
         }},
        {"TB_Cross",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             p.drawLine(12, 2, 12, 22);
             p.drawLine(2, 12, 22, 12);
         }},
        {"TB_Zoom",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 2));
             p.drawEllipse(QPointF(10, 10), 6, 6);
             p.drawLine(14, 14, 21, 21);
             p.drawLine(7, 10, 13, 10);
             p.drawLine(10, 7, 10, 13);
         }},
        {"TB_Gan",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.2));
             p.drawRect(3, 3, 18, 18);
             p.setPen(Pen(kBlue, 1.2));
             // Three rays from the lower left corner, rising 18 over 18, 9 over 18 and 18 over 9:
             // slopes of 1, 1/2 and 2.
             p.drawLine(3, 21, 21, 3);
             p.drawLine(3, 21, 21, 12);
             p.drawLine(3, 21, 12, 3);
         }},
        {"TB_Grid",
         [](QPainter& p) {
             p.setPen(Pen(kBlue, 1.1));
             // Five parallel lines each way, 6 apart. The outer ones start or end off the grid
             // (for i = -12 the x runs from -9 to 9), and the edge of the image cuts them.
             for (int i = -12; i <= 12; i += 6) {
                 p.drawLine(3 + i, 21, 21 + i, 3);
                 p.drawLine(3 + i, 3, 21 + i, 21);
             }
         }},
        {"TB_Colors",
         [](QPainter& p) {
             // Without a pen the discs have no outline; each later disc covers part of the earlier
             // ones.
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             p.drawEllipse(QPointF(9, 9), 5, 5);
             p.setBrush(kGreen);
             p.drawEllipse(QPointF(15, 9), 5, 5);
             p.setBrush(kBlue);
             p.drawEllipse(QPointF(12, 15), 5, 5);
         }},
        {"TB_Lvls",
         [](QPainter& p) {
             p.setPen(Pen(kGreen, 1.6));
             p.drawLine(3, 18, 21, 18);
             p.setPen(Pen(kRed, 1.6));
             p.drawLine(3, 6, 21, 6);
             p.setPen(Pen(kInk, 1.2));
             p.drawPolyline(QPolygon({QPoint(4, 17), QPoint(9, 8), QPoint(14, 16), QPoint(20, 7)}));
         }},
        {"TB_Rezef",
         [](QPainter& p) {
             p.setPen(Pen(kGreen, 2));
             // Each stroke is 6 high and starts 3 higher than the last: y 19 to 13 at x 4, then 16
             // to 10 at x 9, up to 10 to 4 at x 19.
             for (int i = 0; i < 4; ++i) p.drawLine(4 + i * 5, 19 - i * 3, 4 + i * 5, 13 - i * 3);
         }},
        {"TB_Candles",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.2));
             p.drawLine(8, 3, 8, 21);
             p.drawLine(16, 5, 16, 19);
             // The bodies come after the wicks and cover their middle parts.
             p.fillRect(6, 7, 5, 9, kRed);
             p.fillRect(14, 9, 5, 6, kGreen);
         }},
        {"Tb_Darvas",
         [](QPainter& p) {
             p.setPen(Pen(kBlue, 1.4));
             p.drawRect(3, 10, 8, 8);
             p.drawRect(12, 4, 9, 8);
         }},
        {"Tb_Trend",
         [](QPainter& p) {
             p.setPen(Pen(kGreen, 2));
             p.drawLine(3, 19, 21, 5);
             p.drawLine(21, 5, 15, 6);
             p.drawLine(21, 5, 20, 11);
         }},
        {"TB_Rep",
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             p.drawRect(5, 3, 14, 18);
             for (int y : {7, 11, 15}) p.drawLine(8, y, 16, y);
         }},
        {"TB_BuySelArrow",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             // The two triangles touch at (12, 12), where the base of the one pointing up ends and
             // that of the one pointing down begins.
             p.drawPolygon(QPolygon({QPoint(7, 4), QPoint(2, 12), QPoint(12, 12)}));
             p.setBrush(kRed);
             p.drawPolygon(QPolygon({QPoint(17, 20), QPoint(12, 12), QPoint(22, 12)}));
         }},
    };
    return table;
}

}  // namespace

QImage ToolbarGlyph(std::string_view buttonName, int size) {
    const auto& table = Glyphs();
    // The map is keyed by std::string, so the view is copied into one for the search.
    const auto it = table.find(std::string(buttonName));
    // Callers can test the result with isNull(). A size of zero or less is turned away here too,
    // before an image is made or the scale is worked out.
    if (it == table.end() || size <= 0) return QImage();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before painting or the background
    // would show leftovers.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 24.0 keeps the fraction; whole-number division would give 0 for a size of 16.
    // The scale must be set before the drawing function runs, since that works in grid units.
    p.scale(size / 24.0, size / 24.0);
    it->second(p);
    // Painting is ended before the image is read for the conversion, which turns the premultiplied
    // colours used for blending into plain ARGB.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace kvt
