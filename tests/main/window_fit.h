#pragma once
// What a window must show whole: its frame inside the place it lives in (the main
// window's MDI area, or the screen), and every text of its labels, buttons, check
// boxes, combo boxes, edit fields and grid titles, and every figure of its grids,
// within what the control shows of itself. Each check returns its findings as
// lines that name the window and the control.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QTextDocument>
#include <algorithm>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/fit_text.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"

namespace kvt::test {

using Findings = std::vector<std::string>;

inline std::string Text(const QString& s) { return s.simplified().toStdString(); }

// A control's name for a finding: its object name, else its kind and text, with the
// nearest named ancestor.
inline std::string ControlName(const QWidget* w) {
    std::string name = w->objectName().toStdString();
    if (name.empty() || name.starts_with("qt_")) {
        name = w->metaObject()->className();
        if (const auto* l = qobject_cast<const QLabel*>(w)) name += " \"" + Text(l->text()) + "\"";
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) name += " \"" + Text(b->text()) + "\"";
        if (const auto* t = dynamic_cast<const TTransparentButton*>(w)) name += " \"" + Text(t->Caption()) + "\"";
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (!p->objectName().isEmpty() && !p->objectName().startsWith("qt_")) {
                name += " in " + p->objectName().toStdString();
                break;
            }
    }
    return name;
}

// The area whose viewport holds a page that scrolls, when viewport is such a viewport.
inline const QAbstractScrollArea* ScrollingArea(const QWidget* viewport) {
    const auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport && !qobject_cast<const QAbstractItemView*>(area) ? area : nullptr;
}

// The nearest page that scrolls holding w (its area's viewport), or nullptr.
inline const QWidget* ScrollingViewport(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (ScrollingArea(p)) return p;
    return nullptr;
}

// The part of w that shows, in window's coordinates: w's rectangle cut by every
// ancestor up to window, or up to the nearest page that scrolls (what lies beyond
// its viewport is reached by scrolling; the area itself is checked on its own).
inline QRect ShownRect(const QWidget* w, const QWidget* window) {
    QRect r = w->rect();
    const QWidget* at = w;
    bool scrolled = false;
    while (at != window && at->parentWidget()) {
        r.translate(at->pos());
        const QWidget* parent = at->parentWidget();
        if (ScrollingArea(parent)) scrolled = true;
        if (!scrolled) r &= parent->rect();
        at = parent;
    }
    return r;
}

// True when w and all its ancestors up to window are shown.
inline bool Shown(const QWidget* w, const QWidget* window) { return w->isVisibleTo(window) && w->isVisible(); }

// The widest line of a text in a font (mnemonic ampersands aside).
inline int TextWidth(const QFontMetrics& fm, const QString& text, bool mnemonic) {
    int widest = 0;
    for (QString line : text.split('\n')) {
        if (mnemonic) line.remove(QRegularExpression("&(?!&)"));
        widest = std::max(widest, fm.horizontalAdvance(line));
    }
    return widest;
}

// The room a control gives its text and the width the text needs.
struct TextRoom {
    int needed = 0;
    int room = 0;
};

// Where a word-wrapped plain-text label puts the ink of its text, in its own
// coordinates: its text drawn by its style into its text rectangle (the contents
// less the margin and the indent, wrapped at that width, in its direction), on a
// canvas wider and taller than the label, so that nothing is cut at its edges.
inline QRect WrappedLabelInk(const QLabel* l) {
    QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0) indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        if (align & Qt::AlignLeft) area.setLeft(area.left() + indent);
        if (align & Qt::AlignRight) area.setRight(area.right() - indent);
        if (align & Qt::AlignTop) area.setTop(area.top() + indent);
        if (align & Qt::AlignBottom) area.setBottom(area.bottom() - indent);
    }
    const int pad = 40;
    QImage canvas(l->width() + 2 * pad, l->height() + 2 * pad, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        p.setFont(l->font());
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        const int flags = static_cast<int>(align) | Qt::TextWordWrap |
                          (l->layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        l->style()->drawItemText(&p, area.translated(pad, pad), flags, palette, true, l->text(), QPalette::WindowText);
    }
    int left = canvas.width(), right = -1, top = canvas.height(), bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qGray(line[x]) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(-pad, -pad);
}

