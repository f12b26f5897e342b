// The chart tab of the comparison window: the relative chart, its ranges, marks,
// saving, copying and printing, and the intraday comparison of the synthetic pairs.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "chart/chart_image_view.h"
#include "chart/tools_form.h"
#include "comparison/comparison_hooks.h"
#include "comparison/comperator_form.h"
#include "comparison/intraday_pairs.h"
#include "database/color_themes.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/platform_ini.h"
#include "database/settings_record.h"
#include "database/ticker_values.h"
#include "engine/chart_image_export.h"
#include "engine/tool_store.h"
#include "platform/sys/paths.h"
#include "platform/ui/canvas.h"
#include "platform/ui/click_label.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "update/security_download.h"
#include "workspace/annotation_state.h"
#include "workspace/main_window_state.h"
#include "update/server_download.h"

namespace kvt {

namespace {

// Drops the time of day: the result is a whole-day TDateTime, so the From and Until limits built
// from the two date edits compare by day.
TDateTime DateOf(const QDateTimeEdit* edit) { return FromQDate(edit->date()); }

// Sets the colour along with the text, so a label that was shown in another colour earlier turns
// black once a drawing has fresh figures for it.
void SetLabel(ClickLabel* label, const std::string& text) {
    label->setText(Q(text));
    label->setStyleSheet("color: black");
}

}  // namespace

// Gathers all that the drawing depends on from the controls into one value. A handler that wants a
// different chart therefore changes the controls first and then calls DrawRelativeChart, as the
// range and period combos do.
RelativeChartRequest TComperatorForm::ChartRequest() const {
    RelativeChartRequest r;
    // Slots count from 1 to kComparisonSlots, here and in the other loops over them; the same
    // number indexes Slots, ChartCB and the labels.
    for (int n = 1; n <= kComparisonSlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        r.Slots[s].Security = Slots.Slots[s];
        r.Slots[s].Checked = ChartCB[s]->isChecked();
        r.Slots[s].DownloadPending = Slots.Pending[s];
    }
    r.BarPeriod = GraphDWM_Combo->currentIndex();
    r.From = DateOf(GraphFromDate);
    r.Until = DateOf(GraphUntilDate);
    r.BondYields = BondsTsoaCb->isChecked();
    // An empty tool combo falls back to set 'A'. Taking the first character of the text is enough,
    // since a set is named by a single letter.
    r.ToolSet = ToolsCharCombo->currentText().toStdString().empty() ? 'A' : ToolsCharCombo->currentText().toStdString()[0];
    r.ColorTheme = Settings.ColorTheme;
    // Slot 5 has no fixed colour: the text colour of its check box is sent with the request, and
    // DrawRelativeChart writes the colour it gets back into the same palette. The next request
    // then starts from that colour.
    QPalette p = ChartCB[5]->palette();
    const QColor c = p.color(QPalette::WindowText);
    r.Slot5Color = MakeTColor(c.red(), c.green(), c.blue());
    // The data of a slot added while working with a server is fetched off the GUI
    // thread (FetchPendingSlots); the drawing uses what the folder holds.
    for (auto& slot : r.Slots) slot.DownloadPending = 0;
    return r;
}

// Starts one background job for the slots still waiting for data and returns true if it did. It
// returns false at once in mode 0 or while a job is running, so two slot downloads never overlap;
// a slot added meanwhile keeps its Pending flag for a later call.
bool TComperatorForm::FetchPendingSlots() {
    if (Settings.UpdateServerMode == 0 || slotDownloads_.Busy()) return false;
    std::vector<std::pair<int, SecurityRecord>> pending;
    for (int n = 1; n <= kComparisonSlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        // The security record is copied with its slot number, because the user may put another
        // security in the slot while the job runs. The copy is what gets downloaded and what the
        // finish step compares with.
        if (Slots.Pending[s] == 1 && Slots.Slots[s].Number != 0) pending.emplace_back(n, Slots.Slots[s]);
    }
    if (pending.empty()) return false;
    const JobSettings server = TakeJobSettings();
    // The flag is shared by the worker, which sets it, and the finish step, which reads it. It
    // lives on the heap because this method has returned long before either of them is done.
    auto failed = std::make_shared<bool>(false);
    slotDownloads_.Start(
        this,
        [pending, server, failed](const std::atomic<bool>& cancel) {
            // The settings were taken on the calling thread; the scope applies them for as long as
            // the worker's loop runs.
            const JobServerScope scope(server);
            for (const auto& [slot, security] : pending) {
                // Cancelling is checked between securities as well as handed to the download
                // itself, so closing the window does not start the next one in the list.
                if (cancel) return;
                const SecurityDownloadOutcome o = DownloadSecurityData(security, CancelToken(&cancel));
                // A download ended by the window's close is no failure.
                if (HistoryDownloadFailed(o) && !cancel) *failed = true;
            }
        },
        [this, pending, failed] {
            // Once each: a slot whose download failed draws what the folder holds.
            for (const auto& [slot, security] : pending) {
                const auto s = static_cast<std::size_t>(slot);
                // Only a slot that still holds the downloaded security is cleared. If slot 3 was
                // changed from one security to another during the job, its number no longer
                // matches and the new security stays pending.
                if (Slots.Slots[s].Number == security.Number) Slots.Pending[s] = 0;
            }
            // The flags must be cleared before this call. DrawRelativeChart begins with
            // FetchPendingSlots, which would otherwise find the same slots pending and ask for
            // them again, endlessly when a download keeps failing.
            DrawRelativeChart();
            // The curve stops at the old last day: that it could not be brought up
            // to date is said, as a chart's failed download is.
            if (*failed && ComparisonWindowHooks.ShowStatusMessage) {
                ComparisonWindowHooks.ShowStatusMessage(MsgDownloadFailed);
                // The failure on the line is the slot's now: a table update that goes
                // through leaves it.
                tablesFailureSaid_ = false;
            }
        });
    return true;
}

// Draws at once from the data in the folder and does not wait for the download it may start; when
// that job ends, its finish step calls this method again. After drawing, the plot's edges, dates
// and scale are kept for GrImageClick, which turns a click back into a date and a value.
void TComperatorForm::DrawRelativeChart() {
    FetchPendingSlots();
    // While this is 0, resizeEvent does not start the redraw timer, so a half-finished chart is
    // not queued for another drawing.
    ChartReady = 0;
    // Tells ResizingTimerTimer which of the two drawings to repeat after a resize.
    IntradayShown = false;
    const RelativeChartResult result = kvt::DrawRelativeChart(GrImage->Picture, ChartRequest(), SeriesCache);
    {
        // A palette is a value in Qt: it is copied, changed and set back, as changing the copy
        // alone would not touch the check box.
        QPalette p = ChartCB[5]->palette();
        p.setColor(QPalette::WindowText, ToQColor(result.Slot5Color));
        ChartCB[5]->setPalette(p);
    }
    for (int n = 1; n <= kComparisonSlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        const RelativeChartSlotResult& slot = result.Slots[s];
        if (slot.DownloadDone) Slots.Pending[s] = 0;
        // An unchecked slot is not part of the chart, so its labels are left as they are.
        if (!ChartCB[s]->isChecked()) continue;
        if (slot.Loaded) {
            SetLabel(ChangeLabel[s], slot.ChangeText);
            SetLabel(PriceLabel[s], slot.PriceText);
        } else if (slot.Missing) {
            SetLabel(ChangeLabel[s], slot.ChangeText);
        }
    }
    CommonScaleMin = result.ScaleMin;
    CommonScaleMax = result.ScaleMax;
    // Both edges at 0 mean that no plot was laid out. The previous geometry is then kept, so
    // PlaceSlotPanel still has a sensible left edge to work from.
    if (result.PlotLastX != 0 || result.PlotFirstX != 0) {
        PlotFirstX = result.PlotFirstX;
        PlotLastX = result.PlotLastX;
        PlotFirstDate = result.PlotFirstDate;
        PlotLastDate = result.PlotLastDate;
        PlotLeft = result.PlotLeft;
    }
    PlaceSlotPanel();
    ChartReady = 1;
    GrImage->update();
}

void TComperatorForm::GraphDrawButClick() { DrawRelativeChart(); }

void TComperatorForm::GraphTimeRange_ComboClick() {
    const ChartRangeChoice choice =
        ChartRangeFor(GraphTimeRange_Combo->currentIndex(), CurrentDateTime.load(), GraphDWM_Combo->currentIndex(),
                      DateOf(GraphFromDate), DateOf(GraphUntilDate));
    // The choice goes back into the controls before the drawing, because ChartRequest reads the
    // period and the dates from them and not from the choice.
    GraphDWM_Combo->setCurrentIndex(choice.BarPeriod);
    if (choice.DatesChanged) {
        GraphFromDate->setDate(ToQDate(choice.From));
        GraphUntilDate->setDate(ToQDate(choice.Until));
    }
    GraphDrawButClick();
}

void TComperatorForm::GraphDWM_ComboChange() {
    // The third period brings its own range: range entry 9 and dates reaching 1825 days back,
    // which is 5 x 365, as TDateTime counts in days. The other periods keep the dates the user has
    // set.
    if (GraphDWM_Combo->currentIndex() == 2) {
        const TDateTime now = CurrentDateTime.load();
        GraphTimeRange_Combo->setCurrentIndex(9);
        GraphUntilDate->setDate(ToQDate(now));
        GraphFromDate->setDate(ToQDate(now - 1825));
    }
    GraphDrawButClick();
}

void TComperatorForm::GraphClearButClick() {
    GrImage->NewPicture(GrImage->Picture.width(), GrImage->Picture.height());
    {
        // The inner block ends the canvas before the image is shown again, so no painting is still
        // open on the picture when update is asked for.
        Canvas canvas(GrImage->Picture);
        canvas.Brush.SetColor(ChartColors[1]);
        canvas.FillRect(0, 0, GrImage->Picture.width(), GrImage->Picture.height());
    }
    // The controls mirror the slots, so they are refreshed only after the slots have been emptied.
    Slots.Clear();
    RefreshSlotControls();
    GrImage->update();
}

// Writes the site text and the slot names into the picture itself, not over it, so they stay on
// the screen until the next drawing replaces them. Each name takes its check box's colour and
// serves as the legend; slot n stands at height 20 * n, so slot 3 is at 60, below the site text at
// 0.
void TComperatorForm::StampChartCaptions(int x, int fontSize, int slotCount) {
    Canvas canvas(GrImage->Picture);
    canvas.Brush.SetStyle(BrushStyle::Clear);
    canvas.Font.SetName("Arial");
    canvas.Font.SetSize(fontSize);
    canvas.Font.SetColor(clBlack);
    canvas.TextOut(x, 0, PlatformIni.SiteStampText);
    for (int n = 1; n <= slotCount; ++n) {
        const auto s = static_cast<std::size_t>(n);
        const QColor c = ChartCB[s]->palette().color(QPalette::WindowText);
        canvas.Font.SetColor(MakeTColor(c.red(), c.green(), c.blue()));
        canvas.TextOut(x, 20 * n, ChartCB[s]->text().toStdString());
    }
}

void TComperatorForm::SaveasClick() {
    const std::string folder = ExportFolders[1] + "Filename";
    const auto chosen = SaveFileDialog("", folder, "GIF files (*.gif)", "gif");
    if (chosen && !chosen->empty()) {
        StampChartCaptions(42, Settings.FontSize, kComparisonSlots);
        GrImage->update();
        // Only the file-name part is lower-cased: folders keep their case.
        const std::filesystem::path path(*chosen);
        std::string name = path.filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // The name is already in lower case here, so "Chart.GIF" has become "chart.gif" and
        // passes, while "Week" has become "week" and is given the extension.
        if (name.find(".gif") == std::string::npos) name += ".gif";
        const std::string gif = (path.parent_path() / name).string();
        if (Status s = SaveBitmapAsGif(GrImage->Picture, gif); !s) ShowMessage(s.error());
    }
    // Runs after a cancelled dialog too, since a file dialog may move the process's working
    // folder. The error code form is used so that a failure here does not throw.
    std::error_code ec;
    std::filesystem::current_path(DataFolder, ec);
}

void TComperatorForm::SaveToClipboardButClick() {
    StampChartCaptions(40, 7, 5);
    GrImage->update();
    // The clipboard gets a deep copy, so later drawings into Picture do not reach it.
    QGuiApplication::clipboard()->setImage(GrImage->Picture.copy());
}

// Stamps the picture, takes a copy and places it on one page between the window title and the site
// text. The confirmation is asked only when no PDF file is set as the target.
void TComperatorForm::PrintItClick() {
    StampChartCaptions(40, 7, 5);
    GrImage->update();
    const QImage bitmap = GrImage->Picture.copy();
    PrintJob job(PrintPdfFile);
    if (PrintPdfFile.empty() && !ConfirmPrint(job.Printer())) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (Status s = job.Begin(); !s) {
        // Override cursors are stacked in Qt, so every way out after the wait cursor is set has to
        // restore it once, and before the message box opens.
        QApplication::restoreOverrideCursor();
        ShowMessage(s.error());
        return;
    }
    Canvas& page = job.Page();
    page.Font.SetName("Arial");
    page.Font.SetSize(12);
    page.Brush.SetStyle(BrushStyle::Clear);
    // The height of one text line in the page font is the unit for the layout, so the font must be
    // set before it is measured.
    const int l = page.TextHeight("X");
    const PrintPlacement p = ComparisonPrintPlacement(job.PageWidth(), bitmap.width(), bitmap.height(), l);
    // The target is given by its edges, not its size: with Left 100 and Width 600 the right edge
    // is 700.
    PrintBitmapStretched(page, {p.Left, p.Top, p.Left + p.Width, p.Top + p.Height}, bitmap);
    page.TextOut(p.Left, 3 * l, windowTitle().toStdString());
    std::string address = PlatformIni.SiteStampText;
    if (!address.empty()) address[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(address[0])));
    page.TextOut(p.Left, p.Top + p.Height + l, address);
    const Status ended = job.End();
    QApplication::restoreOverrideCursor();
    ShowMessage(ended ? "הגרף הודפס" : ended.error());
}

