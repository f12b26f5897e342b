#include "chart/readout_row.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>
#include <string>
#include <vector>

namespace kvt {
namespace {

// A read-out of a known width, whatever the fonts.
class Field : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {90, 19}; }
};

// Read-outs go on in their order: the upper row (from 2 pixels in), the controls'
// last row after the controls, then rows below; a label that does not fit goes on
// the next row, one wider than a whole row takes a row of its own, cut to it.
TEST(ReadoutRow, FlowKeepsTheOrderAndWrapsOntoMoreRows) {
    const struct {
        const char* name;
        std::vector<int> widths;
        int rowWidth, lowerStart;
        std::vector<ReadoutPlace> places;
    } cases[] = {
        {"one row", {50, 60}, 200, 100, {{0, 2, 50}, {0, 55, 60}}},
        {"after the controls", {100, 60, 40}, 200, 120, {{0, 2, 100}, {0, 105, 60}, {1, 120, 40}}},
        {"no way back", {100, 100, 40}, 200, 120, {{0, 2, 100}, {2, 2, 100}, {2, 105, 40}}},
        {"the lower row is full", {150, 100}, 200, 190, {{0, 2, 150}, {2, 2, 100}}},
        {"rows below", {90, 90, 90, 90, 90}, 200, 150, {{0, 2, 90}, {0, 95, 90}, {2, 2, 90}, {2, 95, 90}, {3, 2, 90}}},
        {"wider than a row", {250, 30}, 200, 50, {{0, 2, 196}, {1, 50, 30}}},
        {"wider below", {30, 250}, 200, 180, {{0, 2, 30}, {2, 2, 196}}},
        {"exactly full", {196}, 200, 0, {{0, 2, 196}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ReadoutPlace> places = FlowReadouts(c.widths, c.rowWidth, c.lowerStart);
        ASSERT_EQ(places.size(), c.places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(places[i].Row, c.places[i].Row);
            EXPECT_EQ(places[i].Along, c.places[i].Along);
            EXPECT_EQ(places[i].Width, c.places[i].Width);
        }
    }
}

// The strip's rows for the read-outs never fall at one width, so texts that change
// as the mouse moves do not make the chart above jump; a new width starts afresh.
TEST(ReadoutRow, RowsBelowHoldAtOneWidth) {
    QWidget strip;
    ReadoutRow row(&strip, 19);
    std::vector<QWidget*> labels;
    for (int i = 0; i < 6; ++i) {
        auto* label = new Field(&row);
        labels.push_back(label);
    }
    // 6 x 90 on rows of 200 with the lower row full: two upper-row labels, then two rows.
    EXPECT_EQ(row.RowsBelow(200, 200, false), 2);  // a new width: measured
    for (int i = 0; i < 4; ++i) labels[static_cast<std::size_t>(i)]->hide();
    EXPECT_EQ(row.RowsBelow(200, 200, true), 2);
    EXPECT_EQ(row.RowsBelow(400, 200, false), 0);
    // Longer texts take more rows only when the caller builds the chart again.
    // (Four on the upper row, one after the controls at 300, one below.)
    for (QWidget* label : labels) label->show();
    EXPECT_EQ(row.RowsBelow(400, 300, false), 0);
    EXPECT_EQ(row.RowsBelow(400, 300, true), 1);
}

// A read-out narrower than its text shows the first shorter form that fits, never a
// text cut inside a figure, and nothing where no form fits.
TEST(ReadoutLabel, ShowsAWholeFormOrNothing) {
    EXPECT_EQ(ReadoutForms("High", "H", "1,334.50", true),
              (std::vector<std::string>{"| High: 1,334.50", "High: 1,334.50", "H 1,334.50", "H 1,335"}));
    EXPECT_EQ(ReadoutForms("Vol", "V", "12,345", false),
              (std::vector<std::string>{"| Vol: 12,345", "Vol: 12,345", "V 12,345"}));
    EXPECT_EQ(ReadoutForms("Chg", "", "-1.72%", false),
              (std::vector<std::string>{"| Chg: -1.72%", "Chg: -1.72%", "-1.72%"}));
    EXPECT_EQ(ReadoutDateForms("15/12/2026"), (std::vector<std::string>{"15/12/2026", "15/12/26", "15/12"}));
    EXPECT_EQ(ReadoutDateForms("15/12,10:35"), (std::vector<std::string>{"15/12,10:35", "10:35"}));
    EXPECT_EQ(ReadoutDateForms("15/12/2026 , 10:35"),
              (std::vector<std::string>{"15/12/2026 , 10:35", "15/12/26 , 10:35", "10:35"}));
    QWidget strip;
    ReadoutLabel label(&strip);
    const std::vector<std::string> forms = ReadoutForms("High", "H", "1,334.50", true);
    label.SetForms(forms);
    const QFontMetrics metrics = label.fontMetrics();
    std::vector<int> widths;
    for (const std::string& form : forms) widths.push_back(metrics.horizontalAdvance(QString::fromStdString(form)));
    const struct {
        int width;
        const char* shown;
    } cases[] = {{widths[0], "| High: 1,334.50"}, {widths[0] - 1, "High: 1,334.50"}, {widths[2], "H 1,334.50"},
                 {widths[2] - 1, "H 1,335"},       {widths[3], "H 1,335"},         {widths[3] - 1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        label.resize(c.width, 19);
        EXPECT_EQ(label.ShownText().toStdString(), c.shown);
        EXPECT_EQ(label.text().toStdString(), "| High: 1,334.50");
    }
    // A text set alone has no shorter form: shown whole where it fits, else not at all.
    label.setText("| Chg: +1.25%");
    label.resize(metrics.horizontalAdvance("| Chg: +1.25%") - 1, 19);
    EXPECT_EQ(label.ShownText(), QString());
}

}  // namespace
}  // namespace kvt