inline std::optional<TextRoom> LabelRoom(const QLabel* l, const QRect& shown) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return std::nullopt;
    // A label that draws its text wrapped in a fitted size (platform/ui/fit_text.h).
    if (const int fitted = l->property(kFittedPointSize).toInt(); fitted > 0) {
        QFont font = l->font();
        font.setPointSize(fitted);
        const QSize room = l->contentsRect().size() - (l->size() - shown.size());
        const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, room.width()), 100000),
                                                             Qt::TextWordWrap, l->text());
        if (needed.width() > room.width() || needed.height() > room.height())
            return TextRoom{needed.height(), room.height()};
        return std::nullopt;
    }
    TextRoom t;
    const QRect contents = l->contentsRect();
    const int sides = l->width() - contents.width() + 2 * l->margin() + std::max(0, l->indent());
    QString text = l->text();
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (l->wordWrap()) {
            doc.setTextWidth(std::max(1, shown.width() - sides));
            if (doc.size().height() > shown.height() + 1) return TextRoom{static_cast<int>(doc.size().height()), shown.height()};
            return std::nullopt;
        }
        t.needed = static_cast<int>(std::ceil(doc.idealWidth()));
    } else if (l->wordWrap()) {
        const QRect needed = l->fontMetrics().boundingRect(QRect(0, 0, std::max(1, shown.width() - sides), 100000),
                                                           Qt::TextWordWrap, text);
        if (needed.width() > shown.width() - sides || needed.height() > shown.height() + 1)
            return TextRoom{needed.height(), shown.height()};
        // Drawn as the label draws it, a wrapped line may still stand beyond the
        // label's edge (a right-to-left line keeps the space it broke at).
        const QRect room(QPoint(0, 0), shown.size());
        if (const QRect ink = WrappedLabelInk(l); !room.contains(ink)) {
            const QRect both = room.united(ink);
            return ink.left() < 0 || ink.right() > room.right() ? TextRoom{both.width(), room.width()}
                                                                : TextRoom{both.height(), room.height()};
        }
        return std::nullopt;
    } else {
        t.needed = TextWidth(l->fontMetrics(), text, false);
    }
    t.room = shown.width() - sides;
    return t;
}

inline std::optional<TextRoom> ButtonRoom(QAbstractButton* b, const QRect& shown) {
    if (b->text().isEmpty()) return std::nullopt;
    const int textWidth = TextWidth(b->fontMetrics(), b->text(), true);
    const int iconWidth = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    const int cut = b->width() - shown.width();
    if (auto* c = qobject_cast<QCheckBox*>(b)) {
        QStyleOptionButton o;
        o.initFrom(c);
        const QRect r = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, c);
        return TextRoom{textWidth + iconWidth, r.width() - cut};
    }
    if (auto* r = qobject_cast<QRadioButton*>(b)) {
        QStyleOptionButton o;
        o.initFrom(r);
        const QRect c = r->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, r);
        return TextRoom{textWidth + iconWidth, c.width() - cut};
    }
    if (auto* p = qobject_cast<QPushButton*>(b)) {
        QStyleOptionButton o;
        o.initFrom(p);
        o.features = p->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        const QRect c = p->style()->subElementRect(QStyle::SE_PushButtonContents, &o, p);
        const int menu = p->menu() ? p->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &o, p) : 0;
        return TextRoom{textWidth + iconWidth + menu, c.width() - cut};
    }
    if (auto* t = qobject_cast<QToolButton*>(b)) {
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly) return std::nullopt;
        const int beside = t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? iconWidth : 0;
        return TextRoom{textWidth + beside + 4, shown.width()};
    }
    return TextRoom{textWidth + iconWidth, shown.width()};
}

