#include "platform/ui/plain_item.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <memory>

#include "platform/ui/display_text.h"

namespace kvt {
namespace {

// Qt's own styles whose items are drawn as Qt's common style draws them: another
// style (a desktop's theme) may draw them its own way.
bool CommonItemDrawing(const QStyle* style) {
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
    const QString name = style ? style->name() : QString();
    return name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

// A text of one line: no line or paragraph break.
bool OneLine(const QString& text) {
    for (const QChar ch : text)
        if (ch.direction() == QChar::DirB || ch == QChar::LineSeparator) return false;
    return true;
}

}  // namespace

QColor ItemTextColor(const QStyleOptionViewItem& item) {
    QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(item.state & QStyle::State_Active)) group = QPalette::Inactive;
    return item.palette.color(group, item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

PlainItemPainter::PlainItemPainter() = default;
PlainItemPainter::~PlainItemPainter() = default;

void PlainItemPainter::NewPicture() { laid_.clear(); }

const PlainItemPainter::Laid& PlainItemPainter::LaidOut(const QString& text, const QStyleOptionViewItem& item,
                                                        int margin) {
    for (const Laid& l : laid_)
        if (l.Text == text && l.ItemWidth == item.rect.width() && l.Direction == item.direction &&
            l.Alignment == item.displayAlignment && l.WholeCell == item.showDecorationSelected && l.Font == item.font)
            return l;
    // A picture of a few hundred cells holds a few dozen texts; a view of many
    // distinct ones starts over rather than search a long list.
    if (laid_.size() >= kKept) laid_.clear();
    Laid& l = laid_.emplace_back();
    l.Text = text;
    l.Font = item.font;
    l.Direction = item.direction;
    l.Alignment = item.displayAlignment;
    l.ItemWidth = item.rect.width();
    l.WholeCell = item.showDecorationSelected;
    l.Layout = std::make_unique<QTextLayout>(text, item.font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(item.direction);
    option.setAlignment(QStyle::visualAlignment(item.direction, item.displayAlignment));
    l.Layout->setTextOption(option);
    // The glyphs found for the layout are kept for drawing it.
    l.Layout->setCacheEnabled(true);
    l.Layout->beginLayout();
    QTextLine line = l.Layout->createLine();
    line.setLineWidth(item.rect.width() - 2 * margin);
    l.TextWidth = line.naturalTextWidth();
    l.LineHeight = line.height();
    if (!item.showDecorationSelected) line.setLineWidth(Room(l, item, margin).width());
    line.setPosition(QPointF(0, 0));
    l.OneLine = !l.Layout->createLine().isValid();
    l.Layout->endLayout();
    return l;
}

QRect PlainItemPainter::Room(const Laid& l, const QStyleOptionViewItem& item, int margin) {
    // The item (or, where a selection does not take the whole item, the text's own
    // size standing where the alignment puts it) less the focus frame's margin on
    // each side.
    if (item.showDecorationSelected) return item.rect.adjusted(margin, 0, -margin, 0);
    const QSize size(qCeil(l.TextWidth) + 2 * margin, qCeil(l.LineHeight));
    return QStyle::alignedRect(item.direction, item.displayAlignment, size.boundedTo(item.rect.size()), item.rect)
        .adjusted(margin, 0, -margin, 0);
}

bool PlainItemPainter::Paint(QPainter* painter, const QStyleOptionViewItem& item) {
    if (item.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                         QStyleOptionViewItem::WrapText))
        return false;
    if (item.state & (QStyle::State_HasFocus | QStyle::State_Editing)) return false;
    // A style sheet's rules may give the item another look; the application's
    // style shows a Hebrew text in its own way (ItemTextShown), drawn as it shows it.
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    if (style != QApplication::style() || !CommonItemDrawing(style)) return false;
    const QString text = ItemTextShown(style, item.text);
    if (!OneLine(text)) return false;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const Laid* laid = text.isEmpty() ? nullptr : &LaidOut(text, item, margin);
    const QRect room = laid ? Room(*laid, item, margin) : QRect();
    if (laid && (!laid->OneLine || laid->TextWidth > room.width())) return false;
    painter->save();
    painter->setClipRect(item.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
    if (laid) {
        painter->setPen(ItemTextColor(item));
        // The laid-out line (as wide as its room) stands where the item's alignment
        // puts it; the line places the text inside it.
        const QRect placed = QStyle::alignedRect(item.direction, item.displayAlignment,
                                                 laid->Layout->boundingRect().size().toSize(), room);
        laid->Layout->draw(painter, placed.topLeft());
    }
    painter->restore();
    return true;
}

}  // namespace kvt
