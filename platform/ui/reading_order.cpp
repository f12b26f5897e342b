#include "platform/ui/reading_order.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ui/click_label.h"
#include "platform/ui/focus_in_view.h"
#include "platform/ui/keyboard_click.h"
#include "platform/ui/transparent_button.h"

namespace kvt {
namespace {

// A control the focus stops at: it takes the focus by Tab and stands for itself
// (a control with a focus proxy passes the focus on to it); a list or grid without a
// row has nowhere to show the focus.
bool IsStop(const QWidget* w) {
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy()) return false;
    const auto* view = qobject_cast<const QAbstractItemView*>(w);
    return !view || !view->model() || view->model()->rowCount(view->rootIndex()) > 0;
}

// Whether the vertical middle of a lies within the height of b.
bool MiddleWithin(const QRect& a, const QRect& b) {
    const int middle2 = 2 * a.top() + a.height();
    return middle2 >= 2 * b.top() && middle2 < 2 * (b.top() + b.height());
}

// Sorts siblings into rows, top to bottom, then each row along the reading
// direction. A row is a line: of the controls whose middle lies within the height of
// the topmost one, the one that ends first measures it (a list beside several rows
// of fields starts a row but spans the rows under it). A control belongs to the row
// its vertical middle lies in, whatever their heights (a caption, a box and a check
// box side by side; a short link centred between tall buttons), and so does one the
// line's middle lies in (a tall control beside the line).
void SortByPlace(std::vector<QWidget*>& siblings, bool rightToLeft) {
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (auto row = siblings.begin(); row != siblings.end();) {
        const QRect first = (*row)->geometry();
        QRect line = first;
        for (auto it = std::next(row); it != siblings.end() && (*it)->y() <= first.bottom(); ++it)
            if (const QRect g = (*it)->geometry(); !g.isEmpty() && MiddleWithin(g, first) && g.bottom() < line.bottom())
                line = g;
        const auto end = std::stable_partition(std::next(row), siblings.end(), [&line](const QWidget* w) {
            return MiddleWithin(w->geometry(), line) || MiddleWithin(line, w->geometry());
        });
        std::stable_sort(row, end, [rightToLeft](const QWidget* a, const QWidget* b) {
            return rightToLeft ? a->geometry().right() > b->geometry().right() : a->x() < b->x();
        });
        row = end;
    }
}

// A window the Tab of its holder does not enter: a window of its own, a window of
// an MDI area.
bool WalksItsOwn(const QWidget* w) { return w->isWindow() || w->windowType() == Qt::SubWindow; }

// The controls inside parent that take() takes, in reading order: each shown child
// in its place, before the controls inside it.
template <class Take>
void CollectByPlace(const QWidget* parent, bool rightToLeft, const Take& take, std::vector<QWidget*>& out) {
    std::vector<QWidget*> children;
    for (QObject* o : parent->children())
        if (o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (!WalksItsOwn(w) && !w->isHidden()) children.push_back(w);
        }
    SortByPlace(children, rightToLeft);
    for (QWidget* w : children) {
        if (take(w)) out.push_back(w);
        CollectByPlace(w, rightToLeft, take, out);
    }
}

// The stops inside parent, in reading order.
void CollectStops(const QWidget* parent, bool rightToLeft, std::vector<QWidget*>& stops) {
    CollectByPlace(parent, rightToLeft, IsStop, stops);
}

// The widget whose controls one Tab walks: the window that holds form, or the
// window of the MDI area that does (its widget).
QWidget* TabRoot(QWidget* form) {
    QWidget* w = form;
    while (!WalksItsOwn(w) && w->parentWidget() && !WalksItsOwn(w->parentWidget())) w = w->parentWidget();
    QWidget* parent = w->parentWidget();
    if (WalksItsOwn(w) || !parent) return w;
    return parent->isWindow() ? parent : w;
}

std::vector<QWidget*> StopsOf(const QWidget* root) {
    std::vector<QWidget*> stops;
    CollectStops(root, root->layoutDirection() == Qt::RightToLeft, stops);
    std::erase_if(stops, [](const QWidget* w) { return !w->isVisible() || !w->isEnabled(); });
    return stops;
}

// A flat button or click label that does something when clicked (a label when
// double-clicked too).
bool AnswersAClick(const QWidget* w) {
    if (const auto* b = dynamic_cast<const TTransparentButton*>(w)) return b->OnClick || b->PopUpMenu();
    if (const auto* l = dynamic_cast<const ClickLabel*>(w)) return l->OnClick || l->OnDblClick;
    return false;
}

// The arrow keys along a bar; it keeps which item is the bar's Tab stop.
class ArrowBar : public QObject {
public:
    static constexpr const char* kName = "kvt_arrow_bar";

