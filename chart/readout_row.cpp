/*
 * Turns the read-outs' texts into places on the rows of a strip, and paints a shorter text where a
 * label gets less room than its whole text needs. The labels' size hints give the widths, one flow
 * function turns these into rows and offsets, and both the placing and the row counts for the
 * window's layout use it, so the two agree when given the same lower start. A new text, size or
 * showing places the labels again; if they reach below the strip, RowsWanted is called.
 */
#include "chart/readout_row.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "database/text_utils.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

constexpr int kMargin = 2;
constexpr int kGap = 3;

// Row 1 alone starts after the controls; a start below the margin, such as 0, makes it a whole
// row.
int RowStart(int row, int lowerStart) { return row == 1 ? std::max(kMargin, lowerStart) : kMargin; }

}  // namespace

// With rowWidth 100 and lowerStart 30, widths 50 and 60 give row 0 at 2, then row 1 at 30, since
// 55 + 60 passes the end at 98. A second width of 70 would pass it on row 1 too and goes to row 2.
// The loop ends because rows from 2 on start at the margin.
std::vector<ReadoutPlace> FlowReadouts(const std::vector<int>& widths, int rowWidth, int lowerStart) {
    std::vector<ReadoutPlace> places;
    places.reserve(widths.size());
    const int end = rowWidth - kMargin;
    int row = 0;
    int along = RowStart(0, lowerStart);
    for (const int wanted : widths) {
        const int width = std::max(0, wanted);
        // On to the next row until the label fits; a label wider than a whole row
        // takes one of its own (a lower row that the controls share is passed by).
        while (along + width > end && along != kMargin) {
            ++row;
            along = RowStart(row, lowerStart);
        }
        // Only a label at the margin can be cut here: 120 pixels on a row of 100 become 96. The
        // step after it uses the uncut width, so the next label wraps.
        places.push_back({row, along, std::min(width, std::max(0, end - along))});
        along += width + kGap;
    }
    return places;
}

ReadoutLabel::ReadoutLabel(QWidget* parent) : QLabel(parent) {}

// An empty list clears the label. The first form must equal text(), since ShownText() uses that to
// tell whether the forms still belong to it.
void ReadoutLabel::SetForms(const std::vector<std::string>& forms) {
    forms_.clear();
    for (const std::string& form : forms) forms_.push_back(QString::fromStdString(form));
    setText(forms_.empty() ? QString() : forms_.front());
}

QString ReadoutLabel::ShownText() const {
    const QString whole = text();
    const int room = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(whole) <= room) return whole;
    // Forms set for another text than the one shown say nothing of it.
    if (forms_.empty() || forms_.front() != whole) return {};
    // The first fit wins, so the forms have to run from longest to shortest.
    for (const QString& form : forms_)
        if (metrics.horizontalAdvance(form) <= room) return form;
    return {};
}

void ReadoutLabel::paintEvent(QPaintEvent* event) {
    const QString shown = ShownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The side is settled from the widget's own direction before the painter is forced to left to
    // right, so a right-to-left strip keeps its alignment.
    const Qt::Alignment place = QStyle::visualAlignment(layoutDirection(), alignment());
    // A figure reads left to right in either language: "-1.72%", not "1.72%-".
    painter.setLayoutDirection(Qt::LeftToRight);
    style()->drawItemText(&painter, contentsRect(), place, palette(), isEnabled(), shown, foregroundRole());
}

// The forms come in the order ShownText() tries them.
std::vector<std::string> ReadoutForms(std::string_view name, std::string_view shortName, std::string_view value,
                                      bool price) {
    const std::string v(value);
    std::vector<std::string> forms{"| " + std::string(name) + ": " + v, std::string(name) + ": " + v};
    const std::string lead = shortName.empty() ? std::string() : std::string(shortName) + " ";
    forms.push_back(lead + v);
    // "1,234.56" loses its comma to be parsed, is rounded to 1235 and is then grouped again; text
    // that does not parse adds no form.
    if (price && v.find('.') != std::string::npos) {
        std::string digits;
        for (const char c : v)
            if (c != ',') digits += c;
        double number = 0;
        if (TryStrToFloat(digits, number)) forms.push_back(lead + FormatThousands(FormatNumber("%.0f", number)));
    }
    return forms;
}

