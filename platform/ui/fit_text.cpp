/*
 * FitTextInside measures the text and stores the chosen size as a property of the label; the event
 * filter it installs reads that size at each paint and, when it is above zero, draws the text in
 * the label's place. The filter also repeats the measurement on resize and font change.
 */
#include "platform/ui/fit_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVariant>
#include <algorithm>

namespace kvt {
namespace {

constexpr const char* kSmallest = "FitSmallestPointSize";

// Fits its label again after each resize and font change, and draws the text of a
// label whose text does not fit on one line.
class TextFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label) return false;
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            FitTextInside(label, label->property(kSmallest).toInt());
        if (event->type() != QEvent::Paint) return false;
        const int size = label->property(kFittedPointSize).toInt();
        if (size <= 0) return false;
        QPainter painter(label);
        QFont font = label->font();
        font.setPointSize(size);
        painter.setFont(font);
        label->style()->drawItemText(&painter, label->contentsRect(),
                                     static_cast<int>(label->alignment()) | Qt::TextWordWrap, label->palette(),
                                     label->isEnabled(), label->text(), label->foregroundRole());
        // Without this the label would paint its own text over the wrapped one.
        return true;
    }
};

// A single word wider than the room fails on width even when wrapped.
bool Fits(const QFont& font, const QString& text, const QRect& room, bool wrap) {
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, room.width()), 100000),
                                                         wrap ? Qt::TextWordWrap : 0, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

}  // namespace

void FitTextInside(QLabel* label, int smallestPointSize) {
    if (!label) return;
    // The property doubles as the mark that the filter is installed, so it is tested before it is
    // set; a second call adds no second filter.
    if (!label->property(kSmallest).isValid()) label->installEventFilter(new TextFitter(label));
    label->setProperty(kSmallest, smallestPointSize);
    const QRect room = label->contentsRect();
    QFont font = label->font();
    // 0: the text fits on one line and the label paints itself.
    int size = 0;
    if (!Fits(font, label->text(), room, false)) {
        // From 12 points down to a smallest of 7, sizes 12 to 8 are measured and 7 is taken
        // unmeasured, so text may still overflow there. A font set in pixels reports -1, which
        // skips the loop and leaves the painting to the label.
        for (size = font.pointSize(); size > std::min(smallestPointSize, font.pointSize()); --size) {
            font.setPointSize(size);
            if (Fits(font, label->text(), room, true)) break;
        }
    }
    if (label->property(kFittedPointSize).toInt() == size) return;
    label->setProperty(kFittedPointSize, size);
    label->update();
}

}  // namespace kvt