// The click handler receives no coordinates, so the press leaves them here for GrImageClick.
void TComperatorForm::GrImageMouseDown(int x, int y) {
    ClickX = x;
    ClickY = y;
}

// Places one mark per arming. The early returns leave AnnotationArmed set, so the user can click
// again; it is cleared only once a mark has been stored, and the redraw then shows it.
void TComperatorForm::GrImageClick() {
    if (AnnotationArmed == 0) return;
    // Nothing drawn yet, or no security in slot 1: there is no scale to place a mark on.
    if (Slots.Number(1) == 0 || PlotLastX == PlotFirstX || CommonScaleMax <= CommonScaleMin) return;
    ClickedPoint point =
        ClickedChartPoint(GrImage->Picture.height(), ClickX, ClickY, CommonScaleMin, CommonScaleMax, PlotFirstX,
                          PlotLastX, DateOf(GraphFromDate), DateOf(GraphUntilDate));
    // A mark stands on the bars in view: one dated before the first (the chosen range
    // starts on a day with no trading, or the click was left of the first bar) or after
    // the last would be stored and never drawn.
    if (PlotFirstDate > 0 && PlotLastDate >= PlotFirstDate)
        point.Date = std::clamp(point.Date, PlotFirstDate, PlotLastDate);
    const SecurityRecord& first = Slots.Slots[1];
    const char set = ToolsCharCombo->currentText().toStdString()[0];
    if (AnnotationKind == kAnnotationTextBox) {
        // The box reaches 30 days and 3 scale units beyond the clicked point: a click at value 12
        // stores 12 and 15 as its two values.
        AppendTextNote(0, AnnotationColor, AnnotationText, point.Date, point.Value, first, point.Date + 30,
                       point.Value + 3, 'D', set);
    } else if (const std::uint8_t kind = ComparisonMarkRecordKind(AnnotationKind); kind != 0) {
        // Both ends get the same date and value, as such a mark is a single point and not a line.
        AppendTaggedTool(1, 1, AnnotationColor, point.Date, point.Date, point.Value, point.Value, first, kind, 'D',
                         set, "");
    } else {
        return;
    }
    AnnotationArmed = 0;
    DrawRelativeChart();
}