inline std::optional<TextRoom> TransparentButtonRoom(const TTransparentButton* b, const QRect& shown) {
    if (b->Caption().isEmpty()) return std::nullopt;
    int needed = b->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), Qt::TextShowMnemonic, b->Caption()).width();
    if (b->WordWrap()) return std::nullopt;
    const bool beside = b->TextAlign() == TTextAlign::ttaLeft || b->TextAlign() == TTextAlign::ttaRight;
    if (beside && !b->Glyph().isNull()) {
        const int gw = b->NumGlyphs() > 0 ? b->Glyph().width() / b->NumGlyphs() : b->Glyph().width();
        needed += gw + b->Spacing();
    }
    return TextRoom{needed, shown.width()};
}

inline std::optional<TextRoom> ComboRoom(QComboBox* c, const QRect& shown) {
    if (c->isEditable() || c->currentText().isEmpty()) return std::nullopt;
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = false;
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
    const int iconWidth = c->itemIcon(c->currentIndex()).isNull() ? 0 : c->iconSize().width() + 4;
    return TextRoom{TextWidth(c->fontMetrics(), c->currentText(), false) + iconWidth, field.width() - (c->width() - shown.width())};
}

inline std::optional<TextRoom> EditRoom(QLineEdit* e, const QRect& shown) {
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return std::nullopt;
    // The edit keeps a margin of two pixels on each side of its text.
    QStyleOptionFrame o;
    o.initFrom(e);
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
    const QMargins m = e->textMargins();
    return TextRoom{TextWidth(e->fontMetrics(), e->text(), false) + 4 + m.left() + m.right(),
                    r.width() - (e->width() - shown.width())};
}

// A text that reads as a figure: digits with signs, separators, a per-cent sign or a
// currency mark, and nothing else but spaces.
inline bool IsFigure(const std::string& text) {
    bool digit = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9')
            digit = true;
        else if (!std::strchr(" ,.-+%/:$()", ch))
            return false;
    }
    return digit;
}

