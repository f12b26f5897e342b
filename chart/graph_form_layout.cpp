// The chart window's layout and day cursor: the relayout that makes the chart
// follow its window's size (once per burst of size changes), the window leaving
// the main window for a screen of its own and coming back, and the day cursor with
// the overlay redraw that puts the clean picture back and draws the stored tools,
// the overlays and the cursor over it.
#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <cmath>
#include <cstdlib>

#include "chart/chart_image_view.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/pane_layout.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/overlay_painters.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "workspace/main_window_state.h"

namespace kvt {

namespace {

// Ticks of the resizing timer (100 ms each) that a size must hold before the relayout.
constexpr int kQuietTicks = 6;
// The cursor mark's colour ("the red pointer").
constexpr TColor kCursorColor = clRed;

}  // namespace

// ---- relayout ----

void TGraphForm::FormResize() {
    if (resizingByProgram_) return;
    const bool changed =
        std::abs(WindowHeight() - laidOutHeight_) > 1 || std::abs(Frame()->width() - laidOutWidth_) > 1;
    if (changed && BuildFinished == 1) {
        resizingTicks_ = 0;
        ResizingTimer.start();
    }
    if (Security.Number != 0) ChartsMaximized = Frame()->isMaximized() ? 1 : 0;
}

void TGraphForm::ResizingTimerTimer() {
    if (++resizingTicks_ < kQuietTicks) return;
    ResizingTimer.stop();
    const bool changed =
        std::abs(WindowHeight() - laidOutHeight_) > 1 || std::abs(Frame()->width() - laidOutWidth_) > 1;
    if (changed && BuildFinished == 1) Resizing_Graph();
}

void TGraphForm::Resizing_Graph() {
    if (!Graph) return;
    // The window's own height changes below raise resize events: they start nothing.
    resizingByProgram_ = true;
    const bool trendShown = TrendIndexPanel->isVisible();
    if (trendShown) {
        TrendIndexPanel->hide();
        TrendIndexPanel->move(TrendIndexPanel->x(), 0);
    }
    laidOutHeight_ = WindowHeight();
    laidOutWidth_ = Frame()->width();

    // The panes are laid out anew for the size given: a pane more or less grows or
    // shrinks the window by a pane from here on, where it has the room.
    panesInPicture_ = false;
    LayOutForWindowHeight();
    const int width = std::max(1, this->width());
    OsciImage->resize(width, OsciImage->height());
    OsciImage->NewPicture(width, OscillatorImage().height());
    Graph->SetImageWidth(width);

    Graph->ReleaseDates();
    // The size the user gave holds while the chart is built again, and what the
    // trader is doing in any window (an armed tool, the message line) stays.
    {
        struct CapScope {
            int& cap;
            ~CapScope() { cap = 0; }
        } scope{heightCap_};
        const QScopedValueRollback<bool> relayout(relayoutBuild_, true);
        heightCap_ = WindowHeight();
        CreateGraph(0);
    }

    if (trendShown) TrendIndexPanel->show();
    ArrangeControls();
    laidOutHeight_ = WindowHeight();
    laidOutWidth_ = Frame()->width();
    resizingByProgram_ = false;
}

void TGraphForm::LayOutForWindowHeight() {
    // The panes keep their height: the window's height with one pane, taken such that
    // its panes ask for the height the window has now. The next drawing pass then
    // keeps the size the user or an arrangement gave, however little of the panes it
    // shows; a pane more or less grows or shrinks it by a pane.
    const int panes = CountOscillatorPanes(ChartIndicators);
    const int height = WindowHeight();
    if (panes == 0)
        BaseHeight = height + PaneHeight;
    else if (OscillatorScrolling == 1 && panes > 1)
        BaseHeight = height - PaneHeight;
    else
        BaseHeight = height - (panes - 1) * PaneHeight;

    // The oscillator panel asks for what the build's pane layout will give it, so
    // that the price image built now meets it.
    oscAreaHeight_ = 0;
    if (panes > 0)
        oscAreaHeight_ =
            LayOutPanes(panes, PaneHeight, BaseHeight, OscPanelHeight, OscillatorScrolling == 1, height).PanelHeight;

    // The price image takes the client width and the height the strip and the
    // oscillator area leave.
    const int width = std::max(1, this->width());
    const int priceHeight = ClientLayoutFor(width, this->height()).PriceHeight;
    GraphImage->setGeometry(0, 0, width, priceHeight);
    GraphImage->NewPicture(width, priceHeight);
}

bool TGraphForm::MakeRoomForPanes() {
    const int panes = CountOscillatorPanes(ChartIndicators);
    const int wanted = LayOutPanes(panes, PaneHeight, BaseHeight, OscPanelHeight, OscillatorScrolling == 1).WindowHeight;
    const int height = WindowHeight();
    if (std::abs(wanted - height) <= 1) return false;
    if (!Frame()->isMaximized()) {
        if (wanted < height) {
            // Fewer panes: a window that grew for them shrinks by them (the drawing
            // pass sizes it); one whose panes took their room from its picture keeps
            // its size and the picture takes the room back.
            if (!panesInPicture_) return false;
        } else {
            // More: a window that has the room takes the panes' height (the drawing
            // pass sizes it); one that has less grows as far as it may and gives the
            // rest from its price picture.
            const int room = HeightRoom();
            if (room <= 0 || wanted <= room) return false;
            if (room > height) {
                const bool before = resizingByProgram_;
                resizingByProgram_ = true;
                SetWindowHeight(room);
                resizingByProgram_ = before;
            }
        }
    }
    // A maximised window keeps the area's height, whatever the panes ask.
    panesInPicture_ = panes > 0;
    const QSize picture = PriceImage().size();
    LayOutForWindowHeight();
    laidOutHeight_ = WindowHeight();
    laidOutWidth_ = Frame()->width();
    if (PriceImage().size() == picture) return false;
    if (Graph) Graph->SetImageHeight(PriceImage().height(), ClientLayoutFor(width(), this->height()).LeastBars);
    CleanImage = QImage(PriceImage().size(), PriceImage().format());
    CleanImageCreated = 0;
    ArrangeControls();
    return true;
}

void TGraphForm::ReadoutRowsWanted() {
    // The strip grows by the rows the read-outs need; a built chart is built again for
    // the price image's new height, as after a size change.
    if (Graph && BuildFinished == 1 && !resizingByProgram_)
        Resizing_Graph();
    else
        ArrangeControls();
}

// ---- detached window ----

void TGraphForm::Pu_ChartOutClick() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Out of the main window: a window of its own, for another screen.
        homeArea_ = sub->mdiArea();
        const QRect place = sub->geometry();
        setParent(nullptr, Qt::Window);
        sub->deleteLater();
        setGeometry(place);
        show();
        Pu_ChartOut->setText(English() ? QStringLiteral("Send chart to back")
                                       : QStringLiteral("החזרת הגרף למסך התוכנה"));
        return;
    }
    if (!homeArea_) return;
    QMdiSubWindow* sub = homeArea_->addSubWindow(this);
    sub->resize(Settings.ChartWidth > 0 ? Settings.ChartWidth : sub->width(),
                Settings.ChartHeight > 0 ? Settings.ChartHeight : sub->height());
    sub->show();
    Pu_ChartOut->setText(English() ? QStringLiteral("Send chart to front") : QStringLiteral("הוצאת הגרף למסך אחר"));
}

void TGraphForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A chart window of its own becomes the active chart as an attached one does.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        RunHandler([this] { FormActivate(); });
}

// ---- day cursor ----

void TGraphForm::Draw_The_Cursor(int Full, int X, int Y) {
    if (!Graph) return;
    if (Full) {
        if (CleanImageCreated) RestoreCleanPicture();
        {
            Canvas price(PriceImage());
            Canvas osc(OscillatorImage());
            FibGridPrices =
                Failures.Run("DrawStoredTools", [&] { return DrawStoredTools(*Graph, price, osc, MakeStoredToolsRequest()); });
            DrawChartOverlays(price, true);
            if (NewsShown) Failures.Run("DataNews_Show", [&] { DataNews_Show(&price); });
            WriteLabelsOnTop(price, Graph->Labels);
        }
    }
    {
        Canvas price(PriceImage());
        DrawCursorMark(price, X, Y);
    }
    GraphImage->update();
    OsciImage->update();
}

void TGraphForm::DrawCursorMark(Canvas& Price, int X, int Y) {
    TDateTime date = CursorDate;
    Graph->DrawCursor(Price, kCursorColor, date);
    CursorDate = date;
    Update_StatusBar(Graph->CursorBar(), X, Y, CursorDate);
}

void TGraphForm::CursorButClick() {
    if (!Graph) return;
    CursorOn = CursorOn ? 0 : 1;
    if (Graph->CursorBar() == 0) Graph->SetCursorDate(UntilDate);
    if (CursorOn && Graph->CursorDate() < FromDate) Graph->SetCursorDate(FromDate);
    CursorDate = Graph->CursorDate();
    CursorBut->SetDown(CursorOn != 0);
    UpDown1->setEnabled(CursorOn != 0);
    if (CursorOn) {
        Draw_The_Cursor(1, -1, -1);
        return;
    }
    // The repaint draws the stored tools and the overlays again, without the mark.
    ReDrawGraph();
    Show_VelcartaTrend(Graph->DateObject(Graph->LastVisible()).GetDisplayText(IsIntraday == 1));
}

void TGraphForm::UpDown1Click(int Step) {
    if (!Graph || !CursorOn) return;
    if (Step > 0)
        Graph->CursorNext();
    else
        Graph->CursorPrev();
    CursorDate = Graph->CursorDate();
    Draw_The_Cursor(1, -1, -1);
}

}  // namespace kvt
