// Return in every box the user searches by typing: the header's symbol and name
// boxes, the chart chooser's two name boxes, the comparison window's four add boxes
// and the real-time window's two name boxes. Each box takes the same keys, in the
// same order and one after the other (so every row follows the earlier ones' use of
// the box), each key where the window system sends it: to the box, or to a list
// while one is up. Each Return acts once, on the text typed, whatever came before;
// the typing stays in the box; leaving the box does nothing more.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/graph_form.h"
#include "comparison/comperator_form.h"
#include "comparison/returns_table.h"
#include "database/master_table.h"
#include "main/exp_form.h"
#include "main/quick_open.h"
#include "platform/sys/number_format.h"
#include "portfolio/down_thrd.h"
#include "portfolio/real_time_form.h"
#include "tests/main/walk_windows.h"
#include "tests/support/keyboard.h"
#include "tests/support/wheel.h"

namespace kvt::test {
namespace {

// The request path of a real-time quote.
constexpr const char* kQuotePath = "user/get_user_data_2018.shtml";

// A search box, the texts it is tried with and how its Return is seen.
struct SearchBox {
    std::string name;
    QComboBox* box = nullptr;
    // A text the box's list holds (the first row's, typed again in later rows), one
    // it does not hold but the box finds, and one typed twice in a row.
    std::string held, notHeld, twice;
    // The security the box's Return must act on for a text.
    std::function<std::int32_t(const std::string&)> find;
    // Forgets what the box did so far.
    std::function<void()> forget;
    // The securities the box acted on since, in order.
    std::function<std::vector<std::int32_t>()> acted;
};

struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

class SearchBoxReturn : public WindowWalk {
protected:
    void SetUp() override {
        WindowWalk::SetUp();
        if (HasFatalFailure()) return;
        ComparisonWindowOpen = 0;
        chooser = std::make_unique<TExpForm>();
        chooser->OpenChartHub = [this](std::int32_t number, std::int32_t, std::uint8_t) { hub.push_back(number); };
        realTime = std::make_unique<TRealTimeForm>(form.get());
        RealTimeForm = realTime.get();
        // Open from the start, as its show asks for a quote of its own.
        realTime->OpenInMode(kRealTimeQuoteMode);
        Settle();
    }
    void TearDown() override {
        Settle();
        form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        RealTimeForm = nullptr;
        realTime.reset();
        chooser.reset();
        ComparisonWindowOpen = 0;
        WindowWalk::TearDown();
    }

    // Lets every download the keys started end and land.
    void Settle() {
        for (int i = 0; i < 10; ++i) {
            for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
                if (auto* chart = dynamic_cast<TGraphForm*>(child->widget())) {
                    chart->IndayFetchTask.Finish();
                    chart->ReloadTask.Finish();
                }
            EXPECT_TRUE(DownThrd::WaitIdle(30000));
            QApplication::processEvents();
        }
    }
    std::vector<std::int32_t> Charts() {
        Settle();
        std::vector<std::int32_t> numbers;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* chart = dynamic_cast<TGraphForm*>(child->widget())) numbers.push_back(std::int32_t{chart->Security.Number});
        return numbers;
    }
    void CloseCharts() {
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (dynamic_cast<TGraphForm*>(child->widget())) child->close();
        Settle();
    }
    long QuoteRequests() {
        long n = 0;
        for (const std::string& path : Server().requestLog())
            n += path == kQuotePath;
        return n;
    }
    TComperatorForm* Comparison() {
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* c = dynamic_cast<TComperatorForm*>(child->widget())) return c;
        return nullptr;
    }
    static std::int32_t ByName(const std::string& text) { return FindSecurity(text, 0, 0, "", 0).Number; }
    // The securities of the returns table's rows, in order.
    static std::vector<std::int32_t> ReturnsRows(const TComperatorForm& comparison) {
        std::vector<std::int32_t> numbers;
        for (int r = 1; r < comparison.ReturnsRowCount; ++r)
            numbers.push_back(StrToIntDef(comparison.TsoaList->Cells(kReturnsCodeColumn, r), 0));
        return numbers;
    }
    static std::int32_t BySymbol(const std::string& text) { return FindSecurity("", 0, 0, text, 0).Number; }