// The titles of a grid and the figures of its shown columns against their widths;
// a grid whose columns were made to fit it but lose part to its scroll bar.
inline void CheckGrid(QTableView* g, const std::string& where, Findings& out) {
    const QAbstractItemModel* model = g->model();
    if (!model) return;
    const auto* grid = dynamic_cast<StringGrid*>(g);
    const int firstCol = grid ? grid->FixedCols() : 0;
    const int firstRow = grid ? grid->FixedRows() : 0;
    QHeaderView* top = g->horizontalHeader();
    const int titleMargin = g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g);
    const int cellMargin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    auto fontOf = [](const QVariant& f, const QFont& otherwise) { return f.isValid() ? f.value<QFont>() : otherwise; };
    if (top->isVisible()) {
        for (int s = 0; s < top->count(); ++s) {
            if (top->isSectionHidden(s) || top->sectionSize(s) == 0) continue;
            const QString title = model->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
            const QFont font = fontOf(model->headerData(s, Qt::Horizontal, Qt::FontRole), top->font());
            const int needed = TextWidth(QFontMetrics(font), title, false) + 2 * titleMargin;
            if (needed > top->sectionSize(s))
                out.push_back(where + ": title of column " + std::to_string(s + firstCol) + " \"" + Text(title) +
                              "\" needs " + std::to_string(needed) + " px, has " + std::to_string(top->sectionSize(s)));
        }
    }
    QHeaderView* side = g->verticalHeader();
    if (side->isVisible() && grid) {
        for (int s = 0; s < side->count(); ++s) {
            const QString title = model->headerData(s, Qt::Vertical, Qt::DisplayRole).toString();
            const QFont font = fontOf(model->headerData(s, Qt::Vertical, Qt::FontRole), side->font());
            const int needed = TextWidth(QFontMetrics(font), title, false) + 2 * titleMargin;
            if (needed > side->width())
                out.push_back(where + ": title of row " + std::to_string(s + firstRow) + " \"" + Text(title) +
                              "\" needs " + std::to_string(needed) + " px, has " + std::to_string(side->width()));
        }
    }
    // The titles' corner: a grid with a fixed row and a fixed column names its title
    // column there.
    if (grid && top->isVisible() && side->isVisible() && grid->FixedRows() == 1 && grid->FixedCols() == 1) {
        const std::string corner = grid->Cells(0, 0);
        const auto* label = g->findChild<QLabel*>("CornerTitle", Qt::FindDirectChildrenOnly);
        if (!corner.empty() &&
            (!label || !label->isVisible() || Text(label->text()) != Text(QString::fromStdString(corner))))
            out.push_back(where + ": the corner title \"" + corner + "\" is not shown");
    }
    // A cell draws inside its column less the grid line.
    const int gridLine = g->showGrid() ? 1 : 0;
    int columnsWidth = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (g->isColumnHidden(c) || g->columnWidth(c) == 0) continue;
        columnsWidth += g->columnWidth(c);
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex at = model->index(r, c);
            const QString text = model->data(at, Qt::DisplayRole).toString();
            if (!IsFigure(text.toStdString())) continue;
            const QFont font = fontOf(model->data(at, Qt::FontRole), g->font());
            // The view cuts a text whose exact width passes the cell's by a fraction.
            int needed = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 2 * cellMargin;
            if (const QVariant picture = model->data(at, Qt::DecorationRole); picture.isValid())
                needed += picture.value<QImage>().width() + 4;
            if (needed > g->columnWidth(c) - gridLine) {
                out.push_back(where + ": figure \"" + text.toStdString() + "\" in column " +
                              std::to_string(c + firstCol) + " row " + std::to_string(r + firstRow) + " needs " +
                              std::to_string(needed) + " px, has " + std::to_string(g->columnWidth(c)));
                break;
            }
        }
    }
    // Columns a little wider than the grid's inside while its vertical scroll bar
    // shows: made to fit the grid, they lose their edge to the scroll bar.
    const QScrollBar* vertical = g->verticalScrollBar();
    const int over = columnsWidth - g->viewport()->width();
    if (vertical->isVisible() && over > 0 && over <= vertical->width() + 2)
        out.push_back(where + ": its columns lose " + std::to_string(over) + " px to the scroll bar");
}

// Shown controls that carry a text and lie one over the other: a text under another
// control reads cut. Tabs count as controls of their own.
// Panels that float over the window on purpose (the main window's chat panel)
// cover what lies under them: their controls are not counted as lying over others.
inline void CheckOverlaps(QWidget& window, const std::string& windowName, const std::vector<const QWidget*>& floating,
                          Findings& out) {
    auto onFloating = [&](const QWidget* w) {
        return std::any_of(floating.begin(), floating.end(),
                           [w](const QWidget* f) { return f && (f == w || f->isAncestorOf(w)); });
    };
    struct Item {
        const QWidget* widget;
        QRect place;
        std::string name;
    };
    std::vector<Item> items;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!Shown(w, &window) || w->window() != window.window()) continue;
        if (w->objectName().startsWith("qt_") && !qobject_cast<QTabBar*>(w)) continue;
        const QRect shown = ShownRect(w, &window);
        if (shown.width() < 3 || shown.height() < 3) continue;
        bool text = false;
        if (const auto* l = qobject_cast<QLabel*>(w)) text = !l->text().isEmpty() && l->pixmap().isNull();
        if (const auto* b = qobject_cast<QAbstractButton*>(w)) text = !b->text().isEmpty();
        if (const auto* t = dynamic_cast<const TTransparentButton*>(w)) text = !t->Caption().isEmpty();
        if (qobject_cast<QComboBox*>(w) || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())))
            text = true;
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            const QPoint origin = w->mapTo(&window, QPoint(0, 0));
            for (int i = 0; i < bar->count(); ++i)
                items.push_back({w, bar->tabRect(i).translated(origin) & shown, "tab \"" + Text(bar->tabText(i)) + "\""});
            continue;
        }
        if (text) items.push_back({w, shown, ControlName(w)});
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Item& a = items[i];
            const Item& b = items[j];
            if (a.widget == b.widget || a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget)) continue;
            if (onFloating(a.widget) != onFloating(b.widget)) continue;
            // Controls on a page that scrolls meet only those of the same page.
            if (ScrollingViewport(a.widget, &window) != ScrollingViewport(b.widget, &window)) continue;
            const QRect both = a.place & b.place;
            if (both.width() > 2 && both.height() > 2)
                out.push_back(windowName + " / " + a.name + " and " + b.name + " lie one over the other");
        }
}

