#pragma once
// Drawing the common cell of an item view quickly: one line of text that fits, no
// tick box, picture or focus frame. The style lays such a cell's text out four
// times (three to place it, one to draw it); a grid repainted whole after each
// change draws a hundred or more of them at a time.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <cstddef>
#include <memory>
#include <vector>

class QPainter;
class QStyleOptionViewItem;

namespace kvt {

// The colour the style gives an item's text: highlighted when selected, from the
// disabled or (in a window not active) the inactive colours where they apply.
QColor ItemTextColor(const QStyleOptionViewItem& item);

// Draws the plain cells of one view, keeping each text's layout for the picture
// being drawn: a column repeats its kinds, periods and names down the view.
class PlainItemPainter {
public:
    PlainItemPainter();
    ~PlainItemPainter();
    PlainItemPainter(const PlainItemPainter&) = delete;
    PlainItemPainter& operator=(const PlainItemPainter&) = delete;

    // A new picture of the view begins: the layouts kept are let go.
    void NewPicture();

    // Draws `item` as the widget's style draws an item view's item (background,
    // selection, text in the item's font, colour, alignment and direction, a
    // Hebrew text as the application's style shows it), with its text laid out
    // once. Returns false and draws nothing when the item is not such a cell: it
    // has a tick box, a picture, the focus frame or an editor, its text is
    // wrapped, on several lines or wider than its room (the style elides it), a
    // style sheet styles it, or the style is not one of Qt's own that draw items
    // as Qt's common style does.
    bool Paint(QPainter* painter, const QStyleOptionViewItem& item);

private:
    struct Laid {
        QString Text;
        QFont Font;
        Qt::LayoutDirection Direction = Qt::LeftToRight;
        Qt::Alignment Alignment;
        int ItemWidth = 0;
        bool WholeCell = false;
        std::unique_ptr<QTextLayout> Layout;
        qreal TextWidth = 0;
        qreal LineHeight = 0;
        bool OneLine = true;
    };
    static constexpr std::size_t kKept = 256;

    const Laid& LaidOut(const QString& text, const QStyleOptionViewItem& item, int margin);
    static QRect Room(const Laid& laid, const QStyleOptionViewItem& item, int margin);

    std::vector<Laid> laid_;
};

}  // namespace kvt