    explicit ArrowBar(QWidget* bar) : QObject(bar), bar_(bar) {
        setObjectName(kName);
        for (QWidget* w : bar->findChildren<QWidget*>())
            if (AnswersAClick(w)) w->installEventFilter(this);
        Settle();
    }

    // The bar's items that the keyboard can reach now, in reading order.
    std::vector<QWidget*> Items() const {
        std::vector<QWidget*> items;
        CollectByPlace(bar_, bar_->layoutDirection() == Qt::RightToLeft,
                       [](const QWidget* w) { return AnswersAClick(w) && w->isEnabled(); }, items);
        return items;
    }

    // One item takes the focus by Tab: the one the user was last at while it is shown,
    // enabled and in sight, else the first in sight (of a bar partly out of the area's
    // view, the part the user sees; none in sight: the first, which Tab passes).
    void Settle() {
        const std::vector<QWidget*> items = Items();
        QWidget* stop = current_;
        if (!stop || std::find(items.begin(), items.end(), stop) == items.end())
            stop = items.empty() ? nullptr : items.front();
        if (stop && OutOfSight(stop, PageScroll::ToTheControl)) {
            const auto seen = std::find_if(items.begin(), items.end(),
                                           [](const QWidget* w) { return !OutOfSight(w, PageScroll::ToTheControl); });
            if (seen != items.end()) stop = *seen;
        }
        for (QWidget* w : bar_->findChildren<QWidget*>())
            if (AnswersAClick(w)) w->setFocusPolicy(w == stop ? Qt::TabFocus : Qt::NoFocus);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* item = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusIn) {
            current_ = item;
            Settle();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool rightToLeft = bar_->layoutDirection() == Qt::RightToLeft;
            int step = 0;
            switch (key->key()) {
                case Qt::Key_Down: step = 1; break;
                case Qt::Key_Up: step = -1; break;
                case Qt::Key_Left: step = rightToLeft ? 1 : -1; break;
                case Qt::Key_Right: step = rightToLeft ? -1 : 1; break;
                default: return false;
            }
            if (key->modifiers() & ~Qt::KeypadModifier) return false;
            const std::vector<QWidget*> items = Items();
            const auto at = std::find(items.begin(), items.end(), item);
            if (at == items.end()) return false;
            // On to the next item the user sees, as Tab goes on to the next stop.
            const auto n = static_cast<std::ptrdiff_t>(items.size());
            std::ptrdiff_t i = at - items.begin();
            for (std::ptrdiff_t k = 1; k < n; ++k) {
                QWidget* next = items[static_cast<std::size_t>((i + k * (step + n)) % n)];
                if (OutOfSight(next, PageScroll::ToTheControl)) continue;
                next->setFocus(Qt::TabFocusReason);
                ScrollPagesToShow(next);
                break;
            }
            return true;
        }
        return false;
    }

private:
    QWidget* bar_;
    QPointer<QWidget> current_;  // the item the user was last at
};