// "05/03/2024" adds "05/03/24" and "05/03"; "05/03/2024 , 14:30" adds "05/03/24 , 14:30" and
// "14:30". Text of another shape keeps its whole form, plus whatever follows its last comma.
std::vector<std::string> ReadoutDateForms(std::string_view text) {
    std::vector<std::string> forms{std::string(text)};
    const auto digits = [&](std::size_t at, std::size_t n) {
        if (at + n > text.size()) return false;
        for (std::size_t i = at; i < at + n; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    // "dd/MM/yyyy" and what follows it.
    if (digits(0, 2) && text.size() >= 10 && text[2] == '/' && digits(3, 2) && text[5] == '/' && digits(6, 4)) {
        const std::string rest(text.substr(10));
        forms.push_back(std::string(text.substr(0, 6)) + std::string(text.substr(8, 2)) + rest);
        // With a time behind it the date is not shortened further; the time alone comes next.
        if (rest.empty()) forms.emplace_back(text.substr(0, 5));
    }
    // The time of an intraday bar alone.
    if (const std::size_t comma = text.rfind(','); comma != std::string_view::npos) {
        std::string_view time = text.substr(comma + 1);
        while (!time.empty() && time.front() == ' ') time.remove_prefix(1);
        if (!time.empty()) forms.emplace_back(time);
    }
    return forms;
}

ReadoutRow::ReadoutRow(QWidget* parent, int rowHeight)
    : QWidget(parent), rowHeight_(rowHeight), lowerRowTop_(rowHeight) {}

// isHidden() asks for the label's own state, so labels count even while the strip itself is not on
// screen yet.
std::vector<QWidget*> ReadoutRow::ShownLabels() const {
    std::vector<QWidget*> labels;
    for (QObject* o : children()) {
        auto* label = qobject_cast<QWidget*>(o);
        if (label && !label->isHidden()) labels.push_back(label);
    }
    return labels;
}

std::vector<int> ReadoutRow::Widths(const std::vector<QWidget*>& labels) const {
    std::vector<int> widths;
    widths.reserve(labels.size());
    for (const QWidget* label : labels) widths.push_back(label->sizeHint().width());
    return widths;
}

void ReadoutRow::SetLowerRow(int top, int start, int mostRows) {
    lowerRowTop_ = top;
    lowerRowStart_ = start;
    mostRowsShown_ = mostRows;
}

// Keeps a separate maximum for each of the two layouts. A new width drops the old maximum and
// measures at once; at a known width without adopt the stored answer returns unmeasured.
int ReadoutRow::MostRows(int width, int lowerStart, bool apart, bool adopt) {
    Most& most = apart ? apart_ : shared_;
    if (width != most.width) {
        most = {width, 0};
        adopt = true;
    }
    if (adopt) {
        const std::vector<ReadoutPlace> places = FlowReadouts(Widths(ShownLabels()), width, apart ? 0 : lowerStart);
        // Sharing leaves row 1 out of the count, as the controls already have it: a last label on
        // row 2 asks for 1 row, and one on row 0 gives -1, which the maximum lifts to 0.
        if (!places.empty()) most.rows = std::max(most.rows, places.back().Row - (apart ? 0 : 1));
    }
    return most.rows;
}

int ReadoutRow::RowsBelow(int width, int lowerStart, bool adopt) { return MostRows(width, lowerStart, false, adopt); }

int ReadoutRow::RowsApart(int width, bool adopt) { return MostRows(width, 0, true, adopt); }

void ReadoutRow::Arrange() {
    // Asked from the event loop: the window's layout may be what placed the labels.
    if (Place() && RowsWanted && !rowsWantedPending_) {
        // Several calls before the timer fires lead to one request. The timer is tied to this
        // widget, so it does not fire once the row is destroyed.
        rowsWantedPending_ = true;
        QTimer::singleShot(0, this, [this] {
            rowsWantedPending_ = false;
            if (RowsWanted) RowsWanted();
        });
    }
}

bool ReadoutRow::Place() {
    const std::vector<QWidget*> labels = ShownLabels();
    const std::vector<ReadoutPlace> places = FlowReadouts(Widths(labels), width(), lowerRowStart_);
    bool outside = false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const ReadoutPlace& p = places[i];
        // With rows of 20 and a lower top of 40, row 2 stands at 60 and needs a height of 80.
        const int top = p.Row == 0 ? 0 : lowerRowTop_ + (p.Row - 1) * rowHeight_;
        // Rows the window cannot give stay out of view without asking.
        const bool held = mostRowsShown_ < 0 || p.Row <= mostRowsShown_;
        outside = outside || (held && top + rowHeight_ > height());
        // Along counts from the leading edge, so right to left it is mirrored: 50 pixels at 2 in a
        // strip of 300 stand at x 248.
        labels[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), QRect(p.Along, top, p.Width, rowHeight_)));
    }
    return outside;
}

bool ReadoutRow::event(QEvent* event) {
    // A label's new text asks its parent for a new layout; this comes from the event
    // loop, so the window may grow the strip at once.
    if (event->type() == QEvent::LayoutRequest && Place() && RowsWanted) RowsWanted();
    return QWidget::event(event);
}

void ReadoutRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Arrange();
}

// A new width can move labels to other rows, and a new height decides whether the last ones still
// fit.
void ReadoutRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Arrange();
}

}  // namespace kvt
