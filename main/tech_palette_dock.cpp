// The technical-tools palette's place in the main window: a dock beside the MDI
// area, so that the area and every window in it end where the palette begins. The
// user may float it (it then stays above the main window only, as a window that
// belongs to it, and goes and comes back with it when the program is minimised and
// restored), dock it back at either side of the area, or hide it; it stays where
// the user put it.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "chart/technical_tools_form.h"
#include "main/control_form.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_place.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// The dock's title: the palette's caption, which names the active chart ("Inday 5m |
// ת"א 35", a mix of both directions) and then the palette. Read in the program's
// direction in both languages, whatever the program's style does with a text that
// holds Hebrew (it paints such a text right to left): the chart's name reads as its
// own window's caption shows it, then the palette's name, and a title cut short
// loses its end, not its order.
QString DockTitle(const QString& caption, Qt::LayoutDirection direction) {
    const QChar isolate(direction == Qt::RightToLeft ? 0x2067 : 0x2066), pop(0x2069);
    const qsizetype name = caption.lastIndexOf(QStringLiteral(" - "));
    const QString parts = name <= 0 ? caption : isolate + caption.left(name) + pop + caption.mid(name);
    return isolate + parts + pop;
}

// The dock's close button closes the palette: it hides, and the main window's
// button and menu item go up. Its title is the palette's caption, in the dock's
// direction.
class TechPaletteDock : public QDockWidget {
public:
    using QDockWidget::QDockWidget;

    void SetCaption(const QString& caption) {
        caption_ = caption;
        setWindowTitle(DockTitle(caption, layoutDirection()));
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        QDockWidget::closeEvent(event);
        if (event->isAccepted() && TechnicalToolsForm) RunHandler([] { TechnicalToolsForm->FormClose(); });
    }
    void changeEvent(QEvent* event) override {
        QDockWidget::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange) SetCaption(caption_);
    }

private:
    QString caption_;
};

}  // namespace

void TControlForm::DockTechnicalPalette(TTechnicalToolsForm* palette) {
    if (!palette || TechnicalToolsDock) return;
    auto* dock = new TechPaletteDock(MdiHolder);
    dock->setObjectName("TechnicalToolsDock");
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The work area keeps its physical order; the palette reads in the program's
    // language, as a window of its own does.
    dock->setLayoutDirection(QGuiApplication::layoutDirection());
    // The palette keeps its size at the top of the dock; the dock's room below it
    // stays empty. The dock is as wide as the palette's arrangement, whatever width
    // it had before (floating at the wide one, dragged back over an edge): the holder
    // takes the palette's width as its least and its most.
    auto* holder = new QWidget(dock);
    holder->setObjectName("TechnicalToolsHolder");
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);
    column->addWidget(palette);
    column->addStretch(1);
    dock->setWidget(holder);
    // The dock's title is the palette's caption, which names the active chart.
    dock->SetCaption(palette->windowTitle());
    connect(palette, &QWidget::windowTitleChanged, dock, [dock](const QString& caption) { dock->SetCaption(caption); });
    connect(dock, &QDockWidget::topLevelChanged, this, [this] { FitTechnicalPalette(); });
    // Beside the drawing toolbar, at the right of the area, in both languages.
    MdiHolder->addDockWidget(Qt::RightDockWidgetArea, dock);
    TechnicalToolsDock = dock;
    FitTechnicalPalette();
    SetTechPaletteVisible(TechPaletteShown == 1);
}

void TControlForm::FitTechnicalPalette() {
    if (!TechnicalToolsDock || !TechnicalToolsForm) return;
    const bool docked = !TechnicalToolsDock->isFloating();
    // Docked on a small screen, the palette takes the narrow arrangement: the area
    // keeps the width a chart needs. Floating, it takes its usual one.
    TechnicalToolsForm->SetCompact(docked && CompactPaletteScreen);
    if (docked) return;
    // Floating, its window takes the palette's size, inside the screen. (Once the
    // dock has made itself a window: it does so after telling.)
    QTimer::singleShot(0, TechnicalToolsDock, [dock = TechnicalToolsDock] {
        if (!dock->isFloating()) return;
        // The sizes as they are after the palette's change of arrangement.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QRect frame(dock->pos(), dock->minimumSizeHint().expandedTo(dock->sizeHint()));
        if (const QRect screen = ScreenFreeArea(dock); !screen.isEmpty()) frame = FitInside(frame, screen);
        dock->setGeometry(frame);
    });
}

void TControlForm::SetTechPaletteVisible(bool shown) {
    TB_TechnicalTools->SetDown(shown);
    {
        const QSignalBlocker quiet(M_View_TechToolBar);
        M_View_TechToolBar->setChecked(shown);
    }
    if (TechnicalToolsForm) TechnicalToolsForm->setVisible(shown);
    if (!TechnicalToolsDock) return;
    // Floating or docked, the palette comes back where the user left it.
    TechnicalToolsDock->setVisible(shown);
    if (shown && TechnicalToolsDock->isFloating()) TechnicalToolsDock->raise();
}

}  // namespace kvt