// A grid or list shows where the keys act by its current cell: one the keyboard
// reaches without one takes the first cell in view (Qt gives one only to a view that
// never had one).
class CurrentCellOnTab : public QObject {
public:
    static constexpr const char* kName = "kvt_current_cell_on_tab";
    explicit CurrentCellOnTab(QAbstractItemView* view) : QObject(view) {
        setObjectName(kName);
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* view = static_cast<QAbstractItemView*>(watched);
        if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || !view->selectionModel() ||
            view->currentIndex().isValid())
            return false;
        const int x = view->layoutDirection() == Qt::RightToLeft ? view->viewport()->width() - 1 : 0;
        QModelIndex first = view->indexAt(QPoint(x, 0));
        if (!first.isValid()) first = view->model()->index(0, 0, view->rootIndex());
        if (first.isValid()) view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        return false;
    }
};

// The dotted frame of a page that holds the focus, laid over the part of the page in
// view and its controls (the page covers the area's view: nothing of the area's own
// shows there).
class FocusFrameOver : public QWidget {
public:
    explicit FocusFrameOver(QWidget* view) : QWidget(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        PaintFocusFrame(p, rect(), QRect(), palette());
    }
};

// The keys of a page that scrolls: whether it is a stop, its frame, Home and End (the
// area itself scrolls by Page Up, Page Down and the arrows).
class PageKeys : public QObject {
public:
    static constexpr const char* kName = "kvt_page_keys";

    explicit PageKeys(QScrollArea* area)
        : QObject(area), area_(area), watched_(area), viewport_(area->viewport()),
          frame_(new FocusFrameOver(area->viewport())) {
        setObjectName(kName);
        area->installEventFilter(this);
        viewport_->installEventFilter(this);
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
            connect(bar, &QScrollBar::rangeChanged, this, &PageKeys::Settle);
        Settle();
    }

    // A stop while the page does not fit its view and holds no shown stop.
    void Settle() {
        if (!AreaWhole()) return;
        const QWidget* page = area_->widget();
        bool stop = page && (area_->verticalScrollBar()->maximum() > 0 || area_->horizontalScrollBar()->maximum() > 0);
        if (stop)
            for (const QWidget* w : page->findChildren<const QWidget*>())
                if (IsStop(w) && w->isEnabled() && w->isVisibleTo(page)) {
                    stop = false;
                    break;
                }
        area_->setFocusPolicy(stop ? Qt::StrongFocus : Qt::NoFocus);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The area's teardown still sends its parts' events here, after its own part of
        // it is gone, and the frame may be gone before them.
        if (!AreaWhole() || !frame_) return false;
        if (watched == viewport_) {
            if (event->type() == QEvent::Resize) frame_->setGeometry(viewport_->rect());
            return false;
        }
        switch (event->type()) {
            case QEvent::FocusIn:
                frame_->setGeometry(viewport_->rect());
                frame_->raise();
                frame_->show();
                break;
            case QEvent::FocusOut: frame_->hide(); break;
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(event);
                if ((key->key() != Qt::Key_Home && key->key() != Qt::Key_End) ||
                    (key->modifiers() & ~Qt::KeypadModifier))
                    return false;
                area_->verticalScrollBar()->triggerAction(key->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                                                   : QAbstractSlider::SliderToMaximum);
                return true;
            }
            default: break;
        }
        return false;
    }

private:
    // The area has not begun its teardown (its scroll area part still stands). Asked
    // through the object as taken whole: the area's own type may no longer be named.
    bool AreaWhole() const { return qobject_cast<const QScrollArea*>(watched_) != nullptr; }

    QScrollArea* area_;
    const QObject* watched_;
    QPointer<QWidget> viewport_;
    QPointer<FocusFrameOver> frame_;
};

