#include "portfolio/row_titles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>

namespace kvt {
namespace {

// Draws a header's labels cut at their end: the style would clip a right-to-left
// name at its start in a left-to-right grid.
class EndElidingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (element != CE_HeaderLabel || !header) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionHeader label = *header;
        const int margin = pixelMetric(PM_HeaderMargin, option, widget);
        label.text = EndElidedTitle(header->text, painter->fontMetrics(), header->rect.width() - 2 * margin);
        QProxyStyle::drawControl(element, &label, painter, widget);
    }
};

// Shows a row title's whole text as its tooltip.
class TitleTips : public QObject {
public:
    explicit TitleTips(QHeaderView* header) : QObject(header), header_(header) {
        header->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !header_ || !header_->model()) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const int section = header_->logicalIndexAt(help->pos());
        if (section < 0) return false;
        const QString text = header_->model()->headerData(section, header_->orientation()).toString();
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text, header_->viewport());
        }
        return true;
    }

private:
    QPointer<QHeaderView> header_;
};

}  // namespace

QString EndElidedTitle(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString ellipsis(QChar(0x2026));
    // A row's title ends in its record's number (" |13", the marks that close the
    // title aside): kept whole, since a number cut short reads as another row's.
    QString number;
    if (const qsizetype bar = text.lastIndexOf(QStringLiteral(" |")); bar >= 0) {
        qsizetype end = text.size();
        while (end > bar + 2 && text[end - 1].category() == QChar::Other_Format) --end;
        qsizetype digits = bar + 2;
        while (digits < end && text[digits].isDigit()) ++digits;
        if (digits == end && end > bar + 2) number = text.mid(bar);
    }
    // The start of the name in logical order, as much of it as leaves room for the
    // ellipsis and the number.
    QString start = text.left(text.size() - number.size());
    while (!start.isEmpty() && metrics.horizontalAdvance(start + ellipsis + number) > width) start.chop(1);
    // Too narrow for the number itself: none rather than part of it.
    if (start.isEmpty() && metrics.horizontalAdvance(ellipsis + number) > width) return ellipsis;
    return start.trimmed() + ellipsis + number;
}

void ElideRowTitlesAtEnd(QTableView* grid) {
    if (!grid) return;
    QHeaderView* titles = grid->verticalHeader();
    auto* style = new EndElidingStyle(grid->style()->name());
    style->setParent(titles);
    titles->setStyle(style);
    new TitleTips(titles);
}

}  // namespace kvt