    // Every search box, its window shown as the user opens it.
    std::vector<SearchBox> Boxes() {
        std::vector<SearchBox> boxes;
        const auto charts = [this](QComboBox* box, const char* name, std::string held, std::string notHeld,
                                   std::string twice, std::function<std::int32_t(const std::string&)> find) {
            return SearchBox{name, box, held, notHeld, twice, find, [this] { CloseCharts(); },
                             [this] { return Charts(); }};
        };
        boxes.push_back(charts(form->SymbolCombo, "header symbol box", "TEVA", "POLI", "AAPL",
                               [](const std::string& t) { return SymbolBoxSecurity(t); }));
        boxes.push_back(charts(form->HebNameCombo, "header name box", "טבע", "Apple Inc", "אלביט מערכות",
                               [](const std::string& t) { return NameBoxSecurity(t); }));
        for (QComboBox* box : {chooser->NrNameSeachHebCombo, chooser->NrNameSeachEngCombo}) {
            const bool hebrew = box == chooser->NrNameSeachHebCombo;
            boxes.push_back({hebrew ? "chooser Hebrew name box" : "chooser English name box", box,
                             hebrew ? "טבע" : "Apple Inc", hebrew ? "Apple Inc" : "פועלים",
                             hebrew ? "אלביט מערכות" : "Teva Pharmaceutical Ind", ByName,
                             [this] { hub.clear(); }, [this] { return hub; }});
        }
        form->M_More_RelativeClick();
        QPointer<TComperatorForm> comparison(Comparison());
        EXPECT_TRUE(comparison);
        if (!comparison) return boxes;
        const auto slotNumbers = [comparison] {
            std::vector<std::int32_t> numbers;
            for (int s = 1; s <= comparison->Slots.Count; ++s) numbers.push_back(comparison->Slots.Number(s));
            return numbers;
        };
        const auto clearSlots = [comparison] {
            comparison->PageControl1->setCurrentIndex(0);
            comparison->Slots.Clear();
            comparison->RefreshSlotControls();
        };
        const auto rows = [comparison] { return ReturnsRows(*comparison); };
        const auto clearRows = [comparison] {
            comparison->PageControl1->setCurrentIndex(1);
            comparison->ReturnsRowCount = 1;
            comparison->SetReturnsRowCount();
        };
        const auto symbolOrNumber = [](const std::string& t) { return BySymbol(t); };
        boxes.push_back({"comparison chart symbol box", comparison->GSymbolComboBox, "TEVA", "POLI", "AAPL",
                         symbolOrNumber, clearSlots, slotNumbers});
        boxes.push_back({"comparison chart name box", comparison->GNameComboBox, "טבע", "Apple Inc", "אלביט מערכות",
                         ByName, clearSlots, slotNumbers});
        boxes.push_back({"comparison table symbol box", comparison->LSymbolComboBox, "TEVA", "POLI", "AAPL",
                         symbolOrNumber, clearRows, rows});
        boxes.push_back({"comparison table name box", comparison->LNameComboBox, "טבע", "Apple Inc", "אלביט מערכות",
                         ByName, clearRows, rows});
        const auto quotes = [this] {
            return [this, from = QuoteRequests()] {
                EXPECT_TRUE(DownThrd::WaitIdle(30000));
                QApplication::processEvents();
                const std::int32_t number = StrToIntDef(realTime->NrNumEdit->text().toStdString(), 0);
                return std::vector<std::int32_t>(static_cast<std::size_t>(QuoteRequests() - from), number);
            };
        };
        auto requested = std::make_shared<std::function<std::vector<std::int32_t>()>>();
        const auto forgetQuotes = [requested, quotes] { *requested = quotes(); };
        const auto requestedSince = [requested] { return (*requested)(); };
        boxes.push_back({"real-time name box", realTime->NrNameCombo, "טבע", "Apple Inc", "אלביט מערכות", ByName,
                         forgetQuotes, requestedSince});
        // The open-charts box holds the names of the charts open: two, as if open
        // (the charts the other boxes opened are closed by then).
        const auto openChartsAndForgetQuotes = [this, forgetQuotes] {
            for (const char* name : {"טבע", "אלביט מערכות"}) realTime->AddRealTimeName(name);
            forgetQuotes();
        };
        boxes.push_back({"real-time open-charts box", realTime->RtNameCombo, "טבע", "פועלים", "אלביט מערכות",
                         ByName, openChartsAndForgetQuotes, requestedSince});
        return boxes;
    }