// Every shown control of window whose text is wider than what the control shows of
// itself, every grid title or figure cut, and every area whose edges (and with them
// its scroll bars) are cut off.
inline Findings TextFindings(QWidget& window, const std::string& windowName,
                             const std::vector<const QWidget*>& floating = {}) {
    Findings out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!Shown(w, &window)) continue;
        if (w->window() != window.window()) continue;
        if (w->objectName().startsWith("qt_")) continue;
        const QRect shown = ShownRect(w, &window);
        if (shown.isEmpty()) continue;
        const std::string where = windowName + " / " + ControlName(w);
        std::optional<TextRoom> room;
        if (auto* l = qobject_cast<QLabel*>(w))
            room = LabelRoom(l, shown);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            room = ButtonRoom(b, shown);
        else if (auto* t = dynamic_cast<TTransparentButton*>(w))
            room = TransparentButtonRoom(t, shown);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            room = ComboRoom(c, shown);
        else if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(e->parentWidget()))
            room = EditRoom(e, shown);
        if (room && room->needed > room->room)
            out.push_back(where + ": text needs " + std::to_string(room->needed) + " px, shows " +
                          std::to_string(room->room));
        if (auto* g = qobject_cast<QTableView*>(w)) CheckGrid(g, where, out);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && !qobject_cast<QComboBox*>(w->parentWidget())) {
            if (shown.width() < w->width() - 2 || shown.height() < w->height() - 2)
                out.push_back(where + ": shows " + std::to_string(shown.width()) + "x" + std::to_string(shown.height()) +
                              " of its " + std::to_string(w->width()) + "x" + std::to_string(w->height()));
        }
    }
    CheckOverlaps(window, windowName, floating, out);
    return out;
}

// ---- What the user needs first, and the items of lists, combo boxes and trees ----

// The part of w that shows in window's coordinates without scrolling: w's rectangle
// cut by every ancestor up to window, the viewports of pages that scroll included
// (a control scrolled out of view is not in view).
inline QRect RectInView(const QWidget* w, const QWidget* window) {
    QRect r = w->rect();
    for (const QWidget* at = w; at != window && at->parentWidget(); at = at->parentWidget()) {
        r.translate(at->pos());
        r &= at->parentWidget()->rect();
    }
    return r;
}