void TComperatorForm::ToolsShowButClick() {
    if (!ToolsForm) return;
    ToolsForm->show();
    ToolsForm->raise();
}

void TComperatorForm::ToolsDelButClick() {
    const char set = ToolsCharCombo->currentText().toStdString()[0];
    // Marks are filed under the security in slot 1, with 'D' and the set letter, the same three
    // that GrImageClick stores them with. Deleting the file removes the whole set, not one mark.
    const std::string file = ToolFileName(Slots.Slots[1], 'D', set);
    if (!file.empty()) RemoveFile(file);
    DrawRelativeChart();
}

void TComperatorForm::UpDownMikraClick() {
    // The button's text is the only record of where the panel stands, so the text and the position
    // must change together. Only the height moves here; PlaceSlotPanel looks after the horizontal
    // place.
    if (UpDownMikra->text() == "UP") {
        Panel4->move(Panel4->x(), 74);
        UpDownMikra->setText("DN");
    } else {
        Panel4->move(Panel4->x(), 395);
        UpDownMikra->setText("UP");
    }
}

void TComperatorForm::PlaceSlotPanel() {
    // A few pixels clear of the plot's edge: the axis line stays in view.
    constexpr int kGap = 4;
    Panel4->move(PlotLeft + kGap, Panel4->y());
}

void TComperatorForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Dragging the window's edge sends many of these events. Each one sets the tick count back to
    // 0, so the costly redraw waits until the size has settled; a change of one pixel does not
    // start the timer.
    if ((std::abs(height() - LastDrawnHeight) >= 2 || std::abs(width() - LastDrawnWidth) >= 2) && ChartReady == 1) {
        ResizingTicks = 0;
        ResizingTimer.start();
    }
}

void TComperatorForm::ResizingTimerTimer() {
    ++ResizingTicks;
    // The sixth tick after the last resize is the first that may redraw.
    if (ResizingTicks < 6) return;
    const bool changed = height() != LastDrawnHeight || width() != LastDrawnWidth;
    if (!changed || ChartReady != 1 || PageControl1->currentIndex() != 0) {
        // With the size changed but another tab in front, the timer is left running. The tick
        // count stays past the limit, so the chart is redrawn on the first tick after the user
        // comes back to this tab.
        if (!changed) ResizingTimer.stop();
        return;
    }
    ResizingTimer.stop();
    LastDrawnHeight = height();
    LastDrawnWidth = width();
    // The picture has to be made anew at the image's present size before drawing, because both
    // drawings paint into the existing picture.
    GrImage->NewPicture(GrImage->width(), GrImage->height());
    if (IntradayShown) DrawIntradayComparison();
    else DrawRelativeChart();
}