    // Brings the box's window up, with the page that holds the box (as a click on
    // its tab), and the keyboard focus into the box, as a click on it would; the
    // text it shows is then selected, so that typing replaces it.
    void Enter(QComboBox* box) {
        QWidget* window = box->window();
        for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->widget(i)->isAncestorOf(box)) tabs->setCurrentIndex(i);
        // (The chooser hides itself once it opened a chart.)
        ASSERT_TRUE(ReactivateWindow(window));
        box->clearFocus();
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->hasFocus());
        PressKeyAsSent(Qt::Key_A, Qt::ControlModifier);
    }
    // Moves the keyboard focus out of the box.
    void Leave(QComboBox* box) {
        box->clearFocus();
        QApplication::processEvents();
    }

    std::unique_ptr<TExpForm> chooser;
    std::unique_ptr<TRealTimeForm> realTime;
    std::vector<std::int32_t> hub;
};

TEST_P(SearchBoxReturn, ReturnActsOnceOnTheTypedTextWhateverCameBefore) {
    enum class Text { Held, NotHeld, Twice };
    const Press altDown{Qt::Key_Down, Qt::AltModifier}, escape{Qt::Key_Escape};
    const struct Row {
        const char* what;
        Text text;
        int times;                  // typed and Return, this many times
        std::vector<Press> midway;  // keys pressed when half the text is typed
        std::vector<Press> after;   // keys between the typing and Return
    } rows[] = {
        {"a text the list holds", Text::Held, 1, {}, {}},
        {"a text the list does not hold", Text::NotHeld, 1, {}, {}},
        {"the first text again", Text::Held, 1, {}, {}},
        {"one text twice", Text::Twice, 2, {}, {}},
        {"the box's own list dropped down midway", Text::Held, 1, {altDown}, {}},
        {"Escape, then Return", Text::Held, 1, {}, {escape}},
        {"Return in the box's own list, dropped down", Text::Held, 1, {}, {altDown}},
        {"Return in the box's own list, dropped down over a text it does not hold", Text::NotHeld, 1, {}, {altDown}},
    };
    for (const SearchBox& b : Boxes()) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(b.box);
        b.forget();
        // The texts are what the rows say they are.
        ASSERT_GE(b.box->findText(QString::fromStdString(b.held)), 0) << b.held;
        ASSERT_LT(b.box->findText(QString::fromStdString(b.notHeld)), 0) << b.notHeld;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            const std::string& text =
                row.text == Text::Held ? b.held : row.text == Text::NotHeld ? b.notHeld : b.twice;
            const std::int32_t security = b.find(text);
            ASSERT_GT(security, 0) << text;
            b.forget();
            for (int i = 0; i < row.times; ++i) {
                Enter(b.box);
                const QString typed = QString::fromStdString(text);
                TypeTextAsSent(typed.left(typed.size() / 2));
                for (const Press& p : row.midway) PressKeyAsSent(p.key, p.modifiers);
                TypeTextAsSent(typed.mid(typed.size() / 2));
                EXPECT_EQ(b.box->currentText().toStdString(), text) << "the typing did not stay in the box";
                for (const Press& p : row.after) PressKeyAsSent(p.key, p.modifiers);
                PressKeyAsSent(Qt::Key_Return);
                // What the Return started lands before the box is used again.
                Settle();
            }
            Leave(b.box);
            EXPECT_EQ(b.acted(), std::vector<std::int32_t>(static_cast<std::size_t>(row.times), security));
        }
        // What the box opened goes before the next box is tried: a chart left open
        // asks the real-time window for its own quote after each of its builds.
        b.forget();
    }
}

// The open-charts and layouts boxes of the header can be typed into; a typed text
// and Return look it up and add no entry of it.
TEST_P(SearchBoxReturn, TypedTextBecomesNoEntryOfTheHeaderBoxes) {
    for (QComboBox* box : {form->OpenGraphsComboBox, form->ScreensCombo}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const int entries = box->count();
        for (int i = 0; i < 2; ++i) {
            Enter(box);
            TypeTextAsSent("NO SUCH ENTRY");
            PressKeyAsSent(Qt::Key_Return);
            EXPECT_EQ(box->count(), entries);
            EXPECT_LT(box->findText("NO SUCH ENTRY"), 0);
            Leave(box);
        }
    }
}

