// The header's symbol box on a real desktop, typed into with the keyboard as the
// trader types (XTest keys, delivered by the X server to the box or to the list that
// is up): TEVA, POLI, TEVA again, AAPL twice, a list dropped down midway, Escape
// before Return. Each Return opens one chart of the symbol typed, every time; the
// wheel over the header's boxes opens none.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <string>
#include <vector>

#include "chart/graph_form.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "main/quick_open.h"
#include "workspace/main_window_state.h"
#include "tests/desktop/desktop_fixture.h"

namespace kvt::test {
namespace {

class SearchBoxReturnOnDesktop : public DesktopFixture {
protected:
    // The securities of the chart windows in the area, once their downloads are done.
    std::vector<std::int32_t> Charts() {
        Settle();
        std::vector<std::int32_t> numbers;
        for (QMdiSubWindow* sub : Main()->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* chart = dynamic_cast<TGraphForm*>(sub->widget())) numbers.push_back(chart->Security.Number);
        return numbers;
    }
};

TEST_P(SearchBoxReturnOnDesktop, EachReturnInTheSymbolBoxOpensOneChart) {
    ASSERT_TRUE(X().hasWindowManager());
    // Logged on: the log-on window is out of the way and the header's boxes take clicks.
    LogOn();
    QComboBox* box = Main()->SymbolCombo;
    struct Key {
        const char* keysym;
        std::vector<std::string> modifiers;
    };
    const Key altDown{"Down", {"Alt_L"}}, escape{"Escape", {}};
    const struct Row {
        const char* what;
        const char* typed;
        int times;
        std::vector<Key> midway;  // when half the symbol is typed
        std::vector<Key> after;   // between the typing and Return
    } rows[] = {
        {"a symbol the list holds", "TEVA", 1, {}, {}},
        {"a symbol the list does not hold", "POLI", 1, {}, {}},
        {"the first symbol again", "TEVA", 1, {}, {}},
        {"one symbol twice", "AAPL", 2, {}, {}},
        {"the box's own list dropped down midway", "TEVA", 1, {altDown}, {}},
        {"Escape, then Return", "TEVA", 1, {}, {escape}},
        {"Return in the box's own list, dropped down", "TEVA", 1, {}, {altDown}},
        {"Return in the box's own list, dropped down over a symbol it does not hold", "POLI", 1, {}, {altDown}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::int32_t security = SymbolBoxSecurity(row.typed);
        ASSERT_GT(security, 0) << row.typed;
        CloseChildren();
        for (int i = 0; i < row.times; ++i) {
            // A click into the box (which empties it when it comes from elsewhere),
            // and Ctrl+A, so that the typing replaces what the box holds.
            X().click(OnScreen(box->lineEdit()).center());
            ASSERT_TRUE(WaitFor([&] { return box->hasFocus(); })) << "the symbol box took no keyboard";
            X().key("a", {"Control_L"});
            const std::string typed = row.typed;
            X().type(typed.substr(0, typed.size() / 2));
            for (const Key& k : row.midway) X().key(k.keysym, k.modifiers);
            X().type(typed.substr(typed.size() / 2));
            ASSERT_TRUE(WaitFor([&] { return box->currentText().toStdString() == typed; }))
                << "the typing did not stay in the box: \"" << box->currentText().toStdString() << "\"";
            for (const Key& k : row.after) X().key(k.keysym, k.modifiers);
            X().key("Return");
            Settle();
        }
        EXPECT_EQ(Charts(), std::vector<std::int32_t>(static_cast<std::size_t>(row.times), security));
    }
    CloseChildren();
}

// The mouse wheel turned over the header's closed boxes (X buttons 5 and 4, where
// the pointer is) opens no chart and takes no template: each box keeps its entry.
TEST_P(SearchBoxReturnOnDesktop, TheWheelOverTheHeadersBoxesOpensNothing) {
    ASSERT_TRUE(X().hasWindowManager());
    LogOn();
    CloseChildren();
    const std::uint8_t mode = Settings.OpenChartMode;
    const std::string name = ChartTemplateName;
    for (QComboBox* box : {Main()->SymbolCombo, Main()->HebNameCombo, Main()->GraphConfComboBox}) {
        SCOPED_TRACE(box->objectName().toStdString());
        ASSERT_GE(box->count(), 3);
        for (const int button : {5, 4}) {
            SCOPED_TRACE(button == 5 ? "down" : "up");
            box->setCurrentIndex(1);
            X().click(OnScreen(box).center(), button);
            Settle();
            EXPECT_EQ(box->currentIndex(), 1);
            EXPECT_TRUE(Charts().empty());
            EXPECT_EQ(Settings.OpenChartMode, mode);
            EXPECT_EQ(ChartTemplateName, name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SearchBoxReturnOnDesktop, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