// What the Tab walk watches in the whole program, one object with the application:
// the widgets given a parent anywhere, counted, so that a window readies its
// controls for Tab again only once one was built since it last did (a walk over
// every control of a window with a dozen charts costs more than the rest of a
// press); and the keys that click (Space, Return, Enter), which act on no control
// out of sight (OutOfSight: a chart window came over it while it held the focus, its
// window was moved out of the area's view): the user would act on what he cannot
// see.
class ProgramWatch : public QObject {
public:
    // The watch of the running application, made at the first call.
    static ProgramWatch& Get() {
        static QPointer<ProgramWatch> watch;
        if (!watch) {
            watch = new ProgramWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
        return *watch;
    }

    // How many widgets were given a parent since the watch began.
    std::uint64_t Built() const { return built_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ChildAdded:
                if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) ++built_;
                return false;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                // A key comes to the control that holds the focus first, then to its
                // parents: it is stopped there.
                if (watched != QApplication::focusWidget() || !IsClickKey(*static_cast<QKeyEvent*>(event)) ||
                    !OutOfSight(static_cast<QWidget*>(watched), PageScroll::AsItStands))
                    return false;
                event->accept();
                return true;
            default: return false;
        }
    }

private:
    explicit ProgramWatch(QObject* application) : QObject(application) {}

    std::uint64_t built_ = 0;
};

// What a window's last readying for Tab found, kept on the window: how many widgets
// the program had built then, and the bars and scrolling pages of the window, whose
// stops follow what they show and are settled at each press.
class ReadiedForTab : public QObject {
public:
    explicit ReadiedForTab(QWidget* form) : QObject(form) {}

    // The one kept on form, if any (the class has no meta-object of its own).
    static ReadiedForTab* On(const QWidget* form) {
        for (QObject* o : form->children())
            if (!o->isWidgetType())
                if (auto* readied = dynamic_cast<ReadiedForTab*>(o)) return readied;
        return nullptr;
    }

    std::uint64_t built = 0;
    std::vector<QPointer<ArrowBar>> bars;
    std::vector<QPointer<PageKeys>> pages;
};

// The bar kept on the widget bar, if any (the class has no meta-object of its own,
// so it is found by its name).
ArrowBar* BarKeptOn(const QObject* bar) {
    return dynamic_cast<ArrowBar*>(bar->findChild<QObject*>(ArrowBar::kName, Qt::FindDirectChildrenOnly));
}

// Readies one control for the walk; inBar: it stands in a bar the arrows walk.
void ReadyControl(QWidget* w, bool inBar) {
    if (!inBar && AnswersAClick(w) && w->focusPolicy() == Qt::NoFocus && !KeptOutOfReach(w))
        w->setFocusPolicy(Qt::TabFocus);
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        // A grid is one stop: Tab leaves it, the arrows move inside (a cell being
        // edited still takes Tab to the next cell, the editor's own key).
        view->setTabKeyNavigation(false);
        if (!view->findChild<QObject*>(CurrentCellOnTab::kName, Qt::FindDirectChildrenOnly)) new CurrentCellOnTab(view);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setTabChangesFocus(true);
        if (plain->isReadOnly())
            plain->setTextInteractionFlags(plain->textInteractionFlags() | Qt::TextSelectableByKeyboard);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->setTabChangesFocus(true);
        if (rich->isReadOnly())
            rich->setTextInteractionFlags(rich->textInteractionFlags() | Qt::TextSelectableByKeyboard);
    }
}

