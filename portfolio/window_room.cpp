#include "portfolio/window_room.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace kvt {
namespace {

// The scroll area a widget's contents scroll in: its direct child that scrolls.
QScrollArea* ScrollerOf(const QWidget* w) {
    return w ? w->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The width under which a scroll area's page scrolls sideways.
int PageLeastWidth(const QWidget* page) { return std::max(page->minimumWidth(), page->minimumSizeHint().width()); }

// What a scroll area takes of its width besides its page: its frame and a vertical
// scroll bar, which may come with a narrower page whether it shows now or not.
int AroundPage(const QScrollArea* area) {
    return 2 * area->frameWidth() + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
}

class FigureRoomKeeper : public QObject {
public:
    FigureRoomKeeper(QWidget* window, std::vector<const QWidget*> pages)
        : QObject(window), window_(window), pages_(std::move(pages)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Resize || type == QEvent::LayoutRequest) Schedule();
        return false;
    }

private:
    // Once the events of the moment are through: a figure's new text lays out its
    // rows first.
    void Schedule() {
        if (scheduled_) return;
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            scheduled_ = false;
            Update();
        });
    }

    void Update() {
        Watch();
        if (!window_->isVisible()) return;
        const int least = FigureRoomWidth(window_, pages_);
        if (least <= 0) return;
        const int shortBy = least - window_->width();
        if (window_->minimumWidth() != least) window_->setMinimumWidth(least);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window_->parentWidget()); frame && shortBy > 0)
            frame->resize(frame->width() + shortBy, frame->height());
    }

    // The pages that scroll, once the window's contents were put into them: their
    // rows growing (a longer figure) asks for more room.
    void Watch() {
        std::vector<QWidget*> scrolled;
        if (QScrollArea* outer = ScrollerOf(window_)) scrolled.push_back(outer->widget());
        for (const QWidget* page : pages_)
            if (QScrollArea* inner = ScrollerOf(page)) scrolled.push_back(inner->widget());
        for (QWidget* page : scrolled) {
            if (!page || std::find(watched_.begin(), watched_.end(), page) != watched_.end()) continue;
            watched_.emplace_back(page);
            page->installEventFilter(this);
        }
    }

    QWidget* window_;
    std::vector<const QWidget*> pages_;
    std::vector<QPointer<QWidget>> watched_;
    bool scheduled_ = false;
};

}  // namespace

int FigureRoomWidth(const QWidget* window, const std::vector<const QWidget*>& pages) {
    const QScrollArea* outer = ScrollerOf(window);
    if (!outer || !outer->widget()) return 0;
    const QWidget* outerPage = outer->widget();
    int widest = PageLeastWidth(outerPage);
    for (const QWidget* page : pages) {
        const QScrollArea* inner = ScrollerOf(page);
        if (!inner || !inner->widget() || !page->parentWidget()) continue;
        // What stands around the page on the window's own page (margins, the frame of
        // the tabs): the pages of one stack share its width, the one shown or not.
        const int around = std::max(0, outerPage->width() - page->parentWidget()->width());
        widest = std::max(widest, PageLeastWidth(inner->widget()) + AroundPage(inner) + around);
    }
    return widest + AroundPage(outer) + (window->width() - outer->width());
}

void KeepFigureRoom(QWidget* window, std::vector<const QWidget*> pages) {
    if (window) new FigureRoomKeeper(window, std::move(pages));
}

}  // namespace kvt