// ---- Intraday comparison ----

void TComperatorForm::DrawIntradayComparison() {
    IntradayShown = true;
    // Eleven entries for ten pairs: index 0 stays unused, so that the numbers match the slot
    // numbers.
    std::array<bool, 11> checked{};
    for (int n = 1; n <= 10; ++n) checked[static_cast<std::size_t>(n)] = ChartCB[static_cast<std::size_t>(n)]->isChecked();
    std::array<IntradayLabels, 11> labels;
    kvt::DrawIntradayComparison(GrImage->Picture, CurrentDateTime.load(), checked, labels,
                                TickerValueOf(1334).Change);
    for (int n = 1; n <= InDayItemCount && n <= 10; ++n) {
        const auto s = static_cast<std::size_t>(n);
        if (InDayItems[s].Code == 0 || !checked[s]) continue;
        SetLabel(ChangeLabel[s], labels[s].Change);
        SetLabel(PriceLabel[s], labels[s].Price);
        ChartCB[s]->setVisible(true);
        PriceLabel[s]->setVisible(true);
    }
    // PlaceSlotPanel reads PlotLeft, so the left edge of the intraday plot must be stored first.
    PlotLeft = kIntradayPlotLeft;
    PlaceSlotPanel();
    GrImage->update();
}

}  // namespace kvt