// Readies the controls inside parent, and notes its bars and pages, down to the
// windows that walk their own (a window of an MDI area readies its own controls
// when it shows, and at its own Tab).
void ReadyControlsIn(QWidget* parent, bool inBar, ReadiedForTab& readied) {
    const QObjectList& children = parent->children();
    for (QObject* o : children) {
        if (o->isWidgetType()) continue;
        if (auto* bar = dynamic_cast<ArrowBar*>(o)) {
            readied.bars.emplace_back(bar);
            inBar = true;
        } else if (auto* page = dynamic_cast<PageKeys*>(o)) {
            readied.pages.emplace_back(page);
        }
    }
    for (QObject* o : children) {
        if (!o->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(o);
        if (WalksItsOwn(w)) continue;
        ReadyControl(w, inBar);
        ReadyControlsIn(w, inBar, readied);
    }
}

// Each bar's and page's stop as they show now.
void SettleBarsAndPages(const ReadiedForTab& readied) {
    for (const QPointer<ArrowBar>& bar : readied.bars)
        if (bar) bar->Settle();
    // Once the labels and buttons take the focus: a page that holds one is no stop.
    for (const QPointer<PageKeys>& page : readied.pages)
        if (page) page->Settle();
}

// Readies the form for a press of Tab: whole where a widget was built since it was
// last readied (a panel of a chart built after the window showed), else its bars
// and pages only.
void ReadyForTab(QWidget* form) {
    const ReadiedForTab* readied = ReadiedForTab::On(form);
    if (readied && readied->built == ProgramWatch::Get().Built())
        SettleBarsAndPages(*readied);
    else
        PrepareTabWalk(form);
}

}  // namespace

void OrderTabsByPlace(QWidget* form) {
    if (!form) return;
    std::vector<QWidget*> stops;
    CollectStops(form, form->layoutDirection() == Qt::RightToLeft, stops);
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void PrepareTabWalk(QWidget* form) {
    if (!form) return;
    const ProgramWatch& watch = ProgramWatch::Get();
    ReadiedForTab* readied = ReadiedForTab::On(form);
    if (!readied) readied = new ReadiedForTab(form);
    readied->bars.clear();
    readied->pages.clear();
    ReadyControlsIn(form, false, *readied);
    SettleBarsAndPages(*readied);
    readied->built = watch.Built();
}

bool FocusNextByPlace(QWidget* form, bool next) {
    QWidget* focus = QApplication::focusWidget();
    if (!form || !focus) return false;
    QWidget* root = TabRoot(form);
    if (focus != root && !root->isAncestorOf(focus)) return false;
    // Controls built since the window showed (a panel of a chart) are readied too.
    ReadyForTab(root);
    const std::vector<QWidget*> stops = StopsOf(root);
    if (stops.empty()) return false;
    // The stop that holds the focus: the focused control, or the stop it is a part
    // of (the edit of a combo box).
    auto at = stops.end();
    for (QWidget* w = focus; w && w != root && at == stops.end(); w = w->parentWidget())
        at = std::find(stops.begin(), stops.end(), w);
    // On from there to the next stop the user sees: one out of sight (a panel's
    // control under a chart, a control of a window moved out of the area's view) is
    // passed, where it stands in the order; one its page scrolls to is not.
    const std::size_t n = stops.size();
    const std::size_t step = next ? 1 : n - 1;
    std::size_t i = at != stops.end() ? static_cast<std::size_t>(at - stops.begin()) : (next ? n - 1 : 0);
    const std::size_t first = (i + step) % n;
    QWidget* target = nullptr;
    for (std::size_t k = 0; k < n && !target; ++k) {
        i = (i + step) % n;
        if (!OutOfSight(stops[i], PageScroll::ToTheControl)) target = stops[i];
    }
    // Every stop out of sight: the focus stays. Only where it cannot stay (Qt moves it
    // off a control being hidden, as a window lays out its panels before they reach
    // their places) does it go on to the next stop, as the stops stand.
    if (!target && focus->isVisible()) return true;
    if (!target) target = stops[first];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    ScrollPagesToShow(target);
    return true;
}

void WalkByArrows(QWidget* bar) {
    if (bar && !BarKeptOn(bar)) new ArrowBar(bar);
}

void ScrollPageByKeys(QScrollArea* area) {
    if (area && !area->findChild<QObject*>(PageKeys::kName, Qt::FindDirectChildrenOnly)) new PageKeys(area);
}

}  // namespace kvt
