#pragma once
// The read-outs of the chart window's bottom strip: labels that stand one after the
// other from the leading edge, each as wide as its text, along the upper row of the
// strip, on along its controls' last row after the controls there, and on along
// rows below that. No read-out is ever left out: the strip takes as many rows as
// the read-outs need at its width (RowsBelow), and when a text grows past them the
// window is asked for more (RowsWanted). The labels are placed again whenever one
// of their texts changes.
#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvt {

// Where one read-out stands: Row 0 is the strip's upper row, row 1 what the controls
// leave of their last row, rows 2 on lie below it; Along is measured from the
// leading edge; Width is the label's width (cut to the row only when its text is
// wider than a whole row).
struct ReadoutPlace {
    int Row = 0;
    int Along = 0;
    int Width = 0;
};

// Places read-outs of the given widths in their order on rows of rowWidth pixels,
// the lower row starting at lowerStart: each goes on the row where the one before
// it stands while it fits there, else on the next row.
std::vector<ReadoutPlace> FlowReadouts(const std::vector<int>& widths, int rowWidth, int lowerStart);

// A read-out of the strip that is never cut inside its text: where the label is
// narrower than its text (a row narrower than the text, on a narrow tile) it shows
// the first of its shorter forms that fits, and nothing where none does. A text set
// with setText alone has no shorter form.
class ReadoutLabel : public QLabel {
public:
    explicit ReadoutLabel(QWidget* parent);
    // The text (the first form) and its shorter forms, longest first.
    void SetForms(const std::vector<std::string>& forms);
    // What the label shows at its present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QString> forms_;
};

// The forms of a read-out "| Name: value": as it is, without the bar, the short
// name before the value (the value alone where the short name is empty); a price
// also rounded to whole units then.
std::vector<std::string> ReadoutForms(std::string_view name, std::string_view shortName, std::string_view value,
                                      bool price);
// The forms of a read-out date: as it is ("dd/MM/yyyy", "dd/MM,hh:mm" or
// "dd/MM/yyyy , hh:mm"), with a two-digit year, without the year, or the time alone.
std::vector<std::string> ReadoutDateForms(std::string_view text);

class ReadoutRow : public QWidget {
public:
    ReadoutRow(QWidget* parent, int rowHeight);

    // The lower row's top and the pixels that the controls take at its leading edge
    // (the labels take them at the next Arrange, once the row has its new size).
    // mostRows above -1: the rows below the upper row that the window can give the
    // read-outs at all; labels past them stay out of view and ask for nothing.
    void SetLowerRow(int top, int start, int mostRows = -1);
    // The rows below the controls' last row that the read-outs take on a strip of
    // width pixels whose lower row starts at lowerStart. At one width the answer
    // never falls, so texts that change as the mouse moves do not make the strip,
    // and the chart above it, jump up and down; and it grows by what the current
    // texts need only where adopt is set (a layout that builds the chart again) or
    // the width is new.
    int RowsBelow(int width, int lowerStart, bool adopt);
    // The same for read-outs that share no row with the controls: the whole rows
    // below the upper row they take.
    int RowsApart(int width, bool adopt);
    // Places the labels again.
    void Arrange();

    // Called from the event loop when the labels' texts need more rows than the
    // row's height holds.
    std::function<void()> RowsWanted;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Places the labels; true when some stand below the row's height.
    bool Place();
    // The shown labels in their order and their widths.
    std::vector<QWidget*> ShownLabels() const;
    std::vector<int> Widths(const std::vector<QWidget*>& labels) const;

    // The most rows asked for at one width, of those below the controls' last row
    // (shared) or below the upper row (apart).
    int MostRows(int width, int lowerStart, bool apart, bool adopt);

    int rowHeight_;
    int lowerRowTop_;
    int lowerRowStart_ = 0;
    int mostRowsShown_ = -1;
    // The most rows asked for at the width last measured.
    struct Most {
        int width = -1;
        int rows = 0;
    };
    Most shared_;
    Most apart_;
    bool rowsWantedPending_ = false;
};

}  // namespace kvt