// Whether w shows whole inside window without scrolling.
inline bool InViewWhole(const QWidget* w, const QWidget* window) {
    return w->isVisible() && RectInView(w, window) == QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Each of the named first controls shows whole in window as it opened: shown, and
// not cut by the window's edge nor by a page that scrolls.
inline Findings FirstControlsFindings(QWidget& window, const std::string& windowName,
                                      const std::vector<const QWidget*>& controls) {
    Findings out;
    for (const QWidget* w : controls) {
        if (!w) {
            out.push_back(windowName + ": a first control does not exist");
            continue;
        }
        if (!w->isVisible())
            out.push_back(windowName + " / " + ControlName(w) + ": not shown");
        else if (!InViewWhole(w, &window))
            out.push_back(windowName + " / " + ControlName(w) + ": not in view without scrolling");
    }
    return out;
}

// The width an item of an item view needs for its text, its picture and its check
// box, with the style's margins.
inline int ItemWidth(const QAbstractItemView* view, const QModelIndex& index) {
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant fontData = index.data(Qt::FontRole);
    const QFont font = fontData.isValid() ? fontData.value<QFont>() : view->font();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    int needed = TextWidth(QFontMetrics(font), text, false) + 2 * margin;
    if (const QVariant picture = index.data(Qt::DecorationRole); picture.isValid() && !picture.isNull())
        needed += view->iconSize().isValid() ? view->iconSize().width() + 4
                                              : view->style()->pixelMetric(QStyle::PM_SmallIconSize) + 4;
    if (index.data(Qt::CheckStateRole).isValid())
        needed += view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) + 4;
    return needed;
}

// Whether an item that is wider than what the view shows of it at once counts as
// cut when the view scrolls sideways to it.
enum class Sideways { Cuts, Scrolls };

// Every item of a list or tree view whose text the view cuts or elides: wider than
// its cell (a tree's column less the item's indentation), or, unless sideways
// scrolling is allowed, wider than the view shows without scrolling sideways.
// A tree's collapsed branches are looked at as the user opens them.
inline void CheckItems(QAbstractItemView* view, const std::string& where, Sideways sideways, Findings& out) {
    QAbstractItemModel* model = view->model();
    if (!model) return;
    auto* tree = qobject_cast<QTreeView*>(view);
    const int shown = view->viewport()->width();
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex at = model->index(r, 0, parent);
            if (tree && tree->isRowHidden(r, parent)) continue;
            if (!tree && qobject_cast<QListView*>(view) && static_cast<QListView*>(view)->isRowHidden(r)) continue;
            const int needed = ItemWidth(view, at);
            const int indent = tree ? tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0)) : 0;
            const int cell = tree ? tree->columnWidth(0) - indent : std::max(shown, view->horizontalScrollBar()->maximum() + shown);
            const int room = sideways == Sideways::Scrolls ? cell : std::min(cell, shown - indent);
            if (needed > room)
                out.push_back(where + ": item \"" + Text(at.data().toString()) + "\" needs " + std::to_string(needed) +
                              " px, shows " + std::to_string(room));
            if (tree && model->hasChildren(at)) walk(at, depth + 1);
        }
    };
    if (tree) tree->expandAll();
    QApplication::processEvents();
    walk(view->rootIndex(), 0);
}

// Every item of a combo box whose text its opened list cuts.
inline void CheckComboItems(QComboBox* box, const std::string& where, Findings& out) {
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* view = box->view();
    const int room = view->viewport()->width();
    for (int r = 0; r < box->count(); ++r) {
        const int needed = ItemWidth(view, box->model()->index(r, box->modelColumn(), box->rootModelIndex()));
        if (needed > room) {
            out.push_back(where + ": item \"" + Text(box->itemText(r)) + "\" needs " + std::to_string(needed) +
                          " px, its list shows " + std::to_string(room));
        }
    }
    box->hidePopup();
    QApplication::processEvents();
}

// Every item cut in the shown lists, trees and combo boxes of window (grids are
// looked at by TextFindings).
inline Findings ItemFindings(QWidget& window, const std::string& windowName, Sideways sideways = Sideways::Cuts) {
    Findings out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!Shown(w, &window) || w->window() != window.window()) continue;
        const std::string where = windowName + " / " + ControlName(w);
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            CheckComboItems(box, where, out);
            continue;
        }
        auto* view = qobject_cast<QAbstractItemView*>(w);
        if (!view || qobject_cast<QTableView*>(w) || qobject_cast<QComboBox*>(w->parentWidget())) continue;
        if (qobject_cast<QHeaderView*>(w)) continue;
        CheckItems(view, where, sideways, out);
    }
    return out;
}

}  // namespace kvt::test
