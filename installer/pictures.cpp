/*
 * Paints the installer's button faces, banner, page picture, dialog signs and icons in code, so no
 * image files are loaded. Each public function returns a new image drawn from fixed colours and
 * sizes, or scaled to the size asked for. Face gives all the button pictures one shape, and
 * DrawChartMark puts the same price line on the banner, the page picture and the workstation icon.
 * The banner draws text, for which Qt needs the application object to exist first.
 */
#include "installer/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <map>

namespace kvt {
namespace {

// The colour of each highlighted face.
const std::map<std::string, QColor>& FaceColors() {
    // Built on the first call and kept, since a button may ask for its picture often. The keys are
    // the names ButtonPicture accepts, matched exactly.
    static const std::map<std::string, QColor> colors = {
        {"BtnNone", QColor(214, 222, 232)}, {"BtnAqua", QColor(96, 196, 230)},  {"BtnBlack", QColor(70, 70, 70)},
        {"BtnBlue", QColor(70, 120, 215)},  {"BtnGold", QColor(226, 184, 60)},  {"BtnGreen", QColor(60, 160, 80)},
        {"BtnLime", QColor(150, 220, 70)},  {"BtnMaroon", QColor(140, 40, 50)}, {"BtnNavy", QColor(40, 60, 130)},
        {"BtnPurple", QColor(130, 70, 160)}, {"BtnRed", QColor(210, 60, 60)},
    };
    return colors;
}

// A clear picture to draw on.
QImage Clear(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be filled before anything is drawn over
    // it.
    image.fill(Qt::transparent);
    return image;
}

// A rounded face with a soft vertical gradient and a darker rim.
QImage Face(const QColor& base, bool pressed) {
    // The same 103 by 21 that BuildPages gives the wizard's buttons.
    QImage image = Clear(103, 21);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 21);
    // The pressed face turns the light round: dark at the top and lighter at the bottom, so it
    // looks sunk. Of the factors, lighter(135) is 1.35 times as bright and darker(125) divides by
    // 1.25.
    g.setColorAt(0, pressed ? base.darker(125) : base.lighter(135));
    g.setColorAt(0.5, pressed ? base.darker(110) : base);
    g.setColorAt(1, pressed ? base.lighter(110) : base.darker(118));
    p.setBrush(g);
    p.setPen(QPen(base.darker(170), 1));
    // The half-pixel offset centres the 1-pixel rim on whole pixels: from 0.5 to 102.5 it covers
    // columns 0 to 102 exactly, without blurring or being cut at the edge.
    p.drawRoundedRect(QRectF(0.5, 0.5, 102, 20), 6, 6);
    p.setPen(QPen(QColor(255, 255, 255, pressed ? 40 : 110), 1));
    p.drawLine(QPointF(6, 2.5), QPointF(97, 2.5));
    return image;
}

// A rising price line over a few candles, within the rectangle.
void DrawChartMark(QPainter& p, const QRectF& r, const QColor& line) {
    // Fractions of the rectangle's width and height. Image y grows downwards, so going from 0.80
    // to 0.15 makes the line rise. In PagePicture's rectangle (11, 14, 41 by 50) it starts at
    // (13.05, 54) and ends at (49.95, 21.5).
    const double xs[] = {0.05, 0.22, 0.38, 0.55, 0.72, 0.95};
    const double ys[] = {0.80, 0.62, 0.70, 0.42, 0.50, 0.15};
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        const QPointF pt(r.left() + xs[i] * r.width(), r.top() + ys[i] * r.height());
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    // The caller's brush would otherwise fill the area under the line. The pen and brush stay
    // changed afterwards, so a caller that goes on drawing sets its own.
    p.setBrush(Qt::NoBrush);
    // The line grows with the picture but does not get thinner than 1.5: a height of 100 gives
    // about 5.6, a height below 27 gives 1.5.
    p.setPen(QPen(line, std::max(1.5, r.height() / 18), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

}  // namespace

// An unknown name gives a null image, which a caller can tell by isNull. Only "BtnDn" is drawn
// pressed.
QImage ButtonPicture(const std::string& name) {
    if (name == "BtnUp") return Face(QColor(226, 230, 236), false);
    if (name == "BtnDn") return Face(QColor(170, 182, 200), true);
    const auto it = FaceColors().find(name);
    return it == FaceColors().end() ? QImage() : Face(it->second, false);
}

QImage BannerPicture() {
    QImage image(563, 140, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 563, 140);
    g.setColorAt(0, QColor(58, 110, 165));
    g.setColorAt(1, QColor(20, 40, 80));
    // Covers every pixel, so the new image needs no separate fill.
    p.fillRect(image.rect(), g);
    // Faint grid lines of a chart.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int x = 20; x < 563; x += 40) p.drawLine(x, 0, x, 140);
    for (int y = 15; y < 140; y += 25) p.drawLine(0, y, 563, y);
    // Candles rising from left to right.
    for (int i = 0; i < 14; ++i) {
        const double x = 24 + i * 19;
        // The middle climbs 4.5 pixels a candle, with a swing of -8, 0 or +8 in turn so that the
        // rise is not a straight line. Candle 0 has its middle at 97, candle 2 at 104 and candle
        // 13 at 46.5. Those with remainder 1 are red.
        const double mid = 105 - i * 4.5 + ((i % 3) - 1) * 8;
        const bool up = i % 3 != 1;
        p.setPen(QPen(QColor(255, 255, 255, 120), 1));
        p.drawLine(QPointF(x + 4, mid - 16), QPointF(x + 4, mid + 16));
        p.fillRect(QRectF(x, mid - 9, 8, 18), up ? QColor(110, 210, 140) : QColor(230, 110, 110));
    }
    DrawChartMark(p, QRectF(20, 20, 280, 100), QColor(255, 220, 120));
    QFont title("Liberation Sans", 34, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    // The text's rectangle starts at 300, just where the chart mark ends (20 + 280), so the name
    // does not run over the line.
    p.drawText(QRect(300, 28, 250, 60), Qt::AlignRight | Qt::AlignVCenter, "Velcarta");
    QFont sub("Liberation Sans", 12);
    p.setFont(sub);
    p.setPen(QColor(220, 230, 245));
    p.drawText(QRect(300, 84, 250, 30), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8("מערכת לניתוח טכני"));
    return image;
}

QImage PagePicture() {
    QImage image(63, 77, QImage::Format_RGB32);
    // The sheet drawn below leaves a margin and rounded corners; white there blends with the
    // wizard's white page.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A sheet with a chart on it.
    p.setPen(QPen(QColor(58, 110, 165), 1.5));
    p.setBrush(QColor(236, 242, 250));
    p.drawRoundedRect(QRectF(6, 4, 51, 69), 4, 4);
    p.setPen(QPen(QColor(180, 196, 216), 1));
    for (int y = 18; y < 70; y += 12) p.drawLine(QPointF(11, y), QPointF(52, y));
    DrawChartMark(p, QRectF(11, 14, 41, 50), QColor(58, 110, 165));
    return image;
}

// The ground stays transparent, so the sign can lie on a button of any colour.
QImage DialogGlyph(GlyphKind kind) {
    QImage image = Clear(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
        case GlyphKind::MakeFolder:
            p.setPen(QPen(QColor(150, 110, 20), 1));
            p.setBrush(QColor(245, 200, 80));
            p.drawRect(QRectF(1.5, 4.5, 11, 8));
            p.drawRect(QRectF(1.5, 2.5, 5, 2));
            p.setPen(QPen(QColor(30, 130, 50), 2));
            p.drawLine(QPointF(12, 9), QPointF(12, 15));
            p.drawLine(QPointF(9, 12), QPointF(15, 12));
            break;
        case GlyphKind::Ok:
            p.setPen(QPen(QColor(30, 140, 50), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
            break;
        case GlyphKind::Close:
            p.setPen(QPen(QColor(200, 50, 50), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            break;
    }
    return image;
}

QImage WorkstationIcon(int size) {
    QImage image = Clear(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All measures are fractions of the size, so the icon keeps its proportions. At 64 the plate
    // starts at 2.56, is 58.88 wide and has corners of 11.52.
    const double s = size;
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, QColor(70, 130, 195));
    g.setColorAt(1, QColor(30, 60, 110));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.18, s * 0.18);
    DrawChartMark(p, QRectF(s * 0.16, s * 0.2, s * 0.68, s * 0.6), QColor(255, 220, 120));
    return image;
}

QImage MessagesIcon(int size) {
    QImage image = Clear(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // A speech bubble.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(s * 0.06, s * 0.1, s * 0.88, s * 0.6), s * 0.14, s * 0.14);
    QPolygonF tail({QPointF(s * 0.25, s * 0.66), QPointF(s * 0.2, s * 0.92), QPointF(s * 0.45, s * 0.68)});
    bubble.addPolygon(tail);
    p.setBrush(QColor(58, 110, 165));
    p.setPen(Qt::NoPen);
    // The tail overlaps the bubble between 0.66 and 0.70 of the height. With the path's default
    // odd-even filling that overlap would stay empty; simplified joins the two outlines into one.
    p.drawPath(bubble.simplified());
    p.setPen(QPen(Qt::white, std::max(1.0, s / 16), Qt::SolidLine, Qt::RoundCap));
    // Three lines of writing, each shorter than the one above: at 0.26, 0.40 and 0.54 of the
    // height they end at 0.80, 0.68 and 0.56 of the width, all inside the bubble.
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(s * 0.2, s * (0.26 + i * 0.14)), QPointF(s * (0.8 - i * 0.12), s * (0.26 + i * 0.14)));
    return image;
}

}  // namespace kvt