// The comparison table's name box adds a name typed in full as the text meets it.
// The completer's list writes each entry the arrows walk over into the text: that
// adds nothing until Return or a click on the list chooses the entry.
TEST_P(SearchBoxReturn, TheTableNameBoxAddsOnlyWhatTheCompletersListChooses) {
    form->M_More_ReturnsClick();
    QPointer<TComperatorForm> comparison(Comparison());
    ASSERT_TRUE(comparison);
    QComboBox* box = comparison->LNameComboBox;
    // A beginning that two names share: the list shows them in the box's order.
    const QString prefix = QStringLiteral("דל");
    std::vector<std::int32_t> shown;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(prefix)) shown.push_back(ByName(box->itemText(i).toStdString()));
    ASSERT_GE(shown.size(), 2u);
    const std::int32_t teva = ByName("טבע");
    ASSERT_GT(teva, 0);

    const struct Row {
        const char* what;
        QString typed;
        std::vector<Press> keys;  // after the typing
        int clicked;              // the entry of the list clicked after the keys, -1 none
        std::vector<std::int32_t> added;
    } rows[] = {
        {"walked down twice, Return", prefix, {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Return}}, -1, {shown[1]}},
        {"walked down, Escape", prefix, {{Qt::Key_Down}, {Qt::Key_Escape}}, -1, {}},
        {"walked down, a click on the second entry", prefix, {{Qt::Key_Down}}, 1, {shown[1]}},
        {"a name typed in full", QStringLiteral("טבע"), {}, -1, {teva}},
    };
    const auto rowsAdded = [comparison] { return ReturnsRows(*comparison); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        comparison->ReturnsRowCount = 1;
        comparison->SetReturnsRowCount();
        Enter(box);
        TypeTextAsSent(row.typed);
        for (const Press& p : row.keys) PressKeyAsSent(p.key, p.modifiers);
        if (row.clicked >= 0) {
            QCompleter* completer = box->completer();
            ASSERT_TRUE(completer && completer->popup()->isVisible());
            QAbstractItemView* list = completer->popup();
            const QModelIndex entry = list->model()->index(row.clicked, completer->completionColumn());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
        }
        Settle();
        Leave(box);
        EXPECT_EQ(rowsAdded(), row.added);
    }
}

// Stepping through the comparison table's closed name box adds nothing: the arrows,
// the wheel, and the arrows after a beginning typed; Return adds the entry the arrows
// stopped on, and a name typed in full adds itself, once.
TEST_P(SearchBoxReturn, TheTableNameBoxAddsNothingWhileTheClosedBoxIsStepped) {
    form->M_More_ReturnsClick();
    QPointer<TComperatorForm> comparison(Comparison());
    ASSERT_TRUE(comparison);
    QComboBox* box = comparison->LNameComboBox;
    ASSERT_GE(box->count(), 4);
    const std::int32_t teva = ByName("טבע");
    ASSERT_GT(teva, 0);
    const struct Row {
        const char* what;
        QString typed;
        std::vector<Press> keys;  // after the typing
        int notches;              // of the wheel over the box, after the keys
        std::vector<std::int32_t> added;  // {-1}: the entry the keys stopped on
    } rows[] = {
        {"Down", {}, {{Qt::Key_Down}}, 0, {}},
        {"Up", {}, {{Qt::Key_Up}}, 0, {}},
        {"the wheel, three notches down", {}, {}, -3, {}},
        {"\"Te\", Down, Down", QStringLiteral("Te"), {{Qt::Key_Down}, {Qt::Key_Down}}, 0, {}},
        {"Down, Down, Return", {}, {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Return}}, 0, {-1}},
        {"a name typed in full", QStringLiteral("טבע"), {}, 0, {teva}},
    };
    const auto rowsAdded = [comparison] { return ReturnsRows(*comparison); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Enter(box);
        if (row.typed.isEmpty()) {
            // An entry in the middle shown, as after an earlier choice.
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(2);
        }
        comparison->ReturnsRowCount = 1;
        comparison->SetReturnsRowCount();
        if (!row.typed.isEmpty()) TypeTextAsSent(row.typed);
        for (const Press& p : row.keys) PressKeyAsSent(p.key, p.modifiers);
        if (row.notches != 0) {
            TurnWheel(box, row.notches);
            EXPECT_EQ(box->currentIndex(), 2);
        }
        Settle();
        const std::vector<std::int32_t> expected =
            row.added == std::vector<std::int32_t>{-1}
                ? std::vector<std::int32_t>{ByName(box->currentText().toStdString())}
                : row.added;
        Leave(box);
        EXPECT_EQ(rowsAdded(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SearchBoxReturn, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
